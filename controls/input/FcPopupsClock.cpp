// The clock-face time picker and its colours.
#include <cmath>
#include <numbers>

#include "controls/base/FcGrafx.h"
#include "controls/input/FcPopups.h"
#include "platform/controls/Forms.h"
#include "platform/os/Input.h"
#include "platform/os/WindowDC.h"
#include "platform/os/WindowPos.h"
#include "platform/rtl/Strings.h"

namespace {

// Converts degrees to radians for the sin, cos and atan2 calls below.
constexpr double DegToRad = std::numbers::pi / 180.0;

// The point at distance D and clock angle A (degrees clockwise from 12 o'clock).
TPoint ClockPoint(TPoint Center, double D, double A) {
  // The X offset uses sin and the Y offset subtracts cos because screen Y grows downward. For
  // example, A=90 and D=10 give (Center.X+10, Center.Y), which is 3 o'clock.
  return {Center.X + static_cast<int>(std::lround(D * std::sin(A * DegToRad))),
          Center.Y - static_cast<int>(std::lround(D * std::cos(A * DegToRad)))};
}

// The clock angle (0..360) of a point off the centre's vertical.
double ClockAngle(TPoint Center, int X, int Y) {
  // The arguments to atan2 are (dx, -dy) rather than (dy, dx), so the result is measured clockwise
  // from 12 o'clock. A point straight to the right of the centre gives atan2(positive, 0) = 90.
  double a = std::atan2(static_cast<double>(X - Center.X), static_cast<double>(Center.Y - Y)) / DegToRad;
  // Points left of the centre give negative angles. For example, -90 becomes 270, which is 9
  // o'clock.
  if (a < 0) a += 360;
  return a;
}


}  // namespace

// ---- TFcClockFaceColors ----

TColor TFcClockFaceColors::GetColor(int Index) const { return Index >= 0 && Index < 5 ? FColors[Index] : 0x1FFFFFFF; }

// Valid indices are 0 to 4. Any other index is ignored without raising an error.
void TFcClockFaceColors::SetColor(int Index, TColor Value) {
  if (Index < 0 || Index >= 5) return;
  FColors[Index] = Value;
  // Any colour change repaints the owning picker at once.
  if (FOwner) FOwner->Invalidate();
}

void TFcClockFaceColors::Assign(TPersistent* Source) {
  // Copies each colour through SetColor, so the owner is invalidated for every colour copied. Any
  // other source type goes to the base class.
  if (auto* colors = dynamic_cast<TFcClockFaceColors*>(Source)) {
    for (int i = 0; i < 5; ++i) SetColor(i, colors->GetColor(i));
    return;
  }
  TPersistent::Assign(Source);
}

// ---- TFcTimePicker ----

TFcTimePicker::TFcTimePicker(TComponent* AOwner)
    : TFcCustomPanel(AOwner), FClockFaceColors(std::make_unique<TFcClockFaceColors>(this)) {
  // The picker cannot hold child controls, and it keeps standard events and reflected messages.
  TControlStyle style = ControlStyle();
  style.Exclude(csAcceptsControls);
  style.Exclude(csSetCaption);
  style.Exclude(csNoStdEvents);
  style.Include(csReflector);
  SetControlStyle(style);
  // 160x190 is only the starting size; SetAutoSize below replaces it using the font metrics.
  SetBounds(Left(), Top(), 160, 190);
  SetColor(clWindow);
  FBorderOuter = fsLowered;
  FFlatColorAdjustment = 0;
  SetTabStop(true);
  SetDoubleBuffered(true);
  // This timer polls the cursor once a second while a hint is shown, and hides the hint once the
  // cursor is off the clock.
  FHintTimer = std::make_unique<TTimer>(nullptr);
  FHintTimer->SetEnabled(false);
  FHintTimer->SetInterval(1000);
  FHintTimer->OnTimer = [this](TObject*) {
    TPoint p;
    GetCursorPos(&p);
    if (!HandleAllocated()) return HideHint();
    p = ScreenToClient(p);
    if (!OnClock(p.X, p.Y)) HideHint();
  };
  // The digit size must be measured before autosize, because CanAutoSize depends on it.
  Measure();
  // FForce makes SetTime skip its "same hour and minute" early return, so the first time is always
  // stored and Change fires.
  FForce = true;
  SetTime(0);
  FForce = false;
  SetAutoSize(true);
}

// The timer is stopped before the hint window is deleted, so OnTimer cannot run against it. FHint
// is created with new in UpdateHint.
TFcTimePicker::~TFcTimePicker() {
  FHintTimer->SetEnabled(false);
  delete FHint;
}

// An empty caption falls back to the built-in string.
std::string TFcTimePicker::AMText() const { return FCaptionAM.empty() ? SFcAM : FCaptionAM; }
std::string TFcTimePicker::PMText() const { return FCaptionPM.empty() ? SFcPM : FCaptionPM; }
std::string TFcTimePicker::SetText() const { return FCaptionSet.empty() ? SFcSetBtn : FCaptionSet; }

// These three border styles count as flat. Flat() decides whether a frame is drawn around the time
// band and how the set button looks.
bool TFcTimePicker::Flat() const {
  return BorderOuter() == fsFlat || BorderOuter() == fsFlatBold || BorderOuter() == fsFlatRounded;
}

// The hint counts as showing only when its window exists and is visible.
bool TFcTimePicker::HintShowing() const { return FHint && FHint->HandleAllocated() && IsWindowVisible(FHint->Handle()); }

// Layout runs before every invalidate and repaint, so the hit-test rectangles always match the
// current size.
void TFcTimePicker::Invalidate() {
  Layout();
  TFcCustomPanel::Invalidate();
}

void TFcTimePicker::Repaint() {
  Layout();
  TFcCustomPanel::Repaint();
}

// Caption width changes the AM/PM rectangles and possibly the autosize width, so the control is
// remeasured.
void TFcTimePicker::SetCaptionAM(const std::string& Value) {
  if (Value == FCaptionAM) return;
  FCaptionAM = Value;
  Remeasure();
}

void TFcTimePicker::SetCaptionPM(const std::string& Value) {
  if (Value == FCaptionPM) return;
  FCaptionPM = Value;
  Remeasure();
}

void TFcTimePicker::SetCaptionSet(const std::string& Value) {
  if (Value == FCaptionSet) return;
  FCaptionSet = Value;
  Remeasure();
}

// The size of "0" in the current font is the unit for the autosize arithmetic.
void TFcTimePicker::Measure() {
  const TSize digit = ScreenTextSize(Font(), "0");
  FDigitWidth = digit.cx;
  FDigitHeight = digit.cy;
}

// The order matters: first measure, then resize from the new metrics, then redraw with the new
// layout.
void TFcTimePicker::Remeasure() {
  Measure();
  AdjustSize();
  Invalidate();
}

void TFcTimePicker::CMFontChanged(TMessage& Message) {
  TFcCustomPanel::CMFontChanged(Message);
  Remeasure();
}

// Width is the larger of a base width and one that fits the set caption. With w=7 and t=13: height
// is 190 and the base width is 169. A set caption "Set" gives 84+70=154, and an empty caption
// gives 168, so the width stays 169.
bool TFcTimePicker::CanAutoSize(int& NewWidth, int& NewHeight) {
  const int w = FDigitWidth, t = FDigitHeight;
  NewHeight = 14 * t + 8;
  int width = 13 * w + 78;
  const int setLength = static_cast<int>(Length(FCaptionSet));
  width = std::max(width, !FCaptionSet.empty() ? 12 * w + 2 * w * (setLength + 2) : 24 * w);
  NewWidth = width;
  return true;
}

// The time band at the top has zero height when FShowTime is off. AM and PM sit at the bottom
// left, and the set button fills the right two-thirds of what is left on that row. The clock is
// centred in the space between the band and the buttons.
void TFcTimePicker::Layout() {
  const int f = MinHeightForFont(Font());
  TRect client = ClientRect();
  FTimeRect = client;
  FTimeRect.Bottom = FShowTime ? f + 4 : FTimeRect.Top;
  const int w = Width(), h = Height();
  FAMRect = Bounds(5, h - f - 9, ScreenTextSize(Font(), AMText()).cx + 14, f + 4);
  FPMRect = Bounds(FAMRect.Right + 5, FAMRect.Top, ScreenTextSize(Font(), PMText()).cx + 14, f + 4);
  // With w=160 and FPMRect.Right=100, the set button starts at 100+55/3 = 118.
  FSetRect = {FPMRect.Right + (w - FPMRect.Right - 5) / 3, FPMRect.Top, w - 5, FPMRect.Bottom};
  const int available = FAMRect.Top - FTimeRect.Bottom - 10;
  FCenter = {(w - 10) / 2 + 5, FTimeRect.Bottom + available / 2 + 3};
  // The radius is limited by half the width and half the free height, and clamped at 0 when the
  // control is too small.
  FRadius = std::max(0, std::min((w - 10) / 2, available / 2));
  FClockRect = {FCenter.X - FRadius, FCenter.Y - FRadius, FCenter.X + FRadius, FCenter.Y + FRadius};
}

// -- time --

void TFcTimePicker::SetTime(TDateTime Value) {
  // Seconds and milliseconds are dropped, so only hour and minute are ever stored.
  int h, m, s, ms;
  DecodeTime(Value, h, m, s, ms);
  const TDateTime time = EncodeTime(h, m, 0, 0);
  // A negative FTime means no time has been stored yet. An unchanged hour and minute returns
  // without firing Change.
  if (!FForce && FTime >= 0) {
    int oh, om, os, oms;
    DecodeTime(FTime, oh, om, os, oms);
    if (oh == h && om == m) return;
  }
  FTime = time;
  // FPM follows the 24-hour value: 12:00 to 23:59 is PM.
  FPM = h > 11;
  // The control repaints even when OnChange throws, and the exception then passes on to the
  // caller.
  try {
    Change();
  } catch (...) {
    Invalidate();
    throw;
  }
  Invalidate();
}

void TFcTimePicker::StoreTime(int Hour, int Minute) { SetTime(EncodeTime(Hour, Minute, 0, 0)); }

// Hour is a clock-face value from 1 to 12, mapped through FPM. When PM, 3 becomes 15 and 12 stays
// 12. When AM, 12 becomes 0. The % 24 wraps anything larger.
void TFcTimePicker::SetHour(int Hour) {
  if (FPM && Hour < 12) Hour += 12;
  if (!FPM && Hour == 12) Hour = 0;
  int h, m, s, ms;
  DecodeTime(FTime, h, m, s, ms);
  StoreTime(Hour % 24, m);
}

void TFcTimePicker::SetMinute(int Minute) {
  int h, m, s, ms;
  DecodeTime(FTime, h, m, s, ms);
  StoreTime(h, Minute % 60);
}

// FPM is cleared before SetHour so that the hour is not pushed back into PM. For example, 15:20
// becomes SetHour(3), which gives 03:20.
void TFcTimePicker::SetAM() {
  if (!FPM) return;
  FPM = false;
  int h, m, s, ms;
  DecodeTime(FTime, h, m, s, ms);
  SetHour(h - 12);
}

// FPM is set first, so h+12 is already 12 or more and SetHour leaves it alone. For example, 09:05
// becomes 21:05, and 00:10 becomes 12:10.
void TFcTimePicker::SetPM() {
  if (FPM) return;
  FPM = true;
  int h, m, s, ms;
  DecodeTime(FTime, h, m, s, ms);
  SetHour(h + 12);
}

// Adding to today's date lets the hour wrap past midnight, and TimeOf then drops the date again.
// For example, 23:30 plus one hour gives 00:30.
void TFcTimePicker::AddHours(int N) { SetTime(TimeOf(IncHour(::Date() + FTime, N))); }

void TFcTimePicker::AddMinutes(int N) { SetTime(TimeOf(IncMinute(::Date() + FTime, N))); }

void TFcTimePicker::Change() {
  if (OnChange) OnChange(this);
}

void TFcTimePicker::DoSetBtnClick() {
  if (OnSetBtnClick) OnSetBtnClick(this);
}

// -- pointer to hour and minute --

int TFcTimePicker::HourAt(int X, int Y) const {
  // A point on the vertical through the centre is answered directly, as 12 or 6.
  if (X == FCenter.X) return Y <= FCenter.Y ? 12 : 6;
  // Adding 15 degrees rounds to the nearest 30-degree sector. An angle of 100 gives floor(115/30)
  // = 3. An angle of 350 gives floor(365/30) = 12, which becomes 0 and is then shown as 12.
  const int hour = static_cast<int>(std::floor((ClockAngle(FCenter, X, Y) + 15) / 30)) % 12;
  return hour == 0 ? 12 : hour;
}

int TFcTimePicker::MinuteAt(int X, int Y, bool Snap) const {
  int minute;
  if (X == FCenter.X) minute = Y <= FCenter.Y ? 0 : 30;
  else minute = static_cast<int>(std::floor((ClockAngle(FCenter, X, Y) + 3) / 6)) % 60;
  if (FRestrictMinutes || Snap) {
    const int step = FRestrictMinutesBy;
    // Rounds to the nearest multiple of FRestrictMinutesBy. Ctrl forces this snapping even without
    // FRestrictMinutes. With a step of 5, minute 58 gives nearbyint(11.6) = 12, which is 60, and
    // the next line wraps it to 0.
    minute = step * static_cast<int>(std::nearbyint(minute / 60.0 * (60 / step)));
    if (minute >= 60) minute = 0;
  }
  return minute;
}

// The test uses the circle's bounding square, so the corners outside the face also count as on the
// clock.
bool TFcTimePicker::OnClock(int X, int Y) const { return PtInRect(&FClockRect, TPoint{X, Y}); }

// -- mouse --

void TFcTimePicker::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TFcCustomPanel::MouseDown(Button, Shift, X, Y);
  // The control does not take focus while in design mode or when hosted in a popup.
  if (!HasState(csDesigning) && !FInPopup && CanFocus()) SetFocus();
  const TPoint p{X, Y};
  if (Button == mbRight) {
    FRightDown = true;
    if (OnClock(X, Y)) {
      FPressOn = poClock;
      // FLastMinute records where the minute drag started, so MouseMove can detect a crossing of
      // 12 o'clock.
      FLastMinute = MinuteAt(X, Y, Shift.Contains(ssCtrl));
      SetMinute(FLastMinute);
    }
  } else if (Button == mbLeft) {
    FLeftDown = true;
    // The items are tested in this order. If nothing is hit, FPressOn keeps its value, which
    // MouseUp resets to poNone.
    if (PtInRect(&FAMRect, p)) FPressOn = poAM;
    else if (PtInRect(&FPMRect, p)) FPressOn = poPM;
    else if (FShowSetButton && PtInRect(&FSetRect, p)) FPressOn = poSet;
    else if (OnClock(X, Y)) FPressOn = poClock;
    if (FPressOn == poClock) SetHour(HourAt(X, Y));
  }
  Invalidate();
}

void TFcTimePicker::MouseMove(TShiftState Shift, int X, int Y) {
  TFcCustomPanel::MouseMove(Shift, X, Y);
  // The hint follows the pointer even when no button is pressed.
  if (FShowHowToUseHint) UpdateHint(X, Y);
  // Dragging changes the time only when the press began on the clock and the pointer is still over
  // it.
  if (FPressOn != poClock || !OnClock(X, Y)) return;
  if (FLeftDown) {
    SetHour(HourAt(X, Y));
  } else if (FRightDown) {
    const int m = MinuteAt(X, Y, Shift.Contains(ssCtrl));
    // A jump across 12 o'clock carries the hour: forwards past the hour adds one, backwards
    // takes one away.
    if (FLastMinute >= 45 && m <= 15) AddHours(1);
    else if (FLastMinute <= 15 && m >= 45) AddHours(-1);
    // For example, a drag from 58 to 2 adds one hour before the minute is set to 2.
    FLastMinute = m;
    SetMinute(m);
  }
}

void TFcTimePicker::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TFcCustomPanel::MouseUp(Button, Shift, X, Y);
  const TPoint p{X, Y};
  // Like a button, an item acts only if the left button is released over the same item that was
  // pressed.
  if (Button == mbLeft && FLeftDown) {
    switch (FPressOn) {
      case poAM:
        if (PtInRect(&FAMRect, p)) SetAM();
        break;
      case poPM:
        if (PtInRect(&FPMRect, p)) SetPM();
        break;
      case poSet:
        if (PtInRect(&FSetRect, p)) DoSetBtnClick();
        break;
      case poClock:
        if (OnClock(X, Y)) {
          SetHour(HourAt(X, Y));
          // OnSetTime fires only when a drag on the clock ends on the clock, after the final value
          // is stored.
          if (OnSetTime) OnSetTime(this);
        }
        break;
      case poNone:
        break;
    }
  } else if (Button == mbRight && FRightDown && FPressOn == poClock && OnClock(X, Y)) {
    SetMinute(MinuteAt(X, Y, Shift.Contains(ssCtrl)));
    if (OnSetTime) OnSetTime(this);
  }
  // The right-button flag is cleared only by a right release. The left flag and FPressOn are
  // cleared on any release.
  if (Button == mbRight) FRightDown = false;
  FLeftDown = false;
  FPressOn = poNone;
  Invalidate();
}

// -- keys --

void TFcTimePicker::KeyDown(WORD& Key, TShiftState Shift) {
  TFcCustomPanel::KeyDown(Key, Shift);
  // Page Up and Page Down change the hour, and the Up and Down arrows change the minute. Each
  // change can carry past midnight through AddHours or AddMinutes.
  switch (Key) {
    case VK_PRIOR: AddHours(1); break;
    case VK_NEXT: AddHours(-1); break;
    case VK_UP: AddMinutes(1); break;
    case VK_DOWN: AddMinutes(-1); break;
    case VK_RETURN:
      if (FShowSetButton) DoSetBtnClick();
      break;
    // Unhandled keys return here with Key unchanged. Handled keys are set to 0 so they are not
    // processed further.
    default: return;
  }
  Key = 0;
}

void TFcTimePicker::CMDialogChar(TMessage& Message) {
  const bool active = Enabled();
  // The accelerator characters in the AM, PM and set captions trigger those actions. The set
  // button's accelerator works only while that button is shown.
  if (fc::RunAccelerator(static_cast<UINT>(Message.WParam),
                         {{active, AMText(), [this] { SetAM(); }},
                          {active, PMText(), [this] { SetPM(); }},
                          {active && FShowSetButton, SetText(), [this] { DoSetBtnClick(); }}})) {
    // A result of 1 marks the character as consumed, so the base class never sees it.
    Message.Result = 1;
    return;
  }
  TFcCustomPanel::CMDialogChar(Message);
}

void TFcTimePicker::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_GETDLGCODE:
      // This asks the dialog to pass arrow keys to KeyDown instead of using them for focus
      // navigation.
      Message.Result = DLGC_WANTARROWS;
      return;
    case CM_ENTER:
    case CM_EXIT:
      // Focus changes repaint the control, because the clock outline is drawn darker while it has
      // focus.
      Invalidate();
      break;
    case CM_MOUSELEAVE:
      HideHint();
      break;
    case CM_MOUSEENTER: {
      TPoint p;
      // The hint appears as soon as the pointer enters, without waiting for a move.
      GetCursorPos(&p);
      if (HandleAllocated() && FShowHowToUseHint) {
        p = ScreenToClient(p);
        UpdateHint(p.X, p.Y);
      }
      break;
    }
  }
  TFcCustomPanel::WndProc(Message);
}

// -- hint --

void TFcTimePicker::UpdateHint(int X, int Y) {
  if (!OnClock(X, Y)) {
    HideHint();
    return;
  }
  // No hint is shown in design mode or while the application is inactive.
  if (HasState(csDesigning) || !Application || !Application->Active()) return;
  if (!FHint) {
    FHint = new THintWindow(nullptr);
    FHint->SetColor(Application->HintColor());
  }
  const std::string text = FHowToUseMsg.empty() ? ::Format(SFcClockHowToUse, {FRestrictMinutesBy}) : FHowToUseMsg;
  // The hint is placed below the control's bottom-left corner, in screen coordinates.
  const TPoint at = ClientToScreen(TPoint{0, Height()});
  // The hint is rebuilt only when it is hidden or the control has moved, which avoids flicker on
  // every mouse move.
  if (!HintShowing() || at.X != FHintPos.X || at.Y != FHintPos.Y) {
    TRect r = FHint->CalcHintRect(Screen ? Screen->Width() : 800, text, nullptr);
    OffsetRect(&r, at.X, at.Y);
    FHint->ActivateHint(r, text);
    FHintPos = at;
  }
  // Restarts polling, so the hint is hidden once the cursor leaves the clock.
  FHintTimer->SetEnabled(true);
}

void TFcTimePicker::HideHint() {
  FHintTimer->SetEnabled(false);
  if (FHint && FHint->HandleAllocated()) {
    FHint->ReleaseHandle();
    TFcCustomPanel::Invalidate();
  }
  // Resetting FHintPos to (-1, -1) makes the next UpdateHint place the hint again.
  FHintPos = {-1, -1};
}

// -- painting --

void TFcTimePicker::Paint() {
  Layout();
  TFcCustomPanel::Paint();
  TCanvas* canvas = Canvas();
  canvas->Font()->Assign(Font());
  if (FShowTime) {
    TRect band = FTimeRect;
    if (!Flat()) band = PaintFrameStyle(canvas, band, fsPopup);
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(FButtonColor);
    canvas->FillRect(band);
    canvas->Font()->SetColor(FButtonFontColor);
    canvas->Brush()->SetStyle(bsClear);
    // Uses a default format when FFormat is empty.
    std::string text = FormatDateTime(FFormat.empty() ? "h:mm ampm" : FFormat, FTime);
    canvas->TextRect(band, text, {tfCenter, tfVerticalCenter, tfSingleLine});
    canvas->Brush()->SetStyle(bsSolid);
  }
  DrawClockFace(FClockRect, FCenter, FRadius);
  // The line above the AM and PM items.
  canvas->Pen()->SetColor(FlatColor());
  canvas->Pen()->SetWidth(1);
  // This separator line runs 5 pixels above the AM and PM row.
  canvas->MoveTo(5, FAMRect.Top - 5);
  canvas->LineTo(Width() - 5, FAMRect.Top - 5);
  auto item = [&](const TRect& R, bool Checked, const std::string& Caption) {
    // Centres a 13-pixel radio glyph vertically, with the caption drawn to its right.
    const int top = R.Top + (R.Height() - 13) / 2;
    PaintRadioGlyph(canvas, Bounds(R.Left, top, 13, 13), Checked, clInfoBk, false, false, clHighlight, clHighlight,
                    clBtnFace, clWindow, clWindow, clWindowText, clBtnShadow, Color(), Color(), htsInterior, false,
                    Enabled() ? GlyphNormal : GlyphDisabled);
    TRect text{R.Left + 13, R.Top, R.Right, R.Bottom};
    canvas->Font()->SetColor(Font()->Color());
    canvas->Brush()->SetStyle(bsClear);
    std::string caption = Caption;
    canvas->TextRect(text, caption, {tfCenter, tfVerticalCenter, tfSingleLine});
    canvas->Brush()->SetStyle(bsSolid);
  };
  item(FAMRect, !FPM, AMText());
  item(FPMRect, FPM, PMText());
  if (FShowSetButton)
    DrawPopupButton(canvas, FSetRect, SetText(), FThemeAware, FLeftDown && FPressOn == poSet, Flat(), FButtonFontColor,
                    FButtonColor);
}

void TFcTimePicker::DrawClockFace(const TRect& ClockRect, TPoint Center, int Radius) {
  TCanvas* canvas = Canvas();
  const TFcClockFaceColors& colors = *FClockFaceColors;
  const double r = Radius;
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(colors.Face());
  // A darker outline shows that the control has focus.
  canvas->Pen()->SetColor(Focused() ? DarkenColor(colors.Face(), 40) : colors.Face());
  canvas->Ellipse(ClockRect.Left, ClockRect.Top, ClockRect.Right, ClockRect.Bottom);

  // The numbers.
  TFont* font = canvas->Font();
  font->Assign(Font());
  font->SetStyle(TFontStyles{fsBold});
  // The number font scales with the face. For example, r=60 gives a height of 12.
  font->SetHeight(static_cast<int>(std::lround(0.2 * r)));
  font->SetColor(colors.Numbers());
  canvas->Brush()->SetStyle(bsClear);
  for (int hour = 1; hour <= 12; ++hour) {
    // The numbers sit at 0.75 of the radius, 30 degrees apart.
    const TPoint p = ClockPoint(Center, 0.75 * r, hour * 30.0);
    const std::string text = std::to_string(hour);
    const TSize size = canvas->TextExtent(text);
    canvas->TextOut(p.X - size.cx / 2, p.Y - size.cy / 2, text);
  }
  canvas->Brush()->SetStyle(bsSolid);
  font->Assign(Font());

  // The ticks.
  const int half = static_cast<int>(std::lround(0.02 * r)) + 1;
  for (int minute = 0; minute < 60; ++minute) {
    const TPoint p = ClockPoint(Center, 0.92 * r, minute * 6.0);
    if (minute % 5 == 0) {
      canvas->Brush()->SetColor(colors.HourTicks());
      canvas->FillRect({p.X - half, p.Y - half, p.X + half, p.Y + half});
    } else {
      canvas->SetPixels(p.X, p.Y, colors.MinuteTicks());
    }
  }

  // The hands: kites from the centre.
  int h, m, s, ms;
  DecodeTime(FTime, h, m, s, ms);
  // Each hand is a kite from the centre to its tip. The two side points are offset by ±0.04r
  // perpendicular to the hand, at Side times the radius along it.
  auto hand = [&](double Angle, double Tip, double Side) {
    const TPoint tip = ClockPoint(Center, Tip * r, Angle);
    const TPoint along = ClockPoint(Center, Side * r, Angle);
    const double off = 0.04 * r;
    const TPoint side1{along.X + static_cast<int>(std::lround(off * std::cos(Angle * DegToRad))),
                       along.Y + static_cast<int>(std::lround(off * std::sin(Angle * DegToRad)))};
    const TPoint side2{along.X - static_cast<int>(std::lround(off * std::cos(Angle * DegToRad))),
                       along.Y - static_cast<int>(std::lround(off * std::sin(Angle * DegToRad)))};
    canvas->Polygon({Center, side1, tip, side2});
  };
  canvas->Pen()->SetColor(colors.Hands());
  canvas->Brush()->SetColor(colors.Hands());
  hand(m * 6.0, 0.8, 0.25);
  // The hour hand moves 0.5 degrees per minute. For example, 3:30 gives 90+15 = 105 degrees.
  hand((h % 12) * 30.0 + m * 0.5, 0.5, 0.15);
}
