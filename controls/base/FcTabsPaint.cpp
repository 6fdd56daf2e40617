// The tab control's painting: background, tabs (clipped to their polygon regions) with their
// colours, gradients, images, rotated multi-line text with accelerators, bars and focus
// rectangle, the card of each row with its frame and shadow. Everything is drawn on an
// off-screen bitmap that is copied to the window in one step.
#include <algorithm>
#include <cstdlib>

#include "controls/base/FcGrafx.h"
#include "controls/base/FcTabs.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Objects.h"
#include "platform/gdi/Text.h"
#include "platform/graphics/ImgList.h"

namespace {

// True for both corner styles; the frame and focus-rectangle code uses it to choose their round
// and square branches.
bool RoundStyle(TFcTabStyle Style) { return Style == tsRoundCorners || Style == tsSquareCorners; }

// Saves the canvas state for a clip or a font and brings it back on leaving the scope.
class TSavedDC {
 public:
  // SaveDC returns 0 on failure, and throwing here means RestoreDC is never called with an invalid
  // level; on success, leaving the scope brings back the clip region, selected font and text
  // settings changed inside it.
  explicit TSavedDC(HDC DC) : FDC(DC), FSaved(SaveDC(DC)) {
    if (FSaved == 0) throw EFcTabControlError("Error saving device context");
  }
  ~TSavedDC() { RestoreDC(FDC, FSaved); }
  TSavedDC(const TSavedDC&) = delete;
  TSavedDC& operator=(const TSavedDC&) = delete;

 private:
  HDC FDC;
  int FSaved;
};

// A font handle owned for the duration of a scope.
class TOwnedFont {
 public:
  // Takes a font handle, possibly null, and deletes it with DeleteObject when the scope ends;
  // copying is disabled so it is deleted once.
  explicit TOwnedFont(HFONT Font) : FFont(Font) {}
  ~TOwnedFont() {
    if (FFont) DeleteObject(FFont);
  }
  TOwnedFont(const TOwnedFont&) = delete;
  TOwnedFont& operator=(const TOwnedFont&) = delete;
  HFONT Handle() const { return FFont; }

 private:
  HFONT FFont;
};

// The parts of a caption line around its accelerator: before, the underlined character, after.
struct TAccelParts {
  std::string Before, Key, After;
};

// Splits at the first '&' only. "Sa&ve" gives "Sa", "v", "e"; "A&&B" gives "A&", "", "B", one
// literal ampersand and no key; "Save&" drops the trailing mark; a line without '&' comes back
// whole in Before.
TAccelParts SplitAccelerator(const std::string& Line) {
  const size_t at = Line.find('&');
  if (at == std::string::npos) return {Line, "", ""};
  if (at + 1 < Line.size() && Line[at + 1] == '&') return {Line.substr(0, at + 1), "", Line.substr(at + 2)};
  if (at + 1 >= Line.size()) return {Line.substr(0, at), "", ""};
  // The character after the mark: one UTF-8 sequence.
  size_t end = at + 2;
  while (end < Line.size() && (static_cast<unsigned char>(Line[end]) & 0xC0) == 0x80) ++end;
  // The key spans the lead byte and every following continuation byte (10xxxxxx), so a multi-byte
  // character is underlined whole.
  return {Line.substr(0, at), Line.substr(at + 1, end - at - 1), Line.substr(end)};
}

}  // namespace

// ---- paint ----

void TFcCustomTabControl::Paint() {
  // Layout is brought up to date first, so the tab rectangles, regions and card rectangles used
  // below match the current size and tab set.
  UpdateLayout();
  // Only a repaint that stays within the tab area is a hot-only one (it leaves the shadow).
  if (FHotOnlyRepaint) {
    const TRect area = TabArea();
    const TRect clip = Canvas()->ClipRect();
    // The comparison allows one pixel of slack on the right and bottom; any larger clip clears the
    // flag so AddShadow draws the card shadow again.
    FHotOnlyRepaint = clip.Left >= area.Left && clip.Top >= area.Top && clip.Right <= area.Right + 1 &&
                      clip.Bottom <= area.Bottom + 1;
  }
  // The buffer follows the control's size and is resized only when it differs.
  if (FBuffer->Width() != Width() || FBuffer->Height() != Height()) FBuffer->SetSize(Width(), Height());
  TCanvas* canvas = FBuffer->Canvas();
  // The buffer brush is set to solid black before the background event, so a handler that fills
  // with the canvas brush starts from a known state.
  canvas->Brush()->SetColor(clBlack);
  canvas->Brush()->SetStyle(bsSolid);
  // Without a window handle the client rectangle is taken as the full control size.
  const TRect r = HandleAllocated() ? ClientRect() : TRect{0, 0, Width(), Height()};
  bool handled = false;
  // A handler that sets handled replaces both the parent background and the flat fill below.
  FirePaintBackground(canvas, r, handled);
  if (!handled) {
    if (FTransparent) {
      PaintParentBackground(this, canvas, false);
    } else {
      canvas->Brush()->SetColor(FBackgroundColor);
      canvas->FillRect(r);
    }
  }
  PlaceStripButtons();
  InvalidateStripButtons();
  PaintTabs(canvas);
  // Only rectangle r is copied, from the same position in the buffer to the window canvas.
  Canvas()->CopyRect(r, canvas, r);
  // The hot-only state lasts for this paint only.
  FHotOnlyRepaint = false;
}

void TFcCustomTabControl::PaintTabs(TCanvas* ACanvas) {
  const int count = FTabs->Count();
  // s is the first visible tab in row 0, or 0 when there is none.
  int s = 0;
  for (int i = 0; i < count; ++i)
    if (FTabs->Items(i)->Visible && FTabs->Items(i)->Row == 0) {
      s = i;
      break;
    }
  // c is the row whose card is still to be painted; it starts at the last row.
  int c = FRowCount - 1;
  if (count > 0) {
    // Downward from the tab before s, wrapping, ending with s itself: earlier tabs lie on top.
    int i = s;
    for (int n = 0; n < count; ++n) {
      // Starting at s-1 and wrapping visits every index once and ends at s. Example with count 5
      // and s 2: 1, 0, 4, 3, 2.
      i = (i - 1 + count) % count;
      const TFcTabData* tab = FTabs->Items(i);
      // The active tab is skipped here and drawn last; tabs before FFirstShownTab or not fully
      // shown are left out.
      if (!tab->Visible || i == FTabIndex || i < FFirstShownTab || !TabFullyShown(i)) continue;
      // When the walk reaches a tab of a lower row than c, the card of row c is painted after that
      // row's tabs and before any tab of the lower row.
      if (c > 0 && tab->Row < c) {
        PaintCard(ACanvas, c);
        c = tab->Row;
      }
      PaintTab(ACanvas, i);
    }
  }
  // c can only still be 1 here when there are at least two rows and no tab of row 0 was painted in
  // the loop, so card 1 was never drawn there. Example: two rows where row 0 holds only the active
  // tab.
  if (c == 1) PaintCard(ACanvas, 1);
  // The active tab is painted after every other tab so it lies over its neighbours; card 0 comes
  // last, and its frame stops at the active tab's ends.
  if (FTabIndex >= 0 && FTabIndex < count && FTabIndex >= FFirstShownTab && TabFullyShown(FTabIndex))
    PaintTab(ACanvas, FTabIndex);
  PaintCard(ACanvas, 0);
}

void TFcCustomTabControl::PaintTab(TCanvas* ACanvas, int Index) {
  const TRect r = GetTabRect(Index);
  const TRect clip = ACanvas->ClipRect();
  // The comparisons are inclusive, so a tab that only touches the clip edge is still drawn.
  if (r.Right < clip.Left || r.Left > clip.Right || r.Bottom < clip.Top || r.Top > clip.Bottom) return;
  // Background and content are drawn only when TabRegion gives a region; the outline below is
  // drawn either way.
  if (HRGN region = TabRegion(Index)) {
    HDC dc = ACanvas->Handle();
    // The polygon clip holds only inside this block; restoring it first lets the outline on the
    // polygon edge be drawn without it.
    TSavedDC saved(dc);
    SelectClipRgn(dc, region);
    PaintTabBackground(ACanvas, Index, r);
    PaintTabContent(ACanvas, Index, r);
  }
  // The outline is a fresh path: colour reset, pen set, a move to the first point of TabShape and
  // a line to each further point.
  FFramePath.clear();
  FFramePath.push_back({fpcResetColor, {}});
  FFramePath.push_back({fpcSetPen, {}});
  const std::vector<TPoint> points = TabShape(Index);
  CheckTabShape(FTabStyle, FSoftCorners, points.size());
  FFramePath.push_back({fpcMoveTo, points.front()});
  for (size_t k = 1; k < points.size(); ++k) FFramePath.push_back({fpcLineTo, points[k]});
  ExecuteFramePath(ACanvas);
}

TFcTabShades TFcCustomTabControl::TabShades(int Index) {
  const TFcTabData* tab = FTabs->Items(Index);
  TFcTabShades shades;
  // With coloured tabs the shades come from the tab's own colour; when the brightened shade is
  // close to white, the dark shade becomes clBtnFace instead of the base darkened by 40.
  if (FUseColoredTabs) {
    shades.Base = tab->Color;
    shades.Light = BrightenColor(shades.Base, 20);
    shades.Dark = ColorsAreClose(shades.Light, clWhite) ? clBtnFace : DarkenColor(shades.Base, 40);
  } else {
    shades.Base = Color();
    shades.Light = FTabColors->Unselected();
    shades.Dark = FTabColors->Shadow();
  }
  // For a hot tab in htsTab style, the tab-colour source only deepens the dark shade by 30;
  // otherwise both shades come from FHotTrackColor, either directly or from its complement.
  if (Index == FHotTab && FHotTrack && FHotTrackStyle == htsTab) {
    if (FHotTrackColorSource == htcsTabColor) {
      shades.Dark = DarkenColor(shades.Dark, 30);
    } else if (FHotTrackColorType == htctActual) {
      shades.Light = BrightenColor(FHotTrackColor, 60);
      shades.Dark = FHotTrackColor;
    } else {
      shades.Dark = ComplementColor(FHotTrackColor, 140);
      shades.Light = BrightenColor(shades.Dark, 60);
    }
  }
  return shades;
}

void TFcCustomTabControl::PaintTabBackground(TCanvas* ACanvas, int Index, const TRect& R) {
  bool handled = false;
  FirePaintTabBackground(ACanvas, Index, R, handled);
  // A handler that sets handled paints the whole tab background itself.
  if (handled) return;
  const TFcTabShades shades = TabShades(Index);
  ACanvas->Brush()->SetStyle(bsSolid);
  // The active tab is a flat fill of the base shade; only inactive tabs use the gradient or the
  // light shade.
  if (Index == FTabIndex) {
    ACanvas->Brush()->SetColor(shades.Base);
    ACanvas->FillRect(R);
  } else if (FUseGradients && FullColorDisplay()) {
    // Dark at the strip's outer edge, light next to the card. The gradient starts with its last
    // colour argument at the top or left edge and ends with the one before it.
    const bool outerFirst = FTabOrientation == toTop || FTabOrientation == toLeft;
    // Example: a top or left strip passes (Light, Dark), so the gradient starts Dark at the
    // strip's outer edge and ends Light; bottom and right strips swap the pair to keep Dark
    // outside.
    PaintGradientRect(ACanvas, R, Vertical() ? gdVerticalEnd : gdHorizontalEnd, 1,
                      outerFirst ? shades.Light : shades.Dark, outerFirst ? shades.Dark : shades.Light);
  } else {
    ACanvas->Brush()->SetColor(shades.Light);
    ACanvas->FillRect(R);
  }
}

TRect TFcCustomTabControl::InnerTabRect(int Index, const TRect& R) {
  TRect r = R;
  const int w = R.Width(), h = R.Height(), cc = FCutCornerSize;
  // shrink insets both opposite sides by the given amounts, and negative values widen; move shifts
  // the whole rectangle. Each style below combines them into the area left for image and caption.
  auto shrink = [&r](int Dx, int Dy) {
    r.Left += Dx;
    r.Right -= Dx;
    r.Top += Dy;
    r.Bottom -= Dy;
  };
  auto move = [&r](int Dx, int Dy) {
    r.Left += Dx;
    r.Right += Dx;
    r.Top += Dy;
    r.Bottom += Dy;
  };
  const bool horizontalText = FTextOrientation == orHorizontal;
  const TFcTabOrientation o = FTabOrientation;
  switch (FTabStyle) {
    case tsSingleSlant:
      shrink(1, 1);
      if (!Vertical()) {
        // Example for a top strip, R = {0,0,100,20}, supposing Overlap(20) returns 5: shrink gives
        // {1,1,99,19}, Right loses 12 to 87, move(3,0) gives {4,1,90,19}, and Top += 2 gives
        // {4,3,90,19}.
        r.Right -= 2 * Overlap(h) + 2;
        move(3, 0);
        if (o == toTop) r.Top += 2;
        else {
          r.Bottom -= 2;
          move(0, 1);
        }
      } else {
        if (o == toLeft) {
          r.Top += 2 * Overlap(w) + 2;
          move(0, -2);
        } else {
          r.Bottom -= 2 * Overlap(w) + 2;
          move(0, 2);
        }
        move(0, 1);
        if (o == toLeft) r.Left += 2;
        else {
          r.Right -= 2;
          move(1, 0);
        }
      }
      break;
    case tsDoubleSlant:
      if (!Vertical()) {
        // Both ends are slanted, so the overlap comes off each side, after the rectangle is first
        // widened by one pixel horizontally.
        shrink(-1, 1);
        shrink(Overlap(h), 0);
        move(1, 0);
        if (o == toTop) r.Top += 2;
        else {
          r.Bottom -= 2;
          move(0, 1);
        }
      } else {
        shrink(1, -1);
        shrink(0, Overlap(w));
        r.Bottom += 2;
        move(0, 1);
        if (o == toLeft) r.Left += 2;
        else {
          r.Right -= 2;
          move(1, 0);
        }
      }
      break;
    case tsCutCorner:
      // The cut size is reserved on the axis the text runs along: x for horizontal text, y for
      // vertical text. When that axis runs across the strip, only the outer side loses it.
      if (horizontalText) {
        if (!Vertical()) {
          shrink(cc + 3, 1);
          if (o == toTop) r.Top += 3;
          else {
            r.Bottom -= 3;
            move(0, 1);
          }
        } else {
          shrink(1, 4);
          if (o == toLeft) r.Left += cc + 5;
          else {
            r.Right -= cc + 5;
            move(1, 0);
          }
        }
      } else {
        if (!Vertical()) {
          shrink(4, 1);
          if (o == toTop) r.Top += cc + 3;
          else {
            r.Bottom -= cc + 3;
            move(0, 1);
          }
        } else {
          shrink(1, cc + 3);
          if (o == toLeft) r.Left += 5;
          else {
            r.Right -= 5;
            move(1, 0);
          }
        }
      }
      break;
    case tsBackSlant:
      // The slanted width comes off the end opposite to the single slant's.
      shrink(1, 1);
      if (!Vertical()) {
        r.Left += 2 * Overlap(h) + 2;
        move(-3, 0);
        if (o == toTop) r.Top += 2;
        else {
          r.Bottom -= 2;
          move(0, -1);
        }
      } else {
        if (o == toLeft) {
          r.Bottom -= 2 * Overlap(w) + 2;
          move(0, 2);
        } else {
          r.Top += 2 * Overlap(w) + 2;
          move(0, -2);
        }
        move(0, -1);
        if (o == toLeft) r.Left += 2;
        else {
          r.Right -= 2;
          move(1, 0);
        }
      }
      break;
    case tsRoundCorners:
    case tsSquareCorners:
      // Round and square corners only pad: 4 pixels along the text and 2 across it.
      if (horizontalText) shrink(4, 2);
      else shrink(2, 4);
      break;
  }
  (void)Index;
  // The focus rectangle takes one more pixel on each side.
  if (FShowFocusRect) shrink(1, 1);
  return r;
}

void TFcCustomTabControl::PaintBar(TCanvas* ACanvas, const TRect& R, TColor Color) {
  // The bar starts from R grown by one pixel and keeps a strip along the outer edge: 6 pixels for
  // top and left strips, 4 for bottom and right. Example: a top tab {10,0,60,20} gives
  // {9,-1,61,5}. It is drawn inside PaintTab's clip, so the tab polygon cuts it.
  TRect bar{R.Left - 1, R.Top - 1, R.Right + 1, R.Bottom + 1};
  switch (FTabOrientation) {
    case toTop:
      bar.Bottom = bar.Top + 6;
      break;
    case toLeft:
      bar.Right = bar.Left + 6;
      break;
    case toBottom:
      bar.Top = bar.Bottom - 4;
      break;
    case toRight:
      bar.Left = bar.Right - 4;
      break;
  }
  ACanvas->Brush()->SetStyle(bsSolid);
  ACanvas->Brush()->SetColor(Color);
  ACanvas->FillRect(bar);
}

void TFcCustomTabControl::PaintTabContent(TCanvas* ACanvas, int Index, const TRect& R) {
  const TFcTabData* tab = FTabs->Items(Index);
  const TRect inner = InnerTabRect(Index, R);
  TSize image;
  const bool hasImage = FImages && tab->ImageIndex != -1;
  if (hasImage) image = {FImages->Width(), FImages->Height()};
  // The margin applies whenever ImageIndex is set, whether or not an image list is assigned.
  const int margin = tab->ImageIndex != -1 ? FImageMargin : 0;
  TRect text = inner, imageRect = inner;
  // The image takes a slice of inner on one side, and the text loses that slice plus the margin;
  // for ipBack and ipStretch both keep the whole inner rectangle, so the image lies under the
  // text.
  switch (FImagePosition) {
    case ipLeft:
      text.Left += image.cx + margin;
      imageRect.Right = imageRect.Left + image.cx;
      break;
    case ipTop:
      text.Top += image.cy + margin;
      imageRect.Bottom = imageRect.Top + image.cy;
      break;
    case ipRight:
      text.Right -= image.cx + margin;
      imageRect.Left = imageRect.Right - image.cx;
      break;
    case ipBottom:
      text.Bottom -= image.cy + margin;
      imageRect.Top = imageRect.Bottom - image.cy;
      break;
    case ipBack:
    case ipStretch:
      break;
  }
  const bool active = Index == FTabIndex;
  // The close button is reserved only where text runs along the strip: horizontal text on a top or
  // bottom strip, vertical text on a left or right strip.
  const bool closeOnTab = FShowCloseButtonOnActiveTab &&
                          ((!Vertical() && FTextOrientation == orHorizontal) || (Vertical() && FTextOrientation == orVertical));
  // 20 pixels come off the button's end. On a horizontal strip that is the right end for the
  // standard sequence and the left otherwise. On a vertical strip it is the top for a left
  // standard or right reversed strip, and the bottom otherwise. An image reaching into that part
  // shifts 20 pixels with it.
  if (active && closeOnTab) {
    const bool standard = FTabSequence == tsStandard;
    if (!Vertical()) {
      if (standard) {
        text.Right -= 20;
        if (imageRect.Right > text.Right) imageRect = {imageRect.Left - 20, imageRect.Top, imageRect.Right - 20, imageRect.Bottom};
      } else {
        text.Left += 20;
        if (imageRect.Left < text.Left) imageRect = {imageRect.Left + 20, imageRect.Top, imageRect.Right + 20, imageRect.Bottom};
      }
    } else if ((FTabOrientation == toLeft) == standard) {
      text.Top += 20;
      if (imageRect.Top < text.Top) imageRect = {imageRect.Left, imageRect.Top + 20, imageRect.Right, imageRect.Bottom + 20};
    } else {
      text.Bottom -= 20;
      if (imageRect.Bottom > text.Bottom) imageRect = {imageRect.Left, imageRect.Top - 20, imageRect.Right, imageRect.Bottom - 20};
    }
  }
  if (hasImage) {
    const bool useDisabled = tab->DisabledIndex != -1;
    // The disabled image replaces the normal one only for a disabled tab that has one; the Draw
    // flag is false only for a disabled tab without a DisabledIndex.
    const int index = useDisabled && !tab->Enabled ? tab->DisabledIndex : tab->ImageIndex;
    if (FImagePosition == ipStretch) {
      // A stretch image is drawn at the rectangle's top-left with no alignment applied.
      if (index != -1) FImages->Draw(ACanvas, imageRect.Left, imageRect.Top, index, useDisabled || tab->Enabled);
    } else if (index != -1) {
      int x = imageRect.Left, y = imageRect.Top;
      // Example: haCenter in a 40-pixel-wide imageRect with a 16-pixel image gives x = Left + 12.
      if (FImageAlignment == haCenter) x += (imageRect.Width() - image.cx) / 2;
      if (FImageAlignment == haRight) x = imageRect.Right - image.cx;
      if (FImageAlignmentVertical == vaCenter) y += (imageRect.Height() - image.cy) / 2;
      if (FImageAlignmentVertical == vaBottom) y = imageRect.Bottom - image.cy;
      FImages->Draw(ACanvas, x, y, index, useDisabled || tab->Enabled);
    }
  }
  // Text colour by state; the hot state wins over the selected one.
  TColor color;
  TFcTextStyle style;
  // A disabled tab always gets the disabled style, even when hot or active.
  if (tab->Enabled && Index == FHotTab && FHotTrack) {
    style = tsHotTrack;
    color = FTextColors->Selected();
    if (FHotTrackStyle == htsText)
      color = FHotTrackColorType == htctActual ? FHotTrackColor : ComplementColor(FHotTrackColor, 140);
  } else if (tab->Enabled && active) {
    style = tsSelected;
    color = FTextColors->Selected();
  } else if (tab->Enabled) {
    style = tsUnselected;
    color = FTextColors->Unselected();
  } else {
    style = tsDisabled;
    color = FTextColors->Disabled();
  }
  bool handled = false;
  FireGetTextColor(Index, style, color, handled);
  // With htsTabBar a hot tab gets a bar from its tab colour darkened by 40 or from FHotTrackColor;
  // the selected tab keeps a highlight bar while hot tracking is on.
  if (style == tsHotTrack && FHotTrackStyle == htsTabBar) {
    TColor bar = FHotTrackColorSource == htcsTabColor ? DarkenColor(FUseColoredTabs ? tab->Color : Color(), 40)
                 : FHotTrackColorType == htctActual   ? FHotTrackColor
                                                      : ComplementColor(FHotTrackColor, 140);
    PaintBar(ACanvas, R, bar);
  } else if (style == tsSelected && FHotTrack && FHotTrackStyle == htsTabBar) {
    PaintBar(ACanvas, R, FTabColors->HighlightBar());
  }
  if (!tab->Caption.empty()) PaintCaption(ACanvas, Index, text, color);
  // The button is placed from inner, the rectangle before the image and close-button adjustments.
  if (active && FShowCloseButtonOnActiveTab) PlaceActiveTabCloseButton(inner);
  if (FShowFocusRect && active && Focused()) {
    // The focus rectangle follows the text rectangle, grown by one pixel at both ends along the
    // strip and, on horizontal strips, one at the bottom.
    TRect focus = text;
    if (!Vertical()) {
      focus.Left -= 1;
      focus.Right += 1;
      focus.Bottom += 1;
    } else {
      focus.Top -= 1;
      focus.Bottom += 1;
    }
    // For round and square styles, the outer side is clamped to stay 1 pixel (horizontal strips)
    // or 2 (vertical) inside the tab rectangle.
    if (RoundStyle(FTabStyle)) {
      const int inset = Vertical() ? 2 : 1;
      switch (FTabOrientation) {
        case toTop:
          focus.Top = std::max(focus.Top, R.Top + inset);
          break;
        case toBottom:
          focus.Bottom = std::min(focus.Bottom, R.Bottom - inset);
          break;
        case toLeft:
          focus.Left = std::max(focus.Left, R.Left + inset);
          break;
        case toRight:
          focus.Right = std::min(focus.Right, R.Right - inset);
          break;
      }
    }
    ACanvas->Brush()->SetStyle(bsSolid);
    ACanvas->Brush()->SetColor(clWhite);
    ACanvas->Font()->SetColor(clBlack);
    ACanvas->DrawFocusRect(focus);
  }
}

void TFcCustomTabControl::PaintCaption(TCanvas* ACanvas, int Index, const TRect& TextRect, TColor Color) {
  const TFcTabData* tab = FTabs->Items(Index);
  TFont font;
  font.Assign(FTabFont.get());
  // Bold is added only for the active tab.
  if (FBoldCurrentTab && Index == FTabIndex) font.SetStyle(font.Style() + TFontStyles{fsBold});
  const bool vertical = FTextOrientation == orVertical;
  const bool downward = vertical && FTabOrientation == toRight;
  // Horizontal text is not turned. Vertical text on a right strip turns 270 degrees and reads
  // downward; vertical text elsewhere turns 90 and reads upward.
  const int angle = !vertical ? 0 : downward ? 270 : 90;
  HDC dc = ACanvas->Handle();
  // The fonts, transparent mode and text colour selected below are undone when this scope ends.
  TSavedDC saved(dc);
  // Three fonts are made: the turned one for drawing, an unturned one for measuring, and a turned
  // underlined one for the accelerator character.
  TOwnedFont rotated(CreateRotatedFont(&font, angle));
  TOwnedFont plain(CreateRotatedFont(&font, 0));
  TFont underlinedFont;
  underlinedFont.Assign(&font);
  underlinedFont.SetStyle(font.Style() + TFontStyles{fsUnderline});
  TOwnedFont underlined(CreateRotatedFont(&underlinedFont, angle));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, ColorToRGB(Color));
  // Line extents are measured with the unturned font: along the line and across it.
  auto extent = [&](const std::string& Text) {
    // Measuring selects the plain font, so each draw must select its font again, as part() does
    // before every TextOut.
    SelectObject(dc, plain.Handle());
    TSize size;
    GetTextExtentPoint32(dc, Text, &size);
    return size;
  };
  const std::vector<std::string> lines = TabCaptionLines(tab->Caption);
  std::vector<TSize> sizes;
  int block = 0;
  for (const std::string& line : lines) {
    // Lines are measured with accelerator marks removed; block sums their heights, the extent of
    // all lines across the reading direction.
    sizes.push_back(extent(StripAccelerators(line)));
    block += sizes.back().cy;
  }
  auto drawLine = [&](const std::string& Line, int X, int Y) {
    const TAccelParts parts = SplitAccelerator(Line);
    // If the tab font is already underlined, the key is drawn with the normal turned font.
    const bool alreadyUnderlined = font.Style().Contains(fsUnderline);
    auto part = [&](const std::string& Text, bool Underline) {
      if (Text.empty()) return;
      SelectObject(dc, Underline && !alreadyUnderlined ? underlined.Handle() : rotated.Handle());
      TextOut(dc, X, Y, Text);
      // Each part moves the position on by its measured width: right for horizontal text, down for
      // downward text, up for upward text.
      const int advance = extent(Text).cx;
      if (!vertical) X += advance;
      else if (downward) Y += advance;
      else Y -= advance;
    };
    part(parts.Before, false);
    part(parts.Key, true);
    part(parts.After, false);
  };
  // The block is aligned vertically as a whole, and each line horizontally by its own width.
  // Example: vaCenter, a 30-pixel rect and two 12-pixel lines start y at Top + 3.
  if (!vertical) {
    int y = TextRect.Top;
    if (FTextAlignmentVertical == vaCenter) y += (TextRect.Height() - block) / 2;
    if (FTextAlignmentVertical == vaBottom) y = TextRect.Bottom - block;
    for (size_t k = 0; k < lines.size(); ++k) {
      int x = TextRect.Left;
      if (FTextAlignment == haCenter) x += (TextRect.Width() - sizes[k].cx) / 2;
      if (FTextAlignment == haRight) x = TextRect.Right - sizes[k].cx;
      drawLine(lines[k], x, y);
      y += sizes[k].cy;
    }
    return;
  }
  // Vertical text: lines side by side across the tab, each reading along it.
  int left = TextRect.Left;
  if (FTextAlignment == haCenter) left += (TextRect.Width() - block) / 2;
  if (FTextAlignment == haRight) left = TextRect.Right - block;
  int x = downward ? left + block : left;
  for (size_t k = 0; k < lines.size(); ++k) {
    const int length = sizes[k].cx, thickness = sizes[k].cy;
    int start;  // the end of the line it starts from
    if (!downward) {
      start = TextRect.Bottom;
      // Example: with Top 10, Bottom 110 and a 40-pixel line, start is 110 - 30 = 80, and the line
      // runs up to 40.
      if (FTextAlignmentVertical == vaCenter) start = TextRect.Bottom - (TextRect.Height() - length) / 2;
      if (FTextAlignmentVertical == vaTop) start = TextRect.Top + length;
      drawLine(lines[k], x, start);
      x += thickness;
    } else {
      start = TextRect.Top;
      if (FTextAlignmentVertical == vaCenter) start = TextRect.Top + (TextRect.Height() - length) / 2;
      if (FTextAlignmentVertical == vaBottom) start = TextRect.Bottom - length;
      drawLine(lines[k], x, start);
      x -= thickness;
    }
  }
}

// ---- cards ----

void TFcCustomTabControl::PaintCard(TCanvas* ACanvas, int Row) {
  TRect card = CardRect(Row);
  // Returns only when neither width nor height is positive; a card with one positive dimension is
  // still filled.
  if (card.IsEmpty() && !(card.Width() > 0 || card.Height() > 0)) return;
  // corners keeps the unextended rectangle for the frame.
  const TRect corners = card;
  if (FCardVisible) {
    // FillRect leaves out the right and bottom edges, so a visible card is filled one pixel
    // further to cover the frame's right and bottom lines.
    card.Right += 1;
    card.Bottom += 1;
  }
  bool handled = false;
  FirePaintCardBackground(ACanvas, Row, card, handled);
  if (!handled) {
    ACanvas->Brush()->SetStyle(bsSolid);
    // With coloured tabs the card takes the active tab's colour; otherwise, or with no valid
    // active tab, it takes the control colour.
    ACanvas->Brush()->SetColor(FUseColoredTabs && FTabIndex >= 0 && FTabIndex < FTabs->Count()
                                   ? FTabs->Items(FTabIndex)->Color
                                   : Color());
    ACanvas->FillRect(card);
  }
  // The frame is drawn even when the background handler painted the card.
  if (!FShowCardFrame) return;
  FFramePath.clear();
  FFramePath.push_back({fpcResetColor, {}});
  BuildCardFrame(Row, corners);
  ExecuteFramePath(ACanvas);
}

void TFcCustomTabControl::BuildCardFrame(int Row, const TRect& Card) {
  const TPoint tl{Card.Left, Card.Top}, tr{Card.Right, Card.Top}, br{Card.Right, Card.Bottom}, bl{Card.Left, Card.Bottom};
  // The helpers append path commands. LineTo stops one pixel before its end point, so pixelAt
  // draws exactly the pixel at P, and several ends below are pushed one past a corner.
  auto move = [this](TPoint P) { FFramePath.push_back({fpcMoveTo, P}); };
  auto to = [this](TPoint P) { FFramePath.push_back({fpcLineTo, P}); };
  auto pixelAt = [&](TPoint P) {
    move(P);
    to({P.X + 1, P.Y});
  };
  FFramePath.push_back({fpcSetPen, {}});
  const bool standard = FTabSequence == tsStandard;
  // The shadow is drawn only for a top strip in standard sequence.
  const bool shadowed = FTabOrientation == toTop && standard && FShowShadow;
  // Only row 0 can hold the active tab; for other rows, or when it is hidden or scrolled away, the
  // frame has no opening.
  const bool activeShown = Row == 0 && FTabIndex >= 0 && FTabIndex < FTabs->Count() && FTabIndex >= FFirstShownTab &&
                           TabFullyShown(FTabIndex);
  if (!activeShown) {
    // The right and bottom sides move 2 pixels in, leaving room for AddShadow's two shadow lines.
    if (shadowed) {
      move(tl);
      to({tr.X - 2, tr.Y});
      to({br.X - 2, br.Y - 2});
      to({bl.X, bl.Y - 2});
      to(tl);
      AddShadow(Card);
    } else if (FShowFullFrame) {
      move(tl);
      to(tr);
      to(br);
      to(bl);
      to(tl);
    } else {
      switch (FTabOrientation) {
        case toTop:
          move(tl);
          to(tr);
          break;
        case toLeft:
          move(tl);
          to(bl);
          break;
        case toBottom:
          move(bl);
          to(br);
          break;
        case toRight:
          move(tr);
          to(br);
          break;
      }
    }
    return;
  }
  const std::vector<TPoint> logical = LogicalTabShape(FTabIndex);
  // g1 and g2 are the first and last points of the active tab's logical shape in client
  // coordinates, g1 one logical pixel further; the frame stops at g1 and resumes at g2.
  const TPoint g1 = LogicalToClient({logical.front().X + 1, logical.front().Y});
  const TPoint g2 = LogicalToClient(logical.back());
  const bool full = FShowFullFrame;
  if (!full && FTabOrientation != toTop) {
    // Only the side along the tabs, one pixel outside the card, in two pieces around the tab.
    switch (FTabOrientation) {
      case toLeft:
        move({bl.X - 1, bl.Y});
        to({g1.X - 1, g1.Y});
        move({g2.X - 1, g2.Y});
        to({tl.X - 1, RoundStyle(FTabStyle) ? tl.Y : tl.Y - 1});
        break;
      case toBottom:
        move({br.X, br.Y + 1});
        to({g2.X - 1, g2.Y + 1});
        move({g1.X - 1, g2.Y + 1});
        to({bl.X - 1, bl.Y + 1});
        break;
      default:
        move({tr.X + 1, tr.Y});
        to({g1.X + 1, g1.Y});
        move({g2.X + 1, g2.Y});
        to({br.X + 1, br.Y + 1});
        break;
    }
    return;
  }
  // For the other styles, a top strip without a full frame gets only its top side, split around
  // the tab; non-top strips without a full frame returned above, so here they draw only with a
  // full frame.
  if (!RoundStyle(FTabStyle)) {
    switch (FTabOrientation) {
      case toTop:
        if (shadowed) {
          move(tl);
          to(g1);
          move(g2);
          to({tr.X - 2, tr.Y});
          if (full) {
            to({br.X - 2, br.Y - 2});
            to({bl.X, bl.Y - 2});
            to({tl.X, tl.Y - 1});
          }
          AddShadow(Card);
        } else if (full) {
          move(tl);
          to(g1);
          move(g2);
          to(tr);
          to(br);
          to(bl);
          to(tl);
        } else {
          move(tl);
          to(g1);
          move(g2);
          to({tr.X + 1, tr.Y});
        }
        break;
      case toLeft:
        if (full) {
          move(tl);
          to(tr);
          to(br);
          to(bl);
          to(g1);
          move(g2);
          to(tl);
        }
        break;
      case toBottom:
        if (full) {
          move(tl);
          to(tr);
          to(br);
          to({g2.X - 1, g2.Y});
          move({g1.X - 1, g2.Y});
          to(bl);
          to(tl);
        }
        break;
      case toRight:
        if (full) {
          move(tl);
          to(tr);
          to(g1);
          move(g2);
          to(br);
          to(bl);
          to(tl);
        }
        break;
    }
    return;
  }
  // Every full-frame branch below starts at the bottom-left corner, and each top-strip variant
  // ends with pixelAt(g2), adding the pixel LineTo left out at the tab's end.
  switch (FTabOrientation) {
    case toTop:
      if (shadowed) {
        move({bl.X, bl.Y - 2});
        to(tl);
        to(g1);
        move(g2);
        to({tr.X - 2, tr.Y});
        to({br.X - 2, br.Y - 2});
        to({bl.X - 1, bl.Y - 2});
        AddShadow(Card);
        pixelAt(g2);
      } else if (full) {
        move(bl);
        to(tl);
        to(g1);
        move(g2);
        to(tr);
        to(br);
        to({bl.X - 1, bl.Y});
        pixelAt(g2);
      } else {
        move(tl);
        to(g1);
        move(g2);
        to({tr.X + 1, tr.Y});
        pixelAt(g2);
      }
      break;
    case toLeft:
      if (full) {
        move(bl);
        to(g1);
        move(g2);
        to(tl);
        to(tr);
        to(br);
        to({bl.X - 1, bl.Y});
      }
      break;
    case toBottom:
      if (full) {
        move(bl);
        to(tl);
        to(tr);
        to(br);
        to({g2.X - 1, g2.Y});
        move({g1.X - 1, g1.Y});
        to(bl);
      }
      break;
    case toRight:
      if (full) {
        move(bl);
        to(tl);
        to({tr.X + 1, tr.Y});
        move(tr);
        to(g1);
        move(g2);
        to(br);
        to({bl.X - 1, bl.Y});
      }
      break;
  }
}

// A dark line runs one pixel inside the right and bottom edges, and a light one along the edges
// themselves. It is left out on hot-only repaints, which then also skip the parent-background
// bitmap in ExecuteFramePath.
void TFcCustomTabControl::AddShadow(const TRect& Card) {
  if (FHotOnlyRepaint) return;
  const TPoint tr{Card.Right, Card.Top}, br{Card.Right, Card.Bottom}, bl{Card.Left, Card.Bottom};
  FFramePath.push_back({fpcMoveTo, {tr.X - 1, tr.Y + 1}});
  FFramePath.push_back({fpcDarkShadowTo, {br.X - 1, br.Y - 1}});
  FFramePath.push_back({fpcDarkShadowTo, {bl.X, bl.Y - 1}});
  FFramePath.push_back({fpcMoveTo, {tr.X - 1, tr.Y}});
  FFramePath.push_back({fpcLightShadowTo, tr});
  FFramePath.push_back({fpcLightShadowTo, br});
  FFramePath.push_back({fpcLightShadowTo, bl});
  FFramePath.push_back({fpcLightShadowTo, {bl.X, bl.Y - 1}});
}

void TFcCustomTabControl::ExecuteFramePath(TCanvas* ACanvas) {
  // Commands run in order. fpcResetColor only recomputes FFrameColor, and the pen takes it at the
  // next fpcSetPen, which is why each path pushes the reset before the pen.
  FFrameColor = AdjustedFlatColor();
  ACanvas->Pen()->SetColor(FFrameColor);
  ACanvas->Pen()->SetStyle(psSolid);
  ACanvas->Pen()->SetWidth(1);
  const bool shadow = std::any_of(FFramePath.begin(), FFramePath.end(), [](const TFcFramePathEntry& e) {
    return e.Command == fpcDarkShadowTo || e.Command == fpcLightShadowTo;
  });
  TBitmap parentImage;
  // For shadows the parent's background is drawn into a control-sized bitmap, first filled with
  // FBackgroundColor, which stays when there is no parent. Blends read this bitmap, not the
  // buffer, so repeated paints do not darken the shadow further.
  if (shadow) {
    parentImage.SetSize(Width(), Height());
    TCanvas* pc = parentImage.Canvas();
    pc->Brush()->SetColor(FBackgroundColor);
    pc->FillRect({0, 0, Width(), Height()});
    if (Parent()) PaintParentBackground(this, pc, false);
  }
  TPoint current;
  for (const TFcFramePathEntry& e : FFramePath) {
    switch (e.Command) {
      case fpcSetPen:
        ACanvas->Pen()->SetColor(FFrameColor);
        break;
      case fpcResetColor:
        FFrameColor = AdjustedFlatColor();
        break;
      case fpcMoveTo:
        ACanvas->MoveTo(e.Point.X, e.Point.Y);
        current = e.Point;
        break;
      case fpcLineTo:
        ACanvas->LineTo(e.Point.X, e.Point.Y);
        current = e.Point;
        break;
      case fpcDarkShadowTo:
      case fpcLightShadowTo: {
        // Each shadow command blends black into the background pixel over the whole box from the
        // current point to the target, both ends included, with weight 30 for dark and 15 for
        // light. The pen then moves to the target so a later LineTo continues from there.
        const uint8_t weight = e.Command == fpcDarkShadowTo ? 30 : 15;
        const int x1 = std::min(current.X, e.Point.X), x2 = std::max(current.X, e.Point.X);
        const int y1 = std::min(current.Y, e.Point.Y), y2 = std::max(current.Y, e.Point.Y);
        for (int y = y1; y <= y2; ++y)
          for (int x = x1; x <= x2; ++x)
            ACanvas->SetPixels(x, y, MixColors(clBlack, parentImage.Canvas()->Pixels(x, y), weight));
        current = e.Point;
        ACanvas->MoveTo(current.X, current.Y);
        break;
      }
    }
  }
}
