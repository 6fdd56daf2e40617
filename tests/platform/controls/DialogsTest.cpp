/*
 * Drives modal message boxes, MessageDlg, ShowMessage, InputQuery and InputBox through real box
 * windows with simulated keys and clicks, and checks the scripted answers that stand in for those
 * windows. Each test arms WhenShown before the blocking call. The box's own message loop then
 * fires the fixture timer, whose action finds the box as the active form other than the test's
 * form and acts on it. ButtonOf and ResultsOf read the box's buttons by modal result. The tests
 * check the value each call returns, the buttons offered, size, centring, z-order, captions and
 * snapshots.
 */
#include "platform/controls/Dialogs.h"

#include <gtest/gtest-spi.h>

#include <utility>


#include "platform/controls/ButtonCtrls.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/StdCtrls.h"
#include "platform/controls/StdLabels.h"
#include "platform/os/Focus.h"
#include "platform/os/Input.h"
#include "platform/os/Presenter.h"
#include "platform/os/WindowPos.h"
#include "tests/platform/controls/ControlFixtures.h"
#include "tests/support/ScriptedAnswers.h"
#include "tests/support/Snapshot.h"

namespace {

using namespace ctltest;

// Fixture whose timer acts on whichever box is up while a modal call blocks the test's own code.
class DialogsTest : public ControlTest {
 protected:
  // Runs Act on the box once it is up (50 ms after the call that shows it), then again every
  // 50 ms until the box is gone (Act may decide to do nothing the next times).
  void WhenShown(std::function<void(TCustomForm* Box)> Act) {
    // Assigning a new timer frees the one before, so each WhenShown call drops the previous
    // action.
    FTimer = std::make_unique<TTimer>(nullptr);
    FTimer->SetInterval(50);
    FTimer->OnTimer = [this, Act](TObject*) {
      // Ticks before the box appears do nothing: the active form is then the test's form, or no
      // form, and both are skipped.
      TCustomForm* box = Screen->ActiveCustomForm();
      if (box && box != Form && box->Visible()) Act(box);
    };
  }
  // Returns the first TButton child whose ModalResult equals Result, or nullptr. Callers take
  // Handle() from it without a check, so they ask only for results the box is meant to offer.
  static TButton* ButtonOf(TCustomForm* Box, int Result) {
    for (int i = 0; i < Box->ControlCount(); ++i)
      if (auto* b = dynamic_cast<TButton*>(Box->Controls(i)); b && b->ModalResult() == Result) return b;
    return nullptr;
  }
  // Lists the modal results in control order, so a test can compare both the buttons a box offers
  // and their order.
  static std::vector<int> ResultsOf(TCustomForm* Box) {
    std::vector<int> r;
    for (int i = 0; i < Box->ControlCount(); ++i)
      if (auto* b = dynamic_cast<TButton*>(Box->Controls(i))) r.push_back(b->ModalResult());
    return r;
  }

  // Held by the fixture so the timer outlives the modal call it serves.
  std::unique_ptr<TTimer> FTimer;
};

TEST_F(DialogsTest, AMessageBoxAnswersTheButtonChosenByMouseOrKeyboard) {
  ShowForm();
  struct TCase {
    const char* Name;
    UINT Flags;
    std::vector<int> Buttons;
    std::function<void(test::TInputDriver&, TCustomForm*)> Act;
    int Expected;
  };
  auto click = [](int Result) {
    return [Result](test::TInputDriver& In, TCustomForm* Box) { In.Click(ButtonOf(Box, Result)->Handle()); };
  };
  auto key = [](UINT Key) { return [Key](test::TInputDriver& In, TCustomForm*) { In.Key(Key); }; };
  auto close = [](test::TInputDriver&, TCustomForm* Box) { PostMessage(Box->Handle(), WM_CLOSE, 0, 0); };
  // Esc and closing the window answer IDCANCEL when there is a Cancel button, and IDOK when OK is
  // the only button. The MB_DEFBUTTON flags move the button that Enter picks. 'N' works as the
  // accelerator of No.
  const std::vector<TCase> cases = {
      {"click No", MB_YESNOCANCEL, {IDYES, IDNO, IDCANCEL}, click(IDNO), IDNO},
      {"Enter on the first", MB_OKCANCEL, {IDOK, IDCANCEL}, key(VK_RETURN), IDOK},
      {"Enter on the second", MB_YESNO | MB_DEFBUTTON2, {IDYES, IDNO}, key(VK_RETURN), IDNO},
      {"Enter on the third", MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, {IDABORT, IDRETRY, IDIGNORE}, key(VK_RETURN), IDIGNORE},
      {"Esc with a cancel", MB_RETRYCANCEL, {IDRETRY, IDCANCEL}, key(VK_ESCAPE), IDCANCEL},
      {"Esc on OK only", MB_OK, {IDOK}, key(VK_ESCAPE), IDOK},
      {"closed with a cancel", MB_OKCANCEL | MB_ICONQUESTION, {IDOK, IDCANCEL}, close, IDCANCEL},
      {"closed with OK only", MB_OK | MB_ICONERROR, {IDOK}, close, IDOK},
      {"accelerator", MB_YESNO, {IDYES, IDNO}, key('N'), IDNO},
  };
  for (const TCase& c : cases) {
    std::vector<int> buttons;
    bool acted = false;
    // The acted flag is needed because the timer keeps firing every 50 ms while the box stays up.
    // Without it a second Enter or click could land on the next box or on the form.
    WhenShown([&](TCustomForm* Box) {
      if (acted) return;
      acted = true;
      // Read before Act, because Act may close the box.
      buttons = ResultsOf(Box);
      c.Act(Input, Box);
    });
    EXPECT_EQ(MessageBox(Form->Handle(), "Text", "Caption", c.Flags), c.Expected) << c.Name;
    EXPECT_EQ(buttons, c.Buttons) << c.Name;
  }
}

// One step runs per tick. If Esc or WM_CLOSE had closed the box, MessageBox would return after
// step 0 or 1 with a result other than IDYES, and step would stay below 3.
TEST_F(DialogsTest, ABoxWithoutCancelIgnoresEscAndClosing) {
  ShowForm();
  int step = 0;
  WhenShown([&](TCustomForm* Box) {
    switch (step++) {
      case 0: Input.Key(VK_ESCAPE); break;
      case 1: PostMessage(Box->Handle(), WM_CLOSE, 0, 0); break;
      case 2: Input.Click(ButtonOf(Box, IDYES)->Handle()); break;
    }
  });
  EXPECT_EQ(MessageBox(Form->Handle(), "Delete?", "", MB_YESNO), IDYES);
  EXPECT_EQ(step, 3) << "Esc and closing left the box up";
}

TEST_F(DialogsTest, TheBoxFitsItsWrappedTextIsCentredAndStaysAboveItsOwner) {
  ShowForm();
  const std::string longText(40, 'x');
  std::string many;
  // 60 repeats of mixed CJK and Latin words give text far wider than a box may grow, so it must
  // wrap.
  for (int i = 0; i < 60; ++i) many += "播放异常 word ";
  TRect shortBox, longBox;
  HWND owner = nullptr;
  bool above = false, timersRan = false;
  // This timer runs on its own 20 ms interval. It proves that other timers still fire inside the
  // box's modal loop.
  TTimer other(nullptr);
  other.SetInterval(20);
  other.OnTimer = [&](TObject*) { timersRan = true; };
  WhenShown([&](TCustomForm* Box) {
    // While shortBox has no width the rectangle goes there, and otherwise into longBox, so the two
    // boxes fill one each.
    GetWindowRect(Box->Handle(), shortBox.Width() ? &longBox : &shortBox);
    owner = GetWindow(Box->Handle(), GW_OWNER);
    // The box is taken to be above its owner when the form is the next window below it in z-order.
    above = GetWindow(Box->Handle(), GW_HWNDNEXT) == Form->Handle() || GetWindow(Form->Handle(), GW_HWNDPREV) == Box->Handle();
    Input.Key(VK_RETURN);
  });
  Application->MessageBox("Short", "Caption", MB_OK | MB_ICONINFORMATION);
  Application->MessageBox(many, "Caption", MB_OK | MB_ICONINFORMATION);
  EXPECT_EQ(owner, Form->Handle()) << "owned by the active form";
  EXPECT_TRUE(above);
  EXPECT_TRUE(timersRan) << "the loop runs while the box is up";
  EXPECT_LT(shortBox.Width(), 250);
  EXPECT_GT(longBox.Height(), shortBox.Height() + 30) << "long text wraps onto more lines";
  // The wrap width is at most 5/8 of the screen plus 20 pixels of slack. On a 1920-pixel screen
  // that is 1200 + 20 = 1220.
  EXPECT_LE(longBox.Width(), Screen->Width() * 5 / 8 + 20);
  const TRect formRect = Form->BoundsRect();
  const TPoint centre{(formRect.Left + formRect.Right) / 2, (formRect.Top + formRect.Bottom) / 2};
  EXPECT_NEAR((shortBox.Left + shortBox.Right) / 2, centre.X, 1) << "centred on its owner";
  EXPECT_NEAR((shortBox.Top + shortBox.Bottom) / 2, centre.Y, 1);
}

TEST_F(DialogsTest, TheBoxOfAStayOnTopOwnerIsShownAboveIt) {
  Form->SetFormStyle(fsStayOnTop);
  ShowForm();
  bool topmost = false, above = false;
  WhenShown([&](TCustomForm* Box) {
    topmost = (GetWindowLongPtr(Box->Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
    // Walks down the z-order from the box. above becomes true if the form appears anywhere below
    // it.
    for (HWND w = GetWindow(Box->Handle(), GW_HWNDNEXT); w; w = GetWindow(w, GW_HWNDNEXT)) above |= w == Form->Handle();
    Input.Key(VK_RETURN);
  });
  Application->MessageBox("Not found", "Caption", MB_OK);
  EXPECT_TRUE(topmost);
  EXPECT_TRUE(above) << "the owner is below its box";
}

TEST_F(DialogsTest, MessageDlgAnswersModalResultsWithDefaultAndCancelButtons) {
  ShowForm();
  struct TCase {
    TMsgDlgButtons Buttons;
    std::function<void(test::TInputDriver&, TCustomForm*)> Act;
    int Expected;
  };
  // With Yes/No/All and no Cancel, Esc gives mrNo and Enter gives mrYes, the first button. With
  // OK/Cancel, Esc gives mrCancel. Closing a Yes/No/Cancel box gives mrCancel.
  const std::vector<TCase> cases = {
      {{mbYes, mbNo, mbAll}, [](test::TInputDriver& In, TCustomForm* B) { In.Click(ButtonOf(B, mrAll)->Handle()); }, mrAll},
      {{mbYes, mbNo, mbAll}, [](test::TInputDriver& In, TCustomForm*) { In.Key(VK_ESCAPE); }, mrNo},
      {{mbYes, mbNo, mbAll}, [](test::TInputDriver& In, TCustomForm*) { In.Key(VK_RETURN); }, mrYes},
      {mbOKCancel, [](test::TInputDriver& In, TCustomForm*) { In.Key(VK_ESCAPE); }, mrCancel},
      {mbOKCancel, [](test::TInputDriver& In, TCustomForm*) { In.Key(VK_RETURN); }, mrOk},
      {mbYesNoCancel, [](test::TInputDriver&, TCustomForm* B) { PostMessage(B->Handle(), WM_CLOSE, 0, 0); }, mrCancel},
  };
  for (const TCase& c : cases) {
    bool acted = false;
    WhenShown([&](TCustomForm* Box) {
      if (!acted) c.Act(Input, Box);
      acted = true;
    });
    EXPECT_EQ(MessageDlg("插入值过程中出错:\n忽略错误?", mtConfirmation, c.Buttons, 0), c.Expected);
  }
  // ShowMessage takes its caption from the application title.
  Application->SetTitle("Ostrovel");
  std::string caption;
  WhenShown([&](TCustomForm* Box) {
    caption = Box->Caption();
    Input.Key(VK_RETURN);
  });
  ShowMessage("Done");
  EXPECT_EQ(caption, "Ostrovel");
  WhenShown([&](TCustomForm* Box) {
    caption = Box->Caption();
    Input.Key(VK_RETURN);
  });
  EXPECT_EQ(MessageDlg("Open", "a.mp3\nFile not found.", mtWarning, {mbOK}, 0), mrOk);
  EXPECT_EQ(caption, "Open") << "a given caption replaces the type's title";
  // While answers lives, each MessageDlg takes the next scripted result instead of showing a
  // window. Two Answer calls cover the two calls below.
  test::TScriptedAnswers answers;
  answers.Answer(mrOk).Answer(mrOk);
  MessageDlg("Open", "x", mtWarning, {mbOK}, 0);
  // With an empty caption the request records the dialog type's title, which is neither empty nor
  // "Open".
  MessageDlg("", "x", mtWarning, {mbOK}, 0);
  EXPECT_EQ(answers.Shown().at(0).Request.Caption, "Open") << "the scripted answers record it";
  EXPECT_NE(answers.Shown().at(1).Request.Caption, "Open") << "no caption: the type's title";
  EXPECT_FALSE(answers.Shown().at(1).Request.Caption.empty());
}

TEST_F(DialogsTest, ScriptedAnswersReplaceTheWindowsAndRecordEveryBox) {
  test::TScriptedAnswers answers;
  // The text given with IDCANCEL must match the box's text. mrAll answers the MessageDlg that
  // follows.
  answers.Answer(IDCANCEL, "真的关闭程序？").Answer(mrAll);
  EXPECT_EQ(Application->MessageBox("真的关闭程序？", "关闭 Ostrovel", MB_OKCANCEL | MB_ICONQUESTION), IDCANCEL);
  EXPECT_EQ(MessageDlg("忽略错误?", mtError, {mbYes, mbNo, mbAll}, 0), mrAll);
  ASSERT_EQ(answers.Shown().size(), 2u);
  EXPECT_EQ(answers.Shown()[0].Request.Caption, "关闭 Ostrovel");
  EXPECT_EQ(answers.Shown()[0].Request.Flags, MB_OKCANCEL | MB_ICONQUESTION);
  EXPECT_EQ(answers.Shown()[0].Result, IDCANCEL);
  EXPECT_EQ(answers.Shown()[1].Request.Kind, dialogs::TDialogKind::MessageDlg);
  EXPECT_TRUE(answers.Shown()[1].Request.Buttons.Contains(mbAll));
  EXPECT_EQ(answers.Pending(), 0u);
  // Only the fixture's form exists, so neither scripted call made a window.
  EXPECT_EQ(Screen->CustomFormCount(), 1) << "no box window was made";

  // A scripted text that differs from the text shown is reported as a non-fatal failure naming the
  // expected text.
  EXPECT_NONFATAL_FAILURE(
      {
        test::TScriptedAnswers inner;
        inner.Answer(IDOK, "another text");
        MessageBox(nullptr, "This text", "", MB_OK);
      },
      "another text");
  // A box with no answer scripted fails and names its text, yet the call still returns IDCANCEL to
  // the caller.
  EXPECT_NONFATAL_FAILURE(
      {
        test::TScriptedAnswers inner;
        EXPECT_EQ(MessageBox(nullptr, "Nobody expects this", "", MB_OKCANCEL), IDCANCEL);
      },
      "Nobody expects this");
  // An answer still unused when its TScriptedAnswers is destroyed is reported as a failure.
  EXPECT_NONFATAL_FAILURE({ test::TScriptedAnswers inner; inner.Answer(IDOK, "never shown"); }, "never shown");
  // The first input answers OK with "Rock". The second, with false, cancels, so InputBox returns
  // its default.
  answers.Input("Rock").Input("ignored", false, "Category");
  std::string value = "Pop";
  EXPECT_TRUE(InputQuery("Music", "Category name", value));
  EXPECT_EQ(value, "Rock");
  EXPECT_EQ(InputBox("Music", "Category name", "Pop"), "Pop") << "cancelled: the default";
  EXPECT_EQ(answers.Shown().back().Request.Value, "Pop") << "the value offered is recorded";

  test::TScriptedAnswers lenient;
  // Unscripted boxes then get IDYES instead of failing.
  lenient.SetUnscripted(IDYES);
  EXPECT_EQ(MessageBox(nullptr, "Any", "", MB_YESNO), IDYES);
}

TEST_F(DialogsTest, AnInputQueryOffersTheValueSelectedAndTakesWhatIsTypedOnlyOnOk) {
  ShowForm();
  struct TCase {
    const char* Name;
    std::function<void(test::TInputDriver&, TCustomForm*)> Act;
    bool Ok;
    const char* Value;
  };
  auto typeThen = [](const char* Text, std::function<void(test::TInputDriver&, TCustomForm*)> Then) {
    return [Text, Then](test::TInputDriver& In, TCustomForm* Box) {
      In.Type(Text);
      Then(In, Box);
    };
  };
  auto key = [](UINT Key) { return [Key](test::TInputDriver& In, TCustomForm*) { In.Key(Key); }; };
  auto click = [](int Result) {
    return [Result](test::TInputDriver& In, TCustomForm* Box) { In.Click(ButtonOf(Box, Result)->Handle()); };
  };
  auto close = [](test::TInputDriver&, TCustomForm* Box) { PostMessage(Box->Handle(), WM_CLOSE, 0, 0); };
  // End moves the caret past the selected "Pop", so the typed text is appended and gives "Pop
  // Rock".
  auto append = [](test::TInputDriver& In, TCustomForm* Box) {
    In.Key(VK_END);
    In.Type(" Rock");
    In.Click(ButtonOf(Box, mrOk)->Handle());
  };
  // Only Enter or a click on OK stores the typed text. Esc, Cancel and closing all leave value as
  // "Pop".
  const std::vector<TCase> cases = {
      {"typed over the selection, Enter", typeThen("Jazz", key(VK_RETURN)), true, "Jazz"},
      {"appended, OK clicked", append, true, "Pop Rock"},
      {"nothing typed, Enter", key(VK_RETURN), true, "Pop"},
      {"typed, Esc", typeThen("Jazz", key(VK_ESCAPE)), false, "Pop"},
      {"typed, Cancel clicked", typeThen("Jazz", click(mrCancel)), false, "Pop"},
      {"typed, closed", typeThen("Jazz", close), false, "Pop"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    std::string caption, prompt, selected;
    bool acted = false;
    WhenShown([&](TCustomForm* Box) {
      if (acted) return;
      acted = true;
      caption = Box->Caption();
      // Keeps the caption of the last label found, which is taken as the prompt.
      for (int i = 0; i < Box->ControlCount(); ++i)
        if (auto* label = dynamic_cast<TLabel*>(Box->Controls(i))) prompt = label->Caption();
      // selected is set only if the active edit really has focus. A box without a focused edit
      // therefore fails the "Pop" check.
      if (auto* edit = dynamic_cast<TEdit*>(Box->ActiveControl()); edit && edit->Focused()) selected = edit->SelText();
      c.Act(Input, Box);
    });
    std::string value = "Pop";
    EXPECT_EQ(InputQuery("Music", "Category &name:", value), c.Ok);
    EXPECT_EQ(value, c.Value);
    EXPECT_EQ(caption, "Music");
    EXPECT_EQ(prompt, "Category &name:");
    EXPECT_EQ(selected, "Pop");  // the edit has the focus and the whole value selected
  }
  EXPECT_EQ(Screen->CustomFormCount(), 1) << "every box is freed";

  bool acted = false;
  WhenShown([&](TCustomForm*) {
    if (acted) return;
    acted = true;
    Input.Type("ignored");
    Input.Key(VK_ESCAPE);
  });
  EXPECT_EQ(InputBox("Music", "Category name", "Pop"), "Pop") << "cancelled: the default";
}

TEST_F(DialogsTest, SnapshotOfAnInputQuery) {
  ShowForm();
  bool taken = false;
  WhenShown([&](TCustomForm* Box) {
    // Once: the tick that came while it looked runs again before Escape closes the box.
    if (std::exchange(taken, true)) return;
    // Runs the loop one blink time past the tick, so the snapshot shows the caret after one blink.
    App.RunFor(controls::CaretBlinkTime + 10);
    EXPECT_TRUE(test::MatchesSnapshot(App.Presenter().Snapshot(Box->Handle()), "controls-input-query", 24, 200));
    Input.Key(VK_ESCAPE);
  });
  std::string value = "背景音乐";
  EXPECT_FALSE(InputQuery("Ostrovel", "请输入新的音乐类别名称：", value));
}

TEST_F(DialogsTest, SnapshotsOfEachIcon) {
  struct TCase {
    const char* Name;
    UINT Flags;
    const char* Text;
  };
  const TCase cases[] = {
      {"error", MB_OK | MB_ICONERROR, "系统初始化失败！读取\rThe file VN.dll could not be opened."},
      {"question", MB_OKCANCEL | MB_ICONQUESTION, "真的关闭程序？"},
      {"warning", MB_YESNOCANCEL | MB_ICONWARNING | MB_DEFBUTTON2, "Save the changes to the playlist?"},
      {"information", MB_OK | MB_ICONINFORMATION,
       "系统播放异常！\r\r稍后程序自动关闭并重新运行。 A longer line of text that has to wrap because it runs far wider "
       "than five eighths of the screen allows for a message box, so it goes on."},
  };
  // Each case arms a new timer and replaces the one used by the case before.
  for (const TCase& c : cases) {
    WhenShown([&](TCustomForm* Box) {
      Application->ProcessMessages();
      EXPECT_TRUE(test::MatchesSnapshot(App.Presenter().Snapshot(Box->Handle()),
                                        std::string("controls-message-box-") + c.Name, 24, 300));
      Input.Key(VK_ESCAPE);
      Input.Click(ButtonOf(Box, ButtonOf(Box, IDCANCEL) ? IDCANCEL : IDOK)->Handle());
    });
    // With no owner window, the box is not tied to the fixture's form, which stays hidden in this
    // test.
    MessageBox(nullptr, c.Text, "Ostrovel", c.Flags);
  }
}

}  // namespace
