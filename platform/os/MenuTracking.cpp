/*
 * Runs a modal loop for a pop-up menu or a window's menu bar, showing each open menu level in its
 * own topmost pop-up window that never takes activation. A TTracker, reachable through gTracker
 * while it exists, owns the stack of levels. StartPopup or StartBar opens the first level and
 * picks the capture window, and Run pumps messages until an item is chosen or the menus are
 * dismissed. The destructor closes every level, releases capture and sends the closing
 * notifications. Only one tracker runs at a time, and the window procedure paints each level from
 * the layout the tracker keeps.
 */
#include "platform/os/MenuTracking.h"

#include <algorithm>
#include <optional>

#include "platform/os/Cursors.h"
#include "platform/os/Input.h"
#include "platform/os/Menu.h"
#include "platform/os/MenuBar.h"
#include "platform/os/MenuPaint.h"
#include "platform/os/MessageLoop.h"
#include "platform/os/Painting.h"
#include "platform/os/SystemMetrics.h"
#include "platform/os/Timers.h"
#include "platform/os/WindowDC.h"
#include "platform/os/WindowPos.h"
#include "platform/rtl/Strings.h"

namespace {

using os::TMenuItemRecord;
using os::TMenuRecord;

const char* const kMenuClass = "#32768";
// The timer that opens the submenu of the item the pointer rests on.
constexpr UINT_PTR kOpenTimer = 0xFFF1;
// A submenu overlaps its parent's frame by this much.
constexpr int kSubmenuOverlap = 3;

// One open menu level: a pop-up window showing a menu.
struct TLevel {
  HMENU Menu = nullptr;
  HWND Window = nullptr;
  // The layout is measured once when the level opens and serves both hit testing and painting, so
  // items changed while it is open keep their old rows.
  os::TPopupLayout Layout;
  TRect Screen;  // the window on the screen
};

// Where a screen point lies: in a menu level (Item -1 on its frame), on a bar item, or nowhere.
struct THit {
  int Level = -1;
  int Item = -1;
  int BarItem = -1;
};

class TTracker;
// Set by the TTracker constructor and cleared by its destructor; the window procedure, EndMenu,
// GetMenuItemRect and MenuWindows reach the running tracker through it.
TTracker* gTracker = nullptr;

LRESULT MenuWindowProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Registration happens only the first time, because GetClassInfo succeeds once the class exists,
// so this can be called before every window is created.
void EnsureMenuClass() {
  WNDCLASS existing;
  if (GetClassInfo(nullptr, kMenuClass, &existing)) return;
  WNDCLASS wc;
  wc.style = CS_SAVEBITS;
  wc.lpfnWndProc = MakeWndProc(MenuWindowProc);
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = kMenuClass;
  RegisterClass(wc);
}

// Returns nullptr for an invalid menu and for any position outside the items, including -1, so a
// selection of "none" can be passed straight in.
TMenuItemRecord* ItemOf(HMENU menu, int item) {
  TMenuRecord* r = os::FindMenu(menu);
  if (!r || item < 0 || item >= static_cast<int>(r->Items.size())) return nullptr;
  return &r->Items[static_cast<size_t>(item)];
}

bool Selectable(const TMenuItemRecord* item) { return item && !item->Separator() && !item->Disabled(); }

// An item opens a level only when it is selectable and its submenu has at least one item; a count
// of 0 or -1 never opens.
bool OpensSubmenu(const TMenuItemRecord* item) {
  return Selectable(item) && item->SubMenu && GetMenuItemCount(item->SubMenu) > 0;
}

class TTracker {
 public:
  TTracker(HWND owner, UINT flags) : FOwner(owner), FFlags(flags) { gTracker = this; }
  // The order is: stop the timer, destroy the levels, unpush the bar item, release capture only if
  // this tracker still holds it, and clear gTracker. Only then are the closing WM_MENUSELECT and
  // WM_EXITMENULOOP sent, the latter with TRUE for a pop-up and FALSE for the bar, so their
  // handlers already see no running menu.
  ~TTracker() {
    KillTimer(FCapture, kOpenTimer);
    CloseFrom(0);
    if (FBarWindow) os::SetMenuBarPushed(FBarWindow, -1);
    if (FCapture && GetCapture() == FCapture) ReleaseCapture();
    gTracker = nullptr;
    if (FNotify && IsWindow(FOwner)) {
      SendMessage(FOwner, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
      SendMessage(FOwner, WM_EXITMENULOOP, FBarWindow ? FALSE : TRUE, 0);
    }
  }
  TTracker(const TTracker&) = delete;
  TTracker& operator=(const TTracker&) = delete;

  // A pop-up menu at a point; false when it has nothing to show.
  bool StartPopup(HMENU menu, TPoint point) {
    // WM_ENTERMENULOOP goes out before the first level is tried. If that level cannot open, the
    // destructor still sends WM_EXITMENULOOP.
    Begin(TRUE);
    if (!OpenLevel(menu, [&](TSize size) { return os::PlacePopupMenu(point, size, FFlags); })) return false;
    FCapture = FLevels[0].Window;
    return true;
  }

  // The menu bar of a window, from a press on one of its items.
  bool StartBar(HWND wnd, TPoint point) {
    // A press that misses every bar item returns false before Begin, so no loop messages are sent.
    // Capture, and with it the open timer, belongs to the bar window.
    FBarWindow = wnd;
    FBarMenu = GetMenu(wnd);
    FBarItems = os::MenuBarItems(wnd);
    const int item = BarItemAt(point);
    if (item < 0) return false;
    Begin(FALSE);
    if (FNotify) SendMessage(FOwner, WM_INITMENU, reinterpret_cast<WPARAM>(FBarMenu), 0);
    FCapture = wnd;
    OpenBarItem(item, false);
    return true;
  }

  // Runs the loop; the chosen item's identifier, or nothing.
  std::optional<UINT> Run() {
    // The loop also ends when capture is taken away or the owner window is destroyed. On an empty
    // queue, WM_ENTERIDLE is sent, and the loop waits only if that handler neither ended the menu
    // nor posted anything.
    SetCapture(FCapture);
    while (!FDone) {
      if (GetCapture() != FCapture || (FOwner && !IsWindow(FOwner))) break;
      MSG msg;
      if (!PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (FNotify && FOwner && !FLevels.empty())
          SendMessage(FOwner, WM_ENTERIDLE, MSGF_MENU, reinterpret_cast<LPARAM>(FLevels.back().Window));
        if (!FDone && !PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) WaitMessage();
        continue;
      }
      // WM_QUIT is posted again so the caller's own message loop still receives it.
      if (msg.message == WM_QUIT) {
        PostQuitMessage(static_cast<int>(msg.wParam));
        break;
      }
      // Mouse, key and this tracker's own timer messages are consumed here instead of being
      // dispatched.
      if ((msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST) ||
          (msg.message >= WM_NCMOUSEMOVE && msg.message <= WM_NCMBUTTONDBLCLK)) {
        Mouse(msg);
      } else if (msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST) {
        Key(msg);
      } else if (msg.message == WM_TIMER && msg.hwnd == FCapture && msg.wParam == kOpenTimer) {
        KillTimer(FCapture, kOpenTimer);
        OpenPending();
      } else {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
      }
    }
    return FChosen;
  }

  // This only sets the flag. The posted WM_NULL wakes WaitMessage so that Run sees it, and the
  // levels close in the destructor.
  void Cancel() {
    FDone = true;
    if (FCapture) PostMessage(FCapture, WM_NULL, 0, 0);
  }

  HWND Owner() const { return FOwner; }
  const TLevel* LevelOf(HWND wnd) const {
    for (const TLevel& l : FLevels)
      if (l.Window == wnd) return &l;
    return nullptr;
  }
  const TLevel* LevelShowing(HMENU menu) const {
    for (const TLevel& l : FLevels)
      if (l.Menu == menu) return &l;
    return nullptr;
  }
  std::vector<HWND> Windows() const {
    std::vector<HWND> windows;
    for (const TLevel& l : FLevels) windows.push_back(l.Window);
    return windows;
  }

 private:
  // Notification needs an owner window and no TPM_NONOTIFY; the bar always passes flags of 0.
  void Begin(BOOL popup) {
    FNotify = !(FFlags & TPM_NONOTIFY) && FOwner;
    if (FNotify) SendMessage(FOwner, WM_ENTERMENULOOP, popup, 0);
  }

  // ---- levels ----

  template <class F>
  bool OpenLevel(HMENU menu, F place) {
    // The low word of WM_INITMENUPOPUP's LPARAM is the position of the item opening this menu: the
    // bar item for the first level, otherwise the selection of the current deepest level, and 0
    // when there is none.
    TMenuRecord* record = os::FindMenu(menu);
    if (!record) return false;
    if (FNotify) {
      const int index = FLevels.empty() ? FBarItem : Selected(static_cast<int>(FLevels.size()) - 1);
      SendMessage(FOwner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), MAKELPARAM(std::max(index, 0), FALSE));
      // The record is looked up again because the handler may have changed or destroyed the menu.
      record = os::FindMenu(menu);
      if (!record) return false;
    }
    if (record->Items.empty()) return false;
    record->Selected = -1;
    TLevel level;
    level.Menu = menu;
    level.Layout = os::MeasurePopupMenu(menu, FOwner);
    const TPoint at = place(level.Layout.Size);
    level.Screen = Bounds(at.X, at.Y, level.Layout.Size.cx, level.Layout.Size.cy);
    EnsureMenuClass();
    level.Window = CreateWindowEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kMenuClass, "", WS_POPUP, at.X, at.Y,
                                  level.Layout.Size.cx, level.Layout.Size.cy, FOwner, nullptr, nullptr, nullptr);
    // The level is pushed before SetWindowPos shows it, so painting the new window finds it
    // through LevelOf.
    if (!level.Window) return false;
    FLevels.push_back(level);
    SetWindowPos(level.Window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    return true;
  }

  // Closes the levels from Level on (the deeper ones first).
  void CloseFrom(int level) {
    // Each level is copied before it is popped so its window can be destroyed afterwards. A
    // pending level that no longer exists is forgotten, and if the timer still fires, OpenPending
    // then finds -1 and does nothing.
    while (static_cast<int>(FLevels.size()) > std::max(level, 0)) {
      TLevel l = FLevels.back();
      FLevels.pop_back();
      if (TMenuRecord* r = os::FindMenu(l.Menu)) r->Selected = -1;
      DestroyWindow(l.Window);
    }
    if (FPendingLevel >= static_cast<int>(FLevels.size())) FPendingLevel = -1;
  }

  int Selected(int level) const {
    TMenuRecord* r = os::FindMenu(FLevels[static_cast<size_t>(level)].Menu);
    return r ? r->Selected : -1;
  }

  // Converts a row from the level's client coordinates to screen coordinates by adding the
  // top-left of the level's window.
  TRect ItemOnScreen(int level, int item) const {
    const TLevel& l = FLevels[static_cast<size_t>(level)];
    TRect r = l.Layout.Items[static_cast<size_t>(item)];
    OffsetRect(&r, l.Screen.Left, l.Screen.Top);
    return r;
  }

  // Highlights an item of a level (-1: none); the deeper levels opened from another item close,
  // and resting on an item with a submenu starts the timer that opens it.
  void Select(int level, int item) {
    // Reselecting the current item does nothing, so pointer moves within one row do not restart
    // the timer. Otherwise deeper levels close and the level is repainted.
    TMenuRecord* r = os::FindMenu(FLevels[static_cast<size_t>(level)].Menu);
    if (!r) return;
    if (r->Selected == item) return;
    KillTimer(FCapture, kOpenTimer);
    FPendingLevel = -1;
    CloseFrom(level + 1);
    r->Selected = item;
    InvalidateRect(FLevels[static_cast<size_t>(level)].Window, nullptr, FALSE);
    const TMenuItemRecord* it = ItemOf(FLevels[static_cast<size_t>(level)].Menu, item);
    if (!it) return;
    if (FNotify) {
      UINT flags = MF_HILITE | (it->State & (MFS_GRAYED | MFS_CHECKED));
      if (it->SubMenu) flags |= MF_POPUP;
      // The low word is the position for an item with a submenu and the command identifier
      // otherwise. For example, position 2 with a submenu sends 2 with MF_HILITE|MF_POPUP.
      SendMessage(FOwner, WM_MENUSELECT, MAKEWPARAM(static_cast<WORD>(it->SubMenu ? item : it->Id), static_cast<WORD>(flags)),
                  reinterpret_cast<LPARAM>(FLevels[static_cast<size_t>(level)].Menu));
    }
    if (OpensSubmenu(it)) {
      // Uses the system's menu show delay, or 400 ms if the query leaves the value untouched, and
      // never less than 1 ms.
      UINT delay = 400;
      SystemParametersInfo(SPI_GETMENUSHOWDELAY, 0, &delay, 0);
      FPendingLevel = level;
      SetTimer(FCapture, kOpenTimer, std::max<UINT>(delay, 1), nullptr);
    }
  }

  void OpenPending() {
    // The level may have closed since the timer was set, so it is checked against FLevels.
    const int level = FPendingLevel;
    FPendingLevel = -1;
    if (level >= 0 && level < static_cast<int>(FLevels.size())) OpenSubmenu(level, false);
  }

  // Opens the submenu of the selected item of a level beside it.
  void OpenSubmenu(int level, bool selectFirst) {
    // A submenu already open at the next level is kept and only gains a first selection. Otherwise
    // it opens right of the parent, overlapping its frame by 3, and flips left past the work
    // area's right edge. For example, with parent 150..300, width 150 and work right 400, x = 297,
    // which gives 447 > 400, so x becomes 3.
    KillTimer(FCapture, kOpenTimer);
    FPendingLevel = -1;
    const int item = Selected(level);
    const TMenuItemRecord* it = ItemOf(FLevels[static_cast<size_t>(level)].Menu, item);
    if (!OpensSubmenu(it)) return;
    if (static_cast<int>(FLevels.size()) > level + 1 && FLevels[static_cast<size_t>(level) + 1].Menu == it->SubMenu) {
      if (selectFirst && Selected(level + 1) < 0) Move(level + 1, +1);
      return;
    }
    CloseFrom(level + 1);
    const TRect parent = FLevels[static_cast<size_t>(level)].Screen;
    const TRect row = ItemOnScreen(level, item);
    bool opened = OpenLevel(it->SubMenu, [&](TSize size) {
      const TRect work = os::WorkAreaAt(row.TopLeft());
      int x = parent.Right - kSubmenuOverlap;
      if (x + size.cx > work.Right) x = parent.Left - size.cx + kSubmenuOverlap;
      int y = row.Top - kSubmenuOverlap;
      if (y + size.cy > work.Bottom) y = work.Bottom - size.cy;
      return TPoint(std::clamp(x, work.Left, std::max(work.Left, work.Right - size.cx)), std::max(y, work.Top));
    });
    if (opened && selectFirst) Move(level + 1, +1);
  }

  // Moves the highlight of a level to the next (Step +1) or previous (-1) item that can be
  // chosen, wrapping round; from no highlight, Down starts at the first and Up at the last.
  void Move(int level, int step) {
    // Each item is tried at most once, so a level with nothing selectable keeps its selection. For
    // example, with 4 items, none selected, and Up, at starts at 4, the first candidate is 3, and
    // the wrap formula maps -1 to 3.
    TMenuRecord* r = os::FindMenu(FLevels[static_cast<size_t>(level)].Menu);
    if (!r || r->Items.empty()) return;
    const int count = static_cast<int>(r->Items.size());
    int at = r->Selected < 0 ? (step > 0 ? -1 : count) : r->Selected;
    for (int i = 0; i < count; ++i) {
      at = ((at + step) % count + count) % count;
      if (Selectable(&r->Items[static_cast<size_t>(at)])) {
        Select(level, at);
        KillTimer(FCapture, kOpenTimer);  // the keyboard opens submenus itself
        FPendingLevel = -1;
        return;
      }
    }
  }

  void MoveTo(int level, bool last) {
    TMenuRecord* r = os::FindMenu(FLevels[static_cast<size_t>(level)].Menu);
    if (!r) return;
    // Clearing the selection first makes Move start from the first item, or from the last one for
    // End.
    Select(level, -1);
    Move(level, last ? -1 : +1);
  }

  void Choose(const TMenuItemRecord* item) {
    // Only the identifier is recorded here; the command is posted by the caller after the tracker
    // is gone.
    FChosen = item->Id;
    FDone = true;
  }

  // Acts on an item as Enter does: opens its submenu or chooses it.
  void Activate(int level, int item) {
    // A submenu opened this way gets its first selectable item highlighted.
    const TMenuItemRecord* it = ItemOf(FLevels[static_cast<size_t>(level)].Menu, item);
    if (!Selectable(it)) return;
    if (it->SubMenu) OpenSubmenu(level, true);
    else Choose(it);
  }

  // ---- the menu bar ----

  int BarItemAt(TPoint p) const {
    for (size_t i = 0; i < FBarItems.size(); ++i)
      if (FBarItems[i].Contains(p)) return static_cast<int>(i);
    return -1;
  }

  // All levels close, and the item is pushed even if it has no submenu. It then stays pushed with
  // no level, and Enter or a release over it chooses it. The submenu opens below the cell, or
  // above it when it would pass the bottom of the work area.
  void OpenBarItem(int item, bool selectFirst) {
    KillTimer(FCapture, kOpenTimer);
    CloseFrom(0);
    FBarItem = item;
    os::SetMenuBarPushed(FBarWindow, item);
    const TMenuItemRecord* it = ItemOf(FBarMenu, item);
    if (!OpensSubmenu(it)) return;
    const TRect cell = FBarItems[static_cast<size_t>(item)];
    bool opened = OpenLevel(it->SubMenu, [&](TSize size) {
      const TRect work = os::WorkAreaAt(cell.TopLeft());
      int y = cell.Bottom;
      if (y + size.cy > work.Bottom) y = std::max(work.Top, cell.Top - size.cy);
      return TPoint(std::clamp(cell.Left, work.Left, std::max(work.Left, work.Right - size.cx)), y);
    });
    if (opened && selectFirst) Move(0, +1);
  }

  // Left and Right on the bar land here, skipping separators and disabled items and wrapping
  // around.
  void StepBar(int step) {
    const int count = static_cast<int>(FBarItems.size());
    int at = FBarItem;
    for (int i = 0; i < count; ++i) {
      at = ((at + step) % count + count) % count;
      if (Selectable(ItemOf(FBarMenu, at))) {
        OpenBarItem(at, true);
        return;
      }
    }
  }

  // ---- input ----

  THit HitTest(TPoint p) const {
    // Levels are tested deepest first, because a submenu may overlap its parent. A point on a
    // level's frame gives Item -1, and the bar is tested only when no level contains the point.
    THit hit;
    for (int level = static_cast<int>(FLevels.size()) - 1; level >= 0; --level) {
      const TLevel& l = FLevels[static_cast<size_t>(level)];
      if (!l.Screen.Contains(p)) continue;
      hit.Level = level;
      for (size_t i = 0; i < l.Layout.Items.size(); ++i)
        if (ItemOnScreen(level, static_cast<int>(i)).Contains(p)) hit.Item = static_cast<int>(i);
      return hit;
    }
    if (FBarWindow) hit.BarItem = BarItemAt(p);
    return hit;
  }

  void Mouse(const MSG& msg) {
    const THit hit = HitTest(msg.pt);
    // Non-client messages map to client ones by their offset from WM_NCMOUSEMOVE. Any button press
    // counts as down, but only a left release, or a right release with TPM_RIGHTBUTTON, can
    // choose.
    const UINT m = msg.message >= WM_MOUSEFIRST ? msg.message : msg.message - WM_NCMOUSEMOVE + WM_MOUSEMOVE;
    const bool down = m == WM_LBUTTONDOWN || m == WM_RBUTTONDOWN || m == WM_MBUTTONDOWN || m == WM_LBUTTONDBLCLK ||
                      m == WM_RBUTTONDBLCLK || m == WM_MBUTTONDBLCLK;
    const bool up = m == WM_LBUTTONUP || (m == WM_RBUTTONUP && (FFlags & TPM_RIGHTBUTTON));
    if (m == WM_MOUSEMOVE) {
      // Over a separator or a frame, only the deepest level drops its highlight, so a parent keeps
      // the item whose submenu is open.
      if (hit.Level >= 0) {
        const TMenuItemRecord* it = ItemOf(FLevels[static_cast<size_t>(hit.Level)].Menu, hit.Item);
        if (it && !it->Separator()) Select(hit.Level, hit.Item);
        else if (hit.Level + 1 == static_cast<int>(FLevels.size())) Select(hit.Level, -1);
      } else if (hit.BarItem >= 0 && hit.BarItem != FBarItem) {
        OpenBarItem(hit.BarItem, false);
      } else if (hit.BarItem < 0 && !FLevels.empty()) {
        // Off the menus: the deepest level keeps no highlight.
        Select(static_cast<int>(FLevels.size()) - 1, -1);
      }
      return;
    }
    if (down) {
      // A press opens a submenu at once, without the delay. A press on the open bar item ends the
      // loop.
      if (hit.Level >= 0) {
        const TMenuItemRecord* it = ItemOf(FLevels[static_cast<size_t>(hit.Level)].Menu, hit.Item);
        if (it && !it->Separator()) {
          Select(hit.Level, hit.Item);
          if (OpensSubmenu(it)) OpenSubmenu(hit.Level, false);
        }
      } else if (hit.BarItem >= 0) {
        if (hit.BarItem == FBarItem && !FLevels.empty()) FDone = true;
        else OpenBarItem(hit.BarItem, false);
      } else {
        FDone = true;  // a press outside every menu dismisses them
      }
      return;
    }
    if (up) {
      // Choosing happens only on release, over an enabled item without a submenu or over the
      // pushed bar item itself.
      if (hit.Level >= 0) {
        const TMenuItemRecord* it = ItemOf(FLevels[static_cast<size_t>(hit.Level)].Menu, hit.Item);
        if (Selectable(it) && !it->SubMenu) Choose(it);
      } else if (hit.BarItem >= 0 && hit.BarItem == FBarItem) {
        const TMenuItemRecord* it = ItemOf(FBarMenu, hit.BarItem);
        if (Selectable(it) && !it->SubMenu) Choose(it);
      }
    }
  }

  // Access keys arrive as the WM_CHAR that TranslateMessage produces in the default case.
  void Key(MSG& msg) {
    if (msg.message == WM_CHAR || msg.message == WM_SYSCHAR) {
      AccessKey(static_cast<char32_t>(msg.wParam));
      return;
    }
    if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) return;
    const int deepest = static_cast<int>(FLevels.size()) - 1;
    switch (msg.wParam) {
      case VK_MENU:
      case VK_LMENU:
      case VK_RMENU:
      case VK_F10:
        FDone = true;
        return;
      case VK_ESCAPE:
        // Escape closes only the deepest level; on the first level it ends the loop.
        if (deepest > 0) CloseFrom(deepest);
        else FDone = true;
        return;
      case VK_UP:
      case VK_DOWN:
        if (deepest >= 0) Move(deepest, msg.wParam == VK_DOWN ? +1 : -1);
        return;
      case VK_HOME:
      case VK_END:
        if (deepest >= 0) MoveTo(deepest, msg.wParam == VK_END);
        return;
      case VK_RIGHT:
        // Right opens the selected item's submenu when it has one; otherwise, on a bar, it moves
        // to the next bar item.
        if (deepest >= 0 && OpensSubmenu(ItemOf(FLevels[static_cast<size_t>(deepest)].Menu, Selected(deepest))))
          OpenSubmenu(deepest, true);
        else if (FBarWindow)
          StepBar(+1);
        return;
      case VK_LEFT:
        if (deepest > 0) CloseFrom(deepest);
        else if (FBarWindow) StepBar(-1);
        return;
      case VK_RETURN:
        if (deepest >= 0) {
          // With no level open, Enter chooses the pushed bar item if it has no submenu.
          Activate(deepest, Selected(deepest));
        } else if (FBarWindow) {
          const TMenuItemRecord* it = ItemOf(FBarMenu, FBarItem);
          if (Selectable(it) && !it->SubMenu) Choose(it);
        }
        return;
      default:
        TranslateMessage(&msg);  // letters come back as WM_CHAR
        return;
    }
  }

  // Chooses (or, with several, moves among) the items of the deepest level whose access key
  // is Key; beeps when none has it.
  void AccessKey(char32_t key) {
    // Control characters below 0x20 are ignored. Owner-drawn items never match.
    if (FLevels.empty() || key < 0x20) return;
    const int level = static_cast<int>(FLevels.size()) - 1;
    TMenuRecord* r = os::FindMenu(FLevels[static_cast<size_t>(level)].Menu);
    if (!r) return;
    const char32_t typed = key;
    key = rtl::UpperCodePoint(key);
    std::vector<int> matches;
    for (size_t i = 0; i < r->Items.size(); ++i)
      if (!r->Items[i].Separator() && !r->Items[i].OwnerDrawn() && os::AccessKeyOf(r->Items[i].Caption()) == key)
        matches.push_back(static_cast<int>(i));
    if (matches.empty()) {
      MenuChar(level, typed);
      return;
    }
    if (matches.size() == 1) {
      Select(level, matches[0]);
      Activate(level, matches[0]);
      return;
    }
    // Several matches cycle through them: the next match after the current selection, wrapping
    // around. For example, with matches 1, 4 and 6 and 4 selected, 6 is selected; with 6 selected,
    // 1 is.
    auto next = std::upper_bound(matches.begin(), matches.end(), r->Selected);
    Select(level, next == matches.end() ? matches.front() : *next);
  }

  // A letter no item has as its access key: the owner window says what it means.
  void MenuChar(int level, char32_t key) {
    // The answer's high word is the action and its low word a position, which must exist in this
    // level. Any other answer, including the 0 used when the owner is gone, keeps the loop running
    // and beeps.
    const HMENU menu = FLevels[static_cast<size_t>(level)].Menu;
    const LRESULT answer =
        IsWindow(FOwner) ? SendMessage(FOwner, WM_MENUCHAR, MAKEWPARAM(static_cast<WORD>(key), MF_POPUP),
                                       reinterpret_cast<LPARAM>(menu))
                         : 0;
    const int item = static_cast<int>(answer & 0xFFFF);
    switch ((answer >> 16) & 0xFFFF) {
      case MNC_CLOSE:
        FDone = true;
        return;
      case MNC_EXECUTE:
        if (!ItemOf(menu, item)) break;
        Select(level, item);
        Activate(level, item);
        return;
      case MNC_SELECT:
        if (!ItemOf(menu, item)) break;
        Select(level, item);
        return;
      default:
        break;
    }
    MessageBeep(0);
  }

  HWND FOwner;
  UINT FFlags;
  bool FNotify = false;
  // The first level's window for a pop-up or the bar window for a bar; the open timer is set on
  // this window.
  HWND FCapture = nullptr;
  std::vector<TLevel> FLevels;
  // The level whose selected item's submenu the timer will open, or -1 when none is pending.
  int FPendingLevel = -1;
  bool FDone = false;
  std::optional<UINT> FChosen;
  // The menu bar being run, if any.
  HWND FBarWindow = nullptr;
  HMENU FBarMenu = nullptr;
  std::vector<TRect> FBarItems;
  // The pushed bar item, or -1 before any.
  int FBarItem = -1;
};

// Level windows refuse activation, so the owner keeps the focus. Erasing is skipped because
// PaintPopupMenu fills every pixel, and a window the tracker no longer lists is only validated.
LRESULT MenuWindowProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(wnd, &ps);
      if (const TLevel* level = gTracker ? gTracker->LevelOf(wnd) : nullptr)
        os::PaintPopupMenu(dc, level->Menu, level->Layout, gTracker->Owner());
      EndPaint(wnd, &ps);
      return 0;
    }
    default:
      return DefWindowProc(wnd, msg, wParam, lParam);
  }
}

}  // namespace

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND wnd, const TRect*) {
  // Refuses while a menu is running and for a menu with 0 items or an invalid one (-1).
  if (gTracker || GetMenuItemCount(menu) <= 0) return FALSE;
  std::optional<BOOL> result;
  {
    // The tracker lives in this block so its destructor has closed the menus before anything is
    // posted. With TPM_RETURNCMD, the chosen identifier (or 0) is returned and nothing is posted;
    // otherwise the result is TRUE whenever the menu opened.
    TTracker tracker(wnd, flags);
    if (tracker.StartPopup(menu, TPoint(x, y))) {
      std::optional<UINT> chosen = tracker.Run();
      result = (flags & TPM_RETURNCMD) ? (chosen ? static_cast<BOOL>(*chosen) : 0) : TRUE;
      if (chosen && wnd && !(flags & TPM_RETURNCMD)) {
        // Posted once the menu is gone, as the platform does.
        PostMessage(wnd, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(*chosen), 0), 0);
      }
    }
  }
  return result.value_or(FALSE);
}

BOOL EndMenu() {
  // The tracker finishes only when control returns to its Run loop.
  if (!gTracker) return FALSE;
  gTracker->Cancel();
  return TRUE;
}

BOOL GetMenuItemRect(HWND wnd, HMENU menu, UINT item, TRect* rect) {
  if (!rect) return FALSE;
  // Item is a position. For a menu shown in an open level, the rectangle is in screen coordinates;
  // for the menu bar of Wnd, the rectangles are returned exactly as MenuBarItems gives them.
  if (const TLevel* level = gTracker ? gTracker->LevelShowing(menu) : nullptr) {
    if (item >= level->Layout.Items.size()) return FALSE;
    *rect = level->Layout.Items[item];
    OffsetRect(rect, level->Screen.Left, level->Screen.Top);
    return TRUE;
  }
  if (wnd && GetMenu(wnd) == menu) {
    std::vector<TRect> items = os::MenuBarItems(wnd);
    if (item >= items.size()) return FALSE;
    *rect = items[item];
    return TRUE;
  }
  return FALSE;
}

namespace os {

void TrackMenuBar(HWND wnd, TPoint screen) {
  // The window is both owner and bar. The chosen command is posted to it after the tracker is
  // gone.
  if (gTracker || !GetMenu(wnd)) return;
  std::optional<UINT> chosen;
  {
    TTracker tracker(wnd, 0);
    if (!tracker.StartBar(wnd, screen)) return;
    chosen = tracker.Run();
  }
  if (chosen) PostMessage(wnd, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(*chosen), 0), 0);
}

std::vector<HWND> MenuWindows() { return gTracker ? gTracker->Windows() : std::vector<HWND>{}; }

TPoint PlacePopupMenu(TPoint point, TSize size, UINT flags) {
  // For example, point (900, 500), size 200×300, no flags and a work area of 1024×768: x = 900
  // gives 1100 > 1024, so x = 700; y = 500 gives 800 > 768, so y = 200. The final clamps keep a
  // menu larger than the work area at its left and top edges.
  const TRect work = WorkAreaAt(point);
  int x = point.X, y = point.Y;
  if (flags & TPM_CENTERALIGN) x -= size.cx / 2;
  else if (flags & TPM_RIGHTALIGN) x -= size.cx;
  if (flags & TPM_VCENTERALIGN) y -= size.cy / 2;
  else if (flags & TPM_BOTTOMALIGN) y -= size.cy;
  // Past an edge the menu opens towards the other side of the point, then is pushed inside.
  if (x + size.cx > work.Right) x = point.X - size.cx;
  if (x < work.Left) x = (flags & TPM_RIGHTALIGN) ? point.X : work.Left;
  if (y + size.cy > work.Bottom) y = point.Y - size.cy;
  if (y < work.Top) y = (flags & TPM_BOTTOMALIGN) ? point.Y : work.Top;
  x = std::clamp(x, work.Left, std::max(work.Left, work.Right - size.cx));
  y = std::clamp(y, work.Top, std::max(work.Top, work.Bottom - size.cy));
  return {x, y};
}

}  // namespace os
