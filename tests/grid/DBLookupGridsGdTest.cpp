// The lookup grid: its key and text, the special row, whole-row heights, choosing by keys and
// mouse, and the drop-down data grid's close-up.
#include "grid/DBLookupGridsGd.h"

#include <gtest/gtest.h>

#include <tuple>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/controls/Forms.h"
#include "platform/data/MemoryDataSet.h"
#include "platform/os/Input.h"
#include "platform/os/SystemMetrics.h"
#include "platform/os/WindowPos.h"
#include "tests/support/HeadlessApp.h"
#include "tests/support/InputDriver.h"
#include "tests/support/Snapshot.h"

namespace {

// Brings the protected ColumnMoved into public reach so the special-row test can call it directly,
// and keeps every constructor of TDBLookupGridGd.
class TTestLookupGrid : public TDBLookupGridGd {
 public:
  using TDBLookupGridGd::ColumnMoved;
  using TDBLookupGridGd::TDBLookupGridGd;
};

// A list whose rows may have no numbers (a scroll bar then shows only where the list stands).
class TListDataSet : public TMemoryDataSet {
 public:
  using TMemoryDataSet::TMemoryDataSet;
  // Answers from the Sequenced field and not from the base class, so a test can switch the list
  // between numbered and unnumbered rows while the grid is live; the vertical-bar test sets it
  // false and back to true.
  bool IsSequenced() const override { return Sequenced; }
  // Starts true, so the list behaves as numbered until a test changes it.
  bool Sequenced = true;
};

// Fixture: a twelve-record memory table (id 1..12, name "row1".."row12") shown through a lookup
// grid on a visible form, with helpers to show the special row, press keys and read the current
// record.
class LookupGridTest : public test::HeadlessTest {
 protected:
  // Field definitions, then CreateDataSet, then the records; the form, source and grid come after,
  // so the grid binds to a filled list that stands on id 1.
  LookupGridTest() {
    Table.FieldDefs()->Add("id", ftInteger);
    Table.FieldDefs()->Add("name", ftString, 20);
    // The data set must be created from its field definitions before Append can add records.
    Table.CreateDataSet();
    for (int i = 1; i <= 12; ++i) {
      Table.Append();
      Table.FieldByName("id")->SetAsInteger(i);
      Table.FieldByName("name")->SetAsString("row" + std::to_string(i));
      Table.Post();
    }
    // Leaves the table on id 1, so every test begins from the first record.
    Table.First();
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(20, 20, 400, 300);
    // The source and the grid are created with the form as owner and are never deleted here;
    // resetting the form is what ends them.
    Source = new TDataSource(Form.get());
    Source->SetDataSet(&Table);
    Grid = new TTestLookupGrid(Form.get());
    Grid->SetParent(Form.get());
    Grid->SetBounds(10, 10, 200, 100);
    // The key field id and the list field name decide what KeyValue and Text return in every test.
    Grid->SetListSource(Source);
    Grid->SetKeyField("id");
    Grid->SetListField("name");
    Form->Show();
    // Lets the form's show and the grid's layout finish before a test measures heights or scroll
    // bars.
    App.ProcessMessages();
  }
  // Resets the form in the destructor body, before any member is torn down, so the grid and source
  // it owns go first.
  ~LookupGridTest() override { Form.reset(); }
  // The value -1 is in no record because the ids run 1..12, so only the special row can stand for
  // it; ShowIfNotInKeyList decides whether keys missing from the list also select it.
  void ShowSpecRow(bool ShowIfNotInKeyList = true) {
    Grid->SpecRow()->SetCellsText("(无)");
    Grid->SpecRow()->SetValue(Variant(-1));
    Grid->SpecRow()->SetShowIfNotInKeyList(ShowIfNotInKeyList);
    Grid->SpecRow()->SetVisible(true);
    App.ProcessMessages();
  }
  // Focuses first so the key reaches the grid, then pumps messages so its handling is done before
  // the test reads KeyValue.
  void Key(UINT K) {
    Grid->SetFocus();
    Input.Key(K);
    App.ProcessMessages();
  }
  // The table's current record, which the grid moves when it locates a key or scrolls.
  int CurrentId() { return Table.FieldByName("id")->AsInteger(); }

  TListDataSet Table{nullptr};
  std::unique_ptr<TForm> Form;
  TDataSource* Source = nullptr;
  TTestLookupGrid* Grid = nullptr;
  test::TInputDriver Input;
};

// Row counts are clamped to 1..100, so 0 gives 1 and 500 gives 100, and the height is always the
// frame plus whole rows.
TEST_F(LookupGridTest, TheHeightIsAWholeNumberOfOneToAHundredRows) {
  // The frame's share of the height, which the row count never changes.
  const int border = Grid->Height() - Grid->ClientHeight();
  const int row = Grid->DataRowHeight();
  struct TCase {
    int Rows, Expected;
  };
  for (const TCase c : {TCase{0, 1}, TCase{1, 1}, TCase{5, 5}, TCase{500, 100}}) {
    Grid->SetRowCount(c.Rows);
    EXPECT_EQ(Grid->RowCount(), c.Expected) << c.Rows;
    EXPECT_EQ(Grid->Height(), border + c.Expected * row) << c.Rows;
  }
  // Three and a half rows round down: the grid keeps three and drops the half row from its height.
  // Two pixels, below one row, still keep one row.
  Grid->SetHeight(border + 3 * row + row / 2);
  EXPECT_EQ(Grid->RowCount(), 3);
  EXPECT_EQ(Grid->Height(), border + 3 * row);
  Grid->SetHeight(2);
  EXPECT_EQ(Grid->RowCount(), 1);
  EXPECT_EQ(Grid->Height(), border + row);
  // The special row adds one row's height.
  Grid->SetRowCount(4);
  // With four rows the special row makes the height five rows while RowCount stays 4.
  ShowSpecRow();
  EXPECT_EQ(Grid->RowCount(), 4);
  EXPECT_EQ(Grid->Height(), border + 5 * row);
}

TEST_F(LookupGridTest, LookupOptionsSetTheGridsLinesAndSortMarking) {
  // Row lines only, so column lines are off, and each data row grows by one grid line.
  Grid->SetLookupOptions(TDBLookupGridGdOptions{dlgRowLinesGd, dlgAutoSortMarkingGd});
  EXPECT_TRUE(Grid->Options().Contains(dgRowLines));
  EXPECT_FALSE(Grid->Options().Contains(dgColLines));
  EXPECT_TRUE(Grid->OptionsGd().Contains(dghAutoSortMarking));
  EXPECT_EQ(Grid->DataRowHeight(), Grid->DefaultRowHeight() + Grid->GridLineWidth());
  Grid->SetRowCount(3);
  // Height appears on both sides and cancels, so this checks that the client height is three data
  // rows plus one more grid line.
  EXPECT_EQ(Grid->Height(), Grid->Height() - Grid->ClientHeight() + Grid->GridLineWidth() + 3 * Grid->DataRowHeight());
}

TEST_F(LookupGridTest, TheKeyValueSelectsItsRecordAndGivesItsText) {
  // Locating key 3 moves the table to id 3 and gives its list field as the text; a Null key gives
  // no text.
  Grid->SetKeyValue(Variant(3));
  EXPECT_EQ(Grid->Text(), "row3");
  EXPECT_EQ(CurrentId(), 3);
  Grid->SetKeyValue(Variant::Null());
  EXPECT_EQ(Grid->Text(), "");
  // A key that is in no record has no text, and the list stands on its first record.
  Table.Last();
  Grid->SetKeyValue(Variant(99));
  EXPECT_EQ(Grid->Text(), "");
  EXPECT_EQ(CurrentId(), 1);
  EXPECT_FALSE(Grid->SpecRowSelected());
}

TEST_F(LookupGridTest, TwoKeyFieldsTakeAnArrayNeverAScalar) {
  // With two key fields a scalar never matches; only the array {4, "row4"} locates a record.
  Grid->SetKeyField("id;name");
  Grid->SetKeyValue(Variant(3));
  EXPECT_FALSE(Grid->LocateKey());
  EXPECT_EQ(Grid->Text(), "");
  Grid->SetKeyValue(VarArrayOf({Variant(4), Variant("row4")}));
  EXPECT_TRUE(Grid->LocateKey());
  EXPECT_EQ(Grid->Text(), "row4");
}

TEST_F(LookupGridTest, TheSpecialRowStandsForItsValueAndForKeysNotInTheList) {
  ShowSpecRow();
  // -1 is the special row's own value. 99 is in no record and selects it only while
  // ShowIfNotInKeyList is on; once that is off, 98 gives no selection and no text.
  Grid->SetKeyValue(Variant(-1));
  EXPECT_TRUE(Grid->SpecRowSelected());
  EXPECT_EQ(Grid->Text(), "(无)");
  Grid->SetKeyValue(Variant(2));
  EXPECT_FALSE(Grid->SpecRowSelected());
  Grid->SetKeyValue(Variant(99));
  EXPECT_TRUE(Grid->SpecRowSelected());
  EXPECT_EQ(Grid->Text(), "(无)");
  Grid->SpecRow()->SetShowIfNotInKeyList(false);
  Grid->SetKeyValue(Variant(98));
  EXPECT_FALSE(Grid->SpecRowSelected());
  EXPECT_EQ(Grid->Text(), "");
}

TEST_F(LookupGridTest, KeysMoveTheChoiceThroughTheSpecialRow) {
  ShowSpecRow();
  // Six key presses and five clicks: the second VK_UP, already on the special row, changes nothing
  // and fires no OnClick, while each change of choice fires one.
  int clicks = 0;
  Grid->OnClick = [&](TObject*) { ++clicks; };
  Grid->SetKeyValue(Variant(1));
  // From the first record, up goes to the special row above it, whose KeyValue is its value -1.
  Key(VK_UP);
  EXPECT_TRUE(Grid->SpecRowSelected());
  EXPECT_EQ(Grid->KeyValue(), Variant(-1));
  Key(VK_UP);
  EXPECT_TRUE(Grid->SpecRowSelected());
  Key(VK_DOWN);
  EXPECT_EQ(Grid->KeyValue(), Variant(1));
  Key(VK_DOWN);
  EXPECT_EQ(Grid->KeyValue(), Variant(2));
  Key(VK_END);
  EXPECT_EQ(Grid->KeyValue(), Variant(12));
  Key(VK_HOME);
  EXPECT_EQ(Grid->KeyValue(), Variant(1));
  EXPECT_EQ(Grid->Text(), "row1");
  EXPECT_EQ(clicks, 5);
}

TEST_F(LookupGridTest, LeftAndRightChooseOnlyWhileTheHorizontalBarIsHidden) {
  // With the horizontal bar hidden, right and left choose: 2 goes to 3, then two lefts go to 1.
  // With the bar shown, right scrolls and the choice stays.
  Grid->HorzScrollBar()->SetVisible(false);
  Grid->SetKeyValue(Variant(2));
  Key(VK_RIGHT);
  EXPECT_EQ(Grid->KeyValue(), Variant(3));
  Key(VK_LEFT);
  Key(VK_LEFT);
  EXPECT_EQ(Grid->KeyValue(), Variant(1));
  Grid->HorzScrollBar()->SetVisible(true);
  Key(VK_RIGHT);
  EXPECT_EQ(Grid->KeyValue(), Variant(1)) << "the bar's keys scroll instead";
}

TEST_F(LookupGridTest, TheVerticalBarShowsTheListAndMovesItNotTheChoice) {
  Grid->SetRowCount(5);  // a page up from the end stays inside the list
  // With twelve records the bar spans 0..11, its page is the visible rows and it starts at 0;
  // scrolling moves the view and never KeyValue.
  Grid->SetKeyValue(Variant(1));
  const int rows = Grid->VisibleDataRowCount();
  // Reads the range maximum, the page size and the position of the grid's vertical bar from the
  // window.
  auto bar = [&] {
    SCROLLINFO info{};
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    GetScrollInfo(Grid->Handle(), SB_VERT, &info);
    return std::tuple{info.nMax, static_cast<int>(info.nPage), info.nPos};
  };
  EXPECT_EQ(bar(), std::tuple(11, rows, 0));
  SendMessage(Grid->Handle(), WM_VSCROLL, SB_LINEDOWN, 0);
  App.ProcessMessages();
  EXPECT_EQ(std::get<2>(bar()), 1) << "one line beyond the rows shown";
  EXPECT_EQ(Grid->KeyValue(), Variant(1));
  SendMessage(Grid->Handle(), WM_VSCROLL, SB_BOTTOM, 0);
  App.ProcessMessages();
  // At the bottom the top shown record is 12 - rows; with five visible rows that is 7, and a page
  // up goes back rows - 1, to 3.
  EXPECT_EQ(std::get<2>(bar()), 12 - rows);
  SendMessage(Grid->Handle(), WM_VSCROLL, SB_PAGEUP, 0);
  App.ProcessMessages();
  EXPECT_EQ(std::get<2>(bar()), 12 - rows - (rows - 1)) << "a page keeps one row";
  SendMessage(Grid->Handle(), WM_VSCROLL, SB_TOP, 0);
  App.ProcessMessages();
  EXPECT_EQ(std::get<2>(bar()), 0);
  EXPECT_EQ(Grid->KeyValue(), Variant(1));
  // A list without row numbers: three places, the beginning, the middle and the end.
  Table.Sequenced = false;
  SendMessage(Grid->Handle(), WM_VSCROLL, SB_TOP, 0);
  App.ProcessMessages();
  EXPECT_EQ(bar(), std::tuple(4, 0, 0));
  SendMessage(Grid->Handle(), WM_VSCROLL, SB_LINEDOWN, 0);
  App.ProcessMessages();
  EXPECT_EQ(bar(), std::tuple(4, 0, 2));
  SendMessage(Grid->Handle(), WM_VSCROLL, SB_BOTTOM, 0);
  App.ProcessMessages();
  EXPECT_EQ(bar(), std::tuple(4, 0, 4));
  EXPECT_EQ(Grid->KeyValue(), Variant(1));
  Table.Sequenced = true;
  // An inactive list: 0..2, at 0.
  Grid->SetListSource(nullptr);
  App.ProcessMessages();
  EXPECT_EQ(bar(), std::tuple(2, 0, 0));
}

TEST_F(LookupGridTest, ItsHintIsTheGridsOwnNeverATitlesOrACells) {
  // The title carries a hint of its own and the cursor sits inside the title cell, yet the hint
  // text the grid was handed must come back unchanged.
  Grid->SetShowTitles(true);
  Grid->SetHint("choose one");
  Grid->Columns()->Items(0)->Title()->SetHint("a title's hint");
  App.ProcessMessages();
  THintInfo info;
  info.HintStr = "choose one";
  const TRect title = Grid->CellRect(0, 0);
  info.CursorPos = TPoint{title.Left + 2, title.Top + 2};
  Grid->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(info.HintStr, "choose one");
}

TEST_F(LookupGridTest, AClickChoosesTheRowUnderIt) {
  // No titles here, so the special row takes 0..row and records 1, 2 and 3 follow. The first click
  // at 3.5 rows lies in record 3, and the second, at half a row, lies in the special row.
  ShowSpecRow();
  Grid->SetKeyValue(Variant(1));
  const int row = Grid->DataRowHeight();
  Input.Click(Grid->Handle(), TPoint{20, row + 2 * row + row / 2});  // the third record
  App.ProcessMessages();
  EXPECT_EQ(Grid->KeyValue(), Variant(3));
  Input.Click(Grid->Handle(), TPoint{20, row / 2});
  App.ProcessMessages();
  EXPECT_TRUE(Grid->SpecRowSelected());
}

TEST_F(LookupGridTest, ChoosingBeyondTheEdgesMovesOnByItself) {
  ShowSpecRow();
  Grid->SetRowCount(4);
  Grid->SetKeyValue(Variant(1));
  App.ProcessMessages();
  const int row = Grid->DataRowHeight();
  // Converted to screen coordinates once, because MoveTo takes screen points and the later moves
  // are offsets from this one.
  const TPoint inside = test::TInputDriver::ScreenPoint(Grid->Handle(), TPoint{20, row + row / 2});
  Input.MoveTo(inside);
  // The press on the first record chooses it; holding it while the mouse leaves the grid makes the
  // choice move on by a timer.
  Input.Press();
  App.ProcessMessages();
  EXPECT_EQ(Grid->KeyValue(), Variant(1));
  // Four rows plus the special row make five rows, so this point lies ten pixels below the grid's
  // last row.
  Input.MoveTo(TPoint{inside.X, inside.Y + 5 * row + 10});  // below the grid
  // After two seconds below, the choice has passed id 5.
  App.RunFor(2000);
  const int reached = Grid->KeyValue().AsInteger();
  EXPECT_GT(reached, 5);
  Input.MoveTo(TPoint{inside.X, inside.Y - row - 20});  // above it
  App.RunFor(3000);
  EXPECT_TRUE(Grid->SpecRowSelected()) << "up through the first record to the special row";
  Input.Release();
  App.ProcessMessages();
  const Variant chosen = Grid->KeyValue();
  App.RunFor(1000);
  EXPECT_EQ(Grid->KeyValue(), chosen) << "the release stops it";
}

TEST_F(LookupGridTest, TheWheelScrollsTheListOneLineBeyondTheRowsShown) {
  // With four rows shown from id 1, one notch down makes id 5 current, the record just past the
  // four shown, while KeyValue stays 1.
  Grid->SetRowCount(4);
  Grid->SetKeyValue(Variant(1));
  Grid->SetFocus();
  App.ProcessMessages();
  Input.MoveTo(Grid->Handle());
  Input.Wheel(-1);
  App.ProcessMessages();
  EXPECT_EQ(CurrentId(), 5);
  EXPECT_EQ(Grid->KeyValue(), Variant(1)) << "the wheel scrolls, it does not choose";
  Input.Wheel(1);
  App.ProcessMessages();
  EXPECT_LT(CurrentId(), 5);
}

TEST_F(LookupGridTest, TheSpecialRowsCellsMoveWithTheirColumns) {
  Grid->Columns()->Add()->SetFieldName("id");
  Grid->Columns()->Add()->SetFieldName("name");
  // The text is split at the semicolon, one cell per column: "a" under id, "b" under name.
  Grid->SpecRow()->SetCellsText("a;b");
  Grid->SetListFieldIndex(1);
  // ColumnMoved counts the indicator column, hence the offset. Moving the first data column after
  // the second swaps the cells, and ListFieldIndex 1 follows the name column to 0.
  Grid->ColumnMoved(Grid->IndicatorOffset(), Grid->IndicatorOffset() + 1);
  EXPECT_EQ(Grid->SpecRow()->CellTextAt(0), "b");
  EXPECT_EQ(Grid->SpecRow()->CellTextAt(1), "a");
  EXPECT_EQ(Grid->ListFieldIndex(), 0);
}

TEST_F(LookupGridTest, FittedColumnsFillTheWidthAndASizedColumnResizesTheGrid) {
  Grid->SetLookupOptions(TDBLookupGridGdOptions{dlgColLinesGd, dlgColumnResizeGd});
  Grid->SetShowTitles(true);
  TColumnGd* id = Grid->Columns()->Add();
  id->SetFieldName("id");
  id->SetWidth(40);
  TColumnGd* name = Grid->Columns()->Add();
  name->SetFieldName("name");
  name->SetWidth(80);
  App.ProcessMessages();
  const int line = Grid->GridLineWidth();
  // Without fitting, the natural width is the set widths plus one grid line for each column: 40 +
  // 80 + 2 lines.
  EXPECT_EQ(Grid->NaturalWidth(), 40 + 80 + 2 * line);
  // Fitting fills the client width with no horizontal bar and keeps the 40:80 ratio to within four
  // pixels.
  Grid->SetAutoFitColWidths(true);
  App.ProcessMessages();
  EXPECT_FALSE(Grid->HorzScrollBar()->Visible());
  EXPECT_EQ(id->Width() + name->Width() + 2 * line, Grid->ClientWidth());
  EXPECT_NEAR(name->Width(), 2 * id->Width(), 4) << "fitted in proportion";
  // While fitting the natural width is the fitted widths; a wider grid fits them again.
  const int fitted = Grid->NaturalWidth();
  EXPECT_EQ(fitted, Grid->ClientWidth());
  Grid->SetWidth(Grid->Width() + 60);
  App.ProcessMessages();
  EXPECT_EQ(id->Width() + name->Width() + 2 * line, Grid->ClientWidth());
  EXPECT_EQ(Grid->NaturalWidth(), fitted) << "the widths fitted from stay";
  // A column the user sizes widens the grid instead of narrowing its neighbour.
  const int nameWidth = name->Width();
  const int clientWidth = Grid->ClientWidth();
  // The right edge of the first data column in the title row; dragging it by 20 widens that
  // column.
  const int border = Grid->CellRect(Grid->IndicatorOffset(), 0).Right;
  Input.Drag(Input.ScreenPoint(Grid->Handle(), {border, 5}), Input.ScreenPoint(Grid->Handle(), {border + 20, 5}));
  App.ProcessMessages();
  EXPECT_EQ(name->Width(), nameWidth);
  // The neighbour keeps its width, so the grid's client width grows by the full 20, and the
  // natural width follows it.
  EXPECT_EQ(Grid->ClientWidth(), clientWidth + 20);
  EXPECT_EQ(Grid->NaturalWidth(), Grid->ClientWidth());
  Grid->SetAutoFitColWidths(false);
  EXPECT_TRUE(Grid->HorzScrollBar()->Visible());
}

TEST_F(LookupGridTest, AGridColumnMakesItsDataListOnFirstUse) {
  // A plain data grid, apart from the lookup grid, with one column whose drop-down list is asked
  // for.
  auto* grid = new TDBGridGd(Form.get());
  grid->SetParent(Form.get());
  TColumnGd* column = grid->Columns()->Add();
  // The first call creates a TPopupDataGridGd named "DataList"; the second call returns the same
  // object.
  TCustomDBGridGd* list = column->DropDownGrid();
  ASSERT_NE(list, nullptr);
  EXPECT_NE(dynamic_cast<TPopupDataGridGd*>(list), nullptr);
  EXPECT_EQ(list->Name(), "DataList");
  EXPECT_EQ(column->DropDownGrid(), list);
}

// ---- the drop-down ----

class PopupDataGridTest : public LookupGridTest {
 protected:
  // A drop-down bound to the same source; each close-up appends its Accept flag to Closes. The
  // handle exists before the bounds are set, and SW_SHOWNA shows the window without activating it.
  PopupDataGridTest() {
    Popup = new TPopupDataGridGd(Form.get());
    Popup->SetListSource(Source);
    Popup->SetKeyField("id");
    Popup->SetListField("name");
    Popup->SetShowTitles(true);
    Popup->OnCloseUp = [this](TObject*, bool Accept) { Closes.push_back(Accept); };
    Popup->HandleNeeded();
    Popup->SetBounds(300, 300, 180, 120);
    ShowWindow(Popup->Handle(), SW_SHOWNA);
    App.ProcessMessages();
  }
  TPopupDataGridGd* Popup = nullptr;
  std::vector<bool> Closes;
};

TEST_F(PopupDataGridTest, AReleaseOnARowAcceptsOutsideRefusesOnATitleDoesNothing) {
  // A mouse click must not activate the drop-down.
  EXPECT_EQ(Popup->Perform(WM_MOUSEACTIVATE, 0, 0), MA_NOACTIVATE);
  // The bottom of the title row, from which the data rows are measured.
  const int title = Popup->CellRect(0, 0).Bottom;
  Input.Click(Popup->Handle(), TPoint{20, title / 2});
  App.ProcessMessages();
  EXPECT_TRUE(Closes.empty());
  // Three pixels into the second data row, so the accepted key is id 2.
  Input.Click(Popup->Handle(), TPoint{20, title + Popup->DataRowHeight() + 3});
  App.ProcessMessages();
  EXPECT_EQ(Closes, std::vector<bool>{true});
  EXPECT_EQ(Popup->KeyValue(), Variant(2));
  const TPoint inside = test::TInputDriver::ScreenPoint(Popup->Handle(), TPoint{20, title + 3});
  // A press inside the data ends with a release outside the drop-down, which closes it refusing,
  // so false is appended.
  Input.Drag(inside, TPoint{inside.X - 100, inside.Y - 100});
  App.ProcessMessages();
  EXPECT_EQ(Closes, (std::vector<bool>{true, false}));
}

TEST_F(PopupDataGridTest, With3DItsFrameIsARaisedOuterEdge) {
  ASSERT_TRUE(Popup->Ctl3D());
  // The frame takes one pixel on each side, plus the vertical bar's width when that bar is shown.
  EXPECT_EQ(Popup->Width() - Popup->ClientWidth(), 2 + (Popup->VertScrollBar()->ScrollBarShown() ? GetSystemMetrics(SM_CXVSCROLL) : 0));
  // wParam 1 asks for the whole frame to be painted.
  Popup->Perform(WM_NCPAINT, 1, 0);
  App.ProcessMessages();
  const gdi::TSurface screen = App.Presenter().ScreenSnapshot();
  // When the environment variable names a directory, the snapshot is also saved there as a PNG.
  if (const char* dir = std::getenv("OSTROVEL_WINDOW_PNGS")) test::SavePng(screen, std::string(dir) + "/lookup-popup-frame.png");
  // Turns a system colour from COLORREF's blue-green-red order into 0xRRGGBB, the order in which
  // the masked snapshot pixels are compared.
  auto rgb = [](int Index) {
    const COLORREF c = GetSysColor(Index);
    return uint32_t{GetRValue(c)} << 16 | uint32_t{GetGValue(c)} << 8 | GetBValue(c);
  };
  TRect r;
  GetWindowRect(Popup->Handle(), &r);
  // Light on the top and left edges, dark on the bottom and right ones.
  EXPECT_EQ(screen.Get(r.Left, r.Top + 10) & 0xFFFFFF, rgb(COLOR_3DLIGHT));
  EXPECT_EQ(screen.Get(r.Left + 10, r.Top) & 0xFFFFFF, rgb(COLOR_3DLIGHT));
  EXPECT_EQ(screen.Get(r.Right - 1, r.Top + 10) & 0xFFFFFF, rgb(COLOR_3DDKSHADOW));
  EXPECT_EQ(screen.Get(r.Left + 10, r.Bottom - 1) & 0xFFFFFF, rgb(COLOR_3DDKSHADOW));
}

TEST_F(PopupDataGridTest, ItsSpecialRowSelected) {
  Popup->SpecRow()->SetCellsText("(全部)");
  Popup->SpecRow()->SetValue(Variant(0));
  Popup->SpecRow()->SetVisible(true);
  // Key 0 is the special row's value, so the special row is the chosen one when painted.
  Popup->SetKeyValue(Variant(0));
  Popup->SetBounds(300, 300, 180, 120);
  Popup->Invalidate();
  App.ProcessMessages();
  ASSERT_TRUE(Popup->SpecRowSelected());
  const gdi::TSurface screen = App.Presenter().ScreenSnapshot();
  if (const char* dir = std::getenv("OSTROVEL_WINDOW_PNGS")) test::SavePng(screen, std::string(dir) + "/lookup-popup.png");
  const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
  const uint32_t hl = uint32_t{GetRValue(highlight)} << 16 | uint32_t{GetGValue(highlight)} << 8 | GetBValue(highlight);
  const int title = Popup->CellRect(0, 0).Bottom;
  const int row = Popup->DataRowHeight();
  // Maps a point in the drop-down's client area onto the screen snapshot and keeps only the colour
  // bits.
  auto at = [&](int X, int Y) {
    const TPoint p = Popup->ClientToScreen(TPoint{X, Y});
    return screen.Get(p.X, p.Y) & 0xFFFFFF;
  };
  // The special row in the highlight colour, the records below it not.
  EXPECT_EQ(at(100, title + row / 2), hl);
  EXPECT_NE(at(100, title + row + row / 2), hl);
  EXPECT_NE(at(100, title + 2 * row + row / 2), hl);
}

}  // namespace
