// The options window as a user works it: what it loads from config.ini, "保存" and "取消",
// the start-at-login entry, the time edits that only the clock face sets, and the weekday
// picker with its two places to write. The day starts on Monday 2026-01-05 at 07:59:00.
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "platform/rtl/Files.h"
#include "platform/rtl/Strings.h"
#include "platform/shell/Registry.h"
#include "tests/app/AppFixture.h"
#include "tests/support/InputDriver.h"
#include "tests/support/ScriptedAnswers.h"
#include "tests/support/Snapshot.h"

namespace {

using namespace apptest;
namespace fs = std::filesystem;

std::string HMS(TDateTime Value) { return FormatDateTime("hh:nn:ss", Value); }

// Each option of the window as "name=value", for comparing whole states at once.
std::string OptionState() {
  auto box = [](TFcCheckBox* b) { return std::string(b->Checked() ? "1" : "0"); };
  TForm2* f = Form2;
  return "boxes=" + box(f->FcCheckBox1) + box(f->FcCheckBox2) + box(f->FcCheckBox3) + box(f->FcCheckBox4) +
         box(f->FcCheckBox5) + box(f->FcCheckBox6) + box(f->FcCheckBox7) + box(f->FcCheckBox8) +
         box(f->FcCheckBox9) + box(f->FcCheckBox10) + " close=" + HMS(f->FcDateTimeEdit1->Time()) +
         " shutdown=" + HMS(f->FcDateTimeEdit5->Time()) + " window=" + HMS(f->FcDateTimeEdit2->Time()) + "-" +
         HMS(f->FcDateTimeEdit3->Time()) + " start=" + HMS(f->FcDateTimeEdit4->Time()) +
         " stop=" + HMS(f->FcDateTimeEdit6->Time()) + " volume=" + IntToStr(f->FcSpinner1->Value()) +
         " prelude=" + f->FcButtonEdit1->Text();
}

// Where OSTROVEL_WINDOW_PNGS names a folder, the window as it shows now, for a look.
void SaveWindowPicture(test::THeadlessApp& App, TForm* Form, const std::string& Name) {
  const char* dir = getenv("OSTROVEL_WINDOW_PNGS");
  if (!dir) return;
  Form->Show();
  App.ProcessMessages();
  test::SavePng(App.Presenter().Snapshot(Form->Handle()), std::string(dir) + "/" + Name + ".png");
}

class OptionsWindowTest : public AppTest {
 protected:
  std::string ConfigValue(const std::string& Key, const std::string& Default = "<absent>") {
    TIniFile ini(App.PathInExeDir("config.ini"));
    return ini.ValueExists("set", Key) ? ini.ReadString("set", Key, "") : Default;
  }
  // "播放时先播放：" as a new start reads it from config.ini ("ticked" or "unticked", then the
  // prelude field): a second options window, made now, loads the file as the first did at its
  // start. The running window stays Form2.
  std::string JingleAfterRestart() {
    TForm2* running = Form2;
    TForm2* next = MakeForm<TForm2>(nullptr);
    std::string out = std::string(next->FcCheckBox6->Checked() ? "ticked " : "unticked ") + next->FcButtonEdit1->Text();
    next->BeforeDestruction();
    delete next;
    Form2 = running;
    return out;
  }
  std::string AutostartEntry() {
    std::ifstream in(shell::AutostartEntryPath("Ostrovel"), std::ios::binary);
    if (!in) return "<none>";
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

// The first start: config.ini holds only the program's name, which the main window writes, so
// every option shows the window's default.
TEST_F(OptionsWindowTest, TheFirstStartShowsEveryDefault) {
  StartProgram();
  EXPECT_EQ(ConfigValue("程序名称"), ExtractFileName(Application->ExeName()));
  EXPECT_EQ(OptionState(),
            "boxes=0000000000 close=23:00:00 shutdown=23:00:00 window=08:00:00-23:00:00 start=07:50:00 "
            "stop=22:50:00 volume=1 prelude=");
  SaveWindowPicture(App, Form2, "options-first-start");
}

// An option that carries its value is off when the value is empty, and the time edit keeps its
// time.
TEST_F(OptionsWindowTest, AnEmptyValueUnticksItsOptionAndKeepsItsTime) {
  WriteConfig({{"自动关闭时间", ""}, {"自动关机时间", "06:15:00"}, {"播放时暂停音乐", "是"},
               {"播放时先播放", ""}, {"前奏音量", "40"}});
  StartProgram();
  EXPECT_EQ(OptionState(),
            "boxes=0010000010 close=23:00:00 shutdown=06:15:00 window=08:00:00-23:00:00 start=07:50:00 "
            "stop=22:50:00 volume=40 prelude=");
}

// "保存" writes every option from the window, and the window stays open; "取消" brings back
// what was saved, while a key the file does not hold keeps what the user changed.
TEST_F(OptionsWindowTest, SaveWritesTheWindowAndCancelGoesBackToTheFile) {
  WriteConfig({{"自动运行", "是"}, {"音乐关闭时间", "21:00:00"}});
  StartProgram();
  Form2->Show();
  Form2->FcCheckBox9->SetChecked(true);
  Form2->FcDateTimeEdit5->SetTime(EncodeTime(22, 30, 0, 0));
  Form2->FcCheckBox6->SetChecked(true);
  Form2->FcButtonEdit1->SetText(App.PathInExeDir("ding.mp3"));
  Form2->FcSpinner1->SetValue(35);
  Form2->FcBitBtn1->Click();
  EXPECT_TRUE(Form2->Showing());
  EXPECT_EQ(ConfigValue("自动运行"), "是");
  EXPECT_EQ(ConfigValue("随机启动"), "否");
  EXPECT_EQ(ConfigValue("自动关机时间"), TimeToStr(EncodeTime(22, 30, 0, 0)));
  EXPECT_EQ(ConfigValue("自动关闭时间"), "");
  EXPECT_EQ(ConfigValue("播放时先播放"), App.PathInExeDir("ding.mp3"));
  EXPECT_EQ(ConfigValue("前奏音量"), "35");
  EXPECT_EQ(ConfigValue("音乐关闭时间"), TimeToStr(EncodeTime(21, 0, 0, 0)));
  std::string saved = OptionState();
  for (TFcCheckBox* box : {Form2->FcCheckBox1, Form2->FcCheckBox3, Form2->FcCheckBox4, Form2->FcCheckBox5,
                           Form2->FcCheckBox7, Form2->FcCheckBox8, Form2->FcCheckBox10})
    box->SetChecked(true);
  SaveWindowPicture(App, Form2, "options-every-option-on");

  Form2->FcCheckBox2->SetChecked(false);
  Form2->FcCheckBox9->SetChecked(false);
  Form2->FcSpinner1->SetValue(90);
  Form2->FcDateTimeEdit6->SetTime(EncodeTime(20, 0, 0, 0));
  Form2->FcBitBtn2->Click();
  EXPECT_EQ(OptionState(), saved);

  // A file without the key leaves the control as the user set it.
  WriteConfig({{"自动运行", "是"}});
  Form2->FcSpinner1->SetValue(90);
  Form2->FcBitBtn2->Click();
  EXPECT_EQ(Form2->FcSpinner1->Value(), 90);
  Form2->FcBitBtn3->Click();
  EXPECT_FALSE(Form2->Showing());
}

// The main window's own keys are never written by the options window, and a save holds exactly
// the options' keys besides them.
TEST_F(OptionsWindowTest, SavingLeavesTheMainWindowsKeysAlone) {
  WriteConfig({{"广播音量", "8"}, {"音乐音量", "5"}, {"时段播放", "否"}});
  StartProgram();
  Form2->FcBitBtn1->Click();
  EXPECT_EQ(ConfigValue("广播音量"), "8");
  EXPECT_EQ(ConfigValue("音乐音量"), "5");
  EXPECT_EQ(ConfigValue("时段播放"), "否");
  std::vector<std::string> keys;
  TIniFile(App.PathInExeDir("config.ini")).ReadSection("set", keys);
  EXPECT_EQ(keys.size(), 16u + 4u);
}

// "播放时先播放：" comes back from each kind of config.ini as it was written. One written before
// the tick had a key of its own reads by its value alone: a file ticks the box (a bare name is
// one beside the program, a backslash being part of a name), an empty value unticks it. One
// with "播放时先播放开启" is ticked by that key alone, so a tick with no file of the options' own
// comes back.
TEST_F(OptionsWindowTest, TheJingleOptionComesBackAsItsFileWasWritten) {
  StartProgram();
  const std::string beside = ExtractFilePath(Application->ExeName());
  struct Case {
    const char* What;
    std::map<std::string, std::string> Keys;
    std::string Read;
  };
  const Case cases[] = {
      {"old: a file", {{"播放时先播放", "/music/ding.mp3"}}, "ticked /music/ding.mp3"},
      {"old: a bare name", {{"播放时先播放", "back\\slash.mp3"}}, "ticked " + beside + "back\\slash.mp3"},
      {"old: empty", {{"播放时先播放", ""}}, "unticked "},
      {"old: neither key", {{"自动运行", "是"}}, "unticked "},
      {"new: ticked, no file", {{"播放时先播放", ""}, {"播放时先播放开启", "是"}}, "ticked "},
      {"new: ticked with a file",
       {{"播放时先播放", "/music/ding.mp3"}, {"播放时先播放开启", "是"}},
       "ticked /music/ding.mp3"},
      {"new: unticked", {{"播放时先播放", ""}, {"播放时先播放开启", "否"}}, "unticked "},
      {"new: only 是 is yes", {{"播放时先播放", ""}, {"播放时先播放开启", "是的"}}, "unticked "},
      {"new: the key without the file's", {{"播放时先播放开启", "是"}}, "ticked "},
  };
  for (const Case& c : cases) {
    WriteConfig(c.Keys);
    EXPECT_EQ(JingleAfterRestart(), c.Read) << c.What;
  }
}

// A tick with no file of the options' own is what the user saved: "取消" and the next start
// bring it back. The file's own key stays empty, as a reader of the old files expects of an
// option without its file; unticking is saved as such too.
TEST_F(OptionsWindowTest, ATickWithoutAJingleFileIsKeptByCancelAndTheNextStart) {
  StartProgram();
  Form2->FcCheckBox6->SetChecked(true);
  Form2->FcBitBtn1->Click();
  EXPECT_EQ(ConfigValue("播放时先播放"), "");
  EXPECT_EQ(ConfigValue("播放时先播放开启"), "是");
  EXPECT_EQ(JingleAfterRestart(), "ticked ");
  Form2->FcCheckBox6->SetChecked(false);
  Form2->FcBitBtn2->Click();
  EXPECT_TRUE(Form2->FcCheckBox6->Checked());

  Form2->FcButtonEdit1->SetText(App.PathInExeDir("ding.mp3"));
  Form2->FcBitBtn1->Click();
  EXPECT_EQ(JingleAfterRestart(), "ticked " + App.PathInExeDir("ding.mp3"));
  Form2->FcCheckBox6->SetChecked(false);
  Form2->FcBitBtn1->Click();
  EXPECT_EQ(ConfigValue("播放时先播放"), "");
  EXPECT_EQ(JingleAfterRestart(), "unticked ");
  Form2->FcCheckBox6->SetChecked(true);
  Form2->FcBitBtn2->Click();
  EXPECT_FALSE(Form2->FcCheckBox6->Checked());
}

// Started with the option ticked and no file of the options' own: a task with its own prelude
// plays it first, one without plays at once, and nothing fails; a preview from the options
// window, with nothing to play (the last task's own prelude is no file of the options'), ends
// quietly.
TEST_F(OptionsWindowTest, ATickWithoutAJingleFileLetsTasksPlayTheirOwn) {
  auto options = ShopOptions();
  options["随程序启动播放音乐时间段"] = "否";
  options["播放时先播放"] = "";
  options["播放时先播放开启"] = "是";
  WriteConfig(options);
  AddTask({.Name = "plain", .PTime = "08:00:00", .BeFrom = true}, 5 * test::kSecond);
  AddTask(
      {.Name = "notice", .PTime = "08:01:00", .BeFrom = true, .BeFromPath = AddAudio("jingle.mp3", 3 * test::kSecond)},
      5 * test::kSecond);
  test::TScriptedAnswers answers;
  StartProgram();
  RunUntil(8, 1, 30);
  EXPECT_EQ(Calls("play"), (Lines{"plain.mp3", "jingle.mp3", "notice.mp3"}));

  Form2->Show();
  Form2->FcRapidFireButton1->Click();
  App.ProcessMessages();
  EXPECT_EQ(Calls("play").size(), 3u);
  EXPECT_EQ(ButtonStates({Form2->FcRapidFireButton1, Form2->FcRapidFireButton3}), "on|off");
  EXPECT_EQ(Services.Mixer.Last(), 65535);
  EXPECT_EQ(answers.Shown().size(), 0u) << answers.ShownTexts();
  EXPECT_TRUE(Started().empty());
  EXPECT_EQ(ErrLog(), "");
}

// A plain INI reader sees the saved file as UTF-8 with every key of the options and nothing
// else (Python's configparser, where the machine has it).
TEST_F(OptionsWindowTest, APlainIniReaderReadsTheSavedFile) {
  if (std::system("python3 -c 'import configparser' >/dev/null 2>&1") != 0) GTEST_SKIP() << "no python3";
  StartProgram();
  Form2->FcCheckBox5->SetChecked(true);
  Form2->FcBitBtn1->Click();
  std::string script = App.PathInExeDir("read.py");
  std::ofstream(script) << "import configparser, sys\n"
                           "c = configparser.ConfigParser(interpolation=None)\n"
                           "c.optionxform = str\n"
                           "c.read(sys.argv[1], encoding='utf-8')\n"
                           "print(sorted(c['set'].keys()) == sorted(sys.argv[2].split(',')), c['set']['自动关闭时间'])\n";
  std::string keys =
      "程序名称,随机启动,自动运行,自动关闭时间,自动关机时间,播放时先播放,播放时先播放开启,前奏音量,播放时暂停音乐,"
      "播放完播放音乐,随程序启动播放音乐时间段,播放音乐启动时间段起,播放音乐启动时间段止,指定播放音乐启动时间,"
      "播放音乐启动指定时间,音乐关闭,音乐关闭时间";
  std::string out = App.PathInExeDir("out.txt");
  ASSERT_EQ(std::system(("python3 '" + script + "' '" + App.PathInExeDir("config.ini") + "' '" + keys + "' > '" +
                         out + "'").c_str()),
            0);
  std::ifstream in(out);
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "True " + TimeToStr(EncodeTime(23, 0, 0, 0)));
}

// "随机启动" ticked at a save writes the start-at-login entry, every save again; unticked at a
// save deletes it, and a missing entry is no error. A place that cannot be written changes
// nothing and says nothing.
TEST_F(OptionsWindowTest, TheStartAtLoginEntryFollowsTheTickAtEachSave) {
  StartProgram();
  Form2->FcCheckBox1->SetChecked(true);
  Form2->FcBitBtn1->Click();
  EXPECT_NE(AutostartEntry().find("Exec=" + Application->ExeName()), std::string::npos) << AutostartEntry();
  fs::remove(shell::AutostartEntryPath("Ostrovel"));
  Form2->FcBitBtn1->Click();
  EXPECT_NE(AutostartEntry(), "<none>");

  Form2->FcCheckBox1->SetChecked(false);
  Form2->FcBitBtn1->Click();
  EXPECT_EQ(AutostartEntry(), "<none>");
  Form2->FcBitBtn1->Click();
  EXPECT_EQ(ConfigValue("随机启动"), "否");

  // The autostart folder's place is taken by a file.
  fs::path folder = fs::path(shell::AutostartEntryPath("Ostrovel")).parent_path();
  fs::remove_all(folder);
  std::ofstream(folder.string()) << "not a folder";
  Form2->FcCheckBox1->SetChecked(true);
  EXPECT_NO_THROW(Form2->FcBitBtn1->Click());
  EXPECT_EQ(ConfigValue("随机启动"), "是");
  EXPECT_TRUE(fs::is_regular_file(folder));
}

// A time that does not convert stops loading at its key: the keys before it are in, those after
// it are not, and the window is still made. The error is in err.txt.
TEST_F(OptionsWindowTest, ABadTimeStopsLoadingAtItsKey) {
  // Written in the file's order, which is the order of loading.
  std::ofstream out(App.PathInExeDir("config.ini"), std::ios::binary);
  out << "[set]\r\n自动运行=是\r\n自动关闭时间=25:99\r\n播放时暂停音乐=是\r\n";
  out.close();
  test::TScriptedAnswers answers;
  answers.SetUnscripted(IDOK);
  StartProgram();
  ASSERT_NE(Form2, nullptr);
  EXPECT_TRUE(Form2->FcCheckBox2->Checked());
  EXPECT_FALSE(Form2->FcCheckBox3->Checked());
  EXPECT_EQ(HMS(Form2->FcDateTimeEdit1->Time()), "23:00:00");
  EXPECT_EQ(ErrLog(), "20260105 07:59:00 程序异常！ '25:99' is not a valid time\r\n");
}

// The time edits take no typing and no Delete: the time stays as the clock face left it.
TEST_F(OptionsWindowTest, TypingAndDeleteChangeNoTimeEdit) {
  StartProgram();
  Form2->Show();
  test::TInputDriver input;
  for (TFcDateTimeEdit* edit : {Form2->FcDateTimeEdit1, Form2->FcDateTimeEdit2, Form2->FcDateTimeEdit3,
                                Form2->FcDateTimeEdit4, Form2->FcDateTimeEdit5, Form2->FcDateTimeEdit6}) {
    std::string before = edit->Text();
    edit->SetFocus();
    edit->SelectAll();
    input.Type("930");
    input.Key(VK_DELETE);
    input.Key(VK_BACK);
    App.ProcessMessages();
    EXPECT_EQ(edit->Text(), before) << edit->Name();
  }
}

// The prelude field's button picks the file in the open dialog: OK gives the first chosen file,
// Cancel keeps the field; leaving the field shows its path as its hint.
TEST_F(OptionsWindowTest, ThePreludeIsChosenInTheOpenDialog) {
  StartProgram();
  bool ok = true;
  fc::SetShellDialogRunner([&ok](TFcShellDialog* Dialog) {
    static_cast<TFcOpenDialog*>(Dialog)->Files()->Add("/music/ding.mp3");
    static_cast<TFcOpenDialog*>(Dialog)->Files()->Add("/music/dong.mp3");
    return ok;
  });
  Form2->FcButtonEdit1ButtonClick(Form2->FcButtonEdit1);
  EXPECT_EQ(Form2->FcButtonEdit1->Text(), "/music/ding.mp3");
  ok = false;
  Form2->FcButtonEdit1ButtonClick(Form2->FcButtonEdit1);
  EXPECT_EQ(Form2->FcButtonEdit1->Text(), "/music/ding.mp3");
  fc::SetShellDialogRunner(nullptr);
  ASSERT_TRUE(Form2->FcButtonEdit1->OnMouseLeave);
  Form2->FcButtonEdit1->OnMouseLeave(Form2->FcButtonEdit1);
  EXPECT_EQ(Form2->FcButtonEdit1->Hint(), "/music/ding.mp3");
  EXPECT_TRUE(Form2->FcButtonEdit1->OnButtonClick);
  EXPECT_FALSE(Form2->FcButtonEdit1->AllowKeyEdit());
}

// Two ticks of the time check within one second run the second's action once.
TEST_F(OptionsWindowTest, ATimeActionRunsOnceInItsSecond) {
  WriteConfig({{"自动关机时间", "08:00:00"}});
  StartProgram();
  RunUntil(8, 0, 0);
  size_t before = Started().size();
  Form2->Timer3Timer(Form2->Timer3);
  Form2->Timer3Timer(Form2->Timer3);
  std::vector<std::string> started = Started();
  EXPECT_EQ(std::count(started.begin(), started.end(), "shutdown.exe -s -f -t 10"), 1) << started.size() - before;
}

// The window is kept 40 pixels above the screen's bottom when it is activated.
TEST_F(OptionsWindowTest, TheWindowStaysFortyPixelsAboveTheScreensBottom) {
  StartProgram();
  Form2->SetTop(Screen->Height() - 100);
  Form2->FormActivate(Form2);
  EXPECT_EQ(Form2->Top(), Screen->Height() - Form2->Height() - 40);
  Form2->SetTop(10);
  Form2->FormActivate(Form2);
  EXPECT_EQ(Form2->Top(), 10);
}

// "音乐分类" and "编辑播放时段" are refused while slot playback is on.
TEST_F(OptionsWindowTest, TheCategoryCommandsAreRefusedWhileSlotPlaybackIsOn) {
  StartProgram();
  Form1->N22->SetChecked(true);
  test::TScriptedAnswers answers;
  answers.Answer(IDOK, "请先关闭 启用时段播放 ！").Answer(IDOK, "请先关闭 启用时段播放 ！");
  Form1->form5tform5Createself1->Click();
  Form1->N14->Click();
  ASSERT_EQ(answers.Shown().size(), 2u);
  EXPECT_EQ(answers.Shown()[0].Request.Caption, "错误");
  EXPECT_EQ(answers.Shown()[1].Request.Flags & MB_ICONERROR, static_cast<UINT>(MB_ICONERROR));
}

// ---------------------------------------------------------------- the weekday picker

// The picker writes into the music-category window's weekday field while that window shows,
// otherwise into the task being edited; a field that goes away is forgotten.
TEST_F(AppTest, TheWeekdayPickerWritesWhereItWasOpenedFrom) {
  StartProgram();
  Form1->ADOTable1->Append();
  auto slotWindow = std::make_unique<TForm>(Application);
  auto* field = new TFcButtonEdit(slotWindow.get());
  field->SetParent(slotWindow.get());
  field->SetText("1 2 3 4 5 6 7");
  Form3->SetSlotWeekdayField(field);

  Form3->LoadWeekdays("2 3");
  Form3->FcBitBtn1Click(Form3);  // the slot window is not showing
  EXPECT_EQ(Form1->ADOTable1->FieldByName("week")->AsString(), "2 3");
  EXPECT_EQ(field->Text(), "1 2 3 4 5 6 7");

  slotWindow->Show();
  Form3->LoadWeekdays("6");
  Form3->FcBitBtn1Click(Form3);
  EXPECT_EQ(field->Text(), "6");
  EXPECT_EQ(Form1->ADOTable1->FieldByName("week")->AsString(), "2 3");

  SaveWindowPicture(App, Form3, "weekday-picker-saturday");
  slotWindow.reset();
  EXPECT_EQ(Form3->SlotWeekdayField(), nullptr);
  Form3->FcBitBtn1Click(Form3);
  EXPECT_EQ(Form1->ADOTable1->FieldByName("week")->AsString(), "6");
  Form1->ADOTable1->Cancel();
}

// Opening the picker takes the field's set, trimmed, ticks its boxes before the window shows,
// and a set that is not digits and blanks stops the opening.
TEST_F(AppTest, OpeningThePickerLoadsTheFieldsSet) {
  StartProgram();
  PostMessage(Form3->Handle(), WM_CLOSE, 0, 0);
  Form3->ShowFor("  1 5 ");
  EXPECT_EQ(Form3->WeekText, "1 5");
  EXPECT_EQ(Form3->WeekdaysText(), "1 5");
  EXPECT_THROW(Form3->ShowFor("1,5"), EConvertError);
  EXPECT_FALSE(Form3->Showing());
}

}  // namespace
