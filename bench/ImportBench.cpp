// Adding a folder of 1,000 short audio files to the music list through the main window's own
// command, with the real sound engine measuring each file. Reports files per second, the share
// of the time spent reading track lengths (measured again on their own over the same files),
// and peak memory. The length read, not the database, should set the pace.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/Unit1.h"
#include "app/Volume.h"
#include "app/option.h"
#include "app/week.h"
#include "platform/classes/Resources.h"
#include "platform/data/Sqlite.h"
#include "tests/support/HeadlessApp.h"
#include "tests/support/SystemServices.h"

namespace {

constexpr int kFiles = 1000;

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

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

  auto start = std::chrono::steady_clock::now();
  int measured = 0;
  for (const std::string& name : AudioFilesInFolder(folder, true))
    if (!GetMediaLengthText(folder + "/" + name).empty()) ++measured;
  double lengths = Seconds(std::chrono::steady_clock::now() - start);

  fc::SetShellDialogRunner([&folder](TFcShellDialog* Dialog) {
    auto* chooser = dynamic_cast<TFcSelectFolderDialog*>(Dialog);
    if (chooser) chooser->SetSelectedPathName(folder);
    return chooser != nullptr;
  });
  start = std::chrono::steady_clock::now();
  Form1->N19->Click();
  double import = Seconds(std::chrono::steady_clock::now() - start);
  fc::SetShellDialogRunner(nullptr);
  int rows = Form1->ADOQuery3_music->RecordCount();

  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("folder import: %d files, %d rows, %d measured on their own\n", kFiles, rows, measured);
  std::printf("folder import: %.1f s, %.0f files/s; reading the lengths alone %.1f s (%.0f %% of the import)\n",
              import, kFiles / import, lengths, 100.0 * lengths / import);
  std::printf("folder import: peak resident memory %.1f MB\n", usage.ru_maxrss / 1024.0);
  Form3 = nullptr;
  Form2 = nullptr;
  Form1 = nullptr;
  return rows == kFiles ? 0 : 1;
}
