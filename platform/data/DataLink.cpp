/*
 * Carries notices from a dataset to data-aware controls. The dataset calls TDataSource::DataEvent,
 * which tracks its own state and forwards each notice through NotifyLinks to its registered
 * TDataLink objects. Each link turns a notice into virtual hooks such as RecordChanged,
 * DataSetChanged and DataSetScrolled, and keeps FFirstRecord so that its window of FBufferCount
 * rows covers the dataset's active buffer row. A source and its dataset list each other, as do a
 * link and its source, and joins and leaves ask the dataset to UpdateBufferCount. TFieldDataLink
 * narrows the hooks to one field, found by name again whenever the link activates or the layout
 * changes.
 */
#include "platform/data/DataLink.h"

#include <algorithm>

// ---------------------------------------------------------------- TDataSource

static const classes::TPublished<TDataSource, TComponent> DataSourceInfo([](auto& p) {
  // These defaults match the initial values of FAutoEdit and FEnabled.
  p.Bool("AutoEdit", &TDataSource::AutoEdit, &TDataSource::SetAutoEdit).Default(true);
  p.Component("DataSet", &TDataSource::DataSet, &TDataSource::SetDataSet);
  p.Bool("Enabled", &TDataSource::Enabled, &TDataSource::SetEnabled).Default(true);
  p.Event("OnDataChange", &TDataSource::OnDataChange);
  p.Event("OnStateChange", &TDataSource::OnStateChange);
  p.Event("OnUpdateData", &TDataSource::OnUpdateData);
});

TDataSource::TDataSource(TComponent* AOwner) : TComponent(AOwner) {}

TDataSource::~TDataSource() {
  // Detaching first makes UpdateState report dsInactive to the links while they are still
  // registered; the csDestroying check then skips the source's own handlers. Each
  // SetDataSource(nullptr) in the loop removes that link from FDataLinks, which shrinks the list
  // until the loop ends.
  SetDataSet(nullptr);
  while (!FDataLinks.empty()) FDataLinks.back()->SetDataSource(nullptr);
}

void TDataSource::SetDataSet(TDataSet* Value) {
  if (Value == FDataSet) return;
  if (FDataSet) {
    auto& l = FDataSet->FDataSources;
    l.erase(std::remove(l.begin(), l.end(), this), l.end());
    FDataSet->RemoveFreeNotification(this);
    TDataSet* old = FDataSet;
    // FDataSet is cleared before the old dataset recounts, so DataSet() and IsLinkedTo(old)
    // already answer as detached during the recount.
    FDataSet = nullptr;
    old->UpdateBufferCount();
    // The links leave the old dataset before they join the new one, also when both are open.
    if (Value) UpdateState();
  }
  FDataSet = Value;
  if (Value) {
    Value->FDataSources.push_back(this);
    Value->FreeNotification(this);
    Value->UpdateBufferCount();
  }
  // When the source only detaches, this is its single state update, and it yields dsInactive.
  UpdateState();
}

void TDataSource::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FDataSet) SetDataSet(nullptr);
}

void TDataSource::SetEnabled(bool Value) {
  FEnabled = Value;
  UpdateState();
}

void TDataSource::Edit() {
  // FState is taken from FDataSet in UpdateState, and a missing dataset maps to dsInactive rather
  // than dsBrowse.
  if (FAutoEdit && FState == dsBrowse) FDataSet->Edit();
}

bool TDataSource::IsLinkedTo(TDataSet* DataSet) const { return DataSet && FDataSet == DataSet; }

void TDataSource::UpdateState() {
  // A disabled source, or one with no dataset, counts as inactive.
  TDataSetState s = FEnabled && FDataSet ? FDataSet->State() : dsInactive;
  // Calculating and filtering are passing states of one row; links do not see them.
  if (s == dsCalcFields || s == dsFilter || s == dsOpening) return;
  if (s == FState) return;
  const TDataSetState prior = FState;
  FState = s;
  // The links are told before the csDestroying check, so they still follow state changes during
  // destruction.
  NotifyLinks(deUpdateState, 0);
  if (HasState(csDestroying)) return;
  if (OnStateChange) OnStateChange(this);
  // A data set that opens shows its first row: the source's data-change handler hears of it.
  if (prior == dsInactive && OnDataChange) OnDataChange(this, nullptr);
}

void TDataSource::NotifyLinks(TDataEvent Event, intptr_t Info) {
  // Single-row links first, as the platform does, then the multi-row ones (grids).
  std::vector<TDataLink*> links = FDataLinks;
  auto alive = [&](TDataLink* l) { return std::find(FDataLinks.begin(), FDataLinks.end(), l) != FDataLinks.end(); };
  for (TDataLink* l : links)
    if (alive(l) && l->FBufferCount == 1) l->DataEvent(Event, Info);
  for (TDataLink* l : links)
    if (alive(l) && l->FBufferCount > 1) l->DataEvent(Event, Info);
}

void TDataSource::DataEvent(TDataEvent Event, intptr_t Info) {
  if (Event == deUpdateState) {
    UpdateState();
    return;
  }
  // An inactive source drops every notice except deUpdateState.
  if (FState == dsInactive) return;
  NotifyLinks(Event, Info);
  switch (Event) {
    case deFieldChange:
      // For deFieldChange, Info carries the TField pointer.
      if (OnDataChange) OnDataChange(this, reinterpret_cast<TField*>(Info));
      break;
    case deRecordChange: case deDataSetChange: case deDataSetScroll: case deLayoutChange:
      if (OnDataChange) OnDataChange(this, nullptr);
      break;
    case deUpdateRecord:
      if (OnUpdateData) OnUpdateData(this);
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------- TDataLink

TDataLink::TDataLink() = default;

TDataLink::~TDataLink() {
  if (FDataSource) {
    auto& l = FDataSource->FDataLinks;
    l.erase(std::remove(l.begin(), l.end(), this), l.end());
    if (TDataSet* ds = FDataSource->DataSet()) ds->UpdateBufferCount();
    FDataSource = nullptr;
  }
}

void TDataLink::SetDataSource(TDataSource* Value) {
  if (Value == FDataSource) return;
  // A link marked DataSourceFixed refuses a new source through DatabaseError, before any list is
  // touched.
  if (FDataSourceFixed) DatabaseError("Operation not allowed in a DBCtrlGrid");
  if (FDataSource) {
    auto& l = FDataSource->FDataLinks;
    l.erase(std::remove(l.begin(), l.end(), this), l.end());
    if (TDataSet* ds = FDataSource->DataSet()) ds->UpdateBufferCount();
  }
  FDataSource = Value;
  if (Value) {
    Value->FDataLinks.push_back(this);
    if (TDataSet* ds = Value->DataSet()) ds->UpdateBufferCount();
  }
  UpdateState();
}

void TDataLink::SetReadOnly(bool Value) {
  if (FReadOnly == Value) return;
  FReadOnly = Value;
  UpdateState();
}

void TDataLink::UpdateState() {
  SetActive(FDataSource && FDataSource->State() != dsInactive);
  // Editing needs an edit-mode state on the source and a link that is not read-only.
  SetEditing(FDataSource && IsEditMode(FDataSource->State()) && !FReadOnly);
}

void TDataLink::SetActive(bool Value) {
  if (FActive == Value) return;
  FActive = Value;
  // On activation the window is clamped around the active row; on deactivation it is reset to
  // start at row 0.
  if (Value)
    UpdateRange();
  else
    FFirstRecord = 0;
  ActiveChanged();
}

void TDataLink::SetEditing(bool Value) {
  if (FEditing == Value) return;
  FEditing = Value;
  EditingChanged();
}

void TDataLink::UpdateRange() {
  TDataSet* ds = DataSet();
  if (!ds) return;
  // Example: link FBufferCount 3, dataset FActiveRecord 4, dataset FBufferCount 6 gives lo = 2 and
  // hi = min(3, 4) = 3, so an FFirstRecord of 0 becomes 2. The window is then rows 2 to 4, which
  // holds the active row 4.
  int lo = std::max(0, ds->FActiveRecord - FBufferCount + 1);
  int hi = std::max(0, ds->FBufferCount - FBufferCount);
  hi = std::min(hi, ds->FActiveRecord);
  if (FFirstRecord < lo) FFirstRecord = lo;
  if (FFirstRecord > hi) FFirstRecord = hi;
}

int TDataLink::ActiveRecord() const {
  TDataSet* ds = DataSet();
  if (!ds || !FActive || ds->State() == dsSetKey) return 0;
  return ds->FActiveRecord - FFirstRecord;
}

void TDataLink::SetActiveRecord(int Value) {
  TDataSet* ds = DataSet();
  if (!ds || !FActive || ds->State() == dsSetKey) return;
  // This writes the dataset's active buffer row directly and sends no notice.
  ds->FActiveRecord = Value + FFirstRecord;
}

void TDataLink::SetBufferCount(int Value) {
  if (Value < 1) Value = 1;
  if (FBufferCount == Value) return;
  FBufferCount = Value;
  TDataSet* ds = DataSet();
  // The window is clamped both before and after the recount, because the recount can change the
  // dataset's FBufferCount that bounds hi.
  if (FActive) UpdateRange();
  if (ds) ds->UpdateBufferCount();
  if (FActive) UpdateRange();
}

int TDataLink::RecordCount() const {
  TDataSet* ds = DataSet();
  if (!ds || !FActive) return 0;
  if (ds->State() == dsSetKey) return 1;
  // Example: FRecordCount 10, FFirstRecord 8 and FBufferCount 5 give 2 rows.
  return std::clamp(ds->FRecordCount - FFirstRecord, 0, FBufferCount);
}

bool TDataLink::Bof() const { return DataSet() ? DataSet()->Bof() : true; }
bool TDataLink::Eof() const { return DataSet() ? DataSet()->Eof() : true; }

bool TDataLink::Edit() {
  if (!FReadOnly && FDataSource) FDataSource->Edit();
  return FEditing;
}

void TDataLink::UpdateRecord() {
  // While FUpdating is set, DataEvent ignores field and record notices caused by the write-back.
  // The flag is cleared on the error path too, and the exception is rethrown.
  FUpdating = true;
  try {
    UpdateData();
  } catch (...) {
    FUpdating = false;
    throw;
  }
  FUpdating = false;
}

int TDataLink::MoveBy(int Distance) { return DataSet() ? DataSet()->MoveBy(Distance) : 0; }

void TDataLink::DataEvent(TDataEvent Event, intptr_t Info) {
  if (Event == deUpdateState) {
    UpdateState();
    return;
  }
  if (!FActive) return;
  switch (Event) {
    case deFieldChange: case deRecordChange:
      if (!FUpdating) RecordChanged(Event == deFieldChange ? reinterpret_cast<TField*>(Info) : nullptr);
      break;
    case deDataSetChange: case deDataSetScroll: case deLayoutChange: {
      int count = 0;
      TDataSet* ds = DataSet();
      if (ds->State() != dsSetKey) {
        int active = ds->FActiveRecord;
        // Info shifts the window by the distance the dataset moved its buffers. Example:
        // FFirstRecord 2, Info 0 and FBufferCount 3 give first 2 and last 4. With active row 6,
        // count is 2 and FFirstRecord becomes 4. That count is what DataSetScrolled receives.
        int first = FFirstRecord + static_cast<int>(Info);
        int last = first + FBufferCount - 1;
        if (active > last)
          count = active - last;
        else if (active < first)
          count = active - first;
        FFirstRecord = first + count;
      }
      if (Event == deDataSetChange)
        DataSetChanged();
      else if (Event == deDataSetScroll)
        DataSetScrolled(count);
      else
        LayoutChanged();
      break;
    }
    case deUpdateRecord:
      UpdateRecord();
      break;
    case deCheckBrowseMode:
      CheckBrowseMode();
      break;
    case deFocusControl: {
      TField* f = reinterpret_cast<TField*>(Info);
      // Any clearing of f by the handler is not used here.
      FocusControl(&f);
      break;
    }
    default:
      break;
  }
}

// UTF-8 text runs left to right here; no locale of this platform reverses the layout.
bool RightToLeftLocale() { return false; }

// ---------------------------------------------------------------- TFieldDataLink

void TFieldDataLink::SetFieldName(const std::string& Value) {
  if (FFieldName == Value) return;
  FFieldName = Value;
  UpdateField();
}

void TFieldDataLink::SetField(TField* Value) {
  if (FField == Value) return;
  FField = Value;
  EditingChanged();
  RecordChanged(nullptr);
}

void TFieldDataLink::UpdateField() {
  if (Active() && !FFieldName.empty()) {
    // Clearing first makes the hooks in SetField run even when FieldByName returns the same field,
    // which its equality check would otherwise skip.
    SetField(nullptr);
    SetField(DataSet()->FieldByName(FFieldName));
  } else {
    SetField(nullptr);
  }
}

bool TFieldDataLink::CanModify() const { return !ReadOnly() && FField && FField->CanModify(); }

bool TFieldDataLink::Edit() {
  if (CanModify()) TDataLink::Edit();
  return Editing();
}

void TFieldDataLink::ActiveChanged() {
  UpdateField();
  if (OnActiveChange) OnActiveChange(this);
}

void TFieldDataLink::EditingChanged() {
  if (OnEditingChange) OnEditingChange(this);
}

void TFieldDataLink::FocusControl(TField** Field) {
  // Only a request for this link's own field is answered. It is marked as handled only when the
  // control reports that it took focus.
  if (*Field && *Field == FField && OnFocusRequest && OnFocusRequest()) *Field = nullptr;
}

void TFieldDataLink::LayoutChanged() { UpdateField(); }

void TFieldDataLink::RecordChanged(TField* Field) {
  // A null Field means the whole record changed. Reloading the control discards its pending
  // change, so FModified is reset.
  if (!Field || Field == FField) {
    if (OnDataChange) OnDataChange(this);
    FModified = false;
  }
}

void TFieldDataLink::UpdateData() {
  if (FModified) {
    // Write-back happens only for a modified control with a resolved field. The flag is cleared
    // either way.
    if (FField && OnUpdateData) OnUpdateData(this);
    FModified = false;
  }
}
