// The tab control's layout: measuring the tabs, laying them into rows in a logical frame (tabs
// standing on the card, x along the strip, y from the strip's outer edge toward the card),
// the tab area, cards and page rectangle, and the mapping of that frame to client coordinates
// for every orientation and sequence; hit testing and scrolling of a single row.
#include <algorithm>
#include <cstdlib>

#include "controls/base/FcTabs.h"
#include "platform/gdi/Objects.h"
#include "platform/graphics/ImgList.h"
#include "platform/rtl/FlagScope.h"

namespace {

// Splits a caption at each CRLF pair. The result always has at least one entry, so an empty
// caption yields one empty line and a trailing CRLF adds an empty last line. Example: "ab\r\ncd"
// gives {"ab", "cd"}. A lone CR or LF does not split.
std::vector<std::string> SplitLines(const std::string& Caption) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (;;) {
    const size_t at = Caption.find("\r\n", start);
    lines.push_back(Caption.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) return lines;
    start = at + 2;
  }
}

// These two styles get extra room throughout the layout: 3 pixels of tab depth, 2 pixels in the
// scroll offset, 4 pixels less usable strip, a wider minimum sample and a widened active tab.
bool RoundStyle(TFcTabStyle Style) { return Style == tsRoundCorners || Style == tsSquareCorners; }

}  // namespace

std::vector<std::string> TabCaptionLines(const std::string& Caption) { return SplitLines(Caption); }

// ---- measuring ----

TSize TFcCustomTabControl::MeasureText(const std::string& Caption, bool Bold) {
  // The buffer's canvas is used only for measuring. The length along the text is the widest line,
  // and the size across is the sum of the line heights; vertical text swaps the two. Example:
  // lines of 40x13 and 25x13 give {40, 26} for horizontal text and {26, 40} for vertical text.
  TCanvas* canvas = FBuffer->Canvas();
  canvas->SetFont(FTabFont.get());
  if (Bold) canvas->Font()->SetStyle(canvas->Font()->Style() + TFontStyles{fsBold});
  int along = 0, across = 0;
  for (const std::string& line : SplitLines(Caption)) {
    const TSize extent = canvas->TextExtent(StripAccelerators(line));
    along = std::max(along, extent.cx);
    across += extent.cy;
  }
  return FTextOrientation == orHorizontal ? TSize{along, across} : TSize{across, along};
}

// The smallest content a tab gets when its size is automatic: the width of a sample string (three
// letters for the round styles, one otherwise) by the font's height. The height is taken as
// absolute because a font height can be negative. Vertical text swaps the two values, as in
// MeasureText.
TSize TFcCustomTabControl::MinimumContent(bool Bold) {
  const std::string sample = RoundStyle(FTabStyle) ? "AAA" : "A";
  TCanvas* canvas = FBuffer->Canvas();
  canvas->SetFont(FTabFont.get());
  if (Bold) canvas->Font()->SetStyle(canvas->Font()->Style() + TFontStyles{fsBold});
  const int extent = canvas->TextWidth(sample);
  const int height = std::abs(FTabFont->Height());
  return FTextOrientation == orHorizontal ? TSize{extent, height} : TSize{height, extent};
}

// Combines image and text according to the image position. The image counts only when there is an
// image list and the ImageIndex is not -1. Every tab is measured with the same bold flag, so tab
// sizes do not depend on which tab is current. FImageMargin is added for side-by-side and stacked
// positions even when no image is shown.
TSize TFcCustomTabControl::TabContentSize(int Index) {
  const TFcTabData* tab = FTabs->Items(Index);
  TSize image;
  if (FImages && tab->ImageIndex != -1) image = {FImages->Width(), FImages->Height()};
  const TSize text = MeasureText(tab->Caption, FBoldCurrentTab);
  TSize size;
  switch (FImagePosition) {
    case ipLeft:
    case ipRight:
      size = {FImageMargin + image.cx + text.cx, std::max(image.cy, text.cy)};
      break;
    case ipTop:
    case ipBottom:
      size = {std::max(image.cx, text.cx), FImageMargin + image.cy + text.cy};
      break;
    case ipBack:
      size = {std::max(image.cx, text.cx), std::max(image.cy, text.cy)};
      break;
    case ipStretch:
      size = text;
      break;
  }
  // The minimum applies per axis, and only where the tab size is automatic (zero).
  const TSize minimum = MinimumContent(FBoldCurrentTab);
  if (FTabWidth == 0) size.cx = std::max(size.cx, minimum.cx);
  if (FTabHeight == 0) size.cy = std::max(size.cy, minimum.cy);
  // The 20 pixels for the close button are added along the text, and only when the text runs along
  // the strip; other combinations get no room.
  if (FShowCloseButtonOnActiveTab) {
    if (!Vertical() && FTextOrientation == orHorizontal) size.cx += 20;
    if (Vertical() && FTextOrientation == orVertical) size.cy += 20;
  }
  return size;
}

// How far neighbouring tabs overlap along the strip; for the slanted styles it depends on the tab
// thickness N. Example: a single slant with N = 22 overlaps 11 pixels and a double slant 22.
// PlaceTabs advances by each tab's length minus this plus one.
int TFcCustomTabControl::Overlap(int N) const {
  switch (FTabStyle) {
    case tsSingleSlant:
    case tsBackSlant:
      return N / 2;
    case tsDoubleSlant:
      return N;
    case tsSquareCorners:
      return FTabOverlap + 1;
    case tsCutCorner:
    case tsRoundCorners:
      return FTabOverlap;
  }
  return 0;
}

// Turns a content size into a tab's outer size; side strips exchange which component is the
// length. Slanted styles add a slant at each end, derived from Overlap of the thickness. Example:
// round corners with content 40x16 give 46x22, and a single slant on a top strip with content
// 40x16 and automatic height gives 2*11 + 42 + 0 + 4 = 68 by 22. A positive FTabWidth or
// FTabHeight replaces the computed value.
TSize TFcCustomTabControl::OuterSize(TSize Content) {
  const int w = Content.cx, h = Content.cy, c = w + 2, d = h + 2;
  const bool side = Vertical();
  const bool horizontalText = FTextOrientation == orHorizontal;
  TSize size;
  switch (FTabStyle) {
    case tsSingleSlant:
    case tsBackSlant:
      size = side ? TSize{w + 6, 2 * Overlap(w + 6) + d + FTabHeight / 2 + 4}
                  : TSize{2 * Overlap(h + 6) + c + FTabHeight / 2 + 4, h + 6};
      break;
    case tsDoubleSlant:
      size = side ? TSize{w + 6, 2 * c + d + FTabHeight + 4} : TSize{2 * d + c + FTabHeight + 4, h + 6};
      break;
    case tsCutCorner:
      if (horizontalText)
        size = side ? TSize{c + FCutCornerSize + 5, h + 10} : TSize{2 * FCutCornerSize + c + 6, h + 7};
      else
        size = side ? TSize{w + 7, 2 * FCutCornerSize + d + 6} : TSize{w + 10, d + FCutCornerSize + 5};
      break;
    case tsRoundCorners:
    case tsSquareCorners:
      size = {w + 6, h + 6};
      break;
  }
  if (FTabWidth > 0) size.cx = FTabWidth;
  if (FTabHeight > 0) size.cy = FTabHeight;
  return size;
}

// ---- the tab area and cards ----

int TFcCustomTabControl::TabDepth() {
  // Depth of the tab area across the strip: one full row, plus for each further row the part not
  // hidden under the row in front. Example: thickness 22, row overlap 4, three rows, round style:
  // 3 + 22 + 18*2 = 61.
  const int extra = RoundStyle(FTabStyle) ? 3 : 0;
  return extra + FFixedDimension + (FFixedDimension - FRowOverlap) * (FRowCount - 1);
}

// Client rectangle of the strip, with inclusive right and bottom edges (width - 1, height - 1).
// Without a card the strip fills the whole client area across. A top strip in the standard
// sequence with a shadow ends 2 pixels early, matching the trim PageRect makes in the same case.
TRect TFcCustomTabControl::TabArea() {
  const int w = ClientWidth(), h = ClientHeight();
  int depth = TabDepth();
  if (!FCardVisible) depth = Vertical() ? w - 1 : h - 1;
  switch (FTabOrientation) {
    case toTop:
      return {0, 0, w - 1 - (FShowShadow && FTabSequence == tsStandard ? 2 : 0), depth};
    case toLeft:
      return {0, 0, depth, h - 1};
    case toBottom:
      return {0, h - 1 - depth, w - 1, h - 1};
    case toRight:
      return {w - 1 - depth, 0, w - 1, h - 1};
  }
  return {};
}

int TFcCustomTabControl::StripLength() {
  const TRect area = TabArea();
  return Vertical() ? area.Height() : area.Width();
}

// Rectangle of the card behind row Row, or the whole client area when there are no tabs. Each
// deeper row's card is indented at its start, is cut at its end by the indents of the rows in
// front, and starts one row step further out. Example: along 199, indent 8, three rows: row 0
// spans 0..183 and row 2 spans 16..199; with depth 61 and step 18, row 0 starts at 61 and row 1 at
// 43.
TRect TFcCustomTabControl::CardRect(int Row) {
  const int w = ClientWidth(), h = ClientHeight();
  if (FTabs->Count() == 0) return {0, 0, w, h};
  // Built for top tabs in a frame whose x runs along the strip from its start and y from the
  // strip's outer edge, then turned to the orientation.
  const int along = Vertical() ? h - 1 : w - 1;
  const int across = Vertical() ? w - 1 : h - 1;
  const int step = FFixedDimension - FRowOverlap;
  const int depth = FCardVisible ? TabDepth() : across;
  int x1 = Row * FRowIndent, x2 = along - (FRowCount - Row - 1) * FRowIndent;
  int y1 = depth - Row * step, y2 = across - Row * step;
  // Without a card the rectangle reaches 3 pixels past both ends and past the inner edge.
  if (!FCardVisible) {
    x1 -= 3;
    x2 += 3;
    y2 += 3;
  }
  // The reverse sequence mirrors the span along the strip.
  if (FTabSequence == tsReverse) {
    const int a = along - x2, b = along - x1;
    x1 = a;
    x2 = b;
  }
  TRect r;
  // Bottom strips flip the across axis, left strips run the along axis upward from the bottom, and
  // right strips flip the across axis.
  switch (FTabOrientation) {
    case toTop:
      r = {x1, y1, x2, y2};
      break;
    case toBottom:
      r = {x1, across - y2, x2, across - y1};
      break;
    case toLeft:
      r = {y1, along - x2, y2, along - x1};
      break;
    case toRight:
      r = {across - y2, x1, across - y1, x2};
      break;
  }
  // A client area too small for the rows gives an inverted rectangle, which is returned as empty.
  if (r.Right < r.Left || r.Bottom < r.Top) return {};
  return r;
}

// The page area comes from the front card (row 0); without a card it is a 1-pixel rectangle
// outside the client area. Each frame setting trims or extends the card's edges by a pixel.
// DoLayout realigns the pages when this result changes.
TRect TFcCustomTabControl::PageRect() {
  if (!FCardVisible) return {-2, -2, -1, -1};
  TRect r = CardRect(0);
  if (FShowCardFrame && FShowFullFrame) {
    r.Left += 1;
    r.Top += 1;
    if (FTabOrientation == toTop && FTabSequence == tsStandard && FShowShadow) {
      r.Right -= 2;
      r.Bottom -= 2;
    }
  } else if (FShowCardFrame) {
    if (FTabOrientation == toTop) r.Top += 1;
    r.Right += 1;
    r.Bottom += 1;
  } else {
    if (!FShowFullFrame) {
      if (FTabOrientation == toLeft) r.Left -= 1;
      if (FTabOrientation == toBottom) r.Bottom += 1;
      if (FTabOrientation == toRight) r.Right += 1;
    }
    r.Right += 1;
    r.Bottom += 1;
  }
  return r;
}

// ---- from the layout to the screen ----

int TFcCustomTabControl::ScrollOffset() {
  // Returns the logical x that lands at the strip's start. It is chosen so the first shown tab
  // sits FMargin from the start, plus 2 for the round styles, which widen the active tab by 2. In
  // the reverse sequence it is measured from the tab's right edge. A first shown tab out of range
  // means no scroll.
  if (FFirstShownTab < 0 || FFirstShownTab >= FTabs->Count()) return 0;
  const int e = RoundStyle(FTabStyle) ? 2 : 0;
  const TFcTabData* tab = FTabs->Items(FFirstShownTab);
  return FTabSequence == tsStandard ? tab->Left - FMargin - e : tab->Right + FMargin + e;
}

// Maps the logical frame to client coordinates. Example with area left and top 0, area right 299,
// area bottom 199 and offset 0 in the standard sequence: the point (10, 5) becomes (10, 5) on a
// top strip, (10, 194) on a bottom strip and (294, 10) on a right strip.
TPoint TFcCustomTabControl::LogicalToClient(TPoint P) {
  const TRect a = TabArea();
  const int s = ScrollOffset();
  const bool standard = FTabSequence == tsStandard;
  switch (FTabOrientation) {
    case toTop:
      return {(standard ? a.Left : a.Right) + P.X - s, a.Top + P.Y};
    case toLeft:
      return {a.Left + P.Y, (standard ? a.Bottom : a.Top) + s - P.X};
    case toBottom:
      return {(standard ? a.Left : a.Right) + P.X - s, a.Bottom - P.Y};
    case toRight:
      return {a.Right - P.Y, (standard ? a.Top : a.Bottom) + P.X - s};
  }
  return P;
}

// Logical rectangle of a tab as drawn. Deeper rows move by their indent (leftward in reverse), and
// in the round styles the current tab grows 2 pixels at each end and 2 toward the outer edge.
TRect TFcCustomTabControl::ShiftedTabRect(int Index) {
  const TFcTabData* tab = FTabs->Items(Index);
  TRect r = tab->Rect();
  const int shift = tab->Row * FRowIndent * (FTabSequence == tsStandard ? 1 : -1);
  r.Left += shift;
  r.Right += shift;
  if (RoundStyle(FTabStyle) && Index == FTabIndex) {
    r.Left -= 2;
    r.Right += 2;
    r.Top -= 2;
  }
  return r;
}

// The two corners are mapped separately. Bottom, left and right strips flip an axis, so min and
// max rebuild a normal rectangle. Hidden or out-of-range tabs give an empty rectangle.
TRect TFcCustomTabControl::GetTabRect(int Index) {
  UpdateLayout();
  if (Index < 0 || Index >= FTabs->Count() || !FTabs->Items(Index)->Visible) return {};
  const TRect r = ShiftedTabRect(Index);
  const TPoint a = LogicalToClient({r.Left, r.Top}), b = LogicalToClient({r.Right, r.Bottom});
  return {std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y)};
}

// These counts must match the number of points LogicalTabShape returns for each style;
// CheckTabShape throws on a mismatch.
int TFcCustomTabControl::ExpectedShapePoints(TFcTabStyle Style, bool SoftCorners) {
  switch (Style) {
    case tsSingleSlant:
    case tsBackSlant:
      return SoftCorners ? 6 : 5;
    case tsDoubleSlant:
      return SoftCorners ? 6 : 4;
    case tsCutCorner:
      return 5;
    case tsRoundCorners:
      return 6;
    case tsSquareCorners:
      return 4;
  }
  return 0;
}

void TFcCustomTabControl::CheckTabShape(TFcTabStyle Style, bool SoftCorners, size_t Count) {
  if (static_cast<int>(Count) != ExpectedShapePoints(Style, SoftCorners))
    throw EFcTabControlError("Incorrect number of points in tab shape");
}

// Polygon of a tab in the logical frame, where b is the card side and t the strip's outer edge. It
// starts at the card-side left corner and ends at the card-side right corner. Slants span h both
// along and across, so they move one pixel across per pixel along. Example: a single slant with
// l=0, t=0, rt=60, b=20 and no soft corners gives (0,20), (0,2), (2,0), (40,0), (60,20).
std::vector<TPoint> TFcCustomTabControl::LogicalTabShape(int Index) {
  const TRect r = ShiftedTabRect(Index);
  const int l = r.Left, t = r.Top, rt = r.Right, b = r.Bottom, h = b - t, cc = FCutCornerSize;
  switch (FTabStyle) {
    case tsSingleSlant:
      if (FSoftCorners) return {{l, b}, {l, t + 2}, {l + 2, t}, {rt - h - 4, t}, {rt - h + 2, t + 2}, {rt, b}};
      return {{l, b}, {l, t + 2}, {l + 2, t}, {rt - h, t}, {rt, b}};
    case tsDoubleSlant:
      if (FSoftCorners)
        return {{l, b}, {l + h - 2, t + 2}, {l + h + 4, t}, {rt - h - 4, t}, {rt - h + 2, t + 2}, {rt, b}};
      return {{l, b}, {l + h, t}, {rt - h, t}, {rt, b}};
    case tsCutCorner:
      return {{l, b}, {l, t}, {rt - cc, t}, {rt, t + cc}, {rt, b}};
    case tsRoundCorners:
      return {{l, b}, {l, t + 2}, {l + 2, t}, {rt - 2, t}, {rt, t + 2}, {rt, b}};
    case tsBackSlant:
      if (FSoftCorners) return {{l, b}, {l + h - 2, t + 2}, {l + h + 4, t}, {rt - 2, t}, {rt, t + 2}, {rt, b}};
      return {{l, b}, {l + h, t}, {rt - 2, t}, {rt, t + 2}, {rt, b}};
    case tsSquareCorners:
      return {{l, b}, {l, t}, {rt, t}, {rt, b}};
  }
  return {};
}

// Unlike GetTabRect, this does not skip hidden tabs.
std::vector<TPoint> TFcCustomTabControl::TabShape(int Index) {
  UpdateLayout();
  if (Index < 0 || Index >= FTabs->Count()) return {};
  std::vector<TPoint> points = LogicalTabShape(Index);
  CheckTabShape(FTabStyle, FSoftCorners, points.size());
  for (TPoint& p : points) p = LogicalToClient(p);
  return points;
}

bool TFcCustomTabControl::TabFullyShown(int Index) {
  UpdateLayout();
  if (Index < 0 || Index >= FTabs->Count() || !FTabs->Items(Index)->Visible) return false;
  // Without scrolling, every visible tab counts as fully shown.
  if (!FScrollingNeeded) return true;
  return TabShownAt(Index, ScrollOffset());
}

bool TFcCustomTabControl::TabShownAt(int Index, int S) {
  // v is the strip length left for tabs after both scroller buttons, both margins and, when shown,
  // the close and menu buttons with 2 pixels each. Example: v = 300 and S = 100: a tab from 120 to
  // 380 is shown (380 - 100 = 280), while one starting at 90 is not. The reverse sequence measures
  // back from S.
  const int v = StripLength() - 2 * ScrollerButtonExtent() - 2 * FMargin - (FShowCloseButton ? CloseButtonExtent() + 2 : 0) -
                (FShowMenuButton ? MenuButtonExtent() + 2 : 0);
  const TFcTabData* tab = FTabs->Items(Index);
  if (FTabSequence == tsStandard) return tab->Left >= S && tab->Right - S <= v;
  return S >= tab->Right && S - tab->Left <= v;
}

// Returns the offset the strip would have with First as the first shown tab; FFirstShownTab is
// restored before returning.
int TFcCustomTabControl::OffsetFor(int First) {
  const int saved = FFirstShownTab;
  FFirstShownTab = First;
  const int s = ScrollOffset();
  FFirstShownTab = saved;
  return s;
}

// The current tab is tested first, so it wins where it overlaps a neighbour. The other tabs are
// then tried once each, starting at the first shown tab and wrapping around. A hit needs a fully
// shown tab, the point inside its bounding rectangle (edges included) and inside its polygon
// region.
int TFcCustomTabControl::TabAtPos(int X, int Y) {
  UpdateLayout();
  const int count = FTabs->Count();
  if (count == 0 || FFirstShownTab < 0) return -1;
  auto hit = [&](int i) {
    if (!TabFullyShown(i)) return false;
    const TRect r = GetTabRect(i);
    if (X < r.Left || X > r.Right || Y < r.Top || Y > r.Bottom) return false;
    HRGN region = TabRegion(i);
    return region && PtInRegion(region, X, Y);
  };
  if (FTabIndex >= 0 && FTabIndex < count && hit(FTabIndex)) return FTabIndex;
  int i = FFirstShownTab;
  do {
    if (i != FTabIndex && hit(i)) return i;
    i = (i + 1) % count;
  } while (i != FFirstShownTab);
  return -1;
}

// Regions are cached by client rectangle, so a later call for the same rectangle returns the same
// handle. Layout and scrolling clear the cache because the rectangles move. Fewer than three
// points give no region, and a failed creation throws.
HRGN TFcCustomTabControl::TabRegion(int Index) {
  const TRect r = GetTabRect(Index);
  if (HRGN cached = FRegionCache->Find(r)) return cached;
  std::vector<TPoint> points = TabShape(Index);
  if (points.size() < 3) return nullptr;
  HRGN region = CreatePolygonRgn(points.data(), static_cast<int>(points.size()), ALTERNATE);
  if (!region) throw EFcTabControlError("Error creating region");
  FRegionCache->Add(r, region);
  return region;
}

// ---- scrolling ----

int TFcCustomTabControl::FirstVisibleTab() const {
  for (int i = 0; i < FTabs->Count(); ++i)
    if (FTabs->Items(i)->Visible) return i;
  return -1;
}

int TFcCustomTabControl::LastVisibleTab() const {
  for (int i = FTabs->Count() - 1; i >= 0; --i)
    if (FTabs->Items(i)->Visible) return i;
  return -1;
}

// Applies only to single-line strips. Going forward moves only while the last visible tab is cut
// off, to the next visible tab that would be fully shown as the first. Going back does the same
// while the first visible tab is cut off. The close button and OnScrolledTabs are updated even
// when nothing moved.
void TFcCustomTabControl::ScrollTabs(bool Forward) {
  UpdateLayout();
  if (FMultiLine) return;
  const int count = FTabs->Count();
  const int old = FFirstShownTab;
  if (Forward) {
    const int last = LastVisibleTab();
    if (FFirstShownTab < count - 1 && last >= 0 && !TabFullyShown(last)) {
      for (int i = FFirstShownTab + 1; i < count; ++i)
        if (FTabs->Items(i)->Visible && TabShownAt(i, OffsetFor(i))) {
          FFirstShownTab = i;
          break;
        }
    }
  } else {
    const int first = FirstVisibleTab();
    if (FFirstShownTab > 0 && first >= 0 && !TabFullyShown(first)) {
      for (int i = FFirstShownTab - 1; i >= 0; --i)
        if (FTabs->Items(i)->Visible && TabShownAt(i, OffsetFor(i))) {
          FFirstShownTab = i;
          break;
        }
    }
  }
  // A move shifts every client rectangle, so the cached regions no longer match.
  if (FFirstShownTab != old) {
    FRegionCache->Clear();
    Invalidate();
    InvalidateStripButtons();
  }
  if (FShowCloseButtonOnActiveTab) UpdateActiveTabCloseButton();
  if (OnScrolledTabs) OnScrolledTabs(this);
}

// ---- the layout ----

void TFcCustomTabControl::UpdateLayout() {
  // FInLayout stops calls made during DoLayout from starting a layout of their own.
  if (FLayoutDirty && !FInLayout) DoLayout();
}

// Finds the smallest row count, tried from one upward, in which the tabs fit; each row's limit is
// shortened by the indents, and hidden tabs have length -1. A tab wraps when it would reach the
// limit and its row is not empty. Example: strip 300, margin 4, no indent or overlap, five tabs of
// 100: one row fails at the third tab, two rows fail at the fifth, and three rows fit. When no
// count below the tab count fits, each tab gets its own row.
int TFcCustomTabControl::CountRows(const std::vector<int>& Lengths) {
  if (!FMultiLine) return 1;
  const int ov = Overlap(FFixedDimension);
  const int strip = StripLength();
  const int tabs = static_cast<int>(std::count_if(Lengths.begin(), Lengths.end(), [](int l) { return l >= 0; }));
  for (int n = 1; n < tabs; ++n) {
    const int limit = strip - 2 * FMargin - (n - 1) * FRowIndent;
    int rows = 1, pos = FMargin;
    bool empty = true, fits = true;
    for (int length : Lengths) {
      if (length < 0) continue;
      if (!empty && pos + length >= limit) {
        if (rows == n) {
          fits = false;
          break;
        }
        ++rows;
        pos = FMargin;
      }
      pos += length - ov + 1;
      empty = false;
    }
    if (fits) return rows;
  }
  return std::max(tabs, 1);
}

// Rows are laid from the card outward: row 0 sits at the tab area's inner edge and each further
// row one step out. Example: depth 61, thickness 22, step 18: rows start at 39, 21 and 3. The
// standard sequence lays tabs rightward from FMargin; the reverse sequence lays them leftward from
// -FMargin. Wrapping uses one limit for all rows and stops at FRowCount rows.
void TFcCustomTabControl::PlaceTabs(const std::vector<int>& Lengths) {
  const int ov = Overlap(FFixedDimension);
  int available = StripLength() - 2 * FMargin;
  if (FMultiLine) available -= (FRowCount - 1) * FRowIndent;
  const int depth = TabDepth();
  const bool standard = FTabSequence == tsStandard;
  int x = standard ? FMargin : -FMargin, row = 0;
  bool empty = true;
  for (int i = 0; i < FTabs->Count(); ++i) {
    if (Lengths[i] < 0) continue;
    TFcTabData* tab = FTabs->Items(i);
    const int length = Lengths[i];
    const int reach = standard ? x + length : -x + length;
    if (FMultiLine && !empty && reach >= available && row + 1 < FRowCount) {
      ++row;
      x = standard ? FMargin : -FMargin;
    }
    const int y = depth - FFixedDimension - row * (FFixedDimension - FRowOverlap);
    if (standard) {
      tab->SetRect({x, y, x + length, y + FFixedDimension});
      x += length - ov + 1;
    } else {
      tab->SetRect({x - length, y, x, y + FFixedDimension});
      x += ov - length - 1;
    }
    tab->Row = row;
    empty = false;
  }
  if (!standard) {
    // A single row moves to where its laid length ends, as the standard sequence's would.
    int leftmost = 0;
    for (int i = 0; i < FTabs->Count(); ++i)
      if (Lengths[i] >= 0) leftmost = std::min(leftmost, FTabs->Items(i)->Left);
    // Example: two tabs of 50, no overlap, margin 4: they are laid at -54..-4 and -105..-55, and a
    // shift of 109 moves them to 55..105 and 4..54.
    const int shift = FMultiLine ? ClientWidth() : FMargin - leftmost;
    for (int i = 0; i < FTabs->Count(); ++i) {
      if (Lengths[i] < 0) continue;
      TFcTabData* tab = FTabs->Items(i);
      tab->Left += shift;
      tab->Right += shift;
    }
  }
}

// When rows are aligned and tab length is automatic, each row's free length is spread over its
// tabs, with the remainder going one pixel each to the first tabs grown. Example: 10 free pixels
// over three tabs grow them by 4, 3 and 3; standard tabs end up shifted by 0, 4 and 7, with right
// edges moved by 4, 7 and 10. Reversing the order puts the leftmost tab at the front, so laid
// spans the whole row.
void TFcCustomTabControl::AlignRows() {
  if (!FMultiLine || !FAlignTabs) return;
  if ((!Vertical() && FTabWidth != 0) || (Vertical() && FTabHeight != 0)) return;
  const bool standard = FTabSequence == tsStandard;
  for (int row = 0; row < FRowCount; ++row) {
    std::vector<TFcTabData*> tabs;
    for (int i = 0; i < FTabs->Count(); ++i) {
      TFcTabData* tab = FTabs->Items(i);
      if (tab->Visible && tab->Row == row) tabs.push_back(tab);
    }
    if (tabs.empty()) continue;
    if (!standard) std::reverse(tabs.begin(), tabs.end());
    const int laid = tabs.back()->Right - tabs.front()->Left;
    const int free = StripLength() - 2 * FMargin - (FRowCount - 1) * FRowIndent - laid - (RoundStyle(FTabStyle) ? 4 : 0);
    if (free <= 0) continue;
    const int count = static_cast<int>(tabs.size());
    int moved = 0;
    // Standard sequence grows from the strip's start, reverse from its end.
    for (int k = 0; k < count; ++k) {
      const int position = standard ? k : count - 1 - k;
      const int grow = free / count + (k < free % count ? 1 : 0);
      TFcTabData* tab = tabs[position];
      if (standard) {
        tab->Left += moved;
        tab->Right += moved + grow;
      } else {
        tab->Right -= moved;
        tab->Left -= moved + grow;
      }
      moved += grow;
    }
  }
}

// Keeps the scroll position across a relayout where possible. Starting at the old first shown tab
// (clamped into range), it searches forward, then backward, for a visible tab that would be fully
// shown as the first; failing that it uses the first visible tab. Without scrolling the first
// shown tab is simply the first visible tab.
void TFcCustomTabControl::UpdateFirstShownTab() {
  const int first = FirstVisibleTab();
  if (!FScrollingNeeded) {
    FFirstShownTab = first;
    return;
  }
  const int count = FTabs->Count();
  const int old = std::clamp(FFirstShownTab, 0, std::max(count - 1, 0));
  for (int i = old; i < count; ++i)
    if (FTabs->Items(i)->Visible && TabShownAt(i, OffsetFor(i))) {
      FFirstShownTab = i;
      return;
    }
  for (int i = old - 1; i >= 0; --i)
    if (FTabs->Items(i)->Visible && TabShownAt(i, OffsetFor(i))) {
      FFirstShownTab = i;
      return;
    }
  FFirstShownTab = first;
}

// Keeps the selection on a tab that CanChange accepts: the current tab or the nearest one after
// it, else the nearest one before it, else none (-1). An index past the end starts the backward
// search at the last tab. Nothing changes when no tab is visible or nothing is selected.
void TFcCustomTabControl::ValidateSelection() {
  const int count = FTabs->Count();
  if (FirstVisibleTab() < 0 || FTabIndex < 0) return;
  int result = -1;
  for (int i = FTabIndex; i < count && result < 0; ++i)
    if (CanChange(i)) result = i;
  for (int i = std::min(FTabIndex, count) - 1; i >= 0 && result < 0; --i)
    if (CanChange(i)) result = i;
  if (result != FTabIndex) WithInternalChange([&] { SetTabIndex(result); });
}

// The order of steps matters. Sizes, row count, placement and alignment come first. Scrolling
// needs the placed positions, the first shown tab needs the scrolling flag, and the page rectangle
// comes last. The dirty flag is cleared on entry, so a request made during the layout leaves it
// set for the next UpdateLayout.
void TFcCustomTabControl::DoLayout() {
  rtl::TFlagScope inLayout(FInLayout);
  FLayoutDirty = false;
  const int count = FTabs->Count();
  // Content sizes, their common thickness across the strip, then the outer sizes.
  std::vector<TSize> content(count);
  int thickness = 0;
  for (int i = 0; i < count; ++i) {
    if (!FTabs->Items(i)->Visible) continue;
    content[i] = TabContentSize(i);
    thickness = std::max(thickness, Vertical() ? content[i].cx : content[i].cy);
  }
  const TSize minimum = OuterSize(MinimumContent(FBoldCurrentTab));
  int fixed = Vertical() ? minimum.cx : minimum.cy;
  std::vector<int> lengths(count, -1);
  for (int i = 0; i < count; ++i) {
    if (!FTabs->Items(i)->Visible) continue;
    (Vertical() ? content[i].cx : content[i].cy) = thickness;
    const TSize outer = OuterSize(content[i]);
    fixed = std::max(fixed, Vertical() ? outer.cx : outer.cy);
    lengths[i] = Vertical() ? outer.cy : outer.cx;
  }
  if (!Vertical() && FTabHeight > 0) fixed = FTabHeight;
  if (Vertical() && FTabWidth > 0) fixed = FTabWidth;
  FFixedDimension = fixed;
  FRowCount = 1;
  // Each tab's length is capped at the usable strip, so one long caption cannot exceed it. A strip
  // too small to give a positive cap leaves the lengths as measured.
  const int cap = StripLength() - 2 * FMargin - (RoundStyle(FTabStyle) ? 4 : 0);
  for (int& length : lengths)
    if (length >= 0 && cap > 0) length = std::min(length, cap);
  SetRowCount(CountRows(lengths));
  PlaceTabs(lengths);
  AlignRows();
  FRegionCache->Clear();
  FScrollingNeeded = false;
  // Only single-line strips scroll. After the reverse shift the first visible tab is the farthest
  // one, so its right edge is the end. Scroller buttons are not subtracted here, unlike in
  // TabShownAt.
  if (!FMultiLine) {
    const int edge = FTabSequence == tsStandard ? (LastVisibleTab() >= 0 ? FTabs->Items(LastVisibleTab())->Right : 0)
                                                : (FirstVisibleTab() >= 0 ? FTabs->Items(FirstVisibleTab())->Right : 0);
    FScrollingNeeded = edge > StripLength() - 2 * FMargin - (FShowCloseButton ? CloseButtonExtent() + 2 : 0) -
                                  (FShowMenuButton ? MenuButtonExtent() + 2 : 0);
  }
  UpdateFirstShownTab();
  if (FMultiLine && FTabIndex >= 0 && FTabIndex < count) BringRowToFront(FTabIndex);
  ValidateSelection();
  // A new layout can push the active tab out of view (or bring it back): its close button follows.
  UpdateActiveTabCloseButton();
  // Pages are realigned only when the page area has moved, and not while loading.
  const TRect page = PageRect();
  if (page != FLastPageRect) {
    FLastPageRect = page;
    if (!HasState(csLoading)) Realign();
  }
}
