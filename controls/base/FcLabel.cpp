/*
 * A label that draws its caption straight, turned about a reference point, or one character at a
 * time along an elliptical arc, with raised, recessed or drop-shadow copies, inside the library's
 * outer, band and inner borders. Measuring and painting take the same amounts off the client
 * rectangle: ShrinkRectByBorders removes the frames and band, AdjustBounds measures the text and
 * grows it back through AdjustTextExtent, and Paint shrinks again before drawing. FCurrentColor is
 * the colour the caption is painted in; blinking swaps it between FBlinkColor and FRememberedColor
 * on FCM_BLINK from the shared blink list. Fly-by changes the font colour itself and keeps the
 * previous one in FSavedFontColor. Frame-controller settings arrive through ApplyFrameController,
 * filtered by FrameControllerNotifications.
 */
#include "controls/base/FcLabel.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

#include "platform/classes/Filer.h"
#include "platform/controls/ControlMessages.h"
#include "platform/gdi/Gdi.h"
#include "platform/os/WindowDC.h"
#include "platform/rtl/Strings.h"

// The names are listed in ordinal order, and property values are stored and read by these names.
const classes::TEnumInfo& EnumInfo(TRotation) {
  static const classes::TEnumInfo info{"TRotation", {"roNone", "roFlat", "roCurve"}};
  return info;
}
const classes::TEnumInfo& EnumInfo(TCenterPoint) {
  static const classes::TEnumInfo info{"TCenterPoint",
                                       {"cpUpperLeft", "cpUpperCenter", "cpUpperRight", "cpLeftCenter", "cpCenter",
                                        "cpRightCenter", "cpLowerLeft", "cpLowerCenter", "cpLowerRight"}};
  return info;
}
const classes::TEnumInfo& EnumInfo(TFcCondenseCaption) {
  static const classes::TEnumInfo info{"TFcCondenseCaption", {"ccNone", "ccAtEnd", "ccWithinPath"}};
  return info;
}

namespace {

constexpr double kPi = std::numbers::pi;

// Rounds to the nearest integer with halves going away from zero (std::lround): 2.5 gives 3 and
// -2.5 gives -3.
int Round(double V) { return static_cast<int>(std::lround(V)); }

// Selects a font into a DC for a scope and deletes it afterwards.
class TScopedFont {
 public:
  // Takes ownership of Font and selects it at once. The destructor selects the previous object
  // back before deleting the font, because a GDI object cannot be deleted while a DC still has it
  // selected. Copying is deleted so that each font is deleted exactly once.
  TScopedFont(HDC DC, HFONT Font) : FDC(DC), FFont(Font), FOld(SelectObject(DC, Font)) {}
  ~TScopedFont() {
    SelectObject(FDC, FOld);
    DeleteObject(FFont);
  }
  TScopedFont(const TScopedFont&) = delete;
  TScopedFont& operator=(const TScopedFont&) = delete;

 private:
  HDC FDC;
  HFONT FFont;
  HGDIOBJ FOld;
};

// Text output at a point, clipped to a rectangle, in the DC's current font and alignment.
void TextAt(HDC DC, int X, int Y, const TRect* Clip, const std::string& Text, TColor Colour) {
  // ETO_CLIPPED is set only when a clip rectangle is given; the arc text passes none, so its
  // letters are never clipped.
  SetTextColor(DC, ColorToRGB(Colour));
  ExtTextOut(DC, X, Y, Clip ? UINT(ETO_CLIPPED) : 0u, Clip, Text, nullptr);
}

}  // namespace

// All three colours start as the font colour. Registering with the blink list means the shared
// timer will send this label FCM_BLINKQUERY. While FCreating is true, CMParentColorChanged skips
// the inherited handler, so setting Color and then ParentColor here does not run it.
TFcLabel::TFcLabel(TComponent* AOwner) : TCustomLabel(AOwner) {
  SetControlStyle(ControlStyle() + TControlStyle{csOpaque});
  FRememberedColor = FCurrentColor = FSavedFontColor = Font()->Color();
  EnsureBlinkingControlsList()->Add(this);
  FCreating = true;
  SetColor(clBtnFace);
  SetParentColor(true);
  FCreating = false;
}

// The label leaves the blink list, and the list is freed once its last control has gone.
TFcLabel::~TFcLabel() {
  FFrameController.Release(this);
  if (TFcBlinkingControlsList* list = BlinkingControlsList()) list->Remove(this);
  ReleaseBlinkingListIfEmpty();
}

// Exposing IFrameControllerClient means the controller calls ApplyFrameController rather than
// writing the published properties directly.
bool TFcLabel::QueryInterface(const TGUID& IID, void** Obj) {
  return classes::QueryInterfaces<IFrameControllerClient>(this, IID, Obj);
}

// Nothing happens without a controller or while its FrameVisible is false. FrameColor becomes
// FlatColor with an adjustment of 0, so the flat frame uses that colour unchanged. The border
// highlight and shadow are derived from Color() only after ParentColor has been applied, so they
// follow whichever colour is then in effect.
void TFcLabel::ApplyFrameController() {
  TFcFrameController* controller = FFrameController.Controller();
  if (!controller || !controller->FrameVisible()) return;
  const TFcFrameControllerNotifications mask = FFrameControllerNotifications;
  if (mask.Contains(fcpFrameStyle)) SetBorderOuter(controller->FrameStyle());
  if (mask.Contains(fcpFrameSides)) SetBorderSides(controller->FrameSides());
  if (mask.Contains(fcpFrameColor)) {
    SetFlatColor(controller->FrameColor());
    SetFlatColorAdjustment(0);
  }
  if (mask.Contains(fcpColor)) SetColor(controller->Color());
  if (mask.Contains(fcpParentColor)) SetParentColor(controller->ParentColor());
  if (mask.Contains(fcpColor)) {
    SetBorderHighlight(BrightenColor(Color(), 100));
    SetBorderShadow(DarkenColor(Color(), 50));
  }
  Invalidate();
}

void TFcLabel::Loaded() {
  TCustomLabel::Loaded();
  // A stored angle that arrives with rotation roNone implies the flat rotation. A rotated caption
  // also needs a TrueType face, so any other face is replaced by Verdana.
  if (FAngle != 0 && FRotation == roNone) FRotation = roFlat;
  if (FRotation != roNone && !IsTrueTypeFontFace(Font())) Font()->SetName("Verdana");
  FRememberedColor = FCurrentColor = Font()->Color();
  if (ComponentState() & csDesigning) Invalidate();
}

// This is false while loading, so setters called during streaming leave the font alone until its
// own property has been read; Loaded makes the check afterwards.
bool TFcLabel::NeedsTrueTypeFont() const { return !(ComponentState() & csLoading); }

void TFcLabel::SetAngle(int Value) {
  // Normalised to 0..359 for any value (a negative one may lie more than a turn below 0).
  Value = ((Value % 360) + 360) % 360;
  // Normalisation example: -370 % 360 is -10, plus 360 gives 350, and 350 % 360 stays 350.
  if (FAngle == Value) return;
  FAngle = Value;
  if (NeedsTrueTypeFont() && Value != 0 && !IsTrueTypeFontFace(Font())) Font()->SetName("Verdana");
  if (Value != 0 && FRotation == roNone) FRotation = roFlat;
  AdjustBounds();
  Invalidate();
}

// Choosing roNone or roFlat zeroes the angle, and roFlat also recentres the reference point.
// Setting Rotation after Angle can therefore undo the angle, unless a non-zero angle has already
// switched the rotation to roFlat, in which case the equal value returns early.
void TFcLabel::SetRotation(TRotation Value) {
  if (FRotation == Value) return;
  if (NeedsTrueTypeFont() && Value != roNone && !IsTrueTypeFontFace(Font())) Font()->SetName("Verdana");
  FRotation = Value;
  if (Value == roNone) FAngle = 0;
  if (Value == roFlat) {
    FAngle = 0;
    FCenterPoint = cpCenter;
  }
  AdjustBounds();
  Invalidate();
}

void TFcLabel::SetCenterPoint(TCenterPoint Value) { StoreAndInvalidate(FCenterPoint, Value); }
void TFcLabel::SetLightTextStyle(bool Value) { StoreAndInvalidate(FLightTextStyle, Value); }
void TFcLabel::SetHighlightColor(TColor Value) { StoreAndInvalidate(FHighlightColor, Value); }
void TFcLabel::SetShadowColor(TColor Value) { StoreAndInvalidate(FShadowColor, Value); }
void TFcLabel::SetBorderColor(TColor Value) { StoreAndInvalidate(FBorderColor, Value); }
void TFcLabel::SetBorderHighlight(TColor Value) { StoreAndInvalidate(FBorderHighlight, Value); }
void TFcLabel::SetBorderShadow(TColor Value) { StoreAndInvalidate(FBorderShadow, Value); }
void TFcLabel::SetFlatColor(TColor Value) { StoreAndInvalidate(FFlatColor, Value); }
void TFcLabel::SetFlatColorAdjustment(int Value) { StoreAndInvalidate(FFlatColorAdjustment, Value); }
void TFcLabel::SetFlyByColor(TColor Value) { StoreAndInvalidate(FFlyByColor, Value); }
void TFcLabel::SetBlinkColor(TColor Value) { StoreAndInvalidate(FBlinkColor, Value); }

// The frames change the room left for the text: an auto-sized label grows with them instead of
// cutting its text; one of a fixed size repaints.
void TFcLabel::SetBorderOuter(TFrameStyleEx Value) { StoreAndResize(FBorderOuter, Value); }
void TFcLabel::SetBorderInner(TFrameStyleEx Value) { StoreAndResize(FBorderInner, Value); }
void TFcLabel::SetBorderSides(TSides Value) { StoreAndResize(FBorderSides, Value); }
void TFcLabel::SetBorderWidth(int Value) { StoreAndResize(FBorderWidth, Value); }
void TFcLabel::SetBevelWidth(int Value) { StoreAndResize(FBevelWidth, Value); }

// The margin and the drop shadow take room beside the text as the frames do.
void TFcLabel::SetTextMargin(int Value) { StoreAndResize(FTextMargin, Value); }
void TFcLabel::SetTextStyle(TTextStyle Value) { StoreAndResize(FTextStyle, Value); }
void TFcLabel::SetShadowDepth(int Value) { StoreAndResize(FShadowDepth, Value); }

// AdjustBounds does nothing while condensing, and auto-size is switched off, so the text is cut
// with an ellipsis instead of the label growing to fit it.
void TFcLabel::SetCondenseCaption(TFcCondenseCaption Value) {
  if (FCondenseCaption == Value) return;
  FCondenseCaption = Value;
  if (Value != ccNone) SetAutoSize(false);
  Invalidate();
}

void TFcLabel::SetFlyByEnabled(bool Value) {
  if (FFlyByEnabled == Value) return;
  FFlyByEnabled = Value;
  // Turning fly-by off while the mouse is over the label gives the font back its saved colour
  // immediately.
  if (!Value && FFlyByShown) {
    FFlyByShown = false;
    Font()->SetColor(FSavedFontColor);
  }
  Invalidate();
}

void TFcLabel::SetBlinking(bool Value) {
  if (FBlinking == Value) return;
  FBlinking = Value;
  // Starting to blink restarts the shared timer if a tick had stopped it. Stopping shows the
  // normal colour at once, because WndProc no longer acts on FCM_BLINK.
  if (Value) EnsureBlinkingControlsList()->BlinkingStarted();
  if (!Value) {
    FBlinkOn = false;
    FCurrentColor = FRememberedColor;
    Repaint();
  }
}

// The intervals belong to the shared list, not to this label. Setting them on one label changes
// the rhythm of every blinking control, and even reading them creates the list if it does not
// exist.
uint16_t TFcLabel::GetBlinkIntervalOff() const { return EnsureBlinkingControlsList()->IntervalOff(); }
void TFcLabel::SetBlinkIntervalOff(uint16_t Value) { EnsureBlinkingControlsList()->SetIntervalOff(Value); }
uint16_t TFcLabel::GetBlinkIntervalOn() const { return EnsureBlinkingControlsList()->IntervalOn(); }
void TFcLabel::SetBlinkIntervalOn(uint16_t Value) { EnsureBlinkingControlsList()->SetIntervalOn(Value); }

void TFcLabel::SetFrameController(TFcFrameController* Value) { FFrameController.Set(this, Value); }

void TFcLabel::ShowBlinkState(bool On) {
  FBlinkOn = On;
  FCurrentColor = On ? FBlinkColor : FRememberedColor;
  // Refresh repaints at once, so every control answering the same tick changes colour together.
  Refresh();
}

void TFcLabel::DefineProperties(TFiler* Filer) {
  TCustomLabel::DefineProperties(Filer);
  // The legacy "FrameSides" value is read and dropped; with no writer it is never stored again.
  Filer->DefineProperty("FrameSides", [](TReader* Reader) { TFcOldPropReader::ReadOldSetProp(Reader); }, nullptr,
                        false);
}

void TFcLabel::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomLabel::Notification(AComponent, Operation);
  if (Operation == opRemove) FFrameController.Removed(AComponent);
}

void TFcLabel::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    // The blink query is answered with 1 only while Blinking is set. Both blink messages are
    // handled here and are not passed on to the inherited handler.
    case FCM_BLINKQUERY: Message.Result = FBlinking ? 1 : 0; return;
    case FCM_BLINK:
      if (FBlinking) ShowBlinkState(Message.WParam != 0);
      return;
    default: TCustomLabel::WndProc(Message);
  }
}

void TFcLabel::CMTextChanged(TMessage& Message) {
  TCustomLabel::CMTextChanged(Message);
  Repaint();
}

void TFcLabel::CMFontChanged(TMessage& Message) {
  TCustomLabel::CMFontChanged(Message);
  // While loading nothing changes here; Loaded resets the colours afterwards. While blinking, the
  // remembered colour is kept as it was. A font colour set by fly-by passes through here and
  // becomes the painted colour. A face that is not TrueType cannot draw at an angle, so the angle
  // drops to 0 while the rotation mode stays as it is.
  if (ComponentState() & csLoading) return;
  if (!FBlinking) FRememberedColor = FCurrentColor = Font()->Color();
  if (FAngle != 0 && !IsTrueTypeFontFace(Font())) {
    FAngle = 0;
    AdjustBounds();
  }
}

void TFcLabel::CMMouseEnter(TMessage& Message) {
  // At design time no fly-by colour is applied. Changing the font colour runs CMFontChanged, which
  // paints the caption in the fly-by colour unless the label is blinking.
  if (ComponentState() & csDesigning) return;
  if (FFlyByEnabled && !FFlyByShown) {
    FSavedFontColor = Font()->Color();
    FFlyByShown = true;
    Font()->SetColor(FFlyByColor);
  }
  TCustomLabel::CMMouseEnter(Message);
}

void TFcLabel::CMMouseLeave(TMessage& Message) {
  // Only a colour saved at the enter is given back (fly-by may have been switched on since).
  if (FFlyByEnabled && FFlyByShown) {
    FFlyByShown = false;
    Font()->SetColor(FSavedFontColor);
  }
  TCustomLabel::CMMouseLeave(Message);
}

void TFcLabel::CMParentColorChanged(TMessage& Message) {
  // This is skipped only while the constructor sets Color and ParentColor.
  if (!FCreating) TCustomLabel::CMParentColorChanged(Message);
}

// ---- geometry ----

void TFcLabel::ShrinkRectByBorders(TRect& Rect, bool WithBorderWidth) {
  // The band of BorderWidth comes off all four sides, but the frames come off only the chosen
  // sides. Example: outer fsRaised (2) and inner fsFlat (1) give frames of 3; with BorderWidth 2
  // and all sides, (0,0,100,40) becomes (2,2,98,38) and then (5,5,95,35).
  if (WithBorderWidth) InflateRect(&Rect, -FBorderWidth, -FBorderWidth);
  const int frames = FrameWidth(FBorderOuter, FBevelWidth) + FrameWidth(FBorderInner, FBevelWidth);
  if (FBorderSides.Contains(sdLeft)) Rect.Left += frames;
  if (FBorderSides.Contains(sdTop)) Rect.Top += frames;
  if (FBorderSides.Contains(sdRight)) Rect.Right -= frames;
  if (FBorderSides.Contains(sdBottom)) Rect.Bottom -= frames;
}

void TFcLabel::AdjustTextExtent(TRect& Rect) {
  // Exactly what painting takes from the client rectangle before the text: the frames on the
  // chosen sides, the band and the margin all round.
  TRect inner{0, 0, 0, 0};
  // Shrinking an empty rectangle yields the amounts themselves: with the example above, inner
  // becomes (5,5,-5,-5), so inner.Left - inner.Right adds 10 to the width.
  ShrinkRectByBorders(inner, true);
  Rect.Right += inner.Left - inner.Right + 2 * FTextMargin;
  Rect.Bottom += inner.Top - inner.Bottom + 2 * FTextMargin;
  // Only flat rotation at angles other than 0 and 180 counts as turned; 90 and 270 are included,
  // and the box computation then swaps width and height.
  const bool turned = FRotation == roFlat && FAngle != 0 && FAngle != 180;
  if (FTextStyle == tsShadow && FRotation == roNone) {
    Rect.Right += FShadowDepth;
    Rect.Bottom += FShadowDepth;
  }
  if (!turned) return;
  if (FTextStyle == tsShadow) {
    Rect.Right += FShadowDepth / 2;
    Rect.Bottom += FShadowDepth / 2;
  }
  // The box around the turned rectangle, whichever quadrant the angle lies in.
  const double a = FAngle * kPi / 180;
  // Worked example: text 70 x 18 at 30 degrees, with c 0.866 and s 0.5, gives a width of
  // round(60.6 + 9) = 70 and a height of round(35 + 15.6) = 51.
  const double c = std::fabs(std::cos(a)), s = std::fabs(std::sin(a));
  const int d = Rect.Width(), g = Rect.Height();
  Rect.Right = Rect.Left + Round(c * d + s * g);
  Rect.Bottom = Rect.Top + Round(s * d + c * g);
}

UINT TFcLabel::TextFormat() {
  TAlignment alignment = Alignment();
  // Under right-to-left alignment, left and right justification swap; centring stays unchanged.
  if (UseRightToLeftAlignment()) {
    if (alignment == taLeftJustify) alignment = taRightJustify;
    else if (alignment == taRightJustify) alignment = taLeftJustify;
  }
  UINT flags = DT_EXPANDTABS;
  if (alignment == taRightJustify) flags |= DT_RIGHT;
  if (alignment == taCenter) flags |= DT_CENTER;
  if (UseRightToLeftReading()) flags |= DT_RTLREADING;
  if (WordWrap()) flags |= DT_WORDBREAK;
  if (!ShowAccelChar()) flags |= DT_NOPREFIX;
  if (FCondenseCaption == ccAtEnd) flags |= DT_END_ELLIPSIS;
  if (FCondenseCaption == ccWithinPath) flags |= DT_PATH_ELLIPSIS;
  return flags;
}

TPoint TFcLabel::ReferencePoint() {
  const int w = Width(), h = Height();
  // Flat rotation always turns about the centre. The other rotations use points inset by
  // BorderWidth: w 100, h 40, b 3 with cpLowerRight gives (97, 37).
  if (FRotation == roFlat) return {w / 2, h / 2};
  const int b = FBorderWidth;
  switch (FCenterPoint) {
    case cpUpperLeft: return {b, b};
    case cpUpperCenter: return {w / 2, b};
    case cpUpperRight: return {w - b, b};
    case cpLeftCenter: return {b, h / 2};
    case cpCenter: return {w / 2, h / 2};
    case cpRightCenter: return {w - b, h / 2};
    case cpLowerLeft: return {b, h - b};
    case cpLowerCenter: return {w / 2, h - b};
    case cpLowerRight: return {w - b, h - b};
  }
  return {w / 2, h / 2};
}

void TFcLabel::AdjustBounds() {
  // Nothing is measured while streaming, when AutoSize is off, or when the caption is condensed.
  if ((ComponentState() & (csReading | csLoading)) || !AutoSize() || FCondenseCaption != ccNone) return;
  TRect r = ClientRect();
  ShrinkRectByBorders(r, true);
  InflateRect(&r, -FTextMargin, -FTextMargin);
  OffsetRect(&r, -r.Left, -r.Top);
  // Without word wrap the text alone decides the width.
  if (!WordWrap()) r.Right = 0x7FFF;
  r.Right = std::max(r.Right, 1);
  std::string text = GetLabelText();
  // Empty text, or a lone "&" shown as an accelerator mark, would measure as nothing; the added
  // space keeps one line's height.
  if (text.empty() || (ShowAccelChar() && text == "&")) text += " ";
  HDC dc = GetDC(nullptr);
  {
    const LOGFONT lf = Font()->LogFont();
    TScopedFont font(dc, CreateFontIndirect(&lf));
    // From TextFormat only word break and prefix handling are taken; alignment and ellipsis do not
    // change the measured size.
    UINT flags = DT_CALCRECT | DT_EXPANDTABS | (TextFormat() & (DT_WORDBREAK | DT_NOPREFIX));
    DrawText(dc, text, &r, flags);
  }
  ReleaseDC(nullptr, dc);
  r.Right = r.Left + r.Width();
  AdjustTextExtent(r);
  int x = Left();
  // When the text's anchored edge is on the right (right-justified left to right, or
  // left-justified under right-to-left alignment), the right edge stays put. Example: Left 10,
  // Width 100, new width 80 gives x 30.
  const bool keepRight = (Alignment() == taRightJustify) != UseRightToLeftAlignment();
  if (keepRight && Alignment() != taCenter) x += Width() - r.Width();
  SetBounds(x, Top(), r.Width(), r.Height());
}

// ---- painting ----

void TFcLabel::Paint() {
  TCanvas* canvas = Canvas();
  TRect r = ClientRect();
  // Without a parent, the flat-border blending falls back to clBtnFace.
  const TColor parentColor = Parent() ? Parent()->Color() : clBtnFace;
  PaintInnerOuterBorders(canvas, r, FBorderOuter, Transparent(), parentColor, Color(), FFlatColorAdjustment,
                         FFlatColor, FBorderShadow, FBorderHighlight, FBorderColor, FBevelWidth, FBorderSides,
                         FBorderWidth, FBorderInner);
  if (!Transparent()) {
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(Color());
    canvas->FillRect(r);
  }
  // A clear brush lets every text copy draw without painting its own background.
  canvas->Brush()->SetStyle(bsClear);
  if (FRotation == roCurve) {
    PaintArcText(canvas);
    return;
  }
  // The text rectangle is derived from the client rectangle in the same way AdjustBounds measured
  // it, so measurement and painting agree.
  TRect text = ClientRect();
  ShrinkRectByBorders(text, true);
  InflateRect(&text, -FTextMargin, -FTextMargin);
  canvas->Font()->Assign(Font());
  if (FRotation == roFlat) PaintRotatedText(canvas, text);
  else PaintStraightText(canvas, text);
}

// The style copies under the caption, then the caption: CopyAt(dx, dy, colour) draws one.
// ShadowOffset is where the drop shadow lies, CaptionOffset where the caption then goes.
void TFcLabel::PaintStyledCopies(const std::function<void(int, int, TColor)>& CopyAt, int ShadowOffset,
                                 int CaptionOffset) {
  // Raised text puts the shadow down-right and the highlight up-left, recessed text the reverse,
  // and LightTextStyle omits the shadow copy from both. The caption is drawn last so it lies on
  // top.
  switch (FTextStyle) {
    case tsRaised:
      if (!FLightTextStyle) CopyAt(1, 1, FShadowColor);
      CopyAt(-1, -1, FHighlightColor);
      break;
    case tsRecessed:
      CopyAt(1, 1, FHighlightColor);
      if (!FLightTextStyle) CopyAt(-1, -1, FShadowColor);
      break;
    case tsShadow: CopyAt(ShadowOffset, ShadowOffset, FShadowColor); break;
    case tsNormal: break;
  }
  CopyAt(CaptionOffset, CaptionOffset, FCurrentColor);
}

void TFcLabel::DrawStraightCopy(TCanvas* Canvas, TRect R, UINT Flags, TColor Colour) {
  const std::string text = GetLabelText();
  // The copy is measured first so it can be moved down by the free height: all of it for tlBottom,
  // half for centre. A 40-pixel rectangle holding 13-pixel text moves 27 or 13.
  if (Layout() != tlTop) {
    TRect calc = R;
    DrawCanvasText(Canvas, text, calc, Flags | DT_CALCRECT);
    const int free = R.Height() - calc.Height();
    OffsetRect(&R, 0, Layout() == tlBottom ? free : free / 2);
  }
  // Right-aligned or bottom-laid-out text moves in by the shadow depth, so the shadow copy drawn
  // further right or down still fits inside the rectangle.
  if (FTextStyle == tsShadow) {
    if (Flags & DT_RIGHT) OffsetRect(&R, -FShadowDepth, 0);
    if (Layout() == tlBottom) OffsetRect(&R, 0, -FShadowDepth);
  }
  Canvas->Font()->SetColor(Colour);
  DrawCanvasText(Canvas, text, R, Flags);
}

void TFcLabel::PaintStraightText(TCanvas* Canvas, const TRect& TextRect) {
  const UINT flags = TextFormat();
  auto copyAt = [&](int Dx, int Dy, TColor Colour) {
    TRect r = TextRect;
    OffsetRect(&r, Dx, Dy);
    DrawStraightCopy(Canvas, r, flags, Colour);
  };
  // A disabled label draws a single grey copy with no style copies.
  if (!Enabled()) {
    copyAt(0, 0, clGrayText);
    return;
  }
  PaintStyledCopies(copyAt, FShadowDepth, 0);
}

void TFcLabel::PaintRotatedText(TCanvas* Canvas, const TRect& TextRect) {
  const std::string text = GetLabelText();
  // Theta is the normal to the baseline. Moving the point a quarter of the text height along it
  // centres the glyphs on the point under TA_BASELINE. At 45 degrees with h 16: q is 4, x gains 3
  // and y gains 3.
  const double theta = FAngle * kPi / 180 + kPi / 2;
  const int h = Canvas->TextHeight("Pp");
  const double q = h * 0.25;
  const int w = Canvas->TextWidth(text);
  // The drop shadow is split between the copies: the caption moves back by e and the shadow
  // forward by e, so the pair stays centred; f is the text width plus that share.
  const int e = FTextStyle == tsShadow ? FShadowDepth / 2 : 0;
  const int f = w + e;
  const TAlignment alignment = Alignment();
  const int left = TextRect.Left, top = TextRect.Top, right = TextRect.Right, bottom = TextRect.Bottom;
  TPoint p = ReferencePoint();
  int& x = p.X;
  int& y = p.Y;
  UINT align = TA_LEFT | TA_TOP;
  // At the right angles the point is placed against the text rectangle according to Alignment; any
  // other angle turns about the reference point with centred baseline alignment.
  switch (FAngle) {
    case 0:
      if (alignment == taCenter) align = TA_CENTER | TA_TOP;
      else if (alignment == taRightJustify) x = right - w - 2 * e;
      else x = left + e;
      y -= (h + e) / 2;
      break;
    case 90:
      x -= Round(std::cos(theta) * q);
      y = alignment == taCenter ? bottom - (bottom - f) / 2 : alignment == taRightJustify ? top + f + e : bottom - e;
      align = TA_BASELINE;
      break;
    case 180:
      x = alignment == taCenter ? right - (right - f) / 2 : alignment == taRightJustify ? left + f : right - e;
      y -= (h + e) / 4;
      align = TA_BASELINE;
      break;
    case 270:
      x -= Round(std::cos(theta) * q);
      y = alignment == taCenter ? (bottom - f) / 2 : alignment == taRightJustify ? bottom - f - e : top + e;
      align = TA_BASELINE;
      break;
    default:
      x -= Round(std::cos(theta) * q);
      y += Round(std::sin(theta) * q);
      align = TA_CENTER | TA_BASELINE;
      break;
  }
  HDC dc = Canvas->Handle();
  TScopedFont font(dc, CreateRotatedFont(Canvas->Font(), FAngle));
  // The previous alignment and background mode are restored afterwards, and the rotated font is
  // released when the scope ends.
  const UINT oldAlign = SetTextAlign(dc, align);
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  auto copyAt = [&](int Dx, int Dy, TColor Colour) { TextAt(dc, x + Dx, y + Dy, &TextRect, text, Colour); };
  if (!Enabled()) {
    copyAt(0, 0, clGrayText);
  } else {
    PaintStyledCopies(copyAt, e, -e);
  }
  SetBkMode(dc, oldMode);
  SetTextAlign(dc, oldAlign);
}

void TFcLabel::PaintArcText(TCanvas* Canvas) {
  Canvas->Font()->Assign(Font());
  const std::string caption = GetLabelText();
  const int W = Width(), H = Height(), a = 2 * FBorderWidth;
  // Corner points use nearly the whole size as radius, edge centres half of it along one axis. For
  // 200 x 100 with BorderWidth 0 and cpCenter, rx is 100 and ry is 50.
  int rx = W - a, ry = H - a;
  switch (FCenterPoint) {
    case cpUpperCenter:
    case cpLowerCenter: rx = W / 2 - a; break;
    case cpLeftCenter:
    case cpRightCenter: ry = H / 2 - a; break;
    case cpCenter:
      rx = W / 2 - a;
      ry = H / 2 - a;
      break;
    default: break;
  }
  // A label too small for its arc would divide by a zero radius: the arc keeps at least 1.
  rx = std::max(rx, 1);
  ry = std::max(ry, 1);
  const int h = Canvas->TextHeight("Yy");
  // Each character advances the angle by the width of a "w" plus 2 pixels, measured as an arc at
  // radius rx: an 8-pixel "w" with rx 100 gives 0.1 rad.
  const double step = (Canvas->TextWidth("w") + 2) / static_cast<double>(rx);
  const TPoint c = ReferencePoint();
  HDC dc = Canvas->Handle();
  const UINT oldAlign = SetTextAlign(dc, TA_CENTER | TA_BASELINE);
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  LOGFONT lf = Canvas->Font()->LogFont();
  double phi = FAngle * kPi / 180;
  // The caption is taken one character at a time as rtl::NextCodePoint steps pos, so a multi-byte
  // character is never split.
  for (size_t pos = 0; pos < caption.size();) {
    const size_t start = pos;
    rtl::NextCodePoint(caption, pos);
    const std::string one = caption.substr(start, pos - start);
    // Characters sit h inside the ellipse; phi 0 is the top, and decreasing phi moves clockwise.
    const int x = c.X - Round(std::sin(phi) * (rx - h));
    const int y = c.Y - Round(std::cos(phi) * (ry - h));
    // Escapement is in tenths of a degree, wrapped into 0..3599: phi -0.1 rad gives -57 and then
    // 3543. Each character gets its own font, freed at the end of the iteration.
    lf.lfEscapement = ((Round(phi * 1800 / kPi) % 3600) + 3600) % 3600;
    TScopedFont font(dc, CreateFontIndirect(&lf));
    auto copyAt = [&](int Dx, int Dy, TColor Colour) { TextAt(dc, x + Dx, y + Dy, nullptr, one, Colour); };
    // When disabled, each character is drawn embossed: highlight offset by one pixel, shadow on
    // top.
    if (!Enabled()) {
      copyAt(1, 1, clBtnHighlight);
      copyAt(0, 0, clBtnShadow);
    } else {
      PaintStyledCopies(copyAt, FShadowDepth, 0);
    }
    phi -= step;
  }
  SetBkMode(dc, oldMode);
  SetTextAlign(dc, oldAlign);
}

// ---- published properties ----

static const classes::TPublished<TFcLabel, TCustomLabel> FcLabelInfo([](auto& p) {
  using L = TFcLabel;
  // The defaults of Color and ParentColor match what the constructor sets.
  p.Int("Color", &L::Color, &L::SetColor).Default(clBtnFace).Idents(ColorIdents()).Stored(&L::IsColorStored);
  p.Bool("ParentColor", &L::ParentColor, &L::SetParentColor).Default(true);
  p.Int("Angle", &L::Angle, &L::SetAngle).Default(0);
  p.Enum("Rotation", &L::Rotation, &L::SetRotation).Default(roNone);
  p.Enum("CenterPoint", &L::CenterPoint, &L::SetCenterPoint).Default(cpCenter);
  p.Enum("TextStyle", &L::TextStyle, &L::SetTextStyle).Default(tsNormal);
  p.Bool("LightTextStyle", &L::LightTextStyle, &L::SetLightTextStyle).Default(false);
  p.Int("HighlightColor", &L::HighlightColor, &L::SetHighlightColor).Default(clBtnHighlight).Idents(ColorIdents());
  p.Int("ShadowColor", &L::ShadowColor, &L::SetShadowColor).Default(clBtnShadow).Idents(ColorIdents());
  p.Int("ShadowDepth", &L::ShadowDepth, &L::SetShadowDepth).Default(2);
  p.Int("TextMargin", &L::TextMargin, &L::SetTextMargin).Default(0);
  p.Enum("BorderOuter", &L::BorderOuter, &L::SetBorderOuter).Default(fsNone);
  p.Enum("BorderInner", &L::BorderInner, &L::SetBorderInner).Default(fsNone);
  p.template Set<TSide>("BorderSides", &L::BorderSides, &L::SetBorderSides).Default(AllSides);
  p.Int("BorderWidth", &L::BorderWidth, &L::SetBorderWidth).Default(0);
  p.Int("BevelWidth", &L::BevelWidth, &L::SetBevelWidth).Default(1);
  p.Int("BorderColor", &L::BorderColor, &L::SetBorderColor).Default(clBtnFace).Idents(ColorIdents());
  p.Int("BorderHighlight", &L::BorderHighlight, &L::SetBorderHighlight).Default(clBtnHighlight).Idents(ColorIdents());
  p.Int("BorderShadow", &L::BorderShadow, &L::SetBorderShadow).Default(clBtnShadow).Idents(ColorIdents());
  p.Int("FlatColor", &L::FlatColor, &L::SetFlatColor).Default(clBtnShadow).Idents(ColorIdents());
  p.Int("FlatColorAdjustment", &L::FlatColorAdjustment, &L::SetFlatColorAdjustment).Default(30);
  p.Enum("CondenseCaption", &L::CondenseCaption, &L::SetCondenseCaption).Default(ccNone);
  p.Bool("FlyByEnabled", &L::FlyByEnabled, &L::SetFlyByEnabled).Default(false);
  p.Int("FlyByColor", &L::FlyByColor, &L::SetFlyByColor).Default(clHighlight).Idents(ColorIdents());
  p.Bool("Blinking", &L::Blinking, &L::SetBlinking).Default(false);
  p.Int("BlinkColor", &L::BlinkColor, &L::SetBlinkColor).Default(clHighlight).Idents(ColorIdents());
  // Both intervals read and write the shared blink list, so a value loaded for one label applies
  // to every blinking control.
  p.Int("BlinkIntervalOff", &L::GetBlinkIntervalOff, &L::SetBlinkIntervalOff).Default(500);
  p.Int("BlinkIntervalOn", &L::GetBlinkIntervalOn, &L::SetBlinkIntervalOn).Default(500);
  p.Component("FrameController", &L::FrameController, &L::SetFrameController);
  // By default every frame-controller setting is accepted.
  p.template Set<TFcFrameControllerProperty>("FrameControllerNotifications", &L::FrameControllerNotifications,
                                             &L::SetFrameControllerNotifications)
      .Default(AllFrameControllerNotifications);
});
