#pragma once
// The threads of this process as /proc/self/task lists them: for the tests and benchmarks that
// count the threads a file that does not answer holds.
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace test {

// The threads alive now; with a Name, only those given that name (pthread_setname_np).
inline int ProcessThreads(const std::string& Name = "") {
  int count = 0;
  std::error_code error;
  for (std::filesystem::directory_iterator task("/proc/self/task", error), end; !error && task != end;
       task.increment(error)) {
    std::ifstream comm(task->path() / "comm");
    std::string name;
    if (Name.empty() || (std::getline(comm, name) && name == Name)) ++count;
  }
  return count;
}

}  // namespace test
