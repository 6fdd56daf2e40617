/*
 * Implements the field binding that the data-aware controls share, and the two data-aware edits
 * built on it. The edit's constructor sends each link event (data change, editing change, update
 * request, activation) to a virtual handler, so the link decides what is shown and when the field
 * is written. Keys and clipboard messages that change text call Edit first, so the dataset is in
 * edit mode before the base edit handles them. Leaving the edit writes the record through
 * UpdateOnExit before the focus state drops. The date-time edit keeps this flow but replaces
 * UpdateData so that it merges only the date or the time into the stored value.
 */
#include "controls/input/FcDBEdit.h"

#include "platform/controls/ControlMessages.h"
#include "platform/os/Input.h"
#include "platform/rtl/Strings.h"

namespace fc {

TFieldBinding::TFieldBinding(TComponent* Control) : FControl(Control) { FLink.SetControl(Control); }

void TFieldBinding::SetDataSource(TDataSource* Value) {
  // A DataSource read from the stored form while the link's source is fixed is dropped, so the
  // fixed source stays in place.
  if (FLink.DataSourceFixed() && FControl->HasState(csLoading)) return;
  FLink.SetDataSource(Value);
  // The free notification makes Notification run when the source is destroyed, so the link can let
  // go of it.
  if (Value) Value->FreeNotification(FControl);
}

// CanModify is checked first, so an unmodifiable field returns false and the dataset is not
// touched; EditCanModify passes this result on.
bool TFieldBinding::Edit() { return FLink.CanModify() && FLink.Edit(); }

void TFieldBinding::Notification(TComponent* AComponent, TOperation Operation) {
  if (Operation == opRemove && AComponent == FLink.DataSource()) FLink.SetDataSource(nullptr);
}

bool TFieldBinding::AnswerQuery(TMessage& Message) {
  if (Message.Msg != CM_GETDATALINK) return false;
  // The link's address travels in the message result, and the sender reads it back as a pointer.
  Message.Result = reinterpret_cast<LRESULT>(&FLink);
  return true;
}

bool IsStringField(const TField* Field) {
  return Field && (Field->DataType() == ftString || Field->DataType() == ftWideString);
}

}  // namespace fc

// ---- TFcDBEdit ----

TFcDBEdit::TFcDBEdit(TComponent* AOwner) : TFcCustomEdit(AOwner) {
  // The window starts read-only; EditingChange lifts this only while the link edits.
  TFcCustomEdit::SetReadOnly(true);
  TControlStyle style = ControlStyle();
  style.Include(csReplicatable);
  SetControlStyle(style);
  TFieldDataLink& link = FBinding.Link();
  // Each link event goes to a virtual handler, so TFcDBDateTimeEdit's DataChange and UpdateData
  // overrides receive the same events.
  link.OnDataChange = [this](TObject*) { DataChange(); };
  link.OnEditingChange = [this](TObject*) { EditingChange(); };
  link.OnUpdateData = [this](TObject*) { UpdateData(); };
  link.OnActiveChange = [this](TObject*) { ActiveChange(); };
}

void TFcDBEdit::SetDataField(const std::string& Value) {
  // This runs before the field name changes, so ResetMaxLength compares against the old field. For
  // example, a MaxLength of 30 taken from a 30-character field is cleared, and ActiveChange or
  // DataChange later sets the new field's size.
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
  // Only a positive MaxLength on a dataset that can be reached is checked; 0 already means no
  // limit.
  if (MaxLength() <= 0 || !DataSource() || !DataSource()->DataSet()) return;
  TField* field = DataSource()->DataSet()->FindField(DataField());
  // A limit that differs from the field's size was not taken from the field, so it is kept.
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
    // The remembered alignment goes back to left, so the next field's alignment is compared
    // against that.
    FFieldAlignment = taLeftJustify;
    SetAlignment(taLeftJustify);
    SetEditMask("");
    // At design time the edit shows its name, so an unbound edit can still be told apart on the
    // form.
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
  // The field's size is set only when no limit is set, so a MaxLength set by hand survives a data
  // change.
  if (!HasState(csDesigning) && fc::IsStringField(field) && MaxLength() == 0) SetMaxLength(field->Size());
  // Focused and modifiable: the raw edit text is shown for typing. Otherwise the display text is
  // shown, and while the link edits it is marked modified.
  if (FFocused && FBinding.Link().CanModify()) {
    SetText(field->EditText());
  } else {
    SetEditText(field->DisplayText());
    if (FBinding.Link().Editing()) SetModified(true);
  }
}

// The window takes typing only while the dataset is in an editing state.
void TFcDBEdit::EditingChange() { TFcCustomEdit::SetReadOnly(!FBinding.Link().Editing()); }

void TFcDBEdit::UpdateData() {
  // A mask check that fails throws here, before the field is written.
  ValidateEdit();
  Field()->SetText(Text());
}

void TFcDBEdit::SetFocused(bool Value) {
  if (FFocused == Value) return;
  FFocused = Value;
  if (Alignment() != taLeftJustify && !IsMasked()) Invalidate();
  // Reset makes the link send the data change again, so DataChange switches between edit text and
  // display text for the new focus state.
  FBinding.Link().Reset();
}

void TFcDBEdit::Reset() {
  FBinding.Link().Reset();
  SelectAll();
}

void TFcDBEdit::Change() {
  // This tells the link that the text differs from the field, so the link asks for UpdateData when
  // the record is posted or the edit is left.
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
  // A printable character that the field rejects beeps and is swallowed before it can start edit
  // mode.
  if (Key >= 32 && field && !field->IsValidChar(Key)) {
    InvalidKeyBeep();
    Key = 0;
    return;
  }
  // Esc shows the field again and selects the text, so the typed change is lost.
  if (Key == 27) {
    Reset();
    Key = 0;
    return;
  }
  // Backspace (8), Ctrl+V (22), Ctrl+X (24) and printable keys start edit mode; other control
  // characters pass through without it.
  if (Key == 8 || Key == 22 || Key == 24 || Key >= 32) FBinding.Edit();
  TFcCustomEdit::KeyPress(Key);
}

void TFcDBEdit::WndProc(TMessage& Message) {
  // The data-link query is answered here and never reaches the base handler.
  if (FBinding.AnswerQuery(Message)) return;
  if (Message.Msg == WM_UNDO || Message.Msg == WM_CUT || Message.Msg == WM_PASTE) FBinding.Edit();
  TFcCustomEdit::WndProc(Message);
}

void TFcDBEdit::CMEnter(TMessage& Message) {
  SetFocused(true);
  TFcCustomEdit::CMEnter(Message);
}

void TFcDBEdit::CMExit(TMessage& Message) {
  // UpdateOnExit may throw. If it does, SetFocused(false) and the base exit are skipped, and the
  // edit keeps its focused state.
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

bool TFcDBDateTimeEdit::FieldCanChange() const {
  // All four must hold: the link is not read-only, there is a field, the field can be modified,
  // and there is a data source.
  return !FBinding.ReadOnly() && Field() && Field()->CanModify() && DataSource();
}

bool TFcDBDateTimeEdit::CanChangeValue() {
  if (!FieldCanChange()) return false;
  // The data source is asked to enter edit mode, and then the dataset's state is checked, because
  // the request alone may not reach an editing state.
  DataSource()->Edit();
  TDataSet* data = DataSource()->DataSet();
  return data && IsEditMode(data->State());
}

void TFcDBDateTimeEdit::Clear() {
  if (!CanChangeValue()) return;
  TFcDateTimeEditPart<TFcDBEdit>::Clear();
  // The field is cleared only after the guard has put the dataset in edit mode.
  Field()->Clear();
}

void TFcDBDateTimeEdit::DataChange() {
  if (Field()) {
    // A null field is shown as the value 0, the same as an empty edit.
    ShowValue(Field()->IsNull() ? TDateTime(0) : Field()->AsDateTime());
  } else {
    ShowValue(0);
    if (HasState(csDesigning)) SetText(Name());
  }
}

void TFcDBDateTimeEdit::UpdateData() {
  // Nothing is written while the link is not editing.
  if (!FBinding.Link().Editing()) return;
  // A text that cannot be stored stops the record's update, as an edit mask's does.
  if (const std::string refusal = RefusalOfText(); !refusal.empty()) throw EConvertError(refusal);
  // A zero value stands for an empty date and skips the range check.
  if (EditType() == etDate && Value() != 0) CheckDateRange(Value());
  TField* field = Field();
  const TDateTime stored = field->IsNull() ? TDateTime(0) : field->AsDateTime();
  // etTime keeps the stored date and takes the edit's time; every other type takes the edit's date
  // and keeps the stored time of day.
  const TDateTime result = EditType() == etTime ? ComposeDateTime(stored, Value()) : ComposeDateTime(Value(), stored);
  // Only a zero value with an emptied text clears the field; a zero value with text still stores
  // 0.
  if (result == 0 && Text().empty()) field->Clear();
  else field->SetAsDateTime(result);
}

void TFcDBDateTimeEdit::DropDown() {
  // The pop-up opens only when the field could take a value.
  if (FieldCanChange()) TFcDateTimeEditPart<TFcDBEdit>::DropDown();
}

std::string TFcDBDateTimeEdit::RefusalOfText() {
  const bool time = EditType() == etTime;
  // When the invalid-text event for the current type is assigned, no refusal is returned and the
  // handler decides.
  if (time ? static_cast<bool>(OnInvalidTime) : static_cast<bool>(OnInvalidDate)) return {};
  const std::string text = Trim(Text());
  if (text.empty()) return {};  // an empty edit clears the field
  // The readers fill what is missing from today or midnight: a text without a number reads,
  // but says nothing.
  TDateTime value;
  // A text without a digit is refused even if the reader would accept it, because such a text
  // would say nothing.
  const bool number = text.find_first_of("0123456789") != std::string::npos;
  if (number && (time ? TextToTime(text, value) : TextToDate(text, value))) return {};
  return ::Format(time ? SFcNotATime : SFcNotADate, {text});
}

void TFcDBDateTimeEdit::TextRefused() {
  // Reset shows the field's value again; reporting that value keeps the date-time model in step
  // with it.
  Reset();
  DoDateTimeChange(Value());
}

void TFcDBDateTimeEdit::CMExit(TMessage& Message) {
  // The text is read first; the record follows unless the focus or the invalid text stays.
  if (ValidateOnExit()) TFcDBEdit::CMExit(Message);
}

// Publishes DataSource, DataField and the link-backed ReadOnly for the stored form and the
// designer.
static const classes::TPublished<TFcDBEdit, TFcCustomEdit> FcDBEditInfo([](auto& p) {
  fc::PublishFieldBinding(p);
  fc::PublishLinkReadOnly(p);
});
static const classes::TPublished<TFcDBDateTimeEdit, TFcDBEdit> FcDBDateTimeEditInfo([](auto& p) {
  fc::PublishDateTimeEdit(p);
});
