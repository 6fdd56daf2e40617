// Adding a folder of short audio files to the music list through the main window's own
// command, with the real sound engine measuring each file.
//
// The plain import (1,000 files) reports the import's time and files per second, and beside it,
// in the same run, the reference: the same files' lengths read by GStreamer's discoverer
// directly on as many threads as the import's reader uses, one discoverer a thread; then the
// import's time over the reference's (at most 3), and peak memory. The length read, not the
// database, should set the pace.
//
// The imports from a share run on the real clock, with announcements due every second while
// they run, some of the folder's files holding every look at them (as those on a share that
// stopped answering do): 1,000 files with a named pipe named as a song and one stalled file
// among them; a share that lists 200 files and delivers none; 20 files, one of them stalled.
// Then 20 files on a slow share, whose every open and read answers, but each only 1–3 s (then
// 2–4 s) later: a fanotify listener of the bench's own holds each so long (listening so needs the
// right to, CAP_SYS_ADMIN; without it those are skipped, saying so). Last 20 files on a share whose
// every look (getattr, readdir, access, statfs) answers 4–4.9 s later, each on its own: a FUSE
// file system of the bench's own (mounting it needs root; without it that is skipped). Every file
// should come in.
// Each reports the tasks due during the import, those played on their second, logged and lost
// (none may be), plays that came on no task's second, the import's time, how long a click made
// as the import began waited, the threads at the peak (the whole process's and the length
// reader's) and those still held after, and err.txt.
#include <gst/gst.h>
#include <gst/pbutils/pbutils.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/Unit1.h"
#include "app/Volume.h"
#include "app/option.h"
#include "app/week.h"
#include "bench/DaySeconds.h"
#include "bench/SlowFuseShare.h"
#include "bench/TaskTally.h"
#include "platform/classes/Resources.h"
#include "platform/classes/StringList.h"
#include "platform/data/Sqlite.h"
#include "platform/media/FileCalls.h"
#include "platform/media/GstEngine.h"
#include "platform/media/LengthReader.h"
#include "platform/os/FileSystem.h"
#include "platform/os/Input.h"
#include "tests/platform/media/AudioFiles.h"
#include "tests/platform/media/SlowReads.h"
#include "tests/support/HeadlessApp.h"
#include "tests/support/StartTimes.h"
#include "tests/support/SystemServices.h"
#include "tests/support/Threads.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFiles = 1000;
// The announcements of an import from a share: one a second from a second after the import
// starts, enough to outlast it.
constexpr int kTasks = 14;

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

// "song0007" for 7.
std::string SongName(int Number) {
  char name[32];
  std::snprintf(name, sizeof name, "song%04d", Number);
  return name;
}

// Fills Folder with Files copies of the one-second tone, song0000.mp3 onwards.
void MakeSongFolder(const std::string& Folder, int Files = kFiles) {
  fs::create_directories(Folder);
  const std::string tone = std::string(OSTROVEL_SOURCE_DIR) + "/tests/data/tone-1s.mp3";
  for (int i = 0; i < Files; ++i) fs::copy_file(tone, Folder + "/" + SongName(i) + ".mp3");
}

// The numbers 0 to Count - 1.
std::set<int> AllOf(int Count) {
  std::set<int> all;
  for (int i = 0; i < Count; ++i) all.insert(i);
  return all;
}

// The program's windows on a new schedule database in Dir, with config.ini's lines and the
// tasks' rows (insert statements) when given.
void StartProgram(const std::string& Dir, const std::string& Config = "", const std::vector<std::string>& Tasks = {}) {
  data::CreateDatabase(Dir + "VN.dll", std::string(FindResourceFile("schema/VN.sql").View()));
  if (!Tasks.empty()) {
    auto db = data::SqliteDatabase::OpenExisting(Dir + "VN.dll");
    for (const std::string& task : Tasks) db->Exec(task);
  }
  if (!Config.empty()) std::ofstream(Dir + "config.ini", std::ios::binary) << "[set]\r\n" << Config;
  Application->SetTitle("Ostrovel");
  Application->CreateForm(Form1);
  Application->CreateForm(Form2);
  Application->CreateForm(Form3);
}

// The main window's "添加整个文件夹" on Folder; its time in seconds.
double ImportFolder(const std::string& Folder) {
  fc::SetShellDialogRunner([&Folder](TFcShellDialog* Dialog) {
    auto* chooser = dynamic_cast<TFcSelectFolderDialog*>(Dialog);
    if (chooser) chooser->SetSelectedPathName(Folder);
    return chooser != nullptr;
  });
  const auto start = std::chrono::steady_clock::now();
  Form1->N19->Click();
  const double took = Seconds(std::chrono::steady_clock::now() - start);
  fc::SetShellDialogRunner(nullptr);
  return took;
}

void ForgetForms() {
  Form3 = nullptr;
  Form2 = nullptr;
  Form1 = nullptr;
}

// The reference: the files' lengths by the discoverer alone, on Threads threads at once.
int DiscoverInParallel(const std::vector<std::string>& Paths, unsigned Threads) {
  gst_init(nullptr, nullptr);
  std::atomic<size_t> next{0};
  std::atomic<int> measured{0};
  std::vector<std::thread> threads;
  for (unsigned t = 0; t < Threads; ++t)
    threads.emplace_back([&] {
      GstDiscoverer* discoverer = gst_discoverer_new(5 * GST_SECOND, nullptr);
      for (size_t i = next++; i < Paths.size(); i = next++) {
        gchar* uri = gst_filename_to_uri(Paths[i].c_str(), nullptr);
        if (GstDiscovererInfo* info = gst_discoverer_discover_uri(discoverer, uri, nullptr)) {
          if (GST_CLOCK_TIME_IS_VALID(gst_discoverer_info_get_duration(info))) ++measured;
          gst_discoverer_info_unref(info);
        }
        g_free(uri);
      }
      g_object_unref(discoverer);
    });
  for (std::thread& thread : threads) thread.join();
  return measured;
}

// The plain import and its reference; true when every file became a row.
bool PlainImport() {
  test::TSystemServices services;
  media::SetEngine(nullptr);  // the real engine reads the lengths
  test::THeadlessApp app;
  const std::string dir = app.ExeDir();
  StartProgram(dir);
  const std::string folder = dir + "songs";
  MakeSongFolder(folder);
  const double import = ImportFolder(folder);
  const int rows = Form1->ADOQuery3_music->RecordCount();

  // The reference runs second, so that the start-up of GStreamer counts against the import.
  std::vector<std::string> paths;
  for (const std::string& name : AudioFilesIn(media::ListFolderOnDisk(folder), true)) paths.push_back(folder + "/" + name);
  const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, media::TLengthReader::kMaxThreads);
  const auto start = std::chrono::steady_clock::now();
  const int measured = DiscoverInParallel(paths, threads);
  const double reference = Seconds(std::chrono::steady_clock::now() - start);

  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("folder import: %d files, %d rows, %d measured by the reference\n", kFiles, rows, measured);
  std::printf("folder import: %.2f s, %.0f files/s (goal: at most 1.5 s)\n", import, kFiles / import);
  std::printf("folder import: reference, the discoverer alone on %u threads: %.2f s; the import takes %.1f times "
              "as long (goal: at most 3)\n",
              threads, reference, import / reference);
  std::printf("folder import: peak resident memory %.1f MB\n", usage.ru_maxrss / 1024.0);
  ForgetForms();
  return rows == kFiles;
}

// The real engine, but every look at the files of Stalled (their state, an open, a length)
// holds its caller until Answer, as a file on a share that stopped answering does.
class TStallingEngine : public media::Engine {
 public:
  TStallingEngine(media::Engine& Real, std::set<std::string> Stalled) : FReal(Real), FStalled(std::move(Stalled)) {}
  std::unique_ptr<media::Stream> Open(const std::string& Path) override {
    Hold(Path);
    return FReal.Open(Path);
  }
  std::optional<int64_t> ProbeLengthMs(const std::string& Path) override {
    Hold(Path);
    return FReal.ProbeLengthMs(Path);
  }
  bool Stat(const std::string& Path, struct stat& St) override {
    Hold(Path);
    return FReal.Stat(Path, St);
  }
  std::vector<media::TFolderEntry> ListFolder(const std::string& Path) override { return FReal.ListFolder(Path); }
  // A stalled file may hold whoever looks at it, whatever the file system in force says.
  bool MayBlock(const std::string& Path) override { return FStalled.count(Path) || FReal.MayBlock(Path); }
  void Answer() {
    {
      std::lock_guard<std::mutex> lock(FLock);
      FAnswered = true;
    }
    FChanged.notify_all();
  }

 private:
  void Hold(const std::string& Path) {
    if (!FStalled.count(Path)) return;
    std::unique_lock<std::mutex> lock(FLock);
    FChanged.wait(lock, [this] { return FAnswered; });
  }
  media::Engine& FReal;
  const std::set<std::string> FStalled;
  std::mutex FLock;
  std::condition_variable FChanged;
  bool FAnswered = false;
};

// The most threads of the process, and of the length reader, seen while this lives.
class TThreadPeak {
 public:
  TThreadPeak() : FSampler([this] { Sample(); }) {}
  ~TThreadPeak() {
    FDone = true;
    FSampler.join();
  }
  int All() const { return FAll; }
  int Lengths() const { return FLengths; }

 private:
  void Sample() {
    while (!FDone) {
      FAll = std::max(FAll.load(), test::ProcessThreads() - 1);  // the sampler itself left out
      FLengths = std::max(FLengths.load(), media::TLengthReader::ThreadsAlive());
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  std::atomic<bool> FDone{false};
  std::atomic<int> FAll{0}, FLengths{0};
  std::thread FSampler;
};

using bench::Hms;
using bench::SecondOfDay;

// A folder on a share: Files songs of the one-second tone (song0000.mp3 onwards), those whose
// numbers are in Stalled holding every look at them, and with Pipe a named pipe named as a song;
// with SlowMaxMs, every open and read of them answering SlowMinMs to SlowMaxMs later.
struct TShare {
  const char* Title;
  int Files;
  std::set<int> Stalled;
  bool Pipe = false;
  int Rows;  // the rows the import should add
  int SlowMinMs = 0, SlowMaxMs = 0;
  // With LooksMaxMs, every look at the folder and its files answering LooksMinMs to LooksMaxMs later.
  int LooksMinMs = 0, LooksMaxMs = 0;
};

// The import of a share, with an announcement due every second; true when it added the rows
// it should and no announcement was lost or played off its second.
bool ImportFromAShare(const TShare& Share) {
  test::TSystemServices services;
  media::GstEngine real(media::GstEngine::Output::Null);
  test::THeadlessApp app(test::LocalDateTime(2026, 1, 5, 8, 0, 0), test::THeadlessApp::RealTime);
  const std::string dir = app.ExeDir();
  const std::string folder = dir + "songs";
  // A share of slow looks shows the songs of a folder beside it.
  MakeSongFolder(Share.LooksMaxMs ? dir + "source" : folder, Share.Files);
  std::unique_ptr<bench::TSlowFuseShare> looks;
  if (Share.LooksMaxMs) {
    fs::create_directories(folder);
    os::SetFileSystem(nullptr);
    looks = std::make_unique<bench::TSlowFuseShare>(
        dir + "source", folder,
        [random = std::mt19937(71), delays = std::uniform_int_distribution<int>(Share.LooksMinMs / 100,
                                                                                Share.LooksMaxMs / 100)]() mutable {
          return 100 * delays(random);
        });
    if (!looks->Mounted()) {
      std::printf("%s: cannot mount a FUSE file system here (needs root and /dev/fuse): skipped\n", Share.Title);
      return true;
    }
  }
  // Sorted by name, the pipe comes after the song of a quarter of the folder.
  if (Share.Pipe) mkfifo((folder + "/" + SongName(Share.Files / 4) + "b.mp3").c_str(), 0644);
  std::set<std::string> stalled;
  for (int i : Share.Stalled) stalled.insert(folder + "/" + SongName(i) + ".mp3");
  TStallingEngine stalling(real, stalled);
  std::unique_ptr<mediatest::TSlowReads> slow;
  if (Share.SlowMaxMs) {
    // The program's looks go to the disk, as in the shop: any file may hold whoever looks at it.
    os::SetFileSystem(nullptr);
    // Delays between the two in steps of 100 ms, the same sequence every run.
    slow = std::make_unique<mediatest::TSlowReads>(
        folder, [random = std::mt19937(66), delays = std::uniform_int_distribution<int>(Share.SlowMinMs / 100,
                                                                                       Share.SlowMaxMs / 100)]() mutable {
          return 100 * delays(random);
        });
    if (!slow->Listening()) {
      std::printf("%s: cannot listen to the file system here (fanotify needs CAP_SYS_ADMIN): skipped\n", Share.Title);
      return true;
    }
  }
  test::TStartTimes starts(stalling);
  media::SetEngine(&starts);
  const std::string notice = dir + "notice.wav";
  mediatest::WriteSilentWav(notice, 500);

  // The import starts on a whole second, the announcements from the next one on.
  const int clickSecond = SecondOfDay(Now()) + 3;
  std::vector<std::string> tasks;
  for (int i = 0; i < kTasks; ++i)
    tasks.push_back("insert into db (use, filename, filenameall, status, num, moreplay, bew, ptime, befrom, stardate, "
                    "enddate, week, timel) values (1, 'task" + std::to_string(i) + "', '" + notice + "', 0, 0, 0, 0, '" +
                    Hms(clickSecond + 1 + i) + "', 0, '2000-01-01', '2099-12-31', '1 2 3 4 5 6 7', '00:01')");
  StartProgram(dir, "自动运行=是\r\n广播音量=8\r\n", tasks);
  app.RunUntilWallTime(TDateTime(std::floor(Now().Value) + clickSecond / 86400.0));
  double import = 0, inputWait = 0;
  int peakThreads = 0, peakReaders = 0;
  {
    TThreadPeak peak;
    // A click as the import begins: it waits for the import, then the program's loop takes it.
    os::TInputEvent click;
    click.Kind = os::TInputEvent::ButtonDown;
    os::PostInput(click);
    const auto clicked = std::chrono::steady_clock::now();
    import = ImportFolder(folder);
    app.RunUntil([] { return !os::NextInputDeadline(); }, 60000);
    inputWait = Seconds(std::chrono::steady_clock::now() - clicked);
    peakThreads = peak.All();
    peakReaders = peak.Lengths();
  }
  const int endSecond = SecondOfDay(Now());
  const int rows = Form1->ADOQuery3_music->RecordCount();
  app.RunUntilWallTime(TDateTime(std::floor(Now().Value) + (clickSecond + kTasks + 2) / 86400.0));
  const int heldReaders = media::TLengthReader::ThreadsAlive();
  const int slowAnswers = slow ? slow->Answered() : 0;
  const int slowLooks = looks ? looks->SlowLooks() : 0;
  slow.reset();
  looks.reset();
  stalling.Answer();
  media::WaitForFileCalls(20000);

  TStringList log;
  if (fs::exists(dir + "err.txt")) log.LoadFromFile(dir + "err.txt");
  const bench::TTaskTally tally = bench::TallyTasks(clickSecond + 1, kTasks, endSecond, starts.Of("notice.wav"), log);
  std::printf("%s: %d files (%zu stalled%s), %d rows, %.2f s\n", Share.Title, Share.Files + (Share.Pipe ? 1 : 0),
              Share.Stalled.size(), Share.Pipe ? ", a named pipe" : "", rows, import);
  std::printf("%s: tasks due during the import %d, played on their second %d, late %d, logged %d, lost %d (goal: 0); "
              "plays in no task's time %d\n",
              Share.Title, tally.Due, tally.OnSecond, tally.Late, tally.Logged, tally.Lost, tally.OffSecond);
  std::printf("%s: a click as the import began waited %.2f s\n", Share.Title, inputWait);
  std::printf("%s: threads at the peak: %d in the process, %d of the length reader (at most %u); "
              "the reader's still held after: %d\n",
              Share.Title, peakThreads, peakReaders, media::TLengthReader::kMaxThreads, heldReaders);
  if (Share.SlowMaxMs) std::printf("%s: opens and reads answered slowly: %d\n", Share.Title, slowAnswers);
  if (Share.LooksMaxMs) std::printf("%s: looks answered slowly: %d\n", Share.Title, slowLooks);
  std::printf("%s: err.txt:\n%s", Share.Title, log.Text().c_str());
  media::SetEngine(nullptr);
  ForgetForms();
  return rows == Share.Rows && tally.Lost == 0 && tally.Late == 0 && tally.OffSecond == 0;
}

}  // namespace

// With "slow-looks", only the share of slow looks.
int main(int argc, char** argv) {
  const TShare slowLooks{"slow share, 4-4.9 s a look", 20, {}, false, 20, 0, 0, 4000, 4900};
  if (argc > 1 && std::string(argv[1]) == "slow-looks") return ImportFromAShare(slowLooks) ? 0 : 1;
  const bool plain = PlainImport();
  bool shares = true;
  for (const TShare& share : {TShare{"import beside a stall", kFiles, {kFiles / 2}, true, kFiles - 1},
                              TShare{"share that never delivers", 200, AllOf(200), false, 0},
                              TShare{"one stalled of twenty", 20, {5}, false, 19},
                              TShare{"slow share, 1-3 s a call", 20, {}, false, 20, 1000, 3000},
                              TShare{"slow share, 2-4 s a call", 20, {}, false, 20, 2000, 4000}, slowLooks})
    shares = ImportFromAShare(share) && shares;
  return plain && shares ? 0 : 1;
}
