#include "controls/input/FcDBEdit.h"

#include "platform/controls/ControlMessages.h"
#include "platform/os/Input.h"

namespace fc {

TFieldBinding::TFieldBinding(TComponent* Control) : FControl(Control) { FLink.SetControl(Control); }

void TFieldBinding::SetDataSource(TDataSource* Value) {
  if (FLink.DataSourceFixed() && FControl->HasState(csLoading)) return;
  FLink.SetDataSource(Value);
  if (Value) Value->FreeNotification(FControl);
}

bool TFieldBinding::Edit() { return FLink.CanModify() && FLink.Edit(); }

void TFieldBinding::Notification(TComponent* AComponent, TOperation Operation) {
  if (Operation == opRemove && AComponent == FLink.DataSource()) FLink.SetDataSource(nullptr);
}

bool TFieldBinding::AnswerQuery(TMessage& Message) {
  if (Message.Msg != CM_GETDATALINK) return false;
  Message.Result = reinterpret_cast<LRESULT>(&FLink);
  return true;
}

bool IsStringField(const TField* Field) {
  return Field && (Field->DataType() == ftString || Field->DataType() == ftWideString);
}

}  // namespace fc

// ---- TFcDBEdit ----

TFcDBEdit::TFcDBEdit(TComponent* AOwner) : TFcCustomEdit(AOwner) {
  TFcCustomEdit::SetReadOnly(true);
  TControlStyle style = ControlStyle();
  style.Include(csReplicatable);
  SetControlStyle(style);
  TFieldDataLink& link = FBinding.Link();
  link.OnDataChange = [this](TObject*) { DataChange(); };
  link.OnEditingChange = [this](TObject*) { EditingChange(); };
  link.OnUpdateData = [this](TObject*) { UpdateData(); };
  link.OnActiveChange = [this](TObject*) { ActiveChange(); };
}

void TFcDBEdit::SetDataField(const std::string& Value) {
  if (!HasState(csDesigning)) ResetMaxLength();
  FBinding.SetDataField(Value);
}

void TFcDBEdit::SetReadOnly(bool Value) {
  FBinding.SetReadOnly(Value);
  ReadOnlyChanged();
}

void TFcDBEdit::Loaded() {
  TFcCustomEdit::Loaded();
  ResetMaxLength();
  if (HasState(csDesigning)) DataChange();
}

void TFcDBEdit::ResetMaxLength() {
  if (MaxLength() <= 0 || !DataSource() || !DataSource()->DataSet()) return;
  TField* field = DataSource()->DataSet()->FindField(DataField());
  if (fc::IsStringField(field) && field->Size() == MaxLength()) SetMaxLength(0);
}

void TFcDBEdit::ActiveChange() {
  ResetMaxLength();
  // The field shown already: its size is the limit again.
  if (!HasState(csDesigning) && fc::IsStringField(Field()) && MaxLength() == 0) SetMaxLength(Field()->Size());
}

void TFcDBEdit::DataChange() {
  TField* field = Field();
  if (!field) {
    FFieldAlignment = taLeftJustify;
    SetAlignment(taLeftJustify);
    SetEditMask("");
    SetText(HasState(csDesigning) ? Name() : std::string());
    return;
  }
  if (field->Alignment() != FFieldAlignment) {
    // The window takes a new alignment only with new text: start from an empty one.
    SetEditText("");
    FFieldAlignment = field->Alignment();
  }
  SetAlignment(FFieldAlignment);
  SetEditMask(field->EditMask());
  if (!HasState(csDesigning) && fc::IsStringField(field) && MaxLength() == 0) SetMaxLength(field->Size());
  if (FFocused && FBinding.Link().CanModify()) {
    SetText(field->EditText());
  } else {
    SetEditText(field->DisplayText());
    if (FBinding.Link().Editing()) SetModified(true);
  }
}

void TFcDBEdit::EditingChange() { TFcCustomEdit::SetReadOnly(!FBinding.Link().Editing()); }

void TFcDBEdit::UpdateData() {
  ValidateEdit();
  Field()->SetText(Text());
}

void TFcDBEdit::SetFocused(bool Value) {
  if (FFocused == Value) return;
  FFocused = Value;
  if (Alignment() != taLeftJustify && !IsMasked()) Invalidate();
  FBinding.Link().Reset();
}

void TFcDBEdit::Reset() {
  FBinding.Link().Reset();
  SelectAll();
}

void TFcDBEdit::Change() {
  FBinding.Link().Modified();
  TFcCustomEdit::Change();
}

void TFcDBEdit::KeyDown(WORD& Key, TShiftState Shift) {
  // The dataset goes into edit mode before the key reaches a masked or read-only text.
  if (Key == VK_DELETE || (Key == VK_INSERT && Shift.Contains(ssShift))) FBinding.Edit();
  TFcCustomEdit::KeyDown(Key, Shift);
}

void TFcDBEdit::KeyPress(char32_t& Key) {
  TField* field = Field();
  if (Key >= 32 && field && !field->IsValidChar(Key)) {
    InvalidKeyBeep();
    Key = 0;
    return;
  }
  if (Key == 27) {
    Reset();
    Key = 0;
    return;
  }
  if (Key == 8 || Key == 22 || Key == 24 || Key >= 32) FBinding.Edit();
  TFcCustomEdit::KeyPress(Key);
}

void TFcDBEdit::WndProc(TMessage& Message) {
  if (FBinding.AnswerQuery(Message)) return;
  if (Message.Msg == WM_UNDO || Message.Msg == WM_CUT || Message.Msg == WM_PASTE) FBinding.Edit();
  TFcCustomEdit::WndProc(Message);
}

void TFcDBEdit::CMEnter(TMessage& Message) {
  SetFocused(true);
  TFcCustomEdit::CMEnter(Message);
}

void TFcDBEdit::CMExit(TMessage& Message) {
  UpdateFrame(false, false);
  FBinding.UpdateOnExit(this, [this] { SelectAll(); });
  SetFocused(false);
  TFcCustomEdit::CMExit(Message);
}

void TFcDBEdit::Notification(TComponent* AComponent, TOperation Operation) {
  TFcCustomEdit::Notification(AComponent, Operation);
  FBinding.Notification(AComponent, Operation);
}

// ---- TFcDBDateTimeEdit ----

TFcDBDateTimeEdit::TFcDBDateTimeEdit(TComponent* AOwner) : TFcDBEdit(AOwner) {}

void TFcDBDateTimeEdit::SetEditType(TFcDTEditType Value) {
  if (Value == FEditType) return;
  FEditType = Value;
  UpdateText();
}

void TFcDBDateTimeEdit::SetFormat(const std::string& Value) {
  if (Value == FFormat) return;
  FFormat = Value;
  UpdateText();
}

bool TFcDBDateTimeEdit::CanEditValue() {
  TFieldDataLink& link = FBinding.Link();
  if (link.ReadOnly() || !Field() || !Field()->CanModify() || !DataSource()) return false;
  DataSource()->Edit();
  TDataSet* data = DataSource()->DataSet();
  return data && IsEditMode(data->State());
}

void TFcDBDateTimeEdit::TakeValue(TDateTime Value) {
  const bool changed = Value.Value != FValue.Value;
  FValue = Value;
  FEntered = true;
  UpdateText();
  FBinding.Link().Modified();
  if (changed && OnDateTimeChange) OnDateTimeChange(this, FValue);
}

void TFcDBDateTimeEdit::SetDate(TDateTime Value) {
  if (CanEditValue()) TakeValue(fc::WithEditedPart(etDate, FValue, Value));
}

void TFcDBDateTimeEdit::SetTime(TDateTime Value) {
  if (CanEditValue()) TakeValue(fc::WithEditedPart(etTime, FValue, Value));
}

void TFcDBDateTimeEdit::Clear() {
  if (!CanEditValue()) return;
  FValue = 0;
  FEntered = false;
  UpdateText();
  if (OnDateTimeChange) OnDateTimeChange(this, FValue);
  Field()->Clear();
}

void TFcDBDateTimeEdit::UpdateText() {
  FFormattingText = true;
  try {
    SetText(FValue.Value == 0 && !FEntered ? std::string() : fc::DateTimeEditText(FEditType, FFormat, FValue));
  } catch (...) {
    FFormattingText = false;
    throw;
  }
  FFormattingText = false;
  SetModified(false);
}

void TFcDBDateTimeEdit::DataChange() {
  TField* field = Field();
  if (!field) {
    FValue = 0;
    FEntered = false;
    FFormattingText = true;
    SetText(HasState(csDesigning) ? Name() : std::string());
    FFormattingText = false;
    return;
  }
  FValue = field->IsNull() ? TDateTime(0) : field->AsDateTime();
  FEntered = !field->IsNull();
  UpdateText();
}

void TFcDBDateTimeEdit::UpdateData() {
  if (!FBinding.Link().Editing()) return;
  TField* field = Field();
  const TDateTime stored = field->IsNull() ? TDateTime(0) : field->AsDateTime();
  const TDateTime result = fc::WithEditedPart(FEditType, stored, FValue);
  if (result.Value == 0 && Text().empty()) field->Clear();
  else field->SetAsDateTime(result);
}

void TFcDBDateTimeEdit::Change() {
  if (!FFormattingText) {
    // Typed text is read at once; text that does not read leaves the value.
    TDateTime read;
    if (fc::ReadDateTimeEditText(FEditType, Text(), read)) {
      FValue = fc::WithEditedPart(FEditType, FValue, read);
      FEntered = true;
    }
    if (OnDateTimeChange) OnDateTimeChange(this, FValue);
  }
  TFcDBEdit::Change();
}

void TFcDBDateTimeEdit::Step(int Amount, bool Large, bool Years) {
  if (!CanEditValue()) return;
  TDateTime start = FValue;
  if (start.Value == 0) start = FEditType == etDate ? DateOf(Now()) : Now();
  TDateTime next;
  if (FEditType == etDate) next = Years ? IncYear(start, Amount) : Large ? IncMonth(start, Amount) : IncDay(start, Amount);
  else next = Large ? IncHour(start, Amount) : IncMinute(start, Amount);
  if (next.Value < 0) next = TDateTime(next.Value + 1);
  TakeValue(next);
}

void TFcDBDateTimeEdit::KeyDown(WORD& Key, TShiftState Shift) {
  TFcDBEdit::KeyDown(Key, Shift);
  switch (Key) {
    case VK_UP: case VK_DOWN:
      Step(Key == VK_UP ? 1 : -1, false, false);
      Key = 0;
      break;
    case VK_PRIOR: case VK_NEXT:
      Step(Key == VK_PRIOR ? 1 : -1, true, Shift.Contains(ssShift) && FEditType == etDate);
      Key = 0;
      break;
  }
}

void TFcDBDateTimeEdit::KeyPress(char32_t& Key) {
  // "+" and "=" step up, "-" and "_" down, unless the character separates the edit's parts.
  const std::string& separator = FEditType == etDate ? FormatSettings().DateSeparator : FormatSettings().TimeSeparator;
  const bool up = Key == U'+' || Key == U'=', down = Key == U'-' || Key == U'_';
  if ((up || down) && !(separator.size() == 1 && static_cast<char32_t>(separator[0]) == Key)) {
    if (!FBinding.ReadOnly()) Step(up ? 1 : -1, false, false);
    Key = 0;
    return;
  }
  TFcDBEdit::KeyPress(Key);
}

void TFcDBDateTimeEdit::CMEnter(TMessage& Message) {
  TFcDBEdit::CMEnter(Message);
  UpdateText();
}

bool TFcDBDateTimeEdit::ValidateText() {
  TDateTime read;
  if (Text().empty()) {
    // An emptied edit empties the value.
    FValue = 0;
    FEntered = false;
  } else if (!fc::ReadDateTimeEditText(FEditType, Text(), read)) {
    bool keepFocused = false, keepText = false;
    TDateTime value = 0;
    if (OnInvalidDateTime) OnInvalidDateTime(this, keepFocused, keepText, value);
    if (keepFocused || keepText) {
      if (CanFocus()) SetFocus();
      return false;
    }
    FValue = fc::WithEditedPart(FEditType, FValue, value);
  }
  UpdateText();
  return true;
}

void TFcDBDateTimeEdit::CMExit(TMessage& Message) {
  if (ValidateText()) TFcDBEdit::CMExit(Message);
}

static const classes::TPublished<TFcDBEdit, TFcCustomEdit> FcDBEditInfo([](auto& p) {
  fc::PublishFieldBinding(p);
  fc::PublishLinkReadOnly(p);
});
static const classes::TPublished<TFcDBDateTimeEdit, TFcDBEdit> FcDBDateTimeEditInfo([](auto& p) {
  using E = TFcDBDateTimeEdit;
  p.Enum("EditType", &E::EditType, &E::SetEditType).Default(etDate);
  p.String("Format", &E::Format, &E::SetFormat);
  p.Event("OnDateTimeChange", &E::OnDateTimeChange);
});
