/*
 * Helpers and item data shared by the shell controls. Free functions build and read drag data,
 * turn shortcut keys into text and back, create new folders under free names, and format sizes,
 * dates and type names. They also fetch, search and invoke shell context menus, drawing the Send
 * To sub-menu's entries themselves. The data classes for tree nodes, list items and combo entries
 * build id lists, bound folders, attributes, names and detail texts on first use and cache them
 * until their Invalidate or a new relative list clears them. A global object made at program start
 * sets up OLE and reads the hover metrics, and it undoes OLE at exit.
 */
#include "controls/shell/FcShellCtrls.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <ctime>
#include <iostream>
#include <mutex>

#include "platform/controls/Controls.h"
#include "platform/controls/Dialogs.h"
#include "platform/controls/Forms.h"
#include "platform/gdi/Colors.h"
#include "platform/gdi/Objects.h"
#include "platform/gdi/Text.h"
#include "platform/os/Cursors.h"
#include "platform/os/FileLooks.h"
#include "platform/os/Input.h"
#include "platform/os/MenuTracking.h"
#include "platform/os/SystemMetrics.h"
#include "platform/os/WaitLoop.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Threads.h"
#include "platform/shell/ShellFolders.h"
#include "platform/shell/ShellMenus.h"

// ============================================================================================
// shared helpers
// ============================================================================================

namespace {

// Names tried per series by CreateNewFolder, 100 in all.
constexpr int kNewFolderAttempts = 50;
// Menu command ids start here; a shell command's offset is its id minus this value, as
// FindVerbCommand and HandleMenuSelect compute it.
constexpr UINT kFirstShellCommand = 1000;
constexpr UINT kLastShellCommand = 0x7FFF;

// Fallbacks, replaced at start-up by each system value that can be read.
int gHoverTime = 400, gHoverWidth = 2, gHoverHeight = 2;

// The built-in Send To entries of the sub-menu filled last: their names, by id - 1.
std::vector<std::string>& SendToEntries() {
  static std::vector<std::string> entries;
  return entries;
}

// Strips what ExtractFileExt finds, so "Mail.desktop" becomes "Mail", while a name that is nothing
// but its extension comes back whole.
std::string WithoutExtension(const std::string& Name) {
  std::string ext = ExtractFileExt(Name);
  return ext.size() < Name.size() ? Name.substr(0, Name.size() - ext.size()) : Name;
}

// The messages a shell control shows go through the platform's message box.
int ShowShellMessage(HWND Owner, const std::string& Text, const std::string& Caption, UINT Flags) {
  return MessageBox(Owner, Text, Caption, Flags);
}

// Constructed at program start and destroyed at exit, pairing OleInitialize with OleUninitialize
// and making ShowShellMessage the shell helpers' message box.
struct UnitStart {
  UnitStart() {
    shell::SetShellMessageBox(ShowShellMessage);
    OleInitialize(nullptr);
    UINT value = 0;
    if (SystemParametersInfo(SPI_GETMOUSEHOVERTIME, 0, &value, 0)) gHoverTime = static_cast<int>(value);
    if (SystemParametersInfo(SPI_GETMOUSEHOVERWIDTH, 0, &value, 0)) gHoverWidth = static_cast<int>(value);
    if (SystemParametersInfo(SPI_GETMOUSEHOVERHEIGHT, 0, &value, 0)) gHoverHeight = static_cast<int>(value);
  }
  ~UnitStart() { OleUninitialize(); }
} gUnitStart;

}  // namespace

// ---- Format list -------------------------------------------------------------------------------

TFcFormatEtcList::~TFcFormatEtcList() {
  // Frees the target-device copies that CopyFormat made.
  for (FORMATETC& f : FItems) FreeFormat(f);
}

// Deep copy: the target device is copied into new task memory of tdSize bytes, so the copy and the
// source are freed apart; if the allocation fails the copy has no device.
FORMATETC TFcFormatEtcList::CopyFormat(const FORMATETC& Format) {
  FORMATETC copy = Format;
  if (Format.ptd) {
    auto* device = static_cast<DVTARGETDEVICE*>(CoTaskMemAlloc(Format.ptd->tdSize));
    if (device) std::memcpy(device, Format.ptd, Format.ptd->tdSize);
    copy.ptd = device;
  }
  return copy;
}

void TFcFormatEtcList::FreeFormat(FORMATETC& Format) {
  CoTaskMemFree(Format.ptd);
  Format.ptd = nullptr;
}

// Each format becomes a record for the content aspect, HGLOBAL medium and all pages (lindex -1).
void TFcFormatEtcList::Add(const CLIPFORMAT* Formats, int Count) {
  for (int i = 0; i < Count; ++i) {
    FORMATETC f;
    f.cfFormat = Formats[i];
    f.dwAspect = DVASPECT_CONTENT;
    f.lindex = -1;
    f.tymed = TYMED_HGLOBAL;
    FItems.push_back(f);
  }
}

void TFcFormatEtcList::AddFormat(const FORMATETC& Format) { FItems.push_back(CopyFormat(Format)); }

// Content aspect only. A known format whose media all differ from the request gives DV_E_TYMED,
// and an unknown format gives DV_E_FORMATETC; a list holding CF_HDROP as HGLOBAL answers a
// TYMED_ISTREAM request with DV_E_TYMED.
HRESULT TFcFormatEtcList::QueryFormat(const FORMATETC& Request) const {
  if (Request.dwAspect != DVASPECT_CONTENT) return DV_E_FORMATETC;
  bool formatSeen = false;
  for (const FORMATETC& f : FItems) {
    if (f.cfFormat != Request.cfFormat) continue;
    if (f.tymed & Request.tymed) return S_OK;
    formatSeen = true;
  }
  return formatSeen ? DV_E_TYMED : DV_E_FORMATETC;
}

bool TFcFormatEtcList_IEnumFormatEtc::QueryInterface(const TGUID& IID, void** Obj) {
  return classes::QueryInterfaces<IEnumFORMATETC>(this, IID, Obj);
}

// Copies up to Count records from the owner's list, starting at this enumerator's position; fewer
// than asked gives S_FALSE, with Fetched, when given, set to the number copied.
HRESULT TFcFormatEtcList_IEnumFormatEtc::Next(ULONG Count, FORMATETC* Formats, ULONG* Fetched) {
  ULONG done = 0;
  while (done < Count && FPosition < FOwner->Count()) Formats[done++] = FOwner->Items(FPosition++);
  if (Fetched) *Fetched = done;
  return done == Count ? S_OK : S_FALSE;
}

HRESULT TFcFormatEtcList_IEnumFormatEtc::Skip(ULONG Count) {
  // The sum is taken in 64 bits so a huge Count cannot wrap; skipping past the end parks at the
  // end and gives S_FALSE.
  if (FPosition + static_cast<int64_t>(Count) > FOwner->Count()) {
    FPosition = FOwner->Count();
    return S_FALSE;
  }
  FPosition += static_cast<int>(Count);
  return S_OK;
}

HRESULT TFcFormatEtcList_IEnumFormatEtc::Reset() {
  FPosition = 0;
  return S_OK;
}

// The clone reads the same owner's list but moves its own position, starting where this one is.
HRESULT TFcFormatEtcList_IEnumFormatEtc::Clone(std::shared_ptr<IEnumFORMATETC>& Copy) {
  Copy = std::make_shared<TFcFormatEtcList_IEnumFormatEtc>(FOwner, FPosition);
  return S_OK;
}

// ---- Drop source ---------------------------------------------------------------------------------

TDropSource_shlvtv::TDropSource_shlvtv(int Button)
    : FButton(Button == 1 ? MK_RBUTTON : Button == 2 ? MK_MBUTTON : MK_LBUTTON) {}

bool TDropSource_shlvtv::QueryInterface(const TGUID& IID, void** Obj) {
  return classes::QueryInterfaces<IDropSource>(this, IID, Obj);
}

// Escape or any mouse button other than the dragging one cancels, and releasing the dragging
// button drops: in a left-button drag, pressing the right button cancels and letting go of the
// left one drops.
HRESULT TDropSource_shlvtv::QueryContinueDrag(BOOL EscapePressed, DWORD KeyState) {
  DWORD buttons = KeyState & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON);
  if (EscapePressed || (buttons & ~FButton)) return DRAGDROP_S_CANCEL;
  if (!(buttons & FButton)) return DRAGDROP_S_DROP;
  return S_OK;
}

HRESULT TDropSource_shlvtv::GiveFeedback(DWORD) { return DRAGDROP_S_USEDEFAULTCURSORS; }

// ---- Drag data -------------------------------------------------------------------------------------

UINT CF_SHELLIDLIST() { return shell::ShellIdListFormat(); }

HGLOBAL BuildIdListArray(LPCITEMIDLIST Parent, const std::vector<LPCITEMIDLIST>& Items) {
  return shell::MakeIdListArray(Parent, Items);
}

HGLOBAL BuildFileDropData(const std::vector<std::string>& Paths) { return shell::MakeFileDropList(Paths); }

// Copies Block into a new moveable block of the same size; nullptr when Block cannot be locked or
// the new block cannot be allocated, and Block is unlocked again whenever it was locked.
HGLOBAL CopyGlobalMemory(HGLOBAL Block) {
  size_t size = GlobalSize(Block);
  const void* from = GlobalLock(Block);
  if (!from) return nullptr;
  HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE, size);
  if (copy) {
    std::memcpy(GlobalLock(copy), from, size);
    GlobalUnlock(copy);
  }
  GlobalUnlock(Block);
  return copy;
}

// The effects every dragged item allows: the id lists are read from Data's shell id-list array,
// and the parent folder is asked for their attributes in one call, which answers for all of them
// together. No Data, or any step that fails, allows copy, move and link alike.
DWORD GetCommonDropEffects(IDataObject* Data) {
  constexpr DWORD kAll = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
  if (!Data) return kAll;
  FORMATETC format;
  format.cfFormat = static_cast<CLIPFORMAT>(CF_SHELLIDLIST());
  STGMEDIUM medium;
  if (FAILED(Data->GetData(&format, &medium))) return kAll;
  shell::TIdListPtr parent;
  std::vector<shell::TIdListPtr> items;
  bool read = shell::ReadIdListArray(medium.hGlobal, parent, items);
  ReleaseStgMedium(&medium);
  if (!read || items.empty()) return kAll;
  std::shared_ptr<IShellFolder> folder;
  if (FAILED(ShellGetFolder(parent.get(), folder))) return kAll;
  std::vector<LPCITEMIDLIST> lists;
  for (auto& item : items) lists.push_back(item.get());
  SFGAOF attributes = SFGAO_CANCOPY | SFGAO_CANMOVE | SFGAO_CANLINK;
  if (FAILED(folder->GetAttributesOf(static_cast<UINT>(lists.size()), lists.data(), &attributes))) return kAll;
  DWORD effects = 0;
  if (attributes & SFGAO_CANCOPY) effects |= DROPEFFECT_COPY;
  if (attributes & SFGAO_CANMOVE) effects |= DROPEFFECT_MOVE;
  if (attributes & SFGAO_CANLINK) effects |= DROPEFFECT_LINK;
  return effects;
}

// Sends Data to the Send To entry Name as a left-button drop at (0, 0) on the entry's drop target,
// after DragEnter and DragOver. The hourglass shows during Drop, and the cursor is restored before
// the result is checked, so a failing drop does not leave it set.
void SendToTarget(const std::string& Name, IDataObject* Data) {
  LPITEMIDLIST list = nullptr;
  OleCheck(ShellGetSpecialFolderIdList(nullptr, CSIDL_SENDTO, list));
  shell::TIdListPtr sendTo(list);
  std::shared_ptr<IShellFolder> folder;
  OleCheck(ShellGetFolder(list, folder));
  LPITEMIDLIST item = nullptr;
  OleCheck(folder->ParseDisplayName(nullptr, nullptr, Name, nullptr, &item, nullptr));
  shell::TIdListPtr owned(item);
  std::shared_ptr<IInterface> object;
  LPCITEMIDLIST items[] = {item};
  OleCheck(folder->GetUIObjectOf(nullptr, 1, items, IDropTarget::IID, nullptr, object));
  auto target = std::dynamic_pointer_cast<IDropTarget>(object);
  if (!target) OleError(E_NOINTERFACE);
  DWORD effect = DROPEFFECT_COPY;
  POINTL origin{0, 0};
  OleCheck(target->DragEnter(Data, MK_LBUTTON, origin, &effect));
  OleCheck(target->DragOver(MK_LBUTTON, origin, &effect));
  TCursor old = Screen ? Screen->Cursor() : crDefault;
  if (Screen) Screen->SetCursor(crHourGlass);
  HRESULT result = target->Drop(Data, MK_LBUTTON, origin, &effect);
  if (Screen) Screen->SetCursor(old);
  OleCheck(result);
}

// ---- Command-key texts ---------------------------------------------------------------------------

std::string KeyToText(WORD Key) {
  // Names for codes 32 to 40, indexed by code - 32.
  static const char* const kNames[] = {"Space", "PgUp", "PgDn", "End", "Home", "Left", "Up", "Right", "Down"};
  // The low byte is the key code; bits 0x2000, 0x4000 and 0x8000 are Shift, Ctrl and Alt. For
  // example 0x4041 gives "Ctrl+A", 112 gives "F1", and 97 gives "1", the same text as the digit
  // row's code 49; other codes become "#" followed by the whole value, modifier bits included.
  int code = Key & 0xFF;
  std::string name;
  switch (code) {
    case 8: name = "BkSp"; break;
    case 9: name = "Tab"; break;
    case 13: name = "Enter"; break;
    case 27: name = "Esc"; break;
    case 45: name = "Ins"; break;
    case 46: name = "Del"; break;
    default:
      if (code >= 32 && code <= 40)
        name = kNames[code - 32];
      else if ((code >= 48 && code <= 57) || (code >= 65 && code <= 90))
        name = std::string(1, static_cast<char>(code));
      else if (code >= 96 && code <= 105)
        name = std::string(1, static_cast<char>('0' + code - 96));
      else if (code >= 112 && code <= 135)
        name = "F" + std::to_string(code - 111);
      else
        name = "#" + std::to_string(Key);
  }
  std::string prefix;
  if (Key & 0x2000) prefix += "Shift+";
  if (Key & 0x4000) prefix += "Ctrl+";
  if (Key & 0x8000) prefix += "Alt+";
  return prefix + name;
}

// Reverses KeyToText: modifier prefixes, with "^" as a second spelling of Ctrl, are stripped
// case-insensitively in any order, and the rest is matched against KeyToText of each code from 8
// up, where the first match wins. "ctrl+a" strips to "a", matches code 65 and gives 0x4041; a text
// that no code matches gives 0.
WORD TextToKey(const std::string& Text) {
  WORD modifiers = 0;
  std::string rest = Text;
  for (bool matched = true; matched;) {
    matched = false;
    auto strip = [&](const std::string& Prefix, WORD Bit) {
      // A prefix is stripped only when something follows it, so "Shift+" alone stays as the key
      // name.
      if (rest.size() > Prefix.size() - (Prefix == "^" ? 0 : 0) && SameText(rest.substr(0, Prefix.size()), Prefix)) {
        rest = rest.substr(Prefix.size());
        modifiers |= Bit;
        matched = true;
      }
    };
    strip("Shift+", 0x2000);
    strip("^", 0x4000);
    strip("Ctrl+", 0x4000);
    strip("Alt+", 0x8000);
  }
  for (WORD code = 8; code <= 597; ++code)
    if (SameText(KeyToText(code), rest)) return static_cast<WORD>(code | modifiers);
  return 0;
}

// Computed once on the first call and indexed by Key, so Key must be one of the table's seven
// positions.
WORD ShellCommandKey(TFcShellCommandKey Key) {
  static const WORD keys[] = {TextToKey("Ctrl+A"), TextToKey("Del"), TextToKey("Ctrl+C"), TextToKey("Ctrl+X"),
                              TextToKey("Ctrl+V"), TextToKey("F5"),  TextToKey("F2")};
  return keys[Key];
}

// ---- Items -------------------------------------------------------------------------------------------

bool CreateNewFolder(const std::string& ParentPath, std::string& Name) {
  // Creates the first free name in ParentPath (the working directory when empty, "." if that
  // cannot be read) and returns it in Name. The names run "New Folder", "New Folder (2)" to "New
  // Folder (50)", then "fldr", "fldr2" to "fldr50". The worker stops at the first result other
  // than EEXIST, and when all 100 names exist it reports EEXIST with the first name.
  std::string parent = ParentPath;
  if (parent.empty()) {
    char cwd[4096];
    parent = getcwd(cwd, sizeof cwd) ? cwd : ".";
  }
  // With the trailing slash, each name is appended directly.
  parent = EnsureTrailingChar(parent, '/');
  const std::string message = "Unable to create the folder '%2'\n\n%1";
  // Two series of names; the second is tried only when every name of the first was taken.
  struct Series {
    const char* first;
    const char* next;  // with %d
  };
  std::vector<std::string> names;
  const Series series[] = {{"New Folder", "New Folder (%d)"}, {"fldr", "fldr%d"}};
  for (const Series& s : series)
    for (int i = 1; i <= kNewFolderAttempts; ++i) names.push_back(i == 1 ? s.first : Format(s.next, {i}));
  // The names are tried in the parent, on its thread: a parent that does not answer costs the
  // limit once and says so.
  int end = 0;
  const std::optional<std::pair<int, std::string>> made = os::CallWithinLimit<std::pair<int, std::string>>(
      parent,
      [parent, names]() -> std::pair<int, std::string> {
        for (const std::string& name : names) {
          const int error = os::MakeFolder(parent + name);
          if (error != EEXIST) return {error, name};
        }
        return {EEXIST, names.front()};
      },
      &end);
  // made is empty when the call gave no result within the limit; end then says why.
  if (made && made->first == 0) {
    Name = made->second;
    return true;
  }
  // The program ends: nobody is left to tell.
  if (!made && end == os::kStopped) return false;
  // A real error (no permission, no such folder, no answer): one message giving its reason.
  const std::string reason = made ? std::strerror(made->first) : os::NoAnswerReason("folder");
  MessageBox(nullptr, FormatStrPos(message, {reason, made ? made->second : names.front()}), "Error",
             MB_OK | MB_ICONWARNING);
  return false;
}

// Folders count, except stream-backed ones, which count only when FilesCanBeFolders.
bool IsShellFolderItem(SFGAOF Attributes, bool FilesCanBeFolders) {
  if (!(Attributes & SFGAO_FOLDER)) return false;
  if (FilesCanBeFolders) return true;
  return !(Attributes & SFGAO_STREAM);
}

// Rounds up to whole kilobytes with thousands separators: 0 gives "0KB", 1 byte "1KB", 1025 bytes
// "2KB".
std::string FormatSizeKB(int64_t Size) {
  int64_t kb = Size / 1024 + (Size % 1024 != 0 ? 1 : 0);
  return FormatFloat("#,##0", static_cast<double>(kb)) + "KB";
}

void GetFileSizeAndDate(LPCITEMIDLIST AbsIdList, std::string& SizeText, std::string& ModifiedText) {
  SizeText.clear();
  ModifiedText.clear();
  // Mount items get no size or date; paths of one character or none, such as "/", are skipped too.
  if (shell::KindOf(ILFindLastID(AbsIdList)) == shell::ItemKind::Mount) return;
  std::string path = ShellGetPathFromIdList(AbsIdList);
  if (path.size() <= 1) return;
  struct stat st{};
  // Both texts stay empty when the look fails or does not finish within its limit.
  if (os::StatWithinLimit(path, st) == 0) FormatSizeAndDate(st, SizeText, ModifiedText);
}

void FormatSizeAndDate(const struct stat& St, std::string& SizeText, std::string& ModifiedText) {
  SizeText.clear();
  if (!S_ISDIR(St.st_mode)) SizeText = FormatSizeKB(static_cast<int64_t>(St.st_size));
  // Local time of the last change.
  struct tm local{};
  time_t seconds = St.st_mtime;
  localtime_r(&seconds, &local);
  // Calendar date plus time of day from the broken-down local time, shown in the short date and
  // time formats.
  TDateTime modified = EncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday) +
                       EncodeTime(local.tm_hour, local.tm_min, local.tm_sec, 0);
  ModifiedText = FormatDateTime(FormatSettings().ShortDateFormat + " " + FormatSettings().ShortTimeFormat, modified);
}

std::string GetTypeName(LPCITEMIDLIST AbsIdList, SFGAOF Attributes) {
  // Every item outside the file system gets "System Folder"; a failed lookup gives an empty name.
  if (!(Attributes & SFGAO_FILESYSTEM)) return "System Folder";
  SHFILEINFOA info;
  // The id list is passed in place of a path, as SHGFI_PIDL requires.
  if (!SHGetFileInfoA(reinterpret_cast<const char*>(AbsIdList), 0, &info, sizeof info, SHGFI_PIDL | SHGFI_TYPENAME))
    return {};
  return info.szTypeName;
}

// Both outputs are reset first and set only on success, when the caller owns Popup and must
// destroy it. Commands take ids from FirstId to kLastShellCommand.
bool GetItemContextMenu(HWND Owner, IShellFolder* Folder, UINT Count, PCUITEMID_CHILD_ARRAY Items, UINT Flags,
                        UINT FirstId, std::shared_ptr<IContextMenu>& Menu, HMENU& Popup) {
  Menu.reset();
  Popup = nullptr;
  if (!Folder) return false;
  std::shared_ptr<IInterface> object;
  if (FAILED(Folder->GetUIObjectOf(Owner, Count, Items, IContextMenu::IID, nullptr, object))) return false;
  auto menu = std::dynamic_pointer_cast<IContextMenu>(object);
  if (!menu) return false;
  HMENU popup = CreatePopupMenu();
  if (FAILED(menu->QueryContextMenu(popup, 0, FirstId, kLastShellCommand, Flags))) {
    DestroyMenu(popup);
    return false;
  }
  Menu = std::move(menu);
  Popup = popup;
  return true;
}

// Builds a scratch menu, walks it and its sub-menus in the order found, and returns the offset of
// the first command whose verb matches case-insensitively; -1 without a menu or a match. The
// scratch menu and its sub-menus are destroyed before returning.
int FindVerbCommand(IContextMenu* Menu, const std::string& Verb) {
  if (!Menu) return -1;
  HMENU popup = CreatePopupMenu();
  int found = -1;
  if (SUCCEEDED(Menu->QueryContextMenu(popup, 0, kFirstShellCommand, kLastShellCommand, CMF_EXPLORE))) {
    // Every command of the menu and its sub-menus, in order.
    std::vector<HMENU> menus = {popup};
    for (size_t m = 0; m < menus.size() && found < 0; ++m) {
      for (int i = 0; i < GetMenuItemCount(menus[m]) && found < 0; ++i) {
        if (HMENU sub = GetSubMenu(menus[m], i)) {
          menus.push_back(sub);
          continue;
        }
        UINT id = GetMenuItemID(menus[m], i);
        // Items without an id, and ids below the shell range, are not shell commands.
        if (id == 0xFFFFFFFFu || id < kFirstShellCommand) continue;
        char verb[64] = {};
        if (SUCCEEDED(Menu->GetCommandString(id - kFirstShellCommand, GCS_VERBA, nullptr, verb, sizeof verb)) &&
            SameText(verb, Verb))
          found = static_cast<int>(id - kFirstShellCommand);
      }
    }
  }
  DestroyMenu(popup);
  return found;
}

// With Verb, the command is looked up by name, and S_FALSE is returned when it is absent;
// otherwise Offset is used as given. Either way the offset goes to InvokeCommand as an integer
// verb through MAKEINTRESOURCE.
HRESULT InvokeContextCommand(HWND Owner, IContextMenu* Menu, const char* Verb, UINT Offset) {
  if (!Menu) return E_INVALIDARG;
  if (Verb) {
    int found = FindVerbCommand(Menu, Verb);
    if (found < 0) return S_FALSE;
    Offset = static_cast<UINT>(found);
  }
  CMINVOKECOMMANDINFO info;
  info.hwnd = Owner;
  info.lpVerb = MAKEINTRESOURCE(static_cast<int>(Offset));
  info.nShow = 1;
  return Menu->InvokeCommand(&info);
}

// Splits an absolute list into its parent folder, the parent's list and the last item; the desktop
// is first replaced by the id list of its directory. A one-item list has the desktop as parent and
// a null ParentIdList, and [Docs, Report] gives parent list [Docs] and item [Report]. The caller
// owns both lists, which are null on every failure.
HRESULT SplitAbsIdList(LPCITEMIDLIST AbsIdList, std::shared_ptr<IShellFolder>& ParentFolder,
                       LPITEMIDLIST& ParentIdList, LPITEMIDLIST& RelIdList) {
  ParentFolder.reset();
  ParentIdList = RelIdList = nullptr;
  shell::TIdListPtr desktopPath;
  if (shell::ILIsEmpty(AbsIdList)) {
    // The desktop is split as the folder that holds its files.
    LPITEMIDLIST parsed = nullptr;
    HRESULT result = ShellParsePath(CurrentDesktopDirectory(), parsed);
    if (FAILED(result)) return result;
    desktopPath.reset(parsed);
    AbsIdList = desktopPath.get();
  }
  int count = shell::ILCount(AbsIdList);
  if (count == 1) {
    HRESULT result = ShellGetDesktopFolder(ParentFolder);
    if (FAILED(result)) return result;
    RelIdList = ILClone(AbsIdList);
    return RelIdList ? S_OK : E_OUTOFMEMORY;
  }
  shell::TIdListPtr parent(ILClone(AbsIdList));
  ILRemoveLastID(parent.get());
  HRESULT result = ShellGetFolder(parent.get(), ParentFolder);
  if (FAILED(result)) return result;
  RelIdList = ILClone(ILFindLastID(AbsIdList));
  if (!RelIdList) return E_OUTOFMEMORY;
  ParentIdList = parent.release();
  return S_OK;
}

// Takes ownership of the split lists so they are freed on every return, then asks the parent
// folder for the item's UI object.
HRESULT GetItemUIObject(HWND Owner, LPCITEMIDLIST AbsIdList, const TGUID& Riid, std::shared_ptr<IInterface>& Object) {
  Object.reset();
  std::shared_ptr<IShellFolder> folder;
  LPITEMIDLIST parent = nullptr, item = nullptr;
  HRESULT result = SplitAbsIdList(AbsIdList, folder, parent, item);
  shell::TIdListPtr ownParent(parent), ownItem(item);
  if (FAILED(result)) return result;
  LPCITEMIDLIST items[] = {item};
  return folder->GetUIObjectOf(Owner, 1, items, Riid, nullptr, Object);
}

std::shared_ptr<IDropTarget> GetDesktopDropTarget(HWND Owner) {
  std::shared_ptr<IInterface> object;
  // nullptr when either the UI object or its drop-target interface cannot be had.
  if (FAILED(GetItemUIObject(Owner, nullptr, IDropTarget::IID, object))) return nullptr;
  return std::dynamic_pointer_cast<IDropTarget>(object);
}

std::string CurrentDesktopDirectory() { return shell::CurrentNamespaceEnvironment(false).desktop; }

// Writes the style only when the wanted bits differ from the current ones.
void SetWindowStyleBits(HWND Wnd, LONG Bits, bool On) {
  LONG_PTR style = GetWindowLongPtr(Wnd, GWL_STYLE);
  LONG_PTR wanted = On ? (style | Bits) : (style & ~static_cast<LONG_PTR>(Bits));
  if (wanted != style) SetWindowLongPtr(Wnd, GWL_STYLE, wanted);
}

// Climbs to the top-most parent; nullptr without a control, or when that parent is not a form.
HWND GetTopFormHandle(TControl* Control) {
  if (!Control) return nullptr;
  TControl* top = Control;
  while (top->Parent()) top = top->Parent();
  auto* form = dynamic_cast<TCustomForm*>(top);
  return form ? form->Handle() : nullptr;
}

// Blocks the calling thread for Ms milliseconds, a negative Ms taken as 0, with the hourglass
// showing meanwhile.
void WaitWithHourglass(int Ms) {
  TCursor old = Screen ? Screen->Cursor() : crDefault;
  if (Screen) Screen->SetCursor(crHourGlass);
  Sleep(static_cast<uint32_t>(std::max(0, Ms)));
  if (Screen) Screen->SetCursor(old);
}

void RaiseSysError(DWORD Code) { OleError(HRESULT_FROM_WIN32(Code)); }

int ShellHoverTime() { return gHoverTime; }
int ShellHoverWidth() { return gHoverWidth; }
int ShellHoverHeight() { return gHoverHeight; }

// Made on the first call and never freed; every caller shares the one stream.
TMemoryStream* ShellColumnWidthStream() {
  static TMemoryStream* stream = new TMemoryStream();
  return stream;
}

// ---- Menu messages ---------------------------------------------------------------------------------

bool HandleMenuInitPopup(IContextMenu* Menu, TMessage& Message) {
  // Sets up a popup's items as it opens. A menu answering IContextMenu2 handles the message
  // itself; otherwise a popup whose only item is grayed is filled with the Send To folder's
  // entries. EGoneDuringWait passes through, and any other error reports false.
  try {
    if (!Menu) return false;
    if (auto* menu2 = dynamic_cast<IContextMenu2*>(Menu)) {
      menu2->HandleMenuMsg(Message.Msg, Message.WParam, Message.LParam);
      return true;
    }
    auto popup = reinterpret_cast<HMENU>(Message.WParam);
    if (GetMenuItemCount(popup) != 1 || !(GetMenuState(popup, 0, MF_BYPOSITION) & MF_GRAYED)) return false;
    // The Send To sub-menu: its one grayed item gives way to the Send To folder's files.
    std::string folder = ShellGetSpecialFolderPath(nullptr, CSIDL_SENDTO);
    std::vector<std::string> names;
    std::vector<os::TFolderEntry> entries;
    // Entries starting with a dot and real folders are left out; the rest are sorted
    // case-insensitively below.
    if (!folder.empty() && os::ListFolderWithinLimit(folder, entries, {.FollowLinks = false}) == 0)
      for (os::TFolderEntry& e : entries)
        // A symbolic link is an entry (a shortcut, to a folder too); a real folder is not.
        if (e.Name[0] != '.' && !e.Folder) names.push_back(std::move(e.Name));
    if (names.empty()) return false;
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) { return AnsiCompareText(a, b) < 0; });
    DeleteMenu(popup, 0, MF_BYPOSITION);
    // Replaced on each fill that found entries: id i + 1 stands for names[i], which the measure,
    // draw and char handlers read through SendToEntryName.
    SendToEntries() = names;
    for (size_t i = 0; i < names.size(); ++i)
      AppendMenu(popup, MF_OWNERDRAW, i + 1, WithoutExtension(names[i]));
    return true;
  } catch (const os::EGoneDuringWait&) {
    throw;
  } catch (...) {
    return false;
  }
}

// Ids are 1-based; 0, or any id past the table, gives an empty name, which the handlers take as
// not theirs.
std::string SendToEntryName(int Id) {
  const auto& entries = SendToEntries();
  return Id >= 1 && static_cast<size_t>(Id) <= entries.size() ? entries[static_cast<size_t>(Id - 1)] : std::string();
}

bool HandleMenuMeasureItem(IContextMenu* Menu, TMessage& Message) {
  try {
    auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(Message.LParam);
    if (!Menu || !measure || measure->CtlType != ODT_MENU) return false;
    std::string name = SendToEntryName(static_cast<int>(measure->itemID));
    if (name.empty()) return false;
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    TSize size;
    std::string text = WithoutExtension(name);
    GetTextExtentPoint32(dc, text, &size);
    SelectObject(dc, old);
    DeleteDC(dc);
    // 32 pixels beyond the text leave room for the icon's column at the left; the height is one
    // menu row plus 2.
    measure->itemWidth = static_cast<UINT>(size.cx + 32);
    measure->itemHeight = static_cast<UINT>(GetSystemMetrics(SM_CYMENU) + 2);
    Message.Result = 1;
    return true;
  } catch (const os::EGoneDuringWait&) {
    throw;
  } catch (...) {
    return false;
  }
}

bool HandleMenuDrawItem(IContextMenu* Menu, TMessage& Message) {
  try {
    auto* draw = reinterpret_cast<DRAWITEMSTRUCT*>(Message.LParam);
    if (!Menu || !draw || draw->CtlType != ODT_MENU) return false;
    std::string name = SendToEntryName(static_cast<int>(draw->itemID));
    if (name.empty()) return false;
    bool selected = draw->itemState & ODS_SELECTED;
    HDC dc = draw->hDC;
    HBRUSH brush = GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_MENU);
    FillRect(dc, &draw->rcItem, brush);
    HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
    TRect text = draw->rcItem;
    // The text starts 32 pixels in, matching the measured width; the icon below is drawn 8 pixels
    // in and 2 down.
    text.Left += 32;
    std::string caption = WithoutExtension(name);
    DrawText(dc, caption, &text, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    SelectObject(dc, old);
    std::string path = ShellGetSpecialFolderPath(nullptr, CSIDL_SENDTO) + "/" + name;
    // The icon comes from the entry's file in the Send To folder.
    ImageList_Draw(ShellGetSystemImageList(0), ShellGetIconIndexFromPath(path, SHGFI_SMALLICON), dc,
                   draw->rcItem.Left + 8, draw->rcItem.Top + 2, ILD_TRANSPARENT);
    Message.Result = 1;
    return true;
  } catch (const os::EGoneDuringWait&) {
    throw;
  } catch (...) {
    return false;
  }
}

bool HandleMenuChar(IContextMenu* Menu, TMessage& Message) {
  try {
    if (!Menu || SendToEntries().empty()) return false;
    auto popup = reinterpret_cast<HMENU>(Message.LParam);
    char32_t key = rtl::UpperCodePoint(static_cast<char32_t>(Message.WParam & 0xFFFF));
    int count = GetMenuItemCount(popup);
    int highlighted = -1;
    for (int i = 0; i < count; ++i)
      if (GetMenuState(popup, static_cast<UINT>(i), MF_BYPOSITION) & MF_HILITE) highlighted = i;
    std::vector<int> matches;
    // The search starts after the highlighted item and wraps: with 5 items and item 2 highlighted
    // it visits 3, 4, 0, 1, 2, and with none highlighted it starts at 0. Only Send To entries are
    // compared, by their first character.
    for (int k = 1; k <= count; ++k) {
      int i = (highlighted + k) % count;
      std::string name = SendToEntryName(static_cast<int>(GetMenuItemID(popup, i)));
      if (name.empty()) continue;
      size_t at = 0;
      if (rtl::UpperCodePoint(rtl::NextCodePoint(name, at)) == key) matches.push_back(i);
    }
    // No match closes the menu, one match runs it, and several select the first one found. The
    // high word holds the action and the low word the item's position.
    if (matches.empty())
      Message.Result = MNC_CLOSE << 16;
    else
      Message.Result = ((matches.size() == 1 ? MNC_EXECUTE : MNC_SELECT) << 16) | matches[0];
    return true;
  } catch (const os::EGoneDuringWait&) {
    throw;
  } catch (...) {
    return false;
  }
}

std::string HandleMenuSelect(IContextMenu* Menu, TMessage& Message) {
  try {
    // The low word of WParam is the item id and the high word its flags; popups, system-menu items
    // and ids below the shell range have no help text.
    UINT id = static_cast<UINT>(Message.WParam & 0xFFFF);
    UINT flags = static_cast<UINT>((Message.WParam >> 16) & 0xFFFF);
    if (!Menu || id < kFirstShellCommand || (flags & (MF_POPUP | 0x2000 /*MF_SYSMENU*/))) return {};
    char help[256] = {};
    if (FAILED(Menu->GetCommandString(id - kFirstShellCommand, GCS_HELPTEXTA, nullptr, help, sizeof help))) return {};
    return help;
  } catch (const os::EGoneDuringWait&) {
    throw;
  } catch (...) {
    return {};
  }
}

// ---- Item data --------------------------------------------------------------------------------------

TFcShellTreeData::~TFcShellTreeData() = default;

// With a parent, IdList is the node's relative list; without one it is absolute, and the relative
// list is a copy of its last item. Invalidate clears the cached folders before the lists are
// replaced.
void TFcShellTreeData::Prepare(TFcShellTreeData* Parent, LPCITEMIDLIST IdList) {
  FParent = Parent;
  Invalidate();
  if (Parent) {
    FRelIdList.reset(CopyIdList(nullptr, IdList));
  } else {
    FAbsIdList.reset(CopyIdList(nullptr, IdList));
    FRelIdList.reset(ILCloneFirst(ILFindLastID(IdList ? IdList : FAbsIdList.get())));
  }
}

// Built on first use by joining the parent's absolute list, itself built the same way up the
// chain, with the relative list; cached until Invalidate or SetRelIdList.
LPCITEMIDLIST TFcShellTreeData::AbsIdList() {
  if (!FAbsIdList) {
    if (FParent)
      FAbsIdList.reset(ConcatIdLists(nullptr, FParent->AbsIdList(), FRelIdList.get()));
    else
      FAbsIdList.reset(CopyIdList(nullptr, FRelIdList.get()));
  }
  return FAbsIdList.get();
}

std::string TFcShellTreeData::PathName() { return ShellGetPathFromIdList(AbsIdList()); }

bool TFcShellTreeData::CanRename() {
  // Roots and empty relative lists cannot be renamed; otherwise the parent folder is asked for
  // SFGAO_CANRENAME.
  if (!FParent || shell::ILIsEmpty(FRelIdList.get())) return false;
  std::shared_ptr<IShellFolder> parent = ParentFolder();
  if (!parent) return false;
  SFGAOF attributes = SFGAO_CANRENAME;
  LPCITEMIDLIST items[] = {FRelIdList.get()};
  return SUCCEEDED(parent->GetAttributesOf(1, items, &attributes)) && (attributes & SFGAO_CANRENAME);
}

std::shared_ptr<IShellFolder> TFcShellTreeData::ParentFolder() {
  // A child uses its parent node's bound folder. A root binds the parent of its absolute list, and
  // the desktop root has none; while nothing is bound, the next call tries again.
  if (FParent) return FParent->Folder();
  if (!FParentFolder) {
    LPCITEMIDLIST abs = AbsIdList();
    if (shell::ILIsEmpty(abs)) return nullptr;
    shell::TIdListPtr parent(ILClone(abs));
    ILRemoveLastID(parent.get());
    ShellGetFolder(parent.get(), FParentFolder);
  }
  return FParentFolder;
}

std::shared_ptr<IShellFolder> TFcShellTreeData::Folder() {
  // Bound on first use; while nothing is bound, each call tries again.
  if (!FFolder) ShellGetFolder(AbsIdList(), FFolder);
  return FFolder;
}

// Takes ownership of List and drops the absolute list and folder built from the old one; a root's
// absolute list becomes a copy of List.
void TFcShellTreeData::SetRelIdList(LPITEMIDLIST List) {
  FRelIdList.reset(List);
  FAbsIdList.reset();
  FFolder.reset();
  if (!FParent) FAbsIdList.reset(CopyIdList(nullptr, List));
}

void TFcShellTreeData::Invalidate() {
  // A root's absolute list is its source, so only a child's is dropped.
  if (FParent) FAbsIdList.reset();
  FFolder.reset();
  FParentFolder.reset();
}

HRESULT TFcShellTreeData::GetUIObject(HWND Owner, const TGUID& Riid, std::shared_ptr<IInterface>& Object) {
  Object.reset();
  // A root that is the desktop gets the desktop's drop target, other roots go through their
  // absolute list, and children ask their parent's folder.
  if (!FParent) {
    if (shell::ILIsEmpty(AbsIdList()) && Riid == IDropTarget::IID) {
      Object = GetDesktopDropTarget(Owner);
      return Object ? S_OK : E_FAIL;
    }
    return GetItemUIObject(Owner, AbsIdList(), Riid, Object);
  }
  std::shared_ptr<IShellFolder> parent = ParentFolder();
  if (!parent) return E_FAIL;
  LPCITEMIDLIST items[] = {FRelIdList.get()};
  return parent->GetUIObjectOf(Owner, 1, items, Riid, nullptr, Object);
}

TFcShellListData::TFcShellListData(TComponent* Owner, std::shared_ptr<TFcShellListFolder> ListFolder,
                                   LPITEMIDLIST RelIdList)
    : FOwner(Owner), FListFolder(std::move(ListFolder)), FRelIdList(RelIdList) {}

TFcShellListData::~TFcShellListData() = default;

LPCITEMIDLIST TFcShellListData::AbsIdList() {
  // Joined on first use from the list folder's absolute list and the item's relative list.
  if (!FAbsIdList) FAbsIdList.reset(ConcatIdLists(nullptr, FListFolder->AbsIdList.get(), FRelIdList.get()));
  return FAbsIdList.get();
}

// Asks for a fixed attribute mask once and caches the answer; a failed query is not cached and
// returns the last value held, so the next call asks again.
SFGAOF TFcShellListData::Attributes() {
  if (!FAttributesValid && FListFolder->Folder) {
    SFGAOF asked = 0x704F0037u;
    // Removable media are not asked whether they are read-only (that would wake the drive).
    // The items of a file-system folder are on its drive; a virtual folder's (Computer's
    // drives) each on its own.
    UINT drive = FListFolder->DriveType;
    // An item of a virtual folder takes its own path's drive type; paths of three characters or
    // fewer count as DRIVE_UNKNOWN.
    if (FListFolder->Path.empty()) {
      const std::string path = PathName();
      drive = path.size() > 3 ? GetDriveTypeA(path.c_str()) : DRIVE_UNKNOWN;
    }
    if (drive == DRIVE_REMOVABLE) asked &= ~SFGAO_READONLY;
    LPCITEMIDLIST items[] = {FRelIdList.get()};
    if (SUCCEEDED(FListFolder->Folder->GetAttributesOf(1, items, &asked))) {
      FAttributes = asked;
      FAttributesValid = true;
    }
  }
  return FAttributes;
}

bool TFcShellListData::IsFolder() { return IsShellFolderItem(Attributes(), FListFolder->FilesCanBeFolders); }

// True when the entry itself, as LookAtEntry reports it, is a symbolic link.
bool TFcShellListData::IsShortcut() {
  struct stat st{};
  std::string path = PathName();
  return !path.empty() && shell::LookAtEntry(path, st) == 0 && S_ISLNK(st.st_mode);
}

bool TFcShellListData::CanRename() { return (Attributes() & SFGAO_CANRENAME) != 0; }

const std::string& TFcShellListData::CachedName() {
  // Display name form 0, cached until Invalidate.
  if (!FNameValid) {
    FName = ShellGetDisplayName(FListFolder->Folder.get(), FRelIdList.get(), 0);
    FNameValid = true;
  }
  return FName;
}

std::string TFcShellListData::FileName() {
  if (!FListFolder->Path.empty()) {
    // A backslash is a character of a name here, not a separator.
    const std::string parsing = ShellGetDisplayName(FListFolder->Folder.get(), FRelIdList.get(), 2);
    // With no '/', rfind gives npos, and npos + 1 is 0, so the whole parsing name is returned.
    return parsing.substr(parsing.rfind('/') + 1);
  }
  // Items of virtual folders use display form 1.
  return ShellGetDisplayName(FListFolder->Folder.get(), FRelIdList.get(), 1);
}

int TFcShellListData::IconIndex() {
  // The index is cached once it is 0 or more; Invalidate sets it back to -1.
  if (FIconIndex >= 0) return FIconIndex;
  // The folder that listed the item knows it: no look at the item is made (but at a link's
  // target).
  int index = 0;
  auto icons = std::dynamic_pointer_cast<IShellIcon>(FListFolder->Folder);
  // Falls back to the system's icon lookup when the folder has no IShellIcon or its answer fails.
  if (!icons || FAILED(icons->GetIconOf(FRelIdList.get(), 0, &index))) index = ShellGetIconIndex(AbsIdList(), SHGFI_SMALLICON);
  // Drawn during a wait, the item's look may not have started (none starts then): the icon is
  // asked again when the item is drawn again, as the list is after the wait.
  if (os::WaitsUnderWay() == 0) FIconIndex = index;
  return index;
}

std::string TFcShellListData::PathName() { return ShellGetPathFromIdList(AbsIdList()); }

void TFcShellListData::SetRelIdList(LPITEMIDLIST List) {
  FRelIdList.reset(List);
  Invalidate();
}

void TFcShellListData::Invalidate() {
  FAbsIdList.reset();
  FNameValid = false;
  FAttributesValid = false;
  FDetailsValid = false;
  FIconIndex = -1;
}

void TFcShellListData::LoadDetails() {
  // Fills FSize, FModified and FType; once they are cached, nothing is asked again until
  // Invalidate.
  if (FDetailsValid) return;
  // What the folder read of the item when it listed it: no look at the item is made.
  struct stat st{};
  if (FListFolder->Folder && shell::ListedFacts(FListFolder->Folder.get(), FRelIdList.get(), st)) {
    FormatSizeAndDate(st, FSize, FModified);
    // The type text comes from the item's name and whether it is a folder; items outside the file
    // system get "System Folder".
    FType = Attributes() & SFGAO_FILESYSTEM ? shell::TypeNameForName(shell::NameOf(FRelIdList.get()), S_ISDIR(st.st_mode))
                                           : "System Folder";
  } else {
    GetFileSizeAndDate(AbsIdList(), FSize, FModified);
    FType = GetTypeName(AbsIdList(), Attributes());
    // Drawn during a wait, the item was not looked at (no look starts then): it is looked at
    // when it is drawn again, as the list is after the wait.
    if (os::WaitsUnderWay() > 0) return;
  }
  FDetailsValid = true;
}

std::string TFcShellListData::ColumnText(int Column) {
  // Column 0 gives an empty text here. A folder with Details supplies every other column, an error
  // giving an empty text; otherwise columns 1, 2 and 3 are size, type and modified, and higher
  // ones are empty.
  if (Column < 1) return {};
  if (const std::shared_ptr<IShellDetails>& details = FListFolder->Details) {
    SHELLDETAILS d;
    if (FAILED(details->GetDetailsOf(FRelIdList.get(), static_cast<UINT>(Column), &d))) return {};
    return StrRetToString(FRelIdList.get(), d.str);
  }
  if (Column > 3) return {};
  LoadDetails();
  return Column == 1 ? FSize : Column == 2 ? FType : FModified;
}

void TFcShellComboData::Prepare(std::shared_ptr<IShellFolder> ParentFolder, LPCITEMIDLIST ParentIdList,
                                LPCITEMIDLIST RelIdList) {
  // Copies both lists, makes the absolute list their join, and drops a folder bound for an earlier
  // entry.
  FParentFolder = std::move(ParentFolder);
  FParentIdList.reset(ParentIdList ? CopyIdList(nullptr, ParentIdList) : nullptr);
  FRelIdList.reset(RelIdList ? CopyIdList(nullptr, RelIdList) : nullptr);
  FAbsIdList.reset(ConcatIdLists(nullptr, ParentIdList, RelIdList));
  FFolder.reset();
}

std::shared_ptr<IShellFolder> TFcShellComboData::Folder() {
  if (!FFolder) ShellGetFolder(FAbsIdList.get(), FFolder);
  return FFolder;
}

// ---- Detail columns ----------------------------------------------------------------------------

bool TShellFolder2ToShellDetailsAdapter::QueryInterface(const TGUID& IID, void** Obj) {
  // Only IShellDetails and IInterface are answered; Obj is null for anything else.
  const bool known = IID == IShellDetails::IID || IID == IInterface::IID;
  *Obj = known ? static_cast<IShellDetails*>(this) : nullptr;
  return known;
}

// Passes a column through when its default state cannot be read or it is on by default; other
// columns give E_INVALIDARG, which ColumnText turns into an empty text.
HRESULT TShellFolder2ToShellDetailsAdapter::GetDetailsOf(LPCITEMIDLIST Item, UINT Column, SHELLDETAILS* Details) {
  DWORD state = 0;
  if (FAILED(FFolder->GetDefaultColumnState(Column, &state)) || (state & SHCOLSTATE_ONBYDEFAULT))
    return FFolder->GetDetailsOf(Item, Column, Details);
  return E_INVALIDARG;
}

HRESULT TShellFolder2ToShellDetailsAdapter::ColumnClick(UINT) { return E_NOTIMPL; }

// In order of preference: an IShellFolder2 that can give column 0's title, wrapped in the adapter;
// the folder's own IShellDetails; its view object's; nullptr.
std::shared_ptr<IShellDetails> GetShellDetails(const std::shared_ptr<IShellFolder>& Folder, HWND Owner) {
  if (!Folder) return nullptr;
  if (auto second = std::dynamic_pointer_cast<IShellFolder2>(Folder)) {
    SHELLDETAILS title;
    if (SUCCEEDED(second->GetDetailsOf(nullptr, 0, &title)))
      return std::make_shared<TShellFolder2ToShellDetailsAdapter>(second);
  }
  if (auto own = std::dynamic_pointer_cast<IShellDetails>(Folder)) return own;
  std::shared_ptr<IInterface> view;
  if (SUCCEEDED(Folder->CreateViewObject(Owner, IShellDetails::IID, view)))
    return std::dynamic_pointer_cast<IShellDetails>(view);
  return nullptr;
}

// ---- Folder-change watcher ----------------------------------------------------------------------

TChangeHandlerThread::TChangeHandlerThread(HWND NotifyWindow, UINT NotifyMessage) : FWatcher(NotifyWindow, NotifyMessage) {}

TChangeHandlerThread::~TChangeHandlerThread() = default;

bool TChangeHandlerThread::AddWatch(const std::string& Path, DWORD NotifyFilter, int& Slot, bool) {
  // Slot stays -1 whenever the watch is refused.
  Slot = -1;
  if (Path.empty()) return false;
  // A folder that does not answer a look is not watched: its watch would hold the worker.
  struct stat st{};
  if (os::StatWithinLimit(Path, st) != 0 || !S_ISDIR(st.st_mode)) return false;
  return FWatcher.Add(Path, NotifyFilter, Slot);
}

void TChangeHandlerThread::RemoveAllWatches() { FWatcher.RemoveAll(); }

int TChangeHandlerThread::WatchCount() { return FWatcher.Count(); }
