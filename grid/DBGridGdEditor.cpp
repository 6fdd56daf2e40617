// Editing cells in place: whether and how the editor shows, the text it is loaded with, and
// how the edited text travels back into the record (pick lists, key lists, lookup fields and
// memos included).
#include <algorithm>

#include <cmath>

#include "grid/DBGridGd.h"
#include "grid/DBLookupGridsGd.h"
#include "grid/base/CalculatorGd.h"
#include "grid/base/GdPlatform.h"
#include "grid/base/DBCtrlsGd.h"
#include "platform/controls/ControlMessages.h"
#include "platform/controls/Mask.h"
#include "platform/controls/StdCtrls.h"
#include "platform/os/Clipboard.h"
#include "platform/os/Cursors.h"
#include "platform/data/DBError.h"
#include "platform/data/Fields.h"
#include "platform/os/Focus.h"
#include "platform/os/Input.h"
#include "platform/os/SystemMetrics.h"
#include "platform/os/WindowPos.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/FlagScope.h"
#include "platform/rtl/Strings.h"

namespace {

// A lookup field's key fields can all be changed (a plain field: itself).
bool FieldCanModifyGd(TField* Field) {
  // A lookup field with no key fields, no data set or an empty key list cannot be modified.
  // Otherwise every key field must allow modification.
  if (Field->FieldKind() != fkLookup) return Field->CanModify();
  if (Field->KeyFields().empty() || !Field->DataSet()) return false;
  const std::vector<TField*> keys = Field->DataSet()->GetFieldList(Field->KeyFields());
  return !keys.empty() && std::all_of(keys.begin(), keys.end(), [](TField* F) { return F->CanModify(); });
}

// A memo is treated as text only while the grid draws memo text; otherwise it counts as a BLOB.
bool IsMemoText(TField* Field, bool DrawMemoText) { return DrawMemoText && Field->DataType() == ftMemo; }

// A memo's lines with CR LF breaks (as the editor shows them).
std::string WithCrLf(const std::string& Text) {
  // Inserts a CR before each LF that does not already follow one: "a\nb\r\nc" becomes
  // "a\r\nb\r\nc". A lone CR is left as it is.
  std::string out;
  for (size_t i = 0; i < Text.size(); ++i) {
    if (Text[i] == '\n' && (i == 0 || Text[i - 1] != '\r')) out += '\r';
    out += Text[i];
  }
  return out;
}

// The key value of a lookup field's record whose result field shows Text, or Null.
Variant LookupKeyOfText(TField* Field, const std::string& Text) {
  // Locate moves the lookup data set's current record. The match is whole-text and
  // case-insensitive. One key field gives its value; several give a variant array in key-field
  // order. An inactive or missing data set, or an Exception, gives Null.
  TDataSet* lookup = Field->LookupDataSet();
  if (!lookup || !lookup->Active()) return Variant::Null();
  try {
    if (!lookup->Locate(Field->LookupResultField(), Variant(Text), {loCaseInsensitive})) return Variant::Null();
    const std::vector<TField*> keys = lookup->GetFieldList(Field->LookupKeyFields());
    if (keys.size() == 1) return keys.front()->Value();
    std::vector<Variant> values;
    for (TField* key : keys) values.push_back(key->Value());
    return VarArrayOf(std::move(values));
  } catch (const Exception&) {
    return Variant::Null();
  }
}

}  // namespace

TField* TCustomDBGridGd::GetSelectedField() const {
  TColumnGd* column = SelectedField();
  return column ? column->Field() : nullptr;
}

bool TCustomDBGridGd::CanEditColumn(int DataCol) {
  if (DataCol < 0 || DataCol >= FColumns->Count()) return false;
  return FOptions.Contains(dgEditing) && FColumns->Items(DataCol)->CanModifyCell(false);
}

// The grid's editor is always a TDBGridInplaceEdit, which the methods below cast InplaceEditor()
// to.
TInplaceEdit* TCustomDBGridGd::CreateEditor() { return new TDBGridInplaceEdit(this); }

// The explicit read-only setting of the editor, when one was given.
static bool EditorReadOnlyStored(TInplaceEdit* Editor, bool& ReadOnly) {
  // True only when the editor is this grid's kind and its ReadOnly was set from outside
  // SetEditKind (see SetReadOnly). ReadOnly is written only in that case.
  auto* editor = dynamic_cast<TDBGridInplaceEdit*>(Editor);
  if (!editor || !editor->ReadOnlyStored()) return false;
  ReadOnly = editor->ReadOnly();
  return true;
}

// With an active link and a field, an explicit editor setting decides. A key-list column then
// takes any key, because the typed text is matched against its pick texts; other columns also ask
// the field's IsValidChar. Without data, only an editor explicitly made writable accepts keys.
bool TCustomDBGridGd::CanEditAcceptKey(char32_t Key) {
  bool readOnly = false;
  const bool stored = EditorReadOnlyStored(InplaceEditor(), readOnly);
  TColumnGd* column = SelectedField();
  if (FDataLink->Active() && column && column->Field()) {
    const bool accepts = stored ? !readOnly : true;
    if (column->KeyList()->Count() > 0) return accepts;
    return accepts && column->Field()->IsValidChar(Key);
  }
  return stored ? !readOnly : false;
}

// Puts the record into edit mode and marks it modified whenever editing may go on. Checkbox cells
// and an active incremental search refuse editing. An editor made writable explicitly forces Edit
// and MarkModified; the method then returns true even when the grid, link or column is read-only.
bool TCustomDBGridGd::CanEditModify() {
  TColumnGd* column = SelectedField();
  if (!column || column->CellKind() == ckCheckbox || FIncSearchActive) return false;
  bool editing = false;
  bool readOnly = false;
  if (EditorReadOnlyStored(InplaceEditor(), readOnly)) {
    // An explicit setting of the editor wins over the grid's and the column's.
    editing = !readOnly;
    if (readOnly) return false;
    FDataLink->Edit();
    FDataLink->MarkModified();
  }
  if (FReadOnly || !FDataLink->Active() || FDataLink->ReadOnly() || column->ReadOnly()) return editing;
  TField* field = column->Field();
  if (field && FieldCanModifyGd(field)) {
    // A BLOB is edited only as memo text (or through its own text handler).
    if (field->IsBlob() && !field->OnSetText && !IsMemoText(field, FDrawMemoText)) return editing;
    // Edit may fail to enter edit state, so editing reflects Editing() afterwards, and only a
    // record actually being edited is marked modified.
    if (column->CanModifyCell(false)) {
      FDataLink->Edit();
      editing = FDataLink->Editing();
      if (editing) FDataLink->MarkModified();
    }
  }
  return editing;
}

// Image and checkbox cells never show the editor. Neither does an active rectangle selection under
// dghClearSelection, nor an incremental search. A refused editor that is still visible is hidden
// here.
bool TCustomDBGridGd::CanEditShow() {
  if (FLayoutLock > 0 || !TCustomGrid::CanEditShow()) return false;
  TColumnGd* column = SelectedField();
  const TColumnCellKind kind = column ? column->CellKind() : ckPlain;
  const bool clearsRectangle = FOptionsGd.Contains(dghClearSelection) &&
                               FAllowedSelections.Contains(gstRectangle) && FSelection->SelectionType() != gstNon;
  const bool show = column && kind != ckImage && kind != ckCheckbox && !clearsRectangle && !FIncSearchActive;
  if (!show && InplaceEditor() && InplaceEditor()->Visible()) HideEditor();
  return show;
}

int TCustomDBGridGd::GetEditLimit() {
  TColumnGd* column = SelectedField();
  // 0 means no limit. Key-list columns are not limited, because the editor holds pick texts rather
  // than field values.
  if (column && column->KeyList()->Count() > 0) return 0;
  TField* field = GetSelectedField();
  // Only string fields are limited, to their Size; every other field type gets 0.
  if (!field || !dynamic_cast<TStringField*>(field)) return 0;
  return field->Size();
}

std::string TCustomDBGridGd::GetEditMask(int ACol, int) {
  if (!FDataLink->Active()) return {};
  // ACol counts the indicator column; the data column index has FIndicatorOffset removed.
  const int dataCol = ACol - FIndicatorOffset;
  if (dataCol < 0 || dataCol >= FColumns->Count()) return {};
  TColumnGd* column = FColumns->Items(dataCol);
  if (!column->EditMask().empty()) return column->EditMask();
  // A key-list column shows pick-list texts: the field's mask is not theirs.
  if (column->Field() && column->KeyList()->Count() == 0) return column->Field()->EditMask();
  return {};
}

// Also sets FEditValue, the key that WriteBackEditText reuses while the text stays unchanged. For
// a key-list column the field's text is found in KeyList and the pick text at that index is shown:
// KeyList {"1","2"} with PickList {"One","Two"} and field text "2" gives "Two". A key missing from
// KeyList, or an index past PickList, gives "".
std::string TCustomDBGridGd::GetEditText(int ACol, int) {
  std::string result;
  // Reset first, so that any column which is not a lookup column leaves Null behind.
  FEditValue = Variant::Null();
  const int dataCol = ACol - FIndicatorOffset;
  TColumnGd* column = dataCol >= 0 && dataCol < FColumns->Count() ? FColumns->Items(dataCol) : nullptr;
  TField* field = column ? column->Field() : nullptr;
  if (FDataLink->Active() && field) {
    if (column->KeyList()->Count() > 0) {
      const int index = column->KeyList()->IndexOf(field->EditText());
      if (index >= 0 && index < column->PickList()->Count()) result = column->PickList()->Strings(index);
    } else if (IsMemoText(field, FDrawMemoText)) {
      result = WithCrLf(field->AsString());
    } else {
      result = field->EditText();
    }
    // A lookup field's key is taken from the main record's key fields, as one value or as an array
    // in key-field order.
    if (field->FieldKind() == fkLookup && !field->KeyFields().empty()) {
      const std::vector<TField*> keys = field->DataSet()->GetFieldList(field->KeyFields());
      if (keys.size() == 1) {
        FEditValue = keys.front()->Value();
      } else {
        std::vector<Variant> values;
        for (TField* key : keys) values.push_back(key->Value());
        FEditValue = VarArrayOf(std::move(values));
      }
      TSpecRowGd* specialRow = column->DropDownBox()->SpecRow();
      // The special row's text and value replace the cell's in two cases: when the key equals the
      // special row's value, or when, with ShowIfNotInKeyList, a non-null key's display text names
      // no lookup record.
      const bool specialValue = specialRow->Visible() && VariantsEqual(FEditValue, specialRow->Value());
      const bool notInList = specialRow->Visible() && specialRow->ShowIfNotInKeyList() && !VarIsNull(FEditValue) &&
                             VarIsNull(LookupKeyOfText(field, field->DisplayText()));
      if (specialValue || notInList) {
        FEditValue = specialRow->Value();
        result = specialRow->CellTextAt(0);
      }
    }
  }
  // The column's cell parameters, and any handler they run, may rewrite the text the editor starts
  // with.
  if (FDataLink->Active() && column) {
    TColCellParamsGd params;
    params.Text = result;
    params.Font = Canvas()->Font();
    column->GetColCellParams(true, params);
    result = params.Text;
  }
  // Kept so that SetEditText and EditedFieldChanged can tell a changed text from the one that was
  // loaded.
  FEditText = result;
  return result;
}

void TCustomDBGridGd::SetEditText(int, int, const std::string& Value) {
  // A changed text no longer stands for the key it was loaded with: it is looked up again.
  if (Value != FEditText) FEditValue = Variant::Null();
  FEditText = Value;
}

// Writes an edited text into the cell; the column's recent texts remember it.
static void WriteAndRemember(TColumnGd* Column, const std::string& Text, const Variant& Value, bool UseText) {
  // Empty texts are never remembered, and only an active list with AutoAdd remembers at all.
  Column->WriteCellValue(Text, Value, UseText);
  TMRUListGd* mru = Column->MRUList();
  if (mru->Active() && mru->AutoAdd() && !Text.empty()) mru->RememberText(Text);
}

void TCustomDBGridGd::WriteBackEditText() {
  // FEditText is read only after UpdateText, so the text written is the one the editor holds now.
  UpdateText();
  TColumnGd* column = SelectedField();
  if (!column) return;
  const std::string text = FEditText;
  TField* field = column->Field();
  // A column without a field takes the text as both its text and its value.
  if (!field) {
    WriteAndRemember(column, text, Variant(text), true);
    return;
  }
  bool recheck = false;
  switch (column->CellKind()) {
    case ckPickList:
      // For a plain pick list the handler only hears of a text not in the list; the text is
      // written whatever it does.
      if (column->OnNotInList && LocateStringItem(column->PickList(), text, false) < 0) column->OnNotInList(column, text, recheck);
      WriteAndRemember(column, text, Variant(text), true);
      return;
    case ckKeyPickList: {
      // The value is the key at the pick text's index, and Null when the text is not listed. The
      // handler may add the text, and with recheck set the lookup is repeated.
      int index = LocateStringItem(column->PickList(), text, false);
      Variant value = Variant::Null();
      if (index < 0 && !text.empty() && column->OnNotInList) {
        column->OnNotInList(column, text, recheck);
        if (recheck) index = LocateStringItem(column->PickList(), text, false);
      }
      // The index must also fall within KeyList, which may be shorter than PickList.
      if (index >= 0 && index < column->KeyList()->Count()) value = Variant(column->KeyList()->Strings(index));
      WriteAndRemember(column, text, value, false);
      return;
    }
    default: break;
  }
  if (field->FieldKind() == fkLookup && !field->KeyFields().empty()) {
    auto* editor = dynamic_cast<TDBGridInplaceEdit*>(InplaceEditor());
    // The text CloseUp showed after a failed store (the field's text plus a space) is never
    // written back.
    if (editor && !editor->FailedStoreText().empty() && editor->FailedStoreText() == text) return;
    Variant value = FEditValue;
    // The key loaded with the text is reused while the text is unchanged (SetEditText clears it
    // otherwise). Only a changed text is looked up in the list data set.
    if (VarIsNull(value) || VarIsEmpty(value)) value = LookupKeyOfText(field, text);
    if (VarIsNull(value) && !text.empty() && column->OnNotInList) {
      column->OnNotInList(column, text, recheck);
      if (recheck) value = LookupKeyOfText(field, text);
    }
    // A text that names no record leaves the keys as they are rather than storing a text
    // the lookup field cannot hold.
    if (VarIsNull(value) && !text.empty()) return;
    const std::vector<TField*> keys = field->DataSet()->GetFieldList(field->KeyFields());
    // When any key field cannot be modified, nothing is written.
    if (!std::all_of(keys.begin(), keys.end(), [](TField* F) { return F->CanModify(); })) return;
    field->DataSet()->Edit();
    WriteAndRemember(column, text, value, false);
    return;
  }
  WriteAndRemember(column, text, Variant(text), true);
}

// A null Field means any field. The editor is reloaded only while it is shown for the selected
// field and its text would differ; the text is built the way GetEditText builds it.
void TCustomDBGridGd::EditedFieldChanged(TField* Field) {
  TField* current = GetSelectedField();
  if (!current || (Field && Field != current) || !InplaceEditor() || !EditorMode()) return;
  TColumnGd* column = SelectedField();
  std::string shown;
  if (IsMemoText(current, FDrawMemoText))
    shown = WithCrLf(current->AsString());
  else if (column->CellKind() == ckKeyPickList)
    shown = column->CellDisplayText();
  else
    shown = current->EditText();
  // An unchanged text leaves the editor alone, so the caret and selection survive.
  if (shown == FEditText) return;
  InvalidateEditor();
  InplaceEditor()->Deselect();
}

// ---- the in-cell editor ----

TEditButtonStyleGd EditKindButtonStyle(TInplaceEditKindGd Kind) {
  // Indexed by the kind's ordinal, so the table holds one entry per kind, in the enumeration's
  // order.
  static constexpr TEditButtonStyleGd styles[] = {ebsDropDownGd, ebsEllipsisGd, ebsDropDownGd, ebsDropDownGd,
                                                  ebsDropDownGd, ebsUpDownGd,   ebsDropDownGd};
  return styles[Kind];
}

// An explicit button style decides first. With cbsAuto the kind follows the field: a data list for
// a lookup field only when the grid, the data link, the column and the key fields all allow
// changes; a pick list for a writable column with items; a calendar for a writable column of date,
// date-time or timestamp; and simple for everything else.
TInplaceEditKindGd GetColumnEditKind(TColumnGd* Column) {
  if (!Column) return iekSimple;
  using enum TColumnButtonStyleGd;
  switch (Column->ButtonStyle()) {
    case cbsEllipsis: return iekEllipsis;
    case cbsUpDown: return iekUpDown;
    case cbsDropDown: return iekDropDown;
    case cbsNone: return iekSimple;
    case cbsAuto: break;
  }
  TField* field = Column->Field();
  if (!field) return iekSimple;
  TCustomDBGridGd* grid = Column->Grid();
  if (field->FieldKind() == fkLookup) {
    const bool writable = grid && !grid->ReadOnly() && grid->DataLink()->Active() && !grid->DataLink()->ReadOnly();
    return writable && FieldCanModifyGd(field) && !Column->ReadOnly() ? iekDataList : iekSimple;
  }
  if (Column->PickList()->Count() > 0 && !Column->ReadOnly()) return iekPickList;
  // A time of day has no calendar.
  const TFieldType type = field->DataType();
  if ((type == ftDate || type == ftDateTime || type == ftTimeStamp) && !Column->ReadOnly()) return iekCalendar;
  return iekSimple;
}

TDBGridInplaceEdit::TDBGridInplaceEdit(TComponent* AOwner) : TInplaceEdit(AOwner) {
  // The main button is created hidden and carries index 0; SetEditKind shows it for any kind but
  // simple.
  FLookupSource = new TDataSource(this);
  FMainButton = new TEditButtonControlGd(this);
  FMainButton->SetVisible(false);
  FMainButton->SetParent(this);
  HookButton(FMainButton, 0);
}

void TDBGridInplaceEdit::HookButton(TEditButtonControlGd* Button, int Index) {
  // The tag is the button's index: 0 is the main button, and n the column's edit button at n-1.
  // The handlers read the index back from the sender's tag.
  Button->SetTag(Index);
  Button->OnDown = [this](TObject* Sender, bool TopButton, bool& AutoRepeat, bool& Handled) {
    EditButtonDown(Sender, TopButton, AutoRepeat, Handled);
  };
  Button->OnClick = [this](TObject* Sender) {
    bool handled = false;
    EditButtonClick(Sender, handled);
  };
  Button->OnMouseMove = [this, Button, Index](TObject*, TShiftState, int X, int Y) {
    // Only the main button hands a drag over to an open list.
    if (Index == 0) HandOverToList(Button, X, Y);
  };
  Button->OnMouseUp = [this, Button](TObject*, TMouseButton, TShiftState, int X, int Y) {
    // Released elsewhere: the next click may close the list again.
    if (!Button->ClientRect().Contains(TPoint{X, Y})) FKeepOpenOnClick = false;
  };
}

// The button's capture is cancelled and the list gets a left-button press at the same screen
// point, so one press both opens the list and starts a choice in it. Only the pick list and the
// data list take this, and only inside their data area.
void TDBGridInplaceEdit::HandOverToList(TControl* Button, int X, int Y) {
  // A press on the main button dragged into the open list becomes the list's press there.
  if (!FListVisible || !FActiveList || !Button->MouseCapture()) return;
  if (FActiveList != FPickList && FActiveList != FDataList) return;
  const TPoint at = FActiveList->ScreenToClient(Button->ClientToScreen(TPoint{X, Y}));
  auto* grid = dynamic_cast<TDBLookupGridGd*>(FActiveList);
  const TRect area = grid ? grid->DataRect() : FActiveList->ClientRect();
  if (!area.Contains(at)) return;
  Button->Perform(WM_CANCELMODE, 0, 0);
  SendMessage(FActiveList->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, PointToLParam(at));
}

// Index 0, or one past the column's buttons, gives null.
TEditButtonGd* TDBGridInplaceEdit::ExtraButtonItem(int Index) const {
  TColumnGd* column = Column();
  if (!column || Index < 1 || Index > column->EditButtons()->Count()) return nullptr;
  return column->EditButtons()->ButtonAt(Index - 1);
}

void TDBGridInplaceEdit::EditButtonDown(TObject* Sender, bool TopButton, bool& AutoRepeat, bool& Handled) {
  // BeginEditButtonPress gives null when the press is not taken; nothing happens then.
  TEditButtonControlGd* control = BeginEditButtonPress(this, Sender, Handled);
  if (!control) return;
  const int index = control->Tag();
  TColumnGd* column = Column();
  // The column's handler comes first. If it leaves Handled false, the main button acts, with the
  // lower half meaning down.
  if (index == 0) {
    if (column && column->OnEditButtonDown) column->OnEditButtonDown(column, TopButton, AutoRepeat, Handled);
    if (!Handled) MainButtonPressed(!TopButton);
    return;
  }
  TEditButtonGd* item = ExtraButtonItem(index);
  if (!item) return;
  if (item->OnDown) item->OnDown(item, TopButton, AutoRepeat, Handled);
  // An extra button that no handler took opens its drop-down menu, if it has one.
  if (!Handled && item->DropdownMenu()) ShowButtonDropdownMenu(Handle(), control, item->DropdownMenu());
}

void TDBGridInplaceEdit::EditButtonClick(TObject* Sender, bool& Handled) {
  auto* control = dynamic_cast<TEditButtonControlGd*>(Sender);
  const int index = control ? control->Tag() : 0;
  TColumnGd* column = Column();
  Handled = false;
  if (index == 0) {
    // The grid's OnEditButtonClick hears only ellipsis and drop-down kinds; the column's handler
    // hears every click on the main button.
    if (FEditKind == iekEllipsis || FEditKind == iekDropDown)
      if (auto* grid = dynamic_cast<TCustomDBGridGd*>(Grid()); grid && grid->OnEditButtonClick)
        grid->OnEditButtonClick(grid);
    if (column && column->OnEditButtonClick) column->OnEditButtonClick(column, Handled);
  } else if (TEditButtonGd* item = ExtraButtonItem(index); item && item->OnClick) {
    item->OnClick(item, Handled);
  }
  // A click on the main button closes an open list, unless that list was opened by the same press
  // (FKeepOpenOnClick). The flag is cleared after every click.
  if (!Handled && FListVisible && !FKeepOpenOnClick && index == 0) CloseUp(false);
  FKeepOpenOnClick = false;
}

void TDBGridInplaceEdit::PressButton(int Index) {
  // Plays a press on the button's top half followed by a click; EditButtonClick starts from
  // Handled false again.
  bool autoRepeat = false, handled = false;
  TEditButtonControlGd* control = ButtonControl(Index);
  EditButtonDown(control, true, autoRepeat, handled);
  EditButtonClick(control, handled);
}

TDBGridInplaceEdit::~TDBGridInplaceEdit() = default;

void TDBGridInplaceEdit::SetReadOnly(bool Value) {
  // Calls from outside mark the setting as explicit. SetEditKind's own call runs with
  // FSettingReadOnly set, so it never counts as explicit.
  TInplaceEdit::SetReadOnly(Value);
  if (!FSettingReadOnly) FReadOnlyStored = true;
}

TColumnGd* TDBGridInplaceEdit::Column() const {
  // The editor always works on the grid's selected column, so every method here follows the
  // current cell.
  auto* grid = dynamic_cast<TCustomDBGridGd*>(Grid());
  return grid ? grid->SelectedField() : nullptr;
}

TControl* TDBGridInplaceEdit::Calendar() const { return FCalendar; }
TControl* TDBGridInplaceEdit::Calculator() const { return FCalculator; }

int TDBGridInplaceEdit::ButtonsWidth() const { return FButtonsWidth; }

TRect TDBGridInplaceEdit::GetEditRect() {
  auto* grid = dynamic_cast<TCustomDBGridGd*>(Grid());
  // Insets 2 and 1 in a flat grid, otherwise 2 and 2 with the bottom at Height. The buttons' width
  // comes off the right: at width 100 with 17 for buttons, a non-flat editor gives left 2, right
  // 81.
  TRect r = grid && grid->Flat() ? TRect{2, 1, Width() - 2, Height() - 1} : TRect{2, 2, Width() - 2, Height()};
  r.Right -= ButtonsWidth();
  // The cell's picture left of the text.
  if (ShowsImage()) r.Left += Column()->ImageList()->Width() + 5;
  return r;
}

void TDBGridInplaceEdit::SetEditKind(TInplaceEditKindGd Value) {
  // Popups are created on first use and then reused. The data list is the column's own drop-down
  // grid, adopted only when it changes, so its OnCloseUp is hooked once per grid.
  FEditKind = Value;
  FActiveList = nullptr;
  TColumnGd* column = Column();
  switch (Value) {
    case iekPickList:
      if (!FPickList) {
        FPickList = new TPopupListboxGd(this);
        FPickList->SetVisible(false);
        FPickList->SetParent(this);
        FPickList->OnMouseUp = [this](TObject*, TMouseButton Button, TShiftState, int X, int Y) {
          if (Button == mbLeft) CloseUp(FPickList->ClientRect().Contains(TPoint{X, Y}));
        };
      }
      FActiveList = FPickList;
      break;
    case iekDataList:
      // A closing data list hands the choice to CloseUp.
      if (column && column->DropDownGrid() != FDataList) {
        FDataList = column->DropDownGrid();
        if (auto* list = dynamic_cast<TPopupDataGridGd*>(FDataList))
          list->OnCloseUp = [this](TObject*, bool Accept) { CloseUp(Accept); };
      }
      FActiveList = FDataList;
      break;
    case iekCalendar:
      if (!FCalendar) {
        FCalendar = new TPopupMonthCalendarGd(this);
        FCalendar->SetVisible(false);
        FCalendar->SetParent(this);
      }
      FActiveList = FCalendar;
      break;
    case iekDropDown:
      // The calculator only for numbers.
      if (column && column->Field() && dynamic_cast<TNumericField*>(column->Field())) {
        if (!FCalculator) {
          FCalculator = new TPopupCalculatorGd(this);
          FCalculator->SetVisible(false);
          FCalculator->SetParent(this);
        }
        FActiveList = FCalculator;
      }
      break;
    default: break;
  }
  // Unless set from outside, the editor's read-only state follows the column's. The flag keeps
  // this call from marking the setting explicit.
  FSettingReadOnly = true;
  if (!FReadOnlyStored) TInplaceEdit::SetReadOnly(column && column->ReadOnly());
  FSettingReadOnly = false;
  FMainButton->SetStyle(EditKindButtonStyle(Value));
  FMainButton->SetVisible(Value != iekSimple);
  Invalidate();
}

void TDBGridInplaceEdit::CreateParams(TCreateParams& Params) {
  TInplaceEdit::CreateParams(Params);
  // A wrapping editor is multi-line without horizontal auto-scroll, so lines break at its width.
  if (FWordWrap) Params.Style = (Params.Style | ES_MULTILINE) & ~ES_AUTOHSCROLL;
}

void TDBGridInplaceEdit::SetWordWrap(bool Value) {
  // The style is taken only when the window is created, so the window is recreated.
  if (Value == FWordWrap) return;
  FWordWrap = Value;
  RecreateWnd();
}

void TDBGridInplaceEdit::UpdateContents() {
  // A list left open for the previous cell is closed, unaccepted, before the editor takes on the
  // new one.
  if (FListVisible) CloseUp(false);
  if (FMRUVisible) CloseMRUList(false);
  TColumnGd* column = Column();
  SetEditKind(GetColumnEditKind(column));
  if (column) {
    SetFont(column->Font());
    // The column's input method hints go with the editor that takes the typing.
    SetImeMode(column->ImeMode());
    SetImeName(column->ImeName());
  }
  auto* grid = dynamic_cast<TCustomDBGridGd*>(Grid());
  SetWordWrap(column && grid && column->WordWrap() && grid->CanWrapText());
  // While FLoading is set, Change skips the image and recent-text updates, so loading a cell's
  // text opens no list of recent texts.
  rtl::TFlagScope loading(FLoading);
  TInplaceEdit::UpdateContents();
  // The picture the cell shows, as its painting has it (OnGetCellParams included).
  FImageIndex = -1;
  if (column && column->ImageList()) {
    TColCellParamsGd params;
    column->FillCellParams(params);
    // The handler may change the font it is given: a copy, never the column's own.
    TFont font;
    font.Assign(column->Font());
    params.Font = &font;
    params.State = TGridDrawState{gdFocused};
    column->GetColCellParams(true, params);
    FImageIndex = params.ImageIndex;
  }
}

// FButtons holds the main button and one pair per extra button, grows as needed and never shrinks.
// Pairs past the current column's buttons are hidden. Buttons are laid out from the right, and
// FButtonsWidth is the room they take, which GetEditRect subtracts.
void TDBGridInplaceEdit::UpdateEditButtons() {
  TColumnGd* column = Column();
  auto* grid = dynamic_cast<TCustomDBGridGd*>(Grid());
  const bool flat = grid && grid->Flat();
  const int extra = column ? column->EditButtons()->Count() : 0;
  if (FButtons.empty()) FButtons.push_back({FMainButton, nullptr});
  while (static_cast<int>(FButtons.size()) < extra + 1) {
    auto* button = new TEditButtonControlGd(this);
    button->SetParent(this);
    HookButton(button, static_cast<int>(FButtons.size()));
    FButtons.push_back({button, nullptr});
  }
  for (TButtonPairGd& pair : FButtons) {
    if (pair.Separator) continue;
    pair.Separator = new TShape(this);
    pair.Separator->SetParent(this);
    pair.Separator->Pen()->SetColor(clBtnFace);
  }
  const int defaultWidth = flat ? DefaultFlatButtonWidthValue() : GetSystemMetrics(SM_CXVSCROLL);
  auto heightFor = [&](int Width) {
    // A button is given its own height while 1.5 times its width fits. Width 17 with client height
    // 20 gives lround(25.5) = 26, which does not fit, so the full 20 is used.
    return std::lround(Width * 3.0 / 2) < ClientHeight() ? EditButtonHeightFor(Width, flat) : ClientHeight();
  };
  int right = ClientWidth();
  // From the right edge: the last extra button first, then each one's separator, and the
  // main button with its separator at the left end.
  for (int i = static_cast<int>(FButtons.size()) - 1; i >= 0; --i) {
    TButtonPairGd& pair = FButtons[static_cast<size_t>(i)];
    TEditButtonGd* item = i > 0 && i <= extra ? column->EditButtons()->ButtonAt(i - 1) : nullptr;
    const bool visible = i == 0 ? FEditKind != iekSimple : item && item->Visible();
    if (item) {
      pair.Button->SetStyle(item->Style());
      pair.Button->SetGlyph(item->Glyph());
      pair.Button->SetHint(item->Hint());
    }
    pair.Button->SetFlat(flat);
    pair.Button->SetVisible(visible);
    pair.Separator->SetVisible(visible && flat);
    if (!visible) continue;
    // A width of 0 or less falls back to the scroll-bar width, or to the flat default. Two visible
    // flat buttons of 17 take 17+1+17+1 = 36.
    const int width = item && item->Width() > 0 ? item->Width() : defaultWidth;
    right -= width;
    pair.Button->SetBounds(right, 0, width, heightFor(width));
    if (flat) {
      --right;
      pair.Separator->SetBounds(right, 0, 1, ClientHeight());
    }
  }
  FButtonsWidth = ClientWidth() - right;
}

void TDBGridInplaceEdit::BoundsChanged() {
  // Buttons come first, because the text rectangle is what they leave. EM_SETRECTNP keeps the text
  // inside it, and EM_SCROLLCARET brings the caret back into view.
  UpdateEditButtons();
  TRect r = GetEditRect();
  SendMessage(Handle(), EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&r));
  SendMessage(Handle(), EM_SCROLLCARET, 0, 0);
}

bool TDBGridInplaceEdit::RequiredMarkDue() {
  // The editor always stands on the data set's current record.
  TColumnGd* column = Column();
  // The check runs on the text being typed, not the field's stored value.
  return column && column->RequiredMarkDue(this, Text(), true);
}

// The image is drawn in the 2 pixels left of the text area plus the image list's width. A due
// required mark is a red dotted line along the bottom of the text area.
void TDBGridInplaceEdit::PaintWindow(HDC DC) {
  TInplaceEdit::PaintWindow(DC);
  if (ShowsImage() && Visible() && FImageIndex >= 0)
    DrawImageCentered(DC, TRect{2, 0, 2 + Column()->ImageList()->Width(), Height()}, Column()->ImageList(), false,
                      FImageIndex);
  if (!RequiredMarkDue()) return;
  const TRect area = GetEditRect();
  const int y = ClientHeight() - 1;
  DrawDottedLine(DC, area.Left + 2, y, area.Right - 3, y, clRed, 1, 0);
}

void TDBGridInplaceEdit::MainButtonPressed(bool Down) {
  // Up-down buttons step the value. Any other kind opens its list, and FKeepOpenOnClick lets the
  // click ending this press leave it open.
  if (FEditKind == iekUpDown) {
    StepValue(Down);
    return;
  }
  if (FListVisible) return;
  DropDown();
  FKeepOpenOnClick = true;
}

void TDBGridInplaceEdit::StepValue(bool Down) {
  TColumnGd* column = Column();
  if (!column) return;
  // Plain text counts up by the column's Increment with the button's upper half; lists,
  // images and check boxes step the other way.
  const double sign = column->CellKind() == ckPlain ? 1 : -1;
  // With Increment 1: a plain cell and the upper half give +1, and the lower half -1; other cell
  // kinds give the reverse.
  StepBy((Down ? -1 : 1) * sign * column->Increment());
}

void TDBGridInplaceEdit::StepBy(double Delta) {
  TColumnGd* column = Column();
  auto* grid = dynamic_cast<TCustomDBGridGd*>(Grid());
  if (!column || !grid || !column->CanModifyCell(true)) return;
  // Text typed but not yet written is written first, so the step starts from what the editor
  // shows.
  if (grid->EditText() != Text()) {
    grid->SetEditText(grid->Col(), grid->Row(), Text());
    grid->WriteBackEditText();
  }
  column->StepCellValue(Delta);
  grid->InvalidateEditor();
  UpdateImageIndex();
}

void TDBGridInplaceEdit::DblClick() {
  // The editor's own double click, not the grid's; a column may step to its next value.
  TCustomMaskEdit::DblClick();
  TColumnGd* column = Column();
  // Shift steps back by 1; without Shift the step is +1.
  if (column && column->DblClickNextVal()) StepBy(GetKeyState(VK_SHIFT) < 0 ? -1 : 1);
}

bool TDBGridInplaceEdit::ShowsImage() const {
  TColumnGd* column = Column();
  return column && column->ImageList() && column->ShowImageAndText();
}

void TDBGridInplaceEdit::UpdateImageIndex() {
  TColumnGd* column = Column();
  if (!column || !column->ImageList()) return;
  TField* field = column->Field();
  // Stays -1 when there is no pick list and no numeric value; like an unlisted pick text, this
  // shows NotInKeyListIndex.
  std::optional<int> found = -1;
  if (column->PickList()->Count() > 0) {
    found = column->PickList()->IndexOf(Text());
  } else if (field && !field->IsNull() && grid::IsNumericType(field->DataType())) {
    found = ImageIndexOfNumber(field->AsFloat());
  }
  // A number beyond the 32-bit range shows no image.
  const int index = !found ? -1 : *found == -1 ? column->NotInKeyListIndex() : *found;
  // The editor is repainted only when the index changes.
  if (index == FImageIndex) return;
  FImageIndex = index;
  Invalidate();
}

// The text is remembered so that a cancelled choice can put it back. The active list is sized and
// filled for this column, placed by the editor and shown without taking the focus, and its size
// grip is set up.
void TDBGridInplaceEdit::DropDown() {
  if (FListVisible || !FActiveList) return;
  TColumnGd* column = Column();
  auto* grid = dynamic_cast<TCustomDBGridGd*>(Grid());
  if (!column || !grid) return;
  FActiveList->SetWidth(Width());
  FTextBeforeDropDown = Text();
  int listRows = 0;
  if (FActiveList == FCalendar) {
    FCalendar->SetColor(Color());
    FCalendar->SetFont(Font());
    TDateTime date = Date();
    bool read = false;
    // A date is taken from the text first, then from a non-zero field date, and otherwise today's
    // date is used.
    if (!Text().empty()) read = TryStrToDate(Text(), date);
    if (!read && column->Field() && column->Field()->AsDateTime() != 0) date = column->Field()->AsDateTime();
    else if (!read) date = Date();
    FCalendar->SetDate(date);
    FCalendar->HandleNeeded();
    int w = FCalendar->Width(), h = FCalendar->Height();
    if (FCalendar->CanAutoSize(w, h)) FCalendar->SetBounds(FCalendar->Left(), FCalendar->Top(), w, h);
  } else if (FActiveList == FDataList) {
    auto* list = dynamic_cast<TDBLookupGridGd*>(FDataList);
    TDataSet* lookup = LookupList();
    if (!list || !lookup) return;
    TField* field = column->Field();
    list->SetColor(Color());
    list->SetFont(Font());
    TColumnDropDownBoxGd* box = column->DropDownBox();
    list->SetSpecRow(column->DropDownSpecRow());
    list->SetShowTitles(column->DropDownShowTitles());
    // The natural width is taken from the columns' own widths, before they fit the list.
    list->SetAutoFitColWidths(false);
    list->SetUseMultiTitle(box->UseMultiTitle());
    const int records = lookup->RecordCount();
    // Rows fit the records when there are fewer than DropDownRows: 3 records with 7 rows gives 3.
    // No records, an unknown count, or 10 records gives 7.
    listRows = records > 0 && records < column->DropDownRows() ? records : column->DropDownRows();
    list->SetRowCount(listRows);
    // The column's display fields are listed (a name the list data set lacks raises before
    // anything is bound); the editor's text is the result field's, as the cell shows it and
    // as typed text completes, wherever that field stands among them.
    const std::string listFields = column->LookupDisplayFields();
    std::vector<TField*> shown;
    // The displayed fields are resolved before the list source is bound, so a bad name fails with
    // nothing attached.
    FieldNamesToArray(lookup, list, listFields, shown);
    const auto result = std::find_if(shown.begin(), shown.end(), [field](TField* F) {
      return SameText(F->FieldName(), field->LookupResultField());
    });
    FLookupSource->SetDataSet(lookup);
    list->SetKeyField(field->LookupKeyFields());
    list->SetListField(listFields);
    list->SetListFieldIndex(result == shown.end() ? 0 : static_cast<int>(result - shown.begin()));
    list->SetListSource(FLookupSource);
    // The remembered width; -1 the width the columns need; never narrower than the cell.
    const int dropDownWidth = column->DropDownWidth();
    int width = Width();
    // A width of -1 means the columns' natural width plus the list's frame. A positive width is
    // used as given. 0 keeps the editor's width, and the list is never narrower than the editor.
    if (dropDownWidth == -1) width = list->NaturalWidth() + (list->Width() - list->ClientWidth());
    else if (dropDownWidth > 0) width = dropDownWidth;
    list->SetWidth(std::max(Width(), width));
    // The width decides whether a horizontal bar takes room from the rows.
    list->SetRowCount(listRows);
    list->SetKeyValue(grid->EditValue());
    FListColumnsMoved = false;
    list->OnColumnMoved = [this](TObject*, int, int) { FListColumnsMoved = true; };
    // Columns are fitted only now, after the width has been taken from their unfitted sizes.
    list->SetAutoFitColWidths(box->AutoFitColWidths());
  } else if (FActiveList == FCalculator) {
    // A text that is no number opens on 0.
    auto* calculator = dynamic_cast<TPopupCalculatorGd*>(FCalculator);
    double value = 0;
    if (!Text().empty() && !TryStrToFloat(Text(), value)) value = 0;
    calculator->SetValue(Variant(value));
    calculator->SetFlat(grid->Flat());
    // No selection, so the calculator's value is not taken for a selected text to replace.
    SetSelLength(0);
  } else if (FActiveList == FPickList) {
    FPickList->SetColor(Color());
    FPickList->SetFont(Font());
    FPickList->SetItemHeight(TPopupListboxGd::GetFontTextHeight(this));
    TStrings* picks = column->PickList();
    TStrings* keys = column->KeyList();
    FPickList->Items()->Clear();
    // With keys, only pick texts that have a key are listed: 5 picks and 3 keys give 3 items.
    const int count = keys->Count() > 0 ? std::min(keys->Count(), picks->Count()) : picks->Count();
    for (int i = 0; i < count; ++i) FPickList->Items()->Add(picks->Strings(i));
    const int rows = std::min(count, column->DropDownRows());
    FPickList->HandleNeeded();
    // The height is the rows times the item height, plus 4 for the frame.
    FPickList->SetHeight(rows * FPickList->ItemHeight() + 4);
    TField* field = column->Field();
    FPickList->SetItemIndex(field && field->IsNull() ? -1 : LocateStringItem(FPickList->Items(), Text(), false));
    int widest = 0;
    for (int i = 0; i < count; ++i) widest = std::max(widest, FPickList->Canvas()->TextWidth(picks->Strings(i)));
    const int frame = FPickList->Width() - FPickList->ClientWidth();
    // The width is the widest text plus 4, but never less than the current client width, plus the
    // frame: widest 80, client 60 and frame 4 give 88.
    FPickList->SetWidth(std::max(FPickList->ClientWidth(), widest + 4) + frame);
  }
  TPoint at;
  PlaceDropDownNearControl(this, FActiveList, daLeft, at);
  FActiveList->HandleNeeded();
  // The list is shown by its window alone: its own windows (the calculator's display) are
  // made here.
  for (int i = 0; i < FActiveList->ControlCount(); ++i)
    if (auto* child = dynamic_cast<TWinControl*>(FActiveList->Controls(i)); child && child->Visible())
      ShowWindow(child->Handle(), SW_SHOWNA);
  // SWP_NOACTIVATE keeps the focus in the editor, so typing still reaches it while the list is
  // open.
  SetWindowPos(FActiveList->Handle(), HWND_TOP, at.X, at.Y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  // The size grip when the column lets the user size its drop-down; a resize is remembered.
  const bool sizable = column->DropDownSizing();
  TSizeGripGd* grip = nullptr;
  if (auto* list = dynamic_cast<TPopupDataGridGd*>(FActiveList); list && FActiveList == FDataList) {
    grip = list->SizeGrip();
    list->SetRowCount(listRows);
  } else if (FActiveList == FPickList) {
    grip = FPickList->SizeGrip();
  }
  if (grip) {
    if (sizable) grip->HandleNeeded();
    grip->ShowGrip(sizable);
    // A resize by the grip is recorded, so that CloseUp stores the list's new size in the column.
    grip->OnParentResized = [this](TObject*) { FListResized = true; };
  }
  if (auto* list = dynamic_cast<TPopupDataGridGd*>(FActiveList)) list->ClearResized();
  FListResized = false;
  FListVisible = true;
  Invalidate();
  FMainButton->SetHeldDown(true);
}

// The choice is read before the list is hidden: the pick item's key when the column has keys,
// otherwise its text, or the data list's key and text. A size or column order the user changed is
// stored in the column whether the choice is accepted or not.
void TDBGridInplaceEdit::CloseUp(bool Accept) {
  if (!FListVisible) return;
  TColumnGd* column = Column();
  auto* grid = dynamic_cast<TCustomDBGridGd*>(Grid());
  FMainButton->SetHeldDown(false);
  // A control still holding the mouse is told to cancel first, so no drag carries on into the
  // hidden list.
  if (HWND capture = GetCapture()) SendMessage(capture, CM_CANCELMODE, 0, 0);
  Variant value = Variant::Null();
  if (FActiveList == FPickList && FPickList->ItemIndex() >= 0) {
    const int index = FPickList->ItemIndex();
    value = column && column->KeyList()->Count() > 0 ? Variant(column->KeyList()->Strings(index))
                                                     : Variant(FPickList->Items()->Strings(index));
  }
  std::string listText;
  if (auto* list = dynamic_cast<TDBLookupGridGd*>(FActiveList); list && FActiveList == FDataList) {
    value = list->KeyValue();
    listText = list->Text();
  }
  // A size the user gave the list is the column's next one.
  if (column) {
    auto* popup = dynamic_cast<TPopupDataGridGd*>(FActiveList);
    if (popup && FActiveList == FDataList && (FListResized || popup->Resized())) {
      column->SetDropDownRows(popup->RowCount());
      column->DropDownBox()->SetWidth(popup->Width());
    } else if (FActiveList == FPickList && FListResized && FPickList->ItemHeight() > 0) {
      // The row count is the whole items that fit: a client height of 100 with items of 16 gives
      // 6.
      column->SetDropDownRows(FPickList->ClientHeight() / FPickList->ItemHeight());
      column->DropDownBox()->SetWidth(FPickList->Width());
    }
    if (popup) popup->ClearResized();
    FListResized = false;
    // The special row's texts keep the order the user gave the list's columns.
    if (popup && FActiveList == FDataList && FListColumnsMoved)
      column->DropDownBox()->SpecRow()->SetCellsText(popup->SpecRow()->CellsText());
    FListColumnsMoved = false;
  }
  SetWindowPos(FActiveList->Handle(), nullptr, 0, 0, 0, 0,
               SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_HIDEWINDOW);
  if (FActiveList == FDataList) {
    // Column fitting is turned off and the list is unbound from the lookup data set while it is
    // hidden; DropDown binds it again.
    dynamic_cast<TDBLookupGridGd*>(FDataList)->SetAutoFitColWidths(false);
    dynamic_cast<TDBLookupGridGd*>(FDataList)->SetListSource(nullptr);
    FLookupSource->SetDataSet(nullptr);
  }
  FListVisible = false;
  Invalidate();
  if (!column || !grid) return;
  if (!Accept) {
    // The choice is taken back.
    if (FActiveList == FPickList || FActiveList == FDataList) SetText(FTextBeforeDropDown);
    return;
  }
  // The key and the list's text go to the grid as a pending edit, but only when the record
  // actually enters edit mode. The text is shown in any case.
  if (FActiveList == FDataList) {
    TField* field = column->Field();
    const std::vector<TField*> keys = field->DataSet()->GetFieldList(field->KeyFields());
    const bool writable = !keys.empty() && std::all_of(keys.begin(), keys.end(), [](TField* F) { return F->CanModify(); });
    if (writable) {
      try {
        if (column->CanModifyCell(true)) {
          field->DataSet()->Edit();
          if (grid->DataLink()->Editing()) {
            grid->DataLink()->MarkModified();
            grid->SetEditText(grid->Col(), grid->Row(), listText);
            grid->FEditValue = value;
          }
        }
      } catch (...) {
        // The editor shows the field's own text then; that text is never written back.
        FFailedStoreText = field->EditText() + " ";
        SetText(FFailedStoreText);
        throw;
      }
    }
    FFailedStoreText.clear();
    SetText(listText);
    SelectAll();
    return;
  }
  if (FActiveList == FCalendar) {
    if (column->CanModifyCell(true)) {
      const TDateTime date = FCalendar->Date();
      // The calendar's date is written directly, as a double, without going through the editor
      // text.
      column->WriteCellValue(DateToStr(date), Variant(static_cast<double>(date)), false);
      grid->InvalidateEditor();
    }
  } else if (FActiveList == FCalculator) {
    const Variant result = dynamic_cast<TPopupCalculatorGd*>(FCalculator)->GetValue();
    // Only a numeric result is taken; it goes to the editor and is marked as the user's change.
    if (column->CanModifyCell(true) && result.VType() == varDouble) {
      SetText(FloatToStr(result.AsDouble()));
      grid->SetEditText(grid->Col(), grid->Row(), Text());
      grid->DataLink()->MarkModified();
      SelectAll();
    }
  } else if (FActiveList == FPickList && !VarIsNull(value) && column->CanModifyCell(true)) {
    SetText(FPickList->Items()->Strings(FPickList->ItemIndex()));
    grid->SetEditText(grid->Col(), grid->Row(), Text());
    grid->DataLink()->MarkModified();
    SelectAll();
  }
}

// True means the message was taken and the editor does not see it. Keys are routed to the open or
// closable list: Enter and Esc close it, Alt+Up or Alt+Down and Ctrl+Enter open or close it, and
// navigation keys move within it.
bool TDBGridInplaceEdit::HandleListKey(TMessage& Message) {
  const WPARAM key = Message.WParam;
  // The character of a key a list (or the button's Ctrl+Enter) took is not typed.
  if (Message.Msg == WM_CHAR && FSwallowChar && (key == 13 || key == 27 || key == 10)) {
    FSwallowChar = false;
    return true;
  }
  // Any other message clears the flag, so it cannot swallow a later character.
  if (Message.Msg != WM_CHAR) FSwallowChar = false;
  if (!FActiveList) return false;
  const bool alt = GetKeyState(VK_MENU) < 0 || Message.Msg == WM_SYSKEYDOWN;
  const bool ctrl = GetKeyState(VK_CONTROL) < 0;
  const bool shift = GetKeyState(VK_SHIFT) < 0;
  if (Message.Msg == WM_CHAR) {
    // While the calculator is open it takes printable characters and Enter and Esc as characters,
    // never as keys.
    if (FListVisible && FActiveList == FCalculator && ((key >= 32 && key <= 126) || key == 13 || key == 27)) {
      dynamic_cast<TPopupCalculatorGd*>(FCalculator)->HandleCalcKey(static_cast<char32_t>(key));
      return true;
    }
    TColumnGd* column = Column();
    // A printable character opens the list of an auto-drop column, but it is still typed.
    if (key >= 32 && !FListVisible && column && column->AutoDropDown()) DropDown();
    return false;
  }
  if (FListVisible && FActiveList == FCalculator) {
    if (key == VK_RETURN || key == VK_ESCAPE) return true;  // typed as characters
  } else if ((key == VK_RETURN || key == VK_ESCAPE) && FListVisible && !alt) {
    CloseUp(key == VK_RETURN);
    FSwallowChar = true;
    return true;
  }
  if (key == VK_RETURN && ctrl && !FListVisible) {
    DropDown();
    FSwallowChar = true;
    return true;
  }
  if ((key == VK_UP || key == VK_DOWN) && alt) {
    if (FListVisible)
      CloseUp(true);
    else
      DropDown();
    return true;
  }
  if (!FListVisible || FActiveList == FCalculator) return false;
  // Only page and line keys without Shift, Ctrl+Home and Ctrl+End, and, for the calendar, Left and
  // Right go to the list; anything else stays in the editor.
  const bool toList = ((key == VK_PRIOR || key == VK_NEXT || key == VK_UP || key == VK_DOWN) && !shift) ||
                      ((key == VK_HOME || key == VK_END) && ctrl) ||
                      ((key == VK_LEFT || key == VK_RIGHT) && FActiveList == FCalendar);
  if (!toList) return false;
  SendMessage(FActiveList->Handle(), Message.Msg, Message.WParam, Message.LParam);
  // The editor's text follows the item or record the key moved to.
  if (FActiveList == FPickList && FPickList->ItemIndex() >= 0) {
    const std::string item = FPickList->Items()->Strings(FPickList->ItemIndex());
    if (item != Text()) SetText(item);
  } else if (auto* list = dynamic_cast<TDBLookupGridGd*>(FActiveList); list && FActiveList == FDataList) {
    // The text of the record the key moved to, as the cell shows it.
    if (list->Text() != Text()) SetText(list->Text());
  }
  return true;
}

void TDBGridInplaceEdit::KeyDown(WORD& Key, TShiftState Shift) {
  // Ctrl+Enter alone, with nothing to drop down, clicks the grid's edit button; the Enter
  // character that follows is swallowed.
  if ((FEditKind == iekEllipsis || FEditKind == iekDropDown) && Key == VK_RETURN && Shift == TShiftState{ssCtrl} &&
      !FActiveList) {
    FSwallowChar = true;
    if (auto* grid = dynamic_cast<TCustomDBGridGd*>(Grid()); grid && grid->OnEditButtonClick)
      grid->OnEditButtonClick(grid);
    Key = 0;
    return;
  }
  TColumnGd* column = Column();
  // The grid's keys come first, then the column's shortcuts. Either one consumes the key.
  if (TakenByGrid(Key, Shift) || (column && PressedByShortCut(Key, Shift))) {
    Key = 0;
    return;
  }
  const bool listCell = column && (column->CellKind() == ckKeyPickList || column->CellKind() == ckLookupField);
  // Delete in a key-list or lookup cell edits through the list's rules rather than as free text.
  if (listCell && Key == VK_DELETE && Shift.Empty() && column->CanModifyCell(false)) {
    DeleteInListCell();
    Key = 0;
    return;
  }
  if (listCell && Key == VK_BACK) {
    // Backspace in a key-list or lookup cell deletes nothing the list lacks: without
    // OnNotInList it only moves the caret left.
    if (!column->OnNotInList) {
      // Turned into Left, which falls through to the base handling below.
      Key = VK_LEFT;
    } else {
      if (column->CanModifyCell(true)) {
        RemoveText(true);
        UpdateLookupKeyFromText();
      }
      Key = 0;
      return;
    }
  }
  // With wrapping, Up and Down move between lines, and only leave the cell at the first or last
  // line (see LineKeyLeavesCell). The grid's OnKeyDown still hears them.
  if (FWordWrap && (Key == VK_UP || Key == VK_DOWN) && !LineKeyLeavesCell(Key)) {
    // The caret moves between the lines of the text.
    if (Grid() && Grid()->OnKeyDown) Grid()->OnKeyDown(Grid(), Key, Shift);
    if (Key != 0) TCustomMaskEdit::KeyDown(Key, Shift);
    return;
  }
  TInplaceEdit::KeyDown(Key, Shift);
}

// Only with dgAlwaysShowEditor can a line key leave the cell. A fully selected text leaves at
// once; otherwise Up leaves on the first line and Down on the last. EM_LINEFROMCHAR with -1 gives
// the caret's line.
bool TDBGridInplaceEdit::LineKeyLeavesCell(WORD Key) {
  auto* grid = dynamic_cast<TCustomDBGridGd*>(Grid());
  if (!grid || !grid->Options().Contains(dgAlwaysShowEditor)) return false;
  if (SelStart() == 0 && SelLength() == Length(Text())) return true;
  const auto line = SendMessage(Handle(), EM_LINEFROMCHAR, static_cast<WPARAM>(-1), 0);
  if (Key == VK_UP) return line == 0;
  return line == SendMessage(Handle(), EM_GETLINECOUNT, 0, 0) - 1;
}

void TDBGridInplaceEdit::KeyUp(WORD& Key, TShiftState Shift) {
  TInplaceEdit::KeyUp(Key, Shift);
  // The release of Ctrl reaches an open data list, which does not have the focus.
  if (Key == VK_CONTROL && FEditKind == iekDataList && FListVisible && FDataList && FActiveList == FDataList) {
    WORD key = Key;
    FDataList->KeyUp(key, Shift);
  }
}

// True means the grid took the key and the editor ignores it: Enter as Tab, and the incremental
// search and find dialog shortcuts.
bool TDBGridInplaceEdit::TakenByGrid(WORD Key, TShiftState Shift) {
  auto* grid = dynamic_cast<TCustomDBGridGd*>(Grid());
  if (!grid) return false;
  const TDBGridGdOptions options = grid->OptionsGd();
  if (Key == VK_RETURN && Shift.Empty() && options.Contains(dghEnterAsTab)) {
    WORD key = Key;
    grid->KeyDown(key, Shift);
    return true;
  }
  // The search keys work from the editor as from the grid.
  const TShortCut shortCut = ShortCut(Key, Shift);
  if (shortCut == grid::IncSearchShortCut && options.Contains(dghIncSearch)) {
    // When the search and find shortcuts are the same key, pressing it during a search ends the
    // search and opens the dialog.
    if (grid->IncSearchActive() && options.Contains(dghDialogFind) && grid::FindDialogShortCut == shortCut) {
      grid->StopIncSearch();
      grid->OpenFindDialog();
    } else {
      grid->IncSearchStep("", -1, 0);
    }
    return true;
  }
  if (shortCut == grid::FindDialogShortCut && options.Contains(dghDialogFind)) {
    grid->OpenFindDialog();
    return true;
  }
  return false;
}

// The caller passes only with a selected column. The key counts as taken even when the special row
// cannot be written at that moment.
bool TDBGridInplaceEdit::PressedByShortCut(WORD Key, TShiftState Shift) {
  const TShortCut shortCut = ShortCut(Key, Shift);
  TColumnGd* column = Column();
  auto* grid = dynamic_cast<TCustomDBGridGd*>(Grid());
  // The special row's shortcut chooses it in a lookup cell.
  TSpecRowGd* specialRow = column->DropDownBox()->SpecRow();
  if (FEditKind == iekDataList && specialRow->Visible() && specialRow->ShortCut() != 0 && specialRow->ShortCut() == shortCut &&
      column->CanModifyCell(false)) {
    if (column->CanModifyCell(true)) {
      grid->DataLink()->Edit();
      if (grid->DataLink()->Editing()) grid->DataLink()->MarkModified();
      SetText(specialRow->CellTextAt(0));
      grid->SetEditText(grid->Col(), grid->Row(), Text());
      grid->FEditValue = specialRow->Value();
      if (auto* list = dynamic_cast<TDBLookupGridGd*>(FDataList)) list->SetKeyValue(specialRow->Value());
      SelectAll();
    }
    return true;
  }
  // An extra button's shortcut presses it (the first in the column's order).
  for (int i = 1; i <= column->EditButtons()->Count() && i < ButtonCount(); ++i) {
    TEditButtonGd* item = column->EditButtons()->ButtonAt(i - 1);
    if (!item->Visible() || item->ShortCut() == 0 || item->ShortCut() != shortCut) continue;
    PressButton(i);
    return true;
  }
  return false;
}

// With everything selected the cell is emptied: a lookup cell loses its key, and a key-list cell
// is emptied and marked modified. A partial selection is removed only when the column has
// OnNotInList, and the key is then looked up again.
void TDBGridInplaceEdit::DeleteInListCell() {
  TColumnGd* column = Column();
  auto* grid = dynamic_cast<TCustomDBGridGd*>(Grid());
  const bool allSelected = SelStart() == 0 && SelLength() == Length(Text());
  if (allSelected && column->CanModifyCell(true)) {
    // All of it selected: the cell is emptied (a lookup cell's key becomes Null).
    if (FEditKind == iekDataList) {
      if (!FieldCanModifyGd(column->Field())) return;
      grid->DataLink()->Edit();
      if (!grid->DataLink()->Editing()) return;
      grid->DataLink()->MarkModified();
      grid->SetEditText(grid->Col(), grid->Row(), std::string());
      grid->FEditValue = Variant::Null();
      SetText(std::string());
      if (auto* list = dynamic_cast<TDBLookupGridGd*>(FDataList)) list->SetKeyValue(Variant::Null());
    } else if (column->CellKind() == ckKeyPickList) {
      // Marked as the user's change, so that leaving the cell writes the empty key.
      grid->DataLink()->Edit();
      if (grid->DataLink()->Editing()) grid->DataLink()->MarkModified();
      SetText(std::string());
      grid->SetEditText(grid->Col(), grid->Row(), std::string());
    }
    return;
  }
  // Some of it: only a column that may take texts its list lacks deletes it.
  if (!column->OnNotInList) return;
  RemoveText(false);
  UpdateLookupKeyFromText();
}

// Backspace removes the selection and the character before it; Delete removes the selection, or
// the character after the caret when nothing is selected. Positions are code points converted to
// byte offsets: in "abc" with the caret at 2, Backspace gives "ac" with the caret at 1.
void TDBGridInplaceEdit::RemoveText(bool Backward) {
  const std::string text = Text();
  int from = SelStart();
  int to = SelStart() + SelLength();
  const int length = Length(text);
  // Backspace removes the selection and the character before it; Delete the selection, or
  // the character after the caret when nothing is selected.
  if (Backward && from > 0) --from;
  else if (!Backward && from == to && to < length) ++to;
  const size_t start = rtl::ByteOffsetOfCodePoint(text, static_cast<size_t>(from));
  const size_t stop = rtl::ByteOffsetOfCodePoint(text, static_cast<size_t>(to));
  auto* grid = dynamic_cast<TCustomDBGridGd*>(Grid());
  grid->DataLink()->Edit();
  if (grid->DataLink()->Editing()) grid->DataLink()->MarkModified();
  SetText(text.substr(0, start) + text.substr(stop));
  SetSelStart(from);
  SetSelLength(0);
}

// The text goes to the grid as a pending edit. In a lookup cell it is also looked up again as a
// key, or Null when it names no record. An open list moves to match.
void TDBGridInplaceEdit::UpdateLookupKeyFromText() {
  TColumnGd* column = Column();
  auto* grid = dynamic_cast<TCustomDBGridGd*>(Grid());
  if (!column || !grid || !column->CanModifyCell(true)) return;
  grid->SetEditText(grid->Col(), grid->Row(), Text());
  if (FEditKind == iekDataList) grid->FEditValue = LookupKeyOfText(column->Field(), Text());
  // The open list follows the text.
  if (!FListVisible) return;
  if (auto* list = dynamic_cast<TDBLookupGridGd*>(FActiveList); list && FActiveList == FDataList)
    list->SetKeyValue(grid->EditValue());
  else if (FActiveList == FPickList)
    FPickList->SetItemIndex(LocateStringItem(FPickList->Items(), grid->EditText(), false));
}

bool TDBGridInplaceEdit::OutsideTextArea(TPoint Point) {
  // Neither the text area nor a child control such as a button is under the point.
  return !GetEditRect().Contains(Point) && !ControlAtPos(Point, true);
}

void TDBGridInplaceEdit::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_CHAR:
      // The list of recent texts has the first say on keys, then the drop-down list.
      if (MRUListKey(Message) || HandleListKey(Message)) return;
      break;
    case WM_MOUSEWHEEL:
      // The wheel would change the cell under an open list, so it is ignored while the list is
      // open.
      if (FListVisible) return;
      break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
      // Beside the text (the picture, the frame) the mouse does nothing, unless the editor
      // holds it; the buttons take their own.
      if (GetCapture() != Handle() && OutsideTextArea(LParamToPoint(Message.LParam))) return;
      break;
    case WM_SETCURSOR:
      // Over the image or the frame the cursor is an arrow rather than the text cursor.
      if (reinterpret_cast<HWND>(Message.WParam) == Handle() && LOWORD(Message.LParam) == HTCLIENT) {
        TPoint at;
        GetCursorPos(&at);
        if (OutsideTextArea(ScreenToClient(at))) {
          if (Screen) ::SetCursor(Screen->Cursors(crArrow));
          Message.Result = 1;
          return;
        }
      }
      break;
    case WM_PASTE:
      if (PasteIntoList()) return;
      break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      if (Message.Msg == WM_KILLFOCUS) {
        if (FMRUVisible && reinterpret_cast<HWND>(Message.WParam) != FMRUListBox->Handle()) CloseMRUList(false);
        // Losing the focus closes a list unless the focus moves into that list.
        if (FListVisible && reinterpret_cast<HWND>(Message.WParam) != FActiveList->Handle()) CloseUp(false);
      }
      // Handled here and returned, so the base WndProc runs once for focus messages.
      TInplaceEdit::WndProc(Message);
      // The grid draws its selection in other colours once neither it nor the editor has the focus.
      if (auto* grid = dynamic_cast<TCustomDBGridGd*>(Grid());
          grid && grid->Selection() && grid->GridOrEditorFocused() != grid->FFocusPainted)
        grid->Selection()->InvalidateSelection();
      return;
    case CM_CANCELMODE: {
      auto* cause = reinterpret_cast<TControl*>(Message.LParam);
      // A cancel-mode message closes the list unless it came from the editor, the list, or a child
      // of either.
      if (FListVisible && cause != this && cause != FActiveList && !(cause && cause->Parent() == FActiveList) &&
          !(cause && cause->Parent() == this))
        CloseUp(false);
      break;
    }
    default: break;
  }
  TInplaceEdit::WndProc(Message);
}

// ---- completing typed and pasted text ----

int LocateStringItem(TStrings* List, const std::string& Text, bool Prefix) {
  // Returns the first case-insensitive match, or -1. With Prefix, only each item's first
  // Length(Text) code points are compared: "ca" finds "Cat" among "Apple" and "Cat" at index 1. An
  // empty Text with Prefix matches the first item.
  const size_t length = static_cast<size_t>(Length(Text));
  for (int i = 0; i < List->Count(); ++i) {
    const std::string& item = List->Strings(i);
    const std::string compared = Prefix ? item.substr(0, rtl::ByteOffsetOfCodePoint(item, length)) : item;
    if (AnsiSameText(compared, Text)) return i;
  }
  return -1;
}

TDataSet* TDBGridInplaceEdit::LookupList() const {
  TColumnGd* column = Column();
  return column ? column->LookupListDataSet() : nullptr;
}

// The completed text goes to the editor and the grid, with the part after SelectFrom selected, so
// the next character replaces the completion: "ca" completed to "Cat" selects from 2, length 1.
void TDBGridInplaceEdit::ApplyCompletion(const std::string& Value, int SelectFrom, int ItemIndex) {
  auto* grid = dynamic_cast<TCustomDBGridGd*>(Grid());
  grid->DataLink()->Edit();
  if (grid->DataLink()->Editing()) grid->DataLink()->MarkModified();
  SetText(Value);
  SetSelStart(SelectFrom);
  SetSelLength(std::max(Length(Value) - SelectFrom, 0));
  grid->SetEditText(grid->Col(), grid->Row(), Value);
  if (FListVisible && FActiveList == FPickList) FPickList->SetItemIndex(ItemIndex);
}

// Clearing T means the character is consumed. Control characters other than Backspace pass
// through. The wanted text is everything before the caret plus the character, so the selection and
// anything after it are dropped.
void TDBGridInplaceEdit::ProcessTypedText(std::string& T) {
  if (T.size() == 1 && static_cast<unsigned char>(T[0]) < 32 && T != "\b") return;
  TColumnGd* column = Column();
  auto* grid = dynamic_cast<TCustomDBGridGd*>(Grid());
  if (!column || !grid || !column->CanModifyCell(false)) return;
  const std::string typed = T == "\b" ? std::string() : T;
  const std::string before = Text().substr(0, rtl::ByteOffsetOfCodePoint(Text(), static_cast<size_t>(SelStart())));
  const std::string wanted = before + typed;
  const int wantedLength = Length(wanted);
  TField* field = column->Field();
  // A lookup cell completes to the first record whose result field starts with the wanted text,
  // case-insensitively, and takes that record's key. Without a match, only a column with
  // OnNotInList takes the raw text, with a Null key.
  if (FEditKind == iekDataList) {
    TDataSet* lookup = LookupList();
    if (!lookup || !lookup->Active()) return;
    if (!typed.empty()) {
      if (lookup->Locate(field->LookupResultField(), Variant(wanted), loCaseInsensitive | loPartialKey)) {
        ApplyCompletion(lookup->FieldByName(field->LookupResultField())->EditText(), wantedLength, -1);
        grid->FEditValue = LookupKeyOfText(field, Text());
      } else if (column->OnNotInList) {
        ApplyCompletion(wanted, wantedLength, -1);
        grid->FEditValue = Variant::Null();
      }
    }
    T.clear();  // a lookup cell takes only what its list has
    return;
  }
  const bool keyList = column->CellKind() == ckKeyPickList;
  if (FEditKind != iekPickList && !keyList) return;
  // In a plain pick list Backspace works as usual; in a key-list cell it changes nothing here.
  if (T == "\b" && !keyList) return;
  if (T == "\b") {
    T.clear();
    return;
  }
  const int index = LocateStringItem(column->PickList(), wanted, true);
  // In a key-list cell a pick text counts only when it has a key.
  if (index >= 0 && (!keyList || index < column->KeyList()->Count())) {
    ApplyCompletion(column->PickList()->Strings(index), wantedLength, index);
    T.clear();
    return;
  }
  // An unmatched character in a plain pick list is typed as usual.
  if (keyList) {
    // A key-list cell takes no text its list lacks, unless OnNotInList may add it.
    if (column->OnNotInList) ApplyCompletion(wanted, wantedLength, -1);
    T.clear();
  }
}

void TDBGridInplaceEdit::KeyPress(char32_t& Key) {
  // Backspace and printable characters are completed first; an emptied result swallows the key.
  if (Key == 8 || Key >= 32) {
    std::string typed;
    rtl::AppendUtf8(typed, Key);
    ProcessTypedText(typed);
    if (typed.empty()) {
      Key = 0;
      return;
    }
  }
  TInplaceEdit::KeyPress(Key);
}

// True means the paste was handled here and the editor's own paste is skipped. Only lookup and
// key-list cells are handled; without text on the clipboard the paste is dropped. The wanted text
// is the current text with the selection replaced by the clipboard text, completed as typing is.
bool TDBGridInplaceEdit::PasteIntoList() {
  TColumnGd* column = Column();
  auto* grid = dynamic_cast<TCustomDBGridGd*>(Grid());
  if (!column || !grid || !column->CanModifyCell(false)) return false;
  const bool keyList = column->CellKind() == ckKeyPickList;
  if (FEditKind != iekDataList && !keyList) return false;
  if (!IsClipboardFormatAvailable(CF_TEXT)) return true;
  const std::string text = Text();
  const size_t start = rtl::ByteOffsetOfCodePoint(text, static_cast<size_t>(SelStart()));
  const size_t stop = rtl::ByteOffsetOfCodePoint(text, static_cast<size_t>(SelStart() + SelLength()));
  const std::string wanted = text.substr(0, start) + controls::ClipboardText(Handle()) + text.substr(stop);
  const int wantedLength = Length(wanted);
  if (FEditKind == iekDataList) {
    TField* field = column->Field();
    TDataSet* lookup = LookupList();
    if (lookup && lookup->Active() &&
        lookup->Locate(field->LookupResultField(), Variant(wanted), loCaseInsensitive | loPartialKey)) {
      ApplyCompletion(lookup->FieldByName(field->LookupResultField())->EditText(), wantedLength, -1);
      grid->FEditValue = LookupKeyOfText(field, Text());
    } else if (column->OnNotInList) {
      ApplyCompletion(wanted, wantedLength, -1);
      grid->FEditValue = Variant::Null();
    }
    return true;
  }
  const int index = LocateStringItem(column->PickList(), wanted, true);
  if (index >= 0 && index < column->KeyList()->Count())
    ApplyCompletion(column->PickList()->Strings(index), wantedLength, index);
  else if (column->OnNotInList)
    ApplyCompletion(wanted, wantedLength, -1);
  return true;
}

// ---- the recent texts ----

TMRUListboxGd* TDBGridInplaceEdit::MRUListBox() {
  // Created on first use and kept sorted. A left click inside it accepts the item clicked.
  if (!FMRUListBox) {
    FMRUListBox = new TMRUListboxGd(this);
    FMRUListBox->SetVisible(false);
    FMRUListBox->SetCtl3D(false);
    FMRUListBox->SetParentCtl3D(false);
    FMRUListBox->SetSorted(true);
    FMRUListBox->SetParent(this);
    FMRUListBox->OnMouseUp = [this](TObject*, TMouseButton Button, TShiftState, int X, int Y) {
      if (Button == mbLeft) CloseMRUList(FMRUListBox->ClientRect().Contains(TPoint{X, Y}));
    };
  }
  return FMRUListBox;
}

void TDBGridInplaceEdit::Change() {
  TInplaceEdit::Change();
  // Text set by the code itself (FLoading) neither changes the image nor opens the recent texts.
  if (FLoading) return;
  UpdateImageIndex();
  UserTextChanged();
}

void TDBGridInplaceEdit::UserTextChanged() {
  TColumnGd* column = Column();
  if (!column) return;
  // The empty text is the mask's blank text when there is a mask. Emptying the editor closes the
  // list, and a non-empty text opens or refreshes it, but never while a drop-down list is open.
  const std::string empty = IsMasked() ? TMaskEditModel(EditMask()).EditText() : std::string();
  if (FMRUVisible && EditText() == empty) {
    CloseMRUList(false);
    return;
  }
  if (column->MRUList()->Active() && Showing() && !FListVisible && EditText() != empty) ShowMRUList();
}

void TDBGridInplaceEdit::ShowMRUList() {
  TMRUListGd* mru = Column()->MRUList();
  TMRUListboxGd* box = MRUListBox();
  const auto accept = [this](const std::string& Item) {
    bool accepted = false;
    AcceptMRUItem(Item, accepted);
    return accepted;
  };
  // The matches go through AcceptMRUItem. A false result closes the list, and so does finding no
  // match.
  if (!mru->CollectMatches(box->Items(), accept)) {
    CloseMRUList(false);
    return;
  }
  const int count = box->Items()->Count();
  if (count == 0) {
    if (FMRUVisible) CloseMRUList(false);
    return;
  }
  const TRect area = GetEditRect();
  const TPoint topLeft = ClientToScreen(TPoint{area.Left, 0});
  const TPoint bottomRight = ClientToScreen(TPoint{area.Right, ClientHeight()});
  // Colour, font, item height and width are set only when the list first opens; rows and placement
  // are set on every change, below the text area.
  if (!FMRUVisible) {
    box->SetColor(Color());
    box->SetFont(Font());
    box->SetItemHeight(TPopupListboxGd::GetFontTextHeight(this));
    box->SetItemIndex(-1);
    box->SetWidth(area.Width());
  }
  // The list shows no more rows than the column's Rows setting.
  box->FitRowsHeight(std::min(count, mru->Rows()));
  TPoint at;
  PlaceDropDownNearRect(TRect{topLeft.X, topLeft.Y, bottomRight.X, bottomRight.Y}, box, daLeft, at);
  box->HandleNeeded();
  box->SetBounds(at.X, at.Y, box->Width(), box->Height());
  if (!FMRUVisible) {
    ShowWindow(box->Handle(), SW_SHOWNA);
    FMRUVisible = true;
  }
}

void TDBGridInplaceEdit::AcceptMRUItem(const std::string& Item, bool& Accept) {
  TColumnGd* column = Column();
  TMRUListGd* mru = column->MRUList();
  // The column's matching rule gives the first verdict, and the handler may overturn it.
  Accept = mru->ItemMatches(Item, Text());
  // The filter hears of the column whose texts these are.
  if (mru->OnItemFilter) mru->OnItemFilter(column, Accept);
}

void TDBGridInplaceEdit::CloseMRUList(bool Accept) {
  if (!FMRUVisible) return;
  if (GetCapture() == FMRUListBox->Handle()) ReleaseCapture();
  ShowWindow(FMRUListBox->Handle(), SW_HIDE);
  FMRUVisible = false;
  auto* grid = dynamic_cast<TCustomDBGridGd*>(Grid());
  const int index = FMRUListBox->ItemIndex();
  // Accepting writes nothing in a read-only editor, when no item is chosen, or when the record
  // cannot enter edit mode.
  if (!Accept || ReadOnly() || !grid || index < 0) return;
  grid->DataLink()->Edit();
  if (!grid->DataLink()->Editing()) return;
  grid->DataLink()->MarkModified();
  // Set while the text changes, so that Change does not open the list again.
  FLoading = true;
  SetText(FMRUListBox->Items()->Strings(index));
  FLoading = false;
  grid->SetEditText(grid->Col(), grid->Row(), Text());
  if (Focused()) SelectAll();
}

bool TDBGridInplaceEdit::MRUListKey(TMessage& Message) {
  if (!FMRUVisible) return false;
  const WPARAM key = Message.WParam;
  // Characters are left alone, so typing goes on filtering the list.
  if (Message.Msg == WM_CHAR) return false;
  const bool alt = GetKeyState(VK_MENU) < 0 || Message.Msg == WM_SYSKEYDOWN;
  const bool ctrl = GetKeyState(VK_CONTROL) < 0;
  // Alt with Up or Down is left to the drop-down list's handling.
  if (((key == VK_PRIOR || key == VK_NEXT || key == VK_UP || key == VK_DOWN) && !alt) ||
      ((key == VK_HOME || key == VK_END) && ctrl)) {
    SendMessage(FMRUListBox->Handle(), Message.Msg, Message.WParam, Message.LParam);
    return true;
  }
  if (key == VK_RETURN || key == VK_ESCAPE) {
    // Enter or Esc closes the list only; its character is not the grid's.
    CloseMRUList(key == VK_RETURN);
    FSwallowChar = true;
    return true;
  }
  return false;
}
