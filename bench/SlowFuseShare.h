#pragma once
// A share whose server answers slowly, for real: a FUSE file system of the bench's own, mounted
// at a folder and showing the files of another, whose every look at a file or folder (getattr,
// readdir, access, statfs) answers only Delay() ms after it was asked, each apart from the others
// (a thread each), while a name's lookup, an open and the reads answer at once. The kernel keeps
// nothing (no attribute or entry is cached): every stat is a getattr. Its reads may be made to
// fail as a share's whose disk went bad do (FailReadsBetween). Mounting needs the right to (root,
// /dev/fuse): Mounted tells whether it could. It speaks the kernel's FUSE protocol itself.
#include <fcntl.h>
#include <linux/fuse.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <dirent.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace bench {

class TSlowFuseShare {
 public:
  using TDelay = std::function<int()>;

  // Shows Source's files at Mount (an empty folder), each look answering Delay() ms late.
  TSlowFuseShare(std::string Source, std::string Mount, TDelay Delay)
      : FSource(std::move(Source)), FMount(std::move(Mount)), FDelay(std::move(Delay)) {
    FFd = open("/dev/fuse", O_RDWR | O_CLOEXEC);
    if (FFd < 0) return;
    FPaths[FUSE_ROOT_ID] = FSource;
    const std::string options = "fd=" + std::to_string(FFd) + ",rootmode=40000,user_id=0,group_id=0,allow_other";
    if (mount("slowshare", FMount.c_str(), "fuse.slowshare", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
      close(FFd);
      FFd = -1;
      return;
    }
    FReader = std::thread([this] { Serve(); });
  }
  ~TSlowFuseShare() {
    if (FFd < 0) return;
    FStop = true;
    // The connection is aborted (the reader's read ends), then the mount goes.
    std::ofstream("/sys/fs/fuse/connections/" + ConnectionOf(FMount) + "/abort") << "1";
    umount2(FMount.c_str(), MNT_DETACH);
    if (FReader.joinable()) FReader.join();
    // The answers still delayed are left to their threads, which end with their delay.
    while (FPending.load() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    close(FFd);
  }
  TSlowFuseShare(const TSlowFuseShare&) = delete;
  TSlowFuseShare& operator=(const TSlowFuseShare&) = delete;

  bool Mounted() const { return FFd >= 0; }
  // The looks answered late so far.
  int SlowLooks() const { return FSlow.load(); }
  // From now on a read of a file of the share that reaches into the bytes From..To (To not
  // included: a bad stretch of its disk) fails with Errno (EIO: an I/O error); the bytes around
  // them are read as ever. The files opened from now on are read past the kernel's cache, each
  // read of the program a read of the share's, so that the failure comes where the program's
  // reads reach the stretch, never sooner through a read ahead.
  void FailReadsBetween(uint64_t From, uint64_t To, int Errno = EIO) {
    FFailErrno = Errno;
    FFailTo = To;
    FFailFrom = From;
  }
  // The reads that failed so far.
  int FailedReads() const { return FFailed.load(); }
  // The listings of the share's own folder begun so far (its opens as a folder).
  int Listings() const { return FListings.load(); }

 private:
  // The FUSE connection of the mount at Point: its device's minor number (the kernel's mount table).
  static std::string ConnectionOf(const std::string& Point) {
    std::ifstream in("/proc/self/mountinfo");
    std::string line;
    while (std::getline(in, line)) {
      std::istringstream fields(line);
      std::string id, parent, device, root, point;
      if (fields >> id >> parent >> device >> root >> point && point == Point)
        return device.substr(device.find(':') + 1);
    }
    return "none";
  }
  void Reply(uint64_t Unique, int Error, const void* Data = nullptr, size_t Size = 0) {
    std::vector<char> out(sizeof(fuse_out_header) + Size);
    auto* head = reinterpret_cast<fuse_out_header*>(out.data());
    head->len = static_cast<uint32_t>(out.size());
    head->error = -Error;
    head->unique = Unique;
    if (Size) std::memcpy(out.data() + sizeof(fuse_out_header), Data, Size);
    (void)!write(FFd, out.data(), out.size());
  }
  std::string PathOf(uint64_t Node) {
    std::lock_guard<std::mutex> lock(FLock);
    auto it = FPaths.find(Node);
    return it == FPaths.end() ? std::string() : it->second;
  }
  uint64_t NodeOf(const std::string& Path) {
    std::lock_guard<std::mutex> lock(FLock);
    auto it = FNodes.find(Path);
    if (it != FNodes.end()) return it->second;
    const uint64_t node = FNext++;
    FNodes[Path] = node;
    FPaths[node] = Path;
    return node;
  }
  static void Fill(fuse_attr& Attr, const struct stat& St) {
    Attr = {};
    Attr.ino = St.st_ino;
    Attr.size = static_cast<uint64_t>(St.st_size);
    Attr.blocks = static_cast<uint64_t>(St.st_blocks);
    Attr.atime = static_cast<uint64_t>(St.st_atime);
    Attr.mtime = static_cast<uint64_t>(St.st_mtime);
    Attr.ctime = static_cast<uint64_t>(St.st_ctime);
    Attr.mode = St.st_mode;
    Attr.nlink = static_cast<uint32_t>(St.st_nlink);
    Attr.uid = St.st_uid;
    Attr.gid = St.st_gid;
    Attr.blksize = 4096;
  }
  // Answers Work's reply Delay() ms from now, on a thread of its own.
  void Late(std::function<void()> Work) {
    ++FPending;
    const int delay = FDelay();
    std::thread([this, delay, Work = std::move(Work)] {
      std::this_thread::sleep_for(std::chrono::milliseconds(delay));
      Work();
      ++FSlow;
      --FPending;
    }).detach();
  }

  void Serve() {
    std::vector<char> buffer(FUSE_MIN_READ_BUFFER + 1024 * 1024);
    while (!FStop) {
      const ssize_t got = read(FFd, buffer.data(), buffer.size());
      if (got < static_cast<ssize_t>(sizeof(fuse_in_header))) {
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        break;  // unmounted
      }
      const auto* in = reinterpret_cast<const fuse_in_header*>(buffer.data());
      const char* arg = buffer.data() + sizeof(fuse_in_header);
      Handle(*in, std::string(arg, static_cast<size_t>(got) - sizeof(fuse_in_header)));
    }
  }

  void Handle(const fuse_in_header& In, std::string Arg) {
    const uint64_t unique = In.unique;
    const std::string path = PathOf(In.nodeid);
    switch (In.opcode) {
      case FUSE_INIT: {
        fuse_init_out out{};
        out.major = FUSE_KERNEL_VERSION;
        out.minor = FUSE_KERNEL_MINOR_VERSION;
        out.max_readahead = 128 * 1024;
        out.max_background = 16;
        out.congestion_threshold = 12;
        out.max_write = 128 * 1024;
        out.time_gran = 1;
        Reply(unique, 0, &out, sizeof out);
        return;
      }
      case FUSE_LOOKUP: {
        const std::string child = path + "/" + std::string(Arg.c_str());
        struct stat st{};
        if (lstat(child.c_str(), &st) != 0) return Reply(unique, errno);
        fuse_entry_out out{};
        out.nodeid = NodeOf(child);
        Fill(out.attr, st);
        return Reply(unique, 0, &out, sizeof out);
      }
      case FUSE_FORGET:
      case FUSE_BATCH_FORGET:
      case FUSE_INTERRUPT:
        return;
      case FUSE_GETATTR:
        return Late([this, unique, path] {
          struct stat st{};
          if (lstat(path.c_str(), &st) != 0) return Reply(unique, errno);
          fuse_attr_out out{};
          Fill(out.attr, st);
          Reply(unique, 0, &out, sizeof out);
        });
      case FUSE_ACCESS:
        return Late([this, unique, path, Arg] {
          const auto* a = reinterpret_cast<const fuse_access_in*>(Arg.data());
          Reply(unique, access(path.c_str(), static_cast<int>(a->mask)) == 0 ? 0 : errno);
        });
      case FUSE_STATFS:
        return Late([this, unique, path] {
          struct statvfs sv{};
          if (statvfs(path.c_str(), &sv) != 0) return Reply(unique, errno);
          fuse_statfs_out out{};
          out.st.blocks = sv.f_blocks;
          out.st.bfree = sv.f_bfree;
          out.st.bavail = sv.f_bavail;
          out.st.files = sv.f_files;
          out.st.ffree = sv.f_ffree;
          out.st.bsize = static_cast<uint32_t>(sv.f_bsize);
          out.st.namelen = static_cast<uint32_t>(sv.f_namemax);
          out.st.frsize = static_cast<uint32_t>(sv.f_frsize);
          Reply(unique, 0, &out, sizeof out);
        });
      case FUSE_OPENDIR:
      case FUSE_OPEN: {
        if (In.opcode == FUSE_OPENDIR && path == FSource) ++FListings;
        fuse_open_out out{};
        if (In.opcode == FUSE_OPEN) {
          const auto* o = reinterpret_cast<const fuse_open_in*>(Arg.data());
          const int fd = open(path.c_str(), static_cast<int>(o->flags & ~(O_CREAT | O_TRUNC)) | O_CLOEXEC);
          if (fd < 0) return Reply(unique, errno);
          out.fh = static_cast<uint64_t>(fd);
          if (FFailFrom.load() < FFailTo.load()) out.open_flags = FOPEN_DIRECT_IO;
        }
        return Reply(unique, 0, &out, sizeof out);
      }
      case FUSE_READ: {
        const auto* r = reinterpret_cast<const fuse_read_in*>(Arg.data());
        if (r->offset < FFailTo.load() && r->offset + r->size > FFailFrom.load()) {
          ++FFailed;
          return Reply(unique, FFailErrno.load());
        }
        std::vector<char> data(r->size);
        const ssize_t n = pread(static_cast<int>(r->fh), data.data(), data.size(), static_cast<off_t>(r->offset));
        if (n < 0) return Reply(unique, errno);
        return Reply(unique, 0, data.data(), static_cast<size_t>(n));
      }
      case FUSE_RELEASE: {
        const auto* r = reinterpret_cast<const fuse_release_in*>(Arg.data());
        close(static_cast<int>(r->fh));
        return Reply(unique, 0);
      }
      case FUSE_RELEASEDIR:
      case FUSE_FLUSH:
        return Reply(unique, 0);
      case FUSE_READDIR:
        return Late([this, unique, path, Arg] {
          const auto* r = reinterpret_cast<const fuse_read_in*>(Arg.data());
          std::vector<std::pair<std::string, struct stat>> entries;
          if (DIR* dir = opendir(path.c_str())) {
            while (const dirent* e = readdir(dir)) {
              struct stat st{};
              lstat((path + "/" + e->d_name).c_str(), &st);
              entries.emplace_back(e->d_name, st);
            }
            closedir(dir);
          }
          std::vector<char> out;
          for (size_t i = static_cast<size_t>(r->offset); i < entries.size(); ++i) {
            const std::string& name = entries[i].first;
            const size_t size = FUSE_DIRENT_ALIGN(FUSE_NAME_OFFSET + name.size());
            if (out.size() + size > r->size) break;
            std::vector<char> one(size, 0);
            auto* d = reinterpret_cast<fuse_dirent*>(one.data());
            d->ino = entries[i].second.st_ino;
            d->off = i + 1;
            d->namelen = static_cast<uint32_t>(name.size());
            d->type = (entries[i].second.st_mode & S_IFMT) >> 12;
            std::memcpy(one.data() + FUSE_NAME_OFFSET, name.data(), name.size());
            out.insert(out.end(), one.begin(), one.end());
          }
          Reply(unique, 0, out.data(), out.size());
        });
      case FUSE_DESTROY:
        return Reply(unique, 0);
      default:
        return Reply(unique, ENOSYS);
    }
  }

  std::string FSource, FMount;
  TDelay FDelay;
  int FFd = -1;
  std::atomic<bool> FStop{false};
  std::atomic<int> FPending{0}, FSlow{0}, FFailed{0}, FListings{0};
  std::atomic<uint64_t> FFailFrom{0}, FFailTo{0};
  std::atomic<int> FFailErrno{EIO};
  std::thread FReader;
  std::mutex FLock;
  std::map<uint64_t, std::string> FPaths;
  std::map<std::string, uint64_t> FNodes;
  uint64_t FNext = FUSE_ROOT_ID + 1;
};

}  // namespace bench
