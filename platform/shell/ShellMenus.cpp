/*
 * Builds the shell's context menu for selected items, its folder drop target and its data object,
 * along with the file-transfer helpers they share. The menu offers commands only when every
 * selected item is an ordinary file-system item, and it dispatches each chosen offset to an open,
 * clipboard, paste, trash or properties action. Cut and Copy put an id-list array, a file drop
 * list and a preferred drop effect on the clipboard. Paste and the drop target read the drop list
 * back and hand it to TransferFiles, which runs each source through TransferOne under a time
 * limit. BlockDataObject keeps byte copies of the blocks it is given and serves a fresh HGLOBAL on
 * each request, while FormatEnumerator walks their formats.
 */
#include "platform/shell/ShellMenus.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "platform/os/Cursors.h"
#include "platform/os/FileLooks.h"
#include "platform/os/Menu.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Strings.h"
#include "platform/shell/ShellApi.h"

namespace shell {

namespace {

namespace fs = std::filesystem;

// The message box flags and answers the menus use.
constexpr UINT kBoxOk = 0x00000000;
constexpr UINT kBoxYesNo = 0x00000004;
constexpr UINT kBoxQuestion = 0x00000020;
constexpr UINT kBoxInformation = 0x00000040;
constexpr int kAnswerYes = 6;

// One menu command: its offset from the menu's first id, the verb string that InvokeCommand and
// GetCommandString match, its caption and its help text.
struct Verb {
  UINT offset;
  const char* verb;
  const char* caption;
  const char* help;
};

// The table searched by FindVerb and by the string-verb lookup in InvokeCommand; the "sendto"
// caption is the grayed placeholder placed in the Send To sub-menu.
const Verb kVerbs[] = {
    {kShellCmdOpen, "open", "&Open", "Opens the selected items."},
    {kShellCmdSendTo, "sendto", "(none)", "Sends the selected items to another place."},
    {kShellCmdCut, "cut", "Cu&t", "Removes the selected items and copies them onto the Clipboard."},
    {kShellCmdCopy, "copy", "&Copy", "Copies the selected items to the Clipboard."},
    {kShellCmdPaste, "paste", "&Paste", "Inserts the items you have copied or cut into the selected folder."},
    {kShellCmdDelete, "delete", "&Delete", "Moves the selected items to the Trash."},
    {kShellCmdRename, "rename", "Rena&me", "Renames the selected item."},
    {kShellCmdProperties, "properties", "P&roperties", "Shows the properties of the selected items."},
};

// Linear search; any offset not in kVerbs gives nullptr, which GetCommandString turns into
// E_INVALIDARG.
const Verb* FindVerb(UINT Offset) {
  for (const Verb& v : kVerbs)
    if (v.offset == Offset) return &v;
  return nullptr;
}

bool IsDir(const std::string& Path) { return LookIsFolder(Path) == TFound::Yes; }

// Works on the text only: "a/b/c" gives "a/b", "/x" gives "/", a bare "x" gives ".", and a
// trailing slash is not stripped, so "a/b/" gives "a/b".
std::string ParentOf(const std::string& Path) {
  size_t slash = Path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : Path.substr(0, slash);
}

// Everything after the last slash: "a/b/c" gives "c", "a/b/" gives "", and a path without a slash
// is returned whole.
std::string BaseName(const std::string& Path) {
  size_t slash = Path.find_last_of('/');
  return slash == std::string::npos ? Path : Path.substr(slash + 1);
}

// Adds a slash only when Folder is non-empty and lacks one: ("/tmp", "x") gives "/tmp/x", ("/",
// "x") gives "/x", ("", "x") gives "x".
std::string Join(const std::string& Folder, const std::string& Name) {
  return Folder.empty() || Folder.back() == '/' ? Folder + Name : Folder + "/" + Name;
}

// The looks and changes below run on a file's thread (TransferOne, the drop's links), where a
// file that does not answer holds only that thread.
bool Exists(const std::string& Path) {
  // Any nonzero result from os::StatFile counts as absent, whatever the error.
  struct stat st{};
  return os::StatFile(Path, st, false) == 0;
}

bool IsFolderHere(const std::string& Path) {
  struct stat st{};
  return os::StatFile(Path, st) == 0 && S_ISDIR(st.st_mode);
}

// Both paths go through weakly_canonical, so parts that do not exist yet are kept lexically; the
// prefix test includes the slash, so Path "/a/b" matches Folder "/a/b/c" but not "/a/bc".
bool SameOrInside(const std::string& Path, const std::string& Folder) {
  std::error_code ec;
  fs::path a = fs::weakly_canonical(Path, ec), b = fs::weakly_canonical(Folder, ec);
  std::string as = a.string(), bs = b.string();
  return bs == as || bs.compare(0, as.size() + 1, as + "/") == 0;
}

// Whether the folder Path would be put into itself (Folder is it or lies in it), as a look: one
// that does not answer says no (the drop then fails on its own).
bool IntoItself(const std::string& Path, const std::string& Folder) {
  // An empty optional (the look timed out) and a false answer both come out as false.
  const std::optional<bool> inside =
      os::CallWithinLimit<bool>(Path, [Path, Folder] { return SameOrInside(Path, Folder); });
  return inside && *inside;
}

// Puts one source into Folder as TransferFiles does, as a look at the source: 0 (Made the path
// made, "" when nothing was to be done), else an errno (os::kNoAnswer or os::kStopped when the
// source did not answer in time).
int TransferOne(const std::string& Source, const std::string& Folder, bool Move, std::string& Made) {
  // Receives the errno that CallWithinLimit reports when it returns no value.
  int end = 0;
  const std::optional<std::pair<int, std::string>> done = os::CallWithinLimit<std::pair<int, std::string>>(
      Source,
      [Source, Folder, Move]() -> std::pair<int, std::string> {
        if (!Exists(Source)) return {ENOENT, {}};
        // A folder put into itself or into its own subtree is refused with EINVAL before anything
        // is copied or moved.
        if (IsFolderHere(Source) && SameOrInside(Source, Folder)) return {EINVAL, {}};
        // Moving an item into the folder it already sits in does nothing, succeeds and leaves the
        // made path empty.
        if (Move && ParentOf(Source) == Folder) return {0, {}};
        // FreeNameIn picks a name that is not taken, so neither copy nor move lands on an existing
        // entry.
        std::string target = FreeNameIn(Folder, BaseName(Source));
        const int error = Move ? os::MoveTree(Source, target) : os::CopyTree(Source, target);
        return {error, error == 0 ? target : std::string()};
      },
      &end, os::ShareOf(Source));
  // On a timeout Made is left untouched and the errno from end is returned.
  if (!done) return end;
  Made = done->second;
  return done->first;
}

class ItemContextMenu : public IContextMenu {
 public:
  // Clones the folder id list (an empty one when null) and each child id, so the menu keeps its
  // own copies; Items is indexed by FInfos, so it must hold at least Infos.size() entries.
  ItemContextMenu(HWND Owner, LPCITEMIDLIST FolderAbsIdList, PCUITEMID_CHILD_ARRAY Items, std::vector<ItemInfo> Infos)
      : FOwner(Owner), FFolder(FolderAbsIdList ? ILClone(FolderAbsIdList) : ILCreateEmpty()), FInfos(std::move(Infos)) {
    for (size_t i = 0; i < FInfos.size(); ++i) FItems.emplace_back(ILClone(Items[i]));
    // Commands exist only for a non-empty selection in which every item is ordinary and lies in
    // the file system.
    FHasVerbs = !FInfos.empty();
    for (const ItemInfo& info : FInfos)
      if (!info.ordinary() || info.location.kind != Location::FileSystem) FHasVerbs = false;
  }

  bool QueryInterface(const TGUID& IID, void** Obj) override {
    return classes::QueryInterfaces<IContextMenu>(this, IID, Obj);
  }

  // The HRESULT code is the number of ids claimed, the highest offset added plus one, so the
  // caller can keep First to First plus that count for this menu.
  HRESULT QueryContextMenu(HMENU Menu, UINT Index, UINT First, UINT Last, UINT Flags) override {
    if (!IsMenu(Menu)) return E_INVALIDARG;
    // With no commands, nothing is inserted and zero ids are claimed.
    if (!FHasVerbs) return MAKE_HRESULT(0, 0, 0);
    UINT at = Index;
    UINT used = 0;
    auto add = [&](UINT Offset, bool Default = false) {
      // An item whose id First + Offset passes Last is skipped without touching used.
      if (First + Offset > Last) return;
      const Verb* v = FindVerb(Offset);
      MENUITEMINFO info;
      info.fMask = MIIM_ID | MIIM_STRING | MIIM_STATE | MIIM_FTYPE;
      info.wID = First + Offset;
      info.dwTypeData = v->caption;
      info.fState = Default ? MFS_DEFAULT : MFS_ENABLED;
      InsertMenuItem(Menu, at++, TRUE, &info);
      // Taking the maximum keeps the count right whatever order items are added in: adding
      // Properties claims every offset up to it.
      used = std::max(used, Offset + 1);
    };
    auto separator = [&] {
      MENUITEMINFO info;
      info.fMask = MIIM_FTYPE;
      info.fType = MFT_SEPARATOR;
      InsertMenuItem(Menu, at++, TRUE, &info);
    };
    add(kShellCmdOpen, true);
    // Under CMF_DEFAULTONLY the menu holds only the default Open item.
    if (Flags & CMF_DEFAULTONLY) return MAKE_HRESULT(0, 0, used);
    if (First + kShellCmdSendTo <= Last) {
      // "Send To" holds one grayed item; the controls replace it with the Send To folder's
      // entries when the sub-menu opens.
      HMENU sendTo = CreatePopupMenu();
      AppendMenu(sendTo, MF_STRING | MF_GRAYED, First + kShellCmdSendTo, FindVerb(kShellCmdSendTo)->caption);
      separator();
      MENUITEMINFO info;
      info.fMask = MIIM_STRING | MIIM_SUBMENU;
      info.hSubMenu = sendTo;
      info.dwTypeData = "Se&nd To";
      InsertMenuItem(Menu, at++, TRUE, &info);
      used = std::max(used, kShellCmdSendTo + 1);
    }
    separator();
    add(kShellCmdCut);
    add(kShellCmdCopy);
    // Paste appears only when the selection is exactly one folder.
    if (!PasteFolder().empty()) add(kShellCmdPaste);
    separator();
    add(kShellCmdDelete);
    // Rename is offered only when the caller passes CMF_CANRENAME.
    if (Flags & CMF_CANRENAME) add(kShellCmdRename);
    separator();
    add(kShellCmdProperties);
    return MAKE_HRESULT(0, 0, used);
  }

  // lpVerb is either an integer offset (IS_INTRESOURCE) or a verb string matched with SameText
  // against kVerbs; the Send To offset reaches the default case and gets E_INVALIDARG.
  HRESULT InvokeCommand(CMINVOKECOMMANDINFO* Info) override {
    if (!Info) return E_INVALIDARG;
    if (!FHasVerbs) return E_INVALIDARG;
    UINT offset = 0;
    if (IS_INTRESOURCE(Info->lpVerb)) {
      offset = static_cast<UINT>(reinterpret_cast<uintptr_t>(Info->lpVerb));
    } else {
      const Verb* found = nullptr;
      for (const Verb& v : kVerbs)
        if (SameText(v.verb, Info->lpVerb)) found = &v;
      if (!found) return E_INVALIDARG;
      offset = found->offset;
    }
    // The invoking window wins; the menu's owner is the fallback.
    HWND owner = Info->hwnd ? Info->hwnd : FOwner;
    switch (offset) {
      case kShellCmdOpen: return Open(owner, Info);
      case kShellCmdCut: return ToClipboard(owner, true);
      case kShellCmdCopy: return ToClipboard(owner, false);
      case kShellCmdPaste: return Paste(owner);
      case kShellCmdDelete: return Delete(owner);
      // The controls edit the item's label themselves when this command is chosen.
      case kShellCmdRename: return S_OK;
      case kShellCmdProperties: return Properties(owner);
      default: return E_INVALIDARG;
    }
  }

  // GCS_VALIDATEA succeeds for any known offset; verb and help text are copied cut to Size - 1
  // characters and always terminated, and any other kind gets E_INVALIDARG.
  HRESULT GetCommandString(UINT_PTR Command, UINT Kind, UINT*, char* Name, UINT Size) override {
    const Verb* v = FindVerb(static_cast<UINT>(Command));
    if (!v || !FHasVerbs) return E_INVALIDARG;
    if (Kind == GCS_VALIDATEA) return S_OK;
    const char* text = Kind == GCS_VERBA ? v->verb : Kind == GCS_HELPTEXTA ? v->help : nullptr;
    if (!text || !Name || Size == 0) return E_INVALIDARG;
    std::strncpy(Name, text, Size - 1);
    Name[Size - 1] = '\0';
    return S_OK;
  }

 private:
  // Paths come out in FInfos order, the same order as FItems.
  std::vector<std::string> Paths() const {
    std::vector<std::string> paths;
    for (const ItemInfo& info : FInfos) paths.push_back(info.location.path);
    return paths;
  }

  // The folder a paste goes into: the one folder selected, else none.
  std::string PasteFolder() const {
    if (FInfos.size() == 1 && IsDir(FInfos[0].location.path)) return FInfos[0].location.path;
    return {};
  }

  // Each item is opened with its parent as the working folder; ShellExecute reports errors as
  // values of 32 or less, and one failure makes the result E_FAIL while the remaining items are
  // still opened.
  HRESULT Open(HWND Owner, CMINVOKECOMMANDINFO* Info) {
    HRESULT result = S_OK;
    for (const ItemInfo& info : FInfos) {
      std::string folder = ParentOf(info.location.path);
      auto code = reinterpret_cast<intptr_t>(
          ShellExecuteA(Owner, "open", info.location.path.c_str(), Info->lpParameters, folder.c_str(), Info->nShow));
      if (code <= 32) result = E_FAIL;
    }
    return result;
  }

  // All three blocks are built before the clipboard opens; if any allocation fails or the
  // clipboard will not open, all three are freed and nothing is set.
  HRESULT ToClipboard(HWND Owner, bool Cut) {
    std::vector<LPCITEMIDLIST> items;
    for (const TIdListPtr& item : FItems) items.push_back(item.get());
    HGLOBAL ids = MakeIdListArray(FFolder.get(), items);
    HGLOBAL files = MakeFileDropList(Paths());
    HGLOBAL effect = GlobalAlloc(GMEM_MOVEABLE, sizeof(DWORD));
    if (effect) {
      // Paste reads this value: a cut marks a move, a copy offers copy or link.
      DWORD value = Cut ? DROPEFFECT_MOVE : DROPEFFECT_COPY | DROPEFFECT_LINK;
      std::memcpy(GlobalLock(effect), &value, sizeof value);
      GlobalUnlock(effect);
    }
    if (!ids || !files || !effect || !OpenClipboard(Owner)) {
      GlobalFree(ids);
      GlobalFree(files);
      GlobalFree(effect);
      return E_FAIL;
    }
    // After SetClipboardData the clipboard holds the blocks, so they are not freed here.
    EmptyClipboard();
    SetClipboardData(ShellIdListFormat(), ids);
    SetClipboardData(CF_HDROP, files);
    SetClipboardData(PreferredDropEffectFormat(), effect);
    CloseClipboard();
    return S_OK;
  }

  HRESULT Paste(HWND Owner) {
    std::string folder = PasteFolder();
    if (folder.empty()) return E_INVALIDARG;
    if (!OpenClipboard(Owner)) return E_FAIL;
    std::vector<std::string> sources = ReadFileDropList(GetClipboardData(CF_HDROP));
    DWORD effect = DROPEFFECT_COPY;
    // Without a preferred-effect block, or with one shorter than a DWORD, the paste copies.
    if (HGLOBAL block = GetClipboardData(PreferredDropEffectFormat()); block && GlobalSize(block) >= sizeof(DWORD)) {
      std::memcpy(&effect, GlobalLock(block), sizeof effect);
      GlobalUnlock(block);
    }
    bool move = (effect & DROPEFFECT_MOVE) != 0;
    bool ok = TransferFiles(sources, folder, move);
    // What was cut lives in its new place now; the clipboard no longer names it.
    if (move && ok) EmptyClipboard();
    CloseClipboard();
    // S_FALSE when the clipboard held no files, otherwise S_OK only if every source was
    // transferred.
    return sources.empty() ? S_FALSE : ok ? S_OK : E_FAIL;
  }

  // Asks first, and any answer but Yes returns S_FALSE with nothing deleted; FOF_NOCONFIRMATION
  // then skips a second prompt, and FOF_ALLOWUNDO sends the items to the trash.
  HRESULT Delete(HWND Owner) {
    std::string text =
        FInfos.size() == 1
            ? "Are you sure you want to move '" + ItemDisplayName(FInfos[0]) + "' to the Trash?"
            : "Are you sure you want to move these " + std::to_string(FInfos.size()) + " items to the Trash?";
    std::string caption = FInfos.size() == 1 ? (IsDir(FInfos[0].location.path) ? "Confirm Folder Delete" : "Confirm File Delete")
                                             : "Confirm Multiple File Delete";
    if (ShellMessageBox(Owner, text, caption, kBoxYesNo | kBoxQuestion) != kAnswerYes) return S_FALSE;
    std::string names;
    // pFrom needs a list ending in two nulls: paths "/a" and "/b" give "/a\0/b\0\0", since the
    // string keeps embedded nulls and c_str adds the last one.
    for (const std::string& path : Paths()) names += path + '\0';
    names += '\0';
    SHFILEOPSTRUCTA op{};
    op.hwnd = Owner;
    op.wFunc = FO_DELETE;
    op.pFrom = names.c_str();
    op.fFlags = FOF_ALLOWUNDO | FOF_NOCONFIRMATION;
    return SHFileOperationA(&op) == 0 ? S_OK : E_FAIL;
  }

  // For one item, the size is shown only when the stat answered and the item is not a folder; a
  // stat that gave up adds a reason line instead. Several items show their count and the first
  // item's location, and the result is always S_OK.
  HRESULT Properties(HWND Owner) {
    std::string text;
    if (FInfos.size() == 1) {
      const ItemInfo& info = FInfos[0];
      struct stat st{};
      const int error = os::StatWithinLimit(info.location.path, st);
      text = "Name: " + ItemDisplayName(info) + "\nType: " + ItemTypeName(info) +
             "\nLocation: " + rtl::ToValidUtf8(ParentOf(info.location.path));
      if (error == 0 && !S_ISDIR(st.st_mode))
        text += "\nSize: " + std::to_string(static_cast<int64_t>(st.st_size)) + " bytes";
      else if (os::GaveUp(error))
        text += "\n" + os::NoAnswerReason("file");
    } else {
      text = std::to_string(FInfos.size()) + " items\nLocation: " + rtl::ToValidUtf8(ParentOf(FInfos[0].location.path));
    }
    ShellMessageBox(Owner, text, "Properties", kBoxOk | kBoxInformation);
    return S_OK;
  }

  HWND FOwner;
  TIdListPtr FFolder;
  std::vector<TIdListPtr> FItems;
  std::vector<ItemInfo> FInfos;
  bool FHasVerbs = false;
};

// DragEnter caches the source paths in FSources, DragOver reuses them, DragLeave and Drop clear
// them, and Choose reads them on each call.
class FolderDropTarget : public IDropTarget {
 public:
  FolderDropTarget(HWND Owner, std::string Folder) : FOwner(Owner), FFolder(std::move(Folder)) {}

  bool QueryInterface(const TGUID& IID, void** Obj) override {
    return classes::QueryInterfaces<IDropTarget>(this, IID, Obj);
  }

  HRESULT DragEnter(IDataObject* Data, DWORD KeyState, POINTL, DWORD* Effect) override {
    if (!Effect) return E_INVALIDARG;
    FSources = DataObjectPaths(Data);
    *Effect = Choose(KeyState, *Effect);
    return S_OK;
  }
  HRESULT DragOver(DWORD KeyState, POINTL, DWORD* Effect) override {
    if (!Effect) return E_INVALIDARG;
    *Effect = Choose(KeyState, *Effect);
    return S_OK;
  }
  HRESULT DragLeave() override {
    FSources.clear();
    return S_OK;
  }
  HRESULT Drop(IDataObject* Data, DWORD KeyState, POINTL, DWORD* Effect) override {
    if (!Effect) return E_INVALIDARG;
    // The drop reads the paths again from Data rather than relying on the list cached by
    // DragEnter.
    FSources = DataObjectPaths(Data);
    DWORD effect = Choose(KeyState, *Effect);
    bool ok = true;
    // Each source is linked under a free name within the folder's time limit; a timeout or a
    // nonzero result marks failure, but later sources are still linked.
    if (effect == DROPEFFECT_LINK) {
      for (const std::string& source : FSources) {
        const std::string folder = FFolder;
        const std::optional<int> linked = os::CallWithinLimit<int>(folder, [source, folder] {
          return os::MakeLink(source, FreeNameIn(folder, BaseName(source)));
        });
        ok = linked && *linked == 0 && ok;
      }
    } else if (effect != DROPEFFECT_NONE) {
      ok = TransferFiles(FSources, FFolder, effect == DROPEFFECT_MOVE);
    }
    FSources.clear();
    *Effect = ok ? effect : DROPEFFECT_NONE;
    return ok ? S_OK : E_FAIL;
  }

 private:
  // Ctrl copies, Shift moves, both link; otherwise a move within one file system and a copy
  // across them, as far as the source allows.
  DWORD Choose(DWORD KeyState, DWORD Allowed) const {
    // With no file paths in the data, nothing can be dropped.
    if (FSources.empty()) return DROPEFFECT_NONE;
    for (const std::string& source : FSources)
      if (IsDir(source) && IntoItself(source, FFolder)) return DROPEFFECT_NONE;
    DWORD wanted;
    if ((KeyState & MK_CONTROL) && (KeyState & MK_SHIFT))
      wanted = DROPEFFECT_LINK;
    else if (KeyState & MK_CONTROL)
      wanted = DROPEFFECT_COPY;
    else if (KeyState & MK_SHIFT)
      wanted = DROPEFFECT_MOVE;
    else
      wanted = SameDevice(FSources[0]) ? DROPEFFECT_MOVE : DROPEFFECT_COPY;
    // Moving items that are all already in this folder would change nothing, so no effect is
    // offered.
    if (wanted == DROPEFFECT_MOVE && AllInFolder()) return DROPEFFECT_NONE;
    // Falls back when the wanted effect is not allowed: Shift asks for a move, but a source
    // allowing only copy gets a copy; a move is the last choice and is never offered when every
    // source is already here.
    if (Allowed & wanted) return wanted;
    if (Allowed & DROPEFFECT_COPY) return DROPEFFECT_COPY;
    if ((Allowed & DROPEFFECT_MOVE) && !AllInFolder()) return DROPEFFECT_MOVE;
    return DROPEFFECT_NONE;
  }

  bool AllInFolder() const {
    for (const std::string& source : FSources)
      if (ParentOf(source) != FFolder) return false;
    return true;
  }

  // Compares the device of the first source's entry with the folder's; any failed look means
  // different devices, so the default becomes a copy.
  bool SameDevice(const std::string& Source) const {
    struct stat a{}, b{};
    return LookAtEntry(Source, a) == 0 && os::StatWithinLimit(FFolder, b) == 0 && a.st_dev == b.st_dev;
  }

  HWND FOwner;
  std::string FFolder;
  std::vector<std::string> FSources;
};

// Walks a private copy of the format list with one cursor. Three formats at position 2: Next(2)
// fetches one and returns S_FALSE, Skip(5) clamps to 3 and returns S_FALSE, and Skip(0) returns
// S_OK.
class FormatEnumerator : public IEnumFORMATETC {
 public:
  explicit FormatEnumerator(std::vector<FORMATETC> Formats, size_t Position = 0)
      : FFormats(std::move(Formats)), FPosition(Position) {}
  bool QueryInterface(const TGUID& IID, void** Obj) override {
    return classes::QueryInterfaces<IEnumFORMATETC>(this, IID, Obj);
  }
  HRESULT Next(ULONG Count, FORMATETC* Formats, ULONG* Fetched) override {
    ULONG done = 0;
    while (done < Count && FPosition < FFormats.size()) Formats[done++] = FFormats[FPosition++];
    if (Fetched) *Fetched = done;
    return done == Count ? S_OK : S_FALSE;
  }
  HRESULT Skip(ULONG Count) override {
    FPosition = std::min(FFormats.size(), FPosition + Count);
    return FPosition < FFormats.size() || Count == 0 ? S_OK : S_FALSE;
  }
  HRESULT Reset() override {
    FPosition = 0;
    return S_OK;
  }
  HRESULT Clone(std::shared_ptr<IEnumFORMATETC>& Copy) override {
    // The clone gets its own copy of the list and starts at the same position.
    Copy = std::make_shared<FormatEnumerator>(FFormats, FPosition);
    return S_OK;
  }

 private:
  std::vector<FORMATETC> FFormats;
  size_t FPosition;
};

}  // namespace

std::shared_ptr<IContextMenu> MakeItemContextMenu(HWND Owner, LPCITEMIDLIST FolderAbsIdList,
                                                  PCUITEMID_CHILD_ARRAY Items, std::vector<ItemInfo> Infos) {
  return std::make_shared<ItemContextMenu>(Owner, FolderAbsIdList, Items, std::move(Infos));
}

std::shared_ptr<IDropTarget> MakeFolderDropTarget(HWND Owner, const std::string& Folder) {
  return std::make_shared<FolderDropTarget>(Owner, Folder);
}

// The id-list block is always added and the drop list only when some item lies in the file system;
// if either Add fails, no object is returned. Items must hold Count entries.
std::shared_ptr<IDataObject> MakeItemsDataObject(LPCITEMIDLIST FolderAbsIdList, UINT Count,
                                                 PCUITEMID_CHILD_ARRAY Items, const std::vector<ItemInfo>& Infos) {
  auto data = std::make_shared<BlockDataObject>();
  std::vector<LPCITEMIDLIST> items(Items, Items + Count);
  std::vector<std::string> paths;
  for (const ItemInfo& info : Infos)
    if (info.location.kind == Location::FileSystem) paths.push_back(info.location.path);
  if (!data->Add(static_cast<CLIPFORMAT>(ShellIdListFormat()), MakeIdListArray(FolderAbsIdList, items))) return nullptr;
  if (!paths.empty() && !data->Add(CF_HDROP, MakeFileDropList(paths))) return nullptr;
  return data;
}

// On success the bytes, all GlobalSize of them, are copied and Block is freed, so the caller must
// not use it again; when the lock fails, Block is left as it was and false is returned.
bool BlockDataObject::Add(CLIPFORMAT Format, HGLOBAL Block) {
  void* p = GlobalLock(Block);
  if (!p) return false;
  FBlocks.emplace_back(Format, std::string(static_cast<const char*>(p), GlobalSize(Block)));
  GlobalUnlock(Block);
  GlobalFree(Block);
  return true;
}

bool BlockDataObject::QueryInterface(const TGUID& IID, void** Obj) {
  return classes::QueryInterfaces<IDataObject>(this, IID, Obj);
}

// Each call hands out a new HGLOBAL copy with no pUnkForRelease, so the receiver frees it.
HRESULT BlockDataObject::GetData(FORMATETC* Format, STGMEDIUM* Medium) {
  if (!Format || !Medium) return E_INVALIDARG;
  HRESULT ok = QueryGetData(Format);
  if (FAILED(ok)) return ok;
  for (const auto& [format, bytes] : FBlocks) {
    if (format != Format->cfFormat) continue;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    if (!block) return E_OUTOFMEMORY;
    std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
    GlobalUnlock(block);
    Medium->tymed = TYMED_HGLOBAL;
    Medium->hGlobal = block;
    Medium->pUnkForRelease = nullptr;
    return S_OK;
  }
  return DV_E_FORMATETC;
}

HRESULT BlockDataObject::GetDataHere(FORMATETC*, STGMEDIUM*) { return E_NOTIMPL; }

// Only the content aspect is served, and only as an HGLOBAL; a stored format asked for in another
// medium gets DV_E_TYMED.
HRESULT BlockDataObject::QueryGetData(FORMATETC* Format) {
  if (!Format) return E_INVALIDARG;
  if (Format->dwAspect != DVASPECT_CONTENT) return DV_E_FORMATETC;
  for (const auto& block : FBlocks)
    if (block.first == Format->cfFormat) return (Format->tymed & TYMED_HGLOBAL) ? S_OK : DV_E_TYMED;
  return DV_E_FORMATETC;
}

HRESULT BlockDataObject::GetCanonicalFormatEtc(FORMATETC*, FORMATETC* Out) {
  if (Out) Out->ptd = nullptr;
  return E_NOTIMPL;
}

HRESULT BlockDataObject::SetData(FORMATETC*, STGMEDIUM*, BOOL) { return E_NOTIMPL; }

// Only the get direction is listed, one entry per stored block in the order Add received them.
HRESULT BlockDataObject::EnumFormatEtc(DWORD Direction, std::shared_ptr<IEnumFORMATETC>& Formats) {
  Formats.reset();
  if (Direction != DATADIR_GET) return E_NOTIMPL;
  std::vector<FORMATETC> list;
  for (const auto& block : FBlocks) {
    FORMATETC f;
    f.cfFormat = block.first;
    list.push_back(f);
  }
  Formats = std::make_shared<FormatEnumerator>(std::move(list));
  return S_OK;
}

HRESULT BlockDataObject::DAdvise(FORMATETC*, DWORD, void*, DWORD*) { return OLE_E_ADVISENOTSUPPORTED; }
HRESULT BlockDataObject::DUnadvise(DWORD) { return OLE_E_ADVISENOTSUPPORTED; }
HRESULT BlockDataObject::EnumDAdvise(void**) { return OLE_E_ADVISENOTSUPPORTED; }

// A null object or a failed GetData gives an empty list; the medium is released once its paths are
// read.
std::vector<std::string> DataObjectPaths(IDataObject* Data) {
  if (!Data) return {};
  FORMATETC format;
  format.cfFormat = CF_HDROP;
  STGMEDIUM medium;
  if (FAILED(Data->GetData(&format, &medium))) return {};
  std::vector<std::string> paths = ReadFileDropList(medium.hGlobal);
  ReleaseStgMedium(&medium);
  return paths;
}

std::string FreeNameIn(const std::string& Folder, const std::string& Name) {
  std::string candidate = Join(Folder, Name);
  if (!Exists(candidate)) return candidate;
  std::string ext = ExtractFileExt(Name);
  // A name that starts with its only dot (".profile") has no extension.
  if (ext.size() == Name.size()) ext.clear();
  std::string stem = Name.substr(0, Name.size() - ext.size());
  for (int i = 2;; ++i) {
    candidate = Join(Folder, stem + " (" + std::to_string(i) + ")" + ext);
    if (!Exists(candidate)) return candidate;
  }
}

// Every source is tried even after one fails; Made collects only non-empty made paths, so a move
// into the same folder succeeds without adding one; the result is true only if all succeeded.
bool TransferFiles(const std::vector<std::string>& Sources, const std::string& Folder, bool Move,
                   std::vector<std::string>* Made) {
  bool ok = true;
  for (const std::string& source : Sources) {
    std::string made;
    const bool done = TransferOne(source, Folder, Move, made) == 0;
    if (done && Made && !made.empty()) Made->push_back(made);
    ok = ok && done;
  }
  return ok;
}

}  // namespace shell
