// Column titles beyond their look: the sort markers and the grid's sort order, the title's
// image, hint and orientation, and the header tree of multi-line titles with its word routines
// and heights.
#include <algorithm>

#include "grid/DBGridGd.h"
#include "grid/DbUtilsGd.h"
#include "platform/controls/CommCtrl.h"
#include "platform/gdi/Text.h"
#include "platform/os/Painting.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/SysUtils.h"

namespace grid {
namespace {

// Thrown by AddSibling, AddLastChild and InsertGroupNode when the given node is null, or when
// following Host links from it never reaches the tree the call is made on.
const char* const SNodeNotInTree = "Node not in Tree";
// Thrown by InsertGroupNode when the Next walk from From wraps to the first child of its host, or
// back to From, before it meets To, so To is not a later sibling of From.
const char* const SToNotInLevel = "ATo not in level";
// The height of a group cell above its leaves.
constexpr int GroupNodeHeight = 20;

// A byte of 0x80 or above is never a delimiter, so only ASCII characters listed in Delims split
// words.
bool IsDelimiter(unsigned char C, const std::string& Delims) {
  return C < 0x80 && Delims.find(static_cast<char>(C)) != std::string::npos;
}

}  // namespace
}  // namespace grid

// The record is a function-local static built on the first call; its names follow the enumerators'
// order, so index 2 is smUpGd.
const classes::TEnumInfo& EnumInfo(TSortMarkerGd) {
  static const classes::TEnumInfo info{"TSortMarkerGd", {"smNoneGd", "smDownGd", "smUpGd"}};
  return info;
}

const classes::TEnumInfo& EnumInfo(TTextOrientationGd) {
  static const classes::TEnumInfo info{"TTextOrientationGd", {"tohHorizontal", "tohVertical"}};
  return info;
}

// ---- image, orientation and tips ----

void TColumnTitleGd::SetImageIndex(int Value) {
  // An unchanged index returns early, so no layout pass runs.
  if (Value == FImageIndex) return;
  FImageIndex = Value;
  // A title whose column has no grid only stores the index.
  if (TCustomDBGridGd* grid = FColumn->Grid()) grid->LayoutChanged();
}

TTextOrientationGd TColumnTitleGd::Orientation() const {
  // Unless cvTitleOrientation is flagged as assigned, the stored FOrientation is ignored and
  // horizontal is reported.
  return Assigned(cvTitleOrientation) ? FOrientation : tohHorizontal;
}

void TColumnTitleGd::SetOrientation(TTextOrientationGd Value) {
  // ColumnChanged runs only when StoreFlagged reports true.
  if (FColumn->StoreFlagged(FOrientation, Value, cvTitleOrientation)) FColumn->ColumnChanged();
}

bool TColumnTitleGd::ToolTips() const {
  // An assigned value wins; otherwise the grid's column default title setting decides, and with no
  // grid the result is false.
  if (Assigned(cvTitleToolTips)) return FToolTips;
  TCustomDBGridGd* grid = FColumn->Grid();
  return grid && grid->ColumnDefValues()->Title()->ToolTips();
}

// Unlike SetOrientation, no ColumnChanged follows the store.
void TColumnTitleGd::SetToolTips(bool Value) { FColumn->StoreFlagged(FToolTips, Value, cvTitleToolTips); }

// ---- sort markers ----

void TColumnTitleGd::SetSortMarker(TSortMarkerGd Value) {
  // Keeps FSortIndex and the grid's FSortMarkedColumns in step with the marker. A change between
  // smDownGd and smUpGd leaves the index and list as they are, yet still reaches ColumnChanged.
  if (Value == FSortMarker) return;
  FSortMarker = Value;
  TCustomDBGridGd* grid = FColumn->Grid();
  TDBGridColumnsGd* columns = grid ? grid->Columns() : nullptr;
  // Without a grid, or while the columns are being updated, only the marker is stored and the
  // index and list are left untouched.
  if (!columns || columns->UpdateCount() > 0) return;
  TColumnsGdList& sorted = grid->FSortMarkedColumns;
  // Multi mode: a newly marked column gets one past the number of marked columns and is appended,
  // so with indexes 1 and 2 taken it gets 3. Unmarking closes the gap: with 1, 2, 3, clearing the
  // column at 2 turns 3 into 2.
  if (grid->OptionsGd().Contains(dghMultiSortMarking)) {
    if (Value != smNoneGd && FSortIndex == 0) {
      int marked = 0;
      for (int i = 0; i < columns->Count(); ++i)
        if (columns->Items(i)->Title()->FSortIndex != 0) ++marked;
      FSortIndex = marked + 1;
      sorted.push_back(FColumn);
    } else if (Value == smNoneGd && FSortIndex != 0) {
      for (int i = 0; i < columns->Count(); ++i) {
        TColumnTitleGd* other = columns->Items(i)->Title();
        if (other->FSortIndex > FSortIndex) --other->FSortIndex;
      }
      std::erase(sorted, FColumn);
      FSortIndex = 0;
    }
  } else if (Value != smNoneGd) {
    // Each recursive clear falls into the final else branch, which zeroes that column's index and
    // empties the list, so the list must be rebuilt after this loop.
    for (int i = 0; i < columns->Count(); ++i) {
      TColumnGd* other = columns->Items(i);
      if (other != FColumn && other->Title()->SortMarker() != smNoneGd) other->Title()->SetSortMarker(smNoneGd);
    }
    FSortIndex = 1;
    sorted.assign(1, FColumn);
  } else {
    FSortIndex = 0;
    sorted.clear();
  }
  // Reached on every path past the early returns.
  FColumn->ColumnChanged();
}

// Negative values become 0. With a live grid, only a marked column takes part: it swaps indexes,
// and list positions, with the column that holds Value, so A=1, B=2 and A.SetSortIndex(2) give
// A=2, B=1. If no column holds Value, nothing changes.
void TColumnTitleGd::SetSortIndex(int Value) {
  Value = std::max(Value, 0);
  if (Value == FSortIndex) return;
  TCustomDBGridGd* grid = FColumn->Grid();
  TDBGridColumnsGd* columns = grid ? grid->Columns() : nullptr;
  // Without a grid, or during an update, the value is stored as is, with no swap and no marker
  // check.
  if (!columns || columns->UpdateCount() > 0) {
    FSortIndex = Value;
    return;
  }
  if (FSortMarker == smNoneGd) return;
  for (int i = 0; i < columns->Count(); ++i) {
    TColumnGd* other = columns->Items(i);
    if (other == FColumn || other->Title()->FSortIndex != Value) continue;
    TColumnsGdList& sorted = grid->FSortMarkedColumns;
    auto own = std::find(sorted.begin(), sorted.end(), FColumn);
    auto theirs = std::find(sorted.begin(), sorted.end(), other);
    if (own != sorted.end() && theirs != sorted.end()) std::iter_swap(own, theirs);
    other->Title()->FSortIndex = FSortIndex;
    FSortIndex = Value;
    FColumn->ColumnChanged();
    return;
  }
}

// Cycles none, down, up. With KeepOthers, up returns to none; otherwise up goes back to down, so a
// plain toggle always leaves this column marked after clearing every other column.
void TColumnTitleGd::ToggleSortMarker(bool KeepOthers) {
  if (!KeepOthers)
    if (TCustomDBGridGd* grid = FColumn->Grid())
      for (int i = 0; i < grid->Columns()->Count(); ++i) {
        TColumnGd* other = grid->Columns()->Items(i);
        if (other != FColumn) other->Title()->SetSortMarker(smNoneGd);
      }
  switch (FSortMarker) {
    case smNoneGd: SetSortMarker(smDownGd); break;
    case smDownGd: SetSortMarker(smUpGd); break;
    case smUpGd: SetSortMarker(KeepOthers ? smNoneGd : smDownGd); break;
  }
}

// 16 pixels for the marker, plus the width of the index text when two or more columns are sorted.
// The sum must fit in the column width less 4, else 14 less is tried, else 0. Width 20 (room 16)
// with a 7-pixel "2": 23 is too wide, 9 fits.
int TColumnTitleGd::SortMarkerAreaWidth() const {
  if (FSortIndex == 0) return 0;
  int w = 16;
  TCustomDBGridGd* grid = FColumn->Grid();
  if (grid && grid->SortMarkedColumns().size() >= 2) {
    // Measured in the marker's font; the caller's font is put back, since titles are drawn in
    // it right after this query.
    TCanvas* canvas = grid->Canvas();
    // The caller's font is copied before the marker font replaces it.
    TFont callers;
    callers.Assign(canvas->Font());
    canvas->SetFont(grid::GridResources().SortMarkerFont.get());
    w += canvas->TextWidth(IntToStr(FSortIndex));
    canvas->SetFont(&callers);
  }
  const int room = FColumn->Width() - 4;
  if (w <= room) return w;
  if (w - 14 <= room) return w - 14;
  return 0;
}

// ---- words ----

int WordStartPos(int N, const std::string& Text, const std::string& Delims) {
  // Returns the 1-based start of the Nth word, or 0 when there are fewer than N words or N is not
  // positive. Runs of delimiters, leading ones too, count as one gap: "a||bc" with "|" gives 4 for
  // N=2.
  size_t i = 0;
  int count = 0;
  while (i < Text.size() && count != N) {
    while (i < Text.size() && grid::IsDelimiter(static_cast<unsigned char>(Text[i]), Delims)) ++i;
    if (i >= Text.size()) break;
    if (++count == N) return static_cast<int>(i) + 1;
    while (i < Text.size() && !grid::IsDelimiter(static_cast<unsigned char>(Text[i]), Delims)) ++i;
  }
  return 0;
}

// Pos receives WordStartPos's result; the word runs from there to the next delimiter or the end.
// For "a||bc", N=2 yields "bc" and Pos 4; a missing word yields "" and Pos 0.
std::string WordAndPosAt(int N, const std::string& Text, const std::string& Delims, int& Pos) {
  Pos = WordStartPos(N, Text, Delims);
  if (Pos == 0) return {};
  size_t end = static_cast<size_t>(Pos) - 1;
  while (end < Text.size() && !grid::IsDelimiter(static_cast<unsigned char>(Text[end]), Delims)) ++end;
  return Text.substr(static_cast<size_t>(Pos) - 1, end - (static_cast<size_t>(Pos) - 1));
}

// The same lookup with the position thrown away.
std::string WordAt(int N, const std::string& Text, const std::string& Delims) {
  int pos = 0;
  return WordAndPosAt(N, Text, Delims, pos);
}

// ---- the header tree ----

THeadTreeNode::THeadTreeNode(const std::string& AText, int AWidth, int AHeight)
    : Next(this), Text(AText), Height(AHeight), Width(AWidth) {}

// Deleting a child runs its own destructor, so the whole subtree is freed.
THeadTreeNode::~THeadTreeNode() { FreeChildren(); }

// Siblings form a circular ring through Next, so the walk stops when it comes back to the first
// child. Each Next is read before its node is deleted, and Child is cleared first so the node
// reads as childless.
void THeadTreeNode::FreeChildren() {
  THeadTreeNode* first = Child;
  Child = nullptr;
  if (!first) return;
  THeadTreeNode* node = first;
  do {
    THeadTreeNode* next = node->Next;
    delete node;
    node = next;
  } while (node != first);
}

// A node belongs to this tree when its Host chain reaches this node.
bool THeadTreeNode::Contains(const THeadTreeNode* Node) const { return NodeLevel(Node) >= 0; }

// Counts Host steps from Node up to this node, which is level 0, so the root's children are level
// 1; returns -1 when the chain ends first.
int THeadTreeNode::NodeLevel(const THeadTreeNode* Node) const {
  int level = 0;
  for (const THeadTreeNode* n = Node; n; n = n->Host, ++level)
    if (n == this) return level;
  return -1;
}

// Links the new node into After's sibling ring right after it, under the same host. The root is
// refused, since it has no ring of siblings.
THeadTreeNode* THeadTreeNode::AddSibling(THeadTreeNode* After, const std::string& AText, int AWidth, int AHeight) {
  if (!After || !Contains(After) || After == this) throw Exception(grid::SNodeNotInTree);
  auto* node = new THeadTreeNode(AText, AWidth, AHeight);
  node->Host = After->Host;
  node->Next = After->Next;
  After->Next = node;
  return node;
}

// A first child is a one-node ring, since the constructor points Next at itself. Otherwise the
// walk finds the node whose Next is the first child, and the new node follows it, so Child still
// names the first.
THeadTreeNode* THeadTreeNode::AddLastChild(THeadTreeNode* Parent, const std::string& AText, int AWidth,
                                           int AHeight) {
  if (!Parent || !Contains(Parent)) throw Exception(grid::SNodeNotInTree);
  if (!Parent->Child) {
    auto* node = new THeadTreeNode(AText, AWidth, AHeight);
    node->Host = Parent;
    Parent->Child = node;
    return node;
  }
  THeadTreeNode* last = Parent->Child;
  while (last->Next != Parent->Child) last = last->Next;
  return AddSibling(last, AText, AWidth, AHeight);
}

// Replaces the run From..To of one sibling ring with a new group node of height H, which takes the
// run's place in the ring and holds the run as its children.
void THeadTreeNode::InsertGroupNode(THeadTreeNode* From, THeadTreeNode* To, int H, const std::string& AText) {
  if (!From || !Contains(From) || From == this) throw Exception(grid::SNodeNotInTree);
  THeadTreeNode* host = From->Host;
  for (THeadTreeNode* n = From; n != To; n = n->Next)
    if (n->Next == host->Child || n->Next == From) throw Exception(grid::SToNotInLevel);
  // Finds From's predecessor in the ring, whose Next must point at the group.
  THeadTreeNode* before = From;
  while (before->Next != From) before = before->Next;
  auto* group = new THeadTreeNode(AText, 0, H);
  group->Host = host;
  group->WIndent = To->WIndent;
  // When the run covers the whole ring, the group becomes a one-node ring and its host's only
  // child.
  const bool wholeRing = To->Next == From;
  group->Next = wholeRing ? group : To->Next;
  if (!wholeRing) before->Next = group;
  if (host->Child == From || wholeRing) host->Child = group;
  group->Child = From;
  int sum = 0;
  // Each member gives up H of its height to the group's band and is re-hosted; sum collects widths
  // plus indents.
  for (THeadTreeNode* n = From;; n = n->Next) {
    n->Height -= H;
    n->Host = group;
    sum += n->Width + n->WIndent;
    if (n == To) break;
  }
  // Closes the members into a ring of their own under the group.
  To->Next = From;
  // One indent is dropped: leaf widths 50 and 60 with indents 1 sum to 112, and the group gets
  // 111.
  group->Width = group->WIndent >= 1 ? sum - group->WIndent : sum;
}

// Visits nodes in preorder. Each Next is read before Proc and the recursion run, so the walk
// resumes from the sibling that followed the node when it was reached.
void THeadTreeNode::ForEachNode(const std::function<void(THeadTreeNode*)>& Proc) {
  if (!Child) return;
  THeadTreeNode* node = Child;
  do {
    THeadTreeNode* next = node->Next;
    Proc(node);
    node->ForEachNode(Proc);
    node = next;
  } while (node != Child);
}

// Rebuilds the tree from scratch: one leaf per column, in column order, with hidden columns
// included. Repeated passes then make groups from shared leading words.
void BuildTitleTree(THeadTreeNode* Root, TCustomDBGridGd* Grid, std::vector<THeadTreeNode*>& Leaves) {
  const std::string delims = "|";
  Root->FreeChildren();
  Leaves.clear();
  const bool colLines = Grid->Options().Contains(dgColLines);
  TDBGridColumnsGd* columns = Grid->Columns();
  for (int i = 0; i < columns->Count(); ++i) {
    TColumnGd* column = columns->Items(i);
    // With column lines, a hidden column's -1 cancels its indent of 1, so it adds 0 to a group's
    // width.
    const int width = column->Visible() ? column->Width() : (colLines ? -1 : 0);
    THeadTreeNode* leaf = Root->AddLastChild(Root, column->Title()->Caption(), width, Grid->RowHeights(0));
    leaf->Column = column;
    // Leaves room for the sort marker when measuring the caption.
    leaf->MarkerIndent = column->Title()->SortMarker() != smNoneGd ? 16 : 0;
    leaf->WIndent = colLines ? 1 : 0;
    Leaves.push_back(leaf);
  }
  // A run is the adjacent leaves of one ring whose texts start with the same word: the word
  // becomes their group and leaves their texts. Runs are taken within one parent, so the
  // first and last leaf always stand on the same level and no caption loses words unless
  // its group is made.
  bool changed = true;
  // Each pass makes at most one group and starts over. Adjacent "Price|Buy" and "Price|Sell"
  // become group "Price" with leaves "Buy" and "Sell"; "A|B|C" and "A|B|D" take two passes, making
  // B inside A.
  while (changed) {
    changed = false;
    for (size_t i = 0; i < Leaves.size() && !changed; ++i) {
      int second = WordStartPos(2, Leaves[i]->Text, delims);
      // A leaf with only one word never starts a run.
      if (second == 0) continue;
      int firstPos = 0;
      const std::string word = WordAndPosAt(1, Leaves[i]->Text, delims, firstPos);
      size_t last = i;
      while (last + 1 < Leaves.size() && Leaves[last + 1]->Host == Leaves[i]->Host &&
             WordAt(1, Leaves[last + 1]->Text, delims) == word && WordStartPos(2, Leaves[last + 1]->Text, delims) != 0)
        ++last;
      if (Root->NodeLevel(Leaves[i]) != Root->NodeLevel(Leaves[last])) continue;
      for (size_t j = i; j <= last; ++j) {
        THeadTreeNode* leaf = Leaves[j];
        // Cuts everything before the second word, that is, the first word and the delimiters after
        // it.
        leaf->Text.erase(0, static_cast<size_t>(WordStartPos(2, leaf->Text, delims)) - 1);
      }
      // Grouping moves nodes, not the vector, so Leaves stays in column order for LeafOfColumn.
      Root->InsertGroupNode(Leaves[i], Leaves[last], grid::GroupNodeHeight, word);
      changed = true;
    }
  }
}

// ---- the grid's side ----

void TCustomDBGridGd::SetTitleImages(TCustomImageList* Value) {
  // Layout runs only when LinkImageList reports true.
  if (controls::LinkImageList(this, FTitleImages, Value, FTitleImageChangeLink.get())) LayoutChanged();
}

// Layout runs even when the value is unchanged.
void TCustomDBGridGd::SetVTitleMargin(int Value) {
  FVTitleMargin = Value;
  LayoutChanged();
}

void TCustomDBGridGd::SetUseMultiTitle(bool Value) {
  FUseMultiTitle = Value;
  LayoutChanged();
}

// Returns null for an index out of range, which covers every index when multi-line titles are off
// and FLeaves is empty.
THeadTreeNode* TCustomDBGridGd::LeafOfColumn(int Index) const {
  return Index >= 0 && Index < static_cast<int>(FLeaves.size()) ? FLeaves[Index] : nullptr;
}

// With multi-line titles off, the tree and leaves are dropped; otherwise one root is created once
// and rebuilt in place.
void TCustomDBGridGd::BuildHeadTree() {
  if (!FUseMultiTitle) {
    FHeadTree.reset();
    FLeaves.clear();
    return;
  }
  if (!FHeadTree) FHeadTree = std::make_unique<THeadTreeNode>();
  BuildTitleTree(FHeadTree.get(), this, FLeaves);
}

// Needs the tree from BuildHeadTree. measure returns the height of the levels below a node. A leaf
// is stretched to its level's full height; a group keeps only its own band. Leaves needing 18 and
// 34 under a group text needing 20: the leaves get 34, the group 20, and the title row 54.
void TCustomDBGridGd::MeasureTitleHeights() {
  if (!FHeadTree || !FOptions.Contains(dgTitles)) return;
  TCanvas* canvas = Canvas();
  // The height of the levels below Node, and each child's own cell height.
  std::function<int(THeadTreeNode*)> measure = [&](THeadTreeNode* Node) -> int {
    if (!Node->Child) return 0;
    int height = 0;
    std::vector<std::pair<THeadTreeNode*, int>> below;
    THeadTreeNode* child = Node->Child;
    do {
      const int sub = measure(child);
      // Each child is measured in its own column's title font; groups use the grid's title font.
      canvas->SetFont(child->Column ? child->Column->Title()->Font() : FTitleFont.get());
      int own = 0;
      if (child->Column && child->Column->Title()->Orientation() == tohVertical) {
        // Rotated text stands as high as it is long.
        own = WriteCellTextVertical(canvas, TRect{0, 0, child->Width, 0}, false, true, false, 0, taLeftJustify,
                                          child->Text, 0, 0) +
              6;
      } else if (child->Width > 0) {
        // Text wraps within the cell width less the marker room and 4 pixels, never less than 1.
        TRect r{0, 0, std::max(1, child->Width - child->MarkerIndent - 4), 0};
        // An empty caption is measured as a space, so it still takes one line.
        const std::string text = child->Text.empty() ? std::string(" ") : child->Text;
        canvas->RequiredState(TCanvasState{csHandleValid, csFontValid});
        // DT_CALCRECT only measures: r gets the wrapped text's height and nothing is drawn.
        DrawText(canvas->Handle(), text, &r, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
        own = r.Height() + FVTitleMargin;
      }
      // Hidden columns, with width 0 or less, add no height of their own.
      height = std::max(height, sub + own);
      below.emplace_back(child, sub);
      child = child->Next;
    } while (child != Node->Child);
    // Runs after all siblings are measured, so each one gets the level's final maximum.
    for (auto& [node, sub] : below) node->Height = node->IsLeaf() ? height : height - sub;
    return height;
  };
  FHeadTree->Height = measure(FHeadTree.get());
  // A tree with no height leaves the title row's height as it was.
  if (FHeadTree->Height > 0) SetRowHeights(0, FHeadTree->Height);
}
