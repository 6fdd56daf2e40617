// Actions and the controls linked to them: what a link passes on and what it leaves alone, how
// a click executes an action, where an action without a handler goes, and an action list read
// from a window definition.
#include <memory>

#include "platform/classes/Filer.h"
#include "platform/controls/ActnList.h"
#include "tests/platform/controls/ControlFixtures.h"

namespace {

using namespace ctltest;

// A control that takes the hint action's text, as a status line does.
class THintSink : public TTestShape {
 public:
  using TTestShape::TTestShape;
  std::string Taken;
  int Offers = 0;
  bool ExecuteAction(TBasicAction* AAction) override {
    ++Offers;
    auto* hint = dynamic_cast<THintAction*>(AAction);
    if (!hint) return TTestShape::ExecuteAction(AAction);
    Taken = hint->Hint();
    return true;
  }
};

class ActionTest : public ControlTest {
 protected:
  ActionTest() {
    List = new TActionList(Form);
    Open = new TAction(Form);
    Open->SetName("Open");
    Open->SetActionList(List);
    Open->SetCaption("Open");
    Open->SetHint("Opens a file");
    Open->OnExecute = [this](TObject*) {
      ++Executed;
      ExecutedFor = Open->ActionComponent();
    };
    Button = Make<TTestButton>(Form, "Button1", {10, 10, 90, 40});
  }
  TActionList* List = nullptr;
  TAction* Open = nullptr;
  TTestButton* Button = nullptr;
  int Executed = 0;
  TComponent* ExecutedFor = nullptr;
};

TEST_F(ActionTest, ALinkedControlFollowsTheActionUntilTheProgramChangesAValue) {
  Button->SetCaption("Button1");  // the designer's default: the action's caption replaces it
  Button->SetAction(Open);
  EXPECT_EQ(Button->Caption(), "Open");
  EXPECT_EQ(Button->Hint(), "Opens a file");

  Open->SetCaption("Load");
  Open->SetEnabled(false);
  Open->SetVisible(false);
  EXPECT_EQ(Button->Caption(), "Load");
  EXPECT_FALSE(Button->Enabled());
  EXPECT_FALSE(Button->Visible());

  // A value the program gave the control itself is no longer the action's to change.
  Button->SetCaption("Mine");
  Button->SetEnabled(true);
  Open->SetCaption("Other");
  Open->SetEnabled(true);
  Open->SetHint("New hint");
  EXPECT_EQ(Button->Caption(), "Mine");
  EXPECT_TRUE(Button->Enabled());
  EXPECT_EQ(Button->Hint(), "New hint");

  Button->SetAction(nullptr);
  Open->SetHint("After");
  EXPECT_EQ(Button->Hint(), "New hint");
}

TEST_F(ActionTest, AClickExecutesTheActionUnlessTheControlHasAnOnClick) {
  Button->SetAction(Open);
  Button->Click();
  EXPECT_EQ(Executed, 1);
  EXPECT_EQ(ExecutedFor, Button);
  EXPECT_EQ(Open->ActionComponent(), nullptr);

  Open->SetEnabled(false);
  Button->Click();
  EXPECT_EQ(Executed, 1);
  Open->SetEnabled(true);

  int clicks = 0;
  Button->OnClick = [&clicks](TObject*) { ++clicks; };
  Button->Click();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(Executed, 1);
}

TEST_F(ActionTest, AutoCheckTogglesAndAGroupKeepsOneActionChecked) {
  auto* play = new TAction(Form);
  auto* pause = new TAction(Form);
  for (TAction* a : {play, pause}) {
    a->SetActionList(List);
    a->SetGroupIndex(1);
    a->SetAutoCheck(true);
  }
  play->Execute();
  EXPECT_TRUE(play->Checked());
  pause->Execute();
  EXPECT_TRUE(pause->Checked());
  EXPECT_FALSE(play->Checked());
  // Outside a group an auto-check action toggles back.
  Open->SetAutoCheck(true);
  Open->Execute();
  Open->Execute();
  EXPECT_FALSE(Open->Checked());
  EXPECT_EQ(Executed, 2);
}

TEST_F(ActionTest, TheListSeesAnExecutionFirstAndMayTakeIt) {
  std::vector<TBasicAction*> seen;
  List->OnExecute = [&seen](TBasicAction* A, bool& Handled) {
    seen.push_back(A);
    Handled = true;
  };
  Open->Execute();
  EXPECT_EQ(seen, std::vector<TBasicAction*>{Open});
  EXPECT_EQ(Executed, 0);
}

TEST_F(ActionTest, FreeingTheActionOrTheListLeavesTheControlUnlinked) {
  Button->SetAction(Open);
  delete Open;
  EXPECT_EQ(Button->Action(), nullptr);
  EXPECT_EQ(Button->ActionLink(), nullptr);
  Button->Click();  // nothing left to execute

  auto* other = new TAction(Form);
  other->SetActionList(List);
  delete List;
  EXPECT_EQ(other->ActionList(), nullptr);
}

TEST_F(ActionTest, OnUpdateRunsWhileTheApplicationIdles) {
  Button->SetAction(Open);
  bool allowed = true;
  Open->OnUpdate = [&](TObject*) { Open->SetEnabled(allowed); };
  ShowForm();
  EXPECT_TRUE(Button->Enabled());
  allowed = false;
  App.RunFor(50);
  EXPECT_FALSE(Button->Enabled());
}

TEST_F(ActionTest, WithoutOnHintTheApplicationHintGoesToTheControlThatTakesIt) {
  auto* sink = Make<THintSink>(Form, "Sink", {0, 60, 100, 80});
  ShowForm();
  Application->SetHint("Plays the next song");
  EXPECT_EQ(sink->Taken, "Plays the next song");

  // An action with a handler of its own never reaches the controls.
  const int offers = sink->Offers;
  Open->Execute();
  EXPECT_EQ(sink->Offers, offers);

  // With OnHint the application's handler has it instead.
  int hints = 0;
  Application->OnHint = [&hints](TObject*) { ++hints; };
  Application->SetHint("Other");
  EXPECT_EQ(hints, 1);
  EXPECT_EQ(sink->Taken, "Plays the next song");
  Application->OnHint = nullptr;
}

// ---- a definition with an action list

class TActionForm : public TForm {
 public:
  using TForm::TForm;
  TActionList* ActionList1 = nullptr;
  TAction* Action1 = nullptr;
  TAction* Action2 = nullptr;
  TTestButton* Button1 = nullptr;
  TTestButton* Button2 = nullptr;
  int Runs = 0;
  void Action1Execute(TObject*) { ++Runs; }
};

const classes::TPublished<TActionForm, TForm> ActionFormInfo([](auto& p) {
  p.Field("ActionList1", &TActionForm::ActionList1);
  p.Field("Action1", &TActionForm::Action1);
  p.Field("Action2", &TActionForm::Action2);
  p.Field("Button1", &TActionForm::Button1);
  p.Field("Button2", &TActionForm::Button2);
  p.Method("Action1Execute", &TActionForm::Action1Execute);
});

const char* const kActionDefinition = R"(object ActionForm: TActionForm
  Left = 0
  Top = 0
  ClientHeight = 100
  ClientWidth = 200
  object Button1: TTestButton
    Left = 8
    Top = 8
    Width = 80
    Height = 25
    Action = Action1
  end
  object Button2: TTestButton
    Left = 8
    Top = 40
    Width = 80
    Height = 25
    Action = Action2
    Caption = 'Own'
  end
  object ActionList1: TActionList
    Left = 120
    Top = 8
    object Action1: TAction
      Caption = 'Play'
      Hint = 'Plays'
      OnExecute = Action1Execute
    end
    object Action2: TAction
      Category = 'Music'
      Caption = 'Stop'
      Enabled = False
    end
  end
end
)";

TEST(ActionDefinition, AnActionListLoadsWithItsActionsAndBindsThemToControls) {
  test::THeadlessApp app;
  auto form = std::make_unique<TActionForm>(nullptr);
  ReadComponentText(form.get(), kActionDefinition);
  ASSERT_NE(form->ActionList1, nullptr);
  ASSERT_EQ(form->ActionList1->ActionCount(), 2);
  EXPECT_EQ(form->ActionList1->Actions(0), form->Action1);
  EXPECT_EQ(form->Action2->Category(), "Music");
  EXPECT_EQ(form->Button1->Action(), form->Action1);
  EXPECT_EQ(form->Button1->Caption(), "Play");
  EXPECT_EQ(form->Button1->Hint(), "Plays");
  // A caption of the control's own stays; the action's Enabled reaches it.
  EXPECT_EQ(form->Button2->Caption(), "Own");
  EXPECT_FALSE(form->Button2->Enabled());
  form->Button1->Click();
  EXPECT_EQ(form->Runs, 1);

  // Written again, the list holds its actions and a control does not repeat what its action
  // supplies.
  std::string text = WriteComponentText(form.get());
  EXPECT_NE(text.find("object Action1: TAction"), std::string::npos) << text;
  EXPECT_NE(text.find("Action = Action1"), std::string::npos) << text;
  EXPECT_EQ(text.find("Caption = 'Play'", text.find("object Button1")), text.find("Caption = 'Play'", text.find("object Action1")))
      << text;
  EXPECT_NE(text.find("Caption = 'Own'"), std::string::npos) << text;
}

}  // namespace
