// The program's end on the real clock, each run in a fresh process of its own. The player's
// folder holds three songs, a jingle and three announcements: the music starts with the
// program, the announcements come 4, 7 and 10 s after the start (the second one after the
// jingle), the music paused for each and back after it; 13 s after the start, while a song
// plays, the program is ended:
//   - by the termination signal (a logout, a shutdown): the built player itself;
//   - by the tray's "退出", confirmed: the program's windows in this bench's own program started
//     again as a child (--child), which ends as the player's main block does.
// Each with the songs on the local disk, and with the playing song on a share that stopped
// answering while it played (a named pipe that gave its first seconds, then holds its reader),
// whose pipeline cannot go down until the share answers. Each reports, from the signal or the
// command: the song's file let go, the end of the message loop (退出 only), the windows gone
// (退出 only) and the process's end; and checks that the end saved the music's place. The
// sound output is the machine's (the null sink where there is none), as the player's.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/Locale.h"
#include "app/Unit1.h"
#include "app/option.h"
#include "app/week.h"
#include "bench/DaySeconds.h"
#include "platform/backends/Startup.h"
#include "platform/classes/Resources.h"
#include "platform/controls/Dialogs.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/Forms.h"
#include "platform/data/Sqlite.h"
#include "platform/media/GstEngine.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Files.h"
#include "platform/shell/Launch.h"
#include "tests/platform/media/AudioFiles.h"
#include "tests/support/ServiceRecorders.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kEndAtS = 13;          // the end, 13 s after the start
constexpr int kSongSeconds = 20;
constexpr int kSharedSongSeconds = 5;  // what the share gives before it stops answering
constexpr int kRuns = 3;

int64_t MonotonicNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// ---- the player's folder ----

// A named pipe that gives the first Seconds of a song to each reader, then holds it (a share
// that stopped answering), until the bench lets it go.
class TStalledSong {
 public:
  TStalledSong(const std::string& Path, int Seconds) : FPath(Path) {
    signal(SIGPIPE, SIG_IGN);
    mkfifo(Path.c_str(), 0644);
    const std::string tone = Path + ".tone";
    mediatest::WriteSineWav(tone, Seconds * 1000);
    std::ifstream in(tone, std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), {}};
    fs::remove(tone);
    // A header that promises ten minutes.
    bytes.replace(0, 44, mediatest::WavHeader(8000, 8000 * 2 * 600));
    FThread = std::thread([this, bytes] {
      while (!FGone) {
        const int fd = open(FPath.c_str(), O_WRONLY);
        if (fd < 0) return;
        if (!FGone && ::write(fd, bytes.data(), bytes.size()) > 0)
          while (!FGone) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        close(fd);
      }
    });
  }
  ~TStalledSong() {
    FGone = true;
    // A writer waiting for a reader is given one that leaves at once.
    const int fd = open(FPath.c_str(), O_RDONLY | O_NONBLOCK);
    FThread.join();
    if (fd >= 0) close(fd);
  }

 private:
  std::string FPath;
  std::atomic<bool> FGone{false};
  std::thread FThread;
};

// VN.dll, config.ini and the audio files in Dir; the path of the song that plays at the end.
std::string PrepareFolder(const std::string& Dir, bool StalledSong) {
  data::CreateDatabase(Dir + "VN.dll", std::string(FindResourceFile("schema/VN.sql").View()));
  auto db = data::SqliteDatabase::OpenExisting(Dir + "VN.dll");
  const std::string notice = Dir + "notice.mp3", jingle = Dir + "jingle.mp3";
  fs::copy_file(std::string(OSTROVEL_SOURCE_DIR) + "/tests/data/tone-1s.mp3", notice);
  fs::copy_file(notice, jingle);
  std::vector<std::string> songs;
  for (int i = 0; i < 3; ++i) {
    songs.push_back(Dir + "song" + std::to_string(i) + ".wav");
    if (!(StalledSong && i == 0)) mediatest::WriteSineWav(songs.back(), kSongSeconds * 1000, 22050);
  }
  const int now = bench::SecondOfDay(Now());
  db->Exec("begin");
  for (int at : {4, 7, 10})
    db->Exec("insert into db (use, filename, filenameall, num, ptime, befrom, stardate, enddate, week, timel) "
             "values (1, 'notice" + std::to_string(at) + "', '" + notice + "', 0, '" + bench::Hms(now + at) + "', " +
             (at == 7 ? "1" : "0") + ", '2000-01-01', '2099-12-31', '1 2 3 4 5 6 7', '00:01')");
  for (size_t i = 0; i < songs.size(); ++i)
    db->Exec("insert into music (name, namepath, status, timel) values ('song" + std::to_string(i) + "', '" +
             songs[i] + "', 0, '00:20')");
  db->Exec("commit");
  std::ofstream(Dir + "config.ini", std::ios::binary)
      << "[set]\r\n自动运行=是\r\n广播音量=8\r\n音乐音量=5\r\n播放时暂停音乐=是\r\n播放完播放音乐=是\r\n"
         "随程序启动播放音乐时间段=是\r\n播放音乐启动时间段起=00:00:00\r\n播放音乐启动时间段止=23:59:59\r\n"
         "前奏音量=40\r\n播放时先播放="
      << jingle << "\r\n";
  return songs[0];
}

// Where the end left the music: the place saved in its resume row, and the song.
std::pair<std::string, int64_t> SavedPlace(const std::string& Dir) {
  auto db = data::SqliteDatabase::OpenExisting(Dir + "VN.dll");
  data::SqliteStatement row(*db, "select FileName, Position from music_Position");
  if (!row.Step()) return {"", -1};
  const data::Value file = row.Column(0), place = row.Column(1);
  const auto* name = std::get_if<std::string>(&file);
  const auto* ms = std::get_if<int64_t>(&place);
  return {name ? *name : "", ms ? *ms : -1};
}

// Whether the process has the file open.
bool HasOpen(pid_t Pid, const std::string& Path) {
  std::error_code ec;
  for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(Pid) + "/fd", ec))
    if (fs::read_symlink(fd.path(), ec) == Path) return true;
  return false;
}

// ---- the child: the program's windows, ended by the tray's "退出" ----

int Child(const std::string& Dir, int Fd) {
  auto say = [Fd](const std::string& Name, int64_t Ns) {
    const std::string line = Name + ' ' + std::to_string(Ns) + '\n';
    if (::write(Fd, line.data(), line.size()) < 0) std::perror("report");
  };
  rtl::SetExePathOverride(Dir + "ostrovel");
  test::LaunchRecorder launcher;  // a failure's restart companion is only noted
  shell::SetLauncher(&launcher);
  // The close question is answered OK.
  dialogs::SetAnswerHook([](const dialogs::TDialogRequest&) { return dialogs::TDialogAnswer{IDOK, ""}; });
  {
    TApplication application(nullptr);
    Application = &application;
    application.Initialize();
    application.SetTitle("Ostrovel");
    app::UseProgramDateFormats(FormatSettings(), rtl::ProcessLocaleName());
    backends::StartPresenter();
    application.CreateForm(Form1);
    application.CreateForm(Form2);
    application.CreateForm(Form3);
    TTimer end(nullptr);
    end.SetInterval(kEndAtS * 1000);
    end.OnTimer = [&](TObject*) {
      end.SetEnabled(false);
      say("command", MonotonicNs());
      Form1->N9Click(nullptr);
    };
    application.Run();
    say("loop_end", MonotonicNs());
  }
  say("windows_gone", MonotonicNs());
  backends::StopPresenter();
  ::close(Fd);
  return 0;
}

// ---- the parent: one fresh process per run ----

struct TEnd {
  double FileLetGoMs = -1;  // from the signal or command to the song's file let go
  double LoopEndMs = -1;
  double WindowsGoneMs = -1;
  double ProcessEndMs = -1;
  bool Saved = false;  // the music's place was saved on the song that played
  bool Exited = false;
  int OutputLines = 0;  // what the program wrote on its output (the sound engine's complaints)
};

// Starts the player (Signal: the built one, ended by SIGTERM; else this program's child, ended
// by "退出") in a fresh folder and measures its end.
TEnd RunOnce(bool Signal, bool StalledSong) {
  char folder[] = "/tmp/ostrovel-exit-XXXXXX";
  if (!mkdtemp(folder)) return {};
  const std::string dir = std::string(folder) + "/";
  const std::string song = PrepareFolder(dir, StalledSong);
  std::unique_ptr<TStalledSong> share;
  if (StalledSong) share = std::make_unique<TStalledSong>(song, kSharedSongSeconds);
  int fds[2];
  if (pipe(fds) != 0) return {};
  pid_t pid = 0;
  if (Signal) {
    fs::create_hard_link(OSTROVEL_PATH, dir + "ostrovel");
    fs::create_hard_link(QUORVEX_PATH, dir + "quorvex");
    const std::string program = dir + "ostrovel";
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, (dir + "output.txt").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
  } else {
    pid = fork();
    if (pid == 0) {
      ::close(fds[0]);
      const int out = open((dir + "output.txt").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
      dup2(out, 1);
      dup2(out, 2);
      const std::string fd = std::to_string(fds[1]);
      execl("/proc/self/exe", "bench_exit", "--child", dir.c_str(), fd.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  ::close(fds[1]);
  TEnd end;
  if (pid <= 0) return end;
  // The song's file is watched from a second before the end on.
  const int64_t start = MonotonicNs();
  std::this_thread::sleep_for(std::chrono::seconds(kEndAtS - 1));
  int64_t signalled = 0, letGo = 0;
  int status = 0;
  bool seen = false;
  for (;;) {
    const int64_t now = MonotonicNs();
    if (Signal && !signalled && now - start >= kEndAtS * 1000000000LL) {
      signalled = MonotonicNs();
      kill(pid, SIGTERM);
    }
    const bool open = HasOpen(pid, song);
    seen = seen || open;
    if (seen && !open && !letGo && (signalled || !Signal)) letGo = MonotonicNs();
    if (waitpid(pid, &status, WNOHANG) == pid) break;
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  const int64_t ended = MonotonicNs();
  if (!letGo) letGo = ended;  // let go with the process
  std::string text;
  char buf[256];
  for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<size_t>(n));
  ::close(fds[0]);
  std::map<std::string, int64_t> stamps;
  std::istringstream lines(text);
  std::string name;
  int64_t ns = 0;
  while (lines >> name >> ns) stamps[name] = ns;
  const int64_t from = Signal ? signalled : stamps["command"];
  auto ms = [from](int64_t At) { return At > 0 && from > 0 ? static_cast<double>(At - from) / 1e6 : -1.0; };
  end.FileLetGoMs = ms(letGo);
  end.ProcessEndMs = ms(ended);
  if (!Signal) {
    end.LoopEndMs = ms(stamps["loop_end"]);
    end.WindowsGoneMs = ms(stamps["windows_gone"]);
  }
  end.Exited = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  const auto [file, place] = SavedPlace(dir);
  end.Saved = file == song && place > 0;
  std::ifstream output(dir + "output.txt");
  for (std::string line; std::getline(output, line);) end.OutputLines += !line.empty();
  share.reset();
  fs::remove_all(dir);
  return end;
}

void MeasureEnd(benchmark::State& State, bool Signal, bool StalledSong) {
  std::vector<TEnd> runs;
  for (auto _ : State)
    for (int i = 0; i < kRuns; ++i) runs.push_back(RunOnce(Signal, StalledSong));
  auto report = [&](const char* Name, double TEnd::*Field) {
    std::vector<double> values;
    for (const TEnd& run : runs)
      if (run.*Field >= 0) values.push_back(run.*Field);
    if (values.empty()) return;
    double sum = 0;
    for (double v : values) sum += v;
    State.counters[std::string(Name) + "_mean_ms"] = sum / static_cast<double>(values.size());
    State.counters[std::string(Name) + "_max_ms"] = *std::max_element(values.begin(), values.end());
  };
  report("file_let_go", &TEnd::FileLetGoMs);
  if (!Signal) {
    report("loop_end", &TEnd::LoopEndMs);
    report("windows_gone", &TEnd::WindowsGoneMs);
  }
  report("process_end", &TEnd::ProcessEndMs);
  const auto saved = std::count_if(runs.begin(), runs.end(), [](const TEnd& r) { return r.Saved && r.Exited; });
  State.counters["runs"] = static_cast<double>(runs.size());
  int lines = 0;
  for (const TEnd& run : runs) lines += run.OutputLines;
  State.counters["output_lines"] = lines;
  State.counters["place_saved"] = static_cast<double>(saved);
  if (saved != static_cast<long>(runs.size())) State.SkipWithError("an end did not save the music's place or failed");
}

void BM_TerminationSignalWithMusicOnTheDisk(benchmark::State& State) { MeasureEnd(State, true, false); }
void BM_TerminationSignalWithTheSongOnAStalledShare(benchmark::State& State) { MeasureEnd(State, true, true); }
void BM_TrayExitWithMusicOnTheDisk(benchmark::State& State) { MeasureEnd(State, false, false); }
void BM_TrayExitWithTheSongOnAStalledShare(benchmark::State& State) { MeasureEnd(State, false, true); }
BENCHMARK(BM_TerminationSignalWithMusicOnTheDisk)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_TerminationSignalWithTheSongOnAStalledShare)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_TrayExitWithMusicOnTheDisk)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_TrayExitWithTheSongOnAStalledShare)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "--child") == 0) return Child(argv[2], std::atoi(argv[3]));
  std::printf("Sound output: %s\n", media::HaveAudioOutput() ? "the machine's" : "the null sink (none on this machine)");
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
