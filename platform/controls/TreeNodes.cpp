/*
 * Keeps a tree view's nodes as a tree of owned children under a hidden root node held by
 * TTreeNodes, which is each top-level node's FParent. Node setters store the value and report to
 * the owning TCustomTreeView through Changed, SortNew or Invalidated. Ordering follows a
 * depth-first pre-order (GetNext), which AbsoluteIndex and TTreeNodes::Item walk step by step.
 * Delete and Clear send TVM_DELETEITEM to the view, while Remove does the unlinking and freeing,
 * notifying the view of every node first.
 */
#include "platform/controls/TreeView.h"

#include <algorithm>
#include <functional>

#include "platform/rtl/Strings.h"

namespace {

// Visits children from last to first and each subtree before its parent, so F sees a node only
// after all of its descendants; for A with children B and C the order is C, B, A.
void PostOrder(TTreeNode* Node, const std::function<void(TTreeNode*)>& F) {
  for (int i = Node->Count() - 1; i >= 0; --i) PostOrder(Node->Item(i), F);
  F(Node);
}

}  // namespace

// ---- TTreeNode ----

TTreeNode::TTreeNode(TTreeNodes* AOwner) : FOwner(AOwner) {}

TTreeNode::~TTreeNode() = default;

// FOwner is the TTreeNodes collection; the view is that collection's owner.
TCustomTreeView* TTreeNode::TreeView() const { return FOwner->Owner(); }

void TTreeNode::Changed() { TreeView()->NodeChanged(this); }

// FTextWidth of -1 marks the cached width stale, and SortNew may move the node before Changed
// repaints it.
void TTreeNode::SetText(const std::string& Value) {
  if (FText == Value) return;
  FText = Value;
  FTextWidth = -1;
  TreeView()->SortNew(this);
  Changed();
}

void TTreeNode::SetImageIndex(int Value) {
  if (FImageIndex == Value) return;
  FImageIndex = Value;
  Changed();
}
void TTreeNode::SetSelectedIndex(int Value) {
  if (FSelectedIndex == Value) return;
  FSelectedIndex = Value;
  Changed();
}
void TTreeNode::SetStateIndex(int Value) {
  if (FStateIndex == Value) return;
  FStateIndex = Value;
  Changed();
}
void TTreeNode::SetOverlayIndex(int Value) {
  if (FOverlayIndex == Value) return;
  FOverlayIndex = Value;
  Changed();
}

void TTreeNode::SetHasChildren(bool Value) {
  if (FHasChildren == Value) return;
  FHasChildren = Value;
  Changed();
}

// The view changes the expanded state, so expanding and collapsing go through it rather than this
// node's field.
void TTreeNode::SetExpanded(bool Value) { TreeView()->ExpandNode(this, Value); }

// Expands this node before its children; Collapse works the other way, children first.
void TTreeNode::Expand(bool Recurse) {
  SetExpanded(true);
  if (Recurse)
    for (int i = 0; i < Count(); ++i) Item(i)->Expand(true);
}

void TTreeNode::Collapse(bool Recurse) {
  if (Recurse)
    for (int i = 0; i < Count(); ++i) Item(i)->Collapse(true);
  SetExpanded(false);
}

// Top-level nodes hang under the hidden root, which is reported as null, so every loop over
// Parent() stops below the root.
TTreeNode* TTreeNode::Parent() const { return FParent == FOwner->Root() ? nullptr : FParent; }

int TTreeNode::Level() const {
  int level = 0;
  for (TTreeNode* p = Parent(); p; p = p->Parent()) ++level;
  return level;
}

// A linear search of the parent's list; -1 only for a node without FParent, which is the root.
int TTreeNode::Index() const {
  if (!FParent) return -1;
  const auto& list = FParent->FChildren;
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == this) return static_cast<int>(i);
  return -1;
}

// Counts nodes in pre-order from the first top-level node, so the cost grows with the node's place
// in the tree.
int TTreeNode::AbsoluteIndex() const {
  int index = 0;
  for (TTreeNode* n = FOwner->GetFirstNode(); n; n = n->GetNext(), ++index)
    if (n == this) return index;
  return -1;
}

TTreeNode* TTreeNode::Item(int Index) const {
  if (Index < 0 || Index >= Count()) throw EListError(Format("List index out of bounds (%d)", {Index}));
  return FChildren[static_cast<size_t>(Index)].get();
}

bool TTreeNode::HasAsParent(TTreeNode* Value) const {
  if (!Value) return false;
  for (TTreeNode* p = Parent(); p; p = p->Parent())
    if (p == Value) return true;
  return false;
}

// True when every ancestor below the root is expanded; scrolling is not considered.
bool TTreeNode::IsVisible() const {
  for (TTreeNode* p = Parent(); p; p = p->Parent())
    if (!p->FExpanded) return false;
  return true;
}

// Each call searches the parent's list again through Index().
TTreeNode* TTreeNode::getNextSibling() const {
  if (!FParent) return nullptr;
  const int i = Index();
  return i + 1 < FParent->Count() ? FParent->FChildren[static_cast<size_t>(i + 1)].get() : nullptr;
}

TTreeNode* TTreeNode::getPrevSibling() const {
  if (!FParent) return nullptr;
  const int i = Index();
  return i > 0 ? FParent->FChildren[static_cast<size_t>(i - 1)].get() : nullptr;
}

// Pre-order: the first child, else the next sibling of this node or its nearest ancestor that has
// one. With A(B, C) then D, B gives C and C gives D.
TTreeNode* TTreeNode::GetNext() const {
  if (TTreeNode* c = GetFirstChild()) return c;
  for (const TTreeNode* n = this; n; n = n->Parent())
    if (TTreeNode* s = n->getNextSibling()) return s;
  return nullptr;
}

// The previous sibling's deepest last descendant, else the parent; a first top-level node gives
// null.
TTreeNode* TTreeNode::GetPrev() const {
  TTreeNode* s = getPrevSibling();
  if (!s) return Parent();
  while (TTreeNode* last = s->GetLastChild()) s = last;
  return s;
}

// Like GetNext, but goes into children only when this node is expanded; a node under a collapsed
// ancestor gives null.
TTreeNode* TTreeNode::GetNextVisible() const {
  if (!IsVisible()) return nullptr;
  if (FExpanded && GetFirstChild()) return GetFirstChild();
  for (const TTreeNode* n = this; n; n = n->Parent())
    if (TTreeNode* s = n->getNextSibling()) return s;
  return nullptr;
}

TTreeNode* TTreeNode::GetPrevVisible() const {
  if (!IsVisible()) return nullptr;
  TTreeNode* s = getPrevSibling();
  if (!s) return Parent();
  while (s->FExpanded && s->GetLastChild()) s = s->GetLastChild();
  return s;
}

// A stable sort keeps nodes that compare equal in their order; Compare below 0 puts a before b.
void TTreeNode::SortChildren(const std::function<int(TTreeNode*, TTreeNode*)>& Compare, bool Recurse) {
  std::stable_sort(FChildren.begin(), FChildren.end(),
                   [&](const std::unique_ptr<TTreeNode>& a, const std::unique_ptr<TTreeNode>& b) {
                     return Compare(a.get(), b.get()) < 0;
                   });
  if (Recurse)
    for (auto& c : FChildren) c->SortChildren(Compare, true);
}

bool TTreeNode::AlphaSort(bool Recurse) { return CustomSort(nullptr, 0, Recurse); }

// Without SortProc the view's CompareForSort decides; the view hears of the new order afterwards,
// and the result is always true.
bool TTreeNode::CustomSort(const TTVCompare& SortProc, LPARAM Data, bool Recurse) {
  TCustomTreeView* tree = TreeView();
  if (SortProc) SortChildren([&](TTreeNode* a, TTreeNode* b) { return SortProc(a, b, Data); }, Recurse);
  else SortChildren([&](TTreeNode* a, TTreeNode* b) { return tree->CompareForSort(a, b); }, Recurse);
  tree->NodesSorted(this);
  return true;
}

void TTreeNode::MoveTo(TTreeNode* Destination, TNodeAttachMode Mode) {
  // Moving a node onto itself or into its own subtree would cut it off from the tree, so both are
  // ignored.
  if (Destination == this || (Destination && Destination->HasAsParent(this))) return;
  TTreeNode* newParent;
  int index;
  TTreeNode* root = FOwner->Root();
  switch (Mode) {
    case naAdd:
      newParent = Destination ? Destination->FParent : root;
      index = -1;
      break;
    case naAddFirst:
      newParent = Destination ? Destination->FParent : root;
      index = 0;
      break;
    case naAddChild:
      newParent = Destination ? Destination : root;
      index = -1;
      break;
    case naAddChildFirst:
      newParent = Destination ? Destination : root;
      index = 0;
      break;
    // naInsert and any other mode place the node before Destination, or at the end of the top
    // level without one.
    default:
      newParent = Destination ? Destination->FParent : root;
      index = Destination ? Destination->Index() : -1;
      break;
  }
  // The node's owning pointer is taken out of the old list before insertion so the node is not
  // freed.
  auto& from = FParent->FChildren;
  auto it = std::find_if(from.begin(), from.end(), [this](const auto& p) { return p.get() == this; });
  std::unique_ptr<TTreeNode> self = std::move(*it);
  from.erase(it);
  // An old parent left empty is collapsed.
  if (FParent != root && FParent->FChildren.empty()) FParent->FExpanded = false;
  auto& to = newParent->FChildren;
  // Destination's index is read again after removal: with children X (this), Y, Z and Destination
  // Z, the earlier index 2 is now 1, so X lands just before Z.
  if (Mode == naInsert && Destination) index = Destination->Index();
  // -1 or a too-large index appends.
  if (index < 0 || index > static_cast<int>(to.size())) index = static_cast<int>(to.size());
  to.insert(to.begin() + index, std::move(self));
  FParent = newParent;
  TreeView()->Invalidated();
}

// Deletion goes to the view as TVM_DELETEITEM rather than unlinking here.
void TTreeNode::Delete() { FOwner->Delete(this); }

void TTreeNode::DeleteChildren() {
  TCustomTreeView* tree = TreeView();
  FOwner->BeginUpdate();
  while (!FChildren.empty()) FOwner->Remove(FChildren.back().get());
  FExpanded = false;
  FHasChildren = false;
  FOwner->EndUpdate();
  tree->Invalidated();
}

// Expands every collapsed ancestor first, so the node has a row the view can scroll to.
void TTreeNode::MakeVisible() {
  for (TTreeNode* p = Parent(); p; p = p->Parent())
    if (!p->FExpanded) p->SetExpanded(true);
  TreeView()->EnsureVisible(this);
}

TRect TTreeNode::DisplayRect(bool TextOnly) const {
  TCustomTreeView* tree = TreeView();
  const int row = tree->RowOf(this);
  // A node without a row, such as one under a collapsed ancestor, gives an empty rectangle.
  if (row < 0) return {};
  auto l = tree->Layout(const_cast<TTreeNode*>(this), row);
  return TextOnly ? l.Label : l.Row;
}

bool TTreeNode::EditText() {
  TCustomTreeView* tree = TreeView();
  tree->BeginEdit(this);
  // True only when the view actually started editing this node.
  return tree->FEditNode == this;
}

void TTreeNode::EndEdit(bool Cancel) {
  TCustomTreeView* tree = TreeView();
  if (tree->FEditNode == this) tree->FinishEdit(Cancel);
}

void TTreeNode::SetFocused(bool Value) {
  if (FFocused == Value) return;
  FFocused = Value;
  Changed();
}

bool TTreeNode::Selected() const { return TreeView()->InSelection(this); }

// With MultiSelect a node joins or leaves the selection; otherwise it becomes the selection.
void TTreeNode::SetSelected(bool Value) {
  TCustomTreeView* tree = TreeView();
  if (!Value) tree->Deselect(this);
  else if (tree->MultiSelect()) tree->Subselect(this);
  else tree->SetSelected(this);
}

bool TTreeNode::DropTarget() const { return TreeView()->DropTarget() == this; }

// Clearing takes effect only when this node is the current drop target.
void TTreeNode::SetDropTarget(bool Value) {
  TCustomTreeView* tree = TreeView();
  if (Value) tree->SetDropTarget(this);
  else if (tree->DropTarget() == this) tree->SetDropTarget(nullptr);
}

void TTreeNode::SetCut(bool Value) {
  if (FCut == Value) return;
  FCut = Value;
  Changed();
}

// Copies the text and attributes but not children, expanded or focused state; SetText may re-sort
// the node.
void TTreeNode::Assign(TPersistent* Source) {
  auto* n = dynamic_cast<TTreeNode*>(Source);
  if (!n) {
    TPersistent::Assign(Source);
    return;
  }
  SetText(n->FText);
  FData = n->FData;
  FImageIndex = n->FImageIndex;
  FSelectedIndex = n->FSelectedIndex;
  FStateIndex = n->FStateIndex;
  FOverlayIndex = n->FOverlayIndex;
  FHasChildren = n->FHasChildren;
  FCut = n->FCut;
  Changed();
}

// ---- TTreeNodes ----

TTreeNodes::TTreeNodes(TCustomTreeView* AOwner) : FOwner(AOwner), FRoot(std::make_unique<TTreeNode>(this)) {}

TTreeNodes::~TTreeNodes() = default;

TTreeNode* TTreeNodes::GetFirstNode() const { return FRoot->GetFirstChild(); }

// Walks pre-order from the first node, so each call costs up to Index steps.
TTreeNode* TTreeNodes::Item(int Index) const {
  if (Index < 0 || Index >= FCount) throw EListError(Format("List index out of bounds (%d)", {Index}));
  TTreeNode* n = GetFirstNode();
  for (int i = 0; i < Index && n; ++i) n = n->GetNext();
  return n;
}

// An out-of-range Index appends; the count goes up before SortNew may move the new node.
TTreeNode* TTreeNodes::InternalAdd(TTreeNode* Parent, int Index, const std::string& S, void* Ptr) {
  auto node = std::make_unique<TTreeNode>(this);
  TTreeNode* n = node.get();
  n->FText = S;
  n->FData = Ptr;
  n->FParent = Parent;
  auto& list = Parent->FChildren;
  if (Index < 0 || Index > static_cast<int>(list.size())) Index = static_cast<int>(list.size());
  list.insert(list.begin() + Index, std::move(node));
  ++FCount;
  FOwner->SortNew(n);
  FOwner->Invalidated();
  return n;
}

// Sibling-based adds go under Sibling's parent, and a null Sibling or Parent means the top level.
TTreeNode* TTreeNodes::AddObject(TTreeNode* Sibling, const std::string& S, void* Ptr) {
  return InternalAdd(Sibling ? Sibling->FParent : Root(), -1, S, Ptr);
}

TTreeNode* TTreeNodes::AddObjectFirst(TTreeNode* Sibling, const std::string& S, void* Ptr) {
  return InternalAdd(Sibling ? Sibling->FParent : Root(), 0, S, Ptr);
}

TTreeNode* TTreeNodes::AddChildObject(TTreeNode* Parent, const std::string& S, void* Ptr) {
  return InternalAdd(Parent ? Parent : Root(), -1, S, Ptr);
}

TTreeNode* TTreeNodes::AddChildObjectFirst(TTreeNode* Parent, const std::string& S, void* Ptr) {
  return InternalAdd(Parent ? Parent : Root(), 0, S, Ptr);
}

// Inserts just before Sibling, taking its current index.
TTreeNode* TTreeNodes::InsertObject(TTreeNode* Sibling, const std::string& S, void* Ptr) {
  if (!Sibling) return InternalAdd(Root(), -1, S, Ptr);
  return InternalAdd(Sibling->FParent, Sibling->Index(), S, Ptr);
}

void TTreeNodes::Delete(TTreeNode* Node) {
  // FDeleting is set on nodes already being removed, so deleting one of them again does nothing.
  if (!Node || Node->FDeleting) return;
  FOwner->Perform(TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(Node->ItemId()));
}

void TTreeNodes::Remove(TTreeNode* Node) {
  // The tree hears about every node going away before any is freed, children first.
  PostOrder(Node, [this](TTreeNode* n) {
    n->FDeleting = true;
    FOwner->NodeRemoving(n);
  });
  // The count drops by the subtree's size only after every node has been reported.
  PostOrder(Node, [this](TTreeNode*) { --FCount; });
  TTreeNode* parent = Node->FParent;
  auto& list = parent->FChildren;
  auto it = std::find_if(list.begin(), list.end(), [Node](const auto& p) { return p.get() == Node; });
  // Erasing the owning pointer frees the node and its whole subtree.
  if (it != list.end()) list.erase(it);
  // An emptied parent other than the root is collapsed and no longer shows children.
  if (parent != Root() && parent->FChildren.empty()) {
    parent->FExpanded = false;
    parent->FHasChildren = false;
  }
  FOwner->Invalidated();
}

// TVI_ROOT asks the view to delete every node.
void TTreeNodes::Clear() { FOwner->Perform(TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT)); }

void TTreeNodes::BeginUpdate() {
  // Nested calls only count; only the outermost pair switches redrawing, and an unmatched
  // EndUpdate is ignored.
  if (FUpdateCount++ == 0 && FOwner->HandleAllocated()) SendMessage(FOwner->Handle(), WM_SETREDRAW, FALSE, 0);
}

void TTreeNodes::EndUpdate() {
  if (FUpdateCount == 0) return;
  if (--FUpdateCount == 0) {
    if (FOwner->HandleAllocated()) SendMessage(FOwner->Handle(), WM_SETREDRAW, TRUE, 0);
    FOwner->EndUpdateNodes();
  }
}

bool TTreeNodes::AlphaSort(bool Recurse) { return FRoot->AlphaSort(Recurse); }

bool TTreeNodes::CustomSort(const TTVCompare& SortProc, LPARAM Data, bool Recurse) {
  return FRoot->CustomSort(SortProc, Data, Recurse);
}

void TTreeNodes::Assign(TPersistent* Source) {
  auto* other = dynamic_cast<TTreeNodes*>(Source);
  if (!other) {
    TPersistent::Assign(Source);
    return;
  }
  BeginUpdate();
  Clear();
  // Copies depth-first, each copy under the node just made; a null parent puts the first level at
  // the top level.
  std::function<void(TTreeNode*, TTreeNode*)> copy = [&](TTreeNode* from, TTreeNode* parent) {
    for (int i = 0; i < from->Count(); ++i) {
      TTreeNode* src = from->Item(i);
      TTreeNode* n = AddChildObject(parent, src->Text(), src->Data());
      // Assign copies the attributes AddChildObject does not take.
      n->Assign(src);
      copy(src, n);
    }
  };
  copy(other->Root(), nullptr);
  EndUpdate();
}
