#include "tests/support/HeadlessApp.h"

#include "platform/os/WaitLoop.h"

namespace test {

THeadlessApp::THeadlessApp(TDateTime Start, TClockKind Kind) : THeadlessLoop(Start, Kind) {
  FApplication = std::make_unique<TApplication>(nullptr);
  Application = FApplication.get();
  Application->SetTitle("Ostrovel");
  // Every wait of the window's thread ends within its limit: one that does not fails the test.
  os::SetWaitCheck([](const std::string& What) { ADD_FAILURE() << What; });
  if (Kind == VirtualTime) {
    os::SetFileSystem(&FFiles);
    FFilesInstalled = true;
  }
}

THeadlessApp::~THeadlessApp() {
  os::SetWaitCheck(nullptr);
  FApplication.reset();
  Application = nullptr;
  if (FFilesInstalled) os::SetFileSystem(nullptr);
}

bool THeadlessApp::Dispatch() {
  MSG msg;
  return Application->ProcessMessage(msg);
}

}  // namespace test
