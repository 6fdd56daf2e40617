// The framed tab control: the layout of its tabs for every orientation, sequence and shape
// (outer sizes, overlap, rows, scrolling, the card and the point-to-tab mapping), the tab
// outline and region cache errors, selection with its veto and events by code, mouse and keys,
// hot tracking on its timer, tab hints, drag reordering with its XOR indicator and
// auto-scroll, the close request, and a picture of the six shapes on the four sides.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "controls/base/FcGrafx.h"
#include "controls/base/FcTabs.h"
#include "platform/classes/Filer.h"
#include "platform/controls/StdCtrls.h"
#include "platform/gdi/Objects.h"
#include "platform/gdi/Surface.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/ImgList.h"
#include "platform/os/Input.h"
#include "platform/os/Presenter.h"
#include "tests/support/HeadlessApp.h"
#include "tests/support/InputDriver.h"
#include "tests/support/Snapshot.h"

namespace {

// A tab control whose page operations are seen by the test: closing counts, moving the active
// tab moves its record as a page control moves its page.
class TTestTabs : public TFcCustomTabControl {
 public:
  using TFcCustomTabControl::TFcCustomTabControl;
  using TFcCustomTabControl::DragOver;
  int Closed = 0;
  // Every rectangle the drop indicator was drawn or erased at.
  std::vector<TRect> Indicators;

  void DrawDragIndicator(const TRect& Rect) override {
    Indicators.push_back(Rect);
    TFcCustomTabControl::DrawDragIndicator(Rect);
  }

  void SetCaptions(const std::vector<std::string>& Captions) {
    Tabs()->Clear();
    for (const std::string& c : Captions) Tabs()->Add()->Caption = c;
    RequestRelayout();
  }

 protected:
  void CloseActiveTab() override { ++Closed; }
  void MoveActiveTab(int Target) override {
    Tabs()->Move(TabIndex(), Target);
    SetTabIndexSilently(Target);
    RequestRelayout();
  }
};

TPoint Centre(const TRect& R) { return {(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2}; }

const TFcTabStyle kStyles[] = {tsSingleSlant, tsDoubleSlant, tsCutCorner, tsRoundCorners, tsBackSlant, tsSquareCorners};
const TFcTabOrientation kOrientations[] = {toTop, toLeft, toBottom, toRight};

class FcTabsTest : public test::HeadlessTest {
 protected:
  FcTabsTest() : Form(std::make_unique<TForm>(nullptr)) {
    Form->SetBorderStyle(bsNone);
    Form->SetBounds(0, 0, 320, 200);
    Tabs = new TTestTabs(Form.get());
    Tabs->SetName("Tabs");
    Tabs->SetParent(Form.get());
    Tabs->SetBounds(10, 10, 300, 150);
  }
  ~FcTabsTest() override { os::ResetInput(); }

  void Show() {
    Form->Show();
    App.ProcessMessages();
  }
  TPoint OnForm(TPoint P) { return Form->ScreenToClient(Tabs->ClientToScreen(P)); }
  void MoveTo(TPoint P) {
    Input.MoveTo(Form->Handle(), OnForm(P));
    App.ProcessMessages();
  }
  void ClickAt(TPoint P) {
    MoveTo(P);
    Input.Press();
    Input.Release();
    App.ProcessMessages();
  }
  void ClickTab(int Index) { ClickAt(Centre(Tabs->GetTabRect(Index))); }
  void Key(UINT K) {
    Input.Key(K);
    App.ProcessMessages();
  }
  // Records OnChanging (refusing the tabs in Refused), OnChange and OnPageChange.
  void Record(std::vector<int> Refused = {}) {
    Tabs->OnChanging = [this, Refused](TObject*, int NewIndex, bool& Allow) {
      Events.push_back("changing " + std::to_string(NewIndex));
      for (int r : Refused)
        if (r == NewIndex) Allow = false;
    };
    Tabs->OnChange = [this](TObject*) { Events.push_back("change " + std::to_string(Tabs->TabIndex())); };
    Tabs->OnPageChange = [this](TObject*) { Events.push_back("page " + std::to_string(Tabs->TabIndex())); };
  }

  std::unique_ptr<TForm> Form;
  TTestTabs* Tabs = nullptr;
  test::TInputDriver Input;
  std::vector<std::string> Events;
};

// ---- layout ----

TEST_F(FcTabsTest, EachStyleSizesItsTabsFromTheCaptionAsItsTableSays) {
  TBitmap probe;
  TCanvas* canvas = probe.Canvas();
  canvas->SetFont(Tabs->Font());
  const TSize text = canvas->TextExtent("Tab");
  for (TFcTabStyle style : kStyles) {
    SCOPED_TRACE(EnumInfo(style).Names[style]);
    Tabs->SetTabStyle(style);
    Tabs->SetCaptions({"Tab", "Tab"});
    Tabs->UpdateLayout();
    const std::string sample = style == tsRoundCorners || style == tsSquareCorners ? "AAA" : "A";
    // Beside an image (even none) the caption keeps ImageMargin.
    const int w = std::max(Tabs->ImageMargin() + text.cx, canvas->TextWidth(sample));
    const int h = std::max(text.cy, std::abs(Tabs->Font()->Height()));
    const int c = w + 2, d = h + 2;
    int width = 0, height = 0, overlap = 0;
    switch (style) {
      case tsSingleSlant:
      case tsBackSlant:
        width = 2 * ((h + 6) / 2) + c + 4, height = h + 6;
        break;
      case tsDoubleSlant:
        width = 2 * d + c + 4, height = h + 6;
        break;
      case tsCutCorner:
        width = 2 * 6 + c + 6, height = h + 7;
        break;
      case tsRoundCorners:
      case tsSquareCorners:
        width = w + 6, height = h + 6;
        break;
    }
    switch (style) {
      case tsSingleSlant:
      case tsBackSlant:
        overlap = height / 2;
        break;
      case tsDoubleSlant:
        overlap = height;
        break;
      case tsSquareCorners:
        overlap = 0;  // TabOverlap -1, plus one
        break;
      default:
        overlap = -1;
    }
    const TFcTabData* first = Tabs->Tabs()->Items(0);
    const TFcTabData* second = Tabs->Tabs()->Items(1);
    EXPECT_EQ(first->Right - first->Left, width);
    EXPECT_EQ(Tabs->FixedDimension(), height);
    EXPECT_EQ(first->Bottom - first->Top, height);
    EXPECT_EQ(second->Left, first->Right - overlap + 1) << "neighbours overlap by Overlap(FixedDimension)";
  }
}

// Left tabs with vertical text: the caption's extents turn, and the side column of the table
// gives the tab's thickness across the strip and its length along it.
TEST_F(FcTabsTest, SideTabsWithVerticalTextSizeFromTheSideColumn) {
  Tabs->SetTabOrientation(toLeft);
  Tabs->SetTextOrientation(orVertical);
  TBitmap probe;
  TCanvas* canvas = probe.Canvas();
  canvas->SetFont(Tabs->Font());
  const TSize text = canvas->TextExtent("Tab");
  for (TFcTabStyle style : kStyles) {
    SCOPED_TRACE(EnumInfo(style).Names[style]);
    Tabs->SetTabStyle(style);
    Tabs->SetCaptions({"Tab", "Tab"});
    Tabs->UpdateLayout();
    const std::string sample = style == tsRoundCorners || style == tsSquareCorners ? "AAA" : "A";
    const int w = std::max(Tabs->ImageMargin() + text.cy, std::abs(Tabs->Font()->Height()));
    const int h = std::max(text.cx, canvas->TextWidth(sample));
    const int c = w + 2, d = h + 2;
    int thickness = w + 6, length = 0;
    switch (style) {
      case tsSingleSlant:
      case tsBackSlant:
        length = 2 * ((w + 6) / 2) + d + 4;
        break;
      case tsDoubleSlant:
        length = 2 * c + d + 4;
        break;
      case tsCutCorner:
        thickness = w + 7, length = 2 * 6 + d + 6;
        break;
      case tsRoundCorners:
      case tsSquareCorners:
        length = h + 6;
        break;
    }
    const TFcTabData* first = Tabs->Tabs()->Items(0);
    EXPECT_EQ(Tabs->FixedDimension(), thickness);
    EXPECT_EQ(first->Bottom - first->Top, thickness);
    EXPECT_EQ(first->Right - first->Left, length);
    EXPECT_EQ(Tabs->GetTabRect(0).Width(), thickness);
    EXPECT_EQ(Tabs->GetTabRect(0).Height(), length);
  }
}

TEST_F(FcTabsTest, FixedSizesReplaceTheMeasuredOnesAndNegativeValuesAreIgnored) {
  Tabs->SetCaptions({"A long caption", "B"});
  Tabs->SetTabWidth(50);
  Tabs->SetTabHeight(22);
  Tabs->SetTabWidth(-3);
  Tabs->SetTabHeight(-1);
  Tabs->UpdateLayout();
  EXPECT_EQ(Tabs->TabWidth(), 50);
  EXPECT_EQ(Tabs->Tabs()->Items(0)->Right - Tabs->Tabs()->Items(0)->Left, 50);
  EXPECT_EQ(Tabs->FixedDimension(), 22);
  // Left tabs: the width is the row's thickness.
  Tabs->SetTabOrientation(toLeft);
  Tabs->UpdateLayout();
  EXPECT_EQ(Tabs->FixedDimension(), 50);
  EXPECT_EQ(Tabs->TabArea().Right, 50);
}

// Every side and sequence: the shown tabs lie in the tab area, in sequence order along the strip,
// the card beside them, and a point inside each shown tab hits it.
TEST_F(FcTabsTest, EveryOrientationAndSequenceMapsTheTabsOntoItsSideAndHitsThem) {
  Tabs->SetCaptions({"One", "Two", "Three"});
  for (TFcTabSequence sequence : {tsStandard, tsReverse})
    for (TFcTabOrientation o : kOrientations)
      for (TFcTabStyle style : kStyles) {
        SCOPED_TRACE(std::string(EnumInfo(o).Names[o]) + " " + EnumInfo(sequence).Names[sequence] + " " +
                     EnumInfo(style).Names[style]);
        Tabs->SetTabOrientation(o);
        Tabs->SetTabSequence(sequence);
        Tabs->SetTabStyle(style);
        Tabs->SetTabIndex(1);
        const TRect area = Tabs->TabArea(), card = Tabs->CardRect(0);
        std::vector<TRect> rects;
        for (int i = 0; i < 3; ++i) rects.push_back(Tabs->GetTabRect(i));
        EXPECT_TRUE(Tabs->TabFullyShown(1)) << "the selected tab is scrolled into view";
        for (int i = 0; i < 3; ++i) {
          // Long tabs on a short side scroll; a tab out of view is not hit.
          if (!Tabs->TabFullyShown(i)) {
            EXPECT_NE(Tabs->TabAtPos(Centre(rects[i])), i);
            continue;
          }
          EXPECT_GE(rects[i].Left, area.Left - 2);
          EXPECT_GE(rects[i].Top, area.Top - 2);
          EXPECT_LE(rects[i].Right, area.Right + 2);
          EXPECT_LE(rects[i].Bottom, area.Bottom + 2);
          EXPECT_EQ(Tabs->TabAtPos(Centre(rects[i])), i);
        }
        // The direction the sequence runs in on the screen.
        const bool standard = sequence == tsStandard;
        const TPoint a = Centre(rects[0]), b = Centre(rects[2]);
        switch (o) {
          case toTop:
          case toBottom:
            EXPECT_EQ(a.X < b.X, standard);
            break;
          case toLeft:
            EXPECT_EQ(a.Y > b.Y, standard) << "left tabs run upward";
            break;
          case toRight:
            EXPECT_EQ(a.Y < b.Y, standard);
            break;
        }
        // The card lies on the side away from the tabs' outer edge, touching them.
        switch (o) {
          case toTop:
            EXPECT_EQ(rects[1].Bottom, card.Top);
            break;
          case toBottom:
            EXPECT_EQ(rects[1].Top, card.Bottom);
            break;
          case toLeft:
            EXPECT_EQ(rects[1].Right, card.Left);
            break;
          case toRight:
            EXPECT_EQ(rects[1].Left, card.Right);
            break;
        }
        EXPECT_EQ(Tabs->TabAtPos(Centre(card)), -1) << "the card is no tab";
      }
}

TEST_F(FcTabsTest, WithoutTabsNothingIsHitAndTheCardIsTheWholeControl) {
  Tabs->SetCaptions({});
  EXPECT_EQ(Tabs->TabAtPos(5, 5), -1);
  EXPECT_EQ(Tabs->CardRect(0), Tabs->ClientRect());
  Tabs->SetTabIndex(0);
  EXPECT_EQ(Tabs->TabIndex(), -1);
  Show();
  Tabs->SetFocus();
  Key(VK_RIGHT);
  EXPECT_EQ(Tabs->TabIndex(), -1);
  // Hidden tabs count as none.
  Tabs->SetCaptions({"Hidden"});
  Tabs->Tabs()->Items(0)->Visible = false;
  EXPECT_EQ(Tabs->TabAtPos(5, 5), -1);
  EXPECT_EQ(Tabs->GetTabRect(0), TRect());
}

TEST_F(FcTabsTest, TheCardFrameDecidesThePageRectangle) {
  Tabs->SetCaptions({"One"});
  Tabs->UpdateLayout();
  const TRect card = Tabs->CardRect(0);
  EXPECT_EQ(card, TRect(0, Tabs->FixedDimension(), 299, 149));
  // With the shadow the frame stands 2 pixels in on the right and the bottom.
  EXPECT_EQ(Tabs->PageRect(), TRect(1, card.Top + 1, 297, 147));
  Tabs->SetShowShadow(false);
  EXPECT_EQ(Tabs->PageRect(), TRect(1, card.Top + 1, 299, 149));
  Tabs->SetShowFullFrame(false);
  EXPECT_FALSE(Tabs->ShowShadow());
  EXPECT_EQ(Tabs->PageRect(), TRect(0, card.Top + 1, 300, 150));
  Tabs->SetShowShadow(true);
  EXPECT_TRUE(Tabs->ShowFullFrame()) << "a shadow needs the full frame";
  Tabs->SetCardVisible(false);
  EXPECT_EQ(Tabs->PageRect(), TRect(-2, -2, -1, -1));
}

TEST_F(FcTabsTest, AnOverflowingRowScrollsUntilTheLastTabShows) {
  Tabs->SetTabWidth(60);
  Tabs->SetCaptions({"0", "1", "2", "3", "4", "5", "6", "7"});
  Tabs->UpdateLayout();
  ASSERT_TRUE(Tabs->ScrollingNeeded());
  EXPECT_EQ(Tabs->FirstShownTab(), 0);
  EXPECT_FALSE(Tabs->TabFullyShown(7));
  int scrolled = 0;
  Tabs->OnScrolledTabs = [&](TObject*) { ++scrolled; };
  int steps = 0;
  while (!Tabs->TabFullyShown(7) && steps < 20) {
    Tabs->ScrollTabs(true);
    ++steps;
  }
  ASSERT_TRUE(Tabs->TabFullyShown(7));
  const int last = Tabs->FirstShownTab();
  EXPECT_GT(last, 0);
  EXPECT_EQ(scrolled, steps);
  Tabs->ScrollTabs(true);
  EXPECT_EQ(Tabs->FirstShownTab(), last) << "no further than the last tab";
  // The first shown tab now stands at the strip's start and is hit there.
  EXPECT_EQ(Tabs->GetTabRect(last).Left, 0);
  EXPECT_EQ(Tabs->TabAtPos(5, Tabs->GetTabRect(last).Top + 8), last);
  EXPECT_FALSE(Tabs->TabFullyShown(0));
  EXPECT_EQ(Tabs->TabAtPos(Centre(Tabs->GetTabRect(0))), -1) << "a tab scrolled away is not hit";
  // Selecting a tab before the first shown one scrolls back to it.
  Tabs->SetTabIndex(1);
  EXPECT_EQ(Tabs->FirstShownTab(), 1);
  // Selecting the last one scrolls forward until it shows.
  Tabs->SetTabIndex(7);
  EXPECT_TRUE(Tabs->TabFullyShown(7));
  while (Tabs->FirstShownTab() > 0 && steps < 40) {
    Tabs->ScrollTabs(false);
    ++steps;
  }
  EXPECT_EQ(Tabs->FirstShownTab(), 0);
}

TEST_F(FcTabsTest, MultiLineRowsAreFilledGreedilyAndTheSelectedRowMovesToTheCard) {
  Tabs->SetTabStyle(tsSquareCorners);
  Tabs->SetTabWidth(90);
  Tabs->SetMultiLine(true);
  Tabs->SetCaptions({"0", "1", "2", "3", "4", "5", "6", "7", "8"});
  Tabs->UpdateLayout();
  // 297 pixels of strip less the row indent: three tabs of 90 a row.
  ASSERT_EQ(Tabs->RowCount(), 3);
  std::vector<int> rows;
  for (int i = 0; i < 9; ++i) rows.push_back(Tabs->Tabs()->Items(i)->Row);
  EXPECT_EQ(rows, (std::vector<int>{0, 0, 0, 1, 1, 1, 2, 2, 2}));
  EXPECT_FALSE(Tabs->ScrollingNeeded());
  // Each row behind stands RowIndent further along.
  EXPECT_EQ(Tabs->GetTabRect(3).Left - Tabs->GetTabRect(0).Left, 5);
  // Selecting a tab of the middle row rotates the rows: it lies next to the card, the rows
  // keep their cyclic order.
  Tabs->SetTabIndex(4);
  rows.clear();
  for (int i = 0; i < 9; ++i) rows.push_back(Tabs->Tabs()->Items(i)->Row);
  EXPECT_EQ(rows, (std::vector<int>{2, 2, 2, 0, 0, 0, 1, 1, 1}));
  EXPECT_EQ(Tabs->GetTabRect(5).Bottom, Tabs->CardRect(0).Top);
  EXPECT_EQ(Tabs->TabAtPos(Centre(Tabs->GetTabRect(0))), 0);
  // A new layout keeps the selected row next to the card.
  Tabs->SetRowIndent(4);
  Tabs->UpdateLayout();
  EXPECT_EQ(Tabs->Tabs()->Items(4)->Row, 0);
}

TEST_F(FcTabsTest, AlignTabsSpreadsTheFreeLengthOverARow) {
  Tabs->SetMultiLine(true);
  Tabs->SetTabStyle(tsSquareCorners);
  std::vector<std::string> captions;
  for (int i = 0; i < 12; ++i) captions.push_back("Caption " + std::to_string(i));
  Tabs->SetCaptions(captions);
  Tabs->SetAlignTabs(true);
  Tabs->UpdateLayout();
  ASSERT_GT(Tabs->RowCount(), 1);
  for (int row = 0; row < Tabs->RowCount(); ++row) {
    int first = -1, last = -1;
    for (int i = 0; i < 12; ++i)
      if (Tabs->Tabs()->Items(i)->Row == row) {
        if (first < 0) first = i;
        last = i;
      }
    const int laid = Tabs->Tabs()->Items(last)->Right - Tabs->Tabs()->Items(first)->Left;
    EXPECT_EQ(laid, Tabs->StripLength() - (Tabs->RowCount() - 1) * Tabs->RowIndent() - 4) << "row " << row;
  }
}

// ---- outlines, regions, streaming ----

TEST_F(FcTabsTest, AnOutlineOfTheWrongSizeAndABadCacheCapacityAreErrors) {
  for (TFcTabStyle style : kStyles)
    for (bool soft : {false, true}) {
      const int n = TFcCustomTabControl::ExpectedShapePoints(style, soft);
      EXPECT_NO_THROW(TFcCustomTabControl::CheckTabShape(style, soft, n));
      try {
        TFcCustomTabControl::CheckTabShape(style, soft, n + 1);
        ADD_FAILURE() << "no error";
      } catch (const EFcTabControlError& e) {
        EXPECT_STREQ(e.what(), "Incorrect number of points in tab shape");
      }
    }
  EXPECT_EQ(TFcCustomTabControl::ExpectedShapePoints(tsSingleSlant, true), 6);
  EXPECT_EQ(TFcCustomTabControl::ExpectedShapePoints(tsDoubleSlant, false), 4);
  TFcTabRegionCache cache;
  for (int bad : {0, -2}) {
    try {
      cache.SetCapacity(bad);
      ADD_FAILURE() << bad;
    } catch (const EFcTabControlError& e) {
      EXPECT_STREQ(e.what(), "Capacity must be -1 (to cache all regions) or > 0");
    }
  }
  // The most recent regions stay, the oldest go.
  cache.SetCapacity(2);
  const TPoint tri[] = {{0, 0}, {10, 0}, {0, 10}};
  for (int i = 0; i < 3; ++i) cache.Add({i, 0, i + 5, 5}, CreatePolygonRgn(tri, 3, ALTERNATE));
  EXPECT_EQ(cache.Count(), 2);
  EXPECT_EQ(cache.Find({0, 0, 5, 5}), nullptr);
  EXPECT_NE(cache.Find({2, 0, 7, 5}), nullptr);
  cache.SetCapacity(-1);
  for (int i = 3; i < 6; ++i) cache.Add({i, 0, i + 5, 5}, CreatePolygonRgn(tri, 3, ALTERNATE));
  EXPECT_EQ(cache.Count(), 5);
  cache.SetCapacity(1);
  EXPECT_EQ(cache.Count(), 1);
  EXPECT_NE(cache.Find({5, 0, 10, 5}), nullptr);
}

TEST_F(FcTabsTest, APointInTheSlantBesideATabHitsTheNeighbourOrNothing) {
  Tabs->SetTabStyle(tsDoubleSlant);
  Tabs->SetCaptions({"One", "Two"});
  const TRect r = Tabs->GetTabRect(0);
  // The outer corners of a double slant are outside its polygon.
  EXPECT_EQ(Tabs->TabAtPos(r.Left + 1, r.Top + 1), -1);
  EXPECT_EQ(Tabs->TabAtPos(Centre(r)), 0);
}

TEST_F(FcTabsTest, TheRowThicknessIsStreamedAsFixedDimension) {
  Tabs->SetCaptions({"One"});
  Tabs->SetTabHeight(19);
  Tabs->UpdateLayout();
  const std::string text = WriteComponentText(Form.get());
  EXPECT_NE(text.find("FixedDimension = 19"), std::string::npos) << text;
}

// ---- selection ----

TEST_F(FcTabsTest, ALoadedTabControlStartsOnItsStreamedTab) {
  Tabs->SetCaptions({"One", "Two", "Three"});
  Record();
  Tabs->SetComponentState(csLoading, true);
  Tabs->SetTabIndex(2);
  EXPECT_TRUE(Events.empty()) << "while loading the value is only stored";
  Tabs->SetComponentState(csLoading, false);
  Tabs->Loaded();
  EXPECT_EQ(Tabs->TabIndex(), 2);
  EXPECT_EQ(Events, (std::vector<std::string>{"changing 2", "change 2", "page 2"}));
}

TEST_F(FcTabsTest, TabIndexOutOfRangeSelectsNothingWithoutEvents) {
  Tabs->SetCaptions({"One", "Two", "Three"});
  Record();
  Tabs->SetTabIndex(1);
  EXPECT_EQ(Events, (std::vector<std::string>{"changing 1", "change 1", "page 1"}));
  Events.clear();
  for (int bad : {3, 7, -1, -5}) {
    Tabs->SetTabIndex(1);
    Events.clear();
    Tabs->SetTabIndex(bad);
    EXPECT_EQ(Tabs->TabIndex(), -1) << bad;
    EXPECT_TRUE(Events.empty()) << bad;
  }
  // The veto comes before the change and can keep the tab.
  Tabs->SetTabIndex(0);
  Record({2});
  Events.clear();
  Tabs->SetTabIndex(2);
  EXPECT_EQ(Tabs->TabIndex(), 0);
  EXPECT_EQ(Events, (std::vector<std::string>{"changing 2"}));
  // A disabled or hidden tab is refused without asking.
  Events.clear();
  Tabs->Tabs()->Items(1)->Enabled = false;
  Tabs->SetTabIndex(1);
  EXPECT_EQ(Tabs->TabIndex(), 0);
  EXPECT_TRUE(Events.empty());
}

TEST_F(FcTabsTest, AVetoHoldsAgainstTheMouseAndTheKeysTryTheNextTab) {
  Tabs->SetCaptions({"One", "Two", "Three", "Four"});
  Tabs->SetTabIndex(0);
  auto* edit = new TEdit(Form.get());
  edit->SetParent(Form.get());
  edit->SetBounds(10, 170, 80, 20);
  Show();
  edit->SetFocus();
  Record({1});
  int clicks = 0;
  Tabs->OnTabClick = [&](TObject*) { ++clicks; };
  ClickTab(1);
  EXPECT_EQ(Tabs->TabIndex(), 0);
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(Tabs->Focused()) << "another tab than the active one leaves the focus where it is";
  ClickTab(0);
  EXPECT_TRUE(Tabs->Focused()) << "a click on the active tab takes the focus";
  EXPECT_EQ(clicks, 1);
  clicks = 0;
  ClickTab(2);
  EXPECT_EQ(Tabs->TabIndex(), 2);
  EXPECT_EQ(clicks, 1);
  // Left from 2: 1 refuses, 0 accepts; the keyboard asks once per tab.
  Events.clear();
  Key(VK_LEFT);
  EXPECT_EQ(Tabs->TabIndex(), 0);
  EXPECT_EQ(Events, (std::vector<std::string>{"changing 1", "changing 0", "change 0", "page 0"}));
  EXPECT_EQ(clicks, 2);
  Key(VK_LEFT);
  EXPECT_EQ(Tabs->TabIndex(), 3) << "wraps";
  Key(VK_HOME);
  EXPECT_EQ(Tabs->TabIndex(), 0);
  Key(VK_END);
  EXPECT_EQ(Tabs->TabIndex(), 3);
  // Disabled tabs are passed over.
  Tabs->Tabs()->Items(0)->Enabled = false;
  Key(VK_RIGHT);
  EXPECT_EQ(Tabs->TabIndex(), 2) << "3 -> 0 disabled -> 1 refused -> 2";
  ClickTab(0);
  EXPECT_EQ(Tabs->TabIndex(), 2);
}

TEST_F(FcTabsTest, LeftTabsAndTheReverseSequenceTurnTheArrowKeys) {
  Tabs->SetCaptions({"One", "Two", "Three"});
  Tabs->SetTabIndex(1);
  Show();
  Tabs->SetFocus();
  struct Case {
    TFcTabOrientation Orientation;
    TFcTabSequence Sequence;
    UINT Key;
    int Expected;
  };
  const Case cases[] = {
      {toTop, tsStandard, VK_RIGHT, 2}, {toTop, tsStandard, VK_UP, 0},    {toTop, tsReverse, VK_RIGHT, 0},
      {toTop, tsReverse, VK_LEFT, 2},   {toLeft, tsStandard, VK_UP, 2},   {toLeft, tsStandard, VK_DOWN, 0},
      {toLeft, tsReverse, VK_DOWN, 2},  {toRight, tsStandard, VK_DOWN, 2}, {toTop, tsStandard, VK_END, 2},
      {toLeft, tsStandard, VK_HOME, 2}, {toLeft, tsReverse, VK_HOME, 0},  {toBottom, tsReverse, VK_HOME, 2},
  };
  for (const Case& c : cases) {
    Tabs->SetTabOrientation(c.Orientation);
    Tabs->SetTabSequence(c.Sequence);
    Tabs->SetTabIndex(1);
    Key(c.Key);
    EXPECT_EQ(Tabs->TabIndex(), c.Expected) << EnumInfo(c.Orientation).Names[c.Orientation] << " "
                                            << EnumInfo(c.Sequence).Names[c.Sequence] << " key " << c.Key;
  }
}

TEST_F(FcTabsTest, TheArrowSearchEndsWhenEveryTabIsRefused) {
  Tabs->SetCaptions({"One", "Two", "Three"});
  Show();
  Tabs->SetFocus();
  ASSERT_EQ(Tabs->TabIndex(), -1);
  Record({0, 1, 2});
  Key(VK_RIGHT);
  EXPECT_EQ(Tabs->TabIndex(), -1);
  EXPECT_EQ(Events, (std::vector<std::string>{"changing 0", "changing 1", "changing 2"}));
  // Backward from no tab the search begins at the last one.
  Events.clear();
  Key(VK_LEFT);
  EXPECT_EQ(Tabs->TabIndex(), -1);
  EXPECT_EQ(Events, (std::vector<std::string>{"changing 2", "changing 1", "changing 0"}));
  // From a selected tab the search stops when it is back there.
  Tabs->OnChanging = nullptr;
  Tabs->SetTabIndex(1);
  Record({0, 2});
  Events.clear();
  Key(VK_LEFT);
  EXPECT_EQ(Tabs->TabIndex(), 1);
  EXPECT_EQ(Events, (std::vector<std::string>{"changing 0", "changing 2"}));
}

TEST_F(FcTabsTest, AnAcceleratorSelectsItsTab) {
  Tabs->SetCaptions({"&One", "&Two", "Th&ree"});
  Tabs->SetTabIndex(0);
  Show();
  Input.KeyDown(VK_MENU);
  Input.Key('R');
  Input.KeyUp(VK_MENU);
  App.ProcessMessages();
  EXPECT_EQ(Tabs->TabIndex(), 2);
  EXPECT_TRUE(Tabs->Focused());
}

TEST_F(FcTabsTest, TheCloseRequestClosesOnlyWhenOnCloseAllowsIt) {
  Tabs->SetCaptions({"One"});
  Tabs->RequestTabClose();
  EXPECT_EQ(Tabs->Closed, 0) << "nothing selected";
  Tabs->SetTabIndex(0);
  Tabs->RequestTabClose();
  EXPECT_EQ(Tabs->Closed, 0) << "no handler";
  bool offered = true;
  Tabs->OnClose = [&](TObject*, bool& Allow) { offered = Allow; };
  Tabs->RequestTabClose();
  EXPECT_FALSE(offered) << "AllowClose starts false";
  EXPECT_EQ(Tabs->Closed, 0);
  Tabs->OnClose = [&](TObject*, bool& Allow) { Allow = true; };
  Tabs->RequestTabClose();
  EXPECT_EQ(Tabs->Closed, 1);
}

// ---- hot tracking, hints, dragging ----

TEST_F(FcTabsTest, TheHotTabEndsOnTheTimerOnceTheMouseHasLeftTheTabs) {
  Tabs->SetCaptions({"One", "Two"});
  Tabs->Tabs()->Items(1)->Hint = "the second";
  Tabs->SetHint("the control");
  Tabs->Loaded();
  Tabs->SetTabHints(true);
  Show();
  MoveTo(Centre(Tabs->GetTabRect(1)));
  EXPECT_EQ(Tabs->HotTab(), 1);
  EXPECT_EQ(Tabs->Hint(), "the second");
  // Over the empty part of the tab area: no hint at all.
  MoveTo({280, Tabs->TabArea().Top + 4});
  EXPECT_EQ(Tabs->HotTab(), -1);
  EXPECT_EQ(Tabs->Hint(), "");
  MoveTo(Centre(Tabs->GetTabRect(0)));
  EXPECT_EQ(Tabs->HotTab(), 0);
  // Leaving past the control sends it no move: the 60 ms timer notices.
  Input.MoveTo(Form->Handle(), {315, 195});
  App.ProcessMessages();
  EXPECT_EQ(Tabs->HotTab(), 0);
  App.RunFor(70);
  EXPECT_EQ(Tabs->HotTab(), -1);
  EXPECT_EQ(Tabs->Hint(), "the control");
}

TEST_F(FcTabsTest, DraggingTheActiveTabOntoAnotherMovesIt) {
  Tabs->SetCaptions({"One", "Two", "Three"});
  Tabs->SetAllowTabDragging(true);
  Tabs->SetTabIndex(0);
  Show();
  const TPoint from = Centre(Tabs->GetTabRect(0)), to = Centre(Tabs->GetTabRect(2));
  MoveTo(from);
  Input.Press();
  App.ProcessMessages();
  for (int step = 1; step <= 6; ++step) MoveTo({from.X + (to.X - from.X) * step / 6, from.Y});
  Input.Release();
  App.ProcessMessages();
  EXPECT_EQ(Tabs->Tabs()->Items(0)->Caption, "Two");
  EXPECT_EQ(Tabs->Tabs()->Items(2)->Caption, "One");
  EXPECT_EQ(Tabs->TabIndex(), 2);
}

TEST_F(FcTabsTest, HoldingADraggedTabBesideTheControlScrollsAfter400AndThenEvery300Ms) {
  Tabs->SetTabWidth(60);
  Tabs->SetCaptions({"0", "1", "2", "3", "4", "5", "6", "7"});
  Tabs->SetAllowTabDragging(true);
  Tabs->SetTabIndex(7);
  Show();
  const int start = Tabs->FirstShownTab();
  ASSERT_GT(start, 2);
  MoveTo(Centre(Tabs->GetTabRect(7)));
  Input.Press();
  App.ProcessMessages();
  MoveTo(Centre(Tabs->GetTabRect(6)));
  // Over the card (no tab) the auto-scroll starts; it goes on beside the control.
  MoveTo({150, 100});
  MoveTo({-5, 100});
  App.RunFor(350);
  EXPECT_EQ(Tabs->FirstShownTab(), start);
  App.RunFor(100);
  EXPECT_EQ(Tabs->FirstShownTab(), start - 1);
  App.RunFor(300);
  EXPECT_EQ(Tabs->FirstShownTab(), start - 2);
  Input.Release();
  App.ProcessMessages();
  App.RunFor(600);
  EXPECT_EQ(Tabs->FirstShownTab(), start - 2) << "the drop stops the scrolling";
}

// On top tabs the indicator stands on the target's edge away from the active tab, 8 pixels
// before it and 7 after, 2 above the tab and 6 into it; where the slant leaves the outer corner
// further in it moves half a row toward the tab, and on the square shapes' trailing edge one
// pixel along.
TEST_F(FcTabsTest, TheDropIndicatorStandsOnTheTargetsEdgeAwayFromTheActiveTab) {
  Tabs->SetCaptions({"One", "Two", "Three"});
  Show();
  for (TFcTabStyle style : kStyles)
    for (bool leading : {true, false}) {
      SCOPED_TRACE(std::string(EnumInfo(style).Names[style]) + (leading ? " leading" : " trailing"));
      Tabs->SetTabStyle(style);
      Tabs->SetTabIndex(leading ? 2 : 0);
      const TRect target = Tabs->GetTabRect(1);
      const int half = Tabs->FixedDimension() / 2;
      int edge = leading ? target.Left : target.Right;
      if (leading && (style == tsDoubleSlant || style == tsBackSlant)) edge += half;
      if (!leading && (style == tsSingleSlant || style == tsDoubleSlant)) edge -= half;
      if (!leading && (style == tsCutCorner || style == tsRoundCorners || style == tsSquareCorners)) edge += 1;
      Tabs->Indicators.clear();
      bool accept = false;
      Tabs->DragOver(Tabs, Centre(target).X, Centre(target).Y, dsDragMove, accept);
      EXPECT_TRUE(accept);
      ASSERT_EQ(Tabs->Indicators.size(), 1u);
      EXPECT_EQ(Tabs->Indicators[0], TRect(edge - 8, target.Top - 2, edge + 7, target.Top + 6));
      // Over the active tab nothing is accepted and the indicator goes.
      const TRect active = Tabs->GetTabRect(Tabs->TabIndex());
      Tabs->DragOver(Tabs, Centre(active).X, Centre(active).Y, dsDragMove, accept);
      EXPECT_FALSE(accept);
      ASSERT_EQ(Tabs->Indicators.size(), 2u);
      EXPECT_EQ(Tabs->Indicators[1], Tabs->Indicators[0]) << "erased where it was drawn";
    }
}

TEST_F(FcTabsTest, TheDragIndicatorIsDrawnInXorAndASecondDrawErasesIt) {
  Tabs->SetCaptions({"One", "Two"});
  Form->SetColor(clWhite);
  Tabs->SetDragIndicatorColor(RGB(80, 80, 80));
  Show();
  auto pixel = [&](TPoint P) {
    const TPoint f = OnForm(P);
    return gdi::ColorOfPixel(App.Presenter().Snapshot(Form->Handle()).Get(f.X, f.Y));
  };
  // Partly beside the control: the part over the form's own pixels is looked at.
  const TRect r = {-9, 20, 6, 28};
  const COLORREF before = pixel({-2, 21});
  ASSERT_EQ(before, RGB(255, 255, 255));
  Tabs->DrawDragIndicator(r);
  EXPECT_EQ(pixel({-2, 21}), RGB(80, 80, 80)) << "the indicator's colour over the parent's colour";
  EXPECT_EQ(pixel({-8, 27}), before) << "the notch leaves the parent's pixels";
  Tabs->DrawDragIndicator(r);
  EXPECT_EQ(pixel({-2, 21}), before);
}

// ---- painting ----

class FcTabsPaintTest : public FcTabsTest {
 protected:
  COLORREF Pixel(TPoint P) {
    const TPoint f = OnForm(P);
    return gdi::ColorOfPixel(App.Presenter().Snapshot(Form->Handle()).Get(f.X, f.Y));
  }
  static int Lightness(COLORREF C) { return GetRValue(C) + GetGValue(C) + GetBValue(C); }
  // A point Depth pixels in from the outer edge of tab Index (from the card side when FromCard),
  // in the middle along the strip.
  TPoint Across(int Index, int Depth, bool FromCard) {
    const TRect r = Tabs->GetTabRect(Index);
    const TPoint c = Centre(r);
    const bool outerLow = Tabs->TabOrientation() == toTop || Tabs->TabOrientation() == toLeft;
    const int sign = (outerLow != FromCard) ? 1 : -1;
    switch (Tabs->TabOrientation()) {
      case toTop:
      case toBottom: {
        const int edge = (outerLow != FromCard) ? r.Top : r.Bottom - 1;
        return {c.X, edge + sign * Depth};
      }
      case toLeft:
      case toRight: {
        const int edge = (outerLow != FromCard) ? r.Left : r.Right - 1;
        return {edge + sign * Depth, c.Y};
      }
    }
    return c;
  }
};

// The other tabs run from their dark shade at the strip's outer edge to the light one at the card.
TEST_F(FcTabsPaintTest, AnUnselectedTabIsDarkAtItsOuterEdgeAndLightAtTheCard) {
  Tabs->SetTabStyle(tsSquareCorners);
  Tabs->SetCaptions({"", ""});
  Tabs->SetTabIndex(1);
  Tabs->SetHotTrack(false);
  Show();
  for (TFcTabOrientation o : kOrientations) {
    SCOPED_TRACE(EnumInfo(o).Names[o]);
    Tabs->SetTabOrientation(o);
    Tabs->Repaint();
    App.ProcessMessages();
    const COLORREF outer = Pixel(Across(0, 3, false)), inner = Pixel(Across(0, 3, true));
    EXPECT_LT(Lightness(outer) + 30, Lightness(inner));
  }
}

// Coloured tabs shade from their colour darkened at the outer edge to it brightened at the card;
// a tab whose brightened colour is close to white takes the button face as its dark shade.
TEST_F(FcTabsPaintTest, AColouredTabShadesFromItsOwnColour) {
  Tabs->SetTabStyle(tsSquareCorners);
  Tabs->SetCaptions({"", ""});
  Tabs->SetTabIndex(1);
  Tabs->SetHotTrack(false);
  Tabs->SetUseColoredTabs(true);
  Show();
  auto near = [](COLORREF A, TColor B) {
    const COLORREF b = ColorToRGB(B);
    return std::abs(GetRValue(A) - GetRValue(b)) <= 12 && std::abs(GetGValue(A) - GetGValue(b)) <= 12 &&
           std::abs(GetBValue(A) - GetBValue(b)) <= 12;
  };
  struct TCase {
    TColor Color, Dark, Light;
  };
  const TCase cases[] = {
      {clRed, DarkenColor(clRed, 40), BrightenColor(clRed, 20)},
      {static_cast<TColor>(RGB(255, 200, 200)), clBtnFace, BrightenColor(RGB(255, 200, 200), 20)},
  };
  for (const TCase& c : cases) {
    Tabs->Tabs()->Items(0)->Color = c.Color;
    Tabs->InvalidateTabRegions();
    App.ProcessMessages();
    EXPECT_TRUE(near(Pixel(Across(0, 1, false)), c.Dark)) << std::hex << Pixel(Across(0, 1, false));
    EXPECT_TRUE(near(Pixel(Across(0, 1, true)), c.Light)) << std::hex << Pixel(Across(0, 1, true));
  }
}

// Hot tracking as a bar on bottom tabs: the hot tab gets a band 4 pixels deep at its outer edge
// in its darkened colour, the selected one in the highlight colour; the hot state wins over the
// selected one, and each tab's text colour is offered by its state.
TEST_F(FcTabsPaintTest, TheHotAndSelectionBarsAndTheTextStyleOfEachState) {
  Tabs->SetTabOrientation(toBottom);
  Tabs->SetHotTrackStyle(htsTabBar);
  Tabs->SetShowFocusRect(false);
  Tabs->SetCaptions({"One", "Two", "Three"});
  Tabs->Tabs()->Items(2)->Enabled = false;
  Tabs->SetTabIndex(0);
  std::map<int, TFcTextStyle> styles;
  Tabs->OnGetTextColor = [&styles](TObject*, int Index, TFcTextStyle Style, TColor&, bool&) { styles[Index] = Style; };
  Show();
  // Beside the caption, Depth pixels in from the tab's outer (lower) edge.
  auto band = [this](int Index, int Depth) {
    const TRect r = Tabs->GetTabRect(Index);
    return Pixel({r.Left + 4, r.Bottom - 1 - Depth});
  };
  const COLORREF highlight = ColorToRGB(Tabs->TabColors()->HighlightBar());
  const COLORREF hot = ColorToRGB(DarkenColor(Tabs->Color(), 40));
  EXPECT_EQ(band(0, 0), highlight);
  EXPECT_EQ(band(0, 2), highlight);
  EXPECT_NE(band(0, 3), highlight) << "4 pixels deep, the outline's row included";
  EXPECT_NE(band(1, 2), hot);
  EXPECT_EQ(styles, (std::map<int, TFcTextStyle>{{0, tsSelected}, {1, tsUnselected}, {2, tsDisabled}}));
  MoveTo(Centre(Tabs->GetTabRect(1)));
  EXPECT_EQ(Tabs->HotTab(), 1);
  EXPECT_EQ(band(1, 2), hot);
  EXPECT_EQ(band(0, 2), highlight);
  EXPECT_EQ(styles[1], tsHotTrack);
  MoveTo(Centre(Tabs->GetTabRect(0)));
  EXPECT_EQ(band(0, 2), hot) << "hot before selected";
  EXPECT_EQ(styles[0], tsHotTrack);
  EXPECT_NE(band(1, 2), hot);
  // A disabled tab under the mouse stays disabled.
  MoveTo(Centre(Tabs->GetTabRect(2)));
  EXPECT_EQ(Tabs->HotTab(), 2);
  EXPECT_EQ(styles[2], tsDisabled);
  // On top tabs the band runs 6 pixels from one outside the tab: 4 rows inside its outline.
  Tabs->SetTabOrientation(toTop);
  MoveTo({Tabs->Width() - 5, Tabs->Height() - 5});
  App.ProcessMessages();
  const TRect top = Tabs->GetTabRect(0);
  EXPECT_EQ(Pixel({top.Left + 4, top.Top + 1}), highlight);
  EXPECT_EQ(Pixel({top.Left + 4, top.Top + 4}), highlight);
  EXPECT_NE(Pixel({top.Left + 4, top.Top + 5}), highlight);
}

// ---- picture ----

// The six shapes on the four sides: images on the round corners, two rows of tabs on the
// square corners, vertical text on the side tabs.
TEST_F(FcTabsTest, TheSixShapesOnTheFourSides) {
  Form->SetBounds(0, 0, 4 * 150, 6 * 130);
  Form->SetColor(clWhite);
  auto* images = new TImageList(Form.get(), 8, 8);
  for (TColor c : {clRed, clBlue}) {
    TBitmap b;
    b.SetSize(8, 8);
    b.Canvas()->Brush()->SetColor(c);
    b.Canvas()->FillRect({0, 0, 8, 8});
    images->Add(&b, nullptr);
  }
  Tabs->SetParent(nullptr);
  for (int s = 0; s < 6; ++s)
    for (int o = 0; o < 4; ++o) {
      auto* t = new TTestTabs(Form.get());
      t->SetParent(Form.get());
      t->SetBounds(o * 150 + 4, s * 130 + 4, 142, 122);
      t->SetTabStyle(kStyles[s]);
      t->SetTabOrientation(kOrientations[o]);
      if (o % 2 == 1) t->SetTextOrientation(orVertical);
      const bool multi = kStyles[s] == tsSquareCorners;
      t->SetMultiLine(multi);
      t->SetCaptions(multi ? std::vector<std::string>{"&One", "Two", "Three", "Four", "Five", "Six"}
                           : std::vector<std::string>{"&One", "Two", "Three"});
      if (kStyles[s] == tsRoundCorners) {
        t->SetImages(images);
        t->Tabs()->Items(0)->ImageIndex = 0;
        t->Tabs()->Items(1)->ImageIndex = 1;
        t->RequestRelayout();
      }
      t->SetTabIndex(1);
    }
  Show();
  if (const char* dir = std::getenv("OSTROVEL_WINDOW_PNGS"))
    test::SavePng(App.Presenter().Snapshot(Form->Handle()), std::string(dir) + "/fc-tabs.png");
  EXPECT_TRUE(test::MatchesSnapshot(App.Presenter().Snapshot(Form->Handle()), "fc-tab-shapes", 24, 600));
}

}  // namespace
