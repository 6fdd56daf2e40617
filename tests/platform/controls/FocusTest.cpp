/*
 * Exercises keyboard focus on a form holding buttons A and B and a panel with Inner1 and Inner2.
 * It covers Tab and Shift+Tab order, SelectFirst, which controls can take focus, the order of exit
 * and enter events, arrow keys, dialog characters and keys, keys a parent sees first, and
 * focus-change broadcasts. The FocusTest fixture builds the controls and logs every enter and exit
 * into Events. Each test shows the form, moves focus by calls or by synthetic input, and pumps
 * before checking Focused().
 */
#include "platform/os/Focus.h"
#include "platform/os/Input.h"
#include "tests/platform/controls/ControlFixtures.h"

namespace {

using namespace ctltest;

// A button that reacts to its accelerator ("&Save": Alt+S) and, as the default button, to Enter.
class TAccelButton : public TTestButton {
 public:
  using TTestButton::TTestButton;
  bool Default = false;
  bool WantsReturn = false;
  int Pressed = 0;

 protected:
  // Handles the three dialog messages itself and returns without passing them to TTestButton.
  // Setting Result to 1 marks the key as taken, and leaving it alone lets it go on. Every other
  // message reaches the base class.
  void Dispatch(TMessage& M) override {
    switch (M.Msg) {
      case CM_DIALOGCHAR:
        // Counts a press only when the character matches the caption's accelerator and the button
        // can take focus, so a hidden or disabled button lets the key pass.
        if (IsAccel(static_cast<UINT>(M.WParam), Caption()) && CanFocus()) {
          ++Pressed;
          M.Result = 1;
        }
        return;
      case CM_DIALOGKEY:
        if (Default && M.WParam == VK_RETURN) {
          ++Pressed;
          M.Result = 1;
        }
        return;
      case CM_WANTSPECIALKEY:
        // Answering true makes Enter a plain key for this control instead of a dialog key; the
        // last part of DialogCharsAndKeys depends on this.
        M.Result = WantsReturn && M.WParam == VK_RETURN;
        return;
    }
    TTestButton::Dispatch(M);
  }
};

class FocusTest : public ControlTest {
 protected:
  FocusTest() {
    // The panel is made before A and B, so it comes first among the form's children; the broadcast
    // order checked in the last test follows from this.
    panel = Make<TTestPanel>(Form, "Panel", Bounds(10, 60, 200, 100));
    a = Make<TTestButton>(Form, "A", Bounds(10, 10, 40, 20));
    b = Make<TTestButton>(Form, "B", Bounds(60, 10, 40, 20));
    inner1 = Make<TTestButton>(panel, "Inner1", Bounds(10, 10, 40, 20));
    inner2 = Make<TTestButton>(panel, "Inner2", Bounds(60, 10, 40, 20));
    // Tab order: A, Panel (Inner1, Inner2), B.
    panel->SetTabOrder(1);
    // c is captured by value so each handler names its own control; the handlers append to Events
    // in the order the form raises them.
    for (TTestButton* c : {a, b, inner1, inner2}) {
      c->OnEnter = [this, c](TObject*) { Events.push_back(c->Name() + " enter"); };
      c->OnExit = [this, c](TObject*) { Events.push_back(c->Name() + " exit"); };
    }
    panel->OnEnter = [this](TObject*) { Events.push_back("Panel enter"); };
    panel->OnExit = [this](TObject*) { Events.push_back("Panel exit"); };
  }
  // Maps the window handle that holds the OS focus back to its control.
  TWinControl* Focused() { return FindControl(GetFocus()); }
  // Holds Shift around the Tab key for a backward move, then pumps so the queued keystrokes are
  // handled before the caller checks focus.
  void Tab(bool Back = false) {
    if (Back) Input.KeyDown(VK_SHIFT);
    Input.Key(VK_TAB);
    if (Back) Input.KeyUp(VK_SHIFT);
    Pump();
  }

  TTestPanel* panel;
  TTestButton *a, *b, *inner1, *inner2;
  std::vector<std::string> Events;
};

TEST_F(FocusTest, TabAndShiftTabWalkTheTabOrderThroughNestedControls) {
  ShowForm();
  EXPECT_EQ(Focused(), a) << "the form focuses its first control when activated";
  std::vector<std::string> order;
  // Starting from A, four Tabs walk into the panel, on to B and wrap back to A.
  for (int i = 0; i < 4; ++i) {
    Tab();
    order.push_back(Focused()->Name());
  }
  EXPECT_EQ(order, (std::vector<std::string>{"Inner1", "Inner2", "B", "A"}));
  order.clear();
  // Shift+Tab from A wraps backwards to B, then enters the panel at its last control.
  for (int i = 0; i < 2; ++i) {
    Tab(true);
    order.push_back(Focused()->Name());
  }
  EXPECT_EQ(order, (std::vector<std::string>{"B", "Inner2"}));
  EXPECT_EQ(Form->ActiveControl(), inner2);
  EXPECT_EQ(Screen->ActiveControl(), inner2);
}

TEST_F(FocusTest, SelectFirstFocusesTheFirstControlInsideTheContainer) {
  ShowForm();
  b->SetFocus();
  panel->SelectFirst();
  EXPECT_EQ(Focused(), inner1);
  // With Inner1 no longer a tab stop, SelectFirst passes over it to Inner2.
  inner1->SetTabStop(false);
  b->SetFocus();
  panel->SelectFirst();
  EXPECT_EQ(Focused(), inner2) << "a tab stop first";
  // Now neither child is a tab stop, so the fallback picks Inner1, the first child that can still
  // take focus.
  inner2->SetTabStop(false);
  b->SetFocus();
  panel->SelectFirst();
  EXPECT_EQ(Focused(), inner1) << "without tab stops, the first that can take the focus";
}

TEST_F(FocusTest, HiddenDisabledAndNonTabStopControlsAreSkipped) {
  ShowForm();
  // Inner1 becomes hidden, Inner2 loses its tab stop and B becomes disabled, so Tab from A finds
  // no other stop.
  inner1->SetVisible(false);
  inner2->SetTabStop(false);
  panel->SetEnabled(true);
  b->SetEnabled(false);
  EXPECT_FALSE(inner1->CanFocus());
  EXPECT_FALSE(b->CanFocus());
  EXPECT_TRUE(inner2->CanFocus()) << "TabStop only matters to Tab";
  Tab();
  EXPECT_EQ(Focused(), a) << "nothing else to go to";
  // Disabling the panel makes Inner2 unfocusable, so SetFocus must throw and leave focus on A.
  panel->SetEnabled(false);
  EXPECT_FALSE(inner2->CanFocus()) << "a disabled parent disables its children's focus";
  try {
    inner2->SetFocus();
    FAIL() << "expected EInvalidOperation";
  } catch (const EInvalidOperation& e) {
    EXPECT_EQ(e.Message(), "Cannot focus a disabled or invisible window");
  }
  EXPECT_EQ(Focused(), a);
}

TEST_F(FocusTest, FocusMovesExitThenEnterAlongTheParentChain) {
  ShowForm();
  // Drops the events from showing the form, so only the two moves below are logged.
  Events.clear();
  inner2->SetFocus();
  // Leaving Inner2 for A exits Inner2 before the panel, the reverse of the entering order.
  a->SetFocus();
  EXPECT_EQ(Events, (std::vector<std::string>{"A exit", "Panel enter", "Inner2 enter", "Inner2 exit", "Panel exit",
                                              "A enter"}));
  // Hiding the focused control leaves the form without an active control.
  inner1->SetFocus();
  // Hiding the panel hides the focused Inner1 with it.
  panel->SetVisible(false);
  EXPECT_EQ(Form->ActiveControl(), nullptr);
}

TEST_F(FocusTest, ArrowKeysMoveAmongTheSiblingsOfTheFocusedControl) {
  ShowForm();
  inner1->SetFocus();
  // Inner1 and Inner2 are the panel's only children, so Right moves to Inner2 and then wraps back
  // to Inner1.
  Input.Key(VK_RIGHT);
  Pump();
  EXPECT_EQ(Focused(), inner2);
  Input.Key(VK_RIGHT);
  Pump();
  EXPECT_EQ(Focused(), inner1) << "arrows stay within the parent";
  // A control that wants arrows keeps them.
  inner1->DlgCode = DLGC_WANTARROWS;
  // Inner1 now claims arrows, so Right stays with it and arrives at OnKeyDown as an ordinary key.
  WORD got = 0;
  inner1->OnKeyDown = [&](TObject*, WORD& key, TShiftState) { got = key; };
  Input.Key(VK_RIGHT);
  Pump();
  EXPECT_EQ(Focused(), inner1);
  EXPECT_EQ(got, VK_RIGHT);
}

TEST_F(FocusTest, DialogCharsAndKeysReachTheControlsThatTakeThem) {
  auto* save = Make<TAccelButton>(Form, "Save", Bounds(120, 10, 60, 20));
  save->SetCaption("&Save");
  auto* ok = Make<TAccelButton>(Form, "Ok", Bounds(190, 10, 60, 20));
  ok->SetCaption("OK");
  ok->Default = true;
  ShowForm();
  // Alt+S arrives at the form as a dialog character, and Save's accelerator matches it.
  Input.KeyDown(VK_MENU);
  Input.Key('S');
  Input.KeyUp(VK_MENU);
  Pump();
  EXPECT_EQ(save->Pressed, 1) << "Alt+S";
  Input.Key('S');
  Pump();
  EXPECT_EQ(save->Pressed, 2) << "a plain letter goes to the form as a dialog character too";
  Input.Key(VK_RETURN);
  Pump();
  EXPECT_EQ(ok->Pressed, 1) << "Enter is a dialog key for the default button";
  // The focused control that wants Enter gets it as a key instead.
  save->WantsReturn = true;
  // Save now answers CM_WANTSPECIALKEY with true for Enter, so the default button Ok must not
  // count a second press.
  save->SetFocus();
  WORD got = 0;
  save->OnKeyDown = [&](TObject*, WORD& key, TShiftState) { got = key; };
  Input.Key(VK_RETURN);
  Pump();
  EXPECT_EQ(ok->Pressed, 1);
  EXPECT_EQ(got, VK_RETURN);
}

TEST_F(FocusTest, AParentSeesItsChildrensKeysFirstThroughChildKey) {
  ShowForm();
  inner1->SetFocus();
  std::vector<WPARAM> childKeys;
  // Wraps the panel's window procedure. The old one is captured by value so other messages still
  // reach it. A nonzero Result for CM_CHILDKEY takes the key away from the focused child.
  panel->WindowProc = [this, &childKeys, old = panel->WindowProc](TMessage& M) {
    if (M.Msg == CM_CHILDKEY) {
      childKeys.push_back(M.WParam);
      M.Result = M.WParam == VK_F2;  // the panel takes F2
      return;
    }
    old(M);
  };
  std::vector<WORD> got;
  inner1->OnKeyDown = [&](TObject*, WORD& key, TShiftState) { got.push_back(key); };
  Input.Key(VK_F2);
  Input.Key(VK_F3);
  Pump();
  EXPECT_EQ(childKeys, (std::vector<WPARAM>{VK_F2, VK_F3}));
  // F2 was taken by the panel, so only F3 reaches Inner1's OnKeyDown.
  EXPECT_EQ(got, std::vector<WORD>{VK_F3});
}

TEST_F(FocusTest, FocusChangesAreBroadcastAndTheClickedControlCancelsModes) {
  ShowForm();
  std::vector<std::string> seen;
  // Wraps a control's window procedure to log focus-change and cancel-mode messages, reading
  // LParam as the control they name, before passing each message on.
  auto spy = [&](TControl* c) {
    c->WindowProc = [c, &seen, old = c->WindowProc](TMessage& M) {
      if (M.Msg == CM_FOCUSCHANGED)
        seen.push_back(c->Name() + " focus " + reinterpret_cast<TControl*>(M.LParam)->Name());
      if (M.Msg == CM_CANCELMODE) seen.push_back(c->Name() + " cancel " + reinterpret_cast<TControl*>(M.LParam)->Name());
      old(M);
    };
  };
  spy(a);
  spy(inner1);
  // Focusing B broadcasts CM_FOCUSCHANGED with B in LParam.
  b->SetFocus();
  // To every control, in the order of the children (the panel came first).
  EXPECT_EQ(seen, (std::vector<std::string>{"Inner1 focus B", "A focus B"}));
  a->SetFocus();
  seen.clear();
  // A is the active control when Inner1 is clicked, so A receives CM_CANCELMODE naming Inner1.
  Input.Click(inner1->Handle());
  Pump();
  EXPECT_EQ(seen.front(), "A cancel Inner1") << "the active control is told of the click elsewhere";
}

}  // namespace
