#pragma once
// A temporary home for the shell services: XDG_DATA_HOME and XDG_CONFIG_HOME point into it;
// and a scope without the superuser's right to read every folder.
#include <dirent.h>
#include <linux/capability.h>
#include <stdlib.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/os/FileCalls.h"
#include "platform/os/FileSystem.h"
#include "tests/support/StalledFiles.h"

namespace shelltest {

class TempHome {
 public:
  TempHome() {
    std::string pattern = (std::filesystem::temp_directory_path() / "ostrovel-shell-XXXXXX").string();
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    FPath = mkdtemp(buf.data());
    setenv("XDG_DATA_HOME", (FPath + "/data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (FPath + "/config").c_str(), 1);
  }
  ~TempHome() {
    unsetenv("XDG_DATA_HOME");
    unsetenv("XDG_CONFIG_HOME");
    std::error_code ec;
    std::filesystem::remove_all(FPath, ec);
  }
  std::string operator/(const std::string& name) const { return FPath + "/" + name; }

 private:
  std::string FPath;
};

// Takes from the calling thread, for the scope's time, the superuser's rights to read and
// search every folder (CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH), so that a folder of mode 000 is
// unreadable to a test run as root too; they are given back at the end (they stay permitted).
// A thread without them loses nothing. Capabilities belong to each thread: only the calling
// thread's checks change, so the program's looks at files are made on it meanwhile (a file
// system that never blocks is in force) rather than on threads of the files' own.
class NoReadOverride {
 public:
  NoReadOverride() : FOuter(&os::CurrentFileSystem()) {
    os::SetFileSystem(&FOnThisThread);
    FHeader.version = _LINUX_CAPABILITY_VERSION_3;
    FHeader.pid = 0;
    if (syscall(SYS_capget, &FHeader, FSaved) != 0) return;
    __user_cap_data_struct lowered[2] = {FSaved[0], FSaved[1]};
    lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
    FTaken = syscall(SYS_capset, &FHeader, lowered) == 0;
  }
  ~NoReadOverride() {
    if (FTaken) syscall(SYS_capset, &FHeader, FSaved);
    os::SetFileSystem(FOuter);
  }
  NoReadOverride(const NoReadOverride&) = delete;
  NoReadOverride& operator=(const NoReadOverride&) = delete;

 private:
  __user_cap_header_struct FHeader{};
  __user_cap_data_struct FSaved[2]{};
  bool FTaken = false;
  os::FileSystem* FOuter;
  test::StalledFiles FOnThisThread;
};

// The tests' stalled file system in force for the scope: at its end every look it holds answers,
// the calls under way end, and the disk is in force again.
class StalledScope {
 public:
  StalledScope() { os::SetFileSystem(&Files); }
  ~StalledScope() {
    Files.AnswerAll();
    os::WaitForFileCalls(10000);
    os::SetFileSystem(nullptr);
  }
  StalledScope(const StalledScope&) = delete;
  StalledScope& operator=(const StalledScope&) = delete;

  test::StalledFiles Files;
};

// Whether the calling thread can read Path's folder (false for a mode-000 folder within a
// NoReadOverride scope).
inline bool CanReadFolder(const std::string& Path) {
  DIR* dir = opendir(Path.c_str());
  if (dir) closedir(dir);
  return dir != nullptr;
}

inline void Write(const std::string& path, const std::string& text) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

inline std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace shelltest
