// The grid's data link and layout: the field map, the reactions to the dataset's notices, the
// two locks that put the layout pass off, the deferred layout message, the layout pass itself,
// the rows that fit the client height, the current row following the active record, scrolling
// the window when the dataset moves, and the vertical scroll bar's range.
#include <algorithm>

#include "grid/DBGridGd.h"
#include "grid/DBGridGdScreenPosition.h"
#include "grid/base/GdPlatform.h"
#include "platform/controls/Menus.h"
#include "platform/os/MessageLoop.h"
#include "platform/os/Messages.h"
#include "platform/os/Painting.h"
#include "platform/os/ScrollBars.h"
#include "platform/os/WindowDC.h"
#include "platform/rtl/FlagScope.h"
#include "platform/rtl/SysUtils.h"

namespace grid {
namespace {
// Message of the exception that AppendFieldToMap throws when the map already holds FMapLimit
// entries.
const char* const SGridTooManyColumns = "Grid requested to display more than 256 columns";
}  // namespace
}  // namespace grid

// ---- the data link ----

TGridDataLinkGd::TGridDataLinkGd(TCustomDBGridGd* Grid) : FGrid(Grid) {}

TGridDataLinkGd::~TGridDataLinkGd() { ClearMapping(); }

// Releases the map's storage as well as its entries and zeroes the recorded capacity, so the next
// AppendFieldToMap grows the map from 8 again.
void TGridDataLinkGd::ClearMapping() {
  FFieldMap.clear();
  FFieldMap.shrink_to_fit();
  FFieldMapCapacity = 0;
}

// Adds one entry: the field's index in the dataset's Fields list, or -1 when there is no dataset
// or, in column mode, FindField finds no field of that name. It throws before adding anything once
// FMapLimit entries exist. In the code shown it returns true whenever it returns.
bool TGridDataLinkGd::AppendFieldToMap(const std::string& FieldName) {
  const int count = FieldMapCount();
  if (count >= FMapLimit) throw EInvalidGridOperation(grid::SGridTooManyColumns);
  TDataSet* dataSet = DataSet();
  TField* field = nullptr;
  if (dataSet) field = FMapFromColumns ? dataSet->FindField(FieldName) : dataSet->FieldByName(FieldName);
  // Grows the reserved room in steps: 8 for the first entry, then double, capped at FMapLimit and
  // never below count + 1. For example, an append at count 8 with capacity 8 reserves 16.
  if (FFieldMapCapacity == count) {
    int grown = count == 0 ? 8 : count * 2;
    grown = std::min(std::max(grown, count + 1), FMapLimit);
    FFieldMap.reserve(static_cast<size_t>(grown));
    FFieldMapCapacity = grown;
  }
  // The map keeps indexes, not pointers, and the grid is handed to the field's FreeNotification.
  FFieldMap.push_back(field ? field->Index() : -1);
  if (field) field->FreeNotification(FGrid);
  return true;
}

// Returns null for an index outside the map, for a -1 entry, without a dataset, or when the stored
// index is no longer below the dataset's FieldCount, since fields can change after the map was
// built.
TField* TGridDataLinkGd::GetMappedField(int Index) const {
  if (Index < 0 || Index >= FieldMapCount() || FFieldMap[Index] < 0) return nullptr;
  TDataSet* dataSet = DataSet();
  if (!dataSet || FFieldMap[Index] >= dataSet->FieldCount()) return nullptr;
  return dataSet->Fields()->Fields(FFieldMap[Index]);
}

// False when the dataset has non-default fields, or when a map built from columns holds a name
// that matched no field (-1). With no dataset and no -1 entry it is true.
bool TGridDataLinkGd::UsesDefaultFields() const {
  TDataSet* dataSet = DataSet();
  if (dataSet && !dataSet->DefaultFields()) return false;
  if (FMapFromColumns && std::find(FFieldMap.begin(), FFieldMap.end(), -1) != FFieldMap.end()) return false;
  return true;
}

// A modification still held by the grid's editor is dropped by refreshing the record through
// RecordChanged, which also clears the flag. Otherwise the dataset's own pending change is
// cancelled.
void TGridDataLinkGd::Reset() {
  if (FEditorHoldsModification) RecordChanged(nullptr);
  else if (TDataSet* dataSet = DataSet()) dataSet->Cancel();
}

// The grid reacts first; only then is the editor's held modification forgotten, as in
// DataSetChanged and RecordChanged.
void TGridDataLinkGd::ActiveChanged() {
  FGrid->DataLinkActiveChanged(Active());
  FEditorHoldsModification = false;
}

void TGridDataLinkGd::DataSetChanged() {
  FGrid->RefreshAfterDataChange();
  FEditorHoldsModification = false;
}

void TGridDataLinkGd::DataSetScrolled(int Distance) { FGrid->DataSetScrolled(Distance); }

// Only the indicator column shows the editing state, so without dgIndicator nothing is repainted.
void TGridDataLinkGd::EditingChanged() {
  if (FGrid->Options().Contains(dgIndicator)) FGrid->InvalidateIndicatorRow();
}

// Moves the grid to each column bound to the field within ColCount. The loop does not stop, so
// with several such columns the last one ends up current. When the selected column then shows the
// field and the grid takes focus, *Field is set to null.
void TGridDataLinkGd::FocusControl(TField** Field) {
  if (!Field || !*Field) return;
  TDBGridColumnsGd* columns = FGrid->Columns();
  for (int i = 0; i < columns->Count(); ++i)
    if (columns->Items(i)->Field() == *Field && i + FGrid->IndicatorOffset() < FGrid->ColCount())
      FGrid->MoveColRow(i + FGrid->IndicatorOffset(), FGrid->Row(), true, true);
  TColumnGd* current = FGrid->SelectedField();
  if (current && current->Field() == *Field && FGrid->CanFocus()) {
    FGrid->SetFocus();
    if (FGrid->Focused()) *Field = nullptr;
  }
}

// Marks the pass as coming from the dataset. The previous value comes back on both a normal return
// and an exception, so nested calls restore the outer state. The base notice is sent only after
// the grid's layout succeeds.
void TGridDataLinkGd::LayoutChanged() {
  const bool was = FGrid->FLayoutFromDataSet;
  FGrid->FLayoutFromDataSet = true;
  try {
    FGrid->LayoutChanged();
  } catch (...) {
    FGrid->FLayoutFromDataSet = was;
    throw;
  }
  FGrid->FLayoutFromDataSet = was;
  TDataLink::LayoutChanged();
}

void TGridDataLinkGd::RecordChanged(TField* Field) {
  FGrid->RecordChanged(Field);
  FEditorHoldsModification = false;
}

// Runs the write-back at most once at a time: a call made while one is running returns at once.
// TReset clears both flags even when WriteBackEditText throws.
void TGridDataLinkGd::UpdateData() {
  if (FInUpdateData) return;
  FInUpdateData = true;
  struct TReset {
    TGridDataLinkGd& Link;
    ~TReset() {
      Link.FEditorHoldsModification = false;
      Link.FInUpdateData = false;
    }
  } reset{*this};
  if (FEditorHoldsModification) FGrid->WriteBackEditText();
}

// ---- the locks ----

void TCustomDBGridGd::BeginLayout() {
  // Each call takes an update lock, and only the outermost call starts the columns' update. It
  // must be paired with EndLayout or EndLayoutQuiet.
  LockUpdate();
  if (FLayoutLock == 0) FColumns->BeginUpdate();
  ++FLayoutLock;
}

// Refuses while any layout or update lock is held. Callers then skip the pass or post it for
// later.
bool TCustomDBGridGd::TryBeginLayout() {
  if (FLayoutLock != 0 || FUpdateLock != 0) return false;
  BeginLayout();
  return true;
}

// The layout pass runs only when the outermost lock is released, and while FLayoutLock is still 1.
// Code reached from InternalLayout, such as ColWidthsChanged, therefore still sees the lock.
// TRelease drops the counts afterwards, even when the pass throws, keeping the lock counts
// balanced.
void TCustomDBGridGd::EndLayout() {
  if (FLayoutLock <= 0) return;
  struct TRelease {
    TCustomDBGridGd& Grid;
    ~TRelease() {
      if (Grid.FLayoutLock == 1) Grid.FColumns->EndUpdate();
      --Grid.FLayoutLock;
      Grid.UnlockUpdate();
    }
  } release{*this};
  if (FLayoutLock == 1) InternalLayout();
}

// Releases a lock exactly like EndLayout but without running the layout pass.
void TCustomDBGridGd::EndLayoutQuiet() {
  if (FLayoutLock <= 0) return;
  if (FLayoutLock == 1) FColumns->EndUpdate();
  --FLayoutLock;
  UnlockUpdate();
}

// Nothing runs while the control is being destroyed. When a layout or update lock is held, this
// call runs no pass.
void TCustomDBGridGd::LayoutChanged() {
  if (HasState(csDestroying)) return;
  if (TryBeginLayout()) EndLayout();
}

// Posts at most one pending layout message: PM_NOREMOVE only checks whether one is already queued.
// Without a window handle nothing is posted.
void TCustomDBGridGd::RequestDeferredLayout() {
  if (!HandleAllocated()) return;
  MSG msg;
  if (!PeekMessage(&msg, Handle(), WM_DEFERREDLAYOUTGD, WM_DEFERREDLAYOUTGD, PM_NOREMOVE))
    PostMessage(Handle(), WM_DEFERREDLAYOUTGD, 0, 0);
}

TGridLayoutScope::TGridLayoutScope(TCustomDBGridGd& Grid) : FGrid(Grid) { Grid.BeginLayout(); }

// A scope left without End or Defer, for example while an exception unwinds, still releases its
// lock, but without a layout pass.
TGridLayoutScope::~TGridLayoutScope() {
  if (!FDone) FGrid.EndLayoutQuiet();
}

void TGridLayoutScope::End() {
  FDone = true;
  FGrid.EndLayout();
}

// The message is posted before the lock is released, so the pass runs later from the queue instead
// of now.
void TGridLayoutScope::Defer() {
  FDone = true;
  FGrid.RequestDeferredLayout();
  FGrid.EndLayoutQuiet();
}

// Handler of the posted layout message. While locks are still held, it posts itself again to retry
// later instead of dropping the layout.
void TCustomDBGridGd::DeferredLayoutMessage() {
  if (TryBeginLayout()) EndLayout();
  else RequestDeferredLayout();
}

// ---- the layout pass ----

void TCustomDBGridGd::InternalLayout() {
  // No pass runs while the component is loading or being destroyed.
  if (HasState(csLoading) || HasState(csDestroying)) return;
  ++FLayoutCount;
  if (HandleAllocated()) {
    MSG msg;
    // This pass covers any queued deferred layout, so that message is removed. If the removed
    // message turns out to be a quit message, the quit is posted again so the loop still sees it.
    if (PeekMessage(&msg, Handle(), WM_DEFERREDLAYOUTGD, WM_DEFERREDLAYOUTGD, PM_REMOVE) && msg.message == WM_QUIT)
      PostQuitMessage(static_cast<int>(msg.wParam));
  }
  // FInLayout stays set during the pass; ColWidthsChanged and RowHeightsChanged check it to tell
  // widths set by the layout from the user's.
  rtl::TFlagScope inLayout(FInLayout);

  // Generated columns mixed with stored ones go.
  bool seenGenerated = false;
  // Once a stored column follows a generated one, every generated column is deleted. For the order
  // generated, stored, the generated one goes; for stored, generated, it stays. Deleting from the
  // end keeps the remaining indexes valid.
  for (int i = 0; i < FColumns->Count(); ++i) {
    if (!FColumns->Items(i)->Stored()) {
      seenGenerated = true;
    } else if (seenGenerated) {
      for (int j = FColumns->Count() - 1; j >= 0; --j)
        if (!FColumns->Items(j)->Stored()) FColumns->Delete(j);
      break;
    }
  }

  // Grid column indexes run one above column indexes when the indicator column is shown.
  FIndicatorOffset = FOptions.Contains(dgIndicator) ? 1 : 0;
  FDataLink->ClearMapping();
  // The map is rebuilt from nothing on each pass, and only while the link is active.
  if (FDataLink->Active()) BuildFieldMap();

  if (FColumns->State() == cstCustomColumns) {
    for (int i = 0; i < FColumns->Count(); ++i) {
      TColumnGd* column = FColumns->Items(i);
      // The cached field is dropped before Field() is called; the return value is not used.
      column->FField = nullptr;
      column->Field();
    }
  } else {
    // Columns whose field is null or missing from the map are deleted, walking backwards so
    // deletions do not shift the columns still to visit. With an inactive link and default fields,
    // every column is cleared.
    if (FDataLink->Active() || !FDataLink->UsesDefaultFields()) {
      for (int i = FColumns->Count() - 1; i >= 0; --i) {
        TField* field = FColumns->Items(i)->Field();
        bool mapped = false;
        for (int p = 0; p < FDataLink->FieldMapCount() && !mapped; ++p) mapped = FDataLink->GetMappedField(p) == field;
        if (!field || !mapped) FColumns->Delete(i);
      }
    } else {
      FColumns->Clear();
    }
    // Each map position p gets a column at index p. The search starts at p because columns before
    // p are already placed; a missing one is added. An empty map with no columns still yields one
    // column with a null field. For example, map [Name, Age] and columns [Age]: Name is added and
    // moved to 0, then Age is found at 1.
    int positions = FDataLink->FieldMapCount();
    if (positions == 0 && FColumns->Count() == 0) positions = 1;
    for (int p = 0; p < positions; ++p) {
      TField* field = FDataLink->GetMappedField(p);
      TColumnGd* found = nullptr;
      for (int i = p; i < FColumns->Count() && !found; ++i)
        if (FColumns->Items(i)->Field() == field) found = FColumns->Items(i);
      if (!found) found = FColumns->AddDefaultColumn(field);
      found->TCollectionItem::SetIndex(p);
    }
  }

  FVisibleColumns.clear();
  // Hidden columns before the first visible one are counted, so they can be made fixed columns.
  int leadingHidden = 0;
  bool anyVisible = false;
  for (int i = 0; i < FColumns->Count(); ++i) {
    TColumnGd* column = FColumns->Items(i);
    if (column->Visible()) {
      FVisibleColumns.push_back(column);
      anyVisible = true;
    } else if (!anyVisible) {
      ++leadingHidden;
    }
  }
  SetColCount(FColumns->Count() + FIndicatorOffset);
  // Example: with the indicator, two leading hidden columns and some visible column, this is 3.
  // With no visible column it is one less.
  int fixed = FIndicatorOffset + leadingHidden - (anyVisible ? 0 : 1);
  // The frozen columns join the fixed ones; one visible column always scrolls.
  const int frozen = std::clamp(FFrozenCols, 0, std::max(0, static_cast<int>(FVisibleColumns.size()) - 1));
  // Every column from the first visible one is made fixed until `frozen` visible ones are counted,
  // so hidden columns in between become fixed too. With visible, hidden, visible and frozen 2,
  // this adds 3.
  for (int i = leadingHidden, seen = 0; i < FColumns->Count() && seen < frozen; ++i) {
    ++fixed;
    if (FColumns->Items(i)->Visible()) ++seen;
  }
  // At least one grid column always stays non-fixed.
  SetFixedCols(std::clamp(fixed, 0, ColCount() - 1));
  FTitleOffset = (HasTitleRow() ? 1 : 0) + (HasFilterRow() ? 1 : 0);

  // Row metrics in the grid font.
  TCanvas* canvas = Canvas();
  canvas->SetFont(Font());
  TEXTMETRIC tm{};
  int h = 0;
  canvas->RequiredState(TCanvasState{csHandleValid, csFontValid});
  GetTextMetrics(canvas->Handle(), &tm);
  h = canvas->TextHeight("Wg");
  // Padding added to text-based row heights: 1 pixel when flat or 3 otherwise, plus the grid line
  // when row lines are shown.
  const int extra = (FFlat ? 1 : 3) + (FOptions.Contains(dgRowLines) ? GridLineWidth() : 0);
  const int line = tm.tmHeight + tm.tmExternalLeading;
  // Row 0's height is read before the default row height changes and put back afterwards.
  const int row0 = RowHeights(0);
  // An explicit height or line count gives FRowHeight plus FRowLines full font lines; otherwise
  // the row is one text line plus padding.
  int rowHeight = (FRowHeight > 0 || FRowLines > 0) ? FRowHeight + line * FRowLines : h + extra;
  // Rounds the height to whole text lines. A remainder of up to half a line rounds down, unless
  // that would leave no line. With h 16 and extra 3: 40 gives q 2, r 5, so 35; 45 gives r 10, so
  // 51. The result is stored back as FRowLines lines plus FRowHeight = extra.
  if (FOptionsGd.Contains(dghFitRowHeightToText) && h > 0) {
    const int q = (rowHeight - extra) / h;
    const int r = (rowHeight - extra) % h;
    rowHeight = (r <= h / 2 && q != 0) ? q * h + extra : (q + 1) * h + extra;
    FRowLines = (rowHeight - extra) / h;
    FRowHeight = extra;
  }
  SetDefaultRowHeight(rowHeight);
  SetRowHeights(0, row0);
  // Text wraps in cells only when a row is taller than a full line with its leading plus the title
  // inset.
  FCanWrapText = tm.tmHeight + tm.tmExternalLeading + tm.tmInternalLeading + FTitleTextInset < rowHeight;

  // The title row is as tall as the tallest title font among visible columns plus the inset, or
  // the grid's title font when no column is visible. The tallest font is kept for the
  // explicit-height case.
  if (FOptions.Contains(dgTitles)) {
    int titleHeight = 0;
    TFont* tallest = FTitleFont.get();
    int tallestHeight = 0;
    for (TColumnGd* column : FVisibleColumns) {
      canvas->SetFont(column->Title()->Font());
      const int th = canvas->TextHeight("Wg");
      titleHeight = std::max(titleHeight, th + FTitleTextInset);
      if (th > tallestHeight) {
        tallestHeight = th;
        tallest = column->Title()->Font();
      }
    }
    if (titleHeight == 0) {
      canvas->SetFont(FTitleFont.get());
      titleHeight = canvas->TextHeight("Wg") + FTitleTextInset;
    }
    if (FTitleHeight > 0 || FTitleLines > 0) {
      canvas->SetFont(tallest);
      TEXTMETRIC ttm{};
      canvas->RequiredState(TCanvasState{csHandleValid, csFontValid});
      GetTextMetrics(canvas->Handle(), &ttm);
      // Example: 2 title lines, tmHeight 16, no external leading, FTitleHeight 0 and row lines
      // give 2*16 + 0 + 0 + 2 + 1 = 35.
      titleHeight = FTitleLines * ttm.tmHeight + ttm.tmExternalLeading + FTitleHeight + 2 +
                    (FOptions.Contains(dgRowLines) ? 1 : 0);
    }
    SetRowHeights(0, titleHeight);
    BuildHeadTree();
    MeasureTitleHeights();
  }

  // The grid's horizontal bar is used only when widths are not auto-fitted (or at design time) and
  // the bar is set visible. The vertical bar is refreshed only when the style actually changes.
  const bool horzWanted = (!FAutoFitColWidths || HasState(csDesigning)) && FHorzScrollBar->Visible();
  const TScrollStyle bars = horzWanted ? ssHorizontal : ssNone;
  if (ScrollBars() != bars) {
    SetScrollBars(bars);
    if (HandleAllocated()) UpdateVertScrollBar();
  }
  // Widths are applied before auto-fitting, which reads them, and again after it, so the fitted
  // widths reach the grid.
  ApplyColumnWidthsAndTabStops();
  AutoFitWidths();
  ApplyColumnWidthsAndTabStops();
  UpdateRowHeights();
  SyncCurrentRecord();
  Invalidate();
  if (FSelection->SelectionType() == gstColumns) FSelection->Columns()->Refresh();
  RepositionFilterEditor();
}

// Column mode maps each column's field name, with unmatched names as -1. Otherwise every visible
// dataset field is mapped in dataset order. It dereferences the dataset, so it is called only
// while the link is active.
void TCustomDBGridGd::BuildFieldMap() {
  if (FColumns->State() == cstCustomColumns) {
    FDataLink->SetMapFromColumns(true);
    for (int i = 0; i < FColumns->Count(); ++i) FDataLink->AppendFieldToMap(FColumns->Items(i)->FieldName());
    return;
  }
  FDataLink->SetMapFromColumns(false);
  TDataSet* dataSet = FDataLink->DataSet();
  for (int i = 0; i < dataSet->FieldCount(); ++i) {
    TField* field = dataSet->Fields()->Fields(i);
    if (field->Visible()) FDataLink->AppendFieldToMap(field->FieldName());
  }
}

// Spreads the free client width over the visible auto-fit columns in proportion to their
// InitialWidth. A column whose width comes out other than asked is marked and counts as fixed with
// that width on the next round. There are at most as many rounds as visible columns. The vertical
// bar is refreshed each round because it changes the client width.
void TCustomDBGridGd::AutoFitWidths() {
  if (!FAutoFitColWidths || HasState(csDesigning) || !HandleAllocated()) return;
  std::vector<bool> outOfRange(FVisibleColumns.size(), false);
  int total = 0, avail = 0;
  for (size_t pass = 0; pass < FVisibleColumns.size(); ++pass) {
    UpdateVertScrollBar();
    int autoSum = 0, fixed = 0;
    for (size_t i = 0; i < FVisibleColumns.size(); ++i) {
      TColumnGd* column = FVisibleColumns[i];
      if (column->AutoFitColWidth() && !outOfRange[i]) autoSum += column->InitialWidth();
      else fixed += column->Width();
    }
    // Room left once the non-auto columns, the indicator and one pixel per column line (plus one
    // for the indicator's line) are taken out, never below 0 before those deductions.
    avail = std::max(std::max(ClientWidth(), FMinAutoFitWidth) - fixed, 0);
    if (FOptions.Contains(dgIndicator)) avail -= IndicatorWidthGd;
    if (FOptions.Contains(dgColLines)) avail -= static_cast<int>(FVisibleColumns.size());
    if (FOptions.Contains(dgIndicator) && FOptions.Contains(dgColLines)) avail -= 1;
    // Columns that all started at width 0 have no proportions to spread the room by.
    if (autoSum == 0) return;
    bool marked = false;
    total = 0;
    for (size_t i = 0; i < FVisibleColumns.size(); ++i) {
      TColumnGd* column = FVisibleColumns[i];
      if (!column->AutoFitColWidth() || outOfRange[i]) continue;
      const int wanted = MulDiv(column->InitialWidth(), avail, autoSum);
      const int initial = column->InitialWidth();
      // InitialWidth is saved before SetWidth and written back, so the proportions stay the same
      // between passes.
      column->SetWidth(wanted);
      column->SetInitialWidth(initial);
      if (column->Width() != wanted) {
        outOfRange[i] = true;
        marked = true;
      }
      total += column->Width();
    }
    if (!marked) break;
  }
  // MulDiv rounding leaves a few pixels over or short, and the last in-range auto-fit column
  // absorbs them, never going below 0. Example: avail 301 and three columns of InitialWidth 1 get
  // 100 each, total 300, so the last gets 101.
  if (total != avail) {
    for (size_t i = FVisibleColumns.size(); i-- > 0;) {
      TColumnGd* column = FVisibleColumns[i];
      if (!column->AutoFitColWidth() || outOfRange[i]) continue;
      const int initial = column->InitialWidth();
      column->SetWidth(std::max(0, column->Width() + avail - total));
      column->SetInitialWidth(initial);
      break;
    }
  }
}

// Sets each grid column's width and whether Tab stops on it. Hidden columns get width -1 with
// column lines and 0 without.
void TCustomDBGridGd::ApplyColumnWidthsAndTabStops() {
  const bool active = FDataLink->Active();
  for (int i = 0; i < FColumns->Count() && i + FIndicatorOffset < ColCount(); ++i) {
    TColumnGd* column = FColumns->Items(i);
    TField* field = column->Field();
    bool readOnly = !field || field->FieldKind() == fkCalculated || field->ReadOnly();
    // A lookup field counts as writable only if it is not read-only itself, has a dataset, and has
    // at least one key field that is not read-only. An empty key list leaves it read-only.
    if (field && field->FieldKind() == fkLookup) {
      TDataSet* dataSet = field->DataSet();
      bool keysReadOnly = true;
      if (dataSet)
        for (TField* key : dataSet->GetFieldList(field->KeyFields())) keysReadOnly = keysReadOnly && key->ReadOnly();
      readOnly = field->ReadOnly() || !dataSet || keysReadOnly;
    }
    const int gridCol = i + FIndicatorOffset;
    SetTabStops(gridCol, column->Visible() && !column->ReadOnly() && active && !readOnly);
    SetColWidths(gridCol, column->Visible() ? column->Width() : (FOptions.Contains(dgColLines) ? -1 : 0));
  }
  if (FOptions.Contains(dgIndicator)) SetColWidths(0, IndicatorWidthGd);
}

// Sizes the dataset's record buffer to the rows that fit, then sets the grid's row count to the
// records shown plus title, filter, spacer and footer rows.
void TCustomDBGridGd::UpdateRowHeights() {
  if (!FDataLink) return;
  if (FTitleOffset >= RowCount()) SetRowCountKeepingRow(FTitleOffset + 1);
  const int oldRows = RowCount();
  if (FixedRows() != FTitleOffset) SetFixedRows(FTitleOffset);
  const int lineWidth = GridLineWidth();
  const bool rowLines = FOptions.Contains(dgRowLines);
  const int pitch = DefaultRowHeight() + (rowLines ? lineWidth : 0);
  const int row0 = RowHeights(0);
  // Height outside the data rows: row 0 plus its line, the filter rows at one pitch each, the
  // footers, and one line above them.
  int used = (FTitleOffset > 0 ? row0 + (FOptions.Contains(dgTitles) ? lineWidth : 0) : 0) +
             pitch * std::max(0, FTitleOffset - 1) + pitch * FFooterRowCount + (FFooterRowCount > 0 ? lineWidth : 0);
  SetDefaultRowHeight(DefaultRowHeight());
  if (FOptions.Contains(dgTitles)) SetRowHeights(0, row0);
  // The grid never scrolls its own rows; the dataset's buffer moves instead, so the top row stays
  // the first data row.
  SetTopRow(FixedRows());
  TDataSet* dataSet = FDataLink->DataSet();
  if (FDataLink->Active() && dataSet && !dataSet->IsEmpty() && HandleAllocated()) {
    // Example: client height 300, used 40 and pitch 20 give 13 rows. There is always at least one.
    const int rows = std::max(1, (ClientHeight() - used) / pitch);
    FDataLink->SetBufferCount(rows);
    const int n = FDataLink->RecordCount();
    used += n * pitch;
    if (FFooterRowCount == 0) {
      SetRowCountKeepingRow(n + FTitleOffset);
    } else {
      SetRowCountKeepingRow(n + FTitleOffset + FFooterRowCount + 1);
      // The spacer row above the footers takes the leftover height, so the footers sit at the
      // bottom. With 10 records in the example above, used is 240 and the spacer is 60 pixels
      // high.
      SetRowHeights(n + FTitleOffset, std::max(0, ClientHeight() - used));
    }
    SyncCurrentRecord();
  } else {
    // With no data to show, one blank data row is kept, plus the spacer and footers when footers
    // exist.
    SetRowCountKeepingRow(FTitleOffset + 1);
    used += pitch;
    if (HandleAllocated() && FFooterRowCount > 0) {
      SetRowCountKeepingRow(FTitleOffset + 1 + FFooterRowCount + 1);
      SetRowHeights(FTitleOffset + 1, std::max(0, ClientHeight() - used));
    }
  }
  if (RowCount() != oldRows) Invalidate();
}

// Before the count shrinks, the current row moves to the new last row so it never points past the
// end. N of 0 moves nothing.
void TCustomDBGridGd::SetRowCountKeepingRow(int N) {
  if (Row() >= N && N > 0) MoveColRow(Col(), N - 1, true, false);
  SetRowCount(N);
}

// Rows visible for records, without the footers and their spacer; never less than 1.
int TCustomDBGridGd::VisibleDataRowCount() {
  int rows = VisibleRowCount();
  if (FFooterRowCount > 0) rows -= FFooterRowCount + 1;
  return std::max(rows, 1);
}

// The current grid row is the active record's position in the buffer plus the title rows. The grid
// moves only to a row that exists, invalidating the editor first.
void TCustomDBGridGd::SyncCurrentRecord() {
  if (!FDataLink->Active() || !HandleAllocated() || HasState(csLoading)) return;
  const int row = FDataLink->ActiveRecord() + FTitleOffset;
  if (row != Row() && row < RowCount()) {
    InvalidateEditor();
    MoveColRow(Col(), row, true, false);
  }
}

void TCustomDBGridGd::DataLinkActiveChanged(bool Active) {
  SyncSumListDataSet();
  FSelection->DataLinkSwitched(Active);
  LayoutChanged();
  UpdateVertScrollBar();
}

// The search is notified even when there is no window handle. FInRefresh stops nested refreshes.
// When the vertical bar appears or disappears, the client width changes, so auto-fitted widths
// need a new layout, posted rather than run inside this notice. Pending partial paints are dropped
// for one full repaint.
void TCustomDBGridGd::RefreshAfterDataChange() {
  DataChangedOutsideSearch();
  if (!HandleAllocated() || FInRefresh) return;
  rtl::TFlagScope inRefresh(FInRefresh);
  SyncSumListDataSet();
  UpdateRowHeights();
  const bool shown = FVertBarShown;
  UpdateVertScrollBar();
  if (shown != FVertBarShown && FAutoFitColWidths && !HasState(csDesigning)) RequestDeferredLayout();
  SyncCurrentRecord();
  ValidateRect(Handle(), nullptr);
  Invalidate();
}

void TCustomDBGridGd::RecordChanged(TField* Field) {
  if (!HandleAllocated()) return;
  InvalidateRow(Row());
  if (FOptions.Contains(dgIndicator)) InvalidateIndicatorRow();
  EditedFieldChanged(Field);
}

// Repaints the indicator cell of the row it was last drawn on, when that row exists, and of the
// current row, so the marker moves.
void TCustomDBGridGd::InvalidateIndicatorRow() {
  if (!HandleAllocated() || !FOptions.Contains(dgIndicator)) return;
  if (FIndicatorRow >= 0 && FIndicatorRow < RowCount()) InvalidateCell(0, FIndicatorRow);
  InvalidateCell(0, Row());
}

// Keeps the screen in step with a dataset move of Distance records. Moves within one screen scroll
// the pixels of the record rows; longer ones repaint everything.
void TCustomDBGridGd::DataSetScrolled(int Distance) {
  DataChangedOutsideSearch();
  if (!HandleAllocated()) return;
  // Full-width rectangle of the current row before the move, repainted after it together with the
  // new current row.
  TRect oldRect = CellRect(0, Row());
  oldRect.Left = 0;
  oldRect.Right = ClientWidth();
  // A record past the rows shown needs more rows, so row heights and counts are recomputed.
  if (FDataLink->ActiveRecord() >= RowCount() - FTitleOffset) UpdateRowHeights();
  const bool shown = FVertBarShown;
  UpdateVertScrollBar();
  if (shown != FVertBarShown && FAutoFitColWidths && !HasState(csDesigning)) RequestDeferredLayout();
  SyncCurrentRecord();
  TRect newRect = CellRect(0, Row());
  newRect.Left = 0;
  newRect.Right = ClientWidth();
  ValidateRect(Handle(), &oldRect);
  ::InvalidateRect(Handle(), &oldRect, FALSE);
  ::InvalidateRect(Handle(), &newRect, FALSE);
  if (Distance != 0) {
    HideEditor();
    const int visible = VisibleDataRowCount();
    // When the move exceeds the visible data rows, no row stays on screen, so everything is
    // repainted.
    if (std::abs(Distance) > visible) {
      Invalidate();
    } else {
      const int pitch = DefaultRowHeight() + (FOptions.Contains(dgRowLines) ? GridLineWidth() : 0);
      if (FOptions.Contains(dgIndicator)) {
        // The indicator column is repainted from its old marker row (or the first data row) down,
        // since the marker moves.
        TRect r = CellRect(0, std::max(FIndicatorRow, FTitleOffset));
        r.Bottom = ClientHeight();
        ::InvalidateRect(Handle(), &r, FALSE);
      }
      // The record rows move (not the spacer and footers under them, nor the room below the
      // last row, which would carry blank pixels into the last rows).
      const int records = FDataLink->RecordCount();
      TRect area = BoxRect(0, FTitleOffset, 0, std::max(FTitleOffset, FTitleOffset + records - 1));
      area.Left = 0;
      area.Right = ClientWidth();
      area.Bottom = std::min(ClientHeight(), area.Bottom + (FOptions.Contains(dgRowLines) ? GridLineWidth() : 0));
      // Content moves up by pitch * Distance pixels: Distance 2 with pitch 20 shifts it 40 pixels
      // up, and SW_INVALIDATE marks the uncovered strip for painting. The bottom was extended by
      // one grid line, capped at the client height.
      ScrollWindowEx(Handle(), 0, -pitch * Distance, &area, &area, nullptr, nullptr, SW_INVALIDATE);
      if (FOptions.Contains(dgIndicator)) InvalidateCell(0, Row());
      for (TColumnGd* column : FVisibleColumns)
        if (column->HideDuplicates()) {
          InvalidateRow(FTitleOffset);
          break;
        }
    }
  }
  InvalidateFooters();
  // Painting happens at once only when no update lock is held.
  if (FUpdateLock == 0) Update();
}

void TCustomDBGridGd::InvalidateFooters() {
  if (!HandleAllocated() || FFooterRowCount == 0) return;
  for (int r = RowCount() - FFooterRowCount; r < RowCount(); ++r)
    if (r >= 0) InvalidateRow(r);
}

bool TCustomDBGridGd::RecordNumberKnown() const { return FSumList->IsSequenced(); }

// Sets the vertical bar from the dataset. When record numbers are known, it pages by visible rows:
// 100 records and 10 rows give range 1..109, page 10, position RecNo, or the current bar position
// while editing or inserting. Otherwise the bar has three positions, 0 at Bof, 4 at Eof and 2 in
// between. With no active data, range 0..1 with page 2 has nothing to scroll.
void TCustomDBGridGd::UpdateVertScrollBar() {
  if (!FDataLink || !HandleAllocated()) return;
  SCROLLINFO si{};
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  int minPos = 0, maxPos = 1, page = 2, pos = 0;
  TDataSet* dataSet = FDataLink->DataSet();
  if (FDataLink->Active() && dataSet) {
    if (FSumList->IsSequenced()) {
      minPos = 1;
      page = VisibleDataRowCount();
      maxPos = FSumList->RecordCount() + page - 1;
      if (dataSet->State() == dsEdit || dataSet->State() == dsInsert) {
        SCROLLINFO cur{};
        cur.fMask = SIF_POS;
        GetScrollInfo(Handle(), SB_VERT, &cur);
        pos = cur.nPos;
      } else {
        pos = FSumList->RecNo();
      }
    } else {
      minPos = 0;
      page = 0;
      maxPos = 4;
      pos = dataSet->Bof() ? 0 : dataSet->Eof() ? 4 : 2;
    }
  }
  FVertScrollBar->SetExtParams(minPos, maxPos, page, pos);
  // A hidden bar or one replaced by an external bar gets an empty range, so it counts as having
  // nothing to scroll.
  const bool hidden = !FVertScrollBar->Visible() || FVertScrollBar->ExtScrollBar();
  const TScrollBarVisibleModeGd mode = FVertScrollBar->VisibleMode();
  if (hidden) {
    minPos = 0;
    maxPos = 0;
  }
  // Nothing to scroll when the range is empty or one page covers it.
  const bool noScroll = minPos >= maxPos || page >= maxPos - minPos;
  SCROLLINFO cur{};
  cur.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  GetScrollInfo(Handle(), SB_VERT, &cur);
  const bool differs = !FVertInfoSet || cur.nMin != minPos || cur.nMax != maxPos ||
                       cur.nPage != static_cast<UINT>(std::max(page, 0)) || cur.nPos != pos;
  // The window's bar is touched only when the values or mode differ from what it shows.
  // FVertInfoSet forces the first update.
  if (differs || mode != FLastVertMode) {
    si.nMin = minPos;
    si.nMax = maxPos;
    si.nPage = static_cast<UINT>(std::max(page, 0));
    si.nPos = pos;
    // A bar that must always show is disabled, not hidden, when there is nothing to scroll.
    if (mode == sbAlwaysShowGd && !hidden) si.fMask |= SIF_DISABLENOSCROLL;
    SetScrollInfo(Handle(), SB_VERT, &si, TRUE);
    if (mode == sbAlwaysShowGd && !hidden) {
      ShowScrollBar(Handle(), SB_VERT, TRUE);
      EnableScrollBar(Handle(), SB_VERT, noScroll ? ESB_DISABLE_BOTH : ESB_ENABLE_BOTH);
    } else if (hidden || noScroll) {
      ShowScrollBar(Handle(), SB_VERT, FALSE);
    } else {
      EnableScrollBar(Handle(), SB_VERT, ESB_ENABLE_BOTH);
    }
    FLastVertMode = mode;
    FVertInfoSet = true;
  }
  // Records whether the bar takes client room; callers compare it before and after to detect a
  // change in client width.
  FVertBarShown = !hidden && (mode == sbAlwaysShowGd || !noScroll);
}

void TCustomDBGridGd::UpdateScrollRange() {
  TCustomGrid::UpdateScrollRange();
  // After the base range update, the window's horizontal bar is hidden when it is set invisible or
  // replaced by the external bar.
  if (!HandleAllocated() || !FHorzScrollBar) return;
  if (!FHorzScrollBar->Visible() || FHorzScrollBar->ExtScrollBar()) ShowScrollBar(Handle(), SB_HORZ, FALSE);
  UpdateExtHorzScrollBar();
}

// Grid indexes become column indexes by removing the indicator offset. The column under the filter
// editor is held by object, so its new index can be read after the move. Out-of-range moves change
// nothing.
void TCustomDBGridGd::ColumnMoved(int FromIndex, int ToIndex) {
  const int from = FromIndex - FIndicatorOffset, to = ToIndex - FIndicatorOffset;
  TColumnGd* filterColumn = FFilterCol >= 0 && FFilterCol < FColumns->Count() ? FColumns->Items(FFilterCol) : nullptr;
  {
    const TSTDBGridGdFilter::TUpdate update(STFilter());
    if (from >= 0 && from < FColumns->Count() && to >= 0 && to < FColumns->Count()) {
      FColumns->Items(from)->SetIndex(to);
      if (OnColumnMoved) OnColumnMoved(this, from, to);
    }
  }
  // The filter editor stays with its column, wherever that went.
  if (filterColumn) FFilterCol = filterColumn->Index();
  RepositionFilterEditor();
}

void TCustomDBGridGd::ColWidthsChanged() {
  // Widths the layout itself applies are no resize by the user.
  if (FInLayout || FLayoutLock > 0) return TCustomGrid::ColWidthsChanged();
  {
    const TSTDBGridGdFilter::TUpdate update(STFilter());
    ResizeColumnsToGridWidths();
  }
  RepositionFilterEditor();
}

// Turns the grid's column widths into column widths, only with active data or custom columns and
// when no lock is held. Widths outside a column's limits are first clamped in the grid. The
// scope's End then runs one layout pass, which fits the widths again.
void TCustomDBGridGd::ResizeColumnsToGridWidths() {
  if ((FDataLink->Active() || FColumns->State() == cstCustomColumns) && TryBeginLayout()) {
    TGridLayoutScope scope(*this, TGridLayoutScope::Adopt);
    TCustomGrid::ColWidthsChanged();
    for (int i = 0; i < FColumns->Count() && i + FIndicatorOffset < ColCount(); ++i) {
      TColumnGd* column = FColumns->Items(i);
      const int gridCol = i + FIndicatorOffset;
      const int w = ColWidths(gridCol);
      if (w > 0 && column->ClampWidth(w) != w) SetColWidths(gridCol, column->ClampWidth(w));
      if (!column->Visible()) continue;
      const int newWidth = ColWidths(gridCol);
      const int oldWidth = column->Width();
      if (newWidth == oldWidth) continue;
      if (!FAutoFitColWidths || HasState(csDesigning)) {
        column->SetWidth(newWidth);
      } else if (FOptionsGd.Contains(dghResizeWholeRightPart)) {
        // The whole part right of the column gives or takes what it changed by, in the
        // proportions of its auto-fit columns.
        if (column->AutoFitColWidth() && oldWidth > 0)
          column->SetInitialWidth(MulDiv(column->InitialWidth(), newWidth, oldWidth));
        else
          column->SetWidth(newWidth);
        std::vector<TColumnGd*> right;
        int sum = 0;
        for (size_t v = 0; v < FVisibleColumns.size(); ++v)
          if (FVisibleColumns[v] == column)
            for (size_t r = v + 1; r < FVisibleColumns.size(); ++r)
              if (FVisibleColumns[r]->AutoFitColWidth()) {
                right.push_back(FVisibleColumns[r]);
                sum += FVisibleColumns[r]->Width();
              }
        if (sum > 0)
          for (TColumnGd* c : right)
            c->SetInitialWidth(std::max(1, MulDiv(sum + oldWidth - newWidth, c->InitialWidth(), sum)));
      } else if (column->AutoFitColWidth() && oldWidth > 0) {
        const int oldInitial = column->InitialWidth();
        column->SetInitialWidth(MulDiv(oldInitial, newWidth, oldWidth));
        for (size_t v = 0; v + 1 < FVisibleColumns.size(); ++v)
          if (FVisibleColumns[v] == column) {
            TColumnGd* next = FVisibleColumns[v + 1];
            next->SetInitialWidth(std::max(0, next->InitialWidth() + oldInitial - column->InitialWidth()));
          }
      } else {
        column->SetWidth(newWidth);
      }
    }
    scope.End();
  } else {
    TCustomGrid::ColWidthsChanged();
  }
  InvalidateEditor();
  if (OnColWidthsChanged) OnColWidthsChanged(this);
  UpdateExtHorzScrollBar();
}

// Example: RowCount 15 with 2 footers gives 11: spacer at 12, footers at 13 and 14.
int TCustomDBGridGd::LastDataGridRow() const {
  // The footers sit below a spacer row.
  return FFooterRowCount > 0 ? RowCount() - FFooterRowCount - 2 : RowCount() - 1;
}

// The first data row found with a non-default height sets the row height for all data rows. Row
// lines are reset to 0 so the height alone defines it. The vertical bar follows because the number
// of rows that fit changes.
void TCustomDBGridGd::RowHeightsChanged() {
  // A row border dragged by the user sets the height of every data row.
  if (FRowSizingAllowed && !FInLayout && FLayoutLock == 0) {
    for (int row = FTitleOffset; row <= LastDataGridRow(); ++row) {
      const int height = RowHeights(row);
      if (height == DefaultRowHeight()) continue;
      TGridLayoutScope scope(*this);
      SetRowLines(0);
      SetRowHeight(height);
      scope.End();
      UpdateVertScrollBar();
      break;
    }
  }
  TCustomGrid::RowHeightsChanged();
}

// Without an indicator column, the sum is 0, so row sizing is cancelled at any non-negative X.
void TCustomDBGridGd::CalcSizingState(int X, int Y, TGridState& State, int& Index, int& SizingPos, int& SizingOfs,
                                      TGridDrawInfo& FixedInfo) {
  TCustomGrid::CalcSizingState(X, Y, State, Index, SizingPos, SizingOfs, FixedInfo);
  if (State != gsRowSizing) return;
  // Rows are sized in the indicator column only, not over the frozen columns.
  int indicator = 0;
  for (int col = 0; col < FIndicatorOffset && col < ColCount(); ++col)
    indicator += ColWidths(col) + FixedInfo.Horz.EffectiveLineWidth;
  if (X >= indicator) {
    State = gsNormal;
    Index = -1;
  }
}

// ---- cell areas ----

void TCustomDBGridGd::GetCellType(int ACol, int ARow, int& AreaCode, bool& IsDataCol, int& DataCol,
                                  int& DataRow) const {
  IsDataCol = ACol >= FIndicatorOffset;
  DataCol = ACol - FIndicatorOffset;
  const int titleRows = HasTitleRow() ? 1 : 0;
  const int filterRows = HasFilterRow() ? 1 : 0;
  const int lastDataRow = LastDataGridRow();
  if (ARow < titleRows) {
    AreaCode = 0;
    DataRow = ARow;
  } else if (ARow < titleRows + filterRows) {
    AreaCode = 1;
    DataRow = ARow - titleRows;
  } else if (ARow >= FTitleOffset && ARow <= lastDataRow) {
    AreaCode = 2;
    DataRow = ARow - FTitleOffset;
  } else if (ARow == lastDataRow + 1 && ARow >= FTitleOffset) {
    AreaCode = 3;
    DataRow = 0;
  } else if (ARow > lastDataRow + 1 && ARow >= FTitleOffset) {
    AreaCode = 4;
    DataRow = ARow - (lastDataRow + 2);
  } else {
    throw Exception("Algorithm error in TCustomDBGridGd.GetCellType");
  }
}

// A negative value is stored as 0, and every stored change relays out the grid.
void TCustomDBGridGd::SetFrozenCols(int Value) {
  if (Value < 0 && Value == FFrozenCols) return;
  FFrozenCols = std::max(Value, 0);
  LayoutChanged();
}

// ---- optimal widths ----

namespace {

// The width Text takes in the canvas font: its widest line when broken into lines of at most
// Room pixels (a word longer than that stands out of it), else its one line.
int TextWidthIn(TCanvas* Canvas, const std::string& Text, bool WordWrap, int Room) {
  if (!WordWrap) return Canvas->TextWidth(Text);
  // DT_CALCRECT only measures; the rectangle's width grows to the widest line or to a word longer
  // than Room. Room below 1 counts as 1.
  TRect measure{0, 0, std::max(1, Room), 0};
  DrawTextOfString(Canvas->Handle(), Text, -1, &measure, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
  return measure.Width();
}

}  // namespace

// Width a title needs: its margin is the sort marker area plus 2 when that area is at least 3,
// else 4. A title image counts instead of the text. Multi-line titles use the column's leaf text
// and wrap within the current width less the margin.
int TCustomDBGridGd::TitleTextWidth(TColumnGd* Column) {
  TColumnTitleGd* title = Column->Title();
  const int area = title->SortMarkerAreaWidth();
  const int margin = area >= 3 ? area + 2 : 4;
  if (FTitleImages && title->ImageIndex() != -1) return margin + FTitleImages->Width();
  TCanvas* canvas = Canvas();
  canvas->SetFont(title->Font());
  std::string text = title->Caption();
  if (THeadTreeNode* leaf = FUseMultiTitle ? LeafOfColumn(Column->Index()) : nullptr) text = leaf->Text;
  // Rotated text is as wide as one of its lines is high.
  if (title->Orientation() == tohVertical) return canvas->TextHeight(text) + margin;
  // Titles of several lines break in their cell.
  const bool wrap = FUseMultiTitle || FTitleHeight > 0 || FTitleLines > 0;
  return TextWidthIn(canvas, text, wrap, Column->Width() - margin) + margin;
}

// Widest text among the column's footers, after GetFooterParams may change the font or text, plus
// 5 pixels. It is 0 with no footers.
int TCustomDBGridGd::FooterTextWidth(TColumnGd* Column) {
  int widest = 0;
  TCanvas* canvas = Canvas();
  for (int row = 0; row < FFooterRowCount; ++row) {
    TColumnFooterGd* footer = Column->FooterForRow(row);
    canvas->SetFont(footer->Font());
    TColor background = footer->Color();
    TAlignment alignment = footer->Alignment();
    std::string text = GetFooterValueText(row, Column);
    GetFooterParams(Column->Index(), row, Column, canvas->Font(), background, alignment, {}, text);
    // A wrapping footer breaks in the column's width, as it is drawn.
    widest = std::max(widest, TextWidthIn(canvas, text, footer->WordWrap() && FCanWrapText, Column->Width() - 5) + 5);
  }
  return widest;
}

// Fits the selected columns, all columns when the whole grid is selected, and Column when it is
// not among them already, so no column is fitted twice.
void TCustomDBGridGd::OptimizeColWidth(TColumnGd* Column) {
  TColumnsGdList columns;
  const TDBGridGdSelectionType kind = FSelection->SelectionType();
  if (kind == gstColumns) {
    columns = FSelection->Columns()->Items();
  } else if (kind == gstAll) {
    for (int i = 0; i < FColumns->Count(); ++i) columns.push_back(FColumns->Items(i));
  }
  if (Column && std::find(columns.begin(), columns.end(), Column) == columns.end()) columns.push_back(Column);
  FitColumnsWidthToData(columns);
}

// Each width starts at the title's and grows to the widest cell over every record, walked from
// First to Eof with controls disabled. Then the footers are taken into account. All widths are set
// under one scope, so a single layout pass runs at End.
void TCustomDBGridGd::FitColumnsWidthToData(const TColumnsGdList& Columns) {
  if (!FDataLink->Active() || Columns.empty()) return;
  std::vector<int> widths;
  for (TColumnGd* column : Columns) widths.push_back(TitleTextWidth(column));
  TDataSet* dataSet = FDataLink->DataSet();
  TCanvas* canvas = Canvas();
  {
    // The walk leaves the current record where it stood on the screen.
    grid::TDisabledControls disabled(dataSet);
    grid::TScreenPositionKept position(this);
    // The cells' shared parameters: nothing is allocated per cell.
    TColCellParamsGd params;
    dataSet->First();
    while (!dataSet->Eof()) {
      for (size_t i = 0; i < Columns.size(); ++i) {
        TColumnGd* column = Columns[i];
        const int buttons = column->AlwaysShowEditButton() ? column->EditButtonsWidth() : 0;
        // Each cell needs 4 pixels of padding plus any always-shown edit buttons; image cells add
        // the image width and checkboxes 13 pixels.
        int cell = 4 + buttons;
        TCustomImageList* images = column->ImageList();
        switch (column->CellKind()) {
          case ckImage: cell += images ? images->Width() : 0; break;
          case ckCheckbox: cell += 13; break;
          default: {
            // The text is measured after the same parameter hooks as drawing, in the column's
            // font, wrapping within the room left beside any image when wrapping is on.
            column->FillCellParams(params);
            params.Font = canvas->Font();
            canvas->SetFont(column->Font());
            GetCellParams(column, canvas->Font(), params.Background, params.State);
            column->GetColCellParams(false, params);
            int room = column->Width() - cell;
            if (images && column->ShowImageAndText()) {
              cell += images->Width() + 4;
              room -= images->Width() + 4;
            }
            cell += TextWidthIn(canvas, params.Text, column->WordWrap() && FCanWrapText, room);
            break;
          }
        }
        widths[i] = std::max(widths[i], cell);
      }
      dataSet->Next();
    }
    // Returns the dataset to the record that was current, at the same place on the screen, before
    // the controls are enabled again.
    position.Restore();
  }
  TGridLayoutScope scope(*this);
  for (size_t i = 0; i < Columns.size(); ++i) {
    TColumnGd* column = Columns[i];
    const int width = std::max(widths[i], FooterTextWidth(column));
    column->SetWidth(width);
    // Under auto-fit, InitialWidth is set too, so later fitting keeps the new width as the
    // column's share.
    if (FAutoFitColWidths) column->SetInitialWidth(width);
  }
  scope.End();
}
