// Editing cells in place: which cells get the editor, what it is loaded with, and how the
// edited text is written back for plain, pick-list and key-list cells.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "grid/DBLookupGridsGd.h"
#include "grid/base/CalculatorGd.h"
#include "platform/data/DBError.h"
#include "platform/controls/StdCtrls.h"
#include "platform/data/Fields.h"
#include "platform/os/Focus.h"
#include "platform/os/Painting.h"
#include "platform/os/WindowPos.h"
#include "tests/support/ClipboardText.h"
#include "tests/support/LookupField.h"
#include "tests/support/Snapshot.h"

#include "tests/grid/GridFixture.h"

namespace {

using gridtest::GridTest;

// Alt+Down: opens (or closes) the cell's drop-down.
void AltDown(test::THeadlessApp& App, test::TInputDriver& Input) {
  // Menu is held around the Down key so the editor sees Alt+Down, and messages are pumped so the
  // list has opened or closed before the caller checks it.
  Input.KeyDown(VK_MENU);
  Input.Key(VK_DOWN);
  Input.KeyUp(VK_MENU);
  App.ProcessMessages();
}

class GridEditorTest : public GridTest {
 protected:
  // Builds four columns: Name and Picked both on the "name" field, Keyed on "id" with three pick
  // texts but only two keys, and Check shown as checkboxes; the grid takes the focus so keys go to
  // it.
  GridEditorTest() {
    Name = AddColumn("name");
    Picked = AddColumn("name");
    Picked->PickList()->SetText("apple\nbanana\n");
    Keyed = AddColumn("id");
    Keyed->PickList()->SetText("one\ntwo\nthree\n");
    // "three" has no key, which several tests below rely on to see a text refused.
    Keyed->KeyList()->SetText("1\n2\n");
    Check = AddColumn("use");
    Check->SetCheckboxes(true);
    Grid->SetFocus();
    App.ProcessMessages();
  }
  TColumnGd* AddColumn(const char* Field) {
    TColumnGd* column = Grid->Columns()->Add();
    column->SetFieldName(Field);
    return column;
  }
  void GoTo(TColumnGd* Column) {
    // Grid column numbers count the indicator column, so the column's index is shifted by
    // IndicatorOffset.
    Grid->SetCol(Grid->IndicatorOffset() + Column->Index());
    App.ProcessMessages();
  }
  void Key(UINT K) { gridtest::PressKey(App, Input, K); }
  void Type(const char* Text) {
    Input.Type(Text);
    App.ProcessMessages();
  }
  // The grid has no editor until one is first needed, so the pointer is checked before asking
  // whether it shows.
  bool EditorShown() { return Grid->InplaceEditor() && Grid->InplaceEditor()->Visible(); }

  test::TInputDriver Input;
  TColumnGd* Name = nullptr;
  TColumnGd* Picked = nullptr;
  TColumnGd* Keyed = nullptr;
  TColumnGd* Check = nullptr;
};

TEST_F(GridEditorTest, TheEditorShowsForTextCellsOnly) {
  // Only the checkbox column gets no text editor.
  const std::pair<TColumnGd*, bool> cases[] = {{Name, true}, {Picked, true}, {Keyed, true}, {Check, false}};
  for (const auto& [column, shown] : cases) {
    SCOPED_TRACE(column->Index());
    GoTo(column);
    Key(VK_F2);
    EXPECT_EQ(EditorShown(), shown);
    // Escape drops the editor so each case starts from the grid.
    Key(VK_ESCAPE);
  }
}

TEST_F(GridEditorTest, ATypedTextIsWrittenIntoTheRecord) {
  GoTo(Name);
  // Typing a character into a text cell starts the editor with that text.
  Type("fresh");
  ASSERT_TRUE(EditorShown());
  EXPECT_EQ(Grid->InplaceEditor()->MaxLength(), 20);
  Key(VK_RETURN);
  EXPECT_EQ(Table.FieldByName("name")->AsString(), "fresh");
}

TEST_F(GridEditorTest, AKeyListCellShowsAndWritesItsKeys) {
  GoTo(Keyed);
  Key(VK_F2);
  ASSERT_TRUE(EditorShown());
  // The record's id is shown through the two lists: key "1" is the first key, so the first pick
  // text "one" is shown.
  EXPECT_EQ(Grid->InplaceEditor()->Text(), "one");
  // No length limit and never the field's mask.
  EXPECT_EQ(Grid->InplaceEditor()->MaxLength(), 0);
  EXPECT_EQ(Grid->InplaceEditor()->EditMask(), "");
  Grid->InplaceEditor()->SelectAll();
  Type("two");
  Key(VK_RETURN);
  // "two" is the second pick text, so the second key, 2, is written.
  EXPECT_EQ(Table.FieldByName("id")->AsInteger(), 2);
}

TEST_F(GridEditorTest, AKeyListTextInNoItemIsAskedAboutAndRefusedWritesNull) {
  std::string asked;
  bool accept = false;
  // Records the refused text and, once accept is set, adds "four" with keys so that "four" sits
  // fourth in the pick list and "4" fourth in the key list; Recheck asks for the text to be looked
  // up again.
  Keyed->OnNotInList = [&](TObject*, const std::string& Text, bool& Recheck) {
    asked = Text;
    if (accept) {
      Keyed->PickList()->Add("four");
      Keyed->KeyList()->Add("3");
      Keyed->KeyList()->Add("4");
      Recheck = true;
    }
  };
  GoTo(Keyed);
  Type("nine");
  Key(VK_RETURN);
  EXPECT_EQ(asked, "nine");
  // With nothing added, the refused text writes null instead of keeping the old id.
  EXPECT_TRUE(Table.FieldByName("id")->IsNull());
  accept = true;
  // A new record gives a fresh cell for the second round.
  Table.Next();
  App.ProcessMessages();
  Type("four");
  Key(VK_RETURN);
  EXPECT_EQ(asked, "four");
  // On the recheck "four" is found at position 3, whose key is 4.
  EXPECT_EQ(Table.FieldByName("id")->AsInteger(), 4);
}

TEST_F(GridEditorTest, APickListTextNotInTheListIsToldAndStillWritten) {
  std::string asked;
  // A pick list without keys still tells the handler, but the typed text is written anyway.
  Picked->OnNotInList = [&](TObject*, const std::string& Text, bool&) { asked = Text; };
  GoTo(Picked);
  Type("cherry");
  Key(VK_RETURN);
  EXPECT_EQ(asked, "cherry");
  EXPECT_EQ(Table.FieldByName("name")->AsString(), "cherry");
  asked.clear();
  Table.Next();
  App.ProcessMessages();
  // "Apple" matches "apple" ignoring case, so the handler is not told.
  Type("Apple");
  Key(VK_RETURN);
  EXPECT_EQ(asked, "");
}

TEST_F(GridEditorTest, AnExplicitlyWritableEditorEditsAReadOnlyGrid) {
  GoTo(Name);
  Key(VK_F2);
  ASSERT_NE(Grid->InplaceEditor(), nullptr);
  Key(VK_ESCAPE);
  // A read-only grid ignores the typed character and the record keeps its text.
  Grid->SetReadOnly(true);
  Type("x");
  EXPECT_EQ(Table.FieldByName("name")->AsString(), "row1");
  Key(VK_ESCAPE);
  // Two Escapes leave whatever the typed key started before the editor is changed.
  Key(VK_ESCAPE);
  // Clearing the editor's own read-only flag lets it edit even though the grid stays read-only.
  Grid->InplaceEditor()->SetReadOnly(false);
  Type("y");
  Key(VK_RETURN);
  EXPECT_EQ(Table.FieldByName("name")->AsString(), "y");
}

// ---- the editor's kinds and drop-downs ----

TEST_F(GridEditorTest, TheEditorKindFollowsTheButtonStyleTheListsAndTheField) {
  // A separate data set gives one field of each kind the editor chooses by: date, time, date-time,
  // float and string.
  TMemoryDataSet times{nullptr};
  times.FieldDefs()->Add("d", ftDate);
  times.FieldDefs()->Add("t", ftTime);
  times.FieldDefs()->Add("dt", ftDateTime);
  times.FieldDefs()->Add("n", ftFloat);
  times.FieldDefs()->Add("s", ftString, 10);
  times.CreateDataSet();
  auto* source = new TDataSource(Form.get());
  source->SetDataSet(&times);
  auto* grid = new TDBGridGd(Form.get());
  grid->SetParent(Form.get());
  grid->SetDataSource(source);
  struct TCase {
    const char* Field;
    TColumnButtonStyleGd Style;
    bool Picks;
    TInplaceEditKindGd Kind;
  };
  using enum TColumnButtonStyleGd;
  // With cbsAuto a date or date-time gets the calendar, time and float get a simple editor, and a
  // string gets a pick list only when it has one; an explicit button style chooses the kind
  // itself, and cbsNone gives a date a simple editor.
  const TCase cases[] = {
      {"d", cbsAuto, false, iekCalendar},     {"dt", cbsAuto, false, iekCalendar},   {"t", cbsAuto, false, iekSimple},
      {"s", cbsAuto, false, iekSimple},       {"s", cbsAuto, true, iekPickList},     {"n", cbsAuto, false, iekSimple},
      {"n", cbsDropDown, false, iekDropDown}, {"s", cbsEllipsis, true, iekEllipsis}, {"n", cbsUpDown, false, iekUpDown},
      {"d", cbsNone, false, iekSimple},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Field) + " " + classes::GetEnumName(EnumInfo(c.Style), static_cast<int>(c.Style)));
    TColumnGd* column = grid->Columns()->Add();
    column->SetFieldName(c.Field);
    column->SetButtonStyle(c.Style);
    if (c.Picks) column->PickList()->SetText("a\nb\n");
    EXPECT_EQ(GetColumnEditKind(column), c.Kind);
    // A read-only column with the automatic style loses its list and gets a simple editor.
    column->SetReadOnly(true);
    if (c.Style == cbsAuto) {
      EXPECT_EQ(GetColumnEditKind(column), iekSimple) << "a read-only column gets no list";
    }
  }
  // Asking about no column gives the simple kind.
  EXPECT_EQ(GetColumnEditKind(nullptr), iekSimple);
}

class GridEditorListTest : public GridEditorTest {
 protected:
  // Null when the grid's editor is not a TDBGridInplaceEdit, so callers assert before use.
  TDBGridInplaceEdit* Editor() { return dynamic_cast<TDBGridInplaceEdit*>(Grid->InplaceEditor()); }
  // Moves to the column, starts the editor and presses Alt+Down; the ASSERT leaves only this
  // helper, not the test, so tests check ListVisible themselves.
  void Open(TColumnGd* Column) {
    GoTo(Column);
    Key(VK_F2);
    ASSERT_NE(Editor(), nullptr);
    Input.KeyDown(VK_MENU);
    Input.Key(VK_DOWN);
    Input.KeyUp(VK_MENU);
    App.ProcessMessages();
  }
  void SavePicture(const char* Name) {
    // Pictures are saved only when the environment variable names a directory; otherwise nothing
    // is written.
    if (const char* dir = std::getenv("OSTROVEL_WINDOW_PNGS"))
      test::SavePng(App.Presenter().ScreenSnapshot(), std::string(dir) + "/" + Name + ".png");
  }
};

TEST_F(GridEditorListTest, APickListShowsAtMostItsRowsAndAKeyListLimitsIt) {
  Picked->PickList()->SetText("apple\nbanana\ncherry\n");
  Open(Picked);
  ASSERT_TRUE(Editor()->ListVisible());
  TPopupListboxGd* list = Editor()->PickList();
  EXPECT_EQ(Editor()->MainButton()->Style(), ebsDropDownGd);
  EXPECT_TRUE(Editor()->MainButton()->Visible());
  // Three items give a list three item heights plus 4 pixels tall; with ten items the height stops
  // at seven rows.
  EXPECT_EQ(list->Height(), 3 * list->ItemHeight() + 4);
  SavePicture("cell-pick-list");
  Key(VK_ESCAPE);
  Picked->PickList()->SetText("1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n");
  AltDown(App, Input);
  EXPECT_EQ(list->Height(), 7 * list->ItemHeight() + 4);
  Key(VK_ESCAPE);
  Key(VK_ESCAPE);
  // Keyed has three texts but two keys, so its list offers only the two texts that have a key.
  Open(Keyed);
  EXPECT_EQ(Editor()->PickList()->Items()->Count(), 2) << "two keys for three texts";
}

TEST_F(GridEditorListTest, EnterTakesTheItemAndEscTakesItBack) {
  Open(Picked);
  Key(VK_DOWN);
  // The list opens on "row1", which is no item, so the first Down reaches "apple" and the second
  // "banana".
  Key(VK_DOWN);
  EXPECT_EQ(Editor()->Text(), "banana");
  // Escape closes the list and brings back the text the editor held before it opened.
  Key(VK_ESCAPE);
  EXPECT_FALSE(Editor()->ListVisible());
  EXPECT_EQ(Editor()->Text(), "row1");
  AltDown(App, Input);
  Key(VK_DOWN);
  // One Down chooses "apple" and Enter takes it and closes the list; the next Enter writes it.
  Key(VK_RETURN);
  EXPECT_FALSE(Editor()->ListVisible());
  EXPECT_EQ(Editor()->Text(), "apple");
  Key(VK_RETURN);
  EXPECT_EQ(Table.FieldByName("name")->AsString(), "apple");
}

TEST_F(GridEditorListTest, ANumericDropDownCellOpensTheCalculatorAStringOneNothing) {
  TColumnGd* price = AddColumn("price");
  price->SetButtonStyle(TColumnButtonStyleGd::cbsDropDown);
  Open(price);
  ASSERT_TRUE(Editor()->ListVisible());
  auto* calculator = dynamic_cast<TPopupCalculatorGd*>(Editor()->Calculator());
  ASSERT_NE(calculator, nullptr);
  // The calculator starts from the cell's text, 1.5.
  EXPECT_EQ(calculator->DisplayText(), "1.5");
  EXPECT_TRUE(IsWindowVisible(calculator->Panel1->Handle())) << "the display shows";
  SavePicture("cell-calculator");
  // Enter and Esc typed while it is open are the calculator's: the first Enter evaluates.
  Type("+2");
  // The first Enter evaluates 1.5+2 to 3.5 and keeps the calculator open; the second closes it and
  // puts 3.5 into the editor; the third writes the field.
  Key(VK_RETURN);
  EXPECT_TRUE(Editor()->ListVisible());
  EXPECT_EQ(calculator->DisplayText(), "3.5");
  Key(VK_RETURN);
  EXPECT_FALSE(Editor()->ListVisible());
  EXPECT_EQ(Editor()->Text(), "3.5");
  Key(VK_RETURN);
  EXPECT_DOUBLE_EQ(Table.FieldByName("price")->AsFloat(), 3.5);
  // A text that is not a number opens the calculator on 0.
  Key(VK_F2);
  // A text that is no number makes the calculator start from 0; CloseUp(false) then closes it
  // without taking its value.
  Editor()->SetText("x");
  Editor()->DropDown();
  EXPECT_EQ(calculator->DisplayText(), "0");
  Editor()->CloseUp(false);
  Key(VK_ESCAPE);
  // A string column with the drop-down style shows the button but has no list to open.
  Name->SetButtonStyle(TColumnButtonStyleGd::cbsDropDown);
  Open(Name);
  EXPECT_TRUE(Editor()->MainButton()->Visible());
  EXPECT_FALSE(Editor()->ListVisible());
  EXPECT_EQ(Editor()->ActiveList(), nullptr);
}

TEST_F(GridEditorListTest, TheCalendarOpensOnTheTextsDate) {
  TColumnGd* when = AddColumn("when");
  Table.Edit();
  // The date is set on the record first so the calendar has a value to open on.
  Table.FieldByName("when")->SetAsDateTime(EncodeDate(2026, 3, 14));
  Table.Post();
  Open(when);
  ASSERT_TRUE(Editor()->ListVisible());
  auto* calendar = dynamic_cast<TPopupMonthCalendarGd*>(Editor()->Calendar());
  ASSERT_NE(calendar, nullptr);
  EXPECT_EQ(calendar->Date(), EncodeDate(2026, 3, 14));
  SavePicture("cell-calendar");
  Key(VK_ESCAPE);
}

// ---- completion ----

TEST_F(GridEditorListTest, TypedTextCompletesToAnItemAndAKeyListRefusesAMiss) {
  GoTo(Keyed);
  Key(VK_F2);
  Editor()->SelectAll();
  // "t" completes to "two" and selects the completed "wo", so the next character typed replaces
  // it.
  Type("t");
  EXPECT_EQ(Editor()->Text(), "two");
  EXPECT_EQ(Editor()->SelText(), "wo");
  // "tx" starts no item, so the key is refused and the text stays "two".
  Type("x");  // starts no item: nothing changes
  EXPECT_EQ(Editor()->Text(), "two");
  Editor()->SelectAll();
  // "th" would complete to "three", which has no key, so the text stays.
  Type("th");  // "three" has no key
  EXPECT_EQ(Editor()->Text(), "two");
  Key(VK_RETURN);
  EXPECT_EQ(Table.FieldByName("id")->AsInteger(), 2);
  // A plain pick list completes too, and takes a text it lacks as typed.
  GoTo(Picked);
  Key(VK_F2);
  Editor()->SelectAll();
  // "B" completes to "banana" ignoring case, with "anana" selected.
  Type("B");
  EXPECT_EQ(Editor()->Text(), "banana");
  EXPECT_EQ(Editor()->SelText(), "anana");
  Editor()->SelectAll();
  // A plain pick list takes a text it lacks, here "kiwi", as typed.
  Type("kiwi");
  EXPECT_EQ(Editor()->Text(), "kiwi");
}

TEST_F(GridEditorListTest, APasteIntoAKeyListCellTakesOnlyAnItem) {
  GoTo(Keyed);
  Key(VK_F2);
  Editor()->SelectAll();
  ASSERT_TRUE(test::SetClipboardText("zz"));
  // "zz" matches no item, so the paste leaves "one".
  SendMessage(Editor()->Handle(), WM_PASTE, 0, 0);
  EXPECT_EQ(Editor()->Text(), "one");
  ASSERT_TRUE(test::SetClipboardText("TW"));
  Editor()->SelectAll();
  // "TW" matches "two" by its start, ignoring case, so the paste gives the whole item.
  SendMessage(Editor()->Handle(), WM_PASTE, 0, 0);
  EXPECT_EQ(Editor()->Text(), "two");
  // With OnNotInList the pasted text is taken as it is.
  Keyed->OnNotInList = [](TObject*, const std::string&, bool&) {};
  ASSERT_TRUE(test::SetClipboardText("zz"));
  Editor()->SelectAll();
  SendMessage(Editor()->Handle(), WM_PASTE, 0, 0);
  EXPECT_EQ(Editor()->Text(), "zz");
}

TEST_F(GridEditorListTest, AFlatCellWithTwoExtraButtonsAndTheRequiredMark) {
  // Two extra buttons plus the main one make three button controls; control 0 is the main button.
  Picked->EditButtons()->Add()->SetStyle(ebsEllipsisGd);
  Picked->EditButtons()->Add()->SetStyle(ebsPlusGd);
  Picked->SetHighlightRequired(true);
  int clicks = 0;
  Picked->EditButtons()->ButtonAt(1)->OnClick = [&](TObject*, bool&) { ++clicks; };
  Grid->SetFlat(true);
  // The required field is cleared while the record is in edit, so the required mark is due.
  Table.FieldByName("name")->SetRequired(true);
  Table.Edit();
  Table.FieldByName("name")->Clear();
  GoTo(Picked);
  Key(VK_F2);
  ASSERT_EQ(Editor()->ButtonCount(), 3);
  // From the right edge: button 2, its separator, button 1, its separator, the main button,
  // its separator; each separator one pixel wide.
  const int width = Editor()->ClientWidth();
  // Walks from the right edge leftward, each button ending where the previous separator began.
  int right = width;
  for (int i = 2; i >= 0; --i) {
    SCOPED_TRACE(i);
    TEditButtonControlGd* button = Editor()->ButtonControl(i);
    EXPECT_TRUE(button->Visible());
    EXPECT_EQ(button->Left() + button->Width(), right);
    TShape* separator = Editor()->ButtonSeparator(i);
    EXPECT_TRUE(separator->Visible());
    EXPECT_EQ(separator->Width(), 1);
    EXPECT_EQ(separator->Left(), button->Left() - 1);
    right = separator->Left();
  }
  // The text area ends 2 pixels short of everything the buttons and separators take, which is
  // width - right.
  EXPECT_EQ(Editor()->GetEditRect().Right, width - 2 - (width - right));
  const TRect last = Editor()->ButtonControl(2)->BoundsRect();
  // Control 2 is the second extra button, whose OnClick was hooked through ButtonAt(1).
  Input.Click(Editor()->Handle(), TPoint{(last.Left + last.Right) / 2, (last.Top + last.Bottom) / 2});
  App.ProcessMessages();
  EXPECT_EQ(clicks, 1);
  // The red dotted mark along the bottom row of the text area.
  EXPECT_TRUE(Editor()->RequiredMarkDue());
  Editor()->Repaint();
  App.ProcessMessages();
  const gdi::TSurface screen = App.Presenter().ScreenSnapshot();
  SavePicture("cell-buttons-required");
  // Looks at the bottom row of the text area, 2 pixels in; the mark is dotted, so x and x+2 are
  // red and x+1 is not.
  const TPoint at = Editor()->ClientToScreen(TPoint{Editor()->GetEditRect().Left + 2, Editor()->ClientHeight() - 1});
  EXPECT_EQ(screen.Get(at.X, at.Y) & 0xFFFFFF, 0xFF0000u);
  EXPECT_NE(screen.Get(at.X + 1, at.Y) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(screen.Get(at.X + 2, at.Y) & 0xFFFFFF, 0xFF0000u);
  // The column's handler has the last word; it is told the editor and its text.
  std::string told;
  // The handler inverts whatever the editor decided, so each expectation below is the opposite of
  // the editor's own answer.
  Picked->OnCheckDrawRequiredState = [&](TObject* Sender, const std::string& Text, bool& DrawState) {
    EXPECT_EQ(Sender, Editor());
    told = Text;
    DrawState = !DrawState;
  };
  Editor()->SetText("typed");
  EXPECT_FALSE(Editor()->RequiredMarkDue());
  EXPECT_EQ(told, "typed");
  Picked->SetHighlightRequired(false);
  EXPECT_TRUE(Editor()->RequiredMarkDue()) << "a mark the editor itself would not draw";
}

TEST_F(GridEditorListTest, TheEditorTakesTheColumnsDropDownAndInputMethodSettings) {
  // A typed character opens the list as the grid's default says, until the column says
  // otherwise.
  Grid->ColumnDefValues()->SetAutoDropDown(true);
  GoTo(Picked);
  Key(VK_F2);
  Type("b");
  EXPECT_TRUE(Editor()->ListVisible());
  Key(VK_ESCAPE);
  // The column's own setting overrides the grid default.
  Picked->SetAutoDropDown(false);
  Type("b");
  EXPECT_FALSE(Editor()->ListVisible());
  Key(VK_ESCAPE);
  // The input method hints of the column go with the editor; another column's follow the grid.
  Grid->SetImeName("grid");
  // The column's input method settings go to the editor while it edits that column.
  Picked->SetImeMode(imChinese);
  Picked->SetImeName("Pinyin");
  Key(VK_F2);
  EXPECT_EQ(Editor()->ImeMode(), imChinese);
  EXPECT_EQ(Editor()->ImeName(), "Pinyin");
  Key(VK_ESCAPE);
  GoTo(Name);
  Key(VK_F2);
  // Name sets no input method of its own, so its editor gets imDontCare and the grid's name.
  EXPECT_EQ(Editor()->ImeMode(), imDontCare);
  EXPECT_EQ(Editor()->ImeName(), "grid");
}

TEST_F(GridEditorListTest, BackspaceInAKeyListCellOnlyMovesTheCaret) {
  GoTo(Keyed);
  Key(VK_F2);
  // Deselect leaves the caret after "one", at 3.
  Editor()->Deselect();
  Key(VK_BACK);
  // Without OnNotInList a key-list text is kept whole: Backspace only moves the caret from 3 to 2.
  EXPECT_EQ(Editor()->Text(), "one");
  EXPECT_EQ(Editor()->SelStart(), 2);
}

TEST_F(GridEditorListTest, DeleteInAKeyListCellEmptiesItOnlyWhenAllOfItIsSelected) {
  GoTo(Keyed);
  Key(VK_F2);
  // Selects only the "n" of "one".
  Editor()->SetSelStart(1);
  Editor()->SetSelLength(1);
  Key(VK_DELETE);
  EXPECT_EQ(Editor()->Text(), "one") << "part of a list text is kept without OnNotInList";
  Editor()->SelectAll();
  Key(VK_DELETE);
  // Delete with everything selected empties the editor and the grid's edit text, so null is
  // written.
  EXPECT_EQ(Editor()->Text(), "");
  EXPECT_EQ(Grid->EditText(), "");
  Key(VK_RETURN);
  EXPECT_TRUE(Table.FieldByName("id")->IsNull());
}

TEST_F(GridEditorListTest, WithOnNotInListDeleteAndBackspaceEditAKeyListText) {
  // With a handler set the key-list text becomes free text that Delete and Backspace really edit.
  Keyed->OnNotInList = [](TObject*, const std::string&, bool&) {};
  GoTo(Keyed);
  Key(VK_F2);
  Editor()->SetSelStart(1);
  Editor()->SetSelLength(1);
  Key(VK_DELETE);
  // Deleting the selected "n" gives "oe" with the caret at 1.
  EXPECT_EQ(Editor()->Text(), "oe");
  EXPECT_EQ(Editor()->SelStart(), 1);
  EXPECT_EQ(Grid->EditText(), "oe");
  // The caret after "oe", at 2; Backspace takes the "e" only.
  Editor()->SetSelStart(2);
  Editor()->SetSelLength(0);
  Key(VK_BACK);
  EXPECT_EQ(Editor()->Text(), "o") << "one character, not two (the typed Backspace is not applied again)";
  EXPECT_EQ(Editor()->SelStart(), 1);
  EXPECT_EQ(Grid->EditText(), "o");
  // Backspace after a completion takes the completed rest and the last typed character.
  Editor()->SelectAll();
  // "t" completes to "two" with "wo" selected; Backspace removes that selection and the typed "t",
  // leaving nothing.
  Type("t");
  ASSERT_EQ(Editor()->Text(), "two");
  Key(VK_BACK);
  EXPECT_EQ(Editor()->Text(), "");
}

TEST_F(GridEditorListTest, AListSizedByTheUserOpensAtThatSizeNextTime) {
  // Twelve items, but the list opens seven rows high.
  Picked->PickList()->SetText("1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n");
  Picked->SetDropDownSizing(true);
  Open(Picked);
  TPopupListboxGd* list = Editor()->PickList();
  ASSERT_TRUE(Editor()->ListVisible());
  EXPECT_EQ(list->Height(), 7 * list->ItemHeight() + 4);
  TSizeGripGd* grip = list->SizeGrip();
  EXPECT_TRUE(IsWindowVisible(grip->Handle()));
  // The grip resizes the list and then reports it (its drag is tested with the grip itself).
  list->SetBounds(list->Left(), list->Top(), list->Width() + 40, list->Height() + 3 * list->ItemHeight());
  ASSERT_TRUE(grip->OnParentResized);
  grip->OnParentResized(grip);
  const int width = list->Width();
  Key(VK_ESCAPE);
  // Seven rows plus the three added give 10, stored on the column, and the new width is stored on
  // the box.
  EXPECT_EQ(Picked->DropDownRows(), 10);
  EXPECT_EQ(Picked->DropDownBox()->Width(), width);
  AltDown(App, Input);
  // The next opening uses the stored ten rows.
  EXPECT_EQ(list->Height(), 10 * list->ItemHeight() + 4);
  // Without a resize nothing is stored; without DropDownSizing there is no grip.
  Key(VK_ESCAPE);
  // Closing a list that was not resized keeps the stored 10.
  EXPECT_EQ(Picked->DropDownRows(), 10);
  Picked->SetDropDownSizing(false);
  AltDown(App, Input);
  // With DropDownSizing off the list opens without its grip.
  EXPECT_FALSE(IsWindowVisible(grip->Handle()));
}

TEST_F(GridEditorListTest, CtrlEnterThatClicksOrOpensTypesNoLineFeedIntoTheGrid) {
  std::string seen;
  // Records any line feed (10) or carriage return (13) that reaches the grid.
  Grid->OnKeyPress = [&](TObject*, char32_t& Key) {
    if (Key == 10 || Key == 13) seen += std::to_string(static_cast<int>(Key)) + " ";
  };
  Name->SetButtonStyle(TColumnButtonStyleGd::cbsEllipsis);
  // Name has an ellipsis button, so Ctrl+Enter clicks it; Picked has a pick list, so Ctrl+Enter
  // opens it.
  for (TColumnGd* column : {Name, Picked}) {
    GoTo(column);
    Key(VK_F2);
    Input.KeyDown(VK_CONTROL);
    Input.Key(VK_RETURN);
    Input.KeyUp(VK_CONTROL);
    App.ProcessMessages();
    EXPECT_EQ(seen, "") << column->FieldName();
    Key(VK_ESCAPE);
    // Two Escapes close what Ctrl+Enter opened and then the editor.
    Key(VK_ESCAPE);
  }
}

TEST_F(GridEditorListTest, CtrlEnterOnAnEllipsisCellFiresTheGridsButtonClick) {
  int clicks = 0;
  Grid->OnEditButtonClick = [&](TObject*) { ++clicks; };
  Name->SetButtonStyle(TColumnButtonStyleGd::cbsEllipsis);
  GoTo(Name);
  Key(VK_F2);
  ASSERT_EQ(Editor()->EditKind(), iekEllipsis);
  EXPECT_EQ(Editor()->MainButton()->Style(), ebsEllipsisGd);
  Input.KeyDown(VK_CONTROL);
  Input.Key(VK_RETURN);
  Input.KeyUp(VK_CONTROL);
  App.ProcessMessages();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(Editor()->Text(), "row1") << "no line break typed";
}

TEST_F(GridEditorListTest, AClickOnTheMainButtonFiresTheGridsAndTheColumnsEvents) {
  std::string events;
  Grid->OnEditButtonClick = [&](TObject*) { events += "grid "; };
  // The column handler records whether it was told the column itself.
  Name->OnEditButtonClick = [&](TObject* Sender, bool&) { events += Sender == Name ? "column " : "? "; };
  Name->SetButtonStyle(TColumnButtonStyleGd::cbsEllipsis);
  GoTo(Name);
  Key(VK_F2);
  const TRect r = Editor()->MainButton()->BoundsRect();
  Input.Click(Editor()->Handle(), TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
  App.ProcessMessages();
  // One click fires the grid's event first and then the column's.
  EXPECT_EQ(events, "grid column ");
  // A handled press of a pick list's button opens nothing.
  Key(VK_ESCAPE);
  bool handle = true;
  // Setting Handled in the column's press handler stops the list from opening.
  Picked->OnEditButtonDown = [&](TObject*, bool, bool&, bool& Handled) { Handled = handle; };
  GoTo(Picked);
  Key(VK_F2);
  const TRect p = Editor()->MainButton()->BoundsRect();
  Input.Click(Editor()->Handle(), TPoint{(p.Left + p.Right) / 2, (p.Top + p.Bottom) / 2});
  App.ProcessMessages();
  EXPECT_FALSE(Editor()->ListVisible());
  handle = false;
  // With Handled left false the press opens the list and the click that follows leaves it open.
  Input.Click(Editor()->Handle(), TPoint{(p.Left + p.Right) / 2, (p.Top + p.Bottom) / 2});
  App.ProcessMessages();
  EXPECT_TRUE(Editor()->ListVisible()) << "the click that follows the opening press keeps it open";
}

TEST_F(GridEditorListTest, APressOnTheButtonDraggedIntoThePickListChoosesWhereItIsReleased) {
  Picked->PickList()->SetText("apple\nbanana\ncherry\n");
  GoTo(Picked);
  Key(VK_F2);
  const TRect r = Editor()->MainButton()->BoundsRect();
  // Presses on the main button without releasing; the press alone opens the list.
  Input.MoveTo(Editor()->Handle(), TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
  Input.Press();
  App.ProcessMessages();
  ASSERT_TRUE(Editor()->ListVisible());
  TPopupListboxGd* list = Editor()->PickList();
  // Moves into the third row, two item heights plus 2 pixels down, and releases there, which
  // chooses "cherry" and closes the list.
  Input.MoveTo(list->Handle(), TPoint{10, list->ItemHeight() * 2 + 2});
  App.ProcessMessages();
  Input.Release();
  App.ProcessMessages();
  EXPECT_FALSE(Editor()->ListVisible());
  EXPECT_EQ(Editor()->Text(), "cherry");
}

TEST_F(GridEditorListTest, AnExtraButtonShowsItsMenuAndThePressThatClosesItIsSwallowed) {
  TPopupMenu menu(Form.get());
  int shown = 0, downs = 0;
  menu.OnPopup = [&](TObject*) { ++shown; };
  TEditButtonGd* extra = Name->EditButtons()->Add();
  // The extra button shows its menu when pressed; OnDown counts only presses the extra button
  // itself reports.
  extra->SetDropdownMenu(&menu);
  extra->OnDown = [&](TObject* Sender, bool, bool&, bool&) { downs += Sender == extra; };
  GoTo(Name);
  Key(VK_F2);
  TEditButtonControlGd* control = Editor()->ButtonControl(1);
  // Queues an Escape and then calls the button's OnDown directly; the menu runs and the queued
  // Escape closes it.
  auto press = [&] {
    bool autoRepeat = false, handled = false;
    Input.Key(VK_ESCAPE);  // closes the menu once it runs
    control->OnDown(control, true, autoRepeat, handled);
  };
  press();
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(downs, 1);
  // The message the menu left behind is still waiting, so this press only ends it: no menu and no
  // OnDown.
  press();  // the message the menu left is waiting: this press only dismissed the menu
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(downs, 1);
  // Pumping the waiting message makes the next press count normally.
  App.ProcessMessages();
  press();
  EXPECT_EQ(shown, 2);
  EXPECT_EQ(downs, 2);
}

TEST_F(GridEditorListTest, AnExtraButtonsShortCutPressesIt) {
  int downs = 0, clicks = 0;
  Name->EditButtons()->Add();
  TEditButtonGd* second = Name->EditButtons()->Add();
  // F8 with no modifier keys is the second extra button's shortcut; pressing it fires OnDown and
  // OnClick and leaves the editor shown.
  second->SetShortCut(ShortCut(VK_F8, {}));
  second->OnDown = [&](TObject*, bool, bool&, bool&) { ++downs; };
  second->OnClick = [&](TObject*, bool&) { ++clicks; };
  GoTo(Name);
  Key(VK_F2);
  Key(VK_F8);
  EXPECT_EQ(downs, 1);
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(EditorShown());
}

TEST_F(GridEditorListTest, ADoubleClickStepsToTheNextValueShiftToThePreviousOne) {
  Keyed->SetDblClickNextVal(true);
  GoTo(Keyed);
  Key(VK_F2);
  ASSERT_EQ(Editor()->Text(), "one");
  auto doubleClick = [&] {
    // Sends the double click and the release straight to the editor's window, then pumps so the
    // step is written.
    SendMessage(Editor()->Handle(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 5));
    SendMessage(Editor()->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    App.ProcessMessages();
  };
  // The double click steps "one" to the next entry, "two", and writes its key 2.
  doubleClick();
  EXPECT_EQ(Table.FieldByName("id")->AsInteger(), 2);
  EXPECT_EQ(Editor()->Text(), "two");
  // With Shift held the step goes back, from "two" to "one".
  Input.KeyDown(VK_SHIFT);
  App.ProcessMessages();
  doubleClick();
  Input.KeyUp(VK_SHIFT);
  App.ProcessMessages();
  EXPECT_EQ(Table.FieldByName("id")->AsInteger(), 1);
  // Once DblClickNextVal is off a double click leaves the value alone.
  Keyed->SetDblClickNextVal(false);
  doubleClick();
  EXPECT_EQ(Table.FieldByName("id")->AsInteger(), 1);
}

TEST_F(GridEditorListTest, TheCellsPictureStandsLeftOfTheTextAndFollowsIt) {
  TCustomImageList images(Form.get());
  images.SetWidth(8);
  images.SetHeight(8);
  // Two solid 8 by 8 pictures: index 0 red, index 1 blue.
  for (TColor color : {clRed, clBlue}) {
    TBitmap image;
    image.SetSize(8, 8);
    image.Canvas()->Brush()->SetColor(color);
    image.Canvas()->FillRect({0, 0, 8, 8});
    images.Add(&image, nullptr);
  }
  Picked->SetImageList(&images);
  Picked->SetShowImageAndText(true);
  // Texts that match no key-list item show picture 1.
  Picked->SetNotInKeyListIndex(1);
  // A handler that colours the cell it is asked about leaves the column's font as it was.
  const TColor columnColor = Picked->Font()->Color();
  // The handler colours the cell parameters it is given; the column's own font must stay unchanged
  // and unstored.
  Picked->OnGetCellParams = [](TObject*, bool, TColCellParamsGd* Params) { Params->Font->SetColor(clRed); };
  GoTo(Picked);
  Key(VK_F2);
  EXPECT_EQ(Picked->Font()->Color(), columnColor);
  EXPECT_FALSE(Picked->IsFontStored());
  // The text starts after 2 pixels, the 8-pixel picture and 5 more: 15.
  EXPECT_EQ(Editor()->GetEditRect().Left, 2 + 8 + 5);
  EXPECT_EQ(Editor()->ImageIndex(), 1) << "row1 is no item: the column's index for those";
  Editor()->SelectAll();
  // "a" completes to "apple", the first item, so picture 0 shows.
  Type("a");
  ASSERT_EQ(Editor()->Text(), "apple");
  EXPECT_EQ(Editor()->ImageIndex(), 0);
  Editor()->Repaint();
  App.ProcessMessages();
  SavePicture("cell-image");
  const gdi::TSurface screen = App.Presenter().ScreenSnapshot();
  // x=6 lies inside the picture, which spans from 2 to 10, so the pixel there is red.
  const TPoint at = Editor()->ClientToScreen(TPoint{6, Editor()->ClientHeight() / 2});
  EXPECT_EQ(screen.Get(at.X, at.Y) & 0xFFFFFF, 0xFF0000u);
  // A click on the picture does nothing; one on the text places the caret.
  Editor()->SelectAll();
  // A click on the picture leaves the five selected characters of "apple" selected.
  Input.Click(Editor()->Handle(), TPoint{6, Editor()->ClientHeight() / 2});
  App.ProcessMessages();
  EXPECT_EQ(Editor()->SelLength(), 5);
  // A click in the text area clears the selection and places the caret.
  Input.Click(Editor()->Handle(), TPoint{Editor()->GetEditRect().Left + 3, Editor()->ClientHeight() / 2});
  App.ProcessMessages();
  EXPECT_EQ(Editor()->SelLength(), 0);
}

TEST_F(GridEditorListTest, TheSearchKeysAndEnterAsTabWorkFromTheEditor) {
  int dialogs = 0;
  // The global find-dialog hook is replaced for this test; TRestore puts the saved one back
  // however the test ends, and refers to saved, which is declared before it and outlives it.
  const TShowGridFindDialogProcGd saved = grid::ShowFindDialogProc;
  grid::ShowFindDialogProc = [&](TCustomDBGridGd*, const std::string&, bool) { ++dialogs; };
  struct TRestore {
    const TShowGridFindDialogProcGd& Saved;
    ~TRestore() { grid::ShowFindDialogProc = Saved; }
  } restore{saved};
  // Dialog search on and incremental search off: Ctrl+F in the editor opens the dialog once.
  TDBGridGdOptions options = Grid->OptionsGd();
  options.Exclude(dghIncSearch);
  options.Include(dghDialogFind);
  Grid->SetOptionsGd(options);
  GoTo(Name);
  Key(VK_F2);
  gridtest::PressKey(App, Input, 'F', {ssCtrl});
  EXPECT_EQ(dialogs, 1);
  // Incremental search on, dialog off, and Enter acting as Tab for the second round.
  options.Include(dghIncSearch);
  options.Exclude(dghDialogFind);
  options.Include(dghEnterAsTab);
  Grid->SetOptionsGd(options);
  Key(VK_F2);
  ASSERT_TRUE(EditorShown());
  gridtest::PressKey(App, Input, 'F', {ssCtrl});
  // Ctrl+F now starts incremental search and hides the editor.
  EXPECT_TRUE(Grid->IncSearchActive());
  EXPECT_FALSE(EditorShown());
  Grid->StopIncSearch();
  GoTo(Name);
  Key(VK_F2);
  // With Enter as Tab, Enter moves on to the next column, Picked.
  Key(VK_RETURN);
  EXPECT_EQ(Grid->SelectedField(), Picked) << "Enter went on to the next column";
}

TEST_F(GridEditorListTest, AnUpDownButtonStepsTheValueByTheColumnsIncrement) {
  TColumnGd* price = AddColumn("price");
  price->SetButtonStyle(TColumnButtonStyleGd::cbsUpDown);
  // The record's price starts at 1.5, so one click in the upper half of the button adds 0.25 to
  // give 1.75.
  price->SetIncrement(0.25);
  GoTo(price);
  Key(VK_F2);
  ASSERT_EQ(Editor()->EditKind(), iekUpDown);
  TEditButtonControlGd* button = Editor()->MainButton();
  Input.Click(Editor()->Handle(), TPoint{button->Left() + 2, button->Top() + 1});
  App.ProcessMessages();
  EXPECT_DOUBLE_EQ(Table.FieldByName("price")->AsFloat(), 1.75);
  price->SetIncrement(2);
  for (int i = 0; i < 2; ++i) {
    // Two clicks in the lower half with an increment of 2 take 1.75 down by 4 to -2.25.
    Input.Click(Editor()->Handle(), TPoint{button->Left() + 2, button->Top() + button->Height() - 2});
    App.ProcessMessages();
  }
  EXPECT_DOUBLE_EQ(Table.FieldByName("price")->AsFloat(), -2.25) << "the lower half counts down";
  // A key-list cell steps the other way: the upper half goes back to the previous entry.
  Keyed->KeyList()->SetText("1\n2\n3\n");
  Keyed->SetButtonStyle(TColumnButtonStyleGd::cbsUpDown);
  // Escape leaves the price editor before moving to the key-list column.
  Key(VK_ESCAPE);
  GoTo(Keyed);
  Key(VK_F2);
  ASSERT_EQ(Editor()->EditKind(), iekUpDown);
  button = Editor()->MainButton();
  Input.Click(Editor()->Handle(), TPoint{button->Left() + 2, button->Top() + 1});
  App.ProcessMessages();
  EXPECT_EQ(Table.FieldByName("id")->AsInteger(), 3);
}

TEST_F(GridEditorListTest, TheRecentTextsOpenWhileTheTextDiffersFromEmpty) {
  TMRUListGd* mru = Name->MRUList();
  mru->SetActive(true);
  // Remembers three texts, two of which start with "ap" in some letter case.
  for (const char* text : {"apple pie", "Apricot", "banana"}) mru->RememberText(text);
  GoTo(Name);
  Key(VK_F2);
  Editor()->SelectAll();
  // "ap" matches "apple pie" and "Apricot" ignoring case, so the recent list shows two.
  Type("ap");
  ASSERT_TRUE(Editor()->MRUListVisible());
  EXPECT_EQ(Editor()->MRUListBox()->Items()->Count(), 2) << "in any letter case";
  SavePicture("cell-recent-texts");
  // Two Backspaces empty the text and the recent list closes.
  Key(VK_BACK);
  Key(VK_BACK);
  EXPECT_FALSE(Editor()->MRUListVisible());
  Type("b");
  ASSERT_TRUE(Editor()->MRUListVisible());
  // "b" matches only "banana"; Down selects it and Enter takes it without ending the edit.
  Key(VK_DOWN);
  Key(VK_RETURN);
  EXPECT_FALSE(Editor()->MRUListVisible());
  EXPECT_EQ(Editor()->Text(), "banana");
  EXPECT_TRUE(Editor()->Visible()) << "the Enter that chose is not the grid's";
  Key(VK_RETURN);
  EXPECT_EQ(Table.FieldByName("name")->AsString(), "banana");
}

TEST_F(GridEditorListTest, AWrittenTextIsRememberedAndTheFilterHearsOfTheColumn) {
  TMRUListGd* mru = Name->MRUList();
  mru->SetActive(true);
  GoTo(Name);
  Key(VK_F2);
  Editor()->SelectAll();
  Type("cherry");
  Key(VK_RETURN);
  ASSERT_EQ(Table.FieldByName("name")->AsString(), "cherry");
  // Writing "cherry" puts it first among the remembered texts.
  EXPECT_EQ(mru->Items()->IndexOf("cherry"), 0);
  TObject* told = nullptr;
  bool keep = false;
  // The filter records who asked and refuses every match while keep is false.
  mru->OnItemFilter = [&](TObject* Sender, bool& Accept) {
    told = Sender;
    Accept = Accept && keep;
  };
  Key(VK_F2);
  Editor()->SelectAll();
  // "ch" matches only "cherry", which the filter refuses, so nothing opens; once keep is set,
  // "che" shows it.
  Type("ch");
  EXPECT_EQ(told, Name);
  EXPECT_FALSE(Editor()->MRUListVisible()) << "the filter refused the only match";
  keep = true;
  Type("e");
  EXPECT_TRUE(Editor()->MRUListVisible());
}

TEST_F(GridEditorTest, AWrappedCellEditsOnSeveralLinesAndUpDownLeaveItOnlyAtItsEdges) {
  Name->SetWordWrap(true);
  // A 60-pixel wrapped column makes the four-word text take several lines.
  Name->SetWidth(60);
  Table.Edit();
  Table.FieldByName("name")->SetAsString("one two three four");
  Table.Post();
  // The editor is multiline when its window style has ES_MULTILINE; EM_LINEFROMCHAR with -1 gives
  // the caret's line.
  auto multiline = [this] { return (GetWindowLongPtr(Grid->InplaceEditor()->Handle(), GWL_STYLE) & ES_MULTILINE) != 0; };
  auto caretLine = [this] { return SendMessage(Grid->InplaceEditor()->Handle(), EM_LINEFROMCHAR, WPARAM(-1), 0); };
  // Rows one line high keep the editor on one line.
  GoTo(Name);
  Key(VK_F2);
  ASSERT_TRUE(EditorShown());
  EXPECT_FALSE(multiline());
  Key(VK_ESCAPE);
  // Three-line rows and an always-shown editor give a multiline editor.
  Grid->SetRowLines(3);
  Grid->SetOptions(Grid->Options() + TDBGridOptions{dgAlwaysShowEditor});
  App.ProcessMessages();
  Key(VK_F2);
  ASSERT_TRUE(EditorShown());
  ASSERT_TRUE(multiline());
  const auto lines = SendMessage(Grid->InplaceEditor()->Handle(), EM_GETLINECOUNT, 0, 0);
  ASSERT_GE(lines, 2);
  if (const char* dir = std::getenv("OSTROVEL_WINDOW_PNGS"))
    test::SavePng(App.Presenter().ScreenSnapshot(), std::string(dir) + "/editor-word-wrap.png");
  // Inside the text Up and Down move the caret; at the last line Down goes to the next row.
  Grid->InplaceEditor()->SetSelStart(0);
  Grid->InplaceEditor()->SetSelLength(0);
  Key(VK_DOWN);
  EXPECT_EQ(caretLine(), 1);
  EXPECT_EQ(Table.RecNo(), 1);
  Key(VK_UP);
  EXPECT_EQ(caretLine(), 0);
  EXPECT_EQ(Table.RecNo(), 1);
  for (int i = 1; i < lines; ++i) Key(VK_DOWN);
  EXPECT_EQ(Table.RecNo(), 1);
  Key(VK_DOWN);
  EXPECT_EQ(Table.RecNo(), 2);
  // With the whole text selected Up leaves at once.
  Key(VK_F2);
  Grid->InplaceEditor()->SelectAll();
  Key(VK_UP);
  EXPECT_EQ(Table.RecNo(), 1);
  // Without the editor always shown the keys stay in the text.
  Grid->SetOptions(Grid->Options() - TDBGridOptions{dgAlwaysShowEditor});
  Key(VK_F2);
  Grid->InplaceEditor()->SetSelStart(0);
  Grid->InplaceEditor()->SetSelLength(0);
  Key(VK_UP);
  EXPECT_EQ(Table.RecNo(), 1);
  EXPECT_TRUE(EditorShown());
}

// A grid of songs whose "kind" lookup field shows the name of their type.
class GridLookupEditTest : public test::HeadlessTest {
 protected:
  // Builds a list of three types (1 pop, 2 jazz, 3 rock) and one song with status 1 whose "kind"
  // lookup shows "pop", in a grid with that lookup column only.
  GridLookupEditTest() {
    Types.FieldDefs()->Add("tid", ftInteger);
    Types.FieldDefs()->Add("tname", ftString, 10);
    Types.CreateDataSet();
    for (const auto& [id, name] : {std::pair{1, "pop"}, std::pair{2, "jazz"}, std::pair{3, "rock"}}) {
      Types.Append();
      Types.FieldByName("tid")->SetAsInteger(id);
      Types.FieldByName("tname")->SetAsString(name);
      Types.Post();
    }
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(0, 0, 300, 200);
    // The status field belongs to the form and is attached to Songs before Songs opens.
    auto* status = new TIntegerField(Form.get());
    status->SetFieldName("status");
    status->SetDataSet(&Songs);
    test::AddLookupField(Form.get(), &Songs, "kind", 10, "status", &Types, "tid", "tname");
    Songs.Open();
    Songs.Append();
    status->SetAsInteger(1);
    Songs.Post();
    auto* source = new TDataSource(Form.get());
    source->SetDataSet(&Songs);
    Grid = new TDBGridGd(Form.get());
    Grid->SetParent(Form.get());
    Grid->SetBounds(0, 0, 300, 200);
    Grid->Columns()->Add()->SetFieldName("kind");
    Grid->SetDataSource(source);
    Form->Show();
    Grid->SetFocus();
    App.ProcessMessages();
  }
  // The form owns the grid, the source and the fields; it is released first, while the data sets
  // they refer to still exist.
  ~GridLookupEditTest() override { Form.reset(); }
  void Key(UINT K) { gridtest::PressKey(App, Input, K); }
  void Open() {
    Key(VK_F2);
    Input.KeyDown(VK_MENU);
    Input.Key(VK_DOWN);
    Input.KeyUp(VK_MENU);
    App.ProcessMessages();
  }
  TDBGridInplaceEdit* Editor() { return dynamic_cast<TDBGridInplaceEdit*>(Grid->InplaceEditor()); }

  TMemoryDataSet Types{nullptr};
  TMemoryDataSet Songs{nullptr};
  std::unique_ptr<TForm> Form;
  TDBGridGd* Grid = nullptr;
  test::TInputDriver Input;
};

TEST_F(GridLookupEditTest, TheLookupListChoosesAKeyThatIsWrittenBack) {
  Open();
  ASSERT_NE(Editor(), nullptr);
  // A lookup column edits with the data-list kind, whose list is the grid named "DataList".
  EXPECT_EQ(Editor()->EditKind(), iekDataList);
  ASSERT_TRUE(Editor()->ListVisible());
  EXPECT_EQ(Editor()->DataList()->Name(), "DataList");
  // Down moves from "pop" to "jazz", Enter takes it and closes the list, and the next Enter writes
  // key 2.
  Key(VK_DOWN);
  Key(VK_RETURN);
  EXPECT_FALSE(Editor()->ListVisible());
  EXPECT_EQ(Editor()->Text(), "jazz");
  Key(VK_RETURN);
  EXPECT_EQ(Songs.FieldByName("status")->AsInteger(), 2);
  // Typed text completes to a record's name; a name no record has is refused.
  Key(VK_F2);
  Editor()->SelectAll();
  // "r" completes to "rock"; "rx" matches no record and is refused, so "rock" and key 3 are
  // written.
  Input.Type("r");
  App.ProcessMessages();
  EXPECT_EQ(Editor()->Text(), "rock");
  Input.Type("x");
  App.ProcessMessages();
  EXPECT_EQ(Editor()->Text(), "rock");
  Key(VK_RETURN);
  EXPECT_EQ(Songs.FieldByName("status")->AsInteger(), 3);
}

TEST_F(GridLookupEditTest, TheListShowsTheColumnsDisplayFieldsAndTheEditorTheResultFieldsText) {
  TColumnGd* column = Grid->Columns()->Items(0);
  EXPECT_EQ(column->LookupDisplayFields(), "tname") << "the result field until assigned";
  // Setting the default value is not stored; "tid;tname" differs and is.
  column->SetLookupDisplayFields("tname");
  EXPECT_FALSE(column->IsLookupDisplayFieldsStored());
  column->SetLookupDisplayFields("tid;tname");
  EXPECT_TRUE(column->IsLookupDisplayFieldsStored());
  Open();
  ASSERT_TRUE(Editor()->ListVisible());
  auto* list = dynamic_cast<TDBLookupGridGd*>(Editor()->DataList());
  // The list shows the two named fields as two columns.
  EXPECT_EQ(list->ListField(), "tid;tname");
  ASSERT_EQ(list->VisibleColumns().size(), 2u);
  EXPECT_EQ(list->VisibleColumns()[0]->FieldName(), "tid");
  EXPECT_EQ(list->VisibleColumns()[1]->FieldName(), "tname");
  Key(VK_DOWN);
  // The editor shows the result field "tname" of the chosen record, not the first listed field.
  EXPECT_EQ(Editor()->Text(), "jazz") << "the result field's text, not the first listed field's";
  Key(VK_RETURN);
  EXPECT_EQ(Editor()->Text(), "jazz");
  Key(VK_RETURN);
  EXPECT_EQ(Songs.FieldByName("status")->AsInteger(), 2);
  // A later setting reaches the list the column made; once assigned, the result field is
  // kept as the column's own but not stored.
  column->SetLookupDisplayFields("tname");
  EXPECT_EQ(list->ListField(), "tname");
  EXPECT_FALSE(column->IsLookupDisplayFieldsStored());
  // A field the list data set lacks is an error, and the list stays closed and unbound.
  column->SetLookupDisplayFields("tname;missing");
  Key(VK_F2);
  try {
    Editor()->DropDown();
    ADD_FAILURE() << "no error";
  } catch (const EDatabaseError& E) {
    EXPECT_NE(E.Message().find("Field 'missing' not found"), std::string::npos) << E.Message();
  }
  EXPECT_FALSE(Editor()->ListVisible());
  EXPECT_EQ(list->ListSource(), nullptr);
  // A valid setting again lets the list open.
  column->SetLookupDisplayFields("tname");
  Editor()->DropDown();
  EXPECT_TRUE(Editor()->ListVisible());
  Key(VK_ESCAPE);
}

TEST_F(GridLookupEditTest, SteppingALookupCellWalksTheListRecordsAndWrapsAround) {
  TColumnGd* column = Grid->Columns()->Items(0);
  TField* status = Songs.FieldByName("status");
  // Cases step through the keys 1, 2, 3 in order and wrap at either end; null starts from the
  // first or last record, 9 matches no record and goes to the first, and a delta of 2 moves two
  // records.
  struct TCase {
    Variant From;
    double Delta;
    int To;
    const char* Shown;
  } cases[] = {
      {Variant(1), 1, 2, "jazz"},     {Variant(3), 1, 1, "pop"},  {Variant(2), -1, 1, "pop"},
      {Variant(1), -1, 3, "rock"},    {Variant::Null(), 1, 1, "pop"},  {Variant::Null(), -1, 3, "rock"},
      {Variant(9), 1, 1, "pop"},      {Variant(2), 2, 3, "rock"},
  };
  for (const TCase& c : cases) {
    Songs.Edit();
    status->SetValue(c.From);
    Songs.Post();
    column->StepCellValue(c.Delta);
    EXPECT_EQ(status->AsInteger(), c.To) << VarToStr(c.From) << " by " << c.Delta;
    EXPECT_EQ(Songs.FieldByName("kind")->AsString(), c.Shown) << VarToStr(c.From) << " by " << c.Delta;
    // StepCellValue leaves the song in edit, so each case posts it.
    Songs.Post();
  }
  // A double click in the editor steps too, Shift backward.
  column->SetDblClickNextVal(true);
  Key(VK_F2);
  ASSERT_EQ(Editor()->Text(), "rock");
  SendMessage(Editor()->Handle(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 5));
  SendMessage(Editor()->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  App.ProcessMessages();
  EXPECT_EQ(Editor()->Text(), "pop");
  EXPECT_EQ(status->AsInteger(), 1);
}

TEST_F(GridLookupEditTest, DeleteOfAllTheTextClearsTheKey) {
  Key(VK_F2);
  Editor()->SelectAll();
  // Deleting all of the text clears the edit value to null, and null is written.
  Key(VK_DELETE);
  EXPECT_EQ(Editor()->Text(), "");
  EXPECT_TRUE(VarIsNull(Grid->EditValue()));
  Key(VK_RETURN);
  EXPECT_TRUE(Songs.FieldByName("status")->IsNull());
}

TEST_F(GridLookupEditTest, WithOnNotInListBackspaceLooksTheKeyUpAgainAndTheListFollows) {
  Grid->Columns()->Items(0)->OnNotInList = [](TObject*, const std::string&, bool&) {};
  Open();
  ASSERT_TRUE(Editor()->ListVisible());
  auto* list = dynamic_cast<TDBLookupGridGd*>(Editor()->DataList());
  // Backspace at the end of "pop" gives "po", which matches no record, so the edit value and the
  // list's key both become null.
  Editor()->SetSelStart(3);
  Editor()->SetSelLength(0);
  Key(VK_BACK);
  EXPECT_EQ(Editor()->Text(), "po");
  EXPECT_TRUE(VarIsNull(Grid->EditValue()));
  EXPECT_TRUE(VarIsNull(list->KeyValue()));
  Editor()->SetSelStart(2);
  Editor()->SetSelLength(0);
  // Typing "p" back gives "pop", and its key 1 is found again.
  Input.Type("p");
  App.ProcessMessages();
  EXPECT_EQ(Editor()->Text(), "pop");
  EXPECT_EQ(Grid->EditValue().AsInteger(), 1);
}

TEST_F(GridLookupEditTest, ALookupListSizedByTheUserKeepsItsRowsAndWidth) {
  TColumnGd* column = Grid->Columns()->Items(0);
  column->SetDropDownSizing(true);
  Open();
  auto* list = dynamic_cast<TPopupDataGridGd*>(Editor()->DataList());
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(Editor()->ListVisible());
  // Three records give a list three rows high.
  EXPECT_EQ(list->RowCount(), 3) << "no more rows than records";
  EXPECT_TRUE(IsWindowVisible(list->SizeGrip()->Handle()));
  // Grows the list by 50 pixels and two data rows; closing stores 3+2 = 5 rows and the new width.
  list->SetBounds(list->Left(), list->Top(), list->Width() + 50, list->Height() + 2 * list->DataRowHeight());
  const int width = list->Width();
  Key(VK_ESCAPE);
  EXPECT_EQ(column->DropDownRows(), 5);
  EXPECT_EQ(column->DropDownBox()->Width(), width);
  // The next opening uses the stored width.
  AltDown(App, Input);
  EXPECT_EQ(list->Width(), width);
  Key(VK_ESCAPE);
  EXPECT_EQ(column->DropDownBox()->Width(), width) << "an unsized list stores nothing";
}

TEST_F(GridLookupEditTest, TheSpecialRowsShortCutChoosesItsValue) {
  // A visible special row shown as "(none)" with value 0; Alt+Delete chooses it, and 0 is written.
  TSpecRowGd* specialRow = Grid->Columns()->Items(0)->DropDownBox()->SpecRow();
  specialRow->SetCellsText("(none)");
  specialRow->SetValue(Variant(0));
  specialRow->SetVisible(true);
  Key(VK_F2);
  Input.KeyDown(VK_MENU);
  Key(VK_DELETE);
  Input.KeyUp(VK_MENU);
  EXPECT_EQ(Editor()->Text(), "(none)");
  EXPECT_EQ(Grid->EditValue().AsInteger(), 0);
  Key(VK_RETURN);
  EXPECT_EQ(Songs.FieldByName("status")->AsInteger(), 0);
}

TEST_F(GridLookupEditTest, AChoiceThatCannotBeStoredIsNeverWrittenBack) {
  Open();
  ASSERT_TRUE(Editor()->ListVisible());
  // BeforeEdit throws, so taking the chosen key fails and the error comes out of CloseUp.
  Songs.BeforeEdit = [](TDataSet*) { throw EDatabaseError("locked"); };
  auto* list = dynamic_cast<TDBLookupGridGd*>(Editor()->DataList());
  list->SetKeyValue(Variant(3));
  EXPECT_THROW(Editor()->CloseUp(true), EDatabaseError);
  EXPECT_EQ(Editor()->Text(), "pop ");
  Songs.BeforeEdit = nullptr;
  Songs.Edit();
  // Even while the editor holds a change (typed earlier), that text is not written.
  Grid->DataLink()->MarkModified();
  Grid->DataLink()->UpdateRecord();
  Songs.Post();
  EXPECT_EQ(Songs.FieldByName("status")->AsInteger(), 1);
}

TEST_F(GridLookupEditTest, TheLookupListFitsItsColumnsOnlyWhileOpen) {
  TColumnGd* column = Grid->Columns()->Items(0);
  // A 250-pixel box that fits its columns while open: their widths plus one grid line each add up
  // to the client width.
  column->DropDownBox()->SetWidth(250);
  Open();
  auto* list = dynamic_cast<TDBLookupGridGd*>(Editor()->DataList());
  ASSERT_TRUE(Editor()->ListVisible());
  EXPECT_TRUE(list->AutoFitColWidths());
  auto columnsWidth = [list] {
    int width = 0;
    for (TColumnGd* c : list->VisibleColumns()) width += c->Width() + list->GridLineWidth();
    return width;
  };
  EXPECT_EQ(columnsWidth(), list->ClientWidth());
  Key(VK_ESCAPE);
  // After closing, the list no longer fits its columns.
  EXPECT_FALSE(list->AutoFitColWidths());
  // A box that does not fit keeps the column's own width.
  column->DropDownBox()->SetAutoFitColWidths(false);
  AltDown(App, Input);
  EXPECT_FALSE(list->AutoFitColWidths());
  EXPECT_NE(columnsWidth(), list->ClientWidth());
  Key(VK_ESCAPE);
}

TEST_F(GridLookupEditTest, TheSpecialRowsTextsFollowTheListsColumnsTheUserMoved) {
  TColumnGd* column = Grid->Columns()->Items(0);
  TSpecRowGd* specialRow = column->DropDownBox()->SpecRow();
  // A special row with the texts "a" and "b" for the list's two columns.
  specialRow->SetCellsText("a;b");
  specialRow->SetValue(Variant(0));
  specialRow->SetVisible(true);
  Open();
  ASSERT_TRUE(Editor()->ListVisible());
  auto* list = dynamic_cast<TDBLookupGridGd*>(Editor()->DataList());
  // Without a move the list's texts (changed here behind the editor's back) are not taken.
  list->SpecRow()->SetCellsText("b;a");
  Key(VK_ESCAPE);
  EXPECT_EQ(specialRow->CellsText(), "a;b");
  // The grid reports a column the user moved; closing keeps the texts in the new order.
  AltDown(App, Input);
  ASSERT_TRUE(Editor()->ListVisible());
  list->SpecRow()->SetCellsText("b;a");
  ASSERT_TRUE(list->OnColumnMoved);
  // The column-moved report is called directly; after it, closing takes the list's texts in their
  // new order.
  list->OnColumnMoved(list, 0, 1);
  Key(VK_ESCAPE);
  EXPECT_EQ(specialRow->CellsText(), "b;a");
}

TEST_F(GridLookupEditTest, ReleasingCtrlReachesTheOpenLookupList) {
  std::vector<WORD> released;
  Open();
  ASSERT_TRUE(Editor()->ListVisible());
  Editor()->DataList()->OnKeyUp = [&](TObject*, WORD& K, TShiftState) { released.push_back(K); };
  // Shift's release is not passed on; only Ctrl's release reaches the open list.
  Input.KeyDown(VK_SHIFT);
  Input.KeyUp(VK_SHIFT);
  Input.KeyDown(VK_CONTROL);
  Input.KeyUp(VK_CONTROL);
  App.ProcessMessages();
  EXPECT_EQ(released, std::vector<WORD>{VK_CONTROL});
  Key(VK_ESCAPE);
  Editor()->DataList()->OnKeyUp = nullptr;
}

TEST_F(GridLookupEditTest, TheGridRepaintsItsSelectionWhenTheEditorLosesOrTakesTheFocus) {
  auto* other = new TEdit(Form.get());
  other->SetParent(Form.get());
  other->SetBounds(0, 150, 80, 20);
  Key(VK_F2);
  ASSERT_EQ(GetFocus(), Editor()->Handle());
  App.ProcessMessages();
  TRect dirty;
  // Nothing waits to be repainted before the focus moves.
  ASSERT_FALSE(GetUpdateRect(Grid->Handle(), &dirty, FALSE));
  // Moving the focus to another control marks the grid for repainting, and so does bringing it
  // back to the editor.
  other->SetFocus();
  EXPECT_TRUE(GetUpdateRect(Grid->Handle(), &dirty, FALSE)) << "drawn as without the focus now";
  App.ProcessMessages();
  Editor()->SetFocus();
  EXPECT_TRUE(GetUpdateRect(Grid->Handle(), &dirty, FALSE)) << "drawn as focused again";
}

}  // namespace

TEST_F(GridLookupEditTest, APressOnTheOpenListsTitleKeepsTheListOpenAndTheFocusInTheEditor) {
  std::vector<std::string> errors;
  // Exceptions that reach the application are collected so the test can show none occurred.
  Application->OnException = [&](TObject*, const Exception& E) { errors.push_back(E.Message()); };
  TColumnDropDownBoxGd* box = Grid->Columns()->Items(0)->DropDownBox();
  Grid->Columns()->Items(0)->SetDropDownShowTitles(true);
  box->SetOptions(TDBLookupGridGdOptions{dlgColLinesGd, dlgColumnResizeGd});
  box->SetAutoFitColWidths(false);
  box->SetWidth(200);
  Open();
  ASSERT_TRUE(Editor()->ListVisible());
  auto* list = dynamic_cast<TDBLookupGridGd*>(Editor()->DataList());
  if (const char* dir = std::getenv("OSTROVEL_WINDOW_PNGS"))
    test::SavePng(App.Presenter().ScreenSnapshot(), std::string(dir) + "/lookup-list-open.png");
  EXPECT_EQ(list->DataLink()->RecordCount(), 3) << "the list shows every row its height is made for";
  // Cell (0,0) of the list is its title; a click there keeps the list open and the focus in the
  // editor.
  const TRect title = list->CellRect(0, 0);
  Input.Click(list->Handle(), TPoint{title.Left + 5, title.Top + title.Height() / 2});
  App.ProcessMessages();
  EXPECT_TRUE(Editor()->ListVisible());
  EXPECT_EQ(GetFocus(), Editor()->Handle());
  // The column's right border drags narrower.
  const int width = list->Columns()->Items(0)->Width();
  const int y = title.Top + title.Height() / 2;
  // Dragging the first column's right border 20 pixels left narrows it by 20, with the list still
  // open and the focus still in the editor.
  Input.Drag(test::TInputDriver::ScreenPoint(list->Handle(), TPoint{title.Right, y}),
             test::TInputDriver::ScreenPoint(list->Handle(), TPoint{title.Right - 20, y}));
  App.ProcessMessages();
  EXPECT_EQ(list->Columns()->Items(0)->Width(), width - 20);
  if (const char* dir = std::getenv("OSTROVEL_WINDOW_PNGS"))
    test::SavePng(App.Presenter().ScreenSnapshot(), std::string(dir) + "/lookup-list-sized.png");
  EXPECT_TRUE(Editor()->ListVisible());
  EXPECT_EQ(GetFocus(), Editor()->Handle());
  EXPECT_EQ(errors, std::vector<std::string>{});
  Key(VK_ESCAPE);
  // The exception hook is cleared before the test ends.
  Application->OnException = nullptr;
}
