// Where a player's streams go down. A pipeline goes down once its streaming thread leaves the
// read it is in, which a file on a share that stopped answering holds: a stream let go on the
// player's thread (the window's) would hold it there, as it held the program's end. Every stream
// a player lets go (closed, dropped while made ready ahead, abandoned while it opened, or with the
// player that goes) goes down on another thread. The real engine, on files made here.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "AudioFiles.h"
#include "PlayerAnswer.h"
#include "platform/media/FileCalls.h"
#include "platform/media/GstEngine.h"
#include "platform/media/MPlayer.h"

namespace {

using namespace std::chrono;

// The real engine, noting the thread each stream goes down on; an open can be held until let go,
// as a slow file holds it.
class TTeardownEngine : public media::Engine {
 public:
  std::unique_ptr<media::Stream> Open(const std::string& Path) override {
    {
      std::unique_lock<std::mutex> lock(FLock);
      FOpenFree.wait(lock, [this] { return !FHoldOpens; });
    }
    return std::make_unique<TNotedStream>(*this, FReal.Open(Path));
  }
  void HoldOpens(bool Hold) {
    {
      std::lock_guard<std::mutex> lock(FLock);
      FHoldOpens = Hold;
    }
    FOpenFree.notify_all();
  }
  // The threads the streams went down on, waiting (up to a minute) until Count have gone.
  std::vector<std::thread::id> GoneOn(size_t Count) {
    std::unique_lock<std::mutex> lock(FLock);
    FWentDown.wait_for(lock, minutes(1), [&] { return FGoneOn.size() >= Count; });
    return FGoneOn;
  }

 private:
  class TNotedStream : public media::Stream {
   public:
    TNotedStream(TTeardownEngine& Owner, std::unique_ptr<media::Stream> Real) : FOwner(Owner), FReal(std::move(Real)) {}
    ~TNotedStream() override {
      FReal.reset();
      std::lock_guard<std::mutex> lock(FOwner.FLock);
      FOwner.FGoneOn.push_back(std::this_thread::get_id());
      FOwner.FWentDown.notify_all();
    }
    int64_t LengthMs() override { return FReal->LengthMs(); }
    int64_t PositionMs() override { return FReal->PositionMs(); }
    void Seek(int64_t Ms) override { FReal->Seek(Ms); }
    void Play() override { FReal->Play(); }
    void Pause() override { FReal->Pause(); }
    bool Ended() override { return FReal->Ended(); }
    std::optional<media::Failure> TakeFailure() override { return FReal->TakeFailure(); }
    void SetGain(double Gain) override { FReal->SetGain(Gain); }

   private:
    TTeardownEngine& FOwner;
    std::unique_ptr<media::Stream> FReal;
  };

  media::GstEngine FReal{media::GstEngine::Output::Null};
  std::mutex FLock;
  std::condition_variable FOpenFree, FWentDown;
  bool FHoldOpens = false;
  std::vector<std::thread::id> FGoneOn;
};

// Waits until no call on a file is under way: a stream answered by its file's thread is then
// held by the player alone.
void AwaitFileCalls() { ASSERT_TRUE(media::WaitForFileCalls(60000)); }

TEST(StreamTeardown, NoStreamAPlayerLetsGoGoesDownOnThePlayersThread) {
  mediatest::TempDir dir;
  const std::string song = dir / "song.wav";
  mediatest::WriteSineWav(song, 3000);
  TTeardownEngine engine;
  media::SetEngine(&engine);
  struct TRoad {
    const char* Name;
    std::function<void(std::unique_ptr<TMediaPlayer>&)> LetGo;
  };
  const std::vector<TRoad> roads = {
      {"made ready ahead, then another file asked",
       [&](auto& player) {
         player->Prepare(song);
         AwaitFileCalls();
         player->Prepare("");
       }},
      {"made ready ahead, then the player goes",
       [&](auto& player) {
         player->Prepare(song);
         AwaitFileCalls();
         player.reset();
       }},
      {"answered after its open went on in the background, then closed",
       [&](auto& player) {
         engine.HoldOpens(true);
         player->SetFileName(song);
         player->Open();  // the file does not answer at once
         ASSERT_TRUE(player->Opening());
         engine.HoldOpens(false);
         AwaitFileCalls();  // answered; the player has not taken the answer yet
         player->Close();
       }},
      {"paused, then closed",
       [&](auto& player) {
         ASSERT_EQ(mediatest::OpenAndAwait(*player, song), "");
         player->Play();
         player->Pause();
         player->Close();
       }},
      {"playing, then the player goes",
       [&](auto& player) {
         ASSERT_EQ(mediatest::OpenAndAwait(*player, song), "");
         player->Play();
         player.reset();
       }},
  };
  size_t gone = 0;
  for (const TRoad& road : roads) {
    SCOPED_TRACE(road.Name);
    auto player = std::make_unique<TMediaPlayer>(nullptr);
    road.LetGo(player);
    const std::vector<std::thread::id> threads = engine.GoneOn(++gone);
    ASSERT_EQ(threads.size(), gone);
    EXPECT_NE(threads.back(), std::this_thread::get_id());
    player.reset();
    AwaitFileCalls();
  }
  media::SetEngine(nullptr);
}

}  // namespace
