// The grid's filter row: its place in the layout, the editor in place over a filter cell,
// parsing as it is typed, applying through OnApplyFilter (the left column restored when that
// raises), the drop-down's special entries, key-field filters and the keys of the row.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "grid/DBGridGd.h"
#include "platform/classes/Filer.h"
#include "platform/controls/Forms.h"
#include "platform/controls/StdCtrls.h"
#include "platform/os/Focus.h"
#include "platform/os/Input.h"
#include "tests/grid/GridFixture.h"
#include "tests/support/Snapshot.h"

namespace {

using gridtest::PressKey;

class DBGridGdFilterRowTest : public gridtest::GridTest {
 protected:
  DBGridGdFilterRowTest() : GridTest(20, 360, 220) {
    Grid->STFilter()->SetVisible(true);
    App.ProcessMessages();
  }
  TColumnGd* Column(const std::string& Name) { return ColumnByFieldName(Grid->Columns(), Name); }
  TSTColumnFilterGd* Filter(const std::string& Name) { return Column(Name)->STFilter(); }
  // A left press in the middle of the filter cell of the column.
  void ClickFilterCell(const std::string& Name) {
    // The cell's column is the column index plus the indicator offset, and its row is the grid row
    // the filter occupies, not a data row.
    const TRect cell = Grid->CellRect(Column(Name)->Index() + Grid->IndicatorOffset(), Grid->FilterGridRow());
    Input.Click(Grid->Handle(), TPoint{(cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2});
    App.ProcessMessages();
  }
  void Type(const std::string& Text) {
    Input.Type(Text);
    App.ProcessMessages();
  }
  void Key(UINT K, TShiftState Shift = {}) { PressKey(App, Input, K, Shift); }
  // A second table the name column's drop-down lists its values from.
  void GiveNamesAList() {
    List.FieldDefs()->Add("code", ftInteger);
    List.FieldDefs()->Add("name", ftString, 20);
    List.CreateDataSet();
    const char* names[] = {"pear", "apple", "fig", "apple"};
    for (int i = 0; i < 4; ++i) {
      List.Append();
      List.FieldByName("code")->SetAsInteger(i + 1);
      List.FieldByName("name")->SetAsString(names[i]);
      List.Post();
    }
    ListSource = new TDataSource(Form.get());
    ListSource->SetDataSet(&List);
    Filter("name")->SetListSource(ListSource);
  }
  void DropDown() {
    // Alt+Down opens the editor's drop-down list.
    Input.KeyDown(VK_MENU);
    Input.Key(VK_DOWN);
    Input.KeyUp(VK_MENU);
    App.ProcessMessages();
  }
  // Chooses the drop-down's item Text.
  void Choose(const std::string& Text) {
    // Selecting the index in the popup and closing up with acceptance acts like a user's choice.
    // The ASSERT returns only from this helper when the text is not listed.
    TInplaceFilterEditGd* editor = Grid->FilterEditor();
    const int index = editor->Items()->IndexOf(Text);
    ASSERT_GE(index, 0) << Text;
    editor->PopupList()->SetItemIndex(index);
    editor->CloseUp(true);
    App.ProcessMessages();
  }

  TMemoryDataSet List{nullptr};
  TDataSource* ListSource = nullptr;
  test::TInputDriver Input;
};

TEST_F(DBGridGdFilterRowTest, TheFilterRowIsAFixedRowUnderTheTitles) {
  int area = -1, dataCol = -1, dataRow = -1;
  bool isDataCol = false;
  // With the filter row, row 0 is the titles, row 1 the filter row and row 2 the first data row.
  // Column 2 is data column 1 because the indicator takes column 0.
  EXPECT_EQ(Grid->TitleOffset(), 2);
  Grid->GetCellType(2, 1, area, isDataCol, dataCol, dataRow);
  EXPECT_EQ(area, 1);
  EXPECT_TRUE(isDataCol);
  EXPECT_EQ(dataCol, 1);
  Grid->GetCellType(2, 2, area, isDataCol, dataCol, dataRow);
  EXPECT_EQ(area, 2);
  EXPECT_EQ(dataRow, 0);
  // Hiding the row moves the data up: row 1 becomes data again and the title offset falls back to
  // 1.
  Grid->STFilter()->SetVisible(false);
  EXPECT_EQ(Grid->TitleOffset(), 1);
  Grid->GetCellType(2, 1, area, isDataCol, dataCol, dataRow);
  EXPECT_EQ(area, 2);
}

TEST_F(DBGridGdFilterRowTest, APressOnAFilterCellEditsItInPlaceWithTheGridFocused) {
  ClickFilterCell("price");
  TInplaceFilterEditGd* editor = Grid->FilterEditor();
  ASSERT_NE(editor, nullptr);
  EXPECT_TRUE(Grid->FilterRowMode());
  EXPECT_EQ(Grid->FilterCol(), Column("price")->Index());
  EXPECT_TRUE(editor->Visible());
  // The keyboard focus goes to the editor's window, while the form still counts the grid as its
  // active control.
  EXPECT_EQ(GetFocus(), editor->Handle());
  EXPECT_EQ(Form->ActiveControl(), Grid);
  // No list source: a plain text box, blue on the lightened fixed colour.
  EXPECT_FALSE(editor->EditButton()->Visible());
  EXPECT_EQ(editor->Font()->Color(), clBlue);
  EXPECT_EQ(editor->Color(), LightenFilterColor(Grid->FixedColor()));
}

TEST_F(DBGridGdFilterRowTest, FixedColourChannelsGrowByAnEighthRoundedHalfToEven) {
  struct Case {
    TColor In, Out;
  } cases[] = {
      {static_cast<TColor>(RGB(0, 8, 16)), static_cast<TColor>(RGB(0, 9, 18))},
      {static_cast<TColor>(RGB(4, 12, 20)), static_cast<TColor>(RGB(4, 14, 22))},
      {static_cast<TColor>(RGB(236, 240, 255)), static_cast<TColor>(RGB(255, 255, 255))},
      {static_cast<TColor>(RGB(160, 100, 200)), static_cast<TColor>(RGB(180, 112, 225))},
  };
  for (const Case& c : cases) EXPECT_EQ(LightenFilterColor(c.In), c.Out) << std::hex << c.In;
}

TEST_F(DBGridGdFilterRowTest, ATextIsParsedAsItIsTypedAndEnterAppliesIt) {
  int applied = 0;
  TFilterRowExpression seen;
  Grid->OnApplyFilter = [&](TObject* Sender) {
    EXPECT_EQ(Sender, Grid);
    ++applied;
    seen = Filter("id")->GetParsedExpression();
  };
  ClickFilterCell("id");
  // Typing only parses; the filter is applied on Enter. The operands come back as doubles (1.0 and
  // 5.0), and the text read back is rebuilt with spaces around the operators.
  Type(">1 AND <5");
  EXPECT_EQ(Filter("id")->ExpressionStr(), ">1 AND <5");
  EXPECT_EQ(applied, 0);
  Key(VK_RETURN);
  EXPECT_EQ(applied, 1);
  EXPECT_EQ(seen.Operator1, froGreater);
  EXPECT_EQ(seen.Operand1, Variant(1.0));
  EXPECT_EQ(seen.Relation, froAnd);
  EXPECT_EQ(seen.Operator2, froLess);
  EXPECT_EQ(seen.Operand2, Variant(5.0));
  EXPECT_EQ(Filter("id")->ExpressionAsText(), "> 1 AND < 5");
  // The editor is back over its cell.
  EXPECT_TRUE(Grid->FilterEditor()->Visible());
}

TEST_F(DBGridGdFilterRowTest, AFaultyTextRaisesAtOnceAndKeepsTheFilterAsItWas) {
  TSTColumnFilterGd* filter = Filter("id");
  // "3" alone parses as equal-to 3. The failing ">" must leave both the text and this parsed form
  // unchanged.
  filter->SetExpressionText("3");
  try {
    filter->SetExpressionText(">");
    FAIL() << "no error";
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message(), "Unexpected expression after operator: >");
  }
  EXPECT_EQ(filter->ExpressionStr(), "3");
  EXPECT_EQ(filter->GetParsedExpression().Operator1, froEqual);
  EXPECT_EQ(filter->GetParsedExpression().Operand1, Variant(3.0));
  // Typed in the cell, the fault comes with the keystroke (the application shows it) and the
  // filter keeps its text.
  ClickFilterCell("id");
  EXPECT_EQ(Grid->FilterEditor()->Text(), "3");
  Key(VK_F2);  // the caret to the end, nothing selected
  // The space keeps "3 " parseable, so it is stored. The ">" then raises and is not stored,
  // although the editor still shows it.
  Type(" >");
  EXPECT_EQ(Grid->FilterEditor()->Text(), "3 >");
  EXPECT_EQ(filter->ExpressionStr(), "3 ");
  EXPECT_EQ(filter->GetParsedExpression().Operand1, Variant(3.0));
}

TEST_F(DBGridGdFilterRowTest, TheLeftColumnAndTheEditorComeBackWhenApplyingRaises) {
  ClickFilterCell("name");
  Type("row");
  const int left = Grid->LeftCol();
  // The handler scrolls two columns and then raises. ApplyFilter must pass the exception on and
  // still restore the left column and the editor.
  Grid->OnApplyFilter = [&](TObject*) {
    Grid->SetLeftCol(left + 2);
    throw Exception("no filter here");
  };
  EXPECT_THROW(Grid->ApplyFilter(), Exception);
  EXPECT_EQ(Grid->LeftCol(), left);
  EXPECT_TRUE(Grid->FilterEditor()->Visible());
  EXPECT_EQ(Filter("name")->ExpressionStr(), "row");
}

// Resizing or moving a column by its title keeps the filter row open: the handlers run while
// the filter row is held, and the editor then moves to where its cell went.
TEST_F(DBGridGdFilterRowTest, TheEditorFollowsItsCellWhenColumnsAreResizedOrMoved) {
  ClickFilterCell("price");
  TInplaceFilterEditGd* editor = Grid->FilterEditor();
  ASSERT_TRUE(editor->Visible());
  const auto expectOverItsCell = [&] {
    EXPECT_TRUE(Grid->FilterRowMode());
    EXPECT_TRUE(editor->Visible());
    EXPECT_EQ(Grid->FilterCol(), Column("price")->Index());
    TRect cell = Grid->CellRect(Column("price")->Index() + Grid->IndicatorOffset(), Grid->FilterGridRow());
    // The editor sits one pixel in from the left edge of its cell.
    cell.Left += 1;
    EXPECT_EQ(editor->BoundsRect(), cell);
  };
  std::vector<int> held;
  // A handler leaving the filter row meanwhile changes nothing.
  Grid->OnColWidthsChanged = [&](TObject*) {
    // Records the filter's update count at the time of the handler, which the test expects to be 1
    // (held). LeaveFilterRow called here must be ignored.
    held.push_back(Grid->STFilter()->UpdateCount());
    Grid->LeaveFilterRow();
  };
  Grid->OnColumnMoved = [&](TObject*, int, int) {
    held.push_back(Grid->STFilter()->UpdateCount());
    Grid->LeaveFilterRow();
  };
  const TRect first = Grid->CellRect(Grid->IndicatorOffset(), 0);
  const int midY = (first.Top + first.Bottom) / 2;
  // Drags the first column's right border 30 pixels to the right, from 1 pixel inside the edge to
  // 29 past it, which resizes that column.
  Input.Drag(Input.ScreenPoint(Grid->Handle(), {first.Right - 1, midY}),
             Input.ScreenPoint(Grid->Handle(), {first.Right + 29, midY}));
  App.ProcessMessages();
  ASSERT_FALSE(held.empty()) << "no column resized";
  expectOverItsCell();
  // The price title dragged onto the first column.
  held.clear();
  const TRect price = Grid->CellRect(Column("price")->Index() + Grid->IndicatorOffset(), 0);
  // Drags the price title to the first column in 8 steps. The column is moved there, and the
  // editor must follow it to index 0.
  Input.Drag(Input.ScreenPoint(Grid->Handle(), {(price.Left + price.Right) / 2, midY}),
             Input.ScreenPoint(Grid->Handle(), {first.Left + 5, midY}), 8);
  App.ProcessMessages();
  ASSERT_FALSE(held.empty()) << "no column moved";
  EXPECT_EQ(Column("price")->Index(), 0);
  expectOverItsCell();
  for (int count : held) EXPECT_EQ(count, 1);
  // After both drags the hold is released.
  EXPECT_EQ(Grid->STFilter()->UpdateCount(), 0);
}

// Opening the filter editor on a column out of view paints nothing while it scrolls there:
// the grid is painted once, afterwards.
TEST_F(DBGridGdFilterRowTest, ScrollingToTheFilterColumnPaintsNothingHalfDone) {
  int painted = 0;
  Grid->OnDrawColumnCell = [&](TObject*, const TRect&, int, TColumnGd*, TGridDrawState) { ++painted; };
  const int last = Grid->Columns()->Count() - 1;
  // The test needs the last column to start out of view, so opening its editor has to scroll.
  ASSERT_GE(last + Grid->IndicatorOffset(), Grid->LeftCol() + Grid->VisibleColCount()) << "the column is in view";
  const int left = Grid->LeftCol();
  std::vector<int> duringScroll;
  Grid->OnTopLeftChanged = [&](TObject*) {
    const int before = painted;
    // Forces a paint during the scroll. The grid must paint no cell while the scroll is in
    // progress.
    Grid->Update();  // a paint asked for in the middle of the scroll
    duringScroll.push_back(painted - before);
  };
  Grid->ShowFilterEditor(last);
  EXPECT_NE(Grid->LeftCol(), left);
  ASSERT_FALSE(duringScroll.empty());
  for (int n : duringScroll) EXPECT_EQ(n, 0);
  App.ProcessMessages();
  EXPECT_TRUE(Grid->FilterEditor()->Visible());
  // The skipped paint is made up for: the screen is what a full repaint shows.
  const gdi::TSurface shown = App.Presenter().Snapshot(Form->Handle());
  Grid->Invalidate();
  App.ProcessMessages();
  const gdi::TSurface repainted = App.Presenter().Snapshot(Form->Handle());
  // Pixel-for-pixel equality with a forced repaint shows that the paint skipped during the scroll
  // was made up in full.
  ASSERT_EQ(shown.Width() * shown.Height(), repainted.Width() * repainted.Height());
  EXPECT_TRUE(std::equal(shown.Data(), shown.Data() + shown.Width() * shown.Height(), repainted.Data()));
}

TEST_F(DBGridGdFilterRowTest, WithoutAHandlerApplyingChangesNoData) {
  ClickFilterCell("id");
  Type("=3");
  Key(VK_RETURN);
  // With no OnApplyFilter handler, Enter keeps the text but leaves all 20 records.
  EXPECT_EQ(Table.RecordCount(), 20);
  EXPECT_EQ(Filter("id")->ExpressionStr(), "=3");
}

TEST_F(DBGridGdFilterRowTest, TheDropDownListsTheSpecialEntriesThenTheValues) {
  GiveNamesAList();
  Grid->SetOptionsGd(Grid->OptionsGd() + TDBGridGdOptions{dghAutoSortMarking});
  Column("name")->Title()->SetTitleButton(true);
  ClickFilterCell("name");
  TInplaceFilterEditGd* editor = Grid->FilterEditor();
  ASSERT_TRUE(editor->EditButton()->Visible());
  DropDown();
  ASSERT_TRUE(editor->ListVisible());
  // The special entries come first, the two sort entries and a separator only because the column
  // has a title button under auto sort marking. The values follow sorted, with "apple" listed
  // once.
  EXPECT_EQ(editor->Items()->Text(),
            "(逆向排序)\r\n(正向排序)\r\n-\r\n(清除过滤器)\r\n(全部)\r\n(非空)\r\n(空)\r\napple\r\nfig\r\npear\r\n");
  EXPECT_EQ(editor->DropDownBox()->Width(), 100);
  EXPECT_EQ(editor->DropDownBox()->Rows(), 17);
  // Without title buttons the sort entries are not offered.
  editor->CloseUp(false);
  Column("name")->Title()->SetTitleButton(false);
  Grid->ShowFilterEditor(Column("name")->Index());
  DropDown();
  // Without the title button the list starts at the clear-filter entry.
  EXPECT_EQ(editor->Items()->Strings(0), "(清除过滤器)");
}

TEST_F(DBGridGdFilterRowTest, ChoosingSpecialEntries) {
  GiveNamesAList();
  int applied = 0;
  Grid->OnApplyFilter = [&](TObject*) { ++applied; };
  ClickFilterCell("name");
  DropDown();
  // A special entry sets the editor's text to its expression, here "<>Null", and parses it, but
  // does not apply it. Only the clear-filter entry applies, which is why applied stays 0 until
  // then.
  Choose("(非空)");
  EXPECT_EQ(Grid->FilterEditor()->Text(), "<>Null");
  EXPECT_EQ(Filter("name")->GetParsedExpression().Operator1, froIsNotNull);
  EXPECT_EQ(applied, 0);
  DropDown();
  Choose("fig");
  EXPECT_EQ(Filter("name")->ExpressionStr(), "fig");
  Filter("id")->SetExpressionText("2");
  Grid->ShowFilterEditor(Column("name")->Index());
  DropDown();
  // The clear entry empties every column's filter, not just this one's, applies once and leaves
  // the filter row.
  Choose("(清除过滤器)");
  EXPECT_EQ(applied, 1);
  EXPECT_FALSE(Grid->FilterRowMode());
  EXPECT_EQ(Filter("name")->ExpressionStr(), "");
  EXPECT_EQ(Filter("id")->ExpressionStr(), "");
}

TEST_F(DBGridGdFilterRowTest, ASortEntryMarksOnlyThisColumnAndAppliesTheSortingThroughTheDataService) {
  GiveNamesAList();
  Grid->SetOptionsGd(Grid->OptionsGd() + TDBGridGdOptions{dghAutoSortMarking});
  Column("name")->Title()->SetTitleButton(true);
  // The id column is marked beforehand, so the test can check that the sort entry unmarks the
  // other columns.
  Column("id")->Title()->SetSortMarker(smUpGd);
  std::vector<TCustomDBGridGd*> sorted;
  DBGridGdDataService()->OnApplySorting = [&](TCustomDBGridGd* G) { sorted.push_back(G); };
  ClickFilterCell("name");
  DropDown();
  Choose("(正向排序)");
  // The handler is cleared right away, so that later tests do not call into this test's captured
  // locals.
  DBGridGdDataService()->OnApplySorting = nullptr;
  EXPECT_EQ(Column("name")->Title()->SortMarker(), smDownGd);
  EXPECT_EQ(Column("id")->Title()->SortMarker(), smNoneGd);
  ASSERT_EQ(sorted.size(), 1u);
  EXPECT_EQ(sorted[0], Grid);
  // The text is not the sort entry's.
  EXPECT_EQ(Grid->FilterEditor()->Text(), "");
}

TEST_F(DBGridGdFilterRowTest, ADropDownResizedOpensAtItsNewSizeNextTime) {
  GiveNamesAList();
  ClickFilterCell("name");
  DropDown();
  // The user's resize is what the box keeps when the list closes.
  Grid->FilterEditor()->DropDownBox()->SetWidth(160);
  Grid->FilterEditor()->DropDownBox()->SetRows(5);
  Choose("pear");
  Grid->LeaveFilterRow();
  ClickFilterCell("name");
  EXPECT_EQ(Grid->FilterEditor()->DropDownBox()->Width(), 160);
  EXPECT_EQ(Grid->FilterEditor()->DropDownBox()->Rows(), 5);
}

TEST_F(DBGridGdFilterRowTest, AKeyFieldFiltersByTheKeysOfTheListText) {
  GiveNamesAList();
  TSTColumnFilterGd* filter = Filter("name");
  filter->SetKeyField("code");
  filter->SetListField("name");
  filter->SetExpressionText("fig");
  EXPECT_EQ(filter->GetParsedExpression().Operator1, froIn);
  // With a key field, "fig" is matched in the list field and becomes In on its key, code 3. "plum"
  // matches no row and gives IsNull with a Null operand.
  EXPECT_EQ(filter->FirstOperand(), Variant(3));
  filter->SetExpressionText("plum");
  EXPECT_EQ(filter->GetParsedExpression().Operator1, froIsNull);
  EXPECT_TRUE(VarIsNull(filter->FirstOperand()));
  filter->SetExpressionText("");
  EXPECT_EQ(filter->GetParsedExpression().Operator1, froNone);
}

TEST_F(DBGridGdFilterRowTest, AListOfNumbersReadsBackQuotedWithAListSourceElseAsIn) {
  Filter("id")->SetExpressionText("1,2");
  // Without a list source the numbers read back as an In list. With one they read back as quoted,
  // comma-separated values.
  EXPECT_EQ(Filter("id")->ExpressionAsText(), "In (1,2)");
  GiveNamesAList();
  Filter("id")->SetListSource(ListSource);
  Filter("id")->SetExpressionText("1,2");
  EXPECT_EQ(Filter("id")->ExpressionAsText(), "'1','2'");
}

TEST_F(DBGridGdFilterRowTest, KeysMoveAlongTheRowAndDownLeavesIt) {
  Grid->SetOptions(Grid->Options() + TDBGridOptions{dgTabs});
  Table.First();
  Grid->SetFocus();
  App.ProcessMessages();
  // Up from the first record enters the filter row.
  Key(VK_UP);
  ASSERT_TRUE(Grid->FilterRowMode());
  const int first = Grid->FilterCol();
  Key(VK_TAB);
  EXPECT_EQ(Grid->FilterCol(), first + 1);
  Key(VK_TAB, TShiftState{ssShift});
  EXPECT_EQ(Grid->FilterCol(), first);
  Key(VK_END, TShiftState{ssCtrl});
  EXPECT_EQ(Grid->FilterCol(), Grid->Columns()->Count() - 1);
  // Shift+Tab from the first filter column wraps round to the last.
  Key(VK_HOME, TShiftState{ssCtrl});
  // Shift+Tab from the first filter column wraps to the last one.
  Key(VK_TAB, TShiftState{ssShift});
  EXPECT_EQ(Grid->FilterCol(), Grid->Columns()->Count() - 1);
  Type("12");
  // The caret is not at the start: Left stays in the text.
  Key(VK_LEFT);
  EXPECT_EQ(Grid->FilterCol(), Grid->Columns()->Count() - 1);
  Key(VK_UP);
  EXPECT_TRUE(Grid->FilterRowMode());
  Table.MoveBy(5);
  // Down leaves the row wherever the current record is, here six records in. The grid keeps the
  // column the filter editor was on.
  Key(VK_DOWN);
  EXPECT_FALSE(Grid->FilterRowMode());
  EXPECT_FALSE(Grid->FilterEditor()->Visible());
  EXPECT_EQ(GetFocus(), Grid->Handle());
  EXPECT_EQ(Grid->SelectedIndex(), Grid->Columns()->Count() - 1);
}

TEST_F(DBGridGdFilterRowTest, LeavingForAnotherControlIsTheGridsExitAndSwitchingTheRowOffLeavesIt) {
  auto* other = new TEdit(Form.get());
  other->SetParent(Form.get());
  other->SetBounds(0, 200, 50, 20);
  int gridExits = 0;
  Grid->OnExit = [&](TObject*) { ++gridExits; };
  ClickFilterCell("name");
  ASSERT_EQ(GetFocus(), Grid->FilterEditor()->Handle());
  other->SetFocus();
  App.ProcessMessages();
  // Moving to another control counts as one exit of the grid, even though the focus was in the
  // editor.
  EXPECT_EQ(gridExits, 1);
  Grid->SetFocus();
  App.ProcessMessages();
  // The focus coming back goes on to the editor of the row still edited.
  EXPECT_EQ(GetFocus(), Grid->FilterEditor()->Handle());
  // Switching the filter row off while it is being edited closes the editor and leaves the row.
  Grid->STFilter()->SetVisible(false);
  App.ProcessMessages();
  EXPECT_FALSE(Grid->FilterRowMode());
  EXPECT_FALSE(Grid->FilterEditor()->Visible());
  EXPECT_EQ(Grid->TitleOffset(), 1);
}

TEST_F(DBGridGdFilterRowTest, TabIsLeftToTheFormWithoutGridTabs) {
  Grid->SetOptions(Grid->Options() - TDBGridOptions{dgTabs});
  ClickFilterCell("id");
  // The editor asks for Tab only when the grid has dgTabs and not dgRowSelect; otherwise Tab is
  // left for the form to move the focus.
  EXPECT_EQ(Grid->FilterEditor()->Perform(WM_GETDLGCODE, 0, 0) & DLGC_WANTTAB, 0);
  Grid->SetOptions(Grid->Options() + TDBGridOptions{dgTabs});
  EXPECT_NE(Grid->FilterEditor()->Perform(WM_GETDLGCODE, 0, 0) & DLGC_WANTTAB, 0);
  Grid->SetOptions(Grid->Options() + TDBGridOptions{dgRowSelect});
  EXPECT_EQ(Grid->FilterEditor()->Perform(WM_GETDLGCODE, 0, 0) & DLGC_WANTTAB, 0);
}

TEST_F(DBGridGdFilterRowTest, ARightPressOnAFilterCellThenALeftOneOnTheEditorIsADoubleClick) {
  const TRect cell = Grid->CellRect(Column("name")->Index() + Grid->IndicatorOffset(), Grid->FilterGridRow());
  const TPoint at{cell.Left + 20, (cell.Top + cell.Bottom) / 2};
  // Advances the clock 5000 ms first, so the check is not passed by a press time of 0 that would
  // look recent.
  App.RunFor(5000);  // well past the clock's start, where a press time of 0 would look recent
  Input.Click(Grid->Handle(), at, test::TInputDriver::TButton::Right);
  App.ProcessMessages();
  TInplaceFilterEditGd* editor = Grid->FilterEditor();
  ASSERT_TRUE(editor && editor->Visible());
  int doubles = 0;
  editor->OnDblClick = [&](TObject*) { ++doubles; };
  // The right press on the cell opened the editor, and a left press at the same point soon after
  // counts as the editor's double click.
  Input.Click(Grid->Handle(), at);
  App.ProcessMessages();
  EXPECT_EQ(doubles, 1);
  // The grid reports its press once: another press later is a single one.
  App.RunFor(2000);
  Input.Click(Grid->Handle(), at);
  App.ProcessMessages();
  EXPECT_EQ(doubles, 1);
}

TEST_F(DBGridGdFilterRowTest, TheGridsCancelModeClosesTheEditorsList) {
  GiveNamesAList();
  ClickFilterCell("name");
  DropDown();
  ASSERT_TRUE(Grid->FilterEditor()->ListVisible());
  // The grid's cancel mode, sent with the form as the control, must close the editor's open list.
  Grid->Perform(CM_CANCELMODE, 0, reinterpret_cast<LPARAM>(static_cast<TControl*>(Form.get())));
  EXPECT_FALSE(Grid->FilterEditor()->ListVisible());
}

// Counts the pixels of Color in Rect of Surface.
int CountColor(const gdi::TSurface& Surface, const TRect& Rect, COLORREF Color) {
  int count = 0;
  // The loop is limited to both the rectangle and the surface, so a rectangle partly outside the
  // snapshot counts only the pixels inside it.
  for (int y = std::max(0, Rect.Top); y < std::min(Surface.Height(), Rect.Bottom); ++y)
    for (int x = std::max(0, Rect.Left); x < std::min(Surface.Width(), Rect.Right); ++x)
      if (gdi::ColorOfPixel(Surface.Get(x, y)) == Color) ++count;
  return count;
}

TEST_F(DBGridGdFilterRowTest, TheFilterRowShowsBlueTextOnTheLightenedFixedColour) {
  Grid->SetFixedColor(static_cast<TColor>(RGB(200, 208, 224)));
  GiveNamesAList();
  Grid->SetOptionsGd(Grid->OptionsGd() + TDBGridGdOptions{dghAutoSortMarking});
  Column("name")->Title()->SetTitleButton(true);
  Filter("id")->SetExpressionText(">1 AND <5");
  ClickFilterCell("name");
  Type("ap");
  DropDown();
  TInplaceFilterEditGd* editor = Grid->FilterEditor();
  ASSERT_TRUE(editor->ListVisible());
  App.ProcessMessages();
  Grid->Update();
  const gdi::TSurface form = App.Presenter().Snapshot(Form->Handle());
  const gdi::TSurface list = App.Presenter().Snapshot(editor->PopupList()->Handle());
  // When the environment variable is set, the snapshots are saved as PNG files in that directory
  // to be looked at by eye.
  if (const char* dir = std::getenv("OSTROVEL_WINDOW_PNGS")) {
    test::SavePng(form, std::string(dir) + "/filter-row.png");
    test::SavePng(list, std::string(dir) + "/filter-row-dropdown.png");
  }
  // RGB(200, 208, 224) lightened by an eighth per channel gives 225, 234 and 252.
  const COLORREF lightened = RGB(225, 234, 252);
  const COLORREF blue = RGB(0, 0, 255);
  // The editor: mostly its lightened colour, with blue text.
  const TRect editorRect = editor->BoundsRect();
  // More than a third of the editor's pixels must be the lightened colour.
  EXPECT_GT(CountColor(form, editorRect, lightened), editorRect.Width() * editorRect.Height() / 3);
  EXPECT_GT(CountColor(form, editorRect, blue), 5);
  // The id column's filter cell shows its text in blue.
  const TRect idCell = Grid->CellRect(Column("id")->Index() + Grid->IndicatorOffset(), Grid->FilterGridRow());
  EXPECT_GT(CountColor(form, idCell, blue), 10);
  // The drop-down opens 100 pixels wide (at least the editor's width) with all ten entries.
  EXPECT_EQ(list.Width(), std::max(100, editor->Width()));
  // Ten items: two sort entries, the separator, four special entries and the values apple, fig and
  // pear.
  EXPECT_EQ(editor->PopupList()->Items()->Count(), 10);
}

TEST_F(DBGridGdFilterRowTest, AWindowDefinitionSetsTheFilterRowAndColumnFilters) {
  auto* grid = new TDBGridGd(Form.get());
  grid->SetName("Grid");
  grid->SetParent(Form.get());
  // Reads a definition into a separate grid, so that the settings come only from the text and not
  // from the fixture.
  ReadComponentText(grid, R"(object Grid: TDBGridGd
  STFilter.Visible = True
  STFilter.Local = True
  Columns = <
    item
      FieldName = 'id'
      STFilter.Visible = False
    end
    item
      FieldName = 'name'
      STFilter.KeyField = 'code'
      STFilter.ListField = 'name'
    end>
end
)");
  EXPECT_TRUE(grid->STFilter()->Visible());
  EXPECT_TRUE(grid->STFilter()->Local());
  EXPECT_FALSE(grid->Columns()->Items(0)->STFilter()->Visible());
  EXPECT_EQ(grid->Columns()->Items(1)->STFilter()->KeyField(), "code");
  // A copy of the columns keeps their filters' settings.
  Grid->Columns()->Assign(grid->Columns());
  EXPECT_FALSE(Grid->Columns()->Items(0)->STFilter()->Visible());
  EXPECT_EQ(Grid->Columns()->Items(1)->STFilter()->ListField(), "name");
}

}  // namespace
