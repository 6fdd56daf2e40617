#pragma once
// A sound engine around another that notes the wall time each stream first plays at, as
// "name hh:nn:ss": a broadcast, a prelude and a song start so, whereas a file may be opened
// (pre-rolled) a little before it plays.
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/media/Engine.h"
#include "platform/rtl/DateTime.h"

namespace test {

class TStartTimes : public media::Engine {
 public:
  explicit TStartTimes(media::Engine& Inner) : FInner(Inner) {}
  std::unique_ptr<media::Stream> Open(const std::string& Path) override {
    return std::make_unique<TStream>(*this, Path.substr(Path.rfind('/') + 1), FInner.Open(Path));
  }
  std::optional<int64_t> ProbeLengthMs(const std::string& Path) override { return FInner.ProbeLengthMs(Path); }
  bool Stat(const std::string& Path, struct stat& St) override { return FInner.Stat(Path, St); }
  bool MayBlock(const std::string& Path) override { return FInner.MayBlock(Path); }
  std::vector<media::TFolderEntry> ListFolder(const std::string& Path) override { return FInner.ListFolder(Path); }
  // The times the file Name started at, in order.
  std::vector<std::string> Of(const std::string& Name) const {
    std::vector<std::string> out;
    for (const std::string& o : Starts)
      if (o.rfind(Name + " ", 0) == 0) out.push_back(o.substr(Name.size() + 1));
    return out;
  }
  std::vector<std::string> Starts;
  // The same, with the file's name and the wall time to the millisecond.
  std::vector<std::pair<std::string, TDateTime>> StartTimes;

 private:
  class TStream : public media::Stream {
   public:
    TStream(TStartTimes& Owner, std::string Name, std::unique_ptr<media::Stream> Inner)
        : FOwner(Owner), FName(std::move(Name)), FInner(std::move(Inner)) {}
    int64_t LengthMs() override { return FInner->LengthMs(); }
    int64_t PositionMs() override { return FInner->PositionMs(); }
    void Seek(int64_t Ms) override { FInner->Seek(Ms); }
    void Play() override {
      if (!FStarted) {
        const TDateTime now = Now();
        FOwner.Starts.push_back(FName + " " + FormatDateTime("hh:nn:ss", now));
        FOwner.StartTimes.emplace_back(FName, now);
      }
      FStarted = true;
      FInner->Play();
    }
    void Pause() override { FInner->Pause(); }
    bool Ended() override { return FInner->Ended(); }
    std::optional<media::Failure> TakeFailure() override { return FInner->TakeFailure(); }
    void SetGain(double Gain) override { FInner->SetGain(Gain); }
    void Release() override { FInner->Release(); }
    void Reload() override { FInner->Reload(); }
    std::optional<int64_t> LatestAnswerMs() override { return FInner->LatestAnswerMs(); }

   private:
    TStartTimes& FOwner;
    std::string FName;
    std::unique_ptr<media::Stream> FInner;
    bool FStarted = false;
  };
  media::Engine& FInner;
};

}  // namespace test
