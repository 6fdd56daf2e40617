// The framed edit and the framed memo: state colours and the colour bookkeeping, the hot
// frame, the drop button in the non-client area and its keys, Enter as Tab, the stored rules,
// the memo's caret column and wheel, and a picture of edits in their states.
#include <gtest/gtest.h>

#include <memory>

#include "controls/input/FcEdit.h"
#include "platform/classes/Filer.h"
#include "platform/classes/TypeInfo.h"
#include "platform/gdi/Surface.h"
#include "platform/os/Cursors.h"
#include "platform/os/Input.h"
#include "platform/os/Messages.h"
#include "platform/os/ScrollBars.h"
#include "platform/os/SystemMetrics.h"
#include "tests/support/HeadlessApp.h"
#include "tests/support/InputDriver.h"
#include "tests/support/Snapshot.h"

namespace {

// An edit with a drop button, as the date and spin edits make one.
class TDropEdit : public TFcEdit {
 public:
  using TFcEdit::TFcEdit;
  using TFcCustomEdit::SetButtonState;
  // Drops counts the calls to DropDown, for the key and click tests.
  int Drops = 0;
  bool WasPressed = false;
  void DropDown() override {
    ++Drops;
    // This is read before the base DropDown runs. It is true only when the button is already drawn
    // pressed and the edit already counts as dropped down.
    WasPressed = ButtonState() == dbsPressed && DroppedDown();
    TFcEdit::DropDown();
  }
};

class FcEditTest : public test::HeadlessTest {
 protected:
  // Each test builds its own borderless 320 by 240 form, which owns every control Add makes.
  FcEditTest() : Form(std::make_unique<TForm>(nullptr)) {
    Form->SetBorderStyle(bsNone);
    Form->SetBounds(0, 0, 320, 240);
  }
  template <class C>
  C* Add(int Left, int Top, int Width = 120, int Height = 21) {
    auto* c = new C(Form.get());
    c->SetParent(Form.get());
    c->SetBounds(Left, Top, Width, Height);
    return c;
  }
  void ShowForm() {
    Form->Show();
    // Handling the pending messages after Show lets the edits get their windows before focus,
    // input or snapshots.
    App.ProcessMessages();
  }
  void Key(UINT K) {
    Input.Key(K);
    App.RunFor(50);
  }
  std::unique_ptr<TForm> Form;
  test::TInputDriver Input;
};

TEST_F(FcEditTest, TheStateColoursFollowTheirOrder) {
  struct Case {
    bool Enabled, Focused, ReadOnly, ReadOnlyOnFocus;
    TColor Expected;
  };
  // Disabled gives clBtnFace even when read-only. Focused and editable, or focused read-only
  // without ReadOnlyOnFocus, gives the focus colour. Focused read-only with ReadOnlyOnFocus, and
  // any unfocused read-only edit, give clInfoBk. The rest give clWindow.
  const Case cases[] = {
      {false, false, false, false, clBtnFace}, {false, false, true, true, clBtnFace},
      {true, true, false, false, clYellow},    {true, true, true, false, clYellow},
      {true, true, true, true, clInfoBk},      {true, false, true, false, clInfoBk},
      {true, false, true, true, clInfoBk},     {true, false, false, false, clWindow},
  };
  auto* other = Add<TFcEdit>(8, 40);
  for (const Case& c : cases) {
    // Replacing Form frees the previous form and all its edits, so no state carries from one case
    // to the next.
    Form = std::make_unique<TForm>(nullptr);
    auto* edit = Add<TFcEdit>(8, 8);
    other = Add<TFcEdit>(8, 40);
    ShowForm();
    edit->SetFocusColor(clYellow);
    edit->SetReadOnly(c.ReadOnly);
    edit->SetReadOnlyColorOnFocus(c.ReadOnlyOnFocus);
    // The focus is set before the edit is disabled, so the disabled cases show that disabling
    // overrides a focused colour.
    if (c.Focused) edit->SetFocus();
    else other->SetFocus();
    edit->SetEnabled(c.Enabled);
    App.ProcessMessages();
    EXPECT_EQ(edit->Color(), c.Expected) << c.Enabled << c.Focused << c.ReadOnly << c.ReadOnlyOnFocus;
  }
}

TEST_F(FcEditTest, AnOutsideColourChangeCarriesTheFocusColourOnlyWhenItWasTheRestingColour) {
  auto* same = Add<TFcEdit>(8, 8);
  auto* different = Add<TFcEdit>(8, 40);
  different->SetFocusColor(clYellow);
  ShowForm();
  // same's focus colour equals its colour, so SetColor carries it to red. different has its own
  // yellow, which stays, while NormalColor records red.
  same->SetColor(clRed);
  different->SetColor(clRed);
  EXPECT_EQ(same->FocusColor(), clRed);
  EXPECT_EQ(different->FocusColor(), clYellow);
  EXPECT_EQ(different->NormalColor(), clRed);
  // Focus and back: the edit's own colour changes leave the bookkeeping alone.
  different->SetFocus();
  App.ProcessMessages();
  EXPECT_EQ(different->Color(), clYellow);
  same->SetFocus();
  App.ProcessMessages();
  EXPECT_EQ(different->Color(), clRed);
  EXPECT_EQ(different->FocusColor(), clYellow);
}

TEST_F(FcEditTest, HotTrackingForcesAllSidesAtRunTimeButNotWhileLoading) {
  auto* edit = Add<TFcEdit>(8, 8);
  edit->SetFrameSides(TSides{sdLeft});
  // At run time, turning hot tracking on shows the frame and widens FrameSides to AllSides.
  edit->SetFrameHotTrack(true);
  EXPECT_TRUE(edit->FrameVisible());
  EXPECT_EQ(edit->FrameSides(), AllSides);

  TForm loaded(nullptr);
  // While loading from text, FrameHotTrack does not widen the sides, so E keeps [sdLeft].
  ReadComponentText(&loaded, R"(object F: TForm
  object E: TFcEdit
    FrameSides = [sdLeft]
    FrameHotTrack = True
  end
  object Old: TFcEdit
    FrameFlat = True
    FrameFocusStyle = fsRaised
    FrameFlatStyle = fsLowered
  end
end
)");
  auto* e = static_cast<TFcEdit*>(loaded.FindComponent("E"));
  EXPECT_EQ(e->FrameSides(), TSides{sdLeft});
  EXPECT_TRUE(e->FrameVisible());
  // The earlier versions' names are read into today's properties.
  auto* old = static_cast<TFcEdit*>(loaded.FindComponent("Old"));
  // The older names map as follows: FrameFlat True becomes FrameHotTrack, FrameFocusStyle becomes
  // FrameHotStyle, and FrameFlatStyle fsLowered is read as FrameStyle fsStatus.
  EXPECT_TRUE(old->FrameHotTrack());
  EXPECT_EQ(old->FrameStyle(), fsStatus);
  EXPECT_EQ(old->FrameHotStyle(), fsRaised);
  // Writing the form back emits the current names only, so no FrameFlat line appears.
  EXPECT_EQ(WriteComponentText(&loaded).find("FrameFlat"), std::string::npos);
}

TEST_F(FcEditTest, TheFocusColourIsStoredOnlyWhenItDiffersFromTheColour) {
  auto* edit = Add<TFcEdit>(8, 8);
  edit->SetName("E");
  edit->SetFocusColor(TColor(0xFFFFFF));  // clWindow's RGB: no own value
  EXPECT_EQ(WriteComponentText(Form.get()).find("FocusColor"), std::string::npos);
  edit->SetFocusColor(clYellow);
  EXPECT_NE(WriteComponentText(Form.get()).find("FocusColor"), std::string::npos);
  edit->SetEnabled(false);
  edit->SetColor(clRed);
  // The search uses the two leading spaces, so the "FocusColor = " line cannot match. A colour set
  // while the edit is disabled is not written.
  EXPECT_EQ(WriteComponentText(Form.get()).find("  Color = "), std::string::npos) << "not while disabled";
}

TEST_F(FcEditTest, AFrameControllerImposesItsSettingsWhichAreThenNotStored) {
  auto* controller = new TFcFrameController(Form.get());
  controller->SetFrameVisible(true);
  controller->SetFrameColor(clRed);
  controller->SetFocusColor(clYellow);
  auto* edit = Add<TFcEdit>(8, 8);
  edit->SetName("E");
  auto* memo = Add<TFcMemo>(8, 40, 120, 40);
  memo->SetName("M");
  // Both the edit and the memo take the controller's frame and focus settings.
  edit->SetFrameController(controller);
  memo->SetFrameController(controller);
  EXPECT_TRUE(edit->FrameVisible());
  EXPECT_EQ(edit->FrameColor(), clRed);
  EXPECT_EQ(edit->FocusColor(), clYellow);
  EXPECT_EQ(memo->FrameColor(), clRed);
  std::string text = WriteComponentText(edit) + WriteComponentText(memo);
  // Values that come from the controller are not written with either control.
  EXPECT_EQ(text.find("FrameColor"), std::string::npos) << text;
  EXPECT_EQ(text.find("FocusColor"), std::string::npos) << text;
  // Without its member the edit keeps and stores its own value.
  edit->SetFrameControllerNotifications(AllFrameControllerNotifications - TFcFrameControllerNotifications{fcpFrameColor});
  edit->SetFrameColor(clBlue);
  controller->SetFrameColor(clGreen);
  EXPECT_EQ(edit->FrameColor(), clBlue);
  EXPECT_EQ(memo->FrameColor(), clGreen);
  text = WriteComponentText(edit);
  EXPECT_NE(text.find("FrameColor = clBlue"), std::string::npos) << text;
  delete controller;
  // Deleting the controller clears both controls' references to it.
  EXPECT_EQ(edit->FrameController(), nullptr);
  EXPECT_EQ(memo->FrameController(), nullptr);
}

TEST_F(FcEditTest, F4UnderAnyShiftAndDownWithAltAloneOpenTheDropButton) {
  auto* edit = Add<TDropEdit>(8, 8);
  edit->SetDropButtonVisible(true);
  ShowForm();
  edit->SetFocus();
  App.ProcessMessages();
  struct Case {
    UINT Key;
    std::vector<UINT> Shifts;
    bool Opens;
  };
  // F4 opens under any modifiers. Down opens only with Alt alone.
  const Case cases[] = {
      {VK_F4, {}, true},           {VK_F4, {VK_SHIFT}, true},          {VK_F4, {VK_CONTROL}, true},
      {VK_F4, {VK_MENU}, true},    {VK_F4, {VK_SHIFT, VK_CONTROL}, true}, {VK_DOWN, {}, false},
      {VK_DOWN, {VK_MENU}, true},  {VK_DOWN, {VK_SHIFT}, false},       {VK_DOWN, {VK_MENU, VK_SHIFT}, false},
      {VK_DOWN, {VK_CONTROL}, false},
  };
  for (const Case& c : cases) {
    const int before = edit->Drops;
    // The modifiers are released before the run, so each case starts with no key held.
    for (UINT s : c.Shifts) Input.KeyDown(s);
    Input.Key(c.Key);
    for (UINT s : c.Shifts) Input.KeyUp(s);
    App.RunFor(50);
    EXPECT_EQ(edit->Drops - before, c.Opens ? 1 : 0) << c.Key << " with " << c.Shifts.size() << " shifts";
  }
  // WasPressed was true during at least one drop. After all the drops, the button is up and the
  // edit is no longer dropped down.
  EXPECT_TRUE(edit->WasPressed);
  EXPECT_EQ(edit->ButtonState(), dbsUp);
  EXPECT_FALSE(edit->DroppedDown());
}

TEST_F(FcEditTest, TheDropButtonTakesClicksInTheNonClientAreaWithTheArrowCursor) {
  auto* edit = Add<TDropEdit>(8, 8);
  auto* other = Add<TFcEdit>(8, 40);
  const int plain = edit->ClientWidth();
  edit->SetDropButtonVisible(true);
  ShowForm();
  other->SetFocus();
  App.ProcessMessages();
  // The button takes one scroll-bar width out of the client area.
  EXPECT_EQ(edit->ClientWidth(), plain - GetSystemMetrics(SM_CXVSCROLL));
  // x at ClientWidth + 5 lies just right of the client area, on the button. The point is converted
  // through screen coordinates into the form's client coordinates, which Input uses with the
  // form's handle.
  const TPoint button = Form->ScreenToClient(edit->ClientToScreen({edit->ClientWidth() + 5, 8}));
  Input.MoveTo(Form->Handle(), button);
  App.RunFor(50);
  EXPECT_TRUE(edit->MouseOverButton());
  // Over the button the cursor is the arrow rather than the text cursor.
  EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_ARROW));
  Input.Click(Form->Handle(), button);
  App.RunFor(50);
  EXPECT_EQ(edit->Drops, 1);
  // Before the click, other held the focus.
  EXPECT_TRUE(edit->Focused()) << "the press focuses the edit first";
  Input.Click(Form->Handle(), button, test::TInputDriver::TButton::Right);
  App.RunFor(50);
  // A right click on the button does not drop down.
  EXPECT_EQ(edit->Drops, 1);
  // Over the text: the text cursor, and no drop-down.
  Input.Click(Form->Handle(), Form->ScreenToClient(edit->ClientToScreen({10, 8})));
  App.RunFor(50);
  EXPECT_FALSE(edit->MouseOverButton());
  EXPECT_EQ(edit->Drops, 1);
}

TEST_F(FcEditTest, ALongTextStaysLeftOfTheDropButton) {
  auto* full = Add<TDropEdit>(8, 8);
  auto* empty = Add<TDropEdit>(8, 40);
  for (TDropEdit* e : {full, empty}) e->SetDropButtonVisible(true);
  ShowForm();
  full->SetFocus();
  Input.Type(std::string(40, 'W'));  // typed: only the client area paints again
  App.RunFor(50);
  const gdi::TSurface shot = App.Presenter().Snapshot(Form->Handle());
  // The button's column: the last scroll-bar width inside the 2-pixel border.
  const int buttonLeft = 8 + 120 - 2 - GetSystemMetrics(SM_CXVSCROLL);
  // The two edits sit at tops 8 and 40, 32 pixels apart, so row y of full is compared with row y +
  // 32 of empty at the same x. Rows 10 to 26 lie inside the 2-pixel borders of an edit 21 high.
  int inked = 0;
  for (int y = 10; y < 27; ++y) {
    for (int x = buttonLeft; x < 8 + 120 - 2; ++x)
      EXPECT_EQ(shot.Get(x, y), shot.Get(x, y + 32)) << "the button column at " << x << "," << y;
    // In the 8 columns left of the button, differing pixels are counted.
    for (int x = buttonLeft - 8; x < buttonLeft; ++x) inked += shot.Get(x, y) != shot.Get(x, y + 32);
  }
  EXPECT_GT(inked, 0) << "the text runs up to the button";
}

TEST_F(FcEditTest, ReadOnlyDropsTheDropButtonAndOnlyAWantedOneComesBack) {
  auto* edit = Add<TDropEdit>(8, 8);
  ShowForm();
  const int plain = edit->ClientWidth();
  edit->SetDropButtonVisible(true);
  EXPECT_LT(edit->ClientWidth(), plain);
  edit->SetReadOnly(true);
  // ShowDropButton needs both a wanted button and an editable edit.
  EXPECT_FALSE(edit->ShowDropButton());
  EXPECT_EQ(edit->ClientWidth(), plain) << "the text takes the button's room";
  edit->SetReadOnly(false);
  EXPECT_TRUE(edit->ShowDropButton());
  EXPECT_LT(edit->ClientWidth(), plain);

  auto* none = Add<TDropEdit>(8, 40);
  none->SetReadOnly(true);
  // none never asked for a button, so leaving read-only does not give it one.
  none->SetReadOnly(false);
  EXPECT_FALSE(none->ShowDropButton());
  // Asking for a button while read-only waits for the edit to become editable.
  none->SetReadOnly(true);
  none->SetDropButtonVisible(true);
  EXPECT_FALSE(none->ShowDropButton());
  none->SetReadOnly(false);
  EXPECT_TRUE(none->ShowDropButton());
}

TEST_F(FcEditTest, WithTabOnEnterEnterMovesOnAndNeverReachesTheEdit) {
  auto* edit = Add<TFcEdit>(8, 8);
  auto* next = Add<TFcEdit>(8, 40);
  edit->SetTabOnEnter(true);
  std::vector<char32_t> seen;
  edit->OnKeyPress = [&](TObject*, char32_t& Key) { seen.push_back(Key); };
  int changes = 0;
  edit->OnChange = [&](TObject*) { ++changes; };
  ShowForm();
  edit->SetFocus();
  App.ProcessMessages();
  Key(VK_RETURN);
  EXPECT_TRUE(next->Focused()) << "the posted Tab moves the focus as a typed one";
  // Enter is turned into a Tab, so the edit's text, and with it OnChange, is untouched.
  EXPECT_EQ(changes, 0);
  edit->SetFocus();
  App.ProcessMessages();
  edit->SetTabOnEnter(false);
  Key(VK_RETURN);
  // With TabOnEnter off, Enter leaves the focus where it is.
  EXPECT_TRUE(edit->Focused());
}

TEST_F(FcEditTest, AMaskErrorTakesTheMessageOfOnMaskErrorOrTheEditsOwn) {
  auto* edit = Add<TFcEdit>(8, 8);
  // The mask wants two digits, a literal colon and two digits, keeps the literals in the text and
  // shows blanks as "_". The single typed "1" leaves it incomplete, so ValidateEdit raises in
  // every case.
  edit->SetEditMask("00:00;1;_");
  ShowForm();
  edit->SetFocus();
  App.ProcessMessages();
  Input.Type("1");
  App.RunFor(50);
  const struct {
    const char* Given;  // nullptr: no handler
    const char* Raised;
  } cases[] = {{nullptr, SMaskEditErr}, {"", SMaskEditErr}, {"时间不对", "时间不对"}};
  for (const auto& c : cases) {
    if (c.Given) edit->OnMaskError = [&c](TObject*, std::string& Message) { Message = c.Given; };
    else edit->OnMaskError = nullptr;
    try {
      edit->ValidateEdit();
      ADD_FAILURE() << "no mask error";
    } catch (const EDBEditError& e) {
      EXPECT_EQ(std::string(e.Message()), c.Raised);
    }
  }
}

TEST_F(FcEditTest, TheMemoMovesToAColumnOnlyWithinItsLine) {
  auto* memo = Add<TFcMemo>(8, 8, 200, 100);
  std::vector<std::pair<int, int>> told;
  ShowForm();
  memo->Lines()->SetText("abc\r\nde");
  memo->OnLineColChange = [&](TObject*, int Line, int Column) { told.push_back({Line, Column}); };
  memo->SetSelStart(0);
  // Columns count from 1. "abc" has 3 characters, so column 4 is just after "c" and 5 is pulled
  // back to 4. The second call lands on the same place and adds no report to told.
  memo->SetColumn(4);  // the end + 1
  EXPECT_EQ(memo->GetColumn(), 4);
  EXPECT_EQ(memo->GetLine(), 1);
  memo->SetColumn(5);  // past it
  EXPECT_EQ(memo->GetColumn(), 4);
  EXPECT_EQ(told, (std::vector<std::pair<int, int>>{{1, 4}}));
  memo->SetLine(2);
  memo->SetColumn(3);
  EXPECT_EQ(memo->GetLine(), 2);
  EXPECT_EQ(memo->GetColumn(), 3);
}

TEST_F(FcEditTest, TheMemoWheelScrollsLinesOrAPagePerNotch) {
  auto* memo = Add<TFcMemo>(8, 8, 200, 60);
  ShowForm();
  std::string text;
  // Forty lines give the 60-pixel memo room to scroll.
  for (int i = 0; i < 40; ++i) text += "line " + std::to_string(i) + "\r\n";
  memo->SetText(text);
  auto first = [&] { return static_cast<int>(SendMessage(memo->Handle(), EM_GETFIRSTVISIBLELINE, 0, 0)); };
  // The wheel delta goes in the high word of wParam, and a negative delta scrolls down.
  auto wheel = [&](int Delta) { SendMessage(memo->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(Delta)), 0); };
  wheel(-60);
  // -60 is half of WHEEL_DELTA (120), so nothing moves yet.
  EXPECT_EQ(first(), 0) << "less than a notch";
  wheel(-WHEEL_DELTA);
  // One notch at the default of 3 lines per notch moves 3 lines.
  EXPECT_EQ(first(), 3);
  SystemParametersInfo(SPI_SETWHEELSCROLLLINES, WHEEL_PAGESCROLL, nullptr, 0);
  // EM_SCROLL returns the number of lines scrolled in its low word. Scrolling a page down and back
  // up measures a page and leaves the first line at 3.
  const int page = static_cast<int>(LOWORD(SendMessage(memo->Handle(), EM_SCROLL, SB_PAGEDOWN, 0)));
  SendMessage(memo->Handle(), EM_SCROLL, SB_PAGEUP, 0);
  wheel(-WHEEL_DELTA);
  // The setting goes back to 3 before the check, so a failing check cannot leave page scrolling
  // set.
  SystemParametersInfo(SPI_SETWHEELSCROLLLINES, 3, nullptr, 0);
  EXPECT_EQ(first(), 3 + page);
  wheel(2 * WHEEL_DELTA);
  // Two notches up at 3 lines each move 6 lines: 3 + page - 6 = page - 3.
  EXPECT_EQ(first(), page - 3);
}

TEST_F(FcEditTest, TheMemoPaintsItsFrameAndTurnsItHotWithTheFocusOrTheMouse) {
  auto* memo = Add<TFcMemo>(8, 8, 200, 60);
  auto* other = Add<TFcEdit>(8, 100);
  memo->SetFrameColor(clRed);
  memo->SetFrameHotColor(clBlue);
  memo->SetFrameHotTrack(true);
  ShowForm();
  other->SetFocus();
  App.ProcessMessages();
  // The point (8, 30) in form coordinates lies on the memo's left edge, within its rows 8 to 68.
  auto edge = [&] { return gdi::ColorOfPixel(App.Presenter().Snapshot(Form->Handle()).Get(8, 30)); };
  EXPECT_EQ(edge(), RGB(255, 0, 0)) << "the frame at rest";
  memo->SetFocus();
  App.ProcessMessages();
  EXPECT_EQ(edge(), RGB(0, 0, 255)) << "focused";
  other->SetFocus();
  App.ProcessMessages();
  EXPECT_EQ(edge(), RGB(255, 0, 0));
  // (100, 30) lies inside the memo, so the mouse alone turns the frame hot.
  Input.MoveTo(Form->Handle(), {100, 30});
  App.RunFor(50);
  EXPECT_EQ(edge(), RGB(0, 0, 255)) << "under the mouse";
}

TEST_F(FcEditTest, ThePictureOfEditsInTheirStatesAndFrames) {
  Form->SetColor(clBtnFace);
  auto* plain = Add<TFcEdit>(8, 8);
  plain->SetText("plain");
  auto* flat = Add<TFcEdit>(8, 36);
  flat->SetFrameVisible(true);
  flat->SetText("flat frame");
  auto* bold = Add<TFcEdit>(8, 64);
  bold->SetFrameVisible(true);
  bold->SetFrameStyle(fsFlatBold);
  bold->SetFrameColor(clNavy);
  bold->SetText("bold frame");
  auto* ro = Add<TFcEdit>(8, 92);
  ro->SetReadOnly(true);
  ro->SetText("read-only");
  auto* off = Add<TFcEdit>(8, 120);
  off->SetEnabled(false);
  off->SetText("disabled");
  // The drop button's classic cases: up, pressed, disabled, flat at rest, flat and hot.
  auto* up = Add<TDropEdit>(150, 8);
  up->SetDropButtonVisible(true);
  up->SetText("a long text under the button");
  auto* pressed = Add<TDropEdit>(150, 36);
  pressed->SetDropButtonVisible(true);
  auto* disabled = Add<TDropEdit>(150, 64);
  disabled->SetDropButtonVisible(true);
  disabled->SetEnabled(false);
  auto* flatRest = Add<TDropEdit>(150, 92);
  flatRest->SetDropButtonVisible(true);
  flatRest->SetFlatButtons(true);
  auto* flatHot = Add<TDropEdit>(150, 120);
  flatHot->SetDropButtonVisible(true);
  flatHot->SetFlatButtons(true);
  flatHot->SetFlatButtonColor(clSkyBlue);
  auto* memo = Add<TFcMemo>(8, 150, 262, 60);
  memo->SetFrameVisible(true);
  memo->SetFrameStyle(fsRaised);
  memo->Lines()->SetText("first line\r\nsecond line");
  // Every frame style, and the hot frame of an edit under the mouse.
  for (int style = fsNone; style <= fsLastFrameStyle; ++style) {
    auto* framed = Add<TFcEdit>(290, 4 + style * 21, 120, 19);
    framed->SetFrameVisible(true);
    framed->SetFrameStyle(static_cast<TFrameStyle>(style));
    framed->SetText(classes::GetEnumName(EnumInfo(TFrameStyle{}), style));
  }
  auto* hot = Add<TFcEdit>(8, 216, 262, 19);
  hot->SetFrameHotTrack(true);
  hot->SetFrameHotColor(clRed);
  hot->SetText("hot frame under the mouse");
  Form->SetWidth(420);
  ShowForm();
  // The pressed state is set after Show, so the snapshot shows it pressed without a click.
  pressed->SetButtonState(dbsPressed);
  flatHot->SetFocus();
  // (200, 225) lies inside hot, which spans x 8 to 270 and y 216 to 235, while flatHot holds the
  // focus.
  Input.MoveTo(Form->Handle(), {200, 225});
  App.RunFor(50);
  EXPECT_TRUE(test::MatchesSnapshot(App.Presenter().Snapshot(Form->Handle()), "framed-edits", 24, 150));
}

}  // namespace
