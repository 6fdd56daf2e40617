// The data-aware combo box: items and keys, choosing by typing, arrows, wheel, paste and from
// its list, completion without keys, and the list's width and remembered size.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "grid/base/DBCtrlsGd.h"
#include "platform/controls/Forms.h"
#include "platform/controls/StdCtrls.h"
#include "platform/data/MemoryDataSet.h"
#include "platform/gdi/Text.h"
#include "platform/os/Focus.h"
#include "platform/os/Input.h"
#include "platform/os/SystemMetrics.h"
#include "platform/os/WindowDC.h"
#include "platform/os/WindowPos.h"
#include "tests/support/ClipboardText.h"
#include "tests/support/HeadlessApp.h"
#include "tests/support/InputDriver.h"
#include "tests/support/Snapshot.h"

namespace {

// Subclassed only to make the protected FindAndSelectText callable from a test.
class TTestCombo : public TDBComboBoxGd {
 public:
  using TDBComboBoxGd::TDBComboBoxGd;
  using TDBComboBoxGd::FindAndSelectText;
};

// The fixture has a one-row table with an 8-character "code" field holding "X", a 150x21 combo
// box, and an edit that takes focus away.
class DBComboBoxGdTest : public test::HeadlessTest {
 protected:
  DBComboBoxGdTest() {
    Table.FieldDefs()->Add("code", ftString, 8);
    Table.CreateDataSet();
    Table.Append();
    Table.FieldByName("code")->SetAsString("X");
    Table.Post();
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(40, 40, 360, 260);
    Source = new TDataSource(Form.get());
    Source->SetDataSet(&Table);
    Combo = new TTestCombo(Form.get());
    Combo->SetParent(Form.get());
    Combo->SetBounds(10, 10, 150, 21);
    Other = new TEdit(Form.get());
    Other->SetParent(Form.get());
    Other->SetBounds(10, 200, 100, 21);
    Form->Show();
    App.ProcessMessages();
  }
  ~DBComboBoxGdTest() override { Form.reset(); }
  void Bind() {
    Combo->SetDataSource(Source);
    Combo->SetDataField("code");
  }
  // Items are the shown texts and KeyItems the stored codes, paired by index. Only items that have
  // a key can be chosen.
  void Keys(const char* Items, const char* KeyItems) {
    Combo->Items()->SetText(Items);
    Combo->KeyItems()->SetText(KeyItems);
  }
  void Focus() {
    Combo->SetFocus();
    App.ProcessMessages();
  }
  void Leave() {
    Other->SetFocus();
    App.ProcessMessages();
  }
  void Key(UINT K) {
    Input.Key(K);
    App.ProcessMessages();
  }
  void Type(const char* Text) {
    Input.Type(Text);
    App.ProcessMessages();
  }
  std::string Code() { return Table.FieldByName("code")->AsString(); }
  // Returns the selected part of the edit text, which shows what completion highlighted after the
  // typed prefix.
  std::string Selected() {
    return Combo->EditText().substr(static_cast<size_t>(Combo->SelStart()), static_cast<size_t>(Combo->SelLength()));
  }

  TMemoryDataSet Table{nullptr};
  std::unique_ptr<TForm> Form;
  TDataSource* Source = nullptr;
  TTestCombo* Combo = nullptr;
  TEdit* Other = nullptr;
  test::TInputDriver Input;
};

// With keys set, the combo is key-based and ItemCount is the number of keys, 2, even though three
// items are set. "X" matches no key, so the text is empty while KeyValue still holds "X". The
// lowercase "b" still finds key "B".
TEST_F(DBComboBoxGdTest, KeysShowTheirItemAndAnUnknownKeyShowsNothing) {
  Keys("Alpha\nBeta\nGamma\n", "A\nB\n");
  EXPECT_TRUE(Combo->KeyBased());
  EXPECT_EQ(Combo->ItemCount(), 2);
  Bind();
  EXPECT_EQ(Combo->Text(), "");
  EXPECT_EQ(Combo->KeyValue(), Variant("X"));
  EXPECT_EQ(Combo->ItemIndex(), -1);
  Table.Edit();
  Table.FieldByName("code")->SetAsString("b");
  EXPECT_EQ(Combo->Text(), "Beta");
  EXPECT_EQ(Combo->ItemIndex(), 1);
  EXPECT_EQ(Combo->Alignment(), taLeftJustify);
  // Cancel drops the unposted edit, so the row keeps "X".
  Table.Cancel();
  // An item past the keys is never chosen.
  Combo->SetItemIndex(2);
  EXPECT_EQ(Combo->ItemIndex(), -1);
  EXPECT_TRUE(VarIsNull(Combo->KeyValue()));
}

// Typing "b" picks Beta and selects the untyped rest, "eta". Backspace then selects the whole text
// rather than changing the item, and a letter that starts no item is ignored. Leaving writes the
// key, not the text.
TEST_F(DBComboBoxGdTest, TypingAPrefixChoosesAKeyedItem) {
  Keys("Alpha\nBeta\nGamma\n", "A\nB\nG\n");
  Bind();
  Focus();
  Type("b");
  EXPECT_EQ(Combo->Text(), "Beta");
  EXPECT_EQ(Selected(), "eta");
  Key(VK_BACK);
  EXPECT_EQ(Combo->Text(), "Beta");
  EXPECT_EQ(Selected(), "Beta");
  Type("x");  // no item: nothing changes
  EXPECT_EQ(Combo->Text(), "Beta");
  Leave();
  EXPECT_EQ(Code(), "B");
  // Pasted text searches as typed text does.
  Focus();
  ASSERT_TRUE(test::SetClipboardText("GA"));
  // The pasted "GA" matches Gamma's start regardless of case.
  SendMessage(Combo->Handle(), WM_PASTE, 0, 0);
  EXPECT_EQ(Combo->Text(), "Gamma");
  Leave();
  EXPECT_EQ(Code(), "G");
}

// Delete clears the text and leaves the field null or empty. Once the field is required, Delete
// changes nothing and the item stays.
TEST_F(DBComboBoxGdTest, DeleteEmptiesAKeyUnlessTheFieldIsRequired) {
  Keys("Alpha\nBeta\n", "A\nB\n");
  Table.Edit();
  Table.FieldByName("code")->SetAsString("A");
  Table.Post();
  Bind();
  Focus();
  Key(VK_DELETE);
  EXPECT_EQ(Combo->Text(), "");
  Leave();
  EXPECT_TRUE(Table.FieldByName("code")->IsNull() || Code().empty());
  Table.Edit();
  Table.FieldByName("code")->SetAsString("A");
  Table.Post();
  Table.FieldByName("code")->SetRequired(true);
  Focus();
  Key(VK_DELETE);
  EXPECT_EQ(Combo->Text(), "Alpha");
}

// With no keys, typing completes to the first item with the typed prefix and selects the rest.
// "ap" gives Apple, and a further "r" gives Apricot. Text that matches no item stays as typed with
// ItemIndex -1. Leaving raises OnNotInList once with that text, and the text is stored.
TEST_F(DBComboBoxGdTest, WithoutKeysTypingCompletesAndALeftTextIsNotInList) {
  Keys("Apple\nApricot\nBanana\n", "");
  std::string notInList;
  int notInListCalls = 0;
  Combo->OnNotInList = [&](TObject*, const std::string& Text, bool&) {
    notInList = Text;
    ++notInListCalls;
  };
  Bind();
  Focus();
  // Selecting all first makes the typed text replace the current text rather than insert into it.
  Combo->SelectAll();
  Type("ap");
  EXPECT_EQ(Combo->Text(), "Apple");
  EXPECT_EQ(Selected(), "ple");
  EXPECT_EQ(Combo->ItemIndex(), 0);
  Type("r");
  EXPECT_EQ(Combo->Text(), "Apricot");
  EXPECT_EQ(Selected(), "icot");
  Type("z");
  EXPECT_EQ(Combo->Text(), "Aprz");
  EXPECT_EQ(Combo->ItemIndex(), -1);
  Leave();
  EXPECT_EQ(notInListCalls, 1);
  EXPECT_EQ(notInList, "Aprz");
  EXPECT_EQ(Code(), "Aprz");
}

// Down from no choice picks item 0, and Up at item 0 stays there. Up from no choice picks the last
// item. A wheel step up moves back one item and a step down moves forward one.
TEST_F(DBComboBoxGdTest, ArrowsAndTheWheelStepThroughTheItems) {
  Keys("Alpha\nBeta\nGamma\n", "A\nB\nG\n");
  Bind();
  Focus();
  Key(VK_DOWN);
  EXPECT_EQ(Combo->ItemIndex(), 0);
  Key(VK_UP);
  EXPECT_EQ(Combo->ItemIndex(), 0);
  Combo->SetValue(Variant::Null());
  Key(VK_UP);
  EXPECT_EQ(Combo->ItemIndex(), 2);
  Input.MoveTo(Combo->Handle());
  Input.Wheel(1);
  App.ProcessMessages();
  EXPECT_EQ(Combo->ItemIndex(), 1);
  Input.Wheel(-1);
  App.ProcessMessages();
  EXPECT_EQ(Combo->Text(), "Gamma");
  // An up/down main button steps too: the upper half back.
  Combo->EditButton()->SetStyle(ebsUpDownGd);
  App.ProcessMessages();
  TEditButtonControlGd* button = Combo->ButtonControl(0);
  // (2,1) lies in the button's upper half, so it steps back from Gamma to Beta. The click goes to
  // the button's parent window in that window's client coordinates.
  Input.Click(button->Parent()->Handle(), button->Parent()->ScreenToClient(button->ClientToScreen(TPoint{2, 1})));
  App.ProcessMessages();
  EXPECT_EQ(Combo->ItemIndex(), 1);
}

// The image-index handler throws for item 1. FindAndSelectText("b") must return false and keep
// item 0 and its text.
TEST_F(DBComboBoxGdTest, AFailingChoiceKeepsThePreviousItem) {
  Keys("Alpha\nBeta\n", "A\nB\n");
  Combo->OnGetItemImageIndex = [](TObject*, int Index, int&) {
    if (Index == 1) throw Exception("no image");
  };
  Bind();
  Focus();
  Type("a");
  ASSERT_EQ(Combo->ItemIndex(), 0);
  EXPECT_FALSE(Combo->FindAndSelectText("b", true));
  EXPECT_EQ(Combo->ItemIndex(), 0);
  EXPECT_EQ(Combo->Text(), "Alpha");
}

// Alt+Down opens the list, Down twice reaches Beta from no choice, and Enter chooses it and
// closes. F4 opens nothing. A press on the text opens the list, and a click on the third row
// chooses Gamma. Esc closes without choosing, so OnCloseUp sees accept, accept, refuse.
TEST_F(DBComboBoxGdTest, TheListOpensChoosesAndClosesFromKeysAndMouse) {
  Keys("Alpha\nBeta\nGamma\n", "A\nB\nG\n");
  Bind();
  std::vector<bool> closes;
  Combo->OnCloseUp = [&](TObject*, bool Accept) { closes.push_back(Accept); };
  Focus();
  // Alt is held around Down so the key arrives as Alt+Down.
  Input.KeyDown(VK_MENU);
  Key(VK_DOWN);
  Input.KeyUp(VK_MENU);
  App.ProcessMessages();
  ASSERT_TRUE(Combo->ListVisible());
  Key(VK_DOWN);
  Key(VK_DOWN);
  Key(VK_RETURN);
  EXPECT_FALSE(Combo->ListVisible());
  EXPECT_EQ(Combo->Text(), "Beta");
  Key(VK_F4);  // not a key of the list
  // A press on the text of a key-based box opens the list; a release on an item chooses it.
  Input.Click(Combo->Handle(), TPoint{10, 10});
  App.ProcessMessages();
  ASSERT_TRUE(Combo->ListVisible());
  TPopupListboxGd* list = Combo->PopupList();
  // Two item heights plus 2 lands inside the third row, index 2.
  Input.Click(list->Handle(), TPoint{10, list->ItemHeight() * 2 + 2});
  App.ProcessMessages();
  EXPECT_FALSE(Combo->ListVisible());
  EXPECT_EQ(Combo->Text(), "Gamma");
  // Esc closes without choosing.
  Input.Click(Combo->Handle(), TPoint{10, 10});
  App.ProcessMessages();
  Key(VK_UP);
  Key(VK_ESCAPE);
  EXPECT_EQ(Combo->Text(), "Gamma");
  EXPECT_EQ(closes, (std::vector<bool>{true, true, false}));
  Leave();
  EXPECT_EQ(Code(), "G");
}

// A press held on the drop button opens the list and hands the mouse to it. Moving into the list
// then tracks the row under the pointer, and the release chooses that row.
TEST_F(DBComboBoxGdTest, APressOnTheButtonDraggedIntoTheListChoosesWhereItIsReleased) {
  Keys("Alpha\nBeta\nGamma\n", "A\nB\nG\n");
  Bind();
  Focus();
  const TRect button = Combo->ButtonControl(0)->BoundsRect();
  // This is the centre of the button's bounds in the combo's client coordinates.
  Input.MoveTo(Combo->Handle(), TPoint{(button.Left + button.Right) / 2, (button.Top + button.Bottom) / 2});
  Input.Press();
  App.ProcessMessages();
  ASSERT_TRUE(Combo->ListVisible());
  TPopupListboxGd* list = Combo->PopupList();
  Input.MoveTo(list->Handle(), TPoint{10, list->ItemHeight() * 2 + 2});
  App.ProcessMessages();
  EXPECT_EQ(list->ItemIndex(), 2) << "the list took over the press";
  Input.Release();
  App.ProcessMessages();
  EXPECT_FALSE(Combo->ListVisible());
  EXPECT_EQ(Combo->Text(), "Gamma");
}

// A right click on a key-based box shows its popup menu exactly once and opens no list.
TEST_F(DBComboBoxGdTest, ARightClickOnAKeyedBoxAsksForItsContextMenu) {
  Keys("Alpha\nBeta\n", "A\nB\n");
  Bind();
  TPopupMenu menu(Form.get());
  int shown = 0;
  menu.OnPopup = [&](TObject*) { ++shown; };
  Combo->SetPopupMenu(&menu);
  Focus();
  Input.Click(Combo->Handle(), TPoint{10, 10}, test::TInputDriver::TButton::Right);
  Input.Key(VK_ESCAPE);  // closes the menu once it runs
  App.ProcessMessages();
  EXPECT_EQ(shown, 1);
  EXPECT_FALSE(Combo->ListVisible()) << "the right button opens no list";
}

// The list's client width equals the widest item's text extent in the combo's font plus 5 while
// that exceeds the box. With the box at 300, the list is 300 wide.
TEST_F(DBComboBoxGdTest, TheListIsAsWideAsTheWidestItemButNeverNarrowerThanTheBox) {
  Keys("ab\nA much longer item text\n", "");
  Combo->DropDownBox()->SetWidth(-1);
  Combo->SetWidth(40);
  // Measures the longest item in the combo's font on a screen DC, putting back the old font before
  // releasing the DC.
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, Combo->Font()->Handle());
  TSize size{};
  GetTextExtentPoint32(dc, "A much longer item text", &size);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  Focus();
  Combo->EditButton()->SetVisible(true);
  Input.KeyDown(VK_MENU);
  Key(VK_DOWN);
  Input.KeyUp(VK_MENU);
  ASSERT_TRUE(Combo->ListVisible());
  EXPECT_EQ(Combo->PopupList()->ClientWidth(), size.cx + 5);
  Key(VK_ESCAPE);
  Combo->SetWidth(300);
  Input.KeyDown(VK_MENU);
  Key(VK_DOWN);
  Input.KeyUp(VK_MENU);
  EXPECT_EQ(Combo->PopupList()->Width(), 300);
  Key(VK_ESCAPE);
}

// Twelve items open in 7 rows with a visible size grip. After the list grows by 40 pixels and 3
// rows and the grip reports it, closing stores 10 rows and the new width in DropDownBox, and the
// next opening uses them.
TEST_F(DBComboBoxGdTest, AResizedListKeepsItsRowsAndWidth) {
  Keys("1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n", "");
  Combo->DropDownBox()->SetSizable(true);
  Focus();
  Input.KeyDown(VK_MENU);
  Key(VK_DOWN);
  Input.KeyUp(VK_MENU);
  TPopupListboxGd* list = Combo->PopupList();
  ASSERT_TRUE(Combo->ListVisible());
  EXPECT_EQ(list->RowCount(), 7);
  TSizeGripGd* grip = list->SizeGrip();
  EXPECT_TRUE(IsWindowVisible(grip->Handle()));
  // The grip resizes the list and then reports it (its drag is tested with the grip itself).
  list->SetBounds(list->Left(), list->Top(), list->Width() + 40, list->Height() + 3 * list->ItemHeight());
  ASSERT_TRUE(grip->OnParentResized);
  // Calling the grip's callback directly reports the new size as the end of a drag would; it must
  // be set for the size to be kept.
  grip->OnParentResized(grip);
  const int width = list->Width();
  Key(VK_ESCAPE);
  EXPECT_EQ(Combo->DropDownBox()->Rows(), 10);
  EXPECT_EQ(Combo->DropDownBox()->Width(), width);
  Input.KeyDown(VK_MENU);
  Key(VK_DOWN);
  Input.KeyUp(VK_MENU);
  EXPECT_EQ(list->RowCount(), 10);
  EXPECT_EQ(list->Width(), width);
}

// OnSupplyItems fills Items when the list opens empty and returns their count. OnCloseUpQuery may
// set Accept to false, and Enter then leaves the text unchanged. The second opening finds Items
// filled, so the supply hook is not called again.
TEST_F(DBComboBoxGdTest, TheFilterRowsHooksSupplyItemsAndMayRefuseAChoice) {
  int supplied = 0;
  Combo->OnSupplyItems = [&](TObject*) {
    ++supplied;
    Combo->Items()->SetText("first\nsecond\n");
    return Combo->Items()->Count();
  };
  bool refuse = true;
  Combo->OnCloseUpQuery = [&](TObject*, bool& Accept) {
    if (refuse) Accept = false;
  };
  Focus();
  Input.KeyDown(VK_MENU);
  Key(VK_DOWN);
  Input.KeyUp(VK_MENU);
  ASSERT_TRUE(Combo->ListVisible());
  EXPECT_EQ(supplied, 1);
  EXPECT_EQ(Combo->PopupList()->Items()->Count(), 2);
  Key(VK_DOWN);
  Key(VK_RETURN);
  EXPECT_EQ(Combo->Text(), "") << "the query refused";
  refuse = false;
  Input.KeyDown(VK_MENU);
  Key(VK_DOWN);
  Input.KeyUp(VK_MENU);
  Key(VK_DOWN);
  Key(VK_RETURN);
  EXPECT_EQ(Combo->Text(), "first");
  EXPECT_EQ(supplied, 1) << "asked only while Items is empty";
}

// The field holds "SH", so the list opened by a click highlights row 1. The list sits right under
// the combo, with its top at the combo's bottom edge in screen coordinates.
TEST_F(DBComboBoxGdTest, AKeyedComboWithItsListOpen) {
  Keys("北京\n上海\n广州\n深圳\n", "BJ\nSH\nGZ\nSZ\n");
  Table.Edit();
  Table.FieldByName("code")->SetAsString("SH");
  Table.Post();
  Bind();
  Focus();
  Input.Click(Combo->Handle(), TPoint{10, 10});
  App.ProcessMessages();
  ASSERT_TRUE(Combo->ListVisible());
  TPopupListboxGd* list = Combo->PopupList();
  EXPECT_EQ(list->ItemIndex(), 1);
  EXPECT_EQ(list->Top(), Form->ClientToScreen(TPoint{0, Combo->Top() + Combo->Height()}).Y);
  const gdi::TSurface screen = App.Presenter().ScreenSnapshot();
  if (const char* dir = std::getenv("OSTROVEL_WINDOW_PNGS")) test::SavePng(screen, std::string(dir) + "/combo-open.png");
  // The chosen row is highlighted.
  const TPoint row = list->ClientToScreen(TPoint{list->ClientWidth() / 2, list->ItemHeight() + 1});
  const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
  // COLORREF keeps red in its low byte while the surface keeps it in the high byte, so the
  // channels are repacked as 0xRRGGBB before comparing.
  EXPECT_EQ(screen.Get(row.X, row.Y) & 0xFFFFFF,
            uint32_t{GetRValue(highlight)} << 16 | uint32_t{GetGValue(highlight)} << 8 | GetBValue(highlight));
}

}  // namespace
