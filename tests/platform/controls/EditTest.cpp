/*
 * Exercises the single-line edit control through simulated keys and mouse, edit window messages
 * and the TEdit methods: typing, selection, scrolling, clipboard, undo, limits, password,
 * read-only, character case, sizing, caret, cue banner and snapshots. The fixture puts two edits
 * on the form, counts the first one's OnChange calls in Changes, and empties the clipboard before
 * and after each test. Keyboard tests call Focus first, because keys go to the focused window.
 * CharPoint asks the edit where a character sits, so clicks and drags land on chosen characters
 * whatever the font.
 */
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/controls/StdCtrls.h"
#include "platform/os/Clipboard.h"
#include "platform/os/Focus.h"
#include "platform/os/SystemMetrics.h"
#include "tests/platform/controls/ControlFixtures.h"
#include "tests/support/ClipboardText.h"
#include "tests/support/Snapshot.h"

namespace {

using namespace ctltest;

// Writes CF_TEXT straight through the Win32 clipboard, apart from the controls code under test. An
// ASSERT failure returns only from this helper. The copy includes the terminating zero, hence size
// + 1.
void SetClipboardText(const std::string& text) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
  std::memcpy(GlobalLock(mem), text.c_str(), text.size() + 1);
  GlobalUnlock(mem);
  SetClipboardData(CF_TEXT, mem);
  CloseClipboard();
}

class EditTest : public ControlTest {
 protected:
  EditTest() {
    Edit = Make<TEdit>(Form, "Edit1", Bounds(10, 10, 150, 21));
    // Counts every change notification, whether it comes from typing or from SetText.
    Edit->OnChange = [this](TObject*) { ++Changes; };
    Other = Make<TEdit>(Form, "Edit2", Bounds(10, 50, 150, 21));
    // Starts each test with an empty clipboard, so text left by another test cannot be read back.
    os::ResetClipboard();
  }
  ~EditTest() override { os::ResetClipboard(); }
  // Shows the form with the first edit focused.
  void Focus() {
    ShowForm();
    Edit->SetFocus();
    Pump();
  }
  void Keys(std::initializer_list<UINT> keys) {
    for (UINT k : keys) Input.Key(k);
    Pump();
  }
  // Holds the modifier down across all the keys, as Ctrl+C or Shift+End are pressed by hand.
  void WithKey(UINT modifier, std::initializer_list<UINT> keys) {
    Input.KeyDown(modifier);
    for (UINT k : keys) Input.Key(k);
    Input.KeyUp(modifier);
    Pump();
  }
  // Returns the selection as (start, length).
  std::pair<int, int> Sel() { return {Edit->SelStart(), Edit->SelLength()}; }
  // The client point of a character's left edge in the first edit.
  TPoint CharPoint(int index) {
    // EM_POSFROMCHAR packs the client x and y into one result, which LParamToPoint splits.
    LRESULT p = SendMessage(Edit->Handle(), EM_POSFROMCHAR, static_cast<WPARAM>(index), 0);
    return LParamToPoint(p);
  }

  TEdit* Edit;
  TEdit* Other;
  int Changes = 0;
};

TEST_F(EditTest, TypingInsertsAtTheCaretAndTellsOfEachChange) {
  Focus();
  Input.Type("hello");
  Pump();
  EXPECT_EQ(Edit->Text(), "hello");
  // One change for each of the five typed characters.
  EXPECT_EQ(Changes, 5);
  EXPECT_TRUE(Edit->Modified());
  Keys({VK_LEFT, VK_LEFT});
  Input.Type("XY");
  Pump();
  EXPECT_EQ(Edit->Text(), "helXYlo");
  // Two Lefts put the caret at 3 in "hello", and inserting "XY" leaves it at 5.
  EXPECT_EQ(Sel(), std::make_pair(5, 0));
  Keys({VK_BACK, VK_DELETE});
  // Backspace removes the Y before the caret, giving "helXlo" with the caret at 4. Delete removes
  // the l after it.
  EXPECT_EQ(Edit->Text(), "helXo");
  // Setting the text is a change too, but not a modification by the user.
  Edit->SetText("new");
  EXPECT_FALSE(Edit->Modified());
  // The count is 5 typed + 2 typed + Backspace + Delete + SetText = 10.
  EXPECT_EQ(Changes, 10);
}

TEST_F(EditTest, ChangeNotificationReachesTheParentAsEnChange) {
  std::vector<WORD> codes;
  // Wraps the form's window procedure to watch WM_COMMAND from the edit, and chains to the old one
  // so the form still handles every message.
  Form->WindowProc = [this, &codes, old = Form->WindowProc](TMessage& M) {
    if (M.Msg == WM_COMMAND && reinterpret_cast<HWND>(M.LParam) == Edit->Handle()) codes.push_back(HIWORD(M.WParam));
    old(M);
  };
  Focus();
  Input.Type("a");
  Pump();
  EXPECT_NE(std::find(codes.begin(), codes.end(), EN_CHANGE), codes.end());
  EXPECT_EQ(Changes, 1);
}

TEST_F(EditTest, AHandlerMayFreeTheEditItIsToldAbout) {
  Focus();
  // Nulls Edit before deleting it, so nothing later in the test reaches the freed edit. The second
  // typed character then has no edit to go to.
  Edit->OnChange = [this](TObject*) {
    TEdit* doomed = Edit;
    Edit = nullptr;
    delete doomed;
  };
  Input.Type("ab");
  Pump();
  EXPECT_EQ(Edit, nullptr);
  // Other keeps its first text, so the keystroke after the delete did not move to it.
  EXPECT_EQ(Other->Text(), "Edit2");
}

TEST_F(EditTest, KeyboardSelectionWithShiftAndCtrl) {
  Edit->SetText("one two three");
  Focus();
  Edit->SetSelStart(0);
  WithKey(VK_SHIFT, {VK_RIGHT, VK_RIGHT});
  EXPECT_EQ(Sel(), std::make_pair(0, 2));
  EXPECT_EQ(Edit->SelText(), "on");
  Keys({VK_RIGHT});  // collapses to the end of the selection
  EXPECT_EQ(Sel(), std::make_pair(2, 0));
  WithKey(VK_CONTROL, {VK_RIGHT});
  // Ctrl+Right moves from 2 to 4, the start of "two".
  EXPECT_EQ(Sel(), std::make_pair(4, 0));
  Input.KeyDown(VK_CONTROL);
  Input.KeyDown(VK_SHIFT);
  Input.Key(VK_RIGHT);
  Input.KeyUp(VK_SHIFT);
  Input.KeyUp(VK_CONTROL);
  Pump();
  // Ctrl+Shift+Right extends from 4 to 8, through the following space.
  EXPECT_EQ(Edit->SelText(), "two ");
  WithKey(VK_SHIFT, {VK_END});
  EXPECT_EQ(Edit->SelText(), "two three");
  Keys({VK_HOME});
  EXPECT_EQ(Sel(), std::make_pair(0, 0));
  WithKey(VK_CONTROL, {'A'});
  // Ctrl+A selects all 13 characters of "one two three".
  EXPECT_EQ(Sel(), std::make_pair(0, 13));
}

TEST_F(EditTest, TabbingInSelectsAllButClickingPlacesTheCaret) {
  Edit->SetText("abc");
  Other->SetText("defgh");
  Focus();
  Input.Key(VK_TAB);
  Pump();
  EXPECT_EQ(FindControl(GetFocus()), Other);
  // Tabbing in selects all of "defgh" while AutoSelect is on.
  EXPECT_EQ(Other->SelLength(), 5);
  // The point just right of character 1's left edge places the caret at 1, and this click does not
  // select.
  Input.Click(Edit->Handle(), TPoint(CharPoint(1).X + 1, 8));
  Pump();
  EXPECT_EQ(FindControl(GetFocus()), Edit);
  EXPECT_EQ(Sel(), std::make_pair(1, 0));
  Other->SetAutoSelect(false);
  Other->SetSelStart(0);
  Input.Key(VK_TAB);
  Pump();
  EXPECT_EQ(Other->SelLength(), 0);
}

TEST_F(EditTest, MouseDragSelectsAndDoubleClickSelectsAWord) {
  Edit->SetText("alpha beta gamma");
  Focus();
  HWND h = Edit->Handle();
  // Drags from the left edge of character 6 to that of character 10, covering indices 6 to 9,
  // which are "beta".
  Input.Drag(Input.ScreenPoint(h, TPoint(CharPoint(6).X, 8)), Input.ScreenPoint(h, TPoint(CharPoint(10).X, 8)));
  Pump();
  EXPECT_EQ(Edit->SelText(), "beta");
  // Character 12 lies inside "gamma", which spans indices 11 to 15.
  Input.DoubleClick(h, TPoint(CharPoint(12).X + 1, 8));
  App.RunFor(100);
  EXPECT_EQ(Edit->SelText(), "gamma");
  // Shift+click extends from the anchor.
  Edit->SetSelStart(0);
  Input.KeyDown(VK_SHIFT);
  Input.Click(h, TPoint(CharPoint(5).X, 8));
  Input.KeyUp(VK_SHIFT);
  Pump();
  EXPECT_EQ(Edit->SelText(), "alpha");
}

TEST_F(EditTest, DraggingPastTheEdgeScrollsWideText) {
  std::string wide;
  // Twelve words make 10 × 6 + 2 × 7 = 74 characters, much wider than the 150-pixel edit.
  for (int i = 0; i < 12; ++i) wide += "word" + std::to_string(i) + " ";
  Edit->SetText(wide);
  Focus();
  HWND h = Edit->Handle();
  Edit->SetSelStart(0);
  Pump();
  // For a single-line edit, EM_GETFIRSTVISIBLELINE gives the first visible character, so 0 means
  // the text is not scrolled.
  EXPECT_EQ(SendMessage(h, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
  // Held beyond the right edge: the selection grows while time passes.
  Input.MoveTo(h, TPoint(CharPoint(1).X, 8));
  Input.Press();
  Input.MoveTo(h, TPoint(Edit->ClientWidth() + 20, 8));
  // The mouse is held beyond the right edge for a second, so the selection keeps growing on the
  // timer, not only on mouse moves.
  Input.Wait(1000);
  Input.Release();
  App.RunFor(1200);
  EXPECT_EQ(Edit->SelStart(), 1);
  EXPECT_GT(Edit->SelLength(), 30);
  EXPECT_GT(SendMessage(h, EM_GETFIRSTVISIBLELINE, 0, 0), 0) << "the text scrolled";
  // The caret at the end keeps the end in view; Home scrolls back.
  Keys({VK_END});
  EXPECT_GT(SendMessage(h, EM_GETFIRSTVISIBLELINE, 0, 0), 10);
  Keys({VK_HOME});
  EXPECT_EQ(SendMessage(h, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
}

TEST_F(EditTest, ClipboardThroughKeysAndMethods) {
  Edit->SetText("copy me");
  Focus();
  Edit->SelectAll();
  WithKey(VK_CONTROL, {'C'});
  EXPECT_EQ(test::ClipboardText(), "copy me");
  Edit->SetSelStart(4);
  Edit->SetSelLength(3);
  // Cuts indices 4 to 6, " me", leaving "copy".
  WithKey(VK_CONTROL, {'X'});
  EXPECT_EQ(Edit->Text(), "copy");
  EXPECT_EQ(test::ClipboardText(), " me");
  Keys({VK_HOME});
  WithKey(VK_CONTROL, {'V'});
  // Home moves the caret to 0, and the paste puts " me" in front.
  EXPECT_EQ(Edit->Text(), " mecopy");
  // Shift+Insert pastes, Ctrl+Insert copies, Shift+Delete cuts.
  SetClipboardText("X");
  WithKey(VK_SHIFT, {VK_INSERT});
  // The paste left the caret at 3, so X goes in after " me".
  EXPECT_EQ(Edit->Text(), " meXcopy");
  Edit->SelectAll();
  WithKey(VK_CONTROL, {VK_INSERT});
  EXPECT_EQ(test::ClipboardText(), " meXcopy");
  WithKey(VK_SHIFT, {VK_DELETE});
  EXPECT_EQ(Edit->Text(), "");
  // The methods.
  SetClipboardText("line one\r\nline two");
  Edit->PasteFromClipboard();
  EXPECT_EQ(Edit->Text(), "line one") << "one line: a paste stops at the line break";
  Edit->SelectAll();
  Edit->CutToClipboard();
  EXPECT_EQ(test::ClipboardText(), "line one");
  Edit->SetText("abc");
  Edit->SelectAll();
  Edit->CopyToClipboard();
  EXPECT_EQ(test::ClipboardText(), "abc");
}

TEST_F(EditTest, UndoTakesBackTheLastChangeAndUndoAgainRedoesIt) {
  Edit->SetText("base");
  Focus();
  EXPECT_FALSE(Edit->CanUndo()) << "setting the text leaves nothing to undo";
  Keys({VK_END});
  Input.Type("123");
  Pump();
  EXPECT_TRUE(Edit->CanUndo());
  WithKey(VK_CONTROL, {'Z'});
  EXPECT_EQ(Edit->Text(), "base") << "a run of typing is one change";
  Edit->Undo();
  EXPECT_EQ(Edit->Text(), "base123");
  Edit->SelectAll();
  Keys({VK_DELETE});
  EXPECT_EQ(Edit->Text(), "");
  EXPECT_EQ(SendMessage(Edit->Handle(), EM_UNDO, 0, 0), TRUE);
  EXPECT_EQ(Edit->Text(), "base123");
  // ClearUndo empties the buffer that Undo toggles between.
  Edit->ClearUndo();
  EXPECT_FALSE(Edit->CanUndo());
}

TEST_F(EditTest, MaxLengthStopsTypingAndPastingButNotTheProgram) {
  Edit->SetMaxLength(5);
  Focus();
  const int beeps = os::BeepCount();
  Input.Type("abcdefg");
  Pump();
  EXPECT_EQ(Edit->Text(), "abcde");
  EXPECT_GT(os::BeepCount(), beeps);
  Edit->SetSelStart(1);
  Edit->SetSelLength(1);
  SetClipboardText("XYZ");
  Edit->PasteFromClipboard();
  // After the first five characters, replacing one character leaves room for 1, so only X of "XYZ"
  // goes in.
  EXPECT_EQ(Edit->Text(), "aXcde") << "the paste is cut to the room left";
  Edit->SetText("longer than five");
  // SetText is not held to the limit, although EM_GETLIMITTEXT still reports 5.
  EXPECT_EQ(Edit->Text(), "longer than five");
  EXPECT_EQ(SendMessage(Edit->Handle(), EM_GETLIMITTEXT, 0, 0), 5);
}

TEST_F(EditTest, PasswordHidesTheTextAndRefusesCopying) {
  Edit->SetPasswordChar(U'*');
  Edit->SetText("secret");
  SetClipboardText("before");
  Focus();
  Edit->SelectAll();
  Edit->CopyToClipboard();
  WithKey(VK_CONTROL, {'X'});
  // The clipboard still holds "before": neither the method nor Ctrl+X copied the password.
  EXPECT_EQ(test::ClipboardText(), "before");
  EXPECT_EQ(Edit->Text(), "secret");
  EXPECT_EQ(SendMessage(Edit->Handle(), EM_GETPASSWORDCHAR, 0, 0), U'*');
  EXPECT_NE(GetWindowLongPtr(Edit->Handle(), GWL_STYLE) & ES_PASSWORD, 0);
}

TEST_F(EditTest, ReadOnlyRefusesChangesButAllowsSelectingAndCopying) {
  Edit->SetText("fixed");
  Edit->SetReadOnly(true);
  Focus();
  const int beeps = os::BeepCount();
  Keys({VK_END});
  Input.Type("x");
  Keys({VK_BACK});
  Edit->SelectAll();
  Edit->CutToClipboard();
  Edit->PasteFromClipboard();
  EXPECT_EQ(Edit->Text(), "fixed");
  EXPECT_GT(os::BeepCount(), beeps);
  Edit->CopyToClipboard();
  EXPECT_EQ(test::ClipboardText(), "fixed");
  // EM_SETREADONLY is what the property sends.
  SendMessage(Edit->Handle(), EM_SETREADONLY, 0, 0);
  Keys({VK_END});
  Input.Type("x");
  Pump();
  EXPECT_EQ(Edit->Text(), "fixedx");
}

TEST_F(EditTest, ChinesePositionsAreCharacters) {
  Edit->SetText("中文输入");
  Focus();
  Edit->SetSelStart(1);
  Edit->SetSelLength(2);
  // Positions count characters, so start 1 and length 2 take the second and third characters.
  EXPECT_EQ(Edit->SelText(), "文输");
  Keys({VK_DELETE});
  EXPECT_EQ(Edit->Text(), "中入");
  Input.Type("测试");
  Pump();
  EXPECT_EQ(Edit->Text(), "中测试入");
  EXPECT_EQ(Sel(), std::make_pair(3, 0));
  Keys({VK_BACK});
  EXPECT_EQ(Edit->Text(), "中测入");
  Edit->SetMaxLength(4);
  Input.Type("一二");
  Pump();
  // With "中测入" holding 3 characters and a limit of 4, only the first of the two typed characters
  // fits.
  EXPECT_EQ(Edit->Text(), "中测一入") << "the limit counts characters, not bytes";
  // A short buffer never gets half a character.
  char buffer[5];
  // The 5-byte buffer leaves 4 bytes after the terminator. Only one whole character fits, and its
  // 3 bytes are what comes back.
  EXPECT_EQ(SendMessage(Edit->Handle(), WM_GETTEXT, sizeof buffer, reinterpret_cast<LPARAM>(buffer)), 3);
}

TEST_F(EditTest, InsertKeyTogglesOverwrite) {
  Edit->SetText("abcd");
  Focus();
  Edit->SetSelStart(1);
  // Insert at 1 turns on overwrite, so "XY" replaces "bc". A second Insert turns it off, and "Z"
  // is inserted before "d".
  Keys({VK_INSERT});
  Input.Type("XY");
  Pump();
  EXPECT_EQ(Edit->Text(), "aXYd");
  Keys({VK_INSERT});
  Input.Type("Z");
  Pump();
  EXPECT_EQ(Edit->Text(), "aXYZd");
}

TEST_F(EditTest, CharCaseConvertsTypedAndSetText) {
  Edit->SetCharCase(ecUpperCase);
  Edit->SetText("mixed");
  Focus();
  EXPECT_EQ(Edit->Text(), "MIXED");
  Keys({VK_END});
  Input.Type("ab");
  Pump();
  EXPECT_EQ(Edit->Text(), "MIXEDAB");
  Edit->SetCharCase(ecLowerCase);
  // Changing CharCase converts the text already there.
  EXPECT_EQ(Edit->Text(), "mixedab");
}

TEST_F(EditTest, MessagesOfTheEditWindow) {
  Edit->SetText("0123456789");
  ShowForm();
  HWND h = Edit->Handle();
  // The caret is given as 3 and the anchor as 7, yet EM_GETSEL returns the ends in order, smaller
  // first.
  SendMessage(h, EM_SETSEL, 7, 3);  // the caret at 3, the anchor at 7
  DWORD a = 0, b = 0;
  SendMessage(h, EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
  EXPECT_EQ(a, 3u);
  EXPECT_EQ(b, 7u);
  // An end of -1 means the end of the text.
  SendMessage(h, EM_SETSEL, 2, -1);
  EXPECT_EQ(Edit->SelText(), "23456789");
  // Positions past the 10 characters are clamped to 10.
  SendMessage(h, EM_SETSEL, 50, 60);
  EXPECT_EQ(Sel(), std::make_pair(10, 0));
  EXPECT_EQ(SendMessage(h, EM_LINEFROMCHAR, 5, 0), 0);
  EXPECT_EQ(SendMessage(h, EM_LINEINDEX, 0, 0), 0);
  EXPECT_EQ(SendMessage(h, EM_LINEINDEX, 1, 0), -1);
  EXPECT_EQ(SendMessage(h, EM_GETLINECOUNT, 0, 0), 1);
  // Margins move the formatting rectangle; EM_SETRECT replaces it.
  TRect r;
  // MAKELONG packs the left margin (5) in the low word and the right margin (7) in the high word.
  SendMessage(h, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELONG(5, 7));
  SendMessage(h, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&r));
  TRect client = Edit->ClientRect();
  EXPECT_EQ(r.Left, 5);
  EXPECT_EQ(r.Right, client.Right - 7);
  TRect set{20, 2, 140, 15};
  // EM_SETRECTNP replaces the formatting rectangle without redrawing, and character 0 then starts
  // at its left edge.
  SendMessage(h, EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&set));
  SendMessage(h, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&r));
  EXPECT_EQ(r, set);
  EXPECT_EQ(LParamToPoint(SendMessage(h, EM_POSFROMCHAR, 0, 0)).X, 20);
  // Clear and cut/paste messages.
  SendMessage(h, EM_SETSEL, 0, 2);
  SendMessage(h, WM_CLEAR, 0, 0);
  EXPECT_EQ(Edit->Text(), "23456789");
  // TRUE makes the replacement undoable, which EM_CANUNDO then reports.
  SendMessage(h, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("ab"));
  EXPECT_EQ(Edit->Text(), "ab23456789");
  EXPECT_EQ(SendMessage(h, EM_CANUNDO, 0, 0), TRUE);
  char buffer[64];
  EXPECT_EQ(SendMessage(h, WM_GETTEXT, sizeof buffer, reinterpret_cast<LPARAM>(buffer)), 10);
  EXPECT_STREQ(buffer, "ab23456789");
}

TEST_F(EditTest, AutoSizeFitsTheFontAndBorderStyleSetsTheEdge) {
  const int first = Edit->Height();
  // A negative font height is the pixel height of the characters, so the edit must be taller than
  // that. Otherwise 10 is the floor.
  EXPECT_GT(first, Edit->Font()->Height() < 0 ? -Edit->Font()->Height() : 10);
  Edit->SetHeight(60);
  // While AutoSize is on, a height that is set is overridden by the font's height.
  EXPECT_EQ(Edit->Height(), first) << "the height follows the font";
  Edit->Font()->SetSize(20);
  EXPECT_GT(Edit->Height(), first);
  ShowForm();
  EXPECT_NE(GetWindowLongPtr(Edit->Handle(), GWL_EXSTYLE) & WS_EX_CLIENTEDGE, 0);
  Edit->SetBorderStyle(bsNone);
  EXPECT_EQ(GetWindowLongPtr(Edit->Handle(), GWL_EXSTYLE) & WS_EX_CLIENTEDGE, 0);
  Edit->SetAutoSize(false);
  Edit->SetHeight(60);
  EXPECT_EQ(Edit->Height(), 60);
}

TEST_F(EditTest, CaretBlinksWithTheBlinkTime) {
  Edit->SetText("a");
  Focus();
  HWND h = Edit->Handle();
  Edit->SetSelStart(0);
  Pump();
  const TPoint at = CharPoint(0);
  auto caretPixel = [&] {
    TPoint p = Edit->ClientOrigin();
    TPoint f = Form->ClientOrigin();
    // Samples 5 pixels below the caret's top, in form client coordinates, so the pixel lies on the
    // caret line.
    return Pixel(p.X - f.X + at.X, p.Y - f.Y + at.Y + 5);
  };
  const COLORREF on = caretPixel();
  App.RunFor(controls::CaretBlinkTime + 10);
  const COLORREF off = caretPixel();
  EXPECT_NE(on, off);
  App.RunFor(controls::CaretBlinkTime);
  // Two blink times bring the caret back to its first phase.
  EXPECT_EQ(caretPixel(), on);
  // No caret without the focus.
  Other->SetFocus();
  App.RunFor(controls::CaretBlinkTime * 3);
  // Without focus the caret stays hidden, so the pixel keeps its off colour.
  EXPECT_EQ(caretPixel(), off);
  (void)h;
}

TEST_F(EditTest, CueBannerShowsInAnEmptyEditOnly) {
  Edit->SetText("");
  ShowForm();
  Other->SetFocus();
  Pump();
  auto Inked = [&](TEdit* e) {
    TPoint p = e->ClientOrigin(), f = Form->ClientOrigin();
    int count = 0;
    for (int y = 0; y < e->ClientHeight(); ++y)
      for (int x = 0; x < e->ClientWidth(); ++x)
        if (Pixel(p.X - f.X + x, p.Y - f.Y + y) != ColorToRGB(clWindow)) ++count;
    return count;
  };
  EXPECT_EQ(Inked(Edit), 0);
  SendMessage(Edit->Handle(), EM_SETCUEBANNER, 0, reinterpret_cast<LPARAM>("请输入"));
  Pump();
  EXPECT_GT(Inked(Edit), 10);
  // Focused: the banner goes unless asked to stay.
  Edit->SetFocus();
  // Waits one blink so the caret is off and is not counted as ink.
  App.RunFor(controls::CaretBlinkTime + 10);  // caret off
  EXPECT_EQ(Inked(Edit), 0);
  // A wParam of 1 keeps the banner shown while the edit has focus.
  SendMessage(Edit->Handle(), EM_SETCUEBANNER, 1, reinterpret_cast<LPARAM>("请输入"));
  Pump();
  EXPECT_GT(Inked(Edit), 10);
}

TEST_F(EditTest, Snapshot) {
  Form->SetColor(clBtnFace);
  Edit->SetText("Hello 你好 world");
  Other->SetText("selected text");
  TEdit* ro = Make<TEdit>(Form, "Edit3", Bounds(10, 90, 150, 21));
  ro->SetText("read only");
  ro->SetReadOnly(true);
  TEdit* off = Make<TEdit>(Form, "Edit4", Bounds(10, 130, 150, 21));
  off->SetText("disabled");
  off->SetEnabled(false);
  TEdit* pw = Make<TEdit>(Form, "Edit5", Bounds(170, 10, 110, 21));
  pw->SetPasswordChar(U'*');
  pw->SetText("secret");
  TEdit* flat = Make<TEdit>(Form, "Edit6", Bounds(170, 50, 110, 21));
  flat->SetBorderStyle(bsNone);
  flat->SetText("no border");
  ShowForm();
  Other->SetFocus();
  Other->SelectAll();
  // Waits one blink so the snapshot catches the caret in a known phase.
  App.RunFor(controls::CaretBlinkTime + 10);
  EXPECT_TRUE(test::MatchesSnapshot(App.Presenter().Snapshot(Form->Handle()), "controls-edits", 24, 150));
}

TEST_F(EditTest, ClipboardTextWrittenReplacesWhatItHeldAndReadsBack) {
  SetClipboardText("old");
  // The controls function under test must replace what the local helper put on the clipboard.
  ASSERT_TRUE(controls::SetClipboardText(nullptr, "新的 text"));
  EXPECT_EQ(test::ClipboardText(), "新的 text");
  EXPECT_EQ(controls::ClipboardText(nullptr), "新的 text");
  // Writing an empty string succeeds and reads back as empty.
  ASSERT_TRUE(controls::SetClipboardText(nullptr, ""));
  EXPECT_EQ(controls::ClipboardText(nullptr), "");
}

}  // namespace
