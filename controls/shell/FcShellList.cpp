// The shell list.
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <unordered_map>

#include "controls/shell/FcShellCtrls.h"
#include "platform/controls/Dialogs.h"
#include "platform/controls/Forms.h"
#include "platform/controls/StdCtrls.h"
#include "platform/os/FileLooks.h"
#include "platform/os/Input.h"
#include "platform/os/MenuTracking.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Strings.h"
#include "platform/shell/Registry.h"
#include "platform/shell/ShellFolders.h"

namespace {


// What the list is asked to do, each held while the program waits (os::THeldRequests).
// The folder to show is the linked controls' (kShowLocation).
enum TListRequest { kFill, kFillEmpty, kRefresh, kParentChange, kLeaveGone, kDeviceChange, kWatch, kDrawAgain };

constexpr SFGAOF kListAttributes = SFGAO_FILESYSTEM | SFGAO_FOLDER | SFGAO_FILESYSANCESTOR | SFGAO_REMOVABLE |
                                   SFGAO_STREAM | SFGAO_GHOSTED | SFGAO_SHARE | SFGAO_LINK;
constexpr int kDirectoryColsSize = 22;

// The last "DirectoryCols" value read, kept for the run of the program.
std::string& LastDirectoryCols() {
  // A function-local static is built on first use, so its value lives for the whole run and no
  // global construction order matters.
  static std::string value;
  return value;
}

// The "DirectoryCols" value (at most 22 bytes); "" when there is none or it cannot be read.
std::string ReadDirectoryCols() {
  // Any registry exception counts as "no value", so the columns fall back to the built-in widths
  // in SetupColumns.
  try {
    TRegistry reg;
    if (!reg.OpenKey("Software\\Microsoft\\Windows\\CurrentVersion\\Explorer", false)) return {};
    // A negative data size means the value is absent, and the read is skipped.
    if (reg.GetDataSize("DirectoryCols") < 0) return {};
    char buffer[kDirectoryColsSize];
    const int n = reg.ReadBinaryData("DirectoryCols", buffer, kDirectoryColsSize);
    // Only the bytes actually read are kept, so a short value gives a short string, and
    // SetupColumns reads only the widths the string fully covers.
    return std::string(buffer, static_cast<size_t>(n));
  } catch (const Exception&) {
    return {};
  }
}

constexpr const char* kFolderUnreadable = "This folder cannot be read.";
constexpr const char* kFolderGone = "This folder no longer exists.";

// What the list shows in place of the items of a folder it cannot read.
std::string FolderErrorText(HRESULT Code) {
  // A success code or the generic E_FAIL gives the bare message. For example, E_FAIL gives only
  // "This folder cannot be read." with no second line.
  if (!FAILED(Code) || Code == E_FAIL) return kFolderUnreadable;
  // A folder on a share that stops answering: shown empty until it answers again.
  if (shell::IsNoAnswerResult(Code)) return std::string(kFolderUnreadable) + "\n" + os::NoAnswerReason("folder") + ".";
  // Any other failure adds the system's text for the code on a second line, which PaintWindow
  // word-wraps and centres.
  return std::string(kFolderUnreadable) + "\n" + OleErrorMessage(Code);
}

// False only for a folder that is no longer there (deleted, moved away, its medium taken out);
// one that cannot be looked at is still there.
bool FolderExists(LPCITEMIDLIST AbsIdList) {
  // The empty list is the desktop, the root, which is always taken as present.
  if (shell::ILIsEmpty(AbsIdList)) return true;
  const std::string path = ShellGetPathFromIdList(AbsIdList);
  // A folder with no file-system path exists when the shell can still bind to it.
  if (path.empty()) {
    std::shared_ptr<IShellFolder> folder;
    return SUCCEEDED(ShellGetFolder(AbsIdList, folder)) && folder;
  }
  struct stat st{};
  // One that does not answer is still there.
  if (const int error = os::StatWithinLimit(path, st); error != 0) return error != ENOENT && error != ENOTDIR;
  // A path that now names a file instead of a directory counts as gone.
  return S_ISDIR(st.st_mode);
}

// The nearest folder above AbsIdList that is there (at last the desktop).
shell::TIdListPtr NearestExistingFolder(LPCITEMIDLIST AbsIdList) {
  // Each candidate tried is cloned for the caller to own. When none of them exists, an empty list,
  // the desktop, is returned.
  TFcIdListArray parts(AbsIdList);
  for (int up = 1; up < parts.Count(); ++up)
    if (LPCITEMIDLIST leading = parts.LeadingItems(up); leading && FolderExists(leading))
      return shell::TIdListPtr(ILClone(leading));
  return shell::TIdListPtr(shell::ILCreateEmpty());
}

// Reads the layout SaveColumnWidths writes: a 32-bit count, then one 32-bit width per column.
// Reading stops at the count or at the stream's end, whichever comes first. For example, a 12-byte
// stream whose count is 5 yields 2 widths, and a stream under 4 bytes yields none.
std::vector<int> StreamWidths() {
  TMemoryStream* stream = ShellColumnWidthStream();
  std::vector<int> widths;
  if (stream->Size() < 4) return widths;
  stream->SetPosition(0);
  int32_t count = 0;
  stream->ReadBuffer(&count, 4);
  for (int i = 0; i < count && stream->Position() + 4 <= stream->Size(); ++i) {
    int32_t w = 0;
    stream->ReadBuffer(&w, 4);
    widths.push_back(w);
  }
  return widths;
}

}  // namespace

const classes::TEnumInfo& EnumInfo(TFcShellListOption) {
  // The names are matched to the options by position, so this list must keep the order in which
  // TFcShellListOption declares them.
  static const classes::TEnumInfo info{
      "TFcShellListOption",
      {"sloAutoFill", "sloNonFilesystemAncestors", "sloDesignInteractive", "sloDefaultKeyHandling", "sloContextMenus",
       "sloDontChangeFolder", "sloDontGoBelowBase", "sloDynamicRefresh", "sloHideFoldersWhenLinkedToTree",
       "sloOleDrag", "sloOleDrop", "sloFolderContextMenu", "sloShowHidden", "sloFilesCanBeFolders"}};
  return info;
}

// Both image lists take the system image list handles with shared images, so item icons are
// indexes into them. The timer starts disabled and is only armed by folder-change messages in
// WndProc.
TFcCustomShellList::TFcCustomShellList(TComponent* AOwner)
    : TFcCustomListView(AOwner),
      FFolder(std::make_unique<TFcShellLocator>()),
      FTimer(std::make_unique<TTimer>(nullptr)),
      FSmall(std::make_unique<TCustomImageList>(nullptr, 16, 16)),
      FLarge(std::make_unique<TCustomImageList>(nullptr, 32, 32)) {
  SetStretchLastColumn(false);
  FSmall->SetShareImages(true);
  FSmall->SetHandle(ShellGetSystemImageList(0));
  FLarge->SetShareImages(true);
  FLarge->SetHandle(ShellGetSystemImageList(1));
  SetSmallImages(FSmall.get());
  SetLargeImages(FLarge.get());
  IconOptions()->SetAutoArrange(true);
  // AddCollected sets this to the size of each batch, and DoRefreshList puts it back to 256
  // afterwards.
  SetAllocBy(256);
  FTimer->SetEnabled(false);
  FTimer->OnTimer = [this](TObject*) { TimerTick(); };
  FFolder->OnLocationChange = [this](TObject* Sender) { FolderChanged(Sender); };
  FFolder->OnLocationSetAgain = [this](TObject* Sender) { FolderSetAgain(Sender); };
  // Only device arrival and completed removal lead to any work (see HandleDeviceChange).
  GetDeviceChangeHandler()->Register(this, [this](TObject*, TMessage& M) { HandleDeviceChange(M.WParam); });
}

// Every callback is unhooked before the items are cleared, so no timer tick, locator notice or
// watcher message reaches a list being destroyed. FDeletingItems makes WndProc drop
// window-position messages while the items go.
TFcCustomShellList::~TFcCustomShellList() {
  GetDeviceChangeHandler()->Unregister(this);
  ForgetDropTarget();
  FTimer->OnTimer = nullptr;
  FWatcher.reset();
  FFolder->OnLocationChange = nullptr;
  FFolder->OnLocationSetAgain = nullptr;
  FDeletingItems = true;
  Items()->Clear();
  SetSmallImages(nullptr);
  SetLargeImages(nullptr);
}

TFcShellListData* TFcCustomShellList::ItemData(TListItem* Item) const {
  // Returns null for a null item and for an item whose data is not shell data; the cast is
  // checked.
  return Item ? dynamic_cast<TFcShellListData*>(static_cast<TObject*>(Item->Data())) : nullptr;
}

// Returns null when nothing is shown, and also for the desktop, because FillFolder stores no id
// list for an empty one.
LPCITEMIDLIST TFcCustomShellList::ShownIdList() const { return FShown ? FShown->AbsIdList.get() : nullptr; }

DWORD TFcCustomShellList::EnumFlags() const {
  return SHCONTF_FOLDERS | SHCONTF_NONFOLDERS | (FOptions.Contains(sloShowHidden) ? SHCONTF_INCLUDEHIDDEN : 0);
}

// ---- properties ----

void TFcCustomShellList::SetFileFilter(const std::string& Value) {
  // Setting the same filter again neither re-parses nor refills; only an empty filter clears the
  // masks.
  if (FFileFilter == Value) {
    if (Value.empty()) FMasks.clear();
    return;
  }
  FFileFilter = Value;
  FMasks.clear();
  // The filter is split on ';', each piece is trimmed, and empty pieces are dropped. For example,
  // " *.txt ; ;*.doc" gives the masks "*.txt" and "*.doc".
  size_t start = 0;
  while (start <= Value.size()) {
    const size_t end = Value.find(';', start);
    std::string mask = Trim(Value.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (!mask.empty()) FMasks.push_back(mask);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  // A refill happens only after loading, with a window, and with sloAutoFill set.
  if (!HasState(csLoading) && FOptions.Contains(sloAutoFill) && HandleAllocated()) FillList();
}

void TFcCustomShellList::SetOptions(TFcShellListOptions Value) {
  // The new set is stored at once, but its side effects run only with a window and outside
  // loading.
  const TFcShellListOptions old = FOptions;
  FOptions = Value;
  if (HasState(csLoading) || !HandleAllocated()) return;
  // The drop target is registered or revoked only when sloOleDrop itself changed.
  if (old.Contains(sloOleDrop) != Value.Contains(sloOleDrop)) RegisterDropTarget(Value.Contains(sloOleDrop));
  // Watching looks at the folder: after the wait under way, as the options are then.
  if (old.Contains(sloDynamicRefresh) != Value.Contains(sloDynamicRefresh) && !HasState(csDesigning))
    FRequests.RunOrHold(kWatch, [this] {
      if (FOptions.Contains(sloDynamicRefresh)) WatchFolder();
      else if (FWatcher) FWatcher->RemoveAllWatches();
    });
  // A refresh only adds and removes what the folder gained or lost, so folders to be hidden
  // now need a fill.
  if (!old.Contains(sloHideFoldersWhenLinkedToTree) && Value.Contains(sloHideFoldersWhenLinkedToTree) && FLinkedTree)
    FillList();
  else if (old.Contains(sloHideFoldersWhenLinkedToTree) != Value.Contains(sloHideFoldersWhenLinkedToTree) ||
           old.Contains(sloShowHidden) != Value.Contains(sloShowHidden))
    RefreshList();
}

void TFcCustomShellList::SetLinkedTree(TFcCustomShellTree* Value) {
  // The old tree's link is undone before the pointer changes, so FRequests is never left linked to
  // a tree the list no longer holds. FreeNotification lets Notification clear the pointer when the
  // new tree is freed.
  if (FLinkedTree) FRequests.Unlink(FLinkedTree->FRequests);
  FLinkedTree = Value;
  if (!Value) return;
  Value->FreeNotification(this);
  FRequests.Link(Value->FRequests);
}

void TFcCustomShellList::SetLinkedCombo(TFcCustomShellCombo* Value) {
  // Follows the same order as SetLinkedTree: the old combo is unlinked first, then the new one is
  // linked and asked for a free notice.
  if (FLinkedCombo) FRequests.Unlink(FLinkedCombo->FRequests);
  FLinkedCombo = Value;
  if (!Value) return;
  Value->FreeNotification(this);
  FRequests.Link(Value->FRequests);
}

void TFcCustomShellList::Notification(TComponent* AComponent, TOperation Operation) {
  TFcCustomListView::Notification(AComponent, Operation);
  // Only removals matter: a freed tree or combo is forgotten so that nothing calls into it
  // afterwards.
  if (Operation != opRemove) return;
  if (AComponent == FLinkedTree) FLinkedTree = nullptr;
  if (AComponent == FLinkedCombo) FLinkedCombo = nullptr;
}

// ---- sorting ----

void TFcCustomShellList::SetSortColumn(int Column) {
  // Column is 1-based and signed. For example, -3 sorts the third column, index 2, descending. The
  // header marks are always updated, but the items are re-sorted only when the column changes.
  SetSortedColumn(std::abs(Column) - 1);
  SetSortedDescending(Column < 0);
  if (Column == FCurrentSortColumn) return;
  FCurrentSortColumn = Column;
  SortItems();
}

// Asks the shown folder's CompareIDs with a zero-based column. The low 16 bits of the result, read
// as signed, give the order, which is negated for a descending sort. For example, a code of 0xFFFF
// becomes -1, and 1 when descending. Missing data or a failure counts as equal.
int TFcCustomShellList::CompareItems(TListItem* A, TListItem* B) {
  TFcShellListData* a = ItemData(A);
  TFcShellListData* b = ItemData(B);
  if (!a || !b || !FShown || !FShown->Folder) return 0;
  const HRESULT r = FShown->Folder->CompareIDs(std::abs(FCurrentSortColumn) - 1, a->RelIdList(), b->RelIdList());
  if (FAILED(r)) return 0;
  const int code = static_cast<int16_t>(HRESULT_CODE(r));
  return FCurrentSortColumn < 0 ? -code : code;
}

void TFcCustomShellList::SortItems() {
  // Column 0 means no shell column is chosen, so a plain alphabetical sort is used.
  if (FCurrentSortColumn == 0) {
    AlphaSort();
    return;
  }
  CustomSort([this](TListItem* A, TListItem* B, LPARAM) { return CompareItems(A, B); }, 0);
}

void TFcCustomShellList::ColClick(TListColumn* Column) {
  const int before = FCurrentSortColumn;
  // The inherited click runs the user's handler first. If the handler changed FCurrentSortColumn,
  // that choice stands.
  TFcCustomListView::ColClick(Column);
  if (FCurrentSortColumn != before) return;  // the handler sorted
  // Clicking the sorted column flips its direction, and any other column sorts ascending. For
  // example, with the sort at 2, clicking index 1 gives -2, clicking it again gives 2, and
  // clicking index 0 gives 1.
  if (Column->Index() + 1 == FCurrentSortColumn) SetSortColumn(-FCurrentSortColumn);
  else SetSortColumn(Column->Index() + 1);
}

// ---- columns ----

void TFcCustomShellList::SaveColumnWidths() {
  // Replaces the stream's contents with the layout StreamWidths reads back: the count, then each
  // width, 4 bytes apiece.
  TMemoryStream* stream = ShellColumnWidthStream();
  stream->Clear();
  const int32_t count = Columns()->Count();
  stream->WriteBuffer(&count, 4);
  for (int i = 0; i < count; ++i) {
    const int32_t w = Column(i)->Width();
    stream->WriteBuffer(&w, 4);
  }
}

void TFcCustomShellList::SetupColumns() {
  // Widths are saved only when the current columns exist and came from a file-system folder, so a
  // virtual folder's columns never overwrite them. They are saved before being read back on the
  // next line.
  if (FHasColumns && Columns()->Count() > 0 && FLastWasFileSystem) SaveColumnWidths();
  const std::vector<int> kept = StreamWidths();
  Columns()->BeginUpdate();
  Columns()->Clear();
  if (const std::shared_ptr<IShellDetails> details = FShown ? FShown->Details : nullptr) {
    // The folder's own columns; in the file system the widths kept from the last folder.
    const bool fileSystem = !ShellGetPathFromIdList(ShownIdList()).empty();
    SHELLDETAILS d;
    // Columns are asked for by index until GetDetailsOf fails, and d is reset after each one so no
    // text carries over.
    for (UINT i = 0; SUCCEEDED(details->GetDetailsOf(nullptr, i, &d)); ++i, d = SHELLDETAILS{}) {
      TListColumn* c = Columns()->Add();
      c->SetCaption(StrRetToString(nullptr, d.str));
      // Format 1 maps to right alignment, 2 to centred, and any other value to left.
      c->SetAlignment(d.fmt == 1 ? taRightJustify : d.fmt == 2 ? taCenter : taLeftJustify);
      // In the file system, a kept width is reused by position; otherwise the width is the
      // folder's character count times seven. For example, cxChar 20 gives 140.
      c->SetWidth(fileSystem && i < kept.size() ? kept[i] : d.cxChar * 7);
    }
    FLastWasFileSystem = fileSystem;
  } else {
    // These defaults are replaced by the registry value's little-endian 16-bit pairs where the
    // value has them. For example, the bytes 0x2C and 0x01 give 300.
    int widths[5] = {200, 60, 100, 120, 50};
    const std::string cols = ReadDirectoryCols();
    if (!cols.empty()) {
      // A pair is used only when both of its bytes are present. A 5-byte value sets widths[0] and
      // widths[1] and leaves the rest at their defaults.
      for (size_t i = 0; i < 5 && 2 * i + 1 < cols.size(); ++i)
        widths[i] = static_cast<uint8_t>(cols[2 * i]) | (static_cast<uint8_t>(cols[2 * i + 1]) << 8);
    }
    // Widths kept from the stream are reused only while the registry value matches the one read
    // last time; a changed value wins.
    const bool sameValue = cols == LastDirectoryCols();
    LastDirectoryCols() = cols;
    static const char* kCaptions[] = {"Name", "Size", "Type", "Modified"};
    for (int i = 0; i < 4; ++i) {
      TListColumn* c = Columns()->Add();
      c->SetCaption(kCaptions[i]);
      c->SetWidth(sameValue && i < static_cast<int>(kept.size()) ? kept[static_cast<size_t>(i)] : widths[i]);
      if (i == 1) c->SetAlignment(taRightJustify);
    }
    FLastWasFileSystem = true;
  }
  Columns()->EndUpdate();
  FHasColumns = true;
  UpdateHeaderSortDisplay();
  // A sort column beyond the new column count falls back to the first column, ascending. For
  // example, -6 with four columns becomes 1.
  SetSortColumn(std::abs(FCurrentSortColumn) > Columns()->Count() ? 1 : FCurrentSortColumn);
  SetSortedColumn(std::abs(FCurrentSortColumn) - 1);
  SetSortedDescending(FCurrentSortColumn < 0);
}

// ---- filling ----

void TFcCustomShellList::DoFillStart() {
  if (OnFillStart) OnFillStart(this);
}
void TFcCustomShellList::DoFillComplete() {
  if (OnFillComplete) OnFillComplete(this);
}
void TFcCustomShellList::DoFolderChanged() {
  if (OnFolderChanged) OnFolderChanged(this);
}

void TFcCustomShellList::FillList() {
  // Requires a window. The fill runs now, or is held under kFill by FRequests until the wait under
  // way ends.
  if (!HandleAllocated()) return;
  FRequests.RunOrHold(kFill, [this] { DoFillList(); });
}

void TFcCustomShellList::DoFillList() {
  if (!HandleAllocated()) return;
  // During a shell menu or an in-place edit the fill is only noted. Edit and ShowItemsShellMenu
  // run a refresh once they finish.
  if (FPostponeRefresh || IsEditing()) {
    FRefreshPending = true;
    return;
  }
  // A refresh asked before shows nothing the fill does not.
  FRequests.Drop(kRefresh);
  // Sorting looks at the files too: the whole fill is one.
  os::THeldRequests::TBusy busy(FRequests);
  {
    TFcHourglass hourglass;
    ClearItems();
    SetFillError({});
    // The folder as asked now: while a share is waited for the program runs, and the folder
    // asked for may change (it is filled after this fill).
    shell::TIdListPtr wanted(FFolder->GetIdList() ? ILClone(FFolder->GetIdList()) : nullptr);
    std::shared_ptr<IShellFolder> folder;
    const HRESULT r = ShellGetFolder(wanted.get(), folder);
    if (FAILED(r) || !folder) {
      // A folder that went (deleted, its medium taken out) is left for the nearest one there.
      if (!FolderExists(wanted.get())) {
        LeaveGoneFolder();
        return;
      }
      // Any other bind failure is raised, and a bind that "succeeded" with no folder is raised as
      // E_FAIL.
      OleCheck(FAILED(r) ? r : E_FAIL);
    }
    FillFolder(folder, wanted.get());
  }
  // Sorting and focusing happen after the hourglass scope and after FillFolder's EndUpdate, so
  // they see every added item.
  SortItems();
  if (Items()->Count() > 0) Items()->Item(0)->SetFocused(true);
  if (ViewStyle() == vsIcon || ViewStyle() == vsSmallIcon) {
    SendMessage(Handle(), WM_VSCROLL, 6, 0);
    SendMessage(Handle(), WM_HSCROLL, 6, 0);
  }
  // Watching follows each fill, so the watches always cover the folder now shown.
  if (FOptions.Contains(sloDynamicRefresh) && !HasState(csDesigning)) WatchFolder();
}

void TFcCustomShellList::FillFolder(std::shared_ptr<IShellFolder> Folder, LPCITEMIDLIST AbsIdList) {
  // walk.Gone() tells whether the list was freed during a wait inside the fill; when it was, the
  // handlers below rethrow without touching any member.
  os::THeldRequests::TWalk walk(FRequests);
  Items()->BeginUpdate();
  DoFillStart();
  // The folder record shown before is kept so that a failed fill can put it back.
  std::shared_ptr<TFcShellListFolder> previous = FShown;
  try {
    auto shown = std::make_shared<TFcShellListFolder>();
    shown->Folder = Folder;
    // The desktop is stored as null, which is what ShownIdList reports.
    shown->AbsIdList.reset(AbsIdList && !shell::ILIsEmpty(AbsIdList) ? ILClone(AbsIdList) : nullptr);
    shown->FilesCanBeFolders = FOptions.Contains(sloFilesCanBeFolders);
    shown->Details = GetShellDetails(Folder, GetTopFormHandle(this));
    shown->Path = ShellGetPathFromIdList(shown->AbsIdList.get());
    if (!shown->Path.empty()) shown->DriveType = GetDriveTypeA(shown->Path.c_str());
    // FShown is set before SetupColumns and PrepareFileFilter, because both read it.
    FShown = shown;
    SetupColumns();
    PrepareFileFilter();
    std::shared_ptr<IEnumIDList> items;
    const HRESULT listed = Folder->EnumObjects(GetTopFormHandle(this), EnumFlags(), items);
    if (FAILED(listed) || !items) {
      // Not an empty folder: the list says why it shows nothing.
      SetFillError(FolderErrorText(listed));
      // If the folder itself is gone, a move to the nearest existing folder is posted, so it
      // happens after this fill returns.
      if (!FolderExists(shown->AbsIdList.get())) LeaveGoneFolder();
    } else {
      std::vector<std::unique_ptr<TFcShellListData>> collected;
      // Items are collected first and then added in one batch by AddCollected.
      collected.reserve(500);
      LPITEMIDLIST item = nullptr;
      HRESULT r;
      while ((r = items->Next(1, &item, nullptr)) == S_OK) {
        // Capacity grows in steps of 500: at 500 items, the next push first reserves room for
        // 1000.
        if (collected.size() == collected.capacity()) collected.reserve(collected.size() + 500);
        // Each data object takes ownership of the id list from Next and shares the shown folder
        // record.
        collected.push_back(std::make_unique<TFcShellListData>(this, shown, item));
      }
      // S_FALSE and the two other codes tested end the listing without an exception. On E_FAIL,
      // whatever was collected is also not added.
      if (r != S_FALSE && r != HRESULT_FROM_WIN32(259) && r != E_FAIL) OleCheck(r);
      if (r != E_FAIL) AddCollected(collected);
    }
    FreeFileFilter();
  } catch (...) {
    if (walk.Gone()) throw;
    FreeFileFilter();
    // The previous folder record is restored, and the update and fill-complete calls are balanced
    // before the exception goes on.
    FShown = previous;
    Items()->EndUpdate();
    DoFillComplete();
    throw;
  }
  Items()->EndUpdate();
  DoFillComplete();
}

void TFcCustomShellList::AddCollected(std::vector<std::unique_ptr<TFcShellListData>>& Collected) {
  os::THeldRequests::TWalk walk(FRequests);
  // AllocBy is set to the batch size, so the list view can allocate room for the whole batch at
  // once.
  SetAllocBy(static_cast<int>(Collected.size()));
  for (auto& data : Collected) {
    try {
      // Rejected data stays in Collected and is freed when the vector is cleared.
      if (!ShouldAddItem(data.get())) continue;
      // The data is handed over through FPendingData, because Items()->Add() calls InsertItem,
      // which takes it and clears the field.
      FPendingData = data.release();
      Items()->Add();
    } catch (...) {
      if (walk.Gone()) throw;
      // The item's data is the list's until an item took it.
      delete FPendingData;
      FPendingData = nullptr;
      // Data not yet added is freed before the exception goes on.
      Collected.clear();
      ShowMessage("Exception in AddNewShellItem");
      throw;
    }
  }
  Collected.clear();
}

bool TFcCustomShellList::ShouldAddItem(TFcShellListData* Data) {
  const SFGAOF attributes = Data->Attributes();
  // Tests run in this order: the item must be file-system or a file-system ancestor (unless
  // sloNonFilesystemAncestors is set); folders are then hidden while a linked tree shows them;
  // OnAddItem is asked next; last, only files are checked against the mask.
  const bool candidate = FOptions.Contains(sloNonFilesystemAncestors) ||
                         (attributes & (SFGAO_FILESYSTEM | SFGAO_FILESYSANCESTOR));
  if (!candidate) return false;
  const bool folder = IsShellFolderItem(attributes, FOptions.Contains(sloFilesCanBeFolders));
  if (folder && FLinkedTree && FOptions.Contains(sloHideFoldersWhenLinkedToTree)) return false;
  // OnAddItem is asked for folders too, but the mask never applies to them.
  return DoAddItem(FShown->Folder.get(), ShownIdList(), attributes, Data->RelIdList()) &&
         (folder || !FFilterInForce || IsInFileFilter(Data->FileName(), attributes));
}

bool TFcCustomShellList::DoAddItem(IShellFolder* Folder, LPCITEMIDLIST ParentAbsIdList, SFGAOF Attributes,
                                   LPCITEMIDLIST ItemRelIdList) {
  bool allow = true;
  if (OnAddItem) OnAddItem(this, Folder, ParentAbsIdList, ItemRelIdList, Attributes, allow);
  return allow;
}

void TFcCustomShellList::PrepareFileFilter() {
  // The filter stays off when there are no masks, when the folder is virtual, or when any mask
  // matches everything. For example, "*.txt;*" turns it off.
  FreeFileFilter();
  if (!FShown || FMasks.empty()) return;
  if (FShown->Path.empty()) return;  // the filter acts in file-system folders only
  for (const std::string& mask : FMasks)
    if (mask == "*" || mask == "*.*") return;
  // Each file listed is matched against the masks by its name: the folder's own listing is the
  // only one a fill makes (on a slow share a second listing for the filter costs as long again).
  FFilterInForce = true;
}

bool TFcCustomShellList::IsInFileFilter(const std::string& Name, SFGAOF Attributes) {
  // Folders, and any item while the filter is off, always pass.
  if (!FFilterInForce || IsShellFolderItem(Attributes, FOptions.Contains(sloFilesCanBeFolders))) return true;
  return std::any_of(FMasks.begin(), FMasks.end(), [&Name](const std::string& Mask) { return rtl::MatchesMask(Name, Mask); });
}

void TFcCustomShellList::FreeFileFilter() { FFilterInForce = false; }

void TFcCustomShellList::InsertItem(TListItem* Item) {
  // Only items added through AddCollected carry pending data; any other item gets just a callback
  // caption.
  if (TFcShellListData* data = FPendingData) {
    FPendingData = nullptr;
    Item->SetData(data);
    const SFGAOF attributes = data->Attributes();
    // The share overlay wins when an item is both shared and a link.
    if (attributes & SFGAO_SHARE) Item->SetOverlayIndex(0);
    else if (attributes & SFGAO_LINK) Item->SetOverlayIndex(1);
    if (attributes & SFGAO_GHOSTED) Item->SetCut(true);
    // With folder details there is one callback subitem for each column after the first; otherwise
    // there are three, for Size, Type and Modified.
    const int subItems = FShown && FShown->Details ? std::max(Columns()->Count() - 1, 0) : 3;
    for (int i = 0; i < subItems; ++i) Item->SubItems()->Add(LPSTR_TEXTCALLBACK);
    // The icon is looked up when the item is first drawn: a folder of thousands of files
    // shows a screenful of them.
    Item->SetImageIndex(I_IMAGECALLBACK);
  }
  // The caption is supplied on demand: CNNotify answers with the data's cached name.
  Item->SetCaption(LPSTR_TEXTCALLBACK);
  TFcCustomListView::InsertItem(Item);
}

void TFcCustomShellList::Delete(TListItem* Item) {
  // OnDeleteItem sees the data before it is detached. The data is freed only after the item is
  // gone, so nothing can draw from freed data.
  TFcShellListData* data = ItemData(Item);
  if (data && OnDeleteItem) OnDeleteItem(this, Item, data);
  Item->SetData(nullptr);
  TFcCustomListView::Delete(Item);
  delete data;
}

void TFcCustomShellList::CNNotify(TMessage& Message) {
  auto* hdr = reinterpret_cast<NMHDR*>(Message.LParam);
  if (hdr && hdr->code == LVN_GETDISPINFO) {
    auto* info = reinterpret_cast<NMLVDISPINFO*>(hdr);
    // lParam carries the item's data pointer, and the checked cast rejects anything else.
    auto* data = dynamic_cast<TFcShellListData*>(reinterpret_cast<TObject*>(info->item.lParam));
    if (data && (info->item.mask & LVIF_TEXT))
      info->item.pszText = info->item.iSubItem == 0 ? data->CachedName() : data->ColumnText(info->item.iSubItem);
    if (data && (info->item.mask & LVIF_IMAGE)) info->item.iImage = data->IconIndex();
    // Drawn during a wait, an item's icon and details may want a look that does not start then:
    // the list is drawn again after the wait.
    if (data && os::WaitsUnderWay() > 0) FRequests.RunOrHold(kDrawAgain, [this] { Invalidate(); });
    Message.Result = 0;
    return;
  }
  if (hdr && (hdr->code == LVN_BEGINDRAG || hdr->code == LVN_BEGINRDRAG)) {
    Message.Result = 0;
    // No platform drag: with sloOleDrag the shell's drag runs.
    if (FOptions.Contains(sloOleDrag)) DoOleDrag(hdr->code == LVN_BEGINDRAG ? 0 : 1);
    return;
  }
  TFcCustomListView::CNNotify(Message);
}

void TFcCustomShellList::RefreshList() {
  // During a shell menu or an edit the refresh is only noted, and it runs when they end.
  if (FPostponeRefresh || IsEditing()) {
    FRefreshPending = true;
    return;
  }
  FRequests.RunOrHold(kRefresh, [this] { DoRefreshList(); });
}

void TFcCustomShellList::DoRefreshList() {
  if (FPostponeRefresh || IsEditing()) {
    FRefreshPending = true;
    return;
  }
  // When nothing has been filled yet, a full fill serves as the refresh.
  if (Items()->Count() == 0 || !FShown) {
    DoFillList();
    return;
  }
  os::THeldRequests::TBusy busy(FRequests);
  // The folder shown went: nothing of it is shown any longer, and the list moves up.
  if (!FolderExists(ShownIdList())) {
    ClearItems();
    LeaveGoneFolder();
    return;
  }
  TFcHourglass hourglass;
  DoFillStart();
  PrepareFileFilter();
  std::shared_ptr<IEnumIDList> items;
  Items()->BeginUpdate();
  const HRESULT listed = FShown->Folder->EnumObjects(nullptr, EnumFlags(), items);
  if (FAILED(listed) || !items) {
    // It can no longer be read: what it held is not offered any more.
    ClearItems();
    SetFillError(FolderErrorText(listed));
  } else {
    SetFillError({});
    // fresh owns each listed id list until it is either matched and freed here, or released into
    // new data.
    std::vector<shell::TIdListPtr> fresh;
    LPITEMIDLIST item = nullptr;
    while (items->Next(1, &item, nullptr) == S_OK) fresh.emplace_back(item);
    // kept marks the fresh entries already matched by an existing item, so duplicate entries are
    // matched one each.
    std::vector<bool> kept(fresh.size(), false);
    // In the file system an item is its bytes: they are looked up, not compared pair by pair.
    const bool fileSystem = !FShown->Path.empty();
    // Equal bytes can occur more than once; equal_range together with kept finds the first entry
    // not yet taken.
    std::unordered_multimap<std::string, size_t> byBytes;
    if (fileSystem)
      for (size_t i = 0; i < fresh.size(); ++i) byBytes.emplace(shell::Bytes(fresh[i].get()), i);
    auto find = [&](LPCITEMIDLIST Rel) -> size_t {
      if (fileSystem) {
        auto [first, last] = byBytes.equal_range(shell::Bytes(Rel));
        for (auto it = first; it != last; ++it)
          if (!kept[it->second]) return it->second;
        return fresh.size();
      }
      // Outside the file system, CompareIDs on column 0 decides sameness (code 0 means equal),
      // scanning every fresh entry not yet matched.
      for (size_t i = 0; i < fresh.size(); ++i) {
        if (kept[i]) continue;
        const HRESULT r = FShown->Folder->CompareIDs(0, fresh[i].get(), Rel);
        if (SUCCEEDED(r) && HRESULT_CODE(r) == 0) return i;
      }
      return fresh.size();
    };
    // The items are walked from the end, so deleting item i never shifts an item still to be
    // visited. For example, old {a,b,c} and fresh {b,d}: c and a are deleted, b is kept, and d is
    // added.
    for (int i = Items()->Count() - 1; i >= 0; --i) {
      TFcShellListData* data = ItemData(Items()->Item(i));
      if (!data) continue;
      const size_t at = find(data->RelIdList());
      if (at < fresh.size()) kept[at] = true;
      else Items()->Delete(i);
    }
    std::vector<std::unique_ptr<TFcShellListData>> collected;
    for (size_t i = 0; i < fresh.size(); ++i)
      if (!kept[i]) collected.push_back(std::make_unique<TFcShellListData>(this, FShown, fresh[i].release()));
    try {
      AddCollected(collected);
    } catch (...) {
      // If the list was freed during a wait in AddCollected, no member is touched.
      if (busy.Gone()) throw;
      FreeFileFilter();
      Items()->EndUpdate();
      throw;
    }
  }
  FreeFileFilter();
  Items()->EndUpdate();
  SortItems();
  DoFillComplete();
  SetAllocBy(256);
}

void TFcCustomShellList::FolderChanged(TObject*) {
  // Handed to the linked tree or combo, the folder comes back: that echo asks nothing more. A
  // folder given by the program while the list (or anything) waits is shown after the wait, as
  // it was asked, unless a later one was asked of the list or its linked controls.
  if (!FOwnChanges.Echo()) AskToShowFolder(false);
  // The event fires for every change, echoes included.
  DoFolderChanged();
}

void TFcCustomShellList::FolderSetAgain(TObject*) {
  // Asked for the folder it names already: a request only where it changes something. A tree
  // linked names the folder it walks to before the list follows it: another one there is where
  // all would end, and this one, asked last, is to be shown instead.
  if (FOwnChanges.Echo() || HasState(csLoading)) return;
  // Again is true when no tree is linked, or when the tree's selection already names this folder.
  AskToShowFolder(!FLinkedTree || FLinkedTree->SelectedLocation()->SameLocation(FFolder.get()));
}

void TFcCustomShellList::AskToShowFolder(bool Again) {
  // AskToShowLinked decides whether and when to show; ShowFolder is the step it runs.
  AskToShowLinked(FRequests, Again, *FFolder, [this](TFcShellLocator& Wanted) { ShowFolder(Wanted); });
}

void TFcCustomShellList::ShowFolder(TFcShellLocator& Wanted) {
  {
    // Inside this scope, the locator and linked-control changes made here come back as echoes,
    // which FolderChanged and FolderSetAgain ignore.
    os::TOwnChanges::TScope own(FOwnChanges);
    FFolder->Assign(&Wanted);
    if (FLinkedTree) FLinkedTree->SetSelectedLocation(FFolder.get());
    else if (FLinkedCombo) FLinkedCombo->SelectedLocation()->Assign(FFolder.get());
  }
  // The fill runs outside the scope, as a request of its own.
  FillList();
}

void TFcCustomShellList::ShowTreeNode(TTreeNode* Node) {
  // A null node, loading, a missing tree or a node without shell data leaves the folder unchanged.
  if (!Node || HasState(csLoading) || !FLinkedTree) return;
  if (TFcShellTreeData* data = FLinkedTree->NodeData(Node)) FFolder->SetIdList(data->AbsIdList());
}

void TFcCustomShellList::SyncPendingChanges(bool Linked) {
  // Pending selections of the linked controls are applied first, and then a timer tick that is
  // waiting runs at once instead of later.
  if (Linked) {
    if (FLinkedCombo) FLinkedCombo->FlushChanges(false);
    if (FLinkedTree) FLinkedTree->SyncPendingSelection(false);
  }
  if (FTimer->Enabled()) TimerTick();
}

// ---- navigation ----

void TFcCustomShellList::ClearItems() {
  ClearSelection();
  // FDeletingItems is raised around the clear so that WndProc drops window-position messages
  // meanwhile.
  FDeletingItems = true;
  Items()->Clear();
  FDeletingItems = false;
}

void TFcCustomShellList::SetFillError(const std::string& Text) {
  // Repaints only when the text actually changes.
  if (FFillError == Text) return;
  FFillError = Text;
  Invalidate();
}

void TFcCustomShellList::LeaveGoneFolder() {
  // FLeavePosted lets only one move be posted until FolderGone runs, so several failures in a row
  // lead to a single move.
  if (FLeavePosted || !HandleAllocated()) return;
  FLeavePosted = true;
  PostMessage(Handle(), CM_FCFOLDERGONE, 0, 0);
}

void TFcCustomShellList::FolderGone() {
  FLeavePosted = false;
  // Looking at the folders waits: a copy of the folder as it is now.
  const shell::TIdListPtr owned(FFolder->GetIdList() ? ILClone(FFolder->GetIdList()) : nullptr);
  LPCITEMIDLIST wanted = owned.get();
  if (FolderExists(wanted)) {
    // Left already, or back again (a medium put in at once): shown as it is.
    if (Items()->Count() == 0) FillList();
    return;
  }
  // With sloDontChangeFolder the list stays on the folder and paints that the folder is gone.
  if (FOptions.Contains(sloDontChangeFolder)) {
    ClearItems();
    SetFillError(kFolderGone);
    return;
  }
  shell::TIdListPtr up = NearestExistingFolder(wanted);
  NavigateTo(up.get());
}

void TFcCustomShellList::PaintWindow(HDC DC) {
  TFcCustomListView::PaintWindow(DC);
  // The text is painted only for an empty list that has an error.
  if (FFillError.empty() || Items()->Count() > 0) return;
  // The reason the list is empty, where its items would be.
  TRect area = ClientRect();
  // In report view a visible header covers the top, so the text starts below the header, inset 8
  // pixels from each edge.
  if (ViewStyle() == vsReport && HeaderHandle() && IsWindowVisible(HeaderHandle())) {
    TRect header;
    GetWindowRect(HeaderHandle(), &header);
    area.Top += header.Height();
  }
  area = TRect(area.Left + 8, area.Top + 8, area.Right - 8, area.Bottom - 8);
  controls::TCanvasPaint paint(*Canvas(), DC);
  Canvas()->Font()->Assign(Font());
  // The text is grey while the list is disabled.
  Canvas()->Font()->SetColor(Enabled() ? clWindowText : clGrayText);
  Canvas()->Brush()->SetStyle(bsClear);
  std::string text = FFillError;
  Canvas()->TextRect(area, text, {tfCenter, tfWordBreak, tfNoPrefix});
}

void TFcCustomShellList::NavigateTo(LPCITEMIDLIST AbsIdList) {
  // The items are cleared at once. The change then goes to the linked tree first, else to the
  // combo, and only with neither to the list's own locator.
  if (FOptions.Contains(sloDontChangeFolder)) return;
  ClearItems();
  TFcShellLocator target;
  target.SetIdList(AbsIdList);
  if (FLinkedTree) FLinkedTree->SetSelectedLocation(&target);
  else if (FLinkedCombo) FLinkedCombo->SelectedLocation()->Assign(&target);
  else FFolder->Assign(&target);
}

void TFcCustomShellList::GoUp(int Levels) {
  if (FOptions.Contains(sloDontChangeFolder)) return;
  if (FLinkedTree) {
    FLinkedTree->GoUp(Levels);
  } else if (FLinkedCombo) {
    FLinkedCombo->UpLevels(Levels);
  } else {
    TFcIdListArray parts(FFolder->GetIdList());
    // Levels is capped at the number of items in the folder's id list.
    if (LPCITEMIDLIST up = parts.LeadingItems(std::min(Levels, parts.Count()))) FFolder->SetIdList(up);
  }
}

bool TFcCustomShellList::DoDblClickOpen() {
  // Returns true when the handler leaves handled false, meaning the default open should go on.
  bool handled = false;
  if (OnDblClickOpen) OnDblClickOpen(this, handled);
  return !handled;
}

void TFcCustomShellList::OpenItem(TListItem* Item) {
  os::THeldRequests::TWalk walk(FRequests);
  // Pending linked changes are applied first, so the item is read against the folder actually
  // shown.
  SyncPendingChanges(true);
  TFcShellListData* data = ItemData(Item);
  // An item without shell data only fires the event.
  if (!data) {
    DoDblClickOpen();
    return;
  }
  // Folders are opened inside the list by navigating to them.
  if (data->IsFolder()) {
    shell::TIdListPtr target(ILClone(data->AbsIdList()));
    NavigateTo(target.get());
    return;
  }
  // A shortcut whose target resolves to a folder also navigates there. If any step fails, the
  // shortcut is opened like a file.
  if (data->IsShortcut()) {
    TFcShortcutInfo info;
    if (SUCCEEDED(ResolveShortcut(data->PathName(), info, false)) &&
        shell::LookIsFolder(info.Path) == shell::TFound::Yes) {
      LPITEMIDLIST target = nullptr;
      if (SUCCEEDED(ShellParsePath(info.Path, target)) && target) {
        shell::TIdListPtr owned(target);
        NavigateTo(owned.get());
        return;
      }
    }
  }
  // The handler can cancel the shell's "open".
  if (!DoDblClickOpen()) return;
  LPCITEMIDLIST item = data->RelIdList();
  std::shared_ptr<IContextMenu> menu;
  HMENU popup = nullptr;
  if (GetItemContextMenu(GetTopFormHandle(this), FShown->Folder.get(), 1, &item, CMF_EXPLORE, 1000, menu, popup)) {
    InvokeContextCommand(GetTopFormHandle(this), menu.get(), "open");
    DestroyMenu(popup);
  }
}

std::vector<LPCITEMIDLIST> TFcCustomShellList::SelectedRelIdLists() {
  // The pointers point into each item's data, so they stay valid only while those items live.
  std::vector<LPCITEMIDLIST> lists;
  for (TListItem* i = GetNextItem(nullptr, TSearchDirection::sdAll, {isSelected}); i;
       i = GetNextItem(i, TSearchDirection::sdAll, {isSelected}))
    if (TFcShellListData* data = ItemData(i)) lists.push_back(data->RelIdList());
  return lists;
}

int TFcCustomShellList::SelectedShellItemCount() { return static_cast<int>(SelectedRelIdLists().size()); }

void TFcCustomShellList::OpenSelectedItems() {
  const std::vector<LPCITEMIDLIST> lists = SelectedRelIdLists();
  // With one item or none selected, OpenItem handles the selected item and may navigate. With
  // several, the "open" verb of their shared menu runs, and no navigation happens.
  if (lists.size() < 2) {
    if (TListItem* item = Selected()) OpenItem(item);
    return;
  }
  if (!DoDblClickOpen()) return;
  HMENU popup = nullptr;
  if (std::shared_ptr<IContextMenu> menu = SelectionMenu(&popup, CMF_EXPLORE)) {
    InvokeContextCommand(GetTopFormHandle(this), menu.get(), "open");
    DestroyMenu(popup);
  }
}

std::shared_ptr<IContextMenu> TFcCustomShellList::SelectionMenu(HMENU* Popup, UINT Flags) {
  const std::vector<LPCITEMIDLIST> lists = SelectedRelIdLists();
  // Returns null with no selection, when nothing is shown, or when the menu cannot be built. The
  // menu's command ids start at 1000, which ShowItemsShellMenu subtracts.
  if (lists.empty() || !FShown) return nullptr;
  std::shared_ptr<IContextMenu> menu;
  if (!GetItemContextMenu(GetTopFormHandle(this), FShown->Folder.get(), static_cast<UINT>(lists.size()), lists.data(),
                          Flags, 1000, menu, *Popup))
    return nullptr;
  return menu;
}

void TFcCustomShellList::DoCommandForSelection(const std::string& Verb) {
  os::THeldRequests::TWalk walk(FRequests);
  HMENU popup = nullptr;
  std::shared_ptr<IContextMenu> menu = SelectionMenu(&popup, CMF_EXPLORE);
  if (!menu) return;
  InvokeContextCommand(GetTopFormHandle(this), menu.get(), Verb.c_str());
  DestroyMenu(popup);
  // A refresh is asked afterwards only for UNC paths, those starting with two backslashes.
  if (ShellGetPathFromIdList(ShownIdList()).rfind("\\\\", 0) == 0) RefreshList();
}

void TFcCustomShellList::DoCommandForFolder(const std::string& Verb) {
  os::THeldRequests::TWalk walk(FRequests);
  std::shared_ptr<IInterface> object;
  // Runs a verb from the shown folder's own menu; failing to get the menu, or failing to run the
  // verb, is raised.
  const HRESULT r = GetItemUIObject(GetTopFormHandle(this), ShownIdList(), IContextMenu::IID, object);
  auto menu = std::dynamic_pointer_cast<IContextMenu>(object);
  if (FAILED(r) || !menu) OleCheck(FAILED(r) ? r : E_NOINTERFACE);
  const HRESULT done = InvokeContextCommand(GetTopFormHandle(this), menu.get(), Verb.c_str());
  if (FAILED(done)) OleCheck(done);
}

void TFcCustomShellList::SelectAll() {
  // The items are selected inside one update, so the list is redrawn once.
  Items()->BeginUpdate();
  TFcCustomListView::SelectAll();
  Items()->EndUpdate();
}

bool TFcCustomShellList::NewFolder(bool StartRename) {
  os::THeldRequests::TWalk walk(FRequests);
  const std::string path = ShellGetPathFromIdList(ShownIdList());
  if (path.empty()) return false;
  // The watcher's notice for the new folder is skipped, because the RefreshList below already
  // shows it.
  FSkipNextChangeMessage = true;
  std::string name;
  if (!CreateNewFolder(path, name)) {
    FSkipNextChangeMessage = false;  // nothing was made: no notice of it will come
    return false;
  }
  if (!FShown || shell::ILIsEmpty(ShownIdList())) WaitWithHourglass(2100);
  RefreshList();
  if (StartRename && HandleAllocated()) {
    // The name is kept and the rename is posted, so it runs after the refresh has added the item;
    // WndProc finds the item by its cached name.
    FNewFolderName = name;
    PostMessage(Handle(), CM_FCRENAMENEWFOLDER, 0, 0);
  }
  return true;
}

// ---- renaming ----

bool TFcCustomShellList::CanEdit(TListItem* Item) {
  TFcShellListData* data = ItemData(Item);
  // Items without shell data follow the base rules. Shell items also need CanRename and must not
  // be in design.
  if (!data) return TFcCustomListView::CanEdit(Item);
  if (!data->CanRename() || HasState(csDesigning) || !TFcCustomListView::CanEdit(Item)) return false;
  // The editor is loaded with the folder's own display name for the item, which can differ from
  // the caption shown.
  if (TCustomEdit* editor = EditControl()) editor->SetText(ShellGetDisplayName(FShown->Folder.get(), data->RelIdList(), 3));
  return true;
}

void TFcCustomShellList::Edit(TListItem* Item, const std::optional<std::string>& Text) {
  // Without text, nothing is renamed.
  if (!Text) return;
  TFcShellListData* data = ItemData(Item);
  if (!data || !FShown) {
    TFcCustomListView::Edit(Item, Text);
    return;
  }
  std::string name = Trim(*Text);
  // The handler may change the name before it is set.
  if (OnEdited) OnEdited(this, Item, name);
  os::THeldRequests::TWalk walk(FRequests);
  {
    TFcHourglass hourglass;
    FSkipNextChangeMessage = true;
    LPITEMIDLIST renamed = nullptr;
    // Names longer than MAX_PATH are never sent to the folder.
    const bool set = name.size() <= MAX_PATH &&
                     SUCCEEDED(FShown->Folder->SetNameOf(GetTopFormHandle(this), data->RelIdList(), name, 32, &renamed));
    // If the rename changed nothing, no watcher notice will come, so the skip is cleared.
    if (RenameChangedNothing(renamed, data->RelIdList())) FSkipNextChangeMessage = false;
    if (set && renamed) data->SetRelIdList(renamed);
    data->Invalidate();
    // The caption goes back to a callback so the new cached name is drawn.
    Item->SetCaption(LPSTR_TEXTCALLBACK);
    Invalidate();
  }
  // A refresh noted while editing runs now.
  if (FRefreshPending) {
    FRefreshPending = false;
    RefreshList();
  }
}

// ---- keys and mouse ----

void TFcCustomShellList::KeyDown(WORD& Key, TShiftState Shift) {
  TFcCustomListView::KeyDown(Key, Shift);
  if (!FOptions.Contains(sloDefaultKeyHandling) || IsEditing() || HasState(csDesigning) || Key == 0) return;
  // Key and modifiers are packed into one word to compare with ShellCommandKey: Shift adds 0x2000,
  // Ctrl adds 0x4000 and Alt adds 0x8000.
  const WORD shortcut = static_cast<WORD>(Key | (Shift.Contains(ssShift) ? 0x2000 : 0) |
                                          (Shift.Contains(ssCtrl) ? 0x4000 : 0) | (Shift.Contains(ssAlt) ? 0x8000 : 0));
  auto is = [shortcut](TFcShellCommandKey K) { return shortcut == ShellCommandKey(K); };
  // The commands on the selection do nothing without one.
  const bool selection = SelectedShellItemCount() > 0;
  if (is(sckSelectAll)) {
    SelectAll();
  } else if (is(sckRefresh)) {
    FillList();
  } else if (is(sckCopy)) {
    if (selection) DoCommandForSelection("copy");
  } else if (is(sckCut)) {
    if (selection) DoCommandForSelection("cut");
  } else if (is(sckPaste)) {
    DoCommandForFolder("paste");
    RefreshList();
  } else if (is(sckRename)) {
    if (TListItem* item = ItemFocused()) item->EditCaption();
  } else if (is(sckDelete) || shortcut == (ShellCommandKey(sckDelete) | 0x2000)) {
    if (selection) {
      DoCommandForSelection("delete");
      RefreshList();
    }
  } else {
    return;
  }
  // Handled keys are zeroed so no other handler acts on them.
  Key = 0;
}

void TFcCustomShellList::KeyPress(char32_t& Key) {
  TFcCustomListView::KeyPress(Key);
  if (!FOptions.Contains(sloDefaultKeyHandling) || IsEditing() || HasState(csDesigning)) return;
  // Backspace goes up one level, and Enter opens the selection.
  if (Key == U'\b') {
    Key = 0;
    GoUp(1);
  } else if (Key == U'\r') {
    Key = 0;
    OpenSelectedItems();
  }
}

void TFcCustomShellList::DblClick() {
  TFcCustomListView::DblClick();
  OpenSelectedItems();
}

void TFcCustomShellList::DoItemContextMenu(TListItem* Item, TPoint Pos, TPopupMenu*& Menu) {
  TFcCustomListView::DoItemContextMenu(Item, Pos, Menu);
  // The shell's menu replaces the control's popup; Menu is set to null so the base shows nothing.
  if (FOptions.Contains(sloContextMenus) && !HasState(csDesigning) && !DragStarted()) {
    ShowItemsShellMenu(Pos);
    Menu = nullptr;
  }
}

void TFcCustomShellList::ShowItemsShellMenu(TPoint Pos) {
  TFcShellListData* focused = ItemData(ItemFocused());
  UINT flags = CMF_EXPLORE;
  // Rename is offered only for a focused item with a path, in a list that is not read-only.
  if (focused && !focused->PathName().empty() && !ReadOnly()) flags |= CMF_CANRENAME;
  HMENU popup = nullptr;
  std::shared_ptr<IContextMenu> menu = SelectionMenu(&popup, flags);
  if (!menu) return;
  // The menu's loop handles the program's messages (and the Send To list waits for its folder):
  // one may free the list (or its form).
  os::THeldRequests::TWalk walk(FRequests);
  FActiveMenu = menu;
  // While the menu is up, refreshes are only noted and watcher notices are dropped; the callback
  // below clears both flags and the active menu.
  FPostponeRefresh = true;
  UINT command = 0;
  {
    TShellMenuEnd menuEnd(popup, walk, [this] {
      FPostponeRefresh = false;
      FActiveMenu.reset();
    });
    const TPoint screen = ClientToScreen(Pos);
    command = static_cast<UINT>(
        TrackPopupMenu(popup, TPM_RETURNCMD | TPM_RIGHTBUTTON, screen.X, screen.Y, 0, Handle(), nullptr));
  }
  // If the list went during the menu, the stack unwinds without touching it.
  if (walk.Gone()) throw os::EGoneDuringWait();
  // Rename is done with the list's own in-place edit rather than by the shell.
  if (command == 1000 + kShellCmdRename) {
    if (TListItem* item = ItemFocused()) item->EditCaption();
  } else if (command >= 1000) {
    InvokeContextCommand(GetTopFormHandle(this), menu.get(), nullptr, command - 1000);
    RefreshList();
  }
  if (FRefreshPending) {
    FRefreshPending = false;
    RefreshList();
  }
}

// ---- watching ----

int TFcCustomShellList::WatchCount() const { return FWatcher ? FWatcher->WatchCount() : 0; }

void TFcCustomShellList::WatchFolder() {
  if (!HandleAllocated()) return;
  FTimer->SetEnabled(false);
  // The watcher posts CM_FCFOLDERCHANGE to the window. It is created once and reused, with its
  // watches reset on each call.
  if (!FWatcher) FWatcher = std::make_unique<TChangeHandlerThread>(Handle(), CM_FCFOLDERCHANGE);
  FWatcher->RemoveAllWatches();
  FParentSlot = -1;
  const std::string path = ShellGetPathFromIdList(ShownIdList());
  int slot = -1;
  // Virtual folders are not watched, and FParentSlot stays -1.
  if (path.empty()) return;
  FWatcher->AddWatch(path, FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME, slot, false);
  // The folder's own watch says nothing when it is deleted while some process (this one, after
  // an open dialog's OK) has it as its current folder: its parent's folders tell that it went.
  const size_t slash = path.rfind('/');
  // The parent is everything before the last '/'. For example, "/a/b" gives "/a", "/a" gives "/"
  // through max(slash, 1), and a path without a slash gives no parent.
  const std::string parent = slash == std::string::npos ? std::string() : path.substr(0, std::max<size_t>(slash, 1));
  if (!parent.empty() && parent != path && FWatcher->AddWatch(parent, FILE_NOTIFY_CHANGE_DIR_NAME, slot, false))
    FParentSlot = slot;
}

void TFcCustomShellList::TimerTick() {
  os::THeldRequests::TWalk walk(FRequests);
  // The tick fires once: the timer is stopped first, linked changes are applied as the list's own,
  // and then a refresh is asked.
  FTimer->SetEnabled(false);
  {
    os::TOwnChanges::TScope own(FOwnChanges);
    SyncPendingChanges(true);
  }
  RefreshList();
}

void TFcCustomShellList::HandleDeviceChange(WPARAM Event) {
  // Only arrivals and completed removals matter. The refill happens only while the drives folder
  // (CSIDL_DRIVES) is shown, and drive validation is paused around it and resumed even when it
  // throws.
  if (Event != DBT_DEVICEARRIVAL && Event != DBT_DEVICEREMOVECOMPLETE) return;
  FRequests.RunOrHold(kDeviceChange, [this] {
    ValidateDriveCache();
    BeginNoDriveValidate();
    try {
      if (ShellFindCsidl(ShownIdList()) == CSIDL_DRIVES) FillList();
    } catch (...) {
      EndNoDriveValidate();
      throw;
    }
    EndNoDriveValidate();
  });
}

// ---- the window ----

void TFcCustomShellList::CreateWnd() {
  // FInCreateWnd stops Loaded from posting a second fill while the window is created; the flag is
  // cleared even when creation fails.
  FInCreateWnd = true;
  try {
    TFcCustomListView::CreateWnd();
  } catch (...) {
    FInCreateWnd = false;
    throw;
  }
  FInCreateWnd = false;
  if (!HasState(csDesigning) && FOptions.Contains(sloOleDrop)) RegisterDropTarget(true);
  // The fill is posted, so it runs once the window is fully set up.
  if (FOptions.Contains(sloAutoFill) && Items()->Count() == 0) PostMessage(Handle(), CM_FCFILLEMPTY, 0, 0);
}

void TFcCustomShellList::DestroyWnd() {
  FDeletingItems = true;
  // Widths are saved before the columns disappear with the window. The watcher and the drop target
  // are released because they refer to the window handle.
  if (FHasColumns && Columns()->Count() > 0 && FLastWasFileSystem) SaveColumnWidths();
  FWatcher.reset();
  RegisterDropTarget(false);
  {
    os::TOwnChanges::TScope own(FOwnChanges);
    ClearSelection();
    Items()->Clear();
  }
  FDeletingItems = false;
  TFcCustomListView::DestroyWnd();
}

void TFcCustomShellList::Loaded() {
  // Loaded posts the fill only outside CreateWnd, which posts its own, so the fill is posted once.
  if (HasState(csLoading) && !FInCreateWnd && FOptions.Contains(sloAutoFill) && Items()->Count() == 0 &&
      HandleAllocated())
    PostMessage(Handle(), CM_FCFILLEMPTY, 0, 0);
  TFcCustomListView::Loaded();
}

void TFcCustomShellList::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case CM_FCFOLDERCHANGE:
      // Beside the folder, only whether the folder itself is still there matters.
      if (FParentSlot >= 0 && static_cast<int>(Message.WParam) == FParentSlot) {
        FRequests.RunOrHold(kParentChange, [this] {
          if (!FolderExists(ShownIdList())) LeaveGoneFolder();
        });
        return;
      }
      // One notice is skipped after a rename or a new folder; notices are dropped altogether while
      // a menu is up.
      if (FSkipNextChangeMessage || FPostponeRefresh) {
        FSkipNextChangeMessage = false;
        return;
      }
      FTimer->SetEnabled(false);
      // Notices are batched: each one restarts the timer, at 400 ms with focus and 2000 ms
      // without, so a burst of changes causes one refresh.
      FTimer->SetInterval(HasFocusNow() ? 400 : 2000);
      FTimer->SetEnabled(true);
      return;
    case CM_FCRENAMENEWFOLDER:
      for (int i = 0; i < Items()->Count(); ++i) {
        TListItem* item = Items()->Item(i);
        TFcShellListData* data = ItemData(item);
        if (data && data->CachedName() == FNewFolderName) {
          item->SetFocused(true);
          item->EditCaption();
          break;
        }
      }
      return;
    case CM_FCFILLEMPTY:
      // The check runs again when the request runs, so a list filled meanwhile is not filled
      // twice.
      FRequests.RunOrHold(kFillEmpty, [this] {
        if (Items()->Count() == 0) FillList();
      });
      return;
    case CM_FCFOLDERGONE:
      FRequests.RunOrHold(kLeaveGone, [this] { FolderGone(); });
      return;
    case WM_WINDOWPOSCHANGED:
      // Window moves are dropped while the items are being cleared.
      if (FDeletingItems) return;
      break;
    case WM_RBUTTONUP:
      // After the list's first drag its right-button releases go to the default handling.
      if (FSkipRightButtonUp) {
        DefaultHandler(Message);
        return;
      }
      break;
    case WM_INITMENUPOPUP:
    case WM_MEASUREITEM:
    case WM_MENUCHAR:
      TFcCustomListView::WndProc(Message);
      // While a shell menu is up, its owner-drawn menu messages are also passed on to the menu
      // after the base handling.
      if (FActiveMenu) {
        if (Message.Msg == WM_INITMENUPOPUP) HandleMenuInitPopup(FActiveMenu.get(), Message);
        else if (Message.Msg == WM_MEASUREITEM) HandleMenuMeasureItem(FActiveMenu.get(), Message);
        else HandleMenuChar(FActiveMenu.get(), Message);
      }
      return;
    case WM_DRAWITEM:
      TFcCustomListView::WndProc(Message);
      // The shell menu draws only items the base handling left unhandled.
      if (FActiveMenu && Message.Result == 0) HandleMenuDrawItem(FActiveMenu.get(), Message);
      return;
    case WM_MENUSELECT:
      TFcCustomListView::WndProc(Message);
      // The hint for the highlighted shell menu item is passed to OnPopupHint.
      if (FActiveMenu && OnPopupHint) OnPopupHint(this, HandleMenuSelect(FActiveMenu.get(), Message));
      return;
    default: break;
  }
  TFcCustomListView::WndProc(Message);
}

// ---- published properties ----

static const classes::TPublished<TFcCustomShellList, TFcCustomListView> FcCustomShellListInfo;
static const classes::TPublished<TFcShellList, TFcCustomShellList> FcShellListInfo([](auto& p) {
  using C = TFcShellList;
  PublishListView<C>(p);
  PublishFramedView<C>(p);
  p.Int("AllocBy", &C::AllocBy, &C::SetAllocBy).Stored(false);  // follows each fill
  p.Bool("Checkboxes", &C::Checkboxes, &C::SetCheckboxes).Default(false);
  p.Enum("HeaderSortDisplayMode", &C::HeaderSortDisplayMode, &C::SetHeaderSortDisplayMode).Default(hsdmRightOfText);
  p.Object("Folder", &C::Folder, &C::SetFolder).Stored(&C::IsFolderStored);
  p.String("FileFilter", &C::FileFilter, &C::SetFileFilter);
  p.template Set<TFcShellListOption>("Options", &C::Options, &C::SetOptions).Default(kDefaultShellListOptions);
  p.Event("OnAddItem", &C::OnAddItem);
  p.Event("OnDblClickOpen", &C::OnDblClickOpen);
  p.Event("OnDeleteItem", &C::OnDeleteItem);
  p.Event("OnFillStart", &C::OnFillStart);
  p.Event("OnFillComplete", &C::OnFillComplete);
  p.Event("OnFolderChanged", &C::OnFolderChanged);
  p.Event("OnPopupHint", &C::OnPopupHint);
  p.Event("OnItemChecked", &C::OnItemChecked);
  p.Event("OnItemChecking", &C::OnItemChecking);
  p.Event("OnItemContextMenu", &C::OnItemContextMenu);
  p.Event("OnMouseEnter", &C::OnMouseEnter);
  p.Event("OnMouseLeave", &C::OnMouseLeave);
});
