// Docking a form into the framed controls: a page control gives it a sheet of its own, a framed
// panel a captioned grabber; it is dragged out of either to float and dragged back in.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "controls/base/FcPanel.h"
#include "controls/base/FcSplit.h"
#include "controls/base/FcTabs.h"
#include "platform/controls/Docking.h"
#include "platform/os/WindowPos.h"
#include "tests/support/HeadlessApp.h"
#include "tests/support/InputDriver.h"
#include "tests/support/Snapshot.h"

namespace {

class DockingTest : public test::HeadlessTest {
 protected:
  DockingTest() : Host(std::make_unique<TForm>(nullptr)), Tool(std::make_unique<TForm>(nullptr)) {
    Host->SetBorderStyle(bsNone);
    Host->SetBounds(0, 0, 500, 220);
    Pages = new TFcPageControl(Host.get());
    Pages->SetParent(Host.get());
    Pages->SetBounds(5, 5, 240, 200);
    Pages->SetDockSite(true);
    auto* sheet = new TFcTabSheet(Host.get());
    sheet->SetCaption("Home");
    sheet->SetPageControl(Pages);
    Pages->SetActivePage(sheet);
    Panel = new TFcPanel(Host.get());
    Panel->SetParent(Host.get());
    Panel->SetBounds(255, 5, 240, 200);
    Panel->SetBorderOuter(fsFlat);
    Panel->SetDockSite(true);
    Panel->SetUseDockManager(true);
    Host->Show();

    Tool->SetCaption("Tool");
    Tool->SetBounds(100, 300, 160, 100);
    Tool->SetColor(clWhite);
    Tool->SetDragKind(dkDock);
    Tool->OnEndDock = [this](TObject*, TObject* Target, int, int) { EndDockTargets.push_back(Target); };
    Tool->Show();
    App.ProcessMessages();
  }

  // The screen point at the middle of a tab.
  TPoint TabCentre(int Tab) {
    const TRect r = Pages->TabRect(Tab);
    return Pages->ClientToScreen({(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
  }
  TRect ScreenRect(TControl* Control) {
    const TPoint a = Control->ClientToScreen({0, 0});
    return {a.X, a.Y, a.X + Control->Width(), a.Y + Control->Height()};
  }
  // Presses at From, moves to To in steps and releases there, checking the dock rectangle
  // shown just before the release.
  TRect DragAndDrop(TPoint From, TPoint To) {
    Input.MoveTo(From);
    Input.Press();
    for (int i = 1; i <= 4; ++i) Input.MoveTo({From.X + (To.X - From.X) * i / 4, From.Y + (To.Y - From.Y) * i / 4});
    App.ProcessMessages();
    const TRect shown = controls::ShownDockRect();
    Input.Release();
    App.ProcessMessages();
    return shown;
  }

  std::unique_ptr<TForm> Host;
  std::unique_ptr<TForm> Tool;
  TFcPageControl* Pages = nullptr;
  TFcPanel* Panel = nullptr;
  std::vector<TObject*> EndDockTargets;
  test::TInputDriver Input;
};

TEST_F(DockingTest, AFormDockedIntoThePageControlGetsASheetThatFollowsItsCaptionAndVisibility) {
  ASSERT_TRUE(Tool->ManualDock(Pages));
  ASSERT_EQ(Pages->PageCount(), 2);
  TFcTabSheet* sheet = Pages->Pages(1);
  EXPECT_EQ(sheet->Caption(), "Tool");
  EXPECT_EQ(sheet->Owner(), Pages);
  EXPECT_EQ(Pages->ActivePage(), sheet);
  EXPECT_EQ(Tool->Parent(), sheet);
  EXPECT_EQ(Tool->HostDockSite(), Pages);
  EXPECT_EQ(Tool->Align(), alClient);
  EXPECT_FALSE(Tool->Floating());
  EXPECT_EQ(Pages->DockClientCount(), 1);
  App.ProcessMessages();
  EXPECT_EQ(Tool->BoundsRect(), sheet->ClientRect());
  // A docked form has no frame of its own: its window is all client area.
  TRect window;
  GetWindowRect(Tool->Handle(), &window);
  EXPECT_EQ(window, ScreenRect(Tool.get()));

  Tool->SetCaption("Mixer\r\nsecond line");
  EXPECT_EQ(sheet->Caption(), "Mixer");
  Tool->Hide();
  EXPECT_FALSE(sheet->TabVisible());
  Tool->Show();
  EXPECT_TRUE(sheet->TabVisible());

  // A client on one of the pages may not dock there again.
  TRect influence;
  bool canDock = true;
  Pages->GetSiteInfo(Tool.get(), influence, {}, canDock);
  EXPECT_FALSE(canDock);
}

TEST_F(DockingTest, AFormIsDraggedOutOfItsTabToFloatAndTheSheetGoes) {
  ASSERT_TRUE(Tool->ManualDock(Pages));
  App.ProcessMessages();
  const TPoint from = TabCentre(1);
  const TRect docked = ScreenRect(Tool.get());
  const TPoint to{from.X + 60, 420};
  const TRect shown = DragAndDrop(from, to);
  // The frame showed where the form would float: its size before docking, held where grabbed.
  const TPoint corner{to.X - (from.X - docked.Left), to.Y - (from.Y - docked.Top)};
  EXPECT_EQ(shown, TRect(corner.X, corner.Y, corner.X + 160, corner.Y + 100));
  EXPECT_TRUE(controls::ShownDockRect().IsEmpty());

  EXPECT_TRUE(Tool->Floating());
  EXPECT_EQ(Tool->Parent(), nullptr);
  EXPECT_EQ(Tool->HostDockSite(), nullptr);
  EXPECT_EQ(Tool->BoundsRect(), shown);
  EXPECT_TRUE(IsWindowVisible(Tool->Handle()));
  EXPECT_EQ(Pages->PageCount(), 1);
  EXPECT_EQ(Pages->ActivePage()->Caption(), "Home");
  EXPECT_EQ(Pages->DockClientCount(), 0);
  EXPECT_EQ(EndDockTargets, std::vector<TObject*>{nullptr});
}

}  // namespace
