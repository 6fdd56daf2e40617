// The framed panel, the group box and the status bar: their settings as a window definition
// gives them, their frames and fills, the layout of their children, the memory of which
// children were enabled, and the status bar's size grip and pane scaling.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "controls/base/FcPanel.h"
#include "controls/base/FcStatus.h"
#include "platform/classes/Filer.h"
#include "platform/controls/ButtonCtrls.h"
#include "platform/controls/ControlMessages.h"
#include "platform/os/Themes.h"
#include "platform/os/WindowPos.h"
#include "platform/rtl/DateTime.h"
#include "platform/shell/Registry.h"
#include "tests/support/HeadlessApp.h"
#include "tests/support/InputDriver.h"
#include "tests/support/Snapshot.h"

namespace {

// A form type whose published fields receive the components that a definition creates under the
// matching object names, so the tests can reach each control by field.
class TPanelForm : public TForm {
 public:
  using TForm::TForm;
  TFcPanel* Plain = nullptr;
  TFcPanel* Set = nullptr;
  TFcGroupBox* Box = nullptr;
  TFcStatusBar* Bar = nullptr;
  TFcStatusBar* FramedBar = nullptr;
  TFcClockStatus* Clock = nullptr;
  TFcPollingStatus* Coloured = nullptr;
};

// Binds each field name to its member. The names must match the object names in kDefaults, or the
// test would reach a field that was never set.
const classes::TPublished<TPanelForm, TForm> PanelFormInfo([](auto& p) {
  p.Field("Plain", &TPanelForm::Plain);
  p.Field("Set", &TPanelForm::Set);
  p.Field("Box", &TPanelForm::Box);
  p.Field("Bar", &TPanelForm::Bar);
  p.Field("FramedBar", &TPanelForm::FramedBar);
  p.Field("Clock", &TPanelForm::Clock);
  p.Field("Coloured", &TPanelForm::Coloured);
});

// Controls with nothing set take their defaults; Set stores the other values, and two
// settings of older versions (one mapped, one dropped).
const char* const kDefaults = R"(object PanelForm: TPanelForm
  Left = 0
  Top = 0
  ClientHeight = 200
  ClientWidth = 300
  object Plain: TFcPanel
    Left = 0
    Top = 0
  end
  object Set: TFcPanel
    Left = 0
    Top = 50
    BorderOuter = fsFlat
    BorderInner = fsLowered
    BorderSides = [sdLeft, sdBottom]
    FlatColor = clRed
    FlatColorAdjustment = 0
    GradientColorStyle = gcsCustom
    GridXSize = 0
    WordWrap = False
    FrameSides = [sdTop]
    UseGradients = True
  end
  object Box: TFcGroupBox
    Left = 0
    Top = 100
  end
  object Bar: TFcStatusBar
    object Clock: TFcClockStatus
      Left = 0
      Top = 0
    end
    object Coloured: TFcPollingStatus
      Left = 150
      Top = 0
      Color = clBlack
    end
  end
  object FramedBar: TFcStatusBar
    BorderOuter = fsRaised
    Height = 30
  end
end
)";

class PanelTest : public test::HeadlessTest {
 protected:
  // Builds a form with no owner and reads the definition text into it. The unique_ptr frees the
  // form, and the components read into it, when the test ends.
  std::unique_ptr<TPanelForm> Load(const char* Definition) {
    auto form = std::make_unique<TPanelForm>(nullptr);
    ReadComponentText(form.get(), Definition);
    return form;
  }
};

// Plain sets nothing, so each of its values is the class default. Set overrides one of each kind:
// enumeration, set, colour, number and bool.
TEST_F(PanelTest, ADefinitionGivesThePanelsTheirDefaultsAndKeepsWhatItSets) {
  auto form = Load(kDefaults);
  TFcPanel* plain = form->Plain;
  EXPECT_EQ(plain->BorderOuter(), fsRaised);
  EXPECT_EQ(plain->BorderInner(), fsNone);
  EXPECT_EQ(plain->BorderSides(), AllSides);
  EXPECT_EQ(plain->BorderColor(), clBtnFace);
  EXPECT_EQ(plain->BorderHighlight(), clBtnHighlight);
  EXPECT_EQ(plain->BorderShadow(), clBtnShadow);
  EXPECT_EQ(plain->FlatColor(), clBtnShadow);
  EXPECT_EQ(plain->FlatColorAdjustment(), 30);
  EXPECT_EQ(plain->GradientColorStyle(), gcsSystem);
  EXPECT_EQ(plain->GradientColorStart(), clWhite);
  EXPECT_EQ(plain->GradientColorStop(), clBtnFace);
  EXPECT_EQ(plain->GradientDirection(), gdHorizontalEnd);
  EXPECT_EQ(plain->GridStyle(), gsDots);
  EXPECT_EQ(plain->GridXSize(), 8);
  EXPECT_EQ(plain->GridYSize(), 8);
  EXPECT_TRUE(plain->PaintClientArea());
  EXPECT_FALSE(plain->ShowGrid());
  EXPECT_FALSE(plain->Transparent());
  EXPECT_EQ(plain->VisualStyle(), vsWinXP);
  EXPECT_TRUE(plain->WordWrap());
  EXPECT_EQ(plain->Alignment(), taCenter);
  EXPECT_EQ(plain->AlignmentVertical(), avCenter);
  EXPECT_EQ(plain->BevelOuter(), bvNone);
  EXPECT_EQ(plain->FrameControllerNotifications(), AllFrameControllerNotifications);

  TFcPanel* set = form->Set;
  EXPECT_EQ(set->BorderOuter(), fsFlat);
  EXPECT_EQ(set->BorderInner(), fsLowered);
  EXPECT_EQ(set->BorderSides(), (TSides{sdLeft, sdBottom}));
  EXPECT_EQ(set->FlatColor(), clRed);
  EXPECT_EQ(set->FlatColorAdjustment(), 0);
  EXPECT_EQ(set->GradientColorStyle(), gcsCustom);
  EXPECT_EQ(set->GridXSize(), 0);
  EXPECT_FALSE(set->WordWrap());
  // Set never names VisualStyle. The gradient look comes only from the UseGradients line.
  // FrameSides leaves no trace among the values checked.
  EXPECT_EQ(set->VisualStyle(), vsGradient) << "the older UseGradients = True";

  TFcGroupBox* box = form->Box;
  EXPECT_EQ(box->BorderOuter(), fsNone);
  EXPECT_EQ(box->BorderInner(), fsNone);
  // Nothing in the definition sizes Box, so 105 is the group box's own default height.
  EXPECT_EQ(box->Height(), 105);
  EXPECT_EQ(box->GroupStyle(), gsFlat);
  EXPECT_EQ(box->BannerHeight(), 0);
  EXPECT_EQ(box->Alignment(), taLeftJustify);
  EXPECT_EQ(box->AlignmentVertical(), avTop);

  TFcStatusBar* bar = form->Bar;
  // A status bar with nothing set docks to the bottom at 19 pixels high, with no frame of its own.
  EXPECT_EQ(bar->Align(), alBottom);
  EXPECT_EQ(bar->Height(), 19);
  EXPECT_EQ(bar->BorderOuter(), fsNone);
  EXPECT_EQ(bar->BorderWidth(), 0);
  EXPECT_TRUE(bar->AutoStyle());
  EXPECT_TRUE(bar->ShowSizeGrip());
  EXPECT_FALSE(bar->SimpleStatus());
  EXPECT_EQ(bar->SimpleFrameStyle(), fsFlat);
  EXPECT_FALSE(bar->AutoScalePanes());
  // A frame set by hand ends the automatic layout, which would have taken it away again.
  EXPECT_FALSE(form->FramedBar->AutoStyle());
  EXPECT_EQ(form->FramedBar->BorderOuter(), fsRaised);
  EXPECT_EQ(form->FramedBar->Height(), 30);

  TFcClockStatus* clock = form->Clock;
  // Clock's Width of 150 and its DefaultWidth of 40 differ, so DefaultWidth is not the width the
  // pane is created with.
  EXPECT_EQ(clock->Width(), 150);
  EXPECT_EQ(clock->Height(), 20);
  EXPECT_EQ(clock->Format(), "");
  EXPECT_EQ(clock->FrameStyle(), fsFlat);
  EXPECT_TRUE(clock->Transparent());
  EXPECT_TRUE(clock->ParentFillColor());
  EXPECT_EQ(clock->BorderWidth(), 1);
  EXPECT_EQ(clock->CaptionOffset(), 2);
  EXPECT_EQ(clock->Alignment(), taLeftJustify);
  EXPECT_EQ(clock->DefaultWidth(), 40);
  EXPECT_EQ(clock->BlinkColor(), clHighlight);
  EXPECT_EQ(clock->Caption(), DateTimeToStr(Now())) << "an empty format shows the platform's date and time";
  // Coloured only sets Color, so its width of 100 is the default for that pane class.
  EXPECT_EQ(form->Coloured->Width(), 100);
  EXPECT_FALSE(form->Coloured->Transparent()) << "a colour of its own makes the pane opaque";
  EXPECT_EQ(form->Coloured->FillColor(), clBlack);
}

// Each case starts from a panel at (10, 100) that is 50 wide and 30 high, so its right edge is at
// 60 and its bottom at 130. It then changes only the size. With alBottom, 40 high keeps the bottom
// at 130, so the top moves from 100 to 90. With alRight, 70 wide keeps the right at 60, so the
// left goes to -10. With alNone the top-left stays and the panel grows right and down.
TEST_F(PanelTest, ANewSizeKeepsTheEdgeThePanelIsAlignedTo) {
  struct TCase {
    TAlign Align;
    int Width, Height;
    TRect Expected;
  } const cases[] = {
      {alBottom, 50, 40, {10, 90, 60, 130}},  // 30 -> 40 high: 10 up
      {alBottom, 50, 20, {10, 110, 60, 130}},
      {alRight, 70, 30, {-10, 100, 60, 130}},  // 50 -> 70 wide: 20 left
      {alNone, 70, 40, {10, 100, 80, 140}},
  };
  for (const TCase& c : cases) {
    // The panel has no parent, so any edge kept comes from the panel's own bounds handling and not
    // from a parent's alignment pass.
    TFcPanel panel(nullptr);
    panel.SetBounds(10, 100, 50, 30);
    panel.SetAlign(c.Align);
    // The same Left and Top are passed back, so any change in position comes from the panel
    // reacting to its alignment.
    panel.SetBounds(panel.Left(), panel.Top(), c.Width, c.Height);
    EXPECT_EQ(panel.BoundsRect(), c.Expected) << c.Align;
  }
}

TEST_F(PanelTest, ChildrenGetBackTheEnabledStateTheyHadWhenThePanelWasDisabled) {
  TForm form(nullptr);
  TFcPanel panel(&form);
  panel.SetParent(&form);
  TButton a(&form), b(&form), c(&form);
  for (TButton* child : {&a, &b}) child->SetParent(&panel);
  b.SetEnabled(false);
  // Disabling the panel disables every child. It also records, per child, whether that child was
  // enabled at that moment.
  panel.SetEnabled(false);
  EXPECT_FALSE(a.Enabled());
  EXPECT_FALSE(b.Enabled());
  panel.SetEnabled(true);
  EXPECT_TRUE(a.Enabled());
  EXPECT_FALSE(b.Enabled()) << "disabled before: stays disabled";

  // A child that leaves the panel is forgotten: a control that comes in later (here the same
  // one, at the same address) counts as never seen and is enabled with the panel, even when it
  // came in disabled.
  panel.SetEnabled(false);  // records a as enabled, b as disabled
  // Leaving the panel removes b from the record. When it comes back it is a new, unrecorded child.
  b.SetParent(nullptr);
  b.SetParent(&panel);
  c.SetEnabled(false);
  // c arrives while the panel is disabled and is itself disabled. It was never recorded, so
  // enabling the panel enables it too.
  c.SetParent(&panel);
  EXPECT_FALSE(b.Enabled());
  panel.SetEnabled(true);
  EXPECT_TRUE(a.Enabled());
  EXPECT_TRUE(b.Enabled());
  EXPECT_TRUE(c.Enabled());
  // The list is not cleared by enabling: disabling again records anew.
  b.SetEnabled(false);
  panel.SetEnabled(false);
  panel.SetEnabled(true);
  EXPECT_FALSE(b.Enabled());
}

// The panel is 100 by 60. With fsRaised alone the client area is 2 in from each edge. fsFlat plus
// fsLowered gives 1 + 2 = 3. A BorderWidth ring moves only the child, by its width on every side,
// even when BorderSides names only the top. So a 2-pixel-high bold top frame plus a 2-pixel ring
// puts the child at {2, 4, 98, 58}.
TEST_F(PanelTest, TheClientAreaLiesInsideTheFramesAndTheChildrenInsideTheBorderRing) {
  TForm form(nullptr);
  form.SetBounds(0, 0, 300, 200);
  TFcPanel panel(&form);
  panel.SetParent(&form);
  panel.SetBounds(0, 0, 100, 60);
  TPanel child(&form);
  child.SetParent(&panel);
  // The client-aligned child takes all the space the panel leaves for children, so its bounds show
  // the inside of the border ring.
  child.SetAlign(alClient);
  struct TCase {
    TFrameStyleEx Outer, Inner;
    int BorderWidth;
    TSides Sides;
    TRect Client, Child;
  } const cases[] = {
      {fsRaised, fsNone, 0, AllSides, {2, 2, 98, 58}, {2, 2, 98, 58}},
      {fsFlat, fsLowered, 0, AllSides, {3, 3, 97, 57}, {3, 3, 97, 57}},
      {fsNone, fsFlatRounded, 1, AllSides, {2, 2, 98, 58}, {3, 3, 97, 57}},
      {fsFlatBold, fsNone, 2, TSides{sdTop}, {0, 2, 100, 60}, {2, 4, 98, 58}},
  };
  for (const TCase& c : cases) {
    // The same panel is reused for every case. All four settings are written each time, so no
    // value from the previous case carries over.
    panel.SetBorderOuter(c.Outer);
    panel.SetBorderInner(c.Inner);
    panel.SetBorderWidth(c.BorderWidth);
    panel.SetBorderSides(c.Sides);
    form.Show();
    EXPECT_EQ(panel.ClientRect(), c.Client) << c.Outer << "/" << c.Inner;
    EXPECT_EQ(child.BoundsRect(), c.Child) << c.Outer << "/" << c.Inner;
  }
}

// ---- painting ----

class PanelPaintTest : public test::HeadlessTest {
 protected:
  // A borderless form, so the window snapshot and the client coordinates line up. The panel is 40
  // by 30 at (10, 10), in a face colour different from the parent's, so a pixel shows which of the
  // two was drawn.
  PanelPaintTest() {
    Form.SetBorderStyle(bsNone);
    Form.SetBounds(0, 0, 80, 60);
    Form.SetColor(kParent);
    Panel.SetParent(&Form);
    Panel.SetBounds(10, 10, 40, 30);
    Panel.SetColor(kFace);
  }
  // The colour of the panel's pixel at (X, Y).
  COLORREF At(int X, int Y) {
    // Show, repaint and a message pass make the snapshot reflect the property changes made since
    // the last call.
    Form.Show();
    Form.Repaint();
    App.ProcessMessages();
    const gdi::TSurface shot = App.Presenter().Snapshot(Form.Handle());
    // X and Y are relative to the panel, and the panel's position on the form turns them into
    // snapshot coordinates.
    return gdi::ColorOfPixel(shot.Get(Panel.Left() + X, Panel.Top() + Y));
  }
  static constexpr TColor kParent = 0x00E0F0F8;
  static constexpr TColor kFace = 0x00406080;
  TForm Form{nullptr};
  TFcPanel Panel{&Form};
};

TEST_F(PanelPaintTest, TheFramesFillAndRoundedCornersOfEachStyle) {
  // The colour the flat and rounded frames are expected to use is the default FlatColor
  // (clBtnShadow) adjusted by the default FlatColorAdjustment of 30.
  const COLORREF flat = ColorToRGB(AdjustColorLuminance(clBtnShadow, 30));
  const COLORREF face = ColorToRGB(kFace), parent = ColorToRGB(kParent);
  struct TPixel {
    int X, Y;
    COLORREF Colour;
  };
  struct TCase {
    const char* Name;
    TFrameStyleEx Outer, Inner;
    int BorderWidth;
    bool Transparent;
    std::vector<TPixel> Pixels;
  } const cases[] = {
      {"raised",
       fsRaised,
       fsNone,
       0,
       false,
       {{0, 0, ColorToRGB(cl3DLight)},
        {39, 29, ColorToRGB(cl3DDkShadow)},
        {1, 1, ColorToRGB(clBtnHighlight)},
        {2, 2, face},
        {20, 15, face}}},
      // The rounded outer frame alone: the parent's colour in the cut corners, the adjusted flat
      // colour on the edges and in the corner's inner pixel, the face right beside it.
      {"rounded outer",
       fsFlatRounded,
       fsNone,
       0,
       false,
       {{0, 0, parent}, {1, 0, parent}, {2, 0, flat}, {0, 2, flat}, {1, 1, flat}, {2, 1, face}, {1, 2, face},
        {38, 28, flat}, {37, 28, face}, {20, 15, face}}},
      // With a border ring the corner is the frame's: the ring shows beside it.
      {"rounded outer with a ring",
       fsFlatRounded,
       fsNone,
       1,
       false,
       {{1, 1, flat}, {2, 1, ColorToRGB(clBtnFace)}, {1, 2, ColorToRGB(clBtnFace)}, {3, 3, face}}},
      {"transparent", fsNone, fsNone, 0, true, {{0, 0, parent}, {20, 15, parent}}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Panel.SetBorderOuter(c.Outer);
    Panel.SetBorderInner(c.Inner);
    Panel.SetBorderWidth(c.BorderWidth);
    Panel.SetTransparent(c.Transparent);
    for (const TPixel& p : c.Pixels) EXPECT_EQ(At(p.X, p.Y), p.Colour) << "at " << p.X << "," << p.Y;
  }
}

// With no frame, rows 0 and 29 are the first and last rows of the fill. The red channel falls from
// near 255 at the top to near 0 at the bottom, passing through a middle value on row 15.
TEST_F(PanelPaintTest, AGradientRunsFromTheStartColourAtTheTop) {
  Panel.SetBorderOuter(fsNone);
  Panel.SetVisualStyle(vsGradient);
  Panel.SetGradientColorStyle(gcsCustom);
  Panel.SetGradientColorStart(clWhite);
  Panel.SetGradientColorStop(clBlack);
  const COLORREF top = At(20, 0), middle = At(20, 15), bottom = At(20, 29);
  EXPECT_GT(GetRValue(top), 240);
  EXPECT_LT(GetRValue(bottom), 15);
  EXPECT_GT(GetRValue(middle), 60);
  EXPECT_LT(GetRValue(middle), 200);
  // The pixel at column 0 of row 15 matches column 20, so the colour depends only on the row.
  EXPECT_EQ(At(0, 15), middle) << "the bands run across the panel";
}

// The caption stands at the top, the middle or the bottom of the panel by AlignmentVertical.
TEST_F(PanelPaintTest, TheCaptionStandsWhereItIsAlignedVertically) {
  // A 48-pixel-high panel leaves room between the three caption positions. The form grows with it
  // so the panel stays inside.
  Panel.SetBounds(10, 10, 40, 48);
  Form.SetHeight(70);
  Panel.SetCaption("Hg");
  Panel.Font()->SetColor(clBlack);
  // The first and last rows holding a pixel of the caption.
  auto rows = [this] {
    At(0, 0);
    const gdi::TSurface shot = App.Presenter().Snapshot(Form.Handle());
    std::pair<int, int> found{-1, -1};
    for (int y = 0; y < Panel.Height(); ++y)
      for (int x = 0; x < Panel.Width(); ++x)
        if (gdi::ColorOfPixel(shot.Get(Panel.Left() + x, Panel.Top() + y)) == ColorToRGB(clBlack)) {
          if (found.first < 0) found.first = y;
          found.second = y;
          break;
        }
    return found;
  };
  Panel.SetAlignmentVertical(avTop);
  const auto top = rows();
  Panel.SetAlignmentVertical(avCenter);
  const auto centre = rows();
  Panel.SetAlignmentVertical(avBottom);
  const auto bottom = rows();
  ASSERT_GE(top.first, 0);
  // At avTop every caption row lies in the upper half of the 48-pixel panel. At avBottom the last
  // row reaches at least row 40.
  EXPECT_LT(top.second, Panel.Height() / 2);
  EXPECT_GT(centre.first, top.first);
  EXPECT_GT(bottom.first, centre.first);
  EXPECT_GE(bottom.second, Panel.Height() - 8) << "down by the bottom frame";
  // At the bottom the line ends one row above the inner edge of the frame (2 pixels raised).
  Panel.Canvas()->Font()->Assign(Panel.Font());
  const int lineHeight = Panel.Canvas()->TextHeight("Hg");
  // Top starts right inside the 2-pixel raised frame, at row 2. Bottom starts one row above the
  // inner edge of the bottom frame, less a line, so at 48 - 2 - L - 1. With L = 16 that is 29, and
  // the difference from top is 27. Any blank rows above the glyphs are the same at both positions
  // and cancel.
  EXPECT_EQ(bottom.first - top.first, (Panel.Height() - 2 - lineHeight - 1) - 2);
}

// The default step is 8 in both directions. Dots land on the last pixel of each cell, (7, 7), (15,
// 23) and so on, and the pixel just right of a dot is face. Solid lines run along x = 7 and y =
// 15.
TEST_F(PanelPaintTest, TheGridDotsEveryStepAndNoneWithAStepOfZero) {
  Panel.SetBorderOuter(fsNone);
  Panel.SetShowGrid(true);
  Panel.SetGridColor(clRed);
  const COLORREF red = RGB(255, 0, 0), face = ColorToRGB(kFace);
  EXPECT_EQ(At(7, 7), red);
  EXPECT_EQ(At(15, 23), red);
  EXPECT_EQ(At(8, 7), face);
  Panel.SetGridStyle(gsSolidLines);
  EXPECT_EQ(At(7, 2), red);
  EXPECT_EQ(At(2, 15), red);
  // A horizontal step of 0 drops the vertical lines but keeps the horizontal ones. Dots need both
  // steps, so with X at 0 none are drawn.
  Panel.SetGridXSize(0);
  EXPECT_EQ(At(7, 2), face) << "no vertical lines";
  EXPECT_EQ(At(2, 15), red) << "the horizontal ones stay";
  Panel.SetGridStyle(gsDots);
  EXPECT_EQ(At(7, 7), face) << "no dots";
}

// ---- group box ----

TEST_F(PanelTest, EachGroupStyleReservesItsPlaceForTheCaption) {
  TForm form(nullptr);
  TFcGroupBox box(&form);
  box.SetParent(&form);
  box.SetBounds(0, 0, 200, 105);
  box.SetCaption("Group");
  TPanel child(&form);
  child.SetParent(&box);
  child.SetAlign(alClient);
  // The caption height is measured on a bitmap canvas carrying the box's font. The box's own
  // window is never shown here.
  TBitmap measure;
  measure.Canvas()->Font()->Assign(box.Font());
  const int h = measure.Canvas()->TextHeight("Yy");
  struct TCase {
    TFcGroupBoxStyle Style;
    int BannerHeight;
    TRect Child;
  } const cases[] = {
      {gsFlat, 0, {1, h + 1, 199, 104}},
      {gsStandard, 0, {2, h + 2, 198, 103}},
      {gsTopLine, 0, {0, h, 200, 105}},
      {gsBanner, 0, {0, h + 8, 200, 105}},
      {gsBanner, 20, {0, 20, 200, 105}},
      {gsUnderline, 0, {0, h + 4, 200, 105}},
      {gsCustom, 0, {2, h + 2, 198, 103}},
  };
  for (const TCase& c : cases) {
    box.SetGroupStyle(c.Style);
    box.SetBannerHeight(c.BannerHeight);
    EXPECT_EQ(child.BoundsRect(), c.Child) << c.Style << " banner " << c.BannerHeight;
  }
}

// ---- status bar ----

class StatusBarTest : public test::HeadlessTest {
 protected:
  // A sizeable form, so the grip can be used. The hook is installed after the form is shown. It
  // records each WM_SYSCOMMAND parameter without passing it on, so a grip press is counted but
  // never actually resizes the form. Every other message goes to the original handler.
  StatusBarTest() {
    Form.SetBorderStyle(bsSizeable);
    Form.SetBounds(20, 20, 300, 120);
    Bar.SetParent(&Form);
    Pane.SetParent(&Bar);
    Pane.SetBounds(0, 0, 100, 19);
    Form.Show();
    App.ProcessMessages();
    Form.WindowProc = [this](TMessage& M) {
      if (M.Msg == WM_SYSCOMMAND) Commands.push_back(M.WParam);
      else Original(M);
    };
  }
  // Members are destroyed in reverse order: Commands before Pane, Bar and Form. Restoring the
  // handler first keeps later messages away from the lambda and its dead vector.
  ~StatusBarTest() override { Form.WindowProc = Original; }
  // A point 4 pixels in from the bar's bottom-right corner, in form client coordinates, which is
  // what the input driver takes.
  TPoint GripPoint() { return Form.ScreenToClient(Bar.ClientToScreen({Bar.Width() - 4, Bar.Height() - 4})); }
  // The colour of the bar's pixel at (X, Y) in a picture of the whole window.
  COLORREF BarPixel(const gdi::TSurface& Shot, int X, int Y) {
    TRect window;
    GetWindowRect(Form.Handle(), &window);
    const TPoint p = Bar.ClientToScreen({X, Y});
    return gdi::ColorOfPixel(Shot.Get(p.X - window.Left, p.Y - window.Top));
  }

  TForm Form{nullptr};
  // Declared after Form, so Form already exists when its handler is copied.
  TWndMethod Original = Form.WindowProc;
  TFcStatusBar Bar{&Form};
  TFcCustomStatusPane Pane{&Form};
  std::vector<WPARAM> Commands;
  test::TInputDriver Input;
};

TEST_F(StatusBarTest, APressOnTheGripSizesTheFormFromItsBottomRightCorner) {
  EXPECT_TRUE(Bar.SizeGripUsable());
  // One press on the grip must produce exactly one system command, with the value checked below.
  Input.Click(Form.Handle(), GripPoint());
  App.RunFor(100);
  ASSERT_EQ(Commands.size(), 1u);
  EXPECT_EQ(Commands[0], 0xF008u);
  // Outside the grip, without a grip, or on a form that cannot be sized: nothing.
  Input.Click(Form.Handle(), Form.ScreenToClient(Bar.ClientToScreen({Bar.Width() - 30, 5})));
  Bar.SetShowSizeGrip(false);
  Input.Click(Form.Handle(), GripPoint());
  App.RunFor(100);
  Bar.SetShowSizeGrip(true);
  Form.SetBorderStyle(bsSingle);
  App.ProcessMessages();
  EXPECT_FALSE(Bar.SizeGripUsable());
  Input.Click(Form.Handle(), GripPoint());
  App.RunFor(100);
  EXPECT_EQ(Commands.size(), 1u);
}

TEST_F(StatusBarTest, APaneReachingTheGripLetsTheBarTakeTheMouseThere) {
  // The pane now reaches the bar's right edge and covers the grip. The press there must still
  // reach the bar and produce the command.
  Pane.SetWidth(Bar.ClientRect().Right);
  EXPECT_TRUE(Pane.OverlapsSizeGrip());
  Input.Click(Form.Handle(), GripPoint());
  App.RunFor(100);
  EXPECT_EQ(Commands.size(), 1u);
  Pane.SetWidth(100);
  EXPECT_FALSE(Pane.OverlapsSizeGrip());
}

TEST_F(StatusBarTest, TheGripIsSixSquaresOfLightAndShadow) {
  Bar.SetColor(clBtnFace);
  Form.Repaint();
  App.ProcessMessages();
  const gdi::TSurface shot = App.Presenter().Snapshot(Form.Handle());
  const TRect r = Bar.ClientRect();
  auto at = [&](int X, int Y) { return BarPixel(shot, X, Y); };
  const COLORREF light = ColorToRGB(clBtnHighlight), dark = ColorToRGB(clBtnShadow), face = ColorToRGB(clBtnFace);
  const int right = r.Right, bottom = r.Bottom - 1;
  // Offsets from the bar's right edge and last row: three squares in the column 5 in, two at 9,
  // one at 13, each 4 apart upward, which makes a triangle. Each square is dark at its top-left
  // pixel and at its anchor, and light at the pixels right of and below-right of the anchor.
  for (TPoint s : {TPoint{5, 12}, {5, 8}, {5, 4}, {9, 8}, {9, 4}, {13, 4}}) {
    const int x = right - s.X, y = bottom - s.Y;
    EXPECT_EQ(at(x - 1, y - 1), dark) << s.X << "," << s.Y;
    EXPECT_EQ(at(x, y), dark);
    EXPECT_EQ(at(x + 1, y + 1), light);
    EXPECT_EQ(at(x + 1, y), light);
  }
  // One pixel left of the 13-column, at the height of the topmost square, there is only face: the
  // triangle has no square there.
  EXPECT_EQ(at(right - 13 - 1, bottom - 12), face) << "no square top left of the triangle";
}

TEST_F(StatusBarTest, PanesGrowWithTheBarInProportionOnceItIsWideEnough) {
  TFcCustomStatusPane second(&Form);
  second.SetParent(&Bar);
  second.SetBounds(100, 0, 50, 19);
  Bar.SetAutoScalePanes(true);
  // With both panes scaling, each grows by its share of the 100 added pixels. For example, with a
  // bar 284 wide the 100-pixel pane gains 100 * 100 / 284 = 35.2, so 35, and the 50-pixel pane
  // gains 17.6, so 18.
  const int from = Bar.Width();
  Form.SetWidth(Form.Width() + 100);
  ASSERT_EQ(Bar.Width(), from + 100);
  EXPECT_EQ(Pane.Width(), 100 + static_cast<int>(std::lround(100.0 * 100 / from)));
  EXPECT_EQ(second.Width(), 50 + static_cast<int>(std::lround(100.0 * 50 / from)));
  // Under 50 pixels nothing is scaled, and that width is not taken as the last one.
  const int before = Pane.Width();
  Form.SetWidth(Form.Width() - 360);
  EXPECT_LT(Bar.Width(), 50);
  EXPECT_EQ(Pane.Width(), before);
  // Hidden by the simple caption, shown again without it.
  Bar.SetSimpleStatus(true);
  EXPECT_FALSE(Pane.Visible());
  EXPECT_FALSE(second.Visible());
  Bar.SetSimpleStatus(false);
  EXPECT_TRUE(Pane.Visible());
}

// The panes follow the bar only from a width of 50 pixels on.
TEST_F(StatusBarTest, PanesScaleFromFiftyPixelsOn) {
  Bar.SetAutoScalePanes(true);
  // frame is the part of the form's width outside the bar, so frame + N gives a bar N pixels wide.
  const int frame = Form.Width() - Bar.Width();
  Form.SetWidth(frame + 100);
  ASSERT_EQ(Bar.Width(), 100);
  Pane.SetWidth(20);
  // 45 is under 50: the pane stays at 20. Because 45 is not remembered, the step back to 100
  // counts as no change.
  Form.SetWidth(frame + 45);
  EXPECT_EQ(Pane.Width(), 20) << "45 pixels: not scaled";
  Form.SetWidth(frame + 100);
  EXPECT_EQ(Pane.Width(), 20);
  // From 100 to 55 the bar loses 45 of 100, so the pane loses 20 * 45 / 100 = 9 and goes from 20
  // to 11.
  Form.SetWidth(frame + 55);
  EXPECT_EQ(Pane.Width(), 11) << "55 pixels: scaled by -45 / 100";
  Bar.SetAutoScalePanes(false);
  Form.SetWidth(frame + 110);
  EXPECT_EQ(Pane.Width(), 11) << "not asked to scale";
}

}  // namespace

namespace {

// One of each panel style, each group box style and a status bar with panes and its grip, as
// a kept picture.
TEST_F(PanelTest, EveryPanelAndGroupStyleAndTheStatusBarLookAsKept) {
  TForm form(nullptr);
  form.SetBorderStyle(bsSizeable);
  form.SetColor(static_cast<TColor>(16248801));
  form.SetBounds(0, 0, 460, 330);
  struct TPanelCase {
    const char* Caption;
    TFrameStyleEx Outer, Inner;
    int BorderWidth;
  } const panels[] = {
      {"Raised", fsRaised, fsNone, 0},       {"Lowered", fsLowered, fsNone, 0},  {"Flat", fsFlat, fsNone, 0},
      {"Groove", fsGroove, fsNone, 0},       {"Bump", fsBump, fsNone, 0},        {"Bold", fsFlatBold, fsNone, 0},
      {"Status", fsStatus, fsNone, 0},       {"Popup", fsPopup, fsNone, 0},      {"Rounded", fsFlatRounded, fsNone, 0},
      {"Ring", fsNone, fsFlatRounded, 1},    {"Button", fsButtonUp, fsButtonDown, 2},
  };
  std::vector<std::unique_ptr<TControl>> controls;
  int i = 0;
  for (const TPanelCase& c : panels) {
    auto panel = std::make_unique<TFcPanel>(&form);
    panel->SetParent(&form);
    // Six panels per row, 74 pixels apart, rows 46 apart. The 11 panels fill row 0 and columns 0
    // to 4 of row 1.
    panel->SetBounds(6 + (i % 6) * 74, 6 + (i / 6) * 46, 68, 40);
    panel->SetBorderOuter(c.Outer);
    panel->SetBorderInner(c.Inner);
    panel->SetBorderWidth(c.BorderWidth);
    panel->SetBorderColor(clRed);
    panel->SetColor(clWhite);
    panel->SetCaption(c.Caption);
    controls.push_back(std::move(panel));
    ++i;
  }
  auto gradient = std::make_unique<TFcPanel>(&form);
  gradient->SetParent(&form);
  // The gradient panel takes the free slot in column 5 of row 1.
  gradient->SetBounds(6 + 5 * 74, 52, 68, 40);
  gradient->SetVisualStyle(vsGradient);
  gradient->SetShowGrid(true);
  gradient->SetCaption("Gradient with a long caption");
  controls.push_back(std::move(gradient));
  static const TFcGroupBoxStyle styles[] = {gsStandard, gsCustom, gsTopLine, gsFlat, gsBanner, gsUnderline};
  i = 0;
  for (TFcGroupBoxStyle style : styles) {
    auto box = std::make_unique<TFcGroupBox>(&form);
    box->SetParent(&form);
    // Three group boxes per row, starting below the panels at y = 100.
    box->SetBounds(6 + (i % 3) * 148, 100 + (i / 3) * 86, 140, 78);
    box->SetGroupStyle(style);
    // Each box is captioned with its style's enumeration name, so the picture shows which style is
    // which.
    box->SetCaption(EnumInfo(style).Names[style]);
    controls.push_back(std::move(box));
    ++i;
  }
  auto bar = std::make_unique<TFcStatusBar>(&form);
  bar->SetParent(&form);
  auto ready = std::make_unique<TFcCustomStatusPane>(&form);
  ready->SetParent(bar.get());
  ready->SetBounds(0, 0, 120, 19);
  ready->SetCaption("Ready");
  auto framed = std::make_unique<TFcCustomStatusPane>(&form);
  framed->SetParent(bar.get());
  framed->SetBounds(120, 0, 120, 19);
  framed->SetFrameStyle(fsStatus);
  framed->SetCaption("Status frame");
  auto clock = std::make_unique<TFcClockStatus>(&form);
  clock->SetParent(bar.get());
  clock->SetFormat("hh:nn:ss");
  clock->SetAlign(alRight);
  controls.push_back(std::move(bar));
  controls.push_back(std::move(ready));
  controls.push_back(std::move(framed));
  controls.push_back(std::move(clock));
  form.Show();
  App.ProcessMessages();
  const gdi::TSurface shot = App.Presenter().Snapshot(form.Handle());
  // When the variable names a directory, the picture is also written there. The comparison below
  // runs either way.
  if (const char* dir = getenv("OSTROVEL_WINDOW_PNGS")) test::SavePng(shot, std::string(dir) + "/framed-panels.png");
  EXPECT_TRUE(test::MatchesSnapshot(shot, "framed-panels", 24, 400));
  // Panes and bars first: they belong to their parents.
  while (!controls.empty()) controls.pop_back();
}

}  // namespace

namespace {

TEST_F(PanelTest, AFrameControllerGivesThePanelWhatItsNotificationsLetIn) {
  TForm form(nullptr);
  TFcFrameController controller(&form);
  controller.SetFrameVisible(true);
  controller.SetFrameStyle(fsGroove);
  controller.SetFrameColor(clRed);
  controller.SetColor(clYellow);
  // noColour's mask leaves out only the colour notification. It keeps its own clLime but still
  // takes the frame style.
  TFcPanel all(&form), noColour(&form);
  TFcGroupBox box(&form), custom(&form);
  custom.SetGroupStyle(gsCustom);
  TFcFrameControllerNotifications mask = AllFrameControllerNotifications;
  mask.Exclude(fcpColor);
  noColour.SetFrameControllerNotifications(mask);
  noColour.SetColor(clLime);
  for (TFcCustomPanel* p : std::initializer_list<TFcCustomPanel*>{&all, &noColour, &box, &custom})
    p->SetFrameController(&controller);
  // The controller's frame style becomes BorderOuter and its frame colour becomes FlatColor with
  // no adjustment. Its colour becomes Color, and BorderHighlight and BorderShadow are derived from
  // it: brightened by 100 and darkened by 50.
  EXPECT_EQ(all.BorderOuter(), fsGroove);
  EXPECT_EQ(all.FlatColor(), clRed);
  EXPECT_EQ(all.FlatColorAdjustment(), 0);
  EXPECT_EQ(all.Color(), clYellow);
  EXPECT_EQ(all.BorderHighlight(), BrightenColor(clYellow, 100));
  EXPECT_EQ(all.BorderShadow(), DarkenColor(clYellow, 50));
  EXPECT_EQ(noColour.BorderOuter(), fsGroove);
  EXPECT_EQ(noColour.Color(), clLime);
  EXPECT_EQ(box.BorderOuter(), fsNone) << "only a custom-styled group box follows the controller";
  EXPECT_EQ(custom.BorderOuter(), fsGroove);
  // A controller that goes away is forgotten.
  {
    TFcFrameController gone(&form);
    all.SetFrameController(&gone);
  }
  EXPECT_EQ(all.FrameController(), nullptr);
}

}  // namespace

namespace {

TEST_F(PanelTest, AThemeChangeRereadsTheColourScheme) {
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey("\\Software\\Microsoft\\Windows\\CurrentVersion\\ThemeManager", true));
  reg.WriteString("ColorName", "Metallic");
  // The index is reset first so that a 2 can come only from the message. It is reset again at the
  // end so the changed value does not reach later tests.
  SetXPColorSchemeIndex(0);
  TFcPanel panel(nullptr);
  // The panel has no parent or window. The message is delivered directly, so it rereads the scheme
  // name written above.
  panel.Perform(WM_THEMECHANGED, 0, 0);
  EXPECT_EQ(XPColorSchemeIndex(), 2);
  SetXPColorSchemeIndex(0);
}

}  // namespace

namespace {

TEST_F(PanelTest, TheGroupBoxsAcceleratorFocusesItsFirstChild) {
  TForm form(nullptr);
  form.SetBounds(0, 0, 200, 150);
  TFcGroupBox box(&form);
  box.SetParent(&form);
  box.SetCaption("&Group");
  TButton first(&form), second(&form);
  // second joins the box before first, but first gets tab order 0, so first child here means first
  // in tab order, not first added.
  second.SetParent(&box);
  first.SetParent(&box);
  first.SetTabOrder(0);
  form.Show();
  App.ProcessMessages();
  second.SetFocus();
  // A character that is not the caption's accelerator is declined with 0 and leaves the focus
  // where it was.
  EXPECT_EQ(box.Perform(CM_DIALOGCHAR, 'x', 0), 0);
  EXPECT_TRUE(second.Focused());
  // The lowercase g matches the caption's &G: the box answers 1 and moves the focus to its first
  // child.
  EXPECT_EQ(box.Perform(CM_DIALOGCHAR, 'g', 0), 1);
  EXPECT_TRUE(first.Focused());
}

}  // namespace
