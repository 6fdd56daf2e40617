// The grid's filter row: a row of filter cells under the titles, edited in place by a combo
// box the grid hosts, each text parsed into its column's filter as it is typed; Enter (or a
// choice in the drop-down, when the grid style says so) applies the filters through
// OnApplyFilter or the data service.
#include <algorithm>
#include <cmath>

#include "grid/DBGridGd.h"
#include "platform/classes/TypeInfo.h"
#include "platform/gdi/Colors.h"
#include "platform/os/Focus.h"
#include "platform/os/Input.h"
#include "platform/os/Messages.h"
#include "platform/rtl/FlagScope.h"
#include "platform/rtl/Strings.h"

namespace {

// The drop-down's special entries, by number; the sort entries come only with title buttons
// and automatic sort marking.
constexpr int EntryIsNull = 1;
constexpr int EntryNotNull = 2;
constexpr int EntryAll = 3;
constexpr int EntryClearFilters = 4;
constexpr int EntrySortAscending = 6;
constexpr int EntrySortDescending = 7;

}  // namespace

// Gives the drop-down's text for each entry number; 5 has no named constant, and any number
// outside 1 to 7 gives an empty text.
std::string FilterEntryText(int Number) {
  switch (Number) {
    case 1: return "(空)";
    case 2: return "(非空)";
    case 3: return "(全部)";
    case 4: return "(清除过滤器)";
    case 5: return "-";
    case 6: return "(正向排序)";
    case 7: return "(逆向排序)";
    default: return {};
  }
}

// Raises each colour channel by an eighth of itself and caps it at 255. For example, 200 becomes
// 225, 20 becomes 22 (2.5 rounds to 2) and 240 becomes 255 instead of 270.
TColor LightenFilterColor(TColor Color) {
  const COLORREF rgb = ColorToRGB(Color);
  auto lighten = [](BYTE C) {
    const double up = C + std::nearbyint(C / 8.0);  // half to even, as the colour maths rounds
    return static_cast<BYTE>(std::min(255.0, up));
  };
  return static_cast<TColor>(RGB(lighten(GetRValue(rgb)), lighten(GetGValue(rgb)), lighten(GetBValue(rgb))));
}

// ---- the data service ----

TDBGridGdDataService* DBGridGdDataService() {
  // One service for the whole program, built on the first call.
  static TDBGridGdDataService service;
  return &service;
}

// The grid's dataset, or null when there is no grid, no data source or no dataset behind the
// source.
static TDataSet* GridDataSetOf(TCustomDBGridGd* Grid) {
  TDataSource* source = Grid ? Grid->DataSource() : nullptr;
  return source ? source->DataSet() : nullptr;
}

// Moving records is left to the dataset's feature adapter; the result is false when there is no
// dataset or no adapter for it.
bool TDBGridGdDataService::DefaultMoveRecords(TCustomDBGridGd* Grid, const std::vector<TBookmark>& BookmarkList,
                                              int ToRecNo, int TreeLevel, bool CheckOnly) {
  TDataSet* dataSet = GridDataSetOf(Grid);
  TDataSetFeatureAdapter* adapter = dataSet ? FindDataSetFeatures(dataSet) : nullptr;
  return adapter && adapter->MoveRecords(Grid, BookmarkList, ToRecNo, TreeLevel, CheckOnly);
}

void TDBGridGdDataService::ApplyFilter(TCustomDBGridGd* Grid) {
  // A set OnApplyFilter event replaces the default filtering entirely; the default is not called
  // after it.
  if (OnApplyFilter) OnApplyFilter(Grid);
  else DefaultApplyFilter(Grid);
}

void TDBGridGdDataService::ApplySorting(TCustomDBGridGd* Grid) {
  if (OnApplySorting) OnApplySorting(Grid);
  else DefaultApplySorting(Grid);
}

// Without a dataset, or without an adapter for it, applying a filter does nothing.
void TDBGridGdDataService::DefaultApplyFilter(TCustomDBGridGd* Grid) {
  TDataSet* dataSet = GridDataSetOf(Grid);
  if (TDataSetFeatureAdapter* adapter = dataSet ? FindDataSetFeatures(dataSet) : nullptr)
    adapter->ApplyFilter(Grid, dataSet, true);
}

void TDBGridGdDataService::DefaultApplySorting(TCustomDBGridGd* Grid) {
  TDataSet* dataSet = GridDataSetOf(Grid);
  if (TDataSetFeatureAdapter* adapter = dataSet ? FindDataSetFeatures(dataSet) : nullptr)
    adapter->ApplySorting(Grid, dataSet, true);
}

// ---- the grid's filter ----

void TSTDBGridGdFilter::Assign(TPersistent* Source) {
  // Only Visible and Local are copied from another grid filter; any other source goes to the base
  // class.
  if (auto* other = dynamic_cast<TSTDBGridGdFilter*>(Source)) {
    SetVisible(other->Visible());
    SetLocal(other->Local());
    return;
  }
  TPersistent::Assign(Source);
}

TPersistent* TSTDBGridGdFilter::GetOwner() const { return FGrid; }

void TSTDBGridGdFilter::SetVisible(bool Value) {
  // Setting the same value does nothing, so the grid is not laid out again for nothing.
  if (Value == FVisible) return;
  FVisible = Value;
  if (!FGrid) return;
  // The filter row is left before the layout changes, so its editor is closed while its cell still
  // exists.
  if (!Value) FGrid->LeaveFilterRow();
  FGrid->LayoutChanged();
  if (FGrid->EditorMode()) FGrid->InvalidateEditor();
}

// ---- a column's filter ----

TSTColumnFilterGd::TSTColumnFilterGd(TColumnGd* Column) : FColumn(Column), FListLink(std::make_unique<TDataLink>()) {}

TSTColumnFilterGd::~TSTColumnFilterGd() = default;

void TSTColumnFilterGd::Assign(TPersistent* Source) {
  // Copies only these five settings, not the typed expression. ListField and ListSource each drop
  // the cached value list as they are set.
  if (auto* other = dynamic_cast<TSTColumnFilterGd*>(Source)) {
    SetDataField(other->DataField());
    SetVisible(other->Visible());
    SetKeyField(other->KeyField());
    SetListField(other->ListField());
    SetListSource(other->ListSource());
    return;
  }
  TPersistent::Assign(Source);
}

TPersistent* TSTColumnFilterGd::GetOwner() const { return FColumn; }

void TSTColumnFilterGd::SetVisible(bool Value) {
  if (Value == FVisible) return;
  FVisible = Value;
  if (FColumn) FColumn->Changed(false);
}

void TSTColumnFilterGd::SetListField(const std::string& Value) {
  // The cached value list was built from the old field, so it is dropped and rebuilt on the next
  // ValueList call.
  FListField = Value;
  FValueList.reset();
}

void TSTColumnFilterGd::SetListSource(TDataSource* Value) {
  FListLink->SetDataSource(Value);
  FValueList.reset();
}

// The dataset field behind the column. It is null without a grid, while the grid's link is
// inactive, or when the dataset has no field of that name.
TField* TSTColumnFilterGd::GridField() const {
  TCustomDBGridGd* grid = FColumn ? FColumn->Grid() : nullptr;
  if (!grid || !grid->DataLink()->Active() || !grid->DataLink()->DataSet()) return nullptr;
  return grid->DataLink()->DataSet()->FindField(FColumn->FieldName());
}

// An explicit DataField wins. A lookup field gives the dataset's own key fields, and any other
// field gives the column's field name.
std::string TSTColumnFilterGd::EffectiveDataField() const {
  if (!FDataField.empty()) return FDataField;
  TField* field = GridField();
  if (field && field->Lookup()) return field->KeyFields();
  return FColumn ? FColumn->FieldName() : std::string();
}

// Empty unless set explicitly or the column shows a lookup field; a non-empty result switches
// InternalSetExpressionText to key lookup.
std::string TSTColumnFilterGd::EffectiveKeyField() const {
  if (!FKeyField.empty()) return FKeyField;
  TField* field = GridField();
  return field && field->Lookup() ? field->LookupKeyFields() : std::string();
}

std::string TSTColumnFilterGd::EffectiveListField() const {
  if (!FListField.empty()) return FListField;
  TField* field = GridField();
  return field && field->Lookup() ? field->LookupResultField() : std::string();
}

// The list dataset comes from an explicit ListSource, or else from a lookup field's lookup
// dataset.
TDataSet* TSTColumnFilterGd::EffectiveListDataSet() const {
  if (ListSource()) return ListSource()->DataSet();
  TField* field = GridField();
  return field && field->Lookup() ? field->LookupDataSet() : nullptr;
}

// Only an explicit ListSource gives the drop-down; a lookup field's list alone does not.
bool TSTColumnFilterGd::HasDropDownButton() const { return ListSource() != nullptr; }

Variant TSTColumnFilterGd::FirstOperand() const {
  // With a key field in effect, the filter's operand is the looked-up key values, not the parsed
  // text.
  return EffectiveKeyField().empty() ? FExpression.Operand1 : FKeyValues;
}

void TSTColumnFilterGd::ParseExpressionText(const std::string& Text, TFilterRowExpression& Expression) const {
  // The operand type follows the field's data type before parsing. Without a field, the type
  // already in Expression stays.
  if (TField* field = GridField()) Expression.OperandType = FieldTypeOperandTypes[field->DataType()];
  ParseFilterRowText(Text, Expression);
}

void TSTColumnFilterGd::InternalSetExpressionText(const std::string& Text) {
  // Parsed into a copy: a text that does not parse leaves the filter as it was.
  TFilterRowExpression parsed = FExpression;
  ParseExpressionText(Text, parsed);
  Variant keyValues = FKeyValues;
  // An explicitly typed null or not-null test keeps its parsed form and the previous key values.
  if (!EffectiveKeyField().empty() && parsed.Operator1 != froIsNull && parsed.Operator1 != froIsNotNull) {
    // A list text stands for the keys whose list field reads so.
    if (Text.empty()) {
      // An empty text clears the keys, and the operator becomes froNone below, so the column does
      // not filter.
      keyValues = Variant::Null();
    } else if (TDataSet* list = EffectiveListDataSet()) {
      keyValues = list->Lookup(EffectiveListField(), Variant(Text), EffectiveKeyField());
    }
    ClearFilterRowExpression(parsed);
    parsed.OperandType = fotString;
    // A text that names no list item gets an is-null test; a text that matches keeps the text as
    // the operand of an in test.
    if (VarIsNull(keyValues)) {
      parsed.Operator1 = Text.empty() ? froNone : froIsNull;
    } else {
      parsed.Operator1 = froIn;
      parsed.Operand1 = Variant(Text);
    }
  }
  // The expression, the key values and the text are stored together only after all the steps above
  // succeed.
  FExpression = parsed;
  FKeyValues = keyValues;
  FExpressionStr = Text;
}

void TSTColumnFilterGd::SetExpressionText(const std::string& Text) {
  // Unlike InternalSetExpressionText, this also repaints the grid and refills an open filter
  // editor with the new text.
  InternalSetExpressionText(Text);
  TCustomDBGridGd* grid = FColumn ? FColumn->Grid() : nullptr;
  if (!grid) return;
  grid->Invalidate();
  if (grid->FilterEditor() && grid->FilterEditor()->Visible()) grid->UpdateFilterEditor(true);
}

void TSTColumnFilterGd::ClearFilter() {
  // The keys are cleared first because, without a key field, InternalSetExpressionText keeps the
  // previous key values.
  FKeyValues = Variant::Null();
  SetExpressionText("");
}

std::string TSTColumnFilterGd::ExpressionAsText() const {
  // A filter with no operator, or whose operand type is fotOther, has no text form.
  if (FExpression.OperandType == fotOther || FExpression.Operator1 == froNone) return {};
  // With a list source the operand is shown as a quoted list of values.
  if (ListSource()) return VariantToQuotedList(FExpression.Operand1);
  return FilterExpressionAsText(FExpression);
}

// The distinct values of the list field, built once and cached until ListField or ListSource
// changes. It is null while the grid's link or the list dataset is inactive, or the field is
// missing.
TStrings* TSTColumnFilterGd::ValueList() {
  TCustomDBGridGd* grid = FColumn ? FColumn->Grid() : nullptr;
  TDataSet* list = ListSource() ? ListSource()->DataSet() : nullptr;
  if (!FValueList) {
    if (!grid || !grid->DataLink()->Active() || !list || !list->Active()) return nullptr;
    // Without a ListField, the list is read from the column's own field name.
    const std::string fieldName = FListField.empty() ? FColumn->FieldName() : FListField;
    if (!list->FindField(fieldName)) return nullptr;
    FValueList = std::make_shared<TDatasetFieldValueListGd>();
    FValueList->ChangeFieldName(fieldName);
    FValueList->ChangeDataSet(list);
  }
  return FValueList->GetValues();
}

TSTColumnFilterGd* TColumnGd::STFilter() const {
  // Created on first use, even from a const caller, and owned by the column.
  if (!FSTFilter) FSTFilter = std::make_unique<TSTColumnFilterGd>(const_cast<TColumnGd*>(this));
  return FSTFilter.get();
}

void TColumnGd::SetSTFilter(TSTColumnFilterGd* Value) { STFilter()->Assign(Value); }

// ---- the filter editor ----

void TInplaceFilterEditGd::ShowKeyValuesText(const Variant& Value, const std::string& Text) {
  // The value is set before the text, so the cell ends up showing Text.
  ApplyValue(Value);
  SetEditText(Text);
}

TRect TInplaceFilterEditGd::ComputeEditRect() {
  // The text area is moved one pixel down, keeping its height.
  TRect rect = TDBComboBoxGd::ComputeEditRect();
  rect.Top += 1;
  rect.Bottom += 1;
  return rect;
}

void TInplaceFilterEditGd::Change() {
  TDBComboBoxGd::Change();
  // Each text change is reported to the owning grid, which parses it into the current column's
  // filter.
  if (auto* grid = dynamic_cast<TCustomDBGridGd*>(Owner())) grid->FilterEditorTextChanged();
}

// ---- the grid ----

TSTDBGridGdFilter* TCustomDBGridGd::STFilter() const {
  if (!FSTFilter) FSTFilter = std::make_unique<TSTDBGridGdFilter>(const_cast<TCustomDBGridGd*>(this));
  return FSTFilter.get();
}

void TCustomDBGridGd::SetSTFilter(TSTDBGridGdFilter* Value) { STFilter()->Assign(Value); }

bool TCustomDBGridGd::HasFilterRow() const { return STFilter()->Visible(); }

int TCustomDBGridGd::FilterGridRow() const {
  // The qualified call uses this class's version, not an override.
  if (!TCustomDBGridGd::HasFilterRow()) return -1;
  // The filter row sits right under the title row: grid row 1 with titles, 0 without; -1 when
  // hidden.
  return HasTitleRow() ? 1 : 0;
}

bool TCustomDBGridGd::ColumnHasFilterCell(int DataCol) const {
  // Out-of-range indexes have no filter cell; the column and its filter must both be visible.
  if (DataCol < 0 || DataCol >= FColumns->Count()) return false;
  TColumnGd* column = FColumns->Items(DataCol);
  return column->Visible() && column->STFilter()->Visible();
}

std::string TCustomDBGridGd::GetFilterCellText(int DataCol) const {
  if (DataCol < 0 || DataCol >= FColumns->Count()) return {};
  TColumnGd* column = FColumns->Items(DataCol);
  // A column bound to no field shows no filter text.
  return column->FieldName().empty() ? std::string() : column->STFilter()->ExpressionStr();
}

void TCustomDBGridGd::DrawFilterCell(TColumnGd* Column, const TRect& ARect) {
  TCanvas* canvas = Canvas();
  // The cell is filled before any check, so hidden or empty filter cells are still cleared.
  canvas->FillRect(ARect);
  if (!Column || !Column->STFilter()->Visible()) return;
  const std::string text = GetFilterCellText(Column->Index());
  if (text.empty()) return;
  canvas->Font()->SetColor(clBlue);
  canvas->Brush()->SetStyle(bsClear);
  TRect textRect = ARect;
  textRect.Left += 2;
  textRect.Top += 2;
  // The text is drawn 2 pixels in from the top-left corner with a clear brush, and the solid brush
  // is restored afterwards.
  canvas->TextRect(textRect, textRect.Left, textRect.Top, text);
  canvas->Brush()->SetStyle(bsSolid);
}

// The filter editor shows only in filter-row mode and while the grid has no selection.
bool TCustomDBGridGd::CanShowFilterEditor() { return FFilterRowMode && FSelection->SelectionType() == gstNon; }

TInplaceFilterEditGd* TCustomDBGridGd::NewFilterEditor() { return new TInplaceFilterEditGd(this); }

void TCustomDBGridGd::ShowFilterEditor(int DataCol) {
  // A column without a filter cell is ignored.
  if (!STFilter()->Visible() || !ColumnHasFilterCell(DataCol)) return;
  // The dataset is brought back to browse mode before focus leaves the data rows.
  if (FDataLink->Active()) FDataLink->DataSet()->CheckBrowseMode();
  if (!FFilterEditor) {
    // The editor is built once and reused for every column; the column-specific handlers are set
    // in FillFilterEditorList.
    FFilterEditor = NewFilterEditor();
    FFilterEditor->SetVisible(false);
    FFilterEditor->SetParent(this);
    IInplaceEditorGd* editor = FFilterEditor;
    editor->SetInplaceHost(this);
    editor->SetEditorBorderStyle(bsNone);
    editor->SetEditorFont(Font());
    editor->GetEditorFont()->SetColor(clBlue);
    editor->SetEditorColor(LightenFilterColor(FixedColor()));
    // Enter is consumed and applies the filters at once.
    editor->SetEditorOnKeyPress([this](TObject*, char32_t& Key) {
      if (Key != 13) return;
      Key = 0;
      ApplyFilter();
    });
    editor->SetEditorOnExit([](TObject*) {});
    FFilterEditor->SetFlat(Flat());
    // The editor keeps its own text; it is never read-only.
    FFilterEditor->OnUpdateData = [](TObject*, bool&) {};
  }
  int previous = -1;
  // When moving from one column to another, the old editor is closed, which stores its text first,
  // and the old cell is repainted below.
  if (FFilterEditor->Visible() && FFilterCol != DataCol) {
    previous = FFilterCol;
    CloseFilterEditor();
  }
  FFilterCol = DataCol;
  FFilterRowMode = true;
  // The data cell's editor is hidden while the filter row has the focus.
  HideEditor();
  const int gridCol = DataCol + FIndicatorOffset;
  // Scrolling paints nothing half-done: the grid is painted once the column is in view.
  WithPaintSuppressed([&] {
    // In row-select mode the current column does not move, so the grid scrolls instead. For
    // example, with gridCol 2 and LeftCol 5, the grid scrolls to column max(FixedCols, 2).
    if (FOptions.Contains(dgRowSelect)) {
      if (gridCol < LeftCol() || gridCol >= LeftCol() + VisibleColCount()) SetLeftCol(std::max(FixedCols(), gridCol));
    } else if (Col() != gridCol) {
      SetCol(gridCol);
    }
    const int row = FilterGridRow();
    InvalidateCell(gridCol, row);
    if (previous >= 0) InvalidateCell(previous + FIndicatorOffset, row);
  });
  // The editor is refilled for the new column and then placed over its cell.
  UpdateFilterEditor(true);
}

// Paint suppression nests as a counter. The destructor runs even when Action throws, and it
// repaints only when the outermost call ends and a paint was skipped in the meantime.
void TCustomDBGridGd::WithPaintSuppressed(const std::function<void()>& Action) {
  struct TResume {
    TCustomDBGridGd& Grid;
    ~TResume() {
      if (--Grid.FPaintSuppressed > 0 || !Grid.FPaintSkipped) return;
      Grid.FPaintSkipped = false;
      if (Grid.HandleAllocated()) Grid.Invalidate();
    }
  };
  ++FPaintSuppressed;
  const TResume resume{*this};
  Action();
}

void TCustomDBGridGd::RepositionFilterEditor() {
  // Only moves a visible editor to its cell's current place, without refilling its list.
  if (FFilterEditor && FFilterEditor->Visible()) UpdateFilterEditor(false);
}

void TCustomDBGridGd::UpdateFilterEditor(bool Refill) {
  // Nothing changes while the filter settings are being updated.
  if (STFilter()->UpdateCount() > 0) return;
  // When the row, the column's filter cell or filter-row mode is gone, the editor is not moved;
  // the filter row is left instead.
  if (!STFilter()->Visible() || !ColumnHasFilterCell(FFilterCol) || !FFilterRowMode) {
    LeaveFilterRow();
    return;
  }
  TRect rect = CellRect(FFilterCol + FIndicatorOffset, FilterGridRow());
  // The editor starts one pixel right of the cell's left edge.
  rect.Left += 1;
  if (!CanShowFilterEditor()) {
    CloseFilterEditor();
    return;
  }
  if (Refill) {
    FFilterEditor->SetEditorBounds(TRect{});
    FFilterEditor->SetFocus();
    // Refilling loads the column's filter text and handlers, then selects all of it so typing
    // replaces it.
    FillFilterEditorList(FFilterCol);
    FFilterEditor->SelectAll();
  } else {
    FFilterEditor->SetFocus();
  }
  // The real bounds are set last, whether or not the editor was refilled.
  FFilterEditor->SetEditorBounds(rect);
}

void TCustomDBGridGd::FillFilterEditorList(int DataCol) {
  TInplaceFilterEditGd* editor = FFilterEditor;
  // Emptying the value on the way must not empty the column's filter.
  rtl::TFlagScope filling(FFilterEditorFilling);
  // While the flag is set, FilterEditorTextChanged returns early, so clearing the items and the
  // value here cannot store an empty filter.
  editor->Items()->Clear();
  TSTColumnFilterGd* filter = FColumns->Items(DataCol)->STFilter();
  // A column with a list source gets the drop-down button, its closing handlers and the items
  // supplied on opening. Any other column gets a plain text box.
  if (filter->HasDropDownButton()) {
    editor->OnCloseUpQuery = [this](TObject*, bool& Accept) { FilterEditorClosingUp(Accept); };
    editor->OnCloseUp = [this](TObject*, bool Accept) {
      if (Accept && FStyle && FStyle->CloseUpAppliesFilter()) ApplyFilter();
    };
    editor->OnSupplyItems = [this](TObject*) { return FilterEditorNeedItems(); };
    editor->SetValue(Variant::Null());
    editor->OnButtonClick = nullptr;
    editor->EditButton()->SetVisible(true);
    editor->DropDownBox()->SetSizable(true);
    // With a key field, the stored key values go in with the text that named them.
    if (!filter->EffectiveKeyField().empty()) editor->ShowKeyValuesText(filter->KeyValues(), filter->ExpressionStr());
    else editor->SetText(filter->ExpressionStr());
    // A width or row count the user left on an earlier close is reused; otherwise the defaults are
    // 100 wide and 17 rows.
    editor->DropDownBox()->SetWidth(filter->DropDownWidth() > 0 ? filter->DropDownWidth() : 100);
    editor->DropDownBox()->SetRows(filter->DropDownRows() > 0 ? filter->DropDownRows() : 17);
  } else {
    editor->OnCloseUpQuery = nullptr;
    editor->OnCloseUp = nullptr;
    editor->OnSupplyItems = nullptr;
    editor->SetValue(Variant::Null());
    editor->EditButton()->SetVisible(false);
    editor->SetText(GetFilterCellText(DataCol));
  }
}

// Builds the drop-down's items when it opens and returns how many there are (0 without an editor
// or a valid column).
int TCustomDBGridGd::FilterEditorNeedItems() {
  TInplaceFilterEditGd* editor = FFilterEditor;
  if (!editor || FFilterCol < 0 || FFilterCol >= FColumns->Count()) return 0;
  TColumnGd* column = FColumns->Items(FFilterCol);
  TStrings* items = editor->Items();
  items->BeginUpdate();
  items->Clear();
  if (TStrings* values = column->STFilter()->ValueList()) items->Assign(values);
  // Each entry is inserted at the top, so the highest number ends up first: with entries 1 to 4,
  // index 0 is entry 4 and index 3 is entry 1.
  for (int number = EntryIsNull; number <= EntryClearFilters; ++number) items->Insert(0, FilterEntryText(number));
  int special = EntryClearFilters;
  // With automatic sort marking and a title button, entries 5 to 7 go above those, making 7
  // special entries in all.
  if (FOptionsGd.Contains(dghAutoSortMarking) && column->Title()->TitleButton()) {
    for (int number = EntryClearFilters + 1; number <= EntrySortDescending; ++number)
      items->Insert(0, FilterEntryText(number));
    special = EntrySortDescending;
  }
  items->EndUpdate();
  editor->SetSpecialEntryCount(special);
  return items->Count();
}

// A choice of a special entry is done here instead of being taken as text. Value items close the
// list normally.
void TCustomDBGridGd::FilterEditorClosingUp(bool& Accept) {
  TInplaceFilterEditGd* editor = FFilterEditor;
  if (!Accept || !editor) return;
  // The list's size is remembered for the column whenever a choice is accepted.
  if (editor->Visible() && FFilterCol >= 0 && FFilterCol < FColumns->Count())
    FColumns->Items(FFilterCol)->STFilter()->RememberDropDown(editor->DropDownBox()->Width(),
                                                             editor->DropDownBox()->Rows());
  const int index = editor->PopupList()->ItemIndex();
  // The special entries head the list, the highest number first.
  const int number = index >= 0 && index < editor->SpecialEntryCount() ? editor->SpecialEntryCount() - index : -1;
  if (number < 1) return;
  // The drop-down does not put the entry's text into the editor; the cases below decide what
  // happens.
  Accept = false;
  // A sort entry clears the sort markers of every column before marking this one, so only this
  // column stays sorted.
  if (number > 5) {
    for (int i = 0; i < FColumns->Count(); ++i) FColumns->Items(i)->Title()->SetSortMarker(smNoneGd);
    FSortMarkedColumns.clear();
  }
  switch (number) {
    case EntryIsNull: editor->SetText("=Null"); break;
    case EntryNotNull: editor->SetText("<>Null"); break;
    // Entry 3 empties the text, so the column stops filtering; entry 5 falls to the default case
    // and does nothing.
    case EntryAll: editor->SetText(""); break;
    case EntryClearFilters: ClearFilters(); break;
    case EntrySortAscending: FColumns->Items(FFilterCol)->Title()->SetSortMarker(smDownGd); break;
    case EntrySortDescending: FColumns->Items(FFilterCol)->Title()->SetSortMarker(smUpGd); break;
    default: break;
  }
  // Clearing applies at once. The null, not-null and all entries apply only when the style says a
  // closing choice applies.
  if (number == EntryClearFilters) ApplyFilter();
  else if (number < EntryClearFilters && FStyle && FStyle->CloseUpAppliesFilter()) ApplyFilter();
  if (number > 5) SortMarkingChanged();
}

void TCustomDBGridGd::FilterEditorTextChanged() {
  // The change is ignored while the list is being filled and when there is no valid current
  // column.
  if (FFilterEditorFilling || !FFilterEditor || FFilterCol < 0 || FFilterCol >= FColumns->Count()) return;
  TSTColumnFilterGd* filter = FColumns->Items(FFilterCol)->STFilter();
  // The text is parsed only when it differs from the stored one.
  if (FFilterEditor->Text() != filter->ExpressionStr()) StoreFilterEditorText(FFilterCol);
}

void TCustomDBGridGd::StoreFilterEditorText(int DataCol) {
  if (DataCol < 0 || DataCol >= FColumns->Count() || !FFilterEditor) return;
  TColumnGd* column = FColumns->Items(DataCol);
  // A column bound to no field keeps no filter text.
  if (column->FieldName().empty()) return;
  column->STFilter()->InternalSetExpressionText(FFilterEditor->Text());
}

void TCustomDBGridGd::CloseFilterEditor() {
  if (!FFilterEditor || !FFilterEditor->Visible()) return;
  // Focus goes back to the grid before the editor is hidden.
  if (FFilterEditor->Focused() && HandleAllocated()) ::SetFocus(Handle());
  FFilterEditor->SetVisible(false);
  // A text that does not parse must not keep the editor from closing.
  try {
    StoreFilterEditorText(FFilterCol);
  } catch (const Exception&) {
  }
  // The cell is repainted so it shows the stored filter text again.
  if (FFilterCol >= 0) InvalidateCell(FFilterCol + FIndicatorOffset, FilterGridRow());
}

void TCustomDBGridGd::LeaveFilterRow() {
  // Nothing changes while the filter settings are being updated.
  if (STFilter()->UpdateCount() > 0) return;
  CloseFilterEditor();
  FFilterRowMode = false;
  // The data cell's editor comes back when the grid always shows it; otherwise it stays hidden.
  if (FOptions.Contains(dgAlwaysShowEditor) && !FFilterRowMode) ShowEditor();
  else HideEditor();
}

void TCustomDBGridGd::ClearFilters() {
  // Leaving first stores and closes the editor; each column is then cleared and the grid repainted
  // once.
  LeaveFilterRow();
  for (int i = 0; i < FColumns->Count(); ++i) FColumns->Items(i)->STFilter()->ClearFilter();
  Invalidate();
}

void TCustomDBGridGd::ApplyFilter() {
  // The latest typing is stored before filtering, so it counts even if the text changed handler
  // skipped it.
  if (FFilterEditor && FFilterEditor->Visible() && FFilterCol >= 0) StoreFilterEditorText(FFilterCol);
  const int leftCol = LeftCol();
  // After filtering, scrolling is restored if the old left column still exists, the editor is
  // placed again, the sums are recalculated and the grid is repainted. This runs whether filtering
  // succeeds or throws.
  auto restore = [&] {
    if (leftCol < ColCount()) SetLeftCol(leftCol);
    UpdateFilterEditor(true);
    if (FSumList && FSumList->Active()) FSumList->RecalcAllSums();
    Invalidate();
  };
  try {
    if (OnApplyFilter) OnApplyFilter(this);
    else DefaultApplyFilter();
  } catch (...) {
    restore();
    // The exception is passed on after the restore.
    throw;
  }
  restore();
}

void TCustomDBGridGd::DefaultApplyFilter() {
  // The service may move through many records; painting waits until it is done.
  WithPaintSuppressed([this] { DBGridGdDataService()->ApplyFilter(this); });
}

// ---- the grid as the filter editor's host ----

void TCustomDBGridGd::HostLastMouseDown(TPoint& Point, int& Time) {
  // Hands over the press that FilterCellMouseDown forwarded, in screen coordinates. The time is
  // reset to 0 so the same press is reported only once.
  Point = ClientToScreen(FLastMousePoint);
  Time = FLastMouseTime;
  FLastMouseTime = 0;
}

// Steps from DataCol by Direction to the next column with a filter cell, trying at most Count
// columns. With Count 5, starting at -1 and going +1 tries 0 to 4; starting at 5 and going -1
// tries 4 to 0. With Wrap set, moving past column 4 goes on at 0. The result is -1 when no column
// has a filter cell.
int TCustomDBGridGd::NextFilterColumn(int DataCol, int Direction, bool Wrap) const {
  const int count = FColumns->Count();
  int col = DataCol;
  for (int step = 0; step < count; ++step) {
    col += Direction;
    if (col < 0 || col >= count) {
      if (!Wrap) return -1;
      col = col < 0 ? count - 1 : 0;
    }
    if (ColumnHasFilterCell(col)) return col;
  }
  return -1;
}

void TCustomDBGridGd::MoveFilterEditorTo(int DataCol) {
  // Ignores -1 and the current column, so a wrap that finds only the current column does nothing.
  if (DataCol >= 0 && DataCol != FFilterCol) ShowFilterEditor(DataCol);
}

void TCustomDBGridGd::HostKeyDown(TWinControl* Editor, WORD& Key, TShiftState Shift) {
  // Keys are left alone while the drop-down is open, so they move within it.
  if (Editor != FFilterEditor || !FFilterEditor || FFilterEditor->ListVisible()) return;
  const bool ctrl = Shift.Contains(ssCtrl);
  const bool plain = Shift.Empty();
  const int length = Length(FFilterEditor->EditText());
  const bool atStart = FFilterEditor->SelStart() == 0 && FFilterEditor->SelLength() == 0;
  const bool atEnd = FFilterEditor->SelStart() == length && FFilterEditor->SelLength() == 0;
  const int count = FColumns->Count();
  switch (Key) {
    case VK_TAB:
      if (!FOptions.Contains(dgTabs)) return;
      MoveFilterEditorTo(NextFilterColumn(FFilterCol, Shift.Contains(ssShift) ? -1 : 1, true));
      break;
    case VK_LEFT:
      // Ctrl+Left goes to the first filter column; a plain Left moves columns only when the caret
      // is at the start with no selection.
      if (ctrl) MoveFilterEditorTo(NextFilterColumn(-1, 1, false));
      else if (atStart) MoveFilterEditorTo(NextFilterColumn(FFilterCol, -1, false));
      else return;
      break;
    case VK_RIGHT:
      if (ctrl) MoveFilterEditorTo(NextFilterColumn(count, -1, false));
      else if (atEnd) MoveFilterEditorTo(NextFilterColumn(FFilterCol, 1, false));
      else return;
      break;
    case VK_HOME:
      if (!ctrl && !atStart) return;
      MoveFilterEditorTo(NextFilterColumn(-1, 1, false));
      break;
    case VK_END:
      if (!ctrl && !atEnd) return;
      MoveFilterEditorTo(NextFilterColumn(count, -1, false));
      break;
    case VK_UP:
      // A plain Up is consumed, so the filter row has nowhere further up to go.
      if (!plain) return;
      break;
    case VK_DOWN: {
      if (!(plain || Shift == TShiftState{ssCtrl}) || !FDataLink->Active()) return;
      const int filterCol = FFilterCol;
      Key = 0;
      // A plain Down moves to the first record in the grid's buffer; Ctrl+Down leaves the filter
      // row without moving.
      if (!ctrl) MoveBy(-FDataLink->ActiveRecord());
      LeaveFilterRow();
      // The column is saved before leaving the filter row, so the data cell opens in the same
      // column.
      if (filterCol >= 0) SetCol(filterCol + FIndicatorOffset);
      return;
    }
    case VK_F2:
      // F2 puts the caret at the end of the text, with nothing selected.
      FFilterEditor->SetSelStart(length);
      FFilterEditor->SetSelLength(0);
      break;
    default: return;
  }
  Key = 0;
}

void TCustomDBGridGd::FilterEditorCancelMode(TMessage& Message) {
  if (!FFilterEditor) return;
  // Passed on as CM_CANCELMODE with the same parameters and a zero result.
  TMessage passed{CM_CANCELMODE, Message.WParam, Message.LParam, 0};
  FFilterEditor->WindowProc(passed);
}

void TCustomDBGridGd::FilterEditorTakesFocus(HWND From) {
  // Focus that came from the editor itself is not taken back.
  if (!FFilterEditor || !FFilterRowMode || !FFilterEditor->HandleAllocated() || From == FFilterEditor->Handle()) return;
  FFilterEditor->SetFocus();
}

bool TCustomDBGridGd::FilterCellMouseDown(TMouseButton Button, TGridCoord Cell) {
  // Only left and right presses on the filter row are handled here; the indicator column is not.
  if (Cell.Y != FilterGridRow() || (Button != mbLeft && Button != mbRight)) return false;
  const int dataCol = Cell.X - FIndicatorOffset;
  if (dataCol < 0) return false;
  // A filter row cell without a filter is still taken, so the press does nothing.
  if (!ColumnHasFilterCell(dataCol)) return true;
  if (MouseCapture()) SetMouseCapture(false);
  ShowFilterEditor(dataCol);
  if (Button == mbLeft && FFilterEditor && FFilterEditor->Visible()) {
    // The press goes on into the editor: a second one soon after is its double click.
    const TPoint at = FFilterEditor->ScreenToClient(ClientToScreen(FPressPoint));
    // The press is sent at the same screen point, converted to the editor's own coordinates.
    SendMessage(FFilterEditor->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, PointToLParam(at));
    // Any capture the editor took for the forwarded press is released.
    if (GetCapture() == FFilterEditor->Handle()) ReleaseCapture();
  }
  // The press point and time are kept for HostLastMouseDown.
  FLastMousePoint = FPressPoint;
  FLastMouseTime = static_cast<int>(GetMessageTime());
  return true;
}

bool TCustomDBGridGd::EnterFilterRowByKey(WORD Key, TShiftState Shift) {
  // Up enters the filter row only on the first record, or with Ctrl from any record.
  if (Key != VK_UP || !STFilter()->Visible() || !FDataLink->Active()) return false;
  if (!Shift.Contains(ssCtrl) && !FDataLink->DataSet()->Bof()) return false;
  int dataCol = SelectedIndex();
  // When the current column has no filter cell, the first column that has one is used instead.
  if (!ColumnHasFilterCell(dataCol)) dataCol = NextFilterColumn(-1, 1, false);
  if (dataCol < 0) return false;
  ShowFilterEditor(dataCol);
  return true;
}

// ---- published properties ----

static const classes::TPublished<TSTDBGridGdFilter, TPersistent> STDBGridGdFilterInfo([](auto& p) {
  using F = TSTDBGridGdFilter;
  // Both grid filter settings default to off.
  p.Bool("Local", &F::Local, &F::SetLocal).Default(false);
  p.Bool("Visible", &F::Visible, &F::SetVisible).Default(false);
});
static const classes::TPublished<TSTColumnFilterGd, TPersistent> STColumnFilterGdInfo([](auto& p) {
  using F = TSTColumnFilterGd;
  p.String("DataField", &F::DataField, &F::SetDataField);
  p.String("KeyField", &F::KeyField, &F::SetKeyField);
  p.String("ListField", &F::ListField, &F::SetListField);
  p.Component("ListSource", &F::ListSource, &F::SetListSource);
  // A column's filter cell is visible unless switched off.
  p.Bool("Visible", &F::Visible, &F::SetVisible).Default(true);
});
