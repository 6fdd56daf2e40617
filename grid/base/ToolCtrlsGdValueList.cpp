// The distinct values of a field over a data set, and the data link that reports data events.
#include "grid/base/ToolCtrlsGd.h"

void TDataLinkGd::DataEvent(TDataEvent Event, intptr_t Info) {
  TDataLink::DataEvent(Event, Info);
  if (OnDataEvent) OnDataEvent(Event, Info);
}

TDatasetFieldValueListGd::TDatasetFieldValueListGd()
    : FValues(std::make_unique<TStringList>()),
      FDataSource(std::make_unique<TDataSource>(nullptr)),
      FDataLink(std::make_unique<TDataLinkGd>()) {
  FValues->SetSorted(true);
  FValues->SetDuplicates(dupIgnore);
  FDataLink->SetDataSource(FDataSource.get());
  FDataLink->OnDataEvent = [this](TDataEvent Event, intptr_t Info) { NoteDataEvent(Event, Info); };
}

TDatasetFieldValueListGd::~TDatasetFieldValueListGd() {
  FDataLink->OnDataEvent = nullptr;
  FDataSource->SetDataSet(nullptr);
  FDataLink->SetDataSource(nullptr);
}

void TDatasetFieldValueListGd::ChangeFieldName(const std::string& Name) {
  if (Name == FFieldName) return;
  FFieldName = Name;
  FValuesOutOfDate = true;
}

void TDatasetFieldValueListGd::ChangeDataSet(TDataSet* DataSet) {
  if (DataSet == FDataLink->DataSet()) return;
  FDataSource->SetDataSet(DataSet);
  FValuesOutOfDate = true;
}

TDataSet* TDatasetFieldValueListGd::GetDataSet() const { return FDataSource->DataSet(); }

void TDatasetFieldValueListGd::NoteDataEvent(TDataEvent Event, intptr_t) {
  if (Event == deDataSetChange || Event == dePropertyChange || Event == deFieldListChange) FValuesOutOfDate = true;
}

TStrings* TDatasetFieldValueListGd::GetValues() {
  if (FValuesOutOfDate) RebuildValues();
  return FValues.get();
}

void TDatasetFieldValueListGd::RebuildValues() {
  FValues->Clear();
  TDataSet* dataSet = GetDataSet();
  TField* field = dataSet && dataSet->Active() ? dataSet->FindField(FFieldName) : nullptr;
  if (!field) return;  // stays out of date: the next request tries again
  dataSet->DisableControls();
  try {
    dataSet->First();
    while (!dataSet->Eof()) {
      FValues->Add(field->DisplayText());
      dataSet->Next();
    }
  } catch (...) {
    dataSet->EnableControls();
    throw;
  }
  // Enabling reports the walk as a data set change: the list is up to date all the same.
  dataSet->EnableControls();
  FValuesOutOfDate = false;
}
