// The dock tree of a dock site: zones split beside the client a new one is dropped on, grabbers
// on top or on the left as the site is aligned, their close buttons, zones given back when a
// client leaves; a site refusing a client; a plain control floating in a host form of its own;
// a client freed while docked.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "platform/controls/Docking.h"
#include "platform/controls/ExtCtrls.h"
#include "tests/support/HeadlessApp.h"
#include "tests/support/InputDriver.h"

namespace {

class DockTreeTest : public test::HeadlessTest {
 protected:
  DockTreeTest() : Form(std::make_unique<TForm>(nullptr)) {
    Form->SetBorderStyle(bsNone);
    Form->SetBounds(0, 0, 400, 300);
    Site = new TPanel(Form.get());
    Site->SetParent(Form.get());
    Site->SetBevelOuter(bvNone);
    Site->SetBounds(0, 0, 400, 200);
    Site->SetDockSite(true);
    Site->SetUseDockManager(true);
    for (auto*& client : Clients) {
      client = new TPanel(Form.get());
      client->SetParent(Form.get());
      client->SetBounds(0, 250, 50, 40);
      client->SetDragKind(dkDock);
    }
    Form->Show();
    App.ProcessMessages();
  }
  TDockTree* Tree() { return static_cast<TDockTree*>(Site->DockManager()); }

  std::unique_ptr<TForm> Form;
  TPanel* Site = nullptr;
  TPanel* Clients[3] = {};
};

TEST_F(DockTreeTest, ClientsShareTheSiteInZonesBelowGrabbersAndGiveThemBackWhenTheyLeave) {
  ASSERT_NE(Tree(), nullptr);
  ASSERT_TRUE(Clients[0]->ManualDock(Site));
  EXPECT_EQ(Clients[0]->BoundsRect(), TRect(0, 12, 400, 200));
  // Dropped without a client to go beside: below the others.
  ASSERT_TRUE(Clients[1]->ManualDock(Site));
  EXPECT_EQ(Clients[0]->BoundsRect(), TRect(0, 12, 400, 100));
  EXPECT_EQ(Clients[1]->BoundsRect(), TRect(0, 112, 400, 200));
  // Dropped on the left of the second: that zone splits side by side.
  ASSERT_TRUE(Clients[2]->ManualDock(Site, Clients[1], alLeft));
  EXPECT_EQ(Clients[2]->BoundsRect(), TRect(0, 112, 200, 200));
  EXPECT_EQ(Clients[1]->BoundsRect(), TRect(200, 112, 400, 200));
  EXPECT_EQ(Tree()->Clients(), (std::vector<TControl*>{Clients[0], Clients[2], Clients[1]}));
  EXPECT_EQ(Site->DockClientCount(), 3);

  TAlign side = alNone;
  EXPECT_EQ(Tree()->GetControlAt({205, 150}, side), Clients[1]);
  EXPECT_EQ(side, alLeft);
  EXPECT_EQ(Tree()->GetControlAt({300, 150}, side), Clients[1]);
  EXPECT_EQ(side, alClient);

  // Leaving: the first takes the whole upper zone back, the split zone is given up.
  ASSERT_TRUE(Clients[2]->ManualFloat({10, 10, 60, 50}));
  EXPECT_EQ(Clients[1]->BoundsRect(), TRect(0, 112, 400, 200));
  ASSERT_TRUE(Clients[0]->ManualDock(nullptr));
  EXPECT_EQ(Clients[1]->BoundsRect(), TRect(0, 12, 400, 200));
  EXPECT_EQ(Tree()->Clients(), std::vector<TControl*>{Clients[1]});
  EXPECT_EQ(Site->DockClientCount(), 1);
}

TEST_F(DockTreeTest, ASiteAlignedToTheTopPutsClientsSideBySideWithGrabbersOnTheLeft) {
  Site->SetAlign(alTop);
  ASSERT_TRUE(Clients[0]->ManualDock(Site));
  ASSERT_TRUE(Clients[1]->ManualDock(Site));
  EXPECT_EQ(Clients[0]->BoundsRect(), TRect(12, 0, 200, 200));
  EXPECT_EQ(Clients[1]->BoundsRect(), TRect(212, 0, 400, 200));
  EXPECT_EQ(Tree()->GrabberRect(Clients[1]), TRect(200, 0, 212, 200));
  // The site follows its new size.
  Site->SetHeight(100);
  App.ProcessMessages();
  EXPECT_EQ(Clients[1]->BoundsRect(), TRect(212, 0, 400, 100));
  // The close button at the top of a grabber hides its client; the other takes the room.
  const TRect close = Tree()->CloseButtonRect(Tree()->GrabberRect(Clients[0]));
  EXPECT_EQ(close, TRect(1, 1, 12, 12));
  test::TInputDriver input;
  input.Click(Site->ClientToScreen({close.Left + 1, close.Bottom - 1}));
  App.ProcessMessages();
  EXPECT_FALSE(Clients[0]->Visible());
  EXPECT_EQ(Clients[1]->BoundsRect(), TRect(12, 0, 400, 100));
}

TEST_F(DockTreeTest, APlainControlFloatsInAHostFormAndASiteMayRefuseIt) {
  ASSERT_TRUE(Clients[0]->ManualDock(Site));
  ASSERT_TRUE(Clients[0]->ManualFloat({50, 60, 150, 140}));
  EXPECT_TRUE(Clients[0]->Floating());
  auto* host = dynamic_cast<TFloatingDockHost*>(Clients[0]->Parent());
  ASSERT_NE(host, nullptr);
  EXPECT_EQ(host->BoundsRect(), TRect(50, 60, 150, 140));
  EXPECT_EQ(Clients[0]->Align(), alClient);

  Site->OnGetSiteInfo = [](TObject*, TControl*, TRect&, TPoint, bool& CanDock) { CanDock = false; };
  const TPoint inside = Site->ClientToScreen({100, 100});
  EXPECT_EQ(controls::FindDockSite(Clients[0], inside), nullptr);
  Site->OnGetSiteInfo = nullptr;
  EXPECT_EQ(controls::FindDockSite(Clients[0], inside), Site);

  // Docked again, the host it leaves goes away.
  ASSERT_TRUE(Clients[0]->ManualDock(Site));
  App.ProcessMessages();
  for (int i = 0; i < Screen->CustomFormCount(); ++i)
    EXPECT_EQ(dynamic_cast<TFloatingDockHost*>(Screen->CustomForms(i)), nullptr);
}

// A client freed while docked leaves as an undock the site cannot refuse: the site hears it,
// the others take its zone, and a floating host left empty goes away.
TEST_F(DockTreeTest, AClientFreedWhileDockedLeavesItsSiteAndItsFloatingHost) {
  auto* shape = new TShape(Form.get());
  shape->SetParent(Form.get());
  shape->SetBounds(0, 250, 50, 40);
  ASSERT_TRUE(Clients[0]->ManualDock(Site));
  ASSERT_TRUE(shape->ManualDock(Site));
  ASSERT_TRUE(Clients[1]->ManualDock(Site));
  // The site hears of each while it still sits on it, knowing that it is going away.
  using THeard = std::tuple<TControl*, TWinControl*, bool>;
  std::vector<THeard> heard;
  Site->OnUnDock = [&heard](TObject*, TControl* Client, TWinControl*, bool& Allow) {
    heard.emplace_back(Client, Client->Parent(), Client->HasState(csDestroying));
    Allow = false;
  };
  const std::vector<THeard> expected{{shape, Site, true}, {Clients[1], Site, true}};
  delete shape;
  delete Clients[1];
  Clients[1] = nullptr;
  EXPECT_EQ(heard, expected);
  EXPECT_EQ(Tree()->Clients(), std::vector<TControl*>{Clients[0]});
  EXPECT_EQ(Site->DockClientCount(), 1);
  EXPECT_EQ(Clients[0]->BoundsRect(), TRect(0, 12, 400, 200));
  Site->Repaint();

  // An exception from the site's handling goes to the application; the client goes all the same.
  std::vector<std::string> reported;
  Application->OnException = [&reported](TObject*, const Exception& E) { reported.push_back(E.Message()); };
  Site->OnUnDock = [](TObject*, TControl*, TWinControl*, bool&) { throw Exception("refused"); };
  delete Clients[0];
  Clients[0] = nullptr;
  EXPECT_EQ(reported, std::vector<std::string>{"refused"});
  EXPECT_TRUE(Tree()->Clients().empty());
  EXPECT_EQ(Site->DockClientCount(), 0);

  ASSERT_TRUE(Clients[2]->ManualFloat({50, 60, 150, 140}));
  ASSERT_NE(dynamic_cast<TFloatingDockHost*>(Clients[2]->Parent()), nullptr);
  delete Clients[2];
  Clients[2] = nullptr;
  App.ProcessMessages();
  for (int i = 0; i < Screen->CustomFormCount(); ++i)
    EXPECT_EQ(dynamic_cast<TFloatingDockHost*>(Screen->CustomForms(i)), nullptr);
}

}  // namespace
