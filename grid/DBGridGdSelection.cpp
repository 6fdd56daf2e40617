// The selected rows (bookmarks in the dataset's order, found by binary search with a one-entry
// cache) and the grid's one multi-selection: rows, a cell rectangle, columns or everything.
#include <algorithm>

#include "grid/DBGridGd.h"
#include "grid/base/GdPlatform.h"
#include "platform/os/Painting.h"

namespace grid {
namespace {
// Messages carried by EInvalidGridOperation. The first comes from GetCurrentRowBookmark; the
// others come from TDBGridGdSelectionRect::Check when the rectangle is used without an active
// link.
const char* const SDataSetClosed = "Cannot perform this operation on a closed dataset";
const char* const SCellSelectedError = "Error in function TDBGridGdSelectionRect.CellSelected";
const char* const SBottomRowError = "Error in TDBGridGdSelectionRect.GetBottomRow";
const char* const SRectError = "Error in TDBGridGdSelectionRect";
// The "no cells" value returned by every SelectionScreenRect and by SelectedRowsGridRect when
// nothing selected is on screen.
constexpr TGridRect NoGridRect{-1, -1, -1, -1};

// Keeps the link's active record over a walk of its buffer.
class TActiveRecordKeeper {
 public:
  // Saves the active record at construction. The destructor puts it back, so a walk that throws
  // part way still leaves the link on its original record.
  explicit TActiveRecordKeeper(TDataLink* Link) : FLink(Link), FSaved(Link->ActiveRecord()) {}
  ~TActiveRecordKeeper() { FLink->SetActiveRecord(FSaved); }
  TActiveRecordKeeper(const TActiveRecordKeeper&) = delete;
  TActiveRecordKeeper& operator=(const TActiveRecordKeeper&) = delete;

 private:
  TDataLink* FLink;
  int FSaved;
};

// DisableControls now, EnableControls however the scope ends.
class TControlsDisabled {
 public:
  // Controls are re-enabled in the destructor even when the walk inside the scope throws.
  explicit TControlsDisabled(TDataSet* DataSet) : FDataSet(DataSet) { FDataSet->DisableControls(); }
  ~TControlsDisabled() { FDataSet->EnableControls(); }
  TControlsDisabled(const TControlsDisabled&) = delete;
  TControlsDisabled& operator=(const TControlsDisabled&) = delete;

 private:
  TDataSet* FDataSet;
};
}  // namespace
}  // namespace grid

// ---- selected rows ----

TBookmarkListGd::TBookmarkListGd(TCustomDBGridGd* Grid) : FGrid(Grid) {}

// Empties the list and resets the cache without going through Clear, so nothing is repainted and
// no selection event fires while the object is destroyed.
TBookmarkListGd::~TBookmarkListGd() {
  FBookmarks.clear();
  ListChanged();
}

// Can be null when the grid's link has no dataset; each caller here checks before use or goes
// through GetCurrentRowBookmark.
TDataSet* TBookmarkListGd::DataSet() const { return FGrid->DataLink()->DataSet(); }

// Must run after every change to FBookmarks: the cached index refers to a position in the old
// list.
void TBookmarkListGd::ListChanged() {
  FCachedBookmark.clear();
  FCachedIndex = -1;
}

const TBookmark& TBookmarkListGd::GetItem(int Index) const {
  if (Index < 0 || Index >= GetCount()) throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  return FBookmarks[static_cast<size_t>(Index)];
}

int TBookmarkListGd::CompareBookmarks(const TBookmark& A, const TBookmark& B) const {
  // Counts both paths: the dataset's comparison and the fallback.
  ++FComparisons;
  TDataSet* dataSet = DataSet();
  // With no dataset, bookmarks are ordered by TBookmark's own comparison operators.
  if (!dataSet) return A < B ? -1 : A == B ? 0 : 1;
  return CompareDataSetBookmarks(dataSet, A, B);
}

// A repeated look-up of the cached bookmark returns without any comparison. Otherwise this is a
// binary search of the list, which is kept in dataset order.
bool TBookmarkListGd::FindBookmark(const TBookmark& Bookmark, int& Index) {
  if (FCachedIndex >= 0 && Bookmark == FCachedBookmark) {
    Index = FCachedIndex;
    return FCachedFound;
  }
  bool found = false;
  int low = 0, high = GetCount() - 1;
  while (low <= high) {
    const int middle = (low + high) / 2;
    const int c = CompareBookmarks(FBookmarks[static_cast<size_t>(middle)], Bookmark);
    if (c < 0) {
      low = middle + 1;
    } else {
      high = middle - 1;
      if (c == 0) {
        found = true;
        // On a match, high drops below middle and low is set to middle, so the loop ends with
        // Index at the match.
        low = middle;
      }
    }
  }
  // When there is no match, low is the insertion point. Example: for [b1,b3,b5] and b4, middle 1
  // gives b3<b4 and low becomes 2; middle 2 gives b5>b4 and high becomes 1; the loop stops with
  // Index 2.
  Index = low;
  FCachedBookmark = Bookmark;
  FCachedIndex = low;
  FCachedFound = found;
  return found;
}

int TBookmarkListGd::IndexOfBookmark(const TBookmark& Bookmark) {
  int index = -1;
  return FindBookmark(Bookmark, index) ? index : -1;
}

TBookmark TBookmarkListGd::GetCurrentRowBookmark() const {
  TDataSet* dataSet = DataSet();
  // Raises EInvalidGridOperation while the link is closed or the dataset is missing or inactive.
  if (!FLinkOpen || !dataSet || !dataSet->Active()) throw EInvalidGridOperation(grid::SDataSetClosed);
  return dataSet->Bookmark();
}

// Goes through the look-up cache, so asking again for the same record costs no comparisons.
bool TBookmarkListGd::GetCurrentRowSelected() {
  const TBookmark bookmark = GetCurrentRowBookmark();
  int index = -1;
  return FindBookmark(bookmark, index);
}

void TBookmarkListGd::SetCurrentRowSelected(bool Value) {
  const TBookmark bookmark = GetCurrentRowBookmark();
  if (bookmark.empty()) return;  // an empty dataset has no current record
  int index = -1;
  // Nothing to do when the record already is (or isn't) listed. Otherwise index is the position to
  // insert at or erase from.
  if (FindBookmark(bookmark, index) == Value) return;
  // Inserting at the search position keeps the list in dataset order.
  if (Value) FBookmarks.insert(FBookmarks.begin() + index, bookmark);
  else FBookmarks.erase(FBookmarks.begin() + index);
  ListChanged();
  FGrid->InvalidateGridRow(FGrid->Row());
  TDBGridGdSelection* selection = FGrid->Selection();
  // Clear runs before the kind changes. Clear only empties the part named by the old kind, so the
  // row just inserted survives.
  if (selection->SelectionType() != gstRecordBookmarks && GetCount() > 0) {
    selection->Clear();
    selection->SetSelectionKind(gstRecordBookmarks);
  }
  // Drops the kind to gstNon when this removal left the list empty.
  selection->RefreshSelectionKind();
  selection->SelectionChanged();
}

void TBookmarkListGd::Clear() {
  // An empty list returns early, with no repaint and no event.
  if (FBookmarks.empty()) return;
  FBookmarks.clear();
  ListChanged();
  FGrid->Selection()->RefreshSelectionKind();
  FGrid->Invalidate();
  FGrid->Selection()->SelectionChanged();
}

void TBookmarkListGd::Delete() {
  TDataSet* dataSet = DataSet();
  if (!dataSet) return;
  {
    grid::TControlsDisabled disabled(dataSet);
    // Walks from the last entry down, so erasing entry i never shifts the entries still to be
    // visited.
    for (int i = GetCount() - 1; i >= 0; --i) {
      dataSet->GotoBookmark(FBookmarks[static_cast<size_t>(i)]);
      dataSet->Delete();
      FBookmarks.erase(FBookmarks.begin() + i);
      ListChanged();
    }
  }
  // Runs after the controls are enabled again, because the scope above has closed.
  FGrid->Selection()->RefreshSelectionKind();
}

void TBookmarkListGd::SelectAll() {
  if (!FLinkOpen) return;
  TDataSet* dataSet = DataSet();
  grid::TControlsDisabled disabled(dataSet);
  const TBookmark current = dataSet->Bookmark();
  // Its destructor returns to the starting record however the walk ends, if that record still
  // exists. It is declared after disabled, so it runs while the controls are still disabled.
  struct TReturn {
    TDataSet* DataSet;
    const TBookmark& Bookmark;
    ~TReturn() {
      if (!Bookmark.empty() && DataSet->BookmarkValid(Bookmark)) DataSet->GotoBookmark(Bookmark);
    }
  } back{dataSet, current};
  dataSet->First();
  while (!dataSet->Eof()) {
    // Each record goes through the same path as a single selection: search, insert and change
    // event.
    SetCurrentRowSelected(true);
    dataSet->Next();
  }
}

void TBookmarkListGd::SetLinkActive(bool Value) {
  // The list is emptied before the flag changes. Clear itself does not read FLinkOpen.
  Clear();
  FGrid->Selection()->RefreshSelectionKind();
  FLinkOpen = Value;
}

TGridRect TBookmarkListGd::SelectedRowsGridRect() {
  int first = -1, last = -1;
  TGridDataLinkGd* link = FGrid->DataLink();
  if (link->Active() && GetCount() > 0) {
    grid::TActiveRecordKeeper keep(link);
    // Only the records in the link's buffer are visited, so selected records scrolled out of view
    // are not counted.
    for (int i = 0; i < link->RecordCount(); ++i) {
      link->SetActiveRecord(i);
      if (IndexOfBookmark(DataSet()->Bookmark()) >= 0) {
        if (first < 0) first = i;
        last = i;
      }
    }
  }
  if (first < 0) return grid::NoGridRect;
  // The rows from the first to the last selected buffered record, across every column. Unselected
  // rows between them are included.
  return {0, FGrid->TitleOffset() + first, FGrid->ColCount() - 1, FGrid->TitleOffset() + last};
}

// ---- the selection ----

TDBGridGdSelection::TDBGridGdSelection(TCustomDBGridGd* Grid) : FGrid(Grid), FColumns(Grid), FRect(Grid) {}

// The grid owns this list; the selection only refers to it.
TBookmarkListGd* TDBGridGdSelection::Rows() const { return FGrid->SelectedRows(); }

bool TDBGridGdSelection::DataCellSelected(int DataCol, const TBookmark& Bookmark) {
  switch (FSelectionKind) {
    case gstRecordBookmarks: {
      int index = -1;
      return Rows()->FindBookmark(Bookmark, index);
    }
    // CellSelected raises through Check when the link is not active.
    case gstRectangle: return DataCol >= 0 && FRect.CellSelected(DataCol, Bookmark);
    case gstColumns:
      return DataCol >= 0 && DataCol < FGrid->Columns()->Count() && FColumns.Contains(FGrid->Columns()->Items(DataCol));
    case gstAll: return true;
    case gstNon: return false;
  }
  return false;
}

void TDBGridGdSelection::Clear() {
  // Its destructor sets gstNon even if clearing the part throws.
  struct TFinish {
    TDBGridGdSelection& S;
    ~TFinish() { S.FSelectionKind = gstNon; }
  } finish{*this};
  switch (FSelectionKind) {
    case gstRecordBookmarks: Rows()->Clear(); break;
    case gstRectangle: FRect.Clear(); break;
    case gstColumns: FColumns.Clear(); break;
    case gstAll: FGrid->Invalidate(); break;
    case gstNon: break;
  }
}

void TDBGridGdSelection::SelectAll() {
  if (FSelectionKind == gstAll) return;
  // Empties the previous kind's own storage before switching to the whole grid.
  if (FSelectionKind != gstNon) Clear();
  FSelectionKind = gstAll;
  FGrid->Invalidate();
}

// Only records the kind. The caller is responsible for repainting and for the event.
void TDBGridGdSelection::SetSelectionKind(TDBGridGdSelectionType Value) {
  if (Value == FSelectionKind) return;
  FSelectionKind = Value;
}

void TDBGridGdSelection::RefreshSelectionKind() {
  // A rows or columns selection whose list has become empty falls back to gstNon. A rectangle or
  // gstAll is left as it is.
  if ((FSelectionKind == gstRecordBookmarks && Rows()->GetCount() == 0) ||
      (FSelectionKind == gstColumns && FColumns.Count() == 0)) {
    FSelectionKind = gstNon;
    FGrid->Invalidate();
  }
}

void TDBGridGdSelection::DataLinkSwitched(bool Active) {
  // The row list is reset first, then the current kind's part is cleared.
  Rows()->SetLinkActive(Active);
  Clear();
}

TGridRect TDBGridGdSelection::SelectionScreenRect() {
  switch (FSelectionKind) {
    case gstRecordBookmarks: return Rows()->SelectedRowsGridRect();
    case gstRectangle: return FRect.SelectionScreenRect();
    case gstColumns: return FColumns.SelectionScreenRect();
    // Every cell, fixed rows and columns included.
    case gstAll: return {0, 0, FGrid->ColCount() - 1, FGrid->RowCount() - 1};
    case gstNon: break;
  }
  return grid::NoGridRect;
}

void TDBGridGdSelection::InvalidateSelection() {
  if (!FGrid->HandleAllocated()) return;
  if (FSelectionKind == gstAll) {
    FGrid->Invalidate();
    return;
  }
  if (FSelectionKind != gstNon) FGrid->InvalidateGridRect(SelectionScreenRect());
  // TitleOffset plus the active record gives the grid row of the current record, which is
  // repainted whatever the kind.
  if (FGrid->DataLink()->Active()) FGrid->InvalidateGridRow(FGrid->TitleOffset() + FGrid->DataLink()->ActiveRecord());
}

void TDBGridGdSelection::SelectionChanged() {
  // Raised only while a handler is assigned.
  if (FGrid->OnSelectionChanged) FGrid->OnSelectionChanged(FGrid);
}

// ---- selected columns ----

TDBGridGdSelection& TDBGridGdSelectionCols::Selection() const { return *FGrid->Selection(); }

bool TDBGridGdSelectionCols::Contains(TColumnGd* Column) const {
  return std::find(FList.begin(), FList.end(), Column) != FList.end();
}

void TDBGridGdSelectionCols::Add(TColumnGd* Column) {
  // Inserts before the first column with a higher Index, so FList stays sorted by Index. Add does
  // not check for duplicates; the callers here test Contains first.
  auto it = std::find_if(FList.begin(), FList.end(), [&](TColumnGd* c) { return c->Index() > Column->Index(); });
  FList.insert(it, Column);
}

void TDBGridGdSelectionCols::Remove(TColumnGd* Column) { std::erase(FList, Column); }

void TDBGridGdSelectionCols::InvalidateColumn(TColumnGd* Column) {
  // Grid column = data column Index + indicator offset. Example: Index 3 with an indicator gives
  // column 4. Columns beyond ColCount are skipped.
  const int col = Column->Index() + FGrid->IndicatorOffset();
  if (col < FGrid->ColCount()) FGrid->InvalidateGridRect({col, 0, col, FGrid->RowCount() - 1});
}

void TDBGridGdSelectionCols::Clear() {
  // The old columns are invalidated before the list empties so they repaint unselected. The event
  // fires even if the list was already empty.
  for (TColumnGd* column : FList) InvalidateColumn(column);
  FList.clear();
  FAnchorColumn = nullptr;
  Selection().SelectionChanged();
}

void TDBGridGdSelectionCols::MarkSelected(TColumnGd* Column, bool KeepOthers) {
  // A different kind is cleared first, so only one kind of selection exists at a time.
  if (Selection().SelectionType() != gstColumns) Selection().Clear();
  if (!KeepOthers) Clear();
  if (!Contains(Column)) Add(Column);
  FAnchorColumn = FShiftEndColumn = Column;
  Selection().SetSelectionKind(gstColumns);
  // A later shift-click starts a fresh range from this anchor.
  FShiftChangedColumns.clear();
  InvalidateColumn(Column);
}

void TDBGridGdSelectionCols::InvertSelect(TColumnGd* Column) {
  if (Selection().SelectionType() != gstColumns) Selection().Clear();
  if (Contains(Column)) Remove(Column);
  else Add(Column);
  FAnchorColumn = FShiftEndColumn = Column;
  // Toggling off the last column leaves no selection.
  Selection().SetSelectionKind(FList.empty() ? gstNon : gstColumns);
  FShiftChangedColumns.clear();
}

void TDBGridGdSelectionCols::SelectShift(TColumnGd* Column) {
  if (Selection().SelectionType() != gstColumns) Selection().Clear();
  if (!FAnchorColumn) {
    MarkSelected(Column, true);
    // With no anchor, the click behaves like a plain mark that keeps the other columns.
    FAnchorColumn = Column;
  } else {
    TDBGridColumnsGd* columns = FGrid->Columns();
    const int a = FAnchorColumn->Index();
    const int s = FShiftEndColumn ? FShiftEndColumn->Index() : a;
    const int c = Column->Index();
    // The range runs from s to c by step; at index flip, adding turns on. Example: anchor 2, old
    // end 5, click 3 gives step -1, adding false, end 4, so columns 5 and 4 are taken back. A
    // click on 0 instead sets flip 2: 5, 4 and 3 are taken back, then 1 and 0 are added.
    int start = s, end = c, step = 1, flip = -1;
    bool adding = true;
    if (c == s) {
      start = end = c;
    } else if (a < s) {
      if (c > s) {
        step = 1;
      } else {
        step = -1;
        adding = false;
        if (c < a) flip = a;
        else end = c + 1;
      }
    } else if (a > s) {
      if (c < s) {
        step = -1;
      } else {
        step = 1;
        adding = false;
        if (c > a) flip = a;
        else end = c - 1;
      }
    } else {
      // No earlier extent: walk from the anchor toward c.
      start = a;
      step = c < a ? -1 : 1;
    }
    // A listed anchor makes the sweep add columns. An unlisted anchor makes it remove them.
    const bool anchorListed = Contains(FAnchorColumn);
    auto changed = [&](TColumnGd* col) {
      return std::find(FShiftChangedColumns.begin(), FShiftChangedColumns.end(), col);
    };
    // The loop stops after handling end, so end is included in either direction. Indexes outside
    // the columns are skipped.
    for (int i = start;; i += step) {
      if (i == flip) adding = true;
      if (i >= 0 && i < columns->Count()) {
        TColumnGd* col = columns->Items(i);
        const bool listed = Contains(col);
        if (adding && anchorListed) {
          if (!listed && col->Visible()) {
            Add(col);
            InvalidateColumn(col);
            FShiftChangedColumns.push_back(col);
            Selection().SelectionChanged();
          }
        } else if (adding) {
          // Removes listed columns, never the anchor, and records each one so a later shrink can
          // restore it.
          if (listed && col != FAnchorColumn) {
            Remove(col);
            InvalidateColumn(col);
            FShiftChangedColumns.push_back(col);
            Selection().SelectionChanged();
          }
        } else if (anchorListed) {
          if (listed && col != FAnchorColumn) {
            // While shrinking, only columns that an earlier shift step added are removed again.
            // Columns selected before the sweep stay.
            if (auto it = changed(col); it != FShiftChangedColumns.end()) {
              Remove(col);
              FShiftChangedColumns.erase(it);
            }
            InvalidateColumn(col);
            Selection().SelectionChanged();
          }
        } else if (!listed && col->Visible()) {
          // Restores only columns that this sweep removed earlier.
          if (auto it = changed(col); it != FShiftChangedColumns.end()) {
            Add(col);
            FShiftChangedColumns.erase(it);
          }
          InvalidateColumn(col);
          Selection().SelectionChanged();
        }
      }
      if (i == end) break;
    }
  }
  FShiftEndColumn = Column;
  Selection().SetSelectionKind(FList.empty() ? gstNon : gstColumns);
}

void TDBGridGdSelectionCols::Refresh() {
  TDBGridColumnsGd* columns = FGrid->Columns();
  // Drops columns the grid no longer holds.
  std::erase_if(FList, [&](TColumnGd* c) {
    for (int i = 0; i < columns->Count(); ++i)
      if (columns->Items(i) == c) return false;
    return true;
  });
  // Sorts by current Index again after columns have moved.
  std::sort(FList.begin(), FList.end(), [](TColumnGd* x, TColumnGd* y) { return x->Index() < y->Index(); });
}

TGridRect TDBGridGdSelectionCols::SelectionScreenRect() const {
  if (FList.empty()) return grid::NoGridRect;
  // The span from the lowest to the highest selected column, including unselected columns between
  // them.
  int lo = FList.front()->Index(), hi = lo;
  for (TColumnGd* c : FList) {
    lo = std::min(lo, c->Index());
    hi = std::max(hi, c->Index());
  }
  return {lo + FGrid->IndicatorOffset(), 0, hi + FGrid->IndicatorOffset(), FGrid->RowCount()};
}

// ---- the cell rectangle ----

bool TDBGridGdSelectionRect::IsValid() const {
  // Needs a data source with a dataset and an active link. Every corner and cell query checks this
  // through Check.
  return FGrid->DataSource() && FGrid->DataSource()->DataSet() && FGrid->DataLink()->Active();
}

void TDBGridGdSelectionRect::Check(const char* Message) const {
  if (!IsValid()) throw EInvalidGridOperation(Message);
}

int TDBGridGdSelectionRect::Compare(const TBookmark& A, const TBookmark& B) const {
  return CompareDataSetBookmarks(FGrid->DataLink()->DataSet(), A, B);
}

TBookmark TDBGridGdSelectionRect::CornerTopRow() const {
  Check(grid::SRectError);
  // Ties give the anchor, so equal corners make both this and GetBottomRow return the anchor.
  return Compare(FAnchorBookmark, FShiftBookmark) <= 0 ? FAnchorBookmark : FShiftBookmark;
}

TBookmark TDBGridGdSelectionRect::GetBottomRow() const {
  Check(grid::SBottomRowError);
  return Compare(FAnchorBookmark, FShiftBookmark) < 0 ? FShiftBookmark : FAnchorBookmark;
}

int TDBGridGdSelectionRect::CornerLeftColumn() const {
  Check(grid::SRectError);
  return std::min(FAnchorCol, FShiftColumn);
}

int TDBGridGdSelectionRect::CornerRightColumn() const {
  Check(grid::SRectError);
  return std::max(FAnchorCol, FShiftColumn);
}

bool TDBGridGdSelectionRect::CellSelected(int DataCol, const TBookmark& Bookmark) const {
  Check(grid::SCellSelectedError);
  // All bounds are inclusive. Rows are compared in dataset order, not by screen position.
  return Compare(CornerTopRow(), Bookmark) <= 0 && Compare(Bookmark, GetBottomRow()) <= 0 &&
         CornerLeftColumn() <= DataCol && DataCol <= CornerRightColumn();
}

void TDBGridGdSelectionRect::Clear() {
  // -1 marks "no rectangle". MarkSelected then takes the next cell as a new anchor.
  FAnchorCol = FShiftColumn = -1;
  FAnchorBookmark.clear();
  FShiftBookmark.clear();
  FGrid->Invalidate();
  FGrid->Selection()->SelectionChanged();
}

void TDBGridGdSelectionRect::MarkSelected(int DataCol, const TBookmark& Bookmark, bool Extend) {
  TDBGridGdSelection* selection = FGrid->Selection();
  if (selection->SelectionType() != gstRectangle) selection->Clear();
  // The old corners are copied before they are overwritten, so the repaint can compare the old box
  // with the new one.
  const int oldAnchorCol = FAnchorCol, oldShiftCol = FShiftColumn;
  const TBookmark oldAnchor = FAnchorBookmark, oldShift = FShiftBookmark;
  // Extend moves only the shift corner, unless no anchor exists yet.
  if (FAnchorCol == -1 || !Extend) {
    FAnchorCol = DataCol;
    FAnchorBookmark = Bookmark;
  }
  FShiftColumn = DataCol;
  FShiftBookmark = Bookmark;
  // A single cell (same column, same bookmark) is not a rectangle. A rectangle that shrinks back
  // to one cell becomes gstNon.
  if (FAnchorCol == FShiftColumn) {
    if (FAnchorBookmark != FShiftBookmark) selection->SetSelectionKind(gstRectangle);
    else if (selection->SelectionType() == gstRectangle) selection->SetSelectionKind(gstNon);
  } else {
    selection->SetSelectionKind(gstRectangle);
  }
  // With no window there is nothing to repaint, and the change event below is not reached either.
  if (!FGrid->HandleAllocated()) return;
  TRect before{};
  // Stays empty when there was no previous box, and then the else branch repaints the new box
  // whole.
  if (oldAnchorCol >= 0 && !oldAnchor.empty()) before = BoxRect(oldAnchorCol, oldAnchor, oldShiftCol, oldShift);
  const TRect after = BoxRect(FAnchorCol, FAnchorBookmark, FShiftColumn, FShiftBookmark);
  // Only the cells whose state changed repaint: the symmetric difference of the two boxes.
  std::vector<TRect> parts;
  TRect common;
  if (!before.IsEmpty() && IntersectRect(&common, &before, &after)) {
    TRect all;
    UnionRect(&all, &before, &after);
    auto add = [&](TRect R) {
      if (R.IsEmpty()) return;
      // Keep only what lies in one of the boxes.
      TRect inBefore, inAfter;
      if (IntersectRect(&inBefore, &R, &before)) parts.push_back(inBefore);
      if (IntersectRect(&inAfter, &R, &after)) parts.push_back(inAfter);
    };
    // Four strips of the union around the overlap: left, above, right and below. Example: before
    // {0,0,3,3}, after {1,1,4,4}, overlap {1,1,3,3}. Clipping keeps {0,0,1,3} and {1,0,3,1} from
    // before, and {3,1,4,4} and {1,3,3,4} from after.
    add({all.Left, all.Top, common.Left, all.Bottom});
    add({common.Left, all.Top, common.Right, common.Top});
    add({common.Right, all.Top, all.Right, all.Bottom});
    add({common.Left, common.Bottom, common.Right, all.Bottom});
  } else {
    parts.push_back(before);
    parts.push_back(after);
  }
  for (const TRect& r : parts)
    if (!r.IsEmpty()) ::InvalidateRect(FGrid->Handle(), &r, FALSE);
  // Raised only when the window exists and the repaint has been queued.
  selection->SelectionChanged();
}

TRect TDBGridGdSelectionRect::BoxRect(int Col1, const TBookmark& Row1, int Col2, const TBookmark& Row2) {
  TGridDataLinkGd* link = FGrid->DataLink();
  // Returns an empty rectangle when the link is invalid or holds no records.
  if (!IsValid() || link->RecordCount() == 0) return {};
  TDataSet* dataSet = link->DataSet();
  const bool ordered = Compare(Row1, Row2) <= 0;
  const TBookmark& upper = ordered ? Row1 : Row2;
  const TBookmark& lower = ordered ? Row2 : Row1;
  const int count = link->RecordCount();
  // top starts past the buffer and bottom past the visible rows. These values stand when a corner
  // is not among the buffered records.
  int top = count, bottom = FGrid->VisibleDataRowCount();
  {
    grid::TActiveRecordKeeper keep(link);
    link->SetActiveRecord(0);
    // A top corner that lies before the first buffered record is clipped to row 0.
    if (Compare(upper, dataSet->Bookmark()) < 0) {
      top = 0;
    } else {
      for (int i = 0; i < count; ++i) {
        link->SetActiveRecord(i);
        if (Compare(dataSet->Bookmark(), upper) == 0) {
          top = i;
          break;
        }
      }
    }
    link->SetActiveRecord(count - 1);
    // The bottom corner is searched for only if it is not after the last buffered record.
    // Otherwise bottom stays at the visible-row count.
    if (Compare(lower, dataSet->Bookmark()) <= 0) {
      for (int i = 0; i < count; ++i) {
        link->SetActiveRecord(i);
        if (Compare(dataSet->Bookmark(), lower) == 0) {
          bottom = i;
          break;
        }
      }
    }
  }
  const int offset = FGrid->TitleOffset(), ind = FGrid->IndicatorOffset();
  // Adds the title and indicator offsets, then asks the grid for the client rectangle of those
  // cells.
  return FGrid->BoxRectOf(std::min(Col1, Col2) + ind, top + offset, std::max(Col1, Col2) + ind, bottom + offset);
}

TGridRect TDBGridGdSelectionRect::SelectionScreenRect() {
  TGridRect result = grid::NoGridRect;
  if (FAnchorCol < 0 || !IsValid()) return result;
  TGridDataLinkGd* link = FGrid->DataLink();
  TDataSet* dataSet = link->DataSet();
  const TBookmark topRow = CornerTopRow(), bottomRow = GetBottomRow();
  int top = -1, bottom = -1;
  {
    grid::TActiveRecordKeeper keep(link);
    for (int i = 0; i < link->RecordCount(); ++i) {
      link->SetActiveRecord(i);
      const TBookmark b = dataSet->Bookmark();
      // Buffered records run in dataset order. top becomes the first one at or after the top
      // corner, and bottom the last one at or before the bottom corner. Example: a rectangle from
      // above the screen down to buffered row 4 gives top 0 and bottom 4.
      if (top < 0 && Compare(b, topRow) >= 0) top = i;
      if (Compare(b, bottomRow) <= 0) bottom = i;
    }
  }
  // Neither a visible record inside the range nor the range itself on screen means no rectangle.
  if (top < 0 || bottom < 0) return result;
  const int offset = FGrid->TitleOffset(), ind = FGrid->IndicatorOffset();
  return {CornerLeftColumn() + ind, offset + top, CornerRightColumn() + ind, offset + bottom};
}
