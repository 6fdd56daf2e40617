// A column's drop-down box (the settings of its lookup drop-down grid) and the interceptors
// that read older stored column properties.
#include <memory>

#include "grid/DBGridGd.h"
#include "platform/classes/TypeInfo.h"
#include "platform/rtl/Strings.h"

// Built once on first call as a function-local static and returned by reference; the five names
// follow the order of the option values.
const classes::TEnumInfo& EnumInfo(TDBLookupGridGdOption) {
  static const classes::TEnumInfo info{"TDBLookupGridGdOption",
                                       {"dlgColumnResizeGd", "dlgColLinesGd", "dlgRowLinesGd", "dlgAutoSortMarkingGd",
                                        "dlgMultiSortMarkingGd"}};
  return info;
}

// ---- the drop-down box ----

TColumnDropDownBoxGd::TColumnDropDownBoxGd(TColumnGd* Column)
    : FColumn(Column), FSpecRow(std::make_unique<TSpecRowGd>(this)) {}

// FSpecRow is a unique_ptr, so the special row made in the constructor is released together with
// the box.
TColumnDropDownBoxGd::~TColumnDropDownBoxGd() = default;

// The column is the box's owner for the persistence framework, so the box is stored and named as
// part of its column.
TPersistent* TColumnDropDownBoxGd::GetOwner() const { return FColumn; }

// Null when the column does not offer IColumnDropDownHostGd. Every getter below then yields null
// or an empty set, and every setter does nothing.
IColumnDropDownHostGd* TColumnDropDownBoxGd::Host() const { return Supports<IColumnDropDownHostGd>(FColumn); }

// The columns and column defaults are not fields of the box: they belong to the grid the host
// keeps for the drop-down, and are reached through it.
TCustomDBGridGd* TColumnDropDownBoxGd::HostedGrid() const {
  IColumnDropDownHostGd* host = Host();
  return host ? host->DropDownGrid() : nullptr;
}

TDBGridColumnsGd* TColumnDropDownBoxGd::Columns() const {
  TCustomDBGridGd* grid = HostedGrid();
  return grid ? grid->Columns() : nullptr;
}

// Copies Value into the hosted grid's columns with Assign; when there is no hosted grid, the value
// is dropped.
void TColumnDropDownBoxGd::SetColumns(TDBGridColumnsGd* Value) {
  if (TDBGridColumnsGd* columns = Columns()) columns->Assign(Value);
}

// Only columns in state cstCustomColumns are written; any other state, or no hosted grid, stores
// nothing for Columns.
bool TColumnDropDownBoxGd::IsColumnsStored() const {
  TDBGridColumnsGd* columns = Columns();
  return columns && columns->State() == cstCustomColumns;
}

TDBGridGdColumnDefValuesGd* TColumnDropDownBoxGd::ColumnDefValues() const {
  TCustomDBGridGd* grid = HostedGrid();
  return grid ? grid->ColumnDefValues() : nullptr;
}

void TColumnDropDownBoxGd::SetColumnDefValues(TDBGridGdColumnDefValuesGd* Value) {
  if (TDBGridGdColumnDefValuesGd* defaults = ColumnDefValues()) defaults->Assign(Value);
}

// The options live on the host. Without one, the getter gives an empty set and the setter is a
// no-op.
TDBLookupGridGdOptions TColumnDropDownBoxGd::Options() const {
  IColumnDropDownHostGd* host = Host();
  return host ? host->DropDownGridOptions() : TDBLookupGridGdOptions{};
}

void TColumnDropDownBoxGd::SetOptions(TDBLookupGridGdOptions Value) {
  if (IColumnDropDownHostGd* host = Host()) host->SetDropDownGridOptions(Value);
}

// An unchanged source returns early, so no second free notification is requested. A null source is
// kept without asking the host for a notification.
void TColumnDropDownBoxGd::SetListSource(TDataSource* Value) {
  if (Value == FListSource) return;
  FListSource = Value;
  if (Value)
    if (IColumnDropDownHostGd* host = Host()) host->FreeNotificationOf(Value);
}

// A source that is not a drop-down box goes to TPersistent::Assign. Options, column defaults and
// columns pass through the host's setters, and the list source passes through SetListSource so
// that the notification is requested.
void TColumnDropDownBoxGd::Assign(TPersistent* Source) {
  auto* other = dynamic_cast<TColumnDropDownBoxGd*>(Source);
  if (!other) return TPersistent::Assign(Source);
  FAlign = other->FAlign;
  FAutoDrop = other->FAutoDrop;
  FAutoFitColWidths = other->FAutoFitColWidths;
  SetColumnDefValues(other->ColumnDefValues());
  // Columns that the other box would not store are cleared here rather than kept, so both boxes
  // end with the same kind of column set.
  if (other->IsColumnsStored()) SetColumns(other->Columns());
  else if (TDBGridColumnsGd* columns = Columns()) columns->Clear();
  SetOptions(other->Options());
  FRows = other->FRows;
  FWidth = other->FWidth;
  FSizable = other->FSizable;
  FShowTitles = other->FShowTitles;
  FUseMultiTitle = other->FUseMultiTitle;
  SetListSource(other->FListSource);
}

// ---- reading older stored properties ----

TColumnGd* ColumnByFieldName(TDBGridColumnsGd* Columns, const std::string& Name) {
  // Returns the first column whose field name matches Name case-insensitively, so with duplicate
  // names the earlier column wins. A null collection or no match gives null.
  if (!Columns) return nullptr;
  for (int i = 0; i < Columns->Count(); ++i)
    if (AnsiSameText(Columns->Items(i)->FieldName(), Name)) return Columns->Items(i);
  return nullptr;
}

// A Width read from older stored data: when the grid fits column widths automatically it becomes
// the column's initial width, otherwise its width. A target that is not a column is ignored.
void TColumnGdPropertyInterceptor::SetWidth(int Value) {
  auto* column = dynamic_cast<TColumnGd*>(Target());
  if (!column) return;
  TCustomDBGridGd* grid = column->Grid();
  if (grid && grid->AutoFitColWidths()) column->SetInitialWidth(Value);
  else column->SetWidth(Value);
}

// Field names in the current column order, each double-quoted by AnsiQuotedStr and joined by
// commas; for example, columns Name and City give "Name","City". With no columns or a wrong target
// the result is an empty string.
std::string TColumnsGdPropertyInterceptor::ColumnsIndex() const {
  auto* columns = dynamic_cast<TDBGridColumnsGd*>(Target());
  std::string text;
  if (!columns) return text;
  for (int i = 0; i < columns->Count(); ++i) {
    if (i > 0) text += ',';
    text += AnsiQuotedStr(columns->Items(i)->FieldName(), '"');
  }
  return text;
}

// The raw text is kept in FColumnsIndex before the target is checked. Each listed name moves its
// column to that name's position in the list. Names without a column are skipped but still use up
// a position: "B","X","A" puts B at 0 and A at 2.
void TColumnsGdPropertyInterceptor::SetColumnsIndex(const std::string& Value) {
  FColumnsIndex = Value;
  auto* columns = dynamic_cast<TDBGridColumnsGd*>(Target());
  if (!columns) return;
  TStringList names;
  names.SetCommaText(Value);
  columns->BeginUpdate();
  try {
    for (int i = 0; i < names.Count(); ++i)
      if (TColumnGd* column = ColumnByFieldName(columns, names[i])) column->SetIndex(i);
  } catch (...) {
    // EndUpdate also runs when SetIndex throws, so the update count stays balanced before the
    // exception goes on.
    columns->EndUpdate();
    throw;
  }
  columns->EndUpdate();
}

// The published properties of the drop-down box. Columns are written only as IsColumnsStored
// allows, and AutoFitColWidths and UseMultiTitle carry the defaults true and false.
static const classes::TPublished<TColumnDropDownBoxGd, TPersistent> ColumnDropDownBoxGdInfo([](auto& p) {
  using B = TColumnDropDownBoxGd;
  p.Bool("AutoFitColWidths", &B::AutoFitColWidths, &B::SetAutoFitColWidths).Default(true);
  p.Object("ColumnDefValues", &B::ColumnDefValues, &B::SetColumnDefValues);
  p.Object("Columns", &B::Columns, &B::SetColumns).Stored(&B::IsColumnsStored);
  p.Component("ListSource", &B::ListSource, &B::SetListSource);
  p.template Set<TDBLookupGridGdOption>("Options", &B::Options, &B::SetOptions)
      .Default(DBLookupGridGdOptionsDefault);
  // Written as the column's DropDownSpecRow; read here too.
  p.Object("SpecRow", &B::SpecRow).Stored(false);
  p.Bool("UseMultiTitle", &B::UseMultiTitle, &B::SetUseMultiTitle).Default(false);
});
// Width has no getter, so this interceptor only takes the older value when reading and never
// writes it.
static const classes::TPublished<TColumnGdPropertyInterceptor, TStoragePropertyInterceptor>
    ColumnGdPropertyInterceptorInfo([](auto& p) {
      using I = TColumnGdPropertyInterceptor;
      p.Int("Width", nullptr, &I::SetWidth);
    });
static const classes::TPublished<TColumnsGdPropertyInterceptor, TStoragePropertyInterceptor>
    ColumnsGdPropertyInterceptorInfo([](auto& p) {
      using I = TColumnsGdPropertyInterceptor;
      p.String("ColumnsIndex", &I::ColumnsIndex, &I::SetColumnsIndex);
    });

// The lambda runs once, when the static is first initialised, so repeated calls add each
// interceptor a single time.
void RegisterColumnPropertyInterceptors() {
  static const bool registered = [] {
    AddPropertyReadInterceptor(typeid(TColumnGd), TInterceptorClassGd::Of<TColumnGdPropertyInterceptor>());
    AddPropertyReadInterceptor(typeid(TDBGridColumnsGd), TInterceptorClassGd::Of<TColumnsGdPropertyInterceptor>());
    return true;
  }();
  (void)registered;
}
