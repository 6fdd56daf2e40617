// The shell tree.
#include <algorithm>

#include "controls/shell/FcShellCtrls.h"
#include "platform/controls/Forms.h"
#include "platform/controls/StdCtrls.h"
#include "platform/os/Input.h"
#include "platform/os/MenuTracking.h"
#include "platform/os/SystemMetrics.h"
#include "platform/rtl/Strings.h"

namespace {

// What the tree is asked to do, each held while the program waits (os::THeldRequests).
// The location to select is the linked controls' (kShowLocation).
enum TTreeRequest { kFillTree, kFillEmpty, kRefresh, kDeviceChange, kWatch, kDrawAgain, kExpand };

// Each item's attributes are asked for with exactly these bits, as an in-out mask for
// GetAttributesOf. AddShellNode reads the file-system bits to admit the item, the folder bits for
// the expand button, and the share, link and ghosted bits for the node's look. The full set is
// handed to OnAddItem.
constexpr SFGAOF kTreeAttributes = SFGAO_HASSUBFOLDER | SFGAO_FILESYSTEM | SFGAO_FOLDER | SFGAO_FILESYSANCESTOR |
                                   SFGAO_REMOVABLE | SFGAO_GHOSTED | SFGAO_SHARE | SFGAO_LINK | SFGAO_STREAM;

}  // namespace

const classes::TEnumInfo& EnumInfo(TFcShellTreeOption) {
  // The function-local static is built on the first call only and is returned by reference after
  // that.
  static const classes::TEnumInfo info{
      "TFcShellTreeOption",
      {"stoAutoFill", "stoVirtualFolders", "stoDesignInteractive", "stoDefaultKeyHandling", "stoContextMenus",
       "stoDynamicRefresh", "stoIncludeNonFolders", "stoOleDrag", "stoOleDrop", "stoShowHidden"}};
  return info;
}

TFcCustomShellTree::TFcCustomShellTree(TComponent* AOwner)
    : TFcCustomTreeView(AOwner),
      FBaseFolder(std::make_unique<TFcShellLocator>()),
      FSelectedLocation(std::make_unique<TFcShellLocator>()),
      FTimer(std::make_unique<TTimer>(nullptr)),
      FImages(std::make_unique<TCustomImageList>(nullptr, 16, 16)) {
  SetShowRoot(false);
  FImages->SetShareImages(true);
  FImages->SetHandle(ShellGetSystemImageList(0));
  SetImages(FImages.get());
  SetBounds(Left(), Top(), 150, 150);
  // The timer's Tag picks its job in TimerTick: 1 passes the selection on to the linked controls,
  // and 2 refreshes the nodes.
  FTimer->SetEnabled(false);
  FTimer->OnTimer = [this](TObject* Sender) { TimerTick(Sender); };
  FBaseFolder->OnLocationChange = [this](TObject* Sender) { BaseFolderChanged(Sender); };
  FSelectedLocation->OnLocationChange = [this](TObject* Sender) { SelectedLocationChanged(Sender); };
  FSelectedLocation->OnLocationSetAgain = [this](TObject*) { SelectedLocationSetAgain(); };
  // Device arrival and removal reach HandleDeviceChange through this handler, and the destructor
  // unregisters it.
  GetDeviceChangeHandler()->Register(this, [this](TObject*, TMessage& M) { HandleDeviceChange(M.WParam); });
}

TFcCustomShellTree::~TFcCustomShellTree() {
  // The base frees the nodes after this part is gone: their data goes now.
  for (TTreeNode* node = Items()->GetFirstNode(); node; node = node->GetNext()) {
    delete NodeData(node);
    node->SetData(nullptr);
  }
  // The handlers and callbacks are dropped before the members go, so that a late device notice,
  // timer tick or locator change cannot call into a tree being destroyed.
  GetDeviceChangeHandler()->Unregister(this);
  ForgetDropTarget();
  FTimer->OnTimer = nullptr;
  FWatcher.reset();
  FBaseFolder->OnLocationChange = nullptr;
  FSelectedLocation->OnLocationChange = nullptr;
  FSelectedLocation->OnLocationSetAgain = nullptr;
  SetImages(nullptr);
}

TFcShellTreeData* TFcCustomShellTree::NodeData(TTreeNode* Node) const {
  // Node data is stored as a TObject pointer. The dynamic_cast yields null for a null node or for
  // data of another type, and such nodes are handled as plain tree nodes (see CanEdit and Edit).
  return Node ? dynamic_cast<TFcShellTreeData*>(static_cast<TObject*>(Node->Data())) : nullptr;
}

// ---- properties ----

void TFcCustomShellTree::SetBaseFolder(TFcShellLocator* Value) {
  // While the component is loading, the base folder is not taken from the value.
  if (HasState(csLoading)) return;
  FBaseFolder->Assign(Value);
}

void TFcCustomShellTree::SetSelectedLocation(TFcShellLocator* Value) {
  // During loading, or when this is an echo of the tree's own change, the value is ignored. The
  // linked list is still pointed at the location the tree already holds.
  if (HasState(csLoading) || FOwnChanges.Echo()) {
    if (FShellList) FShellList->Folder()->Assign(FSelectedLocation.get());
    return;
  }
  FSelectedLocation->Assign(Value);
}

void TFcCustomShellTree::SetOptions(TFcShellTreeOptions Value) {
  const TFcShellTreeOptions old = FOptions;
  // The options are stored first, so CreateParams, CreateWnd and the held request below all read
  // the new set.
  FOptions = Value;
  // Without a window there is nothing to change now; CreateParams and CreateWnd apply the options
  // when the window is made.
  if (!HandleAllocated()) return;
  if (old.Contains(stoOleDrop) != Value.Contains(stoOleDrop)) RegisterDropTarget(Value.Contains(stoOleDrop));
  // The same rule as in CreateParams: native drag and drop is turned off only when neither
  // stoOleDrag nor automatic drag mode is in effect.
  if (old.Contains(stoOleDrag) != Value.Contains(stoOleDrag))
    SetWindowStyleBits(Handle(), TVS_DISABLEDRAGDROP, !Value.Contains(stoOleDrag) && DragMode() != dmAutomatic);
  // Watching looks at the folders: after the wait under way, as the options are then.
  if (old.Contains(stoDynamicRefresh) != Value.Contains(stoDynamicRefresh) && !HasState(csDesigning))
    FRequests.RunOrHold(kWatch, [this] {
      // The held request may run after the window is gone, so the handle is checked again.
      if (!HandleAllocated()) return;
      if (FOptions.Contains(stoDynamicRefresh)) StartWatching();
      else RemoveWatches();
    });
}

void TFcCustomShellTree::SetShellList(TFcCustomShellList* Value) {
  // Relinking the same list would unlink it first, so an unchanged value returns early.
  if (FShellList == Value) return;
  if (FShellList) FShellList->SetLinkedTree(nullptr);
  FShellList = Value;
  if (!Value) return;
  Value->SetLinkedTree(this);
  // FreeNotification lets Notification clear FShellList when the list is freed first. The list is
  // then shown the tree's current location.
  Value->FreeNotification(this);
  Value->Folder()->Assign(FSelectedLocation.get());
}

void TFcCustomShellTree::SetLinkedCombo(TFcCustomShellCombo* Value) {
  // The tree's held requests are joined with the combo's, so the requests of either control wait
  // or run together. The old combo is unlinked first.
  if (FLinkedCombo) FRequests.Unlink(FLinkedCombo->FRequests);
  FLinkedCombo = Value;
  if (!Value) return;
  Value->FreeNotification(this);
  FRequests.Link(Value->FRequests);
}

void TFcCustomShellTree::Notification(TComponent* AComponent, TOperation Operation) {
  TFcCustomTreeView::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // The pointers are only cleared here, and nothing is unlinked, because the component is already
  // being removed.
  if (AComponent == FShellList) FShellList = nullptr;
  if (AComponent == FLinkedCombo) FLinkedCombo = nullptr;
}

std::string TFcCustomShellTree::SelectedPathName() {
  TFcShellTreeData* data = NodeData(Selected());
  // Returns empty when nothing is selected or the selected node has no shell data. PathName itself
  // may be empty, as WatchNode and NewFolder allow.
  return data ? data->PathName() : std::string();
}

DWORD TFcCustomShellTree::EnumFlags() const {
  // Example: with only stoShowHidden set, the result is SHCONTF_FOLDERS | SHCONTF_INCLUDEHIDDEN,
  // so files stay out of the tree.
  DWORD flags = SHCONTF_FOLDERS;
  if (FOptions.Contains(stoShowHidden)) flags |= SHCONTF_INCLUDEHIDDEN;
  if (FOptions.Contains(stoIncludeNonFolders)) flags |= SHCONTF_NONFOLDERS;
  return flags;
}

// ---- filling ----

void TFcCustomShellTree::DoFillStart() {
  if (OnFillStart) OnFillStart(this);
}
void TFcCustomShellTree::DoFillComplete() {
  if (OnFillComplete) OnFillComplete(this);
}
void TFcCustomShellTree::DoInsertItem(TTreeNode* Node) {
  // SelectIdList finds the node that AddShellNode created through FLastInsertedNode, because
  // AddShellNode returns S_OK whether or not it adds one.
  FLastInsertedNode = Node;
  if (OnInsertItem) OnInsertItem(this, Node);
}

void TFcCustomShellTree::FillTree() {
  // While a shell context menu is open (FPostponeRefresh) or a label is being edited, the fill is
  // only marked as pending. Edit later turns that mark into RefreshNodes.
  if (FPostponeRefresh || IsEditing()) {
    FRefreshPending = true;
    return;
  }
  FRequests.RunOrHold(kFillTree, [this] { DoFillTree(); });
}

void TFcCustomShellTree::DoFillTree() {
  // Marking the tree busy makes TimerTick wait until the fill is done.
  os::THeldRequests::TBusy busy(FRequests);
  TFcHourglass hourglass;
  {
    // Under the own-changes scope, the loss of the selection counts as an echo in Change. The
    // saved location survives, and the list and combo are not told.
    os::TOwnChanges::TScope own(FOwnChanges);
    SetSelected(nullptr);
    Items()->Clear();
  }
  FFilledNodes.clear();
  std::shared_ptr<IShellFolder> root;
  // Binding the base folder may wait, and the base change meanwhile: a copy.
  const shell::TIdListPtr base(FBaseFolder->IsEmpty() ? nullptr : ILClone(FBaseFolder->GetIdList()));
  const HRESULT r = base ? ShellGetFolder(base.get(), root) : ShellGetDesktopFolder(root);
  // A bind that succeeds but yields no folder is raised as E_FAIL.
  if (FAILED(r) || !root) OleCheck(FAILED(r) ? r : E_FAIL);
  FillNode(root, nullptr);
  // The saved location is walked to again. Without one, the root is selected.
  if (LPCITEMIDLIST selected = FSelectedLocation->GetIdList()) SelectIdList(selected);
  else if (TTreeNode* first = Items()->GetFirstNode()) SetSelected(first);
  SyncPendingSelection(false);
  if (FOptions.Contains(stoDynamicRefresh) && !HasState(csDesigning)) StartWatching();
}

void TFcCustomShellTree::FillNode(std::shared_ptr<IShellFolder> Folder, TTreeNode* Node) {
  // The walk object reports through Gone() whether the tree was freed while a wait let the program
  // run.
  os::THeldRequests::TWalk walk(FRequests);
  DoFillStart();
  shell::TIdListPtr abs;
  TTreeNode* parent = Node;
  // A node that already exists is filled from a copy of its absolute ID list. With no node, the
  // root node is built for the base folder, or for the desktop when the base is empty.
  if (Node) {
    abs.reset(ILClone(NodeData(Node)->AbsIdList()));
  } else {
    abs.reset(FBaseFolder->IsEmpty() ? shell::ILCreateEmpty() : ILClone(FBaseFolder->GetIdList()));
    std::shared_ptr<IShellFolder> desktop;
    ShellGetDesktopFolder(desktop);
    // The desktop's empty ID list has no item name of its own, so its display name is asked from
    // the desktop folder instead.
    std::string name = shell::ILIsEmpty(abs.get()) ? ShellGetDisplayName(desktop.get(), abs.get(), 0)
                                                   : ShellGetItemName(abs.get());
    parent = Items()->AddChild(nullptr, name);
    parent->SetImageIndex(ShellGetIconIndex(abs.get(), SHGFI_SMALLICON));
    parent->SetSelectedIndex(ShellGetIconIndex(abs.get(), SHGFI_SMALLICON | SHGFI_OPENICON));
    auto* data = new TFcShellTreeData(this);
    data->Prepare(nullptr, abs.get());
    data->SetFolder(Folder);
    parent->SetData(data);
    DoInsertItem(parent);
  }
  // The guard pairs every DoFillStart with DoFillComplete on each way out, including the early
  // return and exceptions. The exception is when the tree itself is gone.
  struct TFillEnd {
    TFcCustomShellTree* Tree;
    const os::THeldRequests::TWalk& Walk;
    ~TFillEnd() {
      if (!Walk.Gone()) Tree->DoFillComplete();
    }
  } fillEnd{this, walk};
  // Each filled node is recorded once. RefreshNode and StartWatching visit only these nodes.
  if (std::find(FFilledNodes.begin(), FFilledNodes.end(), parent) == FFilledNodes.end()) FFilledNodes.push_back(parent);
  std::shared_ptr<IEnumIDList> items;
  // If the folder cannot be listed, the node keeps an expand button and has no children.
  if (FAILED(Folder->EnumObjects(GetTopFormHandle(this), EnumFlags(), items)) || !items) {
    parent->SetHasChildren(true);
    return;
  }
  Items()->BeginUpdate();
  try {
    LPITEMIDLIST item = nullptr;
    HRESULT r;
    // Next returns S_OK for each item, and owned frees every item once it has been handled.
    while ((r = items->Next(1, &item, nullptr)) == S_OK) {
      shell::TIdListPtr owned(item);
      const HRESULT added = AddShellNode(Folder.get(), abs.get(), owned.get(), parent);
      // A failed attribute query raises here and leaves through the catch, which balances
      // BeginUpdate.
      if (FAILED(added)) OleCheck(added);
    }
    // A folder with no admitted items loses its expand button.
    if (parent->Count() == 0) parent->SetHasChildren(false);
    // S_FALSE ends the list normally and E_FAIL is taken as an end too. Any other result raises.
    if (r != S_FALSE && r != E_FAIL) OleCheck(r);
    SortChildren(parent);
    // Only the root node is expanded at once, which shows the first level below the base.
    if (!Node) parent->Expand(false);
  } catch (...) {
    if (!walk.Gone()) Items()->EndUpdate();
    throw;
  }
  Items()->EndUpdate();
}

bool TFcCustomShellTree::DoAddItem(IShellFolder* ParentFolder, LPCITEMIDLIST ParentAbsIdList, LPCITEMIDLIST ItemRelIdList,
                                   SFGAOF Attributes) {
  bool allow = true;
  // The handler can veto the item by clearing allow. The item has already passed the folder and
  // virtual-folder filter by then.
  if (OnAddItem) OnAddItem(this, ParentFolder, ParentAbsIdList, ItemRelIdList, Attributes, allow);
  return allow;
}

HRESULT TFcCustomShellTree::AddShellNode(IShellFolder* ParentFolder, LPCITEMIDLIST ParentAbsIdList,
                                         LPCITEMIDLIST ItemRelIdList, TTreeNode* ParentNode) {
  // A null item adds nothing and counts as success.
  if (!ItemRelIdList) return S_OK;
  SFGAOF attributes = kTreeAttributes;
  const HRESULT r = ParentFolder->GetAttributesOf(1, &ItemRelIdList, &attributes);
  if (FAILED(r)) return r;
  // Without stoVirtualFolders, an item is admitted only if it is in the file system or contains
  // file-system items.
  const bool candidate = FOptions.Contains(stoVirtualFolders) || (attributes & (SFGAO_FILESYSTEM | SFGAO_FILESYSANCESTOR));
  if (!candidate || !DoAddItem(ParentFolder, ParentAbsIdList, ItemRelIdList, attributes)) return S_OK;
  TTreeNode* node = Items()->AddChild(ParentNode, ShellGetDisplayName(ParentFolder, ItemRelIdList, 1));
  const bool folder = attributes & SFGAO_FOLDER;
  const bool subfolders = attributes & SFGAO_HASSUBFOLDER;
  // Example: a folder without subfolders has folder=true and subfolders=false. It gets an expand
  // button only with stoIncludeNonFolders, where its files could become children.
  node->SetHasChildren(FOptions.Contains(stoIncludeNonFolders) ? folder || subfolders : folder && subfolders);
  // Overlay 0 marks shared items and overlay 1 marks links. A shared link shows only the share
  // overlay.
  if (attributes & SFGAO_SHARE) node->SetOverlayIndex(0);
  else if (attributes & SFGAO_LINK) node->SetOverlayIndex(1);
  if (attributes & SFGAO_GHOSTED) node->SetCut(true);
  auto* data = new TFcShellTreeData(this);
  // The data is prepared against the parent's data, so the item keeps both its relative and
  // absolute ID lists.
  data->Prepare(NodeData(ParentNode), ItemRelIdList);
  node->SetData(data);
  DoInsertItem(node);
  return S_OK;
}

void TFcCustomShellTree::SortChildren(TTreeNode* Node) {
  auto compare = [this](TTreeNode* A, TTreeNode* B, LPARAM) -> int {
    TFcShellTreeData* a = NodeData(A);
    TFcShellTreeData* b = NodeData(B);
    if (!a || !b) return 0;
    std::shared_ptr<IShellFolder> folder = a->ParentFolder();
    if (!folder) return 0;
    const HRESULT r = folder->CompareIDs(0, a->RelIdList(), b->RelIdList());
    // CompareIDs puts its order in the low 16 bits of the result, read as signed. A code of 0xFFFF
    // becomes -1, so A sorts first. Failures compare as equal.
    return FAILED(r) ? 0 : static_cast<int16_t>(HRESULT_CODE(r));
  };
  // A null node sorts the top-level nodes.
  if (Node) Node->CustomSort(compare, 0, false);
  else Items()->CustomSort(compare, 0, false);
}

void TFcCustomShellTree::FillOnExpand(TTreeNode* Node) {
  TFcShellTreeData* data = NodeData(Node);
  // A node is filled only once. After that, Count() > 0 stops a second fill, and RefreshNodes
  // keeps it current.
  if (!data || !Node->HasChildren() || Node->Count() > 0) return;
  // The folder's bind may wait already: the tree walks from here.
  os::THeldRequests::TBusy busy(FRequests);
  std::shared_ptr<IShellFolder> folder = data->Folder();
  // An item that cannot be bound as a folder loses its expand button.
  if (!folder) {
    Node->SetHasChildren(false);
    return;
  }
  TFcHourglass hourglass;
  FillNode(folder, Node);
  // A node filled after watching started is added to the watcher here. StartWatching covers the
  // nodes filled before it.
  if (FOptions.Contains(stoDynamicRefresh) && !HasState(csDesigning) && FWatcher) WatchNode(Node);
}

bool TFcCustomShellTree::CanExpand(TTreeNode* Node) {
  // Set while Loaded runs, so that nodes cannot be expanded during the base class's loading.
  if (FExpandBlocked) return false;
  if (!TFcCustomTreeView::CanExpand(Node)) return false;
  if (os::WaitsUnderWay() > 0 && Node->HasChildren() && Node->Count() == 0 && NodeData(Node)) {
    // Asked during a wait (by the program's timer), the folder could not be listed (no look
    // starts then): it is expanded after the wait, found again by its place.
    FExpandAfterWait.emplace_back(ILClone(NodeData(Node)->AbsIdList()));
    FRequests.RunOrHold(kExpand, [this] {
      // The list is moved out before any node is expanded. Expand calls back into CanExpand, which
      // may queue new entries for a later request.
      std::vector<shell::TIdListPtr> lists = std::move(FExpandAfterWait);
      FExpandAfterWait.clear();
      // Each node is found again by its absolute ID list across the whole tree, because the node
      // asked for may have been deleted or refilled during the wait.
      for (const shell::TIdListPtr& list : lists)
        for (TTreeNode* node = Items()->GetFirstNode(); node; node = node->GetNext())
          if (TFcShellTreeData* data = NodeData(node); data && ILIsEqual(data->AbsIdList(), list.get())) {
            node->Expand(false);
            break;
          }
    });
    // Refused now; the held kExpand request expands the node later.
    return false;
  }
  FillOnExpand(Node);
  return true;
}

TTreeNode* TFcCustomShellTree::FindChildNode(TTreeNode* Node, LPCITEMIDLIST Item) {
  TFcShellTreeData* parent = NodeData(Node);
  std::shared_ptr<IShellFolder> folder = parent ? parent->Folder() : nullptr;
  // Node must not be null. A child matches either by identical bytes or when the parent folder's
  // CompareIDs reports equal (code 0).
  for (TTreeNode* child = Node->GetFirstChild(); child; child = child->getNextSibling()) {
    TFcShellTreeData* data = NodeData(child);
    if (!data) continue;
    if (ILIsEqual(data->RelIdList(), Item)) return child;
    if (folder && SUCCEEDED(folder->CompareIDs(0, data->RelIdList(), Item)) &&
        HRESULT_CODE(folder->CompareIDs(0, data->RelIdList(), Item)) == 0)
      return child;
  }
  return nullptr;
}

void TFcCustomShellTree::SelectIdList(LPCITEMIDLIST AbsoluteIdList) {
  if (FOwnChanges.Echo()) return;
  // Set so that the Change caused by SetSelected below passes the selection on at once, without
  // the timer.
  FSelectAtOnce = true;
  TTreeNode* root = Items()->GetFirstNode();
  if (!root) return;
  os::THeldRequests::TBusy busy(FRequests);
  // The walk expands folders, and while it waits for one the program runs: the base folder and
  // the location asked for may change, and the caller's list go. It walks copies.
  const shell::TIdListPtr baseList(FBaseFolder->IsEmpty() ? nullptr : ILClone(FBaseFolder->GetIdList()));
  const shell::TIdListPtr targetList(AbsoluteIdList ? ILClone(AbsoluteIdList) : nullptr);
  // The copies are split into one item per level. The walk starts at the level just below the
  // base. Example: a base 1 level deep and a target 3 levels deep walk levels 1 and 2 from the
  // root.
  TFcIdListArray base(baseList.get());
  TFcIdListArray target(targetList.get());
  TTreeNode* found = root;
  Items()->BeginUpdate();
  try {
    if (target.Count() > base.Count()) {
      root->Expand(false);
      for (int level = base.Count(); level < target.Count(); ++level) {
        shell::TIdListPtr item(ILClone(target.Items(level)));
        TTreeNode* child = FindChildNode(found, item.get());
        // A level not yet listed, such as a hidden item, is added directly from its parent folder.
        if (!child) {
          TFcShellTreeData* data = NodeData(found);
          std::shared_ptr<IShellFolder> folder = data ? data->Folder() : nullptr;
          FLastInsertedNode = nullptr;
          if (folder && SUCCEEDED(AddShellNode(folder.get(), data->AbsIdList(), item.get(), found)))
            child = FLastInsertedNode;
          if (!child) {
            // When a level cannot be found or added, the walk beeps and stops, and the deepest
            // node reached is selected.
            MessageBeep(static_cast<UINT>(-1));
            break;
          }
        }
        found = child;
        const bool last = level == target.Count() - 1;
        const bool hideFolders = FShellList && FShellList->Options().Contains(sloHideFoldersWhenLinkedToTree);
        // Every level before the last is expanded. The last is expanded only when the linked list
        // hides folders, so its subfolders are still reachable in the tree.
        if (!last || hideFolders) found->Expand(false);
      }
    } else {
      // A target no deeper than the base selects the root.
      root->Expand(false);
    }
    SetSelected(found);
  } catch (...) {
    // If the tree is gone, the exception passes on and nothing of it is touched.
    if (busy.Gone()) throw;
    Items()->EndUpdate();
    if (Selected()) Selected()->MakeVisible();
    throw;
  }
  Items()->EndUpdate();
  if (Selected()) Selected()->MakeVisible();
}

// ---- selection ----

void TFcCustomShellTree::PropagateSelection(TTreeNode* Node) {
  TFcShellTreeData* data = NodeData(Node);
  if (!data) return;
  // The list and the combo may wait for the folder; what they are handed is one request.
  os::THeldRequests::TWalk walk(FRequests);
  // Under the own-changes scope, setting the locator below does not come back through
  // SelectedLocationChanged as a new request.
  os::TAskedTogether asked;
  os::TOwnChanges::TScope own(FOwnChanges);
  FSelectedLocation->SetIdList(data->AbsIdList());
  if (FShellList) FShellList->ShowTreeNode(Node);
  if (FLinkedCombo) FLinkedCombo->TreeSelectionChanged(Node);
}

void TFcCustomShellTree::Change(TTreeNode* Node) {
  TFcShellTreeData* data = NodeData(Node);
  // The tree's own selections, and those made while loading, only record the node's location.
  // Nothing is passed on and no Change event runs.
  if (FOwnChanges.Echo() || HasState(csLoading)) {
    if (data) {
      os::TOwnChanges::TScope own(FOwnChanges);
      FSelectedLocation->SetIdList(data->AbsIdList());
    }
    return;
  }
  TFcCustomTreeView::Change(Node);
  if (!data) return;
  // Selections made by code, or made with no linked list, are passed on at once.
  if (FSelectAtOnce || !FShellList) {
    PropagateSelection(Node);
    FSelectAtOnce = false;
    return;
  }
  // Keyboard moves with a linked list: the list follows once the moves pause.
  FTimer->SetEnabled(false);
  // Every move restarts the 500 ms wait. Example: three arrow presses 200 ms apart pass the
  // selection on once, 500 ms after the last press.
  FTimer->SetTag(1);
  FTimer->SetInterval(500);
  FTimer->SetEnabled(true);
}

void TFcCustomShellTree::TimerTick(TObject*) {
  // During a fill the tick waits for the next one.
  if (FRequests.Busy()) return;
  FTimer->SetEnabled(false);
  const int tag = FTimer->Tag();
  // The tag is cleared before the work runs, so a job runs once for each arming of the timer. Tag
  // 0 does nothing.
  FTimer->SetTag(0);
  if (tag == 1) {
    if (NodeData(Selected())) PropagateSelection(Selected());
  } else if (tag == 2) {
    RefreshNodes();
  }
}

void TFcCustomShellTree::SyncPendingSelection(bool Linked) {
  // Linked first lets the list and combo finish their own pending changes. After that, a tick
  // still waiting on the timer runs now.
  if (Linked) {
    if (FShellList) FShellList->SyncPendingChanges(false);
    if (FLinkedCombo) FLinkedCombo->FlushChanges(false);
  }
  if (FTimer->Enabled()) TimerTick(FTimer.get());
}

void TFcCustomShellTree::BaseFolderChanged(TObject*) {
  if (HasState(csLoading)) return;
  // The old location may not lie under the new base, so it is dropped, and the next fill selects
  // the root.
  FSelectedLocation->Clear();
  if (FOptions.Contains(stoAutoFill)) {
    FSelectAtOnce = true;
    FillTree();
  }
}

void TFcCustomShellTree::SelectedLocationChanged(TObject*) {
  // Changes made by the tree itself are not asked back of it.
  if (!FOwnChanges.Echo()) AskToShowLocation(false);
}

void TFcCustomShellTree::SelectedLocationSetAgain() {
  // Asked for the location it names already (the one it shows, or walks to): a request only
  // where that changes something. The list and combo follow the tree: what it names is where
  // all end, but for a linked request held or one the tree has not carried out.
  if (FOwnChanges.Echo() || HasState(csLoading)) return;
  AskToShowLocation(true);
}

void TFcCustomShellTree::AskToShowLocation(bool Again) {
  // The location asked last of the tree and its linked controls is selected, as it was asked.
  AskToShowLinked(FRequests, Again, *FSelectedLocation, [this](TFcShellLocator& Wanted) { ShowLocation(Wanted); });
}

void TFcCustomShellTree::ShowLocation(TFcShellLocator& Wanted) {
  {
    os::TOwnChanges::TScope own(FOwnChanges);
    // The locator takes the request under the own-changes scope, so SelectedLocationChanged does
    // not ask again.
    FSelectedLocation->Assign(&Wanted);
  }
  // An empty tree only keeps the location, and DoFillTree selects it when the tree is filled.
  if (Items()->Count() == 0) return;
  SelectIdList(Wanted.GetIdList());
  // The linked list and combo are handed the selection as this request, where it did not move
  // too: they may name it without showing it (an older request's echo, dropped for this one,
  // changed their locators). One that carried out this request already asks nothing.
  if (Selected()) PropagateSelection(Selected());
}

void TFcCustomShellTree::GoUp(int Levels) {
  TTreeNode* node = Selected();
  // Nothing happens without a selection or at the root.
  if (!node || !node->Parent()) return;
  // The climb stops at the root. Example: Levels 5 from a node 2 levels deep selects the root. A
  // Levels of 0 or less selects the same node again.
  for (int i = 0; i < Levels && node->Parent(); ++i) node = node->Parent();
  // Set so that the list and combo follow at once.
  FSelectAtOnce = true;
  SetSelected(node);
}

// ---- refreshing ----

void TFcCustomShellTree::RefreshNodes() {
  if (FPostponeRefresh || IsEditing()) {
    FRefreshPending = true;
    return;
  }
  // A full refresh is held as a single request kind, like the fill.
  FRequests.RunOrHold(kRefresh, [this] { DoRefreshNodes(); });
}

void TFcCustomShellTree::DoRefreshNodes() {
  // An empty tree is filled instead of refreshed.
  if (Items()->Count() == 0) {
    DoFillTree();
    return;
  }
  os::THeldRequests::TBusy busy(FRequests);
  TFcHourglass hourglass;
  DoFillStart();
  // The old selection is kept while the nodes are walked. RefreshNode moves it to the parent if
  // the node it names is deleted.
  TTreeNode* remembered = Selected();
  {
    os::TOwnChanges::TScope own(FOwnChanges);
    SetSelected(nullptr);
    Items()->BeginUpdate();
    try {
      for (TTreeNode* root = Items()->GetFirstNode(); root; root = root->getNextSibling()) RefreshNode(root, remembered);
    } catch (...) {
      if (!busy.Gone()) Items()->EndUpdate();
      throw;
    }
    Items()->EndUpdate();
  }
  if (remembered) {
    // The restored selection is passed on to the list and combo at once.
    FSelectAtOnce = true;
    SetSelected(remembered);
  }
  DoFillComplete();
  if (FOptions.Contains(stoDynamicRefresh) && !HasState(csDesigning)) StartWatching();
}

void TFcCustomShellTree::RefreshNode(TTreeNode* Node, TTreeNode*& Remembered) {
  // Nodes never filled are neither refreshed nor descended into, so unexpanded folders are not
  // listed.
  if (std::find(FFilledNodes.begin(), FFilledNodes.end(), Node) == FFilledNodes.end()) return;
  TFcShellTreeData* data = NodeData(Node);
  std::shared_ptr<IShellFolder> folder = data ? data->Folder() : nullptr;
  if (!folder) return;
  std::shared_ptr<IEnumIDList> items;
  // If the folder cannot be listed, its children stay as they are, but their own subtrees are
  // still refreshed below.
  if (SUCCEEDED(folder->EnumObjects(nullptr, EnumFlags(), items)) && items) {
    std::vector<shell::TIdListPtr> fresh;
    LPITEMIDLIST item = nullptr;
    while (items->Next(1, &item, nullptr) == S_OK) fresh.emplace_back(item);
    auto same = [&](LPCITEMIDLIST A, LPCITEMIDLIST B) {
      const HRESULT r = folder->CompareIDs(0, A, B);
      return SUCCEEDED(r) && HRESULT_CODE(r) == 0;
    };
    // Children no longer enumerated are gone; enumerated items without a child are new.
    for (TTreeNode* child = Node->GetFirstChild(); child;) {
      TTreeNode* next = child->getNextSibling();
      TFcShellTreeData* c = NodeData(child);
      // Each matching child uses up one entry in fresh, so two equal items keep two children.
      // Children without data are left alone.
      auto it = c ? std::find_if(fresh.begin(), fresh.end(), [&](const shell::TIdListPtr& f) { return same(f.get(), c->RelIdList()); })
                  : fresh.end();
      if (it != fresh.end()) {
        fresh.erase(it);
      } else if (c) {
        // When the child removed is the remembered selection or contains it, the selection moves
        // to this node, so no deleted node is selected afterwards.
        if (Remembered && (Remembered == child || Remembered->HasAsParent(child))) Remembered = Node;
        child->Delete();
      }
      child = next;
    }
    // Failures in adding new items are ignored here, unlike in FillNode.
    for (const auto& f : fresh) AddShellNode(folder.get(), data->AbsIdList(), f.get(), Node);
    if (!fresh.empty()) SortChildren(Node);
    Node->SetHasChildren(Node->Count() > 0);
  }
  // New children are not in FFilledNodes, so the recursion returns on them at once.
  for (TTreeNode* child = Node->GetFirstChild(); child; child = child->getNextSibling()) RefreshNode(child, Remembered);
}

// ---- watching ----

int TFcCustomShellTree::WatchCount() const { return FWatcher ? FWatcher->WatchCount() : 0; }

void TFcCustomShellTree::RemoveWatches() {
  if (FWatcher) FWatcher->RemoveAllWatches();
}

void TFcCustomShellTree::WatchNode(TTreeNode* Node) {
  TFcShellTreeData* data = NodeData(Node);
  if (!data || !FWatcher) return;
  const std::string path = data->PathName();
  // Items without a file-system path, such as virtual folders, are not watched.
  if (path.empty()) return;
  int slot = -1;
  // Names of files are watched too only when files are shown in the tree.
  const DWORD filter = FOptions.Contains(stoIncludeNonFolders)
                           ? FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME
                           : FILE_NOTIFY_CHANGE_DIR_NAME;
  FWatcher->AddWatch(path, filter, slot, false);
}

void TFcCustomShellTree::StartWatching() {
  if (!HandleAllocated()) return;
  // The watcher is made once and tied to this window. It posts CM_FCFOLDERCHANGE to the window,
  // which WndProc passes to FolderChangeMessage.
  if (!FWatcher) FWatcher = std::make_unique<TChangeHandlerThread>(Handle(), CM_FCFOLDERCHANGE);
  // Watches are rebuilt from scratch after every fill and refresh, so deleted nodes leave no watch
  // behind.
  FWatcher->RemoveAllWatches();
  // Only filled folders are refreshed, so only they are watched.
  for (TTreeNode* node : FFilledNodes) WatchNode(node);
}

void TFcCustomShellTree::FolderChangeMessage() {
  // A single notice is expected from the tree's own rename or new folder, and that one is skipped.
  // While a context menu is open, notices are dropped.
  if (FSkipNextChangeMessage || FPostponeRefresh) {
    FSkipNextChangeMessage = false;
    return;
  }
  FTimer->SetEnabled(false);
  FTimer->SetTag(2);
  // A focused tree refreshes 400 ms after the last notice, otherwise after 2000 ms. Each notice
  // restarts the wait, so a burst of changes leads to one refresh.
  FTimer->SetInterval(HasFocusNow() ? 400 : 2000);
  FTimer->SetEnabled(true);
}

void TFcCustomShellTree::HandleDeviceChange(WPARAM Event) {
  // Other device events are ignored.
  if (Event != DBT_DEVICEARRIVAL && Event != DBT_DEVICEREMOVECOMPLETE) return;
  FRequests.RunOrHold(kDeviceChange, [this] {
    // The drive cache is checked once, and further checks are switched off during the refresh.
    // EndNoDriveValidate also runs when the refresh raises.
    ValidateDriveCache();
    BeginNoDriveValidate();
    try {
      RefreshNodes();
    } catch (...) {
      EndNoDriveValidate();
      throw;
    }
    EndNoDriveValidate();
  });
}

// ---- nodes ----

void TFcCustomShellTree::Delete(TTreeNode* Node) {
  TFcShellTreeData* data = NodeData(Node);
  // The handler sees the data before it is freed.
  if (data && OnDeleteItem) OnDeleteItem(this, Node, data);
  // The node leaves the filled list and FLastInsertedNode, so no pointer to it remains after the
  // base class deletes it.
  FFilledNodes.erase(std::remove(FFilledNodes.begin(), FFilledNodes.end(), Node), FFilledNodes.end());
  if (FLastInsertedNode == Node) FLastInsertedNode = nullptr;
  // The data is detached before it is deleted, so the base class never sees a freed pointer.
  Node->SetData(nullptr);
  delete data;
  TFcCustomTreeView::Delete(Node);
}

// An icon asked during a wait takes no look then: it is the one the item's kind and name tell
// (a folder's, an audio file's), or the plain file's (index 0), which is asked again when the
// node is drawn again, as the tree is after the wait.
void TFcCustomShellTree::GetImageIndex(TTreeNode* Node) {
  // An image index of 0 is looked up here, each time the node's image is asked for.
  if (TFcShellTreeData* data = NodeData(Node); data && Node->ImageIndex() == 0) {
    Node->SetImageIndex(ShellGetIconIndex(data->AbsIdList(), SHGFI_SMALLICON));
    DrawAgainAfterWait();
  }
  TFcCustomTreeView::GetImageIndex(Node);
}

void TFcCustomShellTree::GetSelectedIndex(TTreeNode* Node) {
  if (TFcShellTreeData* data = NodeData(Node); data && Node->SelectedIndex() == 0) {
    Node->SetSelectedIndex(ShellGetIconIndex(data->AbsIdList(), SHGFI_SMALLICON | SHGFI_OPENICON));
    DrawAgainAfterWait();
  }
  TFcCustomTreeView::GetSelectedIndex(Node);
}

void TFcCustomShellTree::DrawAgainAfterWait() {
  // Outside a wait, the icon just set is used by the current drawing. During a wait, one held
  // repaint redraws the tree afterwards.
  if (os::WaitsUnderWay() > 0) FRequests.RunOrHold(kDrawAgain, [this] { Invalidate(); });
}

bool TFcCustomShellTree::CanEdit(TTreeNode* Node) {
  TFcShellTreeData* data = NodeData(Node);
  // Nodes without shell data follow the base class's rules.
  if (!data) return TFcCustomTreeView::CanEdit(Node);
  // The root cannot be renamed, nor can items whose data reports that renaming is not allowed.
  if (!Node->Parent() || !data->CanRename() || HasState(csDesigning) || !TFcCustomTreeView::CanEdit(Node)) return false;
  if (TCustomEdit* editor = EditControl()) {
    std::shared_ptr<IShellFolder> parent = data->ParentFolder();
    // The editor starts with the item's name in form 3, which is not the form 1 shown on the node.
    if (parent) editor->SetText(ShellGetDisplayName(parent.get(), data->RelIdList(), 3));
  }
  return true;
}

void TFcCustomShellTree::Edit(TTreeNode* Node, const std::optional<std::string>& Text) {
  // A missing text means the edit was cancelled, and the item is left as it was.
  if (!Text) return;
  TFcShellTreeData* data = NodeData(Node);
  if (!data) {
    TFcCustomTreeView::Edit(Node, Text);
    return;
  }
  std::string name = Trim(*Text);
  // The handler gets the trimmed name by reference and may change it before the rename.
  if (OnEdited) OnEdited(this, Node, name);
  os::THeldRequests::TWalk walk(FRequests);
  {
    TFcHourglass hourglass;
    // The rename will cause a folder-change notice, and it is skipped because the node is updated
    // here directly.
    FSkipNextChangeMessage = true;
    os::TOwnChanges::TScope own(FOwnChanges);
    std::shared_ptr<IShellFolder> parent = data->ParentFolder();
    LPITEMIDLIST renamed = nullptr;
    // Names longer than MAX_PATH are refused without calling SetNameOf.
    const bool set = parent && name.size() <= MAX_PATH &&
                     SUCCEEDED(parent->SetNameOf(GetTopFormHandle(this), data->RelIdList(), name, 32, &renamed));
    // When the rename changed nothing, no notice will come, so the skip is cleared again.
    if (RenameChangedNothing(renamed, data->RelIdList())) FSkipNextChangeMessage = false;
    if (set) {
      if (renamed) {
        // Descendants of the renamed node hold absolute lists under the old name, so their cached
        // data is invalidated.
        for (TTreeNode* n = Node->GetNext(); n && n->HasAsParent(Node); n = n->GetNext())
          if (TFcShellTreeData* d = NodeData(n)) d->Invalidate();
        Node->SetText(ShellGetDisplayName(parent.get(), renamed, 1));
        data->SetRelIdList(renamed);
        // Under the own-changes scope, the locators of the tree, list and combo move to the new
        // name without being asked back.
        FSelectedLocation->SetIdList(data->AbsIdList());
        if (FShellList) FShellList->Folder()->SetIdList(data->AbsIdList());
        if (FLinkedCombo) FLinkedCombo->SelectedLocation()->SetIdList(data->AbsIdList());
      } else {
        Node->SetText(ShellGetDisplayName(parent.get(), data->RelIdList(), 1));
      }
      // The new name may change the node's place among its siblings.
      SortChildren(Node->Parent());
    }
  }
  // A fill or refresh put off during the edit runs now.
  if (FRefreshPending) {
    FRefreshPending = false;
    RefreshNodes();
  }
}

bool TFcCustomShellTree::NewFolder() {
  os::THeldRequests::TWalk walk(FRequests);
  TTreeNode* node = Selected();
  TFcShellTreeData* data = NodeData(node);
  if (!data) return false;
  const std::string path = data->PathName();
  if (path.empty()) return false;
  // Creating the folder causes one change notice, and it is skipped because the refresh below
  // shows the folder.
  FSkipNextChangeMessage = true;
  std::string name;
  if (!CreateNewFolder(path, name)) {
    FSkipNextChangeMessage = false;  // nothing was made: no notice of it will come
    return false;
  }
  // The wait is longer when no location is selected.
  WaitWithHourglass(FSelectedLocation->IsEmpty() ? 2100 : 1000);
  RefreshNodes();
  node = Selected();
  if (!node) return true;
  // The selected node is filled if it was not already. The new folder is then found by its display
  // text and put into label editing.
  FillOnExpand(node);
  node->Expand(false);
  for (TTreeNode* child = node->GetFirstChild(); child; child = child->getNextSibling())
    if (child->Text() == name) {
      child->EditText();
      break;
    }
  return true;
}

int TFcCustomShellTree::DoCommandForNode(TTreeNode* Node, const std::string& Verb) {
  os::THeldRequests::TWalk walk(FRequests);
  TFcShellTreeData* data = NodeData(Node);
  // Returns 1 for nodes without shell data and for the root. Otherwise it returns the command's
  // HRESULT.
  if (!data || !Node->Parent()) return 1;
  std::shared_ptr<IShellFolder> parent = data->ParentFolder();
  std::shared_ptr<IInterface> object;
  LPCITEMIDLIST item = data->RelIdList();
  const HRESULT r = parent ? parent->GetUIObjectOf(GetTopFormHandle(this), 1, &item, IContextMenu::IID, nullptr, object)
                           : E_FAIL;
  auto menu = std::dynamic_pointer_cast<IContextMenu>(object);
  // A failed query raises, as does a returned object that is not a context menu.
  if (FAILED(r) || !menu) OleCheck(FAILED(r) ? r : E_NOINTERFACE);
  const HRESULT result = InvokeContextCommand(GetTopFormHandle(this), menu.get(), Verb.c_str());
  // Every command is followed by a refresh, since it may have moved, deleted or pasted items.
  RefreshNodes();
  return result;
}

// ---- keys and menus ----

void TFcCustomShellTree::KeyDown(WORD& Key, TShiftState Shift) {
  TFcCustomTreeView::KeyDown(Key, Shift);
  if (!FOptions.Contains(stoDefaultKeyHandling) || IsEditing() || HasState(csDesigning) || Key == 0) return;
  // The shortcut is coded as the key plus 0x2000 for Shift, 0x4000 for Ctrl and 0x8000 for Alt.
  // Example: Ctrl+C gives 0x43 | 0x4000 = 0x4043, which is compared with each command's key.
  const WORD shortcut = static_cast<WORD>(Key | (Shift.Contains(ssShift) ? 0x2000 : 0) |
                                          (Shift.Contains(ssCtrl) ? 0x4000 : 0) | (Shift.Contains(ssAlt) ? 0x8000 : 0));
  TTreeNode* node = Selected();
  auto is = [shortcut](TFcShellCommandKey K) { return shortcut == ShellCommandKey(K); };
  if (is(sckRename)) {
    if (node) node->EditText();
  } else if (is(sckRefresh)) {
    RefreshNodes();
  } else if (is(sckCut)) {
    if (node) DoCommandForNode(node, "cut");
  } else if (is(sckCopy)) {
    if (node) DoCommandForNode(node, "copy");
  } else if (is(sckPaste)) {
    if (node) DoCommandForNode(node, "paste");
    RefreshNodes();
  } else if (is(sckDelete) || shortcut == (ShellCommandKey(sckDelete) | 0x2000)) {
    if (node) DoCommandForNode(node, "delete");
    RefreshNodes();
  } else {
    // Keys that match no command keep their value and pass on.
    return;
  }
  Key = 0;
}

void TFcCustomShellTree::DoNodeContextMenu(TTreeNode* Node, TPoint Pos, TPopupMenu*& Menu) {
  TFcCustomTreeView::DoNodeContextMenu(Node, Pos, Menu);
  // With stoContextMenus, shell nodes get the shell's menu, and Menu is cleared after it has been
  // shown.
  if (FOptions.Contains(stoContextMenus) && !HasState(csDesigning) && Node) {
    ShowShellContextMenu(Node, Pos);
    Menu = nullptr;
  }
}

void TFcCustomShellTree::ShowShellContextMenu(TTreeNode* Node, TPoint Pos) {
  TFcShellTreeData* data = NodeData(Node);
  // The desktop root, whose ID list is empty, gets no menu.
  if (!data || shell::ILIsEmpty(data->AbsIdList())) return;
  std::shared_ptr<IShellFolder> parent = data->ParentFolder();
  if (!parent) return;
  LPCITEMIDLIST item = data->RelIdList();
  std::shared_ptr<IContextMenu> menu;
  HMENU popup = nullptr;
  UINT flags = CMF_EXPLORE | (ReadOnly() ? 0 : CMF_CANRENAME);
  // The shell's commands are numbered from 1000 up. Numbers from 1 to 999 are Send To entries.
  if (!GetItemContextMenu(GetTopFormHandle(this), parent.get(), 1, &item, flags, 1000, menu, popup)) return;
  // The menu's loop handles the program's messages (and the Send To list waits for its folder):
  // one may free the tree (or its form).
  os::THeldRequests::TWalk walk(FRequests);
  // While the menu is up, fills, refreshes and change notices are put off. menuEnd clears both
  // fields on every way out.
  FPostponeRefresh = true;
  FActiveMenu = menu;
  TShellMenuEnd menuEnd(popup, walk, [this] {
    FPostponeRefresh = false;
    FActiveMenu.reset();
  });
  const TPoint screen = ClientToScreen(Pos);
  const UINT command = static_cast<UINT>(
      TrackPopupMenu(popup, TPM_RETURNCMD | TPM_RIGHTBUTTON, screen.X, screen.Y, 0, Handle(), nullptr));
  // If the tree was freed during the menu's loop, it leaves by exception before any member is
  // read.
  if (walk.Gone()) throw os::EGoneDuringWait();
  // Rename is done by the tree's own label editing.
  if (command == 1000 + kShellCmdRename) {
    Node->EditText();
  } else if (command >= 1000) {
    InvokeContextCommand(GetTopFormHandle(this), menu.get(), nullptr, command - 1000);
    // The flag is cleared before the refresh, which would otherwise only mark itself as pending.
    FPostponeRefresh = false;
    RefreshNodes();
  } else if (command >= 1) {
    std::shared_ptr<IInterface> object;
    if (SUCCEEDED(data->GetUIObject(GetTopFormHandle(this), IDataObject::IID, object)))
      if (auto dataObject = std::dynamic_pointer_cast<IDataObject>(object))
        SendToTarget(SendToEntryName(static_cast<int>(command)), dataObject.get());
  }
}

// ---- the window ----

void TFcCustomShellTree::CreateParams(TCreateParams& Params) {
  TFcCustomTreeView::CreateParams(Params);
  // The same rule as in SetOptions, applied whenever the window is made.
  if (!FOptions.Contains(stoOleDrag) && DragMode() != dmAutomatic) Params.Style |= TVS_DISABLEDRAGDROP;
  else Params.Style &= ~TVS_DISABLEDRAGDROP;
}

void TFcCustomShellTree::CreateWnd() {
  TFcCustomTreeView::CreateWnd();
  if (!HasState(csDesigning) && FOptions.Contains(stoOleDrop)) RegisterDropTarget(true);
  if (!HasState(csLoading)) {
    // The fill is posted, so it runs from the message queue after the window has been made.
    if (FOptions.Contains(stoAutoFill) && Items()->Count() == 0) PostMessage(Handle(), CM_FCFILLEMPTY, 0, 0);
    // The list is shown the tree's location again, because a new window starts without one.
    if (FShellList) FShellList->Folder()->Assign(FSelectedLocation.get());
  }
}

void TFcCustomShellTree::DestroyWnd() {
  // While the nodes are cleared, WndProc drops WM_WINDOWPOSCHANGED.
  FDeletingNodes = true;
  // The watcher is tied to the window handle, so it goes with it. StartWatching makes a new one.
  FWatcher.reset();
  RegisterDropTarget(false);
  {
    os::TOwnChanges::TScope own(FOwnChanges);
    SetSelected(nullptr);
    Items()->Clear();
  }
  // All nodes are gone, so none remains filled. CreateWnd posts a new fill when stoAutoFill is
  // set.
  FFilledNodes.clear();
  FDeletingNodes = false;
  TFcCustomTreeView::DestroyWnd();
}

void TFcCustomShellTree::Loaded() {
  // Read before the base class's Loaded, which ends the loading state.
  const bool loading = HasState(csLoading);
  if (loading && FOptions.Contains(stoAutoFill) && !FLinkedCombo && HandleAllocated() && Items()->Count() == 0) {
    FillTree();
    if (FShellList) FShellList->Folder()->Assign(FSelectedLocation.get());
  }
  // Expanding is blocked while the base class loads, and the flag is cleared on both ways out.
  FExpandBlocked = true;
  try {
    TFcCustomTreeView::Loaded();
  } catch (...) {
    FExpandBlocked = false;
    throw;
  }
  FExpandBlocked = false;
}

void TFcCustomShellTree::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case CM_FCFOLDERCHANGE:
      FolderChangeMessage();
      return;
    case CM_FCFILLEMPTY:
      FRequests.RunOrHold(kFillEmpty, [this] {
        // The tree is checked again when the request runs, since it may have been filled during
        // the wait.
        if (Items()->Count() == 0) FillTree();
      });
      return;
    case WM_WINDOWPOSCHANGED:
      if (FDeletingNodes) return;
      break;
    case WM_INITMENUPOPUP:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_MENUCHAR:
      TFcCustomTreeView::WndProc(Message);
      // These menu messages reach the window while the shell context menu is open. After the base
      // class has handled them, they are passed to that menu so its owner-drawn and submenu items
      // work.
      if (FActiveMenu) {
        if (Message.Msg == WM_INITMENUPOPUP) HandleMenuInitPopup(FActiveMenu.get(), Message);
        else if (Message.Msg == WM_DRAWITEM) HandleMenuDrawItem(FActiveMenu.get(), Message);
        else if (Message.Msg == WM_MEASUREITEM) HandleMenuMeasureItem(FActiveMenu.get(), Message);
        else HandleMenuChar(FActiveMenu.get(), Message);
      }
      return;
    case WM_MENUSELECT:
      TFcCustomTreeView::WndProc(Message);
      // The hint comes from the menu item currently highlighted.
      if (FActiveMenu && OnPopupHint) OnPopupHint(this, HandleMenuSelect(FActiveMenu.get(), Message));
      return;
    default: break;
  }
  TFcCustomTreeView::WndProc(Message);
}

// ---- published properties ----

static const classes::TPublished<TFcCustomShellTree, TFcCustomTreeView> FcCustomShellTreeInfo;
static const classes::TPublished<TFcShellTree, TFcCustomShellTree> FcShellTreeInfo([](auto& p) {
  using C = TFcShellTree;
  PublishTreeView<C>(p);
  PublishFramedView<C>(p);
  p.Int("ItemHeight", &C::ItemHeight, &C::SetItemHeight).Default(0);
  p.Object("BaseFolder", &C::BaseFolder, &C::SetBaseFolder);
  // The template keyword is needed because p's type depends on the lambda's parameter. Options are
  // streamed as a set with kDefaultShellTreeOptions as the default.
  p.template Set<TFcShellTreeOption>("Options", &C::Options, &C::SetOptions).Default(kDefaultShellTreeOptions);
  p.Component("ShellList", &C::ShellList, &C::SetShellList);
  p.Event("OnAddItem", &C::OnAddItem);
  p.Event("OnDeleteItem", &C::OnDeleteItem);
  p.Event("OnInsertItem", &C::OnInsertItem);
  p.Event("OnFillStart", &C::OnFillStart);
  p.Event("OnFillComplete", &C::OnFillComplete);
  p.Event("OnPopupHint", &C::OnPopupHint);
  p.Event("OnNodeContextMenu", &C::OnNodeContextMenu);
  p.Event("OnMouseEnter", &C::OnMouseEnter);
  p.Event("OnMouseLeave", &C::OnMouseLeave);
});
