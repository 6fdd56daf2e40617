#pragma once
// TFcShellOpenSaveForm: the window the open dialog shows. A places bar on the left, the
// look-in combo and a small tool bar, an optional folder tree beside the folder's list (F12),
// the file name and file type boxes and Open, Cancel and Help. It turns what the user typed
// or picked into checked full path names (AcceptedNames) and keeps the dialog's options,
// filter index and splitter position current. Read from its definition
// (resources/forms/TFcShellOpenSaveForm.txt).
//
// Also here: the name rules the form uses, SplitFileNames and QuoteFileNames (quoted names),
// CombinePath (a typed name against the folder shown) and IsValidFileName.
#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

#include "controls/base/FcButton.h"
#include "controls/base/FcRadChk.h"
#include "controls/base/FcSplit.h"
#include "controls/input/FcCmboBx.h"
#include "controls/input/FcEdit.h"
#include "controls/shell/FcShellCtrls.h"
#include "platform/controls/Dialogs.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/Forms.h"
#include "platform/controls/Menus.h"
#include "platform/controls/StdLabels.h"
#include "platform/graphics/ImgList.h"
#include "platform/os/WaitLoop.h"

enum TFcOpenSaveOption {
  osoAllowMultiselect, osoCreatePrompt, osoExtensionDifferent, osoFileMustExist, osoHideReadOnly, osoNoChangeDir,
  osoNoDereferenceLinks, osoNoReadOnlyReturn, osoNoTestFileCreate, osoNoValidate, osoOverwritePrompt, osoReadOnly,
  osoPathMustExist, osoShareAware, osoShowHelp, osoAllowTree, osoShowTree, osoShowHints,
  osoHideFoldersInListWhenTreeVisible, osoOleDrag, osoOleDrop, osoShowHidden, osoFilesCanBeFolders
};
using TFcOpenSaveOptions = TSet<TFcOpenSaveOption>;
const classes::TEnumInfo& EnumInfo(TFcOpenSaveOption);
inline constexpr TFcOpenSaveOptions kDefaultOpenDialogOptions = TFcOpenSaveOptions::FromBits(0x3A8010);

using THelpEvent = std::function<bool(WORD Command, intptr_t Data, bool& CallHelp)>;

// The names in Text: "quoted names" are taken whole (a doubled quote inside stands for a
// quote of the name), unquoted ones run up to the next quote and lose their trailing blanks;
// blanks between names are skipped. The inverse of QuoteFileNames.
std::vector<std::string> SplitFileNames(const std::string& Text);
// The names each in quotes, a quote in a name doubled, separated by one blank.
std::string QuoteFileNames(const std::vector<std::string>& Names);
// Name against Folder: "/..." is taken as it is; otherwise its parts are added to Folder, a
// part of n dots climbing n - 1 folders (never above "/"). An empty Name gives "".
std::string CombinePath(const std::string& Folder, const std::string& Name);
// Only control characters make a name invalid ("|", "<" and ">" are legal; "/" separates folders).
bool IsValidFileName(const std::string& Text);

// A place of the places bar: a special folder (Csidl) or a folder by path (Csidl 50).
class TFcPlaceData : public TObject {
 public:
  BYTE Csidl = kNoCsidl;
  std::string Caption;
  std::string Path;
  int ImageIndex = -1;
};

class TFcShellOpenSaveForm : public TForm {
 public:
  explicit TFcShellOpenSaveForm(TComponent* AOwner);
  ~TFcShellOpenSaveForm() override;

  TPanel* PnlJumps = nullptr;
  TFcToolButton* btnPlace0 = nullptr;
  TFcToolButton* btnPlace1 = nullptr;
  TFcToolButton* btnPlace2 = nullptr;
  TFcToolButton* btnPlace3 = nullptr;
  TFcToolButton* btnPlace4 = nullptr;
  TLabel* lblLookIn = nullptr;
  TPanel* PnlWork = nullptr;
  TFcShellCombo* ShellCombo = nullptr;
  TFcToolButton* btnUpOneLevel = nullptr;
  TFcToolButton* btnShowDesktop = nullptr;
  TFcToolButton* btnCreateNewFolder = nullptr;
  TFcToolButton* btnShowTree = nullptr;
  TFcToolButton* btnList = nullptr;
  TFcToolButton* btnDetails = nullptr;
  TFcSplitter* FcSplitter1 = nullptr;
  TFcShellTree* ShellTree = nullptr;
  TFcShellList* ShellList = nullptr;
  TPanel* PnlEdits = nullptr;
  TLabel* lblFileName = nullptr;
  TLabel* lblFilesOfType = nullptr;
  TFcEdit* edtFileName = nullptr;
  TFcComboBox* cbxFileName = nullptr;
  TFcComboBox* cbxFileTypes = nullptr;
  TFcCheckBox* chkReadOnly = nullptr;
  TFcBitBtn* btnOpen = nullptr;
  TFcBitBtn* btnCancel = nullptr;
  TFcBitBtn* btnHelp = nullptr;
  TPopupMenu* LvPopup = nullptr;
  TMenuItem* miView = nullptr;
  TMenuItem* miLargeIcons = nullptr;
  TMenuItem* miSmallIcons = nullptr;
  TMenuItem* miList = nullptr;
  TMenuItem* miDetails = nullptr;
  TMenuItem* miPaste = nullptr;
  TMenuItem* miNew = nullptr;
  TMenuItem* miNewFolder = nullptr;
  TMenuItem* miProperties = nullptr;
  TImageList* imlPlaces = nullptr;
  TImageList* imlToolbar = nullptr;

  TFcOpenSaveOptions Options() const { return FOptions; }
  virtual void SetOptions(TFcOpenSaveOptions Value);
  const std::string& Filter() const { return FFilter; }
  // Adds the filter's types to the type box (entries already there stay).
  void SetFilter(const std::string& Value);
  int GetFilterIndex() const;
  void SetFilterIndex(int Value);
  // The tree pane's width; negative until the tree has been shown (it then opens at 200).
  int SplitterPos() const { return FSplitterPos < 0 ? FSplitterPos : FcSplitter1->Position(); }
  void SetSplitterPos(int Value);
  const std::string& InitialDir() const { return FInitialDir; }
  void SetInitialDir(const std::string& Value);
  const std::string& DefaultExt() const { return FDefaultExt; }
  void SetDefaultExt(const std::string& Value) { FDefaultExt = Value; }
  // While shown, the first accepted name (empty when none); before, the file name box's text.
  std::string FileName() const;
  void SetFileName(const std::string& Value) { edtFileName->SetText(Value); }
  const std::string& TypedPattern() const { return FTypedPattern; }
  TStrings* AcceptedNames() const { return FAcceptedNames.get(); }
  const std::vector<std::unique_ptr<TFcPlaceData>>& Places() const { return FPlaces; }
  bool Executing() const { return FExecuting; }
  bool LastInputFromList() const { return FLastInputFromList; }
  int HelpContext() const { return FHelpContext; }
  void SetHelpContext(int Value) { FHelpContext = Value; }

  void ApplyFrameSettings(TColor FrameColor, TFrameStyle FrameStyle, TFramingPreference FramingPreference,
                          bool FrameVisible);
  void ApplyButtonSettings(TColor ButtonColor, bool HotTrack, TFcHotTrackColorType HotTrackColorType,
                           TColor HotTrackColor, TColor HighlightColor);
  void ApplyButtonGlyphs(bool Show);
  void ApplyToolButtonSettings(TFcGradientColorStyle GradientColorStyle, TColor SelectionColorStart,
                               TFcVisualStyle VisualStyle, TColor SelectionFrameColor, TColor SelectionColorStop);

  // Shows or hides the folder tree beside the list.
  void ShowTree(bool Show);
  // Reads the places bar from the registry (three special folders by default here).
  void LoadPlaces();
  void UpdatePlaceButtons();
  // Checks Text's names against the options; true fills AcceptedNames. A folder name moves
  // the list there instead.
  bool ProcessFileNames(const std::string& Text);
  // The size grip in the bottom-right corner.
  HWND SizeGrip() const { return FSizeGrip; }

  void FormCreate(TObject* Sender);
  void FormDestroy(TObject* Sender);
  void FormResize(TObject* Sender);
  void FormCloseQuery(TObject* Sender, bool& CanClose);
  void FormKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void btnPlaceClick(TObject* Sender);
  void ViewBtnClick(TObject* Sender);
  void btnUpOneLevelClick(TObject* Sender);
  void btnShowDesktopClick(TObject* Sender);
  void btnCreateNewFolderClick(TObject* Sender);
  void btnShowTreeClick(TObject* Sender);
  void miPasteClick(TObject* Sender);
  void miPropertiesClick(TObject* Sender);
  void chkReadOnlyClick(TObject* Sender);
  void btnHelpClick(TObject* Sender);
  void edtFileNameChange(TObject* Sender);
  void cbxFileTypesSelEndOk(TObject* Sender);
  void ShellTreeChange(TObject* Sender, TTreeNode* Node);
  void ShellListChange(TObject* Sender, TListItem* Item, TItemChange Change);
  void ShellListFolderChanged(TObject* Sender);

  TNotifyEvent OnTypeChanged;
  TNotifyEvent OnFolderChanged;
  TNotifyEvent OnSelectionChanged;
  TNotifyEvent OnFormShow;
  TNotifyEvent OnFormClose;
  THelpEvent OnHelp;

 protected:
  void DoShow() override;
  void DoHide() override;
  void CreateWnd() override;
  void WndProc(TMessage& Message) override;

 private:
  TFcToolButton* PlaceButton(int Index) const;
  void AddPlaceByCsidl(int Csidl);
  void AddPlaceByPath(const std::string& Path);
  void FitEditsPanel();
  // Moves the list (through the combo) to Path; a path that names nothing leaves it. Start: the
  // folder the form starts in, which a combo naming it already keeps as it is.
  void SetListFolder(const std::string& Path, bool Start = false);
  void SetListFolderCsidl(int Csidl);
  std::string ListFolderPath() const;
  // Full, whose facts are St, becomes the list's folder when it is one.
  bool NavigateIfFolder(const std::string& Full, const struct stat& St);
  std::string ApplyDefaultExt(const std::string& Name);
  // Selects and focuses the first item of the list whose path is one of Paths, in their order,
  // looked for now; the list takes the focus.
  void SelectInList(const std::vector<std::string>& Paths);
  // MustExist refuses a name that is not there, as osoFileMustExist does.
  bool CheckFileName(const std::string& Name, bool MustExist);
  // A message of the form; during OK's check none once the user asked to leave (LeaveAsked),
  // answering mrCancel.
  int Message(const std::string& Text, TMsgDlgType Type, TMsgDlgButtons Buttons);
  // True while OK's check runs once the modal result is no longer OK: Escape, Cancel or the
  // window manager's close came meanwhile.
  bool LeaveAsked() const;
  // True when the user asked to leave the form while its code waits: the window manager's
  // close (handled during the wait), or Escape or a click on Cancel, queued until it is over.
  bool LeaveQueued();
  // Refuses Name, whose look gave up with Error: it did not answer (said so), or the program
  // ends (said nothing). Answers false.
  bool RefuseUnanswered(const std::string& Name, int Error);
  void ApplyTypedPattern(const std::string& Pattern);
  void DropDownCombo();

  std::vector<std::unique_ptr<TFcPlaceData>> FPlaces;
  std::string FDefaultExt;
  TFcOpenSaveOptions FOptions;
  std::string FFilter;
  std::string FInitialDir;
  std::string FTypedPattern;
  bool FExecuting = false;
  // True while OK's check of the names runs: it may wait for a file, and what runs meanwhile
  // (the session's end asking every window whether it may close) must not check them again.
  bool FCheckingNames = false;
  std::unique_ptr<TStringList> FAcceptedNames;
  std::vector<std::string> FTypeMasks;  // the mask of each entry of the type box
  bool FLastInputFromList = false;
  // The paths of the files last picked in the list and what the name box showed of them.
  std::vector<std::string> FChosenPaths;
  std::string FChosenText;
  int FHelpContext = 0;
  HWND FSizeGrip = nullptr;
  // While the form is shown: a wait for a file ends at its next answer once leaving is asked.
  std::unique_ptr<os::TLeaveWatch> FLeaveWatch;
  int FSplitterPos = -1;
};
