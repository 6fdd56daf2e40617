/*
 * Tells where the shell namespace's folders lie (home, desktop, documents, music, SendTo) and
 * which mounts the Computer folder shows, and implements the shell calls built on that. A
 * replacement environment set by SetNamespaceEnvironment wins for every field it fills; empty
 * fields fall back to the process environment, the XDG user-dirs file and /proc/self/mountinfo.
 * The API calls turn paths into item lists through ParsePath, turn lists back into locations
 * through ResolveIdList, and describe items with the icon and type helpers. Message boxes go to
 * the handler installed by SetShellMessageBox.
 */
#include "platform/shell/Namespace.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/os/FileLooks.h"
#include "platform/os/FileSystem.h"
#include "platform/shell/ShellFolders.h"
#include "platform/shell/ShellIcons.h"
#include "platform/shell/ShellPaths.h"

namespace shell {

namespace {

// A function-local static, so it is built on first use; an empty field, or unset mounts, means the
// system is asked instead.
NamespaceEnvironment& Replacement() {
  static NamespaceEnvironment environment;
  return environment;
}

// Null until SetShellMessageBox installs a handler.
TShellMessageBox gMessageBox = nullptr;

// An unset variable and one set to the empty string both give Fallback.
std::string EnvOr(const char* Name, const std::string& Fallback) {
  const char* value = std::getenv(Name);
  return value && *value ? std::string(value) : Fallback;
}

// HOME first, then the password entry of the real user id, and "/" when neither gives one.
std::string ProcessHome() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (passwd* pw = getpwuid(getuid())) return pw->pw_dir;
  return "/";
}

// Empty when neither names the user; ComputerMounts then skips the /run/media/<user> folder.
std::string ProcessUser() {
  if (const char* user = std::getenv("USER"); user && *user) return user;
  if (passwd* pw = getpwuid(getuid())) return pw->pw_name;
  return {};
}

// A user folder that is there (one that does not answer is taken as there: its listing tells).
bool IsDir(const std::string& Path) { return !Path.empty() && LookIsFolder(Path) != TFound::No; }

// A user folder: XDG_<Key>_DIR from the environment, else from the user-dirs file
// ($XDG_CONFIG_HOME/user-dirs.dirs, lines KEY="$HOME/Folder"); "" when neither names one.
std::string UserDir(const std::string& Key, const std::string& Home) {
  // Key "DESKTOP" looks up XDG_DESKTOP_DIR.
  std::string name = "XDG_" + Key + "_DIR";
  std::string value = EnvOr(name.c_str(), "");
  if (value.empty()) {
    std::string text;
    // The read's result is not checked: a file that cannot be read leaves text empty, so value
    // stays "".
    os::ReadFileWithinLimit(ConfigHomeDir() + "/user-dirs.dirs", text);
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
      // Only a line starting with exactly the name and "=" counts; the loop goes on, so the last
      // such line wins, and quotes are stripped only when both ends carry one.
      if (line.compare(0, name.size() + 1, name + "=") != 0) continue;
      value = line.substr(name.size() + 1);
      if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    }
  }
  // Only a leading "$HOME" is expanded: "$HOME/Music" with Home "/home/u" gives "/home/u/Music";
  // other variables stay as written.
  if (value.compare(0, 5, "$HOME") == 0) value = Home + value.substr(5);
  return value;
}

// MajorMinor is the device field of mountinfo, such as "8:1". The device's own flag is read first,
// then the one of the sysfs entry above it; the first file that yields an integer decides, and
// only 1 means removable.
bool RemovableDevice(const std::string& MajorMinor) {
  std::string base = "/sys/dev/block/" + MajorMinor;
  for (const std::string& file : {base + "/removable", base + "/../removable"}) {
    std::ifstream in(file);
    int flag = 0;
    if (in >> flag) return flag == 1;
  }
  return false;
}

std::vector<MountEntry> ReadMountInfo() {
  std::vector<MountEntry> mounts;
  std::ifstream in("/proc/self/mountinfo");
  std::string line;
  while (std::getline(in, line)) {
    // id parent major:minor root mount-point options [optional fields] - type source super-options
    std::istringstream fields(line);
    std::string id, parent, device, root, point, options, word;
    // A line with fewer than six leading fields is skipped; the optional fields are then passed
    // over up to the "-" separator.
    if (!(fields >> id >> parent >> device >> root >> point >> options)) continue;
    while (fields >> word && word != "-") {
    }
    MountEntry m;
    fields >> m.fstype >> m.source;
    // Mount points and sources are kept in the table's escaped form, so both go through
    // os::MountTableText.
    m.path = os::MountTableText(point);
    m.source = os::MountTableText(m.source);
    m.removable = RemovableDevice(device);
    mounts.push_back(std::move(m));
  }
  return mounts;
}

// Strictly below, the slash included: "/media/usb" is below "/media", but "/media" and "/mediax"
// are not. Folder must not be empty, since its last character is read.
bool Below(const std::string& Path, const std::string& Folder) {
  std::string prefix = Folder.back() == '/' ? Folder : Folder + "/";
  return Path.size() > prefix.size() && Path.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

// Replaces the whole set at once; a default-built one hands every field back to the system.
void SetNamespaceEnvironment(const NamespaceEnvironment& Environment) { Replacement() = Environment; }

std::string NamespaceHome() {
  const NamespaceEnvironment& e = Replacement();
  return e.home.empty() ? ProcessHome() : e.home;
}

// A desktop folder that is named but missing falls back to home; one that does not answer counts
// as there.
std::string NamespaceDesktop() {
  const NamespaceEnvironment& e = Replacement();
  if (!e.desktop.empty()) return e.desktop;
  const std::string home = NamespaceHome();
  std::string desktop = UserDir("DESKTOP", home);
  return IsDir(desktop) ? desktop : home;
}

// Fills every empty field. Documents falls back to home as the desktop does, but music stays as
// UserDir gives it, possibly "". With WithMounts false the mount table is not read and mounts
// stays as replaced.
NamespaceEnvironment CurrentNamespaceEnvironment(bool WithMounts) {
  NamespaceEnvironment e = Replacement();
  if (e.home.empty()) e.home = ProcessHome();
  if (e.user.empty()) e.user = ProcessUser();
  if (e.desktop.empty()) e.desktop = NamespaceDesktop();
  if (e.documents.empty()) {
    std::string documents = UserDir("DOCUMENTS", e.home);
    e.documents = IsDir(documents) ? documents : e.home;
  }
  if (e.music.empty()) e.music = UserDir("MUSIC", e.home);
  if (e.sendTo.empty()) e.sendTo = DataHomeDir() + "/ostrovel/SendTo";
  if (WithMounts && !e.mounts) e.mounts = ReadMountInfo();
  return e;
}

// A replaced table, even an empty one, stands in for the system's.
std::vector<MountEntry> MountTable() {
  const NamespaceEnvironment& e = Replacement();
  return e.mounts ? *e.mounts : ReadMountInfo();
}

// The file-system type is checked before the place, so a tmpfs under /media is a RAM disk; the
// removable flag and the media folders decide only for the other types.
UINT DriveTypeOf(const MountEntry& Mount) {
  static const char* const ram[] = {"tmpfs", "ramfs"};
  static const char* const remote[] = {"nfs", "nfs4", "cifs", "smb3", "smbfs", "fuse.sshfs", "sshfs", "9p", "afs"};
  static const char* const optical[] = {"iso9660", "udf"};
  auto in = [&](const auto& List) {
    return std::any_of(std::begin(List), std::end(List), [&](const char* t) { return Mount.fstype == t; });
  };
  if (in(ram)) return DRIVE_RAMDISK;
  if (in(remote)) return DRIVE_REMOTE;
  if (in(optical)) return DRIVE_CDROM;
  if (Mount.removable || Below(Mount.path, "/media") || Below(Mount.path, "/run/media")) return DRIVE_REMOVABLE;
  return DRIVE_FIXED;
}

// The root comes first and stays first, since the sort starts after it: the table's last "/"
// entry, else a bare one. Then only mounts strictly below /media, /run/media/<user>, /mnt or home
// are added: with mounts "/", "/home", "/mnt/data" and home "/home/u" the list is "/" then
// "/mnt/data", as "/home" is not below "/home/u".
std::vector<MountEntry> ComputerMounts() {
  NamespaceEnvironment e = CurrentNamespaceEnvironment(false);
  std::vector<MountEntry> table = MountTable();
  std::vector<MountEntry> shown;
  auto add = [&](const MountEntry& m) {
    // A point mounted over again shows its last mount.
    auto same = std::find_if(shown.begin(), shown.end(), [&](const MountEntry& s) { return s.path == m.path; });
    if (same != shown.end())
      *same = m;
    else
      shown.push_back(m);
  };
  MountEntry root{"/", "", "", false};
  for (const MountEntry& m : table)
    if (m.path == "/") root = m;
  add(root);
  for (const MountEntry& m : table) {
    if (Below(m.path, "/media") || (!e.user.empty() && Below(m.path, "/run/media/" + e.user)) || Below(m.path, "/mnt") ||
        Below(m.path, e.home))
      add(m);
  }
  std::sort(shown.begin() + 1, shown.end(), [](const MountEntry& a, const MountEntry& b) { return a.path < b.path; });
  return shown;
}

// The desktop is answered with its folder on disk; every kind other than FileSystem gives false.
bool PathFromIdList(LPCITEMIDLIST List, std::string& Path) {
  Location where = ResolveIdList(List);
  if (where.kind == Location::Desktop) {
    Path = NamespaceDesktop();
    return true;
  }
  if (where.kind != Location::FileSystem) return false;
  Path = where.path;
  return true;
}

// Two sizes only: 16 and below take 16, anything larger takes 32.
HIMAGELIST SystemImageList(int Size) { return SystemIconList(Size <= 16 ? 16 : 32); }

void SetShellMessageBox(TShellMessageBox Box) { gMessageBox = Box; }

int ShellMessageBox(HWND Owner, const std::string& Text, const std::string& Caption, UINT Flags) {
  // Without a handler every box answers No (7, the Win32 IDNO).
  constexpr int kAnswerNo = 7;
  return gMessageBox ? gMessageBox(Owner, Text, Caption, Flags) : kAnswerNo;
}

}  // namespace shell

HRESULT SHGetDesktopFolder(std::shared_ptr<IShellFolder>& Folder) {
  Folder = shell::DesktopFolder();
  return Folder ? S_OK : E_OUTOFMEMORY;
}

HRESULT SHGetSpecialFolderLocation(HWND, int Csidl, LPITEMIDLIST* List) {
  if (!List) return E_INVALIDARG;
  *List = nullptr;
  shell::NamespaceEnvironment e = shell::CurrentNamespaceEnvironment(false);
  std::string path;
  // CSIDL_FLAG_CREATE is masked off and nothing is created. The desktop and Computer are answered
  // without touching the disk.
  switch (Csidl & ~CSIDL_FLAG_CREATE) {
    case CSIDL_DESKTOP:
      *List = shell::ILCreateEmpty();
      return *List ? S_OK : E_OUTOFMEMORY;
    case CSIDL_DRIVES:
      *List = shell::MakeItem(shell::ItemKind::Computer, "");
      return *List ? S_OK : E_OUTOFMEMORY;
    case CSIDL_PERSONAL: path = e.documents; break;
    case CSIDL_SENDTO: path = e.sendTo; break;
    case CSIDL_MYMUSIC: path = e.music; break;
    case CSIDL_DESKTOPDIRECTORY: path = e.desktop; break;
    case CSIDL_PROFILE: path = e.home; break;
    default: return E_INVALIDARG;
  }
  // A folder that does not answer is named all the same: its listing tells why it shows nothing.
  if (path.empty() || shell::LookIsFolder(path) == shell::TFound::No) return E_FAIL;
  // ParsePath sets result; its list is null when the parse fails.
  HRESULT result = S_OK;
  *List = shell::ParsePath(path, result);
  return result;
}

BOOL SHGetPathFromIDListA(LPCITEMIDLIST List, char* Path) {
  if (!Path) return FALSE;
  Path[0] = '\0';
  std::string path;
  // The path and its terminator must fit in MAX_PATH, so Path must hold that many bytes; a longer
  // one gives FALSE with Path left empty.
  if (!shell::PathFromIdList(List, path) || path.size() >= MAX_PATH) return FALSE;
  std::memcpy(Path, path.c_str(), path.size() + 1);
  return TRUE;
}

uintptr_t SHGetFileInfoA(const char* Path, DWORD FileAttributes, SHFILEINFOA* Info, UINT, UINT Flags) {
  if (!Path) return 0;
  SHFILEINFOA scratch;
  // With no Info the results go to a scratch and only the return value counts.
  SHFILEINFOA& out = Info ? *Info : scratch;
  bool open = Flags & SHGFI_OPENICON;
  int icon = 0;
  std::string display, type;
  SFGAOF attributes = 0;
  if ((Flags & SHGFI_USEFILEATTRIBUTES) && !(Flags & SHGFI_PIDL)) {
    // A name only: the file need not exist.
    bool folder = FileAttributes & FILE_ATTRIBUTE_DIRECTORY;
    std::string name = Path;
    size_t slash = name.find_last_of('/');
    if (slash != std::string::npos) name = name.substr(slash + 1);
    icon = shell::IconIndexForName(name, folder);
    if (folder && open) icon = shell::kIconFolderOpen;
    display = name;
    type = shell::TypeNameForName(name, folder);
    attributes = folder ? SFGAO_FOLDER | SFGAO_FILESYSTEM : SFGAO_FILESYSTEM | SFGAO_STREAM;
  } else {
    shell::TIdListPtr parsed;
    LPCITEMIDLIST list;
    // With SHGFI_PIDL, Path carries an item list rather than text.
    if (Flags & SHGFI_PIDL) {
      list = reinterpret_cast<LPCITEMIDLIST>(Path);
    } else {
      HRESULT result = S_OK;
      parsed.reset(shell::ParsePath(Path, result));
      if (!parsed) return 0;
      list = parsed.get();
    }
    if (shell::ILIsEmpty(list)) {
      icon = shell::kIconDesktop;
      display = shell::kDesktopName;
      type = "System Folder";
      attributes = SFGAO_FOLDER | SFGAO_HASSUBFOLDER | SFGAO_FILESYSANCESTOR | SFGAO_FILESYSTEM;
    } else {
      // An item is described from its parent's location and its own last item: [computer][mount
      // "/home"][dir "u"] describes "u" inside the mount "/home".
      shell::TIdListPtr parentList(ILClone(list));
      ILRemoveLastID(parentList.get());
      shell::Location parent = shell::ResolveIdList(parentList.get());
      shell::ItemInfo item = shell::DescribeItem(parent, ILFindLastID(list));
      if (item.location.kind == shell::Location::Invalid) return 0;
      if (item.location.kind == shell::Location::FileSystem) {
        // An item that does not answer is described by its kind and name.
        struct stat st{};
        const int error = shell::LookAtEntry(item.location.path, st);
        // A file that is gone fails; one given up as not answering is still described.
        if (error != 0 && !os::GaveUp(error)) return 0;
      }
      // Only what is asked: a list asks every shown row's icon, and the attributes look into
      // a folder for subfolders.
      icon = shell::ItemIconIndex(item, open);
      if (Flags & SHGFI_DISPLAYNAME) display = shell::ItemDisplayName(item);
      if (Flags & SHGFI_TYPENAME) type = shell::ItemTypeName(item);
      if (Flags & SHGFI_ATTRIBUTES) attributes = shell::ItemAttributes(item, 0xFFFFFFFFu);
    }
  }
  out.iIcon = icon;
  if (Flags & SHGFI_DISPLAYNAME) {
    std::strncpy(out.szDisplayName, display.c_str(), sizeof out.szDisplayName - 1);
    out.szDisplayName[sizeof out.szDisplayName - 1] = '\0';
  }
  if (Flags & SHGFI_TYPENAME) {
    std::strncpy(out.szTypeName, type.c_str(), sizeof out.szTypeName - 1);
    out.szTypeName[sizeof out.szTypeName - 1] = '\0';
  }
  if (Flags & SHGFI_ATTRIBUTES) out.dwAttributes = attributes;
  if (Flags & SHGFI_ICON) out.hIcon = ImageList_GetIcon(shell::SystemImageList((Flags & SHGFI_SMALLICON) ? 16 : 32), icon, 0);
  // The answer is then the image list that icon indexes into; otherwise 1 means success.
  if (Flags & SHGFI_SYSICONINDEX)
    return reinterpret_cast<uintptr_t>(shell::SystemImageList((Flags & SHGFI_SMALLICON) ? 16 : 32));
  return 1;
}

UINT GetDriveTypeA(const char* Path) {
  if (!Path) return DRIVE_NO_ROOT_DIR;
  // A path that does not answer lies on its mount all the same.
  struct stat st{};
  const int error = os::StatWithinLimit(Path, st);
  // A stat given up on still counts, as the mount table alone decides the type.
  if (error != 0 && !os::GaveUp(error)) return DRIVE_NO_ROOT_DIR;
  std::string path = Path;
  const shell::MountEntry* best = nullptr;
  std::vector<shell::MountEntry> table = shell::MountTable();
  for (const shell::MountEntry& m : table) {
    // The longest mount path holding the path wins: "/home/u/f" under "/" and "/home" takes
    // "/home", while "/homex" misses "/home" because the slash is required. With ">=", a later
    // entry for the same point wins.
    bool holds = m.path == "/" || path == m.path || path.compare(0, m.path.size() + 1, m.path + "/") == 0;
    if (holds && (!best || m.path.size() >= best->path.size())) best = &m;
  }
  // DRIVE_FIXED only when the table has no "/" entry, since "/" holds every path.
  return best ? shell::DriveTypeOf(*best) : DRIVE_FIXED;
}

LPITEMIDLIST ILCreateFromPathA(const char* Path) {
  if (!Path) return nullptr;
  HRESULT result = S_OK;
  // The result code is dropped: a failed parse shows only as nullptr.
  return shell::ParsePath(Path, result);
}
