/*
 * Implements a panel control that paints its own frame rings, a solid or gradient fill, an
 * optional grid and a caption, plus a group box and a status bar built on it. Most setters go
 * through Store. The frame setters also call FrameChanged, which realigns children and repaints,
 * because the rings chosen by BorderOuter, BorderInner and BorderSides are taken off the client
 * rect that children are laid out in. A controller link registers the panel with a shared frame
 * controller, and ApplyFrameController copies the settings picked by the notification mask into
 * the panel. The group box replaces layout and drawing with caption-driven styles unless its style
 * is gsCustom. The status bar adds a size grip painted after each WM_PAINT, a simple-text mode and
 * proportional pane resizing, and the tables at the end register streamed names, accessors and
 * defaults.
 */
#include "controls/base/FcPanel.h"

#include <algorithm>
#include <cmath>

#include "platform/classes/Filer.h"
#include "platform/controls/ControlMessages.h"
#include "platform/controls/Forms.h"
#include "platform/gdi/Text.h"
#include "platform/os/Cursors.h"
#include "platform/os/Input.h"
#include "platform/os/Messages.h"
#include "platform/os/Painting.h"
#include "platform/os/Themes.h"

// Returns the same static name table on every call; it is built once, on first use.
const classes::TEnumInfo& EnumInfo(TFcGridStyle) {
  static const classes::TEnumInfo info{"TFcGridStyle", {"gsDots", "gsDottedLines", "gsSolidLines"}};
  return info;
}

// Same pattern as the grid style table: one static table, built on the first call.
const classes::TEnumInfo& EnumInfo(TFcGroupBoxStyle) {
  static const classes::TEnumInfo info{
      "TFcGroupBoxStyle", {"gsStandard", "gsCustom", "gsTopLine", "gsFlat", "gsBanner", "gsUnderline"}};
  return info;
}

namespace fc {
namespace {

// Moves the sides of R that are in Sides outwards (Amount > 0) or inwards (< 0).
void GrowSides(TRect& R, TSides Sides, int Amount) {
  // Example: Amount -2 with only sdLeft and sdTop in Sides turns 0,0,100,50 into 2,2,100,50,
  // leaving Right and Bottom alone.
  if (Sides.Contains(sdLeft)) R.Left -= Amount;
  if (Sides.Contains(sdTop)) R.Top -= Amount;
  if (Sides.Contains(sdRight)) R.Right += Amount;
  if (Sides.Contains(sdBottom)) R.Bottom += Amount;
}

// Draws with whatever pen the canvas currently holds and leaves the pen position at the end point.
void Line(TCanvas* Canvas, int X1, int Y1, int X2, int Y2) {
  Canvas->MoveTo(X1, Y1);
  Canvas->LineTo(X2, Y2);
}

}  // namespace

// ControlStyle is read as a value, so the flag is changed on a copy and the whole set is written
// back.
void SetOpaque(TControl* Control, bool Opaque) {
  TControlStyle style = Control->ControlStyle();
  if (Opaque) style.Include(csOpaque);
  else style.Exclude(csOpaque);
  Control->SetControlStyle(style);
}

// Outlines R with a one-pixel pen but leaves the four corner pixels unpainted, since GDI-style
// LineTo stops before its end point. The right and bottom lines sit at Right-1 and Bottom-1, so
// the outline stays inside R.
void PaintCutCornerBox(TCanvas* Canvas, const TRect& R, TColor Colour) {
  Canvas->Pen()->SetWidth(1);
  Canvas->Pen()->SetStyle(psSolid);
  Canvas->Pen()->SetColor(Colour);
  Line(Canvas, R.Left, R.Top + 1, R.Left, R.Bottom - 1);
  Line(Canvas, R.Left + 1, R.Top, R.Right - 1, R.Top);
  Line(Canvas, R.Right - 1, R.Top + 1, R.Right - 1, R.Bottom - 1);
  Line(Canvas, R.Left + 1, R.Bottom - 1, R.Right - 1, R.Bottom - 1);
}

// Moves the control from the old controller to Value, unregistering from the old one first. It
// then registers with the new one and asks it for a free notification, so the owning panel hears
// of its destruction through Notification. Passing the controller that is already set returns at
// once, so a repeat call does not register the control twice.
void TFrameControllerLink::Set(TComponent* Control, TFcFrameController* Value) {
  if (FController == Value) return;
  if (FController) FController->UnregisterControl(Control);
  FController = Value;
  if (Value) {
    Value->RegisterControl(Control);
    Value->FreeNotification(Control);
  }
}

// Drops the controller without asking for anything new. The panel destructor calls it so the
// controller keeps no pointer to a dying control.
void TFrameControllerLink::Release(TComponent* Control) {
  if (FController) FController->UnregisterControl(Control);
  FController = nullptr;
}

}  // namespace fc

// ---- TFcCustomPanel ----

TFcCustomPanel::TFcCustomPanel(TComponent* AOwner) : TCustomPanel(AOwner) {
  // csSetCaption is removed here, and the group box constructor adds it back; csOpaque starts on
  // to match Transparent being false.
  TControlStyle style = ControlStyle();
  style.Exclude(csSetCaption);
  style.Include(csOpaque);
  SetControlStyle(style);
  SetBevelOuter(bvNone);
  SetParentBackground(false);
  // Seeds the size that WMWindowPosChanged compares against, so the first position message can
  // tell whether the size really changed.
  FOldSize = {Width(), Height()};
}

TFcCustomPanel::~TFcCustomPanel() {
  // Unregisters from any controller before the panel goes away.
  FFrameController.Release(this);
}

bool TFcCustomPanel::QueryInterface(const TGUID& IID, void** Obj) {
  return classes::QueryInterfaces<IFrameControllerClient>(this, IID, Obj);
}

void TFcCustomPanel::SetFrameController(TFcFrameController* Value) { FFrameController.Set(this, Value); }

// Every removed component is handed to the controller link after the base class has seen it; the
// link decides whether the removal concerns its controller.
void TFcCustomPanel::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomPanel::Notification(AComponent, Operation);
  if (Operation == opRemove) FFrameController.Removed(AComponent);
}

// Copies the controller settings selected by FrameControllerNotifications into the panel. Nothing
// happens without a controller or while the controller's frame is hidden. Frame fields are written
// straight to the members rather than through the setters, so the only repaint is the Invalidate
// at the end. A new frame colour also resets the colour adjustment to 0.
void TFcCustomPanel::ApplyFrameController() {
  TFcFrameController* controller = FFrameController.Controller();
  if (!controller || !controller->FrameVisible()) return;
  const TFcFrameControllerNotifications mask = FFrameControllerNotifications;
  if (mask.Contains(fcpFrameStyle)) FBorderOuter = controller->FrameStyle();
  if (mask.Contains(fcpFrameSides)) FBorderSides = controller->FrameSides();
  if (mask.Contains(fcpFrameColor)) {
    FFlatColor = controller->FrameColor();
    FFlatColorAdjustment = 0;
  }
  if (mask.Contains(fcpColor)) SetColor(controller->Color());
  if (mask.Contains(fcpParentColor)) SetParentColor(controller->ParentColor());
  // Highlight and shadow are derived after the parent-colour step, so they follow whatever Color()
  // returns at this point, not the controller value as such.
  if (mask.Contains(fcpColor)) {
    FBorderHighlight = BrightenColor(Color(), 100);
    FBorderShadow = DarkenColor(Color(), 50);
  }
  Invalidate();
}

// Frame changes alter how much the frame takes off the client rect, so children are realigned
// before the repaint.
void TFcCustomPanel::FrameChanged() {
  Realign();
  Invalidate();
}

// These setters store through Store; the frame and gradient setters below do their own compare and
// notification instead.
void TFcCustomPanel::SetAlignmentVertical(TAlignmentVertical Value) { Store(FAlignmentVertical, Value); }
void TFcCustomPanel::SetBorderColor(TColor Value) { Store(FBorderColor, Value); }
void TFcCustomPanel::SetBorderHighlight(TColor Value) { Store(FBorderHighlight, Value); }
void TFcCustomPanel::SetBorderShadow(TColor Value) { Store(FBorderShadow, Value); }
void TFcCustomPanel::SetFlatColor(TColor Value) { Store(FFlatColor, Value); }
void TFcCustomPanel::SetFlatColorAdjustment(int Value) { Store(FFlatColorAdjustment, Value); }
void TFcCustomPanel::SetGradientColorStyle(TFcGradientColorStyle Value) { Store(FGradientColorStyle, Value); }
void TFcCustomPanel::SetGridColor(TColor Value) { Store(FGridColor, Value); }
void TFcCustomPanel::SetGridStyle(TFcGridStyle Value) { Store(FGridStyle, Value); }
void TFcCustomPanel::SetGridXSize(uint16_t Value) { Store(FGridXSize, Value); }
void TFcCustomPanel::SetGridYSize(uint16_t Value) { Store(FGridYSize, Value); }
void TFcCustomPanel::SetPaintClientArea(bool Value) { Store(FPaintClientArea, Value); }
void TFcCustomPanel::SetShowGrid(bool Value) { Store(FShowGrid, Value); }
void TFcCustomPanel::SetShowDockClientCaptions(bool Value) { Store(FShowDockClientCaptions, Value); }
void TFcCustomPanel::SetTextMargin(int Value) { Store(FTextMargin, Value); }
void TFcCustomPanel::SetTextMarginVertical(int Value) { Store(FTextMarginVertical, Value); }
void TFcCustomPanel::SetWordWrap(bool Value) { Store(FWordWrap, Value); }
void TFcCustomPanel::SetVisualStyle(TFcVisualStyle Value) { Store(FVisualStyle, Value); }

// Changing either ring or the side set changes what ShrinkRectByBorders removes, hence
// FrameChanged rather than a plain Invalidate.
void TFcCustomPanel::SetBorderInner(TFrameStyleEx Value) {
  if (FBorderInner == Value) return;
  FBorderInner = Value;
  FrameChanged();
}

void TFcCustomPanel::SetBorderOuter(TFrameStyleEx Value) {
  if (FBorderOuter == Value) return;
  FBorderOuter = Value;
  FrameChanged();
}

void TFcCustomPanel::SetBorderSides(TSides Value) {
  if (FBorderSides == Value) return;
  FBorderSides = Value;
  FrameChanged();
}

// Besides the panel itself, transparent children are invalidated, since the gradient lies behind
// them.
void TFcCustomPanel::SetGradientColorStart(TColor Value) {
  if (FGradientColorStart == Value) return;
  FGradientColorStart = Value;
  Invalidate();
  ::InvalidateTransparentChildren(this);
}

void TFcCustomPanel::SetGradientColorStop(TColor Value) {
  if (FGradientColorStop == Value) return;
  FGradientColorStop = Value;
  Invalidate();
  ::InvalidateTransparentChildren(this);
}

void TFcCustomPanel::SetGradientDirection(TGradientDirection Value) {
  if (FGradientDirection == Value) return;
  FGradientDirection = Value;
  Invalidate();
  ::InvalidateTransparentChildren(this);
}

// csOpaque is kept as the inverse of Transparent. Every child control is invalidated, not only
// transparent ones, since all of them sit on the changed background.
void TFcCustomPanel::SetTransparent(bool Value) {
  if (FTransparent == Value) return;
  FTransparent = Value;
  fc::SetOpaque(this, !Value);
  Invalidate();
  for (int i = 0; i < ControlCount(); ++i) Controls(i)->Invalidate();
}

// Keeps the far edge fixed for bottom- and right-aligned panels. Example: a bottom panel at Top
// 400, Height 30 resized to Height 50 gets Top 380, so its bottom stays at 430. Other alignments,
// or calls that keep the size, pass the bounds through unchanged.
void TFcCustomPanel::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  if (Align() == alBottom && AHeight != Height()) ATop = Top() + Height() - AHeight;
  else if (Align() == alRight && AWidth != Width()) ALeft = Left() + Width() - AWidth;
  TCustomPanel::SetBounds(ALeft, ATop, AWidth, AHeight);
}

TRect TFcCustomPanel::ClientRect() {
  TRect r = TCustomPanel::ClientRect();
  // Without a window the platform takes the border ring off; the panel paints it itself.
  if (!HandleAllocated()) r = {0, 0, r.Right + 2 * BorderWidth(), r.Bottom + 2 * BorderWidth()};
  // For docking sites the frame is left in here and taken off in AdjustClientRect instead.
  if (!DockSite()) ShrinkRectByBorders(r, false);
  return r;
}

// Children are laid out inside BorderWidth on every side; a docking site also loses its frame
// rings here, since its ClientRect keeps them.
void TFcCustomPanel::AdjustClientRect(TRect& Rect) {
  TCustomPanel::AdjustClientRect(Rect);
  InflateRect(&Rect, -BorderWidth(), -BorderWidth());
  if (DockSite()) ShrinkRectByBorders(Rect, false);
}

// Mouse position in this panel's client coordinates, for hit tests made outside mouse messages, as
// WMSetCursor does.
TPoint TFcCustomPanel::CursorClientPos() {
  TPoint p;
  GetCursorPos(&p);
  return ScreenToClient(p);
}

// Takes the outer ring and then the inner ring off each side listed in BorderSides, while unlisted
// sides keep their edge. Example: outer ring 2 wide, inner ring 1, sides left and top: 0,0,100,50
// becomes 3,3,100,50. With IncludeBorderWidth, BorderWidth first comes off all four sides.
void TFcCustomPanel::ShrinkRectByBorders(TRect& Rect, bool IncludeBorderWidth) {
  if (IncludeBorderWidth) InflateRect(&Rect, -BorderWidth(), -BorderWidth());
  fc::GrowSides(Rect, FBorderSides, -FrameWidth(FBorderOuter, BevelWidth()));
  fc::GrowSides(Rect, FBorderSides, -FrameWidth(FBorderInner, BevelWidth()));
}

// The whole control area in client coordinates; Paint starts from this rather than from the shrunk
// ClientRect.
TRect TFcCustomPanel::GetFullRect() { return {0, 0, Width(), Height()}; }

// One pixel in each direction: the extra depth inside the old frame edge that WMWindowPosChanged
// repaints on a resize.
TPoint TFcCustomPanel::GetResizeInvalidateMargin() { return {1, 1}; }

// A custom style uses the stored start and stop colours; any other style takes its pair from
// GetPanelGradientColors and ignores the stored ones.
void TFcCustomPanel::GetGradientColors(TColor& Start, TColor& Stop) {
  if (FGradientColorStyle == gcsCustom) {
    Start = FGradientColorStart;
    Stop = FGradientColorStop;
  } else {
    GetPanelGradientColors(FGradientColorStyle, Start, Stop);
  }
}

// Only a gradient panel with a non-custom scheme takes its frame colour from the scheme, with
// adjustment 0; every other case uses FlatColor and FlatColorAdjustment.
void TFcCustomPanel::GetFrameColors(TColor& FlatColor, int& Adjustment) {
  if (FVisualStyle == vsGradient && FGradientColorStyle != gcsCustom) {
    FlatColor = GetPanelFrameColor(FGradientColorStyle);
    Adjustment = 0;
  } else {
    FlatColor = FFlatColor;
    Adjustment = FFlatColorAdjustment;
  }
}

// Paints the frame rings first, then the fill (skipped when transparent or when PaintClientArea is
// off), then the grid and caption, and OnPaint last, so the handler draws over everything else.
void TFcCustomPanel::Paint() {
  TCanvas* canvas = Canvas();
  TRect r = GetFullRect();
  TColor flat;
  int adjustment;
  GetFrameColors(flat, adjustment);
  // A panel with no parent passes its own colour where the parent's colour is expected.
  const TColor parentColor = Parent() ? Parent()->Color() : Color();
  PaintInnerOuterBorders(canvas, r, FBorderOuter, FTransparent, parentColor, Color(), adjustment, flat,
                         FBorderShadow, FBorderHighlight, FBorderColor, BevelWidth(), FBorderSides, BorderWidth(),
                         FBorderInner);
  if (!FTransparent && FPaintClientArea) {
    // A rounded frame leaves its inner ring to the fill, which then gives the corners back.
    const bool rounded =
        (FBorderOuter == fsFlatRounded && FBorderInner == fsNone && BorderWidth() == 0) || FBorderInner == fsFlatRounded;
    TRect fill = r;
    // Growing the fill by one pixel on the framed sides covers the inner ring the rounded frame
    // left open; the corners are then put back below as single pixels in the frame colour.
    if (rounded) fc::GrowSides(fill, FBorderSides, 1);
    if (FVisualStyle == vsGradient) {
      TColor start, stop;
      GetGradientColors(start, stop);
      PaintGradientRect(canvas, fill, FGradientDirection, 1, stop, start);
    } else {
      canvas->Brush()->SetStyle(bsSolid);
      canvas->Brush()->SetColor(Color());
      canvas->FillRect(fill);
    }
    if (rounded) {
      // A corner pixel is set only where both adjoining sides are framed; Right-1 and Bottom-1 are
      // the last pixels inside the fill.
      const TColor corner = AdjustColorLuminance(flat, adjustment);
      const bool l = FBorderSides.Contains(sdLeft), t = FBorderSides.Contains(sdTop);
      const bool rt = FBorderSides.Contains(sdRight), b = FBorderSides.Contains(sdBottom);
      if (l && t) canvas->SetPixels(fill.Left, fill.Top, corner);
      if (rt && t) canvas->SetPixels(fill.Right - 1, fill.Top, corner);
      if (rt && b) canvas->SetPixels(fill.Right - 1, fill.Bottom - 1, corner);
      if (l && b) canvas->SetPixels(fill.Left, fill.Bottom - 1, corner);
    }
  }
  // Grid and caption use the full rect r, not the fill, so the frame ring does not limit them.
  if (FShowGrid) DrawGrid(r);
  // A clear brush keeps DrawText from painting a box behind the caption, and solid is restored for
  // later drawing.
  canvas->Brush()->SetStyle(bsClear);
  DrawCaption(r);
  canvas->Brush()->SetStyle(bsSolid);
  if (OnPaint) OnPaint(this);
}

// kAlign maps Alignment() by position: 0 is left, 1 right and 2 center. DrawText honours
// DT_VCENTER only for single-line text, so DrawCaption places wrapped text vertically itself.
UINT TFcCustomPanel::CaptionFlags() const {
  static const UINT kAlign[] = {DT_LEFT, DT_RIGHT, DT_CENTER};
  UINT flags = DT_EXPANDTABS | DT_VCENTER | kAlign[Alignment()];
  if (FWordWrap) flags |= DT_WORDBREAK;
  return flags;
}

// Measures the caption with DT_CALCRECT on a copy of the margin-shrunk rect, then narrows the rect
// to that height at the top, middle or bottom before drawing. Example: rect Top 0, Bottom 100 and
// text 16 high, centred, gives Top 42 and Bottom 58. An empty caption draws nothing.
void TFcCustomPanel::DrawCaption(TRect Rect) {
  const std::string caption = Caption();
  if (caption.empty()) return;
  TCanvas* canvas = Canvas();
  canvas->Font()->Assign(Font());
  InflateRect(&Rect, -FTextMargin, -FTextMarginVertical);
  const UINT flags = CaptionFlags();
  TRect measured = Rect;
  DrawText(canvas->Handle(), caption, &measured, flags | DT_CALCRECT);
  const int h = measured.Bottom - measured.Top;
  switch (FAlignmentVertical) {
    case avTop: Rect.Bottom = std::min(Rect.Bottom, Rect.Top + h); break;
    case avCenter:
      Rect.Top = (Rect.Top + Rect.Bottom - h) / 2;
      Rect.Bottom = std::min(Rect.Bottom, Rect.Top + h);
      break;
    // Bottom alignment leaves one pixel below the text, and the max keeps the text from rising
    // above the top margin when it is taller than the rect.
    case avBottom: Rect.Top = std::max(Rect.Top, Rect.Bottom - h - 1); break;
  }
  canvas->Brush()->SetStyle(bsClear);
  // Disabled panels draw the caption in clGrayText; only the canvas font changes, since the
  // control's Font was copied into it above.
  if (!Enabled()) canvas->Font()->SetColor(clGrayText);
  DrawText(canvas->Handle(), caption, &Rect, flags);
}

// Grid lines fall on the last pixel of each cell. Example: GridXSize 8 and width 30 give 3
// columns, at x 7, 15 and 23. A zero cell size gives no lines in that direction instead of a
// division by zero.
void TFcCustomPanel::DrawGrid(TRect Rect) {
  TCanvas* canvas = Canvas();
  const int n = FGridXSize == 0 ? 0 : (Rect.Right - Rect.Left) / FGridXSize;
  const int m = FGridYSize == 0 ? 0 : (Rect.Bottom - Rect.Top) / FGridYSize;
  // Dots are set only where a column and a row cross, so nothing is drawn if either count is 0.
  if (FGridStyle == gsDots) {
    for (int i = 1; i <= n; ++i)
      for (int j = 1; j <= m; ++j)
        canvas->SetPixels(Rect.Left + i * FGridXSize - 1, Rect.Top + j * FGridYSize - 1, FGridColor);
    return;
  }
  canvas->Pen()->SetStyle(psSolid);
  canvas->Pen()->SetWidth(1);
  canvas->Pen()->SetColor(FGridColor);
  // Dotted lines: every second pixel, from the one after the line's start.
  auto vertical = [&](int x) {
    if (FGridStyle == gsSolidLines) return fc::Line(canvas, x, Rect.Top, x, Rect.Bottom);
    for (int y = Rect.Top + 1; y < Rect.Bottom; y += 2) canvas->SetPixels(x, y, FGridColor);
  };
  auto horizontal = [&](int y) {
    if (FGridStyle == gsSolidLines) return fc::Line(canvas, Rect.Left, y, Rect.Right, y);
    for (int x = Rect.Left + 1; x < Rect.Right; x += 2) canvas->SetPixels(x, y, FGridColor);
  };
  for (int i = 1; i <= n; ++i) vertical(Rect.Left + i * FGridXSize - 1);
  for (int j = 1; j <= m; ++j) horizontal(Rect.Top + j * FGridYSize - 1);
}

// FOldSize is updated before the check, so each message compares with the size seen by the
// previous one. On a real size change, FullRepaint or a non-empty caption invalidates the whole
// window; otherwise only the strips holding the right and bottom frame are invalidated. The base
// handler still runs in every case.
void TFcCustomPanel::WMWindowPosChanged(TMessage& Message) {
  const TSize old = FOldSize;
  FOldSize = {Width(), Height()};
  if (HandleAllocated() && (old.cx != Width() || old.cy != Height())) {
    if (FullRepaint() || !Caption().empty()) {
      InvalidateRect(Handle(), nullptr, TRUE);
    } else {
      // Only the frame strips at the right and at the bottom moved: from just inside the old
      // inner edge out to the far edge, old or new.
      TRect inner{0, 0, old.cx, old.cy};
      ShrinkRectByBorders(inner, true);
      const TPoint margin = GetResizeInvalidateMargin();
      // Example with BorderWidth 0, a 3-pixel frame on the right and margin 1: old width 100 and
      // new width 120 give inner.Right 97, so x from 96 to 120 is repainted, covering the old
      // right frame and the newly exposed area.
      const int right = std::max(old.cx, Width()), bottom = std::max(old.cy, Height());
      if (old.cx != Width()) {
        TRect strip{inner.Right - margin.X, 0, right, bottom};
        InvalidateRect(Handle(), &strip, TRUE);
      }
      if (old.cy != Height()) {
        TRect strip{0, inner.Bottom - margin.Y, right, bottom};
        InvalidateRect(Handle(), &strip, TRUE);
      }
    }
  }
  // The platform panel's own strips are those of its bevels, which this panel does not draw.
  TCustomControl::WMWindowPosChanged(Message);
}

// A transparent panel that paints its client area has the parent background painted into the erase
// DC and reports the erase as done with Result 1; otherwise the base class erases.
void TFcCustomPanel::WMEraseBkgnd(TMessage& Message) {
  if (FTransparent && FPaintClientArea) {
    PaintParentBackground(this, reinterpret_cast<HDC>(Message.WParam), false);
    Message.Result = 1;
    return;
  }
  TCustomPanel::WMEraseBkgnd(Message);
}

// Non-client sizing goes straight to DefaultHandler, bypassing the TCustomPanel handler for this
// message.
void TFcCustomPanel::WMNCCalcSize(TMessage& Message) { DefaultHandler(Message); }

// The frame is drawn by Paint, so a border change needs a repaint after the base class has handled
// it.
void TFcCustomPanel::CMBorderChanged(TMessage& Message) {
  TCustomPanel::CMBorderChanged(Message);
  Invalidate();
}

// Non-client painting likewise bypasses the TCustomPanel handler.
void TFcCustomPanel::WMNCPaint(TMessage& Message) { DefaultHandler(Message); }

// Disabling records each child's own Enabled state and then disables every child. Enabling turns
// back on only the children recorded as enabled, or not recorded at all. So a child that was
// already disabled before the panel was disabled stays disabled afterwards.
void TFcCustomPanel::CMEnabledChanged(TMessage& Message) {
  TCustomPanel::CMEnabledChanged(Message);
  Invalidate();
  if (!Enabled()) {
    FEnabledChildren.clear();
    for (int i = 0; i < ControlCount(); ++i) {
      TControl* child = Controls(i);
      FEnabledChildren.push_back({child, child->Enabled()});
    }
    for (const TEnabledChild& entry : FEnabledChildren) entry.Child->SetEnabled(false);
    return;
  }
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* child = Controls(i);
    auto it = std::find_if(FEnabledChildren.begin(), FEnabledChildren.end(),
                           [child](const TEnabledChild& e) { return e.Child == child; });
    if (it == FEnabledChildren.end() || it->Enabled) child->SetEnabled(true);
  }
}

// Drops any record of a child that is added or removed, so a later enable does not look up a stale
// pointer and a new child starts unrecorded.
void TFcCustomPanel::CMControlChange(TMessage& Message) {
  TControl* child = reinterpret_cast<TControl*>(Message.WParam);
  std::erase_if(FEnabledChildren, [child](const TEnabledChild& e) { return e.Child == child; });
}

// At design time the mouse-enter message is swallowed and the base handler does not run.
void TFcCustomPanel::CMMouseEnter(TMessage& Message) {
  if (ComponentState() & csDesigning) return;
  TCustomPanel::CMMouseEnter(Message);
}

// Reads the colour scheme again after the default handling, so scheme-based colours follow a theme
// change.
void TFcCustomPanel::WMThemeChanged(TMessage& Message) {
  DefaultHandler(Message);
  SetXPColorSchemeIndex(ReadXPColorScheme());
}

// CM_CONTROLCHANGE is handled by the base class first and then the enabled-state record is pruned;
// WM_THEMECHANGED never reaches the base WndProc.
void TFcCustomPanel::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case CM_CONTROLCHANGE:
      TCustomPanel::WndProc(Message);
      CMControlChange(Message);
      return;
    case WM_THEMECHANGED: WMThemeChanged(Message); return;
    default: TCustomPanel::WndProc(Message);
  }
}

void TFcCustomPanel::DefineProperties(TFiler* Filer) {
  TCustomPanel::DefineProperties(Filer);
  // Settings of older versions: read and dropped, or mapped onto the visual style.
  Filer->DefineProperty("FrameSides", [](TReader* Reader) { TFcOldPropReader::ReadOldSetProp(Reader); }, nullptr,
                        false);
  Filer->DefineProperty("ThemeAware", [](TReader* Reader) { TFcOldPropReader::ReadOldBooleanProp(Reader); },
                        nullptr, false);
  Filer->DefineProperty(
      "UseGradients",
      [this](TReader* Reader) {
        // Only a true value has an effect; false leaves VisualStyle as it was.
        if (Reader->ReadBoolean()) FVisualStyle = vsGradient;
      },
      nullptr, false);
}

// ---- TFcCustomGroupBox ----

TFcCustomGroupBox::TFcCustomGroupBox(TComponent* AOwner) : TFcCustomPanel(AOwner) {
  // Takes csSetCaption back and accepts double clicks. Both frame rings start empty, and the
  // caption starts top-left.
  TControlStyle style = ControlStyle();
  style.Include(csSetCaption);
  style.Include(csDoubleClicks);
  SetControlStyle(style);
  FBorderOuter = fsNone;
  FBorderInner = fsNone;
  SetAlignment(taLeftJustify);
  SetAlignmentVertical(avTop);
  SetHeight(105);
}

// Only a gsCustom group box takes settings from the frame controller; the other styles keep their
// own.
void TFcCustomGroupBox::ApplyFrameController() {
  if (FGroupStyle == gsCustom) TFcCustomPanel::ApplyFrameController();
}

void TFcCustomGroupBox::SetGroupStyle(TFcGroupBoxStyle Value) {
  if (FGroupStyle == Value) return;
  FGroupStyle = Value;
  FrameChanged();
}

// A banner height of 0 means the height comes from the font, as AdjustClientRect and CaptionRect
// compute it.
void TFcCustomGroupBox::SetBannerHeight(int Value) {
  if (FBannerHeight == Value) return;
  FBannerHeight = Value;
  FrameChanged();
}

int TFcCustomGroupBox::TextHeightOf(const std::string& Sample) { return ScreenTextSize(Font(), Sample).cy; }

// Moves the top of the child area below each style's caption band. Example for gsStandard with
// text 16 high and BorderWidth 0: a is 7, which is not below 0, so Top moves by 16. All four sides
// then move in by 2, so Top ends 18 lower.
void TFcCustomGroupBox::AdjustClientRect(TRect& Rect) {
  TFcCustomPanel::AdjustClientRect(Rect);
  const int h = TextHeightOf("Yy");
  switch (FGroupStyle) {
    case gsCustom:
      if (!Caption().empty()) Rect.Top += h;
      InflateRect(&Rect, -2, -2);
      break;
    case gsTopLine: Rect.Top += h; break;
    // With BannerHeight 0 the band is the text height plus 8, while CaptionRect draws size.cy + 6.
    case gsBanner: Rect.Top += FBannerHeight != 0 ? FBannerHeight : h + 8; break;
    case gsUnderline: Rect.Top += h + 4; break;
    case gsStandard:
    case gsFlat: {
      const int a = h / 2 - 1;
      if (a < BorderWidth()) Rect.Top += a;
      else Rect.Top += h - BorderWidth();
      const int inset = FGroupStyle == gsStandard ? 2 : 1;
      InflateRect(&Rect, -inset, -inset);
      break;
    }
  }
}

// Gives the caption's place at the top in client coordinates, or an empty rect for gsCustom or an
// empty caption. Standard and flat captions sit 8 pixels in from the leading edge, and top-line
// captions get 4 pixels of padding. Banners and underlines span the full width. Right-to-left
// mirrors the first two: width 200 and text 50 wide give 142..192. Accelerator markers are
// stripped before measuring.
TRect TFcCustomGroupBox::CaptionRect() {
  const std::string caption = Caption();
  if (FGroupStyle == gsCustom || caption.empty()) return {0, 0, 0, 0};
  const TSize size = ScreenTextSize(Font(), StripAccelerators(caption));
  const bool mirrored = UseRightToLeftAlignment();
  switch (FGroupStyle) {
    case gsStandard:
    case gsFlat:
      if (mirrored) return {Width() - size.cx - 8, 0, Width() - 8, size.cy};
      return {8, 0, 8 + size.cx, size.cy};
    case gsTopLine:
      if (mirrored) return {Width() - size.cx - 4, 0, Width() - 4, size.cy};
      return {0, 0, size.cx + 4, size.cy};
    case gsBanner: return {0, 0, Width(), FBannerHeight != 0 ? FBannerHeight : size.cy + 6};
    case gsUnderline: return {0, 0, Width(), size.cy + 2};
    default: return {0, 0, 0, 0};
  }
}

// For the non-custom styles, fills the background unless transparent, draws the style's frame and
// then draws the caption. When transparent, the caption rect is clipped out so the frame line does
// not run through the text; SaveDC and RestoreDC undo that clip.
void TFcCustomGroupBox::Paint() {
  if (FGroupStyle == gsCustom) {
    TFcCustomPanel::Paint();
    return;
  }
  TCanvas* canvas = Canvas();
  canvas->Font()->Assign(Font());
  const TRect caption = CaptionRect();
  const bool hasCaption = !Caption().empty();
  HDC dc = canvas->Handle();
  const int saved = SaveDC(dc);
  if (!Transparent()) {
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(Color());
    canvas->FillRect({0, 0, Width(), Height()});
  } else if (FGroupStyle != gsBanner && hasCaption) {
    ExcludeClipRect(dc, caption.Left, caption.Top, caption.Right, caption.Bottom);
  }
  // The frame's top edge sits at half the text height minus one, so the top line runs through the
  // caption's middle: text 16 high gives t 7.
  const int t = TextHeightOf("Pp") / 2 - 1;
  TRect frame{0, t, Width(), Height()};
  const TColor flat = AdjustColorLuminance(FFlatColor, FFlatColorAdjustment);
  canvas->Pen()->SetWidth(1);
  canvas->Pen()->SetStyle(psSolid);
  canvas->Pen()->SetColor(flat);
  switch (FGroupStyle) {
    case gsStandard:
      // Without an outer style a groove is drawn. fsFlatBold draws a second outline inside the
      // rect the first one returns.
      if (FBorderOuter == fsNone) {
        PaintFrameStyleSides(canvas, frame, fsGroove, AllSides);
      } else if (FBorderOuter == fsFlat) {
        PaintBoxOutline(canvas, frame, flat);
      } else if (FBorderOuter == fsFlatBold) {
        TRect inner = PaintBoxOutline(canvas, frame, flat);
        PaintBoxOutline(canvas, inner, flat);
      } else if (FBorderOuter == fsFlatRounded) {
        PaintRoundedFlatFrame(canvas, frame, flat, AllSides);
      } else {
        PaintFrameStyleSides(canvas, frame, FBorderOuter, AllSides);
      }
      break;
    case gsTopLine:
      if (FBorderOuter == fsFlat || FBorderOuter == fsFlatBold) {
        fc::Line(canvas, frame.Left + 2, frame.Top, frame.Right - 2, frame.Top);
        if (FBorderOuter == fsFlatBold) fc::Line(canvas, frame.Left + 2, frame.Top + 1, frame.Right - 2, frame.Top + 1);
      } else {
        // fsNone draws a groove, as the standard style does.
        PaintFrameStyleSides(canvas, frame, FBorderOuter == fsNone ? fsGroove : FBorderOuter, TSides{sdTop});
      }
      break;
    // Draws a rounded box by hand: straight sides stop two pixels short of each corner, and a
    // single pixel one in from each corner joins them.
    case gsFlat: {
      const int l = frame.Left, tp = frame.Top, r = frame.Right, b = frame.Bottom;
      fc::Line(canvas, l, tp + 2, l, b - 2);
      fc::Line(canvas, l + 2, tp, r - 2, tp);
      fc::Line(canvas, r - 1, tp + 2, r - 1, b - 2);
      fc::Line(canvas, l + 2, b - 1, r - 2, b - 1);
      canvas->SetPixels(l + 1, tp + 1, flat);
      canvas->SetPixels(r - 2, tp + 1, flat);
      canvas->SetPixels(r - 2, b - 2, flat);
      canvas->SetPixels(l + 1, b - 2, flat);
      break;
    }
    case gsBanner: {
      TColor start, stop, pen;
      // Custom colours are used as stored, with the adjusted flat colour for the outline; a scheme
      // supplies its own divider colour for the outline instead.
      if (GradientColorStyle() == gcsCustom) {
        start = GradientColorStart();
        stop = GradientColorStop();
        pen = flat;
      } else {
        TColor divider;
        GetStatusBarGradientColors(GradientColorStyle(), start, stop, divider);
        // The scheme's stop colour lies at the top.
        std::swap(start, stop);
        pen = divider;
      }
      fc::PaintCutCornerBox(canvas, caption, pen);
      TRect inside = caption;
      InflateRect(&inside, -1, -1);
      // The gradient fills the banner just inside its one-pixel cut-corner outline.
      PaintGradientRect(canvas, inside, gdHorizontalEnd, 1, stop, start);
      break;
    }
    // Underline draws one line along the bottom row of the caption rect.
    case gsUnderline: fc::Line(canvas, caption.Left, caption.Bottom - 1, caption.Right, caption.Bottom - 1); break;
    case gsCustom: break;
  }
  // The clip is restored before the caption is drawn, so the text itself is not clipped away by
  // the excluded rect.
  RestoreDC(dc, saved);
  if (!hasCaption) return;
  TRect text = caption;
  // Opaque non-banner captions get a solid background of their own, which hides the frame line
  // under the text.
  if (!Transparent() && FGroupStyle != gsBanner) {
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(Color());
    canvas->FillRect(text);
  }
  // Banner text is inset 4 pixels horizontally and 1 vertically from the banner edge.
  if (FGroupStyle == gsBanner) InflateRect(&text, -4, -1);
  canvas->Brush()->SetStyle(bsClear);
  canvas->Font()->Assign(Font());
  if (!Enabled()) canvas->Font()->SetColor(clGrayText);
  // Same position mapping as CaptionFlags, but always on one line and centred vertically by
  // DrawText.
  static const UINT kAlign[] = {DT_LEFT, DT_RIGHT, DT_CENTER};
  DrawText(canvas->Handle(), Caption(), &text, DT_SINGLELINE | DT_VCENTER | kAlign[Alignment()]);
  canvas->Brush()->SetStyle(bsSolid);
}

// When the key matches the caption's accelerator and the box can take focus, focus goes to the
// control FindNextControl returns and the key counts as handled; otherwise the base class gets the
// key.
void TFcCustomGroupBox::CMDialogChar(TMessage& Message) {
  if (IsAccel(static_cast<UINT>(Message.WParam), Caption()) && CanFocus()) {
    if (TWinControl* first = FindNextControl(nullptr, true, true, false)) first->SetFocus();
    Message.Result = 1;
    return;
  }
  TFcCustomPanel::CMDialogChar(Message);
}

void TFcCustomGroupBox::CMFontChanged(TMessage& Message) {
  TFcCustomPanel::CMFontChanged(Message);
  // The caption size depends on the font, so the box repaints.
  Invalidate();
}

// ---- TFcStatusBar ----

namespace {
// Visual styles are off on this platform: the status bar paints its classic look.
bool StatusBarThemed() { return false; }
}  // namespace

// Starts bottom-aligned and 19 pixels high, with no frame rings; the grip canvas is bound to this
// control so the grip can be drawn after Paint has finished.
TFcStatusBar::TFcStatusBar(TComponent* AOwner)
    : TFcCustomPanel(AOwner), FGripCanvas(std::make_unique<TControlCanvas>()) {
  SetAlign(alBottom);
  FBorderInner = fsNone;
  FBorderOuter = fsNone;
  FBorderSides = AllSides;
  SetHeight(19);
  SetBorderWidth(0);
  FGripCanvas->SetControl(this);
}

TFcStatusBar::~TFcStatusBar() = default;

// Writes the constructor's layout back; the frame fields are set directly, so the overridden
// setters never run and AutoStyle stays on.
void TFcStatusBar::ResetStatusBarLayout() {
  FBorderInner = fsNone;
  FBorderOuter = fsNone;
  FBorderSides = AllSides;
  SetHeight(19);
  SetBorderWidth(0);
  FrameChanged();
}

void TFcStatusBar::Loaded() {
  TFcCustomPanel::Loaded();
  // If AutoStyle is still on after loading, the stock layout replaces any streamed height, border
  // width and frame values.
  if (FAutoStyle) ResetStatusBarLayout();
}

// Any explicit frame change turns AutoStyle off, so Loaded stops resetting the layout.
void TFcStatusBar::SetBorderInner(TFrameStyleEx Value) {
  TFcCustomPanel::SetBorderInner(Value);
  FAutoStyle = false;
}

void TFcStatusBar::SetBorderOuter(TFrameStyleEx Value) {
  TFcCustomPanel::SetBorderOuter(Value);
  FAutoStyle = false;
}

void TFcStatusBar::SetBorderSides(TSides Value) {
  TFcCustomPanel::SetBorderSides(Value);
  FAutoStyle = false;
}

void TFcStatusBar::SetShowSizeGrip(bool Value) {
  if (FShowSizeGrip == Value) return;
  FShowSizeGrip = Value;
  UpdateSizeGrip();
  Invalidate();
}

void TFcStatusBar::SetSimpleCaption(const std::string& Value) {
  if (FSimpleCaption == Value) return;
  FSimpleCaption = Value;
  Invalidate();
}

void TFcStatusBar::SetSimpleFrameStyle(TFrameStyle Value) {
  if (FSimpleFrameStyle == Value) return;
  FSimpleFrameStyle = Value;
  Invalidate();
}

// Simple mode hides every child and shows only SimpleCaption. Turning it off shows every child
// again, including one that was hidden before. Alignment is held off until all children have been
// toggled.
void TFcStatusBar::SetSimpleStatus(bool Value) {
  if (FSimpleStatus == Value) return;
  FSimpleStatus = Value;
  DisableAlign();
  const bool designing = HasState(csDesigning);
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* child = Controls(i);
    child->SetVisible(!Value);
    // A designer shows hidden controls unless told not to: the simple text stands alone there too.
    if (designing) {
      TControlStyle style = child->ControlStyle();
      if (Value) style.Include(csNoDesignVisible);
      else style.Exclude(csNoDesignVisible);
      child->SetControlStyle(style);
    }
  }
  EnableAlign();
  Invalidate();
}

void TFcStatusBar::UpdateSizeGrip() {
  TCustomForm* form = GetParentForm(this);
  // The grip is usable only on a parent form with a sizeable border, either normal or tool-window,
  // that is not maximized; without a form it is off.
  FSizeGripValid = form && (form->BorderStyle() == bsSizeable || form->BorderStyle() == bsSizeToolWin) &&
                   form->WindowState() != wsMaximized;
}

void TFcStatusBar::CreateWnd() {
  TFcCustomPanel::CreateWnd();
  // Grip validity is worked out once the window exists, and again before each WM_PAINT.
  UpdateSizeGrip();
}

// Without themes the bar extends one pixel down. Simple mode starts 2 pixels from the top, while
// pane mode starts at 1 and widens by one pixel on each side. Example: a base rect 0,0,300,18 in
// pane mode becomes -1,1,301,19.
TRect TFcStatusBar::ClientRect() {
  TRect r = TFcCustomPanel::ClientRect();
  if (!StatusBarThemed()) {
    ++r.Bottom;
    if (FSimpleStatus) {
      r.Top = 2;
    } else {
      r.Top = 1;
      --r.Left;
      ++r.Right;
    }
  } else if (FSimpleStatus) {
    ++r.Left;
    ++r.Top;
    --r.Right;
  }
  return r;
}

// A custom pair comes back swapped, with the stored stop as Start, the reverse of the panel's
// order; schemes use the status-bar table, and the divider is dropped.
void TFcStatusBar::GetGradientColors(TColor& Start, TColor& Stop) {
  if (GradientColorStyle() == gcsCustom) {
    Start = GradientColorStop();
    Stop = GradientColorStart();
    return;
  }
  TColor divider;
  GetStatusBarGradientColors(GradientColorStyle(), Start, Stop, divider);
}

// Gradient bars draw no frame around the simple text; fsFlat uses the cut-corner box in the
// adjusted flat colour.
void TFcStatusBar::DrawSimpleFrame(TRect Rect) {
  if (VisualStyle() == vsGradient) return;
  if (FSimpleFrameStyle == fsFlat) fc::PaintCutCornerBox(Canvas(), Rect, AdjustColorLuminance(FFlatColor, FFlatColorAdjustment));
  else PaintFrameStyle(Canvas(), Rect, FSimpleFrameStyle);
}

void TFcStatusBar::Paint() {
  TFcCustomPanel::Paint();
  if (!FSimpleStatus) return;
  TRect r = ClientRect();
  // Drops the extra bottom row ClientRect added and insets by 1; the text then starts 2 pixels in
  // and is centred by the height of "Pp".
  --r.Bottom;
  InflateRect(&r, -1, -1);
  DrawSimpleFrame(r);
  TCanvas* canvas = Canvas();
  canvas->Font()->Assign(Font());
  canvas->Brush()->SetStyle(bsClear);
  const int h = canvas->TextHeight("Pp");
  canvas->TextOut(r.Left + 2, r.Top + (r.Bottom - r.Top - h) / 2, FSimpleCaption);
  canvas->Brush()->SetStyle(bsSolid);
}

// Draws six 2x2 squares as a staircase at the bottom-right corner, first in the light colour and
// then again in the dark colour one pixel up and left. The offsets count from the right and bottom
// edges: {5,12} places a square 5 pixels from the right and 12 from the bottom. Nothing is drawn
// unless the grip is both shown and valid.
void TFcStatusBar::PaintSizeGrip() {
  if (!FShowSizeGrip || !FSizeGripValid) return;
  TRect r = ClientRect();
  --r.Bottom;
  // Gradient style takes light and dark from the scheme's stop and divider colours, and its start
  // colour is discarded.
  TColor light = clBtnHighlight, dark = clBtnShadow;
  if (VisualStyle() == vsGradient) {
    TColor start;
    GetStatusBarGradientColors(GradientColorStyle(), start, light, dark);
  }
  static const TPoint kSquares[] = {{5, 12}, {5, 8}, {5, 4}, {9, 8}, {9, 4}, {13, 4}};
  TCanvas* canvas = FGripCanvas.get();
  canvas->Brush()->SetStyle(bsSolid);
  for (const auto& [colour, shift] : {std::pair{light, 0}, std::pair{dark, 1}}) {
    canvas->Brush()->SetColor(colour);
    for (const TPoint& s : kSquares) {
      const int x = r.Right - s.X - shift, y = r.Bottom - s.Y - shift;
      canvas->FillRect({x, y, x + 2, y + 2});
    }
  }
  // Releases the grip canvas's device context after each draw, so none is kept between paints.
  FGripCanvas->FreeHandle();
}

// Refreshes grip validity before painting, since the form may have been maximized or restyled, and
// draws the grip on its own canvas after the normal paint so it lands on top.
void TFcStatusBar::WndProc(TMessage& Message) {
  if (Message.Msg == WM_PAINT) {
    UpdateSizeGrip();
    TFcCustomPanel::WndProc(Message);
    PaintSizeGrip();
    return;
  }
  TFcCustomPanel::WndProc(Message);
}

void TFcStatusBar::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TFcCustomPanel::MouseDown(Button, Shift, X, Y);
  // Only a left press outside design time, with a shown and valid grip, starts sizing.
  if (Button != mbLeft || (ComponentState() & csDesigning) || !FShowSizeGrip || !FSizeGripValid) return;
  if (!SizeGripRect().Contains({X, Y})) return;
  if (TCustomForm* form = GetParentForm(this)) {
    // Capture is released so the form can run its own sizing loop; SC_SIZE plus WMSZ_BOTTOMRIGHT
    // asks it to size from the bottom-right corner at the pressed screen point.
    ReleaseCapture();
    const TPoint at = ClientToScreen({X, Y});
    form->Perform(WM_SYSCOMMAND, SC_SIZE + WMSZ_BOTTOMRIGHT, PointToLParam(at));
  }
}

void TFcStatusBar::WMSetCursor(TMessage& Message) {
  // Only the HTCLIENT hit-test code in the low word of LParam is considered. Over the grip the
  // diagonal sizing cursor is set, and Result 1 stops further cursor handling.
  if (FShowSizeGrip && FSizeGripValid && !(ComponentState() & csDesigning) &&
      static_cast<int16_t>(LOWORD(Message.LParam)) == HTCLIENT && Screen &&
      SizeGripRect().Contains(CursorClientPos())) {
    ::SetCursor(Screen->Cursors(crSizeNWSE));
    Message.Result = 1;
    return;
  }
  TFcCustomPanel::WMSetCursor(Message);
}

// With AutoScalePanes, each child's width changes by its share of the bar's width change, rounded.
// Example: a bar growing from 400 to 500 grows a 100-wide pane by round(100*100/400) = 25. Widths
// under 50 are ignored and leave FLastWidth unchanged. The first resize at 50 or more only records
// the width.
void TFcStatusBar::Resize() {
  TFcCustomPanel::Resize();
  if (Width() < 50) return;
  if (FFirstResize) {
    FFirstResize = false;
    FLastWidth = Width();
    return;
  }
  FDelta = Width() - FLastWidth;
  if (FAutoScalePanes && ControlCount() > 0 && FDelta != 0) {
    DisableAlign();
    const int count = ControlCount();
    for (int i = 0; i < count; ++i) {
      TControl* pane = Controls(i);
      const int grow = FLastWidth > 0 ? static_cast<int>(std::lround(static_cast<double>(FDelta) * pane->Width() / FLastWidth))
                                      : FDelta / count;
      pane->SetWidth(pane->Width() + grow);
    }
    EnableAlign();
  }
  FLastWidth = Width();
}

// ---- published properties ----

static const classes::TPublished<TFcCustomPanel, TCustomPanel> FcCustomPanelInfo([](auto& p) {
  using P = TFcCustomPanel;
  // Each entry binds a streamed name to its getter and setter, with the default value that
  // streaming compares against.
  p.Enum("AlignmentVertical", &P::AlignmentVertical, &P::SetAlignmentVertical).Default(avCenter);
  p.Enum("BevelOuter", &P::BevelOuter, &P::SetBevelOuter).Default(bvNone);
  p.Enum("BorderInner", &P::BorderInner, &P::SetBorderInner).Default(fsNone);
  p.Enum("BorderOuter", &P::BorderOuter, &P::SetBorderOuter).Default(fsRaised);
  p.template Set<TSide>("BorderSides", &P::BorderSides, &P::SetBorderSides).Default(AllSides);
  p.Int("BorderColor", &P::BorderColor, &P::SetBorderColor).Default(clBtnFace).Idents(ColorIdents());
  p.Int("BorderHighlight", &P::BorderHighlight, &P::SetBorderHighlight).Default(clBtnHighlight).Idents(ColorIdents());
  p.Int("BorderShadow", &P::BorderShadow, &P::SetBorderShadow).Default(clBtnShadow).Idents(ColorIdents());
  p.Int("FlatColor", &P::FlatColor, &P::SetFlatColor).Default(clBtnShadow).Idents(ColorIdents());
  p.Int("FlatColorAdjustment", &P::FlatColorAdjustment, &P::SetFlatColorAdjustment).Default(30);
  p.Enum("GradientColorStyle", &P::GradientColorStyle, &P::SetGradientColorStyle).Default(gcsSystem);
  p.Int("GradientColorStart", &P::GradientColorStart, &P::SetGradientColorStart).Default(clWhite).Idents(ColorIdents());
  p.Int("GradientColorStop", &P::GradientColorStop, &P::SetGradientColorStop).Default(clBtnFace).Idents(ColorIdents());
  p.Enum("GradientDirection", &P::GradientDirection, &P::SetGradientDirection).Default(gdHorizontalEnd);
  p.Int("GridColor", &P::GridColor, &P::SetGridColor).Default(clBtnShadow).Idents(ColorIdents());
  p.Enum("GridStyle", &P::GridStyle, &P::SetGridStyle).Default(gsDots);
  p.Int("GridXSize", &P::GridXSize, &P::SetGridXSize).Default(8);
  p.Int("GridYSize", &P::GridYSize, &P::SetGridYSize).Default(8);
  p.Bool("PaintClientArea", &P::PaintClientArea, &P::SetPaintClientArea).Default(true);
  p.Bool("ParentBackground", &P::ParentBackground, &P::SetParentBackground).Default(false);
  p.Bool("ShowGrid", &P::ShowGrid, &P::SetShowGrid).Default(false);
  p.Bool("ShowDockClientCaptions", &P::ShowDockClientCaptions, &P::SetShowDockClientCaptions).Default(true);
  p.Int("TextMargin", &P::TextMargin, &P::SetTextMargin).Default(0);
  p.Int("TextMarginVertical", &P::TextMarginVertical, &P::SetTextMarginVertical).Default(0);
  p.Bool("Transparent", &P::Transparent, &P::SetTransparent).Default(false);
  p.Enum("VisualStyle", &P::VisualStyle, &P::SetVisualStyle).Default(vsWinXP);
  p.Bool("WordWrap", &P::WordWrap, &P::SetWordWrap).Default(true);
  p.Bool("DockSite", &P::DockSite, &P::SetDockSite).Default(false);
  p.Bool("UseDockManager", &P::UseDockManager, &P::SetUseDockManager).Default(false);
  p.Event("OnGetSiteInfo", &P::OnGetSiteInfo);
  p.Event("OnDockOver", &P::OnDockOver);
  p.Event("OnDockDrop", &P::OnDockDrop);
  p.Event("OnUnDock", &P::OnUnDock);
  p.Component("FrameController", &P::FrameController, &P::SetFrameController);
  p.template Set<TFcFrameControllerProperty>("FrameControllerNotifications", &P::FrameControllerNotifications,
                                             &P::SetFrameControllerNotifications)
      .Default(AllFrameControllerNotifications);
  p.Event("OnPaint", &P::OnPaint);
});
// The plain panel is registered on top of TFcCustomPanel with no properties of its own.
static const classes::TPublished<TFcPanel, TFcCustomPanel> FcPanelInfo;
static const classes::TPublished<TFcCustomGroupBox, TFcCustomPanel> FcCustomGroupBoxInfo([](auto& p) {
  using G = TFcCustomGroupBox;
  // The group box republishes Alignment, AlignmentVertical and BorderOuter with defaults that
  // match what its constructor sets.
  p.Enum("Alignment", &G::Alignment, &G::SetAlignment).Default(taLeftJustify);
  p.Enum("AlignmentVertical", &G::AlignmentVertical, &G::SetAlignmentVertical).Default(avTop);
  p.Enum("BorderOuter", &G::BorderOuter, &G::SetBorderOuter).Default(fsNone);
  p.Int("BannerHeight", &G::BannerHeight, &G::SetBannerHeight).Default(0);
  p.Enum("GroupStyle", &G::GroupStyle, &G::SetGroupStyle).Default(gsFlat);
});
static const classes::TPublished<TFcGroupBox, TFcCustomGroupBox> FcGroupBoxInfo;
static const classes::TPublished<TFcStatusBar, TFcCustomPanel> FcStatusBarInfo([](auto& p) {
  using S = TFcStatusBar;
  // The status bar's Align and BorderOuter defaults match its constructor, and AutoStyle defaults
  // to on as its Loaded reset expects.
  p.Enum("Align", &S::Align, &S::SetAlign).Default(alBottom);
  p.Enum("BorderOuter", &S::BorderOuter, &S::SetBorderOuter).Default(fsNone);
  p.Bool("AutoScalePanes", &S::AutoScalePanes, &S::SetAutoScalePanes).Default(false);
  p.Bool("AutoStyle", &S::AutoStyle, &S::SetAutoStyle).Default(true);
  p.Bool("ShowSizeGrip", &S::ShowSizeGrip, &S::SetShowSizeGrip).Default(true);
  p.String("SimpleCaption", &S::SimpleCaption, &S::SetSimpleCaption);
  p.Enum("SimpleFrameStyle", &S::SimpleFrameStyle, &S::SetSimpleFrameStyle).Default(fsFlat);
  p.Bool("SimpleStatus", &S::SimpleStatus, &S::SetSimpleStatus).Default(false);
});
