/*
 * Binds a check box to one field through FBinding. The link's data-change callback turns the field
 * into a state with GetFieldState and shows it, and its update-data callback writes the box's
 * state back with UpdateData. A user toggle first asks the binding for edit mode in ChangeState,
 * and only then changes state and marks the link modified. ValueChecked and ValueUnchecked are
 * ";"-separated lists: any entry is recognised when reading, but only the first entry is ever
 * written.
 */
#include "controls/input/FcDBChk.h"

#include "platform/os/Input.h"
#include "platform/rtl/Strings.h"

namespace {

// Whether Text is one of the ";"-separated entries of List, letter case aside.
bool InList(const std::string& Text, const std::string& List) {
  for (const std::string& entry : data::SplitFieldNames(List))
    if (AnsiSameText(Text, entry)) return true;
  return false;
}

// The first entry of List; empty for an empty list.
std::string FirstEntry(const std::string& List) {
  const std::vector<std::string> entries = data::SplitFieldNames(List);
  return entries.empty() ? std::string() : entries.front();
}

}  // namespace

TFcDBCheckBox::TFcDBCheckBox(TComponent* AOwner) : TFcCustomCheckBox(AOwner) {
  TControlStyle style = ControlStyle();
  style.Include(csReplicatable);
  SetControlStyle(style);
  FBinding.Link().OnDataChange = [this](TObject*) { DataChange(); };
  FBinding.Link().OnUpdateData = [this](TObject*) { UpdateData(); };
}

fc::TCheckBoxState TFcDBCheckBox::GetFieldState() const {
  TField* field = Field();
  if (!field) return fc::cbUnchecked;
  // A null field is decided before any type test, so a null Boolean field also follows
  // FNullAsUnchecked.
  if (field->IsNull()) return FNullAsUnchecked ? fc::cbUnchecked : fc::cbGrayed;
  if (field->DataType() == ftBoolean) return field->AsBoolean() ? fc::cbChecked : fc::cbUnchecked;
  const std::string text = field->EditText();
  // The checked list is tried first, so a text found in both lists reads as checked; a text in
  // neither reads as grayed.
  if (InList(text, FValueChecked)) return fc::cbChecked;
  if (InList(text, FValueUnchecked)) return fc::cbUnchecked;
  return fc::cbGrayed;
}

void TFcDBCheckBox::DataChange() {
  // Showing the field is no click of the user: the state changes without OnClick.
  ShowState(GetFieldState());
}

void TFcDBCheckBox::UpdateData() {
  TField* field = Field();
  // A grayed box writes null. Otherwise, with ValueChecked "Yes;Y", a checked box writes "Yes"; an
  // empty list writes an empty text.
  if (State() == fc::cbGrayed) field->Clear();
  else if (field->DataType() == ftBoolean) field->SetAsBoolean(Checked());
  else field->SetEditText(FirstEntry(Checked() ? FValueChecked : FValueUnchecked));
}

void TFcDBCheckBox::ChangeState() {
  // If the dataset will not enter edit mode, the click is dropped and the state stays as it was.
  if (!FBinding.Edit()) return;
  TFcCustomCheckBox::ChangeState();
  FBinding.Link().Modified();
}

void TFcDBCheckBox::KeyDown(WORD& Key, TShiftState Shift) {
  TFcCustomCheckBox::KeyDown(Key, Shift);
  // Backspace and space only request edit mode here; Esc resets the link to the field's value.
  if (Key == VK_BACK || Key == VK_SPACE) FBinding.Edit();
  else if (Key == VK_ESCAPE) FBinding.Link().Reset();
}

void TFcDBCheckBox::SetReadOnly(bool Value) {
  TFcCustomCheckBox::SetReadOnly(Value);
  FBinding.SetReadOnly(Value);
}

void TFcDBCheckBox::SetValueChecked(const std::string& Value) {
  // Changing either list re-reads the field at once, so the shown state follows the new lists.
  FValueChecked = Value;
  DataChange();
}

void TFcDBCheckBox::SetValueUnchecked(const std::string& Value) {
  FValueUnchecked = Value;
  DataChange();
}

void TFcDBCheckBox::SetNullAsUnchecked(bool Value) {
  if (FNullAsUnchecked == Value) return;
  FNullAsUnchecked = Value;
  // This only repaints: the state is not read again, so the new null rule shows at the next data
  // change.
  Invalidate();
}

void TFcDBCheckBox::WndProc(TMessage& Message) {
  // Messages the binding answers are not passed on to the box.
  if (FBinding.AnswerQuery(Message)) return;
  TFcCustomCheckBox::WndProc(Message);
}

void TFcDBCheckBox::CMExit(TMessage& Message) {
  FBinding.UpdateOnExit(this, [] {});
  TFcCustomCheckBox::CMExit(Message);
}

void TFcDBCheckBox::Notification(TComponent* AComponent, TOperation Operation) {
  TFcCustomCheckBox::Notification(AComponent, Operation);
  FBinding.Notification(AComponent, Operation);
}

static const classes::TPublished<TFcDBCheckBox, TFcCustomCheckBox> FcDBCheckBoxInfo([](auto& p) {
  fc::PublishFieldBinding(p);
  fc::PublishLinkReadOnly(p);
  p.String("ValueChecked", &TFcDBCheckBox::ValueChecked, &TFcDBCheckBox::SetValueChecked);
  p.String("ValueUnchecked", &TFcDBCheckBox::ValueUnchecked, &TFcDBCheckBox::SetValueUnchecked);
  p.Bool("NullAsUnchecked", &TFcDBCheckBox::NullAsUnchecked, &TFcDBCheckBox::SetNullAsUnchecked).Default(true);
});
