// Editing cells in place: whether and how the editor shows, the text it is loaded with, and
// how the edited text travels back into the record (pick lists, key lists, lookup fields and
// memos included).
#include <algorithm>

#include "grid/DBGridGd.h"
#include "platform/data/DBError.h"
#include "platform/data/Fields.h"
#include "platform/rtl/Strings.h"

namespace {

// A lookup field's key fields can all be changed (a plain field: itself).
bool FieldCanModifyGd(TField* Field) {
  if (Field->FieldKind() != fkLookup) return Field->CanModify();
  if (Field->KeyFields().empty() || !Field->DataSet()) return false;
  const std::vector<TField*> keys = Field->DataSet()->GetFieldList(Field->KeyFields());
  return !keys.empty() && std::all_of(keys.begin(), keys.end(), [](TField* F) { return F->CanModify(); });
}

bool IsMemoText(TField* Field, bool DrawMemoText) { return DrawMemoText && Field->DataType() == ftMemo; }

// A memo's lines with CR LF breaks (as the editor shows them).
std::string WithCrLf(const std::string& Text) {
  std::string out;
  for (size_t i = 0; i < Text.size(); ++i) {
    if (Text[i] == '\n' && (i == 0 || Text[i - 1] != '\r')) out += '\r';
    out += Text[i];
  }
  return out;
}

// The position of Text in List, in any letter case; -1 when absent.
int FindInList(TStrings* List, const std::string& Text) {
  for (int i = 0; i < List->Count(); ++i)
    if (AnsiSameText(List->Strings(i), Text)) return i;
  return -1;
}

// The key value of a lookup field's record whose result field shows Text, or Null.
Variant LookupKeyOfText(TField* Field, const std::string& Text) {
  TDataSet* lookup = Field->LookupDataSet();
  if (!lookup || !lookup->Active()) return Variant::Null();
  try {
    if (!lookup->Locate(Field->LookupResultField(), Variant(Text), {loCaseInsensitive})) return Variant::Null();
    const std::vector<TField*> keys = lookup->GetFieldList(Field->LookupKeyFields());
    if (keys.size() == 1) return keys.front()->Value();
    std::vector<Variant> values;
    for (TField* key : keys) values.push_back(key->Value());
    return VarArrayOf(std::move(values));
  } catch (const Exception&) {
    return Variant::Null();
  }
}

}  // namespace

TField* TCustomDBGridGd::GetSelectedField() const {
  TColumnGd* column = SelectedField();
  return column ? column->Field() : nullptr;
}

bool TCustomDBGridGd::CanEditColumn(int DataCol) {
  if (DataCol < 0 || DataCol >= FColumns->Count()) return false;
  return FOptions.Contains(dgEditing) && FColumns->Items(DataCol)->CanModifyCell(false);
}

TInplaceEdit* TCustomDBGridGd::CreateEditor() { return new TDBGridInplaceEdit(this); }

// The explicit read-only setting of the editor, when one was given.
static bool EditorReadOnlyStored(TInplaceEdit* Editor, bool& ReadOnly) {
  auto* editor = dynamic_cast<TDBGridInplaceEdit*>(Editor);
  if (!editor || !editor->ReadOnlyStored()) return false;
  ReadOnly = editor->ReadOnly();
  return true;
}

bool TCustomDBGridGd::CanEditAcceptKey(char32_t Key) {
  bool readOnly = false;
  const bool stored = EditorReadOnlyStored(InplaceEditor(), readOnly);
  TColumnGd* column = SelectedField();
  if (FDataLink->Active() && column && column->Field()) {
    const bool accepts = stored ? !readOnly : true;
    if (column->KeyList()->Count() > 0) return accepts;
    return accepts && column->Field()->IsValidChar(Key);
  }
  return stored ? !readOnly : false;
}

bool TCustomDBGridGd::CanEditModify() {
  TColumnGd* column = SelectedField();
  if (!column || column->CellKind() == ckCheckbox || FIncSearchActive) return false;
  bool editing = false;
  bool readOnly = false;
  if (EditorReadOnlyStored(InplaceEditor(), readOnly)) {
    // An explicit setting of the editor wins over the grid's and the column's.
    editing = !readOnly;
    if (readOnly) return false;
    FDataLink->Edit();
    FDataLink->MarkModified();
  }
  if (FReadOnly || !FDataLink->Active() || FDataLink->ReadOnly() || column->ReadOnly()) return editing;
  TField* field = column->Field();
  if (field && FieldCanModifyGd(field)) {
    // A BLOB is edited only as memo text (or through its own text handler).
    if (field->IsBlob() && !field->OnSetText && !IsMemoText(field, FDrawMemoText)) return editing;
    if (column->CanModifyCell(false)) {
      FDataLink->Edit();
      editing = FDataLink->Editing();
      if (editing) FDataLink->MarkModified();
    }
  }
  return editing;
}

bool TCustomDBGridGd::CanEditShow() {
  if (FLayoutLock > 0 || !TCustomGrid::CanEditShow()) return false;
  TColumnGd* column = SelectedField();
  const TColumnCellKind kind = column ? column->CellKind() : ckPlain;
  const bool clearsRectangle = FOptionsGd.Contains(dghClearSelection) &&
                               FAllowedSelections.Contains(gstRectangle) && FSelection->SelectionType() != gstNon;
  const bool show = column && kind != ckImage && kind != ckCheckbox && !clearsRectangle && !FIncSearchActive;
  if (!show && InplaceEditor() && InplaceEditor()->Visible()) HideEditor();
  return show;
}

int TCustomDBGridGd::GetEditLimit() {
  TColumnGd* column = SelectedField();
  if (column && column->KeyList()->Count() > 0) return 0;
  TField* field = GetSelectedField();
  if (!field || !dynamic_cast<TStringField*>(field)) return 0;
  return field->Size();
}

std::string TCustomDBGridGd::GetEditMask(int ACol, int) {
  if (!FDataLink->Active()) return {};
  const int dataCol = ACol - FIndicatorOffset;
  if (dataCol < 0 || dataCol >= FColumns->Count()) return {};
  TColumnGd* column = FColumns->Items(dataCol);
  if (!column->EditMask().empty()) return column->EditMask();
  // A key-list column shows pick-list texts: the field's mask is not theirs.
  if (column->Field() && column->KeyList()->Count() == 0) return column->Field()->EditMask();
  return {};
}

std::string TCustomDBGridGd::GetEditText(int ACol, int) {
  std::string result;
  FEditValue = Variant::Null();
  const int dataCol = ACol - FIndicatorOffset;
  TColumnGd* column = dataCol >= 0 && dataCol < FColumns->Count() ? FColumns->Items(dataCol) : nullptr;
  TField* field = column ? column->Field() : nullptr;
  if (FDataLink->Active() && field) {
    if (column->KeyList()->Count() > 0) {
      const int index = column->KeyList()->IndexOf(field->EditText());
      if (index >= 0 && index < column->PickList()->Count()) result = column->PickList()->Strings(index);
    } else if (IsMemoText(field, FDrawMemoText)) {
      result = WithCrLf(field->AsString());
    } else {
      result = field->EditText();
    }
    if (field->FieldKind() == fkLookup && !field->KeyFields().empty()) {
      const std::vector<TField*> keys = field->DataSet()->GetFieldList(field->KeyFields());
      if (keys.size() == 1) {
        FEditValue = keys.front()->Value();
      } else {
        std::vector<Variant> values;
        for (TField* key : keys) values.push_back(key->Value());
        FEditValue = VarArrayOf(std::move(values));
      }
      TSpecRowGd* spec = column->DropDownBox()->SpecRow();
      const bool specValue = spec->Visible() && VariantsEqual(FEditValue, spec->Value());
      const bool notInList = spec->Visible() && spec->ShowIfNotInKeyList() && !VarIsNull(FEditValue) &&
                             VarIsNull(LookupKeyOfText(field, field->DisplayText()));
      if (specValue || notInList) {
        FEditValue = spec->Value();
        result = spec->CellTextAt(0);
      }
    }
  }
  if (FDataLink->Active() && column) {
    TColCellParamsGd params;
    params.Text = result;
    params.Font = Canvas()->Font();
    column->GetColCellParams(true, params);
    result = params.Text;
  }
  FEditText = result;
  return result;
}

void TCustomDBGridGd::SetEditText(int, int, const std::string& Value) {
  // A changed text no longer stands for the key it was loaded with: it is looked up again.
  if (Value != FEditText) FEditValue = Variant::Null();
  FEditText = Value;
}

void TCustomDBGridGd::WriteBackEditText() {
  UpdateText();
  TColumnGd* column = SelectedField();
  if (!column) return;
  const std::string text = FEditText;
  TField* field = column->Field();
  if (!field) {
    column->WriteCellValue(text, Variant(text), true);
    return;
  }
  bool recheck = false;
  switch (column->CellKind()) {
    case ckPickList:
      if (column->OnNotInList && FindInList(column->PickList(), text) < 0) column->OnNotInList(column, text, recheck);
      column->WriteCellValue(text, Variant(text), true);
      return;
    case ckKeyPickList: {
      int index = FindInList(column->PickList(), text);
      Variant value = Variant::Null();
      if (index < 0 && !text.empty() && column->OnNotInList) {
        column->OnNotInList(column, text, recheck);
        if (recheck) index = FindInList(column->PickList(), text);
      }
      if (index >= 0 && index < column->KeyList()->Count()) value = Variant(column->KeyList()->Strings(index));
      column->WriteCellValue(text, value, false);
      return;
    }
    default: break;
  }
  if (field->FieldKind() == fkLookup && !field->KeyFields().empty()) {
    Variant value = FEditValue;
    if (VarIsNull(value) || VarIsEmpty(value)) value = LookupKeyOfText(field, text);
    if (VarIsNull(value) && !text.empty() && column->OnNotInList) {
      column->OnNotInList(column, text, recheck);
      if (recheck) value = LookupKeyOfText(field, text);
    }
    // A text that names no record leaves the keys as they are rather than storing a text
    // the lookup field cannot hold.
    if (VarIsNull(value) && !text.empty()) return;
    const std::vector<TField*> keys = field->DataSet()->GetFieldList(field->KeyFields());
    if (!std::all_of(keys.begin(), keys.end(), [](TField* F) { return F->CanModify(); })) return;
    field->DataSet()->Edit();
    column->WriteCellValue(text, value, false);
    return;
  }
  column->WriteCellValue(text, Variant(text), true);
}

void TCustomDBGridGd::EditedFieldChanged(TField* Field) {
  TField* current = GetSelectedField();
  if (!current || (Field && Field != current) || !InplaceEditor() || !EditorMode()) return;
  TColumnGd* column = SelectedField();
  std::string shown;
  if (IsMemoText(current, FDrawMemoText))
    shown = WithCrLf(current->AsString());
  else if (column->CellKind() == ckKeyPickList)
    shown = column->CellDisplayText();
  else
    shown = current->EditText();
  if (shown == FEditText) return;
  InvalidateEditor();
  InplaceEditor()->Deselect();
}

// ---- the in-cell editor ----

TDBGridInplaceEdit::TDBGridInplaceEdit(TComponent* AOwner) : TInplaceEdit(AOwner) {}

void TDBGridInplaceEdit::SetReadOnly(bool Value) {
  TInplaceEdit::SetReadOnly(Value);
  FReadOnlyStored = true;
}
