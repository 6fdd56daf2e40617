// The framed buttons and the check box linked to actions of an action list read from a window
// definition, a status pane capturing the application hint, and a bit button's glyph measures
// scaled with a definition made at another pixels-per-inch.
#include <gtest/gtest.h>

#include <memory>

#include "controls/base/FcButton.h"
#include "controls/base/FcRadChk.h"
#include "controls/base/FcStatus.h"
#include "platform/classes/Filer.h"
#include "platform/controls/ActnList.h"
#include "tests/support/HeadlessApp.h"

namespace {

class TActionsForm : public TForm {
 public:
  using TForm::TForm;
  TActionList* ActionList1 = nullptr;
  TAction* Loop = nullptr;
  TAction* Play = nullptr;
  TFcCheckBox* FcCheckBox1 = nullptr;
  TFcToolButton* FcToolButton1 = nullptr;
  TFcToolButton* FcToolButton2 = nullptr;
  TFcBitBtn* FcBitBtn1 = nullptr;
  int LoopRuns = 0;
  int PlayRuns = 0;
  int BoxClicks = 0;
  void LoopExecute(TObject*) { ++LoopRuns; }
  void PlayExecute(TObject*) { ++PlayRuns; }
  void FcCheckBox1Click(TObject*) { ++BoxClicks; }
};

const classes::TPublished<TActionsForm, TForm> ActionsFormInfo([](auto& p) {
  p.Field("ActionList1", &TActionsForm::ActionList1);
  p.Field("Loop", &TActionsForm::Loop);
  p.Field("Play", &TActionsForm::Play);
  p.Field("FcCheckBox1", &TActionsForm::FcCheckBox1);
  p.Field("FcToolButton1", &TActionsForm::FcToolButton1);
  p.Field("FcToolButton2", &TActionsForm::FcToolButton2);
  p.Field("FcBitBtn1", &TActionsForm::FcBitBtn1);
  p.Method("LoopExecute", &TActionsForm::LoopExecute);
  p.Method("PlayExecute", &TActionsForm::PlayExecute);
  p.Method("FcCheckBox1Click", &TActionsForm::FcCheckBox1Click);
});

const char* const kDefinition = R"(object ActionsForm: TActionsForm
  Left = 0
  Top = 0
  BorderStyle = bsNone
  ClientHeight = 120
  ClientWidth = 240
  object FcCheckBox1: TFcCheckBox
    Left = 8
    Top = 8
    Width = 100
    Height = 17
    Action = Loop
    OnClick = FcCheckBox1Click
  end
  object FcToolButton1: TFcToolButton
    Left = 8
    Top = 32
    Action = Loop
  end
  object FcToolButton2: TFcToolButton
    Left = 40
    Top = 32
    Width = 39
    Action = Play
    ToolStyle = tsDropDown
  end
  object FcBitBtn1: TFcBitBtn
    Left = 100
    Top = 32
    Action = Play
  end
  object ActionList1: TActionList
    object Loop: TAction
      AutoCheck = True
      Caption = 'Loop'
      Checked = True
      GroupIndex = 0
      ImageIndex = 3
      OnExecute = LoopExecute
    end
    object Play: TAction
      Caption = 'Play'
      ImageIndex = 5
      OnExecute = PlayExecute
    end
  end
end
)";

class FcActionsTest : public ::testing::Test {
 protected:
  FcActionsTest() : Form(std::make_unique<TActionsForm>(nullptr)) { ReadComponentText(Form.get(), kDefinition); }
  test::THeadlessApp App;
  std::unique_ptr<TActionsForm> Form;
};

TEST_F(FcActionsTest, TheDefinitionsControlsTakeTheirStateFromTheirActions) {
  EXPECT_TRUE(Form->FcCheckBox1->Checked());
  EXPECT_EQ(Form->FcCheckBox1->Caption(), "Loop");
  EXPECT_EQ(Form->BoxClicks, 0);  // taking the action's value is no click
  EXPECT_FALSE(Form->FcToolButton1->Down());  // offered the action's Checked, but Down needs a group
  EXPECT_EQ(Form->FcToolButton1->ImageIndex(), 3);
  EXPECT_EQ(Form->FcBitBtn1->ImageIndex(), 5);
  EXPECT_EQ(Form->FcBitBtn1->Caption(), "Play");
  // A drop-down button with an action is split: the action takes the click.
  EXPECT_TRUE(Form->FcToolButton2->IsSplit());
  Form->FcToolButton2->Click();
  EXPECT_EQ(Form->PlayRuns, 1);
}

TEST_F(FcActionsTest, TheActionSetsACheckBoxWithoutAClick) {
  Form->Loop->SetChecked(false);
  EXPECT_FALSE(Form->FcCheckBox1->Checked());
  EXPECT_EQ(Form->BoxClicks, 0);
  EXPECT_EQ(Form->LoopRuns, 0);
  // The program's own change is a click as before (its handler here, not the action).
  Form->FcCheckBox1->SetChecked(true);
  EXPECT_EQ(Form->BoxClicks, 1);
  EXPECT_EQ(Form->LoopRuns, 0);
  // Without an OnClick the click executes the action (whose AutoCheck toggles it).
  Form->FcCheckBox1->OnClick = nullptr;
  Form->FcCheckBox1->SetChecked(false);
  EXPECT_EQ(Form->LoopRuns, 1);
  EXPECT_TRUE(Form->Loop->Checked());
}

TEST_F(FcActionsTest, AToolButtonsDownAndImageFollowTheActionWhileTheyShowIt) {
  TFcToolButton* button = Form->FcToolButton1;
  button->SetGroupIndex(1);
  button->SetAllowAllUp(true);
  Form->Loop->SetChecked(false);
  // The button was not down, so Checked was not linked: it stays up.
  EXPECT_FALSE(button->Down());
  button->SetAction(nullptr);
  button->SetAction(Form->Loop);
  Form->Loop->SetChecked(true);
  EXPECT_TRUE(button->Down());
  Form->Loop->SetImageIndex(4);
  EXPECT_EQ(button->ImageIndex(), 4);
  button->SetImageIndex(7);
  Form->Loop->SetImageIndex(8);
  EXPECT_EQ(button->ImageIndex(), 7);

  // Assigned to an action, the button hands over its Down and ImageIndex.
  TAction copy(nullptr);
  copy.Assign(button);
  EXPECT_TRUE(copy.Checked());
  EXPECT_EQ(copy.ImageIndex(), 7);
}

TEST_F(FcActionsTest, WhatTheActionSuppliesIsNotWrittenAgain) {
  std::string text = WriteComponentText(Form.get());
  auto block = [&text](const std::string& Name) {
    size_t from = text.find("object " + Name + ":");
    return text.substr(from, text.find("\n  end", from) - from);
  };
  EXPECT_EQ(block("FcCheckBox1").find("Checked ="), std::string::npos) << text;
  EXPECT_EQ(block("FcToolButton1").find("ImageIndex"), std::string::npos) << text;
  // A value of the button's own is written.
  Form->FcToolButton1->SetImageIndex(9);
  Form->Loop->SetChecked(false);
  Form->FcCheckBox1->SetChecked(true);
  text = WriteComponentText(Form.get());
  EXPECT_NE(block("FcToolButton1").find("ImageIndex = 9"), std::string::npos) << text;
  EXPECT_NE(block("FcCheckBox1").find("Checked = True"), std::string::npos) << text;
}

TEST_F(FcActionsTest, AStatusPaneWithHintCaptureShowsTheApplicationHint) {
  auto* pane = new TFcCustomStatusPane(Form.get());
  pane->SetParent(Form.get());
  pane->SetCaption("Ready");
  Form->Show();
  App.ProcessMessages();
  Application->SetHint("Adds songs");
  EXPECT_EQ(pane->Caption(), "Ready");
  pane->SetHintCapture(true);
  Application->SetHint("Removes songs");
  EXPECT_EQ(pane->Caption(), "Removes songs");
}

TEST(FcBitBtnScaling, MarginAndSpacingScaleWithADefinitionMadeAtAnotherPixelsPerInch) {
  test::THeadlessApp app;
  TActionsForm form(nullptr);
  ReadComponentText(&form, R"(object ActionsForm: TActionsForm
  PixelsPerInch = 120
  object FcBitBtn1: TFcBitBtn
    Left = 10
    Top = 10
    Width = 100
    Height = 30
    Margin = 5
    Spacing = 10
  end
end
)");
  EXPECT_EQ(form.FcBitBtn1->Margin(), 4);
  EXPECT_EQ(form.FcBitBtn1->Spacing(), 8);
  EXPECT_EQ(form.FcBitBtn1->Width(), 80);
  // The centring margin is a mode, not a measure.
  form.FcBitBtn1->SetMargin(-1);
  form.FcBitBtn1->ScaleBy(3, 2);
  EXPECT_EQ(form.FcBitBtn1->Margin(), -1);
  EXPECT_EQ(form.FcBitBtn1->Spacing(), 12);
  // The true-colour glyph has no palette to offer.
  EXPECT_EQ(form.FcBitBtn1->GetPalette(), nullptr);
}

}  // namespace
