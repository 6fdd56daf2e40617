/*
 * Tests the helpers of FcShellCtrls one at a time: clipboard format lists and their enumerator,
 * the drop source's button rules, file-drop blocks, key and size texts, new-folder naming, item
 * data, context-menu verbs, Send To, and the folder-change watcher thread. Tests built on
 * FcShellCtrls get the namespace test tree of shelltest::NamespaceTree, with its home folder,
 * MakeDir and Touch, plus a Parse helper. The ChangeWatcher fixture adds a hidden window that
 * records the slot carried by each CM_FCFOLDERCHANGE message. It pumps messages until the expected
 * number has arrived, so the watcher thread's notices are checked in real time.
 */
#include "controls/shell/FcShellCtrls.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

#include "platform/os/MessageLoop.h"
#include "platform/shell/ShellMenus.h"
#include "tests/platform/shell/NamespaceTestTree.h"
#include "tests/platform/shell/ShellTestDir.h"
#include "tests/support/ScriptedAnswers.h"

namespace {

using shell::TIdListPtr;
namespace fs = std::filesystem;

class FcShellCtrls : public shelltest::NamespaceTree {
 protected:
  // Turns a path into an absolute item id list that the returned TIdListPtr owns. A failed parse
  // is recorded as a test failure naming the path, but the list that came back is still returned.
  TIdListPtr Parse(const std::string& Path) {
    LPITEMIDLIST list = nullptr;
    EXPECT_EQ(ShellParsePath(Path, list), S_OK) << Path;
    return TIdListPtr(list);
  }
};

TEST(FcShellFormats, FormatListAnswersByAspectFormatAndMedium) {
  TFcFormatEtcList list;
  // Index 0 is the shell id list format and index 1 is HDROP; the AddFormat call below becomes
  // index 2.
  const CLIPFORMAT formats[] = {static_cast<CLIPFORMAT>(CF_SHELLIDLIST()), CF_HDROP};
  list.Add(formats, 2);
  FORMATETC request;
  request.cfFormat = CF_HDROP;
  // A known format in the wrong medium is reported as DV_E_TYMED, while a wrong aspect or an
  // unknown format gives DV_E_FORMATETC.
  EXPECT_EQ(list.QueryFormat(request), S_OK);
  request.tymed = 4;  // a medium the list does not offer
  EXPECT_EQ(list.QueryFormat(request), DV_E_TYMED);
  request.tymed = TYMED_HGLOBAL;
  request.dwAspect = 4;
  EXPECT_EQ(list.QueryFormat(request), DV_E_FORMATETC);
  request.dwAspect = DVASPECT_CONTENT;
  request.cfFormat = CF_TEXT;
  EXPECT_EQ(list.QueryFormat(request), DV_E_FORMATETC);
  // A device description is copied, not shared.
  DVTARGETDEVICE device{sizeof(DVTARGETDEVICE)};
  FORMATETC withDevice;
  withDevice.ptd = &device;
  list.AddFormat(withDevice);
  // The stored entry points at its own copy of the device description, which still has the same
  // size field.
  EXPECT_NE(list.Items(2).ptd, &device);
  EXPECT_EQ(list.Items(2).ptd->tdSize, sizeof(DVTARGETDEVICE));

  // The enumerator keeps a cursor over the three entries: Next(2) yields indexes 0 and 1, leaving
  // one entry for the Next(4) below, which fetches 1 and returns S_FALSE.
  TFcFormatEtcList_IEnumFormatEtc formatsOf(&list);
  FORMATETC out[4];
  ULONG fetched = 0;
  EXPECT_EQ(formatsOf.Next(2, out, &fetched), S_OK);
  EXPECT_EQ(out[1].cfFormat, CF_HDROP);
  std::shared_ptr<IEnumFORMATETC> clone;
  // The clone can be moved on its own: skipping 5 runs past the end, and after Reset its first
  // entry is the shell id list again.
  formatsOf.Clone(clone);
  EXPECT_EQ(formatsOf.Next(4, out, &fetched), S_FALSE);
  EXPECT_EQ(fetched, 1u);
  EXPECT_EQ(clone->Skip(5), S_FALSE);
  clone->Reset();
  EXPECT_EQ(clone->Next(1, out, &fetched), S_OK);
  EXPECT_EQ(out[0].cfFormat, CF_SHELLIDLIST());
}

TEST(FcShellFormats, DropSourceFollowsItsButton) {
  // Button 0 is the left button and 1 is the right. Escape cancels, releasing the drag's own
  // button drops, and pressing the other mouse button cancels. Modifier keys such as MK_CONTROL
  // change nothing.
  TDropSource_shlvtv left(0), right(1);
  EXPECT_EQ(left.QueryContinueDrag(FALSE, MK_LBUTTON), S_OK);
  EXPECT_EQ(left.QueryContinueDrag(FALSE, 0), DRAGDROP_S_DROP);
  EXPECT_EQ(left.QueryContinueDrag(TRUE, MK_LBUTTON), DRAGDROP_S_CANCEL);
  EXPECT_EQ(left.QueryContinueDrag(FALSE, MK_LBUTTON | MK_RBUTTON), DRAGDROP_S_CANCEL);
  EXPECT_EQ(right.QueryContinueDrag(FALSE, MK_RBUTTON | MK_CONTROL), S_OK);
  EXPECT_EQ(right.QueryContinueDrag(FALSE, MK_CONTROL), DRAGDROP_S_DROP);
  EXPECT_EQ(left.GiveFeedback(DROPEFFECT_COPY), DRAGDROP_S_USEDEFAULTCURSORS);
}

TEST(FcShellFormats, FileDropDataIsAsLongAsItsNames) {
  // Room for 260 bytes a name would cut off a Linux path (up to 4096 bytes).
  std::vector<std::string> paths = {"/" + std::string(1000, 'a'), "/" + std::string(3000, 'b')};
  HGLOBAL block = BuildFileDropData(paths);
  // Traced as a 20-byte header, then each name with its terminator (1 + 1000 + 1 = 1002, 1 + 3000
  // + 1 = 3002), then one closing zero: 4025 bytes.
  EXPECT_EQ(GlobalSize(block), 20u + 1002 + 3002 + 1);
  EXPECT_EQ(shell::ReadFileDropList(block), paths);
  // A copy of the block reads back the same names.
  HGLOBAL copy = CopyGlobalMemory(block);
  EXPECT_EQ(shell::ReadFileDropList(copy), paths);
  GlobalFree(copy);
  GlobalFree(block);
}

TEST(FcShellTexts, KeyTextsBothWays) {
  struct Case {
    WORD key;
    const char* text;
  };
  // The high bits carry modifiers, as the cases show: 0x2000 Shift, 0x4000 Ctrl, 0x8000 Alt, and
  // 0x6000 gives "Shift+Ctrl". A code with no name is written as "#" and its decimal value.
  const Case cases[] = {{0x4000 | 65, "Ctrl+A"}, {46, "Del"},           {0x2000 | 46, "Shift+Del"}, {116, "F5"},
                        {113, "F2"},             {8, "BkSp"},           {33, "PgUp"},               {0x8000 | 40, "Alt+Down"},
                        {98, "2"},               {0x6000 | 88, "Shift+Ctrl+X"}, {200, "#200"}};
  for (const Case& c : cases) EXPECT_EQ(KeyToText(c.key), c.text);
  // "^" stands for "Ctrl+", matching ignores case, and unknown text gives 0.
  EXPECT_EQ(TextToKey("^A"), TextToKey("Ctrl+A"));
  EXPECT_EQ(TextToKey("ctrl+v"), 0x4000 | 86);
  EXPECT_EQ(TextToKey("Shift+Del"), 0x2000 | 46);
  EXPECT_EQ(TextToKey("Nonsense"), 0);
  // The refresh command is bound to F5 (116).
  EXPECT_EQ(ShellCommandKey(sckRefresh), 116);
}

TEST(FcShellTexts, SizesInWholeKilobytesRoundedUp) {
  // Bytes are divided by 1024 and rounded up: 1 gives 1 and 1025 gives 2. Zero stays 0.
  EXPECT_EQ(FormatSizeKB(0), "0KB");
  EXPECT_EQ(FormatSizeKB(1), "1KB");
  EXPECT_EQ(FormatSizeKB(1024), "1KB");
  EXPECT_EQ(FormatSizeKB(1025), "2KB");
  std::string mega = FormatSizeKB(1048576);
  // Only the first digit, the last five characters and the length are checked, so any
  // one-character thousands separator passes.
  EXPECT_EQ(mega.substr(0, 1), "1");
  EXPECT_EQ(mega.substr(mega.size() - 5), "024KB");
  EXPECT_EQ(mega.size(), 7u);  // "1,024KB" with the thousands separator in force
}

TEST(FcShellItems, FolderItemsAndStreams) {
  // With the second argument true, a folder that is also a stream still counts as a folder; with
  // false it does not. A stream alone never counts.
  EXPECT_FALSE(IsShellFolderItem(SFGAO_STREAM, true));
  EXPECT_TRUE(IsShellFolderItem(SFGAO_FOLDER | SFGAO_STREAM, true));
  EXPECT_FALSE(IsShellFolderItem(SFGAO_FOLDER | SFGAO_STREAM, false));
  EXPECT_TRUE(IsShellFolderItem(SFGAO_FOLDER, false));
}

TEST_F(FcShellCtrls, NewFoldersTakeTheNextFreeName) {
  MakeDir(home + "/Music/New Folder");
  MakeDir(home + "/Music/New Folder (2)");
  std::string name;
  ASSERT_TRUE(CreateNewFolder(home + "/Music", name));
  EXPECT_EQ(name, "New Folder (3)");
  EXPECT_TRUE(fs::is_directory(home + "/Music/New Folder (3)"));
  // When all 50 names of the first series are taken, the second series ("fldr") follows; when
  // both are, nothing is made and the user is told.
  for (int i = 4; i <= 50; ++i) MakeDir(home + "/Music/New Folder (" + std::to_string(i) + ")");
  ASSERT_TRUE(CreateNewFolder(home + "/Music", name));
  EXPECT_EQ(name, "fldr");
  ASSERT_TRUE(CreateNewFolder(home + "/Music", name));
  EXPECT_EQ(name, "fldr2");
  for (int i = 3; i <= 50; ++i) MakeDir(home + "/Music/fldr" + std::to_string(i));
  // Answers the failure message box with OK, so the last call returns instead of waiting on the
  // user.
  test::TScriptedAnswers answers;
  answers.Answer(IDOK, "Unable to create the folder 'New Folder'");
  name = "unchanged";
  // On failure the name argument is left as it was.
  EXPECT_FALSE(CreateNewFolder(home + "/Music", name));
  EXPECT_EQ(name, "unchanged");
}

TEST_F(FcShellCtrls, ANewFolderThatCannotBeMadeSaysWhyOnce) {
  // A parent that is a file: a real error, not a taken name, so no other name is tried.
  Touch(home + "/plain.txt");
  test::TScriptedAnswers answers;
  answers.Answer(IDOK, "Not a directory");
  std::string name = "unchanged";
  EXPECT_FALSE(CreateNewFolder(home + "/plain.txt", name));
  EXPECT_EQ(name, "unchanged");
  // Exactly one message is shown, and it names the first folder name tried.
  ASSERT_EQ(answers.Shown().size(), 1u) << answers.ShownTexts();
  EXPECT_NE(answers.Shown()[0].Request.Text.find("'New Folder'"), std::string::npos);
}

TEST_F(FcShellCtrls, SizeDateAndTypeTexts) {
  // 2000 bytes rounds up to 2 KB.
  Touch(home + "/Music/a.mp3", std::string(2000, 'x'));
  TIdListPtr song = Parse(home + "/Music/a.mp3");
  std::string size, modified;
  GetFileSizeAndDate(song.get(), size, modified);
  EXPECT_EQ(size, "2KB");
  EXPECT_FALSE(modified.empty());
  GetFileSizeAndDate(Parse(home + "/Music").get(), size, modified);
  EXPECT_EQ(size, "");  // folders have no size
  GetFileSizeAndDate(Parse("/").get(), size, modified);
  EXPECT_EQ(size + modified, "");  // nor has a drive's root a size or date
  // The same item reports its type by extension when marked SFGAO_FILESYSTEM, and as "System
  // Folder" without that attribute.
  EXPECT_EQ(GetTypeName(song.get(), SFGAO_FILESYSTEM), "MP3 File");
  EXPECT_EQ(GetTypeName(song.get(), 0), "System Folder");
}

TEST_F(FcShellCtrls, ItemDataBuildsTheAbsoluteListsAndAsksTheParentFolder) {
  Touch(home + "/Music/a.mp3");
  TIdListPtr music = Parse(home + "/Music");
  TFcShellTreeData root(nullptr);
  // With no parent, the given list becomes the absolute list as it is.
  root.Prepare(nullptr, music.get());
  EXPECT_TRUE(ILIsEqual(root.AbsIdList(), music.get()));
  EXPECT_FALSE(root.CanRename());  // a root is never renamed
  TIdListPtr song(shell::MakeItem(shell::ItemKind::File, "a.mp3"));
  TFcShellTreeData child(nullptr);
  // With a parent, the child's absolute list joins the parent's list and its own relative item,
  // which gives the full path below.
  child.Prepare(&root, song.get());
  EXPECT_EQ(child.PathName(), home + "/Music/a.mp3");
  EXPECT_TRUE(child.CanRename());
  EXPECT_EQ(child.Folder(), nullptr);  // a file is no folder
  ASSERT_TRUE(root.Folder());

  auto folder = std::make_shared<TFcShellListFolder>();
  folder->Folder = root.Folder();
  folder->AbsIdList.reset(ILClone(music.get()));
  // The item shares the folder record and owns its own clone of the relative item.
  TFcShellListData item(nullptr, folder, ILClone(song.get()));
  EXPECT_EQ(item.PathName(), home + "/Music/a.mp3");
  EXPECT_EQ(item.CachedName(), "a.mp3");
  EXPECT_FALSE(item.IsFolder());
  EXPECT_FALSE(item.IsShortcut());
  EXPECT_EQ(item.ColumnText(0), "");
  EXPECT_EQ(item.ColumnText(1), "1KB");
  EXPECT_EQ(item.ColumnText(2), "MP3 File");

  std::shared_ptr<IShellFolder> parent;
  LPITEMIDLIST parentList = nullptr, rel = nullptr;
  // Splits an absolute list into the parent's folder, the parent's list and the last item. The
  // caller owns both lists, hence the TIdListPtr wrappers that follow.
  ASSERT_EQ(SplitAbsIdList(Parse(home + "/Music/a.mp3").get(), parent, parentList, rel), S_OK);
  TIdListPtr ownParent(parentList), ownRel(rel);
  EXPECT_TRUE(ILIsEqual(parentList, music.get()));
  EXPECT_EQ(shell::NameOf(rel), "a.mp3");
  // The desktop splits as the folder holding its files.
  ASSERT_EQ(SplitAbsIdList(nullptr, parent, parentList, rel), S_OK);
  TIdListPtr ownParent2(parentList), ownRel2(rel);
  EXPECT_EQ(shell::NameOf(rel), "Desktop");
  EXPECT_TRUE(GetDesktopDropTarget(nullptr));
}

TEST_F(FcShellCtrls, VerbsAreFoundInTheItemsMenu) {
  Touch(home + "/Music/a.mp3");
  TIdListPtr music = Parse(home + "/Music");
  std::shared_ptr<IShellFolder> folder;
  ShellGetFolder(music.get(), folder);
  TIdListPtr song(shell::MakeItem(shell::ItemKind::File, "a.mp3"));
  LPCITEMIDLIST items[] = {song.get()};
  std::shared_ptr<IContextMenu> menu;
  HMENU popup = nullptr;
  // Menu command ids are placed from 1000 upward. CMF_CANRENAME is passed to the menu but not to
  // the later verb lookup.
  ASSERT_TRUE(GetItemContextMenu(nullptr, folder.get(), 1, items, CMF_EXPLORE | CMF_CANRENAME, 1000, menu, popup));
  EXPECT_NE(GetMenuState(popup, 1018, MF_BYCOMMAND), 0xFFFFFFFFu);
  DestroyMenu(popup);
  // Returns the command id of the verb, or -1 when the menu does not offer it.
  EXPECT_EQ(FindVerbCommand(menu.get(), "Properties"), static_cast<int>(kShellCmdProperties));
  EXPECT_EQ(FindVerbCommand(menu.get(), "rename"), -1);  // offered only with CMF_CANRENAME
  // A file offers no "explore" verb, so invoking it gives S_FALSE.
  EXPECT_EQ(InvokeContextCommand(nullptr, menu.get(), "explore"), S_FALSE);
  // The common effects of the items a data object names.
  std::shared_ptr<IInterface> object;
  ASSERT_EQ(folder->GetUIObjectOf(nullptr, 1, items, IDataObject::IID, nullptr, object), S_OK);
  auto data = std::dynamic_pointer_cast<IDataObject>(object);
  // A plain file allows copy, move and link together.
  EXPECT_EQ(GetCommonDropEffects(data.get()), DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK);
  TIdListPtr computer(shell::MakeItem(shell::ItemKind::Computer, ""));
  auto mounts = std::make_shared<shell::BlockDataObject>();
  TIdListPtr root(shell::MakeItem(shell::ItemKind::Mount, "/"));
  mounts->Add(static_cast<CLIPFORMAT>(CF_SHELLIDLIST()), BuildIdListArray(computer.get(), {root.get()}));
  // A data object naming the root mount under Computer allows no common effect.
  EXPECT_EQ(GetCommonDropEffects(mounts.get()), 0u);
}

TEST_F(FcShellCtrls, SendToDropsOntoAnEntryOfTheSendToFolder) {
  MakeDir(home + "/Backup");
  // A link placed in the SendTo folder becomes an entry; SendToTarget finds it by name and drops
  // the data onto it.
  symlink((home + "/Backup").c_str(), (home + "/SendTo/Backup").c_str());
  Touch(home + "/Music/a.mp3", "a");
  auto data = std::make_shared<shell::BlockDataObject>();
  data->Add(CF_HDROP, BuildFileDropData({home + "/Music/a.mp3"}));
  SendToTarget("Backup", data.get());
  EXPECT_EQ(shelltest::Read(home + "/Backup/a.mp3"), "a");
  EXPECT_TRUE(fs::exists(home + "/Music/a.mp3"));  // sent as a copy
  // An entry name that is not in the SendTo folder throws EOleError.
  EXPECT_THROW(SendToTarget("Absent", data.get()), EOleError);
}

// ---- The folder-change watcher, in real time ------------------------------------------------

int OpenDescriptors() {
  // Counts the entries of /proc/self/fd, which include "." and ".." and the directory opened here,
  // so only comparisons between counts mean anything.
  int count = 0;
  if (DIR* dir = opendir("/proc/self/fd")) {
    while (readdir(dir)) ++count;
    closedir(dir);
  }
  return count;
}

// The folder watches the process holds (the kernel lists each in its descriptor's fdinfo).
int KernelWatches() {
  int count = 0;
  for (const auto& entry : fs::directory_iterator("/proc/self/fdinfo")) {
    std::string text = shelltest::Read(entry.path().string());
    // The search restarts one character past each hit, so every watch line in a descriptor's
    // fdinfo is counted.
    for (size_t at = text.find("inotify wd:"); at != std::string::npos; at = text.find("inotify wd:", at + 1)) ++count;
  }
  return count;
}

class ChangeWatcher : public FcShellCtrls {
 protected:
  void SetUp() override {
    FcShellCtrls::SetUp();
    // Each change message appends its WParam, which is the watch slot; other messages are ignored.
    window = AllocateHWnd([this](TMessage& Message) {
      if (Message.Msg == CM_FCFOLDERCHANGE) slots.push_back(static_cast<int>(Message.WParam));
    });
  }
  void TearDown() override {
    // The window is freed before the base fixture tears down the test tree.
    DeallocateHWnd(window);
    FcShellCtrls::TearDown();
  }
  // Handles what the watcher posts until Count messages have come; false when 10 s of real
  // time passed first (a safety net, not a wait).
  bool WaitForMessages(size_t Count) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
      MSG msg;
      while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
      if (slots.size() >= Count) return true;
      if (std::chrono::steady_clock::now() >= end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  HWND window = nullptr;
  std::vector<int> slots;
};

TEST_F(ChangeWatcher, AChangeGivesOneMessageAndWatchingGoesOn) {
  MakeDir(home + "/w");
  TChangeHandlerThread watcher(window, CM_FCFOLDERCHANGE);
  int slot = -1;
  // The slot comes back through the out parameter, and the first watch gets slot 0.
  ASSERT_TRUE(watcher.AddWatch(home + "/w", FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME, slot, false));
  EXPECT_EQ(slot, 0);
  Touch(home + "/w/a.mp3");
  ASSERT_TRUE(WaitForMessages(1));
  // One new file gives exactly one message, for slot 0.
  EXPECT_EQ(slots, std::vector<int>{0});
  Touch(home + "/w/b.mp3");
  ASSERT_TRUE(WaitForMessages(2));
  EXPECT_EQ(slots, (std::vector<int>{0, 0}));
  // Folders only: a new file says nothing (the kernel reports in order, so by the time the new
  // folder is heard of the file would have been), a new folder does.
  watcher.RemoveAllWatches();
  ASSERT_TRUE(watcher.AddWatch(home + "/w", FILE_NOTIFY_CHANGE_DIR_NAME, slot, false));
  EXPECT_EQ(slot, 0);
  EXPECT_EQ(watcher.WatchCount(), 1);
  Touch(home + "/w/c.mp3");
  MakeDir(home + "/w/sub");
  ASSERT_TRUE(WaitForMessages(3));
  EXPECT_EQ(slots.size(), 3u);
  // An empty path and a missing folder both fail, and a failure sets the slot to -1.
  EXPECT_FALSE(watcher.AddWatch("", 3, slot, false));
  EXPECT_FALSE(watcher.AddWatch(home + "/absent", 3, slot, false));
  EXPECT_EQ(slot, -1);
}

// The slots grow with the folders asked for; a folder that goes says so once and frees its
// slot for the next folder.
TEST_F(ChangeWatcher, EveryFolderAskedForIsWatchedAndOneThatGoesSaysSoAndFreesItsSlot) {
  constexpr int kFolders = 100;
  int before = OpenDescriptors();
  {
    TChangeHandlerThread watcher(window, CM_FCFOLDERCHANGE);
    // Taken after the watcher exists, so its own descriptors are counted; after 100 watches the
    // count is unchanged, so the watches share them.
    int during = OpenDescriptors();
    for (int i = 0; i <= kFolders; ++i) MakeDir(home + "/d" + std::to_string(i));
    int slot = -1;
    for (int i = 0; i < kFolders; ++i) ASSERT_TRUE(watcher.AddWatch(home + "/d" + std::to_string(i), 3, slot, false)) << i;
    // Slots are handed out in order, 0 to 99.
    EXPECT_EQ(slot, kFolders - 1);
    EXPECT_EQ(watcher.WatchCount(), kFolders);
    EXPECT_EQ(KernelWatches(), kFolders);
    EXPECT_EQ(OpenDescriptors(), during);
    // A folder watched already keeps its slot.
    ASSERT_TRUE(watcher.AddWatch(home + "/d7", 3, slot, false));
    EXPECT_EQ(slot, 7);
    Touch(home + "/d" + std::to_string(kFolders - 1) + "/x");
    ASSERT_TRUE(WaitForMessages(1));
    EXPECT_EQ(slots, std::vector<int>{kFolders - 1});
    // Deleting a watched folder posts its slot once and drops it from the count. The next AddWatch
    // reuses the freed slot 5, not slot 100.
    fs::remove_all(home + "/d5");
    ASSERT_TRUE(WaitForMessages(2));
    EXPECT_EQ(slots.back(), 5);
    EXPECT_EQ(watcher.WatchCount(), kFolders - 1);
    ASSERT_TRUE(watcher.AddWatch(home + "/d" + std::to_string(kFolders), 3, slot, false));
    EXPECT_EQ(slot, 5);
    // Removing all watches clears the kernel's list, and numbering starts again at 0.
    watcher.RemoveAllWatches();
    EXPECT_EQ(KernelWatches(), 0);
    ASSERT_TRUE(watcher.AddWatch(home + "/d1", 3, slot, false));
    EXPECT_EQ(slot, 0);
  }
  // Destroying the watcher closes every descriptor it opened.
  EXPECT_EQ(OpenDescriptors(), before);
}

}  // namespace
