/*
 * Gathers small services used by the player's windows, and the folder import that feeds songs into
 * a music list. The import runs from AddFolderSongs, which calls AudioFilesInFolder to get the
 * listing from the sound engine off the window's thread. AudioFilesIn filters and sorts that
 * listing. AddFolderSongs then takes each file's length, measured ahead by media::TLengthReader,
 * and hands the file to the caller's Add or Skip. AppendSongTo posts one song row, measuring it
 * first when no length is given.
 */
#include "app/Volume.h"

#include <algorithm>

#include "platform/data/DataSet.h"
#include "platform/media/FileCalls.h"
#include "platform/media/LengthReader.h"
#include "platform/media/MMSystem.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Strings.h"
#include "platform/shell/ShellApi.h"

std::string GetWeekDayDigit() {
  int day = DayOfWeek(Date()) - 1;  // 0 Sunday … 6 Saturday
  // DayOfWeek counts Sunday as 1, so Sunday becomes 0 and is mapped to "7", while Wednesday (4)
  // gives "3".
  return day == 0 ? "7" : IntToStr(day);
}

void SetMixerVolume(uint16_t Value) {
  try {
    // Both channel entries carry the same Value, so left and right always end up equal.
    MIXERCONTROLDETAILS_UNSIGNED items[2] = {{Value}, {Value}};
    MIXERCONTROLDETAILS details{};
    details.cbStruct = 24;
    details.dwControlID = 0;
    details.cChannels = 2;
    details.cMultipleItems = 0;
    details.cbDetails = sizeof(MIXERCONTROLDETAILS_UNSIGNED);
    details.paDetails = items;
    mixerSetControlDetails(nullptr, &details, MIXER_SETCONTROLDETAILSF_VALUE | MIXER_OBJECTF_MIXER);
  } catch (const std::exception&) {
    // The loudness is best effort: a mixer that fails leaves the volume as it was.
  }
}

std::string GetMediaLengthText(const std::string& Path) {
  MCI_OPEN_PARMSA open{};
  open.lpstrElementName = Path.c_str();
  mciSendCommandA(0, MCI_OPEN, MCI_OPEN_ELEMENT, reinterpret_cast<uintptr_t>(&open));
  MCI_STATUS_PARMS status{};
  status.dwItem = MCI_STATUS_LENGTH;
  std::string text;
  // A zero return from the status query is the only success test; any failure leaves text empty.
  if (mciSendCommandA(open.wDeviceID, MCI_STATUS, MCI_STATUS_ITEM, reinterpret_cast<uintptr_t>(&status)) == 0) {
    uint32_t ms = static_cast<uint32_t>(status.dwReturn);
    // Milliseconds become a fraction of a day for FormatDateTime: 215000 ms is 215 s, which
    // formats as "00:03:35".
    text = FormatDateTime("hh:mm:ss", ms / 1000.0 / 86400.0);
    // Keeping the last five characters drops the hours, so "01:02:05" becomes "02:05".
    text = text.substr(text.size() - 5);
  }
  // The device is closed whether or not the length was read.
  mciSendCommandA(open.wDeviceID, MCI_CLOSE, 0, 0);
  return text;
}

bool DeleteToRecycleBin(const std::string& Path) {
  std::string from = Path;
  from.push_back('\0');  // the list ends with a second zero after the name's own
  SHFILEOPSTRUCTA op{};
  op.wFunc = FO_DELETE;
  op.pFrom = from.c_str();
  // FOF_ALLOWUNDO is what sends the file to the recycle bin instead of erasing it; the other two
  // flags keep the shell from showing progress or asking.
  op.fFlags = FOF_SILENT | FOF_NOCONFIRMATION | FOF_ALLOWUNDO;
  return SHFileOperationA(&op) == 0;
}

std::vector<std::string> AudioFilesIn(const std::vector<media::TFolderEntry>& Entries, bool IncludeHidden,
                                      std::vector<std::string>* Folders) {
  std::vector<std::string> names;
  for (const media::TFolderEntry& entry : Entries) {
    const std::string& name = entry.Name;
    // Empty names are skipped before name[0] is read.
    if (name.empty() || (name[0] == '.' && !IncludeHidden)) continue;
    std::string ext = LowerCase(ExtractFileExt(name));
    // The extension is tested before the folder flag, so only folders named like audio files reach
    // Folders.
    if (ext != ".mp3" && ext != ".wma" && ext != ".wav" && ext != ".mid") continue;
    if (!entry.Folder) names.push_back(name);
    else if (Folders) Folders->push_back(name);
  }
  std::sort(names.begin(), names.end());
  if (Folders) std::sort(Folders->begin(), Folders->end());
  return names;
}

std::optional<TAudioListing> AudioFilesInFolder(const std::string& Folder, bool IncludeHidden) {
  media::Engine* engine = &media::CurrentEngine();
  const bool mayBlock = engine->MayBlock(Folder);
  auto listing = media::CallOnFile<std::vector<media::TFolderEntry>>(
      Folder, [engine, Folder] { return engine->ListFolder(Folder); }, !mayBlock);
  // Answered falls through to taking the listing, NoAnswer raises, and Stopped returns nullopt.
  switch (media::AwaitOnWindowThread(*listing, mayBlock)) {
    case media::TAwaited::Answered:
      break;
    case media::TAwaited::NoAnswer:
      throw EInOutError(media::NoAnswerReason("folder") + ": " + Folder);
    case media::TAwaited::Stopped:
      return std::nullopt;
  }
  try {
    TAudioListing audio;
    // Take raises std::runtime_error when the listing failed on its thread.
    audio.Files = AudioFilesIn(listing->Take(), IncludeHidden, &audio.Folders);
    return audio;
  } catch (const std::runtime_error& e) {  // the folder cannot be read, or still does not answer
    throw EInOutError(e.what());
  }
}

void RefreshAfterFailedImport(TDataSet* Songs) {
  try {
    // Only a list in browse state is refreshed; one in an edit or insert is left alone.
    if (Songs->Active() && Songs->State() == dsBrowse) Songs->Refresh();
  } catch (const Exception&) {
    // The failure that ended the import was reported already; the list shows what it holds.
  }
}

namespace {
// 1 gives "1 file", 3 gives "3 files".
std::string CountOfFiles(size_t Count) { return std::to_string(Count) + (Count == 1 ? " file" : " files"); }
}  // namespace

TFolderImport AddFolderSongs(const std::string& Folder, bool IncludeHidden, std::string& Name,
                             const std::function<void(const std::string& Path, const std::string& Length)>& Add,
                             const std::function<void(const std::string& Path, const std::string& Reason)>& Skip) {
  const std::optional<TAudioListing> listing = AudioFilesInFolder(Folder, IncludeHidden);
  if (!listing) return {TFolderImport::Stopped, {}};
  // Folders are reported through Skip before any file is measured.
  for (const std::string& folder : listing->Folders) Skip(PathInFolder(Folder, folder), "A folder, not a file");
  const std::vector<std::string>& names = listing->Files;
  std::vector<std::string> paths;
  paths.reserve(names.size());
  for (const std::string& name : names) paths.push_back(PathInFolder(Folder, name));
  media::TLengthReader lengths(std::move(paths), GetMediaLengthText);
  int unanswered = 0;  // files in a row that did not answer
  for (size_t i = 0; i < names.size(); ++i) {
    // Name is set before Take and Add, so when Add raises it still names the file being added.
    Name = names[i];
    media::TLengthReader::TTaken length = lengths.Take(i);
    switch (length.Kind) {
      case media::TLengthReader::TTaken::Measured:
        // A measured file resets the count, so only consecutive unanswered files count.
        unanswered = 0;
        Add(lengths.Path(i), length.Text);
        break;
      case media::TLengthReader::TTaken::NoAnswer:
        Skip(lengths.Path(i), length.Text);
        // With 10 names and files 3 and 4 unanswered, the count reaches 2 at i = 4 and 5 < 10, so
        // the import ends with "5 files left out". If only the last two files fail, i + 1 equals
        // 10 and the import ends Complete.
        if (++unanswered == kUnansweredFilesInARow && i + 1 < names.size())
          return {TFolderImport::GivenUp, "The import ended after " + CountOfFiles(kUnansweredFilesInARow) +
                                              " in a row did not answer; " + CountOfFiles(names.size() - i - 1) +
                                              " left out"};
        break;
      case media::TLengthReader::TTaken::Stopped:
        return {TFolderImport::Stopped, {}};
    }
  }
  return {TFolderImport::Complete, {}};
}

std::string FileNameOf(const std::string& Path) {
  // Only "/" splits, so "/m/a.b.mp3" gives "a.b.mp3".
  const size_t slash = Path.rfind('/');
  return slash == std::string::npos ? Path : Path.substr(slash + 1);
}

std::string TitleOf(const std::string& Path) {
  std::string name = FileNameOf(Path);
  const size_t dot = name.rfind('.');
  // "a.b.mp3" gives "a.b", a name with no dot stays whole, and ".x" gives "".
  if (dot != std::string::npos) name.erase(dot);
  return name;
}

std::string PathInFolder(const std::string& Folder, const std::string& Name) {
  // "/m/" and "/m" both give "/m/x" for Name "x".
  return Folder.ends_with('/') ? Folder + Name : Folder + "/" + Name;
}

void AppendSongTo(TDataSet* Songs, const std::string& Path, int Category) {
  // The length is measured here, and the list refresh stays on by default.
  AppendSongTo(Songs, Path, GetMediaLengthText(Path), Category);
}

void AppendSongTo(TDataSet* Songs, const std::string& Path, const std::string& Length, int Category,
                  bool ListRefresh, std::string* Posted) {
  Songs->Append();
  Songs->FieldByName("name")->SetAsString(TitleOf(Path));
  Songs->FieldByName("namepath")->SetAsString(Path);
  Songs->FieldByName("timel")->SetAsString(Length);
  // A negative Category leaves the status field unset.
  if (Category >= 0) Songs->FieldByName("status")->SetAsInteger(Category);
  Songs->Post();
  // The bookmark is taken after Post, so it names the stored row.
  if (Posted) *Posted = Songs->Bookmark();
  // The row just posted is the current one until the list is read anew: a song that cannot be
  // measured goes first, so the refresh cannot leave another song current in its place.
  if (Length.empty()) {
    Songs->Delete();
    if (Posted) Posted->clear();
  }
  if (ListRefresh) Songs->Refresh();
}
