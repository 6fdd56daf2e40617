// The framed combo boxes: incremental search, auto-complete, the wheel, read-only, values,
// the drop-down width, the events, and the image combo's drawing, heights and item ownership.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "controls/input/FcCmboBx.h"
#include "platform/os/Clipboard.h"
#include "platform/os/Kernel.h"
#include "platform/os/SystemMetrics.h"
#include "tests/support/HeadlessApp.h"
#include "tests/support/ClipboardText.h"
#include "tests/support/InputDriver.h"
#include "tests/support/Snapshot.h"

namespace {

// Sorted, with three words starting with B, so a second letter chooses among them. "b" finds
// Banana (1), "bl" finds Blue (3) and "c" finds Cherry (4). The tests rely on these indices.
const std::vector<std::string> kWords{"Apple", "Banana", "Berry", "Blue", "Cherry"};

class FcComboTest : public test::HeadlessTest {
 protected:
  // The combos are owned by the form and freed with it. Other is a second combo that takes the
  // focus away. The clipboard is reset both here and in the destructor, so no test sees another
  // test's clipboard text.
  FcComboTest() : Form(std::make_unique<TForm>(nullptr)) {
    Form->SetBorderStyle(bsNone);
    Form->SetBounds(100, 100, 320, 240);
    Other = new TFcComboBox(Form.get());
    Other->SetParent(Form.get());
    Other->SetBounds(8, 200, 100, 21);
    os::ResetClipboard();
  }
  ~FcComboTest() override { os::ResetClipboard(); }

  // Every call places its combo at 8,8, so a test that calls it twice gets combos on top of each
  // other. OnChange counts into Changes.
  TFcComboBox* Make(TComboBoxStyle Style, const std::vector<std::string>& Texts = kWords) {
    auto* combo = new TFcComboBox(Form.get());
    combo->SetParent(Form.get());
    combo->SetBounds(8, 8, 120, 21);
    combo->SetStyle(Style);
    for (const auto& t : Texts) combo->Items()->Add(t);
    combo->OnChange = [this](TObject*) { ++Changes; };
    Form->Show();
    App.ProcessMessages();
    return combo;
  }
  TFcComboBox* Focused(TComboBoxStyle Style, const std::vector<std::string>& Texts = kWords) {
    TFcComboBox* combo = Make(Style, Texts);
    combo->SetFocus();
    App.RunFor(50);
    // Changes is zeroed after the focus change, so the counts cover only what the test does next.
    Changes = 0;
    return combo;
  }
  void Type(const std::string& Text) {
    Input.Type(Text);
    App.RunFor(50);
  }
  void Key(UINT K) {
    Input.Key(K);
    App.RunFor(50);
  }
  void Wheel(TFcCustomComboBox* Combo, int Notches) {
    // The wheel amount is notches times WHEEL_DELTA in the high word. A negative value turns the
    // wheel down, which is toward the next item in the tests below.
    Combo->Perform(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(Notches * WHEEL_DELTA)), 0);
    App.RunFor(20);
  }

  std::unique_ptr<TForm> Form;
  TFcComboBox* Other = nullptr;
  test::TInputDriver Input;
  int Changes = 0;
};

TEST_F(FcComboTest, ConstructorDefaults) {
  TFcComboBox combo(nullptr);
  EXPECT_TRUE(combo.AutoComplete());
  // The framed combo's AutoComplete is on while the base class's own completion is off, so the two
  // completions never act together.
  EXPECT_FALSE(combo.TCustomComboBox::AutoComplete());  // the platform's own completion is off
  EXPECT_TRUE(combo.AllowEdit());
  EXPECT_TRUE(combo.BeepOnInvalidKey());
  EXPECT_TRUE(combo.ShowFocus());
  EXPECT_FALSE(combo.KeepSearchCase());
  EXPECT_EQ(combo.DropDownWidth(), 0);
  EXPECT_EQ(combo.Style(), csDropDown);
  EXPECT_FALSE(combo.ControlStyle().Contains(csSetCaption));
  EXPECT_EQ(combo.FrameStyle(), fsFlat);
  EXPECT_EQ(combo.FrameHotStyle(), fsFlatBold);
  EXPECT_EQ(combo.ReadOnlyColor(), clInfoBk);
  EXPECT_EQ(combo.FocusColor(), clWindow);
}

// In list style, letters typed within kFcSearchDelay join into one prefix, and a 300 ms pause
// keeps "b" and "l" together. After the delay a letter is searched alone. A letter that matches
// nothing beeps and keeps the index.
TEST_F(FcComboTest, ListStyleSearchJoinsLettersWithinTheDelayAndBeepsOnNoMatch) {
  TFcComboBox* combo = Focused(csDropDownList);
  Type("b");
  EXPECT_EQ(combo->ItemIndex(), 1);  // Banana
  App.RunFor(300);
  Type("l");
  EXPECT_EQ(combo->ItemIndex(), 3);  // "bl": Blue
  // Two changes, one for each new selection: Banana, then Blue.
  EXPECT_EQ(Changes, 2);
  App.RunFor(kFcSearchDelay + 100);
  Type("c");
  EXPECT_EQ(combo->ItemIndex(), 4);  // searched alone: Cherry
  const int beeps = os::BeepCount();
  Type("z");
  EXPECT_EQ(os::BeepCount(), beeps + 1);
  EXPECT_EQ(combo->ItemIndex(), 4);
  combo->SetBeepOnInvalidKey(false);
  Type("q");
  EXPECT_EQ(os::BeepCount(), beeps + 1);
  // Backspace takes the last letter back: "c" alone is left, then nothing selects item 0.
  Type("h");
  EXPECT_EQ(combo->ItemIndex(), 4);
  Key(VK_BACK);
  EXPECT_EQ(combo->ItemIndex(), 4);
  Key(VK_BACK);
  EXPECT_EQ(combo->ItemIndex(), 0);
}

TEST_F(FcComboTest, EditPartCompletesRefusesOrKeepsTheTypedCase) {
  struct TCase {
    const char* Name;
    bool AllowEdit;
    bool KeepSearchCase;
    const char* Typed;
    const char* Text;
    int SelStart, SelLength;
    int Beeps;
  };
  // The items are Banana and BERRY. "be" completes to the item's case, with the tail "RRY"
  // selected from 2 for 3. KeepSearchCase keeps the typed "be". "q" matches nothing and goes in as
  // typed. Without AllowEdit, "b" completes Banana with "anana" selected and "q" is refused with
  // one beep.
  const TCase cases[] = {
      {"completes", true, false, "be", "BERRY", 2, 3, 0},
      {"keeps the typed case", true, true, "be", "beRRY", 2, 3, 0},
      {"inserts as typed", true, false, "q", "q", 1, 0, 0},
      {"refuses without AllowEdit", false, false, "bq", "Banana", 1, 5, 1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TFcComboBox* combo = Focused(csDropDown, {"Banana", "BERRY"});
    combo->SetAllowEdit(c.AllowEdit);
    combo->SetKeepSearchCase(c.KeepSearchCase);
    const int beeps = os::BeepCount();
    Type(c.Typed);
    EXPECT_EQ(combo->Text(), c.Text);
    EXPECT_EQ(combo->SelStart(), c.SelStart);
    EXPECT_EQ(combo->SelLength(), c.SelLength);
    EXPECT_EQ(os::BeepCount() - beeps, c.Beeps);
    // Deleted each time, because every new combo would otherwise pile up at the same place.
    delete combo;
  }
}

// The search's pause is one and a half seconds from the last letter.
TEST_F(FcComboTest, LettersJoinWithinOneAndAHalfSecondsOfTheLast) {
  TFcComboBox* combo = Focused(csDropDownList);
  Type("b");
  // Each Type also runs messages for 50 ms, so the waits come to 1450 ms, which keeps the letters
  // joined, and 1550 ms, which does not.
  App.RunFor(1400);
  Type("l");
  EXPECT_EQ(combo->ItemIndex(), 3);  // "bl": Blue
  App.RunFor(1500);
  Type("c");
  EXPECT_EQ(combo->ItemIndex(), 4);  // searched alone: Cherry
}

TEST_F(FcComboTest, KeepSearchCaseShowsTheTypedPrefixWithTheItemsTailSelected) {
  TFcComboBox* combo = Focused(csDropDown, {"ABCD", "XY"});
  combo->SetKeepSearchCase(true);
  int matches = 0;
  combo->OnMatch = [&matches](TObject*) { ++matches; };
  // "ab" matches ABCD. The typed "ab" stays as typed and the item's tail "CD" is selected.
  Type("ab");
  EXPECT_EQ(combo->Text(), "abCD");
  EXPECT_EQ(combo->SelText(), "CD");
  EXPECT_EQ(matches, 1);  // the second letter keeps the same item
  // The first Backspace leaves "a", which completes again to aBCD. The second empties the text and
  // clears the selection to -1.
  Key(VK_BACK);  // the completed tail goes with the last typed letter
  EXPECT_EQ(combo->Text(), "aBCD");
  Key(VK_BACK);
  EXPECT_EQ(combo->Text(), "");
  EXPECT_EQ(combo->ItemIndex(), -1);
}

TEST_F(FcComboTest, LeavingWithATextNotInTheListFiresNotInList) {
  TFcComboBox* combo = Focused(csDropDown);
  int fired = 0;
  combo->OnNotInList = [&fired](TObject*) { ++fired; };
  // An empty text and a listed item do not fire; only "Durian" does. Each round gives Other the
  // focus, because leaving the combo is what triggers the check.
  for (const char* text : {"", "Apple", "Durian"}) {
    combo->SetFocus();
    App.RunFor(20);
    combo->SetText(text);
    Other->SetFocus();
    App.RunFor(20);
  }
  EXPECT_EQ(fired, 1);
}

TEST_F(FcComboTest, TheWheelStepsTheChoiceAndStopsAtBothEnds) {
  struct TCase {
    int From, Notches, To, Changes;
  };
  // Each case gives the starting index, the notches, the expected index and the expected number of
  // OnChange calls. At either end the index does not move and no change fires. With nothing
  // chosen, an upward turn picks item 0 without an OnChange.
  const TCase cases[] = {
      {1, -1, 2, 1},   // down: the next item
      {2, 1, 1, 1},    // up: the previous one
      {4, -1, 4, 0},   // the last item stays without events
      {0, 1, 0, 0},    // up at the first item
      {-1, 1, 0, 0},   // up with none chosen selects the first, silently
  };
  TFcComboBox* combo = Focused(csDropDownList);
  // All cases share one combo. Each case sets its starting index and zeroes Changes before turning
  // the wheel.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.From);
    combo->SetItemIndex(c.From);
    Changes = 0;
    Wheel(combo, c.Notches);
    EXPECT_EQ(combo->ItemIndex(), c.To);
    EXPECT_EQ(Changes, c.Changes);
  }
}

TEST_F(FcComboTest, TheWheelScrollsADroppedListByTheScrollLines) {
  std::vector<std::string> many;
  for (int i = 0; i < 30; ++i) many.push_back("item " + std::to_string(i));
  TFcComboBox* combo = Focused(csDropDownList, many);
  combo->SetDroppedDown(true);
  App.RunFor(20);
  ASSERT_TRUE(combo->DroppedDown());
  // Two notches down move the top row from 0 to 6, three lines per notch. Five notches up stop at
  // row 0. The selection never moves and no change fires.
  Wheel(combo, -2);
  EXPECT_EQ(combo->ListBox()->TopIndex(), 6);
  Wheel(combo, 5);
  EXPECT_EQ(combo->ListBox()->TopIndex(), 0);  // never above the first row
  EXPECT_EQ(combo->ItemIndex(), -1);
  EXPECT_EQ(Changes, 0);
}

TEST_F(FcComboTest, AReadOnlyComboIgnoresKeysClicksAndTheWheelButCopies) {
  TFcComboBox* list = Focused(csDropDownList);
  list->SetItemIndex(1);
  list->SetReadOnly(true);
  // While focused, the read-only list keeps the focus colour. Once the second combo takes the
  // focus, the list shows the read-only colour clInfoBk.
  EXPECT_EQ(list->Color(), clWindow);  // the focus colour while focused
  Key(VK_DOWN);
  Type("c");
  Wheel(list, -1);
  Input.Click(list->Handle());
  App.RunFor(50);
  EXPECT_FALSE(list->DroppedDown());
  EXPECT_EQ(list->ItemIndex(), 1);
  EXPECT_EQ(Changes, 0);

  // This second Focused call makes a new combo at the same place, which takes the focus from the
  // list.
  TFcComboBox* edit = Focused(csDropDown);
  EXPECT_EQ(list->Color(), clInfoBk);
  edit->SetText("Cherry");
  edit->SetReadOnly(true);
  edit->SelectAll();
  Type("x");
  Key(VK_BACK);
  Key(VK_DOWN);
  EXPECT_EQ(edit->Text(), "Cherry");
  // A read-only edit part still lets Ctrl+C copy its whole text.
  Input.KeyDown(VK_CONTROL);
  Input.Key('C');
  Input.KeyUp(VK_CONTROL);
  App.RunFor(50);
  EXPECT_EQ(test::ClipboardText(), "Cherry");
}

TEST_F(FcComboTest, ValuesStandBesideTheItems) {
  TFcComboBox* combo = Make(csDropDownList, {"One", "Two", "Three"});
  // Item 1 gets an empty value, so its Value falls back to the caption "Two". SetValue finds items
  // by value or by that caption, and the match is case-sensitive: "three" matches nothing.
  combo->Values()->SetCommaText("1,\"\",3");
  struct TCase {
    int Index;
    const char* Value;
  };
  for (const TCase& c : {TCase{0, "1"}, TCase{1, "Two"}, TCase{2, "3"}}) {
    combo->SetItemIndex(c.Index);
    EXPECT_EQ(combo->Value(), c.Value);
  }
  combo->SetValue("Two");
  EXPECT_EQ(combo->ItemIndex(), 1);
  combo->SetValue("3");
  EXPECT_EQ(combo->ItemIndex(), 2);
  combo->SetValue("three");  // values are compared case-sensitively
  EXPECT_EQ(combo->ItemIndex(), -1);
  // A new Values list sets the value of the chosen item again.
  combo->SetValue("1");
  combo->Values()->SetCommaText("x,y,z");
  EXPECT_EQ(combo->ItemIndex(), 0);
  EXPECT_EQ(combo->Value(), "x");
}

TEST_F(FcComboTest, TheDroppedListIsAsWideAsItsWidestItem) {
  TFcComboBox* combo = Make(csDropDownList, {"a", "b", "c"});
  // Opens the list, reads the width it was given and closes it again, so the calls can be
  // repeated.
  auto opened = [&] {
    combo->SetDroppedDown(true);
    App.RunFor(20);
    const int w = combo->ActualDropDownWidth();
    combo->SetDroppedDown(false);
    App.RunFor(20);
    return w;
  };
  // The list is never narrower than the combo. A longer item gives its text width plus 8. With
  // nine items, more than the eight rows shown, the scroll bar width is added. An explicit
  // DropDownWidth overrides all of this.
  EXPECT_EQ(opened(), combo->Width());
  const std::string longest = "a much longer item than the combo is wide";
  combo->Items()->Add(longest);
  // The canvas takes the combo's font, so TextWidth measures the item as the list draws it.
  combo->Canvas()->SetFont(combo->Font());
  const int widest = combo->Canvas()->TextWidth(longest);
  // Makes sure the long item is wider than the combo, since otherwise the next check would repeat
  // the first one.
  ASSERT_GT(widest + 8, combo->Width());
  EXPECT_EQ(opened(), widest + 8);
  for (int i = 0; i < 5; ++i) combo->Items()->Add("more");
  EXPECT_EQ(opened(), widest + GetSystemMetrics(SM_CXVSCROLL) + 8);  // nine items, eight rows
  combo->SetDropDownWidth(50);
  EXPECT_EQ(opened(), 50);
}

TEST_F(FcComboTest, ListEventsAndDeletedObjects) {
  TFcComboBox* combo = Focused(csDropDownList);
  int ok = 0, cancel = 0;
  combo->OnSelEndOk = [&ok](TObject*) { ++ok; };
  combo->OnSelEndCancel = [&cancel](TObject*) { ++cancel; };
  // F4, Down and Return confirm a choice and fire OnSelEndOk. F4 and Escape fire OnSelEndCancel.
  Key(VK_F4);
  Key(VK_DOWN);
  Key(VK_RETURN);
  EXPECT_EQ(ok, 1);
  Key(VK_F4);
  Key(VK_ESCAPE);
  EXPECT_EQ(cancel, 1);

  TObject tag;
  std::vector<TObject*> deleted;
  combo->OnDeleteItem = [&deleted](TObject*, TObject* Item) { deleted.push_back(Item); };
  combo->Items()->AddObject("tagged", &tag);
  // Deleting an entry without an object fires no OnDeleteItem, so only the tagged entry is
  // reported.
  combo->Items()->Delete(0);  // an entry without an object
  combo->Items()->Delete(combo->Items()->Count() - 1);
  EXPECT_EQ(deleted, std::vector<TObject*>{&tag});
}

TEST_F(FcComboTest, SetTextSilentlyKeepsAutoCompleteAsItWas) {
  TFcComboBox* combo = Make(csDropDown);
  combo->SetAutoComplete(false);
  // SetTextSilently sets the text without completing it and leaves AutoComplete as it was, whether
  // it was on or off.
  combo->SetTextSilently("Ba");
  EXPECT_EQ(combo->Text(), "Ba");
  EXPECT_FALSE(combo->AutoComplete());
  combo->SetAutoComplete(true);
  combo->SetTextSilently("Ch");
  EXPECT_EQ(combo->Text(), "Ch");  // not completed
  EXPECT_TRUE(combo->AutoComplete());
}

TEST_F(FcComboTest, TheDropButtonIsHiddenWhileReadOnlyAndFlatOnlyBeforeVista) {
  TFcComboBox* combo = Make(csDropDownList);
  const TRect button = combo->ButtonRect();
  auto face = [&] {
    combo->Invalidate();
    App.ProcessMessages();
    // Reads the pixel 2,2 inside the drop button's rectangle after a full repaint.
    return gdi::ColorOfPixel(App.Presenter().Snapshot(combo->Handle()).Get(button.Left + 2, button.Top + 2));
  };
  EXPECT_EQ(face(), ColorToRGB(clBtnFace));
  combo->SetFlatButtons(true);
  EXPECT_EQ(face(), ColorToRGB(clBtnFace));  // the reported 6.1 keeps the default button
  // With version 5.1 reported, the flat button is drawn in the combo's colour. The version goes
  // back to 6.1 before the read-only check.
  os::SetPlatformVersion(VER_PLATFORM_WIN32_NT, 5, 1);
  EXPECT_EQ(face(), ColorToRGB(clWindow));  // flat and cold: the combo's colour and an arrow
  os::SetPlatformVersion(VER_PLATFORM_WIN32_NT, 6, 1);
  combo->SetFlatButtons(false);
  // The combo is not focused, so it shows clInfoBk, and the hidden button leaves that colour at
  // the probed pixel.
  combo->SetReadOnly(true);
  EXPECT_EQ(face(), ColorToRGB(clInfoBk));
}

// ---- the image combo ----

class FcImageComboTest : public FcComboTest {
 protected:
  // Builds two 16 x 16 images on a white masked ground: a red square that fills the image, and a
  // blue 6 x 6 square in the bottom-right corner. The blue image is registered as overlay 0. The
  // combo is owned by the form.
  FcImageComboTest() : Images(std::make_unique<TImageList>(nullptr)) {
    Images->SetSize(16, 16);
    AddImage(clRed);
    AddImage(clBlue);
    Images->Overlay(1, 0);
    Combo = new TFcImageComboBox(Form.get());
    Combo->SetParent(Form.get());
    Combo->SetBounds(8, 8, 160, 21);
  }
  void AddImage(TColor Color) {
    TBitmap bitmap;
    bitmap.SetSize(16, 16);
    bitmap.Canvas()->Brush()->SetColor(clWhite);
    bitmap.Canvas()->FillRect({0, 0, 16, 16});
    bitmap.Canvas()->Brush()->SetColor(Color);
    bitmap.Canvas()->FillRect(Color == clBlue ? TRect{10, 10, 16, 16} : TRect{0, 0, 16, 16});
    Images->AddMasked(&bitmap, clWhite);
  }
  // The first column of Surface's row Y in Colour (-1: none).
  static int FirstX(const gdi::TSurface& Surface, int Y, TColor Colour) {
    for (int x = 0; x < Surface.Width(); ++x)
      if (gdi::ColorOfPixel(Surface.Get(x, Y)) == ColorToRGB(Colour)) return x;
    return -1;
  }
  std::unique_ptr<TImageList> Images;
  TFcImageComboBox* Combo = nullptr;
};

TEST_F(FcImageComboTest, ItemsAreIndentedByLevelInTheListButNotInTheEditPart) {
  Combo->SetImages(Images.get());
  // Three items at levels 0, 1 and 2, all with the red image. The level-2 item is chosen, so the
  // edit part shows the deepest item.
  for (int level = 0; level < 3; ++level) Combo->AddItem("Level " + std::to_string(level), 0, level);
  Combo->SetItemIndex(2);
  Form->Show();
  App.ProcessMessages();
  const gdi::TSurface closed = App.Presenter().Snapshot(Combo->Handle());
  const int editX = FirstX(closed, closed.Height() / 2, clRed);
  EXPECT_EQ(editX, Combo->TextRect().Left + 2);  // the chosen item drawn without its indent

  Combo->SetDroppedDown(true);
  App.RunFor(20);
  const gdi::TSurface list = App.Presenter().Snapshot(Combo->ListBox()->Handle());
  std::vector<int> xs;
  for (int i = 0; i < 3; ++i) {
    const TRect r = Combo->ListBox()->ItemRect(i);
    xs.push_back(FirstX(list, (r.Top + r.Bottom) / 2, clRed));
  }
  ASSERT_GE(xs[0], 0);
  // In the list, each level indents its image 12 pixels more: level 1 sits 12 and level 2 sits 24
  // from level 0.
  EXPECT_EQ(xs[1] - xs[0], 12);
  EXPECT_EQ(xs[2] - xs[0], 24);
}

TEST_F(FcImageComboTest, AnOverlaySetBackToNoneIsGoneAtTheNextPaint) {
  Combo->SetImages(Images.get());
  TFcImageComboBoxItem* item = Combo->AddItem("Folder", 0, 0);
  Combo->SetItemIndex(0);
  item->SetOverlayIndex(0);
  Form->Show();
  App.ProcessMessages();
  // A row 4 pixels below the middle falls in the lower part of the image, where the overlay's blue
  // corner lies.
  const int y = Combo->Height() / 2 + 4;
  EXPECT_GE(FirstX(App.Presenter().Snapshot(Combo->Handle()), y, clBlue), 0);
  item->SetOverlayIndex(-1);
  App.ProcessMessages();
  EXPECT_EQ(FirstX(App.Presenter().Snapshot(Combo->Handle()), y, clBlue), -1);
}

TEST_F(FcImageComboTest, IndexOfItemComparesCaptionsIgnoringCase) {
  // The plain string has no item, so it is skipped by IndexOfItem and GetImageItem returns null
  // for it. The Cyrillic captions show that case is ignored beyond ASCII.
  Combo->Items()->Add("plain");  // an entry without an item
  Combo->AddItem("Music", 0, 0);
  Combo->AddItem("Документы", 0, 1);
  EXPECT_EQ(Combo->IndexOfItem("MUSIC"), 1);
  EXPECT_EQ(Combo->IndexOfItem("документы"), 2);
  EXPECT_EQ(Combo->IndexOfItem("plain"), -1);
  EXPECT_EQ(Combo->GetImageItem(0), nullptr);
  EXPECT_EQ(Combo->GetImageItem(1)->Caption(), "Music");
  Combo->GetImageItem(1)->SetCaption("Songs");
  EXPECT_EQ(Combo->Items()->Strings(1), "Music");  // the caption is the item's alone
}

TEST_F(FcImageComboTest, TheItemHeightFollowsTheFontAndTheImages) {
  Combo->Font()->SetHeight(-13);
  Combo->SetImages(Images.get());
  // With 16-pixel images the height comes from the font: 17 here. Taller 20-pixel images raise it
  // to 20, and removing the images brings back 17.
  EXPECT_EQ(Combo->ItemHeight(), 17);
  TImageList tall(nullptr);
  tall.SetSize(20, 20);
  Combo->SetImages(&tall);
  EXPECT_EQ(Combo->ItemHeight(), 20);
  Combo->SetImages(nullptr);
  EXPECT_EQ(Combo->ItemHeight(), 17);
}

TEST_F(FcImageComboTest, EachItemIsFreedOnceWithOneDeleteEvent) {
  std::vector<std::string> deleted;
  auto fill = [&](TFcImageComboBox* combo) {
    combo->OnDeleteItem = [&deleted](TObject*, TFcImageComboBoxItem* Item) { deleted.push_back(Item->Caption()); };
    for (const char* c : {"a", "b", "c"}) combo->AddItem(c, 0, 0);
  };
  fill(Combo);
  Combo->ClearItems();
  // ClearItems frees the items from last to first, with one event each.
  EXPECT_EQ(deleted, (std::vector<std::string>{"c", "b", "a"}));
  EXPECT_EQ(Combo->Items()->Count(), 0);
  deleted.clear();
  fill(Combo);
  Combo->DeleteItem(1);
  EXPECT_EQ(deleted, std::vector<std::string>{"b"});
  deleted.clear();
  // Deleting the combo frees the two remaining items from last to first, each reported once.
  delete Combo;  // the sanitizer sees a leak or a second free
  EXPECT_EQ(deleted, (std::vector<std::string>{"c", "a"}));
}

}  // namespace
