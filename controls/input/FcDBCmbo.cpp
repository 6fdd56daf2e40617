/*
 * Binds a combo box to one field, with an optional Values list parallel to Items: GetItemValue
 * gives item i's Values entry when it exists and is nonempty, else the item's own text. DataChange
 * feeds the field's text to SetValue, which selects the first item with that value and otherwise
 * leaves the text to SetComboText; UpdateData writes GetValue back as the field's text. The flags
 * FInDataChange, FForceSetValue and FInSetValue mark changes made in code, so that Change, Click
 * and SetValue do not report them to the link as user edits. Selections and edit keys first ask
 * the binding for edit mode.
 */
#include "controls/input/FcDBCmbo.h"

#include "platform/os/Input.h"

TFcDBComboBox::TFcDBComboBox(TComponent* AOwner)
    : TFcCustomComboBox(AOwner), FValues(std::make_unique<TStringList>()) {
  TControlStyle style = ControlStyle();
  style.Include(csSetCaption);
  style.Include(csReplicatable);
  SetControlStyle(style);
  FValues->OnChange = [this](TObject*) { DataChange(); };
  TFieldDataLink& link = FBinding.Link();
  link.OnDataChange = [this](TObject*) { DataChange(); };
  link.OnEditingChange = [this](TObject*) { SetEditReadOnly(); };
  link.OnUpdateData = [this](TObject*) { UpdateData(); };
}

// The callback is detached before FValues is destroyed after this body, so nothing the list fires
// reaches DataChange.
TFcDBComboBox::~TFcDBComboBox() { FValues->OnChange = nullptr; }

void TFcDBComboBox::SetReadOnly(bool Value) {
  TFcCustomComboBox::SetReadOnly(Value);
  FBinding.SetReadOnly(Value);
}

void TFcDBComboBox::SetStyle(TComboBoxStyle Value) {
  // The check runs before the base setter, so a refused simple style leaves the current style in
  // place.
  if (Value == csSimple && FBinding.Link().DataSourceFixed())
    DatabaseError("Control cannot be used in a DBCtrlGrid");
  TFcCustomComboBox::SetStyle(Value);
}

void TFcDBComboBox::SetItems(TStrings* Value) {
  Items()->Assign(Value);
  DataChange();
}

void TFcDBComboBox::SetValues(TStrings* Value) {
  FValues->Assign(Value);
  DataChange();
}

void TFcDBComboBox::Loaded() {
  TFcCustomComboBox::Loaded();
  // At design time the shown text is refreshed once loading has ended, for example to show the
  // name when no field is bound.
  if (HasState(csDesigning)) DataChange();
}

// ---- texts and values ----

std::string TFcDBComboBox::GetComboText() {
  // A list style has no free text: the text is the selected item's, empty when nothing is
  // selected.
  if (!IsListStyle()) return Text();
  const int index = ItemIndex();
  return index >= 0 ? Items()->Strings(index) : std::string();
}

void TFcDBComboBox::SetComboText(const std::string& Value) {
  if (Value == GetComboText()) return;
  // Outside csDropDown the text is first looked up among the items, and an empty text clears the
  // selection; only when no item matches does an editable style take the text as typed.
  if (Style() != csDropDown) {
    SetItemIndex(Value.empty() ? -1 : Items()->IndexOf(Value));
    if (ItemIndex() >= 0) return;
  }
  if (!IsListStyle()) SetText(Value);
}

std::string TFcDBComboBox::GetItemValue(int Index) const {
  if (Index < 0) return {};
  // A missing or empty Values entry falls back to the item text: Items A,B with Values "1","" give
  // "1" and "B".
  if (Index < FValues->Count() && !FValues->Strings(Index).empty()) return FValues->Strings(Index);
  if (Index < Items()->Count()) return Items()->Strings(Index);
  return {};
}

std::string TFcDBComboBox::GetValue() {
  const std::string text = Text();
  // Editable styles find the typed text among the items: with Items A,B and Values 1,2, the text
  // "B" gives "2" and "C" gives "C".
  const int index = IsListStyle() ? ItemIndex() : (text.empty() ? -1 : Items()->IndexOf(text));
  // An empty Values entry is taken as it is: the item stores an empty text.
  if (index >= 0 && index < FValues->Count()) return FValues->Strings(index);
  return IsListStyle() && index >= 0 ? Items()->Strings(index) : text;
}

void TFcDBComboBox::SetValue(const std::string& Value) {
  // FForceSetValue lets an unchanged value still reselect its item, which puts the shown choice
  // back after it was moved.
  if (Value == FValue && !FForceSetValue) return;
  FInSetValue = true;
  int index = -1;
  // The first item with a matching value wins, so a later duplicate is never selected.
  for (int i = 0; i < Items()->Count() && index < 0; ++i)
    if (GetItemValue(i) == Value) index = i;
  // Choosing the chosen item again puts its text back: only to show the field, never over
  // what is being typed.
  if (index != ItemIndex() || FInDataChange) SetItemIndex(index);
  FInSetValue = false;
  FValue = Value;
  // Only a value that does not come from the field, set while the dataset is editing, marks the
  // record modified.
  if (!FInDataChange && FBinding.Link().Editing()) FBinding.Link().Modified();
}

// ---- data flow ----

void TFcDBComboBox::DataChange() {
  // While the list is open the field is not shown, so an open list keeps the user's choice on
  // screen.
  if (DroppedDown() && Style() != csSimple) return;
  if (TField* field = Field()) {
    // Forced: the shown item follows the field also when a refused choice moved it.
    const bool forced = FForceSetValue;
    FInDataChange = FForceSetValue = true;
    const std::string text = field->Text();
    SetValue(text);
    // A field text that matches no item's value is still shown as text where the style allows it.
    if (ItemIndex() < 0) SetComboText(text);
    FInDataChange = false;
    FForceSetValue = forced;
  } else if (HasState(csDesigning)) {
    SetComboText(Name());
  } else {
    // With no field at run time, text and value are both cleared; FInDataChange keeps this from
    // marking the record modified.
    FInDataChange = true;
    SetComboText("");
    SetValue("");
    FInDataChange = false;
  }
}

void TFcDBComboBox::UpdateData() {
  if (TField* field = Field()) field->SetText(GetValue());
}

void TFcDBComboBox::SetEditReadOnly() {
  if (IsListStyle() || !HandleAllocated() || !EditHandle()) return;
  // The edit part is read-only whenever the dataset is not editing; this runs on each editing
  // change and after the window is created.
  SendMessage(EditHandle(), EM_SETREADONLY, !FBinding.Link().Editing(), 0);
}

void TFcDBComboBox::CreateWnd() {
  TFcCustomComboBox::CreateWnd();
  SetEditReadOnly();
}

void TFcDBComboBox::Change() {
  // Changes made by SetValue or DataChange are not passed on as user changes.
  if (FInSetValue || FForceSetValue) return;
  TFcCustomComboBox::Change();
  if (ItemIndex() >= 0) SetValue(GetItemValue(ItemIndex()));
  if (FBinding.Link().Editing()) FBinding.Link().Modified();
}

void TFcDBComboBox::Click() {
  if (FInSetValue) return;
  TFcCustomComboBox::Click();
  if (ItemIndex() >= 0) SetValue(GetItemValue(ItemIndex()));
  if (FBinding.Link().Editing()) FBinding.Link().Modified();
}

void TFcDBComboBox::ResetLink() {
  FBinding.Link().Reset();
  SelectAll();
}

// ---- keys and mouse ----

void TFcDBComboBox::KeyDown(WORD& Key, TShiftState Shift) {
  TFcCustomComboBox::KeyDown(Key, Shift);
  const bool editKey = Key == VK_BACK || Key == VK_ESCAPE || Key == VK_UP || Key == VK_DOWN ||
                       Key == VK_DELETE || Key >= 32;
  // When the binding refuses edit mode, Up and Down without Alt are swallowed, so they cannot move
  // the selection.
  if (editKey && !Shift.Contains(ssAlt) && !FBinding.Edit() && (Key == VK_UP || Key == VK_DOWN)) Key = 0;
  // Records whether this Esc closes an open list, for KeyPress to read.
  if (Key == VK_ESCAPE) FEscClosesList = DroppedDown();
  if (!IsListStyle()) return;
  // In list styles, Esc on a closed list goes back to the field's value, and Delete clears both
  // the choice and the value.
  if (Key == VK_ESCAPE && !DroppedDown()) {
    ResetLink();
  } else if (Key == VK_DELETE) {
    SetComboText("");
    SetValue("");
    Key = 0;
  }
}

void TFcDBComboBox::KeyPress(char32_t& Key) {
  TFcCustomComboBox::KeyPress(Key);
  TField* field = Field();
  // The field's character check applies only without Values, since with Values the typed text is
  // not what is stored.
  if (FValues->Count() == 0 && Key >= 32 && field && !field->IsValidChar(Key)) {
    InvalidKeyPressed();
    Key = 0;
  }
  // Backspace, Ctrl+V, Ctrl+X and printable characters request edit mode.
  if (Key == 8 || Key == 22 || Key == 24 || Key >= 32) FBinding.Edit();
  if (Key == 27) {
    // The Esc that closed the open list only closes it.
    if (DroppedDown()) SetDroppedDown(false);
    else if (!FEscClosesList && !IsListStyle()) ResetLink();
    FEscClosesList = false;
    Key = 0;
  }
}

void TFcDBComboBox::WndProc(TMessage& Message) {
  if (FBinding.AnswerQuery(Message)) return;
  TFcCustomComboBox::WndProc(Message);
}

void TFcDBComboBox::CNCommand(TMessage& Message) {
  switch (HIWORD(Message.WParam)) {
    // A selection needs edit mode, and a refusal is handled before the base handler sees the
    // selection.
    case CBN_SELCHANGE:
      if (!FBinding.Edit()) {
        // The dataset takes no change: the choice is dropped and the list closes.
        if (Style() != csSimple && DroppedDown()) SetDroppedDown(false);
        DataChange();
        return;
      }
      break;
    case CBN_DROPDOWN:
      // Opening the list requests edit mode in advance, so a choice made from it can be taken.
      FBinding.Edit();
      break;
    case CBN_CLOSEUP:
      // DataChange is skipped while the list is open, so the field's value is shown again when it
      // closes without editing.
      if (!FBinding.Link().Editing()) DataChange();
      break;
  }
  TFcCustomComboBox::CNCommand(Message);
}

void TFcDBComboBox::WMMouseWheel(TMessage& Message) {
  // The wheel changes the choice only when the list is open or the binding grants edit mode.
  if (DroppedDown() || FBinding.Edit()) TFcCustomComboBox::WMMouseWheel(Message);
  // A turn the link refuses is not the combo's: it goes on to the parents (one may scroll).
  else TCustomComboBox::WMMouseWheel(Message);
}

void TFcDBComboBox::CMExit(TMessage& Message) {
  FBinding.UpdateOnExit(this, [this] { SelectAll(); });
  TFcCustomComboBox::CMExit(Message);
}

void TFcDBComboBox::Notification(TComponent* AComponent, TOperation Operation) {
  TFcCustomComboBox::Notification(AComponent, Operation);
  FBinding.Notification(AComponent, Operation);
}

static const classes::TPublished<TFcDBComboBox, TFcCustomComboBox> FcDBComboBoxInfo([](auto& p) {
  using C = TFcDBComboBox;
  fc::PublishFieldBinding(p);
  fc::PublishLinkReadOnly(p);
  // csDropDown is the published default style.
  p.Enum("Style", &C::Style, &C::SetStyle).Default(csDropDown);
  p.Object("Items", &C::Items, &C::SetItems);
  p.Object("Values", &C::Values, &C::SetValues);
});
