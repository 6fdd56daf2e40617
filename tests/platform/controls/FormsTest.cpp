/*
 * Tests forms end to end. It covers reading a registered definition into live controls with bound
 * fields and handlers, CreateForm and the main form, and Run. It also covers showing and
 * activation, Position, styles, Close with OnCloseQuery and OnClose, and the end of the session.
 * ShowModal and its ownership, auto-range nesting and pixels-per-inch scaling follow.
 * CoreTestFormInfo publishes TCoreTestForm's members so the reader binds them by name. The
 * FormTest fixture owns a headless application and an input driver, and Pump handles queued
 * messages that many results wait on.
 */
#include <algorithm>
#include <mutex>

#include "platform/classes/Filer.h"
#include "platform/classes/Resources.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/os/Focus.h"
#include "platform/os/Input.h"
#include "platform/os/WindowManager.h"
#include "platform/os/WindowPos.h"
#include "tests/platform/controls/ControlFixtures.h"
#include "tests/support/Snapshot.h"

namespace ctltest {
// Supplies the resource table that ResourcesRegistered registers, from which the form definitions
// are read.
const classes::TResourceTable& TestResources();

// A form whose definition (resources/forms/TCoreTestForm.txt) holds a panel with a shape and
// two buttons, and binds handlers.
class TCoreTestForm : public TForm {
 public:
  using TForm::TForm;
  // Filled by name from the definition through CoreTestFormInfo; null until the definition is
  // read.
  TTestPanel* Panel1 = nullptr;
  TTestShape* Shape1 = nullptr;
  TTestPushButton* Button1 = nullptr;
  TTestPushButton* Button2 = nullptr;
  // Logs, in order, each handler the form runs, so tests can check what ran and how often.
  std::vector<std::string> Calls;
  // Handed back by FormClose as the close action; caHide unless a test sets another.
  TCloseAction CloseAction = caHide;

  // Runs as OnCreate; its entry tells whether the published fields were already filled by then.
  void FormCreate(TObject*) { Calls.push_back(Button1 && Panel1 ? "create, fields set" : "create, fields missing"); }
  void FormClose(TObject*, TCloseAction& Action) {
    Calls.push_back("close");
    Action = CloseAction;
  }
  // Checks the sender so a handler bound to the wrong control shows up as a different entry.
  void Button1Click(TObject* Sender) { Calls.push_back(Sender == Button1 ? "Button1Click" : "click from elsewhere"); }
};

// A registered form class that has no definition.
class TNoDefinitionForm : public TForm {
 public:
  using TForm::TForm;
};

}  // namespace ctltest

// Publishes the four fields and three handlers under the names the definition uses, so reading it
// can set the fields and bind the events.
static const classes::TPublished<ctltest::TCoreTestForm, TForm> CoreTestFormInfo(
    [](classes::TPublisher<ctltest::TCoreTestForm>& p) {
      using ctltest::TCoreTestForm;
      p.Field("Panel1", &TCoreTestForm::Panel1);
      p.Field("Shape1", &TCoreTestForm::Shape1);
      p.Field("Button1", &TCoreTestForm::Button1);
      p.Field("Button2", &TCoreTestForm::Button2);
      p.Method("FormCreate", &TCoreTestForm::FormCreate);
      p.Method("FormClose", &TCoreTestForm::FormClose);
      p.Method("Button1Click", &TCoreTestForm::Button1Click);
    });
// Registers the class with nothing published, so it is known by name but has no definition
// resource.
static const classes::TPublished<ctltest::TNoDefinitionForm, TForm> NoDefinitionFormInfo;

namespace {

using namespace ctltest;

// The comma operator runs the registration during static initialisation and yields true; the first
// test asserts it.
const bool ResourcesRegistered = (classes::RegisterResources(TestResources()), true);

class FormTest : public ::testing::Test {
 protected:
  // Clears input state such as held keys so one test's input does not carry into the next.
  ~FormTest() override { os::ResetInput(); }
  void Pump() { App.ProcessMessages(); }

  test::THeadlessApp App;
  test::TInputDriver Input;
};

// ---- definitions and CreateForm ----

TEST_F(FormTest, CreateFormReadsTheDefinitionIntoLiveControlsThenRunsOnCreate) {
  ASSERT_TRUE(ResourcesRegistered);
  TCoreTestForm* form = nullptr;
  // CreateForm fills the pointer passed by reference, reads the definition, runs OnCreate, and as
  // the first form made this way sets the main form.
  Application->CreateForm(form);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(Application->MainForm(), form);
  EXPECT_EQ(form->Calls, std::vector<std::string>{"create, fields set"});
  ASSERT_NE(form->Shape1, nullptr);
  EXPECT_EQ(form->Shape1->Parent(), form->Panel1);
  EXPECT_EQ(form->Panel1->Parent(), form);
  EXPECT_EQ(form->Button1->Parent(), form);
  EXPECT_EQ(form->Caption(), "Core test");
  EXPECT_EQ(form->Button2->Caption(), "Cancel");
  EXPECT_EQ(form->ClientWidth(), 240);
  EXPECT_EQ(form->ClientHeight(), 120);
  EXPECT_EQ(form->BorderStyle(), bsDialog);
  EXPECT_TRUE(form->KeyPreview());
  EXPECT_FALSE(form->Visible());
  // Top-aligned, the panel spans the full client width of 240.
  EXPECT_EQ(form->Panel1->BoundsRect(), Rect(0, 0, 240, 41)) << "aligned to the top of the client area";
  EXPECT_EQ(form->Shape1->Color(), clNavy);
  EXPECT_TRUE(form->Shape1->ShowHint());
  EXPECT_EQ(form->Button1->Font()->Name(), "MS Sans Serif") << "the children follow the form's font";
  EXPECT_TRUE(form->Button1->ParentFont());
  // Tab orders come from the definition: both buttons before the panel.
  EXPECT_EQ(form->Button1->TabOrder(), 0);
  EXPECT_EQ(form->Button2->TabOrder(), 1);
  EXPECT_EQ(form->Panel1->TabOrder(), 2);
  ASSERT_TRUE(static_cast<bool>(form->Button1->OnClick));
  form->Button1->Click();
  EXPECT_EQ(form->Calls.back(), "Button1Click");
  // Anchors keep Button2 at the bottom-right corner as the form grows.
  form->SetClientWidth(340);
  form->SetClientHeight(220);
  EXPECT_EQ(form->Button2->BoundsRect(), Bounds(257, 188, 75, 25));
  EXPECT_EQ(form->Panel1->Width(), 340);
}

TEST_F(FormTest, TheDefinitionsControlsWorkOnceShown) {
  TCoreTestForm* form = nullptr;
  Application->CreateForm(form);
  form->Show();
  Pump();
  EXPECT_TRUE(IsWindowVisible(form->Button1->Handle()));
  EXPECT_EQ(form->ActiveControl(), form->Button1) << "the first control in tab order takes the focus";
  EXPECT_TRUE(form->Button1->Focused());
  EXPECT_EQ(Screen->ActiveForm(), form);
  EXPECT_EQ(Screen->ActiveControl(), form->Button1);
  Input.Click(form->Button1->Handle());
  Pump();
  EXPECT_EQ(form->Calls.back(), "Button1Click");
  EXPECT_TRUE(test::MatchesSnapshot(App.Presenter().Snapshot(form->Handle()), "controls-core-form", 24, 150));
  // Written back, the definition names the handler and the nested controls.
  std::string text = WriteComponentText(form);
  EXPECT_NE(text.find("OnClick = Button1Click"), std::string::npos) << text;
  EXPECT_NE(text.find("object Shape1: TTestShape"), std::string::npos) << text;
  EXPECT_EQ(text.find("ClientWidth"), std::string::npos) << "the client size is not written";
}

TEST_F(FormTest, ARegisteredFormClassWithoutDefinitionCannotBeMade) {
  try {
    // MakeForm looks up the definition by class name; without one it throws and the partly built
    // form is freed.
    MakeForm<TNoDefinitionForm>(Application);
    FAIL() << "expected EResNotFound";
  } catch (const EResNotFound& e) {
    EXPECT_EQ(e.Message(), "Resource TNoDefinitionForm not found");
  }
  EXPECT_EQ(Screen->FormCount(), 0) << "the half-made form is freed";
  // A plain TForm needs none; the first TForm made by CreateForm is the main form.
  TForm* plain = nullptr;
  Application->CreateForm(plain);
  EXPECT_EQ(Application->MainForm(), plain);
  // A second CreateForm leaves the main form unchanged.
  TForm* second = nullptr;
  Application->CreateForm(second);
  EXPECT_EQ(Application->MainForm(), plain);
}

TEST_F(FormTest, RunShowsTheMainForm) {
  TForm* main = nullptr;
  Application->CreateForm(main);
  // Terminate before Run lets Run show the main form and then return.
  Application->Terminate();
  Application->Run();
  EXPECT_TRUE(main->Visible());
  EXPECT_TRUE(IsWindowVisible(main->Handle()));
}

TEST_F(FormTest, WithoutShowMainFormTheMainFormStaysHiddenAtRun) {
  TForm* main = nullptr;
  Application->CreateForm(main);
  // With ShowMainForm off, Run skips showing the main form, so both the Visible flag and the
  // window stay hidden.
  Application->SetShowMainForm(false);
  Application->Terminate();
  Application->Run();
  EXPECT_FALSE(main->Visible());
  EXPECT_FALSE(IsWindowVisible(main->Handle()));
}

// ---- showing ----

TEST_F(FormTest, ShowAndHideRaiseOnShowAndOnHideAndActivateTheForm) {
  TForm* form = MakeForm<TForm>(Application);
  std::vector<std::string> calls;
  // Logs whether the window is already visible when OnShow runs; the expected "show hidden" means
  // OnShow comes first.
  form->OnShow = [&](TObject*) { calls.push_back(std::string("show ") + (IsWindowVisible(form->Handle()) ? "visible" : "hidden")); };
  form->OnHide = [&](TObject*) { calls.push_back("hide"); };
  form->OnActivate = [&](TObject*) { calls.push_back("activate"); };
  form->OnDeactivate = [&](TObject*) { calls.push_back("deactivate"); };
  form->Show();
  Pump();
  EXPECT_TRUE(form->Active());
  EXPECT_EQ(GetActiveWindow(), form->Handle());
  // Showing a second form takes the activation, so the first gets OnDeactivate; hiding it hands
  // the activation back and OnActivate runs again.
  TForm* other = MakeForm<TForm>(Application);
  other->Show();
  Pump();
  EXPECT_FALSE(form->Active());
  other->Hide();
  form->Hide();
  Pump();
  EXPECT_EQ(calls, (std::vector<std::string>{"show hidden", "activate", "deactivate", "activate", "hide"}));
  EXPECT_FALSE(IsWindowVisible(form->Handle()));
}

struct TPositionCase {
  TPosition Position;
  TRect Expected;
};

TEST_F(FormTest, PositionPlacesTheFormWhenItFirstShows) {
  TForm* main = nullptr;
  Application->CreateForm(main);
  main->SetBounds(100, 100, 400, 300);
  TForm* owner = MakeForm<TForm>(Application);
  owner->SetBounds(600, 500, 200, 200);
  // For a 100 by 80 form: screen centring uses 1280 by 1024. The main form at 100,100 sized 400 by
  // 300 has centre 300,250, giving 250,210. The owner at 600,500 sized 200 by 200 has centre
  // 700,600, giving 650,560.
  const TPositionCase cases[] = {
      {poDesigned, Bounds(10, 20, 100, 80)},
      {poScreenCenter, Bounds((1280 - 100) / 2, (1024 - 80) / 2, 100, 80)},
      {poMainFormCenter, Bounds(250, 210, 100, 80)},
      {poOwnerFormCenter, Bounds(650, 560, 100, 80)},
  };
  for (const auto& c : cases) {
    TForm* form = MakeForm<TForm>(owner);
    form->SetBounds(10, 20, 100, 80);
    form->SetPosition(c.Position);
    form->Show();
    EXPECT_EQ(form->BoundsRect(), c.Expected) << EnumInfo(TPosition{}).Names[c.Position];
    TRect r;
    GetWindowRect(form->Handle(), &r);
    EXPECT_EQ(r, c.Expected);
    EXPECT_EQ(form->Position(), poDesigned) << "placed once";
    // Each form belongs to owner and is deleted here so every case starts with a fresh form.
    delete form;
  }
}

TEST_F(FormTest, BorderStyleAndFormStyleShapeTheWindow) {
  TForm* form = MakeForm<TForm>(Application);
  form->SetBounds(0, 0, 200, 100);
  form->SetBorderStyle(bsNone);
  form->SetFormStyle(fsStayOnTop);
  form->Show();
  // bsNone leaves no frame or caption, so the client rect equals the 200 by 100 bounds.
  EXPECT_EQ(form->ClientRect(), Rect(0, 0, 200, 100)) << "no frame, no caption";
  EXPECT_TRUE(GetWindowLongPtr(form->Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST);
  // Switching to bsSingle adds a caption to the live window, and the caption takes client height.
  form->SetBorderStyle(bsSingle);
  EXPECT_TRUE(GetWindowLongPtr(form->Handle(), GWL_STYLE) & WS_CAPTION);
  EXPECT_LT(form->ClientHeight(), 100);
  form->SetWindowState(wsMinimized);
  EXPECT_TRUE(IsIconic(form->Handle()));
  // Restoring through the OS rather than the form must still update WindowState.
  ShowWindow(form->Handle(), SW_RESTORE);
  EXPECT_EQ(form->WindowState(), wsNormal);
}

// ---- closing ----

TEST_F(FormTest, CloseDoesWhatOnCloseQueryAndOnCloseDecide) {
  TForm* main = nullptr;
  Application->CreateForm(main);
  // Each case sets OnClose's action and OnCloseQuery's answer, and gives what Close should leave
  // behind.
  struct TCase {
    TCloseAction Action;
    bool CanClose;
    bool VisibleAfter;
    bool FreedAfter;
  };
  for (TCase c : {TCase{caNone, true, true, false}, TCase{caHide, true, false, false},
                  TCase{caHide, false, true, false}, TCase{caMinimize, true, true, false},
                  TCase{caFree, true, false, true}}) {
    // A fresh TCoreTestForm that is not the main form, so closing it never ends the application.
    TCoreTestForm* form = MakeForm<TCoreTestForm>(Application);
    form->CloseAction = c.Action;
    form->OnCloseQuery = [&](TObject*, bool& canClose) { canClose = c.CanClose; };
    form->Show();
    Pump();
    bool destroyed = false;
    // Set after Show so only a destruction caused by Close is seen.
    form->OnDestroy = [&](TObject*) { destroyed = true; };
    form->Close();
    // Counted before Pump because a caFree form is destroyed only once the queued messages are
    // handled.
    const int forms = Screen->FormCount();
    Pump();
    EXPECT_EQ(destroyed, c.FreedAfter) << c.Action;
    EXPECT_EQ(Screen->FormCount(), c.FreedAfter ? forms - 1 : forms) << "freed only once the messages are handled";
    if (!c.FreedAfter) {
      EXPECT_EQ(form->Visible(), c.VisibleAfter) << c.Action;
      EXPECT_EQ(form->WindowState() == wsMinimized, c.Action == caMinimize && c.CanClose);
      // Calls holds the create entry, plus close when the query agreed and OnClose ran.
      EXPECT_EQ(form->Calls.size(), c.CanClose ? 2u : 1u) << "OnClose only when the query agreed";
      // Forms that were not freed are deleted here; caFree forms are already gone.
      delete form;
    }
  }
  EXPECT_FALSE(Application->Terminated());
}

TEST_F(FormTest, ClosingTheMainFormEndsTheApplication) {
  TCoreTestForm* main = nullptr;
  Application->CreateForm(main);
  main->Show();
  Pump();
  // The user closes the window: WM_SYSCOMMAND SC_CLOSE, WM_CLOSE, Close.
  os::TInputEvent close;
  close.Kind = os::TInputEvent::Close;
  close.Wnd = main->Handle();
  os::PostInput(close);
  Application->Run();
  EXPECT_TRUE(Application->Terminated());
  EXPECT_EQ(main->Calls.back(), "close");
}

// The desktop session ends: every window is asked first (a form's OnCloseQuery may refuse,
// and the program then goes on); when all agree, the program ends without OnClose.
TEST_F(FormTest, TheEndOfTheSessionEndsTheProgramWhenEveryWindowAgrees) {
  TCoreTestForm* main = nullptr;
  Application->CreateForm(main);
  // OnCloseQuery answers with canClose, false at first, so the first session end is refused.
  bool canClose = false;
  main->OnCloseQuery = [&](TObject*, bool& CanClose) { CanClose = canClose; };
  os::TInputEvent end;
  end.Kind = os::TInputEvent::EndSession;
  os::PostInput(end);
  Pump();
  EXPECT_FALSE(Application->Terminated());
  canClose = true;
  // Now every window agrees; RunUntil runs the loop until the program terminates or its limit
  // passes.
  os::PostInput(end);
  EXPECT_TRUE(App.RunUntil([] { return Application->Terminated(); }, 1000));
  // Ending the session skips OnClose, so FormClose never logs close.
  EXPECT_EQ(std::count(main->Calls.begin(), main->Calls.end(), "close"), 0);
}

// ---- modal forms ----

TEST_F(FormTest, ShowModalRunsANestedLoopUntilModalResultWithOtherWindowsDisabled) {
  TForm* main = nullptr;
  Application->CreateForm(main);
  main->Show();
  Pump();
  TCoreTestForm* dialog = MakeForm<TCoreTestForm>(Application);
  bool mainDisabledMeanwhile = false;
  // Runs inside the nested modal loop. It notes whether the main window is disabled at that
  // moment, and setting ModalResult then ends the loop.
  dialog->Button1->OnClick = [&](TObject*) {
    mainDisabledMeanwhile = !IsWindowEnabled(main->Handle());
    dialog->SetModalResult(mrOk);
  };
  // The user clicks OK a moment after the dialog shows.
  TTimer timer(nullptr);
  timer.SetInterval(100);
  timer.OnTimer = [&](TObject*) {
    timer.SetEnabled(false);
    Input.Click(dialog->Button1->Handle());
  };
  int deactivations = 0;
  // Counts application deactivations during the modal run; none are expected.
  Application->OnDeactivate = [&](TObject*) { ++deactivations; };
  const int result = dialog->ShowModal();
  // Cleared because the handler captures a local by reference.
  Application->OnDeactivate = nullptr;
  EXPECT_EQ(result, mrOk);
  EXPECT_EQ(deactivations, 0) << "the dialog hands the activation straight back to the window that opened it";
  EXPECT_TRUE(mainDisabledMeanwhile);
  EXPECT_TRUE(IsWindowEnabled(main->Handle()));
  EXPECT_FALSE(dialog->Visible());
  // The dialog's CloseAction is caHide, so FormClose logs close and the form just hides.
  EXPECT_EQ(dialog->Calls.back(), "close") << "closing a modal form asks OnClose too";
  EXPECT_EQ(GetActiveWindow(), main->Handle());
  EXPECT_THROW(main->ShowModal(), EInvalidOperation) << "a visible form cannot become modal";
}

TEST_F(FormTest, AModalFormClosesOnlyWhenCloseQueryAgreesAndCloseMeansCancel) {
  TCoreTestForm* dialog = MakeForm<TCoreTestForm>(Application);
  int asked = 0;
  // The first query refuses and the second agrees. The timer is never disabled, so its next tick
  // calls Close again.
  dialog->OnCloseQuery = [&](TObject*, bool& canClose) { canClose = ++asked >= 2; };
  TTimer timer(nullptr);
  timer.SetInterval(50);
  timer.OnTimer = [&](TObject*) { dialog->Close(); };
  // A modal form closed without a ModalResult returns mrCancel.
  EXPECT_EQ(dialog->ShowModal(), mrCancel);
  EXPECT_EQ(asked, 2);
  // Terminating the application ends the loop with mrCancel too.
  timer.OnTimer = [&](TObject*) { Application->Terminate(); };
  dialog->OnCloseQuery = nullptr;
  EXPECT_EQ(dialog->ShowModal(), mrCancel);
}

}  // namespace

namespace {

using namespace ctltest;

// The modal form is owned by the window that opened it while it is up, so it stays above that
// window when the user clicks there or the program raises it; afterwards it is free again.
TEST_F(FormTest, AModalFormStaysAboveTheWindowThatOpenedIt) {
  TForm* main = nullptr;
  Application->CreateForm(main);
  main->SetBounds(100, 100, 300, 200);
  main->Show();
  Pump();
  TCoreTestForm* dialog = MakeForm<TCoreTestForm>(Application);
  dialog->SetBounds(150, 150, 120, 80);
  // Reads the window manager's top-level list under its lock; the dialog counts as above when it
  // comes before the main window there.
  auto above = [&] {
    auto& m = os::Manager();
    std::lock_guard<std::mutex> lock(m.Lock);
    auto d = std::find(m.TopLevels.begin(), m.TopLevels.end(), dialog->Handle());
    auto w = std::find(m.TopLevels.begin(), m.TopLevels.end(), main->Handle());
    return d < w && w != m.TopLevels.end();
  };
  std::vector<std::string> seen;
  TTimer timer(nullptr);
  timer.SetInterval(50);
  timer.OnTimer = [&](TObject*) {
    timer.SetEnabled(false);
    // Checked inside the modal loop, while the dialog is up.
    seen.push_back(GetWindow(dialog->Handle(), GW_OWNER) == main->Handle() ? "owned by the opener" : "not owned");
    // A click on the main window, where the dialog does not cover it, and the program
    // raising the main window.
    Input.Click(TPoint(380, 280));
    Pump();
    seen.push_back(above() ? "above after a click" : "below after a click");
    // Raising the main window from code must still leave the owned dialog in front.
    BringWindowToTop(main->Handle());
    seen.push_back(above() ? "above after raising" : "below after raising");
    dialog->SetModalResult(mrOk);
  };
  EXPECT_EQ(dialog->ShowModal(), mrOk);
  EXPECT_EQ(seen, (std::vector<std::string>{"owned by the opener", "above after a click", "above after raising"}));
  EXPECT_EQ(GetWindow(dialog->Handle(), GW_OWNER), nullptr) << "owned only while modal";
}

}  // namespace

namespace {

TEST(FormAutoRange, DisablingNestsAndAStrayEnableIsIgnored) {
  TForm form(nullptr);
  EXPECT_FALSE(form.AutoRangeDisabled());
  // Two disables need two enables; after one enable the form stays disabled.
  form.DisableAutoRange();
  form.DisableAutoRange();
  form.EnableAutoRange();
  EXPECT_TRUE(form.AutoRangeDisabled()) << "one disable is still open";
  form.EnableAutoRange();
  EXPECT_FALSE(form.AutoRangeDisabled());
  // An enable with nothing open is ignored, so the following disable takes effect at once.
  form.EnableAutoRange();
  form.DisableAutoRange();
  EXPECT_TRUE(form.AutoRangeDisabled()) << "the stray enable did not count ahead";
}

// A definition made at 120 pixels per inch: its controls' positions and sizes and the client
// size come out at the screen's 96; with Scaled off they stay as written.
TEST(FormScaling, ADefinitionMadeAtAnotherPixelsPerInchIsScaledToTheScreens) {
  test::THeadlessApp app;
  // Reads the same definition once with Scaled True and once with False.
  for (bool scaled : {true, false}) {
    auto form = std::make_unique<TCoreTestForm>(nullptr);
    const std::string text = std::string(R"(object CoreTestForm: TCoreTestForm
  Left = 50
  Top = 40
  ClientHeight = 300
  ClientWidth = 400
  PixelsPerInch = 120
  Scaled = )") + (scaled ? "True" : "False") + R"(
  object Panel1: TTestPanel
    Left = 10
    Top = 20
    Width = 200
    Height = 100
    object Shape1: TTestShape
      Left = 5
      Top = 15
      Width = 50
      Height = 25
    end
  end
end
)";
    ReadComponentText(form.get(), text);
    SCOPED_TRACE(scaled);
    // Scaled by 96/120 = 0.8. The panel at 10,20 sized 200 by 100 becomes 8,16 sized 160 by 80,
    // and the shape at 5,15 sized 50 by 25 becomes 4,12 sized 40 by 20. The client size of 400 by
    // 300 becomes 320 by 240.
    if (scaled) {
      EXPECT_EQ(form->Panel1->BoundsRect(), (TRect{8, 16, 168, 96}));
      EXPECT_EQ(form->Shape1->BoundsRect(), (TRect{4, 12, 44, 32}));
      EXPECT_EQ(form->ClientWidth(), 320);
      EXPECT_EQ(form->ClientHeight(), 240);
      EXPECT_EQ(form->PixelsPerInch(), 96);
    } else {
      EXPECT_EQ(form->Panel1->BoundsRect(), (TRect{10, 20, 210, 120}));
      EXPECT_EQ(form->ClientWidth(), 400);
    }
    // The form's Left is not scaled in either case.
    EXPECT_EQ(form->Left(), 50);
  }
}

}  // namespace
