// The grid core: construction, the option sets, the properties that relayout, the data
// source, notifications, the window, and the mouse and keyboard: a click or an arrow key
// moves the dataset, Ctrl and Shift clicks change the row selection.
#include "grid/DBGridGd.h"

#include "grid/base/GdPlatform.h"
#include "platform/graphics/Bitmap.h"

#include <algorithm>

#include "platform/controls/Menus.h"
#include "platform/os/Input.h"
#include "platform/os/ScrollBars.h"
#include "platform/rtl/FlagScope.h"
#include "platform/rtl/Strings.h"

// Each EnumInfo builds its table once, on the first call, as a function-local static, and returns
// that same instance afterwards. The names are kept as a plain list, so a name's position in the
// list is what ties it to an enumerator.
const classes::TEnumInfo& EnumInfo(TDBGridOption) {
  static const classes::TEnumInfo info{
      "TDBGridOption",
      {"dgEditing", "dgAlwaysShowEditor", "dgTitles", "dgIndicator", "dgColumnResize", "dgColLines", "dgRowLines",
       "dgTabs", "dgRowSelect", "dgAlwaysShowSelection", "dgConfirmDelete", "dgCancelOnExit", "dgMultiSelect"}};
  return info;
}
const classes::TEnumInfo& EnumInfo(TDBGridGdOption) {
  static const classes::TEnumInfo info{
      "TDBGridGdOption",
      {"dghFixed3D", "dghFrozen3D", "dghFooter3D", "dghData3D", "dghResizeWholeRightPart", "dghHighlightFocus",
       "dghClearSelection", "dghFitRowHeightToText", "dghAutoSortMarking", "dghMultiSortMarking", "dghEnterAsTab",
       "dghTraceColSizing", "dghIncSearch", "dghPreferIncSearch", "dghRowHighlight", "dghDblClickOptimizeColWidth",
       "dghDialogFind", "dghRecordMoving"}};
  return info;
}
const classes::TEnumInfo& EnumInfo(TFooterValueType) {
  static const classes::TEnumInfo info{"TFooterValueType",
                                       {"fvtNon", "fvtSum", "fvtAvg", "fvtCount", "fvtFieldValue", "fvtStaticText"}};
  return info;
}
const classes::TEnumInfo& EnumInfo(TScrollBarVisibleModeGd) {
  static const classes::TEnumInfo info{"TScrollBarVisibleModeGd", {"sbAlwaysShowGd", "sbNeverShowGd", "sbAutoShowGd"}};
  return info;
}
const classes::TEnumInfo& EnumInfo(TDBGridGdSelectionType) {
  static const classes::TEnumInfo info{"TDBGridGdSelectionType",
                                       {"gstNon", "gstRecordBookmarks", "gstRectangle", "gstColumns", "gstAll"}};
  return info;
}

namespace grid {
namespace {
// The base grid's options that the grid's options stand for.
TGridOptions BaseOptions(TDBGridOptions Options, bool RowSizing) {
  // Each grid option that has a base-grid counterpart turns on one or two base options. For
  // example, {dgRowSelect, dgColLines} with RowSizing false gives {goFixedVertLine, goVertLine,
  // goRowSelect}. dgTitles, dgIndicator, dgAlwaysShowSelection, dgConfirmDelete, dgCancelOnExit
  // and dgMultiSelect add nothing here.
  TGridOptions base;
  if (RowSizing) base.Include(goRowSizing);
  if (Options.Contains(dgEditing)) base.Include(goEditing);
  if (Options.Contains(dgAlwaysShowEditor)) base.Include(goAlwaysShowEditor);
  // A single grid option, dgColumnResize, allows both sizing and moving of columns in the base
  // grid.
  if (Options.Contains(dgColumnResize)) base += TGridOptions{goColSizing, goColMoving};
  if (Options.Contains(dgColLines)) base += TGridOptions{goFixedVertLine, goVertLine};
  if (Options.Contains(dgRowLines)) base += TGridOptions{goFixedHorzLine, goHorzLine};
  if (Options.Contains(dgTabs)) base.Include(goTabs);
  if (Options.Contains(dgRowSelect)) base.Include(goRowSelect);
  return base;
}
}  // namespace
}  // namespace grid

// ---- the shared resources ----

namespace grid {

// Returns a pair of loaders that read the program's resources with a null module handle.
// LoadGridResources takes its loaders as a parameter rather than calling these directly.
TGridResourceLoaders ProgramResourceLoaders() {
  return {[](const std::string& Name) { return LoadCursorFromResource(nullptr, Name); },
          [](TBitmap* Bitmap, const std::string& Name) { LoadBitmapFromResource(Bitmap, nullptr, Name); }};
}

// Builds the shared set in a fixed order: six indicator bitmaps, then two sort-marker bitmaps,
// then three cursors, the sort-marker font, and two image lists. Everything is held by unique_ptr,
// so a throw at any step frees whatever was already built.
std::unique_ptr<TGridResources> LoadGridResources(const TGridResourceLoaders& Loaders) {
  const char* const indicatorNames[] = {"DBGARROWGD",   "DBEDITGD",       "DBINSERTGD",
                                        "DBMULTIDOTGD", "DBMULTIARROWGD", "DBGARROWGDW"};
  const char* const markerNames[] = {"DBSMDOWNGD", "DBSMUPGD"};
  // Everything is read before anything is built.
  std::vector<std::unique_ptr<TBitmap>> indicators, markers;
  for (const char* name : indicatorNames) {
    indicators.push_back(std::make_unique<TBitmap>());
    Loaders.Bitmap(indicators.back().get(), name);
  }
  for (const char* name : markerNames) {
    markers.push_back(std::make_unique<TBitmap>());
    Loaders.Bitmap(markers.back().get(), name);
  }
  auto result = std::make_unique<TGridResources>();
  HCURSOR* const cursors[] = {&result->DownCursor, &result->RightCursor, &result->LeftCursor};
  const char* const cursorNames[] = {"DOWNCURGD", "RIGHTCURGD", "LEFTCURGD"};
  // The cursors and cursorNames arrays are paired by index, so both must keep three entries in the
  // same order.
  for (int i = 0; i < 3; ++i) {
    *cursors[i] = Loaders.Cursor(cursorNames[i]);
    // A null cursor aborts the whole load. When this throw leaves, result and the bitmap vectors
    // are released.
    if (!*cursors[i]) throw EOutOfResources("Cannot load cursor resource");
  }
  result->SortMarkerFont = std::make_unique<TFont>();
  // The height is one minus the marker bitmap's height, a negative number. For an 8-pixel marker
  // the font height is -7.
  result->SortMarkerFont->SetHeight(1 - markers[0]->Height());
  result->SortMarkerFont->SetName("Arial");
  const TColor searchBackground = static_cast<TColor>(0xFFFF);
  const TColor cornerMask = static_cast<TColor>(0x808000);
  TBitmap* arrowW = indicators[5].get();
  // The indicator list takes its cell size from the sixth bitmap, the wide arrow, so all indicator
  // images share that size.
  result->Indicators = std::make_unique<TCustomImageList>(nullptr, arrowW->Width(), arrowW->Height());
  for (size_t i = 0; i < indicators.size(); ++i)
    result->Indicators->AddMasked(indicators[i].get(), i < 5 ? clWhite : cornerMask);
  // The current record while a search runs: the arrow on the search's highlight colour.
  TBitmap searching;
  searching.SetSize(arrowW->Width(), arrowW->Height());
  // Copies the wide arrow pixel by pixel, turning every cornerMask pixel into searchBackground.
  // This costs one read and one write for each pixel of the arrow.
  for (int y = 0; y < arrowW->Height(); ++y)
    for (int x = 0; x < arrowW->Width(); ++x) {
      const TColor c = arrowW->Canvas()->Pixels(x, y);
      searching.Canvas()->SetPixels(x, y, c == cornerMask ? searchBackground : c);
    }
  // No cornerMask pixel is left after the copy, so this seventh image, at index 6, is drawn
  // without transparent parts. The search background fills where the arrow was see-through.
  result->Indicators->AddMasked(&searching, cornerMask);
  result->SortMarkers = std::make_unique<TCustomImageList>(nullptr, markers[0]->Width(), markers[0]->Height());
  // Both sort markers share one mask colour and the cell size of the first marker.
  for (auto& marker : markers) result->SortMarkers->AddMasked(marker.get(), static_cast<TColor>(0xFF00FF));
  return result;
}

// The set is loaded on the first call and then shared by every grid. If loading throws, the static
// stays uninitialised and the next call tries again.
const TGridResources& GridResources() {
  static const std::unique_ptr<TGridResources> resources = LoadGridResources(ProgramResourceLoaders());
  return *resources;
}

}  // namespace grid

// ---- construction ----

TCustomDBGridGd::TCustomDBGridGd(TComponent* AOwner) : TCustomGrid(AOwner) {
  // Called before any member is built, so a missing resource makes the constructor throw with
  // nothing else made yet.
  grid::GridResources();  // the first grid loads what all of them share
  RegisterColumnPropertyInterceptors();
  TCustomGrid::SetDefaultDrawing(false);
  SetScrollBars(ssHorizontal);
  // Brings the base grid's options in line with the initial FOptions and FRowSizingAllowed, so
  // SetOptions' equality test later starts from a matching pair.
  TCustomGrid::SetOptions(grid::BaseOptions(FOptions, FRowSizingAllowed));
  SetDesignOptionsBoost(TGridOptions{goColSizing});
  FColumnDefValues = std::make_unique<TDBGridGdColumnDefValuesGd>(this);
  FTitleFont = std::make_unique<TFont>();
  FFooterFont = std::make_unique<TFont>();
  FColumns = std::make_unique<TDBGridColumnsGd>(this);
  FColumns->SetPropName("Columns");
  SetRowCount(2);
  SetColCount(2);
  FDataLink = std::make_unique<TGridDataLinkGd>(this);
  SetColor(clWindow);
  SetParentColor(false);
  // The fonts copy Font() before their OnChange handlers are attached, so this first Assign
  // neither switches ParentFont off nor causes a relayout.
  FTitleFont->Assign(Font());
  FTitleFont->OnChange = [this](TObject*) { TitleFontChanged(); };
  FFooterFont->Assign(Font());
  FFooterFont->OnChange = [this](TObject*) { InvalidateFooters(); };
  FSelectedRows = std::make_unique<TBookmarkListGd>(this);
  FSumList = std::make_unique<TDBGridGdSumList>(this);
  // The sum list's callbacks are forwarded to the grid's own events, with the sum list passed as
  // the sender.
  FSumList->SumListChanged = [this](TObject*) { InvalidateFooters(); };
  FSumList->OnRecalcAll = [this](TObject*) {
    if (OnSumListRecalcAll) OnSumListRecalcAll(FSumList.get());
  };
  FSumList->OnAfterRecalcAll = [this](TObject*) {
    if (OnSumListAfterRecalcAll) OnSumListAfterRecalcAll(FSumList.get());
  };
  FHorzScrollBar = std::make_unique<TDBGridGdScrollBar>(this);
  FVertScrollBar = std::make_unique<TVertDBGridGdScrollBar>(this);
  FSelection = std::make_unique<TDBGridGdSelection>(this);
  FTitleImageChangeLink = std::make_unique<TChangeLink>();
  FTitleImageChangeLink->OnChange = [this](TObject*) { Invalidate(); };
  // The style is applied last, once every member it might touch exists.
  SetStyle(DefaultGridStyle());
}

// Teardown runs roughly in reverse of construction. The style is detached, and the font handlers
// are cleared so changes during teardown no longer reach the grid. The selection is cleared before
// the data link drops its source.
TCustomDBGridGd::~TCustomDBGridGd() {
  SetStyle(nullptr);
  FTitleFont->OnChange = nullptr;
  FFooterFont->OnChange = nullptr;
  FSelection->Clear();
  FDataLink->SetDataSource(nullptr);
  // FVisibleColumns is emptied before the columns it refers to are cleared.
  FVisibleColumns.clear();
  FColumns->Clear();
}

// ---- options ----

void TCustomDBGridGd::SetOptions(TDBGridOptions Value) {
  // Row selection excludes editing. For example, {dgEditing, dgRowSelect} becomes {dgRowSelect},
  // so a value that differs only in the removed options counts as unchanged below.
  if (Value.Contains(dgRowSelect)) Value -= TDBGridOptions{dgEditing, dgAlwaysShowEditor};
  if (Value == FOptions) return;
  TGridOptions base = grid::BaseOptions(Value, FRowSizingAllowed);
  // The base options are updated on every real change, whether or not a relayout follows.
  TCustomGrid::SetOptions(base);
  // Leaving multi-select drops the current selection. This runs while FOptions still holds the old
  // value.
  if (FOptions.Contains(dgMultiSelect) && !Value.Contains(dgMultiSelect)) ClearSelectionForNavigation();
  const TDBGridOptions layoutOptions{dgEditing,  dgAlwaysShowEditor, dgTitles,    dgIndicator,
                                     dgColLines, dgRowLines,         dgRowSelect, dgAlwaysShowSelection};
  const TDBGridOptions old = FOptions;
  FOptions = Value;
  bool relayout = false;
  // A relayout is needed only when one of the eight listed options flips. Toggling dgConfirmDelete
  // alone only stores the value, while toggling dgTitles also calls LayoutChanged.
  for (TDBGridOption option : {dgEditing, dgAlwaysShowEditor, dgTitles, dgIndicator, dgColLines, dgRowLines,
                               dgRowSelect, dgAlwaysShowSelection})
    if (layoutOptions.Contains(option) && old.Contains(option) != Value.Contains(option)) relayout = true;
  if (relayout) LayoutChanged();
}

void TCustomDBGridGd::SetRowSizingAllowed(bool Value) {
  if (Value == FRowSizingAllowed) return;
  FRowSizingAllowed = Value;
  // Only goRowSizing is changed. Every other base option is kept as it currently is.
  TGridOptions base = TCustomGrid::Options();
  if (Value) base.Include(goRowSizing);
  else base.Exclude(goRowSizing);
  TCustomGrid::SetOptions(base);
}

void TCustomDBGridGd::SetOptionsGd(TDBGridGdOptions Value) {
  if (Value == FOptionsGd) return;
  // Whether dghFitRowHeightToText flips has to be known before FOptionsGd is overwritten, because
  // row heights then need a relayout.
  const bool fit = FOptionsGd.Contains(dghFitRowHeightToText) != Value.Contains(dghFitRowHeightToText);
  if (FOptionsGd.Contains(dghMultiSortMarking) && !Value.Contains(dghMultiSortMarking)) {
    // One sort marker stays: the first in the sort order.
    const TColumnsGdList marked = FSortMarkedColumns;
    // Index 0 keeps its marker and every later index loses it. With three marked columns, two are
    // cleared.
    for (size_t i = 1; i < marked.size(); ++i) marked[i]->Title()->SetSortMarker(smNoneGd);
  }
  FOptionsGd = Value;
  if (fit) LayoutChanged();
  Invalidate();
}

void TCustomDBGridGd::SetAllowedSelections(TDBGridGdAllowedSelections Value) {
  if (Value == FAllowedSelections) return;
  FAllowedSelections = Value;
  const TDBGridGdSelectionType kind = FSelection->SelectionType();
  // A selection whose kind is no longer allowed is cleared. gstNon never causes a clear, and a
  // selection of an allowed kind is kept.
  if (kind != gstNon && !Value.Contains(kind)) FSelection->Clear();
}

void TCustomDBGridGd::SetFooterRowCount(int Value) {
  // Negative counts are ignored silently, and the count is left unchanged.
  if (Value < 0 || Value == FFooterRowCount) return;
  FFooterRowCount = Value;
  LayoutChanged();
}

void TCustomDBGridGd::SetFooterColor(TColor Value) {
  // ParentColor is switched off even when Value equals the current footer colour, except while
  // loading.
  if (!HasState(csLoading)) SetParentColor(false);
  if (Value == FFooterColor) return;
  FFooterColor = Value;
  InvalidateFooters();
}

void TCustomDBGridGd::SetFooterFont(TFont* Value) {
  // The Assign fires FFooterFont->OnChange, which repaints the footers. A relayout is added only
  // when there are footer rows whose height can change.
  FFooterFont->Assign(Value);
  if (FFooterRowCount > 0) LayoutChanged();
}

void TCustomDBGridGd::SetTitleFont(TFont* Value) {
  // The Assign fires FTitleFont->OnChange, which also runs TitleFontChanged.
  FTitleFont->Assign(Value);
  if (FOptions.Contains(dgTitles)) LayoutChanged();
}

void TCustomDBGridGd::TitleFontChanged() {
  // A title-font change made directly, rather than from the parent or during loading, breaks the
  // link to the parent font.
  if (!FTitleFontFromParent && !HasState(csLoading)) SetParentFont(false);
  if (FOptions.Contains(dgTitles)) LayoutChanged();
}

void TCustomDBGridGd::CMParentFontChanged(TMessage& Message) {
  TCustomGrid::CMParentFontChanged(Message);
  if (!ParentFont()) return;
  // For the rest of this call, fromParent marks that the font changes come from the parent. That
  // stops TitleFontChanged from switching ParentFont off.
  rtl::TFlagScope fromParent(FTitleFontFromParent);
  FTitleFont->Assign(Font());
  FFooterFont->Assign(Font());
  LayoutChanged();
}

void TCustomDBGridGd::CMParentColorChanged(TMessage& Message) {
  TCustomGrid::CMParentColorChanged(Message);
  if (!ParentColor()) return;
  // While the colour is inherited, the footers follow the grid's Color.
  FFooterColor = Color();
  InvalidateFooters();
}

void TCustomDBGridGd::CMFontChanged(TMessage& Message) {
  TCustomGrid::CMFontChanged(Message);
  LayoutChanged();
}

void TCustomDBGridGd::SetFlat(bool Value) {
  if (Value == FFlat) return;
  FFlat = Value;
  // A flat grid uses a title text inset of 2; otherwise the inset is 4.
  FTitleTextInset = Value ? 2 : 4;
  // The window is rebuilt only if it exists. Without a handle, the new value takes effect when the
  // window is next created.
  if (HandleAllocated()) RecreateWnd();
  LayoutChanged();
}

void TCustomDBGridGd::SetDefaultDrawing(bool Value) {
  if (Value == FDefaultDrawing) return;
  FDefaultDrawing = Value;
  Invalidate();
}

void TCustomDBGridGd::SetAutoFitColWidths(bool Value) {
  if (Value == FAutoFitColWidths) return;
  FAutoFitColWidths = Value;
  // At design time only the flag is stored; widths are not recorded or restored and no relayout is
  // made.
  if (HasState(csDesigning)) return;
  if (Value && !HasState(csLoading)) {
    // Switching on records each column's current width as its InitialWidth. During loading this
    // step is skipped, and Loaded records the widths instead.
    for (int i = 0; i < FColumns->Count(); ++i) FColumns->Items(i)->SetInitialWidth(FColumns->Items(i)->Width());
  } else if (!Value) {
    // The widths return to what they were when auto-fit was switched on.
    FColumns->BeginUpdate();
    // EndUpdate runs when end leaves scope, even if SetWidth throws, so BeginUpdate stays
    // balanced.
    struct TEnd {
      TDBGridColumnsGd* Columns;
      ~TEnd() { Columns->EndUpdate(); }
    } end{FColumns.get()};
    for (int i = 0; i < FColumns->Count(); ++i) {
      TColumnGd* column = FColumns->Items(i);
      // InitialWidth is read before SetWidth and written back after it, so the recorded value
      // survives whatever SetWidth changes. A column recorded at 80 and stretched to 120 by
      // auto-fit goes back to 80.
      const int initial = column->InitialWidth();
      column->SetWidth(initial);
      column->SetInitialWidth(initial);
    }
  }
  LayoutChanged();
}

void TCustomDBGridGd::SetMinAutoFitWidth(int Value) {
  if (Value == FMinAutoFitWidth) return;
  FMinAutoFitWidth = Value;
  LayoutChanged();
}

void TCustomDBGridGd::SetRowHeight(int Value) {
  // Negative heights are clamped, so -5 is stored as 0.
  Value = std::max(Value, 0);
  if (Value == FRowHeight) return;
  FRowHeight = Value;
  LayoutChanged();
}

void TCustomDBGridGd::SetRowLines(int Value) {
  // Negative line counts are clamped to 0, the same as RowHeight.
  Value = std::max(Value, 0);
  if (Value == FRowLines) return;
  FRowLines = Value;
  LayoutChanged();
}

void TCustomDBGridGd::SetTitleHeight(int Value) {
  // There is no range or equality check here, so every assignment relayouts, even with the same
  // value.
  FTitleHeight = Value;
  LayoutChanged();
}

void TCustomDBGridGd::SetTitleLines(int Value) {
  FTitleLines = Value;
  LayoutChanged();
}

void TCustomDBGridGd::SetOddRowColor(TColor Value) {
  // The comparison is made against the getter, not the field. The Set flag is raised even when the
  // value does not change, which makes the colour count as chosen.
  const bool changed = Value != OddRowColor();
  FOddRowColor = Value;
  FOddRowColorSet = true;
  if (changed) Invalidate();
}

void TCustomDBGridGd::SetEvenRowColor(TColor Value) {
  const bool changed = Value != EvenRowColor();
  FEvenRowColor = Value;
  FEvenRowColorSet = true;
  if (changed) Invalidate();
}

void TCustomDBGridGd::SetVertScrollBar(TVertDBGridGdScrollBar* Value) {
  FVertScrollBar->Assign(Value);
  // VisibleMode is copied separately after the Assign. Value is dereferenced without a check, so
  // it must not be null.
  FVertScrollBar->SetVisibleMode(Value->VisibleMode());
}

void TCustomDBGridGd::SetHorzScrollBar(TDBGridGdScrollBar* Value) { FHorzScrollBar->Assign(Value); }

TColumnGd* TCustomDBGridGd::SelectedField() const {
  // Col() counts the indicator column. With FIndicatorOffset 1, Col 1 is column 0, and Col 0 gives
  // -1, so the result is nullptr.
  const int index = Col() - FIndicatorOffset;
  // Read as a plain column: a column still being made asks for it while it is not yet the
  // collection's item class.
  if (index < 0 || index >= FColumns->Count()) return nullptr;
  return static_cast<TColumnGd*>(FColumns->TCollection::Items(index));
}

// ---- data ----

void TCustomDBGridGd::SetDataSource(TDataSource* Value) {
  // Setting the same source again does nothing. Otherwise the selection is cleared before the
  // switch, because it belongs to the old source's records.
  if (Value == FDataLink->DataSource()) return;
  ClearSelectionForNavigation();
  FDataLink->SetDataSource(Value);
  // The grid asks the source to notify it when it is freed, so Notification can drop the link.
  if (Value) Value->FreeNotification(this);
  DataLinkActiveChanged(FDataLink->Active());
}

void TCustomDBGridGd::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomGrid::Notification(AComponent, Operation);
  // Only removals are handled. FColumns is checked because notifications may arrive while the
  // columns do not exist.
  if (Operation != opRemove || !FColumns) return;
  // The component is going: its own class is gone already, so it is known by its address.
  for (int i = 0; i < FColumns->Count(); ++i) {
    TColumnGd* column = FColumns->Items(i);
    if (column->PopupMenu() == AComponent) column->SetPopupMenu(nullptr);
    if (column->ImageList() == AComponent) column->SetImageList(nullptr);
    if (column->DropDownBox()->ListSource() == AComponent) column->DropDownBox()->SetListSource(nullptr);
  }
  if (AComponent == FTitleImages) {
    // The list has left its change links already.
    FTitleImages = nullptr;
    if (!HasState(csDestroying)) LayoutChanged();
  }
  if (FVertScrollBar) FVertScrollBar->ExtScrollBarFreed(AComponent);
  if (FHorzScrollBar) FHorzScrollBar->ExtScrollBarFreed(AComponent);
  // Losing the data source is handled by SetDataSource(nullptr), and the remaining checks are
  // skipped.
  if (FDataLink && AComponent == FDataLink->DataSource()) {
    SetDataSource(nullptr);
    return;
  }
  if (FSumList && AComponent == FSumList->DataSet()) FSumList->DataSetDestroyed();
  if (!FDataLink) return;
  bool unbound = false;
  // Column fields that point to the removed component are unbound inside one layout scope. If
  // nothing was unbound, the method returns without calling End or Defer.
  TGridLayoutScope scope(*this);
  for (int i = 0; i < FColumns->Count(); ++i)
    if (FColumns->Items(i)->FField == AComponent) {
      FColumns->Items(i)->FField = nullptr;
      unbound = true;
    }
  if (!unbound) return;
  TDataSet* dataSet = FDataLink->DataSet();
  // The layout is applied at once only when the dataset exists, its controls are enabled and the
  // grid is not being destroyed. In every other case it is deferred.
  if (dataSet && !dataSet->ControlsDisabled() && !HasState(csDestroying)) scope.End();
  else scope.Defer();
}

void TCustomDBGridGd::Loaded() {
  TCustomGrid::Loaded();
  if (FColumns->Count() > 0) {
    // With 5 columns and an indicator offset of 1, the grid gets 6 columns.
    SetColCount(FColumns->Count() + FIndicatorOffset);
    // This records the initial widths that SetAutoFitColWidths skipped while loading.
    if (FAutoFitColWidths && !HasState(csDesigning)) {
      FColumns->BeginUpdate();
      for (int i = 0; i < FColumns->Count(); ++i) FColumns->Items(i)->SetInitialWidth(FColumns->Items(i)->Width());
      FColumns->EndUpdate();
    }
  }
  FSumList->Loaded();
  LayoutChanged();
  // A relayout happens now, and another one is requested for later through WM_DEFERREDLAYOUTGD.
  RequestDeferredLayout();
}

void TCustomDBGridGd::CreateWnd() {
  // Updates stay locked while the base builds the window. The catch unlocks before rethrowing, so
  // the lock count stays balanced on failure.
  LockUpdate();
  try {
    TCustomGrid::CreateWnd();
  } catch (...) {
    UnlockUpdate();
    throw;
  }
  UnlockUpdate();
  // Auto-fit needs a full relayout once the window exists. Otherwise refreshing the row heights
  // and the current record is enough.
  if (FAutoFitColWidths) {
    LayoutChanged();
  } else {
    UpdateRowHeights();
    SyncCurrentRecord();
  }
  // Clearing FVertInfoSet makes the next UpdateVertScrollBar apply its values to the new window.
  FVertInfoSet = false;
  UpdateVertScrollBar();
}

void TCustomDBGridGd::WndProc(TMessage& Message) {
  // These two messages are handled here alone and never reach the base grid.
  if (Message.Msg == CM_HINTSHOWPAUSE) {
    CMHintShowPause(Message);
    return;
  }
  if (Message.Msg == WM_DEFERREDLAYOUTGD) {
    DeferredLayoutMessage();
    Message.Result = 0;
    return;
  }
  // A sort-marking change that is still pending is committed before the grid loses focus.
  if (Message.Msg == WM_KILLFOCUS && FSortMarkingPending) SortMarkingChanged();
  if ((Message.Msg == WM_LBUTTONDOWN || Message.Msg == WM_LBUTTONDBLCLK) && DragMode() == dmAutomatic &&
      FOptions.Contains(dgMultiSelect) && !HasState(csDesigning)) {
    // The press selects as usual; a drag starts only when the press was on a selected cell
    // and the mouse moves on.
    SetDragMode(dmManual);
    // The drag mode is switched to manual for this one press, so the base grid does not start a
    // drag at once. FAutoDragPossible is visible to code that runs during the press.
    FAutoDragPossible = true;
    struct TRestore {
      TCustomDBGridGd* Grid;
      // restore puts the automatic drag mode back and clears the flag when the press has been
      // handled, even if the base throws.
      ~TRestore() {
        Grid->SetDragMode(dmAutomatic);
        Grid->FAutoDragPossible = false;
      }
    } restore{this};
    TCustomGrid::WndProc(Message);
    return;
  }
  // The filter editor sees cancel-mode before the base grid does.
  if (Message.Msg == CM_CANCELMODE) FilterEditorCancelMode(Message);
  TCustomGrid::WndProc(Message);
  // Selected cells are drawn in other colours while the grid has no focus.
  if ((Message.Msg == WM_SETFOCUS || Message.Msg == WM_KILLFOCUS) && FSelection) FSelection->InvalidateSelection();
  // For WM_SETFOCUS, WParam is the window that lost the focus, and it is passed on to the filter
  // editor.
  if (Message.Msg == WM_SETFOCUS) FilterEditorTakesFocus(reinterpret_cast<HWND>(Message.WParam));
}

void TCustomDBGridGd::WMSize(TMessage& Message) {
  TCustomGrid::WMSize(Message);
  // Every resize relayouts the grid, which matters for auto-fitted column widths.
  LayoutChanged();
}

// ---- the events ----

void TCustomDBGridGd::CellClick(TColumnGd* Column) {
  if (OnCellClick) OnCellClick(Column);
}
void TCustomDBGridGd::TitleClick(TColumnGd* Column) {
  if (OnTitleClick) OnTitleClick(Column);
}
void TCustomDBGridGd::ColEnter() {
  if (OnColEnter) OnColEnter(this);
}
void TCustomDBGridGd::ColExit() {
  if (OnColExit) OnColExit(this);
}

bool TCustomDBGridGd::SelectCell(int ACol, int ARow) {
  // The base grid may refuse the cell. ColExit fires only when the column really changes, and not
  // during a layout or when the exit was already reported.
  if (!TCustomGrid::SelectCell(ACol, ARow)) return false;
  if (ACol != Col() && !FInLayout && !FColExitDone) ColExit();
  return true;
}

// ---- mouse and keys ----

void TCustomDBGridGd::MoveBy(int Distance) {
  TDataSet* dataSet = FDataLink->DataSet();
  // Nothing moves when the link is inactive, there is no dataset, or the distance is zero. A
  // negative distance moves back.
  if (!FDataLink->Active() || !dataSet || Distance == 0) return;
  FDataLink->MoveBy(Distance);
}

void TCustomDBGridGd::ClearSelectionForNavigation() {
  // FSelection is created near the end of the constructor, so it is checked before use.
  if (FSelection) FSelection->Clear();
}

// ---- published properties ----

static const classes::TPublished<TColumnTitleDefValuesGd, TPersistent> ColumnTitleDefValuesGdInfo([](auto& p) {
  using T = TColumnTitleDefValuesGd;
  // Each entry links a property name to a getter and a setter. A Default or a Stored predicate
  // decides whether the value is written out.
  p.Enum("Alignment", &T::Alignment, &T::SetAlignment).Stored(&T::IsAlignmentStored);
  p.Int("Color", &T::Color, &T::SetColor).Idents(ColorIdents()).Stored(&T::IsColorStored);
  p.Bool("EndEllipsis", &T::EndEllipsis, &T::SetEndEllipsis).Default(false);
  p.Bool("TitleButton", &T::TitleButton, &T::SetTitleButton).Default(false);
  p.Bool("ToolTips", &T::ToolTips, &T::SetToolTips).Default(false);
});
static const classes::TPublished<TColumnFooterDefValuesGd, TPersistent> ColumnFooterDefValuesGdInfo([](auto& p) {
  using F = TColumnFooterDefValuesGd;
  p.Bool("ToolTips", &F::ToolTips, &F::SetToolTips).Default(false);
});
static const classes::TPublished<TDBGridGdColumnDefValuesGd, TPersistent> ColumnDefValuesGdInfo([](auto& p) {
  using D = TDBGridGdColumnDefValuesGd;
  p.Bool("AlwaysShowEditButton", &D::AlwaysShowEditButton, &D::SetAlwaysShowEditButton).Default(false);
  p.Bool("AutoDropDown", &D::AutoDropDown, &D::SetAutoDropDown).Default(false);
  p.Bool("DblClickNextVal", &D::DblClickNextVal, &D::SetDblClickNextVal).Default(false);
  p.Bool("DropDownShowTitles", &D::DropDownShowTitles, &D::SetDropDownShowTitles).Default(false);
  p.Bool("DropDownSizing", &D::DropDownSizing, &D::SetDropDownSizing).Default(false);
  p.Bool("EndEllipsis", &D::EndEllipsis, &D::SetEndEllipsis).Default(false);
  p.Bool("HighlightRequired", &D::HighlightRequired, &D::SetHighlightRequired).Default(false);
  p.Bool("ToolTips", &D::ToolTips, &D::SetToolTips).Default(false);
  p.Enum("Layout", &D::Layout, &D::SetLayout).Default(tlTop);
  p.Object("Title", &D::Title, &D::SetTitle);
  p.Object("Footer", &D::Footer, &D::SetFooter);
});
static const classes::TPublished<TColumnTitleGd, TPersistent> ColumnTitleGdInfo([](auto& p) {
  using T = TColumnTitleGd;
  p.String("Caption", &T::Caption, &T::SetCaption).Stored(&T::IsCaptionStored);
  p.Enum("Alignment", &T::Alignment, &T::SetAlignment).Stored(&T::IsAlignmentStored);
  p.Int("Color", &T::Color, &T::SetColor).Idents(ColorIdents()).Stored(&T::IsColorStored);
  p.Object("Font", &T::Font, &T::SetFont).Stored(&T::IsFontStored);
  p.Bool("EndEllipsis", &T::EndEllipsis, &T::SetEndEllipsis).Default(false);
  p.Bool("TitleButton", &T::TitleButton, &T::SetTitleButton).Default(false);
  p.String("Hint", &T::Hint, &T::SetHint);
  // An ImageIndex of -1 is the default and means no title image.
  p.Int("ImageIndex", &T::ImageIndex, &T::SetImageIndex).Default(-1);
  p.Enum("Orientation", &T::Orientation, &T::SetOrientation).Default(tohHorizontal);
  p.Int("SortIndex", &T::SortIndex, &T::SetSortIndex).Default(0);
  p.Enum("SortMarker", &T::SortMarker, &T::SetSortMarker).Default(smNoneGd);
  p.Bool("ToolTips", &T::ToolTips, &T::SetToolTips).Default(false);
});
static const classes::TPublished<TColumnFooterGd, TCollectionItem> ColumnFooterGdInfo([](auto& p) {
  using F = TColumnFooterGd;
  p.Enum("ValueType", &F::ValueType, &F::SetValueType).Default(fvtNon);
  p.Enum("Alignment", &F::Alignment, &F::SetAlignment).Stored(&F::IsAlignmentStored);
  p.Int("Color", &F::Color, &F::SetColor).Idents(ColorIdents()).Stored(&F::IsColorStored);
  p.Object("Font", &F::Font, &F::SetFont).Stored(&F::IsFontStored);
  p.Bool("ToolTips", &F::ToolTips, &F::SetToolTips).Stored(&F::IsToolTipsStored);
  p.String("FieldName", &F::FieldName, &F::SetFieldName);
  p.String("Value", &F::Value, &F::SetValue);
  p.String("DisplayFormat", &F::DisplayFormat, &F::SetDisplayFormat);
  p.Bool("EndEllipsis", &F::EndEllipsis, &F::SetEndEllipsis).Default(false);
  p.Bool("WordWrap", &F::WordWrap, &F::SetWordWrap).Default(false);
});
static const classes::TPublished<TColumnGd, TCollectionItem> ColumnGdInfo([](auto& p) {
  using C = TColumnGd;
  p.String("FieldName", &C::FieldName, &C::SetFieldName);
  p.Int("Width", &C::Width, &C::SetWidth).Stored(&C::IsWidthStored);
  p.Int("MinWidth", &C::MinWidth, &C::SetMinWidth).Default(0);
  p.Int("MaxWidth", &C::MaxWidth, &C::SetMaxWidth).Default(0);
  p.Bool("AutoFitColWidth", &C::AutoFitColWidth, &C::SetAutoFitColWidth).Default(true);
  p.Enum("Alignment", &C::Alignment, &C::SetAlignment).Stored(&C::IsAlignmentStored);
  p.Int("Color", &C::Color, &C::SetColor).Idents(ColorIdents()).Stored(&C::IsColorStored);
  p.Object("Font", &C::Font, &C::SetFont).Stored(&C::IsFontStored);
  p.String("DisplayFormat", &C::DisplayFormat, &C::SetDisplayFormat);
  p.String("EditMask", &C::EditMask, &C::SetEditMask);
  p.Bool("Visible", &C::Visible, &C::SetVisible).Default(true);
  p.Bool("ReadOnly", &C::ReadOnly, &C::SetReadOnly).Stored(&C::IsReadOnlyStored);
  p.Bool("WordWrap", &C::WordWrap, &C::SetWordWrap).Stored(&C::IsWordWrapStored);
  p.Bool("EndEllipsis", &C::EndEllipsis, &C::SetEndEllipsis).Stored(&C::IsEndEllipsisStored);
  p.Bool("Checkboxes", &C::Checkboxes, &C::SetCheckboxes).Stored(&C::IsCheckboxesStored);
  p.Enum("Layout", &C::Layout, &C::SetLayout).Stored(&C::IsLayoutStored);
  p.Bool("AlwaysShowEditButton", &C::AlwaysShowEditButton, &C::SetAlwaysShowEditButton)
      .Stored(&C::IsAlwaysShowEditButtonStored);
  p.Bool("HighlightRequired", &C::HighlightRequired, &C::SetHighlightRequired).Stored(&C::IsHighlightRequiredStored);
  p.Bool("ToolTips", &C::ToolTips, &C::SetToolTips).Stored(&C::IsToolTipsStored);
  p.Bool("DblClickNextVal", &C::DblClickNextVal, &C::SetDblClickNextVal).Stored(&C::IsDblClickNextValStored);
  p.Bool("HideDuplicates", &C::HideDuplicates, &C::SetHideDuplicates).Default(false);
  p.Bool("ShowImageAndText", &C::ShowImageAndText, &C::SetShowImageAndText).Default(false);
  p.Component("ImageList", &C::ImageList, &C::SetImageList);
  p.Object("KeyList", &C::KeyList, &C::SetKeyList);
  p.Object("PickList", &C::PickList, &C::SetPickList);
  // -1 is the default for NotInKeyListIndex.
  p.Int("NotInKeyListIndex", &C::NotInKeyListIndex, &C::SetNotInKeyListIndex).Default(-1);
  p.Component("PopupMenu", &C::PopupMenu, &C::SetPopupMenu);
  p.Int("Tag", &C::Tag, &C::SetTag).Default(0);
  p.Object("Title", &C::Title, &C::SetTitle);
  p.Object("Footer", &C::Footer, &C::SetFooter);
  p.Object("Footers", &C::Footers, &C::SetFooters);
  p.Object("DropDownBox", &C::DropDownBox, &C::SetDropDownBox);
  p.Object("STFilter", &C::STFilter, &C::SetSTFilter);
  // the editor's button, drop-downs and input
  p.Enum("ButtonStyle", &C::ButtonStyle, &C::SetButtonStyle).Default(TColumnButtonStyleGd::cbsAuto);
  p.Float("Increment", &C::Increment, &C::SetIncrement).Default(1.0);
  p.Object("EditButtons", &C::EditButtons, &C::SetEditButtons);
  p.Object("MRUList", &C::MRUList, &C::SetMRUList);
  p.Bool("AutoDropDown", &C::AutoDropDown, &C::SetAutoDropDown).Stored(&C::IsAutoDropDownStored);
  p.Int("DropDownRows", &C::DropDownRows, &C::SetDropDownRows).Default(7);
  p.Bool("DropDownShowTitles", &C::DropDownShowTitles, &C::SetDropDownShowTitles)
      .Stored(&C::IsDropDownShowTitlesStored);
  p.Bool("DropDownSizing", &C::DropDownSizing, &C::SetDropDownSizing).Stored(&C::IsDropDownSizingStored);
  p.Object("DropDownSpecRow", &C::DropDownSpecRow, &C::SetDropDownSpecRow);
  p.Int("DropDownWidth", &C::DropDownWidth, &C::SetDropDownWidth).Default(0);
  p.String("LookupDisplayFields", &C::LookupDisplayFields, &C::SetLookupDisplayFields)
      .Stored(&C::IsLookupDisplayFieldsStored);
  p.Enum("ImeMode", &C::ImeMode, &C::SetImeMode).Stored(&C::IsImeModeStored);
  p.String("ImeName", &C::ImeName, &C::SetImeName).Stored(&C::IsImeNameStored);
  p.Enum("BiDiMode", &C::BiDiMode, &C::SetBiDiMode).Stored(&C::IsBiDiModeStored);
  p.Event("OnCheckDrawRequiredState", &C::OnCheckDrawRequiredState);
  p.Event("OnEditButtonClick", &C::OnEditButtonClick);
  p.Event("OnEditButtonDown", &C::OnEditButtonDown);
  p.Event("OnGetCellParams", &C::OnGetCellParams);
  p.Event("OnNotInList", &C::OnNotInList);
  p.Event("OnUpdateData", &C::OnUpdateData);
  p.Event("OnDropDownBoxCheckButton", &C::OnDropDownBoxCheckButton);
  p.Event("OnDropDownBoxDrawColumnCell", &C::OnDropDownBoxDrawColumnCell);
  p.Event("OnDropDownBoxGetCellParams", &C::OnDropDownBoxGetCellParams);
  p.Event("OnDropDownBoxSortMarkingChanged", &C::OnDropDownBoxSortMarkingChanged);
  p.Event("OnDropDownBoxTitleBtnClick", &C::OnDropDownBoxTitleBtnClick);
});
// These classes are registered with no properties of their own beyond their bases'.
static const classes::TPublished<TColumnFootersGd, TCollection> ColumnFootersGdInfo;
static const classes::TPublished<TDBGridColumnGd, TColumnGd> DBGridColumnGdInfo;
static const classes::TPublished<TDBGridColumnsGd, TCollection> DBGridColumnsGdInfo;
static const classes::TPublished<TDBSumListProducer, TPersistent> DBSumListProducerInfo;
static const classes::TPublished<TDBGridGdSumList, TDBSumListProducer> DBGridGdSumListInfo([](auto& p) {
  using S = TDBGridGdSumList;
  p.Bool("Active", &S::Active, &S::SetActive).Default(false);
  p.Bool("ExternalRecalc", &S::ExternalRecalc, &S::SetExternalRecalc).Default(false);
  p.Bool("VirtualRecords", &S::VirtualRecords, &S::SetVirtualRecords).Default(false);
  p.Event("OnRecalcAll", &S::OnRecalcAll);
  p.Event("OnAfterRecalcAll", &S::OnAfterRecalcAll);
  p.Event("SumListChanged", &S::SumListChanged);
});
static const classes::TPublished<TDBGridGdScrollBar, TPersistent> DBGridGdScrollBarInfo([](auto& p) {
  p.Bool("Tracking", &TDBGridGdScrollBar::Tracking, &TDBGridGdScrollBar::SetTracking).Default(false);
  p.Bool("Visible", &TDBGridGdScrollBar::Visible, &TDBGridGdScrollBar::SetVisible).Default(true);
  p.Component("ExtScrollBar", &TDBGridGdScrollBar::ExtScrollBar, &TDBGridGdScrollBar::SetExtScrollBar);
});
static const classes::TPublished<TVertDBGridGdScrollBar, TDBGridGdScrollBar> VertDBGridGdScrollBarInfo([](auto& p) {
  p.Enum("VisibleMode", &TVertDBGridGdScrollBar::VisibleMode, &TVertDBGridGdScrollBar::SetVisibleMode)
      .Default(sbAutoShowGd);
});
static const classes::TPublished<TCustomDBGridGd, TCustomGrid> CustomDBGridGdInfo([](auto& p) {
  using G = TCustomDBGridGd;
  // The Color and ParentColor defaults match what the constructor sets, clWindow and false.
  p.Int("Color", &G::Color, &G::SetColor).Default(clWindow).Idents(ColorIdents()).Stored(&G::IsColorStored);
  p.Bool("ParentColor", &G::ParentColor, &G::SetParentColor).Default(false);
  p.Bool("TabStop", &G::TabStop, &G::SetTabStop).Default(true);
  p.Component("DataSource", &G::DataSource, &G::SetDataSource);
  p.Object("ColumnDefValues", &G::ColumnDefValues, &G::SetColumnDefValues);
  p.Object("Columns", &G::Columns, &G::SetColumns).Stored(&G::IsColumnsStored);
  // The option sets are written as sets of their enumerators, using the names from the EnumInfo
  // tables above.
  p.template Set<TDBGridOption>("Options", &G::Options, &G::SetOptions).Default(DBGridOptionsDefault);
  p.template Set<TDBGridGdOption>("OptionsGd", &G::OptionsGd, &G::SetOptionsGd).Default(DBGridGdOptionsDefault);
  p.template Set<TDBGridGdSelectionType>("AllowedSelections", &G::AllowedSelections, &G::SetAllowedSelections)
      .Default(AllowedSelectionsDefault);
  p.Int("FooterRowCount", &G::FooterRowCount, &G::SetFooterRowCount).Default(0);
  p.Int("FooterColor", &G::FooterColor, &G::SetFooterColor).Default(clWindow).Idents(ColorIdents());
  p.Object("FooterFont", &G::FooterFont, &G::SetFooterFont);
  p.Object("TitleFont", &G::TitleFont, &G::SetTitleFont);
  p.Int("FixedColor", &G::FixedColor, &G::SetFixedColor).Default(clBtnFace).Idents(ColorIdents());
  p.Bool("Flat", &G::Flat, &G::SetFlat).Default(false);
  p.Bool("ReadOnly", &G::ReadOnly, &G::SetReadOnly).Default(false);
  p.Bool("DefaultDrawing", &G::DefaultDrawing, &G::SetDefaultDrawing).Default(true);
  p.Bool("DrawMemoText", &G::DrawMemoText, &G::SetDrawMemoText).Default(false);
  p.Bool("AutoFitColWidths", &G::AutoFitColWidths, &G::SetAutoFitColWidths).Default(false);
  p.Int("MinAutoFitWidth", &G::MinAutoFitWidth, &G::SetMinAutoFitWidth).Default(0);
  p.Enum("BorderStyle", &G::BorderStyle, &G::SetBorderStyle).Default(bsSingle);
  p.Int("RowHeight", &G::RowHeight, &G::SetRowHeight).Default(0);
  p.Int("RowLines", &G::RowLines, &G::SetRowLines).Default(0);
  p.Component("TitleImages", &G::TitleImages, &G::SetTitleImages);
  p.Bool("RowSizingAllowed", &G::RowSizingAllowed, &G::SetRowSizingAllowed).Default(false);
  p.Int("TitleHeight", &G::TitleHeight, &G::SetTitleHeight).Default(0);
  p.Int("TitleLines", &G::TitleLines, &G::SetTitleLines).Default(0);
  p.Int("OddRowColor", &G::OddRowColor, &G::SetOddRowColor).Idents(ColorIdents()).Stored(&G::IsOddRowColorStored);
  p.Int("EvenRowColor", &G::EvenRowColor, &G::SetEvenRowColor).Idents(ColorIdents()).Stored(&G::IsEvenRowColorStored);
  p.Object("SumList", &G::SumList, &G::SetSumList);
  p.Object("VertScrollBar", &G::VertScrollBar, &G::SetVertScrollBar);
  p.Object("HorzScrollBar", &G::HorzScrollBar, &G::SetHorzScrollBar);
  p.Object("STFilter", &G::STFilter, &G::SetSTFilter);
  p.Event("OnApplyFilter", &G::OnApplyFilter);
  p.Event("OnDrawColumnCell", &G::OnDrawColumnCell);
  p.Event("OnDrawDataCell", &G::OnDrawDataCell);
  p.Event("OnGetCellParams", &G::OnGetCellParams);
  p.Event("OnGetBtnParams", &G::OnGetBtnParams);
  p.Event("OnEditButtonClick", &G::OnEditButtonClick);
  p.Event("OnMoveRecords", &G::OnMoveRecords);
  p.Event("OnSortMarkingChanged", &G::OnSortMarkingChanged);
  p.Event("OnGetFooterParams", &G::OnGetFooterParams);
  p.Event("OnDrawFooterCell", &G::OnDrawFooterCell);
  p.Event("OnCellClick", &G::OnCellClick);
  p.Event("OnTitleClick", &G::OnTitleClick);
  p.Event("OnColEnter", &G::OnColEnter);
  p.Event("OnColExit", &G::OnColExit);
  p.Event("OnColumnMoved", &G::OnColumnMoved);
  p.Event("OnColWidthsChanged", &G::OnColWidthsChanged);
  p.Event("OnSelectionChanged", &G::OnSelectionChanged);
  // geometry, titles and footers
  p.Int("FrozenCols", &G::FrozenCols, &G::SetFrozenCols).Default(0);
  p.Int("VTitleMargin", &G::VTitleMargin, &G::SetVTitleMargin).Default(10);
  p.Bool("UseMultiTitle", &G::UseMultiTitle, &G::SetUseMultiTitle).Default(false);
  p.Event("OnSumListRecalcAll", &G::OnSumListRecalcAll);
  p.Event("OnSumListAfterRecalcAll", &G::OnSumListAfterRecalcAll);
  p.template Set<TDBGridGdAllowedOperation>("AllowedOperations", &G::AllowedOperations, &G::SetAllowedOperations)
      .Default(AllowedOperationsDefault);
  p.template Set<TDBGridGdEditAction>("EditActions", &G::EditActions, &G::SetEditActions).Default(TDBGridGdEditActions{});
  p.Bool("FindDialogModal", &G::FindDialogModal, &G::SetFindDialogModal).Default(true);
  p.Bool("SortLocal", &G::SortLocal, &G::SetSortLocal).Default(false);
  p.Event("OnTitleBtnClick", &G::OnTitleBtnClick);
  p.Event("OnCheckButton", &G::OnCheckButton);
});
// TDBGridGd adds no properties; everything it publishes comes from TCustomDBGridGd's table.
static const classes::TPublished<TDBGridGd, TCustomDBGridGd> DBGridGdInfo;
