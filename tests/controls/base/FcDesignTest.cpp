// The framed controls while they are being designed (csDesigning) on a form with a designer:
// the splitter's hatched panes, the bar that keeps the mouse while the designer gets the rest,
// the designer told of a moved bar, the pane chosen for new controls, and the status bar's
// children kept out of the designer's view in simple mode.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "controls/base/FcPanel.h"
#include "controls/base/FcSplit.h"
#include "platform/controls/StdCtrls.h"
#include "platform/gdi/Colors.h"
#include "platform/os/Input.h"
#include "platform/os/Presenter.h"
#include "tests/support/HeadlessApp.h"
#include "tests/support/InputDriver.h"
#include "tests/support/Snapshot.h"

namespace {

// Counts what a designer is told and keeps the mouse messages it is given, with their senders.
class TRecordingDesigner : public TFormDesigner {
 public:
  void Modified() override { ++Modifications; }
  void MouseMessage(TControl* Sender, TMessage& Message) override { Mouse.push_back({Sender, Message.Msg}); }
  struct TMouse {
    TControl* Sender;
    UINT Msg;
  };
  int Modifications = 0;
  std::vector<TMouse> Mouse;
};

class FcDesignTest : public test::HeadlessTest {
 protected:
  FcDesignTest() : Form(std::make_unique<TForm>(nullptr)) {
    Form->SetBorderStyle(bsNone);
    Form->SetBounds(0, 0, 300, 200);
    Form->SetColor(clWhite);
    Split = new TFcSplitter(Form.get());
    Split->SetParent(Form.get());
    Split->SetBounds(0, 0, 200, 100);
    Split->SetRealTimeDrag(true);
  }
  ~FcDesignTest() override { os::ResetInput(); }

  void Design() {
    Form->SetDesigner(&Designer);
    Form->SetDesigning(true);
  }
  void Show() {
    Form->Show();
    App.ProcessMessages();
  }
  void MoveTo(TPoint SplitPoint) {
    Input.MoveTo(Form->Handle(), Form->ScreenToClient(Split->ClientToScreen(SplitPoint)));
    App.ProcessMessages();
  }
  void Press(TPoint SplitPoint) {
    MoveTo(SplitPoint);
    Input.Press();
    App.ProcessMessages();
  }
  void Release() {
    Input.Release();
    App.ProcessMessages();
  }
  // The mouse messages the designer was given by Sender.
  std::vector<UINT> DesignerMouse(TControl* Sender, UINT Msg) const {
    std::vector<UINT> out;
    for (const auto& m : Designer.Mouse)
      if (m.Sender == Sender && m.Msg == Msg) out.push_back(m.Msg);
    return out;
  }

  TRecordingDesigner Designer;
  std::unique_ptr<TForm> Form;
  TFcSplitter* Split = nullptr;
  test::TInputDriver Input;
};

// Two designed splitters on white: a horizontal one whose panes are both hatched from lower
// left to upper right (the upper-left one also outlined in dots), and a vertical one whose
// upper pane is hatched the other way and whose framed lower pane is not hatched at all.
TEST_F(FcDesignTest, BorderlessPanesAreHatchedWhileDesigned) {
  auto* vertical = new TFcSplitter(Form.get());
  vertical->SetParent(Form.get());
  vertical->SetBounds(0, 110, 200, 80);
  vertical->SetOrientation(orVertical);
  vertical->SetPosition(36);
  vertical->LowerRight()->SetBorderOuter(fsFlat);
  for (TFcSplitter* s : {Split, vertical}) {
    s->SetColor(clWhite);
    s->UpperLeft()->SetColor(clWhite);
    s->LowerRight()->SetColor(clWhite);
  }
  Show();
  const COLORREF white = RGB(255, 255, 255), grey = RGB(128, 128, 128);
  auto greys = [&](const gdi::TSurface& Shot, TControl* Pane) {
    int n = 0;
    const TPoint at = Form->ScreenToClient(Pane->ClientToScreen({0, 0}));
    for (int y = 0; y < Pane->Height(); ++y)
      for (int x = 0; x < Pane->Width(); ++x) n += gdi::ColorOfPixel(Shot.Get(at.X + x, at.Y + y)) == grey;
    return n;
  };
  EXPECT_EQ(greys(App.Presenter().Snapshot(Form->Handle()), Split->UpperLeftPane()), 0) << "nothing at run time";

  Form->Hide();
  Design();
  Show();
  const gdi::TSurface shot = App.Presenter().Snapshot(Form->Handle());
  if (const char* dir = std::getenv("OSTROVEL_WINDOW_PNGS")) test::SavePng(shot, std::string(dir) + "/splitter-design.png");
  EXPECT_TRUE(test::MatchesSnapshot(shot, "splitter-design"));
  EXPECT_GT(greys(shot, Split->UpperLeftPane()), 200);
  EXPECT_GT(greys(shot, vertical->UpperLeftPane()), 200);
  EXPECT_EQ(greys(shot, vertical->LowerRightPane()), 0) << "a framed pane shows its frame instead";
  EXPECT_EQ(gdi::ColorOfPixel(shot.Get(150, 50)), white) << "hatching leaves gaps";

  // Turning the splitter turns the hatching of its panes.
  vertical->SetOrientation(orHorizontal);
  App.ProcessMessages();
  const gdi::TSurface turned = App.Presenter().Snapshot(Form->Handle());
  const TPoint ul = Form->ScreenToClient(vertical->UpperLeftPane()->ClientToScreen({0, 0}));
  const TPoint reference = Form->ScreenToClient(Split->UpperLeftPane()->ClientToScreen({0, 0}));
  int same = 0;
  for (int y = 2; y < 30; ++y)
    for (int x = 2; x < 30; ++x)
      same += gdi::ColorOfPixel(turned.Get(ul.X + x, ul.Y + y)) ==
              gdi::ColorOfPixel(turned.Get(reference.X + x, reference.Y + y));
  EXPECT_EQ(same, 28 * 28) << "hatched like the horizontal splitter's pane";
}

TEST_F(FcDesignTest, TheBarKeepsTheMouseAndTheDesignerGetsTheRest) {
  Design();
  Show();
  // A click in a pane is the designer's (selecting the pane); the pane never sees it.
  Press({40, 50});
  Release();
  EXPECT_EQ(DesignerMouse(Split->UpperLeftPane(), WM_LBUTTONDOWN).size(), 1u);
  EXPECT_EQ(Split->Position(), 100);

  // The bar is dragged as at run time; the designer hears of the move, not of the mouse.
  const size_t before = Designer.Mouse.size();
  Press({101, 50});
  MoveTo({111, 50});
  MoveTo({121, 50});
  Release();
  EXPECT_EQ(Split->Position(), 120);
  EXPECT_GT(Designer.Modifications, 0);
  for (size_t i = before; i < Designer.Mouse.size(); ++i) EXPECT_NE(Designer.Mouse[i].Sender, Split);

  // With Shift and Ctrl held the designer has the bar too (to select the splitter itself).
  Input.KeyDown(VK_SHIFT);
  Input.KeyDown(VK_CONTROL);
  Press({121, 50});
  MoveTo({141, 50});
  Release();
  Input.KeyUp(VK_CONTROL);
  Input.KeyUp(VK_SHIFT);
  App.ProcessMessages();
  EXPECT_EQ(Split->Position(), 120);
  EXPECT_EQ(DesignerMouse(Split, WM_LBUTTONDOWN).size(), 1u);
}

TEST_F(FcDesignTest, OnlyARealMoveAtDesignTimeTellsTheDesigner) {
  Form->SetDesigner(&Designer);
  Split->SetPosition(60);
  EXPECT_EQ(Designer.Modifications, 0) << "at run time there is no one to tell";
  Form->SetDesigning(true);
  Split->SetPosition(70);
  EXPECT_EQ(Designer.Modifications, 1);
  Split->SetPosition(70);
  Split->SetPosition(500);  // held back by the control's edge: a move still
  EXPECT_EQ(Designer.Modifications, 2);
  Split->SetPosition(500);  // held back to where it already is: no move
  EXPECT_EQ(Designer.Modifications, 2);
  Split->SetComponentState(csLoading, true);
  Split->SetPosition(30);
  Split->SetComponentState(csLoading, false);
  EXPECT_EQ(Designer.Modifications, 2) << "not while loading";
}

TEST_F(FcDesignTest, ChoosingThePaneForNewControlsFocusesItsFirstControl) {
  auto* first = new TEdit(Form.get());
  first->SetParent(Split->UpperLeftPane());
  auto* second = new TEdit(Form.get());
  second->SetParent(Split->LowerRightPane());
  Show();
  Form->SetActiveControl(first);

  // At run time the choice is only stored.
  Split->SetSelectedPane(spLowerRight);
  EXPECT_EQ(Form->ActiveControl(), first);
  Split->SetSelectedPane(spUpperLeft);

  Design();
  Split->SetSelectedPane(spLowerRight);
  EXPECT_EQ(Split->SelectedPaneControl(), Split->LowerRightPane());
  EXPECT_EQ(Split->LowerRightPane()->TabOrder(), 0) << "the chosen pane comes first";
  EXPECT_EQ(Form->ActiveControl(), second);

  // With the focus elsewhere the choice leaves it there.
  auto* outside = new TEdit(Form.get());
  outside->SetParent(Form.get());
  outside->SetBounds(210, 0, 80, 20);
  Form->SetActiveControl(outside);
  Split->SetSelectedPane(spUpperLeft);
  EXPECT_EQ(Split->UpperLeftPane()->TabOrder(), 0);
  EXPECT_EQ(Form->ActiveControl(), outside);
}

TEST_F(FcDesignTest, SimpleStatusHidesTheChildrenFromTheDesignerToo) {
  auto* bar = new TFcStatusBar(Form.get());
  bar->SetParent(Form.get());
  auto* pane = new TFcPanel(Form.get());
  pane->SetParent(bar);
  Design();
  bar->SetSimpleStatus(true);
  EXPECT_FALSE(pane->Visible());
  EXPECT_TRUE(pane->ControlStyle().Contains(csNoDesignVisible));
  bar->SetSimpleStatus(false);
  EXPECT_TRUE(pane->Visible());
  EXPECT_FALSE(pane->ControlStyle().Contains(csNoDesignVisible));
}

}  // namespace
