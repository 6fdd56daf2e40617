/*
 * Splits a panel into two child panes along one axis, with a draggable bar between them and a
 * clickable hot spot that collapses the bar to either end. The position is held in pixels from the
 * upper-left edge. The setters for percent, margins, fixed pane and orientation funnel into
 * SetPosition, which clamps through CalcPaneSpace, raises OnChanging and OnChange, and calls
 * LayoutPanes to place both panes and the bar rectangle. The mouse handlers drive a drag that
 * either moves the bar live or draws an inverted ghost bar until release. Resize recomputes the
 * position so that the percent, the upper-left size or the lower-right size is kept, and streaming
 * writes the panes' controls as the splitter's own children, which Loaded moves back onto their
 * panes.
 */
#include "controls/base/FcSplit.h"

#include <algorithm>
#include <cmath>

#include "platform/classes/Filer.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/Forms.h"
#include "platform/gdi/Gdi.h"
#include "platform/graphics/Bitmap.h"
#include "platform/os/Input.h"
#include "platform/os/Painting.h"
#include "platform/rtl/FlagScope.h"
#include "platform/rtl/Strings.h"

// Each of these builds its table on the first call, as a function-local static, and hands back the
// same object on every later call.
const classes::TEnumInfo& EnumInfo(TFixedPane) {
  static const classes::TEnumInfo info{"TFixedPane", {"fpUpperLeft", "fpLowerRight"}};
  return info;
}
const classes::TEnumInfo& EnumInfo(TSelectedPane) {
  static const classes::TEnumInfo info{"TSelectedPane", {"spUpperLeft", "spLowerRight"}};
  return info;
}
const classes::TEnumInfo& EnumInfo(TSplitterStyle) {
  static const classes::TEnumInfo info{"TSplitterStyle", {"ssStandard", "ssGroove", "ssBump", "ssGroupBar"}};
  return info;
}
const classes::TEnumInfo& EnumInfo(THotSpotDirection) {
  static const classes::TEnumInfo info{"THotSpotDirection", {"hsdMin", "hsdMax", "hsdBoth"}};
  return info;
}
const classes::TEnumInfo& EnumInfo(TFcGroupBarGradientPath) {
  static const classes::TEnumInfo info{"TFcGroupBarGradientPath", {"gpTopToBottom", "gpBottomToTop"}};
  return info;
}

namespace {

// Taken to the nearest integer, halves to the even one.
int RoundEven(double Value) { return static_cast<int>(std::nearbyint(Value)); }

// Reads the cursor position at the moment of the call and maps it into the control's client
// coordinates, so it may differ from the point carried by the message being handled.
TPoint PointerIn(TControl* Control) {
  TPoint p;
  GetCursorPos(&p);
  return Control->ScreenToClient(p);
}

}  // namespace

// Number of splitters currently inside Loaded. It is one counter for the whole class, so any value
// above zero makes every splitter's AlignControls skip layout.
int TFcSplitter::SplittersLoading = 0;

// ---- pane ----

TFcSplitterPane::TFcSplitterPane(TComponent* AOwner)
    : TFcCustomPanel(AOwner), FSplitter(dynamic_cast<TFcSplitter*>(AOwner)) {
  // FSplitter is null when the owner is not a splitter, and every later use checks for that. The
  // pane starts with no outer frame, the same fsNone that is published as its default.
  SetBorderOuter(fsNone);
  // Adds to the inherited style instead of replacing it, so the pane accepts dropped controls and
  // shows drag images.
  SetControlStyle(ControlStyle() + TControlStyle{csAcceptsControls, csDisplayDragImage});
  // Tabbing skips the pane itself.
  SetTabStop(false);
}

void TFcSplitterPane::WndProc(TMessage& Message) {
  // Where it has no child the pane lets the mouse through to the splitter.
  if (Message.Msg == WM_NCHITTEST && (ComponentState() & csDesigning) == 0 && !DockSite()) {
    // At run time, a pane that is not a dock site answers every hit test as transparent, so mouse
    // messages over it go to the splitter beneath. In the designer, or on a dock site, the
    // inherited handling applies.
    Message.Result = HTTRANSPARENT;
    return;
  }
  TFcCustomPanel::WndProc(Message);
}

void TFcSplitterPane::Paint() {
  TFcCustomPanel::Paint();
  // Hatching is drawn only in the designer and only on a pane with neither border, so an empty
  // frameless pane still shows where it lies.
  if (!HasState(csDesigning) || BorderOuter() != fsNone || BorderInner() != fsNone) return;
  static constexpr TColor kHatch = 0x00808080;
  TCanvas* canvas = Canvas();
  const TRect r = GetFullRect();
  const bool vertical = FSplitter && FSplitter->Orientation() == orVertical;
  canvas->Brush()->SetColor(kHatch);
  // The hatch direction follows the orientation; SetOrientation repaints both panes so the hatch
  // turns with it.
  canvas->Brush()->SetStyle(vertical ? bsFDiagonal : bsBDiagonal);
  canvas->FillRect(r);
  // The upper-left pane also gets a dotted outline, which tells the two panes apart.
  if (FSplitter && FSplitter->UpperLeftPane() == this) {
    canvas->Pen()->SetColor(kHatch);
    canvas->Pen()->SetStyle(psDot);
    canvas->Brush()->SetStyle(bsClear);
    canvas->Rectangle(r);
    canvas->Pen()->SetStyle(psSolid);
  }
  // The brush style goes back to solid so later painting on the shared canvas is not hatched.
  canvas->Brush()->SetStyle(bsSolid);
}

void TFcSplitterPane::CMVisibleChanged(TMessage& Message) {
  TFcCustomPanel::CMVisibleChanged(Message);
  // Showing or hiding a pane lays the splitter out again: either the visible pane takes the whole
  // client area, or both share it around the bar.
  if (FSplitter) FSplitter->PaneVisibilityChanged();
}

void TFcSplitterPane::CMEnter(TMessage& Message) {
  TFcCustomPanel::CMEnter(Message);
  Invalidate();
}

void TFcSplitterPane::CMExit(TMessage& Message) {
  TFcCustomPanel::CMExit(Message);
  Invalidate();
}

void TFcPaneData::Assign(TPersistent* Source) {
  auto* other = dynamic_cast<TFcPaneData*>(Source);
  // Only another TFcPaneData is copied, property by property; any other source is left to the
  // inherited Assign.
  if (!other) {
    TPersistent::Assign(Source);
    return;
  }
  SetBorderColor(other->BorderColor());
  SetBorderInner(other->BorderInner());
  SetBorderOuter(other->BorderOuter());
  SetBorderWidth(other->BorderWidth());
  SetColor(other->Color());
  SetFlatColor(other->FlatColor());
  SetFlatColorAdjustment(other->FlatColorAdjustment());
  SetDockSite(other->DockSite());
  SetShowDockClientCaptions(other->ShowDockClientCaptions());
  SetVisible(other->GetVisible());
}

// ---- splitter ----

void TFcSplitter::ForwardDockEvents(TFcSplitterPane* Pane, TGetSiteInfoEvent& GetSiteInfo, TDockOverEvent& DockOver,
                                    TDockDropEvent& DockDrop, TUnDockEvent& UnDock) {
  // Each pane's dock events are raised again as the splitter's own, with the splitter as sender.
  // The lambdas hold references to the splitter's event members, so a handler assigned or cleared
  // later is seen at the next event. An empty handler leaves the out-values as they came.
  Pane->OnGetSiteInfo = [this, &GetSiteInfo](TObject*, TControl* Client, TRect& Influence, TPoint Pos, bool& Can) {
    if (GetSiteInfo) GetSiteInfo(this, Client, Influence, Pos, Can);
  };
  Pane->OnDockOver = [this, &DockOver](TObject*, TDragDockObject* Source, int X, int Y, TDragState State,
                                       bool& Accept) {
    if (DockOver) DockOver(this, Source, X, Y, State, Accept);
  };
  Pane->OnDockDrop = [this, &DockDrop](TObject*, TDragDockObject* Source, int X, int Y) {
    if (DockDrop) DockDrop(this, Source, X, Y);
  };
  Pane->OnUnDock = [this, &UnDock](TObject*, TControl* Client, TWinControl* NewTarget, bool& Allow) {
    if (UnDock) UnDock(this, Client, NewTarget, Allow);
  };
}

TFcSplitter::TFcSplitter(TComponent* AOwner) : TFcCustomPanel(AOwner) {
  // Replaces the inherited style as a whole. csAcceptsControls is not in it, so controls are
  // dropped on the panes rather than on the splitter itself.
  SetControlStyle(TControlStyle{csCaptureMouse, csOpaque, csDisplayDragImage});
  SetBorderOuter(fsNone);
  // Default size is 200 by 100, keeping the current left and top.
  SetBounds(Left(), Top(), 200, 100);
  // Throughout the class, index 0 is the upper-left pane and index 1 the lower-right one. Each
  // pane is owned and parented by the splitter and has a TFcPaneData bound to it.
  for (int i = 0; i < 2; ++i) {
    FPanes[i] = new TFcSplitterPane(this);
    FPanes[i]->SetParent(this);
    FPaneData[i] = std::make_unique<TFcPaneData>(FPanes[i]);
  }
  // Upper-left dock events go out through the OnUL handlers, and lower-right ones through the OnLR
  // handlers.
  ForwardDockEvents(FPanes[0], OnULGetSiteInfo, OnULDockOver, OnULDockDrop, OnULUnDock);
  ForwardDockEvents(FPanes[1], OnLRGetSiteInfo, OnLRDockOver, OnLRDockDrop, OnLRUnDock);
  // Shared cursor resources of the program; a missing one leaves the usual cursor.
  FCursors[0] = LoadCursor(nullptr, "FCSPLIT_HORZ");
  FCursors[1] = LoadCursor(nullptr, "FCSPLIT_HORZHOTSPOT");
  // Indexes 0 and 1 hold the horizontal cursors, plain and over the hot spot; 2 and 3 hold the
  // vertical ones, in the order BarCursor picks them.
  FCursors[2] = LoadCursor(nullptr, "FCSPLIT_VERT");
  FCursors[3] = LoadCursor(nullptr, "FCSPLIT_VERTHOTSPOT");
  // Places the panes at once, so a new splitter has its bar bounds before the first paint.
  LayoutPanes();
}

TFcSplitter::~TFcSplitter() {
  // The panes go with the owned components; they must not call back into a splitter that is
  // being taken apart.
  for (TFcSplitterPane* pane : FPanes)
    if (pane) pane->FSplitter = nullptr;
  // Frees the ghost brush in case the splitter goes while a ghost drag is still running.
  EndGhost();
}

void TFcSplitter::CreateParams(TCreateParams& Params) {
  TFcCustomPanel::CreateParams(Params);
  // WS_CLIPCHILDREN keeps the splitter's own painting of the bar off the areas covered by the
  // panes.
  Params.Style |= WS_CLIPCHILDREN;
}

// orVertical stacks the panes top and bottom, so its axis is the height; orHorizontal puts them
// side by side along the width.
int TFcSplitter::AxisLength() const { return FOrientation == orVertical ? Height() : Width(); }

// Length that Percent is measured against: the axis less half the bar. With a 200-pixel axis and a
// 4-pixel bar the base is 198, so Percent 50 gives position 99.
int TFcSplitter::PercentBase() const { return AxisLength() - FSplitterWidth / 2; }

bool TFcSplitter::BothVisible() const {
  // Both panes must exist and be visible; only then is there a bar to place or drag.
  return FPanes[0] && FPanes[1] && FPanes[0]->Visible() && FPanes[1]->Visible();
}

// A hidden hot spot never counts as hit, whatever its stored bounds.
bool TFcSplitter::InHotSpot(TPoint P) const { return FHotSpotVisible && PtInRect(&FHotSpotBounds, P); }

// ---- position ----

void TFcSplitter::CalcPaneSpace(int& Position) {
  // With a pane hidden there is no bar, so the position is left as given.
  if (!BothVisible()) return;
  // When HotSpotIgnoreMargins is set, a bar collapsed with the hot spot may go right to the edges;
  // otherwise the margins hold.
  const bool ignoreMargins = FHotSpotClosed && FHotSpotIgnoreMargins;
  const int low = ignoreMargins ? 0 : FMarginMin;
  // The upper limit keeps room for the bar and for a frame on both sides. With a 200-pixel axis,
  // MarginMax 20, a 4-pixel bar and no frame, positions run up to 176. An INT_MAX passed by the
  // hot-spot code ends up at that limit.
  const int high = AxisLength() - (ignoreMargins ? 0 : FMarginMax) - FSplitterWidth - 2 * GetBarFrameWidth();
  if (Position < low) Position = low;
  if (Position > high) Position = high;
  // On a splitter too small for its bar there is no room at all: the bar sits at the edge.
  if (Position < 0) Position = 0;
}

void TFcSplitter::SetPosition(int Value) {
  // An unchanged value is skipped, except inside Resize, where the same position has to be clamped
  // again against the new size.
  if (Value == FPosition && !FInResize) return;
  CalcPaneSpace(Value);
  bool allow = true;
  // OnChanging sees the already clamped value and can veto the move.
  if (OnChanging) OnChanging(this, Value, allow);
  if (!allow) return;
  // moved is taken before the store, so the designer hears of a change only when the pixel
  // position really moved, and never while loading.
  const bool moved = Value != FPosition;
  FPosition = Value;
  const int base = PercentBase();
  // Percent follows the pixel position: position 99 on a base of 198 gives 50. A zero base gives 0
  // instead of dividing by zero.
  FPercent = base == 0 ? 0 : RoundEven(static_cast<double>(FPosition) / base * 100);
  LayoutPanes();
  // Refreshes the fixed pane's size after every accepted move; Resize uses that size to hold the
  // pane steady.
  GetEffectivePosition();
  if (OnChange) OnChange(this);
  if (moved && !Loading()) NotifyDesignerModified(this);
}

// A move made by the user also becomes the size to come back to after the splitter shrinks and
// grows again. It is remembered even when the position did not change.
void TFcSplitter::SetPositionByUser(int Value) {
  if (Value != FPosition) SetPosition(Value);
  RememberManualPosition(FPosition);
}

void TFcSplitter::GetEffectivePosition() {
  // Size of whichever pane is fixed. For the upper-left pane it is the position itself; for the
  // lower-right pane it is the rest of the axis, so axis 300 and position 220 give 80.
  FFixedPaneSize = FFixedPane == fpLowerRight ? AxisLength() - FPosition : FPosition;
}

void TFcSplitter::RememberManualPosition(int Position) {
  // Measured the same way as FFixedPaneSize, but only for moves taken as the user's own; Resize
  // grows a pane back toward this size.
  FUserPosition = FFixedPane == fpLowerRight ? AxisLength() - Position : Position;
}

void TFcSplitter::SetPercent(int Value) {
  if (Value == FPercent) return;
  FPercent = Value;
  // While loading, only the number is stored. Otherwise the call also switches percent mode on and
  // moves the bar: 25 on a base of 198 is 49.5, which rounds to the even 50.
  if (Loading()) return;
  SetUsePercent(true);
  SetPosition(RoundEven(FPercent / 100.0 * PercentBase()));
}

void TFcSplitter::SetUsePercent(bool Value) {
  if (Value == FUsePercent) return;
  FUsePercent = Value;
  // Percent mode works only with the upper-left pane fixed, and it turns the percent limits into
  // pixel margins at once.
  if (Value) {
    FFixedPane = fpUpperLeft;
    SetPercentMin(FPercentMin);
    SetPercentMax(FPercentMax);
  }
  SetPosition(FPosition);
}

void TFcSplitter::SetPercentMin(int Value) {
  // Held at 0 or more; in percent mode it becomes MarginMin on the current base.
  FPercentMin = std::max(Value, 0);
  if (!Loading() && FUsePercent) SetMarginMin(RoundEven(FPercentMin / 100.0 * PercentBase()));
}

void TFcSplitter::SetPercentMax(int Value) {
  // Held at 100 or less. The margin is what lies beyond the limit: with base 198 and PercentMax
  // 80, 80 percent is 158.4, rounded to 158, which leaves a MarginMax of 40.
  FPercentMax = std::min(Value, 100);
  if (!Loading() && FUsePercent) {
    const int base = PercentBase();
    SetMarginMax(base - RoundEven(FPercentMax / 100.0 * base));
  }
}

void TFcSplitter::SetMarginMin(int Value) {
  Value = std::max(Value, 0);
  // The two margins together may not exceed the axis: with a 200-pixel axis and MarginMax 150, a
  // MarginMin of 80 is cut to 50. Neither margin setter moves the bar; the new limit applies at
  // the next SetPosition.
  if (Value + FMarginMax > AxisLength()) Value = std::max(AxisLength() - FMarginMax, 0);
  FMarginMin = Value;
}

void TFcSplitter::SetMarginMax(int Value) {
  Value = std::max(Value, 0);
  // Mirror of SetMarginMin, cut against the current MarginMin instead.
  if (FMarginMin + Value > AxisLength()) Value = std::max(AxisLength() - FMarginMin, 0);
  FMarginMax = Value;
}

void TFcSplitter::SetFixedPane(TFixedPane Value) {
  if (Value == FFixedPane) return;
  FFixedPane = Value;
  // Fixing the lower-right pane clears percent mode directly, without going through SetUsePercent.
  // Both remembered sizes are then measured again from the new side.
  if (Value == fpLowerRight) FUsePercent = false;
  RememberManualPosition(FPosition);
  GetEffectivePosition();
}

void TFcSplitter::SetOrientation(TOrientation Value) {
  if (Value == FOrientation) return;
  FOrientation = Value;
  // In percent mode, the margins and the position are worked out again on the base of the new
  // axis, so the split keeps its proportion when the axis changes from width to height.
  if (FUsePercent) {
    const int base = PercentBase();
    SetMarginMin(RoundEven(FPercentMin / 100.0 * base));
    SetMarginMax(base - RoundEven(FPercentMax / 100.0 * base));
    SetPosition(RoundEven(FPercent / 100.0 * base));
  }
  LayoutPanes();
  Invalidate();
  // A designed pane's hatching runs the other way now.
  for (TFcSplitterPane* pane : FPanes) pane->Invalidate();
}

void TFcSplitter::SetSelectedPane(TSelectedPane Value) {
  // At run time or while loading, the value is only stored; the tab order and focus handling below
  // happen only in the designer.
  if (Loading() || !HasState(csDesigning)) {
    FSelectedPane = Value;
    return;
  }
  if (Value == FSelectedPane) return;
  // Focus is taken off any control inside the splitter first. SelectFirst is called afterwards
  // only if the focus had been inside.
  const bool active = TakeFocusFromInside();
  FSelectedPane = Value;
  // The chosen pane comes first, so that the first control found in the tab order is its own.
  SelectedPaneControl()->SetTabOrder(0);
  for (TFcSplitterPane* pane : FPanes) pane->Invalidate();
  if (active) SelectFirst();
  LayoutPanes();
}

TFcSplitterPane* TFcSplitter::SelectedPaneControl() const {
  return FSelectedPane == spUpperLeft ? FPanes[0] : FPanes[1];
}

void TFcSplitter::SetSplitterStyle(TSplitterStyle Value) {
  if (Value == FSplitterStyle) return;
  FSplitterStyle = Value;
  // The groove and bump styles draw two 3-pixel strips on either side of the centre, which takes 6
  // pixels, so a thinner bar is widened.
  if (Value != ssStandard && FSplitterWidth < 6) SetSplitterWidth(6);
  Invalidate();
}

void TFcSplitter::SetSplitterWidth(uint16_t Value) {
  if (Value == FSplitterWidth) return;
  FSplitterWidth = Value;
  LayoutPanes();
  Invalidate();
}

void TFcSplitter::SetHotSpotVisible(bool Value) {
  if (Value == FHotSpotVisible) return;
  FHotSpotVisible = Value;
  // A shown hot spot needs a bar at least 7 pixels thick, so a thinner bar is widened.
  if (Value && FSplitterWidth < 7) SetSplitterWidth(7);
  Invalidate();
}

void TFcSplitter::SetHotSpotSizePercent(int Value) {
  if (Value == FHotSpotSizePercent) return;
  FHotSpotSizePercent = Value;
  // This percent sets only the hot spot's length; its thickness is the bar's.
  CalcHotSpotRect();
  Invalidate();
}

// Clears every collapsed flag, which leaves the splitter open.
void TFcSplitter::ResetHotSpotState() {
  FHotSpotClosed = false;
  FHotSpotClosedToMin = false;
  FHotSpotClosedToMax = false;
}

TFcPaneData* TFcSplitter::GetPaneData(int Index) const { return FPaneData[Index == 1 ? 0 : 1].get(); }

void TFcSplitter::SetPaneData(int Index, TFcPaneData* Value) { GetPaneData(Index)->Assign(Value); }

void TFcSplitter::SetParentColor(bool Value) {
  TFcCustomPanel::SetParentColor(Value);
  // The panes follow the splitter's ParentColor, and likewise its Transparent setting below, so
  // all three look alike.
  for (TFcSplitterPane* pane : FPanes) pane->SetParentColor(Value);
}

void TFcSplitter::SetTransparent(bool Value) {
  TFcCustomPanel::SetTransparent(Value);
  for (TFcSplitterPane* pane : FPanes) pane->SetTransparent(Value);
}

// ---- layout ----

int TFcSplitter::GetBarFrameWidth() {
  // What the frames and the border take on the side the axis starts from (left, or top for a
  // horizontal bar); the far side is taken to be framed alike.
  TRect client = ClientRect();
  // AdjustClientRect takes the frames and the border out of the client rectangle, so its top or
  // left is then the inset.
  AdjustClientRect(client);
  return FOrientation == orVertical ? client.Top : client.Left;
}

void TFcSplitter::AlignControls(TControl* AControl, TRect& Rect) {
  TFcCustomPanel::AlignControls(AControl, Rect);
  // While a splitter finishes loading, controls move onto its panes: no splitter lays out
  // until they are all in place.
  if (SplittersLoading == 0) LayoutPanes();
}

void TFcSplitter::LayoutPanes() {
  // Nothing is laid out while loading, while a layout is already running, or before both panes
  // exist, as is the case while the constructor is still making them.
  if (Loading() || FInLayout || !FPanes[0] || !FPanes[1]) return;
  // The guard marks the layout as running and holds alignment off until it ends, even if an
  // exception leaves early. This stops SetBounds on the panes from calling back into LayoutPanes.
  struct TGuard {
    TFcSplitter* Self;
    explicit TGuard(TFcSplitter* S) : Self(S) {
      Self->FInLayout = true;
      Self->DisableAlign();
    }
    ~TGuard() {
      Self->EnableAlign();
      Self->FInLayout = false;
    }
  } guard(this);
  TRect client = ClientRect();
  AdjustClientRect(client);
  // Measures within the client area less frames and borders, so pane positions are offsets from
  // its top-left corner.
  const int l = client.Left, t = client.Top, w = client.Width(), h = client.Height();
  const int pos = FPosition, bar = FSplitterWidth;
  TFcSplitterPane* ul = FPanes[0];
  TFcSplitterPane* lr = FPanes[1];
  // Negative sizes, which come from a bar past the client area, are floored at zero.
  auto place = [](TControl* c, int L, int T, int W, int H) { c->SetBounds(L, T, std::max(W, 0), std::max(H, 0)); };
  if (ul->Visible() && lr->Visible()) {
    if (FOrientation == orHorizontal) {
      // Side by side: a 200-wide client with position 100 and a 4-pixel bar puts the upper-left
      // pane at 0 to 100, the bar at 100 to 104, and the lower-right pane at 104 with a width of
      // 96.
      place(ul, l, t, pos, h);
      FBarBounds = Bounds(l + pos, t, bar, std::max(h, 0));
      place(lr, l + pos + bar, t, w - pos - bar, h);
    } else {
      place(ul, l, t, w, pos);
      FBarBounds = Bounds(l, t + pos, std::max(w, 0), bar);
      place(lr, l, t + pos + bar, w, h - pos - bar);
    }
  } else {
    // With a pane hidden the bar is an empty rectangle, so it is neither drawn nor hit. The
    // visible pane takes the whole area and the hidden one shrinks to nothing.
    FBarBounds = Bounds(l, t, 0, 0);
    if (ul->Visible()) place(ul, l, t, w, h);
    else place(ul, l, t, 0, 0);
    if (lr->Visible()) place(lr, l, t, w, h);
    else place(lr, l, t, 0, 0);
  }
  // The hot spot is worked out from the new bar bounds, so it always follows them.
  CalcHotSpotRect();
  // Splitters placed directly on a pane are laid out too, so nested splits keep up with a move.
  for (TFcSplitterPane* pane : FPanes)
    for (int i = 0; i < pane->ControlCount(); ++i)
      if (auto* inner = dynamic_cast<TFcSplitter*>(pane->Controls(i))) inner->LayoutPanes();
  // During a live drag the panes repaint at once, so their contents follow the bar.
  if (FRealTimeDrag)
    for (TFcSplitterPane* pane : FPanes) pane->Repaint();
  Invalidate();
}

void TFcSplitter::CalcHotSpotRect() {
  const TRect& b = FBarBounds;
  // A horizontal bar (orVertical) runs along X, so the hot spot takes its length from the bar's
  // width and keeps the bar's full thickness. A 300-wide bar at 40 percent gives 120, half 60, so
  // the hot spot runs from 90 to 210 past the bar's left edge.
  if (FOrientation == orVertical) {
    const int length = b.Width();
    const int half = RoundEven(FHotSpotSizePercent / 100.0 * length) / 2;
    const int centre = b.Left + length / 2;
    FHotSpotBounds = TRect{centre - half, b.Top, centre + half, b.Bottom};
  } else {
    const int length = b.Height();
    const int half = RoundEven(FHotSpotSizePercent / 100.0 * length) / 2;
    const int centre = b.Top + length / 2;
    FHotSpotBounds = TRect{b.Left, centre - half, b.Right, centre + half};
  }
}

void TFcSplitter::PaneVisibilityChanged() {
  // Ignored once the splitter has started to be destroyed.
  if (HasState(csDestroying)) return;
  LayoutPanes();
}

void TFcSplitter::Resize() {
  // Skipped while writing or destroying, and during construction before the lower-right pane
  // exists.
  if ((ComponentState() & (csWriting | csDestroying)) == 0 && FPanes[1]) {
    // Marks the resize for the rest of this block, which makes SetPosition clamp even an unchanged
    // position again.
    rtl::TFlagScope inResize(FInResize);
    const int axis = AxisLength();
    // Percent mode keeps the proportion. The margins are set straight from the percent limits. A
    // collapsed bar goes to 0 or to the far end; otherwise the bar goes to Percent of the new
    // base.
    if (FFixedPane == fpUpperLeft && FUsePercent) {
      const int base = PercentBase();
      FMarginMin = std::max(RoundEven(FPercentMin / 100.0 * base), 0);
      FMarginMax = std::max(base - RoundEven(FPercentMax / 100.0 * base), 0);
      SetPosition(FHotSpotClosedToMin   ? 0
                  : FHotSpotClosedToMax ? base
                                        : RoundEven(FPercent / 100.0 * base));
    } else if (FFixedPane == fpUpperLeft) {
      // Upper-left fixed: the position is kept, or sent to an end if collapsed. If clamping
      // against a smaller size pulled the bar in, it goes back out toward the user's remembered
      // size once there is room.
      SetPosition(FHotSpotClosedToMin ? 0 : FHotSpotClosedToMax ? INT_MAX : FPosition);
      if (FPosition < FUserPosition && !FHotSpotClosed) SetPosition(FUserPosition);
    } else {
      // Lower-right fixed: that pane keeps its size, so growing the axis from 300 to 400 with a
      // fixed size of 80 moves the bar from 220 to 320. A pane smaller than the user's remembered
      // size gets that size back.
      int pos = axis - FFixedPaneSize;
      if (!FHotSpotClosed && axis - pos < FUserPosition) pos = axis - FUserPosition;
      // While collapsed, the reopening position is moved so the lower-right pane comes back at the
      // remembered size on the new axis.
      if (FHotSpotClosed) FHotSpotPosition = axis - FUserPosition;
      const int keep = FFixedPaneSize;
      SetPosition(pos);
      // A bar the limits held back keeps the pane's size to come back to.
      if (FHotSpotClosed) FFixedPaneSize = keep;
    }
  }
  TFcCustomPanel::Resize();
}

// ---- showing and loading ----

bool TFcSplitter::TakeFocusFromInside() {
  // Without a parent form there is no focus to move.
  TCustomForm* form = GetParentForm(this);
  if (!form) return false;
  // Walks up from the focused control. If the splitter is on that chain, focus moves to the
  // splitter itself when it can take focus, and true is returned either way.
  for (TWinControl* c = form->ActiveControl(); c; c = c->Parent())
    if (c == this) {
      if (CanFocus()) form->SetActiveControl(this);
      return true;
    }
  return false;
}

void TFcSplitter::ShowControl(TControl* AControl) {
  // Only a hidden pane is made visible, and focus is first taken out of the splitter's controls.
  if (!Loading() && (AControl == FPanes[0] || AControl == FPanes[1]) && !AControl->Visible()) {
    TakeFocusFromInside();
    AControl->SetVisible(true);
  }
  TFcCustomPanel::ShowControl(AControl);
}

void TFcSplitter::GetChildren(const std::function<void(TComponent*)>& Proc, TComponent* Root) {
  // Controls owned by something other than the root are left to their owner to write.
  TFcCustomPanel::GetChildren(Proc, Root);
  // The panes belong to the splitter; what lies on them is written as the splitter's own
  // children, and the pane name lists put each back on its pane when read.
  for (TFcSplitterPane* pane : FPanes)
    for (int i = 0; i < pane->ControlCount(); ++i)
      if (pane->Controls(i)->Owner() == Root) Proc(pane->Controls(i));
}

void TFcSplitter::DefineProperties(TFiler* Filer) {
  TFcCustomPanel::DefineProperties(Filer);
  // The bar rectangle is written only when there is no ancestor to inherit from. When it is read
  // back, the hot spot is worked out from it.
  Filer->DefineProperty(
      "BarSize",
      [this](TReader* r) {
        r->ReadListBegin();
        FBarBounds.Left = r->ReadInteger();
        FBarBounds.Top = r->ReadInteger();
        FBarBounds.Right = r->ReadInteger();
        FBarBounds.Bottom = r->ReadInteger();
        r->ReadListEnd();
        CalcHotSpotRect();
      },
      [this](TWriter* w) {
        w->WriteListBegin();
        w->WriteInteger(FBarBounds.Left);
        w->WriteInteger(FBarBounds.Top);
        w->WriteInteger(FBarBounds.Right);
        w->WriteInteger(FBarBounds.Bottom);
        w->WriteListEnd();
      },
      Filer->Ancestor() == nullptr);
  // The collapse flags and the reopening position are written only while the splitter is
  // collapsed; when they are absent from the stream, the fields are left as they are.
  auto flag = [this, Filer](const char* Name, bool& Field) {
    Filer->DefineProperty(
        Name, [&Field](TReader* r) { Field = r->ReadBoolean(); }, [&Field](TWriter* w) { w->WriteBoolean(Field); },
        FHotSpotClosed);
  };
  flag("HotSpotClosed", FHotSpotClosed);
  flag("HotSpotClosedToMin", FHotSpotClosedToMin);
  flag("HotSpotClosedToMax", FHotSpotClosedToMax);
  Filer->DefineProperty(
      "HotSpotPosition", [this](TReader* r) { FHotSpotPosition = r->ReadInteger(); },
      [this](TWriter* w) { w->WriteInteger(FHotSpotPosition); }, FHotSpotClosed);
  // Both name lists are always written. Each lists the names of the controls on its pane, which
  // Loaded looks up to move them back. Controls without a name are left out, since they could not
  // be found again.
  const char* const names[2] = {"UpperLeftControls", "LowerRightControls"};
  for (int i = 0; i < 2; ++i) {
    Filer->DefineProperty(
        names[i],
        [this, i](TReader* r) {
          FPaneNames[i].clear();
          r->ReadListBegin();
          while (!r->EndOfList()) FPaneNames[i].push_back(r->ReadString());
          r->ReadListEnd();
        },
        [this, i](TWriter* w) {
          w->WriteListBegin();
          TFcSplitterPane* pane = FPanes[i];
          for (int c = 0; c < pane->ControlCount(); ++c)
            if (!pane->Controls(c)->Name().empty()) w->WriteString(pane->Controls(c)->Name());
          w->WriteListEnd();
        },
        true);
  }
  // Settings of earlier versions, read and dropped.
  for (const char* obsolete : {"PositionMin", "PositionMax"})
    Filer->DefineProperty(obsolete, [](TReader* r) { r->ReadInteger(); }, nullptr, false);
}

void TFcSplitter::Loaded() {
  // Counts this splitter as loading for the whole of Loaded, even when an exception leaves early,
  // so no splitter lays out while controls are being moved onto panes.
  struct TLoadingCount {
    TLoadingCount() { ++SplittersLoading; }
    ~TLoadingCount() { --SplittersLoading; }
  } counting;
  TFcCustomPanel::Loaded();
  TCustomForm* form = GetParentForm(this);
  // The focused control is noted now because moving controls onto panes can shift the focus; it is
  // restored at the end.
  TWinControl* active = form ? form->ActiveControl() : nullptr;
  // Both remembered sizes are taken from the loaded position before the first layout.
  RememberManualPosition(FPosition);
  GetEffectivePosition();
  LayoutPanes();
  DisableAlign();
  try {
    for (int i = 0; i < 2; ++i) {
      for (const std::string& name : FPaneNames[i]) {
        // Names are looked up among the owner's components; a name that is not found, or that is
        // not a control, is skipped.
        TComponent* found = Owner() ? Owner()->FindComponent(name) : nullptr;
        if (auto* control = dynamic_cast<TControl*>(found)) control->SetParent(FPanes[i]);
      }
      // Each list is cleared once used, so a later Loaded moves nothing a second time.
      FPaneNames[i].clear();
    }
  } catch (...) {
    // Alignment is turned back on before the exception goes further, keeping DisableAlign and
    // EnableAlign paired.
    EnableAlign();
    throw;
  }
  EnableAlign();
  if (form && active && form->ActiveControl() != active) form->SetActiveControl(active);
}

// ---- painting ----

void TFcSplitter::WndProc(TMessage& Message) {
  if (Message.Msg == CM_DESIGNHITTEST) {
    // In the designer the splitter takes the mouse over its bar so the bar can be dragged there;
    // holding Shift and Ctrl together hands the click back to the designer.
    const bool shiftCtrl = (Message.WParam & MK_SHIFT) != 0 && (Message.WParam & MK_CONTROL) != 0;
    const TPoint at = LParamToPoint(Message.LParam);
    // A drag that started keeps the mouse to its release, whatever keys come down meanwhile.
    Message.Result = FDragging || (!shiftCtrl && PtInRect(&FBarBounds, at)) ? 1 : 0;
    return;
  }
  TFcCustomPanel::WndProc(Message);
}

void TFcSplitter::Paint() {
  TFcCustomPanel::Paint();
  // The bar is drawn over whatever the inherited painting left.
  DrawBarStyle();
}

void TFcSplitter::DrawBarStyle() {
  TCanvas* canvas = Canvas();
  const TRect bar = FBarBounds;
  // An empty bar, as when a pane is hidden, paints nothing, not even the hot spot.
  if (IsRectEmpty(&bar)) return;
  if (FSplitterStyle == ssGroove || FSplitterStyle == ssBump) {
    fc::FillSolid(canvas, bar, Color());
    const TFrameStyleEx style = FSplitterStyle == ssBump ? fsPopup : fsStatus;
    // Two 3-pixel strips meet at the centre: for a bar centred at 50, one runs from 47 to 50 and
    // the other from 50 to 53.
    for (int strip = 0; strip < 2; ++strip) {
      TRect r = bar;
      if (FOrientation == orHorizontal) {
        const int centre = bar.Left + bar.Width() / 2;
        r.Left = centre - 3 + 3 * strip;
        r.Right = r.Left + 3;
      } else {
        const int centre = bar.Top + bar.Height() / 2;
        r.Top = centre - 3 + 3 * strip;
        r.Bottom = r.Top + 3;
      }
      PaintFrameStyle(canvas, r, style);
    }
  } else if (FSplitterStyle == ssGroupBar && VisualStyle() != vsClassic) {
    PaintGroupBarBackground(canvas, bar, VisualStyle(), GradientColorStop(), GradientColorStart(),
                            FGradientPath == gpBottomToTop, GradientColorStyle());
  } else if (!FullRepaint()) {
    fc::FillSolid(canvas, bar, Color());
  }
  if (!FHotSpotVisible) return;
  const TPoint pointer = PointerIn(this);
  // After a mouse release, the pointer's place is read again here, so the highlight matches where
  // the pointer is now.
  if (FHotSpotNeedsTracking) {
    FHotSpotNeedsTracking = false;
    FPointerOutsideHotSpot = !InHotSpot(pointer);
  }
  DrawSplitterBar(!FPointerOutsideHotSpot, pointer);
}

void TFcSplitter::DrawSplitterBar(bool Highlighted, TPoint MousePoint) {
  TCanvas* canvas = Canvas();
  const TRect& h = FHotSpotBounds;
  if (IsRectEmpty(&h)) return;
  // Along: the bar's length; across: its thickness. A horizontal bar (orVertical) runs along X.
  const bool alongX = FOrientation == orVertical;
  const int a0 = alongX ? h.Left : h.Top, a1 = alongX ? h.Right : h.Bottom;
  const int b0 = alongX ? h.Top : h.Left, b1 = alongX ? h.Bottom : h.Right;
  // fill takes coordinates as along and across and swaps them for a vertical bar, so each shape
  // below is written once for both orientations.
  auto fill = [&](int A0, int B0, int A1, int B1, TColor Colour) {
    fc::FillSolid(canvas, alongX ? TRect{A0, B0, A1, B1} : TRect{B0, A0, B1, A1}, Colour);
  };
  auto dot = [&](int A, int B, TColor Colour) { fill(A, B, A + 1, B + 1, Colour); };
  // centre divides the hot spot into two halves along its length, one for each direction.
  const int centre = a0 + (a1 - a0) / 2;
  const bool both = FHotSpotDirection == hsdBoth;

  // Outline and inside.
  fill(a0, b0, a1, b0 + 1, FHotSpotFrameColor);
  fill(a0, b1 - 1, a1, b1, FHotSpotFrameColor);
  fill(a0, b0, a0 + 1, b1, FHotSpotFrameColor);
  fill(a1 - 1, b0, a1, b1, FHotSpotFrameColor);
  if (!both) {
    fill(a0 + 1, b0 + 1, a1 - 1, b1 - 1, Highlighted ? FHotSpotHighlight : FHotSpotColor);
  } else {
    fill(a0 + 1, b0 + 1, a1 - 1, b1 - 1, FHotSpotColor);
    // With both directions, only the half under the pointer lights up; when collapsed, the whole
    // hot spot lights up.
    if (Highlighted) {
      const int pointer = alongX ? MousePoint.X : MousePoint.Y;
      if (FHotSpotClosed) fill(a0 + 1, b0 + 1, a1 - 1, b1 - 1, FHotSpotHighlight);
      else if (pointer < centre) fill(a0 + 1, b0 + 1, centre, b1 - 1, FHotSpotHighlight);
      else fill(centre, b0 + 1, a1 - 1, b1 - 1, FHotSpotHighlight);
    }
    // An open two-way hot spot shows a dividing line at the centre.
    if (!FHotSpotClosed) fill(centre, b0 + 1, centre + 1, b1 - 1, FHotSpotFrameColor);
  }

  // Two arrows 5 long and 3 deep; "toward min" points up (left on a vertical bar).
  const int middle = b0 + (b1 - b0) / 2;
  auto arrow = [&](int Start, bool TowardMin) {
    for (int row = 0; row < 3; ++row) {
      const int b = TowardMin ? middle - 1 + row : middle + 1 - row;
      fill(Start + 2 - row, b, Start + 3 + row, b + 1, FHotSpotDotColor);
    }
  };
  // first and second are each true when that arrow points toward min. A one-way hot spot flips
  // both arrows once collapsed. A two-way hot spot shows one arrow each way while open, and both
  // toward the side it reopens to once collapsed.
  bool first, second;  // toward min?
  switch (FHotSpotDirection) {
    case hsdMin: first = second = !FHotSpotClosed; break;
    case hsdMax: first = second = FHotSpotClosed; break;
    default:
      if (FHotSpotClosedToMin) first = second = false;
      else if (FHotSpotClosedToMax) first = second = true;
      else first = true, second = false;
  }
  // The arrows sit 8 pixels in from each end; the second one starts 13 in because each arrow is 5
  // pixels long.
  arrow(a0 + 8, first);
  arrow(a1 - 8 - 5, second);

  // Dots along the centre line.
  const int count = (a1 - a0 - 32) / 3 + 1;
  for (int i = 0; i < count; ++i) {
    const int a = a0 + 15 + 3 * i;
    // On an open two-way hot spot, dots within 3 pixels of the centre are left out around the
    // dividing line.
    if (both && !FHotSpotClosed && std::abs(a - centre) <= 3) continue;
    dot(a, middle, FHotSpotDotColor);
  }
}

void TFcSplitter::TrackHotSpot() {
  if (!FHotSpotVisible) return;
  TPoint pointer = PointerIn(this);
  // The pointer counts as over the hot spot only if the splitter is also the window under it, so a
  // window covering the bar does not light the hot spot.
  const bool over = InHotSpot(pointer) && FindVCLWindow(ClientToScreen(pointer)) == this;
  if (over) {
    // A two-way hot spot repaints on every move while the pointer is over it, since the lit half
    // follows the pointer; a one-way hot spot repaints only on entering or leaving.
    if (FPointerOutsideHotSpot || FHotSpotDirection == hsdBoth) {
      FPointerOutsideHotSpot = false;
      // Only the hot spot is invalidated, without erasing.
      InvalidateRect(Handle(), &FHotSpotBounds, FALSE);
    }
  } else if (!FPointerOutsideHotSpot) {
    FPointerOutsideHotSpot = true;
    InvalidateRect(Handle(), &FHotSpotBounds, FALSE);
  }
}

// ---- dragging ----

void TFcSplitter::BeginGhost() {
  // No ghost brush is made for a live drag, and none is made twice.
  if (FRealTimeDrag || FGhostBrush) return;
  // A ghost drag needs a parent window; without one, starting the drag fails with an exception.
  if (!Parent()) throw EInvalidOperation(Format("Control '%s' has no parent window", {Name()}));
  // A black-and-white pattern brush, kept until EndGhost frees it.
  FGhostBrush = CreatePatternBrush(AllocPatternBitmap(clBlack, clWhite)->Handle());
}

void TFcSplitter::EndGhost() {
  if (FGhostBrush) DeleteObject(FGhostBrush);
  FGhostBrush = nullptr;
}

void TFcSplitter::DrawGhostBar(int Position) {
  // Each draw is undone by a second draw at the same place. A move draws at the old position and
  // then at the new one, and the release draws at the last position again before the brush is
  // freed.
  if (!FGhostBrush) return;
  const int frame = GetBarFrameWidth();
  // The rectangle is offset by the frame on both axes, the same inset LayoutPanes measures from.
  const TRect r = FOrientation == orHorizontal ? Bounds(frame + Position, frame, FSplitterWidth, FBarBounds.Height())
                                               : Bounds(frame, frame + Position, FBarBounds.Width(), FSplitterWidth);
  // The bar crosses the panes: it is inverted on the splitter and on every window inside it.
  controls::InvertTree(this, r, FGhostBrush);
}

void TFcSplitter::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TFcCustomPanel::MouseDown(Button, Shift, X, Y);
  const TPoint p{X, Y};
  // Only a left press on the bar starts a drag, and not while another drag is running.
  if (Button != mbLeft || FDragging || !PtInRect(&FBarBounds, p)) return;
  const bool onHotSpot = InHotSpot(p);
  // A locked bar can still be clicked on its hot spot, but not dragged.
  if (!onHotSpot && FLockBar) return;
  // At run time a ghost drag takes the focus, which lets Esc reach KeyDown; a live drag leaves the
  // focus where it was.
  if ((ComponentState() & csDesigning) == 0 && !FRealTimeDrag && CanFocus()) SetFocus();
  SetMouseCapture(true);
  FDragging = true;
  FHotSpotPressed = onHotSpot;
  // The press point on the axis is kept so that moves are measured from it: pressing at 102 with
  // the bar at 100 and moving to 150 sends the bar to 148.
  FDragOffset = FOrientation == orVertical ? Y : X;
  BeginGhost();
  DrawGhostBar(FPosition);
  // FDragPosition tracks where the bar was last drawn or placed; FDragStartPosition is the
  // position the drag is measured from.
  FDragStartPosition = FDragPosition = FPosition;
}

void TFcSplitter::MouseMove(TShiftState Shift, int X, int Y) {
  TFcCustomPanel::MouseMove(Shift, X, Y);
  // A locked bar pressed on its hot spot only waits for the release.
  if (!FDragging || (FHotSpotPressed && FLockBar)) return;
  int pos = FDragStartPosition + (FOrientation == orVertical ? Y : X) - FDragOffset;
  CalcPaneSpace(pos);
  bool allow = true;
  if (OnChanging) OnChanging(this, pos, allow);
  // A vetoed move, or one that lands on the same clamped pixel, changes nothing.
  if (!allow || pos == FDragPosition) return;
  // Any real move clears the collapsed state, so the bar is open again.
  ResetHotSpotState();
  if (!FRealTimeDrag) {
    DrawGhostBar(FDragPosition);
    DrawGhostBar(pos);
  } else {
    SetPosition(pos);
    RememberManualPosition(FPosition);
  }
  FDragPosition = pos;
}

void TFcSplitter::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TFcCustomPanel::MouseUp(Button, Shift, X, Y);
  // Goes on only at the end of a left-button drag or of a hot-spot press.
  if (!(FDragging && Button == mbLeft) && !FHotSpotPressed) return;
  const bool hotSpot = FHotSpotPressed;
  FDragging = false;
  FHotSpotPressed = false;
  SetMouseCapture(false);
  if (!FRealTimeDrag) {
    // A ghost drag erases its last bar and only now applies the position, through the usual
    // clamping and events.
    DrawGhostBar(FDragPosition);
    EndGhost();
    SetPosition(FDragPosition);
    RememberManualPosition(FPosition);
  }
  // A hot-spot click counts only if the release is still inside the hot spot. It reopens a
  // collapsed bar at the position it had before, or collapses an open one.
  if (hotSpot && InHotSpot({X, Y})) {
    if (FHotSpotClosed) {
      ResetHotSpotState();
      SetPosition(FHotSpotPosition);
      RememberManualPosition(FPosition);
    } else {
      // The current position is kept so the bar can come back to it at the next click.
      FHotSpotPosition = FPosition;
      const int along = FOrientation == orVertical ? X : Y;
      const int half = FOrientation == orVertical ? FHotSpotBounds.Left + FHotSpotBounds.Width() / 2
                                                  : FHotSpotBounds.Top + FHotSpotBounds.Height() / 2;
      // A two-way hot spot collapses toward the half it was released in; an hsdMax hot spot always
      // collapses toward max.
      const bool toMin = FHotSpotDirection == hsdMin || (FHotSpotDirection == hsdBoth && along < half);
      // Closed first, so the collapsed bar may pass the margins.
      FHotSpotClosed = true;
      FHotSpotClosedToMin = toMin;
      FHotSpotClosedToMax = !toMin;
      // CalcPaneSpace cuts INT_MAX down to the far limit.
      SetPosition(toMin ? 0 : INT_MAX);
    }
    if (OnHotSpotClick) OnHotSpotClick(this);
  }
  // Runs on every path, and frees nothing when there is no brush.
  EndGhost();
  // The hot spot's highlight is read again at the next paint.
  FHotSpotNeedsTracking = true;
  Invalidate();
}

void TFcSplitter::AbandonDrag() {
  // Stops a drag without applying the ghost position; a live drag keeps the position it reached.
  if (!FDragging) return;
  FDragging = false;
  FHotSpotPressed = false;
  if (MouseCapture()) SetMouseCapture(false);
  DrawGhostBar(FDragPosition);
  EndGhost();
  // The current position is remembered as the user's; for a live drag, that is where it stopped.
  RememberManualPosition(FPosition);
}

void TFcSplitter::KeyDown(WORD& Key, TShiftState Shift) {
  // Esc during a drag cancels the drag and is consumed.
  if (Key == VK_ESCAPE && FDragging) {
    AbandonDrag();
    Key = 0;
    return;
  }
  TFcCustomPanel::KeyDown(Key, Shift);
}

void TFcSplitter::CMChildKey(TMessage& Message) {
  // Esc typed into a control on a pane (a real-time drag leaves the focus there).
  if (FDragging && Message.WParam == VK_ESCAPE) {
    AbandonDrag();
    Message.Result = 1;
    return;
  }
  TFcCustomPanel::CMChildKey(Message);
}

void TFcSplitter::WMCancelMode(TMessage& Message) {
  // A cancel-mode message ends any drag before the inherited handling runs.
  AbandonDrag();
  TFcCustomPanel::WMCancelMode(Message);
}

void TFcSplitter::WMSetCursor(TMessage& Message) {
  // Every cursor query also updates the hot spot's highlight.
  TrackHotSpot();
  const TPoint pointer = PointerIn(this);
  // A bar cursor is used only in the client area and over an unlocked bar. If the cursor resource
  // failed to load, the inherited cursor is used.
  if (static_cast<int>(LOWORD(Message.LParam)) == HTCLIENT && !FLockBar && PtInRect(&FBarBounds, pointer)) {
    if (HCURSOR cursor = BarCursor(InHotSpot(pointer))) {
      ::SetCursor(cursor);
      Message.Result = 1;
      return;
    }
  }
  TFcCustomPanel::WMSetCursor(Message);
}

HCURSOR TFcSplitter::BarCursor(bool OverHotSpot) const {
  // orVertical picks the vertical cursors at indexes 2 and 3; the hot-spot variant is always the
  // next index.
  return FCursors[(FOrientation == orVertical ? 2 : 0) + (OverHotSpot ? 1 : 0)];
}

void TFcSplitter::CMShowingChanged(TMessage& Message) {
  TFcCustomPanel::CMShowingChanged(Message);
  for (TFcSplitterPane* pane : FPanes) pane->Invalidate();
}

void TFcSplitter::CMMouseLeave(TMessage& Message) {
  TFcCustomPanel::CMMouseLeave(Message);
  // Leaving the splitter clears the hot spot's highlight.
  TrackHotSpot();
}

// ---- published properties ----

static const classes::TPublished<TFcPaneData, TPersistent> FcPaneDataInfo([](auto& p) {
  // The defaults here decide when a property is left out of the stream, and ColorIdents lets
  // colours be written by name.
  p.Int("BorderColor", &TFcPaneData::BorderColor, &TFcPaneData::SetBorderColor)
      .Default(clBtnFace)
      .Idents(ColorIdents());
  p.Enum("BorderInner", &TFcPaneData::BorderInner, &TFcPaneData::SetBorderInner).Default(fsNone);
  p.Enum("BorderOuter", &TFcPaneData::BorderOuter, &TFcPaneData::SetBorderOuter).Default(fsNone);
  p.Int("BorderWidth", &TFcPaneData::BorderWidth, &TFcPaneData::SetBorderWidth).Default(0);
  // Color is written only when IsColorStored says so.
  p.Int("Color", &TFcPaneData::Color, &TFcPaneData::SetColor)
      .Default(clBtnFace)
      .Idents(ColorIdents())
      .Stored(&TFcPaneData::IsColorStored);
  p.Int("FlatColor", &TFcPaneData::FlatColor, &TFcPaneData::SetFlatColor).Default(clBtnShadow).Idents(ColorIdents());
  p.Int("FlatColorAdjustment", &TFcPaneData::FlatColorAdjustment, &TFcPaneData::SetFlatColorAdjustment).Default(30);
  p.Bool("DockSite", &TFcPaneData::DockSite, &TFcPaneData::SetDockSite).Default(false);
  p.Bool("ShowDockClientCaptions", &TFcPaneData::ShowDockClientCaptions, &TFcPaneData::SetShowDockClientCaptions)
      .Default(true);
  p.Bool("Visible", &TFcPaneData::GetVisible, &TFcPaneData::SetVisible).Default(true);
});

static const classes::TPublished<TFcSplitterPane, TFcCustomPanel> FcSplitterPaneInfo([](auto& p) {
  // The pane publishes BorderOuter again, with the fsNone default its constructor sets.
  p.Enum("BorderOuter", &TFcSplitterPane::BorderOuter, &TFcSplitterPane::SetBorderOuter).Default(fsNone);
});

static const classes::TPublished<TFcSplitter, TFcCustomPanel> FcSplitterInfo([](auto& p) {
  p.Enum("BorderOuter", &TFcSplitter::BorderOuter, &TFcSplitter::SetBorderOuter).Default(fsNone);
  p.Bool("ParentColor", &TFcSplitter::ParentColor, &TFcSplitter::SetParentColor).Default(false);
  p.Bool("Transparent", &TFcSplitter::Transparent, &TFcSplitter::SetTransparent).Default(false);
  p.Enum("Orientation", &TFcSplitter::Orientation, &TFcSplitter::SetOrientation).Default(orHorizontal);
  p.Int("Position", &TFcSplitter::Position, &TFcSplitter::SetPosition).Default(100);
  p.Int("Percent", &TFcSplitter::Percent, &TFcSplitter::SetPercent).Default(50);
  p.Bool("UsePercent", &TFcSplitter::UsePercent, &TFcSplitter::SetUsePercent).Default(false);
  p.Int("PercentMin", &TFcSplitter::PercentMin, &TFcSplitter::SetPercentMin).Default(0);
  p.Int("PercentMax", &TFcSplitter::PercentMax, &TFcSplitter::SetPercentMax).Default(100);
  p.Int("MarginMin", &TFcSplitter::MarginMin, &TFcSplitter::SetMarginMin).Default(0);
  p.Int("MarginMax", &TFcSplitter::MarginMax, &TFcSplitter::SetMarginMax).Default(0);
  p.Enum("FixedPane", &TFcSplitter::FixedPane, &TFcSplitter::SetFixedPane).Default(fpUpperLeft);
  p.Enum("SelectedPane", &TFcSplitter::SelectedPane, &TFcSplitter::SetSelectedPane).Default(spUpperLeft);
  p.Enum("SplitterStyle", &TFcSplitter::SplitterStyle, &TFcSplitter::SetSplitterStyle).Default(ssStandard);
  // The default width of 4 is below the 6 pixels the groove and bump styles need and the 7 the hot
  // spot needs; their setters widen the bar.
  p.Int("SplitterWidth", &TFcSplitter::SplitterWidth, &TFcSplitter::SetSplitterWidth).Default(4);
  p.Bool("RealTimeDrag", &TFcSplitter::RealTimeDrag, &TFcSplitter::SetRealTimeDrag).Default(false);
  p.Bool("LockBar", &TFcSplitter::LockBar, &TFcSplitter::SetLockBar).Default(false);
  p.Bool("HotSpotVisible", &TFcSplitter::HotSpotVisible, &TFcSplitter::SetHotSpotVisible).Default(false);
  p.Int("HotSpotColor", &TFcSplitter::HotSpotColor, &TFcSplitter::SetHotSpotColor)
      .Default(clBtnFace)
      .Idents(ColorIdents());
  p.Int("HotSpotDotColor", &TFcSplitter::HotSpotDotColor, &TFcSplitter::SetHotSpotDotColor)
      .Default(clHighlight)
      .Idents(ColorIdents());
  p.Int("HotSpotFrameColor", &TFcSplitter::HotSpotFrameColor, &TFcSplitter::SetHotSpotFrameColor)
      .Default(clBtnShadow)
      .Idents(ColorIdents());
  p.Int("HotSpotHighlight", &TFcSplitter::HotSpotHighlight, &TFcSplitter::SetHotSpotHighlight)
      .Default(clWindow)
      .Idents(ColorIdents());
  p.Enum("HotSpotDirection", &TFcSplitter::HotSpotDirection, &TFcSplitter::SetHotSpotDirection).Default(hsdMin);
  p.Bool("HotSpotIgnoreMargins", &TFcSplitter::HotSpotIgnoreMargins, &TFcSplitter::SetHotSpotIgnoreMargins)
      .Default(true);
  p.Int("HotSpotSizePercent", &TFcSplitter::HotSpotSizePercent, &TFcSplitter::SetHotSpotSizePercent).Default(40);
  p.Int("GradientColorAdjustment", &TFcSplitter::GradientColorAdjustment, &TFcSplitter::SetGradientColorAdjustment)
      .Default(30);
  p.Enum("GradientPath", &TFcSplitter::GradientPath, &TFcSplitter::SetGradientPath).Default(gpTopToBottom);
  // UpperLeft and LowerRight expose each pane's settings as nested objects written with the
  // splitter.
  p.Object("UpperLeft", &TFcSplitter::UpperLeft, &TFcSplitter::SetUpperLeft);
  p.Object("LowerRight", &TFcSplitter::LowerRight, &TFcSplitter::SetLowerRight);
  p.Event("OnChange", &TFcSplitter::OnChange);
  p.Event("OnChanging", &TFcSplitter::OnChanging);
  p.Event("OnHotSpotClick", &TFcSplitter::OnHotSpotClick);
  // Dock events of the two panes, raised again by ForwardDockEvents with the splitter as sender.
  p.Event("OnULGetSiteInfo", &TFcSplitter::OnULGetSiteInfo);
  p.Event("OnULDockOver", &TFcSplitter::OnULDockOver);
  p.Event("OnULDockDrop", &TFcSplitter::OnULDockDrop);
  p.Event("OnULUnDock", &TFcSplitter::OnULUnDock);
  p.Event("OnLRGetSiteInfo", &TFcSplitter::OnLRGetSiteInfo);
  p.Event("OnLRDockOver", &TFcSplitter::OnLRDockOver);
  p.Event("OnLRDockDrop", &TFcSplitter::OnLRDockDrop);
  p.Event("OnLRUnDock", &TFcSplitter::OnLRUnDock);
});
