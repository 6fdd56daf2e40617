// The shell combo.
#include <algorithm>

#include "controls/shell/FcShellCtrls.h"
#include "platform/controls/Forms.h"
#include "platform/os/SystemMetrics.h"

namespace {

// What the combo is asked to do, each held while the program waits (os::THeldRequests).
// The location to show is the linked controls' (kShowLocation).
enum TComboRequest { kFill };

// Whether a folder has folders of its own is not asked: the box shows no expand button, and the
// answer would cost a listing of every folder of each level (on a slow share, as long as the
// listing the box leads to).
constexpr SFGAOF kComboAttributes = SFGAO_FILESYSTEM | SFGAO_FOLDER | SFGAO_FILESYSANCESTOR | SFGAO_HIDDEN |
                                    SFGAO_SHARE | SFGAO_LINK;

// Sorting the children of a folder runs once at a time.
bool& SortingPidls() {
  // Function-local static: one flag for every combo in the program.
  static bool sorting = false;
  return sorting;
}

// Stable-sorts Lists by Folder's CompareIDs on column 0. A precedes B only when the call succeeds
// and the low 16 bits of its result, read as signed, are negative, so a code of 0xFFFF (-1) puts A
// first, and a failed comparison keeps the current order.
void SortPidls(IShellFolder* Folder, std::vector<shell::TIdListPtr>& Lists) {
  // A nested call throws before touching the flag, so the running sort still clears it.
  if (SortingPidls()) throw Exception("Recursive call to SortPidls");
  SortingPidls() = true;
  try {
    std::stable_sort(Lists.begin(), Lists.end(), [Folder](const shell::TIdListPtr& A, const shell::TIdListPtr& B) {
      const HRESULT r = Folder->CompareIDs(0, A.get(), B.get());
      return SUCCEEDED(r) && static_cast<int16_t>(HRESULT_CODE(r)) < 0;
    });
  } catch (...) {
    // Cleared before rethrowing, or every later sort would be refused.
    SortingPidls() = false;
    throw;
  }
  SortingPidls() = false;
}

}  // namespace

const classes::TEnumInfo& EnumInfo(TFcShellComboOption) {
  static const classes::TEnumInfo info{"TFcShellComboOption", {"scoAutofill", "scoNonFilesystemAncestors"}};
  return info;
}

// The images are the system's small-icon list, so image indexes are system icon indexes as
// ShellGetIconIndex returns them.
TFcCustomShellCombo::TFcCustomShellCombo(TComponent* AOwner)
    : TFcCustomImageComboBox(AOwner),
      FSelectedLocation(std::make_unique<TFcShellLocator>()),
      FImages(std::make_unique<TCustomImageList>(nullptr, 16, 16)) {
  FImages->SetShareImages(true);
  FImages->SetHandle(ShellGetSystemImageList(0));
  SetImages(FImages.get());
  SetStyle(csOwnerDrawFixed);
  SetDropDownCount(8);
  SetItemIndent(12);
  FSelectedLocation->OnLocationChange = [this](TObject* Sender) { SelectedLocationChanged(Sender); };
  FSelectedLocation->OnLocationSetAgain = [this](TObject*) { LocationSetAgain(); };
}

// The location's callbacks capture this, so they are cleared before the entries and the image list
// go.
TFcCustomShellCombo::~TFcCustomShellCombo() {
  FSelectedLocation->OnLocationChange = nullptr;
  FSelectedLocation->OnLocationSetAgain = nullptr;
  ClearItems();
  SetImages(nullptr);
}

// Linear search of FEntryData for the pair keyed by the entry at Index; nullptr when there is
// none.
TFcShellComboData* TFcCustomShellCombo::EntryData(int Index) const {
  const TFcImageComboBoxItem* item = GetImageItem(Index);
  for (const auto& [key, data] : FEntryData)
    if (key == item) return data.get();
  return nullptr;
}

// At most one control is linked: a list is refused while a tree is linked, and nullptr always
// passes. FreeNotification lets Notification clear the pointer when the list is destroyed.
void TFcCustomShellCombo::SetShellList(TFcCustomShellList* Value) {
  if (FShellTree && Value) return;
  if (FShellList) FShellList->SetLinkedCombo(nullptr);
  FShellList = Value;
  if (!Value) return;
  Value->FreeNotification(this);
  Value->SetLinkedCombo(this);
}

void TFcCustomShellCombo::SetShellTree(TFcCustomShellTree* Value) {
  // Mirror of SetShellList with the roles swapped.
  if (FShellList && Value) return;
  if (FShellTree) FShellTree->SetLinkedCombo(nullptr);
  FShellTree = Value;
  if (!Value) return;
  Value->FreeNotification(this);
  Value->SetLinkedCombo(this);
}

void TFcCustomShellCombo::Notification(TComponent* AComponent, TOperation Operation) {
  TFcCustomImageComboBox::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // Only the pointer is cleared; the removed component is not asked to unlink.
  if (AComponent == FShellList) FShellList = nullptr;
  if (AComponent == FShellTree) FShellTree = nullptr;
}

// ---- entries ----

void TFcCustomShellCombo::DoDeleteItem(TObject* Item) {
  // Keeps FEntryData in step with the entries before the base class deletes the item.
  FEntryData.erase(std::remove_if(FEntryData.begin(), FEntryData.end(), [Item](const auto& E) { return E.first == Item; }),
                   FEntryData.end());
  TFcCustomImageComboBox::DoDeleteItem(Item);
}

// Fills in, when asked, what AddEntry left out for unnamed entries: the caption from the parent
// folder (form 1) and the absolute list's small icon.
void TFcCustomShellCombo::DoGetItemData(TFcImageComboBoxItem* Item) {
  if (Item->Caption().empty() || Item->ImageIndex() == -1) {
    TFcShellComboData* data = EntryData(Item->Index());
    // Supplied once: a setter repaints, and painting asks again.
    if (data && data->RelIdList() && Item->Caption().empty()) {
      const std::string caption = ShellGetDisplayName(data->ParentFolder().get(), data->RelIdList(), 1);
      if (!caption.empty()) Item->SetCaption(caption);
    }
    if (data && Item->ImageIndex() == -1) Item->SetImageIndex(ShellGetIconIndex(data->AbsIdList(), SHGFI_SMALLICON));
  }
  TFcCustomImageComboBox::DoGetItemData(Item);
}

bool TFcCustomShellCombo::DoAddItem(IShellFolder*, LPCITEMIDLIST, int, SFGAOF, LPCITEMIDLIST) { return true; }

// Named entries get their caption and open icon now; the others stay empty with image -1 until
// DoGetItemData. A null Item stands for Folder itself, named through an empty id list with form 0.
TFcImageComboBoxItem* TFcCustomShellCombo::AddEntry(std::shared_ptr<IShellFolder> Folder, LPCITEMIDLIST ParentIdList,
                                                    LPCITEMIDLIST Item, int Level, SFGAOF Attributes, bool Named) {
  auto data = std::make_unique<TFcShellComboData>(this);
  data->Prepare(Folder, ParentIdList, Item);
  std::string caption;
  int image = -1;
  if (Named) {
    shell::TIdListPtr empty(shell::ILCreateEmpty());
    caption = Item ? ShellGetDisplayName(Folder.get(), Item, 1) : ShellGetDisplayName(Folder.get(), empty.get(), 0);
    image = ShellGetIconIndex(data->AbsIdList(), SHGFI_SMALLICON | SHGFI_OPENICON);
  }
  TFcImageComboBoxItem* entry = AddItem(caption, image, Level);
  // A share takes overlay 0 even when it is also a link.
  if (Attributes & SFGAO_SHARE) entry->SetOverlayIndex(0);
  else if (Attributes & SFGAO_LINK) entry->SetOverlayIndex(1);
  FEntryData.emplace_back(entry, std::move(data));
  return entry;
}

void TFcCustomShellCombo::Fill() {
  // Without a window nothing is filled; CreateWnd fills later under scoAutofill.
  if (!HandleAllocated()) return;
  FRequests.RunOrHold(kFill, [this] { DoFill(); });
}

void TFcCustomShellCombo::DoFill() {
  if (!HandleAllocated()) return;
  // One fill at a time; the location asked for meanwhile is shown by a fill after it.
  os::THeldRequests::TBusy busy(FRequests);
  // A held fill is dropped, because this one does its work.
  FRequests.Drop(kFill);
  BeginUpdate();
  try {
    {
      // Under the scope, the location changes caused here count as the combo's own echo.
      os::TOwnChanges::TScope own(FOwnChanges);
      SetItemIndex(-1);
      ClearItems();
    }
    FSelectedEntry = -1;
    // The fill walks a copy of the location: while it waits for a share the program runs, and
    // the location may change.
    shell::TIdListPtr wanted(FSelectedLocation->GetIdList() ? ILClone(FSelectedLocation->GetIdList()) : nullptr);
    TFcIdListArray path(wanted.get());
    std::shared_ptr<IShellFolder> desktop;
    const HRESULT r = ShellGetDesktopFolder(desktop);
    if (FAILED(r)) OleCheck(r);
    FillLevel(desktop, nullptr, path, -1);
    os::TOwnChanges::TScope own(FOwnChanges);
    // Entry 0 is the desktop entry, the fallback when the location was not found.
    SetItemIndex(FSelectedEntry >= 0 ? FSelectedEntry : 0);
  } catch (...) {
    // EndUpdate is skipped when busy.Gone() is true; otherwise the update count is balanced before
    // rethrowing.
    if (!busy.Gone()) EndUpdate();
    throw;
  }
  EndUpdate();
}

// Lists Folder's subfolders at indent Level and follows the one on Path. For Path [Computer, C:,
// Users], Computer matches item 0 at level 1 and its drives go at level 2. There C: matches item 1
// but is not last, so AddAncestorEntries adds Users at level 3, selected.
void TFcCustomShellCombo::FillLevel(std::shared_ptr<IShellFolder> Folder, LPCITEMIDLIST ParentIdList,
                                    TFcIdListArray& Path, int Level) {
  LPITEMIDLIST computerList = nullptr;
  // Compared with each level-1 child to find Computer, whose drives are always listed in full.
  const HRESULT located = ShellGetSpecialFolderIdList(GetTopFormHandle(this), CSIDL_DRIVES, computerList);
  if (FAILED(located)) OleCheck(located);
  shell::TIdListPtr computer(computerList);
  if (Level == -1) {
    TFcImageComboBoxItem* entry = AddEntry(Folder, nullptr, nullptr, 0, 0, true);
    if (Path.Count() == 0) FSelectedEntry = entry->Index();
    Level = 1;
  }
  std::shared_ptr<IEnumIDList> items;
  const HRESULT r = Folder->EnumObjects(GetTopFormHandle(this), SHCONTF_FOLDERS, items);
  if (FAILED(r) || !items) OleCheck(FAILED(r) ? r : E_FAIL);
  std::vector<shell::TIdListPtr> children;
  LPITEMIDLIST item = nullptr;
  while (items->Next(1, &item, nullptr) == S_OK) children.emplace_back(item);
  SortPidls(Folder.get(), children);
  const int depth = Level - 1;  // the place of this level's item in the selected path
  // Cleared at the first match, so at most one child per level is taken as on the path.
  bool matching = depth < Path.Count();
  for (const auto& child : children) {
    LPCITEMIDLIST rel = child.get();
    SFGAOF attributes = kComboAttributes;
    // attributes goes in as the mask to ask and comes back as the answer; children whose
    // attributes cannot be read are skipped.
    if (FAILED(Folder->GetAttributesOf(1, &rel, &attributes))) continue;
    if (!FOptions.Contains(scoNonFilesystemAncestors) && !(attributes & (SFGAO_FILESYSTEM | SFGAO_FILESYSANCESTOR)))
      continue;
    if (!DoAddItem(Folder.get(), ParentIdList, Level, attributes, rel)) continue;
    bool onPath = false;
    if (matching) {
      const HRESULT same = Folder->CompareIDs(0, rel, Path.Items(depth));
      onPath = SUCCEEDED(same) && HRESULT_CODE(same) == 0;
    }
    // Only the location's own entry is named at once; the rest are named when drawn.
    const bool selectedItself = onPath && depth == Path.Count() - 1;
    TFcImageComboBoxItem* entry = AddEntry(Folder, ParentIdList, rel, Level, attributes, selectedItself);
    shell::TIdListPtr abs(ILCombine(ParentIdList, rel));
    const bool isComputer = Level == 1 && ILIsEqual(abs.get(), computer.get());
    if (onPath) {
      matching = false;
      if (selectedItself) FSelectedEntry = entry->Index();
      else if (!isComputer) {
        std::shared_ptr<IShellFolder> sub;
        if (SUCCEEDED(ShellGetFolder(abs.get(), sub)) && sub) AddAncestorEntries(sub, abs.get(), Path, depth + 1);
      }
    }
    if (isComputer) {
      std::shared_ptr<IShellFolder> drives;
      if (SUCCEEDED(ShellGetFolder(abs.get(), drives)) && drives) FillLevel(drives, abs.get(), Path, 2);
    }
  }
}

// Adds Path items From onward at indent i + 1, binding one folder per step; the last is named and
// selected. If a folder cannot be bound, the chain stops, FSelectedEntry stays -1 and DoFill
// selects the desktop.
void TFcCustomShellCombo::AddAncestorEntries(std::shared_ptr<IShellFolder> Folder, LPCITEMIDLIST FolderIdList,
                                             TFcIdListArray& Path, int From) {
  shell::TIdListPtr parent(ILClone(FolderIdList));
  for (int i = From; i < Path.Count(); ++i) {
    shell::TIdListPtr rel(ILClone(Path.Items(i)));
    const bool last = i == Path.Count() - 1;
    TFcImageComboBoxItem* entry = AddEntry(Folder, parent.get(), rel.get(), i + 1, 0, last);
    if (last) {
      FSelectedEntry = entry->Index();
      break;
    }
    shell::TIdListPtr abs(ILCombine(parent.get(), rel.get()));
    std::shared_ptr<IShellFolder> sub;
    if (FAILED(ShellGetFolder(abs.get(), sub)) || !sub) break;
    Folder = sub;
    parent = std::move(abs);
  }
}

// ---- location ----

void TFcCustomShellCombo::PushLocation() {
  // The scope makes the linked control's answer an echo; a linked tree takes precedence over a
  // list.
  os::TOwnChanges::TScope own(FOwnChanges);
  if (FShellTree) FShellTree->SetSelectedLocation(FSelectedLocation.get());
  else if (FShellList) FShellList->Folder()->Assign(FSelectedLocation.get());
}

void TFcCustomShellCombo::SelectedLocationChanged(TObject*) {
  // Its own echo (the location handed to the linked control and back) asks nothing; the
  // location asked last of the combo and its linked control while the program waits is shown
  // after the wait, as it was asked.
  if (!FOwnChanges.Echo()) AskToShowLocation(false);
}

void TFcCustomShellCombo::LocationSetAgain() {
  // Asked for the location it names already: a request only where it changes something. A
  // tree linked names the location it walks to before the combo follows it: another one there
  // is where all would end, and this one, asked last, is to be shown instead.
  if (FOwnChanges.Echo() || HasState(csLoading)) return;
  // Again is true with no tree linked, or when the tree already stands at this location.
  AskToShowLocation(!FShellTree || FShellTree->SelectedLocation()->SameLocation(FSelectedLocation.get()));
}

// The callback takes the wanted location under the scope, passes it to the linked control and
// refills.
void TFcCustomShellCombo::AskToShowLocation(bool Again) {
  AskToShowLinked(FRequests, Again, *FSelectedLocation, [this](TFcShellLocator& Wanted) {
    {
      os::TOwnChanges::TScope own(FOwnChanges);
      FSelectedLocation->Assign(&Wanted);
    }
    PushLocation();
    DoFill();
  });
}

void TFcCustomShellCombo::SelEndOk() {
  TFcCustomImageComboBox::SelEndOk();
  if (TFcShellComboData* data = EntryData(ItemIndex())) {
    shell::TIdListPtr abs(data->AbsIdList() ? ILClone(data->AbsIdList()) : nullptr);
    FSelectedLocation->SetIdList(abs.get());
  }
}

void TFcCustomShellCombo::TreeSelectionChanged(TTreeNode* Node) {
  // Ignored without a node, a linked tree or node data.
  if (!Node || !FShellTree) return;
  if (TFcShellTreeData* data = FShellTree->NodeData(Node)) FSelectedLocation->SetIdList(data->AbsIdList());
}

// Selects the nearest earlier entry whose indent is at most the current indent minus Levels: from
// indent 3 with Levels 1, that is the first entry above at indent 2 or less, and with none, entry
// 0.
void TFcCustomShellCombo::UpLevels(int Levels) {
  const int current = ItemIndex();
  TFcImageComboBoxItem* item = GetImageItem(current);
  if (!item) return;
  const int indent = item->IndentLevel() - Levels;
  int target = 0;
  for (int i = current - 1; i >= 0; --i)
    if (GetImageItem(i)->IndentLevel() <= indent) {
      target = i;
      break;
    }
  if (TFcShellComboData* data = EntryData(target)) FSelectedLocation->SetIdList(data->AbsIdList());
}

void TFcCustomShellCombo::FlushChanges(bool Propagate) {
  // Nothing happens unless Propagate; the linked controls are then asked to sync, with false
  // passed on.
  if (!Propagate) return;
  if (FShellTree) FShellTree->SyncPendingSelection(false);
  if (FShellList) FShellList->SyncPendingChanges(false);
}

// ---- the window ----

void TFcCustomShellCombo::CreateWnd() {
  TFcCustomImageComboBox::CreateWnd();
  // While loading, Loaded does the fill instead.
  if (!HasState(csLoading) && FOptions.Contains(scoAutofill)) Fill();
}

void TFcCustomShellCombo::DestroyWnd() {
  // Entries and their data go with the window; CreateWnd refills under scoAutofill.
  ClearItems();
  TFcCustomImageComboBox::DestroyWnd();
}

void TFcCustomShellCombo::Loaded() {
  TFcCustomImageComboBox::Loaded();
  if (!FOptions.Contains(scoAutofill)) return;
  {
    os::TOwnChanges::TScope own(FOwnChanges);
    Fill();
  }
  // After the fill, the location reaches the linked control, and a linked tree refreshes its
  // nodes.
  PushLocation();
  if (FShellTree) FShellTree->RefreshNodes();
}

void TFcCustomShellCombo::DropDown() {
  // Rows that fit below the combo: a bottom at 600 on a 1080-pixel screen with 20-pixel items
  // gives (1080 - 600 - 1) / 20 = 23. At least 1 row is kept, and a zero item height counts as 1.
  if (FAutoDropDownCount && HandleAllocated()) {
    const TPoint bottom = ClientToScreen(TPoint{0, Height()});
    const int rows = (GetSystemMetrics(SM_CYSCREEN) - bottom.Y - 1) / std::max(ItemHeight(), 1);
    SetDropDownCount(std::max(rows, 1));
  }
  TFcCustomImageComboBox::DropDown();
}

// ---- published properties ----

static const classes::TPublished<TFcCustomShellCombo, TFcCustomImageComboBox> FcCustomShellComboInfo([](auto& p) {
  using C = TFcCustomShellCombo;
  // The entries, their pictures and the chosen one come from SelectedLocation.
  p.String("Caption", &C::Caption, &C::SetCaption).Stored(false);
  p.String("Text", &C::Text, &C::SetText).Stored(false);
  p.Object("Items", &C::Items, &C::SetItems).Stored(false);
  p.Int("ItemIndex", &C::ItemIndex, &C::SetItemIndex).Stored(false);
  p.Object("Images", &C::Images, &C::SetImages).Stored(false);
  p.Object("SelectedLocation", &C::SelectedLocation, &C::SetSelectedLocation);
  // 3 sets bits 0 and 1, so both options are on by default.
  p.template Set<TFcShellComboOption>("Options", &C::Options, &C::SetOptions).Default(TFcShellComboOptions::FromBits(3));
  p.Bool("AutoDropDownCount", &C::AutoDropDownCount, &C::SetAutoDropDownCount).Default(true);
  p.Component("ShellList", &C::ShellList, &C::SetShellList);
  p.Component("ShellTree", &C::ShellTree, &C::SetShellTree);
});
static const classes::TPublished<TFcShellCombo, TFcCustomShellCombo> FcShellComboInfo;
