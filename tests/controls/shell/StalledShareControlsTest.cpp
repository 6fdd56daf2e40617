// The shell tree, list and combo while they wait for a share that stops answering: the program's
// timers run meanwhile, and what they ask of the controls (a refresh, a fill, another folder)
// comes after the wait, whole, the latest winning; a look they ask for meanwhile does not
// start. The tests' file system stands in for the share; time is virtual. Each test runs with the
// tests' rule of which files may block (only the share's: a local look is made at once) and with
// the program's (every file may: a local look goes to a file's thread, and one asked during a
// wait does not start), so that what works on a local disk during a wait is seen not to be lost.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "controls/shell/FcShellCtrls.h"
#include "platform/os/FileCalls.h"
#include "platform/os/FileLooks.h"
#include "tests/controls/shell/ShellControlsFixture.h"
#include "tests/support/ScriptedAnswers.h"
#include "tests/support/Snapshot.h"

namespace {

namespace fs = std::filesystem;

// The home also holds "share" (a share of its own, with a folder) and "zeta". The parameter is
// the rule of which files may block.
class StalledShareControlsTest : public shelltest::ShellControlsTest,
                                 public ::testing::WithParamInterface<test::TMayBlock> {
 protected:
  StalledShareControlsTest() {
    App.Files().SetMayBlock(GetParam());
    fs::create_directories(Home / "share" / "Live");
    fs::create_directories(Home / "zeta");
  }
  ~StalledShareControlsTest() override {
    App.Files().AnswerAll();
    os::WaitForFileCalls(10000);
  }
  // Runs Ask once, a second into what follows.
  std::unique_ptr<TTimer> OnceAfterASecond(std::function<void()> Ask) { return Once(1000, std::move(Ask)); }
  // A tree on Owner at Left, Height high, without the folder watcher's refresh.
  static TFcShellTree* MakeTree(TForm* Owner, int Left, int Height) {
    auto* tree = new TFcShellTree(Owner);
    tree->SetParent(Owner);
    tree->SetBounds(Left, 8, 200, Height);
    tree->SetOptions(tree->Options() - TFcShellTreeOptions{stoDynamicRefresh});
    return tree;
  }
};

// The tree fills the home and waits for the share; a refresh asked meanwhile (as the folder
// watcher's is) and a folder to select come after the fill: every folder shows once, the
// folder asked for is selected.
TEST_P(StalledShareControlsTest, ARefreshAskedWhileTheTreeWaitsComesAfterItsFill) {
  TFcShellTree* tree = MakeTree(Form.get(), 8, 380);
  Show();
  shell::TIdListPtr home = Parse(Home);
  App.Files().Stall((Home / "share").string());
  shell::TIdListPtr music = Parse(Home / "Music");
  auto refresh = OnceAfterASecond([tree, &music] {
    tree->RefreshNodes();
    tree->SelectedLocation()->SetIdList(music.get());
  });
  tree->BaseFolder()->SetIdList(home.get());
  App.RunFor(100);
  std::vector<std::string> shown;
  for (TTreeNode* n = tree->Items()->GetFirstNode()->GetFirstChild(); n; n = n->getNextSibling())
    shown.push_back(n->Text());
  EXPECT_EQ(shown, (std::vector<std::string>{"Desktop", "Documents", "Music", "share", "zeta"}));
  ASSERT_NE(tree->Selected(), nullptr);
  EXPECT_EQ(tree->Selected()->Text(), "Music");
  EXPECT_FALSE(refresh->Enabled()) << "the refresh was asked during the wait";
}

// The list waits for the share; another folder given to it meanwhile (as a linked tree's
// selection does) is shown once the wait is over, whole, without the share's reason.
TEST_P(StalledShareControlsTest, AFolderAskedForWhileTheListWaitsIsShownAfterTheWait) {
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

// A fill asked while the list fills (by a timer, as the folder watcher's refresh asks one) is
// not dropped: it comes after, and shows what the folder gained meanwhile.
TEST_P(StalledShareControlsTest, AFillAskedWhileTheListFillsComesAfterIt) {
  TFcShellList* list = MakeList();
  Show();
  int fills = 0;
  list->OnFillStart = [&fills](TObject*) { ++fills; };
  shell::TIdListPtr home = Parse(Home);
  App.Files().Stall((Home / "share").string());
  auto again = OnceAfterASecond([this, list] {
    shelltest::Touch(Home / "late.mp3", 10);
    list->FillList();
  });
  list->Folder()->SetIdList(home.get());
  EXPECT_EQ(fills, 1) << "the fill asked during the wait waits for it";
  App.RunFor(100);
  EXPECT_EQ(fills, 2);
  const std::vector<std::string> names = Names(list);
  EXPECT_EQ(std::count(names.begin(), names.end(), "late.mp3"), 1);
  EXPECT_EQ(std::count(names.begin(), names.end(), "Music"), 1);
  EXPECT_FALSE(again->Enabled());
}

// The combo waits for the share on its way down to a folder in it; a location asked meanwhile
// is shown after that fill, each entry once: the fill walked a copy of the location it began
// with, and no second fill ran inside it.
TEST_P(StalledShareControlsTest, ALocationAskedWhileTheComboWaitsIsShownAfterItsFill) {
  TFcShellCombo* combo = MakeCombo();
  Show();
  shell::TIdListPtr live = Parse(Home / "share" / "Live"), music = Parse(Home / "Music");
  App.Files().Stall((Home / "share").string());
  auto move = OnceAfterASecond([combo, &music] { combo->SelectedLocation()->SetIdList(music.get()); });
  combo->SelectedLocation()->SetIdList(live.get());
  App.RunFor(100);
  EXPECT_EQ(Entries(combo), EntriesFor(Home / "Music"));
  EXPECT_EQ(SelectedEntryPath(combo), (Home / "Music").string());
  EXPECT_FALSE(move->Enabled());
}

// A folder given to a list while its combo waits for the share reaches the combo: "Look in"
// and the list show the same folder once the wait is over.
TEST_P(StalledShareControlsTest, AFolderGivenToTheListWhileItsComboWaitsReachesTheCombo) {
  TFcShellList* list = MakeList();
  list->SetBounds(8, 40, 600, 340);
  TFcShellCombo* combo = MakeCombo();
  combo->SetShellList(list);
  Show();
  shell::TIdListPtr live = Parse(Home / "share" / "Live"), documents = Parse(Home / "Documents");
  App.Files().Stall((Home / "share").string());
  auto move = OnceAfterASecond([list, &documents] { list->Folder()->SetIdList(documents.get()); });
  list->Folder()->SetIdList(live.get());
  App.RunFor(100);
  EXPECT_EQ(ShellGetPathFromIdList(list->ShownIdList()), (Home / "Documents").string());
  EXPECT_EQ(SelectedEntryPath(combo), (Home / "Documents").string());
  EXPECT_EQ(Entries(combo), EntriesFor(Home / "Documents"));
  EXPECT_FALSE(move->Enabled());
}

// Looks do not nest. The tree waits for the share; meanwhile the schedule's tick (every wall
// second) looks at a song on that share, and a timer gives the list a folder there. Neither look
// starts (the share holds one look only), the schedule ticks every second of the wait without a
// miss, no wait outlasts its limit (the headless application's wait check), and the list shows
// its folder after the wait, saying why it is empty.
TEST_P(StalledShareControlsTest, LooksDoNotNestAndTheScheduleTicksThroughTheWait) {
  auto* tree = new TFcShellTree(Form.get());
  tree->SetParent(Form.get());
  tree->SetBounds(8, 8, 200, 380);
  TFcShellList* list = MakeList();
  list->SetBounds(220, 8, 400, 380);
  Show();
  const std::string share = (Home / "share").string();
  shell::TIdListPtr home = Parse(Home), live = Parse(Home / "share" / "Live");
  App.Files().Stall(share);
  TTimer schedule(nullptr);
  schedule.SetWallAligned(true);
  std::vector<int64_t> ticks;
  std::vector<int> looks;
  schedule.OnTimer = [&](TObject*) {
    ticks.push_back(App.ElapsedMs());
    struct stat st{};
    looks.push_back(os::StatWithinLimit(share + "/song.mp3", st, true, os::ShareOf(share + "/song.mp3")));
  };
  auto move = OnceAfterASecond([list, &live] { list->Folder()->SetIdList(live.get()); });
  const int64_t from = App.ElapsedMs();
  tree->BaseFolder()->SetIdList(home.get());
  EXPECT_EQ(App.ElapsedMs() - from, os::kFileTimeLimitMs);
  EXPECT_GE(ticks.size(), 4u);
  for (size_t i = 1; i < ticks.size(); ++i) EXPECT_EQ(ticks[i] - ticks[i - 1], 1000) << "tick " << i;
  EXPECT_EQ(looks, std::vector<int>(ticks.size(), os::kDeferred));
  EXPECT_EQ(App.Files().Looks(), std::multiset<std::string>{share}) << "one look waited, the tree's";
  App.RunFor(100);
  EXPECT_EQ(list->Folder()->GetPathName(), (Home / "share" / "Live").string());
  EXPECT_NE(list->FillError().find(os::NoAnswerReason("folder")), std::string::npos);
  EXPECT_FALSE(move->Enabled());
}

// What the list and the tree draw first during a wait (a link's size, date and icon, which take
// a look at its target), as rows laid out anew then show (the window manager's resize), is
// drawn whole once the wait is over: the picture then is the one a twin of each, drawn outside
// any wait, shows.
TEST_P(StalledShareControlsTest, WhatIsDrawnFirstDuringAWaitIsDrawnWholeAfterIt) {
  shelltest::Touch(Home / "Music" / "run.sh", 20);
  fs::permissions(Home / "Music" / "run.sh", fs::perms::owner_exec, fs::perm_options::add);
  fs::create_symlink("A.MP3", Home / "Music" / "hits.mp3");
  fs::create_symlink("run.sh", Home / "Music" / "go");
  shell::TIdListPtr music = Parse(Home / "Music"), share = Parse(Home / "share");
  auto twins = [&](TForm* Owner, int Height) {
    auto* list = new TFcShellList(Owner);
    list->SetParent(Owner);
    list->SetBounds(8, 8, 400, Height);
    list->SetViewStyle(vsReport);
    list->SetOptions(list->Options() - TFcShellListOptions{sloDynamicRefresh});
    list->Folder()->SetIdList(music.get());
    TFcShellTree* tree = MakeTree(Owner, 420, Height);
    tree->SetOptions(tree->Options() + TFcShellTreeOptions{stoIncludeNonFolders});
    tree->BaseFolder()->SetIdList(music.get());
    return std::make_pair(list, tree);
  };
  const auto first = twins(Form.get(), 60);
  TFcShellList* waiting = MakeList();
  waiting->SetBounds(8, 220, 400, 150);
  Show();
  App.Files().Stall((Home / "share").string());
  auto resize = OnceAfterASecond([&first] {
    first.first->SetHeight(200);
    first.second->SetHeight(200);
  });
  waiting->Folder()->SetIdList(share.get());
  App.RunFor(100);
  EXPECT_FALSE(resize->Enabled()) << "laid out during the wait";
  const gdi::TSurface listShown = App.Presenter().Snapshot(first.first->Handle());
  const gdi::TSurface treeShown = App.Presenter().Snapshot(first.second->Handle());
  App.Files().AnswerAll();
  auto other = std::make_unique<TForm>(nullptr);
  other->SetBorderStyle(bsNone);
  other->SetBounds(50, 50, 640, 400);
  const auto second = twins(other.get(), 200);
  other->Show();
  App.RunFor(100);
  // The pixels that differ from the twin's, from row Top down (the list's header, drawn by a
  // window of its own, is left out).
  auto differing = [this](const gdi::TSurface& Shown, TWinControl* Twin, int Top) {
    const gdi::TSurface twin = App.Presenter().Snapshot(Twin->Handle());
    int pixels = 0;
    for (int y = Top; y < Shown.Height(); ++y)
      for (int x = 0; x < Shown.Width(); ++x) pixels += Shown.Get(x, y) != twin.Get(x, y);
    return pixels;
  };
  EXPECT_EQ(differing(listShown, second.first, 24), 0) << "the list";
  EXPECT_EQ(differing(treeShown, second.second, 0), 0) << "the tree";
}

// A folder of the tree that the program expands during a wait (a timer of its own) is listed:
// once the wait is over, it shows its folders.
TEST_P(StalledShareControlsTest, AFolderExpandedDuringAWaitIsListedAfterIt) {
  TFcShellTree* tree = MakeTree(Form.get(), 8, 200);
  fs::create_directories(Home / "Music" / "Live");
  shell::TIdListPtr home = Parse(Home), share = Parse(Home / "share");
  tree->BaseFolder()->SetIdList(home.get());
  TFcShellList* waiting = MakeList();
  waiting->SetBounds(220, 8, 400, 380);
  Show();
  auto musicNode = [tree]() -> TTreeNode* {
    for (TTreeNode* n = tree->Items()->GetFirstNode()->GetFirstChild(); n; n = n->getNextSibling())
      if (n->Text() == "Music") return n;
    return nullptr;
  };
  ASSERT_NE(musicNode(), nullptr);
  App.Files().Stall((Home / "share").string());
  auto expand = OnceAfterASecond([&] { musicNode()->Expand(false); });
  waiting->Folder()->SetIdList(share.get());
  App.RunFor(100);
  EXPECT_FALSE(expand->Enabled()) << "expanded during the wait";
  TTreeNode* music = musicNode();
  std::vector<std::string> shown;
  for (TTreeNode* n = music->GetFirstChild(); n; n = n->getNextSibling()) shown.push_back(n->Text());
  EXPECT_EQ(shown, (std::vector<std::string>{"Albums", "Live"}));
  EXPECT_TRUE(music->Expanded());
}

// The list and the tree show a local folder; during another list's wait for the share, a file
// and a folder are made there and a timer asks both to refresh (as the folder watcher's notice
// does): once the wait is over, each shows what the folder gained.
TEST_P(StalledShareControlsTest, ARefreshOfALocalFolderAskedDuringAWaitShowsWhatItGained) {
  TFcShellTree* tree = MakeTree(Form.get(), 8, 200);
  TFcShellList* list = MakeList();
  list->SetBounds(220, 8, 400, 200);
  TFcShellList* waiting = MakeList();
  waiting->SetBounds(220, 220, 400, 150);
  shell::TIdListPtr home = Parse(Home), music = Parse(Home / "Music"), share = Parse(Home / "share");
  tree->BaseFolder()->SetIdList(home.get());
  list->Folder()->SetIdList(music.get());
  Show();
  App.Files().Stall((Home / "share").string());
  auto refresh = OnceAfterASecond([this, tree, list] {
    shelltest::Touch(Home / "Music" / "late.mp3", 10);
    fs::create_directories(Home / "Later");
    list->RefreshList();
    tree->RefreshNodes();
  });
  waiting->Folder()->SetIdList(share.get());
  App.RunFor(100);
  EXPECT_FALSE(refresh->Enabled()) << "asked during the wait";
  const std::vector<std::string> names = Names(list);
  EXPECT_EQ(std::count(names.begin(), names.end(), "late.mp3"), 1);
  std::vector<std::string> folders;
  for (TTreeNode* n = tree->Items()->GetFirstNode()->GetFirstChild(); n; n = n->getNextSibling())
    folders.push_back(n->Text());
  EXPECT_EQ(folders, (std::vector<std::string>{"Desktop", "Documents", "Later", "Music", "share", "zeta"}));
}

}  // namespace

// A new folder asked of a share while the program ends: nothing is made and nobody is asked,
// where a share that did not answer says so.
TEST_P(StalledShareControlsTest, ANewFolderOfAShareWhileTheProgramEndsSaysNothing) {
  App.Files().Stall((Home / "share").string());
  test::TScriptedAnswers answers;
  PostQuitMessage(0);
  std::string name = "unchanged";
  EXPECT_FALSE(CreateNewFolder((Home / "share").string(), name));
  EXPECT_EQ(name, "unchanged");
  EXPECT_TRUE(answers.Shown().empty()) << answers.ShownTexts();
  MSG quit{};
  EXPECT_TRUE(PeekMessage(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

INSTANTIATE_TEST_SUITE_P(Rules, StalledShareControlsTest, ::testing::Values(test::TMayBlock::Stalled, test::TMayBlock::Every),
                         [](const ::testing::TestParamInfo<test::TMayBlock>& Info) {
                           return Info.param == test::TMayBlock::Stalled ? "TestsRule" : "ProgramsRule";
                         });
