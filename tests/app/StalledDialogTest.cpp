// The roads of the window's thread to a home whose share (a network mount) has stopped
// answering. The music list's "添加整个文件夹" and "添加文件" open their dialogs where the user
// left them: the folder dialog's tree looks at the share beside Music, the open dialog was left
// in the share itself. The dialog waits for the share once, the program's timers running, so a
// task due meanwhile plays on its second; the session's end and the close time stop the wait at
// once; once the share answers, the dialog opens it and its songs come in. Adding files of the
// share, and deleting songs of it from the disk, wait for it once too. The simulated engine's
// file layer stands in for the share. The day starts on Monday 2026-01-05 at 07:59:00.
#include <chrono>
#include <filesystem>
#include <functional>

#include "app/musicset.h"
#include "platform/os/FileCalls.h"
#include "platform/rtl/Files.h"
#include "platform/shell/Namespace.h"
#include "tests/app/AppFixture.h"

namespace {

using namespace apptest;

// The dialog a command of the music list opens.
struct TDialogRoad {
  const char* Name;
  bool Folder;  // "添加整个文件夹" (the folder dialog), else "添加文件" (the open dialog)
};

void PrintTo(const TDialogRoad& Road, std::ostream* Out) { *Out << Road.Name; }

class StalledHome : public StalledShareTest {
 protected:
  StalledHome() {
    Home = App.PathInExeDir("home");
    Share = Home + "/share";
    AudioFile(Home + "/Music", "a.mp3", 60);
    AudioFile(Share, "b.mp3", 60);
    std::filesystem::create_directories(Share + "/Live");
    shell::NamespaceEnvironment env;
    env.home = Home;
    env.desktop = Home;
    env.documents = Home;
    env.music = Home + "/Music";
    env.sendTo = Home + "/SendTo";
    env.user = "shop";
    env.mounts = std::vector<shell::MountEntry>{{"/", "ext4", "/dev/sda1", false}, {Share, "cifs", "//nas/music", false}};
    shell::SetNamespaceEnvironment(env);
    OldDir = GetCurrentDir();
  }
  ~StalledHome() override {
    SetCurrentDir(OldDir);
    shell::SetNamespaceEnvironment({});
  }

  // The shop's morning with a task "notice" of 5 s at 07:59:03, the program started at
  // 07:59:00 and run to 07:59:01; the dialogs left where the user chose last (the folder
  // dialog at Music, the open dialog in the share: its folder became the current one); then
  // the share stops answering.
  void StartTheMorning(std::map<std::string, std::string> Options = ShopOptions()) {
    WriteConfig(Options);
    AddTask({.Name = "notice", .PTime = "07:59:03"}, 5 * test::kSecond);
    StartProgram();
    RunUntil(7, 59, 1);
    Form1->FcSelectFolderDialog1->SetSelectedPathName(Home + "/Music");
    SetCurrentDir(Share);
    StallPath(Share);
  }

  // The songs of the music list, by name.
  std::string Songs() { return Scalar("select ifnull(group_concat(name, ', '), '') from music"); }
  static std::string At() { return FormatDateTime("hh:nn:ss", Now()); }

  std::string Home, Share, OldDir;
};

class StalledDialogTest : public StalledHome, public ::testing::WithParamInterface<TDialogRoad> {
 protected:
  // Runs the command of the road's dialog. Look(form) runs on the first tick of a 50-ms timer
  // after the form shows and decides how it closes. Answers when the form showed ("" when it
  // never did), and in Took the real time the command took.
  std::string RunTheDialog(const std::function<TModalResult(TForm*)>& Look) {
    std::string shownAt;
    bool closing = false;
    auto shown = [&](TObject*) { shownAt = At(); };
    Form1->FcSelectFolderDialog1->OnFormShow = shown;
    Form1->FcOpenDialog1->OnFormShow = shown;
    TTimer ticker(nullptr);
    ticker.SetInterval(50);
    ticker.OnTimer = [&](TObject*) {
      TForm* form = GetParam().Folder ? static_cast<TForm*>(Form1->FcSelectFolderDialog1->RunningForm())
                                      : static_cast<TForm*>(Form1->FcOpenDialog1->RunningForm());
      if (shownAt.empty() || !form || closing) return;
      closing = true;
      form->SetModalResult(Look(form));
    };
    const auto from = std::chrono::steady_clock::now();
    if (GetParam().Folder) Form1->N19->Click();
    else Form1->N13->Click();
    Took = std::chrono::steady_clock::now() - from;
    return shownAt;
  }
  // What the dialog shows of the share: the tree's node, or the list.
  static std::string ShareAsShown(TForm* Form) {
    if (auto* folder = dynamic_cast<TFcSelectFolderForm*>(Form)) {
      for (TTreeNode* n = folder->ShellTree->Items()->GetFirstNode(); n; n = n->GetNext())
        if (n->Text() == "share") return std::string(n->HasChildren() ? "+" : "no +") + (n->Cut() ? ", unavailable" : "");
      return "no share";
    }
    auto* open = static_cast<TFcShellOpenSaveForm*>(Form);
    std::string shown = open->ShellList->FillError();
    for (int i = 0; i < open->ShellList->Items()->Count(); ++i) shown += " " + open->ShellList->ItemText(i, 0);
    return shown;
  }
  // Chooses the share (the folder dialog) or its song b.mp3 (the open dialog): OK.
  static TModalResult ChooseTheShare(TForm* Form) {
    if (auto* folder = dynamic_cast<TFcSelectFolderForm*>(Form)) {
      for (TTreeNode* n = folder->ShellTree->Items()->GetFirstNode(); n; n = n->GetNext())
        if (n->Text() == "share") folder->ShellTree->SetSelected(n);
    } else {
      static_cast<TFcShellOpenSaveForm*>(Form)->edtFileName->SetText("b.mp3");
    }
    return mrOk;
  }
  // The dialog, waiting for the share, is ended with the program at When, at once: its fill
  // stops there, and the form that shows then closes with the program.
  void ExpectTheWaitStoppedAt(const std::string& When) {
    EXPECT_EQ(RunTheDialog([](TForm*) { return mrCancel; }), When);
    EXPECT_EQ(At(), When);
    EXPECT_LT(Took, std::chrono::seconds(2));
    EXPECT_TRUE(Application->Terminated());
    EXPECT_EQ(Starts.Of("notice.mp3"), Lines{"07:59:03"});
    EXPECT_EQ(ErrLog(), "");
  }

  std::chrono::steady_clock::duration Took{};
};

INSTANTIATE_TEST_SUITE_P(Roads, StalledDialogTest,
                         ::testing::Values(TDialogRoad{"FolderDialog", true}, TDialogRoad{"OpenDialog", false}),
                         [](const ::testing::TestParamInfo<TDialogRoad>& Info) { return std::string(Info.param.Name); });

// The dialog waits 5 s for the share, during which the task plays on its second; it shows the
// share as it can (the folder without "+", unavailable; the list empty with the reason), and
// cancelling it leaves nothing in err.txt.
TEST_P(StalledDialogTest, ATaskDueWhileTheDialogWaitsForTheSharePlaysOnItsSecond) {
  StartTheMorning();
  std::string share;
  EXPECT_EQ(RunTheDialog([&](TForm* Form) {
              share = ShareAsShown(Form);
              return mrCancel;
            }),
            "07:59:06");
  EXPECT_EQ(Starts.Of("notice.mp3"), Lines{"07:59:03"});
  EXPECT_EQ(share, GetParam().Folder ? "no +, unavailable" : "This folder cannot be read.\nThe folder did not answer within 5 s.");
  EXPECT_EQ(ErrLog(), "");
  EXPECT_EQ(Songs(), "");
}

// The end of the session (the road of SIGTERM) or the options window's close time, a second
// after the task, while the dialog still waits: the wait ends at once, the dialog with it, and
// the program ends; the task played on its second and nothing is missed.
TEST_P(StalledDialogTest, TheSessionsEndStopsTheWaitAtOnce) {
  StartTheMorning();
  os::TInputEvent session;
  session.Kind = os::TInputEvent::EndSession;
  session.Time = rtl::CurrentClock().MonotonicMs() + 3000;
  os::PostInput(session);
  ExpectTheWaitStoppedAt("07:59:04");
}

TEST_P(StalledDialogTest, TheCloseTimeStopsTheWaitAtOnce) {
  auto options = ShopOptions();
  options["自动关闭时间"] = "07:59:04";
  StartTheMorning(options);
  ExpectTheWaitStoppedAt("07:59:04");
}

// Once the share answers again, the dialog shows it as any folder and its song comes in.
TEST_P(StalledDialogTest, OnceTheShareAnswersTheDialogOpensItAndItsSongComesIn) {
  StartTheMorning();
  RunTheDialog([](TForm*) { return mrCancel; });
  Services.Engine.AnswerFile(Share);
  ASSERT_TRUE(os::WaitForFileCalls(10000));
  std::string share;
  EXPECT_EQ(RunTheDialog([&](TForm* Form) {
              share = ShareAsShown(Form);
              return ChooseTheShare(Form);
            }),
            "07:59:06");
  EXPECT_EQ(share, GetParam().Folder ? "+" : " Live b.mp3");
  EXPECT_EQ(Songs(), "b");
  EXPECT_EQ(ErrLog(), "");
}

// "添加文件" of two songs of the share (the dialog answered by the user): the first is measured
// within the limit while the task plays on its second, the second is given up with the share at
// once; neither can be measured, so neither comes in (as for any song that cannot be measured).
TEST_F(StalledHome, AddingSongsOfTheShareWaitsForItOnceWhileATaskPlaysOnItsSecond) {
  StartTheMorning();
  AudioFile(Share, "c.mp3", 60);
  ChooseFiles({Share + "/b.mp3", Share + "/c.mp3"});
  Form1->N13->Click();
  EXPECT_EQ(At(), "07:59:06");
  EXPECT_EQ(Starts.Of("notice.mp3"), Lines{"07:59:03"});
  EXPECT_EQ(Songs(), "");
}

// "从磁盘上删除" of the two songs of the share: the first is waited for within the limit while the
// task plays on its second, the second is given up with the share at once; both rows go, and
// the files stay where they are.
TEST_F(StalledHome, DeletingSongsOfTheShareFromTheDiskWaitsForItOnceWhileATaskPlaysOnItsSecond) {
  for (const char* name : {"b", "c"})
    Db->Exec("insert into music (name, namepath) values ('" + std::string(name) + "', '" + Share + "/" + name +
             ".mp3')");
  StartTheMorning();
  TADOQuery* songs = Form1->ADOQuery3_music;
  for (songs->First(); !songs->Eof(); songs->Next()) Form1->DBGridGd3->SelectedRows()->SetCurrentRowSelected(true);
  Form1->N21->Click();
  EXPECT_EQ(At(), "07:59:06");
  EXPECT_EQ(Starts.Of("notice.mp3"), Lines{"07:59:03"});
  EXPECT_EQ(Songs(), "");
  EXPECT_TRUE(Services.Trash.Paths().empty());
}

// A task's "添加" of a song of the share: its length is waited for before the task's row is begun,
// while the task due meanwhile plays on its second from the task table; the new task comes in
// without a length.
TEST_F(StalledHome, AddingATaskOfTheShareWaitsForItWhileATaskPlaysOnItsSecond) {
  StartTheMorning();
  ChooseFiles({Share + "/b.mp3"});
  Form1->N2->Click();
  EXPECT_EQ(At(), "07:59:06");
  EXPECT_EQ(Starts.Of("notice.mp3"), Lines{"07:59:03"});
  EXPECT_EQ(Scalar("select filename || ' ' || filenameall || ' ' || ifnull(timel, '') from db where filename = 'b'"),
            "b " + Share + "/b.mp3 ");
  EXPECT_EQ(ErrLog(), "");
}

// The session ends while OK of the open dialog waits for the chosen song, whose file stopped
// answering: the dialog agrees to the end without checking the song again (which could only
// refuse it, or ask the user who is gone), so the program saves and ends with the session.
TEST_F(StalledHome, TheSessionsEndWhileOKWaitsForTheChosenSongEndsTheProgram) {
  WriteConfig(ShopOptions());
  AddTask({.Name = "notice", .PTime = "07:59:03"}, 5 * test::kSecond);
  StartProgram();
  RunUntil(7, 59, 1);
  SetCurrentDir(Share);
  test::TScriptedAnswers answers;
  bool pressed = false;
  int64_t pressedAt = 0;
  TTimer ticker(nullptr);
  ticker.SetInterval(50);
  ticker.OnTimer = [&](TObject*) {
    auto* form = static_cast<TFcShellOpenSaveForm*>(Form1->FcOpenDialog1->RunningForm());
    if (!form) return;
    // A dialog still there once the check is over (the session refused to end): the user,
    // still there, cancels it.
    if (pressed) {
      if (rtl::CurrentClock().MonotonicMs() > pressedAt + 6000) form->SetModalResult(mrCancel);
      return;
    }
    pressed = true;
    pressedAt = rtl::CurrentClock().MonotonicMs();
    form->edtFileName->SetText("b.mp3");
    StallPath(Share + "/b.mp3");
    os::TInputEvent session;
    session.Kind = os::TInputEvent::EndSession;
    session.Time = rtl::CurrentClock().MonotonicMs() + 1000;
    os::PostInput(session);
    form->SetModalResult(mrOk);
  };
  Form1->N13->Click();
  EXPECT_EQ(At(), "07:59:02");
  EXPECT_TRUE(pressed);
  EXPECT_TRUE(Application->Terminated());
  EXPECT_TRUE(answers.Shown().empty()) << answers.ShownTexts();
  EXPECT_EQ(Songs(), "");
}

// ---- a share that answers slowly

// The share answers every look, each after 150 ms (a slow network): the open dialog, left in
// the share, looks at it again and again while it fills, each look answering within the quick
// wait, together for seconds. The program's timers run between the looks, so the tasks of the
// local disk due every second meanwhile play on their second.
TEST_F(StalledHome, TasksDueWhileTheOpenDialogLooksAtASlowShareLookByLookPlayOnTheirSecond) {
  struct TSlowShare : os::FileSystem {
    TSlowShare(os::FileSystem& Inner, std::string Share, rtl::VirtualClock& Clock)
        : FInner(Inner), FShare(std::move(Share)), FClock(Clock) {}
    void Reach(const std::string& Path, os::TReach What) override {
      if (os::PathAtOrBelow(Path, FShare)) FClock.Advance(150);
      FInner.Reach(Path, What);
    }
    bool MayBlock(const std::string& Path) override { return FInner.MayBlock(Path); }
    std::vector<std::string> Shares() override { return FInner.Shares(); }
    bool ReportsHolds() override { return FInner.ReportsHolds(); }
    os::FileSystem& FInner;
    const std::string FShare;
    rtl::VirtualClock& FClock;
  } slow(Services.Engine.Files(), Share, App.Clock());
  WriteConfig(ShopOptions());
  const Lines seconds = {"07:59:02", "07:59:03", "07:59:04", "07:59:05", "07:59:06"};
  for (const std::string& at : seconds) AddTask({.Name = "t" + at.substr(6), .PTime = at}, 500);
  StartProgram();
  RunUntil(7, 59, 1);
  SetCurrentDir(Share);
  os::SetFileSystem(&slow);
  TTimer closer(nullptr);
  closer.SetInterval(50);
  closer.OnTimer = [](TObject*) {
    TForm* form = Form1->FcOpenDialog1->RunningForm();
    if (form && form->Showing()) form->SetModalResult(mrCancel);
  };
  Form1->N13->Click();
  os::SetFileSystem(&Services.Engine.Files());
  EXPECT_GE(At(), "07:59:03") << "the dialog took seconds";
  RunUntil(7, 59, 8);
  for (const std::string& at : seconds) EXPECT_EQ(Starts.Of("t" + at.substr(6) + ".mp3"), Lines{at});
  EXPECT_EQ(ErrLog(), "");
}

// ---- a share of which one file or folder hangs while the rest answers

// A road of the window's thread to the file or folder of the share that hangs.
struct THungRoad {
  const char* Name;
  std::function<void(class OneHungFileTest&)> Take;
};

void PrintTo(const THungRoad& Road, std::ostream* Out) { *Out << Road.Name; }

class OneHungFileTest : public StalledHome, public ::testing::WithParamInterface<THungRoad> {
 public:
  // The share answers, but for the song "hung" (listed, and in the category "Share") and the
  // contents of its folder Live. The local task "notice" is due at 07:59:03, the tasks "b" and
  // "c" of the share at 07:59:08 and 07:59:12; the program runs to 07:59:01, the dialogs left
  // in the share (the folder dialog at Live, the open dialog in the share).
  void StartTheMorning() {
    Hung = AudioFile(Share, "hung.mp3", 60);
    AudioFile(Share, "c.mp3", 2);
    Db->Exec("insert into musictype (id, name, \"sum\") values (2, 'Share', 1)");
    Db->Exec("insert into music (name, namepath, status) values ('hung', '" + Hung + "', 2)");
    auto options = ShopOptions();
    options["随程序启动播放音乐时间段"] = "否";
    options["播放完播放音乐"] = "否";  // the music's song is the hung one
    WriteConfig(options);
    AddTask({.Name = "notice", .PTime = "07:59:03"}, 2 * test::kSecond);
    AddTask({.Name = "b", .PTime = "07:59:08", .Path = Share + "/b.mp3"});
    AddTask({.Name = "c", .PTime = "07:59:12", .Path = Share + "/c.mp3"});
    StartProgram();
    RunUntil(7, 59, 1);
    Form1->FcSelectFolderDialog1->SetSelectedPathName(Share + "/Live");
    SetCurrentDir(Share);
    Services.Engine.Files().Share(Share);
    StallPath(Hung);
    Services.Engine.Files().Stall(Share + "/Live", false);
  }
  ~OneHungFileTest() override { Services.Engine.Files().AnswerAll(); }

  // The dialog of a command, cancelled as soon as it shows.
  void CancelTheDialog(TMenuItem* Command) {
    TTimer ticker(nullptr);
    ticker.SetInterval(50);
    ticker.OnTimer = [](TObject*) {
      for (TForm* form : {static_cast<TForm*>(Form1->FcSelectFolderDialog1->RunningForm()),
                          static_cast<TForm*>(Form1->FcOpenDialog1->RunningForm())})
        if (form && form->Showing()) form->SetModalResult(mrCancel);
    };
    Command->Click();
  }

  std::string Hung;
};

// Each road waits for the hung file or folder once (5 s, the local task playing on its second
// meanwhile), and gives up the share with it; the tasks of the share due after it play on their
// second, as their files answer, and nothing is logged.
TEST_P(OneHungFileTest, TheTasksOfTheShareWhoseFilesAnswerPlayOnTheirSecond) {
  StartTheMorning();
  GetParam().Take(*this);
  EXPECT_EQ(At(), "07:59:06");
  RunUntil(7, 59, 20);
  EXPECT_EQ(Starts.Of("notice.mp3"), Lines{"07:59:03"});
  EXPECT_EQ(Starts.Of("b.mp3"), Lines{"07:59:08"});
  EXPECT_EQ(Starts.Of("c.mp3"), Lines{"07:59:12"});
  EXPECT_EQ(ErrLog(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Roads, OneHungFileTest,
    ::testing::Values(
        // "打开所在文件夹" of the song in the category window.
        THungRoad{"ShowInItsFolder",
                  [](OneHungFileTest&) {
                    MakeForm<TForm5>(Form1)->Show();
                    ASSERT_TRUE(Form5->ADOQuery2->Locate("name", "Share", 0));
                    Application->ProcessMessages();
                    Form5->N10->Click();
                  }},
        // "从磁盘上删除" of the song in the music list.
        THungRoad{"DeleteFromTheDisk",
                  [](OneHungFileTest&) {
                    Form1->DBGridGd3->SelectedRows()->SetCurrentRowSelected(true);
                    Form1->N21->Click();
                  }},
        // "添加文件": the open dialog lists the share, looking at each file's facts.
        THungRoad{"OpenDialogListsTheShare", [](OneHungFileTest& T) { T.CancelTheDialog(Form1->N13); }},
        // "添加整个文件夹": the folder dialog opens the share's folder Live, whose listing hangs.
        THungRoad{"FolderDialogOpensTheHungFolder", [](OneHungFileTest& T) { T.CancelTheDialog(Form1->N19); }}),
    [](const ::testing::TestParamInfo<THungRoad>& Info) { return std::string(Info.param.Name); });

}  // namespace
