/*
 * Spin controls: a speed button that repeats its click while held, a pair of repeating arrow
 * buttons, a numeric edit driven by them, and a spinner that paints its own minus and plus areas.
 * TFcSpinEdit owns a TFcSpinButtons child whose clicks return as IncValue or DecValue; its value
 * lives only in the edit text, read by Value and written by SetValue, which clamps through
 * CheckValue. TFcSpinner keeps an int value that mouse, keys, wheel and a repeat timer step, and
 * it draws the value itself. Property tables at the end register what each control streams and its
 * defaults.
 */
#include "controls/input/FcSpnEdt.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "controls/base/FcGrafx.h"
#include "platform/gdi/Frames.h"
#include "platform/graphics/ImgList.h"
#include "platform/os/Input.h"
#include "platform/os/ThemeParts.h"
#include "platform/rtl/Strings.h"

// ---- TFcRapidFireButton ----

TFcRapidFireButton::TFcRapidFireButton(TComponent* AOwner) : TSpeedButton(AOwner), FRepeatAllowed(true) {}

TFcRapidFireButton::~TFcRapidFireButton() = default;

// The base class handles the press first; repeats start only when FRepeatAllowed is set.
void TFcRapidFireButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TSpeedButton::MouseDown(Button, Shift, X, Y);
  if (!FRepeatAllowed) return;
  // The timer is created on the first press and owned by the unique_ptr, not by a component owner.
  if (!FRepeatTimer) {
    FRepeatTimer = std::make_unique<TTimer>(nullptr);
    FRepeatTimer->SetEnabled(false);
    FRepeatTimer->OnTimer = [this](TObject* Sender) { TimerExpired(Sender); };
  }
  // The first repeat waits FInitialDelay; TimerExpired then switches to FDelay for the rest.
  FRepeatTimer->SetInterval(FInitialDelay);
  FRepeatTimer->SetEnabled(true);
}

void TFcRapidFireButton::TimerExpired(TObject*) {
  // Set on every tick, so after the first tick repeats run at FDelay.
  FRepeatTimer->SetInterval(FDelay);
  // Off the button the speed button shows up again: the repeats wait until it is back.
  if (FState != bsDown || !MouseCapture()) return;
  try {
    // Stopped before rethrowing so a failing click does not fire again on every later tick.
    Click();
  } catch (...) {
    FRepeatTimer->SetEnabled(false);
    throw;
  }
}

void TFcRapidFireButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TSpeedButton::MouseUp(Button, Shift, X, Y);
  // Releasing the button ends the repeats; the timer is kept for the next press.
  if (FRepeatTimer) FRepeatTimer->SetEnabled(false);
}

void TFcRapidFireButton::Paint() {
  TSpeedButton::Paint();
  // The focus rectangle sits 3 pixels inside the edges and moves 1 pixel right and down while the
  // button is down.
  if (!FDrawFocusRect) return;
  TRect r = ClientRect();
  InflateRect(&r, -3, -3);
  if (FState == bsDown) OffsetRect(&r, 1, 1);
  Canvas()->DrawFocusRect(r);
}

void TFcRapidFireButton::SetScrollStyle(TFcScrollStyle Value) {
  if (FScrollStyle == Value) return;
  FScrollStyle = Value;
  // The old glyph is dropped first, so scsNone leaves the button with no glyph.
  SetGlyph(nullptr);
  if (Value != scsNone) BuildScrollGlyph();
  Invalidate();
}

void TFcRapidFireButton::BuildScrollGlyph() {
  // The scroll-bar arrow drawn whole, then its middle cut out: 9 x 9 for left and right,
  // 9 x 6 for up and down.
  struct TCut {
    UINT Arrow;
    int X, Y, Width, Height;
  };
  // Indexed by FScrollStyle in the enum's order; entry 0 stands for scsNone, which never reaches
  // this method.
  static const TCut kCuts[] = {{0, 0, 0, 0, 0},
                               {DFCS_SCROLLLEFT, 4, 4, 9, 9},
                               {DFCS_SCROLLUP, 4, 5, 9, 6},
                               {DFCS_SCROLLRIGHT, 6, 4, 9, 9},
                               {DFCS_SCROLLDOWN, 4, 6, 9, 6}};
  // Each entry gives the arrow to draw and the rectangle cut from the 17 x 17 drawing.
  const TCut& cut = kCuts[FScrollStyle];
  TBitmap scratch(17, 17);
  TRect whole{0, 0, 17, 17};
  UINT state = cut.Arrow;
  // The glyph shows the pressed and disabled states as they are at build time, and only
  // SetScrollStyle builds it.
  if (FState == bsDown || FState == bsExclusive) state |= DFCS_PUSHED;
  if (!Enabled()) state |= DFCS_INACTIVE;
  DrawFrameControl(scratch.Canvas()->Handle(), &whole, DFC_SCROLL, state);
  TBitmap glyph(cut.Width, cut.Height);
  // For the left arrow the copy takes the source rectangle from (4, 4) to (13, 13) into a 9 x 9
  // glyph.
  glyph.Canvas()->CopyRect({0, 0, cut.Width, cut.Height}, scratch.Canvas(),
                           {cut.X, cut.Y, cut.X + cut.Width, cut.Y + cut.Height});
  SetGlyph(&glyph);
}

// ---- TFcSpinButtons ----

const classes::TEnumInfo& EnumInfo(TSpinDirection) {
  // Names of the two directions as they stream, sdUpDown then sdLeftRight.
  static const classes::TEnumInfo info{"TSpinDirection", {"sdUpDown", "sdLeftRight"}};
  return info;
}

TFcSpinButtons::TFcSpinButtons(TComponent* AOwner) : TWinControl(AOwner) {
  // The control takes no child controls at design time and has no caption.
  SetControlStyle(ControlStyle() - TControlStyle{csAcceptsControls, csSetCaption});
  FUpRightButton = CreateButton();
  FDownLeftButton = CreateButton();
  SetColor(clBtnFace);
  // Setting empty glyphs runs GlyphChanged, which gives both buttons their arrow styles for the
  // current direction.
  SetGlyphUpRight(nullptr);
  SetGlyphDownLeft(nullptr);
  // The initial size places both buttons through ArrangeButtons.
  SetBounds(0, 0, 16, 25);
}

TFcSpinButtons::~TFcSpinButtons() {
  // The buttons' bitmaps tell this control of their changes: not while it goes.
  for (TFcControlButton* button : {FUpRightButton, FDownLeftButton}) button->Glyph()->OnChange = nullptr;
}

TFcControlButton* TFcSpinButtons::CreateButton() {
  // Each button is owned and parented by this control.
  auto* button = new TFcControlButton(this);
  button->SetParent(this);
  button->SetVisible(true);
  button->SetEnabled(true);
  button->SetRepeatClicks(true);
  // Each glyph holds two cells.
  button->SetNumGlyphs(2);
  button->OnClick = [this](TObject* Sender) { ButtonClick(Sender); };
  // The mouse-down handler moves focus before the button's click fires.
  button->OnMouseDown = [this](TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
    ButtonMouseDown(Sender, Button, Shift, X, Y);
  };
  // The button keeps its own cell count up to date; this control hears the change after it.
  TNotifyEvent own = button->Glyph()->OnChange;
  // The button, not Sender, is passed on: Sender here is the bitmap, while GlyphChanged casts its
  // argument to a button.
  button->Glyph()->OnChange = [this, own, button](TObject* Sender) {
    if (own) own(Sender);
    GlyphChanged(button);
  };
  return button;
}

// Vertical arrows for sdUpDown, horizontal ones otherwise.
TFcControlButtonStyle TFcSpinButtons::UpRightStyle() const { return FDirection == sdUpDown ? cbsUp : cbsRight; }

TFcControlButtonStyle TFcSpinButtons::DownLeftStyle() const { return FDirection == sdUpDown ? cbsDown : cbsLeft; }

void TFcSpinButtons::ButtonClick(TObject* Sender) {
  // A click from any other sender is ignored.
  if (Sender == FUpRightButton) DoUpRightClick();
  else if (Sender == FDownLeftButton) DoDownLeftClick();
}

void TFcSpinButtons::DoUpRightClick() {
  if (OnUpRightClick) OnUpRightClick(this);
}

void TFcSpinButtons::DoDownLeftClick() {
  if (OnDownLeftClick) OnDownLeftClick(this);
}

void TFcSpinButtons::ButtonMouseDown(TObject*, TMouseButton Button, TShiftState, int, int) {
  // Only the left button changes focus.
  if (Button != mbLeft) return;
  // The focus control takes focus first; if it does not end up focused, Abort is called so the
  // press goes no further.
  if (FFocusControl && FFocusControl->TabStop() && FFocusControl->CanFocus() && !FFocusControl->Focused()) {
    FFocusControl->SetFocus();
    if (!FFocusControl->Focused()) Abort();
  } else if (TabStop() && !Focused() && CanFocus()) {
    SetFocus();
    if (!Focused()) Abort();
  }
}

void TFcSpinButtons::GlyphChanged(TObject* Sender) {
  auto* button = static_cast<TFcControlButton*>(Sender);
  // A non-empty bitmap is a custom glyph: the button shows it with style cbsNone; an empty one
  // brings back the arrow for the direction.
  const bool custom = !button->Glyph()->Empty();
  if (button == FUpRightButton) {
    // These flags are the Stored tests for the glyph and cell-count properties in the table below.
    FCustomGlyphUpRight = custom;
    button->SetStyle(custom ? cbsNone : UpRightStyle());
  } else if (button == FDownLeftButton) {
    FCustomGlyphDownLeft = custom;
    button->SetStyle(custom ? cbsNone : DownLeftStyle());
  }
}

void TFcSpinButtons::SetGlyph(TFcControlButton* Button, TBitmap* Value) {
  // A null bitmap empties the glyph to 0 x 0 instead of being assigned.
  if (Value) Button->SetGlyph(Value);
  else Button->Glyph()->SetSize(0, 0);
  // An empty bitmap that was empty before tells nobody: settle the style here too.
  GlyphChanged(Button);
}

void TFcSpinButtons::SetGlyphUpRight(TBitmap* Value) { SetGlyph(FUpRightButton, Value); }

void TFcSpinButtons::SetGlyphDownLeft(TBitmap* Value) { SetGlyph(FDownLeftButton, Value); }

void TFcSpinButtons::SetNumGlyphsUpRight(int Value) { FUpRightButton->SetNumGlyphs(Value); }

void TFcSpinButtons::SetNumGlyphsDownLeft(int Value) { FDownLeftButton->SetNumGlyphs(Value); }

void TFcSpinButtons::SetDirection(TSpinDirection Value) {
  if (FDirection == Value) return;
  FDirection = Value;
  // Both custom glyphs are dropped so the arrow styles follow the new direction.
  SetGlyphUpRight(nullptr);
  SetGlyphDownLeft(nullptr);
  Invalidate();
}

void TFcSpinButtons::SetColor(TColor Value) {
  // The colour is pushed to both buttons so they match the control.
  TWinControl::SetColor(Value);
  FUpRightButton->SetColor(Value);
  FDownLeftButton->SetColor(Value);
}

void TFcSpinButtons::SetEnabled(bool Value) {
  // Both buttons follow the enabled state.
  TWinControl::SetEnabled(Value);
  FUpRightButton->SetEnabled(Value);
  FDownLeftButton->SetEnabled(Value);
}

void TFcSpinButtons::SetFlat(bool Value) {
  if (FFlat == Value) return;
  FFlat = Value;
  FUpRightButton->SetFlat(Value);
  FDownLeftButton->SetFlat(Value);
}

void TFcSpinButtons::SetDelay(uint16_t Value) {
  // Each button keeps its own repeat delay; this control stores none.
  FUpRightButton->SetDelay(Value);
  FDownLeftButton->SetDelay(Value);
}

void TFcSpinButtons::SetInitialDelay(uint16_t Value) {
  FUpRightButton->SetInitialDelay(Value);
  FDownLeftButton->SetInitialDelay(Value);
}

void TFcSpinButtons::SetFocusControl(TWinControl* Value) {
  if (FFocusControl == Value) return;
  // The free notification on the old control is removed, and one is asked for on the new control,
  // so Notification can clear the pointer when that control is destroyed.
  if (FFocusControl) FFocusControl->RemoveFreeNotification(this);
  FFocusControl = Value;
  if (Value) Value->FreeNotification(this);
}

void TFcSpinButtons::Notification(TComponent* AComponent, TOperation Operation) {
  TWinControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FFocusControl) FFocusControl = nullptr;
}

void TFcSpinButtons::SetOrientation(TOrientation Value) {
  if (FOrientation == Value) return;
  FOrientation = Value;
  // Side by side, each button keeps its width: a 16-pixel-wide vertical pair becomes 32 wide when
  // horizontal. Skipped while loading, where the streamed width already fits.
  if (!HasState(csLoading)) {
    if (Value == orVertical) SetWidth(Width() / 2);
    else SetWidth(Width() * 2);
  }
  Invalidate();
}

void TFcSpinButtons::ArrangeButtons(int W, int H) {
  // Skipped until both buttons exist and while loading; Loaded arranges them afterwards.
  if (!FUpRightButton || !FDownLeftButton || HasState(csLoading)) return;
  if (FOrientation == orVertical) {
    // The up button takes the upper half; on an odd height the extra pixel goes below, so 25 gives
    // 12 and 13.
    FUpRightButton->SetBounds(0, 0, W, H / 2);
    FDownLeftButton->SetBounds(0, H / 2, W, H - H / 2);
  } else {
    // The down-left button takes the left half; on an odd width the extra pixel goes right, so 33
    // gives 16 and 17.
    FDownLeftButton->SetBounds(0, 0, W / 2, H);
    FUpRightButton->SetBounds(W / 2, 0, W - W / 2, H);
  }
}

void TFcSpinButtons::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  // The buttons are placed for the new size before the window itself is moved.
  ArrangeButtons(AWidth, AHeight);
  TWinControl::SetBounds(ALeft, ATop, AWidth, AHeight);
}

void TFcSpinButtons::Loaded() {
  TWinControl::Loaded();
  ArrangeButtons(Width(), Height());
}

void TFcSpinButtons::WMSize(TMessage& Message) {
  TWinControl::WMSize(Message);
  // Covers size changes that do not pass through SetBounds.
  ArrangeButtons(Width(), Height());
  Message.Result = 0;
}

void TFcSpinButtons::KeyDown(WORD& Key, TShiftState Shift) {
  // Arrow keys act as clicks on the matching button before the base class sees them.
  if (Key == VK_UP) FUpRightButton->Click();
  else if (Key == VK_DOWN) FDownLeftButton->Click();
  TWinControl::KeyDown(Key, Shift);
}

void TFcSpinButtons::WndProc(TMessage& Message) {
  if (Message.Msg == WM_GETDLGCODE) {
    // Arrow keys are delivered to the control instead of moving focus within the dialog.
    Message.Result = DLGC_WANTARROWS;
    return;
  }
  TWinControl::WndProc(Message);
}

// ---- TFcSpinEdit ----

const classes::TEnumInfo& EnumInfo(TSpinButtonType) {
  // Names of the two button values as they stream, sbUp then sbDown.
  static const classes::TEnumInfo info{"TSpinButtonType", {"sbUp", "sbDown"}};
  return info;
}

TFcSpinEdit::TFcSpinEdit(TComponent* AOwner) : TFcCustomEdit(AOwner) {
  SetControlStyle(ControlStyle() - TControlStyle{csSetCaption});
  // Owned by the edit; the clicks come back as UpRightClick and DownLeftClick.
  FButtons = new TFcSpinButtons(this);
  FButtons->SetBounds(0, 0, 17, 17);
  FButtons->SetVisible(true);
  FButtons->SetParent(this);
  // Pressing a button focuses the edit first, through ButtonMouseDown.
  FButtons->SetFocusControl(this);
  FButtons->OnUpRightClick = [this](TObject* Sender) { UpRightClick(Sender); };
  FButtons->OnDownLeftClick = [this](TObject* Sender) { DownLeftClick(Sender); };
  SetAlignment(taRightJustify);
  SetTabStop(true);
  SetWidth(47);
  // The initial text is 0 formatted with FDecimals digits.
  SetText(ValueToText(0));
}

TFcSpinEdit::~TFcSpinEdit() = default;

// Fixed notation with FDecimals digits after the locale's decimal separator: 3.5 with 2 decimals
// becomes 3.50.
std::string TFcSpinEdit::ValueToText(double Value) const { return FloatToStrF(Value, ffFixed, 18, FDecimals); }

bool TFcSpinEdit::IsValueStored() const {
  double value = 0;
  // Written out only when the text reads as a non-zero number; empty or unreadable text is not
  // stored.
  return ReadText(value) && value != 0;
}

// Text is not const, hence the cast; the conversion follows the locale's number format.
bool TFcSpinEdit::ReadText(double& Value) const { return TryStrToFloat(const_cast<TFcSpinEdit*>(this)->Text(), Value); }

double TFcSpinEdit::Value() {
  double value = 0;
  // Unreadable text reads as FMin without changing the text.
  if (!Text().empty()) return ReadText(value) ? value : FMin;
  // An empty blank-allowed edit reads as FBlankValue and keeps its empty text.
  if (FAllowBlank) return FBlankValue;
  // Otherwise the empty text is filled with FMin, without the Decimals format, and read back: this
  // getter can change the text.
  SetText(FloatToStr(FMin));
  return ReadText(value) ? value : FMin;
}

double TFcSpinEdit::CheckValue(double NewValue) const {
  // Clamping applies when the range is not empty or CheckRange is on; with Min and Max both 0 and
  // CheckRange off, any value passes.
  if (FMax != FMin || FCheckRange) {
    if (NewValue < FMin) return FMin;
    if (NewValue > FMax) return FMax;
  }
  return NewValue;
}

void TFcSpinEdit::SetValue(double NewValue) {
  const std::string text = ValueToText(CheckValue(NewValue));
  const std::string before = Text();
  // Without a selection the caret keeps its place among the digits.
  const bool keepCaret = Parent() && HandleAllocated() && SelLength() == 0;
  const int caret = keepCaret ? SelStart() : 0;
  // Writing the text is all SetValue does; no change event of its own is raised here.
  SetText(text);
  if (!keepCaret) return;
  int moved = caret;
  // The caret moves one place at most, by the sign of the length change: 9 to 10 with the caret at
  // 1 puts it at 2.
  if (text.size() > before.size()) ++moved;
  else if (text.size() < before.size()) --moved;
  // The caret never goes below 0.
  SetSelStart(std::max(0, moved));
}

int TFcSpinEdit::IntValue() {
  // Ties go to the even neighbour: 2.5 gives 2, 3.5 gives 4; the result is then held within the
  // int range.
  const int64_t rounded = RoundHalfToEven(Value());
  return static_cast<int>(std::clamp<int64_t>(rounded, INT_MIN, INT_MAX));
}

bool TFcSpinEdit::CanChange(double NewValue) {
  bool allow = true;
  // OnChanging sees the candidate before clamping and may veto it by clearing allow.
  if (OnChanging) OnChanging(this, NewValue, allow);
  return allow;
}

void TFcSpinEdit::DoButtonClick(TSpinButtonType Button) {
  if (OnButtonClick) OnButtonClick(this, Button);
}

void TFcSpinEdit::IncValue(double Amount) {
  // A read-only edit beeps and stays as it is.
  if (IsReadOnly()) {
    InvalidKeyBeep();
    return;
  }
  // Value can fill an empty text with Min before the step is added.
  const double candidate = Value() + Amount;
  if (!CanChange(candidate)) return;
  SetValue(candidate);
  // OnButtonClick fires for key and wheel steps too, and even when clamping left the value as it
  // was.
  DoButtonClick(sbUp);
}

void TFcSpinEdit::DecValue(double Amount) {
  if (IsReadOnly()) {
    InvalidKeyBeep();
    return;
  }
  const double candidate = Value() - Amount;
  if (!CanChange(candidate)) return;
  SetValue(candidate);
  DoButtonClick(sbDown);
}

// A button click steps by Increment.
void TFcSpinEdit::UpRightClick(TObject*) { IncValue(FIncrement); }

void TFcSpinEdit::DownLeftClick(TObject*) { DecValue(FIncrement); }

void TFcSpinEdit::SetMin(double Value) {
  if (FMin == Value) return;
  FMin = Value;
  // A Min past Max collapses the range onto it: the value goes there too.
  const bool collapsed = FMin > FMax;
  if (collapsed) FMax = FMin;
  // While loading only the bounds change; afterwards the current value is re-set so it is clamped
  // into the new range.
  if (!HasState(csLoading)) SetValue(collapsed ? FMin : this->Value());
  Invalidate();
}

void TFcSpinEdit::SetMax(double Value) {
  if (FMax == Value) return;
  FMax = Value;
  // With Min 5, setting Max to 3 sets Min to 3 and the value to 3.
  const bool collapsed = FMax < FMin;
  if (collapsed) FMin = FMax;
  if (!HasState(csLoading)) SetValue(collapsed ? FMax : this->Value());
  Invalidate();
}

void TFcSpinEdit::SetCheckRange(bool Value) {
  if (FCheckRange == Value) return;
  FCheckRange = Value;
  // The current value is re-set so the new rule applies to it at once.
  if (!HasState(csLoading)) SetValue(this->Value());
}

void TFcSpinEdit::SetDecimals(int Value) {
  // Held within 0 to 255 before the comparison.
  Value = std::clamp(Value, 0, 255);
  if (FDecimals == Value) return;
  FDecimals = Value;
  // The current value is rewritten with the new number of digits.
  if (!HasState(csLoading)) SetValue(this->Value());
}

void TFcSpinEdit::SetIntegersOnly(bool Value) {
  if (FIntegersOnly == Value) return;
  FIntegersOnly = Value;
  // Turning the option off changes nothing else.
  if (!Value) return;
  // FDecimals is written directly; the SetValue below formats with 0 digits.
  FDecimals = 0;
  // The value is rounded half to even: 2.5 becomes 2.
  if (!HasState(csLoading)) SetValue(static_cast<double>(RoundHalfToEven(this->Value())));
}

void TFcSpinEdit::SetButtonWidth(int Value) {
  // A negative width counts as 0.
  if (Value < 0) Value = 0;
  if (FButtonWidth == Value) return;
  FButtonWidth = Value;
  // A horizontal pair sits side by side, so the button control is twice Value wide.
  FButtons->SetWidth(FButtons->Orientation() == orVertical ? Value : 2 * Value);
  ResizeButtons();
  Invalidate();
}

void TFcSpinEdit::SetButtonUpGlyph(TBitmap* Value) { FButtons->SetGlyphUpRight(Value); }
void TFcSpinEdit::SetButtonDownGlyph(TBitmap* Value) { FButtons->SetGlyphDownLeft(Value); }
void TFcSpinEdit::SetButtonUpNumGlyphs(int Value) { FButtons->SetNumGlyphsUpRight(Value); }
void TFcSpinEdit::SetButtonDownNumGlyphs(int Value) { FButtons->SetNumGlyphsDownLeft(Value); }
void TFcSpinEdit::SetDirection(TSpinDirection Value) { FButtons->SetDirection(Value); }

void TFcSpinEdit::SetOrientation(TOrientation Value) {
  // The buttons' own SetOrientation halves or doubles their width before they are placed.
  FButtons->SetOrientation(Value);
  ResizeButtons();
  Invalidate();
}

void TFcSpinEdit::SetFlatButtons(bool Value) {
  TFcCustomEdit::SetFlatButtons(Value);
  // Flat buttons change the frame, so the buttons are placed again.
  FButtons->SetFlat(Value);
  ResizeButtons();
}

void TFcSpinEdit::SetFrameStyle(TFrameStyle Value) {
  TFcCustomEdit::SetFrameStyle(Value);
  ResizeButtons();
}

TFcControlButton* TFcSpinEdit::GetButton(TSpinButtonType Button) const {
  return Button == sbUp ? FButtons->UpRightButton() : FButtons->DownLeftButton();
}

void TFcSpinEdit::ResizeButtons() {
  if (HasState(csLoading) || !FButtons) return;
  // The edit is never left shorter than its font needs.
  const int minimum = MinHeightForFont(Font());
  if (Height() < minimum) {
    // The resulting WMSize calls ResizeButtons again, which then places the buttons.
    SetHeight(minimum);  // the size change places the buttons
    return;
  }
  const int b = FButtons->Width(), w = Width(), h = Height();
  // Right-to-left puts the buttons on the left edge; otherwise the four cases set the inset from
  // the right. With a classic frame, width 47 and buttons 17 wide, they start at x 26.
  if (UseRightToLeftAlignment()) FButtons->SetBounds(0, 0, b, h - 4);
  else if ((FrameVisible() || Ctl3D()) && VisualStylesActive()) FButtons->SetBounds(w - b - 3, -1, b, h - 2);
  else if (FrameVisible() || Ctl3D()) FButtons->SetBounds(w - b - 4, 0, b, h - 4);
  else FButtons->SetBounds(w - b - 1, 1, b, h - 2);
  // The text margins follow the new button width.
  UpdateEditMargins();
}

void TFcSpinEdit::UpdateEditMargins() {
  // Margins are a window setting, so nothing happens before the handle exists; CreateWnd calls
  // this again.
  if (!HandleAllocated()) return;
  int left = 0, right = 0;
  // A read-only edit hides its buttons, so both margins stay 0.
  if (!IsReadOnly()) {
    // While loading the margins are left as they are.
    if (HasState(csLoading)) return;
    (UseRightToLeftAlignment() ? left : right) = FButtons->Width() + 2;
  }
  // EM_SETMARGINS takes the left margin in the low word and the right one in the high word.
  Perform(EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELONG(left, right));
}

void TFcSpinEdit::GetEditRect(TRect& Rect) {
  TFcCustomEdit::GetEditRect(Rect);
  // Matches the margin set in UpdateEditMargins.
  if (!IsReadOnly()) Rect.Right -= FButtons->Width() + 2;
}

void TFcSpinEdit::ReadOnlyChanged() {
  TFcCustomEdit::ReadOnlyChanged();
  // Buttons show only while the edit can be changed; ResizeButtons then updates the margins.
  FButtons->SetVisible(!IsReadOnly());
  ResizeButtons();
}

void TFcSpinEdit::UpdateFrame(bool ViaMouse, bool InFocus) {
  TFcCustomEdit::UpdateFrame(ViaMouse, InFocus);
  // Only flat buttons react to focus.
  if (!FlatButtons()) return;
  const bool active = InFocus || Focused();
  if (VisualStylesActive()) {
    // With visual styles the buttons stand raised while the edit is active and lie flat otherwise.
    FButtons->SetFlat(!active);
    FButtons->SetColor(Color());
  } else {
    // Without visual styles only the colour marks the active state.
    FButtons->SetColor(active ? FlatButtonColor() : Color());
  }
}

void TFcSpinEdit::CreateParams(TCreateParams& Params) {
  TFcCustomEdit::CreateParams(Params);
  // The edit's painting leaves the area of the child button control alone.
  Params.Style |= WS_CLIPCHILDREN;
}

void TFcSpinEdit::CreateWnd() {
  TFcCustomEdit::CreateWnd();
  UpdateEditMargins();
}

void TFcSpinEdit::DefineProperties(TFiler* Filer) {
  TFcCustomEdit::DefineProperties(Filer);
  // A FlatButtonParentColor entry in streamed data goes to the old-property reader; with no writer
  // it is never written back.
  Filer->DefineProperty("FlatButtonParentColor", &TFcOldPropReader::ReadOldBooleanProp, nullptr, false);
}

void TFcSpinEdit::Loaded() {
  TFcCustomEdit::Loaded();
  ResizeButtons();
}

void TFcSpinEdit::WMSize(TMessage& Message) {
  TFcCustomEdit::WMSize(Message);
  ResizeButtons();
}

bool TFcSpinEdit::IsValidChar(char32_t Key) {
  // The locale's decimal separator, compared as UTF-8 against the typed character.
  const std::string separator = FormatSettings().DecimalSeparator;
  std::string typed;
  rtl::AppendUtf8(typed, Key);
  // The separator counts only when decimals are allowed.
  const bool isSeparator = !FIntegersOnly && !separator.empty() && typed == separator;
  const bool inSet = (Key >= U'0' && Key <= U'9') || Key == U'+' || Key == U'-' || isSeparator;
  // Control characters pass, except Enter (13).
  bool valid = inSet || (Key < 32 && Key != 13);
  if (!valid) return false;
  const std::string text = Text();
  if (isSeparator) {
    // A second separator only replaces the one inside the selection.
    valid = text.find(separator) == std::string::npos ||
            (SelLength() > 0 && SelText().find(separator) != std::string::npos);
  } else if (Key == U'+' || Key == U'-') {
    // A sign only at the start of an unsigned text, or over the whole text.
    const bool hasSign = text.find_first_of("+-") != std::string::npos;
    // For text 12 with the caret at 0, a minus is accepted; for -12 it is accepted only when all
    // three characters are selected.
    valid = (SelStart() == 0 && !hasSign) || (SelLength() > 0 && SelLength() == static_cast<int>(text.size()));
  }
  // Without key editing only the control characters other than Backspace pass.
  if (valid && !FAllowKeyEdit && (Key >= 32 || Key == 8)) valid = false;
  return valid;
}

void TFcSpinEdit::KeyDown(WORD& Key, TShiftState Shift) {
  // Delete is refused when key editing is off.
  if (Key == VK_DELETE && !FAllowKeyEdit) {
    // Dropped before the edit deletes anything.
    Key = 0;
    InvalidKeyBeep();
    return;
  }
  // The base class sees the key first, before it is turned into a step.
  TFcCustomEdit::KeyDown(Key, Shift);
  switch (Key) {
    // PageUp and PageDown step by PageSize and the arrows by Increment; these act even with key
    // editing off, and only read-only stops them.
    case VK_PRIOR: IncValue(FPageSize); Key = 0; break;
    case VK_NEXT: DecValue(FPageSize); Key = 0; break;
    case VK_UP: IncValue(FIncrement); Key = 0; break;
    case VK_DOWN: DecValue(FIncrement); Key = 0; break;
    default: break;
  }
}

void TFcSpinEdit::KeyPress(char32_t& Key) {
  TFcCustomEdit::KeyPress(Key);
  // A key the base class already dropped is not checked again.
  if (Key != 0 && !IsValidChar(Key)) {
    Key = 0;
    InvalidKeyBeep();
  }
}

bool TFcSpinEdit::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  TFcCustomEdit::DoMouseWheel(Shift, WheelDelta, MousePos);
  // Ctrl makes each wheel notch a page step.
  const double amount = Shift.Contains(ssCtrl) ? FPageSize : FIncrement;
  if (WheelDelta > 0) IncValue(amount);
  else if (WheelDelta < 0) DecValue(amount);
  // The wheel always counts as handled, so it does not reach the parent.
  return true;
}

void TFcSpinEdit::WndProc(TMessage& Message) {
  // Cut and paste are dropped unless key editing is on and the edit is not read-only; copy still
  // passes.
  if ((Message.Msg == WM_CUT || Message.Msg == WM_PASTE) && !(FAllowKeyEdit && !IsReadOnly())) return;
  TFcCustomEdit::WndProc(Message);
}

void TFcSpinEdit::CMEnter(TMessage& Message) {
  TFcCustomEdit::CMEnter(Message);
  UpdateEditMargins();
  // GetKeyState is negative while the left button is down, so entry by mouse click keeps the caret
  // where it was placed and only keyboard entry selects all.
  if (AutoSelect() && GetKeyState(VK_LBUTTON) >= 0) SelectAll();
}

void TFcSpinEdit::CMExit(TMessage& Message) {
  TFcCustomEdit::CMExit(Message);
  UpdateEditMargins();
  // A blank-allowed edit keeps its empty text on exit.
  if (FAllowBlank && Text().empty()) return;
  double value = 0;
  // Any other text is rewritten on exit: unreadable text becomes Min, and readable text is clamped
  // and formatted, so abc becomes the formatted Min.
  SetValue(ReadText(value) ? value : FMin);
}

void TFcSpinEdit::CMEnabledChanged(TMessage& Message) {
  TFcCustomEdit::CMEnabledChanged(Message);
  FButtons->SetEnabled(Enabled());
  // Flat buttons follow the edit's colour.
  if (FlatButtons()) FButtons->SetColor(Color());
  UpdateEditMargins();
}

void TFcSpinEdit::CMColorChanged(TMessage& Message) {
  TFcCustomEdit::CMColorChanged(Message);
  if (FButtons) FButtons->SetColor(Color());
}

void TFcSpinEdit::CMFontChanged(TMessage& Message) {
  TFcCustomEdit::CMFontChanged(Message);
  FButtons->SetEnabled(Enabled());
  // The margins are set again after the font change.
  UpdateEditMargins();
}

// ---- TFcSpinner ----

TFcSpinner::TFcSpinner(TComponent* AOwner)
    : TCustomControl(AOwner), FGlyph(std::make_unique<TBitmap>()), FImageChangeLink(std::make_unique<TChangeLink>()) {
  // The style is replaced as a whole: the control captures the mouse, takes clicks and double
  // clicks, and paints its whole area itself.
  SetControlStyle(TControlStyle{csCaptureMouse, csClickEvents, csDoubleClicks, csOpaque});
  SetBounds(0, 0, 85, 21);
  SetTabStop(true);
  SetParentColor(false);
  // A change in the image list may resize the buttons and the height, and repaints.
  FImageChangeLink->OnChange = [this](TObject*) {
    FitToImages();
    Invalidate();
  };
}

TFcSpinner::~TFcSpinner() {
  // The change link must leave the image list before it goes away with this control.
  if (FImages) FImages->UnRegisterChanges(FImageChangeLink.get());
  FFrameController.Release(this);
}

bool TFcSpinner::QueryInterface(const TGUID& IID, void** Obj) {
  // Gives the frame controller its client interface on this control.
  return classes::QueryInterfaces<IFrameControllerClient>(this, IID, Obj);
}

void TFcSpinner::ApplyFrameController() {
  TFcFrameController* controller = FFrameController.Controller();
  // Nothing is copied without a controller or while its frame is hidden.
  if (!controller || !controller->FrameVisible()) return;
  // Only the properties named in the notification set are copied.
  const TFcFrameControllerNotifications mask = FFrameControllerNotifications;
  if (mask.Contains(fcpFrameColor)) SetFrameColor(controller->FrameColor());
  if (mask.Contains(fcpFlatButtonColor)) SetButtonColor(controller->FlatButtonColor());
  if (mask.Contains(fcpColor)) SetColor(controller->Color());
  if (mask.Contains(fcpParentColor)) SetParentColor(controller->ParentColor());
  Invalidate();
}

void TFcSpinner::DefineProperties(TFiler* Filer) {
  TCustomControl::DefineProperties(Filer);
  // Three old streamed entries go to the old-property readers; with no writers they are never
  // written back.
  Filer->DefineProperty("NumGlyphsMinus", &TFcOldPropReader::ReadOldIntegerProp, nullptr, false);
  Filer->DefineProperty("NumGlyphsPlus", &TFcOldPropReader::ReadOldIntegerProp, nullptr, false);
  Filer->DefineProperty("Flat", &TFcOldPropReader::ReadOldBooleanProp, nullptr, false);
}

void TFcSpinner::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // The list is being destroyed: only the reference is dropped, nothing of it is called.
  if (AComponent == FImages) {
    FImages = nullptr;
    Invalidate();
  }
  // Each removal is passed on so the frame controller link can drop a controller being destroyed.
  FFrameController.Removed(AComponent);
}

int TFcSpinner::CheckValue(int NewValue) const {
  // Same rule as the spin edit: clamping applies when the range is not empty or CheckRange is on.
  if (FMin != FMax || FCheckRange) {
    if (NewValue < FMin) return FMin;
    if (NewValue > FMax) return FMax;
  }
  return NewValue;
}

bool TFcSpinner::CanChange(int NewValue) {
  bool allow = true;
  if (OnChanging) OnChanging(this, NewValue, allow);
  return allow;
}

void TFcSpinner::Change() {
  if (OnChange) OnChange(this);
}

void TFcSpinner::SetValue(int NewValue) {
  NewValue = CheckValue(NewValue);
  // A value equal to the current one, after clamping, never reaches OnChanging.
  if (NewValue == FValue || !CanChange(NewValue)) return;
  FValue = NewValue;
  Invalidate();
  Change();
  // The designer is told so the changed value counts as a form edit.
  NotifyDesignerModified(this);
}

namespace {

// Value + Amount held at the limits of int: a step near the end of the range stops there.
int SaturatedSum(int Value, int64_t Amount) {
  // The sum is taken in 64 bits, so it cannot overflow: INT_MAX plus 1 stays INT_MAX after the
  // clamp.
  const int64_t sum = static_cast<int64_t>(Value) + Amount;
  return static_cast<int>(std::clamp<int64_t>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

void TFcSpinner::DoIncrement(int Amount) {
  const int before = FValue;
  SetValue(SaturatedSum(FValue, Amount));
  // OnIncrement fires only when the value moved: at Max 100 with value 100, an increment raises
  // nothing.
  if (FValue != before && OnIncrement) OnIncrement(this, Amount);
}

void TFcSpinner::DoDecrement(int Amount) {
  const int before = FValue;
  // Negating in 64 bits keeps an Amount of INT_MIN from overflowing.
  SetValue(SaturatedSum(FValue, -static_cast<int64_t>(Amount)));
  if (FValue != before && OnDecrement) OnDecrement(this, Amount);
}

void TFcSpinner::SetMin(int Value) {
  if (FMin == Value) return;
  FMin = Value;
  // A Min past Max collapses the range onto it: the value goes there too.
  const bool collapsed = FMax < FMin;
  if (collapsed) FMax = FMin;
  // Unlike the spin edit, the value is re-clamped at once even while loading.
  SetValue(collapsed ? FMin : FValue);
  Invalidate();
}

void TFcSpinner::SetMax(int Value) {
  if (FMax == Value) return;
  FMax = Value;
  const bool collapsed = FMax < FMin;
  if (collapsed) FMin = FMax;
  SetValue(collapsed ? FMax : FValue);
  Invalidate();
}

void TFcSpinner::SetCheckRange(bool Value) {
  if (FCheckRange == Value) return;
  FCheckRange = Value;
  SetValue(FValue);
}

void TFcSpinner::SetImageIndex(int Index, int Value) {
  // Index 1 selects the minus image; any other index selects the plus image.
  Store(Index == 1 ? FImageIndexMinus : FImageIndexPlus, Value);
}

void TFcSpinner::SetImages(TCustomImageList* Value) {
  // Returns early when RelinkImages reports false.
  if (!fc::RelinkImages(FImages, Value, FImageChangeLink.get(), this)) return;
  FitToImages();
  Invalidate();
}

void TFcSpinner::FitToImages() {
  if (!FImages) return;
  // The buttons and the height only ever grow, to the image size plus 4 pixels.
  if (FButtonWidth < FImages->Width()) SetButtonWidth(FImages->Width() + 4);
  if (Height() < FImages->Height()) SetHeight(FImages->Height() + 4);
}

TFcSpinner::TArea TFcSpinner::AreaAt(int X) const {
  // With width 85 and buttons 18 wide, x 0 to 17 is minus and 67 to 84 is plus; when the two
  // overlap, minus is tested first and wins.
  if (X >= 0 && X < FButtonWidth) return saMinus;
  if (X >= Width() - FButtonWidth && X < Width()) return saPlus;
  return saNone;
}

void TFcSpinner::StepAt(int X) {
  switch (AreaAt(X)) {
    case saPlus: DoIncrement(FIncrement); break;
    case saMinus: DoDecrement(FIncrement); break;
    case saNone: break;
  }
}

void TFcSpinner::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  // A press anywhere takes focus, except at design time.
  if (!HasState(csDesigning) && CanFocus()) SetFocus();
  if (Button != mbLeft) return;
  const TArea area = AreaAt(X);
  if (area == saNone) return;
  // The flags drive painting and the design-time hit test; the press itself does not step.
  FMinusDown = area == saMinus;
  FPlusDown = area == saPlus;
  if (!FRepeatTimer) {
    FRepeatTimer = std::make_unique<TTimer>(nullptr);
    FRepeatTimer->SetEnabled(false);
    FRepeatTimer->OnTimer = [this](TObject* Sender) { TimerExpired(Sender); };
  }
  // The first repeat comes after 400 ms, and TimerExpired drops the interval to 100 ms.
  FRepeatTimer->SetInterval(400);
  FRepeatTimer->SetEnabled(true);
  Invalidate();
}

void TFcSpinner::TimerExpired(TObject*) {
  FRepeatTimer->SetInterval(100);
  TPoint p;
  GetCursorPos(&p);
  try {
    // Steps by where the cursor is now, so off the buttons the repeats pause, and over the other
    // button they step the other way.
    StepAt(ScreenToClient(p).X);
  } catch (...) {
    // Stopped before rethrowing so a failing step does not repeat on every tick.
    FRepeatTimer->SetEnabled(false);
    throw;
  }
}

void TFcSpinner::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseUp(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  const bool pressed = FMinusDown || FPlusDown;
  if (FRepeatTimer) FRepeatTimer->SetEnabled(false);
  FMinusDown = FPlusDown = false;
  Invalidate();
  // A click steps once, at release, by the release position: releasing off the buttons steps
  // nothing, and a long press gets its repeats plus this final step.
  if (pressed) StepAt(X);
}

void TFcSpinner::MouseMove(TShiftState Shift, int X, int Y) {
  TCustomControl::MouseMove(Shift, X, Y);
  // The hot area follows the mouse to paint the hover state.
  TrackHot(AreaAt(X));
}

void TFcSpinner::TrackHot(TArea Area) {
  if (FHot == Area) return;
  FHot = Area;
  Invalidate();
}

void TFcSpinner::CMMouseEnter(TMessage& Message) {
  TCustomControl::CMMouseEnter(Message);
  TPoint p;
  GetCursorPos(&p);
  // The message has no position, so the cursor is read and converted to client coordinates.
  TrackHot(AreaAt(ScreenToClient(p).X));
}

void TFcSpinner::CMMouseLeave(TMessage& Message) {
  TCustomControl::CMMouseLeave(Message);
  // Leaving the control clears the hover.
  TrackHot(saNone);
}

void TFcSpinner::KeyDown(WORD& Key, TShiftState Shift) {
  TCustomControl::KeyDown(Key, Shift);
  switch (Key) {
    // PageUp and PageDown step by PageSize; Left, Down and numpad minus decrease, Up, Right and
    // numpad plus increase. The key is not marked consumed.
    case VK_PRIOR: DoIncrement(FPageSize); break;
    case VK_NEXT: DoDecrement(FPageSize); break;
    case VK_LEFT:
    case VK_DOWN:
    case VK_SUBTRACT: DoDecrement(FIncrement); break;
    case VK_UP:
    case VK_RIGHT:
    case VK_ADD: DoIncrement(FIncrement); break;
    default: break;
  }
}

void TFcSpinner::KeyPress(char32_t& Key) {
  TCustomControl::KeyPress(Key);
  if (FTabOnEnter && Key == U'\r') {
    Key = 0;
    // Enter is dropped and a Tab key-down is posted to this window in its place, to be handled
    // after the current message.
    PostMessage(Handle(), WM_KEYDOWN, VK_TAB, 0);
  }
}

bool TFcSpinner::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  TCustomControl::DoMouseWheel(Shift, WheelDelta, MousePos);
  // Ctrl makes each wheel notch a page step.
  const int amount = Shift.Contains(ssCtrl) ? FPageSize : FIncrement;
  if (WheelDelta > 0) DoIncrement(amount);
  else if (WheelDelta < 0) DoDecrement(amount);
  // The wheel always counts as handled.
  return true;
}

void TFcSpinner::WMSetFocus(TMessage& Message) {
  TCustomControl::WMSetFocus(Message);
  // The repaint shows or hides the focus rectangle.
  Invalidate();
}

void TFcSpinner::WMKillFocus(TMessage& Message) {
  TCustomControl::WMKillFocus(Message);
  Invalidate();
}

void TFcSpinner::CMEnabledChanged(TMessage& Message) {
  TCustomControl::CMEnabledChanged(Message);
  Invalidate();
}

void TFcSpinner::WndProc(TMessage& Message) {
  if (Message.Msg == WM_GETDLGCODE) {
    // Arrow keys are delivered to the spinner instead of moving focus within the dialog.
    Message.Result = DLGC_WANTARROWS;
    return;
  }
  if (Message.Msg == CM_DESIGNHITTEST) {
    // At design time the buttons step the value, unless Shift and Ctrl are both held (the
    // designer then selects the spinner through them); a press on a button keeps the mouse
    // until its release, so the repeat stops and the button comes up wherever it ends.
    const bool shiftCtrl = (Message.WParam & MK_SHIFT) != 0 && (Message.WParam & MK_CONTROL) != 0;
    const bool overButton = AreaAt(LParamToPoint(Message.LParam).X) != saNone;
    // A press under way keeps the mouse until release, even off the buttons.
    Message.Result = FMinusDown || FPlusDown || (overButton && !shiftCtrl) ? 1 : 0;
    return;
  }
  TCustomControl::WndProc(Message);
}

// Themes are used only when the control is theme-aware and visual styles are on.
bool TFcSpinner::UseTheme() const { return FThemeAware && fc::VisualStylesOn(); }

void TFcSpinner::DrawFrame() {
  TCanvas* canvas = Canvas();
  const TRect r = ClientRect();
  // The visual style has no edit field here: the frame is the plain one in both cases.
  canvas->Brush()->SetStyle(bsSolid);
  // A disabled spinner fills with the button face colour and draws its frame in the shadow colour.
  canvas->Brush()->SetColor(Enabled() ? Color() : clBtnFace);
  canvas->Pen()->SetStyle(psSolid);
  canvas->Pen()->SetColor(Enabled() ? FFrameColor : clBtnShadow);
  canvas->Rectangle(r);
  // Divider lines at the inner edge of each button: with buttons 18 wide, x 17 and Width - 18.
  canvas->MoveTo(FButtonWidth - 1, 1);
  canvas->LineTo(FButtonWidth - 1, r.Bottom - 1);
  canvas->MoveTo(r.Right - FButtonWidth, 1);
  canvas->LineTo(r.Right - FButtonWidth, r.Bottom - 1);
}

std::string TFcSpinner::ValueText() const {
  // Decimal unless ShowHexValue is set.
  if (!FShowHexValue) return IntToStr(FValue);
  char digits[16];
  // Lower-case hex of the value's bits as unsigned: 255 gives ff and -1 gives ffffffff; 16 bytes
  // hold the 8 digits and the terminator.
  std::snprintf(digits, sizeof digits, "%x", static_cast<unsigned>(FValue));
  return FHexValuePrefix + digits;
}

void TFcSpinner::DrawValue() {
  TCanvas* canvas = Canvas();
  const std::string text = ValueText();
  canvas->Font()->Assign(Font());
  if (!Enabled()) canvas->Font()->SetColor(clBtnShadow);
  canvas->Brush()->SetStyle(bsClear);
  // The text box lies between the buttons, widened by one pixel over each divider line, then
  // shrunk by one on every side.
  TRect box{FButtonWidth - 1, 0, Width() - FButtonWidth + 1, Height()};
  InflateRect(&box, -1, -1);
  const TSize size = canvas->TextExtent(text);
  // Centred on the full control width and vertically within the box; TextRect clips to the box.
  canvas->TextRect(box, Width() / 2 - size.cx / 2, box.Top + (box.Height() - size.cy) / 2, text);
  canvas->Brush()->SetStyle(bsSolid);
}

void TFcSpinner::DrawButton(TArea Which, bool Down, const TRect& Rect) {
  TCanvas* canvas = Canvas();
  const bool hot = FHot == Which && Enabled();
  TRect inside = Rect;
  if (UseTheme()) {
    HTHEME theme = OpenThemeData(Handle(), "SPIN");
    // Disabled wins over pressed, pressed over hot, and hot over normal.
    const int state = !Enabled() ? UPS_DISABLED : Down ? UPS_PRESSED : hot ? UPS_HOT : UPS_NORMAL;
    // The minus side uses the horizontal down part and the plus side the horizontal up part.
    DrawThemeBackground(theme, canvas->Handle(), Which == saMinus ? SPNP_DOWNHORZ : SPNP_UPHORZ, state, &Rect, nullptr);
    CloseThemeData(theme);
    canvas->Pen()->SetColor(clWindow);
    // A window-coloured line is drawn on the button's inner edge.
    const int x = Which == saMinus ? Rect.Right - 1 : Rect.Left;
    canvas->MoveTo(x, Rect.Top);
    canvas->LineTo(x, Rect.Bottom);
  } else {
    // Without themes an outline is drawn first and the fill goes inside it.
    inside = PaintBoxOutline(canvas, Rect, clWindow);
    canvas->Brush()->SetStyle(bsSolid);
    if (Down) {
      canvas->Brush()->SetColor(DarkenColor(FButtonColor, 20));
    } else if (!Enabled()) {
      canvas->Brush()->SetColor(clBtnFace);
    } else if (hot) {
      // Hover adds a second, darker outline inside the first and a lighter fill.
      inside = PaintBoxOutline(canvas, inside, DarkenColor(FButtonColor, 20));
      canvas->Brush()->SetColor(BrightenColor(FButtonColor, 10));
    } else {
      canvas->Brush()->SetColor(FButtonColor);
    }
    canvas->FillRect(inside);
  }
  const int index = Which == saMinus ? FImageIndexMinus : FImageIndexPlus;
  // An image is drawn only when there is a list and the index is within it; otherwise an arrow
  // points left for minus and right for plus.
  if (FImages && index >= 0 && index < FImages->Count()) {
    const TRect at = CenteredRect(inside, FImages->Width(), FImages->Height());
    FImages->Draw(canvas, at.Left, at.Top, index, Enabled());
  } else {
    PaintDirectionalArrow(canvas, Rect, 0, Enabled(), Which == saMinus ? ArrowLeft : ArrowRight);
  }
}

void TFcSpinner::Paint() {
  // The frame and the value go first, then the buttons over the frame's divider lines, then the
  // focus rectangle between the buttons.
  DrawFrame();
  DrawValue();
  const int w = Width(), h = Height();
  DrawButton(saMinus, FMinusDown, {1, 1, FButtonWidth - 1, h - 1});
  DrawButton(saPlus, FPlusDown, {w - FButtonWidth + 1, 1, w - 1, h - 1});
  if (Focused() && FShowFocusRect) Canvas()->DrawFocusRect({FButtonWidth + 1, 2, w - FButtonWidth - 1, h - 2});
}

// ---- published properties ----

static const classes::TPublished<TFcRapidFireButton, TSpeedButton> FcRapidFireButtonInfo([](auto& p) {
  using B = TFcRapidFireButton;
  // A value equal to its Default is not written to the stream.
  p.Int("Delay", &B::Delay, &B::SetDelay).Default(100);
  p.Int("InitialDelay", &B::InitialDelay, &B::SetInitialDelay).Default(400);
  p.Enum("ScrollStyle", &B::ScrollStyle, &B::SetScrollStyle).Default(scsNone);
});
static const classes::TPublished<TFcSpinButtons, TWinControl> FcSpinButtonsInfo([](auto& p) {
  using B = TFcSpinButtons;
  p.Int("Color", &B::GetColor, &B::SetColor).Default(clBtnFace).Idents(ColorIdents());
  p.Int("Delay", &B::Delay, &B::SetDelay).Default(100);
  p.Enum("Direction", &B::Direction, &B::SetDirection).Default(sdUpDown);
  p.Bool("Flat", &B::Flat, &B::SetFlat).Default(false);
  p.Component("FocusControl", &B::FocusControl, &B::SetFocusControl);
  // Glyphs and their cell counts are written only while a custom glyph is set, as GlyphChanged
  // records.
  p.Object("GlyphUpRight", &B::GlyphUpRight, &B::SetGlyphUpRight).Stored(&B::HasCustomGlyphUpRight);
  p.Object("GlyphDownLeft", &B::GlyphDownLeft, &B::SetGlyphDownLeft).Stored(&B::HasCustomGlyphDownLeft);
  p.Int("InitialDelay", &B::InitialDelay, &B::SetInitialDelay).Default(400);
  p.Int("NumGlyphsUpRight", &B::NumGlyphsUpRight, &B::SetNumGlyphsUpRight).Default(2).Stored(&B::HasCustomGlyphUpRight);
  p.Int("NumGlyphsDownLeft", &B::NumGlyphsDownLeft, &B::SetNumGlyphsDownLeft)
      .Default(2)
      .Stored(&B::HasCustomGlyphDownLeft);
  p.Enum("Orientation", &B::Orientation, &B::SetOrientation).Default(orVertical);
  p.Event("OnDownLeftClick", &B::OnDownLeftClick);
  p.Event("OnUpRightClick", &B::OnUpRightClick);
});
static const classes::TPublished<TFcSpinEdit, TFcCustomEdit> FcSpinEditInfo([](auto& p) {
  using E = TFcSpinEdit;
  p.Enum("Alignment", &E::Alignment, &E::SetAlignment).Default(taRightJustify);
  p.Bool("TabStop", &E::TabStop, &E::SetTabStop).Default(true);
  p.Bool("AllowBlank", &E::AllowBlank, &E::SetAllowBlank).Default(false);
  p.Float("BlankValue", &E::BlankValue, &E::SetBlankValue);
  p.Bool("AllowKeyEdit", &E::AllowKeyEdit, &E::SetAllowKeyEdit).Default(false);
  // The edit's glyph properties use the same custom-glyph tests through its buttons.
  p.Object("ButtonUpGlyph", &E::ButtonUpGlyph, &E::SetButtonUpGlyph).Stored(&E::HasCustomUpGlyph);
  p.Object("ButtonDownGlyph", &E::ButtonDownGlyph, &E::SetButtonDownGlyph).Stored(&E::HasCustomDownGlyph);
  p.Int("ButtonUpNumGlyphs", &E::ButtonUpNumGlyphs, &E::SetButtonUpNumGlyphs).Default(2).Stored(&E::HasCustomUpGlyph);
  p.Int("ButtonDownNumGlyphs", &E::ButtonDownNumGlyphs, &E::SetButtonDownNumGlyphs)
      .Default(2)
      .Stored(&E::HasCustomDownGlyph);
  // A button width equal to 17 is not written to the stream.
  p.Int("ButtonWidth", &E::ButtonWidth, &E::SetButtonWidth).Default(17);
  p.Bool("CheckRange", &E::CheckRange, &E::SetCheckRange).Default(false);
  p.Int("Decimals", &E::Decimals, &E::SetDecimals).Default(0);
  p.Enum("Direction", &E::Direction, &E::SetDirection).Default(sdUpDown);
  p.Float("Increment", &E::Increment, &E::SetIncrement).Stored(&E::IsIncrementStored);
  // IntegersOnly is written only when it is off.
  p.Bool("IntegersOnly", &E::IntegersOnly, &E::SetIntegersOnly).Default(true);
  p.Float("Max", &E::Max, &E::SetMax).Stored(&E::IsMaxStored);
  p.Float("Min", &E::Min, &E::SetMin).Stored(&E::IsMinStored);
  p.Enum("Orientation", &E::Orientation, &E::SetOrientation).Default(orVertical);
  p.Float("PageSize", &E::PageSize, &E::SetPageSize).Stored(&E::IsPageSizeStored);
  // Value is written only when IsValueStored finds a readable non-zero text.
  p.Float("Value", &E::Value, &E::SetValue).Stored(&E::IsValueStored);
  p.Event("OnChanging", &E::OnChanging);
  p.Event("OnButtonClick", &E::OnButtonClick);
});
static const classes::TPublished<TFcSpinner, TCustomControl> FcSpinnerInfo([](auto& p) {
  using S = TFcSpinner;
  p.Bool("ParentColor", &S::ParentColor, &S::SetParentColor).Default(false);
  p.Bool("TabStop", &S::TabStop, &S::SetTabStop).Default(true);
  p.Int("ButtonColor", &S::ButtonColor, &S::SetButtonColor).Default(clBtnFace).Idents(ColorIdents());
  p.Int("ButtonWidth", &S::ButtonWidth, &S::SetButtonWidth).Default(18);
  p.Bool("CheckRange", &S::CheckRange, &S::SetCheckRange).Default(false);
  p.Int("FrameColor", &S::FrameColor, &S::SetFrameColor).Default(clBtnShadow).Idents(ColorIdents());
  p.Component("FrameController", &S::FrameController, &S::SetFrameController);
  // All notifications are on by default, so each controller property named in the set is copied.
  p.template Set<TFcFrameControllerProperty>("FrameControllerNotifications", &S::FrameControllerNotifications,
                                             &S::SetFrameControllerNotifications)
      .Default(AllFrameControllerNotifications);
  // The prefix is written only when IsHexValuePrefixStored allows it.
  p.String("HexValuePrefix", &S::HexValuePrefix, &S::SetHexValuePrefix).Stored(&S::IsHexValuePrefixStored);
  p.Int("Increment", &S::Increment, &S::SetIncrement).Default(1);
  p.Component("Images", &S::Images, &S::SetImages);
  p.Int("ImageIndexMinus", &S::ImageIndexMinus, &S::SetImageIndexMinus).Default(-1);
  p.Int("ImageIndexPlus", &S::ImageIndexPlus, &S::SetImageIndexPlus).Default(-1);
  // Max 100 and Min 0 are the defaults left out of the stream.
  p.Int("Max", &S::Max, &S::SetMax).Default(100);
  p.Int("Min", &S::Min, &S::SetMin).Default(0);
  p.Int("PageSize", &S::PageSize, &S::SetPageSize).Default(10);
  p.Bool("ShowHexValue", &S::ShowHexValue, &S::SetShowHexValue).Default(false);
  p.Bool("ShowFocusRect", &S::ShowFocusRect, &S::SetShowFocusRect).Default(true);
  p.Bool("TabOnEnter", &S::TabOnEnter, &S::SetTabOnEnter).Default(false);
  p.Bool("ThemeAware", &S::ThemeAware, &S::SetThemeAware).Default(true);
  p.Int("Value", &S::Value, &S::SetValue).Default(0);
  p.Event("OnChange", &S::OnChange);
  p.Event("OnChanging", &S::OnChanging);
  p.Event("OnIncrement", &S::OnIncrement);
  p.Event("OnDecrement", &S::OnDecrement);
});
