/*
 * Keeps the installed presenter and the application window in atomics and hands painted pixels to
 * the presenter. FlushPresentation works in two steps. Under the window manager's lock, it
 * collects the handle and shared surface of each queued window that this thread owns and that is
 * shown, then drops this thread's queue entries along with those of vanished windows. It calls
 * Present only after the lock is released, as the presenter contract requires.
 */
#include "platform/os/Presenter.h"

#include <atomic>
#include <utility>

#include "platform/gdi/SurfaceDC.h"
#include "platform/os/SystemMetrics.h"
#include "platform/os/WindowManager.h"

namespace {

std::atomic<os::TPresenter*> gPresenter{nullptr};
std::atomic<HWND> gApplicationWindow{nullptr};

}  // namespace

namespace os {

void SetPresenter(TPresenter* presenter) {
  gPresenter = presenter;
  // Removing the presenter (nullptr) sets the input thread to 0.
  SetInputThread(presenter ? GetCurrentThreadId() : 0);
  // The drawing layer reports the screen's size (GetDeviceCaps) as the presenter has it.
  const TRect screen = ScreenBounds();
  // gPresenter is stored first, so ScreenBounds already asks the new presenter; after removal it
  // yields the headless monitor.
  gdi::SetScreenSize(TSize(screen.Width(), screen.Height()));
}

TPresenter* CurrentPresenter() { return gPresenter.load(); }

void SetApplicationWindow(HWND wnd) { gApplicationWindow = wnd; }

HWND ApplicationWindow() { return gApplicationWindow.load(); }

std::shared_ptr<gdi::TSurface> SurfaceOf(HWND wnd) {
  auto& m = Manager();
  std::lock_guard<std::mutex> lock(m.Lock);
  TWindow* root = m.Root(m.Find(wnd));
  return root ? root->Surface : nullptr;
}

void FlushPresentation() {
  auto& m = Manager();
  std::vector<std::pair<HWND, std::shared_ptr<gdi::TSurface>>> damaged;
  {
    std::lock_guard<std::mutex> lock(m.Lock);
    if (m.ToPresent.empty()) return;
    for (HWND wnd : m.ToPresent) {
      TWindow* w = m.Find(wnd);
      if (w && w->Surface && w->ThreadId == GetCurrentThreadId() && m.IsShown(w)) damaged.emplace_back(wnd, w->Surface);
    }
    std::erase_if(m.ToPresent, [&](HWND wnd) {
      TWindow* w = m.Find(wnd);
      return !w || w->ThreadId == GetCurrentThreadId();
    });
  }
  TPresenter* presenter = CurrentPresenter();
  if (!presenter) return;
  // The shared_ptr copies keep each surface alive even if a window is destroyed during an earlier
  // Present.
  for (auto& [wnd, surface] : damaged) presenter->Present(wnd, *surface);
}

}  // namespace os
