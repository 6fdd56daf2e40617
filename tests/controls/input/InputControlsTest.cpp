// The framed edits, spin controls, button edit, combo box and data-aware controls read from a
// window definition, and their plain behaviour.
#include <gtest/gtest.h>

#include <memory>

#include "controls/input/FcBtnEdt.h"
#include "controls/input/FcCmboBx.h"
#include "controls/input/FcDBBnEd.h"
#include "controls/input/FcDBChk.h"
#include "controls/input/FcDBCmbo.h"
#include "controls/input/FcDBEdit.h"
#include "controls/input/FcDBLbl.h"
#include "controls/input/FcEdit.h"
#include "controls/input/FcPopups.h"
#include "controls/input/FcSpnEdt.h"
#include "platform/classes/Filer.h"
#include "platform/data/MemoryDataSet.h"
#include "tests/support/HeadlessApp.h"
#include "tests/support/InputDriver.h"
#include "tests/support/Snapshot.h"

namespace {

class TInputForm : public TForm {
 public:
  using TForm::TForm;
  // The Field registrations below bind these pointers by name, so reading the definition fills
  // each one; any control the definition does not create stays null.
  TFcSpinEdit* FcSpinEdit1 = nullptr;
  TFcSpinner* FcSpinner1 = nullptr;
  TFcDateTimeEdit* FcDateTimeEdit1 = nullptr;
  TFcButtonEdit* FcButtonEdit1 = nullptr;
  TFcRapidFireButton* FcRapidFireButton1 = nullptr;
  TFcEdit* FcEdit1 = nullptr;
  TFcComboBox* FcComboBox1 = nullptr;
  // Changes and ButtonClicks only rise through the two handlers below, which the definition hooks
  // up by name through OnChange and OnButtonClick.
  int Changes = 0;
  int ButtonClicks = 0;
  void FcSpinEdit1Change(TObject*) { ++Changes; }
  void FcButtonEdit1ButtonClick(TObject*) { ++ButtonClicks; }
};

// Registers each field and handler under the name the definition uses for it. A name missing here
// leaves that field null, or that event unbound, after the definition is read.
const classes::TPublished<TInputForm, TForm> InputFormInfo([](auto& p) {
  p.Field("FcSpinEdit1", &TInputForm::FcSpinEdit1);
  p.Field("FcSpinner1", &TInputForm::FcSpinner1);
  p.Field("FcDateTimeEdit1", &TInputForm::FcDateTimeEdit1);
  p.Field("FcButtonEdit1", &TInputForm::FcButtonEdit1);
  p.Field("FcRapidFireButton1", &TInputForm::FcRapidFireButton1);
  p.Field("FcEdit1", &TInputForm::FcEdit1);
  p.Field("FcComboBox1", &TInputForm::FcComboBox1);
  p.Method("FcSpinEdit1Change", &TInputForm::FcSpinEdit1Change);
  p.Method("FcButtonEdit1ButtonClick", &TInputForm::FcButtonEdit1ButtonClick);
});

// Read by ReadComponentText in the fixture. Time is a fraction of a day: 0.9583 is 23/24, which
// the first test expects to read back as "23:00:00". The combo's Text '1' selects item index 1 of
// the three items.
const char* const kDefinition = R"(object InputForm: TInputForm
  BorderStyle = bsNone
  ClientHeight = 200
  ClientWidth = 260
  object FcSpinEdit1: TFcSpinEdit
    Left = 8
    Top = 8
    Width = 60
    Height = 21
    Value = 3
    OnChange = FcSpinEdit1Change
  end
  object FcSpinner1: TFcSpinner
    Left = 80
    Top = 8
    Width = 80
    Height = 21
    Max = 100
    Value = 1
    Hint = #21069#22863#38899#37327
  end
  object FcDateTimeEdit1: TFcDateTimeEdit
    Left = 8
    Top = 36
    Width = 80
    Height = 21
    EditType = etTime
    Format = 'hh:nn:ss'
    Time = 0.958333333333333300
    CaptionAM = #19978#21320
    CaptionPM = #19979#21320
    CaptionSet = #20445#23384
  end
  object FcButtonEdit1: TFcButtonEdit
    Left = 8
    Top = 64
    Width = 200
    Height = 21
    AllowKeyEdit = False
    ButtonHint = #28857#20987#36873#25321#21069#22863#38899#20048
    OnButtonClick = FcButtonEdit1ButtonClick
  end
  object FcRapidFireButton1: TFcRapidFireButton
    Left = 212
    Top = 64
    Width = 23
    Height = 22
    Flat = True
    NumGlyphs = 2
  end
  object FcEdit1: TFcEdit
    Left = 8
    Top = 92
    Width = 120
    Height = 21
    Text = 'ab'
  end
  object FcComboBox1: TFcComboBox
    Left = 8
    Top = 120
    Width = 120
    Height = 21
    Style = csDropDownList
    Items.Strings = (
      '0'
      '1'
      '2')
    Text = '1'
  end
end
)";

class InputControlsTest : public test::HeadlessTest {
 protected:
  // The form has no owner, so the unique_ptr alone frees it. It is read, shown and given one round
  // of messages before any test body runs, so every control has its window and first paint.
  InputControlsTest() : Form(std::make_unique<TInputForm>(nullptr)) {
    ReadComponentText(Form.get(), kDefinition);
    Form->Show();
    App.ProcessMessages();
  }
  // Maps a point in Control's client area to the form's client area, by way of the screen.
  // Input.Click takes points relative to the form's handle.
  TPoint At(TControl* Control, TPoint P) { return Form->ScreenToClient(Control->ClientToScreen(P)); }
  // Focuses a control as the user does: a click inside it, away from its buttons.
  void Focus(TWinControl* Control) {
    // For the 60 by 21 spin edit this clicks at (22, 10) in the edit's own client area.
    Input.Click(Form->Handle(), At(Control, {Control->Width() / 2 - 8, Control->Height() / 2}));
    App.RunFor(100);
  }
  // Sends one key to the focused control, then runs the app for 50 ms so the key is handled before
  // the next check.
  void Key(UINT K) {
    Input.Key(K);
    App.RunFor(50);
  }
  std::unique_ptr<TInputForm> Form;
  test::TInputDriver Input;
};

TEST_F(InputControlsTest, TheDefinitionLoadsWithItsSettings) {
  EXPECT_EQ(Form->FcSpinEdit1->Value(), 3);
  EXPECT_EQ(Form->FcSpinEdit1->Text(), "3");
  EXPECT_EQ(Form->FcSpinner1->Value(), 1);
  EXPECT_EQ(Form->FcDateTimeEdit1->Text(), "23:00:00");
  EXPECT_EQ(Form->FcDateTimeEdit1->CaptionAM(), "上午");
  EXPECT_EQ(Form->FcButtonEdit1->ButtonHint(), "点击选择前奏音乐");
  EXPECT_TRUE(Form->FcRapidFireButton1->Flat());
  EXPECT_EQ(Form->FcComboBox1->ItemIndex(), 1);
  EXPECT_EQ(Form->Changes, 0);  // loading fires no change
  EXPECT_TRUE(test::MatchesSnapshot(App.Presenter().Snapshot(Form->Handle()), "framed-input-controls", 24, 150));
}

TEST_F(InputControlsTest, ASpinEditStepsInsideItsRangeAndRefusesTyping) {
  TFcSpinEdit* spin = Form->FcSpinEdit1;
  // The definition sets no Max on this control, so the test sets it here to give the page step a
  // limit to reach.
  spin->SetMax(10);
  Focus(spin);
  // Value 3 steps to 4, and OnChange fires once.
  Key(VK_UP);
  EXPECT_EQ(spin->Text(), "4");
  EXPECT_EQ(Form->Changes, 1);
  Key(VK_PRIOR);  // a page of 10 stops at the maximum
  EXPECT_EQ(spin->Value(), 10);
  Key(VK_UP);
  EXPECT_EQ(spin->Value(), 10);
  // The lower spin button.
  TFcSpinButtons* buttons = spin->SpinButtons();
  // Height minus 3 lands in the bottom half of the spin buttons, which steps the value down from
  // 10 to 9.
  Input.Click(Form->Handle(), At(buttons, {buttons->Width() / 2, buttons->Height() - 3}));
  App.RunFor(100);
  EXPECT_EQ(spin->Value(), 9);
  Input.Type("5");  // key editing is off
  App.RunFor(50);
  EXPECT_EQ(spin->Text(), "9");
  // The value below Min is clamped to 0 rather than rejected.
  spin->SetValue(-3);  // Min is 0
  EXPECT_EQ(spin->Value(), 0);
}

TEST_F(InputControlsTest, ASpinnerStepsWithItsButtonsAndKeys) {
  TFcSpinner* spinner = Form->FcSpinner1;
  int changes = 0;
  spinner->OnChange = [&changes](TObject*) { ++changes; };
  // Three pixels in from the right edge (x = 77 on the 80-wide spinner), near the top. This click
  // raises 1 to 2 and counts as the first change.
  Input.Click(Form->Handle(), At(spinner, {spinner->Width() - 3, 10}));
  App.RunFor(100);
  EXPECT_EQ(spinner->Value(), 2);
  Key(VK_DOWN);
  Key(VK_DOWN);
  Key(VK_DOWN);  // stops at Min
  EXPECT_EQ(spinner->Value(), 0);
  // Three changes: the click (1 to 2), then two downs (2 to 1, 1 to 0). The third down is already
  // at Min and fires nothing.
  EXPECT_EQ(changes, 3);
}

TEST_F(InputControlsTest, ATimeEditHoldsATimeOfDay) {
  TFcDateTimeEdit* edit = Form->FcDateTimeEdit1;
  std::vector<double> seen;
  edit->OnDateTimeChange = [&seen](TObject*, TDateTime Value) { seen.push_back(Value); };
  edit->SetTime(EncodeTime(7, 50, 0, 0));
  EXPECT_EQ(edit->Text(), "07:50:00");
  Focus(edit);
  Key(VK_UP);
  EXPECT_EQ(edit->Text(), "07:51:00");
  // One report comes from SetTime and one from the up key, so programmatic changes fire
  // OnDateTimeChange as well.
  EXPECT_EQ(seen.size(), 2u);
  // A key handler that swallows every character leaves the time alone.
  edit->OnKeyPress = [](TObject*, char32_t& Key) { Key = 0; };
  Input.Type("1");
  App.RunFor(50);
  EXPECT_EQ(edit->Text(), "07:51:00");
}

TEST_F(InputControlsTest, AButtonEditClicksItsButtonAndTypedTextReachesAnEdit) {
  TFcButtonEdit* edit = Form->FcButtonEdit1;
  // Five pixels in from the right edge of the 200-wide edit, on its button rather than its text.
  Input.Click(Form->Handle(), At(edit, {edit->Width() - 5, 10}));
  App.RunFor(100);
  EXPECT_EQ(Form->ButtonClicks, 1);
  Input.Type("x");  // typing is off
  App.RunFor(50);
  EXPECT_EQ(edit->Text(), "");
  edit->SetText("/music/a.mp3");  // the program sets the text
  EXPECT_EQ(edit->Text(), "/music/a.mp3");

  Focus(Form->FcEdit1);
  // "ab" plus the typed "c 中" gives "abc 中". The one backspace removes the whole CJK character,
  // leaving "abc ".
  Input.Type("c 中");
  Key(VK_BACK);
  App.RunFor(50);
  EXPECT_EQ(Form->FcEdit1->Text(), "abc ");
}

TEST_F(InputControlsTest, AComboBoxChoosesItsItemsWithTheKeys) {
  TFcComboBox* combo = Form->FcComboBox1;
  int changes = 0;
  combo->OnChange = [&changes](TObject*) { ++changes; };
  Focus(combo);
  Key(VK_DOWN);
  // The first down moves the index from 1 to 2 and fires one change. The second down is at the
  // last item, so it changes nothing and fires nothing.
  Key(VK_DOWN);  // the last item stays
  EXPECT_EQ(combo->ItemIndex(), 2);
  EXPECT_EQ(combo->Text(), "2");
  EXPECT_EQ(changes, 1);
}

// ---- data-aware controls on an in-memory dataset ----

class DataControlsTest : public test::HeadlessTest {
 protected:
  // Space pressed and released on a control, as its window receives them.
  static void PressSpace(TWinControl& Control) {
    // The messages go straight to the control's window through Perform, so no focus or real input
    // is needed.
    Control.Perform(WM_KEYDOWN, VK_SPACE, 0);
    Control.Perform(WM_KEYUP, VK_SPACE, 0);
  }
  // The row is appended and posted before the source is linked, so each control reads a
  // browse-state row when its link is made.
  DataControlsTest() {
    Table.FieldDefs()->Add("use", ftBoolean);
    Table.FieldDefs()->Add("filename", ftWideString, 100);
    Table.FieldDefs()->Add("num", ftInteger);
    Table.FieldDefs()->Add("ptime", ftDateTime);
    Table.CreateDataSet();
    Table.Append();
    Table.FieldByName("use")->SetAsBoolean(true);
    Table.FieldByName("filename")->SetAsString("open");
    Table.FieldByName("num")->SetAsInteger(2);
    Table.FieldByName("ptime")->SetAsDateTime(EncodeTime(8, 0, 0, 0));
    Table.Post();
    Source.SetDataSet(&Table);
    // Each control gets its parent before its data link is set.
    for (TControl* c : std::initializer_list<TControl*>{&Check, &Label, &Combo, &Time, &Button}) c->SetParent(&Form);
    Check.SetDataSource(&Source);
    Check.SetDataField("use");
    Label.SetDataSource(&Source);
    Label.SetDataField("filename");
    // The items "0" to "5" sit at indexes equal to their values, so num = 2 shows as index 2.
    Combo.Items()->SetCommaText("0,1,2,3,4,5");
    Combo.SetStyle(csDropDownList);
    Combo.SetDataSource(&Source);
    Combo.SetDataField("num");
    Time.SetEditType(etTime);
    Time.SetFormat("hh:nn:ss");
    Time.SetDataSource(&Source);
    Time.SetDataField("ptime");
    Button.SetDataSource(&Source);
    Button.SetDataField("filename");
  }
  // Form is declared first, so it is built before the controls that name it as owner. Members are
  // destroyed in reverse order, so the controls go first and Form goes last.
  TForm Form{nullptr};
  TMemoryDataSet Table{nullptr};
  TDataSource Source{nullptr};
  TFcDBCheckBox Check{&Form};
  TFcDBLabel Label{&Form};
  TFcDBComboBox Combo{&Form};
  TFcDBDateTimeEdit Time{&Form};
  TFcDBButtonEdit Button{&Form};
};

TEST_F(DataControlsTest, TheControlsShowTheirFields) {
  EXPECT_TRUE(Check.Checked());
  EXPECT_EQ(Label.Field(), Table.FieldByName("filename"));
  EXPECT_EQ(Combo.ItemIndex(), 2);
  EXPECT_EQ(Time.Text(), "08:00:00");
  EXPECT_EQ(Button.Text(), "open");
  // The row stays in edit state, unposted: the controls follow field changes without a Post.
  Table.Edit();
  Table.FieldByName("use")->SetAsBoolean(false);
  Table.FieldByName("num")->SetAsInteger(5);
  EXPECT_FALSE(Check.Checked());
  EXPECT_EQ(Combo.ItemIndex(), 5);
}

TEST_F(DataControlsTest, AUsersChangeEditsTheRowAndWritesTheField) {
  int clicks = 0;
  Check.OnClick = [&clicks](TObject*) { ++clicks; };
  PressSpace(Check);  // the user's change
  // Space alone puts the table into dsEdit, because AutoEdit is on by default for the source.
  EXPECT_EQ(Table.State(), dsEdit);
  EXPECT_FALSE(Check.Checked());
  EXPECT_EQ(clicks, 1);
  Combo.SelectItem(0);
  Time.SetTime(EncodeTime(9, 30, 0, 0));
  // The fields take the controls' values when the row is posted.
  Table.Post();
  EXPECT_FALSE(Table.FieldByName("use")->AsBoolean());
  EXPECT_EQ(Table.FieldByName("num")->AsInteger(), 0);
  EXPECT_EQ(FormatDateTime("hh:nn:ss", Table.FieldByName("ptime")->AsDateTime()), "09:30:00");
}

TEST_F(DataControlsTest, AReadOnlyLinkRefusesTheChange) {
  // With AutoEdit off, the source does not enter edit state on the user's change, so both the
  // field and the check box keep true.
  Source.SetAutoEdit(false);
  PressSpace(Check);
  EXPECT_TRUE(Table.FieldByName("use")->AsBoolean());
  EXPECT_TRUE(Check.Checked());
}

}  // namespace
