// The music list's own commands on the main window: adding files and folders of songs,
// deleting songs with or without their files, clearing and closing the list. The day starts on
// Monday 2026-01-05 at 07:59:00.
#include <filesystem>

#include "app/musicset.h"
#include "tests/app/AppFixture.h"
#include "platform/rtl/Files.h"
#include "platform/shell/Namespace.h"
#include "tests/support/InputDriver.h"
#include "tests/support/ScriptedAnswers.h"

namespace {

using namespace apptest;
namespace fs = std::filesystem;

class MusicLibraryTest : public AppTest {
 protected:
  // The music table as "name timel" lines in id order.
  Lines Songs() {
    Lines out;
    data::SqliteStatement s(*Db, "select name, timel from music order by id");
    while (s.Step()) out.push_back(std::get<std::string>(s.Column(0)) + " " + std::get<std::string>(s.Column(1)));
    return out;
  }
};

// Chosen files are added in the dialog's order with their lengths; a file that cannot be
// measured leaves no row, and one the database refuses is logged while the rest go on.
TEST_F(MusicLibraryTest, AddingFilesKeepsTheMeasurableOnes) {
  std::string dir = App.PathInExeDir("in");
  std::string broken = dir + "/broken.mp3";
  AudioFile(dir, "x.mp3", 1);
  std::ofstream(broken) << "x";
  Services.Engine.AddFailingFile(broken);
  RefuseSong("refused");
  ChooseFiles({AudioFile(dir, "b.wav", 125), broken, AudioFile(dir, "refused.mp3", 5), AudioFile(dir, "a.mp3", 61)});
  StartProgram();
  Form1->N13->Click();
  EXPECT_EQ(Songs(), (Lines{"b 02:05", "a 01:01"}));
  EXPECT_NE(ErrLog().find("添加文件歌曲列表异常！ " + dir + "/refused.mp3"), std::string::npos) << ErrLog();
  EXPECT_EQ(ErrLog().find("broken"), std::string::npos);
  EXPECT_EQ(Form1->ADOQuery3_music->RecordCount(), 2);
}

// A folder adds its audio files by name, whatever the case of their extension: not other
// files, names without an extension or subfolders; a subfolder named like a song is named in the
// log as it is passed over. A second import adds them again.
TEST_F(MusicLibraryTest, AddingAFolderTakesItsAudioFilesByName) {
  std::string dir = App.PathInExeDir("albums");
  AudioFile(dir, "b.wma", 3);
  AudioFile(dir, "A.MP3", 2);
  AudioFile(dir, "c.Mid", 4);
  AudioFile(dir + "/d.mp3", "inner.mp3", 5);
  std::ofstream(dir + "/notes.txt") << "x";
  std::ofstream(dir + "/c") << "x";
  ChooseFolder(dir);
  StartProgram();
  Form1->N19->Click();
  EXPECT_EQ(Songs(), (Lines{"A 00:02", "b 00:03", "c 00:04"}));
  Form1->N19->Click();
  EXPECT_EQ(Songs().size(), 6u);
  const std::string skipped = "20260105 07:59:00 添加文件夹歌曲列表异常！ A folder, not a file: " + dir + "/d.mp3\r\n";
  EXPECT_EQ(ErrLog(), skipped + skipped);
}

// A backslash is part of a file's name on this system: a song is named by what follows the last
// "/" of its path, whether added from files or from a folder (here one whose own name ends in a
// backslash), on the music list or in the category window. A song that fails is logged with its
// path.
TEST_F(MusicLibraryTest, ABackslashIsPartOfASongsName) {
  std::string dir = App.PathInExeDir("odd\\");
  std::string song = AudioFile(dir, "back\\slash.mp3", 2);
  StartProgram();
  ChooseFiles({song});
  Form1->N13->Click();
  ChooseFolder(dir);
  Form1->N19->Click();
  TForm5* categories = MakeForm<TForm5>(Form1);
  categories->Show();
  App.ProcessMessages();
  ChooseFiles({song});
  categories->N5->Click();
  ChooseFolder(dir);
  categories->N6->Click();
  EXPECT_EQ(Songs(), Lines(4, "back\\slash 00:02"));
  EXPECT_EQ(Scalar("select group_concat(distinct namepath) from music"), song);
  EXPECT_EQ(ErrLog(), "");

  RefuseSong("back\\slash");
  Form1->N19->Click();
  EXPECT_NE(ErrLog().find("添加文件夹歌曲列表异常！ " + song + "\r\n"), std::string::npos) << ErrLog();
  test::TScriptedAnswers answers;
  answers.Answer(IDOK, "添加文件夹歌曲列表异常！");
  categories->N6->Click();
  EXPECT_NE(ErrLog().find(" " + song + "\r\n", ErrLog().find("添加文件夹歌曲列表异常！  ")), std::string::npos)
      << ErrLog();
}

// A song the database refuses ends the folder's import: the songs before it stay, none after
// it is added, and the failure is logged with its path.
TEST_F(MusicLibraryTest, AFailedSongEndsTheFoldersImport) {
  std::string dir = App.PathInExeDir("albums");
  AudioFile(dir, "a.mp3", 1);
  AudioFile(dir, "b.mp3", 1);
  AudioFile(dir, "c.mp3", 1);
  RefuseSong("b");
  ChooseFolder(dir);
  StartProgram();
  Form1->N19->Click();
  EXPECT_EQ(Songs(), Lines{"a 00:01"});
  EXPECT_NE(ErrLog().find("添加文件夹歌曲列表异常！ " + dir + "/b.mp3"), std::string::npos) << ErrLog();
}

// Delete takes the selected rows, delete from disk their files too (to the trash), clear every
// row; a song that plays goes on. Close leaves the list empty until it is loaded again.
TEST_F(MusicLibraryTest, DeletingClearingAndClosingTheList) {
  WriteConfig(ShopOptions());
  for (const char* name : {"one", "two", "three", "four"}) AddSong(name, 0, 3 * test::kMinute);
  StartProgram();
  TADOQuery* list = Form1->ADOQuery3_music;
  list->First();
  Form1->DBGridGd3->SelectedRows()->SetCurrentRowSelected(true);
  Form1->N12->Click();
  EXPECT_EQ(Scalar("select count(*) from music"), "3");

  list->First();
  std::string path = list->FieldByName("namepath")->AsString();
  Form1->DBGridGd3->SelectedRows()->SetCurrentRowSelected(true);
  Form1->N21->Click();
  EXPECT_EQ(Services.Trash.Paths(), Lines{path});
  EXPECT_EQ(Scalar("select count(*) from music"), "2");

  Form1->FcRapidFireButton10Click(Form1);
  ASSERT_EQ(Form1->MediaPlayer2->Mode(), mpPlaying);
  Form1->N11->Click();
  EXPECT_EQ(Scalar("select count(*) from music"), "0");
  EXPECT_EQ(Form1->MediaPlayer2->Mode(), mpPlaying);

  AddSong("five", 0, 3 * test::kMinute);
  Form1->N27->Click();
  EXPECT_EQ(list->RecordCount(), 1);
  Form1->N30->Click();
  EXPECT_FALSE(list->Active());
  Form1->DBGridGd3MouseMove(Form1->DBGridGd3, {}, 0, 0);
  EXPECT_EQ(Form1->DBGridGd3->Hint(), "");
  Form1->N27->Click();
  Form1->DBGridGd3MouseMove(Form1->DBGridGd3, {}, 0, 0);
  EXPECT_EQ(Form1->DBGridGd3->Hint(), App.PathInExeDir("five.mp3"));
}

// The third road: a song deleted from disk in the running program goes to the user's trash
// folder and its row is gone.
TEST_F(MusicLibraryTest, ASongDeletedFromDiskGoesToTheTrash) {
  shell::SetTrash(nullptr);  // the real trash, in the temporary home
  std::string path = AudioFile(App.PathInExeDir("in"), "old.mp3", 30);
  ChooseFiles({path});
  StartProgram();
  Form1->N13->Click();
  ASSERT_EQ(Songs(), Lines{"old 00:30"});
  Form1->ADOQuery3_music->First();
  Form1->DBGridGd3->SelectedRows()->SetCurrentRowSelected(true);
  Form1->N21->Click();
  EXPECT_FALSE(fs::exists(path));
  EXPECT_TRUE(fs::exists(Services.Home + "/data/Trash/files/old.mp3"));
  EXPECT_TRUE(fs::exists(Services.Home + "/data/Trash/info/old.mp3.trashinfo"));
  EXPECT_EQ(Songs(), Lines{});
}

// The shop's own dialogs, worked by keys: a home whose Music holds four songs, a text file and
// a folder Live. The open dialog lists the folders and songs only, and three songs chosen in it
// become three rows with their lengths; the folder dialog walks to Music and adds all four.
class MusicDialogsTest : public MusicLibraryTest {
 protected:
  MusicDialogsTest() {
    Home = App.PathInExeDir("home");
    Music = Home + "/Music";
    fs::create_directories(Music + "/Live");
    fs::create_directories(Home + "/Desktop");
    AudioFile(Music, "a.mp3", 61);
    AudioFile(Music, "b.wav", 62);
    AudioFile(Music, "c.mid", 63);
    AudioFile(Music, "d.wma", 64);
    std::ofstream(Music + "/notes.txt") << "x";
    shell::NamespaceEnvironment env;
    env.home = Home;
    env.desktop = Home + "/Desktop";
    env.documents = Home;
    env.music = Music;
    env.sendTo = Home + "/SendTo";
    env.user = "user";
    env.mounts = std::vector<shell::MountEntry>{{"/", "ext4", "/dev/sda1", false}, {Music, "ext4", "/dev/sdb1", false}};
    shell::SetNamespaceEnvironment(env);
    OldDir = GetCurrentDir();
    SetCurrentDir(Music);
  }
  ~MusicDialogsTest() override {
    SetCurrentDir(OldDir);
    shell::SetNamespaceEnvironment({});
  }
  std::string Home, Music, OldDir;
  test::TInputDriver Input;
};

TEST_F(MusicDialogsTest, SongsAndAFolderAreAddedThroughTheDialogsByKeys) {
  StartProgram();
  Input.Wait(50);
  Input.KeyDown(VK_SHIFT);
  Input.Key(VK_TAB);  // from the name box back to the list
  Input.KeyUp(VK_SHIFT);
  Input.Key(VK_HOME);  // Live
  Input.Key(VK_DOWN);  // a.mp3
  Input.KeyDown(VK_SHIFT);
  Input.Key(VK_DOWN);
  Input.Key(VK_DOWN);  // to c.mid
  Input.KeyUp(VK_SHIFT);
  Input.Wait(50);
  Input.Key(VK_RETURN);
  Form1->N13->Click();
  EXPECT_EQ(Songs(), (Lines{"a 01:01", "b 01:02", "c 01:03"}));

  Input.Wait(50);
  Input.Key(VK_HOME);
  Input.Key(VK_DOWN);   // Home
  Input.Key(VK_RIGHT);  // open it
  Input.Key(VK_DOWN);   // Desktop
  Input.Key(VK_DOWN);   // Music
  Input.Wait(50);
  Input.Key(VK_RETURN);
  Form1->N19->Click();
  EXPECT_EQ(Form1->FcSelectFolderDialog1->GetSelectedPathName(), Music);
  EXPECT_EQ(Songs(), (Lines{"a 01:01", "b 01:02", "c 01:03", "a 01:01", "b 01:02", "c 01:03", "d 01:04"}));
  EXPECT_EQ(Form1->ADOQuery3_music->RecordCount(), 7);
}

// A name typed into the open dialog that names no file is refused there and then, so that no
// song without a file reaches the list; the dialog stays open until it is cancelled.
TEST_F(MusicDialogsTest, ATypedNameOfNoFileIsRefusedAndAddsNoSong) {
  test::TScriptedAnswers answers;
  answers.Answer(mrOk, "File not found.");
  StartProgram();
  Input.Wait(50);
  Input.Type("gone.mp3");
  Input.Key(VK_RETURN);
  Input.Wait(50);
  Input.Key(VK_ESCAPE);
  Form1->N13->Click();
  EXPECT_EQ(Songs(), Lines{});
  EXPECT_EQ(answers.Pending(), 0u) << answers.ShownTexts();
}

}  // namespace
