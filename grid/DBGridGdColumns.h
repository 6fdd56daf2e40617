#pragma once
// The data grid's column model: the grid-wide column defaults, titles and the header tree of
// multi-line titles, footers, the columns and their collection, and the grid's data link.
#include "grid/DBGridGdTypes.h"

// ---- grid-wide column defaults ----

class TColumnTitleDefValuesGd : public TPersistent {
 public:
  explicit TColumnTitleDefValuesGd(TCustomDBGridGd* Grid) : FGrid(Grid) {}
  void Assign(TPersistent* Source) override;
  TAlignment Alignment() const;
  void SetAlignment(TAlignment Value);
  bool IsAlignmentStored() const { return FAlignmentAssigned; }
  TColor Color() const;
  void SetColor(TColor Value);
  bool IsColorStored() const { return FColorAssigned; }
  bool EndEllipsis() const { return FEndEllipsis; }
  void SetEndEllipsis(bool Value) { Store(FEndEllipsis, Value); }
  bool TitleButton() const { return FTitleButton; }
  void SetTitleButton(bool Value) { Store(FTitleButton, Value); }
  bool ToolTips() const { return FToolTips; }
  void SetToolTips(bool Value) { FToolTips = Value; }

 private:
  void Store(bool& Field, bool Value);
  TCustomDBGridGd* FGrid;
  TAlignment FAlignment = taLeftJustify;
  TColor FColor = clBtnFace;
  bool FAlignmentAssigned = false;
  bool FColorAssigned = false;
  bool FEndEllipsis = false;
  bool FTitleButton = false;
  bool FToolTips = false;
};

// The footers' grid-wide defaults.
class TColumnFooterDefValuesGd : public TPersistent {
 public:
  void Assign(TPersistent* Source) override;
  bool ToolTips() const { return FToolTips; }
  void SetToolTips(bool Value) { FToolTips = Value; }

 private:
  bool FToolTips = false;
};

class TDBGridGdColumnDefValuesGd : public TPersistent {
 public:
  explicit TDBGridGdColumnDefValuesGd(TCustomDBGridGd* Grid);
  ~TDBGridGdColumnDefValuesGd() override;
  // Copies all but Layout, HighlightRequired and Footer.
  void Assign(TPersistent* Source) override;
  bool AlwaysShowEditButton() const { return FAlwaysShowEditButton; }
  void SetAlwaysShowEditButton(bool Value) { Store(FAlwaysShowEditButton, Value); }
  bool AutoDropDown() const { return FAutoDropDown; }
  void SetAutoDropDown(bool Value) { FAutoDropDown = Value; }
  bool DblClickNextVal() const { return FDblClickNextVal; }
  void SetDblClickNextVal(bool Value) { FDblClickNextVal = Value; }
  bool DropDownShowTitles() const { return FDropDownShowTitles; }
  void SetDropDownShowTitles(bool Value) { FDropDownShowTitles = Value; }
  bool DropDownSizing() const { return FDropDownSizing; }
  void SetDropDownSizing(bool Value) { FDropDownSizing = Value; }
  bool EndEllipsis() const { return FEndEllipsis; }
  void SetEndEllipsis(bool Value) { Store(FEndEllipsis, Value); }
  bool HighlightRequired() const { return FHighlightRequired; }
  void SetHighlightRequired(bool Value) { Store(FHighlightRequired, Value); }
  bool ToolTips() const { return FToolTips; }
  void SetToolTips(bool Value) { FToolTips = Value; }
  TTextLayout Layout() const { return FLayout; }
  void SetLayout(TTextLayout Value);
  TColumnTitleDefValuesGd* Title() const { return FTitle.get(); }
  void SetTitle(TColumnTitleDefValuesGd* Value) { FTitle->Assign(Value); }
  // the footer defaults
  TColumnFooterDefValuesGd* Footer() const { return FFooter.get(); }
  void SetFooter(TColumnFooterDefValuesGd* Value) { FFooter->Assign(Value); }

 private:
  void Store(bool& Field, bool Value);
  std::unique_ptr<TColumnFooterDefValuesGd> FFooter = std::make_unique<TColumnFooterDefValuesGd>();
  TCustomDBGridGd* FGrid;
  bool FAlwaysShowEditButton = false;
  bool FAutoDropDown = false;
  bool FDblClickNextVal = false;
  bool FDropDownShowTitles = false;
  bool FDropDownSizing = false;
  bool FEndEllipsis = false;
  bool FHighlightRequired = false;
  bool FToolTips = false;
  TTextLayout FLayout = tlTop;
  std::unique_ptr<TColumnTitleDefValuesGd> FTitle;
};

// ---- column parts ----

// Which of a column's properties were given a value (the rest follow their defaults).
enum TColumnGdValue {
  cvColor,
  cvWidth,
  cvFont,
  cvAlignment,
  cvReadOnly,
  cvTitleColor,
  cvTitleCaption,
  cvTitleAlignment,
  cvTitleFont,
  cvTitleButton,
  cvTitleEndEllipsis,
  cvTitleToolTips,
  cvTitleOrientation,
  cvImeMode,
  cvImeName,
  cvWordWrap,
  cvLookupDisplayFields,
  cvCheckboxes,
  cvAlwaysShowEditButton,
  cvEndEllipsis,
  cvAutoDropDown,
  cvDblClickNextVal,
  cvToolTips,
  cvDropDownSizing,
  cvDropDownShowTitles,
  cvLayout,
  cvHighlightRequired,
  cvBiDiMode
};
using TColumnGdValues = std::bitset<28>;

class TColumnTitleGd : public TPersistent {
 public:
  explicit TColumnTitleGd(TColumnGd* Column);
  ~TColumnTitleGd() override;
  void Assign(TPersistent* Source) override;
  TColumnGd* Column() const { return FColumn; }
  // The stored caption, else the field's display label.
  std::string Caption() const;
  void SetCaption(const std::string& Value);
  bool IsCaptionStored() const;
  TAlignment Alignment() const;
  void SetAlignment(TAlignment Value);
  bool IsAlignmentStored() const;
  TColor Color() const;
  void SetColor(TColor Value);
  bool IsColorStored() const;
  // The own font once assigned, else a copy of the grid's TitleFont.
  TFont* Font() const;
  void SetFont(TFont* Value) { Font()->Assign(Value); }
  bool IsFontStored() const;
  bool EndEllipsis() const;
  void SetEndEllipsis(bool Value);
  bool TitleButton() const;
  void SetTitleButton(bool Value);
  // sort markers, image, hint and orientation
  const std::string& Hint() const { return FHint; }
  void SetHint(const std::string& Value) { FHint = Value; }
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);
  TTextOrientationGd Orientation() const;
  void SetOrientation(TTextOrientationGd Value);
  bool ToolTips() const;
  void SetToolTips(bool Value);
  TSortMarkerGd SortMarker() const { return FSortMarker; }
  // Keeps the grid's sort order: with multi-sort marking a new marker joins the order at its
  // end and a removed one closes the gap; without it, one column at a time is marked.
  void SetSortMarker(TSortMarkerGd Value);
  // The column's place in the sort order (1..N), 0 outside it.
  int SortIndex() const { return FSortIndex; }
  // Exchanges places with the marked column that holds Value (none: nothing changes).
  void SetSortIndex(int Value);
  // The next marker in the cycle none, down, up (up goes to none when KeepOthers, else down).
  void ToggleSortMarker(bool KeepOthers);
  // The width the marker (and the index beside it, when several columns are marked) takes.
  int SortMarkerAreaWidth() const;
  // Clears every assigned title property.
  void ResetToDefaults();
  // The font the title follows while its own is not assigned.
  TFont* DefaultFont() const;
  // Copies the default font into the own one when not assigned (no change report).
  void RefreshDefaultFont() const;

 private:
  bool Assigned(TColumnGdValue V) const;
  void Flag(TColumnGdValue V);
  // The own value once assigned, else the grid's title default (Fallback without a grid); and
  // whether an assigned value differs from that default, so that only then it is stored.
  template <typename T>
  T Defaulted(TColumnGdValue V, const T& Own, T (TColumnTitleDefValuesGd::*Default)() const, T Fallback) const;
  template <typename T>
  bool DefaultedStored(TColumnGdValue V, const T& Own, T (TColumnTitleDefValuesGd::*Default)() const) const;
  TColumnGd* FColumn;
  std::string FCaption;
  TAlignment FAlignment = taLeftJustify;
  TColor FColor = clBtnFace;
  bool FEndEllipsis = false;
  bool FTitleButton = false;
  std::unique_ptr<TFont> FFont;
  bool FRefreshing = false;
  // sort markers, image, hint and orientation
  std::string FHint;
  int FImageIndex = -1;
  TTextOrientationGd FOrientation = tohHorizontal;
  bool FToolTips = false;
  TSortMarkerGd FSortMarker = smNoneGd;
  int FSortIndex = 0;
};

// ---- the header tree of multi-line titles ----

// One node of the header tree: a leaf per column whose caption is split at "|" into levels;
// adjacent columns whose captions start with the same word share a group node above them.
// Siblings form a ring (the last points back to the first); the root has no parent.
class THeadTreeNode {
 public:
  THeadTreeNode() { Next = this; }
  THeadTreeNode(const std::string& AText, int AWidth, int AHeight);
  ~THeadTreeNode();
  THeadTreeNode(const THeadTreeNode&) = delete;
  THeadTreeNode& operator=(const THeadTreeNode&) = delete;
  // Adds a node after After in its ring; "Node not in Tree" when After is not below this.
  THeadTreeNode* AddSibling(THeadTreeNode* After, const std::string& AText, int AWidth, int AHeight);
  // Adds a node at the end of Parent's children; "Node not in Tree" likewise.
  THeadTreeNode* AddLastChild(THeadTreeNode* Parent, const std::string& AText, int AWidth, int AHeight);
  void FreeChildren();
  // Whether Node is this one or below it.
  bool Contains(const THeadTreeNode* Node) const;
  // The depth of Node below this one (a child is 1), -1 when it is not below.
  int NodeLevel(const THeadTreeNode* Node) const;
  // Puts a new node of height H over the run From..To (one ring), shrinking them by H.
  void InsertGroupNode(THeadTreeNode* From, THeadTreeNode* To, int H, const std::string& AText);
  // Every node below this one, depth first, each before its children.
  void ForEachNode(const std::function<void(THeadTreeNode*)>& Proc);
  bool IsLeaf() const { return Child == nullptr; }

  THeadTreeNode* Host = nullptr;   // the parent
  THeadTreeNode* Child = nullptr;  // the first child
  THeadTreeNode* Next = nullptr;   // the next sibling in the ring
  std::string Text;
  int Height = 0;
  int Width = 0;
  int WIndent = 0;  // the line width: 1 with column lines, else 0
  TColumnGd* Column = nullptr;
  int MarkerIndent = 0;
};

// Words of Text separated by any of the single-byte Delims (multi-byte characters never
// split); leading and doubled delimiters make no empty words. 1-based positions, 0 for none.
int WordStartPos(int N, const std::string& Text, const std::string& Delims);
std::string WordAt(int N, const std::string& Text, const std::string& Delims);
std::string WordAndPosAt(int N, const std::string& Text, const std::string& Delims, int& Pos);
// Builds Root's tree from the grid's columns: one leaf per column, then group nodes over runs
// of adjacent leaves whose texts start with the same word, until nothing more groups.
void BuildTitleTree(THeadTreeNode* Root, TCustomDBGridGd* Grid, std::vector<THeadTreeNode*>& Leaves);

// What one footer cell of a column shows and how (a column has one Footer and a Footers
// collection for grids with several footer rows). A sum, average or count footer keeps its
// aggregate (a TDBSum) in the grid's sum list.
class TColumnFooterGd : public TCollectionItem {
 public:
  // An item of a column's Footers.
  explicit TColumnFooterGd(TCollection* Collection);
  // A column's own Footer (in no collection).
  explicit TColumnFooterGd(TColumnGd* Column);
  ~TColumnFooterGd() override;
  // Copies Alignment, Color and Font where the source assigned them, then the rest.
  void Assign(TPersistent* Source) override;
  TColumnGd* Column() const { return FColumn; }
  TFooterValueType ValueType() const { return FValueType; }
  void SetValueType(TFooterValueType Value);
  // The own value once assigned, else the column field's alignment.
  TAlignment Alignment() const;
  void SetAlignment(TAlignment Value);
  bool IsAlignmentStored() const { return Assigned(fvAlignment); }
  // The own value once assigned, else the grid's FooterColor.
  TColor Color() const;
  void SetColor(TColor Value);
  bool IsColorStored() const { return Assigned(fvColor); }
  // The own font once assigned, else a copy of the grid's FooterFont.
  TFont* Font() const;
  void SetFont(TFont* Value) { Font()->Assign(Value); }
  bool IsFontStored() const { return Assigned(fvFont); }
  bool ToolTips() const;
  void SetToolTips(bool Value);
  bool IsToolTipsStored() const { return Assigned(fvToolTips) && FToolTips; }
  const std::string& FieldName() const { return FFieldName; }
  void SetFieldName(const std::string& Value);
  const std::string& Value() const { return FValue; }
  void SetValue(const std::string& Value);
  const std::string& DisplayFormat() const { return FDisplayFormat; }
  void SetDisplayFormat(const std::string& Value);
  bool EndEllipsis() const { return FEndEllipsis; }
  void SetEndEllipsis(bool Value);
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value);
  // Clears the assigned properties.
  void ResetToDefaults();
  // Makes, updates or frees the aggregate the value type asks for in the grid's sum list.
  void SyncSum();
  // Its aggregate in the grid's sum list, or nil.
  TDBSum* Sum() const;
  // The font the footer follows while its own is not assigned.
  TFont* DefaultFont() const;

 private:
  enum TFooterValue { fvAlignment = 1, fvFont = 2, fvColor = 4, fvToolTips = 8 };
  bool Assigned(TFooterValue V) const { return (FAssigned & V) != 0; }
  void Flag(TFooterValue V) { FAssigned |= V; }
  void Init();
  void RefreshDefaultFont() const;
  void FreeSum();
  void Changed(bool AllItems = false);
  TCustomDBGridGd* Grid() const;
  TColumnGd* FColumn = nullptr;
  int FAssigned = 0;
  TFooterValueType FValueType = fvtNon;
  TAlignment FAlignment = taLeftJustify;
  TColor FColor = clWindow;
  std::unique_ptr<TFont> FFont;
  bool FFontRefreshing = false;
  bool FToolTips = false;
  std::string FFieldName;
  std::string FValue;
  std::string FDisplayFormat;
  bool FEndEllipsis = false;
  bool FWordWrap = false;
  int FSumID = -1;  // the aggregate's item ID in the grid's sum collection
};

// A column's footers for grids with several footer rows.
class TColumnFootersGd : public TCollection {
 public:
  explicit TColumnFootersGd(TColumnGd* Column);
  ~TColumnFootersGd() override;
  TColumnGd* Column() const { return FColumn; }
  TColumnFooterGd* Items(int Index) const { return static_cast<TColumnFooterGd*>(TCollection::Items(Index)); }
  TColumnFooterGd* Add() { return static_cast<TColumnFooterGd*>(TCollection::Add()); }
  TPersistent* GetOwner() const override;

 protected:
  void Update(TCollectionItem* Item) override;

 private:
  TColumnGd* FColumn;
};

enum TDBLookupGridGdOption {
  dlgColumnResizeGd,
  dlgColLinesGd,
  dlgRowLinesGd,
  dlgAutoSortMarkingGd,
  dlgMultiSortMarkingGd
};
using TDBLookupGridGdOptions = TSet<TDBLookupGridGdOption>;
inline constexpr TDBLookupGridGdOptions DBLookupGridGdOptionsDefault{dlgColLinesGd};
const classes::TEnumInfo& EnumInfo(TDBLookupGridGdOption);

// What a column offers its drop-down box: the drop-down grid (made on first use) that keeps
// the box's columns, defaults and options.
class IColumnDropDownHostGd : public virtual IInterface {
 public:
  static constexpr TGUID IID = TGUID::Parse("{2A1F4552-15C3-4359-ADAB-F2F6719FAA97}");
  // The grid hears when Component is freed.
  virtual void FreeNotificationOf(TComponent* Component) = 0;
  virtual TCustomDBGridGd* DropDownGrid() = 0;
  virtual TDBLookupGridGdOptions DropDownGridOptions() = 0;
  virtual void SetDropDownGridOptions(TDBLookupGridGdOptions Value) = 0;
};

// ---- columns ----

class TColumnDropDownBoxGd;

// A column's write-back: the handler may change the text, the value and whether the text is
// written, or take the write over (Handled).
using TColCellUpdateDataEventGd =
    std::function<void(TColumnGd* Sender, std::string& Text, Variant& Value, bool& UseText, bool& Handled)>;
// Whether a cell marks its required, still empty field: Sender is the in-cell editor (Text its
// text) or the grid painting the cell (Text the cell's text, the cell's record current);
// DrawState comes in as the column's own answer.
using TOnColumnCheckDrawRequiredStateEventGd =
    std::function<void(TObject* Sender, const std::string& Text, bool& DrawState)>;

// A column hosts its drop-down box's grid; it is never reference counted.
class TColumnGd : public TCollectionItem, public IColumnDropDownHostGd {
 public:
  explicit TColumnGd(TCollection* Collection);
  ~TColumnGd() override;
  void Assign(TPersistent* Source) override;
  void SetIndex(int Value) override;
  std::string GetDisplayName() const override;
  bool QueryInterface(const TGUID& IID, void** Obj) override;

  TCustomDBGridGd* Grid() const;
  const TColumnGdValues& AssignedFlags() const { return FAssigned; }
  bool Assigned(TColumnGdValue V) const { return FAssigned.test(V); }
  // False for a column the grid made from a field.
  bool Stored() const { return FStored; }
  bool IsDefaultColumn() const { return !FStored; }
  // The field a default column of an active grid changes in place of itself (none otherwise).
  TField* FieldOfDefaultColumn() const;
  int InitialWidth() const { return FInitialWidth; }
  void SetInitialWidth(int Value) { FInitialWidth = Value; }

  const std::string& FieldName() const { return FFieldName; }
  void SetFieldName(const std::string& Value);
  // The field of the grid's dataset this column shows (found by name when first asked), or nil.
  TField* Field() const;
  // The column's filter in the grid's filter row (made on first use; DBGridGdFilterRow.cpp).
  TSTColumnFilterGd* STFilter() const;
  void SetSTFilter(TSTColumnFilterGd* Value);
  // Binds the column to F (nil unbinds).
  void BindField(TField* F);

  int Width() const;
  void SetWidth(int Value);
  bool IsWidthStored() const;
  // The width a field's display width asks for in the column font, or the grid's default.
  int DefaultWidth() const;
  int MinWidth() const { return FMinWidth; }
  void SetMinWidth(int Value);
  int MaxWidth() const { return FMaxWidth; }
  void SetMaxWidth(int Value);
  // W within MinWidth and MaxWidth (MinWidth wins).
  int ClampWidth(int W) const;
  bool AutoFitColWidth() const { return FAutoFitColWidth; }
  void SetAutoFitColWidth(bool Value);

  TAlignment Alignment() const;
  void SetAlignment(TAlignment Value);
  bool IsAlignmentStored() const;
  TColor Color() const;
  void SetColor(TColor Value);
  bool IsColorStored() const;
  TFont* Font() const;
  void SetFont(TFont* Value) { Font()->Assign(Value); }
  bool IsFontStored() const { return Assigned(cvFont); }
  TFont* DefaultFont() const;
  bool ReadOnly() const;
  void SetReadOnly(bool Value);
  bool IsReadOnlyStored() const;
  bool WordWrap() const;
  void SetWordWrap(bool Value);
  bool IsWordWrapStored() const;
  bool EndEllipsis() const;
  void SetEndEllipsis(bool Value);
  bool IsEndEllipsisStored() const;
  bool Checkboxes() const;
  void SetCheckboxes(bool Value);
  bool IsCheckboxesStored() const { return Assigned(cvCheckboxes); }
  TTextLayout Layout() const;
  void SetLayout(TTextLayout Value);
  bool IsLayoutStored() const;
  bool AlwaysShowEditButton() const;
  void SetAlwaysShowEditButton(bool Value);
  bool IsAlwaysShowEditButtonStored() const;
  bool HighlightRequired() const;
  void SetHighlightRequired(bool Value);
  bool IsHighlightRequiredStored() const;
  bool ToolTips() const;
  void SetToolTips(bool Value);
  bool IsToolTipsStored() const;
  bool DblClickNextVal() const;
  void SetDblClickNextVal(bool Value);
  bool IsDblClickNextValStored() const;
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  const std::string& DisplayFormat() const { return FDisplayFormat; }
  void SetDisplayFormat(const std::string& Value);
  const std::string& EditMask() const { return FEditMask; }
  void SetEditMask(const std::string& Value);
  bool HideDuplicates() const { return FHideDuplicates; }
  void SetHideDuplicates(bool Value);
  bool ShowImageAndText() const { return FShowImageAndText; }
  void SetShowImageAndText(bool Value);
  TCustomImageList* ImageList() const { return FImageList; }
  void SetImageList(TCustomImageList* Value);
  // Created on first read.
  TStrings* KeyList() const;
  void SetKeyList(TStrings* Value);
  TStrings* PickList() const;
  void SetPickList(TStrings* Value);
  int NotInKeyListIndex() const { return FNotInKeyListIndex; }
  void SetNotInKeyListIndex(int Value);
  double Increment() const { return FIncrement; }
  void SetIncrement(double Value) { FIncrement = Value; }
  // The button the cell's editor shows (cbsAuto: from the field and the lists).
  TColumnButtonStyleGd ButtonStyle() const { return FButtonStyle; }
  void SetButtonStyle(TColumnButtonStyleGd Value);
  // The extra buttons the cell's editor shows right of its text (made on first use).
  TEditButtonsGd* EditButtons() const {
    if (!FEditButtons)
      FEditButtons = std::make_unique<TEditButtonsGd>(const_cast<TColumnGd*>(this),
                                                      TCollectionItemClass::Of<TVisibleEditButtonGd>());
    return FEditButtons.get();
  }
  void SetEditButtons(TEditButtonsGd* Value) { EditButtons()->Assign(Value); }
  // The texts recently entered in the column, offered under the cell's editor.
  TMRUListGd* MRUList() const {
    if (!FMRUList) FMRUList = std::make_unique<TMRUListGd>(const_cast<TColumnGd*>(this));
    return FMRUList.get();
  }
  void SetMRUList(TMRUListGd* Value) { MRUList()->Assign(Value); }
  // The rows the editor's drop-down list shows at most.
  int DropDownRows() const { return FDropDownRows; }
  void SetDropDownRows(int Value) { FDropDownRows = Value; }
  // The width of the editor's drop-down list: 0 the cell's, -1 what the lookup list's columns
  // need (the drop-down box keeps it).
  int DropDownWidth() const;
  void SetDropDownWidth(int Value);
  // The extra row above the lookup list's records (the drop-down box keeps it).
  TSpecRowGd* DropDownSpecRow() const;
  void SetDropDownSpecRow(TSpecRowGd* Value);
  // Typing a character opens the editor's drop-down; the user may size it; the lookup list
  // shows its titles. Each follows the grid's ColumnDefValues until assigned.
  bool AutoDropDown() const;
  void SetAutoDropDown(bool Value);
  bool IsAutoDropDownStored() const;
  bool DropDownSizing() const;
  void SetDropDownSizing(bool Value);
  bool IsDropDownSizingStored() const;
  bool DropDownShowTitles() const;
  void SetDropDownShowTitles(bool Value);
  bool IsDropDownShowTitlesStored() const;
  // The fields (";"-separated) the lookup drop-down lists; the lookup field's result field
  // until assigned.
  std::string LookupDisplayFields() const;
  void SetLookupDisplayFields(const std::string& Value);
  bool IsLookupDisplayFieldsStored() const;
  // The input method the cell's editor asks for; the grid's until assigned. They are hints
  // the editor carries: nothing on this platform switches an input method by them.
  TImeMode ImeMode() const;
  void SetImeMode(TImeMode Value);
  bool IsImeModeStored() const;
  TImeName ImeName() const;
  void SetImeName(const TImeName& Value);
  bool IsImeNameStored() const;
  // The reading order; the grid's until assigned (stored once assigned).
  TBiDiMode BiDiMode() const;
  void SetBiDiMode(TBiDiMode Value);
  bool IsBiDiModeStored() const { return Assigned(cvBiDiMode); }
  // Right to left only where the system reads right to left (never on the locales here):
  // mirrored with bdRightToLeft, read right to left with any mode but bdLeftToRight.
  bool IsRightToLeft() const;
  bool UseRightToLeftReading() const;
  TPopupMenu* PopupMenu() const { return FPopupMenu; }
  void SetPopupMenu(TPopupMenu* Value);
  int Tag() const { return FTag; }
  void SetTag(int Value) { FTag = Value; }
  TColumnTitleGd* Title() const { return FTitle.get(); }
  void SetTitle(TColumnTitleGd* Value) { FTitle->Assign(Value); }
  TColumnFooterGd* Footer() const { return FFooter.get(); }
  void SetFooter(TColumnFooterGd* Value) { FFooter->Assign(Value); }
  TColumnDropDownBoxGd* DropDownBox() const { return FDropDownBox.get(); }
  void SetDropDownBox(TColumnDropDownBoxGd* Value);

  // ---- the drop-down box's host ----
  // The grid hears when Component is freed (nothing happens without a grid).
  void FreeNotificationOf(TComponent* Component) override;
  // The drop-down grid, made by CreateDropDownGrid on first use; none while it makes none.
  TCustomDBGridGd* DropDownGrid() override;
  // The drop-down grid's options (kept here too, for a grid made later).
  TDBLookupGridGdOptions DropDownGridOptions() override;
  void SetDropDownGridOptions(TDBLookupGridGdOptions Value) override;
  // footers
  TColumnFootersGd* Footers() const { return FFooters.get(); }
  void SetFooters(TColumnFootersGd* Value) { FFooters->Assign(Value); }
  // Footers[Row] while there are that many, else Footer.
  TColumnFooterGd* FooterForRow(int Row) const;
  // Brings the aggregates of Footer and every item of Footers in line with their value types.
  void SyncFooterSums();
  // The drop-down grid's OnCheckButton, OnDrawColumnCell, OnGetCellParams,
  // OnSortMarkingChanged and OnTitleBtnClick (asking makes the grid; nil while it makes none).
  TCheckTitleBtnClickEventGd* OnDropDownBoxCheckButton();
  TDrawColumnCellEventGd* OnDropDownBoxDrawColumnCell();
  TGetCellParamsEventGd* OnDropDownBoxGetCellParams();
  TNotifyEvent* OnDropDownBoxSortMarkingChanged();
  TTitleBtnClickEventGd* OnDropDownBoxTitleBtnClick();

  // ---- what a cell shows ----
  TColumnCellKind CellKind() const;
  // The text the cell of the dataset's current record shows.
  std::string CellDisplayText() const;
  TCheckBoxState ReadCheckState() const;
  void WriteCheckState(TCheckBoxState Value);
  int CellImageIndex() const;
  // Writes an edited value: as text when UseText, else as a value. OnUpdateData may take over.
  void WriteCellValue(const std::string& Text, const Variant& Value, bool UseText);
  // Steps a check box, image, list or lookup cell forward (Delta above 0) or backward; a number
  // moves by Delta.
  void StepCellValue(double Delta);
  // The data set a lookup cell chooses from: the drop-down's list source, else the field's
  // lookup data set (none for other cells).
  TDataSet* LookupListDataSet() const;
  bool CanModifyCell(bool TryEdit);
  // Width the edit buttons take at the right of the cell: the main button when the in-cell
  // editor shows one, and every visible extra button, each with its separator when Flat.
  int EditButtonsWidth() const;
  // Whether the cell of the data set's current record gets the red mark of a required field
  // left empty: with HighlightRequired, on the record being edited or inserted (CurrentRecord),
  // when the field is required and null. OnCheckDrawRequiredState, asked with Sender and the
  // cell's Text, has the last word.
  bool RequiredMarkDue(TObject* Sender, const std::string& Text, bool CurrentRecord);
  void FillCellParams(TColCellParamsGd& Params) const;
  void GetColCellParams(bool EditMode, TColCellParamsGd& Params);
  // Clears every assigned property.
  void ResetToDefaults();
  // Tells the collection that the column changed.
  void ColumnChanged(bool AllItems = false);

  TGetColCellParamsEventGd OnGetCellParams;
  TColCellUpdateDataEventGd OnUpdateData;
  // An edited text that is in no pick-list item (or lookup record); setting RecheckInList
  // lets a key-list or lookup cell look the text up again (the handler may have added it).
  // Sender is the column.
  TNotInListEventGd OnNotInList;
  TOnColumnCheckDrawRequiredStateEventGd OnCheckDrawRequiredState;
  // The cell editor's main button (Sender is the column); Handled skips its own work.
  TButtonDownEventGd OnEditButtonDown;
  TButtonClickEventGd OnEditButtonClick;

 protected:
  friend class TDBGridColumnsGd;
  friend class TColumnTitleGd;
  friend class TCustomDBGridGd;
  void Flag(TColumnGdValue V) { FAssigned.set(V); }
  void Unflag(TColumnGdValue V) { FAssigned.reset(V); }
  // Stores and flags a property with a default; false when it was assigned that value already.
  template <class T>
  bool StoreFlagged(T& Field, const T& Value, TColumnGdValue V) {
    if (Assigned(V) && Field == Value) return false;
    Field = Value;
    Flag(V);
    return true;
  }
  // Stores and flags a property once assigned, or when Value differs from its Default (an
  // unassigned one that is given its default goes on following it).
  template <class T>
  void StoreUnlessDefault(T& Field, const T& Value, const T& Default, TColumnGdValue V) {
    if (!Assigned(V) && Value == Default) return;
    Field = Value;
    Flag(V);
  }
  void FontChanged();
  void RefreshDefaultFont() const;
  using TDefValue = bool (TDBGridGdColumnDefValuesGd::*)() const;
  bool DefaultedBool(TColumnGdValue V, bool Own, TDefValue Default) const;
  bool DefaultedBoolStored(TColumnGdValue V, bool Own, TDefValue Default) const;
  TDataSet* GridDataSet() const;
  bool GridLoading() const;
  // Makes the grid the drop-down box's columns and defaults live on; a column that lists no
  // records of its own makes none.
  virtual std::unique_ptr<TCustomDBGridGd> CreateDropDownGrid();
  // The special row changed: the column reports it and the drop-down grid takes the row.
  void DropDownSpecRowChanged();
  template <class E>
  E* DropDownGridEvent(E TCustomDBGridGd::*Event);
  // The lookup field's result field (empty without a lookup field).
  std::string DefaultLookupDisplayFields() const;
  // The grid's input method settings (the column's own first ones without a grid).
  TImeMode DefaultImeMode() const;
  TImeName DefaultImeName() const;

 private:
  mutable std::unique_ptr<TSTColumnFilterGd> FSTFilter;
  bool FStored = true;
  TColumnGdValues FAssigned;
  std::string FFieldName;
  mutable TField* FField = nullptr;
  int FWidth = 64;
  int FInitialWidth = 64;
  int FMinWidth = 0;
  int FMaxWidth = 0;
  bool FAutoFitColWidth = true;
  TAlignment FAlignment = taLeftJustify;
  TColor FColor = clWindow;
  std::unique_ptr<TFont> FFont;
  bool FFontRefreshing = false;
  bool FReadOnly = false;
  bool FWordWrap = false;
  bool FEndEllipsis = false;
  bool FCheckboxes = false;
  TTextLayout FLayout = tlTop;
  bool FAlwaysShowEditButton = false;
  bool FHighlightRequired = false;
  bool FToolTips = false;
  bool FDblClickNextVal = false;
  bool FAutoDropDown = false;
  bool FDropDownSizing = false;
  bool FDropDownShowTitles = false;
  std::string FLookupDisplayFields;
  TImeMode FImeMode = imDontCare;
  TImeName FImeName;
  TBiDiMode FBiDiMode = bdLeftToRight;
  bool FVisible = true;
  std::string FDisplayFormat;
  std::string FEditMask;
  bool FHideDuplicates = false;
  bool FShowImageAndText = false;
  TCustomImageList* FImageList = nullptr;
  mutable std::unique_ptr<TStringList> FKeyList;
  mutable std::unique_ptr<TStringList> FPickList;
  int FNotInKeyListIndex = -1;
  double FIncrement = 1;
  TColumnButtonStyleGd FButtonStyle = TColumnButtonStyleGd::cbsAuto;
  mutable std::unique_ptr<TEditButtonsGd> FEditButtons;
  mutable std::unique_ptr<TMRUListGd> FMRUList;
  int FDropDownRows = 7;
  TPopupMenu* FPopupMenu = nullptr;
  int FTag = 0;
  std::unique_ptr<TColumnTitleGd> FTitle;
  std::unique_ptr<TColumnFooterGd> FFooter;
  std::unique_ptr<TColumnFootersGd> FFooters;
  std::unique_ptr<TColumnDropDownBoxGd> FDropDownBox;
  std::unique_ptr<TCustomDBGridGd> FDropDownGrid;
  TDBLookupGridGdOptions FDropDownGridOptions = DBLookupGridGdOptionsDefault;
};

class TDBGridColumnGd : public TColumnGd {
 public:
  explicit TDBGridColumnGd(TCollection* Collection) : TColumnGd(Collection) {}
};

class TDBGridColumnsGd : public TCollection {
 public:
  explicit TDBGridColumnsGd(TCustomDBGridGd* Grid);
  TCustomDBGridGd* Grid() const { return FGrid; }
  TDBGridColumnGd* Items(int Index) const { return static_cast<TDBGridColumnGd*>(TCollection::Items(Index)); }
  TDBGridColumnGd* Add() { return static_cast<TDBGridColumnGd*>(TCollection::Add()); }
  // A column the grid makes from a field: not stored, follows the field.
  TDBGridColumnGd* AddDefaultColumn(TField* Field);
  TColumnsStateGd State() const;
  TPersistent* GetOwner() const override;

 protected:
  void Update(TCollectionItem* Item) override;

 private:
  TCustomDBGridGd* FGrid;
};

// A list of columns that does not own them.
using TColumnsGdList = std::vector<TColumnGd*>;

// ---- the data link ----

class TGridDataLinkGd : public TDataLink {
 public:
  explicit TGridDataLinkGd(TCustomDBGridGd* Grid);
  ~TGridDataLinkGd() override;
  TCustomDBGridGd* Grid() const { return FGrid; }
  void ClearMapping();
  bool AppendFieldToMap(const std::string& FieldName);
  // The field shown at map position Index, or nil.
  TField* GetMappedField(int Index) const;
  int FieldMapCount() const { return static_cast<int>(FFieldMap.size()); }
  int FieldMapCapacity() const { return FFieldMapCapacity; }
  bool UsesDefaultFields() const;
  void MarkModified() { FEditorHoldsModification = true; }
  bool EditorHoldsModification() const { return FEditorHoldsModification; }
  void Reset();
  bool MapFromColumns() const { return FMapFromColumns; }
  void SetMapFromColumns(bool Value) { FMapFromColumns = Value; }
  // The largest number of map entries (the map refuses more).
  static constexpr int MaxMapSize = 0x0FFFFFFF;
  // Lowers the map's limit for a test of the overflow.
  void SetMapLimitForTest(int Value) { FMapLimit = Value; }

 protected:
  void ActiveChanged() override;
  void DataSetChanged() override;
  void DataSetScrolled(int Distance) override;
  void EditingChanged() override;
  void FocusControl(TField** Field) override;
  void LayoutChanged() override;
  void RecordChanged(TField* Field) override;
  void UpdateData() override;

 private:
  TCustomDBGridGd* FGrid;
  std::vector<int> FFieldMap;
  int FFieldMapCapacity = 0;
  int FMapLimit = MaxMapSize;
  bool FMapFromColumns = false;
  bool FEditorHoldsModification = false;
  bool FInUpdateData = false;
};
