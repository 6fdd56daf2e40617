#include "platform/os/FileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

namespace os {

namespace {

std::atomic<FileSystem*> gFileSystem{nullptr};

// Closes a folder's stream on leaving scope.
struct TDirClose {
  void operator()(DIR* Dir) const { closedir(Dir); }
};

// Closes a descriptor on leaving scope.
class TFd {
 public:
  explicit TFd(int Fd) : FFd(Fd) {}
  ~TFd() {
    if (FFd >= 0) close(FFd);
  }
  TFd(const TFd&) = delete;
  TFd& operator=(const TFd&) = delete;
  int Get() const { return FFd; }

 private:
  int FFd;
};

std::string JoinPath(const std::string& Folder, const std::string& Name) {
  if (Folder.empty() || Folder.back() == '/') return Folder + Name;
  return Folder + "/" + Name;
}

}  // namespace

FileSystem& CurrentFileSystem() {
  if (FileSystem* f = gFileSystem.load()) return *f;
  static FileSystem disk;
  return disk;
}

void SetFileSystem(FileSystem* System) { gFileSystem.store(System); }

int StatFile(const std::string& Path, struct stat& St, bool FollowLinks) {
  if (Path.empty()) return ENOENT;
  CurrentFileSystem().Reach(Path);
  const int result = FollowLinks ? ::stat(Path.c_str(), &St) : ::lstat(Path.c_str(), &St);
  return result == 0 ? 0 : errno;
}

std::vector<TFolderEntry> ListFolder(const std::string& Path, bool FollowLinks, size_t Most) {
  auto fail = [&Path](int Error) {
    throw std::system_error(Error, std::generic_category(), "Cannot read the folder " + Path);
  };
  if (Path.empty()) fail(ENOENT);
  CurrentFileSystem().Reach(Path);
  std::unique_ptr<DIR, TDirClose> dir(opendir(Path.c_str()));
  if (!dir) fail(errno);
  std::vector<TFolderEntry> entries;
  while (entries.size() < Most) {
    errno = 0;
    const dirent* e = readdir(dir.get());
    if (!e) {
      if (errno) fail(errno);
      break;
    }
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
    TFolderEntry entry{e->d_name, e->d_type == DT_DIR, e->d_type == DT_LNK};
    if (e->d_type == DT_UNKNOWN || (entry.Link && FollowLinks)) {
      // The folder's own listing did not tell: the entry is looked at (its target only when
      // links are followed).
      struct stat st{};
      const std::string path = JoinPath(Path, entry.Name);
      if (::lstat(path.c_str(), &st) == 0) {
        entry.Link = S_ISLNK(st.st_mode);
        entry.Folder = S_ISDIR(st.st_mode) || (entry.Link && FollowLinks && ::stat(path.c_str(), &st) == 0 &&
                                               S_ISDIR(st.st_mode));
      }
    }
    entries.push_back(std::move(entry));
  }
  return entries;
}

int ReadLink(const std::string& Path, std::string& Target) {
  if (Path.empty()) return ENOENT;
  CurrentFileSystem().Reach(Path);
  std::string buffer(4096, '\0');
  const ssize_t got = readlink(Path.c_str(), buffer.data(), buffer.size());
  if (got < 0) return errno;
  if (static_cast<size_t>(got) == buffer.size()) return ENAMETOOLONG;
  Target.assign(buffer.data(), static_cast<size_t>(got));
  return 0;
}

int ReadFileBytes(const std::string& Path, std::string& Bytes) {
  if (Path.empty()) return ENOENT;
  CurrentFileSystem().Reach(Path);
  TFd fd(open(Path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (fd.Get() < 0) return errno;
  struct stat st{};
  if (fstat(fd.Get(), &st) != 0) return errno;
  // A named pipe or a device has no bytes to read this way: nothing waits on a writer.
  if (!S_ISREG(st.st_mode)) return S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
  Bytes.clear();
  char chunk[16384];
  for (;;) {
    const ssize_t got = read(fd.Get(), chunk, sizeof chunk);
    if (got < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (got == 0) return 0;
    Bytes.append(chunk, static_cast<size_t>(got));
  }
}

int MakeFolder(const std::string& Path) {
  if (Path.empty()) return ENOENT;
  CurrentFileSystem().Reach(Path);
  return mkdir(Path.c_str(), 0777) == 0 ? 0 : errno;
}

int RenameNoReplace(const std::string& From, const std::string& To) {
  if (From.empty() || To.empty()) return ENOENT;
  CurrentFileSystem().Reach(From);
  // The kernel refuses an existing name atomically.
  constexpr unsigned kNoReplace = 1;  // RENAME_NOREPLACE
  return syscall(SYS_renameat2, AT_FDCWD, From.c_str(), AT_FDCWD, To.c_str(), kNoReplace) == 0 ? 0 : errno;
}

int MakeLink(const std::string& Target, const std::string& LinkPath) {
  if (LinkPath.empty()) return ENOENT;
  CurrentFileSystem().Reach(LinkPath);
  return symlink(Target.c_str(), LinkPath.c_str()) == 0 ? 0 : errno;
}

int CopyTree(const std::string& Source, const std::string& Target) {
  if (Source.empty() || Target.empty()) return ENOENT;
  CurrentFileSystem().Reach(Source);
  std::error_code ec;
  std::filesystem::copy(Source, Target,
                        std::filesystem::copy_options::recursive | std::filesystem::copy_options::copy_symlinks, ec);
  return ec.value();
}

int MoveTree(const std::string& Source, const std::string& Target) {
  if (Source.empty() || Target.empty()) return ENOENT;
  CurrentFileSystem().Reach(Source);
  if (std::rename(Source.c_str(), Target.c_str()) == 0) return 0;
  if (errno != EXDEV) return errno;
  // Another file system: a copy, and the source removed only once the copy is whole.
  if (const int copied = CopyTree(Source, Target); copied != 0) {
    RemoveTree(Target);
    return copied;
  }
  return RemoveTree(Source);
}

int RemoveTree(const std::string& Path) {
  if (Path.empty()) return ENOENT;
  CurrentFileSystem().Reach(Path);
  std::error_code ec;
  std::filesystem::remove_all(Path, ec);
  return ec.value();
}

}  // namespace os
