// The shell tree and list while they wait for a share that stops answering: the program's timers
// run meanwhile, and what they ask of the control that waits (a refresh, another folder) comes
// after its fill, whole. The tests' file system stands in for the share; time is virtual.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "controls/shell/FcShellCtrls.h"
#include "platform/os/FileCalls.h"
#include "tests/controls/shell/ShellControlsFixture.h"

namespace {

namespace fs = std::filesystem;

// The home also holds "share" (a share of its own, with a folder) and "zeta".
class StalledShareControlsTest : public shelltest::ShellControlsTest {
 protected:
  StalledShareControlsTest() {
    fs::create_directories(Home / "share" / "Live");
    fs::create_directories(Home / "zeta");
  }
  ~StalledShareControlsTest() override {
    App.Files().AnswerAll();
    os::WaitForFileCalls(10000);
  }
  // Runs Ask once, a second into what follows.
  std::unique_ptr<TTimer> OnceAfterASecond(std::function<void()> Ask) {
    auto timer = std::make_unique<TTimer>(nullptr);
    timer->SetInterval(1000);
    timer->OnTimer = [Ask, t = timer.get()](TObject*) {
      t->SetEnabled(false);
      Ask();
    };
    return timer;
  }
};

// The tree fills the home and waits for the share; a refresh asked meanwhile (as the folder
// watcher's is) comes after the fill: every folder shows once.
TEST_F(StalledShareControlsTest, ARefreshAskedWhileTheTreeWaitsComesAfterItsFill) {
  auto* tree = new TFcShellTree(Form.get());
  tree->SetParent(Form.get());
  tree->SetBounds(8, 8, 200, 380);
  tree->SetOptions(tree->Options() - TFcShellTreeOptions{stoDynamicRefresh});
  Show();
  shell::TIdListPtr home = Parse(Home);
  App.Files().Stall((Home / "share").string());
  auto refresh = OnceAfterASecond([tree] { tree->RefreshNodes(); });
  tree->BaseFolder()->SetIdList(home.get());
  App.RunFor(100);
  std::vector<std::string> shown;
  for (TTreeNode* n = tree->Items()->GetFirstNode()->GetFirstChild(); n; n = n->getNextSibling())
    shown.push_back(n->Text());
  EXPECT_EQ(shown, (std::vector<std::string>{"Desktop", "Documents", "Music", "share", "zeta"}));
  EXPECT_FALSE(refresh->Enabled()) << "the refresh was asked during the wait";
}

// The list waits for the share; another folder given to it meanwhile (as a linked tree's
// selection does) is shown once the wait is over, whole, without the share's reason.
TEST_F(StalledShareControlsTest, AFolderAskedForWhileTheListWaitsIsShownAfterTheWait) {
  TFcShellList* list = MakeList();
  Show();
  shell::TIdListPtr share = Parse(Home / "share"), music = Parse(Home / "Music");
  App.Files().Stall((Home / "share").string());
  auto move = OnceAfterASecond([list, &music] { list->Folder()->SetIdList(music.get()); });
  list->Folder()->SetIdList(share.get());
  App.RunFor(100);
  EXPECT_EQ(ShellGetPathFromIdList(list->ShownIdList()), (Home / "Music").string());
  EXPECT_EQ(Names(list), (std::vector<std::string>{"Albums", "A.MP3", "b.mp3", "c.txt", "d.wav"}));
  EXPECT_EQ(list->FillError(), "");
  EXPECT_FALSE(move->Enabled());
}

}  // namespace
