#pragma once
// The headless application every test of the controls and above runs on: the headless loop
// (HeadlessLoop.h: the virtual clock, the temporary executable folder, the headless presenter)
// with the global Application, whose loop handles the messages. Under virtual time the
// tests' file system (Files(), whose files a test may stall) is in force, and by its rule the
// program's looks at local files (os::FileLooks.h) are made at once on the window's thread; a
// test may choose the program's rule instead (Files().SetMayBlock(TMayBlock::Every)): every look
// then goes to a file's thread, the virtual clock standing while it works. A wait of the window's thread without a
// limit, or one that outlasts its limit by a margin (os::SetWaitCheck), fails the test.
#include <gtest/gtest.h>

#include <memory>

#include "platform/controls/Forms.h"
#include "tests/support/HeadlessLoop.h"
#include "tests/support/StalledFiles.h"

namespace test {

class THeadlessApp : public THeadlessLoop {
 public:
  // Monday 2026-01-05 08:00:00 unless told otherwise.
  explicit THeadlessApp(TDateTime Start = LocalDateTime(2026, 1, 5, 8, 0, 0), TClockKind Kind = VirtualTime);
  ~THeadlessApp() override;

  // Handles what is there now, without moving time.
  void ProcessMessages() { Application->ProcessMessages(); }
  // The file system in force under virtual time.
  StalledFiles& Files() { return FFiles; }

 protected:
  bool Dispatch() override;
  bool Idle() override { return Application->DoIdle(); }
  bool Ended() const override { return Application->Terminated(); }
  void Failed() override { Application->HandleException(Application); }

 private:
  std::unique_ptr<TApplication> FApplication;
  StalledFiles FFiles;
  bool FFilesInstalled = false;
};

// A test with a headless application in App.
class HeadlessTest : public ::testing::Test {
 protected:
  THeadlessApp App;
};

}  // namespace test
