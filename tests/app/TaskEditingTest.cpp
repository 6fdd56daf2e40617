// The broadcast list's commands and the parameter box: adding, editing, saving, cancelling and
// deleting tasks, the task's own prelude and weekdays, and the tabs' bars. The day starts on
// Monday 2026-01-05 at 07:59:00.
#include <cstdlib>

#include "app/musicset.h"
#include "tests/app/AppFixture.h"
#include "tests/support/ScriptedAnswers.h"
#include "tests/support/Snapshot.h"

namespace {

using namespace apptest;

class TaskEditingTest : public AppTest {
 protected:
  // The broadcast grid's current task becomes the task numbered No.
  void GoToTask(int No) { ASSERT_TRUE(Form1->ADOTable1->Locate("no", No, 0)); }
  std::string Field(const char* Name) { return Form1->ADOTable1->FieldByName(Name)->AsString(); }
};

// "添加" makes a task of each chosen file, in use, with its name, path and length, and the
// pending list is read again.
TEST_F(TaskEditingTest, AddingFilesMakesTasksInUse) {
  std::string dir = App.PathInExeDir("ads");
  ChooseFiles({AudioFile(dir, "早间.mp3", 75), AudioFile(dir, "sale.wav", 5)});
  StartProgram();
  Form1->N2->Click();
  EXPECT_EQ(Scalar("select group_concat(filename || ' ' || timel || ' ' || use || ' ' || filenameall, '|') from db"),
            "早间 01:15 1 " + dir + "/早间.mp3|sale 00:05 1 " + dir + "/sale.wav");
  EXPECT_TRUE(Form1->ADOTable1->Active());
}

// A backslash is part of a file's name on this system: a task and its own prelude are named by
// what follows the last "/" of their paths.
TEST_F(TaskEditingTest, ABackslashIsPartOfATasksName) {
  std::string dir = App.PathInExeDir("ads");
  ChooseFiles({AudioFile(dir, "back\\slash.mp3", 5)});
  StartProgram();
  Form1->N2->Click();
  EXPECT_EQ(Scalar("select filename from db"), "back\\slash");
  Form1->N10->Click();
  ChooseFiles({AudioFile(dir, "ding\\dong.mp3", 3)});
  Form1->FcDBButtonEdit1ButtonClick(Form1->FcDBButtonEdit1);
  EXPECT_EQ(Field("befromname"), "ding\\dong.mp3");
  EXPECT_EQ(Field("befrompath"), dir + "/ding\\dong.mp3");
}

// A first run as a new user makes it: the database and config.ini that mkdb makes, a task
// added with "添加" and given only its time in the parameter box. The task runs every day from
// the day it is added on (the day of the program's clock, not the day the file was made), the
// program starts in automatic mode, and the task plays at its time.
TEST_F(TaskEditingTest, AnAddedTaskGivenOnlyATimePlaysAtIt) {
  MakeStartingFiles();
  ChooseFiles({AudioFile(App.PathInExeDir("ads"), "sale.mp3", 5)});
  StartProgram();
  EXPECT_EQ(Form1->FcLabel15->Caption(), "状态：自动");
  Form1->N2->Click();
  Form1->ADOTable1->First();
  Form1->N10->Click();
  Form1->FcDBDateTimeEdit1->SetTime(EncodeTime(8, 5, 0, 0));
  Form1->BitBtn1->Click();
  EXPECT_EQ(Scalar("select stardate || ' ' || enddate || ' ' || week from db"), "2026-01-05 2099-12-31 1 2 3 4 5 6 7");
  RunUntil(8, 6, 0);
  EXPECT_EQ(Calls("play"), Lines{"sale.mp3"});
  EXPECT_EQ(TaskValue(1, "backtime"), "08:05:00");
}

// "修改" opens the current task in the parameter box (growing the window) and leaves automatic
// mode; a second "修改", or showing or hiding the box meanwhile, is refused. An empty list
// opens nothing.
TEST_F(TaskEditingTest, EditingOpensTheParameterBoxAndRefusesASecondEdit) {
  WriteConfig(ShopOptions());
  StartProgram();
  Form1->N10->Click();
  EXPECT_FALSE(Form1->FcGroupBox1->Enabled());
  EXPECT_EQ(Form1->ADOTable1->State(), dsBrowse);

  AddTask({.Name = "notice", .PTime = "09:00:00"});
  Form1->ADOTable1->Close();
  Form1->ADOTable1->Open();
  ASSERT_TRUE(Form1->AutoMode);
  Form1->N10->Click();
  EXPECT_TRUE(Form1->FcGroupBox1->Enabled());
  EXPECT_TRUE(Form1->FcGroupBox1->Visible());
  EXPECT_EQ(Form1->FcGroupBox1->Caption(), "修改参数");
  EXPECT_EQ(Form1->Height(), 449);
  EXPECT_FALSE(Form1->DBGridGd1->Enabled());
  EXPECT_FALSE(Form1->AutoMode);
  EXPECT_EQ(Form1->FcLabel15->Caption(), "状态：手动");
  EXPECT_EQ(Form1->ADOTable1->State(), dsEdit);

  test::TScriptedAnswers answers;
  answers.Answer(IDOK, "修改状态不能操作！").Answer(IDOK, "修改状态不能操作！");
  Form1->N10->Click();
  Form1->FcBitBtn1->Click();
  EXPECT_EQ(answers.Shown().at(0).Request.Caption, "错误");
  EXPECT_TRUE(Form1->FcGroupBox1->Visible());

  if (const char* dir = getenv("OSTROVEL_WINDOW_PNGS")) {
    Form1->Show();
    App.ProcessMessages();
    test::SavePng(App.Presenter().Snapshot(Form1->Handle()), std::string(dir) + "/main-window-parameters.png");
  }
  Form1->ADOTable1->FieldByName("filename")->SetAsString("changed");
  Form1->BitBtn2->Click();
  EXPECT_EQ(Field("filename"), "notice");
  EXPECT_FALSE(Form1->FcGroupBox1->Enabled());
  EXPECT_TRUE(Form1->DBGridGd1->Enabled());
  EXPECT_EQ(Form1->FcGroupBox1->Caption(), "参数");
}

// "保存" writes the task; a repeating task in use is recomputed from its window, any other task
// only reloads the list. Automatic mode comes back only when the options ask for it.
TEST_F(TaskEditingTest, SavingRecomputesARepeatingTaskAndFollowsAutomaticMode) {
  WriteConfig({{"自动运行", "否"}});
  int no = AddTask({.Name = "sale", .PTime = "09:00:00", .MorePlay = true, .Bew = 15, .StarTime = "07:00:00",
                    .EndTime = "12:00:00"});
  StartProgram();
  GoToTask(no);
  Form1->N10->Click();
  Form1->ADOTable1->FieldByName("endtime")->SetAsString("08:30:00");
  Form1->BitBtn1->Click();
  EXPECT_EQ(TaskValue(no, "endtime"), "08:30:00");
  EXPECT_EQ(TaskValue(no, "ptime"), "08:00:00");
  EXPECT_FALSE(Form1->AutoMode);

  Form2->FcCheckBox2->SetChecked(true);
  GoToTask(no);
  Form1->N10->Click();
  Form1->BitBtn1->Click();
  EXPECT_TRUE(Form1->AutoMode);
  EXPECT_EQ(Form1->FcLabel15->Caption(), "状态：自动");
}

// The repetition window's start is also the task's time: setting one sets the other.
TEST_F(TaskEditingTest, TheWindowsStartIsTheTasksTime) {
  int no = AddTask({.Name = "sale", .PTime = "09:00:00"});
  StartProgram();
  GoToTask(no);
  Form1->N10->Click();
  Form1->FcDBDateTimeEdit1->SetTime(EncodeTime(10, 20, 0, 0));
  EXPECT_EQ(FormatDateTime("hh:nn:ss", Form1->FcDBDateTimeEdit5->Time()), "10:20:00");
  Form1->BitBtn1->Click();
  EXPECT_EQ(TaskValue(no, "ptime"), "10:20:00");
}

// Showing the parameters near the screen's bottom moves the window up to 40 pixels above it;
// hiding them gives the window back its small height.
TEST_F(TaskEditingTest, ShowingTheParametersKeepsTheWindowOnTheScreen) {
  StartProgram();
  Form1->SetTop(Screen->Height() - 300);
  Form1->N32->Click();
  EXPECT_EQ(Form1->N32->Caption(), "隐藏参数");
  EXPECT_EQ(Form1->Height(), 449);
  EXPECT_EQ(Form1->Top(), Screen->Height() - 449 - 40);
  Form1->FcBitBtn1->Click();
  EXPECT_EQ(Form1->N32->Caption(), "显示参数");
  EXPECT_EQ(Form1->Height(), 213);
  EXPECT_FALSE(Form1->FcGroupBox1->Visible());
}

// The task's own prelude: chosen in the open dialog (name and path), heard on a double click
// through the options window's player, and its box unticks itself without a file.
TEST_F(TaskEditingTest, TheTasksOwnPreludeIsChosenHeardAndCheckedForItsFile) {
  int no = AddTask({.Name = "notice", .PTime = "09:00:00"});
  std::string jingle = AddAudio("jingle.mp3", 3 * test::kSecond);
  StartProgram();
  GoToTask(no);
  Form1->N10->Click();
  ChooseFiles({jingle});
  Form1->FcDBButtonEdit1ButtonClick(Form1->FcDBButtonEdit1);
  EXPECT_EQ(Field("befromname"), "jingle.mp3");
  EXPECT_EQ(Field("befrompath"), jingle);
  EXPECT_FALSE(Form1->FcDBCheckBox4->ReadOnly());
  Form1->BitBtn1->Click();

  GoToTask(no);
  Form1->FcDBButtonEdit1DblClick(Form1->FcDBButtonEdit1);
  EXPECT_EQ(Form1->PreludePath, jingle);
  EXPECT_EQ(Calls("play"), Lines{"jingle.mp3"});

  // The file is gone: ticking the box unticks it again.
  std::remove(jingle.c_str());
  Form1->ADOTable1->Edit();
  Form1->ADOTable1->FieldByName("befromy")->SetAsBoolean(true);
  Form1->ADOTable1->Post();
  Form1->FcDBCheckBox4Click(Form1->FcDBCheckBox4);
  EXPECT_EQ(TaskValue(no, "befromy"), "0");
}

// Deleting takes the selected tasks (their files too, to the trash, from disk); clearing takes
// every task and stops the broadcast.
TEST_F(TaskEditingTest, DeletingAndClearingTasks) {
  int a = AddTask({.Name = "a", .PTime = "09:00:00"});
  AddTask({.Name = "b", .PTime = "10:00:00"});
  AddTask({.Name = "c", .PTime = "11:00:00"});
  StartProgram();
  GoToTask(a);
  Form1->DBGridGd1->SelectedRows()->SetCurrentRowSelected(true);
  Form1->N20->Click();
  EXPECT_EQ(Services.Trash.Paths(), Lines{App.PathInExeDir("a.mp3")});
  EXPECT_EQ(Scalar("select group_concat(filename) from db"), "b,c");
  Form1->ADOTable1->First();
  Form1->DBGridGd1->SelectedRows()->SetCurrentRowSelected(true);
  Form1->N4->Click();
  EXPECT_EQ(Scalar("select group_concat(filename) from db"), "c");
  Form1->FcRapidFireButton1Click(Form1);
  Form1->N3->Click();
  EXPECT_EQ(Scalar("select count(*) from db"), "0");
  EXPECT_NE(Form1->MediaPlayer1->Mode(), mpPlaying);
}

// Each tab brings its menu and its player's bar, unless the other player is playing.
TEST_F(TaskEditingTest, TheTabsSwapTheBars) {
  StartProgram();
  Form1->Show();
  Form1->FcPageControl1->SetActivePage(Form1->TabSheet3);
  EXPECT_TRUE(Form1->FcPanel6_music->Visible());
  EXPECT_FALSE(Form1->FcPanel1->Visible());
  EXPECT_EQ(Form1->FcPageControl1->PopupMenu(), Form1->PopupMenu4_music);
  Form1->FcPageControl1->SetActivePage(Form1->TabSheet1);
  EXPECT_TRUE(Form1->FcPanel1->Visible());
  EXPECT_FALSE(Form1->FcPanel6_music->Visible());
  EXPECT_EQ(Form1->FcPageControl1->PopupMenu(), Form1->PopupMenu2);
  Form1->FcPageControl1->SetActivePage(Form1->TabSheet4);
  EXPECT_EQ(Form1->FcPageControl1->PopupMenu(), Form1->PopupMenu4musictype);
}

}  // namespace

namespace {

using namespace apptest;

// Every command of the three working windows does something: each menu item that is not a
// separator or a submenu, and each button, has its click handler.
TEST_F(AppTest, EveryMenuItemAndButtonHasItsHandler) {
  StartProgram();
  TForm5* categories = MakeForm<TForm5>(Form1);
  std::vector<std::string> missing;
  std::function<void(TComponent*)> walk = [&](TComponent* c) {
    for (int i = 0; i < c->ComponentCount(); ++i) {
      TComponent* child = c->Components(i);
      if (auto* item = dynamic_cast<TMenuItem*>(child)) {
        if (item->Caption() != "-" && item->Count() == 0 && !item->OnClick) missing.push_back(item->Name());
      } else if (auto* button = dynamic_cast<TControl*>(child)) {
        bool isButton = dynamic_cast<TFcRapidFireButton*>(button) || dynamic_cast<TFcBitBtn*>(button) ||
                        dynamic_cast<TBitBtn*>(button);
        if (isButton && !button->OnClick) missing.push_back(c->Name() + "." + button->Name());
      }
    }
  };
  for (TComponent* form : std::initializer_list<TComponent*>{Form1, Form2, Form3, categories}) walk(form);
  EXPECT_TRUE(missing.empty()) << ::testing::PrintToString(missing);
}

}  // namespace
