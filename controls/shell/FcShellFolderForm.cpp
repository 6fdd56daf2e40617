/*
 * Runs the folder-picking form. It maps the dialog options onto the shell tree and the
 * create/delete buttons, lays the tree and buttons out on resize, and fills the tree each time the
 * form is shown. It keeps the status-bar path and the buttons' enabled state in step with the
 * selected node. Free functions draw the 16 × 16 pictures on an olive ground that becomes
 * transparent, and shorten a path to a pixel width. The form's controls are listed in the
 * published table at the end for the definition to fill; they start null, which FormResize checks
 * before using the tree and panel.
 */
#include "controls/shell/FcShellFolderForm.h"

#include "platform/classes/TypeInfo.h"
#include "platform/os/WindowPos.h"

const classes::TEnumInfo& EnumInfo(TFcSelectFolderDialogOption) {
  // Names are in declaration order, so name i belongs to enumerator i; adding or reordering an
  // option means changing both lists. The static is built on first call and then reused.
  static const classes::TEnumInfo info{
      "TFcSelectFolderDialogOption",
      {"sfdoCreateDeleteButtons", "sfdoContextMenus", "sfdoReadOnly", "sfdoIncludeNonFolders", "sfdoOleDrag",
       "sfdoOleDrop", "sfdoCreateFolderIcon", "sfdoDeleteFolderIcon", "sfdoVirtualFolders", "sfdoShowHidden"}};
  return info;
}

// ---- path fitting ----

std::string DropFirstFolder(const std::string& Path) {
  // With a bare root there is no folder left to drop, so FitPathToWidth falls back to the name
  // alone.
  if (Path == "/") return "";
  std::string part = Path;
  std::string lead;
  // The leading "/" is held aside so an absolute path keeps it in front of the ellipsis.
  if (!part.empty() && part[0] == '/') {
    lead = "/";
    part.erase(0, 1);
  }
  // A part starting with '.' loses up to four characters, which takes away the ".../" an earlier
  // step put there before the next folder is cut.
  if (!part.empty() && part[0] == '.') part.erase(0, std::min<size_t>(4, part.size()));
  const size_t slash = part.find('/');
  // Example: "/a/b/" gives lead "/" and part "a/b/". The cut at the first slash leaves "b/", so
  // the result is "/.../b/". Passing "/.../b/" gives "/.../", and ".../" gives "", since no slash
  // is left.
  part = slash == std::string::npos ? std::string() : ".../" + part.substr(slash + 1);
  return lead + part;
}

// Example for "/home/u/Music/x": the folder part shrinks "/home/u/Music/" → "/.../u/Music/" →
// "/.../Music/" → "/.../". It then jumps to ".../" and then to "". The width is measured before
// each cut.
std::string FitPathToWidth(const std::string& Text, TCanvas* Canvas, int MaxWidth) {
  std::string result = Text;
  const size_t slash = Text.rfind('/');
  std::string folder = slash == std::string::npos ? std::string() : Text.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? Text : Text.substr(slash + 1);
  // The loop stops once the folder part is gone, so a name wider than MaxWidth is returned uncut.
  // Text with no slash is returned unchanged.
  while (!folder.empty()) {
    if (Canvas->TextWidth(result) <= MaxWidth) break;
    folder = folder == "/.../" ? ".../" : DropFirstFolder(folder);
    result = folder + name;
  }
  return result;
}

// ---- pictures drawn in code ----

namespace {

constexpr TColor kBackground = clOlive;  // the transparent colour of the pictures

// Fills the whole picture with the transparent colour and returns the same bitmap, so a draw call
// can chain on it.
TBitmap* Blank(TBitmap* Bitmap, int Width = 16) {
  Bitmap->SetSize(Width, 16);
  TCanvas* c = Bitmap->Canvas();
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(kBackground);
  c->FillRect({0, 0, Width, 16});
  return Bitmap;
}

// The first point only moves the pen and each later point draws a segment. The pen width goes back
// to 1 afterwards, so later Box outlines stay one pixel wide.
void Lines(TCanvas* C, TColor Color, int Width, std::initializer_list<TPoint> Points) {
  C->Pen()->SetStyle(psSolid);
  C->Pen()->SetColor(Color);
  C->Pen()->SetWidth(Width);
  bool first = true;
  for (const TPoint& p : Points) {
    if (first) C->MoveTo(p.X, p.Y);
    else C->LineTo(p.X, p.Y);
    first = false;
  }
  C->Pen()->SetWidth(1);
}

// Rectangle fills with the brush and outlines with the pen, so both colours are set first.
void Box(TCanvas* C, TColor Fill, TColor Edge, TRect R) {
  C->Brush()->SetStyle(bsSolid);
  C->Brush()->SetColor(Fill);
  C->Pen()->SetStyle(psSolid);
  C->Pen()->SetColor(Edge);
  C->Rectangle(R);
}

// A closed folder in the lower part of the picture, left at X.
void Folder(TCanvas* C, int X, int Y, bool Enabled) {
  // The disabled folder uses system grey tones, so the greyed buttons' pictures do not depend on
  // the enabled colours.
  const TColor fill = Enabled ? static_cast<TColor>(0x4CD0F8) : clBtnFace;
  const TColor edge = Enabled ? static_cast<TColor>(0x00609C) : clGray;
  Box(C, fill, edge, {X, Y, X + 6, Y + 3});
  // The body starts two pixels below the tab's top and covers the tab's lower edge, leaving the
  // tab standing above it.
  Box(C, fill, edge, {X, Y + 2, X + 13, Y + 11});
}

void Cross(TCanvas* C, TColor Color, int X, int Y, int Size) {
  Lines(C, Color, 2, {{X, Y}, {X + Size, Y + Size}});
  Lines(C, Color, 2, {{X + Size, Y}, {X, Y + Size}});
}

void Spark(TCanvas* C, TColor Color, int X, int Y) {
  Lines(C, Color, 1, {{X, Y - 3}, {X, Y + 4}});
  Lines(C, Color, 1, {{X - 3, Y}, {X + 4, Y}});
  Lines(C, Color, 1, {{X - 2, Y - 2}, {X + 3, Y + 3}});
  Lines(C, Color, 1, {{X + 2, Y - 2}, {X - 3, Y + 3}});
}

using TPainter = void (*)(TCanvas*);

void AddPainted(TCustomImageList* Images, TPainter Paint) {
  // A fresh local bitmap each time. AddMasked turns every olive pixel into the mask, so only the
  // drawn strokes show.
  TBitmap bitmap;
  Blank(&bitmap);
  Paint(bitmap.Canvas());
  Images->AddMasked(&bitmap, kBackground);
}

}  // namespace

// For an unknown name the function returns before Blank is called, so Bitmap is left untouched.
bool LoadShellDialogBitmap(TBitmap* Bitmap, const std::string& Name) {
  if (Name == "FCCOMMON_OK") {
    Lines(Blank(Bitmap)->Canvas(), static_cast<TColor>(0x008000), 2, {{2, 8}, {6, 12}, {13, 3}});
  } else if (Name == "FCCOMMON_CANCEL") {
    Cross(Blank(Bitmap)->Canvas(), static_cast<TColor>(0x0000C0), 3, 3, 9);
  } else if (Name == "FCCOMMON_HELP") {
    TCanvas* c = Blank(Bitmap)->Canvas();
    Lines(c, static_cast<TColor>(0x800000), 2, {{4, 5}, {5, 2}, {10, 2}, {11, 5}, {8, 8}, {8, 10}});
    Box(c, static_cast<TColor>(0x800000), static_cast<TColor>(0x800000), {7, 12, 10, 15});
  } else {
    return false;
  }
  Bitmap->SetTransparentColor(kBackground);
  return true;
}

void AddFolderButtonImages(TCustomImageList* Images) {
  // Pictures are appended in this order: create, create disabled, delete, delete disabled. In a
  // list that starts empty they take indices 0–3, and SetOptions uses 0 and 2.
  AddPainted(Images, [](TCanvas* c) {
    Folder(c, 0, 4, true);
    Spark(c, static_cast<TColor>(0x00A0FF), 12, 4);
  });
  AddPainted(Images, [](TCanvas* c) {
    Folder(c, 0, 4, false);
    Spark(c, clGray, 12, 4);
  });
  AddPainted(Images, [](TCanvas* c) {
    Folder(c, 0, 4, true);
    Cross(c, static_cast<TColor>(0x0000C0), 9, 1, 6);
  });
  AddPainted(Images, [](TCanvas* c) {
    Folder(c, 0, 4, false);
    Cross(c, clGray, 9, 1, 6);
  });
}

// Six pictures, appended in the order of the tool bar's buttons.
void AddOpenToolbarImages(TCustomImageList* Images) {
  // Up one level: a folder with a green arrow going up and left.
  AddPainted(Images, [](TCanvas* c) {
    Folder(c, 2, 4, true);
    Lines(c, static_cast<TColor>(0x008000), 2, {{8, 13}, {8, 7}, {4, 7}});
    Lines(c, static_cast<TColor>(0x008000), 2, {{6, 5}, {4, 7}, {6, 9}});
  });
  // Desktop: a screen on its stand.
  AddPainted(Images, [](TCanvas* c) {
    Box(c, static_cast<TColor>(0xC08040), clBlack, {1, 2, 15, 12});
    Lines(c, clBlack, 1, {{5, 14}, {11, 14}});
    Lines(c, clBlack, 1, {{8, 12}, {8, 14}});
  });
  // New folder.
  AddPainted(Images, [](TCanvas* c) {
    Folder(c, 0, 4, true);
    Spark(c, static_cast<TColor>(0x00A0FF), 12, 4);
  });
  // Tree: a root and two children joined by dotted lines.
  AddPainted(Images, [](TCanvas* c) {
    Box(c, static_cast<TColor>(0x4CD0F8), static_cast<TColor>(0x00609C), {1, 1, 7, 6});
    Lines(c, clGray, 1, {{3, 6}, {3, 12}, {8, 12}});
    Lines(c, clGray, 1, {{3, 8}, {8, 8}});
    Box(c, static_cast<TColor>(0x4CD0F8), static_cast<TColor>(0x00609C), {8, 6, 14, 10});
    Box(c, static_cast<TColor>(0x4CD0F8), static_cast<TColor>(0x00609C), {8, 10, 14, 14});
  });
  // List: two columns of small items.
  AddPainted(Images, [](TCanvas* c) {
    // A 2 × 3 grid with 8-pixel column and 5-pixel row steps. Each cell is a small box with a line
    // to its right.
    for (int col = 0; col < 2; ++col)
      for (int row = 0; row < 3; ++row) {
        Box(c, clWhite, clNavy, {1 + col * 8, 2 + row * 5, 4 + col * 8, 5 + row * 5});
        Lines(c, clBlack, 1, {{5 + col * 8, 3 + row * 5}, {8 + col * 8, 3 + row * 5}});
      }
  });
  // Details: rows with columns.
  AddPainted(Images, [](TCanvas* c) {
    for (int row = 0; row < 4; ++row) {
      Box(c, clWhite, clNavy, {1, 1 + row * 4, 4, 4 + row * 4});
      Lines(c, clBlack, 1, {{5, 2 + row * 4}, {15, 2 + row * 4}});
    }
  });
}

// ---- the form ----

TFcSelectFolderForm::TFcSelectFolderForm(TComponent* AOwner) : TForm(AOwner) {}

TFcSelectFolderForm::~TFcSelectFolderForm() {
  BeforeDestruction();  // OnDestroy runs while the whole form is there
  DestroyComponents();
}

void TFcSelectFolderForm::FormCreate(TObject*) {
  // The button pictures go in before SetOptions can point the tool buttons at indices 0 and 2.
  AddFolderButtonImages(ImageList1);
  ShellTree->SetShowRoot(true);
  FcStatusBar1->SetTop(Height());
}

void TFcSelectFolderForm::SetOptions(TFcSelectFolderDialogOptions Value) {
  FOptions = Value;
  // Starts from the tree's current options, so tree options outside the six mapped here keep their
  // values.
  TFcShellTreeOptions tree = ShellTree->Options();
  const std::pair<TFcSelectFolderDialogOption, TFcShellTreeOption> map[] = {
      {sfdoOleDrag, stoOleDrag},           {sfdoOleDrop, stoOleDrop},
      {sfdoIncludeNonFolders, stoIncludeNonFolders}, {sfdoVirtualFolders, stoVirtualFolders},
      {sfdoContextMenus, stoContextMenus}, {sfdoShowHidden, stoShowHidden},
  };
  // Each mapped option is included or excluded explicitly, so clearing a dialog option also turns
  // it off on the tree.
  for (const auto& [option, treeOption] : map) {
    if (Value.Contains(option)) tree.Include(treeOption);
    else tree.Exclude(treeOption);
  }
  ShellTree->SetOptions(tree);
  const bool buttons = Value.Contains(sfdoCreateDeleteButtons);
  btnNewFolder->SetVisible(buttons);
  btnDeleteFolder->SetVisible(buttons);
  // Index -1 leaves a button without a picture. Example: with sfdoCreateFolderIcon but not
  // sfdoDeleteFolderIcon, create shows picture 0 and delete shows none.
  btnNewFolder->SetImageIndex(Value.Contains(sfdoCreateFolderIcon) ? 0 : -1);
  btnDeleteFolder->SetImageIndex(Value.Contains(sfdoDeleteFolderIcon) ? 2 : -1);
  // When either icon option is off, both buttons drop the flat style together, so they keep a
  // matching look.
  if (!Value.Contains(sfdoCreateFolderIcon) || !Value.Contains(sfdoDeleteFolderIcon)) {
    btnNewFolder->SetFlat(false);
    btnDeleteFolder->SetFlat(false);
  }
  ShellTree->SetReadOnly(Value.Contains(sfdoReadOnly));
}

void TFcSelectFolderForm::SetStatusText(const std::string& Text) { FcStatusBar1->SetSimpleCaption(Text); }

void TFcSelectFolderForm::ApplyFrameSettings(TColor FrameColor, TFrameStyle FrameStyle,
                                             TFramingPreference FramingPreference, bool FrameVisible) {
  ShellTree->SetFrameColor(FrameColor);
  ShellTree->SetFrameStyle(FrameStyle);
  ShellTree->SetFrameVisible(FrameVisible);
  ShellTree->SetFramingPreference(FramingPreference);
}

void TFcSelectFolderForm::ApplyButtonSettings(TColor ButtonColor, bool HotTrack,
                                              TFcHotTrackColorType HotTrackColorType, TColor HotTrackColor,
                                              TColor HighlightColor) {
  // Only OK and Cancel are styled here; the two tool buttons are styled through
  // ApplyToolButtonSettings.
  for (TFcBitBtn* button : {btnOk, btnCancel}) {
    button->SetColor(ButtonColor);
    button->SetHotTrack(HotTrack);
    button->SetHighlightColor(HighlightColor);
    button->SetHotTrackColor(HotTrackColor);
    button->SetHotTrackColorType(HotTrackColorType);
  }
}

void TFcSelectFolderForm::ApplyButtonGlyphs(bool Show) {
  // With Show false the buttons keep whatever glyphs they already have.
  if (!Show) return;
  TBitmap glyph;
  // One bitmap serves both buttons; LoadShellDialogBitmap blanks it before drawing the cancel
  // picture.
  if (LoadShellDialogBitmap(&glyph, "FCCOMMON_OK")) btnOk->SetGlyph(&glyph);
  if (LoadShellDialogBitmap(&glyph, "FCCOMMON_CANCEL")) btnCancel->SetGlyph(&glyph);
}

void TFcSelectFolderForm::ApplyToolButtonSettings(TFcGradientColorStyle GradientColorStyle,
                                                  TColor SelectionColorStart, TFcVisualStyle VisualStyle,
                                                  TColor SelectionFrameColor, TColor SelectionColorStop) {
  for (TFcToolButton* button : {btnNewFolder, btnDeleteFolder}) {
    button->SetGradientColorStyle(GradientColorStyle);
    button->SetSelectionColorStart(SelectionColorStart);
    button->SetSelectionColorStop(SelectionColorStop);
    button->SetSelectionFrameColor(SelectionFrameColor);
    button->SetVisualStyle(VisualStyle);
  }
  // The status bar takes the same visual style as the tool buttons.
  FcStatusBar1->SetVisualStyle(VisualStyle);
}

void TFcSelectFolderForm::DoShow() {
  // Base handling runs first; the tree is filled and captions are set before OnFormShow, so that
  // handler sees a ready form.
  TForm::DoShow();
  Font()->SetName("MS Sans Serif");
  // stoAutoFill is added each show, then FillTree fills the tree now rather than at creation.
  ShellTree->SetOptions(ShellTree->Options() + TFcShellTreeOptions{stoAutoFill});
  ShellTree->FillTree();
  UpdateCaptions();
  if (OnFormShow) OnFormShow(this);
}

void TFcSelectFolderForm::UpdateCaptions() {
  btnOk->SetCaption("OK");
  btnCancel->SetCaption("Cancel");
  btnNewFolder->SetCaption("Create Folder");
  btnDeleteFolder->SetCaption("Delete");
  // Button captions are reset on every show, but a caption the caller has set on the form is kept.
  if (Caption().empty()) SetCaption("Browse for Folder");
}

void TFcSelectFolderForm::DoHide() {
  TForm::DoHide();
  if (OnFormClose) OnFormClose(this);
}

void TFcSelectFolderForm::WndProc(TMessage& Message) {
  // The base handler runs first, so the minimum size written afterwards replaces whatever it
  // stored.
  TForm::WndProc(Message);
  if (Message.Msg == WM_GETMINMAXINFO) {
    auto* info = reinterpret_cast<MINMAXINFO*>(Message.LParam);
    // The user cannot drag the window smaller than 366 × 340 pixels.
    info->ptMinTrackSize = {366, 340};
  }
}

void TFcSelectFolderForm::FormResize(TObject*) {
  // Resize can arrive before the definition has set the controls.
  if (!ShellTree || !ButtonPanel) return;
  int top = 8;
  // The tree starts 4 pixels below whichever tool button is visible, or at 8 if both are hidden.
  // Example: btnNewFolder at Top 4, Height 22 gives top 30.
  if (btnNewFolder->Visible()) top = btnNewFolder->Top() + btnNewFolder->Height() + 4;
  else if (btnDeleteFolder->Visible()) top = btnDeleteFolder->Top() + btnDeleteFolder->Height() + 4;
  const int left = ShellTree->Left();
  // The tree's height runs down to 4 pixels above the button panel.
  ShellTree->SetBounds(left, top, Width() - 24, ButtonPanel->Top() - 4 - top);
  // Cancel sits 8 pixels from the right client edge, and OK sits 8 pixels to its left.
  btnCancel->SetLeft(ClientWidth() - btnCancel->Width() - 8);
  btnOk->SetLeft(btnCancel->Left() - btnOk->Width() - 8);
  // The status bar width may have changed, so the selected path is fitted again.
  if (TTreeNode* node = ShellTree->Selected()) UpdateForNode(node);
}

void TFcSelectFolderForm::UpdateForNode(TTreeNode* Node) {
  TFcShellTreeData* data = ShellTree->NodeData(Node);
  if (!data) return;
  const std::string path = data->PathName();
  // The 20 pixels leave a margin inside the status bar.
  SetStatusText(FitPathToWidth(path, Canvas(), FcStatusBar1->Width() - 20));
  // A node with an empty path cannot take a new folder or be deleted.
  btnNewFolder->SetEnabled(!path.empty());
  // Only a folder the namespace lets go of can be deleted: never "/", a mount, Home or Computer.
  SFGAOF attributes = SFGAO_CANDELETE;
  LPCITEMIDLIST item = data->RelIdList();
  std::shared_ptr<IShellFolder> parent = data->ParentFolder();
  // Absolute index 0 is the tree's first node, which is never offered for deletion.
  const bool deletable = Node->AbsoluteIndex() != 0 && parent && item &&
                         SUCCEEDED(parent->GetAttributesOf(1, &item, &attributes)) &&
                         (attributes & SFGAO_CANDELETE) != 0;
  btnDeleteFolder->SetEnabled(!path.empty() && deletable);
}

void TFcSelectFolderForm::ShellTreeChange(TObject*, TTreeNode* Node) {
  // A node without shell data produces neither a status update nor an OnSelChange call.
  if (!Node || !ShellTree->NodeData(Node)) return;
  UpdateForNode(Node);
  if (OnSelChange) OnSelChange(this, ShellTree->NodeData(Node)->AbsIdList());
}

void TFcSelectFolderForm::CreateBtnClick(TObject*) { ShellTree->NewFolder(); }

void TFcSelectFolderForm::DeleteBtnClick(TObject*) {
  // Checks the button's enabled state again, so a call made while it is disabled does nothing.
  if (!btnDeleteFolder->Enabled() || !ShellTree->Selected()) return;
  ShellTree->DoCommandForNode(ShellTree->Selected(), "delete");
  // Refreshes after the delete command, so the tree drops the folder.
  ShellTree->RefreshNodes();
}

// ---- published ----

static const classes::TPublished<TFcSelectFolderForm, TForm> FcSelectFolderFormInfo([](auto& p) {
  using F = TFcSelectFolderForm;
  // Each name must match the one used in the form's definition for that field or handler to be
  // bound.
  p.Field("btnNewFolder", &F::btnNewFolder);
  p.Field("btnDeleteFolder", &F::btnDeleteFolder);
  p.Field("ShellTree", &F::ShellTree);
  p.Field("ButtonPanel", &F::ButtonPanel);
  p.Field("btnOk", &F::btnOk);
  p.Field("btnCancel", &F::btnCancel);
  p.Field("FcStatusBar1", &F::FcStatusBar1);
  p.Field("ImageList1", &F::ImageList1);
  p.Method("FormCreate", &F::FormCreate);
  p.Method("FormResize", &F::FormResize);
  p.Method("ShellTreeChange", &F::ShellTreeChange);
  p.Method("CreateBtnClick", &F::CreateBtnClick);
  p.Method("DeleteBtnClick", &F::DeleteBtnClick);
});

