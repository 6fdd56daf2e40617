// The main window's four pages behind its bottom tabs: a click on a tab shows its page, the tab
// under the mouse carries the hot bar. With OSTROVEL_WINDOW_PNGS set, the window is written
// with each page shown (Form1-page1.png to Form1-page4.png).
#include <cstdlib>

#include "controls/base/FcGrafx.h"
#include "platform/os/Presenter.h"
#include "tests/app/AppFixture.h"
#include "tests/support/InputDriver.h"
#include "tests/support/Snapshot.h"

namespace {

using namespace apptest;

TPoint Centre(const TRect& R) { return {(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2}; }

TEST_F(AppTest, TheBottomTabsShowEachPageInTurnWithTheHotBarOnTheTabUnderTheMouse) {
  StartProgram();
  Form1->Show();
  App.ProcessMessages();
  TFcPageControl* pages = Form1->FcPageControl1;
  TFcTabSheet* sheets[] = {Form1->TabSheet1, Form1->TabSheet2, Form1->TabSheet3, Form1->TabSheet4};
  ASSERT_EQ(pages->TabCount(), 4);
  EXPECT_EQ(pages->ActivePage(), sheets[0]);
  EXPECT_EQ(pages->TabOrientation(), toBottom);
  EXPECT_EQ(pages->HotTrackStyle(), htsTabBar);
  const char* captions[] = {"广播", "任务", "音乐", "时段"};
  test::TInputDriver input;
  const COLORREF hotBar = ColorToRGB(DarkenColor(pages->Color(), 40));
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(captions[i]);
    EXPECT_EQ(pages->Tabs()->Items(i)->Caption, captions[i]);
    // The tabs are as wide as their two-character captions need, all alike.
    EXPECT_EQ(pages->GetTabRect(i).Width(), pages->GetTabRect(0).Width());
    input.Click(pages->Handle(), Centre(pages->GetTabRect(i)));
    App.ProcessMessages();
    EXPECT_EQ(pages->ActivePage(), sheets[i]);
    EXPECT_EQ(pages->TabIndex(), i);
    for (TFcTabSheet* sheet : sheets) EXPECT_EQ(sheet->Visible(), sheet == sheets[i]) << sheet->Name();
    // The next tab under the mouse: its bar runs along its outer (lower) edge, beside the caption.
    const int next = (i + 1) % 4;
    input.MoveTo(pages->Handle(), Centre(pages->GetTabRect(next)));
    App.ProcessMessages();
    EXPECT_EQ(pages->HotTab(), next);
    const TRect tab = pages->GetTabRect(next);
    const TPoint bar = Form1->ScreenToClient(pages->ClientToScreen({tab.Left + 4, tab.Bottom - 2}));
    gdi::TSurface shot = App.Presenter().Snapshot(Form1->Handle());
    EXPECT_EQ(gdi::ColorOfPixel(shot.Get(bar.X, bar.Y)), hotBar);
    if (const char* dir = std::getenv("OSTROVEL_WINDOW_PNGS"))
      test::SavePng(shot, std::string(dir) + "/Form1-page" + std::to_string(i + 1) + ".png");
  }
}

// A click on another tab takes the focus from the grid of the page shown to the grid of the page
// that comes.
TEST_F(AppTest, ATabClickHandsTheFocusToTheNextPagesGrid) {
  StartProgram();
  Form1->Show();
  App.ProcessMessages();
  TFcPageControl* pages = Form1->FcPageControl1;
  Form1->DBGridGd1->SetFocus();
  App.ProcessMessages();
  ASSERT_TRUE(Form1->DBGridGd1->Focused());
  test::TInputDriver input;
  input.Click(pages->Handle(), Centre(pages->GetTabRect(1)));
  App.ProcessMessages();
  EXPECT_EQ(pages->ActivePage(), Form1->TabSheet2);
  EXPECT_TRUE(Form1->DBGridGd2->Focused()) << "focused: " << (Form1->ActiveControl() ? Form1->ActiveControl()->Name() : "none");
}

}  // namespace
