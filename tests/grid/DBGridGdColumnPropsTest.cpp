// A column's published properties and events read from a window definition and written back:
// each value, its fallback while unassigned and the rule that stores it; the events that live
// on the column's drop-down grid.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "grid/DBGridGd.h"
#include "grid/DBLookupGridsGd.h"
#include "platform/classes/Filer.h"
#include "platform/classes/TypeInfo.h"
#include "platform/controls/Menus.h"
#include "platform/data/MemoryDataSet.h"
#include "platform/graphics/ImgList.h"
#include "tests/grid/GridFixture.h"
#include "tests/support/HeadlessApp.h"

namespace {

// A form that a definition's names are resolved against. Each handler appends one entry to Calls,
// and several also change an out parameter, so a test can see both that a handler ran and that its
// result reached the caller.
class TColumnsForm : public TForm {
 public:
  using TForm::TForm;
  // These four pointers are filled in while a definition is read, matched by the names registered
  // in ColumnsFormInfo. Load relies on DataSource1 having been set by then.
  TDataSource* DataSource1 = nullptr;
  TPopupMenu* PopupMenu1 = nullptr;
  TImageList* ImageList1 = nullptr;
  TDBGridGd* DBGridGd1 = nullptr;
  // Each handler adds exactly one entry here, so one comparison of the whole list checks which
  // handlers ran, in what order and with what arguments.
  std::vector<std::string> Calls;

  // Inverts DrawState, so a caller that passes false gets true back.
  void ColCheckDrawRequiredState(TObject*, const std::string& Text, bool& DrawState) {
    Calls.push_back("required " + Text);
    DrawState = !DrawState;
  }
  // Setting Handled is the result the test reads back after the call.
  void ColEditButtonClick(TObject*, bool& Handled) {
    Calls.push_back("click");
    Handled = true;
  }
  void ColEditButtonDown(TObject*, bool TopButton, bool&, bool&) {
    Calls.push_back(TopButton ? "down top" : "down");
  }
  // The entry names the Sender's field, so Sender has to be the column itself; GetColCellParams
  // passes it, which gives "params edit name". The background is set to clAqua so the test can see
  // that the parameters were handed back.
  void ColGetCellParams(TObject* Sender, bool EditMode, TColCellParamsGd* Params) {
    Calls.push_back(std::string("params ") + (EditMode ? "edit " : "") + dynamic_cast<TColumnGd*>(Sender)->FieldName());
    Params->Background = clAqua;
  }
  void ColNotInList(TObject*, const std::string& NewText, bool&) { Calls.push_back("not in list " + NewText); }
  // Setting Handled takes the write over. The test checks this by the field keeping its old value
  // 'a' after WriteCellValue.
  void ColUpdateData(TColumnGd*, std::string& Text, Variant&, bool&, bool& Handled) {
    Calls.push_back("update " + Text);
    Handled = true;
  }
  // Clearing Enabled is how the test sees that the drop-down grid's event reached this handler.
  void ListCheckButton(TObject*, int ACol, TColumnGd*, bool& Enabled) {
    Calls.push_back("list check " + std::to_string(ACol));
    Enabled = false;
  }
  void ListDrawColumnCell(TObject*, const TRect&, int DataCol, TColumnGd*, TGridDrawState) {
    Calls.push_back("list draw " + std::to_string(DataCol));
  }
  // Background is changed from clWindow to clLime so the caller can tell that this handler ran on
  // the drop-down grid.
  void ListGetCellParams(TObject*, TColumnGd*, TFont*, TColor& Background, TGridDrawState) {
    Calls.push_back("list params");
    Background = clLime;
  }
  void ListSortMarkingChanged(TObject*) { Calls.push_back("list sort"); }
  void ListTitleBtnClick(TObject*, int ACol, TColumnGd*) { Calls.push_back("list title " + std::to_string(ACol)); }
};

// Registers the form's fields and methods by name. Reading can then resolve lines such as
// "DataSource = DataSource1" or "OnEditButtonClick = ColEditButtonClick", and writing can turn a
// bound handler back into its name. A field or method left out here could be neither read nor
// written.
const classes::TPublished<TColumnsForm, TForm> ColumnsFormInfo([](auto& p) {
  using F = TColumnsForm;
  p.Field("DataSource1", &F::DataSource1);
  p.Field("PopupMenu1", &F::PopupMenu1);
  p.Field("ImageList1", &F::ImageList1);
  p.Field("DBGridGd1", &F::DBGridGd1);
  // Every handler that kDefinition names is registered, including the five drop-down grid
  // handlers. These are bound to the column's drop-down grid, not to the column.
  p.Method("ColCheckDrawRequiredState", &F::ColCheckDrawRequiredState);
  p.Method("ColEditButtonClick", &F::ColEditButtonClick);
  p.Method("ColEditButtonDown", &F::ColEditButtonDown);
  p.Method("ColGetCellParams", &F::ColGetCellParams);
  p.Method("ColNotInList", &F::ColNotInList);
  p.Method("ColUpdateData", &F::ColUpdateData);
  p.Method("ListCheckButton", &F::ListCheckButton);
  p.Method("ListDrawColumnCell", &F::ListDrawColumnCell);
  p.Method("ListGetCellParams", &F::ListGetCellParams);
  p.Method("ListSortMarkingChanged", &F::ListSortMarkingChanged);
  p.Method("ListTitleBtnClick", &F::ListTitleBtnClick);
});

// Every published property and event of the first column set away from its default, in the
// order they are written; the second column keeps every default and so stores its name only.
const char* const kDefinition = R"(object ColumnsForm: TColumnsForm
  Left = 0
  Top = 0
  Width = 300
  Height = 200
  object DataSource1: TDataSource
  end
  object PopupMenu1: TPopupMenu
  end
  object ImageList1: TImageList
  end
  object DBGridGd1: TDBGridGd
    Left = 0
    Top = 0
    Width = 300
    Height = 200
    DataSource = DataSource1
    Columns = <
      item
        FieldName = 'name'
        Width = 120
        MinWidth = 20
        MaxWidth = 300
        AutoFitColWidth = False
        Alignment = taRightJustify
        Color = clYellow
        Font.Charset = DEFAULT_CHARSET
        Font.Color = clRed
        Font.Height = -11
        Font.Name = 'MS Sans Serif'
        Font.Style = []
        DisplayFormat = '0.00'
        EditMask = '>LLL;0;_'
        Visible = False
        ReadOnly = True
        WordWrap = False
        EndEllipsis = True
        Checkboxes = True
        Layout = tlCenter
        AlwaysShowEditButton = True
        HighlightRequired = True
        ToolTips = True
        DblClickNextVal = True
        HideDuplicates = True
        ShowImageAndText = True
        ImageList = ImageList1
        KeyList.Strings = (
          '1'
          '2')
        PickList.Strings = (
          'one'
          'two')
        NotInKeyListIndex = 0
        PopupMenu = PopupMenu1
        Tag = 7
        Title.Caption = 'Name'
        Footer.ValueType = fvtCount
        Footers = <
          item
            ValueType = fvtSum
          end>
        DropDownBox.UseMultiTitle = True
        STFilter.Visible = False
        ButtonStyle = cbsEllipsis
        Increment = 2.5
        EditButtons = <
          item
            Style = ebsPlusGd
          end>
        MRUList.Active = True
        AutoDropDown = True
        DropDownRows = 12
        DropDownShowTitles = True
        DropDownSizing = True
        DropDownSpecRow.CellsText = '(none)'
        DropDownSpecRow.Visible = True
        DropDownWidth = 150
        LookupDisplayFields = 'tname;tid'
        ImeMode = imChinese
        ImeName = 'Pinyin'
        BiDiMode = bdRightToLeft
        OnCheckDrawRequiredState = ColCheckDrawRequiredState
        OnEditButtonClick = ColEditButtonClick
        OnEditButtonDown = ColEditButtonDown
        OnGetCellParams = ColGetCellParams
        OnNotInList = ColNotInList
        OnUpdateData = ColUpdateData
        OnDropDownBoxCheckButton = ListCheckButton
        OnDropDownBoxDrawColumnCell = ListDrawColumnCell
        OnDropDownBoxGetCellParams = ListGetCellParams
        OnDropDownBoxSortMarkingChanged = ListSortMarkingChanged
        OnDropDownBoxTitleBtnClick = ListTitleBtnClick
      end
      item
        FieldName = 'id'
      end>
  end
end
)";

// The columns as a definition has them, from "Columns = <" to the end of their last item.
std::string ColumnsPart(const std::string& Definition) {
  // Locates the columns by their property line. The indent of that line fixes the indent of the
  // closing "end>". For example, "    Columns = <" has 4 spaces, so the items close with "\n" plus
  // 6 spaces plus "end>\n".
  const size_t from = Definition.find("Columns = <");
  // Without a Columns line the result is empty, so two definitions that both store no columns
  // compare equal.
  if (from == std::string::npos) return {};
  // If no newline comes before the match, rfind gives npos and adding 1 wraps to 0, so a Columns
  // line at the very start is still measured from offset 0.
  const size_t line = Definition.rfind('\n', from) + 1;
  const std::string itemEnd = "\n" + std::string(from - line + 2, ' ') + "end>\n";
  const size_t to = Definition.find(itemEnd, from);
  // The slice runs through the closing "end>\n". Nested collections such as Footers close with
  // deeper indents and so do not end it. A missing terminator yields an empty string.
  return to == std::string::npos ? std::string() : Definition.substr(from, to + itemEnd.size() - from);
}

// A fixture holding a one-row table (id 1, name 'a'). Each test loads its own form from definition
// text and attaches this table to it.
class ColumnPropsTest : public test::HeadlessTest {
 protected:
  ColumnPropsTest() {
    // The fields are declared before CreateDataSet, since the data set takes its structure from
    // these definitions when it is created.
    Table.FieldDefs()->Add("id", ftInteger);
    Table.FieldDefs()->Add("name", ftString, 20);
    Table.CreateDataSet();
    Table.Append();
    Table.FieldByName("id")->SetAsInteger(1);
    Table.FieldByName("name")->SetAsString("a");
    Table.Post();
  }
  // Reads the definition into a new form, then attaches the table to the DataSource1 that reading
  // created. A definition without DataSource1 would leave that pointer null. Invalid text makes
  // ReadComponentText throw, as the button-style test shows with EReadError.
  std::unique_ptr<TColumnsForm> Load(const std::string& Definition) {
    auto form = std::make_unique<TColumnsForm>(nullptr);
    ReadComponentText(form.get(), Definition);
    form->DataSource1->SetDataSet(&Table);
    return form;
  }
  // A fixture member, so it outlives every form a test body loads and attaches to it.
  TMemoryDataSet Table{nullptr};
};

// Reads kDefinition and checks every property. It then fires every bound handler, and finally
// writes the form back to check that the columns come out exactly as read.
TEST_F(ColumnPropsTest, ADefinitionSetsEveryPropertyAndEventAndIsWrittenBackAsItWas) {
  std::unique_ptr<TColumnsForm> form = Load(kDefinition);
  TDBGridGd* grid = form->DBGridGd1;
  // Two columns: the fully set 'name' column, and 'id', which is stored with its FieldName only.
  ASSERT_EQ(grid->Columns()->Count(), 2);
  TColumnGd* c = grid->Columns()->Items(0);

  EXPECT_EQ(c->FieldName(), "name");
  EXPECT_EQ(c->Width(), 120);
  EXPECT_EQ(c->MinWidth(), 20);
  EXPECT_EQ(c->MaxWidth(), 300);
  EXPECT_FALSE(c->AutoFitColWidth());
  EXPECT_EQ(c->Alignment(), taRightJustify);
  EXPECT_EQ(c->Color(), clYellow);
  EXPECT_EQ(c->Font()->Color(), clRed);
  EXPECT_EQ(c->DisplayFormat(), "0.00");
  EXPECT_EQ(c->EditMask(), ">LLL;0;_");
  EXPECT_FALSE(c->Visible());
  EXPECT_TRUE(c->ReadOnly());
  EXPECT_FALSE(c->WordWrap());
  EXPECT_TRUE(c->EndEllipsis());
  EXPECT_TRUE(c->Checkboxes());
  EXPECT_EQ(c->Layout(), tlCenter);
  EXPECT_TRUE(c->AlwaysShowEditButton());
  EXPECT_TRUE(c->HighlightRequired());
  EXPECT_TRUE(c->ToolTips());
  EXPECT_TRUE(c->DblClickNextVal());
  EXPECT_TRUE(c->HideDuplicates());
  EXPECT_TRUE(c->ShowImageAndText());
  // Component references resolve to the form's own objects, found by the names in the definition.
  EXPECT_EQ(c->ImageList(), form->ImageList1);
  EXPECT_EQ(c->KeyList()->Count(), 2);
  EXPECT_EQ(c->PickList()->Strings(1), "two");
  EXPECT_EQ(c->NotInKeyListIndex(), 0);
  EXPECT_EQ(c->PopupMenu(), form->PopupMenu1);
  EXPECT_EQ(c->Tag(), 7);
  EXPECT_EQ(c->Title()->Caption(), "Name");
  EXPECT_EQ(c->Footer()->ValueType(), fvtCount);
  ASSERT_EQ(c->Footers()->Count(), 1);
  EXPECT_EQ(c->Footers()->Items(0)->ValueType(), fvtSum);
  EXPECT_TRUE(c->DropDownBox()->UseMultiTitle());
  EXPECT_FALSE(c->STFilter()->Visible());
  // What the grid's column read no definition of before.
  EXPECT_EQ(c->ButtonStyle(), TColumnButtonStyleGd::cbsEllipsis);
  EXPECT_EQ(c->Increment(), 2.5);
  ASSERT_EQ(c->EditButtons()->Count(), 1);
  EXPECT_EQ(c->EditButtons()->ButtonAt(0)->Style(), ebsPlusGd);
  EXPECT_TRUE(c->MRUList()->Active());
  EXPECT_TRUE(c->AutoDropDown());
  EXPECT_EQ(c->DropDownRows(), 12);
  EXPECT_TRUE(c->DropDownShowTitles());
  EXPECT_TRUE(c->DropDownSizing());
  // The column hands out its drop-down box's special row itself, not a copy, so settings through
  // either path reach the same object.
  EXPECT_EQ(c->DropDownSpecRow(), c->DropDownBox()->SpecRow());
  EXPECT_EQ(c->DropDownSpecRow()->CellsText(), "(none)");
  EXPECT_TRUE(c->DropDownSpecRow()->Visible());
  EXPECT_EQ(c->DropDownWidth(), 150);
  // DropDownWidth and the drop-down box's Width are one value seen from two places.
  EXPECT_EQ(c->DropDownBox()->Width(), 150);
  EXPECT_EQ(c->LookupDisplayFields(), "tname;tid");
  EXPECT_EQ(c->ImeMode(), imChinese);
  EXPECT_EQ(c->ImeName(), "Pinyin");
  EXPECT_EQ(c->BiDiMode(), bdRightToLeft);
  // No locale here reads right to left, so the column neither mirrors nor reads so.
  EXPECT_FALSE(c->IsRightToLeft());
  EXPECT_FALSE(c->UseRightToLeftReading());

  // Each handler is bound to its event and fires.
  bool state = false, handled = false, repeat = false, recheck = false, enabled = true;
  // A null Sender is enough here, since this handler ignores its Sender.
  c->OnCheckDrawRequiredState(nullptr, "x", state);
  EXPECT_TRUE(state);
  c->OnEditButtonClick(c, handled);
  EXPECT_TRUE(handled);
  // The handler records only TopButton and leaves repeat and handled as they are.
  c->OnEditButtonDown(c, true, repeat, handled);
  TColCellParamsGd params;
  // GetColCellParams raises OnGetCellParams with the column as Sender and the first argument as
  // edit mode. That gives the entry "params edit name" and the clAqua background checked below.
  c->GetColCellParams(true, params);
  EXPECT_EQ(params.Background, clAqua);
  c->OnNotInList(c, "three", recheck);
  c->WriteCellValue("b", Variant("b"), true);
  EXPECT_EQ(Table.FieldByName("name")->AsString(), "a") << "the handler took the write over";
  // The OnDropDownBox events live on this grid, so they are fired through the grid's own event
  // fields.
  TCustomDBGridGd* list = c->DropDownGrid();
  ASSERT_NE(list, nullptr);
  list->OnCheckButton(list, 1, nullptr, enabled);
  EXPECT_FALSE(enabled);
  list->OnDrawColumnCell(list, TRect{}, 2, nullptr, {});
  TColor background = clWindow;
  list->OnGetCellParams(list, nullptr, nullptr, background, {});
  EXPECT_EQ(background, clLime);
  list->OnSortMarkingChanged(list);
  list->OnTitleBtnClick(list, 3, nullptr);
  // The list records the firing order above, one entry per call, and shows each argument the
  // handlers received.
  EXPECT_EQ(form->Calls, (std::vector<std::string>{"required x", "click", "down top", "params edit name",
                                                   "not in list three", "update b", "list check 1", "list draw 2",
                                                   "list params", "list sort", "list title 3"}));

  // Only the columns are compared, so this covers each property's storing rule and the order in
  // which properties are written, which matches kDefinition line for line.
  EXPECT_EQ(ColumnsPart(WriteComponentText(form.get())), ColumnsPart(kDefinition));
}

// Assign copies everything the column stores. The drop-down grid's events are the exception: they
// belong to the source column's drop-down grid.
TEST_F(ColumnPropsTest, AssignCopiesWhatTheColumnStoresButTheDropDownGridsEvents) {
  std::unique_ptr<TColumnsForm> form = Load(kDefinition);
  TDBGridColumnsGd* columns = form->DBGridGd1->Columns();
  // Add appends a third column at index 2, which then takes the first column's settings.
  columns->Add()->Assign(columns->Items(0));
  // The items as written, each without the lines of the drop-down grid's events and of the
  // special row's colour (a copied special row takes the colour it shows as its own).
  std::vector<std::string> items;
  // The form is written at full depth, with the grid at 2 spaces, its properties at 4 and the
  // column items at 6, which is the indent the loop tests for.
  std::istringstream lines(ColumnsPart(WriteComponentText(form.get())));
  for (std::string line; std::getline(lines, line);) {
    // A line that is exactly six spaces and "item" starts a new entry. Nested collection items are
    // indented deeper and stay inside the current entry.
    if (line == "      item")
      items.emplace_back();
    else if (!items.empty() && line.rfind("      end", 0) != 0 && line.find("OnDropDownBox") == std::string::npos &&
             line.find("DropDownSpecRow.Color") == std::string::npos)
      items.back() += line + "\n";
  }
  // Three items: the two that were read plus the copy.
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[2], items[0]);
}

using gridtest::GridTest;

// Until a column is given its own value, it takes these settings from ColumnDefValues or the grid.
// A value of its own is written only where the storing rule for that property calls for it.
TEST_F(GridTest, AColumnsUnassignedSettingsFollowTheGridAndOnlyDifferentOnesAreStored) {
  TColumnGd* c = Grid->Columns()->Add();
  c->SetFieldName("name");
  // Writes the grid alone, so here Columns sits at 2 spaces and its items at 4, as the expected
  // texts show.
  auto written = [this] { return ColumnsPart(WriteComponentText(Grid)); };
  TDBGridGdColumnDefValuesGd* defaults = Grid->ColumnDefValues();
  defaults->SetAutoDropDown(true);
  defaults->SetDropDownSizing(true);
  defaults->SetDropDownShowTitles(true);
  Grid->SetImeMode(imOpen);
  Grid->SetImeName("grid");
  Grid->SetBiDiMode(bdRightToLeftReadingOnly);
  // The new column reports the defaults just set on ColumnDefValues and the grid.
  EXPECT_TRUE(c->AutoDropDown());
  EXPECT_TRUE(c->DropDownSizing());
  EXPECT_TRUE(c->DropDownShowTitles());
  EXPECT_EQ(c->ImeMode(), imOpen);
  EXPECT_EQ(c->ImeName(), "grid");
  EXPECT_EQ(c->BiDiMode(), bdRightToLeftReadingOnly);
  EXPECT_EQ(c->LookupDisplayFields(), "") << "no lookup field";
  // Settings with no grid-wide source have fixed defaults: cbsAuto, an Increment of 1, 7
  // DropDownRows and a DropDownWidth of 0.
  EXPECT_EQ(c->ButtonStyle(), TColumnButtonStyleGd::cbsAuto);
  EXPECT_EQ(c->Increment(), 1);
  EXPECT_EQ(c->DropDownRows(), 7);
  EXPECT_EQ(c->DropDownWidth(), 0);
  // While every value is a default, the item stores its FieldName and nothing else.
  EXPECT_EQ(written(), "Columns = <\n    item\n      FieldName = 'name'\n    end>\n");

  // Given the grid's values, they are not stored: the Booleans are kept as given, the input
  // method and the list fields go on following the grid; a reading order is kept and stored.
  c->SetAutoDropDown(true);
  c->SetDropDownSizing(true);
  c->SetDropDownShowTitles(true);
  c->SetImeMode(imOpen);
  c->SetImeName("grid");
  c->SetLookupDisplayFields("");
  c->SetBiDiMode(bdRightToLeftReadingOnly);
  // Of all the values just given, only BiDiMode is written. The Booleans and the input method
  // match the current defaults and are left out.
  EXPECT_EQ(written(), "Columns = <\n    item\n      FieldName = 'name'\n      BiDiMode = bdRightToLeftReadingOnly\n    end>\n");
  // Changing every grid-wide value now shows which of the column's values were kept and which
  // still follow.
  defaults->SetAutoDropDown(false);
  defaults->SetDropDownSizing(false);
  defaults->SetDropDownShowTitles(false);
  Grid->SetImeMode(imClose);
  Grid->SetImeName("other");
  Grid->SetBiDiMode(bdLeftToRight);
  // AutoDropDown stays true because it was kept, while ImeMode and ImeName have moved to the
  // grid's new imClose and "other".
  EXPECT_TRUE(c->AutoDropDown());
  EXPECT_EQ(c->ImeMode(), imClose);
  EXPECT_EQ(c->ImeName(), "other");
  EXPECT_EQ(c->BiDiMode(), bdRightToLeftReadingOnly);
  // The three kept Booleans now differ from the false defaults and so are written, in the order
  // AutoDropDown, DropDownShowTitles, DropDownSizing, then BiDiMode.
  EXPECT_EQ(written(), "Columns = <\n    item\n      FieldName = 'name'\n      AutoDropDown = True\n"
                       "      DropDownShowTitles = True\n      DropDownSizing = True\n"
                       "      BiDiMode = bdRightToLeftReadingOnly\n    end>\n");
  // A value of its own is stored.
  c->SetImeMode(imHira);
  c->SetImeName("kana");
  c->SetButtonStyle(TColumnButtonStyleGd::cbsNone);
  // Written once and searched line by line, since only the presence of these three lines matters
  // here.
  const std::string text = written();
  for (const char* line : {"ImeMode = imHira\n", "ImeName = 'kana'\n", "ButtonStyle = cbsNone\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line << " in " << text;
  // Given the grid's value again, it is kept but no longer stored.
  c->SetImeMode(imClose);
  // imClose is the grid's current value, so the column's ImeMode line disappears from the written
  // text.
  EXPECT_EQ(written().find("ImeMode"), std::string::npos);
  // After the reset ButtonStyle is cbsAuto again, and ImeMode reads the grid's imClose.
  c->ResetToDefaults();
  EXPECT_EQ(c->ButtonStyle(), TColumnButtonStyleGd::cbsAuto);
  EXPECT_EQ(c->ImeMode(), imClose);
}

// Each button style read by its name gives the column that style and its editor kind, and is
// written back as read; cbsAuto, the default, is read when named but never written. The pick
// list tells cbsAuto (a pick-list editor) from cbsNone (a plain one). A name the type does not
// have is refused.
TEST_F(ColumnPropsTest, EachButtonStyleIsReadByItsNameGivesItsEditorKindAndIsWrittenBack) {
  // StyleLine goes just after the pick list. An empty StyleLine leaves the ButtonStyle line out,
  // which is how the cbsAuto default is written.
  auto definition = [](const std::string& StyleLine) {
    return "object ColumnsForm: TColumnsForm\n"
           "  object DataSource1: TDataSource\n"
           "  end\n"
           "  object DBGridGd1: TDBGridGd\n"
           "    DataSource = DataSource1\n"
           "    Columns = <\n"
           "      item\n"
           "        FieldName = 'name'\n"
           "        PickList.Strings = (\n"
           "          'a'\n"
           "          'b')\n" +
           StyleLine +
           "      end>\n"
           "  end\n"
           "end\n";
  };
  using enum TColumnButtonStyleGd;
  // One row per style: the line read, the line expected back, and the style and editor kind that
  // result.
  struct TCase {
    const char* Read;     // the ButtonStyle line of the definition read, if any
    const char* Written;  // the ButtonStyle line written back, if any
    TColumnButtonStyleGd Style;
    TInplaceEditKindGd Kind;
  } cases[] = {
      {"", "", cbsAuto, iekPickList},
      {"        ButtonStyle = cbsAuto\n", "", cbsAuto, iekPickList},
      {"        ButtonStyle = cbsEllipsis\n", "        ButtonStyle = cbsEllipsis\n", cbsEllipsis, iekEllipsis},
      {"        ButtonStyle = cbsNone\n", "        ButtonStyle = cbsNone\n", cbsNone, iekSimple},
      {"        ButtonStyle = cbsUpDown\n", "        ButtonStyle = cbsUpDown\n", cbsUpDown, iekUpDown},
      {"        ButtonStyle = cbsDropDown\n", "        ButtonStyle = cbsDropDown\n", cbsDropDown, iekDropDown},
  };
  // Each case loads a fresh form, so no state carries over between cases.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Read);
    std::unique_ptr<TColumnsForm> form = Load(definition(c.Read));
    TColumnGd* column = form->DBGridGd1->Columns()->Items(0);
    EXPECT_EQ(column->ButtonStyle(), c.Style);
    // The column has a two-item pick list, so the editor kind comes out as iekPickList for cbsAuto
    // and iekSimple for cbsNone.
    EXPECT_EQ(GetColumnEditKind(column), c.Kind);
    // The expected text is built from Written, so for both cbsAuto cases the written columns carry
    // no ButtonStyle line.
    EXPECT_EQ(ColumnsPart(WriteComponentText(form.get())), ColumnsPart(definition(c.Written)));
  }
  // cbsEllipsisGd is not a member of TColumnButtonStyleGd, so reading must throw EReadError.
  try {
    Load(definition("        ButtonStyle = cbsEllipsisGd\n"));
    ADD_FAILURE() << "a name the button style does not have was read";
  } catch (const EReadError& e) {
    // The message names both the property and the refused value.
    EXPECT_NE(e.Message().find("ButtonStyle: Invalid property value: cbsEllipsisGd"), std::string::npos) << e.Message();
  }
}

// The default Increment is 1, so 0 differs from it and must be written. Reading the written text
// back has to give 0 again, not the default.
TEST_F(ColumnPropsTest, AnIncrementOfZeroIsWrittenAndReadBack) {
  std::unique_ptr<TColumnsForm> form = Load(kDefinition);
  form->DBGridGd1->Columns()->Items(0)->SetIncrement(0);
  std::unique_ptr<TColumnsForm> again = Load(WriteComponentText(form.get()));
  EXPECT_EQ(again->DBGridGd1->Columns()->Items(0)->Increment(), 0);
}

// A column that makes its drop-down grid on first use, and one that makes none.
class TCountingColumn : public TColumnGd {
 public:
  using TColumnGd::TColumnGd;
  // Counts every request for a drop-down grid, and returns a real grid or null according to Makes.
  std::unique_ptr<TCustomDBGridGd> CreateDropDownGrid() override {
    ++Made;
    return Makes ? std::make_unique<TDBGridGd>(nullptr) : nullptr;
  }
  int Made = 0;
  bool Makes = true;
};

// Through the column's published event, reading or setting a drop-down grid's handler works as if
// the event were the column's own. The first access makes the grid, and every later access reuses
// it.
TEST_F(ColumnPropsTest, TheDropDownGridsEventsAreReachedThroughTheColumnAndMakeItsGrid) {
  TColumnsForm form(nullptr);
  // The handler is looked up in the form's published methods, the same table ColumnsFormInfo
  // fills.
  const classes::TMethodInfo* handler = classes::ClassInfoOf(&form)->FindMethod("ListTitleBtnClick");
  ASSERT_NE(handler, nullptr);
  // A plain TCollection of counting columns, with no grid owning them.
  TCollection columns(TCollectionItemClass::Of<TCountingColumn>());
  auto* column = static_cast<TCountingColumn*>(columns.Add());
  const classes::TPropInfo* event = classes::ClassInfoOf(column)->FindProperty("OnDropDownBoxTitleBtnClick");
  ASSERT_NE(event, nullptr);
  // Reading the handler's name already asks for the drop-down grid, so one grid is made even
  // though no handler is bound.
  EXPECT_EQ(event->GetMethodName(column, &form), "");
  EXPECT_EQ(column->Made, 1) << "reading made the grid";
  // Binding goes through the property's type information, with the form as the method's owner.
  ASSERT_TRUE(event->SetMethod(column, &form, handler));
  EXPECT_EQ(event->GetMethodName(column, &form), "ListTitleBtnClick");
  TCustomDBGridGd* list = column->DropDownGrid();
  ASSERT_TRUE(list->OnTitleBtnClick);
  list->OnTitleBtnClick(list, 4, nullptr);
  EXPECT_EQ(form.Calls, std::vector<std::string>{"list title 4"});
  // The column's accessor returns the address of the grid's own event field, so the column holds
  // no copy of the handler.
  EXPECT_EQ(column->OnDropDownBoxTitleBtnClick(), &list->OnTitleBtnClick);
  // Still one: later accesses reuse the grid made on the first read.
  EXPECT_EQ(column->Made, 1);
  // Setting a null method clears the handler on the grid.
  ASSERT_TRUE(event->SetMethod(column, &form, nullptr));
  EXPECT_FALSE(list->OnTitleBtnClick);
  // A column that makes no drop-down grid reads no handler and drops one it is given.
  auto* bare = static_cast<TCountingColumn*>(columns.Add());
  bare->Makes = false;
  // With no grid there is nothing to read, so the name is empty.
  EXPECT_EQ(event->GetMethodName(bare, &form), "");
  // SetMethod still reports success; the handler is dropped because there is no grid to hold it.
  EXPECT_TRUE(event->SetMethod(bare, &form, handler));
  EXPECT_EQ(bare->OnDropDownBoxTitleBtnClick(), nullptr);
  // A handler of another signature is refused.
  const classes::TMethodInfo* other = classes::ClassInfoOf(&form)->FindMethod("ListSortMarkingChanged");
  // ListSortMarkingChanged takes only a Sender, so it does not match the title-click signature and
  // the property refuses it.
  EXPECT_FALSE(event->SetMethod(column, &form, other));
}

// The column's lookup display fields and special row are passed on to its drop-down grid.
TEST_F(GridTest, TheDisplayFieldsAndTheSpecialRowReachTheDropDownGridTheColumnMade) {
  TColumnGd* c = Grid->Columns()->Add();
  c->SetLookupDisplayFields("name;id");
  // The column's drop-down grid is a TDBLookupGridGd, which the cast relies on.
  auto* list = dynamic_cast<TDBLookupGridGd*>(c->DropDownGrid());
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->ListField(), "") << "a grid made later takes them when it drops down";
  // Once the grid exists, a change of the display fields reaches its ListField at once.
  c->SetLookupDisplayFields("id");
  EXPECT_EQ(list->ListField(), "id");
  // The special row's text is passed on to the lookup grid's own special row.
  c->DropDownSpecRow()->SetCellsText("(none)");
  EXPECT_EQ(list->SpecRow()->CellsText(), "(none)");
}

}  // namespace
