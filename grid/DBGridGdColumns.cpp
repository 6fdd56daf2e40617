// The column model: columns, their titles and footers, the grid-wide column defaults and the
// column collection. A property that was never given a value follows the grid, its
// ColumnDefValues or the bound field, and is not stored.
#include <algorithm>

#include "grid/DBGridGd.h"
#include "grid/DBGridGdEditor.h"
#include "grid/DBLookupGridsGd.h"
#include "grid/base/GdPlatform.h"
#include "platform/controls/Menus.h"
#include "platform/data/DBError.h"
#include "platform/os/Painting.h"
#include "platform/os/SystemMetrics.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/SysUtils.h"

namespace grid {

// Integer, float, currency and BCD types count as numeric; any other type, Boolean and text
// included, gives false. Callers use it to decide whether a cell's value can be stepped by
// arithmetic or taken as an image index.
bool IsNumericType(TFieldType Type) {
  switch (Type) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftFMTBcd: return true;
    default: return false;
  }
}

// With no display format the field's own DisplayText is used unchanged. With a format, a null
// field gives empty text, numeric fields go through FormatFloat and date-time fields through
// DateTimeToString. Any other field class with a format gives empty text.
std::string FormatFieldText(TField* Field, const std::string& DisplayFormat) {
  if (DisplayFormat.empty()) return Field->DisplayText();
  if (Field->IsNull()) return {};
  if (dynamic_cast<TNumericField*>(Field)) return FormatFloat(DisplayFormat, Field->AsFloat());
  if (dynamic_cast<TDateTimeField*>(Field)) {
    std::string text;
    DateTimeToString(text, DisplayFormat, Field->AsDateTime());
    return text;
  }
  return {};
}

// Guard stays raised while Assign runs, so the font's OnChange handler, which checks that guard,
// treats the copy as a refresh and does not flag the font as assigned. A null Default leaves Own
// as it is.
void CopyFontQuietly(TFont& Own, TFont* Default, bool& Guard) {
  if (!Default) return;
  Guard = true;
  Own.Assign(Default);
  Guard = false;
}

namespace {

// Whether one of the ";"-separated items of Entry equals Text (case-insensitive).
bool KeyListItemMatches(const std::string& Entry, const std::string& Text) {
  // Each pass compares the item from start up to the next ";" (or to the end). For example, Entry
  // "Y;Yes;1" and Text "yes": "Y" fails, start moves to 2, and "Yes" matches. An empty Entry
  // yields one empty item, which matches only an empty Text.
  size_t start = 0;
  while (true) {
    size_t end = Entry.find(';', start);
    if (SameText(Entry.substr(start, end == std::string::npos ? std::string::npos : end - start), Text)) return true;
    if (end == std::string::npos) return false;
    start = end + 1;
  }
}

// Because find returns npos when there is no ";", an entry without separators comes back whole.
// For example, "Y;Yes" gives "Y" and "N" gives "N".
std::string FirstKeyItem(const std::string& Entry) { return Entry.substr(0, Entry.find(';')); }

// Only these four text types make WordWrap default to on.
bool IsTextType(TFieldType Type) {
  return Type == ftString || Type == ftMemo || Type == ftFmtMemo || Type == ftWideString;
}

}  // namespace
}  // namespace grid

// A single static description, built on the first call and shared afterwards, that gives the
// enum's type name and the names of its five values in the order listed.
const classes::TEnumInfo& EnumInfo(TColumnButtonStyleGd) {
  static const classes::TEnumInfo info{"TColumnButtonStyleGd",
                                       {"cbsAuto", "cbsEllipsis", "cbsNone", "cbsUpDown", "cbsDropDown"}};
  return info;
}

// ---- grid-wide defaults ----

void TColumnTitleDefValuesGd::Assign(TPersistent* Source) {
  // A source of another class goes to the base Assign. Alignment and Color are copied only when
  // the source had assigned them, so values already assigned here survive an unassigned source.
  // The Boolean flags are written directly instead of through Store, and a single LayoutChanged
  // covers all of them.
  auto* other = dynamic_cast<TColumnTitleDefValuesGd*>(Source);
  if (!other) return TPersistent::Assign(Source);
  if (other->FAlignmentAssigned) SetAlignment(other->FAlignment);
  if (other->FColorAssigned) SetColor(other->FColor);
  FEndEllipsis = other->FEndEllipsis;
  FTitleButton = other->FTitleButton;
  FToolTips = other->FToolTips;
  if (FGrid) FGrid->LayoutChanged();
}

// An alignment that was never set reads as left-justified.
TAlignment TColumnTitleDefValuesGd::Alignment() const { return FAlignmentAssigned ? FAlignment : taLeftJustify; }
void TColumnTitleDefValuesGd::SetAlignment(TAlignment Value) {
  // The assigned flag is tested as well as the value, so setting a value equal to the default
  // still marks the property as assigned.
  if (FAlignmentAssigned && FAlignment == Value) return;
  FAlignment = Value;
  FAlignmentAssigned = true;
  if (FGrid) FGrid->Invalidate();
}
// An unassigned title colour follows the grid's FixedColor, and falls back to clBtnFace only when
// there is no grid.
TColor TColumnTitleDefValuesGd::Color() const {
  if (FColorAssigned) return FColor;
  return FGrid ? FGrid->FixedColor() : clBtnFace;
}
void TColumnTitleDefValuesGd::SetColor(TColor Value) {
  if (FColorAssigned && FColor == Value) return;
  FColor = Value;
  FColorAssigned = true;
  if (FGrid) FGrid->Invalidate();
}
// Shared setter for the Boolean title defaults. It repaints the grid only when the value actually
// changes.
void TColumnTitleDefValuesGd::Store(bool& Field, bool Value) {
  if (Field == Value) return;
  Field = Value;
  if (FGrid) FGrid->Invalidate();
}

// Only ToolTips is copied, and no repaint follows.
void TColumnFooterDefValuesGd::Assign(TPersistent* Source) {
  auto* other = dynamic_cast<TColumnFooterDefValuesGd*>(Source);
  if (!other) return TPersistent::Assign(Source);
  FToolTips = other->FToolTips;
}

// The title defaults share this object's grid pointer, which may be null; each setter checks FGrid
// before it repaints or re-lays out the grid.
TDBGridGdColumnDefValuesGd::TDBGridGdColumnDefValuesGd(TCustomDBGridGd* Grid)
    : FGrid(Grid), FTitle(std::make_unique<TColumnTitleDefValuesGd>(Grid)) {}
TDBGridGdColumnDefValuesGd::~TDBGridGdColumnDefValuesGd() = default;

// The title defaults go through their own Assign, which can re-lay out the grid. The column flags
// are then copied directly, and one Invalidate repaints once for all of them.
void TDBGridGdColumnDefValuesGd::Assign(TPersistent* Source) {
  auto* other = dynamic_cast<TDBGridGdColumnDefValuesGd*>(Source);
  if (!other) return TPersistent::Assign(Source);
  FTitle->Assign(other->FTitle.get());
  FAlwaysShowEditButton = other->FAlwaysShowEditButton;
  FEndEllipsis = other->FEndEllipsis;
  FAutoDropDown = other->FAutoDropDown;
  FDblClickNextVal = other->FDblClickNextVal;
  FToolTips = other->FToolTips;
  FDropDownSizing = other->FDropDownSizing;
  FDropDownShowTitles = other->FDropDownShowTitles;
  if (FGrid) FGrid->Invalidate();
}

// Repaints only on a real change. Layout has no assigned flag, so the value is always the one
// stored here.
void TDBGridGdColumnDefValuesGd::SetLayout(TTextLayout Value) {
  if (FLayout == Value) return;
  FLayout = Value;
  if (FGrid) FGrid->Invalidate();
}
void TDBGridGdColumnDefValuesGd::Store(bool& Field, bool Value) {
  if (Field == Value) return;
  Field = Value;
  if (FGrid) FGrid->Invalidate();
}

// ---- titles ----

TColumnTitleGd::TColumnTitleGd(TColumnGd* Column) : FColumn(Column), FFont(std::make_unique<TFont>()) {
  // The grid's title font is copied before OnChange is attached, so this first copy triggers no
  // handler at all.
  RefreshDefaultFont();
  // Any font change that is not a refresh (FRefreshing unset) marks the title font as the column's
  // own value and reports a change for all items.
  FFont->OnChange = [this](TObject*) {
    if (FRefreshing) return;
    Flag(cvTitleFont);
    FColumn->ColumnChanged(true);
  };
}
// The handler captures this, so it is detached before the title goes away and the font can no
// longer call back into it.
TColumnTitleGd::~TColumnTitleGd() { FFont->OnChange = nullptr; }

// Title values keep their assigned flags in the owning column's flag set, so the column's own
// reset clears them together with its other flags.
bool TColumnTitleGd::Assigned(TColumnGdValue V) const { return FColumn->Assigned(V); }
void TColumnTitleGd::Flag(TColumnGdValue V) { FColumn->Flag(V); }

// Flagged properties are copied only when the source had assigned them; values already assigned
// here and absent in the source remain. Hint, image index, sort index and sort marker are copied
// unconditionally.
void TColumnTitleGd::Assign(TPersistent* Source) {
  auto* other = dynamic_cast<TColumnTitleGd*>(Source);
  if (!other) return TPersistent::Assign(Source);
  if (other->Assigned(cvTitleCaption)) SetCaption(other->FCaption);
  if (other->Assigned(cvTitleAlignment)) SetAlignment(other->FAlignment);
  if (other->Assigned(cvTitleColor)) SetColor(other->FColor);
  if (other->Assigned(cvTitleFont)) SetFont(other->FFont.get());
  if (other->Assigned(cvTitleEndEllipsis)) SetEndEllipsis(other->FEndEllipsis);
  if (other->Assigned(cvTitleButton)) SetTitleButton(other->FTitleButton);
  if (other->Assigned(cvTitleOrientation)) SetOrientation(other->FOrientation);
  if (other->Assigned(cvTitleToolTips)) SetToolTips(other->FToolTips);
  SetHint(other->FHint);
  SetImageIndex(other->FImageIndex);
  SetSortIndex(other->FSortIndex);
  SetSortMarker(other->FSortMarker);
}

// An unassigned caption follows the bound field's DisplayName, or shows the raw field name when no
// field is resolved.
std::string TColumnTitleGd::Caption() const {
  if (Assigned(cvTitleCaption)) return FCaption;
  TField* field = FColumn->Field();
  return field ? field->DisplayName() : FColumn->FieldName();
}
void TColumnTitleGd::SetCaption(const std::string& Value) {
  // For a default column on an active link, the caption is written to the field's DisplayLabel
  // instead, so the column stores nothing and keeps following the field.
  if (TField* field = FColumn->FieldOfDefaultColumn()) {
    field->SetDisplayLabel(Value);
    return;
  }
  // ColumnChanged runs only when StoreFlagged reports a change.
  if (FColumn->StoreFlagged(FCaption, Value, cvTitleCaption)) FColumn->ColumnChanged();
}
bool TColumnTitleGd::IsCaptionStored() const { return Assigned(cvTitleCaption); }

// Returns the own value when it is assigned. Otherwise it calls the grid's title-defaults getter
// through the member pointer; Fallback is used only without a grid. For example, an unassigned
// colour with a grid reads TColumnTitleDefValuesGd::Color, which in turn gives FixedColor unless
// that is assigned too.
template <typename T>
T TColumnTitleGd::Defaulted(TColumnGdValue V, const T& Own, T (TColumnTitleDefValuesGd::*Default)() const,
                            T Fallback) const {
  if (Assigned(V)) return Own;
  TCustomDBGridGd* grid = FColumn->Grid();
  return grid ? (grid->ColumnDefValues()->Title()->*Default)() : Fallback;
}
// A value counts as stored only when it is assigned and differs from the current grid default;
// without a grid any assigned value is stored. For example, an alignment assigned taLeftJustify
// against a default of taLeftJustify is not stored.
template <typename T>
bool TColumnTitleGd::DefaultedStored(TColumnGdValue V, const T& Own,
                                     T (TColumnTitleDefValuesGd::*Default)() const) const {
  if (!Assigned(V)) return false;
  TCustomDBGridGd* grid = FColumn->Grid();
  return !grid || Own != (grid->ColumnDefValues()->Title()->*Default)();
}
using TTitleDefs = TColumnTitleDefValuesGd;

TAlignment TColumnTitleGd::Alignment() const {
  return Defaulted(cvTitleAlignment, FAlignment, &TTitleDefs::Alignment, taLeftJustify);
}
void TColumnTitleGd::SetAlignment(TAlignment Value) {
  if (FColumn->StoreFlagged(FAlignment, Value, cvTitleAlignment)) FColumn->ColumnChanged();
}
bool TColumnTitleGd::IsAlignmentStored() const {
  return DefaultedStored(cvTitleAlignment, FAlignment, &TTitleDefs::Alignment);
}

TColor TColumnTitleGd::Color() const { return Defaulted(cvTitleColor, FColor, &TTitleDefs::Color, clBtnFace); }
void TColumnTitleGd::SetColor(TColor Value) {
  if (FColumn->StoreFlagged(FColor, Value, cvTitleColor)) FColumn->ColumnChanged();
}
bool TColumnTitleGd::IsColorStored() const { return DefaultedStored(cvTitleColor, FColor, &TTitleDefs::Color); }

// The grid's title font; it is null without a grid, in which case the refresh leaves the own font
// untouched.
TFont* TColumnTitleGd::DefaultFont() const {
  TCustomDBGridGd* grid = FColumn->Grid();
  return grid ? grid->TitleFont() : nullptr;
}

// Declared const because getters call it, so the guard is reached through a const_cast. An
// assigned font is never overwritten.
void TColumnTitleGd::RefreshDefaultFont() const {
  if (Assigned(cvTitleFont)) return;
  grid::CopyFontQuietly(*FFont, DefaultFont(), const_cast<TColumnTitleGd*>(this)->FRefreshing);
}

// The refresh on each read lets an unassigned font track later changes to the grid's title font. A
// caller that edits the returned font fires OnChange and makes the font the title's own.
TFont* TColumnTitleGd::Font() const {
  RefreshDefaultFont();
  return FFont.get();
}
bool TColumnTitleGd::IsFontStored() const { return Assigned(cvTitleFont); }

bool TColumnTitleGd::EndEllipsis() const {
  return Defaulted(cvTitleEndEllipsis, FEndEllipsis, &TTitleDefs::EndEllipsis, false);
}
void TColumnTitleGd::SetEndEllipsis(bool Value) {
  if (FColumn->StoreFlagged(FEndEllipsis, Value, cvTitleEndEllipsis)) FColumn->ColumnChanged();
}
bool TColumnTitleGd::TitleButton() const {
  return Defaulted(cvTitleButton, FTitleButton, &TTitleDefs::TitleButton, false);
}
void TColumnTitleGd::SetTitleButton(bool Value) {
  if (FColumn->StoreFlagged(FTitleButton, Value, cvTitleButton)) FColumn->ColumnChanged();
}

// The assigned state is read before unflagging, so ColumnChanged reports all items only when an
// own font was dropped. The loop clears each value whose enumerator lies from cvTitleColor through
// cvTitleOrientation, relying on the title values being declared in that range.
void TColumnTitleGd::ResetToDefaults() {
  const bool hadFont = Assigned(cvTitleFont);
  for (int v = cvTitleColor; v <= cvTitleOrientation; ++v) FColumn->Unflag(static_cast<TColumnGdValue>(v));
  FCaption.clear();
  RefreshDefaultFont();
  FColumn->ColumnChanged(hadFont);
}

// ---- columns ----

TColumnGd::TColumnGd(TCollection* Collection) : TCollectionItem(nullptr), FFont(std::make_unique<TFont>()) {
  // The grid's layout stays put while the column is made and joins the collection.
  TCustomDBGridGd* grid = nullptr;
  // The grid is reached only when the collection is the grid's column collection; any other
  // collection leaves grid null and skips the layout bracket.
  if (auto* columns = dynamic_cast<TDBGridColumnsGd*>(Collection)) grid = columns->Grid();
  // The item starts with no collection (nullptr in the base constructor) and joins inside this
  // bracket, so the join itself causes no intermediate layout.
  if (grid) grid->BeginLayout();
  try {
    SetCollection(Collection);
    // Copies the grid font before OnChange is attached, so the initial copy cannot flag cvFont.
    RefreshDefaultFont();
    FFont->OnChange = [this](TObject*) { FontChanged(); };
    // The title is built after the column has joined the collection, so its constructor can
    // already reach the grid's title font.
    FTitle = std::make_unique<TColumnTitleGd>(this);
    FFooter = std::make_unique<TColumnFooterGd>(this);
    FFooters = std::make_unique<TColumnFootersGd>(this);
    FDropDownBox = std::make_unique<TColumnDropDownBoxGd>(this);
    // Spec-row edits are routed to DropDownSpecRowChanged, which notifies the grid and pushes the
    // row into an existing lookup grid.
    FDropDownBox->SpecRow()->OnChanged = [this](TObject*) { DropDownSpecRowChanged(); };
    // Records the width at creation; autofit later scales it and restores it.
    FInitialWidth = Width();
  } catch (...) {
    if (grid) grid->EndLayoutQuiet();
    throw;
  }
  if (grid) grid->EndLayoutQuiet();
}

// Detached first so the font cannot call FontChanged on a column that is being torn down.
TColumnGd::~TColumnGd() {
  FFont->OnChange = nullptr;
  // The footers give their aggregates back to the grid's sum list while the column is whole.
  FFooters.reset();
  FFooter.reset();
  FDropDownBox.reset();
  // The drop-down grid is released after the box it belongs to.
  FDropDownGrid.reset();
  // Removes this column from the grid's visible and sort-marked lists so the grid holds no pointer
  // to it. Grid() still works here because the base destructor, which runs later, has not yet left
  // the collection.
  if (TCustomDBGridGd* grid = Grid()) {
    std::erase(grid->FVisibleColumns, this);
    std::erase(grid->FSortMarkedColumns, this);
  }
}

// Null when the item is in no TDBGridColumnsGd collection, or when that collection has no grid.
TCustomDBGridGd* TColumnGd::Grid() const {
  auto* columns = dynamic_cast<TDBGridColumnsGd*>(Collection());
  return columns ? columns->Grid() : nullptr;
}

// Reaches the data set through the grid's data link; null without a grid.
TDataSet* TColumnGd::GridDataSet() const {
  TCustomDBGridGd* grid = Grid();
  return grid ? grid->DataLink()->DataSet() : nullptr;
}

bool TColumnGd::GridLoading() const {
  TCustomDBGridGd* grid = Grid();
  return grid && grid->HasState(csLoading);
}

// AllItems is passed through to Changed. The collection's Update below resynchronises a single
// column's width only when it receives a column.
void TColumnGd::ColumnChanged(bool AllItems) { Changed(AllItems); }

// Exposes the column through IColumnDropDownHostGd.
bool TColumnGd::QueryInterface(const TGUID& IID, void** Obj) {
  return classes::QueryInterfaces<IColumnDropDownHostGd>(this, IID, Obj);
}

// Copies the settings into the column's own box; the passed object is not adopted.
void TColumnGd::SetDropDownBox(TColumnDropDownBoxGd* Value) { FDropDownBox->Assign(Value); }

void TColumnGd::SetButtonStyle(TColumnButtonStyleGd Value) {
  if (FButtonStyle == Value) return;
  FButtonStyle = Value;
  ColumnChanged();
}

int TColumnGd::DropDownWidth() const { return FDropDownBox->Width(); }
// Notifies only on a real change of width.
void TColumnGd::SetDropDownWidth(int Value) {
  if (FDropDownBox->Width() == Value) return;
  FDropDownBox->SetWidth(Value);
  ColumnChanged();
}

TSpecRowGd* TColumnGd::DropDownSpecRow() const { return FDropDownBox->SpecRow(); }
void TColumnGd::SetDropDownSpecRow(TSpecRowGd* Value) { FDropDownBox->SpecRow()->Assign(Value); }

// Only a lookup grid that already exists receives the new spec row; none is created here.
void TColumnGd::DropDownSpecRowChanged() {
  ColumnChanged();
  if (auto* list = dynamic_cast<TDBLookupGridGd*>(FDropDownGrid.get())) list->SetSpecRow(DropDownSpecRow());
}

// The drop-down grid's event Event, the grid made first; nil while the column makes none.
template <class E>
E* TColumnGd::DropDownGridEvent(E TCustomDBGridGd::*Event) {
  // Calls DropDownGrid, so reading any of these events creates the drop-down grid. The pointer
  // stays valid as long as FDropDownGrid does.
  TCustomDBGridGd* list = DropDownGrid();
  return list ? &(list->*Event) : nullptr;
}
TCheckTitleBtnClickEventGd* TColumnGd::OnDropDownBoxCheckButton() {
  return DropDownGridEvent(&TCustomDBGridGd::OnCheckButton);
}
TDrawColumnCellEventGd* TColumnGd::OnDropDownBoxDrawColumnCell() {
  return DropDownGridEvent(&TCustomDBGridGd::OnDrawColumnCell);
}
TGetCellParamsEventGd* TColumnGd::OnDropDownBoxGetCellParams() {
  return DropDownGridEvent(&TCustomDBGridGd::OnGetCellParams);
}
TNotifyEvent* TColumnGd::OnDropDownBoxSortMarkingChanged() {
  return DropDownGridEvent(&TCustomDBGridGd::OnSortMarkingChanged);
}
TTitleBtnClickEventGd* TColumnGd::OnDropDownBoxTitleBtnClick() {
  return DropDownGridEvent(&TCustomDBGridGd::OnTitleBtnClick);
}

// Registers the grid for notice when Component is freed; nothing happens without a grid or
// component.
void TColumnGd::FreeNotificationOf(TComponent* Component) {
  if (TCustomDBGridGd* grid = Grid(); grid && Component) Component->FreeNotification(grid);
}

// Made without an owner; the column holds it alone through FDropDownGrid.
std::unique_ptr<TCustomDBGridGd> TColumnGd::CreateDropDownGrid() {
  // The lookup drop-down of the column, made on first use.
  auto list = std::make_unique<TPopupDataGridGd>(nullptr);
  list->SetName("DataList");
  return list;
}

// Created on first access. Options set before creation are applied then, so they are not lost.
TCustomDBGridGd* TColumnGd::DropDownGrid() {
  if (!FDropDownGrid) {
    FDropDownGrid = CreateDropDownGrid();
    if (auto* list = dynamic_cast<TDBLookupGridGd*>(FDropDownGrid.get())) list->SetLookupOptions(FDropDownGridOptions);
  }
  return FDropDownGrid.get();
}

// Forces creation of the drop-down grid. The stored copy is returned only when the created grid is
// not a lookup grid.
TDBLookupGridGdOptions TColumnGd::DropDownGridOptions() {
  auto* list = dynamic_cast<TDBLookupGridGd*>(DropDownGrid());
  return list ? list->LookupOptions() : FDropDownGridOptions;
}

// Kept locally as well as pushed, so a drop-down grid made later still receives the options.
void TColumnGd::SetDropDownGridOptions(TDBLookupGridGdOptions Value) {
  FDropDownGridOptions = Value;
  if (auto* list = dynamic_cast<TDBLookupGridGd*>(DropDownGrid())) list->SetLookupOptions(Value);
}

// Falls back to the base item's name while no field name is set.
std::string TColumnGd::GetDisplayName() const {
  return FFieldName.empty() ? TCollectionItem::GetDisplayName() : FFieldName;
}

// Grid() is non-null here because FieldOfDefaultColumn returns a field only when the column has a
// grid. The field moves first, and the item then moves in the collection.
void TColumnGd::SetIndex(int Value) {
  if (TField* field = FieldOfDefaultColumn()) {
    // A default column follows its field: the field moves to where the target column's field is.
    if (TField* target = Grid()->GetFields(Value)) field->SetIndex(target->Index());
  }
  TCollectionItem::SetIndex(Value);
}

// A source of another class goes to the base Assign. BeginUpdate/EndUpdate make the whole copy a
// single collection update, and ResetToDefaults first means values unassigned in the source end up
// unassigned here.
void TColumnGd::Assign(TPersistent* Source) {
  auto* other = dynamic_cast<TColumnGd*>(Source);
  if (!other) return TCollectionItem::Assign(Source);
  TCollection* collection = Collection();
  if (collection) collection->BeginUpdate();
  try {
    ResetToDefaults();
    // The field is bound before the flagged values because setters such as SetWidth and
    // SetWordWrap compare against defaults derived from the field.
    SetFieldName(other->FieldName());
    if (other->Assigned(cvColor)) SetColor(other->FColor);
    if (other->Assigned(cvWidth)) SetWidth(other->FWidth);
    if (other->Assigned(cvFont)) SetFont(other->FFont.get());
    if (other->Assigned(cvAlignment)) SetAlignment(other->FAlignment);
    if (other->Assigned(cvReadOnly)) SetReadOnly(other->FReadOnly);
    if (other->Assigned(cvWordWrap)) SetWordWrap(other->FWordWrap);
    if (other->Assigned(cvCheckboxes)) SetCheckboxes(other->FCheckboxes);
    if (other->Assigned(cvImeMode)) SetImeMode(other->FImeMode);
    if (other->Assigned(cvImeName)) SetImeName(other->FImeName);
    if (other->Assigned(cvLookupDisplayFields)) SetLookupDisplayFields(other->FLookupDisplayFields);
    if (other->Assigned(cvBiDiMode)) SetBiDiMode(other->FBiDiMode);
    if (other->Assigned(cvHighlightRequired)) SetHighlightRequired(other->FHighlightRequired);
    FTitle->Assign(other->FTitle.get());
    // Copied directly, without a change notice; the EndUpdate at the end covers it.
    FDropDownRows = other->FDropDownRows;
    SetButtonStyle(other->FButtonStyle);
    // ResetToDefaults has already dropped the own lists, so a source without a list leaves none
    // here.
    if (other->FPickList) PickList()->Assign(other->FPickList.get());
    if (other->FKeyList) KeyList()->Assign(other->FKeyList.get());
    SetPopupMenu(other->FPopupMenu);
    FInitialWidth = other->FInitialWidth;
    FAutoFitColWidth = other->FAutoFitColWidth;
    if (other->Assigned(cvEndEllipsis)) SetEndEllipsis(other->FEndEllipsis);
    if (other->Assigned(cvAlwaysShowEditButton)) SetAlwaysShowEditButton(other->FAlwaysShowEditButton);
    FFooter->Assign(other->FFooter.get());
    FFooters->Assign(other->FFooters.get());
    if (other->FSTFilter) STFilter()->Assign(other->FSTFilter.get());
    FIncrement = other->FIncrement;
    if (other->Assigned(cvToolTips)) SetToolTips(other->FToolTips);
    FTag = other->FTag;
    // Copied directly, without the ColumnChanged(true) that SetVisible would issue.
    FVisible = other->FVisible;
    SetImageList(other->FImageList);
    FNotInKeyListIndex = other->FNotInKeyListIndex;
    FMinWidth = other->FMinWidth;
    FMaxWidth = other->FMaxWidth;
    if (other->Assigned(cvDblClickNextVal)) SetDblClickNextVal(other->FDblClickNextVal);
    if (other->Assigned(cvAutoDropDown)) SetAutoDropDown(other->FAutoDropDown);
    if (other->Assigned(cvDropDownSizing)) SetDropDownSizing(other->FDropDownSizing);
    if (other->Assigned(cvDropDownShowTitles)) SetDropDownShowTitles(other->FDropDownShowTitles);
    OnGetCellParams = other->OnGetCellParams;
    OnUpdateData = other->OnUpdateData;
    OnNotInList = other->OnNotInList;
    OnEditButtonClick = other->OnEditButtonClick;
    OnEditButtonDown = other->OnEditButtonDown;
    OnCheckDrawRequiredState = other->OnCheckDrawRequiredState;
    if (other->FEditButtons) EditButtons()->Assign(other->FEditButtons.get());
    if (other->FMRUList) MRUList()->Assign(other->FMRUList.get());
    FDisplayFormat = other->FDisplayFormat;
    FEditMask = other->FEditMask;
    FShowImageAndText = other->FShowImageAndText;
    FHideDuplicates = other->FHideDuplicates;
    FDropDownBox->Assign(other->FDropDownBox.get());
    DropDownSpecRow()->Assign(other->DropDownSpecRow());
    if (other->Assigned(cvLayout)) SetLayout(other->FLayout);
  } catch (...) {
    if (collection) collection->EndUpdate();
    throw;
  }
  if (collection) collection->EndUpdate();
}

// -- the field --

TField* TColumnGd::Field() const {
  // Resolved lazily and cached. The lookup is made only on an active data set or one with
  // persistent fields, because default fields exist only while it is open. The name takes the
  // spelling the data set uses.
  if (!FField && !FFieldName.empty()) {
    TDataSet* dataSet = GridDataSet();
    if (dataSet && (dataSet->Active() || !dataSet->DefaultFields())) {
      if (TField* found = dataSet->FindField(FFieldName)) {
        FField = found;
        const_cast<TColumnGd*>(this)->FFieldName = found->FieldName();
      }
    }
  }
  return FField;
}

// While the grid loads, or for an empty name, no lookup is made and the field is resolved later by
// Field().
void TColumnGd::SetFieldName(const std::string& Value) {
  TField* found = nullptr;
  TDataSet* dataSet = GridDataSet();
  if (dataSet && !GridLoading() && !Value.empty()) found = dataSet->FindField(Value);
  // The name is stored as given, and the cached field is dropped even when no match is found.
  FFieldName = Value;
  FField = nullptr;
  if (found) BindField(found);
  // The width may follow the new field, so the initial width is measured again after binding.
  FInitialWidth = Width();
  SyncFooterSums();
  ColumnChanged();
}

// Rebinding the same non-null field does nothing, while null always proceeds. A default column
// (FStored false) that loses its field drops its name and all own values.
void TColumnGd::BindField(TField* F) {
  if (FField == F && F) return;
  FField = F;
  if (F) FFieldName = F->FieldName();
  if (!FStored && !F) {
    FFieldName.clear();
    ResetToDefaults();
    FInitialWidth = Width();
  }
  ColumnChanged();
}

// -- width --

int TColumnGd::DefaultWidth() const {
  // Without a grid the width is 64; without a field it is the grid's DefaultColWidth.
  TCustomDBGridGd* grid = Grid();
  if (!grid) return 64;
  TField* field = Field();
  if (!field) return grid->DefaultColWidth();
  TCanvas* canvas = grid->Canvas();
  canvas->SetFont(Font());
  TEXTMETRIC tm{};
  // The handle and font must be valid and selected before GetTextMetrics reads them.
  canvas->RequiredState(TCanvasState{csHandleValid, csFontValid});
  GetTextMetrics(canvas->Handle(), &tm);
  const int zero = canvas->TextWidth("0");
  // Width of DisplayWidth digit cells plus 4 pixels of margin. For example, "0" measuring 7 with
  // no overhang and DisplayWidth 10 gives 7*10+0+4 = 74.
  return (zero - tm.tmOverhang) * field->DisplayWidth() + tm.tmOverhang + 4;
}

int TColumnGd::Width() const { return Assigned(cvWidth) ? FWidth : DefaultWidth(); }

bool TColumnGd::IsWidthStored() const { return Assigned(cvWidth); }

void TColumnGd::SetWidth(int Value) {
  TCustomDBGridGd* grid = Grid();
  bool keep = true;
  // For a default column the width is written back into the field's DisplayWidth, the inverse of
  // DefaultWidth, and only when the grid has a handle to measure with.
  if (grid && IsDefaultColumn()) {
    TField* field = Field();
    if (grid->HandleAllocated() && field) {
      TCanvas* canvas = grid->Canvas();
      canvas->SetFont(Font());
      TEXTMETRIC tm{};
      canvas->RequiredState(TCanvasState{csHandleValid, csFontValid});
      GetTextMetrics(canvas->Handle(), &tm);
      const int zero = canvas->TextWidth("0");
      // A font without a width for "0" gives no display width to compute.
      if (zero > 0) field->SetDisplayWidth((Value + tm.tmAveCharWidth / 2 - tm.tmOverhang - 3) / zero);
    }
    // A default column keeps an own width only when it already had one or the grid does not take
    // its layout from the data set.
    keep = Assigned(cvWidth) || !grid->FLayoutFromDataSet;
  }
  // Inverting DefaultWidth's example: Value 74, tmAveCharWidth 7, overhang 0 and "0" width 7 give
  // (74+3-0-3)/7 = 10, the same display width. An own width is stored only once assigned or when
  // it differs from the default, and -1 is never stored.
  if (keep && (Assigned(cvWidth) || Value != DefaultWidth()) && Value != -1) {
    FWidth = Value;
    Flag(cvWidth);
    // The maximum is applied before the minimum, so the minimum wins when the two bounds cross.
    if (FMaxWidth > 0 && FWidth > FMaxWidth) FWidth = FMaxWidth;
    if (FWidth < FMinWidth) FWidth = FMinWidth;
  }
  ColumnChanged();
}

// A value of 0 or below disables the bound. A narrower current width is widened through SetWidth,
// which also clamps.
void TColumnGd::SetMinWidth(int Value) {
  FMinWidth = Value;
  if (Value > 0 && Width() < Value) SetWidth(Value);
}

// A value of 0 or below disables the bound. A wider current width is narrowed through SetWidth.
void TColumnGd::SetMaxWidth(int Value) {
  FMaxWidth = Value;
  if (Value > 0 && Width() > Value) SetWidth(Value);
}

// Each bound applies only when positive, and the minimum is checked first.
int TColumnGd::ClampWidth(int W) const {
  if (FMinWidth > 0 && W < FMinWidth) return FMinWidth;
  if (FMaxWidth > 0 && W > FMaxWidth) return FMaxWidth;
  return W;
}

// When the grid autofits, outside loading and design, the width returns to the recorded initial
// width.
void TColumnGd::SetAutoFitColWidth(bool Value) {
  FAutoFitColWidth = Value;
  TCustomDBGridGd* grid = Grid();
  if (grid && grid->AutoFitColWidths() && !grid->HasState(csLoading) && !grid->HasState(csDesigning))
    SetWidth(FInitialWidth);
  ColumnChanged();
}

// -- properties with defaults --

TAlignment TColumnGd::Alignment() const {
  // An unassigned alignment follows the bound field, or is left-justified when there is none.
  if (Assigned(cvAlignment)) return FAlignment;
  TField* field = Field();
  return field ? field->Alignment() : taLeftJustify;
}
// Non-null only for a default column with a grid, an active data link and a resolved field.
// Setters use it to write through to the field instead of storing a value in the column.
TField* TColumnGd::FieldOfDefaultColumn() const {
  TCustomDBGridGd* grid = Grid();
  return IsDefaultColumn() && grid && grid->DataLink()->Active() ? Field() : nullptr;
}

void TColumnGd::SetAlignment(TAlignment Value) {
  if (TField* field = FieldOfDefaultColumn()) {
    field->SetAlignment(Value);
    return;
  }
  if (StoreFlagged(FAlignment, Value, cvAlignment)) ColumnChanged();
}
// Stored only when assigned and differing from the field's alignment; without a field any assigned
// value is stored.
bool TColumnGd::IsAlignmentStored() const {
  if (!Assigned(cvAlignment)) return false;
  TField* field = Field();
  return !field || FAlignment != field->Alignment();
}

// An unassigned colour follows the grid colour, or clWindow without a grid.
TColor TColumnGd::Color() const {
  if (Assigned(cvColor)) return FColor;
  TCustomDBGridGd* grid = Grid();
  return grid ? grid->Color() : clWindow;
}
void TColumnGd::SetColor(TColor Value) {
  if (StoreFlagged(FColor, Value, cvColor)) ColumnChanged();
}
bool TColumnGd::IsColorStored() const {
  if (!Assigned(cvColor)) return false;
  TCustomDBGridGd* grid = Grid();
  return !grid || FColor != grid->Color();
}

TFont* TColumnGd::DefaultFont() const {
  TCustomDBGridGd* grid = Grid();
  return grid ? grid->Font() : nullptr;
}

// Same scheme as the title: an assigned font is never overwritten, and the guard keeps the copy
// from flagging cvFont.
void TColumnGd::RefreshDefaultFont() const {
  if (Assigned(cvFont)) return;
  grid::CopyFontQuietly(*FFont, DefaultFont(), const_cast<TColumnGd*>(this)->FFontRefreshing);
}

TFont* TColumnGd::Font() const {
  RefreshDefaultFont();
  return FFont.get();
}

// Changes made by a refresh are ignored. Any other change makes the font the column's own, and the
// title then refreshes its own font.
void TColumnGd::FontChanged() {
  if (FFontRefreshing) return;
  Flag(cvFont);
  if (FTitle) FTitle->RefreshDefaultFont();
  ColumnChanged();
}

// An unassigned value is read-only when either the grid or the field is read-only.
bool TColumnGd::ReadOnly() const {
  if (Assigned(cvReadOnly)) return FReadOnly;
  TCustomDBGridGd* grid = Grid();
  TField* field = Field();
  return (grid && grid->ReadOnly()) || (field && field->ReadOnly());
}
// For a default column the field's ReadOnly is written instead, so the column keeps following it.
void TColumnGd::SetReadOnly(bool Value) {
  if (TField* field = FieldOfDefaultColumn()) {
    field->SetReadOnly(Value);
    return;
  }
  if (StoreFlagged(FReadOnly, Value, cvReadOnly)) ColumnChanged();
}
bool TColumnGd::IsReadOnlyStored() const {
  if (!Assigned(cvReadOnly)) return false;
  TCustomDBGridGd* grid = Grid();
  TField* field = Field();
  // Stored only when the own value differs from what grid and field would give.
  return FReadOnly != ((grid && grid->ReadOnly()) || (field && field->ReadOnly()));
}

bool TColumnGd::WordWrap() const {
  if (Assigned(cvWordWrap)) return FWordWrap;
  TField* field = Field();
  // Word wrap defaults to on for string, memo, formatted-memo and wide-string fields.
  return field && grid::IsTextType(field->DataType());
}
void TColumnGd::SetWordWrap(bool Value) {
  // While the grid loads, the field may not be resolved yet, so the value is flagged even when it
  // equals the present default. ColumnChanged runs in every case.
  if (Assigned(cvWordWrap) || Value != WordWrap() || GridLoading()) {
    FWordWrap = Value;
    Flag(cvWordWrap);
  }
  ColumnChanged();
}
bool TColumnGd::IsWordWrapStored() const {
  if (!Assigned(cvWordWrap)) return false;
  TField* field = Field();
  return FWordWrap != (field && grid::IsTextType(field->DataType()));
}

bool TColumnGd::Checkboxes() const {
  if (Assigned(cvCheckboxes)) return FCheckboxes;
  TField* field = Field();
  // Checkboxes default to on for Boolean fields only.
  return field && field->DataType() == ftBoolean;
}
void TColumnGd::SetCheckboxes(bool Value) {
  if (StoreFlagged(FCheckboxes, Value, cvCheckboxes)) ColumnChanged();
}

// The Boolean properties that follow ColumnDefValues: the own value once assigned.
bool TColumnGd::DefaultedBool(TColumnGdValue V, bool Own, TDefValue Default) const {
  // Without a grid an unassigned flag reads as false.
  if (Assigned(V)) return Own;
  TCustomDBGridGd* grid = Grid();
  return grid && (grid->ColumnDefValues()->*Default)();
}
bool TColumnGd::DefaultedBoolStored(TColumnGdValue V, bool Own, TDefValue Default) const {
  if (!Assigned(V)) return false;
  TCustomDBGridGd* grid = Grid();
  // Compares against the same default DefaultedBool would give, so an assigned value equal to it
  // is not stored.
  return Own != (grid && (grid->ColumnDefValues()->*Default)());
}
using TDefs = TDBGridGdColumnDefValuesGd;
bool TColumnGd::EndEllipsis() const { return DefaultedBool(cvEndEllipsis, FEndEllipsis, &TDefs::EndEllipsis); }
bool TColumnGd::IsEndEllipsisStored() const {
  return DefaultedBoolStored(cvEndEllipsis, FEndEllipsis, &TDefs::EndEllipsis);
}
bool TColumnGd::AlwaysShowEditButton() const {
  return DefaultedBool(cvAlwaysShowEditButton, FAlwaysShowEditButton, &TDefs::AlwaysShowEditButton);
}
bool TColumnGd::IsAlwaysShowEditButtonStored() const {
  return DefaultedBoolStored(cvAlwaysShowEditButton, FAlwaysShowEditButton, &TDefs::AlwaysShowEditButton);
}
bool TColumnGd::HighlightRequired() const {
  return DefaultedBool(cvHighlightRequired, FHighlightRequired, &TDefs::HighlightRequired);
}
bool TColumnGd::IsHighlightRequiredStored() const {
  return DefaultedBoolStored(cvHighlightRequired, FHighlightRequired, &TDefs::HighlightRequired);
}
bool TColumnGd::ToolTips() const { return DefaultedBool(cvToolTips, FToolTips, &TDefs::ToolTips); }
bool TColumnGd::IsToolTipsStored() const { return DefaultedBoolStored(cvToolTips, FToolTips, &TDefs::ToolTips); }
bool TColumnGd::DblClickNextVal() const {
  return DefaultedBool(cvDblClickNextVal, FDblClickNextVal, &TDefs::DblClickNextVal);
}
bool TColumnGd::IsDblClickNextValStored() const {
  return DefaultedBoolStored(cvDblClickNextVal, FDblClickNextVal, &TDefs::DblClickNextVal);
}

void TColumnGd::SetEndEllipsis(bool Value) {
  if (StoreFlagged(FEndEllipsis, Value, cvEndEllipsis)) ColumnChanged();
}
void TColumnGd::SetAlwaysShowEditButton(bool Value) {
  if (StoreFlagged(FAlwaysShowEditButton, Value, cvAlwaysShowEditButton)) ColumnChanged();
}
void TColumnGd::SetHighlightRequired(bool Value) {
  if (StoreFlagged(FHighlightRequired, Value, cvHighlightRequired)) ColumnChanged();
}
// These setters (tool tips, double-click, auto drop-down, sizing and titles) store and flag the
// value but issue no ColumnChanged or repaint.
void TColumnGd::SetToolTips(bool Value) { StoreFlagged(FToolTips, Value, cvToolTips); }
void TColumnGd::SetDblClickNextVal(bool Value) { StoreFlagged(FDblClickNextVal, Value, cvDblClickNextVal); }
bool TColumnGd::AutoDropDown() const { return DefaultedBool(cvAutoDropDown, FAutoDropDown, &TDefs::AutoDropDown); }
bool TColumnGd::IsAutoDropDownStored() const {
  return DefaultedBoolStored(cvAutoDropDown, FAutoDropDown, &TDefs::AutoDropDown);
}
void TColumnGd::SetAutoDropDown(bool Value) { StoreFlagged(FAutoDropDown, Value, cvAutoDropDown); }
bool TColumnGd::DropDownSizing() const {
  return DefaultedBool(cvDropDownSizing, FDropDownSizing, &TDefs::DropDownSizing);
}
bool TColumnGd::IsDropDownSizingStored() const {
  return DefaultedBoolStored(cvDropDownSizing, FDropDownSizing, &TDefs::DropDownSizing);
}
void TColumnGd::SetDropDownSizing(bool Value) { StoreFlagged(FDropDownSizing, Value, cvDropDownSizing); }
bool TColumnGd::DropDownShowTitles() const {
  return DefaultedBool(cvDropDownShowTitles, FDropDownShowTitles, &TDefs::DropDownShowTitles);
}
bool TColumnGd::IsDropDownShowTitlesStored() const {
  return DefaultedBoolStored(cvDropDownShowTitles, FDropDownShowTitles, &TDefs::DropDownShowTitles);
}
void TColumnGd::SetDropDownShowTitles(bool Value) {
  StoreFlagged(FDropDownShowTitles, Value, cvDropDownShowTitles);
}

// -- the lookup list, the input method and the reading order --

std::string TColumnGd::DefaultLookupDisplayFields() const {
  // Defaults to the field's lookup result field, or to empty text without a field.
  TField* field = Field();
  return field ? field->LookupResultField() : std::string();
}
std::string TColumnGd::LookupDisplayFields() const {
  return Assigned(cvLookupDisplayFields) ? FLookupDisplayFields : DefaultLookupDisplayFields();
}
// The resolved value is pushed only into a lookup grid that already exists.
void TColumnGd::SetLookupDisplayFields(const std::string& Value) {
  StoreUnlessDefault(FLookupDisplayFields, Value, DefaultLookupDisplayFields(), cvLookupDisplayFields);
  if (auto* list = dynamic_cast<TDBLookupGridGd*>(FDropDownGrid.get())) list->SetListField(LookupDisplayFields());
  ColumnChanged();
}
bool TColumnGd::IsLookupDisplayFieldsStored() const {
  return Assigned(cvLookupDisplayFields) && FLookupDisplayFields != DefaultLookupDisplayFields();
}

// Follows the grid's IME mode, or imDontCare without a grid.
TImeMode TColumnGd::DefaultImeMode() const {
  TCustomDBGridGd* grid = Grid();
  return grid ? grid->ImeMode() : imDontCare;
}
TImeMode TColumnGd::ImeMode() const { return Assigned(cvImeMode) ? FImeMode : DefaultImeMode(); }
void TColumnGd::SetImeMode(TImeMode Value) {
  StoreUnlessDefault(FImeMode, Value, DefaultImeMode(), cvImeMode);
  ColumnChanged();
}
bool TColumnGd::IsImeModeStored() const { return Assigned(cvImeMode) && FImeMode != DefaultImeMode(); }

// The platform has no list of input methods, so no default one: an empty name.
TImeName TColumnGd::DefaultImeName() const {
  TCustomDBGridGd* grid = Grid();
  return grid ? grid->ImeName() : TImeName();
}
TImeName TColumnGd::ImeName() const { return Assigned(cvImeName) ? FImeName : DefaultImeName(); }
void TColumnGd::SetImeName(const TImeName& Value) {
  StoreUnlessDefault(FImeName, Value, DefaultImeName(), cvImeName);
  ColumnChanged();
}
bool TColumnGd::IsImeNameStored() const { return Assigned(cvImeName) && FImeName != DefaultImeName(); }

// Follows the grid's mode, or left-to-right without a grid.
TBiDiMode TColumnGd::BiDiMode() const {
  if (Assigned(cvBiDiMode)) return FBiDiMode;
  TCustomDBGridGd* grid = Grid();
  return grid ? grid->BiDiMode() : bdLeftToRight;
}
void TColumnGd::SetBiDiMode(TBiDiMode Value) {
  if (StoreFlagged(FBiDiMode, Value, cvBiDiMode)) ColumnChanged();
}
// Both checks require a right-to-left locale. IsRightToLeft also needs exactly bdRightToLeft,
// while UseRightToLeftReading accepts any mode other than bdLeftToRight.
bool TColumnGd::IsRightToLeft() const { return RightToLeftLocale() && BiDiMode() == bdRightToLeft; }
bool TColumnGd::UseRightToLeftReading() const { return RightToLeftLocale() && BiDiMode() != bdLeftToRight; }

// Follows the grid-wide Layout in ColumnDefValues, or tlTop without a grid.
TTextLayout TColumnGd::Layout() const {
  if (Assigned(cvLayout)) return FLayout;
  TCustomDBGridGd* grid = Grid();
  return grid ? grid->ColumnDefValues()->Layout() : tlTop;
}
void TColumnGd::SetLayout(TTextLayout Value) {
  if (StoreFlagged(FLayout, Value, cvLayout)) ColumnChanged();
}
bool TColumnGd::IsLayoutStored() const {
  if (!Assigned(cvLayout)) return false;
  TCustomDBGridGd* grid = Grid();
  return FLayout != (grid ? grid->ColumnDefValues()->Layout() : tlTop);
}

// -- plain properties --

void TColumnGd::SetVisible(bool Value) {
  // A change of visibility is reported for all items, since it moves other columns.
  if (FVisible == Value) return;
  FVisible = Value;
  ColumnChanged(true);
}
void TColumnGd::SetDisplayFormat(const std::string& Value) {
  if (FDisplayFormat == Value) return;
  FDisplayFormat = Value;
  ColumnChanged();
}
void TColumnGd::SetEditMask(const std::string& Value) {
  if (FEditMask == Value) return;
  FEditMask = Value;
  ColumnChanged();
}
void TColumnGd::SetHideDuplicates(bool Value) {
  if (FHideDuplicates == Value) return;
  FHideDuplicates = Value;
  ColumnChanged();
}
void TColumnGd::SetShowImageAndText(bool Value) {
  if (FShowImageAndText == Value) return;
  FShowImageAndText = Value;
  ColumnChanged();
}
// Registers the grid for notice when the list is freed, and repaints the grid without a column
// change.
void TColumnGd::SetImageList(TCustomImageList* Value) {
  if (FImageList == Value) return;
  FImageList = Value;
  TCustomDBGridGd* grid = Grid();
  if (Value && grid) Value->FreeNotification(grid);
  if (grid) grid->Invalidate();
}
void TColumnGd::SetPopupMenu(TPopupMenu* Value) {
  FPopupMenu = Value;
  if (TCustomDBGridGd* grid = Grid(); grid && Value) Value->FreeNotification(grid);
}

// Created on first access through the const getter. Code that must not create it tests FKeyList
// directly.
TStrings* TColumnGd::KeyList() const {
  if (!FKeyList) FKeyList = std::make_unique<TStringList>();
  return FKeyList.get();
}
// Null frees the list; any other value is copied into the own list.
void TColumnGd::SetKeyList(TStrings* Value) {
  if (!Value) FKeyList.reset();
  else KeyList()->Assign(Value);
  if (TCustomDBGridGd* grid = Grid()) grid->Invalidate();
}
TStrings* TColumnGd::PickList() const {
  if (!FPickList) FPickList = std::make_unique<TStringList>();
  return FPickList.get();
}
void TColumnGd::SetPickList(TStrings* Value) {
  if (!Value) FPickList.reset();
  else PickList()->Assign(Value);
}
void TColumnGd::SetNotInKeyListIndex(int Value) {
  FNotInKeyListIndex = Value;
  if (TCustomDBGridGd* grid = Grid()) grid->Invalidate();
}

// The title is reset first, then every flag of the column and its title is cleared. The font
// assignment is read beforehand so a dropped own font is reported for all items. The lists are
// dropped and the button style returns to automatic.
void TColumnGd::ResetToDefaults() {
  const bool hadFont = Assigned(cvFont);
  if (FTitle) FTitle->ResetToDefaults();
  FAssigned.reset();
  RefreshDefaultFont();
  FPickList.reset();
  FKeyList.reset();
  FButtonStyle = TColumnButtonStyleGd::cbsAuto;
  ColumnChanged(hadFont);
}

// ---- what a cell shows ----

TColumnCellKind TColumnGd::CellKind() const {
  // The checks run in precedence order: checkbox, lookup field, pick list without keys, image
  // without text, key and pick lists, plain. For example, a key list with no pick list falls
  // through to image or plain.
  TField* field = Field();
  const bool keys = FKeyList && FKeyList->Count() > 0;
  const bool picks = FPickList && FPickList->Count() > 0;
  if (Checkboxes()) return ckCheckbox;
  if (field && field->FieldKind() == fkLookup) return ckLookupField;
  if (picks && !keys) return ckPickList;
  if (FImageList && !FShowImageAndText) return ckImage;
  if (keys && picks) return ckKeyPickList;
  return ckPlain;
}

// Image-only cells show no text.
std::string TColumnGd::CellDisplayText() const {
  TField* field = Field();
  if (!field || CellKind() == ckImage) return {};
  // The key list maps the field's edit text to the pick-list entry at the same index. For example,
  // keys {"A","B"} and picks {"Alpha","Beta"} with "B" give "Beta". An unmatched key shows the
  // FNotInKeyListIndex entry when it is in range, and empty text otherwise.
  if (FKeyList && FKeyList->Count() > 0) {
    const int picks = FPickList ? FPickList->Count() : 0;
    const int i = FKeyList->IndexOf(field->EditText());
    if (i >= 0 && i < picks) return FPickList->Strings(i);
    if (FNotInKeyListIndex >= 0 && FNotInKeyListIndex < picks) return FPickList->Strings(FNotInKeyListIndex);
    return {};
  }
  TCustomDBGridGd* grid = Grid();
  // Memo text is drawn in full only when the grid draws memo text.
  if (grid && grid->DrawMemoText() && field->DataType() == ftMemo) return field->AsString();
  return grid::FormatFieldText(field, FDisplayFormat);
}

int TColumnGd::CellImageIndex() const {
  TField* field = Field();
  if (!field) return -1;
  // The key list is searched first, then the pick list, then a numeric value is used. A result of
  // -1 turns into FNotInKeyListIndex, and a null number returns it at once.
  int result = -1;
  if (FKeyList && FKeyList->Count() > 0) result = FKeyList->IndexOf(field->EditText());
  else if (FPickList && FPickList->Count() > 0) result = FPickList->IndexOf(field->EditText());
  else if (grid::IsNumericType(field->DataType())) {
    if (field->IsNull()) return FNotInKeyListIndex;
    // A number beyond the 32-bit range shows no image; it never raises while painting.
    const std::optional<int> index = ImageIndexOfNumber(field->AsFloat());
    if (!index) return -1;
    result = *index;
  }
  return result == -1 ? FNotInKeyListIndex : result;
}

TCheckBoxState TColumnGd::ReadCheckState() const {
  // Without a field the state is unchecked; a null field is grayed.
  TField* field = Field();
  if (!field) return cbUnchecked;
  if (field->IsNull()) return cbGrayed;
  if (field->DataType() == ftBoolean) return field->AsBoolean() ? cbChecked : cbUnchecked;
  // Key entry 0 lists the checked texts and entry 1 the unchecked ones. For example, entries
  // "Y;Yes" and "N;No" with text "No" give unchecked, and "X" gives grayed.
  const int keys = FKeyList ? FKeyList->Count() : 0;
  if (keys == 0) return cbGrayed;  // no key to match the text against
  const std::string text = field->EditText();
  if (grid::KeyListItemMatches(FKeyList->Strings(0), text)) return cbChecked;
  if (keys < 2) return cbGrayed;
  if (grid::KeyListItemMatches(FKeyList->Strings(1), text)) return cbUnchecked;
  return cbGrayed;
}

void TColumnGd::WriteCheckState(TCheckBoxState Value) {
  TField* field = Field();
  if (!field) return;
  // Grayed writes Null, and a Boolean field receives a Boolean value.
  if (Value == cbGrayed) return WriteCellValue({}, Variant::Null(), false);
  if (field->DataType() == ftBoolean) return WriteCellValue({}, Variant(Value == cbChecked), false);
  // Other fields receive the first item of entry 0 (checked) or entry 1 (unchecked), or empty text
  // when that entry is missing, written as edit text.
  const int entry = Value == cbChecked ? 0 : 1;
  const std::string text =
      FKeyList && entry < FKeyList->Count() ? grid::FirstKeyItem(FKeyList->Strings(entry)) : std::string();
  WriteCellValue(text, Variant(text), true);
}

void TColumnGd::WriteCellValue(const std::string& Text, const Variant& Value, bool UseText) {
  TCustomDBGridGd* grid = Grid();
  if (!grid) return;
  std::string text = Text;
  Variant value = Value;
  bool useText = UseText, handled = false;
  // The handler may rewrite the text, value and text flag, or set handled to skip the write.
  if (OnUpdateData) OnUpdateData(this, text, value, useText, handled);
  TField* field = Field();
  if (handled || !field) return;
  // Text goes in as edit text, except for a memo the grid draws, which takes the raw string.
  if (useText) {
    if (field->DataType() == ftMemo && grid->DrawMemoText()) field->SetAsString(text);
    else field->SetEditText(text);
  } else if (field->FieldKind() == fkLookup && !field->KeyFields().empty()) {
    field->DataSet()->SetFieldValues(field->KeyFields(), value);
  } else {
    field->SetAsVariant(value);
  }
}

bool TColumnGd::CanModifyCell(bool TryEdit) {
  TCustomDBGridGd* grid = Grid();
  // Without a grid only the column's own ReadOnly is checked. With one, the grid must be writable
  // and its link active and writable.
  bool result = !grid || (!grid->ReadOnly() && grid->DataLink()->Active() && !grid->DataLink()->ReadOnly());
  result = result && !ReadOnly();
  TField* field = Field();
  if (!result || !field) return false;
  TField* tested = field;
  // For a lookup field every key field must be modifiable, and the first key then takes the
  // remaining tests.
  if (field->FieldKind() == fkLookup) {
    if (field->KeyFields().empty()) return false;
    std::vector<TField*> keys = field->DataSet()->GetFieldList(field->KeyFields());
    if (keys.empty()) return false;
    for (TField* key : keys)
      if (!key->CanModify()) return false;
    tested = keys.front();
  }
  if (!tested->CanModify()) return false;
  // Blobs are editable only as memos the grid draws as text.
  if (tested->IsBlob() && !(tested->DataType() == ftMemo && grid && grid->DrawMemoText())) return false;
  // With TryEdit the data link is asked to enter edit mode, and its answer is the result.
  if (TryEdit && grid) return grid->DataLink()->Edit();
  return true;
}

TDataSet* TColumnGd::LookupListDataSet() const {
  TField* field = Field();
  if (!field || field->FieldKind() != fkLookup) return nullptr;
  // The drop-down box's list source takes precedence over the field's own lookup data set.
  if (TDataSource* source = FDropDownBox->ListSource(); source && source->DataSet()) return source->DataSet();
  return field->LookupDataSet();
}

void TColumnGd::StepCellValue(double Delta) {
  if (!CanModifyCell(true)) return;
  TField* field = Field();
  // A Delta of zero counts as backwards.
  const bool forward = Delta > 0;
  const std::string text = field->EditText();
  switch (CellKind()) {
    // Toggles in either direction; a grayed cell becomes checked.
    case ckCheckbox: WriteCheckState(ReadCheckState() == cbChecked ? cbUnchecked : cbChecked); break;
    case ckKeyPickList:
    case ckImage: {
      // An image cell without keys has nothing to step to.
      const int count = FKeyList ? FKeyList->Count() : 0;
      if (count == 0) return;
      int i = FKeyList->IndexOf(text);
      // Wraps at both ends. For example, with 3 keys, i=2 forward gives 0; an unknown text (i=-1)
      // gives 0 forward and 2 backward. The key is written as a value, not as text.
      if (forward) i = (i < 0 || i == count - 1) ? 0 : i + 1;
      else i = (i <= 0) ? count - 1 : i - 1;
      WriteCellValue(FKeyList->Strings(i), Variant(FKeyList->Strings(i)), false);
      break;
    }
    case ckPickList: {
      const int count = FPickList->Count();
      int i = FPickList->IndexOf(text);
      // The wrap-around cases write the field's edit text directly, without OnUpdateData; the
      // other steps go through WriteCellValue.
      if (forward && (i < 0 || i == count - 1)) field->SetEditText(FPickList->Strings(0));
      else if (!forward && i <= 0) field->SetEditText(FPickList->Strings(count - 1));
      else {
        const std::string next = FPickList->Strings(forward ? i + 1 : i - 1);
        WriteCellValue(next, Variant(next), true);
      }
      break;
    }
    case ckPlain:
      if (grid::IsNumericType(field->DataType())) {
        // A null value starts from -Delta, so the first step writes 0. For example, 5 with Delta 1
        // writes 6. A database error leaves the value unchanged.
        const double base = field->IsNull() ? -Delta : field->AsFloat();
        try {
          WriteCellValue({}, Variant(base + Delta), false);
        } catch (const EDatabaseError&) {
        }
      }
      break;
    case ckLookupField: {
      TDataSet* list = LookupListDataSet();
      // An empty, closed or missing list, or a field without key fields, leaves the cell
      // unchanged.
      if (!list || !list->Active() || list->IsEmpty() || field->KeyFields().empty()) return;
      const Variant key = field->DataSet()->FieldValues(field->KeyFields());
      // A key no list record has (or none at all) steps to the first record, or back to the last.
      if (VarIsNull(key) || !list->Locate(field->LookupKeyFields(), key, 0)) {
        if (forward) list->First();
        else list->Last();
      } else if (forward) {
        list->Next();
        if (list->Eof()) list->First();
      } else {
        list->Prior();
        if (list->Bof()) list->Last();
      }
      // Shows the list's result field and writes the list's key values into the key fields.
      const std::string shown = list->FieldByName(field->LookupResultField())->DisplayText();
      WriteCellValue(shown, list->FieldValues(field->LookupKeyFields()), false);
      break;
    }
  }
}

int TColumnGd::EditButtonsWidth() const {
  TCustomDBGridGd* grid = Grid();
  const bool flat = grid && grid->Flat();
  // A flat button has a 1-pixel separator at its left; a width below 1 takes the default.
  const int defaultWidth = grid ? grid->EditButtonWidth() : GetSystemMetrics(SM_CXVSCROLL);
  const int separator = flat ? 1 : 0;
  // For example, a flat grid with button width 16, a non-simple edit kind and two visible buttons
  // of widths 0 and 20 gives 17+17+21 = 55.
  int width = GetColumnEditKind(const_cast<TColumnGd*>(this)) != iekSimple ? defaultWidth + separator : 0;
  for (int i = 0; i < EditButtons()->Count(); ++i) {
    TEditButtonGd* button = EditButtons()->ButtonAt(i);
    if (!button->Visible()) continue;
    width += (button->Width() > 0 ? button->Width() : defaultWidth) + separator;
  }
  return width;
}

bool TColumnGd::RequiredMarkDue(TObject* Sender, const std::string& Text, bool CurrentRecord) {
  TField* field = Field();
  TCustomDBGridGd* grid = Grid();
  bool due = false;
  // A mark is due only on the current record, in edit or insert state, for a required null field
  // with HighlightRequired on.
  if (CurrentRecord && field && field->DataSet() && grid && grid->DataLink()->Active()) {
    const TDataSetState state = field->DataSet()->State();
    due = HighlightRequired() && (state == dsEdit || state == dsInsert) && field->Required() && field->IsNull();
  }
  // The handler is asked for every cell, so it may also mark one the rule leaves plain.
  if (OnCheckDrawRequiredState) OnCheckDrawRequiredState(Sender, Text, due);
  return due;
}

void TColumnGd::FillCellParams(TColCellParamsGd& Params) const {
  // Row and Col are -1 and State is empty; the remaining values are the column's resolved values,
  // read from its field as it stands.
  Params.Row = -1;
  Params.Col = -1;
  Params.State = {};
  Params.Font = Font();
  Params.Background = Color();
  Params.Alignment = Alignment();
  Params.ImageIndex = CellImageIndex();
  Params.Text = CellDisplayText();
  Params.CheckboxState = ReadCheckState();
  Params.ReadOnly = ReadOnly();
}

void TColumnGd::GetColCellParams(bool EditMode, TColCellParamsGd& Params) {
  // Without a handler, Params is left as it is.
  if (OnGetCellParams) OnGetCellParams(this, EditMode, &Params);
}

// ---- the collection ----

TDBGridColumnsGd::TDBGridColumnsGd(TCustomDBGridGd* Grid)
    : TCollection(TCollectionItemClass::Of<TDBGridColumnGd>()), FGrid(Grid) {}

// The grid acts as the owner for the collection.
TPersistent* TDBGridColumnsGd::GetOwner() const { return FGrid; }

TDBGridColumnGd* TDBGridColumnsGd::AddDefaultColumn(TField* Field) {
  TDBGridColumnGd* column = Add();
  // Marked as a default column before binding. The initial width is measured after binding so it
  // reflects the field's display width.
  column->FStored = false;
  column->BindField(Field);
  column->FInitialWidth = column->Width();
  return column;
}

TColumnsStateGd TDBGridColumnsGd::State() const {
  // Decided by the first column alone; an empty collection counts as default columns.
  return Count() > 0 && Items(0)->Stored() ? cstCustomColumns : cstDefaultColumns;
}

void TDBGridColumnsGd::Update(TCollectionItem* Item) {
  // Nothing is synchronised while the grid loads or is being destroyed.
  if (!FGrid || FGrid->HasState(csLoading) || FGrid->HasState(csDestroying)) return;
  auto* column = dynamic_cast<TColumnGd*>(Item);
  if (column) {
    const int gridCol = column->Index() + FGrid->IndicatorOffset();
    if (gridCol < FGrid->ColCount()) {
      const int gridWidth = FGrid->ColWidths(gridCol);
      // Without autofit, or at design time, the column's width is pushed into the grid. A hidden
      // column gets -1 when column lines are shown and 0 otherwise.
      if (!FGrid->AutoFitColWidths() || FGrid->HasState(csDesigning)) {
        if (gridWidth != column->Width()) {
          const int width = column->Visible() ? column->Width() : (FGrid->Options().Contains(dgColLines) ? -1 : 0);
          FGrid->SetColWidths(gridCol, width);
        }
      } else if (gridWidth > 0) {
        // With autofit, the initial width is scaled by the change, and the next column absorbs the
        // difference, floored at 0. For example, initial 100, width 150 and grid width 120 give
        // MulDiv 125, so the next column's initial width drops by 25.
        const int oldInitial = column->FInitialWidth;
        column->FInitialWidth = MulDiv(oldInitial, column->Width(), gridWidth);
        if (gridCol < FGrid->ColCount() - 1 && column->Index() + 1 < Count()) {
          TColumnGd* next = Items(column->Index() + 1);
          next->FInitialWidth = std::max(0, next->FInitialWidth + oldInitial - column->FInitialWidth);
        }
      }
    }
  }
  FGrid->LayoutChanged();
  // A hidden current column gives way to the first visible one.
  TColumnGd* current = FGrid->SelectedField();
  if (current && !current->Visible() && !FGrid->VisibleColumns().empty()) {
    const int col = FGrid->VisibleColumns().front()->Index() + FGrid->IndicatorOffset();
    // The move is made only when the target lies within the grid's columns and past the fixed
    // ones.
    if (col < FGrid->ColCount() && col >= FGrid->FixedCols()) FGrid->MoveColRow(col, FGrid->Row(), true, false);
  }
}
