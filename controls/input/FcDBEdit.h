#pragma once
// Data-aware edits: TFcDBEdit (the framed edit showing one field's text) and
// TFcDBDateTimeEdit (the date and time edit exchanging its value with a date-time field).
//
// Every data-aware control of the library owns one field data link (fc::TFieldBinding) and
// follows one pattern: a data change shows the field; the link's editing state switches the
// control's own read-only state; the field is written only when the link asks for the
// control's data (the record is posted or the control is left), never at a change; the first
// editing key puts the dataset into edit mode; Esc shows the field again; a failed write on
// leaving selects the text, takes the focus back and passes the error on. The published
// ReadOnly is the link's read-only flag, and the control answers CM_GETDATALINK with its link.
#include <string>

#include "controls/input/FcEdit.h"
#include "controls/input/FcPopups.h"
#include "platform/data/DataLink.h"

namespace fc {

// The binding of a control to one field of a data source: DataSource and DataField, kept in
// step through a field data link. The control is told when the data source goes away.
class TFieldBinding {
 public:
  explicit TFieldBinding(TComponent* Control);
  TFieldBinding(const TFieldBinding&) = delete;
  TFieldBinding& operator=(const TFieldBinding&) = delete;

  TFieldDataLink& Link() { return FLink; }
  const TFieldDataLink& Link() const { return FLink; }
  TDataSource* DataSource() const { return FLink.DataSource(); }
  // Ignored while the control loads into a container that fixes its data source.
  void SetDataSource(TDataSource* Value);
  const std::string& DataField() const { return FLink.FieldName(); }
  void SetDataField(const std::string& Value) { FLink.SetFieldName(Value); }
  TField* Field() const { return FLink.Field(); }
  bool ReadOnly() const { return FLink.ReadOnly(); }
  void SetReadOnly(bool Value) { FLink.SetReadOnly(Value); }
  // Puts the dataset into edit mode; false when the field cannot be modified.
  bool Edit();
  // Forget a data source that is being freed.
  void Notification(TComponent* AComponent, TOperation Operation);
  // Answers the data-link query (CM_GETDATALINK) with the link; false for other messages.
  bool AnswerQuery(TMessage& Message);
  // Writes the control's pending value through the link when it is editing. On failure the
  // control selects its text (Select) and takes the focus back before the error goes on.
  template <class Control, class Select>
  void UpdateOnExit(Control* Ctl, Select SelectText) {
    if (!FLink.Editing()) return;
    try {
      FLink.UpdateRecord();
    } catch (...) {
      SelectText();
      if (Ctl->CanFocus()) Ctl->SetFocus();
      throw;
    }
  }

 private:
  TComponent* FControl;
  TFieldDataLink FLink;
};

// Publishes DataSource and DataField of a control T that has them.
template <class T>
void PublishFieldBinding(classes::TPublisher<T>& p) {
  p.Component("DataSource", &T::DataSource, &T::SetDataSource);
  p.String("DataField", &T::DataField, &T::SetDataField);
}

// Publishes ReadOnly, the link's read-only flag, of a control T that has it.
template <class T>
void PublishLinkReadOnly(classes::TPublisher<T>& p) {
  p.Bool("ReadOnly", [](const T* c) { return c->ReadOnly(); }, [](T* c, bool v) { c->SetReadOnly(v); }).Default(false);
}

// A string field (plain or wide) limits the edit's length to its size.
bool IsStringField(const TField* Field);

}  // namespace fc

class TFcDBEdit : public TFcCustomEdit {
 public:
  explicit TFcDBEdit(TComponent* AOwner);

  TDataSource* DataSource() const { return FBinding.DataSource(); }
  void SetDataSource(TDataSource* Value) { FBinding.SetDataSource(Value); }
  const std::string& DataField() const { return FBinding.DataField(); }
  // Outside design time a stored MaxLength equal to the old field's size is dropped first.
  void SetDataField(const std::string& Value);
  TField* Field() const { return FBinding.Field(); }
  TFieldDataLink* DataLink() { return &FBinding.Link(); }
  // The link's read-only flag; the edit's own read-only state follows the link's editing.
  bool ReadOnly() const { return FBinding.ReadOnly(); }
  void SetReadOnly(bool Value) override;
  // Whether the window itself refuses changes now (the link is not editing).
  bool EditReadOnly() const { return TFcCustomEdit::ReadOnly(); }
  bool CanEditByKeys() const override { return !FBinding.ReadOnly(); }
  void Loaded() override;

 protected:
  virtual void ActiveChange();
  // Shows the field: its edit text while the edit is focused and the field modifiable, its
  // display text otherwise.
  virtual void DataChange();
  virtual void EditingChange();
  // Writes the text into the field (the mask is checked first).
  virtual void UpdateData();
  virtual void SetFocused(bool Value);
  // Drops a MaxLength that only repeats the bound string field's size.
  void ResetMaxLength();
  bool IsFocused() const { return FFocused; }
  bool IsReadOnly() const override { return FBinding.ReadOnly(); }
  bool EditCanModify() override { return FBinding.Edit(); }
  void Reset() override;
  void Change() override;
  void KeyDown(WORD& Key, TShiftState Shift) override;
  void KeyPress(char32_t& Key) override;
  void WndProc(TMessage& Message) override;
  void CMEnter(TMessage& Message) override;
  void CMExit(TMessage& Message) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  fc::TFieldBinding FBinding{this};

 private:
  bool FFocused = false;
  TAlignment FFieldAlignment = taLeftJustify;
};

// The data-aware date or time edit: the date-time edit's model on the data-aware edit. Setting a
// value, clearing, stepping and the pop-ups first put the dataset into edit mode and do nothing
// when it cannot edit. The post replaces only the field's time of day (etTime) or its date
// (etDate); an emptied edit whose value is 0 clears the field. Leaving the edit writes the
// record unless the invalid-text event keeps the focus or the text.
class TFcDBDateTimeEdit : public TFcDateTimeEditPart<TFcDBEdit> {
 public:
  explicit TFcDBDateTimeEdit(TComponent* AOwner) : TFcDateTimeEditPart<TFcDBEdit>(AOwner) {}
  // Empties the text, the value and the field.
  void Clear() override;

 protected:
  // The editing guard: a modifiable field whose dataset is (put) in an editing state.
  bool CanChangeValue() override;
  void DataChange() override;
  void UpdateData() override;
  void DropDown() override;
  void CMExit(TMessage& Message) override;
  // A text that does not read as a time or date ("25:70", "abc") is refused, unless an
  // invalid-text event is there to decide on it.
  std::string RefusalOfText() override;
  // The field's value is shown again (selected) and reported, so that the record keeps it.
  void TextRefused() override;

 private:
  // A link that may edit a bound, modifiable field of a data source.
  bool FieldCanChange() const;
};

extern template class TFcDateTimeEditPart<TFcDBEdit>;
