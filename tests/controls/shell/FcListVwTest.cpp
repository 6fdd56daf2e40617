// The framed list view: the header's sort arrow, the stretching last column, the disabled
// colour, check-box events and the context menus.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "controls/shell/FcListVw.h"
#include "platform/backends/HeadlessPresenter.h"
#include "platform/gdi/Surface.h"
#include "platform/os/SystemMetrics.h"
#include "tests/support/HeadlessApp.h"
#include "tests/support/InputDriver.h"

namespace {

// A subclass that only inherits the constructors, so the tests can create the custom list view
// directly.
class TTestList : public TFcCustomListView {
 public:
  using TFcCustomListView::TFcCustomListView;
};

class FcListViewTest : public test::HeadlessTest {
 protected:
  // Builds a borderless form with the list as owner and parent, 300 by 160 in report style so that
  // it has a header whose sections can be probed.
  FcListViewTest() : Form(std::make_unique<TForm>(nullptr)) {
    Form->SetBorderStyle(bsNone);
    Form->SetBounds(100, 100, 360, 240);
    List = new TTestList(Form.get());
    List->SetParent(Form.get());
    List->SetBounds(8, 8, 300, 160);
    List->SetViewStyle(vsReport);
  }
  TListColumn* AddColumn(const std::string& Caption, int Width, TAlignment Alignment = taLeftJustify) {
    TListColumn* c = List->Columns()->Add();
    c->SetCaption(Caption);
    c->SetWidth(Width);
    c->SetAlignment(Alignment);
    return c;
  }
  void AddItems(std::initializer_list<const char*> Captions) {
    for (const char* c : Captions) List->Items()->Add()->SetCaption(c);
  }
  // Runs the message loop for 50 ms so that the form and header are painted before any snapshot is
  // taken.
  void Show() {
    Form->Show();
    App.RunFor(50);
  }
  // Takes a fresh snapshot on each call, so it must be called again after any change to see the
  // new painting.
  gdi::TSurface Header() { return App.Presenter().Snapshot(List->HeaderHandle()); }
  // The columns of header section Index that hold the arrow colour.
  std::vector<int> ArrowColumns(int Index) {
    TRect r;
    SendMessage(List->HeaderHandle(), HDM_GETITEMRECT, static_cast<WPARAM>(Index), reinterpret_cast<LPARAM>(&r));
    const gdi::TSurface s = Header();
    // Each x is recorded at most once, because of the break below, and in ascending order, so
    // front() is the arrow's leftmost column and back() its rightmost.
    std::vector<int> xs;
    // Inside the section's edges, which the header draws in the same colour.
    for (int x = r.Left + 3; x < r.Right - 3; ++x)
      for (int y = r.Top + 3; y < r.Bottom - 3; ++y)
        if (gdi::ColorOfPixel(s.Get(x, y)) == ColorToRGB(clBtnShadow)) {
          xs.push_back(x);
          break;
        }
    return xs;
  }

  std::unique_ptr<TForm> Form;
  TTestList* List = nullptr;
  test::TInputDriver Input;
};

TEST_F(FcListViewTest, TheSortedColumnShowsItsArrowRightOfTheText) {
  AddColumn("Name", 120);
  AddColumn("Size", 80, taRightJustify);
  Show();
  List->SetSortedColumn(0);
  App.RunFor(20);
  const std::vector<int> arrow = ArrowColumns(0);
  ASSERT_FALSE(arrow.empty());
  // With "Name" in a 120-pixel section, the arrow's columns must lie strictly between x 30 and x
  // 90.
  EXPECT_GT(arrow.front(), 30);    // right of "Name", not at the section's start
  EXPECT_LT(arrow.back(), 90);     // beside the text, not at the section's end
  EXPECT_TRUE(ArrowColumns(1).empty());

  // Right-aligned: the arrow sits 5 pixels inside the right edge.
  List->SetSortedColumn(1);
  App.RunFor(20);
  EXPECT_TRUE(ArrowColumns(0).empty());
  const std::vector<int> right = ArrowColumns(1);
  ASSERT_FALSE(right.empty());
  // Section 1 runs from 120 to 200, so its rightmost arrow column must be past 180, within 20
  // pixels of the right edge.
  EXPECT_GT(right.back(), 120 + 80 - 20);
}

TEST_F(FcListViewTest, ANarrowColumnShowsNoArrowAndTheDirectionFlipsIt) {
  // An 18-pixel section leaves only x 3 to 14 to scan, and no arrow may be drawn there.
  AddColumn("Name", 18);
  AddColumn("Size", 80);
  Show();
  List->SetSortedColumn(0);
  App.RunFor(20);
  EXPECT_TRUE(ArrowColumns(0).empty());

  List->SetSortedColumn(1);
  App.RunFor(20);
  TRect r;
  SendMessage(List->HeaderHandle(), HDM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&r));
  // Returns the y of the row with the most arrow-coloured pixels, or -1 if there are none. Because
  // the comparison is strict, a tie keeps the upper row.
  auto widestRow = [&]() {
    const gdi::TSurface s = Header();
    int best = -1, bestCount = 0;
    for (int y = r.Top + 3; y < r.Bottom - 3; ++y) {
      int n = 0;
      for (int x = r.Left + 3; x < r.Right - 3; ++x) n += gdi::ColorOfPixel(s.Get(x, y)) == ColorToRGB(clBtnShadow);
      if (n > bestCount) best = y, bestCount = n;
    }
    return best;
  };
  const int up = widestRow();
  List->SetSortedDescending(true);
  App.RunFor(20);
  EXPECT_LT(widestRow(), up);  // ascending is widest at the bottom, descending at the top
}

TEST_F(FcListViewTest, TheLastColumnTakesTheRestLeavingRoomForAScrollBarWhileEmpty) {
  AddColumn("Name", 100);
  AddColumn("Size", 50);
  Show();
  // Resizing from 300 to 320 must recompute the last column's width.
  List->SetBounds(8, 8, 300, 160);
  List->SetBounds(8, 8, 320, 160);
  const int client = List->ClientWidth();
  // While the list is empty, the last column takes the client width minus the first column's 100
  // pixels and minus a vertical scroll bar's width.
  EXPECT_EQ(List->Column(1)->Width(), client - 100 - GetSystemMetrics(SM_CXVSCROLL));
  AddItems({"a"});
  List->SetBounds(8, 8, 300, 160);
  // Once there is an item, no room is kept for the scroll bar: at 300 the width is ClientWidth -
  // 100.
  EXPECT_EQ(List->Column(1)->Width(), List->ClientWidth() - 100);

  List->SetStretchLastColumn(false);
  List->SetBounds(8, 8, 340, 160);
  // With stretching off, the 340-pixel resize leaves the width from the 300-pixel layout. That
  // layout had a client width of 296, so the expected width is 296 - 100 = 196.
  EXPECT_EQ(List->Column(1)->Width(), 300 - 4 - 100);
}

TEST_F(FcListViewTest, ADisabledListPaintsItsItemsOnTheDisabledColour) {
  AddColumn("Name", 120);
  AddItems({"One", "Two"});
  List->SetDisabledColor(RGB(200, 220, 240));
  Show();
  List->SetEnabled(false);
  App.RunFor(20);
  const TRect item = List->Items()->Item(1)->DisplayRect(drBounds);
  const gdi::TSurface s = App.Presenter().Snapshot(List->Handle());
  // Samples a pixel 62 pixels right of and 3 pixels below item "Two"'s top-left corner, and
  // expects the disabled colour there.
  EXPECT_EQ(gdi::ColorOfPixel(s.Get(item.Left + 2 + 60, item.Top + 2 + 1)), RGB(200, 220, 240));
}

// The item tip: OnInfoTip may change the caption it starts from; it sits below the item's left
// edge and goes when the mouse leaves the items.
TEST_F(FcListViewTest, TheItemTipShowsWhatOnInfoTipMakesOfTheCaptionBelowTheItem) {
  AddColumn("Name", 200);
  AddItems({"alpha", "beta"});
  Show();
  const TRect beta = List->Items()->Item(1)->DisplayRect(drBounds);
  // The expected top-left corner of the tip in screen coordinates: 5 pixels right of the item's
  // left edge and 3 pixels above its bottom.
  const TPoint corner = List->ClientToScreen(TPoint{beta.Left + 5, beta.Bottom - 3});
  // The tip shown now, among the top-level windows.
  auto tipThere = [&]() -> HWND {
    // Walks the top-level windows in z-order and returns the first visible one of the hint-window
    // class.
    for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT))
      if (IsWindowVisible(w) && GetClassName(w) == "THintWindow") return w;
    return nullptr;
  };
  Input.MoveTo(List->Handle(), TPoint{beta.Left + 20, (beta.Top + beta.Bottom) / 2});
  App.RunFor(50);
  EXPECT_EQ(tipThere(), nullptr) << "no tip without OnInfoTip";

  List->OnInfoTip = [](TObject*, TListItem*, std::string& Tip) { Tip += " (2 KB)"; };
  // Moves to x + 21 rather than x + 20, so the pointer actually goes to a new point now that the
  // handler is set.
  Input.MoveTo(List->Handle(), TPoint{beta.Left + 21, (beta.Top + beta.Bottom) / 2});
  App.RunFor(50);
  HWND tip = tipThere();
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(GetWindowText(tip), "beta (2 KB)");
  TRect at;
  GetWindowRect(tip, &at);
  EXPECT_EQ(TPoint(at.Left, at.Top), corner);

  // 60 pixels below item "Two", still inside the list but off the items, so the tip must close.
  Input.MoveTo(List->Handle(), TPoint{beta.Left + 20, beta.Bottom + 60});
  App.RunFor(50);
  EXPECT_EQ(tipThere(), nullptr);
}

TEST_F(FcListViewTest, CheckBoxChangesAskFirstAndReportAfterwards) {
  AddColumn("Name", 120);
  AddItems({"One", "Two"});
  List->SetCheckboxes(true);
  std::vector<std::string> log;
  bool allow = true;
  List->OnItemChecking = [&](TObject*, TListItem* Item, bool& Allow, bool Checked) {
    log.push_back("checking " + Item->Caption() + (Checked ? " on" : " off"));
    // The captured flag decides whether each change goes ahead, so the test can veto the second
    // change.
    Allow = allow;
  };
  List->OnItemChecked = [&](TObject*, TListItem* Item) { log.push_back("checked " + Item->Caption()); };
  Show();
  List->Items()->Item(1)->SetChecked(true);
  allow = false;
  List->Items()->Item(1)->SetChecked(false);
  EXPECT_TRUE(List->Items()->Item(1)->Checked());
  // The allowed change logs both events. The vetoed one logs only "checking", and the item stays
  // checked.
  EXPECT_EQ(log, (std::vector<std::string>{"checking Two on", "checked Two", "checking Two off"}));
}

// Adds a popup menu and three items, and logs the menu's OnPopup, the list's OnContextPopup and
// OnItemContextMenu along with the position passed to it.
class FcListMenuTest : public FcListViewTest {
 protected:
  FcListMenuTest() {
    Menu = new TPopupMenu(Form.get());
    auto* item = new TMenuItem(Menu);
    item->SetCaption("Open");
    Menu->Items()->Add(item);
    Menu->OnPopup = [this](TObject*) { Log.push_back("popup"); };
    List->SetPopupMenu(Menu);
    List->OnContextPopup = [this](TObject*, TPoint, bool&) { Log.push_back("context popup"); };
    List->OnItemContextMenu = [this](TObject*, TListItem* Item, TPoint Pos, TPopupMenu*&) {
      Log.push_back("item " + (Item ? Item->Caption() : std::string("none")));
      At = Pos;
    };
    AddColumn("Name", 120);
    AddItems({"One", "Two", "Three"});
    Show();
  }
  // Right-clicks, waits, then presses Escape to close any menu, and runs the loop for 500 ms so
  // that all events are delivered before Log is checked.
  void RightClickThenEsc(TPoint Client) {
    Input.Click(List->Handle(), Client, test::TInputDriver::TButton::Right);
    Input.Wait(50);
    Input.Key(VK_ESCAPE);
    App.RunFor(500);
  }
  TPopupMenu* Menu = nullptr;
  std::vector<std::string> Log;
  TPoint At;
};

TEST_F(FcListMenuTest, EmptySpaceWithNoFocusedItemShowsThePopupMenuAfterOnContextPopup) {
  // The point (150, 140) lies below the three items, in empty space.
  RightClickThenEsc({150, 140});
  EXPECT_EQ(Log, (std::vector<std::string>{"context popup", "popup"}));
}

TEST_F(FcListMenuTest, WithAFocusedSelectedItemTheItemMenuOpensAtItsIcon) {
  TListItem* two = List->Items()->Item(1);
  two->SetSelected(true);
  two->SetFocused(true);
  RightClickThenEsc({150, 140});
  // With an item focused and selected, OnItemContextMenu fires in place of OnContextPopup, yet the
  // list's popup menu still opens.
  EXPECT_EQ(Log, (std::vector<std::string>{"item Two", "popup"}));
  const TRect icon = two->DisplayRect(drIcon);
  // The position passed to OnItemContextMenu is the centre of the item's icon rectangle, not the
  // clicked point.
  EXPECT_EQ(At, (TPoint{(icon.Left + icon.Right) / 2, (icon.Top + icon.Bottom) / 2}));
}

}  // namespace
