// The drop-down pop-ups: where they open, the size grip, the month calendar and the item lists.
#include <gtest/gtest.h>

#include <cstdlib>

#include "grid/base/ToolCtrlsGd.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/Forms.h"
#include "platform/controls/StdCtrls.h"
#include "platform/os/Focus.h"
#include "platform/os/Input.h"
#include "platform/os/SystemMetrics.h"
#include "platform/os/WindowPos.h"
#include "tests/support/HeadlessApp.h"
#include "tests/support/InputDriver.h"
#include "tests/support/Snapshot.h"

namespace {

// A drop-down that records the grip sides it is told.
class TRecordingDropDown : public TCustomControl {
 public:
  using TCustomControl::TCustomControl;
  // The WParam of each CM_SIZEGRIPSIDE_GD received, in arrival order; the message is still passed
  // on, so the base control handles it as usual.
  std::vector<WPARAM> Sides;
  void Dispatch(TMessage& Message) override {
    if (Message.Msg == CM_SIZEGRIPSIDE_GD) Sides.push_back(Message.WParam);
    TCustomControl::Dispatch(Message);
  }
};

// The desktop work area from SPI_GETWORKAREA. The placement cases are built relative to it, so
// they hold for any screen size.
TRect Work() {
  TRect work;
  SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
  return work;
}

// Saves the screen for a look when OSTROVEL_WINDOW_PNGS names a folder.
void SaveScreenForReview(test::THeadlessApp& App, const std::string& Name) {
  // Without the variable nothing is written. The file is the folder, "/" and Name with ".png"
  // added, so Name must be usable as a file name.
  if (const char* dir = std::getenv("OSTROVEL_WINDOW_PNGS"))
    test::SavePng(App.Presenter().ScreenSnapshot(), std::string(dir) + "/" + Name + ".png");
}

class PlacementTest : public test::HeadlessTest {};

TEST_F(PlacementTest, ADropDownOpensWhereItFitsInTheWorkArea) {
  const TRect w = Work();
  struct TCase {
    const char* Name;
    TRect Host;
    int Width, Height;
    TDropDownAlign Align;
    TPoint At;
    int PlacedHeight, PlacedWidth;
    std::vector<WPARAM> Sides;
  };
  // Expected results, traced from the work area w. "above": only 100 px lie below the host and 500
  // above, so the 200-px drop-down goes to Top+500-200 = Top+300 at full height. "below, shrunk":
  // 80 px below and 60 above, so it goes below, cut to 80. "above, shrunk": 90 above and 50 below,
  // so it takes the 90 at w.Top. Right-aligned: Left+400-150 = Left+250. Centred: the host's
  // middle Left+350 minus 75 = Left+275.
  const TCase cases[] = {
      {"below, left-aligned", {w.Left + 100, w.Top + 100, w.Left + 200, w.Top + 120}, 150, 200, daLeft,
       {w.Left + 100, w.Top + 120}, 200, 150, {3, 1}},
      {"above when below is short and above is enough",
       {w.Left + 100, w.Top + 500, w.Left + 200, w.Bottom - 100}, 150, 200, daLeft, {w.Left + 100, w.Top + 300}, 200, 150,
       {2, 1}},
      {"below, shrunk, when it has more room there", {w.Left + 100, w.Top + 60, w.Left + 200, w.Bottom - 80}, 150, 200,
       daLeft, {w.Left + 100, w.Bottom - 80}, 80, 150, {3, 1}},
      {"above, shrunk, when above has more room", {w.Left + 100, w.Top + 90, w.Left + 200, w.Bottom - 50}, 150, 200,
       daLeft, {w.Left + 100, w.Top}, 90, 150, {2, 1}},
      {"right-aligned", {w.Left + 300, w.Top + 100, w.Left + 400, w.Top + 120}, 150, 50, daRight,
       {w.Left + 250, w.Top + 120}, 50, 150, {3, 0}},
      {"right-aligned past the left edge", {w.Left + 10, w.Top + 100, w.Left + 60, w.Top + 120}, 300, 50, daRight,
       {w.Left, w.Top + 120}, 50, 300, {3, 1}},
      {"centred", {w.Left + 300, w.Top + 100, w.Left + 400, w.Top + 120}, 150, 50, daCenter,
       {w.Left + 275, w.Top + 120}, 50, 150, {3, 1}},
      {"past the right edge", {w.Right - 50, w.Top + 100, w.Right - 10, w.Top + 120}, 150, 50, daLeft,
       {w.Right - 150, w.Top + 120}, 50, 150, {3, 0}},
      {"wider than the work area", {w.Left + 10, w.Top + 100, w.Left + 60, w.Top + 120}, w.Width() + 40, 50, daLeft,
       {w.Left, w.Top + 120}, 50, w.Width(), {3, 0}},
  };
  // Each case starts a fresh drop-down of the given size. The position comes back through at, and
  // the height and width may shrink to fit. A drop-down pushed past an edge is shifted inside it,
  // and one wider than the work area is cut to its width. Sides are compared as raw WParam values
  // in the order they were sent.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TRecordingDropDown dropDown(nullptr);
    dropDown.SetBounds(0, 0, c.Width, c.Height);
    TPoint at;
    PlaceDropDownNearRect(c.Host, &dropDown, c.Align, at);
    EXPECT_EQ(at, c.At);
    EXPECT_EQ(dropDown.Height(), c.PlacedHeight);
    EXPECT_EQ(dropDown.Width(), c.PlacedWidth);
    EXPECT_EQ(dropDown.Sides, c.Sides);
  }
}

// The borderless form is at (120,80) and the panel at (10,20), 100x22 inside it. That puts the
// panel's screen rectangle at (130,100)-(230,122), and a left-aligned drop-down opens at its
// bottom-left corner, (130,122).
TEST_F(PlacementTest, NearAControlMeansNearItsBoundsOnTheScreen) {
  TForm* form = new TForm(Application);
  form->SetBorderStyle(bsNone);
  form->SetBounds(120, 80, 300, 200);
  TPanel* host = new TPanel(form);
  host->SetParent(form);
  host->SetBounds(10, 20, 100, 22);
  TRecordingDropDown dropDown(nullptr);
  dropDown.SetBounds(0, 0, 100, 60);
  TPoint at;
  PlaceDropDownNearControl(host, &dropDown, daLeft, at);
  EXPECT_EQ(at, TPoint(130, 122));
}

// HitAccepts says which MCM_HITTEST results close the calendar with acceptance. It accepts date
// cells, including days of the neighbouring months, the today link, week numbers, the month title
// and the calendar background. It refuses the day-name header, the navigation buttons, the year
// title, the title background and "nowhere".
TEST(PopupMonthCalendarGdTest, ReleasesOnDaysTheTodayLinkWeekNumbersAndTheMonthTitleAccept) {
  struct TCase { UINT Hit; bool Accepts; };
  const TCase cases[] = {
      {MCHT_CALENDARDATE, true},      {MCHT_CALENDARDATENEXT, true}, {MCHT_CALENDARDATEPREV, true},
      {MCHT_TODAYLINK, true},         {MCHT_CALENDARWEEKNUM, true},  {MCHT_TITLEMONTH, true},
      {MCHT_CALENDARBK, true},        {MCHT_CALENDARDAY, false},     {MCHT_TITLEBTNNEXT, false},
      {MCHT_TITLEBTNPREV, false},     {MCHT_TITLEYEAR, false},       {MCHT_TITLEBK, false},
      {MCHT_NOWHERE, false},
  };
  for (const TCase& c : cases) {
    // The hit code is printed in hex so a failing case can be told apart.
    SCOPED_TRACE(testing::Message() << std::hex << c.Hit);
    EXPECT_EQ(TPopupMonthCalendarGd::HitAccepts(c.Hit), c.Accepts);
  }
}

// An editor that owns a calendar pop-up and records how it is asked to close it.
class TCalendarHost : public TForm, public IPopupHostGd {
 public:
  explicit TCalendarHost(TComponent* AOwner) : TForm(AOwner) {}
  // Answering IPopupHostGd lets the calendar reach its host through that interface and call
  // CloseUp.
  bool QueryInterface(const TGUID& IID, void** Obj) override {
    return classes::QueryInterfaces<IPopupHostGd>(this, IID, Obj);
  }
  void CloseUp(bool Accept) override { CloseUps.push_back(Accept); }
  std::vector<bool> CloseUps;
};

class PopupCalendarTest : public test::HeadlessTest {
 protected:
  // The calendar is the host's child yet is placed at (60,80), below the host. Its date starts at
  // 14 January 2026 so the wheel and click steps begin from a known day. It takes the focus so
  // keys reach it, and ProcessMessages lets showing and focusing finish first.
  void SetUp() override {
    Host = new TCalendarHost(Application);
    Host->SetBorderStyle(bsNone);
    Host->SetBounds(50, 50, 200, 60);
    Host->Show();
    Calendar = new TPopupMonthCalendarGd(Host);
    Calendar->SetParent(Host);
    Calendar->SetLeft(60);
    Calendar->SetTop(80);
    Calendar->SetDate(EncodeDate(2026, 1, 14));
    Calendar->Show();
    Calendar->SetFocus();
    App.ProcessMessages();
  }
  // Clears the simulated keyboard and mouse state so nothing held down carries into the next test.
  void TearDown() override { os::ResetInput(); }
  TCalendarHost* Host = nullptr;
  TPopupMonthCalendarGd* Calendar = nullptr;
  test::TInputDriver Input;
};

TEST_F(PopupCalendarTest, EnterAcceptsEscapeAndLosingTheFocusDoNot) {
  TRect rect;
  GetWindowRect(Calendar->Handle(), &rect);
  TRect required;
  Calendar->GetMinReqRect(required);
  // Four pixels wider than the minimum the calendar needs, two per side.
  EXPECT_EQ(rect.Width(), required.Width() + 4) << "the raised frame on each side";
  Input.Key(VK_RETURN);
  Input.Key(VK_ESCAPE);
  App.ProcessMessages();
  EXPECT_EQ(Host->CloseUps, (std::vector<bool>{true, false}));
  Host->CloseUps.clear();
  EXPECT_EQ(GetFocus(), Calendar->Handle());
  // The focus is taken away directly, naming the host as the window that gains it. The calendar's
  // close-up arrives only once the queue is run.
  SendMessage(Calendar->Handle(), WM_KILLFOCUS, reinterpret_cast<WPARAM>(Host->Handle()), 0);
  EXPECT_TRUE(Host->CloseUps.empty()) << "posted, not sent";
  App.ProcessMessages();
  EXPECT_EQ(Host->CloseUps, (std::vector<bool>{false}));
}

TEST_F(PopupCalendarTest, AClickOnADayAcceptsItAndTheWheelMovesByDays) {
  // One wheel step of -1 moves forward a day (14 to 15), and two steps of +1 go back two days (15
  // to 13). None of them closes the pop-up.
  Input.Wheel(-1);
  App.ProcessMessages();
  EXPECT_EQ(Calendar->Date(), EncodeDate(2026, 1, 15));
  Input.Wheel(1);
  Input.Wheel(1);
  App.ProcessMessages();
  EXPECT_EQ(Calendar->Date(), EncodeDate(2026, 1, 13));
  EXPECT_TRUE(Host->CloseUps.empty());
  // Find a day cell by hit-testing the client area.
  TPoint day{-1, -1};
  // Scans the client area in 3-px steps for a point that hits the date cell of 20 January; the
  // outer loop ends once one is found.
  for (int y = 0; y < Calendar->ClientHeight() && day.X < 0; y += 3)
    for (int x = 0; x < Calendar->ClientWidth(); x += 3) {
      TDateTime d = 0;
      if (Calendar->HitTest({x, y}, &d) == MCHT_CALENDARDATE && d == EncodeDate(2026, 1, 20)) {
        day = {x, y};
        break;
      }
    }
  ASSERT_GE(day.X, 0);
  // A click on a day both sets the date and asks the host to close up with acceptance, exactly
  // once.
  Input.Click(Calendar->Handle(), day);
  App.ProcessMessages();
  EXPECT_EQ(Calendar->Date(), EncodeDate(2026, 1, 20));
  EXPECT_EQ(Host->CloseUps, (std::vector<bool>{true}));
  SaveScreenForReview(App, "calendar-pop-up");
}

class PopupListTest : public test::HeadlessTest {
 protected:
  // Six 16-px rows, two of which begin with the same character 音. The handle is made and shown
  // with SW_SHOWNA, which does not activate the window, so the editor keeps the focus.
  void SetUp() override {
    Editor = new TForm(Application);
    Editor->SetBorderStyle(bsNone);
    Editor->SetBounds(40, 40, 200, 30);
    Editor->Show();
    List = new TPopupListboxGd(Editor);
    List->SetParent(Editor);
    List->SetItemHeight(16);
    for (const char* t : {"apple", "banana", "berry", "cherry", "音乐", "音响"}) List->Items()->Add(t);
    List->SetBounds(40, 70, 120, 100);
    List->HandleNeeded();
    ShowWindow(List->Handle(), SW_SHOWNA);
    App.ProcessMessages();
  }
  // Sent, not posted, so each search step is finished when Type returns.
  void Type(char32_t C) { SendMessage(List->Handle(), WM_CHAR, C, 0); }
  TForm* Editor = nullptr;
  TPopupListboxGd* List = nullptr;
};

// The frame takes 4 px and the height snaps to whole rows. 4+80+9 rounds down to 4+80, five rows.
// A height of 7 is raised to one row, 4+16. FitRowsHeight(0) also gives one row, and
// FitRowsHeight(3) gives 4+48.
TEST_F(PopupListTest, HeightsSnapToWholeRowsAndNeverBelowOne) {
  const int border = ListBorderHeight(List);
  EXPECT_EQ(border, 4) << "the raised frame";
  List->SetBounds(40, 70, 120, border + 16 * 5 + 9);
  EXPECT_EQ(List->Height(), border + 16 * 5);
  EXPECT_EQ(List->RowCount(), 5);
  List->SetBounds(40, 70, 120, 7);
  EXPECT_EQ(List->Height(), border + 16);
  EXPECT_EQ(List->RowCount(), 1);
  List->FitRowsHeight(0);
  EXPECT_EQ(List->Height(), border + 16);
  List->FitRowsHeight(3);
  EXPECT_EQ(List->Height(), border + 48);
  EXPECT_EQ(List->ClientHeight(), 48);
}

// Despite SetParent the list is a top-level window that cannot take the focus. A click on row 2
// selects it while the editor keeps the focus.
TEST_F(PopupListTest, ItNeverTakesTheFocusYetShowsItsSelectionAsFocused) {
  Editor->SetFocus();
  App.ProcessMessages();
  EXPECT_FALSE(List->CanFocus());
  EXPECT_EQ(GetParent(List->Handle()), nullptr) << "a top-level window";
  test::TInputDriver input;
  const TRect row = List->ItemRect(2);
  input.Click(List->Handle(), {(row.Left + row.Right) / 2, (row.Top + row.Bottom) / 2});
  App.ProcessMessages();
  EXPECT_EQ(GetFocus(), Editor->Handle());
  EXPECT_EQ(List->ItemIndex(), 2);
  os::ResetInput();
}

// Typed characters are added to a search text matched from the first item. "b" finds banana (1)
// and "be" berry (2). A 1900-ms pause keeps the text, a 2100-ms pause starts a new one, and "c"
// finds cherry (3). Backspace after "c" leaves it empty. 音 first finds 音乐 (4) and 音响 then finds
// index 5. After Escape, forty x's leave thirty-two, so Escape empties the text and its length is
// capped.
TEST_F(PopupListTest, TypingSearchesFromTheTopAndStartsAgainAfterTwoSeconds) {
  Type('b');
  EXPECT_EQ(List->ItemIndex(), 1);
  Type('e');
  EXPECT_EQ(List->ItemIndex(), 2);
  EXPECT_EQ(List->SearchText(), "be");
  App.RunFor(1900);
  Type('r');
  EXPECT_EQ(List->SearchText(), "ber");
  App.RunFor(2100);
  Type('c');
  EXPECT_EQ(List->SearchText(), "c") << "a pause of more than 2000 ms starts a new search";
  EXPECT_EQ(List->ItemIndex(), 3);
  Type(VK_BACK);
  EXPECT_EQ(List->SearchText(), "");
  Type(U'音');
  Type(U'响');
  EXPECT_EQ(List->ItemIndex(), 5) << "characters of every script search";
  Type(VK_ESCAPE);
  for (int i = 0; i < 40; ++i) Type('x');
  EXPECT_EQ(List->SearchText(), std::string(32, 'x'));
}

// A source list switches the list to lbVirtualOwnerDraw, with its count and search texts taken
// from the source: "th" finds "three" at index 2. Passing nullptr restores lbOwnerDrawFixed.
TEST_F(PopupListTest, VirtualModeTakesItsTextsFromTheSourceItems) {
  TStringList source;
  for (const char* t : {"one", "two", "three"}) source.Add(t);
  List->SetSourceItems(&source);
  EXPECT_EQ(List->Style(), lbVirtualOwnerDraw);
  EXPECT_EQ(List->Count(), 3);
  Type('t');
  Type('h');
  EXPECT_EQ(List->ItemIndex(), 2);
  List->SetSourceItems(nullptr);
  EXPECT_EQ(List->Style(), lbOwnerDrawFixed);
}

// The grip starts bottom-right. Each side message moves it along one axis only: top keeps it at
// the right, and left keeps it at the top. A side it is already on changes nothing.
TEST_F(PopupListTest, TheGripMovesToTheSideItIsTold) {
  TSizeGripGd* grip = List->SizeGrip();
  EXPECT_EQ(grip->Corner(), sgcBottomRight);
  SendMessage(List->Handle(), CM_SIZEGRIPSIDE_GD, sgsTop, 0);
  EXPECT_EQ(grip->Corner(), sgcTopRight);
  EXPECT_EQ(grip->Left(), List->ClientWidth() - grip->Width());
  EXPECT_EQ(grip->Top(), 0);
  SendMessage(List->Handle(), CM_SIZEGRIPSIDE_GD, sgsLeft, 0);
  EXPECT_EQ(grip->Corner(), sgcTopLeft);
  SendMessage(List->Handle(), CM_SIZEGRIPSIDE_GD, sgsTop, 0);
  EXPECT_EQ(grip->Corner(), sgcTopLeft) << "already on that side";
  SendMessage(List->Handle(), CM_SIZEGRIPSIDE_GD, sgsBottom, 0);
  EXPECT_EQ(grip->Corner(), sgcBottomLeft);
  EXPECT_EQ(grip->Top(), List->ClientHeight() - grip->Height());
  SendMessage(List->Handle(), CM_SIZEGRIPSIDE_GD, sgsRight, 0);
  EXPECT_EQ(grip->Corner(), sgcBottomRight);
}

// The list begins 120 wide with a client height of 96, six rows of 16. A drag of (30,32) makes it
// 150 wide and 128 high, which is eight whole rows, and the grip reports each resize. A drag far
// past the work area stops the right edge exactly at its edge and keeps the bottom inside.
TEST_F(PopupListTest, DraggingTheGripResizesTheListWithinTheWorkArea) {
  TSizeGripGd* grip = List->SizeGrip();
  int resized = 0;
  grip->OnParentResized = [&](TObject*) { ++resized; };
  test::TInputDriver input;
  const TPoint from = test::TInputDriver::ScreenPoint(grip->Handle(), {grip->Width() - 3, grip->Height() - 3});
  input.Drag(from, {from.X + 30, from.Y + 32});
  App.ProcessMessages();
  EXPECT_EQ(List->Width(), 150);
  EXPECT_EQ(List->ClientHeight(), 96 + 32);
  EXPECT_GT(resized, 0);
  EXPECT_EQ(grip->Left(), List->ClientWidth() - grip->Width()) << "the grip stays in its corner";
  // Far beyond the work area's right and bottom: the list ends at its edges.
  const TRect w = Work();
  const TPoint now = test::TInputDriver::ScreenPoint(grip->Handle(), {grip->Width() - 3, grip->Height() - 3});
  input.Drag(now, {w.Right + 300, w.Bottom + 300});
  App.ProcessMessages();
  TRect r;
  GetWindowRect(List->Handle(), &r);
  EXPECT_EQ(r.Right, w.Right);
  EXPECT_LE(r.Bottom, w.Bottom);
  os::ResetInput();
}

}  // namespace

namespace {

class MRUListboxTest : public test::HeadlessTest {
 protected:
  // Five 16-px rows plus the 4-px frame.
  void SetUp() override {
    Editor = new TForm(Application);
    Editor->SetBorderStyle(bsNone);
    Editor->SetBounds(60, 30, 140, 24);
    Editor->Show();
    List = new TMRUListboxGd(Editor);
    List->SetParent(Editor);
    List->SetItemHeight(16);
    List->SetBounds(60, 60, 140, 4 + 16 * 5);
    List->HandleNeeded();
    ShowWindow(List->Handle(), SW_SHOWNA);
  }
  void TearDown() override { os::ResetInput(); }
  // Replaces the items; running the queue lets the scroll bar and grip catch up with the new
  // count.
  void Fill(int Count) {
    List->Items()->Clear();
    for (int i = 0; i < Count; ++i) List->Items()->Add("text " + std::to_string(i));
    App.ProcessMessages();
  }
  TForm* Editor = nullptr;
  TMRUListboxGd* List = nullptr;
};

// Three items fit in the five rows, so there is no bar and the grip is a triangle. Twenty
// overflow, so a separate TScrollBar child appears instead of the window's own WS_VSCROLL. It runs
// along the right edge down to the grip, with Max 19, the last index, and PageSize 5, the visible
// rows. With the grip on top the bar starts below it. With the grip moved left the bar takes the
// full height and the grip is a triangle again.
TEST_F(MRUListboxTest, ItsOwnScrollBarShowsBesideTheGripWhenTheItemsOverflow) {
  Fill(3);
  TScrollBar* bar = List->ScrollBar();
  TSizeGripGd* grip = List->SizeGrip();
  EXPECT_FALSE(bar->Visible());
  EXPECT_TRUE(grip->TriangleShaped());
  Fill(20);
  EXPECT_EQ(GetWindowLong(List->Handle(), GWL_STYLE) & WS_VSCROLL, 0) << "no window scroll bar";
  ASSERT_TRUE(bar->Visible());
  EXPECT_EQ(bar->BoundsRect(), TRect(List->ClientWidth() - bar->Width(), 0, List->ClientWidth(),
                                     List->ClientHeight() - grip->Height()));
  EXPECT_FALSE(grip->TriangleShaped()) << "a square grip under the bar";
  SaveScreenForReview(App, "recent-texts-list");
  EXPECT_EQ(bar->Max(), 19);
  EXPECT_EQ(bar->PageSize(), 5);
  SendMessage(List->Handle(), CM_SIZEGRIPSIDE_GD, sgsTop, 0);
  EXPECT_EQ(bar->Top(), grip->Height());
  EXPECT_EQ(bar->Top() + bar->Height(), List->ClientHeight());
  SendMessage(List->Handle(), CM_SIZEGRIPSIDE_GD, sgsLeft, 0);
  EXPECT_EQ(bar->Top(), 0);
  EXPECT_EQ(bar->Height(), List->ClientHeight());
  EXPECT_TRUE(grip->TriangleShaped());
}

TEST_F(MRUListboxTest, TheScrollBarScrollsTheListAndFollowsTheWheel) {
  Fill(20);
  TScrollBar* bar = List->ScrollBar();
  test::TInputDriver input;
  // A click near the bar's bottom end scrolls one row down.
  input.Click(bar->Handle(), {bar->Width() / 2, bar->Height() - 3});
  App.ProcessMessages();
  EXPECT_EQ(List->TopIndex(), 1);
  EXPECT_EQ(bar->Position(), 1);
  // Two wheel notches down scroll two more rows, and the bar's position follows the list.
  SendMessage(List->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-2 * WHEEL_DELTA)), 0);
  EXPECT_EQ(List->TopIndex(), 3);
  EXPECT_EQ(bar->Position(), 3);
}

}  // namespace

namespace {

class DropDownListTest : public test::HeadlessTest {
 protected:
  // A form with an edit at Top (screen), and a list of 12 items opened at it.
  void Open(int Top) {
    // The edit fills the 220x24 borderless form. The list's height of 4+17*8+5 is five pixels over
    // eight whole rows, so the snapping shows. Its position is taken from PlaceDropDownNearControl
    // and applied with SetBounds before the window is shown.
    Form = new TForm(Application);
    Form->SetBorderStyle(bsNone);
    Form->SetBounds(40, Top, 220, 24);
    Edit = new TEdit(Form);
    Edit->SetParent(Form);
    Edit->SetBounds(0, 0, 220, 24);
    Form->Show();
    List = new TPopupListboxGd(Form);
    List->SetParent(Form);
    List->SetItemHeight(17);
    for (int i = 0; i < 12; ++i) List->Items()->Add("歌曲 " + std::to_string(i + 1));
    List->SetBounds(0, 0, 180, 4 + 17 * 8 + 5);
    List->SetItemIndex(2);
    TPoint at;
    PlaceDropDownNearControl(Edit, List, daLeft, at);
    List->SetBounds(at.X, at.Y, List->Width(), List->Height());
    List->HandleNeeded();
    ShowWindow(List->Handle(), SW_SHOWNA);
    App.ProcessMessages();
  }
  TForm* Form = nullptr;
  TEdit* Edit = nullptr;
  TPopupListboxGd* List = nullptr;
};

// Opened at screen top 100, the list sits just under the edit at the form's left, 40. The extra 5
// px are dropped, leaving 136 = 8*17.
TEST_F(DropDownListTest, BelowItsEditTheListShowsWholeRowsAndAGripAtTheBottom) {
  Open(100);
  TRect r;
  GetWindowRect(List->Handle(), &r);
  EXPECT_EQ(r.Top, 100 + Edit->Height());
  EXPECT_EQ(r.Left, 40);
  EXPECT_EQ(List->ClientHeight(), 17 * 8) << "whole rows";
  EXPECT_EQ(List->SizeGrip()->Corner(), sgcBottomRight);
  // The grip's triangle: shadow lines below its diagonal, the list's colour above it.
  const gdi::TSurface shot = App.Presenter().Snapshot(List->Handle());
  const TSizeGripGd* grip = List->SizeGrip();
  int shadow = 0;
  for (int y = 0; y < grip->Height(); ++y)
    for (int x = 0; x < grip->Width(); ++x)
      if (gdi::ColorOfPixel(shot.Get(2 + grip->Left() + x, 2 + grip->Top() + y)) == ColorToRGB(clBtnShadow)) ++shadow;
  EXPECT_GT(shadow, grip->Width());
  EXPECT_EQ(gdi::ColorOfPixel(shot.Get(2 + grip->Left() + 1, 2 + grip->Top() + 1)), ColorToRGB(clWindow));
  SaveScreenForReview(App, "list-below-edit");
}

TEST_F(DropDownListTest, NearTheBottomOfTheWorkAreaTheListOpensAboveWithTheGripOnTop) {
  // With the form 60 px above the work area's bottom, only 36 px remain below the edit. The list
  // opens above instead: its bottom meets the form's top, the grip moves to the top-right and the
  // client height stays a whole number of 17-px rows.
  Open(Work().Bottom - 60);
  TRect r;
  GetWindowRect(List->Handle(), &r);
  EXPECT_EQ(r.Bottom, Work().Bottom - 60);
  EXPECT_EQ(List->SizeGrip()->Corner(), sgcTopRight);
  EXPECT_EQ(List->SizeGrip()->Top(), 0);
  EXPECT_EQ(List->ClientHeight() % 17, 0);
  SaveScreenForReview(App, "list-above-edit");
}

}  // namespace
