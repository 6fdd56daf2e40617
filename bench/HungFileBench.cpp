// A share of which one file or folder hangs while the rest answers, and shares that answer
// slowly, on the real clock: the window's thread takes a road to the share (showing a song in
// its folder, deleting it from the disk, the open dialog listing the share, the folder dialog
// opening a folder of it) while an announcement of the same share falls due every second. The
// tests' file system stands in for the share (its holds are what a share's server that went
// away does to a look; a slow share answers each look after 1-3 s or 2-4 s of real time), the
// sounds are simulated; everything else is the program's own, on real threads and the real
// clock. Reported for each: the tasks due while the road ran and after it, played on their
// second, logged, lost (none may be), and the longest wait of a key press on the window.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <deque>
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
#include "bench/TaskTally.h"
#include "platform/classes/Resources.h"
#include "platform/classes/StringList.h"
#include "platform/data/Sqlite.h"
#include "platform/media/FileCalls.h"
#include "platform/os/Input.h"
#include "platform/rtl/Files.h"
#include "platform/shell/Namespace.h"
#include "tests/support/HeadlessApp.h"
#include "tests/support/StartTimes.h"
#include "tests/support/SystemServices.h"

namespace {

namespace fs = std::filesystem;
using bench::Hms;
using bench::SecondOfDay;

constexpr int kTasks = 12;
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

struct TRoad {
  const char* Name;
  int SlowFrom, SlowTo;  // the share's answers (ms); 0: it answers at once but for its hung file
  std::function<void()> Take;
};

// The dialog of a command, cancelled kDialogSeconds after it opened.
void RunTheDialog(TMenuItem* Command) {
  const auto opened = std::chrono::steady_clock::now();
  TTimer closer(nullptr);
  closer.SetInterval(50);
  closer.OnTimer = [&](TObject*) {
    if (std::chrono::steady_clock::now() - opened < std::chrono::seconds(kDialogSeconds)) return;
    for (TForm* form : {static_cast<TForm*>(Form1->FcSelectFolderDialog1->RunningForm()),
                        static_cast<TForm*>(Form1->FcOpenDialog1->RunningForm())})
      if (form && form->Showing()) form->SetModalResult(mrCancel);
  };
  Command->Click();
}

// The window a key press goes to now: the dialog's, else the main window.
HWND KeyWindow() {
  for (TForm* form : {static_cast<TForm*>(Form1->FcSelectFolderDialog1->RunningForm()),
                      static_cast<TForm*>(Form1->FcOpenDialog1->RunningForm())})
    if (form && form->HandleAllocated()) return form->Handle();
  return Form1->Handle();
}

// One road; true when no announcement whose file answers was lost.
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
  const std::string notice = share + "/notice.wav";
  std::ofstream(notice) << "n";
  services.Engine.AddFile(notice, 500);
  services.Engine.AddFile(hung, 60000);
  shell::NamespaceEnvironment env;
  env.home = env.desktop = env.documents = home;
  env.music = home + "/Music";
  env.user = "shop";
  env.mounts = std::vector<shell::MountEntry>{{"/", "ext4", "/dev/sda1", false}, {share, "cifs", "//nas/music", false}};
  shell::SetNamespaceEnvironment(env);

  const int openSecond = SecondOfDay(Now()) + 3;
  data::CreateDatabase(dir + "VN.dll", std::string(FindResourceFile("schema/VN.sql").View()));
  {
    auto db = data::SqliteDatabase::OpenExisting(dir + "VN.dll");
    for (int i = 0; i < kTasks; ++i)
      db->Exec("insert into db (use, filename, filenameall, status, num, moreplay, bew, ptime, befrom, stardate, "
               "enddate, week, timel) values (1, 'task" + std::to_string(i) + "', '" + notice + "', 0, 0, 0, 0, '" +
               Hms(openSecond + 1 + i) + "', 0, '2000-01-01', '2099-12-31', '1 2 3 4 5 6 7', '00:01')");
    db->Exec("insert into musictype (id, name, \"sum\") values (2, 'Share', 1)");
    db->Exec("insert into music (name, namepath, status) values ('hung', '" + hung + "', 2)");
  }
  std::ofstream(dir + "config.ini", std::ios::binary) << "[set]\r\n自动运行=是\r\n广播音量=8\r\n";
  Application->SetTitle("Ostrovel");
  Application->CreateForm(Form1);
  Application->CreateForm(Form2);
  Application->CreateForm(Form3);
  Form1->FcSelectFolderDialog1->SetSelectedPathName(share + "/Live");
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

  // A key press every 50 ms, on the dialog or the main window; the wait of each until the
  // program takes it.
  std::deque<std::chrono::steady_clock::time_point> pressed;
  double longestWaitMs = 0;
  Application->OnMessage = [&](MSG& Msg, bool&) {
    if (Msg.message != WM_KEYDOWN || pressed.empty()) return;
    longestWaitMs = std::max(longestWaitMs, std::chrono::duration<double, std::milli>(
                                                std::chrono::steady_clock::now() - pressed.front()).count());
    pressed.pop_front();
  };
  TTimer presser(nullptr);
  presser.SetInterval(50);
  presser.OnTimer = [&](TObject*) {
    for (os::TInputEvent::TKind kind : {os::TInputEvent::KeyDown, os::TInputEvent::KeyUp}) {
      os::TInputEvent key;
      key.Kind = kind;
      key.Key = VK_SHIFT;
      key.Wnd = KeyWindow();
      os::PostInput(key);
    }
    pressed.push_back(std::chrono::steady_clock::now());
  };
  const auto began = std::chrono::steady_clock::now();
  Road.Take();
  const double roadSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  const int lastSecond = openSecond + kTasks;
  app.RunUntilWallTime(TDateTime(std::floor(Now().Value) + (lastSecond + 2) / 86400.0));
  presser.SetEnabled(false);
  app.RunFor(200);  // the last presses are taken
  Application->OnMessage = nullptr;
  files.AnswerAll();
  media::WaitForFileCalls(20000);
  SetCurrentDir(oldDir);

  TStringList log;
  if (fs::exists(dir + "err.txt")) log.LoadFromFile(dir + "err.txt");
  const bench::TTaskTally tally = bench::TallyTasks(openSecond + 1, kTasks, lastSecond, starts.Of("notice.wav"), log);
  std::printf("%-34s road %4.1f s; tasks due %d, played on their second %d, logged %d, lost %d (goal: 0); "
              "the longest wait of a key press %.0f ms\n",
              Road.Name, roadSeconds, tally.Due, tally.OnSecond, tally.Logged, tally.Lost, longestWaitMs);
  if (log.Count() > 0) std::printf("  err.txt:\n%s", log.Text().c_str());
  media::SetEngine(nullptr);
  shell::SetNamespaceEnvironment({});
  os::SetFileSystem(nullptr);
  Form3 = nullptr;
  Form2 = nullptr;
  Form1 = nullptr;
  return tally.Lost == 0;
}

}  // namespace

int main() {
  const std::vector<TRoad> roads = {
      {"show the hung song in its folder", 0, 0,
       [] {
         MakeForm<TForm5>(Form1)->Show();
         Form5->ADOQuery2->Locate("name", "Share", 0);
         Application->ProcessMessages();
         Form5->N10->Click();
       }},
      {"delete the hung song from the disk", 0, 0,
       [] {
         Form1->DBGridGd3->SelectedRows()->SetCurrentRowSelected(true);
         Form1->N21->Click();
       }},
      {"open dialog, a file's facts hang", 0, 0, [] { RunTheDialog(Form1->N13); }},
      {"folder dialog, a folder's listing hangs", 0, 0, [] { RunTheDialog(Form1->N19); }},
      {"open dialog, share answers in 1-3 s", 1000, 3000, [] { RunTheDialog(Form1->N13); }},
      {"open dialog, share answers in 2-4 s", 2000, 4000, [] { RunTheDialog(Form1->N13); }},
  };
  bool sound = true;
  for (const TRoad& road : roads) sound = RunRoad(road) && sound;
  return sound ? 0 : 1;
}
