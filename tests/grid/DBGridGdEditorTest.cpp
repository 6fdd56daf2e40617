// Editing cells in place: which cells get the editor, what it is loaded with, and how the
// edited text is written back for plain, pick-list and key-list cells.
#include <gtest/gtest.h>

#include <string>

#include "tests/grid/GridFixture.h"

namespace {

using gridtest::GridTest;

class GridEditorTest : public GridTest {
 protected:
  GridEditorTest() {
    Name = AddColumn("name");
    Picked = AddColumn("name");
    Picked->PickList()->SetText("apple\nbanana\n");
    Keyed = AddColumn("id");
    Keyed->PickList()->SetText("one\ntwo\nthree\n");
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
    Grid->SetCol(Grid->IndicatorOffset() + Column->Index());
    App.ProcessMessages();
  }
  void Key(UINT K) { gridtest::PressKey(App, Input, K); }
  void Type(const char* Text) {
    Input.Type(Text);
    App.ProcessMessages();
  }
  bool EditorShown() { return Grid->InplaceEditor() && Grid->InplaceEditor()->Visible(); }

  test::TInputDriver Input;
  TColumnGd* Name = nullptr;
  TColumnGd* Picked = nullptr;
  TColumnGd* Keyed = nullptr;
  TColumnGd* Check = nullptr;
};

TEST_F(GridEditorTest, TheEditorShowsForTextCellsOnly) {
  const std::pair<TColumnGd*, bool> cases[] = {{Name, true}, {Picked, true}, {Keyed, true}, {Check, false}};
  for (const auto& [column, shown] : cases) {
    SCOPED_TRACE(column->Index());
    GoTo(column);
    Key(VK_F2);
    EXPECT_EQ(EditorShown(), shown);
    Key(VK_ESCAPE);
  }
}

TEST_F(GridEditorTest, ATypedTextIsWrittenIntoTheRecord) {
  GoTo(Name);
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
  EXPECT_EQ(Grid->InplaceEditor()->Text(), "one");
  // No length limit and never the field's mask.
  EXPECT_EQ(Grid->InplaceEditor()->MaxLength(), 0);
  EXPECT_EQ(Grid->InplaceEditor()->EditMask(), "");
  Grid->InplaceEditor()->SelectAll();
  Type("two");
  Key(VK_RETURN);
  EXPECT_EQ(Table.FieldByName("id")->AsInteger(), 2);
}

TEST_F(GridEditorTest, AKeyListTextInNoItemIsAskedAboutAndRefusedWritesNull) {
  std::string asked;
  bool accept = false;
  Keyed->OnNotInList = [&](TColumnGd*, const std::string& Text, bool& Recheck) {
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
  EXPECT_TRUE(Table.FieldByName("id")->IsNull());
  accept = true;
  Table.Next();
  App.ProcessMessages();
  Type("four");
  Key(VK_RETURN);
  EXPECT_EQ(asked, "four");
  EXPECT_EQ(Table.FieldByName("id")->AsInteger(), 4);
}

TEST_F(GridEditorTest, APickListTextNotInTheListIsToldAndStillWritten) {
  std::string asked;
  Picked->OnNotInList = [&](TColumnGd*, const std::string& Text, bool&) { asked = Text; };
  GoTo(Picked);
  Type("cherry");
  Key(VK_RETURN);
  EXPECT_EQ(asked, "cherry");
  EXPECT_EQ(Table.FieldByName("name")->AsString(), "cherry");
  asked.clear();
  Table.Next();
  App.ProcessMessages();
  Type("Apple");
  Key(VK_RETURN);
  EXPECT_EQ(asked, "");
}

TEST_F(GridEditorTest, AnExplicitlyWritableEditorEditsAReadOnlyGrid) {
  GoTo(Name);
  Key(VK_F2);
  ASSERT_NE(Grid->InplaceEditor(), nullptr);
  Key(VK_ESCAPE);
  Grid->SetReadOnly(true);
  Type("x");
  EXPECT_EQ(Table.FieldByName("name")->AsString(), "row1");
  Key(VK_ESCAPE);
  Key(VK_ESCAPE);
  Grid->InplaceEditor()->SetReadOnly(false);
  Type("y");
  Key(VK_RETURN);
  EXPECT_EQ(Table.FieldByName("name")->AsString(), "y");
}

}  // namespace
