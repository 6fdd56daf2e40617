// The frame painters and glyph painters pixel by pixel, the frame controller's pushes, the
// shared blink timer, the legacy property readers and the small common services.
#include "controls/base/FcCommon.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

#include "platform/classes/Filer.h"
#include "platform/os/Kernel.h"
#include "platform/os/MessageLoop.h"
#include "platform/os/Themes.h"
#include "platform/os/WindowPos.h"
#include "tests/support/HeadlessApp.h"
#include "tests/support/Pixels.h"
#include "tests/support/Snapshot.h"

namespace {

// A surface with a canvas on it; the background is blue so that white highlight lines show.
struct TPaint {
  // The pixel surface is filled with Fill, blue by default, so every legend maps that blue to '-'.
  // The canvas is attached to the surface's DC in the body, after both members are built, so each
  // test draws straight into the pixels it later reads.
  TPaint(int W, int H, COLORREF Fill = RGB(0, 0, 255)) : Px(W, H, Fill) { Canvas.SetHandle(Px.DC); }
  // Detaches the DC before the members are destroyed, so the canvas does not end its life still
  // holding the surface's handle.
  ~TPaint() { Canvas.SetHandle(nullptr); }
  // Delegates to the pixel surface. Colours missing from Legend are shown with the surface's own
  // marks, which appear as '#', '.' and '?' in the expected pictures below. The default empty
  // legend therefore shows every colour that way.
  std::string Picture(std::map<COLORREF, char> Legend = {}) const { return Px.Picture(Legend); }
  TPixels Px;
  TCanvas Canvas;
};

// The system colours of the frame tables, one letter each ('-' is the untouched background).
std::map<COLORREF, char> SystemLegend() {
  // Each entry goes through ColorToRGB when the legend is built, so the letters follow the system
  // colours in effect at that moment. If two of these colours resolved to the same RGB value, the
  // map initializer would keep only the first letter.
  return {{RGB(0, 0, 255), '-'},
          {ColorToRGB(cl3DDkShadow), 'D'},
          {ColorToRGB(clBtnShadow), 'S'},
          {ColorToRGB(clBtnHighlight), 'H'},
          {ColorToRGB(cl3DLight), 'L'},
          {ColorToRGB(clBtnText), 'T'}};
}

// The width a painted style takes: the rounded style paints as fsFlat.
int PaintedWidth(TFrameStyleEx Style) { return FrameWidth(Style == fsFlatRounded ? fsFlat : Style); }

// Moves only the chosen edges inward by By. For example, {0,0,6,6} with {sdLeft,sdTop} and By 2
// gives {2,2,6,6}. An empty side set returns R unchanged, which is how the tests state that sides
// not chosen keep their full extent.
TRect Shrink(TRect R, TSides Sides, int By) {
  if (Sides.Contains(sdLeft)) R.Left += By;
  if (Sides.Contains(sdTop)) R.Top += By;
  if (Sides.Contains(sdRight)) R.Right -= By;
  if (Sides.Contains(sdBottom)) R.Bottom -= By;
  return R;
}

// Side sets shared by several cases below.
const TSides kTop{sdTop};
const TSides kLeftTop{sdLeft, sdTop};
const TSides kRightBottom{sdRight, sdBottom};

// Each style is painted over the whole 6 by 6 surface. The test checks both the pixels and the
// rectangle the painter returns, which must be the full rectangle shrunk on every side by the
// painted style's width. For fsFlat that is one pixel, giving {1,1,5,5}.
TEST(FcCommonFrames, EveryStyleOnAllSides) {
  struct Case {
    TFrameStyleEx Style;
    std::string Picture;
  };
  // A one-pixel ring in the dark shadow colour around an untouched 4 by 4 middle, used by both
  // fsFlat and fsFlatRounded.
  const std::string ring = TPixels::Rows({"DDDDDD", "D----D", "D----D", "D----D", "D----D", "DDDDDD"});
  // Each picture lists six rows from top to bottom, with one letter per pixel from SystemLegend. A
  // two-ring style leaves a 2 by 2 untouched middle; a one-ring style leaves 4 by 4.
  const Case cases[] = {
      {fsNone, TPixels::Rows({"------", "------", "------", "------", "------", "------"})},
      {fsFlat, ring},
      // fsFlatRounded has no colours of its own: drawn as fsFlat.
      {fsFlatRounded, ring},
      {fsGroove, TPixels::Rows({"SSSSSH", "SHHHSH", "SH--SH", "SH--SH", "SSSSSH", "HHHHHH"})},
      {fsBump, TPixels::Rows({"HHHHHS", "HSSSHS", "HS--HS", "HS--HS", "HHHHHS", "SSSSSS"})},
      {fsLowered, TPixels::Rows({"SSSSSH", "SDDDLH", "SD--LH", "SD--LH", "SLLLLH", "HHHHHH"})},
      {fsButtonDown, TPixels::Rows({"TTTTTT", "TSSSST", "TS--ST", "TS--ST", "TSSSST", "TTTTTT"})},
      {fsRaised, TPixels::Rows({"LLLLLD", "LHHHSD", "LH--SD", "LH--SD", "LSSSSD", "DDDDDD"})},
      {fsButtonUp, TPixels::Rows({"HHHHHD", "HLLLSD", "HL--SD", "HL--SD", "HSSSSD", "DDDDDD"})},
      {fsStatus, TPixels::Rows({"SSSSSH", "S----H", "S----H", "S----H", "S----H", "HHHHHH"})},
      {fsPopup, TPixels::Rows({"HHHHHS", "H----S", "H----S", "H----S", "H----S", "SSSSSS"})},
      {fsFlatBold, TPixels::Rows({"SSSSSS", "SSSSSS", "SS--SS", "SS--SS", "SSSSSS", "SSSSSS"})},
  };
  // A fresh surface for each case, so no paint from an earlier style can show in a later picture.
  for (const Case& c : cases) {
    TPaint p(6, 6);
    const TRect inside = PaintFrameStyle(&p.Canvas, {0, 0, 6, 6}, c.Style);
    // On failure the message names the style through its enum type information, rather than
    // showing a bare number.
    EXPECT_EQ(p.Picture(SystemLegend()), c.Picture) << GetEnumName(EnumInfo(fsNone), c.Style);
    // Shrinking by PaintedWidth, not by FrameWidth of the style itself, is what lets fsFlatRounded
    // pass with fsFlat's one-pixel width.
    EXPECT_EQ(inside, Shrink({0, 0, 6, 6}, AllSides, PaintedWidth(c.Style))) << c.Style;
  }
}

// Painting a style on chosen sides only must leave every other side untouched and shrink the
// returned rectangle on the chosen sides alone.
TEST(FcCommonFrames, SideSetsDrawOnlyTheirSides) {
  struct Case {
    TFrameStyleEx Style;
    TSides Sides;
    std::string Picture;
  };
  // In the groove cases, the corner pixels where a chosen side meets one that is not chosen are
  // still drawn in the line's own colour. The whole top row of kTop is therefore S, with no
  // highlight closing it at the right.
  const Case cases[] = {
      // The groove's corner pixels close the lines where a chosen side meets one that is not.
      {fsGroove, kTop, TPixels::Rows({"SSSSSS", "HHHHHH", "------", "------", "------", "------"})},
      {fsGroove, kLeftTop, TPixels::Rows({"SSSSSS", "SHHHHH", "SH----", "SH----", "SH----", "SH----"})},
      {fsGroove, kRightBottom, TPixels::Rows({"----SH", "----SH", "----SH", "----SH", "SSSSSH", "HHHHHH"})},
      {fsBump, TSides{sdLeft}, TPixels::Rows({"HS----", "HS----", "HS----", "HS----", "HS----", "HS----"})},
      {fsStatus, kTop, TPixels::Rows({"SSSSSS", "------", "------", "------", "------", "------"})},
      {fsStatus, kRightBottom, TPixels::Rows({"-----H", "-----H", "-----H", "-----H", "-----H", "HHHHHH"})},
      {fsRaised, kLeftTop, TPixels::Rows({"LLLLLL", "LHHHHH", "LH----", "LH----", "LH----", "LH----"})},
      {fsButtonUp, kRightBottom, TPixels::Rows({"----SD", "----SD", "----SD", "----SD", "SSSSSD", "DDDDDD"})},
      {fsFlatBold, TSides{sdBottom}, TPixels::Rows({"------", "------", "------", "------", "SSSSSS", "SSSSSS"})},
      {fsFlat, TSides{}, TPixels::Rows({"------", "------", "------", "------", "------", "------"})},
  };
  // One fresh 6 by 6 surface per case, as in the all-sides test.
  for (const Case& c : cases) {
    TPaint p(6, 6);
    const TRect inside = PaintFrameStyleSides(&p.Canvas, {0, 0, 6, 6}, c.Style, c.Sides);
    // Sides are printed as their bit value, since a side set has no printable name.
    EXPECT_EQ(p.Picture(SystemLegend()), c.Picture) << c.Style << " sides " << c.Sides.Bits();
    // The same rule as the picture, checked on the geometry: only the chosen sides move inward.
    EXPECT_EQ(inside, Shrink({0, 0, 6, 6}, c.Sides, PaintedWidth(c.Style))) << c.Style << " " << c.Sides.Bits();
  }
  // Every style and side set shrinks by the style's width on the chosen sides only.
  for (int style = fsNone; style <= fsFlatRounded; ++style)
    for (uint64_t bits = 0; bits < 16; ++bits) {
      // The exhaustive sweep uses 8 by 8 surfaces, so even the two-ring styles keep a non-empty
      // inside. Only the returned rectangles are compared here, not the pixels.
      TPaint p(8, 8);
      // The loop runs bits from 0 to 15 and builds each side set from those values. With four
      // sides this covers every combination, including the empty set.
      const TSides sides = TSides::FromBits(bits);
      // The loop treats every int from fsNone to fsFlatRounded as a style. For it to reach each
      // style, the enum must stay contiguous with fsFlatRounded last.
      const auto s = static_cast<TFrameStyleEx>(style);
      EXPECT_EQ(PaintFrameStyleSides(&p.Canvas, {0, 0, 8, 8}, s, sides), Shrink({0, 0, 8, 8}, sides, PaintedWidth(s)))
          << style << " " << bits;
      // The colour variant takes its colour before the sides and its style last, and must shrink
      // exactly as the system-colour painter does.
      EXPECT_EQ(PaintColorFrameStyleSides(&p.Canvas, {0, 0, 8, 8}, RGB(40, 120, 200), sides, s),
                Shrink({0, 0, 8, 8}, sides, PaintedWidth(s)))
          << style << " " << bits;
    }
}

// A colour of clNone means "do not paint that line", not "paint in some default colour".
TEST(FcCommonFrames, SideLinesSkipAColourOfNone) {
  TPaint p(5, 4);
  // The first colour, for the left and top lines, is clNone and leaves those pixels as they were.
  // The second colour paints the right column and the bottom row, so the corners at top-right and
  // bottom-left are S.
  PaintSideLines(&p.Canvas, {0, 0, 5, 4}, clNone, AllSides, clBtnShadow);
  EXPECT_EQ(p.Picture(SystemLegend()), TPixels::Rows({"----S", "----S", "----S", "SSSSS"}));
  // Rings that run out of room draw nothing outside the rectangle.
  TPaint tiny(4, 4);
  // A 1 by 1 frame in the two-pixel bold style touches only pixel (0,0). Nothing spills past the
  // width and height given.
  PaintControlFrame(&tiny.Canvas, 1, 1, false, AllSides, clBtnShadow, clWindow, fsFlatBold);
  EXPECT_EQ(tiny.Picture(SystemLegend()), TPixels::Rows({"S---", "----", "----", "----"}));
  // BevelWidth 3 of fsStatus in the panel border: three rings.
  TPaint q(8, 8);
  // r is passed by reference and comes back as the inside rectangle.
  TRect r{0, 0, 8, 8};
  // The twelfth argument is the bevel width. A value of 3 repeats the status style's one-pixel
  // ring three times, with shadow on the top and left and highlight on the bottom and right. The
  // two colours meet along the diagonal, and r shrinks from 8 by 8 to {3,3,5,5}.
  PaintInnerOuterBorders(&q.Canvas, r, fsStatus, false, clBtnFace, clBtnFace, 0, clBtnShadow, clBtnShadow,
                         clBtnHighlight, clBtnFace, 3, AllSides, 0, fsNone);
  EXPECT_EQ(q.Picture(SystemLegend()),
            TPixels::Rows({"SSSSSSSH", "SSSSSSHH", "SSSSSHHH", "SSS--HHH", "SSS--HHH", "SSHHHHHH", "SHHHHHHH",
                           "HHHHHHHH"}));
  EXPECT_EQ(r, TRect(3, 3, 5, 5));
}

// The colour variants take each role of the system table from a shade of one base colour.
TEST(FcCommonFrames, ColourStylesUseShadesOfTheBaseColour) {
  const TColor x = RGB(200, 100, 50);
  // DarkenColor and BrightenColor each take an amount. The five shades used by the styles below
  // are computed once so they can be named in the legend.
  const COLORREF d50 = DarkenColor(x, 50), d100 = DarkenColor(x, 100), b50 = BrightenColor(x, 50),
                 b100 = BrightenColor(x, 100), b40 = BrightenColor(x, 40);
  // '4' stands for the 40-step brightening, which appears only in the inner ring of fsButtonUp.
  const std::map<COLORREF, char> legend{{RGB(0, 0, 255), '-'}, {d50, 'd'}, {d100, 'D'},
                                        {b50, 'b'},            {b100, 'B'}, {b40, '4'}};
  struct Case {
    TFrameStyleEx Style;
    std::string Picture;
  };
  // Compared with the system table, the roles map one to one. Taking fsRaised as the example,
  // cl3DLight becomes b50, clBtnHighlight b100, clBtnShadow d50 and cl3DDkShadow d100.
  // fsButtonDown's text colour becomes d100, and fsButtonUp uses b40 in place of b50 for its inner
  // light.
  const Case cases[] = {
      {fsLowered, TPixels::Rows({"dddddB", "dDDDbB", "dD--bB", "dD--bB", "dbbbbB", "BBBBBB"})},
      {fsRaised, TPixels::Rows({"bbbbbD", "bBBBdD", "bB--dD", "bB--dD", "bddddD", "DDDDDD"})},
      {fsButtonUp, TPixels::Rows({"BBBBBD", "B444dD", "B4--dD", "B4--dD", "BddddD", "DDDDDD"})},
      {fsButtonDown, TPixels::Rows({"DDDDDD", "DddddD", "Dd--dD", "Dd--dD", "DddddD", "DDDDDD"})},
      {fsGroove, TPixels::Rows({"dddddB", "dBBBdB", "dB--dB", "dB--dB", "dddddB", "BBBBBB"})},
      {fsStatus, TPixels::Rows({"dddddB", "d----B", "d----B", "d----B", "d----B", "BBBBBB"})},
      {fsFlatBold, TPixels::Rows({"dddddd", "dddddd", "dd--dd", "dd--dd", "dddddd", "dddddd"})},
  };
  // Each style is painted over the full 6 by 6 surface in shades of x.
  for (const Case& c : cases) {
    TPaint p(6, 6);
    PaintColorFrameStyle(&p.Canvas, {0, 0, 6, 6}, x, c.Style);
    EXPECT_EQ(p.Picture(legend), c.Picture) << c.Style;
  }
}

// PaintControlFrame takes a width and height rather than a rectangle, and paints from (0,0).
TEST(FcCommonFrames, ControlFrameWipesTheRingThenDrawsTheStyle) {
  // F is the frame colour passed in, and W is the colour argument that clears the ring.
  const std::map<COLORREF, char> legend{{RGB(0, 0, 255), '-'}, {ColorToRGB(clWindow), 'W'}, {RGB(255, 0, 0), 'F'},
                                        {ColorToRGB(clBtnShadow), 'S'}, {ColorToRGB(cl3DDkShadow), 'D'},
                                        {ColorToRGB(cl3DLight), 'L'}};
  {
    TPaint p(6, 6);
    // With KeepInterior false, a two-pixel ring is first filled with the colour argument on every
    // side. The flat style's single line is then drawn in the frame colour on the chosen top side
    // only. The 2 by 2 middle stays blue.
    PaintControlFrame(&p.Canvas, 6, 6, false, kTop, RGB(255, 0, 0), clWindow, fsFlat);
    EXPECT_EQ(p.Picture(legend), TPixels::Rows({"FFFFFF", "WWWWWW", "WW--WW", "WW--WW", "WWWWWW", "WWWWWW"}));
  }
  {
    // KeepInterior leaves what lies under the frame.
    TPaint p(6, 6);
    // fsFlatBold covers the full two-pixel ring in the frame colour, so no window colour shows.
    // KeepInterior leaves the blue middle exactly as it was.
    PaintControlFrame(&p.Canvas, 6, 6, true, AllSides, RGB(255, 0, 0), clWindow, fsFlatBold);
    EXPECT_EQ(p.Picture(legend), TPixels::Rows({"FFFFFF", "FFFFFF", "FF--FF", "FF--FF", "FFFFFF", "FFFFFF"}));
  }
  {
    // The window colour takes the system-colour table...
    TPaint p(6, 6);
    // With clWindow as the colour, the frame follows fsLowered's system-colour layout. Its outer
    // right and bottom line matches the window colour.
    PaintControlFrame(&p.Canvas, 6, 6, false, AllSides, RGB(255, 0, 0), clWindow, fsLowered);
    EXPECT_EQ(p.Picture(legend), TPixels::Rows({"SSSSSW", "SDDDLW", "SD--LW", "SD--LW", "SLLLLW", "WWWWWW"}));
  }
  {
    // ...any other colour the shades of that colour.
    const TColor x = RGB(200, 100, 50);
    TPaint p(6, 6);
    // With any colour other than the window colour, the same fsLowered layout is painted in shades
    // of x.
    PaintControlFrame(&p.Canvas, 6, 6, false, AllSides, RGB(255, 0, 0), x, fsLowered);
    // Four sample pixels cover the four roles: outer top-left (0,0) at d50, inner top-left (1,1)
    // at d100, outer bottom-right (5,5) at b100 and inner bottom-right (4,4) at b50.
    EXPECT_EQ(p.Px.At(0, 0), COLORREF(DarkenColor(x, 50)));
    EXPECT_EQ(p.Px.At(1, 1), COLORREF(DarkenColor(x, 100)));
    EXPECT_EQ(p.Px.At(5, 5), COLORREF(BrightenColor(x, 100)));
    EXPECT_EQ(p.Px.At(4, 4), COLORREF(BrightenColor(x, 50)));
  }
}

// PaintInnerOuterBorders stacks an outer frame, a border band and an inner frame, and returns the
// rest in r.
TEST(FcCommonFrames, InnerOuterBorders) {
  // Four distinct colours, so the legend can tell the flat colour, the border, the parent and the
  // control colour apart.
  const COLORREF flat = RGB(255, 0, 0), border = RGB(0, 255, 0), parent = RGB(255, 255, 0), color = RGB(0, 255, 255);
  const std::map<COLORREF, char> legend{{RGB(0, 0, 255), '-'}, {flat, 'F'}, {border, 'B'}, {parent, 'P'},
                                        {color, 'C'}};
  // Inside is the rectangle r must hold after the call.
  struct Case {
    const char* Name;
    TFrameStyleEx Outer;
    bool Transparent;
    int BorderWidth;
    TFrameStyleEx Inner;
    std::string Picture;
    TRect Inside;
  };
  // In the first case, 1 flat pixel plus 1 border pixel plus 2 bold pixels gives an inset of 4
  // from every edge, so {4,4,6,6}. The rounded outer style cuts its corners, fills them with the
  // parent colour P and adds a second ring in the control colour C. The transparent case leaves
  // both of those untouched. A rounded inner frame fills its cut corners with the border colour B
  // instead.
  const Case cases[] = {
      {"flat, border, flat bold", fsFlat, false, 1, fsFlatBold,
       TPixels::Rows({"FFFFFFFFFF", "FBBBBBBBBF", "FBFFFFFFBF", "FBFFFFFFBF", "FBFF--FFBF", "FBFF--FFBF",
                      "FBFFFFFFBF", "FBFFFFFFBF", "FBBBBBBBBF", "FFFFFFFFFF"}),
       {4, 4, 6, 6}},
      {"rounded, opaque", fsFlatRounded, false, 0, fsNone,
       TPixels::Rows({"PPFFFFFFPP", "PFCCCCCCFP", "FC------CF", "FC------CF", "FC------CF", "FC------CF",
                      "FC------CF", "FC------CF", "PFCCCCCCFP", "PPFFFFFFPP"}),
       {2, 2, 8, 8}},
      {"rounded, opaque, with a border", fsFlatRounded, false, 1, fsNone,
       TPixels::Rows({"PPFFFFFFPP", "PFBBBBBBFP", "FBBBBBBBBF", "FBB----BBF", "FBB----BBF", "FBB----BBF",
                      "FBB----BBF", "FBBBBBBBBF", "PFBBBBBBFP", "PPFFFFFFPP"}),
       {3, 3, 7, 7}},
      {"rounded, transparent", fsFlatRounded, true, 0, fsNone,
       TPixels::Rows({"--FFFFFF--", "-F------F-", "F--------F", "F--------F", "F--------F", "F--------F",
                      "F--------F", "F--------F", "-F------F-", "--FFFFFF--"}),
       {2, 2, 8, 8}},
      {"inner rounded, opaque", fsNone, false, 0, fsFlatRounded,
       TPixels::Rows({"BBFFFFFFBB", "BFCCCCCCFB", "FC------CF", "FC------CF", "FC------CF", "FC------CF",
                      "FC------CF", "FC------CF", "BFCCCCCCFB", "BBFFFFFFBB"}),
       {2, 2, 8, 8}},
  };
  // A 10 by 10 surface for each case.
  for (const Case& c : cases) {
    TPaint p(10, 10);
    // r is reset for each case because the call shrinks it in place.
    TRect r{0, 0, 10, 10};
    // The seventh argument, 0 here, is the adjustment applied to the flat colour.
    PaintInnerOuterBorders(&p.Canvas, r, c.Outer, c.Transparent, parent, color, 0, flat, clBtnShadow, clBtnHighlight,
                           border, 1, AllSides, c.BorderWidth, c.Inner);
    EXPECT_EQ(p.Picture(legend), c.Picture) << c.Name;
    EXPECT_EQ(r, c.Inside) << c.Name;
  }
  // The flat colour is adjusted: -50 darkens it.
  TPaint p(4, 4);
  TRect r{0, 0, 4, 4};
  // An adjustment of -50 on base colour (200,100,50) must give DarkenColor of that colour by 50.
  PaintInnerOuterBorders(&p.Canvas, r, fsFlat, false, parent, color, -50, RGB(200, 100, 50), clBtnShadow,
                         clBtnHighlight, border, 1, AllSides, 0, fsNone);
  // Only the outer flat pixel at (0,0) is checked.
  EXPECT_EQ(p.Px.At(0, 0), COLORREF(DarkenColor(RGB(200, 100, 50), 50)));
}

// The rounded flat frame drawn on a subset of sides.
TEST(FcCommonFrames, RoundedFlatFrameOnSomeSides) {
  TPaint p(6, 6);
  // Left and top only. Pixels (0,0), (1,0) and (0,1) are left untouched, and (1,1) closes the cut
  // corner diagonally.
  const TRect inside = PaintRoundedFlatFrame(&p.Canvas, {0, 0, 6, 6}, RGB(0, 0, 0), kLeftTop);
  EXPECT_EQ(p.Picture({{RGB(0, 0, 255), '-'}}),
            TPixels::Rows({"--####", "-#----", "#-----", "#-----", "#-----", "#-----"}));
  // Each line is one pixel wide, yet the inside is shrunk by two on the chosen sides. The right
  // and bottom are neither drawn nor shrunk.
  EXPECT_EQ(inside, TRect(2, 2, 6, 6));
}

// ---- glyphs ----

TEST(FcCommonGlyphs, DropDownArrowIsClassicFromVistaOn) {
  // A triangle 7 pixels wide on row 2, narrowing to one pixel on row 5, centred in 9 columns.
  const std::string triangle =
      TPixels::Rows({"---------", "---------", "-#######-", "--#####--", "---###---", "----#----", "---------"});
  // Under the platform version the tests run with, NT 6.1, which this test restores, the classic
  // style 0 and GlyphStyleXP give the same triangle.
  for (int style : {0, GlyphStyleXP}) {
    TPaint p(9, 7);
    // A white brush is set first, so the expectation that follows can show that the painter
    // restores the brush colour it found.
    p.Canvas.Brush()->SetColor(clWhite);
    PaintDropDownArrow(&p.Canvas, {0, 0, 9, 7}, style, true);
    EXPECT_EQ(p.Picture({{RGB(0, 0, 255), '-'}}), triangle) << style;
    // The painter gives back the brush colour it found.
    EXPECT_EQ(p.Canvas.Brush()->Color(), clWhite);
  }
  // On XP the XP look is a chevron, in the dark shadow colour since no themed part is drawn.
  os::SetPlatformVersion(VER_PLATFORM_WIN32_NT, 5, 1);
  TPaint xp(13, 13);
  // A larger 13 by 13 area for the chevron.
  PaintDropDownArrow(&xp.Canvas, {0, 0, 13, 13}, GlyphStyleXP, true);
  // Restored straight after painting, before any expectation, so the global platform version is
  // back to NT 6.1 for everything that follows.
  os::SetPlatformVersion(VER_PLATFORM_WIN32_NT, 6, 1);
  // The chevron must contain dark shadow pixels ('D'), and the classic triangle's mark '#' must
  // not appear at all.
  EXPECT_NE(xp.Picture(SystemLegend()).find('D'), std::string::npos);
  EXPECT_EQ(xp.Picture(SystemLegend()).find('#'), std::string::npos);
  // Disabled: the button shadow; on a black brush the classic arrow turns dark grey.
  TPaint off(9, 7);
  PaintDropDownArrow(&off.Canvas, {0, 0, 9, 7}, 0, false);
  // (4,5) is the tip of the triangle. Disabled, it is painted in the button shadow colour.
  EXPECT_EQ(off.Px.At(4, 5), ColorToRGB(clBtnShadow));
  TPaint dark(9, 7);
  dark.Canvas.Brush()->SetColor(clBlack);
  // Enabled, but on a black brush, the tip at (4,5) must be cl3DDkShadow.
  PaintDropDownArrow(&dark.Canvas, {0, 0, 9, 7}, 0, true);
  EXPECT_EQ(dark.Px.At(4, 5), ColorToRGB(cl3DDkShadow));
}

TEST(FcCommonGlyphs, DirectionalArrowsClassic) {
  struct Case {
    int Direction;
    std::string Picture;
  };
  // Up and down are 7-wide, four-row triangles on rows 2 to 5. Left and right are 4 wide and 7
  // tall, spanning columns 2 to 5.
  const Case cases[] = {
      {ArrowUp, TPixels::Rows({"---------", "---------", "----#----", "---###---", "--#####--", "-#######-",
                               "---------", "---------", "---------"})},
      {ArrowDown, TPixels::Rows({"---------", "---------", "-#######-", "--#####--", "---###---", "----#----",
                                 "---------", "---------", "---------"})},
      {ArrowLeft, TPixels::Rows({"---------", "-----#---", "----##---", "---###---", "--####---", "---###---",
                                 "----##---", "-----#---", "---------"})},
      {ArrowRight, TPixels::Rows({"---------", "--#------", "--##-----", "--###----", "--####---", "--###----",
                                  "--##-----", "--#------", "---------"})},
  };
  for (const Case& c : cases) {
    TPaint p(9, 9);
    // The arguments after the rectangle are the style (0, classic), enabled, and then the
    // direction.
    PaintDirectionalArrow(&p.Canvas, {0, 0, 9, 9}, 0, true, c.Direction);
    EXPECT_EQ(p.Picture({{RGB(0, 0, 255), '-'}}), c.Picture) << c.Direction;
  }
}

TEST(FcCommonGlyphs, CloseCrossSmallUpToTenPixelsHigh) {
  // Each call paints on a fresh surface exactly the size of the cross's rectangle.
  auto cross = [](int W, int H) {
    TPaint p(W, H);
    PaintCloseCross(&p.Canvas, {0, 0, W, H}, clBlack);
    return p.Picture({{RGB(0, 0, 255), '-'}});
  };
  // The small shape is 5 rows of two-pixel strokes on rows 2 to 6, placed in a 10 by 10 area.
  const std::string small = TPixels::Rows({"----------", "----------", "--##--##--", "---####---", "----##----",
                                           "---####---", "--##--##--", "----------", "----------", "----------"});
  // At 10 pixels high, the cross still gets the small shape.
  EXPECT_EQ(cross(10, 10), small);
  // At 9 wide and 11 high, the large shape appears, with strokes three pixels wide over 7 rows.
  EXPECT_EQ(cross(9, 11), TPixels::Rows({"---------", "---------", "###---###", "-###-###-", "--#####--", "---###---",
                                         "--#####--", "-###-###-", "###---###", "---------", "---------"}));
  // Narrower than 9 pixels keeps the small shape at any height.
  EXPECT_EQ(cross(8, 11), TPixels::Rows({"--------", "--------", "--------", "-##--##-", "--####--", "---##---",
                                         "--####--", "-##--##-", "--------", "--------", "--------"}));
}

// The check box glyph is painted from its check state, its draw state and its focus and read-only
// flags.
TEST(FcCommonGlyphs, CheckGlyphStates) {
  // The frame is pure blue, which this test's legend marks 'F'. The surface is green, so the
  // glyph's own pixels are not hidden by a blue background.
  const COLORREF fill = RGB(255, 255, 255), frame = RGB(0, 0, 255), check = RGB(0, 0, 0);
  // By their roles in the expectations, the colour arguments are: yellow for read-only, red for
  // hot, grey for disabled fill, aqua for focus, white fill, black check and the blue frame.
  // htsFrame makes the hot state recolour the frame.
  auto glyph = [&](int State, int DrawState, bool Focused = false, bool ReadOnly = false) {
    TPaint p(13, 13, RGB(0, 255, 0));
    PaintCheckGlyph(&p.Canvas, {0, 0, 13, 13}, State, RGB(255, 255, 0), false, ReadOnly, RGB(255, 0, 0),
                    RGB(128, 0, 0), RGB(192, 192, 192), RGB(0, 255, 255), fill, check, frame, htsFrame, Focused,
                    DrawState);
    // 'p' is the focus colour darkened by 20, which the pressed state uses.
    return p.Picture({{frame, 'F'}, {RGB(255, 0, 0), 'R'}, {RGB(0, 255, 255), 'c'}, {RGB(255, 255, 0), 'y'},
                      {RGB(192, 192, 192), 'g'}, {ColorToRGB(clBtnShadow), 'S'},
                      {ColorToRGB(DarkenColor(RGB(0, 255, 255), 20)), 'p'}});
  };
  // Checked and normal: a one-pixel frame in the frame colour around the fill, with the check mark
  // drawn in the check colour.
  EXPECT_EQ(glyph(CheckChecked, GlyphNormal),
            TPixels::Rows({"FFFFFFFFFFFFF", "F...........F", "F...........F", "F........#..F", "F.......##..F",
                           "F..#...###..F", "F..##.###...F", "F..#####....F", "F...###.....F", "F....#......F",
                           "F...........F", "F...........F", "FFFFFFFFFFFFF"}));
  // Grayed: a filled square, no check mark.
  EXPECT_EQ(glyph(CheckGrayed, GlyphNormal),
            TPixels::Rows({"FFFFFFFFFFFFF", "F...........F", "F...........F", "F..#######..F", "F..#######..F",
                           "F..#######..F", "F..#######..F", "F..#######..F", "F..#######..F", "F..#######..F",
                           "F...........F", "F...........F", "FFFFFFFFFFFFF"}));
  // Hot with the frame style: the frame in the hot colour; disabled: disabled fill, shadow check.
  const std::string hot = glyph(CheckUnchecked, GlyphHot);
  // Each picture row is 13 letters plus a newline, so the first 14 characters are the top row.
  // When hot, all of it is the hot red.
  EXPECT_EQ(hot.substr(0, 14), "RRRRRRRRRRRRR\n");
  const std::string disabled = glyph(CheckChecked, GlyphDisabled);
  // Characters 14 to 27 are the second row: the frame at each end with the grey disabled fill
  // between.
  EXPECT_EQ(disabled.substr(14, 14), "FgggggggggggF\n");
  // The disabled check mark is drawn in the button shadow colour.
  EXPECT_NE(disabled.find('S'), std::string::npos);
  // The inside: pressed darkens the focus colour; focused shows it; read-only shows its colour.
  EXPECT_EQ(glyph(CheckUnchecked, GlyphPressed)[15], 'p');
  // Focused: the first inside pixel shows the focus colour.
  EXPECT_EQ(glyph(CheckUnchecked, GlyphNormal, true)[15], 'c');
  // Read-only and not focused: the read-only colour.
  EXPECT_EQ(glyph(CheckUnchecked, GlyphNormal, false, true)[15], 'y');
  // Focused and read-only together: focus wins.
  EXPECT_EQ(glyph(CheckUnchecked, GlyphNormal, true, true)[15], 'c');
}

TEST(FcCommonGlyphs, RadioGlyph) {
  // Surface 15 by 15, with the glyph painted inside a rectangle inset by one pixel.
  TPaint p(15, 15, RGB(0, 255, 0));
  // Because of the inset, the outer row and column of the surface must stay '-', so nothing is
  // drawn outside the rectangle. Inside it, the corners beyond the circle take the magenta colour
  // 'b'.
  PaintRadioGlyph(&p.Canvas, {1, 1, 14, 14}, true, RGB(255, 255, 0), false, false, RGB(255, 0, 0), RGB(128, 0, 0),
                  RGB(192, 192, 192), RGB(0, 255, 255), RGB(255, 255, 255), RGB(0, 0, 0), RGB(0, 0, 255),
                  RGB(255, 0, 255), RGB(0, 255, 0), htsFrame, false, GlyphNormal);
  // Only the background, the frame and the corner colour get letters. The other colours show with
  // the surface's own marks.
  const std::string picture = p.Picture({{RGB(0, 255, 0), '-'}, {RGB(0, 0, 255), 'F'}, {RGB(255, 0, 255), 'b'}});
  // '?' marks the outline's blends into the background and the interior, and the dot's soft edge.
  EXPECT_EQ(picture, TPixels::Rows({"---------------", "-bb?FFFFFFF?bb-", "-b?F??...??F?b-", "-?F??.....??F?-",
                                    "-F??.......??F-", "-F?...?#?...?F-", "-F...?###?...F-", "-F...#####...F-",
                                    "-F...?###?...F-", "-F?...?#?...?F-", "-F??.......??F-", "-?F??.....??F?-",
                                    "-b?F??...??F?b-", "-bb?FFFFFFF?bb-", "---------------"}));
}

TEST(FcCommonGlyphs, RingCornersAndFocusFrame) {
  {
    TPaint p(8, 6);
    // The dotted frame returns the rectangle shrunk by one pixel on each side. Its dots alternate
    // with gaps along every edge.
    EXPECT_EQ(PaintDottedFocusFrame(&p.Canvas, {0, 0, 8, 6}), TRect(1, 1, 7, 5));
    EXPECT_EQ(p.Picture({{RGB(0, 0, 255), '-'}}),
              TPixels::Rows({"-#-#-#-#", "#------#", "--------", "#------#", "--------", "##-#-#-#"}));
  }
  {
    TPaint p(8, 8);
    // Corner arms three pixels long on each edge. The returned inside is shrunk by one pixel, to
    // {1,1,7,7}.
    EXPECT_EQ(PaintBoxCorners(&p.Canvas, {0, 0, 8, 8}, clBlack, 3), TRect(1, 1, 7, 7));
    EXPECT_EQ(p.Picture({{RGB(0, 0, 255), '-'}}),
              TPixels::Rows({"###--###", "#------#", "#------#", "--------", "--------", "#------#", "#------#",
                             "###--###"}));
  }
  {
    // The ring is two pixels wide; on a palette display it is not drawn.
    TPaint p(8, 8);
    // Both gradient colours are red, so the two-pixel ring is uniform and fits a one-letter
    // legend.
    PaintHighlightRing(&p.Canvas, {0, 0, 8, 8}, gdHorizontalEnd, RGB(255, 0, 0), RGB(255, 0, 0));
    EXPECT_EQ(p.Picture({{RGB(0, 0, 255), '-'}, {RGB(255, 0, 0), 'R'}}),
              TPixels::Rows({"RRRRRRRR", "RRRRRRRR", "RR----RR", "RR----RR", "RR----RR", "RR----RR", "RRRRRRRR",
                             "RRRRRRRR"}));
    // Turned off only for this one painting, and restored before the expectation.
    SetFullColorDisplay(false);
    TPaint q(8, 8);
    PaintHighlightRing(&q.Canvas, {0, 0, 8, 8}, gdHorizontalEnd, RGB(255, 0, 0), RGB(255, 0, 0));
    SetFullColorDisplay(true);
    // find_first_not_of returning npos means the picture holds only '-' and newlines, so not a
    // single pixel was painted.
    EXPECT_EQ(q.Picture({{RGB(0, 0, 255), '-'}}).find_first_not_of("-\n"), std::string::npos);
  }
}

}  // namespace

// ---- frame controller ----

namespace {

// A control that publishes some of the settings and logs each write by name.
class TFramedProbe : public TGraphicControl {
 public:
  using TGraphicControl::TGraphicControl;
  // The names of the published setters in the order they were called, so the tests can check both
  // the order and the count of the controller's writes.
  std::vector<std::string> Writes;

  TColor ProbeColor() const { return FColor; }
  // Each setter stores the value first and then logs its property name, using the comma operator.
  void SetProbeColor(TColor V) { FColor = V, Writes.push_back("Color"); }
  TColor FocusColor() const { return FFocusColor; }
  void SetFocusColor(TColor V) { FFocusColor = V, Writes.push_back("FocusColor"); }
  bool ProbeParentColor() const { return FParentColor; }
  void SetProbeParentColor(bool V) { FParentColor = V, Writes.push_back("ParentColor"); }
  TFrameStyle FrameStyle() const { return FFrameStyle; }
  void SetFrameStyle(TFrameStyle V) { FFrameStyle = V, Writes.push_back("FrameStyle"); }
  TSides FrameSides() const { return FFrameSides; }
  void SetFrameSides(TSides V) { FFrameSides = V, Writes.push_back("FrameSides"); }
  bool FrameVisible() const { return FFrameVisible; }
  void SetFrameVisible(bool V) { FFrameVisible = V, Writes.push_back("FrameVisible"); }
  TFcFrameControllerNotifications FrameControllerNotifications() const { return FMask; }
  // Unlike the other setters, this one logs nothing, so Writes records only the pushed frame
  // settings.
  void SetFrameControllerNotifications(TFcFrameControllerNotifications V) { FMask = V; }

  // These defaults differ from the controller's own, so each pushed value shows up as a change.
  TColor FColor = clBtnFace;
  TColor FFocusColor = clBtnFace;
  bool FParentColor = false;
  TFrameStyle FFrameStyle = fsNone;
  TSides FFrameSides{};
  bool FFrameVisible = false;
  // By default the control accepts every kind of notification.
  TFcFrameControllerNotifications FMask = AllFrameControllerNotifications;
};

// Publishing gives each property its name with a getter and setter. The controller reaches only
// what is listed here; no BorderStyle-like extras are written.
const classes::TPublished<TFramedProbe, TGraphicControl> FramedProbeInfo([](auto& p) {
  using P = TFramedProbe;
  // Published under the name "Color", though the accessors are ProbeColor and SetProbeColor.
  p.Int("Color", &P::ProbeColor, &P::SetProbeColor);
  p.Int("FocusColor", &P::FocusColor, &P::SetFocusColor);
  p.Bool("ParentColor", &P::ProbeParentColor, &P::SetProbeParentColor);
  p.Enum("FrameStyle", &P::FrameStyle, &P::SetFrameStyle);
  // The template keyword is needed because p is a parameter of a generic lambda, so its member
  // template Set depends on a template argument.
  p.template Set<TSide>("FrameSides", &P::FrameSides, &P::SetFrameSides);
  p.Bool("FrameVisible", &P::FrameVisible, &P::SetFrameVisible);
  // The mask is published under the name the controller consults before each kind of write.
  p.template Set<TFcFrameControllerProperty>("FrameControllerNotifications", &P::FrameControllerNotifications,
                                             &P::SetFrameControllerNotifications);
});

// A control that takes the settings itself.
class TClientProbe : public TGraphicControl, public IFrameControllerClient {
 public:
  using TGraphicControl::TGraphicControl;
  // Answers only for IFrameControllerClient. That makes this control one that takes the settings
  // itself instead of having properties written.
  bool QueryInterface(const TGUID& IID, void** Obj) override {
    return classes::QueryInterfaces<IFrameControllerClient>(this, IID, Obj);
  }
  // Counts the pushes, so the tests can tell one batched push from several.
  void ApplyFrameController() override { ++Applied; }
  int Applied = 0;
};

class FcFrameControllerTest : public test::HeadlessTest {};

// Registering pushes every published setting once, in a fixed order.
TEST_F(FcFrameControllerTest, FullPushWritesTheSettingsInOrderOnce) {
  TFcFrameController controller(nullptr);
  TFramedProbe probe(nullptr);
  // The second registration of the same control is ignored. The Writes log below shows each name
  // only once.
  controller.RegisterControl(&probe);
  controller.RegisterControl(&probe);
  EXPECT_EQ(controller.RegisteredCount(), 1);
  // ParentColor before Color; only the properties the control publishes; FrameSides as a set.
  EXPECT_EQ(probe.Writes, (std::vector<std::string>{"ParentColor", "Color", "FocusColor", "FrameSides",
                                                    "FrameStyle", "FrameVisible"}));
  // After the push, the probe holds the controller's defaults: clWindow, fsFlat and all sides.
  EXPECT_EQ(probe.FColor, clWindow);
  EXPECT_EQ(probe.FFrameStyle, fsFlat);
  EXPECT_EQ(probe.FFrameSides, AllSides);

  // With ParentColor on, a full push sets it and leaves Color alone.
  controller.SetParentColor(true);
  // Cleared so only the writes of the explicit full push below are seen.
  probe.Writes.clear();
  controller.UpdateControls();
  EXPECT_TRUE(probe.FParentColor);
  // With ParentColor on, Color is not written at all, so the parent's colour is not overridden.
  EXPECT_EQ(std::count(probe.Writes.begin(), probe.Writes.end(), "Color"), 0);

  // Unregistering twice is harmless, and the count drops to zero.
  controller.UnregisterControl(&probe);
  controller.UnregisterControl(&probe);
  EXPECT_EQ(controller.RegisteredCount(), 0);
  probe.Writes.clear();
  controller.SetFrameStyle(fsGroove);
  // Once unregistered, the control gets no further writes.
  EXPECT_TRUE(probe.Writes.empty());
}

TEST_F(FcFrameControllerTest, ColourChangesAndTheirMask) {
  TFcFrameController controller(nullptr);
  TFramedProbe plain(nullptr), masked(nullptr);
  // The mask removes only fcpColor, so FocusColor and the frame settings still reach this control.
  masked.FMask = AllFrameControllerNotifications - TFcFrameControllerNotifications{fcpColor};
  controller.RegisterControl(&plain);
  controller.RegisterControl(&masked);
  // The full push at registration already skips what the mask lacks.
  EXPECT_EQ(masked.FColor, clBtnFace);
  EXPECT_EQ(masked.FFocusColor, clWindow);
  // Cleared so only the writes caused by SetColor are checked.
  plain.Writes.clear();

  // The focus colour equal to the colour follows it, and reaches the controls at once too.
  controller.SetColor(clYellow);
  // The focus colour equalled the colour (both clWindow), so it follows the new colour.
  EXPECT_EQ(controller.FocusColor(), clYellow);
  EXPECT_EQ(plain.FColor, clYellow);
  EXPECT_EQ(plain.FFocusColor, clYellow);
  // One write each, Color before FocusColor.
  EXPECT_EQ(plain.Writes, (std::vector<std::string>{"Color", "FocusColor"}));
  // A mask without Color keeps the control's colour.
  EXPECT_EQ(masked.FColor, clBtnFace);
  // The masked control still receives the focus colour that followed.
  EXPECT_EQ(masked.FFocusColor, clYellow);

  // A focus colour of its own stays when the colour changes.
  controller.SetFocusColor(clAqua);
  controller.SetColor(clRed);
  EXPECT_EQ(controller.FocusColor(), clAqua);
  EXPECT_EQ(plain.FFocusColor, clAqua);
}

TEST_F(FcFrameControllerTest, ChangesInsideAnUpdateArriveAsOnePush) {
  TFcFrameController controller(nullptr);
  TClientProbe client(nullptr);
  controller.RegisterControl(&client);
  // The second registration again pushes nothing.
  controller.RegisterControl(&client);
  EXPECT_EQ(client.Applied, 1);

  // Updates nest, and only the outermost EndUpdate pushes.
  controller.BeginUpdate();
  controller.BeginUpdate();
  controller.SetColor(clRed);
  controller.SetFrameStyle(fsLowered);
  controller.SetFrameColor(clGreen);
  controller.SetFlatButtons(false);
  controller.SetFrameSides(TSides{sdTop});
  controller.EndUpdate();
  // The inner EndUpdate leaves one level open, so no push happens yet.
  EXPECT_EQ(client.Applied, 1);
  controller.EndUpdate();
  // Five changes arrive as a single push.
  EXPECT_EQ(client.Applied, 2);

  // Outside an update each change is a push of its own; an unchanged value none.
  controller.SetFrameStyle(fsRaised);
  // Setting an unchanged value pushes nothing, so the count rises by one, not two.
  controller.SetFrameStyle(fsRaised);
  EXPECT_EQ(client.Applied, 3);
  // A component that is not a control is ignored.
  TComponent plain(nullptr);
  // A plain component is neither a control with published frame settings nor a client, so nothing
  // is pushed to it.
  controller.RegisterControl(&plain);
  controller.SetFrameStyle(fsGroove);
  // The push after it still reaches the client exactly once.
  EXPECT_EQ(client.Applied, 4);
  // Both are unregistered before the locals go out of scope. The controller, declared first,
  // outlives them.
  controller.UnregisterControl(&plain);
  controller.UnregisterControl(&client);
}

TEST_F(FcFrameControllerTest, HotTrackingShowsTheFrameOnAllSides) {
  TFcFrameController controller(nullptr);
  // The single side is set before hot tracking, to show that hot tracking overrides it.
  controller.SetFrameSides(TSides{sdLeft});
  controller.SetFrameHotTrack(true);
  // Turning hot tracking on also makes the frame visible and sets the sides to AllSides.
  EXPECT_TRUE(controller.FrameVisible());
  EXPECT_EQ(controller.FrameSides(), AllSides);

  TFcFrameController copy(nullptr);
  TClientProbe client(nullptr);
  // Registration pushes once (Applied becomes 1).
  copy.RegisterControl(&client);
  copy.Assign(&controller);
  // Assign copies all the settings and causes exactly one more push, so the count is 2.
  EXPECT_EQ(client.Applied, 2);
  EXPECT_TRUE(copy.FrameHotTrack());
  EXPECT_TRUE(copy.FrameVisible());
  copy.UnregisterControl(&client);
  TFcRegIniFile other(nullptr);
  // Assigning from a component of another class throws instead of copying nothing.
  EXPECT_THROW(copy.Assign(&other), Exception);
}

TEST_F(FcFrameControllerTest, LegacyPropertiesAreReadAndDropped) {
  TFcFrameController controller(nullptr);
  // These property names exist only in old definitions. They are read, turned into current
  // settings and not kept.
  ReadComponentText(&controller, R"(object FcFrameController1: TFcFrameController
  FrameFlat = True
  FrameFlatStyle = fsBump
  Color = clInfoBk
end
)");
  // By the traced result, FrameFlat True becomes hot tracking, and FrameFlatStyle fsBump yields
  // FrameStyle fsStatus with FrameHotStyle fsLowered.
  EXPECT_TRUE(controller.FrameHotTrack());
  EXPECT_EQ(controller.FrameStyle(), fsStatus);
  EXPECT_EQ(controller.FrameHotStyle(), fsLowered);
  // A current property in the same definition is read as usual.
  EXPECT_EQ(controller.Color(), clInfoBk);

  TFcFrameController focus(nullptr);
  ReadComponentText(&focus, R"(object FcFrameController2: TFcFrameController
  FrameFocusStyle = fsGroove
end
)");
  // FrameFocusStyle sets the hot style alone; hot tracking stays off.
  EXPECT_EQ(focus.FrameHotStyle(), fsGroove);
  EXPECT_FALSE(focus.FrameHotTrack());
}

// ---- blinking ----

class TBlinkProbe : public TGraphicControl {
 public:
  // Blinking fixes the answer this control gives to the blink query.
  TBlinkProbe(TComponent* Owner, bool Blinking) : TGraphicControl(Owner), FBlinking(Blinking) {}
  // Records the WParam of each blink message in order, so the tests can check the on and off
  // phases.
  std::vector<WPARAM> States;

 protected:
  // Handles the two blink messages itself and hands every other message to the base class.
  void WndProc(TMessage& Message) override {
    if (Message.Msg == FCM_BLINKQUERY) {
      Message.Result = FBlinking ? 1 : 0;
      return;
    }
    if (Message.Msg == FCM_BLINK) {
      States.push_back(Message.WParam);
      return;
    }
    TGraphicControl::WndProc(Message);
  }

 private:
  bool FBlinking;
};

class FcBlinkTest : public test::HeadlessTest {};

TEST_F(FcBlinkTest, OnlyTheBlinkingControlGetsTheBlinkState) {
  TBlinkProbe blinking(nullptr, true), steady(nullptr, false), stranger(nullptr, true);
  // A second call returns the same list, creating no new one.
  TFcBlinkingControlsList* list = EnsureBlinkingControlsList();
  EXPECT_EQ(EnsureBlinkingControlsList(), list);
  list->Add(&blinking);
  list->Add(&steady);
  // Removing a control that was never added changes nothing.
  list->Remove(&stranger);
  EXPECT_EQ(list->RegisteredCount(), 2);

  // Off phase 500 ms, on phase shortened to 200 ms: ticks at 500, 1000, 1200 and 1700.
  list->SetIntervalOn(200);
  // 1300 ms covers the ticks at 500, 1000 and 1200 but not 1700, so exactly three states arrive.
  App.RunFor(1300);
  EXPECT_EQ(blinking.States, (std::vector<WPARAM>{0, 1, 0}));
  // steady is in the list, but its query answers 0, so it receives no blink state.
  EXPECT_TRUE(steady.States.empty());
  // stranger would blink but was never added.
  EXPECT_TRUE(stranger.States.empty());

  // While controls are still registered, releasing does nothing and the global list remains.
  ReleaseBlinkingListIfEmpty();
  EXPECT_EQ(BlinkingControlsList(), list);
  list->Remove(&blinking);
  list->Remove(&steady);
  ReleaseBlinkingListIfEmpty();
  // Once empty, the release clears the global list.
  EXPECT_EQ(BlinkingControlsList(), nullptr);
}

TEST_F(FcBlinkTest, TheTimerSleepsWhileNothingBlinks) {
  // Counts the message loop wakeups attributed to this timer's source name.
  auto ticks = [] { return os::LoopWakeups().BySource["timer FcBlinkingControlsList"]; };
  TBlinkProbe steady(nullptr, false), blinking(nullptr, true);
  TFcBlinkingControlsList* list = EnsureBlinkingControlsList();
  list->Add(&steady);
  // Reset just before the measured minute, so earlier wakeups are not counted.
  os::ResetLoopWakeups();
  App.RunFor(test::kMinute);
  // A whole minute with only a non-blinking control costs a single tick.
  EXPECT_EQ(ticks(), 1) << "one tick finds nothing blinking, and the timer stops";
  // A control that blinks runs it again, in the shared rhythm, until nothing blinks.
  list->Add(&blinking);
  // Two seconds yield four alternating states for the blinking control.
  App.RunFor(2 * test::kSecond);
  EXPECT_EQ(blinking.States, (std::vector<WPARAM>{1, 0, 1, 0}));
  list->Remove(&blinking);
  // Reset again, so the next minute counts only wakeups after the last blinking control left.
  os::ResetLoopWakeups();
  App.RunFor(test::kMinute);
  EXPECT_EQ(ticks(), 1);
  // Emptied and released, so the next test starts without this list.
  list->Remove(&steady);
  ReleaseBlinkingListIfEmpty();
}

// ---- services ----

TEST(FcCommonServices, VersionTable) {
  struct Case {
    // Exactly holds the index that matches this version alone. OrLater holds every index satisfied
    // at this version or later.
    int Platform, Major, Minor;
    std::vector<int> Exactly;
    std::vector<int> OrLater;
  };
  // The 9x family and the NT family have separate indices. Index 1 (NT 4.0) is never "or later" on
  // 9x, and index 2 (4.10 on 9x) is never exactly matched on NT.
  const int w9x = VER_PLATFORM_WIN32_WINDOWS, nt = VER_PLATFORM_WIN32_NT;
  const Case cases[] = {
      {w9x, 4, 0, {0}, {0}},
      {w9x, 4, 10, {2}, {0, 2}},
      {w9x, 4, 90, {3}, {0, 2, 3}},
      {nt, 4, 0, {1}, {0, 1}},
      {nt, 5, 0, {4}, {0, 1, 2, 3, 4}},
      {nt, 5, 1, {5}, {0, 1, 2, 3, 4, 5}},
      {nt, 5, 2, {6}, {0, 1, 2, 3, 4, 5, 6}},
      {nt, 6, 0, {7}, {0, 1, 2, 3, 4, 5, 6, 7}},
      // What the platform reports: NT 6.1, no exact match.
      {nt, 6, 1, {}, {0, 1, 2, 3, 4, 5, 6, 7}},
  };
  for (const Case& c : cases) {
    // Sets the global version that the predicates read.
    os::SetPlatformVersion(c.Platform, c.Major, c.Minor);
    // Indices 0 to 8. Index 8 appears in no case, so it must be false for every version in the
    // table.
    for (int index = 0; index < 9; ++index) {
      const bool exact = std::count(c.Exactly.begin(), c.Exactly.end(), index) > 0;
      const bool later = std::count(c.OrLater.begin(), c.OrLater.end(), index) > 0;
      EXPECT_EQ(IsOSVersion(index), exact) << c.Major << "." << c.Minor << " #" << index;
      EXPECT_EQ(IsOSVersionOrLater(index), later) << c.Major << "." << c.Minor << " #" << index;
    }
    // The index counts modulo 128.
    EXPECT_EQ(IsOSVersionOrLater(128 + 5), IsOSVersionOrLater(5));
  }
  // Restores the version the rest of the tests assume.
  os::SetPlatformVersion(nt, 6, 1);
}

TEST(FcCommonServices, TextAndGeometry) {
  // "&&" collapses to one literal '&', and a single '&' is dropped.
  EXPECT_EQ(StripAccelerators("Save && Exit"), "Save & Exit");
  EXPECT_EQ(StripAccelerators("&Open"), "Open");
  // A trailing "&&" still leaves one '&'.
  EXPECT_EQ(StripAccelerators("Fish &&"), "Fish &");
  EXPECT_EQ(StripAccelerators("E&xit"), "Exit");

  std::string text = "a-b-c";
  // Removes only the first '-', and reports true.
  EXPECT_TRUE(RemoveFirstOccurrence(text, '-'));
  EXPECT_EQ(text, "ab-c");
  // With no occurrence, it returns false and the text stays "ab-c".
  EXPECT_FALSE(RemoveFirstOccurrence(text, 'z'));

  // The last argument 1 makes setenv overwrite any existing value.
  setenv("FCCOMMON_TEST_DIR", "/srv/music", 1);
  EXPECT_EQ(ExpandEnvironmentText("no marks here"), "no marks here");
  // The %NAME% span is replaced by the variable's value, and the rest is kept.
  EXPECT_EQ(ExpandEnvironmentText("%FCCOMMON_TEST_DIR%/jingles"), "/srv/music/jingles");
  // An unset variable is left verbatim, percent signs included.
  EXPECT_EQ(ExpandEnvironmentText("%FCCOMMON_NOT_SET%"), "%FCCOMMON_NOT_SET%");
  unsetenv("FCCOMMON_TEST_DIR");

  // The centre of {10,20,110,70} is (60,45). Half of 20 by 10 gives {50,40,70,50}.
  EXPECT_EQ(CenteredRect({10, 20, 110, 70}, 20, 10), TRect(50, 40, 70, 50));
  // For a 5-pixel side and a 2-pixel size, (5 - 2) / 2 truncates to 1, so the rectangle is
  // {1,1,3,3}.
  EXPECT_EQ(CenteredRect({0, 0, 5, 5}, 2, 2), TRect(1, 1, 3, 3));
}

}  // namespace

// ---- the whole set in one picture ----

namespace {

// Every frame style in system colours and in shades of a colour, the panel borders, and the
// glyphs in their states, side by side on the button face.
TEST(FcCommonPicture, FramesAndGlyphs) {
  // Needed because with a palette display the highlight ring is not drawn.
  SetFullColorDisplay(true);
  // The button face background, so the snapshot shows the frames as they would appear on a form.
  TPaint p(300, 150, ColorToRGB(clBtnFace));
  TCanvas* c = &p.Canvas;
  for (int style = fsNone; style <= fsFlatRounded; ++style) {
    // One 24-pixel column per style, with three rows: system colours, shades of a colour, and top
    // and bottom sides only.
    const int x = 4 + style * 24;
    const auto s = static_cast<TFrameStyleEx>(style);
    PaintFrameStyle(c, {x, 4, x + 20, 20}, s);
    PaintColorFrameStyle(c, {x, 24, x + 20, 40}, RGB(80, 140, 220), s);
    PaintFrameStyleSides(c, {x, 44, x + 20, 60}, s, TSides{sdTop, sdBottom});
  }
  // r is shrunk by each call, so it is reassigned before the next border.
  TRect r{4, 64, 44, 94};
  PaintInnerOuterBorders(c, r, fsFlatRounded, false, clBtnFace, clWindow, 0, clBtnShadow, clBtnShadow,
                         clBtnHighlight, clBtnFace, 1, AllSides, 0, fsNone);
  r = {48, 64, 88, 94};
  PaintInnerOuterBorders(c, r, fsRaised, false, clBtnFace, clBtnFace, 0, clBtnShadow, clBtnShadow, clBtnHighlight,
                         clBtnFace, 1, AllSides, 2, fsLowered);
  r = {92, 64, 132, 94};
  PaintInnerOuterBorders(c, r, fsStatus, false, clBtnFace, clBtnFace, 0, clBtnShadow, clBtnShadow, clBtnHighlight,
                         clBtnFace, 3, AllSides, 0, fsNone);
  // A zero width and height must paint nothing.
  PaintControlFrame(c, 0, 0, false, AllSides, clBtnShadow, clWindow, fsFlat);  // an empty frame draws nothing
  // The same colours in two visual styles, next to each other.
  PaintGroupBarBackground(c, {136, 64, 176, 94}, vsWinXP, RGB(255, 255, 255), RGB(120, 160, 230), false, gcsCustom);
  PaintGroupBarBackground(c, {180, 64, 220, 94}, vsClassic, RGB(255, 255, 255), RGB(120, 160, 230), false, gcsCustom);
  // Each direction gets a 14-pixel step.
  for (int d = ArrowUp; d <= ArrowRight; ++d) PaintDirectionalArrow(c, {4 + d * 14, 100, 16 + d * 14, 112}, 0, true, d);
  PaintDropDownArrow(c, {60, 100, 76, 112}, GlyphStyleXP, true);
  PaintDropDownArrow(c, {80, 100, 96, 112}, 0, false);
  PaintCloseCross(c, {100, 100, 110, 110}, clBlack);
  PaintCloseCross(c, {114, 100, 128, 114}, RGB(160, 0, 0));
  const TColor hot = RGB(255, 200, 60), hot2 = RGB(240, 120, 0);
  for (int state = CheckUnchecked; state <= CheckGrayed; ++state)
    for (int draw = GlyphNormal; draw <= GlyphDisabled; ++draw) {
      // Each pair of check state and draw state gets its own 16-pixel slot.
      const int x = 4 + (state * 4 + draw) * 16;
      PaintCheckGlyph(c, {x, 118, x + 13, 131}, state, clInfoBk, false, false, hot, hot2, clBtnFace, clWindow,
                      clWindow, clWindowText, RGB(28, 81, 128), htsInterior, false, draw);
      // The radio is checked only for CheckChecked. Only the hot grayed combination uses htsFrame,
      // so both hot styles appear in the picture.
      PaintRadioGlyph(c, {x, 134, x + 13, 147}, state == CheckChecked, clInfoBk, false, false, hot, hot2, clBtnFace,
                      clWindow, clWindow, clWindowText, RGB(28, 81, 128), clBtnFace, clBtnFace,
                      draw == GlyphHot && state == CheckGrayed ? htsFrame : htsInterior, false, draw);
    }
  PaintHighlightRing(c, {200, 100, 216, 116}, gdDiagonalDown, hot, hot2);
  PaintBoxCorners(c, {220, 100, 240, 116}, clBlack, 4);
  PaintDottedFocusFrame(c, {244, 100, 270, 116});
  // The whole surface is compared with the stored snapshot under this name.
  EXPECT_TRUE(test::MatchesSnapshot(*p.Px.Surface, "fccommon-frames-glyphs"));
}

}  // namespace

// ---- legacy readers, non-client frames, the hot-track rule, monitors ----

namespace {

// A component that once had five properties more, one of each kind.
class TLegacyProbe : public TComponent {
 public:
  using TComponent::TComponent;
  // A current property, read after the legacy ones to show the reader is still in step.
  int Tag2() const { return FTag2; }
  void SetTag2(int V) { FTag2 = V; }

 protected:
  // Each legacy name is bound to a reader that consumes its value. With no writer and HasData
  // false, these names are never written back.
  void DefineProperties(TFiler* Filer) override {
    // The base properties are defined first.
    TComponent::DefineProperties(Filer);
    Filer->DefineProperty("OldFlag", &TFcOldPropReader::ReadOldBooleanProp, nullptr, false);
    Filer->DefineProperty("OldCount", &TFcOldPropReader::ReadOldIntegerProp, nullptr, false);
    Filer->DefineProperty("OldText", &TFcOldPropReader::ReadOldStringProp, nullptr, false);
    Filer->DefineProperty("OldStyle", &TFcOldPropReader::SkipLegacyEnum, nullptr, false);
    Filer->DefineProperty("OldSides", &TFcOldPropReader::ReadOldSetProp, nullptr, false);
  }

 private:
  int FTag2 = 0;
};

const classes::TPublished<TLegacyProbe, TComponent> LegacyProbeInfo([](auto& p) {
  p.Int("Tag2", &TLegacyProbe::Tag2, &TLegacyProbe::SetTag2);
});

TEST(FcCommonServices, LegacyReadersTakeExactlyOneValue) {
  TLegacyProbe probe(nullptr);
  // All five legacy kinds come before Tag2. If any reader took too little or too much, Tag2 would
  // not read as 7.
  ReadComponentText(&probe, R"(object Probe: TLegacyProbe
  OldFlag = True
  OldCount = 42
  OldText = 'gone'
  OldStyle = fsBump
  OldSides = [sdLeft, sdTop]
  Tag2 = 7
end
)");
  EXPECT_EQ(probe.Tag2(), 7);
  // A value of the wrong kind is an error, not a silent skip.
  TLegacyProbe wrong(nullptr);
  // The set reader given an enum identifier throws.
  EXPECT_THROW(ReadComponentText(&wrong, "object Probe: TLegacyProbe\n  OldSides = fsBump\nend\n"), Exception);
}

// A control with a 2-pixel frame that counts its frame paintings.
class TFrameCounter : public TCustomControl {
 public:
  using TCustomControl::TCustomControl;
  // Counts WM_NCPAINT messages, so the test can see when the frame was repainted.
  int FramePaints = 0;

 protected:
  void WndProc(TMessage& M) override {
    // The base class computes the client rectangle first. The two-pixel frame is then carved out
    // of what it returns.
    if (M.Msg == WM_NCCALCSIZE) {
      TCustomControl::WndProc(M);
      // When WParam is nonzero, LParam points to NCCALCSIZE_PARAMS whose first rectangle is the
      // one to adjust. Otherwise LParam is a plain rectangle.
      TRect* r = M.WParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(M.LParam)->rgrc[0] : reinterpret_cast<TRect*>(M.LParam);
      InflateRect(r, -2, -2);
      return;
    }
    // Counted, then passed on, so the default frame handling still runs.
    if (M.Msg == WM_NCPAINT) ++FramePaints;
    TCustomControl::WndProc(M);
  }
};

class FcFrameWindowTest : public test::HeadlessTest {};

TEST_F(FcFrameWindowTest, NonClientFrameIsAskedForOnlyWhenTheWindowShows) {
  TForm form(nullptr);
  form.SetBounds(10, 10, 200, 120);
  auto* control = new TFrameCounter(&form);
  control->SetParent(&form);
  control->SetBounds(10, 10, 80, 24);
  // Before the form is shown, the frame is not invalidated and false is returned.
  EXPECT_FALSE(InvalidateNonClientFrame(control->Handle(), {0, 0, 80, 24}));
  form.Show();
  App.ProcessMessages();
  const int before = control->FramePaints;
  // Once the window is showing, the call succeeds, and processing messages delivers at least one
  // more frame paint.
  EXPECT_TRUE(InvalidateNonClientFrame(control->Handle(), {0, 0, 80, 24}));
  App.ProcessMessages();
  EXPECT_GT(control->FramePaints, before);

  // The frame is the control's own unless visual styles frame it.
  EXPECT_TRUE(PaintsOwnFrame(true, fpXPThemes));
  EXPECT_FALSE(PaintsOwnFrame(false, fpCustomFraming));
  os::SetThemeActive(true);
  // With themes active, fpXPThemes leaves the frame to the visual style, while fpCustomFraming
  // keeps painting it.
  EXPECT_FALSE(PaintsOwnFrame(true, fpXPThemes));
  EXPECT_TRUE(PaintsOwnFrame(true, fpCustomFraming));
  // Themes are turned off again for the rest of the tests.
  os::SetThemeActive(false);
  // By these four cases, the first argument must be true, together with at least one of the other
  // two.
  EXPECT_TRUE(FrameIsHot(true, false, true));
  EXPECT_TRUE(FrameIsHot(true, true, false));
  EXPECT_FALSE(FrameIsHot(false, true, true));
  EXPECT_FALSE(FrameIsHot(true, false, false));

  // The work area is the nearest monitor's; a point off every monitor finds none.
  const TRect work = GetWindowWorkArea(control);
  EXPECT_FALSE(work.IsEmpty());
  EXPECT_EQ(GetWindowWorkAreaWidth(control), work.Width());
  // A point just inside the work area must find the monitor it belongs to.
  TMonitor* monitor = FindMonitorAtPoint({work.Left + 1, work.Top + 1});
  ASSERT_NE(monitor, nullptr);
  EXPECT_EQ(GetMonitorWorkRect(monitor), work);
  EXPECT_TRUE(GetMonitorRect(monitor).Contains({work.Left, work.Top}));
  // A point far off every monitor gives nullptr rather than a nearest one.
  EXPECT_EQ(FindMonitorAtPoint({-100000, -100000}), nullptr);
}

}  // namespace
