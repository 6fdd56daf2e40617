#pragma once
// TFcSelectFolderForm: the window the folder dialog shows. A shell tree of the namespace, the
// create-folder and delete buttons above it, OK and Cancel on a panel below, and a status bar
// with the selected folder's path shortened to fit (FitPathToWidth). The form is read from its
// definition (resources/forms/TFcSelectFolderForm.txt); the dialog sets it up, shows it modally,
// reads the tree's selection back and frees it.
//
// Also here: the pictures the dialog forms draw in code in place of bitmap resources
// (LoadShellDialogBitmap) and the published properties of the shell tree, list and combo
// that the forms' definitions set.
#include <functional>
#include <string>

#include "controls/base/FcButton.h"
#include "controls/base/FcPanel.h"
#include "controls/shell/FcShellCtrls.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/Forms.h"
#include "platform/graphics/ImgList.h"

enum TFcSelectFolderDialogOption {
  sfdoCreateDeleteButtons, sfdoContextMenus, sfdoReadOnly, sfdoIncludeNonFolders, sfdoOleDrag, sfdoOleDrop,
  sfdoCreateFolderIcon, sfdoDeleteFolderIcon, sfdoVirtualFolders, sfdoShowHidden
};
using TFcSelectFolderDialogOptions = TSet<TFcSelectFolderDialogOption>;
const classes::TEnumInfo& EnumInfo(TFcSelectFolderDialogOption);
inline constexpr TFcSelectFolderDialogOptions kDefaultSelectFolderDialogOptions =
    TFcSelectFolderDialogOptions::FromBits(706);

// Sender and the newly selected folder's absolute id list.
using TFcFolderBrowseSelChangeEvent = std::function<void(TObject* Sender, LPCITEMIDLIST AbsIdList)>;

// Shortens a path to MaxWidth pixels of Canvas's font: folders go from the left one at a time,
// "..." standing for what was cut ("/home/u/Music/x", "/.../u/Music/x", "/.../Music/x",
// "/.../x", ".../x", "x"); the name after the last "/" is never cut.
std::string FitPathToWidth(const std::string& Text, TCanvas* Canvas, int MaxWidth);
// One step of FitPathToWidth on the folder part ("/a/b/" → "/.../b/").
std::string DropFirstFolder(const std::string& Path);

// Draws the named picture into Bitmap: "FCCOMMON_OK", "FCCOMMON_CANCEL", "FCCOMMON_HELP" (the
// push buttons' glyphs, 16 × 16 on a transparent olive background); false for another name.
bool LoadShellDialogBitmap(TBitmap* Bitmap, const std::string& Name);
// The folder buttons' pictures (create, create disabled, delete, delete disabled) and the open
// form's tool bar (up one level, desktop, new folder, tree, list, details), 16 × 16 each.
void AddFolderButtonImages(TCustomImageList* Images);
void AddOpenToolbarImages(TCustomImageList* Images);

class TFcSelectFolderForm : public TForm {
 public:
  explicit TFcSelectFolderForm(TComponent* AOwner);
  ~TFcSelectFolderForm() override;

  TFcToolButton* btnNewFolder = nullptr;
  TFcToolButton* btnDeleteFolder = nullptr;
  TFcShellTree* ShellTree = nullptr;
  TPanel* ButtonPanel = nullptr;
  TFcBitBtn* btnOk = nullptr;
  TFcBitBtn* btnCancel = nullptr;
  TFcStatusBar* FcStatusBar1 = nullptr;
  TImageList* ImageList1 = nullptr;

  TFcSelectFolderDialogOptions Options() const { return FOptions; }
  virtual void SetOptions(TFcSelectFolderDialogOptions Value);
  void SetStatusText(const std::string& Text);
  void ApplyFrameSettings(TColor FrameColor, TFrameStyle FrameStyle, TFramingPreference FramingPreference,
                          bool FrameVisible);
  void ApplyButtonSettings(TColor ButtonColor, bool HotTrack, TFcHotTrackColorType HotTrackColorType,
                           TColor HotTrackColor, TColor HighlightColor);
  void ApplyButtonGlyphs(bool Show);
  void ApplyToolButtonSettings(TFcGradientColorStyle GradientColorStyle, TColor SelectionColorStart,
                               TFcVisualStyle VisualStyle, TColor SelectionFrameColor, TColor SelectionColorStop);

  void FormCreate(TObject* Sender);
  void FormResize(TObject* Sender);
  void ShellTreeChange(TObject* Sender, TTreeNode* Node);
  void CreateBtnClick(TObject* Sender);
  // Deletes the selected folder through the shell (which asks first), then refreshes the tree.
  void DeleteBtnClick(TObject* Sender);

  TNotifyEvent OnFormShow;
  TNotifyEvent OnFormClose;
  TFcFolderBrowseSelChangeEvent OnSelChange;

 protected:
  void DoShow() override;
  void DoHide() override;
  void WndProc(TMessage& Message) override;
  virtual void UpdateCaptions();

 private:
  void UpdateForNode(TTreeNode* Node);

  TFcSelectFolderDialogOptions FOptions = kDefaultSelectFolderDialogOptions;
};
