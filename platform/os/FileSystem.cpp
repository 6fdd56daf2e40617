#include "platform/os/FileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <system_error>

#include "platform/os/FileCalls.h"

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
  // Never destroyed: a call on a file given up for not answering may come back and look here
  // while the process ends, after the statics are gone.
  static FileSystem* const disk = new FileSystem;
  return *disk;
}

void SetFileSystem(FileSystem* System) { gFileSystem.store(System); }

bool PathAtOrBelow(const std::string& Path, const std::string& Folder) {
  if (Folder.empty() || Path.compare(0, Folder.size(), Folder) != 0) return false;
  return Path.size() == Folder.size() || Folder.back() == '/' || Path[Folder.size()] == '/';
}

std::vector<std::string> FileSystem::Shares() {
  // The kernel's own table: it answers at once, whatever the mounts do.
  std::ifstream in("/proc/self/mountinfo");
  std::vector<std::string> shares{"/"};
  std::string line;
  while (std::getline(in, line)) {
    // id parent major:minor root mount-point ...
    std::istringstream fields(line);
    std::string id, parent, device, root, point;
    if (fields >> id >> parent >> device >> root >> point) shares.push_back(MountTableText(point));
  }
  return shares;
}

std::string FileSystem::ShareOf(const std::string& Path) {
  std::string best = "/";
  for (const std::string& share : Shares())
    if (share.size() > best.size() && PathAtOrBelow(Path, share)) best = share;
  return best;
}

std::string ShareCover(const std::string& Path) {
  const std::string share = CurrentFileSystem().ShareOf(Path);
  return share.empty() || share == "/" || !PathAtOrBelow(Path, share) ? Path : share;
}

std::string MountTableText(const std::string& Text) {
  std::string out;
  for (size_t i = 0; i < Text.size(); ++i) {
    if (Text[i] == '\\' && i + 3 < Text.size() && std::isdigit(static_cast<unsigned char>(Text[i + 1]))) {
      out += static_cast<char>(std::stoi(Text.substr(i + 1, 3), nullptr, 8));
      i += 3;
    } else {
      out += Text[i];
    }
  }
  return out;
}

int StatFile(const std::string& Path, struct stat& St, bool FollowLinks) {
  if (Path.empty()) return ENOENT;
  CurrentFileSystem().Reach(Path, TReach::Facts);
  const int result = FollowLinks ? ::stat(Path.c_str(), &St) : ::lstat(Path.c_str(), &St);
  return result == 0 ? 0 : errno;
}

std::vector<TFolderEntry> ListFolder(const std::string& Path, const TListing& How) {
  const bool FollowLinks = How.FollowLinks;
  auto fail = [&Path](int Error) {
    throw std::system_error(Error, std::generic_category(), "Cannot read the folder " + Path);
  };
  if (Path.empty()) fail(ENOENT);
  CurrentFileSystem().Reach(Path, TReach::Contents);
  std::unique_ptr<DIR, TDirClose> dir(opendir(Path.c_str()));
  if (!dir) fail(errno);
  // Each call on the folder and its entries that answers tells the call on a file carrying the
  // listing out, if any: a listing is judged by its latest answer, not by its whole time (a
  // share answers each read of the folder, and each look at an entry, on its own). A listing
  // nobody waits for any more (given up, or left by the user) stops at its next answer.
  auto answered = [&fail] {
    if (!NoteFileAnswer()) fail(ECANCELED);
  };
  answered();
  std::vector<TFolderEntry> entries;
  std::vector<std::string> shares;
  if (How.Facts) shares = CurrentFileSystem().Shares();
  while (entries.size() < How.Most) {
    errno = 0;
    const dirent* e = readdir(dir.get());
    const int readError = errno;
    answered();
    if (!e) {
      if (readError) fail(readError);
      break;
    }
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
    TFolderEntry entry{e->d_name, e->d_type == DT_DIR, e->d_type == DT_LNK, {}, false, {}};
    const std::string path = JoinPath(Path, entry.Name);
    const bool share = How.Facts && std::find(shares.begin(), shares.end(), path) != shares.end();
    if ((How.Facts && !share) || e->d_type == DT_UNKNOWN || (entry.Link && FollowLinks)) {
      // The folder's own listing did not tell, or the facts are asked for: the entry is looked
      // at (its target only when links are followed).
      struct stat st{};
      // A look at the entry's facts, as any: the file system in force may hold it.
      if (!share) CurrentFileSystem().Reach(path, TReach::Facts);
      if (!share && ::lstat(path.c_str(), &st) == 0) {
        entry.Stated = How.Facts;
        entry.Stat = st;
        entry.Link = S_ISLNK(st.st_mode);
        entry.Folder = S_ISDIR(st.st_mode) || (entry.Link && FollowLinks && ::stat(path.c_str(), &st) == 0 &&
                                               S_ISDIR(st.st_mode));
      }
      answered();
    }
    if (entry.Link && !FollowLinks) {
      ReadLink(path, entry.Target);
      answered();
    }
    entries.push_back(std::move(entry));
  }
  return entries;
}

int ReadLink(const std::string& Path, std::string& Target) {
  if (Path.empty()) return ENOENT;
  CurrentFileSystem().Reach(Path, TReach::Facts);
  std::string buffer(4096, '\0');
  const ssize_t got = readlink(Path.c_str(), buffer.data(), buffer.size());
  if (got < 0) return errno;
  if (static_cast<size_t>(got) == buffer.size()) return ENAMETOOLONG;
  Target.assign(buffer.data(), static_cast<size_t>(got));
  return 0;
}

int ReadFileBytes(const std::string& Path, std::string& Bytes) {
  if (Path.empty()) return ENOENT;
  CurrentFileSystem().Reach(Path, TReach::Contents);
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
  CurrentFileSystem().Reach(Path, TReach::Contents);
  return mkdir(Path.c_str(), 0777) == 0 ? 0 : errno;
}

int RenameNoReplace(const std::string& From, const std::string& To) {
  if (From.empty() || To.empty()) return ENOENT;
  CurrentFileSystem().Reach(From, TReach::Contents);
  // The kernel refuses an existing name atomically.
  constexpr unsigned kNoReplace = 1;  // RENAME_NOREPLACE
  return syscall(SYS_renameat2, AT_FDCWD, From.c_str(), AT_FDCWD, To.c_str(), kNoReplace) == 0 ? 0 : errno;
}

int MakeLink(const std::string& Target, const std::string& LinkPath) {
  if (LinkPath.empty()) return ENOENT;
  CurrentFileSystem().Reach(LinkPath, TReach::Contents);
  return symlink(Target.c_str(), LinkPath.c_str()) == 0 ? 0 : errno;
}

int CopyTree(const std::string& Source, const std::string& Target) {
  if (Source.empty() || Target.empty()) return ENOENT;
  CurrentFileSystem().Reach(Source, TReach::Contents);
  std::error_code ec;
  std::filesystem::copy(Source, Target,
                        std::filesystem::copy_options::recursive | std::filesystem::copy_options::copy_symlinks, ec);
  return ec.value();
}

int MoveTree(const std::string& Source, const std::string& Target) {
  if (Source.empty() || Target.empty()) return ENOENT;
  CurrentFileSystem().Reach(Source, TReach::Contents);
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
  CurrentFileSystem().Reach(Path, TReach::Contents);
  std::error_code ec;
  std::filesystem::remove_all(Path, ec);
  return ec.value();
}

}  // namespace os
