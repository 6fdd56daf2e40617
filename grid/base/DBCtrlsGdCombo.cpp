// The data-aware combo box: items and their keys, choosing by typing, keys, wheel and mouse,
// completion, and its drop-down list.
#include <algorithm>

#include "grid/base/DBCtrlsGd.h"
#include "platform/classes/TypeInfo.h"
#include "platform/controls/ControlMessages.h"
#include "platform/controls/StdCtrls.h"
#include "platform/data/Fields.h"
#include "platform/os/Clipboard.h"
#include "platform/os/Cursors.h"
#include "platform/os/Focus.h"
#include "platform/os/Input.h"
#include "platform/os/WindowDC.h"
#include "platform/os/WindowPos.h"
#include "platform/rtl/Strings.h"

namespace {

// The first Count code points of Text.
std::string CodePointPrefix(const std::string& Text, int Count) {
  // Counts code points, not bytes, so a multibyte character is never cut. A negative Count gives
  // an empty prefix.
  return Text.substr(0, rtl::ByteOffsetOfCodePoint(Text, static_cast<size_t>(std::max(Count, 0))));
}

// The position of Text in List (exact, in any letter case), or -1.
int FindText(const TStrings* List, const std::string& Text) {
  // The first match wins, so duplicated texts resolve to the earliest entry.
  for (int i = 0; i < List->Count(); ++i)
    if (AnsiSameText(List->Strings(i), Text)) return i;
  return -1;
}

std::string ValueText(const Variant& Value) {
  // Null, empty and array values, and values whose conversion throws, all give an empty string
  // instead of an exception.
  if (VarIsNull(Value) || VarIsEmpty(Value) || VarIsArray(Value)) return {};
  try {
    return VarToStr(Value);
  } catch (const Exception&) {
    return {};
  }
}

}  // namespace

void TDropDownBoxGd::Assign(TPersistent* Source) {
  // Alignment, rows, width and sizability are copied from another drop-down box. Any other source
  // goes to the base.
  if (auto* box = dynamic_cast<TDropDownBoxGd*>(Source)) {
    FAlign = box->FAlign;
    FRows = box->FRows;
    FWidth = box->FWidth;
    FSizable = box->FSizable;
    return;
  }
  TPersistent::Assign(Source);
}

TCustomDBComboBoxGd::TCustomDBComboBoxGd(TComponent* AOwner)
    : TCustomDBEditGd(AOwner),
      FItems(std::make_unique<TStringList>()),
      FKeyItems(std::make_unique<TStringList>()),
      FDropDownBox(std::make_unique<TDropDownBoxGd>(this)) {
  // Any change to either list re-runs ListChanged, and only a change of keys resets the link.
  FItems->OnChange = [this](TObject*) { ListChanged(false); };
  FKeyItems->OnChange = [this](TObject*) { ListChanged(true); };
  EditButton()->SetShortCut(TVisibleEditButtonGd::DefaultShortCut);
  EditButton()->SetVisible(true);
}

// The lists outlive this body, so their change events are cut off here.
TCustomDBComboBoxGd::~TCustomDBComboBoxGd() {
  FItems->OnChange = nullptr;
  FKeyItems->OnChange = nullptr;
}

TDBComboBoxGd::TDBComboBoxGd(TComponent* AOwner) : TCustomDBComboBoxGd(AOwner) {}

int TCustomDBComboBoxGd::ItemCount() const {
  // In key-based mode only pairs count. Five items with three keys give 3, so any index below the
  // count is valid in both lists.
  return KeyBased() ? std::min(FItems->Count(), FKeyItems->Count()) : FItems->Count();
}

void TCustomDBComboBoxGd::SetImages(TCustomImageList* Value) {
  EditImage()->SetImages(Value);
  if (Value) EditImage()->SetVisible(true);
}

void TCustomDBComboBoxGd::ListChanged(bool KeysChanged) {
  const bool keyBased = KeyBased();
  // When the box becomes key-based, the old text is dropped because it was never looked up as a
  // key.
  if (keyBased && !FWasKeyBased) TCustomMaskEdit::SetText("");
  FWasKeyBased = keyBased;
  RefreshReadOnly();
  LookupItemIndex();
  UpdateMaxLengthFromField();
  // A new key list resets the link so the current value is looked up again against it.
  if (KeysChanged) DataLink()->Reset();
}

void TCustomDBComboBoxGd::LookupItemIndex() {
  // -1 when the text equals no item.
  FItemIndex = FItems->IndexOf(EditText());
  SyncList();
  RefreshImageIndex();
}

void TCustomDBComboBoxGd::SyncList() {
  // Only an open list is updated; DropDownList sets its index when it opens.
  if (FListVisible && FPopupList) FPopupList->SetItemIndex(FItemIndex);
}

void TCustomDBComboBoxGd::Clear() {
  // In key-based mode, clearing nulls the key value rather than just the text.
  if (KeyBased())
    SetValue(Variant::Null());
  else
    TCustomMaskEdit::Clear();
}

// ---- the edit's operations ----

void TCustomDBComboBoxGd::RefreshReadOnly() {
  // In key-based mode the combo box does its own typing.
  TCustomMaskEdit::SetReadOnly(ReadOnly() || (!DataLink()->Editing() && !OnUpdateData) || KeyBased());
}

TAlignment TCustomDBComboBoxGd::FieldAlignment() const {
  // In key-based mode the shown item text is always left-aligned, whatever the field's alignment.
  return KeyBased() ? taLeftJustify : TCustomDBEditGd::FieldAlignment();
}

Variant TCustomDBComboBoxGd::CurrentValue() { return KeyBased() ? FKeyValue : Variant(Text()); }

// In key-based mode every character is taken, because typing searches the items instead of editing
// text.
bool TCustomDBComboBoxGd::AcceptsChar(char32_t Key) { return KeyBased() || TCustomDBEditGd::AcceptsChar(Key); }

void TCustomDBComboBoxGd::UpdateMaxLengthFromField() {
  // The limit is touched only when one is already set. In key-based mode it is lifted, since the
  // shown text is never typed.
  if (MaxLength() <= 0) return;
  if (KeyBased())
    SetMaxLength(0);
  else
    TCustomDBEditGd::UpdateMaxLengthFromField();
}

void TCustomDBComboBoxGd::FieldDataChanged() {
  if (TField* field = Field()) {
    // The field's edit mask applies unless the box has its own mask.
    if (!EditMaskAssigned()) TCustomMaskEdit::SetEditMask(field->EditMask());
    Invalidate();
    // A string field's size becomes the limit when no limit is set, for example 20 for a
    // 20-character field.
    if (!KeyBased() && !HasState(csDesigning) && dynamic_cast<TStringField*>(field) && MaxLength() == 0)
      SetMaxLength(field->Size());
    // A focused editable box, and any key-based box, takes the field's edit text as a value.
    // Otherwise the box shows the display text.
    if ((Focused() && DataLink()->CanModify()) || KeyBased())
      ApplyValue(field->IsNull() ? Variant::Null() : Variant(field->EditText()));
    else
      SetEditText(field->DisplayText());
  } else {
    if (!EditMaskAssigned()) TCustomMaskEdit::SetEditMask("");
    if (!IsDataIndependent())
      SetEditText("");
    else if (KeyBased())
      ApplyValue(DataLink()->UnboundValue());
    else
      SetEditText(ValueText(DataLink()->UnboundValue()));
  }
  // Loading from the data is never an unsaved edit.
  SetModified(false);
}

void TCustomDBComboBoxGd::ApplyText(const std::string& Value) {
  if (!KeyBased()) {
    TCustomDBEditGd::ApplyText(Value);
    LookupItemIndex();
    return;
  }
  // In key-based mode the text must name an item, otherwise it is ignored and the value stays.
  // With items "Red;Green" and keys "R;G", "green" sets the key "G", the text "Green" and the
  // index 1.
  const int index = FindText(FItems.get(), Value);
  if (index < 0 || index >= ItemCount()) return;
  FKeyValue = Variant(FKeyItems->Strings(index));
  TCustomMaskEdit::SetText(FItems->Strings(index));
  FItemIndex = index;
  RefreshImageIndex();
  SyncList();
}

void TCustomDBComboBoxGd::ApplyValue(const Variant& Value) {
  if (!KeyBased()) {
    TCustomDBEditGd::ApplyValue(Value);
    LookupItemIndex();
    return;
  }
  FKeyValue = Value;
  int index = -1;
  // With keys "R;G", the value "B" leaves FKeyValue "B" with empty text and index -1.
  if (!VarIsNull(Value) && !VarIsEmpty(Value)) index = FindText(FKeyItems.get(), ValueText(Value));
  // A key that is in no item shows nothing; the value stays what it is.
  const bool shown = index >= 0 && index < ItemCount();
  TCustomMaskEdit::SetText(shown ? FItems->Strings(index) : std::string());
  FItemIndex = shown ? index : -1;
  RefreshImageIndex();
  SyncList();
}

void TCustomDBComboBoxGd::ApplyItemIndex(int Index) {
  if (Index == FItemIndex) return;
  // Lets OnSupplyItems fill an empty list before the index is checked against it.
  ItemCountForList();
  if (Index < 0 || Index >= ItemCount()) {
    FItemIndex = -1;
    // An out-of-range index clears the key in both modes.
    FKeyValue = Variant::Null();
  } else {
    FItemIndex = Index;
    if (KeyBased()) FKeyValue = Variant(FKeyItems->Strings(Index));
  }
  RefreshImageIndex();
  SyncList();
  // Setting the text runs LookupItemIndex, which finds the first equal item. With "Other" at
  // positions 1 and 3, choosing 3 would otherwise become 1.
  const int index = FItemIndex;
  SetEditText(index < 0 ? std::string() : FItems->Strings(index));
  FItemIndex = index;  // the text's own look-up finds the first equal item
}

void TCustomDBComboBoxGd::SetItemIndex(int Value) {
  // This follows SetState: at design time only a data-independent box changes, the dataset is put
  // into editing, the value is written at once, and any failure resets the link before rethrowing.
  if (HasState(csDesigning) && !IsDataIndependent()) return;
  try {
    if (!IsDataIndependent()) DataLink()->Edit();
    ApplyItemIndex(Value);
    WriteToField();
  } catch (...) {
    DataLink()->Reset();
    throw;
  }
}

int TCustomDBComboBoxGd::ItemCountForList() {
  // OnSupplyItems is asked only while the item list is empty.
  if (FItems->Count() == 0 && OnSupplyItems) return OnSupplyItems(this);
  return FItems->Count();
}

void TCustomDBComboBoxGd::PostEditValue() {
  // A bound or key-based box writes CurrentValue, null as null and anything else as its text. A
  // data-independent text box writes its edit text.
  if (!IsDataIndependent() || KeyBased()) {
    const Variant value = CurrentValue();
    if (VarIsNull(value))
      DataLink()->SetValue(Variant::Null());
    else
      DataLink()->SetText(ValueText(value));
  } else {
    DataLink()->SetText(EditText());
  }
}

void TCustomDBComboBoxGd::WriteToField() {
  // OnNotInList is called only when the text matches no item, before the base write.
  if (OnNotInList && FItemIndex == -1) {
    bool recheck = false;
    OnNotInList(this, EditText(), recheck);
  }
  TCustomDBEditGd::WriteToField();
}

void TCustomDBComboBoxGd::RefreshImageIndex() {
  // The image follows the item index unless OnGetItemImageIndex picks another.
  FItemImageIndex = FItemIndex;
  if (OnGetItemImageIndex) OnGetItemImageIndex(this, FItemIndex, FItemImageIndex);
  TCustomDBEditGd::RefreshImageIndex();
}

std::string TCustomDBComboBoxGd::DisplayTextForPaint() {
  // Only a paint copy with a field is handled here. A key-based box maps the field's key to its
  // item text, or shows nothing for an unknown key, and the letter case setting is applied
  // afterwards.
  if (!ControlState().Contains(csPaintCopy) || !Field()) return TCustomDBEditGd::DisplayTextForPaint();
  std::string shown;
  if (KeyBased()) {
    const int index = FindText(FKeyItems.get(), Field()->EditText());
    if (index >= 0 && index < ItemCount()) shown = FItems->Strings(index);
  } else {
    shown = Field()->DisplayText();
  }
  if (CharCase() == ecUpperCase) return AnsiUpperCase(shown);
  if (CharCase() == ecLowerCase) return AnsiLowerCase(shown);
  return shown;
}

void TCustomDBComboBoxGd::Change() {
  TCustomDBEditGd::Change();
  LookupItemIndex();
}

// ---- choosing by typing ----

void TCustomDBComboBoxGd::SelectFrom(int From) {
  // For "Green", From 2 selects "een". A From beyond the end puts the caret at the end with
  // nothing selected.
  const int length = Length(EditText());
  SetSelStart(std::min(From, length));
  SetSelLength(std::max(length - From, 0));
}

// A partial search compares only the first Length(Text) code points of each item, and the first
// hit wins. Typing "gr" against "Red;Green" picks index 1 and leaves "een" selected. A miss clears
// the index only in text mode. The result tells whether the index changed, and an exception
// restores the previous index and gives false.
bool TCustomDBComboBoxGd::FindAndSelectText(const std::string& Text, bool Partial) {
  const int previous = FItemIndex;
  try {
    if (!EditCanModify()) return false;
    const int length = Length(Text);
    int found = -1;
    for (int i = 0; i < ItemCount(); ++i) {
      const std::string item = Partial ? CodePointPrefix(FItems->Strings(i), length) : FItems->Strings(i);
      if (AnsiSameText(item, Text)) {
        found = i;
        break;
      }
    }
    if (found < 0) {
      if (!KeyBased()) ApplyItemIndex(-1);
      return FItemIndex != previous;
    }
    ApplyItemIndex(found);
    SelectFrom(length);
    return FItemIndex != previous;
  } catch (const Exception&) {
    ApplyItemIndex(previous);
    return false;
  }
}

void TCustomDBComboBoxGd::HandleIncrementalSearch(const std::string& Chars) {
  if ((!IsDataIndependent() && !Field()) || !EditCanModify()) return;
  const int length = Length(EditText());
  // Backspace widens the selection by one instead of deleting. "Green" with "een" selected
  // (SelStart 2) becomes a selection of "reen". When the whole text is selected, everything but
  // the last character is selected instead.
  if (Chars == "\b") {
    if (SelStart() == 0 && SelLength() == length)
      SelectFrom(length - 1);
    else
      SelectFrom(std::max(SelStart() - 1, 0));
    return;
  }
  // The search is the text before the caret plus the new characters. "G" with the caret at 1 and
  // 'r' typed searches "Gr". An empty Chars searches the text before the caret alone.
  const std::string search = CodePointPrefix(EditText(), SelStart()) + Chars;
  ItemCountForList();
  FindAndSelectText(search, true);
}

void TCustomDBComboBoxGd::StepToNextItem(bool Prior) {
  if (!EditCanModify()) return;
  // With three items, Prior from -1 goes to 2 and next from -1 goes to 0. The ends do not wrap,
  // and no move means no change.
  int index = FItemIndex;
  if (Prior) {
    if (index > 0)
      --index;
    else if (index == -1)
      index = ItemCount() - 1;
  } else if (index < ItemCount() - 1) {
    ++index;
  }
  if (index == FItemIndex) return;
  ApplyItemIndex(index);
  SelectAll();
}

void TCustomDBComboBoxGd::KeyDown(WORD& Key, TShiftState Shift) {
  TCustomDBEditGd::KeyDown(Key, Shift);
  // Up and Down step through the items only with the list closed. With word wrap on, they step
  // only while the whole text is selected, so that otherwise the keys can move between lines.
  if ((Key == VK_UP || Key == VK_DOWN) && !ReadOnly() && !FListVisible) {
    const bool whole = SelStart() == 0 && SelLength() == Length(EditText());
    if ((!WordWrap() || whole) && EditCanModify()) {
      StepToNextItem(Key == VK_UP);
      Key = 0;
    }
  } else if (Key == VK_DELETE && KeyBased() && !ReadOnly()) {
    // Delete empties a key-based value unless a bound field requires one. The key is consumed in
    // both cases.
    const bool required = !IsDataIndependent() && Field() && Field()->Required();
    if (!required && EditCanModify()) {
      ApplyValue(Variant::Null());
      DataLink()->Modified();
      SetModified(true);
    }
    Key = 0;
  }
}

void TCustomDBComboBoxGd::KeyPress(char32_t& Key) {
  // With the list open, Enter (13) accepts and Escape (27) cancels, and neither key goes any
  // further.
  if (FListVisible && (Key == 13 || Key == 27)) {
    CloseUpList(Key == 13);
    Key = 0;
    return;
  }
  TCustomDBEditGd::KeyPress(Key);
  if (Key == 0) return;
  if (Key == 8 && KeyBased()) {
    if (!ReadOnly()) HandleIncrementalSearch("\b");
    Key = 0;
  } else if (Key >= 32) {
    // Any printable character opens the list when AutoDrop is set. In key-based mode it then
    // searches and is consumed so the edit never inserts it.
    if (FDropDownBox->AutoDrop() && !FListVisible) DropDownList();
    if (KeyBased()) {
      if (!ReadOnly()) {
        std::string chars;
        rtl::AppendUtf8(chars, Key);
        HandleIncrementalSearch(chars);
      }
      Key = 0;
    }
  }
}

bool TCustomDBComboBoxGd::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  if (TCustomDBEditGd::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  // An open list gets the wheel forwarded. Otherwise the wheel steps only with no modifier held
  // and the dataset editable, and a positive delta steps back.
  if (FListVisible && FPopupList) {
    SendMessage(FPopupList->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(WheelDelta)),
                PointToLParam(MousePos));
    return true;
  }
  const bool shifted = Shift.Contains(ssShift) || Shift.Contains(ssCtrl) || Shift.Contains(ssAlt);
  if (WheelDelta == 0 || shifted || ReadOnly() || !DataLink()->Edit()) return false;
  StepToNextItem(WheelDelta > 0);
  return true;
}

// ---- the drop-down list ----

TPopupListboxGd* TCustomDBComboBoxGd::MakePopupList() { return new TPopupListboxGd(this); }

TPopupListboxGd* TCustomDBComboBoxGd::PopupList() {
  // The list is created once, on first use, and kept. A left release closes it, accepting only
  // when the release lies inside the list.
  if (!FPopupList) {
    FPopupList = MakePopupList();
    FPopupList->SetVisible(false);
    FPopupList->SetCtl3D(true);
    FPopupList->SetParent(this);
    FPopupList->OnMouseUp = [this](TObject*, TMouseButton Button, TShiftState, int X, int Y) {
      if (Button == mbLeft) CloseUpList(FPopupList->ClientRect().Contains(TPoint{X, Y}));
    };
    FPopupList->OnGetImageIndex = [this](TObject*, int Index, int& ImageIndex) {
      if (OnGetItemImageIndex) OnGetItemImageIndex(this, Index, ImageIndex);
    };
  }
  return FPopupList;
}

void TCustomDBComboBoxGd::DropDownList() {
  if (FListVisible) return;
  TCustomDBEditGd::DropDownList();
  if (OnDropDown) OnDropDown(this);
  ItemCountForList();
  TPopupListboxGd* list = PopupList();
  list->SetColor(Color());
  list->SetFont(Font());
  list->SetImageList(Images());
  int itemHeight = TPopupListboxGd::GetFontTextHeight(this);
  // Rows grow to the image height when the images ask for it and are taller than the text.
  if (Images() && EditImage()->UseImageHeight() && itemHeight < Images()->Height() + 1)
    itemHeight = Images()->Height();
  list->SetItemHeight(itemHeight);
  list->Items()->Assign(FItems.get());
  list->SetItemIndex(FItemIndex);
  list->HandleNeeded();
  list->FitRowsHeight(std::min(FDropDownBox->Rows(), FItems->Count()));
  int width = Width();
  // A width of -1 measures the widest item. For a widest text of 80 and images 16 wide, the client
  // is 80 + 5 + 20 = 105 plus the list's frame. A width of 0 keeps the control's width, and the
  // list is never narrower than the control.
  if (FDropDownBox->Width() == -1) {
    // The widest item, measured in the combo box's font.
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, Font()->Handle());
    int widest = 0;
    for (int i = 0; i < FItems->Count(); ++i) {
      TSize size{};
      const std::string& text = FItems->Strings(i);
      GetTextExtentPoint32(dc, text, &size);
      widest = std::max(widest, static_cast<int>(size.cx));
    }
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    int client = widest + 5;
    if (Images()) client += Images()->Width() + 4;
    width = client + (list->Width() - list->ClientWidth());
  } else if (FDropDownBox->Width() > 0) {
    width = FDropDownBox->Width();
  }
  list->SetBounds(list->Left(), list->Top(), std::max(width, Width()), list->Height());
  TPoint at;
  PlaceDropDownNearControl(this, list, FDropDownBox->Align(), at);
  list->SetBounds(at.X, at.Y, list->Width(), list->Height());
  ShowWindow(list->Handle(), SW_SHOWNA);
  if (TSizeGripGd* grip = list->SizeGrip()) {
    if (FDropDownBox->Sizable()) grip->HandleNeeded();
    grip->ShowGrip(FDropDownBox->Sizable());
    grip->OnParentResized = [this](TObject*) { FListResized = true; };
  }
  // Cleared after the grip is shown, so only a resize by the user counts.
  FListResized = false;
  FListVisible = true;
  FDroppedDown = true;
}

void TCustomDBComboBoxGd::CloseUpList(bool Accept) {
  if (!FListVisible) return;
  TPopupListboxGd* list = FPopupList;
  // Capture is released and the focus noted before the window hides, so a list that held the focus
  // hands it back to the box.
  if (GetCapture() == list->Handle()) ReleaseCapture();
  const bool listFocused = list->Focused();
  ShowWindow(list->Handle(), SW_HIDE);
  // A list the user resized keeps its new rows and width for the next drop-down.
  if (FListResized) {
    FDropDownBox->SetRows(list->RowCount());
    FDropDownBox->SetWidth(list->Width());
    FListResized = false;
  }
  if (listFocused && CanFocus()) SetFocus();
  FListVisible = false;
  TCustomDBEditGd::CloseUpList(Accept);
  FDroppedDown = false;
  if (OnCloseUpQuery) OnCloseUpQuery(this, Accept);
  // The list's index is applied only when accepted and the dataset can be edited, after
  // OnCloseUpQuery has run.
  if (Accept && !ReadOnly() && DataLink()->Edit()) {
    ApplyItemIndex(list->ItemIndex());
    if (Focused()) SelectAll();
  }
  if (OnCloseUp) OnCloseUp(this, Accept);
}

void TCustomDBComboBoxGd::EditButtonPressed(bool IsLower) {
  // An up-down button steps through the items, the upper half stepping back.
  if (EditButton()->Style() == ebsUpDownGd) {
    if (EditCanModify()) StepToNextItem(!IsLower);
    return;
  }
  TCustomDBEditGd::EditButtonPressed(IsLower);
}

void TCustomDBComboBoxGd::EditButtonMouseMoved(TObject* Sender, TShiftState, int X, int Y) {
  // Dragging from the held main button into the open list hands the press to the list.
  auto* button = dynamic_cast<TControl*>(Sender);
  if (!FListVisible || !button || !button->MouseCapture()) return;
  // The point is converted from the button's coordinates to the list's through the screen.
  const TPoint at = FPopupList->ScreenToClient(button->ClientToScreen(TPoint{X, Y}));
  if (!FPopupList->ClientRect().Contains(at)) return;
  // The button gives up its capture before the list gets the press.
  button->Perform(WM_CANCELMODE, 0, 0);
  SendMessage(FPopupList->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, PointToLParam(at));
}

// ---- messages ----

bool TCustomDBComboBoxGd::ListKey(const TMessage& Message) {
  // With the list open, PageUp, PageDown, Up, Down, and Ctrl with Home or End go to the list,
  // unless the key is a visible button's short-cut.
  if (!FListVisible || (Message.Msg != WM_KEYDOWN && Message.Msg != WM_SYSKEYDOWN)) return false;
  const WPARAM key = Message.WParam;
  const bool ctrl = GetKeyState(VK_CONTROL) < 0;
  if (!(key == VK_PRIOR || key == VK_NEXT || key == VK_UP || key == VK_DOWN) &&
      !((key == VK_END || key == VK_HOME) && ctrl))
    return false;
  // A button's short-cut (Alt+Down) is the button's.
  const TShortCut shortCut = ShortCut(static_cast<WORD>(key), KeyDataToShiftState(Message.LParam));
  if (EditButton()->ShortCut() == shortCut) return false;
  for (int i = 0; i < EditButtons()->Count(); ++i)
    if (EditButtons()->ButtonAt(i)->Visible() && EditButtons()->ButtonAt(i)->ShortCut() == shortCut) return false;
  return true;
}

void TCustomDBComboBoxGd::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case CM_WANTSPECIALKEY:
      // With the list open, the box claims Enter and Escape so KeyPress can close the list.
      if ((Message.WParam == VK_RETURN || Message.WParam == VK_ESCAPE) && FListVisible) {
        Message.Result = 1;
        return;
      }
      break;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (ListKey(Message)) {
        SendMessage(FPopupList->Handle(), Message.Msg, Message.WParam, Message.LParam);
        return;
      }
      break;
    case WM_PASTE:
      // Pasting into a key-based box searches the clipboard text instead of inserting it.
      if (KeyBased()) {
        if (IsClipboardFormatAvailable(CF_TEXT)) {
          if (!ReadOnly()) HandleIncrementalSearch(controls::ClipboardText(Handle()));
          return;
        }
      }
      break;
    case WM_KILLFOCUS:
      // The list closes when the focus moves anywhere except into the list itself.
      if (FListVisible && reinterpret_cast<HWND>(Message.WParam) != FPopupList->Handle()) CloseUpList(false);
      break;
    case CM_CANCELMODE: {
      auto* cause = reinterpret_cast<TControl*>(Message.LParam);
      // Cancel mode closes the list unless it came from the box, the list or a child of either.
      if (FListVisible && cause != this && !(cause && cause->Parent() == this) && cause != FPopupList &&
          !(cause && cause->Parent() == FPopupList))
        CloseUpList(false);
      break;
    }
    case WM_CHAR: {
      if (KeyBased()) break;
      // Completion: a typed character completes the text to the first item it starts.
      const std::string before = EditText();
      const int caret = SelStart();
      TCustomDBEditGd::WndProc(Message);
      const WPARAM ch = Message.WParam;
      // Nothing is completed when the text did not change or Alt is held.
      if (EditText() == before || ch == 46 || GetKeyState(VK_MENU) < 0 || !HandleAllocated()) return;
      const int length = Length(EditText());
      // With the caret at the end and no selection, the text typed so far is completed from the
      // first item it starts. Otherwise an exact match keeps the selection from where the caret
      // was.
      if (SelStart() == length && SelLength() == 0 && ch != 8) {
        HandleIncrementalSearch("");
      } else {
        ItemCountForList();
        if (FindAndSelectText(EditText(), false)) SelectFrom(caret);
      }
      return;
    }
    default: break;
  }
  TCustomDBEditGd::WndProc(Message);
}

void TCustomDBComboBoxGd::DefaultHandler(TMessage& Message) {
  if (KeyBased() && HandleAllocated()) {
    // The text of a key-based box is not the mouse's: a press opens the list, a right release
    // asks for the context menu.
    switch (Message.Msg) {
      case WM_LBUTTONDOWN: {
        // The coordinates are read as signed values.
        const TPoint at{static_cast<short>(LOWORD(Message.LParam)), static_cast<short>(HIWORD(Message.LParam))};
        // Presses on the buttons go to the default handling.
        if (ButtonsRect().Contains(at)) break;
        if (FListVisible) {
          CloseUpList(false);
        } else if (CanUseButtons() && !FDroppedDown) {
          if (CanFocus()) SetFocus();
          DropDownList();
        }
        return;
      }
      case WM_RBUTTONUP: {
        TPoint at;
        GetCursorPos(&at);
        SendMessage(Handle(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(Handle()), PointToLParam(at));
        return;
      }
      case WM_LBUTTONUP:
      case WM_LBUTTONDBLCLK:
      case WM_MOUSEMOVE:
      case WM_RBUTTONDOWN:
      case WM_RBUTTONDBLCLK:
      case WM_MBUTTONDOWN:
      case WM_MBUTTONUP:
      case WM_MBUTTONDBLCLK:
        return;
      default: break;
    }
  }
  TCustomDBEditGd::DefaultHandler(Message);
}

// Over the client of a key-based box the arrow is shown, unless the screen's cursor has been set
// to something else.
void TCustomDBComboBoxGd::WMSetCursor(TMessage& Message) {
  if (KeyBased() && reinterpret_cast<HWND>(Message.WParam) == Handle() &&
      static_cast<int16_t>(LOWORD(Message.LParam)) == HTCLIENT && Screen && Screen->Cursor() == crDefault) {
    ::SetCursor(Screen->Cursors(crArrow));
    Message.Result = 1;
    return;
  }
  TCustomDBEditGd::WMSetCursor(Message);
}

// ---- published properties ----

static const classes::TPublished<TDropDownBoxGd, TPersistent> DropDownBoxGdInfo([](auto& p) {
  using B = TDropDownBoxGd;
  p.Enum("Align", &B::Align, &B::SetAlign).Default(daLeft);
  p.Bool("AutoDrop", &B::AutoDrop, &B::SetAutoDrop).Default(false);
  p.Int("Rows", &B::Rows, &B::SetRows).Default(7);
  p.Bool("Sizable", &B::Sizable, &B::SetSizable).Default(false);
  p.Int("Width", &B::Width, &B::SetWidth).Default(0);
});
// The custom class publishes nothing beyond its base, and the concrete class below adds its
// properties.
static const classes::TPublished<TCustomDBComboBoxGd, TCustomDBEditGd> CustomDBComboBoxGdInfo;
static const classes::TPublished<TDBComboBoxGd, TCustomDBComboBoxGd> DBComboBoxGdInfo([](auto& p) {
  using C = TDBComboBoxGd;
  p.Object("DropDownBox", &C::DropDownBox, &C::SetDropDownBox);
  p.Component("Images", &C::Images, &C::SetImages);
  p.Object("Items", &C::Items, &C::SetItems);
  p.Object("KeyItems", &C::KeyItems, &C::SetKeyItems);
  p.Event("OnCloseUp", &C::OnCloseUp);
  p.Event("OnDropDown", &C::OnDropDown);
  p.Event("OnGetItemImageIndex", &C::OnGetItemImageIndex);
  p.Event("OnNotInList", &C::OnNotInList);
});
