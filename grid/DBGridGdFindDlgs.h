#pragma once
// The grid's find dialog: a text, the column to look in (or all visible columns), how the text
// must match, the direction, case sensitivity and whether the display text or the field's
// plain value is compared. Each search walks column by column, then record by record, from the
// last match on; a miss puts the record and its screen row back and says so. One dialog serves
// the whole program and every grid (grid::ShowFindDialogProc opens it).
#include <string>

#include "grid/DBGridGd.h"
#include "grid/base/DBCtrlsGd.h"
#include "platform/controls/ButtonCtrls.h"
#include "platform/controls/Forms.h"
#include "platform/controls/StdLabels.h"

class TDBGridGdFindDlg : public TForm {
 public:
  explicit TDBGridGdFindDlg(TComponent* AOwner);
  ~TDBGridGdFindDlg() override;

  TLabel* Label1 = nullptr;
  TLabel* Label2 = nullptr;
  TLabel* cbMatchType = nullptr;
  TLabel* Label3 = nullptr;
  // The data-aware combo and check boxes, here without a data source: each keeps its own value.
  // The three list boxes have keys, so the user only chooses among their items.
  TDBComboBoxGd* cbText = nullptr;
  TDBComboBoxGd* cbFindIn = nullptr;
  TDBComboBoxGd* cbMatchinType = nullptr;
  TDBComboBoxGd* cbFindDirection = nullptr;
  TDBCheckBoxGd* cbCharCase = nullptr;
  TDBCheckBoxGd* cbUseFormat = nullptr;
  TButton* bFind = nullptr;
  TButton* bCancel = nullptr;

  void Loaded() override;
  // Opens the dialog over Grid with Text to find.
  void ShowFor(TCustomDBGridGd* Grid, const std::string& Text, bool Modal);

  void cbTextChange(TObject* Sender);
  void cbFindInChange(TObject* Sender);
  void bFindClick(TObject* Sender);
  void bCancelClick(TObject* Sender);
  void FormKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);

  TCustomDBGridGd* SearchGrid() const { return FSearchGrid; }
  const TColumnsGdList& SearchColumns() const { return FSearchColumns; }
  int ColumnPosition() const { return FColumnPosition; }
  bool FreshSearch() const { return FFreshSearch; }

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void CMChildKey(TMessage& Message) override;

 private:
  // Searches from the current place; Backward walks up. True on a match.
  bool Search(bool Backward);
  bool Matches(TColumnGd* Column);
  void Step(TDataSet* DataSet, bool Backward);
  void SetSearchGrid(TCustomDBGridGd* Grid);
  TCustomDBGridGd* FSearchGrid = nullptr;
  TColumnsGdList FSearchColumns;
  int FColumnPosition = -1;
  bool FFreshSearch = true;
};

// The program's find dialog, nullptr until a grid first opens it.
TDBGridGdFindDlg* GridFindDialog();
// The grid's hook: makes the dialog on first use (owned by the application) and opens it.
void ShowGridFindDialog(TCustomDBGridGd* Grid, const std::string& Text, bool Modal);
