// The whole program on the real clock, each run in a fresh process of its own (this program
// started again with --child), with a schedule database of 1,000 broadcast tasks and 10,000
// songs, in automatic mode, headless, on the real sound engine (the master volume and the
// programs it would start are only recorded, so the machine is left as it is):
//   - start-up: from the start of the process to the tray icon registered, and to the end of
//     the main window's create handler (the rows loaded, the last start-up balloon shown);
//   - resident memory once start-up is over (after the 1.5 s recompute of repeating tasks);
//   - CPU seconds per hour of idle waiting, headless and on an X display (an Xvfb server of its
//     own): the first minute after start-up apart (it holds one-time costs), then ten settled
//     minutes with no task due, scaled to an hour, with the loop's wake-ups by source (the
//     environment variable OSTROVEL_BENCH_IDLE_MINUTES sets another settled length), beside
//     the machine's floor: a bare thread woken as often, doing nothing else;
//   - firing lateness: 24 tasks 3 s apart, a quarter of them with a prelude, the music playing
//     under the first half (it is paused for each task and comes back after it): each task's
//     stamped play time against the second it was due, and for each task the time from its due
//     second to the first buffer of its sound (the prelude's, when it has one) reaching the
//     sound output, split into the tick's phase (due second to the scheduler's tick), the work
//     of the tick before the play call, opening and pre-rolling the file inside the tick, and
//     the pipeline's start (play call to that first buffer); mean, 99th percentile and maximum;
//     beside them the machine's own floor in the same run: a bare thread woken as the tick is
//     (just after each wall second) doing a like amount of work, from its second to the end of
//     that work;
//   - resident memory after a quarter-hour of use on an X display: the main window shown, the
//     music playing through songs (WAV files and an MP3), an announcement with its prelude every
//     three minutes, the other windows opened and closed and the lists scrolled now and then;
//     at 15 minutes the music is paused, and a minute later the memory is taken: resident
//     megabytes by kind of mapping, the heap's own account, and every thread by name. The
//     environment variable OSTROVEL_BENCH_USE_MINUTES shortens the quarter-hour (for a look).
#include <fcntl.h>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/Locale.h"
#include "app/Unit1.h"
#include "app/option.h"
#include "app/week.h"
#include "bench/BareWakeups.h"
#include "bench/DaySeconds.h"
#include "platform/backends/HeadlessPresenter.h"
#include "platform/backends/Startup.h"
#include "platform/classes/Resources.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/Forms.h"
#include "platform/data/Sqlite.h"
#include "platform/media/Engine.h"
#include "platform/media/Mixer.h"
#include "platform/os/MessageLoop.h"
#include "platform/os/Timers.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Threads.h"
#include "platform/shell/Launch.h"
#include "platform/shell/Tray.h"
#include "tests/support/ServiceRecorders.h"
#include "tests/support/XvfbServer.h"

namespace {

constexpr int kTasks = 1000;
constexpr int kSongs = 10000;
constexpr int kFiringTasks = 24;
constexpr int kFiringSpacingS = 3;  // 24 tasks, 3 s apart
constexpr int kFiringPreludeEvery = 4;  // every fourth task has a prelude
constexpr int kFiringLeadS = 15;    // the first is due this long after the start
constexpr int kIdleFirstSeconds = 60;  // the first minute, where the one-time costs fall
constexpr int kIdleSettledMinutes = 10;
constexpr int kStartupSettleMs = 3000;  // start-up is over once the 1.5 s recompute has run
constexpr int kUseMinutes = 16;         // the quarter-hour of use, the last minute silent
constexpr int kAnnouncementEveryS = 180;
constexpr int kSongSeconds = 20;

int64_t MonotonicNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

using bench::Hms;
using bench::SecondOfDay;

// "hh:nn:ss" as seconds of the day; -1 for anything else.
int SecondsOfText(const std::string& Text) {
  int h = 0, m = 0, sec = 0;
  if (std::sscanf(Text.c_str(), "%d:%d:%d", &h, &m, &sec) != 3) return -1;
  return h * 3600 + m * 60 + sec;
}

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double ResidentMegabytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  return 0;
}

// The resident memory of the process by kind of mapping, in megabytes, from /proc/self/smaps:
// "heap" (the main heap), "anon" (other anonymous memory: thread heaps and stacks), "fonts",
// "libs" (shared objects) and "files" (other mapped files).
std::map<std::string, double> ResidentByKind() {
  std::map<std::string, double> kinds;
  std::ifstream smaps("/proc/self/smaps");
  std::string line, kind = "anon";
  while (std::getline(smaps, line)) {
    if (!line.empty() && std::isxdigit(static_cast<unsigned char>(line[0])) && line.find('-') < 16) {
      std::istringstream fields(line);
      std::string range, perms, offset, device, inode, path;
      fields >> range >> perms >> offset >> device >> inode;
      std::getline(fields >> std::ws, path);
      if (path.empty() || path.starts_with("[stack") || path.starts_with("[anon")) kind = "anon";
      else if (path == "[heap]") kind = "heap";
      else if (path.starts_with("[")) kind = "other";
      else if (path.ends_with(".ttf") || path.ends_with(".ttc") || path.ends_with(".otf")) kind = "fonts";
      else if (path.find(".so") != std::string::npos) kind = "libs";
      else kind = "files";
    } else if (line.rfind("Rss:", 0) == 0) {
      kinds[kind] += std::stod(line.substr(4)) / 1024.0;
    }
  }
  return kinds;
}

// The names of the process's threads, with how many bear each.
std::map<std::string, int> ThreadNames() {
  std::map<std::string, int> names;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream comm(task.path() / "comm");
    std::string name;
    std::getline(comm, name);
    ++names[name];
  }
  return names;
}

// A mono 16-bit WAV file of Seconds of a quiet 440 Hz tone.
void WriteTone(const std::string& Path, int Seconds) {
  constexpr int kRate = 22050;
  const uint32_t samples = static_cast<uint32_t>(kRate * Seconds), bytes = samples * 2;
  std::ofstream out(Path, std::ios::binary);
  auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  out << "RIFF";
  u32(36 + bytes);
  out << "WAVEfmt ";
  u32(16), u16(1), u16(1), u32(kRate), u32(kRate * 2), u16(2), u16(16);
  out << "data";
  u32(bytes);
  for (uint32_t i = 0; i < samples; ++i) u16(static_cast<uint16_t>(static_cast<int16_t>(2000 * std::sin(i * 0.1254))));
}

// ---- the program's folder ----

int UseMinutes() {
  const char* minutes = std::getenv("OSTROVEL_BENCH_USE_MINUTES");
  return minutes && std::atoi(minutes) > 1 ? std::atoi(minutes) : kUseMinutes;
}

int IdleSettledMinutes() {
  const char* minutes = std::getenv("OSTROVEL_BENCH_IDLE_MINUTES");
  return minutes && std::atoi(minutes) > 0 ? std::atoi(minutes) : kIdleSettledMinutes;
}

// VN.dll with 1,000 tasks due away from the next few minutes, 10,000 songs in three
// categories, and config.ini in automatic mode with the starting volumes; Firing adds the 20
// tasks spread over the coming minute, playing Audio.
// Songs, when given, are the files the songs play (round the list), and the music starts with
// the program; announcements then come every three minutes with a prelude.
void PrepareFolder(const std::string& Dir, bool Firing, const std::string& Audio,
                   const std::vector<std::string>& Songs = {}) {
  std::filesystem::create_directories(Dir);
  const std::string path = Dir + "VN.dll";
  std::filesystem::remove(path);
  data::CreateDatabase(path, std::string(FindResourceFile("schema/VN.sql").View()));
  auto db = data::SqliteDatabase::OpenExisting(path);
  const int now = SecondOfDay(Now());
  db->Exec("begin");
  auto task = [&](const std::string& name, int at, const std::string& file, bool prelude = false) {
    db->Exec("insert into db (use, filename, filenameall, status, num, moreplay, bew, ptime, befrom, stardate, "
             "enddate, week, timel) values (1, '" + name + "', '" + file + "', 0, 0, 0, 0, '" + Hms(at) + "', " +
             (prelude ? "1" : "0") + ", '2000-01-01', '2099-12-31', '1 2 3 4 5 6 7', '00:01')");
  };
  // Every 80 s round the day, leaving out the ten minutes from now.
  for (int i = 0, at = now + 600; i < kTasks; ++i, at += 80) task("task" + std::to_string(i), at, Dir + "missing.mp3");
  if (Firing)
    for (int i = 0; i < kFiringTasks; ++i)
      task("fire" + std::to_string(i), now + kFiringLeadS + i * kFiringSpacingS, Audio, i % kFiringPreludeEvery == 1);
  // The last announcement two minutes before the end, so that the music stays paused.
  if (!Songs.empty())
    for (int at = kAnnouncementEveryS; at < UseMinutes() * 60 - 120; at += kAnnouncementEveryS)
      task("notice" + std::to_string(at), now + at, Audio);
  for (int i = 0; i < kSongs; ++i) {
    const std::string path =
        Songs.empty() ? Dir + "song" + std::to_string(i) + ".mp3" : Songs[static_cast<size_t>(i) % Songs.size()];
    db->Exec("insert into music (name, namepath, status, timel) values ('song" + std::to_string(i) + "', '" + path +
             "', " + std::to_string(1 + i % 3) + ", '03:00')");
  }
  db->Exec("commit");
  std::ofstream ini(Dir + "config.ini", std::ios::binary);
  ini << "[set]\r\n自动运行=是\r\n广播音量=8\r\n音乐音量=5\r\n";
  if (!Songs.empty())
    ini << "播放时暂停音乐=是\r\n播放完播放音乐=是\r\n随程序启动播放音乐时间段=是\r\n"
           "播放音乐启动时间段起=00:00:00\r\n播放音乐启动时间段止=23:59:59\r\n前奏音量=40\r\n播放时先播放="
        << Audio << "\r\n";
}

// ---- the child: the program's main block with its measurements ----

// Tells the parent "name value" lines (blanks in a name become '_').
class TReport {
 public:
  explicit TReport(int Fd) : FFd(Fd) {}
  void Say(std::string Name, double Value) {
    std::replace(Name.begin(), Name.end(), ' ', '_');
    std::ostringstream line;
    line.precision(15);
    line << Name << ' ' << Value << '\n';
    const std::string s = line.str();
    if (::write(FFd, s.data(), s.size()) < 0) std::perror("report");
  }

 private:
  int FFd;
};

// The notification area of a machine without a desktop, noting when the icon comes and when
// the last start-up balloon shows.
class TStartupTray : public shell::TrayHost {
 public:
  void IconChanged(const shell::TrayIcon&) override {
    if (!IconAt) IconAt = MonotonicNs();
  }
  void BalloonShown(const shell::TrayIcon&, const shell::TrayBalloon& Balloon) override {
    if (Balloon.text == "正在后台运行...") ReadyAt = MonotonicNs();
  }
  int64_t IconAt = 0;
  int64_t ReadyAt = 0;
};

int64_t SteadyUs() {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The local wall time as seconds of the day, to the microsecond (the program's Now() keeps
// milliseconds only).
double LocalSecondOfDay() {
  const int64_t unixUs =
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
          .count();
  const std::time_t secs = static_cast<std::time_t>(unixUs / 1000000);
  std::tm local{};
  localtime_r(&secs, &local);
  const int64_t localUs = unixUs + static_cast<int64_t>(local.tm_gmtoff) * 1000000;
  return static_cast<double>(((localUs % 86400000000LL) + 86400000000LL) % 86400000000LL) / 1e6;
}

// One scheduler tick that started a sound: when it came, what it spent opening files, when the
// first sound was asked to play and when its first buffer reached the output (steady-clock
// microseconds).
struct TFiring {
  double TickSecond = 0;  // local second of the day, with its fraction
  int64_t TickUs = 0;
  int64_t OpenUs = 0;
  int64_t PlayUs = -1;
  int64_t HeardUs = -1;
  bool Music = false;  // the music was playing when the tick came
};

// The real engine, noting when each file starts to play (wall time, days) and, for the sound a
// scheduler tick starts, the road of its firing.
class TTimedEngine : public media::Engine {
 public:
  explicit TTimedEngine(media::Engine& Real) : FReal(Real) {}
  std::unique_ptr<media::Stream> Open(const std::string& Path) override {
    const int64_t from = SteadyUs();
    auto stream = std::make_unique<TTimedStream>(*this, FReal.Open(Path));
    // Only what is opened before the sound starts delays it (the next task's pre-roll follows).
    if (Current && Current->PlayUs < 0) Current->OpenUs += SteadyUs() - from;
    return stream;
  }
  std::optional<int64_t> ProbeLengthMs(const std::string& Path) override { return FReal.ProbeLengthMs(Path); }
  std::vector<double> Started;  // wall times of the first Play of each stream, in days
  std::deque<TFiring> Firings;
  TFiring* Current = nullptr;  // the firing of the tick running now

 private:
  class TTimedStream : public media::Stream {
   public:
    TTimedStream(TTimedEngine& Owner, std::unique_ptr<media::Stream> Real) : FOwner(Owner), FReal(std::move(Real)) {}
    ~TTimedStream() override { NoteHeard(); }
    int64_t LengthMs() override { return FReal->LengthMs(); }
    int64_t PositionMs() override {
      NoteHeard();
      return FReal->PositionMs();
    }
    void Seek(int64_t Ms) override { FReal->Seek(Ms); }
    void Play() override {
      if (!FPlayed) FOwner.Started.push_back(Now().Value);
      FPlayed = true;
      if (FOwner.Current && FOwner.Current->PlayUs < 0) {
        FFiring = FOwner.Current;
        FFiring->PlayUs = SteadyUs();
      }
      FReal->Play();
    }
    void Pause() override { FReal->Pause(); }
    bool Ended() override {
      NoteHeard();
      return FReal->Ended();
    }
    std::optional<media::Failure> TakeFailure() override { return FReal->TakeFailure(); }
    void SetGain(double Gain) override { FReal->SetGain(Gain); }
    void Release() override { FReal->Release(); }
    void Reload() override { FReal->Reload(); }
    std::optional<int64_t> OutputStartedUs() override { return FReal->OutputStartedUs(); }

   private:
    // The monitors ask the players every 100 ms: the first buffer's time is read then.
    void NoteHeard() {
      if (!FFiring || FFiring->HeardUs >= 0) return;
      if (auto at = FReal->OutputStartedUs()) FFiring->HeardUs = *at;
    }
    TTimedEngine& FOwner;
    std::unique_ptr<media::Stream> FReal;
    bool FPlayed = false;
    TFiring* FFiring = nullptr;
  };
  media::Engine& FReal;
};

// The machine's floor beside a firing: a thread woken kWallTickPhaseMs after each wall second,
// as the scheduler's tick is, that then does a like amount of work (a fresh buffer written
// through, as a tick's allocations are, and a little arithmetic). Each second's figure is the
// time from the whole second to the end of that work.
class TBaselineTicks {
 public:
  TBaselineTicks() : FThread([this] { Run(); }) {}
  ~TBaselineTicks() { Stop(); }
  void Stop() {
    FStop = true;
    if (FThread.joinable()) FThread.join();
  }
  const std::vector<double>& Ms() const { return FMs; }

 private:
  static constexpr size_t kBytes = 256 * 1024;
  void Run() {
    rtl::NameThisThread("baseline");
    int64_t second = WallNs() / 1000000000 + 1;
    while (!FStop) {
      const int64_t at = second * 1000000000 + static_cast<int64_t>(os::kWallTickPhaseMs) * 1000000;
      timespec wake{static_cast<time_t>(at / 1000000000), static_cast<long>(at % 1000000000)};
      while (clock_nanosleep(CLOCK_REALTIME, TIMER_ABSTIME, &wake, nullptr) == EINTR) {
      }
      auto buffer = std::make_unique<unsigned char[]>(kBytes);
      uint32_t sum = 0;
      for (size_t i = 0; i < kBytes; i += 64) buffer[i] = static_cast<unsigned char>(i >> 6);
      for (size_t i = 0; i < kBytes; i += 16) sum = sum * 31 + buffer[i];
      FSink += sum;
      FMs.push_back(static_cast<double>(WallNs() - second * 1000000000) / 1e6);
      second = WallNs() / 1000000000 + 1;
    }
  }
  static int64_t WallNs() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
  }
  std::atomic<bool> FStop{false};
  std::vector<double> FMs;
  std::atomic<uint32_t> FSink{0};
  std::thread FThread;
};

// The nearest-rank percentile of sorted figures.
double Percentile(const std::vector<double>& Sorted, double Fraction) {
  const size_t rank = static_cast<size_t>(std::ceil(Fraction * static_cast<double>(Sorted.size())));
  return Sorted[rank == 0 ? 0 : rank - 1];
}

// Runs the program's loop on the real clock: each (moment, action) pair runs its action Ms
// after the loop starts, the last one ends the loop.
void RunWithSteps(const std::vector<std::pair<int64_t, std::function<void()>>>& Steps) {
  std::vector<std::unique_ptr<TTimer>> timers;
  for (size_t i = 0; i < Steps.size(); ++i) {
    auto timer = std::make_unique<TTimer>(nullptr);
    timer->SetInterval(static_cast<UINT>(Steps[i].first));
    TTimer* self = timer.get();
    const bool last = i + 1 == Steps.size();
    timer->OnTimer = [self, last, action = Steps[i].second](TObject*) {
      self->SetEnabled(false);
      if (action) action();
      if (last) Application->Terminate();
    };
    timers.push_back(std::move(timer));
  }
  Application->Run();
}

int Child(const std::string& Mode, const std::string& Dir, int Fd, int64_t StartNs) {
  rtl::NameThisThread("ostrovel");  // the program's own name, not the benchmark's
  TReport report(Fd);
  rtl::SetExePathOverride(Dir + "ostrovel");
  test::MixerRecorder mixer;
  test::LaunchRecorder launcher;
  media::SetMixer(&mixer);
  shell::SetLauncher(&launcher);
  TTimedEngine engine(media::CurrentEngine());
  media::SetEngine(&engine);
  TStartupTray tray;
  shell::SetTrayHost(&tray);
  {
    TApplication application(nullptr);
    Application = &application;
    application.Initialize();
    application.SetTitle("Ostrovel");
    app::UseProgramDateFormats(FormatSettings(), rtl::ProcessLocaleName());
    // On an X display: the X11 presenter with its tray host, and balloons as pop-ups (no
    // session bus is asked).
    const bool x11 = Mode.ends_with("-x11");
    std::unique_ptr<backends::THeadlessPresenter> headless;
    if (x11) backends::StartPresenter(std::getenv("DISPLAY"), "unix:path=/nonexistent");
    else headless = std::make_unique<backends::THeadlessPresenter>();
    application.CreateForm(Form1);
    application.CreateForm(Form2);
    application.CreateForm(Form3);
    if (Mode == "startup") {
      report.Say("tray_ms", (tray.IconAt - StartNs) / 1e6);
      report.Say("ready_ms", (tray.ReadyAt - StartNs) / 1e6);
      // What the program holds: every task and song row.
      report.Say("tasks", Form1->ADOTable1->RecordCount());
      report.Say("songs", Form1->ADOQuery3_music->RecordCount());
      RunWithSteps({{kStartupSettleMs, [&] { report.Say("rss_mb", ResidentMegabytes()); }}});
    } else if (Mode == "idle" || Mode == "idle-x11") {
      // The first minute after start-up holds one-time costs (a stream or a heap handed back
      // once, caches filled): it is reported apart, and the hour is scaled from the settled
      // minutes after it.
      const int64_t settledMs = IdleSettledMinutes() * 60000LL;
      const int64_t firstEnd = kStartupSettleMs + kIdleFirstSeconds * 1000;
      double before = 0;
      RunWithSteps({{kStartupSettleMs, [&] { before = CpuSeconds(); }},
                    {firstEnd,
                     [&] {
                       const double now = CpuSeconds();
                       report.Say("first_minute_cpu_s", now - before);
                       before = now;
                       os::ResetLoopWakeups();
                     }},
                    {firstEnd + settledMs, [&] {
                       report.Say("cpu_s_per_hour", (CpuSeconds() - before) * 3600000.0 / settledMs);
                       report.Say("settled_minutes", settledMs / 60000.0);
                       const os::TLoopWakeups wakeups = os::LoopWakeups();
                       // The step that ends the measurement is not the program's own.
                       report.Say("wakeups_per_min", static_cast<double>(wakeups.Total - 1) * 60000.0 / settledMs);
                       for (const auto& [source, count] : wakeups.BySource)
                         report.Say("wake:" + source, static_cast<double>(count) * 60000.0 / settledMs);
                       // The machine's floor: as many bare wake-ups a minute, over a third of a
                       // minute, scaled to the hour.
                       const int64_t bare = (wakeups.Total - 1) * 60000 / settledMs / 3;
                       report.Say("floor_cpu_s_per_hour", bench::BareWakeupsCpuSeconds(bare, 20000) * 180.0);
                     }}});
    } else if (Mode == "use-x11") {
      const int64_t end = UseMinutes() * 60000LL;
      std::vector<std::pair<int64_t, std::function<void()>>> steps;
      steps.emplace_back(2000, [] { Form1->Show(); });
      // Each minute: a window opened and closed again, a list scrolled.
      for (int64_t at = 30000, i = 0; at < end - 120000; at += 60000, ++i) {
        TForm* other = i % 2 ? static_cast<TForm*>(Form3) : static_cast<TForm*>(Form2);
        steps.emplace_back(at, [other] { other->Show(); });
        steps.emplace_back(at + 10000, [other] { other->Hide(); });
        steps.emplace_back(at + 20000, [] {
          Form1->ADOQuery3_music->MoveBy(997);
          Form1->ADOTable1->MoveBy(97);
        });
      }
      steps.emplace_back(end - 60000, [&] {
        report.Say("rss_playing_mb", ResidentMegabytes());
        Form1->FcRapidFireButton12Click(nullptr);  // the music paused
      });
      steps.emplace_back(end, [&] {
        report.Say("rss_mb", ResidentMegabytes());
        for (const auto& [kind, mb] : ResidentByKind()) report.Say("rss:" + kind, mb);
        const struct mallinfo2 heap = mallinfo2();
        report.Say("malloc_in_use_mb", static_cast<double>(heap.uordblks + heap.hblkhd) / 1048576.0);
        report.Say("malloc_free_mb", static_cast<double>(heap.fordblks) / 1048576.0);
        const std::map<std::string, int> threads = ThreadNames();
        int count = 0;
        for (const auto& [name, n] : threads) report.Say("thread:" + name, n), count += n;
        report.Say("threads", count);
        report.Say("songs_played", static_cast<double>(engine.Started.size()));
      });
      std::sort(steps.begin(), steps.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
      RunWithSteps(steps);
    } else if (Mode == "firing") {
      // Each scheduler tick is noted; one that started a sound is kept as a firing.
      TNotifyEvent tick = Form1->Timer2->OnTimer;
      Form1->Timer2->OnTimer = [&engine, tick](TObject* Sender) {
        TFiring& firing = engine.Firings.emplace_back();
        firing.TickSecond = LocalSecondOfDay();
        firing.TickUs = SteadyUs();
        firing.Music = Form1->MediaPlayer2->Mode() == mpPlaying;
        engine.Current = &firing;
        tick(Sender);
        engine.Current = nullptr;
        if (firing.PlayUs < 0) engine.Firings.pop_back();
      };
      // The music plays under the first half of the tasks and stays paused after the others.
      const int64_t half = (kFiringLeadS + kFiringTasks / 2 * kFiringSpacingS - 1) * 1000LL;
      TBaselineTicks baseline;
      RunWithSteps({{half, [] { Form2->FcCheckBox4->SetChecked(false); }},
                    {(kFiringLeadS + kFiringTasks * kFiringSpacingS + 5) * 1000, nullptr}});
      baseline.Stop();
      std::vector<double> floor = baseline.Ms();
      std::sort(floor.begin(), floor.end());
      if (!floor.empty()) {
        report.Say("baseline_p99_ms", Percentile(floor, 0.99));
        report.Say("baseline_max_ms", floor.back());
        report.Say("baseline_seconds", static_cast<double>(floor.size()));
      }
      // The stamps: backtime against ptime of the tasks, in whole seconds.
      auto db = data::SqliteDatabase::OpenExisting(Dir + "VN.dll");
      data::SqliteStatement rows(*db, "select ptime, backtime from db where filename like 'fire%' order by ptime");
      std::vector<int> due;
      int stamped = 0, onTheSecond = 0, latest = 0;
      while (rows.Step()) {
        const data::Value ptime = rows.Column(0), backtime = rows.Column(1);
        const int dueAt = SecondsOfText(std::get<std::string>(ptime));
        due.push_back(dueAt);
        if (const auto* back = std::get_if<std::string>(&backtime)) {
          const int late = SecondsOfText(*back) - dueAt;
          ++stamped;
          onTheSecond += late == 0;
          latest = std::max(latest, late);
        }
      }
      report.Say("tasks", static_cast<double>(due.size()));
      report.Say("stamped", stamped);
      report.Say("on_the_second", onTheSecond);
      report.Say("max_stamp_lateness_s", latest);
      // Each firing against the due second it belongs to: the time to the first buffer heard,
      // and its parts.
      int n = 0, early = 0, withMusic = 0;
      for (const TFiring& f : engine.Firings) {
        int best = -1;
        for (int d : due)
          if (f.TickSecond >= d && f.TickSecond - d < kFiringSpacingS) best = d;
        if (best < 0 || f.HeardUs < 0) continue;
        const double phase = (f.TickSecond - best) * 1000.0;
        const double heard = phase + static_cast<double>(f.HeardUs - f.TickUs) / 1000.0;
        const std::string key = "firing" + std::to_string(n++) + ":";
        report.Say(key + "heard_ms", heard);
        report.Say(key + "phase_ms", phase);
        report.Say(key + "tick_work_ms", static_cast<double>(f.PlayUs - f.TickUs - f.OpenUs) / 1000.0);
        report.Say(key + "open_ms", static_cast<double>(f.OpenUs) / 1000.0);
        report.Say(key + "start_ms", static_cast<double>(f.HeardUs - f.PlayUs) / 1000.0);
        report.Say(key + "music", f.Music ? 1 : 0);
        early += heard < 0;
        withMusic += f.Music;
      }
      report.Say("heard", n);
      report.Say("heard_early", early);
      report.Say("heard_with_music", withMusic);
    }
    Form1 = nullptr;
    Form2 = nullptr;
    Form3 = nullptr;
  }
  if (backends::CurrentPresenterKind() == backends::TPresenterKind::X11) backends::StopPresenter();
  shell::SetTrayHost(nullptr);
  media::SetEngine(nullptr);
  media::SetMixer(nullptr);
  shell::SetLauncher(nullptr);
  ::close(Fd);
  return 0;
}

// ---- the parent: one fresh process per measurement ----

std::map<std::string, double> RunChild(const std::string& Mode, bool Firing, bool Music = false) {
  char folder[] = "/tmp/ostrovel-bench-XXXXXX";
  if (!mkdtemp(folder)) return {};
  const std::string dir = std::string(folder) + "/";
  const std::string audio = dir + "tone.mp3";
  std::filesystem::copy_file(std::string(OSTROVEL_SOURCE_DIR) + "/tests/data/tone-1s.mp3", audio);
  std::vector<std::string> songs;
  if (Music) {
    for (int i = 0; i < 3; ++i) {
      songs.push_back(dir + "music" + std::to_string(i) + ".wav");
      WriteTone(songs.back(), kSongSeconds);
    }
    songs.push_back(audio);
  }
  PrepareFolder(dir, Firing, audio, songs);
  int fds[2];
  if (pipe(fds) != 0) return {};
  const int64_t start = MonotonicNs();
  const pid_t pid = fork();
  if (pid == 0) {
    ::close(fds[0]);
    const std::string fd = std::to_string(fds[1]), ns = std::to_string(start);
    execl("/proc/self/exe", "bench_program", "--child", Mode.c_str(), dir.c_str(), fd.c_str(), ns.c_str(),
          static_cast<char*>(nullptr));
    _exit(127);
  }
  ::close(fds[1]);
  std::string text;
  char buf[512];
  for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<size_t>(n));
  ::close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  std::filesystem::remove_all(dir);
  std::map<std::string, double> figures;
  std::istringstream lines(text);
  std::string name;
  double value = 0;
  while (lines >> name >> value) figures[name] = value;
  return figures;
}

// The wake-ups per minute by source, as the child counted them, one line each.
void PrintWakeups(const std::string& Title, const std::map<std::string, double>& Figures) {
  std::printf("%s: wake-ups per minute by source\n", Title.c_str());
  for (const auto& [name, value] : Figures)
    if (name.starts_with("wake:")) std::printf("  %6.0f  %s\n", value, name.substr(5).c_str());
  std::fflush(stdout);
}

void Report(benchmark::State& State, const std::map<std::string, double>& Figures,
            const std::vector<std::string>& Names) {
  for (const std::string& n : Names) {
    auto it = Figures.find(n);
    if (it == Figures.end()) {
      State.SkipWithError(("the program did not report " + n).c_str());
      return;
    }
    State.counters[n] = it->second;
  }
}

void BM_StartUpWith1000TasksAnd10000Songs(benchmark::State& State) {
  std::map<std::string, double> figures;
  for (auto _ : State) figures = RunChild("startup", false);
  Report(State, figures, {"tray_ms", "ready_ms", "rss_mb", "tasks", "songs"});
}
BENCHMARK(BM_StartUpWith1000TasksAnd10000Songs)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_IdleCpuPerHourOnTheRealClock(benchmark::State& State) {
  std::map<std::string, double> figures;
  for (auto _ : State) figures = RunChild("idle", false);
  Report(State, figures,
         {"cpu_s_per_hour", "floor_cpu_s_per_hour", "first_minute_cpu_s", "settled_minutes", "wakeups_per_min"});
  PrintWakeups("Idle, headless", figures);
}
BENCHMARK(BM_IdleCpuPerHourOnTheRealClock)->Unit(benchmark::kSecond)->Iterations(1);

// Runs the child on an Xvfb server of its own; false (the benchmark skipped) without one.
bool RunChildOnAnXDisplay(benchmark::State& State, const std::string& Mode, bool Music,
                          std::map<std::string, double>& Figures) {
  test::TXvfbServer server;
  if (server.Name().empty()) {
    State.SkipWithError(server.Error().c_str());
    return false;
  }
  setenv("DISPLAY", server.Name().c_str(), 1);
  Figures = RunChild(Mode, false, Music);
  unsetenv("DISPLAY");
  return true;
}

void BM_IdleCpuPerHourOnTheRealClockOnAnXDisplay(benchmark::State& State) {
  std::map<std::string, double> figures;
  for (auto _ : State)
    if (!RunChildOnAnXDisplay(State, "idle-x11", false, figures)) return;
  Report(State, figures,
         {"cpu_s_per_hour", "floor_cpu_s_per_hour", "first_minute_cpu_s", "settled_minutes", "wakeups_per_min"});
  PrintWakeups("Idle, on an X display", figures);
}
BENCHMARK(BM_IdleCpuPerHourOnTheRealClockOnAnXDisplay)->Unit(benchmark::kSecond)->Iterations(1);

void BM_ResidentMemoryAfterAQuarterHourOfUseOnX11(benchmark::State& State) {
  std::map<std::string, double> figures;
  for (auto _ : State)
    if (!RunChildOnAnXDisplay(State, "use-x11", true, figures)) return;
  Report(State, figures, {"rss_mb", "rss_playing_mb", "malloc_in_use_mb", "malloc_free_mb", "threads", "songs_played"});
  std::printf("After %d minutes of use on X11: resident megabytes by kind\n", UseMinutes());
  for (const auto& [name, value] : figures)
    if (name.starts_with("rss:")) std::printf("  %6.1f  %s\n", value, name.substr(4).c_str());
  std::printf("  threads by name\n");
  for (const auto& [name, value] : figures)
    if (name.starts_with("thread:")) std::printf("  %6.0f  %s\n", value, name.substr(7).c_str());
  std::fflush(stdout);
}
BENCHMARK(BM_ResidentMemoryAfterAQuarterHourOfUseOnX11)->Unit(benchmark::kSecond)->Iterations(1);

// The per-task figures the child reported ("firingN:part"), task by task.
std::vector<std::map<std::string, double>> Firings(const std::map<std::string, double>& Figures) {
  std::vector<std::map<std::string, double>> tasks;
  for (const auto& [name, value] : Figures) {
    if (!name.starts_with("firing")) continue;
    const size_t colon = name.find(':');
    const size_t index = static_cast<size_t>(std::stoi(name.substr(6, colon - 6)));
    if (tasks.size() <= index) tasks.resize(index + 1);
    tasks[index][name.substr(colon + 1)] = value;
  }
  return tasks;
}

void BM_FiringHeardStartOf24Tasks(benchmark::State& State) {
  std::map<std::string, double> figures;
  for (auto _ : State) figures = RunChild("firing", true, true);
  Report(State, figures, {"tasks", "stamped", "on_the_second", "max_stamp_lateness_s", "heard", "heard_early",
                          "heard_with_music", "baseline_p99_ms", "baseline_max_ms"});
  const auto tasks = Firings(figures);
  if (tasks.empty()) return;
  std::printf("Due second to first buffer at the output, per task (ms):\n"
              "  task   heard   phase  tick work  open+pre-roll  pipeline start  music\n");
  std::map<std::string, double> sums;
  std::vector<double> heard;
  for (size_t i = 0; i < tasks.size(); ++i) {
    auto part = [&](const char* Name) {
      auto it = tasks[i].find(Name);
      return it == tasks[i].end() ? 0.0 : it->second;
    };
    std::printf("  %4zu  %6.2f  %6.2f  %9.2f  %13.2f  %14.2f  %5s\n", i, part("heard_ms"), part("phase_ms"),
                part("tick_work_ms"), part("open_ms"), part("start_ms"), part("music") ? "yes" : "no");
    for (const char* name : {"heard_ms", "phase_ms", "tick_work_ms", "open_ms", "start_ms"}) sums[name] += part(name);
    heard.push_back(part("heard_ms"));
  }
  std::sort(heard.begin(), heard.end());
  const double count = static_cast<double>(heard.size());
  State.counters["heard_mean_ms"] = sums["heard_ms"] / count;
  State.counters["heard_p99_ms"] = Percentile(heard, 0.99);
  State.counters["heard_max_ms"] = heard.back();
  State.counters["heard_min_ms"] = heard.front();
  State.counters["phase_mean_ms"] = sums["phase_ms"] / count;
  State.counters["tick_work_mean_ms"] = sums["tick_work_ms"] / count;
  State.counters["open_mean_ms"] = sums["open_ms"] / count;
  State.counters["start_mean_ms"] = sums["start_ms"] / count;
  std::fflush(stdout);
}
BENCHMARK(BM_FiringHeardStartOf24Tasks)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  if (argc == 6 && std::strcmp(argv[1], "--child") == 0)
    return Child(argv[2], argv[3], std::atoi(argv[4]), std::stoll(argv[5]));
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
