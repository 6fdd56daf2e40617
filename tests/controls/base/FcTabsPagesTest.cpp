// The page control and its sheets: pages follow the tab selection and its veto, tabs follow the
// pages, closing, moving and Ctrl+Tab, loading from a definition; and the strip's buttons.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "controls/base/FcGrafx.h"
#include "controls/base/FcTabs.h"
#include "platform/classes/Filer.h"
#include "platform/controls/Menus.h"
#include "platform/controls/StdCtrls.h"
#include "platform/graphics/Bitmap.h"
#include "tests/support/HeadlessApp.h"
#include "tests/support/InputDriver.h"
#include "tests/support/Snapshot.h"

namespace {

// The events a page control raised, in order.
struct TEventLog {
  // Entries in the order the events were raised; a "changing" entry carries the index the control
  // proposed.
  std::vector<std::string> Events;
  // Replaces whatever handlers the three events had, so a test that sets its own OnChanging must
  // not call Watch afterwards.
  void Watch(TFcPageControl* Pages) {
    Pages->OnChanging = [this](TObject*, int NewIndex, bool&) { Events.push_back("changing " + std::to_string(NewIndex)); };
    Pages->OnChange = [this](TObject*) { Events.push_back("change"); };
    Pages->OnPageChange = [this](TObject*) { Events.push_back("page change"); };
  }
};

// The drop of a tab drag reaches the control as MoveActiveTab.
class TTestPageControl : public TFcPageControl {
 public:
  using TFcPageControl::MoveActiveTab;
  using TFcPageControl::TFcPageControl;
};

// Fixture: three sheets, "One", "Two" and "Three", at page positions 0 to 2, with the first
// active, on a shown form that has handled its pending messages.
class PageControlTest : public test::HeadlessTest {
 protected:
  // Pages and the sheets are created with the form as their owner; the fixture holds only raw
  // pointers and never deletes them itself.
  PageControlTest() : Form(std::make_unique<TForm>(nullptr)) {
    Form->SetBorderStyle(bsNone);
    Form->SetBounds(0, 0, 320, 200);
    Pages = new TTestPageControl(Form.get());
    Pages->SetParent(Form.get());
    Pages->SetBounds(10, 10, 300, 180);
    for (const char* caption : {"One", "Two", "Three"}) {
      auto* sheet = new TFcTabSheet(Form.get());
      sheet->SetCaption(caption);
      sheet->SetPageControl(Pages);
      Sheets.push_back(sheet);
    }
    // The first page is made active before the form is shown, so the first painted page is "One".
    Pages->SetActivePage(Sheets[0]);
    Form->Show();
    App.ProcessMessages();
  }
  // The sheets shown now.
  std::vector<TFcTabSheet*> Shown() const {
    // Collects the shown sheets in page order. The tests expect exactly one, the active page.
    std::vector<TFcTabSheet*> shown;
    for (int i = 0; i < Pages->PageCount(); ++i)
      if (Pages->Pages(i)->Visible()) shown.push_back(Pages->Pages(i));
    return shown;
  }
  // Clicks the centre of the tab's rectangle, then runs the loop for 100 ms so the click is
  // handled before the test checks the result.
  void ClickTab(int Index) {
    const TRect tab = Pages->GetTabRect(Index);
    Input.Click(Pages->Handle(), TPoint{(tab.Left + tab.Right) / 2, (tab.Top + tab.Bottom) / 2});
    App.RunFor(100);
  }
  std::unique_ptr<TForm> Form;
  TTestPageControl* Pages = nullptr;
  std::vector<TFcTabSheet*> Sheets;
  test::TInputDriver Input;
  TEventLog Log;
};

// A freshly made control is 150 pixels high. It refuses controls dropped on it, since pages are
// attached through SetPageControl, and it paints opaquely. The fixture's control clips its child
// windows.
TEST_F(PageControlTest, ANewPageControlTakesOnlyPagesAndClipsThem) {
  TFcPageControl fresh(Form.get());
  EXPECT_EQ(fresh.Height(), 150);
  EXPECT_FALSE(fresh.ControlStyle().Contains(csAcceptsControls));
  EXPECT_TRUE(fresh.ControlStyle().Contains(csOpaque));
  EXPECT_TRUE(GetWindowLong(Pages->Handle(), GWL_STYLE) & WS_CLIPCHILDREN);
}

// A click on tab 2 first asks OnChanging with index 2. Only then does it switch the page and raise
// OnChange and OnPageChange, in that order.
TEST_F(PageControlTest, ATabSelectsItsPageAfterTheVetoAndBeforeTheChangeEvents) {
  Log.Watch(Pages);
  ClickTab(2);
  EXPECT_EQ(Pages->ActivePage(), Sheets[2]);
  EXPECT_EQ(Pages->TabIndex(), 2);
  EXPECT_EQ(Shown(), std::vector<TFcTabSheet*>{Sheets[2]});
  EXPECT_EQ(Log.Events, (std::vector<std::string>{"changing 2", "change", "page change"}));

  // Making a page active from the program runs the same road.
  Log.Events.clear();
  Pages->SetActivePageIndex(1);
  EXPECT_EQ(Pages->ActivePage(), Sheets[1]);
  EXPECT_EQ(Log.Events, (std::vector<std::string>{"changing 1", "change", "page change"}));
}

// The handler refuses every change. The click and the programmatic SetActivePage are both asked
// and both refused, so page 0, tab 0 and the shown sheet all stay.
TEST_F(PageControlTest, ARefusedPageStaysHiddenBehindTheActiveOne) {
  std::vector<int> asked;
  Pages->OnChanging = [&asked](TObject*, int NewIndex, bool& Allow) {
    asked.push_back(NewIndex);
    Allow = false;
  };
  ClickTab(1);
  Pages->SetActivePage(Sheets[2]);
  EXPECT_EQ(asked, (std::vector<int>{1, 2}));
  EXPECT_EQ(Pages->ActivePage(), Sheets[0]);
  EXPECT_EQ(Pages->TabIndex(), 0);
  EXPECT_EQ(Shown(), std::vector<TFcTabSheet*>{Sheets[0]});
}

// A hidden tab drops out of the tab numbering: sheet 1 gets tab index -1 and sheet 2 moves down to
// tab 1. Selecting sheet 1 then raises only "page change", because no tab selection is offered for
// a veto.
TEST_F(PageControlTest, APageWithAHiddenTabShowsWithNoTabSelected) {
  Sheets[1]->SetTabVisible(false);
  EXPECT_EQ(Pages->TabCount(), 2);
  EXPECT_EQ(Sheets[1]->TabIndex(), -1);
  EXPECT_EQ(Sheets[2]->TabIndex(), 1);
  EXPECT_EQ(Pages->PageForTabIndex(1), Sheets[2]);

  Log.Watch(Pages);
  Pages->SetActivePage(Sheets[1]);
  EXPECT_EQ(Pages->ActivePage(), Sheets[1]);
  EXPECT_EQ(Pages->TabIndex(), -1);
  EXPECT_EQ(Shown(), std::vector<TFcTabSheet*>{Sheets[1]});
  EXPECT_EQ(Log.Events, std::vector<std::string>{"page change"});

  // Hiding the active page's tab deselects the tabs; the page stays.
  Pages->SetActivePage(Sheets[2]);
  // The page stays active and shown; only the tab selection is cleared.
  Sheets[2]->SetTabVisible(false);
  EXPECT_EQ(Pages->TabIndex(), -1);
  EXPECT_EQ(Pages->ActivePage(), Sheets[2]);
}

// The focus inside the page shown moves to the first control of the page that comes.
TEST_F(PageControlTest, TheFocusFollowsIntoTheNewPage) {
  // The outside edit gives the form a focusable control that is not on any page, so the switch has
  // somewhere else focus could go.
  auto* first = new TEdit(Form.get());
  first->SetParent(Sheets[0]);
  auto* second = new TEdit(Form.get());
  second->SetParent(Sheets[1]);
  auto* outside = new TEdit(Form.get());
  outside->SetParent(Form.get());
  outside->SetBounds(0, 190, 50, 10);
  App.ProcessMessages();
  first->SetFocus();
  ASSERT_TRUE(first->Focused());
  Pages->SetActivePage(Sheets[1]);
  App.ProcessMessages();
  EXPECT_TRUE(second->Focused()) << "focused: " << (Form->ActiveControl() ? Form->ActiveControl()->ClassName() : "none");
  // A page without a control to take it: the page itself.
  Pages->SetActivePage(Sheets[2]);
  App.ProcessMessages();
  // Sheet 2 has no child control, so the sheet itself becomes the form's active control.
  EXPECT_EQ(Form->ActiveControl(), Sheets[2]);
}

// When the control gets focus while the active page's tab is hidden, there is no tab to hold
// focus, so it passes into the page's first control. Once the tab is shown again, the control
// keeps focus itself.
TEST_F(PageControlTest, FocusedWithTheActivePagesTabHiddenTheFocusGoesIntoThePage) {
  auto* edit = new TEdit(Form.get());
  edit->SetParent(Sheets[1]);
  auto* outside = new TEdit(Form.get());
  outside->SetParent(Form.get());
  outside->SetBounds(0, 190, 50, 10);
  Sheets[1]->SetTabVisible(false);
  Pages->SetActivePage(Sheets[1]);
  App.ProcessMessages();
  outside->SetFocus();
  Pages->SetFocus();
  App.ProcessMessages();
  EXPECT_TRUE(edit->Focused());
  // With its tab shown the control keeps the focus itself.
  Sheets[1]->SetTabVisible(true);
  outside->SetFocus();
  Pages->SetFocus();
  App.ProcessMessages();
  EXPECT_TRUE(Pages->Focused());
}

// ShowControl activates the page that holds the control and selects its tab.
TEST_F(PageControlTest, AControlAskingToBeShownBringsItsPageAndSavedResourcesFreeTheHiddenPage) {
  auto* edit = new TEdit(Form.get());
  edit->SetParent(Sheets[2]);
  Sheets[2]->ShowControl(edit);
  EXPECT_EQ(Pages->ActivePage(), Sheets[2]);
  EXPECT_EQ(Pages->TabIndex(), 2);
  ASSERT_TRUE(Sheets[2]->HandleAllocated());
  // With SaveResources on, the page that goes out of view frees its window handle, and the newly
  // shown page has one.
  Pages->SetSaveResources(true);
  Pages->SetActivePage(Sheets[0]);
  EXPECT_FALSE(Sheets[2]->HandleAllocated()) << "the page no longer shown gives up its window";
  EXPECT_TRUE(Sheets[0]->HandleAllocated());
}

// Each background paint records its canvas clip rectangle. After the control grows by 20 pixels,
// every recorded rectangle must start at or right of the old width minus 1, meaning the old area
// is not repainted.
TEST_F(PageControlTest, AWiderPageRepaintsOnlyWhatItUncovers) {
  std::vector<TRect> painted;
  Sheets[0]->OnPaintBackground = [&painted](TObject*, TCanvas* ACanvas, const TRect&, bool&) {
    painted.push_back(ACanvas->ClipRect());
  };
  const int oldWidth = Sheets[0]->Width();
  Pages->SetWidth(Pages->Width() + 20);
  App.ProcessMessages();
  ASSERT_EQ(Sheets[0]->Width(), oldWidth + 20);
  ASSERT_FALSE(painted.empty());
  for (const TRect& r : painted) EXPECT_GE(r.Left, oldWidth - 1) << "only the new strip";
}

// Indexes 3, 99 and -1 lie outside 0..2. Each one clears the tab selection but keeps sheet 1
// active and raises no events.
TEST_F(PageControlTest, AnActivePageIndexPastTheLastPageDeselectsTheTabOnly) {
  Log.Watch(Pages);
  for (int index : {3, 99, -1}) {
    Pages->SetActivePage(Sheets[1]);
    Log.Events.clear();
    Pages->SetActivePageIndex(index);
    EXPECT_EQ(Pages->TabIndex(), -1) << index;
    EXPECT_EQ(Pages->ActivePage(), Sheets[1]) << index;
    EXPECT_TRUE(Log.Events.empty()) << index;
  }
}

// Moving sheet 0 to position 2 reports (0, 2) through OnTabOrderChange and shifts "Two" to the
// front. Out-of-range positions throw an EFcTabControlError whose message names the valid range 0
// to 2.
TEST_F(PageControlTest, MovingAPageReordersTheTabsAndRejectsAPositionOutsideTheList) {
  std::vector<std::pair<int, int>> moves;
  Pages->OnTabOrderChange = [&moves](TObject*, int Old, int New) { moves.emplace_back(Old, New); };
  Sheets[0]->SetPageIndex(2);
  EXPECT_EQ(moves, (std::vector<std::pair<int, int>>{{0, 2}}));
  EXPECT_EQ(Pages->Pages(2), Sheets[0]);
  EXPECT_EQ(Pages->Tabs()->Items(0)->Caption, "Two");
  EXPECT_EQ(Pages->TabIndex(), 2);  // the active page's tab moved with it

  for (int bad : {3, -1}) {
    try {
      Sheets[1]->SetPageIndex(bad);
      ADD_FAILURE() << bad;
    } catch (const EFcTabControlError& E) {
      EXPECT_EQ(E.Message(), std::to_string(bad) + " is an invalid PageIndex value. PageIndex must be between 0 and 2");
    }
  }
  // Sheet 1 moved to position 0 with the first move; the rejected moves leave it there.
  EXPECT_EQ(Sheets[1]->PageIndex(), 0);
  TFcTabSheet loose(Form.get());
  loose.SetPageIndex(5);  // without a page control: nothing
  EXPECT_EQ(loose.PageIndex(), -1);
}

// Setting Visible on a page throws, and the page keeps its state.
TEST_F(PageControlTest, OnlyThePageControlShowsAndHidesItsPages) {
  try {
    Sheets[1]->SetVisible(true);
    ADD_FAILURE();
  } catch (const EFcTabControlError& E) {
    EXPECT_EQ(E.Message(), "You cannot change the Visible property of a page");
  }
  EXPECT_FALSE(Sheets[1]->Visible());
}

// OnShow of the incoming page runs before OnHide of the outgoing one. The exception thrown by
// OnShow goes to Application->OnException, and the switch still completes.
TEST_F(PageControlTest, ShowAndHideFollowTheShowingPageAndAFailingHandlerIsReported) {
  std::vector<std::string> seen;
  Sheets[0]->OnHide = [&seen](TObject*) { seen.push_back("hide One"); };
  Sheets[1]->OnShow = [&seen](TObject*) {
    seen.push_back("show Two");
    throw Exception("broken handler");
  };
  std::string reported;
  Application->OnException = [&reported](TObject*, const Exception& E) { reported = E.Message(); };
  Pages->SetActivePage(Sheets[1]);
  EXPECT_EQ(seen, (std::vector<std::string>{"show Two", "hide One"}));
  EXPECT_EQ(reported, "broken handler");
  EXPECT_EQ(Pages->ActivePage(), Sheets[1]);
  // Cleared so the handler capturing a local does not outlive this test.
  Application->OnException = nullptr;
}

// Ctrl+Tab moves among pages whose tabs are visible, so sheet 1 with its hidden tab is skipped in
// both directions.
TEST_F(PageControlTest, CtrlTabWalksThePagesWithVisibleTabsAndWraps) {
  Sheets[1]->SetTabVisible(false);
  auto* edit = new TEdit(Form.get());  // the focus lies inside the active page
  edit->SetParent(Sheets[0]);
  App.ProcessMessages();
  edit->SetFocus();
  // Presses Ctrl (and Shift for backward) around a Tab key, releases them in reverse order, and
  // runs the loop 50 ms before reading the active page.
  auto ctrlTab = [this](bool Shift) {
    Input.KeyDown(VK_CONTROL);
    if (Shift) Input.KeyDown(VK_SHIFT);
    Input.Key(VK_TAB);
    if (Shift) Input.KeyUp(VK_SHIFT);
    Input.KeyUp(VK_CONTROL);
    App.RunFor(50);
    return Pages->ActivePage();
  };
  EXPECT_EQ(ctrlTab(false), Sheets[2]);
  EXPECT_EQ(ctrlTab(false), Sheets[0]);  // past the last: the first
  EXPECT_EQ(ctrlTab(true), Sheets[2]);   // before the first: the last
  EXPECT_EQ(ctrlTab(true), Sheets[0]);
}

// Closing needs an OnClose handler that sets AllowClose: no handler, or a refusal, keeps all three
// pages.
TEST_F(PageControlTest, TheCloseRequestClosesTheActivePageOnlyWhenAllowed) {
  Pages->SetActivePage(Sheets[2]);
  Pages->RequestTabClose();  // no handler: nothing closes
  EXPECT_EQ(Pages->PageCount(), 3);

  bool allow = false;
  Pages->OnClose = [&allow](TObject*, bool& AllowClose) { AllowClose = allow; };
  Pages->RequestTabClose();
  EXPECT_EQ(Pages->PageCount(), 3);

  allow = true;
  // Closing sheet 2 at position 2 makes sheet 1 active, at tab 1.
  Pages->RequestTabClose();  // the page before the closed one takes its place
  ASSERT_EQ(Pages->PageCount(), 2);
  EXPECT_EQ(Pages->ActivePage(), Sheets[1]);
  EXPECT_EQ(Pages->TabIndex(), 1);

  Pages->SetActivePage(Sheets[0]);
  // Closing the page at position 0 makes the page after it active, now at tab 0.
  Pages->RequestTabClose();  // the first: the new first
  EXPECT_EQ(Pages->ActivePage(), Sheets[1]);
  EXPECT_EQ(Pages->TabIndex(), 0);

  Pages->RequestTabClose();  // the only page: nothing left
  EXPECT_EQ(Pages->PageCount(), 0);
  EXPECT_EQ(Pages->ActivePage(), nullptr);
  EXPECT_EQ(Pages->TabIndex(), -1);
  EXPECT_EQ(Pages->TabCount(), 0);
}

// Tab indexes count only visible tabs, so tab 1 maps to page position 2. Moving the active sheet 0
// there puts it at position 2, and its tab becomes tab 1.
TEST_F(PageControlTest, ADraggedTabMovesTheActivePageToTheTargetTabsPlace) {
  Sheets[1]->SetTabVisible(false);  // tab 1 is the page at position 2
  Pages->SetActivePage(Sheets[0]);
  Pages->MoveActiveTab(1);
  EXPECT_EQ(Sheets[0]->PageIndex(), 2);
  EXPECT_EQ(Pages->TabIndex(), 1);
}

// Colouring a page turns colored tabs on. Switching them off resets every page's colour to the
// control's.
TEST_F(PageControlTest, TheCardTakesTheActivePagesColour) {
  Sheets[0]->SetColor(clYellow);
  EXPECT_TRUE(Pages->UseColoredTabs());
  Pages->Repaint();
  App.ProcessMessages();
  Pages->SetUseColoredTabs(false);  // every page takes the control's colour again
  EXPECT_EQ(Sheets[0]->Color(), Pages->Color());
}

// ---- loading from a definition ----

class TPagesForm : public TForm {
 public:
  using TForm::TForm;
  // Filled by name from the definition through PagesFormInfo when it is loaded.
  TFcPageControl* Pages = nullptr;
  TFcTabSheet* SheetA = nullptr;
  TFcTabSheet* SheetB = nullptr;
  TFcTabSheet* SheetC = nullptr;
  std::vector<std::string> Events;
  void PagesChanging(TObject*, int, bool&) { Events.push_back("changing"); }
  void PagesChange(TObject*) { Events.push_back("change"); }
  void PagesPageChange(TObject*) { Events.push_back("page change"); }
};

// Registers the fields and handler methods under the names the definition text uses, so "Pages",
// "SheetA" and "PagesChanging" and the rest resolve while loading.
const classes::TPublished<TPagesForm, TForm> PagesFormInfo([](auto& p) {
  p.Field("Pages", &TPagesForm::Pages);
  p.Field("SheetA", &TPagesForm::SheetA);
  p.Field("SheetB", &TPagesForm::SheetB);
  p.Field("SheetC", &TPagesForm::SheetC);
  p.Method("PagesChanging", &TPagesForm::PagesChanging);
  p.Method("PagesChange", &TPagesForm::PagesChange);
  p.Method("PagesPageChange", &TPagesForm::PagesPageChange);
});

// Extra is spliced between Height and the event assignments. It must be whole property lines,
// indented like the others, or empty.
std::string PagesDefinition(const std::string& Extra) {
  return R"(object PagesForm: TPagesForm
  ClientHeight = 150
  ClientWidth = 300
  object Pages: TFcPageControl
    Left = 0
    Top = 0
    Width = 300
    Height = 150
)" + Extra + R"(
    OnChanging = PagesChanging
    OnChange = PagesChange
    OnPageChange = PagesPageChange
    object SheetA: TFcTabSheet
      Caption = 'A'
    end
    object SheetB: TFcTabSheet
      Caption = 'B'
    end
    object SheetC: TFcTabSheet
      Caption = 'C'
    end
  end
end
)";
}

class PageControlLoadingTest : public test::HeadlessTest {
 protected:
  // Reads the definition into a new form, shows it and handles pending messages, so the test sees
  // the state after loading has finished.
  std::unique_ptr<TPagesForm> Load(const std::string& Extra) {
    auto form = std::make_unique<TPagesForm>(nullptr);
    ReadComponentText(form.get(), PagesDefinition(Extra));
    form->Show();
    App.ProcessMessages();
    return form;
  }
};

// Cases: when both are given, ActivePageDefault wins over ActivePage (SheetA with default SheetC
// gives SheetC). A lone ActivePage or a streamed TabIndex selects that page. With neither, no page
// is active and TabIndex is -1. None of these raise events while loading.
TEST_F(PageControlLoadingTest, TheStartingPageIsChosenWithoutChangeEvents) {
  struct TCase {
    std::string Extra;
    int Page;  // of SheetA, SheetB, SheetC; -1 none
  };
  const TCase cases[] = {
      {"    ActivePage = SheetA\n    ActivePageDefault = SheetC", 2},
      {"    ActivePage = SheetB\n    ActivePageDefault = SheetB", 1},
      {"    ActivePage = SheetB", 1},
      {"    TabIndex = 2", 2},  // the streamed tab is kept
      {"", -1},
  };
  for (const TCase& c : cases) {
    auto form = Load(c.Extra);
    TFcTabSheet* sheets[] = {form->SheetA, form->SheetB, form->SheetC};
    TFcTabSheet* expected = c.Page < 0 ? nullptr : sheets[c.Page];
    EXPECT_EQ(form->Pages->ActivePage(), expected) << c.Extra;
    EXPECT_EQ(form->Pages->TabIndex(), c.Page) << c.Extra;
    for (TFcTabSheet* sheet : sheets) EXPECT_EQ(sheet->Visible(), sheet == expected) << c.Extra << sheet->Name();
    EXPECT_TRUE(form->Events.empty()) << c.Extra;
    // Afterwards the events are back.
    form->Pages->SetActivePage(form->SheetA);
    if (expected != form->SheetA) {
      EXPECT_EQ(form->Events.size(), 3u) << c.Extra;
    }
  }
}

// Deleting the default page clears ActivePageDefault and removes the sheet from the control, while
// the active page stays SheetA.
TEST_F(PageControlLoadingTest, TheDefaultPageIsForgottenWhenItGoes) {
  auto form = Load("    ActivePage = SheetA\n    ActivePageDefault = SheetB");
  form->Pages->SetActivePage(form->SheetA);
  delete form->SheetB;
  EXPECT_EQ(form->Pages->ActivePageDefault(), nullptr);
  EXPECT_EQ(form->Pages->PageCount(), 2);
  EXPECT_EQ(form->Pages->ActivePage(), form->SheetA);
}

}  // namespace

namespace {

// ---- the strip's buttons ----

class StripButtonsTest : public test::HeadlessTest {
 protected:
  // Eight sheets on a 230 pixel wide control, so the tabs need scrolling. Close and menu buttons
  // are on, so every strip button exists.
  StripButtonsTest() : Form(std::make_unique<TForm>(nullptr)) {
    Form->SetBorderStyle(bsNone);
    Form->SetBounds(0, 0, 240, 110);
    Pages = new TFcPageControl(Form.get());
    Pages->SetParent(Form.get());
    Pages->SetBounds(5, 5, 230, 100);
    for (const char* caption : {"Zeta", "alpha", "Mid", "Beta", "Omega", "Kappa", "Delta", "Gamma"}) {
      auto* sheet = new TFcTabSheet(Form.get());
      sheet->SetCaption(caption);
      sheet->SetPageControl(Pages);
    }
    Pages->SetActivePageIndex(0);
    Pages->SetShowCloseButton(true);
    Pages->SetShowMenuButton(true);
    Form->Show();
    App.ProcessMessages();
  }
  // Returns the page control's first child control of type T, or null when there is none.
  template <class T>
  T* Button() {
    for (int i = 0; i < Pages->ControlCount(); ++i)
      if (auto* button = dynamic_cast<T*>(Pages->Controls(i))) return button;
    return nullptr;
  }
  // The scroller's half that moves toward the last tab (the right one on top tabs).
  TPoint ForwardHalf() {
    // Takes the centre of half 1, the forward half, and turns it into screen coordinates for the
    // input driver.
    TFcTabScroller* scroller = Button<TFcTabScroller>();
    const TRect half = scroller->HalfRect(1);
    return Input.ScreenPoint(scroller->Handle(), {(half.Left + half.Right) / 2, half.Height() / 2});
  }
  std::unique_ptr<TForm> Form;
  TFcPageControl* Pages = nullptr;
  test::TInputDriver Input;
};

// Holding the forward half: nothing happens for 399 ms, and the first step comes at 400 ms. The
// next 200 ms add two more steps, at 100 ms each, for a total of 3. Releasing adds one more click,
// for 4.
TEST_F(StripButtonsTest, TheScrollerRepeatsAfter400MsThenEvery100MsAndClicksOnceOnAShortPress) {
  ASSERT_TRUE(Pages->ScrollingNeeded());
  ASSERT_NE(Button<TFcTabScroller>(), nullptr);
  Input.MoveTo(ForwardHalf());
  Input.Press();
  App.RunFor(399);
  EXPECT_EQ(Pages->FirstShownTab(), 0);
  App.RunFor(1);
  EXPECT_EQ(Pages->FirstShownTab(), 1);
  App.RunFor(200);
  EXPECT_EQ(Pages->FirstShownTab(), 3);
  Input.Release();
  App.RunFor(50);
  EXPECT_EQ(Pages->FirstShownTab(), 4);  // the release clicks once more

  // Point (2, 2) lies in the backward half, so a short click scrolls back one tab, from 4 to 3.
  Input.Click(Input.ScreenPoint(Button<TFcTabScroller>()->Handle(), {2, 2}));  // the backward half
  App.RunFor(50);
  EXPECT_EQ(Pages->FirstShownTab(), 3);

  // Released outside the pressed half: nothing.
  Input.MoveTo(ForwardHalf());
  Input.Press();
  Input.MoveTo(Input.ScreenPoint(Pages->Handle(), {5, 80}));
  Input.Release();
  App.RunFor(300);
  EXPECT_EQ(Pages->FirstShownTab(), 3);
}

TEST_F(StripButtonsTest, TheBackwardHalfIsDisabledAtTheFirstTabAndTheForwardOneAtTheLast) {
  TFcTabScroller* scroller = Button<TFcTabScroller>();
  ASSERT_NE(scroller, nullptr);
  // Reads the pixel 2 pixels inside the half's top-left corner from a fresh snapshot of the form.
  auto faceOf = [this, scroller](int Half) {
    const TRect half = scroller->HalfRect(Half);
    const TPoint at = Form->ScreenToClient(scroller->ClientToScreen({half.Left + 2, half.Top + 2}));
    return gdi::ColorOfPixel(App.Presenter().Snapshot(Form->Handle()).Get(at.X, at.Y));
  };
  // Disabled halves are filled with clBtnShadow brightened by 30, the same disabled fill the
  // button-face test checks.
  const COLORREF disabled = ColorToRGB(BrightenColor(clBtnShadow, 30));
  EXPECT_FALSE(scroller->HalfEnabled(0));
  EXPECT_TRUE(scroller->HalfEnabled(1));
  EXPECT_EQ(faceOf(0), disabled);
  EXPECT_NE(faceOf(1), disabled);
  // Ten forward steps are more than eight tabs need, so the last tab ends up fully shown.
  for (int i = 0; i < 10; ++i) Pages->ScrollTabs(true);
  App.ProcessMessages();
  EXPECT_TRUE(Pages->TabFullyShown(7));
  EXPECT_TRUE(scroller->HalfEnabled(0));
  EXPECT_FALSE(scroller->HalfEnabled(1));
  EXPECT_NE(faceOf(0), disabled);
  EXPECT_EQ(faceOf(1), disabled);
}

// The menu lists visible tabs sorted without regard to case ("alpha" before "Beta"). Hidden
// "Kappa" is left out, disabled "Beta" is greyed, and the active "Mid" is checked.
TEST_F(StripButtonsTest, TheTabMenuListsTheVisibleTabsSortedAndChoosingOneSelectsIt) {
  Pages->Pages(5)->SetTabVisible(false);  // "Kappa"
  Pages->Pages(3)->SetTabEnabled(false);  // "Beta"
  Pages->SetActivePageIndex(2);           // "Mid"
  TFcTabMenuButton* button = Button<TFcTabMenuButton>();
  ASSERT_NE(button, nullptr);
  std::vector<std::string> items;
  // Records each entry, with " checked" or " greyed" appended, when the menu opens and before any
  // key is handled.
  button->PopupMenu()->OnPopup = [&items, button](TObject*) {
    TMenuItem* menu = button->PopupMenu()->Items();
    for (int i = 0; i < menu->Count(); ++i) {
      TMenuItem* item = menu->Items(i);
      items.push_back(item->Caption() + (item->Checked() ? " checked" : "") + (item->Enabled() ? "" : " greyed"));
    }
  };
  Input.Click(button->Handle());
  Input.Key(VK_DOWN);  // the second entry: "Beta" is greyed, so "Delta"
  Input.Key(VK_DOWN);
  Input.Key(VK_RETURN);
  App.RunFor(200);
  EXPECT_EQ(items, (std::vector<std::string>{"alpha", "Beta greyed", "Delta", "Gamma", "Mid checked", "Omega", "Zeta"}));
  EXPECT_EQ(Pages->ActivePage()->Caption(), "Delta");

  // Unsorted, the entries follow page order, so "Zeta" comes first. Escape closes the menu and
  // leaves "Delta" active.
  Pages->SetSortTabMenu(false);
  items.clear();
  Input.Click(button->Handle());
  Input.Key(VK_ESCAPE);
  App.RunFor(200);
  EXPECT_EQ(items.front(), "Zeta");
  EXPECT_EQ(Pages->ActivePage()->Caption(), "Delta");
}

// Without an OnClose handler, a click closes nothing. Once the handler allows it, the active
// "Zeta" at position 0 closes and "alpha", the page after it, becomes active.
TEST_F(StripButtonsTest, TheStripCloseButtonAsksBeforeClosing) {
  TFcTabControlCloseButton* close = Button<TFcTabControlCloseButton>();
  ASSERT_NE(close, nullptr);
  Input.Click(close->Handle());  // no OnClose: nothing
  App.RunFor(100);
  EXPECT_EQ(Pages->PageCount(), 8);
  Pages->OnClose = [](TObject*, bool& Allow) { Allow = true; };
  Input.Click(close->Handle());
  App.RunFor(100);
  EXPECT_EQ(Pages->PageCount(), 7);
  EXPECT_EQ(Pages->ActivePage()->Caption(), "alpha");
}

TEST_F(StripButtonsTest, TheStripWithItsButtonsLooksAsKept) {
  // Without captions the picture is the same whatever fonts the machine has.
  for (int i = 0; i < Pages->PageCount(); ++i) Pages->Pages(i)->SetCaption("");
  Pages->SetShowCloseButtonOnActiveTab(true);
  Pages->ScrollTabs(true);  // both halves of the scroller enabled
  Pages->SetActivePageIndex(1);
  App.ProcessMessages();
  EXPECT_TRUE(test::MatchesSnapshot(App.Presenter().Snapshot(Form->Handle()), "fctabs-strip-buttons", 24, 300));
}

// The close button on the active tab is visible exactly while TabFullyShown reports the tab fully
// shown: hidden at width 150, shown again at 230.
TEST_F(StripButtonsTest, TheActiveTabsCloseButtonHidesWhenANarrowerStripNoLongerShowsTheTab) {
  Pages->SetShowCloseButtonOnActiveTab(true);
  Pages->SetActivePageIndex(2);
  App.ProcessMessages();
  TFcActiveTabCloseButton* onTab = Button<TFcActiveTabCloseButton>();
  ASSERT_NE(onTab, nullptr);
  ASSERT_TRUE(Pages->TabFullyShown(2));
  EXPECT_TRUE(onTab->Visible());
  Pages->SetWidth(150);
  App.ProcessMessages();
  ASSERT_FALSE(Pages->TabFullyShown(2));
  EXPECT_FALSE(onTab->Visible());
  Pages->SetWidth(230);
  App.ProcessMessages();
  ASSERT_TRUE(Pages->TabFullyShown(2));
  EXPECT_TRUE(onTab->Visible());
}

// The place of each button for every side and sequence of tabs, from the tab area (10, 20, 210,
// 40), buttons 15 x 13, Margin 3, a close and a menu button both shown (extents 17), shadow on.
TEST(StripButtonPlaceTest, TheButtonsLineUpFromTheStripsEnd) {
  // The buttons sit 17 pixels apart, the extent, starting from the strip's end. Standard top runs
  // 191, 174, 157 leftward. Reverse top starts near the left edge: 13, 30, 47. Left and right
  // orientations step along y instead of x.
  struct TCase {
    TFcTabOrientation Orientation;
    TFcTabSequence Sequence;
    TPoint Close, Menu, Scroller;
  };
  const TCase cases[] = {
      {toTop, tsStandard, {191, 25}, {174, 25}, {157, 25}},
      {toLeft, tsStandard, {193, 23}, {193, 40}, {193, 57}},
      {toBottom, tsStandard, {193, 22}, {176, 22}, {159, 22}},
      {toRight, tsStandard, {12, 25}, {12, 8}, {12, -9}},
      {toTop, tsReverse, {13, 25}, {30, 25}, {47, 25}},
      {toLeft, tsReverse, {193, 25}, {193, 8}, {193, -9}},
      {toBottom, tsReverse, {13, 22}, {30, 22}, {47, 22}},
      {toRight, tsReverse, {12, 23}, {12, 40}, {12, 57}},
  };
  for (const TCase& c : cases) {
    // Every field that StripButtonOrigin reads is set here, so the result depends only on the
    // case.
    TFcStripButtonPlace place;
    place.TabArea = {10, 20, 210, 40};
    place.Orientation = c.Orientation;
    place.Sequence = c.Sequence;
    place.Size = {15, 13};
    place.Margin = 3;
    place.CloseExtent = 17;
    place.MenuExtent = 17;
    const std::string name = std::to_string(c.Orientation) + "/" + std::to_string(c.Sequence);
    EXPECT_EQ(StripButtonOrigin(sbClose, place), c.Close) << name;
    EXPECT_EQ(StripButtonOrigin(sbMenu, place), c.Menu) << name;
    EXPECT_EQ(StripButtonOrigin(sbScroller, place), c.Scroller) << name;
  }
}

// A strip button's face: outlined in its frame colour; enabled, a gradient from the dark shade
// of ButtonColor at the top to the light one at the bottom (flat without gradients), darker
// while pressed and lighter while hot; disabled, a plain light fill.
TEST_F(StripButtonsTest, AButtonFaceShadesByItsState) {
  // Each face is painted onto the same 20 by 20 bitmap. It samples the left edge at (0, 10) for
  // the frame, and (10, 1) and (10, 18) for the top and bottom of the fill.
  TBitmap bitmap;
  bitmap.SetSize(20, 20);
  const TRect rect{0, 0, 20, 20};
  struct TFace {
    COLORREF Frame, Top, Bottom;
  };
  auto face = [&](bool Enabled, bool Hot, bool Pressed) {
    PaintStripButtonFace(bitmap.Canvas(), rect, Pages, Enabled, clRed, Hot, Pressed);
    TCanvas* c = bitmap.Canvas();
    return TFace{ColorToRGB(c->Pixels(0, 10)), ColorToRGB(c->Pixels(10, 1)), ColorToRGB(c->Pixels(10, 18))};
  };
  auto lightness = [](COLORREF C) { return GetRValue(C) + GetGValue(C) + GetBValue(C); };
  const TFace normal = face(true, false, false), hot = face(true, true, false), pressed = face(true, false, true);
  for (const TFace& f : {normal, hot, pressed}) {
    EXPECT_EQ(f.Frame, ColorToRGB(clRed));
    EXPECT_LT(lightness(f.Top), lightness(f.Bottom)) << "dark at the top";
  }
  EXPECT_LT(lightness(pressed.Top), lightness(normal.Top));
  EXPECT_GT(lightness(hot.Top), lightness(normal.Top));
  // Disabled wins over hot and pressed: the fill is plain clBtnShadow brightened by 30, and the
  // frame is still the given colour.
  const TFace disabled = face(false, true, true);
  EXPECT_EQ(disabled.Frame, ColorToRGB(clRed));
  EXPECT_EQ(disabled.Top, ColorToRGB(BrightenColor(clBtnShadow, 30)));
  EXPECT_EQ(disabled.Bottom, disabled.Top);
  // Without gradients, a pressed face is a flat fill of ButtonColor darkened by 30.
  Pages->SetUseGradients(false);
  const TFace flat = face(true, false, true);
  EXPECT_EQ(flat.Top, ColorToRGB(DarkenColor(Pages->ButtonColor(), 30)));
  EXPECT_EQ(flat.Bottom, flat.Top);
}

// A 12-pixel-high tab gets a small 10 by 9 button at its end, with y from 2 to 11. At 13 pixels
// and above, the button is 15 by 13. Reverse sequence puts it at the tab's start. Vertical tabs
// place it along y: at the start on the left side, at the end on the right side.
TEST(ActiveTabCloseButtonTest, ItIsSmallOnLowTabsAndSitsAtTheTabsEnd) {
  EXPECT_EQ(TFcActiveTabCloseButton::PlaceOnTab({10, 0, 60, 12}, toTop, tsStandard, orHorizontal), (TRect{50, 2, 60, 11}));
  EXPECT_EQ(TFcActiveTabCloseButton::PlaceOnTab({10, 0, 60, 13}, toTop, tsStandard, orHorizontal), (TRect{45, 0, 60, 13}));
  EXPECT_EQ(TFcActiveTabCloseButton::PlaceOnTab({10, 0, 60, 20}, toBottom, tsReverse, orHorizontal), (TRect{10, 4, 25, 17}));
  EXPECT_EQ(TFcActiveTabCloseButton::PlaceOnTab({0, 10, 14, 60}, toLeft, tsStandard, orVertical), (TRect{2, 10, 12, 19}));
  EXPECT_EQ(TFcActiveTabCloseButton::PlaceOnTab({0, 10, 20, 60}, toRight, tsStandard, orVertical), (TRect{3, 47, 18, 60}));
  // Text across the strip: no button.
  EXPECT_TRUE(TFcActiveTabCloseButton::PlaceOnTab({0, 10, 20, 60}, toLeft, tsStandard, orHorizontal).IsEmpty());
}

}  // namespace
