// The button edit: its stock glyphs, the button pair inside its right edge, the shortcuts and
// the keys refused without key editing.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "controls/input/FcBtnEdt.h"
#include "platform/classes/Filer.h"
#include "platform/controls/Forms.h"
#include "platform/controls/StdCtrls.h"
#include "platform/os/SystemMetrics.h"
#include "tests/support/HeadlessApp.h"
#include "tests/support/InputDriver.h"
#include "tests/support/Pixels.h"
#include "tests/support/Snapshot.h"

namespace {

using fc::TButtonKind;

const TButtonKind kStockKinds[] = {TButtonKind::bkLookup, TButtonKind::bkDropDown, TButtonKind::bkCalendar,
                                   TButtonKind::bkAccept, TButtonKind::bkReject,   TButtonKind::bkFolder,
                                   TButtonKind::bkFind,   TButtonKind::bkSearch};

// Each stock bitmap is 20 x 10 and holds two 10-pixel cells side by side. The left cell is the
// normal picture and the right one is the disabled picture, so the pixel walk below splits the
// columns at x = 10.
TEST(ButtonEditGlyphs, EveryStockGlyphLoadsByItsNameAsTwoCellsOverATransparentGround) {
  // names[i] belongs to kStockKinds[i]. The loop bound comes from kStockKinds alone, so both
  // arrays must keep the same length and order.
  const char* names[] = {"FCBTNEDT_LOOKUP", "FCBTNEDT_DROPDOWN", "FCBTNEDT_CALENDAR", "FCBTNEDT_ACCEPT",
                         "FCBTNEDT_REJECT", "FCBTNEDT_FOLDER",   "FCBTNEDT_FIND",     "FCBTNEDT_SEARCH"};
  for (size_t i = 0; i < std::size(kStockKinds); ++i) {
    SCOPED_TRACE(names[i]);
    EXPECT_EQ(fc::ButtonEditGlyphName(kStockKinds[i]), names[i]);
    TBitmap bitmap;
    // Loaded straight from the resource and not through the cache, so the Equals check further
    // down compares the cached bitmap with a fresh load.
    bitmap.LoadFromResourceName(nullptr, names[i]);
    ASSERT_EQ(bitmap.Width(), 20);
    ASSERT_EQ(bitmap.Height(), 10);
    // The ground is left out when drawn; both cells draw something on it, the disabled one in
    // grey and white only.
    const TColor ground = bitmap.TransparentColor();
    int normal = 0, disabled = 0;
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 20; ++x) {
        const TColor c = bitmap.Canvas()->Pixels(x, y);
        if (c == ground) continue;
        if (x < 10) ++normal;
        else {
          ++disabled;
          // Apart from the ground, the disabled cell may hold only grey 128 and white. Any other
          // colour fails and reports its coordinates.
          EXPECT_TRUE(c == RGB(128, 128, 128) || c == RGB(255, 255, 255)) << x << "," << y;
        }
      }
    // More than eight drawn pixels per cell, so a cell left blank apart from a few stray pixels
    // fails.
    EXPECT_GT(normal, 8);
    EXPECT_GT(disabled, 8);  // the dark lines and their shadow
    // The cache hands out one bitmap per kind.
    TBitmap* cached = fc::CachedButtonGlyph(kStockKinds[i]);
    ASSERT_NE(cached, nullptr);
    // A second call for the same kind must return the same pointer, which shows the cache keeps
    // its bitmap and does not load it again.
    EXPECT_EQ(cached, fc::CachedButtonGlyph(kStockKinds[i]));
    EXPECT_TRUE(cached->Equals(&bitmap));
  }
  // The custom kind has no stock picture: the cache returns null for it and its name is empty.
  EXPECT_EQ(fc::CachedButtonGlyph(TButtonKind::bkCustom), nullptr);
  EXPECT_EQ(fc::ButtonEditGlyphName(TButtonKind::bkCustom), "");
}

// A shortcut is the key code plus 8192 for Shift, 16384 for Ctrl and 32768 for Alt, all added
// together. For example, F4 with Ctrl gives 115 + 16384 = 16499, and Enter with all three gives 13
// + 57344 = 57357.
TEST(ButtonEditShortCuts, KeysAndShiftStatesAddUp) {
  struct Case {
    WORD Key;
    TShiftState Shift;
    int Value;
  };
  const Case cases[] = {
      {VK_F4, {}, 115},
      {VK_F4, {ssShift}, 115 + 8192},
      {VK_F4, {ssCtrl}, 115 + 16384},
      {VK_F4, {ssAlt}, 115 + 32768},
      {VK_RETURN, {ssShift, ssCtrl, ssAlt}, 13 + 8192 + 16384 + 32768},
      {'A', {ssCtrl}, 65 + 16384},
  };
  // Only the key is printed on failure, so two failing cases with the same key differ only by
  // their place in the table.
  for (const Case& c : cases) EXPECT_EQ(fc::ShortCutOf(c.Key, c.Shift), c.Value) << c.Key;
  // The text of older window definitions means the same values.
  EXPECT_EQ(TextToShortCut("F4"), 115);
  EXPECT_EQ(TextToShortCut("Ctrl+Enter"), fc::ShortCutOf(VK_RETURN, {ssCtrl}));
}

// The arguments are the edit's width and height, the pair's width, Framed and RightToLeft. In the
// framed left-to-right case the pair spans 83..117 (4 pixels in from the right) and is 18 high.
// Unframed, it sits 1 pixel in from the right and the top. Right to left, it starts at 0.
TEST(ButtonEditPair, StandsByTheEdgeTheFrameLeaves) {
  const struct {
    bool Framed, RightToLeft;
    TRect Bounds;  // in an edit of 121 x 21, for a pair 34 wide
  } cases[] = {
      {true, false, {121 - 34 - 4, 0, 121 - 4, 21 - 3}},
      {false, false, {121 - 34 - 1, 1, 121 - 1, 1 + 21 - 3}},
      {true, true, {0, 0, 34, 21 - 3}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(fc::ButtonPairBounds(121, 21, 34, c.Framed, c.RightToLeft), c.Bounds) << c.Framed << c.RightToLeft;
}

// Sets up a borderless form owning two button edits, Edit and Other, which are freed with it.
// Edit's two button events count into Clicks and AltClicks, and Edit holds the focus by the time
// each test starts.
class ButtonEditTest : public test::HeadlessTest {
 protected:
  ButtonEditTest() {
    Form.SetBorderStyle(bsNone);
    Form.SetBounds(0, 0, 260, 80);
    Edit = new TFcButtonEdit(&Form);
    Edit->SetBounds(8, 8, 200, 21);
    Edit->SetParent(&Form);
    Other = new TFcButtonEdit(&Form);
    Other->SetBounds(8, 40, 200, 21);
    Other->SetParent(&Form);
    // The sender is checked on every main click, so a click that comes through the pair must still
    // name the edit.
    Edit->OnButtonClick = [this](TObject* Sender) {
      EXPECT_EQ(Sender, Edit);
      ++Clicks;
    };
    Edit->OnAltBtnClick = [this](TObject*) { ++AltClicks; };
    Form.Show();
    App.ProcessMessages();
    Edit->SetFocus();
    App.RunFor(50);
  }
  // Each key is followed by 50 ms of message handling, so any click or text change has happened
  // before the test checks it.
  void Key(UINT K) {
    Input.Key(K);
    App.RunFor(50);
  }
  // A left click on a point of a control.
  void ClickAt(TControl* Control, TPoint P) {
    // P is in Control's client coordinates. It goes to the screen and then to the form's client
    // area, because the driver clicks on the form's window.
    Input.Click(Form.Handle(), Form.ScreenToClient(Control->ClientToScreen(P)));
    App.RunFor(100);
  }
  TRect PairOnEdit() {
    TFcButtonPair* pair = Edit->ButtonPair();
    return pair->BoundsRect();
  }
  TForm Form{nullptr};
  TFcButtonEdit* Edit = nullptr;
  TFcButtonEdit* Other = nullptr;
  int Clicks = 0;
  int AltClicks = 0;
  test::TInputDriver Input;
};

// Default values are read from a separate edit with no parent. The geometry is checked on the
// fixture's shown Edit. A shortcut of 115 is F4 with no shift key, and 0 means no shortcut.
TEST_F(ButtonEditTest, ANewEditShowsOneLookupButtonAtItsRightEdge) {
  TFcButtonEdit edit(nullptr);
  EXPECT_EQ(edit.Width(), 121);
  EXPECT_EQ(edit.ButtonKind(), TButtonKind::bkLookup);
  EXPECT_EQ(edit.ButtonNumGlyphs(), 2);
  EXPECT_EQ(edit.ButtonShortCut(), 115);
  EXPECT_EQ(edit.AltBtnShortCut(), 0);
  EXPECT_TRUE(edit.HideButtonsOnReadOnly());
  EXPECT_TRUE(edit.ButtonVisible());
  EXPECT_FALSE(edit.AltBtnVisible());
  EXPECT_TRUE(edit.ButtonGlyph()->Equals(fc::CachedButtonGlyph(TButtonKind::bkLookup)));
  // The pixels are equal but the pointer differs, so the edit holds its own copy and changing its
  // glyph leaves the cache alone.
  EXPECT_NE(edit.ButtonGlyph(), fc::CachedButtonGlyph(TButtonKind::bkLookup));  // a copy

  const TRect pair = PairOnEdit();
  // This is the framed case of ButtonPairBounds: the right edge 4 pixels in, and a height 3 less
  // than the edit.
  EXPECT_EQ(pair.Right, Edit->Width() - 4);
  EXPECT_EQ(pair.Width(), Edit->ButtonWidth());
  EXPECT_EQ(pair.Height(), Edit->Height() - 3);
  EXPECT_EQ(Edit->ButtonPair()->Parent(), Edit);
  EXPECT_EQ(Edit->ButtonPair()->FocusControl(), Edit);
}

TEST_F(ButtonEditTest, F4ClicksTheButtonAndAShortCutsCharacterNeverReachesTheText) {
  Key(VK_F4);
  EXPECT_EQ(Clicks, 1);
  EXPECT_EQ(Edit->Text(), "");
  // A shortcut that types a character: the click, and no character.
  Edit->SetButtonShortCut(fc::ShortCutOf('A', {ssShift}));
  Input.Type("A");
  App.RunFor(50);
  EXPECT_EQ(Clicks, 2);
  EXPECT_EQ(Edit->Text(), "");
  Input.Type("a");
  App.RunFor(50);
  EXPECT_EQ(Edit->Text(), "a");
  // The alternate button's shortcut works only while it shows.
  Edit->SetAltBtnShortCut(VK_F2);
  Key(VK_F2);
  EXPECT_EQ(AltClicks, 0);
  Edit->SetAltBtnVisible(true);
  Key(VK_F2);
  EXPECT_EQ(AltClicks, 1);
}

// Without key editing, no key changes the text. The clipboard is first loaded with "pasted"
// through a plain TEdit, so a paste that got through would show in the text.
TEST_F(ButtonEditTest, WithoutKeyEditingNoKeyChangesTheTextButTheButtonStillWorks) {
  Edit->SetAllowKeyEdit(false);
  Edit->SetText("/music/a.mp3");
  TEdit source(nullptr);
  source.SetParent(&Form);
  source.SetText("pasted");
  source.SelectAll();
  source.CopyToClipboard();
  struct Case {
    const char* What;
    std::function<void()> Press;
    bool Beeps;
  };
  const Case cases[] = {
      {"typing", [&] { Input.Type("x"); }, true},
      {"Backspace", [&] { Input.Key(VK_BACK); }, true},
      {"Delete", [&] { Input.Key(VK_DELETE); }, true},
      {"Ctrl+V", [&] { Input.KeyDown(VK_CONTROL); Input.Key('V'); Input.KeyUp(VK_CONTROL); }, false},
      {"Ctrl+X", [&] { Input.KeyDown(VK_CONTROL); Input.Key('X'); Input.KeyUp(VK_CONTROL); }, false},
      {"Shift+Insert", [&] { Input.KeyDown(VK_SHIFT); Input.Key(VK_INSERT); Input.KeyUp(VK_SHIFT); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    // The whole text is selected before each key, so a typed character, Backspace, Delete, cut or
    // paste would replace all of it if it were let through.
    SendMessage(Edit->Handle(), EM_SETSEL, 0, -1);
    const int beeps = os::BeepCount();
    c.Press();
    App.RunFor(50);
    EXPECT_EQ(Edit->Text(), "/music/a.mp3");
    // The paste and cut cases are not checked for a beep; only typing and the deletion keys are.
    if (c.Beeps) {
      EXPECT_GT(os::BeepCount(), beeps);
    }
  }
  // Both the mouse and F4 still reach the button while key editing is off.
  ClickAt(Edit->ButtonPair(), {5, 5});
  EXPECT_EQ(Clicks, 1);
  Key(VK_F4);
  EXPECT_EQ(Clicks, 2);
}

// A shortcut fires nothing while the pair is hidden. Clearing HideButtonsOnReadOnly shows the pair
// at once, even while the edit stays read-only.
TEST_F(ButtonEditTest, ReadOnlyHidesThePairUnlessAskedToKeepIt) {
  EXPECT_TRUE(Edit->ButtonPair()->Visible());
  Edit->SetReadOnly(true);
  EXPECT_FALSE(Edit->ButtonPair()->Visible());
  Key(VK_F4);
  EXPECT_EQ(Clicks, 0);
  Edit->SetHideButtonsOnReadOnly(false);
  EXPECT_TRUE(Edit->ButtonPair()->Visible());
  Edit->SetHideButtonsOnReadOnly(true);
  Edit->SetReadOnly(false);
  EXPECT_TRUE(Edit->ButtonPair()->Visible());
}

// EM_GETRECT returns the edit's formatting rectangle. Its right edge must stay 2 pixels left of
// the pair, follow a change in the button width, and reach the client width once the pair hides.
TEST_F(ButtonEditTest, TheTextStopsTwoPixelsBeforeThePairOrTakesTheFullWidthWhenItHides) {
  auto textRight = [this] {
    TRect r;
    SendMessage(Edit->Handle(), EM_GETRECT, 0, reinterpret_cast<LPARAM>(&r));
    return r.Right;
  };
  Edit->SetAltBtnVisible(true);
  EXPECT_EQ(textRight(), PairOnEdit().Left - 2);
  Edit->SetButtonWidth(30);
  EXPECT_EQ(textRight(), PairOnEdit().Left - 2);
  // The client width is taken while the pair still shows. The check after going read-only expects
  // the text to span all of it.
  const int full = Edit->ClientWidth();
  Edit->SetReadOnly(true);
  EXPECT_EQ(textRight(), full);
  Edit->SetHideButtonsOnReadOnly(false);
  EXPECT_EQ(textRight(), PairOnEdit().Left - 2);
}

TEST_F(ButtonEditTest, BothButtonsStandSideBySideAndEachFiresItsOwnEvent) {
  Edit->SetAltBtnVisible(true);
  TFcControlButton* main = Edit->GetButton(fc::kMainBtn);
  TFcControlButton* alt = Edit->GetButton(fc::kAltBtn);
  // The main button starts at 0 and the alternate button follows it. The pair is exactly their two
  // widths, and it keeps its right edge 4 pixels in.
  EXPECT_EQ(PairOnEdit().Width(), main->Width() + alt->Width());
  EXPECT_EQ(main->Left(), 0);
  EXPECT_EQ(alt->Left(), main->Width());
  EXPECT_EQ(PairOnEdit().Right, Edit->Width() - 4);
  // Each click lands at 4,4 inside its own button, so each fires only its own event.
  ClickAt(main, {4, 4});
  ClickAt(alt, {4, 4});
  EXPECT_EQ(Clicks, 1);
  EXPECT_EQ(AltClicks, 1);
  // The main button hidden, the alternate one moves to the left of the pair.
  Edit->SetButtonVisible(false);
  EXPECT_EQ(alt->Left(), 0);
  EXPECT_EQ(PairOnEdit().Width(), alt->Width());
}

// Disabling the edit disables both buttons and blocks the shortcut. The edit's colour passes on
// both to the pair and to each button.
TEST_F(ButtonEditTest, TheButtonsFollowTheEditsEnabledStateAndColour) {
  Edit->SetAltBtnVisible(true);
  Edit->SetEnabled(false);
  for (int index : {fc::kMainBtn, fc::kAltBtn}) EXPECT_FALSE(Edit->GetButton(index)->Enabled()) << index;
  Key(VK_F4);
  EXPECT_EQ(Clicks, 0);
  Edit->SetEnabled(true);
  EXPECT_TRUE(Edit->GetButton(fc::kMainBtn)->Enabled());
  Edit->SetColor(clYellow);
  EXPECT_EQ(Edit->ButtonPair()->Color(), clYellow);
  EXPECT_EQ(Edit->GetButton(fc::kAltBtn)->Color(), clYellow);
}

TEST_F(ButtonEditTest, FlatButtonsTakeTheHotColourOnlyWhileTheEditIsFocused) {
  // Other is used because Edit starts focused, so focusing Other and then Edit shows both colour
  // changes. The colour is FlatButtonColor while Other is focused and Other's own colour
  // otherwise.
  Other->SetColor(clWhite);
  Other->SetFlatButtonColor(clAqua);
  Other->SetFlatButtons(true);
  EXPECT_TRUE(Other->ButtonPair()->Flat());
  Other->SetFocus();
  App.RunFor(50);
  EXPECT_EQ(Other->ButtonPair()->Color(), clAqua);
  Edit->SetFocus();
  App.RunFor(50);
  EXPECT_EQ(Other->ButtonPair()->Color(), clWhite);
  Other->SetFlatButtons(false);
  // Turning flat buttons off reaches each button and not only the pair.
  EXPECT_FALSE(Other->GetButton(fc::kMainBtn)->Flat());
}

TEST_F(ButtonEditTest, PressingAButtonFocusesTheEdit) {
  Other->SetFocus();
  App.RunFor(50);
  ASSERT_FALSE(Edit->Focused());
  ClickAt(Edit->ButtonPair()->Button(), {4, 4});
  EXPECT_TRUE(Edit->Focused());
  EXPECT_EQ(Clicks, 1);
  // A control that keeps the focus (taking it back on leaving) abandons the press.
  Other->SetFocus();
  App.RunFor(50);
  // Other's OnExit takes the focus back, so the edit never gets it and the click count stays at 1.
  // The handler is cleared at the end.
  Other->OnExit = [this](TObject*) { Other->SetFocus(); };
  ClickAt(Edit->ButtonPair()->Button(), {4, 4});
  EXPECT_FALSE(Edit->Focused());
  EXPECT_EQ(Clicks, 1);
  Other->OnExit = nullptr;
}

TEST_F(ButtonEditTest, AGlyphOfTheUsersMakesTheKindCustomAndIsStored) {
  TBitmap glyph(12, 12);
  glyph.Canvas()->Brush()->SetColor(clRed);
  glyph.Canvas()->FillRect({2, 2, 10, 10});
  Edit->SetName("Edit");
  // Assigning a bitmap turns the kind into custom, and its picture is written as ButtonGlyph.Data.
  // A stock alternate kind writes only its kind and no glyph.
  Edit->SetButtonGlyph(&glyph);
  EXPECT_EQ(Edit->ButtonKind(), TButtonKind::bkCustom);
  EXPECT_TRUE(Edit->ButtonGlyph()->Equals(&glyph));
  Edit->SetAltBtnKind(TButtonKind::bkFolder);
  EXPECT_TRUE(Edit->AltBtnGlyph()->Equals(fc::CachedButtonGlyph(TButtonKind::bkFolder)));
  const std::string text = WriteComponentText(Edit);
  EXPECT_NE(text.find("ButtonGlyph.Data"), std::string::npos) << text;
  EXPECT_EQ(text.find("AltBtnGlyph"), std::string::npos) << text;
  EXPECT_NE(text.find("AltBtnKind = bkFolder"), std::string::npos) << text;
  // A stock kind again: its glyph, and nothing stored.
  Edit->SetButtonKind(TButtonKind::bkAccept);
  EXPECT_TRUE(Edit->ButtonGlyph()->Equals(fc::CachedButtonGlyph(TButtonKind::bkAccept)));
  EXPECT_EQ(WriteComponentText(Edit).find("ButtonGlyph"), std::string::npos);
  // The drop-down kind is a painted arrow, not a bitmap.
  Edit->SetButtonKind(TButtonKind::bkDropDown);
  EXPECT_TRUE(Edit->ButtonGlyph()->Empty());
  EXPECT_EQ(Edit->GetButton(fc::kMainBtn)->Style(), cbsDropDown);
}

// ShortCutText and FlatButtonParentColor from older definitions are read but never written.
// Ctrl+Enter is 13 + 16384 = 16397, and it comes back as a number.
TEST_F(ButtonEditTest, OlderDefinitionsGiveTheirShortCutsAsTextAndAreNotWrittenBack) {
  TFcButtonEdit edit(nullptr);
  ReadComponentText(&edit, R"(object Edit: TFcButtonEdit
  ButtonShortCutText = 'Ctrl+Enter'
  AltBtnShortCutText = 'Shift+F4'
  FlatButtonParentColor = True
  AltBtnVisible = True
end
)");
  EXPECT_EQ(edit.ButtonShortCut(), fc::ShortCutOf(VK_RETURN, {ssCtrl}));
  EXPECT_EQ(edit.AltBtnShortCut(), fc::ShortCutOf(VK_F4, {ssShift}));
  EXPECT_TRUE(edit.AltBtnVisible());
  const std::string text = WriteComponentText(&edit);
  EXPECT_EQ(text.find("ShortCutText"), std::string::npos) << text;
  EXPECT_EQ(text.find("FlatButtonParentColor"), std::string::npos) << text;
  EXPECT_NE(text.find("ButtonShortCut = 16397"), std::string::npos) << text;
}

TEST_F(ButtonEditTest, AnEditLowerThanItsFontGrowsToTheFontsHeight) {
  Edit->SetAutoSize(false);
  // A height of 8 set with AutoSize off still rises to MinHeightForFont. The pair follows and
  // stays 3 less than the new height.
  Edit->SetHeight(8);
  EXPECT_EQ(Edit->Height(), MinHeightForFont(Edit->Font()));
  EXPECT_EQ(PairOnEdit().Height(), Edit->Height() - 3);
}

}  // namespace

namespace {

// The eight stock glyphs four times their size, on a white ground: the pictures themselves.
TEST(ButtonEditGlyphs, TheStockGlyphsLookAsKept) {
  // The sheet has two columns and four rows of 88 x 44 cells. Each glyph is stretched four times
  // to 80 x 40 with a 4 and 2 pixel margin. For example, i = 5 lands at x = 88 + 4 = 92 and y = 2
  // * 44 + 2 = 90.
  TPixels sheet(2 * 88, 4 * 44);
  TCanvas canvas;
  canvas.SetHandle(sheet.DC);
  for (int i = 0; i < 8; ++i) {
    const int x = (i % 2) * 88 + 4, y = (i / 2) * 44 + 2;
    canvas.StretchDraw({x, y, x + 80, y + 40}, fc::CachedButtonGlyph(kStockKinds[i]));
  }
  // The canvas lets go of the sheet's DC before the sheet is compared.
  canvas.SetHandle(nullptr);
  EXPECT_TRUE(test::MatchesSnapshot(*sheet.Surface, "button-edit-glyphs"));
}

// A two-button edit and an edit of each kind, as a window shows them.
TEST_F(ButtonEditTest, TheButtonsLookAsKept) {
  // The form is enlarged for four rows of edits 28 apart from y 36 and two columns 104 apart.
  // Other is hidden so it does not overlap the rows.
  Form.SetBounds(0, 0, 220, 150);
  Edit->SetAltBtnKind(TButtonKind::bkFolder);
  Edit->SetAltBtnVisible(true);
  Other->SetVisible(false);
  for (int i = 0; i < 8; ++i) {
    // Each new edit is owned by the form and freed with it.
    auto* edit = new TFcButtonEdit(&Form);
    edit->SetBounds(8 + (i % 2) * 104, 36 + (i / 2) * 28, 96, 21);
    edit->SetButtonKind(kStockKinds[i]);
    edit->SetParent(&Form);
  }
  Form.SetFocus();
  App.RunFor(100);
  EXPECT_TRUE(test::MatchesSnapshot(App.Presenter().Snapshot(Form.Handle()), "button-edits"));
}

}  // namespace
