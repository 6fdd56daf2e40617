#pragma once
// The folders of the namespace: the desktop, Computer and the file-system folders, one
// IShellFolder class over a location, with its item enumerator. What an item is (kind, path,
// attributes, names, type, icon) is answered here for the SHGet calls and the menus too.
//
// The namespace is asked on the window's thread, so it looks at files only through the limited
// layer (os::FileLooks.h): a folder or file on a share that stops answering holds the window
// for the limit once, and is then shown as it can be (a folder without "+", ghosted; a folder's
// listing failing with kNoAnswerResult) until it answers again.
#include <sys/stat.h>

#include <memory>
#include <string>

#include "platform/shell/Namespace.h"

namespace shell {

// ---- Looks at files ----
// What a look found.
enum class TFound { No, Yes, NoAnswer };
// lstat of the entry Path as a look that gives up the share holding it when it does not answer
// (os::ShareCover): 0, the errno, os::kNoAnswer or os::kStopped.
int LookAtEntry(const std::string& Path, struct stat& St);
// Whether Path is a folder, or a link to one.
TFound LookIsFolder(const std::string& Path);
// Whether the target of a link in Folder, written Target, is a folder: the target is looked at
// itself (by its own path, giving up its share when it does not answer), so that a link into a
// share given up already costs nothing.
TFound LookIsFolderAtTarget(const std::string& Folder, const std::string& Target);
// What a folder's listing, or another look, answers when the file did not answer in time (or
// still does not), or when the program is ending (os::kNoAnswer, os::kStopped as Error).
HRESULT NoAnswerResult(int Error);
// True for such a result.
bool IsNoAnswerResult(HRESULT Result);

// What a list names, seen from the desktop.
struct Location {
  enum Kind { Invalid, Desktop, Computer, FileSystem };
  Kind kind = Invalid;
  std::string path;  // FileSystem: the path
};

// The location of the first item of Item in the folder at Parent.
Location ChildLocation(const Location& Parent, LPCITEMIDLIST Item);
// The location of an absolute list.
Location ResolveIdList(LPCITEMIDLIST AbsIdList);
// The canonical absolute list of an existing path: [Computer][deepest mount][names...];
// nullptr (with the reason in Result) when it does not exist.
LPITEMIDLIST ParsePath(const std::string& Path, HRESULT& Result);

// One item as a folder sees it.
struct ItemInfo {
  ItemKind kind{};
  std::string name;  // the raw name of the item
  Location location;
  bool ordinary() const { return kind == ItemKind::Dir || kind == ItemKind::File; }
};
ItemInfo DescribeItem(const Location& Parent, LPCITEMIDLIST Item);
// The attributes of an item among those asked. Own, when given, is the item's own lstat as its
// folder's listing read it (no look at the item is made for it then).
SFGAOF ItemAttributes(const ItemInfo& Item, SFGAOF Asked, const struct stat* Own = nullptr);
// The normal (in-folder) name shown for an item.
std::string ItemDisplayName(const ItemInfo& Item);
std::string ItemTypeName(const ItemInfo& Item);
// Own, when given, is the item's own lstat as its folder's listing read it.
int ItemIconIndex(const ItemInfo& Item, bool Open, const struct stat* Own = nullptr);
// By name only (a file that need not exist): folder or file, audio, program.
int IconIndexForName(const std::string& Name, bool Folder);
std::string TypeNameForName(const std::string& Name, bool Folder);
// The display name of the desktop, and of Computer.
inline constexpr const char* kDesktopName = "Desktop";
inline constexpr const char* kComputerName = "Computer";
inline constexpr const char* kFileSystemName = "File System";
inline constexpr const char* kHomeName = "Home";
inline constexpr const char* kComputerParsingName = "computer:///";

// The own facts (lstat) of an item of Folder, one of this namespace's, as its last enumeration
// read them: true for an item it listed that is no link (no look at the item is made).
bool ListedFacts(IShellFolder* Folder, LPCITEMIDLIST Item, struct stat& St);

// The folder at an absolute list (copied); nullptr when it names no folder.
std::shared_ptr<IShellFolder> FolderAt(LPCITEMIDLIST AbsIdList);
std::shared_ptr<IShellFolder> DesktopFolder();

// A text returned through STRRET (a heap text).
void SetStrRet(STRRET* Name, const std::string& Text);

}  // namespace shell
