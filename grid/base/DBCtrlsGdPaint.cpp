// The data-aware edit's visual half: the button strip and its drop-down protocol, the image
// before the text, the recently-used drop-down, the tool-tip, the flat border, the painting of
// unfocused aligned text and the mark under a missing required value.
#include <algorithm>
#include <cmath>

#include "grid/base/DBCtrlsGd.h"
#include "grid/base/GdPlatform.h"
#include "platform/controls/ControlMessages.h"
#include "platform/controls/Forms.h"
#include "platform/controls/NewStyleControls.h"
#include "platform/data/Fields.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Text.h"
#include "platform/os/Cursors.h"
#include "platform/os/Input.h"
#include "platform/os/MessageLoop.h"
#include "platform/os/Painting.h"
#include "platform/os/SystemMetrics.h"
#include "platform/os/WindowDC.h"
#include "platform/os/WindowPos.h"
#include "platform/rtl/Strings.h"

// ---- the image ----

TPersistent* TEditImageGd::GetOwner() const { return FEditControl; }

// Copies through the setters, so each copied value repaints or rebuilds the edit exactly as a
// direct assignment would; a source of any other type goes to the base class. The image list is
// set before the index it selects.
void TEditImageGd::Assign(TPersistent* Source) {
  auto* other = dynamic_cast<TEditImageGd*>(Source);
  if (!other) return TPersistent::Assign(Source);
  SetImages(other->FImages);
  SetImageIndex(other->FImageIndex);
  SetVisible(other->FVisible);
  SetWidth(other->FWidth);
}

// Only repaints: a new index does not move the text area, unlike the setters that go through
// Changed.
void TEditImageGd::SetImageIndex(int Value) {
  if (Value == FImageIndex) return;
  FImageIndex = Value;
  if (FEditControl) FEditControl->Invalidate();
}

void TEditImageGd::SetImages(TCustomImageList* Value) {
  if (Value == FImages) return;
  FImages = Value;
  // The edit, not this object, registers for the list's free notice, so the edit hears when the
  // list is destroyed.
  if (Value && FEditControl) Value->FreeNotification(FEditControl);
  Changed();
}

void TEditImageGd::SetUseImageHeight(bool Value) {
  if (Value == FUseImageHeight) return;
  FUseImageHeight = Value;
  Changed();
}

void TEditImageGd::SetVisible(bool Value) {
  if (Value == FVisible) return;
  FVisible = Value;
  Changed();
}

void TEditImageGd::SetWidth(int Value) {
  if (Value == FWidth) return;
  FWidth = Value;
  Changed();
}

// The image area is laid out when the window is made: the edit makes its window again.
void TEditImageGd::Changed() {
  // Without a window nothing is sent: CreateWnd lays out the image area anyway. The message is
  // handled in WndProc by making the window again.
  if (FEditControl && FEditControl->HandleAllocated())
    SendMessage(FEditControl->Handle(), CM_EDITIMAGECHANGED_GD, 0, 0);
}

// ---- window creation and size ----

void TCustomDBEditGd::CreateParams(TCreateParams& Params) {
  TCustomMaskEdit::CreateParams(Params);
  // Unfocused aligned text is painted by the edit itself; the window aligns only wrapped text.
  if (FWordWrap) {
    // Indexed by the alignment's ordinal (left, right, center); for example, right alignment picks
    // ES_RIGHT.
    static constexpr DWORD styles[] = {ES_LEFT, ES_RIGHT, ES_CENTER};
    Params.Style |= styles[Alignment()];
    // Wrapping needs a multi-line window; without it the window keeps one line, and takes the
    // text rectangle all the same.
    if (PasswordChar() == 0) Params.Style |= ES_MULTILINE;
    // Wrapped text must break at the right edge instead of scrolling sideways.
    Params.Style &= ~ES_AUTOHSCROLL;
  }
}

void TCustomDBEditGd::CreateWnd() {
  // The steps run in order because SetEditRect, last, reads FButtonsWidth from LayoutButtons and
  // FImageWidth from the lines before it.
  TCustomMaskEdit::CreateWnd();
  UpdateFixedHeight();
  UpdateBorderActive();
  LayoutButtons();
  RefreshButtonsState();
  FImageWidth = 0;
  // The image's own width, or the list's width when that is zero or less, plus 4 pixels of margin;
  // a 16-pixel list gives 20.
  if (FEditImage->Shown())
    FImageWidth = (FEditImage->Width() > 0 ? FEditImage->Width() : FEditImage->Images()->Width()) + 4;
  RefreshImageIndex();
  SetEditRect();
}

int TCustomDBEditGd::FontFittedHeight() {
  // Measures the font on a memory context, so no window is needed.
  HDC dc = CreateCompatibleDC(nullptr);
  SelectObject(dc, Font()->Handle());
  TEXTMETRIC tm;
  GetTextMetrics(dc, &tm);
  DeleteDC(dc);
  int textHeight = tm.tmHeight;
  // An image taller than the text can raise the height, but only when UseImageHeight asks for it.
  if (FEditImage->Shown() && FEditImage->UseImageHeight())
    textHeight = std::max(textHeight, FEditImage->Images()->Height());
  const int border = GetSystemMetrics(SM_CYBORDER);
  int frame = 0;
  // The frame is a multiple of the system border height, from 4 (flat, no 3D) to 8 (3D, not flat);
  // with a 1-pixel border, 3D, not flat and a 13-pixel font, the result is 21.
  if (Ctl3D()) frame = border * (FFlat ? 6 : 8);
  else frame = border * (FFlat ? 4 : 6);
  return frame + textHeight;
}

void TCustomDBEditGd::FitHeightToFont() { SetHeight(FontFittedHeight()); }

bool TCustomDBEditGd::CanAutoSize(int& NewWidth, int& NewHeight) {
  (void)NewWidth;
  // Only the height follows the font, and only with a single border; the width stays as proposed.
  if (BorderStyle() == bsSingle) NewHeight = FontFittedHeight();
  return true;
}

void TCustomDBEditGd::SetAutoSize(bool Value) {
  TCustomMaskEdit::SetAutoSize(Value);
  UpdateFixedHeight();
}

void TCustomDBEditGd::UpdateFixedHeight() {
  TControlStyle style = ControlStyle();
  // The height is fixed and taken from the font only when auto-size and a single border both hold;
  // otherwise the user may size it freely.
  if (AutoSize() && BorderStyle() == bsSingle) {
    style.Include(csFixedHeight);
    SetControlStyle(style);
    FitHeightToFont();
  } else {
    style.Exclude(csFixedHeight);
    SetControlStyle(style);
  }
}

void TCustomDBEditGd::CMFontChanged(TMessage& Message) {
  TCustomMaskEdit::CMFontChanged(Message);
  // Refits unless the form is being loaded in the designer, so a stored height survives loading.
  // The edit rectangle is sent again after the base's font handling.
  if (ControlStyle().Contains(csFixedHeight) && !(HasState(csDesigning) && HasState(csLoading))) FitHeightToFont();
  SetEditRect();
}

void TCustomDBEditGd::WMSize(TMessage& Message) {
  // The buttons span the client height, so they are laid out again before the text rectangle that
  // depends on their width.
  TCustomMaskEdit::WMSize(Message);
  if (!HandleAllocated()) return;
  LayoutButtons();
  SetEditRect();
}

// ---- the button strip ----

int TCustomDBEditGd::ButtonItemCount() const { return FEditButtons->Count() + 1; }

TEditButtonGd* TCustomDBEditGd::ButtonItem(int Index) const {
  // Index 0 is the main button; 1 and up map to the extra buttons at Index - 1.
  return Index == 0 ? FEditButton.get() : FEditButtons->ButtonAt(Index - 1);
}

TEditButtonControlGd* TCustomDBEditGd::MakeEditButtonControl() { return FEditButton->MakeButtonControl(this); }

void TCustomDBEditGd::ButtonsChanged() {
  // Without a window there is nothing to lay out; CreateWnd does it later.
  if (!HandleAllocated()) return;
  LayoutButtons();
  RefreshButtonsState();
  SetEditRect();
  Invalidate();
}

void TCustomDBEditGd::LayoutButtons() {
  const size_t count = static_cast<size_t>(ButtonItemCount());
  // Keeps one control and separator pair per button item: surplus pairs are deleted from the end,
  // missing ones created. Pairs are kept in item order.
  while (FButtons.size() > count) {
    delete FButtons.back().Control;
    delete FButtons.back().Separator;
    FButtons.pop_back();
  }
  while (FButtons.size() < count) {
    TButtonPair pair;
    pair.Control = MakeEditButtonControl();
    pair.Separator = new TShape(this);
    pair.Separator->SetParent(this);
    FButtons.push_back(pair);
  }
  const int clientHeight = ClientHeight();
  FButtonHeight = clientHeight;
  std::vector<int> widths(count, 0);
  for (size_t i = 0; i < count; ++i) {
    TEditButtonGd* item = ButtonItem(static_cast<int>(i));
    TEditButtonControlGd* control = FButtons[i].Control;
    // Each pass copies every item's properties to its control, so changed items take effect on the
    // next layout.
    control->SetVisible(item->Visible());
    control->SetStyle(item->Style());
    control->SetGlyph(item->Glyph());
    control->SetNumGlyphs(static_cast<TNumGlyphs>(item->NumGlyphs()));
    control->SetHint(item->Hint());
    control->SetFlat(FFlat);
    if (item->Visible()) {
      int width = item->Width();
      // A width of zero or less falls back to a default: a fixed flat width, or the system
      // scroll-arrow width.
      if (width <= 0) width = FFlat ? DefaultFlatButtonWidthValue() : GetSystemMetrics(SM_CXVSCROLL);
      widths[i] = width;
      // A button whose one-and-a-half-times width is below the client height gets its own height;
      // otherwise it fills the client. Width 16 gives 24: with client height 21 that is not below
      // it, so 21 is used. FButtonHeight ends as the smallest height of the visible buttons.
      const int height = std::lround(std::nearbyint(width * 3.0 / 2.0)) < clientHeight
                             ? EditButtonHeightFor(width, FFlat)
                             : clientHeight;
      FButtonHeight = std::min(FButtonHeight, height);
    }
    // Separators show only in flat style and only beside visible buttons.
    const bool separated = FFlat && item->Visible();
    FButtons[i].Separator->SetVisible(separated);
    // Handlers are set again on every layout and route to the edit's methods.
    control->OnDown = [this](TObject* Sender, bool TopButton, bool& AutoRepeat, bool& Handled) {
      EditButtonDown(Sender, TopButton, AutoRepeat, Handled);
    };
    control->OnClick = [this](TObject* Sender) { EditButtonClicked(Sender); };
    control->OnMouseMove = [this](TObject* Sender, TShiftState Shift, int X, int Y) {
      EditButtonMouseMoved(Sender, Shift, X, Y);
    };
    control->OnMouseUp = [this](TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
      EditButtonMouseReleased(Sender, Button, Shift, X, Y);
    };
    // The tag is the item index; the down and click handlers use it to find the item.
    control->SetTag(static_cast<int>(i));
  }
  // From the last extra button to the main one, right to left, each with its separator on the
  // inner side.
  int x = ClientWidth();
  // Example: client width 200, flat buttons 17 and 15 wide. The extra button sits at 185 and its
  // separator at 184; the main button at 167 and its separator at 166. FButtonsWidth is 34. A
  // hidden button adds 0 width and a 0-width separator.
  for (size_t i = count; i-- > 0;) {
    x -= widths[i];
    FButtons[i].Control->SetBounds(x, 0, widths[i], FButtonHeight);
    const int separator = FButtons[i].Separator->Visible() ? 1 : 0;
    x -= separator;
    FButtons[i].Separator->SetBounds(x, 0, separator, FButtonHeight);
  }
  FButtonsWidth = ClientWidth() - x;
}

void TCustomDBEditGd::RefreshButtonsState() {
  const bool usable = CanUseButtons();
  for (TButtonPair& pair : FButtons) {
    pair.Control->SetEnabled(usable);
    pair.Control->SetActive(FBorderActive);
    // An active border paints separators in the button face colour; otherwise in the edit's
    // colour, so they blend in.
    const TColor color = FBorderActive ? clBtnFace : Color();
    pair.Separator->Pen()->SetColor(color);
    pair.Separator->Brush()->SetColor(color);
  }
}

TRect TCustomDBEditGd::ButtonsRect() {
  const TRect client = ClientRect();
  // The strip on the client's right, FButtonsWidth wide, full height.
  return {client.Right - FButtonsWidth, client.Top, client.Right, client.Bottom};
}

TRect TCustomDBEditGd::ComputeEditRect() {
  TRect r = ClientRect();
  r.Right -= FButtonsWidth;
  // The image area is cut only while the image is shown.
  if (FEditImage->Shown()) r.Left += FImageWidth;
  return r;
}

void TCustomDBEditGd::SetEditRect() {
  if (!HandleAllocated()) return;
  TRect r = ComputeEditRect();
  // Sets the formatting rectangle without a redraw, then scrolls the caret back into view, since a
  // narrower rectangle can hide it.
  SendMessage(Handle(), EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&r));
  SendMessage(Handle(), EM_SCROLLCARET, 0, 0);
}

TRect TCustomDBEditGd::PaintTextRect() {
  // Used to paint and measure text. It starts at FImageWidth directly (zero when CreateWnd laid
  // out no image) and stops one pixel short of the buttons.
  return {FImageWidth, 0, ClientWidth() - FButtonsWidth - 1, ClientHeight()};
}

// ---- the drop-down protocol ----

void ShowButtonDropdownMenu(HWND Owner, TEditButtonControlGd* Button, TPopupMenu* Menu) {
  // Below the button's bottom-left corner; a right-aligned menu is placed from the bottom-right
  // corner instead.
  TPoint at = Button->ClientToScreen(TPoint{0, Button->Height()});
  if (Menu->Alignment() == paRight) at.X += Button->Width();
  Menu->Popup(at.X, at.Y);
  // Leaves a marker tagged with the button's index; the next press on that button finds it and is
  // ignored.
  PostMessage(Owner, CM_DROPDOWNMENUSHOWN_GD, static_cast<WPARAM>(Button->Tag()), 0);
  // Releases the button that the opening press left held down.
  Button->Perform(WM_LBUTTONUP, 0, 0);
}

bool TakeDropdownMenuShown(HWND Owner, int Tag) {
  MSG waiting;
  // Looks without removing first, so a marker for another button stays queued; only a matching one
  // is taken. Only the first queued marker is checked.
  if (!PeekMessage(&waiting, Owner, CM_DROPDOWNMENUSHOWN_GD, CM_DROPDOWNMENUSHOWN_GD, PM_NOREMOVE) ||
      static_cast<int>(waiting.wParam) != Tag)
    return false;
  PeekMessage(&waiting, Owner, CM_DROPDOWNMENUSHOWN_GD, CM_DROPDOWNMENUSHOWN_GD, PM_REMOVE);
  return true;
}

void TCustomDBEditGd::ShowDropdownMenu(TEditButtonControlGd* Control, TPopupMenu* Menu) {
  ShowButtonDropdownMenu(Handle(), Control, Menu);
}

TEditButtonControlGd* BeginEditButtonPress(TWinControl* Edit, TObject* Sender, bool& Handled) {
  // Focus moves to the edit before anything else, so a button press behaves like a press in the
  // edit.
  if (Edit->CanFocus() && !Edit->Focused()) Edit->SetFocus();
  Handled = false;
  auto* control = dynamic_cast<TEditButtonControlGd*>(Sender);
  // Returns null for a sender that is not a button control or an edit without a window; Handled is
  // already false.
  if (!control || !Edit->HandleAllocated()) return nullptr;
  // The press that closed this button's menu only closes it.
  if (TakeDropdownMenuShown(Edit->Handle(), control->Tag())) return nullptr;
  return control;
}

void TCustomDBEditGd::EditButtonDown(TObject* Sender, bool TopButton, bool& AutoRepeat, bool& Handled) {
  TEditButtonControlGd* control = BeginEditButtonPress(this, Sender, Handled);
  if (!control) return;
  const int tag = control->Tag();
  // A tag outside the item range is ignored.
  TEditButtonGd* item = tag >= 0 && tag < ButtonItemCount() ? ButtonItem(tag) : nullptr;
  if (!item) return;
  if (tag == 0) {
    // The main button reports through the edit's OnButtonDown; extra buttons through their own
    // item's OnDown.
    if (OnButtonDown) OnButtonDown(this, TopButton, AutoRepeat, Handled);
  } else if (item->OnDown) {
    item->OnDown(item, TopButton, AutoRepeat, Handled);
  }
  if (Handled) return;
  // When no handler claimed the press, a drop-down menu takes precedence; otherwise only the main
  // button opens the list.
  if (item->DropdownMenu()) ShowDropdownMenu(control, item->DropdownMenu());
  else if (tag == 0) EditButtonPressed(!TopButton);
}

void TCustomDBEditGd::EditButtonPressed(bool IsLower) {
  (void)IsLower;
  // Up-down style has no list, and an open list is not opened again. The flag set after keeps the
  // click that ends this press from closing the list it opened.
  if (FEditButton->Style() == ebsUpDownGd || FDroppedDown) return;
  DropDownList();
  FNoClickCloseUp = true;
}

void TCustomDBEditGd::DropDownList() {
  // Holds the main button down while a list is open, and closes the recently-used list so only one
  // drop-down shows.
  if (!FButtons.empty()) FButtons[0].Control->SetHeldDown(true);
  if (FMRUListVisible) FMRUList->CloseUp(false);
}

void TCustomDBEditGd::CloseUpList(bool Accept) {
  (void)Accept;
  // Releases the main button held by DropDownList.
  if (!FButtons.empty()) FButtons[0].Control->SetHeldDown(false);
}

void TCustomDBEditGd::EditButtonClicked(TObject* Sender) {
  auto* control = dynamic_cast<TEditButtonControlGd*>(Sender);
  const int tag = control ? control->Tag() : -1;
  bool handled = false;
  if (tag == 0) {
    if (OnButtonClick) OnButtonClick(this, handled);
  } else if (tag > 0 && tag < ButtonItemCount()) {
    TEditButtonGd* item = ButtonItem(tag);
    if (item->OnClick) item->OnClick(item, handled);
  }
  // A click on the main button closes an open list unless a handler claimed it or it ends the
  // press that opened the list. The flag is cleared after every click.
  if (!handled && FDroppedDown && !FNoClickCloseUp && tag == 0) CloseUpList(false);
  FNoClickCloseUp = false;
}

void TCustomDBEditGd::EditButtonMouseReleased(TObject* Sender, TMouseButton, TShiftState, int X, int Y) {
  auto* control = dynamic_cast<TControl*>(Sender);
  // A release outside the button clears the flag, so a later click is not taken as the opening
  // press.
  if (control && !control->ClientRect().Contains(TPoint{X, Y})) FNoClickCloseUp = false;
}

void TCustomDBEditGd::ClickButton(int Index) {
  // A negative index turns into a huge unsigned value here and is rejected with the too-large
  // ones.
  if (static_cast<size_t>(Index) >= FButtons.size()) return;
  TEditButtonControlGd* control = FButtons[static_cast<size_t>(Index)].Control;
  bool autoRepeat = false, handled = false;
  // Runs the down handler and then the click, as a real press would.
  if (control->OnDown) control->OnDown(control, true, autoRepeat, handled);
  control->Click();
}

// ---- the image index ----

void TCustomDBEditGd::SetOnGetImageIndex(TGetImageIndexEventGd Value) {
  FOnGetImageIndex = std::move(Value);
  // The index is recomputed at once, so the new handler applies without waiting for a data change.
  RefreshImageIndex();
}

void TCustomDBEditGd::RefreshImageIndex() {
  // Numeric values choose the index; any other type keeps the base index. The event has the final
  // say.
  if (!FEditImage || !FEditImage->Shown()) return;
  int index = BaseImageIndex();
  const Variant value = CurrentValue();
  switch (VarType(value)) {
    case varSmallint:
    case varInteger:
    case varSingle:
    case varDouble:
    case varCurrency: {
      // A value no image index can hold keeps the base index.
      if (const std::optional<int> rounded = ImageIndexOfNumber(value.AsDouble())) index = *rounded;
      break;
    }
    default: break;
  }
  if (FOnGetImageIndex) FOnGetImageIndex(this, index);
  FEditImage->SetImageIndex(index);
}

// ---- the recently-used drop-down ----

TMRUListboxGd* TCustomDBEditGd::MRUListControl() {
  // Made once, hidden, sorted and parented to the edit. A left release inside the list accepts its
  // item; outside, it cancels.
  if (!FMRUListControl) {
    FMRUListControl = new TMRUListboxGd(this);
    FMRUListControl->SetVisible(false);
    FMRUListControl->SetCtl3D(false);
    FMRUListControl->SetParentCtl3D(false);
    FMRUListControl->SetSorted(true);
    FMRUListControl->SetParent(this);
    FMRUListControl->OnMouseUp = [this](TObject*, TMouseButton Button, TShiftState, int X, int Y) {
      if (Button == mbLeft) FMRUList->CloseUp(FMRUListControl->ClientRect().Contains(TPoint{X, Y}));
    };
  }
  return FMRUListControl;
}

void TCustomDBEditGd::DropDownMRUList() {
  TMRUListboxGd* list = MRUListControl();
  // The list is filled with the entries matching the current text; false closes any open list.
  if (!FMRUList->CollectMatches(list->Items(), Text())) {
    FMRUList->CloseUp(false);
    return;
  }
  const int matches = list->Items()->Count();
  // No more rows than matches: 12 matches with Rows set to 8 gives 8 rows.
  list->FitRowsHeight(std::min(matches, FMRUList->Rows()));
  TRect formatting;
  // Placed against the formatting rectangle in screen coordinates, so it lines up with the text
  // rather than the image or buttons.
  SendMessage(Handle(), EM_GETRECT, 0, reinterpret_cast<LPARAM>(&formatting));
  const TPoint topLeft = ClientToScreen(TPoint{formatting.Left, 0});
  const TPoint bottomRight = ClientToScreen(TPoint{formatting.Right, ClientHeight()});
  const TRect host{topLeft.X, topLeft.Y, bottomRight.X, bottomRight.Y};
  TPoint at;
  // An open list is only moved to fit the new matches, or closed when none are left.
  if (FMRUListVisible) {
    if (matches == 0) {
      FMRUList->CloseUp(false);
      return;
    }
    PlaceDropDownNearRect(host, list, daLeft, at);
    list->SetBounds(at.X, at.Y, list->Width(), list->Height());
    return;
  }
  if (matches == 0) return;
  list->SetColor(Color());
  list->SetFont(Font());
  list->SetItemHeight(TPopupListboxGd::GetFontTextHeight(this));
  list->SetItemIndex(-1);
  // On first showing, the list takes the edit's colour, font and row height, and the formatting
  // rectangle's width.
  list->SetBounds(list->Left(), list->Top(), formatting.Width(), list->Height());
  PlaceDropDownNearRect(host, list, daLeft, at);
  list->SetBounds(at.X, at.Y, list->Width(), list->Height());
  list->HandleNeeded();
  // Shown without activation, so the edit keeps the keyboard focus while the user types.
  ShowWindow(list->Handle(), SW_SHOWNA);
  if (TSizeGripGd* grip = list->SizeGrip()) {
    grip->ShowGrip(true);
    grip->OnParentResized = [this](TObject*) { MRUListResized(); };
  }
  FMRUListVisible = true;
}

void TCustomDBEditGd::MRUListResized() {
  // A list resized with its grip keeps its new row count for the next drop-down.
  if (FMRUListVisible && FMRUListControl) FMRUList->SetRows(FMRUListControl->RowCount());
}

void TCustomDBEditGd::CloseUpMRUList(bool Accept) {
  if (!FMRUListVisible || !FMRUListControl) return;
  // Capture is released and focus returned before hiding, so neither stays with an invisible list.
  if (GetCapture() == FMRUListControl->Handle()) ReleaseCapture();
  const bool listFocused = FMRUListControl->Focused();
  ShowWindow(FMRUListControl->Handle(), SW_HIDE);
  if (listFocused && CanFocus()) SetFocus();
  FMRUListVisible = false;
  // The chosen item is applied only if the edit is writable and the data link can enter edit mode;
  // no selection (index -1) changes nothing.
  if (Accept && !FReadOnly && FDataLink->Edit()) {
    const int index = FMRUListControl->ItemIndex();
    if (index >= 0) {
      ApplyText(FMRUListControl->Items()->Strings(index));
      if (Focused()) SelectAll();
    }
  }
}

std::string TCustomDBEditGd::EmptyEditText() const {
  // For a masked edit, the text an empty mask shows (its literals and blanks); for an unmasked
  // one, an empty string.
  if (!IsMasked()) return {};
  TMaskEditModel empty(EditMask());
  return empty.EditText();
}

void TCustomDBEditGd::UserTextChanged() {
  const std::string empty = EmptyEditText();
  const std::string shown = EditText();
  // Text cleared back to empty closes the list; any other change opens it when it is active, the
  // edit is showing and no other list is down.
  if (FMRUListVisible && shown == empty) {
    FMRUList->CloseUp(false);
    return;
  }
  if (FMRUList->Active() && Showing() && !FDroppedDown && shown != empty) FMRUList->DropDown();
}

bool TCustomDBEditGd::MRUListKey(TMessage& Message) {
  const WPARAM key = Message.WParam;
  if (Message.Msg == WM_CHAR) {
    // The character of the Enter or Esc that closed the list follows its key-down once the
    // list is hidden already: it is not typed (an Esc would reset the text the list left).
    const bool closing = FSwallowCloseChar && (key == 13 || key == 27);
    FSwallowCloseChar = false;
    return closing;
  }
  // Any key-down clears the flag, so it lasts only until the message after the closing key.
  FSwallowCloseChar = false;
  if (!FMRUListVisible) return false;
  const bool alt = GetKeyState(VK_MENU) < 0;
  const bool ctrl = GetKeyState(VK_CONTROL) < 0;
  // Navigation goes to the list: paging and arrows unless Alt is held, and Home and End only with
  // Ctrl, so plain Home and End still move the caret.
  if (((key == VK_PRIOR || key == VK_NEXT || key == VK_UP || key == VK_DOWN) && !alt) ||
      ((key == VK_END || key == VK_HOME) && ctrl)) {
    SendMessage(FMRUListControl->Handle(), Message.Msg, Message.WParam, Message.LParam);
    return true;
  }
  if (key == VK_RETURN || key == VK_ESCAPE) {
    FSwallowCloseChar = true;
    FMRUList->CloseUp(key == VK_RETURN);
    return true;
  }
  return false;
}

// ---- the border, hints and painting ----

bool TCustomDBEditGd::FlatBorderDrawn() { return NewStyleControls && Ctl3D() && BorderStyle() == bsSingle && FFlat; }

void TCustomDBEditGd::SetAlwaysShowBorder(bool Value) {
  FAlwaysShowBorder = Value;
  UpdateBorderActive();
}

void TCustomDBEditGd::UpdateBorderActive() {
  // Skipped while loading; the border is active in the designer, while focused or hovered, or when
  // always shown.
  if (HasState(csLoading)) return;
  const bool active = HasState(csDesigning) || FFocused || FMouseAbove || FAlwaysShowBorder;
  if (active == FBorderActive) return;
  FBorderActive = active;
  // Only a drawn flat border needs its frame repainted; the buttons follow the state in every
  // case.
  if (FlatBorderDrawn() && HandleAllocated())
    RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_NOCHILDREN);
  RefreshButtonsState();
}

void TCustomDBEditGd::WMNCPaint(TMessage& Message) {
  if (!FlatBorderDrawn()) {
    TCustomMaskEdit::WMNCPaint(Message);
    return;
  }
  HDC dc = GetWindowDC(Handle());
  TRect r{0, 0, Width(), Height()};
  HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
  // Two 1-pixel rings: the outer one is a sunken edge when active and a face-coloured frame
  // otherwise; the inner one is always face-coloured. With a width of 100 and a height of 21, the
  // inner ring is 1,1,99,20.
  if (FBorderActive) DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT);
  else FrameRect(dc, &r, face);
  r = TRect{r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1};
  FrameRect(dc, &r, face);
  ReleaseDC(Handle(), dc);
}

void TCustomDBEditGd::CMMouseEnter(TMessage& Message) {
  TCustomMaskEdit::CMMouseEnter(Message);
  FMouseAbove = true;
  UpdateBorderActive();
}

void TCustomDBEditGd::CMMouseLeave(TMessage& Message) {
  TCustomMaskEdit::CMMouseLeave(Message);
  FMouseAbove = false;
  UpdateBorderActive();
}

void TCustomDBEditGd::SetTooltips(bool Value) {
  FTooltips = Value;
  UpdateShowHint();
}

void TCustomDBEditGd::SetOwnShowHint(bool Value) {
  FOwnShowHint = Value;
  UpdateShowHint();
}

// Hints show when either tool-tips or the control's own hints are on.
void TCustomDBEditGd::UpdateShowHint() { SetShowHint(FTooltips || FOwnShowHint); }

void TCustomDBEditGd::CMParentShowHintChanged(TMessage& Message) {
  // While the control follows its parent's setting, its own flag takes the parent's value.
  if (ParentShowHint() && Parent()) FOwnShowHint = Parent()->ShowHint();
  TCustomMaskEdit::CMParentShowHintChanged(Message);
  UpdateShowHint();
}

bool TCustomDBEditGd::TextFits() {
  const TRect area = PaintTextRect();
  HDC dc = CreateCompatibleDC(nullptr);
  SelectObject(dc, Font()->Handle());
  // Measures with word breaks when wrapping, in the paint width (at least 1). The text fits only
  // with 2 spare pixels: an 80-wide area and 79-wide text do not fit.
  TRect measured{0, 0, std::max(area.Width(), 1), 0};
  UINT flags = DT_CALCRECT | DT_NOPREFIX;
  if (FWordWrap) flags |= DT_WORDBREAK;
  DrawText(dc, Text(), &measured, flags);
  DeleteDC(dc);
  return !(area.Width() - 2 < measured.Width() || area.Height() < measured.Height());
}

void TCustomDBEditGd::CMHintShow(TMessage& Message) {
  auto* info = reinterpret_cast<THintInfo*>(Message.LParam);
  // Text that does not fit is shown whole as a tool-tip in the edit's font.
  if (FTooltips && info && !TextFits()) {
    info->HintStr = Text();
    // Just below the edit, from its left edge.
    info->HintPos = Parent() ? Parent()->ClientToScreen(TPoint{Left(), Top() + Height()})
                             : ClientToScreen(TPoint{0, ClientHeight()});
    info->HintData = Font();
    info->HintWindowClass = &TToolTipsWindow::Make;
    Message.Result = 0;
    return;
  }
  // With its own hints off, the edit returns 1; otherwise the base decides.
  if (!FOwnShowHint) {
    Message.Result = 1;
    return;
  }
  TCustomMaskEdit::CMHintShow(Message);
}

std::string TCustomDBEditGd::DisplayTextForPaint() {
  // In the designer without data it shows its name; when painted as a copy, the field's display
  // text in the edit's letter case.
  if (HasState(csDesigning) && !FDataLink->Active()) return Name();
  if (ControlState().Contains(csPaintCopy) && Field()) {
    const std::string shown = Field()->DisplayText();
    if (CharCase() == ecUpperCase) return AnsiUpperCase(shown);
    if (CharCase() == ecLowerCase) return AnsiLowerCase(shown);
    return shown;
  }
  return EditText();
}

void TCustomDBEditGd::PaintRequiredMark(TCanvas* Canvas) {
  bool missing = false;
  if (IsDataIndependent()) {
    // Without a bound field, a null unbound value or empty text is missing. With a field, the
    // value must be null, required and in an editing or inserting data set.
    missing = FHighlightRequired && FDataLink->Active() && (VarIsNull(FDataLink->UnboundValue()) || Text().empty());
  } else if (TField* field = Field()) {
    const TDataSetState state = field->DataSet() ? field->DataSet()->State() : dsInactive;
    missing = FHighlightRequired && FDataLink->Active() && (state == dsEdit || state == dsInsert) && field->Required() &&
              field->IsNull();
  }
  // The handler may override the decision either way.
  if (OnCheckDrawRequiredState) OnCheckDrawRequiredState(this, missing);
  if (!missing) return;
  const TRect area = PaintTextRect();
  const int y = ClientHeight() - 2;
  DrawDottedLine(Canvas->Handle(), area.Left + 2, y, area.Right - 3, y, clRed, 1, 0);
}

void TCustomDBEditGd::PaintWindow(HDC DC) {
  TCanvas canvas;
  canvas.SetHandle(DC);
  const bool copying = ControlState().Contains(csPaintCopy);
  const bool designInactive = HasState(csDesigning) && !FDataLink->Active();
  // The native window paints only left-aligned, focused or wrapped text, and only when not
  // painting a copy or in the designer without data; the edit paints everything else itself.
  if ((Alignment() == taLeftJustify || FFocused || FWordWrap) && !copying && !designInactive) {
    TCustomMaskEdit::PaintWindow(DC);
  } else {
    PaintOwnText(&canvas);
  }
  // The image and the required mark are drawn over whichever text was painted.
  PaintImage(DC);
  PaintRequiredMark(&canvas);
  canvas.SetHandle(nullptr);
}

void TCustomDBEditGd::PaintImage(HDC DC) {
  if (!FEditImage->Shown() || FEditImage->ImageIndex() < 0) return;
  // A 2-pixel inset on each side, and 1 pixel at the top and bottom.
  const TRect r{2, 1, FImageWidth - 2, ClientHeight() - 1};
  DrawImageCentered(DC, r, FEditImage->Images(), false, FEditImage->ImageIndex());
}

void TCustomDBEditGd::PaintOwnText(TCanvas* Canvas) {
  TRect r = ClientRect();
  r.Right -= FButtonsWidth;
  Canvas->SetFont(Font());
  Canvas->Brush()->SetColor(Color());
  Canvas->FillRect(r);
  if (!Enabled()) Canvas->Font()->SetColor(clGrayText);
  std::string text = DisplayTextForPaint();
  if (PasswordChar() != 0) {
    std::string masked;
    // Each UTF-8 code point becomes one password character, so multi-byte characters are not
    // counted by their bytes.
    for (size_t i = 0; i < text.size();) {
      rtl::NextCodePoint(text, i);
      rtl::AppendUtf8(masked, PasswordChar());
    }
    text = masked;
  }
  const int border = BorderStyle() == bsNone ? 0 : Ctl3D() ? 1 : 2;
  // The left margin adds the window's own left margin to the border.
  const int leftMargin = border + LOWORD(static_cast<DWORD>(SendMessage(Handle(), EM_GETMARGINS, 0, 0)));
  const int topMargin = border;
  const TRect area = PaintTextRect();
  const int textWidth = Canvas->TextWidth(text);
  int x = leftMargin;
  // Area right 100, text 40 and margin 3: right-aligned x is 57, centered x is 30.
  if (Alignment() == taRightJustify) x = area.Right - textWidth - leftMargin;
  else if (Alignment() == taCenter) x = (area.Right - textWidth) / 2;
  TRect clip{area.Left, area.Top, area.Right, area.Bottom};
  Canvas->TextRect(clip, x, topMargin, text);
}

// ---- messages ----

void TCustomDBEditGd::CMEnter(TMessage& Message) {
  // The focused state is set before the base, so enter handlers already see it.
  SetFocusedState(true);
  TCustomMaskEdit::CMEnter(Message);
  UpdateBorderActive();
}

void TCustomDBEditGd::CMExit(TMessage& Message) {
  TCustomMaskEdit::CMExit(Message);  // the mask's check and OnExit
  try {
    // If the record update fails, the text is selected, focus is taken back, and the error is
    // rethrown with the focused state still set.
    FDataLink->UpdateRecord();
  } catch (...) {
    SelectAll();
    if (CanFocus()) SetFocus();
    throw;
  }
  SetFocusedState(false);
  CheckCursor();
  UpdateBorderActive();
}

bool TCustomDBEditGd::OverButtonsOrImage(TPoint At) {
  // The image strip is FImageWidth wide across the full height.
  const TRect image{0, 0, FImageWidth, ClientHeight()};
  return ButtonsRect().Contains(At) || image.Contains(At);
}

void TCustomDBEditGd::WMSetCursor(TMessage& Message) {
  // Only for the edit's own client area and when no screen-wide cursor is set.
  if (reinterpret_cast<HWND>(Message.WParam) == Handle() && static_cast<int16_t>(LOWORD(Message.LParam)) == HTCLIENT &&
      Screen && Screen->Cursor() == crDefault) {
    TPoint at;
    GetCursorPos(&at);
    if (OverButtonsOrImage(ScreenToClient(at))) {
      ::SetCursor(Screen->Cursors(crArrow));
      Message.Result = 1;
      return;
    }
  }
  TCustomMaskEdit::WMSetCursor(Message);
}

void TCustomDBEditGd::DefaultHandler(TMessage& Message) {
  switch (Message.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK: {
      // Presses on the buttons or the image are not the text's.
      const TPoint at{static_cast<short>(LOWORD(Message.LParam)), static_cast<short>(HIWORD(Message.LParam))};
      // A press that the edit has captured (a drag started in the text) still reaches the native
      // edit.
      const bool captured = HandleAllocated() && GetCapture() == Handle();
      if (!captured && OverButtonsOrImage(at)) return;
      break;
    }
  }
  TCustomMaskEdit::DefaultHandler(Message);
}

void TCustomDBEditGd::WndProc(TMessage& Message) {
  // The host sees messages first; one it consumes stops here.
  if (FInplace && InplaceWndProc(Message)) return;
  switch (Message.Msg) {
    case CM_EDITIMAGECHANGED_GD:
      RecreateWnd();
      return;
    case WM_GETDLGCODE:
      // The base bits are widened by the edit's tab and return options, then by the host's
      // want-tab bit.
      Message.Result = 0x89 | (FWantTabs ? 2 : 0) | (FWantReturns ? 4 : 0);
      AddHostDialogCode(Message);
      return;
    case CM_WANTSPECIALKEY:
      // Enter and Esc are claimed while the list has a selection, and Esc also when the text is
      // modified, so the form does not act on them.
      if ((Message.WParam == VK_RETURN || Message.WParam == VK_ESCAPE) && FMRUListVisible &&
          FMRUListControl->ItemIndex() >= 0) {
        Message.Result = 1;
        return;
      }
      if (Message.WParam == VK_ESCAPE && Modified()) {
        Message.Result = 1;
        return;
      }
      break;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_CHAR:
      if (MRUListKey(Message)) return;
      break;
    case WM_PASTE:
    case WM_CUT:
    case WM_UNDO:
      // Clipboard and undo edits put the data set into edit mode first.
      if (!FReadOnly) FDataLink->Edit();
      break;
    case WM_KILLFOCUS:
      // Focus moving into the list keeps it open; focus going anywhere else closes it.
      if (FMRUListVisible && reinterpret_cast<HWND>(Message.WParam) != FMRUListControl->Handle())
        FMRUList->CloseUp(false);
      CancelButtonCapture();
      break;
    case CM_CANCELMODE: {
      auto* cause = reinterpret_cast<TControl*>(Message.LParam);
      CancelButtonCapture();
      // Cancel mode closes the list unless it comes from the edit, the list, or a child of either.
      if (FMRUListVisible && cause != this && !(cause && cause->Parent() == this) && cause != FMRUListControl &&
          !(cause && cause->Parent() == FMRUListControl))
        FMRUList->CloseUp(false);
      break;
    }
  }
  const bool typing = Message.Msg == WM_CHAR || Message.Msg == WM_KEYDOWN || Message.Msg == WM_PASTE ||
                      Message.Msg == WM_CUT || Message.Msg == WM_CLEAR || Message.Msg == WM_UNDO;
  const bool emptyBackspace = Message.Msg == WM_CHAR && Message.WParam == 8 && EditText() == EmptyEditText();
  // The flag is cleared before the base runs, so afterwards it tells whether this message changed
  // the text.
  if (typing) FUserTextChanged = false;
  TCustomMaskEdit::WndProc(Message);
  if (!typing) return;
  if (FUserTextChanged) {
    FUserTextChanged = false;
    UserTextChanged();
  } else if (emptyBackspace && FMRUList->Active() && !FDroppedDown && !FMRUListVisible) {
    FMRUList->DropDown();
  }
}

void TCustomDBEditGd::CancelButtonCapture() {
  // Only a button holding the mouse is told to cancel.
  for (TButtonPair& pair : FButtons)
    if (pair.Control->MouseCapture()) pair.Control->Perform(WM_CANCELMODE, 0, 0);
}

void TCustomDBEditGd::SetHighlightRequired(bool Value) {
  if (Value == FHighlightRequired) return;
  FHighlightRequired = Value;
  // Repaints so the required mark appears or goes at once.
  Invalidate();
}
