/*
 * Keeps registry keys and values in a single text file under the user's config directory, in a
 * format close to a .reg export. Each TRegistry call opens a StoreSession: it takes an exclusive
 * flock on a sibling ".lock" file, parses the whole file into a Store, reads or changes it, and
 * writes it back through a temporary file and rename. Keys and value names match without regard to
 * case, because the maps use lower-case keys while each entry keeps its written spelling. String
 * values set or deleted under HKEY_CURRENT_USER's Run key are also mirrored as XDG autostart
 * desktop entries.
 */
#include "platform/shell/Registry.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/rtl/Strings.h"
#include "platform/shell/ShellPaths.h"

namespace fs = std::filesystem;

namespace shell {

std::string RegistryFilePath() { return ConfigHomeDir() + "/ostrovel/registry"; }

// Every character except letters, digits, '.', '-' and '_' becomes '_', and a leading dot or an
// empty result gets a '_' in front. So "My App!" becomes "My_App_.desktop", ".x" becomes
// "_.x.desktop" and "" becomes "_.desktop".
std::string AutostartEntryPath(const std::string& Name) {
  std::string file;
  for (char c : Name) {
    bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                c == '-' || c == '_';
    file.push_back(keep ? c : '_');
  }
  if (file.empty() || file[0] == '.') file = "_" + file;
  return ConfigHomeDir() + "/autostart/" + file + ".desktop";
}

}  // namespace shell

namespace {

// Compared with the lower-cased current path, which never starts with a backslash after
// NormalizeKey.
constexpr const char* kRunKey = "software\\microsoft\\windows\\currentversion\\run";

// Any other root gives an empty name, which makes OpenKey and KeyExists fail.
std::string RootName(HKEY root) {
  switch (root) {
    case HKEY_CLASSES_ROOT: return "HKEY_CLASSES_ROOT";
    case HKEY_CURRENT_USER: return "HKEY_CURRENT_USER";
    case HKEY_LOCAL_MACHINE: return "HKEY_LOCAL_MACHINE";
    case HKEY_USERS: return "HKEY_USERS";
    default: return {};
  }
}

// Splits "a\\b\\\\c\\" into its non-empty parts and joins them again with single "\".
std::string NormalizeKey(const std::string& path) {
  std::string out, part;
  auto flush = [&] {
    // Empty parts are skipped, so "\\a\\\\b\\" gives "a\b" and a path of only backslashes gives
    // "", which callers reject.
    if (part.empty()) return;
    if (!out.empty()) out += '\\';
    out += part;
    part.clear();
  };
  for (char c : path) {
    if (c == '\\') flush();
    else part.push_back(c);
  }
  flush();
  return out;
}

// Writers set at most one of the kind flags; none set means a plain string. For a dword, data
// holds the hex digits as text, not a number.
struct Value {
  std::string name;
  bool isInteger = false;
  std::string data;
  bool isBinary = false;  // data holds the bytes
  bool isExpand = false;  // a string whose %VARIABLES% the reader expands
};

// Lower-case pairs joined by commas, e.g. bytes 0x0A, 0xFF give "0a,ff"; an empty value gives "".
std::string HexBytes(const std::string& bytes) {
  std::string out;
  char hex[4];
  for (size_t i = 0; i < bytes.size(); ++i) {
    std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(bytes[i]));
    if (i) out += ',';
    out += hex;
  }
  return out;
}

// "0a,ff,..." back to bytes; false for anything else.
bool ParseHexBytes(const std::string& text, std::string& bytes) {
  bytes.clear();
  for (size_t i = 0; i < text.size();) {
    if (i + 2 > text.size() || !std::isxdigit(static_cast<unsigned char>(text[i])) ||
        !std::isxdigit(static_cast<unsigned char>(text[i + 1])))
      return false;
    bytes += static_cast<char>(std::strtoul(text.substr(i, 2).c_str(), nullptr, 16));
    i += 2;
    // A trailing comma is accepted, e.g. "0a," gives one byte; a lone digit such as "0" or a
    // separator other than a comma fails. Empty text gives no bytes and true.
    if (i < text.size() && text[i++] != ',') return false;
  }
  return true;
}

struct Key {
  std::string name;                     // as first written
  std::map<std::string, Value> values;  // by lower-case name
};

// The whole registry file: keys by lower-case "ROOT\path".
struct Store {
  std::map<std::string, Key> keys;

  // lower_bound finds the first stored key not before lower. It counts when it equals lower or
  // starts with lower plus a backslash, so a stored "hkey_current_user\a\b" makes
  // "HKEY_CURRENT_USER\A" exist.
  bool Exists(const std::string& full) const {
    std::string lower = LowerCase(full);
    auto it = keys.lower_bound(lower);
    if (it == keys.end()) return false;
    return it->first == lower || it->first.compare(0, lower.size() + 1, lower + "\\") == 0;
  }
};

// Backslash and quote are prefixed with a backslash, and newline and CR become \n and \r; Unquote
// reverses this, e.g. a"b becomes a\"b.
std::string Escape(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '\\' || c == '"') { out += '\\'; out += c; }
    else if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else out += c;
  }
  return out;
}

// Reads a quoted, escaped string starting at s[i] == '"'; i ends after the closing quote.
bool Unquote(const std::string& s, std::size_t& i, std::string& out) {
  if (i >= s.size() || s[i] != '"') return false;
  for (++i; i < s.size(); ++i) {
    char c = s[i];
    if (c == '"') { ++i; return true; }
    // A backslash followed by any other character keeps that character. A string with no closing
    // quote fails, and its line is skipped.
    if (c == '\\' && i + 1 < s.size()) {
      char n = s[++i];
      out += n == 'n' ? '\n' : n == 'r' ? '\r' : n;
    } else {
      out += c;
    }
  }
  return false;
}

// Value lines before any header, and lines that fail to parse, are skipped. A repeated value name
// keeps the last line. Headers that differ only in case share one Key, whose name takes the
// spelling read last.
Store Parse(std::istream& in) {
  Store store;
  Key* current = nullptr;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
      std::string name = line.substr(1, line.size() - 2);
      current = &store.keys[LowerCase(name)];
      current->name = name;
      continue;
    }
    if (!current || line.empty() || line[0] != '"') continue;
    Value v;
    std::size_t i = 0;
    if (!Unquote(line, i, v.name) || i >= line.size() || line[i] != '=') continue;
    ++i;
    // The digits after "dword:" are kept unchecked; ReadInteger validates them when read.
    if (line.compare(i, 6, "dword:") == 0) {
      v.isInteger = true;
      v.data = line.substr(i + 6);
    } else if (line.compare(i, 7, "expand:") == 0) {
      v.isExpand = true;
      i += 7;
      if (!Unquote(line, i, v.data)) continue;
    } else if (line.compare(i, 4, "hex:") == 0) {
      v.isBinary = true;
      if (!ParseHexBytes(line.substr(i + 4), v.data)) continue;
    } else if (!Unquote(line, i, v.data)) {
      continue;
    }
    current->values[LowerCase(v.name)] = v;
  }
  return store;
}

// Keys come out in lower-case order and values by lower-case name, each key followed by a blank
// line. Keys with no values still get their header, so created keys persist.
std::string Serialize(const Store& store) {
  std::ostringstream out;
  for (const auto& [lower, key] : store.keys) {
    out << '[' << key.name << "]\n";
    for (const auto& [lname, v] : key.values) {
      out << '"' << Escape(v.name) << "\"=";
      if (v.isInteger) out << "dword:" << v.data << '\n';
      else if (v.isBinary) out << "hex:" << HexBytes(v.data) << '\n';
      else if (v.isExpand) out << "expand:\"" << Escape(v.data) << "\"\n";
      else out << '"' << Escape(v.data) << "\"\n";
    }
    out << '\n';
  }
  return out.str();
}

// Holds the registry file's lock for one read-modify-write, so that two processes do not
// lose each other's changes.
class StoreSession {
 public:
  // The directory is created first so the lock file can be opened. The exclusive lock is taken
  // before the read and held until destruction, so the read and any Save form one critical
  // section.
  StoreSession() : FPath(shell::RegistryFilePath()) {
    std::error_code ec;
    fs::create_directories(fs::path(FPath).parent_path(), ec);
    FLockFd = open((FPath + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (FLockFd >= 0) flock(FLockFd, LOCK_EX);
    std::ifstream in(FPath, std::ios::binary);
    // A missing file leaves the store empty; the first Save creates it.
    if (in) store = Parse(in);
  }
  ~StoreSession() {
    if (FLockFd >= 0) close(FLockFd);  // releases the lock
  }
  StoreSession(const StoreSession&) = delete;
  StoreSession& operator=(const StoreSession&) = delete;

  // Writes the file whole through a temporary file, so a crash never leaves half of it.
  bool Save() {
    std::string tmp = FPath + ".tmp";
    {
      std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
      out << Serialize(store);
      out.flush();
      if (!out) return false;
    }
    // The rename replaces the old file in one step, so readers see either the old or the new
    // contents.
    return std::rename(tmp.c_str(), FPath.c_str()) == 0;
  }

  Store store;

 private:
  std::string FPath;
  int FLockFd = -1;
};

// Quotes a path for the Exec key of a desktop entry.
std::string ExecQuote(const std::string& path) {
  std::string quoted = "\"";
  for (char c : path) {
    // Escapes the characters that stay special inside double quotes, e.g. a"b becomes "a\"b".
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    quoted += c;
  }
  quoted += '"';
  return quoted;
}

// The string-level escapes of a desktop entry value, and "%" doubled for Exec.
std::string EntryEscape(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '\\') out += "\\\\";
    else if (c == '\n') out += "\\n";
    else if (c == '%') out += "%%";
    else out += c;
  }
  return out;
}

// Writes the desktop entry through a temporary file and rename, just as StoreSession::Save does.
bool WriteAutostart(const std::string& name, const std::string& command) {
  std::string path = shell::AutostartEntryPath(name);
  std::error_code ec;
  fs::create_directories(fs::path(path).parent_path(), ec);
  struct stat st{};
  // A value naming a file is a program to start; anything else is already a command line.
  std::string exec = stat(command.c_str(), &st) == 0 ? ExecQuote(command) : command;
  std::string entry = "[Desktop Entry]\nType=Application\nName=" + EntryEscape(name) +
                      "\nExec=" + EntryEscape(exec) +
                      "\nTerminal=false\nX-GNOME-Autostart-enabled=true\n";
  std::string tmp = path + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out << entry;
    out.flush();
    if (!out) return false;
  }
  return std::rename(tmp.c_str(), path.c_str()) == 0;
}

}  // namespace

// Changing the root drops the open key, because the current path belongs to the old root.
void TRegistry::SetRootKey(HKEY Value) {
  CloseKey();
  FRootKey = Value;
}

// A leading backslash makes Key absolute; anything else is relative to the open key. With
// "Software\A" open, "B\" resolves to "Software\A\B" and "\X" to "X".
std::string TRegistry::Resolve(const std::string& Key) const {
  std::string path = !Key.empty() && Key[0] == '\\' ? Key : FCurrentPath + "\\" + Key;
  return NormalizeKey(path);
}

// A key exists when it, or any key below it, is stored. Creating saves only the new empty key. The
// current path changes only on success.
bool TRegistry::OpenKey(const std::string& Key, bool CanCreate) {
  std::string root = RootName(FRootKey);
  std::string path = Resolve(Key);
  if (root.empty() || path.empty()) return false;
  std::string full = root + "\\" + path;
  StoreSession session;
  if (!session.store.Exists(full)) {
    if (!CanCreate) return false;
    auto& key = session.store.keys[LowerCase(full)];
    key.name = full;
    if (!session.Save()) return false;
  }
  FCurrentPath = path;
  return true;
}

bool TRegistry::KeyExists(const std::string& Key) {
  std::string root = RootName(FRootKey);
  std::string path = Resolve(Key);
  if (root.empty() || path.empty()) return false;
  StoreSession session;
  return session.store.Exists(root + "\\" + path);
}

void TRegistry::CloseKey() { FCurrentPath.clear(); }

void TRegistry::WriteString(const std::string& Name, const std::string& Value) {
  if (!KeyOpen()) throw ERegistryException("Failed to set data for '" + Name + "'");
  std::string full = RootName(FRootKey) + "\\" + FCurrentPath;
  {
    // The session sits in its own block so the file lock is released before the autostart entry is
    // written. If that write fails, the registry value is already saved and the exception follows.
    StoreSession session;
    auto& key = session.store.keys[LowerCase(full)];
    if (key.name.empty()) key.name = full;
    // Written ::Value because the parameter named Value hides the type.
    key.values[LowerCase(Name)] = ::Value{Name, false, Value};
    if (!session.Save()) throw ERegistryException("Failed to set data for '" + Name + "'");
  }
  if (FRootKey == HKEY_CURRENT_USER && LowerCase(FCurrentPath) == kRunKey && !WriteAutostart(Name, Value))
    throw ERegistryException("Failed to set data for '" + Name + "'");
}

void TRegistry::WriteExpandString(const std::string& Name, const std::string& Value) {
  if (!KeyOpen()) throw ERegistryException("Failed to set data for '" + Name + "'");
  std::string full = RootName(FRootKey) + "\\" + FCurrentPath;
  StoreSession session;
  auto& key = session.store.keys[LowerCase(full)];
  if (key.name.empty()) key.name = full;
  ::Value v{Name, false, Value};
  v.isExpand = true;
  key.values[LowerCase(Name)] = v;
  if (!session.Save()) throw ERegistryException("Failed to set data for '" + Name + "'");
}

TRegDataType TRegistry::GetDataType(const std::string& Name) {
  if (!KeyOpen()) return rdUnknown;
  StoreSession session;
  auto k = session.store.keys.find(LowerCase(RootName(FRootKey) + "\\" + FCurrentPath));
  if (k == session.store.keys.end()) return rdUnknown;
  auto v = k->second.values.find(LowerCase(Name));
  if (v == k->second.values.end()) return rdUnknown;
  if (v->second.isInteger) return rdInteger;
  if (v->second.isBinary) return rdBinary;
  return v->second.isExpand ? rdExpandString : rdString;
}

// Returns the stored text whatever the value's kind: a dword's hex digits, or a binary value's raw
// bytes.
std::string TRegistry::ReadString(const std::string& Name) {
  if (!KeyOpen()) return {};
  StoreSession session;
  auto k = session.store.keys.find(LowerCase(RootName(FRootKey) + "\\" + FCurrentPath));
  if (k == session.store.keys.end()) return {};
  auto v = k->second.values.find(LowerCase(Name));
  return v == k->second.values.end() ? std::string() : v->second.data;
}

void TRegistry::WriteInteger(const std::string& Name, int Value) {
  if (!KeyOpen()) throw ERegistryException("Failed to set data for '" + Name + "'");
  std::string full = RootName(FRootKey) + "\\" + FCurrentPath;
  StoreSession session;
  auto& key = session.store.keys[LowerCase(full)];
  if (key.name.empty()) key.name = full;
  char hex[16];
  // Stored as eight hex digits of the unsigned bit pattern, e.g. -1 becomes "ffffffff" and 255
  // becomes "000000ff".
  std::snprintf(hex, sizeof hex, "%08x", static_cast<unsigned>(Value));
  key.values[LowerCase(Name)] = ::Value{Name, true, hex};
  if (!session.Save()) throw ERegistryException("Failed to set data for '" + Name + "'");
}

// Throws when there is no open key or no such value, when the value is not a dword, or when its
// text is not wholly hex. "ffffffff" reads back as -1.
int TRegistry::ReadInteger(const std::string& Name) {
  if (KeyOpen()) {
    StoreSession session;
    auto k = session.store.keys.find(LowerCase(RootName(FRootKey) + "\\" + FCurrentPath));
    if (k != session.store.keys.end()) {
      auto v = k->second.values.find(LowerCase(Name));
      if (v != k->second.values.end() && v->second.isInteger) {
        char* end = nullptr;
        unsigned long n = std::strtoul(v->second.data.c_str(), &end, 16);
        if (end && *end == '\0' && !v->second.data.empty()) return static_cast<int>(static_cast<uint32_t>(n));
      }
    }
  }
  throw ERegistryException("Invalid data type for '" + Name + "'");
}

bool TRegistry::ValueExists(const std::string& Name) {
  if (!KeyOpen()) return false;
  StoreSession session;
  auto k = session.store.keys.find(LowerCase(RootName(FRootKey) + "\\" + FCurrentPath));
  return k != session.store.keys.end() && k->second.values.count(LowerCase(Name)) > 0;
}

bool TRegistry::DeleteValue(const std::string& Name) {
  if (!KeyOpen()) return false;
  bool removed = false;
  {
    StoreSession session;
    auto k = session.store.keys.find(LowerCase(RootName(FRootKey) + "\\" + FCurrentPath));
    if (k != session.store.keys.end() && k->second.values.erase(LowerCase(Name)) > 0)
      removed = session.Save();
  }
  // The autostart entry is removed whether or not the value existed. The result is true only when
  // a value was erased and the file was saved.
  if (FRootKey == HKEY_CURRENT_USER && LowerCase(FCurrentPath) == kRunKey) {
    std::error_code ec;
    fs::remove(shell::AutostartEntryPath(Name), ec);
  }
  return removed;
}

void TRegistry::WriteBinaryData(const std::string& Name, const void* Buffer, int BufSize) {
  // A negative size, or a non-zero size with no buffer, is refused before anything is touched.
  if (!KeyOpen() || BufSize < 0 || (BufSize > 0 && !Buffer)) throw ERegistryException("Failed to set data for '" + Name + "'");
  std::string full = RootName(FRootKey) + "\\" + FCurrentPath;
  StoreSession session;
  auto& key = session.store.keys[LowerCase(full)];
  if (key.name.empty()) key.name = full;
  ::Value v{Name, false, std::string(static_cast<const char*>(Buffer), static_cast<size_t>(BufSize)), true};
  key.values[LowerCase(Name)] = v;
  if (!session.Save()) throw ERegistryException("Failed to set data for '" + Name + "'");
}

namespace {

// The binary value of the open key, or nullptr.
const Value* FindBinary(const Store& store, const std::string& full, const std::string& name) {
  auto k = store.keys.find(LowerCase(full));
  if (k == store.keys.end()) return nullptr;
  auto v = k->second.values.find(LowerCase(name));
  return v != k->second.values.end() && v->second.isBinary ? &v->second : nullptr;
}

}  // namespace

// Copies the whole value into a buffer at least its size and returns the byte count. An empty
// value copies nothing, so a null buffer is accepted for it.
int TRegistry::ReadBinaryData(const std::string& Name, void* Buffer, int BufSize) {
  if (KeyOpen()) {
    StoreSession session;
    if (const Value* v = FindBinary(session.store, RootName(FRootKey) + "\\" + FCurrentPath, Name)) {
      // A buffer too small for the value gets nothing: a part would be misread as the whole.
      if (static_cast<size_t>(std::max(BufSize, 0)) < v->data.size())
        throw ERegistryException("Invalid data type for '" + Name + "'");
      if (!v->data.empty()) std::memcpy(Buffer, v->data.data(), v->data.size());
      return static_cast<int>(v->data.size());
    }
  }
  throw ERegistryException("Invalid data type for '" + Name + "'");
}

int TRegistry::GetDataSize(const std::string& Name) {
  if (!KeyOpen()) return -1;
  StoreSession session;
  auto k = session.store.keys.find(LowerCase(RootName(FRootKey) + "\\" + FCurrentPath));
  if (k == session.store.keys.end()) return -1;
  auto v = k->second.values.find(LowerCase(Name));
  if (v == k->second.values.end()) return -1;
  // Sizes are 4 for a dword, the byte count for binary, and the length plus one for a string,
  // counting its terminator: "abc" gives 4. It returns -1 when the key or value is missing.
  if (v->second.isInteger) return 4;
  return static_cast<int>(v->second.data.size() + (v->second.isBinary ? 0 : 1));
}
