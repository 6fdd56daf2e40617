/*
 * Implements a control that owns an operating-system window, creates that window only when it is
 * needed and routes the window's messages into the control's own handlers. The window class is
 * registered with a one-shot binder procedure. The first message to a new window records the
 * handle in a handle-to-control map and installs the control's own procedure. That procedure runs
 * WindowProc, then Dispatch to the WM_/CM_/CN_ handlers, then DefaultHandler to the class's
 * original procedure. Children are kept as non-windowed controls followed by windowed ones, plus a
 * separate tab list; painting, mouse hits, key routing and tab navigation walk these lists.
 */
#include "platform/controls/Controls.h"

#include <algorithm>
#include <unordered_map>

#include "platform/classes/Filer.h"
#include "platform/controls/ControlsInternal.h"
#include "platform/controls/Docking.h"
#include "platform/controls/Forms.h"
#include "platform/controls/Menus.h"
#include "platform/gdi/Gdi.h"
#include "platform/os/Cursors.h"
#include "platform/os/Focus.h"
#include "platform/os/Input.h"
#include "platform/os/NonClient.h"
#include "platform/os/Painting.h"
#include "platform/os/WindowDC.h"
#include "platform/os/WindowPos.h"

using controls::CaptureControl;
using controls::ParentRequiredMessage;

namespace {

// Maps each live window handle to its control. The binder adds an entry on the window's first
// message; the entry is removed in DestroyWindowHandle and WMNCDestroy. A function-local static
// makes the map exist before the first window is made.
std::unordered_map<HWND, TWinControl*>& WindowControls() {
  static std::unordered_map<HWND, TWinControl*> map;
  return map;
}

// The control whose window is being made: its window procedure is hooked up on the first
// message the new window receives.
thread_local TWinControl* CreationControl = nullptr;

// The class procedure every control's window starts with; the first message hands the window
// over to the control being made.
LRESULT InitWndProcFunc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);

// Built once, so the procedure registered with each class always compares equal to this value.
// CreateWnd relies on that comparison to decide whether a class must be registered again.
const WNDPROC& InitWndProc() {
  static const WNDPROC proc = MakeWndProc(InitWndProcFunc);
  return proc;
}

// A single shared value: CreateWnd and PaintWindow compare FDefWndProc against it to tell a plain
// default-procedure class from a copied standard class.
const WNDPROC& DefaultWndProc() {
  static const WNDPROC proc = MakeWndProc(DefWindowProc);
  return proc;
}

// Called only from inside a catch block. With no Application object, the bare throw rethrows the
// exception being handled; otherwise the application reports it and the message is abandoned.
void HandleControlException(TObject* Sender) {
  if (!Application) throw;
  Application->HandleException(Sender);
}

}  // namespace

// Gives a control window access to the control and the window handle (a friend of TWinControl).
struct TWindowBinder {
  // With no control pending (a window of this class made outside CreateWnd), the message goes to
  // the default procedure. Otherwise the pending control is cleared first, so a window made while
  // this message is handled is not bound to the same control. The handle is then stored and
  // mapped, and the window's procedure is replaced. Finally this first message is passed on to the
  // control's procedure so that it is not lost.
  static LRESULT Bind(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
    TWinControl* control = CreationControl;
    if (!control) return DefWindowProc(Wnd, Msg, WParam, LParam);
    CreationControl = nullptr;
    control->FHandle = Wnd;
    WindowControls()[Wnd] = control;
    SetWindowProc(Wnd, control->FObjectInstance);
    return CallWindowProc(control->FObjectInstance, Wnd, Msg, WParam, LParam);
  }
};

namespace {
LRESULT InitWndProcFunc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  return TWindowBinder::Bind(Wnd, Msg, WParam, LParam);
}
}  // namespace

// ---- TWinControl ----

TWinControl* TWinControl::FindControl(HWND Wnd) {
  // A null handle maps to no control; WMCommandReflect passes a message's LParam here, and that
  // LParam can be zero.
  if (!Wnd) return nullptr;
  auto& map = WindowControls();
  auto it = map.find(Wnd);
  return it == map.end() ? nullptr : it->second;
}

// Every message to the window goes through the per-instance procedure into MainWndProc.
// FDefWndProc starts as the plain default so DefaultHandler has a target before CreateWnd chooses
// the class's own procedure. The brush takes the current colour so that background and border
// painting match it.
TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner), FBrush(std::make_unique<TBrush>()) {
  FObjectInstance = MakeObjectInstance([this](TMessage& M) { MainWndProc(M); });
  FDefWndProc = DefaultWndProc();
  FBrush->SetColor(FColor);
}

TWinControl::~TWinControl() {
  Destroying();
  // A docked control leaves its site while it is still a windowed control on its parent.
  controls::ForgetDockClient(this);
  controls::ForgetDockSite(this);
  // Leaves the parent while this is still a windowed control (the parent tells them apart).
  if (FParent) FParent->RemoveControl(this);
  // The own window is destroyed before the children are deleted. The child windows are destroyed
  // with it and get WM_NCDESTROY, which unmaps them and clears their handles, so their destructors
  // find no window to destroy.
  if (FHandle) DestroyWindowHandle();
  // A windowed control frees the controls it holds, whoever owns them.
  while (ControlCount() > 0) {
    // The last child is taken each time because Remove shrinks the lists. Windowed children come
    // last in Controls order, so they are deleted first.
    TControl* child = Controls(ControlCount() - 1);
    Remove(child);
    delete child;
  }
  // Freed last, once no window can still call into it.
  FreeObjectInstance(FObjectInstance);
}

HWND TWinControl::Handle() {
  // Creates the window on first use, with the windows of its parents first.
  HandleNeeded();
  return FHandle;
}

void TWinControl::HandleNeeded() {
  if (FHandle) return;
  // The parent's window must exist first because CreateParams reads FParent->FHandle as the parent
  // window.
  if (FParent) FParent->HandleNeeded();
  CreateHandle();
}

// Builds the window description from the control's properties; derived controls call this and then
// adjust the result. The class name is the control's class name, so each control class gets one
// window class. hbrBackground is null because WMEraseBkgnd paints the background with FBrush.
void TWinControl::CreateParams(TCreateParams& Params) {
  Params = TCreateParams();
  Params.Caption = FText;
  Params.Style = WS_CHILD | WS_CLIPSIBLINGS;
  if (FControlStyle.Contains(csAcceptsControls)) {
    Params.Style |= WS_CLIPCHILDREN;
    Params.ExStyle |= WS_EX_CONTROLPARENT;
  }
  if (!FEnabled) Params.Style |= WS_DISABLED;
  if (FTabStop) Params.Style |= WS_TABSTOP;
  if (UseRightToLeftReading()) Params.ExStyle |= WS_EX_RTLREADING;
  Params.X = FLeft;
  Params.Y = FTop;
  Params.Width = FWidth;
  Params.Height = FHeight;
  Params.WndParent = FParent ? FParent->FHandle : FParentWindow;
  Params.WindowClass.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
  Params.WindowClass.lpfnWndProc = DefaultWndProc();
  Params.WindowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
  Params.WindowClass.hbrBackground = nullptr;
  Params.WinClassName = ClassName();
}

// Copies an existing class's description, so that class's procedure becomes FDefWndProc and does
// the drawing. The copied name is cleared because registration uses Params.WinClassName. If the
// class is not found, Params is left unchanged.
void TWinControl::CreateSubClass(TCreateParams& Params, const std::string& ControlClassName) {
  WNDCLASS cls;
  if (!GetClassInfo(nullptr, ControlClassName, &cls)) return;
  Params.WindowClass = cls;
  Params.WindowClass.lpszClassName.clear();
}

void TWinControl::CreateWnd() {
  TCreateParams params;
  CreateParams(params);
  // A child window needs a parent window: one is taken from the parent control (created on
  // demand), otherwise creation fails.
  if (!params.WndParent && (params.Style & WS_CHILD)) {
    if (FParent) params.WndParent = FParent->Handle();
    else throw EInvalidOperation(ParentRequiredMessage(this));
  }
  // The procedure chosen by CreateParams becomes the target of DefaultHandler. The class itself is
  // registered with InitWndProc instead, so each window of it starts in the binder.
  FDefWndProc = params.WindowClass.lpfnWndProc ? params.WindowClass.lpfnWndProc : DefaultWndProc();
  WNDCLASS existing;
  const bool registered = GetClassInfo(nullptr, params.WinClassName, &existing);
  // The class is registered when it is missing, or registered again when it carries another
  // procedure. For example, the first control of a class registers it; a second control finds
  // InitWndProc already in place and skips this block.
  if (!registered || existing.lpfnWndProc != InitWndProc()) {
    if (registered) UnregisterClass(params.WinClassName);
    WNDCLASS cls = params.WindowClass;
    cls.lpfnWndProc = InitWndProc();
    cls.lpszClassName = params.WinClassName;
    if (RegisterClass(cls) == 0) throw EOutOfResources("Error creating window class");
  }
  // CreationControl is set only around CreateWindowHandle and cleared on every path, so no later
  // window is bound to this control. Because it is thread_local, windows created on other threads
  // are unaffected.
  CreationControl = this;
  try {
    CreateWindowHandle(params);
  } catch (...) {
    CreationControl = nullptr;
    throw;
  }
  CreationControl = nullptr;
  // FHandle is set by the binder on the first message and again by CreateWindowHandle; a null
  // value here means the window could not be made.
  if (!FHandle) throw EOutOfResources("Error creating window");
  // A child window with identifier 0 gets its own handle as identifier, giving it a nonzero
  // identifier that differs from its siblings'.
  if ((GetWindowLongPtr(FHandle, GWL_STYLE) & WS_CHILD) && GetWindowLongPtr(FHandle, GWLP_ID) == 0)
    SetWindowLongPtr(FHandle, GWLP_ID, reinterpret_cast<LONG_PTR>(FHandle));
  // Reads the bounds back from the window, since the system may have adjusted the requested size
  // or position.
  UpdateBounds();
  // The font goes to the window with the redraw flag set.
  Perform(WM_SETFONT, reinterpret_cast<WPARAM>(FFont->Handle()), 1);
  if (AutoSize()) AdjustSize();
}

void TWinControl::CreateWindowHandle(const TCreateParams& Params) {
  HWND wnd = CreateWindowEx(Params.ExStyle, Params.WinClassName, Params.Caption, Params.Style, Params.X, Params.Y,
                            Params.Width, Params.Height, Params.WndParent, nullptr, nullptr, Params.Param);
  if (wnd) FHandle = wnd;
}

void TWinControl::CreateHandle() {
  if (FHandle) return;
  CreateWnd();
  // Places the new window behind the nearest later windowed sibling that already has a window, so
  // the window stacking matches FWinControls even when siblings are created out of order.
  if (FParent)
    SetWindowPos(FHandle, FParent->PrecedingWindow(this), 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  // Anchor rules are refreshed because a real client area now exists.
  for (int i = 0; i < ControlCount(); ++i) Controls(i)->UpdateAnchorRules();
}

void TWinControl::DestroyHandle() {
  if (!FHandle) return;
  // Children are destroyed before this window. The loop walks a copy because destroying a child
  // may change FWinControls.
  for (TWinControl* c : std::vector<TWinControl*>(FWinControls)) c->DestroyHandle();
  DestroyWnd();
}

void TWinControl::DestroyWnd() {
  // The caption is saved so that a recreated window gets it back through CreateParams.
  FText = GetWindowText(FHandle);
  DestroyWindowHandle();
}

void TWinControl::DestroyWindowHandle() {
  // csDestroyingHandle stays set during DestroyWindow, so WMWindowPosChanged does not read bounds
  // back from a dying window.
  FControlState.Include(csDestroyingHandle);
  HWND wnd = FHandle;
  DestroyWindow(wnd);
  FControlState.Exclude(csDestroyingHandle);
  // Uses the saved handle, because WMNCDestroy may already have cleared FHandle and its map entry;
  // erasing a missing key does nothing.
  WindowControls().erase(wnd);
  FHandle = nullptr;
  FShowing = false;
}

void TWinControl::RecreateWnd() {
  // Without a window there is nothing to rebuild; the next HandleNeeded builds the window from the
  // current properties anyway.
  if (FHandle) Perform(CM_RECREATEWND, 0, 0);
}

void TWinControl::CMRecreateWnd(TMessage&) {
  // The window is destroyed and then recreated by UpdateControlState only if every ancestor is
  // showing. Focus is restored only when a new window exists.
  const bool wasFocused = Focused();
  DestroyHandle();
  UpdateControlState();
  if (wasFocused && FHandle) ::SetFocus(FHandle);
}

void TWinControl::SetParentWindow(HWND Value) {
  // Applies only to a control with no parent control; setting the same value does nothing.
  if (FParent || FParentWindow == Value) return;
  // When a window exists and both the old and the new parent windows are non-null, the window is
  // moved in place. In every other case the window is destroyed and rebuilt with the new parent's
  // styles.
  if (FHandle && FParentWindow && Value) {
    FParentWindow = Value;
    ::SetParent(FHandle, Value);
  } else {
    DestroyHandle();
    FParentWindow = Value;
  }
  UpdateControlState();
}

void TWinControl::MainWndProc(TMessage& Message) {
  // Exceptions are handled here and never return into the operating system's call. Device contexts
  // are freed after every message, whether it completed or failed.
  try {
    WindowProc(Message);
  } catch (...) {
    controls::FreeDeviceContexts();
    HandleControlException(this);
    return;
  }
  controls::FreeDeviceContexts();
}

// -- children --

TControl* TWinControl::Controls(int Index) const {
  // Indexes run over the non-windowed controls first, then the windowed ones. With 2 non-windowed
  // and 3 windowed children, index 3 gives FWinControls[1]; index 5 throws.
  if (Index < 0 || Index >= ControlCount()) throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  const size_t i = static_cast<size_t>(Index);
  if (i < FControls.size()) return FControls[i];
  return FWinControls[i - FControls.size()];
}

// A windowed control is appended to both the stacking list and the tab list, so it becomes the
// topmost sibling and the last in tab order. A null pointer is ignored; duplicates are not
// checked.
void TWinControl::Insert(TControl* AControl) {
  if (!AControl) return;
  if (auto* w = dynamic_cast<TWinControl*>(AControl)) {
    FWinControls.push_back(w);
    FTabList.push_back(w);
  } else {
    FControls.push_back(AControl);
  }
  AControl->FParent = this;
}

void TWinControl::Remove(TControl* AControl) {
  // By identity: a control being destroyed may no longer be of its windowed class.
  std::erase_if(FTabList, [&](TWinControl* w) { return static_cast<TControl*>(w) == AControl; });
  std::erase_if(FWinControls, [&](TWinControl* w) { return static_cast<TControl*>(w) == AControl; });
  // Pointers are compared only, so a control that is part-way through destruction is still found.
  std::erase(FControls, AControl);
  AControl->FParent = nullptr;
}

void TWinControl::InsertControl(TControl* AControl) {
  // Listeners are told before the control joins the list (CM_CONTROLLISTCHANGE) and after it has
  // been set up (CM_CONTROLCHANGE).
  Perform(CM_CONTROLLISTCHANGE, reinterpret_cast<WPARAM>(AControl), TRUE);
  Insert(AControl);
  // While the control is being read from a stream, parent-property updates, showing and alignment
  // are skipped; Loaded does them later.
  if (!AControl->HasState(csReading)) {
    AControl->Perform(CM_PARENTCOLORCHANGED, 0, 0);
    AControl->Perform(CM_PARENTFONTCHANGED, 0, 0);
    AControl->Perform(CM_PARENTSHOWHINTCHANGED, 0, 0);
    AControl->Perform(CM_PARENTBIDIMODECHANGED, 0, 0);
    // A windowed child may need its window now if this control is showing; a non-windowed child
    // only needs its area repainted.
    if (dynamic_cast<TWinControl*>(AControl)) UpdateControlState();
    else if (FHandle) AControl->Invalidate();
    AlignControl(AControl);
  }
  Perform(CM_CONTROLCHANGE, reinterpret_cast<WPARAM>(AControl), TRUE);
}

void TWinControl::RemoveControl(TControl* AControl) {
  // The notifications mirror InsertControl in reverse order.
  Perform(CM_CONTROLCHANGE, reinterpret_cast<WPARAM>(AControl), FALSE);
  auto windowed = std::find_if(FWinControls.begin(), FWinControls.end(),
                               [&](TWinControl* w) { return static_cast<TControl*>(w) == AControl; });
  if (windowed != FWinControls.end()) {
    TWinControl* w = *windowed;
    // Focus is taken away and the child's window destroyed while the child still has a parent,
    // because both steps find the form through the parent chain.
    w->RemoveFocus(true);
    w->DestroyHandle();
  } else if (FHandle) {
    AControl->InvalidateControl(AControl->FVisible, false);
  }
  // Mouse capture held by the departing control is released, so no mouse input is routed to a
  // control that has left.
  if (CaptureControl == AControl) SetCaptureControl(nullptr);
  Remove(AControl);
  Perform(CM_CONTROLLISTCHANGE, reinterpret_cast<WPARAM>(AControl), FALSE);
  Realign();
}

bool TWinControl::ContainsControl(TControl* Control) const {
  // Walks from Control up through its parents; a control contains itself.
  for (TControl* c = Control; c; c = c->FParent)
    if (c == this) return true;
  return false;
}

TControl* TWinControl::ControlAtPos(TPoint Pos, bool AllowDisabled, bool AllowWinControls) {
  // A hit requires visibility, enabledness unless disabled controls are allowed, the bounds, and
  // the control's own HitTest with a child-relative point. Example: Pos (50,40) on a child at left
  // 30, top 10 gives HitTest(20,30).
  auto hit = [&](TControl* c) {
    if (!c->FVisible || (!c->FEnabled && !AllowDisabled)) return false;
    if (!c->BoundsRect().Contains(Pos)) return false;
    return c->HitTest({Pos.X - c->FLeft, Pos.Y - c->FTop});
  };
  // Windowed children are tried first, from topmost (last) down, so they win over non-windowed
  // siblings at the same point.
  if (AllowWinControls)
    for (auto it = FWinControls.rbegin(); it != FWinControls.rend(); ++it)
      if (hit(*it)) return *it;
  for (auto it = FControls.rbegin(); it != FControls.rend(); ++it)
    if (hit(*it)) return *it;
  return nullptr;
}

void TWinControl::Broadcast(TMessage& Message) {
  for (int i = 0; i < ControlCount(); ++i) {
    Controls(i)->WindowProc(Message);
    // Stops at the first child that sets a nonzero Result; dialog keys and characters rely on this
    // so that only one child consumes them.
    if (Message.Result != 0) return;
  }
}

void TWinControl::NotifyControls(UINT Msg) {
  TMessage m{Msg, 0, 0, 0};
  Broadcast(m);
}

TWinControl* TWinControl::FindNextControl(TWinControl* CurControl, bool GoForward, bool CheckTabStop,
                                          bool CheckParent) {
  std::vector<TWinControl*> list;
  // The list is flattened depth-first, so nested controls follow their container.
  GetTabOrderList(list);
  if (list.empty()) return nullptr;
  const int count = static_cast<int>(list.size());
  auto found = std::find(list.begin(), list.end(), CurControl);
  // When CurControl is not found, the start is placed so that the first step lands on index 0
  // going forward or on the last index going backward.
  int start = found == list.end() ? (GoForward ? count - 1 : 0) : static_cast<int>(found - list.begin());
  int i = start;
  // Each entry is visited at most once, ending with the start itself. Example: 4 entries,
  // CurControl at 1, forward: tries 2, 3, 0, then 1.
  do {
    i = GoForward ? (i + 1) % count : (i == 0 ? count - 1 : i - 1);
    TWinControl* c = list[static_cast<size_t>(i)];
    if (c->CanFocus() && (!CheckTabStop || c->FTabStop) && (!CheckParent || c->FParent == this)) return c;
  } while (i != start);
  return nullptr;
}

void TWinControl::SelectNext(TWinControl* CurControl, bool GoForward, bool CheckTabStop) {
  // When tab stops are ignored, only direct children of this control are eligible.
  if (TWinControl* next = FindNextControl(CurControl, GoForward, CheckTabStop, !CheckTabStop)) next->SetFocus();
}

void TWinControl::SelectFirst() {
  // The first control inside this one, in tab order (a tab stop when there is one).
  if (!GetParentForm(this)) return;
  TWinControl* c = FindNextControl(nullptr, true, true, false);
  // With no tab stop among the children, any focusable control is chosen.
  if (!c) c = FindNextControl(nullptr, true, false, false);
  if (c) c->SetFocus();
}

void TWinControl::GetTabOrderList(std::vector<TWinControl*>& List) {
  // Appends to List without clearing it; callers pass an empty list.
  for (TWinControl* c : FTabList) {
    List.push_back(c);
    c->GetTabOrderList(List);
  }
}

int TWinControl::TabOrder() const {
  // The position in the parent's tab list, or -1 without a parent.
  if (!FParent) return -1;
  auto& list = FParent->FTabList;
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void TWinControl::SetTabOrder(int Value) {
  // While the control is being read, siblings may still be missing, so the value is stored for
  // FixupTabList.
  if (FControlState.Contains(csReadingState)) FTabOrder = Value;
  else UpdateTabOrder(Value);
}

void TWinControl::UpdateTabOrder(int Value) {
  int current = TabOrder();
  if (current < 0) return;
  auto& list = FParent->FTabList;
  const int count = static_cast<int>(list.size());
  // Out-of-range values are clamped: with 3 entries, 7 becomes 2 and -1 becomes 0.
  Value = std::clamp(Value, 0, count - 1);
  if (Value == current) return;
  list.erase(list.begin() + current);
  list.insert(list.begin() + Value, this);
}

// After loading, each windowed child whose stored order is within range is moved to that position,
// in ascending order so that earlier moves are not undone. Example: stored orders 2, 0, 1 yield
// the tab list in that order. For a duplicate order the later child takes the slot; the others
// keep their insertion positions.
void TWinControl::FixupTabList() {
  const size_t count = FWinControls.size();
  std::vector<TWinControl*> ordered(count, nullptr);
  for (TWinControl* c : FWinControls)
    if (c->FTabOrder >= 0 && static_cast<size_t>(c->FTabOrder) < count) ordered[static_cast<size_t>(c->FTabOrder)] = c;
  for (size_t i = 0; i < count; ++i)
    if (ordered[i]) ordered[i]->UpdateTabOrder(static_cast<int>(i));
}

void TWinControl::SetTabStop(bool Value) {
  if (FTabStop == Value) return;
  FTabStop = Value;
  // The live window's style is updated without recreating the window.
  if (FHandle) {
    LONG_PTR style = GetWindowLongPtr(FHandle, GWL_STYLE);
    SetWindowLongPtr(FHandle, GWL_STYLE, Value ? (style | WS_TABSTOP) : (style & ~static_cast<LONG_PTR>(WS_TABSTOP)));
  }
  Perform(CM_TABSTOPCHANGED, 0, 0);
}

bool TWinControl::Focused() const { return FHandle && GetFocus() == FHandle; }

// Requires a parent form, with every control from this one up to the form, not including the form,
// visible and enabled.
bool TWinControl::CanFocus() {
  TCustomForm* form = GetParentForm(this);
  if (!form) return false;
  for (TWinControl* c = this; c != form; c = c->FParent)
    if (!c->FVisible || !c->FEnabled) return false;
  return true;
}

void TWinControl::ShowControl(TControl*) {
  // Passes the request up so that each container can bring its child into view.
  if (FParent) FParent->ShowControl(this);
}

void TWinControl::SetFocus() {
  // Focus goes through the form so that the form tracks its active control. A control with no form
  // but a foreign parent window is focused directly.
  if (TCustomForm* form = GetParentForm(this)) form->FocusControl(this);
  else if (FParentWindow) ::SetFocus(Handle());
  else ValidParentForm(this);
}

void TWinControl::RemoveFocus(bool Removing) {
  // The form clears or moves its active control when that control is this one or inside it.
  if (TCustomForm* form = GetParentForm(this)) form->DefocusControl(this, Removing);
}

// -- showing --

void TWinControl::UpdateShowing() {
  // A control shows only when it is visible and not being read. Windowed children are brought up
  // to date before this window's own showing state changes.
  const bool show = FVisible && !FControlState.Contains(csReadingState);
  if (show) {
    if (!FHandle) CreateHandle();
    for (TWinControl* c : std::vector<TWinControl*>(FWinControls)) c->UpdateShowing();
  }
  if (FHandle && FShowing != show) {
    FShowing = show;
    try {
      Perform(CM_SHOWINGCHANGED, 0, 0);
    } catch (...) {
      // The flag is rolled back if the change notice fails, so it keeps matching the window's real
      // state.
      FShowing = !show;
      throw;
    }
  }
}

void TWinControl::UpdateControlState() {
  TWinControl* c = this;
  // Stops at the first ancestor that is not showing; nothing under a hidden container gets a
  // window.
  while (c->FParent) {
    c = c->FParent;
    if (!c->Showing()) return;
  }
  // The top of the chain must be a form or have a foreign parent window; a tree attached to
  // neither makes no windows.
  if (dynamic_cast<TCustomForm*>(c) || c->FParentWindow) UpdateShowing();
}

void TWinControl::CMShowingChanged(TMessage&) {
  // Shows or hides the window without moving, sizing, restacking or activating it.
  SetWindowPos(FHandle, nullptr, 0, 0, 0, 0,
               SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | (FShowing ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
}

void TWinControl::CMVisibleChanged(TMessage&) {
  // A control that becomes hidden gives up focus first.
  if (!FVisible && FParent) RemoveFocus(false);
  UpdateControlState();
}

void TWinControl::CMEnabledChanged(TMessage&) {
  // A disabled control gives up focus before its window is disabled.
  if (!FEnabled && FParent) RemoveFocus(false);
  if (FHandle) EnableWindow(FHandle, FEnabled ? TRUE : FALSE);
}

void TWinControl::CMFontChanged(TMessage& M) {
  TControl::CMFontChanged(M);
  // The font goes to the window without redraw, and children are told so that they can follow
  // their parent's font.
  if (FHandle) Perform(WM_SETFONT, reinterpret_cast<WPARAM>(FFont->Handle()), 0);
  NotifyControls(CM_PARENTFONTCHANGED);
}

void TWinControl::CMColorChanged(TMessage& M) {
  TControl::CMColorChanged(M);
  // Keeps the brush used for background and border painting in step with Color.
  FBrush->SetColor(FColor);
  NotifyControls(CM_PARENTCOLORCHANGED);
}

void TWinControl::CMShowHintChanged(TMessage&) { NotifyControls(CM_PARENTSHOWHINTCHANGED); }

void TWinControl::CMSysColorChange(TMessage& M) {
  // Passed on to every child, windowed or not.
  M.Result = 0;
  for (int i = 0; i < ControlCount(); ++i) Controls(i)->Perform(CM_SYSCOLORCHANGE, M.WParam, M.LParam);
}

void TWinControl::WMSysColorChange(TMessage& M) {
  // The system notice becomes a CM notice so that the whole control tree hears it, then goes to
  // the window's default procedure.
  Perform(CM_SYSCOLORCHANGE, 0, 0);
  DefaultHandler(M);
}

void TWinControl::CMBorderChanged(TMessage&) { Realign(); }

void TWinControl::ChangeScale(int M, int D) {
  // Scales by M/D; for example M=120, D=96 scales by 1.25. Equal values or D=0 do nothing.
  // Alignment is held off for the whole pass, and the guard turns it back on even if scaling
  // throws.
  if (M == D || D == 0) return;
  DisableAlign();
  struct Enable {
    TWinControl* Control;
    ~Enable() { Control->EnableAlign(); }
  } enable{this};
  // Children first: their bounds are relative to this control's client area, which is not
  // changed by the scaling of this control's own position.
  for (int i = 0; i < ControlCount(); ++i) Controls(i)->ChangeScale(M, D);
  // A form's own bounds are not scaled here.
  if (!dynamic_cast<TCustomForm*>(this)) TControl::ChangeScale(M, D);
}

void TWinControl::SetBorderWidth(TBorderWidth Value) {
  // Negative widths become 0.
  Value = std::max(Value, 0);
  if (FBorderWidth == Value) return;
  FBorderWidth = Value;
  // SWP_FRAMECHANGED makes the system send WM_NCCALCSIZE again, so the new border width takes
  // effect without recreating the window.
  if (FHandle)
    SetWindowPos(FHandle, nullptr, 0, 0, 0, 0,
                 SWP_NOACTIVATE | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED);
  Perform(CM_BORDERCHANGED, 0, 0);
}

void TWinControl::WMNCCalcSize(TMessage& M) {
  DefaultHandler(M);
  if (FBorderWidth <= 0) return;
  // With WParam nonzero, LParam points to an NCCALCSIZE_PARAMS whose first rectangle is the
  // proposed client area; otherwise LParam points to a rectangle.
  TRect* r = M.WParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(M.LParam)->rgrc[0] : reinterpret_cast<TRect*>(M.LParam);
  if (!r) return;
  // Each side shrinks by the border width: a 100x60 client area with border 5 becomes 90x50. With
  // border 40 on a height of 60, the bottom would fall above the top, so the height collapses to
  // zero.
  InflateRect(r, -FBorderWidth, -FBorderWidth);
  if (r->Right < r->Left) r->Right = r->Left;
  if (r->Bottom < r->Top) r->Bottom = r->Top;
}

void TWinControl::WMNCPaint(TMessage& M) {
  DefaultHandler(M);
  if (FBorderWidth <= 0 || !FHandle) return;
  // The border ring inside the standard frame, in the control's colour.
  TRect outer = os::FrameLayoutOf(FHandle).Client;
  // GetWindowDC coordinates are relative to the whole window. Excluding the inner rectangle leaves
  // only the ring to be filled.
  TRect inner = outer;
  InflateRect(&inner, -FBorderWidth, -FBorderWidth);
  HDC dc = GetWindowDC(FHandle);
  ExcludeClipRect(dc, inner.Left, inner.Top, inner.Right, inner.Bottom);
  FillRect(dc, &outer, FBrush->Handle());
  ReleaseDC(FHandle, dc);
}

void TWinControl::WMNCDestroy(TMessage& M) {
  // This is the window's last message: the map entry and the handle are cleared, so nothing uses
  // the handle afterwards.
  DefaultHandler(M);
  WindowControls().erase(FHandle);
  FHandle = nullptr;
  FShowing = false;
}

// -- bounds and layout --

TRect TWinControl::ClientRect() {
  // With a window, the system's client rectangle is used. Without one, it is computed from the
  // styles CreateParams would use, less the border on each side. The result is always based at
  // (0,0) with no negative size. A window without WS_CHILD is laid out as a top-level frame.
  if (FHandle) {
    TRect r;
    GetClientRect(FHandle, &r);
    return r;
  }
  // Without a window: the client area the window's styles would give it.
  TCreateParams params;
  CreateParams(params);
  os::TFrameLayout layout =
      os::FrameLayout(params.Style, params.ExStyle, !(params.Style & WS_CHILD), FWidth, FHeight);
  TRect client = layout.Client;
  InflateRect(&client, -FBorderWidth, -FBorderWidth);
  return {0, 0, std::max(client.Width(), 0), std::max(client.Height(), 0)};
}

TPoint TWinControl::ClientOrigin() {
  // Screen coordinates of the client area's top-left corner.
  if (FHandle) {
    TPoint p{0, 0};
    ::ClientToScreen(FHandle, &p);
    return p;
  }
  TCreateParams params;
  CreateParams(params);
  os::TFrameLayout layout =
      os::FrameLayout(params.Style, params.ExStyle, !(params.Style & WS_CHILD), FWidth, FHeight);
  // Without a window, the origin is the own position plus the frame's client offset plus the
  // border width.
  TPoint origin{FLeft + layout.Client.Left + FBorderWidth, FTop + layout.Client.Top + FBorderWidth};
  // Parent offsets are added recursively. A child of a foreign window is mapped through that
  // window; a top-level control keeps its own position as screen coordinates.
  if (FParent) {
    TPoint p = FParent->ClientOrigin();
    origin.X += p.X;
    origin.Y += p.Y;
  } else if (FParentWindow && (params.Style & WS_CHILD)) {
    ::ClientToScreen(FParentWindow, &origin);
  }
  return origin;
}

void TWinControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  // CheckNewSize may refuse the change or adjust the requested size.
  if (!CheckNewSize(AWidth, AHeight)) return;
  if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) return;
  if (FHandle && !IsIconic(FHandle)) {
    // For a live window that is not minimized, the fields are updated later by UpdateBounds when
    // the window reports its new position.
    SetWindowPos(FHandle, nullptr, ALeft, ATop, AWidth, AHeight, SWP_NOZORDER | SWP_NOACTIVATE);
  } else {
    const bool resized = AWidth != FWidth || AHeight != FHeight;
    FLeft = ALeft;
    FTop = ATop;
    FWidth = AWidth;
    FHeight = AHeight;
    if (FHandle) {
      WINDOWPLACEMENT placement;
      GetWindowPlacement(FHandle, &placement);
      (void)placement;
    } else if (resized) {
      // Without a window, realignment and Resize run here only when the size changed; Resize is
      // skipped while loading.
      Realign();
      if (!HasState(csLoading)) Resize();
    }
  }
  UpdateAnchorRules();
  RequestAlign();
}

void TWinControl::UpdateBounds() {
  if (!FHandle) return;
  TRect r;
  // A minimized window reports the normal (restored) rectangle.
  if (IsIconic(FHandle)) {
    WINDOWPLACEMENT placement;
    GetWindowPlacement(FHandle, &placement);
    r = placement.rcNormalPosition;
  } else {
    GetWindowRect(FHandle, &r);
  }
  if (GetWindowLongPtr(FHandle, GWL_STYLE) & WS_CHILD) {
    // Screen coordinates are converted to the parent's client coordinates, which are what FLeft
    // and FTop hold.
    if (HWND parent = ::GetParent(FHandle)) MapWindowPoints(nullptr, parent, &r);
  }
  UpdateBoundsRect(r);
}

void TWinControl::WMWindowPosChanged(TMessage& M) {
  // Skipped during DestroyWindow so that a dying window's bounds are not stored.
  if (!IsDestroyingHandle()) UpdateBounds();
  DefaultHandler(M);
}

void TWinControl::WMSize(TMessage& M) {
  UpdateBounds();
  DefaultHandler(M);
  // Children are realigned to the new client area before OnResize runs; Resize is skipped while
  // loading.
  Realign();
  if (!HasState(csLoading)) Resize();
}

void TWinControl::SetZOrder(bool TopMost) {
  // A control with no parent only restacks its window.
  if (!FParent) {
    if (FHandle)
      SetWindowPos(FHandle, TopMost ? HWND_TOP : HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    return;
  }
  // FWinControls order is the stacking order, with the last entry on top; topmost moves to the
  // end, bottommost to the front.
  auto& list = FParent->FWinControls;
  auto it = std::find(list.begin(), list.end(), this);
  if (it == list.end()) return;
  list.erase(it);
  if (TopMost) list.push_back(this);
  else list.insert(list.begin(), this);
  if (FHandle)
    SetWindowPos(FHandle, TopMost ? HWND_TOP : HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// Returns the window of the nearest later sibling that has one. SetWindowPos puts the control's
// window behind it. Example: list [A, B, C] with only C's window made, B goes behind C. Without
// such a sibling, or when Control is absent, HWND_TOP is returned.
HWND TWinControl::PrecedingWindow(TWinControl* Control) const {
  auto it = std::find(FWinControls.begin(), FWinControls.end(), Control);
  if (it == FWinControls.end()) return HWND_TOP;
  for (++it; it != FWinControls.end(); ++it)
    if ((*it)->FHandle) return (*it)->FHandle;
  return HWND_TOP;
}

// -- painting --

void TWinControl::Invalidate() { Perform(CM_INVALIDATE, 0, 0); }

void TWinControl::CMInvalidate(TMessage& M) {
  // Without a window there is nothing to invalidate.
  if (!FHandle) return;
  // The notice climbs the parent chain with WParam 1, meaning "a child changed". Only a WParam of
  // 0 invalidates this control's own window, erasing the background unless csOpaque is set.
  if (FParent) FParent->Perform(CM_INVALIDATE, 1, 0);
  if (M.WParam == 0) InvalidateRect(FHandle, nullptr, FControlStyle.Contains(csOpaque) ? FALSE : TRUE);
}

void TWinControl::Repaint() {
  Invalidate();
  // Invalidate then Update repaints at once instead of waiting for the next paint message.
  Update();
}

void TWinControl::Update() {
  if (FHandle) UpdateWindow(FHandle);
}

HDC TWinControl::GetDeviceContext(HWND& WindowHandle) {
  // Handle() creates the window if needed; WindowHandle receives the window the DC belongs to.
  HDC dc = GetDC(Handle());
  if (!dc) throw EOutOfResources("Error creating window device context");
  WindowHandle = FHandle;
  return dc;
}

void TWinControl::PaintWindow(HDC DC) {
  // The class's own painting (a window of a standard class draws itself); the plain default
  // procedure only validates, which BeginPaint did already.
  if (FDefWndProc == DefaultWndProc()) return;
  // WParam carries the DC, so the class's procedure paints into that DC.
  TMessage m{WM_PAINT, reinterpret_cast<WPARAM>(DC), 0, 0};
  DefaultHandler(m);
}

void TWinControl::PaintHandler(TMessage& Message) {
  // A DC passed in WParam (printing or double buffering) is used as is; otherwise BeginPaint
  // supplies one, and EndPaint is called on every path.
  HDC dc = reinterpret_cast<HDC>(Message.WParam);
  PAINTSTRUCT ps;
  const bool own = dc == nullptr;
  if (own) dc = BeginPaint(FHandle, &ps);
  try {
    if (FControls.empty()) {
      PaintWindow(dc);
    } else {
      int saved = SaveDC(dc);
      int clip = SIMPLEREGION;
      for (TControl* c : FControls) {
        // Visible opaque non-windowed children are clipped out, so the window does not paint under
        // them. If nothing is left (NULLREGION), the window's own painting is skipped.
        if (!c->FVisible || !c->FControlStyle.Contains(csOpaque)) continue;
        clip = ExcludeClipRect(dc, c->FLeft, c->FTop, c->FLeft + c->FWidth, c->FTop + c->FHeight);
        if (clip == NULLREGION) break;
      }
      if (clip != NULLREGION) PaintWindow(dc);
      RestoreDC(dc, saved);
    }
    // Non-windowed children paint over the window's own drawing, and a dock site's decoration
    // comes last.
    PaintControls(dc, nullptr);
    if (FDockSite && FUseDockManager && FDockManager) FDockManager->PaintSite(dc);
  } catch (...) {
    if (own) EndPaint(FHandle, &ps);
    throw;
  }
  if (own) EndPaint(FHandle, &ps);
}

void TWinControl::PaintControls(HDC DC, TControl* First) {
  // Painting starts at First, or at the beginning when First is null or not a non-windowed child.
  auto start = std::find(FControls.begin(), FControls.end(), First);
  if (start == FControls.end()) start = FControls.begin();
  // A copy: painting code may change the list.
  std::vector<TControl*> list(start, FControls.end());
  for (TControl* c : list) {
    if (!c->FVisible) continue;
    TRect bounds = c->BoundsRect();
    if (!RectVisible(DC, &bounds)) continue;
    // The csPaintCopy flag is passed on to each child for its paint and removed afterwards.
    if (FControlState.Contains(csPaintCopy)) c->FControlState.Include(csPaintCopy);
    int saved = SaveDC(DC);
    TPoint org;
    GetWindowOrgEx(DC, &org);
    // The origin is shifted so that the child paints at (0,0). Example: a child at (30,10) with
    // the DC origin at (0,0) gets origin (-30,-10); its clip is then its own width by height.
    SetWindowOrgEx(DC, org.X - c->FLeft, org.Y - c->FTop, nullptr);
    IntersectClipRect(DC, 0, 0, c->FWidth, c->FHeight);
    try {
      c->Perform(WM_PAINT, reinterpret_cast<WPARAM>(DC), 0);
    } catch (...) {
      RestoreDC(DC, saved);
      c->FControlState.Exclude(csPaintCopy);
      throw;
    }
    RestoreDC(DC, saved);
    c->FControlState.Exclude(csPaintCopy);
  }
  // Framed 3D windowed children get a one-pixel frame: shadow on the top-left, highlight on the
  // bottom-right. Example: a child at (10,20) sized 50x30 gets shadow {9,19,60,50} and highlight
  // {10,20,61,51}.
  for (TWinControl* w : FWinControls) {
    if (!w->FCtl3D || !w->FControlStyle.Contains(csFramed) || !w->FVisible) continue;
    HBRUSH shadow = CreateSolidBrush(ColorToRGB(clBtnShadow));
    TRect r{w->FLeft - 1, w->FTop - 1, w->FLeft + w->FWidth, w->FTop + w->FHeight};
    FrameRect(DC, &r, shadow);
    DeleteObject(shadow);
    HBRUSH light = CreateSolidBrush(ColorToRGB(clBtnHighlight));
    r = {w->FLeft, w->FTop, w->FLeft + w->FWidth + 1, w->FTop + w->FHeight + 1};
    FrameRect(DC, &r, light);
    DeleteObject(light);
  }
}

void TWinControl::WMPaint(TMessage& M) {
  // With no double buffering, or with a DC supplied: when there is no custom paint and no
  // non-windowed child, the window's default painting is enough; otherwise PaintHandler draws.
  if (!FDoubleBuffered || M.WParam) {
    if (!FControlState.Contains(csCustomPaint) && FControls.empty()) DefaultHandler(M);
    else PaintHandler(M);
    return;
  }
  // Double buffered: paint into a bitmap, then copy it at once.
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(FHandle, &ps);
  TRect client = ClientRect();
  HDC mem = CreateCompatibleDC(dc);
  // The bitmap is at least 1x1 even for an empty client area.
  HBITMAP bitmap = CreateCompatibleBitmap(dc, std::max(client.Right, 1), std::max(client.Bottom, 1));
  HGDIOBJ old = SelectObject(mem, bitmap);
  struct TCleanup {
    HWND Wnd;
    PAINTSTRUCT& Ps;
    HDC Mem;
    HBITMAP Bitmap;
    HGDIOBJ Old;
    // The destructor releases the bitmap and DC and ends the paint, even when painting throws.
    ~TCleanup() {
      SelectObject(Mem, Old);
      DeleteDC(Mem);
      DeleteObject(Bitmap);
      EndPaint(Wnd, &Ps);
    }
  } cleanup{FHandle, ps, mem, bitmap, old};
  // WParam equal to LParam marks the erase as the buffered one, which WMEraseBkgnd then honours.
  Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(mem), reinterpret_cast<LPARAM>(mem));
  M.WParam = reinterpret_cast<WPARAM>(mem);
  // With WParam set, the nested call takes the unbuffered branch and draws into the bitmap.
  WMPaint(M);
  M.WParam = 0;
  // Copies the finished frame to the screen in one step.
  BitBlt(dc, 0, 0, client.Right, client.Bottom, mem, 0, 0, SRCCOPY);
}

void TWinControl::PaintCustom(TMessage& M) {
  FControlState.Include(csCustomPaint);
  try {
    // The qualified call skips overrides; csCustomPaint makes WMPaint use PaintHandler even with
    // no non-windowed child.
    TWinControl::WMPaint(M);
  } catch (...) {
    FControlState.Exclude(csCustomPaint);
    throw;
  }
  FControlState.Exclude(csCustomPaint);
}

void TWinControl::WMEraseBkgnd(TMessage& M) {
  // With double buffering, the system's erase is skipped and only the buffered erase from WMPaint
  // fills the background. Result 1 reports the background as erased in both cases.
  if (!FDoubleBuffered || M.WParam == static_cast<WPARAM>(M.LParam)) {
    TRect client = ClientRect();
    FillRect(reinterpret_cast<HDC>(M.WParam), &client, FBrush->Handle());
  }
  M.Result = 1;
}

void TWinControl::WMPrintClient(TMessage& M) {
  M.Result = 0;
  // Needs a DC; with PRF_CHECKVISIBLE, a hidden control prints nothing.
  if (!M.WParam || ((M.LParam & PRF_CHECKVISIBLE) && !FVisible)) return;
  TMessage paint{WM_PAINT, M.WParam, 0, 0};
  WMPaint(paint);
}

// -- focus and keys --

void TWinControl::WMSetFocus(TMessage& M) { DefaultHandler(M); }
void TWinControl::WMKillFocus(TMessage& M) { DefaultHandler(M); }

bool TWinControl::PreviewedByForm(TMessage& M, bool (TWinControl::*Handler)(TMessage&)) {
  TCustomForm* form = GetParentForm(this);
  // The form sees the key first when KeyPreview is on. The form's own call stops here because form
  // equals this, so it is not previewed twice.
  return form && form != this && form->KeyPreview() && (form->*Handler)(M);
}

bool TWinControl::DoKeyEvent(TMessage& M, bool (TWinControl::*Preview)(TMessage&),
                             void (TWinControl::*Event)(WORD&, TShiftState)) {
  if (PreviewedByForm(M, Preview)) return true;
  if (FControlStyle.Contains(csNoStdEvents)) return false;
  // The handler may change the key; writing it back lets later processing see the change, and a
  // key set to 0 counts as consumed.
  WORD key = static_cast<WORD>(M.WParam);
  (this->*Event)(key, KeyDataToShiftState(M.LParam));
  M.WParam = key;
  return key == 0;
}

bool TWinControl::DoKeyDown(TMessage& M) { return DoKeyEvent(M, &TWinControl::DoKeyDown, &TWinControl::KeyDown); }
bool TWinControl::DoKeyUp(TMessage& M) { return DoKeyEvent(M, &TWinControl::DoKeyUp, &TWinControl::KeyUp); }

bool TWinControl::DoKeyPress(TMessage& M) {
  if (PreviewedByForm(M, &TWinControl::DoKeyPress)) return true;
  if (FControlStyle.Contains(csNoStdEvents)) return false;
  // Characters go through KeyPress as char32_t and are written back the same way; a character set
  // to 0 is consumed.
  char32_t ch = static_cast<char32_t>(M.WParam);
  KeyPress(ch);
  M.WParam = static_cast<WPARAM>(ch);
  return ch == 0;
}

void TWinControl::WMKeyDown(TMessage& M) {
  if (!DoKeyDown(M)) DefaultHandler(M);
}
void TWinControl::WMSysKeyDown(TMessage& M) {
  if (!DoKeyDown(M)) DefaultHandler(M);
}
void TWinControl::WMKeyUp(TMessage& M) {
  if (!DoKeyUp(M)) DefaultHandler(M);
}
void TWinControl::WMSysKeyUp(TMessage& M) {
  if (!DoKeyUp(M)) DefaultHandler(M);
}
void TWinControl::WMChar(TMessage& M) {
  if (!DoKeyPress(M)) DefaultHandler(M);
}

void TWinControl::KeyDown(WORD& Key, TShiftState Shift) {
  if (OnKeyDown) OnKeyDown(this, Key, Shift);
}
void TWinControl::KeyPress(char32_t& Key) {
  if (OnKeyPress) OnKeyPress(this, Key);
}
void TWinControl::KeyUp(WORD& Key, TShiftState Shift) {
  if (OnKeyUp) OnKeyUp(this, Key, Shift);
}

void TWinControl::CNKeyDown(TMessage& M) {
  // A Result of 1 means consumed. A key can be taken, in order, as a form shortcut, by a parent
  // through CM_CHILDKEY, or as a dialog key.
  M.Result = 1;
  TCustomForm* form = GetParentForm(this);
  if (form && form->IsShortCut(M)) return;
  if (Perform(CM_CHILDKEY, M.WParam, reinterpret_cast<LPARAM>(this)) != 0) return;
  LRESULT mask = 0;
  switch (M.WParam) {
    case VK_TAB: mask = DLGC_WANTTAB; break;
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN: mask = DLGC_WANTARROWS; break;
    case VK_RETURN:
    case VK_EXECUTE:
    case VK_ESCAPE:
    case VK_CANCEL: mask = DLGC_WANTALLKEYS; break;
  }
  // A navigation key becomes a dialog key for the form only if the control neither asks for it nor
  // reports it in WM_GETDLGCODE. Example: Tab in a control without DLGC_WANTTAB goes to the form's
  // CM_DIALOGKEY.
  if (mask != 0 && Perform(CM_WANTSPECIALKEY, M.WParam, 0) == 0 && (Perform(WM_GETDLGCODE, 0, 0) & mask) == 0 &&
      form && form->Perform(CM_DIALOGKEY, M.WParam, M.LParam) != 0)
    return;
  // Result 0 lets the key reach the control's window.
  M.Result = 0;
}

void TWinControl::CNChar(TMessage& M) {
  M.Result = 1;
  TCustomForm* form = GetParentForm(this);
  // Characters go to the form as dialog characters unless the control reports DLGC_WANTCHARS.
  if ((Perform(WM_GETDLGCODE, 0, 0) & DLGC_WANTCHARS) == 0 && form &&
      form->Perform(CM_DIALOGCHAR, M.WParam, M.LParam) != 0)
    return;
  M.Result = 0;
}

void TWinControl::CNSysChar(TMessage& M) {
  // Alt+Space is left for the system, with Result untouched.
  if (M.WParam == VK_SPACE) return;
  if (TCustomForm* form = GetParentForm(this)) M.Result = form->Perform(CM_DIALOGCHAR, M.WParam, M.LParam);
}

void TWinControl::CMChildKey(TMessage& M) {
  // Passed up the parent chain; the topmost answer becomes the result.
  if (FParent) M.Result = FParent->Perform(CM_CHILDKEY, M.WParam, M.LParam);
}

void TWinControl::CMDialogKey(TMessage& M) { Broadcast(M); }
void TWinControl::CMDialogChar(TMessage& M) { Broadcast(M); }
void TWinControl::CMFocusChanged(TMessage& M) { Broadcast(M); }

void TWinControl::CMEnter(TMessage&) { DoEnter(); }
void TWinControl::CMExit(TMessage&) { DoExit(); }

void TWinControl::DoEnter() {
  if (OnEnter) OnEnter(this);
}
void TWinControl::DoExit() {
  if (OnExit) OnExit(this);
}

// -- mouse --

bool TWinControl::IsControlMouseMsg(TMessage& Message) {
  // While this window holds the capture, only a captured non-windowed child receives mouse
  // messages. Otherwise the enabled child under the point receives them.
  TControl* control = nullptr;
  if (FHandle && GetCapture() == FHandle) {
    if (CaptureControl && CaptureControl->FParent == this) control = CaptureControl;
  } else {
    control = ControlAtPos(LParamToPoint(Message.LParam), false);
  }
  if (!control) return false;
  TPoint p = LParamToPoint(Message.LParam);
  // The point is made relative to the child: (50,40) over a child at (30,10) arrives as (20,30).
  Message.Result = control->Perform(Message.Msg, Message.WParam, PointToLParam({p.X - control->FLeft, p.Y - control->FTop}));
  return true;
}

void TWinControl::WMSetCursor(TMessage& M) {
  // Only for the client area of this window. A screen-wide cursor other than crDefault takes
  // priority, then the cursor of the child under the mouse, then the control's own.
  if (reinterpret_cast<HWND>(M.WParam) == FHandle && static_cast<int16_t>(LOWORD(M.LParam)) == HTCLIENT) {
    TCursor cursor = Screen ? Screen->Cursor() : crDefault;
    if (cursor == crDefault) {
      TPoint p;
      GetCursorPos(&p);
      if (TControl* c = ControlAtPos(ScreenToClient(p), false)) cursor = c->Cursor();
      if (cursor == crDefault) cursor = Cursor();
    }
    if (cursor != crDefault && Screen) {
      ::SetCursor(Screen->Cursors(cursor));
      M.Result = 1;
      return;
    }
  }
  DefaultHandler(M);
}

void TWinControl::WMMouseWheel(TMessage& M) {
  // Offered to the control as CM_MOUSEWHEEL, then to its parents; the window's default
  // processing (to the parent window) only when none takes it.
  for (TControl* c = this; c; c = c->Parent()) {
    if (c->Perform(CM_MOUSEWHEEL, M.WParam, M.LParam) != 0) {
      M.Result = 1;
      return;
    }
  }
  // Result 0 marks the wheel as not taken.
  M.Result = 0;
}

void TWinControl::WMContextMenu(TMessage& M) {
  // The menu key gives (-1, -1): the menu then opens at the control's top-left corner.
  const bool fromKey = static_cast<int16_t>(LOWORD(M.LParam)) == -1 && static_cast<int16_t>(HIWORD(M.LParam)) == -1;
  TPoint screen = fromKey ? ClientToScreen(TPoint{0, 0}) : LParamToPoint(M.LParam);
  // A key-invoked menu has no point to hit-test, so it targets this control.
  TControl* target = fromKey ? nullptr : ControlAtPos(ScreenToClient(screen), false);
  if (!target) target = this;
  bool handled = false;
  target->DoContextPopup(fromKey ? TPoint{-1, -1} : target->ScreenToClient(screen), handled);
  if (handled) {
    M.Result = 1;
    return;
  }
  // Walks from the target up to and including this control; the first menu with AutoPopup opens at
  // the screen point.
  for (TControl* c = target; c; c = c->Parent()) {
    TPopupMenu* menu = c->PopupMenu();
    if (menu && menu->AutoPopup()) {
      menu->SetPopupComponent(c);
      menu->Popup(screen.X, screen.Y);
      M.Result = 1;
      return;
    }
    if (c == this) break;
  }
  DefaultHandler(M);
}

void TWinControl::WMCommandReflect(TMessage& M) {
  // A notification sent by a child window carries the child's handle in LParam. It is reflected to
  // that control as the message offset by CN_BASE, so the child handles its own notifications.
  if (TWinControl* c = FindControl(reinterpret_cast<HWND>(M.LParam)); c && c != this) {
    M.Result = c->Perform(CN_BASE + M.Msg, M.WParam, M.LParam);
    return;
  }
  DefaultHandler(M);
}

void TWinControl::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_SETFOCUS: {
      TCustomForm* form = GetParentForm(this);
      // The form may refuse the change of active control; the message is then dropped.
      if (form && !form->SetFocusedControl(this)) return;
      break;
    }
    case WM_KILLFOCUS:
      // Loss of focus is swallowed while csFocusing is set.
      if (FControlState.Contains(csFocusing)) return;
      break;
    case WM_NCHITTEST:
      TControl::WndProc(Message);
      // A transparent hit over a non-windowed child becomes a client hit, so the window receives
      // that child's mouse input.
      if (Message.Result == HTTRANSPARENT && ControlAtPos(ScreenToClient(LParamToPoint(Message.LParam)), false))
        Message.Result = HTCLIENT;
      return;
    case WM_CANCELMODE:
      if (FHandle && GetCapture() == FHandle && CaptureControl && CaptureControl->FParent == this)
        CaptureControl->Perform(WM_CANCELMODE, 0, 0);
      break;
    default:
      // Mouse messages go to a non-windowed child when one takes them; the wheel is excluded and
      // handled by WMMouseWheel. When the child leaves Result at 0, the system default procedure
      // still sees the message.
      if (Message.Msg >= WM_MOUSEFIRST && Message.Msg <= WM_MOUSELAST && Message.Msg != WM_MOUSEWHEEL) {
        if (IsControlMouseMsg(Message)) {
          if (Message.Result == 0 && FHandle)
            DefWindowProc(FHandle, Message.Msg, Message.WParam, Message.LParam);
          return;
        }
      } else if (Message.Msg >= WM_KEYFIRST && Message.Msg <= WM_KEYLAST) {
        // Keys are dropped while a drag is in progress.
        if (controls::DragInProgress()) return;
      }
  }
  TControl::WndProc(Message);
}

void TWinControl::SetCtl3D(bool Value) {
  if (FCtl3D == Value) return;
  FCtl3D = Value;
  Perform(CM_CTL3DCHANGED, 0, 0);
}

void TWinControl::Dispatch(TMessage& M) {
  // Maps the messages this class handles to their methods; everything else goes to the base class.
  switch (M.Msg) {
    case WM_PAINT: WMPaint(M); return;
    case CM_DOCKCLIENT: CMDockClient(M); return;
    case CM_UNDOCKCLIENT: CMUnDockClient(M); return;
    case CM_DOCKNOTIFICATION: CMDockNotification(M); return;
    case WM_ERASEBKGND: WMEraseBkgnd(M); return;
    case WM_PRINTCLIENT: WMPrintClient(M); return;
    case WM_SETFOCUS: WMSetFocus(M); return;
    case WM_KILLFOCUS: WMKillFocus(M); return;
    case WM_KEYDOWN: WMKeyDown(M); return;
    case WM_SYSKEYDOWN: WMSysKeyDown(M); return;
    case WM_KEYUP: WMKeyUp(M); return;
    case WM_SYSKEYUP: WMSysKeyUp(M); return;
    case WM_CHAR: WMChar(M); return;
    case WM_SIZE: WMSize(M); return;
    case WM_SETCURSOR: WMSetCursor(M); return;
    case WM_NCCALCSIZE: WMNCCalcSize(M); return;
    case WM_NCPAINT: WMNCPaint(M); return;
    case WM_NCDESTROY: WMNCDestroy(M); return;
    case WM_SYSCOLORCHANGE: WMSysColorChange(M); return;
    case WM_MOUSEWHEEL: WMMouseWheel(M); return;
    case WM_CONTEXTMENU: WMContextMenu(M); return;
    case WM_COMMAND:
    case WM_HSCROLL:
    case WM_VSCROLL: WMCommandReflect(M); return;
    case CN_KEYDOWN:
    case CN_SYSKEYDOWN: CNKeyDown(M); return;
    case CN_CHAR: CNChar(M); return;
    case CN_SYSCHAR: CNSysChar(M); return;
    case CM_ENTER: CMEnter(M); return;
    case CM_EXIT: CMExit(M); return;
    case CM_CHILDKEY: CMChildKey(M); return;
    case CM_DIALOGKEY: CMDialogKey(M); return;
    case CM_DIALOGCHAR: CMDialogChar(M); return;
    case CM_FOCUSCHANGED: CMFocusChanged(M); return;
    case CM_SHOWINGCHANGED: CMShowingChanged(M); return;
    case CM_RECREATEWND: CMRecreateWnd(M); return;
    case CM_INVALIDATE: CMInvalidate(M); return;
    case CM_SHOWHINTCHANGED: CMShowHintChanged(M); return;
    case CM_BORDERCHANGED: CMBorderChanged(M); return;
    default: TControl::Dispatch(M);
  }
}

void TWinControl::DefaultHandler(TMessage& M) {
  // With no window, the base class handles it.
  if (!FHandle) {
    TControl::DefaultHandler(M);
    return;
  }
  // Private notices mean nothing to the window class.
  if ((M.Msg >= CM_BASE && M.Msg < CM_BASE + 0x400) || (M.Msg >= CN_BASE && M.Msg < CN_BASE + 0x400)) return;
  // Messages reach the procedure CreateWnd chose. WM_SETTEXT also refreshes FText, keeping the
  // caption in step with the window.
  M.Result = CallWindowProc(FDefWndProc, FHandle, M.Msg, M.WParam, M.LParam);
  if (M.Msg == WM_SETTEXT) {
    const char* text = reinterpret_cast<const char*>(M.LParam);
    FText = text ? text : "";
  }
}

// -- streaming --

void TWinControl::GetChildren(const std::function<void(TComponent*)>& Proc, TComponent* Root) {
  // Only children owned by Root are passed to Proc.
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    if (c->Owner() == Root) Proc(c);
  }
}

void TWinControl::SetChildOrder(TComponent* Child, int Order) {
  // Order counts in Controls() index space, so a windowed child's position is offset by the number
  // of non-windowed children. Example: with 2 non-windowed children, Order 3 moves the windowed
  // child to FWinControls[1]. Out-of-range orders are clamped.
  if (auto* w = dynamic_cast<TWinControl*>(Child)) {
    auto it = std::find(FWinControls.begin(), FWinControls.end(), w);
    if (it == FWinControls.end()) return;
    FWinControls.erase(it);
    Order = std::clamp(Order - static_cast<int>(FControls.size()), 0, static_cast<int>(FWinControls.size()));
    FWinControls.insert(FWinControls.begin() + Order, w);
  } else if (auto* c = dynamic_cast<TControl*>(Child)) {
    auto it = std::find(FControls.begin(), FControls.end(), c);
    if (it == FControls.end()) return;
    FControls.erase(it);
    Order = std::clamp(Order, 0, static_cast<int>(FControls.size()));
    FControls.insert(FControls.begin() + Order, c);
  }
}

void TWinControl::ReadState(TReader* Reader) {
  // Alignment is held off while properties are read.
  DisableAlign();
  try {
    TControl::ReadState(Reader);
  } catch (...) {
    --FAlignLevel;
    throw;
  }
  EnableAlign();
}

void TWinControl::Loaded() {
  TControl::Loaded();
  // The tab list is rebuilt from the stored orders before windows may be created.
  FixupTabList();
  if (FParent || FParentWindow) UpdateControlState();
  Realign();
}

// ---- published properties ----

static const classes::TPublished<TWinControl, TControl> WinControlInfo([](classes::TPublisher<TWinControl>& p) {
  // Lists the properties and events readable by name, each with its getter and setter. TabOrder's
  // default of -1 is the value TabOrder returns for a control without a parent.
  p.Int("TabOrder", &TWinControl::TabOrder, &TWinControl::SetTabOrder).Default(-1);
  p.Bool("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop).Default(false);
  p.Int("BorderWidth", &TWinControl::BorderWidth, &TWinControl::SetBorderWidth).Default(0);
  p.Bool("DoubleBuffered", &TWinControl::DoubleBuffered, &TWinControl::SetDoubleBuffered).Default(false);
  p.Enum("ImeMode", &TWinControl::ImeMode, &TWinControl::SetImeMode).Default(imDontCare);
  p.String("ImeName", &TWinControl::ImeName, &TWinControl::SetImeName);
  p.Bool("Ctl3D", &TWinControl::Ctl3D, &TWinControl::SetCtl3D).Default(true);
  p.Bool("ParentCtl3D", &TWinControl::ParentCtl3D, &TWinControl::SetParentCtl3D).Default(true);
  p.Event("OnEnter", &TWinControl::OnEnter);
  p.Event("OnExit", &TWinControl::OnExit);
  p.Event("OnKeyDown", &TWinControl::OnKeyDown);
  p.Event("OnKeyPress", &TWinControl::OnKeyPress);
  p.Event("OnKeyUp", &TWinControl::OnKeyUp);
});

