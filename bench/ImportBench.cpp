// Adding a folder of 1,000 short audio files to the music list through the main window's own
// command, with the real sound engine measuring each file. Reports the import's time and files
// per second, and beside it, in the same run, the reference: the same files' lengths read by
// GStreamer's discoverer directly on as many threads as the import's reader uses, one
// discoverer a thread; then the import's time over the reference's (at most 3), and peak
// memory. The length read, not the database, should set the pace.
#include <gst/gst.h>
#include <gst/pbutils/pbutils.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/Unit1.h"
#include "app/Volume.h"
#include "app/option.h"
#include "app/week.h"
#include "platform/classes/Resources.h"
#include "platform/data/Sqlite.h"
#include "platform/media/LengthReader.h"
#include "tests/support/HeadlessApp.h"
#include "tests/support/SystemServices.h"

namespace {

constexpr int kFiles = 1000;

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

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

}  // namespace

int main() {
  namespace fs = std::filesystem;
  test::TSystemServices services;
  media::SetEngine(nullptr);  // the real engine reads the lengths
  test::THeadlessApp app;
  std::string dir = app.ExeDir();
  data::CreateDatabase(dir + "VN.dll", std::string(FindResourceFile("schema/VN.sql").View()));
  Application->SetTitle("Ostrovel");
  Application->CreateForm(Form1);
  Application->CreateForm(Form2);
  Application->CreateForm(Form3);

  std::string folder = dir + "songs";
  fs::create_directories(folder);
  const std::string tone = std::string(OSTROVEL_SOURCE_DIR) + "/tests/data/tone-1s.mp3";
  for (int i = 0; i < kFiles; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "/song%04d.mp3", i);
    fs::copy_file(tone, folder + name);
  }

  fc::SetShellDialogRunner([&folder](TFcShellDialog* Dialog) {
    auto* chooser = dynamic_cast<TFcSelectFolderDialog*>(Dialog);
    if (chooser) chooser->SetSelectedPathName(folder);
    return chooser != nullptr;
  });
  auto start = std::chrono::steady_clock::now();
  Form1->N19->Click();
  double import = Seconds(std::chrono::steady_clock::now() - start);
  fc::SetShellDialogRunner(nullptr);
  int rows = Form1->ADOQuery3_music->RecordCount();

  // The reference runs second, so that the start-up of GStreamer counts against the import.
  std::vector<std::string> paths;
  for (const std::string& name : AudioFilesIn(media::ListFolderOnDisk(folder), true)) paths.push_back(folder + "/" + name);
  const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, media::TLengthReader::kMaxThreads);
  start = std::chrono::steady_clock::now();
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
  Form3 = nullptr;
  Form2 = nullptr;
  Form1 = nullptr;
  return rows == kFiles ? 0 : 1;
}
