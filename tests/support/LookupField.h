#pragma once
// A lookup field for data fixtures: a string field of a data set that shows, for the key in one
// of its fields, a field of the list record with that key.
#include <string>

#include "platform/data/Fields.h"

namespace test {

// Adds to Data (owned by Owner) the string field Name of Size characters: the Result field of
// the List record whose ListKey equals Data's KeyField.
inline TStringField* AddLookupField(TComponent* Owner, TDataSet* Data, const std::string& Name, int Size,
                                    const std::string& KeyField, TDataSet* List, const std::string& ListKey,
                                    const std::string& Result) {
  auto* field = new TStringField(Owner);
  field->SetFieldName(Name);
  field->SetSize(Size);
  field->SetFieldKind(fkLookup);
  field->SetKeyFields(KeyField);
  field->SetLookupDataSet(List);
  field->SetLookupKeyFields(ListKey);
  field->SetLookupResultField(Result);
  field->SetDataSet(Data);
  return field;
}

}  // namespace test
