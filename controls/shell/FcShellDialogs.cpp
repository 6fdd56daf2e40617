/*
 * Runs the shell dialogs. Execute refuses re-entry, then either hands the dialog to an installed
 * runner or calls the subclass's DoExecute. DoExecute goes through RunForm, which builds a fresh
 * form, fills it with SetupForm, shows it modally, copies results back with ReadFormResults and
 * frees it. The base class keeps the form placement fields: SetupPlacement pushes them into a
 * form, ReadPlacement pulls them back, and ReadFormData/WriteFormData stream them as little-endian
 * integers and bytes. The file dialog also forwards several setters to its form while FRunningForm
 * is set.
 */
#include "controls/shell/FcShellDialogs.h"

#include "platform/classes/TypeInfo.h"
#include "platform/os/WindowPos.h"
#include "platform/rtl/Strings.h"

namespace fc {
namespace {
// Function-local static, so it exists on first use from anywhere; it stays empty until
// SetShellDialogRunner stores a callable.
TShellDialogRunner& Runner() {
  static TShellDialogRunner runner;
  return runner;
}
}  // namespace
// Storing an empty function makes fc::Runner() test false again, so Execute goes back to
// DoExecute.
void SetShellDialogRunner(TShellDialogRunner Runner) { fc::Runner() = std::move(Runner); }
}  // namespace fc

// ---- TFcShellDialog ----

TFcShellDialog::TFcShellDialog(TComponent* AOwner) : TComponent(AOwner) {}

// FBusy is set before either path runs and cleared by TDone's destructor, so it resets on return
// and on a throw from the runner or DoExecute. A nested Execute on the same dialog in that window
// throws instead of opening a second form.
bool TFcShellDialog::Execute() {
  if (FBusy) throw Exception(ClassName() + " already executing");
  FBusy = true;
  struct TDone {
    bool& Busy;
    ~TDone() { Busy = false; }
  } done{FBusy};
  // A non-empty runner answers in place of DoExecute; its bool is Execute's result and no form is
  // created.
  if (fc::Runner()) return fc::Runner()(this);
  return DoExecute();
}

// RunForm calls this after Setup and after publishing the running form, just before ShowModal, so
// a handler can reach the configured form through RunningForm.
void TFcShellDialog::DoInitialized() {
  if (OnInitialized) OnInitialized(this);
}

// Destruction runs in reverse order: TRunning clears Running first, then the unique_ptr deletes
// the form, then the cursor is restored last. So Running never points at a deleted form, and the
// hourglass covers creation. Running is set only after Setup, so setters that forward to a running
// form stay inert while Setup copies values in.
template <class TFormClass>
bool TFcShellDialog::RunForm(TFormClass*& Running, const std::function<TFormClass*()>& Create,
                             const std::function<void(TFormClass*)>& Setup,
                             const std::function<void(TFormClass*)>& ReadResults) {
  // The hourglass while the form is built; the form sets the default cursor once it shows,
  // and the cursor from before comes back when the run ends, whatever happened.
  struct TCursorKeeper {
    // Old is captured before the constructor body switches to the hourglass; with no Screen
    // nothing changes and crDefault is just stored.
    TCursor Old = Screen ? Screen->Cursor() : crDefault;
    TCursorKeeper() {
      if (Screen) Screen->SetCursor(crHourGlass);
    }
    ~TCursorKeeper() {
      if (Screen) Screen->SetCursor(Old);
    }
  } cursor;
  // The form is owned from here; a throw from Setup or ShowModal still deletes it and resets
  // Running.
  std::unique_ptr<TFormClass> form(Create());
  struct TRunning {
    TFormClass*& Slot;
    ~TRunning() { Slot = nullptr; }
  } running{Running};
  Setup(form.get());
  Running = form.get();
  DoInitialized();
  // Only mrOk counts as confirmation; any other close returns false.
  const int result = form->ShowModal();
  // Results are read after every run, cancelled or not, except in design state. The folder dialog
  // takes its selection only on mrOk, while the file dialog copies everything whatever the result.
  if (!(ComponentState() & csDesigning)) ReadResults(form.get());
  return result == mrOk;
}

// Left and top apply only for poDesigned; other positions let the form place itself. Size false
// leaves width, height and state to the caller. A width or height not above 0, such as the default
// -1, keeps the form's designed size.
void TFcShellDialog::SetupPlacement(TCustomForm* Form, bool Size) {
  Form->SetPosition(FFormPosition);
  if (FFormPosition == poDesigned) {
    Form->SetLeft(FFormLeft);
    Form->SetTop(FFormTop);
  }
  if (!Size) return;
  if (FFormWidth > 0) Form->SetWidth(FFormWidth);
  if (FFormHeight > 0) Form->SetHeight(FFormHeight);
  Form->SetWindowState(FFormWindowState);
}

// rcNormalPosition is the restored rectangle, so a maximized form still records its normal bounds.
// Example: Left 100 and Right 740 give FFormWidth 640. Without a handle, or if the call fails, the
// old bounds stay, but state and position are still copied.
void TFcShellDialog::ReadPlacement(TCustomForm* Form) {
  WINDOWPLACEMENT placement;
  if (Form->HandleAllocated() && GetWindowPlacement(Form->Handle(), &placement)) {
    const TRect& r = placement.rcNormalPosition;
    FFormLeft = r.Left;
    FFormTop = r.Top;
    FFormWidth = r.Right - r.Left;
    FFormHeight = r.Bottom - r.Top;
  }
  FFormWindowState = Form->WindowState();
  FFormPosition = Form->Position();
}

namespace {

// Low byte first, whatever the host byte order: 0x01020304 is written as 04 03 02 01, and -1
// passes through uint32_t as FF FF FF FF.
void WriteInt(TStream* Stream, int32_t Value) {
  uint8_t bytes[4];
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(static_cast<uint32_t>(Value) >> (8 * i));
  Stream->WriteBuffer(bytes, 4);
}
int32_t ReadInt(TStream* Stream) {
  uint8_t bytes[4];
  Stream->ReadBuffer(bytes, 4);
  uint32_t value = 0;
  for (int i = 0; i < 4; ++i) value |= static_cast<uint32_t>(bytes[i]) << (8 * i);
  return static_cast<int32_t>(value);
}
uint8_t ReadByte(TStream* Stream) {
  uint8_t b = 0;
  Stream->ReadBuffer(&b, 1);
  return b;
}
void WriteByte(TStream* Stream, uint8_t Value) { Stream->WriteBuffer(&Value, 1); }

}  // namespace

// The order must match WriteFormData: four integers (left, top, width, height), then state and
// position as one byte each, 18 bytes in all.
void TFcShellDialog::ReadFormData(TStream* Stream) {
  FFormLeft = ReadInt(Stream);
  FFormTop = ReadInt(Stream);
  FFormWidth = ReadInt(Stream);
  FFormHeight = ReadInt(Stream);
  FFormWindowState = static_cast<TWindowState>(ReadByte(Stream));
  FFormPosition = static_cast<TPosition>(ReadByte(Stream));
}

// Subclasses append their own data after these 18 bytes, so they call this first.
void TFcShellDialog::WriteFormData(TStream* Stream) {
  WriteInt(Stream, FFormLeft);
  WriteInt(Stream, FFormTop);
  WriteInt(Stream, FFormWidth);
  WriteInt(Stream, FFormHeight);
  WriteByte(Stream, static_cast<uint8_t>(FFormWindowState));
  WriteByte(Stream, static_cast<uint8_t>(FFormPosition));
}

// ---- folder dialog ----

TFcCustomSelectFolderDialog::TFcCustomSelectFolderDialog(TComponent* AOwner)
    : TFcShellDialog(AOwner),
      FBaseFolder(std::make_unique<TFcShellLocator>()),
      FSelectedLocation(std::make_unique<TFcShellLocator>()) {}

TFcCustomSelectFolderDialog::~TFcCustomSelectFolderDialog() = default;

// An empty locator gives "" without asking the shell. A trailing '/' is dropped only from paths
// longer than one character, so "/home/x/" becomes "/home/x" while "/" stays as it is.
std::string TFcCustomSelectFolderDialog::GetSelectedPathName() const {
  if (FSelectedLocation->IsEmpty()) return "";
  std::string path = ShellGetPathFromIdList(FSelectedLocation->GetIdList());
  if (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

void TFcCustomSelectFolderDialog::SetSelectedPathName(const std::string& Path) { FSelectedLocation->SetPathName(Path); }

TFcSelectFolderForm* TFcCustomSelectFolderDialog::CreateForm() { return MakeForm<TFcSelectFolderForm>(Application); }

// FRunningForm is non-null only while RunForm runs this dialog's form, so this throws if that form
// is still up.
bool TFcCustomSelectFolderDialog::DoExecute() {
  if (FRunningForm) throw Exception("TFcSelectFolderDialog form already active");
  return RunForm<TFcSelectFolderForm>(
      FRunningForm, [this] { return CreateForm(); }, [this](TFcSelectFolderForm* Form) { SetupForm(Form); },
      [this](TFcSelectFolderForm* Form) { ReadFormResults(Form); });
}

// OnFormShow is wrapped so the hourglass set by RunForm becomes the default cursor once the form
// shows, then the user's handler runs. The other events are copied as they are. Size true means
// stored width, height and state all apply. An empty Title gives the fixed caption.
void TFcCustomSelectFolderDialog::SetupForm(TFcSelectFolderForm* Form) {
  Form->OnSelChange = OnSelChange;
  Form->ShellTree->OnAddItem = OnAddItem;
  Form->OnFormShow = [this](TObject* Sender) {
    if (Screen) Screen->SetCursor(crDefault);
    if (OnFormShow) OnFormShow(Sender);
  };
  Form->OnFormClose = OnFormClose;
  Form->SetStatusText(FStatusText);
  SetupPlacement(Form, true);
  Form->SetOptions(FOptions);
  Form->SetCaption(Title().empty() ? "Browse for Folder" : Title());
  Form->ApplyFrameSettings(FrameColor(), FrameStyle(), FramingPreference(), FrameVisible());
  Form->ApplyButtonSettings(ButtonColor(), HotTrack(), HotTrackColorType(), HotTrackColor(), HighlightColor());
  Form->ApplyButtonGlyphs(ShowButtonGlyphs());
  Form->ApplyToolButtonSettings(ToolBtnGradientColorStyle(), ToolBtnSelectionColorStart(), ToolBtnVisualStyle(),
                                ToolBtnSelectionFrameColor(), ToolBtnSelectionColorStop());
  Form->ShellTree->SetBaseFolder(FBaseFolder.get());
  Form->ShellTree->SetSelectedLocation(FSelectedLocation.get());
}

// Placement is kept even after Cancel, but the selection changes only on OK. A cancelled run
// therefore leaves the previous SelectedLocation.
void TFcCustomSelectFolderDialog::ReadFormResults(TFcSelectFolderForm* Form) {
  ReadPlacement(Form);
  if (Form->ModalResult() == mrOk) FSelectedLocation->Assign(Form->ShellTree->SelectedLocation());
}

// ---- file dialog ----

TFcFileDialog::TFcFileDialog(TComponent* AOwner)
    : TFcShellDialog(AOwner),
      FHistoryList(std::make_unique<TStringList>()),
      FChosenFiles(std::make_unique<TStringList>()) {}

TFcFileDialog::~TFcFileDialog() = default;

// Like the other forwarding setters below, this stores the value for the next run. While a form is
// running, for example when called from an event handler, it also pushes the value into that form
// at once.
void TFcFileDialog::SetOptions(TFcOpenSaveOptions Value) {
  FOptions = Value;
  if (FRunningForm) FRunningForm->SetOptions(Value);
}

void TFcFileDialog::SetFilter(const std::string& Value) {
  FFilter = Value;
  if (FRunningForm) FRunningForm->SetFilter(Value);
}

// During a run the form's live index wins, so a handler sees the user's current choice. Otherwise
// the value comes from the last run or the setter.
int TFcFileDialog::FilterIndex() const { return FRunningForm ? FRunningForm->GetFilterIndex() : FFilterIndex; }

void TFcFileDialog::SetFilterIndex(int Value) {
  FFilterIndex = Value;
  if (FRunningForm) FRunningForm->SetFilterIndex(Value);
}

void TFcFileDialog::SetFormSplitterPos(int Value) {
  FFormSplitterPos = Value;
  if (FRunningForm) FRunningForm->SetSplitterPos(Value);
}

// Same live-versus-stored rule as FilterIndex. With no chosen files this returns an empty string.
std::string TFcFileDialog::FileName() const {
  if (FRunningForm) return FRunningForm->FileName();
  return FChosenFiles->Count() ? FChosenFiles->Strings(0) : std::string();
}

TFcShellOpenSaveForm* TFcFileDialog::CreateForm() { return MakeForm<TFcShellOpenSaveForm>(Application); }

// Clears the last choice only in design state, where RunForm skips ReadFormResults. Elsewhere
// ReadFormResults replaces FChosenFiles after the run.
bool TFcFileDialog::DoExecute() {
  if (FRunningForm) throw Exception(Format("%s already executing", {Name()}));
  if ((ComponentState() & csDesigning)) FChosenFiles->Clear();
  return RunForm<TFcShellOpenSaveForm>(
      FRunningForm, [this] { return CreateForm(); }, [this](TFcShellOpenSaveForm* Form) { SetupForm(Form); },
      [this](TFcShellOpenSaveForm* Form) { ReadFormResults(Form); });
}

// FileName() is read before RunForm sets FRunningForm, so the form starts with the first file
// chosen last time. SetupPlacement gets Size false, so width, height and state are applied here,
// after SetOptions.
void TFcFileDialog::SetupForm(TFcShellOpenSaveForm* Form) {
  Form->ShellList->OnAddItem = OnAddListItem;
  Form->ShellTree->OnAddItem = OnAddTreeItem;
  Form->OnFormClose = OnFormClose;
  Form->OnFormShow = OnFormShow;
  Form->OnTypeChanged = OnTypeChanged;
  Form->OnFolderChanged = OnFolderChanged;
  Form->OnSelectionChanged = OnSelectionChanged;
  Form->SetInitialDir(FInitialDir);
  Form->SetFileName(FileName());
  Form->SetDefaultExt(FDefaultExt);
  SetupPlacement(Form, false);
  Form->SetOptions(FOptions);
  if (FormWidth() > 0) Form->SetWidth(FormWidth());
  if (FormHeight() > 0) Form->SetHeight(FormHeight());
  Form->SetWindowState(FormWindowState());
  Form->SetFilter(FFilter);
  Form->SetFilterIndex(FFilterIndex);
  Form->SetSplitterPos(FFormSplitterPos);
  Form->ApplyFrameSettings(FrameColor(), FrameStyle(), FramingPreference(), FrameVisible());
  Form->ApplyButtonSettings(ButtonColor(), HotTrack(), HotTrackColorType(), HotTrackColor(), HighlightColor());
  Form->ApplyButtonGlyphs(ShowButtonGlyphs());
  Form->ApplyToolButtonSettings(ToolBtnGradientColorStyle(), ToolBtnSelectionColorStart(), ToolBtnVisualStyle(),
                                ToolBtnSelectionFrameColor(), ToolBtnSelectionColorStop());
  Form->lblLookIn->SetCaption("Look &in:");
  Form->lblFilesOfType->SetCaption("Files of &type:");
  Form->SetHelpContext(FHelpContext);
  Form->OnHelp = OnHelp;
}

// Unlike the folder dialog, everything is copied whatever the modal result. Options, placement,
// filter index and splitter position carry over from a cancelled run, and FChosenFiles becomes
// whatever the form accepted.
void TFcFileDialog::ReadFormResults(TFcShellOpenSaveForm* Form) {
  FOptions = Form->Options();
  FChosenFiles->Assign(Form->AcceptedNames());
  ReadPlacement(Form);
  FFilterIndex = Form->GetFilterIndex();
  FFormSplitterPos = Form->SplitterPos();
}

// Extends the base 18 bytes with one show-tree byte (any non-zero value sets the option) and a
// 4-byte splitter position, in the same order WriteFormData uses.
void TFcFileDialog::ReadFormData(TStream* Stream) {
  TFcShellDialog::ReadFormData(Stream);
  uint8_t tree = 0;
  Stream->ReadBuffer(&tree, 1);
  if (tree) FOptions.Include(osoShowTree);
  else FOptions.Exclude(osoShowTree);
  FFormSplitterPos = ReadInt(Stream);
}

void TFcFileDialog::WriteFormData(TStream* Stream) {
  TFcShellDialog::WriteFormData(Stream);
  WriteByte(Stream, FOptions.Contains(osoShowTree) ? 1 : 0);
  WriteInt(Stream, FFormSplitterPos);
}

// No form exists yet, so SetOptions only stores the value.
TFcCustomOpenDialog::TFcCustomOpenDialog(TComponent* AOwner) : TFcFileDialog(AOwner) {
  SetOptions(kDefaultOpenDialogOptions);
}

void TFcCustomOpenDialog::SetupForm(TFcShellOpenSaveForm* Form) {
  TFcFileDialog::SetupForm(Form);
  Form->SetCaption(Title().empty() ? "Open" : Title());
  Form->btnOpen->SetCaption("&Open");
}

// ---- published properties ----

static const classes::TPublished<TFcShellDialog, TComponent> FcShellDialogInfo([](auto& p) {
  using D = TFcShellDialog;
  // These defaults repeat the member initialisers in the class declaration; change both together.
  p.Enum("FormPosition", &D::FormPosition, &D::SetFormPosition).Default(poScreenCenter);
  p.Int("FormLeft", &D::FormLeft, &D::SetFormLeft).Default(-1);
  p.Int("FormTop", &D::FormTop, &D::SetFormTop).Default(-1);
  p.Int("FormWidth", &D::FormWidth, &D::SetFormWidth).Default(-1);
  p.Int("FormHeight", &D::FormHeight, &D::SetFormHeight).Default(-1);
  p.Enum("FormWindowState", &D::FormWindowState, &D::SetFormWindowState).Default(wsNormal);
  p.String("Title", &D::Title, &D::SetTitle);
  p.Int("FrameColor", &D::FrameColor, &D::SetFrameColor).Default(clBtnShadow).Idents(ColorIdents());
  p.Enum("FrameStyle", &D::FrameStyle, &D::SetFrameStyle).Default(fsFlat);
  p.Bool("FrameVisible", &D::FrameVisible, &D::SetFrameVisible).Default(false);
  p.Enum("FramingPreference", &D::FramingPreference, &D::SetFramingPreference).Default(fpXPThemes);
  p.Int("ButtonColor", &D::ButtonColor, &D::SetButtonColor).Default(clBtnFace).Idents(ColorIdents());
  p.Bool("ShowButtonGlyphs", &D::ShowButtonGlyphs, &D::SetShowButtonGlyphs).Default(false);
  p.Int("HighlightColor", &D::HighlightColor, &D::SetHighlightColor).Default(clHighlight).Idents(ColorIdents());
  p.Bool("HotTrack", &D::HotTrack, &D::SetHotTrack).Default(false);
  p.Int("HotTrackColor", &D::HotTrackColor, &D::SetHotTrackColor).Default(1350640).Idents(ColorIdents());
  p.Enum("HotTrackColorType", &D::HotTrackColorType, &D::SetHotTrackColorType).Default(htctActual);
  p.Enum("ToolBtnGradientColorStyle", &D::ToolBtnGradientColorStyle, &D::SetToolBtnGradientColorStyle)
      .Default(gcsSystem);
  p.Int("ToolBtnSelectionColorStart", &D::ToolBtnSelectionColorStart, &D::SetToolBtnSelectionColorStart)
      .Default(clBtnFace)
      .Idents(ColorIdents());
  p.Int("ToolBtnSelectionColorStop", &D::ToolBtnSelectionColorStop, &D::SetToolBtnSelectionColorStop)
      .Default(clBtnShadow)
      .Idents(ColorIdents());
  p.Int("ToolBtnSelectionFrameColor", &D::ToolBtnSelectionFrameColor, &D::SetToolBtnSelectionFrameColor)
      .Default(cl3DDkShadow)
      .Idents(ColorIdents());
  p.Enum("ToolBtnVisualStyle", &D::ToolBtnVisualStyle, &D::SetToolBtnVisualStyle).Default(vsWinXP);
  p.Event("OnInitialized", &D::OnInitialized);
  p.Event("OnFormShow", &D::OnFormShow);
  p.Event("OnFormClose", &D::OnFormClose);
});
static const classes::TPublished<TFcCustomSelectFolderDialog, TFcShellDialog> FcCustomSelectFolderDialogInfo(
    [](auto& p) {
      using D = TFcCustomSelectFolderDialog;
      p.template Set<TFcSelectFolderDialogOption>("Options", &D::Options, &D::SetOptions)
          .Default(kDefaultSelectFolderDialogOptions);
      // The setter assigns into the dialog's own locator instead of replacing it.
      p.Object("BaseFolder", &D::BaseFolder, &D::SetBaseFolder);
      p.Event("OnAddItem", &D::OnAddItem);
      p.Event("OnSelChange", &D::OnSelChange);
    });
static const classes::TPublished<TFcSelectFolderDialog, TFcCustomSelectFolderDialog> FcSelectFolderDialogInfo;
static const classes::TPublished<TFcFileDialog, TFcShellDialog> FcFileDialogInfo([](auto& p) {
  using D = TFcFileDialog;
  // The default here is the empty set; TFcCustomOpenDialog registers Options again with
  // kDefaultOpenDialogOptions, matching what its constructor sets.
  p.template Set<TFcOpenSaveOption>("Options", &D::Options, &D::SetOptions).Default(TFcOpenSaveOptions{});
  p.String("Filter", &D::Filter, &D::SetFilter);
  p.Int("FilterIndex", &D::FilterIndex, &D::SetFilterIndex).Default(1);
  p.Int("FormSplitterPos", &D::FormSplitterPos, &D::SetFormSplitterPos).Default(-1);
  p.Int("HelpContext", &D::HelpContext, &D::SetHelpContext).Default(0);
  // Stored(false) keeps HistoryList out of streamed data while leaving it published.
  p.Object("HistoryList", &D::HistoryList, &D::SetHistoryList).Stored(false);
  p.String("InitialDir", &D::InitialDir, &D::SetInitialDir);
  p.String("DefaultExt", &D::DefaultExt, &D::SetDefaultExt);
  p.Event("OnAddListItem", &D::OnAddListItem);
  p.Event("OnAddTreeItem", &D::OnAddTreeItem);
  p.Event("OnAddComboItem", &D::OnAddComboItem);
  p.Event("OnFolderChanged", &D::OnFolderChanged);
  p.Event("OnSelectionChanged", &D::OnSelectionChanged);
  p.Event("OnTypeChanged", &D::OnTypeChanged);
  p.Event("OnHelp", &D::OnHelp);
});
static const classes::TPublished<TFcCustomOpenDialog, TFcFileDialog> FcCustomOpenDialogInfo([](auto& p) {
  using D = TFcCustomOpenDialog;
  p.template Set<TFcOpenSaveOption>("Options", &D::Options, &D::SetOptions).Default(kDefaultOpenDialogOptions);
});
static const classes::TPublished<TFcOpenDialog, TFcCustomOpenDialog> FcOpenDialogInfo;
