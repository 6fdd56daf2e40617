/*
 * Implements the forms, the hint window, the application object and the screen of the desktop
 * layer. TCustomForm turns BorderStyle, BorderIcons, FormStyle and Position into window styles,
 * runs show, hide and close through its events, and moves keyboard focus in SetFocusedControl by
 * sending CM_ACTIVATE, CM_DEACTIVATE, CM_EXIT and CM_ENTER down the parent chain. TApplication
 * owns a hidden window that runs the hint timer and deletes released forms from a posted
 * CM_RELEASE; its loop (Run, HandleMessage, ProcessMessage) offers each message to hints and keys
 * before dispatching it, and ShowModal nests the same loop until ModalResult is set. TScreen keeps
 * the forms in order of activation, the cursor, the system fonts and the monitors; each form adds
 * itself in its constructor and removes itself in its destructor.
 */
#include "platform/controls/Forms.h"

#include <algorithm>
#include <iostream>

#include "platform/classes/Filer.h"
#include "platform/classes/Resources.h"
#include "platform/controls/ActnList.h"
#include "platform/gdi/FontMatch.h"
#include "platform/gdi/Gdi.h"
#include "platform/os/WaitLoop.h"
#include "platform/rtl/SysUtils.h"
#include "platform/os/Cursors.h"
#include "platform/os/Focus.h"
#include "platform/os/Input.h"
#include "platform/os/Presenter.h"
#include "platform/os/Timers.h"
#include "platform/os/WindowDC.h"
#include "platform/os/WindowManager.h"
#include "platform/os/WindowPos.h"
#include "platform/rtl/Files.h"

// Process-wide objects: the first TApplication made sets Application, and it creates a Screen it
// owns when none exists yet.
TApplication* Application = nullptr;
TScreen* Screen = nullptr;

namespace {

// Id of the hint timer on the application window; WndProc tells it from other WM_TIMER messages by
// this WParam.
constexpr UINT_PTR kHintTimer = 1;
// How far below the pointer's hot spot a hint appears.
constexpr int kCursorHeightMargin = 20;
// Message of the EInvalidOperation thrown when focus is asked of a form or control that cannot
// take it.
const char* const kCannotFocus = "Cannot focus a disabled or invisible window";

// Counts focus changes, so a focus notice can tell whether its handler moved the focus.
int FocusCount = 0;

// True when handling Msg started no other focus change. SetFocusedControl increments FocusCount on
// each call, so a handler that moves the focus leaves a different count, and the caller stops its
// walk because the newer change already did the work.
bool SendFocusMessage(HWND Wnd, UINT Msg) {
  const int count = FocusCount;
  SendMessage(Wnd, Msg, 0, 0);
  return FocusCount == count;
}

// Runs a form's event, handing an exception to the application.
template <class F>
void Guarded(TObject* Sender, F&& Call) {
  // With no Application the exception leaves the event's caller; HandleException itself rethrows
  // os::EGoneDuringWait, so that one always leaves too.
  try {
    Call();
  } catch (...) {
    if (!Application) throw;
    Application->HandleException(Sender);
  }
}

// The control that shows the hint for Control: the first up the parents with ShowHint on.
TControl* GetHintControl(TControl* Control) {
  // Null Control, or no ShowHint anywhere up the parents, gives nullptr.
  TControl* c = Control;
  while (c && !c->ShowHint()) c = c->Parent();
  return c;
}

}  // namespace

// Names of the values, listed in their declaration order, for the published Enum and Set
// properties below.
const classes::TEnumInfo& EnumInfo(TFormBorderStyle) {
  static const classes::TEnumInfo info{
      "TFormBorderStyle", {"bsNone", "bsSingle", "bsSizeable", "bsDialog", "bsToolWindow", "bsSizeToolWin"}};
  return info;
}
const classes::TEnumInfo& EnumInfo(TBorderIcon) {
  static const classes::TEnumInfo info{"TBorderIcon", {"biSystemMenu", "biMinimize", "biMaximize", "biHelp"}};
  return info;
}
const classes::TEnumInfo& EnumInfo(TPosition) {
  static const classes::TEnumInfo info{"TPosition",
                                       {"poDesigned", "poDefault", "poDefaultPosOnly", "poDefaultSizeOnly",
                                        "poScreenCenter", "poDesktopCenter", "poMainFormCenter", "poOwnerFormCenter"}};
  return info;
}
const classes::TEnumInfo& EnumInfo(TFormStyle) {
  static const classes::TEnumInfo info{"TFormStyle", {"fsNormal", "fsMDIChild", "fsMDIForm", "fsStayOnTop"}};
  return info;
}
const classes::TEnumInfo& EnumInfo(TWindowState) {
  static const classes::TEnumInfo info{"TWindowState", {"wsNormal", "wsMinimized", "wsMaximized"}};
  return info;
}

// ---- TCustomForm ----

TCustomForm::TCustomForm(TComponent* AOwner) : TWinControl(AOwner), FCanvas(std::make_unique<TControlCanvas>()) {
  // A new form is hidden, 320 by 240 at (0, 0), in clBtnFace, and does not take its colour or font
  // from a parent.
  FControlStyle = {csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  FLeft = 0;
  FTop = 0;
  FWidth = 320;
  FHeight = 240;
  FVisible = false;
  FColor = clBtnFace;
  Brush()->SetColor(clBtnFace);
  FParentColor = false;
  FParentFont = false;
  FCanvas->SetControl(this);
  // While this base constructor runs the object is still a TCustomForm, so AddForm lists it only
  // among the custom forms; TForm's constructor adds it to the form list.
  if (Screen) Screen->AddForm(this);
}

// OnDestroy runs first and only once: BeforeDestruction does nothing if the application's
// destructor or CM_RELEASE already called it.
TCustomForm::~TCustomForm() {
  BeforeDestruction();
  Destroying();
  if (Application) {
    // Dropping the form from FReleased makes a CM_RELEASE still queued for it do nothing, since
    // the application window deletes only forms it still finds there.
    std::erase(Application->FReleased, this);
    if (Application->FMainForm == this) Application->FMainForm = nullptr;
  }
  if (Screen) Screen->RemoveForm(this);
  // The window goes while the form's handlers are still there for its last messages.
  if (HandleAllocated()) DestroyWindowHandle();
  FCanvas->SetControl(nullptr);
}

void TCustomForm::AfterConstruction() {
  // Only a class derived from TForm that has registered class info loads a definition; a plain
  // TForm or TCustomForm skips straight to OnCreate.
  if (typeid(*this) != typeid(TForm) && typeid(*this) != typeid(TCustomForm) &&
      classes::ClassInfoOfType(typeid(*this)) != nullptr) {
    // fsCreating marks the form while its definition is read; both the normal path and the catch
    // clear it, so a failed load leaves no stale state.
    FFormState.Include(fsCreating);
    try {
      if (!InitInheritedComponent(this, FindClass("TForm")))
        throw EResNotFound("Resource " + ClassName() + " not found");
    } catch (...) {
      FFormState.Exclude(fsCreating);
      throw;
    }
    FFormState.Exclude(fsCreating);
  }
  // OnCreate runs after the definition is loaded, so the handler sees the streamed components and
  // properties.
  DoCreate();
  // A definition that makes the form visible shows it now that it is complete.
  if (FVisible) UpdateControlState();
}

void TCustomForm::BeforeDestruction() {
  // FDestroyed makes repeated calls harmless; the destructor, the application's destructor and
  // CM_RELEASE may each call it.
  if (FDestroyed) return;
  FDestroyed = true;
  DoDestroy();
}

void TCustomForm::DoCreate() {
  // OnCreate and OnDestroy are guarded here; OnShow and OnHide are guarded by CMShowingChanged,
  // and exceptions from OnClose reach the caller of DoClose.
  if (OnCreate) Guarded(this, [&] { OnCreate(this); });
}
void TCustomForm::DoDestroy() {
  if (OnDestroy) Guarded(this, [&] { OnDestroy(this); });
}
void TCustomForm::DoShow() {
  if (OnShow) OnShow(this);
}
void TCustomForm::DoHide() {
  if (OnHide) OnHide(this);
}
void TCustomForm::DoClose(TCloseAction& Action) {
  if (OnClose) OnClose(this, Action);
}
void TCustomForm::Activate() {
  if (OnActivate) OnActivate(this);
}
void TCustomForm::Deactivate() {
  if (OnDeactivate) OnDeactivate(this);
}
void TCustomForm::Paint() {
  if (OnPaint) OnPaint(this);
}

void TCustomForm::Loaded() {
  // A definition made at another pixels-per-inch: its controls and its client size are scaled
  // to the screen's (the form keeps its place).
  const int screenPpi = Screen ? Screen->PixelsPerInch() : 96;
  // Example: a definition saved at 96 pixels per inch read on a 120 screen scales by 120/96, so a
  // ClientWidth of 400 becomes MulDiv(400, 120, 96) = 500. Scaled off, or no PixelsPerInch stored
  // (0), leaves all sizes as read.
  if (FScaled && FPixelsPerInch > 0 && FPixelsPerInch != screenPpi) {
    ScaleBy(screenPpi, FPixelsPerInch);
    FClientWidth = MulDiv(FClientWidth, screenPpi, FPixelsPerInch);
    FClientHeight = MulDiv(FClientHeight, screenPpi, FPixelsPerInch);
    FPixelsPerInch = screenPpi;
  }
  TWinControl::Loaded();
  // The client size kept while reading is applied after the base Loaded; a value of 0 leaves the
  // size given by Width and Height. Both are then zeroed so nothing applies them again.
  if (FClientWidth > 0) TControl::SetClientWidth(FClientWidth);
  if (FClientHeight > 0) TControl::SetClientHeight(FClientHeight);
  FClientWidth = FClientHeight = 0;
}

void TCustomForm::SetClientWidth(int Value) {
  // While a definition is read the value is only kept; Loaded scales it and applies it once the
  // whole form is read.
  if (FControlState.Contains(csReadingState)) FClientWidth = Value;
  else TControl::SetClientWidth(Value);
}

void TCustomForm::SetClientHeight(int Value) {
  if (FControlState.Contains(csReadingState)) FClientHeight = Value;
  else TControl::SetClientHeight(Value);
}

void TCustomForm::GetChildren(const std::function<void(TComponent*)>& Proc, TComponent* Root) {
  TWinControl::GetChildren(Proc, Root);
  // When the form is the root being written, its owned components without a parent (such as
  // timers) are yielded as well as its controls, so they are saved too.
  if (Root != this) return;
  for (int i = 0; i < ComponentCount(); ++i)
    if (!Components(i)->HasParent()) Proc(Components(i));
}

// -- window --

void TCustomForm::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  // A form with neither a parent control nor a parent window is top-level: it has no owner window
  // and loses the child, group and tab-stop styles.
  if (!FParent && !ParentWindow()) {
    Params.WndParent = nullptr;
    Params.Style &= ~(WS_CHILD | WS_GROUP | WS_TABSTOP);
  }
  // The window class style is replaced by CS_DBLCLKS alone, not added to the base's.
  Params.WindowClass.style = CS_DBLCLKS;
  // A form docked in a site shows without its frame: the site gives it a grabber or a tab.
  if (FParent && HostDockSite()) return;
  // poDefault and poDefaultPosOnly let the window manager choose the place; the default size is
  // asked only for a sizeable frame.
  if (FPosition == poDefault || FPosition == poDefaultPosOnly) Params.X = Params.Y = CW_USEDEFAULT;
  if ((FPosition == poDefault || FPosition == poDefaultSizeOnly) &&
      (FBorderStyle == bsSizeable || FBorderStyle == bsSizeToolWin))
    Params.Width = Params.Height = CW_USEDEFAULT;
  if (FFormStyle == fsStayOnTop) Params.ExStyle |= WS_EX_TOPMOST;
  switch (FBorderStyle) {
    case bsNone:
      // bsNone becomes a popup only at top level; as a child it stays a frameless child window.
      if (!FParent && !ParentWindow()) Params.Style |= WS_POPUP;
      break;
    case bsSingle:
    case bsToolWindow:
      Params.Style |= WS_CAPTION | WS_BORDER;
      break;
    case bsSizeable:
    case bsSizeToolWin:
      Params.Style |= WS_CAPTION | WS_THICKFRAME;
      break;
    case bsDialog:
      Params.Style |= WS_POPUP | WS_CAPTION;
      Params.ExStyle |= WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE;
      break;
  }
  if (FBorderStyle == bsToolWindow || FBorderStyle == bsSizeToolWin) Params.ExStyle |= WS_EX_TOOLWINDOW;
  // Each frame narrows the icons the form asks for. Example: bsDialog with {biSystemMenu,
  // biMinimize, biMaximize} keeps only biSystemMenu, giving WS_SYSMENU; bsNone keeps none. biHelp
  // adds no style bit here.
  TBorderIcons icons = FBorderIcons;
  switch (FBorderStyle) {
    case bsNone: icons = {}; break;
    case bsDialog: icons = icons * TBorderIcons{biSystemMenu, biHelp}; break;
    case bsToolWindow:
    case bsSizeToolWin: icons = icons * TBorderIcons{biSystemMenu}; break;
    default: break;
  }
  if (icons.Contains(biSystemMenu)) Params.Style |= WS_SYSMENU;
  if (icons.Contains(biMinimize)) Params.Style |= WS_MINIMIZEBOX;
  if (icons.Contains(biMaximize)) Params.Style |= WS_MAXIMIZEBOX;
}

void TCustomForm::CreateWnd() {
  TWinControl::CreateWnd();
  // A position the window manager chose (poDefault) is the form's from now on.
  UpdateBounds();
}

// A change of the frame applies to a window that exists without making a new one.
namespace {
// Applies new styles to a live window. The visible, disabled, minimized and maximized bits are
// taken from the window as it is, so a restyle neither hides nor restores it; topmost goes through
// SetWindowPos's z-order argument instead of the extended style, and SWP_FRAMECHANGED makes the
// frame be recalculated.
void ApplyStyles(TWinControl* Control, const TCreateParams& Params) {
  HWND wnd = Control->Handle();
  constexpr DWORD kept = WS_VISIBLE | WS_DISABLED | WS_MINIMIZE | WS_MAXIMIZE;
  LONG_PTR style = GetWindowLongPtr(wnd, GWL_STYLE);
  SetWindowLongPtr(wnd, GWL_STYLE, static_cast<LONG_PTR>((Params.Style & ~kept) | (static_cast<DWORD>(style) & kept)));
  SetWindowLongPtr(wnd, GWL_EXSTYLE, static_cast<LONG_PTR>(Params.ExStyle & ~WS_EX_TOPMOST));
  SetWindowPos(wnd, (Params.ExStyle & WS_EX_TOPMOST) ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}
}  // namespace

void TCustomForm::UpdateFrame() {
  // Without a window there is nothing to change: CreateParams reads the new values when the window
  // is made.
  if (!HandleAllocated()) return;
  TCreateParams params;
  CreateParams(params);
  ApplyStyles(this, params);
}

void TCustomForm::SetBorderStyle(TFormBorderStyle Value) {
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  UpdateFrame();
}

void TCustomForm::SetBorderIcons(TBorderIcons Value) {
  if (FBorderIcons == Value) return;
  FBorderIcons = Value;
  UpdateFrame();
}

void TCustomForm::SetFormStyle(TFormStyle Value) {
  if (FFormStyle == Value) return;
  FFormStyle = Value;
  UpdateFrame();
}

void TCustomForm::SetWindowState(TWindowState Value) {
  if (FWindowState == Value) return;
  FWindowState = Value;
  // Indexed by the state's value: wsNormal, wsMinimized, wsMaximized.
  static const int commands[] = {SW_SHOWNORMAL, SW_MINIMIZE, SW_SHOWMAXIMIZED};
  // While loading or hidden only the field changes; CMShowingChanged shows the window in that
  // state later.
  if (!HasState(csLoading) && Showing()) ShowWindow(Handle(), commands[Value]);
}

bool TCustomForm::Showing() const { return TWinControl::Showing(); }

// Example for poScreenCenter: a 640 by 480 form on a 1920 by 1080 screen goes to (640, 300); a
// form larger than the screen is clamped to 0 on that axis.
void TCustomForm::PlaceOnShow() {
  if (FPosition == poScreenCenter || FPosition == poDesktopCenter) {
    const int x = std::max((Screen->Width() - FWidth) / 2, 0);
    const int y = std::max((Screen->Height() - FHeight) / 2, 0);
    SetBounds(x, y, FWidth, FHeight);
  } else if (FPosition == poMainFormCenter || FPosition == poOwnerFormCenter) {
    // poOwnerFormCenter uses the owning form when the owner is one, otherwise the main form like
    // poMainFormCenter.
    TCustomForm* center = Application ? Application->MainForm() : nullptr;
    if (FPosition == poOwnerFormCenter)
      if (auto* owner = dynamic_cast<TCustomForm*>(Owner())) center = owner;
    int x, y;
    if (center && center != this) {
      // Example: main form at (100, 50), 800 by 600, and a 400 by 300 form: x = (800 - 400) / 2 +
      // 100 = 300, y = (600 - 300) / 2 + 50 = 200. With no such form, or when it is this one, the
      // screen centre is used.
      x = (center->Width() - FWidth) / 2 + center->Left();
      y = (center->Height() - FHeight) / 2 + center->Top();
    } else {
      x = (Screen->Width() - FWidth) / 2;
      y = (Screen->Height() - FHeight) / 2;
    }
    SetBounds(std::max(x, 0), std::max(y, 0), FWidth, FHeight);
  }
  // Every position becomes poDesigned after the first show, so later shows keep wherever the form
  // was left; the poDefault values were already used by CreateParams.
  FPosition = poDesigned;
}

void TCustomForm::CMShowingChanged(TMessage&) {
  // fsShowing marks the time OnShow or OnHide runs; changing Visible inside them would re-enter
  // this handler and is refused.
  if (FFormState.Contains(fsShowing)) throw EInvalidOperation("Cannot change Visible in OnShow or OnHide");
  FFormState.Include(fsShowing);
  // The destructor of reset clears fsShowing even when an exception leaves this handler.
  struct TReset {
    TFormState& State;
    ~TReset() { State.Exclude(fsShowing); }
  } reset{FFormState};
  if (Showing()) {
    // OnShow runs before placing and showing, so the handler can still change the size that
    // PlaceOnShow centres.
    Guarded(this, [&] { DoShow(); });
    PlaceOnShow();
    // A minimized form is shown without being activated.
    static const int commands[] = {SW_SHOWNORMAL, SW_SHOWMINNOACTIVE, SW_SHOWMAXIMIZED};
    ShowWindow(Handle(), commands[FWindowState]);
  } else {
    Guarded(this, [&] { DoHide(); });
    SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
                 SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void TCustomForm::CMVisibleChanged(TMessage& Message) { TWinControl::CMVisibleChanged(Message); }

void TCustomForm::EnableAutoRange() {
  // The counter never goes below zero, so unpaired calls do nothing.
  if (FAutoRangeCount > 0) --FAutoRangeCount;
}

void TCustomForm::Show() {
  // SetVisible drives CMShowingChanged; BringToFront then raises the form even if it was already
  // visible.
  SetVisible(true);
  BringToFront();
}

void TCustomForm::WMPaint(TMessage& Message) {
  // A minimized form gets the default painting; the form's Paint runs only for a window that is
  // not iconic.
  if (HandleAllocated() && IsIconic(Handle())) {
    DefaultHandler(Message);
    return;
  }
  PaintCustom(Message);
}

void TCustomForm::PaintWindow(HDC DC) {
  // paint binds FCanvas to DC for the lifetime of this scope, which covers OnPaint.
  controls::TCanvasPaint paint(*FCanvas, DC);
  Paint();
}

void TCustomForm::WMSize(TMessage& Message) {
  // FWindowState follows what the user does to the window, except while the form is being
  // destroyed.
  if (!HasState(csDestroying)) {
    switch (Message.WParam) {
      case SIZE_MINIMIZED: FWindowState = wsMinimized; break;
      case SIZE_MAXIMIZED: FWindowState = wsMaximized; break;
      case SIZE_RESTORED:
        // SIZE_RESTORED is checked against the live window, so only a window that is not iconic
        // sets the state, and a zoomed one stays wsMaximized.
        if (HandleAllocated() && !IsIconic(FHandle)) FWindowState = IsZoomed(FHandle) ? wsMaximized : wsNormal;
        break;
    }
  }
  TWinControl::WMSize(Message);
}

// -- closing --

bool TCustomForm::CloseQuery() {
  bool canClose = true;
  // Returns true unless OnCloseQuery sets its flag to false.
  if (OnCloseQuery) OnCloseQuery(this, canClose);
  return canClose;
}

void TCustomForm::Close() {
  // A modal form does not close itself: mrCancel makes the ShowModal loop call CloseModal, which
  // runs OnCloseQuery and OnClose.
  if (FFormState.Contains(fsModal)) {
    FModalResult = mrCancel;
    return;
  }
  if (!CloseQuery()) return;
  // OnClose starts with caHide. The main form ends the program whatever the action (except
  // caNone); caMinimize minimizes, and caFree frees the form later through Release.
  TCloseAction action = caHide;
  DoClose(action);
  if (action == caNone) return;
  if (Application && Application->MainForm() == this) Application->Terminate();
  else if (action == caHide) Hide();
  else if (action == caMinimize) SetWindowState(wsMinimized);
  else Release();
}

void TCustomForm::Release() {
  // Deletion is deferred to the application window; with no Application the call does nothing.
  if (Application) Application->ReleaseForm(this);
}

void TCustomForm::CMRelease(TMessage&) {
  // Freed by the application window (see TApplication::ReleaseForm): nothing runs in a window
  // procedure of the form after it is gone.
  Release();
}

void TCustomForm::WMClose(TMessage&) { Close(); }

// TRUE lets the session end; an OnCloseQuery that refuses asks to keep it.
void TCustomForm::WMQueryEndSession(TMessage& Message) { Message.Result = CloseQuery() ? TRUE : FALSE; }

void TCustomForm::WMSysCommand(TMessage& Message) {
  // The low four bits of a system command are used by the system, so the command is compared after
  // masking them.
  const WPARAM command = Message.WParam & 0xFFF0;
  // The main form's minimize and restore go through the application, so Minimized, OnMinimize and
  // OnRestore stay in step; restore does so only while the application is minimized.
  if (Application && Application->MainForm() == this) {
    if (command == SC_MINIMIZE) {
      Application->Minimize();
      return;
    }
    if (command == SC_RESTORE && Application->Minimized()) {
      Application->Restore();
      return;
    }
  }
  DefaultHandler(Message);
}

// Called by the ShowModal loop once ModalResult is set. A refused CloseQuery, caNone or an
// exception puts ModalResult back to mrNone, so the loop goes on and the form stays up; caFree
// also schedules the form's deletion.
void TCustomForm::CloseModal() {
  try {
    TCloseAction action = caNone;
    if (CloseQuery()) {
      action = caHide;
      DoClose(action);
    }
    if (action == caNone) FModalResult = mrNone;
    else if (action == caFree) Release();
  } catch (...) {
    FModalResult = mrNone;
    if (!Application) throw;
    Application->HandleException(this);
  }
}

int TCustomForm::ShowModal() {
  // Preconditions: the form is hidden, enabled, not already modal and not an MDI child; any drag
  // in progress is cancelled first.
  CancelDrag();
  if (FVisible || !FEnabled || FFormState.Contains(fsModal) || FFormStyle == fsMDIChild)
    throw EInvalidOperation("Cannot make a visible window modal");
  // The window holding the capture is told to end its mode before the capture is released.
  if (HWND capture = GetCapture()) SendMessage(capture, WM_CANCELMODE, 0, 0);
  ReleaseCapture();
  FFormState.Include(fsModal);
  HWND activeWindow = GetActiveWindow();
  const int saveFocusCount = FocusCount;
  // The focused form is pushed on the screen's stack and restored from it when the modal form
  // ends; the form becomes the focused form meanwhile.
  Screen->FSaveFocusedList.insert(Screen->FSaveFocusedList.begin(), Screen->FFocusedForm);
  Screen->FFocusedForm = this;
  const TCursor saveCursor = Screen->Cursor();
  Screen->SetCursor(crDefault);
  // Taken after the cursor reset so only SetCursor calls made while the form is up change the
  // count. If none came, restore puts back the cursor saved above; if any came, it sets crDefault.
  const int saveCursorCount = Screen->FCursorCount;
  // Every other window of the program takes no input while the form is up.
  std::vector<HWND> disabled;
  {
    std::vector<HWND> tops;
    {
      auto& m = os::Manager();
      std::lock_guard<std::mutex> lock(m.Lock);
      // The list of top-level windows is copied under the manager's lock, and the windows are
      // disabled after the lock is released.
      tops = m.TopLevels;
    }
    const HWND self = HandleAllocated() ? FHandle : nullptr;
    // Only visible, enabled windows of this thread are disabled, and only those are enabled again.
    for (HWND w : tops)
      if (w != self && GetWindowThreadProcessId(w, nullptr) == GetCurrentThreadId() && IsWindowVisible(w) &&
          IsWindowEnabled(w)) {
        EnableWindow(w, FALSE);
        disabled.push_back(w);
      }
  }
  // The form stays above the window that opened it while it is up: an unowned form is owned
  // by that window meanwhile (a message box already is by its own).
  const HWND opener = activeWindow ? GetAncestor(activeWindow, GA_ROOT) : nullptr;
  bool ownedMeanwhile = false;
  // GWLP_HWNDPARENT sets the owner of a top-level window; it is done only for a form with no owner
  // of its own and a visible opener, and undone by restore.
  if (opener && opener != Handle() && IsWindowVisible(opener) && !GetWindow(Handle(), GW_OWNER)) {
    SetWindowLongPtr(Handle(), GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(opener));
    ownedMeanwhile = true;
  }
  // The windows take input again before the form goes: hidden while it is active, it hands the
  // activation to its owner (the window manager told so), which must be able to take it.
  auto enableOthers = [&] {
    for (HWND w : disabled)
      if (IsWindow(w)) EnableWindow(w, TRUE);
    disabled.clear();
  };
  // Runs once on either path out of the modal loop, undoing the setup in reverse order.
  auto restore = [&] {
    if (ownedMeanwhile && HandleAllocated()) SetWindowLongPtr(Handle(), GWLP_HWNDPARENT, 0);
    if (Screen->FCursorCount == saveCursorCount) Screen->SetCursor(saveCursor);
    else Screen->SetCursor(crDefault);
    enableOthers();
    if (!Screen->FSaveFocusedList.empty()) {
      Screen->FFocusedForm = Screen->FSaveFocusedList.front();
      Screen->FSaveFocusedList.erase(Screen->FSaveFocusedList.begin());
    } else {
      Screen->FFocusedForm = nullptr;
    }
    if (activeWindow && IsWindow(activeWindow)) SetActiveWindow(activeWindow);
    // Restoring FocusCount undoes the focus changes made while the form was up, so a
    // SendFocusMessage that opened this modal form (from OnEnter, say) still sees its own count
    // and its focus walk goes on.
    FocusCount = saveFocusCount;
    FFormState.Exclude(fsModal);
  };
  int result = mrNone;
  try {
    Show();
    try {
      // Sent directly, so OnActivate runs before the loop starts.
      SendMessage(Handle(), CM_ACTIVATE, 0, 0);
      FModalResult = mrNone;
      // Each pass handles one message or waits for one. Termination forces mrCancel without
      // CloseModal; any other result set meanwhile is checked by CloseModal, which may reset it
      // and keep the loop going.
      do {
        Application->HandleMessage();
        if (Application->Terminated()) FModalResult = mrCancel;
        else if (FModalResult != mrNone) CloseModal();
      } while (FModalResult == mrNone);
      result = FModalResult;
      SendMessage(Handle(), CM_DEACTIVATE, 0, 0);
      // If another window became active meanwhile, restore does not take the activation back from
      // it.
      if (GetActiveWindow() != FHandle) activeWindow = nullptr;
    } catch (...) {
      // The other windows are enabled before Hide, for the reason given above.
      enableOthers();
      Hide();
      throw;
    }
    enableOthers();
    Hide();
  } catch (...) {
    restore();
    throw;
  }
  restore();
  return result;
}

// -- activation and focus --

void TCustomForm::CMActivate(TMessage&) { Activate(); }
void TCustomForm::CMDeactivate(TMessage&) { Deactivate(); }

void TCustomForm::WMActivate(TMessage& Message) { SetActive(LOWORD(Message.WParam) != WA_INACTIVE); }

void TCustomForm::SetActive(bool Value) {
  FActive = Value;
  // A form that becomes active with no active control gives the focus to the first tab stop;
  // SetActiveControl moves the focus because FActive is already true.
  if (!Value) return;
  if (!FActiveControl) {
    if (TWinControl* first = FindNextControl(nullptr, true, true, false)) {
      SetActiveControl(first);
      return;
    }
  }
  SetWindowFocus();
}

void TCustomForm::SetWindowFocus() {
  // Handle() may create the control's window; the form itself takes the focus when no control is
  // active.
  HWND focus = FActiveControl ? FActiveControl->Handle() : Handle();
  if (focus) ::SetFocus(focus);
}

void TCustomForm::SetActiveControl(TWinControl* Control) {
  if (FActiveControl == Control) return;
  // A control is accepted only when it is not the form, its parent form is this one, and it can
  // take focus, or the form is loading (a definition may name it before it is visible). nullptr is
  // always accepted and clears the active control.
  if (Control && !(Control != this && GetParentForm(Control) == this && (HasState(csLoading) || Control->CanFocus())))
    throw EInvalidOperation(kCannotFocus);
  FActiveControl = Control;
  // The focus moves only while the form is active and not loading; otherwise the control is just
  // recorded for SetActive.
  if (!HasState(csLoading) && FActive) SetWindowFocus();
}

void TCustomForm::SetFocus() {
  // An active form already has the focus, so the call does nothing, even when the form is hidden
  // or disabled.
  if (FActive) return;
  if (!(FVisible && FEnabled)) throw EInvalidOperation(kCannotFocus);
  SetWindowFocus();
}

bool TCustomForm::CanFocus() { return FVisible && FEnabled; }

void TCustomForm::FocusControl(TWinControl* Control) {
  const bool wasActive = FActive;
  SetActiveControl(Control);
  // An inactive form is activated afterwards, and SetActive then focuses the new active control.
  if (!wasActive) SetFocus();
}

void TCustomForm::DefocusControl(TWinControl* Control, bool Removing) {
  // When Control is removed, the focused chain is cut back to Control's parent, so later CM_EXIT
  // messages never reach the removed control.
  if (Removing && Control->ContainsControl(FFocusedControl)) FFocusedControl = Control->Parent();
  if (Control->ContainsControl(FActiveControl)) SetActiveControl(nullptr);
}

// Control must not be null. The counter marks a new focus change for any SendFocusMessage under
// way, and the form goes to the front of the screen's lists, which stay in most-recent-activation
// order.
bool TCustomForm::SetFocusedControl(TWinControl* Control) {
  ++FocusCount;
  FActiveControl = Control != this ? Control : nullptr;
  Screen->FActiveControl = Control;
  TCustomForm* previousForm = Screen->FActiveCustomForm;
  Screen->FActiveCustomForm = this;
  auto& custom = Screen->FCustomForms;
  std::erase(custom, this);
  custom.insert(custom.begin(), this);
  if (auto* form = dynamic_cast<TForm*>(this)) {
    Screen->FActiveForm = form;
    std::erase(Screen->FForms, form);
    Screen->FForms.insert(Screen->FForms.begin(), form);
  } else {
    Screen->FActiveForm = nullptr;
  }
  // csFocusing refuses a second focus change to the same control while one is still sending
  // messages; reset clears the flag on any exit.
  if (Control->FControlState.Contains(csFocusing)) return false;
  Control->FControlState.Include(csFocusing);
  struct TReset {
    TWinControl* C;
    ~TReset() { C->FControlState.Exclude(csFocusing); }
  } reset{Control};
  if (Screen->FFocusedForm != this) {
    if (TCustomForm* old = Screen->FFocusedForm) {
      Screen->FFocusedForm = nullptr;
      // The previous focused form is cleared before it is told, so its deactivation handler sees
      // no focused form; a handler that moved the focus ends this walk.
      if (old->HandleAllocated() && !SendFocusMessage(old->FHandle, CM_DEACTIVATE)) return false;
    }
    Screen->FFocusedForm = this;
    if (!SendFocusMessage(Handle(), CM_ACTIVATE)) return false;
  }
  if (!FFocusedControl) FFocusedControl = this;
  if (FFocusedControl != Control) {
    // Example: moving from Panel1.Edit1 to Panel2.Edit2 on one form sends CM_EXIT to Edit1 and
    // Panel1 until the form, which contains Edit2, is reached; the next loop sends CM_ENTER to
    // Panel2, then to Edit2.
    while (FFocusedControl && !FFocusedControl->ContainsControl(Control)) {
      TWinControl* leaving = FFocusedControl;
      FFocusedControl = leaving->Parent();
      if (leaving->HandleAllocated() && !SendFocusMessage(leaving->FHandle, CM_EXIT)) return false;
    }
    while (FFocusedControl != Control) {
      TWinControl* entering = Control;
      while (entering->Parent() != FFocusedControl) entering = entering->Parent();
      FFocusedControl = entering;
      if (!SendFocusMessage(entering->Handle(), CM_ENTER)) return false;
    }
    // Sent to the form only after the whole path has been entered.
    Perform(CM_FOCUSCHANGED, 0, reinterpret_cast<LPARAM>(Control));
  }
  if (Screen->OnActiveControlChange) Screen->OnActiveControlChange(Screen);
  // OnActiveFormChange fires only when the form changed; OnActiveControlChange fires on every
  // completed change.
  if (previousForm != this && Screen->OnActiveFormChange) Screen->OnActiveFormChange(Screen);
  return true;
}

bool TCustomForm::WantChildKey(TControl*, TMessage&) { return false; }

bool TCustomForm::IsShortCut(TMessage& Message) {
  bool handled = false;
  // The form handles a shortcut only when OnShortCut sets handled.
  if (OnShortCut) OnShortCut(Message, handled);
  return handled;
}

void TCustomForm::SendCancelMode(TControl* Sender) {
  if (FActive && FActiveControl) FActiveControl->Perform(CM_CANCELMODE, 0, reinterpret_cast<LPARAM>(Sender));
}

void TCustomForm::CMDialogKey(TMessage& Message) {
  // A negative GetKeyState value means the key is down; with Alt held every key goes to the base
  // handler.
  if (GetKeyState(VK_MENU) >= 0) {
    switch (Message.WParam) {
      case VK_TAB:
        if (GetKeyState(VK_CONTROL) >= 0) {
          // Tab without Ctrl moves through the form's tab order, backwards with Shift; Ctrl+Tab
          // falls through to the base handler.
          SelectNext(FActiveControl, GetKeyState(VK_SHIFT) >= 0, true);
          Message.Result = 1;
          return;
        }
        break;
      case VK_LEFT:
      case VK_RIGHT:
      case VK_UP:
      case VK_DOWN:
        // Arrows move among the siblings of the active control, ignoring tab stops (the third
        // argument); with no active control the key is left unhandled and not passed on.
        if (FActiveControl && FActiveControl->Parent()) {
          FActiveControl->Parent()->SelectNext(FActiveControl,
                                               Message.WParam == VK_RIGHT || Message.WParam == VK_DOWN, false);
          Message.Result = 1;
        }
        return;
    }
  }
  TWinControl::CMDialogKey(Message);
}

void TCustomForm::Dispatch(TMessage& M) {
  switch (M.Msg) {
    case WM_CLOSE: WMClose(M); return;
    case WM_ACTIVATE: WMActivate(M); return;
    case WM_SYSCOMMAND: WMSysCommand(M); return;
    case WM_QUERYENDSESSION: WMQueryEndSession(M); return;
    case CM_ACTIVATE: CMActivate(M); return;
    case CM_DEACTIVATE: CMDeactivate(M); return;
    case CM_RELEASE: CMRelease(M); return;
    case WM_GETICON: {
      // The form's own icon if it has one, else the application's, else 0.
      TIcon* icon = !FIcon->Empty() ? FIcon.get() : Application ? Application->Icon() : nullptr;
      M.Result = icon ? reinterpret_cast<LRESULT>(icon->Handle()) : 0;
      return;
    }
    default: TWinControl::Dispatch(M);
  }
}

TForm::TForm(TComponent* AOwner) : TCustomForm(AOwner) {
  // Listed again now that it is a TForm (the base constructor could only list a custom form).
  if (Screen) Screen->AddForm(this);
}

// ---- THintWindow ----

THintWindow::THintWindow(TComponent* AOwner) : TCustomControl(AOwner) {
  // The hint window starts hidden, in the hint colours and the screen's hint font.
  SetColor(clInfoBk);
  FVisible = false;
  if (Screen) Canvas()->Font()->Assign(Screen->HintFont());
}

void THintWindow::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  // The base styles are replaced: a bordered, ownerless topmost popup, and a tool window so it
  // gets no taskbar button.
  Params.Style = WS_POPUP | WS_BORDER;
  Params.ExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
  Params.WindowClass.style |= CS_SAVEBITS;
  Params.WndParent = nullptr;
}

// Measures AHint wrapped to MaxWidth and adds the margins. Example: text measured at 120 by 15
// gives (0, 0, 126, 17); ActivateHint then adds 4 more to the height.
TRect THintWindow::CalcHintRect(int MaxWidth, const std::string& AHint, void*) {
  TRect r{0, 0, MaxWidth, 0};
  std::string text = AHint;
  Canvas()->TextRect(r, text, {tfCalcRect, tfLeft, tfWordBreak, tfNoPrefix});
  r.Right += 6;
  r.Bottom += 2;
  return r;
}

void THintWindow::ActivateHint(TRect Rect, const std::string& AHint) {
  SetCaption(AHint);
  Rect.Bottom += 4;
  const TRect desktop = Screen ? Screen->DesktopRect() : os::ScreenBounds();
  int w = Rect.Width(), h = Rect.Height();
  // The right and bottom edges are clamped first, then the left and top, so a hint larger than the
  // desktop keeps its top-left corner on it. Example: left 1850 and width 126 on a desktop ending
  // at 1920 moves left to 1794.
  if (Rect.Top + h > desktop.Bottom) Rect.Top = desktop.Bottom - h;
  if (Rect.Left + w > desktop.Right) Rect.Left = desktop.Right - w;
  if (Rect.Left < desktop.Left) Rect.Left = desktop.Left;
  if (Rect.Top < desktop.Top) Rect.Top = desktop.Top;
  Rect = Bounds(Rect.Left, Rect.Top, w, h);
  UpdateBoundsRect(Rect);
  // Shown without activation, so the focus stays where it was.
  SetWindowPos(Handle(), HWND_TOPMOST, Rect.Left, Rect.Top, w, h, SWP_NOACTIVATE | SWP_SHOWWINDOW);
  Invalidate();
}

void THintWindow::ActivateHintData(TRect Rect, const std::string& AHint, void*) { ActivateHint(Rect, AHint); }

void THintWindow::ReleaseHandle() { DestroyHandle(); }

bool THintWindow::IsHintMsg(const MSG& Msg) {
  const UINT m = Msg.message;
  // Keys, activation, commands, button and wheel messages and non-client moves end a hint; plain
  // WM_MOUSEMOVE is left out so moving inside the control keeps it.
  return (m >= WM_KEYFIRST && m <= WM_KEYLAST) || m == CM_ACTIVATE || m == CM_DEACTIVATE || m == CM_APPKEYDOWN ||
         m == CM_APPSYSCOMMAND || m == WM_COMMAND || (m > WM_MOUSEMOVE && m <= WM_MOUSELAST) || m == WM_NCMOUSEMOVE;
}

void THintWindow::Paint() {
  TRect r = ClientRect();
  r.Left += 2;
  r.Top += 2;
  Canvas()->Font()->SetColor(Screen ? Screen->HintFont()->Color() : clInfoText);
  // A clear brush lets the text draw over the window's colour; the solid style is put back for
  // later painting.
  Canvas()->Brush()->SetStyle(bsClear);
  std::string text = Caption();
  Canvas()->TextRect(r, text, {tfLeft, tfWordBreak, tfNoPrefix});
  Canvas()->Brush()->SetStyle(bsSolid);
}

void THintWindow::WMNCPaint(TMessage&) {
  // The classic look: a one-pixel black border.
  HDC dc = GetWindowDC(Handle());
  TRect r{0, 0, Width(), Height()};
  HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
  FrameRect(dc, &r, black);
  DeleteObject(black);
  ReleaseDC(Handle(), dc);
}

void THintWindow::CMTextChanged(TMessage&) {
  if (HandleAllocated()) Invalidate();
}

void THintWindow::Dispatch(TMessage& M) {
  if (M.Msg == WM_NCHITTEST) {
    // The hint never takes the pointer: the control under it keeps getting the mouse.
    M.Result = HTTRANSPARENT;
    return;
  }
  TCustomControl::Dispatch(M);
}

// ---- TApplication ----

TApplication::TApplication(TComponent* AOwner) : TComponent(AOwner) {
  // Messages to the hidden window go to WndProc; the first application made becomes the global one
  // and registers its window with the platform.
  FHandle = AllocateHWnd([this](TMessage& Message) { WndProc(Message); });
  if (!Application) {
    Application = this;
    os::SetApplicationWindow(FHandle);
  }
  // The icon is loaded only when a MAINICON resource exists.
  if (FindResourceData("MAINICON", RT_ICON)) FIcon->LoadFromResourceName(nullptr, "MAINICON");
  if (!Screen) {
    // The screen is created only when none exists, and FOwnsScreen makes the destructor delete
    // only a screen this object made.
    Screen = new TScreen(nullptr);
    FOwnsScreen = true;
  }
}

TApplication::~TApplication() {
  StopHintTimer();
  FHintControl = nullptr;
  // Forms hear OnDestroy while they are whole, last made first.
  for (int i = ComponentCount() - 1; i >= 0; --i)
    if (auto* form = dynamic_cast<TCustomForm*>(Components(i))) form->BeforeDestruction();
  DestroyComponents();
  FHintWindow = nullptr;
  FMainForm = nullptr;
  if (Application == this) Application = nullptr;
  if (os::ApplicationWindow() == FHandle) os::SetApplicationWindow(nullptr);
  if (FOwnsScreen) {
    delete Screen;
    Screen = nullptr;
  }
  // The hidden window goes last, after the forms that may still post to it.
  DeallocateHWnd(FHandle);
}

void TApplication::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  // Only removals matter: the hint window and main form pointers are cleared when those components
  // go.
  if (Operation != opRemove) return;
  if (AComponent == FHintWindow) FHintWindow = nullptr;
  if (AComponent == FMainForm) FMainForm = nullptr;
}

void TApplication::WndProc(TMessage& Message) {
  try {
    // Hooks run in the order added, from a copy, so a hook may unhook itself or add another while
    // the loop runs; the first that returns true consumes the message.
    for (auto& hook : std::vector<std::pair<int, TWindowHook>>(FWindowHooks))
      if (hook.second(Message)) return;
    switch (Message.Msg) {
      case WM_TIMER:
        if (Message.WParam == kHintTimer) {
          HintTimerExpired();
          return;
        }
        break;
      case WM_ACTIVATEAPP:
        // A non-zero WParam means the program was activated; deactivation also hides any hint.
        FActive = Message.WParam != 0;
        if (FActive) {
          if (OnActivate) OnActivate(this);
        } else {
          CancelHint();
          if (OnDeactivate) OnDeactivate(this);
        }
        break;
      case WM_ENDSESSION:
        // The session is over once every window has had the message: the program ends, as
        // the desktop would end it.
        if (Message.WParam) Terminate();
        break;
      case CM_RELEASE: {
        // LParam carries the form. A form no longer in FReleased (its destructor already removed
        // it, or a second message) is ignored; it is removed before deletion so the destructor's
        // own erase finds nothing.
        auto* form = reinterpret_cast<TCustomForm*>(Message.LParam);
        if (std::find(FReleased.begin(), FReleased.end(), form) == FReleased.end()) return;
        std::erase(FReleased, form);
        form->BeforeDestruction();
        delete form;
        return;
      }
    }
    Message.Result = DefWindowProc(FHandle, Message.Msg, Message.WParam, Message.LParam);
  } catch (...) {
    // Exceptions from hooks and handlers stop here, except os::EGoneDuringWait, which
    // HandleException rethrows.
    HandleException(this);
  }
}

void TApplication::ReleaseForm(TCustomForm* Form) {
  // Repeated releases of the same form post one message only.
  if (std::find(FReleased.begin(), FReleased.end(), Form) != FReleased.end()) return;
  FReleased.push_back(Form);
  PostMessage(FHandle, CM_RELEASE, 0, reinterpret_cast<LPARAM>(Form));
}

void TApplication::FormCreated(TCustomForm* Form) {
  // The first TForm created becomes the main form and gets its window now; FreeNotification makes
  // Notification clear the pointer when it is freed.
  if (!FMainForm && dynamic_cast<TForm*>(Form)) {
    Form->HandleNeeded();
    FMainForm = Form;
    FreeNotification(Form);
  }
}

void TApplication::Run() {
  // With ShowMainForm off the main form stays hidden; a form saved minimized minimizes the
  // application instead of being shown.
  if (FMainForm && FShowMainForm) {
    if (FMainForm->WindowState() == wsMinimized) Minimize();
    else FMainForm->SetVisible(true);
  }
  // FTerminate is set only when ProcessMessage takes WM_QUIT, so the loop ends after the messages
  // queued before Terminate.
  do {
    try {
      HandleMessage();
    } catch (const os::EGoneDuringWait&) {
      // The end of a walk begun outside any message (in an idle handler): it is over.
    } catch (...) {
      HandleException(this);
    }
  } while (!FTerminate);
}

void TApplication::ProcessMessages() {
  MSG msg;
  while (ProcessMessage(msg)) {
  }
}

void TApplication::HandleMessage() {
  MSG msg;
  // One message if one is waiting; otherwise idle work, and a wait only when OnIdle reports it is
  // done, so a handler that sets done to false gets called again on the next pass.
  if (!ProcessMessage(msg) && DoIdle() && !FTerminate) WaitMessage();
}

bool TApplication::ProcessMessage(MSG& Msg) {
  if (!PeekMessage(&Msg, nullptr, 0, 0, PM_REMOVE)) return false;
  // WM_QUIT ends the loop and is never dispatched.
  if (Msg.message == WM_QUIT) {
    FTerminate = true;
    return true;
  }
  bool handled = false;
  if (OnMessage) OnMessage(Msg, handled);
  // A message is skipped when OnMessage handled it or IsKeyMsg consumed it; IsHintMsg always
  // returns false and only hides the hint.
  if (!IsHintMsg(Msg) && !handled && !IsKeyMsg(Msg)) {
    TranslateMessage(&Msg);
    DispatchMessage(&Msg);
  }
  return true;
}

bool TApplication::IsHintMsg(MSG& Msg) {
  // Only cancels an active hint on messages that end it; it never consumes the message.
  if (FHintActive && FHintWindow && FHintWindow->IsHintMsg(Msg)) CancelHint();
  return false;
}

bool TApplication::IsKeyMsg(MSG& Msg) {
  if (Msg.message < WM_KEYFIRST || Msg.message > WM_KEYLAST) return false;
  // Keys are offered first to the control they are for (CN_KEYDOWN...): dialog keys,
  // accelerators and shortcuts are handled there. While a window holds the capture (a drag),
  // it gets them.
  HWND wnd = GetCapture();
  if (!wnd) {
    wnd = Msg.hwnd;
    while (wnd && !FindControl(wnd)) wnd = GetParent(wnd);
    if (!wnd) return false;
  }
  // A non-zero result from the CN_ notification means the control consumed the key.
  return SendMessage(wnd, CN_BASE + Msg.message, Msg.wParam, Msg.lParam) != 0;
}

bool TApplication::DoIdle() {
  TPoint p;
  GetCursorPos(&p);
  controls::UpdateMouseControl(p);
  // The hint is cancelled when the pointer is over no control of the program.
  if (FShowHint && !controls::MouseControl()) CancelHint();
  controls::UpdateActionLinks();
  // done starts true, so without OnIdle the loop waits for the next message.
  bool done = true;
  if (OnIdle) OnIdle(this, done);
  return done;
}

// Deferred: the posted WM_QUIT ends Run once the messages before it are handled.
void TApplication::Terminate() { PostQuitMessage(0); }

void TApplication::Minimize() {
  // Repeated calls do nothing until Restore clears FMinimized, and likewise for Restore.
  if (FMinimized) return;
  FMinimized = true;
  CancelHint();
  if (FMainForm && FMainForm->HandleAllocated()) ShowWindow(FMainForm->Handle(), SW_MINIMIZE);
  if (OnMinimize) OnMinimize(this);
}

void TApplication::Restore() {
  if (!FMinimized) return;
  FMinimized = false;
  if (FMainForm && FMainForm->HandleAllocated()) {
    ShowWindow(FMainForm->Handle(), SW_RESTORE);
    SetForegroundWindow(FMainForm->Handle());
  }
  if (OnRestore) OnRestore(this);
}

void TApplication::BringToFront() {
  // Prefers the active custom form, then the main form; a hidden window is not brought forward.
  TCustomForm* form = Screen && Screen->ActiveCustomForm() ? Screen->ActiveCustomForm() : FMainForm;
  if (form && form->HandleAllocated() && IsWindowVisible(form->Handle())) SetForegroundWindow(form->Handle());
}

int TApplication::HookMainWindow(TWindowHook Hook) {
  // Each call returns a new id, the key UnhookMainWindow removes by.
  const int id = FNextHookId++;
  FWindowHooks.emplace_back(id, std::move(Hook));
  return id;
}

void TApplication::UnhookMainWindow(int HookId) {
  std::erase_if(FWindowHooks, [&](const auto& h) { return h.first == HookId; });
}

// -- hints --

void TApplication::SetShowHint(bool Value) {
  if (FShowHint == Value) return;
  FShowHint = Value;
  // Turning hints off also frees the hint window's handle; the window object itself stays.
  if (!Value) {
    CancelHint();
    if (FHintWindow) FHintWindow->ReleaseHandle();
  }
}

void TApplication::SetHint(const std::string& Value) {
  if (FHint == Value) return;
  FHint = Value;
  // OnHint replaces the default route: the hint is then not sent to any other control.
  if (OnHint) {
    OnHint(this);
    return;
  }
  // Without a handler the hint goes to whatever control captures it (a status line).
  THintAction action(nullptr);
  action.SetHint(Value);
  action.Execute();
}

void TApplication::StartHintTimer(int Pause, bool Show) {
  StopHintTimer();
  // FHintTimerShows decides what expiry does: show the hint at the pointer, or hide it. A negative
  // pause becomes 0, and FHintTimerRunning records whether SetTimer succeeded so StopHintTimer
  // kills only a running timer.
  FHintTimerShows = Show;
  FHintTimerRunning = SetTimer(FHandle, kHintTimer, static_cast<UINT>(std::max(Pause, 0)), nullptr) != 0;
}

void TApplication::StopHintTimer() {
  if (!FHintTimerRunning) return;
  KillTimer(FHandle, kHintTimer);
  FHintTimerRunning = false;
}

void TApplication::HintTimerExpired() {
  // One-shot: the timer is stopped before acting, and any new period is started by ActivateHint.
  StopHintTimer();
  if (FHintTimerShows) {
    TPoint p;
    GetCursorPos(&p);
    ActivateHint(p);
  } else {
    HideHint();
  }
}

void TApplication::HideHint() {
  if (FHintWindow && FHintWindow->HandleAllocated() && IsWindowVisible(FHintWindow->Handle()))
    ShowWindow(FHintWindow->Handle(), SW_HIDE);
}

void TApplication::CancelHint() {
  // Does nothing when no control has a hint pending or shown; otherwise the hint is hidden and
  // every piece of hint state reset.
  if (!FHintControl) return;
  HideHint();
  FHintControl = nullptr;
  FHintActive = false;
  StopHintTimer();
}

void TApplication::HintMouseMessage(TControl* Control, TMessage& Message) {
  if (!FShowHint || !Control) return;
  TPoint screen;
  try {
    // Control's point is turned into screen coordinates; a control that cannot convert
    // (EInvalidOperation) is skipped.
    screen = Control->ClientToScreen(LParamToPoint(Message.LParam));
  } catch (const EInvalidOperation&) {
    return;
  }
  TControl* hintControl = GetHintControl(FindDragTarget(screen, true));
  if (!hintControl) {
    CancelHint();
    return;
  }
  // Moving inside the rectangle of the hint already shown keeps it as it is.
  if (hintControl == FHintControl && FHintCursorRect.Contains(screen)) return;
  const bool wasActive = FHintActive;
  // A hint already showing makes the next one come after the short pause, so moving between
  // controls shows hints quickly; the control may change the pause through CM_HINTSHOWPAUSE, whose
  // WParam is 1 in that case.
  int pause = wasActive ? FHintShortPause : FHintPause;
  hintControl->Perform(CM_HINTSHOWPAUSE, wasActive ? 1 : 0, reinterpret_cast<LPARAM>(&pause));
  CancelHint();
  // CancelHint clears FHintActive, so it is put back to keep the short pause for the next control.
  FHintActive = wasActive;
  FHintControl = hintControl;
  StartHintTimer(pause, true);
}

void TApplication::ActivateHint(TPoint CursorPos) {
  FHintCursorRect = TRect();
  // The pointer must still be over the same hint control when the timer fires, else the hint is
  // cancelled.
  if (!FShowHint || !FHintControl || GetHintControl(FindDragTarget(CursorPos, true)) != FHintControl) {
    CancelHint();
    return;
  }
  TControl* control = FHintControl;
  THintInfo info;
  info.HintControl = control;
  // Example: a pointer at (500, 300) places the hint's top-left at (500, 320) before ActivateHint
  // clamps it to the desktop.
  info.HintPos = {CursorPos.X, CursorPos.Y + kCursorHeightMargin};
  info.HintMaxWidth = Screen->Width();
  info.HintColor = FHintColor;
  info.CursorRect = {0, 0, control->Width(), control->Height()};
  if (auto* w = dynamic_cast<TWinControl*>(control)) info.CursorRect = w->ClientRect();
  info.CursorPos = control->ScreenToClient(CursorPos);
  info.HintStr = GetShortHint(control->Hint());
  info.ReshowTimeout = 0;
  info.HideTimeout = FHintHidePause;
  // A non-zero result to CM_HINTSHOW vetoes the hint; OnShowHint may change the text, the info or
  // veto it too.
  bool canShow = control->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info)) == 0;
  if (canShow && OnShowHint) OnShowHint(info.HintStr, canShow, info);
  FHintActive = canShow && FHintControl;
  if (FHintActive && !info.HintStr.empty()) {
    // A hint that asks for another kind of window than the one held gets a new window.
    if (FHintWindow && FHintWindowKind != info.HintWindowClass) delete FHintWindow;
    if (!FHintWindow) {
      if (info.HintWindowClass) FHintWindow = info.HintWindowClass(this);
      else FHintWindow = HintWindowClass ? HintWindowClass(this) : new THintWindow(this);
      FHintWindowKind = info.HintWindowClass;
      FreeNotification(FHintWindow);
    }
    // The measured size is moved to HintPos; FHintCursorRect, in screen coordinates, is the area
    // where moving keeps this hint.
    TRect r = FHintWindow->CalcHintRect(info.HintMaxWidth, info.HintStr, info.HintData);
    OffsetRect(&r, info.HintPos.X, info.HintPos.Y);
    TPoint tl = control->ClientToScreen(info.CursorRect.TopLeft());
    TPoint br = control->ClientToScreen(info.CursorRect.BottomRight());
    FHintCursorRect = {tl, br};
    FHintWindow->SetColor(info.HintColor);
    FHintWindow->ActivateHintData(r, info.HintStr, info.HintData);
    // A ReshowTimeout re-runs ActivateHint after that time (updating the hint); otherwise the hint
    // hides after HideTimeout.
    if (info.ReshowTimeout > 0) StartHintTimer(info.ReshowTimeout, true);
    else StartHintTimer(info.HideTimeout, false);
    return;
  }
  // A refused or empty hint is retried after ReshowTimeout when one was given, else cancelled.
  if (info.ReshowTimeout > 0) StartHintTimer(info.ReshowTimeout, true);
  else CancelHint();
}

void TApplication::ControlDestroyed(TControl* Control) {
  // Clears every pointer the application and the screen hold to the control being destroyed.
  if (FHintControl == Control) CancelHint();
  if (FMainForm == Control) FMainForm = nullptr;
  if (Screen) Screen->ControlDestroyed(Control);
}

// -- exceptions --

void TApplication::HandleException(TObject* Sender) {
  // Only acts inside a catch handler: with no current exception it returns. EAbort is silent; a
  // std::exception is reported with its what() text, anything else as "Unknown exception".
  // OnException replaces the default report.
  std::exception_ptr current = std::current_exception();
  if (!current) return;
  auto report = [&](const Exception& e) {
    if (OnException) OnException(Sender, e);
    else ShowException(e);
  };
  try {
    std::rethrow_exception(current);
  } catch (const os::EGoneDuringWait&) {
    // The end of a walk whose object went during a wait is no failure, and goes on to the loop
    // that handled the message which began the walk.
    throw;
  } catch (const EAbort&) {
  } catch (const Exception& e) {
    report(e);
  } catch (const std::exception& e) {
    report(Exception(e.what()));
  } catch (...) {
    report(Exception("Unknown exception"));
  }
}

void TApplication::ShowException(const Exception& E) {
  std::string message = E.Message();
  // A period is added when missing. Example: "Disk full" with an empty Title is written as
  // "Exception: Disk full." to standard error.
  if (!message.empty() && message.back() != '.') message += '.';
  std::cerr << (FTitle.empty() ? std::string("Exception") : FTitle) << ": " << message << std::endl;
}

std::string TApplication::ExeName() const { return rtl::ExePath(); }

// ---- TScreen and TMonitor ----

TRect TMonitor::BoundsRect() const {
  MONITORINFO info;
  GetMonitorInfo(FHandle, &info);
  // rcMonitor covers the whole monitor; rcWork, in WorkareaRect, leaves out the taskbar and docked
  // bars.
  return info.rcMonitor;
}

TRect TMonitor::WorkareaRect() const {
  MONITORINFO info;
  GetMonitorInfo(FHandle, &info);
  return info.rcWork;
}

bool TMonitor::Primary() const {
  MONITORINFO info;
  GetMonitorInfo(FHandle, &info);
  return (info.dwFlags & MONITORINFOF_PRIMARY) != 0;
}

TScreen::TScreen(TComponent* AOwner)
    : TComponent(AOwner),
      FHintFont(std::make_unique<TFont>()),
      FMenuFont(std::make_unique<TFont>()),
      FIconFont(std::make_unique<TFont>()) {
  FHintFont->SetColor(clInfoText);
  NONCLIENTMETRICS metrics;
  if (SystemParametersInfo(SPI_GETNONCLIENTMETRICS, 0, &metrics, 0)) {
    // The hint font follows the system's status font and the menu font the system's menu font; the
    // hint colour is set again after the handle is set.
    FHintFont->SetHandle(CreateFontIndirect(&metrics.lfStatusFont));
    FHintFont->SetColor(clInfoText);
    FMenuFont->SetHandle(CreateFontIndirect(&metrics.lfMenuFont));
  }
}

TScreen::~TScreen() = default;

// Sizes of the primary monitor; DesktopRect spans the virtual screen of all monitors and may start
// at negative coordinates.
int TScreen::Width() const { return GetSystemMetrics(SM_CXSCREEN); }
int TScreen::Height() const { return GetSystemMetrics(SM_CYSCREEN); }

TRect TScreen::DesktopRect() const {
  const int x = GetSystemMetrics(SM_XVIRTUALSCREEN), y = GetSystemMetrics(SM_YVIRTUALSCREEN);
  return Bounds(x, y, GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN));
}

TRect TScreen::WorkAreaRect() const {
  TRect r;
  SystemParametersInfo(SPI_GETWORKAREA, 0, &r, 0);
  return r;
}

TForm* TScreen::Forms(int Index) const {
  // Out-of-range indices throw EListError naming the index; FForms is in most-recent-activation
  // order.
  if (Index < 0 || Index >= FormCount()) throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  return FForms[static_cast<size_t>(Index)];
}

TCustomForm* TScreen::CustomForms(int Index) const {
  if (Index < 0 || Index >= CustomFormCount())
    throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  return FCustomForms[static_cast<size_t>(Index)];
}

void TScreen::AddForm(TCustomForm* Form) {
  // No duplicates: a form already listed is not added again.
  if (std::find(FCustomForms.begin(), FCustomForms.end(), Form) == FCustomForms.end()) FCustomForms.push_back(Form);
  auto* f = dynamic_cast<TForm*>(Form);
  if (f && std::find(FForms.begin(), FForms.end(), f) == FForms.end()) FForms.push_back(f);
}

void TScreen::RemoveForm(TCustomForm* Form) {
  // Every reference the screen holds to the form is dropped, including the focus stack ShowModal
  // uses.
  std::erase(FCustomForms, Form);
  std::erase_if(FForms, [&](TForm* f) { return static_cast<TCustomForm*>(f) == Form; });
  std::erase(FSaveFocusedList, Form);
  if (FActiveCustomForm == Form) FActiveCustomForm = nullptr;
  if (static_cast<TCustomForm*>(FActiveForm) == Form) FActiveForm = nullptr;
  if (FFocusedForm == Form) FFocusedForm = nullptr;
}

void TScreen::ControlDestroyed(TControl* Control) {
  if (static_cast<TControl*>(FActiveControl) == Control) FActiveControl = nullptr;
}

void TScreen::SetCursor(TCursor Value) {
  // Example: crDefault makes the window under the pointer (of this thread only) choose its own
  // cursor again through WM_NCHITTEST and WM_SETCURSOR; any other value is set directly.
  if (Value != FCursor) {
    FCursor = Value;
    if (Value == crDefault) {
      // Each window under the pointer shows its own cursor again.
      TPoint p;
      GetCursorPos(&p);
      HWND wnd = WindowFromPoint(p);
      if (wnd && GetWindowThreadProcessId(wnd, nullptr) == GetCurrentThreadId()) {
        LRESULT hit = SendMessage(wnd, WM_NCHITTEST, 0, PointToLParam(p));
        SendMessage(wnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(wnd), MAKELPARAM(static_cast<int>(hit), WM_MOUSEMOVE));
      }
    } else {
      ::SetCursor(Cursors(Value));
    }
  }
  // Counted on every call, even with the value already set; ShowModal compares the count to see
  // whether the cursor was set while the form was up.
  ++FCursorCount;
}

HCURSOR TScreen::Cursors(TCursor Index) const {
  // Cursors registered with SetCursors come first; otherwise a stock cursor, the arrow for an
  // unknown value, and nullptr for crNone.
  for (const auto& c : FCursors)
    if (c.first == Index) return c.second;
  const char* id = IDC_ARROW;
  switch (Index) {
    case crNone: return nullptr;
    case crIBeam: id = IDC_IBEAM; break;
    case crHourGlass:
    case crSQLWait: id = IDC_WAIT; break;
    case crAppStart: id = IDC_APPSTARTING; break;
    case crCross: id = IDC_CROSS; break;
    case crUpArrow: id = IDC_UPARROW; break;
    case crSizeNESW: id = IDC_SIZENESW; break;
    case crSizeNS:
    case crVSplit: id = IDC_SIZENS; break;
    case crSizeNWSE: id = IDC_SIZENWSE; break;
    case crSizeWE:
    case crHSplit: id = IDC_SIZEWE; break;
    case crSizeAll: id = IDC_SIZEALL; break;
    case crNo:
    case crNoDrop: id = IDC_NO; break;
    case crHelp: id = IDC_HELP; break;
    case crHandPoint: id = IDC_HAND; break;
    default: break;
  }
  return LoadCursor(nullptr, id);
}

void TScreen::SetCursors(TCursor Index, HCURSOR Handle) {
  // A second registration for the same index replaces the handle.
  for (auto& c : FCursors)
    if (c.first == Index) {
      c.second = Handle;
      return;
    }
  FCursors.emplace_back(Index, Handle);
}

TStrings* TScreen::Fonts() {
  // Built on first use and kept, so fonts installed later are not listed.
  if (!FFonts) {
    FFonts = std::make_unique<TStringList>();
    for (const std::string& family : gdi::FontFamilies()) FFonts->Add(family);
  }
  return FFonts.get();
}

namespace {
BOOL CollectMonitor(HMONITOR Monitor, HDC, TRect*, LPARAM Data) {
  reinterpret_cast<std::vector<HMONITOR>*>(Data)->push_back(Monitor);
  return TRUE;
}
}  // namespace

void TScreen::UpdateMonitors() {
  std::vector<HMONITOR> handles;
  EnumDisplayMonitors(nullptr, nullptr, CollectMonitor, reinterpret_cast<LPARAM>(&handles));
  // The monitor objects are rebuilt only when the handle list differs in count or order, so
  // pointers from Monitors stay valid until the displays change.
  bool same = handles.size() == FMonitors.size();
  for (size_t i = 0; same && i < handles.size(); ++i) same = FMonitors[i]->Handle() == handles[i];
  if (same) return;
  FMonitors.clear();
  for (size_t i = 0; i < handles.size(); ++i)
    FMonitors.push_back(std::make_unique<TMonitor>(handles[i], static_cast<int>(i)));
}

int TScreen::MonitorCount() {
  UpdateMonitors();
  return static_cast<int>(FMonitors.size());
}

TMonitor* TScreen::Monitors(int Index) {
  UpdateMonitors();
  if (Index < 0 || Index >= static_cast<int>(FMonitors.size()))
    throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  return FMonitors[static_cast<size_t>(Index)].get();
}

TMonitor* TScreen::MonitorOf(HMONITOR Handle) {
  // A null handle gives nullptr without enumerating monitors, as does a handle not in the list.
  if (!Handle) return nullptr;
  UpdateMonitors();
  for (auto& m : FMonitors)
    if (m->Handle() == Handle) return m.get();
  return nullptr;
}

namespace {
DWORD MonitorFlags(TMonitorDefaultTo Default) {
  switch (Default) {
    case mdNull: return MONITOR_DEFAULTTONULL;
    case mdPrimary: return MONITOR_DEFAULTTOPRIMARY;
    // Any value besides mdNull and mdPrimary picks the nearest monitor.
    default: return MONITOR_DEFAULTTONEAREST;
  }
}
}  // namespace

TMonitor* TScreen::MonitorFromWindow(HWND Wnd, TMonitorDefaultTo Default) {
  return MonitorOf(::MonitorFromWindow(Wnd, MonitorFlags(Default)));
}

TMonitor* TScreen::MonitorFromPoint(TPoint Point, TMonitorDefaultTo Default) {
  return MonitorOf(::MonitorFromPoint(Point, MonitorFlags(Default)));
}

TMonitor* TScreen::MonitorFromRect(const TRect& Rect, TMonitorDefaultTo Default) {
  return MonitorOf(::MonitorFromRect(&Rect, MonitorFlags(Default)));
}

// ---- published properties ----

static const classes::TPublished<TCustomForm, TWinControl> CustomFormInfo([](classes::TPublisher<TCustomForm>& p) {
  // A property is not written when it has its Default; ClientWidth and ClientHeight are never
  // written (Stored false).
  p.Int("Color", &TCustomForm::Color, &TCustomForm::SetColor)
      .Default(clBtnFace)
      .Idents(ColorIdents())
      .Stored(&TCustomForm::IsColorStored);
  p.Bool("ParentColor", &TCustomForm::ParentColor, &TCustomForm::SetParentColor).Default(false);
  p.Bool("ParentFont", &TCustomForm::ParentFont, &TCustomForm::SetParentFont).Default(false);
  p.Bool("Visible", &TCustomForm::Visible, &TCustomForm::SetVisible).Default(false);
  p.Int("ClientWidth", &TCustomForm::ClientWidth, &TCustomForm::SetClientWidth).Stored(false);
  p.Int("ClientHeight", &TCustomForm::ClientHeight, &TCustomForm::SetClientHeight).Stored(false);
  p.Component("ActiveControl", &TCustomForm::ActiveControl, &TCustomForm::SetActiveControl);
  p.Enum("BorderStyle", &TCustomForm::BorderStyle, &TCustomForm::SetBorderStyle).Default(bsSizeable);
  p.Set<TBorderIcon>("BorderIcons", &TCustomForm::BorderIcons, &TCustomForm::SetBorderIcons)
      .Default(TBorderIcons{biSystemMenu, biMinimize, biMaximize});
  p.Enum("Position", &TCustomForm::Position, &TCustomForm::SetPosition).Default(poDesigned);
  p.Enum("FormStyle", &TCustomForm::FormStyle, &TCustomForm::SetFormStyle).Default(fsNormal);
  p.Enum("WindowState", &TCustomForm::WindowState, &TCustomForm::SetWindowState).Default(wsNormal);
  p.Bool("KeyPreview", &TCustomForm::KeyPreview, &TCustomForm::SetKeyPreview).Default(false);
  p.Int("PixelsPerInch", &TCustomForm::PixelsPerInch, &TCustomForm::SetPixelsPerInch);
  p.Int("TextHeight", &TCustomForm::TextHeight, &TCustomForm::SetTextHeight);
  p.Bool("Scaled", &TCustomForm::Scaled, &TCustomForm::SetScaled).Default(true);
  p.Bool("OldCreateOrder", &TCustomForm::OldCreateOrder, &TCustomForm::SetOldCreateOrder);
  p.Bool("AutoScroll", &TCustomForm::AutoScroll, &TCustomForm::SetAutoScroll).Default(false);
  p.Object("Icon", &TCustomForm::Icon, &TCustomForm::SetIcon);
  p.Event("OnCreate", &TCustomForm::OnCreate);
  p.Event("OnDestroy", &TCustomForm::OnDestroy);
  p.Event("OnShow", &TCustomForm::OnShow);
  p.Event("OnHide", &TCustomForm::OnHide);
  p.Event("OnActivate", &TCustomForm::OnActivate);
  p.Event("OnDeactivate", &TCustomForm::OnDeactivate);
  p.Event("OnPaint", &TCustomForm::OnPaint);
  p.Event("OnClose", &TCustomForm::OnClose);
  p.Event("OnCloseQuery", &TCustomForm::OnCloseQuery);
  p.Event("OnShortCut", &TCustomForm::OnShortCut);
});

// TForm and THintWindow publish nothing beyond their bases.
static const classes::TPublished<TForm, TCustomForm> FormInfo;
static const classes::TPublished<THintWindow, TCustomControl> HintWindowInfo;
