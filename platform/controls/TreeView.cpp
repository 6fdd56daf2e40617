/*
 * Implements a tree view control that draws itself. Nodes held in TTreeNodes are flattened into a
 * cached list of shown rows (Rows), and layout, hit testing, scrolling, painting and keyboard
 * moves all work by row index in that list. Property and node changes go through Invalidated,
 * which drops the cache and, unless a node update is in progress, resets the scroll bars, repaints
 * and moves the label editor. Input messages are handled in DefaultHandler, and tree-view
 * notifications are raised through controls::NotifySelf; CN_NOTIFY messages go to CNNotify, which
 * calls the virtual hooks that fire the On... events. Selection is a primary node FSelected plus,
 * with MultiSelect, a list FSelections; label editing uses one editor created on first use, with
 * FEditNode marking an edit in progress.
 */
#include "platform/controls/TreeView.h"

#include <algorithm>

#include "platform/gdi/Gdi.h"
#include "platform/os/Focus.h"
#include "platform/os/Input.h"
#include "platform/os/Kernel.h"
#include "platform/os/Painting.h"
#include "platform/os/ScrollBars.h"
#include "platform/os/SystemMetrics.h"
#include "platform/os/Timers.h"
#include "platform/rtl/Strings.h"

namespace {

// The timer that starts label editing after a click on the selected node's label (unless a
// double click follows).
constexpr UINT_PTR kEditTimer = 1;

}  // namespace

// Returns one descriptor built on the first call as a function-local static, so every caller gets
// the same object; it pairs the type name with the names of its four styles.
const classes::TEnumInfo& EnumInfo(TMultiSelectStyles) {
  static const classes::TEnumInfo info{"TMultiSelectStyles",
                                       {"msControlSelect", "msShiftSelect", "msVisibleOnly", "msSiblingOnly"}};
  return info;
}

// ---- TCustomTreeView ----

TCustomTreeView::TCustomTreeView(TComponent* AOwner)
    : TWinControl(AOwner),
      FTreeNodes(std::make_unique<TTreeNodes>(this)),
      FCanvas(std::make_unique<TControlCanvas>()),
      FImageChangeLink(std::make_unique<TChangeLink>()),
      FStateChangeLink(std::make_unique<TChangeLink>()) {
  // Both change links call ImageListChange, so a change in either image list only makes the layout
  // recompute and the control repaint.
  FCanvas->SetControl(this);
  FImageChangeLink->OnChange = [this](TObject* Sender) { ImageListChange(Sender); };
  FStateChangeLink->OnChange = [this](TObject* Sender) { ImageListChange(Sender); };
  // Keeps the current position and gives the control a default size of 121 by 97 pixels.
  SetBounds(Left(), Top(), 121, 97);
  SetTabStop(true);
  SetParentColor(false);
  SetColor(clWindow);
  // csDoubleClicks, together with CS_DBLCLKS in CreateParams, lets WM_LBUTTONDBLCLK arrive, which
  // HandleLButtonDown treats as a double click.
  SetControlStyle(ControlStyle() + TControlStyle{csCaptureMouse, csDoubleClicks, csDisplayDragImage});
}

TCustomTreeView::~TCustomTreeView() {
  Destroying();
  // Gives up the focus while there is still a parent to pass it to.
  if (FParent) RemoveFocus(true);
  if (HandleAllocated()) DestroyWindowHandle();
  // Both lists are detached through the same path the property setters use, so neither change link
  // still points at this control.
  SetImages(nullptr);
  SetStateImages(nullptr);
  // The nodes go while the tree is still whole: their deletion is told to Delete.
  DeleteAll();
  // FMeasureDC is created only on first use by DefaultRowHeight or TextWidth, so it may not exist
  // yet.
  if (FMeasureDC) DeleteDC(FMeasureDC);
  // Unhooks the canvas so it no longer refers to this control once the destructor ends.
  FCanvas->SetControl(nullptr);
}

// -- properties --

void TCustomTreeView::SetBorderStyle(TBorderStyle Value) {
  // The border is a window style (WS_EX_CLIENTEDGE in CreateParams), so a change takes a new
  // window rather than a repaint.
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  RecreateWnd();
}

// These setters only call Invalidated and do not rebuild the window, although CreateParams also
// turns the flags into style bits. Painting and hit testing read the fields themselves, so the new
// value shows at the next repaint.
#define TREE_SETTER(Name, Field)                      \
  void TCustomTreeView::Set##Name(bool Value) {       \
    if (Field == Value) return;                       \
    Field = Value;                                    \
    Invalidated();                                    \
  }
TREE_SETTER(ShowLines, FShowLines)
TREE_SETTER(ShowRoot, FShowRoot)
TREE_SETTER(ShowButtons, FShowButtons)
TREE_SETTER(HotTrack, FHotTrack)
TREE_SETTER(RowSelect, FRowSelect)
TREE_SETTER(HideSelection, FHideSelection)
#undef TREE_SETTER

void TCustomTreeView::SetIndent(int Value) {
  // A negative indent is stored as 0, so Layout never places a column to the left of its parent.
  Value = std::max(Value, 0);
  if (FIndent == Value) return;
  FIndent = Value;
  Invalidated();
}

void TCustomTreeView::SetSortType(TSortType Value) {
  if (FSortType == Value) return;
  FSortType = Value;
  // Choosing stNone leaves the nodes in their current order. Any other type sorts the whole tree
  // at once, recursively.
  if (Value != stNone) AlphaSort(true);
}

void TCustomTreeView::SetImages(TCustomImageList* Value) {
  // Repaints only when LinkImageList reports that the linked list actually changed.
  if (controls::LinkImageList(this, FImages, Value, FImageChangeLink.get())) Invalidated();
}

void TCustomTreeView::SetStateImages(TCustomImageList* Value) {
  if (controls::LinkImageList(this, FStateImages, Value, FStateChangeLink.get())) Invalidated();
}

void TCustomTreeView::ImageListChange(TObject*) { Invalidated(); }

void TCustomTreeView::Notification(TComponent* AComponent, TOperation Operation) {
  TWinControl::Notification(AComponent, Operation);
  // Only removals matter: a list that is being freed must not stay referenced by FImages or
  // FStateImages.
  if (Operation != opRemove) return;
  if (AComponent == FImages) SetImages(nullptr);
  if (AComponent == FStateImages) SetStateImages(nullptr);
}

// Goes through SelectNode, so OnChanging can still refuse the change, and the range anchor moves
// to the new node.
void TCustomTreeView::SetSelected(TTreeNode* Value) { SelectNode(Value); }

void TCustomTreeView::SetDropTarget(TTreeNode* Value) {
  if (FDropTarget == Value) return;
  FDropTarget = Value;
  // The set of rows stays the same, so a repaint is enough here and Invalidated is not needed.
  Invalidate();
}

TTreeNode* TCustomTreeView::TopItem() {
  const auto& rows = Rows();
  // Returns null when FTopRow is past the last row, for example when the tree is empty.
  return FTopRow < static_cast<int>(rows.size()) ? rows[static_cast<size_t>(FTopRow)] : nullptr;
}

void TCustomTreeView::SetTopItem(TTreeNode* Value) {
  if (!Value) return;
  // Expands the node's ancestors first, because RowOf returns -1 for a node under a collapsed
  // parent.
  Value->MakeVisible();
  const int row = RowOf(Value);
  // ScrollToRow clamps the row, so near the end the node may not land at the top. With 10 rows and
  // 4 visible, asking for row 8 scrolls to row 6.
  if (row >= 0) ScrollToRow(row);
}

// -- window --

void TCustomTreeView::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  // The style bits follow the properties for code that reads the window style back, such as the
  // TVS_DISABLEDRAGDROP check in HandleMouseMove.
  if (FBorderStyle == bsSingle) Params.ExStyle |= WS_EX_CLIENTEDGE;
  if (FShowButtons) Params.Style |= TVS_HASBUTTONS;
  if (FShowLines) Params.Style |= TVS_HASLINES;
  if (FShowRoot) Params.Style |= TVS_LINESATROOT;
  if (!FReadOnly) Params.Style |= TVS_EDITLABELS;
  if (!FHideSelection) Params.Style |= TVS_SHOWSELALWAYS;
  if (!FToolTips) Params.Style |= TVS_NOTOOLTIPS;
  if (FHotTrack) Params.Style |= TVS_TRACKSELECT;
  if (FRowSelect) Params.Style |= TVS_FULLROWSELECT;
  // Keeps painting from drawing over the label editor, which is a child window.
  Params.Style |= WS_CLIPCHILDREN;  // the label editor
  Params.WindowClass.style |= CS_DBLCLKS;
}

void TCustomTreeView::CreateWnd() {
  TWinControl::CreateWnd();
  // UpdateScrollBars does nothing without a handle, so the scroll ranges are first set here, on a
  // fresh row list.
  FRowsValid = false;
  UpdateScrollBars();
}

void TCustomTreeView::DestroyWnd() {
  // Cancels an open edit while the handle still exists. The TVN_ENDLABELEDIT it sends then has no
  // TVIF_TEXT, and Edit leaves the node unchanged.
  if (FEditNode) FinishEdit(true);
  TWinControl::DestroyWnd();
}

void TCustomTreeView::CMFontChanged(TMessage& Message) {
  TWinControl::CMFontChanged(Message);
  // A new font makes every cached text width wrong. -1 tells TextWidth to measure again, and
  // GetNext visits every node, including collapsed ones.
  for (TTreeNode* n = FTreeNodes->GetFirstNode(); n; n = n->GetNext()) n->FTextWidth = -1;
  Invalidated();
}

void TCustomTreeView::CMColorChanged(TMessage& Message) {
  TWinControl::CMColorChanged(Message);
  Invalidate();
}

void TCustomTreeView::CMEnabledChanged(TMessage& Message) {
  TWinControl::CMEnabledChanged(Message);
  Invalidate();
}

void TCustomTreeView::WMSize(TMessage& Message) {
  TWinControl::WMSize(Message);
  UpdateScrollBars();
  Invalidate();
}

// -- layout --

void TCustomTreeView::Invalidated() {
  // The cache is marked stale even during a node update, so any Rows call rebuilds it. The scroll
  // bars, repaint and editor wait until EndUpdateNodes calls Invalidated again with no update
  // open.
  FRowsValid = false;
  if (FTreeNodes->UpdateCount() > 0) return;
  UpdateScrollBars();
  Invalidate();
  PlaceEditor();
}

// Closing a node update redoes everything Invalidated skipped while the update was open.
void TCustomTreeView::EndUpdateNodes() { Invalidated(); }

// Leaves the row cache alone: this path is for changes that do not add, remove, expand or collapse
// rows.
void TCustomTreeView::NodeChanged(TTreeNode*) {
  if (FTreeNodes->UpdateCount() > 0) return;
  UpdateScrollBars();
  Invalidate();
  PlaceEditor();
}

// Builds a depth-first list of the nodes that can be seen: each child of an expanded node follows
// that node, and the hidden root is left out. For example, with A expanded and holding A1 and A2,
// and B collapsed, the list is A, A1, A2, B.
const std::vector<TTreeNode*>& TCustomTreeView::Rows() {
  if (FRowsValid) return FRows;
  FRows.clear();
  std::function<void(TTreeNode*)> add = [&](TTreeNode* parent) {
    for (int i = 0; i < parent->Count(); ++i) {
      TTreeNode* n = parent->Item(i);
      FRows.push_back(n);
      if (n->FExpanded) add(n);
    }
  };
  add(FTreeNodes->Root());
  FRowsValid = true;
  return FRows;
}

// A linear search that returns -1 for null or for any node under a collapsed ancestor.
int TCustomTreeView::RowOf(const TTreeNode* Node) {
  const auto& rows = Rows();
  auto it = std::find(rows.begin(), rows.end(), Node);
  return it == rows.end() ? -1 : static_cast<int>(it - rows.begin());
}

// Uses the text height plus 3, at least one pixel taller than each image list, rounded up to an
// even number. For example, tmHeight 13 gives 16, and a 16-pixel image list gives 17, which
// becomes 18.
int TCustomTreeView::DefaultRowHeight() {
  if (!FMeasureDC) FMeasureDC = CreateCompatibleDC(nullptr);
  // The DC is shared with TextWidth, so the font is selected again on every call in case it
  // changed.
  SelectObject(FMeasureDC, Font()->Handle());
  TEXTMETRIC tm;
  GetTextMetrics(FMeasureDC, &tm);
  int h = tm.tmHeight + 3;
  if (FImages) h = std::max(h, FImages->Height() + 1);
  if (FStateImages) h = std::max(h, FStateImages->Height() + 1);
  if (h % 2) ++h;
  return h;
}

// A FItemHeight of 0 or less means the default height; TVM_SETITEMHEIGHT stores -1 for that.
int TCustomTreeView::RowHeight() { return FItemHeight > 0 ? FItemHeight : DefaultRowHeight(); }

int TCustomTreeView::TextWidth(TTreeNode* Node) {
  // A cached width of 0 or more is reused. CMFontChanged resets it to -1 so it is measured again.
  if (Node->FTextWidth >= 0) return Node->FTextWidth;
  if (!FMeasureDC) FMeasureDC = CreateCompatibleDC(nullptr);
  SelectObject(FMeasureDC, Font()->Handle());
  TSize size{};
  GetTextExtentPoint32(FMeasureDC, Node->FText, &size);
  Node->FTextWidth = size.cx;
  return size.cx;
}

// Works out one row's geometry in client coordinates. With Indent 19, a level-1 node and root
// lines shown, column is 2, so x is 40 and ButtonX is 40-2-9-1 = 28, the middle of the column to
// the left of the content. Fields that are not set here keep TRowLayout's defaults, which callers
// test with >= 0.
TCustomTreeView::TRowLayout TCustomTreeView::Layout(TTreeNode* Node, int Row) {
  TRowLayout l;
  const int h = RowHeight();
  const int top = (Row - FTopRow) * h;
  TRect client = ClientRect();
  l.Row = {0, top, std::max(client.Right, 0), top + h};
  l.CenterY = top + h / 2;
  // Top-level nodes get their own column only when root lines are shown and there are lines or
  // buttons to put in it.
  const int rootColumn = FShowRoot && (FShowLines || FShowButtons) ? 1 : 0;
  const int column = Node->Level() + rootColumn;
  int x = -FScrollX + column * FIndent + 2;
  l.IndentRight = x;
  if (column > 0) l.ButtonX = x - 2 - FIndent / 2 - 1;
  // A state icon takes space only when the node has a state index. The main image list always
  // takes its width plus 1, even for nodes without an image.
  if (FStateImages && Node->FStateIndex >= 0) {
    l.StateLeft = x;
    x += FStateImages->Width();
  }
  if (FImages) {
    l.ImageLeft = x;
    x += FImages->Width() + 1;
  }
  // The label is the text width plus 4: DrawNode draws the text 2 pixels in from the left edge.
  l.Label = {x, top, x + TextWidth(Node) + 4, top + h};
  return l;
}

int TCustomTreeView::VisibleCount() {
  const int h = RowHeight();
  // Counts only whole rows. A client height of 100 with 18-pixel rows gives 5, never a negative
  // number.
  return h > 0 ? std::max(ClientHeight() / h, 0) : 0;
}

void TCustomTreeView::UpdateScrollBars() {
  if (!HandleAllocated() || FUpdatingScrollBars) return;
  // Setting the scroll bars can resize the client area and lead back here; the flag stops that
  // from recursing.
  FUpdatingScrollBars = true;
  // Showing one bar narrows the client area, which may call for the other: settle in a few
  // rounds.
  for (int round = 0; round < 3; ++round) {
    const auto& rows = Rows();
    const int page = VisibleCount();
    const int count = static_cast<int>(rows.size());
    // The top row may go no lower than the one that fills the last page. With 10 rows and a page
    // of 4, it is clamped to 0..6.
    FTopRow = std::clamp(FTopRow, 0, std::max(0, count - std::max(page, 1)));
    int width = 0;
    const int saveX = FScrollX;
    // The content width is measured with no horizontal scroll, so it does not depend on the
    // current position. The position is then put back and clamped to the new width.
    FScrollX = 0;
    // Lays out every shown row, so this costs time in proportion to the number of rows.
    for (int i = 0; i < count; ++i) width = std::max(width, Layout(rows[static_cast<size_t>(i)], i).Label.Right + 2);
    FScrollX = saveX;
    const int clientW = ClientWidth();
    FScrollX = std::clamp(FScrollX, 0, std::max(0, width - clientW));
    const TRect before = ClientRect();
    SCROLLINFO v;
    v.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    v.nMin = 0;
    // The range counts rows, 0 to count-1, with one page of rows as the thumb. An empty tree still
    // gets a valid 0..0 range.
    v.nMax = std::max(count - 1, 0);
    v.nPage = static_cast<UINT>(std::max(page, 1));
    v.nPos = FTopRow;
    SetScrollInfo(Handle(), SB_VERT, &v, TRUE);
    SCROLLINFO hz;
    hz.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    hz.nMin = 0;
    hz.nMax = std::max(width - 1, 0);
    hz.nPage = static_cast<UINT>(std::max(clientW, 1));
    hz.nPos = FScrollX;
    SetScrollInfo(Handle(), SB_HORZ, &hz, TRUE);
    // Stops once the client area keeps its size; otherwise the ranges are worked out again for the
    // new size, for at most three rounds.
    if (ClientRect() == before) break;
  }
  FUpdatingScrollBars = false;
}

void TCustomTreeView::ScrollToRow(int Row) {
  const int count = static_cast<int>(Rows().size());
  // Uses the same clamp as UpdateScrollBars, so scrolling cannot leave empty space below the last
  // row.
  Row = std::clamp(Row, 0, std::max(0, count - std::max(VisibleCount(), 1)));
  if (Row == FTopRow) return;
  FTopRow = Row;
  if (HandleAllocated()) SetScrollPos(Handle(), SB_VERT, FTopRow, TRUE);
  Invalidate();
  // Scrolling ends the editing of a label, keeping what was typed.
  FinishEdit(false);
}

// Takes its limits from the horizontal scroll bar, so it relies on UpdateScrollBars having set the
// range. The highest position is nMax - nPage + 1: a width of 300 with a client width of 200 gives
// 100.
void TCustomTreeView::ScrollHorz(int Pos) {
  if (!HandleAllocated()) return;
  SCROLLINFO info;
  info.fMask = SIF_ALL;
  GetScrollInfo(Handle(), SB_HORZ, &info);
  const int maxPos = std::max(0, info.nMax - static_cast<int>(info.nPage) + 1);
  Pos = std::clamp(Pos, 0, maxPos);
  if (Pos == FScrollX) return;
  FScrollX = Pos;
  SetScrollPos(Handle(), SB_HORZ, FScrollX, TRUE);
  Invalidate();
  FinishEdit(false);
}

void TCustomTreeView::EnsureVisible(TTreeNode* Node) {
  const int row = RowOf(Node);
  if (row < 0) return;
  const int page = std::max(VisibleCount(), 1);
  // Scrolls as little as needed. A row below the page becomes the last row shown: with the top at
  // 0, a page of 5 and row 7, the new top is 3.
  if (row < FTopRow) ScrollToRow(row);
  else if (row >= FTopRow + page) ScrollToRow(row - page + 1);
}

// -- sorting --

int TCustomTreeView::CompareForSort(TTreeNode* A, TTreeNode* B) {
  // OnCompare always gets 0 as its data argument, and its result is used as given.
  if (OnCompare) {
    int result = 0;
    OnCompare(this, A, B, 0, result);
    return result;
  }
  // stData orders by the Data() values with == and <. stText and stBoth compare the texts without
  // regard to case.
  if (FSortType == stData) {
    if (A->Data() == B->Data()) return 0;
    return A->Data() < B->Data() ? -1 : 1;
  }
  return AnsiCompareText(A->Text(), B->Text());
}

// Only text-based sort types keep siblings in order as nodes arrive, and only the new node's
// sibling list is sorted again.
void TCustomTreeView::SortNew(TTreeNode* Node) {
  if (FSortType != stText && FSortType != stBoth) return;
  TTreeNode* parent = Node->FParent;
  // A node without FParent is not sorted again here.
  if (!parent) return;
  parent->SortChildren([this](TTreeNode* a, TTreeNode* b) { return CompareForSort(a, b); }, false);
}

void TCustomTreeView::NodesSorted(TTreeNode*) { Invalidated(); }

bool TCustomTreeView::AlphaSort(bool Recurse) { return FTreeNodes->AlphaSort(Recurse); }

bool TCustomTreeView::CustomSort(const TTVCompare& SortProc, LPARAM Data, bool Recurse) {
  return FTreeNodes->CustomSort(SortProc, Data, Recurse);
}

void TCustomTreeView::FullExpand() {
  // While the node update is open, Invalidated and NodeChanged skip their scroll bar, repaint and
  // editor work, so the layout is redone only once, after all top-level nodes have expanded.
  FTreeNodes->BeginUpdate();
  for (TTreeNode* n = FTreeNodes->GetFirstNode(); n; n = n->getNextSibling()) n->Expand(true);
  FTreeNodes->EndUpdate();
}

void TCustomTreeView::FullCollapse() {
  FTreeNodes->BeginUpdate();
  for (TTreeNode* n = FTreeNodes->GetFirstNode(); n; n = n->getNextSibling()) n->Collapse(true);
  FTreeNodes->EndUpdate();
}

// -- the virtual hooks --

bool TCustomTreeView::CanChange(TTreeNode* Node) {
  // Starts from allow = true, so with no handler the change always goes ahead. Handlers can only
  // refuse it.
  bool allow = true;
  if (OnChanging) OnChanging(this, Node, allow);
  return allow;
}

void TCustomTreeView::Change(TTreeNode* Node) {
  if (OnChange) OnChange(this, Node);
}

bool TCustomTreeView::CanExpand(TTreeNode* Node) {
  // The same pattern as CanChange. ExpandNode stops the expansion when this returns false.
  bool allow = true;
  if (OnExpanding) OnExpanding(this, Node, allow);
  return allow;
}

void TCustomTreeView::Expand(TTreeNode* Node) {
  if (OnExpanded) OnExpanded(this, Node);
}

bool TCustomTreeView::CanCollapse(TTreeNode* Node) {
  bool allow = true;
  if (OnCollapsing) OnCollapsing(this, Node, allow);
  return allow;
}

void TCustomTreeView::Collapse(TTreeNode* Node) {
  if (OnCollapsed) OnCollapsed(this, Node);
}

bool TCustomTreeView::CanEdit(TTreeNode* Node) {
  // Called from CNNotify when TVN_BEGINLABELEDIT arrives. A false result makes that notification
  // refuse the edit.
  bool allow = true;
  if (OnEditing) OnEditing(this, Node, allow);
  return allow;
}

void TCustomTreeView::Edit(TTreeNode* Node, const std::optional<std::string>& Text) {
  // No text means the edit was cancelled: the node keeps its text, and OnEdited is not fired.
  if (!Text) return;
  std::string s = *Text;
  // OnEdited can change s, and the node takes whatever text the handler leaves there.
  if (OnEdited) OnEdited(this, Node, s);
  Node->SetText(s);
}

void TCustomTreeView::Delete(TTreeNode* Node) {
  if (OnDeletion) OnDeletion(this, Node);
}

void TCustomTreeView::GetImageIndex(TTreeNode* Node) {
  if (OnGetImageIndex) OnGetImageIndex(this, Node);
}

void TCustomTreeView::GetSelectedIndex(TTreeNode* Node) {
  if (OnGetSelectedIndex) OnGetSelectedIndex(this, Node);
}

bool TCustomTreeView::IsCustomDrawn(TCustomDrawTarget Target, TCustomDrawStage Stage) {
  // Only the pre-paint stage is ever custom-drawn. The control target follows OnCustomDraw, and
  // every item follows OnCustomDrawItem.
  if (Stage != cdPrePaint) return false;
  if (Target == dtControl) return static_cast<bool>(OnCustomDraw);
  return static_cast<bool>(OnCustomDrawItem);
}

bool TCustomTreeView::CustomDraw(const TRect& ARect, TCustomDrawStage Stage) {
  bool defaultDraw = true;
  if (Stage == cdPrePaint && OnCustomDraw) OnCustomDraw(this, ARect, defaultDraw);
  return defaultDraw;
}

// The bool& argument, which DrawNode calls paintImages, is never changed here, so images are drawn
// whenever default drawing goes ahead.
bool TCustomTreeView::CustomDrawItem(TTreeNode* Node, TCustomDrawState State, TCustomDrawStage Stage, bool&) {
  bool defaultDraw = true;
  if (Stage == cdPrePaint && OnCustomDrawItem) OnCustomDrawItem(this, Node, State, defaultDraw);
  return defaultDraw;
}

// -- selection, expansion, deletion --

bool TCustomTreeView::SelectNode(TTreeNode* Node) {
  // A null node gives an empty list, which clears the selection. The anchor moves only if the
  // change was allowed.
  std::vector<TTreeNode*> only;
  if (Node) only.push_back(Node);
  if (!ChangeSelection(Node, std::move(only))) return false;
  FSelectAnchor = Node;
  return true;
}

bool TCustomTreeView::ChangeSelection(TTreeNode* Node, std::vector<TTreeNode*> Selections) {
  // OnChanging is asked only when the primary node changes. Changing only the list of selected
  // nodes cannot be refused.
  if (Node != FSelected && !CanChange(Node)) return false;
  if (FMultiSelect) FSelections = std::move(Selections);
  // With the same primary node, the new list is just repainted, and OnChange does not fire.
  if (Node == FSelected) {
    Invalidate();
    return true;
  }
  TTreeNode* old = FSelected;
  if (old) old->FFocused = false;
  FSelected = Node;
  if (Node) Node->FFocused = true;
  // A change of selection cancels any label edit a click had scheduled.
  FEditPending = false;
  if (FAutoExpand && Node) {
    // With AutoExpand, the old node collapses unless the new one lies inside it; the new node then
    // expands.
    if (old && !Node->HasAsParent(old) && old->FExpanded) ExpandNode(old, false);
    if (!Node->FExpanded) ExpandNode(Node, true);
  }
  if (Node) {
    // The ancestors must be expanded before EnsureVisible, because RowOf returns -1 for a hidden
    // node and nothing would scroll.
    for (TTreeNode* p = Node->Parent(); p; p = p->Parent())
      if (!p->FExpanded) ExpandNode(p, true);
    EnsureVisible(Node);
  }
  Invalidate();
  // OnChange fires last, when the focus flags, expansion and scroll position are already in their
  // new state.
  Change(Node);
  return true;
}

bool TCustomTreeView::InSelection(const TTreeNode* Node) const {
  // Without MultiSelect the primary node is the only selection, and null never counts as selected.
  if (!FMultiSelect) return Node && Node == FSelected;
  return std::find(FSelections.begin(), FSelections.end(), Node) != FSelections.end();
}

// -- several selected nodes --

void TCustomTreeView::SetMultiSelect(bool Value) {
  if (FMultiSelect == Value) return;
  FMultiSelect = Value;
  // Switching either way starts a fresh list that holds the primary node at most.
  FSelections.clear();
  if (Value && FSelected) FSelections.push_back(FSelected);
  Invalidate();
}

// Affects only how later Ctrl and Shift selections behave, so nothing is repainted.
void TCustomTreeView::SetMultiSelectStyle(TMultiSelectStyle Value) { FMultiSelectStyle = Value; }

int TCustomTreeView::SelectionCount() const {
  if (!FMultiSelect) return FSelected ? 1 : 0;
  return static_cast<int>(FSelections.size());
}

TTreeNode* TCustomTreeView::Selections(int Index) const {
  // Without MultiSelect only index 0 is valid, and it returns FSelected.
  if (Index < 0 || Index >= SelectionCount()) throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  return FMultiSelect ? FSelections[static_cast<size_t>(Index)] : FSelected;
}

// The nodes from the anchor to Node, in the order the tree shows them: only the nodes shown
// (msVisibleOnly) or every node between, and only the anchor's siblings (msSiblingOnly).
std::vector<TTreeNode*> TCustomTreeView::RangeTo(TTreeNode* Node) {
  // The range starts at the anchor if there is one, else at the primary node, else at Node itself.
  TTreeNode* anchor = FSelectAnchor ? FSelectAnchor : FSelected ? FSelected : Node;
  std::vector<TTreeNode*> range;
  const bool visibleOnly = FMultiSelectStyle.Contains(msVisibleOnly);
  // With msVisibleOnly, a hidden end makes the range just Node.
  if (visibleOnly && (!anchor->IsVisible() || !Node->IsVisible())) anchor = Node;
  // The direction comes from the nodes' absolute positions. The walk then runs from the anchor
  // toward Node, one shown node or one node at a time.
  const bool down = anchor->AbsoluteIndex() <= Node->AbsoluteIndex();
  for (TTreeNode* n = anchor;; n = visibleOnly ? (down ? n->GetNextVisible() : n->GetPrevVisible())
                                               : (down ? n->GetNext() : n->GetPrev())) {
    if (!n) break;
    // With msSiblingOnly, the nodes on the way that have a different parent are passed over but do
    // not stop the walk.
    if (!FMultiSelectStyle.Contains(msSiblingOnly) || n->Parent() == anchor->Parent()) range.push_back(n);
    if (n == Node) break;
  }
  // Node is the last one selected, so it is Selected(); a sibling-only range may not reach it.
  if (range.empty() || range.back() != Node) range.push_back(Node);
  return range;
}

void TCustomTreeView::Select(TTreeNode* Node, TShiftState Shift) {
  // Ctrl and Shift count only with MultiSelect on and their style in FMultiSelectStyle; otherwise
  // a click selects one node.
  const bool control = FMultiSelect && Shift.Contains(ssCtrl) && FMultiSelectStyle.Contains(msControlSelect);
  const bool shift = FMultiSelect && Shift.Contains(ssShift) && FMultiSelectStyle.Contains(msShiftSelect);
  if (!Node || (!control && !shift)) {
    SelectNode(Node);
    return;
  }
  // Shift replaces the selection with the range. The anchor stays where it is, so later Shift
  // clicks measure from the same node.
  if (shift) {
    std::vector<TTreeNode*> range = RangeTo(Node);
    if (control) {
      // Ctrl+Shift adds the range to the existing selections without repeating nodes, then moves
      // Node to the end so it is the last one selected.
      std::vector<TTreeNode*> joined = FSelections;
      for (TTreeNode* n : range)
        if (!InSelection(n)) joined.push_back(n);
      std::erase(joined, Node);
      joined.push_back(Node);
      range = std::move(joined);
    }
    ChangeSelection(Node, std::move(range));
    return;
  }
  // Ctrl alone flips Node in or out of the selection, and that node becomes the anchor for the
  // next Shift selection.
  if (InSelection(Node)) {
    Deselect(Node);
  } else {
    std::vector<TTreeNode*> more = FSelections;
    more.push_back(Node);
    ChangeSelection(Node, std::move(more));
  }
  FSelectAnchor = Node;
}

void TCustomTreeView::Subselect(TTreeNode* Node) {
  // Adds a node without making it primary and without asking OnChanging. Without MultiSelect this
  // falls back to selecting the node alone.
  if (!Node || InSelection(Node)) return;
  if (!FMultiSelect) {
    SelectNode(Node);
    return;
  }
  FSelections.push_back(Node);
  Invalidate();
}

void TCustomTreeView::Deselect(TTreeNode* Node) {
  if (!InSelection(Node)) return;
  if (!FMultiSelect) {
    SelectNode(nullptr);
    return;
  }
  // Removing a node that is not primary only shortens the list. Removing the primary goes through
  // ChangeSelection, so OnChanging may refuse it.
  std::vector<TTreeNode*> rest = FSelections;
  std::erase(rest, Node);
  if (Node != FSelected) {
    FSelections = std::move(rest);
    Invalidate();
    return;
  }
  // The focus goes to the node selected before it.
  TTreeNode* primary = rest.empty() ? nullptr : rest.back();
  ChangeSelection(primary, std::move(rest));
}

void TCustomTreeView::ClearSelection(bool KeepPrimary) {
  // KeepPrimary leaves the primary node and, with MultiSelect, keeps it as the only list entry.
  // Otherwise everything is cleared, which OnChanging can refuse.
  if (KeepPrimary) {
    FSelections.clear();
    if (FMultiSelect && FSelected) FSelections.push_back(FSelected);
    Invalidate();
    return;
  }
  SelectNode(nullptr);
}

// Returns whether the node ended up in the state asked for. An expansion that is refused, or that
// has no children, returns false.
bool TCustomTreeView::ExpandNode(TTreeNode* Node, bool Expanded) {
  if (!Node) return false;
  if (Expanded) {
    if (Node->FExpanded) return true;
    // HasChildren can be true before any child exists, so OnExpanding gets the chance to add them.
    if (!Node->HasChildren()) return false;
    if (!CanExpand(Node)) return false;
    // The handler may have filled the node, or found it has nothing after all.
    if (Node->FChildren.empty()) {
      Node->FHasChildren = false;
      Invalidated();
      return false;
    }
    Node->FExpanded = true;
    Invalidated();
    Expand(Node);
    return true;
  }
  if (!Node->FExpanded) return true;
  if (!CanCollapse(Node)) return false;
  // Collapsing ends the editing of a label, keeping what was typed.
  FinishEdit(false);
  Node->FExpanded = false;
  Invalidated();
  // A selection inside the collapsed part moves to the node itself.
  if (FSelected && FSelected->HasAsParent(Node)) SelectNode(Node);
  Collapse(Node);
  return true;
}

void TCustomTreeView::ToggleNode(TTreeNode* Node) { ExpandNode(Node, !Node->FExpanded); }

// Called before a node goes away, to clear every pointer that still refers to it: edit, hot,
// press, drop target, anchor and selections.
void TCustomTreeView::NodeRemoving(TTreeNode* Node) {
  if (FEditNode == Node) FinishEdit(true);
  if (FHotNode == Node) FHotNode = nullptr;
  if (FPressNode == Node) FPressNode = nullptr;
  if (FDropTarget == Node) FDropTarget = nullptr;
  if (FSelectAnchor == Node) FSelectAnchor = nullptr;
  std::erase(FSelections, Node);
  if (FSelected == Node) {
    // The selection goes to the next sibling, else the previous one, else the parent, unless
    // they are going too.
    TTreeNode* next = nullptr;
    // FDeleting marks nodes that are also on their way out, such as siblings when a whole branch
    // is deleted; they are passed over.
    for (TTreeNode* c : {Node->getNextSibling(), Node->getPrevSibling(), Node->Parent()})
      if (c && !c->FDeleting) {
        next = c;
        break;
      }
    // The selection moves here without asking CanChange, because the old node will not exist any
    // more.
    FSelected = next;
    if (next) next->FFocused = true;
    if (FMultiSelect && next && !InSelection(next)) FSelections.push_back(next);
    // OnDeletion fires before OnChange reports the new selection. Nothing fires OnChange when no
    // node is left to select.
    Delete(Node);
    if (next) Change(next);
    return;
  }
  Delete(Node);
}

void TCustomTreeView::DeleteAll() {
  // With FSelected already null, NodeRemoving never moves the selection from node to node, so
  // OnChange does not fire once for each removed node.
  FSelected = nullptr;
  FSelections.clear();
  FSelectAnchor = nullptr;
  FTreeNodes->BeginUpdate();
  TTreeNode* root = FTreeNodes->Root();
  while (root->Count() > 0) FTreeNodes->Remove(root->GetLastChild());
  // An empty tree has nothing to scroll, so both positions start again from the top left.
  FTopRow = 0;
  FScrollX = 0;
  FTreeNodes->EndUpdate();
  Invalidated();
}

// -- hit testing --

THitTests TCustomTreeView::GetHitTestInfoAt(int X, int Y) {
  THitTests result;
  TRect client = ClientRect();
  // A point outside the client area is reported only by its sides, and can be above and to the
  // left at once.
  if (Y < 0) result.Include(htAbove);
  if (Y >= client.Bottom) result.Include(htBelow);
  if (X < 0) result.Include(htToLeft);
  if (X >= client.Right) result.Include(htToRight);
  if (!result.Empty()) return result;
  const int h = RowHeight();
  // For example, with a top row of 3, 18-pixel rows and Y = 40, this is row 5. A row past the end
  // hits nothing.
  const int row = FTopRow + Y / std::max(h, 1);
  const auto& rows = Rows();
  if (row >= static_cast<int>(rows.size())) return {htNowhere};
  TTreeNode* node = rows[static_cast<size_t>(row)];
  TRowLayout l = Layout(node, row);
  if (X < l.IndentRight) {
    // The button catches clicks within 6 pixels either side of its middle, only for nodes that
    // have children.
    if (l.ButtonX >= 0 && FShowButtons && node->HasChildren() && X >= l.ButtonX - 6 && X <= l.ButtonX + 6)
      return {htOnButton};
    return {htOnIndent};
  }
  // The zones are tested from left to right: state icon, image, label, then the empty part of the
  // row.
  if (l.StateLeft >= 0 && X < l.StateLeft + FStateImages->Width()) return {htOnItem, htOnStateIcon};
  if (l.ImageLeft >= 0 && X < l.ImageLeft + FImages->Width() + 1) return {htOnItem, htOnIcon};
  if (X < l.Label.Right) return {htOnItem, htOnLabel};
  return {htOnRight};
}

TTreeNode* TCustomTreeView::GetNodeAt(int X, int Y) {
  TRect client = ClientRect();
  // Unlike GetHitTestInfoAt, a point anywhere across the row returns the row's node, including the
  // empty part right of the label.
  if (X < 0 || Y < 0 || X >= client.Right || Y >= client.Bottom) return nullptr;
  const int row = FTopRow + Y / std::max(RowHeight(), 1);
  const auto& rows = Rows();
  return row < static_cast<int>(rows.size()) ? rows[static_cast<size_t>(row)] : nullptr;
}

// -- painting --

TCustomDrawState TCustomTreeView::NodeState(TTreeNode* Node) {
  TCustomDrawState state;
  const bool focused = Focused();
  // While a drag is over the tree, only the drop target shows as selected. Otherwise, with
  // HideSelection on, the selection shows only when the control has the focus.
  const bool shown = FDropTarget ? Node == FDropTarget : InSelection(Node) && (focused || !FHideSelection);
  if (shown) state.Include(cdsSelected);
  if (Node == FSelected && focused) state.Include(cdsFocused);
  if (Node == FHotNode) state.Include(cdsHot);
  if (Node->FCut) state.Include(cdsGrayed);
  if (!Enabled()) state.Include(cdsDisabled);
  return state;
}

void TCustomTreeView::WMPaint(TMessage& Message) { PaintCustom(Message); }

void TCustomTreeView::PaintWindow(HDC DC) {
  controls::TCanvasPaint paint(*FCanvas, DC);
  TRect client = ClientRect();
  FCanvas->Brush()->SetColor(Color());
  FCanvas->Brush()->SetStyle(bsSolid);
  // When OnCustomDraw turns off default drawing, nothing is painted at all, not even the
  // background.
  if (IsCustomDrawn(dtControl, cdPrePaint) && !CustomDraw(client, cdPrePaint)) return;
  FCanvas->FillRect(client);
  const auto& rows = Rows();
  const int h = std::max(RowHeight(), 1);
  // Includes one row more so a partly shown row at the bottom is drawn. A client height of 100
  // with 18-pixel rows draws 6 rows from FTopRow.
  const int last = std::min(static_cast<int>(rows.size()), FTopRow + client.Bottom / h + 1);
  for (int row = FTopRow; row < last; ++row) DrawNode(DC, rows[static_cast<size_t>(row)], row, client);
}

void TCustomTreeView::DrawLines(HDC DC, TTreeNode* Node, const TRowLayout& L) {
  const COLORREF lineColor = ColorToRGB(clGrayText);
  // Lines are drawn only when the node has a column to its left (ButtonX >= 0).
  if (FShowLines && L.ButtonX >= 0) {
    // The node's own column: up to the row above (not for the very first root), down to the
    // next sibling, across to the content.
    const bool firstRoot = !Node->Parent() && !Node->getPrevSibling();
    // The first top-level node starts its line at its own middle, as nothing is above it to join.
    const int top = firstRoot ? L.CenterY : L.Row.Top;
    // The line goes to the bottom of the row only if a sibling follows; the last sibling ends at
    // the middle.
    const int bottom = Node->getNextSibling() ? L.Row.Bottom : L.CenterY + 1;
    controls::DottedVLine(DC, L.ButtonX, top, bottom, lineColor);
    controls::DottedHLine(DC, L.ButtonX, L.IndentRight - 1, L.CenterY, lineColor);
    // The columns of the ancestors that have siblings below.
    int x = L.ButtonX;
    for (TTreeNode* p = Node->Parent(); p; p = p->Parent()) {
      x -= FIndent;
      if (x < -FIndent) break;
      // A top-level ancestor has a column only when root lines are shown.
      const bool inColumn = p->Parent() || (FShowRoot && (FShowLines || FShowButtons));
      if (inColumn && p->getNextSibling()) controls::DottedVLine(DC, x, L.Row.Top, L.Row.Bottom, lineColor);
    }
  }
  if (FShowButtons && L.ButtonX >= 0 && Node->HasChildren()) {
    // The box is 9 by 9 pixels around the button's middle. The minus bar is always drawn, and the
    // vertical bar that turns it into a plus is added only for a collapsed node.
    TRect box{L.ButtonX - 4, L.CenterY - 4, L.ButtonX + 5, L.CenterY + 5};
    HBRUSH fill = CreateSolidBrush(ColorToRGB(Color()));
    FillRect(DC, &box, fill);
    DeleteObject(fill);
    HBRUSH frame = CreateSolidBrush(ColorToRGB(clGrayText));
    FrameRect(DC, &box, frame);
    DeleteObject(frame);
    HBRUSH sign = CreateSolidBrush(ColorToRGB(clWindowText));
    TRect minus{L.ButtonX - 2, L.CenterY, L.ButtonX + 3, L.CenterY + 1};
    FillRect(DC, &minus, sign);
    if (!Node->FExpanded) {
      TRect plus{L.ButtonX, L.CenterY - 2, L.ButtonX + 1, L.CenterY + 3};
      FillRect(DC, &plus, sign);
    }
    DeleteObject(sign);
  }
}

void TCustomTreeView::DrawNode(HDC DC, TTreeNode* Node, int Row, const TRect& Client) {
  TRowLayout l = Layout(Node, Row);
  const TCustomDrawState state = NodeState(Node);
  const bool selected = state.Contains(cdsSelected);
  // A selected row is drawn as active when the control has the focus or the row is the drop
  // target; otherwise it gets the clBtnFace background.
  const bool active = selected && (Focused() || FDropTarget == Node);
  FCanvas->Font()->Assign(Font());
  if (!Enabled()) FCanvas->Font()->SetColor(clGrayText);
  else if (selected && active) FCanvas->Font()->SetColor(clHighlightText);
  else if (FHotTrack && Node == FHotNode) FCanvas->Font()->SetColor(clHotLight);
  if (FHotTrack && Node == FHotNode) FCanvas->Font()->SetStyle(FCanvas->Font()->Style() + TFontStyles{fsUnderline});
  FCanvas->Brush()->SetStyle(bsSolid);
  FCanvas->Brush()->SetColor(selected ? (active ? clHighlight : clBtnFace) : Color());
  bool paintImages = true;
  // When OnCustomDrawItem turns off default drawing, the lines, images and text are all skipped.
  if (IsCustomDrawn(dtItem, cdPrePaint) && !CustomDrawItem(Node, state, cdPrePaint, paintImages)) return;
  DrawLines(DC, Node, l);
  if (paintImages) {
    // The notification starts from the node's stored image indices, and its handling may replace
    // them with what the image events set.
    NMTVDISPINFO info;
    info.item.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    info.item.hItem = Node->ItemId();
    info.item.lParam = reinterpret_cast<LPARAM>(Node);
    info.item.iImage = Node->FImageIndex;
    info.item.iSelectedImage = Node->FSelectedIndex;
    if (HandleAllocated()) controls::NotifySelf(Handle(), info.hdr, TVN_GETDISPINFO);
    const int imageTop = (FImages ? l.CenterY - FImages->Height() / 2 : 0);
    if (l.StateLeft >= 0)
      FStateImages->Draw(FCanvas.get(), l.StateLeft, l.CenterY - FStateImages->Height() / 2, Node->FStateIndex, Enabled());
    if (l.ImageLeft >= 0) {
      // Every selected node shows its selected image, not only the primary one.
      const int index = InSelection(Node) ? info.item.iSelectedImage : info.item.iImage;
      if (index >= 0) {
        const bool enabled = Enabled() && !Node->FCut;
        FImages->Draw(FCanvas.get(), l.ImageLeft, imageTop, index, enabled);
        if (Node->FOverlayIndex >= 0) FImages->DrawOverlay(FCanvas.get(), l.ImageLeft, imageTop, index, static_cast<TOverlay>(Node->FOverlayIndex), enabled);
      }
    }
  }
  // RowSelect fills the whole row width; otherwise only the label box is filled.
  TRect back = FRowSelect ? TRect{0, l.Row.Top, Client.Right, l.Row.Bottom} : l.Label;
  // Skips the fill when the brush matches the background that PaintWindow has already painted.
  if (selected || FCanvas->Brush()->Color() != Color()) FCanvas->FillRect(back);
  FCanvas->Brush()->SetStyle(bsClear);
  TRect text{l.Label.Left + 2, l.Label.Top, l.Label.Right, l.Label.Bottom};
  std::string s = Node->FText;
  FCanvas->TextRect(text, s, {tfSingleLine, tfVerticalCenter, tfNoPrefix});
  // The focus rectangle is left off during a drag, so it does not fight with the drop highlight.
  if (Node == FSelected && Focused() && !FDropTarget) FCanvas->DrawFocusRect(back);
}

// -- notifications --

void TCustomTreeView::WndProc(TMessage& Message) {
  // With automatic dragging the press still reaches the tree: the drag starts once the
  // pointer moves a pressed node (TVN_BEGINDRAG), not on the press itself.
  if ((Message.Msg == WM_LBUTTONDOWN || Message.Msg == WM_LBUTTONDBLCLK) && DragMode() == dmAutomatic) {
    // Marks the left button as down and passes the message straight to Dispatch, going round
    // TWinControl::WndProc.
    SetControlState(ControlState() + TControlState{csLButtonDown});
    Dispatch(Message);
    return;
  }
  // A new window ends the editing first, so that the focus is back on the control when the
  // window is rebuilt.
  if (Message.Msg == CM_RECREATEWND) FinishEdit(true);
  TWinControl::WndProc(Message);
}

void TCustomTreeView::Dispatch(TMessage& Message) {
  // CN_NOTIFY is handled entirely by CNNotify and never reaches the base Dispatch.
  if (Message.Msg == CN_NOTIFY) {
    CNNotify(Message);
    return;
  }
  TWinControl::Dispatch(Message);
}

void TCustomTreeView::CNNotify(TMessage& Message) {
  // The result starts at 0, which leaves the default behaviour, and unknown codes keep it.
  auto* hdr = reinterpret_cast<NMHDR*>(Message.LParam);
  Message.Result = 0;
  if (!hdr) return;
  switch (hdr->code) {
    case TVN_GETDISPINFO: {
      auto* info = reinterpret_cast<NMTVDISPINFO*>(hdr);
      // Notifications raised by this control carry the node in lParam; the item handle is used
      // only when lParam is 0.
      TTreeNode* node = info->item.lParam ? reinterpret_cast<TTreeNode*>(info->item.lParam)
                                          : TTreeNode::FromItemId(info->item.hItem);
      if (!node) return;
      if (info->item.mask & TVIF_IMAGE) {
        GetImageIndex(node);
        info->item.iImage = node->ImageIndex();
      }
      if (info->item.mask & TVIF_SELECTEDIMAGE) {
        GetSelectedIndex(node);
        info->item.iSelectedImage = node->SelectedIndex();
      }
      return;
    }
    case TVN_BEGINDRAG:
      if (DragMode() == dmAutomatic) BeginDrag(true);
      return;
    case TVN_BEGINLABELEDIT: {
      auto* info = reinterpret_cast<NMTVDISPINFO*>(hdr);
      TTreeNode* node = TTreeNode::FromItemId(info->item.hItem);
      // A result of 1 refuses the edit. An unknown item is refused as well.
      Message.Result = node && CanEdit(node) ? 0 : 1;
      return;
    }
    case TVN_ENDLABELEDIT: {
      auto* info = reinterpret_cast<NMTVDISPINFO*>(hdr);
      TTreeNode* node = TTreeNode::FromItemId(info->item.hItem);
      if (!node) return;
      // Without TVIF_TEXT the edit was cancelled, and Edit leaves the node as it was.
      if (info->item.mask & TVIF_TEXT) Edit(node, info->item.pszText);
      else Edit(node, std::nullopt);
      return;
    }
    default:
      return;
  }
}

// -- the window class's own handling --

void TCustomTreeView::DefaultHandler(TMessage& Message) {
  switch (Message.Msg) {
    case TVM_SETITEMHEIGHT: {
      const int old = RowHeight();
      const int value = static_cast<int>(static_cast<intptr_t>(Message.WParam));
      // A height of 0 or less goes back to the default. The reply is the height that was in force
      // before the change.
      FItemHeight = value > 0 ? value : -1;
      Invalidated();
      Message.Result = old;
      return;
    }
    case TVM_GETITEMHEIGHT:
      Message.Result = RowHeight();
      return;
    case TVM_GETEDITCONTROL:
      // Returns the editor's window only while an edit is open.
      Message.Result = FEditNode && FEditor->HandleAllocated() ? reinterpret_cast<LRESULT>(FEditor->Handle()) : 0;
      return;
    case TVM_DELETEITEM: {
      auto item = reinterpret_cast<HTREEITEM>(Message.LParam);
      // TVI_ROOT or a null item clears the whole tree.
      if (item == TVI_ROOT || !item) {
        DeleteAll();
      } else {
        FTreeNodes->Remove(TTreeNode::FromItemId(item));
      }
      Message.Result = TRUE;
      return;
    }
    case WM_GETDLGCODE:
      // Asks for the arrow keys and characters, so a dialog does not use them to move the focus.
      Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS;
      return;
    case WM_KEYDOWN:
      HandleKey(Message);
      return;
    case WM_CHAR:
      HandleChar(Message);
      return;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      HandleLButtonDown(Message, Message.Msg == WM_LBUTTONDBLCLK);
      return;
    case WM_RBUTTONDOWN:
      if (CanFocus() && !Focused()) SetFocus();
      // Records the right-button press for HandleRButtonUp and for right-button drags in
      // HandleMouseMove.
      FPressNode = GetNodeAt(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam));
      FPressPos = LParamToPoint(Message.LParam);
      FPressRight = true;
      return;
    case WM_RBUTTONUP:
      HandleRButtonUp(Message);
      return;
    case WM_MOUSEMOVE:
      HandleMouseMove(Message);
      return;
    case WM_LBUTTONUP:
      HandleLButtonUp(Message);
      return;
    case WM_CANCELMODE:
      FPressNode = nullptr;
      // The press is dropped, so no drag or click follows from it, and the base handler still
      // runs.
      break;
    case WM_VSCROLL:
    case WM_HSCROLL:
      // An LParam of 0 means the window's own scroll bar sent the message, not a separate scroll
      // bar control.
      if (Message.LParam == 0) {
        HandleScroll(Message, Message.Msg == WM_VSCROLL ? SB_VERT : SB_HORZ);
        return;
      }
      break;
    case WM_TIMER:
      if (Message.WParam == kEditTimer) {
        KillTimer(Handle(), kEditTimer);
        // The timer fires only once. The edit starts only if nothing cancelled it and the control
        // still has the focus.
        if (FEditPending && FSelected && Focused()) {
          FEditPending = false;
          BeginEdit(FSelected);
        }
        FEditPending = false;
        return;
      }
      break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      Invalidate();
      break;
    default:
      break;
  }
  TWinControl::DefaultHandler(Message);
}

void TCustomTreeView::HandleScroll(TMessage& Message, int Bar) {
  const WORD code = LOWORD(Message.WParam);
  SCROLLINFO info;
  info.fMask = SIF_ALL;
  GetScrollInfo(Handle(), Bar, &info);
  if (Bar == SB_VERT) {
    int row = FTopRow;
    const int page = std::max(VisibleCount(), 1);
    switch (code) {
      case SB_LINEUP: --row; break;
      case SB_LINEDOWN: ++row; break;
      case SB_PAGEUP: row -= page; break;
      case SB_PAGEDOWN: row += page; break;
      case SB_THUMBTRACK:
      case SB_THUMBPOSITION: row = info.nTrackPos; break;
      case SB_TOP: row = 0; break;
      // SB_BOTTOM asks for the last row; ScrollToRow clamps it to the top of the last full page.
      case SB_BOTTOM: row = info.nMax; break;
      default: return;
    }
    ScrollToRow(row);
  } else {
    int x = FScrollX;
    // One line of horizontal scroll is an indent, but at least 8 pixels, so a zero indent still
    // scrolls.
    const int line = std::max(FIndent, 8);
    switch (code) {
      case SB_LINELEFT: x -= line; break;
      case SB_LINERIGHT: x += line; break;
      case SB_PAGELEFT: x -= ClientWidth(); break;
      case SB_PAGERIGHT: x += ClientWidth(); break;
      case SB_THUMBTRACK:
      case SB_THUMBPOSITION: x = info.nTrackPos; break;
      case SB_LEFT: x = 0; break;
      case SB_RIGHT: x = info.nMax; break;
      default: return;
    }
    ScrollHorz(x);
  }
}

bool TCustomTreeView::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  if (TWinControl::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  // Wheel-up and wheel-down handlers run before the tree scrolls itself, and the tree scrolls only
  // if none of them handles the event.
  const bool handled = WheelDelta < 0 ? DoMouseWheelDown(Shift, MousePos) : DoMouseWheelUp(Shift, MousePos);
  if (handled) return true;
  // WheelLines turns the wheel delta and the page size into a row count for ScrollToRow.
  ScrollToRow(FTopRow + controls::WheelLines(WheelDelta, VisibleCount()));
  return true;
}

bool TCustomTreeView::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) {
  return controls::FireWheelEvent(OnMouseWheelDown, this, Shift, MousePos);
}

bool TCustomTreeView::DoMouseWheelUp(TShiftState Shift, TPoint MousePos) {
  return controls::FireWheelEvent(OnMouseWheelUp, this, Shift, MousePos);
}

void TCustomTreeView::HandleKey(TMessage& Message) {
  const UINT key = static_cast<UINT>(Message.WParam);
  const auto& rows = Rows();
  if (rows.empty()) return;
  TTreeNode* cur = FSelected;
  // With MultiSelect, Shift and an arrow key extend the range as Shift and a click do.
  const TShiftState shift = GetKeyState(VK_SHIFT) < 0 ? TShiftState{ssShift} : TShiftState{};
  auto select = [this, shift](TTreeNode* n) {
    if (n) Select(n, shift);
  };
  const int page = std::max(VisibleCount(), 1);
  switch (key) {
    case VK_UP:
      select(cur ? cur->GetPrevVisible() : rows.front());
      break;
    case VK_DOWN:
      select(cur ? cur->GetNextVisible() : rows.front());
      break;
    case VK_HOME:
      select(rows.front());
      break;
    case VK_END:
      select(rows.back());
      break;
    case VK_PRIOR:
    case VK_NEXT: {
      int row = cur ? RowOf(cur) : 0;
      // Moves one page less one row, so the old row stays in view. From row 2 with a page of 5,
      // Page Down goes to row 6, clamped to the last row.
      row += key == VK_NEXT ? page - 1 : -(page - 1);
      row = std::clamp(row, 0, static_cast<int>(rows.size()) - 1);
      select(rows[static_cast<size_t>(row)]);
      break;
    }
    case VK_LEFT:
      // Left collapses an expanded node that has children; otherwise it moves to the parent.
      // Nothing happens on a top-level node, which has no parent.
      if (!cur) select(rows.front());
      else if (cur->FExpanded && cur->Count() > 0) ExpandNode(cur, false);
      else select(cur->Parent());
      break;
    case VK_RIGHT:
      // Right expands a collapsed node that can have children, and on an expanded node moves to
      // its first child.
      if (!cur) select(rows.front());
      else if (!cur->FExpanded && cur->HasChildren()) ExpandNode(cur, true);
      else if (cur->FExpanded) select(cur->GetFirstChild());
      break;
    case VK_BACK:
      if (cur) select(cur->Parent());
      break;
    case VK_ADD:
      if (cur) ExpandNode(cur, true);
      break;
    case VK_SUBTRACT:
      if (cur) ExpandNode(cur, false);
      break;
    case VK_MULTIPLY:
      if (cur) {
        // The node update makes the whole expansion of the branch redo the layout once, at its
        // end.
        FTreeNodes->BeginUpdate();
        cur->Expand(true);
        FTreeNodes->EndUpdate();
      }
      break;
    case VK_F2:
      if (cur) BeginEdit(cur);
      break;
    default:
      break;
  }
}

void TCustomTreeView::HandleChar(TMessage& Message) {
  const char32_t ch = static_cast<char32_t>(Message.WParam);
  // "+", "-" and "*" are the expanding keys, not a search.
  if (ch == U'+' || ch == U'-' || ch == U'*' || !FSearch.Type(ch)) return;
  const auto& rows = Rows();
  // The search starts from the selected row (-1 with no selection) and looks over the shown rows'
  // texts.
  const int found = FSearch.Find(FSelected ? RowOf(FSelected) : -1, static_cast<int>(rows.size()),
                                 [&rows](int i) { return rows[static_cast<size_t>(i)]->Text(); });
  if (found >= 0) SelectNode(rows[static_cast<size_t>(found)]);
}

void TCustomTreeView::HandleLButtonDown(TMessage& Message, bool Double) {
  const TPoint p = LParamToPoint(Message.LParam);
  // The focus is read before SetFocus, so the click that gives the control the focus cannot start
  // a label edit.
  const bool wasFocused = Focused();
  if (CanFocus() && !wasFocused) SetFocus();
  const THitTests hit = GetHitTestInfoAt(p.X, p.Y);
  TTreeNode* node = GetNodeAt(p.X, p.Y);
  // Any new press cancels a label edit a previous click had scheduled.
  KillTimer(Handle(), kEditTimer);
  // A click on a button only expands or collapses the node; the selection stays.
  if (hit.Contains(htOnButton)) {
    FPressNode = nullptr;
    if (node) ToggleNode(node);
    return;
  }
  // With RowSelect, a click anywhere in a node's row counts as a click on the item.
  const bool onItem = hit.Contains(htOnItem) || (FRowSelect && node);
  if (Double) {
    FEditPending = false;
    FPressNode = nullptr;
    NMHDR n;
    // A nonzero reply from the NM_DBLCLK handler stops the default: the node is neither selected
    // nor toggled.
    if (controls::NotifySelf(Handle(), n, NM_DBLCLK) != 0) return;
    if (onItem && node) {
      SelectNode(node);
      ToggleNode(node);
    }
    return;
  }
  // Selection waits for the button release; the press only records the node and the position for a
  // possible drag.
  FPressNode = onItem ? node : nullptr;
  FPressPos = p;
  FPressRight = false;
  // An edit can follow only a click on the label of the node that was already selected, in a
  // focused, editable tree.
  FEditPending = onItem && node == FSelected && wasFocused && !FReadOnly && hit.Contains(htOnLabel);
}

void TCustomTreeView::HandleMouseMove(TMessage& Message) {
  const TPoint p = LParamToPoint(Message.LParam);
  if (FHotTrack) {
    // Only the item part of a row makes a node hot, so the empty space right of a label does not.
    TTreeNode* hot = GetHitTestInfoAt(p.X, p.Y).Contains(htOnItem) ? GetNodeAt(p.X, p.Y) : nullptr;
    SetHotNode(hot);
  }
  if (!FPressNode || !(Message.WParam & (MK_LBUTTON | MK_RBUTTON))) return;
  const int dx = std::abs(p.X - FPressPos.X);
  const int dy = std::abs(p.Y - FPressPos.Y);
  // SM_CXDRAG is the threshold on both axes: the drag starts once the pointer moves that far
  // either way.
  if (dx < GetSystemMetrics(SM_CXDRAG) && dy < GetSystemMetrics(SM_CXDRAG)) return;
  TTreeNode* node = FPressNode;
  const bool right = FPressRight;
  // The press is dropped now, so one press starts at most one drag and a later release selects
  // nothing.
  FPressNode = nullptr;
  FEditPending = false;
  // Reads the window's style bits, so this follows the styles set when the window was made.
  if (GetWindowLongPtr(Handle(), GWL_STYLE) & TVS_DISABLEDRAGDROP) return;
  NMTREEVIEW n;
  n.itemNew.hItem = node->ItemId();
  n.itemNew.lParam = reinterpret_cast<LPARAM>(node);
  n.ptDrag = FPressPos;
  controls::NotifySelf(Handle(), n.hdr, right ? TVN_BEGINRDRAG : TVN_BEGINDRAG);
}

void TCustomTreeView::HandleLButtonUp(TMessage& Message) {
  TTreeNode* node = FPressNode;
  FPressNode = nullptr;
  const TShiftState keys = KeysToShiftState(static_cast<WORD>(Message.WParam)) * TShiftState{ssCtrl, ssShift};
  // With Ctrl or Shift held, the click changes the selection and never schedules a label edit.
  const bool editPending = FEditPending && keys.Empty();
  // The click is told before it selects, so a handler knows the selection comes from the mouse.
  NMHDR n;
  // NM_CLICK goes out before any selection. A nonzero reply stops the selection.
  if (controls::NotifySelf(Handle(), n, NM_CLICK) != 0) return;
  if (!node) return;
  Select(node, keys);
  if (editPending && node == FSelected) {
    FEditPending = true;
    // The edit waits one double-click interval. A second press kills the timer, so a double click
    // toggles the node instead.
    SetTimer(Handle(), kEditTimer, GetDoubleClickTime(), nullptr);
  }
}

void TCustomTreeView::HandleRButtonUp(TMessage& Message) {
  // A right-button release selects only a node pressed with the right button, and only when
  // FRightClickSelect is set.
  TTreeNode* node = FPressRight ? FPressNode : nullptr;
  FPressNode = nullptr;
  FPressRight = false;
  NMHDR n;
  if (controls::NotifySelf(Handle(), n, NM_RCLICK) != 0) return;
  if (FRightClickSelect && node) SelectNode(node);
  // After the handling here, the base handler gets the release as well.
  TWinControl::DefaultHandler(Message);
}

void TCustomTreeView::SetHotNode(TTreeNode* Node) {
  if (FHotNode == Node) return;
  FHotNode = Node;
  Invalidate();
}

void TCustomTreeView::DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept) {
  TWinControl::DragOver(Source, X, Y, State, Accept);
  // The highlighted drop target follows the pointer only while the drag source is accepted, and is
  // cleared when the pointer leaves.
  if (State == dsDragLeave) SetDropTarget(nullptr);
  else SetDropTarget(Accept ? GetNodeAt(X, Y) : nullptr);
}

void TCustomTreeView::CMDrag(TMessage& Message) {
  TWinControl::CMDrag(Message);
  const auto kind = static_cast<TDragMessage>(Message.WParam);
  // A drop, a cancel or leaving the control all clear the highlight.
  if (kind == dmDragDrop || kind == dmDragCancel || kind == dmDragLeave) SetDropTarget(nullptr);
}

// -- label editing --

TCustomEdit* TCustomTreeView::EditControl() const { return FEditNode ? FEditor : nullptr; }

void TCustomTreeView::BeginEdit(TTreeNode* Node) {
  // Nothing happens for a read-only tree, an edit already open, or a control without a window.
  if (!Node || FReadOnly || FEditNode || !HandleAllocated()) return;
  FEditPending = false;
  KillTimer(Handle(), kEditTimer);
  Node->MakeVisible();
  // The node may still be hidden if an OnExpanding handler refused to expand an ancestor.
  if (RowOf(Node) < 0) return;
  if (!FEditor) {
    // The editor is made once and kept for later edits. Its OnDone ends the edit through
    // FinishEdit.
    FEditor = new controls::TLabelEdit(this);
    FEditor->OnDone = [this](bool Cancel) { FinishEdit(Cancel); };
  }
  // The editor exists and holds the text while the tree asks whether the node may be edited,
  // so a handler can give it another text to edit.
  FEditor->Load(Node->Text());
  // FEditNode is set before TVN_BEGINLABELEDIT goes out, so EditControl already returns the editor
  // to the handler.
  FEditNode = Node;
  NMTVDISPINFO info;
  info.item.mask = TVIF_HANDLE | TVIF_TEXT | TVIF_PARAM;
  info.item.hItem = Node->ItemId();
  info.item.pszText = Node->Text();
  info.item.lParam = reinterpret_cast<LPARAM>(Node);
  bool refused = true;
  try {
    refused = controls::NotifySelf(Handle(), info.hdr, TVN_BEGINLABELEDIT) != 0;
  } catch (...) {
    // If the notification throws, the control is left with no edit open, and the exception
    // continues.
    if (FEditNode == Node) FEditNode = nullptr;
    throw;
  }
  // If the node was deleted meanwhile, NodeRemoving has already ended the edit, so nothing is left
  // to do.
  if (FEditNode != Node) return;  // the node went away meanwhile
  const int row = RowOf(Node);
  // The handler may have hidden the node, which stops the edit just as a refusal does.
  if (refused || row < 0) {
    FEditNode = nullptr;
    return;
  }
  FEditor->Open(Layout(Node, row).Label, false);
}

void TCustomTreeView::FinishEdit(bool Cancel) {
  TTreeNode* node = FEditNode;
  if (!node) return;
  // Not editing any more from here on: the handlers of the end see a tree that is done.
  FEditNode = nullptr;
  // While the control is being destroyed or has no window, the editor just closes and no
  // notification is sent.
  const bool tell = HandleAllocated() && !HasState(csDestroying);
  // The text is read before Close, while the editor still holds it.
  const std::string text = tell && !Cancel ? FEditor->Text() : std::string();
  FEditor->Close();
  if (!tell) return;
  NMTVDISPINFO info;
  // A cancelled edit leaves out TVIF_TEXT, so CNNotify calls Edit with no text and the node keeps
  // its text.
  info.item.mask = TVIF_HANDLE | TVIF_PARAM | (Cancel ? 0 : TVIF_TEXT);
  info.item.hItem = node->ItemId();
  info.item.pszText = text;
  info.item.lParam = reinterpret_cast<LPARAM>(node);
  controls::NotifySelf(Handle(), info.hdr, TVN_ENDLABELEDIT);
}

void TCustomTreeView::PlaceEditor() {
  if (!FEditNode) return;
  const int row = RowOf(FEditNode);
  // When the node being edited no longer has a row, for example because an ancestor collapsed, the
  // edit ends and keeps what was typed.
  if (row < 0) FinishEdit(false);
  else FEditor->Follow(Layout(FEditNode, row).Label);
}

// ---- published properties ----

static const classes::TPublished<TCustomTreeView, TWinControl> CustomTreeViewInfo;
// Registers TTreeView's published properties on top of TCustomTreeView's and adds Images with its
// setter, so assigning it goes through SetImages.
static const classes::TPublished<TTreeView, TCustomTreeView> TreeViewInfo([](classes::TPublisher<TTreeView>& p) {
  PublishTreeView<TTreeView>(p);
  p.Component("Images", &TTreeView::Images, &TTreeView::SetImages);
});
