// The program as it runs on a machine without a display or a sound output (a server, CI): it
// takes the single-instance lock, starts hidden with its settings file holding its name and an
// empty error log, runs its message loop without a word on its output, lets a second instance
// end at once, and ends cleanly on the termination signal, saving what its close path saves.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "ProgramRun.h"
#include "platform/os/Mutex.h"
#include "tests/platform/media/AudioFiles.h"
#include "tests/support/XvfbServer.h"

namespace {

using namespace apptest;

// Settings in Folder that start the music with the program, whatever the time.
void WriteMusicAtStartSettings(const std::string& Folder) {
  std::ofstream(Folder + "/config.ini", std::ios::binary)
      << "[set]\r\n自动运行=是\r\n随程序启动播放音乐时间段=是\r\n播放音乐启动时间段起=00:00:00\r\n"
         "播放音乐启动时间段止=23:59:59\r\n音乐音量=5\r\n";
}

TEST(HeadlessRun, RunsQuietlyAsOneInstanceAndEndsOnTheTerminationSignal) {
  TempHome home;
  std::vector<std::string> env = home.Environment();
  std::string bin = home / "bin";
  std::string path = InstallPlayer(bin, OSTROVEL_PATH, QUORVEX_PATH);
  Program player(path, env, home / "first.out");
  ASSERT_GT(player.Pid(), 0);
  ASSERT_TRUE(WaitUntil([&] { return os::MutexHolderPid("Ostrovel1") == player.Pid() || player.WaitFor(0ms); }));
  ASSERT_EQ(os::MutexHolderPid("Ostrovel1"), player.Pid()) << Read(home / "first.out");

  // A second instance ends at once, quietly, and leaves the first one running.
  {
    Program second(path, env, home / "second.out");
    EXPECT_TRUE(ExitedWith(second.WaitFor(1min), 0));
    EXPECT_EQ(Read(home / "second.out"), "");
  }
  EXPECT_FALSE(player.WaitFor(500ms));  // the loop runs on
  ASSERT_TRUE(WaitUntil([&] { return Read(bin + "/config.ini").find("程序名称=ostrovel") != std::string::npos; }))
      << Read(bin + "/config.ini");
  EXPECT_FALSE(fs::exists(bin + "/err.txt")) << Read(bin + "/err.txt");
  EXPECT_EQ(os::MutexHolderPid("Ostrovel1"), player.Pid());

  ASSERT_EQ(kill(player.Pid(), SIGTERM), 0);
  auto status = player.WaitFor(1min);
  EXPECT_TRUE(ExitedWith(status, 0)) << "wait status " << status.value_or(-1);
  EXPECT_EQ(os::MutexHolderPid("Ostrovel1"), 0);
  EXPECT_EQ(Read(home / "first.out"), "");
}

// Whether a thread of the process has that name.
bool HasThreadNamed(pid_t Pid, const std::string& Name) {
  std::error_code ec;
  for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(Pid) + "/task", ec))
    if (Read(task.path().string() + "/comm") == Name + "\n") return true;
  return false;
}

// The session ends while the music's file, on a share that stopped answering, still holds the
// call that opened it, and while the restart companion that the program started when the next
// song failed too still runs (for a fault of the sound system: no decoder is installed for its
// format, the WAV demuxer ranked out of use): the program ends without waiting for either, says
// nothing (no sanitizer report either), lets go of its lock and leaves the companion running.
TEST(HeadlessRun, TheTerminationSignalEndsCleanlyWhileAFileHoldsItsCallAndAStartedProgramRuns) {
  TempHome home;
  const std::string bin = home / "bin", companionPid = home / "companion.pid";
  InstallPlayer(bin, OSTROVEL_PATH, QUORVEX_PATH);
  // A companion that tells its process id and stays.
  fs::remove(bin + "/quorvex");
  std::ofstream(bin + "/quorvex") << "#!/bin/sh\necho $$ > '" << companionPid << ".new' && mv '" << companionPid
                                  << ".new' '" << companionPid << "'\nexec sleep 600\n";
  fs::permissions(bin + "/quorvex", fs::perms::owner_all);
  const std::string share = bin + "/share.wav", broken = bin + "/undecodable.wav";
  ASSERT_EQ(mkfifo(share.c_str(), 0644), 0);
  mediatest::WriteSineWav(broken, 1000);
  WriteMusicAtStartSettings(bin);
  data::SqliteDatabase::OpenExisting(bin + "/VN.dll")
      ->Exec("insert into music (name, namepath, status) values ('share', '" + share + "', 0), ('broken', '" + broken +
             "', 0)");

  std::vector<std::string> environment = home.Environment();
  environment.push_back("GST_PLUGIN_FEATURE_RANK=wavparse:NONE");
  Program player(bin + "/ostrovel", environment, home / "player.out");
  ASSERT_TRUE(WaitUntil([&] { return fs::exists(companionPid) || player.WaitFor(0ms); }, 2min))
      << Read(home / "player.out") << Read(bin + "/err.txt");
  const pid_t companion = std::stoi(Read(companionPid));
  EXPECT_TRUE(HasThreadNamed(player.Pid(), "file calls")) << "the share's file holds its call";

  ASSERT_EQ(kill(player.Pid(), SIGTERM), 0);
  const auto status = player.WaitFor(1min);
  EXPECT_TRUE(ExitedWith(status, 0)) << "wait status " << status.value_or(-1);
  EXPECT_EQ(kill(companion, 0), 0) << "the companion ended with the program";
  kill(companion, SIGKILL);
  EXPECT_EQ(os::MutexHolderPid("Ostrovel1"), 0);
  EXPECT_EQ(Read(home / "player.out"), "");
}

}  // namespace

namespace {

using namespace apptest;

std::string Value(data::SqliteDatabase& Db, const std::string& Sql) {
  data::SqliteStatement s(Db, Sql);
  if (!s.Step()) return "";
  data::Value v = s.Column(0);
  if (auto text = std::get_if<std::string>(&v)) return *text;
  if (auto number = std::get_if<int64_t>(&v)) return std::to_string(*number);
  return "";
}

// How far the process has read the file at Path; nullopt while it has no such file open.
std::optional<long long> ReadOffset(pid_t Pid, const std::string& Path) {
  const std::string proc = "/proc/" + std::to_string(Pid);
  std::error_code ec;
  for (const auto& fd : fs::directory_iterator(proc + "/fd", ec)) {
    if (fs::read_symlink(fd.path(), ec) != Path) continue;
    std::istringstream info(Read(proc + "/fdinfo/" + fd.path().filename().string()));
    std::string key;
    long long pos = 0;
    if (info >> key >> pos && key == "pos:") return pos;
  }
  return std::nullopt;
}

// The music of the player started in Home plays from 5 s on; once its start is in the resume
// row and it really plays, the row's place is put back to 0, so that only the end's saving can
// write it again.
class MusicRun {
 public:
  MusicRun(TempHome& Home, std::vector<std::string> Env) : FBin(Home / "bin") {
    std::string path = InstallPlayer(FBin, OSTROVEL_PATH, QUORVEX_PATH);
    FSong = FBin + "/song.wav";
    mediatest::WriteSilentWav(FSong, 60000);
    WriteMusicAtStartSettings(FBin);
    FDb = data::SqliteDatabase::OpenExisting(FBin + "/VN.dll");
    FDb->Exec("insert into music (name, namepath, status) values ('song', '" + FSong + "', 0)");
    FDb->Exec("insert into music_Position (id, FileName, Position, idset) values (" +
              std::to_string(FDb->LastInsertRowId()) + ", 'saved', 5000, 0)");
    FOut = Home / "player.out";
    FPlayer = std::make_unique<Program>(path, Env, FOut);
  }
  // Whether the music started and plays (its place put back to 0 then). The song (16,000 bytes
  // a second) is read as it plays, some 2 s ahead of its place: read up to 9 s, it has played
  // for 2 s at least. Ended before it plays (its file still opening on a busy machine), the
  // program would hold the place it started at, saved already, and have nothing to save.
  bool Started() {
    if (!WaitUntil([&] { return Value(*FDb, "select FileName from music_Position") == FSong || FPlayer->WaitFor(0ms); }))
      return false;
    const long long playedTwoSeconds = 44 + 16000LL * 9;
    if (!WaitUntil([&] { return ReadOffset(FPlayer->Pid(), FSong).value_or(0) >= playedTwoSeconds || FPlayer->WaitFor(0ms); }) ||
        FPlayer->WaitFor(0ms))
      return false;
    FDb->Exec("update music_Position set Position = 0");
    return true;
  }
  // What the end saved: the place it played to, an empty error log and no word on the output.
  void ExpectTheEndSavedThePlace() {
    int place = std::stoi(Value(*FDb, "select Position from music_Position"));
    EXPECT_GE(place, 5000);
    EXPECT_LT(place, 60000);
    EXPECT_FALSE(fs::exists(FBin + "/err.txt")) << Read(FBin + "/err.txt");
    EXPECT_EQ(Read(FOut), "");
  }
  Program& Player() { return *FPlayer; }
  std::string Output() const { return Read(FOut); }

 private:
  std::string FBin, FSong, FOut;
  std::unique_ptr<data::SqliteDatabase> FDb;
  std::unique_ptr<Program> FPlayer;
};

// A logout or a shutdown sends the termination signal while the music plays: the program saves
// the music's place as its close path does, and ends.
TEST(HeadlessRun, TheTerminationSignalSavesTheMusicsPlace) {
  TempHome home;
  MusicRun run(home, home.Environment());
  ASSERT_TRUE(run.Started()) << run.Output();
  ASSERT_EQ(kill(run.Player().Pid(), SIGTERM), 0);
  EXPECT_TRUE(ExitedWith(run.Player().WaitFor(1min), 0));
  run.ExpectTheEndSavedThePlace();
}

// The desktop session ends by its X server going away (a logout): the program saves the music's
// place as its close path does and ends by itself, instead of being ended by the X library.
TEST(DesktopRun, TheDisplayGoingAwaySavesTheMusicsPlace) {
  if (!test::TXvfbServer::Installed()) GTEST_SKIP() << "Xvfb is not installed";
  auto server = std::make_unique<test::TXvfbServer>();
  ASSERT_FALSE(server->Name().empty()) << server->Error();
  TempHome home;
  std::vector<std::string> env = home.Environment();
  env.push_back("DISPLAY=" + server->Name());
  MusicRun run(home, env);
  ASSERT_TRUE(run.Started()) << run.Output();
  server.reset();
  EXPECT_TRUE(ExitedWith(run.Player().WaitFor(1min), 0));
  run.ExpectTheEndSavedThePlace();
}

}  // namespace
