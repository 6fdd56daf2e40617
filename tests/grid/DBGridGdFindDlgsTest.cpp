// The grid's find dialog over a grid of 20 records: each direction, repeats, Ctrl reversing the
// direction, the match kinds, case and display-text comparison, the text list, the not-found
// message restoring the record and its screen row, Escape, and Ctrl+F opening it.
#include "grid/DBGridGdFindDlgs.h"

#include <gtest/gtest.h>

#include "grid/base/PropFilerGd.h"
#include "platform/os/WindowPos.h"
#include "platform/rtl/Strings.h"
#include "tests/grid/GridFixture.h"
#include "tests/support/ScriptedAnswers.h"

namespace {

using gridtest::GridTest;

class FindDialogTest : public GridTest {
 protected:
  FindDialogTest() {
    Grid->SetOptionsGd(Grid->OptionsGd() + TDBGridGdOptions{dghDialogFind});
    Grid->SetCol(Grid->IndicatorOffset() + 1);  // the name column
    Table.SetRecNo(5);
    App.ProcessMessages();
  }
  ~FindDialogTest() override {
    Application->OnIdle = nullptr;
    if (TDBGridGdFindDlg* dialog = GridFindDialog()) dialog->Close();
  }
  TDBGridGdFindDlg* Open(const std::string& Text) {
    ShowGridFindDialog(Grid, Text, false);
    App.ProcessMessages();
    return GridFindDialog();
  }
  // Sets the dialog's choices: match 0 anywhere, 1 whole, 2 start; direction 0 up, 1 down, 2 all.
  void Choose(TDBGridGdFindDlg* Dialog, int Match, int Direction) {
    Dialog->cbMatchinType->SetItemIndex(Match);
    Dialog->cbFindDirection->SetItemIndex(Direction);
    Dialog->cbTextChange(Dialog->cbFindDirection);
  }
  // Clicks Find; a miss expects the not-found message for Text.
  int Find(TDBGridGdFindDlg* Dialog) {
    Dialog->bFindClick(Dialog->bFind);
    return Table.RecNo();
  }
  void ExpectMiss(TDBGridGdFindDlg* Dialog, const std::string& Text) {
    test::TScriptedAnswers answers;
    answers.Answer(mrOk, Format(gdtexts::TextNotFound, {Text}));
    Dialog->bFindClick(Dialog->bFind);
  }
  test::TScriptedAnswers Unexpected;
  test::TInputDriver Input;
};

TEST_F(FindDialogTest, OpensOnTheCurrentColumnWithItsTitles) {
  TDBGridGdFindDlg* dialog = Open("row");
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->Visible());
  EXPECT_EQ(dialog->Caption(), "查找文本");
  EXPECT_EQ(dialog->ClientWidth(), 505);
  EXPECT_EQ(dialog->ClientHeight(), 124);
  EXPECT_EQ(dialog->cbText->Text(), "row");
  EXPECT_TRUE(dialog->cbText->Focused());
  ASSERT_EQ(dialog->cbFindIn->Items()->Count(), 6);
  EXPECT_EQ(dialog->cbFindIn->Items()->Strings(5), "<全部>");
  EXPECT_EQ(dialog->cbFindIn->Text(), "name");
  EXPECT_EQ(dialog->SearchColumns(), TColumnsGdList{Grid->VisibleColumns()[1]});
  EXPECT_EQ(dialog->cbFindDirection->Text(), "全部");
  EXPECT_EQ(dialog->cbMatchinType->Text(), "字段的任意位置");
  EXPECT_TRUE(dialog->cbUseFormat->Checked());
  EXPECT_FALSE(dialog->cbCharCase->Checked());
}

TEST_F(FindDialogTest, AllStartsAtTheFirstRecordThenContinuesAfterEachMatch) {
  TDBGridGdFindDlg* dialog = Open("row1");
  EXPECT_EQ(Find(dialog), 1);
  EXPECT_EQ(Find(dialog), 10);
  for (int r = 11; r <= 19; ++r) EXPECT_EQ(Find(dialog), r);
  ExpectMiss(dialog, "row1");
  EXPECT_EQ(Table.RecNo(), 19);
}

TEST_F(FindDialogTest, DownComparesTheCurrentRecordFirstThenStepsOn) {
  TDBGridGdFindDlg* dialog = Open("row");
  Choose(dialog, 2, 1);
  EXPECT_EQ(Find(dialog), 5);
  EXPECT_EQ(Find(dialog), 6);
}

TEST_F(FindDialogTest, UpStartsWithTheLastColumnAndWalksUpwards) {
  TDBGridGdFindDlg* dialog = Open("2");
  dialog->cbFindIn->SetItemIndex(5);  // every column
  dialog->cbFindInChange(dialog->cbFindIn);
  Choose(dialog, 1, 0);
  EXPECT_EQ(dialog->ColumnPosition(), 4);
  EXPECT_EQ(Find(dialog), 2);  // the id column of record 2
  EXPECT_EQ(Grid->SelectedIndex(), 0);
  ExpectMiss(dialog, "2");
  EXPECT_EQ(Table.RecNo(), 2);
}

TEST_F(FindDialogTest, CtrlReversesTheDirection) {
  TDBGridGdFindDlg* dialog = Open("row");
  Choose(dialog, 2, 1);
  Input.KeyDown(VK_CONTROL);
  App.ProcessMessages();
  EXPECT_EQ(Find(dialog), 5);
  EXPECT_EQ(Find(dialog), 4);
  Input.KeyUp(VK_CONTROL);
  App.ProcessMessages();
  EXPECT_EQ(Find(dialog), 5);
}

TEST_F(FindDialogTest, CaseAndDisplayTextComparison) {
  TDBGridGdFindDlg* dialog = Open("ROW3");
  Choose(dialog, 1, 2);
  EXPECT_EQ(Find(dialog), 3);
  dialog->cbCharCase->SetChecked(true);
  dialog->cbTextChange(dialog->cbText);
  ExpectMiss(dialog, "ROW3");
  // a money column: its display text carries the currency, its plain value does not
  static_cast<TFloatField*>(Table.FieldByName("price"))->SetCurrency(true);
  Table.SetRecNo(3);
  const std::string shown = Table.FieldByName("price")->DisplayText();
  const std::string plain = Table.FieldByName("price")->AsString();
  ASSERT_NE(shown, plain);
  dialog = Open(shown);
  dialog->cbFindIn->SetItemIndex(3);
  dialog->cbFindInChange(dialog->cbFindIn);
  Choose(dialog, 1, 2);
  EXPECT_EQ(Find(dialog), 3);
  dialog->cbUseFormat->SetChecked(false);
  dialog->cbTextChange(dialog->cbText);
  ExpectMiss(dialog, shown);
  dialog->cbText->SetText(plain);
  dialog->cbTextChange(dialog->cbText);
  EXPECT_EQ(Find(dialog), 3);
}

TEST_F(FindDialogTest, AWholeFieldMatchSkipsTextsThatOnlyBeginOrContainIt) {
  TDBGridGdFindDlg* dialog = Open("row1");
  Choose(dialog, 1, 2);
  EXPECT_EQ(Find(dialog), 1);
  ExpectMiss(dialog, "row1");  // not row10 to row19
  dialog->cbText->SetText("ow2");
  dialog->cbTextChange(dialog->cbText);
  Choose(dialog, 1, 2);
  ExpectMiss(dialog, "ow2");
  Choose(dialog, 2, 2);
  ExpectMiss(dialog, "ow2");  // the start of the field only
  Choose(dialog, 0, 2);
  EXPECT_EQ(Find(dialog), 2);
}

TEST_F(FindDialogTest, ATextSearchedTwiceIsListedOnce) {
  TDBGridGdFindDlg* dialog = Open("row7");
  EXPECT_EQ(Find(dialog), 7);
  ExpectMiss(dialog, "row7");
  EXPECT_EQ(dialog->cbText->Items()->Count(), 1);
  EXPECT_EQ(dialog->cbText->Text(), "row7");
}

TEST_F(FindDialogTest, AnEmptyTextIsFoundNowhere) {
  TDBGridGdFindDlg* dialog = Open("");
  ExpectMiss(dialog, "");
  EXPECT_EQ(Table.RecNo(), 5);
}

TEST_F(FindDialogTest, AMissRestoresTheRecordAndItsScreenRow) {
  Table.SetRecNo(12);
  App.ProcessMessages();
  const int screenRow = Grid->DataLink()->ActiveRecord();
  TDBGridGdFindDlg* dialog = Open("nothing like it");
  Choose(dialog, 0, 1);
  ExpectMiss(dialog, "nothing like it");
  EXPECT_EQ(Table.RecNo(), 12);
  EXPECT_EQ(Grid->DataLink()->ActiveRecord(), screenRow);
}

TEST_F(FindDialogTest, EscapeClosesTheDialogAndEnterSearches) {
  TDBGridGdFindDlg* dialog = Open("row9");
  WORD key = VK_RETURN;
  dialog->FormKeyDown(dialog, key, {});
  EXPECT_EQ(Table.RecNo(), 9);
  key = VK_ESCAPE;
  dialog->FormKeyDown(dialog, key, {});
  EXPECT_FALSE(dialog->Visible());
}

// Real keys: an open list keeps Enter (choosing) and Escape (closing the list only); the
// choice lists take no typed text; then Enter searches and Escape closes the dialog, keeping a
// choice just made in a list or a check box.
TEST_F(FindDialogTest, AnOpenListKeepsEnterAndEscapeForItself) {
  TDBGridGdFindDlg* dialog = Open("row");
  EXPECT_EQ(dialog->cbText->DropDownBox()->Rows(), 17);
  EXPECT_TRUE(dialog->cbText->DropDownBox()->Sizable());
  TDBComboBoxGd* direction = dialog->cbFindDirection;
  direction->SetFocus();
  App.ProcessMessages();
  gridtest::PressKey(App, Input, 'X');
  EXPECT_EQ(direction->Text(), "全部");
  const auto openList = [&] {
    Input.KeyDown(VK_MENU);
    Input.Key(VK_DOWN);
    Input.KeyUp(VK_MENU);
    App.ProcessMessages();
    ASSERT_TRUE(direction->ListVisible());
  };
  openList();
  gridtest::PressKey(App, Input, VK_UP);
  gridtest::PressKey(App, Input, VK_RETURN);  // chooses "向下", searches nothing
  EXPECT_FALSE(direction->ListVisible());
  EXPECT_EQ(direction->Text(), "向下");
  EXPECT_EQ(Table.RecNo(), 5);
  openList();
  gridtest::PressKey(App, Input, VK_ESCAPE);
  EXPECT_FALSE(direction->ListVisible());
  EXPECT_TRUE(dialog->Visible());
  gridtest::PressKey(App, Input, VK_RETURN);  // down from record 5 on the name column
  EXPECT_EQ(Table.RecNo(), 5);
  EXPECT_FALSE(dialog->FreshSearch());
  gridtest::PressKey(App, Input, VK_RETURN);
  EXPECT_EQ(Table.RecNo(), 6);
  // Escape closes at once: the choice just made is kept, not undone.
  gridtest::PressKey(App, Input, VK_ESCAPE);
  EXPECT_FALSE(dialog->Visible());
  EXPECT_EQ(direction->Text(), "向下");
  dialog = Open("row");
  dialog->cbCharCase->SetFocus();
  App.ProcessMessages();
  gridtest::PressKey(App, Input, VK_SPACE);
  EXPECT_TRUE(dialog->cbCharCase->Checked());
  gridtest::PressKey(App, Input, VK_ESCAPE);
  EXPECT_FALSE(dialog->Visible());
  EXPECT_TRUE(dialog->cbCharCase->Checked());
}

// Ctrl+F opens the dialog modally: the grid's key handling waits until Cancel closes it.
TEST_F(FindDialogTest, CtrlFOnTheGridOpensItModally) {
  Grid->SetFocus();
  App.ProcessMessages();
  bool shown = false;
  Application->OnIdle = [&](TObject*, bool&) {
    TDBGridGdFindDlg* dialog = GridFindDialog();
    if (shown || !dialog || !dialog->Visible()) return;
    shown = true;
    EXPECT_TRUE(dialog->FormState().Contains(fsModal));
    EXPECT_EQ(dialog->SearchGrid(), Grid);
    EXPECT_FALSE(IsWindowEnabled(Form->Handle()));  // the grid's window waits
    Input.Key(VK_ESCAPE);                           // Cancel ends the modal loop
  };
  gridtest::PressKey(App, Input, 'F', {ssCtrl});
  Application->OnIdle = nullptr;
  EXPECT_TRUE(shown) << "the dialog opened";
  ASSERT_NE(GridFindDialog(), nullptr);
  EXPECT_FALSE(GridFindDialog()->Visible());
  EXPECT_TRUE(IsWindowEnabled(Form->Handle()));
}

TEST_F(FindDialogTest, AFreedGridIsForgotten) {
  TDBGridGdFindDlg* dialog = Open("row");
  delete Grid;
  Grid = nullptr;
  EXPECT_EQ(dialog->SearchGrid(), nullptr);
  EXPECT_TRUE(dialog->SearchColumns().empty());
  ExpectMiss(dialog, "row");
}

}  // namespace
