#pragma once
// The data grid's in-cell editor: its buttons and drop-downs (pick list, lookup list,
// calendar, calculator) and the routines it shares with the grid.
#include "grid/DBGridGdSupport.h"

// ---- the in-cell editor ----

// The editor of a grid cell. A read-only setting given to it explicitly decides whether the
// cell may be edited, over the grid's and the column's.
// The editor of a grid cell: a main button by the column's kind, and a drop-down pick
// list, month calendar or calculator that closes through the editor (it is their pop-up
// host). A read-only setting given to it explicitly decides whether the cell may be edited,
// over the grid's and the column's.
class TDBGridInplaceEdit : public TInplaceEdit, public IPopupHostGd {
 public:
  explicit TDBGridInplaceEdit(TComponent* AOwner);
  ~TDBGridInplaceEdit() override;
  bool QueryInterface(const TGUID& IID, void** Obj) override {
    return classes::QueryInterfaces<IPopupHostGd>(this, IID, Obj);
  }
  void SetReadOnly(bool Value) override;
  bool ReadOnlyStored() const { return FReadOnlyStored; }

  TInplaceEditKindGd EditKind() const { return FEditKind; }
  // The column of the grid's current cell (none without one).
  TColumnGd* Column() const;
  TEditButtonControlGd* MainButton() const { return FMainButton; }
  // The buttons right of the text: 0 the main button, i the column's extra button i - 1; and
  // the one-pixel separator left of each (shown only in a flat grid).
  int ButtonCount() const { return static_cast<int>(FButtons.size()); }
  TEditButtonControlGd* ButtonControl(int Index) const { return FButtons[static_cast<size_t>(Index)].Button; }
  TShape* ButtonSeparator(int Index) const { return FButtons[static_cast<size_t>(Index)].Separator; }
  // The drop-down of the column's recent texts and whether it is open.
  TMRUListboxGd* MRUListBox();
  bool MRUListVisible() const { return FMRUVisible; }
  // The red mark under a required field that is still empty is due.
  bool RequiredMarkDue();
  // The open drop-down (none while closed).
  TWinControl* ActiveList() const { return FActiveList; }
  bool ListVisible() const { return FListVisible; }
  TPopupListboxGd* PickList() const { return FPickList; }
  TControl* Calendar() const;
  TControl* Calculator() const;
  // The lookup drop-down (the column's DataList) while the editor borrows it.
  TCustomDBGridGd* DataList() const { return FDataList; }
  // The text shown after a lookup choice failed to be stored; it is never written back.
  const std::string& FailedStoreText() const { return FFailedStoreText; }
  // The text area: inside the frame, left of the buttons.
  TRect GetEditRect();
  void DropDown();
  void CloseUp(bool Accept) override;
  // The editor is multi-line, wrapping its text, for a word-wrapped column in rows taller
  // than a line.
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value);

 protected:
  void CreateParams(TCreateParams& Params) override;
  void UpdateContents() override;
  void BoundsChanged() override;
  void PaintWindow(HDC DC) override;
  void Change() override;
  // The user changed the text: the recent texts that begin with it are offered.
  virtual void UserTextChanged();
  void WndProc(TMessage& Message) override;
  void KeyDown(WORD& Key, TShiftState Shift) override;
  // Releasing Ctrl reaches the open lookup list too (it ends a sort marking there).
  void KeyUp(WORD& Key, TShiftState Shift) override;
  void KeyPress(char32_t& Key) override;
  // Completes a typed text (T) against the pick list or the lookup list; an empty T on
  // return means the editor took the character itself.
  virtual void ProcessTypedText(std::string& T);
  virtual void MainButtonPressed(bool Down);
  // Steps the cell's value (up/down button and keys).
  void StepValue(bool Down);
  // Steps it by Delta as the column counts (1 its next value).
  void StepBy(double Delta);
  void DblClick() override;
  // The picture beside the text follows the text (a pick-list item's, a number's).
  void UpdateImageIndex();

 public:
  // The index of the picture drawn left of the text (-1 none).
  int ImageIndex() const { return FImageIndex; }
  // The column shows its picture beside the text.
  bool ShowsImage() const;

 protected:

 private:
  void SetEditKind(TInplaceEditKindGd Value);
  // Keys for an open (or openable) drop-down; true when taken.
  bool HandleListKey(TMessage& Message);
  // Pastes into a key-list or lookup cell: only a text that names an item (or one that
  // OnNotInList may take); true when the paste was handled here.
  bool PasteIntoList();
  // Puts Value into the editor and the grid's edit text as the user's change, selecting
  // from SelectFrom code points to the end.
  void ApplyCompletion(const std::string& Value, int SelectFrom, int ItemIndex);
  // The lookup list of the current lookup column (none without one).
  TDataSet* LookupList() const;
  // Ties a button control (Index 0 the main button, i the column's extra button i - 1) to
  // the editor's press, click and release handling.
  void HookButton(TEditButtonControlGd* Button, int Index);
  TEditButtonGd* ExtraButtonItem(int Index) const;
  void HandOverToList(TControl* Button, int X, int Y);
  // A press shows an extra button's menu, or fires the column's or the button's events and
  // then the main button's work; the click fires the click events.
  void EditButtonDown(TObject* Sender, bool TopButton, bool& AutoRepeat, bool& Handled);
  void EditButtonClick(TObject* Sender, bool& Handled);
  void PressButton(int Index);
  // Enter as Tab and the search shortcuts, which the grid handles; true when taken.
  bool TakenByGrid(WORD Key, TShiftState Shift);
  // The special row's or an extra button's shortcut; true when taken.
  bool PressedByShortCut(WORD Key, TShiftState Shift);
  // Delete in a key-list or lookup cell: all of the text empties the cell, part of it is
  // deleted only when the column has OnNotInList.
  void DeleteInListCell();
  // Removes the selection (Backward: and the character before it) as the user's change.
  void RemoveText(bool Backward);
  // The grid's edit text (and a lookup cell's key) follow the editor's text; so does an open list.
  void UpdateLookupKeyFromText();
  int ButtonsWidth() const;
  // Makes and lays out the buttons and separators from the right edge.
  void UpdateEditButtons();
  struct TButtonPairGd {
    TEditButtonControlGd* Button = nullptr;
    TShape* Separator = nullptr;
  };
  std::vector<TButtonPairGd> FButtons;
  int FButtonsWidth = 0;

  bool FReadOnlyStored = false;
  bool FSettingReadOnly = false;
  TInplaceEditKindGd FEditKind = iekSimple;
  TEditButtonControlGd* FMainButton = nullptr;  // owned as a component
  TPopupListboxGd* FPickList = nullptr;         // owned as a component
  TPopupMonthCalendarGd* FCalendar = nullptr;   // owned as a component
  TWinControl* FCalculator = nullptr;           // owned as a component
  TWinControl* FActiveList = nullptr;
  bool FListVisible = false;
  bool FKeepOpenOnClick = false;
  bool FSwallowChar = false;
  bool FListResized = false;  // the user sized the open list with its grip
  bool FListColumnsMoved = false;  // the user moved the open lookup list's columns
  int FImageIndex = -1;
  void ShowMRUList();
  void CloseMRUList(bool Accept);
  // A recent text is offered when it begins with the editor's text (and the MRU list's
  // filter, told by the column, keeps it).
  virtual void AcceptMRUItem(const std::string& Item, bool& Accept);
  // Point (client) lies beside the text and on no button.
  bool OutsideTextArea(TPoint Point);
  bool MRUListKey(TMessage& Message);
  // Up or Down in a wrapped text leaves the cell (else it moves the caret a line).
  bool LineKeyLeavesCell(WORD Key);
  bool FWordWrap = false;
  TMRUListboxGd* FMRUListBox = nullptr;  // owned as a component
  bool FMRUVisible = false;
  bool FLoading = false;
  TCustomDBGridGd* FDataList = nullptr;  // the column's, borrowed
  TDataSource* FLookupSource = nullptr;  // owned as a component
  std::string FFailedStoreText;
  // Esc gives the text back that the cell had when the list opened.
  std::string FTextBeforeDropDown;
};

// The editor kind of Column's cells.
TInplaceEditKindGd GetColumnEditKind(TColumnGd* Column);
// The style of the main button an editor of Kind shows (iekSimple shows none).
TEditButtonStyleGd EditKindButtonStyle(TInplaceEditKindGd Kind);
// The first item of List equal to Text in any letter case (with Prefix: the first that begins
// with it); -1 when none.
int LocateStringItem(TStrings* List, const std::string& Text, bool Prefix);
