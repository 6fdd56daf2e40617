// The calculator: its keys from its definition, the arithmetic of its keys, the error state,
// the clipboard, and its drop-down kind that closes through its owner.
#include "grid/base/CalculatorGd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/controls/ControlMessages.h"
#include "platform/controls/Forms.h"
#include "platform/graphics/Bitmap.h"
#include "platform/os/Input.h"
#include "tests/support/ClipboardText.h"
#include "tests/support/HeadlessApp.h"
#include "tests/support/InputDriver.h"
#include "tests/support/Snapshot.h"

namespace {

// Each test gets a fresh form holding one calculator. The form is shown and pending messages are
// processed, so the calculator has a window and its final layout before any key or input is sent.
class CalculatorGdTest : public test::HeadlessTest {
 protected:
  // The calculator has the form as both owner and parent, so destroying the form also destroys it.
  // Calc is a raw pointer that is valid only while Form lives.
  CalculatorGdTest() {
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(40, 40, 260, 200);
    Calc = new TCalculatorGd(Form.get());
    Calc->SetParent(Form.get());
    Calc->SetLeft(10);
    Calc->SetTop(10);
    Form->Show();
    App.ProcessMessages();
  }
  // Resetting the form here destroys the calculator before the input driver and the headless app
  // base are torn down.
  ~CalculatorGdTest() override { Form.reset(); }
  // Sends each character of Keys (and '\r' as Enter, '\b' as backspace).
  void Press(TCalculatorGd* C, const std::string& Keys) {
    // Each char is cast through unsigned char so bytes above 127 do not become negative key codes.
    // Keys go straight to HandleCalcKey, so focus plays no part.
    for (char k : Keys) C->HandleCalcKey(static_cast<unsigned char>(k));
  }
  // Looks a key up by name among the calculator's owned components. It yields null when the name
  // is absent or the component is not a speed button, so it is dereferenced only for names known
  // to exist.
  TSpeedButtonGd* Key(const char* Name) { return dynamic_cast<TSpeedButtonGd*>(Calc->FindComponent(Name)); }

  std::unique_ptr<TForm> Form;
  TCalculatorGd* Calc = nullptr;
  test::TInputDriver Input;
};

// Checks several things against fixed values: the built size, the starting display "0", the equals
// key's caption and the font name. It then checks the owned components in creation order and the
// key codes of a sample of tags.
TEST_F(CalculatorGdTest, ItIsMadeFromItsDefinition) {
  EXPECT_EQ(Calc->Width(), 184);
  EXPECT_EQ(Calc->Height(), 127);
  EXPECT_EQ(Calc->DisplayText(), "0");
  ASSERT_NE(Calc->spEqual, nullptr);
  EXPECT_EQ(Calc->spEqual->Caption(), "确定");
  EXPECT_EQ(Calc->Font()->Name(), "宋体");
  // The keys in their creation order, each of the glyph style and active, sending the key of
  // its tag.
  std::vector<std::string> names;
  // Creation order matters because the later loops treat indices 0 to 22 as the keys.
  for (int i = 0; i < Calc->ComponentCount(); ++i) names.push_back(Calc->Components(i)->Name());
  const std::vector<std::string> expected = {
      "SpeedButton24", "SpeedButton1",  "SpeedButton2",  "SpeedButton3",  "SpeedButton4",  "SpeedButton5",
      "SpeedButton6",  "SpeedButton7",  "SpeedButton8",  "SpeedButton9",  "SpeedButton10", "SpeedButton11",
      "SpeedButton12", "SpeedButton13", "SpeedButton14", "SpeedButton15", "SpeedButton16", "spEqual",
      "SpeedButton18", "SpeedButton19", "SpeedButton20", "SpeedButton22", "SpeedButton23", "Panel1",
      "TextBox"};
  EXPECT_EQ(names, expected);
  // Only the first 23 components are keys; Panel1 and TextBox at indices 23 and 24 are left out.
  for (int i = 0; i < 23; ++i) {
    auto* key = dynamic_cast<TSpeedButtonGd*>(Calc->Components(i));
    ASSERT_NE(key, nullptr) << i;
    EXPECT_EQ(key->Style(), ebsGlyphGd);
    EXPECT_TRUE(key->Active());
    EXPECT_TRUE(key->Flat());
  }
  const std::pair<const char*, char32_t> tags[] = {{"SpeedButton20", U'S'}, {"SpeedButton23", U'C'},
                                                   {"SpeedButton24", U'A'}, {"SpeedButton22", 8},
                                                   {"SpeedButton3", U'I'},  {"spEqual", U'='}};
  // Each key's Tag indexes the static KeyCodes table. For example, spEqual must map to '=' and
  // SpeedButton22 to 8, the backspace code.
  for (const auto& [name, code] : tags) EXPECT_EQ(TCalculatorGd::KeyCodes[Key(name)->Tag()], code) << name;
}

// Each row is a key sequence typed after a clear, followed by the expected display and equals-key
// caption. For example, "12+3" shows "=" while "12+3=" shows "Ok". Percent takes a share of the
// first operand: "200+10%" is 200 plus 20, giving 220, and "50*10%" is 50 times 0.1, giving 5.
// Past 15 digits, further digits are dropped.
TEST_F(CalculatorGdTest, KeySequences) {
  struct TCase {
    const char* Keys;
    const char* Display;
    const char* EqualCaption;
  };
  const TCase cases[] = {
      {"12+3=", "15", "Ok"},
      {"12+3==", "15", "Ok"},
      {"12+3", "3", "="},
      // an operation waits on an operand of 0 too
      {"-3", "3", "="},
      {"-3=", "-3", "Ok"},
      {"0-3=", "-3", "Ok"},
      {"0*", "0", "Ok"},
      {"5+3=-", "8", "Ok"},
      {"200+10%", "220", "Ok"},
      {"50*10%", "5", "Ok"},
      {"200-10%", "180", "Ok"},
      {"1/0=", "Error", "Ok"},
      {"1/0=5", "Error", "Ok"},
      {"1/0=5+\x1b", "Error", "Ok"},  // Esc is ignored in the error state too
      {"1/0=c", "0", "Ok"},
      {"1/0=C7", "7", "Ok"},
      {"1234567890123456", "123456789012345", "Ok"},
      {"1234567890123456I", "-123456789012345", "Ok"},
      {"12345678901234I5", "-123456789012345", "Ok"},  // the minus takes no digit's place
      {"6/1=", "6", "Ok"},
      {"1R", "1", "Ok"},
      {"0S", "0", "Ok"},
      {"5I\b", "0", "Ok"},
      {"12\b", "1", "Ok"},
      {"12+3=\b", "0", "Ok"},
      {"1.5.2", "1.52", "Ok"},
      {".5*4=", "2", "Ok"},
      {"9S", "3", "Ok"},
      {"4R", "0.25", "Ok"},
      {"0R", "Error", "Ok"},
      {"9IS", "Error", "Ok"},
      {"7A", "7", "Ok"},
      {"2*3+4=", "10", "Ok"},
      {"1/3=", "0.333333333333333", "Ok"},
  };
  // Each row starts with 'C' so that no state carries over from the row before, and SCOPED_TRACE
  // names the failing sequence.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Keys);
    Calc->HandleCalcKey(U'C');
    Press(Calc, c.Keys);
    EXPECT_EQ(Calc->DisplayText(), c.Display);
    EXPECT_EQ(Calc->spEqual->Caption(), c.EqualCaption);
  }
}

// Multiplying 1e300 by 999999999999999 (about 1e15) gives about 1e315, which is beyond the range
// of a double. The result must show Error rather than a number. Later keys must not throw, and
// only C leaves the error.
TEST_F(CalculatorGdTest, AResultTooLargeForANumberIsAnError) {
  Calc->SetDisplayValue(1e300);
  Press(Calc, "*999999999999999=");
  EXPECT_EQ(Calc->Status(), TCalculatorGd::StatusError);
  EXPECT_EQ(Calc->DisplayText(), "Error");
  EXPECT_NO_THROW(Press(Calc, "+5="));
  Press(Calc, "C2");
  EXPECT_EQ(Calc->DisplayText(), "2");
}

// After a division by zero, the status is error and the value reads 0. The Delete key, sent as
// real input to the focused calculator, clears it back to a result of "0".
TEST_F(CalculatorGdTest, TheErrorStateLastsUntilClear) {
  Press(Calc, "1/0=");
  EXPECT_EQ(Calc->Status(), TCalculatorGd::StatusError);
  EXPECT_EQ(Calc->DisplayValue(), 0);
  // The keys tried are a digit, an operator, backspace, point, sign change (I), reciprocal (R) and
  // square root (S). The error state ignores every one of them.
  Press(Calc, "5+\b.IRS");
  EXPECT_EQ(Calc->DisplayText(), "Error");
  Calc->SetFocus();
  // Delete goes through the input driver rather than HandleCalcKey, so this also checks the
  // key-down path to the clear.
  Input.Key(VK_DELETE);
  App.ProcessMessages();
  EXPECT_EQ(Calc->Status(), TCalculatorGd::StatusResult);
  EXPECT_EQ(Calc->DisplayText(), "0");
}

// Copy puts the display text on the clipboard. Paste trims surrounding spaces before showing the
// number, so " 17.5 " shows "17.5".
TEST_F(CalculatorGdTest, TheClipboardTakesAndGivesTheDisplay) {
  Press(Calc, "42");
  Calc->HandleCalcKey(3);  // Ctrl+C
  EXPECT_EQ(test::ClipboardText(), "42");
  ASSERT_TRUE(test::SetClipboardText(" 17.5 "));
  Calc->HandleCalcKey(22);  // Ctrl+V
  EXPECT_EQ(Calc->DisplayText(), "17.5");
  // Text that is not a number raises the conversion error and leaves the display as it was.
  for (const char* text : {"abc", "", "1e999", "12abc"}) {
    ASSERT_TRUE(test::SetClipboardText(text));
    EXPECT_THROW(Calc->HandleCalcKey(22), EConvertError) << text;
    EXPECT_EQ(Calc->DisplayText(), "17.5") << text;
  }
  // A clipboard without text gives nothing to paste.
  ASSERT_TRUE(OpenClipboard(nullptr));
  // With the clipboard emptied there is no text format, and paste must do nothing rather than
  // treat it as an empty string.
  EmptyClipboard();
  CloseClipboard();
  EXPECT_NO_THROW(Calc->HandleCalcKey(22));
  EXPECT_EQ(Calc->DisplayText(), "17.5");
}

// A pasted number in exponent form is shown with an "E". A point or further digits typed afterward
// leave "1E20" unchanged. Backspace edits the shown text, and DisplayValue follows the edited
// text: for example, "1E20" becomes "1E2", whose value is 100.
TEST_F(CalculatorGdTest, AnEnteredNumberInExponentFormStaysANumber) {
  struct TCase {
    const char* Pasted;
    const char* Keys;
    const char* Display;
    double Value;
  } cases[] = {
      {"1e20", ".", "1E20", 1e20},
      {"1e20", ".5", "1E20", 1e20},
      {"0.00000015", "\b", "1.5", 1.5},
      {"0.00000015", "\b\b", "1.", 1},
      {"1e20", "\b", "1E2", 100},
      {"-2e-9", "\b", "-2", -2},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Pasted) + " then " + c.Keys);
    // Typing 5 after the clear leaves a number being entered, so the paste replaces a number in
    // entry rather than a result.
    Press(Calc, "C5");  // a number being entered
    ASSERT_TRUE(test::SetClipboardText(c.Pasted));
    Calc->HandleCalcKey(22);
    Press(Calc, c.Keys);
    EXPECT_EQ(Calc->DisplayText(), c.Display);
    EXPECT_DOUBLE_EQ(Calc->DisplayValue(), c.Value);
  }
}

// Drives the calculator only through real input. The digits are typed into the focused calculator,
// the "+" and "2" keys are clicked through the form's window, and Enter evaluates 12+2 to 14. A
// wheel step down then lowers 14 to 13.
TEST_F(CalculatorGdTest, KeysTypedAndClickedReachTheCalculation) {
  Calc->SetFocus();
  Input.Type("12");
  App.ProcessMessages();
  // The key's point (5,5) is mapped to the screen and then into the form's client area, because
  // Click takes coordinates relative to the window it is given.
  Input.Click(Form->Handle(), Form->ScreenToClient(Key("SpeedButton13")->ClientToScreen(TPoint{5, 5})));  // "+"
  Input.Click(Form->Handle(), Form->ScreenToClient(Key("SpeedButton6")->ClientToScreen(TPoint{5, 5})));   // "2"
  App.ProcessMessages();
  Input.Key(VK_RETURN);
  App.ProcessMessages();
  EXPECT_EQ(Calc->DisplayText(), "14");
  // The wheel steps the shown value by one.
  Input.MoveTo(Calc->Handle());
  Input.Wheel(-1);
  App.ProcessMessages();
  EXPECT_EQ(Calc->DisplayText(), "13");
}

// Measures each key's caption in the key's own font, then inspects a screenshot of the rendered
// equals key.
TEST_F(CalculatorGdTest, EveryKeyCaptionFitsItsKey) {
  // The bitmap only supplies a canvas for TextExtent, and nothing is drawn on it, so 4x4 is
  // enough.
  TBitmap measure;
  measure.SetSize(4, 4);
  for (int i = 0; i < 23; ++i) {
    auto* key = dynamic_cast<TSpeedButtonGd*>(Calc->Components(i));
    measure.Canvas()->Font()->Assign(key->Font());
    const TSize text = measure.Canvas()->TextExtent(key->Caption());
    // A flat key keeps a pixel of frame on each side.
    EXPECT_LE(text.cx, key->Width() - 2) << key->Caption();
    EXPECT_LE(text.cy, key->Height() - 2) << key->Caption();
  }
  Calc->Repaint();
  App.ProcessMessages();
  const gdi::TSurface shot = App.Presenter().Snapshot(Form->Handle());
  // The screenshot is written as a PNG only when the environment variable names a directory.
  if (const char* dir = std::getenv("OSTROVEL_WINDOW_PNGS")) test::SavePng(shot, std::string(dir) + "/calculator.png");
  // The red caption of the equals key lies inside the key, away from its edges.
  const TPoint form{Form->Left(), Form->Top()};  // the window's surface starts at its frame
  const TPoint key = Calc->spEqual->ClientToScreen(TPoint{0, 0});
  // left starts above any possible column and right below it, so after the scan they hold the
  // smallest and largest x of a red pixel. If no red pixel is found they stay at 1000 and -1.
  int red = 0, left = 1000, right = -1;
  // A pixel counts as red when, read as 0xRRGGBB, its red byte exceeds 0xA0 and its green and blue
  // bytes stay below 0x80.
  for (int y = 0; y < Calc->spEqual->Height(); ++y)
    for (int x = 0; x < Calc->spEqual->Width(); ++x)
      if (const uint32_t c = shot.Get(key.X - form.X + x, key.Y - form.Y + y);
          (c >> 16 & 0xFF) > 0xA0 && (c >> 8 & 0xFF) < 0x80 && (c & 0xFF) < 0x80) {
        ++red;
        left = std::min(left, x);
        right = std::max(right, x);
      }
  // More than 20 red pixels means a caption was drawn. Left above 2 and right below the width
  // minus 3 keep the caption clear of the key's outer pixels on both sides.
  EXPECT_GT(red, 20);
  EXPECT_GT(left, 2);
  EXPECT_LT(right, Calc->spEqual->Width() - 3);
}

// ---- the drop-down ----

// An owner that records how its pop-up closes.
class TRecordingHost : public TComponent, public IPopupHostGd {
 public:
  using TComponent::TComponent;
  // Answers queries for IPopupHostGd only, so that interface can be found on this owner.
  bool QueryInterface(const TGUID& IID, void** Obj) override {
    return classes::QueryInterfaces<IPopupHostGd>(this, IID, Obj);
  }
  // Keeps each Accept flag in call order, so a test can check both how many closes happened and
  // which ones accepted.
  void CloseUp(bool Accept) override { Closes.push_back(Accept); }
  std::vector<bool> Closes;
};

// The popup calculator is owned by the recording host, so its close requests land in Host.Closes.
// Host is declared first and has no owner itself.
class PopupCalculatorGdTest : public test::HeadlessTest {
 protected:
  PopupCalculatorGdTest() {
    // Host owns the popup, so the popup is freed together with Host.
    Popup = new TPopupCalculatorGd(&Host);
  }
  TRecordingHost Host{nullptr};
  TPopupCalculatorGd* Popup = nullptr;
};

// Enter with an operation pending only evaluates it and keeps the popup open. A second Enter, with
// nothing pending, accepts. EnterAccepts reports which of the two Enter would do. '=' with nothing
// pending accepts too.
TEST_F(PopupCalculatorGdTest, EnterEvaluatesAPendingOperationAndThenAccepts) {
  IPopupValueEditorGd* editor = Supports<IPopupValueEditorGd>(Popup);
  ASSERT_NE(editor, nullptr);
  editor->SetValue(Variant(12));
  EXPECT_EQ(Popup->DisplayText(), "12");
  EXPECT_TRUE(editor->EnterAccepts());
  Popup->HandleCalcKey(U'+');
  Popup->HandleCalcKey(U'3');
  EXPECT_FALSE(editor->EnterAccepts());
  // 13 is the carriage-return code that Enter sends.
  Popup->HandleCalcKey(13);
  EXPECT_TRUE(Host.Closes.empty());
  EXPECT_EQ(Popup->DisplayText(), "15");
  Popup->HandleCalcKey(13);
  EXPECT_EQ(Host.Closes, std::vector<bool>{true});
  // The accepted value comes back as the double 15.0, even though an integer was set.
  EXPECT_EQ(editor->GetValue(), Variant(15.0));
  Popup->HandleCalcKey(U'=');
  EXPECT_EQ(Host.Closes, (std::vector<bool>{true, true}));
}

TEST_F(PopupCalculatorGdTest, EnterAfterAMinusFromZeroGivesTheNegativeNumber) {
  // From a zero start, "-3" followed by Enter evaluates 0-3, and the next Enter or '=' then Enter
  // accepts -3. Each sequence must give exactly one accepting close.
  for (const char* keys : {"-3\r\r", "-3=\r", "0-3\r\r"}) {
    SCOPED_TRACE(keys);
    // Host and Popup are shared across the loop, so the records and the value are reset before
    // each sequence.
    Host.Closes.clear();
    Popup->SetValue(Variant(0));
    for (const char* k = keys; *k; ++k) Popup->HandleCalcKey(static_cast<unsigned char>(*k));
    EXPECT_EQ(Host.Closes, std::vector<bool>{true});
    EXPECT_EQ(Popup->GetValue(), Variant(-3.0));
  }
}

// Esc and the close-up message each close with Accept false. Mouse activation is answered with
// MA_NOACTIVATE, so a click on the popup does not activate it.
TEST_F(PopupCalculatorGdTest, EscAndTheCloseMessageRefuse) {
  Popup->Perform(WM_KEYDOWN, VK_ESCAPE, 0);
  Popup->Perform(CM_CLOSEUP_GD, 0, 0);
  EXPECT_EQ(Host.Closes, (std::vector<bool>{false, false}));
  EXPECT_EQ(Popup->Perform(WM_MOUSEACTIVATE, 0, 0), MA_NOACTIVATE);
}

// A reciprocal of 0 puts the popup in the error state. GetValue then returns an error variant with
// code -1 instead of a number.
TEST_F(PopupCalculatorGdTest, AfterAnErrorItGivesNoNumber) {
  Popup->SetValue(Variant(0));
  Popup->HandleCalcKey(U'R');
  const Variant v = Popup->GetValue();
  EXPECT_EQ(v.VType(), varError);
  EXPECT_EQ(v.ErrorCode(), -1);
  // A value that is no number opens on 0.
  Popup->SetValue(Variant("abc"));
  EXPECT_EQ(Popup->DisplayText(), "0");
}

// The popup starts flat. With 3D borders on, its width is the border extent plus 184 plus 4; with
// Ctl3D off, the popup border width is 0 and the extra 4 is gone.
TEST_F(PopupCalculatorGdTest, FlatAnd3DLooks) {
  EXPECT_TRUE(Popup->GetFlat());
  const int width3D = Popup->Width();
  EXPECT_EQ(width3D, Popup->BorderExtent() + 184 + 4);
  Popup->SetFlat(false);
  // Turning flat off reaches every one of the 23 keys.
  for (int i = 0; i < 23; ++i) EXPECT_FALSE(dynamic_cast<TSpeedButtonGd*>(Popup->Components(i))->Flat());
  Popup->SetCtl3D(false);
  EXPECT_EQ(Popup->PopupBorderWidth(), 0);
  EXPECT_EQ(Popup->Width(), Popup->BorderExtent() + 184);
  EXPECT_LT(Popup->Width(), width3D);
}

}  // namespace
