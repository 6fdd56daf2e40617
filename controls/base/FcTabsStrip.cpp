// The buttons a tab control places on its own strip: the two-half scroller with auto-repeat,
// the strip close button, the close button on the active tab and the tab menu button, their
// common face and where they sit on the strip.
#include <algorithm>
#include <utility>

#include "controls/base/FcGrafx.h"
#include "controls/base/FcTabs.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/Menus.h"
#include "platform/os/Input.h"
#include "platform/rtl/Strings.h"

namespace fc {
namespace {

// Delay in milliseconds before the first auto-repeat tick of a held scroller half. RepeatTick then
// switches the timer to kScrollRepeat. Holding a half for one second therefore gives ticks at 400,
// 500, … 1000 ms (seven clicks), plus one more on release if the cursor is still inside.
constexpr UINT kScrollFirstDelay = 400;
constexpr UINT kScrollRepeat = 100;

// True for tabs along the left or right edge, where the strip and its buttons run vertically.
bool SideTabs(TFcTabOrientation Orientation) { return Orientation == toLeft || Orientation == toRight; }

// Whether the cursor lies over Button now; sends the enter or leave notification that brings
// the button's hot flag in line with that.
void RecheckHot(TControl* Button, bool Hot) {
  // A disabled button gets no enter or leave notification from here, so its hot flag stays as it
  // was.
  if (!Button->Enabled()) return;
  TPoint cursor;
  GetCursorPos(&cursor);
  // The button counts as under the cursor only when FindDragTarget reports exactly this control at
  // the cursor's screen point, so a control lying over it wins.
  const bool over = FindDragTarget(cursor, false) == Button;
  // Perform runs the button's own CMMouseEnter or CMMouseLeave, which set the hot flag and
  // repaint. Nothing is sent when flag and cursor already agree.
  if (over != Hot) Button->Perform(over ? CM_MOUSEENTER : CM_MOUSELEAVE, 0, 0);
}

}  // namespace
}  // namespace fc

// Shared face of every strip button, drawn into Rect with a frame in FrameColor. A disabled face
// is a flat light-shadow fill that ignores Hot and Pressed. Otherwise the face is a gradient or a
// solid fill of the tab control's ButtonColor, shaded by the press state.
void PaintStripButtonFace(TCanvas* Canvas, const TRect& Rect, TFcCustomTabControl* TabControl, bool Enabled,
                          TColor FrameColor, bool Hot, bool Pressed) {
  const TColor base = TabControl->ButtonColor();
  // Pressed is tested first, so a face that is both hot and pressed comes out 30 darker, not
  // brighter.
  auto shade = [Hot, Pressed](TColor Color) {
    if (Pressed) return DarkenColor(Color, 30);
    if (Hot) return BrightenColor(Color, 30);
    return Color;
  };
  Canvas->Pen()->SetStyle(psSolid);
  Canvas->Pen()->SetColor(FrameColor);
  Canvas->Brush()->SetStyle(bsSolid);
  if (!Enabled) {
    Canvas->Brush()->SetColor(BrightenColor(clBtnShadow, 30));
    Canvas->Rectangle(Rect);
    return;
  }
  if (TabControl->UseGradients()) {
    // The gradient is kept one pixel inside so the frame drawn next is not painted over.
    TRect inner{Rect.Left + 1, Rect.Top + 1, Rect.Right - 1, Rect.Bottom - 1};
    // From the dark shade at the top to the light one at the bottom (the gradient starts with
    // its last colour argument).
    PaintGradientRect(Canvas, inner, gdHorizontalEnd, 1, shade(BrightenColor(base, 20)), shade(DarkenColor(base, 20)));
    // A clear brush makes Rectangle draw only the frame over the gradient. The solid brush is put
    // back afterwards for later drawing on the same canvas.
    Canvas->Brush()->SetStyle(bsClear);
    Canvas->Rectangle(Rect);
    Canvas->Brush()->SetStyle(bsSolid);
    return;
  }
  Canvas->Brush()->SetColor(shade(base));
  Canvas->Rectangle(Rect);
}

// ---- TFcTabStripButton ----

TFcTabStripButton::TFcTabStripButton(TComponent* AOwner, TFcCustomTabControl* TabControl)
    : TCustomControl(AOwner), FTabControl(TabControl) {
  // Opaque, with WMEraseBkgnd reporting the erase as done: Paint must cover the whole client area
  // itself. Capturing the mouse keeps MouseMove and MouseUp coming after the cursor leaves during
  // a press.
  SetControlStyle(TControlStyle{csCaptureMouse, csOpaque});
  // Starts off-screen at 15×15; PlaceStripButtons gives the real bounds.
  SetBounds(-50, -50, 15, 15);
}

void TFcTabStripButton::SetFrameColor(TColor Value) {
  // An unchanged colour skips the repaint.
  if (Value == FFrameColor) return;
  FFrameColor = Value;
  Invalidate();
}

// A left press assumes the cursor is inside. MouseMove keeps FInside current from then on, and
// MouseUp reads it.
void TFcTabStripButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  FPressed = true;
  FInside = true;
  Invalidate();
  SetMouseCapture(true);
}

void TFcTabStripButton::MouseMove(TShiftState Shift, int X, int Y) {
  TCustomControl::MouseMove(Shift, X, Y);
  // Inside or outside is tracked only during a press: it switches the pressed look and decides
  // whether the release clicks.
  if (!FPressed) return;
  const bool inside = ClientRect().Contains({X, Y});
  if (inside == FInside) return;
  FInside = inside;
  Invalidate();
}

void TFcTabStripButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseUp(Button, Shift, X, Y);
  // Releases of other buttons, or releases with no left press first, change nothing.
  if (!FPressed || Button != mbLeft) return;
  // FInside is copied before the state is reset. Clicked runs last, after capture is released and
  // the normal face is requested.
  const bool inside = FInside;
  FPressed = false;
  FInside = false;
  SetMouseCapture(false);
  Invalidate();
  if (inside) Clicked();
}

void TFcTabStripButton::CMMouseEnter(TMessage& Message) {
  TCustomControl::CMMouseEnter(Message);
  // At design time the button never turns hot.
  if (HasState(csDesigning)) return;
  FHot = true;
  Invalidate();
}

void TFcTabStripButton::CMMouseLeave(TMessage& Message) {
  TCustomControl::CMMouseLeave(Message);
  FHot = false;
  Invalidate();
}

void TFcTabStripButton::WMEraseBkgnd(TMessage& Message) { Message.Result = 1; }

// Brings FHot in line with the cursor by sending this button an enter or leave notification when
// they differ.
void TFcTabStripButton::RecheckHot() { fc::RecheckHot(this, FHot); }

// ---- TFcTabControlCloseButton ----

void TFcTabControlCloseButton::Paint() {
  const TRect rect = ClientRect();
  // The frame is drawn 30 brighter than FrameColor. The face looks pressed only while a press is
  // held with the cursor still inside.
  PaintStripButtonFace(Canvas(), rect, TabControl(), true, BrightenColor(FrameColor(), 30), Hot(), Pressed() && Inside());
  TRect cross = rect;
  // While held inside, the cross moves one pixel right and down.
  if (Pressed() && Inside()) cross = {rect.Left + 1, rect.Top + 1, rect.Right + 1, rect.Bottom + 1};
  PaintThemedCloseCross(Canvas(), cross, 0, true);
}

void TFcTabControlCloseButton::Clicked() {
  // With no OnClose handler set, a click does nothing.
  if (OnClose) OnClose(this);
}

// ---- TFcTabMenuButton ----

TFcTabMenuButton::TFcTabMenuButton(TComponent* AOwner, TFcCustomTabControl* TabControl)
    : TFcTabStripButton(AOwner, TabControl), FMenu(new TPopupMenu(this)) {}

void TFcTabMenuButton::Paint() {
  const TRect rect = ClientRect();
  PaintStripButtonFace(Canvas(), rect, TabControl(), true, BrightenColor(FrameColor(), 30), Hot(), Pressed() && Inside());
  // The table is indexed by the orientation's numeric value, so its four entries must keep the
  // order of the orientation values. The arrow points from the strip toward the card, e.g. down
  // for top tabs.
  static constexpr int kTowardCard[] = {ArrowDown, ArrowRight, ArrowUp, ArrowLeft};
  PaintDirectionalArrow(Canvas(), rect, 0, true, kTowardCard[TabControl()->TabOrientation()]);
}

void TFcTabMenuButton::BuildMenu() {
  TFcCustomTabControl* tabs = TabControl();
  // The menu is rebuilt on each click, so it always matches the current tabs, captions, images and
  // active tab.
  FMenu->Items()->Clear();
  FMenu->SetImages(tabs->Images());
  // Pairs of caption and index into Tabs(); hidden tabs are left out.
  std::vector<std::pair<std::string, int>> entries;
  for (int i = 0; i < tabs->Tabs()->Count(); ++i)
    if (tabs->Tabs()->Items(i)->Visible) entries.emplace_back(tabs->Tabs()->Items(i)->Caption, i);
  // stable_sort keeps the tab order among captions that AnsiCompareText finds equal.
  if (tabs->SortTabMenu())
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto& A, const auto& B) { return AnsiCompareText(A.first, B.first) < 0; });
  for (const auto& [caption, index] : entries) {
    TFcTabData* tab = tabs->Tabs()->Items(index);
    auto* item = new TMenuItem(FMenu);
    item->SetCaption(caption);
    item->SetEnabled(tab->Enabled);
    item->SetChecked(index == tabs->TabIndex());
    // A disabled tab shows its DisabledIndex picture when one is set (not -1), otherwise its
    // ImageIndex.
    item->SetImageIndex(!tab->Enabled && tab->DisabledIndex != -1 ? tab->DisabledIndex : tab->ImageIndex);
    // The tag holds the index into Tabs(), hidden tabs included, not the menu position. With tabs
    // A (hidden), B and C, item B gets tag 1 and item C gets tag 2.
    item->SetTag(index);
    // One handler shape for all items: it reads the tab index back from the clicked item's tag.
    item->OnClick = [tabs](TObject* Sender) { tabs->SetTabIndex(static_cast<int>(static_cast<TMenuItem*>(Sender)->Tag())); };
    FMenu->Items()->Add(item);
  }
}

void TFcTabMenuButton::Clicked() {
  // BuildMenu must run before Popup so the items reflect the tabs at the moment of the click.
  BuildMenu();
  const TFcTabOrientation orientation = TabControl()->TabOrientation();
  const bool reverse = TabControl()->TabSequence() == tsReverse;
  // The corner of the button the menu hangs from, and which of its edges lies there.
  TPoint corner;
  TPopupAlignment alignment = paLeft;
  switch (orientation) {
    case toTop:
      // Width() - 1 puts the anchor on the button's last pixel column rather than just past it.
      corner = reverse ? TPoint{0, Height()} : TPoint{Width() - 1, Height()};
      alignment = reverse ? paLeft : paRight;
      break;
    // Left tabs keep the default paLeft alignment, so the menu hangs from the button's top-right
    // corner.
    case toLeft: corner = {Width(), 0}; break;
    case toBottom:
      corner = reverse ? TPoint{0, 0} : TPoint{Width() - 1, 0};
      alignment = reverse ? paLeft : paRight;
      break;
    case toRight:
      // Right tabs anchor at the top-left corner with paRight, so the menu lies on the left side
      // of the button.
      corner = {0, 0};
      alignment = paRight;
      break;
  }
  FMenu->SetAlignment(alignment);
  const TPoint screen = ClientToScreen(corner);
  FMenu->Popup(screen.X, screen.Y);
}

// ---- TFcActiveTabCloseButton ----

TFcActiveTabCloseButton::TFcActiveTabCloseButton(TComponent* AOwner, TFcCustomTabControl* TabControl)
    : TGraphicControl(AOwner), FTabControl(TabControl) {
  // Starts off-screen at 15×13; PlaceActiveTabCloseButton gives the real bounds.
  SetBounds(-50, -50, 15, 13);
}

void TFcActiveTabCloseButton::SetFrameColor(TColor Value) {
  if (Value == FFrameColor) return;
  FFrameColor = Value;
  Invalidate();
}

void TFcActiveTabCloseButton::Paint() {
  const TRect rect = ClientRect();
  // The framed face appears only while hot; otherwise only the cross is drawn on the tab.
  if (FHot) PaintStripButtonFace(Canvas(), rect, FTabControl, true, FFrameColor, true, FPressed && FInside);
  // The cross takes the tab colours' highlight-bar colour while hot, and the frame colour
  // otherwise.
  PaintCloseCross(Canvas(), rect, FHot ? FTabControl->TabColors()->HighlightBar() : FFrameColor);
}

void TFcActiveTabCloseButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  FPressed = true;
  FInside = true;
  Repaint();
}

void TFcActiveTabCloseButton::MouseMove(TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseMove(Shift, X, Y);
  if (!FPressed) return;
  const bool inside = ClientRect().Contains({X, Y});
  if (inside == FInside) return;
  FInside = inside;
  Repaint();
}

void TFcActiveTabCloseButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseUp(Button, Shift, X, Y);
  // Same press tracking as the strip buttons: a release clicks only after a left press, and only
  // if the cursor is still inside.
  if (!FPressed || Button != mbLeft) return;
  const bool inside = FInside;
  FPressed = false;
  FInside = false;
  Repaint();
  if (!inside) return;
  if (OnClose) OnClose(this);
  // OnClose may change the tabs under the cursor. The hot flag is then checked against where the
  // cursor really is.
  fc::RecheckHot(this, FHot);
}

void TFcActiveTabCloseButton::CMMouseEnter(TMessage& Message) {
  TGraphicControl::CMMouseEnter(Message);
  // At design time the button never turns hot.
  if (HasState(csDesigning)) return;
  FHot = true;
  Repaint();
}

void TFcActiveTabCloseButton::CMMouseLeave(TMessage& Message) {
  TGraphicControl::CMMouseLeave(Message);
  FHot = false;
  Repaint();
}

// Returns the button's rectangle inside the active tab's Inner area, or an empty rectangle when it
// should not show. Side tabs need vertical text, and top or bottom tabs need horizontal text.
TRect TFcActiveTabCloseButton::PlaceOnTab(const TRect& Inner, TFcTabOrientation Orientation, TFcTabSequence Sequence,
                                          TOrientation TextOrientation) {
  const bool side = fc::SideTabs(Orientation);
  if (side != (TextOrientation == orVertical)) return {};
  // Small tabs (14 or less across for side tabs, 12 or less high otherwise) get a 10×9 button
  // instead of 15×13.
  const bool small = side ? Inner.Width() <= 14 : Inner.Height() <= 12;
  const int w = small ? 10 : 15;
  const int h = small ? 9 : 13;
  const bool reverse = Sequence == tsReverse;
  if (!side) {
    // Worked case: top tabs, Inner {10,5,90,25}, normal order. The height is 20, so the button is
    // 15×13. y = 5 + 10 - 6 = 9 and x = 90 - 15 = 75, giving {75,9,90,22}.
    const int y = Inner.Top + Inner.Height() / 2 - 6 + (small ? 2 : 0);
    const int x = reverse ? Inner.Left : Inner.Right - w;
    return {x, y, x + w, y + h};
  }
  const int x = Inner.Left + Inner.Width() / 2 - (small ? 5 : 7);
  // Left tabs in normal order and right tabs in reverse order put the button at the top of the
  // tab; the other two cases put it at the bottom.
  const bool atTop = (Orientation == toLeft) != reverse;
  const int y = atTop ? Inner.Top : Inner.Bottom - h;
  return {x, y, x + w, y + h};
}

// ---- TFcTabScroller ----

TFcTabScroller::TFcTabScroller(TComponent* AOwner, TFcCustomTabControl* TabControl)
    : TCustomControl(AOwner), FTabControl(TabControl) {
  SetControlStyle(TControlStyle{csCaptureMouse, csOpaque});
  // 29 is 2×15 - 1: two 15-pixel halves that share their middle column, the same rule sizeOf uses
  // in PlaceStripButtons.
  SetBounds(-50, -50, 29, 15);
}

TFcTabScroller::~TFcTabScroller() = default;

void TFcTabScroller::SetFrameColor(TColor Value) {
  if (Value == FFrameColor) return;
  FFrameColor = Value;
  Invalidate();
}

void TFcTabScroller::SetOrientation(TOrientation Value) {
  if (Value == FOrientation) return;
  FOrientation = Value;
  Invalidate();
}

// Half 0 is the left half, or the bottom half when vertical. The two halves overlap by one line so
// they share the divider. For width 29: half 0 is {0,0,15,h} and half 1 is {14,0,29,h}.
TRect TFcTabScroller::HalfRect(int Half) {
  const int w = Width();
  const int h = Height();
  if (FOrientation == orHorizontal) return Half == 0 ? TRect{0, 0, w / 2 + 1, h} : TRect{w - w / 2 - 1, 0, w, h};
  return Half == 0 ? TRect{0, h - h / 2 - 1, w, h} : TRect{0, 0, w, h / 2 + 1};
}

int TFcTabScroller::HalfAt(int X, int Y) const {
  // For width 29, x 14 and beyond hit half 1. Vertically, the upper part (y up to h/2) is half 1.
  if (FOrientation == orHorizontal) return X >= Width() / 2 ? 1 : 0;
  return Y <= Height() / 2 ? 1 : 0;
}

// The half that scrolls toward earlier tabs. It is the opposite of the forwardIsUpRight rule in
// PlaceStripButtons: with top tabs in normal order, half 0 (left) scrolls back.
int TFcTabScroller::BackwardHalf() const {
  const TFcTabOrientation orientation = FTabControl->TabOrientation();
  const bool reverse = FTabControl->TabSequence() == tsReverse;
  const bool upRightGoesBack = orientation == toRight ? !reverse : reverse;
  return upRightGoesBack ? 1 : 0;
}

bool TFcTabScroller::HalfEnabled(int Half) {
  TFcTabDataList* tabs = FTabControl->Tabs();
  int first = -1;
  int last = -1;
  // Finds the first and last visible tabs, or leaves both at -1 when none are visible.
  for (int i = 0; i < tabs->Count(); ++i) {
    if (!tabs->Items(i)->Visible) continue;
    if (first < 0) first = i;
    last = i;
  }
  // Backward works once the first shown tab lies past the first visible one. max guards the
  // no-visible-tab case, which compares against 0. With tabs 0 hidden and 1–5 visible, showing
  // from tab 1 disables it.
  if (Half == BackwardHalf()) return FTabControl->FirstShownTab() > std::max(first, 0);
  // Forward works while the last visible tab is not fully in view.
  return last >= 0 && !FTabControl->TabFullyShown(last);
}

void TFcTabScroller::Paint() {
  const TColor frame = BrightenColor(FFrameColor, 30);
  const bool horizontal = FOrientation == orHorizontal;
  for (int half = 0; half < 2; ++half) {
    const TRect rect = HalfRect(half);
    const bool enabled = HalfEnabled(half);
    // Only the pressed half looks pressed, and only while the cursor is inside it.
    const bool pressed = FPressed && FPressedHalf == half && FInside;
    const bool hot = FHot && FHotHalf == half;
    PaintStripButtonFace(Canvas(), rect, FTabControl, enabled, frame, hot, pressed);
    // Half 0 gets the left or down arrow, half 1 the right or up arrow.
    const int direction = horizontal ? (half == 0 ? ArrowLeft : ArrowRight) : (half == 0 ? ArrowDown : ArrowUp);
    PaintDirectionalArrow(Canvas(), rect, 0, enabled, direction);
  }
}

// Fires the event named after the half's direction. Which way that scrolls the tabs is decided by
// the handlers the tab control sets.
void TFcTabScroller::Click(int Half) {
  if (Half == 0) {
    if (OnDownLeftClick) OnDownLeftClick(this);
  } else if (OnUpRightClick) {
    OnUpRightClick(this);
  }
}

void TFcTabScroller::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  // A press does not click at once: the first click comes from the timer or from the release.
  FPressedHalf = HalfAt(X, Y);
  FPressed = true;
  FInside = true;
  Invalidate();
  SetMouseCapture(true);
  // The repeat timer is created on the first press and kept for later presses.
  if (!FRepeatTimer) {
    FRepeatTimer = std::make_unique<TTimer>(nullptr);
    FRepeatTimer->SetEnabled(false);
    FRepeatTimer->OnTimer = [this](TObject*) { RepeatTick(); };
  }
  // Every press restarts with the long first delay.
  FRepeatTimer->SetInterval(fc::kScrollFirstDelay);
  FRepeatTimer->SetEnabled(true);
}

void TFcTabScroller::RepeatTick() {
  // From the first tick on, the timer runs at the short repeat interval.
  FRepeatTimer->SetInterval(fc::kScrollRepeat);
  // While the cursor is outside the pressed half, or capture is lost, ticks do nothing but the
  // timer keeps running. Moving back inside resumes the repeat.
  if (!FInside || !MouseCapture()) return;
  try {
    Click(FPressedHalf);
  } catch (...) {
    FRepeatTimer->SetEnabled(false);
    throw;
  }
}

void TFcTabScroller::MouseMove(TShiftState Shift, int X, int Y) {
  TCustomControl::MouseMove(Shift, X, Y);
  if (FPressed) {
    // Inside is tested against the pressed half only. Sliding onto the other half counts as
    // outside and pauses the repeat.
    const bool inside = HalfRect(FPressedHalf).Contains({X, Y});
    if (inside == FInside) return;
    FInside = inside;
    Invalidate();
    return;
  }
  // Without a press, the hot half follows the cursor.
  const int half = HalfAt(X, Y);
  if (half != FHotHalf) {
    FHotHalf = half;
    Invalidate();
  }
  // While no enter notification has marked the scroller hot, the cursor is checked directly.
  if (!FHot) fc::RecheckHot(this, FHot);
}

void TFcTabScroller::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseUp(Button, Shift, X, Y);
  if (!FPressed || Button != mbLeft) return;
  // The timer stops before the final click so no tick follows the release.
  if (FRepeatTimer) FRepeatTimer->SetEnabled(false);
  SetMouseCapture(false);
  const bool inside = FInside;
  FPressed = false;
  FInside = false;
  // A release inside the pressed half adds one last click after any repeat clicks.
  if (inside) Click(FPressedHalf);
  Invalidate();
}

void TFcTabScroller::CMMouseEnter(TMessage& Message) {
  TCustomControl::CMMouseEnter(Message);
  if (HasState(csDesigning)) return;
  FHot = true;
  Invalidate();
}

void TFcTabScroller::CMMouseLeave(TMessage& Message) {
  TCustomControl::CMMouseLeave(Message);
  FHot = false;
  Invalidate();
}

void TFcTabScroller::WMEraseBkgnd(TMessage& Message) { Message.Result = 1; }

// ---- sizes and places ----

TPoint StripButtonOrigin(TFcStripButtonKind Kind, const TFcStripButtonPlace& Place) {
  // Top-left corner for a strip button of Place.Size. The origin puts the button at the strip's
  // end, and along is the unit step back toward the tabs. Because each origin uses the button's
  // own size, its far edge lines up at the strip end before the shift.
  const TRect& a = Place.TabArea;
  const int w = Place.Size.cx;
  const int h = Place.Size.cy;
  const int m = Place.Margin;
  const bool reverse = Place.Sequence == tsReverse;
  // The close button comes first from the strip's end; the menu button follows it and the
  // scroller both, each moved along the strip by the extents of those before it.
  TPoint origin;
  TPoint along;
  switch (Place.Orientation) {
    case toTop:
      // ShowShadow pulls the first button two pixels further in (-1 instead of +1).
      origin = reverse ? TPoint{a.Left + m, a.Bottom - h - 2} : TPoint{a.Right - w - m + (Place.ShowShadow ? -1 : 1), a.Bottom - h - 2};
      along = {reverse ? 1 : -1, 0};
      break;
    case toLeft:
      origin = reverse ? TPoint{a.Right - w - 2, a.Bottom - h - m + 1} : TPoint{a.Right - w - 2, a.Top + m};
      along = {0, reverse ? -1 : 1};
      break;
    case toBottom:
      origin = reverse ? TPoint{a.Left + m, a.Top + 2} : TPoint{a.Right - w - m + 1, a.Top + 2};
      along = {reverse ? 1 : -1, 0};
      break;
    case toRight:
      origin = reverse ? TPoint{a.Left + 2, a.Top + m} : TPoint{a.Left + 2, a.Bottom - h - m + 1};
      along = {0, reverse ? 1 : -1};
      break;
  }
  int shift = 0;
  // Worked case, top tabs in normal order with a.Right 400, margin 2, extents 17. Close at x 384
  // (width 15), menu at 384 - 17 = 367, scroller (width 29) at 370 - 34 = 336. That leaves
  // two-pixel gaps.
  if (Kind != sbClose) shift += Place.CloseExtent;
  if (Kind == sbScroller) shift += Place.MenuExtent;
  return {origin.X + along.X * shift, origin.Y + along.Y * shift};
}

// ---- the tab control's side ----

int TFcCustomTabControl::StripButtonThickness() {
  // Thickness is the tab font's height of "A" plus 4 for horizontal text or 2 for vertical. A
  // fixed tab size along the strip raises it to FixedDimension() - 2. For example, 13 + 4 = 17;
  // with FixedDimension 22 it becomes 20.
  TCanvas* canvas = FBuffer->Canvas();
  canvas->SetFont(TabFont());
  const int a = canvas->TextHeight("A") + (TextOrientation() == orHorizontal ? 4 : 2);
  const bool fixed = (!Vertical() && TextOrientation() == orHorizontal && TabHeight() >= 1) ||
                     (Vertical() && TextOrientation() == orVertical && TabWidth() >= 1);
  return fixed ? std::max(a, FixedDimension() - 2) : a;
}

int TFcCustomTabControl::StripButtonLength() {
  TCanvas* canvas = FBuffer->Canvas();
  canvas->SetFont(TabFont());
  const int a = canvas->TextHeight("A") + (TextOrientation() == orHorizontal ? 4 : 2);
  // The set tab size along the strip's text direction, or 0 when the text runs the other way.
  const int given = !Vertical() && TextOrientation() == orHorizontal ? TabHeight()
                    : Vertical() && TextOrientation() == orVertical  ? TabWidth()
                                                                     : 0;
  // A given size at least as large as the text grows the length to FixedDimension() - 2. Otherwise
  // the length is capped by it. With a = 17 and no size given, the length is min(17,
  // FixedDimension() - 2).
  return given >= a ? std::max(a, FixedDimension() - 2) : std::min(a, FixedDimension() - 2);
}

int TFcCustomTabControl::CloseButtonExtent() {
  // Zero when the close button is hidden or there are no tabs, so the menu button and scroller
  // then move up to the strip's end.
  if (!ShowCloseButton() || TabCount() == 0) return 0;
  return StripButtonThickness();
}

int TFcCustomTabControl::MenuButtonExtent() {
  if (!ShowMenuButton() || TabCount() == 0) return 0;
  return StripButtonThickness();
}

// The scroller extent does not depend on any option or the tab count.
int TFcCustomTabControl::ScrollerButtonExtent() { return StripButtonThickness(); }

void TFcCustomTabControl::UpdateStripButtons() {
  const TColor frame = AdjustedFlatColor();
  // Buttons are created when their option is first turned on and only hidden when it is turned
  // off, so each pointer, once set, stays valid.
  if (FShowCloseButton && !FCloseButton) {
    FCloseButton = new TFcTabControlCloseButton(this, this);
    // Each new button stays hidden until PlaceStripButtons positions it and shows it.
    FCloseButton->TControl::SetVisible(false);
    FCloseButton->SetParent(this);
    // Both close buttons lead to the same RequestTabClose.
    FCloseButton->OnClose = [this](TObject*) { RequestTabClose(); };
  }
  if (FShowMenuButton && !FMenuButton) {
    FMenuButton = new TFcTabMenuButton(this, this);
    FMenuButton->TControl::SetVisible(false);
    FMenuButton->SetParent(this);
  }
  if (FShowCloseButtonOnActiveTab && !FActiveTabCloseButton) {
    FActiveTabCloseButton = new TFcActiveTabCloseButton(this, this);
    FActiveTabCloseButton->TControl::SetVisible(false);
    FActiveTabCloseButton->SetParent(this);
    FActiveTabCloseButton->OnClose = [this](TObject*) { RequestTabClose(); };
  }
  if (FCloseButton) {
    FCloseButton->SetFrameColor(frame);
    if (!FShowCloseButton) FCloseButton->TControl::SetVisible(false);
  }
  if (FMenuButton) {
    FMenuButton->SetFrameColor(frame);
    if (!FShowMenuButton) FMenuButton->TControl::SetVisible(false);
  }
  if (FActiveTabCloseButton) FActiveTabCloseButton->SetFrameColor(frame);
  if (FScroller) FScroller->SetFrameColor(frame);
  // Visibility of the active-tab button is settled first, then the strip buttons are placed with
  // the current options.
  UpdateActiveTabCloseButton();
  PlaceStripButtons();
}

void TFcCustomTabControl::PlaceStripButtons() {
  // Skipped while loading: the fonts and sizes it reads are not final yet.
  if (HasState(csLoading)) return;
  const int thickness = StripButtonThickness();
  const int length = StripButtonLength();
  auto sizeOf = [this, thickness, length](TFcStripButtonKind Kind) {
    // The scroller is twice the thickness minus the shared middle line, e.g. 2×15 - 1 = 29,
    // matching HalfRect. Vertical strips swap the two sides.
    const int across = Kind == sbScroller ? 2 * thickness - 1 : thickness;
    return Vertical() ? TSize{length, across} : TSize{across, length};
  };
  TFcStripButtonPlace place;
  place.TabArea = TabArea();
  place.Orientation = FTabOrientation;
  place.Sequence = FTabSequence;
  place.Margin = FMargin;
  // A shown button takes its thickness plus a two-pixel gap; a hidden one takes none.
  place.CloseExtent = CloseButtonExtent() > 0 ? CloseButtonExtent() + 2 : 0;
  place.MenuExtent = MenuButtonExtent() > 0 ? MenuButtonExtent() + 2 : 0;
  place.ShowShadow = FShowShadow;
  auto put = [&place, &sizeOf](TControl* Button, TFcStripButtonKind Kind) {
    // Size is set before StripButtonOrigin, which needs the size of the button being placed.
    place.Size = sizeOf(Kind);
    const TPoint origin = StripButtonOrigin(Kind, place);
    Button->SetBounds(origin.X, origin.Y, place.Size.cx, place.Size.cy);
    Button->TControl::SetVisible(true);
  };
  // Without tabs there is nothing to close or to list.
  if (FCloseButton && FShowCloseButton) {
    // With no tabs, the close and menu buttons are hidden.
    if (TabCount() > 0) put(FCloseButton, sbClose);
    else FCloseButton->TControl::SetVisible(false);
  }
  if (FMenuButton && FShowMenuButton) {
    if (TabCount() > 0) put(FMenuButton, sbMenu);
    else FMenuButton->TControl::SetVisible(false);
  }
  if (FScrollingNeeded) {
    if (!FScroller) {
      FScroller = new TFcTabScroller(this, this);
      FScroller->SetFrameColor(AdjustedFlatColor());
      FScroller->SetParent(this);
      // The up/right half scrolls forward unless the tabs run the other way along their side.
      auto forwardIsUpRight = [this] { return (FTabOrientation == toRight) == (FTabSequence == tsReverse); };
      FScroller->OnUpRightClick = [this, forwardIsUpRight](TObject*) { ScrollTabs(forwardIsUpRight()); };
      FScroller->OnDownLeftClick = [this, forwardIsUpRight](TObject*) { ScrollTabs(!forwardIsUpRight()); };
    }
    FScroller->SetOrientation(Vertical() ? orVertical : orHorizontal);
    put(FScroller, sbScroller);
  } else if (FScroller) {
    // When not needed, the scroller is not hidden. It is moved its own size plus 10 pixels beyond
    // the top-left corner.
    FScroller->SetBounds(-FScroller->Width() - 10, -FScroller->Height() - 10, FScroller->Width(), FScroller->Height());
  }
}

void TFcCustomTabControl::InvalidateStripButtons() {
  // Only shown strip buttons are repainted; the scroller always is, once it exists.
  if (FCloseButton && FShowCloseButton) FCloseButton->Invalidate();
  if (FMenuButton && FShowMenuButton) FMenuButton->Invalidate();
  if (FScroller) FScroller->Invalidate();
}

void TFcCustomTabControl::PlaceActiveTabCloseButton(const TRect& Inner) {
  if (!FActiveTabCloseButton) return;
  const TRect place = TFcActiveTabCloseButton::PlaceOnTab(Inner, FTabOrientation, FTabSequence, FTextOrientation);
  // An empty place hides the button. A valid place only sets bounds; visibility stays with
  // UpdateActiveTabCloseButton.
  if (place.IsEmpty()) {
    FActiveTabCloseButton->TControl::SetVisible(false);
    return;
  }
  // Bounds are set only when they change, which avoids needless moves and repaints.
  if (FActiveTabCloseButton->BoundsRect() != place)
    FActiveTabCloseButton->SetBounds(place.Left, place.Top, place.Width(), place.Height());
}

void TFcCustomTabControl::UpdateActiveTabCloseButton() {
  if (!FActiveTabCloseButton) return;
  // Shown only with the option on and a valid active tab index.
  bool shown = FShowCloseButtonOnActiveTab && FTabIndex >= 0 && FTabIndex < TabCount();
  // While the tabs scroll, a partly hidden active tab gets no close button.
  if (shown && FScrollingNeeded) shown = TabFullyShown(FTabIndex);
  FActiveTabCloseButton->TControl::SetVisible(shown);
}
