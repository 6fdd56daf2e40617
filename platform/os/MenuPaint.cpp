/*
 * Computes where the items of a pop-up menu or a menu bar lie and paints them with GDI, reading
 * the item records behind a menu handle through FindMenu. MeasurePopupMenu first measures every
 * text and bitmap item on a screen DC to get one shared row height and the column widths. It then
 * asks the owner window for the size of owner-drawn items and stacks the rows inside the frame.
 * PaintPopupMenu walks the records and that layout by position, so the layout must be measured
 * again whenever items are added or removed. The menu-bar pair works the same way, and
 * PaintMenuBar measures the bar again on every call. TMenuFont and TScreenDC hold GDI objects for
 * one scope and give them back in their destructors.
 */
#include "platform/os/MenuPaint.h"

#include <algorithm>
#include <string>

#include "platform/gdi/Gdi.h"
#include "platform/os/Menu.h"
#include "platform/os/Messages.h"
#include "platform/os/SystemMetrics.h"
#include "platform/os/Window.h"
#include "platform/os/WindowDC.h"

namespace {

constexpr int kFrame = 3;          // the raised edge and one pixel of menu colour
constexpr int kShortCutGap = 14;   // at least this between a caption and its shortcut text
constexpr int kBarItemPadding = 6; // left and right of a menu-bar caption
// Raster operation "PSDPxax": the brush where the source is black, the destination where it is
// white; colours a black-on-white glyph.
constexpr DWORD kGlyphRop = 0x00B8074A;

// The menu font (bold for default items) selected into a DC for the life of the object.
class TMenuFont {
 public:
  // A new font is built from the non-client metrics on each construction, so the loops that make
  // one per item create and delete one font per item. The previous font is kept so it can be
  // selected back.
  TMenuFont(HDC dc, bool bold) : FDC(dc) {
    NONCLIENTMETRICS metrics;
    SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    if (bold) metrics.lfMenuFont.lfWeight = FW_BOLD;
    FFont = CreateFontIndirect(&metrics.lfMenuFont);
    FOld = SelectObject(dc, FFont);
  }
  // The old font is selected back before the new one is deleted, so the DC never holds a deleted
  // font.
  ~TMenuFont() {
    SelectObject(FDC, FOld);
    DeleteObject(FFont);
  }
  TMenuFont(const TMenuFont&) = delete;
  TMenuFont& operator=(const TMenuFont&) = delete;

 private:
  HDC FDC;
  HFONT FFont;
  HGDIOBJ FOld;
};

// A DC to measure text with (the screen's), released at the end.
class TScreenDC {
 public:
  // The screen DC is only used for DT_CALCRECT measuring, which draws nothing. ReleaseDC is given
  // the same null window that GetDC was given.
  TScreenDC() : FDC(GetDC(nullptr)) {}
  ~TScreenDC() { ReleaseDC(nullptr, FDC); }
  TScreenDC(const TScreenDC&) = delete;
  TScreenDC& operator=(const TScreenDC&) = delete;
  operator HDC() const { return FDC; }

 private:
  HDC FDC;
};

// An empty string is measured as one space, so it still yields the line height, and its width is
// then reported as 0. For example, an item without a shortcut gives {0, h} and adds nothing to the
// shortcut column.
TSize TextSize(HDC dc, const std::string& text, UINT format) {
  TRect r;
  DrawText(dc, text.empty() ? " " : text, &r, format | DT_CALCRECT | DT_SINGLELINE);
  return {text.empty() ? 0 : r.Width(), r.Height()};
}

// Returns {0, 0} for a null bitmap or one that GetObject cannot describe, so items without a
// bitmap never widen the check column or the rows.
TSize BitmapSize(HBITMAP bitmap) {
  BITMAP info;
  if (!bitmap || !GetObject(bitmap, sizeof info, &info)) return {};
  return {info.bmWidth, info.bmHeight};
}

void Fill(HDC dc, const TRect& r, int colorIndex) { FillRect(dc, &r, GetSysColorBrush(colorIndex)); }

// A menu glyph (DFCS_MENUCHECK, DFCS_MENUBULLET, DFCS_MENUARROW) of the check-mark size,
// centred in Box, in Color.
void DrawGlyph(HDC dc, const TRect& box, UINT kind, COLORREF color) {
  // The glyph is rendered into an off-screen size×size bitmap and blitted through kGlyphRop with a
  // solid brush of Color selected into the target. Each object is unselected before it is deleted.
  // Centring uses integer division: a 20-pixel box with a 13-pixel check puts the glyph 3 pixels
  // in.
  const int size = GetSystemMetrics(SM_CXMENUCHECK);
  const int x = box.Left + (box.Width() - size) / 2, y = box.Top + (box.Height() - size) / 2;
  HDC mem = CreateCompatibleDC(dc);
  HBITMAP mask = CreateBitmap(size, size, 1, 32, nullptr);
  HGDIOBJ oldBitmap = SelectObject(mem, mask);
  TRect glyph(0, 0, size, size);
  DrawFrameControl(mem, &glyph, DFC_MENU, kind);
  HBRUSH brush = CreateSolidBrush(color);
  HGDIOBJ oldBrush = SelectObject(dc, brush);
  BitBlt(dc, x, y, size, size, mem, 0, 0, kGlyphRop);
  SelectObject(dc, oldBrush);
  DeleteObject(brush);
  SelectObject(mem, oldBitmap);
  DeleteObject(mask);
  DeleteDC(mem);
}

// Text (or a glyph) of an item in its state: normal, selected, or disabled (embossed when not
// selected, grey on the highlight when selected).
struct TItemColors {
  bool Emboss = false;
  COLORREF Text = 0;
};

// There are four cases. Enabled items use the menu-text or highlight-text colour. Disabled,
// unselected items are grey and embossed. Disabled, selected items are grey without emboss, but
// when grey equals the highlight colour the menu colour is used instead, so the text stays visible
// on the highlight.
TItemColors ColorsOf(bool selected, bool disabled) {
  if (!disabled) return {false, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT)};
  if (!selected) return {true, GetSysColor(COLOR_GRAYTEXT)};
  COLORREF grey = GetSysColor(COLOR_GRAYTEXT);
  return {false, grey == GetSysColor(COLOR_HIGHLIGHT) ? GetSysColor(COLOR_MENU) : grey};
}

// With Emboss, the text is first drawn one pixel down and right in the 3D highlight colour and
// then in Colors.Text on top of it. Empty text draws nothing.
void DrawItemText(HDC dc, const std::string& text, TRect r, UINT format, const TItemColors& colors) {
  if (text.empty()) return;
  if (colors.Emboss) {
    TRect shadow = r;
    OffsetRect(&shadow, 1, 1);
    SetTextColor(dc, GetSysColor(COLOR_3DHILIGHT));
    DrawText(dc, text, &shadow, format);
  }
  SetTextColor(dc, colors.Text);
  DrawText(dc, text, &r, format);
}

void DrawItemGlyph(HDC dc, const TRect& box, UINT kind, const TItemColors& colors) {
  if (colors.Emboss) {
    TRect shadow = box;
    OffsetRect(&shadow, 1, 1);
    DrawGlyph(dc, shadow, kind, GetSysColor(COLOR_3DHILIGHT));
  }
  DrawGlyph(dc, box, kind, colors.Text);
}

// The caption format leaves out DT_NOPREFIX, so DrawText underlines the character after "&" and
// shows "&&" as one ampersand. The shortcut format uses DT_NOPREFIX and DT_RIGHT, so both can
// share one rectangle.
constexpr UINT kCaptionFormat = DT_SINGLELINE | DT_VCENTER | DT_LEFT;
constexpr UINT kShortCutFormat = DT_SINGLELINE | DT_VCENTER | DT_RIGHT | DT_NOPREFIX;

// An owner-drawn item that has an owner window to measure and draw it.
bool DrawnByOwner(const os::TMenuItemRecord& item, HWND owner) { return item.OwnerDrawn() && IsWindow(owner); }

// The size the owner gives an owner-drawn item, from the height of the menu's other items.
TSize MeasureByOwner(const os::TMenuItemRecord& item, HWND owner, int height) {
  // itemHeight is preset to the height that text items get, so an owner that sets only the width
  // keeps that height.
  MEASUREITEMSTRUCT measure;
  measure.CtlType = ODT_MENU;
  measure.itemID = item.Id;
  measure.itemHeight = static_cast<UINT>(height);
  measure.itemData = item.Data;
  SendMessage(owner, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&measure));
  return {static_cast<int>(measure.itemWidth), static_cast<int>(measure.itemHeight)};
}

// itemState is built from the item: a grayed or disabled state sets both ODS_GRAYED and
// ODS_DISABLED, and checked and default map to ODS_CHECKED and ODS_DEFAULT. hwndItem carries the
// menu handle.
void DrawByOwner(HDC dc, HMENU menu, const os::TMenuItemRecord& item, const TRect& r, bool selected, HWND owner) {
  DRAWITEMSTRUCT draw;
  draw.CtlType = ODT_MENU;
  draw.itemID = item.Id;
  draw.itemAction = ODA_DRAWENTIRE;
  draw.itemState = (selected ? ODS_SELECTED : 0) | (item.Disabled() ? ODS_GRAYED | ODS_DISABLED : 0) |
                   ((item.State & MFS_CHECKED) ? ODS_CHECKED : 0) | ((item.State & MFS_DEFAULT) ? ODS_DEFAULT : 0);
  draw.hwndItem = reinterpret_cast<HWND>(menu);
  draw.hDC = dc;
  draw.rcItem = r;
  draw.itemData = item.Data;
  // Whatever the owner selects into the DC stays with its item.
  const int saved = SaveDC(dc);
  SendMessage(owner, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&draw));
  RestoreDC(dc, saved);
}

}  // namespace

namespace os {

// An invalid handle yields an empty layout of size {0, 0}. The first loop skips separators and
// owner-drawn items and measures each remaining item in its own font (bold when it is the default
// item), keeping the largest text height, caption width, shortcut width and bitmap size.
TPopupLayout MeasurePopupMenu(HMENU handle, HWND owner) {
  TPopupLayout layout;
  TMenuRecord* menu = FindMenu(handle);
  if (!menu) return layout;
  TScreenDC dc;
  const int check = GetSystemMetrics(SM_CXMENUCHECK);
  int textHeight = 0, captionWidth = 0, shortCutWidth = 0;
  TSize bitmaps;
  for (const TMenuItemRecord& item : menu->Items) {
    if (item.Separator() || DrawnByOwner(item, owner)) continue;
    TMenuFont font(dc, (item.State & MFS_DEFAULT) != 0);
    TSize caption = TextSize(dc, item.Caption(), kCaptionFormat);
    TSize shortCut = TextSize(dc, item.ShortCutText(), kShortCutFormat);
    textHeight = std::max(textHeight, caption.cy);
    captionWidth = std::max(captionWidth, caption.cx);
    shortCutWidth = std::max(shortCutWidth, shortCut.cx);
    TSize b = BitmapSize(item.Bitmap);
    bitmaps = {std::max(bitmaps.cx, b.cx), std::max(bitmaps.cy, b.cy)};
  }
  // All text items share one row height: 4 more than the tallest of the text, the check mark and
  // any bitmap. For example, text 16, check 13 and no bitmap give max(20, 17, 4) = 20.
  const int itemHeight = std::max({textHeight + 4, check + 4, bitmaps.cy + 4});
  const int separatorHeight = GetSystemMetrics(SM_CYMENU) / 2;
  // The arrow column is reserved on every menu, whether or not it has submenus, and the gap is
  // added only when some item has shortcut text. For example, check 13, captions 80 and shortcuts
  // 40 give 19 + 80 + 14 + 40 + 17 = 170.
  layout.CheckWidth = std::max(check, bitmaps.cx) + 6;
  layout.ArrowWidth = check + 4;
  int width = layout.CheckWidth + captionWidth + (shortCutWidth ? kShortCutGap + shortCutWidth : 0) +
              layout.ArrowWidth;
  // Owner-drawn items take the height they ask for; the widest one widens the menu.
  std::vector<int> heights;
  for (const TMenuItemRecord& item : menu->Items) {
    int h = item.Separator() ? separatorHeight : itemHeight;
    if (DrawnByOwner(item, owner)) {
      const TSize size = MeasureByOwner(item, owner, itemHeight);
      // A height of 0 or less from the owner becomes 1, so every row has some area.
      h = std::max(size.cy, 1);
      // As for text items, a check mark's width is kept free beside what the owner asked for.
      width = std::max(width, size.cx + check);
    }
    heights.push_back(h);
  }
  // Rows stack down from the top frame edge, and each spans the whole content width. For example,
  // width 170 and three rows of 20 give rows starting at 3, 23 and 43 and a size of {176, 66}.
  int y = kFrame;
  for (int h : heights) {
    layout.Items.emplace_back(kFrame, y, kFrame + width, y + h);
    y += h;
  }
  layout.Size = {width + 2 * kFrame, y + kFrame};
  return layout;
}

// The window is filled and framed first, and then each row is painted from the record and the
// layout entry at the same index. The background mode and text colour are restored at the end.
void PaintPopupMenu(HDC dc, HMENU handle, const TPopupLayout& layout, HWND owner) {
  TMenuRecord* menu = FindMenu(handle);
  if (!menu) return;
  TRect all(0, 0, layout.Size.cx, layout.Size.cy);
  Fill(dc, all, COLOR_MENU);
  DrawEdge(dc, &all, EDGE_RAISED, BF_RECT);
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  const COLORREF oldColor = GetTextColor(dc);
  for (size_t i = 0; i < menu->Items.size() && i < layout.Items.size(); ++i) {
    const TMenuItemRecord& item = menu->Items[i];
    const TRect& r = layout.Items[i];
    if (item.Separator()) {
      // A separator is a band 2 pixels high at the middle of its row, inset one pixel on each
      // side, with only its top edge etched.
      TRect line(r.Left + 1, r.Top + r.Height() / 2 - 1, r.Right - 1, r.Top + r.Height() / 2 + 1);
      DrawEdge(dc, &line, EDGE_ETCHED, BF_TOP);
      continue;
    }
    const bool selected = menu->Selected == static_cast<int>(i);
    if (DrawnByOwner(item, owner)) {
      DrawByOwner(dc, handle, item, r, selected, owner);
      continue;
    }
    const TItemColors colors = ColorsOf(selected, item.Disabled());
    TRect checkBox(r.Left, r.Top, r.Left + layout.CheckWidth, r.Bottom);
    // A bitmap keeps the menu colour around it; the highlight starts beside it.
    TRect highlight = r;
    if (item.Bitmap) highlight.Left = checkBox.Right - 2;
    if (selected) Fill(dc, highlight, COLOR_HIGHLIGHT);
    // A bitmap is centred in the check column and copied unchanged. Instead of a check glyph, a
    // checked item frames it sunken and a selected enabled item frames it raised. Without a
    // bitmap, a checked item gets a bullet for MFT_RADIOCHECK and a check mark otherwise.
    if (item.Bitmap) {
      TSize size = BitmapSize(item.Bitmap);
      const int x = checkBox.Left + (checkBox.Width() - size.cx) / 2, y = r.Top + (r.Height() - size.cy) / 2;
      HDC mem = CreateCompatibleDC(dc);
      HGDIOBJ old = SelectObject(mem, item.Bitmap);
      BitBlt(dc, x, y, size.cx, size.cy, mem, 0, 0, SRCCOPY);
      SelectObject(mem, old);
      DeleteDC(mem);
      TRect frame(x - 1, y - 1, x + size.cx + 1, y + size.cy + 1);
      if (item.State & MFS_CHECKED) DrawEdge(dc, &frame, BDR_SUNKENOUTER, BF_RECT);
      else if (selected && !item.Disabled()) DrawEdge(dc, &frame, BDR_RAISEDINNER, BF_RECT);
    } else if (item.State & MFS_CHECKED) {
      DrawItemGlyph(dc, checkBox, (item.Type & MFT_RADIOCHECK) ? DFCS_MENUBULLET : DFCS_MENUCHECK, colors);
    }
    TMenuFont font(dc, (item.State & MFS_DEFAULT) != 0);
    // The caption and the shortcut share the span between the check column and the arrow column.
    TRect text(checkBox.Right, r.Top, r.Right - layout.ArrowWidth, r.Bottom);
    DrawItemText(dc, item.Caption(), text, kCaptionFormat, colors);
    DrawItemText(dc, item.ShortCutText(), text, kShortCutFormat, colors);
    if (item.SubMenu)
      DrawItemGlyph(dc, TRect(r.Right - layout.ArrowWidth, r.Top, r.Right, r.Bottom), DFCS_MENUARROW, colors);
  }
  SetTextColor(dc, oldColor);
  SetBkMode(dc, oldMode);
}

// Items are laid out left to right from Bar.Left, each as wide as its caption plus the padding on
// both sides; separators get zero width.
std::vector<TRect> MeasureMenuBar(HMENU handle, const TRect& bar) {
  std::vector<TRect> items;
  TMenuRecord* menu = FindMenu(handle);
  if (!menu) return items;
  TScreenDC dc;
  int x = bar.Left;
  for (const TMenuItemRecord& item : menu->Items) {
    TMenuFont font(dc, (item.State & MFS_DEFAULT) != 0);
    const int width = item.Separator() ? 0 : TextSize(dc, item.Caption(), kCaptionFormat).cx + 2 * kBarItemPadding;
    // Items past Bar.Right are clipped rather than wrapped. For example, with Bar 0..100 and
    // captions 40 and 60 wide, the items are 0..52 and 52..100 (clipped from 124), and a third
    // item starts and ends at 124 and is therefore empty.
    items.emplace_back(x, bar.Top, std::min(x + width, std::max(x, bar.Right)), bar.Bottom);
    x += width;
  }
  return items;
}

// The bar is filled even when the handle is invalid, and its items are measured again here each
// time. Captions are centred and use the disabled colours but never the highlight ones.
void PaintMenuBar(HDC dc, HMENU handle, const TRect& bar, int pushed) {
  Fill(dc, bar, COLOR_MENU);
  TMenuRecord* menu = FindMenu(handle);
  if (!menu) return;
  const std::vector<TRect> items = MeasureMenuBar(handle, bar);
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  const COLORREF oldColor = GetTextColor(dc);
  for (size_t i = 0; i < items.size(); ++i) {
    const TMenuItemRecord& item = menu->Items[i];
    TRect r = items[i];
    // Clipped, empty items are not drawn. The pushed item gets a sunken edge, and its caption is
    // shifted one pixel down and right.
    if (item.Separator() || r.IsEmpty()) continue;
    if (static_cast<int>(i) == pushed) {
      TRect edge = r;
      DrawEdge(dc, &edge, BDR_SUNKENOUTER, BF_RECT);
      OffsetRect(&r, 1, 1);
    }
    TMenuFont font(dc, (item.State & MFS_DEFAULT) != 0);
    DrawItemText(dc, item.Caption(), r, DT_SINGLELINE | DT_VCENTER | DT_CENTER, ColorsOf(false, item.Disabled()));
  }
  SetTextColor(dc, oldColor);
  SetBkMode(dc, oldMode);
}

}  // namespace os
