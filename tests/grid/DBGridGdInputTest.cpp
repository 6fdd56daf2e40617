// The grid's keys and mouse over the numbered rows: navigation, appending and cancelling,
// Tab across records, the row-select multi-select keys, deleting with a confirmation, check
// cells, the order of the application's events and title presses.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>


#include "tests/grid/GridFixture.h"
#include "platform/gdi/Surface.h"
#include "platform/os/Cursors.h"
#include "tests/support/ClipboardText.h"
#include "tests/support/InputDriver.h"
#include "tests/support/ScriptedAnswers.h"

namespace {

using gridtest::GridTest;

// Fixture for the input tests. Its constructor focuses the grid, so every test starts with key
// input going to the grid and has a focus to lose. The helpers turn data coordinates into grid
// points, hold modifier keys around a click, switch on row-select multi-select, and read the
// selection back as ids.
class InputTest : public GridTest {
 protected:
  InputTest() { Grid->SetFocus(); }
  // A key with modifiers, handled at once.
  void Press(UINT Key, TShiftState Shift = {}) { gridtest::PressKey(App, Input, Key, Shift); }
  // Adds the indicator and title offsets, so data cell (1,3) is grid cell (2,4) when both offsets
  // are 1. The point sits 5 px right of and 3 px below the cell's top-left corner. That keeps it
  // inside the cell and off the borders, where a press would size a column instead.
  TPoint CellPoint(int DataCol, int DataRow) {
    const TRect r = Grid->CellRect(DataCol + Grid->IndicatorOffset(), DataRow + Grid->TitleOffset());
    return {r.Left + 5, r.Top + 3};
  }
  // Ctrl goes down before Shift and comes up after it. RunFor(100) gives the click's messages time
  // to settle before the caller checks anything.
  void ClickCell(int DataCol, int DataRow, TShiftState Shift = {}) {
    if (Shift.Contains(ssCtrl)) Input.KeyDown(VK_CONTROL);
    if (Shift.Contains(ssShift)) Input.KeyDown(VK_SHIFT);
    Input.Click(Grid->Handle(), CellPoint(DataCol, DataRow));
    if (Shift.Contains(ssShift)) Input.KeyUp(VK_SHIFT);
    if (Shift.Contains(ssCtrl)) Input.KeyUp(VK_CONTROL);
    App.RunFor(100);
  }
  // Adds both options to the ones already set, and ProcessMessages lets the grid apply them before
  // the next input.
  void RowSelectMulti() {
    Grid->SetOptions(Grid->Options() + TDBGridOptions{dgRowSelect, dgMultiSelect});
    App.ProcessMessages();
  }
  // Walks the bookmarks in SelectedRows in their stored order and maps each to its "id".
  // DisableControls keeps the jumps from repainting or moving the grid. The saved screen position
  // is restored before EnableControls, so the records shown and the current record are the same
  // afterwards.
  std::vector<int> SelectedIds() {
    // Read without disturbing the records on screen.
    std::vector<int> ids;
    const TCustomDBGridGd::TScreenPositionGd position = Grid->SaveScreenPosition();
    Table.DisableControls();
    for (int i = 0; i < Grid->SelectedRows()->GetCount(); ++i) {
      Table.GotoBookmark(Grid->SelectedRows()->GetItem(i));
      ids.push_back(Table.FieldByName("id")->AsInteger());
    }
    Grid->RestoreScreenPosition(position);
    Table.EnableControls();
    return ids;
  }
  // Inclusive at both ends: Range(5, 20) has 16 ids, and From > To gives an empty list.
  static std::vector<int> Range(int From, int To) {
    std::vector<int> ids;
    for (int i = From; i <= To; ++i) ids.push_back(i);
    return ids;
  }
  test::TInputDriver Input;
};

// Table.Last plus ProcessMessages lets the grid see that the current record is the last one before
// Down is pressed.
TEST_F(InputTest, DownAtTheEndAppendsOnceAndUpCancelsTheUntouchedRecord) {
  Table.Last();
  App.ProcessMessages();
  Press(VK_DOWN);
  EXPECT_EQ(Table.State(), dsInsert);
  EXPECT_TRUE(Table.InsertingAtEnd());
  Press(VK_DOWN);  // the new record is untouched: nothing more
  EXPECT_EQ(Table.State(), dsInsert);
  Press(VK_UP);
  EXPECT_EQ(Table.State(), dsBrowse);
  // Up cancelled the untouched appended record, so the count is back to 20 and row20 is current
  // again.
  EXPECT_EQ(Table.RecordCount(), 20);
  EXPECT_EQ(CurrentName(), "row20");
  // Read-only, Down at the end stays there.
  Grid->SetReadOnly(true);
  Press(VK_DOWN);
  EXPECT_EQ(Table.State(), dsBrowse);
}

// Leaving the grid drops a new record nobody touched when the grid cancels on exit; a record
// with a value, or a grid without the option, keeps it.
TEST_F(InputTest, LeavingTheGridCancelsAnUntouchedNewRecord) {
  // A precondition of the whole test: the first two parts rely on the default options including
  // cancel-on-exit.
  ASSERT_TRUE(Grid->Options().Contains(dgCancelOnExit));
  // Clearing the form's active control takes the focus from the grid, which is the exit the option
  // reacts to.
  auto leave = [&] {
    Form->SetActiveControl(nullptr);
    App.ProcessMessages();
  };
  Table.Append();
  leave();
  EXPECT_EQ(Table.State(), dsBrowse);
  EXPECT_EQ(Table.RecordCount(), 20);
  // The focus must go back to the grid before each Append, otherwise the next leave() would not be
  // an exit from the grid.
  Grid->SetFocus();
  Table.Append();
  // A value makes the new record modified, so leaving must keep it in insert state.
  Table.FieldByName("name")->SetAsString("new");
  leave();
  EXPECT_EQ(Table.State(), dsInsert);
  // Cancel returns the dataset to browse, so the next Append starts from a clean state.
  Table.Cancel();
  Grid->SetOptions(Grid->Options() - TDBGridOptions{dgCancelOnExit});
  Grid->SetFocus();
  Table.Append();
  leave();
  EXPECT_EQ(Table.State(), dsInsert);
  Table.Cancel();
}

TEST_F(InputTest, TabWrapsToTheNextRecordsFirstColumnAndShiftTabBack) {
  // The last data column's index counts only data columns. With one indicator column and five data
  // columns, ColCount is 6 and last is 4.
  const int last = Grid->ColCount() - Grid->IndicatorOffset() - 1;
  // Starts on row1 in the last data column, so Tab has to wrap to the next record.
  Grid->SelectDataColumn(last, 0, false);
  Press(VK_TAB);
  EXPECT_EQ(CurrentName(), "row2");
  EXPECT_EQ(Grid->SelectedIndex(), 0);
  Press(VK_TAB, {ssShift});
  EXPECT_EQ(CurrentName(), "row1");
  // Shift+Tab wraps back to the previous record and lands on its last column, not its first.
  EXPECT_EQ(Grid->SelectedIndex(), last);
}

TEST_F(InputTest, RowSelectKeysWithShiftAndCtrlMoveAndSelect) {
  RowSelectMulti();
  // Number of data rows on screen. The Page Down cases expect a move of exactly this many records.
  const int page = Grid->VisibleDataRowCount();
  struct TCase {
    const char* Name;
    int Start;
    UINT Key;
    TShiftState Shift;
    int Current;
    std::vector<int> Selected;
  };
  // Each case starts on record Start and expects RecNo Current and the ids Selected. For example,
  // if page is 10, Shift+Page Down from 1 ends on 11 and selects 1..11: the anchor plus a page.
  const std::vector<TCase> cases = {
      {"Home goes to the first record", 5, VK_HOME, {}, 1, {}},
      {"End goes to the last record", 5, VK_END, {}, 20, {}},
      {"Shift+End selects to the last", 5, VK_END, {ssShift}, 20, Range(5, 20)},
      {"Shift+Home selects to the first", 5, VK_HOME, {ssShift}, 1, Range(1, 5)},
      {"Ctrl+Shift+End selects to the last", 5, VK_END, {ssCtrl, ssShift}, 20, Range(5, 20)},
      {"Ctrl+Home goes to the first", 5, VK_HOME, {ssCtrl}, 1, {}},
      {"Shift+Page Down selects a page", 1, VK_NEXT, {ssShift}, 1 + page, Range(1, 1 + page)},
      {"Page Down moves a page", 1, VK_NEXT, {}, 1 + page, {}},
      {"Shift+Down selects two", 3, VK_DOWN, {ssShift}, 4, Range(3, 4)},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Both the bookmark list and the grid's own selection are cleared, so no case inherits the
    // previous case's selection.
    Grid->SelectedRows()->Clear();
    Grid->ClearSelectionIfAllowed();
    // Records are numbered from 1, so First followed by MoveBy(Start - 1) makes RecNo equal to
    // Start.
    Table.First();
    Table.MoveBy(c.Start - 1);
    App.ProcessMessages();
    Press(c.Key, c.Shift);
    EXPECT_EQ(Table.RecNo(), c.Current);
    EXPECT_EQ(SelectedIds(), c.Selected);
  }
  // Ctrl+Page Down: the last record shown; Shift+Up then steps back towards the anchor.
  Table.First();
  App.ProcessMessages();
  Press(VK_NEXT, {ssCtrl});
  // With the first record at the top, the last record shown has RecNo equal to the data link's
  // record count.
  EXPECT_EQ(Table.RecNo(), Grid->DataLink()->RecordCount());
  Press(VK_DOWN, {ssShift});
  Press(VK_DOWN, {ssShift});
  Press(VK_UP, {ssShift});
  // Two Shift+Down from the anchor select anchor..anchor+2, and Shift+Up shrinks that to
  // anchor..anchor+1. With 10 rows shown, the result is {10, 11}.
  const int anchor = Grid->DataLink()->RecordCount();
  EXPECT_EQ(SelectedIds(), Range(anchor, anchor + 1));
}

TEST_F(InputTest, LeftAndRightScrollAColumnWithRowSelect) {
  // Widths of 120 make the columns wider than the client, so LeftCol has room to move.
  for (int i = 0; i < Grid->Columns()->Count(); ++i) Grid->Columns()->Items(i)->SetWidth(120);
  RowSelectMulti();
  const int left = Grid->LeftCol();
  Press(VK_RIGHT);
  EXPECT_EQ(Grid->LeftCol(), left + 1);
  EXPECT_EQ(CurrentName(), "row1");
  Press(VK_LEFT);
  Press(VK_LEFT);  // not past the first column
  // Two Lefts after one Right bring LeftCol back to its start and no further. The current record
  // was never changed by these keys.
  EXPECT_EQ(Grid->LeftCol(), left);
}

TEST_F(InputTest, CtrlDeleteAsksAndDeletesOnlyWhenConfirmed) {
  // Scripted answers reply to the confirmation texts given, so each Ctrl+Delete gets the answer
  // set just before it.
  test::TScriptedAnswers answers;
  // MoveBy(2) from row1 makes row3 current, which is the record the confirmed delete removes,
  // leaving row4 current.
  Table.MoveBy(2);
  App.ProcessMessages();
  answers.Answer(mrCancel, "Delete record?");
  Press(VK_DELETE, {ssCtrl});
  EXPECT_EQ(Table.RecordCount(), 20);
  answers.Answer(mrOk, "Delete record?");
  Press(VK_DELETE, {ssCtrl});
  EXPECT_EQ(Table.RecordCount(), 19);
  EXPECT_EQ(CurrentName(), "row4");
  // Several selected records: one question for all of them.
  RowSelectMulti();
  // With row select, Shift+Down selects row4 and row5, so one confirmed question deletes two
  // records: 19 becomes 17.
  Press(VK_DOWN, {ssShift});
  answers.Answer(mrOk, "Delete all selected records?");
  Press(VK_DELETE, {ssCtrl});
  EXPECT_EQ(Table.RecordCount(), 17);
}

// Ctrl+A selects everything only through its edit action; Ctrl+Delete with the delete action
// removes the selected records after the question, a rectangle goes to the clipboard routines.
TEST_F(InputTest, SelectAllAndDeletingTheSelectionFollowTheEditActions) {
  test::TScriptedAnswers answers;
  RowSelectMulti();
  // Ctrl+A is not in the default edit actions, so it selects nothing.
  Press('A', {ssCtrl});
  EXPECT_EQ(Grid->Selection()->SelectionType(), gstNon);
  Grid->SetEditActions({geaSelectAllGd, geaDeleteGd});
  Press('A', {ssCtrl});
  EXPECT_EQ(Grid->Selection()->SelectionType(), gstAll);
  Grid->Selection()->Clear();
  // From row1, two Shift+Down select records 1..3.
  Press(VK_DOWN, {ssShift});
  Press(VK_DOWN, {ssShift});
  ASSERT_EQ(SelectedIds(), Range(1, 3));
  answers.Answer(mrCancel, "Delete all selected records?");
  Press(VK_DELETE, {ssCtrl});
  EXPECT_EQ(Table.RecordCount(), 20);
  answers.Answer(mrOk, "Delete all selected records?");
  Press(VK_DELETE, {ssCtrl});
  // The confirmed delete removes all three selected records: 20 becomes 17.
  EXPECT_EQ(Table.RecordCount(), 17);
  // With the clipboard routines in place the selection is theirs, whatever its kind.
  std::vector<TDBGridGdEditAction> ran;
  // Once the hook is set, the delete goes to the hook instead of the grid. Only geaDeleteGd is
  // recorded and the record count stays 17, so Ctrl+A does not reach the hook here.
  grid::EditActionProc = [&](TCustomDBGridGd*, TDBGridGdEditAction Action) { ran.push_back(Action); };
  // The destructor clears the global hook at scope exit, even after a failed check, so later tests
  // do not see it.
  struct TReset {
    ~TReset() { grid::EditActionProc = nullptr; }
  } reset;
  Press('A', {ssCtrl});
  Press(VK_DELETE, {ssCtrl});
  EXPECT_EQ(ran, std::vector{geaDeleteGd});
  EXPECT_EQ(Table.RecordCount(), 17);
}

TEST_F(InputTest, SpaceAndDeleteChangeACheckCellAndNeverSelectRows) {
  // Column 2 shows the boolean field "use", and the first record's value is true.
  TColumnGd* use = Grid->Columns()->Items(2);
  use->SetCheckboxes(true);
  ASSERT_EQ(use->CellKind(), ckCheckbox);
  Grid->SelectDataColumn(2, 0, false);
  ASSERT_TRUE(Table.FieldByName("use")->AsBoolean());
  // Space steps the check cell from true to false, Shift+Space steps it back, and Delete makes it
  // null. All of these leave the record in edit state.
  Press(VK_SPACE);
  EXPECT_FALSE(Table.FieldByName("use")->AsBoolean());
  Press(VK_SPACE, {ssShift});
  EXPECT_TRUE(Table.FieldByName("use")->AsBoolean());
  Press(VK_DELETE);
  EXPECT_TRUE(Table.FieldByName("use")->IsNull());
  // Cancel drops the edits, so "use" is true again; the row-select part checks that value.
  Table.Cancel();
  // With row select Space neither steps the cell nor selects the row.
  RowSelectMulti();
  Press(VK_SPACE);
  EXPECT_TRUE(Table.FieldByName("use")->AsBoolean());
  EXPECT_EQ(Grid->SelectedRows()->GetCount(), 0);
}

TEST_F(InputTest, OnKeyDownComesFirstAndMayTakeTheKey) {
  std::vector<int> seen;
  // The handler records RecNo before the grid acts on the key. Setting Key to 0 swallows Up.
  Grid->OnKeyDown = [&](TObject*, WORD& Key, TShiftState) {
    seen.push_back(Table.RecNo());
    if (Key == VK_UP) Key = 0;
  };
  Press(VK_DOWN);
  Table.MoveBy(1);
  App.ProcessMessages();
  Press(VK_UP);
  // Trace: Down on record 1 records 1 and moves to 2. MoveBy(1) moves to 3. Up records 3 and is
  // swallowed, so the record stays 3.
  EXPECT_EQ(seen, (std::vector<int>{1, 3}));
  EXPECT_EQ(Table.RecNo(), 3);
}

TEST_F(InputTest, CtrlFStartsASearchAndAgainOpensTheFindDialog) {
  Grid->SetOptionsGd(Grid->OptionsGd() + TDBGridGdOptions{dghIncSearch, dghDialogFind});
  std::vector<bool> opened;
  struct TReset {
    // Saves whatever hook was set and restores it at scope exit, unlike the other test's reset to
    // nullptr.
    TShowGridFindDialogProcGd Saved = grid::ShowFindDialogProc;
    ~TReset() { grid::ShowFindDialogProc = Saved; }
  } reset;
  grid::ShowFindDialogProc = [&](TCustomDBGridGd* G, const std::string& Text, bool Modal) {
    EXPECT_EQ(G, Grid);
    EXPECT_EQ(Text, "");
    opened.push_back(Modal);
  };
  // The first Ctrl+F starts an incremental search without opening the dialog.
  Press('F', {ssCtrl});
  EXPECT_TRUE(Grid->IncSearchActive());
  EXPECT_TRUE(opened.empty());
  // The second Ctrl+F ends the search and calls the hook once, with an empty text and Modal true.
  Press('F', {ssCtrl});
  EXPECT_FALSE(Grid->IncSearchActive());
  EXPECT_EQ(opened, std::vector<bool>{true});
  grid::ShowFindDialogProc = nullptr;
  Press('F', {ssCtrl});  // nothing to open the dialog with: nothing happens
}

TEST_F(InputTest, CtrlQuoteCopiesTheValueOfTheRecordAbove) {
  // Column 1 is "name", the field the copied value goes into.
  Grid->SelectDataColumn(1, 0, false);
  // Key 222 with Ctrl, on the first record shown, has no record above it to copy from.
  Press(222, {ssCtrl});  // on the first record shown: nothing
  EXPECT_EQ(Table.State(), dsBrowse);
  Table.MoveBy(3);
  App.ProcessMessages();
  // On row4, the value from row3 is copied into "name", so CurrentName reads row3 and the dataset
  // is in edit state.
  Press(222, {ssCtrl});
  EXPECT_EQ(CurrentName(), "row3");
  EXPECT_EQ(Table.State(), dsEdit);
}

// ---- the mouse ----

TEST_F(InputTest, MouseDownComesAfterTheFocusAndTheMoveAndCellClickOnRelease) {
  // A focused button elsewhere on the form makes the press move the focus to the grid.
  TButton* other = new TButton(Form.get());
  other->SetParent(Form.get());
  other->SetBounds(0, 0, 10, 10);
  other->SetFocus();
  App.ProcessMessages();
  std::vector<std::string> events;
  Grid->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) {
    events.push_back(std::string("down ") + (Grid->Focused() ? "focused " : "") + CurrentName());
  };
  Grid->OnCellClick = [&](TColumnGd* Column) { events.push_back("click " + Column->FieldName()); };
  Input.MoveTo(Grid->Handle(), CellPoint(1, 3));
  Input.Press();
  App.ProcessMessages();
  // OnMouseDown already sees the grid focused and the record under the pointer as current: data
  // row 3 is row4. The cell click waits for the release.
  EXPECT_EQ(events, std::vector<std::string>{"down focused row4"});
  Input.Release();
  App.ProcessMessages();
  EXPECT_EQ(events, (std::vector<std::string>{"down focused row4", "click name"}));
}

TEST_F(InputTest, TheMusicListsClicksSelectFromTheAnchorToggleAndSelectOne) {
  RowSelectMulti();
  // A plain click on data row 1 selects only id 2 and makes it the anchor.
  ClickCell(1, 1);
  EXPECT_EQ(SelectedIds(), std::vector<int>{2});
  // Shift+click from anchor 2 to data row 4 selects ids 2..5.
  ClickCell(1, 4, {ssShift});
  EXPECT_EQ(SelectedIds(), Range(2, 5));
  ClickCell(1, 0, {ssShift});  // from the same anchor, the other way
  EXPECT_EQ(SelectedIds(), Range(1, 2));
  // Ctrl+click toggles a single id: 4 is added here, and the next Ctrl+click removes 2.
  ClickCell(1, 3, {ssCtrl});
  EXPECT_EQ(SelectedIds(), (std::vector<int>{1, 2, 4}));
  ClickCell(1, 1, {ssCtrl});
  EXPECT_EQ(SelectedIds(), (std::vector<int>{1, 4}));
  // A plain click replaces the whole selection with its own row, id 3.
  ClickCell(1, 2);
  EXPECT_EQ(SelectedIds(), std::vector<int>{3});
  int doubles = 0;
  Grid->OnDblClick = [&](TObject*) { ++doubles; };
  // The double click fires OnDblClick once and also makes the row under it, row6, current.
  Input.DoubleClick(Grid->Handle(), CellPoint(1, 5));
  App.RunFor(100);
  EXPECT_EQ(doubles, 1);
  EXPECT_EQ(CurrentName(), "row6");
}

// An automatically dragged multi-select grid: a press on a selected row starts a drag only
// when the mouse moves on; released at once it is a click that clears the selection, or with
// Ctrl toggles the row. A press on another row selects as usual.
TEST_F(InputTest, APressOnTheSelectionDragsOnlyWhenTheMouseMovesOn) {
  RowSelectMulti();
  // Automatic drag mode, so a press and a move start a drag without any code calling BeginDrag.
  Grid->SetDragMode(dmAutomatic);
  int starts = 0;
  Grid->OnStartDrag = [&](TObject*, TDragObject*&) { ++starts; };
  ClickCell(1, 1);
  ClickCell(1, 3, {ssShift});
  ASSERT_EQ(SelectedIds(), Range(2, 4));
  EXPECT_EQ(starts, 0);
  Input.MoveTo(Grid->Handle(), CellPoint(1, 2));
  // The press lands inside the selected ids 2..4. It makes row3 current but starts no drag yet.
  Input.Press();
  App.ProcessMessages();
  EXPECT_EQ(starts, 0);
  EXPECT_EQ(CurrentName(), "row3");
  // Moving on to data row 6 starts exactly one drag.
  Input.MoveTo(Grid->Handle(), CellPoint(1, 6));
  App.ProcessMessages();
  EXPECT_EQ(starts, 1);
  EXPECT_TRUE(Grid->Dragging());
  Input.Release();
  App.ProcessMessages();
  EXPECT_FALSE(Grid->Dragging());
  EXPECT_EQ(SelectedIds(), Range(2, 4)) << "the drag leaves the selection";
  EXPECT_EQ(Grid->DragMode(), dmAutomatic);
  // The pause keeps the next click from pairing with the earlier press into a double click.
  App.RunFor(1000);  // no double click with the press before
  // A Ctrl+click on selected id 3 toggles it off, leaving {2, 4}.
  ClickCell(1, 2, {ssCtrl});
  EXPECT_EQ(SelectedIds(), (std::vector<int>{2, 4}));
  // A plain click on selected id 2 releases at once, so it clears the selection and starts no
  // drag.
  ClickCell(1, 1);
  EXPECT_TRUE(SelectedIds().empty());
  EXPECT_EQ(starts, 1);
}

TEST_F(InputTest, OnMouseMoveFiresAfterTheDragHasMovedTheRecord) {
  RowSelectMulti();
  std::vector<std::string> hints;
  // The hint is taken from the current record at the moment the event fires.
  Grid->OnMouseMove = [&](TObject*, TShiftState, int, int) {
    Grid->SetHint(Grid->Fields(1)->AsString());
    hints.push_back(Grid->Hint());
  };
  Input.Drag(Input.ScreenPoint(Grid->Handle(), CellPoint(1, 0)), Input.ScreenPoint(Grid->Handle(), CellPoint(1, 3)),
             3);
  App.RunFor(100);
  ASSERT_FALSE(hints.empty());
  // The last hint names row4, so the drag had already moved the current record to data row 3 when
  // the event ran. The drag also selected 1..4.
  EXPECT_EQ(hints.back(), "row4");
  EXPECT_EQ(SelectedIds(), Range(1, 4));
}

TEST_F(InputTest, ATitlePressFollowsThePointerAndClicksOnlyWhenReleasedOverIt) {
  TColumnGd* name = Grid->Columns()->Items(1);
  name->Title()->SetTitleButton(true);
  std::vector<std::string> clicks;
  Grid->OnTitleBtnClick = [&](TObject*, int ACol, TColumnGd* Column) {
    clicks.push_back(std::to_string(ACol) + " " + Column->FieldName());
  };
  // Grid column 2 is data column 1, "name". The "off" point lies 30 px below the title row.
  const TRect title = Grid->CellRect(2, 0);
  const TPoint on{title.Left + 10, title.Top + 4};
  const TPoint off{title.Left + 10, title.Bottom + 30};
  Input.MoveTo(Grid->Handle(), on);
  Input.Press();
  App.ProcessMessages();
  // PressedTitleCol is a grid column index (2). OnTitleBtnClick below reports data column 1.
  EXPECT_EQ(Grid->PressedTitleCol(), 2);
  EXPECT_TRUE(Grid->TitlePressed());
  // Moving off the title drops the pressed look, but the press stays pending. Moving back over the
  // title restores it.
  Input.MoveTo(Grid->Handle(), off);
  App.ProcessMessages();
  EXPECT_FALSE(Grid->TitlePressed());
  EXPECT_EQ(CurrentName(), "row1");  // the press moved nothing
  Input.MoveTo(Grid->Handle(), on);
  App.ProcessMessages();
  EXPECT_TRUE(Grid->TitlePressed());
  Input.Release();
  App.ProcessMessages();
  EXPECT_EQ(Grid->PressedTitleCol(), -1);
  EXPECT_EQ(clicks, std::vector<std::string>{"1 name"});
  // Released elsewhere: no click.
  Input.Press();
  Input.MoveTo(Grid->Handle(), off);
  Input.Release();
  App.ProcessMessages();
  EXPECT_EQ(clicks.size(), 1u);
  EXPECT_FALSE(Grid->TitlePressed());
}

// Under a multi-title header only the column's own caption level is its button: a press on
// the group cell above does nothing, and the pressed look leaves when the pointer goes up there.
TEST_F(InputTest, AMultiTitleIsPressedOnlyOnItsOwnCaptionLevel) {
  // The "|" in each caption puts a shared "group" level above the column's own caption level.
  Grid->Columns()->Items(0)->Title()->SetCaption("group|id");
  Grid->Columns()->Items(1)->Title()->SetCaption("group|name");
  Grid->SetUseMultiTitle(true);
  Grid->Columns()->Items(1)->Title()->SetTitleButton(true);
  App.ProcessMessages();
  int clicks = 0;
  Grid->OnTitleBtnClick = [&](TObject*, int, TColumnGd*) { ++clicks; };
  const TRect title = Grid->CellRect(2, 0);
  // The leaf level must start more than 10 px below the title top, so the group point at Top + 4
  // is clearly above it.
  const int leafTop = Grid->TitleLeafTop(1);
  ASSERT_GT(leafTop, title.Top + 10);
  const TPoint group{title.Left + 10, title.Top + 4};
  const TPoint leaf{title.Left + 10, leafTop + 3};
  Input.Click(Grid->Handle(), group);
  // The pause also keeps the next press from counting as a double click.
  App.RunFor(1000);
  EXPECT_EQ(Grid->PressedTitleCol(), -1);
  EXPECT_EQ(clicks, 0);
  Input.MoveTo(Grid->Handle(), leaf);
  Input.Press();
  App.ProcessMessages();
  EXPECT_TRUE(Grid->TitlePressed());
  // Moving from the leaf up to the group level drops the pressed look, and releasing there gives
  // no click.
  Input.MoveTo(Grid->Handle(), group);
  App.ProcessMessages();
  EXPECT_FALSE(Grid->TitlePressed());
  Input.Release();
  App.ProcessMessages();
  EXPECT_EQ(clicks, 0);
  App.RunFor(1000);
  // A full click on the leaf level is the only one counted.
  Input.Click(Grid->Handle(), leaf);
  App.ProcessMessages();
  EXPECT_EQ(clicks, 1);
}

TEST_F(InputTest, ACheckCellStepsOnReleaseAndLiveSizingFiresNoMouseMove) {
  TColumnGd* use = Grid->Columns()->Items(2);
  use->SetCheckboxes(true);
  // A click on the first record's check cell steps "use" from true to false. Post stores the
  // change before the sizing part.
  ClickCell(2, 0);
  EXPECT_FALSE(Table.FieldByName("use")->AsBoolean());
  Table.Post();
  Grid->SetOptionsGd(Grid->OptionsGd() + TDBGridGdOptions{dghTraceColSizing});
  int moves = 0;
  Grid->OnMouseMove = [&](TObject*, TShiftState, int, int) { ++moves; };
  const TRect title = Grid->CellRect(1, 0);
  // Column 0 is grid column 1, whose right border is the one pressed below.
  const int width = Grid->Columns()->Items(0)->Width();
  Input.MoveTo(Grid->Handle(), {title.Right, title.Top + 4});
  App.ProcessMessages();
  // Only moves made while the border is pressed count, so the count is reset after the positioning
  // move.
  moves = 0;
  Input.Press();
  Input.MoveTo(Grid->Handle(), {title.Right + 10, title.Top + 4});
  Input.MoveTo(Grid->Handle(), {title.Right + 20, title.Top + 4});
  App.ProcessMessages();
  EXPECT_EQ(moves, 0);
  // With live sizing the width follows the pointer while the button is held, 20 px past the
  // border.
  EXPECT_GT(Grid->ColWidths(1), width + 10);
  Input.Release();
  App.ProcessMessages();
  Input.MoveTo(Grid->Handle(), {title.Right + 40, title.Bottom + 40});
  App.ProcessMessages();
  EXPECT_GT(moves, 0);  // after the sizing the event is back
}

// ---- title mouse ----

TEST_F(InputTest, ADoubleClickOnATitleBorderFitsTheColumnToItsWidestRecord) {
  // Stored columns, so that they outlive the closed dataset.
  for (const char* field : {"id", "name"}) Grid->Columns()->Add()->SetFieldName(field);
  // Grid column 2, so border() below is the right edge of the "name" title.
  TColumnGd* name = Grid->Columns()->Items(1);
  name->SetWidth(20);
  App.ProcessMessages();
  int doubleClicks = 0;
  Grid->OnDblClick = [&](TObject*) { ++doubleClicks; };
  auto border = [&] {
    const TRect title = Grid->CellRect(2, 0);
    return TPoint{title.Right, title.Top + 4};
  };
  // Without the option the double click is the grid's.
  Input.DoubleClick(Grid->Handle(), border());
  App.RunFor(100);
  EXPECT_EQ(doubleClicks, 1);
  // Without the option, the double click on the border goes to OnDblClick and the width stays at
  // 20.
  EXPECT_EQ(name->Width(), 20);
  Grid->SetOptionsGd(Grid->OptionsGd() + TDBGridGdOptions{dghDblClickOptimizeColWidth});
  Table.Last();
  Table.Edit();
  // The last record gets the longest value, so fitting must walk all records, not just the rows on
  // screen.
  Table.FieldByName("name")->SetAsString("a much longer name");
  Table.Post();
  Table.First();
  App.ProcessMessages();
  Input.DoubleClick(Grid->Handle(), border());
  App.RunFor(100);
  EXPECT_EQ(doubleClicks, 1);
  Grid->Canvas()->SetFont(name->Font());
  // Fit width: text width in the column's font, plus 4. OnDblClick did not fire again.
  EXPECT_EQ(name->Width(), Grid->Canvas()->TextWidth("a much longer name") + 4);
  EXPECT_EQ(CurrentName(), "row1");  // the walk puts the record back

  // An empty set fits the title alone; an inactive one changes nothing.
  while (!Table.IsEmpty()) Table.Delete();
  name->SetWidth(200);
  App.ProcessMessages();
  Input.DoubleClick(Grid->Handle(), border());
  App.RunFor(100);
  // With no records, the fit uses the title caption in the title font. The max with 4 covers an
  // empty caption.
  Grid->Canvas()->SetFont(name->Title()->Font());
  EXPECT_EQ(name->Width(), std::max(Grid->Canvas()->TextWidth(name->Title()->Caption()) + 4, 4));
  name->SetWidth(20);
  App.ProcessMessages();
  // On a closed dataset the double click changes no width and still does not go to OnDblClick.
  Table.Close();
  App.ProcessMessages();
  Input.DoubleClick(Grid->Handle(), border());
  App.RunFor(100);
  EXPECT_EQ(name->Width(), 20);
  EXPECT_EQ(doubleClicks, 1);
}

TEST_F(InputTest, TitleReleasesMarkTheSortOrderCtrlAddsAndAppliesOnItsRelease) {
  Grid->SetOptionsGd(Grid->OptionsGd() + TDBGridGdOptions{dghAutoSortMarking, dghMultiSortMarking});
  // Every title is made a button, so a release on any title counts.
  for (int i = 0; i < Grid->Columns()->Count(); ++i) Grid->Columns()->Items(i)->Title()->SetTitleButton(true);
  int changes = 0;
  Grid->OnSortMarkingChanged = [&](TObject*) { ++changes; };
  auto clickTitle = [&](int DataCol) {
    const TRect title = Grid->CellRect(DataCol + 1, 0);
    Input.Click(Grid->Handle(), {title.Left + 8, title.Top + 4});
    App.ProcessMessages();
    App.RunFor(1000);  // no double click with the next one
  };
  // Builds one "index + marker" entry per column. "dU"[…] picks U for up and d otherwise. For a
  // column with no marker the letter is erased, leaving "0 ". Example: index 2, up gives "2U ".
  auto marks = [&] {
    std::string text;
    for (int i = 0; i < Grid->Columns()->Count(); ++i) {
      TColumnTitleGd* title = Grid->Columns()->Items(i)->Title();
      text += std::to_string(title->SortIndex()) + "dU"[title->SortMarker() == smUpGd] + " ";
      if (title->SortMarker() == smNoneGd) text.erase(text.size() - 2, 1);
    }
    return text;
  };
  clickTitle(0);
  // A plain release on column 0 marks it index 1, down, and applies at once.
  EXPECT_EQ(marks(), "1d 0 0 0 0 ");
  EXPECT_EQ(changes, 1);
  // Ctrl adds columns; the sort applies once, when Ctrl is released.
  Input.KeyDown(VK_CONTROL);
  clickTitle(2);
  EXPECT_EQ(marks(), "1d 0 2d 0 0 ");
  // A second Ctrl-release on the same column flips its direction, from 2d to 2U.
  clickTitle(2);
  EXPECT_EQ(marks(), "1d 0 2U 0 0 ");
  clickTitle(3);
  EXPECT_EQ(marks(), "1d 0 2U 3d 0 ");
  EXPECT_EQ(changes, 1);
  Input.KeyUp(VK_CONTROL);
  App.ProcessMessages();
  EXPECT_EQ(changes, 2);
  // Or when the grid loses the focus first, and then only once.
  Input.KeyDown(VK_CONTROL);
  clickTitle(1);
  EXPECT_EQ(marks(), "1d 4d 2U 3d 0 ");
  EXPECT_EQ(changes, 2);
  // Taking the focus away applies the pending Ctrl sort. The later Ctrl release adds no further
  // change.
  Form->SetActiveControl(nullptr);
  App.ProcessMessages();
  EXPECT_EQ(changes, 3);
  Input.KeyUp(VK_CONTROL);
  App.ProcessMessages();
  EXPECT_EQ(changes, 3);
  // A plain release keeps only its own column, which takes index 1.
  Grid->SetFocus();
  clickTitle(2);
  // Column 2 was 2U before and becomes 1d: the plain release clears every other marker.
  EXPECT_EQ(marks(), "0 0 1d 0 0 ");
  EXPECT_EQ(changes, 4);
  EXPECT_EQ(Grid->SortMarkedColumns(), TColumnsGdList{Grid->Columns()->Items(2)});
  // Without automatic sort marking a title release changes no marker and sorts nothing.
  Grid->SetOptionsGd(Grid->OptionsGd() - TDBGridGdOptions{dghAutoSortMarking});
  // With auto sort marking removed, this release leaves the markers and the change count as they
  // were.
  clickTitle(0);
  EXPECT_EQ(marks(), "0 0 1d 0 0 ");
  EXPECT_EQ(changes, 4);
}

TEST_F(InputTest, AFrozenColumnsBorderSizesItWithTheLineOrLive) {
  // One frozen column: grid column 1, holding "id".
  Grid->SetFrozenCols(1);
  App.ProcessMessages();
  TColumnGd* id = Grid->Columns()->Items(0);
  // The same checks run with the sizing line (live false) and with live sizing (live true).
  for (bool live : {false, true}) {
    SCOPED_TRACE(live ? "live" : "line");
    Grid->SetOptionsGd(live ? Grid->OptionsGd() + TDBGridGdOptions{dghTraceColSizing}
                            : Grid->OptionsGd() - TDBGridGdOptions{dghTraceColSizing});
    id->SetWidth(40);
    App.RunFor(1000);  // no double click with the last press
    const TRect title = Grid->CellRect(1, 0);
    // Only the pixel just left of the border, inside the title row, is a sizing spot. 10 px
    // further left, or below the titles, gives -1.
    ASSERT_EQ(Grid->FrozenSizingCol(title.Right - 1, title.Top + 4), 1);
    EXPECT_EQ(Grid->FrozenSizingCol(title.Right - 10, title.Top + 4), -1);
    EXPECT_EQ(Grid->FrozenSizingCol(title.Right - 1, title.Bottom + 4), -1);  // titles only
    Input.MoveTo(Grid->Handle(), {title.Right, title.Top + 4});
    Input.Press();
    App.ProcessMessages();
    EXPECT_EQ(Grid->MouseTrackMode(), 6);
    Input.MoveTo(Grid->Handle(), {title.Right + 25, title.Top + 4});
    App.ProcessMessages();
    // Dragging 25 px widens 40 to 65 while the mouse moves only in live mode. In line mode the
    // width changes on release.
    EXPECT_EQ(id->Width(), live ? 65 : 40);
    Input.Release();
    App.ProcessMessages();
    EXPECT_EQ(Grid->MouseTrackMode(), 0);
    EXPECT_EQ(id->Width(), 65);
    EXPECT_EQ(CurrentName(), "row1");
  }
  // Escape ends the sizing and keeps the width.
  Grid->SetOptionsGd(Grid->OptionsGd() - TDBGridGdOptions{dghTraceColSizing});
  App.RunFor(1000);
  const TRect title = Grid->CellRect(1, 0);
  Input.MoveTo(Grid->Handle(), {title.Right, title.Top + 4});
  Input.Press();
  Input.MoveTo(Grid->Handle(), {title.Right + 30, title.Top + 4});
  App.ProcessMessages();
  // Escape during a 30 px drag ends the sizing and keeps 65, not 95, even though the button is
  // released afterwards.
  Press(VK_ESCAPE);
  Input.Release();
  App.ProcessMessages();
  EXPECT_EQ(Grid->MouseTrackMode(), 0);
  EXPECT_EQ(id->Width(), 65);
  // Another control's cancel notice ends the sizing too and takes its line away.
  App.RunFor(1000);
  // Counts the pixels that differ between two snapshots. Both are assumed to have the same size.
  auto changed = [&](const gdi::TSurface& A, const gdi::TSurface& B) {
    int n = 0;
    for (int y = 0; y < A.Height(); ++y)
      for (int x = 0; x < A.Width(); ++x) n += A.Get(x, y) != B.Get(x, y);
    return n;
  };
  const gdi::TSurface before = App.Presenter().Snapshot(Form->Handle());
  Input.MoveTo(Grid->Handle(), {title.Right, title.Top + 4});
  Input.Press();
  Input.MoveTo(Grid->Handle(), {title.Right + 30, title.Top + 4});
  App.ProcessMessages();
  // While the sizing line is drawn, more than 10 pixels differ from the snapshot taken before the
  // press.
  EXPECT_GT(changed(before, App.Presenter().Snapshot(Form->Handle())), 10) << "the sizing line";
  // CM_CANCELMODE sent with the form as its parameter ends the sizing. After it the picture
  // matches the earlier snapshot exactly.
  SendMessage(Grid->Handle(), CM_CANCELMODE, 0, reinterpret_cast<LPARAM>(Form.get()));
  App.ProcessMessages();
  EXPECT_EQ(Grid->MouseTrackMode(), 0);
  EXPECT_EQ(changed(before, App.Presenter().Snapshot(Form->Handle())), 0);
  Input.Release();
  App.ProcessMessages();
  EXPECT_EQ(id->Width(), 65);
}

// The last column ending exactly at the client's right edge is sized from that edge.
TEST_F(InputTest, TheLastColumnEndingAtTheClientsEdgeIsSizedFromIt) {
  for (int i = 0; i < Grid->Columns()->Count(); ++i) Grid->Columns()->Items(i)->SetWidth(30);
  App.ProcessMessages();
  TColumnGd* last = Grid->Columns()->Items(Grid->Columns()->Count() - 1);
  const TRect before = Grid->CellRect(Grid->ColCount() - 1, 0);
  // The grid line counts toward the edge only when column lines are drawn.
  const int line = Grid->Options().Contains(dgColLines) ? Grid->GridLineWidth() : 0;
  last->SetWidth(last->Width() + Grid->ClientWidth() - before.Right - line);
  App.ProcessMessages();
  ASSERT_EQ(Grid->LeftCol(), Grid->FixedCols());
  const TRect title = Grid->CellRect(Grid->ColCount() - 1, 0);
  ASSERT_EQ(title.Right + line, Grid->ClientWidth());
  // 2 px inside the client's right edge, in the title row, the last column counts as a sizing
  // spot. Below the titles it does not.
  EXPECT_EQ(Grid->FrozenSizingCol(Grid->ClientWidth() - 2, title.Top + 4), Grid->ColCount() - 1);
  EXPECT_EQ(Grid->FrozenSizingCol(Grid->ClientWidth() - 2, title.Bottom + 4), -1);
  const int width = last->Width();
  Input.MoveTo(Grid->Handle(), {Grid->ClientWidth() - 2, title.Top + 4});
  Input.Press();
  App.ProcessMessages();
  EXPECT_EQ(Grid->MouseTrackMode(), 6);
  // A drag 20 px to the left makes the column exactly 20 px narrower.
  Input.MoveTo(Grid->Handle(), {Grid->ClientWidth() - 22, title.Top + 4});
  Input.Release();
  App.ProcessMessages();
  EXPECT_EQ(last->Width(), width - 20);
  // Once narrower, its border is the base grid's again.
  EXPECT_EQ(Grid->FrozenSizingCol(Grid->ClientWidth() - 2, title.Top + 4), -1);
}

// The pointer shows where a press selects: the row cursor over the indicator of a data row, the
// column cursor at a title's foot, the split cursor at a frozen column's border.
TEST_F(InputTest, TheCursorShowsWhatAPressThereSelects) {
  Grid->SetOptions(Grid->Options() + TDBGridOptions{dgMultiSelect});
  Grid->SetFrozenCols(1);
  App.ProcessMessages();
  // The grid's own cursors, compared by handle with GetCursor().
  const grid::TGridResources& resources = grid::GridResources();
  // The indicator cell of the third data row, the title of grid column 2, a data cell in that
  // column, and the frozen title.
  const TRect indicator = Grid->CellRect(0, Grid->TitleOffset() + 2);
  const TRect title = Grid->CellRect(2, 0);
  const TRect data = Grid->CellRect(2, Grid->TitleOffset() + 2);
  const TRect frozen = Grid->CellRect(1, 0);
  struct TCase {
    TPoint At;
    HCURSOR Cursor;
  };
  const TCase cases[] = {
      {{indicator.Left + 3, indicator.Top + 3}, resources.RightCursor},
      {{title.Left + 8, title.Bottom - 2}, resources.DownCursor},
      {{title.Left + 8, title.Top + 2}, Screen->Cursors(crDefault)},
      {{data.Left + 8, data.Top + 3}, Screen->Cursors(crDefault)},
      {{frozen.Right - 1, frozen.Top + 3}, Screen->Cursors(crHSplit)},
  };
  for (const TCase& c : cases) {
    Input.MoveTo(Grid->Handle(), c.At);
    App.ProcessMessages();
    EXPECT_EQ(GetCursor(), c.Cursor) << c.At.X << "," << c.At.Y;
  }
  // A row-select grid selects no columns; without multi-select nothing is selected by a press.
  Grid->SetOptions(Grid->Options() + TDBGridOptions{dgRowSelect});
  Input.MoveTo(Grid->Handle(), cases[1].At);
  App.ProcessMessages();
  EXPECT_EQ(GetCursor(), Screen->Cursors(crDefault));
  // Without multi-select, the indicator shows the default cursor too.
  Grid->SetOptions(Grid->Options() - TDBGridOptions{dgMultiSelect});
  Input.MoveTo(Grid->Handle(), cases[0].At);
  App.ProcessMessages();
  EXPECT_EQ(GetCursor(), Screen->Cursors(crDefault));
}

TEST_F(InputTest, APressAtATitlesFootSelectsColumnsAndADragExtendsThem) {
  Grid->SetOptions(Grid->Options() + TDBGridOptions{dgMultiSelect});
  App.ProcessMessages();
  // The foot is 2 px above the title's bottom, where a press selects columns.
  auto foot = [&](int DataCol) {
    const TRect title = Grid->CellRect(DataCol + 1, 0);
    return TPoint{title.Left + 8, title.Bottom - 2};
  };
  // Sorted, so the comparison does not depend on the order the selection stores its columns in.
  auto selected = [&] {
    std::vector<int> columns;
    for (TColumnGd* column : Grid->Selection()->Columns()->Items()) columns.push_back(column->Index());
    std::sort(columns.begin(), columns.end());
    return columns;
  };
  // 1 px below the title top is outside the column-select zone.
  EXPECT_FALSE(Grid->OverColumnSelectZone(foot(0).X, Grid->CellRect(1, 0).Top + 1));
  Input.MoveTo(Grid->Handle(), foot(0));
  Input.Press();
  App.ProcessMessages();
  EXPECT_EQ(Grid->MouseTrackMode(), 2);
  // Dragging from the foot of column 0 to column 2 and releasing selects columns 0..2 and leaves
  // the current record in place.
  Input.MoveTo(Grid->Handle(), foot(2));
  App.ProcessMessages();
  Input.Release();
  App.ProcessMessages();
  EXPECT_EQ(Grid->MouseTrackMode(), 0);
  EXPECT_EQ(Grid->Selection()->SelectionType(), gstColumns);
  EXPECT_EQ(selected(), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(CurrentName(), "row1");
  // Ctrl toggles one column; a plain press selects only its own.
  Input.KeyDown(VK_CONTROL);
  // Ctrl+click toggles column 1 off. The later plain click on column 3 replaces the whole
  // selection.
  Input.Click(Grid->Handle(), foot(1));
  Input.KeyUp(VK_CONTROL);
  App.ProcessMessages();
  EXPECT_EQ(selected(), (std::vector<int>{0, 2}));
  Input.Click(Grid->Handle(), foot(3));
  App.ProcessMessages();
  EXPECT_EQ(selected(), (std::vector<int>{3}));
}

// A column selection dragged past the right of the data scrolls a column at a time and selects
// up to the last column shown; back over the data the scrolling stops.
TEST_F(InputTest, AColumnSelectionDraggedPastTheDataScrollsAndSelectsTheColumnsShown) {
  Grid->SetOptions(Grid->Options() + TDBGridOptions{dgMultiSelect});
  // At 90 px per column, not every column fits, which the next line asserts.
  for (int i = 0; i < Grid->Columns()->Count(); ++i) Grid->Columns()->Items(i)->SetWidth(90);
  App.ProcessMessages();
  ASSERT_LT(Grid->VisibleColCount(), Grid->Columns()->Count());
  const TRect first = Grid->CellRect(1, 0);
  Input.MoveTo(Grid->Handle(), {first.Left + 8, first.Bottom - 2});
  Input.Press();
  App.ProcessMessages();
  ASSERT_EQ(Grid->MouseTrackMode(), 2);
  // 15 px past the right edge, the grid keeps scrolling on a timer. Two seconds is enough to reach
  // the last column.
  Input.MoveTo(Grid->Handle(), {Grid->ClientWidth() + 15, first.Bottom - 2});
  App.RunFor(2000);
  EXPECT_EQ(Grid->LeftCol() + Grid->VisibleColCount(), Grid->ColCount()) << "scrolled to the last column";
  // Every column between the pressed one and the last column shown ends up selected.
  EXPECT_EQ(Grid->Selection()->Columns()->Items().size(), static_cast<size_t>(Grid->Columns()->Count()));
  Input.MoveTo(Grid->Handle(), {Grid->CellRect(Grid->LeftCol(), 0).Left + 5, first.Bottom - 2});
  App.ProcessMessages();
  const int left = Grid->LeftCol();
  // Left of the client, scrolling runs the other way. A short wait is enough to see LeftCol drop.
  Input.MoveTo(Grid->Handle(), {-15, first.Bottom - 2});
  App.RunFor(40);  // far outside the steps come at the shortest interval
  Input.MoveTo(Grid->Handle(), {Grid->CellRect(Grid->LeftCol(), 0).Left + 5, first.Bottom - 2});
  App.ProcessMessages();
  const int after = Grid->LeftCol();
  EXPECT_LT(after, left);
  // Back over the data, a further second leaves LeftCol unchanged.
  App.RunFor(1000);
  EXPECT_EQ(Grid->LeftCol(), after) << "inside the data the scrolling stops";
  Input.Release();
  App.ProcessMessages();
  EXPECT_EQ(Grid->MouseTrackMode(), 0);
}

// ---- clipboard keys ----

TEST_F(InputTest, ClipboardKeysReachTheEditActionOnlyWhenAllowed) {
  std::vector<TDBGridGdEditAction> ran;
  struct TReset {
    // Saves the current hook and restores it at scope exit.
    TGridEditActionProcGd Saved = grid::EditActionProc;
    ~TReset() { grid::EditActionProc = Saved; }
  } reset;
  grid::EditActionProc = [&](TCustomDBGridGd* On, TDBGridGdEditAction Action) {
    EXPECT_EQ(On, Grid);
    ran.push_back(Action);
  };
  struct TCase {
    UINT Key;
    TShiftState Shift;
    TDBGridGdEditAction Action;
  };
  // Two key combinations for each action: Ctrl+C and Ctrl+Insert copy, Ctrl+X and Shift+Delete
  // cut, Ctrl+V and Shift+Insert paste.
  const TCase cases[] = {{'C', {ssCtrl}, geaCopyGd},          {VK_INSERT, {ssCtrl}, geaCopyGd},
                         {'X', {ssCtrl}, geaCutGd},           {VK_DELETE, {ssShift}, geaCutGd},
                         {'V', {ssCtrl}, geaPasteGd},         {VK_INSERT, {ssShift}, geaPasteGd}};
  Grid->SetOptions(Grid->Options() + TDBGridOptions{dgMultiSelect, dgRowSelect});
  // Clipboard text gives the paste something to take, so paste can run before any row is selected.
  ASSERT_TRUE(test::SetClipboardText("7"));
  App.ProcessMessages();
  // Refused: the actions are not in EditActions, then there is nothing selected to copy or cut.
  for (const TCase& c : cases) Press(c.Key, c.Shift);
  EXPECT_TRUE(ran.empty());
  Grid->SetEditActions({geaCopyGd, geaCutGd, geaPasteGd});
  for (const TCase& c : cases) {
    ran.clear();
    Press(c.Key, c.Shift);
    // With nothing selected, only the paste keys reach the hook; copy and cut record nothing.
    EXPECT_EQ(ran, (c.Action == geaPasteGd ? std::vector{geaPasteGd} : std::vector<TDBGridGdEditAction>{}))
        << c.Key;
  }
  // Selecting the current row gives copy and cut something to work on, so all six combinations
  // run.
  Grid->SelectedRows()->SetCurrentRowSelected(true);
  for (const TCase& c : cases) {
    ran.clear();
    Press(c.Key, c.Shift);
    EXPECT_EQ(ran, std::vector{c.Action}) << c.Key;
  }
  // A read-only grid copies but neither cuts nor pastes.
  Grid->SetReadOnly(true);
  ran.clear();
  for (const TCase& c : cases) Press(c.Key, c.Shift);
  // Read-only: only Ctrl+C and Ctrl+Insert reach the hook, both as copy.
  EXPECT_EQ(ran, (std::vector{geaCopyGd, geaCopyGd}));
}

}  // namespace
