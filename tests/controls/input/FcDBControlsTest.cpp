// The data-aware check box, label, edit, combo box, button edit and date-time edit, bound to a
// row of the task table: in memory, and again (the main cases) on an SQLite file made from the
// schema. The form is shaped as the main window's parameter box.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "controls/input/FcDBBnEd.h"
#include "controls/input/FcDBChk.h"
#include "controls/input/FcDBCmbo.h"
#include "controls/input/FcDBEdit.h"
#include "controls/input/FcDBLbl.h"
#include "platform/classes/Filer.h"
#include "platform/controls/ControlMessages.h"
#include "platform/data/ADODB.h"
#include "platform/data/MemoryDataSet.h"
#include "platform/os/SystemMetrics.h"
#include "tests/platform/data/DbFixture.h"
#include "tests/support/HeadlessApp.h"
#include "tests/support/InputDriver.h"
#include "tests/support/ScriptedAnswers.h"
#include "tests/support/Snapshot.h"

namespace {

enum class Store { Memory, Sqlite };

// The task table's columns as the SQLite file gives them ("stamp", a date and time, only in
// memory).
void AddTaskColumns(TMemoryDataSet& Table) {
  // Field definitions have to be in place before CreateDataSet builds the table. The string
  // columns get sizes here, and AStringFieldGivesItsSizeAsMaxLength reads them back as MaxLength.
  // "stamp" exists only in this in-memory layout, so tests that use it run in
  // DBControlsMemoryTest.
  TFieldDefs* defs = Table.FieldDefs();
  for (const char* name : {"use", "moreplay", "befrom", "befromy"}) defs->Add(name, ftBoolean);
  for (const char* name : {"num", "bew", "status"}) defs->Add(name, ftInteger);
  for (const char* name : {"startime", "endtime", "backtime", "nexttime", "ptime"}) defs->Add(name, ftTime);
  for (const char* name : {"stardate", "enddate"}) defs->Add(name, ftDate);
  defs->Add("filename", ftWideString, 100);
  defs->Add("timel", ftWideString, 20);
  defs->Add("befromname", ftWideString, 255);
  defs->Add("week", ftWideString, 50);
  defs->Add("stamp", ftDateTime);
}

// Each test gets a new table holding one posted row, a data source on that table, and a shown form
// with every editor bound to it. Form is declared after Source and Data, so the form and the
// controls it owns are destroyed first, while the source and dataset they link to still exist.
class DBControlsTest : public test::HeadlessTest, public ::testing::WithParamInterface<Store> {
 protected:
  // Both branches end with Data owning an open, empty table. After that, the same row is appended
  // and posted for either store, so every expectation below holds for both stores.
  DBControlsTest() {
    if (GetParam() == Store::Memory) {
      auto table = std::make_unique<TMemoryDataSet>(nullptr);
      AddTaskColumns(*table);
      table->CreateDataSet();
      Data = std::move(table);
    } else {
      // The database file lives in the fixture's temporary folder, so each test starts from a new
      // file created from the schema text.
      DbPath = Folder.File("VN.dll");
      data::CreateDatabase(DbPath, datatest::SchemaText());
      Conn.SetConnectionString("Provider=Microsoft.Jet.OLEDB.4.0;User ID=admin;Data Source=" + DbPath);
      // No login dialog may appear in a headless run, so the prompt is turned off before the table
      // opens the connection.
      Conn.SetLoginPrompt(false);
      auto table = std::make_unique<TADOTable>(nullptr);
      table->SetConnection(&Conn);
      table->SetTableName("db");
      table->Open();
      Data = std::move(table);
    }
    // Append followed by Post leaves the dataset in dsBrowse on this row, which TheBoxShowsTheRow
    // checks. Times are given as text and dates as TDateTime values.
    Data->Append();
    Field("use")->SetAsBoolean(true);
    Field("moreplay")->SetAsBoolean(false);
    Field("befrom")->SetAsBoolean(true);
    Field("befromy")->SetAsBoolean(false);
    Field("filename")->SetAsString("morning");
    Field("timel")->SetAsString("Y");
    // num 2 and bew 5 are chosen to match combo items: "2" is at index 2 of Num's list
    // "0,1,2,3,4,5", and "5" appears in Bew's list.
    Field("num")->SetAsInteger(2);
    Field("bew")->SetAsInteger(5);
    Field("startime")->SetAsString("08:00:00");
    Field("endtime")->SetAsString("18:00:00");
    Field("backtime")->SetAsString("07:30:00");
    Field("nexttime")->SetAsString("08:30:00");
    Field("ptime")->SetAsString("08:00:00");
    Field("stardate")->SetAsDateTime(EncodeDate(2024, 5, 1));
    Field("enddate")->SetAsDateTime(EncodeDate(2024, 12, 31));
    Field("week")->SetAsString("1 2 3 4 5");
    Field("befromname")->SetAsString("intro.mp3");
    Data->Post();
    // The source gets its dataset only after the row is posted, so the controls created in
    // BuildParameterBox show the finished row as soon as they bind.
    Source.SetDataSet(Data.get());
    BuildParameterBox();
    // Showing the form and processing messages creates the window handles and paints them before a
    // test sends any input or takes a snapshot.
    Form.Show();
    App.ProcessMessages();
  }

  TField* Field(const std::string& Name) { return Data->FieldByName(Name); }
  template <class T>
  T* Add(int Left, int Top, int Width, const std::string& Column) {
    auto* control = new T(&Form);
    control->SetBounds(Left, Top, Width, 21);
    control->SetParent(&Form);
    control->SetDataSource(&Source);
    control->SetDataField(Column);
    return control;
  }
  TFcDBCheckBox* AddCheck(int Left, int Top, const std::string& Caption, const std::string& Column) {
    auto* box = Add<TFcDBCheckBox>(Left, Top, 90, Column);
    box->SetCaption(Caption);
    return box;
  }
  // The type and format come first, as a window definition gives them.
  TFcDBDateTimeEdit* AddDateTime(int Left, int Top, const std::string& Column, bool Date) {
    auto* edit = new TFcDBDateTimeEdit(&Form);
    // "ddddd" is the short date format and "hh:nn:ss" a time with minutes as nn. Tests type dates
    // through FormatDateTime("ddddd", …) so the typed text matches this format.
    edit->SetEditType(Date ? etDate : etTime);
    edit->SetFormat(Date ? "ddddd" : "hh:nn:ss");
    edit->SetBounds(Left, Top, 80, 21);
    edit->SetParent(&Form);
    edit->SetDataSource(&Source);
    edit->SetDataField(Column);
    return edit;
  }
  // A list-only combo whose ItemIndex is the position of the field's text among the items. For
  // example, Num on num 2 gives index 2. The flat buttons and grooved frame copy the main window,
  // and binding comes last, as in Add.
  TFcDBComboBox* AddCombo(int Left, int Top, const std::string& Column, const std::string& Items) {
    auto* combo = new TFcDBComboBox(&Form);
    combo->SetBounds(Left, Top, 60, 21);
    combo->SetParent(&Form);
    combo->SetStyle(csDropDownList);
    combo->Items()->SetCommaText(Items);
    combo->SetFlatButtons(true);
    combo->SetFrameVisible(true);
    combo->SetFrameStyle(fsGroove);
    combo->SetDataSource(&Source);
    combo->SetDataField(Column);
    return combo;
  }
  // A list combo under the box whose items store Values.
  TFcDBComboBox* AddValueCombo(const std::string& Column, const std::string& Items, std::initializer_list<const char*> Values) {
    // Placed at top 240, below the parameter box and inside the 260-pixel client height. Values
    // runs parallel to Items: item i shows Items[i] and stores Values[i], so "one,two" with
    // {"1","2"} on num 2 shows index 1.
    TFcDBComboBox* combo = Add<TFcDBComboBox>(4, 240, 80, Column);
    combo->SetStyle(csDropDownList);
    combo->Items()->SetCommaText(Items);
    TStringList values;
    for (const char* v : Values) values.Add(v);
    combo->SetValues(&values);
    return combo;
  }
  // The parameter box: every editor of the task row, as the main window lays them out.
  void BuildParameterBox() {
    // Borderless, with a 290×260 client area. The rows sit 26 pixels apart (tops 4, 30, 56, 82,
    // 108, …) so the pictures test can find each control by its bounds.
    Form.SetBorderStyle(bsNone);
    Form.SetClientWidth(290);
    Form.SetClientHeight(260);
    Use = AddCheck(4, 4, "使用否", "use");
    MorePlay = AddCheck(100, 4, "多次播放", "moreplay");
    Bew = AddCombo(200, 4, "bew", "1,2,3,4,5,6,7,8,9,10,20,30,60");
    PTime = AddDateTime(4, 30, "ptime", false);
    StarTime = AddDateTime(100, 30, "startime", false);
    EndTime = AddDateTime(196, 30, "endtime", false);
    BackTime = AddDateTime(4, 56, "backtime", false);
    // BackTime is read-only. NoPopupOpensWithoutAFieldToChange expects F4 to open nothing here,
    // and the pictures test expects no drop button at its right end.
    BackTime->SetReadOnly(true);
    Num = AddCombo(100, 56, "num", "0,1,2,3,4,5");
    NextTime = AddDateTime(196, 56, "nexttime", false);
    NextTime->SetReadOnly(true);
    StarDate = AddDateTime(4, 82, "stardate", true);
    EndDate = AddDateTime(100, 82, "enddate", true);
    Week = Add<TFcDBButtonEdit>(4, 108, 180, "week");
    // With key editing off, typed characters are refused with a beep. Only the button changes the
    // text, as the button edit tests check.
    Week->SetAllowKeyEdit(false);
    Week->SetFlatButtons(true);
    BeFrom = AddCheck(4, 134, "允许前奏音乐", "befrom");
    Prelude = Add<TFcDBButtonEdit>(4, 160, 180, "befromname");
    Prelude->SetAllowKeyEdit(false);
    Prelude->SetFlatButtons(true);
    Prelude->SetHint("双击试听前奏音乐");
    Prelude->SetButtonHint("选择前奏音乐");
    // An unlabelled box that is read-only and disabled, so a click can never toggle it.
    BeFromY = AddCheck(190, 160, "", "befromy");
    BeFromY->SetHint("启用前奏音乐");
    BeFromY->SetReadOnly(true);
    BeFromY->SetEnabled(false);
    FileName = Add<TFcDBLabel>(4, 190, 280, "filename");
    // A plain edit with no data link. Tests focus it to make a data-aware control lose focus,
    // which writes and checks that control's text.
    Other = new TFcEdit(&Form);
    Other->SetBounds(4, 220, 100, 21);
    Other->SetParent(&Form);
  }

  // Input.Click takes the form's handle and form-client coordinates. This helper maps a point
  // given in Control's client coordinates to the form's through screen coordinates.
  TPoint At(TControl* Control, TPoint P) { return Form.ScreenToClient(Control->ClientToScreen(P)); }
  // Focuses a control as the user does: a click on its left part, away from any buttons.
  void Focus(TWinControl* Control) {
    // x = 8, at half height, stays clear of the buttons drawn at a control's right end. The 100 ms
    // run lets the focus messages and the data link's enter handling finish.
    Input.Click(Form.Handle(), At(Control, {8, Control->Height() / 2}));
    App.RunFor(100);
  }
  void Key(UINT K) {
    // Each key press and each typed text is followed by a short message run, so the control has
    // handled the input before the test reads its state.
    Input.Key(K);
    App.RunFor(50);
  }
  void Type(const std::string& Text) {
    Input.Type(Text);
    App.RunFor(50);
  }
  // Runs WhenShown on the pop-up's content (a clock face or a calendar) once Edit's pop-up
  // waits for input; F4 then opens it.
  template <class C>
  void OnPopup(TFcDBDateTimeEdit* Edit, std::function<void(C*)> WhenShown) {
    // Called on each idle pass. While Edit has no pop-up, or the pop-up is not yet up, it returns
    // and waits for a later pass.
    Application->OnIdle = [Edit, WhenShown](TObject*, bool&) {
      TFcPopupPanel* panel = Edit->PopupPanel();
      if (!panel || !panel->IsPoppedUp()) return;
      const std::function<void(C*)> shown = WhenShown;  // clearing OnIdle frees this handler
      Application->OnIdle = nullptr;
      // dynamic_cast gives nullptr when the pop-up's first child is not a C, which the callbacks
      // catch with ASSERT_NE.
      shown(dynamic_cast<C*>(panel->PopupWindow()->FirstChild()));
    };
  }
  // Clears any idle handler left behind by a test whose pop-up never opened, so it cannot run
  // against this test's destroyed edits later.
  ~DBControlsTest() override { Application->OnIdle = nullptr; }

  datatest::TempFolder Folder;
  std::string DbPath;
  // Used only in the SQLite runs, where it connects the table to the test's file.
  TADOConnection Conn{nullptr};
  // Holds whichever table GetParam chose, as a TMemoryDataSet or a TADOTable behind the common
  // TDataSet interface.
  std::unique_ptr<TDataSet> Data;
  TDataSource Source{nullptr};
  TForm Form{nullptr};
  test::TInputDriver Input;
  TFcDBCheckBox *Use = nullptr, *MorePlay = nullptr, *BeFrom = nullptr, *BeFromY = nullptr;
  TFcDBComboBox *Bew = nullptr, *Num = nullptr;
  TFcDBDateTimeEdit *PTime = nullptr, *StarTime = nullptr, *EndTime = nullptr, *BackTime = nullptr,
                    *NextTime = nullptr, *StarDate = nullptr, *EndDate = nullptr;
  TFcDBButtonEdit *Week = nullptr, *Prelude = nullptr;
  TFcDBLabel* FileName = nullptr;
  TFcEdit* Other = nullptr;
};

// Tests that need the in-memory table (columns or values the file does not have).
class DBControlsMemoryTest : public DBControlsTest {};

// The name generator gives the parameter suffixes "Memory" and "Sqlite" in test names. The
// memory-only suite is instantiated with a single value.
INSTANTIATE_TEST_SUITE_P(Stores, DBControlsTest, ::testing::Values(Store::Memory, Store::Sqlite),
                         [](const auto& Info) { return Info.param == Store::Memory ? "Memory" : "Sqlite"; });
INSTANTIATE_TEST_SUITE_P(Stores, DBControlsMemoryTest, ::testing::Values(Store::Memory),
                         [](const auto&) { return "Memory"; });

// ---- every control ----

TEST_P(DBControlsTest, EveryControlAnswersTheDataLinkQueryWithItsLink) {
  // Perform sends the message straight to the control and returns its result. Each control is
  // expected to return the address of its own link.
  EXPECT_EQ(Use->Perform(CM_GETDATALINK, 0, 0), reinterpret_cast<LRESULT>(Use->DataLink()));
  EXPECT_EQ(Bew->Perform(CM_GETDATALINK, 0, 0), reinterpret_cast<LRESULT>(Bew->DataLink()));
  EXPECT_EQ(Week->Perform(CM_GETDATALINK, 0, 0), reinterpret_cast<LRESULT>(Week->DataLink()));
  EXPECT_EQ(FileName->Perform(CM_GETDATALINK, 0, 0), reinterpret_cast<LRESULT>(FileName->DataLink()));
  // The link resolves its field name to the same TField object that FieldByName gives for the
  // column.
  EXPECT_EQ(Week->DataLink()->Field(), Field("week"));
}

TEST_P(DBControlsTest, TheBoxShowsTheRow) {
  // Each expectation follows from the constructor's row: use true is checked, moreplay false is
  // unchecked, bew 5 shows "5", and num 2 is item index 2.
  EXPECT_EQ(Use->State(), fc::cbChecked);
  EXPECT_EQ(MorePlay->State(), fc::cbUnchecked);
  EXPECT_EQ(Bew->Text(), "5");
  EXPECT_EQ(Num->ItemIndex(), 2);
  EXPECT_EQ(Week->Text(), "1 2 3 4 5");
  EXPECT_EQ(Prelude->Text(), "intro.mp3");
  EXPECT_EQ(FileName->Caption(), "morning");
  // The controls are read-only while the dataset browses.
  EXPECT_TRUE(Week->EditReadOnly());
  EXPECT_EQ(Data->State(), dsBrowse);
}

TEST_P(DBControlsMemoryTest, AWindowDefinitionBindsTheControls) {
  // The text's DataSource has no dataset until it is connected below. Before that, Prelude has no
  // field to show.
  TForm loaded(nullptr);
  ReadComponentText(&loaded, R"(object F: TForm
  object DS: TDataSource
  end
  object Check: TFcDBCheckBox
    DataSource = DS
    DataField = 'timel'
    ValueChecked = 'Y;Yes'
    NullAsUnchecked = False
  end
  object Combo: TFcDBComboBox
    DataSource = DS
    DataField = 'num'
    Style = csDropDownList
    Items.Strings = (
      'one'
      'two')
    Values.Strings = (
      '1'
      '2')
  end
  object Time: TFcDBDateTimeEdit
    DataSource = DS
    DataField = 'ptime'
    EditType = etTime
    Format = 'hh:nn:ss'
    ReadOnly = True
  end
  object Prelude: TFcDBButtonEdit
    DataSource = DS
    DataField = 'befromname'
    AllowKeyEdit = False
    Text = 'stored by an older version'
  end
  object Name: TFcDBLabel
    DataSource = DS
    DataField = 'filename'
  end
end
)");
  // The older text is read and dropped: the field gives the text.
  EXPECT_EQ(static_cast<TFcDBButtonEdit*>(loaded.FindComponent("Prelude"))->Text(), "");
  // Connecting the dataset binds every loaded control at once. timel "Y" matches 'Y;Yes', so the
  // box is checked, and num 2 is the value '2', which is item index 1 ("two").
  static_cast<TDataSource*>(loaded.FindComponent("DS"))->SetDataSet(Data.get());
  auto* check = static_cast<TFcDBCheckBox*>(loaded.FindComponent("Check"));
  EXPECT_EQ(check->State(), fc::cbChecked);
  EXPECT_FALSE(check->NullAsUnchecked());
  EXPECT_EQ(static_cast<TFcDBComboBox*>(loaded.FindComponent("Combo"))->ItemIndex(), 1);
  auto* time = static_cast<TFcDBDateTimeEdit*>(loaded.FindComponent("Time"));
  EXPECT_EQ(time->Text(), "08:00:00");
  // ReadOnly = True in the text reaches the data link.
  EXPECT_TRUE(time->DataLink()->ReadOnly());
  EXPECT_EQ(static_cast<TFcDBButtonEdit*>(loaded.FindComponent("Prelude"))->Text(), "intro.mp3");
  EXPECT_EQ(static_cast<TFcDBLabel*>(loaded.FindComponent("Name"))->Caption(), "morning");
}

// ---- check box ----

struct FieldStateCase {
  // A null Text means the case clears the field instead of setting it.
  const char* Text;  // nullptr: null
  bool NullAsUnchecked;
  fc::TCheckBoxState State;
};

TEST_P(DBControlsMemoryTest, TheCheckBoxStateFollowsTheField) {
  TFcDBCheckBox* box = Add<TFcDBCheckBox>(4, 240, 90, "timel");
  box->SetValueChecked("Y;Yes");
  box->SetValueUnchecked("N;No");
  // The cases expect the lists to match without regard to case ("yes" matches "Yes"). Text in
  // neither list shows grayed, and a null field shows unchecked or grayed depending on
  // NullAsUnchecked.
  for (const FieldStateCase& c : {FieldStateCase{"yes", true, fc::cbChecked}, FieldStateCase{"Y", true, fc::cbChecked},
                                  FieldStateCase{"no", true, fc::cbUnchecked}, FieldStateCase{"maybe", true, fc::cbGrayed},
                                  FieldStateCase{nullptr, true, fc::cbUnchecked},
                                  FieldStateCase{nullptr, false, fc::cbGrayed}}) {
    box->SetNullAsUnchecked(c.NullAsUnchecked);
    Data->Edit();
    if (c.Text) Field("timel")->SetAsString(c.Text);
    else Field("timel")->Clear();
    Data->Post();
    EXPECT_EQ(box->State(), c.State) << (c.Text ? c.Text : "null") << " " << c.NullAsUnchecked;
  }
  // A Boolean field gives its value.
  Data->Edit();
  Field("use")->SetAsBoolean(false);
  EXPECT_EQ(Use->State(), fc::cbUnchecked);
}

// Trace: timel "no" shows unchecked. Space checks the box, and auto-edit puts the dataset into
// dsEdit, but the field keeps "no" until Post writes "Y", the first entry of "Y;Yes". Likewise use
// true becomes false when space unchecks Use and the row is posted.
TEST_P(DBControlsTest, CheckingABoxWritesTheListsFirstEntryAtThePost) {
  TFcDBCheckBox* box = Add<TFcDBCheckBox>(4, 240, 90, "timel");
  box->SetValueChecked("Y;Yes");
  box->SetValueUnchecked("N;No");
  Data->Edit();
  Field("timel")->SetAsString("no");
  Data->Post();
  box->SetFocus();
  Key(VK_SPACE);
  EXPECT_EQ(box->State(), fc::cbChecked);
  EXPECT_EQ(Data->State(), dsEdit);
  EXPECT_EQ(Field("timel")->AsString(), "no");  // written at the post, not at the click
  Data->Post();
  EXPECT_EQ(Field("timel")->AsString(), "Y");
  // A Boolean field takes the box's Checked.
  Use->SetFocus();
  Key(VK_SPACE);
  Data->Post();
  EXPECT_FALSE(Field("use")->AsBoolean());
}

TEST_P(DBControlsTest, AnEmptyListWritesAnEmptyText) {
  // Only the checked list is set, and it is set empty. The test expects that after space and Post
  // the field holds the empty string.
  TFcDBCheckBox* box = Add<TFcDBCheckBox>(4, 240, 90, "timel");
  box->SetValueChecked("");
  box->SetFocus();
  Key(VK_SPACE);
  Data->Post();
  EXPECT_EQ(Field("timel")->AsString(), "");
}

TEST_P(DBControlsTest, ABoxWhoseLinkCannotEditKeepsItsState) {
  Source.SetAutoEdit(false);
  // (6,8) lies on the glyph at the box's left. With auto-edit off, the link cannot put the dataset
  // into edit, so the click leaves both the box and the dataset unchanged.
  Input.Click(Form.Handle(), At(MorePlay, {6, 8}));
  App.RunFor(100);
  EXPECT_EQ(MorePlay->State(), fc::cbUnchecked);
  EXPECT_EQ(Data->State(), dsBrowse);
  Source.SetAutoEdit(true);
  // The second refusal comes from the box itself: it is read-only, and that setting is carried by
  // its link.
  MorePlay->SetReadOnly(true);
  Input.Click(Form.Handle(), At(MorePlay, {6, 8}));
  App.RunFor(100);
  EXPECT_EQ(MorePlay->State(), fc::cbUnchecked);
  EXPECT_TRUE(MorePlay->DataLink()->ReadOnly());
}

TEST_P(DBControlsTest, EscShowsTheFieldAgainInTheBox) {
  MorePlay->SetFocus();
  Key(VK_SPACE);
  EXPECT_EQ(MorePlay->State(), fc::cbChecked);
  // Escape shows the field again, which still holds false because nothing was posted, so the post
  // writes false.
  Key(VK_ESCAPE);
  EXPECT_EQ(MorePlay->State(), fc::cbUnchecked);
  Data->Post();
  EXPECT_FALSE(Field("moreplay")->AsBoolean());
}

// ---- label ----

TEST_P(DBControlsTest, TheLabelFollowsTheDisplayText) {
  // The label is expected to follow a field change made during editing without a post.
  Data->Edit();
  Field("filename")->SetAsString("evening");
  EXPECT_EQ(FileName->Caption(), "evening");
  FileName->SetDataField("");
  EXPECT_EQ(FileName->Caption(), "");  // no field: nothing at run time
}

// The database error Action raises ("" when none).
template <class F>
std::string DatabaseErrorOf(F Action) {
  // Only EDatabaseError is caught. Any other exception passes through to the test.
  try {
    Action();
  } catch (const EDatabaseError& e) {
    return e.what();
  }
  return {};
}

TEST_P(DBControlsMemoryTest, AFixedDataSourceRefusesAutoSizeAndTheSimpleStyle) {
  // With the data source fixed, both setters are expected to raise a database error and leave
  // their property unchanged.
  FileName->DataLink()->SetDataSourceFixed(true);
  EXPECT_EQ(DatabaseErrorOf([this] { FileName->SetAutoSize(true); }), "Operation not allowed in a DBCtrlGrid");
  EXPECT_FALSE(FileName->AutoSize());
  Num->DataLink()->SetDataSourceFixed(true);
  EXPECT_EQ(DatabaseErrorOf([this] { Num->SetStyle(csSimple); }), "Control cannot be used in a DBCtrlGrid");
  EXPECT_EQ(Num->Style(), csDropDownList);
}

// ---- edit ----

TEST_P(DBControlsTest, AStringFieldGivesItsSizeAsMaxLength) {
  TFcDBEdit* edit = Add<TFcDBEdit>(4, 240, 100, "timel");
  // Whatever size the store gives the column (20 in the in-memory layout), the bound edit takes it
  // as MaxLength.
  const int size = Field("timel")->Size();
  EXPECT_EQ(edit->MaxLength(), size);
  // A definition that stored that size: dropped on load, then taken from the field again.
  TFcDBEdit* stored = new TFcDBEdit(&Form);
  // MaxLength is set before binding, as a loaded definition would store it. Loaded drops it to 0,
  // and Refresh makes the link read the field and set the size again.
  stored->SetMaxLength(size);
  stored->SetDataSource(&Source);
  stored->SetDataField("timel");
  stored->Loaded();
  EXPECT_EQ(stored->MaxLength(), 0);
  Data->Refresh();
  EXPECT_EQ(stored->MaxLength(), size);
}

TEST_P(DBControlsTest, TypingEditsTheRowAndThePostWritesTheText) {
  TFcDBEdit* edit = Add<TFcDBEdit>(4, 240, 100, "filename");
  Focus(edit);
  // End puts the caret after "morning", so "x" is appended. Typing puts the dataset into edit, but
  // the field changes only at the post.
  Key(VK_END);
  Type("x");
  EXPECT_EQ(edit->Text(), "morningx");
  EXPECT_EQ(Data->State(), dsEdit);
  EXPECT_EQ(Field("filename")->AsString(), "morning");
  Data->Post();
  EXPECT_EQ(Field("filename")->AsString(), "morningx");
}

TEST_P(DBControlsTest, EscRestoresTheFieldWithTheTextSelected) {
  TFcDBEdit* edit = Add<TFcDBEdit>(4, 240, 100, "filename");
  Focus(edit);
  Key(VK_END);
  Type("zz");
  Key(VK_ESCAPE);
  EXPECT_EQ(edit->Text(), "morning");
  EXPECT_TRUE(edit->Focused());
  // Escape shows the field again and selects all of it: SelStart 0 and SelLength 7, the length of
  // "morning".
  EXPECT_EQ(edit->SelStart(), 0);
  EXPECT_EQ(edit->SelLength(), 7);
  Data->Post();
  EXPECT_EQ(Field("filename")->AsString(), "morning");
}

TEST_P(DBControlsTest, AFailedWriteOnLeavingKeepsTheFocusAndReachesTheCaller) {
  TFcDBEdit* edit = Add<TFcDBEdit>(4, 240, 100, "filename");
  // The field's validation runs when the edit writes its text, which happens as the focus moves to
  // Other. At that point it raises a database error.
  Field("filename")->OnValidate = [](TField*) { DatabaseError("No such song"); };
  std::string reported;
  // Captures the error that the application's handler receives. The handler is cleared right after
  // the focus move because it refers to the local reported.
  Application->OnException = [&reported](TObject*, const Exception& E) { reported = E.what(); };
  Focus(edit);
  Type("x");
  Focus(Other);
  Application->OnException = nullptr;
  // The application's error handling shows it once the edit has the focus back.
  EXPECT_EQ(reported, "No such song");
  EXPECT_TRUE(edit->Focused());
  EXPECT_EQ(edit->SelLength(), static_cast<int>(edit->Text().size()));
}

TEST_P(DBControlsTest, ACharacterTheFieldRefusesBeeps) {
  TFcDBEdit* edit = Add<TFcDBEdit>(4, 240, 100, "num");
  Focus(edit);
  // BeepCount counts beeps, so the difference shows that exactly one beep came from the refused
  // letter.
  const int beeps = os::BeepCount();
  Type("a");
  EXPECT_EQ(os::BeepCount(), beeps + 1);
  EXPECT_EQ(edit->Text(), "2");
  // num is an integer field, so "a" is refused before any edit starts: the text stays "2" and the
  // dataset keeps browsing.
  EXPECT_EQ(Data->State(), dsBrowse);
}

// ---- combo box ----

TEST_P(DBControlsTest, TheComboShowsTheItemOfTheValueAndThePostWritesTheChoice) {
  // num 2 is the value "2" of item "two" (index 1). Up selects "one", and the post stores its
  // value "1", while the field keeps 2 until then.
  TFcDBComboBox* combo = AddValueCombo("num", "one,two", {"1", "2"});
  EXPECT_EQ(combo->ItemIndex(), 1);
  Focus(combo);
  Key(VK_UP);
  EXPECT_EQ(combo->ItemIndex(), 0);
  EXPECT_EQ(Field("num")->AsInteger(), 2);
  Data->Post();
  EXPECT_EQ(Field("num")->AsInteger(), 1);
}

TEST_P(DBControlsTest, AnEditableComboShowsAValueOfNoItemAsText) {
  Data->Edit();
  Field("num")->SetAsInteger(7);
  Data->Post();
  Num->SetStyle(csDropDown);
  // Assigning the combo's own value list again makes it show the field in the new style. 7 matches
  // no item, so it shows as text with ItemIndex -1.
  Num->SetValues(Num->Values());  // shows the field again in the new style
  EXPECT_EQ(Num->Text(), "7");
  EXPECT_EQ(Num->ItemIndex(), -1);
}

TEST_P(DBControlsTest, TextTypedIntoAnEditableComboIsPosted) {
  Num->SetStyle(csDropDown);
  // Resetting the link makes the combo show the field again after its style changed.
  Num->DataLink()->Reset();  // shows the field in the new style
  Focus(Num);
  EXPECT_EQ(Num->Text(), "2");
  Num->SelectAll();
  // SelectAll makes the typed "7" replace "2". Typing starts the edit, and the post converts the
  // text into the integer field.
  Type("7");
  EXPECT_EQ(Num->Text(), "7");
  EXPECT_EQ(Data->State(), dsEdit);
  Data->Post();
  EXPECT_EQ(Field("num")->AsInteger(), 7);
}

TEST_P(DBControlsTest, AComboOnAReadOnlyDataSetIgnoresTheKeysAndTheList) {
  // With auto-edit off, the link cannot start an edit, so the arrow keys and a choice in the open
  // list all leave index 2 and the dataset browsing.
  Source.SetAutoEdit(false);
  Focus(Num);
  Key(VK_DOWN);
  Key(VK_UP);
  EXPECT_EQ(Num->ItemIndex(), 2);
  Num->SetDroppedDown(true);
  App.RunFor(50);
  ASSERT_TRUE(Num->DroppedDown());
  Key(VK_DOWN);  // the open list does not move either
  EXPECT_TRUE(Num->DroppedDown());
  TCustomListBox* list = Num->ListBox();
  // The click lands in the middle of the fifth row of the open list (four item heights plus half
  // of one). The list closes, but the choice is not taken.
  Input.Click(list->Handle(), TPoint{10, list->ItemHeight() * 4 + list->ItemHeight() / 2});  // a choice in it
  App.RunFor(50);
  EXPECT_FALSE(Num->DroppedDown());
  EXPECT_EQ(Num->ItemIndex(), 2);
  EXPECT_EQ(Data->State(), dsBrowse);
}

// A wheel turn over a combo whose link may not edit changes nothing and is left to the
// parent; one that may edit steps the choice and stays with the combo.
TEST_P(DBControlsTest, AWheelTurnTheLinkRefusesGoesToTheParent) {
  int parentTurns = 0;
  Form.OnMouseWheel = [&parentTurns](TObject*, TShiftState, int, TPoint, bool& Handled) {
    ++parentTurns;
    Handled = true;
  };
  // The high word of the WPARAM holds the wheel delta, and minus one notch is a turn down. When
  // the combo may edit, that steps Num from index 2 to 3.
  const WPARAM down = MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA));
  Source.SetAutoEdit(false);
  Num->Perform(WM_MOUSEWHEEL, down, 0);
  EXPECT_EQ(Num->ItemIndex(), 2);
  EXPECT_EQ(parentTurns, 1);
  Source.SetAutoEdit(true);
  Num->Perform(WM_MOUSEWHEEL, down, 0);
  EXPECT_EQ(Num->ItemIndex(), 3);
  EXPECT_EQ(parentTurns, 1);
  Form.OnMouseWheel = nullptr;
}

TEST_P(DBControlsTest, EscInTheComboRestoresWhenClosedAndOnlyClosesWhenOpen) {
  Focus(Num);
  // Down moves Num from 2 to 3 and starts an edit. With the list open, the first Escape only
  // closes it and keeps 3. With the list closed, the second Escape shows the field's 2 again,
  // which the post then keeps.
  Key(VK_DOWN);
  EXPECT_EQ(Num->ItemIndex(), 3);
  Num->SetDroppedDown(true);
  App.RunFor(50);
  Key(VK_ESCAPE);
  EXPECT_FALSE(Num->DroppedDown());
  EXPECT_EQ(Num->ItemIndex(), 3);
  Key(VK_ESCAPE);
  EXPECT_EQ(Num->ItemIndex(), 2);
  Data->Post();
  EXPECT_EQ(Field("num")->AsInteger(), 2);
}

TEST_P(DBControlsTest, AnEmptyValuesEntryStoresAnEmptyText) {
  // "1 2 3 4 5" is the row's week text, so item 0 shows. Choosing item 1 stores its empty value
  // entry, and the post writes an empty string.
  TFcDBComboBox* combo = AddValueCombo("week", "weekdays,none", {"1 2 3 4 5", ""});
  EXPECT_EQ(combo->ItemIndex(), 0);
  EXPECT_EQ(combo->GetItemValue(1), "none");
  Focus(combo);
  Key(VK_DOWN);
  Data->Post();
  EXPECT_EQ(Field("week")->AsString(), "");
}

// ---- button edit ----

TEST_P(DBControlsTest, EnteringAButtonEditNeitherEditsNorMarksTheField) {
  // Entering by a click is expected to leave the dataset browsing and the link unmodified.
  Focus(Prelude);
  EXPECT_TRUE(Prelude->Focused());
  EXPECT_EQ(Data->State(), dsBrowse);
  EXPECT_FALSE(Prelude->DataLink()->IsModified());
}

TEST_P(DBControlsTest, WithoutKeyEditingATypedCharacterLeavesTheText) {
  Focus(Prelude);
  const int beeps = os::BeepCount();
  // Key editing is off, so the typed character leaves the text and beeps once.
  Type("x");
  EXPECT_EQ(Prelude->Text(), "intro.mp3");
  EXPECT_EQ(os::BeepCount(), beeps + 1);
  // The data-aware key handling runs first: the link already went into edit.
  EXPECT_EQ(Data->State(), dsEdit);
}

TEST_P(DBControlsTest, F4ClicksTheButtonThatFillsTheField) {
  // The handler sets the field and posts itself. The test puts the dataset into edit first,
  // because a field can be set only while the dataset edits.
  Prelude->OnButtonClick = [this](TObject*) { Field("befromname")->SetAsString("bell.mp3"); Data->Post(); };
  Focus(Prelude);
  Data->Edit();
  // With the focus in Prelude, F4 presses its button, and the edit then shows the value the
  // handler posted.
  Key(VK_F4);
  EXPECT_EQ(Field("befromname")->AsString(), "bell.mp3");
  EXPECT_EQ(Prelude->Text(), "bell.mp3");
}

TEST_P(DBControlsMemoryTest, TheDropDownKindShowsItsBitmap) {
  // The drop-down kind is expected to give the main button no style of its own and a non-empty
  // bitmap holding two glyph frames.
  Week->SetButtonKind(fc::TButtonKind::bkDropDown);
  TFcControlButton* button = Week->GetButton(fc::kMainBtn);
  EXPECT_EQ(button->Style(), cbsNone);
  ASSERT_FALSE(button->Glyph()->Empty());
  EXPECT_EQ(button->NumGlyphs(), 2);
}

TEST_P(DBControlsMemoryTest, AReadOnlyLinkHidesTheButtons) {
  ASSERT_TRUE(Week->ButtonPair()->Visible());
  Week->SetReadOnly(true);
  EXPECT_FALSE(Week->ButtonPair()->Visible());
  EXPECT_TRUE(Week->DataLink()->ReadOnly());
  TRect text;
  // EM_GETRECT gives the text area. Once the buttons are hidden, the text area is expected to
  // reach within 4 pixels of the client width, taking their room.
  Week->Perform(EM_GETRECT, 0, reinterpret_cast<LPARAM>(&text));
  EXPECT_GE(text.Right, Week->ClientWidth() - 4);
}


// ---- date-time edit ----

TEST_P(DBControlsMemoryTest, ATimeEditReplacesOnlyTheTimeAndADateEditOnlyTheDate) {
  Data->Edit();
  // The row's stamp becomes 1 May 2024, 08:00. A time edit and a date edit are then bound to the
  // same column.
  Field("stamp")->SetAsDateTime(EncodeDate(2024, 5, 1) + EncodeTime(8, 0, 0, 0));
  Data->Post();
  TFcDBDateTimeEdit* time = AddDateTime(4, 240, "stamp", false);
  TFcDBDateTimeEdit* date = AddDateTime(100, 240, "stamp", true);
  EXPECT_EQ(time->Text(), "08:00:00");
  Focus(time);
  time->SelectAll();
  // Writing 09:30:00 through the time edit is expected to keep the date. Writing 3 May through the
  // date edit is then expected to keep 09:30.
  Type("09:30:00");
  EXPECT_EQ(Data->State(), dsEdit);
  Data->Post();
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn", Field("stamp")->AsDateTime()), "2024-05-01 09:30");
  Focus(date);
  date->SelectAll();
  Type(FormatDateTime("ddddd", EncodeDate(2024, 5, 3)));
  Data->Post();
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn", Field("stamp")->AsDateTime()), "2024-05-03 09:30");
}

TEST_P(DBControlsTest, AnEmptiedTimeEditPostsNoValue) {
  Focus(PTime);
  PTime->SelectAll();
  // Selecting all and pressing Delete empties the edit. Leaving it writes a null, which the post
  // keeps.
  Key(VK_DELETE);
  EXPECT_EQ(PTime->Text(), "");
  Focus(Other);
  Data->Post();
  EXPECT_TRUE(Field("ptime")->IsNull());
}

TEST_P(DBControlsTest, PageUpStepsAnHourOnlyWhileTheDataSetCanEdit) {
  Focus(EndTime);
  Source.SetAutoEdit(false);
  // With auto-edit off, Page Up is ignored. Once it is on, Page Up steps 18:00:00 to 19:00:00 and
  // starts the edit that the post writes.
  Key(VK_PRIOR);
  EXPECT_EQ(EndTime->Text(), "18:00:00");
  Source.SetAutoEdit(true);
  Key(VK_PRIOR);
  EXPECT_EQ(EndTime->Text(), "19:00:00");
  Data->Post();
  EXPECT_EQ(FormatDateTime("hh:nn:ss", Field("endtime")->AsDateTime()), "19:00:00");
  // A closed dataset: nothing to step.
  Data->Close();
  // Once the dataset is closed, the link has no field: Page Up changes nothing, the text is empty
  // and the value is 0.
  Key(VK_PRIOR);
  EXPECT_EQ(EndTime->Text(), "");
  EXPECT_EQ(EndTime->Value().Value, 0);
}

TEST_P(DBControlsTest, ATimePickedOnTheClockReachesTheFieldAtThePost) {
  Focus(PTime);
  OnPopup<TFcTimePicker>(PTime, [this](TFcTimePicker* Picker) {
    ASSERT_NE(Picker, nullptr);
    // A right click at three o'clock sets the minutes to 15; Set closes the clock.
    const TPoint c = Picker->ClockCenter();
    // The point is 60% of the clock radius to the right of the centre. The click goes to the
    // picker's window, in its own coordinates.
    Input.Click(Picker->Handle(), {c.X + Picker->ClockRadius() * 6 / 10, c.Y}, test::TInputDriver::TButton::Right);
    const TRect set = Picker->SetRect();
    Input.Click(Picker->Handle(), {(set.Left + set.Right) / 2, (set.Top + set.Bottom) / 2});
  });
  Key(VK_F4);
  // The picked time shows in the edit and starts an edit, but the field keeps 08:00:00 until the
  // post.
  EXPECT_EQ(PTime->Text(), "08:15:00");
  EXPECT_EQ(Data->State(), dsEdit);
  EXPECT_EQ(FormatDateTime("hh:nn:ss", Field("ptime")->AsDateTime()), "08:00:00");
  Data->Post();
  EXPECT_EQ(FormatDateTime("hh:nn:ss", Field("ptime")->AsDateTime()), "08:15:00");
}

TEST_P(DBControlsTest, TheCalendarTakesItsKeysAndItsDateReachesTheField) {
  Focus(StarDate);
  OnPopup<TFcCalendar>(StarDate, [this](TFcCalendar* Calendar) {
    ASSERT_NE(Calendar, nullptr);
    // The calendar opens on 1 May 2024. Right moves it one day, and Return takes 2 May, which the
    // post writes.
    Input.Key(VK_RIGHT);
    Input.Key(VK_RETURN);
  });
  Key(VK_F4);
  Data->Post();
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd", Field("stardate")->AsDateTime()), "2024-05-02");
}

// A date outside the limits gets the range message; the record keeps the field's date, also
// when it is posted at once or while the edit holds the date.
TEST_P(DBControlsTest, OnlyADateOutOfRangeGetsTheRangeMessage) {
  // The limit is 31 December 2024. 1 January 2025 is one day past it, while 31 December itself is
  // inside.
  StarDate->SetMaxDate(EncodeDate(2024, 12, 31));
  Focus(StarDate);
  StarDate->SelectAll();
  Type(FormatDateTime("ddddd", EncodeDate(2025, 1, 1)));
  // The scripted answers reply to the range message with OK. Pending 0 shows that the message came
  // exactly once.
  test::TScriptedAnswers answers;
  answers.Answer(IDOK, "Date is beyond valid date range");
  Focus(Other);
  EXPECT_EQ(answers.Pending(), 0u);
  EXPECT_TRUE(StarDate->Focused());
  EXPECT_EQ(StarDate->Text(), FormatDateTime("ddddd", EncodeDate(2024, 5, 1)));
  Data->Post();
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd", Field("stardate")->AsDateTime()), "2024-05-01");
  StarDate->SelectAll();
  Type(FormatDateTime("ddddd", EncodeDate(2025, 1, 1)));
  // A post while the edit still holds the out-of-range text raises the calendar's error, and the
  // field keeps 1 May.
  EXPECT_THROW(Data->Post(), EFcCalendarError);
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd", Field("stardate")->AsDateTime()), "2024-05-01");
  StarDate->SelectAll();
  // The in-range date is left in the edit. It is written when the focus moves to EndTime, without
  // a message, so the answer list below still holds only the range message.
  Type(FormatDateTime("ddddd", EncodeDate(2024, 12, 31)));
  // A time that does not read goes to its event, without a message.
  int invalid = 0;
  EndTime->OnInvalidTime = [&invalid](TObject*, bool&, bool&, TDateTime&) { ++invalid; };
  Focus(EndTime);
  EndTime->SelectAll();
  Type("25:70");
  Focus(Other);
  EXPECT_EQ(invalid, 1);
  // Only the single range message was shown: neither the in-range date nor the unreadable time
  // added one.
  EXPECT_EQ(answers.Shown().size(), 1u);
}

// Text that does not read as a time or date is refused with a message naming it: the field
// keeps its value, the edit shows it again and keeps the focus, and what follows the edit's
// changes follows it back.
TEST_P(DBControlsTest, TextThatDoesNotReadIsRefusedAndTheFieldKept) {
  std::vector<std::string> followed;
  // Records each value PTime reports through OnDateTimeChange. Its last entry is expected to be
  // the field's 08:00:00, shown again after the refusals.
  PTime->OnDateTimeChange = [&followed](TObject*, TDateTime Value) {
    followed.push_back(FormatDateTime("hh:nn:ss", Value));
  };
  const struct {
    TFcDBDateTimeEdit* Edit;
    const char* Typed;
    const char* Column;
  } cases[] = {{PTime, "25:70", "ptime"},       {PTime, "99999", "ptime"},
               {PTime, "pm", "ptime"},          {StarDate, "abc", "stardate"},
               {StarDate, "99999", "stardate"}, {StarDate, "31/2/2027", "stardate"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Typed);
    // Each case keeps the edit's text and the field's value from before the typing, to compare
    // after the refusal and the post.
    const std::string before = c.Edit->Text();
    const TDateTime stored = Field(c.Column)->AsDateTime();
    Focus(c.Edit);
    c.Edit->SelectAll();
    Type(c.Typed);
    // Created after the typing and before the focus leaves, so only the refusal message raised by
    // the leave is scripted. It is answered with OK.
    test::TScriptedAnswers answers;
    answers.Answer(IDOK, c.Edit == PTime ? std::string("'") + c.Typed + "' is not a valid time"
                                         : std::string("'") + c.Typed + "' is not a valid date");
    Focus(Other);
    EXPECT_EQ(answers.Pending(), 0u);
    EXPECT_TRUE(c.Edit->Focused());
    EXPECT_EQ(c.Edit->Text(), before);
    Data->Post();
    EXPECT_EQ(Field(c.Column)->AsDateTime(), stored);
  }
  ASSERT_FALSE(followed.empty());
  EXPECT_EQ(followed.back(), "08:00:00");
  // A time that reads, and an emptied edit, are taken as before.
  Focus(PTime);
  PTime->SelectAll();
  // "930" is expected to read as 09:30:00. `none` scripts no answers, so its empty Shown list
  // proves that no message came.
  Type("930");
  test::TScriptedAnswers none;
  Focus(Other);
  EXPECT_TRUE(none.Shown().empty());
  Data->Post();
  EXPECT_EQ(FormatDateTime("hh:nn:ss", Field("ptime")->AsDateTime()), "09:30:00");
}

// Text that does not read, posted while the edit holds it, stops the post.
TEST_P(DBControlsTest, APostOfTextThatDoesNotReadIsStopped) {
  Focus(PTime);
  PTime->SelectAll();
  Type("25:70");
  // The post itself converts the edit's unreadable text and raises. Cancel then drops the edit,
  // and the field keeps 08:00:00.
  EXPECT_THROW(Data->Post(), EConvertError);
  Data->Cancel();
  EXPECT_EQ(FormatDateTime("hh:nn:ss", Field("ptime")->AsDateTime()), "08:00:00");
}

TEST_P(DBControlsTest, NoPopupOpensWithoutAFieldToChange) {
  bool shown = false;
  // BackTime is read-only. PTime loses its field once the dataset is closed. Neither is expected
  // to open its clock on F4.
  for (TFcDBDateTimeEdit* edit : {BackTime, PTime}) {
    Focus(edit);
    if (edit == PTime) Data->Close();  // a closed dataset: no field
    OnPopup<TFcTimePicker>(edit, [&shown](TFcTimePicker* Picker) {
      shown = true;
      // If a clock did open anyway, posting Escape to it closes it, so the test records the
      // failure instead of waiting on an open pop-up.
      PostMessage(Picker->Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
    });
    Key(VK_F4);
    EXPECT_FALSE(shown) << edit->DataField();
    // Removes this round's handler, so one that never ran cannot act during the next round or
    // afterwards.
    Application->OnIdle = nullptr;
  }
}

TEST_P(DBControlsTest, TextKeptByTheInvalidTimeEventIsNotWritten) {
  // The event asks to keep the focus. The edit then keeps it, and the unreadable text is never
  // written over the field's 18:00:00.
  EndTime->OnInvalidTime = [](TObject*, bool& KeepFocused, bool&, TDateTime&) { KeepFocused = true; };
  Focus(EndTime);
  EndTime->SelectAll();
  Type("25:70");
  Focus(Other);
  EXPECT_TRUE(EndTime->Focused());
  EXPECT_EQ(FormatDateTime("hh:nn:ss", Field("endtime")->AsDateTime()), "18:00:00");
}

// ---- pictures ----

// The pixels of Area of a window picture, row by row.
std::vector<uint32_t> PixelsOf(const gdi::TSurface& Picture, TRect Area) {
  // The right and bottom edges of Area are excluded.
  std::vector<uint32_t> out;
  for (int y = Area.Top; y < Area.Bottom; ++y)
    for (int x = Area.Left; x < Area.Right; ++x) out.push_back(Picture.Get(x, y));
  return out;
}
bool Plain(const gdi::TSurface& Picture, TRect Area) {
  // True when every pixel in Area equals the first one, which means nothing is drawn there.
  const std::vector<uint32_t> pixels = PixelsOf(Picture, Area);
  return std::all_of(pixels.begin(), pixels.end(), [&](uint32_t p) { return p == pixels.front(); });
}

// The box on one bound row, then with read-only links (OSTROVEL_WINDOW_PNGS=<folder> keeps
// both pictures there for a look).
TEST_P(DBControlsMemoryTest, TheParameterBoxShowsOneRow) {
  // A box with NullAsUnchecked off shows a null field grayed.
  Data->Edit();
  // A cleared befrom, with NullAsUnchecked off and the link reset, shows the grayed state. The box
  // then shows all three states: checked (Use), unchecked (MorePlay) and grayed (BeFrom).
  Field("befrom")->Clear();
  Data->Post();
  BeFrom->SetNullAsUnchecked(false);
  BeFrom->DataLink()->Reset();
  App.RunFor(100);
  const gdi::TSurface bound = App.Presenter().Snapshot(Form.Handle());
  // When the environment variable names a folder, the picture is saved there. Otherwise nothing is
  // written.
  if (const char* dir = getenv("OSTROVEL_WINDOW_PNGS")) test::SavePng(bound, std::string(dir) + "/db-parameter-box.png");
  auto glyph = [](TFcDBCheckBox* Box) {
    // GlyphRect is in the box's client coordinates. Offsetting it by the box's position gives the
    // rectangle in the form's picture.
    TRect r = Box->GlyphRect();
    OffsetRect(&r, Box->Left(), Box->Top());
    return r;
  };
  // Checked, unchecked and grayed glyphs differ from each other.
  EXPECT_EQ(BeFrom->State(), fc::cbGrayed);
  EXPECT_NE(PixelsOf(bound, glyph(Use)), PixelsOf(bound, glyph(MorePlay)));
  EXPECT_NE(PixelsOf(bound, glyph(BeFrom)), PixelsOf(bound, glyph(MorePlay)));
  EXPECT_NE(PixelsOf(bound, glyph(BeFrom)), PixelsOf(bound, glyph(Use)));
  // The lookup glyphs of the button edits, the combos' arrows and the drop buttons of the
  // date and time edits (none on the read-only ones).
  auto rightEnd = [](TControl* Control) {
    // A strip from 20 to 3 pixels inside the control's right edge, inset 3 pixels from the top and
    // bottom, where the buttons and arrows are drawn.
    return TRect{Control->Left() + Control->Width() - 20, Control->Top() + 3, Control->Left() + Control->Width() - 3,
                 Control->Top() + Control->Height() - 3};
  };
  for (TControl* control : std::initializer_list<TControl*>{Week, Prelude, Bew, Num, PTime, StarDate})
    EXPECT_FALSE(Plain(bound, rightEnd(control))) << control->Name();
  EXPECT_TRUE(Plain(bound, rightEnd(BackTime)));

  // Every control that showed a button or arrow is made read-only, along with the three boxes,
  // before a second picture is taken.
  for (TFcDBCheckBox* box : {Use, MorePlay, BeFrom}) box->SetReadOnly(true);
  for (TFcDBComboBox* combo : {Bew, Num}) combo->SetReadOnly(true);
  for (TFcDBButtonEdit* edit : {Week, Prelude}) edit->SetReadOnly(true);
  for (TFcDBDateTimeEdit* edit : {PTime, StarTime, EndTime, StarDate, EndDate}) edit->SetReadOnly(true);
  App.RunFor(100);
  const gdi::TSurface readOnly = App.Presenter().Snapshot(Form.Handle());
  if (const char* dir = getenv("OSTROVEL_WINDOW_PNGS"))
    test::SavePng(readOnly, std::string(dir) + "/db-parameter-box-read-only.png");
  // Read-only links take the buttons and arrows out of view; the boxes keep their states.
  for (TControl* control : std::initializer_list<TControl*>{Week, Prelude, Bew, Num, PTime, StarDate})
    EXPECT_TRUE(Plain(readOnly, rightEnd(control))) << control->Name();
  // The boxes' glyphs are expected to be pixel for pixel the same as in the bound picture, so
  // being read-only changes no box's look.
  for (TFcDBCheckBox* box : {Use, MorePlay, BeFrom}) EXPECT_EQ(PixelsOf(readOnly, glyph(box)), PixelsOf(bound, glyph(box)));
}

}  // namespace
