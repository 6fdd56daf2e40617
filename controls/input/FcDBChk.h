#pragma once
// TFcDBCheckBox: the library's check box showing and editing one field. A Boolean field gives
// checked or unchecked; another field's text is checked when it is one of the ";"-separated
// entries of ValueChecked, unchecked when one of ValueUnchecked, grayed otherwise (letter case
// does not count); a null field is unchecked, or grayed with NullAsUnchecked off. The user's
// toggle goes through the link: the field is written when the record is posted or the box is
// left (grayed as null, else the first entry of the list).
#include "controls/base/FcRadChk.h"
#include "controls/input/FcDBEdit.h"

class TFcDBCheckBox : public TFcCustomCheckBox {
 public:
  explicit TFcDBCheckBox(TComponent* AOwner);

  TDataSource* DataSource() const { return FBinding.DataSource(); }
  void SetDataSource(TDataSource* Value) { FBinding.SetDataSource(Value); }
  const std::string& DataField() const { return FBinding.DataField(); }
  void SetDataField(const std::string& Value) { FBinding.SetDataField(Value); }
  TField* Field() const { return FBinding.Field(); }
  TFieldDataLink* DataLink() { return &FBinding.Link(); }
  // The link's read-only flag; setting it sets the box's own too.
  bool ReadOnly() const { return FBinding.ReadOnly(); }
  void SetReadOnly(bool Value) override;
  const std::string& ValueChecked() const { return FValueChecked; }
  void SetValueChecked(const std::string& Value);
  const std::string& ValueUnchecked() const { return FValueUnchecked; }
  void SetValueUnchecked(const std::string& Value);
  bool NullAsUnchecked() const { return FNullAsUnchecked; }
  void SetNullAsUnchecked(bool Value);
  // The state the field asks for.
  fc::TCheckBoxState GetFieldState() const;

 protected:
  void ChangeState() override;
  void KeyDown(WORD& Key, TShiftState Shift) override;
  void WndProc(TMessage& Message) override;
  void CMExit(TMessage& Message) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  void DataChange();
  void UpdateData();
  fc::TFieldBinding FBinding{this};
  std::string FValueChecked = "True";
  std::string FValueUnchecked = "False";
  bool FNullAsUnchecked = true;
};
