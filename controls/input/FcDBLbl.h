#pragma once
// TFcDBLabel: the library's label showing the display text of one field, with the field's
// alignment. Without a field it shows its name at design time and nothing at run time.
#include "controls/base/FcLabel.h"
#include "controls/input/FcDBEdit.h"

class TFcDBLabel : public TFcLabel {
 public:
  explicit TFcDBLabel(TComponent* AOwner);

  TDataSource* DataSource() const { return FBinding.DataSource(); }
  void SetDataSource(TDataSource* Value) { FBinding.SetDataSource(Value); }
  const std::string& DataField() const { return FBinding.DataField(); }
  void SetDataField(const std::string& Value) { FBinding.SetDataField(Value); }
  TField* Field() const { return FBinding.Field(); }
  TFieldDataLink* DataLink() { return &FBinding.Link(); }
  // A label whose data source a container fixes cannot size itself to its text.
  void SetAutoSize(bool Value) override;
  void Loaded() override;

 protected:
  void DataChange();
  void WndProc(TMessage& Message) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  fc::TFieldBinding FBinding{this};
};
