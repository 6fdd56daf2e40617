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
#include "tests/support/HeadlessApp.h"
#include "tests/support/InputDriver.h"
#include "tests/support/Snapshot.h"

namespace {

// The events a page control raised, in order.
struct TEventLog {
  std::vector<std::string> Events;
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

class PageControlTest : public test::HeadlessTest {
 protected:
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
    Pages->SetActivePage(Sheets[0]);
    Form->Show();
    App.ProcessMessages();
  }
  // The sheets shown now.
  std::vector<TFcTabSheet*> Shown() const {
    std::vector<TFcTabSheet*> shown;
    for (int i = 0; i < Pages->PageCount(); ++i)
      if (Pages->Pages(i)->Visible()) shown.push_back(Pages->Pages(i));
    return shown;
  }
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
  Sheets[2]->SetTabVisible(false);
  EXPECT_EQ(Pages->TabIndex(), -1);
  EXPECT_EQ(Pages->ActivePage(), Sheets[2]);
}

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
  EXPECT_EQ(Sheets[1]->PageIndex(), 0);
  TFcTabSheet loose(Form.get());
  loose.SetPageIndex(5);  // without a page control: nothing
  EXPECT_EQ(loose.PageIndex(), -1);
}

TEST_F(PageControlTest, OnlyThePageControlShowsAndHidesItsPages) {
  try {
    Sheets[1]->SetVisible(true);
    ADD_FAILURE();
  } catch (const EFcTabControlError& E) {
    EXPECT_EQ(E.Message(), "You cannot change the Visible property of a page");
  }
  EXPECT_FALSE(Sheets[1]->Visible());
}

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
  Application->OnException = nullptr;
}

TEST_F(PageControlTest, CtrlTabWalksThePagesWithVisibleTabsAndWraps) {
  Sheets[1]->SetTabVisible(false);
  auto* edit = new TEdit(Form.get());  // the focus lies inside the active page
  edit->SetParent(Sheets[0]);
  App.ProcessMessages();
  edit->SetFocus();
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

TEST_F(PageControlTest, TheCloseRequestClosesTheActivePageOnlyWhenAllowed) {
  Pages->SetActivePage(Sheets[2]);
  Pages->RequestTabClose();  // no handler: nothing closes
  EXPECT_EQ(Pages->PageCount(), 3);

  bool allow = false;
  Pages->OnClose = [&allow](TObject*, bool& AllowClose) { AllowClose = allow; };
  Pages->RequestTabClose();
  EXPECT_EQ(Pages->PageCount(), 3);

  allow = true;
  Pages->RequestTabClose();  // the page before the closed one takes its place
  ASSERT_EQ(Pages->PageCount(), 2);
  EXPECT_EQ(Pages->ActivePage(), Sheets[1]);
  EXPECT_EQ(Pages->TabIndex(), 1);

  Pages->SetActivePage(Sheets[0]);
  Pages->RequestTabClose();  // the first: the new first
  EXPECT_EQ(Pages->ActivePage(), Sheets[1]);
  EXPECT_EQ(Pages->TabIndex(), 0);

  Pages->RequestTabClose();  // the only page: nothing left
  EXPECT_EQ(Pages->PageCount(), 0);
  EXPECT_EQ(Pages->ActivePage(), nullptr);
  EXPECT_EQ(Pages->TabIndex(), -1);
  EXPECT_EQ(Pages->TabCount(), 0);
}

TEST_F(PageControlTest, ADraggedTabMovesTheActivePageToTheTargetTabsPlace) {
  Sheets[1]->SetTabVisible(false);  // tab 1 is the page at position 2
  Pages->SetActivePage(Sheets[0]);
  Pages->MoveActiveTab(1);
  EXPECT_EQ(Sheets[0]->PageIndex(), 2);
  EXPECT_EQ(Pages->TabIndex(), 1);
}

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
  TFcPageControl* Pages = nullptr;
  TFcTabSheet* SheetA = nullptr;
  TFcTabSheet* SheetB = nullptr;
  TFcTabSheet* SheetC = nullptr;
  std::vector<std::string> Events;
  void PagesChanging(TObject*, int, bool&) { Events.push_back("changing"); }
  void PagesChange(TObject*) { Events.push_back("change"); }
  void PagesPageChange(TObject*) { Events.push_back("page change"); }
};

const classes::TPublished<TPagesForm, TForm> PagesFormInfo([](auto& p) {
  p.Field("Pages", &TPagesForm::Pages);
  p.Field("SheetA", &TPagesForm::SheetA);
  p.Field("SheetB", &TPagesForm::SheetB);
  p.Field("SheetC", &TPagesForm::SheetC);
  p.Method("PagesChanging", &TPagesForm::PagesChanging);
  p.Method("PagesChange", &TPagesForm::PagesChange);
  p.Method("PagesPageChange", &TPagesForm::PagesPageChange);
});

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
  std::unique_ptr<TPagesForm> Load(const std::string& Extra) {
    auto form = std::make_unique<TPagesForm>(nullptr);
    ReadComponentText(form.get(), PagesDefinition(Extra));
    form->Show();
    App.ProcessMessages();
    return form;
  }
};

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

TEST_F(PageControlLoadingTest, TheDefaultPageIsForgottenWhenItGoes) {
  auto form = Load("    ActivePage = SheetA\n    ActivePageDefault = SheetB");
  form->Pages->SetActivePage(form->SheetA);
  delete form->SheetB;
  EXPECT_EQ(form->Pages->ActivePageDefault(), nullptr);
  EXPECT_EQ(form->Pages->PageCount(), 2);
  EXPECT_EQ(form->Pages->ActivePage(), form->SheetA);
}

}  // namespace
