// Scrolling a dataset the grid does not hold in full: the vertical bar moves the current
// record (line and page steps past the buffered records, the thumb by record number), the
// horizontal bar and Left/Right scroll columns, the wheel steps one record; external scroll
// bar controls hooked in place of the grid's own; the auto-scroll of a drag selection that
// leaves the data area.
#include "grid/DBGridGd.h"

#include <algorithm>
#include <set>

#include "platform/os/Input.h"
#include "platform/os/ScrollBars.h"
#include "platform/os/Timers.h"

namespace grid {
namespace {
// The scroll bar controls a grid has hooked, so that no second one takes them.
std::set<const TControl*>& HookedBars() {
  // The set is shared by every grid in the process and is created on first use.
  static std::set<const TControl*> bars;
  return bars;
}
}  // namespace
}  // namespace grid

// ---- the scroll bar objects ----

TDBGridGdScrollBar::~TDBGridGdScrollBar() { Release(); }

void TDBGridGdScrollBar::Assign(TPersistent* Source) {
  // Another grid scroll bar gives its visibility, tracking and external bar; any other source goes
  // to the base Assign.
  if (auto* other = dynamic_cast<TDBGridGdScrollBar*>(Source)) {
    SetVisible(other->Visible());
    SetTracking(other->Tracking());
    SetExtScrollBar(other->ExtScrollBar());
    return;
  }
  TPersistent::Assign(Source);
}

void TDBGridGdScrollBar::SetVisibleMode(TScrollBarVisibleModeGd Value) {
  if (FVisibleMode == Value) return;
  FVisibleMode = Value;
  // A hooked external bar follows the new visibility.
  if (FExtScrollBar) FExtScrollBar->SetVisible(Visible());
  // Only the vertical kind refreshes the vertical bar; both kinds relayout the grid.
  if (FKind == sbVertical) FGrid->UpdateVertScrollBar();
  FGrid->LayoutChanged();
}

void TDBGridGdScrollBar::Release() {
  if (!FExtScrollBar) return;
  // The bar gets its own window procedure back and leaves the shared set; the fields are cleared,
  // so a second call does nothing.
  FExtScrollBar->WindowProc = FExtOwnWndProc;
  grid::HookedBars().erase(FExtScrollBar);
  FExtScrollBar = nullptr;
  FExtOwnWndProc = nullptr;
}

void TDBGridGdScrollBar::SetExtScrollBar(TScrollBar* Value) {
  if (Value == FExtScrollBar) return;
  const bool designing = FGrid->HasState(csDesigning);
  // A bar already hooked by another object is refused; the same bar was returned from above, and
  // in design mode there is no check and no hook.
  if (Value && !designing && grid::HookedBars().count(Value))
    throw Exception("Possible " + Value->Name() + " already attached to the other control.");
  Release();
  if (Value && !designing) {
    FExtScrollBar = Value;
    // The bar's own procedure is kept so that ExtWndProc can pass every message on to it.
    FExtOwnWndProc = Value->WindowProc;
    grid::HookedBars().insert(Value);
    Value->WindowProc = [this](TMessage& Message) { ExtWndProc(Message); };
    // The grid is told when the bar is freed, and ExtScrollBarFreed then drops the hook.
    Value->FreeNotification(FGrid);
    Value->SetVisible(Visible());
  }
  // Both bars are refreshed whether a bar was hooked or released.
  FGrid->UpdateVertScrollBar();
  FGrid->UpdateExtHorzScrollBar();
  FGrid->LayoutChanged();
}

void TDBGridGdScrollBar::ExtScrollBarFreed(TComponent* Component) {
  // Notifications for other components are ignored.
  if (Component != FExtScrollBar) return;
  grid::HookedBars().erase(FExtScrollBar);
  FExtScrollBar = nullptr;
  FExtOwnWndProc = nullptr;
}

void TDBGridGdScrollBar::ExtWndProc(TMessage& Message) {
  // Kept: the grid's scrolling may replace this procedure.
  TWndMethod own = FExtOwnWndProc;
  TScrollBar* bar = FExtScrollBar;
  // Only the bar's scroll notifications are passed to the grid.
  const bool scroll = Message.Msg == CN_VSCROLL || Message.Msg == CN_HSCROLL;
  if (scroll && FGrid->HandleAllocated()) {
    // The thumb position in the high word is kept, so that GetScrollInfo can report it as the
    // track position.
    FExtTrackPos = HIWORD(Message.WParam);
    // The grid receives the same scroll code as it would from its own bar.
    FGrid->Perform(FKind == sbVertical ? WM_VSCROLL : WM_HSCROLL, Message.WParam, 0);
  }
  // The saved procedure is used, since the member may change during the grid's scroll.
  own(Message);
  // The bar's own step moved its thumb on; it goes back to where the grid's data stands.
  if (scroll && FExtScrollBar == bar && FGrid->HandleAllocated()) {
    if (FKind == sbVertical) FGrid->UpdateVertScrollBar();
    else FGrid->UpdateExtHorzScrollBar();
  }
}

bool TDBGridGdScrollBar::ScrollBarShown() const {
  // A hooked bar reports its own visibility; the grid's own bar reports its window style bit.
  if (FExtScrollBar) return FExtScrollBar->Visible();
  if (!Visible() || !FGrid->HandleAllocated()) return false;
  const DWORD style = static_cast<DWORD>(GetWindowLong(FGrid->Handle(), GWL_STYLE));
  return (style & (FKind == sbVertical ? WS_VSCROLL : WS_HSCROLL)) != 0;
}

bool TDBGridGdScrollBar::GetScrollInfo(SCROLLINFO& Info) const {
  if (FExtScrollBar) {
    // Only the members that the mask asks for are filled from the external bar.
    if (Info.fMask & SIF_RANGE) {
      Info.nMin = FExtScrollBar->Min();
      Info.nMax = FExtScrollBar->Max();
    }
    if (Info.fMask & SIF_PAGE) Info.nPage = static_cast<UINT>(FExtScrollBar->PageSize());
    if (Info.fMask & SIF_POS) Info.nPos = FExtScrollBar->Position();
    if (Info.fMask & SIF_TRACKPOS) Info.nTrackPos = FExtTrackPos;
    return true;
  }
  // Without a handle the grid's own bar has no info, and false is returned.
  if (!FGrid->HandleAllocated()) return false;
  return ::GetScrollInfo(FGrid->Handle(), FKind == sbVertical ? SB_VERT : SB_HORZ, &Info) != FALSE;
}

void TDBGridGdScrollBar::SetExtParams(int Min, int Max, int Page, int Pos) {
  if (!FExtScrollBar) return;
  // Max is raised to Min when it is below it.
  const int max = std::max(Min, Max);
  // A page larger than the new range is zeroed first, so that the new range is accepted.
  if (FExtScrollBar->PageSize() > max - Min) FExtScrollBar->SetPageSize(0);
  FExtScrollBar->SetParams(std::clamp(Pos, Min, max), Min, max);
  // Min 0, Max 9, Page 15, Pos 12 becomes position 9 in range 0 to 9 with page 9.
  FExtScrollBar->SetPageSize(std::clamp(Page, 0, max - Min));
}

// ---- the grid's scroll messages ----

int TCustomDBGridGd::ScrollTrackPos(int Bar) {
  // SB_VERT picks the vertical bar; any other value picks the horizontal one.
  const TDBGridGdScrollBar* bar = Bar == SB_VERT ? static_cast<TDBGridGdScrollBar*>(FVertScrollBar.get())
                                                 : FHorzScrollBar.get();
  SCROLLINFO si{};
  si.fMask = SIF_TRACKPOS;
  bar->GetScrollInfo(si);
  // The info starts zeroed, so a failed query gives track position 0.
  return si.nTrackPos;
}

void TCustomDBGridGd::WMVScroll(TMessage& Message) {
  Message.Result = 0;
  TDataSet* dataSet = FDataLink->DataSet();
  // If the focus cannot be taken, or the link or data set is missing, the message is ignored.
  if (!TryAcquireFocus() || !FDataLink->Active() || !dataSet) return;
  const int code = LOWORD(Message.WParam);
  switch (code) {
    // Line up moves to just before the first buffered record; with active record 3 it moves by -4.
    case SB_LINEUP: MoveBy(-(FDataLink->ActiveRecord() + 1)); break;
    // Line down moves just past the last buffered record; with 10 records and active record 3 it
    // moves by 7.
    case SB_LINEDOWN: MoveBy(FDataLink->RecordCount() - FDataLink->ActiveRecord()); break;
    case SB_PAGEUP: MoveBy(-VisibleDataRowCount()); break;
    case SB_PAGEDOWN: MoveBy(VisibleDataRowCount()); break;
    case SB_TOP: dataSet->First(); break;
    case SB_BOTTOM: dataSet->Last(); break;
    case SB_THUMBTRACK:
      if (FVertScrollBar->Tracking()) {
        // Tracking moves by the gap between the thumb position and the current record number.
        MoveBy(ScrollTrackPos(SB_VERT) - FSumList->RecNo());
        // The thumb release after a tracked drag is then skipped once.
        FIgnoreThumbRelease = true;
      }
      break;
    case SB_THUMBPOSITION: {
      if (FIgnoreThumbRelease) {
        FIgnoreThumbRelease = false;
        break;
      }
      const int pos = ScrollTrackPos(SB_VERT);
      // When records are not sequenced, the thumb stands in five zones: 0 is the first record, 1 a
      // page up, 3 a page down, 4 the last record, and 2 does nothing.
      if (!FSumList->IsSequenced()) {
        switch (pos) {
          case 0: dataSet->First(); break;
          case 1: MoveBy(-VisibleDataRowCount()); break;
          case 3: MoveBy(VisibleDataRowCount()); break;
          case 4: dataSet->Last(); break;
          default: break;
        }
      } else if (pos > 1) {
        if (pos >= FSumList->RecordCount()) dataSet->Last();
        else dataSet->SetRecNo(pos);
      } else {
        dataSet->First();
      }
      break;
    }
    default: break;
  }
  // The bar is brought back in line with the data after every code.
  UpdateVertScrollBar();
}

void TCustomDBGridGd::WMHScroll(TMessage& Message) {
  Message.Result = 0;
  int code = LOWORD(Message.WParam);
  // With tracking, a thumb drag scrolls as a release does.
  if (code == SB_THUMBTRACK && FHorzScrollBar->Tracking()) code = SB_THUMBPOSITION;
  ModifyScrollBar(SB_HORZ, code, ScrollTrackPos(SB_HORZ));
  UpdateExtHorzScrollBar();
}

void TCustomDBGridGd::UpdateExtHorzScrollBar() {
  if (!FHorzScrollBar || !FHorzScrollBar->ExtScrollBar() || !HandleAllocated()) return;
  // With ColCount 12 and 1 fixed column, the range is 0 to 10 and the position is LeftCol minus 1.
  const int scrollable = std::max(0, ColCount() - FixedCols());
  FHorzScrollBar->SetExtParams(0, std::max(0, scrollable - 1), VisibleColCount(), LeftCol() - FixedCols());
}

bool TCustomDBGridGd::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  // When the base handler does not take the wheel, one notification moves one record, whatever its
  // size, and is always reported as handled.
  if (TControl::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  MoveBy(WheelDelta > 0 ? -1 : 1);
  return true;
}

// ---- auto-scroll of a drag selection ----

void TCustomDBGridGd::DragSelectAutoScroll(int X, int Y) {
  if (!HandleAllocated()) return;
  const TRect area = DataArea();
  int rows = 0, cols = 0, distance = 0;
  // Above or below the data area sets the row direction, left or right sets the column direction;
  // the larger overshoot becomes the distance.
  if (Y < area.Top) {
    rows = -1;
    distance = area.Top - Y;
  } else if (Y >= area.Bottom) {
    rows = 1;
    distance = Y - area.Bottom;
  }
  if (X < area.Left) {
    cols = -1;
    distance = std::max(distance, area.Left - X);
  } else if (X >= area.Right) {
    cols = 1;
    distance = std::max(distance, X - area.Right);
  }
  // Back inside the data area, the auto-scroll stops.
  if (rows == 0 && cols == 0) {
    StopAutoScroll();
    return;
  }
  // 30 pixels outside gives 5 rows per tick; fewer than 6 pixels gives 0 rows, and the step never
  // exceeds 8.
  const int step = std::min(distance / 6, 8);
  FAutoScrollRows = rows * step;
  FAutoScrollCols = cols;
  // A column selection scrolls by columns only, slower the nearer the pointer stays.
  const bool columns = FMouseTrackMode == 2;
  if (columns) FAutoScrollRows = 0;
  // Row scrolling at distance 10 ticks every 50 ms, column selection every 100 ms; the interval
  // never drops below 0.
  const int interval = std::max(0, 200 - (columns ? 10 : 15) * distance);
  // The timer is not set again while it runs at the same interval.
  if (FAutoScrolling && interval == FAutoScrollInterval) return;
  FAutoScrollInterval = interval;
  // Setting a timer with the same identifier replaces the running one; a failure leaves
  // auto-scrolling off.
  FAutoScrolling = SetTimer(Handle(), grid::AutoScrollTimerId, static_cast<UINT>(interval), nullptr) != 0;
}

void TCustomDBGridGd::StopAutoScroll() {
  if (FAutoScrolling && HandleAllocated()) KillTimer(Handle(), grid::AutoScrollTimerId);
  FAutoScrolling = false;
  // The interval -1 forces the next DragSelectAutoScroll call to set the timer.
  FAutoScrollInterval = -1;
}

void TCustomDBGridGd::AutoScrollTick() {
  // A tick with no row or cell tracking ends the auto-scroll.
  if (!FRowTracking && !FCellTracking) {
    StopAutoScroll();
    return;
  }
  const bool rectangle = FCellTracking && FSelection->SelectionType() == gstRectangle;
  if (FAutoScrollCols != 0 && FCellTracking) {
    if (rectangle) {
      const int left = LeftCol() + FAutoScrollCols;
      // A rectangle selection scrolls columns only while the new left column keeps the visible
      // columns within the grid.
      if (left >= FixedCols() && left + VisibleColCount() <= ColCount()) SetLeftCol(left);
    }
    SelectDataColumn(SelectedIndex() + FAutoScrollCols, FAutoScrollCols, rectangle);
  }
  // Rows are moved together with the selection, by the step set in DragSelectAutoScroll.
  if (FAutoScrollRows != 0) MoveWithSelection(true, FAutoScrollRows, FRowTracking, false);
  Update();
}

void TCustomDBGridGd::ColumnSelectScrollTick() {
  const int scrolled = LeftCol();
  if (FAutoScrollCols > 0 && LeftCol() + VisibleColCount() < ColCount()) SetLeftCol(LeftCol() + 1);
  else if (FAutoScrollCols < 0 && LeftCol() > FixedCols()) SetLeftCol(LeftCol() - 1);
  // When the grid could not scroll, the selection is not changed.
  if (LeftCol() == scrolled) return;
  // The column that has just come into view at the edge in the scroll direction is added to the
  // column selection.
  const int gridCol = FAutoScrollCols > 0 ? LeftCol() + VisibleColCount() - 1 : LeftCol();
  const int dataCol = gridCol - FIndicatorOffset;
  if (dataCol >= 0 && dataCol < FColumns->Count()) FSelection->Columns()->SelectShift(FColumns->Items(dataCol));
  Update();
}

void TCustomDBGridGd::WMTimer(TMessage& Message) {
  // Auto-scroll ticks go to column selection in mode 2, to RecordMovingTick in mode 7, and
  // otherwise to AutoScrollTick while tracking; the search timer ends the search, and any other
  // timer goes to the base grid.
  if (Message.WParam == grid::AutoScrollTimerId && MouseTrackMode() == 2) {
    ColumnSelectScrollTick();
    return;
  }
  if (Message.WParam == grid::AutoScrollTimerId && MouseTrackMode() == 7) {
    RecordMovingTick();
    return;
  }
  if (Message.WParam == grid::AutoScrollTimerId && (FRowTracking || FCellTracking)) {
    AutoScrollTick();
    return;
  }
  if (Message.WParam == grid::IncSearchTimerId) {
    StopIncSearch();
    return;
  }
  TCustomGrid::WMTimer(Message);
}
