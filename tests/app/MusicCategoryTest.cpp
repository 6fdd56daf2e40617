// The music-category window: categories and their songs, importing songs into a category, and
// the weekly time slots with their checks. The day starts on Monday 2026-01-05 at 07:59:00.
#include <filesystem>

#include "app/musicset.h"
#include "tests/app/AppFixture.h"
#include "tests/support/ScriptedAnswers.h"
#include "tests/support/Snapshot.h"

namespace {

using namespace apptest;
namespace fs = std::filesystem;

class MusicCategoryTest : public AppTest {
 protected:
  ~MusicCategoryTest() override { Form5 = nullptr; }

  void AddCategory(int Id, const std::string& Name) {
    Db->Exec("insert into musictype (id, name, \"sum\") values (" + std::to_string(Id) + ", '" + Name + "', 0)");
  }
  // The window as "音乐分类" opens it, without its modal loop; with the slot editor when asked.
  TForm5* OpenWindow(bool SlotEditor = false) {
    TForm5* window = MakeForm<TForm5>(Form1);
    window->FcPanel4->SetVisible(SlotEditor);
    window->Splitter1->SetVisible(SlotEditor);
    window->Show();
    App.ProcessMessages();
    return window;
  }
  // Makes the category named Name current in the window's category list.
  void ShowCategory(const std::string& Name) {
    ASSERT_TRUE(Form5->ADOQuery2->Locate("name", Name, 0)) << Name;
    App.ProcessMessages();
  }
  std::vector<std::string> ListedSongs() {
    std::vector<std::string> out;
    TADOQuery* q = Form5->ADOQuery1;
    TBookmark here = q->GetBookmark();
    for (q->First(); !q->Eof(); q->Next()) out.push_back(q->FieldByName("name")->AsString());
    q->GotoBookmark(here);
    return out;
  }
  std::string Slots() {
    std::string out;
    data::SqliteStatement s(*Db, "select starttime, endtime, week, idset from musictype_do order by starttime");
    while (s.Step())
      out += (out.empty() ? "" : ";") + std::get<std::string>(s.Column(0)) + "-" + std::get<std::string>(s.Column(1)) +
             " [" + std::get<std::string>(s.Column(2)) + "] " + std::to_string(std::get<int64_t>(s.Column(3)));
    return out;
  }
};

// "音乐分类" opens a new window below the main window's top, its slot editor hidden;
// "编辑播放时段" shows the editor. Every opening makes a new window, and Form5 names the newest.
TEST_F(MusicCategoryTest, TheCommandsOpenANewWindowEachTime) {
  StartProgram();
  Form1->SetTop(100);
  TTimer closer(Application);
  closer.SetInterval(50);
  closer.OnTimer = [](TObject*) {
    if (Form5 && Form5->Showing()) Form5->FcRapidFireButton7->Click();
  };
  Form1->form5tform5Createself1->Click();
  TForm5* first = Form5;
  ASSERT_NE(first, nullptr);
  EXPECT_FALSE(first->FcPanel4->Visible());
  EXPECT_EQ(first->Top(), Form1->Top() + 58);
  EXPECT_FALSE(first->Showing());
  Form1->N14->Click();
  ASSERT_NE(Form5, first);
  EXPECT_TRUE(Form5->FcPanel4->Visible());
  EXPECT_EQ(Form5->Owner(), Form1);
  EXPECT_EQ(Form3->SlotWeekdayField(), Form5->FcButtonEdit1);
}

// Choosing a category lists its songs (every song under "所有音乐"), corrects its cached count
// and shows the count in the footer; the loaded category is drawn in lime.
TEST_F(MusicCategoryTest, ACategoryListsItsSongsAndKeepsItsCount) {
  AddCategory(2, "Rock");
  AddCategory(3, "Jazz");
  AddSong("r1", 2, 60 * test::kSecond);
  AddSong("r2", 2, 60 * test::kSecond);
  AddSong("j1", 3, 60 * test::kSecond);
  StartProgram();
  OpenWindow();
  EXPECT_EQ(ListedSongs(), (std::vector<std::string>{"r1", "r2", "j1"}));
  EXPECT_EQ(Scalar("select sum from musictype where id=1"), "3");
  ShowCategory("Rock");
  EXPECT_EQ(ListedSongs(), (std::vector<std::string>{"r1", "r2"}));
  EXPECT_EQ(Scalar("select sum from musictype where id=2"), "2");
  EXPECT_EQ(Form5->LoadedCategoryRow, Form5->ADOQuery2->RecNo());
  EXPECT_EQ(Form5->DBGridGd1->FooterValueText(0, Form5->DBGridGd1->Columns()->Items(1)), "2");
  EXPECT_FALSE(Form5->FcPanel6->Visible());
  EXPECT_TRUE(Form5->DBGridGd2->Enabled());
  if (const char* dir = getenv("OSTROVEL_WINDOW_PNGS"))
    test::SavePng(App.Presenter().Snapshot(Form5->Handle()), std::string(dir) + "/music-categories.png");
}

// When the songs cannot be loaded, the pointer, the category list and the loading panel are
// released all the same and the error reaches the caller.
TEST_F(MusicCategoryTest, AFailedLoadReleasesThePointerAndTheList) {
  AddCategory(2, "Rock");
  StartProgram();
  OpenWindow();
  Db->Exec("alter table music rename to gone");
  EXPECT_ANY_THROW(Form5->ADOQuery2->Locate("name", "Rock", 0));
  EXPECT_FALSE(Form5->FcPanel6->Visible());
  EXPECT_TRUE(Form5->DBGridGd2->Enabled());
  TRect clip;
  GetClipCursor(&clip);
  EXPECT_GT(clip.Width(), 0);
}

// New and renamed categories need a name no other category has, whatever its letter case;
// "所有音乐" can be neither renamed nor deleted.
TEST_F(MusicCategoryTest, CategoryNamesAreCheckedAndAllMusicIsFixed) {
  AddCategory(2, "Rock");
  StartProgram();
  OpenWindow();
  test::TScriptedAnswers answers;
  answers.Input("Jazz", true, "分类名称：    ");
  Form5->N1->Click();
  EXPECT_EQ(Scalar("select count(*) from musictype where name='Jazz'"), "1");
  answers.Input("rock").Answer(IDOK, "该名称已经存在！");
  Form5->N1->Click();
  EXPECT_EQ(Scalar("select count(*) from musictype"), "3");

  ShowCategory("Rock");
  answers.Input("Rock", true, "原名称：Rock     ").Answer(IDOK, "该名称已经存在！");
  Form5->N2->Click();
  ShowCategory("Rock");
  answers.Input("Pop");
  Form5->N2->Click();
  EXPECT_EQ(Scalar("select name from musictype where id=2"), "Pop");

  ShowCategory("所有音乐");
  answers.Answer(IDOK, "不可修改！").Answer(IDOK, "不可删除！");
  Form5->N2->Click();
  Form5->N3->Click();
  EXPECT_EQ(answers.Shown().back().Request.Caption, "提示");
  EXPECT_EQ(Scalar("select count(*) from musictype"), "3");
}

// Deleting a category deletes its songs, its weekly slots and its resume row.
TEST_F(MusicCategoryTest, DeletingACategoryTakesItsSongsSlotsAndResumeRow) {
  AddCategory(2, "Rock");
  AddCategory(3, "Jazz");
  int r1 = AddSong("r1", 2, 60 * test::kSecond);
  AddSong("r2", 2, 60 * test::kSecond);
  AddSong("j1", 3, 60 * test::kSecond);
  AddSlot("08:00:00", "09:00:00", 2);
  AddSlot("10:00:00", "11:00:00", 3);
  AddSlot("12:00:00", "13:00:00", 2);
  AddResumeRow(2, r1, 1000);
  AddResumeRow(3, r1, 1000);
  StartProgram();
  OpenWindow();
  ShowCategory("Rock");
  Form5->N3->Click();
  EXPECT_EQ(Scalar("select group_concat(name) from music"), "j1");
  EXPECT_EQ(Scalar("select group_concat(idset) from musictype_do"), "3");
  EXPECT_EQ(Scalar("select group_concat(idset) from music_Position"), "3");
  EXPECT_EQ(Scalar("select count(*) from musictype where id=2"), "0");
}

// Imported files and folders join the shown category; a song that cannot be measured leaves no
// row, hidden files and subfolders are passed over, and the count follows.
TEST_F(MusicCategoryTest, ImportedSongsJoinTheShownCategory) {
  AddCategory(2, "Rock");
  std::string dir = App.PathInExeDir("rock");
  AudioFile(dir, "b.MP3", 3);
  AudioFile(dir, "a.wav", 2);
  AudioFile(dir, ".hidden.mp3", 2);
  AudioFile(dir + "/sub", "s.mp3", 2);
  std::string broken = dir + "/x/broken.mp3";
  AudioFile(dir + "/x", "broken.mp3", 1);
  Services.Engine.AddFailingFile(broken);
  StartProgram();
  OpenWindow();
  ShowCategory("Rock");
  ChooseFolder(dir);
  Form5->N6->Click();
  ChooseFiles({broken, AudioFile(App.PathInExeDir("more"), "c.mid", 4)});
  Form5->N5->Click();
  EXPECT_EQ(ListedSongs(), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(Scalar("select group_concat(status) from music"), "2,2,2");
  EXPECT_EQ(Scalar("select sum from musictype where id=2"), "3");
}

// A song the database refuses: in a file import it is reported and logged and the next file is
// taken; in a folder import it ends the import, keeping the songs before it.
TEST_F(MusicCategoryTest, AFailedSongIsReportedAndLogged) {
  AddCategory(2, "Rock");
  std::string dir = App.PathInExeDir("rock");
  for (const char* name : {"a.mp3", "b.mp3", "c.mp3"}) AudioFile(dir, name, 1);
  RefuseSong("b");
  StartProgram();
  OpenWindow();
  ShowCategory("Rock");
  test::TScriptedAnswers answers;
  answers.Answer(IDOK, "添加文件夹歌曲列表异常！\r");
  ChooseFolder(dir);
  Form5->N6->Click();
  EXPECT_EQ(ListedSongs(), std::vector<std::string>{"a"});
  EXPECT_NE(ErrLog().find("添加文件夹歌曲列表异常！  "), std::string::npos);
  EXPECT_NE(ErrLog().find(dir + "/b.mp3"), std::string::npos) << ErrLog();

  answers.Answer(IDOK, "添加文件歌曲列表异常！\r");
  ChooseFiles({dir + "/b.mp3", dir + "/c.mp3"});
  Form5->N5->Click();
  EXPECT_EQ(ListedSongs(), (std::vector<std::string>{"a", "c"}));
  EXPECT_EQ(answers.Shown().back().Request.Caption, "错误");
}

// A file import that fails after its song was written (reading the list anew) deletes that song
// again and goes on with the next file.
TEST_F(MusicCategoryTest, ASongWhoseImportFailsAfterItsPostIsDeletedAgain) {
  AddCategory(2, "Rock");
  std::string dir = App.PathInExeDir("rock");
  StartProgram();
  OpenWindow();
  ShowCategory("Rock");
  TDataSet* songs = Form5->ADOQuery1;
  for (const char* name : {"a", "b", "c"}) AudioFile(dir, std::string(name) + ".mp3", 1);
  songs->AfterRefresh = [](TDataSet* D) {
    if (D->FieldByName("name")->AsString() == "b") throw Exception("the list cannot be read");
  };
  test::TScriptedAnswers answers;
  answers.Answer(IDOK, "添加文件歌曲列表异常！\r");
  ChooseFiles({dir + "/a.mp3", dir + "/b.mp3", dir + "/c.mp3"});
  Form5->N5->Click();
  songs->AfterRefresh = nullptr;
  EXPECT_EQ(answers.Shown().size(), 1u);
  EXPECT_EQ(Scalar("select group_concat(name) from (select name from music order by name)"), "a,c");
}

// The song menu: delete, delete from disk (to the trash), clear, and show the song in its folder.
TEST_F(MusicCategoryTest, TheSongMenuDeletesAndShowsTheFolder) {
  AddCategory(2, "Rock");
  for (const char* name : {"r1", "r2", "r3"}) AddSong(name, 2, 60 * test::kSecond);
  StartProgram();
  OpenWindow();
  ShowCategory("Rock");
  Form5->N10->Click();
  ASSERT_FALSE(Services.Launcher.Requests().empty());
  EXPECT_EQ(Services.Launcher.Requests().back().params, "/e,/select," + App.PathInExeDir("r1.mp3"));
  Form5->DBGridGd1->SelectedRows()->SetCurrentRowSelected(true);
  Form5->N12->Click();
  EXPECT_EQ(Services.Trash.Paths(), Lines{App.PathInExeDir("r1.mp3")});
  EXPECT_EQ(ListedSongs(), (std::vector<std::string>{"r2", "r3"}));
  Form5->N8->Click();
  EXPECT_EQ(Scalar("select count(*) from music"), "0");
  EXPECT_EQ(Scalar("select sum from musictype where id=2"), "0");
}

// ---------------------------------------------------------------- weekly time slots

struct SlotCase {
  const char* Start;
  const char* End;
  const char* Week;
  const char* Refusal;  // "" when the slot is added
};

class SlotCheckTest : public MusicCategoryTest, public ::testing::WithParamInterface<SlotCase> {};

// Beside a slot 10:00-12:00 on Monday and Tuesday: any slot that overlaps it on a shared
// weekday is refused; one that starts where it ends, or lies on other days, is added.
TEST_P(SlotCheckTest, AnOverlapOnASharedWeekdayIsRefused) {
  const SlotCase& c = GetParam();
  AddCategory(2, "Rock");
  AddSong("r1", 2, 60 * test::kSecond);
  AddSlot("10:00:00", "12:00:00", 2, "1 2");
  StartProgram();
  OpenWindow(true);
  ShowCategory("Rock");
  Form5->DBGridGd2DblClick(Form5->DBGridGd2);
  Form5->FcDateTimeEdit1->SetTime(StrToTime(c.Start));
  Form5->FcDateTimeEdit2->SetTime(StrToTime(c.End));
  Form5->FcButtonEdit1->SetText(c.Week);
  test::TScriptedAnswers answers;
  if (*c.Refusal) answers.Answer(IDOK, c.Refusal);
  Form5->FcBitBtn1->Click();
  std::string added = std::string(c.Start) + "-" + c.End + " [" + c.Week + "] 2";
  if (*c.Refusal) {
    EXPECT_EQ(Slots(), "10:00:00-12:00:00 [1 2] 2");
    const char* dir = getenv("OSTROVEL_WINDOW_PNGS");
    if (dir && std::string(c.Start) == "09:00:00" && std::string(c.Week) == "2")
      test::SavePng(App.Presenter().Snapshot(Form5->Handle()), std::string(dir) + "/slot-editor-overlap-refused.png");
  } else {
    EXPECT_NE(Slots().find(added), std::string::npos) << Slots();
    EXPECT_EQ(Form5->FcEdit2->Text(), "");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Slots, SlotCheckTest,
    ::testing::Values(SlotCase{"12:00:00", "13:00:00", "1", ""}, SlotCase{"08:00:00", "10:00:00", "2", ""},
                      SlotCase{"09:00:00", "12:00:00", "3 4", ""},
                      SlotCase{"11:00:00", "13:00:00", "2", "已有时间段包含此起始时间和星期！"},
                      SlotCase{"10:00:00", "11:00:00", "1", "已有时间段包含此起始时间和星期！"},
                      SlotCase{"09:00:00", "11:00:00", "1", "已有时间段与此结束时间段和星期重合！"},
                      SlotCase{"08:00:00", "13:00:00", "5 1", "已有时间段与此结束时间段和星期重合！"},
                      SlotCase{"09:00:00", "12:00:00", "2", "已有时间段与此结束时间段和星期重合！"},
                      SlotCase{"13:00:00", "13:00:00", "1", "开始时间不能大于或等于结束时间！"},
                      SlotCase{"14:00:00", "15:00:00", " ", "运行星期不能为空！"}));

// A category without songs cannot be chosen, so the slot is refused; the slot menu's delete and
// clear follow whether there are slots; the weekday field is filled by the picker.
TEST_F(MusicCategoryTest, TheSlotEditorsCategoryMenuAndWeekdays) {
  AddCategory(2, "Rock");
  AddCategory(3, "Empty");
  AddSong("r1", 2, 60 * test::kSecond);
  AddSlot("10:00:00", "12:00:00", 2);
  StartProgram();
  OpenWindow(true);
  ShowCategory("Rock");
  Form5->DBGridGd2DblClick(Form5->DBGridGd2);
  EXPECT_EQ(Form5->FcEdit1->Text(), "Rock");
  ShowCategory("Empty");
  Form5->DBGridGd2DblClick(Form5->DBGridGd2);
  EXPECT_EQ(Form5->FcEdit1->Text(), "");
  test::TScriptedAnswers answers;
  answers.Answer(IDOK, "请选择类别！\r\r没有歌曲不能选择！");
  Form5->FcBitBtn1->Click();

  Form3->LoadWeekdays("2 6");
  Form3->FcBitBtn1Click(Form3);
  EXPECT_EQ(Form5->FcButtonEdit1->Text(), "2 6");

  Form5->PopupMenu3Popup(Form5->PopupMenu3);
  EXPECT_TRUE(Form5->N15->Enabled());
  Form5->N15->Click();
  EXPECT_EQ(Slots(), "");
  Form5->PopupMenu3Popup(Form5->PopupMenu3);
  EXPECT_FALSE(Form5->N14->Enabled());
  EXPECT_FALSE(Form5->N15->Enabled());
}

// The first road of a new shop: a category made in the window, a folder of songs imported into
// it, a slot for it this morning, slot playback on: the category's songs play.
TEST_F(MusicCategoryTest, ANewCategoryWithASlotPlaysItsSongs) {
  WriteConfig(ShopOptions());
  AddSong("elsewhere", 0, 2 * test::kHour);
  std::string dir = App.PathInExeDir("morning");
  AudioFile(dir, "sun.mp3", 600);
  AudioFile(dir, "tea.mp3", 600);
  StartProgram();
  OpenWindow(true);
  test::TScriptedAnswers answers;
  answers.Input("早晨");
  Form5->N1->Click();
  ShowCategory("早晨");
  ChooseFolder(dir);
  Form5->N6->Click();
  Form5->DBGridGd2DblClick(Form5->DBGridGd2);
  Form5->FcDateTimeEdit1->SetTime(EncodeTime(7, 0, 0, 0));
  Form5->FcDateTimeEdit2->SetTime(EncodeTime(12, 0, 0, 0));
  Form5->FcBitBtn1->Click();
  Form5->Close();
  Form1->N22->Click();
  App.RunFor(2 * test::kSecond);
  EXPECT_EQ(Form1->MediaPlayer2->Mode(), mpPlaying);
  ASSERT_FALSE(Calls("play").empty());
  EXPECT_EQ(Calls("play").back(), "sun.mp3");
}

}  // namespace
