#pragma once
// The shell controls on a small home folder with an injected mount table: a form, a home with
// Music (two audio files, a text file, a wave file, an Albums folder), Documents and Desktop.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "controls/shell/FcShellCtrls.h"
#include "platform/controls/ExtCtrls.h"
#include "tests/support/HeadlessApp.h"
#include "tests/support/InputDriver.h"

namespace shelltest {

namespace fs = std::filesystem;

inline void Touch(const fs::path& Path, size_t Bytes = 0) {
  std::ofstream out(Path, std::ios::binary);
  out << std::string(Bytes, 'x');
}

// A folder of songs with the names a shop's music folders hold: quotes, blanks, a semicolon,
// a leading dot, Latin-1 bytes (not UTF-8), a backslash, a 255-byte name; beside them a text
// file, a folder named like a piece of a name, a link to the folder itself and two links that
// point at each other. Answers the songs' names.
inline std::vector<std::string> MakeOddFolder(const fs::path& Folder) {
  const std::vector<std::string> songs{R"(Song "Remix".mp3)", "two  blanks .mp3", " leading blank.mp3",
                                       "semi;colon.mp3",     ".hidden.mp3",      "\xE9t\xE9.mp3",
                                       "back\\slash.wav",     std::string(251, 'n') + ".mp3"};
  fs::create_directories(Folder / "Remix");
  for (const std::string& song : songs) Touch(Folder / song, 100);
  Touch(Folder / "notes.txt", 10);
  fs::create_directory_symlink(".", Folder / "self");
  fs::create_symlink("loop2", Folder / "loop1");
  fs::create_symlink("loop1", Folder / "loop2");
  return songs;
}

// The shell tree and list refresh on the device notices of the machine's mount table, which
// other programs change at any moment (a share a test beside this one mounts); a test's
// namespace has a mount table of its own, whose changes the test tells (DeviceNotice). While one
// lives, the controls hear no device notice of the machine.
class TMachineDeviceNoticesOff {
 public:
  TMachineDeviceNoticesOff() { GetDeviceChangeHandler()->SetListening(false); }
  ~TMachineDeviceNoticesOff() { GetDeviceChangeHandler()->SetListening(true); }
  TMachineDeviceNoticesOff(const TMachineDeviceNoticesOff&) = delete;
  TMachineDeviceNoticesOff& operator=(const TMachineDeviceNoticesOff&) = delete;
};

class ShellControlsTest : public test::HeadlessTest {
 protected:
  ShellControlsTest() : Form(std::make_unique<TForm>(nullptr)) {
    Home = fs::path(App.ExeDir()) / "home";
    fs::create_directories(Home / "Music" / "Albums");
    fs::create_directories(Home / "Documents");
    fs::create_directories(Home / "Desktop");
    Touch(Home / "Music" / "A.MP3", 3000);
    Touch(Home / "Music" / "b.mp3", 1000);
    Touch(Home / "Music" / "c.txt", 2000);
    Touch(Home / "Music" / "d.wav", 10);
    shell::NamespaceEnvironment env;
    env.home = Home.string();
    env.desktop = (Home / "Desktop").string();
    env.documents = (Home / "Documents").string();
    env.music = (Home / "Music").string();
    env.sendTo = (Home / "SendTo").string();
    env.user = "user";
    env.mounts = std::vector<shell::MountEntry>{{"/", "ext4", "/dev/sda1", false}};
    shell::SetNamespaceEnvironment(env);
    // The registry (the list's column widths) is the test's own, not the user's, which other
    // test processes running at the same time would change under it.
    if (const char* old = std::getenv("XDG_CONFIG_HOME")) OldConfig = old;
    setenv("XDG_CONFIG_HOME", (fs::path(App.ExeDir()) / "config").c_str(), 1);
    Form->SetBorderStyle(bsNone);
    Form->SetBounds(50, 50, 640, 400);
  }
  ~ShellControlsTest() override {
    Form.reset();
    shell::SetNamespaceEnvironment({});
    if (OldConfig.empty()) unsetenv("XDG_CONFIG_HOME");
    else setenv("XDG_CONFIG_HOME", OldConfig.c_str(), 1);
  }
  shell::TIdListPtr Parse(const fs::path& Path) {
    LPITEMIDLIST list = nullptr;
    ShellParsePath(Path.string(), list);
    return shell::TIdListPtr(list);
  }
  // A tree of the given class on the form, without the folder watcher's refresh.
  template <class TTree = TFcShellTree>
  TTree* MakeTree() {
    auto* tree = new TTree(Form.get());
    tree->SetParent(Form.get());
    tree->SetBounds(8, 8, 200, 380);
    tree->SetOptions(tree->Options() - TFcShellTreeOptions{stoDynamicRefresh});
    return tree;
  }
  TFcShellList* MakeList() {
    auto* list = new TFcShellList(Form.get());
    list->SetParent(Form.get());
    list->SetBounds(8, 8, 500, 300);
    list->SetViewStyle(vsReport);
    list->SetOptions(list->Options() - TFcShellListOptions{sloDynamicRefresh});
    return list;
  }
  void Show() {
    Form->Show();
    App.RunFor(50);
  }
  // A device notice as the mount table's watcher posts it, handled by the controls (for that
  // moment they hear the machine's notices too).
  void DeviceNotice(WPARAM Event) {
    GetDeviceChangeHandler()->SetListening(true);
    SendMessage(GetDeviceChangeHandler()->Handle(), WM_DEVICECHANGE, Event, 0);
    App.RunFor(50);
    GetDeviceChangeHandler()->SetListening(false);
  }
  // Waits in real time for what the folder watcher's thread reports, while the program runs
  // (its clock 50 ms a turn, so the refresh timers fire): true once Done holds, false when
  // LimitMs of real time passed first (a safety net, not a wait).
  bool WaitFor(const std::function<bool()>& Done, int LimitMs = 10000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(LimitMs);
    for (;;) {
      App.RunFor(50);
      if (Done()) return true;
      if (std::chrono::steady_clock::now() >= end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  // The folders the combo shows, by indent and name (the desktop's own name first).
  static std::vector<std::pair<int, std::string>> Entries(TFcCustomShellCombo* Combo) {
    std::vector<std::pair<int, std::string>> out;
    for (int i = 0; i < Combo->Items()->Count(); ++i) {
      TFcShellComboData* data = Combo->EntryData(i);
      std::string name = data && data->RelIdList() ? ShellGetDisplayName(data->ParentFolder().get(), data->RelIdList(), 1)
                                                   : "(desktop)";
      out.emplace_back(Combo->GetImageItem(i)->IndentLevel(), name);
    }
    return out;
  }
  // The combo's entries for a folder of the disk: the desktop, its folders, the drives, then
  // every folder on the way down.
  static std::vector<std::pair<int, std::string>> EntriesFor(const fs::path& Folder) {
    std::vector<std::pair<int, std::string>> entries{{0, "(desktop)"}, {1, "Home"}, {1, "Computer"}, {2, "File System"}};
    int level = 3;
    for (const fs::path& part : Folder.relative_path()) entries.emplace_back(level++, part.string());
    return entries;
  }
  TFcShellCombo* MakeCombo() {
    auto* combo = new TFcShellCombo(Form.get());
    combo->SetParent(Form.get());
    combo->SetBounds(8, 8, 300, 22);
    return combo;
  }
  // A timer that runs Ask once, After ms into what follows.
  static std::unique_ptr<TTimer> Once(int After, std::function<void()> Ask) {
    auto timer = std::make_unique<TTimer>(nullptr);
    timer->SetInterval(static_cast<UINT>(After));
    timer->OnTimer = [Ask, t = timer.get()](TObject*) {
      t->SetEnabled(false);
      Ask();
    };
    return timer;
  }
  static std::string SelectedEntryPath(TFcCustomShellCombo* Combo) {
    TFcShellComboData* data = Combo->EntryData(Combo->ItemIndex());
    return data ? ShellGetPathFromIdList(data->AbsIdList()) : "";
  }
  static std::vector<std::string> Names(TFcCustomShellList* List) {
    std::vector<std::string> names;
    for (int i = 0; i < List->Items()->Count(); ++i) names.push_back(List->ItemText(i, 0));
    return names;
  }

  fs::path Home;
  std::string OldConfig;
  std::unique_ptr<TForm> Form;
  test::TInputDriver Input;
  TMachineDeviceNoticesOff DeviceNoticesOff;
};

}  // namespace shelltest
