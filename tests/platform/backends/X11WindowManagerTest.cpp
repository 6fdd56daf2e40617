// The X11 presenter under a real window manager (openbox on the test's Xvfb): what the X server
// reports is what the user sees, so every check reads it from the server.
#include "platform/backends/X11Presenter.h"
#include "platform/controls/ButtonCtrls.h"
#include "platform/controls/Dialogs.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/Forms.h"
#include "platform/os/Focus.h"
#include "platform/os/Input.h"
#include "platform/os/SystemMetrics.h"
#include "platform/os/Window.h"
#include "platform/os/WindowDC.h"
#include "platform/os/WindowPos.h"

#include "X11Fixture.h"
#include "XlibHeaders.h"
#include <X11/keysym.h>

namespace {

class X11WindowManagerTest : public test::X11Test {
 protected:
  void SetUp() override {
    if (!test::TWindowManager::Installed()) GTEST_SKIP() << "openbox is not installed; scripts/setup installs it";
    X11Test::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    Manager = std::make_unique<test::TWindowManager>(test::Server().Name());
    ASSERT_EQ(Manager->Error(), "");
    Presenter = std::make_unique<backends::TX11Presenter>(*ProgramDisplay);
    os::SetPresenter(Presenter.get());
  }
  void TearDown() override {
    os::SetPresenter(nullptr);
    Presenter.reset();
    Manager.reset();
    X11Test::TearDown();
  }

  // The desktop answers in its own time; on a loaded machine that may be seconds.
  bool WaitUntil(const std::function<bool()>& Check) { return X11Test::WaitUntil(Check, 20000); }

  // A borderless form of the given bounds, shown; answers its X window once the window manager
  // has mapped it.
  Window ShowBorderless(TForm*& Form, const TRect& Bounds) {
    Form = MakeForm<TForm>(Application);
    Form->SetBorderStyle(bsNone);
    Form->SetBounds(Bounds.Left, Bounds.Top, Bounds.Width(), Bounds.Height());
    Form->Show();
    Window native = 0;
    EXPECT_TRUE(WaitUntil([&] {
      native = Presenter->NativeWindow(Form->Handle());
      XWindowAttributes a;
      return native && XGetWindowAttributes(Client->Get(), native, &a) && a.map_state == IsViewable;
    }));
    return native;
  }
  bool ServerShows(Window Native, const TRect& Expected) {
    return WaitUntil([&] { return Client->ScreenRect(Native) == Expected; });
  }

  std::unique_ptr<test::TWindowManager> Manager;
  std::unique_ptr<backends::TX11Presenter> Presenter;
};

// A window without a sizing border keeps the one size the desktop was told; every move and
// resize the program makes tells it again, so they reach the screen, and a move the desktop
// makes comes back into the form's bounds.
TEST_F(X11WindowManagerTest, MovesAndResizesOfAFixedSizeWindowReachTheScreenAndTheDesktopsMovesComeBack) {
  TForm* form = nullptr;
  Window native = ShowBorderless(form, TRect(100, 100, 390, 313));
  ASSERT_NE(native, 0u);
  Display* d = Client->Get();
  EXPECT_TRUE(ServerShows(native, TRect(100, 100, 390, 313)));
  EXPECT_TRUE(WaitUntil([&] {
    return Client->Cardinals(native, "_NET_FRAME_EXTENTS") == std::vector<unsigned long>{0, 0, 0, 0};
  })) << "no decoration";
  form->SetHeight(449);
  EXPECT_TRUE(ServerShows(native, TRect(100, 100, 390, 549)));
  form->SetTop(279);
  EXPECT_TRUE(ServerShows(native, TRect(100, 279, 390, 728)));
  form->SetHeight(213);
  EXPECT_TRUE(ServerShows(native, TRect(100, 279, 390, 492)));
  EXPECT_EQ(form->BoundsRect(), TRect(100, 279, 390, 492)) << "the desktop's answer agrees";

  // The desktop moves the window (as a keyboard move or a script does): the form follows.
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = native;
  e.xclient.message_type = XInternAtom(d, "_NET_MOVERESIZE_WINDOW", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = StaticGravity | (1 << 8) | (1 << 9) | (2 << 12);  // x and y, from a pager
  e.xclient.data.l[1] = 40;
  e.xclient.data.l[2] = 30;
  XSendEvent(d, Client->Root(), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
  XFlush(d);
  EXPECT_TRUE(WaitUntil([&] { return form->BoundsRect() == TRect(40, 30, 330, 243); }))
      << form->Left() << "," << form->Top() << " " << form->Width() << "x" << form->Height();
  EXPECT_EQ(Client->ScreenRect(native), TRect(40, 30, 330, 243));
}

// A message box is a dialog for its owner: transient for it, fixed in size and not to be
// maximised, and wide enough for its caption; the owner keeps no taskbar
// entry of its own while the application's window is hidden, the application's window shown
// gives it one.
TEST_F(X11WindowManagerTest, AMessageBoxIsAClosableDialogOfItsOwnerWithRoomForItsCaption) {
  TForm* owner = nullptr;
  Window ownerWindow = ShowBorderless(owner, TRect(200, 200, 490, 413));
  ASSERT_NE(ownerWindow, 0u);
  const std::string caption = "关闭 Ostrovel and a caption longer than its text";
  Window box = 0;
  Window transientFor = 0;
  std::string type, actions;
  TRect shown;
  TTimer timer(nullptr);
  timer.SetInterval(20);
  timer.OnTimer = [&](TObject*) {
    timer.SetEnabled(false);
    HWND boxWnd = GetActiveWindow();
    EXPECT_TRUE(WaitUntil([&] {
      box = Presenter->NativeWindow(boxWnd);
      // The desktop says what it offers once it manages the window.
      return box && !Client->Property(box, "_NET_WM_ALLOWED_ACTIONS").empty() &&
             !Client->Cardinals(box, "_NET_FRAME_EXTENTS").empty();
    }));
    transientFor = Client->TransientFor(box);
    type = Client->Property(box, "_NET_WM_WINDOW_TYPE");
    actions = Client->Property(box, "_NET_WM_ALLOWED_ACTIONS");
    shown = Client->ScreenRect(box);
    PostMessage(boxWnd, WM_KEYDOWN, VK_ESCAPE, 0);
  };
  timer.SetEnabled(true);
  MessageBox(owner->Handle(), "真的关闭程序？", caption, MB_OKCANCEL | MB_ICONQUESTION);
  EXPECT_EQ(transientFor, ownerWindow);
  EXPECT_EQ(type, "_NET_WM_WINDOW_TYPE_DIALOG");
  EXPECT_NE(actions.find("_NET_WM_ACTION_CLOSE"), std::string::npos) << actions;
  EXPECT_NE(actions.find("_NET_WM_ACTION_MOVE"), std::string::npos) << actions;
  for (const char* absent : {"_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT", "_NET_WM_ACTION_RESIZE"})
    EXPECT_EQ(actions.find(absent), std::string::npos) << absent << " in " << actions;
  // The caption in the caption font, with an icon's and two buttons' room.
  EXPECT_GE(shown.Width(), CaptionTextWidth(caption) + 3 * 16) << "the title bar cuts the caption";

  // The taskbar: the desktop lists the owner, and marks it as kept off the taskbar.
  EXPECT_TRUE(Client->Managed(ownerWindow));
  EXPECT_TRUE(Client->HasAtom(ownerWindow, "_NET_WM_STATE", "_NET_WM_STATE_SKIP_TASKBAR"));
  ShowWindow(Application->Handle(), SW_SHOWNA);
  EXPECT_TRUE(WaitUntil([&] { return !Client->HasAtom(ownerWindow, "_NET_WM_STATE", "_NET_WM_STATE_SKIP_TASKBAR"); }));
  ShowWindow(Application->Handle(), SW_HIDE);
  EXPECT_TRUE(WaitUntil([&] { return Client->HasAtom(ownerWindow, "_NET_WM_STATE", "_NET_WM_STATE_SKIP_TASKBAR"); }));
  // Hidden and shown again, the window asks again: the desktop forgot it when it was withdrawn.
  owner->Hide();
  EXPECT_TRUE(WaitUntil([&] { return !Client->Managed(ownerWindow); }));
  owner->Show();
  EXPECT_TRUE(WaitUntil([&] { return Client->Managed(ownerWindow); }));
  EXPECT_TRUE(WaitUntil([&] { return Client->HasAtom(ownerWindow, "_NET_WM_STATE", "_NET_WM_STATE_SKIP_TASKBAR"); }));
}


// The window the desktop gives the keys to now.
Window FocusedWindow(Display* D) {
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(D, &focus, &revert);
  return focus;
}

// A dialog of the main window shows a message box (the refusal of a file that did not answer);
// Return closes the box, and the keys go to the dialog again, not to the main window behind it:
// the desktop activates the dialog, and its Escape closes it; then the main window has the keys.
// Three rounds, as a desktop's choice of the window to activate may come before or after the
// program's.
TEST_F(X11WindowManagerTest, WhenAModalWindowClosesTheKeysGoBackToTheWindowThatShowedIt) {
  auto* main = MakeForm<TForm>(Application);
  main->SetCaption("main");
  main->SetBounds(60, 60, 420, 320);
  main->Show();
  Display* d = Client->Get();
  auto native = [&](TCustomForm* Form) { return Presenter->NativeWindow(Form->Handle()); };
  auto nativeOf = [&](HWND Wnd) { return Presenter->NativeWindow(Wnd); };
  ASSERT_TRUE(WaitUntil([&] { return native(main) && FocusedWindow(d) == native(main); }));
  auto press = [&](KeySym Key) {
    Client->Key(Key, true);
    Client->Key(Key, false);
    Client->Sync();
  };
  for (int round = 0; round < 3; ++round) {
    auto* dialog = MakeForm<TForm>(Application);
    dialog->SetCaption("dialog");
    dialog->SetBounds(120, 120, 300, 200);
    auto* cancel = new TButton(dialog);
    cancel->SetParent(dialog);
    cancel->SetBounds(200, 140, 80, 24);
    cancel->SetCaption("Cancel");
    cancel->SetCancel(true);
    cancel->SetModalResult(mrCancel);
    // Each step waits for the desktop, then acts; a step that waits too long gives up the round.
    // The box runs in the handler of a timer of its own (a timer's tick waits for its handler).
    int step = 0;
    bool dialogHasTheKeys = false;
    int64_t since = GetTickCount();
    TTimer opener(nullptr), steps(nullptr);
    opener.SetInterval(20);
    opener.OnTimer = [&](TObject*) {
      if (!native(dialog) || FocusedWindow(d) != native(dialog)) return;
      opener.SetEnabled(false);
      step = 1;
      since = GetTickCount();
      MessageBox(dialog->Handle(), "The file did not answer within 5 s.", "Open", MB_OK | MB_ICONWARNING);
      step = 3;
      since = GetTickCount();
    };
    steps.SetInterval(20);
    steps.OnTimer = [&](TObject*) {
      if (GetTickCount() - since > 20000) {
        steps.SetEnabled(false);
        opener.SetEnabled(false);
        ADD_FAILURE() << "round " << round << " stuck at step " << step;
        for (int i = 0; i < ::Screen->CustomFormCount(); ++i) ::Screen->CustomForms(i)->SetModalResult(mrCancel);
        return;
      }
      if (step == 1) {
        HWND box = GetActiveWindow();
        if (box && box != dialog->Handle() && nativeOf(box) && FocusedWindow(d) == nativeOf(box)) {
          press(XK_Return);
          step = 2;
        }
      } else if (step == 3 && GetTickCount() - since >= 300) {
        // Some time for the desktop to change its mind; then the keys must be the dialog's.
        dialogHasTheKeys = FocusedWindow(d) == native(dialog) && GetActiveWindow() == dialog->Handle();
        press(XK_Escape);
        step = 4;
      }
    };
    EXPECT_EQ(dialog->ShowModal(), mrCancel) << "round " << round;
    steps.SetEnabled(false);
    EXPECT_EQ(step, 4) << "round " << round;
    EXPECT_TRUE(dialogHasTheKeys) << "round " << round;
    EXPECT_TRUE(WaitUntil([&] { return FocusedWindow(d) == native(main) && GetActiveWindow() == main->Handle(); }))
        << "round " << round << ": the main window has the keys again";
    delete dialog;
  }
}

}  // namespace
