// The player's entry point: one instance per user, its three windows, a message loop until the
// main window closes or the session ends: SIGTERM, SIGHUP or SIGINT (a logout, a shutdown) is
// the end of the desktop session, which runs the close path's saving.
#include <pthread.h>
#include <signal.h>
#include <time.h>

#include <thread>

#include "app/Locale.h"
#include "app/Unit1.h"
#include "app/option.h"
#include "app/week.h"
#include "platform/backends/Startup.h"
#include "platform/controls/Forms.h"
#include "platform/os/Input.h"
#include "platform/os/Mutex.h"
#include "platform/rtl/Threads.h"

int main() {
  // Termination signals are taken by a waiting thread that asks the loop to quit; blocking them
  // here first makes every thread started later inherit the mask.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGHUP);
  sigaddset(&signals, SIGUSR1);  // ends the waiting thread when the loop ended by itself
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  HANDLE instance = CreateMutex(nullptr, FALSE, "Ostrovel1");
  if (instance && GetLastError() == ERROR_ALREADY_EXISTS) {
    CloseHandle(instance);
    return 0;
  }

  {
    TApplication application(nullptr);
    Application = &application;
    application.Initialize();
    application.SetTitle("Ostrovel");
    app::UseProgramDateFormats(FormatSettings(), rtl::ProcessLocaleName());
    // The desktop when there is one (its threads inherit the blocked signals), else headless.
    backends::StartPresenter();

    DWORD guiThread = GetCurrentThreadId();
    std::thread signalWaiter([&signals, guiThread] {
      rtl::NameThisThread("signal-waiter");
      int received = 0;
      if (sigwait(&signals, &received) != 0 || received == SIGUSR1) return;
      // The session ends: every window hears it, the main window saves what its close path
      // saves, and the loop ends. Should the loop not have ended within the second (a window
      // refused), it is ended anyway.
      os::TInputEvent end;
      end.Kind = os::TInputEvent::EndSession;
      os::PostInput(end);
      sigset_t ended;
      sigemptyset(&ended);
      sigaddset(&ended, SIGUSR1);
      timespec second{1, 0};
      if (sigtimedwait(&ended, nullptr, &second) != SIGUSR1) PostThreadMessage(guiThread, WM_QUIT, 0, 0);
    });

    // The main window (hidden, in the tray), the options window and the weekday picker.
    application.CreateForm(Form1);
    application.CreateForm(Form2);
    application.CreateForm(Form3);
    application.Run();

    pthread_kill(signalWaiter.native_handle(), SIGUSR1);
    signalWaiter.join();
    // The windows go while the presenter still shows them.
  }
  backends::StopPresenter();
  if (instance) CloseHandle(instance);
  return 0;
}
