#pragma once
// The file system as the program reaches it. A file on a network share or a disk that stops
// answering holds whoever looks at it in the kernel; the calls here are where every look of the
// program begins, so that the one service in force decides how a file answers: the disk (the
// real one), or a stand-in of a test that holds the looks at some files as such a share does.
// These calls block as the file does: the window's thread makes them through the limited layer
// (FileCalls.h, FileLooks.h), never directly.
#include <sys/stat.h>

#include <cstddef>
#include <limits>
#include <string>
#include <vector>

namespace os {

// One entry of a folder's listing.
struct TFolderEntry {
  std::string Name;
  bool Folder = false;  // a folder (or, when the listing follows links, a link to one)
  bool Link = false;    // a symbolic link
  std::string Target;   // a link's target as written, when the listing does not follow links
  bool Stated = false;  // Stat holds the entry's own facts (lstat), when the listing asked for them
  struct stat Stat{};
};

// How a folder is listed.
struct TListing {
  // A link to a folder counts as a folder (its target is looked at); else a link is only a
  // link, with its target's text (read in the folder, its target not looked at).
  bool FollowLinks = true;
  // At most this many entries.
  size_t Most = std::numeric_limits<size_t>::max();
  // Each entry's own facts too (lstat, in the folder): they answer as the folder's listing does,
  // since the entries lie on the folder's file system; but a share of its own (FileSystem::Shares)
  // among them is not looked at, as it answers (or not) for itself.
  bool Facts = false;
};

// What a call asks of a file: its facts (stat, a link's text), which a share may still answer
// from what the kernel keeps of it, or its contents (a listing, its bytes, a change).
enum class TReach { Facts, Contents };

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // Holds the calling thread until the file at Path can be reached for What: the disk answers
  // at once (a look at a file that does not answer blocks in the kernel instead).
  virtual void Reach(const std::string& /*Path*/, TReach /*What*/) {}
  // True when a call on the file may hold its thread for long. The disk cannot tell, and says
  // so of every file.
  virtual bool MayBlock(const std::string& /*Path*/) { return true; }
  // True when the file system says when it holds a call (os::TCallHeld, FileCalls.h), so that a
  // call it does not hold is known to be at work, answering by itself. The disk cannot tell (a
  // share may hold a call anywhere in the kernel).
  virtual bool ReportsHolds() { return false; }
  // The folders whose files stop answering together, each a share or disk of its own: the
  // mount points (the kernel's mount table), "/" among them.
  virtual std::vector<std::string> Shares();
  // The share or disk that holds Path: the deepest of Shares holding it.
  std::string ShareOf(const std::string& Path);
};

// The file system in force: the one installed by SetFileSystem, else the disk.
FileSystem& CurrentFileSystem();
// Installs a file system (nullptr restores the disk). The caller keeps ownership.
void SetFileSystem(FileSystem* System);

// A field of the kernel's mount table (/proc/self/mountinfo) as text: its octal escapes
// ("\040" for a blank) undone.
std::string MountTableText(const std::string& Field);

// True when Path is Folder or lies below it (by their texts).
bool PathAtOrBelow(const std::string& Path, const std::string& Folder);

// What a look at Path that does not answer gives up with it (its cover, FileCalls.h): the share
// holding Path, or Path alone when that is the root's file system, which is never given up.
std::string ShareCover(const std::string& Path);

// stat (or, without FollowLinks, lstat) of Path on the calling thread: 0 with St filled, else
// the errno of the failure.
int StatFile(const std::string& Path, struct stat& St, bool FollowLinks = true);
// The entries directly in the folder at Path ("." and ".." left out), in the file system's
// order, as How asks. Raises std::system_error (the errno and "Cannot read the folder <Path>")
// when the folder cannot be read.
std::vector<TFolderEntry> ListFolder(const std::string& Path, const TListing& How = {});
// The target of the symbolic link at Path: 0 with Target filled, else the errno.
int ReadLink(const std::string& Path, std::string& Target);
// The bytes of the file at Path: 0 with Bytes filled, else the errno (a file that is not a
// regular one is not read: EISDIR or EINVAL).
int ReadFileBytes(const std::string& Path, std::string& Bytes);

// Changes, each reaching its first path: 0, else the errno.
// A new folder (mode 0777 less the process's mask).
int MakeFolder(const std::string& Path);
// Renames From to To; fails (EEXIST) rather than replace what is at To.
int RenameNoReplace(const std::string& From, const std::string& To);
// A symbolic link at LinkPath to Target.
int MakeLink(const std::string& Target, const std::string& LinkPath);
// Copies the file, link or folder tree at Source to Target, which must not exist.
int CopyTree(const std::string& Source, const std::string& Target);
// Moves Source to Target (which must not exist): a rename, or across file systems a copy whose
// source is removed only once the copy is whole.
int MoveTree(const std::string& Source, const std::string& Target);
// Removes the file, link or folder tree at Path.
int RemoveTree(const std::string& Path);

}  // namespace os
