/*
 * Draws grid cell content: text written straight, wrapped or rotated, images and edit buttons
 * clipped to a cell, and the incremental-search highlight, plus small rectangle, grid and message
 * helpers. When the display can only dither the brush colour, a cell is drawn on a shared 32-bit
 * off-screen bitmap and copied in whole, so its background comes out solid. That bitmap is
 * reference-counted: the first AcquireDrawBitmap creates it and the last matching
 * ReleaseDrawBitmap frees it, and a TOffscreen holds one reference and the bitmap canvas's lock
 * for its lifetime. TSavedClip and TSavedBrushStyle restore a DC's clip region and a canvas's
 * brush style when they leave scope, so every return path leaves the caller's canvas as it found
 * it.
 */
#include "grid/DbUtilsGd.h"

#include <memory>

#include "grid/base/GdPlatform.h"
#include "platform/os/MessageLoop.h"
#include "platform/os/Painting.h"
#include "platform/rtl/Strings.h"

namespace {

// The bitmap shared by all off-screen drawing; null whenever gDrawBitmapUsers is 0.
std::unique_ptr<TBitmap> gDrawBitmap;
int gDrawBitmapUsers = 0;

// The clip region of a DC, put back when the object goes (none when it had none).
class TSavedClip {
 public:
  explicit TSavedClip(HDC DC) : FDC(DC), FRegion(CreateRectRgn(0, 0, 0, 0)) {
    // GetClipRgn returns 1 only when the DC has a clip region; otherwise none is kept, and the
    // destructor's SelectClipRgn with a null region removes whatever clip was added in the
    // meantime.
    if (GetClipRgn(DC, FRegion) != 1) {
      DeleteObject(FRegion);
      FRegion = nullptr;
    }
  }
  ~TSavedClip() {
    SelectClipRgn(FDC, FRegion);
    if (FRegion) DeleteObject(FRegion);
  }
  TSavedClip(const TSavedClip&) = delete;
  TSavedClip& operator=(const TSavedClip&) = delete;

 private:
  HDC FDC;
  HRGN FRegion;
};

// The brush style of a canvas, put back when the object goes.
class TSavedBrushStyle {
 public:
  // The old style is read before the new one is set, so the destructor puts back the caller's
  // style.
  TSavedBrushStyle(TCanvas* Canvas, TBrushStyle Style) : FCanvas(Canvas), FStyle(Canvas->Brush()->Style()) {
    FCanvas->Brush()->SetStyle(Style);
  }
  ~TSavedBrushStyle() { FCanvas->Brush()->SetStyle(FStyle); }
  TSavedBrushStyle(const TSavedBrushStyle&) = delete;
  TSavedBrushStyle& operator=(const TSavedBrushStyle&) = delete;

 private:
  TCanvas* FCanvas;
  TBrushStyle FStyle;
};

// The shared bitmap's canvas set up like Canvas (font, solid brush, transparent text) and at
// least Width x Height big, locked for the object's life. A routine that draws off-screen with
// no grid holding the bitmap holds it for the time of the drawing.
class TOffscreen {
 public:
  TOffscreen(TCanvas* Canvas, int Width, int Height) {
    AcquireDrawBitmap();
    TBitmap* bitmap = SharedDrawBitmap();
    FCanvas = bitmap->Canvas();
    FCanvas->Lock();
    // The bitmap only grows: a 100x20 request after a 50x40 one leaves it 100x40, so later cells
    // of either size reuse it without reallocating.
    if (bitmap->Width() < Width || bitmap->Height() < Height)
      bitmap->SetSize(std::max(bitmap->Width(), Width), std::max(bitmap->Height(), Height));
    FCanvas->Font()->Assign(Canvas->Font());
    FCanvas->Brush()->Assign(Canvas->Brush());
    // A solid brush lets FillRect paint the cell colour; transparent background mode then keeps
    // each text run from painting its own background over it.
    FCanvas->Brush()->SetStyle(bsSolid);
    SetBkMode(FCanvas->Handle(), TRANSPARENT);
  }
  ~TOffscreen() {
    // Unlocks before releasing, because the release may destroy the bitmap whose canvas is locked.
    FCanvas->Unlock();
    ReleaseDrawBitmap();
  }
  TOffscreen(const TOffscreen&) = delete;
  TOffscreen& operator=(const TOffscreen&) = delete;
  TCanvas* Canvas() const { return FCanvas; }

 private:
  TCanvas* FCanvas = nullptr;
};

// True when the display shows the canvas's brush colour only approximately (dithered).
bool BrushNotExact(TCanvas* Canvas) {
  // GetNearestColor gives the colour the device can really show; any difference means a fill with
  // this brush would be dithered.
  const COLORREF wanted = ColorToRGB(Canvas->Brush()->Color());
  return GetNearestColor(Canvas->Handle(), wanted) != wanted;
}

std::string FirstCodePoints(const std::string& Text, size_t Count) {
  // Cuts after Count code points rather than Count bytes, so a multi-byte character is never
  // split.
  return Text.substr(0, rtl::ByteOffsetOfCodePoint(Text, Count));
}

// The placement of rotated text in Rect (see WriteCellTextVertical).
TPoint VerticalOrigin(const TRect& Rect, int Layout, TAlignment Alignment, int Extent, int TextHeight, int Overhang,
                      int DX, int DY) {
  TPoint p;
  // X sets where the rotated line's height lies across the cell; Y is where drawing starts, and
  // the text then runs upward from it. Layout 0 starts Extent below the top so the text ends at
  // the top; for Top 10, Bottom 110, Extent 40 and the default case, Y = 60 + 20 = 80, and the
  // text runs from 80 up to 40.
  switch (Alignment) {
    case taRightJustify: p.X = Rect.Right - TextHeight; break;
    case taCenter: p.X = Rect.Left + (Rect.Right - Rect.Left) / 2 - (TextHeight + Overhang) / 2; break;
    default: p.X = Rect.Left + DX; break;
  }
  switch (Layout) {
    case 0: p.Y = Rect.Top + Extent; break;
    case 2: p.Y = Rect.Bottom - DY; break;
    default: p.Y = (Rect.Top + Rect.Bottom) / 2 + Extent / 2; break;
  }
  return p;
}

}  // namespace

// ---- the shared off-screen bitmap ----

TBitmap* SharedDrawBitmap() { return gDrawBitmap.get(); }

void AcquireDrawBitmap() {
  // The first user creates the bitmap; 32 bits per pixel make it a true-colour surface, where a
  // brush colour is shown exactly.
  if (gDrawBitmapUsers == 0) {
    gDrawBitmap = std::make_unique<TBitmap>();
    gDrawBitmap->SetPixelFormat(pf32bit);
  }
  ++gDrawBitmapUsers;
}

void ReleaseDrawBitmap() {
  // An unmatched release is ignored, so the count never goes below zero.
  if (gDrawBitmapUsers == 0) return;
  if (--gDrawBitmapUsers == 0) gDrawBitmap.reset();
}

int SharedDrawBitmapUsers() { return gDrawBitmapUsers; }

// ---- text ----

void DrawWrappedText(TCanvas* Canvas, const TRect& Rect, int DX, int DY, const std::string& Text, TAlignment Alignment,
                     TTextLayout Layout, bool WordWrap, bool EndEllipsis, int LeftMargin, int RightMargin,
                     bool RightToLeftReading) {
  UINT flags = DrawTextAlignFlags[Alignment] | DrawTextRtlFlags[RightToLeftReading ? 1 : 0];
  if (WordWrap) flags |= DT_WORDBREAK;
  if (EndEllipsis) flags |= DT_END_ELLIPSIS;
  DRAWTEXTPARAMS params;
  params.iLeftMargin = LeftMargin;
  params.iRightMargin = RightMargin;
  params.iTabLength = 0;
  TRect r{Rect.Left + DX, Rect.Top + DY, Rect.Right - DX, Rect.Bottom - DY};
  HDC dc = Canvas->Handle();
  // Centre and bottom layouts measure the wrapped height first with DT_CALCRECT, which draws
  // nothing; top layout draws at r.Top at once. For r.Top 0, r.Bottom 40 and a 16-pixel height,
  // centring gives 0 + 20 - 8 = 12.
  if (Layout == tlCenter || Layout == tlBottom) {
    TRect measured = r;
    const int h = DrawTextExOfString(dc, Text, -1, &measured, flags | DT_CALCRECT, &params);
    if (Layout == tlCenter) {
      r.Top = r.Top + (r.Bottom - r.Top) / 2 - h / 2;
    } else {
      r.Top = r.Bottom - h;
    }
  }
  if (DX > 0) r.Bottom += 1;
  DrawTextExOfString(dc, Text, -1, &r, flags, &params);
}

void WriteCellText(TCanvas* Canvas, const TRect& Rect, bool FillRect, int DX, int DY, const std::string& Text,
                   TAlignment Alignment, TTextLayout Layout, bool WordWrap, bool EndEllipsis, int LeftMargin,
                   int RightMargin, bool RightToLeftReading) {
  if (BrushNotExact(Canvas)) {
    // A dithered brush would show behind the text in a pattern: the cell is drawn on a true
    // colour bitmap and copied in whole.
    const int w = Rect.Width(), h = Rect.Height();
    // An empty or inverted cell draws nothing and acquires no bitmap.
    if (w <= 0 || h <= 0) return;
    TOffscreen off(Canvas, w, h);
    const TRect local{0, 0, w, h};
    off.Canvas()->FillRect(local);
    DrawWrappedText(off.Canvas(), local, DX, DY, Text, Alignment, Layout, WordWrap, EndEllipsis, LeftMargin,
                    RightMargin, RightToLeftReading);
    Canvas->CopyRect(Rect, off.Canvas(), local);
    return;
  }
  // Wrapped text goes through DrawTextEx; without FillRect a clear brush keeps the background
  // already in the cell.
  if (WordWrap) {
    if (FillRect) {
      Canvas->FillRect(Rect);
      DrawWrappedText(Canvas, Rect, DX, DY, Text, Alignment, Layout, WordWrap, EndEllipsis, LeftMargin, RightMargin,
                      RightToLeftReading);
    } else {
      TSavedBrushStyle clear(Canvas, bsClear);
      DrawWrappedText(Canvas, Rect, DX, DY, Text, Alignment, Layout, WordWrap, EndEllipsis, LeftMargin, RightMargin,
                      RightToLeftReading);
    }
    return;
  }
  // A single line is positioned here by hand and clipped by TextRect.
  const std::string text = EndEllipsis ? ShortenTextWithEllipsis(Text, Canvas, Rect.Width() - DX) : Text;
  const bool styled = Canvas->Font()->Style().Contains(fsBold) || Canvas->Font()->Style().Contains(fsItalic);
  // Right-aligned bold or italic text is measured with GetTextExtentPoint32 instead of TextWidth.
  const int w = Alignment == taRightJustify && styled ? MeasureTextWidth(Canvas, text) : Canvas->TextWidth(text);
  int x;
  switch (Alignment) {
    // Right-aligned text ends 3 pixels short of the edge: Right 100 and width 40 give x 57.
    // Centring an empty or inverted rectangle gives x 0.
    case taRightJustify: x = Rect.Right - w - 3; break;
    case taCenter: x = Rect.Left < Rect.Right ? Rect.Left + (Rect.Right - Rect.Left) / 2 - w / 2 : 0; break;
    default: x = Rect.Left + DX; break;
  }
  int y = Rect.Top + DY;
  if (Layout != tlTop) {
    const int h = Canvas->TextHeight(text);
    // Text taller than the room below DY stays at the top. For Top 0, Bottom 20, DY 2 and height
    // 16, centred: 16 < 18, so y = (0 + 20 - 16) / 2 = 2.
    if (h < Rect.Height() - DY) y = Layout == tlCenter ? (Rect.Top + Rect.Bottom - h) / 2 : Rect.Bottom - h;
  }
  if (FillRect) {
    Canvas->TextRect(Rect, x, y, text);
  } else {
    TSavedBrushStyle clear(Canvas, bsClear);
    Canvas->TextRect(Rect, x, y, text);
  }
}

// Each pass keeps one code point fewer in front of "..." until the width fits: for a length of 10
// the passes try 8, 7, down to 0 kept code points, and "..." alone is returned whatever its width.
std::string ShortenTextWithEllipsis(const std::string& Text, TCanvas* Canvas, int MaxWidth) {
  std::string result = Text;
  const size_t length = static_cast<size_t>(Length(Text));
  for (size_t i = 1; i <= length && Canvas->TextWidth(result) > MaxWidth; ++i)
    result = FirstCodePoints(Text, length > i + 1 ? length - i - 1 : 0) + "...";
  return result;
}

HFONT MakeVerticalFont(TFont* Font) {
  LOGFONT lf;
  lf.lfHeight = Font->Height();
  lf.lfWidth = 0;
  // Both angles are in tenths of a degree: 900 turns the text 90 degrees so it runs bottom to top;
  // TrueType-only output precision asks for a font that can be rotated.
  lf.lfEscapement = 900;
  lf.lfOrientation = 900;
  lf.lfWeight = Font->Style().Contains(fsBold) ? FW_BOLD : FW_NORMAL;
  lf.lfItalic = Font->Style().Contains(fsItalic) ? 1 : 0;
  lf.lfUnderline = Font->Style().Contains(fsUnderline) ? 1 : 0;
  lf.lfStrikeOut = Font->Style().Contains(fsStrikeOut) ? 1 : 0;
  lf.lfCharSet = static_cast<BYTE>(Font->Charset());
  lf.lfOutPrecision = OUT_TT_ONLY_PRECIS;
  lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
  lf.lfQuality = DEFAULT_QUALITY;
  lf.lfPitchAndFamily = Font->Pitch() == fpVariable ? VARIABLE_PITCH : Font->Pitch() == fpFixed ? FIXED_PITCH : DEFAULT_PITCH;
  // A font named "Default" is given a concrete face, since the system needs a real face name.
  lf.lfFaceName = SameText(Font->Name(), "Default") ? "MS Sans Serif" : Font->Name();
  return CreateFontIndirect(&lf);
}

int WriteCellTextVertical(TCanvas* Canvas, const TRect& Rect, bool FillRect, bool MeasureOnly, bool /*EndEllipsis*/,
                          int Layout, TAlignment Alignment, const std::string& Text, int DY, int DX) {
  HDC dc = Canvas->Handle();
  HFONT vertical = MakeVerticalFont(Canvas->Font());
  // The canvas's own font comes back whatever happens below.
  struct TFontSwap {
    HDC DC;
    HFONT Font;
    HGDIOBJ Old;
    // Runs on every return, including MeasureOnly, so the rotated font is always deselected before
    // it is deleted.
    ~TFontSwap() {
      SelectObject(DC, Old);
      DeleteObject(Font);
    }
  } swap{dc, vertical, SelectObject(dc, vertical)};

  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  // The extent is the length along the rotated line. For italic TrueType the slant, taken from the
  // outline slope, replaces the overhang: a 16-pixel height less internal leading with run 1 and
  // rise 4 adds 4 pixels.
  int extent = tm.tmOverhang;
  if (tm.tmItalic && (tm.tmPitchAndFamily & TMPF_TRUETYPE)) {
    OUTLINETEXTMETRIC otm;
    if (QueryOutlineTextMetrics(dc, sizeof(otm), &otm) && otm.otmsCharSlopeRise != 0)
      extent = (tm.tmHeight - tm.tmInternalLeading) * otm.otmsCharSlopeRun / otm.otmsCharSlopeRise;
  }
  TSize size{};
  GetTextExtentPoint32(dc, Text, &size);
  extent += size.cx;
  // Measuring only returns the length; Rect, FillRect and the alignment are not used.
  if (MeasureOnly) return extent;

  const TPoint origin = VerticalOrigin(Rect, Layout, Alignment, extent, tm.tmHeight, tm.tmOverhang, DX, DY);
  // Without a fill, or with an exact brush, ETO_OPAQUE fills Rect in the brush colour while
  // drawing, and the DC's background mode and colour are put back after.
  if (!FillRect || !BrushNotExact(Canvas)) {
    const int oldMode = SetBkMode(dc, FillRect ? OPAQUE : TRANSPARENT);
    const COLORREF oldBk = SetBkColor(dc, ColorToRGB(Canvas->Brush()->Color()));
    ExtTextOutOfString(dc, origin.X, origin.Y, ETO_CLIPPED | (FillRect ? UINT{ETO_OPAQUE} : 0u), &Rect, Text, -1);
    SetBkColor(dc, oldBk);
    SetBkMode(dc, oldMode);
    return extent;
  }
  // A dithered fill is drawn off-screen instead. TOffscreen sets its canvas up with the unrotated
  // font, so a second rotated font is made for its DC, and the origin moves by Rect's top-left
  // corner into bitmap coordinates.
  const int w = Rect.Width(), h = Rect.Height();
  if (w <= 0 || h <= 0) return extent;
  TOffscreen off(Canvas, w, h);
  const TRect local{0, 0, w, h};
  off.Canvas()->FillRect(local);
  HDC offDC = off.Canvas()->Handle();
  HFONT offFont = MakeVerticalFont(Canvas->Font());
  HGDIOBJ oldOff = SelectObject(offDC, offFont);
  SetTextColor(offDC, ColorToRGB(Canvas->Font()->Color()));
  ExtTextOutOfString(offDC, origin.X - Rect.Left, origin.Y - Rect.Top, ETO_CLIPPED, &local, Text, -1);
  SelectObject(offDC, oldOff);
  DeleteObject(offFont);
  Canvas->CopyRect(Rect, off.Canvas(), local);
  return extent;
}

int MeasureTextWidth(TCanvas* Canvas, const std::string& Text) {
  TSize size{};
  GetTextExtentPoint32(Canvas->Handle(), Text, &size);
  return size.cx;
}

bool TextOverflowsRect(UINT Flags, TCanvas* Canvas, int ReservedWidth, int& TextWidth, int& TextHeight, bool WordWrap,
                       const TRect& Rect, const std::string& Text, int ReservedHeight) {
  UINT flags = DT_CALCRECT | DT_NOPREFIX | Flags;
  if (WordWrap) flags |= DT_WORDBREAK;
  // The room is the cell width less ReservedWidth and 2 pixels, never below 1: width 50 and 10
  // reserved give 38, so 45 measured pixels overflow. Height overflows when it exceeds the height
  // less ReservedHeight plus 1, e.g. above 17 for 20 and 4.
  const int available = std::max(1, Rect.Width() - ReservedWidth - 2);
  TRect r{0, 0, available, 0};
  DrawTextOfString(Canvas->Handle(), Text, -1, &r, flags);
  TextWidth = r.Width();
  TextHeight = r.Height();
  return available < TextWidth || Rect.Height() - ReservedHeight + 1 < TextHeight;
}

// ---- images and buttons ----

void DrawImageClipped(TCustomImageList* ImageList, TGraphic* Graphic, TCanvas* Canvas, TAlignment Alignment, int DX,
                      int ImageIndex, const TRect& Rect) {
  // Nothing to draw without either source; when both are given, the image list is used.
  if (!ImageList && !Graphic) return;
  const int w = ImageList ? ImageList->Width() : Graphic->Width();
  const int h = ImageList ? ImageList->Height() : Graphic->Height();
  int x;
  switch (Alignment) {
    case taRightJustify: x = Rect.Right - w + DX; break;
    case taCenter: x = (Rect.Left + Rect.Right - w) / 2 + DX; break;
    default: x = Rect.Left + DX; break;
  }
  const int y = (Rect.Top + Rect.Bottom - h) / 2;
  auto draw = [&] {
    if (ImageList) {
      ImageList->Draw(Canvas, x, y, ImageIndex, true);
    } else {
      Canvas->Draw(x, y, Graphic);
    }
  };
  // An image wholly inside the cell is drawn with no clip change; otherwise the cell clips it and
  // TSavedClip restores the clip at return.
  if (x >= Rect.Left && y >= Rect.Top && x + w <= Rect.Right && y + h <= Rect.Bottom) {
    draw();
    return;
  }
  HDC dc = Canvas->Handle();
  TSavedClip saved(dc);
  IntersectClipRect(dc, Rect.Left, Rect.Top, Rect.Right, Rect.Bottom);
  draw();
}

void DrawEditButtonInCell(TCanvas* Canvas, TBitmap* Glyph, TColor Color, bool Active, bool Flat, const TRect& CellRect,
                          const TRect& ButtonRect, TEditButtonStyleGd Style, bool RightToLeft) {
  HDC dc = Canvas->Handle();
  std::unique_ptr<TSavedClip> saved;
  // Clipping is needed only when the button begins left of the cell.
  if (ButtonRect.Left < CellRect.Left) {
    saved = std::make_unique<TSavedClip>(dc);
    IntersectClipRect(dc, CellRect.Left, CellRect.Top, CellRect.Right, CellRect.Bottom);
  }
  TRect r = ButtonRect;
  // A right-to-left column shows its buttons at the left: the rectangle mirrored in the cell.
  if (RightToLeft) r = TRect{CellRect.Left + CellRect.Right - r.Right, r.Top, CellRect.Left + CellRect.Right - r.Left, r.Bottom};
  if (Flat) {
    // A flat button gets a one-pixel strip of Color on the side facing the cell text, and the
    // button rectangle shrinks by that pixel.
    const TRect strip = RightToLeft ? TRect{r.Right - 1, r.Top, r.Right, r.Bottom} : TRect{r.Left, r.Top, r.Left + 1, r.Bottom};
    HBRUSH brush = CreateSolidBrush(ColorToRGB(Color));
    ::FillRect(dc, &strip, brush);
    DeleteObject(brush);
    if (RightToLeft) {
      --r.Right;
    } else {
      ++r.Left;
    }
  }
  // The glyph style is drawn here, as a frame or a raised edge with the glyph centred inside;
  // every other style goes to PaintEditButtonImage.
  if (Style == ebsGlyphGd) {
    if (Flat) {
      HBRUSH frame = CreateSolidBrush(ColorToRGB(Color));
      FrameRect(dc, &r, frame);
      DeleteObject(frame);
      r = TRect{r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1};
      ::FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    } else {
      DrawEdge(dc, &r, EDGE_RAISED, BF_RECT | BF_MIDDLE);
      r = TRect{r.Left + 2, r.Top + 2, r.Right - 2, r.Bottom - 2};
    }
    if (Glyph && !Glyph->Empty()) DrawImageClipped(nullptr, Glyph, Canvas, taCenter, 0, 0, r);
    return;
  }
  PaintEditButtonImage(dc, r, Color, 0, Active, false, Flat, 0, EditButtonStyleToPainterKind[Style]);
}

void DrawIncSearchHighlight(TCanvas* Canvas, const TRect& Cell, int DX, int DY, const std::string& CellText, int Typed,
                            TAlignment Alignment, bool RightToLeft, bool WordWrap) {
  // Right-to-left text swaps left and right alignment, so the highlight lands where the mirrored
  // text is drawn.
  if (RightToLeft && Alignment != taCenter) Alignment = Alignment == taLeftJustify ? taRightJustify : taLeftJustify;
  UINT flags = DrawTextAlignFlags[Alignment];
  if (WordWrap) flags |= DT_WORDBREAK | DrawTextRtlFlags[RightToLeft ? 1 : 0];
  TRect r{Cell.Left + DX, Cell.Top + DY, Cell.Right - DX, Cell.Bottom - DY};
  if (DX != 0) r.Bottom += 1;
  // Typed counts code points: for "abcdef" and 2, "ab" is highlighted and, when not left-aligned,
  // the width of "cdef" is kept free on its right.
  const std::string typed = FirstCodePoints(CellText, static_cast<size_t>(std::max(Typed, 0)));
  DRAWTEXTPARAMS params;
  params.cbSize = 20;
  params.iLeftMargin = 0;
  // Right or centred text: the rest of the cell text keeps its room, so the typed characters
  // stand where they stand in the full text.
  if (Alignment != taLeftJustify) params.iRightMargin = Canvas->TextWidth(CellText.substr(typed.size()));
  const TColor oldBrush = Canvas->Brush()->Color();
  const TColor oldFont = Canvas->Font()->Color();
  // The highlight uses its own fixed brush and font colours; the canvas's colours are put back
  // after.
  Canvas->Brush()->SetColor(static_cast<TColor>(0xFFFF));
  Canvas->Font()->SetColor(static_cast<TColor>(0));
  DrawTextExOfString(Canvas->Handle(), typed, -1, &r, flags, &params);
  Canvas->Brush()->SetColor(oldBrush);
  Canvas->Font()->SetColor(oldFont);
}

// ---- rectangles, grids and messages ----

void TransposeRect(TRect& Rect) {
  // Swaps width and height and keeps the top-left corner: (2,3)-(12,7) becomes (2,3)-(6,13).
  const int width = Rect.Right - Rect.Left, height = Rect.Bottom - Rect.Top;
  Rect.Right = Rect.Left + height;
  Rect.Bottom = Rect.Top + width;
}

bool CellInGridRect(int Col, int Row, const TGridRect& Rect) {
  // All four bounds are inclusive.
  return Rect.Left <= Col && Col <= Rect.Right && Rect.Top <= Row && Row <= Rect.Bottom;
}

bool PointInRectInclusive(TPoint Point, const TRect& Rect) {
  // Points on the right and bottom edges count as inside too.
  return Point.X >= Rect.Left && Point.X <= Rect.Right && Point.Y >= Rect.Top && Point.Y <= Rect.Bottom;
}

void InvalidateGridRow(TCustomGrid* Grid, int Row) {
  // A missing grid or one without a window is skipped. Each cell of the row that has a non-empty
  // rectangle is invalidated without erasing its background.
  if (!Grid || !Grid->HandleAllocated()) return;
  for (int col = 0; col < Grid->ColCount(); ++col) {
    const TRect r = Grid->CellRect(col, Row);
    if (!r.IsEmpty()) InvalidateWindowRect(Grid->Handle(), &r, FALSE);
  }
}

void RaiseGridOperationError(const std::string& Message) { throw EInvalidGridOperation(Message); }

void DiscardPendingMessage(HWND Wnd, UINT Message) {
  MSG msg;
  // Removes every queued message of this one type for the window, so none of them is handled
  // later.
  while (PeekMessage(&msg, Wnd, Message, Message, PM_REMOVE)) {
  }
}
