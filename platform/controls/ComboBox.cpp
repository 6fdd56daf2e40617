/*
 * Implements the combo box as a self-drawn window with two helper windows: a list box
 * (TComboListBox) that holds the items, and an edit child window that takes typed text for the
 * styles that have one. The combo keeps the focus the whole time. Keys reach the combo or its edit
 * part, and HandleKey turns them into selection steps. The open list follows the mouse while it
 * holds the capture and reports a choice through HideDropDown. FSavedIndex is the committed
 * choice: mouse hot-tracking moves only the list's highlight, and HideDropDown either restores
 * FSavedIndex or adopts the highlight. Notifications go to the combo itself as CN_COMMAND through
 * Notify, and CNCommand turns them into the On* events. CB_* messages are answered by ComboMessage
 * from the list's items.
 */
#include "platform/controls/ListCtrls.h"

#include <algorithm>

#include "platform/controls/ListCtrlsInternal.h"
#include "platform/gdi/Draw.h"
#include "platform/gdi/Frames.h"
#include "platform/os/Focus.h"
#include "platform/os/Input.h"
#include "platform/os/Painting.h"
#include "platform/os/SystemMetrics.h"
#include "platform/os/WindowPos.h"
#include "platform/rtl/Strings.h"

namespace controls {

namespace {

// The control id of a combo's edit part.
constexpr int kComboEditId = 1001;

// Walks Text one code point at a time, maps each through the upper or lower code-point function
// and re-encodes it as UTF-8, so multi-byte characters convert whole. ecNormal returns the input
// unchanged.
std::string ConvertCase(const std::string& Text, TEditCharCase Case) {
  if (Case == ecNormal) return Text;
  std::string out;
  for (size_t i = 0; i < Text.size();) {
    const char32_t c = rtl::NextCodePoint(Text, i);
    rtl::AppendUtf8(out, Case == ecUpperCase ? rtl::UpperCodePoint(c) : rtl::LowerCodePoint(c));
  }
  return out;
}

}  // namespace

// The list of a combo box: a pop-up window below the combo (a child of it for csSimple) that
// never takes the focus; the combo keeps the focus and hands it the keys.
class TComboListBox : public TCustomListBox {
 public:
  // Never a tab stop: keyboard navigation must stay on the combo, which forwards keys to the list.
  explicit TComboListBox(TCustomComboBox* Combo) : TCustomListBox(Combo), FCombo(Combo) {
    SetTabStop(false);
  }

  // Moves the (hidden) list to Bounds (screen coordinates), so its rows are known.
  void Place(const TRect& Bounds) {
    // HandleNeeded comes first so the window exists to be positioned before it is ever shown.
    // UpdateBoundsRect keeps the control's own bounds in step with the window it then moves. The
    // scroll bar is updated last, because how many rows fit depends on the new height.
    HandleNeeded();
    UpdateBoundsRect(Bounds);
    SetWindowPos(FHandle, HWND_TOPMOST, Bounds.Left, Bounds.Top, Bounds.Width(), Bounds.Height(),
                 SWP_NOACTIVATE | SWP_NOZORDER);
    UpdateScrollBar();
  }
  // Shows the list without activating it and takes the mouse capture; Pressed: the left
  // button that opened it is still down, so a release on an item chooses it.
  void Popup(bool Pressed) {
    // SWP_NOACTIVATE keeps the form active and the combo focused. SetFocusLook draws the
    // highlighted row as if the list had the focus, which it never takes. The capture routes every
    // mouse message here, clicks outside the list included, and PressWhileDown turns those into a
    // close.
    SetWindowPos(FHandle, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    SetFocusLook(true);
    FPressed = Pressed;
    FCapturing = true;
    SetCapture(FHandle);
  }
  // The flags are cleared before the capture is released, so the WM_CAPTURECHANGED that
  // ReleaseCapture produces finds FCapturing false and does not call HideDropDown again. Without a
  // handle only the flags are reset.
  void Hide() {
    FCapturing = false;
    FPressed = false;
    StopTracking();
    if (!HandleAllocated()) return;
    if (GetCapture() == FHandle) ReleaseCapture();
    SetWindowPos(FHandle, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW);
  }
  // A csSimple combo shows this list permanently as a child, so most of the pop-up handling below
  // is skipped for it.
  bool Simple() const { return FCombo->Style() == csSimple; }
  bool CanFocus() override { return false; }

  // For the drop-down, a press goes through PressWhileDown, a move hot-tracks and a release may
  // choose. For a simple list the cases break out to the base list box's native handling.
  void DefaultHandler(TMessage& M) override {
    if (!FHandle) {
      TCustomListBox::DefaultHandler(M);
      return;
    }
    switch (M.Msg) {
      // A click on the pop-up does not activate it, so the form's active state and the combo's
      // focus are untouched.
      case WM_MOUSEACTIVATE:
        M.Result = MA_NOACTIVATE;
        return;
      case WM_LBUTTONDOWN:
      case WM_LBUTTONDBLCLK:
        if (Simple()) {
          // A click in a simple combo's list focuses the combo.
          if (!FCombo->Focused() && FCombo->CanFocus()) FCombo->SetFocus();
          break;
        }
        PressWhileDown(M);
        return;
      case WM_MOUSEMOVE:
        if (Simple()) break;
        if (FCapturing) HotTrack(LParamToPoint(M.LParam));
        return;
      case WM_LBUTTONUP:
        if (Simple()) break;
        if (FCapturing) ReleaseWhileDown(LParamToPoint(M.LParam));
        return;
      // FScrolling is set while the scroll bar's default tracking loop runs, because that loop
      // takes the capture itself. A capture passed to the list's own handle is also not a loss.
      case WM_CAPTURECHANGED:
        // Something else took the mouse (a menu, another program): the list goes away.
        if (FCapturing && !FScrolling && reinterpret_cast<HWND>(M.LParam) != FHandle)
          FCombo->HideDropDown(false);
        return;
      case WM_SETFOCUS:
        // Never the focus: it stays with the combo.
        ::SetFocus(FCombo->Handle());
        return;
    }
    TCustomListBox::DefaultHandler(M);
  }
  void Dispatch(TMessage& M) override {
    // Keys offered to the capture window go on to the combo, which has the focus.
    if (M.Msg == CN_KEYDOWN || M.Msg == CN_CHAR || M.Msg == CN_SYSKEYDOWN || M.Msg == CN_SYSCHAR) {
      M.Result = 0;
      return;
    }
    // Owner-draw messages reflected to the list are answered by the combo, so OnDrawItem and
    // OnMeasureItem see the combo as the sender.
    if (M.Msg == CN_DRAWITEM || M.Msg == CN_MEASUREITEM) {
      // The combo draws and measures its items.
      M.Result = FCombo->Perform(M.Msg, M.WParam, M.LParam);
      return;
    }
    // Only a simple combo's list commits choices this way; the pop-up list's choices are committed
    // by HideDropDown. The comparison keeps a change the combo already holds from being reported
    // twice.
    if (M.Msg == CN_COMMAND) {
      // A simple combo's list reports the user's choices to the combo.
      if (HIWORD(M.WParam) == LBN_SELCHANGE && Simple() && ItemIndex() != FCombo->ItemIndex()) {
        FCombo->SetItemIndex(ItemIndex());
        FCombo->Notify(CBN_SELCHANGE);
      }
      if (HIWORD(M.WParam) == LBN_DBLCLK && Simple()) FCombo->Notify(CBN_DBLCLK);
      return;
    }
    TCustomListBox::Dispatch(M);
  }

 protected:
  // The simple list keeps the base child style. A drop-down list becomes a top-level pop-up with
  // no parent, so it can extend past the form's edges. WS_EX_TOOLWINDOW keeps it off the taskbar,
  // and CS_SAVEBITS lets the system restore what it covered when it hides.
  void CreateParams(TCreateParams& Params) override {
    TCustomListBox::CreateParams(Params);
    if (Simple()) return;
    Params.Style = WS_POPUP | WS_BORDER | WS_VSCROLL | WS_CLIPSIBLINGS;
    Params.ExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
    Params.WindowClass.style |= CS_SAVEBITS;
    Params.WndParent = nullptr;
  }
  // Item changes and deletions in the list are passed on, so the combo's saved index follows its
  // item and deletions are reported as the combo's.
  void ItemsChanged() override { FCombo->ListItemsChanged(); }
  void ItemDeleting(int Index, TObject* AObject) override { FCombo->ListItemDeleting(Index, AObject); }

 private:
  // Runs for presses while the drop-down holds the capture, so the point may lie outside the list.
  // A press inside marks it for ReleaseWhileDown and hot-tracks. A press on the list's vertical
  // scroll bar, found by a screen-coordinate hit test, runs the default non-client scroll loop.
  // Any other press cancels the list.
  void PressWhileDown(TMessage& M) {
    if (!FCapturing) return;
    const TPoint p = LParamToPoint(M.LParam);
    if (ClientRect().Contains(p)) {
      FPressed = true;
      HotTrack(p);
      return;
    }
    TPoint screen = p;
    ::ClientToScreen(FHandle, &screen);
    if (SendMessage(FHandle, WM_NCHITTEST, 0, PointToLParam(screen)) == HTVSCROLL) {
      // The list's own scroll bar: scroll, then keep the capture.
      FScrolling = true;
      DefWindowProc(FHandle, WM_NCLBUTTONDOWN, HTVSCROLL, PointToLParam(screen));
      FScrolling = false;
      // The scroll loop ends with the capture gone. It is taken back only if the list is still
      // open (Hide clears FCapturing) and the window still exists.
      if (FCapturing && IsWindow(FHandle)) SetCapture(FHandle);
      return;
    }
    // Anywhere else (the combo's button included) closes the list; the press goes no further.
    FCombo->HideDropDown(false);
  }
  // Moves only the list's own index, never the combo's FSavedIndex, so hovering is undone by a
  // cancel. A negative index (no item at the point) changes nothing.
  void HotTrack(TPoint P) {
    if (!ClientRect().Contains(P)) return;
    const int index = ItemAtPos(P, true);
    if (index >= 0 && index != ItemIndex()) {
      SetItemIndex(index);
      MakeVisible(index);
    }
  }
  // Only a release after a counted press chooses: the button that opened the list was still down
  // (Popup(true)), or a press landed inside the list. Example: press on the combo's button, drag
  // onto row 3, release, and row 3 is accepted and the list closes. A release outside any item
  // leaves the list open.
  void ReleaseWhileDown(TPoint P) {
    if (!FPressed) return;
    FPressed = false;
    if (ClientRect().Contains(P) && ItemAtPos(P, true) >= 0) {
      SetItemIndex(ItemAtPos(P, true));
      FCombo->HideDropDown(true);
    }
  }

  TCustomComboBox* FCombo;
  // FCapturing: the drop-down is showing and owns the mouse capture. FPressed: the left button has
  // been down since a counted press. FScrolling: the scroll bar's tracking loop is running.
  bool FCapturing = false;
  bool FPressed = false;
  bool FScrolling = false;
};

}  // namespace controls

// ---- TCustomComboBox ----

using controls::TComboListBox;

// The list is created first because Items, Sorted and ItemIndex all delegate to it. FEditInstance
// wraps EditWndProc as the edit child's window procedure. An exception thrown while handling an
// edit message is reported through Application rather than escaping into the window-procedure
// call, and is rethrown when there is no Application.
TCustomComboBox::TCustomComboBox(TComponent* AOwner)
    : TWinControl(AOwner), FCanvas(std::make_unique<TControlCanvas>()) {
  FListBox = new TComboListBox(this);
  FCanvas->SetControl(this);
  FEditInstance = MakeObjectInstance([this](TMessage& M) {
    try {
      EditWndProc(M);
    } catch (...) {
      if (!Application) throw;
      Application->HandleException(this);
    }
  });
  SetControlStyle({csSetCaption, csDoubleClicks, csFixedHeight, csOpaque});
  SetTabStop(true);
  SetParentColor(false);
  SetColor(clWindow);
  // For every style but csSimple, SetBounds replaces the 145-pixel-wide default's height with
  // FixedHeight.
  SetBounds(0, 0, 145, FixedHeight());
}

// Destroying marks csDestroying, so ListItemsChanged ignores the clearing below. The edit window
// loses its subclass before the object instance it points to is freed.
TCustomComboBox::~TCustomComboBox() {
  Destroying();
  DestroyEditWindow();
  FreeObjectInstance(FEditInstance);
  // The list goes first, while this combo still hears of the deleted items.
  FListBox->Items()->Clear();
  delete FListBox;
  FListBox = nullptr;
}

TStrings* TCustomComboBox::Items() const { return FListBox->Items(); }
void TCustomComboBox::SetItems(TStrings* Value) { FListBox->Items()->Assign(Value); }
void TCustomComboBox::AddItem(const std::string& Item, TObject* AObject) { Items()->AddObject(Item, AObject); }
// For edit styles the typed text goes too. List styles show only the chosen item, which clearing
// the items already removes.
void TCustomComboBox::Clear() {
  Items()->Clear();
  if (!IsListStyle()) SetText("");
}
TCustomListBox* TCustomComboBox::ListBox() const { return FListBox; }
bool TCustomComboBox::Sorted() const { return FListBox->Sorted(); }
void TCustomComboBox::SetSorted(bool Value) { FListBox->SetSorted(Value); }

// Returns the committed choice, not the list's index, so an open list's hover highlight is never
// reported as the selection.
int TCustomComboBox::ItemIndex() const { return FSavedIndex; }

std::string TCustomComboBox::ItemText(int Index) const {
  return Index >= 0 && Index < Items()->Count() ? Items()->Strings(Index) : std::string();
}

// FSavedIndex is read back from the list rather than copied from Value, so it holds whatever index
// the list settled on. Edit styles also show that item's text, which is empty for -1.
void TCustomComboBox::SetItemIndex(int Value) {
  FListBox->SetItemIndex(Value);
  FSavedIndex = FListBox->ItemIndex();
  if (!IsListStyle()) SetEditText(ItemText(FSavedIndex));
  Invalidate();
}

// Accepts -1 (no selection) through Count-1. The same index normally does nothing. While the list
// is open it is still applied, so a highlight moved by hot-tracking snaps back to the committed
// choice. CBN_SELCHANGE is sent only for a real change made by the user.
void TCustomComboBox::ChangeSelection(int Index, bool ByUser) {
  if (Index < -1 || Index >= Items()->Count()) return;
  if (Index == ItemIndex() && !FDroppedDown) return;
  const bool changed = Index != ItemIndex();
  SetItemIndex(Index);
  if (ByUser && changed) Notify(CBN_SELCHANGE);
}

// While the list is open, steps start from its highlight, so keys continue from a hovered row.
// ToEnd jumps to the first or last item. With no selection, any step lands on item 0. Example: 10
// items, current 8, Delta +7: 15 clamps to 9. From 9 the target equals current and nothing is
// sent.
void TCustomComboBox::StepSelection(int Delta, bool ToEnd) {
  const int count = Items()->Count();
  if (count == 0) return;
  const int current = FDroppedDown ? FListBox->ItemIndex() : ItemIndex();
  int target;
  if (ToEnd) target = Delta < 0 ? 0 : count - 1;
  else if (current < 0) target = 0;
  else target = std::clamp(current + Delta, 0, count - 1);
  if (target == current) return;
  ChangeSelection(target, true);
}

// The list's handle is destroyed because pop-up versus child is fixed when its window is created.
// A simple list moves inside the combo, and the others are detached. The combo's own window is
// recreated because its CBS_* style comes from CreateParams.
void TCustomComboBox::SetStyle(TComboBoxStyle Value) {
  if (FStyle == Value) return;
  HideDropDown(false);
  FStyle = Value;
  FListBox->SetStyle(Value == csOwnerDrawFixed ? lbOwnerDrawFixed
                     : Value == csOwnerDrawVariable ? lbOwnerDrawVariable
                                                    : lbStandard);
  FListBox->DestroyHandle();
  if (Value == csSimple) FListBox->SetParent(this);
  else if (FListBox->Parent()) FListBox->SetParent(nullptr);
  AdjustHeight();
  RecreateWnd();
}

void TCustomComboBox::SetDroppedDown(bool Value) {
  if (Value) ShowDropDown();
  else HideDropDown(false);
}

int TCustomComboBox::ItemHeight() { return FListBox->ItemHeight(); }

// Non-positive and unchanged heights are ignored. Only the owner-draw styles' height depends on
// FItemHeight, through EditHeight.
void TCustomComboBox::SetItemHeight(int Value) {
  if (Value <= 0 || Value == FItemHeight) return;
  FItemHeight = Value;
  FListBox->SetItemHeight(Value);
  if (IsOwnerDraw()) AdjustHeight();
  Invalidate();
}

// Example: a font row of 15 pixels gives 17, and FixedHeight then gives 23. The 6 extra pixels
// match TextRect's 3-pixel inset on each side, so the text area is exactly EditHeight tall.
int TCustomComboBox::EditHeight() {
  if (IsOwnerDraw()) return FItemHeight;
  return controls::FontRowHeight(Font()) + 2;
}

int TCustomComboBox::FixedHeight() { return EditHeight() + 6; }

void TCustomComboBox::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  // The height asked for is kept: a definition sets it before the style, and a simple combo
  // takes it then.
  FRequestedHeight = AHeight;
  // A non-simple combo always gets FixedHeight, whatever height was asked for.
  TWinControl::SetBounds(ALeft, ATop, AWidth, FStyle == csSimple ? AHeight : FixedHeight());
}

// Calls the base SetBounds directly, so FRequestedHeight survives. A simple combo gets its
// requested height back, for example after SetStyle.
void TCustomComboBox::AdjustHeight() {
  TWinControl::SetBounds(Left(), Top(), Width(), FStyle == csSimple ? FRequestedHeight : FixedHeight());
  LayoutSimpleList();
}

// The list sits under the edit frame and fills the rest, clamped at 0 when the combo is shorter
// than the frame. Example: EditHeight 17 gives top 23, and a 100-pixel combo gives a 77-pixel
// list.
void TCustomComboBox::LayoutSimpleList() {
  if (FStyle != csSimple) return;
  const int top = EditHeight() + 6;
  FListBox->SetBounds(0, top, Width(), std::max(Height() - top, 0));
}

// The button is one scroll-bar width wide, inside the 2-pixel border at the right edge. Its left
// edge never goes below 2 on a very narrow combo. A simple combo has no button, so the result is
// empty.
TRect TCustomComboBox::ButtonRect() {
  const TRect client = ClientRect();
  if (FStyle == csSimple) return {};
  const int w = GetSystemMetrics(SM_CXVSCROLL);
  return {std::max(client.Right - 2 - w, 2), 2, client.Right - 2, client.Bottom - 2};
}

// Example: width 145 with a 17-pixel scroll bar puts the button's left edge at 126. The inset text
// area spans 3..142, and its right edge becomes 125.
TRect TCustomComboBox::TextRect() {
  TRect r = ClientRect();
  if (FStyle == csSimple) r.Bottom = std::min(r.Bottom, EditHeight() + 6);
  InflateRect(&r, -3, -3);
  if (FStyle != csSimple) r.Right = std::max(ButtonRect().Left - 1, r.Left);
  return r;
}

// -- the list --

void TCustomComboBox::ShowDropDown() {
  // Checked again after CBN_DROPDOWN, because its handler may open the list itself or destroy the
  // handle.
  if (FDroppedDown || FStyle == csSimple || !HandleAllocated() || !Showing()) return;
  Notify(CBN_DROPDOWN);
  if (FDroppedDown || !HandleAllocated()) return;
  FSavedIndex = FListBox->ItemIndex();
  FListBox->SetFont(Font());
  FListBox->SetColor(Color());
  const int count = Items()->Count();
  // The height is a 2-pixel border plus the first rows' heights, capped at DropDownCount. An empty
  // list still gets one row of ItemHeight. Example: 20 items of 16 pixels with a count of 8 gives
  // 2 + 128 = 130.
  const int rows = std::clamp(count, 1, FDropDownCount);
  int height = 2;
  for (int i = 0; i < rows; ++i) height += i < count ? FListBox->HeightOf(i) : FListBox->ItemHeight();
  const int width = std::max(Width(), FDroppedWidth);
  const TPoint origin = ClientToScreen(TPoint{0, 0});
  TRect work;
  SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
  int y = origin.Y + Height();
  // The list opens below the combo and flips above only when it would pass the work area's bottom
  // and fits above. It then shifts left to stay inside the right edge, and never past the left
  // edge.
  if (y + height > work.Bottom && origin.Y - height >= work.Top) y = origin.Y - height;
  int x = origin.X;
  if (x + width > work.Right) x = work.Right - width;
  if (x < work.Left) x = work.Left;
  FListBox->Place(Bounds(x, y, width, height));
  // The highlight starts on the committed choice; with none, the list scrolls to its top.
  FListBox->SetItemIndex(FSavedIndex);
  if (FSavedIndex < 0) FListBox->SetTopIndex(0);
  FDroppedDown = true;
  FListBox->Popup(GetKeyState(VK_LBUTTON) < 0);
  Invalidate();
}

// FDroppedDown is cleared first, so re-entrant calls from capture loss or from handlers return at
// once. A cancel puts the highlight back on FSavedIndex. Example: saved 2, hover 5. Enter commits
// 5 and sends SELCHANGE, while Esc returns to 2 with no SELCHANGE. FSavedIndex changes only after
// CBN_CLOSEUP, so OnCloseUp still sees the previous ItemIndex.
void TCustomComboBox::HideDropDown(bool Accept) {
  if (!FDroppedDown) return;
  FDroppedDown = false;
  FListBox->Hide();
  const int chosen = FListBox->ItemIndex();
  if (!Accept) FListBox->SetItemIndex(FSavedIndex);
  // Nothing highlighted keeps what was typed.
  else if (!IsListStyle() && chosen >= 0) SetEditText(ItemText(chosen));
  Invalidate();
  Notify(Accept ? CBN_SELENDOK : CBN_SELENDCANCEL);
  Notify(CBN_CLOSEUP);
  if (Accept && chosen >= 0 && chosen != FSavedIndex) {
    FSavedIndex = chosen;
    Notify(CBN_SELCHANGE);
  }
}

void TCustomComboBox::ListItemsChanged() {
  // Skipped while destroying, when clearing the items must not touch the combo's state or repaint
  // it.
  if (HasState(csDestroying)) return;
  // The choice moves with its item (a highlighted row of an open list counts as chosen).
  FSavedIndex = FListBox->ItemIndex();
  Invalidate();
}

void TCustomComboBox::ListItemDeleting(int Index, TObject* AObject) {
  // Each deleted item is reported with the combo's handle and ODT_COMBOBOX, so it is seen as the
  // combo's item, not the list's.
  controls::SendDeleteItem(this, FHandle, Index, ODT_COMBOBOX, AObject);
}

// -- notifications and events --

void TCustomComboBox::Notify(WORD Code) {
  // Nothing is sent without a handle. The control id goes in the low word and the code in the high
  // word, as a WM_COMMAND from the combo would carry them. Perform delivers it at once to this
  // combo's Dispatch, which routes CN_COMMAND to CNCommand.
  if (!FHandle) return;
  Perform(CN_COMMAND, MAKEWPARAM(static_cast<WORD>(controls::ControlId(FHandle)), Code), reinterpret_cast<LPARAM>(FHandle));
}

void TCustomComboBox::CNCommand(TMessage& M) {
  // Codes not listed, such as SELENDOK, EDITUPDATE or KILLFOCUS, end here with no event.
  switch (HIWORD(M.WParam)) {
    case CBN_SELCHANGE:
      Click();
      Select();
      break;
    case CBN_DBLCLK: DblClick(); break;
    case CBN_EDITCHANGE: Change(); break;
    case CBN_DROPDOWN: DropDown(); break;
    case CBN_CLOSEUP: CloseUp(); break;
  }
}

void TCustomComboBox::Change() {
  if (OnChange) OnChange(this);
}
// Without OnSelect, a pick counts as a change, so OnChange fires both for typed edits
// (CBN_EDITCHANGE) and for selections.
void TCustomComboBox::Select() {
  if (OnSelect) OnSelect(this);
  else Change();
}
void TCustomComboBox::DropDown() {
  if (OnDropDown) OnDropDown(this);
}
void TCustomComboBox::CloseUp() {
  if (OnCloseUp) OnCloseUp(this);
}

// -- drawing --

void TCustomComboBox::CNDrawItem(TMessage& M) {
  controls::DrawItemMessage(*FCanvas, this, M, [this](int I, TRect R, TOwnerDrawState S) { DrawItem(I, R, S); });
}

// OnDrawItem replaces the default drawing entirely; the item's text is not drawn first.
void TCustomComboBox::DrawItem(int Index, TRect Rect, TOwnerDrawState State) {
  if (OnDrawItem) {
    OnDrawItem(this, Index, Rect, State);
    return;
  }
  controls::DrawItemText(*FCanvas, *Items(), Index, Rect);
}

void TCustomComboBox::CNMeasureItem(TMessage& M) {
  controls::MeasureItemMessage(M, FItemHeight, FStyle == csOwnerDrawVariable, [this](int I, int& H) { MeasureItem(I, H); });
}

void TCustomComboBox::MeasureItem(int Index, int& Height) {
  if (OnMeasureItem) OnMeasureItem(this, Index, Height);
}

// The window class has no background brush and WM_ERASEBKGND is swallowed, so the whole client
// area is filled here. A disabled combo uses button face. Simple combos frame only the edit area.
// The button draws pushed and flat while the list is open.
void TCustomComboBox::PaintCombo(HDC DC) {
  TRect client = ClientRect();
  TRect frame = client;
  if (FStyle == csSimple) frame.Bottom = std::min(frame.Bottom, EditHeight() + 6);
  HBRUSH back = CreateSolidBrush(ColorToRGB(Enabled() ? Color() : clBtnFace));
  FillRect(DC, &client, back);
  DeleteObject(back);
  TRect edge = frame;
  DrawEdge(DC, &edge, EDGE_SUNKEN, BF_RECT);
  if (FStyle != csSimple) {
    TRect button = ButtonRect();
    UINT state = DFCS_SCROLLCOMBOBOX;
    if (FDroppedDown) state |= DFCS_PUSHED | DFCS_FLAT;
    if (!Enabled()) state |= DFCS_INACTIVE;
    DrawFrameControl(DC, &button, DFC_SCROLL, state);
  }
  if (!IsListStyle()) return;  // the edit part shows the text
  const TRect text = TextRect();
  const int index = ItemIndex();
  const bool highlight = FFocusLook && !FDroppedDown && Enabled();
  // The cue banner shows in gray only for list styles with nothing chosen and no focus highlight;
  // the edit part shows its own for the other styles.
  if (index < 0 && !highlight && !FCueBanner.empty()) {
    controls::TCanvasPaint paint(*FCanvas, DC);
    FCanvas->SetFont(Font());
    FCanvas->Font()->SetColor(clGrayText);
    FCanvas->Brush()->SetStyle(bsClear);
    // The text is centered vertically: for example, a 17-pixel rect with a 15-pixel line starts 1
    // pixel down.
    FCanvas->TextRect(text, text.Left + 2, text.Top + (text.Height() - FCanvas->TextHeight("Wg")) / 2, FCueBanner);
    return;
  }
  // Owner-draw styles hand the closed combo's face to the owner, marked ODS_COMBOBOXEDIT, with the
  // chosen item's object or null when nothing is chosen.
  if (IsOwnerDraw()) {
    UINT state = ODS_COMBOBOXEDIT;
    if (highlight) state |= ODS_SELECTED | ODS_FOCUS;
    if (!Enabled()) state |= ODS_DISABLED;
    TObject* object = index >= 0 ? Items()->Objects(index) : nullptr;
    controls::SendDrawItem(this, FHandle, DC, index, text, state, ODT_COMBOBOX, object);
    return;
  }
  controls::TCanvasPaint paint(*FCanvas, DC);
  FCanvas->SetFont(Font());
  FCanvas->Brush()->SetColor(highlight ? clHighlight : (Enabled() ? Color() : clBtnFace));
  if (highlight) FCanvas->Font()->SetColor(clHighlightText);
  else if (!Enabled()) FCanvas->Font()->SetColor(clGrayText);
  FCanvas->TextRect(text, text.Left + 2, text.Top + (text.Height() - FCanvas->TextHeight("Wg")) / 2, ItemText(index));
  if (highlight) FCanvas->DrawFocusRect(text);
}

// -- input --

bool TCustomComboBox::HandleKey(WORD Key, TShiftState Shift) {
  const bool alt = Shift.Contains(ssAlt);
  if (FDroppedDown) {
    switch (Key) {
      case VK_RETURN:
      case VK_TAB: HideDropDown(true); return Key == VK_RETURN;
      case VK_ESCAPE: HideDropDown(false); return true;
      case VK_F4: HideDropDown(true); return true;
      case VK_UP:
      case VK_DOWN:
        if (alt) {
          HideDropDown(true);
          return true;
        }
        StepSelection(Key == VK_UP ? -1 : 1, false);
        return true;
      case VK_PRIOR: StepSelection(-std::max(FListBox->VisibleRows() - 1, 1), false); return true;
      case VK_NEXT: StepSelection(std::max(FListBox->VisibleRows() - 1, 1), false); return true;
      case VK_HOME:
      case VK_END:
        if (!IsListStyle()) return false;
        StepSelection(Key == VK_HOME ? -1 : 1, true);
        return true;
    }
    return false;
  }
  // With the list closed, F4 or Alt+arrow opens it, and so does Down with the extended UI. Plain
  // arrows and page keys change the committed selection directly; page keys step DropDownCount
  // minus one.
  switch (Key) {
    case VK_F4:
      if (alt || FStyle == csSimple) return false;
      ShowDropDown();
      return true;
    case VK_UP:
    case VK_DOWN:
      if (alt || (FExtendedUI && Key == VK_DOWN && FStyle != csSimple)) {
        if (FStyle == csSimple) return false;
        ShowDropDown();
        return true;
      }
      StepSelection(Key == VK_UP ? -1 : 1, false);
      return true;
    case VK_PRIOR: StepSelection(-std::max(FDropDownCount - 1, 1), false); return true;
    case VK_NEXT: StepSelection(std::max(FDropDownCount - 1, 1), false); return true;
    case VK_HOME:
    case VK_END:
      if (!IsListStyle()) return false;
      StepSelection(Key == VK_HOME ? -1 : 1, true);
      return true;
  }
  return false;
}

// The base handles the wheel first, and a nonzero result means it was taken. Notches truncate
// toward zero, so a delta of 60 is consumed but does nothing. An open list scrolls
// WheelScrollLines rows per notch without moving the highlight. A closed combo steps one item per
// notch, with forward rotation toward lower indexes: a delta of -240 makes two steps of +1.
void TCustomComboBox::WMMouseWheel(TMessage& M) {
  TWinControl::WMMouseWheel(M);
  if (M.Result != 0) return;
  const int notches = GET_WHEEL_DELTA_WPARAM(M.WParam) / WHEEL_DELTA;
  M.Result = 1;
  if (notches == 0) return;
  if (FDroppedDown) FListBox->SetTopIndex(FListBox->TopIndex() - notches * controls::WheelScrollLines());
  else
    for (int i = 0; i < std::abs(notches); ++i) StepSelection(notches > 0 ? -1 : 1, false);
}

// The order matters: the new font changes EditHeight, which feeds FixedHeight and TextRect, so the
// height is adjusted before the edit part is repositioned.
void TCustomComboBox::CMFontChanged(TMessage& M) {
  TWinControl::CMFontChanged(M);
  FListBox->SetFont(Font());
  AdjustHeight();
  if (FEditHandle) SendMessage(FEditHandle, WM_SETFONT, reinterpret_cast<WPARAM>(Font()->Handle()), TRUE);
  LayoutEdit();
  Invalidate();
}

void TCustomComboBox::CMEnabledChanged(TMessage& M) {
  TWinControl::CMEnabledChanged(M);
  if (!Enabled()) HideDropDown(false);
  if (FEditHandle) EnableWindow(FEditHandle, Enabled());
  Invalidate();
}

void TCustomComboBox::CMColorChanged(TMessage& M) {
  TWinControl::CMColorChanged(M);
  if (FEditHandle) InvalidateRect(FEditHandle, nullptr, TRUE);
}

void TCustomComboBox::CMRecreateWnd(TMessage& M) {
  // The focus may be on the edit part, which the base does not see as the combo's.
  const bool wasFocused = Focused();
  TWinControl::CMRecreateWnd(M);
  if (wasFocused && HandleAllocated() && !Focused()) ::SetFocus(FHandle);
}

// -- the window --

void TCustomComboBox::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  static constexpr DWORD styles[] = {CBS_DROPDOWN, CBS_SIMPLE, CBS_DROPDOWNLIST,
                                     CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED,
                                     CBS_DROPDOWNLIST | CBS_OWNERDRAWVARIABLE};
  Params.Style |= CBS_HASSTRINGS | CBS_AUTOHSCROLL | WS_CLIPCHILDREN | styles[FStyle];
  if (Sorted()) Params.Style |= CBS_SORT;
  Params.WindowClass.hbrBackground = nullptr;
}

// The edit window is a child of the combo's handle, so it can only be made after the base creates
// that handle.
void TCustomComboBox::CreateWnd() {
  TWinControl::CreateWnd();
  LayoutSimpleList();
  CreateEditWindow();
}

// The edit's live text is saved to FText, so the next CreateEditWindow restores it after a
// recreate.
void TCustomComboBox::DestroyWnd() {
  HideDropDown(false);
  if (FEditHandle) FText = EditText();
  DestroyEditWindow();
  TWinControl::DestroyWnd();
}

// -- the edit part --

bool TCustomComboBox::Focused() const {
  const HWND focus = GetFocus();
  if (!focus || !FHandle) return false;
  return focus == FHandle || focus == FEditHandle || (FListBox->HandleAllocated() && focus == FListBox->Handle());
}

// Only edit styles get one, only with a handle, and only once. The case style, enabled state,
// initial text (FText), limit and cue banner are all taken from the combo's fields. The window is
// subclassed to FEditInstance, and the previous procedure is kept in FDefEditProc for
// DefaultEditHandler.
void TCustomComboBox::CreateEditWindow() {
  if (IsListStyle() || !FHandle || FEditHandle) return;
  controls::RegisterEditClass();
  DWORD style = WS_CHILD | WS_VISIBLE | ES_LEFT | ES_AUTOHSCROLL;
  if (FCharCase == ecUpperCase) style |= ES_UPPERCASE;
  else if (FCharCase == ecLowerCase) style |= ES_LOWERCASE;
  if (!Enabled()) style |= WS_DISABLED;
  const TRect r = TextRect();
  HWND wnd = CreateWindowEx(0, controls::EditClassName, FText, style, r.Left, r.Top, r.Width(), r.Height(), FHandle,
                            reinterpret_cast<HMENU>(controls::kComboEditId), nullptr, nullptr);
  if (!wnd) throw EOutOfResources("Error creating window");
  FEditHandle = wnd;
  FDefEditProc = SetWindowProc(wnd, FEditInstance);
  SendMessage(wnd, WM_SETFONT, reinterpret_cast<WPARAM>(Font()->Handle()), FALSE);
  SendMessage(wnd, EM_LIMITTEXT, static_cast<WPARAM>(FMaxLength), 0);
  if (!FCueBanner.empty()) SendMessage(wnd, EM_SETCUEBANNER, 0, reinterpret_cast<LPARAM>(FCueBanner.c_str()));
}

// FEditHandle is cleared first, so the WM_NCDESTROY branch of EditWndProc and Dispatch's test for
// edit messages no longer match this window.
void TCustomComboBox::DestroyEditWindow() {
  if (!FEditHandle) return;
  HWND wnd = FEditHandle;
  FEditHandle = nullptr;
  // The window class has the last messages: none of them reaches the combo.
  SetWindowProc(wnd, FDefEditProc);
  FDefEditProc.reset();
  DestroyWindow(wnd);
}

void TCustomComboBox::LayoutEdit() {
  if (!FEditHandle) return;
  const TRect r = TextRect();
  SetWindowPos(FEditHandle, nullptr, r.Left, r.Top, r.Width(), r.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
}

// The live window text when the edit exists, otherwise the stored FText.
std::string TCustomComboBox::EditText() const { return FEditHandle ? GetWindowText(FEditHandle) : FText; }

// FSettingEditText brackets WM_SETTEXT, so the EN_CHANGE it triggers is ignored by EditCommand and
// a text set by the program sends no CBN_EDITCHANGE. The previous value is restored to allow
// nesting. The whole text ends up selected.
void TCustomComboBox::SetEditText(const std::string& Text) {
  FText = Text;
  if (!FEditHandle) return;
  const bool setting = FSettingEditText;
  FSettingEditText = true;
  SendMessage(FEditHandle, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Text.c_str()));
  FSettingEditText = setting;
  SendMessage(FEditHandle, EM_SETSEL, 0, -1);
}

void TCustomComboBox::EditCommand(WORD Code) {
  if (FSettingEditText) return;
  if (Code == EN_UPDATE) {
    Notify(CBN_EDITUPDATE);
    return;
  }
  // Example: items "Apple" and "Apricot", text "Ap". There is no exact match, so FSavedIndex is
  // -1. With the list closed the highlight is -1 too. With it open, "Apple" is highlighted, and
  // FSavedIndex stays -1.
  if (Code != EN_CHANGE) return;
  // The choice is the item the text names; a list on the screen highlights the first item the
  // text begins when none has it whole.
  const std::string text = EditText();
  const int exact = text.empty() ? -1 : controls::FindItemText(*Items(), text, -1, true);
  int shown = exact;
  if (shown < 0 && !text.empty() && (FDroppedDown || FStyle == csSimple))
    shown = controls::FindItemText(*Items(), text, -1, false);
  FListBox->SetItemIndex(shown);
  FSavedIndex = exact;
  Notify(CBN_EDITCHANGE);
}

// Only printable characters are considered (code 32 and up, except 127), on a writable edit. The
// text before the selection start plus the new character is searched as a prefix. An item longer
// than MaxLength is refused. A false result lets the edit insert the character normally.
bool TCustomComboBox::AutoCompleteChar(char32_t Ch) {
  if (!FAutoComplete || !FEditHandle || Ch < 32 || Ch == 127) return false;
  if (GetWindowLongPtr(FEditHandle, GWL_STYLE) & ES_READONLY) return false;
  const std::string text = EditText();
  DWORD start = 0, end = 0;
  SendMessage(FEditHandle, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  // Only typing at the end of the text completes it.
  if (end < static_cast<size_t>(Length(text))) return false;
  std::string typed = text.substr(0, rtl::ByteOffsetOfCodePoint(text, start));
  rtl::AppendUtf8(typed, Ch);
  const int found = controls::FindItemText(*Items(), typed, -1, false);
  if (found < 0) return false;
  const std::string item = ItemText(found);
  const size_t length = static_cast<size_t>(Length(item));
  if (FMaxLength > 0 && length > static_cast<size_t>(FMaxLength)) return false;
  // Example: "Ap" with the caret at 2, type "r". "Apr" finds "Apricot", which is shown with "icot"
  // selected (3..7), so the next keystroke replaces the completed tail.
  SetEditText(item);
  SendMessage(FEditHandle, EM_SETSEL, start + 1, static_cast<LPARAM>(length));
  SendMessage(FEditHandle, EM_SETMODIFY, TRUE, 0);
  FListBox->SetItemIndex(found);
  FSavedIndex = found;
  Notify(CBN_EDITUPDATE);
  Notify(CBN_EDITCHANGE);  // last: the change handler may free the combo
  return true;
}

// Closing the list cancels any highlighted row, then the focus look goes and CBN_KILLFOCUS is
// sent.
void TCustomComboBox::LoseFocus() {
  HideDropDown(false);
  FFocusLook = false;
  Invalidate();
  Notify(CBN_KILLFOCUS);
}

// Answers WM_CTLCOLOREDIT and WM_CTLCOLORSTATIC for the edit part. The returned brush paints its
// background, which is button face when disabled.
LRESULT TCustomComboBox::EditColor(HDC DC) {
  SetTextColor(DC, ColorToRGB(Font()->Color()));
  if (!Enabled()) {
    SetBkColor(DC, GetSysColor(COLOR_BTNFACE));
    return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
  }
  SetBkColor(DC, ColorToRGB(Color()));
  return reinterpret_cast<LRESULT>(Brush()->Handle());
}

void TCustomComboBox::EditWndProc(TMessage& M) {
  switch (M.Msg) {
    // The form may refuse the focus change; the message is then dropped without reaching the edit.
    // FFocusLook makes CBN_SETFOCUS go out once per focus period, although the focus moves between
    // the combo and its edit part.
    case WM_SETFOCUS: {
      TCustomForm* form = GetParentForm(this);
      if (form && !form->SetFocusedControl(this)) return;
      if (!FFocusLook) {
        FFocusLook = true;
        Notify(CBN_SETFOCUS);
      }
      break;
    }
    case WM_KILLFOCUS: {
      // To the combo's own window or its list the focus stays with the combo.
      const HWND to = reinterpret_cast<HWND>(M.WParam);
      if (to != FHandle && !(FListBox->HandleAllocated() && to == FListBox->Handle())) LoseFocus();
      break;
    }
    // OnKeyDown gets the first chance, then HandleKey. Anything still unconsumed reaches the
    // edit's own procedure.
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (DoKeyDown(M)) return;
      if (HandleKey(static_cast<WORD>(M.WParam), KeyDataToShiftState(M.LParam))) return;
      break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
      if (DoKeyUp(M)) return;
      break;
    case WM_CHAR:
      if (DoKeyPress(M)) return;
      if (AutoCompleteChar(static_cast<char32_t>(M.WParam))) return;
      break;
    // The original procedure still receives WM_NCDESTROY so it can clean up. Clearing FEditHandle
    // stops DestroyEditWindow from destroying the window a second time.
    case WM_NCDESTROY:
      // Destroyed with the combo's window rather than by the combo.
      if (FEditHandle) {
        HWND wnd = FEditHandle;
        WNDPROC proc = FDefEditProc;
        FEditHandle = nullptr;
        FDefEditProc.reset();
        M.Result = CallWindowProc(proc, wnd, M.Msg, M.WParam, M.LParam);
      }
      return;
  }
  DefaultEditHandler(M);
}

// A Key of 0 means an earlier handler consumed it. With AutoDropDown, the first typed character
// other than Backspace or Esc opens the list, and Tab accepts an open list.
void TCustomComboBox::KeyPress(char32_t& Key) {
  TWinControl::KeyPress(Key);
  if (!FAutoDropDown || Key == 0 || FStyle == csSimple) return;
  if (Key == VK_TAB) {
    if (FDroppedDown) HideDropDown(true);
  } else if (Key != VK_BACK && Key != VK_ESCAPE && !FDroppedDown) {
    ShowDropDown();
  }
}

void TCustomComboBox::DefaultEditHandler(TMessage& M) {
  if (!FEditHandle) return;
  // Copies: a handler the edit window calls may free the combo.
  HWND wnd = FEditHandle;
  WNDPROC proc = FDefEditProc;
  M.Result = CallWindowProc(proc, wnd, M.Msg, M.WParam, M.LParam);
}

// A live edit window gets its ES_UPPERCASE/ES_LOWERCASE bits swapped, and its text is set again so
// the new case applies. Without a window, an edit style's FText is converted directly.
void TCustomComboBox::SetCharCase(TEditCharCase Value) {
  if (FCharCase == Value) return;
  FCharCase = Value;
  if (FEditHandle) {
    LONG_PTR style = GetWindowLongPtr(FEditHandle, GWL_STYLE) & ~static_cast<LONG_PTR>(ES_UPPERCASE | ES_LOWERCASE);
    if (Value == ecUpperCase) style |= ES_UPPERCASE;
    else if (Value == ecLowerCase) style |= ES_LOWERCASE;
    SetWindowLongPtr(FEditHandle, GWL_STYLE, style);
    SetEditText(EditText());  // the edit converts the text it takes
  } else if (!IsListStyle()) {
    FText = controls::ConvertCase(FText, Value);
  }
}

// Negative values become 0. CB_LIMITTEXT stores FMaxLength and passes it to the edit if one
// exists.
void TCustomComboBox::SetMaxLength(int Value) { Perform(CB_LIMITTEXT, static_cast<WPARAM>(std::max(Value, 0)), 0); }

// CB_GETEDITSEL is answered by ComboMessage. With no edit part it returns CB_ERR without filling
// start, so the result stays 0.
int TCustomComboBox::SelStart() {
  DWORD start = 0, end = 0;
  SendMessage(Handle(), CB_GETEDITSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  return static_cast<int>(start);
}

// Collapses the selection to a caret at Value. Both ends pass through 16-bit words.
void TCustomComboBox::SetSelStart(int Value) {
  SendMessage(Handle(), CB_SETEDITSEL, 0, MAKELPARAM(static_cast<WORD>(Value), static_cast<WORD>(Value)));
}

int TCustomComboBox::SelLength() {
  DWORD start = 0, end = 0;
  SendMessage(Handle(), CB_GETEDITSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  return static_cast<int>(end - start);
}

void TCustomComboBox::SetSelLength(int Value) {
  const int start = SelStart();
  SendMessage(Handle(), CB_SETEDITSEL, 0, MAKELPARAM(static_cast<WORD>(start), static_cast<WORD>(start + Value)));
}

// The selection positions are turned into byte offsets with ByteOffsetOfCodePoint before the UTF-8
// text is cut.
std::string TCustomComboBox::SelText() {
  const int start = SelStart(), length = SelLength();
  const std::string text = Text();
  const size_t a = rtl::ByteOffsetOfCodePoint(text, static_cast<size_t>(start));
  const size_t b = rtl::ByteOffsetOfCodePoint(text, static_cast<size_t>(start + length));
  return text.substr(a, b - a);
}

void TCustomComboBox::SetSelText(const std::string& Value) {
  HandleNeeded();
  if (FEditHandle) SendMessage(FEditHandle, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(Value.c_str()));
}

// The end 0xFFFF is read back as the 16-bit value -1, which selects to the end of the text.
void TCustomComboBox::SelectAll() { SendMessage(Handle(), CB_SETEDITSEL, 0, MAKELPARAM(0, 0xFFFF)); }

// WParam serves as the item index for most messages. Any message not listed sets Handled false, so
// Dispatch carries on with its own cases.
LRESULT TCustomComboBox::ComboMessage(TMessage& M, bool& Handled) {
  Handled = true;
  const int count = Items()->Count();
  const int index = static_cast<int>(M.WParam);
  const bool valid = index >= 0 && index < count;
  auto text = [&M] { return std::string(reinterpret_cast<const char*>(M.LParam)); };
  switch (M.Msg) {
    case CB_GETCOUNT: return count;
    case CB_GETCURSEL: return ItemIndex();
    case CB_SETCURSEL:
      // An invalid index clears the selection and answers CB_ERR.
      SetItemIndex(valid ? index : -1);
      return valid ? index : CB_ERR;
    case CB_GETLBTEXT: return valid ? controls::CopyItemText(*Items(), index, M.LParam) : CB_ERR;
    case CB_GETLBTEXTLEN: return valid ? static_cast<LRESULT>(Items()->Strings(index).size()) : CB_ERR;
    case CB_ADDSTRING: return Items()->Add(text());
    case CB_INSERTSTRING: {
      // A negative index appends, and so does an index equal to Count; anything beyond fails.
      // Example: with 3 items, 3 appends and 4 answers CB_ERR.
      const int at = index < 0 ? count : index;
      if (at > count) return CB_ERR;
      Items()->Insert(at, text());
      return at;
    }
    case CB_DELETESTRING:
      if (!valid) return CB_ERR;
      Items()->Delete(index);
      // Answers the number of items left.
      return Items()->Count();
    case CB_RESETCONTENT: Items()->Clear(); return CB_OKAY;
    case CB_FINDSTRING:
    case CB_FINDSTRINGEXACT: {
      // WParam is passed on as the search's start index; the message chooses exact or prefix
      // matching.
      const int found = controls::FindItemText(*Items(), text(), index, M.Msg == CB_FINDSTRINGEXACT);
      return found < 0 ? CB_ERR : found;
    }
    case CB_SELECTSTRING: {
      const int found = controls::FindItemText(*Items(), text(), index, false);
      if (found < 0) return CB_ERR;
      SetItemIndex(found);
      return found;
    }
    case CB_GETITEMDATA: return valid ? reinterpret_cast<LRESULT>(Items()->Objects(index)) : CB_ERR;
    case CB_SETITEMDATA:
      if (!valid) return CB_ERR;
      Items()->SetObjects(index, reinterpret_cast<TObject*>(M.LParam));
      return CB_OKAY;
    case CB_SHOWDROPDOWN:
      SetDroppedDown(M.WParam != 0);
      return TRUE;
    case CB_GETDROPPEDSTATE: return FDroppedDown ? TRUE : FALSE;
    // While open, this is the list's window rect. Closed, it is the combo's own screen rect
    // widened to the drop-down width.
    case CB_GETDROPPEDCONTROLRECT: {
      auto* r = reinterpret_cast<TRect*>(M.LParam);
      if (FDroppedDown) {
        GetWindowRect(FListBox->Handle(), r);
      } else {
        const TPoint origin = ClientToScreen(TPoint{0, 0});
        *r = Bounds(origin.X, origin.Y, std::max(Width(), FDroppedWidth), Height());
      }
      return TRUE;
    }
    case CB_SETDROPPEDWIDTH:
      // A negative width becomes 0. The answer is the width actually used, which is never narrower
      // than the combo.
      FDroppedWidth = std::max(index, 0);
      return std::max(FDroppedWidth, Width());
    case CB_GETDROPPEDWIDTH: return std::max(FDroppedWidth, Width());
    case CB_GETITEMHEIGHT:
      // Index -1 asks for the edit part's height. A variable-height style needs a valid index; the
      // others share one height.
      if (index == -1) return EditHeight();
      if (FStyle == csOwnerDrawVariable && !valid) return CB_ERR;
      return FStyle == csOwnerDrawVariable ? FListBox->HeightOf(index) : ItemHeight();
    case CB_SETITEMHEIGHT: {
      // Index -1 changes only owner-draw combos, whose edit part height is FItemHeight. Other
      // indexes go on to the list.
      const int h = LOWORD(M.LParam);
      if (h <= 0) return CB_ERR;
      if (index == -1) {
        if (IsOwnerDraw()) SetItemHeight(h);
        return CB_OKAY;
      }
      return FListBox->Perform(LB_SETITEMHEIGHT, M.WParam, M.LParam);
    }
    case CB_GETEDITSEL: {
      if (!FEditHandle) return CB_ERR;
      return SendMessage(FEditHandle, EM_GETSEL, M.WParam, M.LParam);
    }
    case CB_SETEDITSEL: {
      if (!FEditHandle) return CB_ERR;
      // Start -1 removes the selection; end -1 selects to the end of the text.
      const int start = static_cast<int16_t>(LOWORD(M.LParam));
      const int end = static_cast<int16_t>(HIWORD(M.LParam));
      SendMessage(FEditHandle, EM_SETSEL, static_cast<WPARAM>(static_cast<intptr_t>(start)), end);
      return TRUE;
    }
    case CB_LIMITTEXT:
      FMaxLength = static_cast<int>(std::min<WPARAM>(M.WParam, INT32_MAX));
      if (FEditHandle) SendMessage(FEditHandle, EM_LIMITTEXT, static_cast<WPARAM>(FMaxLength), 0);
      return TRUE;
    case CB_SETEXTENDEDUI: FExtendedUI = M.WParam != 0; return CB_OKAY;
    case CB_GETEXTENDEDUI: return FExtendedUI ? TRUE : FALSE;
    case CB_GETTOPINDEX: return FListBox->TopIndex();
    case CB_SETTOPINDEX:
      if (!valid) return CB_ERR;
      FListBox->SetTopIndex(index);
      return CB_OKAY;
  }
  Handled = false;
  return 0;
}

void TCustomComboBox::Dispatch(TMessage& M) {
  bool handled = false;
  // Only the CB_* range is tried in ComboMessage; an unhandled message there falls on to the cases
  // below.
  if (M.Msg >= CB_GETEDITSEL && M.Msg <= CB_SETDROPPEDWIDTH) {
    M.Result = ComboMessage(M, handled);
    if (handled) return;
  }
  // WM_COMMAND and the color messages from the edit child carry its handle in LParam, which tells
  // them apart from the same messages from other children.
  const bool fromEdit = FEditHandle && reinterpret_cast<HWND>(M.LParam) == FEditHandle;
  switch (M.Msg) {
    case WM_COMMAND:
      if (!fromEdit) break;
      EditCommand(HIWORD(M.WParam));  // last: the change handler may free the combo
      return;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
      if (!fromEdit) break;
      M.Result = EditColor(reinterpret_cast<HDC>(M.WParam));
      return;
    case CB_SETCUEBANNER:
      // The banner is kept so a recreated edit gets it again and list styles can paint it.
      FCueBanner = M.LParam ? reinterpret_cast<const char*>(M.LParam) : "";
      if (FEditHandle) SendMessage(FEditHandle, EM_SETCUEBANNER, 0, reinterpret_cast<LPARAM>(FCueBanner.c_str()));
      Invalidate();
      M.Result = TRUE;
      return;
    case CB_GETCUEBANNER:
      if (auto* out = reinterpret_cast<std::string*>(M.LParam)) *out = FCueBanner;
      M.Result = TRUE;
      return;
    case CN_COMMAND: CNCommand(M); return;
    case CN_DRAWITEM: CNDrawItem(M); return;
    case CN_MEASUREITEM: CNMeasureItem(M); return;
    case CM_CANCELMODE: {
      // Any other control's cancel-mode closes the list; one sent by the combo or its own list
      // does not.
      auto* sender = reinterpret_cast<TControl*>(M.LParam);
      if (sender != this && sender != FListBox) HideDropDown(false);
      return;
    }
    case WM_GETTEXTLENGTH:
    case WM_GETTEXT: {
      if (FEditHandle) {
        M.Result = SendMessage(FEditHandle, M.Msg, M.WParam, M.LParam);
        return;
      }
      const std::string s = IsListStyle() ? ItemText(ItemIndex()) : FText;
      if (M.Msg == WM_GETTEXTLENGTH) {
        M.Result = static_cast<LRESULT>(s.size());
        return;
      }
      // WParam is the buffer size including the terminator: 5 with "Banana" copies "Bana" plus NUL
      // and answers 4. A size of 0 copies nothing and answers 0.
      const size_t n = std::min(s.size(), M.WParam > 0 ? static_cast<size_t>(M.WParam) - 1 : 0);
      char* out = reinterpret_cast<char*>(M.LParam);
      if (M.WParam > 0) {
        std::copy(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(n), out);
        out[n] = '\0';
      }
      M.Result = static_cast<LRESULT>(n);
      return;
    }
    case WM_SETTEXT: {
      const std::string s = M.LParam ? reinterpret_cast<const char*>(M.LParam) : "";
      // List styles accept only an exact item name or an empty text, which clears the selection.
      // An unknown text leaves the selection alone and answers CB_ERR. Edit styles take any text
      // and select the exact match if there is one.
      if (IsListStyle()) {
        const int found = s.empty() ? -1 : controls::FindItemText(*Items(), s, -1, true);
        if (found >= 0 || s.empty()) SetItemIndex(found);
        M.Result = found >= 0 || s.empty() ? TRUE : CB_ERR;
      } else {
        SetEditText(s);
        FListBox->SetItemIndex(s.empty() ? -1 : controls::FindItemText(*Items(), s, -1, true));
        FSavedIndex = FListBox->ItemIndex();
        Invalidate();
        M.Result = TRUE;
      }
      return;
    }
  }
  TWinControl::Dispatch(M);
}

void TCustomComboBox::DefaultHandler(TMessage& M) {
  if (!FHandle) {
    TWinControl::DefaultHandler(M);
    return;
  }
  switch (M.Msg) {
    case WM_PAINT: controls::PaintMessage(FHandle, M, [this](HDC DC) { PaintCombo(DC); }); return;
    // PaintCombo fills the background itself, so a separate erase would only flicker.
    case WM_ERASEBKGND: M.Result = 1; return;
    case WM_SIZE:
      TWinControl::DefaultHandler(M);
      LayoutSimpleList();
      LayoutEdit();
      return;
    case WM_GETDLGCODE:
      // Arrows and characters are always wanted. All keys are wanted only while the list is open,
      // so Enter, Esc and Tab reach HandleKey instead of the dialog.
      M.Result = DLGC_WANTARROWS | DLGC_WANTCHARS | (FDroppedDown ? DLGC_WANTALLKEYS : 0);
      return;
    case WM_SETFOCUS:
      if (FEditHandle) {
        // The edit part takes the focus, its text selected; it tells of the focus itself.
        ::SetFocus(FEditHandle);
        if (FEditHandle && GetFocus() == FEditHandle) SendMessage(FEditHandle, EM_SETSEL, 0, -1);
        return;
      }
      FFocusLook = true;
      Invalidate();
      Notify(CBN_SETFOCUS);
      return;
    case WM_KILLFOCUS:
      // The focus moving into the edit part is not a loss for the combo.
      if (FEditHandle && reinterpret_cast<HWND>(M.WParam) == FEditHandle) return;
      LoseFocus();
      return;
    case WM_CUT:
    case WM_COPY:
    case WM_PASTE:
    case WM_CLEAR:
    case WM_UNDO:
      // The clipboard commands of the combo are its edit part's.
      if (FEditHandle) M.Result = SendMessage(FEditHandle, M.Msg, M.WParam, M.LParam);
      return;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      // List styles open anywhere on the face, edit styles only on the button. While the list is
      // open, the list holds the capture and sees the clicks itself.
      if (!Focused() && CanFocus()) SetFocus();
      if (FStyle == csSimple || FDroppedDown) return;
      if (IsListStyle() || ButtonRect().Contains(LParamToPoint(M.LParam))) ShowDropDown();
      return;
    }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (HandleKey(static_cast<WORD>(M.WParam), KeyDataToShiftState(M.LParam))) return;
      break;
    case WM_CHAR:
      // List styles with AutoComplete jump to the item matching the typed characters. FTypeAhead
      // and FTypeAheadTime carry the search across keystrokes, and the character is consumed
      // whether or not an item matched.
      if (IsListStyle() && FAutoComplete && M.WParam >= 32 && Items()->Count() > 0) {
        const int current = FDroppedDown ? FListBox->ItemIndex() : ItemIndex();
        const int found =
            controls::TypeAhead(*Items(), FTypeAhead, FTypeAheadTime, static_cast<char32_t>(M.WParam), current);
        if (found >= 0 && found != current) ChangeSelection(found, true);
        return;
      }
      break;
  }
  TWinControl::DefaultHandler(M);
}

static const classes::TPublished<TCustomComboBox, TWinControl> CustomComboBoxInfo;
// Registers the properties and events a stored TComboBox definition can set, with their default
// values. Style is listed before the others.
static const classes::TPublished<TComboBox, TCustomComboBox> ComboBoxInfo([](classes::TPublisher<TComboBox>& p) {
  p.Enum("Style", &TComboBox::Style, &TComboBox::SetStyle).Default(csDropDown);
  p.Object("Items", &TComboBox::Items, &TComboBox::SetItems);
  p.Int("ItemIndex", &TComboBox::ItemIndex, &TComboBox::SetItemIndex).Default(-1);
  p.Int("DropDownCount", &TComboBox::DropDownCount, &TComboBox::SetDropDownCount).Default(8);
  p.Bool("Sorted", &TComboBox::Sorted, &TComboBox::SetSorted).Default(false);
  p.Int("ItemHeight", &TComboBox::ItemHeight, &TComboBox::SetItemHeight).Default(16);
  p.Bool("AutoComplete", &TComboBox::AutoComplete, &TComboBox::SetAutoComplete).Default(true);
  p.Bool("AutoDropDown", &TComboBox::AutoDropDown, &TComboBox::SetAutoDropDown).Default(false);
  p.Enum("CharCase", &TComboBox::CharCase, &TComboBox::SetCharCase).Default(ecNormal);
  p.Int("MaxLength", &TComboBox::MaxLength, &TComboBox::SetMaxLength).Default(0);
  p.Event("OnChange", &TComboBox::OnChange);
  p.Event("OnSelect", &TComboBox::OnSelect);
  p.Event("OnDropDown", &TComboBox::OnDropDown);
  p.Event("OnCloseUp", &TComboBox::OnCloseUp);
  p.Event("OnDrawItem", &TComboBox::OnDrawItem);
  p.Event("OnMeasureItem", &TComboBox::OnMeasureItem);
});
