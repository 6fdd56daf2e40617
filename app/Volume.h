#pragma once
// Small system services the player's windows share: today's weekday digit, the loudness of the
// sound output, the length of an audio file and deleting a file to the recycle bin.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/media/Engine.h"

// The mixer value of a broadcast or music level 0..10, of a prelude level 0..100, and full volume.
constexpr int kLevelStep = 6553;
constexpr int kPreludeStep = 655;
constexpr uint16_t kFullVolume = 65535;

// "1" Monday … "7" Sunday, for today's date.
std::string GetWeekDayDigit();
// Sets both channels of the system's master volume to Value; failures are dropped.
void SetMixerVolume(uint16_t Value);
// The length of the audio file at Path as "mm:ss" (whole hours dropped); "" when it cannot be read.
std::string GetMediaLengthText(const std::string& Path);
// Moves the file to the recycle bin without asking; true on success.
bool DeleteToRecycleBin(const std::string& Path);
// Names from paths on this system, where only "/" parts a path and a backslash is part of a
// name (the platform's path routines also part at a backslash, for paths joined that way):
// the file name of Path, what follows its last "/";
std::string FileNameOf(const std::string& Path);
// that name without its extension (from its last "."), the name a song or a task is listed by;
std::string TitleOf(const std::string& Path);
// the path of Name in Folder.
std::string PathInFolder(const std::string& Folder, const std::string& Name);
class TDataSet;
// Appends a song to a music list: its name (the file name without extension), path, length
// and, when Category is 0 or more, its category. A song whose length cannot be read is removed
// again at once, so it never stays in the list. The list is read anew afterwards.
void AppendSongTo(TDataSet* Songs, const std::string& Path, int Category = -1);
// The same with the length text already read. An import of many songs reads the list anew
// once at its end instead (ListRefresh false): reading the whole list again for every song
// made the import's time grow with the square of the list.
// Posted, when given, receives the bookmark of the row once it is posted, and is emptied again
// when the row is removed for its unreadable length.
void AppendSongTo(TDataSet* Songs, const std::string& Path, const std::string& Length, int Category,
                  bool ListRefresh = true, std::string* Posted = nullptr);

// The names of the audio files of a folder's listing (".mp3", ".wma", ".wav", ".mid" in any
// case), sorted by name: the file system's own order is arbitrary, and an import should add
// a folder the same way every time. Folders and names without an extension are passed over;
// dot names (hidden files) only unless IncludeHidden. Folders, when given, receives the names
// of the folders passed over that are named like audio files, sorted too.
std::vector<std::string> AudioFilesIn(const std::vector<media::TFolderEntry>& Entries, bool IncludeHidden,
                                      std::vector<std::string>* Folders = nullptr);
// The audio files directly in Folder (AudioFilesIn), and the folders there named like them. The
// folder is listed through the sound engine's file layer on a thread of its own, and the
// window's thread waits for the listing with the program running (media::AwaitOnWindowThread).
// Raises EInOutError when the folder cannot be read or does not answer within 5 s; nullopt when
// the program was asked to end meanwhile.
struct TAudioListing {
  std::vector<std::string> Files;
  std::vector<std::string> Folders;
};
std::optional<TAudioListing> AudioFilesInFolder(const std::string& Folder, bool IncludeHidden);
// Reads a music list anew after an import that failed part way, the songs added before the
// failure included; a list still in an edit, or one that cannot be read now, stays as it is.
void RefreshAfterFailedImport(TDataSet* Songs);

// How many files in a row that do not answer (a call on each did not answer within the limit)
// end a folder's import: the music player ends its music at the second song in a row it cannot
// open, and a share that stopped answering costs the import twice the time limit, not the limit
// for every file it holds. A slow file whose calls answer is no such file.
constexpr int kUnansweredFilesInARow = 2;

// How a folder's import ended.
struct TFolderImport {
  enum TEnd {
    Complete,
    Stopped,  // the program was asked to end: no song was added after that, those before stay
    GivenUp,  // files in a row did not answer: the rest was left out, the songs before stay
  };
  TEnd End = Complete;
  // GivenUp: why, with how many files were left out.
  std::string Reason;
};
// Adds the audio files of Folder (AudioFilesInFolder) one by one in their order through Add,
// with their lengths (GetMediaLengthText) read ahead on a few threads (media::TLengthReader);
// Name holds the entry being added, for the message when Add raises (which ends the import;
// Name is empty when the listing failed). A file is waited for as long as its calls keep
// answering, however slow its share; one whose call does not answer within 5 s is not added:
// Skip is told its path and why, as it is first of each folder there named like an audio file. When kUnansweredFilesInARow files in a row do not answer so and
// files are left, the import ends there (GivenUp). While the import waits for the listing or a
// length, and between two songs, the program runs: its timers tick, its windows repaint;
// keyboard and mouse input waits for after the import. A length is only taken between two
// songs, so what runs meanwhile finds the list with no song half added.
TFolderImport AddFolderSongs(const std::string& Folder, bool IncludeHidden, std::string& Name,
                             const std::function<void(const std::string& Path, const std::string& Length)>& Add,
                             const std::function<void(const std::string& Path, const std::string& Reason)>& Skip);
