/*
 * Implements the base control layer: enumeration name tables, shift-state helpers, file-wide
 * capture and hover tracking, size constraints, and the TControl, canvas and painted-control
 * classes. A message enters through Perform, which hands it to the replaceable WindowProc. The
 * default WndProc filters key and mouse traffic (parent form, designer, double-click folding,
 * automatic drag), and Dispatch then routes it to a WM_/CM_ handler or DefaultHandler. Property
 * setters store the value and Perform a CM_ notification, so repainting and parent-follow flags
 * are handled in the message handlers. Capture, the hovered control and the canvases holding
 * device contexts are shared state that the destructors and FreeDeviceContexts clear.
 */
#include "platform/controls/Controls.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

#include "platform/classes/Filer.h"
#include "platform/controls/ActnList.h"
#include "platform/controls/ControlsInternal.h"
#include "platform/controls/Forms.h"
#include "platform/controls/Menus.h"
#include "platform/gdi/Gdi.h"
#include "platform/rtl/SysUtils.h"
#include "platform/os/Cursors.h"
#include "platform/os/Input.h"
#include "platform/os/Painting.h"
#include "platform/os/WindowDC.h"
#include "platform/os/WindowPos.h"

// ---- names of the enumerations ----

const classes::TEnumInfo& EnumInfo(TAlign) {
  // Each table is a function-local static, built once on first call and returned by reference, so
  // callers may keep the reference.
  static const classes::TEnumInfo info{"TAlign", {"alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient", "alCustom"}};
  return info;
}
const classes::TEnumInfo& EnumInfo(TAnchorKind) {
  static const classes::TEnumInfo info{"TAnchorKind", {"akLeft", "akTop", "akRight", "akBottom"}};
  return info;
}
const classes::TEnumInfo& EnumInfo(TDragMode) {
  static const classes::TEnumInfo info{"TDragMode", {"dmManual", "dmAutomatic"}};
  return info;
}
const classes::TEnumInfo& EnumInfo(TBiDiMode) {
  static const classes::TEnumInfo info{
      "TBiDiMode", {"bdLeftToRight", "bdRightToLeft", "bdRightToLeftNoAlign", "bdRightToLeftReadingOnly"}};
  return info;
}
const classes::TEnumInfo& EnumInfo(TImeMode) {
  static const classes::TEnumInfo info{"TImeMode",
                                       {"imDisable", "imClose", "imOpen", "imDontCare", "imSAlpha", "imAlpha", "imHira",
                                        "imSKata", "imKata", "imChinese", "imSHanguel", "imHanguel"}};
  return info;
}
const classes::TEnumInfo& EnumInfo(TBevelCut) {
  static const classes::TEnumInfo info{"TBevelCut", {"bvNone", "bvLowered", "bvRaised", "bvSpace"}};
  return info;
}
const classes::TEnumInfo& EnumInfo(TShiftStateFlag) {
  static const classes::TEnumInfo info{"TShiftStateFlag",
                                       {"ssShift", "ssAlt", "ssCtrl", "ssLeft", "ssRight", "ssMiddle", "ssDouble"}};
  return info;
}

// Mouse messages carry Shift, Ctrl and button bits in their key word but no Alt bit, so Alt comes
// from the live keyboard state; e.g. Keys = MK_SHIFT|MK_LBUTTON with Alt held gives {ssShift,
// ssLeft, ssAlt}.
TShiftState KeysToShiftState(WORD Keys) {
  TShiftState s;
  if (Keys & MK_SHIFT) s.Include(ssShift);
  if (Keys & MK_CONTROL) s.Include(ssCtrl);
  if (Keys & MK_LBUTTON) s.Include(ssLeft);
  if (Keys & MK_RBUTTON) s.Include(ssRight);
  if (Keys & MK_MBUTTON) s.Include(ssMiddle);
  if (GetKeyState(VK_MENU) < 0) s.Include(ssAlt);
  return s;
}

// Built only from GetKeyState, whose result is negative while a key or button is down; ssDouble is
// never set here.
TShiftState KeyboardStateToShiftState() {
  TShiftState s;
  if (GetKeyState(VK_SHIFT) < 0) s.Include(ssShift);
  if (GetKeyState(VK_CONTROL) < 0) s.Include(ssCtrl);
  if (GetKeyState(VK_MENU) < 0) s.Include(ssAlt);
  if (GetKeyState(VK_LBUTTON) < 0) s.Include(ssLeft);
  if (GetKeyState(VK_RBUTTON) < 0) s.Include(ssRight);
  if (GetKeyState(VK_MBUTTON) < 0) s.Include(ssMiddle);
  return s;
}

// The context bit of a key message's LPARAM is set when Alt was down for that key; it is or'ed
// with the live Alt state. No mouse buttons are included.
TShiftState KeyDataToShiftState(LPARAM KeyData) {
  constexpr LPARAM AltMask = 0x20000000;
  TShiftState s;
  if (GetKeyState(VK_SHIFT) < 0) s.Include(ssShift);
  if (GetKeyState(VK_CONTROL) < 0) s.Include(ssCtrl);
  if ((KeyData & AltMask) || GetKeyState(VK_MENU) < 0) s.Include(ssAlt);
  return s;
}

// ---- shared state of the controls ----

namespace controls {

// The literal always contains %s, so find never returns npos here; Control is dereferenced for its
// name.
std::string ParentRequiredMessage(const TControl* Control) {
  std::string m = "Control '%s' has no parent window";
  return m.replace(m.find("%s"), 2, Control->Name());
}

// A non-windowed control that holds the mouse; the OS capture itself sits on its parent's window
// (see SetCaptureControl).
TControl* CaptureControl = nullptr;

}  // namespace controls

using controls::CaptureControl;
using controls::ParentRequiredMessage;

namespace {

// The control under the mouse as last seen by UpdateMouseControl; a destroyed control clears it in
// its destructor.
TControl* MouseCtl = nullptr;
// Canvases that currently hold a device context; CreateHandle adds a canvas only when it has none
// and FreeHandle removes it, so each canvas appears at most once.
std::vector<TControlCanvas*> CanvasList;

// The hint text of a control or the first of its parents that has one.
std::string HintOf(TControl* Control) {
  // Returns an empty string when no control in the chain has a hint or Control is null.
  for (TControl* c = Control; c; c = c->Parent())
    if (!c->Hint().empty()) return c->Hint();
  return {};
}

}  // namespace

// ---- TSizeConstraints ----

void TSizeConstraints::SetMaxHeight(int Value) {
  // Lowering a positive maximum below the minimum pulls the minimum down with it; e.g. Min 50, set
  // Max 30 gives Min 30 and Max 30. A Max of 0 means no limit and leaves Min alone.
  if (Value == FMaxHeight) return;
  FMaxHeight = Value;
  if (Value > 0 && Value < FMinHeight) FMinHeight = Value;
  Change();
}
void TSizeConstraints::SetMaxWidth(int Value) {
  if (Value == FMaxWidth) return;
  FMaxWidth = Value;
  if (Value > 0 && Value < FMinWidth) FMinWidth = Value;
  Change();
}
void TSizeConstraints::SetMinHeight(int Value) {
  if (Value == FMinHeight) return;
  FMinHeight = Value;
  // Raising the minimum above a positive maximum pushes the maximum up; e.g. Max 100, set Min 120
  // gives Max 120. A Max of 0 stays unlimited.
  if (FMaxHeight > 0 && Value > FMaxHeight) FMaxHeight = Value;
  Change();
}
void TSizeConstraints::SetMinWidth(int Value) {
  if (Value == FMinWidth) return;
  FMinWidth = Value;
  if (FMaxWidth > 0 && Value > FMaxWidth) FMaxWidth = Value;
  Change();
}
void TSizeConstraints::Change() {
  // TControl's constructor hooks OnChange to DoConstraintsChange, which re-applies the current
  // bounds.
  if (OnChange) OnChange(this);
}
void TSizeConstraints::Assign(TPersistent* Source) {
  // Copies the four fields directly, without the setters' cross-adjustment, and raises one Change;
  // any other source type goes to the base class.
  if (auto* s = dynamic_cast<TSizeConstraints*>(Source)) {
    FMinHeight = s->FMinHeight;
    FMaxHeight = s->FMaxHeight;
    FMinWidth = s->FMinWidth;
    FMaxWidth = s->FMaxWidth;
    Change();
    return;
  }
  TPersistent::Assign(Source);
}

// ---- free routines ----

TWinControl* FindControl(HWND Wnd) { return TWinControl::FindControl(Wnd); }

TWinControl* FindVCLWindow(TPoint Pos) {
  // Starts at the topmost window under the screen point and climbs OS parents until one maps to a
  // control, so a point over a foreign child window still finds the control that contains it.
  for (HWND wnd = WindowFromPoint(Pos); wnd; wnd = GetParent(wnd))
    if (TWinControl* c = FindControl(wnd)) return c;
  return nullptr;
}

TControl* FindDragTarget(TPoint Pos, bool AllowDisabled) {
  TWinControl* window = FindVCLWindow(Pos);
  if (!window) return nullptr;
  // Prefers a child control of that window at the point (disabled ones too when AllowDisabled) and
  // falls back to the window itself.
  if (TControl* c = window->ControlAtPos(window->ScreenToClient(Pos), AllowDisabled)) return c;
  return window;
}

TControl* GetCaptureControl() {
  TControl* result = FindControl(GetCapture());
  // The OS only knows the window that holds capture; when the recorded non-windowed CaptureControl
  // is a child of that window, it is reported instead.
  if (result && CaptureControl && CaptureControl->Parent() == result) result = CaptureControl;
  return result;
}

// Always releases the current capture first. A windowed control captures on its own handle; a
// non-windowed one is recorded in CaptureControl and captures on its parent's handle, and one
// without a parent gets no capture.
void SetCaptureControl(TControl* Control) {
  ReleaseCapture();
  CaptureControl = nullptr;
  if (!Control) return;
  auto* win = dynamic_cast<TWinControl*>(Control);
  if (!win) {
    if (!Control->Parent()) return;
    CaptureControl = Control;
    win = Control->Parent();
  }
  SetCapture(win->Handle());
}

TCustomForm* GetParentForm(TControl* Control) {
  if (!Control) return nullptr;
  while (Control->Parent()) Control = Control->Parent();
  return dynamic_cast<TCustomForm*>(Control);
}

TCustomForm* ValidParentForm(TControl* Control) {
  TCustomForm* form = GetParentForm(Control);
  if (!form) throw EInvalidOperation(ParentRequiredMessage(Control));
  return form;
}

bool IsAccel(UINT Key, const std::string& Caption) {
  // Only the first single & counts as the accelerator marker: && is a literal ampersand and is
  // skipped, and a trailing & has no following character, so the loop stops before it. E.g. "Save
  // && E&xit" with Key 'X' reaches &x and returns true.
  for (size_t i = 0; i + 1 < Caption.size(); ++i) {
    if (Caption[i] != '&') continue;
    if (Caption[i + 1] == '&') {
      ++i;
      continue;
    }
    unsigned char c = static_cast<unsigned char>(Caption[i + 1]);
    // The low byte is compared case-insensitively, but Key < 0x100 is also required, so a larger
    // key with a matching low byte is rejected.
    return std::toupper(c) == std::toupper(static_cast<int>(Key & 0xFF)) && Key < 0x100;
  }
  return false;
}

std::string GetShortHint(const std::string& Hint) {
  // Text before the first | is the short hint, the whole string when there is no |; e.g.
  // "Open|Open a file" gives "Open".
  size_t bar = Hint.find('|');
  return bar == std::string::npos ? Hint : Hint.substr(0, bar);
}

std::string GetLongHint(const std::string& Hint) {
  // Text after the first | is the long hint, the whole string when there is no |; e.g. "A|B|C"
  // gives "B|C".
  size_t bar = Hint.find('|');
  return bar == std::string::npos ? Hint : Hint.substr(bar + 1);
}

namespace controls {

TControl* MouseControl() { return MouseCtl; }

void UpdateMouseControl(TPoint Screen) {
  // Called on mouse moves with a screen point; disabled controls count. Nothing happens while the
  // same control stays under the mouse.
  TControl* target = FindDragTarget(Screen, true);
  if (MouseCtl == target) return;
  TControl* capture = GetCaptureControl();
  // While some control holds capture, only the capturing control is notified; with no capture any
  // hovered control is.
  auto notify = [&](UINT Msg) {
    if (MouseCtl && (!capture || MouseCtl == capture)) MouseCtl->Perform(Msg, 0, 0);
  };
  // notify reads MouseCtl when called, so this call goes to the old control and the call after the
  // assignment goes to the new one.
  notify(CM_MOUSELEAVE);
  MouseCtl = target;
  notify(CM_MOUSEENTER);
  // The application hint becomes the long part of the nearest hint up the new control's parent
  // chain, or empty when there is no control there.
  if (Application) Application->SetHint(GetLongHint(HintOf(MouseCtl)));
}

void FreeDeviceContexts() {
  while (!CanvasList.empty()) CanvasList.back()->FreeHandle();
}

}  // namespace controls

// ---- TControl ----

TControl::TControl(TComponent* AOwner)
    : TComponent(AOwner), FFont(std::make_unique<TFont>()), FConstraints(std::make_unique<TSizeConstraints>(this)) {
  // Perform always calls through WindowProc, so replacing it intercepts every message sent with
  // Perform.
  WindowProc = [this](TMessage& M) { WndProc(M); };
  // Any change to the font object marks the font as no longer inherited and sends CM_FONTCHANGED.
  FFont->OnChange = [this](TObject*) { FontChanged(); };
  FConstraints->OnChange = [this](TObject*) { DoConstraintsChange(); };
}

TControl::~TControl() {
  // Shared references are dropped before the control leaves its parent: the action link,
  // application, drag and dock records, the hovered control and capture.
  SetAction(nullptr);
  if (Application) Application->ControlDestroyed(this);
  controls::ForgetDragged(this);
  controls::ForgetDockClient(this);
  if (MouseCtl == this) MouseCtl = nullptr;
  if (CaptureControl == this) {
    CaptureControl = nullptr;
    // Capture is released only when the OS capture still sits on the parent's window, where
    // SetCaptureControl put it.
    if (FParent && FParent->HandleAllocated() && GetCapture() == FParent->FHandle) ReleaseCapture();
  }
  SetParent(nullptr);
}

LRESULT TControl::Perform(UINT Msg, WPARAM WParam, LPARAM LParam) {
  // Result starts at 0, so a message no handler answers returns 0.
  TMessage m{Msg, WParam, LParam, 0};
  WindowProc(m);
  return m.Result;
}

void TControl::SetParent(TWinControl* AParent) {
  // Moving to another parent removes the control from the old one first; null just detaches.
  // Anchor rules are recomputed only when a new parent is set.
  if (FParent == AParent) return;
  if (AParent == this) throw EInvalidOperation("A control cannot have itself as its parent");
  if (FParent) FParent->RemoveControl(this);
  if (AParent) {
    AParent->InsertControl(this);
    UpdateAnchorRules();
  }
}

TComponent* TControl::GetParentComponent() const { return FParent; }

void TControl::SetParentComponent(TComponent* Value) {
  // Only a windowed component can become the parent; any other value is ignored without error.
  if (auto* w = dynamic_cast<TWinControl*>(Value)) SetParent(w);
}

void TControl::ReadState(TReader* Reader) {
  // csReadingState marks the control while its stored properties stream in; the catch clears it
  // before rethrowing, so a failed read does not leave it set.
  FControlState.Include(csReadingState);
  if (auto* w = dynamic_cast<TWinControl*>(Reader->Parent())) SetParent(w);
  try {
    TComponent::ReadState(Reader);
  } catch (...) {
    FControlState.Exclude(csReadingState);
    throw;
  }
  FControlState.Exclude(csReadingState);
  // With a parent, the four parent-follow messages let the control take the parent's color, font,
  // show-hint and bidi mode for each of these still marked as inherited.
  if (FParent) {
    Perform(CM_PARENTCOLORCHANGED, 0, 0);
    Perform(CM_PARENTFONTCHANGED, 0, 0);
    Perform(CM_PARENTSHOWHINTCHANGED, 0, 0);
    Perform(CM_PARENTBIDIMODECHANGED, 0, 0);
  }
}

void TControl::Loaded() {
  TComponent::Loaded();
  // csLoading is cleared before anchor rules are taken from the loaded bounds and parent.
  SetComponentState(csLoading, false);
  UpdateAnchorRules();
}

void TControl::SetName(const std::string& NewName) {
  const std::string old = Name();
  // The caption follows the name only when csSetCaption is set, the caption still equals the old
  // name and neither this control nor a control owner is loading; e.g. Button1 captioned Button1
  // renamed to OK shows OK, while a caption changed to Save stays.
  const bool changeText = FControlStyle.Contains(csSetCaption) && !HasState(csLoading) && old == GetText() &&
                          (!Owner() || !dynamic_cast<TControl*>(Owner()) || !Owner()->HasState(csLoading));
  TComponent::SetName(NewName);
  if (changeText) SetText(NewName);
}

void TControl::DefineProperties(TFiler* Filer) {
  TComponent::DefineProperties(Filer);
  // The size of the parent when the anchors were designed: read and dropped, the anchors take
  // the parent's size after loading.
  Filer->DefineProperty(
      "DesignSize",
      [](TReader* R) {
        R->ReadListBegin();
        while (!R->EndOfList()) R->ReadInteger();
        R->ReadListEnd();
      },
      nullptr, false);
}

void TControl::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  // Clears the menu pointer when that menu is removed, and lets ForgetAction drop a reference to
  // any removed component.
  if (Operation == opRemove && AComponent == FPopupMenu) FPopupMenu = nullptr;
  if (Operation == opRemove) ForgetAction(AComponent);
}

void TControl::SetPopupMenu(TPopupMenu* Value) {
  if (Value == FPopupMenu) return;
  // Free notification moves from the old menu to the new one, so Notification can clear FPopupMenu
  // when the menu goes away.
  if (FPopupMenu) FPopupMenu->RemoveFreeNotification(this);
  FPopupMenu = Value;
  if (FPopupMenu) FPopupMenu->FreeNotification(this);
}

// -- bounds --

void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  // CheckNewSize clamps the requested size in place and returns true here; a rectangle unchanged
  // after clamping stops early.
  if (!CheckNewSize(AWidth, AHeight)) return;
  if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) return;
  const bool resized = AWidth != FWidth || AHeight != FHeight;
  // The old area is invalidated before the fields change and the new area after; IsOpaque false
  // lets the uncovered old background be erased.
  InvalidateControl(FVisible, false);
  FLeft = ALeft;
  FTop = ATop;
  FWidth = AWidth;
  FHeight = AHeight;
  UpdateAnchorRules();
  Invalidate();
  Perform(WM_WINDOWPOSCHANGED, 0, 0);
  RequestAlign();
  // Resize fires only for a real size change outside loading; a pure move does not fire it.
  if (resized && !HasState(csLoading)) Resize();
}

bool TControl::CheckNewSize(int& AWidth, int& AHeight) {
  int w = AWidth, h = AHeight;
  // Autosize may adjust the candidate first; the limits then pass through ConstrainedResize by
  // reference, and a limit of 0 means none.
  if (FAutoSize && !HasState(csLoading)) CanAutoSize(w, h);
  int minW = FConstraints->MinWidth(), minH = FConstraints->MinHeight();
  int maxW = FConstraints->MaxWidth(), maxH = FConstraints->MaxHeight();
  ConstrainedResize(minW, minH, maxW, maxH);
  // Max is applied before Min, so when Min exceeds Max, Min wins. E.g. width 500 with MaxWidth 300
  // gives 300; width -5 with no limits gives 0.
  if (maxW > 0 && w > maxW) w = maxW;
  if (minW > 0 && w < minW) w = minW;
  if (maxH > 0 && h > maxH) h = maxH;
  if (minH > 0 && h < minH) h = minH;
  AWidth = std::max(w, 0);
  AHeight = std::max(h, 0);
  return true;
}

// Default hooks leave the limits and the size unchanged.
void TControl::ConstrainedResize(int&, int&, int&, int&) {}
bool TControl::CanAutoSize(int&, int&) { return true; }

void TControl::AdjustSize() {
  // Re-applies the current bounds so CheckNewSize clamps them again; skipped while loading.
  if (!HasState(csLoading)) SetBounds(FLeft, FTop, FWidth, FHeight);
}

void TControl::SetAutoSize(bool Value) {
  if (FAutoSize == Value) return;
  FAutoSize = Value;
  // Turning autosize on resizes at once; turning it off keeps the current size.
  if (Value) AdjustSize();
}

void TControl::DoConstraintsChange() { AdjustSize(); }

TRect TControl::ClientRect() { return {0, 0, FWidth, FHeight}; }

void TControl::SetClientSize(TPoint Value) {
  TRect client = ClientRect();
  // Keeps the non-client margin: e.g. width 120 with client width 100 and Value.X 200 gives a new
  // width 220.
  SetBounds(FLeft, FTop, FWidth - client.Right + Value.X, FHeight - client.Bottom + Value.Y);
}

TPoint TControl::ClientOrigin() {
  // The client origin is the parent's client origin offset by Left and Top; without a parent it
  // throws.
  if (!FParent) throw EInvalidOperation(ParentRequiredMessage(this));
  TPoint p = FParent->ClientOrigin();
  return {p.X + FLeft, p.Y + FTop};
}

TPoint TControl::ClientToScreen(TPoint Point) {
  TPoint o = ClientOrigin();
  return {Point.X + o.X, Point.Y + o.Y};
}

TPoint TControl::ScreenToClient(TPoint Point) {
  TPoint o = ClientOrigin();
  return {Point.X - o.X, Point.Y - o.Y};
}

TPoint TControl::ParentToClient(TPoint Point, TWinControl* AParent) {
  if (!AParent) AParent = FParent;
  if (!AParent) throw EInvalidOperation(ParentRequiredMessage(this));
  // Converts through screen coordinates, so AParent (default the own parent) need not be the
  // direct parent.
  return ScreenToClient(AParent->ClientToScreen(Point));
}

void TControl::UpdateBoundsRect(const TRect& R) {
  // Stores the rectangle without invalidating, aligning or firing Resize; anchor rules are
  // computed before the fields change, from the old bounds.
  UpdateAnchorRules();
  FLeft = R.Left;
  FTop = R.Top;
  FWidth = R.Width();
  FHeight = R.Height();
}

// -- appearance --

void TControl::SetVisible(bool Value) {
  if (FVisible == Value) return;
  // VisibleChanging runs before the field changes; CM_VISIBLECHANGED then carries the new value in
  // WParam as 1 or 0, and alignment is requested.
  VisibleChanging();
  FVisible = Value;
  Perform(CM_VISIBLECHANGED, Value ? 1 : 0, 0);
  RequestAlign();
}

void TControl::Show() {
  // The parent is asked to show the control before the control's own flag turns on.
  if (FParent) FParent->ShowControl(this);
  SetVisible(true);
}

void TControl::Hide() { SetVisible(false); }

// Through Change an own value clears the matching Parent flag where one is passed, so the control
// stops inheriting; Enabled and Cursor have none.
void TControl::SetEnabled(bool Value) { Change(FEnabled, Value, nullptr, CM_ENABLEDCHANGED); }
void TControl::SetColor(TColor Value) { Change(FColor, Value, &FParentColor, CM_COLORCHANGED); }
void TControl::SetParentColor(bool Value) { ChangeParentFlag(FParentColor, Value, CM_PARENTCOLORCHANGED); }
void TControl::SetParentFont(bool Value) { ChangeParentFlag(FParentFont, Value, CM_PARENTFONTCHANGED); }
void TControl::SetShowHint(bool Value) { Change(FShowHint, Value, &FParentShowHint, CM_SHOWHINTCHANGED); }
void TControl::SetParentShowHint(bool Value) { ChangeParentFlag(FParentShowHint, Value, CM_PARENTSHOWHINTCHANGED); }
void TControl::SetCursor(TCursor Value) { Change(FCursor, Value, nullptr, CM_CURSORCHANGED); }
void TControl::SetBiDiMode(TBiDiMode Value) { Change(FBiDiMode, Value, &FParentBiDiMode, CM_BIDIMODECHANGED); }
void TControl::SetParentBiDiMode(bool Value) { ChangeParentFlag(FParentBiDiMode, Value, CM_PARENTBIDIMODECHANGED); }

template <class V>
void TControl::Change(V& Field, V Value, bool* FollowsParent, UINT Msg) {
  // Equal values send nothing; otherwise the field is stored, the parent-follow flag dropped if
  // given, and Msg sent.
  if (Field == Value) return;
  Field = Value;
  if (FollowsParent) *FollowsParent = false;
  Perform(Msg, 0, 0);
}

void TControl::ChangeParentFlag(bool& Flag, bool Value, UINT Msg) {
  if (Flag == Value) return;
  Flag = Value;
  // The message goes out only on a real change, with a parent and outside reading; its handler
  // copies the parent's value when the flag is on.
  if (FParent && !HasState(csReading)) Perform(Msg, 0, 0);
}

void TControl::FontChanged() {
  // Clears FParentFont on every font change; CMParentFontChanged sets it back after its own
  // SetFont.
  FParentFont = false;
  Perform(CM_FONTCHANGED, 0, 0);
}

std::string TControl::GetText() {
  // Length and text are fetched by message, so any handler override supplies the text. The buffer
  // has one extra byte for the terminator and the result is cut to the copied count, clamped to
  // 0..length; e.g. length 5 gives a 6-byte buffer and copied 5 keeps 5 chars.
  LRESULT length = Perform(WM_GETTEXTLENGTH, 0, 0);
  std::string text(static_cast<size_t>(std::max<LRESULT>(length, 0)) + 1, '\0');
  LRESULT copied = Perform(WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<size_t>(std::clamp<LRESULT>(copied, 0, length)));
  return text;
}

void TControl::SetText(const std::string& Value) {
  // Setting the same text sends neither WM_SETTEXT nor CM_TEXTCHANGED.
  if (GetText() == Value) return;
  Perform(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Value.c_str()));
  Perform(CM_TEXTCHANGED, 0, 0);
}

// Without a parent the control is never showing.
bool TControl::Showing() const { return FVisible && FParent && FParent->Showing(); }

// -- repainting --

void TControl::InvalidateControl(bool IsVisible, bool IsOpaque) {
  // Nothing happens unless the control counts as visible and the parent has a window handle; the
  // rectangle is in the parent's client coordinates.
  if (!IsVisible || !FParent || !FParent->HandleAllocated()) return;
  TRect r = BoundsRect();
  // The background needs no erasing when an opaque sibling above covers the whole rectangle.
  auto backgroundClipped = [&] {
    // SetZOrder puts the topmost control at the end of FControls, so only entries after this one
    // can cover it; a cover must be visible, opaque and contain the whole rectangle.
    auto& list = FParent->FControls;
    auto it = std::find(list.begin(), list.end(), this);
    for (auto above = (it == list.end() ? list.end() : it + 1); above != list.end(); ++above) {
      TControl* c = *above;
      if (!c->FVisible || !c->FControlStyle.Contains(csOpaque)) continue;
      TRect i;
      TRect b = c->BoundsRect();
      IntersectRect(&i, &r, &b);
      if (i == r) return true;
    }
    return false;
  };
  // Erasing is skipped when the control or the parent is opaque or a sibling covers it;
  // backgroundClipped runs only when the first two are false.
  const bool erase = !(IsOpaque || FParent->FControlStyle.Contains(csOpaque) || backgroundClipped());
  InvalidateRect(FParent->FHandle, &r, erase ? TRUE : FALSE);
}

void TControl::Invalidate() { InvalidateControl(FVisible, FControlStyle.Contains(csOpaque)); }

void TControl::Update() {
  // A non-windowed control has no window of its own, so updating flushes the parent's pending
  // paint.
  if (FParent) FParent->Update();
}

void TControl::Repaint() {
  if (!FVisible || !FParent || !FParent->HandleAllocated()) return;
  // An opaque control is painted at once through the parent's PaintControls, starting at this
  // control, on a parent DC clipped to its bounds; others invalidate and then force the parent to
  // paint.
  if (FControlStyle.Contains(csOpaque)) {
    HDC dc = GetDC(FParent->FHandle);
    IntersectClipRect(dc, FLeft, FTop, FLeft + FWidth, FTop + FHeight);
    FParent->PaintControls(dc, this);
    ReleaseDC(FParent->FHandle, dc);
  } else {
    Invalidate();
    Update();
  }
}

void TControl::SetZOrder(bool TopMost) {
  if (!FParent) return;
  auto& list = FParent->FControls;
  auto it = std::find(list.begin(), list.end(), this);
  if (it == list.end()) return;
  list.erase(it);
  // The end of the list is on top and the front is at the bottom; a control missing from the list
  // is left alone.
  if (TopMost) list.push_back(this);
  else list.insert(list.begin(), this);
  // The repaint erases the background unless the control is opaque and was sent to the back.
  InvalidateControl(FVisible, !TopMost && FControlStyle.Contains(csOpaque));
}

HDC TControl::GetDeviceContext(HWND& WindowHandle) {
  if (!FParent) throw EInvalidOperation(ParentRequiredMessage(this));
  HDC dc = FParent->GetDeviceContext(WindowHandle);
  // The parent's DC is shifted to Left/Top and clipped to the control's size, so drawing at 0,0
  // lands at the control's corner; WindowHandle receives the window needed for ReleaseDC.
  SetViewportOrgEx(dc, FLeft, FTop, nullptr);
  IntersectClipRect(dc, 0, 0, FWidth, FHeight);
  return dc;
}

// -- capture --

bool TControl::MouseCapture() const { return GetCaptureControl() == this; }

void TControl::SetMouseCapture(bool Value) {
  // Capture is set or released only when the state actually changes.
  if (MouseCapture() == Value) return;
  SetCaptureControl(Value ? this : nullptr);
}

void TControl::SendCancelMode(TControl* Sender) {
  // Every form up the chain, the control itself included, is told to cancel modes, with Sender as
  // the originating control.
  for (TControl* c = this; c; c = c->FParent)
    if (auto* form = dynamic_cast<TCustomForm*>(c)) form->SendCancelMode(Sender);
}

// -- messages --

void TControl::WndProc(TMessage& Message) {
  if (Message.Msg >= WM_KEYFIRST && Message.Msg <= WM_KEYLAST) {
    TCustomForm* form = GetParentForm(this);
    // The parent form may consume key messages; then nothing further runs.
    if (form && form->WantChildKey(this, Message)) return;
  } else if (Message.Msg >= WM_MOUSEFIRST && Message.Msg <= WM_MOUSELAST) {
    if (DesignerTakesMouse(Message)) return;
    // Without csDoubleClicks a double-click becomes another button-down; one subtraction serves
    // all three buttons because each button's down and double-click codes are the same distance
    // apart.
    if (!FControlStyle.Contains(csDoubleClicks)) {
      switch (Message.Msg) {
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDBLCLK:
        case WM_MBUTTONDBLCLK:
          Message.Msg -= WM_LBUTTONDBLCLK - WM_LBUTTONDOWN;
          break;
      }
    }
    switch (Message.Msg) {
      case WM_MOUSEMOVE:
        // Hover tracking needs ClientToScreen, so it runs only for a control with a parent or a
        // windowed one.
        if (FParent || dynamic_cast<TWinControl*>(this))
          controls::UpdateMouseControl(ClientToScreen(LParamToPoint(Message.LParam)));
        if (Application) Application->HintMouseMessage(this, Message);
        break;
      case WM_LBUTTONDOWN:
      case WM_LBUTTONDBLCLK:
        // Automatic drag mode starts dragging on a left press and swallows the message, so no
        // capture, click or MouseDown follows.
        if (FDragMode == dmAutomatic) {
          BeginAutoDrag();
          return;
        }
        FControlState.Include(csLButtonDown);
        break;
      case WM_LBUTTONUP:
        FControlState.Exclude(csLButtonDown);
        break;
    }
  }
  Dispatch(Message);
}

bool TControl::DesignerTakesMouse(TMessage& Message) {
  // Returns true when the designer took the message; a nonzero CM_DESIGNHITTEST answer keeps it
  // with the control.
  if (!HasState(csDesigning)) return false;
  TCustomForm* form = GetParentForm(this);
  if (!form || !form->Designer()) return false;
  // The control is asked with the message's keys and client point whether it handles the
  // mouse there itself; a wheel message carries a screen point.
  const TPoint at = Message.Msg == WM_MOUSEWHEEL ? ScreenToClient(LParamToPoint(Message.LParam))
                                                 : LParamToPoint(Message.LParam);
  if (Perform(CM_DESIGNHITTEST, Message.WParam, PointToLParam(at)) != 0) return false;
  form->Designer()->MouseMessage(this, Message);
  return true;
}

void TControl::Dispatch(TMessage& M) {
  // The visible- and text-changed cases also notify the dock host; messages without a case go to
  // DefaultHandler.
  switch (M.Msg) {
    case WM_LBUTTONDOWN: WMLButtonDown(M); return;
    case WM_LBUTTONUP: WMLButtonUp(M); return;
    case WM_LBUTTONDBLCLK: WMLButtonDblClk(M); return;
    case WM_RBUTTONDOWN: WMRButtonDown(M); return;
    case WM_RBUTTONUP: WMRButtonUp(M); return;
    case WM_RBUTTONDBLCLK: WMRButtonDblClk(M); return;
    case WM_MBUTTONDOWN: WMMButtonDown(M); return;
    case WM_MBUTTONUP: WMMButtonUp(M); return;
    case WM_MBUTTONDBLCLK: WMMButtonDblClk(M); return;
    case WM_MOUSEMOVE: WMMouseMove(M); return;
    case WM_CANCELMODE: WMCancelMode(M); return;
    case WM_WINDOWPOSCHANGED: WMWindowPosChanged(M); return;
    case CM_ENABLEDCHANGED: CMEnabledChanged(M); return;
    case CM_VISIBLECHANGED:
      CMVisibleChanged(M);
      controls::NotifyDockHost(this, M.Msg);
      return;
    case CM_FONTCHANGED: CMFontChanged(M); return;
    case CM_COLORCHANGED: CMColorChanged(M); return;
    case CM_PARENTFONTCHANGED: CMParentFontChanged(M); return;
    case CM_PARENTCOLORCHANGED: CMParentColorChanged(M); return;
    case CM_PARENTSHOWHINTCHANGED: CMParentShowHintChanged(M); return;
    case CM_PARENTBIDIMODECHANGED: CMParentBiDiModeChanged(M); return;
    case CM_TEXTCHANGED:
      CMTextChanged(M);
      controls::NotifyDockHost(this, M.Msg);
      return;
    case CM_MOUSEENTER: CMMouseEnter(M); return;
    case CM_MOUSELEAVE: CMMouseLeave(M); return;
    case CM_HITTEST: CMHitTest(M); return;
    case CM_HINTSHOW: CMHintShow(M); return;
    case CM_DRAG: CMDrag(M); return;
    case CM_MOUSEWHEEL: CMMouseWheel(M); return;
    case CM_SYSCOLORCHANGE: CMSysColorChange(M); return;
    default: DefaultHandler(M);
  }
}

void TControl::DefaultHandler(TMessage& M) {
  // Keeps the text in FText for the get-length, get-text and set-text messages; other messages
  // leave Result as it was.
  switch (M.Msg) {
    case WM_GETTEXTLENGTH:
      M.Result = static_cast<LRESULT>(FText.size());
      break;
    case WM_GETTEXT: {
      char* buffer = reinterpret_cast<char*>(M.LParam);
      if (!buffer || M.WParam == 0) {
        M.Result = 0;
        break;
      }
      // WParam is the buffer size including the terminator; e.g. a 4-char text into a 3-byte
      // buffer copies 2 chars and returns 2.
      size_t n = std::min<size_t>(FText.size(), M.WParam - 1);
      std::memcpy(buffer, FText.data(), n);
      buffer[n] = '\0';
      M.Result = static_cast<LRESULT>(n);
      break;
    }
    case WM_SETTEXT: {
      const char* text = reinterpret_cast<const char*>(M.LParam);
      // A null text pointer stores an empty string.
      FText = text ? text : "";
      M.Result = TRUE;
      break;
    }
    default:
      break;
  }
}

void TControl::DoMouseDown(TMessage& Message, TMouseButton Button, TShiftState Shift) {
  // csNoStdEvents suppresses the event; Shift adds ssDouble for double-clicks to the keys taken
  // from WParam.
  if (FControlStyle.Contains(csNoStdEvents)) return;
  TPoint p = LParamToPoint(Message.LParam);
  MouseDown(Button, KeysToShiftState(static_cast<WORD>(Message.WParam)) + Shift, p.X, p.Y);
}

void TControl::DoMouseUp(TMessage& Message, TMouseButton Button) {
  if (FControlStyle.Contains(csNoStdEvents)) return;
  TPoint p = LParamToPoint(Message.LParam);
  MouseUp(Button, KeysToShiftState(static_cast<WORD>(Message.WParam)), p.X, p.Y);
}

void TControl::WMLButtonDown(TMessage& M) {
  // Other modes are cancelled first, then default handling, capture when the style asks for it,
  // and a pending click marked for the button-up.
  SendCancelMode(this);
  DefaultHandler(M);
  if (FControlStyle.Contains(csCaptureMouse)) SetMouseCapture(true);
  if (FControlStyle.Contains(csClickEvents)) FControlState.Include(csClicked);
  DoMouseDown(M, mbLeft, {});
}

void TControl::WMLButtonDblClk(TMessage& M) {
  SendCancelMode(this);
  DefaultHandler(M);
  if (FControlStyle.Contains(csCaptureMouse)) SetMouseCapture(true);
  // A double-click fires DblClick at once and does not set csClicked, so the button-up that
  // follows fires no Click.
  if (FControlStyle.Contains(csClickEvents)) DblClick();
  DoMouseDown(M, mbLeft, {ssDouble});
}

void TControl::WMLButtonUp(TMessage& M) {
  DefaultHandler(M);
  // Capture is released before Click runs.
  if (FControlStyle.Contains(csCaptureMouse)) SetMouseCapture(false);
  if (FControlState.Contains(csClicked)) {
    FControlState.Exclude(csClicked);
    TRect client = ClientRect();
    // Click fires only for a press this control saw and a release inside its client rectangle.
    if (client.Contains(LParamToPoint(M.LParam))) Click();
  }
  DoMouseUp(M, mbLeft);
}

// The right and middle buttons: the default processing, then the event.
void TControl::OtherButton(TMessage& M, TMouseButton Button, bool Down, TShiftState Shift) {
  DefaultHandler(M);
  if (Down) DoMouseDown(M, Button, Shift);
  else DoMouseUp(M, Button);
}
void TControl::WMRButtonDown(TMessage& M) { OtherButton(M, mbRight, true, {}); }
void TControl::WMRButtonUp(TMessage& M) { OtherButton(M, mbRight, false, {}); }
void TControl::WMRButtonDblClk(TMessage& M) { OtherButton(M, mbRight, true, {ssDouble}); }
void TControl::WMMButtonDown(TMessage& M) { OtherButton(M, mbMiddle, true, {}); }
void TControl::WMMButtonUp(TMessage& M) { OtherButton(M, mbMiddle, false, {}); }
void TControl::WMMButtonDblClk(TMessage& M) { OtherButton(M, mbMiddle, true, {ssDouble}); }

void TControl::WMMouseMove(TMessage& M) {
  DefaultHandler(M);
  // Default handling always runs; csNoStdEvents suppresses only the event.
  if (FControlStyle.Contains(csNoStdEvents)) return;
  TPoint p = LParamToPoint(M.LParam);
  MouseMove(KeysToShiftState(static_cast<WORD>(M.WParam)), p.X, p.Y);
}

void TControl::WMCancelMode(TMessage& M) {
  // Clears the press and pending-click state and drops capture if held, so an interrupted press
  // yields no Click.
  FControlState.Exclude(csClicked);
  FControlState.Exclude(csLButtonDown);
  if (MouseCapture()) SetMouseCapture(false);
  DefaultHandler(M);
}

void TControl::WMWindowPosChanged(TMessage& M) { DefaultHandler(M); }

void TControl::CMEnabledChanged(TMessage&) { Invalidate(); }

void TControl::CMVisibleChanged(TMessage&) {
  // The area is repainted whatever the new visibility; the background is not erased when the
  // control becomes visible and is opaque.
  InvalidateControl(true, FVisible && FControlStyle.Contains(csOpaque));
}

void TControl::CMFontChanged(TMessage&) { Invalidate(); }
void TControl::CMColorChanged(TMessage&) { Invalidate(); }

void TControl::CMParentFontChanged(TMessage& M) {
  if (!FParentFont) return;
  // A nonzero WParam means LParam carries the font; otherwise the parent's font is used when there
  // is a parent.
  TFont* source = M.WParam ? reinterpret_cast<TFont*>(M.LParam) : (FParent ? FParent->FFont.get() : nullptr);
  if (source) SetFont(source);
  FParentFont = true;
}

void TControl::CMParentColorChanged(TMessage& M) {
  if (!FParentColor) return;
  // SetColor goes through Change, which clears FParentColor, so the flag is restored after; a
  // nonzero WParam passes the color in LParam.
  if (M.WParam) SetColor(static_cast<TColor>(M.LParam));
  else if (FParent) SetColor(FParent->FColor);
  FParentColor = true;
}

void TControl::CMParentShowHintChanged(TMessage&) {
  // SetShowHint clears the follow flag through Change, so it is restored after copying the
  // parent's value.
  if (!FParentShowHint || !FParent) return;
  SetShowHint(FParent->FShowHint);
  FParentShowHint = true;
}

void TControl::CMParentBiDiModeChanged(TMessage&) {
  if (!FParentBiDiMode || !FParent) return;
  SetBiDiMode(FParent->FBiDiMode);
  FParentBiDiMode = true;
}

void TControl::CMTextChanged(TMessage&) {}

void TControl::DoContextPopup(TPoint MousePos, bool& Handled) {
  if (OnContextPopup) OnContextPopup(this, MousePos, Handled);
}

void TControl::CMMouseEnter(TMessage& M) {
  // The parent hears it with this control in LParam; a nonzero LParam marks such a relayed notice,
  // so OnMouseEnter fires only for the control's own entry.
  if (FParent) FParent->Perform(CM_MOUSEENTER, 0, reinterpret_cast<LPARAM>(this));
  if (M.LParam == 0 && OnMouseEnter) OnMouseEnter(this);
}

void TControl::CMMouseLeave(TMessage& M) {
  if (FParent) FParent->Perform(CM_MOUSELEAVE, 0, reinterpret_cast<LPARAM>(this));
  if (M.LParam == 0 && OnMouseLeave) OnMouseLeave(this);
}

void TControl::CMHitTest(TMessage& M) { M.Result = HTCLIENT; }
void TControl::CMHintShow(TMessage& M) { M.Result = 0; }
void TControl::CMSysColorChange(TMessage&) {}

void TControl::CMMouseWheel(TMessage& M) {
  TPoint pos = LParamToPoint(M.LParam);
  // The low word of WParam holds the keys and the high word a signed delta; the int16_t cast keeps
  // it negative, e.g. 0xFF88 becomes -120.
  const WORD keys = LOWORD(M.WParam);
  const int delta = static_cast<int16_t>(HIWORD(M.WParam));
  M.Result = DoMouseWheel(KeysToShiftState(keys), delta, pos) ? 1 : 0;
}

bool TControl::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  bool handled = false;
  // Result is 1 only when the handler set handled.
  if (OnMouseWheel) OnMouseWheel(this, Shift, WheelDelta, MousePos, handled);
  return handled;
}

// -- dispatchers --

void TControl::ChangeScale(int M, int D) {
  // A factor of 1 or a zero divisor does nothing.
  if (M == D || D == 0) return;
  const int left = MulDiv(FLeft, M, D);
  const int top = MulDiv(FTop, M, D);
  // The far edges are scaled rather than the size; e.g. Left 10, Width 15 at 3/2 gives left 15,
  // right MulDiv(25, 3, 2) = 38, width 23.
  SetBounds(left, top, MulDiv(FLeft + FWidth, M, D) - left, MulDiv(FTop + FHeight, M, D) - top);
}

void TControl::Click() {
  // An OnClick handler takes precedence; without one the linked action runs, but not at design
  // time.
  if (OnClick) OnClick(this);
  else if (FActionLink && !HasState(csDesigning)) FActionLink->Execute(this);
}
void TControl::DblClick() {
  if (OnDblClick) OnDblClick(this);
}
void TControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (OnMouseDown) OnMouseDown(this, Button, Shift, X, Y);
}
void TControl::MouseMove(TShiftState Shift, int X, int Y) {
  if (OnMouseMove) OnMouseMove(this, Shift, X, Y);
}
void TControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (OnMouseUp) OnMouseUp(this, Button, Shift, X, Y);
}
void TControl::Resize() {
  // Not fired once destruction has begun.
  if (OnResize && !HasState(csDestroying)) OnResize(this);
}

// ---- canvases ----

TControlCanvas::~TControlCanvas() { FreeHandle(); }

void TControlCanvas::SetControl(TControl* Value) {
  if (FControl == Value) return;
  // Any DC obtained through the previous control is released before the switch.
  FreeHandle();
  FControl = Value;
}

void TControlCanvas::CreateHandle() {
  if (!FControl) return;
  // The DC is taken once and reused until FreeHandle; listing the canvas lets FreeDeviceContexts
  // release it. Text flags are refreshed on every call.
  if (!FDeviceContext) {
    FDeviceContext = FControl->GetDeviceContext(FWindowHandle);
    CanvasList.push_back(this);
  }
  SetHandle(FDeviceContext);
  UpdateTextFlags();
}

void TControlCanvas::FreeHandle() {
  if (!FDeviceContext) return;
  // The canvas drops the handle before the DC is released, then leaves CanvasList.
  SetHandle(nullptr);
  ReleaseDC(FWindowHandle, FDeviceContext);
  FDeviceContext = nullptr;
  std::erase(CanvasList, this);
}

void TControlCanvas::UpdateTextFlags() {
  if (!FControl) return;
  // Only the right-to-left reading flag changes; the other text flags are kept.
  if (FControl->UseRightToLeftReading()) SetTextFlags(TextFlags() | ETO_RTLREADING);
  else SetTextFlags(TextFlags() & ~ETO_RTLREADING);
}

namespace controls {
TCanvasPaint::TCanvasPaint(TCanvas& Canvas, HDC DC) : FCanvas(Canvas) {
  // The canvas stays locked and bound to the paint DC for the object's lifetime and is unbound and
  // unlocked when it is destroyed, even when Paint throws.
  FCanvas.Lock();
  FCanvas.SetHandle(DC);
}
TCanvasPaint::~TCanvasPaint() {
  FCanvas.SetHandle(nullptr);
  FCanvas.Unlock();
}
}  // namespace controls

TGraphicControl::TGraphicControl(TComponent* AOwner)
    : TControl(AOwner), FCanvas(std::make_unique<TControlCanvas>()) {
  // The destructor detaches the canvas, which releases any DC it holds before the control goes.
  FCanvas->SetControl(this);
}

TGraphicControl::~TGraphicControl() { FCanvas->SetControl(nullptr); }

void TGraphicControl::Dispatch(TMessage& M) {
  // WM_PAINT is taken here before the TControl table, which has no paint case.
  if (M.Msg == WM_PAINT) {
    WMPaint(M);
    return;
  }
  TControl::Dispatch(M);
}

void TGraphicControl::WMPaint(TMessage& M) {
  // The paint message carries the DC in WParam; without one, or during destruction, nothing is
  // painted.
  if (!M.WParam || HasState(csDestroying)) return;
  controls::TCanvasPaint paint(*FCanvas, reinterpret_cast<HDC>(M.WParam));
  Paint();
}

TCustomControl::TCustomControl(TComponent* AOwner)
    : TWinControl(AOwner), FCanvas(std::make_unique<TControlCanvas>()) {
  FCanvas->SetControl(this);
}

TCustomControl::~TCustomControl() {
  // The window goes first, while Paint and the canvas are still there for its last messages.
  Destroying();
  if (FParent) RemoveFocus(true);
  if (HandleAllocated()) DestroyWindowHandle();
  FCanvas->SetControl(nullptr);
}

void TCustomControl::WMPaint(TMessage& M) { PaintCustom(M); }

void TCustomControl::PaintWindow(HDC DC) {
  controls::TCanvasPaint paint(*FCanvas, DC);
  // Text flags follow the control's current reading direction before each Paint.
  FCanvas->UpdateTextFlags();
  Paint();
}

// ---- published properties ----

static const classes::TPublished<TSizeConstraints, TPersistent> SizeConstraintsInfo(
    [](classes::TPublisher<TSizeConstraints>& p) {
      // All four limits default to 0, the no-limit value that CheckNewSize skips.
      p.Int("MaxHeight", &TSizeConstraints::MaxHeight, &TSizeConstraints::SetMaxHeight).Default(0);
      p.Int("MaxWidth", &TSizeConstraints::MaxWidth, &TSizeConstraints::SetMaxWidth).Default(0);
      p.Int("MinHeight", &TSizeConstraints::MinHeight, &TSizeConstraints::SetMinHeight).Default(0);
      p.Int("MinWidth", &TSizeConstraints::MinWidth, &TSizeConstraints::SetMinWidth).Default(0);
    });

// Registers TControl's streamed properties and events on top of TComponent's; Color and Cursor
// also list identifier tables for their integer values.
static const classes::TPublished<TControl, TComponent> ControlInfo([](classes::TPublisher<TControl>& p) {
  p.Int("Left", &TControl::Left, &TControl::SetLeft);
  p.Int("Top", &TControl::Top, &TControl::SetTop);
  p.Int("Width", &TControl::Width, &TControl::SetWidth);
  p.Int("Height", &TControl::Height, &TControl::SetHeight);
  p.Enum("Align", &TControl::Align, &TControl::SetAlign).Default(alNone);
  p.Set<TAnchorKind>("Anchors", &TControl::Anchors, &TControl::SetAnchors).Default(AnchorsDefault);
  p.Object("Constraints", &TControl::Constraints, &TControl::SetConstraints);
  p.Bool("AutoSize", &TControl::AutoSize, &TControl::SetAutoSize).Default(false);
  p.String("Caption", &TControl::Caption, &TControl::SetCaption).Stored(&TControl::IsCaptionStored);
  p.Int("Color", &TControl::Color, &TControl::SetColor)
      .Default(clWindow)
      .Idents(ColorIdents())
      .Stored(&TControl::IsColorStored);
  p.Object("Font", &TControl::Font, &TControl::SetFont).Stored(&TControl::IsFontStored);
  p.Bool("ParentFont", &TControl::ParentFont, &TControl::SetParentFont).Default(true);
  p.Bool("ParentColor", &TControl::ParentColor, &TControl::SetParentColor).Default(true);
  p.Bool("Visible", &TControl::Visible, &TControl::SetVisible).Default(true).Stored(&TControl::IsVisibleStored);
  p.Bool("Enabled", &TControl::Enabled, &TControl::SetEnabled).Default(true).Stored(&TControl::IsEnabledStored);
  p.String("Hint", &TControl::Hint, &TControl::SetHint).Stored(&TControl::IsHintStored);
  p.Component("Action", &TControl::Action, &TControl::SetAction);
  p.Component("PopupMenu", &TControl::PopupMenu, &TControl::SetPopupMenu);
  p.Bool("ShowHint", &TControl::ShowHint, &TControl::SetShowHint).Default(false);
  p.Bool("ParentShowHint", &TControl::ParentShowHint, &TControl::SetParentShowHint).Default(true);
  p.Int("Cursor", &TControl::Cursor, &TControl::SetCursor).Default(crDefault).Idents(CursorIdents());
  p.Int("DragCursor", &TControl::DragCursor, &TControl::SetDragCursor).Default(crDrag).Idents(CursorIdents());
  p.Enum("DragMode", &TControl::DragMode, &TControl::SetDragMode).Default(dmManual);
  p.Enum("DragKind", &TControl::DragKind, &TControl::SetDragKind).Default(dkDrag);
  p.Event("OnStartDock", &TControl::OnStartDock);
  p.Event("OnEndDock", &TControl::OnEndDock);
  p.Enum("BiDiMode", &TControl::BiDiMode, &TControl::SetBiDiMode).Default(bdLeftToRight);
  p.Bool("ParentBiDiMode", &TControl::ParentBiDiMode, &TControl::SetParentBiDiMode).Default(true);
  p.Event("OnClick", &TControl::OnClick);
  p.Event("OnDblClick", &TControl::OnDblClick);
  p.Event("OnMouseDown", &TControl::OnMouseDown);
  p.Event("OnMouseMove", &TControl::OnMouseMove);
  p.Event("OnMouseUp", &TControl::OnMouseUp);
  p.Event("OnMouseWheel", &TControl::OnMouseWheel);
  p.Event("OnMouseEnter", &TControl::OnMouseEnter);
  p.Event("OnMouseLeave", &TControl::OnMouseLeave);
  p.Event("OnResize", &TControl::OnResize);
  p.Event("OnDragOver", &TControl::OnDragOver);
  p.Event("OnDragDrop", &TControl::OnDragDrop);
  p.Event("OnStartDrag", &TControl::OnStartDrag);
  p.Event("OnEndDrag", &TControl::OnEndDrag);
});

static const classes::TPublished<TGraphicControl, TControl> GraphicControlInfo;
static const classes::TPublished<TCustomControl, TWinControl> CustomControlInfo;
