// The program's end with threads still at work: a call on a file that answers only then, a
// length reader's thread measuring one more file. Such a thread reaches the message queues (to
// wake whoever waited), the sound engine and the table of measured lengths while the process
// ends and its statics are destroyed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/media/Engine.h"
#include "platform/media/MMSystem.h"
#include "platform/os/Kernel.h"
#include "platform/os/MessageLoop.h"
#include "platform/os/Window.h"
#include "tests/support/ProgramEnd.h"

namespace {

// A length measured and kept open (the first time only), as a length reader's thread does.
MCIDEVICEID MeasuredSong() {
  const std::string song = std::string(OSTROVEL_SOURCE_DIR) + "/tests/data/tone-1s.mp3";
  MCI_OPEN_PARMSA open{};
  open.lpstrElementName = song.c_str();
  if (mciSendCommandA(0, MCI_OPEN, MCI_OPEN_ELEMENT, reinterpret_cast<uintptr_t>(&open)) != 0) std::_Exit(3);
  return open.wDeviceID;
}

void ReachWhatALateCallReaches() {
  static const MCIDEVICEID device = MeasuredSong();
  // An answer posted, stamped with the clock's time.
  MSG msg;
  PostThreadMessage(GetCurrentThreadId(), WM_NULL, 0, 0);
  PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE);
  // A file opened through the engine (one that is not there: refused at once).
  try {
    media::CurrentEngine().Open("");
  } catch (const media::Failure&) {
  }
  // The measured length read back.
  MCI_STATUS_PARMS status{};
  status.dwItem = MCI_STATUS_LENGTH;
  mciSendCommandA(device, MCI_STATUS, MCI_STATUS_ITEM, reinterpret_cast<uintptr_t>(&status));
}

// The end neither crashes nor lets a sanitizer report anything.
TEST(ProgramEnd, AThreadStillAtWorkFindsTheQueuesTheEngineAndTheMeasuredLengths) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(test::EndWhileAThreadReaches(ReachWhatALateCallReaches), ::testing::ExitedWithCode(0), "^$");
}

}  // namespace
