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
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <thread>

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
  return sound ? 0 : 1;
}
