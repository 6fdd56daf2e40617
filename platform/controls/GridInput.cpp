/*
 * Handles the grid's mouse, keyboard and timer input. A left press picks one mode in FGridState:
 * sizing a divider, moving a row or column, or selecting a range. MouseMove and the scroll timer
 * then drive that mode, and MouseUp or CancelMouseMode ends it. Feedback for sizing and moving is
 * drawn with XOR, so each drawing is later repeated at the same place to erase it. KeyDown works
 * out a new top-left and current cell, clamps both into the scrolling cells, and then hands them
 * to MoveTopLeft and FocusCell.
 */
#include "platform/controls/Grids.h"

#include <algorithm>
#include <cstdlib>

#include "platform/os/Focus.h"
#include "platform/os/Input.h"
#include "platform/os/ScrollBars.h"
#include "platform/os/Timers.h"
#include "platform/os/WindowPos.h"

namespace {

// Id of the auto-scroll timer. MouseDown starts it, WMTimer recognises it, and StopTimer kills it
// by this id.
constexpr UINT_PTR kScrollTimer = 1;
// Period of the auto-scroll timer in milliseconds, the unit SetTimer takes.
constexpr UINT kScrollInterval = 60;

}  // namespace

// -- sizing and moving --

void TCustomGrid::CalcSizingState(int X, int Y, TGridState& State, int& Index, int& SizingPos, int& SizingOfs,
                                  TGridDrawInfo& FixedInfo) {
  // The outputs start as "no divider hit", so every early return below reports gsNormal with Index
  // -1.
  State = gsNormal;
  Index = -1;
  TGridOptions options = FOptions;
  if (HasState(csDesigning)) options += FDesignOptionsBoost;
  // With neither sizing option on, no pointer position can start a resize.
  if (!options.Contains(goColSizing) && !options.Contains(goRowSizing)) return;
  // The zone round a divider: the line itself, at least 7 pixels, centred on it.
  auto calcAxis = [&](const TGridAxisDrawInfo& Axis, int Pos, TGridState NewState) {
    // The walk starts at the end of the fixed cells and adds the extents of the shown scrolling
    // cells, so line is the pixel where each divider begins.
    int line = Axis.FixedBoundary;
    int range = Axis.EffectiveLineWidth, back = 0;
    if (range < 7) {
      range = 7;
      back = (range - Axis.EffectiveLineWidth) / 2;
    }
    for (int i = Axis.FirstGridCell; i < Axis.GridCellCount; ++i) {
      if (Axis.GetExtent(i) < 0) continue;  // a hidden cell has no divider of its own
      line += Axis.GetExtent(i);
      // A divider past the grid's drawn edge lies outside the client area and cannot be grabbed.
      if (line > Axis.GridBoundary) break;
      if (Pos >= line - back && Pos <= line - back + range) {
        State = NewState;
        SizingPos = line;
        // SizingOfs stores how far the pointer sits from the divider. MouseMove adds it back, so
        // the line does not jump on the first move.
        SizingOfs = line - Pos;
        Index = i;
        return;
      }
      line += Axis.EffectiveLineWidth;
    }
    // If the cells run past the client edge, GridBoundary was clamped to GridExtent. A press just
    // inside that edge then sizes the first cell that is not fully shown, provided such a cell
    // exists.
    if (Axis.GridBoundary == Axis.GridExtent && Pos >= Axis.GridExtent - back && Pos <= Axis.GridExtent &&
        Axis.LastFullVisibleCell + 1 < Axis.GridCellCount) {
      State = NewState;
      SizingPos = Axis.GridExtent;
      SizingOfs = Axis.GridExtent - Pos;
      Index = Axis.LastFullVisibleCell + 1;
    }
  };
  // Columns are sized only from the fixed rows at the top, and rows only from the fixed columns at
  // the left. A press in the scrolling body never starts a resize.
  if (X > FixedInfo.Horz.FixedBoundary && options.Contains(goColSizing)) {
    if (Y >= FixedInfo.Vert.FixedBoundary) return;
    calcAxis(FixedInfo.Horz, X, gsColSizing);
  } else if (Y > FixedInfo.Vert.FixedBoundary && options.Contains(goRowSizing)) {
    if (X >= FixedInfo.Horz.FixedBoundary) return;
    calcAxis(FixedInfo.Vert, Y, gsRowSizing);
  }
}

// Reports true during a drag. Otherwise it reports whether the point lies on a divider the user
// could grab.
bool TCustomGrid::Sizing(int X, int Y) {
  if (FGridState == gsRowSizing || FGridState == gsColSizing) return true;
  TGridDrawInfo info;
  CalcDrawInfo(info);
  TGridState state;
  int index, pos, ofs;
  CalcSizingState(X, Y, state, index, pos, ofs, info);
  return state != gsNormal;
}

// The pen is dotted XOR white, so drawing twice at the same FSizingPos restores the pixels.
// Callers pair each call, and the caller's pen is restored afterwards.
void TCustomGrid::DrawSizingLine(const TGridDrawInfo& DrawInfo) {
  TCanvas* canvas = Canvas();
  TPen saved;
  saved.Assign(canvas->Pen());
  canvas->Pen()->SetStyle(psDot);
  canvas->Pen()->SetMode(pmXor);
  canvas->Pen()->SetWidth(1);
  canvas->Pen()->SetColor(clWhite);
  if (FGridState == gsRowSizing) {
    canvas->MoveTo(0, FSizingPos);
    canvas->LineTo(DrawInfo.Horz.GridBoundary, FSizingPos);
  } else {
    canvas->MoveTo(FSizingPos, 0);
    canvas->LineTo(FSizingPos, DrawInfo.Vert.GridBoundary);
  }
  canvas->SetPen(&saved);
}

void TCustomGrid::DrawMove() {
  // A band inverted at the place the row or column would go; drawing it again removes it.
  TRect band;
  if (FGridState == gsRowMoving) {
    TRect r = CellRect(0, FMovePos);
    if (r.IsEmpty()) return;
    // When the band moves past the start index, it is drawn at the target's bottom or right edge,
    // which shows the item will go after that cell. Otherwise it is drawn at the top or left edge.
    int pos = FMovePos > FMoveIndex ? r.Bottom : r.Top;
    // The band is 5 pixels thick, from pos-2 to pos+3, and spans the whole client width.
    band = {0, pos - 2, ClientWidth(), pos + 3};
  } else if (FGridState == gsColMoving) {
    TRect r = CellRect(FMovePos, 0);
    if (r.IsEmpty()) return;
    int pos = FMovePos > FMoveIndex ? r.Right : r.Left;
    band = {pos - 2, 0, pos + 3, ClientHeight()};
  } else {
    return;
  }
  InvertRect(Canvas()->Handle(), &band);
  // FMoveDrawn tracks whether the band is on screen now, so the band can be erased before a scroll
  // or when the drag ends.
  FMoveDrawn = !FMoveDrawn;
}

void TCustomGrid::MoveAndScroll(int Mouse, int CellHit, TGridDrawInfo& DrawInfo, TGridAxisDrawInfo& Axis,
                                int ScrollBar) {
  // Nothing changes when the pointer is still over the target cell. The same holds when the target
  // is already the first scrolling cell and the pointer is over the fixed cells, or the last cell
  // and the pointer is past the grid.
  if (CellHit == FMovePos || (FMovePos == Axis.FixedCellCount && Mouse < Axis.FixedBoundary) ||
      (FMovePos == Axis.GridCellCount - 1 && Mouse > Axis.GridBoundary))
    return;
  // The band is erased before a possible scroll. Otherwise the repaint would leave a stale XOR
  // band, or the next toggle would draw a second one.
  if (FMoveDrawn) DrawMove();
  // Over the fixed cells, the view scrolls back one line only if the target is not yet the first
  // scrolling cell and hidden cells lie before the view. The drawing info is then refreshed for
  // the new top-left.
  if (Mouse < Axis.FixedBoundary) {
    if (FMovePos > Axis.FixedCellCount && Axis.FirstGridCell > Axis.FixedCellCount) {
      ModifyScrollBar(ScrollBar, SB_LINEUP, 0);
      Update();
      CalcDrawInfo(DrawInfo);
    }
    CellHit = Axis.FirstGridCell;
  } else if (Mouse >= Axis.FullVisBoundary) {
    if (FMovePos == Axis.LastFullVisibleCell && FMovePos < Axis.GridCellCount - 1) {
      ModifyScrollBar(ScrollBar, SB_LINEDOWN, 0);
      Update();
      CalcDrawInfo(DrawInfo);
    }
    CellHit = Axis.LastFullVisibleCell;
  } else if (CellHit < 0) {
    CellHit = FMovePos;
  }
  // The target never enters the fixed cells. Example: 1 fixed row and 10 rows clamp a hit of 12 to
  // 9.
  FMovePos = std::clamp(CellHit, Axis.FixedCellCount, Axis.GridCellCount - 1);
  Update();
  DrawMove();
}

void TCustomGrid::StopTimer() {
  // KillTimer needs the window handle. The flag is cleared even without one, so a later call does
  // nothing.
  if (FTimerRunning && HandleAllocated()) KillTimer(Handle(), kScrollTimer);
  FTimerRunning = false;
}

void TCustomGrid::CancelMouseMode() {
  if (FGridState == gsNormal) return;
  TGridDrawInfo info;
  CalcDrawInfo(info);
  // XOR feedback still on screen must be drawn again to remove it. Once the state is reset, no
  // code would know to erase it.
  if (FGridState == gsRowSizing || FGridState == gsColSizing) DrawSizingLine(info);
  if ((FGridState == gsRowMoving || FGridState == gsColMoving) && FMoveDrawn) DrawMove();
  StopTimer();
  FGridState = gsNormal;
  FMoveDrawn = false;
  if (MouseCapture()) SetMouseCapture(false);
}

void TCustomGrid::TimedScroll(TGridScrollDirection Direction) {
  // Auto-scroll during a drag only moves the anchor, so without range selection there is nothing
  // to extend.
  if (!FOptions.Contains(goRangeSelect)) return;
  TGridCoord anchor = FAnchor, top = FTopLeft;
  // Each direction moves the anchor and the top-left together by one cell, and only while the
  // anchor has room on that side.
  if (Direction.Contains(TGridScrollDir::sdLeft) && FAnchor.X > FFixedCols) {
    --anchor.X;
    --top.X;
  }
  if (Direction.Contains(TGridScrollDir::sdRight) && FAnchor.X < FColCount - 1) {
    ++anchor.X;
    ++top.X;
  }
  if (Direction.Contains(TGridScrollDir::sdUp) && FAnchor.Y > FFixedRows) {
    --anchor.Y;
    --top.Y;
  }
  if (Direction.Contains(TGridScrollDir::sdDown) && FAnchor.Y < FRowCount - 1) {
    ++anchor.Y;
    ++top.Y;
  }
  TGridDrawInfo info;
  CalcDrawInfo(info);
  TGridCoord most = CalcMaxTopLeft({FColCount - 1, FRowCount - 1}, info);
  // The clamp keeps the top-left between the first scrolling cell and the last position that still
  // fills the view. The max guard keeps the clamp's upper bound from falling below its lower one
  // when all cells fit.
  top.X = std::clamp(top.X, FFixedCols, std::max(FFixedCols, most.X));
  top.Y = std::clamp(top.Y, FFixedRows, std::max(FFixedRows, most.Y));
  MoveTopLeft(top.X, top.Y);
  MoveAnchor(anchor);
}
// -- keyboard --

void TCustomGrid::KeyDown(WORD& Key, TShiftState Shift) {
  // The inherited handler runs first and may consume the key by setting it to 0.
  TCustomControl::KeyDown(Key, Shift);
  if (Key == 0) return;
  if (!CanGridAcceptKey(Key, Shift)) {
    Key = 0;
    return;
  }
  TGridDrawInfo info;
  CalcDrawInfo(info);
  // A page is the number of cells from the top-left to the last fully shown cell, and at least 1.
  // Example: top-left column 3 and last full column 10 give a page of 7.
  int pageWidth = std::max(1, info.Horz.LastFullVisibleCell - FTopLeft.X);
  int pageHeight = std::max(1, info.Vert.LastFullVisibleCell - FTopLeft.Y);
  bool rowSelect = FOptions.Contains(goRowSelect);
  TGridCoord top = FTopLeft, current = FCurrent;
  // Left and right step over hidden columns.
  auto stepCol = [&](int From, int Step) {
    // Columns with a negative width are hidden and skipped. If no shown column lies in that
    // direction, the position stays where it is.
    for (int c = From + Step; c >= FFixedCols && c < FColCount; c += Step)
      if (ColWidths(c) >= 0) return c;
    return From;
  };
  // With Ctrl, Up and Down scroll the view without moving the current cell, and Left and Right
  // move both by a page. PageUp and PageDown go to the first and last fully shown row.
  if (Shift.Contains(ssCtrl)) {
    switch (Key) {
      case VK_UP: --top.Y; break;
      case VK_DOWN: ++top.Y; break;
      case VK_LEFT:
        if (!rowSelect) {
          current.X -= pageWidth;
          top.X -= pageWidth;
        }
        break;
      case VK_RIGHT:
        if (!rowSelect) {
          current.X += pageWidth;
          top.X += pageWidth;
        }
        break;
      case VK_PRIOR: current.Y = FTopLeft.Y; break;
      case VK_NEXT: current.Y = info.Vert.LastFullVisibleCell; break;
      case VK_HOME: current = {FFixedCols, FFixedRows}; break;
      case VK_END: current = {FColCount - 1, FRowCount - 1}; break;
    }
  } else {
    switch (Key) {
      case VK_UP: --current.Y; break;
      case VK_DOWN: ++current.Y; break;
      case VK_LEFT:
        // In row-select mode the current column is pinned, so Left and Right scroll the view
        // instead.
        if (rowSelect) --top.X;
        else current.X = stepCol(current.X, -1);
        break;
      case VK_RIGHT:
        if (rowSelect) ++top.X;
        else current.X = stepCol(current.X, +1);
        break;
      case VK_NEXT:
        current.Y += pageHeight;
        top.Y += pageHeight;
        break;
      case VK_PRIOR:
        current.Y -= pageHeight;
        top.Y -= pageHeight;
        break;
      case VK_HOME:
        if (rowSelect) current.Y = FFixedRows;
        else current.X = FFixedCols;
        break;
      case VK_END:
        if (rowSelect) current.Y = FRowCount - 1;
        else current.X = FColCount - 1;
        break;
      case VK_TAB:
        if (FOptions.Contains(goTabs) && !Shift.Contains(ssAlt)) {
          // Round the row to the next tab stop, wrapping to the next (previous) row and from
          // the last row to the first; Shift goes back and does not extend the selection.
          bool back = Shift.Contains(ssShift);
          // Clearing Shift here makes FocusCell move the anchor with the current cell.
          Shift.Exclude(ssShift);
          // The step budget is the number of scrolling cells, so the search ends even when no
          // column is a tab stop. It also stops once the column wraps back to where it started.
          int steps = (FColCount - FFixedCols) * (FRowCount - FFixedRows);
          do {
            if (back) {
              if (--current.X < FFixedCols) {
                current.X = FColCount - 1;
                if (--current.Y < FFixedRows) current.Y = FRowCount - 1;
              }
            } else if (++current.X >= FColCount) {
              current.X = FFixedCols;
              if (++current.Y >= FRowCount) current.Y = FFixedRows;
            }
          } while (--steps > 0 && (!TabStops(current.X) || ColWidths(current.X) < 0) && current.X != FCurrent.X);
        }
        break;
      // F2 opens the in-place editor.
      case VK_F2: SetEditorMode(true); break;
      case VK_ESCAPE:
        if (FEditorMode && !FOptions.Contains(goAlwaysShowEditor)) HideEditor();
        break;
    }
  }
  // The new top-left is clamped to the reachable range, and MoveTopLeft runs only when it changed.
  TGridCoord most = CalcMaxTopLeft({FColCount - 1, FRowCount - 1}, info);
  top.X = std::clamp(top.X, FFixedCols, std::max(FFixedCols, most.X));
  top.Y = std::clamp(top.Y, FFixedRows, std::max(FFixedRows, most.Y));
  if (top.X != FTopLeft.X || top.Y != FTopLeft.Y) MoveTopLeft(top.X, top.Y);
  current.X = std::clamp(current.X, FFixedCols, FColCount - 1);
  current.Y = std::clamp(current.Y, FFixedRows, FRowCount - 1);
  // The current cell is clamped into the scrolling cells. Without Shift, FocusCell also moves the
  // anchor, which collapses the selection.
  if (current.X != FCurrent.X || current.Y != FCurrent.Y) FocusCell(current.X, current.Y, !Shift.Contains(ssShift));
}

void TCustomGrid::KeyPress(char32_t& Key) {
  TCustomControl::KeyPress(Key);
  // Enter toggles the editor, except when the editor is always shown. The key is then cleared so
  // no further handler sees it.
  if (!FOptions.Contains(goAlwaysShowEditor) && Key == U'\r') {
    if (FEditorMode) HideEditor();
    else ShowEditor();
    Key = 0;
  }
}

void TCustomGrid::WMChar(TMessage& Message) {
  char32_t ch = static_cast<char32_t>(Message.WParam);
  // When editing is allowed, backspace and printable characters open the editor with that
  // character, unless DoKeyPress reports the key as handled.
  if (FOptions.Contains(goEditing) && (ch == U'\b' || ch >= 32)) {
    if (!DoKeyPress(Message)) ShowEditorChar(static_cast<char32_t>(Message.WParam));
    return;
  }
  TCustomControl::WMChar(Message);
}

// -- mouse --

void TCustomGrid::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // A grid in a window the program made takes the focus there; one with neither a form nor
  // such a window (a pop-up list) cannot have it, and the press goes on without it.
  if (!HasState(csDesigning) && (CanFocus() || (!GetParentForm(this) && ParentWindow()))) {
    // The grid takes the focus before the press is acted on.
    SetFocus();
    // If the grid did not become the active control, capture is released and the press goes no
    // further.
    if (!IsActiveControl()) {
      SetMouseCapture(false);
      return;
    }
  }
  if (Button == mbLeft && Shift.Contains(ssDouble)) {
    DblClick();
  } else if (Button == mbLeft) {
    TGridDrawInfo info;
    CalcDrawInfo(info);
    // The sizing state is written straight into the fields. A hit draws the first XOR line, which
    // MouseMove then moves and MouseUp erases.
    CalcSizingState(X, Y, FGridState, FSizingIndex, FSizingPos, FSizingOfs, info);
    if (FGridState != gsNormal) {
      DrawSizingLine(info);
      return;
    }
    TGridCoord hit = CalcCoordFromPoint(X, Y, info);
    // The press landed on a scrolling cell.
    if (hit.X >= FFixedCols && hit.Y >= FFixedRows) {
      // In editing mode, a click on the current cell opens the editor, and any other cell becomes
      // current. No range drag is started.
      if (FOptions.Contains(goEditing)) {
        if (hit == FCurrent) {
          ShowEditor();
        } else {
          MoveCurrent(hit.X, hit.Y, true, true);
          UpdateEdit();
        }
        Click();
      } else {
        FGridState = gsSelecting;
        // FTimerRunning records whether SetTimer succeeded, so StopTimer only kills a timer that
        // exists.
        FTimerRunning = SetTimer(Handle(), kScrollTimer, kScrollInterval, nullptr) != 0;
        // Shift+click extends the selection by moving only the anchor.
        if (Shift.Contains(ssShift)) MoveAnchor(hit);
        else MoveCurrent(hit.X, hit.Y, true, true);
      }
    } else if (FOptions.Contains(goRowMoving) && hit.X >= 0 && hit.X < FFixedCols && hit.Y >= FFixedRows) {
      FMoveIndex = FMovePos = hit.Y;
      FGridState = gsRowMoving;
      Update();
      DrawMove();
      FTimerRunning = SetTimer(Handle(), kScrollTimer, kScrollInterval, nullptr) != 0;
    } else if (FOptions.Contains(goColMoving) && hit.Y >= 0 && hit.Y < FFixedRows && hit.X >= FFixedCols) {
      FMoveIndex = FMovePos = hit.X;
      FGridState = gsColMoving;
      Update();
      DrawMove();
      FTimerRunning = SetTimer(Handle(), kScrollTimer, kScrollInterval, nullptr) != 0;
    }
  }
  // The inherited handler runs last, after the grid state is set.
  TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TCustomGrid::MouseMove(TShiftState Shift, int X, int Y) {
  TGridDrawInfo info;
  CalcDrawInfo(info);
  switch (FGridState) {
    case gsSelecting:
    case gsColMoving:
    case gsRowMoving: {
      TGridCoord hit = CalcCoordFromPoint(X, Y, info);
      // The range reaches one past the last fully shown cell, so a partly shown cell at the edge
      // still counts.
      bool inCols = hit.X >= FFixedCols && hit.X <= info.Horz.LastFullVisibleCell + 1;
      bool inRows = hit.Y >= FFixedRows && hit.Y <= info.Vert.LastFullVisibleCell + 1;
      if (FGridState == gsSelecting) {
        // The anchor moves only on an actual change, which avoids repainting on every pixel of
        // movement.
        if (inCols && inRows && hit != FAnchor) MoveAnchor(hit);
      } else if (FGridState == gsColMoving) {
        if (inCols) MoveAndScroll(X, hit.X, info, info.Horz, SB_HORZ);
      } else if (inRows) {
        MoveAndScroll(Y, hit.Y, info, info.Vert, SB_VERT);
      }
      break;
    }
    case gsRowSizing:
    case gsColSizing:
      // Erase the line at the old position, follow the pointer plus the grab offset, then draw the
      // line again.
      DrawSizingLine(info);
      FSizingPos = (FGridState == gsRowSizing ? Y : X) + FSizingOfs;
      DrawSizingLine(info);
      break;
    default: break;
  }
  TCustomControl::MouseMove(Shift, X, Y);
}

void TCustomGrid::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // The destructor resets FGridState on every way out of this method, including an exception from
  // a handler.
  struct TReset {
    TGridState& State;
    ~TReset() { State = gsNormal; }
  } reset{FGridState};
  switch (FGridState) {
    case gsSelecting:
      // A final MouseMove takes in the release position before the selection is reported by Click.
      MouseMove(Shift, X, Y);
      StopTimer();
      UpdateEdit();
      Click();
      break;
    case gsRowSizing:
    case gsColSizing: {
      TGridDrawInfo info;
      CalcDrawInfo(info);
      // Erases the XOR line before the new size repaints the grid.
      DrawSizingLine(info);
      if (FGridState == gsColSizing) {
        // The new size is the release position minus the cell's first pixel. Example: a cell
        // starting at 100 and a line dropped at 140 give 40. Results of 1 or less, and -1 for a
        // cell no longer shown, are ignored.
        int size = ResizeLine(info.Horz);
        if (size > 1) SetColWidths(FSizingIndex, size);
      } else {
        int size = ResizeLine(info.Vert);
        if (size > 1) SetRowHeights(FSizingIndex, size);
      }
      break;
    }
    case gsColMoving:
    case gsRowMoving: {
      if (FMoveDrawn) DrawMove();
      StopTimer();
      // The state is saved and reset before the move, so MoveColumn or MoveRow and their callbacks
      // already see a normal grid.
      TGridState state = FGridState;
      FGridState = gsNormal;
      if (FMoveIndex != FMovePos) {
        if (state == gsColMoving) MoveColumn(FMoveIndex, FMovePos);
        else MoveRow(FMoveIndex, FMovePos);
      }
      UpdateEdit();
      break;
    }
    default: UpdateEdit(); break;
  }
  TCustomControl::MouseUp(Button, Shift, X, Y);
}

bool TCustomGrid::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  // The inherited handling gets the first chance. Only an unhandled wheel turn moves the current
  // row here.
  if (TCustomControl::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  // Each full notch moves one row, and smaller turns count as one. Example: a delta of -240 with
  // the standard notch of 120 moves two rows down.
  int notches = std::max(1, std::abs(WheelDelta) / WHEEL_DELTA);
  bool handled = false;
  for (int i = 0; i < notches; ++i)
    handled = (WheelDelta < 0 ? DoMouseWheelDown(Shift, MousePos) : DoMouseWheelUp(Shift, MousePos)) || handled;
  return handled;
}

bool TCustomGrid::DoMouseWheelDown(TShiftState, TPoint) {
  // The row moves only while a row remains below. True is returned even at the last row, so the
  // wheel turn counts as handled.
  if (FCurrent.Y < FRowCount - 1) SetRow(FCurrent.Y + 1);
  return true;
}

bool TCustomGrid::DoMouseWheelUp(TShiftState, TPoint) {
  // The row never moves up into the fixed rows.
  if (FCurrent.Y > FFixedRows) SetRow(FCurrent.Y - 1);
  return true;
}

// -- the auto-scroll timer --

void TCustomGrid::WMTimer(TMessage& Message) {
  // Timers with another id go on to the inherited dispatch.
  if (Message.WParam != kScrollTimer) {
    TCustomControl::Dispatch(Message);
    return;
  }
  // The timer can still fire after a drag has ended. Ticks outside a drag do nothing.
  if (FGridState != gsSelecting && FGridState != gsRowMoving && FGridState != gsColMoving) return;
  TPoint p;
  // WM_TIMER carries no pointer position, so the cursor is read and turned into client
  // coordinates.
  GetCursorPos(&p);
  p = ScreenToClient(p);
  TGridDrawInfo info;
  CalcDrawInfo(info);
  TGridCoord hit = CalcCoordFromPoint(p.X, p.Y, info);
  switch (FGridState) {
    case gsColMoving: MoveAndScroll(p.X, hit.X, info, info.Horz, SB_HORZ); break;
    case gsRowMoving: MoveAndScroll(p.Y, hit.Y, info, info.Vert, SB_VERT); break;
    default: {
      TGridScrollDirection direction;
      // A pointer left of or above the fixed area, or past the fully shown cells, sets that scroll
      // direction. Both axes can scroll on the same tick.
      if (p.X < info.Horz.FixedBoundary) direction.Include(TGridScrollDir::sdLeft);
      else if (p.X > info.Horz.FullVisBoundary) direction.Include(TGridScrollDir::sdRight);
      if (p.Y < info.Vert.FixedBoundary) direction.Include(TGridScrollDir::sdUp);
      else if (p.Y > info.Vert.FullVisBoundary) direction.Include(TGridScrollDir::sdDown);
      if (!direction.Empty()) TimedScroll(direction);
      break;
    }
  }
}
