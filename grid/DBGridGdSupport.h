#pragma once
// What the data grid keeps beside its columns: the selected rows and the grid selection, the
// sum list and scroll-bar settings, the shared resources, and the hooks for edit actions,
// the clipboard, the find dialog and the timers.
#include "grid/DBGridGdColumns.h"

// ---- selected rows and the grid selection ----

class TBookmarkListGd {
 public:
  explicit TBookmarkListGd(TCustomDBGridGd* Grid);
  ~TBookmarkListGd();
  TBookmarkListGd(const TBookmarkListGd&) = delete;
  TBookmarkListGd& operator=(const TBookmarkListGd&) = delete;

  int GetCount() const { return static_cast<int>(FBookmarks.size()); }
  int Count() const { return GetCount(); }
  // The bookmark of selected row Index (0-based), in dataset order.
  const TBookmark& GetItem(int Index) const;
  const TBookmark& Items(int Index) const { return GetItem(Index); }
  // Binary search: whether Bookmark is listed, Index its position (or where it would go).
  bool FindBookmark(const TBookmark& Bookmark, int& Index);
  int IndexOfBookmark(const TBookmark& Bookmark);
  int CompareBookmarks(const TBookmark& A, const TBookmark& B) const;
  TBookmark GetCurrentRowBookmark() const;
  bool GetCurrentRowSelected();
  bool CurrentRowSelected() { return GetCurrentRowSelected(); }
  void SetCurrentRowSelected(bool Value);
  void Clear();
  // Deletes every listed record from the dataset, the last one first.
  void Delete();
  // Lists every record of the dataset and returns to the current one.
  void SelectAll();
  void SetLinkActive(bool Value);
  bool LinkOpen() const { return FLinkOpen; }
  // The grid rows on screen holding selected records; (-1, -1, -1, -1) when none.
  TGridRect SelectedRowsGridRect();
  // How many bookmark comparisons were made (for tests of the look-up cache).
  int ComparisonCount() const { return FComparisons; }

 private:
  void ListChanged();
  TDataSet* DataSet() const;
  TCustomDBGridGd* FGrid;
  std::vector<TBookmark> FBookmarks;
  TBookmark FCachedBookmark;
  bool FCachedFound = false;
  int FCachedIndex = -1;
  bool FLinkOpen = false;
  mutable int FComparisons = 0;
};

class TDBGridGdSelection;

class TDBGridGdSelectionCols {
 public:
  explicit TDBGridGdSelectionCols(TCustomDBGridGd* Grid) : FGrid(Grid) {}
  const TColumnsGdList& Items() const { return FList; }
  int Count() const { return static_cast<int>(FList.size()); }
  bool Contains(TColumnGd* Column) const;
  void Add(TColumnGd* Column);
  void Clear();
  void MarkSelected(TColumnGd* Column, bool KeepOthers);
  void InvertSelect(TColumnGd* Column);
  void SelectShift(TColumnGd* Column);
  void Refresh();
  TGridRect SelectionScreenRect() const;
  TColumnGd* AnchorColumn() const { return FAnchorColumn; }

 private:
  void Remove(TColumnGd* Column);
  void InvalidateColumn(TColumnGd* Column);
  TDBGridGdSelection& Selection() const;
  TCustomDBGridGd* FGrid;
  TColumnsGdList FList;
  TColumnGd* FAnchorColumn = nullptr;
  TColumnGd* FShiftEndColumn = nullptr;
  TColumnsGdList FShiftChangedColumns;
};

class TDBGridGdSelectionRect {
 public:
  explicit TDBGridGdSelectionRect(TCustomDBGridGd* Grid) : FGrid(Grid) {}
  void MarkSelected(int DataCol, const TBookmark& Bookmark, bool Extend);
  void Clear();
  bool CellSelected(int DataCol, const TBookmark& Bookmark) const;
  TBookmark CornerTopRow() const;
  TBookmark GetBottomRow() const;
  int CornerLeftColumn() const;
  int CornerRightColumn() const;
  TGridRect SelectionScreenRect();
  // The client rectangle of the cells between two corners, clipped to the records shown.
  TRect BoxRect(int Col1, const TBookmark& Row1, int Col2, const TBookmark& Row2);
  bool IsValid() const;
  int AnchorCol() const { return FAnchorCol; }

 private:
  void Check(const char* Message) const;
  int Compare(const TBookmark& A, const TBookmark& B) const;
  TCustomDBGridGd* FGrid;
  int FAnchorCol = -1;
  TBookmark FAnchorBookmark;
  int FShiftColumn = -1;
  TBookmark FShiftBookmark;
};

class TDBGridGdSelection {
 public:
  explicit TDBGridGdSelection(TCustomDBGridGd* Grid);
  virtual ~TDBGridGdSelection() = default;
  TDBGridGdSelectionType SelectionType() const { return FSelectionKind; }
  TBookmarkListGd* Rows() const;
  TDBGridGdSelectionCols* Columns() { return &FColumns; }
  TDBGridGdSelectionRect* Rect() { return &FRect; }
  bool DataCellSelected(int DataCol, const TBookmark& Bookmark);
  void Clear();
  void SelectAll();
  void SetSelectionKind(TDBGridGdSelectionType Value);
  void RefreshSelectionKind();
  void DataLinkSwitched(bool Active);
  TGridRect SelectionScreenRect();
  // Repaints the selected cells and the current row, so that they show whether the grid has
  // the focus.
  virtual void InvalidateSelection();
  virtual void SelectionChanged();

 private:
  TCustomDBGridGd* FGrid;
  TDBGridGdSelectionCols FColumns;
  TDBGridGdSelectionRect FRect;
  TDBGridGdSelectionType FSelectionKind = gstNon;
};

// ---- settings objects ----

// The grid's sum list: the aggregates of its sum, average and count footers over the grid's
// dataset. It is made inactive and works at design time too, where it leaves the dataset's
// events alone. The grid repaints its footers whenever the sums change.
class TDBGridGdSumList : public TDBSumListProducer {
 public:
  explicit TDBGridGdSumList(TCustomDBGridGd* Grid);
  TCustomDBGridGd* Grid() const { return FGrid; }
  // What the grid's scroll bar and row colours read: whether record numbers are known, the
  // number of records and the current one's number (with the grid's link active).
  bool IsSequenced() const;
  int RecordCount() const;
  int RecNo() const;

 protected:
  void HookDataSetEvents() override;
  void UnhookDataSetEvents() override;

 private:
  TCustomDBGridGd* FGrid;
};

class TDBGridGdScrollBar : public TPersistent {
 public:
  explicit TDBGridGdScrollBar(TCustomDBGridGd* Grid) : TDBGridGdScrollBar(Grid, sbHorizontal) {}
  TDBGridGdScrollBar(TCustomDBGridGd* Grid, TScrollBarKind Kind) : FGrid(Grid), FKind(Kind) {}
  // Gives an external bar its own window procedure back.
  ~TDBGridGdScrollBar() override;
  TDBGridGdScrollBar(const TDBGridGdScrollBar&) = delete;
  TDBGridGdScrollBar& operator=(const TDBGridGdScrollBar&) = delete;
  // Copies Visible, Tracking and ExtScrollBar.
  void Assign(TPersistent* Source) override;
  TScrollBarKind Kind() const { return FKind; }
  TScrollBarVisibleModeGd VisibleMode() const { return FVisibleMode; }
  void SetVisibleMode(TScrollBarVisibleModeGd Value);
  bool Visible() const { return FVisibleMode != sbNeverShowGd; }
  void SetVisible(bool Value) { SetVisibleMode(Value ? sbAutoShowGd : sbNeverShowGd); }
  bool Tracking() const { return FTracking; }
  void SetTracking(bool Value) { FTracking = Value; }
  // A scroll bar control that scrolls the grid in this direction instead of the grid's own
  // bar. Its scroll messages reach the grid first; a control another grid has hooked already
  // raises Exception "Possible NAME already attached to the other control.".
  TScrollBar* ExtScrollBar() const { return FExtScrollBar; }
  void SetExtScrollBar(TScrollBar* Value);
  // Whether a bar shows: the external one's visibility, else the grid window's own bar.
  bool ScrollBarShown() const;
  // From the external bar (its range, page, position and the thumb's track position), else
  // from the grid window's bar of this direction.
  bool GetScrollInfo(SCROLLINFO& Info) const;
  // The external bar shows the range, page and position the grid gives.
  void SetExtParams(int Min, int Max, int Page, int Pos);
  // The external bar is being freed.
  void ExtScrollBarFreed(TComponent* Component);

 protected:
  TCustomDBGridGd* FGrid;

 private:
  void Release();
  void ExtWndProc(TMessage& Message);
  TScrollBarKind FKind;
  TScrollBarVisibleModeGd FVisibleMode = sbAutoShowGd;
  bool FTracking = false;
  TScrollBar* FExtScrollBar = nullptr;
  TWndMethod FExtOwnWndProc;
  int FExtTrackPos = 0;
};

class TVertDBGridGdScrollBar : public TDBGridGdScrollBar {
 public:
  explicit TVertDBGridGdScrollBar(TCustomDBGridGd* Grid) : TDBGridGdScrollBar(Grid, sbVertical) {}
};

// ---- the grid unit's shared resources ----

namespace grid {
// What every grid of the program shares: the column-selection cursors, the indicator images
// (current record, editing, inserting, multi dot, multi arrow, current and selected, current
// while a search runs) and the sort-marker images (down, up) with the sort-marker font.
struct TGridResources {
  HCURSOR DownCursor = nullptr;
  HCURSOR RightCursor = nullptr;
  HCURSOR LeftCursor = nullptr;
  std::unique_ptr<TCustomImageList> Indicators;
  std::unique_ptr<TCustomImageList> SortMarkers;
  std::unique_ptr<TFont> SortMarkerFont;
};
// How the resources are read (a test gives its own).
struct TGridResourceLoaders {
  std::function<HCURSOR(const std::string& Name)> Cursor;
  std::function<void(TBitmap* Bitmap, const std::string& Name)> Bitmap;
};
TGridResourceLoaders ProgramResourceLoaders();
// Reads every resource first and only then builds from them, so a missing one leaves nothing
// half-made: a cursor raises EOutOfResources "Cannot load cursor resource", a bitmap its own
// error.
std::unique_ptr<TGridResources> LoadGridResources(const TGridResourceLoaders& Loaders);
// The program's, loaded when the first grid is made.
const TGridResources& GridResources();
// The display text of Field under a display format: numbers through FormatFloat, date-times
// through DateTimeToString, other kinds show nothing; no format gives the field's own text.
std::string FormatFieldText(TField* Field, const std::string& DisplayFormat);
// Copies the default font into a part's own font with its change report held back by Guard.
void CopyFontQuietly(TFont& Own, TFont* Default, bool& Guard);
}  // namespace grid

// ---- keyboard and mouse: what the user may do to the records, the edit actions, the keys ----
enum TDBGridGdAllowedOperation { alopInsertGd, alopUpdateGd, alopDeleteGd, alopAppendGd };
using TDBGridGdAllowedOperations = TSet<TDBGridGdAllowedOperation>;
inline constexpr TDBGridGdAllowedOperations AllowedOperationsDefault{alopInsertGd, alopUpdateGd, alopDeleteGd,
                                                                     alopAppendGd};
enum TDBGridGdEditAction { geaCutGd, geaCopyGd, geaPasteGd, geaDeleteGd, geaSelectAllGd };
using TDBGridGdEditActions = TSet<TDBGridGdEditAction>;
const classes::TEnumInfo& EnumInfo(TDBGridGdAllowedOperation);
const classes::TEnumInfo& EnumInfo(TDBGridGdEditAction);
// Moves the records of BookmarkList to the record number ToRecNo at TreeLevel, or with
// CheckOnly only answers whether that drop is allowed; true when it is (or was done).
using TGridMoveRecordsEventGd = std::function<bool(TObject* Sender, const std::vector<TBookmark>& BookmarkList,
                                                   int ToRecNo, int TreeLevel, bool CheckOnly)>;
// Opens the find dialog over a grid with a text to look for, modal or not.
using TShowGridFindDialogProcGd = std::function<void(TCustomDBGridGd* Grid, const std::string& Text, bool Modal)>;
void ShowGridFindDialog(TCustomDBGridGd* Grid, const std::string& Text, bool Modal);
namespace grid {
// The grid's shortcuts: start an incremental search, open the find dialog, search on, search
// back, copy the value of the record above (Ctrl+').
extern TShortCut IncSearchShortCut;
extern TShortCut FindDialogShortCut;
extern TShortCut SearchNextShortCut;
extern TShortCut SearchPriorShortCut;
extern TShortCut CopyFromPreviousShortCut;
// How a grid opens its find dialog (nothing while none is set): the library's own
// (DBGridGdFindDlgs) unless replaced.
inline TShowGridFindDialogProcGd ShowFindDialogProc = ShowGridFindDialog;
}  // namespace grid

// ---- clipboard: how a grid copies, cuts and pastes ----
// Runs a copy, cut or paste of a grid's cells through the clipboard formats (nothing while
// none is set).
using TGridEditActionProcGd = std::function<void(TCustomDBGridGd* Grid, TDBGridGdEditAction Action)>;
// Copy, cut, paste and delete in the grid's four clipboard formats (DBGridGdImpExp).
void RunGridEditAction(TCustomDBGridGd* Grid, TDBGridGdEditAction Action);
namespace grid {
inline TGridEditActionProcGd EditActionProc = RunGridEditAction;
}  // namespace grid

namespace grid {
// The field types whose value is a number (a picture index, a step).
bool IsNumericType(TFieldType Type);
// A data set's controls disabled for the time of a walk, enabled again however it ends.
class TDisabledControls {
 public:
  explicit TDisabledControls(TDataSet* DataSet) : FDataSet(DataSet) { FDataSet->DisableControls(); }
  ~TDisabledControls() { FDataSet->EnableControls(); }
  TDisabledControls(const TDisabledControls&) = delete;
  TDisabledControls& operator=(const TDisabledControls&) = delete;

 private:
  TDataSet* FDataSet;
};
}  // namespace grid

// ---- scrolling: the auto-scroll and search timers of a grid ----
namespace grid {
inline constexpr UINT_PTR AutoScrollTimerId = 1;
inline constexpr UINT_PTR IncSearchTimerId = 2;
// A search started by typing ends after this long without a key.
inline constexpr int IncSearchTimeout = 1500;
}  // namespace grid
