// The data-aware edit: the field it shows, starting and writing an edit, its keys, its button
// strip and drop-down protocol, its image, tool-tip, recently-used drop-down and painting.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "grid/base/DBCtrlsGd.h"
#include "platform/classes/TypeInfo.h"
#include "platform/controls/ControlMessages.h"
#include "platform/controls/Forms.h"
#include "platform/controls/Menus.h"
#include "platform/data/MemoryDataSet.h"
#include "platform/os/Cursors.h"
#include "platform/os/Input.h"
#include "platform/os/MessageLoop.h"
#include "platform/os/SystemMetrics.h"
#include "tests/support/HeadlessApp.h"
#include "tests/support/InputDriver.h"
#include "tests/support/Snapshot.h"

namespace {

// Reaches the edit's protected parts; CurrentValue can be replaced to feed the image index.
class TTestEdit : public TCustomDBEditGd {
 public:
  using TCustomDBEditGd::TCustomDBEditGd;
  using TCustomDBEditGd::EditButtonDown;
  using TCustomDBEditGd::PaintTextRect;
  // While false, CurrentValue defers to the base class, so the edit's own value is used; once
  // GiveValue has run, every later image index is computed from Given.
  bool ValueGiven = false;
  Variant Given;
  Variant CurrentValue() override { return ValueGiven ? Given : TCustomDBEditGd::CurrentValue(); }
  // Stores the value and then calls RefreshImageIndex, so the image index is recomputed at once
  // from what CurrentValue now returns.
  void GiveValue(const Variant& V) {
    ValueGiven = true;
    Given = V;
    RefreshImageIndex();
  }
};

class DBEditGdTest : public test::HeadlessTest {
 protected:
  // Builds a one-record table (name "first", code "A1", count 3) that the tests compare against;
  // the record is posted, so the table starts in dsBrowse, which the keying tests check against.
  DBEditGdTest() {
    Table.FieldDefs()->Add("name", ftString, 20);
    Table.FieldDefs()->Add("code", ftString, 8);
    Table.FieldDefs()->Add("count", ftInteger);
    Table.CreateDataSet();
    Table.Append();
    Table.FieldByName("name")->SetAsString("first");
    Table.FieldByName("code")->SetAsString("A1");
    Table.FieldByName("count")->SetAsInteger(3);
    Table.Post();
    // The form owns the data source and both edits, so resetting it frees them; Other exists only
    // to take the focus away from Edit.
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(40, 40, 320, 140);
    Source = new TDataSource(Form.get());
    Source->SetDataSet(&Table);
    Edit = new TTestEdit(Form.get());
    Edit->SetParent(Form.get());
    Edit->SetBounds(10, 10, 200, 21);
    Other = new TEdit(Form.get());
    Other->SetParent(Form.get());
    Other->SetBounds(10, 60, 100, 21);
    // Shown and pumped before any test runs, so the controls' windows exist when the tests read
    // styles, focus and pixels.
    Form->Show();
    App.ProcessMessages();
  }
  // Frees the form, and with it everything it owns, while the member table still exists.
  ~DBEditGdTest() override { Form.reset(); }
  // Sets the source before the field, linking the edit to the shared table's record; tests that
  // never call this exercise the unbound edit.
  void Bind(const char* Field) {
    Edit->SetDataSource(Source);
    Edit->SetDataField(Field);
  }
  void Focus() {
    Edit->SetFocus();
    App.ProcessMessages();
  }
  // Each helper pumps messages after the input, so the edit has handled it before the test checks
  // text, table state or lists.
  void Type(const std::string& Text) {
    Input.Type(Text);
    App.ProcessMessages();
  }
  void Key(UINT K) {
    Input.Key(K);
    App.ProcessMessages();
  }
  // Moving the focus to Other is how the tests make the edit finish: the checks after it look for
  // the written field, the stored unbound value or the cleared Modified flag.
  void Leave() {
    Other->SetFocus();
    App.ProcessMessages();
  }
  // Reads the style bit of the window itself, not the ReadOnly property, so it shows whether the
  // user can currently type into the edit.
  bool WindowReadOnly() { return (GetWindowLongPtr(Edit->Handle(), GWL_STYLE) & ES_READONLY) != 0; }

  // Declared before the form, so it is destroyed after everything the form owns.
  TMemoryDataSet Table{nullptr};
  std::unique_ptr<TForm> Form;
  TDataSource* Source = nullptr;
  TTestEdit* Edit = nullptr;
  TEdit* Other = nullptr;
  test::TInputDriver Input;
};

TEST_F(DBEditGdTest, UnboundItKeepsTheTypedTextAsItsValueAndStoresTextOnlyWhenThere) {
  EXPECT_TRUE(Edit->DataLink()->DataIndependent());
  const classes::TPropInfo* text = classes::ClassInfoOf(Edit)->FindProperty("Text");
  ASSERT_NE(text, nullptr);
  // Nothing has been typed yet, so there is no text to store.
  EXPECT_FALSE(text->Stored(Edit));
  Focus();
  Type("abc");
  EXPECT_EQ(Edit->Text(), "abc");
  Leave();
  EXPECT_EQ(Edit->DataLink()->UnboundValue(), Variant("abc"));
  EXPECT_FALSE(Edit->Modified());
  EXPECT_TRUE(text->Stored(Edit));
  Bind("name");
  EXPECT_FALSE(text->Stored(Edit)) << "a bound edit's text is the field's";
}

TEST_F(DBEditGdTest, AStringFieldGivesItsSizeAsMaxLengthUntilTheEditIsBoundElsewhere) {
  Bind("name");
  EXPECT_EQ(Edit->Text(), "first");
  EXPECT_EQ(Edit->MaxLength(), 20);
  Edit->SetDataField("code");
  EXPECT_EQ(Edit->MaxLength(), 8) << "the old field's length is dropped, the new one's taken";
  // An integer field has no size to give, so the limit falls to 0.
  Edit->SetDataField("count");
  EXPECT_EQ(Edit->MaxLength(), 0);
  // A length the program set is kept.
  Edit->SetMaxLength(5);
  Edit->SetDataField("name");
  EXPECT_EQ(Edit->MaxLength(), 5);
}

TEST_F(DBEditGdTest, ABrowsingReadOnlyWindowStartsEditingOnAnyPrintableCharacter) {
  Bind("name");
  EXPECT_TRUE(WindowReadOnly()) << "browsing, with no handler to take the write";
  Focus();
  // End puts the caret after "first", so the typed character is appended, giving "first汉".
  Key(VK_END);
  // A character outside ASCII is still printable and starts editing: the table goes to dsEdit and
  // the window drops its read-only style.
  Type("汉");
  EXPECT_EQ(Table.State(), dsEdit);
  EXPECT_FALSE(WindowReadOnly());
  EXPECT_EQ(Edit->Text(), "first汉");
  Leave();
  EXPECT_EQ(Table.FieldByName("name")->AsString(), "first汉");
  // With ReadOnly no key starts editing.
  Table.Post();
  // The Post above returns the table to dsBrowse, so the final check can tell whether this key
  // started a new edit.
  Edit->SetReadOnly(true);
  Focus();
  Type("x");
  EXPECT_EQ(Table.State(), dsBrowse);
}

TEST_F(DBEditGdTest, ACharacterTheFieldRefusesBeepsAndIsDropped) {
  Bind("count");
  Focus();
  const int beeps = os::BeepCount();
  // The integer field does not accept "x": exactly one beep is counted, the text stays "3" and the
  // table keeps browsing; the digit then starts the edit.
  Type("x");
  EXPECT_EQ(os::BeepCount(), beeps + 1);
  EXPECT_EQ(Edit->Text(), "3");
  EXPECT_EQ(Table.State(), dsBrowse);
  Type("7");
  EXPECT_EQ(Table.State(), dsEdit);
}

TEST_F(DBEditGdTest, EscapeReloadsTheFieldAndSelectsTheWholeText) {
  Bind("name");
  Focus();
  Key(VK_END);
  Type("xy");
  ASSERT_EQ(Edit->Text(), "firstxy");
  // Esc reloads the field's text and selects it all, so SelLength is the length of "first", 5.
  Key(VK_ESCAPE);
  EXPECT_EQ(Edit->Text(), "first");
  EXPECT_EQ(Edit->SelStart(), 0);
  EXPECT_EQ(Edit->SelLength(), 5);
}

TEST_F(DBEditGdTest, AHandledWriteLeavesTheFieldButClearsModifiedAndFeedsTheRecentList) {
  Bind("name");
  Edit->MRUList()->SetActive(true);
  int writes = 0;
  // Setting Handled tells the edit the write is done: the field keeps "first", yet Modified clears
  // and the active recent list remembers "firstz".
  Edit->OnUpdateData = [&](TObject*, bool& Handled) {
    ++writes;
    Handled = true;
  };
  Focus();
  Key(VK_END);
  Type("z");
  EXPECT_TRUE(Edit->Modified());
  Leave();
  EXPECT_EQ(writes, 1);
  EXPECT_EQ(Table.FieldByName("name")->AsString(), "first");
  EXPECT_FALSE(Edit->Modified());
  ASSERT_EQ(Edit->MRUList()->Items()->Count(), 1);
  EXPECT_EQ(Edit->MRUList()->Items()->Strings(0), "firstz");
}

TEST_F(DBEditGdTest, AFailedWriteFromCodeReloadsTheFieldAndIsRaisedAgain) {
  Bind("count");
  // Writing text from code pushes it into the integer field; the conversion fails, the edit
  // reloads "3" and the exception still reaches the caller.
  EXPECT_THROW(Edit->SetText("not a number"), Exception);
  EXPECT_EQ(Edit->Text(), "3");
}

TEST_F(DBEditGdTest, TheEditMaskIsStoredOnlyOnceAssigned) {
  Table.FieldByName("code")->SetEditMask("LL;0;_");
  Bind("code");
  EXPECT_EQ(Edit->EditMask(), "LL;0;_") << "unassigned, the field's mask";
  const classes::TPropInfo* mask = classes::ClassInfoOf(Edit)->FindProperty("EditMask");
  ASSERT_NE(mask, nullptr);
  EXPECT_FALSE(mask->Stored(Edit));
  // Assigning even the empty mask marks it as set, so it is stored and a later field change no
  // longer replaces it.
  Edit->SetEditMask("");
  EXPECT_TRUE(mask->Stored(Edit));
  EXPECT_EQ(Edit->EditMask(), "");
  Edit->SetDataField("name");
  EXPECT_EQ(Edit->EditMask(), "") << "an assigned mask stays";
}

TEST_F(DBEditGdTest, TheDialogCodeAsksForArrowsSelectionAndCharacters) {
  EXPECT_EQ(SendMessage(Edit->Handle(), WM_GETDLGCODE, 0, 0), 0x89);
}

TEST_F(DBEditGdTest, TheHeightIsTheFontsWithAFrameOfBorderHeights) {
  TEXTMETRIC tm;
  HDC dc = CreateCompatibleDC(nullptr);
  SelectObject(dc, Edit->Font()->Handle());
  GetTextMetrics(dc, &tm);
  DeleteDC(dc);
  const int border = GetSystemMetrics(SM_CYBORDER);
  struct TCase { bool Ctl3D, Flat; int Borders; };
  // Each case gives the border heights added to the font height: 8 for a 3D frame, 2 fewer when
  // flat and 2 fewer again without Ctl3D, so a flat edit without Ctl3D adds 4.
  for (const TCase c : {TCase{true, false, 8}, TCase{true, true, 6}, TCase{false, false, 6}, TCase{false, true, 4}}) {
    Edit->SetCtl3D(c.Ctl3D);
    Edit->SetFlat(c.Flat);
    App.ProcessMessages();
    EXPECT_EQ(Edit->Height(), tm.tmHeight + border * c.Borders) << c.Ctl3D << c.Flat;
  }
}

// ---- buttons ----

class DBEditGdButtonsTest : public DBEditGdTest {
 protected:
  // Makes four button slots, the main button, an ellipsis, a plus and a hidden extra, so the strip
  // shows three and keeps a zero-width control for the fourth.
  void ThreeButtons(bool Flat) {
    Edit->SetFlat(Flat);
    Edit->EditButton()->SetVisible(true);
    Edit->EditButtons()->Add()->SetStyle(ebsEllipsisGd);
    Edit->EditButtons()->Add()->SetStyle(ebsPlusGd);
    TEditButtonGd* hidden = Edit->EditButtons()->Add();
    hidden->SetVisible(false);
    App.ProcessMessages();
  }
};

TEST_F(DBEditGdButtonsTest, AFlatStripReadsMainThenExtrasEachWithASeparatorOnItsLeft) {
  ThreeButtons(true);
  ASSERT_EQ(Edit->ButtonControlCount(), 4);
  // The strip starts ButtonsWidth from the right of the client area; each visible button takes a
  // one-pixel separator plus its own width, so x walks across and must end exactly at ClientWidth.
  int x = Edit->ClientWidth() - Edit->ButtonsWidth();
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    // Tags run 0, 1, 2 in strip order: the main button first, then the extras in the order they
    // were added.
    EXPECT_EQ(Edit->ButtonControl(i)->Tag(), i);
    EXPECT_TRUE(Edit->ButtonSeparator(i)->Visible());
    EXPECT_EQ(Edit->ButtonSeparator(i)->Left(), x);
    EXPECT_EQ(Edit->ButtonSeparator(i)->Width(), 1);
    EXPECT_EQ(Edit->ButtonControl(i)->Left(), x + 1);
    x += 1 + Edit->ButtonControl(i)->Width();
  }
  EXPECT_EQ(x, Edit->ClientWidth());
  EXPECT_EQ(Edit->ButtonControl(3)->Width(), 0) << "an invisible button takes no room";
  EXPECT_EQ(Edit->ButtonControl(1)->Style(), ebsEllipsisGd);
  // The text ends where the strip begins.
  TRect formatting;
  // EM_GETRECT reads the edit control's formatting rectangle, whose right edge is where text stops
  // being drawn.
  SendMessage(Edit->Handle(), EM_GETRECT, 0, reinterpret_cast<LPARAM>(&formatting));
  EXPECT_EQ(formatting.Right, Edit->ClientWidth() - Edit->ButtonsWidth());
  // Fewer buttons: the surplus controls go.
  Edit->EditButtons()->Delete(2);
  App.ProcessMessages();
  EXPECT_EQ(Edit->ButtonControlCount(), 3);
}

TEST_F(DBEditGdButtonsTest, TheCursorIsTheArrowOverTheButtonsOnly) {
  ThreeButtons(true);
  // Three pixels in from the right lies over the strip, where the cursor must be the screen's
  // arrow; 4 pixels in from the left lies over the text.
  const HCURSOR arrow = Screen->Cursors(crArrow);
  Input.MoveTo(Edit->Handle(), TPoint{Edit->ClientWidth() - 3, Edit->ClientHeight() / 2});
  App.ProcessMessages();
  EXPECT_EQ(GetCursor(), arrow);
  Input.MoveTo(Edit->Handle(), TPoint{4, Edit->ClientHeight() / 2});
  App.ProcessMessages();
  EXPECT_NE(GetCursor(), arrow) << "the text keeps its own cursor";
}

TEST_F(DBEditGdButtonsTest, ARaisedStripHasNoSeparators) {
  ThreeButtons(false);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Edit->ButtonSeparator(i)->Width(), 0);
    // Without Flat each separator is zero wide and each button is as wide as a system vertical
    // scroll bar, so three buttons take three of those widths.
    EXPECT_EQ(Edit->ButtonControl(i)->Width(), GetSystemMetrics(SM_CXVSCROLL));
  }
  EXPECT_EQ(Edit->ButtonsWidth(), 3 * GetSystemMetrics(SM_CXVSCROLL));
}

TEST_F(DBEditGdButtonsTest, AShortCutClicksItsButton) {
  ThreeButtons(true);
  int downs = 0, clicks = 0;
  // F4 with no shift state belongs to the first extra button; pressing it fires that button's
  // OnDown and OnClick once each.
  Edit->EditButtons()->ButtonAt(1)->SetShortCut(ShortCut(VK_F4, TShiftState{}));
  Edit->EditButtons()->ButtonAt(1)->OnDown = [&](TObject*, bool, bool&, bool&) { ++downs; };
  Edit->EditButtons()->ButtonAt(1)->OnClick = [&](TObject*, bool&) { ++clicks; };
  Focus();
  Key(VK_F4);
  EXPECT_EQ(downs, 1);
  EXPECT_EQ(clicks, 1);
}

TEST_F(DBEditGdButtonsTest, ThePressThatClosedAButtonsMenuDoesNotOpenItAgain) {
  ThreeButtons(true);
  TPopupMenu menu(Form.get());
  int shown = 0, downs = 0;
  menu.OnPopup = [&](TObject*) { ++shown; };
  Edit->EditButton()->SetDropdownMenu(&menu);
  Edit->OnButtonDown = [&](TObject*, bool, bool&, bool&) { ++downs; };
  // Each press queues an Esc first, so the menu the press opens closes once its loop reads the
  // queue and the call can return.
  auto press = [&] {
    bool autoRepeat = false, handled = false;
    Input.Key(VK_ESCAPE);  // closes the menu once it runs
    Edit->EditButtonDown(Edit->ButtonControl(0), true, autoRepeat, handled);
  };
  press();
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(downs, 1);
  press();  // the message the menu left is waiting: this press only dismissed the menu
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(downs, 1);
  // Pumping clears the message the menu left, so the third press opens the menu again and fires
  // OnButtonDown once more.
  App.ProcessMessages();
  press();
  EXPECT_EQ(shown, 2);
  EXPECT_EQ(downs, 2);
}

// ---- image ----

TEST_F(DBEditGdTest, TheImageIndexFollowsANumericValueRoundedHalvesToEven) {
  TCustomImageList images(Form.get());
  images.SetWidth(16);
  images.SetHeight(16);
  Edit->EditImage()->SetImages(&images);
  Edit->EditImage()->SetVisible(true);
  App.ProcessMessages();
  EXPECT_EQ(Edit->ImageWidth(), 20) << "the window was made again with the image area";
  struct TCase { Variant Value; int Index; };
  // Halves round to even: 2.5 gives 2, 3.5 gives 4 and -1.5 gives -2; a string, a null, or a
  // number outside the int range such as 1e12 or -3e9 gives -1.
  const TCase cases[] = {
      {Variant(2.5), 2},  {Variant(3.5), 4}, {Variant(7), 7}, {Variant(-1.5), -2},
      // Not a number, or a number no index holds: the base index.
      {Variant("5"), -1}, {Variant(1e12), -1}, {Variant(-3e9), -1}, {Variant::Null(), -1},
  };
  for (const TCase& c : cases) {
    Edit->GiveValue(c.Value);
    EXPECT_EQ(Edit->EditImage()->ImageIndex(), c.Index) << VarToStr(c.Value);
  }
  // The handler starts from the index computed from the last value, the null's -1, and adds 10,
  // giving 9.
  Edit->SetOnGetImageIndex([](TObject*, int& Index) { Index += 10; });
  EXPECT_EQ(Edit->EditImage()->ImageIndex(), 9);
}

// ---- tool-tip ----

TEST_F(DBEditGdTest, ATextTooLongForTheEditShowsWholeJustBelowIt) {
  Edit->SetTooltips(true);
  Edit->SetText("short");
  THintInfo info;
  info.HintControl = Edit;
  const LPARAM asked = reinterpret_cast<LPARAM>(&info);
  EXPECT_NE(Edit->Perform(CM_HINTSHOW, 0, asked), 0) << "it fits, and the own ShowHint is off: no hint";
  Edit->SetOwnShowHint(true);
  // With the own ShowHint on and the text fitting, the message returns 0 and leaves
  // HintWindowClass unset.
  EXPECT_EQ(Edit->Perform(CM_HINTSHOW, 0, asked), 0);
  EXPECT_EQ(info.HintWindowClass, nullptr);
  const std::string longText = "这是一段很长很长的文字，远远超过了编辑框的宽度 and more";
  Edit->SetOwnShowHint(false);
  // A text too long for the edit makes it supply the hint itself: the whole text, its font as hint
  // data, a hint window class, and the point at the edit's left on the row just below it, 10 + 21
  // = 31 in form coordinates.
  Edit->SetText(longText);
  THintInfo tip;
  tip.HintControl = Edit;
  EXPECT_EQ(Edit->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&tip)), 0);
  EXPECT_EQ(tip.HintStr, longText);
  EXPECT_EQ(tip.HintPos, Form->ClientToScreen(TPoint{10, 31}));
  EXPECT_EQ(tip.HintData, Edit->Font());
  EXPECT_NE(tip.HintWindowClass, nullptr);
}

// ---- recently used texts ----

TEST_F(DBEditGdTest, TheRecentListFollowsTheTyping) {
  Edit->MRUList()->SetActive(true);
  Edit->MRUList()->RememberText("station");
  Edit->MRUList()->RememberText("stage");
  Focus();
  // Typing "s" opens the list with both remembered texts; extending it to "stag" leaves only
  // "stage".
  Type("s");
  ASSERT_TRUE(Edit->MRUListVisible());
  EXPECT_EQ(Edit->MRUListControl()->Items()->Count(), 2);
  Type("tag");
  ASSERT_TRUE(Edit->MRUListVisible());
  EXPECT_EQ(Edit->MRUListControl()->Items()->Count(), 1);
  // Four backspaces empty "stag", which closes the list; one more on the empty text opens it with
  // all items.
  for (int i = 0; i < 4; ++i) Key(VK_BACK);
  EXPECT_FALSE(Edit->MRUListVisible()) << "an empty text closes it";
  Key(VK_BACK);
  ASSERT_TRUE(Edit->MRUListVisible()) << "Backspace on an empty text shows all";
  EXPECT_EQ(Edit->MRUListControl()->Items()->Count(), 2);
  // Down picks an item, Enter takes it; the Enter is not typed.
  Key(VK_DOWN);
  Key(VK_RETURN);
  EXPECT_FALSE(Edit->MRUListVisible());
  EXPECT_EQ(Edit->Text(), "stage");
}

TEST_F(DBEditGdTest, TheEscThatClosesTheRecentListIsNotTypedButTheNextOneIs) {
  Edit->MRUList()->SetActive(true);
  Edit->MRUList()->RememberText("station");
  Focus();
  Type("st");
  ASSERT_TRUE(Edit->MRUListVisible());
  Key(VK_DOWN);
  // While the list is open, Esc only closes it and is swallowed, so the text stays "st"; the next
  // Esc reaches the edit and resets the unbound text to empty.
  Key(VK_ESCAPE);
  EXPECT_FALSE(Edit->MRUListVisible());
  EXPECT_EQ(Edit->Text(), "st") << "the closing Esc would have reset the text";
  Key(VK_ESCAPE);
  EXPECT_EQ(Edit->Text(), "") << "a later Esc resets as usual";
}

TEST_F(DBEditGdTest, ResizingTheRecentListWithItsGripKeepsTheNewRowCount) {
  Edit->MRUList()->SetActive(true);
  for (const char* text : {"sa", "sb", "sc", "sd"}) Edit->MRUList()->RememberText(text);
  // Two rows for four matching texts, so the list has room to grow.
  Edit->MRUList()->SetRows(2);
  Focus();
  Type("s");
  ASSERT_TRUE(Edit->MRUListVisible());
  TMRUListboxGd* list = Edit->MRUListControl();
  ASSERT_EQ(list->RowCount(), 2);
  TSizeGripGd* grip = list->SizeGrip();
  ASSERT_NE(grip, nullptr);
  // The grip resizes the list and then reports it (its drag is tested with the grip itself).
  list->SetBounds(list->Left(), list->Top(), list->Width(), list->Height() + list->ItemHeight());
  ASSERT_TRUE(grip->OnParentResized);
  grip->OnParentResized(grip);
  EXPECT_EQ(list->RowCount(), 3);
  EXPECT_EQ(Edit->MRUList()->Rows(), 3);
}

TEST_F(DBEditGdTest, CharactersWhoseCodesAreNavigationKeysAreStillTypedWhileTheRecentListIsOpen) {
  Edit->MRUList()->SetActive(true);
  Edit->MRUList()->RememberText("a&b(c)!");
  Focus();
  Type("a");
  ASSERT_TRUE(Edit->MRUListVisible());
  // Each of these characters has a code shared with a navigation key; while the list is open they
  // are still typed into the text and the list stays open.
  Type("&b(");
  EXPECT_EQ(Edit->Text(), "a&b(");
  EXPECT_TRUE(Edit->MRUListVisible());
}

// ---- painting ----

TEST_F(DBEditGdTest, ARightJustifiedFieldIsPaintedRightWhileUnfocusedAndEditedFromTheLeft) {
  Bind("count");
  Table.Edit();
  // A six-digit value gives a wide span of ink to locate against the edges.
  Table.FieldByName("count")->SetAsInteger(123456);
  Table.Post();
  Leave();
  // The columns of the edit's client area that hold dark text pixels.
  auto inkRange = [&] {
    Edit->Repaint();
    App.ProcessMessages();
    const gdi::TSurface shot = App.Presenter().ScreenSnapshot();
    const TPoint origin = Edit->ClientToScreen(TPoint{0, 0});
    int first = -1, last = -1;
    for (int x = 0; x < Edit->ClientWidth(); ++x)
      for (int y = 2; y < Edit->ClientHeight() - 2; ++y)
        if ((shot.Get(origin.X + x, origin.Y + y) & 0xFF) < 0x60) {
          if (first < 0) first = x;
          last = x;
        }
    return std::pair{first, last};
  };
  const auto unfocused = inkRange();
  // Unfocused, the ink starts past the middle and reaches within 8 pixels of the right edge.
  EXPECT_GT(unfocused.first, Edit->ClientWidth() / 2);
  EXPECT_GE(unfocused.second, Edit->ClientWidth() - 8);
  Focus();
  Key(VK_END);  // no selection
  const auto focused = inkRange();
  // Focused, the text is laid out from the left, its ink starting within the first 6 pixels.
  EXPECT_LT(focused.first, 6);
}


TEST_F(DBEditGdTest, ARequiredFieldIsMarkedOnlyWhileItsRecordIsEdited) {
  Table.Append();
  Table.FieldByName("name")->SetAsString("second");
  Table.Post();  // no code
  // The second record, the current one, has no code, so the now required field is empty.
  Table.FieldByName("code")->SetRequired(true);
  Bind("code");
  Edit->SetHighlightRequired(true);
  auto marked = [&] {
    Edit->Repaint();
    App.ProcessMessages();
    // This snapshot is of the form's window, whose surface begins at its frame, so screen
    // positions are shifted by the form's Left and Top.
    const gdi::TSurface shot = App.Presenter().Snapshot(Form->Handle());
    const TPoint origin = Edit->ClientToScreen(TPoint{0, 0});
    const TPoint form{Form->Left(), Form->Top()};  // the window's surface starts at its frame
    // The row 2 pixels above the client bottom, where the required mark is drawn.
    const int y = origin.Y - form.Y + Edit->ClientHeight() - 2;
    int red = 0;
    for (int x = 0; x < Edit->ClientWidth(); ++x)
      if ((shot.Get(origin.X - form.X + x, y) & 0xFFFFFF) == 0xFF0000) ++red;
    return red;
  };
  EXPECT_EQ(marked(), 0);
  Table.Edit();
  const int dots = marked();
  // More than 50 red pixels but no more than about half the width: the mark is dotted, not solid.
  EXPECT_GT(dots, 50);
  EXPECT_LT(dots, Edit->ClientWidth() / 2 + 2) << "dotted";
}

TEST_F(DBEditGdTest, AFlatEditWithButtonsImageRequiredMarkAndToolTip) {
  // A 16 x 16 image list of one green square.
  TCustomImageList images(Form.get());
  images.SetWidth(16);
  images.SetHeight(16);
  TBitmap square;
  square.SetSize(16, 16);
  square.Canvas()->Brush()->SetColor(TColor{0x008000});
  square.Canvas()->FillRect(TRect{0, 0, 16, 16});
  images.Add(&square, nullptr);
  Edit->SetFlat(true);
  Edit->SetHighlightRequired(true);
  Edit->SetTooltips(true);
  Edit->EditImage()->SetImages(&images);
  Edit->EditImage()->SetVisible(true);
  Edit->EditButton()->SetVisible(true);
  Edit->EditButtons()->Add()->SetStyle(ebsEllipsisGd);
  Edit->EditButtons()->Add()->SetStyle(ebsPlusGd);
  // Every value maps to image 0, the green square.
  Edit->SetOnGetImageIndex([](TObject*, int& Index) { Index = 0; });
  App.ProcessMessages();
  // GiveValue recomputes the index now, through the handler above.
  Edit->GiveValue(Variant(0));
  Focus();
  // The text typed is not written yet: the required mark shows. The tool-tip of the long text
  // shows as the application shows hints.
  Type("一段放不下的很长很长的文字 that does not fit");
  Input.MoveTo(Edit->Handle(), TPoint{60, 10});
  // Resting the mouse over the text for 1500 ms gives the application time to show the hint.
  App.RunFor(1500);
  const gdi::TSurface screen = App.Presenter().ScreenSnapshot();
  const TPoint client = Edit->ClientToScreen(TPoint{0, 0});
  auto at = [&](int X, int Y) { return screen.Get(client.X + X, client.Y + Y) & 0xFFFFFF; };
  // GetSysColor returns a COLORREF with red in the low byte; this reorders it to the 0xRRGGBB
  // layout the masked surface reads compare against.
  auto pixel = [](COLORREF C) { return uint32_t{GetRValue(C)} << 16 | uint32_t{GetGValue(C)} << 8 | GetBValue(C); };
  // The image, centred in its area before the text.
  EXPECT_EQ(Edit->ImageWidth(), 20);
  // The image area is 20 wide, so x = 10 is its centre, where the green square is drawn.
  EXPECT_EQ(at(10, Edit->ClientHeight() / 2), 0x008000u);
  // A one-pixel separator in the face colour (the edit is focused) left of each button.
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(at(Edit->ButtonSeparator(i)->Left(), 3), pixel(GetSysColor(COLOR_BTNFACE))) << i;
  // The red dotted mark one pixel above the bottom, under the text area only.
  const TRect area = Edit->PaintTextRect();
  const int y = Edit->ClientHeight() - 2;
  // Pixels 2 and 4 are red and 3 is not, so the mark is dotted; it stops short of the text area's
  // right edge.
  EXPECT_EQ(at(area.Left + 2, y), 0xFF0000u);
  EXPECT_NE(at(area.Left + 3, y), 0xFF0000u);
  EXPECT_EQ(at(area.Left + 4, y), 0xFF0000u);
  EXPECT_NE(at(area.Right - 1, y), 0xFF0000u);
  // The tool-tip stands just below the edit, from its left edge.
  const TPoint below = Form->ClientToScreen(TPoint{Edit->Left(), Edit->Top() + Edit->Height()});
  // Three pixels below the edit's bottom is the tool-tip's info colour; three pixels above, inside
  // the edit, is not.
  EXPECT_EQ(screen.Get(below.X + 3, below.Y + 3) & 0xFFFFFF, pixel(GetSysColor(COLOR_INFOBK)));
  EXPECT_NE(screen.Get(below.X + 3, below.Y - 3) & 0xFFFFFF, pixel(GetSysColor(COLOR_INFOBK)));
  // When the environment variable names a directory, the screen snapshot is saved there as a PNG
  // for inspection.
  if (const char* dir = std::getenv("OSTROVEL_DBEDIT_PNG")) test::SavePng(screen, std::string(dir) + "/db-edit.png");
}

}  // namespace
