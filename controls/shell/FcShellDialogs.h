#pragma once
// The shell dialog components: TFcSelectFolderDialog asks for a folder in the select-folder
// form, TFcOpenDialog for one or more files in the open form. Each run builds its form anew,
// copies the settings into it, shows it modally, copies the results back and frees it; the
// settings (place, size, state, options, filter index, splitter) carry over to the next run.
// Execute returns true on OK; then GetSelectedPathName (folder) or ChosenFiles / Files (files)
// hold the result. A running dialog refuses a second Execute with "<class name> already
// executing". fc::SetShellDialogRunner replaces the forms (tests answer a dialog through it).
#include <functional>
#include <memory>
#include <string>

#include "controls/base/FcCommon.h"
#include "controls/shell/FcShellFolderForm.h"
#include "controls/shell/FcShellOpenForm.h"
#include "platform/classes/StringList.h"
#include "platform/controls/Forms.h"

class TFcShellDialog;

namespace fc {
// Answers a dialog in place of its form: fills its result and returns the OK/Cancel choice.
// An empty runner restores the forms.
using TShellDialogRunner = std::function<bool(TFcShellDialog* Dialog)>;
void SetShellDialogRunner(TShellDialogRunner Runner);
}  // namespace fc

class TFcShellDialog : public TComponent {
 public:
  explicit TFcShellDialog(TComponent* AOwner);

  // Shows the dialog modally; true when the user confirmed it with OK.
  bool Execute();
  bool Busy() const { return FBusy; }

  TPosition FormPosition() const { return FFormPosition; }
  void SetFormPosition(TPosition Value) { FFormPosition = Value; }
  int FormLeft() const { return FFormLeft; }
  void SetFormLeft(int Value) { FFormLeft = Value; }
  int FormTop() const { return FFormTop; }
  void SetFormTop(int Value) { FFormTop = Value; }
  // Not above 0: the size of the form's definition.
  int FormWidth() const { return FFormWidth; }
  void SetFormWidth(int Value) { FFormWidth = Value; }
  int FormHeight() const { return FFormHeight; }
  void SetFormHeight(int Value) { FFormHeight = Value; }
  TWindowState FormWindowState() const { return FFormWindowState; }
  void SetFormWindowState(TWindowState Value) { FFormWindowState = Value; }
  // Empty: the form's own caption.
  const std::string& Title() const { return FTitle; }
  void SetTitle(const std::string& Value) { FTitle = Value; }

  TColor FrameColor() const { return FFrameColor; }
  void SetFrameColor(TColor Value) { FFrameColor = Value; }
  TFrameStyle FrameStyle() const { return FFrameStyle; }
  void SetFrameStyle(TFrameStyle Value) { FFrameStyle = Value; }
  bool FrameVisible() const { return FFrameVisible; }
  void SetFrameVisible(bool Value) { FFrameVisible = Value; }
  TFramingPreference FramingPreference() const { return FFramingPreference; }
  void SetFramingPreference(TFramingPreference Value) { FFramingPreference = Value; }
  TColor ButtonColor() const { return FButtonColor; }
  void SetButtonColor(TColor Value) { FButtonColor = Value; }
  bool ShowButtonGlyphs() const { return FShowButtonGlyphs; }
  void SetShowButtonGlyphs(bool Value) { FShowButtonGlyphs = Value; }
  TColor HighlightColor() const { return FHighlightColor; }
  void SetHighlightColor(TColor Value) { FHighlightColor = Value; }
  bool HotTrack() const { return FHotTrack; }
  void SetHotTrack(bool Value) { FHotTrack = Value; }
  TColor HotTrackColor() const { return FHotTrackColor; }
  void SetHotTrackColor(TColor Value) { FHotTrackColor = Value; }
  TFcHotTrackColorType HotTrackColorType() const { return FHotTrackColorType; }
  void SetHotTrackColorType(TFcHotTrackColorType Value) { FHotTrackColorType = Value; }
  TFcGradientColorStyle ToolBtnGradientColorStyle() const { return FToolBtnGradientColorStyle; }
  void SetToolBtnGradientColorStyle(TFcGradientColorStyle Value) { FToolBtnGradientColorStyle = Value; }
  TColor ToolBtnSelectionColorStart() const { return FToolBtnSelectionColorStart; }
  void SetToolBtnSelectionColorStart(TColor Value) { FToolBtnSelectionColorStart = Value; }
  TColor ToolBtnSelectionColorStop() const { return FToolBtnSelectionColorStop; }
  void SetToolBtnSelectionColorStop(TColor Value) { FToolBtnSelectionColorStop = Value; }
  TColor ToolBtnSelectionFrameColor() const { return FToolBtnSelectionFrameColor; }
  void SetToolBtnSelectionFrameColor(TColor Value) { FToolBtnSelectionFrameColor = Value; }
  TFcVisualStyle ToolBtnVisualStyle() const { return FToolBtnVisualStyle; }
  void SetToolBtnVisualStyle(TFcVisualStyle Value) { FToolBtnVisualStyle = Value; }

  // The form's place, size, state and position as 4-byte integers and bytes.
  virtual void ReadFormData(TStream* Stream);
  virtual void WriteFormData(TStream* Stream);

  TNotifyEvent OnInitialized;
  TNotifyEvent OnFormShow;
  TNotifyEvent OnFormClose;

 protected:
  virtual bool DoExecute() = 0;
  virtual void DoInitialized();
  // Shows Form modally with the dialog's cursor rules; Setup runs first, the results are read
  // after. The form is freed whatever happens.
  template <class TFormClass>
  bool RunForm(TFormClass*& Running, const std::function<TFormClass*()>& Create,
               const std::function<void(TFormClass*)>& Setup, const std::function<void(TFormClass*)>& ReadResults);
  // The placement (normal rectangle), state and position of a form that ran.
  void ReadPlacement(TCustomForm* Form);
  void SetupPlacement(TCustomForm* Form, bool Size);

 private:
  bool FBusy = false;
  TPosition FFormPosition = poScreenCenter;
  int FFormLeft = -1;
  int FFormTop = -1;
  int FFormWidth = -1;
  int FFormHeight = -1;
  TWindowState FFormWindowState = wsNormal;
  std::string FTitle;
  TColor FFrameColor = clBtnShadow;
  TFrameStyle FFrameStyle = fsFlat;
  bool FFrameVisible = false;
  TFramingPreference FFramingPreference = fpXPThemes;
  TColor FButtonColor = clBtnFace;
  bool FShowButtonGlyphs = false;
  TColor FHighlightColor = clHighlight;
  bool FHotTrack = false;
  TColor FHotTrackColor = 1350640;
  TFcHotTrackColorType FHotTrackColorType = htctActual;
  TFcGradientColorStyle FToolBtnGradientColorStyle = gcsSystem;
  TColor FToolBtnSelectionColorStart = clBtnFace;
  TColor FToolBtnSelectionColorStop = clBtnShadow;
  TColor FToolBtnSelectionFrameColor = cl3DDkShadow;
  TFcVisualStyle FToolBtnVisualStyle = vsWinXP;
};

class TFcCustomSelectFolderDialog : public TFcShellDialog {
 public:
  explicit TFcCustomSelectFolderDialog(TComponent* AOwner);
  ~TFcCustomSelectFolderDialog() override;

  TFcSelectFolderForm* RunningForm() const { return FRunningForm; }
  TFcSelectFolderDialogOptions Options() const { return FOptions; }
  void SetOptions(TFcSelectFolderDialogOptions Value) { FOptions = Value; }
  const std::string& StatusText() const { return FStatusText; }
  void SetStatusText(const std::string& Value) { FStatusText = Value; }
  TFcShellLocator* BaseFolder() const { return FBaseFolder.get(); }
  void SetBaseFolder(TFcShellLocator* Value) { FBaseFolder->Assign(Value); }
  TFcShellLocator* SelectedLocation() const { return FSelectedLocation.get(); }
  // The file-system path of the chosen folder, without a trailing "/" (except "/"); empty for
  // a folder outside the file system (Computer) or none.
  std::string GetSelectedPathName() const;
  std::string SelectedPathName() const { return GetSelectedPathName(); }
  // Chooses the folder at Path (what a run would leave; for tests and callers that preset it).
  void SetSelectedPathName(const std::string& Path);

  TFcShAddItemEvent OnAddItem;
  TFcFolderBrowseSelChangeEvent OnSelChange;

 protected:
  bool DoExecute() override;
  virtual TFcSelectFolderForm* CreateForm();
  virtual void SetupForm(TFcSelectFolderForm* Form);
  virtual void ReadFormResults(TFcSelectFolderForm* Form);

 private:
  TFcSelectFolderForm* FRunningForm = nullptr;
  TFcSelectFolderDialogOptions FOptions = kDefaultSelectFolderDialogOptions;
  std::string FStatusText;
  std::unique_ptr<TFcShellLocator> FBaseFolder;
  std::unique_ptr<TFcShellLocator> FSelectedLocation;
};

class TFcSelectFolderDialog : public TFcCustomSelectFolderDialog {
 public:
  explicit TFcSelectFolderDialog(TComponent* AOwner) : TFcCustomSelectFolderDialog(AOwner) {}
};

class TFcFileDialog : public TFcShellDialog {
 public:
  explicit TFcFileDialog(TComponent* AOwner);
  ~TFcFileDialog() override;

  TFcShellOpenSaveForm* RunningForm() const { return FRunningForm; }
  // The chosen files' full paths after Execute returned true, in the form's order.
  TStrings* ChosenFiles() const { return FChosenFiles.get(); }
  TStrings* Files() const { return FChosenFiles.get(); }
  TFcOpenSaveOptions Options() const { return FOptions; }
  void SetOptions(TFcOpenSaveOptions Value);
  const std::string& Filter() const { return FFilter; }
  void SetFilter(const std::string& Value);
  // The chosen type, 1-based; read from a running form (0 when it has no types).
  int FilterIndex() const;
  void SetFilterIndex(int Value);
  int FormSplitterPos() const { return FFormSplitterPos; }
  void SetFormSplitterPos(int Value);
  const std::string& InitialDir() const { return FInitialDir; }
  void SetInitialDir(const std::string& Value) { FInitialDir = Value; }
  const std::string& DefaultExt() const { return FDefaultExt; }
  void SetDefaultExt(const std::string& Value) { FDefaultExt = Value; }
  int HelpContext() const { return FHelpContext; }
  void SetHelpContext(int Value) { FHelpContext = Value; }
  // Kept and copied; nothing reads it.
  TStrings* HistoryList() const { return FHistoryList.get(); }
  void SetHistoryList(TStrings* Value) { FHistoryList->Assign(Value); }
  // While a form exists, its current file name; otherwise the first chosen file (or "").
  std::string FileName() const;

  TFcShAddItemEvent OnAddListItem;
  TFcShAddItemEvent OnAddTreeItem;
  TFcShAddItemEvent OnAddComboItem;
  TNotifyEvent OnFolderChanged;
  TNotifyEvent OnSelectionChanged;
  TNotifyEvent OnTypeChanged;
  THelpEvent OnHelp;

  void ReadFormData(TStream* Stream) override;
  void WriteFormData(TStream* Stream) override;

 protected:
  bool DoExecute() override;
  virtual TFcShellOpenSaveForm* CreateForm();
  virtual void SetupForm(TFcShellOpenSaveForm* Form);
  virtual void ReadFormResults(TFcShellOpenSaveForm* Form);

 private:
  TFcShellOpenSaveForm* FRunningForm = nullptr;
  std::unique_ptr<TStringList> FHistoryList;
  TFcOpenSaveOptions FOptions;
  std::string FDefaultExt;
  std::unique_ptr<TStringList> FChosenFiles;
  std::string FFilter;
  int FFilterIndex = 1;
  int FHelpContext = 0;
  std::string FInitialDir;
  int FFormSplitterPos = -1;
};

class TFcCustomOpenDialog : public TFcFileDialog {
 public:
  explicit TFcCustomOpenDialog(TComponent* AOwner);

 protected:
  void SetupForm(TFcShellOpenSaveForm* Form) override;
};

class TFcOpenDialog : public TFcCustomOpenDialog {
 public:
  explicit TFcOpenDialog(TComponent* AOwner) : TFcCustomOpenDialog(AOwner) {}
};
