// The spin controls under synthetic input on the virtual clock: the auto-repeat button's
// clicks while held and its scroll-arrow glyphs, the spin buttons' layout, glyphs and focus
// hand-over, and the spinner's repeats, keys, range and display.
#include "controls/input/FcSpnEdt.h"

#include <gtest/gtest.h>

#include <climits>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/classes/Filer.h"
#include "platform/controls/Forms.h"
#include "platform/gdi/Colors.h"
#include "platform/graphics/ImgList.h"
#include "platform/os/SystemMetrics.h"
#include "platform/os/Themes.h"
#include "platform/rtl/Clock.h"
#include "tests/controls/base/RecordingDesigner.h"
#include "tests/support/HeadlessApp.h"
#include "tests/support/InputDriver.h"
#include "tests/support/Snapshot.h"

namespace {

class SpinTest : public test::HeadlessTest {
 protected:
  // The form is shown only through ShowForm, so each derived fixture adds its controls before the
  // first paint.
  SpinTest() : Form(std::make_unique<TForm>(nullptr)) {
    Form->SetBorderStyle(bsNone);
    Form->SetBounds(0, 0, 320, 200);
    Form->SetColor(clBtnFace);
  }
  void ShowForm() {
    Form->Show();
    App.ProcessMessages();
  }
  // Input is sent to the form's window, so a point on a control is carried through screen
  // coordinates into the form's client area.
  TPoint At(TControl* Control, TPoint Client) { return Form->ScreenToClient(Control->ClientToScreen(Client)); }
  TPoint Centre(TControl* Control) { return At(Control, {Control->Width() / 2, Control->Height() / 2}); }
  int64_t Now() { return App.Clock().MonotonicMs(); }
  // Holds the left button at Where for Ms, then releases it there.
  void Hold(TPoint Where, int64_t Ms) {
    Input.MoveTo(Form->Handle(), Where);
    // Pressed is taken just before the press, so each recorded time is counted in ms from the
    // press.
    Pressed = Now();
    Input.Press();
    Input.Wait(Ms);
    Input.Release();
    // The second extra of running after the release lets any timer still pending fire, so a click
    // after the release would show up.
    App.RunFor(Ms + 1000);
  }
  void Key(UINT K) {
    Input.Key(K);
    App.RunFor(50);
  }

  std::unique_ptr<TForm> Form;
  test::TInputDriver Input;
  int64_t Pressed = 0;
};

// ---- auto-repeat button ----

class RapidFireTest : public SpinTest {
 protected:
  RapidFireTest() {
    Button = new TFcRapidFireButton(Form.get());
    Button->SetParent(Form.get());
    Button->SetBounds(10, 10, 23, 22);
    Button->OnClick = [this](TObject*) { Clicks.push_back(Now() - Pressed); };
    ShowForm();
  }
  TFcRapidFireButton* Button = nullptr;
  std::vector<int64_t> Clicks;
};

TEST_F(RapidFireTest, HeldDownItClicksAfter400ThenEvery100AndOnTheRelease) {
  EXPECT_EQ(Button->InitialDelay(), 400);
  EXPECT_EQ(Button->Delay(), 100);
  const struct {
    int64_t Hold;
    std::vector<int64_t> Clicks;
  } cases[] = {{300, {300}}, {650, {400, 500, 600, 650}}, {450, {400, 450}}};
  for (const auto& c : cases) {
    Clicks.clear();
    Hold(Centre(Button), c.Hold);
    EXPECT_EQ(Clicks, c.Clicks) << "held " << c.Hold;
  }
}

TEST_F(RapidFireTest, OffTheButtonTheRepeatsPauseAndBackOnTheyResume) {
  Input.MoveTo(Form->Handle(), Centre(Button));
  Pressed = Now();
  Input.Press();
  Input.Wait(450);
  Input.MoveTo(Form->Handle(), {200, 150});  // off: the ticks at 500, 600 and 700 click nothing
  Input.Wait(300);
  Input.MoveTo(Form->Handle(), Centre(Button));  // back at 750
  Input.Wait(300);
  Input.Release();  // at 1050
  App.RunFor(2000);
  // The timer keeps its 100 ms beat while the pointer is off the button, so the first click after
  // the return at 750 comes at 800.
  EXPECT_EQ(Clicks, (std::vector<int64_t>{400, 800, 900, 1000, 1050}));
}

TEST_F(RapidFireTest, AFailingClickStopsTheRepeats) {
  Button->OnClick = [this](TObject*) {
    Clicks.push_back(Now() - Pressed);
    if (Clicks.size() == 1) throw std::runtime_error("refused");
  };
  Hold(Centre(Button), 650);
  // After the click at 400 throws, there are no repeats at 500 or 600; the release still clicks at
  // 650.
  EXPECT_EQ(Clicks, (std::vector<int64_t>{400, 650}));
}

TEST_F(RapidFireTest, AScrollStyleMakesAnArrowGlyphOfItsSize) {
  const struct {
    TFcScrollStyle Style;
    int Width, Height;
  } cases[] = {{scsLeft, 9, 9}, {scsUp, 9, 6}, {scsRight, 9, 9}, {scsDown, 9, 6}};
  // Colours are compared after ColorToRGB, so system colours such as clBtnText match the pixels
  // they are drawn in.
  auto count = [](TBitmap* Glyph, TColor Colour) {
    int n = 0;
    for (int y = 0; y < Glyph->Height(); ++y)
      for (int x = 0; x < Glyph->Width(); ++x) n += ColorToRGB(Glyph->Canvas()->Pixels(x, y)) == ColorToRGB(Colour);
    return n;
  };
  for (const auto& c : cases) {
    // The style is reset to scsNone first, so each glyph is drawn afresh rather than left from the
    // case before.
    Button->SetScrollStyle(scsNone);
    Button->SetScrollStyle(c.Style);
    EXPECT_EQ(Button->Glyph()->Width(), c.Width) << c.Style;
    EXPECT_EQ(Button->Glyph()->Height(), c.Height) << c.Style;
    EXPECT_GT(count(Button->Glyph(), clBtnText), 5) << c.Style;  // the whole arrow lies inside
  }
  // Disabled, the arrow is grey.
  Button->SetScrollStyle(scsNone);
  EXPECT_TRUE(Button->Glyph()->Empty());
  Button->SetEnabled(false);
  Button->SetScrollStyle(scsUp);
  EXPECT_EQ(Button->Glyph()->Height(), 6);
  // While the button is disabled, the arrow is drawn in clBtnShadow and has no clBtnText pixel.
  EXPECT_EQ(count(Button->Glyph(), clBtnText), 0);
  EXPECT_GT(count(Button->Glyph(), clBtnShadow), 5);
}

// ---- spin buttons ----

// A control that agrees to take the focus and then does not.
class TFocusRefuser : public TWinControl {
 public:
  using TWinControl::TWinControl;
  void SetFocus() override {}
};

class SpinButtonsTest : public SpinTest {
 protected:
  SpinButtonsTest() {
    Buttons = new TFcSpinButtons(Form.get());
    Buttons->SetParent(Form.get());
    Buttons->SetLeft(10);
    Buttons->SetTop(10);
    // A handler records its name only when Sender is the TFcSpinButtons itself, so an event sent
    // from an inner button would show "?".
    Buttons->OnUpRightClick = [this](TObject* Sender) { Seen.push_back(Sender == Buttons ? "up" : "?"); };
    Buttons->OnDownLeftClick = [this](TObject* Sender) { Seen.push_back(Sender == Buttons ? "down" : "?"); };
    ShowForm();
  }
  static TRect BoundsOf(TControl* C) { return {C->Left(), C->Top(), C->Left() + C->Width(), C->Top() + C->Height()}; }
  TFcSpinButtons* Buttons = nullptr;
  std::vector<std::string> Seen;
};

TEST_F(SpinButtonsTest, TheButtonsShareTheSizeByOrientation) {
  EXPECT_EQ(Buttons->Width(), 16);
  EXPECT_EQ(Buttons->Height(), 25);
  // The default 16×25 is split between the buttons, with the lower one taking the odd pixel (12
  // and 13 rows). Horizontally the width doubles to 32 and the down-left button comes first.
  EXPECT_EQ(BoundsOf(Buttons->UpRightButton()), (TRect{0, 0, 16, 12}));
  EXPECT_EQ(BoundsOf(Buttons->DownLeftButton()), (TRect{0, 12, 16, 25}));
  EXPECT_EQ(Buttons->UpRightButton()->Style(), cbsUp);
  EXPECT_EQ(Buttons->DownLeftButton()->Style(), cbsDown);
  EXPECT_TRUE(Buttons->UpRightButton()->RepeatClicks());

  Buttons->SetOrientation(orHorizontal);
  EXPECT_EQ(Buttons->Width(), 32);
  EXPECT_EQ(BoundsOf(Buttons->DownLeftButton()), (TRect{0, 0, 16, 25}));
  EXPECT_EQ(BoundsOf(Buttons->UpRightButton()), (TRect{16, 0, 32, 25}));
  Buttons->SetDirection(sdLeftRight);
  EXPECT_EQ(Buttons->UpRightButton()->Style(), cbsRight);
  EXPECT_EQ(Buttons->DownLeftButton()->Style(), cbsLeft);
  Buttons->SetOrientation(orVertical);
  EXPECT_EQ(Buttons->Width(), 16);
}

TEST_F(SpinButtonsTest, AGlyphReplacesTheArrowAndIsStoredOnlyWhileSet) {
  TBitmap glyph(16, 8);
  // A 16×8 glyph counts as two 8-wide images, so NumGlyphsUpRight becomes 2. The arrow style turns
  // to cbsNone while the glyph is set.
  Buttons->SetGlyphUpRight(&glyph);
  EXPECT_EQ(Buttons->UpRightButton()->Style(), cbsNone);
  EXPECT_EQ(Buttons->NumGlyphsUpRight(), 2);
  EXPECT_NE(WriteComponentText(Buttons).find("GlyphUpRight"), std::string::npos);
  Buttons->SetGlyphUpRight(nullptr);
  EXPECT_EQ(Buttons->UpRightButton()->Style(), cbsUp);
  // With the glyph removed, neither the glyph nor its count is written to the component text.
  const std::string text = WriteComponentText(Buttons);
  EXPECT_EQ(text.find("GlyphUpRight"), std::string::npos) << text;
  EXPECT_EQ(text.find("NumGlyphsUpRight"), std::string::npos) << text;
  // Emptying the button's bitmap itself brings the arrow back too.
  Buttons->SetGlyphDownLeft(&glyph);
  Buttons->DownLeftButton()->Glyph()->SetSize(0, 0);
  EXPECT_EQ(Buttons->DownLeftButton()->Style(), cbsDown);
  EXPECT_FALSE(Buttons->HasCustomGlyphDownLeft());
}

TEST_F(SpinButtonsTest, ClicksAndArrowKeysReachTheEvents) {
  // With the 12/13 split, y 4 is on the up button and y 20 on the down button. The arrow keys
  // reach the events only once the control can take the focus.
  Input.Click(Form->Handle(), At(Buttons, {8, 4}));
  Input.Click(Form->Handle(), At(Buttons, {8, 20}));
  App.RunFor(100);
  Buttons->SetTabStop(true);
  Buttons->SetFocus();
  Key(VK_UP);
  Key(VK_DOWN);
  EXPECT_EQ(Seen, (std::vector<std::string>{"up", "down", "up", "down"}));
}

TEST_F(SpinButtonsTest, APressHandsTheFocusOverOrIsDroppedWhenItDoesNotArrive) {
  auto* partner = new TWinControl(Form.get());
  partner->SetParent(Form.get());
  partner->SetBounds(100, 10, 50, 20);
  partner->SetTabStop(true);
  // A press first moves the focus to the partner and then clicks normally.
  Buttons->SetFocusControl(partner);
  Input.Click(Form->Handle(), At(Buttons, {8, 4}));
  App.RunFor(100);
  EXPECT_TRUE(partner->Focused());
  EXPECT_EQ(Seen, (std::vector<std::string>{"up"}));

  auto* refuser = new TFocusRefuser(Form.get());
  refuser->SetParent(Form.get());
  refuser->SetBounds(100, 40, 50, 20);
  refuser->SetTabStop(true);
  Buttons->SetFocusControl(refuser);
  // When the focus does not arrive, the whole press is dropped: no click, no repeat, and the
  // button is not left down.
  Hold(At(Buttons, {8, 4}), 650);  // no click, no repeat, no message
  EXPECT_EQ(Seen, (std::vector<std::string>{"up"}));
  EXPECT_FALSE(Buttons->UpRightButton()->IsDown());
  // The partner going away is forgotten.
  delete refuser;
  EXPECT_EQ(Buttons->FocusControl(), nullptr);
}

// ---- spinner ----

class SpinnerTest : public SpinTest {
 protected:
  SpinnerTest() {
    Spinner = new TFcSpinner(Form.get());
    Spinner->SetParent(Form.get());
    Spinner->SetLeft(10);
    Spinner->SetTop(10);
    Spinner->SetValue(50);
    // Steps records the time since the press and the new value. Incs holds the signed amount
    // reported by OnIncrement and OnDecrement.
    Spinner->OnChange = [this](TObject*) { Steps.push_back({Now() - Pressed, Spinner->Value()}); };
    Spinner->OnIncrement = [this](TObject*, int Amount) { Incs.push_back(Amount); };
    Spinner->OnDecrement = [this](TObject*, int Amount) { Incs.push_back(-Amount); };
    ShowForm();
  }
  // The minus button sits at the left end and the plus button at the right.
  TPoint Minus() { return At(Spinner, {5, 10}); }
  TPoint Plus() { return At(Spinner, {Spinner->Width() - 5, 10}); }
  struct TStep {
    int64_t At;
    int Value;
    bool operator==(const TStep&) const = default;
  };
  TFcSpinner* Spinner = nullptr;
  std::vector<TStep> Steps;
  std::vector<int> Incs;
};

TEST_F(SpinnerTest, StartsAtItsSize) {
  TFcSpinner plain(nullptr);
  EXPECT_EQ(plain.Width(), 85);
  EXPECT_EQ(plain.Height(), 21);
  EXPECT_EQ(plain.ButtonWidth(), 18);
  EXPECT_EQ(plain.Max(), 100);
  EXPECT_TRUE(plain.TabStop());
}

TEST_F(SpinnerTest, APressStepsOnlyWhenHeldAndTheReleaseStepsOnceMore) {
  // The spinner repeats on the same timing as the auto-repeat button. Incs has five +1 entries:
  // one from the first hold and four from the second. At run time the press also takes the focus.
  Hold(Plus(), 300);
  EXPECT_EQ(Steps, (std::vector<TStep>{{300, 51}}));
  Steps.clear();
  Hold(Plus(), 650);
  EXPECT_EQ(Steps, (std::vector<TStep>{{400, 52}, {500, 53}, {600, 54}, {650, 55}}));
  EXPECT_EQ(Incs, (std::vector<int>{1, 1, 1, 1, 1}));
  EXPECT_TRUE(Spinner->Focused());
}

TEST_F(SpinnerTest, SlidFromMinusToPlusItStepsByTheButtonUnderThePointer) {
  Input.MoveTo(Form->Handle(), Minus());
  Pressed = Now();
  Input.Press();
  Input.Wait(450);
  Input.MoveTo(Form->Handle(), Plus());
  Input.Wait(100);
  Input.Release();
  App.RunFor(1000);
  // The step at 400 is on minus (49). The pointer is over plus from 450, so the tick at 500 adds
  // one (50) and the release at 550 adds another (51).
  EXPECT_EQ(Steps, (std::vector<TStep>{{400, 49}, {500, 50}, {550, 51}}));
}

TEST_F(SpinnerTest, KeysAndTheWheelStep) {
  Spinner->SetFocus();
  const struct {
    UINT Key;
    int Value;
  } cases[] = {{VK_PRIOR, 60}, {VK_NEXT, 50}, {VK_UP, 51}, {VK_RIGHT, 52}, {VK_ADD, 53},
               {VK_DOWN, 52},  {VK_LEFT, 51}, {VK_SUBTRACT, 50}, {VK_HOME, 50}, {VK_END, 50}};
  for (const auto& c : cases) {
    Key(c.Key);
    EXPECT_EQ(Spinner->Value(), c.Value) << c.Key;
  }
  Input.MoveTo(Form->Handle(), Centre(Spinner));
  Input.Wheel(1);
  App.RunFor(50);
  EXPECT_EQ(Spinner->Value(), 51);
  Input.KeyDown(VK_CONTROL);
  Input.Wheel(-1);
  Input.KeyUp(VK_CONTROL);
  App.RunFor(50);
  // A wheel notch steps 1, and with Ctrl it steps a page of 10: 51 − 10 = 41.
  EXPECT_EQ(Spinner->Value(), 41);
}

TEST_F(SpinnerTest, TheRangeHoldsAndARefusedChangeFiresNothing) {
  Spinner->SetValue(100);
  Steps.clear();
  Spinner->SetFocus();
  Key(VK_UP);  // at Max
  EXPECT_EQ(Spinner->Value(), 100);
  EXPECT_TRUE(Steps.empty());
  EXPECT_TRUE(Incs.empty());

  // The veto of 99 keeps the value at 100 and suppresses both OnChange and OnDecrement.
  Spinner->OnChanging = [](TObject*, int NewValue, bool& Allow) { Allow = NewValue != 99; };
  Key(VK_DOWN);
  EXPECT_EQ(Spinner->Value(), 100);
  EXPECT_TRUE(Steps.empty());
  EXPECT_TRUE(Incs.empty());
  Spinner->OnChanging = nullptr;

  // Min over Max pulls Max and the value up; Min = Max leaves the value free unless CheckRange.
  Spinner->SetMin(200);
  EXPECT_EQ(Spinner->Max(), 200);
  EXPECT_EQ(Spinner->Value(), 200);
  // With Min = Max = 0 the range is free: the value stays 200 and −7 is accepted. CheckRange then
  // clamps it to 0.
  Spinner->SetMin(0);
  Spinner->SetMax(0);
  EXPECT_EQ(Spinner->Value(), 200);
  Spinner->SetValue(-7);
  EXPECT_EQ(Spinner->Value(), -7);
  Spinner->SetCheckRange(true);
  EXPECT_EQ(Spinner->Value(), 0);
  Key(VK_UP);
  EXPECT_EQ(Spinner->Value(), 0);
}

TEST_F(SpinnerTest, LargerImagesWidenTheButtonsAndRaiseTheSpinner) {
  TImageList images(nullptr);
  images.SetSize(16, 16);
  Spinner->SetImages(&images);
  EXPECT_EQ(Spinner->ButtonWidth(), 18) << "the images fit already";
  EXPECT_EQ(Spinner->Height(), 21);
  // Changing the list's size is followed at once: 24×24 images make the buttons 28 wide and the
  // spinner 28 high. A list that is no longer set is not followed.
  images.SetSize(24, 24);  // a change of the list fits again
  EXPECT_EQ(Spinner->ButtonWidth(), 28);
  EXPECT_EQ(Spinner->Height(), 28);
  Spinner->SetImages(nullptr);
  images.SetSize(40, 40);
  EXPECT_EQ(Spinner->ButtonWidth(), 28) << "a list no longer used is not followed";
}

TEST_F(SpinnerTest, AFreedImageListIsOnlyForgotten) {
  auto* images = new TImageList(nullptr);
  images->SetSize(24, 24);
  Spinner->SetImages(images);
  // Freeing the list clears Images but keeps the button width at 28. Messages are pumped
  // afterwards so any queued repaint runs with the list gone.
  delete images;
  EXPECT_EQ(Spinner->Images(), nullptr);
  EXPECT_EQ(Spinner->ButtonWidth(), 28);
  App.ProcessMessages();
}

// Steps near the ends of int stop at them, in a free range (Min = Max) as in a full one.
TEST_F(SpinnerTest, PagesStopAtTheLimitsOfInt) {
  constexpr int kMax = std::numeric_limits<int>::max();
  constexpr int kMin = std::numeric_limits<int>::min();
  Spinner->SetFocus();
  for (bool fullRange : {false, true}) {
    SCOPED_TRACE(fullRange);
    Spinner->SetMin(fullRange ? kMin : 0);
    Spinner->SetMax(fullRange ? kMax : 0);
    // From kMax − 5, a page stops at kMax instead of overflowing, and the next page moves nothing
    // and fires nothing. Incs records 10, the amount asked for, even though the value moved only
    // 5.
    Spinner->SetValue(kMax - 5);
    Incs.clear();
    Key(VK_PRIOR);
    EXPECT_EQ(Spinner->Value(), kMax);
    Key(VK_PRIOR);
    EXPECT_EQ(Spinner->Value(), kMax);
    Spinner->SetValue(kMin + 5);
    Key(VK_NEXT);
    EXPECT_EQ(Spinner->Value(), kMin);
    Key(VK_NEXT);
    EXPECT_EQ(Spinner->Value(), kMin);
    EXPECT_EQ(Incs, (std::vector<int>{10, -10})) << "a step that moves nothing fires nothing";
  }
}

TEST_F(SpinnerTest, ShowsTheValueInHexWithItsPrefix) {
  Spinner->SetMax(1000);
  Spinner->SetValue(255);
  EXPECT_EQ(Spinner->ValueText(), "255");
  Spinner->SetShowHexValue(true);
  // Hex digits are lower case with "$" as the default prefix. A changed prefix is written to the
  // component text.
  EXPECT_EQ(Spinner->ValueText(), "$ff");
  Spinner->SetHexValuePrefix("0x");
  EXPECT_EQ(Spinner->ValueText(), "0xff");
  EXPECT_NE(WriteComponentText(Spinner).find("HexValuePrefix"), std::string::npos);
}

TEST_F(SpinnerTest, AtDesignTimeTheButtonsStepAndTheDesignerGetsTheRest) {
  test::TRecordingDesigner designer;
  Form->SetDesigner(&designer);
  Spinner->SetValue(40);
  EXPECT_EQ(designer.Modifications, 0) << "at run time there is no one to tell";
  auto* edit = new TFcEdit(Form.get());
  edit->SetParent(Form.get());
  edit->SetBounds(10, 40, 80, 21);
  Form->SetActiveControl(edit);
  // Marking the form as designing changes how the spinner handles presses; the edit is made active
  // so that a focus grab by the spinner would show.
  Form->SetDesigning(true);

  // A held button repeats as at run time, tells the designer of each step, takes no focus.
  Hold(Plus(), 450);
  EXPECT_EQ(Spinner->Value(), 42);
  EXPECT_EQ(designer.Modifications, 2);
  EXPECT_FALSE(Spinner->Focused());
  EXPECT_TRUE(designer.Mouse.empty());

  // Slid off its button, the press still ends with the spinner: the repeat stops there.
  Input.MoveTo(Form->Handle(), Minus());
  Input.Press();
  Input.MoveTo(Form->Handle(), Centre(Spinner));
  Input.Release();
  App.RunFor(1000);
  // Released off its button, the press steps nothing, and the button-up is not passed to the
  // designer.
  EXPECT_EQ(designer.Count(Spinner, WM_LBUTTONUP), 0u);
  EXPECT_EQ(Spinner->Value(), 42);

  // The value between the buttons, and a button with Shift and Ctrl held, are the designer's.
  Input.Click(Form->Handle(), Centre(Spinner));
  Input.KeyDown(VK_SHIFT);
  Input.KeyDown(VK_CONTROL);
  Hold(Plus(), 450);
  Input.KeyUp(VK_CONTROL);
  Input.KeyUp(VK_SHIFT);
  App.RunFor(50);
  EXPECT_EQ(Spinner->Value(), 42);
  // The click between the buttons and the Shift+Ctrl hold both go to the designer, two downs and
  // two ups, and neither steps the value.
  EXPECT_EQ(designer.Count(Spinner, WM_LBUTTONDOWN), 2u);
  EXPECT_EQ(designer.Count(Spinner, WM_LBUTTONUP), 2u);
}

// ---- spin edit ----

// Opens the character test to the table below.
class TSpinEditProbe : public TFcSpinEdit {
 public:
  using TFcSpinEdit::IsValidChar;
  using TFcSpinEdit::TFcSpinEdit;
};

class SpinEditTest : public SpinTest {
 protected:
  SpinEditTest() {
    Edit = new TSpinEditProbe(Form.get());
    Edit->SetParent(Form.get());
    Edit->SetBounds(10, 10, 60, 21);
    Edit->OnChange = [this](TObject*) { ++Changes; };
    Edit->OnButtonClick = [this](TObject*, TSpinButtonType B) { Clicks.push_back(B); };
    ShowForm();
  }
  TSpinEditProbe* Edit = nullptr;
  int Changes = 0;
  std::vector<TSpinButtonType> Clicks;
};

TEST_F(SpinEditTest, StartsWithItsDefaultsAndButtons) {
  TFcSpinEdit plain(nullptr);
  EXPECT_EQ(plain.Max(), 100);
  EXPECT_EQ(plain.ButtonWidth(), 17);
  EXPECT_EQ(plain.Width(), 47);
  EXPECT_EQ(plain.Alignment(), taRightJustify);
  EXPECT_EQ(plain.Text(), "0");
  // The buttons stand inside the right edge, the text keeps clear of them.
  TFcSpinButtons* buttons = Edit->SpinButtons();
  EXPECT_EQ(buttons->Parent(), Edit);
  EXPECT_EQ(buttons->Left() + buttons->Width(), Edit->ClientWidth());
  EXPECT_EQ(Edit->GetButton(sbUp), buttons->UpRightButton());
  const LRESULT margins = Edit->Perform(EM_GETMARGINS, 0, 0);
  // The high word of EM_GETMARGINS is the right margin, the buttons' width plus 2, so typed text
  // stops short of the buttons.
  EXPECT_EQ(HIWORD(margins), buttons->Width() + 2);
  // The edit makes its buttons: a window definition holds none.
  Edit->SetName("Volume");
  const std::string text = WriteComponentText(Edit);
  // The buttons are made by the edit, so its streamed text holds no TFcSpinButtons.
  EXPECT_EQ(text.find("TFcSpinButtons"), std::string::npos) << text;
}

TEST_F(SpinEditTest, TheButtonsStandByTheEdgeTheFrameLeaves) {
  // Left, top, width and height by the edit's width W, height H and the buttons' width B.
  const struct {
    bool Styles, Ctl3D;
    int Right, Top, Shorter;  // left = W - B - Right, height = H - Shorter
  } cases[] = {{false, true, 4, 0, 4}, {false, false, 1, 1, 2}, {true, true, 3, -1, 2}};
  for (const auto& c : cases) {
    os::SetThemeActive(c.Styles);
    Edit->SetCtl3D(c.Ctl3D);
    Edit->SetWidth(70);
    // Setting the width to 70 and back to 60 forces a new layout under each theme and Ctl3D
    // setting.
    Edit->SetWidth(60);
    TFcSpinButtons* b = Edit->SpinButtons();
    const int w = Edit->Width(), h = Edit->Height();
    EXPECT_EQ((TRect{b->Left(), b->Top(), b->Width(), b->Height()}),
              (TRect{w - 17 - c.Right, c.Top, 17, h - c.Shorter}))
        << c.Styles << c.Ctl3D;
  }
  // The theme setting is global, so it is turned off again for later tests.
  os::SetThemeActive(false);
}

TEST_F(SpinEditTest, StepsAreClampedToTheRange) {
  Edit->SetMax(10);
  struct TCase {
    double Min, Max;
    bool CheckRange;
    double Start;
    UINT Key;
    double Expected;
  } cases[] = {
      {0, 10, false, 10, VK_UP, 10},    {0, 10, false, 0, VK_DOWN, 0},  {0, 10, false, 5, VK_PRIOR, 10},
      {0, 10, false, 5, VK_NEXT, 0},    {5, 5, false, 5, VK_UP, 6},     {5, 5, true, 5, VK_UP, 5},
      {0, 10, false, 3, VK_UP, 4},
  };
  Edit->SetFocus();
  for (const TCase& c : cases) {
    // Min is lowered first because a Max below the current Min would pull Min down with it, as
    // AMinAboveMaxPullsBoth shows.
    Edit->SetMin(-1000);
    Edit->SetMax(c.Max);
    Edit->SetMin(c.Min);
    Edit->SetCheckRange(c.CheckRange);
    Edit->SetValue(c.Start);
    Clicks.clear();
    Key(c.Key);
    EXPECT_EQ(Edit->Value(), c.Expected) << c.Min << ".." << c.Max << " from " << c.Start;
    // The step is allowed even where the range holds the value back.
    EXPECT_EQ(Clicks.size(), 1u);
  }
  EXPECT_EQ(Clicks.back(), sbUp);
  // A refused step changes nothing and reports no click.
  Edit->OnChanging = [](TObject*, double, bool& Allow) { Allow = false; };
  Clicks.clear();
  Key(VK_DOWN);
  EXPECT_EQ(Edit->Value(), 4);
  EXPECT_TRUE(Clicks.empty());
}

TEST_F(SpinEditTest, TheWheelStepsByIncrementOrByAPageWithCtrl) {
  Edit->SetValue(50);
  Input.MoveTo(Form->Handle(), Centre(Edit));
  Input.Wheel(1);
  App.RunFor(50);
  EXPECT_EQ(Edit->Value(), 51);
  Input.KeyDown(VK_CONTROL);
  Input.Wheel(-1);
  Input.KeyUp(VK_CONTROL);
  App.RunFor(50);
  EXPECT_EQ(Edit->Value(), 41);
  // The wheel steps by the increment and with Ctrl by a page, like the spinner, and each notch is
  // reported as a button click.
  EXPECT_EQ(Clicks, (std::vector<TSpinButtonType>{sbUp, sbDown}));
}

TEST_F(SpinEditTest, CutAndPasteChangeTheTextOnlyWhereTheKeysMay) {
  const struct {
    bool KeyEdit, ReadOnly, Changes;
  } cases[] = {{true, false, true}, {false, false, false}, {true, true, false}};
  for (const auto& c : cases) {
    // Each case starts editable, so the value can be set and copied before the case's settings
    // apply.
    Edit->SetReadOnly(false);
    Edit->SetValue(12);
    Edit->SelectAll();
    Edit->CopyToClipboard();
    Edit->SetValue(7);
    Edit->SetAllowKeyEdit(c.KeyEdit);
    Edit->SetReadOnly(c.ReadOnly);
    Edit->SelectAll();
    SendMessage(Edit->Handle(), WM_PASTE, 0, 0);
    // Paste and cut change the text only when key editing is allowed and the edit is not
    // read-only.
    EXPECT_EQ(Edit->Text(), c.Changes ? "12" : "7") << c.KeyEdit << c.ReadOnly;
    Edit->SelectAll();
    SendMessage(Edit->Handle(), WM_CUT, 0, 0);
    EXPECT_EQ(Edit->Text().empty(), c.Changes) << c.KeyEdit << c.ReadOnly;
  }
}

// Leaving the edit puts a typed value into the range (text that does not read gives Min).
TEST_F(SpinEditTest, LeavingClampsTheTypedValue) {
  auto* other = new TButton(Form.get());
  other->SetParent(Form.get());
  other->SetBounds(100, 10, 40, 21);
  Edit->SetMin(5);
  Edit->SetMax(100);
  const struct {
    const char* Typed;
    const char* Left;
  } cases[] = {{"500", "100"}, {"2", "5"}, {"", "5"}, {"42", "42"}, {"-", "-10"}};
  for (const auto& c : cases) {
    if (c.Left == std::string("-10")) Edit->SetMin(-10);
    Edit->SetFocus();
    App.RunFor(20);
    Edit->SelectAll();
    Edit->SetSelText(c.Typed);
    other->SetFocus();
    App.RunFor(20);
    EXPECT_EQ(Edit->Text(), c.Left) << c.Typed;
  }
}

// A step keeps the caret among the digits: after the last one while the number grows or
// shrinks by a digit.
TEST_F(SpinEditTest, AStepKeepsTheCaretAtItsDigit) {
  Edit->SetFocus();
  Edit->SetValue(9);
  Edit->SetSelStart(1);
  Key(VK_UP);
  EXPECT_EQ(Edit->Text(), "10");
  EXPECT_EQ(Edit->SelStart(), 2);
  Key(VK_DOWN);
  EXPECT_EQ(Edit->Text(), "9");
  EXPECT_EQ(Edit->SelStart(), 1);
  Key(VK_UP);
  Edit->SetSelStart(1);
  Key(VK_UP);
  EXPECT_EQ(Edit->Text(), "11");
  EXPECT_EQ(Edit->SelStart(), 1) << "the same number of digits leaves the caret";
  Edit->SetValue(100);
  Edit->SetSelStart(1);
  // The caret after the first digit of "100" moves one place left, to 0, because the number loses
  // a digit.
  Key(VK_DOWN);
  EXPECT_EQ(Edit->Text(), "99");
  EXPECT_EQ(Edit->SelStart(), 0) << "one digit fewer moves it back";
}

TEST_F(SpinEditTest, AMinAboveMaxPullsBoth) {
  Edit->SetValue(50);
  // A Min above Max pulls Max up, and a Max below Min pulls Min down; the value follows in both
  // cases.
  Edit->SetMin(200);
  EXPECT_EQ(Edit->Max(), 200);
  EXPECT_EQ(Edit->Value(), 200);
  Edit->SetMax(20);
  EXPECT_EQ(Edit->Min(), 20);
  EXPECT_EQ(Edit->Value(), 20);
}

TEST_F(SpinEditTest, TheTextHasItsDecimalsAndIntValueRoundsHalfToEven) {
  Edit->SetIntegersOnly(false);
  Edit->SetDecimals(2);
  Edit->SetValue(1);
  EXPECT_EQ(Edit->Text(), "1.00");
  const struct {
    double Value;
    int Int;
  } cases[] = {{2.5, 2}, {3.5, 4}, {-2.5, -2}, {2.51, 3}};
  Edit->SetMin(-10);
  for (const auto& c : cases) {
    Edit->SetValue(c.Value);
    EXPECT_EQ(Edit->IntValue(), c.Int) << c.Value;
  }
  Edit->SetValue(3.5);
  // IntegersOnly resets Decimals to 0, and the text rounds 3.5 to "4".
  Edit->SetIntegersOnly(true);
  EXPECT_EQ(Edit->Decimals(), 0);
  EXPECT_EQ(Edit->Text(), "4");
  // Far outside the integer range IntValue saturates instead of wrapping.
  Edit->SetMax(1e12);
  Edit->SetMin(-1e12);
  Edit->SetValue(5e11);
  EXPECT_EQ(Edit->IntValue(), INT_MAX);
  Edit->SetValue(-5e11);
  EXPECT_EQ(Edit->IntValue(), INT_MIN);
}

TEST_F(SpinEditTest, AnEmptyTextBecomesMinWhenReadUnlessBlankIsAllowed) {
  Edit->SetMin(3);
  Edit->SetText("");
  Changes = 0;
  // Reading Value from an empty text gives Min and writes "3" back, which fires OnChange once.
  // With AllowBlank set, the empty text reads as BlankValue and stays empty.
  EXPECT_EQ(Edit->Value(), 3);
  EXPECT_EQ(Edit->Text(), "3");
  EXPECT_EQ(Changes, 1);  // the written text fires OnChange
  Edit->SetAllowBlank(true);
  Edit->SetBlankValue(7);
  Edit->SetText("");
  EXPECT_EQ(Edit->Value(), 7);
  EXPECT_EQ(Edit->Text(), "");
  // Unreadable text reads as Min.
  Edit->SetText("x1");
  EXPECT_EQ(Edit->Value(), 3);
}

TEST_F(SpinEditTest, OnlyNumberCharactersAreValid) {
  struct TCase {
    bool KeyEdit, IntegersOnly;
    const char* Text;
    int SelStart, SelLength;
    char32_t Key;
    bool Valid;
  } cases[] = {
      {true, true, "12", 2, 0, U'5', true},     {true, true, "12", 2, 0, U'a', false},
      {true, true, "12", 2, 0, U'.', false},    {true, false, "12", 2, 0, U'.', true},
      {true, false, "1.2", 3, 0, U'.', false},  {true, false, "1.2", 0, 3, U'.', true},
      {true, true, "12", 0, 0, U'-', true},     {true, true, "12", 1, 0, U'-', false},
      {true, true, "-12", 0, 0, U'-', false},   {true, true, "-12", 0, 3, U'+', true},
      {true, true, "12", 2, 0, 13, false},      {true, true, "12", 2, 0, 8, true},
      {false, true, "12", 2, 0, U'5', false},   {false, true, "12", 2, 0, 8, false},
      {false, true, "12", 2, 0, 3, true},
  };
  for (const TCase& c : cases) {
    Edit->SetAllowKeyEdit(c.KeyEdit);
    Edit->SetIntegersOnly(c.IntegersOnly);
    Edit->SetMin(-100);
    Edit->SetText(c.Text);
    Edit->SetSelStart(c.SelStart);
    Edit->SetSelLength(c.SelLength);
    EXPECT_EQ(Edit->IsValidChar(c.Key), c.Valid) << c.Text << " key " << static_cast<int>(c.Key);
  }
}

TEST_F(SpinEditTest, ReadOnlyItShowsNoButtonsAndItsStepsBeep) {
  Edit->SetValue(5);
  Edit->SetReadOnly(true);
  // Read-only, the buttons are hidden and the right margin drops to 0. Up and Down each beep once
  // and leave the value at 5.
  EXPECT_FALSE(Edit->SpinButtons()->Visible());
  EXPECT_EQ(HIWORD(Edit->Perform(EM_GETMARGINS, 0, 0)), 0);
  Edit->SetFocus();
  const int beeps = os::BeepCount();
  Key(VK_UP);
  Key(VK_DOWN);
  EXPECT_EQ(os::BeepCount(), beeps + 2);
  EXPECT_EQ(Edit->Value(), 5);
  Edit->SetReadOnly(false);
  EXPECT_TRUE(Edit->SpinButtons()->Visible());
}

TEST_F(SpinEditTest, TheSpinButtonsStepTheValue) {
  Edit->SetValue(5);
  TFcSpinButtons* buttons = Edit->SpinButtons();
  // The clicks land 3 pixels inside the top and bottom of the buttons: 5 + 1 − 1 − 1 = 4. The edit
  // takes the focus.
  Input.Click(Form->Handle(), At(buttons, {buttons->Width() / 2, 3}));
  App.RunFor(100);
  Input.Click(Form->Handle(), At(buttons, {buttons->Width() / 2, buttons->Height() - 3}));
  Input.Click(Form->Handle(), At(buttons, {buttons->Width() / 2, buttons->Height() - 3}));
  App.RunFor(100);
  EXPECT_EQ(Edit->Value(), 4);
  EXPECT_EQ(Clicks, (std::vector<TSpinButtonType>{sbUp, sbDown, sbDown}));
  EXPECT_TRUE(Edit->Focused());
}

// ---- pictures ----

TEST_F(SpinTest, TheSpinControlsLookAsKept) {
  auto* vertical = new TFcSpinButtons(Form.get());
  vertical->SetParent(Form.get());
  vertical->SetBounds(8, 8, 16, 25);
  auto* horizontal = new TFcSpinButtons(Form.get());
  horizontal->SetParent(Form.get());
  horizontal->SetLeft(32);
  horizontal->SetTop(8);
  horizontal->SetOrientation(orHorizontal);
  horizontal->SetDirection(sdLeftRight);
  int x = 8;
  // Four auto-repeat buttons, 26 pixels apart, show the four arrow styles next to the spin
  // buttons, an enabled and a disabled spinner, and a spin edit.
  for (TFcScrollStyle style : {scsLeft, scsUp, scsRight, scsDown}) {
    auto* button = new TFcRapidFireButton(Form.get());
    button->SetParent(Form.get());
    button->SetBounds(x, 40, 23, 22);
    button->SetScrollStyle(style);
    x += 26;
  }
  auto* spinner = new TFcSpinner(Form.get());
  spinner->SetParent(Form.get());
  spinner->SetLeft(8);
  spinner->SetTop(70);
  spinner->SetValue(1);
  auto* edit = new TFcSpinEdit(Form.get());
  edit->SetParent(Form.get());
  edit->SetBounds(120, 8, 60, 21);
  edit->SetValue(7);
  auto* disabled = new TFcSpinner(Form.get());
  disabled->SetParent(Form.get());
  disabled->SetLeft(100);
  disabled->SetTop(70);
  disabled->SetValue(42);
  disabled->SetEnabled(false);
  // The form is cut down to 200×100 before it is shown, so the snapshot holds only these controls.
  Form->SetBounds(0, 0, 200, 100);
  ShowForm();
  App.RunFor(50);
  EXPECT_TRUE(test::MatchesSnapshot(App.Presenter().Snapshot(Form->Handle()), "spin-controls", 24, 60));
}

}  // namespace
