#pragma once
// The lookup grid: a grid over a list data set that keeps one record selected by its key (the
// values of the KeyField fields) and shows the text of one list field; an optional special
// row above the records stands for one more value ("none"). The drop-down data grid is the
// same grid as a pop-up with a size grip that reports its close-up to its owner; a grid
// column shows one ("DataList") as its lookup drop-down.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "grid/DBGridGd.h"
#include "grid/base/ToolCtrlsGd.h"

class TDBLookupGridGd : public TCustomDBGridGd {
 public:
  static constexpr int MinRowCount = 1;
  static constexpr int MaxRowCount = 100;

  explicit TDBLookupGridGd(TComponent* AOwner);
  ~TDBLookupGridGd() override;

  TDataSource* ListSource() const { return DataSource(); }
  void SetListSource(TDataSource* Value) { SetDataSource(Value); }
  // Field names of the list data set, separated by ";".
  const std::string& KeyField() const { return FKeyField; }
  void SetKeyField(const std::string& Value);
  const std::string& ListField() const { return FListField; }
  void SetListField(const std::string& Value);
  int ListFieldIndex() const { return FListFieldIndex; }
  void SetListFieldIndex(int Value);
  // A single value for one key field, a value array for several; Null selects nothing.
  const Variant& KeyValue() const { return FKeyValue; }
  void SetKeyValue(const Variant& Value);
  // The shown text of the selected key.
  const std::string& Text() const { return FText; }
  bool ListActive() const { return FListActive; }
  // The field whose text Text is (none while the list is inactive).
  TField* ListFieldObject() const { return FListFieldObject; }
  const std::vector<TField*>& ListFields() const { return FListFields; }
  // The data rows the height is made for: 1 to 100.
  int RowCount() const { return FRowCount; }
  void SetRowCount(int Value);
  bool ShowTitles() const { return HasTitleRow(); }
  void SetShowTitles(bool Value);
  TSpecRowGd* SpecRow() const { return FSpecRow.get(); }
  void SetSpecRow(TSpecRowGd* Value) { FSpecRow->Assign(Value); }
  // The special row is visible and stands for the key value.
  bool SpecRowSelected() const { return FSpecRowSelected; }
  TDBLookupGridGdOptions LookupOptions() const { return FLookupOptions; }
  void SetLookupOptions(TDBLookupGridGdOptions Value);
  // The columns fill the client width; a column the user sizes makes the grid wider or
  // narrower instead of taking room from the others.
  bool AutoFitColWidths() const { return FAutoFitColWidths; }
  void SetAutoFitColWidths(bool Value);
  // The width the visible columns need (while fitting, the widths they were fitted from).
  int NaturalWidth();
  // The cells of the data rows, in client coordinates.
  TRect DataRect();
  int DataRowHeight() const;
  int SpecRowHeight() const { return DataRowHeight(); }
  // Whether the key value's record is found in the list data set (errors count as not found).
  bool LocateKey();
  // Sets the key value as the user's choice: the grid follows and OnClick fires.
  void SelectKeyValue(const Variant& Value);

  bool HasFilterRow() const override;
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;

 protected:
  // The list is active and the grid not read-only.
  virtual bool CanSelectKey();
  virtual void KeyValueChanged();
  virtual void UpdateListFields();
  // Fits the columns to the client width once and keeps the fitted widths as their own.
  virtual void UpdateColumnWidths();
  // The key of the list's current record.
  Variant CurrentKey();
  // The key value fits the key fields: one field and a single value, or as many values.
  bool CompatibleKey(const Variant& Value) const;
  void SelectCurrent();
  void SelectSpecialRow();
  // Selects the special row or the data row under Y.
  void SelectRowAt(int X, int Y);
  // Y lies in the special row's band under the titles.
  bool InSpecRowBand(int Y);
  int TitleRowHeight();
  // The line above the first data row that no title row brings.
  int TopLineWidth();
  int BorderSize();

  bool IsCell3D(int ACol, int ARow, TGridDrawState State) const override;
  bool GetDataCellHighlight(int DataCol, int DataRow, TFont* AFont, TColor& Background, TGridDrawState& State,
                            const std::string& Text) override;
  void DrawFixedRowCell(TColumnGd* Column, int ARow, const TRect& ARect, TGridDrawState AState) override;
  void DataLinkActiveChanged(bool Active) override;
  void ColumnMoved(int FromIndex, int ToIndex) override;
  void CreateWnd() override;
  void KeyDown(WORD& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
  void WndProc(TMessage& Message) override;
  void ColWidthsChanged() override;
  void WMSize(TMessage& Message) override;
  // The bar shows the list: inactive 0..2; a sequenced data set its records with the rows
  // shown as the page; else three states (0 the beginning, 2 inside, 4 the end).
  void UpdateVertScrollBar() override;
  // The bar moves the list, not the choice.
  void WMVScroll(TMessage& Message) override;
  // The grid's own Hint, never a cell's tool-tip or a title's hint.
  void CMHintShow(TMessage& Message) override;

  bool FPopup = false;
  bool FTracking = false;

 private:
  // While the mouse chooses beyond the top or bottom edge, the choice moves on by itself,
  // the faster the farther the pointer is: every 200 - 15 x distance ms.
  void DragSelectAutoScroll(int Y);
  void StopAutoScroll();
  void AutoScrollStep();
  int FLastTrackY = 0;
  bool FAutoScrolling = false;
  // Moves the list by Distance records from the key's record; the special row above the first.
  void MoveSelection(int Distance, bool ToFirst, bool ToLast);
  void ApplyRowCount();

  std::string FKeyField;
  std::string FListField;
  std::vector<TField*> FKeyFields;
  std::vector<TField*> FListFields;
  TField* FListFieldObject = nullptr;
  int FListFieldIndex = 0;
  Variant FKeyValue = Variant::Null();
  std::string FText;
  bool FListActive = false;
  bool FSelecting = false;
  bool FSpecRowSelected = false;
  int FRowCount = 7;
  std::unique_ptr<TSpecRowGd> FSpecRow;
  TDBLookupGridGdOptions FLookupOptions = DBLookupGridGdOptionsDefault;
  bool FAutoFitColWidths = false;
  bool FUpdatingColumnWidths = false;
  bool FFittingColumns = false;
};

// The lookup grid as a drop-down: a pop-up that never takes the focus, with a size grip; a
// release on a data cell or on the special row accepts, one outside the window refuses.
class TPopupDataGridGd : public TDBLookupGridGd {
 public:
  explicit TPopupDataGridGd(TComponent* AOwner);

  TSizeGripGd* SizeGrip() const { return FSizeGrip; }
  // The user resized the pop-up (read and cleared by its owner).
  bool Resized() const { return FResized; }
  void ClearResized() { FResized = false; }

  std::function<void(TObject* Sender, bool Accept)> OnCloseUp;
  // The user chose another key with a key or the mouse.
  TNotifyEvent OnUserChange;

  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  // It never takes the focus from the editor that shows it.
  bool CanFocus() override { return false; }

 protected:
  void CreateParams(TCreateParams& Params) override;
  void KeyValueChanged() override;
  void KeyDown(WORD& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void WndProc(TMessage& Message) override;
  // A press or a scroll goes on while the focus stays in the editor that shows the list.
  bool TryAcquireFocus() override { return true; }

 private:
  TSizeGripGd* FSizeGrip = nullptr;  // owned as a component
  bool FUserAction = false;
  bool FPressed = false;
  bool FResized = false;
};
