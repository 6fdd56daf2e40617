// The music list's dialogs over a share that stops answering, on the real clock with the disk's
// own file system: a fanotify listener of the bench's own holds every open of the share's folder
// and of its files unanswered, as a share whose server went away holds them (what the kernel
// keeps of it, its attributes, still answers), until the bench lets the share go. Listening so
// needs the right to (CAP_SYS_ADMIN); without it the bench says so and ends.
//
// Each dialog opens on a whole second where the user left it ("添加整个文件夹": the folder dialog at
// Music, beside the share; "添加文件": the open dialog in the share), an announcement falls due
// every second from the next one on, and a key is pressed on the dialog every 50 ms; the dialog
// is cancelled 8 s after it opened. Reported: the tasks due while it was up, those played on
// their second, logged and lost (none may be), the longest wait of a key press, the process's
// threads before and at the peak, and when the dialog showed.
//
// Then the open dialog left in a share of 20 songs whose every look (getattr, readdir, access,
// statfs) answers 4–4.9 s later, each on its own: a FUSE file system of the bench's own (mounting
// it needs root; without it that is skipped). Reported: how many of the songs it lists, what it
// shows in their place, and when it showed; it is cancelled once it has.
//
// Last, the open dialog in Music sent to that share by its path typed and Enter, and left while
// the share is listed: how many listings one request makes, and how soon Escape, Cancel or the
// window's close is taken ("sent" runs only that).

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "app/Unit1.h"
#include "app/option.h"
#include "app/week.h"
#include "bench/DaySeconds.h"
#include "bench/ShopHome.h"
#include "bench/SlowFuseShare.h"
#include "bench/TaskTally.h"
#include "platform/classes/Resources.h"
#include "platform/classes/StringList.h"
#include "platform/data/Sqlite.h"
#include "platform/media/FileCalls.h"
#include "platform/os/FileSystem.h"
#include "platform/os/Input.h"
#include "platform/rtl/Files.h"
#include "platform/shell/Namespace.h"
#include "tests/support/HeadlessApp.h"
#include "tests/support/HeldShare.h"
#include "tests/support/InputDriver.h"
#include "tests/support/StartTimes.h"
#include "tests/support/SystemServices.h"

namespace {

namespace fs = std::filesystem;
using bench::Hms;
using bench::SecondOfDay;

constexpr int kTasks = 10;
constexpr int kDialogSeconds = 8;

int ThreadsNow() {
  int count = 0;
  for (const auto& entry : fs::directory_iterator("/proc/self/task")) count += entry.is_directory();
  return count;
}

// The player's services and headless application on the real clock, its looks going to the
// disk, as in the shop; only the sounds are simulated.
struct TShopOnDisk {
  TShopOnDisk() {
    os::SetFileSystem(nullptr);
    media::SetEngine(&Starts);
  }
  test::TSystemServices Services;
  test::THeadlessApp App{test::LocalDateTime(2026, 1, 5, 8, 0, 0), test::THeadlessApp::RealTime};
  test::TStartTimes Starts{Services.Engine};
};

// One dialog over the held share; true when no announcement was lost.
bool DialogOverAHeldShare(bool Folder) {
  const char* name = Folder ? "folder dialog" : "open dialog";
  TShopOnDisk shop;
  test::THeadlessApp& app = shop.App;
  test::TStartTimes& starts = shop.Starts;
  const std::string dir = app.ExeDir();
  const std::string home = dir + "home", share = home + "/share";
  fs::create_directories(home + "/Music");
  fs::create_directories(share + "/Live");
  std::ofstream(share + "/b.mp3") << "b";
  bench::UseHomeWithAShare(home, share);
  const std::string notice = dir + "notice.wav";
  std::ofstream(notice) << "n";
  shop.Services.Engine.AddFile(notice, 500);

  // The dialog opens on a whole second, the announcements from the next one on.
  const int openSecond = SecondOfDay(Now()) + 3;
  data::CreateDatabase(dir + "VN.dll", std::string(FindResourceFile("schema/VN.sql").View()));
  {
    auto db = data::SqliteDatabase::OpenExisting(dir + "VN.dll");
    for (int i = 0; i < kTasks; ++i)
      db->Exec("insert into db (use, filename, filenameall, status, num, moreplay, bew, ptime, befrom, stardate, "
               "enddate, week, timel) values (1, 'task" + std::to_string(i) + "', '" + notice + "', 0, 0, 0, 0, '" +
               Hms(openSecond + 1 + i) + "', 0, '2000-01-01', '2099-12-31', '1 2 3 4 5 6 7', '00:01')");
  }
  std::ofstream(dir + "config.ini", std::ios::binary) << "[set]\r\n自动运行=是\r\n广播音量=8\r\n";
  Application->SetTitle("Ostrovel");
  Application->CreateForm(Form1);
  Application->CreateForm(Form2);
  Application->CreateForm(Form3);
  Form1->FcSelectFolderDialog1->SetSelectedPathName(home + "/Music");
  const std::string oldDir = GetCurrentDir();
  SetCurrentDir(share);

  test::THeldShare hold(share);
  if (!hold.Holding()) {
    std::printf("%s over a held share: cannot listen to the file system here (fanotify needs CAP_SYS_ADMIN): skipped\n",
                name);
    SetCurrentDir(oldDir);
    return true;
  }
  app.RunUntilWallTime(TDateTime(std::floor(Now().Value) + openSecond / 86400.0));

  // A key press on the dialog every 50 ms; the wait of each until the program takes it.
  std::deque<std::chrono::steady_clock::time_point> pressed;
  double longestWaitMs = 0;
  int threadsBefore = ThreadsNow(), threadsPeak = threadsBefore;
  std::string shownAt;
  Form1->FcSelectFolderDialog1->OnFormShow = [&](TObject*) { shownAt = FormatDateTime("hh:nn:ss.zzz", Now()); };
  Form1->FcOpenDialog1->OnFormShow = Form1->FcSelectFolderDialog1->OnFormShow;
  Application->OnMessage = [&](MSG& Msg, bool&) {
    if (Msg.message != WM_KEYDOWN || pressed.empty()) return;
    longestWaitMs = std::max(longestWaitMs, std::chrono::duration<double, std::milli>(
                                                std::chrono::steady_clock::now() - pressed.front()).count());
    pressed.pop_front();
  };
  TTimer ticker(nullptr);
  ticker.SetInterval(50);
  const auto opened = std::chrono::steady_clock::now();
  ticker.OnTimer = [&](TObject*) {
    threadsPeak = std::max(threadsPeak, ThreadsNow());
    TForm* form = Folder ? static_cast<TForm*>(Form1->FcSelectFolderDialog1->RunningForm())
                         : static_cast<TForm*>(Form1->FcOpenDialog1->RunningForm());
    if (!form || !form->HandleAllocated()) return;
    if (std::chrono::steady_clock::now() - opened > std::chrono::seconds(kDialogSeconds)) {
      form->SetModalResult(mrCancel);
      return;
    }
    for (os::TInputEvent::TKind kind : {os::TInputEvent::KeyDown, os::TInputEvent::KeyUp}) {
      os::TInputEvent key;
      key.Kind = kind;
      key.Key = VK_SHIFT;
      key.Wnd = form->Handle();
      os::PostInput(key);
    }
    pressed.push_back(std::chrono::steady_clock::now());
  };
  if (Folder) Form1->N19->Click();
  else Form1->N13->Click();
  ticker.SetEnabled(false);
  Application->OnMessage = nullptr;
  const int closeSecond = SecondOfDay(Now());
  app.RunUntilWallTime(TDateTime(std::floor(Now().Value) + (openSecond + kTasks + 2) / 86400.0));
  const int held = hold.Held();
  hold.Release();
  media::WaitForFileCalls(20000);
  SetCurrentDir(oldDir);

  TStringList log;
  if (fs::exists(dir + "err.txt")) log.LoadFromFile(dir + "err.txt");
  const bench::TTaskTally tally = bench::TallyTasks(openSecond + 1, kTasks, closeSecond, starts.Of("notice.wav"), log);
  std::printf("%s over a held share: opened %s, showed %s, cancelled %s; opens of the share held %d\n", name,
              Hms(openSecond).c_str(), shownAt.c_str(), Hms(closeSecond).c_str(), held);
  std::printf("%s over a held share: tasks due while it was up %d, played on their second %d, late %d, logged %d, "
              "lost %d (goal: 0)\n",
              name, tally.Due, tally.OnSecond, tally.Late, tally.Logged, tally.Lost);
  std::printf("%s over a held share: the longest wait of a key press %.0f ms; threads before %d, at the peak %d\n", name,
              longestWaitMs, threadsBefore, threadsPeak);
  if (log.Count() > 0) std::printf("%s over a held share: err.txt:\n%s", name, log.Text().c_str());
  media::SetEngine(nullptr);
  shell::SetNamespaceEnvironment({});
  Form3 = nullptr;
  Form2 = nullptr;
  Form1 = nullptr;
  return tally.Lost == 0;
}

// The shop on the disk with a home whose share, a FUSE file system of the bench's own, shows 20
// songs, every look there answering 4-4.9 s late (Seed picks the delays); the player's windows
// made. Mounted() tells whether the share could be mounted.
struct TShopWithASlowShare {
  static constexpr int kSongs = 20;
  explicit TShopWithASlowShare(unsigned Seed)
      : Dir(Shop.App.ExeDir()), Home(Dir + "home"), Share(Home + "/share"), Source(Dir + "source") {
    fs::create_directories(Home + "/Music");
    fs::create_directories(Share);
    fs::create_directories(Source);
    for (int i = 0; i < kSongs; ++i) std::ofstream(Source + "/song" + std::to_string(i) + ".wav") << "w";
    bench::UseHomeWithAShare(Home, Share);
    data::CreateDatabase(Dir + "VN.dll", std::string(FindResourceFile("schema/VN.sql").View()));
    std::ofstream(Dir + "config.ini", std::ios::binary) << "[set]\r\n自动运行=是\r\n";
    Application->SetTitle("Ostrovel");
    Application->CreateForm(Form1);
    Application->CreateForm(Form2);
    Application->CreateForm(Form3);
    Slow = std::make_unique<bench::TSlowFuseShare>(
        Source, Share, [random = std::mt19937(Seed), delays = std::uniform_int_distribution<int>(40, 49)]() mutable {
          return 100 * delays(random);
        });
  }
  ~TShopWithASlowShare() {
    SetCurrentDir(OldDir);
    Slow.reset();
    media::WaitForFileCalls(20000);
    media::SetEngine(nullptr);
    shell::SetNamespaceEnvironment({});
    Form3 = nullptr;
    Form2 = nullptr;
    Form1 = nullptr;
  }
  bool Mounted() const { return Slow->Mounted(); }

  TShopOnDisk Shop;
  const std::string Dir, Home, Share, Source;
  const std::string OldDir = GetCurrentDir();
  std::unique_ptr<bench::TSlowFuseShare> Slow;
};

// The open dialog over a share of slow looks; true when it listed every song.
bool OpenDialogOverASlowShare() {
  const char* name = "open dialog over a share whose every look takes 4-4.9 s";
  TShopWithASlowShare shop(71);
  if (!shop.Mounted()) {
    std::printf("%s: cannot mount a FUSE file system here (needs root and /dev/fuse): skipped\n", name);
    return true;
  }
  SetCurrentDir(shop.Share);
  int listed = -1;
  std::string shown;
  double showedAfter = 0;
  const auto opened = std::chrono::steady_clock::now();
  Form1->FcOpenDialog1->OnFormShow = [&](TObject*) {
    showedAfter = std::chrono::duration<double>(std::chrono::steady_clock::now() - opened).count();
  };
  TTimer ticker(nullptr);
  ticker.SetInterval(50);
  ticker.OnTimer = [&](TObject*) {
    TFcShellOpenSaveForm* form = Form1->FcOpenDialog1->RunningForm();
    if (!form || !form->Showing() || form->ModalResult() != mrNone) return;
    listed = form->ShellList->Items()->Count();
    shown = form->ShellList->FillError();
    form->SetModalResult(mrCancel);
  };
  Form1->N13->Click();
  ticker.SetEnabled(false);
  std::printf("%s: listed %d of %d songs, showed %.1f s after it was asked for; looks answered slowly %d\n", name,
              listed, TShopWithASlowShare::kSongs, showedAfter, shop.Slow->SlowLooks());
  if (!shown.empty()) std::printf("%s: shown in their place: %s\n", name, shown.c_str());
  return listed == TShopWithASlowShare::kSongs;
}

// The path of the share of 20 songs whose every look takes 4-4.9 s typed into the open dialog (left
// in Music) and Enter pressed: the share is listed once for that request; the user leaves the
// dialog (Escape, Cancel, the window's close) 40 s after Enter, while the listing goes on. Reported
// for each: the listings of the share, how long after the leave the dialog closed, the share's
// looks in the 10 s after; without a leave, when the songs were listed, and the listings a minute
// later. True when each leave closed the dialog within 5 s and the share was listed once.
bool OpenDialogSentToASlowShareAndLeft() {
  const char* name = "open dialog sent to a share whose every look takes 4-4.9 s";
  bool sound = true;
  for (const std::string leave : {"", "Escape", "Cancel", "close"}) {
    TShopWithASlowShare shop(76);
    if (!shop.Mounted()) {
      std::printf("%s: cannot mount a FUSE file system here (needs root and /dev/fuse): skipped\n", name);
      break;
    }
    bench::TSlowFuseShare& slow = *shop.Slow;
    SetCurrentDir(shop.Home + "/Music");
    using TClock = std::chrono::steady_clock;
    auto seconds = [](TClock::duration D) { return std::chrono::duration<double>(D).count(); };
    TClock::time_point enter{}, left{}, listedAt{};
    // The listings made before OK's check of the typed path began (the hidden tree's look at
    // whether the share holds folders, as the dialog opened) are not the request's.
    int listingsBefore = -1, listingsAtLeave = -1, listingsListed = -1;
    test::TInputDriver input;
    Form1->FcOpenDialog1->OnFormShow = [&](TObject*) {
      input.Type(shop.Share + "/");
      input.Key(VK_RETURN);
      enter = TClock::now();
    };
    TTimer ticker(nullptr);
    ticker.SetInterval(50);
    ticker.OnTimer = [&](TObject*) {
      TFcShellOpenSaveForm* form = Form1->FcOpenDialog1->RunningForm();
      if (!form || !form->HandleAllocated() || enter == TClock::time_point{}) return;
      if (listingsBefore < 0 && form->ModalResult() == mrOk) listingsBefore = slow.Listings();
      const TClock::time_point now = TClock::now();
      if (leave.empty()) {
        if (listedAt == TClock::time_point{} && form->ShellList->Items()->Count() == TShopWithASlowShare::kSongs) {
          listedAt = now;
          listingsListed = slow.Listings() - listingsBefore;
        } else if (listedAt != TClock::time_point{} && now - listedAt > std::chrono::seconds(60)) {
          form->SetModalResult(mrCancel);
        }
        return;
      }
      if (left != TClock::time_point{} || now - enter < std::chrono::seconds(40)) return;
      left = now;
      listingsAtLeave = slow.Listings() - listingsBefore;
      if (leave == "Escape") {
        input.Key(VK_ESCAPE);
      } else if (leave == "Cancel") {
        input.Click(form->btnCancel->Handle());
      } else {
        os::TInputEvent close;
        close.Kind = os::TInputEvent::Close;
        close.Wnd = form->Handle();
        os::PostInput(close);
      }
    };
    Form1->N13->Click();
    const TClock::time_point closed = TClock::now();
    ticker.SetEnabled(false);
    const int looksAtClose = slow.SlowLooks();
    std::this_thread::sleep_for(std::chrono::seconds(10));
    if (leave.empty()) {
      std::printf("%s: listed %d songs %.1f s after Enter; listings of the share for it then %d, a minute later %d "
                  "(before Enter, as the dialog opened: %d)\n",
                  name, listingsListed < 0 ? 0 : TShopWithASlowShare::kSongs, seconds(listedAt - enter),
                  listingsListed, slow.Listings() - listingsBefore, listingsBefore);
      sound = sound && listingsListed == 1 && slow.Listings() - listingsBefore == 1;
    } else {
      const double after = seconds(closed - left);
      std::printf("%s: %s 40 s after Enter, the listing under way (listings %d): closed %.1f s later; the share's "
                  "looks in the 10 s after %d\n",
                  name, leave.c_str(), listingsAtLeave, after, slow.SlowLooks() - looksAtClose);
      sound = sound && after <= 5.0 && listingsAtLeave == 1;
    }
  }
  return sound;
}

}  // namespace

// With "slow-looks", only the open dialog over a share of slow looks; with "sent", only the open
// dialog sent to it and left.
int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "slow-looks") return OpenDialogOverASlowShare() ? 0 : 1;
  if (argc > 1 && std::string(argv[1]) == "sent") return OpenDialogSentToASlowShareAndLeft() ? 0 : 1;
  const bool folder = DialogOverAHeldShare(true);
  const bool open = DialogOverAHeldShare(false);
  const bool slow = OpenDialogOverASlowShare();
  const bool sent = OpenDialogSentToASlowShareAndLeft();
  return folder && open && slow && sent ? 0 : 1;
}
