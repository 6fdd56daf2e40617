/*
 * Implements a file open/save dialog form that ties together a shell folder combo, an optional
 * folder tree, a file list, a places bar and a file name box. DoShow lays out the controls, picks
 * the starting folder and sets FExecuting. Until DoHide clears it, list and box events keep
 * FChosenPaths, FChosenText and FLastInputFromList up to date. An OK result, from the button or a
 * list double-click, reaches FormCloseQuery, which runs ProcessFileNames to turn the box's text or
 * the picked paths into checked full paths in FAcceptedNames, which FileName returns while the
 * form is shown. FCheckingNames marks that check, so Message and LeaveAsked let an Escape or
 * Cancel given meanwhile end it as a cancel.
 */
#include "controls/shell/FcShellOpenForm.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <optional>

#include "controls/shell/FcShellFolderForm.h"
#include "platform/classes/TypeInfo.h"
#include "platform/controls/ScrollBar.h"
#include "platform/os/FileLooks.h"
#include "platform/os/Focus.h"
#include "platform/os/Input.h"
#include "platform/os/Kernel.h"
#include "platform/os/WindowPos.h"
#include "platform/rtl/FlagScope.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Strings.h"
#include "platform/shell/Registry.h"
#include "platform/shell/ShellFolders.h"

const classes::TEnumInfo& EnumInfo(TFcOpenSaveOption) {
  // Built once on first call, then shared by every caller.
  static const classes::TEnumInfo info{
      "TFcOpenSaveOption",
      {"osoAllowMultiselect", "osoCreatePrompt", "osoExtensionDifferent", "osoFileMustExist", "osoHideReadOnly",
       "osoNoChangeDir", "osoNoDereferenceLinks", "osoNoReadOnlyReturn", "osoNoTestFileCreate", "osoNoValidate",
       "osoOverwritePrompt", "osoReadOnly", "osoPathMustExist", "osoShareAware", "osoShowHelp", "osoAllowTree",
       "osoShowTree", "osoShowHints", "osoHideFoldersInListWhenTreeVisible", "osoOleDrag", "osoOleDrop",
       "osoShowHidden", "osoFilesCanBeFolders"}};
  return info;
}

// ---- name rules ----

std::vector<std::string> SplitFileNames(const std::string& Text) {
  // Example: `"a b" c.txt "x""y"` gives "a b", "c.txt" and `x"y`. An unquoted name runs to the
  // next quote, so `a b "c"` gives "a b" and "c".
  std::vector<std::string> names;
  std::string current;
  enum { Between, Quoted, Unquoted } state = Between;
  // A quoted name is taken exactly as QuoteFileNames wrote it; a typed unquoted one loses its
  // trailing blanks.
  auto finish = [&](bool Trim) {
    if (Trim) {
      size_t end = current.size();
      while (end > 0 && static_cast<unsigned char>(current[end - 1]) <= ' ') --end;
      current.resize(end);
    }
    if (!current.empty()) names.push_back(current);
    current.clear();
  };
  for (size_t i = 0; i < Text.size(); ++i) {
    const char c = Text[i];
    switch (state) {
      case Between:
        if (c == ' ' || c == '\t') break;
        if (c == '"') state = Quoted;
        else {
          current += c;
          state = Unquoted;
        }
        break;
      case Quoted:
        if (c != '"') {
          current += c;
        } else if (i + 1 < Text.size() && Text[i + 1] == '"') {
          current += '"';  // a quote doubled inside quotes is a quote of the name
          ++i;
        } else {
          finish(false);
          state = Between;
        }
        break;
      case Unquoted:
        if (c == '"') {
          finish(true);
          state = Quoted;
        } else {
          current += c;
        }
        break;
    }
  }
  // An unclosed quoted name at the end is still kept, untrimmed.
  finish(state != Quoted);
  return names;
}

// Does the reverse of SplitFileNames: each name is wrapped in quotes with inner quotes doubled,
// and names are joined by single spaces. {"a", `b"c`} gives `"a" "b""c"`, and no names give "".
std::string QuoteFileNames(const std::vector<std::string>& Names) {
  std::string text;
  for (const std::string& name : Names) {
    if (!text.empty()) text += ' ';
    text += '"';
    for (char c : name) text += c == '"' ? std::string("\"\"") : std::string(1, c);
    text += '"';
  }
  return text;
}

// Resolves Name against Folder one segment at a time. Example: Folder "/home/u/" and Name
// "../docs/./a" give "/home/u", then "/home" for "..", then "/home/docs", with "." climbing
// nothing, then "/home/docs/a". Empty segments from "//" are skipped.
std::string CombinePath(const std::string& Folder, const std::string& Name) {
  if (Name.empty()) return "";
  if (Name[0] == '/') return Name;
  std::string path = Folder;
  // A lone "/" keeps its slash so the root stays the root.
  if (path.size() > 1 && path.back() == '/') path.pop_back();
  size_t start = 0;
  while (start <= Name.size()) {
    size_t end = Name.find('/', start);
    if (end == std::string::npos) end = Name.size();
    const std::string part = Name.substr(start, end - start);
    start = end + 1;
    if (part.empty()) continue;
    if (part.find_first_not_of('.') == std::string::npos) {
      // n dots climb n - 1 folders, never above the root.
      for (size_t up = 1; up < part.size(); ++up) {
        const size_t slash = path.rfind('/');
        if (slash == std::string::npos) path.clear();
        else path.erase(std::max<size_t>(slash, 1));
      }
      continue;
    }
    // After climbing to "/", the path already ends in a slash, so none is doubled.
    if (!path.empty() && path.back() != '/') path += '/';
    path += part;
  }
  return path;
}

bool IsValidFileName(const std::string& Text) {
  // Only control bytes below a space are refused; every other byte, '/' included, passes.
  return std::none_of(Text.begin(), Text.end(), [](char c) { return static_cast<unsigned char>(c) < ' '; });
}

// ---- the form ----

namespace {

// LoadPlaces reads the values Place0 to Place4 under this key.
constexpr const char* kPlacesKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Comdlg32\\Placesbar";

// Keeps the trailing slash: "/a/b.txt" gives "/a/", and a name without a slash gives "".
std::string FolderPart(const std::string& Path) {
  const size_t slash = Path.rfind('/');
  return slash == std::string::npos ? std::string() : Path.substr(0, slash + 1);
}
// "/a/" gives "", and "b.txt" gives "b.txt".
std::string NamePart(const std::string& Path) {
  const size_t slash = Path.rfind('/');
  return slash == std::string::npos ? Path : Path.substr(slash + 1);
}
// Lets "/a" and "/a/" compare equal; an empty path stays empty.
std::string WithSlash(const std::string& Path) { return Path.empty() || Path.back() == '/' ? Path : Path + "/"; }
// The path a link at Link with the text Target leads to: a relative target is taken from the
// link's folder, and dots are resolved in the text.
std::string CanonicalTarget(const std::string& Link, const std::string& Target) {
  // Example: Link "/home/u/l" with Target "../x/" joins to "/home/u/../x/", which normalizes to
  // "/home/x/" and is trimmed to "/home/x".
  const std::string joined = !Target.empty() && Target[0] == '/' ? Target : FolderPart(Link) + Target;
  std::string path = std::filesystem::path(joined).lexically_normal().string();
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}
bool IsFile(const std::string& Path) {
  struct stat st {};
  // An empty path, a failed look or a directory all give false.
  return !Path.empty() && os::StatWithinLimit(Path, st) == 0 && !S_ISDIR(st.st_mode);
}

}  // namespace

TFcShellOpenSaveForm::TFcShellOpenSaveForm(TComponent* AOwner)
    : TForm(AOwner), FAcceptedNames(std::make_unique<TStringList>()) {}

TFcShellOpenSaveForm::~TFcShellOpenSaveForm() {
  BeforeDestruction();  // OnDestroy runs while the whole form is there
  // The size grip is a raw child window made in CreateWnd, not a component, so it is destroyed
  // here by hand. IsWindow guards against it having gone with the form's window already.
  if (FSizeGrip && IsWindow(FSizeGrip)) DestroyWindow(FSizeGrip);
  DestroyComponents();
}

void TFcShellOpenSaveForm::FormCreate(TObject*) {
  for (TPanel* panel : {PnlJumps, PnlWork, PnlEdits}) {
    panel->SetParentBackground(false);
    panel->SetDoubleBuffered(true);
  }
  // The places image list shares the system's large icons, so the icon indexes LoadPlaces stores
  // point into it. LoadPlaces therefore runs after this.
  imlPlaces->SetShareImages(true);
  imlPlaces->SetHandle(ShellGetSystemImageList(32));
  AddOpenToolbarImages(imlToolbar);
  // The double-click sets mrOk, which sends the close through FormCloseQuery's check.
  ShellList->OnDblClickOpen = [this](TObject*, bool& Handled) {
    SetModalResult(mrOk);
    Handled = true;
  };
  LoadPlaces();
}

void TFcShellOpenSaveForm::FormDestroy(TObject*) { FTypeMasks.clear(); }

void TFcShellOpenSaveForm::CreateWnd() {
  // The grip needs the form's handle as its parent, so it is made after the base creates it.
  // FormResize moves it as the form resizes.
  TForm::CreateWnd();
  // The size grip: a 13 × 13 size-grip scroll bar in the bottom-right corner, kept on top.
  FSizeGrip = CreateWindowEx(0, ScrollBarClass(), "", WS_CHILD | WS_VISIBLE | SBS_SIZEGRIP, ClientWidth() - 13,
                             ClientHeight() - 13, 13, 13, Handle(), nullptr, nullptr, nullptr);
}

TFcToolButton* TFcShellOpenSaveForm::PlaceButton(int Index) const {
  TFcToolButton* buttons[] = {btnPlace0, btnPlace1, btnPlace2, btnPlace3, btnPlace4};
  // Gives null outside 0..4; callers pass only 0..4.
  return Index >= 0 && Index < 5 ? buttons[Index] : nullptr;
}

void TFcShellOpenSaveForm::SetOptions(TFcOpenSaveOptions Value) {
  FOptions = Value;
  // The tree and list options are read, changed and written back once each, so options the form
  // does not map stay as they were.
  TFcShellTreeOptions tree = ShellTree->Options();
  TFcShellListOptions list = ShellList->Options();
  auto both = [&](TFcOpenSaveOption Option, TFcShellTreeOption TreeOption, TFcShellListOption ListOption) {
    if (Value.Contains(Option)) {
      tree.Include(TreeOption);
      list.Include(ListOption);
    } else {
      tree.Exclude(TreeOption);
      list.Exclude(ListOption);
    }
  };
  both(osoOleDrag, stoOleDrag, sloOleDrag);
  both(osoOleDrop, stoOleDrop, sloOleDrop);
  both(osoShowHidden, stoShowHidden, sloShowHidden);
  auto listOnly = [&](TFcOpenSaveOption Option, TFcShellListOption ListOption) {
    if (Value.Contains(Option)) list.Include(ListOption);
    else list.Exclude(ListOption);
  };
  listOnly(osoHideFoldersInListWhenTreeVisible, sloHideFoldersWhenLinkedToTree);
  listOnly(osoFilesCanBeFolders, sloFilesCanBeFolders);
  ShellList->SetMultiSelect(Value.Contains(osoAllowMultiselect));
  ShellTree->SetOptions(tree);
  ShellList->SetOptions(list);
  chkReadOnly->SetVisible(!Value.Contains(osoHideReadOnly));
  btnHelp->SetVisible(Value.Contains(osoShowHelp));
  SetShowHint(Value.Contains(osoShowHints));
}

// Example: "Text|*.txt|All|*.*" gives the types Text and All with masks "*.txt" and "*.*". A
// trailing description without a mask is dropped, and an empty filter adds nothing.
void TFcShellOpenSaveForm::SetFilter(const std::string& Value) {
  FFilter = Value;
  // The list first gets the whole filter; a type choice later narrows it to one mask.
  ShellList->SetFileFilter(Value);
  // Description and mask alternate, separated by "|".
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= Value.size() && !Value.empty()) {
    size_t bar = Value.find('|', start);
    if (bar == std::string::npos) bar = Value.size();
    parts.push_back(Value.substr(start, bar - start));
    start = bar + 1;
  }
  for (size_t i = 0; i + 1 < parts.size(); i += 2) {
    cbxFileTypes->Items()->Add(parts[i]);
    FTypeMasks.push_back(parts[i + 1]);
  }
}

int TFcShellOpenSaveForm::GetFilterIndex() const {
  // One-based. It is 0 with no types, and also 0 when no type is selected, because ItemIndex is -1
  // then.
  return cbxFileTypes->Items()->Count() == 0 ? 0 : cbxFileTypes->ItemIndex() + 1;
}

void TFcShellOpenSaveForm::SetFilterIndex(int Value) {
  const int count = cbxFileTypes->Items()->Count();
  // Example: 2 with two types selects index 1 and runs the selection handler, so the list's filter
  // follows. An out-of-range value selects index 0 without the handler.
  if (Value > 0 && count >= Value) {
    cbxFileTypes->SetItemIndex(Value - 1);
    cbxFileTypesSelEndOk(cbxFileTypes);
  } else if (count > 0) {
    // Out of range: the first type is shown, the list keeps the whole filter.
    cbxFileTypes->SetItemIndex(0);
  }
}

void TFcShellOpenSaveForm::cbxFileTypesSelEndOk(TObject*) {
  // A wildcard typed into the box is cleared, because the chosen type now sets the filter.
  if (!FTypedPattern.empty()) edtFileName->SetText("");
  FTypedPattern.clear();
  const int index = cbxFileTypes->ItemIndex();
  if (index >= 0 && index < static_cast<int>(FTypeMasks.size())) ShellList->SetFileFilter(FTypeMasks[index]);
  if (FExecuting && OnTypeChanged) OnTypeChanged(this);
}

void TFcShellOpenSaveForm::SetSplitterPos(int Value) {
  // A negative value is stored without moving the splitter. ShowTree reads it to pick 200 on the
  // first show.
  FSplitterPos = Value;
  if (Value >= 0) FcSplitter1->SetPosition(Value);
}

void TFcShellOpenSaveForm::SetInitialDir(const std::string& Value) {
  FInitialDir = Value;
  if (!Value.empty()) SetListFolder(Value);
}

std::string TFcShellOpenSaveForm::FileName() const {
  // While shown, this gives the first name accepted by the last OK check, or "" if there is none.
  // Otherwise it gives the box's text, so a name set before showing reads back as written.
  if (FExecuting) return FAcceptedNames->Count() ? FAcceptedNames->Strings(0) : std::string();
  return edtFileName->Text();
}

// ---- look ----

void TFcShellOpenSaveForm::ApplyFrameSettings(TColor FrameColor, TFrameStyle FrameStyle,
                                              TFramingPreference FramingPreference, bool FrameVisible) {
  // The combos' flat buttons follow frame visibility; every framed control gets the same four
  // settings.
  ShellCombo->SetFrameColor(FrameColor);
  ShellCombo->SetFrameStyle(FrameStyle);
  ShellCombo->SetFrameVisible(FrameVisible);
  ShellCombo->SetFramingPreference(FramingPreference);
  ShellCombo->SetFlatButtons(FrameVisible);
  ShellTree->SetFrameColor(FrameColor);
  ShellTree->SetFrameStyle(FrameStyle);
  ShellTree->SetFrameVisible(FrameVisible);
  ShellTree->SetFramingPreference(FramingPreference);
  ShellList->SetFrameColor(FrameColor);
  ShellList->SetFrameStyle(FrameStyle);
  ShellList->SetFrameVisible(FrameVisible);
  ShellList->SetFramingPreference(FramingPreference);
  for (TFcComboBox* box : {cbxFileName, cbxFileTypes}) {
    box->SetFrameColor(FrameColor);
    box->SetFrameStyle(FrameStyle);
    box->SetFrameVisible(FrameVisible);
    box->SetFramingPreference(FramingPreference);
    box->SetFlatButtons(FrameVisible);
  }
  edtFileName->SetFrameColor(FrameColor);
  edtFileName->SetFrameStyle(FrameStyle);
  edtFileName->SetFrameVisible(FrameVisible);
  edtFileName->SetFramingPreference(FramingPreference);
}

void TFcShellOpenSaveForm::ApplyButtonSettings(TColor ButtonColor, bool HotTrack,
                                               TFcHotTrackColorType HotTrackColorType, TColor HotTrackColor,
                                               TColor HighlightColor) {
  chkReadOnly->SetHotTrack(HotTrack);
  chkReadOnly->SetHighlightColor(HighlightColor);
  chkReadOnly->SetHotTrackColor(HotTrackColor);
  chkReadOnly->SetHotTrackColorType(HotTrackColorType);
  for (TFcBitBtn* button : {btnOpen, btnCancel, btnHelp}) {
    button->SetColor(ButtonColor);
    button->SetHotTrack(HotTrack);
    button->SetHighlightColor(HighlightColor);
    button->SetHotTrackColor(HotTrackColor);
    button->SetHotTrackColorType(HotTrackColorType);
  }
}

void TFcShellOpenSaveForm::ApplyButtonGlyphs(bool Show) {
  if (!Show) return;
  const std::pair<TFcBitBtn*, const char*> glyphs[] = {
      {btnOpen, "FCCOMMON_OK"}, {btnCancel, "FCCOMMON_CANCEL"}, {btnHelp, "FCCOMMON_HELP"}};
  for (const auto& [button, name] : glyphs) {
    TBitmap glyph;
    if (!LoadShellDialogBitmap(&glyph, name)) continue;
    button->SetGlyph(&glyph);
    // Only a button whose bitmap loaded gets the glyph and 20 more pixels of width for it.
    button->SetWidth(button->Width() + 20);
  }
}

void TFcShellOpenSaveForm::ApplyToolButtonSettings(TFcGradientColorStyle GradientColorStyle,
                                                   TColor SelectionColorStart, TFcVisualStyle VisualStyle,
                                                   TColor SelectionFrameColor, TColor SelectionColorStop) {
  for (TFcToolButton* button : {btnPlace0, btnPlace1, btnPlace2, btnPlace3, btnPlace4, btnUpOneLevel,
                                btnShowDesktop, btnCreateNewFolder, btnShowTree, btnList, btnDetails}) {
    button->SetGradientColorStyle(GradientColorStyle);
    button->SetSelectionColorStart(SelectionColorStart);
    button->SetSelectionColorStop(SelectionColorStop);
    button->SetSelectionFrameColor(SelectionFrameColor);
    button->SetVisualStyle(VisualStyle);
  }
}

// ---- places ----

void TFcShellOpenSaveForm::AddPlaceByCsidl(int Csidl) {
  LPITEMIDLIST list = nullptr;
  // A special folder this system does not have (recent documents, the network) is left out.
  if (FAILED(ShellGetSpecialFolderIdList(Handle(), Csidl, list)) || !list) return;
  shell::TIdListPtr owned(list);
  auto place = std::make_unique<TFcPlaceData>();
  place->Csidl = static_cast<BYTE>(Csidl);
  try {
    place->Caption = ShellGetItemName(list);
  } catch (const Exception&) {
  }
  // The name is taken from the desktop folder when the item name throws or comes back empty.
  if (place->Caption.empty()) {
    std::shared_ptr<IShellFolder> desktop;
    if (SUCCEEDED(ShellGetDesktopFolder(desktop))) place->Caption = ShellGetDisplayName(desktop.get(), list, 0);
  }
  place->ImageIndex = ShellGetSpecialFolderIconIndex(Csidl, SHGFI_LARGEICON);
  FPlaces.push_back(std::move(place));
}

void TFcShellOpenSaveForm::AddPlaceByPath(const std::string& Path) {
  char expanded[4096] = {};
  // Environment variables in the stored path are expanded before it is used.
  ExpandEnvironmentStrings(Path.c_str(), expanded, sizeof expanded);
  std::string path = expanded;
  auto place = std::make_unique<TFcPlaceData>();
  place->Csidl = kNoCsidl;
  // A longer path takes its last segment as caption, after trailing slashes go: "/home/u/Music/"
  // gives "Music". A short path such as "/" has no last segment, so the shell's item name is used.
  if (path.size() > 3) {
    std::string trimmed = path;
    while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
    place->Caption = NamePart(trimmed);
  } else {
    LPITEMIDLIST list = nullptr;
    if (SUCCEEDED(ShellParsePath(path, list)) && list) {
      shell::TIdListPtr owned(list);
      try {
        place->Caption = ShellGetItemName(list);
      } catch (const Exception&) {
      }
    }
  }
  place->Path = path;
  place->ImageIndex = ShellGetIconIndexFromPath(path, SHGFI_LARGEICON);
  FPlaces.push_back(std::move(place));
}

void TFcShellOpenSaveForm::LoadPlaces() {
  FPlaces.clear();
  TRegistry registry;
  registry.SetRootKey(HKEY_CURRENT_USER);
  // String values are folder paths, and any other readable type is read as a special-folder
  // number. A value that cannot be read as an integer is skipped.
  if (registry.OpenKey(std::string("\\") + kPlacesKey, false)) {
    for (int i = 0; i < 5; ++i) {
      const std::string name = "Place" + std::to_string(i);
      const TRegDataType type = registry.GetDataType(name);
      if (type == rdUnknown) continue;
      if (type == rdString || type == rdExpandString) {
        AddPlaceByPath(registry.ReadString(name));
      } else {
        try {
          AddPlaceByCsidl(registry.ReadInteger(name));
        } catch (const ERegistryException&) {
        }
      }
    }
  } else {
    // Without the key, the five default special folders are offered.
    for (int csidl : {CSIDL_RECENT, CSIDL_DESKTOP, CSIDL_PERSONAL, CSIDL_DRIVES, CSIDL_NETWORK}) AddPlaceByCsidl(csidl);
  }
  for (int i = 0; i < 5; ++i) {
    TFcToolButton* button = PlaceButton(i);
    const bool shown = i < static_cast<int>(FPlaces.size());
    // Buttons past the number of places are hidden.
    button->SetVisible(shown);
    if (!shown) continue;
    button->SetCaption(FPlaces[i]->Caption);
    button->SetHint(FPlaces[i]->Caption);
    button->SetImageIndex(FPlaces[i]->ImageIndex);
  }
}

void TFcShellOpenSaveForm::btnPlaceClick(TObject* Sender) {
  auto* button = dynamic_cast<TComponent*>(Sender);
  // Each place button's Tag is its index in FPlaces; an index outside the list does nothing.
  const int index = button ? static_cast<int>(button->Tag()) : -1;
  if (index < 0 || index >= static_cast<int>(FPlaces.size())) return;
  const TFcPlaceData& place = *FPlaces[index];
  if (place.Csidl == kNoCsidl) SetListFolder(place.Path);
  else SetListFolderCsidl(place.Csidl);
  UpdatePlaceButtons();
}

void TFcShellOpenSaveForm::UpdatePlaceButtons() {
  const std::string current = ListFolderPath();
  // With no shown list the form counts as being on the desktop.
  const int csidl = ShellList->ShownIdList() ? ShellFindCsidl(ShellList->ShownIdList()) : CSIDL_DESKTOP;
  for (int i = 0; i < static_cast<int>(FPlaces.size()) && i < 5; ++i) {
    const TFcPlaceData& place = *FPlaces[i];
    // Exact comparisons: "/home/u/music" is another folder than "/home/u/Music".
    const bool here = place.Csidl == kNoCsidl ? WithSlash(place.Path) == WithSlash(current) : csidl == place.Csidl;
    PlaceButton(i)->SetDown(here);
  }
}

// ---- folders ----

void TFcShellOpenSaveForm::SetListFolder(const std::string& Path, bool Start) {
  TFcShellLocator location;
  location.SetPathName(Path);
  // A path that does not parse is ignored, except "/", which goes on as an empty locator.
  if (location.IsEmpty() && Path != "/") return;
  // Set as the form was made (the initial folder), the start folder is no new request: asked
  // again, it would outweigh a folder the program asked for since, during a wait.
  if (Start && ShellCombo->SelectedLocation()->SameLocation(&location)) return;
  ShellCombo->SetSelectedLocation(&location);
}

void TFcShellOpenSaveForm::SetListFolderCsidl(int Csidl) {
  TFcShellLocator location;
  location.SetCsidl(static_cast<BYTE>(Csidl));
  ShellCombo->SetSelectedLocation(&location);
}

std::string TFcShellOpenSaveForm::ListFolderPath() const {
  LPCITEMIDLIST shown = ShellList->ShownIdList();
  // With no shown list this falls back to CurrentDesktopDirectory.
  if (!shown) return CurrentDesktopDirectory();
  return ShellGetPathFromIdList(shown);
}

// ---- showing ----

void TFcShellOpenSaveForm::FitEditsPanel() {
  int bottom = 0;
  for (int i = 0; i < PnlEdits->ControlCount(); ++i) {
    TControl* control = PnlEdits->Controls(i);
    if (control->Visible()) bottom = std::max(bottom, control->Top() + control->Height());
  }
  // Example: with the read-only box hidden and the lowest visible control at top 40 with height
  // 21, the panel becomes 69 high.
  PnlEdits->SetHeight(bottom + 8);
}

void TFcShellOpenSaveForm::DoShow() {
  {
    TFcHourglass hourglass;
    SetCursor(crHourGlass);
    TForm::DoShow();
    Font()->SetName("MS Sans Serif");
    SendMessage(cbxFileTypes->Handle(), CB_SETEXTENDEDUI, 1, 0);
    if (!FOptions.Contains(osoAllowTree)) {
      btnShowTree->SetVisible(false);
      // Hiding the tree button moves the list and details buttons left by its slot.
      const int shift = btnList->Left() - btnShowTree->Left();
      btnList->SetLeft(btnShowTree->Left());
      btnDetails->SetLeft(btnDetails->Left() - shift);
    }
    FitEditsPanel();
    btnCancel->SetCaption("Cancel");
    btnHelp->SetCaption("&Help");
    btnUpOneLevel->SetHint("Up One Level");
    btnCreateNewFolder->SetHint("Create New Folder");
    btnList->SetHint("List|Displays items in a list.");
    btnDetails->SetHint("Details|Displays information about each item in the window.");
    chkReadOnly->SetCaption("Open as &read-only");
    lblFileName->SetCaption("File &name:");
    btnShowTree->SetHint("Show Tree (F12)");
    const std::pair<TMenuItem*, std::pair<const char*, const char*>> items[] = {
        {miView, {"&View", "Contains commands for customizing this window."}},
        {miLargeIcons, {"Lar&ge Icons", "Displays items by using large icons."}},
        {miSmallIcons, {"S&mall Icons", "Displays items by using small icons."}},
        {miList, {"&List", "Displays items in a list."}},
        {miDetails, {"&Details", "Displays information about each item in the window."}},
        {miPaste, {"&Paste", "Inserts the items you have copied or cut into the selected location."}},
        {miNew, {"Ne&w", "Contains commands for creating new items."}},
        {miNewFolder, {"&Folder", "Creates a new, empty folder."}},
        {miProperties, {"P&roperties", "Displays the properties of the selected items."}},
    };
    for (const auto& [item, texts] : items) {
      item->SetCaption(texts.first);
      item->SetHint(texts.second);
    }
    // The inputs start 8 pixels right of the wider label, and each keeps its right edge.
    const int left = std::max(lblFileName->Left() + lblFileName->Width(),
                              lblFilesOfType->Left() + lblFilesOfType->Width()) + 8;
    for (TControl* control : std::initializer_list<TControl*>{cbxFileTypes, edtFileName, chkReadOnly}) {
      const int right = control->Left() + control->Width();
      control->SetBounds(left, control->Top(), right - left, control->Height());
    }
    ShowTree(FOptions.Contains(osoShowTree));
    if (!FInitialDir.empty()) {
      SetListFolder(FInitialDir, true);
    } else if (const std::string name = edtFileName->Text(); !FolderPart(name).empty()) {
      SetListFolder(FolderPart(name), true);
      if (!NamePart(name).empty()) edtFileName->SetText(NamePart(name));
    } else {
      SetListFolder(GetCurrentDir(), true);
    }
    // FExecuting is set only after the start folder is chosen, so list events during setup change
    // no chosen names and fire no hooks.
    FLastInputFromList = true;
    FExecuting = true;
    // The watch calls LeaveQueued to look for a pending Escape or Cancel.
    FLeaveWatch = std::make_unique<os::TLeaveWatch>([this] { return LeaveQueued(); });
    FormResize(this);
    UpdatePlaceButtons();
    if (OnFormShow) OnFormShow(this);
  }
  SetCursor(crDefault);
  if (Screen) Screen->SetCursor(crDefault);
}

void TFcShellOpenSaveForm::DoHide() {
  // FExecuting is cleared first, so list and box events while hiding are ignored.
  FExecuting = false;
  FLeaveWatch.reset();
  TForm::DoHide();
  if (OnFormClose) OnFormClose(this);
}

void TFcShellOpenSaveForm::ShowTree(bool Show) {
  if (Show) {
    // An already linked and visible tree is left as it is.
    if (ShellTree->LinkedCombo() == ShellCombo && FcSplitter1->UpperLeft()->GetVisible()) return;
    btnShowTree->SetDown(true);
    try {
      if (ShellCombo->ShellTree() == ShellTree) {
        ShellTree->SetShellList(ShellList);
        ShellCombo->SetShellTree(ShellTree);
      } else {
        TFcHourglass hourglass;
        // The tree is first moved to the combo's folder, then linked so that the combo drives the
        // tree and the tree drives the list.
        if (LPCITEMIDLIST location = ShellCombo->SelectedLocation()->GetIdList()) ShellTree->SelectIdList(location);
        ShellCombo->SetShellList(nullptr);
        ShellCombo->SetShellTree(ShellTree);
        ShellTree->SetShellList(ShellList);
        FcSplitter1->UpperLeft()->SetVisible(true);
      }
      // The first show uses 200, and later shows keep the splitter where it is.
      SetSplitterPos(FSplitterPos < 0 ? 200 : FcSplitter1->Position());
    } catch (const os::EGoneDuringWait&) {
      // The tree went during its walk's wait, and with it the form: nothing of it is touched.
      throw;
    } catch (...) {
      btnShowTree->SetDown(false);
      throw;
    }
    FOptions.Include(osoShowTree);
    ShellTree->SetTabStop(true);
  } else {
    btnShowTree->SetDown(false);
    // Focus leaves the tree before it is unlinked and hidden, and the combo drives the list
    // directly again.
    if (ShellTree->Focused()) ShellList->SetFocus();
    ShellTree->SetTabStop(false);
    ShellTree->SetShellList(nullptr);
    ShellCombo->SetShellTree(nullptr);
    ShellCombo->SetShellList(ShellList);
    FcSplitter1->SetPosition(FcSplitter1->Position());
    FcSplitter1->UpperLeft()->SetVisible(false);
    FOptions.Exclude(osoShowTree);
  }
  // Whether the list hides folders depends on the tree being shown, so the list is refilled.
  if (ShellList->Visible() && ShellList->Options().Contains(sloHideFoldersWhenLinkedToTree)) ShellList->FillList();
}

void TFcShellOpenSaveForm::FormResize(TObject*) {
  // This can run before the streamed controls exist.
  if (!FcSplitter1 || !PnlWork || !PnlEdits) return;
  const int top = ShellCombo->Top() + ShellCombo->Height() + 8;
  const int width = PnlWork->ClientWidth();
  FcSplitter1->SetBounds(0, top, width - 8, std::max(0, PnlWork->ClientHeight() - top - PnlEdits->Height()));
  // Example: a work width of 600 and a 75-wide Open button put the buttons at 509, and the boxes
  // end 8 pixels before that.
  const int buttonsLeft = width - btnOpen->Width() - 16;
  for (TFcBitBtn* button : {btnOpen, btnCancel, btnHelp}) button->SetLeft(buttonsLeft);
  for (TWinControl* box : std::initializer_list<TWinControl*>{cbxFileName, edtFileName, cbxFileTypes})
    box->SetWidth(std::max(0, buttonsLeft - 8 - box->Left()));
  if (FSizeGrip) {
    // The grip stays at the bottom-right corner, above the other children.
    SetWindowPos(FSizeGrip, HWND_TOP, ClientWidth() - 13, ClientHeight() - 13, 13, 13, SWP_NOACTIVATE);
  }
}

void TFcShellOpenSaveForm::WndProc(TMessage& Message) {
  TForm::WndProc(Message);
  // The base runs first; then the minimum tracking size is replaced, so the form cannot shrink
  // below 463 by 274.
  if (Message.Msg == WM_GETMINMAXINFO) {
    auto* info = reinterpret_cast<MINMAXINFO*>(Message.LParam);
    info->ptMinTrackSize = {463, 274};
  }
}

// ---- keys and buttons ----

void TFcShellOpenSaveForm::DropDownCombo() {
  ShellCombo->SetFocus();
  ShellCombo->SetDroppedDown(true);
}

void TFcShellOpenSaveForm::FormKeyDown(TObject*, WORD& Key, TShiftState Shift) {
  // Only unmodified keys are handled.
  if (Shift.Contains(ssShift) || Shift.Contains(ssCtrl) || Shift.Contains(ssAlt)) return;
  switch (Key) {
    case VK_F4:
      if (ShellCombo->DroppedDown()) {
        // Closing the open drop-down commits its choice through SelEndOk and gives focus to the
        // list.
        ShellCombo->SetDroppedDown(false);
        ShellList->SetFocus();
        ShellCombo->SelEndOk();
      } else {
        DropDownCombo();
      }
      Key = 0;
      break;
    case VK_F5:
      // The key goes on to the focused control, which refreshes itself by its own keys.
      if (!ShellCombo->Focused()) ShellCombo->Fill();
      if (!ShellList->Focused()) ShellList->RefreshList();
      if (ShellTree->ShellList() == ShellList && !ShellTree->Focused()) ShellTree->RefreshNodes();
      break;
    case VK_F12:
      // F12 is swallowed only when the tree is allowed.
      if (FOptions.Contains(osoAllowTree)) {
        ShowTree(!FOptions.Contains(osoShowTree));
        Key = 0;
      }
      break;
    default: break;
  }
}

void TFcShellOpenSaveForm::ViewBtnClick(TObject* Sender) {
  auto* component = dynamic_cast<TComponent*>(Sender);
  if (!component) return;
  // The sender's Tag is a view style. Each button and menu item whose Tag matches is marked, so
  // one handler serves them all.
  const int style = static_cast<int>(component->Tag());
  ShellList->SetViewStyle(static_cast<TViewStyle>(style));
  btnList->SetDown(btnList->Tag() == style);
  btnDetails->SetDown(btnDetails->Tag() == style);
  for (TMenuItem* item : {miLargeIcons, miSmallIcons, miList, miDetails}) item->SetChecked(item->Tag() == style);
}

void TFcShellOpenSaveForm::btnUpOneLevelClick(TObject*) { ShellList->GoUp(1); }
void TFcShellOpenSaveForm::btnShowDesktopClick(TObject*) { SetListFolderCsidl(CSIDL_DESKTOP); }

void TFcShellOpenSaveForm::btnCreateNewFolderClick(TObject*) {
  // The folder is made in the tree when the tree has focus, or when the list hides folders while
  // the tree is shown, because the list would not show it.
  if (ShellTree->Focused() ||
      (FOptions.Contains(osoShowTree) && FOptions.Contains(osoHideFoldersInListWhenTreeVisible)))
    ShellTree->NewFolder();
  else
    ShellList->NewFolder(true);
}

void TFcShellOpenSaveForm::btnShowTreeClick(TObject*) {
  // The click has already toggled Down, so Down is the wanted state.
  if (FOptions.Contains(osoAllowTree)) ShowTree(btnShowTree->Down());
}

void TFcShellOpenSaveForm::miPasteClick(TObject*) { ShellList->DoCommandForFolder("paste"); }
void TFcShellOpenSaveForm::miPropertiesClick(TObject*) { ShellList->DoCommandForFolder("properties"); }

void TFcShellOpenSaveForm::chkReadOnlyClick(TObject*) {
  if (chkReadOnly->Checked()) FOptions.Include(osoReadOnly);
  else FOptions.Exclude(osoReadOnly);
}

void TFcShellOpenSaveForm::btnHelpClick(TObject*) {
  // There is no help system here: the dialog's OnHelp is the whole of it.
  bool callHelp = true;
  if (OnHelp) OnHelp(1 /* HELP_CONTEXT */, FHelpContext, callHelp);
}

void TFcShellOpenSaveForm::edtFileNameChange(TObject*) {
  // Any typing while shown makes OK read the box's text instead of the picked paths.
  if (FExecuting) FLastInputFromList = false;
}

void TFcShellOpenSaveForm::ShellTreeChange(TObject*, TTreeNode*) {}

void TFcShellOpenSaveForm::ShellListChange(TObject*, TListItem*, TItemChange Change) {
  // Only selection state changes while shown are handled.
  if (Change != ctState || !FExecuting) return;
  std::vector<TListItem*> chosen;
  std::vector<TListItem*> selected;
  for (int i = 0; i < ShellList->Items()->Count(); ++i)
    if (TListItem* item = ShellList->Items()->Item(i); item->Selected()) selected.push_back(item);
  auto isFile = [this](TListItem* Item) {
    TFcShellListData* data = ShellList->ItemData(Item);
    return data && !data->IsFolder();
  };
  // A single selected item counts only when it is a file; with several, only the files among them
  // count. Example: a folder A with files b and c selected gives `"b" "c"` in the box.
  if (selected.size() < 2) {
    if (!selected.empty() && isFile(selected[0])) chosen.push_back(selected[0]);
  } else {
    for (TListItem* item : selected)
      if (isFile(item)) chosen.push_back(item);
  }
  FChosenPaths.clear();
  for (TListItem* item : chosen) FChosenPaths.push_back(ShellList->ItemData(item)->PathName());
  if (chosen.size() >= 2) {
    std::vector<std::string> names;
    for (const std::string& path : FChosenPaths) names.push_back(NamePart(path));
    edtFileName->SetText(QuoteFileNames(names));
  } else if (chosen.size() == 1) {
    // A single file shows its column-0 caption. With no file chosen, the box keeps its text but
    // FChosenPaths is emptied.
    edtFileName->SetText(ShellList->ItemText(chosen[0]->Index(), 0));
  }
  // What the box shows of the names (a name that is no UTF-8 shows its bytes as replacement
  // characters): while it is unchanged, OK takes the items' own paths.
  FChosenText = edtFileName->Text();
  FLastInputFromList = true;
  if (OnSelectionChanged) OnSelectionChanged(this);
}

void TFcShellOpenSaveForm::ShellListFolderChanged(TObject*) {
  // The hooks and the place buttons follow folder changes only while shown.
  if (!FExecuting) return;
  if (OnFolderChanged) OnFolderChanged(this);
  UpdatePlaceButtons();
}

// ---- closing ----

int TFcShellOpenSaveForm::Message(const std::string& Text, TMsgDlgType Type, TMsgDlgButtons Buttons) {
  if (FCheckingNames) {
    // The keys and clicks the user gave while OK's check waited for a file are the form's,
    // taken now, before any message of the check would take them: Escape or Cancel leaves.
    Application->ProcessMessages();
    // A leave seen here skips the message and answers mrCancel, which callers take as a No.
    if (LeaveAsked()) return mrCancel;
  }
  return MessageDlg(Caption(), Text, Type, Buttons, 0);
}

// True only during OK's check, once the modal result has left mrOk.
bool TFcShellOpenSaveForm::LeaveAsked() const { return FCheckingNames && ModalResult() != mrOk; }

// The first predicate looks at queued window messages and the second at pending input events.
// Either matches an Escape for this form or a left click on the visible, enabled Cancel button.
bool TFcShellOpenSaveForm::LeaveQueued() {
  if (ModalResult() == mrCancel) return true;
  if (!HandleAllocated()) return false;
  const HWND self = Handle();
  const HWND cancel =
      btnCancel->HandleAllocated() && btnCancel->Visible() && btnCancel->Enabled() ? btnCancel->Handle() : nullptr;
  return os::QueuedInputMatches(
      [&](const MSG& M) {
        return (M.message == WM_KEYDOWN && M.wParam == VK_ESCAPE && GetAncestor(M.hwnd, GA_ROOT) == self) ||
               (cancel && M.message == WM_LBUTTONDOWN && M.hwnd == cancel);
      },
      [&](const os::TInputEvent& Event) {
        if (Event.Kind == os::TInputEvent::KeyDown) return Event.Key == VK_ESCAPE && GetActiveWindow() == self;
        return cancel && Event.Kind == os::TInputEvent::ButtonDown && Event.Button == os::TMouseButton::Left &&
               WindowFromPoint(Event.Pos) == cancel;
      });
}

bool TFcShellOpenSaveForm::RefuseUnanswered(const std::string& Name, int Error) {
  // The program ends meanwhile: the name is refused without a word, nobody is left to answer.
  if (Error != os::kStopped) Message(Name + "\n" + os::NoAnswerReason("file") + ".", mtWarning, {mbOK});
  // Always false, so callers return its result as the refusal.
  return false;
}

void TFcShellOpenSaveForm::ApplyTypedPattern(const std::string& Pattern) {
  // The wildcard becomes the list's filter, and it is remembered so a later type choice clears it
  // from the box.
  FTypedPattern = Pattern;
  ShellList->SetFileFilter(Pattern);
  ShellList->RefreshList();
  edtFileName->SetText(Pattern);
  edtFileName->SelectAll();
}

void TFcShellOpenSaveForm::FormCloseQuery(TObject*, bool& CanClose) {
  // Asked again while the check waits for a file (the session ends): the form may close, the
  // check under way decides what OK returns.
  if (ModalResult() != mrOk || FCheckingNames) return;
  // The scope resets FCheckingNames on every exit from here, exceptions included.
  rtl::TFlagScope checking(FCheckingNames);
  const std::string text = edtFileName->Text();
  const std::string name = NamePart(text);
  if (name.find_first_of("*?") != std::string::npos) {
    CanClose = false;
    if (!FolderPart(text).empty()) ProcessFileNames(FolderPart(text));
    ApplyTypedPattern(name);
    return;
  }
  CanClose = ProcessFileNames(text);
  // Escape, Cancel or the window manager's close while the check ran (during a wait for a file,
  // or a message it showed) outweighs what it found: the form closes, cancelled.
  if (LeaveAsked()) {
    FAcceptedNames->Clear();
    CanClose = true;
    return;
  }
  if (CanClose && !FOptions.Contains(osoNoChangeDir)) {
    // On the folder's thread: a folder that does not answer stays where the process is.
    const std::string folder = ListFolderPath();
    // The result of the change is not looked at.
    if (!folder.empty()) os::CallWithinLimit<bool>(folder, [folder] { return SetCurrentDir(folder); });
  }
}

void TFcShellOpenSaveForm::SelectInList(const std::vector<std::string>& Paths) {
  // The first path found in the list is selected and focused, and the search stops there.
  for (const std::string& path : Paths) {
    for (int i = 0; i < ShellList->Items()->Count(); ++i) {
      TListItem* item = ShellList->Items()->Item(i);
      TFcShellListData* data = ShellList->ItemData(item);
      if (!data || data->PathName() != path) continue;
      ShellList->ClearSelection();
      item->SetSelected(true);
      item->SetFocused(true);
      ShellList->SetFocus();
      return;
    }
  }
  // None of them is shown any longer (the list went elsewhere meanwhile): the list shows what it holds.
  ShellList->SetFocus();
}

bool TFcShellOpenSaveForm::NavigateIfFolder(const std::string& Full, const struct stat& St) {
  // A non-folder returns false. A folder that does not parse raises an error. Otherwise the combo
  // moves there and the box text is selected so typing replaces it.
  if (!S_ISDIR(St.st_mode)) return false;
  LPITEMIDLIST list = nullptr;
  HRESULT result = ShellParsePath(Full, list);
  if (FAILED(result) || !list) RaiseSysError(HResultCode(result));
  shell::TIdListPtr owned(list);
  TFcShellLocator location;
  location.SetIdList(list);
  ShellCombo->SetSelectedLocation(&location);
  edtFileName->SelectAll();
  return true;
}

// Example: default "txt", type mask "*.doc" and name "/a/report" give "/a/report.doc", with
// osoExtensionDifferent set because ".doc" is not ".txt". A mask "*.txt;*.log" gives ".log", and a
// mask without a dot uses the default.
std::string TFcShellOpenSaveForm::ApplyDefaultExt(const std::string& Name) {
  if (FDefaultExt.empty()) return Name;
  // A name with an extension keeps it (here any extension counts as a registered one).
  if (!ExtractFileExt(Name).empty()) {
    FOptions.Include(osoExtensionDifferent);
    return Name;
  }
  std::string typeExt;
  const int index = cbxFileTypes->ItemIndex();
  if (index >= 0 && index < static_cast<int>(FTypeMasks.size())) {
    const std::string& mask = FTypeMasks[index];
    const size_t dot = mask.rfind('.');
    if (dot != std::string::npos) typeExt = mask.substr(dot);
  }
  // A name already ending in '.' does not get a second dot.
  std::string result = Name.empty() || Name.back() != '.' ? Name + "." : Name;
  if (!typeExt.empty()) {
    result += typeExt.substr(1);
    if (LowerCase(typeExt) != LowerCase("." + FDefaultExt)) FOptions.Include(osoExtensionDifferent);
    else FOptions.Exclude(osoExtensionDifferent);
  } else {
    result += FDefaultExt;
    FOptions.Exclude(osoExtensionDifferent);
  }
  return result;
}

bool TFcShellOpenSaveForm::CheckFileName(const std::string& Name, bool MustExist) {
  struct stat st {};
  const int error = os::StatWithinLimit(Name, st);
  if (os::GaveUp(error)) return RefuseUnanswered(Name, error);
  if (error == 0 && !S_ISDIR(st.st_mode)) {
    // Read-only here means no write bit for owner, group or others.
    const bool readOnly = (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
    if (readOnly && FOptions.Contains(osoNoReadOnlyReturn)) {
      Message(Name + "\nThis file exists with Read Only attributes.\nPlease use a different file name.", mtWarning,
              {mbOK});
      return false;
    }
    if (FOptions.Contains(osoOverwritePrompt))
      return Message(Name + " already exists.\nDo you want to replace it?", mtWarning, {mbYes, mbNo}) == mrYes;
    return true;
  }
  // A folder falls through to here, handled as if no file were there.
  if (MustExist || FOptions.Contains(osoFileMustExist)) {
    Message(Name + "\nFile not found.\nPlease verify the correct file name was given.", mtWarning, {mbOK});
    return false;
  }
  if (FOptions.Contains(osoCreatePrompt))
    return Message(NamePart(Name) + "\nThis file does not exist.\n\nCreate the file?", mtConfirmation,
                   {mbYes, mbNo}) == mrYes;
  return true;
}

bool TFcShellOpenSaveForm::ProcessFileNames(const std::string& Text) {
  FAcceptedNames->Clear();
  const std::string folder = ListFolderPath();
  // Files picked in the list are taken as the list holds them, their bytes whatever the box
  // shows; a typed text with quotes is a list of names unless it names a file itself.
  const bool fromList = FLastInputFromList && !FChosenPaths.empty() && Text == FChosenText;
  std::vector<std::string> names;
  if (fromList) names = FChosenPaths;
  else if (Text.find('"') == std::string::npos || IsFile(CombinePath(folder, Text))) names = {Text};
  else names = SplitFileNames(Text);
  // Several names, or a file picked in the list, name files that are there: one that is not
  // (a stray piece of a name, a file deleted meanwhile) is refused, never returned.
  const bool mustExist = fromList || names.size() > 1;
  bool result = false;
  for (const std::string& name : names) {
    if (!fromList && !FOptions.Contains(osoNoValidate) && !IsValidFileName(Text)) {
      Message(Text + "\nThe above file name is invalid.", mtWarning, {mbOK});
      result = false;
      break;
    }
    std::string full = CombinePath(folder, name);
    if (full.empty()) continue;
    // A name that does not answer is refused at once: one look waits for it, not the list's
    // move to its folder and the check after it too.
    struct stat looked {};
    if (const int error = os::StatWithinLimit(full, looked); os::GaveUp(error)) {
      result = RefuseUnanswered(full, error);
      break;
    } else if (error == 0 && NavigateIfFolder(full, looked)) {
      break;
    }
    if (!FOptions.Contains(osoNoDereferenceLinks)) {
      // A shortcut is a symbolic link here: the name of what it points to is returned.
      struct stat st {};
      std::string target;
      // The target replaces the name only when the entry is a symbolic link and its text could be
      // read.
      if (shell::LookAtEntry(full, st) == 0 && S_ISLNK(st.st_mode) && os::ReadLinkWithinLimit(full, target) == 0)
        full = CanonicalTarget(full, target);
    }
    if (names.size() == 1) {
      TListItem* selected = ShellList->Selected();
      // A single name last picked in the list takes the selected item's own path.
      if (FLastInputFromList && selected && ShellList->ItemData(selected)) {
        full = ShellList->ItemData(selected)->PathName();
      } else {
        full = ApplyDefaultExt(full);
        // The list moves to the name's folder so the search below sees its items.
        if (FolderPart(full) != WithSlash(ListFolderPath())) SetListFolder(FolderPart(full));
        // An exact match wins; the case-blind search runs only without one. The matches are
        // kept by their paths: the message below runs the program, and input queued meanwhile
        // (a click on "Up One Level") or a refresh of the list frees the items.
        const std::string wanted = NamePart(full);
        std::optional<std::string> exact;
        std::vector<std::string> blind;
        for (int i = 0; i < ShellList->Items()->Count(); ++i) {
          TFcShellListData* data = ShellList->ItemData(ShellList->Items()->Item(i));
          const std::string caption = ShellList->ItemText(i, 0);
          // An item without data counts as the typed path.
          const std::string path = data ? data->PathName() : full;
          if (caption == wanted && !exact) exact = path;
          else if (SameText(caption, wanted)) blind.push_back(path);
        }
        if (exact) {
          full = *exact;
        } else if (blind.size() > 1) {
          Message("More than one file has the name '" + wanted + "'.\n\nChoose one from the list of files.",
                  mtWarning, {mbOK});
          if (!LeaveAsked()) SelectInList(blind);
          result = false;
          break;
        } else if (blind.size() == 1) {
          full = blind[0];
        }
      }
    }
    // Each name must pass its own check, and the first refusal stops the loop.
    result = CheckFileName(full, mustExist);
    if (!result) break;
    FAcceptedNames->Add(full);
  }
  if (!result) {
    // On any refusal no names are kept, so FileName gives "".
    FAcceptedNames->Clear();
    // A picked file that went: the list shows what is there now.
    if (fromList) ShellList->RefreshList();
  }
  return result;
}

// ---- published ----

static const classes::TPublished<TFcShellOpenSaveForm, TForm> FcShellOpenSaveFormInfo([](auto& p) {
  using F = TFcShellOpenSaveForm;
// Registers each control field, and below each event handler, under its own name with the
// published type information.
#define FIELD(name) p.Field(#name, &F::name)
  FIELD(PnlJumps); FIELD(btnPlace0); FIELD(btnPlace1); FIELD(btnPlace2); FIELD(btnPlace3); FIELD(btnPlace4);
  FIELD(lblLookIn); FIELD(PnlWork); FIELD(ShellCombo); FIELD(btnUpOneLevel); FIELD(btnShowDesktop);
  FIELD(btnCreateNewFolder); FIELD(btnShowTree); FIELD(btnList); FIELD(btnDetails); FIELD(FcSplitter1);
  FIELD(ShellTree); FIELD(ShellList); FIELD(PnlEdits); FIELD(lblFileName); FIELD(lblFilesOfType);
  FIELD(edtFileName); FIELD(cbxFileName); FIELD(cbxFileTypes); FIELD(chkReadOnly); FIELD(btnOpen);
  FIELD(btnCancel); FIELD(btnHelp); FIELD(LvPopup); FIELD(miView); FIELD(miLargeIcons); FIELD(miSmallIcons);
  FIELD(miList); FIELD(miDetails); FIELD(miPaste); FIELD(miNew); FIELD(miNewFolder); FIELD(miProperties);
  FIELD(imlPlaces); FIELD(imlToolbar);
#undef FIELD
#define METHOD(name) p.Method(#name, &F::name)
  METHOD(FormCreate); METHOD(FormDestroy); METHOD(FormResize); METHOD(FormCloseQuery); METHOD(FormKeyDown);
  METHOD(btnPlaceClick); METHOD(ViewBtnClick); METHOD(btnUpOneLevelClick); METHOD(btnShowDesktopClick);
  METHOD(btnCreateNewFolderClick); METHOD(btnShowTreeClick); METHOD(miPasteClick); METHOD(miPropertiesClick);
  METHOD(chkReadOnlyClick); METHOD(btnHelpClick); METHOD(edtFileNameChange); METHOD(cbxFileTypesSelEndOk);
  METHOD(ShellTreeChange); METHOD(ShellListChange); METHOD(ShellListFolderChanged);
#undef METHOD
});
