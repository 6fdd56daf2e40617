// The grid's keyboard and mouse: keys move the dataset and the current column, Shift and Ctrl
// extend the row, rectangle and column selections, Down at the end appends, Ctrl+Delete asks
// and deletes; presses take the focus first, select rows from their anchor, press titles and
// step check cells on release; OnMouseDown, OnMouseMove and OnCellClick fire after the grid's
// own handling.
#include "grid/DBGridGd.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <vector>

#include "platform/controls/Dialogs.h"
#include "platform/os/Clipboard.h"
#include "platform/os/Cursors.h"
#include "platform/os/Input.h"
#include "platform/os/Timers.h"
#include "platform/rtl/FlagScope.h"
#include "platform/rtl/Strings.h"

// The names are listed in the same order as the enumerators alopInsertGd to alopAppendGd, so the
// list has to change together with the enumeration. The function-local static is built on the
// first call and every later call returns that same object.
const classes::TEnumInfo& EnumInfo(TDBGridGdAllowedOperation) {
  static const classes::TEnumInfo info{"TDBGridGdAllowedOperation",
                                       {"alopInsertGd", "alopUpdateGd", "alopDeleteGd", "alopAppendGd"}};
  return info;
}
// As above, the five names follow the order of the TDBGridGdEditAction enumerators. Keep the two
// lists in step when an action is added.
const classes::TEnumInfo& EnumInfo(TDBGridGdEditAction) {
  static const classes::TEnumInfo info{"TDBGridGdEditAction",
                                       {"geaCutGd", "geaCopyGd", "geaPasteGd", "geaDeleteGd", "geaSelectAllGd"}};
  return info;
}

namespace grid {
// Incremental search and the find dialog share Ctrl+F by default. KeyDown tests the search
// shortcut first, so Ctrl+F opens the dialog directly only when dghIncSearch is off. While a
// search is running and dghDialogFind is set, a second Ctrl+F ends the search and opens the
// dialog.
TShortCut IncSearchShortCut = ShortCut('F', {ssCtrl});
TShortCut FindDialogShortCut = ShortCut('F', {ssCtrl});
// Ctrl+Enter and Ctrl+Shift+Enter are kept as separate values so that either one can be reassigned
// on its own.
TShortCut SearchNextShortCut = ShortCut(VK_RETURN, {ssCtrl});
TShortCut SearchPriorShortCut = ShortCut(VK_RETURN, {ssCtrl, ssShift});
// KeyDown compares the pressed combination with this shortcut before any search shortcut, so this
// shortcut wins over them when both match.
TShortCut CopyFromPreviousShortCut = ShortCut(222, {ssCtrl});

namespace {
// Holds the grid's update lock for a scope; painting held back meanwhile is done at the end.
class TUpdateLockScope {
 public:
  // Locks are counted. Nested scopes therefore repaint only once, when the outermost one ends and
  // the count returns to zero.
  explicit TUpdateLockScope(TCustomDBGridGd& Grid) : FGrid(Grid) { FGrid.LockUpdate(); }
  ~TUpdateLockScope() {
    FGrid.UnlockUpdate();
    // Update is skipped while an outer lock is still held or the window has no handle, because
    // there is nothing to paint yet.
    if (FGrid.UpdateLock() == 0 && FGrid.HandleAllocated()) FGrid.Update();
  }
  // Copying is disabled so that each LockUpdate is matched by exactly one UnlockUpdate.
  TUpdateLockScope(const TUpdateLockScope&) = delete;
  TUpdateLockScope& operator=(const TUpdateLockScope&) = delete;

 private:
  TCustomDBGridGd& FGrid;
};

// Returns false for a null column. Delete, Space, double clicks and single clicks step or clear
// the values of these two cell kinds.
bool IsCheckOrImage(TColumnGd* Column) {
  return Column && (Column->CellKind() == ckImage || Column->CellKind() == ckCheckbox);
}
}  // namespace
}  // namespace grid

// ---- what may be done ----

bool TCustomDBGridGd::CanSelectRows() const {
  // Rows can be selected only when both are true: multi-selection is on and bookmark selections
  // are allowed.
  return FOptions.Contains(dgMultiSelect) && FAllowedSelections.Contains(gstRecordBookmarks);
}

// In row-select mode a rectangle is never allowed, because the current cell always spans the whole
// row.
bool TCustomDBGridGd::CanSelectRectangle() const {
  return FOptions.Contains(dgMultiSelect) && FAllowedSelections.Contains(gstRectangle) &&
         !FOptions.Contains(dgRowSelect);
}

// Each of the five conditions is required: an active link, a dataset, a dataset that can be
// modified, a grid that is not read-only and a link that is not read-only.
bool TCustomDBGridGd::CanModifyDataSet() const {
  TDataSet* dataSet = FDataLink->DataSet();
  return FDataLink->Active() && dataSet && dataSet->CanModify() && !FReadOnly && !FDataLink->ReadOnly();
}

// At design time the press always goes ahead. On a form, a control that cannot take focus refuses
// the press.
bool TCustomDBGridGd::TryAcquireFocus() {
  if (HasState(csDesigning)) return true;
  if (!CanFocus() && GetParentForm(this)) return false;
  if (!Focused()) SetFocus();
  // SetFocus may leave another control active. In that case capture is released and false is
  // returned, so MouseDown stops before a selection starts on a grid without focus.
  if (!IsActiveControl()) {
    SetMouseCapture(false);
    return false;
  }
  return true;
}

// ---- selection steps ----

void TCustomDBGridGd::ClearSelectionIfAllowed() {
  // Without dghClearSelection the selected rows and the selection are kept. The anchor is dropped
  // in every case, so the next extended move starts a new range from the row it starts on.
  const bool clear = FOptionsGd.Contains(dghClearSelection);
  if (FOptions.Contains(dgMultiSelect) && clear) FSelectedRows->Clear();
  FAnchorSet = false;
  if (FSelection->SelectionType() != gstNon && clear) {
    FSelection->Clear();
    Invalidate();
    InvalidateEditor();
  }
}

// The dataset must exist, because it is dereferenced without a check. Later marks compare against
// the anchor's bookmark and its original selected state.
void TCustomDBGridGd::SetRowAnchor() {
  TDataSet* dataSet = FDataLink->DataSet();
  FAnchor = dataSet->Bookmark();
  FAnchorWasSelected = FSelectedRows->GetCurrentRowSelected();
  FAnchorSet = true;
}

// In invert mode each row passed over gets the opposite of the anchor's original state. Otherwise
// it is selected. Example: the anchor was selected and Ctrl is held, so the rows swept over become
// unselected.
void TCustomDBGridGd::MarkCurrentRow() { FSelectedRows->SetCurrentRowSelected(FInvertMode ? !FAnchorWasSelected : true); }

// With Distance 0, an inactive link or no dataset, the method does nothing. The update lock keeps
// the steps of a long move from repainting one by one.
void TCustomDBGridGd::MoveWithSelection(bool Extend, int Distance, bool RowsMode, bool ToEnd) {
  TDataSet* dataSet = FDataLink->DataSet();
  if (!FDataLink->Active() || !dataSet || Distance == 0) return;
  grid::TUpdateLockScope lock(*this);
  // Row mode walks one record at a time, so each record passed can be marked or unmarked. Example:
  // Distance -3 gives step -1 and three iterations; ToEnd gives INT_MAX iterations, ended by the
  // dataset's edge.
  if (RowsMode || FOptions.Contains(dgRowSelect)) {
    const bool selectable = Extend && CanSelectRows();
    const int step = Distance < 0 ? -1 : 1;
    int remaining = ToEnd ? INT_MAX : std::abs(Distance);
    // An anchor whose record is gone is dropped. A new anchor is then set at the current row.
    if (FAnchorSet && !dataSet->BookmarkValid(FAnchor)) FAnchorSet = false;
    while (remaining-- > 0) {
      bool marks = false;
      if (FOptions.Contains(dgMultiSelect)) {
        if (!selectable) {
          ClearSelectionIfAllowed();
        } else if (FAnchorSet) {
          // A positive side means the current row lies after the anchor. Moving back toward the
          // anchor, the row being left is reset (cleared, or in invert mode returned to the
          // anchor's original state), so the range shrinks. Moving away, the row arrived at is
          // marked after the move.
          const int side = dataSet->CompareBookmarks(dataSet->Bookmark(), FAnchor);
          if ((side > 0 && step < 0) || (side < 0 && step > 0))
            FSelectedRows->SetCurrentRowSelected(FInvertMode && FAnchorWasSelected);
          else
            marks = true;
        } else {
          // There is no anchor yet, so the starting row becomes the anchor and is marked before
          // the first step.
          SetRowAnchor();
          MarkCurrentRow();
          marks = true;
        }
      }
      // A move of zero records means the dataset's first or last record was reached. The loop
      // stops here, which is also how a ToEnd walk ends.
      if (dataSet->MoveBy(step) == 0) break;
      // Marking happens after the move, so the row landed on joins the range.
      if (marks) MarkCurrentRow();
    }
    return;
  }
  // The call with false is made at the starting cell, and only when no rectangle exists yet. The
  // call with true is made at the cell reached. An existing rectangle therefore keeps its first
  // corner.
  if (Extend && CanSelectRectangle()) {
    TDBGridGdSelectionRect* rect = FSelection->Rect();
    if (FSelection->SelectionType() != gstRectangle) rect->MarkSelected(SelectedIndex(), dataSet->Bookmark(), false);
    // For ToEnd, Distance only gives the direction: 1 goes to the last record and -1 to the first.
    if (ToEnd && Distance == 1) dataSet->Last();
    else if (ToEnd && Distance == -1) dataSet->First();
    else dataSet->MoveBy(Distance);
    rect->MarkSelected(SelectedIndex(), dataSet->Bookmark(), true);
    return;
  }
  // A plain move leaves the selection as it is. Callers clear it first when they need to.
  dataSet->MoveBy(Distance);
}

// An inserted record that is still unmodified is not kept. If it was appended at the end, Down
// does nothing, so no second empty record is added. Otherwise the insert is cancelled instead of
// moving.
void TCustomDBGridGd::MoveDownOrAppend(bool Extend) {
  TDataSet* dataSet = FDataLink->DataSet();
  if (!FDataLink->Active() || !dataSet) return;
  if (dataSet->State() == dsInsert && !dataSet->Modified()) {
    if (dataSet->InsertingAtEnd()) return;
    dataSet->Cancel();
  } else if (Extend) {
    // Shift extends rows, unless rectangles are allowed, in which case it extends the rectangle.
    MoveWithSelection(true, 1, !FAllowedSelections.Contains(gstRectangle), false);
  } else {
    MoveWithSelection(false, 1, true, false);
  }
  // Reaching Eof in browse state appends a new record, provided editing and appending are
  // permitted. This also happens right after cancelling an insert that left the cursor on the last
  // record.
  if (dataSet->Eof() && dataSet->State() == dsBrowse && CanModifyDataSet() && FOptions.Contains(dgEditing) &&
      FAllowedOperations.Contains(alopAppendGd))
    dataSet->Append();
}

void TCustomDBGridGd::MoveUp(bool Extend) {
  TDataSet* dataSet = FDataLink->DataSet();
  if (!FDataLink->Active() || !dataSet) return;
  // An empty record appended at the end is cancelled, which takes the cursor back up. No further
  // move is made, so Up never skips a record here.
  if (dataSet->State() == dsInsert && !dataSet->Modified() && dataSet->InsertingAtEnd()) {
    dataSet->Cancel();
    return;
  }
  if (Extend) MoveWithSelection(true, -1, !FAllowedSelections.Contains(gstRectangle), false);
  else MoveWithSelection(false, -1, true, false);
}

void TCustomDBGridGd::TabToNextColumn(bool Forward) {
  // The count excludes the indicator column. Column indexes in this method are data columns, and
  // FIndicatorOffset is added back only when talking to the base grid.
  const int count = ColCount() - FIndicatorOffset;
  if (count <= 0 || !FDataLink->Active()) return;
  ClearSelectionIfAllowed();
  grid::TUpdateLockScope lock(*this);
  // The clamp keeps start within 0 to count-1, whatever SelectedIndex reports.
  const int start = std::clamp(SelectedIndex(), 0, count - 1);
  int column = start;
  do {
    // Going past either end wraps to the other end and moves the record, which may append. Example
    // with 3 columns, start 2 and Forward: column 3 is not below count, so the record moves down
    // and column 0 is tried.
    column += Forward ? 1 : -1;
    if (column >= count) {
      MoveDownOrAppend(false);
      column = 0;
    } else if (column < 0) {
      MoveUp(false);
      column = count - 1;
    }
    // Coming back to the start means no other column qualified. The column stays as it was, though
    // the record may already have moved.
    if (column == start) return;
  } while (!TabStops(column + FIndicatorOffset) || ColWidths(column + FIndicatorOffset) < 1);
  SelectDataColumn(column, 0, false);
}

// With count 0 nothing happens. Column is a data-column index.
void TCustomDBGridGd::SelectDataColumn(int Column, int Direction, bool Extend) {
  const int count = ColCount() - FIndicatorOffset;
  if (count <= 0) return;
  TDataSet* dataSet = FDataLink->DataSet();
  // The rectangle's first corner is marked at the old cell before the move, and its second corner
  // at the new cell at the end.
  const bool rectangle = Extend && CanSelectRectangle() && FDataLink->Active() && dataSet;
  if (rectangle && FSelection->SelectionType() != gstRectangle)
    FSelection->Rect()->MarkSelected(SelectedIndex(), dataSet->Bookmark(), false);
  // Pending editor text is posted to the field before the column is left.
  if (FDataLink->Active()) FDataLink->UpdateRecord();
  Column = std::clamp(Column, 0, count - 1);
  // Direction steps over hidden columns. Example: column 4 has zero width and Direction is -1, so
  // column 3 is tried. Stepping past either end returns with nothing changed.
  if (Direction != 0)
    while (ColWidths(Column + FIndicatorOffset) < 1) {
      Column += Direction;
      if (Column < 0 || Column >= count) return;
    }
  if (Column != SelectedIndex()) {
    // A ColExit handler that selects a column again reaches this check and returns, so the exit is
    // not entered twice.
    if (FInColExit) return;
    const int before = Col();
    {
      rtl::TFlagScope inExit(FInColExit);
      ColExit();
    }
    // If the ColExit handler moved the grid elsewhere, this call yields to that move.
    if (Col() != before) return;
    if (!FOptions.Contains(dgAlwaysShowEditor)) HideEditor();
    if (!FOptions.Contains(dgRowSelect)) {
      // FColExitDone is set only while MoveColRow runs, so the move made here is marked as already
      // having passed through ColExit.
      rtl::TFlagScope exitDone(FColExitDone);
      MoveColRow(Column + FIndicatorOffset, Row(), true, true);
    }
    // In row-select mode the column is not moved, but ColEnter still fires.
    ColEnter();
  }
  if (rectangle) FSelection->Rect()->MarkSelected(SelectedIndex(), dataSet->Bookmark(), true);
  // Any column selection, even to the same column, ends a running incremental search.
  StopIncSearch();
}

bool TCustomDBGridGd::ConfirmDelete() {
  // One selected row or none asks about a single record, two or more ask about all selected
  // records.
  const std::string question = FSelectedRows->GetCount() < 2 ? "Delete record?" : "Delete all selected records?";
  // Without dgConfirmDelete the deletion goes ahead without a question. With it, any answer except
  // Cancel confirms.
  if (!FOptions.Contains(dgConfirmDelete)) return true;
  return MessageDlg(question, mtConfirmation, mbOKCancel, 0) != mrCancel;
}

void TCustomDBGridGd::CopyFromPreviousRecord() {
  TColumnGd* column = SelectedField();
  // The row above must be in the link's record buffer. ActiveRecord 0 (the first row shown)
  // therefore copies nothing.
  if (!FDataLink->Active() || FDataLink->ActiveRecord() <= 0 || !column || !column->Field()) return;
  TField* field = column->Field();
  // A lookup field copies its key fields' values rather than its displayed value, so writing it
  // back sets the keys that select the same lookup result.
  const bool lookup = field->FieldKind() == fkLookup && !field->KeyFields().empty();
  Variant value;
  {
    // The scope moves the link's active record to the row above only for this block, so the value
    // is read from there and the current record is untouched.
    const TActiveRecordScope above(*FDataLink, FDataLink->ActiveRecord() - 1);
    value = lookup ? field->DataSet()->FieldValues(field->KeyFields()) : field->AsVariant();
  }
  // Permission is checked after reading, so a cell that cannot be modified is left as it is.
  if (!column->CanModifyCell(true)) return;
  ClearSelectionIfAllowed();
  column->WriteCellValue("", value, false);
}

// ---- keys ----

void TCustomDBGridGd::KeyDown(WORD& Key, TShiftState Shift) {
  // Recomputed on every key. Ctrl, or a grid that never clears selections, makes row marks toggle
  // relative to the anchor.
  FInvertMode = Shift.Contains(ssCtrl) || !FOptionsGd.Contains(dghClearSelection);
  // A handler that sets Key to 0 stops all of the grid's own key handling.
  TCustomControl::KeyDown(Key, Shift);  // OnKeyDown first
  if (Key == 0) return;
  // Left and Right are swapped in right-to-left layout, so the code below can always treat Right
  // as the next column.
  if (UseRightToLeftAlignment()) {
    if (Key == VK_LEFT) Key = VK_RIGHT;
    else if (Key == VK_RIGHT) Key = VK_LEFT;
  }
  TDataSet* dataSet = FDataLink->DataSet();
  if (!FDataLink->Active() || !dataSet || !CanGridAcceptKey(Key, Shift)) return;
  if (EnterFilterRowByKey(Key, Shift)) {
    Key = 0;
    return;
  }
  const TShortCut shortCut = ShortCut(Key, Shift);
  // The shortcut tests run in a fixed order: copy from the previous record, incremental search,
  // find dialog, then keys a running search consumes. Each one that fires zeroes Key.
  if (shortCut == grid::CopyFromPreviousShortCut) {
    CopyFromPreviousRecord();
    Key = 0;
    return;
  }
  if (shortCut == grid::IncSearchShortCut && FOptionsGd.Contains(dghIncSearch)) {
    if (FIncSearchActive && FOptionsGd.Contains(dghDialogFind) && grid::FindDialogShortCut == shortCut) {
      StopIncSearch();
      OpenFindDialog();
    } else {
      IncSearchStep("", -1, 0);
    }
    Key = 0;
    return;
  }
  if (shortCut == grid::FindDialogShortCut && FOptionsGd.Contains(dghDialogFind)) {
    OpenFindDialog();
    Key = 0;
    return;
  }
  if (FIncSearchActive && IncSearchKeyDown(Key, Shift)) {
    Key = 0;
    return;
  }
  // Ctrl combinations and plain keys go to separate handlers.
  if (Shift.Contains(ssCtrl)) KeyDownWithCtrl(Key, Shift);
  else KeyDownPlain(Key, Shift);
  // Delete without Ctrl, with or without Shift, reaches this line with Key still set, because
  // KeyDownPlain never zeroes Key for Delete.
  if (Key == VK_DELETE && !Shift.Contains(ssCtrl)) DeleteByKey();
}

void TCustomDBGridGd::KeyDownPlain(WORD& Key, TShiftState Shift) {
  TDataSet* dataSet = FDataLink->DataSet();
  const bool extend = Shift.Contains(ssShift);
  const bool multi = FOptions.Contains(dgMultiSelect);
  const bool rowSelect = FOptions.Contains(dgRowSelect);
  const int dataCols = ColCount() - FIndicatorOffset;
  switch (Key) {
    case VK_TAB:
      // Alt+Tab is left to the system.
      if (Shift.Contains(ssAlt)) return;
      TabToNextColumn(!extend);
      break;
    case VK_RETURN:
      // Enter moves like Tab only with dghEnterAsTab. Otherwise Key is kept for other handling.
      if (!FOptionsGd.Contains(dghEnterAsTab)) return;
      TabToNextColumn(!extend);
      break;
    case VK_ESCAPE:
      // Escape drops the link's pending changes and the selection. Perform(WM_CANCELMODE) ends a
      // sizing or column move, frozen sizing (mode 6) or record moving (mode 7).
      FDataLink->Reset();
      ClearSelectionIfAllowed();
      if (!FOptions.Contains(dgAlwaysShowEditor)) HideEditor();
      if (FGridState != gsNormal || FMouseTrackMode == 6 || FMouseTrackMode == 7) Perform(WM_CANCELMODE, 0, 0);
      break;
    case VK_PRIOR:
    case VK_NEXT: {
      // A page is the number of data rows shown, negative for Page Up.
      const int rows = Key == VK_NEXT ? VisibleDataRowCount() : -VisibleDataRowCount();
      if (extend && multi) {
        MoveWithSelection(true, rows, !FAllowedSelections.Contains(gstRectangle), false);
      } else {
        ClearSelectionIfAllowed();
        MoveBy(rows);
      }
      break;
    }
    case VK_END:
    case VK_HOME: {
      const bool end = Key == VK_END;
      // With more than one data column and no row select, Home and End go to the first or last
      // column, stepping inward past hidden ones. Otherwise they go to the first or last record.
      if (dataCols > 1 && !rowSelect) {
        SelectDataColumn(end ? dataCols - 1 : 0, end ? -1 : 1, extend && multi);
      } else if (extend && multi) {
        // Distance 1 or -1 with ToEnd extends the selection to the last or first record.
        MoveWithSelection(true, end ? 1 : -1, false, true);
      } else {
        ClearSelectionIfAllowed();
        if (end) dataSet->Last();
        else dataSet->First();
      }
      break;
    }
    case VK_LEFT:
    case VK_RIGHT: {
      const int step = Key == VK_RIGHT ? 1 : -1;
      // In row-select mode Left and Right scroll the view by one column, bounded by the fixed
      // columns and the last column.
      if (rowSelect) {
        if (step < 0 && LeftCol() > FixedCols()) SetLeftCol(LeftCol() - 1);
        else if (step > 0 && LeftCol() + VisibleColCount() < ColCount()) SetLeftCol(LeftCol() + 1);
      } else if (extend && multi) {
        SelectDataColumn(SelectedIndex() + step, step, true);
      } else {
        ClearSelectionIfAllowed();
        SelectDataColumn(SelectedIndex() + step, step, false);
      }
      break;
    }
    case VK_UP: MoveUp(extend); break;
    case VK_DOWN: MoveDownOrAppend(extend); break;
    case VK_INSERT:
      // Shift+Insert pastes, into the search text while a search runs. Plain Insert inserts, or
      // appends when only appending is allowed.
      if (extend) {
        if (FIncSearchActive) PasteIntoIncSearch();
        else if (CanEditAction(geaPasteGd)) ExecuteEditAction(geaPasteGd);
      } else if (CanModifyDataSet() && FOptions.Contains(dgEditing)) {
        ClearSelectionIfAllowed();
        if (FAllowedOperations.Contains(alopInsertGd)) dataSet->Insert();
        else if (FAllowedOperations.Contains(alopAppendGd)) dataSet->Append();
      }
      break;
    case VK_DELETE:
      // Plain Delete returns with Key unchanged, so KeyDown then runs DeleteByKey.
      if (!extend) return;
      if (CanEditAction(geaCutGd)) ExecuteEditAction(geaCutGd);
      break;
    case VK_F2: SetEditorMode(true); break;
    default: return;
  }
  // Delete keeps its Key, so KeyDown's last line still sees it.
  if (Key != VK_DELETE) Key = 0;
}

void TCustomDBGridGd::KeyDownWithCtrl(WORD& Key, TShiftState Shift) {
  TDataSet* dataSet = FDataLink->DataSet();
  // Shift extends only where multi-selection is on. Without it, Shift with Ctrl acts like Ctrl
  // alone, though the selection is still not cleared.
  const bool extend = Shift.Contains(ssShift) && FOptions.Contains(dgMultiSelect);
  switch (Key) {
    case VK_PRIOR:
    case VK_NEXT:
    case VK_END:
    case VK_HOME:
    case VK_UP:
    case VK_DOWN:
      if (!Shift.Contains(ssShift)) ClearSelectionIfAllowed();
      break;
    default: break;
  }
  switch (Key) {
    case VK_PRIOR:
    case VK_UP: {
      // The target is the first row shown. Example: ActiveRecord 4 gives distance -4, which
      // reaches row 0 of the buffer.
      const int distance = -FDataLink->ActiveRecord();
      if (extend) MoveWithSelection(true, distance, false, false);
      else MoveBy(distance);
      break;
    }
    case VK_NEXT:
    case VK_DOWN: {
      // The target is the last row shown. Example: RecordCount 20 and ActiveRecord 4 give 15,
      // which reaches row 19.
      const int distance = FDataLink->RecordCount() - FDataLink->ActiveRecord() - 1;
      if (extend) MoveWithSelection(true, distance, false, false);
      else MoveBy(distance);
      break;
    }
    case VK_END:
      if (extend) MoveWithSelection(true, 1, false, true);
      else dataSet->Last();
      break;
    case VK_HOME:
      if (extend) MoveWithSelection(true, -1, false, true);
      else dataSet->First();
      break;
    // Ctrl+Left and Ctrl+Right go to the first or last data column, stepping inward past hidden
    // columns, and never extend the selection.
    case VK_LEFT: SelectDataColumn(0, 1, false); break;
    case VK_RIGHT: SelectDataColumn(ColCount() - FIndicatorOffset - 1, -1, false); break;
    case VK_DELETE:
      // When the delete action is enabled and a selection exists, the edit action handles it.
      // Otherwise the current record, or all selected rows, are deleted after ConfirmDelete.
      if (FEditActions.Contains(geaDeleteGd) && FSelection->SelectionType() != gstNon) {
        if (CanEditAction(geaDeleteGd)) ExecuteEditAction(geaDeleteGd);
      } else if (CanModifyDataSet() && !dataSet->IsEmpty() && FAllowedOperations.Contains(alopDeleteGd)) {
        if (ConfirmDelete()) {
          // With no rows selected, only the current record is deleted.
          if (FSelectedRows->GetCount() == 0) dataSet->Delete();
          else FSelectedRows->Delete();
        }
      }
      break;
    case 'A':
      if (CanEditAction(geaSelectAllGd)) FSelection->SelectAll();
      break;
    // Ctrl+Insert is handled the same as Ctrl+C.
    case VK_INSERT:
    case 'C':
      if (CanEditAction(geaCopyGd)) ExecuteEditAction(geaCopyGd);
      break;
    case 'V':
      // While a search runs, the pasted text goes into the search rather than the data.
      if (FIncSearchActive) PasteIntoIncSearch();
      else if (CanEditAction(geaPasteGd)) ExecuteEditAction(geaPasteGd);
      break;
    case 'X':
      if (CanEditAction(geaCutGd)) ExecuteEditAction(geaCutGd);
      break;
    default: return;
  }
  Key = 0;
}

void TCustomDBGridGd::DeleteByKey() {
  TColumnGd* column = SelectedField();
  // Delete clears only image and checkbox cells, and never in row-select mode. Other cells are
  // left to the editor.
  if (FOptions.Contains(dgRowSelect) || !grid::IsCheckOrImage(column)) return;
  TField* field = column->Field();
  // A required field is not cleared, so the record is not left with an empty value it needs.
  if (!field || field->Required() || !column->CanModifyCell(true)) return;
  // An empty Variant writes a null value.
  column->WriteCellValue("", Variant(), false);
}

// The search runs instead of the editor when typing should look for a record.
bool TCustomDBGridGd::TypingSearches() {
  // Typing searches in three cases: a search is already running; searching is on and the current
  // cell cannot be edited; or searching is preferred and no editor is shown.
  if (FIncSearchActive) return true;
  TColumnGd* column = SelectedField();
  if (FOptionsGd.Contains(dghIncSearch) &&
      (!FOptions.Contains(dgEditing) || !column || !column->CanModifyCell(false)))
    return true;
  return FOptionsGd.Contains(dghPreferIncSearch) && !FOptions.Contains(dgAlwaysShowEditor) && !EditorMode();
}

void TCustomDBGridGd::KeyPress(char32_t& Key) {
  // Enter is turned into Tab before the base grid sees it.
  if (FOptionsGd.Contains(dghEnterAsTab) && Key == U'\r') Key = U'\t';
  // Without an always-shown editor, Enter posts the pending edit to the field.
  if (!FOptions.Contains(dgAlwaysShowEditor) && Key == U'\r' && FDataLink->Active()) FDataLink->UpdateRecord();
  TCustomGrid::KeyPress(Key);
  // Control characters, and keys the base grid consumed, do not feed the search.
  if (Key == 0 || Key <= 31 || !TypingSearches() || !FDataLink->Active()) return;
  TDataSet* dataSet = FDataLink->DataSet();
  // A record in edit, insert or set-key state is never searched away from.
  if (dataSet->State() == dsEdit || dataSet->State() == dsInsert || dataSet->State() == dsSetKey) return;
  // FPressedChars holds the character WMChar received, as UTF-8. Without it, Key is encoded here.
  std::string typed = FPressedChars;
  if (typed.empty()) rtl::AppendUtf8(typed, Key);
  // A running search keeps its own timeout. A new one starts with the global
  // grid::IncSearchTimeout.
  IncSearchStep(typed, FIncSearchActive ? FIncSearchTimeout : grid::IncSearchTimeout, 0);
  Key = 0;
}

void TCustomDBGridGd::WMChar(TMessage& Message) {
  const char32_t ch = static_cast<char32_t>(Message.WParam);
  // The character is kept as UTF-8 only while this message is handled. TClear empties it on every
  // way out of this method.
  FPressedChars.clear();
  rtl::AppendUtf8(FPressedChars, ch);
  struct TClear {
    std::string& Chars;
    ~TClear() { Chars.clear(); }
  } clear{FPressedChars};
  TColumnGd* column = SelectedField();
  // Space on a check or image cell steps its value, backward with Shift held (a negative
  // GetKeyState means the key is down). The step is skipped when DoKeyPress returns true.
  if (ch == U' ' && !FOptions.Contains(dgRowSelect) && grid::IsCheckOrImage(column) && FDataLink->Active()) {
    if (!DoKeyPress(Message)) column->StepCellValue(GetKeyState(VK_SHIFT) < 0 ? -1 : 1);
    return;
  }
  // Backspace and printable characters go through DoKeyPress so that KeyPress can feed the search,
  // and the base grid does not open the editor.
  if ((ch == U'\b' || ch > 31) && TypingSearches()) {
    DoKeyPress(Message);
    return;
  }
  TCustomGrid::WMChar(Message);
}

void TCustomDBGridGd::WMGetDlgCode(TMessage& Message) {
  // Arrows and characters are always claimed from the dialog. Tab is claimed only with dgTabs and
  // no row select; otherwise it moves the focus.
  Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS;
  if (FOptions.Contains(dgTabs) && !FOptions.Contains(dgRowSelect)) Message.Result |= DLGC_WANTTAB;
}

// ---- the mouse ----

TRect TCustomDBGridGd::DataArea() {
  // The row count shown is capped by the records but is at least 1. Example: 10 visible rows with
  // 3 records gives 3, and with 0 records gives 1.
  const int rows = std::max(1, std::min(VisibleDataRowCount(), std::max(1, FDataLink->RecordCount())));
  TGridDrawInfo info;
  CalcDrawInfo(info);
  const TRect lastRow = CellRect(0, FTitleOffset + rows - 1);
  // If the last counted row has an empty rectangle, the bottom falls back to the grid's boundary.
  return {info.Horz.FixedBoundary, info.Vert.FixedBoundary, info.Horz.GridBoundary,
          lastRow.IsEmpty() ? info.Vert.GridBoundary : lastRow.Bottom};
}

bool TCustomDBGridGd::CheckTitleButton(int ACol, TColumnGd* Column) {
  // The title's setting is the default, and OnCheckButton can change it through the reference.
  bool enabled = Column->Title()->TitleButton();
  if (OnCheckButton) OnCheckButton(this, ACol, Column, enabled);
  return enabled;
}

void TCustomDBGridGd::TitleBtnClick(int ACol, TColumnGd* Column) {
  if (OnTitleBtnClick) OnTitleBtnClick(this, ACol, Column);
}

void TCustomDBGridGd::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // A right press captures the mouse, so its release reaches this grid even outside it.
  if (Button == mbRight) SetMouseCapture(true);
  FClickedCheckCell = {-1, -1};
  FPressPoint = {X, Y};
  // When focus cannot be taken, the press is dropped without OnMouseDown.
  if (!TryAcquireFocus()) return;
  const TGridCoord cell = MouseCoord(X, Y);
  const int dataCol = cell.X - FIndicatorOffset;
  // Column is null over the indicator column or past the last data column.
  TColumnGd* column = dataCol >= 0 && dataCol < FColumns->Count() ? FColumns->Items(dataCol) : nullptr;
  if (Button == mbLeft && Shift.Contains(ssDouble)) {
    const int border = DblClickBorderCol(X, Y);
    const int borderCol = border - FIndicatorOffset;
    if (border >= 0 && FOptionsGd.Contains(dghDblClickOptimizeColWidth)) {
      // A double click on a column's border fits the column to its data, and is no double
      // click on the grid.
      if (borderCol >= 0 && borderCol < FColumns->Count()) OptimizeColWidth(FColumns->Items(borderCol));
    } else {
      const int dataRow = cell.Y - FTitleOffset;
      // A double click steps the check value only when the column asks for it on double clicks.
      // MouseUp then skips its single-click step.
      if (column && dataRow >= 0 && dataRow < FDataLink->RecordCount() && grid::IsCheckOrImage(column) &&
          column->DblClickNextVal())
        column->StepCellValue(Shift.Contains(ssShift) ? -1 : 1);
      DblClick();
    }
    // TControl::MouseDown fires OnMouseDown without the base grid's cell handling.
    TControl::MouseDown(Button, Shift, X, Y);
    return;
  }
  if (Button == mbLeft) {
    // The frozen-column border is tested before anything else, and such a press fires no
    // OnMouseDown.
    const int frozen = FrozenSizingCol(X, Y);
    if (frozen >= 0) {
      StartFrozenSizing(frozen, X);
      return;
    }
    if (MouseDownOnColumnSelect(Shift, X, Y)) {
      TControl::MouseDown(Button, Shift, X, Y);
      return;
    }
  }
  if (Button == mbLeft && (FOptions.Contains(dgColumnResize) || FRowSizingAllowed) && Sizing(X, Y)) {
    if (FDataLink->Active()) FDataLink->UpdateRecord();
    // With dghTraceColSizing the sizing state is worked out here. Only column sizing goes live;
    // row sizing is dropped back to normal.
    if (FOptionsGd.Contains(dghTraceColSizing)) {
      TGridDrawInfo info;
      CalcDrawInfo(info);
      CalcSizingState(X, Y, FGridState, FSizingIndex, FSizingPos, FSizingOfs, info);
      FLiveSizing = FGridState == gsColSizing;
      if (!FLiveSizing) FGridState = gsNormal;
      return;
    }
    TCustomGrid::MouseDown(Button, Shift, X, Y);
    return;
  }
  // Title rows go to MouseDownOnTitle. Data rows go to MouseDownOnData, and the first data row
  // counts even when the dataset is empty.
  if (cell.Y >= 0 && cell.Y < FTitleOffset && cell.X >= 0) {
    if (MouseDownOnTitle(Button, Shift, cell)) return;
  } else if (cell.Y >= FTitleOffset && cell.X >= 0 && cell.Y - FTitleOffset < std::max(1, FDataLink->RecordCount())) {
    if (!FDataLink->Active()) {
      TControl::MouseDown(Button, Shift, X, Y);
      return;
    }
    MouseDownOnData(Button, Shift, cell);
  }
  TControl::MouseDown(Button, Shift, X, Y);
}

// True when the press is handled to its end (no OnMouseDown).
bool TCustomDBGridGd::MouseDownOnTitle(TMouseButton Button, TShiftState Shift, TGridCoord Cell) {
  // A press on a filter cell is handled entirely by the filter code.
  if (FilterCellMouseDown(Button, Cell)) return true;
  const int dataCol = Cell.X - FIndicatorOffset;
  TColumnGd* column = dataCol >= 0 && dataCol < FColumns->Count() ? FColumns->Items(dataCol) : nullptr;
  if (column && !HasState(csDesigning)) {
    // With column resizing, a right press on a title is handled as a left press. MouseUp clears
    // FRightTitlePressed and reports the release as left to the base grid.
    if (Button == mbRight && FOptions.Contains(dgColumnResize)) {
      FRightTitlePressed = true;
      Button = mbLeft;
    }
    // Over a group cell of the multi-title header the press is no press of the title's button.
    if (Button == mbLeft && FPressPoint.Y >= TitleLeafTop(dataCol) && CheckTitleButton(dataCol, column)) {
      // Capture makes sure the release is seen even when the pointer leaves the grid. MouseUp
      // releases it.
      if (!MouseCapture()) SetMouseCapture(true);
      FPressedCell = Cell;
      FTitlePressed = true;
      InvalidateCell(Cell.X, Cell.Y);
      return true;
    }
  }
  // At design time or with column resizing, the base grid takes the press for moving or sizing
  // columns.
  if (HasState(csDesigning) || FOptions.Contains(dgColumnResize)) {
    // A press on the indicator's title cell clears any selection, or selects everything when
    // nothing is selected.
    if (Cell.X == 0 && FIndicatorOffset > 0 && FOptions.Contains(dgMultiSelect) && FDataLink->Active() &&
        FAllowedSelections.Contains(gstAll)) {
      if (FSelection->SelectionType() != gstNon) FSelection->Clear();
      else FSelection->SelectAll();
    }
    if (FDataLink->Active()) FDataLink->UpdateRecord();
    Canvas()->Pen()->SetColor(clSilver);
    TCustomGrid::MouseDown(Button, Shift, FPressPoint.X, FPressPoint.Y);
    return true;
  }
  return false;
}

void TCustomDBGridGd::MouseDownOnData(TMouseButton Button, TShiftState Shift, TGridCoord Cell) {
  // A press in the indicator column may start moving records. Then nothing else happens.
  if (Button == mbLeft && BeginRecordMoving(Shift, Cell)) return;
  TDataSet* dataSet = FDataLink->DataSet();
  const int dataCol = Cell.X - FIndicatorOffset;
  const int dataRow = Cell.Y - FTitleOffset;
  const bool onIndicator = Cell.X < FIndicatorOffset;
  const bool multi = FOptions.Contains(dgMultiSelect);
  const bool rowSelect = FOptions.Contains(dgRowSelect);
  // Shift selects rows only in row-select mode or on the indicator. Elsewhere Shift selects a
  // rectangle.
  const bool shiftSelects = Shift.Contains(ssShift) && multi && (rowSelect || onIndicator);
  // The old cell and bookmark are kept as the rectangle's first corner for a Shift press.
  const TGridCoord oldCell{Col(), Row()};
  const TBookmark oldBookmark = dataSet->Bookmark();
  {
    grid::TUpdateLockScope lock(*this);
    if (FDataLink->Active()) FDataLink->UpdateRecord();
    if (!FOptions.Contains(dgAlwaysShowEditor)) HideEditor();
    // The move is relative to the active record. Example: clicking row 5 while the active record
    // is 2 gives MoveBy(3). A Shift row selection moves later, through MoveWithSelection.
    if (!shiftSelects) MoveBy(dataRow - FDataLink->ActiveRecord());
    if (!onIndicator) SelectDataColumn(dataCol, 0, false);
  }
  // A press on a selected cell waits. MouseMove starts a drag, or MouseUp treats it as a click.
  if (FAutoDragPossible && Button == mbLeft && !Shift.Contains(ssShift) && !onIndicator &&
      FSelection->DataCellSelected(dataCol, dataSet->Bookmark())) {
    FPendingDrag = true;
    return;
  }
  const bool rectangle = CanSelectRectangle() && !dataSet->IsEmpty();
  // The cell is tracked while the button stays down. Mode 3 tells TrackSelection to extend cells,
  // not rows.
  if ((!multi || !rowSelect) && !onIndicator && MouseCapture()) {
    FCellTracking = true;
    if (!Shift.Contains(ssCtrl) && !Shift.Contains(ssShift) && FOptionsGd.Contains(dghClearSelection)) {
      const bool hitSelected = FSelection->DataCellSelected(dataCol, dataSet->Bookmark());
      // A right press on a selected cell keeps the selection. A left press, or a right press
      // elsewhere, clears it.
      if (Button == mbLeft || !hitSelected) ClearSelectionIfAllowed();
    }
    if (Button == mbLeft && rectangle) {
      TDBGridGdSelectionRect* rect = FSelection->Rect();
      // Shift spans from the old cell to the new one. A plain press starts a new rectangle at the
      // clicked cell.
      if (Shift.Contains(ssShift)) {
        if (FSelection->SelectionType() != gstRectangle)
          rect->MarkSelected(oldCell.X - FIndicatorOffset, oldBookmark, false);
        rect->MarkSelected(dataCol, dataSet->Bookmark(), true);
      } else {
        rect->MarkSelected(dataCol, dataSet->Bookmark(), false);
      }
    }
    FMouseTrackMode = 3;
  }
  if (CanSelectRows() && (rowSelect || onIndicator || !rectangle)) {
    // Shift extends from the active row to the clicked row. FInvertMode makes the rows follow the
    // anchor's opposite state.
    if (Shift.Contains(ssShift) && dataRow != FDataLink->ActiveRecord()) {
      FInvertMode = true;
      MoveWithSelection(true, dataRow - FDataLink->ActiveRecord(), true, false);
    } else if (Shift.Contains(ssCtrl) || !FOptionsGd.Contains(dghClearSelection)) {
      if (Button == mbLeft) {
        SetRowAnchor();
        FSelectedRows->SetCurrentRowSelected(!FAnchorWasSelected);
      }
      FInvertMode = true;
    } else if (Button == mbLeft) {
      ClearSelectionIfAllowed();
      SetRowAnchor();
      FSelectedRows->SetCurrentRowSelected(true);
      FInvertMode = false;
    }
    // Row tracking replaces cell tracking while the mouse is captured.
    if (MouseCapture()) {
      FRowTracking = true;
      FCellTracking = false;
      FMouseTrackMode = 1;
    }
  }
  // The check cell is remembered so that MouseUp steps its value only when released on the same
  // cell.
  if (Button == mbLeft && !onIndicator && grid::IsCheckOrImage(SelectedField())) FClickedCheckCell = Cell;
  if (Button == mbRight || onIndicator) InvalidateEditor();
}

void TCustomDBGridGd::TrackSelection(TShiftState Shift, int MouseX, int MouseY) {
  const TRect area = DataArea();
  const TRect client = ClientRect();
  // The pointer is clamped into the client area, so a drag outside still selects up to the edge.
  const int X = std::clamp(MouseX, client.Left, std::max(client.Left, client.Right - 1));
  const int Y = std::clamp(MouseY, client.Top, std::max(client.Top, client.Bottom - 1));
  if (Y >= area.Top && Y < area.Bottom) {
    // The row is read at the data area's left edge, so the horizontal position does not matter.
    const TGridCoord cell = MouseCoord(area.Left, Y);
    const int dataRow = cell.Y - FTitleOffset;
    if (cell.Y >= FTitleOffset && dataRow < FDataLink->RecordCount() && dataRow != FDataLink->ActiveRecord())
      MoveWithSelection(Shift.Contains(ssLeft) && FMousePoint != FPrevMousePoint, dataRow - FDataLink->ActiveRecord(),
                        FMouseTrackMode != 3, false);
  }
  if (FCellTracking && X >= area.Left && X < area.Right) {
    const TGridCoord cell = MouseCoord(X, std::max(area.Top, std::min(Y, area.Bottom - 1)));
    const int dataCol = cell.X - FIndicatorOffset;
    if (cell.X >= FIndicatorOffset && dataCol != SelectedIndex())
      SelectDataColumn(dataCol, dataCol > SelectedIndex() ? 1 : -1, Shift.Contains(ssLeft) && CanSelectRectangle());
  }
  // Auto-scroll uses the unclamped position, so it can tell when the pointer is outside.
  DragSelectAutoScroll(MouseX, MouseY);
}

void TCustomDBGridGd::MouseMove(TShiftState Shift, int X, int Y) {
  FPrevMousePoint = FMousePoint;
  FMousePoint = {X, Y};
  // The first move after a press on the selection starts the drag and ends the pending state.
  if (FPendingDrag) {
    FPendingDrag = false;
    BeginDrag(true);
    return;
  }
  if (FMouseTrackMode == 6) {
    const TRect r = CellRect(FSizingIndex, 0);
    if (FOptionsGd.Contains(dghTraceColSizing)) {
      // Width is the pointer plus its offset, minus the column's left edge, and at least 1.
      // Example: left 100, X 180, offset 3 gives 83.
      if (!r.IsEmpty()) SetColWidths(FSizingIndex, std::max(1, X + FSizingOfs - r.Left));
    } else {
      // The line is drawn in XOR: the first call removes the old line, the second draws the new
      // one.
      DrawFrozenSizingLine();
      FSizingPos = std::max(r.Left + 1, X + FSizingOfs);
      DrawFrozenSizingLine();
    }
  } else if (FMouseTrackMode == 2) {
    TrackColumnSelect(X, Y);
  } else if (FMouseTrackMode == 7) {
    // Over the data rows and the row just below the last one shown.
    const TRect area = DataArea();
    if (Y >= area.Top && Y < area.Bottom + DefaultRowHeight()) RecordMovingDragOver(X, Y);
  } else if (FPressedCell.X >= 0) {
    // The title shows as pressed only while the pointer stays over the pressed cell, below the
    // group cells.
    const bool over = MouseCoord(X, Y) == FPressedCell && Y >= TitleLeafTop(FPressedCell.X - FIndicatorOffset);
    if (over != FTitlePressed) {
      FTitlePressed = over;
      InvalidateCell(FPressedCell.X, FPressedCell.Y);
    }
    // A drag of more than 3 pixels turns the title press into a column move in the base grid.
    if (std::abs(X - FPressPoint.X) > 3 && FOptions.Contains(dgColumnResize)) {
      const TGridCoord pressed = FPressedCell;
      EndTitlePress();
      FGridState = gsColMoving;
      FMoveIndex = FMovePos = pressed.X;
      SetMouseCapture(true);
    }
  } else if (FRowTracking || FCellTracking) {
    TrackSelection(Shift, X, Y);
  } else if (FLiveSizing) {
    const TRect r = CellRect(FSizingIndex, 0);
    // Live sizing sets the width on every move and skips the base grid's handling.
    if (!r.IsEmpty()) SetColWidths(FSizingIndex, std::max(1, X + FSizingOfs - r.Left));
    return;
  }
  TCustomGrid::MouseMove(Shift, X, Y);
}

void TCustomDBGridGd::EndTitlePress() {
  const TGridCoord pressed = FPressedCell;
  FPressedCell = {-1, -1};
  FTitlePressed = false;
  // The cell is repainted only when there was a pressed cell and the window exists.
  if (pressed.X >= 0 && HandleAllocated()) InvalidateCell(pressed.X, pressed.Y);
}

void TCustomDBGridGd::CancelTracking() {
  // Record moving ends without applying. Only mode 7 reaches EndRecordMoving here.
  if (FMouseTrackMode == 7) EndRecordMoving(false);
  FRowTracking = FCellTracking = false;
  FMouseTrackMode = 0;
  StopAutoScroll();
}

void TCustomDBGridGd::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // On release, frozen sizing and record moving apply their results.
  if (FMouseTrackMode == 6) EndFrozenSizing(true);
  if (FMouseTrackMode == 7) EndRecordMoving(true);
  if (FPendingDrag) {
    // The press on the selection started no drag: it was a click.
    FPendingDrag = false;
    // With Ctrl in row-select mode, the click toggles the clicked row. Otherwise it clears the
    // selection when clearing is allowed.
    if (Shift.Contains(ssCtrl) && FOptions.Contains(dgRowSelect))
      FSelectedRows->SetCurrentRowSelected(!FSelectedRows->CurrentRowSelected());
    else if (FOptionsGd.Contains(dghClearSelection))
      FSelection->Clear();
  } else if (FLiveSizing) {
    // A live sizing release ends here, with no click and no base handling.
    FLiveSizing = false;
    FGridState = gsNormal;
    return;
  }
  if (FMouseTrackMode == 2) StopAutoScroll();
  FMouseTrackMode = 0;
  if (FPressedCell.X >= 0) {
    const TGridCoord pressed = FPressedCell;
    // It counts as a click only if released inside the client area, on the pressed cell, below its
    // group cells.
    const bool over = ClientRect().Contains(TPoint{X, Y}) && MouseCoord(X, Y) == pressed &&
                      Y >= TitleLeafTop(pressed.X - FIndicatorOffset);
    EndTitlePress();
    if (MouseCapture()) SetMouseCapture(false);
    const int dataCol = pressed.X - FIndicatorOffset;
    if (over && dataCol >= 0 && dataCol < FColumns->Count()) {
      TColumnGd* column = FColumns->Items(dataCol);
      TitleBtnClick(dataCol, column);
      if (FOptionsGd.Contains(dghAutoSortMarking)) {
        // Ctrl adds the column to a sort of several columns and waits for more columns: the
        // sort applies when Ctrl is released or the grid loses the focus.
        const bool adds = Shift.Contains(ssCtrl);
        column->Title()->ToggleSortMarker(adds);
        if (adds) FSortMarkingPending = true;
        else SortMarkingChanged();
      }
    }
  }
  if (FRightTitlePressed) {
    FRightTitlePressed = false;
    if (MouseCapture()) SetMouseCapture(false);
    // The base grid sees a left release, matching the left press it was given.
    Button = mbLeft;
  }
  CancelTracking();
  if (Button == mbRight && MouseCapture()) SetMouseCapture(false);
  // The state is read before the base grid resets it. Releasing after sizing causes no click.
  const TGridState state = FGridState;
  TCustomGrid::MouseUp(Button, Shift, X, Y);
  if (state == gsColSizing || state == gsRowSizing) return;
  const TGridCoord cell = MouseCoord(X, Y);
  const int dataCol = cell.X - FIndicatorOffset;
  TColumnGd* column = dataCol >= 0 && dataCol < FColumns->Count() ? FColumns->Items(dataCol) : nullptr;
  if (Button == mbLeft && column && cell.Y >= 0) {
    // Title rows fire TitleClick. Data rows within the records shown fire CellClick.
    if (cell.Y < FTitleOffset) TitleClick(column);
    else if (cell.Y - FTitleOffset < FDataLink->RecordCount()) CellClick(column);
  }
  const TGridCoord clicked = FClickedCheckCell;
  FClickedCheckCell = {-1, -1};
  // A single click steps the check cell only if pressed and released on the same cell, when double
  // clicks do not step it and the cell can be modified.
  if (column && cell == clicked && !column->DblClickNextVal() && !Shift.Contains(ssDouble) &&
      column->CanModifyCell(true))
    column->StepCellValue(Shift.Contains(ssShift) ? -1 : 1);
}

void TCustomDBGridGd::TimedScroll(TGridScrollDirection Direction) {
  TDataSet* dataSet = FDataLink->DataSet();
  if (FDataLink->Active() && dataSet) {
    // The grid scrolls by moving one record past the rows shown. Example: ActiveRecord 3 and
    // RecordCount 10 give MoveBy(-4) up and MoveBy(7) down.
    if (Direction.Contains(TGridScrollDir::sdUp)) MoveBy(-FDataLink->ActiveRecord() - 1);
    if (Direction.Contains(TGridScrollDir::sdDown)) MoveBy(FDataLink->RecordCount() - FDataLink->ActiveRecord());
    // Left and right are left to the base grid's scrolling.
    Direction.Exclude(TGridScrollDir::sdUp);
    Direction.Exclude(TGridScrollDir::sdDown);
  }
  if (!Direction.Empty()) TCustomGrid::TimedScroll(Direction);
}

void TCustomDBGridGd::CancelMouseModes() {
  if (FMouseTrackMode == 6) EndFrozenSizing(false);
  EndTitlePress();
  CancelTracking();
  FPendingDrag = false;
}

void TCustomDBGridGd::WMCancelMode(TMessage& Message) {
  CancelMouseModes();
  FLiveSizing = false;
  TCustomGrid::WMCancelMode(Message);
}

void TCustomDBGridGd::CMCancelMode(TMessage& Message) {
  // LParam names the control that takes over. A cancel caused by this grid itself keeps its modes.
  if (reinterpret_cast<TControl*>(Message.LParam) != this) CancelMouseModes();
  TCustomGrid::CMCancelMode(Message);
}

// ---- title mouse: sort marking, optimal widths, frozen-column sizing, column drags ----

void TCustomDBGridGd::SortMarkingChanged() {
  // Pending is cleared first, so a handler that marks again starts afresh. Without
  // OnSortMarkingChanged the data service sorts.
  FSortMarkingPending = false;
  if (!FOptionsGd.Contains(dghAutoSortMarking)) return;
  if (OnSortMarkingChanged) OnSortMarkingChanged(this);
  else DBGridGdDataService()->ApplySorting(this);
}

void TCustomDBGridGd::DoExit() {
  TDataSet* dataSet = FDataLink->DataSet();
  if (FDataLink->Active() && dataSet) {
    // An insert with no changes, neither in the record nor in the editor, is cancelled when the
    // grid loses focus.
    if (FOptions.Contains(dgCancelOnExit) && dataSet->State() == dsInsert && !dataSet->Modified() &&
        !FDataLink->EditorHoldsModification()) {
      dataSet->Cancel();
    } else {
      try {
        FDataLink->UpdateRecord();
      } catch (...) {
        // If posting fails, the grid takes the focus back and the exception passes on, so the user
        // stays on the failed edit.
        SetFocus();
        throw;
      }
    }
  }
  TCustomGrid::DoExit();
}

void TCustomDBGridGd::KeyUp(WORD& Key, TShiftState Shift) {
  // Releasing Ctrl applies the sort built with Ctrl held.
  if (Key == VK_CONTROL && FSortMarkingPending) SortMarkingChanged();
  TCustomGrid::KeyUp(Key, Shift);
}

int TCustomDBGridGd::FrozenSizingCol(int X, int Y) {
  // Only with column resizing, a title row and a window handle. The press must lie within the
  // title row's height.
  if (!FOptions.Contains(dgColumnResize) || !HasTitleRow() || !HandleAllocated()) return -1;
  const TRect title = CellRect(0, 0);
  if (Y < 0 || Y >= std::max(title.Bottom, RowHeights(0))) return -1;
  const int line = FOptions.Contains(dgColLines) ? GridLineWidth() : 0;
  const int range = std::max(line, 7);
  const int back = (7 - line) / 2;
  // Only the frozen columns are tested, and never past ColCount.
  const int last = std::min(FIndicatorOffset + std::max(FFrozenCols, 0), ColCount());
  for (int col = FIndicatorOffset; col < last; ++col) {
    const TRect r = CellRect(col, 0);
    if (r.IsEmpty()) continue;
    const int border = r.Right;
    if (X >= border - back && X < border - back + range) return col;
  }
  // The last column ending exactly at the client's right edge, with every column shown: the
  // base grid finds no border there, so it is sized the same way.
  const int lastCol = ColCount() - 1;
  if (lastCol >= FIndicatorOffset && LeftCol() == FixedCols()) {
    const TRect r = CellRect(lastCol, 0);
    if (!r.IsEmpty() && r.Right + line == ClientWidth() && X >= r.Right - back && X < ClientWidth()) return lastCol;
  }
  return -1;
}

int TCustomDBGridGd::DblClickBorderCol(int X, int Y) {
  // Frozen borders come first. Other borders are found by the base grid's sizing test.
  const int frozen = FrozenSizingCol(X, Y);
  if (frozen >= 0) return frozen;
  if (!FOptions.Contains(dgColumnResize)) return -1;
  TGridDrawInfo info;
  CalcDrawInfo(info);
  TGridState state;
  int index = -1, pos = 0, ofs = 0;
  CalcSizingState(X, Y, state, index, pos, ofs, info);
  return state == gsColSizing ? index : -1;
}

void TCustomDBGridGd::StartFrozenSizing(int GridCol, int X) {
  if (FDataLink->Active()) FDataLink->UpdateRecord();
  FMouseTrackMode = 6;
  FSizingIndex = GridCol;
  // The offset keeps the line where it was relative to the pointer. Example: border 200 pressed at
  // 198 gives offset 2.
  FSizingPos = CellRect(GridCol, 0).Right;
  FSizingOfs = FSizingPos - X;
  if (!MouseCapture()) SetMouseCapture(true);
  if (!FOptionsGd.Contains(dghTraceColSizing)) DrawFrozenSizingLine();
}

// The dotted inverted line of a frozen column being sized; drawing it again removes it.
void TCustomDBGridGd::DrawFrozenSizingLine() {
  if (!HandleAllocated()) return;
  TGridDrawInfo info;
  CalcDrawInfo(info);
  DrawSizingLine(info);
  // The flag tracks whether the line is on screen, so ending the sizing erases it only when it is
  // drawn.
  FFrozenLineDrawn = !FFrozenLineDrawn;
}

void TCustomDBGridGd::EndFrozenSizing(bool Apply) {
  FMouseTrackMode = 0;
  // The line is erased before any width changes, so no stray XOR line is left.
  if (FFrozenLineDrawn) DrawFrozenSizingLine();
  if (MouseCapture()) SetMouseCapture(false);
  // In trace mode the widths were already set while moving.
  if (!Apply || FOptionsGd.Contains(dghTraceColSizing)) return;
  // The line's place less the columns (with their lines) before the sized one.
  const int width = FSizingPos - CellRect(FSizingIndex, 0).Left;
  // Widths of 1 or less are ignored.
  if (width > 1) SetColWidths(FSizingIndex, width);
}

bool TCustomDBGridGd::OverColumnSelectZone(int X, int Y) {
  if (!FOptions.Contains(dgMultiSelect) || FOptions.Contains(dgRowSelect) || !HasTitleRow() ||
      !FAllowedSelections.Contains(gstColumns) || !FDataLink->Active() || !HandleAllocated())
    return false;
  // The sizing zones win over column selection.
  if (FrozenSizingCol(X, Y) >= 0 || Sizing(X, Y)) return false;
  const TGridCoord cell = MouseCoord(X, Y);
  const int dataCol = cell.X - FIndicatorOffset;
  if (cell.Y != 0 || dataCol < 0 || dataCol >= FColumns->Count()) return false;
  const TRect r = CellRect(cell.X, 0);
  // The zone is the bottom 7 pixels of a column's title cell, or the whole cell when it is
  // shorter.
  return Y >= r.Bottom - std::min(7, r.Height());
}

HCURSOR TCustomDBGridGd::GridCursorAt(int X, int Y) {
  // Returning null leaves the cursor to the base grid.
  if (HasState(csDesigning) && (!FDataLink->Active() || FColumns->State() == cstDefaultColumns))
    return Screen ? Screen->Cursors(crArrow) : nullptr;
  if (FMouseTrackMode == 6 || FrozenSizingCol(X, Y) >= 0) return Screen ? Screen->Cursors(crHSplit) : nullptr;
  if (!FOptions.Contains(dgMultiSelect) || !FDataLink->Active() || Sizing(X, Y)) return nullptr;
  const grid::TGridResources& resources = grid::GridResources();
  const TGridCoord cell = MouseCoord(X, Y);
  const int dataRow = cell.Y - FTitleOffset;
  // The indicator shows a row-select arrow, mirrored in right-to-left layout, unless records are
  // moved there.
  if (cell.X >= 0 && cell.X < FIndicatorOffset && dataRow >= 0 && dataRow < FDataLink->RecordCount() &&
      !FDataLink->DataSet()->IsEmpty() && FAllowedSelections.Contains(gstRecordBookmarks) &&
      !FOptionsGd.Contains(dghRecordMoving))
    return UseRightToLeftAlignment() ? resources.LeftCursor : resources.RightCursor;
  if (OverColumnSelectZone(X, Y)) return resources.DownCursor;
  return nullptr;
}

void TCustomDBGridGd::WMSetCursor(TMessage& Message) {
  // Only the client area is handled. A grid cursor sets Result 1 so the base grid does not
  // override it.
  if (LOWORD(Message.LParam) == HTCLIENT && HandleAllocated()) {
    TPoint p;
    GetCursorPos(&p);
    p = ScreenToClient(p);
    if (HCURSOR cursor = GridCursorAt(p.X, p.Y)) {
      ::SetCursor(cursor);
      Message.Result = 1;
      return;
    }
  }
  TCustomGrid::WMSetCursor(Message);
}

bool TCustomDBGridGd::MouseDownOnColumnSelect(TShiftState Shift, int X, int Y) {
  if (!OverColumnSelectZone(X, Y)) return false;
  TColumnGd* column = FColumns->Items(MouseCoord(X, Y).X - FIndicatorOffset);
  TDBGridGdSelectionCols* columns = FSelection->Columns();
  // Mode 2 makes MouseMove track the column selection until release.
  FMouseTrackMode = 2;
  if (!MouseCapture()) SetMouseCapture(true);
  // Shift extends the column selection, Ctrl toggles one column, and a plain press starts anew
  // with this column.
  if (Shift.Contains(ssShift)) {
    columns->SelectShift(column);
  } else if (Shift.Contains(ssCtrl)) {
    columns->InvertSelect(column);
  } else {
    Invalidate();
    columns->MarkSelected(column, false);
  }
  return true;
}

void TCustomDBGridGd::TrackColumnSelect(int X, int Y) {
  const TRect area = DataArea();
  // Outside the data columns the grid auto-scrolls sideways, and the row is pinned to the area's
  // top.
  if (X < area.Left || X >= area.Right) {
    DragSelectAutoScroll(X, area.Top);
    return;
  }
  StopAutoScroll();
  // Y is pinned to the title row, so the pointer's height never changes the column found.
  const TGridCoord cell = MouseCoord(X, std::max(0, std::min(Y, RowHeights(0) - 1)));
  const int dataCol = cell.X - FIndicatorOffset;
  if (dataCol >= 0 && dataCol < FColumns->Count()) FSelection->Columns()->SelectShift(FColumns->Items(dataCol));
}

// ---- record moving: a drag in the indicator column ----

bool TCustomDBGridGd::CanBeginRecordMoving(int) { return true; }

// Each tree level indents the line by 18 pixels. Example: level 2 starts at the area's left plus
// 36.
int TCustomDBGridGd::CalcMoveTreeLevel(int TreeLevel) { return DataArea().Left + 18 * TreeLevel; }

bool TCustomDBGridGd::BeginRecordMoving(TShiftState Shift, TGridCoord Cell) {
  TDataSet* dataSet = FDataLink->DataSet();
  if (!FOptionsGd.Contains(dghRecordMoving) || Cell.X >= FIndicatorOffset || !FDataLink->Active() || !dataSet ||
      dataSet->IsEmpty() || !HandleAllocated())
    return false;
  // Any modifier key leaves the press to selection handling.
  if (Shift.Contains(ssShift) || Shift.Contains(ssCtrl) || Shift.Contains(ssAlt)) return false;
  const int dataRow = Cell.Y - FTitleOffset;
  if (dataRow < 0 || dataRow >= FDataLink->RecordCount()) return false;
  TBookmark bookmark;
  {
    // The clicked row's bookmark is read by making it the active record for this block only.
    const TActiveRecordScope row(*FDataLink, dataRow);
    bookmark = dataSet->Bookmark();
  }
  // Where rows can be selected, only a selected record is dragged (with the others selected).
  int index = 0;
  // Where rows can be selected, only a selected record can be dragged, and it is dragged together
  // with the other selected rows.
  if (CanSelectRows() && !FSelectedRows->FindBookmark(bookmark, index)) return false;
  if (!CanBeginRecordMoving(dataRow)) return false;
  FRecMoveBookmark = bookmark;
  FRecMoveSourceRecNo = FRecMoveTargetRecNo = RowRecNo(dataRow);
  FRecMoveSourceLevel = FRecMoveTargetLevel = 0;
  FMouseTrackMode = 7;
  if (!MouseCapture()) SetMouseCapture(true);
  DrawRecordMovingLine();
  // Uses the auto-scroll timer's id at 60 ms. EndRecordMoving kills it.
  SetTimer(Handle(), grid::AutoScrollTimerId, 60, nullptr);
  return true;
}

int TCustomDBGridGd::RowRecNo(int DataRow) {
  // Rows outside the buffer give 0, which OfferRecordMovingTarget rejects.
  if (DataRow < 0 || DataRow >= FDataLink->RecordCount()) return 0;
  const TActiveRecordScope row(*FDataLink, DataRow);
  return FDataLink->DataSet()->RecNo();
}

int TCustomDBGridGd::RecNoRow(int RecNo) {
  // This is a linear scan of the rows shown, giving -1 when the record is not on screen.
  for (int row = 0; row < FDataLink->RecordCount(); ++row)
    if (RowRecNo(row) == RecNo) return row;
  return -1;
}

// A dotted XOR line five pixels wide at the target row's edge; drawing it again removes it.
void TCustomDBGridGd::DrawRecordMovingLine() {
  if (!HandleAllocated()) return;
  // The position is computed only when drawing. Erasing reuses the stored line, so the same pixels
  // are XORed back.
  if (!FRecMoveLineDrawn) {
    const int row = RecNoRow(FRecMoveTargetRecNo);
    if (row < 0) return;
    const TRect r = CellRect(0, row + FTitleOffset);
    // The line goes below the target when it lies after the source, above it otherwise.
    const bool below = FRecMoveTargetRecNo > FRecMoveSourceRecNo ||
                       (FRecMoveTargetRecNo == FRecMoveSourceRecNo && FRecMoveTargetLevel < FRecMoveSourceLevel);
    const int y = below ? r.Bottom : r.Top;
    FRecMoveLine = {CalcMoveTreeLevel(FRecMoveTargetLevel), y, ClientWidth(), y};
  }
  TCanvas* canvas = Canvas();
  // The pen is saved and restored, so the dotted XOR style does not leak into later painting.
  TPen saved;
  saved.Assign(canvas->Pen());
  canvas->Pen()->SetStyle(psDot);
  canvas->Pen()->SetMode(pmXor);
  canvas->Pen()->SetWidth(5);
  canvas->Pen()->SetColor(clWhite);
  canvas->MoveTo(FRecMoveLine.Left, FRecMoveLine.Top);
  canvas->LineTo(FRecMoveLine.Right, FRecMoveLine.Top);
  canvas->SetPen(&saved);
  FRecMoveLineDrawn = !FRecMoveLineDrawn;
}

bool TCustomDBGridGd::OfferRecordMovingTarget(int RecNo, int Level) {
  // Record numbers of 0 or less, and a target that has not changed, are ignored.
  if (RecNo <= 0 || (RecNo == FRecMoveTargetRecNo && Level == FRecMoveTargetLevel)) return false;
  // Back at the dragged record is always allowed: it moves nothing.
  const bool home = RecNo == FRecMoveSourceRecNo && Level == FRecMoveSourceLevel;
  // Other targets are checked with a check-only move. A refused one keeps the previous target.
  if (!home && !MoveSelectedRecords(RecNo, Level, true)) return false;
  // The old line is erased before the target changes, and the new line is drawn.
  if (FRecMoveLineDrawn) DrawRecordMovingLine();
  FRecMoveTargetRecNo = RecNo;
  FRecMoveTargetLevel = Level;
  DrawRecordMovingLine();
  return true;
}

void TCustomDBGridGd::RecordMovingDragOver(int X, int Y) {
  (void)X;  // the tree level would follow X; without a tree every record lies at level 0
  const int rows = FDataLink->RecordCount();
  if (rows <= 0) return;
  const TGridCoord cell = MouseCoord(DataArea().Left, Y);
  int dataRow = cell.Y - FTitleOffset;
  // Off the data rows, MouseCoord gives a row above the title offset. Above the last row's bottom
  // the move is ignored; below it the last row is the target.
  if (cell.Y < FTitleOffset) {
    if (Y < CellRect(0, FTitleOffset + rows - 1).Bottom) return;
    dataRow = rows - 1;  // the row below the last one shown
  }
  OfferRecordMovingTarget(RowRecNo(std::min(dataRow, rows - 1)), 0);
}

void TCustomDBGridGd::RecordMovingTick() {
  const TRect area = DataArea();
  const TPoint at = FMousePoint;
  const bool down = at.Y >= area.Bottom || at.X >= area.Right;
  const bool up = !down && at.Y < area.Top;
  if (!down && !up) {
    RecordMovingDragOver(at.X, at.Y);
    return;
  }
  // Scroll one record, then take the first or the last row shown.
  if (FRecMoveLineDrawn) DrawRecordMovingLine();
  // The grid scrolls one record past the rows shown, then offers the first or last row shown as
  // the target.
  if (down) MoveBy(FDataLink->RecordCount() - FDataLink->ActiveRecord());
  else MoveBy(-FDataLink->ActiveRecord() - 1);
  // The grid is painted before the line is drawn, so the scroll does not cover the line.
  Update();
  DrawRecordMovingLine();
  OfferRecordMovingTarget(RowRecNo(down ? FDataLink->RecordCount() - 1 : 0), 0);
}

void TCustomDBGridGd::EndRecordMoving(bool Accept) {
  // Guards against a second ending, for example both a release and a cancel.
  if (FMouseTrackMode != 7) return;
  FMouseTrackMode = 0;
  if (FRecMoveLineDrawn) DrawRecordMovingLine();
  if (HandleAllocated()) KillTimer(Handle(), grid::AutoScrollTimerId);
  // Records are moved only when accepted and the target differs from the source.
  if (Accept && (FRecMoveTargetRecNo != FRecMoveSourceRecNo || FRecMoveTargetLevel != FRecMoveSourceLevel))
    MoveSelectedRecords(FRecMoveTargetRecNo, FRecMoveTargetLevel, false);
}

bool TCustomDBGridGd::MoveSelectedRecords(int ToRecNo, int TreeLevel, bool CheckOnly) {
  std::vector<TBookmark> bookmarks;
  for (int i = 0; i < FSelectedRows->GetCount(); ++i) bookmarks.push_back(FSelectedRows->GetItem(i));
  // With no rows selected, only the dragged record is moved.
  if (bookmarks.empty()) bookmarks.push_back(FRecMoveBookmark);
  return MoveRecords(bookmarks, ToRecNo, TreeLevel, CheckOnly);
}

bool TCustomDBGridGd::MoveRecords(const std::vector<TBookmark>& BookmarkList, int ToRecNo, int TreeLevel,
                                  bool CheckOnly) {
  // A handler replaces the default move entirely, for checks as well as moves.
  if (OnMoveRecords) return OnMoveRecords(this, BookmarkList, ToRecNo, TreeLevel, CheckOnly);
  return DefaultMoveRecords(BookmarkList, ToRecNo, TreeLevel, CheckOnly);
}

bool TCustomDBGridGd::DefaultMoveRecords(const std::vector<TBookmark>& BookmarkList, int ToRecNo, int TreeLevel,
                                         bool CheckOnly) {
  return DBGridGdDataService()->MoveRecords(this, BookmarkList, ToRecNo, TreeLevel, CheckOnly);
}

// ---- clipboard keys ----

bool TCustomDBGridGd::CanEditAction(TDBGridGdEditAction Action) {
  TDataSet* dataSet = FDataLink->DataSet();
  if (!FEditActions.Contains(Action) || !FDataLink->Active() || !dataSet) return false;
  const TDBGridGdSelectionType selection = FSelection->SelectionType();
  auto canDelete = [&] {
    // Deleting needs data that can be modified. Selected records need delete permission;
    // rectangles and columns clear values, so they need update permission.
    if (FReadOnly || dataSet->IsEmpty() || !dataSet->CanModify()) return false;
    switch (selection) {
      case gstRecordBookmarks:
      case gstAll: return FAllowedOperations.Contains(alopDeleteGd);
      case gstRectangle:
      case gstColumns: return FAllowedOperations.Contains(alopUpdateGd);
      default: return false;
    }
  };
  switch (Action) {
    case geaCopyGd: return selection != gstNon;
    case geaCutGd: return selection != gstNon && canDelete();
    case geaDeleteGd: return canDelete();
    // Select-all needs records and the gstAll selection type.
    case geaSelectAllGd: return !dataSet->IsEmpty() && FAllowedSelections.Contains(gstAll);
    case geaPasteGd: {
      // Pasting needs the grid's own clipboard format or plain text, and either an insert in
      // progress or update permission.
      const bool content = IsClipboardFormatAvailable(RegisterClipboardFormat("VCLDBIF")) ||
                           IsClipboardFormatAvailable(CF_TEXT) || IsClipboardFormatAvailable(CF_UNICODETEXT);
      return CanModifyDataSet() && content &&
             (dataSet->State() == dsInsert || FAllowedOperations.Contains(alopUpdateGd));
    }
  }
  return false;
}

void TCustomDBGridGd::ExecuteEditAction(TDBGridGdEditAction Action) {
  // A registered routine does all the edit actions.
  if (grid::EditActionProc) {
    grid::EditActionProc(this, Action);
    return;
  }
  // Without the clipboard routines selected records can still be deleted, after the question.
  if (Action == geaDeleteGd && FSelection->SelectionType() == gstRecordBookmarks && ConfirmDelete())
    FSelectedRows->Delete();
}
