// Dragging between the shell list and the shell tree with the mouse, and what their drop
// targets answer while something is dragged over them.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "controls/shell/FcShellCtrls.h"
#include "platform/os/MenuTracking.h"
#include "platform/shell/DragDrop.h"
#include "platform/shell/ShellMenus.h"
#include "tests/controls/shell/ShellControlsFixture.h"

namespace {

namespace fs = std::filesystem;

// A tree of home on the left with Documents selected, a list of Music on the right.
class ShellDragDropTest : public shelltest::ShellControlsTest {
 protected:
  void SetUp() override {
    Tree = new TFcShellTree(Form.get());
    Tree->SetParent(Form.get());
    Tree->SetBounds(8, 8, 250, 380);
    Tree->SetOptions(Tree->Options() - TFcShellTreeOptions{stoDynamicRefresh});
    List = MakeList();
    List->SetBounds(270, 8, 360, 380);
    Show();
    // Rooted at home, the tree stays small whatever else the machine holds.
    shell::TIdListPtr home = Parse(Home);
    Tree->BaseFolder()->SetIdList(home.get());
    Tree->FillTree();
    shell::TIdListPtr documents = Parse(Home / "Documents");
    Tree->SelectedLocation()->SetIdList(documents.get());
    ASSERT_NE(Tree->Selected(), nullptr);
    TFcShellLocator music;
    shell::TIdListPtr musicList = Parse(Home / "Music");
    music.SetIdList(musicList.get());
    List->SetFolder(&music);
    App.RunFor(50);
  }

  TTreeNode* Node(const std::string& Text) {
    for (TTreeNode* n = Tree->Items()->GetFirstNode(); n; n = n->GetNext())
      if (n->Text() == Text) return n;
    return nullptr;
  }
  TListItem* Item(const std::string& Text) {
    for (int i = 0; i < List->Items()->Count(); ++i)
      if (List->ItemText(i, 0) == Text) return List->Items()->Item(i);
    return nullptr;
  }
  bool ListHighlights() {
    for (int i = 0; i < List->Items()->Count(); ++i)
      if (List->Items()->Item(i)->DropTarget()) return true;
    return false;
  }
  static TPoint Centre(const TRect& R) { return TPoint{(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2}; }

  // Presses at From in a window and moves past the drag distance.
  void StartDrag(HWND Window, TPoint From) {
    Input.MoveTo(Window, From);
    Input.Press();
    Input.Wait(20);
    Input.MoveTo(Window, TPoint{From.X + 12, From.Y + 12});
    Input.Wait(50);
  }

  // Presses on a list item, moves past the drag distance, rests on the tree node and lets go.
  void DragItemToNode(const std::string& ItemText, const std::string& NodeText, bool Control = false) {
    TListItem* item = Item(ItemText);
    TTreeNode* node = Node(NodeText);
    ASSERT_NE(item, nullptr);
    ASSERT_NE(node, nullptr);
    const TPoint to = Centre(node->DisplayRect(true));
    StartDrag(List->Handle(), Centre(item->DisplayRect(drLabel)));
    if (Control) Input.KeyDown(VK_CONTROL);
    Input.MoveTo(Tree->Handle(), to);
    Input.Wait(50);
    Input.MoveTo(Tree->Handle(), TPoint{to.X + 1, to.Y});
    Input.Wait(50);
    Input.Release();
    if (Control) Input.KeyUp(VK_CONTROL);
    App.RunFor(300);
  }

  TFcShellTree* Tree = nullptr;
  TFcShellList* List = nullptr;
};

TEST_F(ShellDragDropTest, AListFileDraggedOntoATreeFolderMovesThere) {
  DragItemToNode("b.mp3", "Documents");
  EXPECT_TRUE(fs::exists(Home / "Documents" / "b.mp3"));
  EXPECT_FALSE(fs::exists(Home / "Music" / "b.mp3"));
  EXPECT_EQ(Item("b.mp3"), nullptr);  // the list refreshed once the drag was over
  EXPECT_NE(Item("A.MP3"), nullptr);
  EXPECT_FALSE(shell::DragInProgress());
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(ShellDragDropTest, WithControlHeldTheFileIsCopied) {
  DragItemToNode("b.mp3", "Documents", true);
  EXPECT_TRUE(fs::exists(Home / "Documents" / "b.mp3"));
  EXPECT_TRUE(fs::exists(Home / "Music" / "b.mp3"));
  EXPECT_EQ(fs::file_size(Home / "Documents" / "b.mp3"), 1000u);
}

TEST_F(ShellDragDropTest, ADropOntoTheFilesOwnFolderDoesNothing) {
  DragItemToNode("b.mp3", "Music");
  EXPECT_TRUE(fs::exists(Home / "Music" / "b.mp3"));
  EXPECT_EQ(std::distance(fs::directory_iterator(Home / "Music"), fs::directory_iterator()), 5);
  EXPECT_NE(Item("b.mp3"), nullptr);
}

// With MultiSelect, Ctrl-clicks select several folders; the linked list and the selected
// location follow the one clicked last.
TEST_F(ShellDragDropTest, SeveralSelectedFoldersAndTheListFollowsTheLastClicked) {
  Tree->SetMultiSelect(true);
  Tree->SetShellList(List);
  auto click = [&](const std::string& Text, bool Control) {
    Input.Wait(1000);
    if (Control) Input.KeyDown(VK_CONTROL);
    Input.Click(Tree->Handle(), Centre(Node(Text)->DisplayRect(true)));
    if (Control) Input.KeyUp(VK_CONTROL);
    App.RunFor(1100);
  };
  click("Music", false);
  click("Documents", true);
  EXPECT_EQ(Tree->SelectionCount(), 2);
  EXPECT_TRUE(Node("Music")->Selected());
  EXPECT_EQ(Tree->SelectedPathName(), (Home / "Documents").string());
  EXPECT_EQ(List->Folder()->GetPathName(), (Home / "Documents").string());
  click("Documents", true);
  EXPECT_EQ(Tree->SelectionCount(), 1);
  EXPECT_EQ(Tree->SelectedPathName(), (Home / "Music").string());
  EXPECT_EQ(List->Folder()->GetPathName(), (Home / "Music").string());
  // A refresh keeps the focused folder.
  click("Desktop", true);
  Tree->RefreshNodes();
  EXPECT_EQ(Tree->SelectedPathName(), (Home / "Desktop").string());
}

// A drop target that notes what is dragged over it and takes nothing.
class TRecordingTarget : public TObject, public IDropTarget {
 public:
  bool QueryInterface(const TGUID& IID, void** Obj) override {
    const bool known = IID == IDropTarget::IID || IID == IInterface::IID;
    *Obj = known ? static_cast<IDropTarget*>(this) : nullptr;
    return known;
  }
  HRESULT DragEnter(IDataObject* Data, DWORD, POINTL, DWORD* Effect) override {
    FORMATETC format{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium{};
    if (Data && SUCCEEDED(Data->GetData(&format, &medium))) {
      for (const std::string& path : shell::ReadFileDropList(medium.hGlobal)) Entered.push_back(path);
      GlobalFree(medium.hGlobal);
    }
    *Effect = DROPEFFECT_NONE;
    return S_OK;
  }
  HRESULT DragOver(DWORD, POINTL, DWORD* Effect) override {
    *Effect = DROPEFFECT_NONE;
    return S_OK;
  }
  HRESULT DragLeave() override { return S_OK; }
  HRESULT Drop(IDataObject*, DWORD, POINTL, DWORD* Effect) override {
    *Effect = DROPEFFECT_NONE;
    return S_OK;
  }
  std::vector<std::string> Entered;
};

// Tree nodes dragged over the list's window, which only looks: the root never starts a drag.
TEST_F(ShellDragDropTest, TheRootNodeIsNeverDraggedOtherNodesAre) {
  auto recorder = std::make_shared<TRecordingTarget>();
  ASSERT_EQ(RevokeDragDrop(List->Handle()), S_OK);
  ASSERT_EQ(RegisterDragDrop(List->Handle(), recorder), S_OK);
  auto drag = [&](const std::string& Text) {
    StartDrag(Tree->Handle(), Centre(Node(Text)->DisplayRect(true)));
    Input.MoveTo(List->Handle(), TPoint{100, 100});
    Input.Wait(50);
    Input.Release();
    App.RunFor(300);
  };
  drag("home");
  EXPECT_TRUE(recorder->Entered.empty());
  drag("Documents");
  EXPECT_EQ(recorder->Entered, std::vector<std::string>{(Home / "Documents").string()});
  EXPECT_TRUE(fs::is_directory(Home / "Documents"));
}

// Resting on a folder node that was never filled fills and opens it; a node filled before
// stays as it is.
TEST_F(ShellDragDropTest, RestingOnANeverFilledFolderOpensIt) {
  auto rest = [&](const std::string& Text) {
    const TPoint to = Centre(Node(Text)->DisplayRect(true));
    StartDrag(List->Handle(), Centre(Item("b.mp3")->DisplayRect(drLabel)));
    Input.MoveTo(Tree->Handle(), to);
    Input.Wait(600);
    Input.MoveTo(Tree->Handle(), TPoint{to.X + 1, to.Y});
    Input.Wait(20);
    Input.KeyDown(VK_ESCAPE);
    Input.KeyUp(VK_ESCAPE);
    Input.Release();
    App.RunFor(1000);
  };
  TTreeNode* music = Node("Music");
  ASSERT_TRUE(music->HasChildren());
  ASSERT_EQ(music->Count(), 0);
  rest("Music");
  EXPECT_TRUE(music->Expanded());
  ASSERT_EQ(music->Count(), 1);
  EXPECT_EQ(music->GetFirstChild()->Text(), "Albums");
  music->Collapse(false);
  rest("Music");
  EXPECT_FALSE(music->Expanded());
  EXPECT_TRUE(fs::exists(Home / "Music" / "b.mp3"));
}

// The drop targets over their nodes and items, called as a drag calls them.
TEST_F(ShellDragDropTest, TheTargetsAnswerForWhatIsUnderTheMouse) {
  auto data = std::make_shared<shell::BlockDataObject>();
  data->Add(CF_HDROP, shell::MakeFileDropList({(Home / "Music" / "b.mp3").string()}));
  const DWORD all = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
  std::shared_ptr<IDropTarget> tree = shell::RegisteredDropTarget(Tree->Handle());
  std::shared_ptr<IDropTarget> list = shell::RegisteredDropTarget(List->Handle());
  ASSERT_TRUE(tree && list);

  auto nodePoint = [&](const std::string& Text) {
    TTreeNode* node = Node(Text);
    return node ? test::TInputDriver::ScreenPoint(Tree->Handle(), Centre(node->DisplayRect(true))) : TPoint{};
  };
  auto itemPoint = [&](const std::string& Text) {
    TListItem* item = Item(Text);
    return item ? test::TInputDriver::ScreenPoint(List->Handle(), Centre(item->DisplayRect(drLabel))) : TPoint{};
  };
  const TRect listClient = List->ClientRect();
  const TPoint listEmpty = test::TInputDriver::ScreenPoint(List->Handle(), TPoint{listClient.Right / 2, listClient.Bottom - 30});
  const TRect treeClient = Tree->ClientRect();
  const TPoint treeEmpty = test::TInputDriver::ScreenPoint(Tree->Handle(), TPoint{treeClient.Right / 2, treeClient.Bottom - 30});

  struct Case {
    const char* where;
    std::shared_ptr<IDropTarget> target;
    TPoint at;
    DWORD keys;
    DWORD effect;     // without the scroll bit
    bool highlight;   // a node or item shows the drop highlight
  };
  const Case cases[] = {
      {"the tree's root", tree, nodePoint("home"), MK_LBUTTON, DROPEFFECT_NONE, false},
      {"a tree folder", tree, nodePoint("Documents"), MK_LBUTTON, DROPEFFECT_MOVE, true},
      {"a tree folder with Ctrl", tree, nodePoint("Documents"), MK_LBUTTON | MK_CONTROL, DROPEFFECT_COPY, true},
      {"the file's own folder", tree, nodePoint("Music"), MK_LBUTTON, DROPEFFECT_NONE, true},
      {"the tree's empty space", tree, treeEmpty, MK_LBUTTON, DROPEFFECT_NONE, false},
      {"a list folder", list, itemPoint("Albums"), MK_LBUTTON, DROPEFFECT_MOVE, true},
      {"a list file: the shown folder", list, itemPoint("A.MP3"), MK_LBUTTON, DROPEFFECT_NONE, false},
      {"the list's empty space, Ctrl", list, listEmpty, MK_LBUTTON | MK_CONTROL, DROPEFFECT_COPY, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    ASSERT_NE(c.at.X, 0);
    const POINTL at{c.at.X, c.at.Y};
    DWORD effect = all;
    EXPECT_EQ(c.target->DragEnter(data.get(), c.keys, at, &effect), S_OK);
    effect = all;
    EXPECT_EQ(c.target->DragOver(c.keys, at, &effect), S_OK);
    EXPECT_TRUE(effect & DROPEFFECT_SCROLL);
    EXPECT_EQ(effect & ~DROPEFFECT_SCROLL, c.effect);
    const bool highlighted = c.target == tree ? Tree->DropTarget() != nullptr : ListHighlights();
    EXPECT_EQ(highlighted, c.highlight);
    EXPECT_EQ(c.target->DragLeave(), S_OK);
    EXPECT_EQ(Tree->DropTarget(), nullptr);
    EXPECT_FALSE(ListHighlights());
  }
  // Nothing moved while only hovering; a drop then carries it out.
  EXPECT_TRUE(fs::exists(Home / "Music" / "b.mp3"));
  const POINTL at{nodePoint("Documents").X, nodePoint("Documents").Y};
  DWORD effect = all;
  tree->DragEnter(data.get(), MK_LBUTTON, at, &effect);
  effect = all;
  tree->DragOver(MK_LBUTTON, at, &effect);
  effect = all;
  EXPECT_EQ(tree->Drop(data.get(), 0, at, &effect), S_OK);
  EXPECT_EQ(effect, DROPEFFECT_MOVE);
  EXPECT_TRUE(fs::exists(Home / "Documents" / "b.mp3"));
  EXPECT_EQ(Tree->DropTarget(), nullptr);
}

// The drag's loop and a shell menu's handle the program's messages; one of them may free the
// control that began them, or its form (as the session's end closes the form). The message that
// began the drag or the menu then ends where its control went: nothing of the control is read
// again (the tests run under AddressSanitizer), and the drag, the menu and the capture are over.
struct TGoneCase {
  const char* Name;
  bool Tree;
  bool Menu;
  bool FormClosed;
};
void PrintTo(const TGoneCase& Case, std::ostream* Out) { *Out << Case.Name; }

class ControlGoneDuringItsLoop : public ShellDragDropTest, public testing::WithParamInterface<TGoneCase> {};

TEST_P(ControlGoneDuringItsLoop, EndsTheMessageThatBeganIt) {
  const TGoneCase& c = GetParam();
  TWinControl* control = c.Tree ? static_cast<TWinControl*>(Tree) : List;
  const TPoint at = c.Tree ? Centre(Node("Documents")->DisplayRect(true)) : Centre(Item("b.mp3")->DisplayRect(drLabel));
  const int controls = Form->ControlCount();
  auto end = Once(1000, [&] {
    if (!c.FormClosed) {
      delete control;
      return;
    }
    Form->OnClose = [](TObject*, TCloseAction& Action) { Action = caFree; };
    Form.release()->Close();
  });
  if (c.Menu) Input.Click(control->Handle(), at, test::TInputDriver::TButton::Right);
  else StartDrag(control->Handle(), at);
  Input.Wait(1500);
  Input.Key(VK_ESCAPE);
  Input.Release();
  App.RunFor(2000);
  EXPECT_FALSE(end->Enabled()) << "the control went while its loop ran";
  EXPECT_FALSE(shell::DragInProgress());
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_TRUE(os::MenuWindows().empty());
  if (!c.FormClosed) {
    ASSERT_TRUE(Form);
    EXPECT_EQ(Form->ControlCount(), controls - 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Loops, ControlGoneDuringItsLoop,
                         testing::Values(TGoneCase{"TreeDrag_TreeFreed", true, false, false},
                                         TGoneCase{"TreeDrag_FormClosed", true, false, true},
                                         TGoneCase{"ListDrag_ListFreed", false, false, false},
                                         TGoneCase{"ListDrag_FormClosed", false, false, true},
                                         TGoneCase{"TreeMenu_TreeFreed", true, true, false},
                                         TGoneCase{"TreeMenu_FormClosed", true, true, true},
                                         TGoneCase{"ListMenu_ListFreed", false, true, false},
                                         TGoneCase{"ListMenu_FormClosed", false, true, true}),
                         [](const testing::TestParamInfo<TGoneCase>& Info) { return std::string(Info.param.Name); });

}  // namespace
