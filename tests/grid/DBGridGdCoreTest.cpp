// The grid's structure and options, its field map, and the column model: defaults that follow
// the grid, the field or ColumnDefValues, cell kinds, display texts, check states and stepping.
#include "grid/DBGridGd.h"
#include "platform/classes/Filer.h"
#include "platform/controls/Menus.h"
#include "tests/grid/GridFixture.h"

namespace {

using gridtest::GridTest;

// Needs only a headless application, not the fixture; the grid has no data source at all.
TEST(DBGridGdStructure, AFreshGridHasTwoRowsTwoColumnsAnIndicatorAndATitleRow) {
  test::THeadlessApp app;
  TDBGridGd grid(nullptr);
  EXPECT_EQ(grid.RowCount(), 2);
  EXPECT_EQ(grid.ColCount(), 2);
  // One indicator column and one title row, so the two-by-two grid holds one data cell.
  EXPECT_EQ(grid.IndicatorOffset(), 1);
  EXPECT_EQ(grid.TitleOffset(), 1);
  EXPECT_TRUE(grid.DefaultDrawing());
  // The grid reports DefaultDrawing as true while the base grid's own setting stays false.
  EXPECT_FALSE(grid.TCustomGrid::DefaultDrawing());
  EXPECT_EQ(grid.ScrollBars(), ssHorizontal);
}

TEST_F(GridTest, OptionsDropEditingWithRowSelectAndRelayoutOnlyForLayoutOptions) {
  // dgRowSelect excludes editing, so dgEditing and dgAlwaysShowEditor are dropped and the two
  // options given alongside them remain.
  Grid->SetOptions(TDBGridOptions{dgEditing, dgAlwaysShowEditor, dgRowSelect, dgTitles});
  EXPECT_EQ(Grid->Options(), (TDBGridOptions{dgRowSelect, dgTitles}));
  // dgRowSelect is passed on to the base grid as goRowSelect.
  EXPECT_TRUE(Grid->TCustomGrid::Options().Contains(goRowSelect));
  // The layout count taken here is the baseline for the next checks.
  const int passes = Grid->LayoutCount();
  Grid->SetOptions(Grid->Options());
  Grid->SetOptions(Grid->Options() + TDBGridOptions{dgConfirmDelete, dgCancelOnExit, dgMultiSelect});
  // Setting the same options again, or adding options that do not affect layout, causes no extra
  // layout pass.
  EXPECT_EQ(Grid->LayoutCount(), passes);
  Grid->SetOptions(Grid->Options() + TDBGridOptions{dgIndicator});
  // Adding dgIndicator changes the layout and causes exactly one pass.
  EXPECT_EQ(Grid->LayoutCount(), passes + 1);
  Grid->SetFooterRowCount(2);
  // A negative footer row count is refused, so the count stays at 2.
  Grid->SetFooterRowCount(-1);
  EXPECT_EQ(Grid->FooterRowCount(), 2);
}

TEST_F(GridTest, DefaultColumnsComeFromTheVisibleFieldsAndAreNotStored) {
  // With price hidden the default columns are id, name, use and when, so there are 4 columns and a
  // ColCount of 5 including the indicator.
  Table.FieldByName("price")->SetVisible(false);
  ASSERT_EQ(Grid->Columns()->Count(), 4);
  EXPECT_EQ(Grid->Columns()->State(), cstDefaultColumns);
  EXPECT_FALSE(Grid->IsColumnsStored());
  EXPECT_EQ(Grid->ColCount(), 5);
  EXPECT_EQ(Grid->GetFields(2), Table.FieldByName("use"));
  EXPECT_EQ(Grid->GetFields(3), Table.FieldByName("when"));
  // Indexes outside 0 to 3 give null, not a field.
  EXPECT_EQ(Grid->GetFields(-1), nullptr);
  EXPECT_EQ(Grid->GetFields(4), nullptr);
  // Column 2 is the Boolean field 'use', whose default column draws checkboxes.
  EXPECT_TRUE(Grid->Columns()->Items(2)->Checkboxes());
  EXPECT_EQ(Grid->Columns()->Items(2)->CellKind(), ckCheckbox);
}

TEST_F(GridTest, StoredColumnsMapOneEntryEachHiddenAndMissingOnesIncluded) {
  TDBGridColumnGd* name = Grid->Columns()->Add();
  name->SetFieldName("name");
  TDBGridColumnGd* hidden = Grid->Columns()->Add();
  hidden->SetFieldName("price");
  hidden->SetVisible(false);
  // A column naming no existing field still takes a slot in the field map, holding null.
  Grid->Columns()->Add()->SetFieldName("nosuchfield");
  Grid->Columns()->Add()->SetFieldName("id");
  // The map holds one entry per stored column, at the column's index, whether the column is hidden
  // or its field is missing.
  ASSERT_EQ(Grid->FieldCount(), 4);
  EXPECT_EQ(Grid->GetFields(0), Table.FieldByName("name"));
  EXPECT_EQ(Grid->GetFields(1), Table.FieldByName("price"));
  EXPECT_EQ(Grid->GetFields(2), nullptr);
  EXPECT_EQ(Grid->GetFields(3), Table.FieldByName("id"));
  // Three visible columns, because the hidden 'price' column is excluded.
  EXPECT_EQ(Grid->VisibleColumns().size(), 3u);
  EXPECT_EQ(Grid->ColWidths(1 + Grid->IndicatorOffset()), -1);  // hidden, with column lines
  EXPECT_TRUE(Grid->IsColumnsStored());
}

TEST_F(GridTest, AFreedPopupMenuOrImageListLeavesNoReferenceInAColumn) {
  auto* menu = new TPopupMenu(Form.get());
  auto* images = new TCustomImageList(Form.get());
  TDBGridColumnGd* column = Grid->Columns()->Add();
  column->SetFieldName("name");
  column->SetPopupMenu(menu);
  column->SetImageList(images);
  // Deleting each component clears the column's reference to it, so the getters below read null.
  delete menu;
  delete images;
  EXPECT_EQ(column->PopupMenu(), nullptr);
  EXPECT_EQ(column->ImageList(), nullptr);
  // Freeing the data source likewise clears the grid's reference. Setting Source to null leaves
  // the fixture without the freed pointer.
  delete Source;
  Source = nullptr;
  EXPECT_EQ(Grid->DataSource(), nullptr);
}

TEST_F(GridTest, ColumnsFollowTheGridAndTheirFieldUntilAssigned) {
  TDBGridColumnGd* column = Grid->Columns()->Add();
  column->SetFieldName("price");
  Grid->SetColor(clInfoBk);
  Grid->Font()->SetHeight(-15);
  EXPECT_EQ(column->Color(), clInfoBk);
  EXPECT_EQ(column->Font()->Height(), -15);
  // Alignment is taken from the field, and 'price' is a float field, so it aligns right.
  EXPECT_EQ(column->Alignment(), taRightJustify);  // the float field's
  // While the column follows the grid's colour, that colour is not stored with the column.
  EXPECT_FALSE(column->IsColorStored());
  column->SetColor(clYellow);
  // Once the column has a colour of its own, later grid changes no longer reach it.
  Grid->SetColor(clWindow);
  EXPECT_EQ(column->Color(), clYellow);
  EXPECT_TRUE(column->IsColorStored());
  EXPECT_EQ(column->Title()->Caption(), "price");
  // The title caption comes from the field name, so it is not stored.
  EXPECT_FALSE(column->Title()->IsCaptionStored());
  EXPECT_EQ(column->Title()->Color(), Grid->FixedColor());
  // A ColumnDefValues setting reaches the column only until the column is given its own value.
  Grid->ColumnDefValues()->SetEndEllipsis(true);
  EXPECT_TRUE(column->EndEllipsis());
  column->SetEndEllipsis(false);
  EXPECT_FALSE(column->EndEllipsis());
  EXPECT_TRUE(column->IsEndEllipsisStored());
}

TEST_F(GridTest, TitlesFollowTheParentsFontUntilTheTitleFontIsSetItself) {
  ASSERT_TRUE(Grid->ParentFont());
  // The title row's height before the font change is the reference for the growth check below.
  const int before = Grid->RowHeights(0);
  Form->Font()->SetHeight(-20);
  EXPECT_EQ(Grid->TitleFont()->Height(), -20);
  EXPECT_TRUE(Grid->ParentFont());
  EXPECT_GT(Grid->RowHeights(0), before);
  // Setting the title font itself clears ParentFont, so later form font changes leave the titles
  // at -9.
  Grid->TitleFont()->SetHeight(-9);
  EXPECT_FALSE(Grid->ParentFont());
  Form->Font()->SetHeight(-14);
  EXPECT_EQ(Grid->TitleFont()->Height(), -9);
}

TEST_F(GridTest, FootersFollowTheParentsFontAndColourUntilTheirColourIsSet) {
  Grid->SetFooterRowCount(1);
  Grid->SetParentFont(true);
  Form->Font()->SetHeight(-18);
  EXPECT_EQ(Grid->FooterFont()->Height(), -18);
  // With ParentColor on, both the grid and its footers take the form's yellow.
  Grid->SetParentColor(true);
  Form->SetColor(clYellow);
  EXPECT_EQ(Grid->Color(), clYellow);
  EXPECT_EQ(Grid->FooterColor(), clYellow);
  // Setting the footer colour clears ParentColor, so the grid stays yellow when the form turns
  // aqua.
  Grid->SetFooterColor(clBlack);
  EXPECT_FALSE(Grid->ParentColor());
  Form->SetColor(clAqua);
  EXPECT_EQ(Grid->FooterColor(), clBlack);
  EXPECT_EQ(Grid->Color(), clYellow);
}

// A default column's width is the field's display width times the width of "0" in the column's
// font, plus 4. For the 20-character name field that is zero*20+4.
TEST_F(GridTest, TheDefaultWidthComesFromTheFieldsDisplayWidth) {
  TColumnGd* name = Grid->Columns()->Items(1);
  Grid->Canvas()->SetFont(name->Font());
  const int zero = Grid->Canvas()->TextWidth("0");
  ASSERT_GT(zero, 0);
  EXPECT_EQ(name->Width(), zero * 20 + 4);
  Table.FieldByName("name")->SetDisplayWidth(5);
  EXPECT_EQ(name->Width(), zero * 5 + 4);
  // A default column's width goes to its field, not into the column.
  name->SetWidth(zero * 8 + 4);
  EXPECT_EQ(Table.FieldByName("name")->DisplayWidth(), 8);
  EXPECT_FALSE(name->IsWidthStored());
}

TEST_F(GridTest, AWidthBelowMinWidthRisesToItEvenWhenMaxWidthIsSmaller) {
  TDBGridColumnGd* column = Grid->Columns()->Add();
  column->SetFieldName("name");
  // A minimum above the maximum: MinWidth wins.
  column->SetMinWidth(50);
  column->SetMaxWidth(30);
  // Both 10 and 40 lie below the minimum of 50, so both rise to 50 even though 40 is above the
  // maximum of 30.
  EXPECT_EQ(column->ClampWidth(10), 50);
  EXPECT_EQ(column->ClampWidth(40), 50);
  column->SetMinWidth(0);
  // Without a minimum, 40 is cut to the maximum of 30 and 20 passes unchanged.
  EXPECT_EQ(column->ClampWidth(40), 30);
  EXPECT_EQ(column->ClampWidth(20), 20);
}

TEST_F(GridTest, CellKindsFirstMatchWins) {
  struct Case {
    const char* Field;
    bool Picks, Keys, Images, ImageAndText, Checkboxes;
    TColumnCellKind Kind;
  };
  TCustomImageList images(nullptr);
  // Read in order: a pick list gives ckPickList, adding keys gives ckKeyPickList, and adding
  // images gives ckImage. Images with ShowImageAndText but no keys stay ckPlain. Checkboxes
  // outrank everything, and a Boolean field gives ckCheckbox with nothing set.
  const Case cases[] = {
      {"name", false, false, false, false, false, ckPlain},     {"name", true, false, false, false, false, ckPickList},
      {"name", true, true, false, false, false, ckKeyPickList}, {"name", true, true, true, false, false, ckImage},
      {"name", false, false, true, true, false, ckPlain},       {"name", true, true, true, false, true, ckCheckbox},
      {"use", false, false, false, false, false, ckCheckbox},
  };
  for (const Case& c : cases) {
    TDBGridColumnGd* column = Grid->Columns()->Add();
    column->SetFieldName(c.Field);
    if (c.Picks) column->PickList()->Add("a");
    if (c.Keys) column->KeyList()->Add("1");
    if (c.Images) column->SetImageList(&images);
    column->SetShowImageAndText(c.ImageAndText);
    if (c.Checkboxes) column->SetCheckboxes(true);
    EXPECT_EQ(column->CellKind(), c.Kind) << c.Field << c.Picks << c.Keys << c.Images << c.Checkboxes;
    // Detaches the list, so no column still refers to the local images after the loop.
    column->SetImageList(nullptr);
  }
}

TEST_F(GridTest, DisplayTextsFollowTheFormatKeyListAndNulls) {
  TDBGridColumnGd* column = Grid->Columns()->Add();
  struct Case {
    const char* Field;
    const char* Format;
    std::string Text;
  };
  // One column is reused for every case. On the text field 'name' the format "0.00" gives an empty
  // text, while the numeric, time and integer fields are formatted.
  const Case cases[] = {{"name", "", "row1"},
                        {"name", "0.00", ""},
                        {"price", "0.00", "1.50"},
                        {"when", "hh:nn:ss", "08:00:00"},
                        {"id", "000", "001"}};
  for (const Case& c : cases) {
    column->SetFieldName(c.Field);
    column->SetDisplayFormat(c.Format);
    EXPECT_EQ(column->CellDisplayText(), c.Text) << c.Field << " " << c.Format;
  }
  // A NULL value shows as an empty text even though a format is set.
  Table.Edit();
  Table.FieldByName("price")->Clear();
  Table.Post();
  column->SetFieldName("price");
  EXPECT_EQ(column->CellDisplayText(), "");
  // Keys pick the shown text; a value that is not a key shows nothing (or the NotInKeyListIndex text).
  column->SetFieldName("id");
  column->SetDisplayFormat("");
  column->KeyList()->Add("1");
  column->PickList()->Add("one");
  column->PickList()->Add("other");
  // The current id is 1, which is key 0, so pick-list item 0, "one", is shown.
  EXPECT_EQ(column->CellDisplayText(), "one");
  Table.Next();
  EXPECT_EQ(column->CellDisplayText(), "");
  column->SetNotInKeyListIndex(1);
  // With NotInKeyListIndex 1, a value that is not a key shows pick-list item 1, "other".
  EXPECT_EQ(column->CellDisplayText(), "other");
}

TEST_F(GridTest, CheckStatesReadBooleansNullsAndKeyListItems) {
  TDBGridColumnGd* column = Grid->Columns()->Add();
  column->SetFieldName("name");
  // Each key item lists alternatives separated by semicolons. The first item reads as checked and
  // the second as unchecked, and matching ignores case, as "y" and "n" show.
  column->KeyList()->Add("1;Y");
  column->KeyList()->Add("0;N");
  struct Case {
    const char* Text;
    TCheckBoxState State;
  };
  for (const Case& c : {Case{"1", cbChecked}, Case{"Y", cbChecked}, Case{"y", cbChecked}, Case{"n", cbUnchecked},
                        Case{"maybe", cbGrayed}}) {
    Table.Edit();
    Table.FieldByName("name")->SetAsString(c.Text);
    Table.Post();
    EXPECT_EQ(column->ReadCheckState(), c.State) << c.Text;
  }
  Table.Edit();
  Table.FieldByName("name")->Clear();
  Table.Post();
  EXPECT_EQ(column->ReadCheckState(), cbGrayed);
  column->SetFieldName("use");  // a Boolean field ignores the keys
  // A Boolean field is read as a Boolean, and the keys are ignored.
  EXPECT_EQ(column->ReadCheckState(), cbChecked);
  Table.Edit();
  Table.FieldByName("use")->Clear();
  Table.Post();
  EXPECT_EQ(column->ReadCheckState(), cbGrayed) << "a NULL Boolean";
  // With one key only a text that is not it is neither checked nor unchecked.
  column->SetFieldName("name");
  column->KeyList()->Delete(1);
  Table.Edit();
  Table.FieldByName("name")->SetAsString("N");
  Table.Post();
  // With "0;N" removed, "N" matches no key and reads as grayed.
  EXPECT_EQ(column->ReadCheckState(), cbGrayed);
  // Writing a state writes the first alternative of its key.
  column->KeyList()->Add("0;N");
  Table.Edit();
  // Each state is written as the first alternative of its key item: "0" for unchecked and "1" for
  // checked.
  column->WriteCheckState(cbUnchecked);
  EXPECT_EQ(CurrentName(), "0");
  column->WriteCheckState(cbChecked);
  EXPECT_EQ(CurrentName(), "1");
  Table.Post();
}

TEST_F(GridTest, SteppingCellsWrapsAndANullNumberBecomesZero) {
  TDBGridColumnGd* column = Grid->Columns()->Add();
  column->SetFieldName("use");
  // A Boolean step inverts the value, so two steps bring it back.
  column->StepCellValue(1);
  EXPECT_FALSE(Table.FieldByName("use")->AsBoolean());
  column->StepCellValue(1);
  EXPECT_TRUE(Table.FieldByName("use")->AsBoolean());
  Table.Post();
  column->SetFieldName("price");
  for (int delta : {1, -1}) {
    Table.Edit();
    Table.FieldByName("price")->Clear();
    // A NULL number becomes 0 in either direction, not 0 plus or minus the step.
    column->StepCellValue(delta);
    EXPECT_EQ(Table.FieldByName("price")->AsFloat(), 0.0) << delta;
    Table.Post();
  }
  column->SetFieldName("name");
  column->KeyList()->Add("a");
  column->KeyList()->Add("b");
  column->PickList()->Add("A");
  column->PickList()->Add("B");
  column->StepCellValue(1);  // not in the keys: to the first
  EXPECT_EQ(CurrentName(), "a");
  column->StepCellValue(-1);  // backward from the first: to the last
  EXPECT_EQ(CurrentName(), "b");
  column->StepCellValue(1);  // forward from the last: to the first
  EXPECT_EQ(CurrentName(), "a");
  column->StepCellValue(-1);
  EXPECT_EQ(CurrentName(), "b");
  // A read-only column steps nothing.
  column->SetReadOnly(true);
  column->StepCellValue(1);
  EXPECT_EQ(CurrentName(), "b");
  column->SetReadOnly(false);
  Table.Post();
  // An image cell without keys has nothing to step to.
  TCustomImageList images(nullptr);
  TDBGridColumnGd* image = Grid->Columns()->Add();
  image->SetFieldName("name");
  image->SetImageList(&images);
  ASSERT_EQ(image->CellKind(), ckImage);
  // A step here is a no-op that leaves the name at "b".
  EXPECT_NO_THROW(image->StepCellValue(1));
  EXPECT_EQ(CurrentName(), "b");
  image->SetImageList(nullptr);
}

TEST_F(GridTest, StoredColumnsWriteOnlyWhatWasAssigned) {
  TDBGridColumnGd* column = Grid->Columns()->Add();
  column->SetFieldName("name");
  column->Title()->SetCaption("Name");
  const std::string all = WriteComponentText(Grid);
  // Only the item's body is checked, from its first "item" up to the closing "end>".
  const std::string text = all.substr(all.find("item"), all.find("end>") - all.find("item"));
  EXPECT_NE(text.find("FieldName = 'name'"), std::string::npos) << all;
  EXPECT_NE(text.find("Title.Caption = 'Name'"), std::string::npos) << text;
  EXPECT_EQ(text.find("Width ="), std::string::npos) << text;
  EXPECT_EQ(text.find("Alignment"), std::string::npos) << text;
  // With its last stored column deleted, the grid writes no Columns property at all.
  delete column;
  EXPECT_EQ(WriteComponentText(Grid).find("Columns"), std::string::npos) << WriteComponentText(Grid);
}

}  // namespace

namespace {

// Loading grid resources fails with EOutOfResources on a cursor that cannot be loaded, while
// complete loaders give every image list, cursor and font.
TEST(GridResources, AMissingCursorRaisesBeforeAnythingIsBuiltAndTheProgramsAreComplete) {
  test::THeadlessApp app;
  grid::TGridResourceLoaders loaders = grid::ProgramResourceLoaders();
  std::vector<std::string> read;
  // Records each requested name. Only RIGHTCURGD fails; every other request is passed on to the
  // program's own loaders.
  grid::TGridResourceLoaders failing{[&](const std::string& Name) -> HCURSOR {
                                       read.push_back(Name);
                                       return Name == "RIGHTCURGD" ? nullptr : loaders.Cursor(Name);
                                     },
                                     [&](TBitmap* Bitmap, const std::string& Name) {
                                       read.push_back(Name);
                                       loaders.Bitmap(Bitmap, Name);
                                     }};
  try {
    grid::LoadGridResources(failing);
    FAIL() << "no error";
  } catch (const EOutOfResources& e) {
    EXPECT_STREQ(e.what(), "Cannot load cursor resource");
  }
  // Every bitmap was read before the cursors.
  EXPECT_EQ(read.size(), 10u);
  EXPECT_EQ(read.back(), "RIGHTCURGD");
  // The program's own loaders build the full set: 7 indicators, 2 sort markers, the cursors and an
  // Arial sort-marker font given by a negative height.
  const std::unique_ptr<grid::TGridResources> loaded = grid::LoadGridResources(loaders);
  EXPECT_EQ(loaded->Indicators->Count(), 7);
  EXPECT_EQ(loaded->SortMarkers->Count(), 2);
  EXPECT_NE(loaded->LeftCursor, nullptr);
  EXPECT_EQ(loaded->SortMarkerFont->Name(), "Arial");
  EXPECT_LT(loaded->SortMarkerFont->Height(), 0);
}

}  // namespace
