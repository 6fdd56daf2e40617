// The shell controls on a small home folder with an injected mount table: the folder
// locator's stored record, the tree's nodes and refreshes, the list's filter, sort and keys,
// the list on real folders of odd names, folders that go and folders that cannot be read, and
// the combo's entries.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/shell/FcShellCtrls.h"
#include "platform/classes/Streams.h"
#include "platform/os/Clipboard.h"
#include "platform/os/MenuTracking.h"
#include "platform/rtl/Files.h"
#include "platform/shell/Registry.h"
#include "tests/support/HeadlessApp.h"
#include "tests/support/InputDriver.h"
#include "tests/controls/shell/ShellControlsFixture.h"
#include "tests/platform/shell/ShellTestDir.h"
#include "tests/support/ScriptedAnswers.h"
#include "tests/support/Snapshot.h"
#include "platform/backends/HeadlessPresenter.h"

namespace {

namespace fs = std::filesystem;
using shelltest::ShellControlsTest;

// ---- the locator ----

std::string Record(TFcShellLocator& Locator) {
  TMemoryStream stream;
  Locator.WriteData(&stream);
  std::string bytes(static_cast<size_t>(stream.Size()), '\0');
  stream.SetPosition(0);
  stream.ReadBuffer(bytes.data(), stream.Size());
  return bytes;
}

void Load(TFcShellLocator& Locator, const std::string& Bytes) {
  TMemoryStream stream;
  stream.WriteBuffer(Bytes.data(), static_cast<int64_t>(Bytes.size()));
  stream.SetPosition(0);
  Locator.ReadData(&stream);
}

TEST_F(ShellControlsTest, TheLocatorRecordRoundTripsAndALengthOfZeroIsTheDesktop) {
  TFcShellLocator locator;
  shell::TIdListPtr music = Parse(Home / "Music");
  ASSERT_TRUE(music);
  locator.SetIdList(music.get());
  const std::string record = Record(locator);
  TFcShellLocator copy;
  Load(copy, record);
  EXPECT_TRUE(copy.SameLocation(&locator));
  EXPECT_EQ(copy.GetPathName(), (Home / "Music").string());

  Load(copy, std::string("\x01\x05", 2));  // the documents of whoever runs it
  EXPECT_EQ(copy.Kind(), 1);
  EXPECT_EQ(copy.GetPathName(), (Home / "Documents").string());

  Load(copy, std::string("\0\0\0\0\0", 5));
  EXPECT_EQ(copy.Kind(), 1);
  EXPECT_EQ(copy.Csidl(), 0);

  // The desktop's empty list is held as nothing.
  TFcShellLocator desktop;
  shell::TIdListPtr empty(shell::ILCreateEmpty());
  desktop.SetIdList(empty.get());
  EXPECT_TRUE(desktop.IsEmpty());
}

// A locator set to the location it names already tells so, and not as a change: a control
// takes it as asked again for what it shows. Set to another location, it tells a change only.
TEST_F(ShellControlsTest, ALocatorSetToWhatItNamesTellsItIsSetAgain) {
  shell::TIdListPtr music = Parse(Home / "Music");
  shell::TIdListPtr documents = Parse(Home / "Documents");
  TFcShellLocator musicCopy;
  musicCopy.SetIdList(music.get());
  struct TRow {
    std::string Name;
    std::function<void(TFcShellLocator&)> Before, Set;
    bool Again;
  };
  auto toMusic = [&](TFcShellLocator& L) { L.SetIdList(music.get()); };
  auto empty = [](TFcShellLocator&) {};
  auto csidlMusic = [](TFcShellLocator& L) { L.SetCsidl(CSIDL_MYMUSIC); };
  const std::vector<TRow> rows{
      {"SetIdList", toMusic, toMusic, true},
      {"SetIdList another", toMusic, [&](TFcShellLocator& L) { L.SetIdList(documents.get()); }, false},
      {"SetPathName", toMusic, [&](TFcShellLocator& L) { L.SetPathName((Home / "Music").string()); }, true},
      {"Assign", toMusic, [&](TFcShellLocator& L) { L.Assign(&musicCopy); }, true},
      {"Assign nothing", toMusic, [](TFcShellLocator& L) { L.Assign(nullptr); }, false},
      {"Assign nothing, empty", empty, [](TFcShellLocator& L) { L.Assign(nullptr); }, true},
      {"Clear, empty", empty, [](TFcShellLocator& L) { L.Clear(); }, true},
      {"SetCsidl", csidlMusic, csidlMusic, true},
      {"SetCsidl another", csidlMusic, [](TFcShellLocator& L) { L.SetCsidl(CSIDL_PERSONAL); }, false},
  };
  for (const TRow& row : rows) {
    TFcShellLocator locator;
    row.Before(locator);
    int changes = 0, again = 0;
    locator.OnLocationChange = [&changes](TObject*) { ++changes; };
    locator.OnLocationSetAgain = [&again](TObject*) { ++again; };
    row.Set(locator);
    EXPECT_EQ(again, row.Again ? 1 : 0) << row.Name;
    EXPECT_EQ(changes, row.Again ? 0 : 1) << row.Name;
  }
}

TEST_F(ShellControlsTest, ADamagedOrShortLocatorRecordRaisesReadError) {
  TFcShellLocator locator;
  // The length says 40 bytes, 4 follow.
  EXPECT_THROW(Load(locator, std::string("\0\x28\0\0\0\x04\0\x41\x42", 9)), EReadError);
  // An item size that runs past the end, and no terminator.
  EXPECT_THROW(Load(locator, std::string("\0\x06\0\0\0\x09\0\x05\x41\0\0", 11)), EReadError);
  EXPECT_TRUE(locator.IsEmpty());
}

// ---- the list ----

TEST_F(ShellControlsTest, TheListShowsFoldersThenTheFilesOfItsMasksWithoutCase) {
  TFcShellList* list = MakeList();
  Show();
  list->SetFileFilter("*.mp3");
  shell::TIdListPtr music = Parse(Home / "Music");
  list->Folder()->SetIdList(music.get());
  EXPECT_EQ(Names(list), (std::vector<std::string>{"Albums", "A.MP3", "b.mp3"}));
  list->SetFileFilter("*.txt;*.wav");
  EXPECT_EQ(Names(list), (std::vector<std::string>{"Albums", "c.txt", "d.wav"}));
  for (const char* all : {"*", "*.*"}) {
    list->SetFileFilter(all);
    EXPECT_EQ(list->Items()->Count(), 5) << all;
  }
}

// The details columns in a folder of files: a folder's type, a song's size, type and date,
// and for a link to a song the song's size and date, not the link's own.
TEST_F(ShellControlsTest, TheDetailsShowAFoldersTypeAndALinksSongsSizeAndDate) {
  fs::last_write_time(Home / "Music" / "A.MP3", fs::file_time_type::clock::now() - std::chrono::hours(24 * 400));
  fs::create_symlink("A.MP3", Home / "Music" / "e.mp3");
  TFcShellList* list = MakeList();
  Show();
  list->Folder()->SetIdList(Parse(Home / "Music").get());
  auto details = [list](const std::string& Name) {
    for (int i = 0; i < list->Items()->Count(); ++i)
      if (list->ItemText(i, 0) == Name) return list->ItemText(i, 1) + " | " + list->ItemText(i, 2) + " | " + list->ItemText(i, 3);
    return std::string("not listed");
  };
  const std::string song = details("A.MP3");
  EXPECT_EQ(song.substr(0, song.find(" | ", 6)), "3KB | MP3 File");
  EXPECT_EQ(details("Albums").substr(0, 15), " | File Folder ");
  EXPECT_EQ(details("e.mp3"), song) << "a link shows its song's size and date";
}

TEST_F(ShellControlsTest, TheFilterActsOnlyInFileSystemFolders) {
  TFcShellList* list = MakeList();
  Show();
  list->SetFileFilter("*.mp3");
  list->Folder()->SetCsidl(CSIDL_DRIVES);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"File System"}));
}

TEST_F(ShellControlsTest, TheSortColumnIsSignedAndOneBased) {
  TFcShellList* list = MakeList();
  Show();
  list->SetFileFilter("*.mp3;*.txt");
  shell::TIdListPtr music = Parse(Home / "Music");
  list->Folder()->SetIdList(music.get());
  list->SetSortColumn(-1);
  EXPECT_EQ(list->SortedColumn(), 0);
  EXPECT_TRUE(list->SortedDescending());
  EXPECT_EQ(Names(list), (std::vector<std::string>{"c.txt", "b.mp3", "A.MP3", "Albums"}));
  list->SetSortColumn(2);
  EXPECT_EQ(list->SortedColumn(), 1);
  EXPECT_FALSE(list->SortedDescending());
  EXPECT_EQ(Names(list), (std::vector<std::string>{"Albums", "b.mp3", "c.txt", "A.MP3"}));
}

TEST_F(ShellControlsTest, CopyCutAndDeleteWithNothingSelectedDoNothing) {
  TFcShellList* list = MakeList();
  Show();
  shell::TIdListPtr music = Parse(Home / "Music");
  list->Folder()->SetIdList(music.get());
  os::ResetClipboard();
  list->SetFocus();
  App.RunFor(20);
  list->ClearSelection();
  for (UINT key : {UINT('C'), UINT('X')}) {
    Input.KeyDown(VK_CONTROL);
    Input.Key(key);
    Input.KeyUp(VK_CONTROL);
    App.RunFor(50);
  }
  Input.Key(VK_DELETE);
  App.RunFor(50);
  EXPECT_EQ(CountClipboardFormats(), 0);
  EXPECT_TRUE(fs::exists(Home / "Music" / "A.MP3"));
  EXPECT_EQ(list->Items()->Count(), 5);
}

// The stored column widths come whole from a 22-byte value; a longer one is not read.
TEST_F(ShellControlsTest, DirectoryColsOfTwentyTwoBytesGiveTheColumnWidths) {
  auto widths = [&](const std::vector<uint16_t>& Words) {
    {
      TRegistry reg;
      reg.OpenKey("Software\\Microsoft\\Windows\\CurrentVersion\\Explorer", true);
      reg.WriteBinaryData("DirectoryCols", Words.data(), static_cast<int>(2 * Words.size()));
    }
    TFcShellList* list = MakeList();
    shell::TIdListPtr music = Parse(Home / "Music");
    list->Folder()->SetIdList(music.get());
    std::vector<int> out;
    for (int i = 0; i < list->Columns()->Count(); ++i) out.push_back(list->Columns()->Items(i)->Width());
    delete list;
    return out;
  };
  Show();
  EXPECT_EQ(widths({150, 70, 90, 130, 55, 1, 2, 3, 4, 5, 6}), (std::vector<int>{150, 70, 90, 130}));
  EXPECT_EQ(widths({151, 71, 91, 131, 55, 1, 2, 3, 4, 5, 6, 7}), (std::vector<int>{200, 60, 100, 120}));
}

// ---- real folders: odd names, folders that go or cannot be read ----

TEST_F(ShellControlsTest, OddNamesAreListedAndTheFilterKeepsEverySongWhateverItsBytes) {
  const fs::path odd = Home / "Odd";
  std::vector<std::string> songs = shelltest::MakeOddFolder(odd);
  TFcShellList* list = MakeList();
  Show();
  list->SetFileFilter("*.mp3;*.wav");
  shell::TIdListPtr folder = Parse(odd);
  list->Folder()->SetIdList(folder.get());
  std::vector<std::string> files, folders;
  for (int i = 0; i < list->Items()->Count(); ++i) {
    TFcShellListData* data = list->ItemData(list->Items()->Item(i));
    (data->IsFolder() ? folders : files).push_back(data->FileName());
    // Each item's path names its file: it opens.
    EXPECT_TRUE(std::ifstream(data->PathName()).good()) << data->PathName();
  }
  std::sort(files.begin(), files.end());
  std::sort(songs.begin(), songs.end());
  EXPECT_EQ(files, songs);
  EXPECT_EQ(folders, (std::vector<std::string>{"Remix", "self"}));
  // A name that is no UTF-8 is shown with replacement characters.
  const std::vector<std::string> shown = Names(list);
  EXPECT_NE(std::find(shown.begin(), shown.end(), "\uFFFDt\uFFFD.mp3"), shown.end());
  // Without a filter: everything, the links that point at each other too.
  list->SetFileFilter("");
  EXPECT_EQ(list->Items()->Count(), static_cast<int>(songs.size()) + 5);
}

// A folder that goes while shown (deleted, its medium taken out) is left for the nearest
// folder above it that is there, whether a refresh or the folder watcher finds it gone.
TEST_F(ShellControlsTest, AFolderThatGoesIsLeftForTheNearestOneThere) {
  TFcShellList* list = MakeList();
  Show();
  auto showing = [&](const fs::path& Path) { return ShellGetPathFromIdList(list->ShownIdList()) == Path.string(); };
  auto show = [&](const fs::path& Path, bool WithSong = true) {
    fs::create_directories(Path);
    if (WithSong) shelltest::Touch(Path / "song.mp3");
    shell::TIdListPtr where = Parse(Path);
    list->Folder()->SetIdList(where.get());
    ASSERT_TRUE(showing(Path));
  };
  // Found by a refresh; two levels went.
  show(Home / "Music" / "Albums" / "Live");
  fs::remove_all(Home / "Music" / "Albums");
  list->RefreshList();
  EXPECT_EQ(list->Items()->Count(), 0) << "nothing of it is offered any more";
  App.RunFor(10);
  EXPECT_TRUE(showing(Home / "Music"));
  EXPECT_EQ(list->Folder()->GetPathName(), (Home / "Music").string());
  // Asked to show a folder that is no longer there: no failure, the list goes above it.
  shell::TIdListPtr gone = Parse(Home / "Music");
  fs::remove_all(Home / "Music");
  list->Folder()->SetIdList(nullptr);
  list->Folder()->SetIdList(gone.get());
  App.RunFor(10);
  EXPECT_TRUE(showing(Home));
  // Found by the watcher: the folder's own watch sees its songs go; its parent's watch sees
  // an empty folder go while it is the process's current folder (as after an open dialog's
  // OK), which its own watch does not tell, and a folder moved away.
  // The folders are made before anything is watched, and the cases whose folder's own watch
  // says nothing come first, so that no late word of another case tells the list.
  enum TGoing { Moved, DeletedWhileCurrent, Deleted };
  const fs::path folders[] = {Home / "Moved", Home / "Current", Home / "Deleted"};
  for (const fs::path& folder : folders) fs::create_directories(folder);
  shelltest::Touch(Home / "Deleted" / "song.mp3");
  list->SetOptions(list->Options() + TFcShellListOptions{sloDynamicRefresh});
  const std::string before = GetCurrentDir();
  for (TGoing going : {Moved, DeletedWhileCurrent, Deleted}) {
    const fs::path& folder = folders[going];
    show(folder, false);
    if (going == DeletedWhileCurrent) SetCurrentDir(folder.string());
    if (going == Moved) fs::rename(folder, Home / "Documents" / "Moved");
    else fs::remove_all(folder);
    EXPECT_TRUE(WaitFor([&] { return showing(Home); })) << folder;
    SetCurrentDir(before);
  }
  // A list that may not change its folder says the folder went.
  list->SetOptions(list->Options() + TFcShellListOptions{sloDontChangeFolder});
  show(Home / "Stick");
  fs::remove_all(Home / "Stick");
  list->RefreshList();
  App.RunFor(10);
  EXPECT_TRUE(showing(Home / "Stick"));
  EXPECT_EQ(list->Items()->Count(), 0);
  EXPECT_EQ(list->FillError(), "This folder no longer exists.");
}

// A folder that cannot be read is not shown as an empty one: the list says so in its place.
// Run as root, the test takes the superuser's right to read every folder from its thread.
TEST_F(ShellControlsTest, AFolderThatCannotBeReadSaysSoWhereItsItemsWouldBe) {
  TFcShellList* list = MakeList();
  Show();
  auto picture = [&] {
    list->Invalidate();
    App.RunFor(10);
    return App.Presenter().Snapshot(list->Handle());
  };
  shell::TIdListPtr documents = Parse(Home / "Documents");
  list->Folder()->SetIdList(documents.get());
  ASSERT_EQ(list->Items()->Count(), 0);
  EXPECT_EQ(list->FillError(), "") << "an empty folder is just empty";
  const gdi::TSurface empty = picture();
  shell::TIdListPtr music = Parse(Home / "Music");
  list->Folder()->SetIdList(music.get());
  ASSERT_EQ(list->Items()->Count(), 5);
  {
    shelltest::NoReadOverride asAUser;
    fs::permissions(Home / "Music", fs::perms::none);
    ASSERT_FALSE(shelltest::CanReadFolder((Home / "Music").string()));
    // Shown already: a refresh takes its items away.
    list->RefreshList();
    EXPECT_EQ(list->Items()->Count(), 0);
    EXPECT_EQ(list->FillError(), "This folder cannot be read.\nPermission denied");
    list->FillList();
    EXPECT_EQ(list->FillError(), "This folder cannot be read.\nPermission denied");
    EXPECT_TRUE(ILIsEqual(list->ShownIdList(), music.get()));
    EXPECT_GT(test::CompareSurfaces(empty, picture()).Pixels, 100) << "the words are drawn";
  }
  fs::permissions(Home / "Music", fs::perms::owner_all);
  list->RefreshList();
  EXPECT_EQ(list->FillError(), "");
  EXPECT_EQ(list->Items()->Count(), 5);
}

TEST_F(ShellControlsTest, AnItemThatCannotBeAddedIsSaidAndItsFailureGoesOn) {
  TFcShellList* list = MakeList();
  list->OnAddItem = [](TObject*, IShellFolder* Folder, LPCITEMIDLIST, LPCITEMIDLIST Item, SFGAOF, bool&) {
    if (ShellGetDisplayName(Folder, Item, 1) == "b.mp3") throw Exception("no such song");
  };
  Show();
  test::TScriptedAnswers answers;
  answers.Answer(mrOk, "Exception in AddNewShellItem");
  shell::TIdListPtr music = Parse(Home / "Music");
  EXPECT_THROW(list->Folder()->SetIdList(music.get()), Exception);
  EXPECT_EQ(answers.Shown().size(), 1u) << answers.ShownTexts();
}

// ---- the tree ----

TEST_F(ShellControlsTest, TheTreeShowsTheDesktopWithHomeAndComputerAndFilesOnlyWhenAsked) {
  auto* tree = new TFcShellTree(Form.get());
  tree->SetParent(Form.get());
  tree->SetBounds(8, 8, 250, 300);
  tree->SetOptions(tree->Options() - TFcShellTreeOptions{stoDynamicRefresh});
  Show();
  tree->FillTree();
  TTreeNode* desktop = tree->Items()->GetFirstNode();
  ASSERT_NE(desktop, nullptr);
  std::vector<std::string> children;
  for (TTreeNode* n = desktop->GetFirstChild(); n; n = n->getNextSibling()) children.push_back(n->Text());
  ASSERT_GE(children.size(), 2u);
  EXPECT_EQ(children[0], "Home");
  EXPECT_EQ(children[1], "Computer");

  shell::TIdListPtr music = Parse(Home / "Music");
  tree->SelectedLocation()->SetIdList(music.get());
  ASSERT_NE(tree->Selected(), nullptr);
  EXPECT_EQ(tree->Selected()->Text(), "Music");
  EXPECT_EQ(tree->SelectedPathName(), (Home / "Music").string());
  tree->Selected()->Expand(false);
  std::vector<std::string> inMusic;
  for (TTreeNode* n = tree->Selected()->GetFirstChild(); n; n = n->getNextSibling()) inMusic.push_back(n->Text());
  EXPECT_EQ(inMusic, (std::vector<std::string>{"Albums"}));

  tree->SetOptions(tree->Options() + TFcShellTreeOptions{stoIncludeNonFolders});
  tree->FillTree();
  tree->Selected()->Expand(false);
  EXPECT_EQ(tree->Selected()->Count(), 5);
}

// A tree that runs a step the first time its shell context menu waits for input.
class TMenuIdleTree : public TFcShellTree {
 public:
  using TFcShellTree::TFcShellTree;
  std::function<void()> OnMenuIdle;

 protected:
  void WndProc(TMessage& Message) override {
    if (Message.Msg == WM_ENTERIDLE && OnMenuIdle) std::exchange(OnMenuIdle, nullptr)();
    TFcShellTree::WndProc(Message);
  }
};

// The Send To sub-menu of a node's context menu lists the links of the Send To folder as
// items the tree measures and draws; a letter sends the folder to the link it starts.
TEST_F(ShellControlsTest, SendToEntriesAreDrawnByTheTreeAndALetterChoosesOne) {
  fs::create_directories(Home / "SendTo" / "A folder is no entry");
  fs::create_directories(Home / "Backup");
  fs::create_directories(Home / "Copies");
  fs::create_directory_symlink(Home / "Backup", Home / "SendTo" / "Backup");
  fs::create_directory_symlink(Home / "Copies", Home / "SendTo" / "Copies.lnk");
  auto* tree = new TMenuIdleTree(Form.get());
  tree->SetParent(Form.get());
  tree->SetBounds(8, 8, 250, 300);
  tree->SetOptions(tree->Options() - TFcShellTreeOptions{stoDynamicRefresh});
  Show();
  shell::TIdListPtr home = Parse(Home);
  tree->BaseFolder()->SetIdList(home.get());
  tree->FillTree();
  TTreeNode* music = nullptr;
  for (TTreeNode* n = tree->Items()->GetFirstNode(); n; n = n->GetNext())
    if (n->Text() == "Music") music = n;
  ASSERT_NE(music, nullptr);
  const TRect r = music->DisplayRect(true);
  int subMenuHeight = 0;
  tree->OnMenuIdle = [&] {
    const std::vector<HWND> windows = os::MenuWindows();
    ASSERT_EQ(windows.size(), 2u);
    TRect box;
    GetWindowRect(windows[1], &box);
    subMenuHeight = box.Height();
    if (const char* dir = std::getenv("OSTROVEL_WINDOW_PNGS"))
      test::SavePng(App.Presenter().ScreenSnapshot(), std::string(dir) + "/send-to-menu.png");
  };
  Input.Click(tree->Handle(), TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}, test::TInputDriver::TButton::Right);
  Input.Type("n");
  Input.Wait(100);
  Input.Type("c");
  App.RunFor(500);
  EXPECT_TRUE(fs::exists(Home / "Copies" / "Music" / "b.mp3"));
  EXPECT_TRUE(fs::exists(Home / "Music" / "b.mp3"));
  EXPECT_FALSE(fs::exists(Home / "Backup" / "Music"));
  // Two entries, each as high as the menu bar and two pixels, inside the menu's frame.
  EXPECT_EQ(subMenuHeight, 2 * (GetSystemMetrics(SM_CYMENU) + 2) + 6);
}

TEST_F(ShellControlsTest, AFolderDeletedElsewhereGoesOnRefreshAndItsParentIsSelected) {
  auto* tree = new TFcShellTree(Form.get());
  tree->SetParent(Form.get());
  tree->SetOptions(tree->Options() - TFcShellTreeOptions{stoDynamicRefresh});
  Show();
  tree->FillTree();
  shell::TIdListPtr albums = Parse(Home / "Music" / "Albums");
  tree->SelectedLocation()->SetIdList(albums.get());
  ASSERT_EQ(tree->Selected()->Text(), "Albums");
  fs::remove_all(Home / "Music" / "Albums");
  tree->RefreshNodes();
  ASSERT_NE(tree->Selected(), nullptr);
  EXPECT_EQ(tree->Selected()->Text(), "Music");
  EXPECT_EQ(tree->Selected()->Count(), 0);
}

TEST_F(ShellControlsTest, KeyboardMovesReachTheLinkedListAfterAPauseAClickAtOnce) {
  auto* tree = new TFcShellTree(Form.get());
  tree->SetParent(Form.get());
  tree->SetBounds(8, 8, 200, 300);
  tree->SetOptions(tree->Options() - TFcShellTreeOptions{stoDynamicRefresh});
  TFcShellList* list = MakeList();
  list->SetBounds(220, 8, 400, 300);
  tree->SetShellList(list);
  Show();
  // Rooted at the test's home, so the folders around Music are its own, not what other
  // programs keep in the machine's temporary folder.
  shell::TIdListPtr home = Parse(Home);
  tree->BaseFolder()->SetIdList(home.get());
  shell::TIdListPtr music = Parse(Home / "Music");
  shell::TIdListPtr documents = Parse(Home / "Documents");
  tree->SelectedLocation()->SetIdList(music.get());
  App.RunFor(50);
  EXPECT_TRUE(ILIsEqual(list->ShownIdList(), music.get()));
  tree->SetFocus();
  App.RunFor(20);
  Input.Key(VK_UP);  // from Music to Documents
  App.RunFor(100);
  ASSERT_EQ(tree->Selected()->Text(), "Documents");
  EXPECT_TRUE(ILIsEqual(list->ShownIdList(), music.get())) << "not yet";
  App.RunFor(450);  // 550 ms after the move
  EXPECT_TRUE(ILIsEqual(list->ShownIdList(), documents.get()));
  // A click moves the list at once.
  TTreeNode* desktop = tree->Selected()->getPrevSibling();
  ASSERT_NE(desktop, nullptr);
  ASSERT_EQ(desktop->Text(), "Desktop");
  const TRect r = desktop->DisplayRect(true);
  Input.Click(tree->Handle(), TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
  App.RunFor(10);
  EXPECT_EQ(ShellGetPathFromIdList(list->ShownIdList()), (Home / "Desktop").string());
}

}  // namespace

namespace {

// Pictures for a look, written into the folder OSTROVEL_WINDOW_PNGS names (nothing without it).
TEST_F(ShellControlsTest, Pictures) {
  const char* dir = std::getenv("OSTROVEL_WINDOW_PNGS");
  if (!dir) GTEST_SKIP();
  auto* tree = new TFcShellTree(Form.get());
  tree->SetParent(Form.get());
  tree->SetBounds(8, 8, 200, 300);
  tree->SetHideSelection(false);
  tree->SetOptions(tree->Options() - TFcShellTreeOptions{stoDynamicRefresh});
  TFcShellList* list = MakeList();
  list->SetBounds(216, 40, 416, 268);
  list->SetFileFilter("*.mp3;*.wav");
  auto* combo = new TFcShellCombo(Form.get());
  combo->SetParent(Form.get());
  combo->SetBounds(216, 8, 300, 22);
  combo->SetShellList(list);
  Show();
  tree->FillTree();
  shell::TIdListPtr computer;
  {
    LPITEMIDLIST c = nullptr;
    ShellGetSpecialFolderIdList(nullptr, CSIDL_DRIVES, c);
    computer.reset(c);
  }
  tree->SelectedLocation()->SetIdList(computer.get());
  tree->Selected()->Expand(false);
  shell::TIdListPtr music = Parse(Home / "Music");
  combo->SelectedLocation()->SetIdList(music.get());
  list->SetFocus();
  App.RunFor(100);
  App.Presenter().SaveSnapshot(tree->Handle(), std::string(dir) + "/tree.png");
  App.Presenter().SaveSnapshot(list->Handle(), std::string(dir) + "/report.png");
  list->SetViewStyle(vsList);
  App.RunFor(50);
  App.Presenter().SaveSnapshot(list->Handle(), std::string(dir) + "/list.png");
  list->SetViewStyle(vsReport);
  list->SetEnabled(false);
  App.RunFor(50);
  App.Presenter().SaveSnapshot(list->Handle(), std::string(dir) + "/disabled.png");
  list->SetEnabled(true);
  combo->SetFocus();
  App.RunFor(20);
  combo->SetDroppedDown(true);
  App.RunFor(100);
  App.Presenter().SaveSnapshot(Form->Handle(), std::string(dir) + "/form.png");
  test::SavePng(App.Presenter().ScreenSnapshot(), std::string(dir) + "/combo.png");
}

}  // namespace
