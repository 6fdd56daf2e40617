/*
 * Implements the framed edit and memo: state colours, a custom non-client frame, a drop button
 * drawn in the non-client area, cue-banner hints, Enter as Tab, and line and column tracking for
 * the memo. Both classes remember a normal colour and switch Color between disabled, focus,
 * read-only and normal through one chooser. Their own colour writes raise an updating flag, so the
 * colour-change handlers do not take the result as a new normal colour. The edit narrows its
 * client area by the button width in WM_NCCALCSIZE, reports that strip as client area on hit-test,
 * and paints frame and button in WM_NCPAINT on a canvas bound to the window DC. A frame controller
 * can register the control and decide which properties are left out of the stored form.
 */
#include "controls/input/FcEdit.h"

#include <algorithm>

#include "platform/classes/Filer.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Frames.h"
#include "platform/os/Clipboard.h"
#include "platform/os/Cursors.h"
#include "platform/os/Input.h"
#include "platform/os/Kernel.h"
#include "platform/os/Messages.h"
#include "platform/os/Painting.h"
#include "platform/os/ScrollBars.h"
#include "platform/os/SystemMetrics.h"
#include "platform/os/Themes.h"
#include "platform/os/Window.h"
#include "platform/os/WindowDC.h"
#include "platform/os/WindowPos.h"


namespace {

// The colour of a framed edit in its state: disabled, focused (read-only keeps its colour only
// with ReadOnlyOnFocus), read-only, at rest.
TColor ChooseStateColor(bool Enabled, bool Focused, bool ReadOnly, bool ReadOnlyOnFocus, TColor Disabled, TColor Focus,
                        TColor ReadOnlyColor, TColor Normal) {
  // The order decides: disabled beats everything, and focus beats read-only unless ReadOnlyOnFocus
  // keeps the read-only colour. For example, enabled, focused and read-only with ReadOnlyOnFocus
  // false gives the focus colour.
  if (!Enabled) return Disabled;
  if (Focused) return ReadOnly && ReadOnlyOnFocus ? ReadOnlyColor : Focus;
  if (ReadOnly) return ReadOnlyColor;
  return Normal;
}

// Writes Color with Updating set, so the colour bookkeeping knows the change is its own.
void SetStateColor(TControl* Control, bool& Updating, TColor Color) {
  // The previous flag is restored rather than cleared, so nested calls keep the outer setting,
  // also when SetColor throws.
  const bool was = Updating;
  Updating = true;
  try {
    Control->SetColor(Color);
  } catch (...) {
    Updating = was;
    throw;
  }
  Updating = was;
}

template <class V, class F>
void StoreAndRepaint(V& Field, V Value, F Repaint) {
  // An equal value returns before the repaint, so setting an unchanged property draws nothing.
  if (Field == Value) return;
  Field = Value;
  Repaint();
}

// Moves Control from the controller in Field to Value (which pushes its settings at once).
void LinkFrameController(TComponent* Control, TFcFrameController*& Field, TFcFrameController* Value) {
  if (Field == Value) return;
  if (Field) {
    // The old controller loses both the registration and the free notification, so it no longer
    // pushes settings to this control or reports its removal.
    Field->UnregisterControl(Control);
    Field->RemoveFreeNotification(Control);
  }
  Field = Value;
  if (Value) {
    Value->RegisterControl(Control);
    Value->FreeNotification(Control);
  }
}

// Runs Paint with Canvas bound to the window's device context; unbound and released also
// when painting fails.
template <class F>
void PaintOnWindow(TWinControl* Control, TCanvas* Canvas, F Paint) {
  // GetWindowDC covers the whole window, including the non-client frame and the button strip that
  // are painted here; without a DC nothing is painted.
  HDC dc = GetWindowDC(Control->Handle());
  if (!dc) return;
  try {
    Canvas->SetHandle(dc);
    Paint(dc);
  } catch (...) {
    Canvas->SetHandle(nullptr);
    ReleaseDC(Control->Handle(), dc);
    throw;
  }
  // The canvas drops the handle before the DC is released, so it never keeps a released DC.
  Canvas->SetHandle(nullptr);
  ReleaseDC(Control->Handle(), dc);
}

void PaintEditFrame(TWinControl* Control, TCanvas* Canvas, TSides Sides, TColor Color, TFrameStyle Style) {
  PaintControlFrame(Canvas, Control->Width(), Control->Height(), false, Sides, Color, Control->Color(), Style);
}

}  // namespace

// ---- TFcCustomEdit ----

TFcCustomEdit::TFcCustomEdit(TComponent* AOwner) : TCustomMaskEdit(AOwner), FCanvas(std::make_unique<TCanvas>()) {
  // The text does not start as the component's name; clicks keep the mouse.
  TControlStyle style = ControlStyle();
  style.Exclude(csSetCaption);
  style.Include(csCaptureMouse);
  SetControlStyle(style);
}

TFcCustomEdit::~TFcCustomEdit() {
  // A controller still attached is told before the control is destroyed, so it holds no dangling
  // registration.
  if (FFrameController) FFrameController->UnregisterControl(this);
}

void TFcCustomEdit::CreateParams(TCreateParams& Params) {
  TCustomMaskEdit::CreateParams(Params);
  Params.Style |= WS_CLIPCHILDREN;
  // All alignment and multiline bits are cleared first, so only the alignment chosen below reaches
  // the window; taCenter, for example, leaves ES_CENTER alone.
  Params.Style &= ~(ES_MULTILINE | ES_CENTER | ES_RIGHT);
  if (FAlignment == taRightJustify) Params.Style |= ES_RIGHT;
  else if (FAlignment == taCenter) Params.Style |= ES_CENTER;
}

void TFcCustomEdit::CreateWnd() {
  TCustomMaskEdit::CreateWnd();
  // The window's first size calculation ran before it reached this control: the drop
  // button's share of the client area is taken now.
  if (FShowDropButton) UpdateNonClientSize();
  // The hint is sent here because UpdateTextHint does nothing until a handle exists.
  UpdateTextHint(FTextHint);
}

void TFcCustomEdit::Loaded() {
  TCustomMaskEdit::Loaded();
  // The loaded Color becomes the normal colour before UpdateColors may replace Color with a state
  // colour.
  FNormalColor = Color();
  UpdateColors();
  UpdateFrame(false, false);
}

void TFcCustomEdit::SetAlignment(TAlignment Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  // The alignment lives in the window style, so only a new window shows it.
  RecreateWnd();
}

// -- colours --

TColor TFcCustomEdit::StateColor() const {
  return ChooseStateColor(Enabled(), Focused(), IsReadOnly(), FReadOnlyColorOnFocus, FDisabledColor, FFocusColor,
                          FReadOnlyColor, FNormalColor);
}

void TFcCustomEdit::UpdateColors() {
  // Skipped while loading, when the colours are not all read yet; Loaded calls it again once they
  // are.
  if (!HasState(csLoading)) SetStateColor(this, FUpdatingColor, StateColor());
}

void TFcCustomEdit::NoteColorChange() {
  // A focus colour equal to the old normal colour follows the new one. For example, if both are
  // clWindow and Color becomes clYellow, the focus colour is clYellow too.
  if (FFocusColor == FNormalColor) FFocusColor = Color();
  FNormalColor = Color();
  if (FFrameVisible && !UseThemes()) RepaintFrame();
}

void TFcCustomEdit::CMColorChanged(TMessage& Message) {
  TCustomMaskEdit::CMColorChanged(Message);
  // Changes made through SetStateColor are ignored; any other Color change becomes the new normal
  // colour.
  if (!FUpdatingColor) NoteColorChange();
}

void TFcCustomEdit::CMParentColorChanged(TMessage& Message) {
  TCustomMaskEdit::CMParentColorChanged(Message);
  // This counts only when the control really takes its colour from the parent.
  if (!FUpdatingColor && ParentColor()) NoteColorChange();
}

void TFcCustomEdit::CMEnabledChanged(TMessage& Message) {
  TCustomMaskEdit::CMEnabledChanged(Message);
  UpdateColors();
  RepaintNonClient();
}

void TFcCustomEdit::SetDisabledColor(TColor Value) {
  FDisabledColor = Value;
  // The shown colour changes only when the disabled colour is the one in use; the setters below
  // follow the same rule for their own state.
  if (!Enabled()) UpdateColors();
}

void TFcCustomEdit::SetFocusColor(TColor Value) {
  FFocusColor = Value;
  if (Focused()) UpdateColors();
}

void TFcCustomEdit::SetReadOnlyColor(TColor Value) {
  FReadOnlyColor = Value;
  if (IsReadOnly()) UpdateColors();
}

void TFcCustomEdit::SetReadOnlyColorOnFocus(bool Value) {
  if (FReadOnlyColorOnFocus == Value) return;
  FReadOnlyColorOnFocus = Value;
  if (IsReadOnly() && Focused()) UpdateColors();
}

void TFcCustomEdit::SetReadOnly(bool Value) {
  // An unchanged value skips both the button update and the repaint.
  if (ReadOnly() == Value) return;
  TCustomMaskEdit::SetReadOnly(Value);
  ReadOnlyChanged();
}

void TFcCustomEdit::ReadOnlyChanged() {
  // A read-only edit hides its drop button, and an editable one shows it again only if
  // DropButtonVisible asks for it.
  if (IsReadOnly()) SuppressDropButton();
  else RestoreDropButton();
  UpdateColors();
  RepaintNonClient();
}

// -- frame settings --

void TFcCustomEdit::SetFrameColor(TColor Value) { StoreAndRepaint(FFrameColor, Value, [this] { RepaintFrame(); }); }
void TFcCustomEdit::SetFrameHotColor(TColor Value) { StoreAndRepaint(FFrameHotColor, Value, [this] { RepaintFrame(); }); }
void TFcCustomEdit::SetFrameHotStyle(TFrameStyle Value) { StoreAndRepaint(FFrameHotStyle, Value, [this] { RepaintFrame(); }); }
void TFcCustomEdit::SetFrameSides(TSides Value) { StoreAndRepaint(FFrameSides, Value, [this] { RepaintFrame(); }); }
void TFcCustomEdit::SetFrameStyle(TFrameStyle Value) { StoreAndRepaint(FFrameStyle, Value, [this] { RepaintFrame(); }); }

void TFcCustomEdit::SetFrameHotTrack(bool Value) {
  if (FFrameHotTrack == Value) return;
  FFrameHotTrack = Value;
  if (Value) {
    SetFrameVisible(true);
    // A stored definition keeps its own sides.
    if (!HasState(csLoading)) FFrameSides = AllSides;
  }
  RepaintFrame();
  Invalidate();
}

void TFcCustomEdit::SetFrameVisible(bool Value) {
  if (FFrameVisible == Value) return;
  FFrameVisible = Value;
  // A visible frame needs the 3D border, and the new window works out its non-client area again.
  if (Value) SetCtl3D(true);
  RecreateWnd();
}

void TFcCustomEdit::SetFramingPreference(TFramingPreference Value) {
  if (FFramingPreference == Value) return;
  FFramingPreference = Value;
  // Only a switch to custom framing repaints; with the themed preference the visual styles draw
  // the frame.
  if (Value == fpCustomFraming) RepaintFrame();
}

void TFcCustomEdit::SetFrameController(TFcFrameController* Value) {
  LinkFrameController(this, FFrameController, Value);
}

void TFcCustomEdit::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomMaskEdit::Notification(AComponent, Operation);
  // The pointer is dropped when the controller is freed, so the destructor does not unregister
  // from a destroyed object.
  if (Operation == opRemove && AComponent == FFrameController) FFrameController = nullptr;
}

void TFcCustomEdit::SetFlatButtons(bool Value) { StoreAndRepaint(FFlatButtons, Value, [this] { RepaintNonClient(); }); }

void TFcCustomEdit::SetFlatButtonColor(TColor Value) {
  StoreAndRepaint(FFlatButtonColor, Value, [this] { RepaintNonClient(); });
}

bool TFcCustomEdit::VisualStylesActive() { return IsThemeActive() && IsAppThemed(); }

// Themed framing needs both the preference and active visual styles; if either is missing, the
// custom frame is drawn.
bool TFcCustomEdit::UseThemes() const { return FFramingPreference == fpXPThemes && VisualStylesActive(); }

bool TFcCustomEdit::IsStoredByController(TFcFrameControllerProperty Property) const {
  // A property is left out of the stored form only when a controller is attached and notifies it.
  // For example, with a controller and fcpFrameColor in the notifications, FrameColor is not
  // written.
  return !(FFrameController && FFrameControllerNotifications.Contains(Property));
}

bool TFcCustomEdit::IsColorStored() const {
  // Color is not stored while disabled, since Color then holds the disabled colour, nor when it
  // comes from the parent.
  return IsStoredByController(fcpColor) && Enabled() && !ParentColor();
}

bool TFcCustomEdit::IsFocusColorStored() const {
  // The colours are compared as RGB, so a system colour and a literal that resolve to the same
  // value count as equal, and then nothing is stored.
  return IsStoredByController(fcpFocusColor) && ColorToRGB(FFocusColor) != ColorToRGB(Color());
}

void TFcCustomEdit::DefineProperties(TFiler* Filer) {
  TCustomMaskEdit::DefineProperties(Filer);
  DefineOldFrameProperties(Filer, this);
}

// -- text hint --

void TFcCustomEdit::SetTextHint(const std::string& Value) {
  if (FTextHint == Value) return;
  FTextHint = Value;
  // While loading, only the text is kept; CreateWnd sends it once the window exists.
  if (!HasState(csLoading)) UpdateTextHint(FTextHint);
}

void TFcCustomEdit::SetTextHintVisibleOnFocus(bool Value) {
  if (FTextHintVisibleOnFocus == Value) return;
  FTextHintVisibleOnFocus = Value;
  if (!HasState(csLoading)) UpdateTextHint(FTextHint);
}

void TFcCustomEdit::UpdateTextHint(const std::string& Text) {
  // The cue banner belongs to the visual styles; without them the hint is only kept.
  if (!IsOSVersionOrLater(5) || !VisualStylesActive() || !HandleAllocated()) return;
  // The wParam flag keeps the hint shown while the edit has focus.
  SendTextMessage(Handle(), EM_SETCUEBANNER, FTextHintVisibleOnFocus ? TRUE : FALSE, Text);
}

// -- hot state and focus --

void TFcCustomEdit::UpdateFrame(bool ViaMouse, bool InFocus) {
  // Mouse and keyboard hot states are kept apart, and painting reads both.
  if (ViaMouse) FOverControl = InFocus;
  else FInControl = InFocus;
  if (FShowDropButton) {
    // Without flat buttons, hot tracking or visual styles the button looks the same hot or not,
    // and a pressed button is left as it is, so nothing is redrawn.
    if ((FFlatButtons || FFrameHotTrack || VisualStylesActive()) && FButtonState != dbsPressed && HandleAllocated()) {
      TRect r = ClientRect();
      if (!FFrameHotTrack) {
        // Without hot tracking only the button strip at the end of the reading order is redrawn:
        // with a 17-pixel scroll bar width, that is the last 19 pixels.
        const int strip = GetSystemMetrics(SM_CXVSCROLL) + 2;
        if (UseRightToLeftAlignment()) r.Right = r.Left + strip;
        else r.Left = r.Right - strip;
      }
      RedrawWindow(Handle(), &r, nullptr, RDW_FRAME | RDW_NOERASE | RDW_INVALIDATE);
    }
  } else if (FFrameHotTrack) {
    RepaintFrame();
  }
  // The colours follow every focus or hover change as well.
  UpdateColors();
}

void TFcCustomEdit::CMEnter(TMessage& Message) {
  UpdateFrame(false, true);
  TCustomMaskEdit::CMEnter(Message);
}

void TFcCustomEdit::CMExit(TMessage& Message) {
  TCustomMaskEdit::CMExit(Message);
  UpdateFrame(false, false);
}

void TFcCustomEdit::CMMouseEnter(TMessage& Message) {
  TCustomMaskEdit::CMMouseEnter(Message);
  // At design time hovering neither fires the events nor highlights the frame.
  if (HasState(csDesigning)) return;
  if (OnMouseEnter) OnMouseEnter(this);
  UpdateFrame(true, true);
}

void TFcCustomEdit::CMMouseLeave(TMessage& Message) {
  TCustomMaskEdit::CMMouseLeave(Message);
  if (HasState(csDesigning)) return;
  if (OnMouseLeave) OnMouseLeave(this);
  UpdateFrame(true, false);
}

void TFcCustomEdit::WMSize(TMessage& Message) {
  TCustomMaskEdit::WMSize(Message);
  // A resize moves the frame edges, so the custom frame is repainted unless the theme draws it.
  if (FFrameVisible && !UseThemes()) RepaintFrame();
}

void TFcCustomEdit::CMTextChanged(TMessage& Message) { TCustomMaskEdit::CMTextChanged(Message); }

// -- keys --

void TFcCustomEdit::InvalidKeyBeep() {
  // The beep is optional; the key itself is handled by the caller either way.
  if (FBeepOnInvalidKey) MessageBeep(0);
}

void TFcCustomEdit::KeyDown(WORD& Key, TShiftState Shift) {
  // Delete is swallowed before the base handler can delete text while the edit takes no key edits.
  if (Key == VK_DELETE && !CanEditByKeys()) Key = 0;
  TCustomMaskEdit::KeyDown(Key, Shift);
  // Only Alt alone with Down, or F4, opens the button; Alt+Shift+Down does not. Without a shown
  // button the key is left for others.
  if ((Key == VK_DOWN && Shift == TShiftState{ssAlt}) || Key == VK_F4) {
    if (FShowDropButton) {
      ClickDropButton();
      Key = 0;
    }
  }
}

void TFcCustomEdit::KeyPress(char32_t& Key) {
  // With TabOnEnter, Enter becomes a posted Tab key-down that is handled after this key is done,
  // so the focus moves as it would for Tab.
  if (Key == U'\r' && FTabOnEnter) {
    Key = 0;
    if (HandleAllocated()) PostMessage(Handle(), WM_KEYDOWN, VK_TAB, 0);
    return;
  }
  // The rule of the oldest platform version: a right-aligned edit takes no Enter.
  if (Key == U'\r' && Win32MajorVersion() == 4 && Win32MinorVersion() == 0 && FAlignment == taRightJustify) {
    Key = 0;
    return;
  }
  TCustomMaskEdit::KeyPress(Key);
}

void TFcCustomEdit::WMChar(TMessage& Message) {
  // Typing and deleting are refused while the edit takes no key edits; the other keys stay.
  const char32_t ch = static_cast<char32_t>(Message.WParam);
  // The same keys that the data-aware KeyPress treats as editing go only to DoKeyPress and never
  // to the base WMChar, so the text stays unchanged.
  if (!CanEditByKeys() && (ch == 8 || ch == 22 || ch == 24 || ch >= 32)) {
    if (!DoKeyPress(Message)) Message.Result = 0;
    return;
  }
  TCustomMaskEdit::WMChar(Message);
}

void TFcCustomEdit::ValidateError() {
  // An OnMaskError handler can replace the standard error with its own message; an empty message
  // falls through to the base error.
  if (OnMaskError) {
    std::string message;
    OnMaskError(this, message);
    if (!message.empty()) throw EDBEditError(message);
  }
  TCustomMaskEdit::ValidateError();
}

// -- drop button --

void TFcCustomEdit::SetDropButtonVisible(bool Value) {
  if (FDropButtonVisible == Value) return;
  FDropButtonVisible = Value;
  // A read-only edit keeps the button hidden until it becomes editable.
  SetShowDropButton(Value && !IsReadOnly());
}

void TFcCustomEdit::SetShowDropButton(bool Value) {
  if (FShowDropButton == Value) return;
  FShowDropButton = Value;
  // A hidden button cannot be under the mouse, so the flag is cleared with it.
  if (!Value) FMouseOverButton = false;
  // The button's width belongs to the non-client size, so the window is recreated to recompute it.
  RecreateWnd();
}

void TFcCustomEdit::SuppressDropButton() {
  if (FDropButtonVisible) SetShowDropButton(false);
}

void TFcCustomEdit::RestoreDropButton() {
  if (FDropButtonVisible) SetShowDropButton(true);
}

void TFcCustomEdit::SetButtonState(TFcDropButtonState Value) {
  if (FButtonState == Value) return;
  FButtonState = Value;
  if (FShowDropButton) RepaintNonClient();
}

void TFcCustomEdit::DropDown() {
  if (OnDropDown) OnDropDown(this);
}

void TFcCustomEdit::CloseUp() {
  if (OnCloseUp) OnCloseUp(this);
}

// While FDroppedDown is set, ReleaseDropButton leaves the pressed state alone. It is cleared
// whether the drop-down throws or not.
void TFcCustomEdit::ClickDropButton() {
  if (!FShowDropButton) return;
  FDroppedDown = true;
  try {
    if (HandleAllocated()) SetCapture(Handle());
    SetButtonState(dbsPressed);
    // CloseUp follows DropDown directly, within the same click, and then the button goes up.
    DropDown();
    CloseUp();
    SetButtonState(dbsUp);
  } catch (...) {
    FDroppedDown = false;
    throw;
  }
  FDroppedDown = false;
}

void TFcCustomEdit::ReleaseDropButton() {
  // Capture is released only if this window still holds it.
  if (!FDroppedDown) SetButtonState(dbsUp);
  if (HandleAllocated() && GetCapture() == Handle()) ReleaseCapture();
}

void TFcCustomEdit::WMLButtonDown(TMessage& Message) {
  if (FShowDropButton && FMouseOverButton) {
    // The edit takes the focus before the drop-down runs, and the base handler never sees a click
    // on the button.
    if (!Focused() && CanFocus()) SetFocus();
    ClickDropButton();
    return;
  }
  TCustomMaskEdit::WMLButtonDown(Message);
  // A click that left the edit unfocused releases the button state and the capture right away.
  if (!Focused()) ReleaseDropButton();
}

void TFcCustomEdit::WMLButtonDblClk(TMessage& Message) {
  if (FShowDropButton && FMouseOverButton) {
    // A double click on the button acts as another press.
    WMLButtonDown(Message);
    return;
  }
  TCustomMaskEdit::WMLButtonDblClk(Message);
}

void TFcCustomEdit::WMRButtonDown(TMessage& Message) {
  // Right clicks on the button are swallowed, so no context menu opens there.
  if (FShowDropButton && FMouseOverButton) return;
  TCustomMaskEdit::WMRButtonDown(Message);
}

void TFcCustomEdit::WMLButtonUp(TMessage& Message) {
  ReleaseDropButton();
  TCustomMaskEdit::WMLButtonUp(Message);
}

void TFcCustomEdit::WMKillFocus(TMessage& Message) {
  TCustomMaskEdit::WMKillFocus(Message);
  // Losing focus also releases the button and the capture.
  ReleaseDropButton();
}

void TFcCustomEdit::WMSetCursor(TMessage& Message) {
  // Over the drop button the arrow of the non-client area, not the text cursor.
  if (LOWORD(Message.LParam) == HTCLIENT && FShowDropButton && FMouseOverButton) {
    ::SetCursor(LoadCursor(nullptr, IDC_ARROW));
    Message.Result = 1;
    return;
  }
  TCustomMaskEdit::WMSetCursor(Message);
}

void TFcCustomEdit::WMNCCalcSize(TMessage& Message) {
  TCustomMaskEdit::WMNCCalcSize(Message);
  // With wParam set, the new client rectangle is rgrc[0] of NCCALCSIZE_PARAMS; otherwise LParam
  // points at a rectangle.
  TRect* r = Message.WParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(Message.LParam)->rgrc[0]
                            : reinterpret_cast<TRect*>(Message.LParam);
  if (!r) return;
  if (!FShowDropButton) return;
  // The button takes one scroll bar width, one pixel less with visual styles (17 gives 16). The
  // clamp stops a very narrow edit from getting a negative client width.
  const int take = GetSystemMetrics(SM_CXVSCROLL) - (VisualStylesActive() ? 1 : 0);
  if (UseRightToLeftAlignment()) r->Left = std::min(r->Left + take, r->Right);
  else r->Right = std::max(r->Right - take, r->Left);
}

void TFcCustomEdit::WndProc(TMessage& Message) {
  if (Message.Msg == WM_NCHITTEST) {
    TCustomMaskEdit::WndProc(Message);
    // The parts taken from the client area (the buttons) answer as client area.
    FMouseOverButton = Message.Result == HTNOWHERE;
    // The strip taken from the client area makes the base answer HTNOWHERE; that answer marks the
    // mouse as over the button for the click and cursor handlers.
    if (FMouseOverButton) Message.Result = HTCLIENT;
    // Without a button the flag stays false, though the HTNOWHERE answer is still reported as
    // client.
    if (!FShowDropButton) FMouseOverButton = false;
    return;
  }
  TCustomMaskEdit::WndProc(Message);
}

// -- painting --

void TFcCustomEdit::UpdateNonClientSize() {
  // SWP_FRAMECHANGED makes the window send WM_NCCALCSIZE again without moving or resizing it.
  if (HandleAllocated())
    SetWindowPos(Handle(), nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void TFcCustomEdit::RepaintNonClient() {
  // A wParam of 1 asks for the whole non-client area to be painted.
  if (HandleAllocated()) SendMessage(Handle(), WM_NCPAINT, 1, 0);
}

void TFcCustomEdit::RepaintFrame() {
  if (HandleAllocated()) InvalidateNonClientFrame(Handle(), ClientRect());
}

void TFcCustomEdit::GetEditRect(TRect& Rect) { Rect = ClientRect(); }

std::string TFcCustomEdit::GetDisplayText() { return EditText(); }

void TFcCustomEdit::DrawDropButton(TRect& Rect) {
  TCanvas* canvas = FCanvas.get();
  const bool hot = FInControl || FOverControl;
  const bool pressed = FButtonState == dbsPressed;
  // There are five looks: the themed element unless the button is flat and not hot; a flat arrow
  // under visual styles; the classic scroll element without flat buttons; a bevelled flat button
  // while hot; otherwise a plain arrow on the state colour.
  if (VisualStylesActive() && (!FFlatButtons || hot)) {
    // The themed drop-down element, in the classic control's shape.
    UINT state = DFCS_SCROLLCOMBOBOX;
    // Disabled beats pressed, and pressed beats hot.
    if (!Enabled()) state |= DFCS_INACTIVE;
    else if (pressed) state |= DFCS_PUSHED | DFCS_FLAT;
    else if (hot) state |= DFCS_HOT;
    DrawFrameControl(canvas->Handle(), &Rect, DFC_SCROLL, state);
  } else if (VisualStylesActive()) {
    canvas->Brush()->SetColor(Color());
    canvas->FillRect(Rect);
    PaintDropDownArrow(canvas, Rect, GlyphStyleXP, Enabled());
  } else if (!FFlatButtons) {
    UINT state = DFCS_SCROLLCOMBOBOX;
    if (pressed) state |= DFCS_PUSHED | DFCS_FLAT;
    if (!Enabled()) state |= DFCS_INACTIVE;
    DrawFrameControl(canvas->Handle(), &Rect, DFC_SCROLL, state);
  } else if (hot) {
    canvas->Brush()->SetColor(FFlatButtonColor);
    TRect inside;
    // On the button-face colour the bevel draws highlight over shadow, reversed when pressed; any
    // other colour gets a coloured frame, in status style when pressed.
    if (FFlatButtonColor == clBtnFace)
      inside = pressed ? PaintBevelRings(canvas, Rect, clBtnShadow, AllSides, 1, clBtnHighlight)
                       : PaintBevelRings(canvas, Rect, clBtnHighlight, AllSides, 1, clBtnShadow);
    else
      inside = PaintColorFrameStyle(canvas, Rect, FFlatButtonColor, pressed ? fsStatus : fsPopup);
    canvas->Brush()->SetColor(FFlatButtonColor);
    canvas->FillRect(inside);
    PaintDropDownArrow(canvas, inside, 0, Enabled());
  } else {
    // At rest the flat button takes the edit's current state colour, so it blends with the text
    // area.
    canvas->Brush()->SetColor(StateColor());
    canvas->FillRect(Rect);
    PaintDropDownArrow(canvas, Rect, 0, Enabled());
  }
}

void TFcCustomEdit::WMNCPaint(TMessage& Message) {
  TCustomMaskEdit::WMNCPaint(Message);
  if (!HandleAllocated()) return;
  const bool frame = FFrameVisible && !UseThemes();
  // With neither a custom frame nor a button, the base painting stands.
  if (!frame && !FShowDropButton) return;
  PaintOnWindow(this, FCanvas.get(), [&](HDC DC) {
    TCanvas* canvas = FCanvas.get();
    if (frame) {
      const bool hot = FrameIsHot(FFrameHotTrack, FInControl, FOverControl);
      PaintEditFrame(this, canvas, FFrameSides, hot ? FFrameHotColor : FFrameColor, hot ? FFrameHotStyle : FFrameStyle);
    }
    if (FShowDropButton) {
      TRect window;
      GetWindowRect(Handle(), &window);
      TRect r{0, 0, window.Width(), window.Height()};
      // The button sits inside a single border: 1 pixel in with visual styles, 2 without, and none
      // without a border.
      const int inset = BorderStyle() == bsSingle ? (VisualStylesActive() ? 1 : 2) : 0;
      InflateRect(&r, -inset, -inset);
      // Clipping keeps the button and the fill off the border.
      IntersectClipRect(DC, r.Left, r.Top, r.Right, r.Bottom);
      const int width = GetSystemMetrics(SM_CXVSCROLL);
      TRect column = r;
      if (UseRightToLeftAlignment()) column.Right = column.Left + width;
      else column.Left = column.Right - width;
      TRect button = column;
      DrawDropButton(button);
      // The button's rectangle is excluded, so the fill below paints only what is left of the
      // column around it.
      ExcludeClipRect(DC, button.Left, button.Top, button.Right, button.Bottom);
      canvas->Brush()->SetColor(Color());
      canvas->FillRect(column);
    }
  });
  // 0 marks the message as handled.
  Message.Result = 0;
}

// ---- TFcMemo ----

TFcMemo::TFcMemo(TComponent* AOwner) : TCustomMemo(AOwner), FCanvas(std::make_unique<TCanvas>()) {
  TControlStyle style = ControlStyle();
  style.Exclude(csSetCaption);
  SetControlStyle(style);
}

TFcMemo::~TFcMemo() {
  if (FFrameController) FFrameController->UnregisterControl(this);
}

void TFcMemo::Loaded() {
  TCustomMemo::Loaded();
  FNormalColor = Color();
  UpdateColors();
}

void TFcMemo::CreateWnd() {
  // The first line and column are reported once the window exists, because GetLine and GetColumn
  // read them from it.
  TCustomMemo::CreateWnd();
  LineColChanged();
}

void TFcMemo::UpdateColors() {
  if (HasState(csLoading)) return;
  SetStateColor(this, FUpdatingColor,
                ChooseStateColor(Enabled(), Focused(), ReadOnly(), FReadOnlyColorOnFocus, FDisabledColor, FFocusColor,
                                 FReadOnlyColor, FNormalColor));
}

void TFcMemo::NoteColorChange() {
  if (FFocusColor == FNormalColor) FFocusColor = Color();
  FNormalColor = Color();
  if (FFrameVisible && !UseThemes()) RepaintFrame();
}

void TFcMemo::CMColorChanged(TMessage& Message) {
  TCustomMemo::CMColorChanged(Message);
  if (!FUpdatingColor) NoteColorChange();
}

void TFcMemo::CMParentColorChanged(TMessage& Message) {
  TCustomMemo::CMParentColorChanged(Message);
  if (!FUpdatingColor && ParentColor()) NoteColorChange();
}

void TFcMemo::CMEnabledChanged(TMessage& Message) {
  TCustomMemo::CMEnabledChanged(Message);
  UpdateColors();
  if (HandleAllocated()) SendMessage(Handle(), WM_NCPAINT, 1, 0);
}

void TFcMemo::SetDisabledColor(TColor Value) {
  FDisabledColor = Value;
  if (!Enabled()) UpdateColors();
}

void TFcMemo::SetFocusColor(TColor Value) {
  FFocusColor = Value;
  if (Focused()) UpdateColors();
}

void TFcMemo::SetReadOnlyColor(TColor Value) {
  FReadOnlyColor = Value;
  if (ReadOnly()) UpdateColors();
}

void TFcMemo::SetReadOnlyColorOnFocus(bool Value) {
  if (FReadOnlyColorOnFocus == Value) return;
  FReadOnlyColorOnFocus = Value;
  if (ReadOnly() && Focused()) UpdateColors();
}

void TFcMemo::SetReadOnly(bool Value) {
  if (ReadOnly() == Value) return;
  TCustomMemo::SetReadOnly(Value);
  // Unlike the edit, no drop button follows the read-only state; only the colour changes.
  UpdateColors();
}

void TFcMemo::SetFrameColor(TColor Value) { StoreAndRepaint(FFrameColor, Value, [this] { RepaintFrame(); }); }
void TFcMemo::SetFrameHotColor(TColor Value) { StoreAndRepaint(FFrameHotColor, Value, [this] { RepaintFrame(); }); }
void TFcMemo::SetFrameHotStyle(TFrameStyle Value) { StoreAndRepaint(FFrameHotStyle, Value, [this] { RepaintFrame(); }); }
void TFcMemo::SetFrameSides(TSides Value) { StoreAndRepaint(FFrameSides, Value, [this] { RepaintFrame(); }); }
void TFcMemo::SetFrameStyle(TFrameStyle Value) { StoreAndRepaint(FFrameStyle, Value, [this] { RepaintFrame(); }); }

void TFcMemo::SetFrameHotTrack(bool Value) {
  if (FFrameHotTrack == Value) return;
  FFrameHotTrack = Value;
  if (Value) {
    SetFrameVisible(true);
    if (!HasState(csLoading)) FFrameSides = AllSides;
  }
  RepaintFrame();
  Invalidate();
}

void TFcMemo::SetFrameVisible(bool Value) {
  if (FFrameVisible == Value) return;
  FFrameVisible = Value;
  if (Value) SetCtl3D(true);
  RecreateWnd();
}

void TFcMemo::SetFramingPreference(TFramingPreference Value) {
  if (FFramingPreference == Value) return;
  FFramingPreference = Value;
  if (Value == fpCustomFraming) RepaintFrame();
}

void TFcMemo::SetFrameController(TFcFrameController* Value) { LinkFrameController(this, FFrameController, Value); }

void TFcMemo::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomMemo::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FFrameController) FFrameController = nullptr;
}

bool TFcMemo::UseThemes() const { return FFramingPreference == fpXPThemes && TFcCustomEdit::VisualStylesActive(); }

bool TFcMemo::IsStoredByController(TFcFrameControllerProperty Property) const {
  return !(FFrameController && FFrameControllerNotifications.Contains(Property));
}

bool TFcMemo::IsColorStored() const { return IsStoredByController(fcpColor) && Enabled() && !ParentColor(); }

bool TFcMemo::IsFocusColorStored() const {
  return IsStoredByController(fcpFocusColor) && ColorToRGB(FFocusColor) != ColorToRGB(Color());
}

void TFcMemo::DefineProperties(TFiler* Filer) {
  TCustomMemo::DefineProperties(Filer);
  DefineOldFrameProperties(Filer, this);
}

void TFcMemo::UpdateFrame(bool ViaMouse, bool InFocus) {
  // The focus is read when painting; only the mouse is remembered.
  if (ViaMouse) FOverControl = InFocus;
  // Only hot tracking changes the frame's look, so only then is it repainted.
  if (FFrameHotTrack) RepaintFrame();
  UpdateColors();
}

void TFcMemo::CMEnter(TMessage& Message) {
  UpdateFrame(false, true);
  TCustomMemo::CMEnter(Message);
}

void TFcMemo::CMExit(TMessage& Message) {
  TCustomMemo::CMExit(Message);
  UpdateFrame(false, false);
}

void TFcMemo::CMMouseEnter(TMessage& Message) {
  TCustomMemo::CMMouseEnter(Message);
  if (HasState(csDesigning)) return;
  if (OnMouseEnter) OnMouseEnter(this);
  UpdateFrame(true, true);
}

void TFcMemo::CMMouseLeave(TMessage& Message) {
  TCustomMemo::CMMouseLeave(Message);
  if (HasState(csDesigning)) return;
  if (OnMouseLeave) OnMouseLeave(this);
  UpdateFrame(true, false);
}

void TFcMemo::WMSize(TMessage& Message) {
  TCustomMemo::WMSize(Message);
  if (FFrameVisible && !UseThemes()) RepaintFrame();
}

void TFcMemo::RepaintFrame() {
  if (HandleAllocated()) InvalidateNonClientFrame(Handle(), ClientRect());
}

void TFcMemo::WMNCPaint(TMessage& Message) {
  TCustomMemo::WMNCPaint(Message);
  if (!FFrameVisible || UseThemes() || !HandleAllocated()) return;
  // The focus is read right here, since UpdateFrame remembers only the mouse.
  const bool hot = FrameIsHot(FFrameHotTrack, Focused(), FOverControl);
  PaintOnWindow(this, FCanvas.get(), [&](HDC) {
    PaintEditFrame(this, FCanvas.get(), FFrameSides, hot ? FFrameHotColor : FFrameColor, hot ? FFrameHotStyle : FFrameStyle);
  });
  Message.Result = 0;
}

void TFcMemo::KeyPress(char32_t& Key) {
  if (Key == U'\r' && FTabOnEnter) {
    Key = 0;
    if (HandleAllocated()) PostMessage(Handle(), WM_KEYDOWN, VK_TAB, 0);
    return;
  }
  TCustomMemo::KeyPress(Key);
}

void TFcMemo::WMMouseWheel(TMessage& Message) {
  // With an OnMouseWheel handler the base handling runs and the scrolling below is skipped.
  if (OnMouseWheel) {
    TCustomMemo::WMMouseWheel(Message);
    return;
  }
  // Each WHEEL_DELTA is one notch, and a part-notch truncates toward zero: a delta of -240 gives
  // -2.
  const int notches = static_cast<int16_t>(HIWORD(Message.WParam)) / WHEEL_DELTA;
  UINT lines = 3;
  SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
  // A page per notch, or the lines of each notch.
  const bool pages = lines == WHEEL_PAGESCROLL;
  // For example, -2 notches at 3 lines gives -6, which is six SB_LINEDOWN steps.
  const int count = pages ? notches : notches * static_cast<int>(lines);
  const WPARAM step = count > 0 ? (pages ? SB_PAGEUP : SB_LINEUP) : (pages ? SB_PAGEDOWN : SB_LINEDOWN);
  // The loop stops early when EM_SCROLL returns a zero high word.
  for (int i = 0; i < std::abs(count); ++i)
    if (!HIWORD(SendMessage(Handle(), EM_SCROLL, step, 0))) break;
  Message.Result = 1;
}

void TFcMemo::WndProc(TMessage& Message) {
  // The reports come after the base has handled the message, so they see the new caret and
  // selection.
  TCustomMemo::WndProc(Message);
  switch (Message.Msg) {
    case WM_LBUTTONDOWN:
    case WM_KEYDOWN:
    case WM_KEYUP:
      if (HandleAllocated()) LineColChanged();
      break;
    // Releasing a mouse button may have changed the selection, which is what ClipboardChanged
    // reports.
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
      if (HandleAllocated()) ClipboardChanged();
      break;
    case CM_TEXTCHANGED:
      if (HandleAllocated()) LineColChanged();
      break;
    default:
      break;
  }
}

int TFcMemo::CaretIndex() {
  int start = 0, end = 0;
  SendMessage(Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  if (start == end) return start;
  // With a selection the caret stands at the end on the caret's line.
  const LRESULT caretLine = SendMessage(Handle(), EM_LINEFROMCHAR, static_cast<WPARAM>(-1), 0);
  const LRESULT endLine = SendMessage(Handle(), EM_LINEFROMCHAR, static_cast<WPARAM>(end), 0);
  // For example, with the selection 5 to 12 and the caret on the line of 12, the result is 12.
  return caretLine == endLine ? end : start;
}

int TFcMemo::GetLine() {
  if (!HandleAllocated()) return 1;
  // The line is zero-based, plus 1; with no window the first line is reported.
  return static_cast<int>(SendMessage(Handle(), EM_LINEFROMCHAR, static_cast<WPARAM>(CaretIndex()), 0)) + 1;
}

void TFcMemo::SetLine(int Value) {
  if (!HandleAllocated()) return;
  const int index = static_cast<int>(SendMessage(Handle(), EM_LINEINDEX, static_cast<WPARAM>(Value - 1), 0));
  // A line past the end gives -1 and is ignored.
  if (index < 0) return;
  SendMessage(Handle(), EM_SETSEL, static_cast<WPARAM>(index), index);
  // If the caret did not land on the requested line, nothing scrolls.
  if (GetLine() != Value) return;
  const int first = static_cast<int>(SendMessage(Handle(), EM_GETFIRSTVISIBLELINE, 0, 0));
  SendMessage(Handle(), EM_LINESCROLL, 0, Value - 1 - first);
  LineColChanged();
}

int TFcMemo::GetColumn() {
  if (!HandleAllocated()) return 1;
  const int caret = CaretIndex();
  const LRESULT line = SendMessage(Handle(), EM_LINEFROMCHAR, static_cast<WPARAM>(caret), 0);
  const int lineStart = static_cast<int>(SendMessage(Handle(), EM_LINEINDEX, static_cast<WPARAM>(line), 0));
  // Columns are 1-based: caret 14 on a line that starts at 10 gives 5.
  return lineStart < 0 ? 1 : caret - lineStart + 1;
}

void TFcMemo::SetColumn(int Value) {
  if (!HandleAllocated() || Value < 1) return;
  // -1 asks for the start of the caret's line.
  const int lineStart = static_cast<int>(SendMessage(Handle(), EM_LINEINDEX, static_cast<WPARAM>(-1), 0));
  if (lineStart < 0) return;
  const int length = static_cast<int>(SendMessage(Handle(), EM_LINELENGTH, static_cast<WPARAM>(lineStart), 0));
  // Columns up to one past the last character are accepted, so a 5-character line takes 1 to 6.
  if (Value > length + 1) return;
  const int pos = lineStart + Value - 1;
  SendMessage(Handle(), EM_SETSEL, static_cast<WPARAM>(pos), pos);
  LineColChanged();
}

void TFcMemo::LineColChanged() {
  if (OnLineColChange) OnLineColChange(this, GetLine(), GetColumn());
  // Each line or column report also refreshes the clipboard state.
  ClipboardChanged();
}

void TFcMemo::ClipboardChanged() {
  // Reports whether there is a selection to cut or copy and whether there is text on the clipboard
  // to paste.
  if (OnClipboardChange) OnClipboardChange(this, SelLength() > 0, IsClipboardFormatAvailable(CF_TEXT) != 0);
}

// ---- published properties ----

namespace {
// The colour and frame properties of the framed edit and memo, with their stored rules.
template <class E>
void PublishFrameProperties(classes::TPublisher<E>& p) {
  // Color is stored only when the controller does not notify it, the control is enabled and the
  // colour is its own.
  p.Int("Color", &E::Color, &E::SetColor).Default(clWindow).Idents(ColorIdents()).Stored(&E::IsColorStored);
  p.Bool("ParentColor", &E::ParentColor, &E::SetParentColor).Default(false);
  p.Int("ReadOnlyColor", &E::ReadOnlyColor, &E::SetReadOnlyColor).Default(clInfoBk).Idents(ColorIdents())
      .Stored(&E::template IsStoredFor<fcpReadOnlyColor>);
  p.Bool("ReadOnlyColorOnFocus", &E::ReadOnlyColorOnFocus, &E::SetReadOnlyColorOnFocus).Default(false)
      .Stored(&E::template IsStoredFor<fcpReadOnlyColorOnFocus>);
  p.Int("DisabledColor", &E::DisabledColor, &E::SetDisabledColor).Default(clBtnFace).Idents(ColorIdents())
      .Stored(&E::template IsStoredFor<fcpDisabledColor>);
  // FocusColor has no default; it is stored when it differs from Color.
  p.Int("FocusColor", &E::FocusColor, &E::SetFocusColor).Idents(ColorIdents()).Stored(&E::IsFocusColorStored);
  p.Int("FrameColor", &E::FrameColor, &E::SetFrameColor).Default(clBtnShadow).Idents(ColorIdents())
      .Stored(&E::template IsStoredFor<fcpFrameColor>);
  p.Int("FrameHotColor", &E::FrameHotColor, &E::SetFrameHotColor).Default(clBtnShadow).Idents(ColorIdents())
      .Stored(&E::template IsStoredFor<fcpFrameHotColor>);
  p.Bool("FrameHotTrack", &E::FrameHotTrack, &E::SetFrameHotTrack).Default(false)
      .Stored(&E::template IsStoredFor<fcpFrameHotTrack>);
  p.Enum("FrameHotStyle", &E::FrameHotStyle, &E::SetFrameHotStyle).Default(fsFlatBold)
      .Stored(&E::template IsStoredFor<fcpFrameHotStyle>);
  p.template Set<TSide>("FrameSides", &E::FrameSides, &E::SetFrameSides).Default(AllSides).Stored(&E::template IsStoredFor<fcpFrameSides>);
  p.Enum("FrameStyle", &E::FrameStyle, &E::SetFrameStyle).Default(fsFlat).Stored(&E::template IsStoredFor<fcpFrameStyle>);
  p.Bool("FrameVisible", &E::FrameVisible, &E::SetFrameVisible).Default(false)
      .Stored(&E::template IsStoredFor<fcpFrameVisible>);
  p.Enum("FramingPreference", &E::FramingPreference, &E::SetFramingPreference).Default(fpXPThemes)
      .Stored(&E::template IsStoredFor<fcpFramingPreference>);
  p.Component("FrameController", &E::FrameController, &E::SetFrameController);
  p.template Set<TFcFrameControllerProperty>("FrameControllerNotifications", &E::FrameControllerNotifications, &E::SetFrameControllerNotifications)
      .Default(AllFrameControllerNotifications);
}
}  // namespace

static const classes::TPublished<TFcCustomEdit, TCustomMaskEdit> FcCustomEditInfo([](auto& p) {
  using E = TFcCustomEdit;
  PublishFrameProperties(p);
  p.Bool("FlatButtons", &E::FlatButtons, &E::SetFlatButtons).Default(false).Stored(&E::template IsStoredFor<fcpFlatButtons>);
  p.Int("FlatButtonColor", &E::FlatButtonColor, &E::SetFlatButtonColor).Default(clBtnFace).Idents(ColorIdents())
      .Stored(&E::template IsStoredFor<fcpFlatButtonColor>);
  p.Bool("TabStop", &E::TabStop, &E::SetTabStop).Default(true);
  p.Enum("Alignment", &E::Alignment, &E::SetAlignment).Default(taLeftJustify);
  p.String("TextHint", &E::TextHint, &E::SetTextHint);
  p.Bool("TextHintVisibleOnFocus", &E::TextHintVisibleOnFocus, &E::SetTextHintVisibleOnFocus).Default(false);
  p.Bool("TabOnEnter", &E::TabOnEnter, &E::SetTabOnEnter).Default(false);
  p.Event("OnMouseEnter", &E::OnMouseEnter);
  p.Event("OnMouseLeave", &E::OnMouseLeave);
});
// TFcEdit adds no published properties of its own beyond TFcCustomEdit's.
static const classes::TPublished<TFcEdit, TFcCustomEdit> FcEditInfo;
static const classes::TPublished<TFcMemo, TCustomMemo> FcMemoInfo([](auto& p) {
  using E = TFcMemo;
  PublishFrameProperties(p);
  p.Bool("TabOnEnter", &E::TabOnEnter, &E::SetTabOnEnter).Default(false);
  p.Bool("ReadOnly", &E::ReadOnly, &E::SetReadOnly).Default(false);
  p.Event("OnMouseEnter", &E::OnMouseEnter);
  p.Event("OnMouseLeave", &E::OnMouseLeave);
});
