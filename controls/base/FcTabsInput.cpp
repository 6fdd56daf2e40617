// The tab control's selection and input: the veto, the TabIndex setter with its events,
// bringing a row next to the card, keys and accelerators, mouse selection, hot tracking and tab
// hints, drag reordering with its XOR indicator and auto-scroll, and the close request.
#include <algorithm>

#include "controls/base/FcGrafx.h"
#include "controls/base/FcTabs.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/Forms.h"
#include "platform/gdi/Blit.h"
#include "platform/os/Input.h"
#include "platform/os/Timers.h"
#include "platform/os/WindowDC.h"
#include "platform/os/Painting.h"

namespace {
constexpr UINT_PTR HotTrackTimerId = 1;
constexpr UINT HotTrackInterval = 60;
constexpr UINT AutoScrollFirstDelay = 400;
constexpr UINT AutoScrollInterval = 300;
}  // namespace

// ---- selection ----

bool TFcCustomTabControl::CanChange(int Index) {
  if (Index < 0 || Index >= FTabs->Count()) return false;
  const TFcTabData* tab = FTabs->Items(Index);
  bool allowed = tab->Visible && (tab->Enabled || HasState(csDesigning));
  if (allowed && Index != FTabIndex) FireChanging(Index, allowed);
  return allowed;
}

void TFcCustomTabControl::SetTabIndex(int Value) {
  if (HasState(csLoading) || HasState(csReading) || IsTabChangeSuppressed()) {
    FTabIndex = Value;
    return;
  }
  UpdateLayout();
  const int oldIndex = FTabIndex, oldFirst = FFirstShownTab;
  if (Value < 0 || Value >= FTabs->Count()) {
    FTabIndex = -1;
    Invalidate();
  } else if (Value == FTabIndex || FInternalChange || CanChange(Value)) {
    FTabIndex = Value;
    if (FMultiLine) {
      BringRowToFront(Value);
    } else if (FScrollingNeeded) {
      if (Value < FFirstShownTab) {
        FFirstShownTab = Value;
      } else {
        while (FFirstShownTab < Value && !TabFullyShown(Value)) ++FFirstShownTab;
      }
    }
  }
  if (FTabIndex != oldIndex || FFirstShownTab != oldFirst) {
    FRegionCache->Clear();
    Invalidate();
    InvalidateStripButtons();
  }
  if (FTabIndex != oldIndex && FTabIndex >= 0) {
    TabChanged();
    FireChange();
    FirePageChange();
  }
  InvalidateStripButtons();
  UpdateActiveTabCloseButton();
}

void TFcCustomTabControl::BringRowToFront(int Index) {
  const int selected = FTabs->Items(Index)->Row;
  if (selected == 0) return;
  int highest = 0;
  for (int i = 0; i < FTabs->Count(); ++i)
    if (FTabs->Items(i)->Visible) highest = std::max(highest, FTabs->Items(i)->Row);
  const int depth = TabDepth();
  for (int i = 0; i < FTabs->Count(); ++i) {
    TFcTabData* tab = FTabs->Items(i);
    if (!tab->Visible) continue;
    tab->Row = ((tab->Row - selected) % (highest + 1) + highest + 1) % (highest + 1);
    tab->Top = depth - FFixedDimension - tab->Row * (FFixedDimension - FRowOverlap);
    tab->Bottom = tab->Top + FFixedDimension;
  }
  FRegionCache->Clear();
}

void TFcCustomTabControl::RequestTabClose() {
  if (FTabIndex == -1) return;
  bool allow = false;
  if (OnClose) OnClose(this, allow);
  if (allow) CloseActiveTab();
}

// ---- keyboard ----

int TFcCustomTabControl::NextSelectable(int From, bool Forward) {
  const int count = FTabs->Count();
  // With no tab selected the search starts at the first tab going forward, at the last going back.
  int i = From >= 0 ? From : Forward ? -1 : count;
  // At most Count steps: with nothing acceptable (or no tab selected) the search still ends.
  for (int step = 0; step < count; ++step) {
    i = Forward ? (i + 1) % count : (i - 1 + count) % count;
    if (i == From) break;
    if (CanChange(i)) return i;
  }
  return From;
}

void TFcCustomTabControl::KeyDown(WORD& Key, TShiftState Shift) {
  TCustomControl::KeyDown(Key, Shift);
  const int count = FTabs->Count();
  if (count == 0) return;
  const bool standard = FTabSequence == tsStandard;
  int result = FTabIndex;
  switch (Key) {
    case VK_HOME:
    case VK_END: {
      const bool exchanged = (FTabOrientation == toLeft) == standard;
      const bool fromStart = (Key == VK_HOME) != exchanged;
      if (fromStart) {
        for (int i = 0; i < count && i != FTabIndex; ++i)
          if (CanChange(i)) {
            result = i;
            break;
          }
      } else {
        for (int i = count - 1; i >= 0 && i != FTabIndex; --i)
          if (CanChange(i)) {
            result = i;
            break;
          }
      }
      break;
    }
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: {
      const bool backKey = Key == VK_LEFT || Key == VK_UP;
      const bool next = FTabOrientation == toLeft ? backKey == standard : backKey != standard;
      result = NextSelectable(FTabIndex, next);
      break;
    }
    default:
      return;
  }
  if (result != FTabIndex) {
    WithInternalChange([&] { SetTabIndex(result); });
    FireTabClick();
  }
}

int TFcCustomTabControl::AcceleratorTab(UINT Ch) {
  for (int i = 0; i < FTabs->Count(); ++i) {
    const TFcTabData* tab = FTabs->Items(i);
    if (tab->Enabled && tab->Visible && IsAccel(Ch, tab->Caption)) return i;
  }
  return -1;
}

void TFcCustomTabControl::CMDialogChar(TMessage& Message) {
  const int tab = CanFocus() ? AcceleratorTab(static_cast<UINT>(Message.WParam)) : -1;
  if (tab < 0) {
    TCustomControl::CMDialogChar(Message);
    return;
  }
  Message.Result = 1;
  SetFocus();
  if (!Focused()) return;
  SetTabIndex(tab);
  if (FTabIndex == tab) FireTabClick();
}

void TFcCustomTabControl::WndProc(TMessage& Message) {
  if (Message.Msg == WM_GETDLGCODE) {
    Message.Result = DLGC_WANTARROWS;
    return;
  }
  if (Message.Msg == WM_TIMER && Message.WParam == HotTrackTimerId) {
    HotTrackTick();
    return;
  }
  if (Message.Msg == CM_DESIGNHITTEST) {
    Message.Result = TakesDesignMouse(Message.WParam, LParamToPoint(Message.LParam)) ? 1 : 0;
    return;
  }
  TCustomControl::WndProc(Message);
}

// ---- mouse ----

bool TFcCustomTabControl::TakesDesignMouse(WPARAM Keys, TPoint At) {
  // A press the control took keeps the mouse until its release, so the capture it set is
  // released here and not left behind with the designer.
  if (ControlState().Contains(csLButtonDown)) return true;
  // Only the left button switches tabs; the others go to the designer wherever they are.
  if ((Keys & (MK_RBUTTON | MK_MBUTTON)) != 0) return false;
  const int tab = TabAtPos(At.X, At.Y);
  return tab >= 0 && tab != FTabIndex;
}

void TFcCustomTabControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // At design time a disabled tab is chosen like any other, and only by the left button.
  const bool designing = HasState(csDesigning);
  if (designing ? Button == mbLeft : Enabled()) {
    const int tab = TabAtPos(X, Y);
    FDragSource = tab;
    if (tab >= 0 && (FTabs->Items(tab)->Enabled || designing)) {
      // A click on the active tab focuses the control; another tab is selected without it, so a
      // page control can hand the focus to the new page's first control.
      bool proceed = true;
      if (TabStop() && tab == FTabIndex && !designing && CanFocus()) {
        SetFocus();
        proceed = Focused();
      }
      if (proceed) {
        SetTabIndex(tab);
        if (FTabIndex == tab) FireTabClick();
      }
    }
  }
  TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TFcCustomTabControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseUp(Button, Shift, X, Y);
  if (Button == mbLeft && !Dragging()) FDragSource = -1;
}

void TFcCustomTabControl::MouseMove(TShiftState Shift, int X, int Y) {
  TCustomControl::MouseMove(Shift, X, Y);
  // Tabs are not dragged into another order at design time: the designer would not keep it.
  if (FAllowTabDragging && !HasState(csDesigning) && Shift.Contains(ssLeft) && FDragSource >= 0 && FDragSource < FTabs->Count() &&
      FTabs->Items(FDragSource)->Enabled && !Dragging()) {
    BeginDrag(false);
    return;
  }
  if (HasState(csDesigning) || (!FHotTrack && !FTabHints)) return;
  const int tab = TabAtPos(X, Y);
  if (tab >= 0) {
    if (tab != FHotTab) StartHotTracking(tab);
    return;
  }
  const bool inArea = TabArea().Contains({X, Y});
  if (FTabHints && (FHotTab >= 0 || inArea) && Application) Application->CancelHint();
  EndHotState();
  if (FTabHints && inArea) SetHint("");
}

void TFcCustomTabControl::StartHotTracking(int Tab) {
  FHotTab = Tab;
  if (FHotTrack) InvalidateHotTabs();
  if (FTabHints) {
    if (Application) Application->CancelHint();
    SetHint(FTabs->Items(Tab)->Hint);
  }
  if (!FHotTimer && HandleAllocated()) FHotTimer = SetTimer(Handle(), HotTrackTimerId, HotTrackInterval, nullptr);
}

void TFcCustomTabControl::EndHotState() {
  if (FHotTimer) {
    if (HandleAllocated()) KillTimer(Handle(), HotTrackTimerId);
    FHotTimer = 0;
  }
  const bool wasHot = FHotTab >= 0;
  FHotTab = -1;
  if (wasHot) InvalidateHotTabs();
  if (FTabHints) SetHint(FSavedHint);
}

void TFcCustomTabControl::InvalidateHotTabs() {
  if (!HandleAllocated()) return;
  // The tab area without the row along the card, where the card frame and its shadow begin.
  FHotOnlyRepaint = true;
  TRect area = TabArea();
  area.Right += 1;
  InvalidateRect(Handle(), &area, false);
}

void TFcCustomTabControl::HotTrackTick() {
  TPoint cursor;
  GetCursorPos(&cursor);
  const TPoint p = ScreenToClient(cursor);
  if (TabAtPos(p.X, p.Y) < 0) EndHotState();
}

// ---- dragging a tab ----

void TFcCustomTabControl::DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept) {
  TCustomControl::DragOver(Source, X, Y, State, Accept);
  if (Source != this) return;
  const int tab = TabAtPos(X, Y);
  if (State == dsDragLeave) {
    // Also the last word before a drop: a drop on another tab than the active one is taken.
    // The auto-scroll goes on: held beside the control, the tab scrolls the row.
    EraseDragIndicator();
    FDragTarget = -1;
    Accept = tab >= 0 && tab != FTabIndex;
    return;
  }
  if (tab < 0) {
    StartAutoScroll();
  } else if (FScrollTimer) {
    FScrollTimer->SetEnabled(false);
  }
  Accept = tab >= 0 && tab != FTabIndex;
  if (tab != FDragTarget) {
    EraseDragIndicator();
    FDragTarget = tab;
    if (Accept) {
      FIndicatorRect = DragIndicatorRect(tab);
      DrawDragIndicator(FIndicatorRect);
      FIndicatorShown = true;
    }
  }
}

void TFcCustomTabControl::DragDrop(TObject* Source, int X, int Y) {
  if (FScrollTimer) FScrollTimer->SetEnabled(false);
  EraseDragIndicator();
  FDragTarget = -1;
  FDragSource = -1;
  const int tab = TabAtPos(X, Y);
  if (tab >= 0 && tab != FTabIndex) MoveActiveTab(tab);
  TCustomControl::DragDrop(Source, X, Y);
}

void TFcCustomTabControl::EraseDragIndicator() {
  if (!FIndicatorShown) return;
  DrawDragIndicator(FIndicatorRect);
  FIndicatorShown = false;
}

void TFcCustomTabControl::StartAutoScroll() {
  if (!FScrollTimer) {
    FScrollTimer = std::make_unique<TTimer>(nullptr);
    FScrollTimer->SetEnabled(false);
    FScrollTimer->OnTimer = [this](TObject*) { AutoScrollTick(); };
  }
  if (FScrollTimer->Enabled()) return;
  FScrollTimer->SetInterval(AutoScrollFirstDelay);
  FScrollTimer->SetEnabled(true);
}

void TFcCustomTabControl::AutoScrollTick() {
  FScrollTimer->SetInterval(AutoScrollInterval);
  if (!Dragging()) {
    FScrollTimer->SetEnabled(false);
    return;
  }
  TPoint cursor;
  GetCursorPos(&cursor);
  const TPoint p = ScreenToClient(cursor);
  int direction = 0;
  switch (FTabOrientation) {
    case toTop:
    case toBottom:
      direction = p.X < 0 ? -1 : p.X >= Width() ? 1 : 0;
      break;
    case toLeft:
      direction = p.Y < 0 ? 1 : p.Y >= Height() ? -1 : 0;
      break;
    case toRight:
      direction = p.Y < 0 ? -1 : p.Y >= Height() ? 1 : 0;
      break;
  }
  if (FTabSequence == tsReverse) direction = -direction;
  if (direction == 0) return;
  // The indicator belongs to the old positions: take it away before the tabs move.
  EraseDragIndicator();
  FDragTarget = -1;
  ScrollTabs(direction > 0);
  Update();
}

TRect TFcCustomTabControl::DragIndicatorRect(int Target) {
  const TRect tab = ShiftedTabRect(Target);
  const bool standard = FTabSequence == tsStandard;
  const bool leading = Target < FTabIndex;
  // Along the strip, in the logical frame: the edge facing away from the active tab.
  int edge;
  if (leading) edge = standard ? tab.Left : tab.Right;
  else edge = standard ? tab.Right : tab.Left;
  const int toBody = standard == leading ? 1 : -1;
  if (leading && (FTabStyle == tsDoubleSlant || FTabStyle == tsBackSlant)) edge += toBody * (FFixedDimension / 2);
  if (!leading && (FTabStyle == tsSingleSlant || FTabStyle == tsDoubleSlant)) edge += toBody * (FFixedDimension / 2);
  if (!leading && (FTabStyle == tsCutCorner || FTabStyle == tsRoundCorners || FTabStyle == tsSquareCorners))
    edge += standard ? 1 : -1;
  const TPoint a = LogicalToClient({edge - 8, tab.Top - 2});
  const TPoint b = LogicalToClient({edge + 7, tab.Top + 6});
  return {std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y)};
}

void TFcCustomTabControl::DrawDragIndicator(const TRect& Rect) {
  TWinControl* parent = Parent();
  if (!parent || !parent->HandleAllocated() || Rect.IsEmpty()) return;
  const int w = Rect.Width(), h = Rect.Height();
  TBitmap notch;
  notch.SetSize(w, h);
  TCanvas* canvas = notch.Canvas();
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(XorColors(FDragIndicatorColor, parent->Color()));
  canvas->FillRect({0, 0, w, h});
  // The notch points at the card; drawn for top tabs and turned to the orientation.
  auto turn = [&](TPoint p) -> TPoint {
    switch (FTabOrientation) {
      case toTop:
        return p;
      case toBottom:
        return {p.X, h - p.Y};
      case toLeft:
        return {p.Y, h - p.X};
      case toRight:
        return {w - p.Y, p.X};
    }
    return p;
  };
  canvas->Brush()->SetColor(clBlack);
  canvas->Pen()->SetColor(clBlack);
  canvas->Polygon({turn({0, 0}), turn({8, 8}), turn({0, 8})});
  canvas->Polygon({turn({7, 8}), turn({15, 0}), turn({15, 8})});
  const TPoint origin = parent->ScreenToClient(ClientToScreen({Rect.Left, Rect.Top}));
  HDC dc = GetDC(parent->Handle());
  if (!dc) return;
  BitBlt(dc, origin.X, origin.Y, w, h, canvas->Handle(), 0, 0, SRCINVERT);
  ReleaseDC(parent->Handle(), dc);
}
