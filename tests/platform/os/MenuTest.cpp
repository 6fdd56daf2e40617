/*
 * Tests the menu layer. Menus are handles that hold items with states and submenus, and a popup is
 * placed inside the work area. TrackPopupMenu runs its own loop, reading key input queued by the
 * fixture before the call, and either returns the chosen command or posts it to the owner along
 * with notifications. Owner-drawn items are measured and drawn through the owner's WM_MEASUREITEM
 * and WM_DRAWITEM, and letters without an access key go to the owner as WM_MENUCHAR.
 * TrackPopupMenuTest builds the owner window and a three-item menu. OwnerDrawnMenuTest adds a
 * second menu and an owner handler whose WM_MENUCHAR answer each case sets through MenuCharAnswer.
 */
#include "platform/os/Menu.h"

#include "platform/os/MenuBar.h"
#include "platform/os/MenuPaint.h"
#include "platform/os/MenuTracking.h"
#include "platform/os/SystemMetrics.h"
#include "tests/platform/os/WindowFixture.h"

namespace {

using MenuTest = WmTest;

TEST_F(MenuTest, MenusHoldItemsWithStatesAndSubmenus) {
  HMENU menu = CreatePopupMenu();
  HMENU sub = CreatePopupMenu();
  ASSERT_TRUE(AppendMenu(sub, MF_STRING | MF_CHECKED, 20, "&Inner"));
  ASSERT_TRUE(AppendMenu(menu, MF_STRING, 10, "&Open\tCtrl+O"));
  ASSERT_TRUE(AppendMenu(menu, MF_SEPARATOR, 0, ""));
  ASSERT_TRUE(AppendMenu(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), "&More"));
  ASSERT_TRUE(AppendMenu(menu, MF_STRING | MF_GRAYED, 11, "Gone"));
  EXPECT_EQ(GetMenuItemCount(menu), 4);
  EXPECT_EQ(GetMenuItemID(menu, 0), 10u);
  EXPECT_EQ(GetMenuItemID(menu, 2), 0xFFFFFFFFu) << "an item with a submenu has no command";
  EXPECT_EQ(GetSubMenu(menu, 2), sub);
  // A popup item's state carries its submenu's item count in the high byte; sub holds one item, so
  // 1 << 8 joins MF_POPUP.
  EXPECT_EQ(GetMenuState(menu, 2, MF_BYPOSITION), MF_POPUP | (1u << 8));
  EXPECT_EQ(GetMenuState(menu, 1, MF_BYPOSITION), MF_SEPARATOR);
  EXPECT_EQ(GetMenuState(menu, 11, MF_BYCOMMAND), MF_GRAYED);
  EXPECT_EQ(GetMenuState(menu, 20, MF_BYCOMMAND), MF_CHECKED) << "by command the submenus are searched";
  EXPECT_EQ(GetMenuState(menu, 99, MF_BYCOMMAND), 0xFFFFFFFFu);

  // CheckMenuItem and EnableMenuItem return the state the item had before, so the next check
  // proves both flags are now cleared.
  EXPECT_EQ(CheckMenuItem(menu, 20, MF_UNCHECKED), MF_CHECKED);
  EXPECT_EQ(EnableMenuItem(menu, 11, MF_ENABLED), MF_GRAYED);
  EXPECT_EQ(GetMenuState(menu, 20, MF_BYCOMMAND) | GetMenuState(menu, 11, MF_BYCOMMAND), 0u);

  MENUITEMINFO info;
  info.fMask = MIIM_STRING | MIIM_ID | MIIM_STATE;
  info.dwTypeData = "&New";
  info.wID = 12;
  info.fState = MFS_DEFAULT;
  // TRUE inserts by position (0, ahead of "&Open"), while the read-back passes FALSE and finds the
  // item by its command 12.
  ASSERT_TRUE(InsertMenuItem(menu, 0, TRUE, &info));
  MENUITEMINFO read;
  read.fMask = MIIM_STRING | MIIM_ID | MIIM_STATE;
  ASSERT_TRUE(GetMenuItemInfo(menu, 12, FALSE, &read));
  EXPECT_EQ(read.dwTypeData, "&New");
  EXPECT_EQ(read.fState, MFS_DEFAULT);
  // The access key is the letter after a single ampersand, upper-cased; a doubled ampersand is a
  // literal one, so "Save && &quit" gives Q and "&&None" gives 0.
  EXPECT_EQ(os::AccessKeyOf("E&xit"), U'X');
  EXPECT_EQ(os::AccessKeyOf("Save && &quit"), U'Q');
  EXPECT_EQ(os::AccessKeyOf("&&None"), 0u);

  // Removing keeps the submenu; deleting or destroying the parent destroys it.
  ASSERT_TRUE(RemoveMenu(menu, 3, MF_BYPOSITION));
  // After the insert at 0, position 3 holds "&More". RemoveMenu detaches that item but leaves sub
  // alive.
  EXPECT_TRUE(IsMenu(sub));
  // sub is attached again so that destroying menu shows it takes sub down with it.
  AppendMenu(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), "&More");
  ASSERT_TRUE(DestroyMenu(menu));
  EXPECT_FALSE(IsMenu(menu));
  EXPECT_FALSE(IsMenu(sub));
  // A destroyed handle reports -1 items, and an append to it fails with ERROR_INVALID_MENU_HANDLE.
  EXPECT_EQ(GetMenuItemCount(menu), -1);
  EXPECT_FALSE(AppendMenu(menu, MF_STRING, 1, "x"));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_MENU_HANDLE);
}

// One placement case: the point asked for, the TPM_ alignment flags, and the top-left corner
// expected for the 100 x 200 menu.
struct TPlaceCase {
  const char* Name;
  TPoint Point;
  UINT Flags;
  TPoint Expected;
};

TEST_F(MenuTest, PopupMenusArePlacedInsideTheWorkArea) {
  const TRect work = os::WorkAreaAt(TPoint(0, 0));  // 1280 x 994 on the headless screen
  const TSize size(100, 200);
  // Worked numbers: right-aligned gives 300 - 100 = 200; centred gives 300 - 50 = 250 and 300 -
  // 100 = 200; with no room on the right the menu ends at the point, Right - 10 - 100; centred at
  // x 10 would start at -40 and is pulled in to 0.
  const TPlaceCase cases[] = {
      {"room everywhere", {300, 300}, 0, {300, 300}},
      {"right-aligned", {300, 300}, TPM_RIGHTALIGN, {200, 300}},
      {"centred both ways", {300, 300}, TPM_CENTERALIGN | TPM_VCENTERALIGN, {250, 200}},
      {"bottom-aligned", {300, 300}, TPM_BOTTOMALIGN, {300, 100}},
      {"at the right edge it opens leftwards", {work.Right - 10, 300}, 0, {work.Right - 110, 300}},
      {"at the bottom it opens upwards", {300, work.Bottom - 10}, 0, {300, work.Bottom - 210}},
      {"in the corner both", {work.Right - 1, work.Bottom - 1}, 0, {work.Right - 101, work.Bottom - 201}},
      {"right-aligned at the left edge opens rightwards", {20, 300}, TPM_RIGHTALIGN, {20, 300}},
      {"bottom-aligned at the top opens downwards", {300, 50}, TPM_BOTTOMALIGN, {300, 50}},
      {"outside the screen it is pulled in", {-50, -50}, 0, {0, 0}},
      {"centred near the left edge", {10, 300}, TPM_CENTERALIGN, {0, 300}},
  };
  for (const auto& c : cases) {
    // Names the failing case in the test output.
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(os::PlacePopupMenu(c.Point, size, c.Flags), c.Expected);
  }
  // Taller than the work area: it starts at the top.
  EXPECT_EQ(os::PlacePopupMenu(TPoint(300, 500), TSize(100, 2000), 0).Y, work.Top);
}

// Fixture with a visible top-level owner and a menu of First, a grayed Second, and Third. PumpAll
// handles the owner's creation messages before a test clears or reads the log.
class TrackPopupMenuTest : public MenuTest {
 protected:
  TrackPopupMenuTest() {
    Owner = Top(WS_OVERLAPPEDWINDOW | WS_VISIBLE, Bounds(10, 10, 300, 200));
    AppendMenu(Menu, MF_STRING, 101, "&First");
    AppendMenu(Menu, MF_STRING | MF_GRAYED, 102, "&Second");
    AppendMenu(Menu, MF_STRING, 103, "&Third");
    PumpAll();
  }
  ~TrackPopupMenuTest() override { DestroyMenu(Menu); }

  HWND Owner = nullptr;
  // Initialised before the constructor body runs, so the AppendMenu calls there get a live handle.
  HMENU Menu = CreatePopupMenu();
};

TEST_F(TrackPopupMenuTest, TheChosenCommandIsReturnedOrPosted) {
  // The first Down selects First; the second skips the grayed Second and lands on Third, hence
  // 103.
  Input.Key(VK_DOWN);
  Input.Key(VK_DOWN);
  Input.Key(VK_RETURN);
  // TPM_RETURNCMD hands back the command id and sends no WM_COMMAND.
  EXPECT_EQ(TrackPopupMenu(Menu, TPM_RETURNCMD, 50, 50, 0, Owner, nullptr), 103);
  EXPECT_EQ(Count(Owner, WM_COMMAND), 0);

  Input.Key(VK_DOWN);
  Input.Key(VK_RETURN);
  Log.clear();
  // Without TPM_RETURNCMD the call returns TRUE and the command is posted, not sent.
  EXPECT_EQ(TrackPopupMenu(Menu, 0, 50, 50, 0, Owner, nullptr), TRUE);
  // The notifications in order; the command comes once the menu is gone.
  EXPECT_EQ(MessagesOf(Owner, {WM_ENTERMENULOOP, WM_INITMENUPOPUP, WM_MENUSELECT, WM_EXITMENULOOP, WM_COMMAND}),
            (std::vector<UINT>{WM_ENTERMENULOOP, WM_INITMENUPOPUP, WM_MENUSELECT, WM_MENUSELECT, WM_EXITMENULOOP}));
  EXPECT_EQ(HIWORD(Last(Owner, WM_MENUSELECT)->WParam), 0xFFFF) << "the last one tells the menu closed";
  // The posted WM_COMMAND arrives only once the queue is pumped after the menu has closed.
  PumpAll();
  ASSERT_EQ(Count(Owner, WM_COMMAND), 1);
  EXPECT_EQ(Last(Owner, WM_COMMAND)->WParam, 101u);

  // Dismissed: nothing; TPM_NONOTIFY: no notifications either.
  Input.Key(VK_ESCAPE);
  Log.clear();
  // Escape dismisses the menu, so 0 comes back; TPM_NONOTIFY also silences every owner
  // notification checked below.
  EXPECT_EQ(TrackPopupMenu(Menu, TPM_RETURNCMD | TPM_NONOTIFY, 50, 50, 0, Owner, nullptr), 0);
  PumpAll();
  EXPECT_TRUE(MessagesOf(Owner, {WM_ENTERMENULOOP, WM_INITMENUPOPUP, WM_MENUSELECT, WM_EXITMENULOOP, WM_COMMAND}).empty());
}

TEST_F(TrackPopupMenuTest, TheIdleLoopCanLookAndEndTheMenu) {
  std::vector<std::string> seen;
  // WM_ENTERIDLE comes while the menu waits on an empty queue. wParam is MSGF_MENU and lParam is
  // the newest menu window.
  Handlers[Owner] = [&](UINT m, WPARAM wp, LPARAM lp) -> std::optional<LRESULT> {
    if (m != WM_ENTERIDLE) return std::nullopt;
    EXPECT_EQ(wp, MSGF_MENU);
    const std::vector<HWND> windows = os::MenuWindows();
    EXPECT_EQ(reinterpret_cast<HWND>(lp), windows.back());
    TRect item;
    EXPECT_TRUE(GetMenuItemRect(Owner, Menu, 2, &item));
    // Records the first menu window's class and whether item 2's screen top lies below 50, where
    // the menu was opened.
    seen.push_back(GetClassName(windows[0]) + " " + std::to_string(item.Top > 50));
    // A second TrackPopupMenu fails while one is running.
    EXPECT_FALSE(TrackPopupMenu(Menu, 0, 0, 0, 0, Owner, nullptr)) << "one menu at a time";
    EXPECT_EQ(GetCapture(), windows[0]);
    EXPECT_EQ(GetActiveWindow(), Owner);
    // EndMenu closes the running menu, so the outer call returns 0 with no command chosen.
    EndMenu();
    return 0;
  };
  EXPECT_EQ(TrackPopupMenu(Menu, TPM_RETURNCMD, 50, 50, 0, Owner, nullptr), 0);
  EXPECT_EQ(seen, std::vector<std::string>{"#32768 1"});
  EXPECT_TRUE(os::MenuWindows().empty());
  EXPECT_EQ(GetCapture(), nullptr);
  TRect item;
  EXPECT_FALSE(GetMenuItemRect(Owner, Menu, 2, &item)) << "not shown any more";
  EXPECT_FALSE(TrackPopupMenu(CreatePopupMenu(), 0, 0, 0, 0, Owner, nullptr)) << "an empty menu is not shown";
}

// Owner-drawn items: the owner measures and draws them, and says what letters mean.
class OwnerDrawnMenuTest : public TrackPopupMenuTest {
 protected:
  OwnerDrawnMenuTest() {
    AppendMenu(Drawn, MF_OWNERDRAW, 1, "&Zeta");  // the text gives an owner-drawn item no access key
    AppendMenu(Drawn, MF_STRING, 2, "&Plain");
    AppendMenu(Drawn, MF_OWNERDRAW | MF_GRAYED | MF_CHECKED, 3, "Alpha");
    Handlers[Owner] = [this](UINT m, WPARAM wp, LPARAM lp) -> std::optional<LRESULT> {
      if (m == WM_MEASUREITEM) {
        auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lp);
        EXPECT_EQ(measure->CtlType, ODT_MENU);
        // The height offered before the owner overwrites it; the test compares it with a text
        // item's height.
        OfferedHeight = static_cast<int>(measure->itemHeight);
        measure->itemWidth = 150;
        // Heights of 30 plus the id (31 for item 1, 33 for item 3) show which item each
        // measurement came from.
        measure->itemHeight = 30 + measure->itemID;
        return TRUE;
      }
      if (m == WM_DRAWITEM) {
        auto* draw = reinterpret_cast<DRAWITEMSTRUCT*>(lp);
        EXPECT_EQ(draw->CtlType, ODT_MENU);
        EXPECT_EQ(draw->hwndItem, reinterpret_cast<HWND>(Drawn));
        // Each draw is logged as its id plus state words, for example "3 grayed checked".
        Drawn_.push_back(std::to_string(draw->itemID) + ((draw->itemState & ODS_SELECTED) ? " selected" : "") +
                         ((draw->itemState & ODS_GRAYED) ? " grayed" : "") +
                         ((draw->itemState & ODS_CHECKED) ? " checked" : ""));
        // Red for a selected item and green otherwise, so the test can read the state from the
        // pixel at an item's centre.
        HBRUSH brush = CreateSolidBrush((draw->itemState & ODS_SELECTED) ? RGB(255, 0, 0) : RGB(0, 128, 0));
        FillRect(draw->hDC, &draw->rcItem, brush);
        DeleteObject(brush);
        SetTextColor(draw->hDC, RGB(1, 2, 3));  // the menu's own painting is not touched by this
        return TRUE;
      }
      if (m == WM_MENUCHAR) {
        Chars.push_back(static_cast<char>(LOWORD(wp)));
        EXPECT_EQ(reinterpret_cast<HMENU>(lp), Drawn);
        // The answer comes from the current case, letting each case choose execute, select, close
        // or ignore.
        return MenuCharAnswer;
      }
      return std::nullopt;
    };
  }
  ~OwnerDrawnMenuTest() override { DestroyMenu(Drawn); }

  HMENU Drawn = CreatePopupMenu();
  int OfferedHeight = 0;
  std::vector<std::string> Drawn_;
  std::string Chars;
  LRESULT MenuCharAnswer = 0;
};

TEST_F(OwnerDrawnMenuTest, TheOwnerMeasuresAndDrawsItsItems) {
  const os::TPopupLayout layout = os::MeasurePopupMenu(Drawn, Owner);
  ASSERT_EQ(layout.Items.size(), 3u);
  EXPECT_EQ(layout.Items[0].Height(), 31);
  EXPECT_EQ(layout.Items[2].Height(), 33);
  EXPECT_EQ(OfferedHeight, layout.Items[1].Height()) << "offered the height of a text item";
  // Item 1 is a text item, yet it spans the owner's 150 plus the check column because every item
  // takes the menu's widest width.
  EXPECT_EQ(layout.Items[1].Width(), 150 + GetSystemMetrics(SM_CXMENUCHECK)) << "the widest owner-drawn item widens the menu";

  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateBitmap(layout.Size.cx, layout.Size.cy, 1, 32, nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  // Marks the first item as highlighted, so the owner draws it "selected" and red.
  os::FindMenu(Drawn)->Selected = 0;
  os::PaintPopupMenu(dc, Drawn, layout, Owner);
  EXPECT_EQ(Drawn_, (std::vector<std::string>{"1 selected", "3 grayed checked"}));
  auto centre = [&](int i) {
    const TRect& r = layout.Items[static_cast<size_t>(i)];
    return GetPixel(dc, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  };
  EXPECT_EQ(centre(0), RGB(255, 0, 0));
  EXPECT_EQ(centre(2), RGB(0, 128, 0));
  EXPECT_NE(GetTextColor(dc), RGB(1, 2, 3));

  // Without an owner window they show as text items.
  Drawn_.clear();
  // Without an owner, no WM_MEASUREITEM or WM_DRAWITEM is sent and owner-drawn items get text-item
  // heights.
  const os::TPopupLayout plain = os::MeasurePopupMenu(Drawn);
  os::PaintPopupMenu(dc, Drawn, plain);
  EXPECT_TRUE(Drawn_.empty());
  EXPECT_EQ(plain.Items[0].Height(), plain.Items[1].Height());
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
}

TEST_F(OwnerDrawnMenuTest, ARunningMenuLetsTheOwnerDrawAndAnswerLetters) {
  struct Case {
    const char* typed;
    LRESULT answer;
    UINT chosen;
    const char* told;  // the letters the owner was asked about
  };
  const Case cases[] = {
      {"p", 0, 2, ""},                                // an access key of a text item
      {"z", MAKELRESULT(0, MNC_EXECUTE), 1, "z"},     // owner-drawn "&Zeta" has none: the owner chooses
      {"y\r", MAKELRESULT(0, MNC_SELECT), 1, "y"},   // the owner only highlights; Enter chooses
      {"q", MAKELRESULT(0, MNC_CLOSE), 0, "q"},
      {"x\x1b", MAKELRESULT(2, MNC_EXECUTE), 0, "x"},  // a grayed item is not chosen; Esc ends it
      {"w\x1b", MNC_IGNORE, 0, "w"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    Chars.clear();
    Drawn_.clear();
    MenuCharAnswer = c.answer;
    // Each character in typed becomes a queued key: \r is Enter, \x1b is Escape, and anything else
    // is typed as a letter.
    for (const char* t = c.typed; *t; ++t) {
      if (*t == '\r') Input.Key(VK_RETURN);
      else if (*t == '\x1b') Input.Key(VK_ESCAPE);
      else Input.Type(std::string(1, *t));
    }
    // With TPM_RETURNCMD the BOOL result holds the command id, or 0 when nothing is chosen.
    EXPECT_EQ(TrackPopupMenu(Drawn, TPM_RETURNCMD, 50, 50, 0, Owner, nullptr), static_cast<BOOL>(c.chosen));
    EXPECT_EQ(Chars, c.told);
  }
  // The menu's windows are painted by the owner too, while the menu waits for input.
  Input.Wait(100);
  // The queued wait before Escape leaves the menu idle long enough to paint its window through the
  // owner.
  Input.Key(VK_ESCAPE);
  Drawn_.clear();
  TrackPopupMenu(Drawn, TPM_RETURNCMD | TPM_NONOTIFY, 50, 50, 0, Owner, nullptr);
  EXPECT_NE(std::find(Drawn_.begin(), Drawn_.end(), "3 grayed checked"), Drawn_.end());
}

TEST_F(TrackPopupMenuTest, AQuitRequestEndsTheMenuAndReachesTheOuterLoop) {
  // The quit request is posted before the menu starts. The menu ends with 0 and leaves WM_QUIT
  // with exit code 3 in the queue.
  PostQuitMessage(3);
  EXPECT_EQ(TrackPopupMenu(Menu, TPM_RETURNCMD, 50, 50, 0, Owner, nullptr), 0);
  MSG msg;
  ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_QUIT);
  EXPECT_EQ(msg.wParam, 3u);
}

TEST_F(TrackPopupMenuTest, AMenuBarOnlyForTopLevelWindows) {
  HMENU bar = CreateMenu();
  AppendMenu(bar, MF_STRING, 1, "&Go");
  HWND child = Child(Owner, WS_VISIBLE, Bounds(0, 0, 50, 50));
  // A child window cannot take a menu bar, and a handle that names no menu is refused.
  EXPECT_FALSE(SetMenu(child, bar));
  EXPECT_FALSE(SetMenu(Owner, reinterpret_cast<HMENU>(static_cast<uintptr_t>(12345))));
  TRect before, after;
  GetClientRect(Owner, &before);
  ASSERT_TRUE(SetMenu(Owner, bar));
  GetClientRect(Owner, &after);
  // Attaching the bar shrinks the client area by exactly one menu row.
  EXPECT_EQ(before.Height() - after.Height(), GetSystemMetrics(SM_CYMENU));
  // The window does not own its menu: a destroyed menu just leaves the bar empty.
  DestroyMenu(bar);
  // After the menu is destroyed, redrawing the bar gives the row back to the client area, and
  // GetMenu reports no menu.
  DrawMenuBar(Owner);
  GetClientRect(Owner, &after);
  EXPECT_EQ(after, before);
  EXPECT_EQ(GetMenu(Owner), nullptr);
}

}  // namespace
