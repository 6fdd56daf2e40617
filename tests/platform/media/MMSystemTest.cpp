// The MCI length query and the mixer call as the program makes them.
#include "platform/media/MMSystem.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/media/FileCalls.h"
#include "platform/media/LengthReader.h"
#include "platform/media/Mixer.h"
#include "platform/os/FileSystem.h"
#include "platform/os/Timers.h"
#include "tests/platform/media/SlowShare.h"
#include "tests/support/HeadlessLoop.h"
#include "tests/support/ServiceRecorders.h"
#include "tests/support/SimulatedEngine.h"

namespace {

// What the program does with a file's length: MCI open, status length, close.
MCIERROR QueryLength(const std::string& path, uint32_t& lengthMs) {
  MCI_OPEN_PARMSA open{};
  open.lpstrElementName = path.c_str();
  mciSendCommandA(0, MCI_OPEN, MCI_OPEN_ELEMENT, reinterpret_cast<uintptr_t>(&open));
  MCI_STATUS_PARMS status{};
  status.dwItem = MCI_STATUS_LENGTH;
  MCIERROR r = mciSendCommandA(open.wDeviceID, MCI_STATUS, MCI_STATUS_ITEM, reinterpret_cast<uintptr_t>(&status));
  if (r == 0) lengthMs = static_cast<uint32_t>(status.dwReturn);
  mciSendCommandA(open.wDeviceID, MCI_CLOSE, 0, 0);
  return r;
}

TEST(MciLength, AnswersFromTheEngineAndFailsCleanly) {
  test::SimulatedEngine engine;
  engine.AddFile("/a/long.wav", 3725000);
  engine.AddFailingFile("/a/text.mp3");
  media::SetEngine(&engine);
  uint32_t length = 0;
  EXPECT_EQ(QueryLength("/a/long.wav", length), 0u);
  EXPECT_EQ(length, 3725000u);
  length = 7;
  EXPECT_EQ(QueryLength("/a/text.mp3", length), MCIERR_INVALID_DEVICE_ID);
  // A failed open clears an identifier left in the record, so no other device answers for it.
  MCI_OPEN_PARMSA kept{};
  kept.lpstrElementName = "/a/long.wav";
  ASSERT_EQ(mciSendCommandA(0, MCI_OPEN, MCI_OPEN_ELEMENT, reinterpret_cast<uintptr_t>(&kept)), 0u);
  MCI_OPEN_PARMSA reused = kept;
  reused.lpstrElementName = "/a/text.mp3";
  EXPECT_NE(mciSendCommandA(0, MCI_OPEN, MCI_OPEN_ELEMENT, reinterpret_cast<uintptr_t>(&reused)), 0u);
  EXPECT_EQ(reused.wDeviceID, 0u);
  EXPECT_EQ(mciSendCommandA(kept.wDeviceID, MCI_CLOSE, 0, 0), 0u);
  EXPECT_EQ(QueryLength("/a/none.mp3", length), MCIERR_INVALID_DEVICE_ID);
  EXPECT_EQ(length, 7u);
  // A closed device answers no more.
  MCI_OPEN_PARMSA open{};
  open.lpstrElementName = "/a/long.wav";
  ASSERT_EQ(mciSendCommandA(0, MCI_OPEN, MCI_OPEN_ELEMENT, reinterpret_cast<uintptr_t>(&open)), 0u);
  EXPECT_EQ(mciSendCommandA(open.wDeviceID, MCI_CLOSE, 0, 0), 0u);
  MCI_STATUS_PARMS status{};
  status.dwItem = MCI_STATUS_LENGTH;
  EXPECT_EQ(mciSendCommandA(open.wDeviceID, MCI_STATUS, MCI_STATUS_ITEM, reinterpret_cast<uintptr_t>(&status)),
            MCIERR_INVALID_DEVICE_ID);
  EXPECT_EQ(mciSendCommandA(0, MCI_PLAY, 0, 0), MCIERR_UNSUPPORTED_FUNCTION);
  char text[16];
  EXPECT_TRUE(mciGetErrorStringA(MCIERR_INVALID_FILE, text, sizeof text));
  EXPECT_EQ(std::string(text).size(), 15u);  // cut to the buffer
  media::SetEngine(nullptr);
}

// A file on a share that does not answer is given up at the limit of the program's clock, the
// caller's timers running meanwhile, and its share with it: the next file there fails at once.
TEST(MciLength, AFileThatDoesNotAnswerGivesUpItsShareAndTheProgramRunsMeanwhile) {
  test::THeadlessLoop loop;
  test::SimulatedEngine engine;
  engine.AddFile("/share/a.mp3", 1000);
  engine.AddFile("/share/b.mp3", 1000);
  media::SetEngine(&engine);
  os::SetFileSystem(&engine.Files());
  engine.StallFile("/share");
  int ticks = 0;
  HWND window = AllocateHWnd([&ticks](TMessage& M) { ticks += M.Msg == WM_TIMER; });
  SetTimer(window, 1, 1000, nullptr);
  uint32_t length = 0;
  EXPECT_EQ(QueryLength("/share/a.mp3", length), MCIERR_INVALID_DEVICE_ID);
  EXPECT_EQ(loop.ElapsedMs(), media::kFileTimeLimitMs);
  EXPECT_EQ(ticks, 4) << "the timers ticked while the length was waited for";
  MCI_OPEN_PARMSA open{};
  open.lpstrElementName = "/share/b.mp3";
  EXPECT_EQ(mciSendCommandA(0, MCI_OPEN, MCI_OPEN_ELEMENT, reinterpret_cast<uintptr_t>(&open)),
            MCIERR_DEVICE_NOT_READY);
  EXPECT_EQ(loop.ElapsedMs(), media::kFileTimeLimitMs) << "the share was given up with the file";
  DeallocateHWnd(window);
  engine.AnswerFile("/share");
  media::WaitForFileCalls(10000);
  os::SetFileSystem(nullptr);
  media::SetEngine(nullptr);
}

// A file on a slow share whose calls keep answering, each within the limit, is measured however
// long its measurement takes (four calls, 13 s in all); one whose call stops answering is given
// up 5 s after its last call answered. The same through the length reader's threads, whose
// progress the measurement notes.
TEST(MciLength, AFileWhoseCallsKeepAnsweringIsMeasuredAndOneIsGivenUpAtTheLimitFromItsLastAnswer) {
  test::THeadlessLoop loop;
  test::SimulatedEngine inner;
  inner.AddFile("share/a", 61000);
  inner.AddFile("share/b", 62000);
  inner.AddFile("share/c", 63000);
  // A file layer that tells when a call is held, so that the program's clock waits for a thread
  // at work (the reader's, starting on a busy machine) before it moves on.
  os::SetFileSystem(&inner.Files());
  const std::map<std::string, std::vector<int64_t>> delays{
      {"share/a", {3000, 4000, 2000, 4000}}, {"share/b", {2000, -1, 0, 0}}, {"share/c", {4000, 3000, 4000, 2000}}};
  {
    mediatest::TSlowShare share(
        inner, "share", 4, [&delays](const std::string& Path, int Call) { return delays.at(Path).at(Call); }, 0);
    media::SetEngine(&share);
    uint32_t length = 0;
    EXPECT_EQ(QueryLength("share/a", length), 0u);
    EXPECT_EQ(length, 61000u);
    EXPECT_EQ(loop.ElapsedMs(), 13000);
    EXPECT_EQ(QueryLength("share/b", length), MCIERR_INVALID_DEVICE_ID);
    EXPECT_EQ(loop.ElapsedMs(), 15000 + media::kFileTimeLimitMs);
    media::TLengthReader reader({"share/c"}, [](const std::string& Path) {
      uint32_t ms = 0;
      return QueryLength(Path, ms) == 0 ? std::to_string(ms) : "none";
    });
    const media::TLengthReader::TTaken c = reader.Take(0);
    EXPECT_EQ(c.Kind, media::TLengthReader::TTaken::Measured);
    EXPECT_EQ(c.Text, "63000");
    media::SetEngine(&inner);
  }
  os::SetFileSystem(nullptr);
  media::SetEngine(nullptr);
}

MMRESULT SetVolume(uint32_t channels, uint32_t left, uint32_t right, HMIXEROBJ mixer = 0,
                   uint32_t control = 0, uint32_t flags = 0) {
  MIXERCONTROLDETAILS_UNSIGNED values[2] = {{left}, {right}};
  MIXERCONTROLDETAILS details{};
  details.cbStruct = 24;
  details.dwControlID = control;
  details.cChannels = channels;
  details.cMultipleItems = 0;
  details.cbDetails = sizeof(MIXERCONTROLDETAILS_UNSIGNED);
  details.paDetails = values;
  return mixerSetControlDetails(mixer, &details, flags);
}

TEST(Mixer, SetsBothChannelsOfTheMasterVolume) {
  test::MixerRecorder recorder;
  media::SetMixer(&recorder);
  EXPECT_EQ(SetVolume(2, 65530, 65530), MMSYSERR_NOERROR);
  EXPECT_EQ(SetVolume(2, 65535, 65535), MMSYSERR_NOERROR);
  EXPECT_EQ(SetVolume(2, 10, 10), MMSYSERR_NOERROR);
  EXPECT_EQ(SetVolume(1, 700, 0), MMSYSERR_NOERROR);
  EXPECT_EQ(SetVolume(2, 70000, 0), MMSYSERR_NOERROR);
  using V = std::vector<std::pair<uint16_t, uint16_t>>;
  EXPECT_EQ(recorder.Values(), (V{{65530, 65530}, {65535, 65535}, {10, 10}, {700, 700}, {65535, 0}}));
  recorder.Clear();
  int dummy = 0;
  EXPECT_EQ(SetVolume(2, 1, 1, &dummy), MMSYSERR_BADDEVICEID);
  EXPECT_EQ(SetVolume(2, 1, 1, 0, 3), MIXERR_INVALCONTROL);
  EXPECT_EQ(SetVolume(3, 1, 1), MMSYSERR_INVALPARAM);
  EXPECT_EQ(SetVolume(2, 1, 1, 0, 0, 0x10000000), MMSYSERR_INVALFLAG);
  EXPECT_EQ(mixerSetControlDetails(0, nullptr, 0), MMSYSERR_INVALPARAM);
  EXPECT_EQ(recorder.Last(), -1);
  media::SetMixer(nullptr);
}

}  // namespace
