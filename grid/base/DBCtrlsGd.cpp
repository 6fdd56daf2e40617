/*
 * Binds a masked edit to a dataset field through TFieldDataLinkGd, a link that can also run
 * unbound: with neither a data source nor a field name, it holds the value itself in FUnboundValue
 * and tracks its own editing state. The link reports data, editing, update and activity changes
 * through callbacks that TCustomDBEditGd sets in its constructor and clears in its destructor. On
 * those callbacks the edit reloads its text, its read-only state and its buttons. Writing back
 * goes through WriteToField, where OnUpdateData can take over before PostEditValue sends the text
 * to the link. Keys pass first to an in-place holder, then to button shortcuts, and then to the
 * mask edit's own handling.
 */
#include "grid/base/DBCtrlsGd.h"

#include "platform/classes/TypeInfo.h"
#include "platform/controls/Controls.h"
#include "platform/controls/Menus.h"
#include "platform/data/Fields.h"
#include "platform/os/Input.h"
#include "platform/os/SystemMetrics.h"

// A new source can move the link between bound and unbound mode.
void TFieldDataLinkGd::SetDataSource(TDataSource* Value) {
  if (Value == DataSource()) return;
  TDataLink::SetDataSource(Value);
  UpdateDataIndependent();
}

void TFieldDataLinkGd::SetFieldName(const std::string& Value) {
  // An unchanged name returns early, so no lookup or change notice is sent.
  if (Value == FFieldName) return;
  FFieldName = Value;
  UpdateFields();
  UpdateDataIndependent();
}

void TFieldDataLinkGd::UpdateDataIndependent() {
  // Unbound only when both the source and the field name are missing; a name without a source
  // stays bound but has no field.
  const bool independent = !DataSource() && FFieldName.empty();
  if (independent == FDataIndependent) return;
  FDataIndependent = independent;
  // Moving between modes discards any value held while unbound.
  FUnboundValue = Variant::Null();
  UpdateFields();
  // On entering unbound mode, the edit is told to show the cleared unbound value.
  if (FDataIndependent) RecordChanged(nullptr);
}

// An unbound link always counts as active; a bound one needs an active dataset and a resolved
// field.
bool TFieldDataLinkGd::Active() const { return FDataIndependent || (TDataLink::Active() && Field()); }

// A bound field decides; with no field, only an unbound link can modify.
bool TFieldDataLinkGd::CanModify() const {
  if (TField* field = Field()) return field->CanModify();
  return FDataIndependent;
}

bool TFieldDataLinkGd::Edit() {
  // Unbound editing is a local flag the dataset never sees; a read-only link does not start it,
  // and the return reports whether editing is on.
  if (FDataIndependent) {
    if (!FEditing && !ReadOnly()) {
      FEditing = true;
      FModified = false;
      if (OnEditingChange) OnEditingChange(this);
    }
  } else if (CanModify()) {
    // For a bound link, FEditing follows later through EditingChanged.
    TDataLink::Edit();
  }
  return FEditing;
}

void TFieldDataLinkGd::SetEditingState(bool Value) {
  // Only a real change notifies, and each change drops the modified mark.
  if (Value == FEditing) return;
  FEditing = Value;
  FModified = false;
  if (OnEditingChange) OnEditingChange(this);
}

void TFieldDataLinkGd::UpdateFields() {
  std::vector<TField*> fields;
  // Holds at most one field, looked up by name only while the dataset is active.
  if (TDataLink::Active() && !FFieldName.empty()) fields.push_back(DataSet()->FieldByName(FFieldName));
  FFields = std::move(fields);
  // Then re-derives the editing state and announces the record for the new field.
  EditingChanged();
  RecordChanged(nullptr);
}

void TFieldDataLinkGd::DataEvent(TDataEvent Event, intptr_t Info) {
  // Disabling controls empties the field list, and re-enabling looks the field up again; the event
  // does not reach the base.
  if (Event == deDisabledStateChange) {
    if (Info) UpdateFields();
    else FFields.clear();
    return;
  }
  TDataLink::DataEvent(Event, Info);
}

void TFieldDataLinkGd::ActiveChanged() {
  UpdateFields();
  if (OnActiveChange) OnActiveChange(this);
}

void TFieldDataLinkGd::EditingChanged() {
  // Unbound editing is driven only by Edit and UpdateData, not by the dataset's state.
  if (FDataIndependent) return;
  SetEditingState(TDataLink::Editing() && CanModify());
}

void TFieldDataLinkGd::LayoutChanged() { UpdateFields(); }

void TFieldDataLinkGd::RecordChanged(TField* Field) {
  // Changes to other fields are ignored; nullptr stands for the whole record.
  if (Field && Field != this->Field()) return;
  if (OnDataChange) OnDataChange(this);
  // Cleared after the callback, so the edit's reload does not count as a user change.
  FModified = false;
}

void TFieldDataLinkGd::SetText(const std::string& Text) {
  if (FDataIndependent) {
    // Unbound text is stored as a string variant and echoed back through OnDataChange.
    FUnboundValue = Variant(Text);
    RecordChanged(nullptr);
  } else if (TField* field = Field()) {
    // Memo fields take the raw string; other fields parse it as edit text.
    if (field->DataType() == ftMemo) field->SetAsString(Text);
    else field->SetEditText(Text);
  }
}

void TFieldDataLinkGd::SetValue(const Variant& Value) {
  if (FDataIndependent) {
    FUnboundValue = Value;
    RecordChanged(nullptr);
  } else if (TField* field = Field()) {
    field->SetValue(Value);
  }
}

void TFieldDataLinkGd::UpdateData() {
  if (FDataIndependent) {
    // Unbound: the callback runs only if something was modified, and editing ends here.
    if (FModified && OnUpdateData) OnUpdateData(this);
    FEditing = false;
  } else if (FModified && Field() && OnUpdateData) {
    OnUpdateData(this);
  }
  FModified = false;
}

void TFieldDataLinkGd::FocusControl(TField** Field) {
  // Acts only when the asked field is this link's field; *Field is cleared only when the control
  // can take the focus.
  if (!Field || !*Field || *Field != this->Field()) return;
  auto* control = dynamic_cast<TWinControl*>(FControl);
  if (control && control->CanFocus()) {
    *Field = nullptr;
    control->SetFocus();
  }
}

// ---- the data-aware edit: the data side ----

namespace {

bool IsStringField(const TField* Field) { return dynamic_cast<const TStringField*>(Field) != nullptr; }

// A variant's text for the edit: an array, or a value without a text, shows nothing.
std::string VariantText(const Variant& Value) {
  if (VarIsArray(Value)) return {};
  try {
    return VarToStr(Value);
  } catch (const Exception&) {
    return {};
  }
}

}  // namespace

TCustomDBEditGd::TCustomDBEditGd(TComponent* AOwner) : TCustomMaskEdit(AOwner) {
  TControlStyle style = ControlStyle();
  style.Include(csCaptureMouse);
  style.Include(csReplicatable);
  SetControlStyle(style);
  // The link exists before its callbacks are set; each callback captures this and is cleared in
  // the destructor.
  FDataLink = std::make_unique<TFieldDataLinkGd>(this);
  // A data change reloads the text first, then the buttons' state.
  FDataLink->OnDataChange = [this](TObject*) {
    FieldDataChanged();
    RefreshButtonsState();
  };
  FDataLink->OnEditingChange = [this](TObject*) { DataEditingChanged(); };
  FDataLink->OnUpdateData = [this](TObject*) { WriteToField(); };
  FDataLink->OnActiveChange = [this](TObject*) { DataActiveChanged(); };
  FEditButton = std::make_unique<TEditButtonGd>(static_cast<TWinControl*>(this));
  // The single button and the button collection both rebuild through ButtonsChanged.
  FEditButton->OnButtonChanged = [this](TObject*) { ButtonsChanged(); };
  FEditButtons = std::make_unique<TEditButtonsGd>(this, TCollectionItemClass::Of<TVisibleEditButtonGd>());
  FEditButtons->OnChanged = [this](TCollectionItem*) { ButtonsChanged(); };
  FEditImage = std::make_unique<TEditImageGd>(this);
  FMRUList = std::make_unique<TMRUListGd>(this);
  FMRUList->OnSetDropDown = [this](TObject*) { DropDownMRUList(); };
  FMRUList->OnSetCloseUp = [this](TObject*, bool Accept) { CloseUpMRUList(Accept); };
  // With the link not editing and no OnUpdateData, the edit starts read-only.
  RefreshReadOnly();
  RefreshImageIndex();
}

TCustomDBEditGd::~TCustomDBEditGd() {
  // The link stops calling back before the parts it would reach are gone.
  FDataLink->OnDataChange = nullptr;
  FDataLink->OnEditingChange = nullptr;
  FDataLink->OnUpdateData = nullptr;
  FDataLink->OnActiveChange = nullptr;
  FMRUList->OnSetDropDown = nullptr;
  FMRUList->OnSetCloseUp = nullptr;
}

void TCustomDBEditGd::SetDataSource(TDataSource* Value) {
  // While loading, a data source fixed on the link is kept instead of the streamed one; the free
  // notification is still requested, so removing Value clears it.
  if (!(HasState(csLoading) && FDataLink->DataSourceFixed())) FDataLink->SetDataSource(Value);
  if (Value) Value->FreeNotification(this);
  FieldDataChanged();
  RefreshButtonsState();
  Invalidate();
}

void TCustomDBEditGd::SetDataField(const std::string& Value) {
  // Runs before the name changes, so the length limit taken from the old field can be dropped.
  if (!HasState(csDesigning)) UpdateMaxLengthFromField();
  FDataLink->SetFieldName(Value);
  RefreshButtonsState();
  Invalidate();
}

// Until Alignment is set, the field's alignment shows.
TAlignment TCustomDBEditGd::Alignment() const { return FAlignmentAssigned ? FAlignment : FieldAlignment(); }

void TCustomDBEditGd::SetAlignment(TAlignment Value) {
  if (FAlignmentAssigned && Value == FAlignment) return;
  FAlignment = Value;
  FAlignmentAssigned = true;
  if (FWordWrap) RecreateWnd();
  else Invalidate();
}

TAlignment TCustomDBEditGd::FieldAlignment() const {
  TField* field = Field();
  return field ? field->Alignment() : taLeftJustify;
}

std::string TCustomDBEditGd::FieldEditMask() const {
  TField* field = Field();
  return field ? field->EditMask() : std::string();
}

void TCustomDBEditGd::SetEditMask(const std::string& Value) {
  // Assigning the same mask again is ignored once a mask has been assigned.
  if (FEditMaskAssigned && Value == EditMask()) return;
  std::string kept;
  // While an unbound edit loads, its streamed text is saved so that setting the mask does not lose
  // it.
  if (HasState(csLoading) && IsDataIndependent()) kept = EditText();
  TCustomMaskEdit::SetEditMask(Value);
  FEditMaskAssigned = true;
  if (!kept.empty()) SetEditText(kept);
  // Unbound edits push the masked text to the link; bound ones reload it from the field.
  if (IsDataIndependent()) PostEditValue();
  else FDataLink->Reset();
}

void TCustomDBEditGd::SetReadOnly(bool Value) {
  FReadOnly = Value;
  DataEditingChanged();
}

void TCustomDBEditGd::RefreshReadOnly() {
  // Read-only when so set, or when the link is not editing and no OnUpdateData can take the text;
  // an in-place holder can also refuse changes.
  const bool readOnly = FReadOnly || (!FDataLink->Editing() && !OnUpdateData);
  IInplaceEditHolderGd* holder = InplaceHolder();
  TCustomMaskEdit::SetReadOnly(readOnly || (holder && !holder->HostCanModify(this)));
}

void TCustomDBEditGd::SetWordWrap(bool Value) {
  if (Value == FWordWrap) return;
  FWordWrap = Value;
  RecreateWnd();
}

void TCustomDBEditGd::SetFlat(bool Value) {
  if (Value == FFlat) return;
  FFlat = Value;
  RecreateWnd();
}

bool TCustomDBEditGd::CanUseButtons() { return Enabled() && FDataLink->Active(); }

Variant TCustomDBEditGd::CurrentValue() { return Variant(Text()); }

bool TCustomDBEditGd::AcceptsChar(char32_t Key) {
  TField* field = Field();
  // Without a field, every character is accepted.
  return !field || field->IsValidChar(Key);
}

void TCustomDBEditGd::ApplyValue(const Variant& Value) { ApplyText(VariantText(Value)); }

void TCustomDBEditGd::DataActiveChanged() {
  UpdateMaxLengthFromField();
  RefreshButtonsState();
}

void TCustomDBEditGd::UpdateMaxLengthFromField() {
  // Only a positive MaxLength with a dataset to look in is examined.
  if (MaxLength() <= 0 || !DataSource() || !DataSource()->DataSet()) return;
  TField* field = DataSource()->DataSet()->FindField(DataField());
  // A length taken from the field bound before is dropped.
  if (IsStringField(field) && field->Size() == MaxLength()) SetMaxLength(0);
}

void TCustomDBEditGd::FieldDataChanged() {
  if (TField* field = Field()) {
    // Compared with the edit's own FAlignment, so a field whose alignment differs triggers a
    // repaint.
    if (field->Alignment() != FAlignment) Invalidate();
    // Unless a mask was assigned, the field's mask applies.
    if (!FEditMaskAssigned) TCustomMaskEdit::SetEditMask(field->EditMask());
    // A string field's size becomes the limit when none is set; e.g. a Size of 30 gives a
    // MaxLength of 30, which UpdateMaxLengthFromField drops when the field changes.
    if (!HasState(csDesigning) && IsStringField(field) && MaxLength() == 0) SetMaxLength(field->Size());
    const bool memo = dynamic_cast<TMemoField*>(field) != nullptr;
    // Focused and modifiable shows the field's edit text; otherwise its display text; memo fields
    // give their raw string either way.
    if (FFocused && FDataLink->CanModify()) ApplyText(memo ? field->AsString() : field->EditText());
    else SetEditText(memo ? field->AsString() : field->DisplayText());
  } else {
    if (!FEditMaskAssigned) TCustomMaskEdit::SetEditMask("");
    SetEditText(IsDataIndependent() ? VariantText(FDataLink->UnboundValue()) : std::string());
  }
  RefreshReadOnly();
  // The reload is not a user change.
  SetModified(false);
}

void TCustomDBEditGd::SetFocusedState(bool Value) {
  if (Value == FFocused) return;
  FFocused = Value;
  if (Alignment() != taLeftJustify && !IsMasked()) Invalidate();
  // The shown text depends on FFocused (see FieldDataChanged), so the link is reset to reload it.
  FDataLink->Reset();
}

void TCustomDBEditGd::SetText(const std::string& Value) {
  ApplyAndWrite([&] { ApplyText(Value); });
}

void TCustomDBEditGd::AssignVariantValue(const Variant& Value) {
  ApplyAndWrite([&] { ApplyValue(Value); });
}

void TCustomDBEditGd::ApplyAndWrite(const std::function<void()>& Apply) {
  // At design time, only unbound edits accept text.
  if (HasState(csDesigning) && !IsDataIndependent()) return;
  if (!IsDataIndependent()) FDataLink->Edit();
  Apply();
  // During OnUpdateData a write would re-enter the handler, so the applied value is left for the
  // handler to deal with.
  if (FDataPosting) return;
  try {
    WriteToField();
  } catch (...) {
    // The field keeps its value, and the edit shows it again.
    FDataLink->Reset();
    throw;
  }
}

void TCustomDBEditGd::WriteToField() {
  // A focused edit checks its mask before anything is written.
  if (FFocused) ValidateEdit();
  bool handled = false;
  if (OnUpdateData) {
    // The flag is cleared on both paths, so a throwing handler does not leave writes blocked.
    FDataPosting = true;
    try {
      OnUpdateData(this, handled);
    } catch (...) {
      FDataPosting = false;
      throw;
    }
    FDataPosting = false;
  }
  // A handler that sets handled replaces the normal post.
  if (!handled) PostEditValue();
  SetModified(false);
  // Written text is remembered when the MRU list is active and auto-adds, and the edit is showing.
  if (FMRUList->Active() && FMRUList->AutoAdd() && Showing()) FMRUList->RememberText(Text());
}

void TCustomDBEditGd::PostEditValue() {
  // Unbound edits store the raw EditText; bound ones store Text.
  if (IsDataIndependent()) FDataLink->SetText(EditText());
  else FDataLink->SetText(Text());
}

void TCustomDBEditGd::Reset() {
  FDataLink->Reset();
  SelectAll();
}

void TCustomDBEditGd::Change() {
  // Each change marks both the link and the edit as modified before the inherited OnChange runs,
  // so a later WriteToField posts it.
  FUserTextChanged = true;
  FDataLink->Modified();
  SetModified(true);
  TCustomMaskEdit::Change();
  RefreshImageIndex();
}

void TCustomDBEditGd::Loaded() {
  TCustomMaskEdit::Loaded();
  UpdateMaxLengthFromField();
  // At design time the field's text is shown once loading ends.
  if (HasState(csDesigning)) FieldDataChanged();
  UpdateBorderActive();
}

void TCustomDBEditGd::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomMaskEdit::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FInplaceHost) {
    // The host goes first: the edit leaves in-place mode without calling it again.
    FInplaceHost = nullptr;
    FInplaceHolder = nullptr;
    FInplace = false;
  }
  // Each other removed reference is cleared as well: the data source, the image list and every
  // button's drop-down menu.
  if (FDataLink && AComponent == DataSource()) SetDataSource(nullptr);
  if (FEditImage && AComponent == FEditImage->Images()) FEditImage->SetImages(nullptr);
  if (FEditButton && AComponent == FEditButton->DropdownMenu()) FEditButton->SetDropdownMenu(nullptr);
  if (FEditButtons)
    for (int i = 0; i < FEditButtons->Count(); ++i)
      if (AComponent == FEditButtons->ButtonAt(i)->DropdownMenu()) FEditButtons->ButtonAt(i)->SetDropdownMenu(nullptr);
}

// ---- keys ----

void TCustomDBEditGd::KeyDown(WORD& Key, TShiftState Shift) {
  // An in-place holder sees keys first and consumes them by zeroing Key.
  if (IInplaceEditHolderGd* holder = InplaceHolder()) {
    holder->HostKeyDown(this, Key, Shift);
    if (Key == 0) return;
  }
  // Delete and Shift+Insert change the text, so editing starts first.
  if ((Key == VK_DELETE || (Key == VK_INSERT && Shift.Contains(ssShift))) && !FReadOnly) FDataLink->Edit();
  if (Key == 'A' && Shift == TShiftState{ssCtrl}) {
    SelectAll();
    Key = 0;
    return;
  }
  const TShortCut shortCut = ShortCut(Key, Shift);
  // Only visible buttons with a matching shortcut respond; button 0 also needs CanUseButtons.
  for (int i = 0; i < ButtonItemCount(); ++i) {
    TEditButtonGd* item = ButtonItem(i);
    if (!item->Visible() || item->ShortCut() == 0 || item->ShortCut() != shortCut) continue;
    if (i == 0 && !CanUseButtons()) continue;
    ClickButton(i);
    Key = 0;
    return;
  }
  TCustomMaskEdit::KeyDown(Key, Shift);
}

void TCustomDBEditGd::KeyPress(char32_t& Key) {
  if (IInplaceEditHolderGd* holder = InplaceHolder()) {
    holder->HostKeyPress(this, Key);
    if (Key == 0) return;
  }
  // Every printable character, not only single-byte ones, is checked by the field and
  // starts editing (typed Chinese text too).
  if (Key >= 32 && Field() && !AcceptsChar(Key)) {
    MessageBeep(0);
    Key = 0;
    return;
  }
  // Backspace, Ctrl+V, Ctrl+X and printable characters start editing unless the edit is read-only.
  if ((Key == 8 || Key == 22 || Key == 24 || Key >= 32) && !FReadOnly) FDataLink->Edit();
  // Esc drops typed changes by reloading from the link.
  if (Key == 27) {
    FDataLink->Reset();
    SelectAll();
    Key = 0;
    return;
  }
  TCustomMaskEdit::KeyPress(Key);
  // Return and Tab are swallowed after processing unless wanted, and line feed always is.
  if ((Key == 13 && !FWantReturns) || (Key == 9 && !FWantTabs) || Key == 10) Key = 0;
}

bool TCustomDBEditGd::IsTextStored() const {
  // Text is streamed only for unbound edits that have some, since bound text comes from the field.
  return IsDataIndependent() && !const_cast<TCustomDBEditGd*>(this)->Text().empty();
}

// Publishes the edit's properties and events for streaming; Text and EditMask are stored only
// under their conditions.
static const classes::TPublished<TCustomDBEditGd, TCustomMaskEdit> CustomDBEditGdInfo([](auto& p) {
  using E = TCustomDBEditGd;
  p.Enum("Alignment", &E::Alignment, &E::SetAlignment).Stored(&E::IsAlignmentStored);
  p.Bool("AlwaysShowBorder", &E::AlwaysShowBorder, &E::SetAlwaysShowBorder).Default(false);
  p.String("DataField", &E::DataField, &E::SetDataField);
  p.Component("DataSource", &E::DataSource, &E::SetDataSource);
  p.Object("EditButton", &E::EditButton, &E::SetEditButton);
  p.Object("EditButtons", &E::EditButtons, &E::SetEditButtons);
  // The own mask is written only once assigned; unassigned the field's mask is shown.
  p.String("EditMask", &E::EditMask, &E::SetEditMask).Stored(&E::EditMaskAssigned);
  p.Object("EditImage", &E::EditImage, &E::SetEditImage);
  p.Bool("Flat", &E::Flat, &E::SetFlat).Default(false);
  p.Bool("HighlightRequired", &E::HighlightRequired, &E::SetHighlightRequired).Default(false);
  p.Object("MRUList", &E::MRUList, &E::SetMRUList);
  p.Bool("ReadOnly", &E::ReadOnly, &E::SetReadOnly).Default(false);
  p.Bool("ShowHint", &E::OwnShowHint, &E::SetOwnShowHint).Default(false);
  p.String("Text", &E::Text, &E::SetText).Stored(&E::IsTextStored);
  p.Bool("Tooltips", &E::Tooltips, &E::SetTooltips).Default(false);
  p.Bool("WordWrap", &E::WordWrap, &E::SetWordWrap).Default(false);
  p.Event("OnButtonClick", &E::OnButtonClick);
  p.Event("OnButtonDown", &E::OnButtonDown);
  p.Event("OnCheckDrawRequiredState", &E::OnCheckDrawRequiredState);
  p.Event("OnUpdateData", &E::OnUpdateData);
});
// The image starts with no index, hidden, with width 0, and using the image height.
static const classes::TPublished<TEditImageGd, TPersistent> EditImageGdInfo([](auto& p) {
  using I = TEditImageGd;
  p.Int("ImageIndex", &I::ImageIndex, &I::SetImageIndex).Default(-1);
  p.Component("Images", &I::Images, &I::SetImages);
  p.Bool("UseImageHeight", &I::UseImageHeight, &I::SetUseImageHeight).Default(true);
  p.Bool("Visible", &I::Visible, &I::SetVisible).Default(false);
  p.Int("Width", &I::Width, &I::SetWidth).Default(0);
});
