// Docking a form into the framed controls: a page control gives it a sheet of its own, a framed
// panel a captioned grabber; it is dragged out of either to float and dragged back in, and
// freed while docked it leaves no sheet or zone behind. The grabbers follow the focus.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "controls/base/FcPanel.h"
#include "controls/base/FcSplit.h"
#include "controls/base/FcTabs.h"
#include "platform/controls/StdCtrls.h"
#include "platform/controls/Docking.h"
#include "platform/os/Focus.h"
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

  // The colour the panel shows now at the top-left corner of a client's grabber (no repaint
  // forced: what an invalidation brought about).
  COLORREF GrabberColour(TControl* Client) {
    App.ProcessMessages();
    const TRect g = static_cast<TDockTree*>(Panel->DockManager())->GrabberRect(Client);
    const TPoint at = Panel->ClientToScreen(g.TopLeft());
    const gdi::TSurface shot = App.Presenter().Snapshot(Host->Handle());
    return gdi::ColorOfPixel(shot.Get(at.X - Host->Left(), at.Y - Host->Top()));
  }
  // A shown form docked into Site, with an edit on it when asked.
  std::unique_ptr<TForm> DockedForm(const std::string& Caption, TWinControl* Site, bool WithEdit = false) {
    auto form = std::make_unique<TForm>(nullptr);
    form->SetCaption(Caption);
    if (WithEdit) {
      auto* edit = new TEdit(form.get());
      edit->SetParent(form.get());
      edit->SetBounds(4, 4, 80, 21);
    }
    form->Show();
    EXPECT_TRUE(form->ManualDock(Site));
    App.ProcessMessages();
    return form;
  }
  // The panel's area inside its frame, where its clients are laid out.
  TRect PanelInside() {
    TRect r = Panel->ClientRect();
    static_cast<TWinControl*>(Panel)->AdjustClientRect(r);
    return r;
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

TEST_F(DockingTest, AFloatingFormIsDraggedIntoThePanelBelowACaptionedGrabberAndOutAgainIntoThePageControl) {
  // Back in: a dock drag of the floating form over the panel shows the panel's inside.
  Input.MoveTo(Tool->ClientToScreen({20, 20}));
  App.ProcessMessages();
  Tool->BeginDrag(true);
  Input.MoveTo(Panel->ClientToScreen({120, 100}));
  App.ProcessMessages();
  TRect inside = Panel->ClientRect();
  static_cast<TWinControl*>(Panel)->AdjustClientRect(inside);
  const TPoint a = Panel->ClientToScreen(inside.TopLeft());
  EXPECT_EQ(controls::ShownDockRect(), TRect(a.X, a.Y, a.X + inside.Width(), a.Y + inside.Height()));
  Input.Release();
  App.ProcessMessages();
  ASSERT_EQ(Tool->HostDockSite(), Panel);
  EXPECT_EQ(Tool->Parent(), Panel);
  EXPECT_EQ(EndDockTargets, std::vector<TObject*>{Panel});
  auto* manager = dynamic_cast<TFcPanelDockManager*>(Panel->DockManager());
  ASSERT_NE(manager, nullptr);
  EXPECT_TRUE(Panel->DoubleBuffered());
  // The grabber band of 14 pixels lies on top of the form, the close button at its right end.
  EXPECT_EQ(Tool->BoundsRect(), TRect(inside.Left, inside.Top + 14, inside.Right, inside.Bottom));
  const TRect grabber = manager->GrabberRect(Tool.get());
  EXPECT_EQ(grabber, TRect(inside.Left, inside.Top, inside.Right, inside.Top + 14));
  EXPECT_EQ(manager->CloseButtonRect(grabber), TRect(inside.Right - 15, inside.Top + 1, inside.Right - 2, inside.Top + 12));
  EXPECT_EQ(manager->CaptionFont()->Name(), "Verdana");
  EXPECT_EQ(manager->ButtonFont()->Name(), "Marlett");

  // Out again: pressing the grabber drags the form, here into the page control.
  const TPoint from = Panel->ClientToScreen({grabber.Left + 30, grabber.Top + 6});
  DragAndDrop(from, Pages->ClientToScreen({120, 100}));
  EXPECT_EQ(Tool->HostDockSite(), Pages);
  EXPECT_EQ(Pages->ActivePage()->Caption(), "Tool");
  EXPECT_EQ(Panel->DockClientCount(), 0);
  EXPECT_TRUE(manager->Clients().empty());
}

TEST_F(DockingTest, ThePanelsUnDockEventKeepsItsClientAndTheCloseButtonHidesIt) {
  ASSERT_TRUE(Tool->ManualDock(Panel));
  App.ProcessMessages();
  TControl* undocked = nullptr;
  Panel->OnUnDock = [&undocked](TObject*, TControl* Client, TWinControl*, bool& Allow) {
    undocked = Client;
    Allow = false;
  };
  EXPECT_FALSE(Tool->ManualFloat({10, 300, 170, 400}));
  EXPECT_FALSE(Tool->ManualDock(Pages));
  EXPECT_EQ(undocked, Tool.get());
  EXPECT_EQ(Tool->HostDockSite(), Panel);
  EXPECT_EQ(Pages->PageCount(), 1);

  auto* manager = static_cast<TDockTree*>(Panel->DockManager());
  const TRect close = manager->CloseButtonRect(manager->GrabberRect(Tool.get()));
  Input.Click(Panel->ClientToScreen({close.Left + 5, close.Top + 5}));
  App.ProcessMessages();
  EXPECT_FALSE(Tool->Visible());
  EXPECT_TRUE(manager->GrabberRect(Tool.get()).IsEmpty());
  // The form, still docked, is freed after this test's variables: the panel hears it leave.
  Panel->OnUnDock = nullptr;
}

// A docked form that is freed leaves its site as an undock that cannot be refused: its sheet
// goes and the next one is shown.
TEST_F(DockingTest, AFormFreedWhileDockedInThePageControlTakesItsSheetWithIt) {
  std::vector<TControl*> undocked;  // outlives the forms freed at the end
  ASSERT_TRUE(Tool->ManualDock(Pages));
  auto other = DockedForm("Other", Pages);
  Pages->SetActivePage(Pages->Pages(1));
  App.ProcessMessages();
  Pages->OnUnDock = [&undocked](TObject*, TControl* Client, TWinControl*, bool& Allow) {
    undocked.push_back(Client);
    Allow = false;
  };
  TControl* const freed = Tool.get();
  Tool.reset();
  App.ProcessMessages();
  EXPECT_EQ(undocked, std::vector<TControl*>{freed});
  ASSERT_EQ(Pages->PageCount(), 2);
  EXPECT_EQ(Pages->Pages(0)->Caption(), "Home");
  EXPECT_EQ(Pages->Pages(1)->Caption(), "Other");
  EXPECT_EQ(Pages->ActivePage(), Pages->Pages(1));
  EXPECT_EQ(Pages->TabIndex(), 1);
  EXPECT_EQ(Pages->DockClientCount(), 1);
  EXPECT_EQ(other->Parent(), Pages->Pages(1));
  EXPECT_TRUE(other->Visible());
  Pages->Repaint();

  // Freed while another page is shown, the form's sheet goes and the page shown stays.
  Pages->SetActivePage(Pages->Pages(0));
  other.reset();
  App.ProcessMessages();
  EXPECT_EQ(Pages->PageCount(), 1);
  EXPECT_EQ(Pages->DockClientCount(), 0);
  ASSERT_NE(Pages->ActivePage(), nullptr);
  EXPECT_EQ(Pages->ActivePage()->Caption(), "Home");
}

// A docked form that is freed gives its zone back: the others take the room, and nothing of
// the panel (its layout, its grabbers, its mouse handling) reaches the freed form any more.
TEST_F(DockingTest, AFormFreedWhileDockedInThePanelGivesItsZoneBack) {
  ASSERT_TRUE(Tool->ManualDock(Panel));
  auto other = DockedForm("Other", Panel);
  auto* manager = static_cast<TDockTree*>(Panel->DockManager());
  const TRect inside = PanelInside();
  ASSERT_LT(other->Height(), inside.Height() / 2);
  const TRect toolGrabber = manager->GrabberRect(Tool.get());
  Panel->OnUnDock = [](TObject*, TControl*, TWinControl*, bool& Allow) { Allow = false; };

  Tool.reset();
  EXPECT_EQ(manager->Clients(), std::vector<TControl*>{other.get()});
  EXPECT_EQ(Panel->DockClientCount(), 1);
  EXPECT_EQ(other->BoundsRect(), TRect(inside.Left, inside.Top + 14, inside.Right, inside.Bottom));
  App.ProcessMessages();
  Panel->Repaint();
  Input.Click(Panel->ClientToScreen({toolGrabber.Left + 30, toolGrabber.Top + 6}));
  App.ProcessMessages();
  EXPECT_EQ(other->HostDockSite(), Panel);
}

// In a panel aligned to the bottom the grabbers stand on the left of the clients, each with
// its close button in the top corner; a press there hides the client and the other takes the
// room, a press lower on the band does not.
TEST_F(DockingTest, OnALeftHandGrabberTheCloseButtonSitsAtTheTopAndHidesTheClient) {
  Pages->Hide();  // the panel runs under it once aligned
  Panel->SetAlign(alBottom);
  ASSERT_TRUE(Tool->ManualDock(Panel));
  auto other = DockedForm("Other", Panel);
  auto* manager = static_cast<TFcPanelDockManager*>(Panel->DockManager());
  const TRect inside = PanelInside();
  const TRect grabber = manager->GrabberRect(Tool.get());
  EXPECT_EQ(grabber, TRect(inside.Left, inside.Top, inside.Left + 14, inside.Bottom));
  const TRect close = manager->CloseButtonRect(grabber);
  EXPECT_EQ(close, TRect(grabber.Left + 1, grabber.Top + 1, grabber.Left + 12, grabber.Top + 12));

  Input.Click(Panel->ClientToScreen({grabber.Left + 7, close.Bottom + 20}));
  App.ProcessMessages();
  EXPECT_TRUE(Tool->Visible()) << "below the close button the band only drags";
  Input.Wait(1000);
  Input.Click(Panel->ClientToScreen({close.Left + 1, close.Bottom - 1}));
  App.RunFor(1100);
  EXPECT_FALSE(Tool->Visible());
  EXPECT_EQ(Tool->HostDockSite(), Panel);
  EXPECT_EQ(other->BoundsRect(), TRect(inside.Left + 14, inside.Top, inside.Right, inside.Bottom));
}

// A grabber shows its client as active while the focus is in it. The panel repaints its
// grabbers when a docked control tells it of a focus change (WM_COMMAND) ...
TEST_F(DockingTest, TheGrabbersFollowTheFocusBetweenDockedControls) {
  TEdit* edits[2];
  for (TEdit*& edit : edits) {
    edit = new TEdit(Host.get());
    edit->SetParent(Host.get());
    edit->SetBounds(10, 250, 80, 21);
    ASSERT_TRUE(edit->ManualDock(Panel));
  }
  Host->SetActiveControl(edits[0]);
  Input.Click(edits[0]->Handle());
  const COLORREF active = ColorToRGB(clActiveCaption), inactive = ColorToRGB(clInactiveCaption);
  ASSERT_NE(active, inactive);
  ASSERT_EQ(GrabberColour(edits[0]), active);
  Input.Click(edits[1]->Handle());
  EXPECT_EQ(GrabberColour(edits[0]), inactive);
  EXPECT_EQ(GrabberColour(edits[1]), active);
}

// ... and when a click into a docked form activates the window (WM_MOUSEACTIVATE), which is
// all the panel hears of it.
TEST_F(DockingTest, TheGrabbersFollowAClickThatActivatesTheWindow) {
  auto first = DockedForm("First", Panel, true);
  auto second = DockedForm("Second", Panel, true);
  TControl* firstEdit = first->Controls(0);
  TControl* secondEdit = second->Controls(0);
  Input.Click(static_cast<TWinControl*>(firstEdit)->Handle());
  const COLORREF active = ColorToRGB(clActiveCaption), inactive = ColorToRGB(clInactiveCaption);
  ASSERT_EQ(GrabberColour(first.get()), active);
  SetActiveWindow(Tool->Handle());
  App.ProcessMessages();
  Panel->Repaint();
  ASSERT_NE(GetActiveWindow(), Host->Handle());
  Input.Click(static_cast<TWinControl*>(secondEdit)->Handle());
  App.ProcessMessages();
  ASSERT_EQ(GetActiveWindow(), Host->Handle());
  EXPECT_EQ(GrabberColour(first.get()), inactive);
  EXPECT_EQ(GrabberColour(second.get()), active);
}

TEST_F(DockingTest, ADoubleClickOnADockedFormsTabFloatsItUnlessTheControlSaysNo) {
  ASSERT_TRUE(Tool->ManualDock(Pages));
  App.ProcessMessages();
  Pages->SetDblClickUndocks(false);
  Input.DoubleClick(TabCentre(1));
  App.ProcessMessages();
  EXPECT_EQ(Tool->HostDockSite(), Pages);
  Pages->SetDblClickUndocks(true);
  Input.Wait(1000);
  Input.DoubleClick(TabCentre(1));
  App.RunFor(1100);
  EXPECT_TRUE(Tool->Floating());
  EXPECT_EQ(Tool->Width(), 160);
  EXPECT_EQ(Tool->Height(), 100);
  EXPECT_EQ(Pages->PageCount(), 1);
}

TEST_F(DockingTest, TheSplitterPassesItsPanesDockingEventsOnAsTheSender) {
  auto* splitter = new TFcSplitter(Host.get());
  splitter->SetParent(Host.get());
  splitter->SetBounds(0, 0, 300, 200);
  splitter->UpperLeft()->SetDockSite(true);
  splitter->LowerRight()->SetDockSite(true);
  std::vector<std::string> events;
  auto note = [&events, splitter](const char* Name) {
    return [&events, splitter, Name](TObject* Sender, auto&&...) {
      events.push_back(std::string(Name) + (Sender == splitter ? "" : " (wrong sender)"));
    };
  };
  splitter->OnULDockDrop = note("UL drop");
  splitter->OnULUnDock = note("UL undock");
  splitter->OnLRDockDrop = note("LR drop");
  splitter->OnLRUnDock = note("LR undock");
  splitter->OnULGetSiteInfo = note("UL site");
  splitter->OnLRGetSiteInfo = note("LR site");
  splitter->OnULDockOver = note("UL over");
  splitter->OnLRDockOver = note("LR over");
  TFcSplitterPane* upper = splitter->UpperLeft()->Pane();
  TFcSplitterPane* lower = splitter->LowerRight()->Pane();
  ASSERT_TRUE(Tool->ManualDock(upper));
  ASSERT_TRUE(Tool->ManualDock(lower));
  ASSERT_TRUE(Tool->ManualFloat({10, 300, 170, 400}));
  TRect r;
  bool can = true;
  upper->GetSiteInfo(Tool.get(), r, {}, can);
  lower->GetSiteInfo(Tool.get(), r, {}, can);
  TDragDockObject drag(Tool.get());
  bool accept = true;
  upper->DockOver(&drag, 0, 0, dsDragMove, accept);
  lower->DockOver(&drag, 0, 0, dsDragMove, accept);
  EXPECT_EQ(events, (std::vector<std::string>{"UL drop", "UL undock", "LR drop", "LR undock", "UL site", "LR site",
                                              "UL over", "LR over"}));
  // A pane that is a dock site takes the mouse itself; others let it through to the splitter.
  EXPECT_NE(upper->Perform(WM_NCHITTEST, 0, 0), HTTRANSPARENT);
  splitter->LowerRight()->SetDockSite(false);
  EXPECT_EQ(lower->Perform(WM_NCHITTEST, 0, 0), HTTRANSPARENT);
}

// The fixture's windows with the form docked into the page control, and then into the panel.
TEST_F(DockingTest, DockedFormsLookAsKept) {
  auto* label = new TFcPanel(Tool.get());
  label->SetParent(Tool.get());
  label->SetAlign(alClient);
  label->SetColor(clWhite);
  label->SetBorderOuter(fsNone);
  ASSERT_TRUE(Tool->ManualDock(Pages));
  App.ProcessMessages();
  const gdi::TSurface inPages = App.Presenter().Snapshot(Host->Handle());
  ASSERT_TRUE(Tool->ManualDock(Panel));
  App.ProcessMessages();
  const gdi::TSurface inPanel = App.Presenter().Snapshot(Host->Handle());
  if (const char* dir = std::getenv("OSTROVEL_WINDOW_PNGS")) {
    test::SavePng(inPages, std::string(dir) + "/docked-in-page-control.png");
    test::SavePng(inPanel, std::string(dir) + "/docked-in-panel.png");
  }
  EXPECT_TRUE(test::MatchesSnapshot(inPages, "fc-docked-in-page-control", 24, 300));
  EXPECT_TRUE(test::MatchesSnapshot(inPanel, "fc-docked-in-panel", 24, 300));
}

}  // namespace
