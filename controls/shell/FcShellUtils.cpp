/*
 * Wraps the shell's item-ID-list calls for the shell controls. It allocates through one shared
 * shell allocator, copies and joins lists, binds lists to folders, reads display names and icon
 * indexes, and stores a folder as a locator record that holds either a special-folder number or
 * the raw list bytes. It also holds small text helpers, shortcut resolution done on symbolic
 * links, and fixed answers for library versions and network drives. TFcIdListArray walks a
 * borrowed list and owns only the last piece it returned, and TFcPidlList keeps entries,
 * optionally sorted by binary search, and frees them through its own allocator. One shared
 * TFcDeviceChangeHandler is created on the first request and freed only by
 * FreeDeviceChangeHandler; it reposts device-change messages and passes them to the registered
 * methods.
 */
#include "controls/shell/FcShellUtils.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "platform/os/FileLooks.h"
#include "platform/os/WaitLoop.h"
#include "platform/rtl/Strings.h"
#include "platform/shell/ShellFolders.h"

namespace {

// Upper bound of the special-folder numbers that ShellFindCsidl tries (0 to 49), and also its
// result when none of them matches.
constexpr int kNoCsidl = 50;
// FormatStrPos refuses more arguments than this, so a placeholder number above it can never match
// an argument.
constexpr int kMaxSubstitutions = 50;

// Nesting depth of BeginNoDriveValidate and EndNoDriveValidate calls; ValidateDriveCache does
// nothing while this is above zero.
int gNoDriveValidate = 0;
// Receives exceptions thrown by device-change methods; while it is empty they are written to
// standard error instead.
std::function<void(const std::exception&)> gDeviceChangeExceptionHandler;

// The shell allocator, asked for once.
IMalloc* Allocator() {
  // Initialised once, on the first call, as a function-local static.
  static std::shared_ptr<IMalloc> malloc = [] {
    std::shared_ptr<IMalloc> m;
    SHGetMalloc(m);
    return m;
  }();
  return malloc.get();
}

// Lets a caller pass null to mean the shell allocator.
IMalloc* OrShell(IMalloc* Given) { return Given ? Given : Allocator(); }

// Copies Size raw bytes into a block from the given allocator; when allocation fails it returns
// null and copies nothing.
LPITEMIDLIST AllocCopy(IMalloc* Allocator, const void* Bytes, size_t Size) {
  auto* list = static_cast<LPITEMIDLIST>(Allocator->Alloc(Size));
  if (list) std::memcpy(list, Bytes, Size);
  return list;
}

// A UTF-8 lead byte's sequence length (1 for anything else).
size_t SequenceLength(unsigned char Lead) {
  // Leads from 0xF5 to 0xFF fall to the next test and get 1, as do continuation bytes and 0xC0 or
  // 0xC1, so a stray byte is taken alone.
  if (Lead >= 0xF0 && Lead <= 0xF4) return 4;
  if (Lead >= 0xE0) return Lead <= 0xEF ? 3 : 1;
  if (Lead >= 0xC2) return 2;
  return 1;
}

// The shared handler. It is freed by FreeDeviceChangeHandler, not at exit: its window
// belongs to the window manager, which may be gone by then.
TFcDeviceChangeHandler* gSharedHandler = nullptr;

}  // namespace

// ---- Allocation and size ------------------------------------------------------------------------

void* ShellMemAlloc(size_t Bytes) { return Allocator()->Alloc(Bytes); }
// A null block is ignored.
void ShellMemFree(void* Block) {
  if (Block) Allocator()->Free(Block);
}
IMalloc* ShellMalloc() { return Allocator(); }

UINT IdListSize(LPCITEMIDLIST List) { return ILGetSize(List); }

// A null list is copied as an empty list (only the two-byte zero terminator), so the result is
// null only when allocation fails.
LPITEMIDLIST CopyIdList(IMalloc* Allocator, LPCITEMIDLIST List) {
  static const BYTE kEmpty[2] = {0, 0};
  if (!List) return AllocCopy(OrShell(Allocator), kEmpty, 2);
  return AllocCopy(OrShell(Allocator), List, ILGetSize(List));
}

LPITEMIDLIST ConcatIdLists(IMalloc* Allocator, LPCITEMIDLIST First, LPCITEMIDLIST Second) {
  // Each size drops the two-byte terminator, and a null input adds nothing. Example: lists of 20
  // and 12 bytes give a=18 and b=10, for a 30-byte result with its single terminator at offsets 28
  // and 29.
  size_t a = First ? ILGetSize(First) - 2 : 0, b = Second ? ILGetSize(Second) - 2 : 0;
  auto* list = static_cast<BYTE*>(OrShell(Allocator)->Alloc(a + b + 2));
  if (!list) return nullptr;
  if (a) std::memcpy(list, First, a);
  if (b) std::memcpy(list + a, Second, b);
  // One terminator goes after both bodies; with both inputs null the result is a bare two-byte
  // empty list.
  list[a + b] = list[a + b + 1] = 0;
  return reinterpret_cast<LPITEMIDLIST>(list);
}

// ---- Folders, paths and names ---------------------------------------------------------------------

HRESULT ShellGetDesktopFolder(std::shared_ptr<IShellFolder>& Folder) { return SHGetDesktopFolder(Folder); }

// Folder is cleared first so that it stays empty on every failure path.
HRESULT ShellGetFolder(LPCITEMIDLIST AbsIdList, std::shared_ptr<IShellFolder>& Folder) {
  Folder.reset();
  std::shared_ptr<IShellFolder> desktop;
  HRESULT result = SHGetDesktopFolder(desktop);
  if (FAILED(result)) return result;
  // An empty list names the desktop itself, so the desktop is returned without binding.
  if (shell::ILIsEmpty(AbsIdList)) {
    Folder = desktop;
    return S_OK;
  }
  std::shared_ptr<IInterface> bound;
  result = desktop->BindToObject(AbsIdList, nullptr, IShellFolder::IID, bound);
  if (SUCCEEDED(result)) Folder = std::dynamic_pointer_cast<IShellFolder>(bound);
  // A bind that succeeds but yields no IShellFolder is reported as E_NOINTERFACE; otherwise the
  // bind's own result is passed through.
  return SUCCEEDED(result) && !Folder ? E_NOINTERFACE : result;
}

HRESULT ShellParsePath(const std::string& Path, LPITEMIDLIST& AbsIdList) {
  // AbsIdList is set only on success, and the caller then owns the list.
  AbsIdList = nullptr;
  std::shared_ptr<IShellFolder> desktop;
  HRESULT result = SHGetDesktopFolder(desktop);
  if (FAILED(result)) return result;
  LPITEMIDLIST list = nullptr;
  // If parsing throws, any list already produced is freed before the exception goes on.
  try {
    result = desktop->ParseDisplayName(nullptr, nullptr, Path, nullptr, &list, nullptr);
  } catch (...) {
    ILFree(list);
    throw;
  }
  if (SUCCEEDED(result)) AbsIdList = list;
  return result;
}

std::string ShellGetPathFromIdList(LPCITEMIDLIST List) {
  std::string path;
  // Gives an empty string when the list has no file-system path.
  return shell::PathFromIdList(List, path) ? path : std::string();
}

HRESULT ShellGetSpecialFolderIdList(HWND Owner, int Csidl, LPITEMIDLIST& List) {
  List = nullptr;
  // Only the low seven bits of Csidl are passed on.
  return SHGetSpecialFolderLocation(Owner, Csidl & 0x7F, &List);
}

std::string ShellGetSpecialFolderPath(HWND Owner, int Csidl) {
  LPITEMIDLIST list = nullptr;
  if (FAILED(ShellGetSpecialFolderIdList(Owner, Csidl, list))) return {};
  // Frees the list when the function returns, after its path has been read.
  shell::TIdListPtr owned(list);
  return ShellGetPathFromIdList(list);
}

// Asks for each special folder in turn and compares it with the given list, which costs one lookup
// per number; the first match wins.
int ShellFindCsidl(LPCITEMIDLIST AbsIdList) {
  for (int csidl = 0; csidl < kNoCsidl; ++csidl) {
    LPITEMIDLIST list = nullptr;
    if (FAILED(SHGetSpecialFolderLocation(nullptr, csidl, &list))) continue;
    shell::TIdListPtr owned(list);
    // CompareIdLists also gives 0 when both lists are empty, so an empty AbsIdList matches the
    // first special folder whose list is empty.
    if (CompareIdLists(list, AbsIdList) == 0) return csidl;
  }
  return kNoCsidl;
}

std::string ShellGetDisplayName(IShellFolder* Folder, LPCITEMIDLIST RelIdList, int Kind) {
  // Indexed by the low two bits of Kind: 0 is normal, 1 in-folder, 2 for parsing, and 3 in-folder
  // for editing.
  static const DWORD kFlags[4] = {SHGDN_NORMAL, SHGDN_INFOLDER, SHGDN_FORPARSING, SHGDN_INFOLDER | SHGDN_FOREDITING};
  std::shared_ptr<IShellFolder> desktop;
  // With a null folder the name is asked of the desktop, and desktop keeps that folder alive for
  // the call.
  if (!Folder) {
    if (FAILED(SHGetDesktopFolder(desktop))) return {};
    Folder = desktop.get();
  }
  DWORD flags = kFlags[Kind & 3];
  STRRET name;
  // StrRetToString also frees a wide-string answer.
  if (SUCCEEDED(Folder->GetDisplayNameOf(RelIdList, flags, &name))) return StrRetToString(RelIdList, name);
  // Asked again with the text expected in place, as some folders only answer so.
  STRRET again;
  again.uType = STRRET_CSTR;
  if (SUCCEEDED(Folder->GetDisplayNameOf(RelIdList, flags, &again))) return StrRetToString(RelIdList, again);
  return {};
}

std::string ShellGetItemName(LPCITEMIDLIST AbsIdList) {
  // A list of zero or one item is named by the desktop directly. A deeper list is named by its
  // parent folder, using only its last item.
  if (shell::ILCount(AbsIdList) <= 1) return ShellGetDisplayName(nullptr, AbsIdList, 1);
  TFcIdListArray parts(AbsIdList);
  // LeadingItems(1) is the list without its last item, and it is owned by parts, so a copy is made
  // for binding; a null result copies as an empty list, which is the desktop.
  LPITEMIDLIST parentList = CopyIdList(nullptr, parts.LeadingItems(1));
  shell::TIdListPtr parent(parentList);
  std::shared_ptr<IShellFolder> folder;
  // OleCheck raises on a failed bind, so the caller gets an exception and not an empty name.
  OleCheck(ShellGetFolder(parentList, folder));
  return ShellGetDisplayName(folder.get(), ILFindLastID(AbsIdList), 1);
}

// Name is taken by reference because a wide-string answer is freed and its pointer cleared, so
// calling again on the same STRRET gives an empty string.
std::string StrRetToString(LPCITEMIDLIST List, STRRET& Name) {
  switch (Name.uType) {
    case STRRET_WSTR: {
      std::string text = Name.pOleStr ? Name.pOleStr : "";
      CoTaskMemFree(Name.pOleStr);
      Name.pOleStr = nullptr;
      return text;
    }
    case STRRET_OFFSET: {
      if (!List) return {};
      const char* at = reinterpret_cast<const char*>(List) + Name.uOffset;
      // The offset counts from the start of List, and the read is limited to the bytes left in the
      // list; an offset at or past the end gives an empty string.
      return std::string(at, strnlen(at, ILGetSize(List) > Name.uOffset ? ILGetSize(List) - Name.uOffset : 0));
    }
    // Bounded by the buffer size, so a buffer with no terminator still gives at most its full
    // length.
    case STRRET_CSTR: return std::string(Name.cStr, strnlen(Name.cStr, sizeof Name.cStr));
    default: return {};
  }
}

// Gives 0 for equal lists and -1 for any mismatch that involves null or empty lists, so it is not
// an ordering there. It gives INT_MAX when the desktop cannot compare, and otherwise the signed
// 16-bit code from CompareIDs.
int CompareIdLists(LPCITEMIDLIST First, LPCITEMIDLIST Second) {
  if (!First && !Second) return 0;
  if (!First || !Second) return -1;
  bool emptyA = shell::ILIsEmpty(First), emptyB = shell::ILIsEmpty(Second);
  if (emptyA && emptyB) return 0;
  if (emptyA || emptyB) return -1;
  std::shared_ptr<IShellFolder> desktop;
  if (FAILED(SHGetDesktopFolder(desktop))) return INT_MAX;
  HRESULT result = desktop->CompareIDs(0, First, Second);
  if (FAILED(result)) return INT_MAX;
  // The order sits in the low 16 bits of the result, and the cast restores its sign; for example
  // 0xFFFF becomes -1.
  return static_cast<int16_t>(HRESULT_CODE(result));
}

// ---- Icons and image lists ----------------------------------------------------------------------

int ShellGetIconIndex(LPCITEMIDLIST List, UINT Flags) {
  static const BYTE kEmpty[2] = {0, 0};
  try {
    SHFILEINFOA info;
    // A null list is taken as the empty list, so the icon of the desktop is asked for.
    LPCITEMIDLIST list = List ? List : reinterpret_cast<LPCITEMIDLIST>(kEmpty);
    // With SHGFI_PIDL set, the path argument carries the list pointer.
    if (!SHGetFileInfoA(reinterpret_cast<const char*>(list), 0, &info, sizeof info, Flags | SHGFI_PIDL | SHGFI_SYSICONINDEX))
      return 0;
    return info.iIcon;
  } catch (const os::EGoneDuringWait&) {
    throw;
  } catch (...) {
    return 0;
  }
}

int ShellGetIconIndexFromPath(const std::string& Path, UINT Flags) {
  SHFILEINFOA info;
  // A failed call also returns 0.
  if (!SHGetFileInfoA(Path.c_str(), 0, &info, sizeof info, Flags | SHGFI_SYSICONINDEX)) return 0;
  return info.iIcon;
}

int ShellGetSpecialFolderIconIndex(int Csidl, UINT Flags) {
  LPITEMIDLIST list = nullptr;
  // A special folder that cannot be located raises through OleCheck instead of returning 0.
  OleCheck(ShellGetSpecialFolderIdList(nullptr, Csidl, list));
  shell::TIdListPtr owned(list);
  return ShellGetIconIndex(list, Flags);
}

// Any Size whose low seven bits are zero asks for the 16-pixel list; every other Size asks for the
// 32-pixel one.
HIMAGELIST ShellGetSystemImageList(int Size) {
  // The system lists carry the share and link overlays from the start.
  return shell::SystemImageList((Size & 0x7F) == 0 ? 16 : 32);
}

// ---- Other routines -------------------------------------------------------------------------------

std::string EnsureTrailingChar(const std::string& S, char C) {
  // In UTF-8 no byte of a multi-byte character equals an ASCII character, so the last byte
  // alone tells.
  if (S.empty() || S.back() == C) return S;
  // Reached only for a non-empty string that does not already end in C; an empty string is
  // returned unchanged, without C.
  return S + C;
}

// Strips trailing bytes up to 32, which covers spaces and control characters; every byte of a
// multi-byte UTF-8 character is 0x80 or above and stays.
std::string TrimTrailingChars(const std::string& S) {
  size_t end = S.size();
  while (end > 0 && static_cast<unsigned char>(S[end - 1]) <= 32) --end;
  return S.substr(0, end);
}

void AppendCharAt(int& Pos, const std::string& Source, std::string& Target) {
  // Pos is 1-based; a position out of range leaves both Pos and Target unchanged.
  if (Pos < 1 || static_cast<size_t>(Pos) > Source.size()) return;
  size_t at = static_cast<size_t>(Pos - 1);
  // Copies a whole UTF-8 sequence, cut short at the end of Source. Example: in "aé" with Pos 2 the
  // lead is 0xC3, so 2 bytes are copied and Pos becomes 4.
  size_t length = std::min(SequenceLength(static_cast<unsigned char>(Source[at])), Source.size() - at);
  Target.append(Source, at, length);
  Pos += static_cast<int>(length);
}

// Replaces %1 to %n with Args[0] to Args[n-1] and %% with a single %. A placeholder with no
// matching argument, such as %0 or one past Args.size(), is copied as text.
std::string FormatStrPos(const std::string& Pattern, const std::vector<std::string>& Args) {
  if (Args.size() > kMaxSubstitutions) throw Exception("FormatStrPos: Too many substitution strings");
  std::string out;
  for (size_t i = 0; i < Pattern.size(); ++i) {
    if (Pattern[i] == '%' && i + 1 < Pattern.size() && std::isdigit(static_cast<unsigned char>(Pattern[i + 1]))) {
      size_t j = i + 1;
      int n = 0;
      while (j < Pattern.size() && std::isdigit(static_cast<unsigned char>(Pattern[j])) && n < 100) n = n * 10 + (Pattern[j++] - '0');
      // When no argument matches, i does not advance, so the % and its digits are copied one by
      // one as plain text.
      if (n >= 1 && static_cast<size_t>(n) <= Args.size()) {
        out += Args[static_cast<size_t>(n - 1)];
        // Leaves i on the last digit so that the loop's increment moves past it.
        i = j - 1;
        continue;
      }
    } else if (Pattern[i] == '%' && i + 1 < Pattern.size() && Pattern[i + 1] == '%') {
      out += '%';
      ++i;
      continue;
    }
    out += Pattern[i];
  }
  return out;
}

// Keeps only the low 16-bit code; facility and severity are dropped.
int HResultCode(HRESULT Result) { return HRESULT_CODE(Result); }

// Treats a symbolic link as a shortcut. IdList and ValidFields are reset first, so every failure
// leaves them empty.
HRESULT ResolveShortcut(const std::string& Path, TFcShortcutInfo& Info, bool WantIdList) {
  Info.IdList = nullptr;
  Info.ValidFields = 0;
  struct stat st{};
  if (const int error = shell::LookAtEntry(Path, st); error != 0) return HRESULT_FROM_WIN32(static_cast<DWORD>(error));
  // Any entry that exists but is not a link gives E_FAIL.
  if (!S_ISLNK(st.st_mode)) return E_FAIL;
  std::string target;
  if (const int error = os::ReadLinkWithinLimit(Path, target); error != 0)
    return HRESULT_FROM_WIN32(static_cast<DWORD>(error));
  // A relative target is relative to the link's folder.
  if (!target.empty() && target[0] != '/') {
    size_t slash = Path.find_last_of('/');
    // Example: link /a/b/ln pointing to c/d resolves to /a/b/c/d; a link path with no slash uses
    // "./" as its folder.
    target = (slash == std::string::npos ? std::string(".") : Path.substr(0, slash)) + "/" + target;
  }
  Info.Path = target;
  Info.Description.clear();
  Info.Arguments.clear();
  Info.IconLocation.clear();
  Info.IconIndex = 0;
  size_t slash = target.find_last_of('/');
  // The working directory is the target's folder, or empty when the target contains no slash.
  Info.WorkingDirectory = slash == std::string::npos ? std::string() : target.substr(0, slash);
  Info.ShowCmd = 1;
  Info.HotKey = 0;
  if (WantIdList) {
    // On this failure ValidFields stays 0, although Path and the other fields have already been
    // filled.
    HRESULT result = ShellParsePath(target, Info.IdList);
    if (FAILED(result)) return result;
  }
  Info.ValidFields = 63;
  return S_OK;
}

// Asks the Computer folder to revalidate its cached items by requesting SFGAO_VALIDATE for no
// items; the attributes it returns are ignored.
void ValidateDriveCache() {
  if (gNoDriveValidate > 0) return;
  LPITEMIDLIST list = nullptr;
  OleCheck(SHGetSpecialFolderLocation(nullptr, CSIDL_DRIVES, &list));
  shell::TIdListPtr owned(list);
  std::shared_ptr<IShellFolder> computer;
  OleCheck(ShellGetFolder(list, computer));
  SFGAOF attributes = SFGAO_VALIDATE;
  computer->GetAttributesOf(0, nullptr, &attributes);
}

void BeginNoDriveValidate() { ++gNoDriveValidate; }
// Extra ends are ignored, so the count never goes below zero.
void EndNoDriveValidate() {
  if (gNoDriveValidate > 0) --gNoDriveValidate;
}

bool IsWinNT() { return Win32Platform() == VER_PLATFORM_WIN32_NT; }

// The libraries' versions are those whose newer behaviour the controls follow.
bool ReadModuleVersion(const std::string& Module, TFcModuleVersion& Version) {
  // Matching ignores case but not the path: only the bare module names are recognised.
  std::string name = LowerCase(Module);
  if (name == "comctl32.dll") {
    Version = ComCtlVersion();
    return true;
  }
  if (name == "shell32.dll") {
    Version = Shell32Version();
    return true;
  }
  Version = {};
  return false;
}

// Both return fixed values, the same on every call.
TFcModuleVersion ComCtlVersion() { return {0x00060000u, 0}; }
TFcModuleVersion Shell32Version() { return {0x00060000u, 0}; }

// No network library here: connections are the mounts', always there while mounted.
bool NetApiAvailable() { return false; }
// Every drive letter is reported as connected.
bool IsNetDriveConnected(char) { return true; }

// ---- Locator records -------------------------------------------------------------------------

TFcLocatorRecord ReadLocatorRecord(const std::string& Bytes) {
  // Two forms are read. A nonzero first byte marks a special-folder record of exactly two bytes,
  // whose second byte is the number. A zero first byte is followed by a 4-byte length and exactly
  // that many list bytes.
  TFcLocatorRecord record;
  if (Bytes.empty()) throw EReadError("Invalid folder location: no data");
  if (Bytes[0] != 0) {
    if (Bytes.size() != 2) throw EReadError("Invalid folder location: a special folder takes two bytes");
    record.IsCsidl = true;
    record.Csidl = static_cast<BYTE>(Bytes[1]);
    return record;
  }
  if (Bytes.size() < 5) throw EReadError("Invalid folder location: no length");
  uint32_t length;
  // The length is copied in host byte order, as WriteLocatorRecord writes it.
  std::memcpy(&length, Bytes.data() + 1, 4);
  if (length != Bytes.size() - 5) throw EReadError("Invalid folder location: the length does not match the data");
  // A zero length stands for the desktop.
  if (length == 0) {
    record.IsCsidl = true;
    record.Csidl = CSIDL_DESKTOP;
    return record;
  }
  if (!shell::IsValidIdList(Bytes.data() + 5, length)) throw EReadError("Invalid folder location: a broken item list");
  // The list is copied into shell memory so that record.IdList can free it; a failed allocation
  // raises E_OUTOFMEMORY.
  auto* list = static_cast<LPITEMIDLIST>(ShellMemAlloc(length));
  if (!list) OleError(E_OUTOFMEMORY);
  std::memcpy(list, Bytes.data() + 5, length);
  record.IdList.reset(list);
  return record;
}

// The reverse of ReadLocatorRecord. A special folder is written as byte 1 and then its number;
// otherwise a zero byte, the 4-byte list size including its terminator, and the list bytes.
// Example: a 14-byte list gives 19 bytes in all.
std::string WriteLocatorRecord(bool IsCsidl, BYTE Csidl, LPCITEMIDLIST IdList) {
  if (IsCsidl) return std::string{'\x01', static_cast<char>(Csidl)};
  uint32_t length = ILGetSize(IdList);
  std::string bytes(5, '\0');
  std::memcpy(bytes.data() + 1, &length, 4);
  if (IdList) bytes.append(reinterpret_cast<const char*>(IdList), length);
  return bytes;
}

// ---- TFcIdListArray -------------------------------------------------------------------------------

TFcIdListArray::TFcIdListArray(LPCITEMIDLIST List) : FList(List), FCount(shell::ILCount(List)) {}

// Frees only the last piece returned; the list given to the constructor is borrowed and never
// freed here.
TFcIdListArray::~TFcIdListArray() { SetLast(nullptr); }

// Frees the previous result before taking the new one, so at most one returned piece is alive, and
// each call to Items or LeadingItems invalidates the pointer from the call before.
void TFcIdListArray::SetLast(LPITEMIDLIST List) {
  ShellMemFree(FLast);
  FLast = List;
}

LPITEMIDLIST TFcIdListArray::Items(int I) {
  SetLast(nullptr);
  // When FCount is 0 the upper bound is not checked; the walk then stops at the empty terminator.
  if (!FList || I < 0 || (I >= FCount && FCount > 0)) return nullptr;
  LPCITEMIDLIST item = FList;
  for (int i = 0; i < I && !shell::ILIsEmpty(item); ++i) item = ILGetNext(item);
  SetLast(ILCloneFirst(item));
  return FLast;
}

// Returns a fresh copy of the list without its last N items. Example: for a 3-item list and N=1
// the walk advances twice, copies those two items and appends the terminator.
LPITEMIDLIST TFcIdListArray::LeadingItems(int N) {
  SetLast(nullptr);
  // An N larger than the item count gives null.
  if (!FList || FCount < N) return nullptr;
  LPCITEMIDLIST end = FList;
  for (int i = 0; i < FCount - N; ++i) end = ILGetNext(end);
  size_t bytes = static_cast<size_t>(reinterpret_cast<const BYTE*>(end) - reinterpret_cast<const BYTE*>(FList));
  auto* list = static_cast<BYTE*>(ShellMemAlloc(bytes + 2));
  if (!list) return nullptr;
  std::memcpy(list, FList, bytes);
  list[bytes] = list[bytes + 1] = 0;
  SetLast(reinterpret_cast<LPITEMIDLIST>(list));
  return FLast;
}

// ---- TFcPidlList ----------------------------------------------------------------------------------

TFcPidlList::~TFcPidlList() { Clear(); }

// With a compare folder set, the order is whatever its CompareIDs reports. Otherwise raw bytes are
// compared, and where one list is a prefix of the other the shorter one sorts first.
int TFcPidlList::Compare(LPCITEMIDLIST A, LPCITEMIDLIST B) const {
  if (FCompareFolder) {
    HRESULT result = FCompareFolder->CompareIDs(0, A, B);
    return static_cast<int16_t>(HRESULT_CODE(result));
  }
  UINT sa = ILGetSize(A), sb = ILGetSize(B);
  int order = std::memcmp(A, B, std::min(sa, sb));
  if (order != 0) return order;
  return sa < sb ? -1 : sa > sb ? 1 : 0;
}

// Entries are freed only when a freeing allocator is set; without one, the list pointers stay with
// the caller.
void TFcPidlList::FreeEntry(Entry& E) {
  if (FFreeingAllocator && E.List) FFreeingAllocator->Free(E.List);
  E.List = nullptr;
}

// Binary search for the insertion point. With fdrAccept the search keeps moving left, so Index
// ends at the first equal entry; under any other rule low is pinned to the match and the loop ends
// there. Example: in [A,B,B,C], looking for B with fdrAccept gives Index 1.
bool TFcPidlList::Find(LPCITEMIDLIST List, int& Index) {
  int low = 0, high = Count() - 1;
  bool found = false;
  while (low <= high) {
    int middle = (low + high) / 2;
    int order = Compare(FEntries[static_cast<size_t>(middle)].List, List);
    if (order < 0) {
      low = middle + 1;
    } else {
      high = middle - 1;
      if (order == 0) {
        found = true;
        if (FDuplicateRule != fdrAccept) low = middle;
      }
    }
  }
  // Index is where List would be inserted to keep the order.
  Index = low;
  return found;
}

// An unsorted list always appends. On a sorted list a duplicate returns the existing index under
// fdrIgnore, without storing List, and throws under fdrError; under fdrAccept it is inserted
// before the equal entries.
int TFcPidlList::AddObject(LPITEMIDLIST List, void* Object) {
  int index = Count();
  if (FKeepSorted && Find(List, index)) {
    if (FDuplicateRule == fdrIgnore) return index;
    if (FDuplicateRule == fdrError) throw Exception("TFcPidlList: Duplicate PIDL");
  }
  FEntries.insert(FEntries.begin() + index, Entry{List, Object});
  return index;
}

int TFcPidlList::IndexOf(LPCITEMIDLIST List) {
  // A sorted list uses the binary search; an unsorted one is scanned in order and gives the first
  // match.
  if (FKeepSorted) {
    int index = 0;
    return Find(List, index) ? index : -1;
  }
  for (int i = 0; i < Count(); ++i)
    if (Compare(FEntries[static_cast<size_t>(i)].List, List) == 0) return i;
  return -1;
}

// at() throws std::out_of_range for an index out of range.
LPITEMIDLIST TFcPidlList::Pidls(int I) const { return FEntries.at(static_cast<size_t>(I)).List; }
void* TFcPidlList::Objects(int I) const { return FEntries.at(static_cast<size_t>(I)).Object; }
void TFcPidlList::SetObjects(int I, void* Object) { FEntries.at(static_cast<size_t>(I)).Object = Object; }

// The entry's list is freed, when an allocator is set, before the entry is removed.
void TFcPidlList::Delete(int I) {
  Entry& e = FEntries.at(static_cast<size_t>(I));
  FreeEntry(e);
  FEntries.erase(FEntries.begin() + I);
}

void TFcPidlList::Clear() {
  for (Entry& e : FEntries) FreeEntry(e);
  FEntries.clear();
}

void TFcPidlList::Sort() {
  // stable_sort keeps equal entries in their earlier order.
  std::stable_sort(FEntries.begin(), FEntries.end(),
                   [this](const Entry& a, const Entry& b) { return Compare(a.List, b.List) < 0; });
}

void TFcPidlList::SetCapacity(int Value) {
  // Shrinking below the current count is refused; reserve never shrinks, so a smaller allowed
  // value changes nothing.
  if (Value < Count()) throw EListError("List capacity out of bounds (" + std::to_string(Value) + ")");
  FEntries.reserve(static_cast<size_t>(Value));
}

void TFcPidlList::SetKeepSorted(bool Value) {
  // Turning sorting on sorts the existing entries first, because Find relies on the order; turning
  // it off leaves the order as it is.
  if (Value && !FKeepSorted) Sort();
  FKeepSorted = Value;
}

// ---- TFcDeviceChangeHandler -------------------------------------------------------------------

TFcDeviceChangeHandler::TFcDeviceChangeHandler() {
  // The window's procedure passes every message on to WndProc.
  FHandle = AllocateHWnd([this](TMessage& Message) { WndProc(Message); });
  try {
    // The poller is given the window handle to post to; if it cannot start, FPoller stays empty.
    FPoller = std::make_unique<shell::MountPoller>(FHandle);
  } catch (const Exception&) {
    // Without a readable mount table no device changes are heard; the controls still work.
  }
}

TFcDeviceChangeHandler::~TFcDeviceChangeHandler() {
  // The poller is stopped before its target window is destroyed.
  FPoller.reset();
  DeallocateHWnd(FHandle);
}

void TFcDeviceChangeHandler::Register(const void* Owner, TFcDeviceChangeMethod Method) {
  // The same owner may register more than once, and each Unregister removes only its first entry.
  FMethods.emplace_back(Owner, std::move(Method));
}

void TFcDeviceChangeHandler::Unregister(const void* Owner) {
  for (auto it = FMethods.begin(); it != FMethods.end(); ++it)
    if (it->first == Owner) {
      FMethods.erase(it);
      return;
    }
}

void TFcDeviceChangeHandler::WndProc(TMessage& Message) {
  if (Message.Msg == WM_DEVICECHANGE) {
    // A device change is reposted as CM_FCDEVICECHANGE and answered at once by the default
    // procedure, so the registered methods run later from the message queue and not inside the
    // system's notification.
    PostMessage(FHandle, CM_FCDEVICECHANGE, Message.WParam, Message.LParam);
    Message.Result = DefWindowProc(FHandle, Message.Msg, Message.WParam, Message.LParam);
    return;
  }
  if (Message.Msg == CM_FCDEVICECHANGE) {
    // While FListening is false, queued notifications are dropped.
    if (!FListening) return;
    // A copy: a method may register or unregister others.
    auto methods = FMethods;
    for (auto& entry : methods) {
      try {
        // Each method's exception is caught on its own, so the later methods still run.
        entry.second(this, Message);
      } catch (const std::exception& e) {
        if (gDeviceChangeExceptionHandler)
          gDeviceChangeExceptionHandler(e);
        else
          std::cerr << "Device change: " << e.what() << '\n';
      }
    }
    return;
  }
  Message.Result = DefWindowProc(FHandle, Message.Msg, Message.WParam, Message.LParam);
}

TFcDeviceChangeHandler* GetDeviceChangeHandler() {
  // Created on the first request; later calls return the same object until
  // FreeDeviceChangeHandler.
  if (!gSharedHandler) gSharedHandler = new TFcDeviceChangeHandler();
  return gSharedHandler;
}

void FreeDeviceChangeHandler() {
  // A second call deletes null and does nothing.
  delete gSharedHandler;
  gSharedHandler = nullptr;
}

void SetDeviceChangeExceptionHandler(std::function<void(const std::exception&)> Handler) {
  // An empty handler goes back to writing to standard error.
  gDeviceChangeExceptionHandler = std::move(Handler);
}
