/*
 * A report-capable list view that adds a frame, disabled-state colouring, optional stretching of
 * the last column, owner-drawn header sections with a sort arrow, a hover info tip, checkbox
 * change events and context menus opened by mouse or keyboard. CreateWnd applies colours and
 * header formats, then posts FCLV_UPDATEHEADER so WndProc reapplies the formats once queued
 * messages have run. WndProc passes the header's WM_DRAWITEM to DrawHeaderSection, which sets up
 * the DC and calls DefaultDrawHeaderSection. That method reads FSortedColumn, FSortedDescending
 * and FHeaderSortDisplayMode. For context menus, NM_RCLICK and the keyboard paths set FMenuHandled
 * so that WMContextMenu does not open a second menu; WMRButtonUp clears the flag again.
 */
#include "controls/shell/FcListVw.h"

#include <algorithm>

#include "platform/controls/Forms.h"
#include "platform/gdi/DC.h"
#include "platform/os/Input.h"
#include "platform/os/Messages.h"
#include "platform/os/Painting.h"
#include "platform/os/SystemMetrics.h"
#include "platform/os/Themes.h"

// Built once on first call and shared by every later caller.
const classes::TEnumInfo& EnumInfo(TFcLVHeaderSortDisplayMode) {
  static const classes::TEnumInfo info{"TFcLVHeaderSortDisplayMode",
                                       {"hsdmNone", "hsdmLeftAlign", "hsdmRightOfText", "hsdmRightAlign"}};
  return info;
}

namespace {

// The square the sort arrow is drawn in, at the left of a text rectangle.
TRect ArrowBox(const TRect& Text) {
  // Side length s comes from the mid-line. Example: Top 0, Bottom 20 gives s 9 and top (20-9)/2-1
  // = 4, so the box is {Left, 4, Left+10, 13}.
  const int s = (Text.Top + Text.Bottom) / 2 - 1;
  const int top = ((Text.Top + Text.Bottom) - s) / 2 - 1;
  return {Text.Left, top, Text.Left + s + 1, top + s};
}

// The box moved so that its right edge lies 5 pixels inside Right.
TRect ArrowBoxAtRight(TRect Box, int Right) {
  // Keeps the width. Example: a box 10 wide with Right 100 becomes Left 85, Right 95.
  const int w = Box.Width();
  Box.Right = Right - 5;
  Box.Left = Box.Right - w;
  return Box;
}

void DrawSortArrow(TCanvas* Canvas, const TRect& Box, bool Descending) {
  // The triangle is 3/4 of the box height and 2h-1 wide, so the apex sits on an exact middle
  // pixel. Example: box height 9 gives h 6, w 11, apex x at x+5.
  const int h = (Box.Bottom - Box.Top) * 3 / 4;
  const int w = 2 * h - 1;
  const int x = Box.Left, y = Box.Bottom - h;
  // Pen and brush share one colour, so the outline and the fill are a single solid shape.
  Canvas->Pen()->SetColor(clBtnShadow);
  Canvas->Brush()->SetStyle(bsSolid);
  Canvas->Brush()->SetColor(clBtnShadow);
  // Descending points the apex down with the base along y; ascending points it up with the base
  // along y+h-1.
  if (Descending) Canvas->Polygon({{x + w / 2, y + h - 1}, {x, y}, {x + w - 1, y}});
  else Canvas->Polygon({{x + w / 2, y}, {x, y + h - 1}, {x + w - 1, y + h - 1}});
}

}  // namespace

// The header canvas is owned here and holds a DC only while DrawHeaderSection runs.
TFcCustomListView::TFcCustomListView(TComponent* AOwner)
    : TFcFramedView<TCustomListView>(AOwner), FHeaderCanvas(std::make_unique<TCanvas>()) {}

TFcCustomListView::~TFcCustomListView() = default;

// ---- frame and colours ----

void TFcCustomListView::RepaintFrame() {
  // While properties are being streamed in, frame repaints are skipped.
  if (HasState(csLoading)) return;
  TFcFramedView<TCustomListView>::RepaintFrame();
}

void TFcCustomListView::FrameVisibleChanged() {
  // FSettingController is true only inside SetFrameController, so visibility notices raised by
  // swapping the controller are dropped.
  if (!FSettingController) TFcFramedView<TCustomListView>::FrameVisibleChanged();
}

void TFcCustomListView::SetFrameController(TFcFrameController* Value) {
  FSettingController = true;
  try {
    TFcFramedView<TCustomListView>::SetFrameController(Value);
  } catch (...) {
    FSettingController = false;
    throw;
  }
  FSettingController = false;
}

void TFcCustomListView::SendBackgroundColors() {
  // Without a window there is nothing to send; CreateWnd calls this again once the handle exists.
  if (!HandleAllocated()) return;
  // ColorToRGB resolves system colours to a concrete RGB. The list and the item text use the same
  // background, so no band shows behind the text.
  SendMessage(Handle(), LVM_SETBKCOLOR, 0, static_cast<LPARAM>(ColorToRGB(Color())));
  SendMessage(Handle(), LVM_SETTEXTBKCOLOR, 0, static_cast<LPARAM>(ColorToRGB(Color())));
}

void TFcCustomListView::CMColorChanged(TMessage& Message) {
  TFcFramedView<TCustomListView>::CMColorChanged(Message);
  SendBackgroundColors();
}

void TFcCustomListView::CMParentColorChanged(TMessage& Message) {
  TFcFramedView<TCustomListView>::CMParentColorChanged(Message);
  if (ParentColor()) TakeNormalColor();
  if (FrameVisible()) RepaintFrame();
}

bool TFcCustomListView::IsCustomDrawn(TCustomDrawTarget Target, TCustomDrawStage Stage) {
  // While the control is disabled at run time, custom drawing is forced on for every target and
  // stage, so CustomDrawItem always gets to paint the disabled colour.
  if (!Enabled() && !HasState(csDesigning)) return true;
  return TFcFramedView<TCustomListView>::IsCustomDrawn(Target, Stage);
}

bool TFcCustomListView::CustomDrawItem(TListItem* Item, TCustomDrawState State, TCustomDrawStage Stage) {
  const bool result = TFcFramedView<TCustomListView>::CustomDrawItem(Item, State, Stage);
  // This runs after the base call, so the disabled brush overrides whatever the base chose.
  if (!Enabled() && !HasState(csDesigning)) Canvas()->Brush()->SetColor(DisabledColor());
  return result;
}

// ---- window, bounds and the last column ----

void TFcCustomListView::CreateWnd() {
  TFcFramedView<TCustomListView>::CreateWnd();
  SendBackgroundColors();
  // This may return early if the header does not exist yet; the posted message below repeats it
  // later.
  UpdateHeaderSortDisplay();
  PostMessage(Handle(), FCLV_UPDATEHEADER, 0, 0);
}

void TFcCustomListView::Loaded() {
  TFcFramedView<TCustomListView>::Loaded();
  if (FStretchLastColumn) {
    // FLoadingColumns makes ResizeLastColumn reserve the vertical scroll bar width during this
    // first sizing.
    FLoadingColumns = true;
    ResizeLastColumn();
    FLoadingColumns = false;
  }
}

void TFcCustomListView::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  // Compared before the base call, because the getters report the new bounds afterwards.
  const bool changed = ALeft != Left() || ATop != Top() || AWidth != Width() || AHeight != Height();
  TFcFramedView<TCustomListView>::SetBounds(ALeft, ATop, AWidth, AHeight);
  if (changed && HeaderHandle()) ResizeLastColumn();
}

void TFcCustomListView::SetViewStyle(TViewStyle Value) {
  if (Value == ViewStyle()) return;
  TFcFramedView<TCustomListView>::SetViewStyle(Value);
  if (Value == vsReport) UpdateHeaderSortDisplay();
}

void TFcCustomListView::SetStretchLastColumn(bool Value) {
  if (FStretchLastColumn == Value) return;
  FStretchLastColumn = Value;
  ResizeLastColumn();
}

void TFcCustomListView::ResizeLastColumn() {
  const int count = Columns()->Count();
  // Nothing is done unless stretching is on, the view is report style, the control is not being
  // destroyed and at least one column exists.
  if (!FStretchLastColumn || ViewStyle() != vsReport || HasState(csDestroying) || count == 0) return;
  // Update locking is paired with EndUpdate on both the normal and the exception path.
  Items()->BeginUpdate();
  try {
    int sum = 0;
    // This sums every column except the last.
    for (int c = 0; c + 1 < count; ++c) sum += Column(c)->Width();
    int available = ClientWidth();
    // Example: ClientWidth 400, other columns 100+150, scroll bar 17, empty list: available 383,
    // rest 133. If rest were 4 or less, the width would be 5. If the sum reaches available, the
    // last column is left alone.
    if (Items()->Count() == 0 || FLoadingColumns) available -= GetSystemMetrics(SM_CXVSCROLL);
    if (sum < available) {
      const int rest = available - sum;
      Column(count - 1)->SetWidth(rest <= 4 ? 5 : rest);
    }
  } catch (...) {
    Items()->EndUpdate();
    throw;
  }
  Items()->EndUpdate();
}

// ---- the header and its sort arrow ----

void TFcCustomListView::SetHeaderSortDisplayMode(TFcLVHeaderSortDisplayMode Value) {
  if (FHeaderSortDisplayMode == Value) return;
  // The common controls run here are past 4.70, where owner-drawn sections are offered.
  FHeaderSortDisplayMode = Value;
  UpdateHeaderSortDisplay();
  // Every section's format may have changed, so the whole header is invalidated rather than one
  // section.
  if (HeaderHandle()) InvalidateRect(HeaderHandle(), nullptr, TRUE);
}

void TFcCustomListView::InvalidateHeaderSection(int Index) {
  // A negative index, such as no sorted column, is ignored. An index the header rejects returns 0
  // and invalidates nothing.
  if (!HeaderHandle() || Index < 0) return;
  TRect r;
  if (SendMessage(HeaderHandle(), HDM_GETITEMRECT, static_cast<WPARAM>(Index), reinterpret_cast<LPARAM>(&r)))
    InvalidateRect(HeaderHandle(), &r, TRUE);
}

void TFcCustomListView::SetSortedColumn(int Value) {
  if (FSortedColumn == Value) return;
  // The old section is invalidated while FSortedColumn still holds the old index.
  InvalidateHeaderSection(FSortedColumn);
  InvalidateHeaderSection(Value);
  FSortedColumn = Value;
  if (HeaderHandle()) UpdateHeaderSortDisplay();
}

void TFcCustomListView::SetSortedDescending(bool Value) {
  if (FSortedDescending == Value) return;
  InvalidateHeaderSection(FSortedColumn);
  FSortedDescending = Value;
  if (HeaderHandle() && FSortedColumn >= 0) UpdateHeaderSortDisplay();
  // UpdateWindow paints the invalidated section now rather than on a later WM_PAINT.
  if (HeaderHandle()) UpdateWindow(HeaderHandle());
}

void TFcCustomListView::UpdateHeaderSortDisplay() {
  // FHeaderUpdateLock blocks re-entry. HDM_SETITEM makes the header send change notifications, and
  // HeaderNotify answers those by calling this method again.
  if (!HandleAllocated() || ViewStyle() != vsReport || FHeaderUpdateLock > 0 || !HeaderHandle()) return;
  ++FHeaderUpdateLock;
  for (int c = Columns()->Count() - 1; c >= 0; --c) {
    HDITEM item;
    item.mask = HDI_FORMAT;
    SendMessage(HeaderHandle(), HDM_GETITEM, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&item));
    // Only the justification bits are kept. Owner-draw mode drops the string and image flags so
    // WM_DRAWITEM paints everything; hsdmNone restores the string, plus the image when the column
    // has one and small images exist.
    const int justify = item.fmt & HDF_JUSTIFYMASK;
    if (FHeaderSortDisplayMode != hsdmNone) item.fmt = justify | HDF_OWNERDRAW;
    else item.fmt = HDF_STRING | justify | (Column(c)->ImageIndex() != -1 && SmallImages() ? HDF_IMAGE : 0);
    SendMessage(HeaderHandle(), HDM_SETITEM, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&item));
  }
  --FHeaderUpdateLock;
  InvalidateRect(HeaderHandle(), nullptr, TRUE);
}

void TFcCustomListView::DrawHeaderSection(const DRAWITEMSTRUCT& Item) {
  // SaveDC/RestoreDC undo the font, brush and clip changes made while drawing. The canvas is
  // detached first so it never keeps the header's DC.
  const int saved = SaveDC(Item.hDC);
  FHeaderCanvas->SetHandle(Item.hDC);
  try {
    FHeaderCanvas->Font()->Assign(Font());
    FHeaderCanvas->Font()->SetColor(clBtnText);
    FHeaderCanvas->Brush()->SetColor(clBtnFace);
    TRect r = Item.rcItem;
    // With the themed look, the fill is skipped so the theme's section background stays visible.
    if (!ThemedLook()) {
      FHeaderCanvas->FillRect(r);
      InflateRect(&r, -2, -2);
    }
    DefaultDrawHeaderSection(FHeaderCanvas.get(), static_cast<int>(Item.itemID), r);
  } catch (...) {
    FHeaderCanvas->SetHandle(nullptr);
    RestoreDC(Item.hDC, saved);
    throw;
  }
  FHeaderCanvas->SetHandle(nullptr);
  RestoreDC(Item.hDC, saved);
}

void TFcCustomListView::DefaultDrawHeaderSection(TCanvas* Canvas, int Index, TRect Rect) {
  // The index comes from the header's itemID; anything outside the columns draws nothing.
  if (Index < 0 || Index >= Columns()->Count()) return;
  TListColumn* column = Column(Index);
  const bool themed = ThemedLook();
  // Text is inset 4 pixels from each side, 6 when themed. Drawing is clipped to the section so an
  // arrow cannot spill into the next one.
  TRect text{Rect.Left + 4, Rect.Top, Rect.Right - 4, Rect.Bottom};
  if (themed) InflateRect(&text, -2, 0);
  IntersectClipRect(Canvas->Handle(), Rect.Left, Rect.Top, Rect.Right, Rect.Bottom);
  const bool sorted = Index == FSortedColumn;
  TRect box = ArrowBox(text);
  // The arrow needs a sorted column wider than twice the box. Example: a box 10 wide needs a
  // column wider than 20.
  bool arrow = sorted && 2 * box.Width() < column->Width();
  bool textDrawn = false;

  // The caption: the column's image, then the text single-line with an end ellipsis.
  auto drawCaption = [&](TRect R) {
    if (column->ImageIndex() >= 0 && SmallImages()) {
      SmallImages()->Draw(Canvas, R.Left, R.Top, column->ImageIndex(), Enabled());
      // Text starts 4 pixels after the image.
      R.Left += SmallImages()->Width() + 4;
    }
    TTextFormat format{tfSingleLine, tfVerticalCenter, tfEndEllipsis, tfNoPrefix};
    if (column->Alignment() == taRightJustify) format.Include(tfRight);
    else if (column->Alignment() == taCenter) format.Include(tfCenter);
    Canvas->Brush()->SetStyle(themed ? bsClear : bsSolid);
    Canvas->Brush()->SetColor(clBtnFace);
    std::string caption = column->Caption();
    Canvas->TextRect(R, caption, format);
  };

  switch (FHeaderSortDisplayMode) {
    case hsdmLeftAlign:
      // The text moves 5 pixels right of the box; columns of 15 pixels or less drop the arrow
      // instead.
      if (sorted && column->Width() > 15) text.Left = box.Right + 5;
      else arrow = false;
      break;
    case hsdmRightOfText:
      // Left-justified text is drawn first, then the box is placed 5 pixels past the measured
      // caption. Example: text.Left 4, a 16-pixel image and a 40-pixel caption put box.Left at 69.
      if (column->Alignment() == taLeftJustify) {
        drawCaption(text);
        textDrawn = true;
        int left = text.Left;
        if (column->ImageIndex() >= 0 && SmallImages()) left += SmallImages()->Width() + 4;
        const int w = box.Width();
        box.Left = left + Canvas->TextWidth(column->Caption()) + 5;
        box.Right = box.Left + w;
      } else if (sorted) {
        box = ArrowBoxAtRight(box, text.Right);
        if (column->Alignment() == taRightJustify) {
          text.Right = box.Left - 5;
        } else {
          text.Left += box.Width() + 5;
          text.Right -= box.Width() + 5;
        }
      }
      break;
    case hsdmRightAlign:
      box = ArrowBoxAtRight(box, text.Right);
      // The box always moves right, but the text is shortened only for the sorted column.
      if (sorted) text.Right = box.Left - 5;
      break;
    case hsdmNone: arrow = false; break;
  }
  // textDrawn stops the left-justified right-of-text case from drawing its caption twice.
  if (!textDrawn) drawCaption(text);
  if (arrow) DrawSortArrow(Canvas, box, FSortedDescending);
}

void TFcCustomListView::HeaderNotify(TMessage& Message) {
  const auto* hdr = reinterpret_cast<NMHDR*>(Message.LParam);
  // A click invalidates the whole header before the base handler runs.
  if (hdr->code == HDN_ITEMCLICK && HeaderHandle()) InvalidateRect(HeaderHandle(), nullptr, TRUE);
  TFcFramedView<TCustomListView>::HeaderNotify(Message);
  switch (hdr->code) {
    case HDN_BEGINTRACK:
    case HDN_ENDTRACK:
    case HDN_ITEMCHANGED:
      // Formats are reapplied after tracking or item changes. The call made by HDM_SETITEM's own
      // notifications returns early because of the lock.
      UpdateHeaderSortDisplay();
      if (FrameVisible()) Invalidate();
      break;
    default: break;
  }
  // After a divider drag or double-click, the last column is stretched again to fill the rest.
  if (hdr->code == HDN_ENDTRACK || hdr->code == HDN_DIVIDERDBLCLICK) ResizeLastColumn();
}

// ---- messages ----

void TFcCustomListView::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    // Posted from CreateWnd and handled entirely here; the base never sees it.
    case FCLV_UPDATEHEADER:
      UpdateHeaderSortDisplay();
      return;
    case WM_MOUSEMOVE:
    case CM_MOUSEENTER:
      TFcFramedView<TCustomListView>::WndProc(Message);
      UpdateInfoTip();
      return;
    case CM_MOUSELEAVE:
      TFcFramedView<TCustomListView>::WndProc(Message);
      HideInfoTip();
      return;
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(Message.LParam);
      // The list view is the header's parent, so owner-draw requests from the header arrive here.
      // Other WM_DRAWITEMs go to the base, and Result 1 reports the item as drawn.
      if (item && HeaderHandle() && item->hwndItem == HeaderHandle()) {
        DrawHeaderSection(*item);
        Message.Result = 1;
        return;
      }
      break;
    }
    default: break;
  }
  TFcFramedView<TCustomListView>::WndProc(Message);
}

void TFcCustomListView::UpdateInfoTip() {
  // Without a handler, no tip is shown or hidden.
  if (!OnInfoTip) return;
  TPoint pos;
  GetCursorPos(&pos);
  pos = ScreenToClient(pos);
  TListItem* item = GetItemAt(pos.X, pos.Y);
  // The tip is hidden at design time, when no item is under the cursor, or when the application is
  // inactive.
  if (HasState(csDesigning) || !item || !Application || !Application->Active()) {
    HideInfoTip();
    return;
  }
  // The text starts as the item's first-column text before OnInfoTip is called.
  std::string text = ItemText(item->Index(), 0);
  OnInfoTip(this, item, text);
  if (!FInfoTip) {
    // Created on first use with no owner and kept in FInfoTip; the hint colour is set only at
    // creation.
    FInfoTip = std::make_unique<THintWindow>(nullptr);
    FInfoTip->SetColor(Application->HintColor());
  }
  FInfoTip->Font()->Assign(Font());
  const TRect bounds = item->DisplayRect(drBounds);
  // The tip is anchored 5 pixels right of and 3 pixels above the item's bottom-left corner, in
  // screen coordinates.
  const TPoint at = ClientToScreen(TPoint{bounds.Left + 5, bounds.Bottom - 3});
  // The width limit is the screen width, or 1024 when Screen is null.
  TRect r = FInfoTip->CalcHintRect(Screen ? Screen->Width() : 1024, text, nullptr);
  OffsetRect(&r, at.X, at.Y);
  const bool shown = FInfoTip->HandleAllocated() && IsWindowVisible(FInfoTip->Handle());
  // If the tip is visible with the same rectangle and text, it is not reactivated on each mouse
  // move.
  if (shown && r == FInfoTipRect && FInfoTip->Caption() == text) return;
  FInfoTipRect = r;
  FInfoTip->ActivateHint(r, text);
}

void TFcCustomListView::HideInfoTip() {
  // Only the window is released; the object stays for reuse.
  if (FInfoTip && FInfoTip->HandleAllocated()) FInfoTip->ReleaseHandle();
}

void TFcCustomListView::CNNotify(TMessage& Message) {
  auto* hdr = reinterpret_cast<NMHDR*>(Message.LParam);
  Message.Result = 0;
  if (!hdr) return;
  switch (hdr->code) {
    // Returns without the base handler, so the platform's own info tip is never filled in.
    case LVN_GETINFOTIP: return;  // the platform's own info tip is not shown
    case LVN_BEGINDRAG:
    case LVN_BEGINRDRAG: FDragStarted = true; break;
    case LVN_ITEMCHANGED: {
      // These cases call the base here and return, skipping the call at the end so the base runs
      // once.
      TFcFramedView<TCustomListView>::CNNotify(Message);
      const auto* n = reinterpret_cast<const NMLISTVIEW*>(hdr);
      if (!Checkboxes() || !(n->uChanged & LVIF_STATE)) return;
      const UINT image = n->uNewState & LVIS_STATEIMAGEMASK;
      if ((n->uOldState & LVIS_STATEIMAGEMASK) == image) return;
      // In a checkbox list, state image 1 is unchecked and 2 is checked. OnItemChecked fires only
      // when the state image actually switched to one of them.
      if (image == IndexToStateImageMask(2) || image == IndexToStateImageMask(1))
        DoItemChecked(Items()->Item(n->iItem));
      return;
    }
    case LVN_ITEMCHANGING: {
      TFcFramedView<TCustomListView>::CNNotify(Message);
      const auto* n = reinterpret_cast<const NMLISTVIEW*>(hdr);
      // A non-zero result vetoes the change. If the base already vetoed it, OnItemChecking is not
      // asked.
      if (Message.Result != 0 || !Checkboxes() || !(n->uChanged & LVIF_STATE)) return;
      const UINT image = n->uNewState & LVIS_STATEIMAGEMASK;
      if ((n->uOldState & LVIS_STATEIMAGEMASK) == image) return;
      if (image == IndexToStateImageMask(2) || image == IndexToStateImageMask(1))
        if (!CanChangeItemCheck(Items()->Item(n->iItem), image == IndexToStateImageMask(2))) Message.Result = 1;
      return;
    }
    case NM_RCLICK: {
      TPoint pos;
      GetCursorPos(&pos);
      pos = ScreenToClient(pos);
      // FRightClicked is true only for the ShowContextMenuAt call, and only when an item lies
      // under the cursor.
      if (GetItemAt(pos.X, pos.Y)) FRightClicked = true;
      ShowContextMenuAt(pos);
      FRightClicked = false;
      break;
    }
    default: break;
  }
  TFcFramedView<TCustomListView>::CNNotify(Message);
}

void TFcCustomListView::DoItemChecked(TListItem* Item) {
  if (OnItemChecked) OnItemChecked(this, Item);
}

bool TFcCustomListView::CanChangeItemCheck(TListItem* Item, bool Checked) {
  bool allow = true;
  // The change is refused only if the handler clears allow.
  if (OnItemChecking) OnItemChecking(this, Item, allow, Checked);
  return allow;
}

// ---- context menus ----

void TFcCustomListView::PopupAt(TPopupMenu* Menu, TPoint ClientPos) {
  const TPoint screen = ClientToScreen(ClientPos);
  // WM_CANCELMODE ends any mouse capture or mode before the menu's own loop starts.
  SendMessage(Handle(), WM_CANCELMODE, 0, 0);
  Menu->SetPopupComponent(this);
  Menu->Popup(screen.X, screen.Y);
}

void TFcCustomListView::GeneralPopup(TPoint Pos) {
  bool handled = false;
  DoContextPopup(Pos, handled);
  // Nothing pops up if DoContextPopup handled it or the menu does not auto-pop. FMenuHandled is
  // set either way so WMContextMenu stays quiet.
  if (!handled && PopupMenu() && PopupMenu()->AutoPopup()) PopupAt(PopupMenu(), Pos);
  FMenuHandled = true;
}

void TFcCustomListView::ShowContextMenuAt(TPoint Pos) {
  // Right-click on an item uses the click point. The keyboard path uses the focused item's icon
  // centre if it is selected, then the first selected item, and otherwise the general menu.
  if (FRightClicked) {
    ShowItemContextMenu(Pos);
    return;
  }
  TListItem* focused = ItemFocused();
  if (!focused) {
    GeneralPopup(Pos);
    return;
  }
  auto iconCentre = [](TListItem* Item) {
    const TRect r = Item->DisplayRect(drIcon);
    return TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
  };
  if (focused->Selected()) ShowItemContextMenu(iconCentre(focused));
  else if (TListItem* selected = Selected()) ShowItemContextMenu(iconCentre(selected));
  else GeneralPopup(Pos);
}

void TFcCustomListView::DoItemContextMenu(TListItem* Item, TPoint Pos, TPopupMenu*& Menu) {
  if (OnItemContextMenu) OnItemContextMenu(this, Item, Pos, Menu);
}

void TFcCustomListView::ShowItemContextMenu(TPoint Pos) {
  TPopupMenu* menu = PopupMenu();
  // The handler may replace the menu or set it to null; null shows nothing, but FMenuHandled is
  // still set.
  DoItemContextMenu(ItemFocused(), Pos, menu);
  FMenuHandled = true;
  if (menu) PopupAt(menu, Pos);
}

void TFcCustomListView::KeyDown(WORD& Key, TShiftState Shift) {
  // The Apps key alone or Shift+F10 opens the menu. Key is zeroed before the base sees it.
  if ((Key == VK_APPS && Shift.Empty()) || (Key == VK_F10 && Shift == TShiftState{ssShift})) {
    Key = 0;
    ShowContextMenuAt(TPoint{0, 0});
  }
  TFcFramedView<TCustomListView>::KeyDown(Key, Shift);
}

void TFcCustomListView::WMContextMenu(TMessage& Message) {
  // Nothing is shown if a menu already opened for this click, or if there is no selection or
  // focused item.
  if (HasState(csDesigning) || FMenuHandled || !Selected() || !ItemFocused()) return;
  // Screen coordinates are signed 16-bit so they can be negative on other monitors; (-1,-1) marks
  // a keyboard-generated message.
  const auto x = static_cast<int16_t>(LOWORD(Message.LParam));
  const auto y = static_cast<int16_t>(HIWORD(Message.LParam));
  if (x == -1 && y == -1) ShowContextMenuAt(TPoint{0, 0});
  else ShowItemContextMenu(ScreenToClient(TPoint{x, y}));
}

void TFcCustomListView::WMRButtonUp(TMessage& Message) {
  TPopupMenu* menu = PopupMenu();
  // FMenuHandled is cleared on every path, so the next right-click starts fresh.
  if (!FMenuHandled || !menu) {
    TFcFramedView<TCustomListView>::WMRButtonUp(Message);
    FMenuHandled = false;
    return;
  }
  // The menu is detached for the default handling, so the platform does not open it again.
  SetPopupMenu(nullptr);
  try {
    TFcFramedView<TCustomListView>::WMRButtonUp(Message);
  } catch (...) {
    SetPopupMenu(menu);
    FMenuHandled = false;
    throw;
  }
  SetPopupMenu(menu);
  FMenuHandled = false;
}

// ---- the wheel ----

bool TFcCustomListView::WheelScroll(bool Down) {
  TCustomImageList* images = ViewStyle() == vsIcon ? LargeImages() : SmallImages();
  // One line is the current view's image height, or the text height when there are no images.
  const int step = images ? images->Height() : Canvas()->TextHeight("Wg");
  UINT lines = 3;
  SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
  // Example: 3 lines with 16-pixel images scroll 48 pixels. 3 is only the starting value before
  // the system setting is read.
  const int dy = static_cast<int>(lines % 256) * step;
  Scroll(0, Down ? dy : -dy);
  // Always true, so the wheel message counts as handled.
  return true;
}

bool TFcCustomListView::DoMouseWheelDown(TShiftState, TPoint) { return WheelScroll(true); }
bool TFcCustomListView::DoMouseWheelUp(TShiftState, TPoint) { return WheelScroll(false); }

// The framed list publishes nothing itself: the shell list publishes its properties.
static const classes::TPublished<TFcCustomListView, TCustomListView> FcCustomListViewInfo;
