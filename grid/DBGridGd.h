#pragma once
// The data grid: TCustomDBGridGd shows the records of its data source's dataset on the
// platform's TCustomGrid, one column object (TColumnGd) per data column. The grid follows the
// dataset through its own data link (TGridDataLinkGd): the link's buffer window holds exactly
// the records that fit, every structural change runs through one layout pass, and a move of
// the dataset scrolls the window contents. Cells are painted with the application's row
// colours and handed to OnDrawColumnCell; selected records are kept as bookmarks
// (SelectedRows, a TBookmarkListGd) and the grid keeps one multi-selection at a time
// (TDBGridGdSelection: rows, a cell rectangle, columns or everything). TDBGridGd publishes it.
//
// The source is split by concern: DBGridGd.cpp (construction, options, properties),
// DBGridGdColumns.cpp (the column model), DBGridGdLayout.cpp (the data link and the layout
// pass), DBGridGdPaint.cpp (cell painting), DBGridGdSelection.cpp (selected rows and the
// grid selection), DBGridGdInput.cpp (keys and mouse), DBGridGdScroll.cpp (scroll bars, the
// wheel and the auto-scroll), DBGridGdTips.cpp (tool-tips, the incremental search and the
// screen position), DBGridGdTitles.cpp (sort markers and the header tree of multi-line
// titles), DBGridGdFooters.cpp (footers, their aggregates and the sum list) and
// DBGridGdTitlePaint.cpp (raised cells, pressed and grouped titles).
//
// The declarations are split by concern too: DBGridGdTypes.h (options, enumerations, event
// types), DBGridGdColumns.h (the column model and the data link), DBGridGdSupport.h (selection,
// settings objects and hooks) and DBGridGdEditor.h (the in-cell editor); this header gathers
// them with the grid itself, the filter row, the grid style and the column drop-down box.
#include "grid/DBGridGdEditor.h"

// ---- the grid ----

class TSTDBGridGdFilter;
class TInplaceFilterEditGd;

class TCustomDBGridGd : public TCustomGrid, public IInplaceEditHolderGd {
 public:
  explicit TCustomDBGridGd(TComponent* AOwner);
  ~TCustomDBGridGd() override;
  bool QueryInterface(const TGUID& IID, void** Obj) override {
    return classes::QueryInterfaces<IInplaceEditHolderGd>(this, IID, Obj);
  }

  // ---- data ----
  TDataSource* DataSource() const { return FDataLink->DataSource(); }
  void SetDataSource(TDataSource* Value);
  TGridDataLinkGd* DataLink() const { return FDataLink.get(); }
  // The field at position Index of the field map (one entry per stored column, hidden ones
  // included; else one per visible field), or nil.
  TField* GetFields(int Index) const { return FDataLink->GetMappedField(Index); }
  TField* Fields(int Index) const { return GetFields(Index); }
  int FieldCount() const { return FDataLink->FieldMapCount(); }
  TBookmarkListGd* SelectedRows() const { return FSelectedRows.get(); }
  TDBGridGdSelection* Selection() const { return FSelection.get(); }

  // ---- columns ----
  TDBGridColumnsGd* Columns() const { return FColumns.get(); }
  void SetColumns(TDBGridColumnsGd* Value) { FColumns->Assign(Value); }
  bool IsColumnsStored() const { return FColumns->State() == cstCustomColumns; }
  const TColumnsGdList& VisibleColumns() const { return FVisibleColumns; }
  TDBGridGdColumnDefValuesGd* ColumnDefValues() const { return FColumnDefValues.get(); }
  void SetColumnDefValues(TDBGridGdColumnDefValuesGd* Value) { FColumnDefValues->Assign(Value); }
  // The column of the current cell, or nil.
  TColumnGd* SelectedField() const;
  int SelectedIndex() const { return Col() - FIndicatorOffset; }

  // ---- options and look ----
  TDBGridOptions Options() const { return FOptions; }
  void SetOptions(TDBGridOptions Value);
  TDBGridGdOptions OptionsGd() const { return FOptionsGd; }
  void SetOptionsGd(TDBGridGdOptions Value);
  TDBGridGdAllowedSelections AllowedSelections() const { return FAllowedSelections; }
  void SetAllowedSelections(TDBGridGdAllowedSelections Value);
  int FooterRowCount() const { return FFooterRowCount; }
  void SetFooterRowCount(int Value);
  TColor FooterColor() const { return FFooterColor; }
  void SetFooterColor(TColor Value);
  TFont* FooterFont() const { return FFooterFont.get(); }
  void SetFooterFont(TFont* Value);
  TFont* TitleFont() const { return FTitleFont.get(); }
  void SetTitleFont(TFont* Value);
  bool Flat() const { return FFlat; }
  void SetFlat(bool Value);
  // The size of an edit button drawn in a cell: the scroll-bar arrow width, or the flat
  // button width when Flat; as high as the flat look makes it when the rows have room for
  // that, else as high as the default row.
  int EditButtonWidth() const;
  int EditButtonHeight() const;
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value) { FReadOnly = Value; }
  // The grid's own drawing of cell content (the base grid's is off).
  bool DefaultDrawing() const { return FDefaultDrawing; }
  void SetDefaultDrawing(bool Value);
  bool AutoFitColWidths() const { return FAutoFitColWidths; }
  void SetAutoFitColWidths(bool Value);
  int MinAutoFitWidth() const { return FMinAutoFitWidth; }
  void SetMinAutoFitWidth(int Value);
  int RowHeight() const { return FRowHeight; }
  void SetRowHeight(int Value);
  int RowLines() const { return FRowLines; }
  void SetRowLines(int Value);
  // Lets the user drag a row border in the indicator column; every row takes the new height.
  bool RowSizingAllowed() const { return FRowSizingAllowed; }
  void SetRowSizingAllowed(bool Value);
  int TitleHeight() const { return FTitleHeight; }
  void SetTitleHeight(int Value);
  int TitleLines() const { return FTitleLines; }
  void SetTitleLines(int Value);
  // The colours of odd and even records (the first is odd); the grid's Color until set.
  TColor OddRowColor() const { return FOddRowColorSet ? FOddRowColor : Color(); }
  void SetOddRowColor(TColor Value);
  bool IsOddRowColorStored() const { return FOddRowColorSet; }
  TColor EvenRowColor() const { return FEvenRowColorSet ? FEvenRowColor : Color(); }
  void SetEvenRowColor(TColor Value);
  bool IsEvenRowColorStored() const { return FEvenRowColorSet; }
  int FrozenCols() const { return FFrozenCols; }
  // The columns right of the indicator that do not scroll; at most all visible columns but one.
  void SetFrozenCols(int Value);
  bool DrawMemoText() const { return FDrawMemoText; }
  void SetDrawMemoText(bool Value) { FDrawMemoText = Value; }
  TDBGridGdSumList* SumList() const { return FSumList.get(); }
  void SetSumList(TDBGridGdSumList* Value);
  TVertDBGridGdScrollBar* VertScrollBar() const { return FVertScrollBar.get(); }
  void SetVertScrollBar(TVertDBGridGdScrollBar* Value);
  TDBGridGdScrollBar* HorzScrollBar() const { return FHorzScrollBar.get(); }
  void SetHorzScrollBar(TDBGridGdScrollBar* Value);
  using TCustomControl::Canvas;

  // ---- geometry the layout keeps ----
  int IndicatorOffset() const { return FIndicatorOffset; }
  int TitleOffset() const { return FTitleOffset; }
  bool HasTitleRow() const { return FOptions.Contains(dgTitles); }
  // A fixed row under the titles: the filter row while STFilter is Visible (a lookup grid's
  // special row too).
  virtual bool HasFilterRow() const;
  bool CanWrapText() const { return FCanWrapText; }
  int TitleTextInset() const { return FTitleTextInset; }
  // The data rows shown whole.
  int VisibleDataRowCount();
  using TCustomGrid::CellRect;
  // The client rectangle of a block of cells (grid coordinates).
  TRect BoxRectOf(int ALeft, int ATop, int ARight, int ABottom) { return BoxRect(ALeft, ATop, ARight, ABottom); }
  using TCustomGrid::LeftCol;
  using TCustomGrid::MouseCoord;

  // ---- the layout pass ----
  int UpdateLock() const { return FUpdateLock; }
  int LayoutLock() const { return FLayoutLock; }
  bool InLayout() const { return FInLayout; }
  void LockUpdate() { ++FUpdateLock; }
  void UnlockUpdate() {
    if (FUpdateLock > 0) --FUpdateLock;
  }
  void BeginLayout();
  bool TryBeginLayout();
  void EndLayout();
  void EndLayoutQuiet();
  virtual void LayoutChanged();
  // Puts the layout pass off to a message of the grid's own (one at most is queued; it is
  // posted again while a lock is held). Releases nothing: a caller holding a layout level ends
  // it through TGridLayoutScope::Defer.
  void RequestDeferredLayout();
  // How many times the layout pass ran (for tests that it runs once).
  int LayoutCount() const { return FLayoutCount; }

  // ---- painting ----
  // Draws the default content of a data cell for Column into Rect with the canvas's current
  // font and brush: text, a centred image or a check box.
  void DefaultDrawColumnCell(const TRect& Rect, int DataCol, TColumnGd* Column, TGridDrawState State);
  virtual bool GetFixedCellHighlight(int AreaCode, TFont* AFont, TColor& Background, bool Highlighted);
  virtual bool GetDataCellHighlight(int DataCol, int DataRow, TFont* AFont, TColor& Background, TGridDrawState& State,
                                    const std::string& Text);
  bool GridOrEditorFocused();
  // The indicator row (the grid row that last showed the active record).
  int IndicatorRow() const { return FIndicatorRow; }

  // ---- geometry: cell areas, multi-line titles, optimal widths ----
  // What a grid cell is: AreaCode 0 title row, 1 filter row, 2 data row (DataRow counted from
  // the first), 3 the gap row above the footers (DataRow 0), 4 a footer row (DataRow counted
  // from the first footer); IsDataCol tells a data column (DataCol) from the indicator.
  void GetCellType(int ACol, int ARow, int& AreaCode, bool& IsDataCol, int& DataCol, int& DataRow) const;
  // Sets the width of Column (and of the selected columns with it when whole columns or
  // everything are selected) to what its title, cells and footers need.
  void OptimizeColWidth(TColumnGd* Column);
  void FitColumnsWidthToData(const TColumnsGdList& Columns);
  int VTitleMargin() const { return FVTitleMargin; }
  void SetVTitleMargin(int Value);
  // Pictures for the titles: a title whose ImageIndex is not -1 shows its picture instead of
  // its caption. A change of the list repaints the grid.
  TCustomImageList* TitleImages() const { return FTitleImages; }
  void SetTitleImages(TCustomImageList* Value);
  bool UseMultiTitle() const { return FUseMultiTitle; }
  void SetUseMultiTitle(bool Value);
  // The header tree of the titles (built while UseMultiTitle is on) and its leaf per column.
  THeadTreeNode* HeadTree() const { return FHeadTree.get(); }
  THeadTreeNode* LeafOfColumn(int Index) const;
  // The top of the column's own caption level in the title row (client coordinates): below
  // the group cells of the multi-title header, else the top of the title cell.
  int TitleLeafTop(int DataCol);
  // The columns sorted by their sort markers, in SortIndex order.
  const TColumnsGdList& SortMarkedColumns() const { return FSortMarkedColumns; }

  // The frame of one cell: raised, or sunken when Pressed; its top always, the left with
  // TopLeft, the bottom and right with BottomRight.
  void DrawEdgeGd(TCanvas* Canvas, const TRect& ARect, bool BottomRight, bool TopLeft, bool Pressed);

  // ---- footers ----
  // The text footer row FooterIndex shows under Column (before OnGetFooterParams).
  std::string FooterValueText(int FooterIndex, TColumnGd* Column) { return GetFooterValueText(FooterIndex, Column); }
  TDBSumListEventGd OnSumListRecalcAll;
  TDBSumListEventGd OnSumListAfterRecalcAll;
  // the grid style: the shared colours of selected and focused cells
  // The style the grid asks for its highlights (DefaultGridStyle from creation); none falls back
  // to the grid's own rules.
  TDBGridGdStyle* Style() const { return FStyle; }
  void SetStyle(TDBGridGdStyle* Value);
  // The style is going away: the grid takes DefaultGridStyle (when there is one) and relayouts.
  void StyleDestroyed(TDBGridGdStyle* Style);

  // ---- events ----
  TDrawColumnCellEventGd OnDrawColumnCell;
  TDrawDataCellEventGd OnDrawDataCell;
  TGetCellParamsEventGd OnGetCellParams;
  // Fired twice for each title cell of a column with a field: before the cell's colours are
  // set (its Background and SortMarker count) and after its font is set (its font counts).
  TGetBtnParamsEventGd OnGetBtnParams;
  TGetFooterParamsEventGd OnGetFooterParams;
  TDrawFooterCellEventGd OnDrawFooterCell;
  TDBGridClickEventGd OnCellClick;
  TDBGridClickEventGd OnTitleClick;
  TNotifyEvent OnColEnter;
  TNotifyEvent OnColExit;
  TMovedEventGd OnColumnMoved;
  TNotifyEvent OnColWidthsChanged;
  // Ctrl+Enter in a cell whose editor has an ellipsis or drop-down button.
  TNotifyEvent OnEditButtonClick;
  TNotifyEvent OnSelectionChanged;

  void Loaded() override;

  // ---- reactions to the data link (also used by its tests) ----
  virtual void DataLinkActiveChanged(bool Active);
  virtual void RefreshAfterDataChange();
  virtual void DataSetScrolled(int Distance);
  virtual void RecordChanged(TField* Field);
  virtual void UpdateVertScrollBar();
  void UpdateRowHeights();
  void SyncCurrentRecord();
  void InvalidateFooters();
  // ---- cell editing (DBGridGdEditor.cpp) ----
  // The field of the current column (nil without one).
  TField* GetSelectedField() const;
  // The column's cells may be edited: the grid edits and the column allows modification.
  bool CanEditColumn(int DataCol);
  // Writes the edited text into the current record (the data link's UpdateData runs it while
  // the editor holds a change).
  void WriteBackEditText();
  // The text the editor was loaded with or last gave back, and the key value that goes with
  // it for key-list and lookup cells (Null for others).
  const std::string& EditText() const { return FEditText; }
  const Variant& EditValue() const { return FEditValue; }
  // The editor follows a change of the current field's value.
  void EditedFieldChanged(TField* Field);
  void InvalidateIndicatorRow();
  // Repaints one grid row across the client width.
  void InvalidateGridRow(int ARow) { InvalidateRow(ARow); }
  using TCustomGrid::InvalidateCell;
  using TCustomGrid::InvalidateGridRect;

 protected:
  friend class TGridDataLinkGd;
  friend class TDBGridInplaceEdit;
  friend class TGridLayoutScope;
  friend class TColumnGd;
  friend class TDBGridColumnsGd;
  friend class TBookmarkListGd;

  // ---- painting ----
  void Paint() override;
  void DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState) override;
  virtual void DrawColumnCell(const TRect& Rect, int DataCol, TColumnGd* Column, TGridDrawState State);
  virtual void DrawDataCell(const TRect& Rect, TField* Field, TGridDrawState State);
  virtual void GetCellParams(TColumnGd* Column, TFont* AFont, TColor& Background, TGridDrawState State);
  virtual void GetFooterParams(int DataCol, int Row, TColumnGd* Column, TFont* AFont, TColor& Background,
                               TAlignment& Alignment, TGridDrawState State, std::string& Text);
  virtual bool IsCell3D(int ACol, int ARow, TGridDrawState State) const;
  virtual bool IsCellInSelection(int ACol, int ARow);
  virtual std::string GetFooterValueText(int FooterIndex, TColumnGd* Column);
  // Paints Column's cell of a fixed row under the titles (empty in the grid's colour).
  virtual void DrawFixedRowCell(TColumnGd* Column, int ARow, const TRect& ARect, TGridDrawState AState);

  // ---- layout ----
  virtual void InternalLayout();
  virtual void BuildFieldMap();
  virtual void ApplyColumnWidthsAndTabStops();
  void SetRowCountKeepingRow(int N);
  void ColumnMoved(int FromIndex, int ToIndex) override;
  void ColWidthsChanged() override;
  // The user's column resize reaching the columns (ColWidthsChanged, inside a filter-row update).
  void ResizeColumnsToGridWidths();
  // Turns the fitting on or off without touching the columns' widths (for a grid that fits its
  // columns only at times).
  void SetAutoFitColWidthsFlag(bool Value) { FAutoFitColWidths = Value; }
  void RowHeightsChanged() override;
  // The last grid row that shows records (before the footers' spacer row).
  int LastDataGridRow() const;
  void CalcSizingState(int X, int Y, TGridState& State, int& Index, int& SizingPos, int& SizingOfs,
                       TGridDrawInfo& FixedInfo) override;
  // The vertical bar is the grid's own; the base grid keeps only the horizontal one.
  void UpdateScrollRange() override;

  // ---- input (navigation by the dataset; selection by Ctrl and Shift clicks) ----
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void KeyDown(WORD& Key, TShiftState Shift) override;
  void KeyUp(WORD& Key, TShiftState Shift) override;
  // Leaving the grid drops a new record nobody touched (dgCancelOnExit), else writes the
  // editor back; a failed write keeps the focus in the grid.
  void DoExit() override;
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
  void WMVScroll(TMessage& Message) override;
  virtual void CellClick(TColumnGd* Column);
  virtual void TitleClick(TColumnGd* Column);
  virtual void ColEnter();
  virtual void ColExit();
  bool SelectCell(int ACol, int ARow) override;
  // ---- cell editing (DBGridGdEditor.cpp) ----
  bool CanEditShow() override;
  bool CanEditModify() override;
  bool CanEditAcceptKey(char32_t Key) override;
  std::string GetEditText(int ACol, int ARow) override;
  void SetEditText(int ACol, int ARow, const std::string& Value) override;
  int GetEditLimit() override;
  std::string GetEditMask(int ACol, int ARow) override;
  TInplaceEdit* CreateEditor() override;

  // ---- window ----
  void CreateWnd() override;
  void WndProc(TMessage& Message) override;
  void WMSize(TMessage& Message) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void CMFontChanged(TMessage& Message) override;
  // The titles and footers follow the parent's font too while the grid does.
  void CMParentFontChanged(TMessage& Message) override;
  // The footers follow the parent's colour while the grid does.
  void CMParentColorChanged(TMessage& Message) override;

 private:
  void TitleFontChanged();
  void DeferredLayoutMessage();
  // Moves the dataset by Distance records.
  void MoveBy(int Distance);
  void ClearSelectionForNavigation();
  void DrawIndicatorCell(const TRect& ARect, int DataRow);
  void DrawTitleCell(TColumnGd* Column, TRect ARect, TGridDrawState AState, bool Is3D, int TextInset);
  void DrawFooterCell(TColumnGd* Column, int DataCol, int FooterIndex, const TRect& ARect, TGridDrawState AState,
                      int TextInset, int VertInset);
  void DrawRecordCell(TColumnGd* Column, int DataCol, int DataRow, TRect ARect, TGridDrawState AState, int TextInset,
                      int VertInset, bool Is3D);
  // The column's edit buttons in the free strip right of TextRight in the cell Cell.
  void DrawCellEditButtons(TColumnGd* Column, const TRect& Cell, int TextRight, bool Is3D);
  bool IsDuplicate(TColumnGd* Column, int DataRow, const std::string& Text);
  void DrawGridLines(const TGridDrawInfo& Info);
  int DefaultDataRowHeight() const { return DefaultRowHeight(); }
  void AutoFitWidths();
  bool RecordNumberKnown() const;

  std::unique_ptr<TDBGridGdColumnDefValuesGd> FColumnDefValues;
  std::unique_ptr<TDBGridColumnsGd> FColumns;
  TColumnsGdList FVisibleColumns;
  std::unique_ptr<TGridDataLinkGd> FDataLink;
  std::unique_ptr<TFont> FTitleFont;
  std::unique_ptr<TBookmarkListGd> FSelectedRows;
  std::unique_ptr<TDBGridGdSumList> FSumList;
  std::unique_ptr<TDBGridGdScrollBar> FHorzScrollBar;
  std::unique_ptr<TVertDBGridGdScrollBar> FVertScrollBar;
  std::unique_ptr<TDBGridGdSelection> FSelection;
  bool FFocusPainted = false;  // the grid or its editor had the focus when the grid last painted
  std::unique_ptr<TFont> FFooterFont;
  TColCellParamsGd FCellParams;
  // The previous record's cell, reused by every duplicate test, with a font of its own: the
  // handlers the test runs may change the font they are given, never the column's.
  TColCellParamsGd FDuplicateParams;
  std::unique_ptr<TFont> FDuplicateFont = std::make_unique<TFont>();

  TDBGridOptions FOptions = DBGridOptionsDefault;
  TDBGridGdOptions FOptionsGd = DBGridGdOptionsDefault;
  TDBGridGdAllowedSelections FAllowedSelections = AllowedSelectionsDefault;
  int FFooterRowCount = 0;
  TColor FFooterColor = clWindow;
  TColor FOddRowColor = clWindow;
  TColor FEvenRowColor = clWindow;
  bool FOddRowColorSet = false;
  bool FEvenRowColorSet = false;
  TGridCoord FPressedCell{-1, -1};  // where the left button went down
  bool FFlat = false;
  bool FReadOnly = false;
  bool FDefaultDrawing = true;
  bool FAutoFitColWidths = false;
  int FMinAutoFitWidth = 0;
  bool FDrawMemoText = false;
  int FRowHeight = 0;
  int FRowLines = 0;
  bool FRowSizingAllowed = false;
  int FTitleHeight = 0;
  int FTitleLines = 0;
  int FTitleTextInset = 4;
  int FIndicatorOffset = 1;
  int FTitleOffset = 1;
  bool FCanWrapText = false;
  int FUpdateLock = 0;
  int FLayoutLock = 0;
  bool FInLayout = false;
  bool FLayoutFromDataSet = false;
  int FLayoutCount = 0;
  int FIndicatorRow = -1;
  bool FVertBarShown = false;
  TScrollBarVisibleModeGd FLastVertMode = sbAutoShowGd;
  bool FVertInfoSet = false;
  bool FInRefresh = false;
  bool FTitleFontFromParent = false;  // the title font is being set from the parent's
  TBookmark FAnchor;                  // where a Shift click extends the row selection from
  // geometry, titles and footers
  friend class TColumnTitleGd;
  friend class TColumnFooterGd;
  void SyncSumListDataSet();
  // Whether Column's title button is held down (the press the mouse code keeps).
  bool TitlePressed(TColumnGd* Column) const;
  void DrawTitleText(TColumnGd* Column, const TRect& ARect, const std::string& Text, int TextInset, bool Pressed,
                     TSortMarkerGd Marker);
  void DrawMultiTitleCell(TColumnGd* Column, const TRect& ARect, TGridDrawState AState, bool Is3D);
  void BuildHeadTree();
  void MeasureTitleHeights();
  int TitleTextWidth(TColumnGd* Column);
  int FooterTextWidth(TColumnGd* Column);
  int FFrozenCols = 0;
  int FVTitleMargin = 10;
  TCustomImageList* FTitleImages = nullptr;
  std::unique_ptr<TChangeLink> FTitleImageChangeLink;
  bool FUseMultiTitle = false;
  std::unique_ptr<THeadTreeNode> FHeadTree;
  std::vector<THeadTreeNode*> FLeaves;
  TColumnsGdList FSortMarkedColumns;

  // ---- keyboard and mouse ----
 public:
  TDBGridGdAllowedOperations AllowedOperations() const { return FAllowedOperations; }
  void SetAllowedOperations(TDBGridGdAllowedOperations Value) { FAllowedOperations = Value; }
  TDBGridGdEditActions EditActions() const { return FEditActions; }
  void SetEditActions(TDBGridGdEditActions Value) { FEditActions = Value; }
  // Whether the find shortcut opens the find dialog modally (the default) or as a stay-on-top
  // window the user can leave open.
  bool FindDialogModal() const { return FFindDialogModal; }
  void SetFindDialogModal(bool Value) { FFindDialogModal = Value; }
  // Kept for the definitions: sorting is the data service's whatever it says.
  bool SortLocal() const { return FSortLocal; }
  void SetSortLocal(bool Value) { FSortLocal = Value; }
  // 0 idle; 1 row tracking, 2 column selection, 3 cell or rectangle tracking, 6 frozen-column
  // sizing, 7 record moving.
  int MouseTrackMode() const { return FMouseTrackMode; }
  // The grid column of the title being pressed (-1 for none), and whether it shows pressed
  // now (the pointer is over it).
  int PressedTitleCol() const { return FPressedCell.X; }
  bool TitlePressed() const { return FTitlePressed; }
  // The press point of the last mouse press (client coordinates).
  TPoint PressPoint() const { return FPressPoint; }
  void ClearSelectionIfAllowed();
  void MoveWithSelection(bool Extend, int Distance, bool RowsMode, bool ToEnd);
  void SelectDataColumn(int Column, int Direction, bool Extend);
  void MoveDownOrAppend(bool Extend);
  void MoveUp(bool Extend);
  void TabToNextColumn(bool Forward);
  // Asks whether the current or the selected records may go (always yes without
  // dgConfirmDelete).
  bool ConfirmDelete();
  void CopyFromPreviousRecord();
  TTitleBtnClickEventGd OnTitleBtnClick;
  TCheckTitleBtnClickEventGd OnCheckButton;
  // Record moving (dghRecordMoving, a drag in the indicator column): the handler that moves
  // the records; without it the default mover is asked.
  TGridMoveRecordsEventGd OnMoveRecords;
  // The record number and tree level the dragged records would go to (0 while no drag).
  int RecordMovingTargetRecNo() const { return FMouseTrackMode == 7 ? FRecMoveTargetRecNo : 0; }
  int RecordMovingTargetLevel() const { return FRecMoveTargetLevel; }

 protected:
  // Whether a drag of the record in DataRow may start (yes).
  virtual bool CanBeginRecordMoving(int DataRow);
  // The horizontal position where the drop line for TreeLevel starts.
  virtual int CalcMoveTreeLevel(int TreeLevel);
  // Starts a record drag for a press on Cell; false when none starts.
  virtual bool BeginRecordMoving(TShiftState Shift, TGridCoord Cell);
  // Offers the row under X, Y as the drop target.
  virtual void RecordMovingDragOver(int X, int Y);
  // Ends the drag; with Accept the records move to an accepted target that differs.
  virtual void EndRecordMoving(bool Accept);
  // Passes the selected bookmarks (or the dragged one) to MoveRecords.
  virtual bool MoveSelectedRecords(int ToRecNo, int TreeLevel, bool CheckOnly);
  virtual bool MoveRecords(const std::vector<TBookmark>& BookmarkList, int ToRecNo, int TreeLevel, bool CheckOnly);
  // The mover used without OnMoveRecords: the data service's, which asks the data set's adapter
  // (this program registers none, so every drop is refused).
  virtual bool DefaultMoveRecords(const std::vector<TBookmark>& BookmarkList, int ToRecNo, int TreeLevel,
                                  bool CheckOnly);

  void KeyPress(char32_t& Key) override;
  void WMChar(TMessage& Message) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void TimedScroll(TGridScrollDirection Direction) override;
  void WMCancelMode(TMessage& Message) override;
  void CMCancelMode(TMessage& Message) override;
  void WMGetDlgCode(TMessage& Message) override;
  virtual void TitleBtnClick(int ACol, TColumnGd* Column);
  // Whether the title of Column acts as a button (OnCheckButton may say otherwise).
  virtual bool CheckTitleButton(int ACol, TColumnGd* Column);
  // Takes the focus for a press or a scroll; false when the grid cannot have it.
  virtual bool TryAcquireFocus();

 private:
  void KeyDownPlain(WORD& Key, TShiftState Shift);
  void KeyDownWithCtrl(WORD& Key, TShiftState Shift);
  void DeleteByKey();
  bool CanSelectRows() const;
  bool CanSelectRectangle() const;
  bool CanModifyDataSet() const;
  // Marks or unmarks the current record for a row selection step from the anchor.
  void MarkCurrentRow();
  void SetRowAnchor();
  bool MouseDownOnTitle(TMouseButton Button, TShiftState Shift, TGridCoord Cell);
  void MouseDownOnData(TMouseButton Button, TShiftState Shift, TGridCoord Cell);
  void TrackSelection(TShiftState Shift, int X, int Y);
  void EndTitlePress();
  // Ends a title press, a tracking drag, a pending drag and a frozen column's sizing line.
  void CancelMouseModes();
  void CancelTracking();
  // The client rectangle of the data rows and columns on screen.
  TRect DataArea();
  TDBGridGdAllowedOperations FAllowedOperations = AllowedOperationsDefault;
  TDBGridGdEditActions FEditActions;
  bool FFindDialogModal = true;
  bool FSortLocal = false;
  int FMouseTrackMode = 0;
  TPoint FPressPoint;
  TPoint FMousePoint;
  TPoint FPrevMousePoint;
  bool FTitlePressed = false;
  bool FRightTitlePressed = false;
  // Title releases with Ctrl marked the sort order; the sort applies once Ctrl is released.
  bool FSortMarkingPending = false;
  // A left press of an automatically dragged multi-select grid is being handled: a press on a
  // selected cell waits for the next move to start a drag (FPendingDrag).
  bool FAutoDragPossible = false;
  bool FPendingDrag = false;
  bool FRowTracking = false;
  bool FCellTracking = false;
  bool FAnchorSet = false;
  bool FAnchorWasSelected = false;
  bool FInvertMode = false;
  bool FLiveSizing = false;
  TGridCoord FClickedCheckCell{-1, -1};
  std::string FPressedChars;
  bool FInColExit = false;
  bool FColExitDone = false;
  // record moving
  void RecordMovingTick();
  void DrawRecordMovingLine();
  // The record number of the buffered record in DataRow (0 outside the buffer).
  int RowRecNo(int DataRow);
  // The buffered row holding record number RecNo, -1 when it is not on screen.
  int RecNoRow(int RecNo);
  // Offers RecNo at Level as the new target; true when it became the target.
  bool OfferRecordMovingTarget(int RecNo, int Level);
  TBookmark FRecMoveBookmark;
  int FRecMoveSourceRecNo = 0;
  int FRecMoveSourceLevel = 0;
  int FRecMoveTargetRecNo = 0;
  int FRecMoveTargetLevel = 0;
  bool FRecMoveLineDrawn = false;
  TRect FRecMoveLine;

  // ---- scrolling, grid messages and edit actions ----
 protected:
  void WMHScroll(TMessage& Message) override;
  void WMTimer(TMessage& Message) override;
  // Starts, retimes or stops the auto-scroll of a drag selection for the pointer at X, Y.
  void DragSelectAutoScroll(int X, int Y);
  void StopAutoScroll();

 public:
  // The external horizontal bar follows the left column.
  void UpdateExtHorzScrollBar();

 private:
  void AutoScrollTick();
  // A tick of a column-selection drag beside the data: one column on, the selection with it.
  void ColumnSelectScrollTick();
  // The track position of a thumb code: from the external bar, else the grid's own.
  int ScrollTrackPos(int Bar);
  bool FIgnoreThumbRelease = false;
  bool FAutoScrolling = false;
  int FAutoScrollInterval = -1;
  int FAutoScrollRows = 0;
  int FAutoScrollCols = 0;

  // ---- title mouse: sort marking, optimal widths, frozen-column sizing, column drags ----
 public:
  // Fires when a title click changed the sort markers (Ctrl held defers it to a later click).
  TNotifyEvent OnSortMarkingChanged;
  // The grid column whose right border (in the title row) sizes a frozen column, -1 for none.
  int FrozenSizingCol(int X, int Y);
  // Whether X, Y lies where a press starts a column selection (the lowest pixels of a title).
  // The cursor over a client point: the split cursor at a frozen column's border, the grid's
  // row- and column-selection cursors where a press selects rows or columns; none elsewhere.
  HCURSOR GridCursorAt(int X, int Y);
  void WMSetCursor(TMessage& Message) override;
  bool OverColumnSelectZone(int X, int Y);

 protected:
  virtual void SortMarkingChanged();

 private:
  // The column border a double click at X, Y lies on (sizing or frozen sizing), -1 for none.
  int DblClickBorderCol(int X, int Y);
  void StartFrozenSizing(int GridCol, int X);
  void EndFrozenSizing(bool Apply);
  void DrawFrozenSizingLine();
  bool MouseDownOnColumnSelect(TShiftState Shift, int X, int Y);
  void TrackColumnSelect(int X, int Y);
  bool FFrozenLineDrawn = false;

  // ---- clipboard keys: copy, cut and paste through the export hook ----
 public:
  // Whether the edit action may run now (the grid's state and EditActions allow it).
  virtual bool CanEditAction(TDBGridGdEditAction Action);
  // Runs the edit action through grid::EditActionProc; while none is set only the deletion of
  // selected records runs, after the grid's question.
  virtual void ExecuteEditAction(TDBGridGdEditAction Action);

  // ---- the flat border: a one-pixel sunken frame the grid paints itself ----
 public:
  // Flat, Ctl3D and a single border: the window has no system border or client edge.
  bool HasFlatBorder() const;

 protected:
  void CreateParams(TCreateParams& Params) override;
  void WMNCCalcSize(TMessage& Message) override;
  void WMNCPaint(TMessage& Message) override;
  void PaintFlatBorder();

  // ---- tool-tips and incremental search ----
 public:
  struct TScreenPositionGd {
    TBookmark Bookmark;
    int Offset = 0;
  };
  // Remembers the current record and its place among the buffered records; Restore puts the
  // same record back at the same place.
  TScreenPositionGd SaveScreenPosition();
  void RestoreScreenPosition(const TScreenPositionGd& Position);
  bool IncSearchActive() const { return FIncSearchActive; }
  const std::string& IncSearchText() const { return FIncSearchText; }
  // Adds Text to the search and looks for a record whose display text in the current column
  // begins with it: Mode 0 from the first record (the current one first), 1 the next, 2 the
  // prior one. Timeout (ms, -1 none) ends the search when no key comes.
  void IncSearchStep(const std::string& Text, int Timeout, int Mode);
  void StopIncSearch();
  // The text a data cell of Column shows in its tool-tip (for the current record).
  std::string ColumnToolTipText(TColumnGd* Column);

 protected:
  void CMHintShow(TMessage& Message) override;
  void CMHintShowPause(TMessage& Message);
  bool TypingSearches();
  bool IncSearchKeyDown(WORD Key, TShiftState Shift);
  void PasteIntoIncSearch();
  void OpenFindDialog();
  // A data change or a move of the dataset the search did not make ends it.
  void DataChangedOutsideSearch();

 private:
  bool CellToolTip(THintInfo& Info, TGridCoord Cell);
  // Whether the cell of Column in grid row ARow shows its cut-off text in a tip: titles and
  // footers by their own ToolTips, data cells by the column's.
  bool CellShowsToolTips(TColumnGd* Column, int ARow);
  bool FIncSearchActive = false;
  std::string FEditText;
  Variant FEditValue = Variant::Null();
  std::string FIncSearchText;
  int FIncSearchTimeout = -1;
  bool FIncSearchOwnChange = false;
  // the grid style
  TDBGridGdStyle* FStyle = nullptr;

  // ---- the filter row (DBGridGdFilterRow.cpp) ----
 public:
  TSTDBGridGdFilter* STFilter() const;
  void SetSTFilter(TSTDBGridGdFilter* Value);
  // The column exists, is visible and its filter is visible.
  bool ColumnHasFilterCell(int DataCol) const;
  // The filter text the cell of DataCol shows (empty for a column without a FieldName).
  std::string GetFilterCellText(int DataCol) const;
  // Starts editing the filter cell of DataCol (filter-row mode).
  void ShowFilterEditor(int DataCol);
  void LeaveFilterRow();
  void UpdateFilterEditor(bool Refill);
  void CloseFilterEditor();
  // Stores the filter editor's text and fires OnApplyFilter (else asks the data service); the
  // left column and the editor come back afterwards, also when that raises.
  void ApplyFilter();
  // Empties every column's filter and applies.
  void ClearFilters();
  TInplaceFilterEditGd* FilterEditor() const { return FFilterEditor; }
  int FilterCol() const { return FFilterCol; }
  bool FilterRowMode() const { return FFilterRowMode; }
  // The grid row of the filter row (-1 without one).
  int FilterGridRow() const;
  TNotifyEvent OnApplyFilter;

  // As the filter editor's in-place host.
  bool HostCanModify(TWinControl*) override { return true; }
  void HostLastMouseDown(TPoint& Point, int& Time) override;
  void HostEditorMessage(TWinControl*, TMessage&) override {}
  void HostKeyDown(TWinControl* Editor, WORD& Key, TShiftState Shift) override;
  void HostKeyPress(TWinControl*, char32_t&) override {}
  void HostKeyUp(TWinControl*, WORD&, TShiftState) override {}

 protected:
  virtual bool CanShowFilterEditor();
  virtual TInplaceFilterEditGd* NewFilterEditor();
  virtual void StoreFilterEditorText(int DataCol);
  virtual void FillFilterEditorList(int DataCol);
  virtual void DefaultApplyFilter();
  // A left or right press on a filter cell opens its editor; true when it was one.
  bool FilterCellMouseDown(TMouseButton Button, TGridCoord Cell);
  // Up at the first record (or with Ctrl) enters the filter row; true when it did.
  bool EnterFilterRowByKey(WORD Key, TShiftState Shift);
  // Paints the filter cell of Column (its filter text, or empty).
  void DrawFilterCell(TColumnGd* Column, const TRect& ARect);
  // The grid's cancel-mode notices go on to the filter editor (its list closes).
  void FilterEditorCancelMode(TMessage& Message);
  // The focus coming from elsewhere while the filter row is edited goes on to the editor.
  void FilterEditorTakesFocus(HWND From);

 private:
  void FilterEditorTextChanged();
  void FilterEditorClosingUp(bool& Accept);
  int FilterEditorNeedItems();
  // The next filter column from DataCol in Direction (+1, -1); Wrap goes round the ends.
  int NextFilterColumn(int DataCol, int Direction, bool Wrap) const;
  void MoveFilterEditorTo(int DataCol);
  // Runs Action with the grid's painting held; what would have been painted meanwhile is
  // painted afterwards.
  void WithPaintSuppressed(const std::function<void()>& Action);
  // A visible filter editor moves to where its cell is now.
  void RepositionFilterEditor();
  friend class TInplaceFilterEditGd;
  friend class TSTDBGridGdFilter;
  mutable std::unique_ptr<TSTDBGridGdFilter> FSTFilter;
  TInplaceFilterEditGd* FFilterEditor = nullptr;  // owned as a component
  int FFilterCol = -1;
  bool FFilterRowMode = false;
  bool FFilterEditorFilling = false;  // the editor is being refilled: its text is not the user's
  int FPaintSuppressed = 0;
  bool FPaintSkipped = false;  // a paint came while suppressed
  TPoint FLastMousePoint;
  int FLastMouseTime = 0;
};

// One layout level of a grid, released exactly once: End runs the layout pass (when it is the
// outermost level), Defer puts the pass off to the grid's message, and leaving the scope
// otherwise (an exception) releases the level quietly.
class TGridLayoutScope {
 public:
  enum TAdopt { Adopt };
  explicit TGridLayoutScope(TCustomDBGridGd& Grid);
  // Takes over a level the caller already took (TryBeginLayout).
  TGridLayoutScope(TCustomDBGridGd& Grid, TAdopt) : FGrid(Grid) {}
  ~TGridLayoutScope();
  TGridLayoutScope(const TGridLayoutScope&) = delete;
  TGridLayoutScope& operator=(const TGridLayoutScope&) = delete;
  void End();
  void Defer();

 private:
  TCustomDBGridGd& FGrid;
  bool FDone = false;
};

// Makes another buffered record the active one for a scope (to read or paint that row) and
// puts the active record back at the end, also on failure.
class TActiveRecordScope {
 public:
  TActiveRecordScope(TGridDataLinkGd& Link, int Record) : FLink(Link), FSaved(Link.ActiveRecord()) {
    FLink.SetActiveRecord(Record);
  }
  ~TActiveRecordScope() { FLink.SetActiveRecord(FSaved); }
  TActiveRecordScope(const TActiveRecordScope&) = delete;
  TActiveRecordScope& operator=(const TActiveRecordScope&) = delete;
  // The record that was active before.
  int Saved() const { return FSaved; }

 private:
  TGridDataLinkGd& FLink;
  int FSaved;
};

class TDBGridGd : public TCustomDBGridGd {
 public:
  explicit TDBGridGd(TComponent* AOwner) : TCustomDBGridGd(AOwner) {}
};

// ---- the filter row ----

// The grid's filter row: a row of filter cells under the titles while Visible.
class TSTDBGridGdFilter : public TPersistent {
 public:
  explicit TSTDBGridGdFilter(TCustomDBGridGd* Grid) : FGrid(Grid) {}
  void Assign(TPersistent* Source) override;
  TPersistent* GetOwner() const override;
  TCustomDBGridGd* Grid() const { return FGrid; }
  // Only stored, for a data-set adapter to read.
  bool Local() const { return FLocal; }
  void SetLocal(bool Value) { FLocal = Value; }
  bool Visible() const { return FVisible; }
  // Off leaves the filter row; both ways the grid lays out again.
  void SetVisible(bool Value);
  // While updating the filter row is neither left nor re-placed.
  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate() {
    if (FUpdateCount > 0) --FUpdateCount;
  }
  int UpdateCount() const { return FUpdateCount; }
  // Holds the filter row for the lifetime of the scope (the grid's own bulk updates).
  class TUpdate {
   public:
    explicit TUpdate(TSTDBGridGdFilter* Filter) : FFilter(Filter) { FFilter->BeginUpdate(); }
    ~TUpdate() { FFilter->EndUpdate(); }
    TUpdate(const TUpdate&) = delete;
    TUpdate& operator=(const TUpdate&) = delete;

   private:
    TSTDBGridGdFilter* FFilter;
  };

 private:
  TCustomDBGridGd* FGrid;
  bool FLocal = false;
  int FUpdateCount = 0;
  bool FVisible = false;
};

// A column's filter: the text typed in its filter cell, parsed at once, and where the
// drop-down takes its values (ListSource, ListField; KeyField to filter by key values).
class TSTColumnFilterGd : public TPersistent {
 public:
  explicit TSTColumnFilterGd(TColumnGd* Column);
  ~TSTColumnFilterGd() override;
  void Assign(TPersistent* Source) override;
  TPersistent* GetOwner() const override;
  TColumnGd* Column() const { return FColumn; }

  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  const std::string& DataField() const { return FDataField; }
  void SetDataField(const std::string& Value) { FDataField = Value; }
  const std::string& KeyField() const { return FKeyField; }
  void SetKeyField(const std::string& Value) { FKeyField = Value; }
  const std::string& ListField() const { return FListField; }
  void SetListField(const std::string& Value);
  TDataSource* ListSource() const { return FListLink->DataSource(); }
  void SetListSource(TDataSource* Value);

  const std::string& ExpressionStr() const { return FExpressionStr; }
  // Parses Text into a copy and keeps it only on success; then repaints and refills a shown
  // editor.
  void SetExpressionText(const std::string& Text);
  // The parse and store without the repaint (each change of the filter editor).
  void InternalSetExpressionText(const std::string& Text);
  void ClearFilter();
  const Variant& KeyValues() const { return FKeyValues; }
  TFilterRowExpression GetParsedExpression() const { return FExpression; }
  virtual std::string ExpressionAsText() const;
  virtual bool HasDropDownButton() const;
  virtual std::string FilterFieldName() const { return EffectiveDataField(); }
  virtual Variant FirstOperand() const;
  virtual Variant SecondOperand() const { return FExpression.Operand2; }

  std::string EffectiveDataField() const;
  std::string EffectiveKeyField() const;
  std::string EffectiveListField() const;
  TDataSet* EffectiveListDataSet() const;

  // The drop-down's size the user left it at (0 until a drop-down closed).
  int DropDownWidth() const { return FDropDownWidth; }
  int DropDownRows() const { return FDropDownRows; }
  void RememberDropDown(int Width, int Rows) {
    FDropDownWidth = Width;
    FDropDownRows = Rows;
  }
  // The sorted distinct values of the list field in the ListSource's data set (made on first
  // use; none while the grid or the list is inactive or the list lacks the field).
  TStrings* ValueList();

 private:
  TField* GridField() const;
  void ParseExpressionText(const std::string& Text, TFilterRowExpression& Expression) const;
  TColumnGd* FColumn;
  TFilterRowExpression FExpression;
  bool FVisible = true;
  std::unique_ptr<TDataLink> FListLink;
  Variant FKeyValues = Variant::Null();
  std::string FExpressionStr;
  std::string FDataField;
  std::string FKeyField;
  std::string FListField;
  int FDropDownWidth = 0;
  int FDropDownRows = 0;
  std::shared_ptr<TDatasetFieldValueListGd> FValueList;
};

// The filter row's editor: the data-aware combo box in place of the grid, its text one pixel
// lower.
class TInplaceFilterEditGd : public TDBComboBoxGd {
 public:
  explicit TInplaceFilterEditGd(TComponent* AOwner) : TDBComboBoxGd(AOwner) {}
  // Sets the key value without touching the data, then shows Text.
  void ShowKeyValuesText(const Variant& Value, const std::string& Text);
  // How many special entries head the drop-down (the rest are values).
  int SpecialEntryCount() const { return FSpecialEntryCount; }
  void SetSpecialEntryCount(int Value) { FSpecialEntryCount = Value; }

 protected:
  TRect ComputeEditRect() override;
  void Change() override;

 private:
  int FSpecialEntryCount = 0;
};

// The filter drop-down's special entries, by their number.
std::string FilterEntryText(int Number);
// The filter editor's colour: each channel c of Color becomes min(255, c + round(c / 8)).
TColor LightenFilterColor(TColor Color);

using TGridDataServiceEventGd = std::function<void(TCustomDBGridGd* Grid)>;

// Applies a grid's filter and sorting (and moves its records) through the data-set adapter
// registered for its data set; the handlers, when set, take the place of the adapters.
class TDBGridGdDataService : public TPersistent {
 public:
  virtual bool MoveRecords(TCustomDBGridGd* Grid, const std::vector<TBookmark>& BookmarkList, int ToRecNo,
                           int TreeLevel, bool CheckOnly) {
    return DefaultMoveRecords(Grid, BookmarkList, ToRecNo, TreeLevel, CheckOnly);
  }
  virtual bool DefaultMoveRecords(TCustomDBGridGd* Grid, const std::vector<TBookmark>& BookmarkList, int ToRecNo,
                                  int TreeLevel, bool CheckOnly);
  virtual void ApplyFilter(TCustomDBGridGd* Grid);
  virtual void ApplySorting(TCustomDBGridGd* Grid);
  virtual void DefaultApplyFilter(TCustomDBGridGd* Grid);
  virtual void DefaultApplySorting(TCustomDBGridGd* Grid);
  TGridDataServiceEventGd OnApplyFilter;
  TGridDataServiceEventGd OnApplySorting;
};

// The one data service of the grids.
TDBGridGdDataService* DBGridGdDataService();

// ---- the grid style ----

// The colours of selected and focused cells, shared by the grids that join it. A hidden utility
// window follows system colour changes to re-read how many colours the display shows.
class TDBGridGdStyle : public TPersistent {
 public:
  TDBGridGdStyle();
  ~TDBGridGdStyle() override;
  TDBGridGdStyle(const TDBGridGdStyle&) = delete;
  TDBGridGdStyle& operator=(const TDBGridGdStyle&) = delete;

  void AddGrid(TCustomDBGridGd* Grid);
  bool HasGrid(TCustomDBGridGd* Grid) const;
  void RemoveGrid(TCustomDBGridGd* Grid);

  // Decides whether a data cell is drawn highlighted and with which colours.
  virtual bool DataCellHighlight(TCustomDBGridGd* Grid, int ACol, int DataCol, int DataRow, int ARow,
                                 TGridDrawState& State, TFont* AFont, TColor& Background);
  // Highlights a fixed cell; AreaCode tells which part of the fixed area the cell lies in.
  virtual bool FixedCellHighlight(TCustomDBGridGd* Grid, TFont* AFont, TColor& Background, bool Highlight,
                                  int AreaCode);
  // A light mix of C and Glass, channel by channel, for selected cells that are not current.
  static TColor BlendSelectionColor(TColor C, TColor Glass, bool Ungray);

  bool LuminateSelection() const { return FLuminateSelection; }
  void SetLuminateSelection(bool Value) { FLuminateSelection = Value; }
  bool CloseUpAppliesFilter() const { return FCloseUpAppliesFilter; }
  void SetCloseUpAppliesFilter(bool Value) { FCloseUpAppliesFilter = Value; }
  bool FocusFrameWanted() const { return FFocusFrameWanted; }
  void SetFocusFrameWanted(bool Value) { FFocusFrameWanted = Value; }
  // The display's colour count as last read (-1 on a display with more than 256 colours).
  int ScreenNumColors() const { return FScreenNumColors; }
  bool TrueColorDisplay() const { return FScreenNumColors == -1; }

 protected:
  virtual void WndProc(TMessage& Message);
  virtual void ReadScreenColors();

 private:
  std::vector<TCustomDBGridGd*> FGrids;
  HWND FUtilityWindow = nullptr;
  bool FLuminateSelection = true;
  bool FCloseUpAppliesFilter = false;
  bool FFocusFrameWanted = true;
  int FScreenNumColors = -1;
};

// The style every grid joins when it is made; none once it has been freed.
TDBGridGdStyle* DefaultGridStyle();

// A variant's text for a filter: a plain value as its text, an array as its elements' texts in
// single quotes (a quote inside doubled), joined by commas.
std::string VariantToQuotedList(const Variant& V);

// ---- a column's drop-down box and the readers of older stored column properties ----

// The settings of a column's lookup drop-down grid. Columns, ColumnDefValues and Options live
// on the drop-down grid the column hosts; a column that hosts none gives none (Options: the
// empty set) and ignores their setters.
class TColumnDropDownBoxGd : public TPersistent {
 public:
  explicit TColumnDropDownBoxGd(TColumnGd* Column);
  ~TColumnDropDownBoxGd() override;
  void Assign(TPersistent* Source) override;
  TPersistent* GetOwner() const override;
  TColumnGd* Column() const { return FColumn; }

  TDropDownAlign Align() const { return FAlign; }
  void SetAlign(TDropDownAlign Value) { FAlign = Value; }
  bool AutoDrop() const { return FAutoDrop; }
  void SetAutoDrop(bool Value) { FAutoDrop = Value; }
  int Rows() const { return FRows; }
  void SetRows(int Value) { FRows = Value; }
  int Width() const { return FWidth; }
  void SetWidth(int Value) { FWidth = Value; }
  bool Sizable() const { return FSizable; }
  void SetSizable(bool Value) { FSizable = Value; }
  bool ShowTitles() const { return FShowTitles; }
  void SetShowTitles(bool Value) { FShowTitles = Value; }
  bool AutoFitColWidths() const { return FAutoFitColWidths; }
  void SetAutoFitColWidths(bool Value) { FAutoFitColWidths = Value; }
  bool UseMultiTitle() const { return FUseMultiTitle; }
  void SetUseMultiTitle(bool Value) { FUseMultiTitle = Value; }
  TDataSource* ListSource() const { return FListSource; }
  // A new source is one the host's grid hears being freed.
  void SetListSource(TDataSource* Value);
  TSpecRowGd* SpecRow() const { return FSpecRow.get(); }

  TDBGridColumnsGd* Columns() const;
  void SetColumns(TDBGridColumnsGd* Value);
  // Stored only when they are custom columns.
  bool IsColumnsStored() const;
  TDBGridGdColumnDefValuesGd* ColumnDefValues() const;
  void SetColumnDefValues(TDBGridGdColumnDefValuesGd* Value);
  TDBLookupGridGdOptions Options() const;
  void SetOptions(TDBLookupGridGdOptions Value);

 private:
  IColumnDropDownHostGd* Host() const;
  // The host's drop-down grid (made on first use); none without a host.
  TCustomDBGridGd* HostedGrid() const;
  TColumnGd* FColumn;
  std::unique_ptr<TSpecRowGd> FSpecRow;
  TDropDownAlign FAlign = daLeft;
  bool FAutoDrop = false;
  int FRows = 7;
  int FWidth = 0;
  bool FSizable = false;
  bool FShowTitles = false;
  bool FAutoFitColWidths = true;
  bool FUseMultiTitle = false;
  TDataSource* FListSource = nullptr;
};

// The first column of Columns whose FieldName is Name (ignoring case); none when there is none.
TColumnGd* ColumnByFieldName(TDBGridColumnsGd* Columns, const std::string& Name);

// Reads a column's stored Width: a grid that fits its column widths takes it as the column's
// initial width only.
class TColumnGdPropertyInterceptor : public TStoragePropertyInterceptor {
 public:
  using TStoragePropertyInterceptor::TStoragePropertyInterceptor;
  void SetWidth(int Value);
};

// Reads and writes a column collection's order as ColumnsIndex: the field names in double
// quotes, joined by commas. Writing moves the column of each named field to its place; names no
// column has are passed over.
class TColumnsGdPropertyInterceptor : public TStoragePropertyInterceptor {
 public:
  using TStoragePropertyInterceptor::TStoragePropertyInterceptor;
  std::string ColumnsIndex() const;
  void SetColumnsIndex(const std::string& Value);

 private:
  std::string FColumnsIndex;
};

// Registers the two interceptors above for columns and column collections (once; the first
// grid made does it).
void RegisterColumnPropertyInterceptors();
