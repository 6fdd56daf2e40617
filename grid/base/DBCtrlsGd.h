#pragma once
// The grid library's data-aware editing: TFieldDataLinkGd follows one field of a data source
// for its control, or, with neither a data source nor a field name, holds the control's value
// itself (data-independent), so the same control works bound and unbound. TCustomDBEditGd is
// the edit over it; its buttons, image, recently-used drop-down, tool-tip and painting are in
// DBCtrlsGdPaint.cpp.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "grid/base/ToolCtrlsGd.h"
#include "platform/controls/ButtonCtrls.h"
#include "platform/controls/Mask.h"
#include "platform/data/DataLink.h"
#include "platform/rtl/Variant.h"

class TFieldDataLinkGd : public TDataLink {
 public:
  explicit TFieldDataLinkGd(TComponent* Control = nullptr) : FControl(Control) {}

  TComponent* Control() const { return FControl; }
  void SetControl(TComponent* Value) { FControl = Value; }
  const std::string& FieldName() const { return FFieldName; }
  void SetFieldName(const std::string& Value);
  void SetDataSource(TDataSource* Value);
  // The bound field (none while inactive or without a field name).
  TField* Field() const { return FFields.empty() ? nullptr : FFields.front(); }
  const std::vector<TField*>& Fields() const { return FFields; }

  bool DataIndependent() const { return FDataIndependent; }
  // The value held while data-independent; Null whenever that state changes.
  const Variant& UnboundValue() const { return FUnboundValue; }

  bool Active() const;
  bool CanModify() const;
  // Starts editing (the dataset's edit state when bound); answers whether the link is editing.
  bool Edit();
  bool Editing() const { return FEditing; }
  void Modified() { FModified = true; }
  bool IsModified() const { return FModified; }
  // Shows the stored value again, dropping the control's change.
  void Reset() { RecordChanged(nullptr); }
  // Writes the control's value: into the unbound value, or into the field.
  void SetText(const std::string& Text);
  void SetValue(const Variant& Value);
  // Writes a pending change of the control now (bound: as the dataset's record update does).
  void UpdateData() override;

  void DataEvent(TDataEvent Event, intptr_t Info) override;

  TNotifyEvent OnDataChange;
  TNotifyEvent OnEditingChange;
  TNotifyEvent OnUpdateData;
  TNotifyEvent OnActiveChange;

 protected:
  void ActiveChanged() override;
  void EditingChanged() override;
  void FocusControl(TField** Field) override;
  void LayoutChanged() override;
  void RecordChanged(TField* Field) override;

 private:
  void UpdateFields();
  void UpdateDataIndependent();
  void SetEditingState(bool Value);
  TComponent* FControl;
  std::string FFieldName;
  std::vector<TField*> FFields;
  bool FDataIndependent = true;
  Variant FUnboundValue = Variant::Null();
  bool FEditing = false;
  bool FModified = false;
};

// ---- the data-aware edit ----

class TCustomDBEditGd;

// The private messages of the edit: its image changed (recreate the window); a button's
// drop-down menu was just shown (wParam the button's Tag).
constexpr UINT CM_EDITIMAGECHANGED_GD = WM_USER + 101;
constexpr UINT CM_DROPDOWNMENUSHOWN_GD = WM_USER + 102;

// Shows a button's drop-down menu under it and leaves CM_DROPDOWNMENUSHOWN_GD (with the
// button's Tag) waiting for Owner, so that the press that closed the menu does not show it
// again; that press finds the message with TakeDropdownMenuShown, which removes it.
void ShowButtonDropdownMenu(HWND Owner, TEditButtonControlGd* Button, TPopupMenu* Menu);
bool TakeDropdownMenuShown(HWND Owner, int Tag);
// The start every edit's button press shares: the edit takes the focus, Handled is cleared,
// and the pressed button control comes back; nullptr when there is nothing more to do (no
// button control, no window, or the press only closed the button's menu).
TEditButtonControlGd* BeginEditButtonPress(TWinControl* Edit, TObject* Sender, bool& Handled);

// The image an edit shows before its text.
class TEditImageGd : public TPersistent {
 public:
  explicit TEditImageGd(TCustomDBEditGd* EditControl) : FEditControl(EditControl) {}
  void Assign(TPersistent* Source) override;
  TPersistent* GetOwner() const override;
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* Value);
  bool UseImageHeight() const { return FUseImageHeight; }
  void SetUseImageHeight(bool Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  // 0: the image list's width.
  int Width() const { return FWidth; }
  void SetWidth(int Value);
  // Visible with an image list.
  bool Shown() const { return FVisible && FImages; }

 private:
  void Changed();
  TCustomDBEditGd* FEditControl;
  int FImageIndex = -1;
  TCustomImageList* FImages = nullptr;
  bool FUseImageHeight = true;
  bool FVisible = false;
  int FWidth = 0;
};

// ---- in-place mode: an edit working as the editor of another windowed control ----

// The host an edit works in place of: it places the edit over a part of itself, stays the
// form's focused control while the edit has the keyboard focus, and sees the edit's window
// messages and keys before the edit handles them.
class IInplaceEditHolderGd : public virtual IInterface {
 public:
  static constexpr TGUID IID = TGUID::Parse("{4BE708F1-4EA2-4AC7-BA64-89D7D2B83E09}");
  // Whether the edit may change its data.
  virtual bool HostCanModify(TWinControl* Editor) = 0;
  // The last press the host recorded (screen point, message time), to tell a double click.
  virtual void HostLastMouseDown(TPoint& Point, int& Time) = 0;
  // Every message of the edit, first; a non-zero Result ends it there.
  virtual void HostEditorMessage(TWinControl* Editor, TMessage& Message) = 0;
  // The edit's keys, first; Key 0 consumes the key.
  virtual void HostKeyDown(TWinControl* Editor, WORD& Key, TShiftState Shift) = 0;
  virtual void HostKeyPress(TWinControl* Editor, char32_t& Key) = 0;
  virtual void HostKeyUp(TWinControl* Editor, WORD& Key, TShiftState Shift) = 0;
};

// How the host sets the edit up.
class IInplaceEditorGd : public virtual IInterface {
 public:
  static constexpr TGUID IID = TGUID::Parse("{81F0C558-B001-4477-BAA6-2DC373FCDF88}");
  virtual TFont* GetEditorFont() = 0;
  virtual void SetInplaceHost(TWinControl* Host) = 0;
  virtual void SetEditorBorderStyle(TBorderStyle Value) = 0;
  virtual void SetEditorFont(TFont* Value) = 0;
  virtual void SetEditorColor(TColor Value) = 0;
  virtual void SetEditorOnKeyPress(TKeyPressEvent Value) = 0;
  virtual void SetEditorOnExit(TNotifyEvent Value) = 0;
};

using TUpdateDataEventGd = std::function<void(TObject* Sender, bool& Handled)>;
using TCheckDrawRequiredStateEventGd = std::function<void(TObject* Sender, bool& DrawState)>;
using TGetImageIndexEventGd = std::function<void(TObject* Sender, int& ImageIndex)>;

// The grid library's data-aware single-line edit on the mask edit: it shows one field of its
// data source's dataset, or, with neither a source nor a field name, keeps its own value. It
// carries edit buttons at its right edge, an image before the text, a drop-down of recently
// used texts, a tool-tip with the whole text when it does not fit, a flat border and a red
// mark under a missing required value.
//
// In place (SetInplaceHost with a host implementing IInplaceEditHolderGd) the host shows the
// edit at a rectangle of its client area (ShowInplaceAt) and conceals it; Visible then tells
// whether the window is on screen, and the host stays the form's focused control.
class TCustomDBEditGd : public TCustomMaskEdit, public IPopupHostGd, public IInplaceEditorGd {
 public:
  explicit TCustomDBEditGd(TComponent* AOwner);
  ~TCustomDBEditGd() override;
  bool QueryInterface(const TGUID& IID, void** Obj) override {
    return classes::QueryInterfaces<IPopupHostGd, IInplaceEditorGd>(this, IID, Obj);
  }

  // ---- in-place mode (DBCtrlsGdInplace.cpp) ----
  TFont* GetEditorFont() override { return Font(); }
  // Enters in-place mode with Host, switches hosts, or leaves it with none. A host that does not
  // implement IInplaceEditHolderGd raises and ends in-place mode.
  void SetInplaceHost(TWinControl* Host) override;
  void SetEditorBorderStyle(TBorderStyle Value) override { SetBorderStyle(Value); }
  void SetEditorFont(TFont* Value) override { SetFont(Value); }
  void SetEditorColor(TColor Value) override { SetColor(Value); }
  void SetEditorOnKeyPress(TKeyPressEvent Value) override { OnKeyPress = std::move(Value); }
  void SetEditorOnExit(TNotifyEvent Value) override { OnExit = std::move(Value); }
  TWinControl* InplaceHost() const { return FInplaceHost; }
  bool Inplace() const { return FInplace; }
  // In place: shows the edit at Rect (host client coordinates; an empty one conceals it);
  // otherwise sets BoundsRect.
  void SetEditorBounds(const TRect& Rect);
  void ShowInplaceAt(const TRect& Rect);
  // Hides an in-place edit's window (creating none), handing a focus it had to the host.
  void ConcealInplace();
  // In place: whether the window is on screen (false while the host is hidden); writing true
  // shows nothing, only ShowInplaceAt does.
  bool Visible() const;
  void SetVisible(bool Value);
  // In place: focuses the window only while it is shown, never raising.
  void SetFocus() override;

  TDataSource* DataSource() const { return FDataLink->DataSource(); }
  virtual void SetDataSource(TDataSource* Value);
  const std::string& DataField() const { return FDataLink->FieldName(); }
  virtual void SetDataField(const std::string& Value);
  TField* Field() const { return FDataLink->Field(); }
  TFieldDataLinkGd* DataLink() const { return FDataLink.get(); }

  TAlignment Alignment() const;
  void SetAlignment(TAlignment Value);
  bool IsAlignmentStored() const { return FAlignmentAssigned; }
  // The own mask once assigned, else the field's.
  void SetEditMask(const std::string& Value);
  bool EditMaskAssigned() const { return FEditMaskAssigned; }
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value) override;
  bool Flat() const { return FFlat; }
  void SetFlat(bool Value);
  bool AlwaysShowBorder() const { return FAlwaysShowBorder; }
  void SetAlwaysShowBorder(bool Value);
  bool HighlightRequired() const { return FHighlightRequired; }
  void SetHighlightRequired(bool Value);
  bool Tooltips() const { return FTooltips; }
  void SetTooltips(bool Value);
  bool OwnShowHint() const { return FOwnShowHint; }
  void SetOwnShowHint(bool Value);
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value);

  TEditButtonGd* EditButton() const { return FEditButton.get(); }
  void SetEditButton(TEditButtonGd* Value) { FEditButton->Assign(Value); }
  TEditButtonsGd* EditButtons() const { return FEditButtons.get(); }
  void SetEditButtons(TEditButtonsGd* Value) { FEditButtons->Assign(Value); }
  TEditImageGd* EditImage() const { return FEditImage.get(); }
  void SetEditImage(TEditImageGd* Value) { FEditImage->Assign(Value); }
  TMRUListGd* MRUList() const { return FMRUList.get(); }
  void SetMRUList(TMRUListGd* Value) { FMRUList->Assign(Value); }

  // The text; setting it writes it to the field (or the own value) at once.
  void SetText(const std::string& Value);
  // Stored only for an edit that keeps its own value, and only when not empty.
  bool IsTextStored() const;
  Variant Value() { return CurrentValue(); }
  void SetValue(const Variant& Value) { AssignVariantValue(Value); }

  // The button controls at the right edge: 0 the main button, i the i-th extra button.
  int ButtonControlCount() const { return static_cast<int>(FButtons.size()); }
  TEditButtonControlGd* ButtonControl(int Index) const { return FButtons[static_cast<size_t>(Index)].Control; }
  TShape* ButtonSeparator(int Index) const { return FButtons[static_cast<size_t>(Index)].Separator; }
  int ButtonsWidth() const { return FButtonsWidth; }
  int ButtonHeight() const { return FButtonHeight; }
  int ImageWidth() const { return FImageWidth; }
  bool BorderActive() const { return FBorderActive; }
  bool DroppedDown() const { return FDroppedDown; }
  // The recently-used drop-down (made on first use) and whether it is open.
  TMRUListboxGd* MRUListControl();
  bool MRUListVisible() const { return FMRUListVisible; }
  void SetAutoSize(bool Value) override;

  void CloseUp(bool Accept) override { CloseUpList(Accept); }

  TButtonClickEventGd OnButtonClick;
  TButtonDownEventGd OnButtonDown;
  TCheckDrawRequiredStateEventGd OnCheckDrawRequiredState;
  TUpdateDataEventGd OnUpdateData;
  void SetOnGetImageIndex(TGetImageIndexEventGd Value);
  const TGetImageIndexEventGd& OnGetImageIndex() const { return FOnGetImageIndex; }

 protected:
  struct TButtonPair {
    TEditButtonControlGd* Control = nullptr;
    TShape* Separator = nullptr;
  };

  // ---- operations descendants change ----
  virtual bool CanUseButtons();
  virtual bool IsDataIndependent() const { return FDataLink->DataIndependent(); }
  virtual TAlignment FieldAlignment() const;
  virtual std::string FieldEditMask() const;
  virtual int BaseImageIndex() const { return -1; }
  virtual std::string DisplayTextForPaint();
  virtual Variant CurrentValue();
  virtual bool AcceptsChar(char32_t Key);
  virtual void DataActiveChanged();
  virtual void FitHeightToFont();
  virtual void EditButtonPressed(bool IsLower);
  virtual TRect ComputeEditRect();
  virtual void CloseUpList(bool Accept);
  virtual void FieldDataChanged();
  virtual void DropDownList();
  virtual void EditButtonClicked(TObject* Sender);
  virtual void EditButtonDown(TObject* Sender, bool TopButton, bool& AutoRepeat, bool& Handled);
  virtual void EditButtonMouseMoved(TObject*, TShiftState, int, int) {}
  virtual void EditButtonMouseReleased(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  virtual void DataEditingChanged() { RefreshReadOnly(); }
  virtual void ApplyText(const std::string& Value) { TCustomMaskEdit::SetText(Value); }
  virtual void ApplyValue(const Variant& Value);
  virtual void PostEditValue();
  virtual void PaintRequiredMark(TCanvas* Canvas);
  virtual void UpdateMaxLengthFromField();
  virtual void SetFocusedState(bool Value);
  virtual void AssignVariantValue(const Variant& Value);
  virtual void RefreshReadOnly();
  virtual void UpdateFixedHeight();
  virtual void UpdateShowHint();
  virtual void RefreshImageIndex();
  virtual void WriteToField();
  virtual TEditButtonControlGd* MakeEditButtonControl();
  virtual void UserTextChanged();

  // ---- platform overrides ----
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void PaintWindow(HDC DC) override;
  bool EditCanModify() override { return FDataLink->Edit(); }
  void Reset() override;
  void Change() override;
  void KeyDown(WORD& Key, TShiftState Shift) override;
  void KeyPress(char32_t& Key) override;
  void KeyUp(WORD& Key, TShiftState Shift) override;
  void WndProc(TMessage& Message) override;
  void CMShowingChanged(TMessage& Message) override;
  void CMEnter(TMessage& Message) override;
  void CMExit(TMessage& Message) override;
  void CMFontChanged(TMessage& Message) override;
  void CMMouseEnter(TMessage& Message) override;
  void CMMouseLeave(TMessage& Message) override;
  void CMHintShow(TMessage& Message) override;
  void CMParentShowHintChanged(TMessage& Message) override;
  void WMNCPaint(TMessage& Message) override;
  void WMSize(TMessage& Message) override;
  // The arrow over the buttons and the image; the text's own cursor elsewhere.
  void WMSetCursor(TMessage& Message) override;
  void DefaultHandler(TMessage& Message) override;
  bool CanAutoSize(int& NewWidth, int& NewHeight) override;

  // ---- the visual parts ----
  void LayoutButtons();
  void RefreshButtonsState();
  void SetEditRect();
  void UpdateBorderActive();
  // The area the buttons take and the text painted in, in client coordinates.
  TRect ButtonsRect();
  TRect PaintTextRect();
  bool FlatBorderDrawn();
  // The height of the frame and the font (or the image, when taller).
  int FontFittedHeight();
  // The text a masked edit shows when empty (empty without a mask).
  std::string EmptyEditText() const;
  // Whether the text fits the text area (else the tool-tip shows it).
  bool TextFits();
  // The host's interface while in place, else none. Asked of the host each time: a host in the
  // middle of its destruction (whose free notice comes last) answers none and is not called.
  IInplaceEditHolderGd* InplaceHolder() const;
  // The in-place part of the window procedure; true when the message is finished.
  bool InplaceWndProc(TMessage& Message);
  // Adds Tab to the dialog code when the in-place host asks for it.
  void AddHostDialogCode(TMessage& Message);

  std::unique_ptr<TFieldDataLinkGd> FDataLink;
  std::vector<TButtonPair> FButtons;
  bool FNoClickCloseUp = false;
  bool FDroppedDown = false;

 private:
  // Sets the text or value (Apply), then writes it unless OnUpdateData is running.
  void ApplyAndWrite(const std::function<void()>& Apply);
  void ButtonsChanged();
  int ButtonItemCount() const;
  TEditButtonGd* ButtonItem(int Index) const;
  // The button's down event, then its click (a short-cut key).
  void ClickButton(int Index);
  void ShowDropdownMenu(TEditButtonControlGd* Control, TPopupMenu* Menu);
  void CancelButtonCapture();
  void DropDownMRUList();
  void CloseUpMRUList(bool Accept);
  // A key that the open recently-used drop-down takes (or a closing key's character).
  bool MRUListKey(TMessage& Message);
  // The user resized the open drop-down: its row count becomes the list's Rows.
  void MRUListResized();
  // Whether the client point lies on the buttons or the image.
  bool OverButtonsOrImage(TPoint At);
  void PaintImage(HDC DC);
  void PaintOwnText(TCanvas* Canvas);

  std::unique_ptr<TEditButtonGd> FEditButton;
  std::unique_ptr<TEditButtonsGd> FEditButtons;
  std::unique_ptr<TEditImageGd> FEditImage;
  std::unique_ptr<TMRUListGd> FMRUList;
  TMRUListboxGd* FMRUListControl = nullptr;  // owned as a component
  bool FMRUListVisible = false;
  bool FSwallowCloseChar = false;
  TGetImageIndexEventGd FOnGetImageIndex;
  TAlignment FAlignment = taLeftJustify;
  bool FAlignmentAssigned = false;
  bool FEditMaskAssigned = false;
  bool FReadOnly = false;
  bool FFlat = false;
  bool FAlwaysShowBorder = false;
  bool FHighlightRequired = false;
  bool FTooltips = false;
  bool FOwnShowHint = false;
  bool FWordWrap = false;
  bool FFocused = false;
  bool FDataPosting = false;
  bool FUserTextChanged = false;
  bool FWantTabs = false;
  bool FWantReturns = false;
  bool FBorderActive = false;
  bool FMouseAbove = false;
  int FButtonsWidth = 0;
  int FButtonHeight = 0;
  int FImageWidth = 0;
  TWinControl* FInplaceHost = nullptr;  // not owned; its free notice ends in-place mode
  bool FInplace = false;
  IInplaceEditHolderGd* FInplaceHolder = nullptr;
};

// ---- the data-aware check box ----

// A three-state check box over one field (or its own value, with neither a data source nor a
// field name). A field that is not Boolean is checked when its text is one of ValueChecked's
// ";"-separated alternatives and unchecked for one of ValueUnchecked's, in any letter case;
// any other text shows the grayed state. The box is painted by the edit buttons' check-box
// painter, flat or 3D, raised while the mouse is over it.
class TCustomDBCheckBoxGd : public TButtonControl {
 public:
  explicit TCustomDBCheckBoxGd(TComponent* AOwner);
  ~TCustomDBCheckBoxGd() override;

  TDataSource* DataSource() const { return FDataLink->DataSource(); }
  void SetDataSource(TDataSource* Value);
  const std::string& DataField() const { return FDataLink->FieldName(); }
  void SetDataField(const std::string& Value);
  TField* Field() const { return FDataLink->Field(); }
  TFieldDataLinkGd* DataLink() const { return FDataLink.get(); }

  TCheckBoxState State() const { return FState; }
  // Sets the state and writes it (a bound box puts its data set into edit state first).
  void SetState(TCheckBoxState Value);
  bool IsStateStored() const { return IsDataIndependent() && FState != cbUnchecked; }
  const std::string& ValueChecked() const { return FValueChecked; }
  void SetValueChecked(const std::string& Value);
  const std::string& ValueUnchecked() const { return FValueUnchecked; }
  void SetValueUnchecked(const std::string& Value);
  TLeftRight Alignment() const { return FAlignment; }
  void SetAlignment(TLeftRight Value);
  bool AllowGrayed() const { return FAllowGrayed; }
  void SetAllowGrayed(bool Value) { FAllowGrayed = Value; }
  bool Flat() const { return FFlat; }
  void SetFlat(bool Value);
  bool AlwaysShowBorder() const { return FAlwaysShowBorder; }
  void SetAlwaysShowBorder(bool Value);
  bool ReadOnly() const { return FDataLink->ReadOnly(); }
  void SetReadOnly(bool Value) { FDataLink->SetReadOnly(Value); }
  bool Modified() const { return FModified; }
  bool MouseAbove() const { return FMouseAbove; }

  // The state Field (or the own value) stands for.
  TCheckBoxState FieldState();
  // The rectangles of the box and of the caption's area in the client area.
  void GetLayout(TRect& Box, TRect& CaptionArea);

  TUpdateDataEventGd OnUpdateData;

  void Dispatch(TMessage& Message) override;

 protected:
  virtual void PaintCurrentState();
  virtual bool IsDataIndependent() const { return FDataLink->DataIndependent(); }
  virtual void PaintCaption(const TRect& Area, bool Focused);
  virtual void PaintCheckMark(const TRect& Box, TCheckBoxState AState, bool Pressed, bool Hot, bool Focused);
  virtual void PaintCheckAndCaption(TCheckBoxState AState, bool Focused, bool Pressed, bool Hot);
  virtual void ApplyState(TCheckBoxState Value);
  virtual void PostCheckValue();
  virtual void CycleState();
  virtual void WriteToField();

  bool GetChecked() const override { return FState == cbChecked; }
  void DoSetChecked(bool Value) override { SetState(Value ? cbChecked : cbUnchecked); }
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void CreateWnd() override;
  void Paint() override;
  void CNCommand(TMessage& Message) override;
  void KeyPress(char32_t& Key) override;
  void CMExit(TMessage& Message) override;

 private:
  void DataChanged();
  // The first alternative of a value list.
  static std::string FirstAlternative(const std::string& Values);
  static bool MatchesAlternative(const std::string& Text, const std::string& Values);

  std::unique_ptr<TFieldDataLinkGd> FDataLink;
  TCheckBoxState FState = cbUnchecked;
  std::string FValueChecked;
  std::string FValueUnchecked;
  TLeftRight FAlignment = taRightJustify;
  bool FAllowGrayed = false;
  bool FFlat = false;
  bool FAlwaysShowBorder = false;
  bool FModified = false;
  bool FDataPosting = false;
  bool FMouseAbove = false;
};

class TDBCheckBoxGd : public TCustomDBCheckBoxGd {
 public:
  using TCustomDBCheckBoxGd::TCustomDBCheckBoxGd;
};

// ---- the data-aware combo box ----

// The settings of a combo box's drop-down list.
class TDropDownBoxGd : public TPersistent {
 public:
  explicit TDropDownBoxGd(TPersistent* Owner = nullptr) : FOwner(Owner) {}
  TDropDownAlign Align() const { return FAlign; }
  void SetAlign(TDropDownAlign Value) { FAlign = Value; }
  // Typing a character opens the list.
  bool AutoDrop() const { return FAutoDrop; }
  void SetAutoDrop(bool Value) { FAutoDrop = Value; }
  int Rows() const { return FRows; }
  void SetRows(int Value) { FRows = Value; }
  // The list shows a size grip.
  bool Sizable() const { return FSizable; }
  void SetSizable(bool Value) { FSizable = Value; }
  // 0 or less: the combo box's width; -1: the widest item's.
  int Width() const { return FWidth; }
  void SetWidth(int Value) { FWidth = Value; }
  void Assign(TPersistent* Source) override;
  TPersistent* GetOwner() const override { return FOwner; }

 private:
  TPersistent* FOwner;
  TDropDownAlign FAlign = daLeft;
  bool FAutoDrop = false;
  int FRows = 7;
  bool FSizable = false;
  int FWidth = 0;
};

using TNotInListEventGd = std::function<void(TObject* Sender, const std::string& NewText, bool& RecheckInList)>;
using TGetItemImageIndexEventGd = std::function<void(TObject* Sender, int ItemIndex, int& ImageIndex)>;
using TCloseUpEventGd = std::function<void(TObject* Sender, bool Accept)>;
using TCloseUpQueryEventGd = std::function<void(TObject* Sender, bool& Accept)>;
using TSupplyItemsEventGd = std::function<int(TObject* Sender)>;

// The data-aware edit as a combo box: a pop-up list of Items under the edit. With KeyItems the
// field (or own value) holds the key and the edit shows the matching item's text; the user
// then only chooses items: by typing a prefix, with the arrow keys, the wheel or from the list.
// Without keys the items complete what the user types.
class TCustomDBComboBoxGd : public TCustomDBEditGd {
 public:
  explicit TCustomDBComboBoxGd(TComponent* AOwner);
  ~TCustomDBComboBoxGd() override;

  TStrings* Items() const { return FItems.get(); }
  void SetItems(TStrings* Value) { FItems->Assign(Value); }
  TStrings* KeyItems() const { return FKeyItems.get(); }
  void SetKeyItems(TStrings* Value) { FKeyItems->Assign(Value); }
  // KeyItems has a line: the value is the key of the shown item.
  bool KeyBased() const { return FKeyItems->Count() > 0; }
  // The items that can be chosen: the shorter of the two lists in key-based mode.
  int ItemCount() const;
  int ItemIndex() const { return FItemIndex; }
  // Chooses an item and writes it (a bound box puts its data set into edit state first).
  void SetItemIndex(int Value);
  const Variant& KeyValue() const { return FKeyValue; }
  TDropDownBoxGd* DropDownBox() const { return FDropDownBox.get(); }
  void SetDropDownBox(TDropDownBoxGd* Value) { FDropDownBox->Assign(Value); }
  TCustomImageList* Images() const { return EditImage()->Images(); }
  void SetImages(TCustomImageList* Value);
  // The drop-down list, made on first use.
  TPopupListboxGd* PopupList();
  bool ListVisible() const { return FListVisible; }
  // Empties the value: Null in key-based mode, else the text.
  void Clear();

  TNotInListEventGd OnNotInList;
  TGetItemImageIndexEventGd OnGetItemImageIndex;
  TNotifyEvent OnDropDown;
  TCloseUpEventGd OnCloseUp;
  // Set by the grid's filter row: asked before an accepted choice is applied, and asked for
  // the items while Items is empty (it fills Items and answers their count).
  TCloseUpQueryEventGd OnCloseUpQuery;
  TSupplyItemsEventGd OnSupplyItems;

 protected:
  virtual bool FindAndSelectText(const std::string& Text, bool Partial);
  virtual void HandleIncrementalSearch(const std::string& Chars);
  virtual int ItemCountForList();
  virtual void ApplyItemIndex(int Index);
  // The drop-down list a descendant may replace.
  virtual TPopupListboxGd* MakePopupList();
  void StepToNextItem(bool Prior);

  void RefreshReadOnly() override;
  TAlignment FieldAlignment() const override;
  Variant CurrentValue() override;
  bool AcceptsChar(char32_t Key) override;
  void UpdateMaxLengthFromField() override;
  void FieldDataChanged() override;
  void ApplyText(const std::string& Value) override;
  void ApplyValue(const Variant& Value) override;
  void PostEditValue() override;
  void WriteToField() override;
  int BaseImageIndex() const override { return FItemImageIndex; }
  void RefreshImageIndex() override;
  std::string DisplayTextForPaint() override;
  void DropDownList() override;
  void CloseUpList(bool Accept) override;
  void EditButtonPressed(bool IsLower) override;
  void EditButtonMouseMoved(TObject* Sender, TShiftState Shift, int X, int Y) override;
  void Change() override;
  void KeyDown(WORD& Key, TShiftState Shift) override;
  void KeyPress(char32_t& Key) override;
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
  void WndProc(TMessage& Message) override;
  void DefaultHandler(TMessage& Message) override;
  void WMSetCursor(TMessage& Message) override;

 private:
  void ListChanged(bool KeysChanged);
  void LookupItemIndex();
  // The open list selects the item index.
  void SyncList();
  // Whether a key message goes to the open list.
  bool ListKey(const TMessage& Message);
  // The selection runs from From code points to the end of the text.
  void SelectFrom(int From);

  std::unique_ptr<TStringList> FItems;
  std::unique_ptr<TStringList> FKeyItems;
  std::unique_ptr<TDropDownBoxGd> FDropDownBox;
  TPopupListboxGd* FPopupList = nullptr;  // owned as a component
  Variant FKeyValue = Variant::Null();
  int FItemIndex = -1;
  int FItemImageIndex = -1;
  bool FListVisible = false;
  bool FListResized = false;
  bool FWasKeyBased = false;
};

class TDBComboBoxGd : public TCustomDBComboBoxGd {
 public:
  explicit TDBComboBoxGd(TComponent* AOwner);
};
