// Music resumes where it stopped, through the real sound engine, in an MP3 without a length
// header (encoded here by GStreamer's own elements): right after opening such a file its length
// is not known, and the saved place must not be taken for one beyond its end. The day starts on
// Monday 2026-01-05 at 07:59:00.
#include "platform/media/GstEngine.h"
#include "tests/app/AppFixture.h"
#include "tests/platform/media/GstEncode.h"
#include "tests/platform/media/PlayerAnswer.h"

namespace {

using namespace apptest;

// Seconds of noise as an MP3 of bare frames (no header that gives the length); false when the
// machine lacks the encoder.
bool EncodeMp3WithoutLength(const std::string& Path, int Seconds) {
  return mediatest::EncodeThroughGStreamer(Path,
                                           "audiotestsrc wave=white-noise num-buffers=" + std::to_string(Seconds * 10) +
                                               " samplesperbuffer=2205 ! audio/x-raw,rate=22050,channels=1",
                                           "lamemp3enc");
}

class MusicResumeTest : public AppTest {
 protected:
  ~MusicResumeTest() override { media::SetEngine(&Services.Engine); }
  int SavedPlace() { return std::stoi(Scalar("select Position from music_Position where idset=0")); }

  media::GstEngine Engine{media::GstEngine::Output::Null};
};

TEST_F(MusicResumeTest, TheSavedPlaceOfAnMp3WithoutALengthHeaderIsKept) {
  std::string song = App.PathInExeDir("noheader.mp3");
  if (!EncodeMp3WithoutLength(song, 20)) GTEST_SKIP() << "this machine cannot encode MP3";
  media::SetEngine(&Engine);
  {
    TMediaPlayer probe(nullptr);
    ASSERT_EQ(mediatest::OpenAndAwait(probe, song), "");
    ASSERT_EQ(probe.Length(), 0) << "the length is not known right after opening";
  }
  Db->Exec("insert into music (name, namepath, status) values ('noheader', '" + song + "', 0)");
  AddResumeRow(0, static_cast<int>(Db->LastInsertRowId()), 12000);
  StartProgram();

  // "播放全部音乐" resumes the saved track at its place, and saves that place as it starts.
  Form1->N27Click(nullptr);
  ASSERT_TRUE(mediatest::AwaitAnswer(*Form1->MediaPlayer2));
  ASSERT_EQ(Form1->MediaPlayer2->Mode(), mpPlaying);
  EXPECT_GE(Form1->MediaPlayer2->Position(), 12000);
  EXPECT_GE(SavedPlace(), 12000);

  // Paused there and stopped, the track is opened again by the next start, at the place read back.
  Form1->FcRapidFireButton12Click(nullptr);
  int paused = SavedPlace();
  EXPECT_GE(paused, 12000);
  Form1->FcRapidFireButton11Click(nullptr);
  Form1->N27Click(nullptr);
  ASSERT_TRUE(mediatest::AwaitAnswer(*Form1->MediaPlayer2));
  EXPECT_GE(Form1->MediaPlayer2->Position(), paused);
  EXPECT_LT(Form1->MediaPlayer2->Position(), paused + 5000);
  EXPECT_GE(SavedPlace(), paused);
  Form1->FcRapidFireButton11Click(nullptr);
  EXPECT_EQ(ErrLog(), "");
}

}  // namespace
