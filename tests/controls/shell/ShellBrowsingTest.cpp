// Browsing with the shell combo, tree and list together on a small home folder: the combo's
// entries and its links, the list's keys and folder shortcuts, renames and new folders, and
// refreshes after changes the folder watcher reports in real time.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "controls/shell/FcShellCtrls.h"
#include "platform/classes/Filer.h"
#include "platform/controls/ButtonCtrls.h"
#include "platform/os/SystemMetrics.h"
#include "platform/shell/DragDrop.h"
#include "platform/shell/Launch.h"
#include "tests/controls/shell/ShellControlsFixture.h"
#include "tests/support/ScriptedAnswers.h"

namespace {

namespace fs = std::filesystem;

class ShellBrowsingTest : public shelltest::ShellControlsTest {
 protected:
  TFcShellTree* MakeTree(bool Watching = false) {
    auto* tree = new TFcShellTree(Form.get());
    tree->SetParent(Form.get());
    tree->SetBounds(8, 8, 200, 380);
    if (!Watching) tree->SetOptions(tree->Options() - TFcShellTreeOptions{stoDynamicRefresh});
    tree->OnFillStart = [this](TObject*) { ++Fills; };
    return tree;
  }
  // A shown list following the changes of Music, its fills counted in Refreshes from now on.
  TFcShellList* WatchingListAtMusic(int& Refreshes) {
    TFcShellList* list = MakeList();
    list->SetOptions(list->Options() + TFcShellListOptions{sloDynamicRefresh});
    Show();
    shell::TIdListPtr music = Parse(Home / "Music");
    list->Folder()->SetIdList(music.get());
    SettleChanges();
    list->OnFillStart = [&Refreshes](TObject*) { ++Refreshes; };
    return list;
  }
  TTreeNode* Node(TFcCustomShellTree* Tree, const std::string& Text) {
    for (TTreeNode* n = Tree->Items()->GetFirstNode(); n; n = n->GetNext())
      if (n->Text() == Text) return n;
    return nullptr;
  }
  // Counts in Notices the folder-change notices the watcher's thread posts to Control.
  void HearNotices(TWinControl* Control) {
    Notices = 0;
    Control->WindowProc = [this, old = Control->WindowProc](TMessage& M) {
      if (M.Msg == CM_FCFOLDERCHANGE) ++Notices;
      old(M);
    };
  }
  // For changes that must NOT be refreshed: waits until the control heard the Expected notices
  // of them (since HearNotices), then lets the program's clock run past the longest refresh
  // delay. (A change that must be seen is waited for with WaitFor.)
  void SettleChanges(int Expected = 0) {
    EXPECT_TRUE(WaitFor([&] { return Notices >= Expected; })) << Notices << " of " << Expected << " notices heard";
    App.RunFor(2500);
  }
  // A focused tree rooted at home that watches its folders, Music selected, nothing filled since.
  TFcShellTree* WatchingTreeAtMusic() {
    TFcShellTree* tree = MakeTree(true);
    Show();
    shell::TIdListPtr home = Parse(Home);
    tree->BaseFolder()->SetIdList(home.get());
    shell::TIdListPtr music = Parse(Home / "Music");
    tree->SelectedLocation()->SetIdList(music.get());
    tree->SetFocus();
    SettleChanges();
    Fills = 0;
    return tree;
  }
  // A combo above a list it moves, both showing Music/Albums.
  TFcShellCombo* ComboAtAlbums(TFcShellList*& List) {
    List = MakeList();
    List->SetBounds(8, 40, 600, 340);
    auto* combo = new TFcShellCombo(Form.get());
    combo->SetParent(Form.get());
    combo->SetBounds(8, 8, 300, 22);
    combo->SetShellList(List);
    Show();
    shell::TIdListPtr albums = Parse(Home / "Music" / "Albums");
    combo->SelectedLocation()->SetIdList(albums.get());
    return combo;
  }

  int Fills = 0;
  int Notices = 0;
};

// ---- the combo ----

TEST_F(ShellBrowsingTest, TheComboShowsTheDesktopItsFoldersTheDrivesAndTheChainDownToTheFolder) {
  TFcShellList* list = nullptr;
  TFcShellCombo* combo = ComboAtAlbums(list);
  EXPECT_EQ(list->Folder()->GetPathName(), (Home / "Music" / "Albums").string());

  // Desktop, its folders (Home, Computer, then what the desktop folder holds: nothing here),
  // Computer's drives, then every folder on the way to Albums, one level deeper each.
  std::vector<std::pair<int, std::string>> expected{{0, "(desktop)"}, {1, "Home"}, {1, "Computer"}, {2, "File System"}};
  int level = 3;
  for (const fs::path& part : (Home / "Music" / "Albums").relative_path()) expected.emplace_back(level++, part.string());
  EXPECT_EQ(Entries(combo), expected);
  EXPECT_EQ(combo->ItemIndex(), static_cast<int>(expected.size()) - 1);
  EXPECT_EQ(SelectedEntryPath(combo), (Home / "Music" / "Albums").string());

  // A folder right under the desktop's Home junction: its chain hangs below Home.
  TFcShellLocator atHome;
  {
    LPITEMIDLIST home = nullptr;
    ASSERT_EQ(ShellGetSpecialFolderIdList(nullptr, CSIDL_PROFILE, home), S_OK);
    shell::TIdListPtr owned(home);
    atHome.SetIdList(owned.get());
  }
  combo->SetSelectedLocation(&atHome);
  EXPECT_EQ(SelectedEntryPath(combo), Home.string());
}

TEST_F(ShellBrowsingTest, ChoosingAnEntryMovesTheListAndTheListMovesTheBox) {
  TFcShellList* list = nullptr;
  TFcShellCombo* combo = ComboAtAlbums(list);
  const int music = combo->ItemIndex() - 1;
  ASSERT_GE(music, 0);

  // Choosing Music in the dropped-down box.
  combo->SetFocus();
  combo->SetDroppedDown(true);
  App.RunFor(20);
  // As many rows as the screen has room for below the box.
  const int below = GetSystemMetrics(SM_CYSCREEN) - combo->ClientToScreen(TPoint{0, combo->Height()}).Y - 1;
  EXPECT_EQ(combo->DropDownCount(), below / combo->ItemHeight());
  Input.Key(VK_UP);
  Input.Key(VK_RETURN);
  App.RunFor(50);
  EXPECT_EQ(list->Folder()->GetPathName(), (Home / "Music").string());
  EXPECT_EQ(Names(list), (std::vector<std::string>{"Albums", "A.MP3", "b.mp3", "c.txt", "d.wav"}));
  EXPECT_EQ(SelectedEntryPath(combo), (Home / "Music").string());
  EXPECT_EQ(combo->GetImageItem(combo->ItemIndex())->IndentLevel(), static_cast<int>(Entries(combo).back().first));

  // Opening Albums in the list, then Backspace, moves the box along.
  list->SetFocus();
  App.RunFor(20);
  list->Items()->Item(0)->SetSelected(true);
  list->Items()->Item(0)->SetFocused(true);
  Input.Key(VK_RETURN);
  App.RunFor(50);
  EXPECT_EQ(SelectedEntryPath(combo), (Home / "Music" / "Albums").string());
  Input.Key(VK_BACK);
  Input.Key(VK_BACK);
  App.RunFor(50);
  EXPECT_EQ(list->Folder()->GetPathName(), Home.string());
  EXPECT_EQ(SelectedEntryPath(combo), Home.string());
}

// ---- the list ----

TEST_F(ShellBrowsingTest, BackspaceWithALinkedTreeSelectsTheParentAndTheListFollows) {
  TFcShellTree* tree = MakeTree();
  TFcShellList* list = MakeList();
  list->SetBounds(220, 8, 400, 380);
  tree->SetShellList(list);
  Show();
  shell::TIdListPtr home = Parse(Home);
  tree->BaseFolder()->SetIdList(home.get());
  shell::TIdListPtr albums = Parse(Home / "Music" / "Albums");
  tree->SelectedLocation()->SetIdList(albums.get());
  ASSERT_EQ(list->Folder()->GetPathName(), (Home / "Music" / "Albums").string());
  list->SetFocus();
  App.RunFor(20);
  Input.Key(VK_BACK);
  App.RunFor(50);
  ASSERT_NE(tree->Selected(), nullptr);
  EXPECT_EQ(tree->Selected()->Text(), "Music");
  EXPECT_EQ(list->Folder()->GetPathName(), (Home / "Music").string());
  EXPECT_EQ(list->Items()->Count(), 5);
  // A folder the list is given moves the tree's selection too.
  list->Folder()->SetIdList(albums.get());
  App.RunFor(50);
  ASSERT_NE(tree->Selected(), nullptr);
  EXPECT_EQ(tree->Selected()->Text(), "Albums");
  shell::TIdListPtr music = Parse(Home / "Music");
  list->Folder()->SetIdList(music.get());
  App.RunFor(50);

  // Folders stay in the tree when the list is told so, at once.
  list->SetOptions(list->Options() + TFcShellListOptions{sloHideFoldersWhenLinkedToTree});
  EXPECT_EQ(Names(list), (std::vector<std::string>{"A.MP3", "b.mp3", "c.txt", "d.wav"}));
  // A header click sorts by that column, a second one turns the order round.
  list->SetSortColumn(1);
  TRect size;
  SendMessage(list->HeaderHandle(), HDM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&size));
  const TPoint sizeHeader{(size.Left + size.Right) / 2, size.Height() / 2};
  Input.Click(list->HeaderHandle(), sizeHeader);
  App.RunFor(50);
  EXPECT_EQ(list->CurrentSortColumn(), 2);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"d.wav", "b.mp3", "c.txt", "A.MP3"}));
  App.RunFor(1000);  // not a double click
  Input.Click(list->HeaderHandle(), sizeHeader);
  App.RunFor(50);
  EXPECT_EQ(list->CurrentSortColumn(), -2);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"A.MP3", "c.txt", "b.mp3", "d.wav"}));
}

TEST_F(ShellBrowsingTest, OpeningAShortcutToAFolderShowsTheFolder) {
  fs::create_directory_symlink(Home / "Music" / "Albums", Home / "Documents" / "Albums.lnk");
  TFcShellList* list = MakeList();
  Show();
  shell::TIdListPtr docs = Parse(Home / "Documents");
  list->Folder()->SetIdList(docs.get());
  fs::create_directories(Home / "Music" / "Albums" / "Live");
  ASSERT_EQ(Names(list), std::vector<std::string>{"Albums.lnk"});
  list->SetFocus();
  list->Items()->Item(0)->SetSelected(true);
  list->Items()->Item(0)->SetFocused(true);
  Input.Key(VK_RETURN);
  App.RunFor(50);
  EXPECT_EQ(Names(list), std::vector<std::string>{"Live"});
}

// Notes the files the shell is asked to open and starts nothing.
class TOpenedFiles : public shell::Launcher {
 public:
  TOpenedFiles() { shell::SetLauncher(this); }
  ~TOpenedFiles() override { shell::SetLauncher(nullptr); }
  void Requested(const shell::ShellRequest& Request) override { Files.push_back(Request.verb + " " + Request.file); }
  bool Start(const shell::Command&, std::string&) override { return true; }
  std::vector<std::string> Files;
};

TEST_F(ShellBrowsingTest, ADoubleClickedFileOpensUnlessTheHandlerTookItAndAFolderOpensInPlace) {
  TOpenedFiles opened;
  TFcShellList* list = MakeList();
  Show();
  shell::TIdListPtr music = Parse(Home / "Music");
  list->Folder()->SetIdList(music.get());
  bool handle = false;
  list->OnDblClickOpen = [&](TObject*, bool& Handled) { Handled = handle; };
  auto doubleClick = [&](const std::string& Name) {
    for (int i = 0; i < list->Items()->Count(); ++i)
      if (list->ItemText(i, 0) == Name) {
        const TRect r = list->Items()->Item(i)->DisplayRect(drLabel);
        App.RunFor(1000);
        Input.DoubleClick(list->Handle(), TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
        App.RunFor(100);
        return;
      }
    ADD_FAILURE() << Name;
  };
  doubleClick("b.mp3");
  EXPECT_EQ(opened.Files, std::vector<std::string>{"open " + (Home / "Music" / "b.mp3").string()});
  handle = true;
  doubleClick("A.MP3");
  EXPECT_EQ(opened.Files.size(), 1u);
  doubleClick("Albums");
  EXPECT_EQ(list->Folder()->GetPathName(), (Home / "Music" / "Albums").string());
  EXPECT_EQ(opened.Files.size(), 1u);
}

// A folder the tree may not show: selecting it beeps and stops at its parent.
TEST_F(ShellBrowsingTest, SelectingAFolderTheTreeRefusesBeepsAndStopsAtTheDeepestFolderFound) {
  TFcShellTree* tree = MakeTree();
  tree->OnAddItem = [](TObject*, IShellFolder* Folder, LPCITEMIDLIST, LPCITEMIDLIST Item, SFGAOF, bool& Allow) {
    Allow = ShellGetDisplayName(Folder, Item, 1) != "Albums";
  };
  Show();
  shell::TIdListPtr home = Parse(Home);
  tree->BaseFolder()->SetIdList(home.get());
  shell::TIdListPtr albums = Parse(Home / "Music" / "Albums");
  const size_t beeps = App.Presenter().Beeps().size();
  tree->SelectedLocation()->SetIdList(albums.get());
  ASSERT_NE(tree->Selected(), nullptr);
  EXPECT_EQ(tree->Selected()->Text(), "Music");
  EXPECT_EQ(App.Presenter().Beeps().size(), beeps + 1);
}

// The help text of the shell command highlighted in a node's context menu reaches OnPopupHint.
TEST_F(ShellBrowsingTest, TheHighlightedCommandOfANodesMenuTellsItsHelpText) {
  TFcShellTree* tree = MakeTree();
  Show();
  shell::TIdListPtr home = Parse(Home);
  tree->BaseFolder()->SetIdList(home.get());
  std::vector<std::string> hints;
  tree->OnPopupHint = [&](TObject*, const std::string& Hint) { hints.push_back(Hint); };
  const TRect r = Node(tree, "Music")->DisplayRect(true);
  Input.Click(tree->Handle(), TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}, test::TInputDriver::TButton::Right);
  Input.Key(VK_DOWN);
  Input.Key(VK_ESCAPE);
  App.RunFor(200);
  ASSERT_FALSE(hints.empty());
  EXPECT_EQ(hints.front(), "Opens the selected items.");
}

// Rename in the shell menu of the list's selection edits the item's caption in place.
TEST_F(ShellBrowsingTest, TheListsShellMenuRenamesInPlace) {
  TFcShellList* list = MakeList();
  Show();
  shell::TIdListPtr music = Parse(Home / "Music");
  list->Folder()->SetIdList(music.get());
  list->SetFocus();
  App.RunFor(20);
  int item = -1;
  for (int i = 0; i < list->Items()->Count(); ++i)
    if (list->ItemText(i, 0) == "b.mp3") item = i;
  ASSERT_GE(item, 0);
  const TRect r = list->Items()->Item(item)->DisplayRect(drLabel);
  Input.Click(list->Handle(), TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}, test::TInputDriver::TButton::Right);
  Input.Type("m");
  App.RunFor(100);
  ASSERT_TRUE(list->IsEditing());
  Input.Type("c");
  Input.Key(VK_RETURN);
  App.RunFor(100);
  EXPECT_TRUE(fs::exists(Home / "Music" / "c"));
  EXPECT_FALSE(fs::exists(Home / "Music" / "b.mp3"));
  EXPECT_EQ(Names(list), (std::vector<std::string>{"Albums", "A.MP3", "c", "c.txt", "d.wav"}));
}

// The drop options register and revoke the controls' drop targets; without its drag option
// the tree tells the platform to start no drags.
TEST_F(ShellBrowsingTest, TheDragAndDropOptionsFollowAtOnce) {
  TFcShellTree* tree = MakeTree();
  TFcShellList* list = MakeList();
  list->SetBounds(220, 8, 400, 380);
  Show();
  EXPECT_NE(shell::RegisteredDropTarget(tree->Handle()), nullptr);
  EXPECT_NE(shell::RegisteredDropTarget(list->Handle()), nullptr);
  EXPECT_FALSE(GetWindowLongPtr(tree->Handle(), GWL_STYLE) & TVS_DISABLEDRAGDROP);
  tree->SetOptions(tree->Options() - TFcShellTreeOptions{stoOleDrop, stoOleDrag});
  list->SetOptions(list->Options() - TFcShellListOptions{sloOleDrop});
  EXPECT_EQ(shell::RegisteredDropTarget(tree->Handle()), nullptr);
  EXPECT_EQ(shell::RegisteredDropTarget(list->Handle()), nullptr);
  EXPECT_TRUE(GetWindowLongPtr(tree->Handle(), GWL_STYLE) & TVS_DISABLEDRAGDROP);
  tree->SetOptions(tree->Options() + TFcShellTreeOptions{stoOleDrop});
  list->SetOptions(list->Options() + TFcShellListOptions{sloOleDrop});
  EXPECT_NE(shell::RegisteredDropTarget(tree->Handle()), nullptr);
  EXPECT_NE(shell::RegisteredDropTarget(list->Handle()), nullptr);
}

// ---- renames and new folders ----

TEST_F(ShellBrowsingTest, ARenameKeepsTheTrimmedNameAndItsOwnChangeRefreshesNothing) {
  TFcShellTree* tree = WatchingTreeAtMusic();
  tree->Selected()->Expand(false);  // filled, so watched
  Fills = 0;
  HearNotices(tree);
  tree->Selected()->EditText();
  ASSERT_TRUE(tree->IsEditing());
  EXPECT_EQ(tree->EditControl()->Text(), "Music");
  tree->EditControl()->SetText("  Songs ");
  Input.Key(VK_RETURN);
  App.RunFor(20);
  EXPECT_TRUE(fs::is_directory(Home / "Songs"));
  EXPECT_EQ(tree->Selected()->Text(), "Songs");
  EXPECT_EQ(tree->SelectedPathName(), (Home / "Songs").string());
  SettleChanges(1);  // the rename in home
  EXPECT_EQ(Fills, 0);

  // A change made elsewhere is seen and refreshed once.
  fs::create_directories(Home / "Songs" / "Singles");
  ASSERT_TRUE(WaitFor([&] { return Node(tree, "Singles") != nullptr; }));
  EXPECT_EQ(Fills, 1);
  EXPECT_EQ(Node(tree, "Singles")->Parent(), tree->Selected());
}

TEST_F(ShellBrowsingTest, ANewFolderIsMadeWaitedForOnTheProgramClockAndNamed) {
  fs::create_directories(Home / "Music" / "New Folder");
  TFcShellTree* tree = WatchingTreeAtMusic();
  shell::TIdListPtr music = Parse(Home / "Music");
  const int64_t before = App.Clock().MonotonicMs();
  ASSERT_TRUE(tree->NewFolder());
  EXPECT_GE(App.Clock().MonotonicMs() - before, 1000);
  EXPECT_TRUE(fs::is_directory(Home / "Music" / "New Folder (2)"));
  ASSERT_TRUE(tree->IsEditing());
  EXPECT_EQ(tree->EditControl()->Text(), "New Folder (2)");
  Input.Type("Live");
  HearNotices(tree);
  Input.Key(VK_RETURN);
  App.RunFor(20);
  EXPECT_TRUE(fs::is_directory(Home / "Music" / "Live"));
  const int afterOwn = Fills;
  SettleChanges(1);  // the rename in Music, watched since it was filled to show the new folder
  EXPECT_EQ(Fills, afterOwn);

  // The list names its new folder at once, ready for typing.
  TFcShellList* list = MakeList();
  list->SetBounds(220, 8, 400, 380);
  list->Folder()->SetIdList(music.get());
  list->SetFocus();
  App.RunFor(20);
  ASSERT_TRUE(list->NewFolder(true));
  App.RunFor(20);
  EXPECT_TRUE(fs::is_directory(Home / "Music" / "New Folder (2)"));
  ASSERT_TRUE(list->IsEditing());
  EXPECT_EQ(list->ItemText(list->ItemFocused()->Index(), 0), "New Folder (2)");
}

// An own change that made nothing brings no notice to skip: after a rename that kept the name or
// failed, and a new folder that could not be made, the next change made elsewhere is followed.
TEST_F(ShellBrowsingTest, AnOwnChangeThatMadeNothingLeavesTheNextChangeMadeElsewhereFollowed) {
  // Every name a new folder may take is taken.
  for (int i = 1; i <= 50; ++i) {
    fs::create_directories(Home / "Music" / (i == 1 ? "New Folder" : "New Folder (" + std::to_string(i) + ")"));
    fs::create_directories(Home / "Music" / (i == 1 ? "fldr" : "fldr" + std::to_string(i)));
  }
  test::TScriptedAnswers answers;
  // What each rename is called, and the name it sets: the item's own, and one no file may take.
  using TRenames = std::vector<std::pair<std::string, std::string>>;

  TFcShellTree* tree = WatchingTreeAtMusic();
  tree->Selected()->Expand(false);  // filled, so watched
  int made = 0;
  const auto followed = [&](const std::string& What) {
    const std::string name = "elsewhere" + std::to_string(++made);
    fs::create_directories(Home / "Music" / name);
    EXPECT_TRUE(WaitFor([&] { return Node(tree, name) != nullptr; })) << "after " << What;
  };
  for (const auto& [what, name] : TRenames{{"the same name", "Music"}, {"a failing one", "a/b"}}) {
    tree->Selected()->EditText();
    ASSERT_TRUE(tree->IsEditing());
    tree->EditControl()->SetText(name);
    Input.Key(VK_RETURN);
    App.RunFor(20);
    EXPECT_EQ(tree->SelectedPathName(), (Home / "Music").string()) << what;
    followed("the tree's rename to " + what);
  }
  answers.Answer(IDOK, "Unable to create the folder 'New Folder'");
  EXPECT_FALSE(tree->NewFolder());
  followed("the tree's new folder that could not be made");

  int refreshes = 0;
  TFcShellList* list = WatchingListAtMusic(refreshes);
  list->SetBounds(220, 8, 400, 380);
  list->SetFocus();
  App.RunFor(20);
  const auto listed = [&](const std::string& What) {
    const std::string name = "listed" + std::to_string(++made);
    shelltest::Touch(Home / "Music" / name);
    EXPECT_TRUE(WaitFor([&] {
      const std::vector<std::string> now = Names(list);
      return std::find(now.begin(), now.end(), name) != now.end();
    })) << "after " << What;
  };
  for (const auto& [what, name] : TRenames{{"the same name", "b.mp3"}, {"a failing one", "a/b"}}) {
    int item = -1;
    for (int i = 0; i < list->Items()->Count(); ++i)
      if (list->ItemText(i, 0) == "b.mp3") item = i;
    ASSERT_GE(item, 0);
    ASSERT_TRUE(list->Items()->Item(item)->EditCaption());
    ASSERT_TRUE(list->IsEditing());
    list->EditControl()->SetText(name);
    Input.Key(VK_RETURN);
    App.RunFor(20);
    EXPECT_TRUE(fs::exists(Home / "Music" / "b.mp3")) << what;
    listed("the list's rename to " + what);
  }
  answers.Answer(IDOK, "Unable to create the folder 'New Folder'");
  EXPECT_FALSE(list->NewFolder(false));
  listed("the list's new folder that could not be made");
}

// ---- changes made elsewhere ----

TEST_F(ShellBrowsingTest, TheListFollowsChangesInItsFolderAndStopsWatchingWhenAsked) {
  TFcShellList* list = MakeList();
  list->SetOptions(list->Options() + TFcShellListOptions{sloDynamicRefresh});
  Show();
  shell::TIdListPtr music = Parse(Home / "Music");
  list->Folder()->SetIdList(music.get());
  EXPECT_EQ(list->WatchCount(), 2) << "the folder and its parent";
  // One change at a time: each is heard before the next is made.
  shelltest::Touch(Home / "Music" / "e.mp3");
  const std::vector<std::string> added{"Albums", "A.MP3", "b.mp3", "c.txt", "d.wav", "e.mp3"};
  EXPECT_TRUE(WaitFor([&] { return Names(list) == added; })) << ::testing::PrintToString(Names(list));
  fs::remove(Home / "Music" / "c.txt");
  const std::vector<std::string> changed{"Albums", "A.MP3", "b.mp3", "d.wav", "e.mp3"};
  EXPECT_TRUE(WaitFor([&] { return Names(list) == changed; })) << ::testing::PrintToString(Names(list));
  // A folder made beside it is no change of its own.
  int refreshes = 0;
  list->OnFillStart = [&](TObject*) { ++refreshes; };
  HearNotices(list);
  fs::create_directories(Home / "Elsewhere");
  SettleChanges(1);  // the parent's
  EXPECT_EQ(refreshes, 0);
  list->SetOptions(list->Options() - TFcShellListOptions{sloDynamicRefresh});
  EXPECT_EQ(list->WatchCount(), 0);
  shelltest::Touch(Home / "Music" / "f.mp3");
  SettleChanges();
  EXPECT_EQ(list->Items()->Count(), 5);
}

// A folder the list makes itself is shown by its own refresh: the change message it causes is
// skipped, while a change made elsewhere afterwards is followed.
TEST_F(ShellBrowsingTest, TheListSkipsTheChangeOfItsOwnNewFolder) {
  int refreshes = 0;
  TFcShellList* list = WatchingListAtMusic(refreshes);
  HearNotices(list);
  ASSERT_TRUE(list->NewFolder(false));
  EXPECT_EQ(refreshes, 1);
  SettleChanges(1);
  EXPECT_EQ(refreshes, 1) << "its own change refreshes nothing more";
  shelltest::Touch(Home / "Music" / "g.mp3");
  EXPECT_TRUE(WaitFor([&] { return refreshes == 2; }));
}

// A change in the folder is shown after a pause: 400 ms while the list has the focus, 2 s
// while it has not.
TEST_F(ShellBrowsingTest, AChangeIsShownSoonerWhileTheListHasTheFocus) {
  auto* other = new TButton(Form.get());
  other->SetParent(Form.get());
  other->SetBounds(700, 8, 40, 20);
  int refreshes = 0;
  TFcShellList* list = WatchingListAtMusic(refreshes);
  other->SetFocus();
  App.ProcessMessages();
  PostMessage(list->Handle(), CM_FCFOLDERCHANGE, 0, 0);  // as the watcher posts it for the folder
  App.RunFor(1900);
  EXPECT_EQ(refreshes, 0);
  App.RunFor(200);
  EXPECT_EQ(refreshes, 1);
  list->SetFocus();
  App.ProcessMessages();
  PostMessage(list->Handle(), CM_FCFOLDERCHANGE, 0, 0);
  App.RunFor(350);
  EXPECT_EQ(refreshes, 1);
  App.RunFor(100);
  EXPECT_EQ(refreshes, 2);
}

// The tree watches every folder it filled, far beyond the 63 a wait of the original platform
// could hold.
TEST_F(ShellBrowsingTest, TheTreeWatchesEveryFolderItFilled) {
  constexpr int kFolders = 80;
  for (int i = 0; i < kFolders; ++i) fs::create_directories(Home / "Many" / ("d" + std::to_string(i)) / "sub");
  TFcShellTree* tree = MakeTree(true);
  Show();
  shell::TIdListPtr many = Parse(Home / "Many");
  tree->BaseFolder()->SetIdList(many.get());
  TTreeNode* root = tree->Items()->GetFirstNode();
  ASSERT_EQ(root->Count(), kFolders);
  for (TTreeNode* n = root->GetFirstChild(); n; n = n->getNextSibling()) n->Expand(false);
  EXPECT_EQ(tree->WatchCount(), kFolders + 1);
  fs::create_directories(Home / "Many" / "d79" / "new");
  ASSERT_TRUE(WaitFor([&] { return Node(tree, "new") != nullptr; }));
  EXPECT_EQ(Node(tree, "new")->Parent()->Text(), "d79");
}

// A folder deleted while the tree and its list show it: both go to its parent.
TEST_F(ShellBrowsingTest, ATreeAndItsListLeaveAFolderDeletedWhileShown) {
  TFcShellTree* tree = WatchingTreeAtMusic();
  TFcShellList* list = MakeList();
  list->SetBounds(220, 8, 400, 380);
  list->SetOptions(list->Options() + TFcShellListOptions{sloDynamicRefresh});
  tree->SetShellList(list);
  shell::TIdListPtr albums = Parse(Home / "Music" / "Albums");
  tree->SelectedLocation()->SetIdList(albums.get());
  App.RunFor(20);
  ASSERT_EQ(list->Folder()->GetPathName(), (Home / "Music" / "Albums").string());
  fs::remove_all(Home / "Music" / "Albums");
  EXPECT_TRUE(WaitFor([&] { return list->Folder()->GetPathName() == (Home / "Music").string(); }));
  EXPECT_EQ(tree->Selected()->Text(), "Music");
  EXPECT_EQ(Names(list), (std::vector<std::string>{"A.MP3", "b.mp3", "c.txt", "d.wav"}));
}

// A stick plugged in: the device notice makes the tree and a list showing Computer look again.
TEST_F(ShellBrowsingTest, ADeviceArrivalShowsTheNewDriveInTheTreeAndInAListOfComputer) {
  TFcShellTree* tree = MakeTree();
  TFcShellList* list = MakeList();
  list->SetBounds(220, 8, 400, 380);
  Show();
  LPITEMIDLIST computerList = nullptr;
  ASSERT_EQ(ShellGetSpecialFolderIdList(nullptr, CSIDL_DRIVES, computerList), S_OK);
  shell::TIdListPtr computer(computerList);
  tree->SelectedLocation()->SetIdList(computer.get());
  tree->Selected()->Expand(false);
  list->Folder()->SetIdList(computer.get());
  auto drives = [&] {
    std::vector<std::string> names;
    for (TTreeNode* n = tree->Selected()->GetFirstChild(); n; n = n->getNextSibling()) names.push_back(n->Text());
    return names;
  };
  ASSERT_EQ(drives(), std::vector<std::string>{"File System"});
  ASSERT_EQ(Names(list), std::vector<std::string>{"File System"});

  fs::create_directories(Home / "Stick");
  shell::NamespaceEnvironment env = shell::CurrentNamespaceEnvironment();
  env.mounts->push_back({(Home / "Stick").string(), "vfat", "/dev/sdb1", true});
  shell::SetNamespaceEnvironment(env);
  DeviceNotice(DBT_DEVICEARRIVAL);
  EXPECT_EQ(drives(), (std::vector<std::string>{"File System", "Stick"}));
  EXPECT_EQ(Names(list), (std::vector<std::string>{"File System", "Stick"}));
}

// ---- detail columns ----

// A file-system folder with detail columns of its own: Name and Length shown by default, a
// third column only on request.
class TDetailedFolder : public TObject, public IShellFolder2 {
 public:
  explicit TDetailedFolder(std::shared_ptr<IShellFolder> Inner) : FInner(std::move(Inner)) {}
  bool QueryInterface(const TGUID& IID, void** Obj) override {
    const bool known = IID == IShellFolder2::IID || IID == IShellFolder::IID || IID == IInterface::IID;
    *Obj = known ? static_cast<IShellFolder2*>(this) : nullptr;
    return known;
  }
  HRESULT ParseDisplayName(HWND Owner, void* Bind, const std::string& Name, ULONG* Eaten, LPITEMIDLIST* List,
                           ULONG* Attributes) override {
    return FInner->ParseDisplayName(Owner, Bind, Name, Eaten, List, Attributes);
  }
  HRESULT EnumObjects(HWND Owner, DWORD Flags, std::shared_ptr<IEnumIDList>& Items) override {
    return FInner->EnumObjects(Owner, Flags, Items);
  }
  HRESULT BindToObject(LPCITEMIDLIST List, void* Bind, const TGUID& Riid, std::shared_ptr<IInterface>& Object) override {
    return FInner->BindToObject(List, Bind, Riid, Object);
  }
  HRESULT CompareIDs(LPARAM Column, LPCITEMIDLIST First, LPCITEMIDLIST Second) override {
    return FInner->CompareIDs(Column, First, Second);
  }
  HRESULT CreateViewObject(HWND Owner, const TGUID& Riid, std::shared_ptr<IInterface>& Object) override {
    return FInner->CreateViewObject(Owner, Riid, Object);
  }
  HRESULT GetAttributesOf(UINT Count, PCUITEMID_CHILD_ARRAY Items, SFGAOF* InOut) override {
    return FInner->GetAttributesOf(Count, Items, InOut);
  }
  HRESULT GetUIObjectOf(HWND Owner, UINT Count, PCUITEMID_CHILD_ARRAY Items, const TGUID& Riid, UINT* Reserved,
                        std::shared_ptr<IInterface>& Object) override {
    return FInner->GetUIObjectOf(Owner, Count, Items, Riid, Reserved, Object);
  }
  HRESULT GetDisplayNameOf(LPCITEMIDLIST Item, DWORD Flags, STRRET* Name) override {
    return FInner->GetDisplayNameOf(Item, Flags, Name);
  }
  HRESULT SetNameOf(HWND Owner, LPCITEMIDLIST Item, const std::string& Name, DWORD Flags, LPITEMIDLIST* New) override {
    return FInner->SetNameOf(Owner, Item, Name, Flags, New);
  }
  HRESULT GetDefaultColumnState(UINT Column, DWORD* State) override {
    if (Column > 2) return E_INVALIDARG;
    *State = Column < 2 ? SHCOLSTATE_ONBYDEFAULT : 0;
    return S_OK;
  }
  HRESULT GetDetailsOf(LPCITEMIDLIST Item, UINT Column, SHELLDETAILS* Details) override {
    if (Column > 2) return E_INVALIDARG;
    static const char* kTitles[] = {"Name", "Length", "Bitrate"};
    std::string text = kTitles[Column];
    if (Item) {
      STRRET name;
      FInner->GetDisplayNameOf(Item, SHGDN_INFOLDER, &name);
      text = StrRetToString(Item, name) + (Column == 1 ? " length" : Column == 2 ? " rate" : "");
    }
    Details->fmt = Column == 1 ? 1 : 0;
    Details->cxChar = 10 * static_cast<int>(Column + 1);
    Details->str.uType = STRRET_CSTR;
    std::snprintf(Details->str.cStr, MAX_PATH, "%s", text.c_str());
    return S_OK;
  }

 private:
  std::shared_ptr<IShellFolder> FInner;
};

class TDetailShellList : public TFcShellList {
 public:
  using TFcShellList::TFcShellList;
  using TFcShellList::FillFolder;
};

TEST_F(ShellBrowsingTest, AFolderWithDetailColumnsShowsThoseShownByDefault) {
  auto* list = new TDetailShellList(Form.get());
  list->SetParent(Form.get());
  list->SetBounds(8, 8, 600, 300);
  list->SetViewStyle(vsReport);
  Show();
  shell::TIdListPtr music = Parse(Home / "Music");
  std::shared_ptr<IShellFolder> inner;
  ASSERT_EQ(ShellGetFolder(music.get(), inner), S_OK);
  EXPECT_EQ(GetShellDetails(inner), nullptr);  // the file system's folders have no columns
  auto folder = std::make_shared<TDetailedFolder>(inner);
  ASSERT_NE(GetShellDetails(folder), nullptr);
  list->Items()->Clear();  // of the desktop it filled itself with
  list->FillFolder(folder, music.get());
  ASSERT_EQ(list->Columns()->Count(), 2);
  EXPECT_EQ(list->Columns()->Items(1)->Caption(), "Length");
  EXPECT_EQ(list->Columns()->Items(1)->Alignment(), taRightJustify);
  // In the file system the widths of the columns before are kept.
  EXPECT_EQ(list->Columns()->Items(1)->Width(), 60);
  ASSERT_EQ(list->Items()->Count(), 5);
  for (int i = 0; i < list->Items()->Count(); ++i)
    EXPECT_EQ(list->ItemText(i, 1), list->ItemText(i, 0) + " length");
  EXPECT_EQ(list->Items()->Item(0)->SubItems()->Count(), 1);

  // Elsewhere a column is as wide as the folder tells.
  LPITEMIDLIST computerList = nullptr;
  ASSERT_EQ(ShellGetSpecialFolderIdList(nullptr, CSIDL_DRIVES, computerList), S_OK);
  shell::TIdListPtr computer(computerList);
  ASSERT_EQ(ShellGetFolder(computer.get(), inner), S_OK);
  list->Items()->Clear();
  list->FillFolder(std::make_shared<TDetailedFolder>(inner), computer.get());
  EXPECT_EQ(list->Columns()->Items(1)->Width(), 140);
  EXPECT_EQ(list->ItemText(0, 1), "File System length");
}

// ---- window definitions ----

TEST_F(ShellBrowsingTest, TheShellControlsAreReadFromAndWrittenToWindowDefinitions) {
  const char* definition = R"(object Form: TForm
  object Combo: TFcShellCombo
    Left = 220
    Top = 8
    Width = 300
    Height = 22
    DropDownCount = 16
    Options = [scoAutofill]
    ShellList = List
  end
  object Tree: TFcShellTree
    Left = 8
    Top = 8
    Width = 200
    Height = 300
    HideSelection = False
    Indent = 19
    Options = [stoAutoFill, stoDefaultKeyHandling, stoContextMenus]
    FrameFlat = True
    FrameFocusStyle = fsRaised
    FrameFlatStyle = fsBump
  end
  object List: TFcShellList
    Left = 220
    Top = 40
    Width = 400
    Height = 300
    ViewStyle = vsReport
    FileFilter = '*.mp3'
    Options = [sloAutoFill, sloDefaultKeyHandling, sloContextMenus]
  end
  object Documents: TFcShellList
    Left = 8
    Top = 320
    Width = 200
    Height = 60
    Folder.Pidl = {0105}
  end
end
)";
  ReadComponentText(Form.get(), definition);
  auto* combo = dynamic_cast<TFcShellCombo*>(Form->FindComponent("Combo"));
  auto* tree = dynamic_cast<TFcShellTree*>(Form->FindComponent("Tree"));
  auto* list = dynamic_cast<TFcShellList*>(Form->FindComponent("List"));
  auto* documents = dynamic_cast<TFcShellList*>(Form->FindComponent("Documents"));
  ASSERT_TRUE(combo && tree && list && documents);
  EXPECT_EQ(combo->ShellList(), list);
  EXPECT_EQ(list->LinkedCombo(), combo);
  EXPECT_EQ(combo->DropDownCount(), 16);
  EXPECT_EQ(tree->Options(), (TFcShellTreeOptions{stoAutoFill, stoDefaultKeyHandling, stoContextMenus}));
  EXPECT_FALSE(tree->HideSelection());
  EXPECT_TRUE(tree->FrameHotTrack());
  EXPECT_EQ(tree->FrameStyle(), fsStatus);
  EXPECT_EQ(tree->FrameHotStyle(), fsRaised);
  EXPECT_EQ(list->FileFilter(), "*.mp3");
  EXPECT_EQ(list->ViewStyle(), vsReport);
  EXPECT_EQ(documents->Folder()->Kind(), 1);
  EXPECT_EQ(documents->Folder()->GetPathName(), (Home / "Documents").string());
  Show();
  EXPECT_EQ(Names(documents), std::vector<std::string>{});
  // Filled as they came up: the tree from the desktop, the list at the combo's desktop.
  ASSERT_NE(tree->Items()->GetFirstNode(), nullptr);
  EXPECT_EQ(tree->Items()->GetFirstNode()->Text(), "Desktop");
  EXPECT_EQ(Names(list), (std::vector<std::string>{"Home", "Computer"}));
  EXPECT_EQ(combo->Text(), "Desktop");

  // Written back: the special folder as its record, a linked list's folder not at all.
  // Entries, pictures and fill sizes are the controls' own work, and are not written either.
  const std::string text = WriteComponentText(Form.get());
  const size_t pidl = text.find("Folder.Pidl = {");
  ASSERT_NE(pidl, std::string::npos) << text;
  EXPECT_GT(pidl, text.find("object Documents"));
  EXPECT_NE(text.find("0105}", pidl), std::string::npos);
  EXPECT_EQ(text.find("Pidl", pidl + 12), std::string::npos);
  for (const char* unwritten : {"FrameFlat", "Items.Strings", "Images.Bitmap", "Text =", "AllocBy"})
    EXPECT_EQ(text.find(unwritten), std::string::npos) << unwritten;
}

}  // namespace
