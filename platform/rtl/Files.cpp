/*
 * Implements the file, path, command-line and directory-search routines on POSIX calls, treating
 * names as raw bytes. Path splitting goes through NameStart and ExtensionDot, which accept both
 * '/' and '\\' as delimiters. The executable path comes from /proc/self/exe unless an override,
 * shared under a mutex, is set; arguments are re-read from /proc/self/cmdline on every call. A
 * search runs in order: FindFirst lists and sorts the matching names once into a FindState held by
 * the TSearchRec, FindNext walks that list and stats each name as it is handed out, and FindClose
 * drops the state.
 */
#include "platform/rtl/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <mutex>
#include <vector>

#include "platform/rtl/DateTime.h"
#include "platform/rtl/Strings.h"

namespace rtl {

std::string NormalizePath(std::string_view path) {
  std::string out(path);
  for (char& c : out)
    if (c == '\\') c = '/';
  return out;
}

bool IsPathDelimiter(char c) { return c == '/' || c == '\\'; }

namespace {

// Guards gExeOverride, which SetExePathOverride writes and ExePath reads, possibly from different
// threads.
std::mutex gExeMutex;
std::string gExeOverride;

// Position just after the last delimiter (0 when there is none).
size_t NameStart(std::string_view fileName) {
  // Scans from the end so the last delimiter of either kind wins: "a\\b/c" gives 4, "name" gives
  // 0.
  for (size_t i = fileName.size(); i > 0; --i)
    if (IsPathDelimiter(fileName[i - 1])) return i;
  return 0;
}

// Position of the extension's dot, or npos.
size_t ExtensionDot(std::string_view fileName) {
  const size_t dot = fileName.rfind('.');
  // A dot inside a folder name is no extension: in "dir.x/name" the dot at 3 lies before NameStart
  // 6, so npos. A leading dot counts, so ExtractFileExt(".bashrc") is ".bashrc".
  if (dot == std::string_view::npos || dot < NameStart(fileName)) return std::string_view::npos;
  return dot;
}

// Recursive matcher from name position n and mask position m; a run of '*' tries every split point
// of the remaining name, backtracking until one tail matches the rest of the mask.
bool MatchFrom(std::string_view name, size_t n, std::string_view mask, size_t m) {
  while (m < mask.size()) {
    const char mc = mask[m];
    if (mc == '*') {
      while (m < mask.size() && mask[m] == '*') ++m;
      if (m == mask.size()) return true;
      for (size_t k = n; k <= name.size(); ++k)
        if (MatchFrom(name, k, mask, m)) return true;
      return false;
    }
    if (n >= name.size()) return false;
    if (mc == '?') {
      NextCodePoint(name, n);  // one character, however many bytes
      ++m;
      continue;
    }
    // Letters match without case (ASCII); other bytes must be equal.
    const auto fold = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
    if (fold(mc) != fold(name[n])) return false;
    ++n;
    ++m;
  }
  // The whole name must be used up, so "ab" against mask "a" fails here.
  return n == name.size();
}

TDateTime LocalDateTime(time_t t) {
  struct tm local {};
  localtime_r(&t, &local);
  TDateTime date, time;
  // tm_sec can be 60 for a leap second, so it is clamped to 59; if encoding still fails the
  // default TDateTime is returned.
  if (!TryEncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, date) ||
      !TryEncodeTime(local.tm_hour, local.tm_min, std::min(local.tm_sec, 59), 0, time))
    return TDateTime();
  return ComposeDateTime(date, time);
}

std::vector<std::string> CommandLine() {
  std::vector<std::string> args;
  // The kernel stores the arguments NUL-separated; an unreadable file yields an empty list, which
  // makes ParamCount 0.
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  std::string arg;
  while (std::getline(in, arg, '\0')) args.push_back(arg);
  return args;
}

}  // namespace

std::string ExePath() {
  {
    std::lock_guard<std::mutex> lock(gExeMutex);
    if (!gExeOverride.empty()) return gExeOverride;
  }
  // readlink neither NUL-terminates nor reports truncation, so a result that fills the whole
  // buffer may be cut off: the buffer doubles (4096, 8192, ...) until the length is strictly
  // smaller.
  std::vector<char> buf(4096);
  for (;;) {
    const ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size());
    if (n < 0) return {};
    if (static_cast<size_t>(n) < buf.size()) return std::string(buf.data(), static_cast<size_t>(n));
    buf.resize(buf.size() * 2);
  }
}

void SetExePathOverride(std::string path) {
  std::lock_guard<std::mutex> lock(gExeMutex);
  gExeOverride = std::move(path);
}

bool MatchesMask(std::string_view name, std::string_view mask) {
  if (MatchFrom(name, 0, mask, 0)) return true;
  // Second try: "readme" fails "*.*" (it has no dot) but matches "*" once the ".*" is removed.
  if (mask.size() >= 2 && mask.substr(mask.size() - 2) == ".*")
    return MatchFrom(name, 0, mask.substr(0, mask.size() - 2), 0);
  // Third try: "read*." becomes "read*", used only for names with no dot at all.
  if (!mask.empty() && mask.back() == '.' && name.find('.') == std::string_view::npos)
    return MatchFrom(name, 0, mask.substr(0, mask.size() - 1), 0);
  return false;
}

bool WriteAll(int fd, std::string_view data) {
  size_t written = 0;
  while (written < data.size()) {
    const ssize_t n = write(fd, data.data() + written, data.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    // A zero-byte write would loop forever, so it is reported as an I/O error with errno set for
    // the caller's message.
    if (n == 0) {
      errno = EIO;
      return false;
    }
    written += static_cast<size_t>(n);
  }
  return true;
}

struct FindState {
  std::string Directory;  // with a trailing '/', "" for the current directory
  std::vector<std::string> Names;  // the names matching the mask, in the order they are returned
  size_t Next = 0;
  // Attribute bits that make NextMatch skip a name; FindFirst builds it from the caller's attr.
  int ExcludeAttr = 0;
};

}  // namespace rtl

bool FileExists(const std::string& fileName) {
  struct stat st {};
  return !fileName.empty() && stat(fileName.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool DirectoryExists(const std::string& directory) {
  struct stat st {};
  return !directory.empty() && stat(directory.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string GetCurrentDir() {
  std::vector<char> buffer(4096);
  // getcwd fails with ERANGE when the buffer is too small, so the buffer doubles until it fits;
  // any other error gives "".
  while (getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) return {};
    buffer.resize(buffer.size() * 2);
  }
  return buffer.data();
}

bool SetCurrentDir(const std::string& directory) { return !directory.empty() && chdir(directory.c_str()) == 0; }

bool ForceDirectories(const std::string& directory) {
  const std::string dir = ExcludeTrailingPathDelimiter(directory);
  if (dir.empty()) return false;
  if (DirectoryExists(dir)) return true;
  const std::string parent = ExtractFileDir(dir);
  // Parents are made first by recursion: "a/b/c" recurses to "a/b", then "a", whose parent "" ends
  // the chain. parent != dir stops a path that is its own parent from recursing forever.
  if (!parent.empty() && parent != dir && !ForceDirectories(parent)) return false;
  // EEXIST with an existing directory means something else created it in between, which still
  // counts as success; 0777 is reduced by the process umask.
  return mkdir(dir.c_str(), 0777) == 0 || (errno == EEXIST && DirectoryExists(dir));
}

bool DeleteFile(const std::string& fileName) {
  return !DirectoryExists(fileName) && unlink(fileName.c_str()) == 0;
}

bool RenameFile(const std::string& oldName, const std::string& newName) {
  if (renameat2(AT_FDCWD, oldName.c_str(), AT_FDCWD, newName.c_str(), RENAME_NOREPLACE) == 0) return true;
  // EINVAL and ENOSYS mean the kernel or file system lacks the no-replace flag; only those fall
  // back to checking first, every other error is a failure.
  if (errno != EINVAL && errno != ENOSYS) return false;
  // File systems without no-replace renames: check first.
  struct stat st {};
  if (lstat(newName.c_str(), &st) == 0) return false;
  return std::rename(oldName.c_str(), newName.c_str()) == 0;
}

void AppendTextLine(const std::string& fileName, std::string_view line) {
  // A last line left without its line break is ended first, so lines never run together.
  bool needsBreakFirst = false;
  {
    std::ifstream in(fileName, std::ios::binary | std::ios::ate);
    if (in && in.tellg() > 0) {
      in.seekg(-1, std::ios::end);
      char last = '\n';
      in.get(last);
      // Only '\n' counts as an ended line, so a file ending in a lone "\r" also gets "\r\n" before
      // the new line.
      needsBreakFirst = last != '\n';
    }
  }
  std::string data;
  if (needsBreakFirst) data += "\r\n";
  data.append(line);
  data += "\r\n";
  const int fd = open(fileName.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) throw EInOutError("Cannot open file \"" + fileName + "\". " + std::strerror(errno));
  if (!rtl::WriteAll(fd, data)) {
    // errno is saved before close, which may overwrite it, so the message names the write error.
    const int error = errno;
    close(fd);
    throw EInOutError("Cannot write to file \"" + fileName + "\". " + std::strerror(error));
  }
  if (close(fd) != 0) throw EInOutError("Cannot write to file \"" + fileName + "\". " + std::strerror(errno));
}

std::string ExtractFilePath(std::string_view fileName) {
  return std::string(fileName.substr(0, rtl::NameStart(fileName)));
}

std::string ExtractFileDir(std::string_view fileName) {
  const size_t start = rtl::NameStart(fileName);
  if (start == 0) return {};
  if (start == 1) return std::string(fileName.substr(0, 1));  // the root keeps its delimiter
  return std::string(fileName.substr(0, start - 1));
}

std::string ExtractFileName(std::string_view fileName) {
  return std::string(fileName.substr(rtl::NameStart(fileName)));
}

std::string ExtractFileExt(std::string_view fileName) {
  const size_t dot = rtl::ExtensionDot(fileName);
  return dot == std::string_view::npos ? std::string() : std::string(fileName.substr(dot));
}

std::string ChangeFileExt(std::string_view fileName, std::string_view extension) {
  const size_t dot = rtl::ExtensionDot(fileName);
  // With no extension the new one is appended: ("notes", ".txt") gives "notes.txt"; ("a.b.c", "")
  // gives "a.b".
  std::string out(fileName.substr(0, dot == std::string_view::npos ? fileName.size() : dot));
  out.append(extension);
  return out;
}

std::string IncludeTrailingPathDelimiter(std::string_view path) {
  std::string out(path);
  if (out.empty() || !rtl::IsPathDelimiter(out.back())) out += PathDelim;
  return out;
}

std::string ExcludeTrailingPathDelimiter(std::string_view path) {
  std::string out(path);
  // size > 1 keeps a lone "/"; only one delimiter goes, so "a//" gives "a/".
  if (out.size() > 1 && rtl::IsPathDelimiter(out.back())) out.pop_back();
  return out;
}

std::string ParamStr(int index) {
  if (index == 0) return rtl::ExePath();
  const std::vector<std::string> args = rtl::CommandLine();
  return (index > 0 && static_cast<size_t>(index) < args.size()) ? args[index] : std::string();
}

int ParamCount() {
  const size_t n = rtl::CommandLine().size();
  return n == 0 ? 0 : static_cast<int>(n - 1);
}

namespace {

// Fills `rec` from the next listed name that still exists and has the wanted attributes;
// false at the end.
bool NextMatch(rtl::FindState& state, TSearchRec& rec) {
  // Next is advanced before the checks, so a skipped or vanished name is never examined again.
  while (state.Next < state.Names.size()) {
    const std::string& name = state.Names[state.Next++];
    struct stat st {};
    const std::string full = state.Directory + name;
    // When stat fails, lstat still lists a dangling symbolic link, with the link's own mode.
    if (stat(full.c_str(), &st) != 0 && lstat(full.c_str(), &st) != 0) continue;  // vanished meanwhile
    int attr = 0;
    if (S_ISDIR(st.st_mode)) attr |= faDirectory;
    if (name[0] == '.' && name != "." && name != "..") attr |= faHidden;
    // Read-only means a file the owner may not write; folders never carry it.
    if (!S_ISDIR(st.st_mode) && (st.st_mode & S_IWUSR) == 0) attr |= faReadOnly;
    if ((attr & state.ExcludeAttr) != 0) continue;
    rec.Name = name;
    rec.Size = S_ISDIR(st.st_mode) ? 0 : static_cast<int64_t>(st.st_size);
    rec.Attr = attr;
    rec.Time = rtl::LocalDateTime(st.st_mtime);
    return true;
  }
  return false;
}

// The names of the folder that match the mask, in name order without regard to case (then
// byte order), so that a folder is always listed the same way whatever the file system keeps.
bool ListFolder(const std::string& directory, std::string_view mask, std::vector<std::string>& names) {
  DIR* dir = opendir(directory.empty() ? "." : directory.c_str());
  if (dir == nullptr) return false;
  while (dirent* entry = readdir(dir))
    if (rtl::MatchesMask(entry->d_name, mask)) names.emplace_back(entry->d_name);
  closedir(dir);
  // Names equal under AnsiCompareText fall back to byte order, so "A" and "a" always come in the
  // same order and the comparator stays a strict ordering.
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    const int order = AnsiCompareText(a, b);
    return order != 0 ? order < 0 : a < b;
  });
  return true;
}

constexpr int kErrorFileNotFound = 2;
constexpr int kErrorPathNotFound = 3;
constexpr int kErrorNoMoreFiles = 18;

}  // namespace

int FindFirst(const std::string& pathMask, int attr, TSearchRec& rec) {
  FindClose(rec);
  auto state = std::make_shared<rtl::FindState>();
  state->Directory = rtl::NormalizePath(ExtractFilePath(pathMask));
  if (!ListFolder(state->Directory, ExtractFileName(pathMask), state->Names)) return kErrorPathNotFound;
  // Only these four bits can exclude; faReadOnly and faArchive never do. attr faAnyFile gives 0,
  // so nothing is excluded; attr 0 excludes all four.
  state->ExcludeAttr = ~attr & (faHidden | faSysFile | faVolumeID | faDirectory);
  if (!NextMatch(*state, rec)) return kErrorFileNotFound;
  // The handle is stored only on success, so after an error code rec holds no search and FindNext
  // returns the no-more-files code.
  rec.FindHandle = std::move(state);
  return 0;
}

int FindNext(TSearchRec& rec) {
  if (!rec.FindHandle) return kErrorNoMoreFiles;
  return NextMatch(*rec.FindHandle, rec) ? 0 : kErrorNoMoreFiles;
}

void FindClose(TSearchRec& rec) { rec.FindHandle.reset(); }
