/*
 * Keeps a dataset's rows in memory and moves a cursor over them. Rows live in FRecords in store
 * order, and FView lists the rows that pass the current filter; each row knows its Pos in FView
 * and its Store index in FRecords. A window of FBufferCount rows (FBufFirst, FRecordCount,
 * FActiveRecord) sits over FView, and navigation moves it and notifies attached data sources
 * through DataEvent, while DoEvent runs the published Before/After handlers together with
 * registered hooks. Fields read and write slots in each row's Values, and Edit or Insert holds the
 * changed row apart until Post hands it to InternalPostEdit or InternalPostInsert or Cancel
 * restores it.
 */
#include "platform/data/DataSet.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include "platform/data/DataLink.h"
#include "platform/data/FieldText.h"
#include "platform/data/Filter.h"
#include "platform/rtl/Strings.h"

using data::Record;
using data::Value;

namespace {

// Puts a dataset into a temporary state (calculating or filtering one row) and back.
class TempState {
 public:
  // Saves the current state and temporary row, then switches both; the destructor puts the saved
  // pair back, so the previous state returns even when a calculation or filter handler throws, and
  // nested instances unwind in reverse order.
  TempState(TDataSetState& State, Record*& TempRec, TDataSetState NewState, Record* Rec)
      : FState(State), FTempRec(TempRec), FOldState(State), FOldRec(TempRec) {
    FState = NewState;
    FTempRec = Rec;
  }
  ~TempState() {
    FState = FOldState;
    FTempRec = FOldRec;
  }
  TempState(const TempState&) = delete;
  TempState& operator=(const TempState&) = delete;

 private:
  TDataSetState& FState;
  Record*& FTempRec;
  TDataSetState FOldState;
  Record* FOldRec;
};

// Shared message for writes outside edit or insert mode, also used when a calculation tries to
// write a data field.
const char* const kNotEditing = "Dataset not in edit or insert mode";
const char* const kReadOnly = "Cannot modify a read-only dataset";


}  // namespace

// Publishes the dataset's properties, with their defaults, and each event handler by name to the
// class registration.
static const classes::TPublished<TDataSet, TComponent> DataSetInfo([](auto& p) {
  p.Bool("Active", &TDataSet::Active, &TDataSet::SetActive).Default(false);
  p.Bool("AutoCalcFields", &TDataSet::AutoCalcFields, &TDataSet::SetAutoCalcFields).Default(true);
  p.String("Filter", &TDataSet::Filter, &TDataSet::SetFilter);
  p.Bool("Filtered", &TDataSet::Filtered, &TDataSet::SetFiltered).Default(false);
  p.template Set<TFilterOption>("FilterOptions", &TDataSet::FilterOptions, &TDataSet::SetFilterOptions).Default(0);
  p.Event("BeforeOpen", &TDataSet::BeforeOpen);
  p.Event("AfterOpen", &TDataSet::AfterOpen);
  p.Event("BeforeClose", &TDataSet::BeforeClose);
  p.Event("AfterClose", &TDataSet::AfterClose);
  p.Event("BeforeInsert", &TDataSet::BeforeInsert);
  p.Event("AfterInsert", &TDataSet::AfterInsert);
  p.Event("BeforeEdit", &TDataSet::BeforeEdit);
  p.Event("AfterEdit", &TDataSet::AfterEdit);
  p.Event("BeforePost", &TDataSet::BeforePost);
  p.Event("AfterPost", &TDataSet::AfterPost);
  p.Event("BeforeCancel", &TDataSet::BeforeCancel);
  p.Event("AfterCancel", &TDataSet::AfterCancel);
  p.Event("BeforeDelete", &TDataSet::BeforeDelete);
  p.Event("AfterDelete", &TDataSet::AfterDelete);
  p.Event("BeforeScroll", &TDataSet::BeforeScroll);
  p.Event("AfterScroll", &TDataSet::AfterScroll);
  p.Event("BeforeRefresh", &TDataSet::BeforeRefresh);
  p.Event("AfterRefresh", &TDataSet::AfterRefresh);
  p.Event("OnCalcFields", &TDataSet::OnCalcFields);
  p.Event("OnDeleteError", &TDataSet::OnDeleteError);
  p.Event("OnEditError", &TDataSet::OnEditError);
  p.Event("OnFilterRecord", &TDataSet::OnFilterRecord);
  p.Event("OnNewRecord", &TDataSet::OnNewRecord);
  p.Event("OnPostError", &TDataSet::OnPostError);
});

TDataSet::TDataSet(TComponent* AOwner) : TComponent(AOwner) {}

// Clears the rows and the insert row, then detaches the data sources and unlinks each field;
// fields are forgotten here, not deleted.
TDataSet::~TDataSet() {
  // Derived datasets close themselves first; what is left here is only the bookkeeping.
  FState = dsInactive;
  FInsertRec.reset();
  FRecords.clear();
  FView.clear();
  while (!FDataSources.empty()) FDataSources.back()->SetDataSet(nullptr);
  for (TField* f : FFields.FList) f->FDataSet = nullptr;
  FFields.FList.clear();
}

// ---- event hooks ----

int TDataSet::AddEventHook(TDataSetEventKind Kind, TDataSetHookPlace Place, TDataSetNotifyEvent Hook) {
  // Keys come from a counter, so each call gets a fresh key even after removals; the key is the
  // only handle RemoveEventHook accepts.
  const int key = FNextHookKey++;
  FHooks[Kind].push_back({key, Place, std::move(Hook)});
  return key;
}

void TDataSet::RemoveEventHook(int Key) {
  // Searches every event kind, since the caller passes only the key; an unknown key removes
  // nothing.
  for (auto& hooks : FHooks) std::erase_if(hooks, [Key](const TEventHook& H) { return H.Key == Key; });
}

void TDataSet::DoEvent(TDataSetEventKind Kind) {
  // Published handler members in event-kind order, indexed by Kind.
  static const TDataSetNotifyEvent TDataSet::*const handlers[DataSetEventKindCount] = {
      &TDataSet::BeforeOpen,   &TDataSet::AfterOpen,    &TDataSet::BeforeClose,  &TDataSet::AfterClose,
      &TDataSet::BeforeInsert, &TDataSet::AfterInsert,  &TDataSet::BeforeEdit,   &TDataSet::AfterEdit,
      &TDataSet::BeforePost,   &TDataSet::AfterPost,    &TDataSet::BeforeCancel, &TDataSet::AfterCancel,
      &TDataSet::BeforeDelete, &TDataSet::AfterDelete,  &TDataSet::BeforeScroll, &TDataSet::AfterScroll,
      &TDataSet::BeforeRefresh, &TDataSet::AfterRefresh};
  // Without hooks only the published handler runs, if one is set.
  if (FHooks[Kind].empty()) {
    if (const TDataSetNotifyEvent& handler = this->*handlers[Kind]) handler(this);
    return;
  }
  // A hook may add or remove hooks while it runs: the ones present now run, unless removed.
  std::vector<int> keys;
  for (const TEventHook& hook : FHooks[Kind]) keys.push_back(hook.Key);
  // Runs the hook with this key only if it is still registered and sits at Place; looking it up
  // again by key skips a hook that an earlier one removed.
  auto run = [this, Kind](int Key, TDataSetHookPlace Place) {
    for (const TEventHook& hook : FHooks[Kind])
      if (hook.Key == Key) {
        if (hook.Place == Place) {
          // The callable is copied before the call, so a hook that removes itself, or adds hooks
          // and grows the list, keeps running on its own copy.
          const TDataSetNotifyEvent call = hook.Hook;
          call(this);
        }
        return;
      }
  };
  // Before-hooks run newest first and after-hooks oldest first, so they nest around the handler:
  // before-hooks added as A then B run as B, A, and after-hooks added as C then D run after the
  // handler as C, D.
  for (auto k = keys.rbegin(); k != keys.rend(); ++k) run(*k, dhpBeforeHandler);
  if (const TDataSetNotifyEvent handler = this->*handlers[Kind]) handler(this);
  for (int key : keys) run(key, dhpAfterHandler);
}

void TDataSet::CheckActive() const {
  if (FState == dsInactive) Error("Cannot perform this operation on a closed dataset");
}

void TDataSet::CheckInactive() const {
  if (FState != dsInactive) Error("Cannot perform this operation on an open dataset");
}

// ---------------------------------------------------------------- fields

void TDataSet::AddField(TField* Field) {
  // The field points back at this dataset but keeps its slot until BindFields runs at open.
  FFields.FList.push_back(Field);
  Field->FDataSet = this;
}

void TDataSet::RemoveField(TField* Field) {
  auto& l = FFields.FList;
  // Removes every occurrence of the field and unbinds it, so it no longer reads any row.
  l.erase(std::remove(l.begin(), l.end(), Field), l.end());
  Field->FDataSet = nullptr;
  Field->FSlot = -1;
}

void TDataSet::CreateDefaultFields() {
  // Creates one field per definition, passing this dataset for both arguments; CloseCursor deletes
  // the fields whose Owner is this dataset.
  for (int i = 0; i < FFieldDefs.Count(); ++i) FFieldDefs[i]->CreateField(this, this);
}

void TDataSet::BindFields() {
  // Non-data slots start after the last definition index, so a data field's slot is its definition
  // index. Example: with 3 definitions and fields A (data, definition 1), C (calculated) and L
  // (lookup), A binds to 1, C to 3, L to 4, and FSlotCount becomes 5.
  int slot = FFieldDefs.Count();
  for (TField* f : FFields.FList) {
    if (f->FieldKind() == fkData) {
      int idx = FFieldDefs.IndexOf(f->FieldName());
      if (idx < 0) Error("Field '" + f->FieldName() + "' not found");
      TFieldType defType = FFieldDefs[idx]->DataType();
      // Only the storage kind must agree, so a field may declare another type that is stored the
      // same way.
      if (data::StorageOf(defType) != data::StorageOf(f->DataType()))
        Error("Type mismatch for field '" + f->FieldName() + "'");
      f->Bind(idx, idx + 1);
      // A read-only definition makes the field read-only; a writable definition never clears a
      // flag already set on the field.
      if (FFieldDefs[idx]->ReadOnly()) f->SetReadOnly(true);
    } else {
      f->Bind(slot++, 0);
    }
  }
  FSlotCount = slot;
}

std::vector<TField*> TDataSet::GetFieldList(const std::string& FieldNames) const {
  std::vector<TField*> out;
  // Names resolve in the order given, so values pair with fields by position in FieldValues,
  // SetFieldValues and the locate methods.
  for (const std::string& n : data::SplitFieldNames(FieldNames)) out.push_back(FieldByName(n));
  return out;
}

Variant TDataSet::FieldValues(const std::string& FieldNames) const {
  std::vector<TField*> fields = GetFieldList(FieldNames);
  // One field gives its plain value; several give a variant array in list order.
  if (fields.size() == 1) return fields[0]->AsVariant();
  std::vector<Variant> items;
  for (TField* f : fields) items.push_back(f->AsVariant());
  return VarArrayOf(items);
}

void TDataSet::SetFieldValues(const std::string& FieldNames, const Variant& Values) {
  std::vector<TField*> fields = GetFieldList(FieldNames);
  // A single non-array value for a single field is wrapped; otherwise the items of Values are
  // used, and their count must match the fields.
  std::vector<Variant> items = fields.size() == 1 && !VarIsArray(Values) ? std::vector<Variant>{Values}
                                                                          : data::VariantItems(Values);
  if (fields.size() != items.size()) Error("Number of values does not match the number of fields");
  for (size_t i = 0; i < fields.size(); ++i) fields[i]->SetAsVariant(items[i]);
}

Record* TDataSet::ActiveRec() const {
  // Null when no row sits at the current position, which covers an empty view.
  int p = CurrentPos();
  if (p < 0 || p >= static_cast<int>(FView.size())) return nullptr;
  return FView[static_cast<size_t>(p)];
}

Record* TDataSet::FieldRecord() const {
  // Calculation and filtering use the temporary row set by TempState, not the active one; a closed
  // dataset has no row.
  if (FState == dsCalcFields || FState == dsFilter) return FTempRec;
  if (FState == dsInactive) return nullptr;
  return ActiveRec();
}

Value TDataSet::FieldValue(const TField* Field) const {
  Record* rec = FieldRecord();
  // An unbound field or a missing row reads as a default Value instead of raising.
  if (!rec || Field->FSlot < 0 || Field->FSlot >= static_cast<int>(rec->Values.size())) return {};
  return rec->Values[static_cast<size_t>(Field->FSlot)];
}

void TDataSet::SetFieldValue(TField* Field, const Value& V) {
  Record* rec = FieldRecord();
  // During calculation only calculated and lookup fields may be written; data fields are refused.
  if (FState == dsCalcFields) {
    if (Field->FieldKind() == fkData) Error(kNotEditing);
  } else {
    if (!IsEditMode(FState)) Error(kNotEditing);
    if (Field->ReadOnly()) Error("Field '" + Field->DisplayName() + "' cannot be modified");
    if (Field->FieldKind() == fkCalculated) Error("Field '" + Field->DisplayName() + "' cannot be modified");
  }
  if (!rec || Field->FSlot < 0) Error("Field '" + Field->DisplayName() + "' is not bound to a record");
  // Outside calculation a lookup field is never stored itself; during calculation its slot is
  // written directly like any other.
  if (Field->FieldKind() == fkLookup && FState != dsCalcFields) {
    // Writing a lookup field writes the key fields of the row that shows that result.
    TDataSet* lds = Field->LookupDataSet();
    if (!lds || !lds->Active()) Error("Field '" + Field->DisplayName() + "' cannot be modified");
    std::vector<Value> keys;
    if (!data::IsNullValue(V)) {
      // Searches the lookup dataset by its result field for V and takes that row's lookup key
      // values, in LookupKeyFields order.
      keys = lds->LookupValues(Field->LookupResultField(), {V}, Field->LookupKeyFields());
      if (keys.empty()) Error("Field '" + Field->DisplayName() + "' value not found");
    }
    // Key fields pair with the found keys by position; a null V, or fewer keys than key fields,
    // writes an empty Value to the unmatched ones.
    std::vector<TField*> keyFields = GetFieldList(Field->KeyFields());
    for (size_t i = 0; i < keyFields.size(); ++i)
      keyFields[i]->SetData(i < keys.size() ? keys[i] : Value());
    return;
  }
  // CheckValue runs before the slot is touched, so a rejected value leaves the row unchanged.
  Field->CheckValue(V);
  Value& slot = rec->Values[static_cast<size_t>(Field->FSlot)];
  if (Field->OnValidate && !Field->FValidating && FState != dsCalcFields) {
    // The handler sees the new value; when it raises, the old value stays.
    Value old = slot;
    slot = V;
    // FValidating stops re-entry: if the handler writes this same field, that nested write stores
    // its value without validating again.
    Field->FValidating = true;
    try {
      Field->OnValidate(Field);
    } catch (...) {
      Field->FValidating = false;
      slot = old;
      throw;
    }
    Field->FValidating = false;
  } else {
    slot = V;
  }
  // Writes during calculation send no change notice and no OnChange, so working out fields never
  // marks the row modified.
  if (FState == dsCalcFields) return;
  // The field pointer travels as Info; DataEvent reads it back to set FModified and recalculate.
  DataEvent(deFieldChange, reinterpret_cast<intptr_t>(Field));
  if (Field->OnChange) Field->OnChange(Field);
}

// ---------------------------------------------------------------- opening

void TDataSet::SetState(TDataSetState Value) {
  // A real change of state clears FModified and notifies data sources; setting the same state does
  // nothing.
  if (FState == Value) return;
  FState = Value;
  FModified = false;
  DataEvent(deUpdateState, 0);
}

void TDataSet::SetActive(bool Value) {
  // While the component loads, the value is only remembered; Loaded applies it once loading ends.
  if (HasState(csLoading)) {
    FStreamedActive = Value;
    return;
  }
  if (Active() == Value) return;
  if (Value) {
    DoEvent(dekBeforeOpen);
    try {
      // If opening fails, CloseCursor undoes what OpenCursor got done and the error goes on;
      // BeforeOpen has run but AfterOpen does not.
      OpenCursor();
    } catch (...) {
      CloseCursor();
      throw;
    }
    SetState(dsBrowse);
    DoEvent(dekAfterOpen);
    // AfterScroll fires only when there is a first row to be on.
    if (!IsEmpty()) DoEvent(dekAfterScroll);
  } else {
    DoEvent(dekBeforeClose);
    // Pending changes are dropped with the rows.
    if (FState == dsInsert) {
      // The insert row is owned by FInsertRec and sits only in FView, so it is taken out of the
      // view before being freed.
      FView.erase(std::remove(FView.begin(), FView.end(), FInsertRec.get()), FView.end());
      FInsertRec.reset();
    }
    FOldValues.clear();
    FEditRec = nullptr;
    // The state turns inactive, and data sources hear of it, before the cursor and its rows are
    // released.
    SetState(dsInactive);
    CloseCursor();
    DoEvent(dekAfterClose);
  }
}

void TDataSet::Loaded() {
  TComponent::Loaded();
  if (FStreamedActive) {
    FStreamedActive = false;
    SetActive(true);
  }
}

void TDataSet::GetChildren(const std::function<void(TComponent*)>& Proc, TComponent* Root) {
  for (TField* f : FFields.FList)
    if (f->Owner() == Root) Proc(f);
}

void TDataSet::OpenCursor() {
  ClearRecords();
  // With FSlotCount at zero, rows added during the open keep the length they were given; the
  // resize below then adds every row's calculated slots.
  FSlotCount = FDataSlots = 0;
  InternalOpen();
  // Data slots are exactly the field definitions; every slot bound after them is recalculated.
  FDataSlots = FFieldDefs.Count();
  // Default fields are made only when no persistent fields exist, and the flag lets CloseCursor
  // delete them.
  FDefaultFields = FFields.Count() == 0;
  if (FDefaultFields) CreateDefaultFields();
  BindFields();
  for (auto& r : FRecords) r->Values.resize(static_cast<size_t>(FSlotCount));
  FFilterExpr.reset();
  if (FFiltered && !FFilter.empty())
    FFilterExpr = std::make_unique<data::FilterExpression>(FFilter, this, FFilterOptions);
  // The view is built under dsOpening, then the state drops back to dsInactive so SetActive's
  // SetState(dsBrowse) is a real change and is announced.
  FState = dsOpening;
  RebuildView();
  FState = dsInactive;
  FBufFirst = 0;
  FActiveRecord = 0;
  // The window starts at the first row; FBof is set, and FEof only when no row passed the filter.
  Resync(0);
  FBof = true;
  FEof = FView.empty();
}

void TDataSet::CloseCursor() {
  InternalClose();
  ClearRecords();
  FFilterExpr.reset();
  FBufFirst = FRecordCount = FActiveRecord = 0;
  FBof = FEof = true;
  if (FDefaultFields) {
    // Default fields belong to the open dataset: they go with it.
    std::vector<TField*> fields = FFields.FList;
    // Iterates over a copy, so deleting a field cannot disturb the loop if it changes FFields.
    for (TField* f : fields)
      if (f->Owner() == this) delete f;
    FDefaultFields = false;
  }
  // Persistent fields outlive the close but lose their slots, so they read as unbound until the
  // next open.
  for (TField* f : FFields.FList) f->FSlot = -1;
}

void TDataSet::ClearRecords() {
  FInsertRec.reset();
  FView.clear();
  FRecords.clear();
  FById.clear();
}

Record& TDataSet::AddLoadedRecord(std::vector<Value> Values, int64_t RowId) {
  auto rec = std::make_unique<Record>();
  rec->Id = FNextId++;
  // During Refresh a row whose RowId was known before takes back its old Id, which keeps bookmarks
  // to it valid; RowId 0 always gets a new Id.
  if (RowId != 0) {
    auto it = FRefreshIds.find(RowId);
    if (it != FRefreshIds.end()) rec->Id = it->second;
  }
  rec->Values = std::move(Values);
  // Before binding, FSlotCount is 0 and values keep their loaded length; afterwards rows are
  // padded with empty calculated slots.
  if (FSlotCount > 0) rec->Values.resize(static_cast<size_t>(FSlotCount));
  rec->RowId = RowId;
  FById[rec->Id] = rec.get();
  // Store is the row's index in FRecords, which it is appended to.
  rec->Store = static_cast<int>(FRecords.size());
  FRecords.push_back(std::move(rec));
  return *FRecords.back();
}

int64_t TDataSet::RowIdAfter(const Record& Rec) const {
  // The RowId of the next row in the view, or 0 when Rec is last or not in the view.
  size_t next = static_cast<size_t>(Rec.Pos + 1);
  return Rec.Pos >= 0 && next < FView.size() ? FView[next]->RowId : 0;
}

// ---------------------------------------------------------------- the buffer window

void TDataSet::Renumber(size_t From) {
  for (size_t i = From; i < FView.size(); ++i) FView[i]->Pos = static_cast<int>(i);
}

void TDataSet::RebuildView() {
  FView.clear();
  // Filtering needs Filtered plus an expression or an OnFilterRecord handler; otherwise every row
  // enters the view in store order.
  bool filtering = FFiltered && (FFilterExpr || OnFilterRecord);
  for (auto& r : FRecords) {
    // Every row is first marked as outside the view, so a filtered-out row keeps Pos -1.
    r->Pos = -1;
    if (!filtering || RecordMatchesFilter(*r)) FView.push_back(r.get());
  }
  Renumber(0);
}

void TDataSet::Resync(int CurPos) {
  int n = static_cast<int>(FView.size());
  if (n == 0) {
    FBufFirst = FRecordCount = FActiveRecord = 0;
    FBof = FEof = true;
    return;
  }
  // Places the window around CurPos, clamped into the view, keeping the active row at its offset
  // where possible. Example: 10 rows, FBufferCount 4, FActiveRecord 2, CurPos 9: first 7 and count
  // 3 fall short, so first becomes 6, count 4, and FActiveRecord 3.
  int cur = std::clamp(CurPos, 0, n - 1);
  int cap = FBufferCount;
  // The offset can exceed neither the window nor the position itself, so the window never starts
  // before row 0.
  int active = std::min({FActiveRecord, cap - 1, cur});
  int first = cur - active;
  int count = std::min(cap, n - first);
  // Near the end the window is pulled back to stay full, showing the last FBufferCount rows, or
  // all of them when there are fewer.
  if (count < cap) {
    first = std::max(0, n - cap);
    count = n - first;
  }
  FBufFirst = first;
  FRecordCount = count;
  FActiveRecord = cur - first;
  CalcBufferFields();
}

void TDataSet::SetBufferCount(int Value) {
  // A count below one is raised to one.
  if (Value < 1) Value = 1;
  if (Value == FBufferCount) return;
  int cur = CurrentPos();
  FBufferCount = Value;
  if (Active()) {
    // The active offset is cut to fit the new size before Resync places the window around the same
    // row.
    FActiveRecord = std::min(FActiveRecord, Value - 1);
    Resync(cur);
  }
  // Every link recomputes its range, whether or not the dataset is open.
  for (TDataSource* ds : FDataSources)
    for (TDataLink* l : ds->FDataLinks) l->UpdateRange();
}

void TDataSet::UpdateBufferCount() {
  // The dataset buffers as many rows as its largest link needs, and at least one.
  int count = 1;
  for (TDataSource* ds : FDataSources)
    for (TDataLink* l : ds->FDataLinks) count = std::max(count, l->FBufferCount);
  SetBufferCount(count);
}

void TDataSet::CalcBufferFields() {
  // Nothing to do without calculated slots or an OnCalcFields handler; only rows inside the window
  // are recalculated.
  if (FSlotCount == FDataSlots && !OnCalcFields) return;
  for (int i = 0; i < FRecordCount; ++i) {
    size_t p = static_cast<size_t>(FBufFirst + i);
    if (p < FView.size()) CalculateFields(*FView[p]);
  }
}

void TDataSet::CalculateFields(Record& Rec) {
  if (FSlotCount == FDataSlots && !OnCalcFields) return;
  TempState temp(FState, FTempRec, dsCalcFields, &Rec);
  // Calculated and lookup slots are cleared first, so a lookup without a match, or a field the
  // handler skips, reads as empty.
  for (size_t i = static_cast<size_t>(FDataSlots); i < Rec.Values.size(); ++i) Rec.Values[i] = Value();
  for (TField* f : FFields.FList) {
    if (f->FieldKind() != fkLookup || f->FSlot < 0) continue;
    TDataSet* lds = f->LookupDataSet();
    if (!lds || !lds->Active()) continue;
    std::vector<Value> keys;
    bool anyNull = false;
    for (TField* k : GetFieldList(f->KeyFields())) {
      keys.push_back(k->GetData());
      anyNull = anyNull || data::IsNullValue(keys.back());
    }
    // A null key, or a lookup with no key fields, leaves the result empty without searching.
    if (anyNull || keys.empty()) continue;
    // Takes the first result value; LookupValues runs CheckBrowseMode on the lookup dataset, which
    // may post or cancel an edit there.
    std::vector<Value> r = lds->LookupValues(f->LookupKeyFields(), keys, f->LookupResultField());
    if (!r.empty()) Rec.Values[static_cast<size_t>(f->FSlot)] = r[0];
  }
  // OnCalcFields runs last under dsCalcFields, so it can read lookup results and write calculated
  // fields of Rec through SetFieldValue.
  if (OnCalcFields) OnCalcFields(this);
}

bool TDataSet::RecordMatchesFilter(Record& Rec) {
  // Calculated fields are filled before filtering so the expression and handler can use them.
  CalculateFields(Rec);
  TempState temp(FState, FTempRec, dsFilter, &Rec);
  bool accept = true;
  if (FFilterExpr) accept = FFilterExpr->Evaluate();
  // OnFilterRecord sees only rows the expression accepted and may still reject them.
  if (accept && OnFilterRecord) OnFilterRecord(this, accept);
  return accept;
}

// ---------------------------------------------------------------- navigation

bool TDataSet::IsEmpty() const { return FView.empty(); }

int TDataSet::RecordCount() const {
  CheckActive();
  return static_cast<int>(FView.size());
}

int TDataSet::RecNo() const {
  // 1-based: a row being calculated or filtered gives its view position plus one, or 0 outside the
  // view; insert mode gives 0.
  if (FState == dsCalcFields || FState == dsFilter) return FTempRec && FTempRec->Pos >= 0 ? FTempRec->Pos + 1 : 0;
  if (FState == dsInactive || FState == dsInsert) return 0;
  Record* r = ActiveRec();
  return r ? r->Pos + 1 : 0;
}

void TDataSet::SetRecNo(int Value) {
  // CheckBrowseMode first posts or cancels an edit, which can change the view.
  CheckBrowseMode();
  if (FView.empty()) return;
  // Out-of-range numbers are clamped: with 10 rows, 0 goes to row 1 and 50 to row 10.
  int target = std::clamp(Value, 1, static_cast<int>(FView.size())) - 1;
  if (target == CurrentPos()) return;
  GotoPos(target);
}

void TDataSet::First() {
  CheckBrowseMode();
  DoEvent(dekBeforeScroll);
  // Offset 0 makes Resync put the first row at the top of the window.
  FActiveRecord = 0;
  Resync(0);
  FBof = true;
  FEof = FView.empty();
  DataEvent(deDataSetChange, 0);
  DoEvent(dekAfterScroll);
}

void TDataSet::Last() {
  CheckBrowseMode();
  DoEvent(dekBeforeScroll);
  // The last row lands at the bottom of a full window.
  FActiveRecord = FBufferCount - 1;
  Resync(static_cast<int>(FView.size()) - 1);
  FEof = true;
  FBof = FView.empty();
  DataEvent(deDataSetChange, 0);
  DoEvent(dekAfterScroll);
}

// Moves the active row by Distance within the view and returns how far it actually moved, stopping
// at either end with FEof or FBof set.
int TDataSet::MoveBy(int Distance) {
  CheckBrowseMode();
  int result = 0;
  // A forward move at FEof, a backward move at FBof, or Distance 0 returns 0 and fires no events.
  if (!((Distance > 0 && !FEof) || (Distance < 0 && !FBof))) return 0;
  DoEvent(dekBeforeScroll);
  FBof = FEof = false;
  int n = static_cast<int>(FView.size());
  int shift = 0;  // how far the buffered rows moved inside the window (negative: toward the top)
  if (Distance > 0) {
    // First the active row moves within the rows already buffered; only the remainder grows or
    // slides the window.
    int step = std::min(FRecordCount - 1 - FActiveRecord, Distance);
    if (step > 0) {
      FActiveRecord += step;
      result += step;
      Distance -= step;
    }
    // A window not yet full grows at the bottom before it slides. Example: buffer 4 full on rows
    // 0-3, offset 1, Distance 5: the offset goes to 3 (2 steps), then the window slides 3 times to
    // rows 3-6, result 5, shift -3.
    while (Distance > 0) {
      if (FBufFirst + FRecordCount >= n) {
        FEof = true;
        break;
      }
      if (FRecordCount < FBufferCount) {
        ++FRecordCount;
        ++FActiveRecord;
      } else {
        ++FBufFirst;
        --shift;
      }
      ++result;
      --Distance;
    }
  } else {
    int step = std::min(FActiveRecord, -Distance);
    if (step > 0) {
      FActiveRecord -= step;
      result -= step;
      Distance += step;
    }
    while (Distance < 0) {
      if (FBufFirst <= 0) {
        FBof = true;
        break;
      }
      --FBufFirst;
      if (FRecordCount < FBufferCount) ++FRecordCount;
      ++shift;
      --result;
      ++Distance;
    }
  }
  // Only a slid window brings rows whose calculated fields must be worked out.
  if (shift != 0) CalcBufferFields();
  // A shift of the whole window still scrolls (its rows all come in anew); a longer one changes it.
  if (std::abs(shift) > FBufferCount)
    DataEvent(deDataSetChange, 0);
  else
    DataEvent(deDataSetScroll, shift);
  DoEvent(dekAfterScroll);
  return result;
}

void TDataSet::GotoPos(int Pos) {
  DoEvent(dekBeforeScroll);
  // The found row is centred: with FBufferCount 5 it becomes the window's third row unless near
  // either end.
  FActiveRecord = (FBufferCount - 1) / 2;
  Resync(Pos);
  // Both flags clear even on the first or last row; only a further move sets them.
  FBof = FEof = false;
  DataEvent(deDataSetChange, 0);
  DoEvent(dekAfterScroll);
}

// ---------------------------------------------------------------- editing

void TDataSet::CheckBrowseMode() {
  CheckActive();
  // Data sources are asked to check first; an edit or insert then posts when something changed and
  // cancels otherwise, so leaving an untouched new row discards it.
  DataEvent(deCheckBrowseMode, 0);
  if (FState == dsEdit || FState == dsInsert) {
    UpdateRecord();
    if (FModified)
      Post();
    else
      Cancel();
  }
}

void TDataSet::UpdateRecord() {
  // Post and CheckBrowseMode call this first, so data sources get deUpdateRecord before a row is
  // saved or dropped.
  if (!IsEditMode(FState)) Error(kNotEditing);
  DataEvent(deUpdateRecord, 0);
}

void TDataSet::Edit() {
  if (FState == dsEdit || FState == dsInsert) return;
  CheckActive();
  if (!CanModify()) Error(kReadOnly);
  // Editing an empty dataset starts an insert instead.
  if (FView.empty()) {
    Insert();
    return;
  }
  DoEvent(dekBeforeEdit);
  FEditRec = ActiveRec();
  // The old values are copied so Cancel can restore them and InternalPostEdit receives them with
  // the row.
  FOldValues = FEditRec->Values;
  SetState(dsEdit);
  DataEvent(deRecordChange, 0);
  DoEvent(dekAfterEdit);
}

void TDataSet::Insert() { BeginInsert(false); }
void TDataSet::Append() { BeginInsert(true); }

void TDataSet::BeginInsert(bool AtEnd) {
  CheckBrowseMode();
  if (!CanModify()) Error(kReadOnly);
  DoEvent(dekBeforeInsert);
  DoEvent(dekBeforeScroll);
  auto rec = std::make_unique<Record>();
  rec->Id = FNextId++;
  rec->Values.resize(static_cast<size_t>(FSlotCount));
  // FBeforeInsert is the row to return to if the insert is dropped.
  FBeforeInsert = ActiveRec();
  int n = static_cast<int>(FView.size());
  // Insert places the new row before the current one and Append after the last; an empty view puts
  // it at 0.
  int pos = AtEnd || n == 0 ? n : CurrentPos();
  FView.insert(FView.begin() + pos, rec.get());
  Renumber(static_cast<size_t>(pos));
  // The new row is owned by FInsertRec and is in FView only, not in FRecords or FById, until Post.
  FInsertRec = std::move(rec);
  if (AtEnd) FActiveRecord = FBufferCount - 1;
  Resync(pos);
  FBof = FEof = false;
  FState = dsInsert;
  FModified = false;
  DataEvent(deUpdateState, 0);
  if (OnNewRecord) {
    try {
      OnNewRecord(this);
    } catch (...) {
      DropInsertedRecord();
      FState = dsBrowse;
      DataEvent(deUpdateState, 0);
      Resync(CurrentPos());
      DataEvent(deDataSetChange, 0);
      throw;
    }
  }
  // Values set by OnNewRecord do not count as a change, so leaving the row with no further edit
  // cancels it.
  FModified = false;
  CalculateFields(*FInsertRec);
  DataEvent(deDataSetChange, 0);
  DoEvent(dekAfterInsert);
  DoEvent(dekAfterScroll);
}

bool TDataSet::InsertingAtEnd() const {
  return FState == dsInsert && FInsertRec && FInsertRec->Pos == static_cast<int>(FView.size()) - 1;
}

void TDataSet::DropInsertedRecord() {
  if (!FInsertRec) return;
  int pos = FInsertRec->Pos;
  FView.erase(FView.begin() + pos);
  Renumber(static_cast<size_t>(pos));
  FInsertRec.reset();
  // Goes back to the row that was current before the insert if it is still in the view, else to
  // the position the new row held.
  int target = FBeforeInsert && FBeforeInsert->Pos >= 0 ? FBeforeInsert->Pos : pos;
  FBeforeInsert = nullptr;
  Resync(target);
}

void TDataSet::CheckRequiredFields() {
  // Only writable data fields marked Required are checked, and only for null.
  for (TField* f : FFields.FList)
    if (f->FieldKind() == fkData && f->Required() && !f->ReadOnly() && f->IsNull())
      Error("Field '" + f->DisplayName() + "' must have a value");
}

void TDataSet::Post() {
  UpdateRecord();
  if (FState != dsEdit && FState != dsInsert) return;
  DataEvent(deCheckBrowseMode, 0);
  DoEvent(dekBeforePost);
  CheckRequiredFields();
  // The row being edited, whichever buffered row a control made active meanwhile.
  Record* rec = FState == dsEdit ? FEditRec : FInsertRec.get();
  // The post is retried until it succeeds or OnPostError picks daFail or daAbort; daFail rethrows
  // the error and daAbort calls Abort.
  for (;;) {
    try {
      if (FState == dsEdit)
        InternalPostEdit(*rec, FOldValues);
      else
        InternalPostInsert(*rec);
      break;
    } catch (EDatabaseError& e) {
      TDataAction action = daFail;
      if (OnPostError) OnPostError(this, e, action);
      if (action == daFail) throw;
      if (action == daAbort) Abort();
    }
  }
  if (FState == dsInsert) {
    // The new row takes its place in row order next to its neighbours in the cursor.
    Record* r = FInsertRec.get();
    size_t at = FRecords.size();
    // The row goes in at the store index of the next row in the view, else after the previous one,
    // else at the end; RenumberStore then fixes Store from there. Example: neighbours with Store 2
    // and 5 put it at index 5.
    if (r->Pos + 1 < static_cast<int>(FView.size())) {
      at = static_cast<size_t>(StoreIndex(FView[static_cast<size_t>(r->Pos + 1)]));
    } else if (r->Pos > 0) {
      at = static_cast<size_t>(StoreIndex(FView[static_cast<size_t>(r->Pos - 1)]) + 1);
    }
    FRecords.insert(FRecords.begin() + static_cast<std::ptrdiff_t>(at), std::move(FInsertRec));
    RenumberStore(at);
    // Only now is the row reachable by Id, so its bookmark starts to resolve.
    FById[r->Id] = r;
    FBeforeInsert = nullptr;
  }
  FOldValues.clear();
  FEditRec = nullptr;
  FState = dsBrowse;
  FModified = false;
  DataEvent(deUpdateState, 0);
  int pos = CurrentPos();
  if (FFiltered && (FFilterExpr || OnFilterRecord) && !RecordMatchesFilter(*rec)) {
    // The row no longer passes the filter: it leaves the cursor.
    int at = rec->Pos;
    FView.erase(FView.begin() + at);
    rec->Pos = -1;
    Renumber(static_cast<size_t>(at));
  }
  // Resync clamps the saved position, so a row leaving the end of the view leaves the window on
  // the new last row.
  Resync(pos);
  DataEvent(deDataSetChange, 0);
  DoEvent(dekAfterPost);
}

void TDataSet::Cancel() {
  // Outside edit or insert this does nothing and fires no events.
  if (FState != dsEdit && FState != dsInsert) return;
  DataEvent(deCheckBrowseMode, 0);
  DoEvent(dekBeforeCancel);
  if (FState == dsInsert) {
    DropInsertedRecord();
  } else if (FEditRec) {
    FEditRec->Values = FOldValues;
  }
  FOldValues.clear();
  FEditRec = nullptr;
  FState = dsBrowse;
  FModified = false;
  DataEvent(deUpdateState, 0);
  Resync(CurrentPos());
  DataEvent(deDataSetChange, 0);
  DoEvent(dekAfterCancel);
}

void TDataSet::Delete() {
  CheckActive();
  // Deleting during an insert only discards the new row.
  if (FState == dsInsert) {
    Cancel();
    return;
  }
  if (FView.empty()) Error("Cannot perform this operation on an empty dataset");
  if (!CanModify()) Error(kReadOnly);
  DataEvent(deCheckBrowseMode, 0);
  DoEvent(dekBeforeDelete);
  DoEvent(dekBeforeScroll);
  Record* rec = ActiveRec();
  // The delete is retried until it succeeds or OnDeleteError picks daFail or daAbort.
  for (;;) {
    try {
      InternalDeleteRecord(*rec);
      break;
    } catch (EDatabaseError& e) {
      TDataAction action = daFail;
      if (OnDeleteError) OnDeleteError(this, e, action);
      if (action == daFail) throw;
      if (action == daAbort) Abort();
    }
  }
  int pos = rec->Pos;
  FView.erase(FView.begin() + pos);
  Renumber(static_cast<size_t>(pos));
  // The row leaves the view, the Id map and FRecords, which frees it; bookmarks to it stop
  // resolving.
  FById.erase(rec->Id);
  // Only the rows after the deleted one move: a deletion costs what it shifts.
  const size_t at = static_cast<size_t>(StoreIndex(rec));
  FRecords.erase(FRecords.begin() + static_cast<std::ptrdiff_t>(at));
  RenumberStore(at);
  FOldValues.clear();
  FEditRec = nullptr;
  if (FState != dsBrowse) {
    FState = dsBrowse;
    FModified = false;
    DataEvent(deUpdateState, 0);
  }
  // The window returns to the same position, which now holds the following row, or the new last
  // row.
  Resync(pos);
  FBof = FEof = FView.empty();
  DataEvent(deDataSetChange, 0);
  DoEvent(dekAfterDelete);
  DoEvent(dekAfterScroll);
}

// The base class reloads nothing, so a plain Refresh only refilters and recalculates the rows it
// has.
void TDataSet::InternalRefresh() {}

void TDataSet::Refresh() {
  CheckBrowseMode();
  DoEvent(dekBeforeRefresh);
  Record* cur = ActiveRec();
  uint64_t curId = cur ? cur->Id : 0;
  int pos = CurrentPos();
  // Maps each row's RowId to its Id so rows reloaded with the same RowId keep their Ids; the map
  // is emptied on every exit.
  FRefreshIds.clear();
  for (auto& r : FRecords)
    if (r->RowId != 0) FRefreshIds[r->RowId] = r->Id;
  try {
    InternalRefresh();
  } catch (...) {
    FRefreshIds.clear();
    throw;
  }
  FRefreshIds.clear();
  // Rows are padded to their calculated slots again before the view is rebuilt.
  for (auto& r : FRecords) r->Values.resize(static_cast<size_t>(FSlotCount));
  RebuildView();
  auto it = FById.find(curId);
  // The current row is found again by Id; if it is gone or filtered out, the old position is used
  // and clamped by Resync.
  if (it != FById.end() && it->second->Pos >= 0) pos = it->second->Pos;
  Resync(pos);
  FBof = FEof = false;
  if (FView.empty()) FBof = FEof = true;
  DataEvent(deDataSetChange, 0);
  DoEvent(dekAfterRefresh);
}

// ---------------------------------------------------------------- bookmarks

namespace {
TBookmark EncodeId(uint64_t Id) {
  // Stores the Id as 8 bytes, least significant first; DecodeId reverses it.
  TBookmark b(8, '\0');
  for (int i = 0; i < 8; ++i) b[static_cast<size_t>(i)] = static_cast<char>((Id >> (8 * i)) & 0xFF);
  return b;
}
uint64_t DecodeId(const TBookmark& B) {
  // Anything that is not exactly 8 bytes decodes as 0.
  if (B.size() != 8) return 0;
  uint64_t id = 0;
  for (int i = 0; i < 8; ++i) id |= static_cast<uint64_t>(static_cast<unsigned char>(B[static_cast<size_t>(i)])) << (8 * i);
  return id;
}
}  // namespace

TBookmark TDataSet::Bookmark() const {
  // No bookmark when closed or in insert mode, where the new row has no entry in FById yet.
  if (FState == dsInactive || FState == dsInsert) return {};
  Record* r = ActiveRec();
  return r ? EncodeId(r->Id) : TBookmark();
}

Record* TDataSet::RecordOfBookmark(const TBookmark& Value) const {
  auto it = FById.find(DecodeId(Value));
  return it == FById.end() ? nullptr : it->second;
}

bool TDataSet::BookmarkValid(const TBookmark& Value) const {
  if (FState == dsInactive) return false;
  Record* r = RecordOfBookmark(Value);
  // A row filtered out of the view still exists, but its bookmark is not valid.
  return r && r->Pos >= 0;
}

void TDataSet::GotoBookmark(const TBookmark& Value) {
  CheckBrowseMode();
  Record* r = RecordOfBookmark(Value);
  if (!r || r->Pos < 0) Error("Record not found");
  GotoPos(r->Pos);
}

void TDataSet::RenumberStore(size_t From) {
  for (size_t i = From; i < FRecords.size(); ++i) FRecords[i]->Store = static_cast<int>(i);
}

int TDataSet::CompareBookmarks(const TBookmark& Bookmark1, const TBookmark& Bookmark2) const {
  // Empty bookmarks sort before any other and equal each other.
  if (Bookmark1.empty() || Bookmark2.empty()) return Bookmark1.empty() ? (Bookmark2.empty() ? 0 : -1) : 1;
  uint64_t a = DecodeId(Bookmark1), b = DecodeId(Bookmark2);
  if (a == b) return 0;
  Record* ra = RecordOfBookmark(Bookmark1);
  Record* rb = RecordOfBookmark(Bookmark2);
  // Rows still present compare by store order, so the result follows row order rather than
  // creation order.
  if (ra && rb) return StoreIndex(ra) < StoreIndex(rb) ? -1 : 1;
  return a < b ? -1 : 1;  // a deleted row: creation order is all that is left
}

// ---------------------------------------------------------------- searching

namespace {
// A key as its field stores it; nullopt when it cannot be stored there (it matches no value).
std::optional<Value> StoredKey(const TField* Field, const Value& Key) {
  // A null key is kept as is; a key the field cannot convert becomes nullopt.
  if (data::IsNullValue(Key)) return Key;
  try {
    return Field->ConvertForStorage(Key);
  } catch (const Exception&) {
    return std::nullopt;
  }
}

// Key is a key as StoredKey gives it.
bool KeyMatches(const TField* Field, const Value& FieldValue, const std::optional<Value>& Key, TLocateOptions Options) {
  const bool nullKey = Key && data::IsNullValue(*Key);
  // Null matches only null; a null key matches nothing else.
  if (nullKey || data::IsNullValue(FieldValue)) return nullKey && data::IsNullValue(FieldValue);
  if (!Key) return false;
  const Value& k = *Key;
  if (auto s = std::get_if<std::string>(&FieldValue)) {
    std::string a = *s, b = std::get<std::string>(k);
    if (Options & loCaseInsensitive) {
      a = AnsiLowerCase(a);
      b = AnsiLowerCase(b);
    }
    // A partial key compares a prefix: with case-insensitive matching too, "Smithson" matches the
    // key "smi".
    if (Options & loPartialKey) return a.compare(0, b.size(), b) == 0;
    return a == b;
  }
  // Both values are scaled by 86400000, the milliseconds in a day, and rounded, so two times match
  // when they round to the same millisecond.
  if (data::StorageOf(Field->DataType()) == data::Storage::DateTime)
    return std::llround(std::get<double>(FieldValue) * 86400000.0) == std::llround(std::get<double>(k) * 86400000.0);
  return FieldValue == k;
}
}  // namespace

int TDataSet::FindRecord(const std::vector<TField*>& Keys, const std::vector<Value>& Values,
                         TLocateOptions Options) {
  if (Keys.size() != Values.size() || Keys.empty()) Error("Number of values does not match the number of fields");
  // Any calculated or lookup key means each walked row gets its calculated fields worked out
  // before comparing.
  bool calc = std::any_of(Keys.begin(), Keys.end(), [](TField* f) { return f->FieldKind() != fkData; });
  // Each key is converted once: a long table is walked at moments that cannot wait.
  std::vector<std::optional<Value>> stored;
  for (size_t i = 0; i < Keys.size(); ++i) stored.push_back(StoredKey(Keys[i], Values[i]));
  // Walks the view in order and returns the Pos of the first match, or -1; rows filtered out are
  // never matched.
  for (Record* r : FView) {
    if (calc) CalculateFields(*r);
    bool match = true;
    for (size_t i = 0; i < Keys.size() && match; ++i) {
      int slot = Keys[i]->FSlot;
      const Value& v = r->Values[static_cast<size_t>(slot)];
      match = KeyMatches(Keys[i], v, stored[i], Options);
    }
    if (match) return r->Pos;
  }
  return -1;
}

std::vector<Value> TDataSet::KeyValuesFor(const std::vector<TField*>& Keys, const Variant& Values) const {
  std::vector<Variant> items = Keys.size() == 1 && !VarIsArray(Values) ? std::vector<Variant>{Values}
                                                                        : data::VariantItems(Values);
  if (items.size() != Keys.size()) Error("Number of values does not match the number of fields");
  std::vector<Value> out;
  for (size_t i = 0; i < Keys.size(); ++i) {
    // A key of another kind than its field is kept as text; it matches nothing then.
    bool convertible = true;
    try {
      out.push_back(data::FromVariant(items[i], Keys[i]->DataType()));
    } catch (const Exception&) {
      convertible = false;
    }
    if (!convertible) out.emplace_back(std::in_place_type<std::string>, VarToStr(items[i]));
  }
  return out;
}

bool TDataSet::Locate(const std::string& KeyFields, const Variant& KeyValues, TLocateOptions Options) {
  CheckBrowseMode();
  std::vector<TField*> keys = GetFieldList(KeyFields);
  int pos = FindRecord(keys, KeyValuesFor(keys, KeyValues), Options);
  // Without a match the current row stays where it was.
  if (pos < 0) return false;
  GotoPos(pos);
  return true;
}

TBookmark TDataSet::FindBookmark(const std::string& KeyFields, const Variant& KeyValues, TLocateOptions Options) {
  CheckBrowseMode();
  std::vector<TField*> keys = GetFieldList(KeyFields);
  int pos = FindRecord(keys, KeyValuesFor(keys, KeyValues), Options);
  // Calculated keys were worked out for the rows walked; the current row gets its own back.
  if (Record* a = ActiveRec()) CalculateFields(*a);
  return pos < 0 ? TBookmark() : EncodeId(FView[static_cast<size_t>(pos)]->Id);
}

Variant TDataSet::Lookup(const std::string& KeyFields, const Variant& KeyValues, const std::string& ResultFields) {
  std::vector<TField*> results = GetFieldList(ResultFields);
  std::vector<Value> values = LookupValues(KeyFields, KeyValuesFor(GetFieldList(KeyFields), KeyValues), ResultFields);
  // No match gives a null variant; one result field gives its value, several an array in list
  // order.
  if (values.empty()) return Variant::Null();
  if (results.size() == 1) return data::ToVariant(values[0], results[0]->DataType());
  std::vector<Variant> items;
  for (size_t i = 0; i < results.size(); ++i) items.push_back(data::ToVariant(values[i], results[i]->DataType()));
  return VarArrayOf(items);
}

std::vector<Value> TDataSet::LookupValues(const std::string& KeyFields, const std::vector<Value>& KeyValues,
                                          const std::string& ResultFields) {
  CheckBrowseMode();
  std::vector<TField*> results = GetFieldList(ResultFields);
  // Options 0 asks for an exact, case-sensitive match.
  int pos = FindRecord(GetFieldList(KeyFields), KeyValues, 0);
  if (pos < 0) return {};
  Record& r = *FView[static_cast<size_t>(pos)];
  // The found row's calculated fields are refreshed, so results from calculated or lookup fields
  // are current.
  CalculateFields(r);
  std::vector<Value> out;
  for (TField* f : results) out.push_back(r.Values[static_cast<size_t>(f->FSlot)]);
  if (Record* a = ActiveRec(); a && a != &r) CalculateFields(*a);
  return out;
}

// ---------------------------------------------------------------- filtering

void TDataSet::SetFilter(const std::string& Value) {
  if (Value == FFilter) return;
  // The old text is put back if refiltering raises, and the error goes on.
  std::string old = FFilter;
  FFilter = Value;
  // When not filtering, or closed, only the text is stored; it is used at the next open or when
  // Filtered turns on.
  if (FFiltered && Active()) {
    try {
      RefilterRecords();
    } catch (...) {
      FFilter = old;
      throw;
    }
  }
}

void TDataSet::SetFiltered(bool Value) {
  if (Value == FFiltered) return;
  FFiltered = Value;
  if (Active()) {
    try {
      RefilterRecords();
    } catch (...) {
      // On failure the flag is turned back and the view rebuilt with it before the error goes on.
      FFiltered = !Value;
      RefilterRecords();
      throw;
    }
  }
}

void TDataSet::SetFilterOptions(TFilterOptions Value) {
  if (Value == FFilterOptions) return;
  FFilterOptions = Value;
  if (FFiltered && Active()) RefilterRecords();
}

void TDataSet::RefilterRecords() {
  // Pending edits are posted or cancelled before the view changes; the expression is rebuilt from
  // the current text and options, and the cursor returns to the first row.
  CheckBrowseMode();
  std::unique_ptr<data::FilterExpression> expr;
  if (FFiltered && !FFilter.empty()) expr = std::make_unique<data::FilterExpression>(FFilter, this, FFilterOptions);
  FFilterExpr = std::move(expr);
  RebuildView();
  FActiveRecord = 0;
  Resync(0);
  FBof = true;
  FEof = FView.empty();
  DataEvent(deDataSetChange, 0);
}

// ---------------------------------------------------------------- notices

void TDataSet::DisableControls() {
  // Calls nest by count; only the outermost records the state and clears any owed event.
  if (FDisableCount == 0) {
    FDisableState = FState;
    FEnableEvent = -1;
  }
  ++FDisableCount;
}

void TDataSet::EnableControls() {
  // Extra calls are ignored; only the call that brings the count to zero sends notices.
  if (FDisableCount == 0) return;
  if (--FDisableCount > 0) return;
  int owed = FEnableEvent;
  FEnableEvent = -1;
  // A state change while disabled is reported once, and an owed change or layout notice follows if
  // the dataset is still open.
  if (FDisableState != FState) DataEvent(deUpdateState, 0);
  if (FState != dsInactive && owed >= 0) DataEvent(static_cast<TDataEvent>(owed), 0);
}

void TDataSet::DataEvent(TDataEvent Event, intptr_t Info) {
  // Field changes are handled before the disabled check, so FModified and calculated fields stay
  // right while controls are disabled.
  if (Event == deFieldChange) {
    TField* f = reinterpret_cast<TField*>(Info);
    if (f->FieldKind() == fkData) FModified = true;
    if (FAutoCalcFields && IsEditMode(FState))
      if (Record* r = ActiveRec()) CalculateFields(*r);
  }
  if (ControlsDisabled() && Event != deUpdateRecord && Event != deCheckBrowseMode && Event != deFocusControl) {
    // While disabled, notices merge into one owed event: closing or a layout change owes
    // deLayoutChange, which nothing downgrades, and other non-state notices owe deDataSetChange.
    if ((Event == deUpdateState && FState == dsInactive) || Event == deLayoutChange)
      FEnableEvent = deLayoutChange;
    else if (Event != deUpdateState && FEnableEvent != deLayoutChange)
      FEnableEvent = deDataSetChange;
    return;
  }
  // Dispatches over a copy, skipping any source that an earlier one detached during the same
  // notice.
  std::vector<TDataSource*> sources = FDataSources;
  for (TDataSource* ds : sources)
    if (std::find(FDataSources.begin(), FDataSources.end(), ds) != FDataSources.end()) ds->DataEvent(Event, Info);
}
