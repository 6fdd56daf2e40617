// A share of which one file or folder hangs while the rest answers, and shares that answer
// slowly, on the real clock: the window's thread takes a road to the share (showing a song in
// its folder, deleting it from the disk, the open dialog listing the share, the folder dialog
// opening a folder of it) while announcements fall due. The tests' file system stands in for
// the share (its holds are what a share's server that went away does to a look; a slow share
// holds each look 0.2-0.6 s, 1-3 s or 2-4 s of real time), the sounds are simulated; everything
// else is the program's own, on real threads and the real clock. The main window is shown, as in
// the shop, and a key is pressed every 50 ms on the window that has the focus (the dialog while
// it is up). Each task's announcement is a file of its own.
//
// With one hung file the announcements are the share's, one every second. A slow share's file
// takes 2-6 s (1-3 s share) or 4-8 s (2-4 s share) to look at and open, so an announcement every
// second is cut short by the next one before its file answers, by the scenario's own making
// ("did not answer before the next broadcast"); each slow share runs three times: the share's
// announcements every second (that artifact), announcements on the local disk every second, and
// the share's announcements every 8 s, each of which has time to open. The 0.2-0.6 s share, each
// look answering within the window's quick wait, runs with the local announcements.
//
// Reported for each: the tasks due while the road ran and after it (until the last one's open
// is over), played on their second, played late once the file answered, logged (of those, cut
// short by the next), lost (none may be), the longest wait of a key press, and what the open
// dialog listed of the share. A word given on the command line runs only the roads whose name
// holds it.
//
// Then two roads with the real sound engine (into the null sink) on a real folder whose files a
// fanotify listener of the bench's own answers slowly or holds (each open and read of them waits
// for its answer; lookups answer at once), the program's looks going to the disk: "slow share,
// real engine": a task on the share every 15 s (1 s files) with a local task 7 s after each and
// a local song playing, each open and read answering 1-3 s late, or 0.5-1.5 s (and again with the
// song on the share too): reported are how many of the share's tasks played, how late, how many were given
// up, how many times each of its files was opened, and how the local tasks fared; "file stops
// while it plays, real engine": an announcement (20 s) whose every call is held from 3 s into its
// play on: the time from the hold to its line in err.txt, the music back and nothing more of it
// played once its file answers. Listening so needs the right to (CAP_SYS_ADMIN); without it these
// roads say so.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "app/Unit1.h"
#include "app/musicset.h"
#include "app/option.h"
#include "app/week.h"
#include "bench/DaySeconds.h"
#include "bench/ShopHome.h"
#include "bench/TaskTally.h"
#include "controls/shell/FcShellOpenForm.h"
#include "platform/classes/Resources.h"
#include "platform/classes/StringList.h"
#include "platform/data/Sqlite.h"
#include "platform/media/FileCalls.h"
#include "platform/os/Input.h"
#include "platform/os/Kernel.h"
#include "platform/rtl/Files.h"
#include "platform/shell/Namespace.h"
#include "platform/media/GstEngine.h"
#include "tests/platform/media/AudioFiles.h"
#include "tests/platform/media/SlowReads.h"
#include "tests/support/HeadlessApp.h"
#include "tests/support/StartTimes.h"
#include "tests/support/SystemServices.h"

namespace {

namespace fs = std::filesystem;
using bench::Hms;
using bench::SecondOfDay;

// How long a dialog is up at least (the road's tasks fall due meanwhile).
constexpr int kDialogSeconds = 8;

// The tests' file system with a share whose every look answers after a while: From to To ms of
// real time (none when To is 0).
class TShareFiles : public test::StalledFiles {
 public:
  void Slow(const std::string& Share, int From, int To) {
    FShare = Share;
    FFrom = From;
    FTo = To;
  }
  void Reach(const std::string& Path, os::TReach What) override {
    if (FTo > 0 && os::PathAtOrBelow(Path, FShare)) {
      std::uniform_int_distribution<int> ms(FFrom, FTo);
      int wait = 0;
      {
        std::lock_guard<std::mutex> lock(FRandomLock);
        wait = ms(FRandom);
      }
      os::TCallHeld held;  // the share holds the look, as a hung one's does, only not for long
      std::this_thread::sleep_for(std::chrono::milliseconds(wait));
    }
    StalledFiles::Reach(Path, What);
  }
  bool MayBlock(const std::string& Path) override {
    return (FTo > 0 && os::PathAtOrBelow(Path, FShare)) || StalledFiles::MayBlock(Path);
  }

 private:
  std::string FShare;
  int FFrom = 0, FTo = 0;
  std::mutex FRandomLock;
  std::mt19937 FRandom{66};
};

// The sound engine's looks go through the file system in force, as the program's do: a slow
// share holds the player's opens as it holds the window's looks.
class TThroughFiles : public test::TStartTimes {
 public:
  using TStartTimes::TStartTimes;
  std::unique_ptr<media::Stream> Open(const std::string& Path) override {
    os::CurrentFileSystem().Reach(Path, os::TReach::Contents);
    return TStartTimes::Open(Path);
  }
  bool Stat(const std::string& Path, struct stat& St) override {
    os::CurrentFileSystem().Reach(Path, os::TReach::Facts);
    return TStartTimes::Stat(Path, St);
  }
  bool MayBlock(const std::string& Path) override { return os::CurrentFileSystem().MayBlock(Path); }
};

// The announcements of a road: their file on the share or on the local disk, how many, and
// how many seconds apart.
struct TTasks {
  bool OnShare = true;
  int Count = 12;
  int Every = 1;
  int Span() const { return (Count - 1) * Every + 1; }
};

struct TRoad {
  std::string Name;
  int SlowFrom, SlowTo;  // the share's answers (ms); 0: it answers at once but for its hung file
  TTasks Tasks;
  // Takes the road; what the open dialog listed, or -1.
  std::function<int(const TTasks&)> Take;
};

// The dialog of a command, cancelled once it has been up kDialogSeconds and the tasks have all
// fallen due; what the open dialog's list showed then (-1 for the folder dialog).
int RunTheDialog(TMenuItem* Command, const TTasks& Tasks) {
  int listed = -1;
  const auto opened = std::chrono::steady_clock::now();
  const auto up = std::chrono::seconds(std::max(kDialogSeconds, Tasks.Span()));
  TTimer closer(nullptr);
  closer.SetInterval(50);
  closer.OnTimer = [&](TObject*) {
    if (std::chrono::steady_clock::now() - opened < up) return;
    if (TFcShellOpenSaveForm* open = Form1->FcOpenDialog1->RunningForm(); open && open->Showing())
      listed = open->ShellList->Items()->Count();
    for (TForm* form : {static_cast<TForm*>(Form1->FcSelectFolderDialog1->RunningForm()),
                        static_cast<TForm*>(Form1->FcOpenDialog1->RunningForm())})
      if (form && form->Showing()) form->SetModalResult(mrCancel);
  };
  Command->Click();
  return listed;
}

// One road; true when no announcement was lost, and each whose file answers at once played on its
// second.
bool RunRoad(const TRoad& Road) {
  test::TSystemServices services;
  TShareFiles files;
  os::SetFileSystem(&files);
  test::THeadlessApp app(test::LocalDateTime(2026, 1, 5, 8, 0, 0), test::THeadlessApp::RealTime);
  TThroughFiles starts(services.Engine);
  media::SetEngine(&starts);
  const std::string dir = app.ExeDir();
  const std::string home = dir + "home", share = home + "/share", hung = share + "/hung.mp3";
  fs::create_directories(home + "/Music");
  fs::create_directories(share + "/Live");
  for (const char* name : {"/b.mp3", "/hung.mp3", "/Live/l.mp3"}) std::ofstream(share + name) << "x";
  // Each task's announcement a file of its own, on the share or on the local disk.
  const std::string tasksDir = Road.Tasks.OnShare ? share : dir + "local";
  fs::create_directories(tasksDir);
  auto notice = [&](int I) { return "notice" + std::to_string(I) + ".wav"; };
  for (int i = 0; i < Road.Tasks.Count; ++i) {
    std::ofstream(tasksDir + "/" + notice(i)) << "n";
    services.Engine.AddFile(tasksDir + "/" + notice(i), 500);
  }
  services.Engine.AddFile(hung, 60000);
  bench::UseHomeWithAShare(home, share);

  const int openSecond = SecondOfDay(Now()) + 3;
  data::CreateDatabase(dir + "VN.dll", std::string(FindResourceFile("schema/VN.sql").View()));
  {
    auto db = data::SqliteDatabase::OpenExisting(dir + "VN.dll");
    for (int i = 0; i < Road.Tasks.Count; ++i)
      db->Exec(
          "insert into db (use, filename, filenameall, status, num, moreplay, bew, ptime, befrom, stardate, "
          "enddate, week, timel) values (1, 'task" +
          std::to_string(i) + "', '" + tasksDir + "/" + notice(i) + "', 0, 0, 0, 0, '" +
          Hms(openSecond + 1 + i * Road.Tasks.Every) + "', 0, '2000-01-01', '2099-12-31', '1 2 3 4 5 6 7', '00:01')");
    db->Exec("insert into musictype (id, name, \"sum\") values (2, 'Share', 1)");
    db->Exec("insert into music (name, namepath, status) values ('hung', '" + hung + "', 2)");
  }
  std::ofstream(dir + "config.ini", std::ios::binary) << "[set]\r\n自动运行=是\r\n广播音量=8\r\n";
  Application->SetTitle("Ostrovel");
  Application->CreateForm(Form1);
  Application->CreateForm(Form2);
  Application->CreateForm(Form3);
  Form1->FcSelectFolderDialog1->SetSelectedPathName(share + "/Live");
  // The main window is up, as in the shop: a key goes to the window that has the focus.
  Form1->Show();
  const std::string oldDir = GetCurrentDir();
  SetCurrentDir(share);
  files.Share(share);
  if (Road.SlowTo > 0) {
    files.Slow(share, Road.SlowFrom, Road.SlowTo);
  } else {
    files.Stall(hung);
    files.Stall(share + "/Live", false);
  }
  app.RunUntilWallTime(TDateTime(std::floor(Now().Value) + openSecond / 86400.0));

  // A key press every 50 ms, to the window that has the focus; the wait of each until the
  // program takes it (the press's time is the message's).
  int pressed = 0, taken = 0;
  int64_t longestWaitMs = 0;
  Application->OnMessage = [&](MSG& Msg, bool&) {
    // A key with no focus window (a dialog being made) comes as a system key.
    if (Msg.message != WM_KEYDOWN && Msg.message != WM_SYSKEYDOWN) return;
    ++taken;
    longestWaitMs = std::max<int64_t>(longestWaitMs, static_cast<DWORD>(GetTickCount() - Msg.time));
  };
  TTimer presser(nullptr);
  presser.SetInterval(50);
  presser.OnTimer = [&](TObject*) {
    for (os::TInputEvent::TKind kind : {os::TInputEvent::KeyDown, os::TInputEvent::KeyUp}) {
      os::TInputEvent key;
      key.Kind = kind;
      key.Key = VK_SHIFT;
      os::PostInput(key);
    }
    ++pressed;
  };
  const auto shareEntries = std::distance(fs::directory_iterator(share), fs::directory_iterator());
  const auto began = std::chrono::steady_clock::now();
  const int listed = Road.Take(Road.Tasks);
  const double roadSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  const int lastDue = openSecond + 1 + (Road.Tasks.Count - 1) * Road.Tasks.Every;
  app.RunUntilWallTime(TDateTime(std::floor(Now().Value) + (lastDue + 2) / 86400.0));
  // The last task's file may still be opening: it plays or fails within the player's limit.
  app.RunUntil([] { return !Form1->MediaPlayer1->Opening(); }, media::kFileTimeLimitMs + 2000);
  presser.SetEnabled(false);
  app.RunFor(200);  // the last presses are taken
  Application->OnMessage = nullptr;
  const int endSecond = SecondOfDay(Now());
  files.AnswerAll();
  media::WaitForFileCalls(20000);
  SetCurrentDir(oldDir);

  TStringList log;
  if (fs::exists(dir + "err.txt")) log.LoadFromFile(dir + "err.txt");
  const bench::TTaskTally tally = bench::TallyTasks(
      openSecond + 1, Road.Tasks.Count, endSecond, [&](int I) { return starts.Of(notice(I)); }, log, Road.Tasks.Every);
  std::printf(
      "%-58s road %4.1f s; due %2d, on their second %2d, late %d (at most %d s), logged %2d (cut by the next "
      "%2d), lost %d (goal: 0); the longest wait of a key press %5lld ms (%d of %d taken)%s\n",
      Road.Name.c_str(), roadSeconds, tally.Due, tally.OnSecond, tally.Late, tally.LateMostS, tally.Logged, tally.Cut,
      tally.Lost, static_cast<long long>(longestWaitMs), taken, pressed,
      listed < 0 ? ""
                 : ("; the dialog listed " + std::to_string(listed) + " of the share's " + std::to_string(shareEntries))
                       .c_str());
  if (log.Count() > 0) std::printf("  err.txt:\n%s", log.Text().c_str());
  media::SetEngine(nullptr);
  shell::SetNamespaceEnvironment({});
  os::SetFileSystem(nullptr);
  Form3 = nullptr;
  Form2 = nullptr;
  Form1 = nullptr;
  // A task whose file answers at once (the local disk's, or the share's but for its hung file)
  // plays on its second; a slow share's as soon as it can; none is lost.
  const bool prompt = !Road.Tasks.OnShare || Road.SlowTo == 0;
  return tally.Lost == 0 && (!prompt || tally.OnSecond == tally.Due);
}

// ---- The real engine on a real share that answers slowly or stops

// A task of the real roads: its name, its file and its second of the day.
struct TRealTask {
  std::string Name, File;
  int Second;
};

// The program with the real sound engine (into the null sink), its looks going to the disk, the
// tasks and a song of 5 min in its schedule, music on at its start; made, and ended, around a road.
class TRealProgram {
 public:
  TRealProgram() {
    os::SetFileSystem(nullptr);
    media::SetEngine(&Starts);
  }
  ~TRealProgram() {
    media::WaitForFileCalls(20000);
    media::SetEngine(nullptr);
    Form3 = nullptr;
    Form2 = nullptr;
    Form1 = nullptr;
  }
  const std::string& Dir() const { return App.ExeDir(); }
  void Start(const std::vector<TRealTask>& Tasks, const std::string& Song) {
    data::CreateDatabase(Dir() + "VN.dll", std::string(FindResourceFile("schema/VN.sql").View()));
    {
      auto db = data::SqliteDatabase::OpenExisting(Dir() + "VN.dll");
      for (const TRealTask& t : Tasks)
        db->Exec("insert into db (use, filename, filenameall, status, num, moreplay, bew, ptime, befrom, stardate, "
                 "enddate, week, timel) values (1, '" + t.Name + "', '" + t.File + "', 0, 0, 0, 0, '" +
                 Hms(t.Second) + "', 0, '2000-01-01', '2099-12-31', '1 2 3 4 5 6 7', '00:01')");
      db->Exec("insert into music (name, namepath, status) values ('song', '" + Song + "', 0)");
    }
    std::ofstream(Dir() + "config.ini", std::ios::binary)
        << "[set]\r\n自动运行=是\r\n广播音量=8\r\n音乐音量=5\r\n播放时暂停音乐=是\r\n播放完播放音乐=是\r\n"
           "随程序启动播放音乐时间段=是\r\n播放音乐启动时间段起=00:00:00\r\n播放音乐启动时间段止=23:59:59\r\n";
    Application->SetTitle("Ostrovel");
    Application->CreateForm(Form1);
    Application->CreateForm(Form2);
    Application->CreateForm(Form3);
  }
  // err.txt.
  std::string Log() {
    TStringList log;
    if (fs::exists(Dir() + "err.txt")) log.LoadFromFile(Dir() + "err.txt");
    return log.Text();
  }
  // When the file Name first played (its streams' first plays), by the wall clock.
  std::vector<TDateTime> PlaysOf(const std::string& Name) const {
    std::vector<TDateTime> out;
    for (const auto& [name, at] : Starts.StartTimes)
      if (name == Name) out.push_back(at);
    return out;
  }

  test::TSystemServices Services;
  test::THeadlessApp App{test::LocalDateTime(2026, 1, 5, 8, 0, 0), test::THeadlessApp::RealTime};
  media::GstEngine Engine{media::GstEngine::Output::Null};
  test::TStartTimes Starts{Engine};
};

// Seconds from the second of the day Second to the wall time At.
double SecondsAfter(int Second, TDateTime At) { return (At.Value - std::floor(At.Value)) * 86400.0 - Second; }

std::string Figures(std::vector<double> Values) {
  if (Values.empty()) return "none";
  std::sort(Values.begin(), Values.end());
  char text[96];
  std::snprintf(text, sizeof text, "%.1f-%.1f s (median %.1f s)", Values.front(), Values.back(),
                Values[Values.size() / 2]);
  return text;
}

// How a slow share of the real roads answers: each open, and each read that its client does not
// keep (ReadAhead: TSlowReads), MinMs to MaxMs late; Tasks on it, one Every s, a local task
// LocalAfter s after each.
struct TSlowShareRoad {
  std::string Name;
  int ReadAhead, Tasks, Every, LocalAfter;
  int MinMs = 1000, MaxMs = 3000;
};

// The tasks of Road; the song local or on the share too. True when every task played.
bool SlowShareWithTheRealEngine(const TSlowShareRoad& Road, bool SongOnTheShare) {
  const int kTasks = Road.Tasks;
  TRealProgram program;
  const std::string share = program.Dir() + "share", local = program.Dir() + "local";
  fs::create_directories(share);
  fs::create_directories(local);
  const std::string song = (SongOnTheShare ? share : local) + "/song.wav";
  mediatest::WriteSilentWav(song, 5 * 60 * 1000);
  const int first = SecondOfDay(Now()) + 8;
  std::vector<TRealTask> tasks;
  for (int i = 0; i < kTasks; ++i) {
    tasks.push_back({"s" + std::to_string(i), share + "/s" + std::to_string(i) + ".wav", first + Road.Every * i});
    tasks.push_back(
        {"l" + std::to_string(i), local + "/l" + std::to_string(i) + ".wav", first + Road.Every * i + Road.LocalAfter});
  }
  for (const TRealTask& t : tasks) mediatest::WriteSineWav(t.File, 1000, 44100);
  std::mt19937 random(71);
  std::mutex randomLock;
  mediatest::TSlowReads slow(
      share,
      [&] {
        std::lock_guard<std::mutex> lock(randomLock);
        return std::uniform_int_distribution<int>(Road.MinMs, Road.MaxMs)(random);
      },
      Road.ReadAhead);
  const std::string name = Road.Name + (SongOnTheShare ? ", the song on it too" : "");
  if (!slow.Listening()) {
    std::printf("%s: cannot listen to the file system here (fanotify needs CAP_SYS_ADMIN): skipped\n", name.c_str());
    return true;
  }
  program.Start(tasks, song);
  program.App.RunUntilWallTime(TDateTime(std::floor(Now().Value) + (tasks.back().Second + Road.Every) / 86400.0));
  const std::string log = program.Log();
  int sharePlayed = 0, shareGivenUp = 0, localOnSecond = 0;
  std::vector<double> shareLate, localLate;
  std::map<int, int> opensPerFile;
  for (const TRealTask& t : tasks) {
    const std::vector<TDateTime> plays = program.PlaysOf(t.File.substr(t.File.rfind('/') + 1));
    const bool onShare = t.Name[0] == 's';
    if (onShare) {
      ++opensPerFile[slow.OpensOf(t.File)];
      shareGivenUp += log.find(" " + t.Name + " ") != std::string::npos;
    }
    if (plays.empty()) continue;
    const double late = SecondsAfter(t.Second, plays.front());
    if (onShare) {
      ++sharePlayed;
      shareLate.push_back(late);
    } else {
      localOnSecond += late < 1.0;
      localLate.push_back(late);
    }
  }
  std::string opens;
  for (const auto& [count, files] : opensPerFile)
    opens += (opens.empty() ? "" : ", ") + std::to_string(files) + " file(s) opened " + std::to_string(count) + " time(s)";
  std::printf("%s: share's tasks %d, played %d, late %s, given up %d; %s; local tasks %d, on their second %d (late %s); "
              "calls answered %d\n",
              name.c_str(), kTasks, sharePlayed, Figures(shareLate).c_str(), shareGivenUp, opens.c_str(), kTasks,
              localOnSecond, Figures(localLate).c_str(), slow.Answered());
  if (!log.empty()) std::printf("  err.txt:\n%s", log.c_str());
  return sharePlayed == kTasks && localOnSecond == kTasks;
}

// Announcements of 20 s on a share, each in a folder of its own, whose every call is held from
// 3 s into its play on (the sound stands still once what was read ahead is played), each let go
// once its line is in err.txt. True when each was given up and the music came back.
bool AFileThatStopsWhilePlaying() {
  constexpr int kTrials = 3;
  const char* name = "file stops while it plays, real engine";
  TRealProgram program;
  const std::string local = program.Dir() + "local";
  fs::create_directories(local);
  const std::string song = local + "/song.wav";
  mediatest::WriteSilentWav(song, 5 * 60 * 1000);
  const int first = SecondOfDay(Now()) + 5;
  std::vector<TRealTask> tasks;
  for (int i = 0; i < kTrials; ++i) {
    const std::string folder = program.Dir() + "share" + std::to_string(i);
    fs::create_directories(folder);
    tasks.push_back({"t" + std::to_string(i), folder + "/t" + std::to_string(i) + ".wav", first + 30 * i});
    mediatest::WriteSineWav(tasks.back().File, 20000, 44100);
  }
  program.Start(tasks, song);
  bool sound = true;
  for (const TRealTask& t : tasks) {
    std::atomic<bool> holding{false};
    mediatest::TSlowReads reads(fs::path(t.File).parent_path().string(), [&] { return holding ? -1 : 0; });
    if (!reads.Listening()) {
      std::printf("%s: cannot listen to the file system here (fanotify needs CAP_SYS_ADMIN): skipped\n", name);
      return true;
    }
    const std::string file = t.File.substr(t.File.rfind('/') + 1);
    program.App.RunUntil([&] { return !program.PlaysOf(file).empty(); }, 40000);
    program.App.RunFor(3000);
    holding = true;
    const auto heldAt = std::chrono::steady_clock::now();
    const std::string errTxt = program.Dir() + "err.txt";
    const uintmax_t logged = fs::exists(errTxt) ? fs::file_size(errTxt) : 0;
    const bool given = program.App.RunUntil(
        [&] { return fs::exists(errTxt) && fs::file_size(errTxt) > logged; }, 30000);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - heldAt).count();
    program.App.RunFor(500);
    const bool musicBack = Form1->MediaPlayer2->Mode() == mpPlaying && !Form1->Timer1->Enabled();
    const int held = reads.Held();
    reads.Release();
    program.App.RunFor(3000);
    const size_t playsAfter = program.PlaysOf(file).size() - 1;
    std::printf("%s: %s held 3 s into its play (%d reads held): %s %.1f s after the hold; music back %s; plays of it "
                "after its file answered %zu\n",
                name, t.Name.c_str(), held, given ? "logged" : "NOT logged within 30 s", seconds, musicBack ? "yes" : "NO",
                playsAfter);
    sound = sound && given && musicBack && playsAfter == 0;
  }
  const std::string log = program.Log();
  if (!log.empty()) std::printf("  err.txt:\n%s", log.c_str());
  return sound;
}

}  // namespace

int main(int argc, char** argv) {
  const TTasks shareEverySecond;
  std::vector<TRoad> roads = {
      {"show the hung song in its folder", 0, 0, shareEverySecond,
       [](const TTasks&) {
         MakeForm<TForm5>(Form1)->Show();
         Form5->ADOQuery2->Locate("name", "Share", 0);
         Application->ProcessMessages();
         Form5->N10->Click();
         return -1;
       }},
      {"delete the hung song from the disk", 0, 0, shareEverySecond,
       [](const TTasks&) {
         Form1->DBGridGd3->SelectedRows()->SetCurrentRowSelected(true);
         Form1->N21->Click();
         return -1;
       }},
      {"open dialog, a file's facts hang", 0, 0, shareEverySecond,
       [](const TTasks& t) { return RunTheDialog(Form1->N13, t); }},
      {"folder dialog, a folder's listing hangs", 0, 0, shareEverySecond,
       [](const TTasks& t) { return RunTheDialog(Form1->N19, t); }},
  };
  auto seconds = [](int Ms) {
    char text[16];
    std::snprintf(text, sizeof text, "%g", Ms / 1000.0);
    return std::string(text);
  };
  // A share answering within the quick wait, each look a while all the same: the local tasks
  // due while the dialog looks at it again and again play on their second.
  const TTasks localEverySecond{false, 12, 1};
  for (auto [from, to] : {std::pair{200, 600}, std::pair{1000, 3000}, std::pair{2000, 4000}}) {
    const std::string share = "open dialog, share answers in " + seconds(from) + "-" + seconds(to) + " s; ";
    for (auto [tasks, what] :
         {std::pair{shareEverySecond, "its tasks every 1 s"}, std::pair{localEverySecond, "local tasks every 1 s"},
          std::pair{TTasks{true, 4, 8}, "its tasks every 8 s"}})
      if (to >= 1000 || !tasks.OnShare)
        roads.push_back({share + what, from, to, tasks, [](const TTasks& t) { return RunTheDialog(Form1->N13, t); }});
  }
  bool sound = true;
  for (const TRoad& road : roads)
    if (argc < 2 || road.Name.find(argv[1]) != std::string::npos) sound = RunRoad(road) && sound;
  auto chosen = [&](const std::string& Name) { return argc < 2 || Name.find(argv[1]) != std::string::npos; };
  const TSlowShareRoad slowShares[] = {
      {"slow share, real engine: each open and each 64 KB read 1-3 s; its tasks every 15 s, local ones between", 16,
       12, 15, 7},
      {"slow share, real engine: each open and read call 1-3 s, no client cache; its tasks every 30 s", 1, 8, 30, 25},
      {"slow share, real engine: each open and each 64 KB read 0.5-1.5 s; its tasks every 15 s, local ones between",
       16, 12, 15, 7, 500, 1500},
  };
  for (const TSlowShareRoad& road : slowShares)
    if (chosen(road.Name))
      for (const bool songOnTheShare : {false, true}) sound = SlowShareWithTheRealEngine(road, songOnTheShare) && sound;
  if (chosen("file stops while it plays, real engine")) sound = AFileThatStopsWhilePlaying() && sound;
  return sound ? 0 : 1;
}
