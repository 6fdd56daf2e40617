#pragma once
// TFcDBComboBox: the framed combo box bound to one field. The field holds a value; the combo
// shows the item whose value it is (Values, parallel to Items, else the item's own text), or,
// in an editable style, the value as text. The user's choice is written into the field when the
// record is posted or the combo is left; a choice the link refuses (a read-only dataset) is
// dropped and closes the list.
#include "controls/input/FcCmboBx.h"
#include "controls/input/FcDBEdit.h"

class TFcDBComboBox : public TFcCustomComboBox {
 public:
  explicit TFcDBComboBox(TComponent* AOwner);
  ~TFcDBComboBox() override;

  TDataSource* DataSource() const { return FBinding.DataSource(); }
  void SetDataSource(TDataSource* Value) { FBinding.SetDataSource(Value); }
  const std::string& DataField() const { return FBinding.DataField(); }
  void SetDataField(const std::string& Value) { FBinding.SetDataField(Value); }
  TField* Field() const { return FBinding.Field(); }
  TFieldDataLink* DataLink() { return &FBinding.Link(); }
  // The link's read-only flag; setting it sets the combo's own too.
  bool ReadOnly() const { return FBinding.ReadOnly(); }
  void SetReadOnly(bool Value) override;
  // csSimple is refused in a container that fixes the data source.
  void SetStyle(TComboBoxStyle Value);
  void SetItems(TStrings* Value);
  TStrings* Values() const { return FValues.get(); }
  void SetValues(TStrings* Value);
  // The shown text: the text of the editable styles, the chosen item's of the list styles.
  std::string GetComboText();
  void SetComboText(const std::string& Value);
  // The value stored for item Index: its Values entry unless that is empty, else its text.
  std::string GetItemValue(int Index) const;
  // The value the combo holds now: the chosen item's Values entry (also an empty one), else
  // the text.
  std::string GetValue();
  void SetValue(const std::string& Value);
  void Loaded() override;

 protected:
  void DataChange();
  void UpdateData();
  // The edit part of the editable styles takes typing only while the link edits.
  void SetEditReadOnly();
  void Change() override;
  void Click() override;
  void KeyDown(WORD& Key, TShiftState Shift) override;
  void KeyPress(char32_t& Key) override;
  void WndProc(TMessage& Message) override;
  void CNCommand(TMessage& Message) override;
  void CreateWnd() override;
  void WMMouseWheel(TMessage& Message) override;
  void CMExit(TMessage& Message) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  bool IsListStyle() const { return Style() != csDropDown && Style() != csSimple; }
  // Shows the field again and selects the text.
  void ResetLink();

  fc::TFieldBinding FBinding{this};
  std::unique_ptr<TStringList> FValues;
  std::string FValue;
  bool FInSetValue = false;
  bool FForceSetValue = false;
  bool FInDataChange = false;
  bool FEscClosesList = false;
};
