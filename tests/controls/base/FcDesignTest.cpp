// The framed controls while they are being designed (csDesigning) on a form with a designer:
// the splitter's hatched panes, the bar that keeps the mouse while the designer gets the rest,
// the designer told of a moved bar, the pane chosen for new controls, the status bar's children
// kept out of the designer's view in simple mode, and the page control whose other tabs take a
// left click while the designer gets the rest.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "controls/base/FcPanel.h"
#include "controls/base/FcSplit.h"
#include "controls/base/FcTabs.h"
#include "platform/controls/StdCtrls.h"
#include "platform/gdi/Colors.h"
#include "platform/os/Input.h"
#include "platform/os/Presenter.h"
#include "tests/controls/base/RecordingDesigner.h"
#include "tests/support/HeadlessApp.h"
#include "tests/support/InputDriver.h"
#include "tests/support/Snapshot.h"

namespace {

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
  test::TRecordingDesigner Designer;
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
  EXPECT_EQ(Designer.Count(Split->UpperLeftPane(), WM_LBUTTONDOWN), 1u);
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
  EXPECT_EQ(Designer.Count(Split, WM_LBUTTONDOWN), 1u);

  // Shift and Ctrl coming down during a drag leave the rest of it with the bar.
  Press({121, 50});
  MoveTo({131, 50});
  Input.KeyDown(VK_SHIFT);
  Input.KeyDown(VK_CONTROL);
  MoveTo({141, 50});
  Release();
  Input.KeyUp(VK_CONTROL);
  Input.KeyUp(VK_SHIFT);
  App.ProcessMessages();
  EXPECT_EQ(Split->Position(), 140);
  EXPECT_EQ(Designer.Count(Split, WM_LBUTTONUP), 0u);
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

// A page control below the splitter: three sheets, the third one's tab disabled, the first active.
class FcDesignTabsTest : public FcDesignTest {
 protected:
  FcDesignTabsTest() {
    Pages = new TFcPageControl(Form.get());
    Pages->SetParent(Form.get());
    Pages->SetBounds(0, 100, 300, 100);
    for (const char* caption : {"One", "Two", "Three"}) {
      auto* sheet = new TFcTabSheet(Form.get());
      sheet->SetCaption(caption);
      sheet->SetPageControl(Pages);
    }
    Pages->Pages(2)->SetTabEnabled(false);
    Pages->SetActivePageIndex(0);
    Pages->OnTabClick = [this](TObject*) { ++TabClicks; };
    Edit = new TEdit(Form.get());
    Edit->SetParent(Form.get());
    Edit->SetBounds(210, 0, 80, 20);
  }
  TPoint TabPoint(int Index) {
    const TRect r = Pages->GetTabRect(Index);
    return Form->ScreenToClient(Pages->ClientToScreen({(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}));
  }
  void ClickTab(int Index, test::TInputDriver::TButton Button = test::TInputDriver::TButton::Left) {
    Input.Click(Form->Handle(), TabPoint(Index), Button);
    App.RunFor(1000);  // no two clicks make a double click
  }
  TFcPageControl* Pages = nullptr;
  TEdit* Edit = nullptr;
  int TabClicks = 0;
};

TEST_F(FcDesignTabsTest, ALeftClickOnAnotherTabSwitchesAndTheDesignerGetsTheRest) {
  Pages->SetHotTrack(true);
  Design();
  Show();
  Form->SetActiveControl(Edit);
  // Another tab: the control switches to it, press and release alike.
  ClickTab(1);
  EXPECT_EQ(Pages->ActivePageIndex(), 1);
  EXPECT_EQ(TabClicks, 1);
  EXPECT_EQ(Designer.Count(Pages, WM_LBUTTONDOWN), 0u);
  EXPECT_EQ(Designer.Count(Pages, WM_LBUTTONUP), 0u) << "the release of the control's press is its own";
  EXPECT_FALSE(Pages->Focused()) << "no focus taken at design time";

  // The active tab is the designer's (to select the control), and so is the empty strip.
  ClickTab(1);
  Input.Click(Form->Handle(), Form->ScreenToClient(Pages->ClientToScreen({290, 5})));
  App.RunFor(1000);
  EXPECT_EQ(Designer.Count(Pages, WM_LBUTTONDOWN), 2u);
  EXPECT_EQ(TabClicks, 1);

  // A disabled tab is chosen too, which it never is at run time.
  ClickTab(2);
  EXPECT_EQ(Pages->ActivePageIndex(), 2);

  // The right button belongs to the designer even over another tab; the pointer passing over
  // the tabs lights none of them.
  ClickTab(0, test::TInputDriver::TButton::Right);
  EXPECT_EQ(Pages->ActivePageIndex(), 2);
  EXPECT_EQ(Designer.Count(Pages, WM_RBUTTONDOWN), 1u);
  EXPECT_EQ(Pages->HotTab(), -1);
}

TEST_F(FcDesignTabsTest, NoTabIsDraggedIntoAnotherOrderAtDesignTime) {
  Pages->SetAllowTabDragging(true);
  Design();
  Show();
  Input.MoveTo(Form->Handle(), TabPoint(1));
  Input.Press();
  App.ProcessMessages();
  for (int step = 1; step <= 4; ++step) {
    const TPoint from = TabPoint(1), to = TabPoint(0);
    Input.MoveTo(Form->Handle(), {from.X + (to.X - from.X) * step / 4, from.Y});
    App.ProcessMessages();
  }
  EXPECT_FALSE(Pages->Dragging());
  Input.Release();
  App.ProcessMessages();
  EXPECT_EQ(Pages->ActivePageIndex(), 1);
  EXPECT_EQ(Pages->Pages(1)->Caption(), "Two");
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
