/*
 * Implements a scroll bar that keeps its range, page and position in fields and draws itself by
 * copying them into its window's scroll-bar record for the platform painter. Mouse, keyboard and
 * timer input become SB_ codes, sent to the parent window as WM_HSCROLL/WM_VSCROLL, or passed
 * straight to DoScroll when no parent window exists. The reflected CN_HSCROLL/CN_VSCROLL also
 * reaches DoScroll, which works out the new position, lets OnScroll adjust it and stores it.
 * FPressed, FPressedShown, FTrackPos and FGrab carry one press from MouseDown through MouseMove
 * and timer repeats to MouseUp or StopTracking. A window procedure registered as "SCROLLBAR" draws
 * and drives a size grip, and passes everything else to DefWindowProc.
 */
#include "platform/controls/ScrollBar.h"

#include <algorithm>

#include "platform/gdi/Frames.h"
#include "platform/gdi/Gdi.h"
#include "platform/os/Cursors.h"
#include "platform/os/WindowDC.h"
#include "platform/os/WindowPos.h"
#include "platform/os/Input.h"
#include "platform/os/Painting.h"
#include "platform/os/SystemMetrics.h"
#include "platform/os/Timers.h"
#include "platform/os/WindowManager.h"

namespace {
constexpr UINT_PTR kRepeatTimer = 1;
// The first repeat comes after 200 ms, and each later one after 50 ms, since the timer handler
// resets the interval.
constexpr UINT kFirstRepeat = 200;
constexpr UINT kRepeat = 50;
}  // namespace

namespace {

LRESULT ScrollBarProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  // Windows without the size-grip style get no custom handling.
  const bool grip = (GetWindowLongPtr(Wnd, GWL_STYLE) & SBS_SIZEGRIP) != 0;
  if (grip) {
    switch (Msg) {
      case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(Wnd, &paint);
        TRect r;
        GetClientRect(Wnd, &r);
        DrawFrameControl(dc, &r, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
        EndPaint(Wnd, &paint);
        return 0;
      }
      case WM_SETCURSOR:
        SetCursor(LoadCursor(nullptr, IDC_SIZENWSE));
        return TRUE;
      case WM_LBUTTONDOWN: {
        // Pressing the grip starts a bottom-right resize of the top-level window; nothing happens
        // when there is no ancestor or the grip window is itself the root.
        HWND top = GetAncestor(Wnd, GA_ROOT);
        if (!top || top == Wnd) break;
        // Coordinates are read as signed 16-bit values, so points left of or above the client give
        // negative numbers.
        TPoint at{static_cast<int16_t>(LOWORD(LParam)), static_cast<int16_t>(HIWORD(LParam))};
        ClientToScreen(Wnd, &at);
        // Capture is released before system sizing takes over the mouse.
        ReleaseCapture();
        SendMessage(top, WM_SYSCOMMAND, SC_SIZE + WMSZ_BOTTOMRIGHT, PointToLParam(at));
        return 0;
      }
      default: break;
    }
  }
  return DefWindowProc(Wnd, Msg, WParam, LParam);
}

}  // namespace

const char* ScrollBarClass() {
  // The class is registered once, by the static's initializer on the first call.
  static const bool registered = [] {
    WNDCLASS wc;
    wc.lpfnWndProc = MakeWndProc(ScrollBarProc);
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = "SCROLLBAR";
    RegisterClass(wc);
    return true;
  }();
  (void)registered;
  return "SCROLLBAR";
}

const classes::TEnumInfo& EnumInfo(TScrollBarKind) {
  static const classes::TEnumInfo info{"TScrollBarKind", {"sbHorizontal", "sbVertical"}};
  return info;
}

TScrollBar::TScrollBar(TComponent* AOwner) : TCustomControl(AOwner) {
  // Drops the caption and click styles and marks the control opaque, since Paint covers the whole
  // client area.
  SetControlStyle(ControlStyle() - TControlStyle{csSetCaption, csClickEvents, csDoubleClicks} +
                  TControlStyle{csOpaque});
  // Starts horizontal: 121 pixels wide and as tall as the system's horizontal scroll bar.
  SetBounds(0, 0, 121, GetSystemMetrics(SM_CYHSCROLL));
  SetTabStop(true);
  SetColor(clScrollBar);
}

TScrollBar::~TScrollBar() {
  if (HandleAllocated()) KillTimer(Handle(), kRepeatTimer);
}

void TScrollBar::SetKind(TScrollBarKind Value) {
  if (FKind == Value) return;
  FKind = Value;
  // Width and height are swapped, so a horizontal 121×17 bar becomes a vertical 17×121 one; this
  // is skipped while loading, as the loaded bounds already fit the kind.
  if (!HasState(csLoading)) SetBounds(Left(), Top(), Height(), Width());
  Redraw();
}

// The highest position that still fits a whole page; Min 0, Max 100, Page 10 gives 91, and Page 0
// gives 100.
int TScrollBar::MaxPosition() const { return std::max(FMin, FMax - std::max(FPageSize - 1, 0)); }

void TScrollBar::SetParams(int APosition, int AMin, int AMax) {
  // An inverted range throws before any field changes.
  if (AMax < AMin) throw EInvalidOperation("Scroll bar property out of range");
  FMin = AMin;
  FMax = AMax;
  // The page shrinks to fit the new range; a range of 0..4 allows a page of at most 5.
  FPageSize = std::min(FPageSize, FMax - FMin + 1);
  // The position is clamped into the new range; the bar always redraws, but Change fires only if
  // the position moved.
  APosition = std::clamp(APosition, FMin, MaxPosition());
  const bool changed = APosition != FPosition;
  FPosition = APosition;
  Redraw();
  if (changed) Change();
}

void TScrollBar::SetPageSize(int Value) {
  // The page is limited to the range size, and SetParams then re-clamps the position against the
  // new MaxPosition.
  Value = std::clamp(Value, 0, FMax - FMin + 1);
  if (FPageSize == Value) return;
  FPageSize = Value;
  SetParams(FPosition, FMin, FMax);
}

void TScrollBar::Change() {
  if (OnChange) OnChange(this);
}

void TScrollBar::Scroll(TScrollCode ScrollCode, int& ScrollPos) {
  if (OnScroll) OnScroll(this, ScrollCode, ScrollPos);
}

void TScrollBar::Redraw() {
  if (!HandleAllocated()) return;
  SyncState();
  InvalidateRect(Handle(), nullptr, FALSE);
}

void TScrollBar::SyncState() {
  // The bar's state lives in its window's scroll-bar record, as the platform keeps a scroll-bar
  // control's; the window has no frame bars, so only this control's painting shows it.
  const int bar = FKind == sbVertical ? SB_VERT : SB_HORZ;
  os::WithWindow(Handle(), [&](os::TWindow& w) {
    os::TScrollBarState& s = w.Scroll[bar];
    s.Min = FMin;
    s.Max = FMax;
    s.Page = static_cast<UINT>(FPageSize);
    s.Pos = FPosition;
    s.TrackPos = FTrackPos;
    // The thumb always shows as pressed; arrows and page areas show as pressed only while the
    // pointer is still over them.
    s.PressedPart = FPressed == os::spThumb || FPressedShown ? FPressed : os::spNone;
  });
}

void TScrollBar::Paint() {
  SyncState();
  os::PaintScrollBar(Canvas()->Handle(), Handle(), FKind == sbVertical ? SB_VERT : SB_HORZ, ClientRect());
}

os::TScrollBarState TScrollBar::RangeState() const {
  os::TScrollBarState s;
  s.Min = FMin;
  s.Max = FMax;
  s.Page = static_cast<UINT>(FPageSize);
  s.Pos = FPosition;
  return s;
}

os::TScrollGeometry TScrollBar::Geometry(const os::TScrollBarState& State) {
  return os::ScrollGeometry(ClientRect(), FKind == sbVertical, State, FPosition);
}

// Hit testing uses the stored position, not the tracking one.
int TScrollBar::PartAt(TPoint Point) { return os::ScrollPartAt(Geometry(RangeState()), Point); }

void TScrollBar::SendScroll(WORD Code) {
  const UINT msg = FKind == sbVertical ? WM_VSCROLL : WM_HSCROLL;
  // The track position goes in the high word and is cut to 16 bits.
  const WPARAM w = MAKEWPARAM(Code, static_cast<WORD>(FTrackPos));
  // The parent gets this control's handle as lParam, and the reflected CN_HSCROLL/CN_VSCROLL comes
  // back through WndProc to DoScroll.
  if (Parent() && Parent()->HandleAllocated()) SendMessage(Parent()->Handle(), msg, w, reinterpret_cast<LPARAM>(Handle()));
  else DoScroll(Code);
}

void TScrollBar::DoScroll(WORD Code) {
  const TScrollCode code = static_cast<TScrollCode>(Code);
  int pos = FPosition;
  // With Pos 95, Min 0, Max 100, Page 10 and LargeChange 10, scPageDown gives 105, which is
  // clamped to 91 before OnScroll can change it.
  switch (code) {
    case scLineUp: pos -= FSmallChange; break;
    case scLineDown: pos += FSmallChange; break;
    case scPageUp: pos -= FLargeChange; break;
    case scPageDown: pos += FLargeChange; break;
    case scPosition:
    case scTrack: pos = FTrackPos; break;
    case scTop: pos = FMin; break;
    case scBottom: pos = MaxPosition(); break;
    case scEndScroll: break;
  }
  pos = std::clamp(pos, FMin, MaxPosition());
  Scroll(code, pos);
  SetPosition(pos);
}

void TScrollBar::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  // Only a left press on an enabled bar with no press already in progress starts tracking.
  if (Button != mbLeft || !Enabled() || FPressed != os::spNone) return;
  if (TabStop() && CanFocus() && !Focused()) SetFocus();
  const int part = PartAt({X, Y});
  // Nothing starts when no part is hit or the range leaves no room to move.
  if (part == os::spNone || MaxPosition() <= FMin) return;
  FPressed = part;
  FPressedShown = true;
  FTrackPos = FPosition;
  if (part == os::spThumb) {
    const os::TScrollBarState s = RangeState();
    const os::TScrollGeometry g = Geometry(s);
    // FGrab is the pointer's offset inside the thumb, so the thumb stays in the same place under
    // the pointer while dragging.
    FGrab = FKind == sbVertical ? Y - g.Thumb.Top : X - g.Thumb.Left;
    Redraw();
    return;
  }
  // Maps the part that was hit to the scroll code that is sent once now and then again on each
  // timer repeat.
  static const WORD kCodes[] = {0, SB_LINEUP, SB_PAGEUP, 0, SB_PAGEDOWN, SB_LINEDOWN};
  Redraw();
  SendScroll(kCodes[part]);
  SetTimer(Handle(), kRepeatTimer, kFirstRepeat, nullptr);
}

void TScrollBar::MouseMove(TShiftState Shift, int X, int Y) {
  TCustomControl::MouseMove(Shift, X, Y);
  if (FPressed == os::spNone) return;
  if (FPressed == os::spThumb) {
    const os::TScrollBarState s = RangeState();
    const os::TScrollGeometry g = Geometry(s);
    const int along = FKind == sbVertical ? Y : X;
    // Pointer minus grab offset is where the thumb should start; only a change in the resulting
    // position redraws and sends SB_THUMBTRACK.
    const int pos = os::ScrollPosAt(g, s, along - FGrab);
    if (pos != FTrackPos) {
      FTrackPos = pos;
      Redraw();
      SendScroll(SB_THUMBTRACK);
    }
    return;
  }
  // For arrows and page areas, the pressed look follows whether the pointer is still on the part.
  const bool over = PartAt({X, Y}) == FPressed;
  if (over != FPressedShown) {
    FPressedShown = over;
    Redraw();
  }
}

void TScrollBar::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft && FPressed != os::spNone) {
    // A thumb release sends the final track position before StopTracking sends SB_ENDSCROLL.
    if (FPressed == os::spThumb) SendScroll(SB_THUMBPOSITION);
    StopTracking();
  }
  TCustomControl::MouseUp(Button, Shift, X, Y);
}

void TScrollBar::StopTracking() {
  // Does nothing when no press is active, so cancel, disable and release can each call it.
  if (FPressed == os::spNone) return;
  KillTimer(Handle(), kRepeatTimer);
  FPressed = os::spNone;
  FPressedShown = false;
  Redraw();
  SendScroll(SB_ENDSCROLL);
}

void TScrollBar::WMCancelMode(TMessage& Message) {
  StopTracking();
  TCustomControl::WMCancelMode(Message);
}

void TScrollBar::KeyDown(WORD& Key, TShiftState Shift) {
  TCustomControl::KeyDown(Key, Shift);
  WORD code = 0xFFFF;
  switch (Key) {
    // Up and Left, and likewise Down and Right, give the same code whatever the Kind; each key
    // sends its step and then SB_ENDSCROLL, like a single click.
    case VK_UP:
    case VK_LEFT: code = SB_LINEUP; break;
    case VK_DOWN:
    case VK_RIGHT: code = SB_LINEDOWN; break;
    case VK_PRIOR: code = SB_PAGEUP; break;
    case VK_NEXT: code = SB_PAGEDOWN; break;
    case VK_HOME: code = SB_TOP; break;
    case VK_END: code = SB_BOTTOM; break;
    default: return;
  }
  SendScroll(code);
  SendScroll(SB_ENDSCROLL);
}

void TScrollBar::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case CN_HSCROLL:
    case CN_VSCROLL:
      // The scroll code is the low word of WParam.
      DoScroll(LOWORD(Message.WParam));
      Message.Result = 0;
      return;
    case WM_GETDLGCODE:
      // Asks dialog navigation to leave the arrow keys to this control.
      Message.Result = DLGC_WANTARROWS;
      return;
    case WM_ERASEBKGND:
      // Erasing is reported as done, since the opaque Paint draws the whole area.
      Message.Result = 1;
      return;
    case WM_TIMER:
      if (Message.WParam == kRepeatTimer) {
        // Resetting the timer switches it from the first delay to the faster repeat rate.
        SetTimer(Handle(), kRepeatTimer, kRepeat, nullptr);
        // Repeats while the pointer stays on the held part (paging stops at the thumb).
        TPoint p;
        // The pointer is read here because a timer message carries no position.
        GetCursorPos(&p);
        if (FPressed != os::spNone && FPressed != os::spThumb && PartAt(ScreenToClient(p)) == FPressed) {
          static const WORD kCodes[] = {0, SB_LINEUP, SB_PAGEUP, 0, SB_PAGEDOWN, SB_LINEDOWN};
          SendScroll(kCodes[FPressed]);
        }
        return;
      }
      break;
    case CM_ENABLEDCHANGED:
      // Disabling the bar during a press ends tracking.
      if (!Enabled()) StopTracking();
      break;
  }
  TCustomControl::WndProc(Message);
}

static const classes::TPublished<TScrollBar, TCustomControl> ScrollBarInfo([](classes::TPublisher<TScrollBar>& p) {
  // Binds each published name to its getter and setter, or to its event, with the stated default.
  p.Enum("Kind", &TScrollBar::Kind, &TScrollBar::SetKind).Default(sbHorizontal);
  p.Int("Max", &TScrollBar::Max, &TScrollBar::SetMax).Default(100);
  p.Int("Min", &TScrollBar::Min, &TScrollBar::SetMin).Default(0);
  p.Int("PageSize", &TScrollBar::PageSize, &TScrollBar::SetPageSize).Default(0);
  p.Int("Position", &TScrollBar::Position, &TScrollBar::SetPosition).Default(0);
  p.Int("SmallChange", &TScrollBar::SmallChange, &TScrollBar::SetSmallChange).Default(1);
  p.Int("LargeChange", &TScrollBar::LargeChange, &TScrollBar::SetLargeChange).Default(1);
  p.Bool("TabStop", &TScrollBar::TabStop, &TScrollBar::SetTabStop).Default(true);
  p.Event("OnChange", &TScrollBar::OnChange);
  p.Event("OnScroll", &TScrollBar::OnScroll);
});
