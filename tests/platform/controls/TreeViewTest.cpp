/*
 * Tests a tree view control wrapper. The fixture builds a five-node tree on a form, logs OnChange,
 * OnExpanded and OnCollapsed as text events, and finds client points on a node's label and its
 * expand button. The tests cover node structure and deletion, expanding by mouse and keys,
 * handlers that refuse, hit testing, sorting, scrolling, tree messages and painting. TreeEditTest
 * adds in-place label editing, logging OnEdited and letting a test rewrite the accepted text.
 * TreeMultiSelectTest switches multi-select on in SetUp and clicks with modifier keys held, spaced
 * in time, then reads the selection back in order.
 */
#include "platform/controls/TreeView.h"

#include "platform/controls/ButtonCtrls.h"
#include "platform/controls/StdCtrls.h"
#include "platform/rtl/System.h"

#include "platform/os/Focus.h"
#include "platform/rtl/Strings.h"
#include "platform/os/Input.h"
#include "platform/os/ScrollBars.h"
#include "tests/platform/controls/ControlFixtures.h"
#include "tests/support/Snapshot.h"

namespace {

using namespace ctltest;

class TreeViewTest : public ControlTest {
 protected:
  TreeViewTest() {
    Tree = Make<TTreeView>(Form, "Tree", Bounds(10, 10, 200, 150));
    // A
    //   A1
    //     A1a
    //   A2
    // B
    TTreeNodes* n = Tree->Items();
    A = n->Add(nullptr, "A");
    A1 = n->AddChild(A, "A1");
    A1a = n->AddChild(A1, "A1a");
    A2 = n->AddChild(A, "A2");
    B = n->Add(nullptr, "B");
    // The node may be null when the selection is cleared; it is logged as "-".
    Tree->OnChange = [this](TObject*, TTreeNode* Node) { Events.push_back("change " + (Node ? Node->Text() : "-")); };
    Tree->OnExpanded = [this](TObject*, TTreeNode* Node) { Events.push_back("expanded " + Node->Text()); };
    Tree->OnCollapsed = [this](TObject*, TTreeNode* Node) { Events.push_back("collapsed " + Node->Text()); };
  }
  // The client point in the middle of a node's label, and of its button.
  TPoint LabelOf(TTreeNode* Node) {
    // DisplayRect(true) gives the label's rectangle only, not the whole row.
    TRect r = Node->DisplayRect(true);
    return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
  }
  TPoint ButtonOf(TTreeNode* Node) {
    TRect r = Node->DisplayRect(true);
    // With an image list, the icon and a one-pixel gap sit left of the label, so they are stepped
    // over to reach the right edge of the indent.
    const int indentRight = r.Left - (Tree->Images() ? Tree->Images()->Width() + 1 : 0);
    // The button is centred in the last indent column, half an indent left of that edge, nudged 3
    // pixels further left.
    return {indentRight - Tree->Indent() / 2 - 3, (r.Top + r.Bottom) / 2};
  }
  void Show(TWinControl* Focus = nullptr) {
    ShowForm();
    (Focus ? Focus : Tree)->SetFocus();
    // Pumping delivers the show and focus messages before the event log is cleared, so each test
    // sees only the events it causes itself.
    Pump();
    Events.clear();
  }

  TTreeView* Tree = nullptr;
  // The tree's Items own these nodes; a pointer is invalid once its node is deleted or the items
  // are cleared.
  TTreeNode *A, *A1, *A1a, *A2, *B;
  std::vector<std::string> Events;
};

TEST_F(TreeViewTest, NodesKeepTheirPlaceInTheTree) {
  EXPECT_EQ(Tree->Items()->Count(), 5);
  EXPECT_EQ(Tree->Items()->GetFirstNode(), A);
  EXPECT_EQ(A1a->Level(), 2);
  EXPECT_EQ(A1a->Parent(), A1);
  EXPECT_EQ(A->Parent(), nullptr);
  EXPECT_EQ(A2->Index(), 1);
  EXPECT_EQ(A->Count(), 2);
  EXPECT_EQ(A->Item(1), A2);
  EXPECT_EQ(A->GetLastChild(), A2);
  EXPECT_EQ(A1->getNextSibling(), A2);
  EXPECT_EQ(A2->getPrevSibling(), A1);
  EXPECT_EQ(A1a->GetNext(), A2) << "tree order goes back up after the last child";
  EXPECT_EQ(A2->GetPrev(), A1a);
  EXPECT_EQ(Tree->Items()->Item(4), B);
  // AbsoluteIndex counts every node in tree order, hidden ones included: A 0, A1 1, A1a 2, A2 3, B
  // 4.
  EXPECT_EQ(B->AbsoluteIndex(), 4);
  // A has only two children, at 0 and 1.
  EXPECT_THROW(A->Item(2), EListError);

  // AddFirst makes a new first sibling of A at root level, and Insert puts one just before B, so
  // the count goes from 5 to 7.
  TTreeNode* first = Tree->Items()->AddFirst(A, "First");
  TTreeNode* before = Tree->Items()->Insert(B, "BeforeB");
  EXPECT_EQ(first->Index(), 0);
  EXPECT_EQ(before->getNextSibling(), B);
  EXPECT_EQ(Tree->Items()->Count(), 7);

  std::vector<std::string> deleted;
  Tree->OnDeletion = [&](TObject*, TTreeNode* Node) { deleted.push_back(Node->Text()); };
  // Deleting A1 takes A1a with it, so the count falls by two, 7 to 5.
  A1->Delete();
  EXPECT_EQ(deleted, (std::vector<std::string>{"A1a", "A1"})) << "children go first";
  EXPECT_EQ(Tree->Items()->Count(), 5);
  A->DeleteChildren();
  EXPECT_FALSE(A->HasChildren());
  Tree->Items()->Clear();
  EXPECT_EQ(Tree->Items()->Count(), 0);
  EXPECT_EQ(Tree->Items()->GetFirstNode(), nullptr);
}

TEST_F(TreeViewTest, ButtonsAndDoubleClicksExpandAndCollapse) {
  Show();
  // A is a root with children, so the point left of its label hits only its button.
  EXPECT_EQ(Tree->GetHitTestInfoAt(ButtonOf(A).X, ButtonOf(A).Y), THitTests{htOnButton});
  Input.Click(Tree->Handle(), ButtonOf(A));
  Pump();
  EXPECT_TRUE(A->Expanded());
  EXPECT_EQ(Tree->Selected(), nullptr) << "the button does not select";
  // A double click on a label both selects the node and toggles its expansion; running for 100 ms
  // lets the click pair complete.
  Input.DoubleClick(Tree->Handle(), LabelOf(A1));
  App.RunFor(100);
  EXPECT_TRUE(A1->Expanded());
  EXPECT_EQ(Tree->Selected(), A1);
  Input.Click(Tree->Handle(), ButtonOf(A));
  Pump();
  EXPECT_FALSE(A->Expanded());
  EXPECT_EQ(Events, (std::vector<std::string>{"expanded A", "change A1", "expanded A1", "change A", "collapsed A"}))
      << "collapsing the selected node's parent moves the selection up";
}

TEST_F(TreeViewTest, KeysMoveExpandAndCollapse) {
  Show();
  struct TStep {
    UINT Key;
    TTreeNode* Selected;
    bool AExpanded;
  };
  const TStep steps[] = {
      {VK_DOWN, A, false},     // nothing selected: the first node
      {VK_RIGHT, A, true},     // expands
      {VK_RIGHT, A1, true},    // into the first child
      {VK_DOWN, A2, true},     // A1 is collapsed: its child is skipped
      {VK_LEFT, A, true},      // a leaf goes to its parent
      {VK_LEFT, A, false},     // an expanded node collapses
      {VK_ADD, A, true},       // "+" expands
      {VK_SUBTRACT, A, false}, // "-" collapses
      {VK_END, B, false},
      {VK_HOME, A, false},
  };
  for (const TStep& s : steps) {
    Input.Key(s.Key);
    Pump();
    EXPECT_EQ(Tree->Selected(), s.Selected) << "after key " << s.Key;
    EXPECT_EQ(A->Expanded(), s.AExpanded) << "after key " << s.Key;
  }
  // After Home, A is selected; "*" expands A and every node below it.
  Input.Key(VK_MULTIPLY);
  Pump();
  EXPECT_TRUE(A->Expanded() && A1->Expanded()) << "\"*\" expands everything below";
  // "a2" matches "A2", so the match ignores case and takes successive typed characters as one
  // prefix.
  Input.Type("a2");
  Pump();
  EXPECT_EQ(Tree->Selected(), A2) << "typing selects by the start of the text";
}

TEST_F(TreeViewTest, HandlersCanRefuseExpandingAndChanging) {
  Show();
  // Refusing here keeps A collapsed, so no "expanded A" event is logged.
  Tree->OnExpanding = [](TObject*, TTreeNode* Node, bool& Allow) { Allow = Node->Text() != "A"; };
  Tree->OnChanging = [this](TObject*, TTreeNode* Node, bool& Allow) { Allow = Node != B; };
  Input.Click(Tree->Handle(), ButtonOf(A));
  Pump();
  EXPECT_FALSE(A->Expanded());
  Input.Click(Tree->Handle(), LabelOf(B));
  Pump();
  // The refused click leaves the selection as it was, which was none.
  EXPECT_EQ(Tree->Selected(), nullptr);
  Tree->SetSelected(A);
  EXPECT_EQ(Tree->Selected(), A);
  // Only the programmatic selection of A produced an event; the refused expand and the refused
  // change logged nothing.
  EXPECT_EQ(Events, (std::vector<std::string>{"change A"}));
}

TEST_F(TreeViewTest, ANodeFilledOnExpandingShowsItsChildrenOrLosesItsButton) {
  TTreeNode* lazy = Tree->Items()->Add(nullptr, "Lazy");
  TTreeNode* empty = Tree->Items()->Add(nullptr, "Empty");
  lazy->SetHasChildren(true);
  // Both nodes show a button although neither has a child yet.
  empty->SetHasChildren(true);
  Tree->OnExpanding = [&](TObject*, TTreeNode* Node, bool&) {
    // Only Lazy is filled, and only while it is still empty; Empty stays empty when it expands.
    if (Node == lazy && Node->Count() == 0) Tree->Items()->AddChild(Node, "Filled");
  };
  Show();
  EXPECT_TRUE(lazy->HasChildren());
  EXPECT_EQ(lazy->Count(), 0);
  Input.Click(Tree->Handle(), ButtonOf(lazy));
  Pump();
  EXPECT_TRUE(lazy->Expanded());
  EXPECT_EQ(lazy->Count(), 1);
  // Expanding a node that still has no children afterwards leaves it collapsed and clears its
  // HasChildren flag.
  empty->Expand(false);
  EXPECT_FALSE(empty->Expanded());
  EXPECT_FALSE(empty->HasChildren()) << "nothing to show: the button goes";
}

TEST_F(TreeViewTest, AClickIsToldBeforeItSelects) {
  // A descendant reading the reflected notifications sees NM_CLICK with the old selection.
  struct TProbe : TTreeView {
    using TTreeView::TTreeView;
    std::vector<std::string>* Events = nullptr;
    // The click is logged before the base handler runs, so the selection read here is the one from
    // before the click.
    void CNNotify(TMessage& M) override {
      auto* h = reinterpret_cast<NMHDR*>(M.LParam);
      if (h->code == NM_CLICK) Events->push_back("click, selected " + (Selected() ? Selected()->Text() : "-"));
      if (h->code == NM_RCLICK) Events->push_back("right click");
      TTreeView::CNNotify(M);
    }
  };
  auto* probe = Make<TProbe>(Form, "Probe", Bounds(10, 10, 200, 150));
  probe->Events = &Events;
  TTreeNode* x = probe->Items()->Add(nullptr, "X");
  probe->OnChange = [this](TObject*, TTreeNode* Node) { Events.push_back("change " + Node->Text()); };
  // The probe has the same bounds as Tree; hiding Tree lets the probe receive the clicks.
  Tree->SetVisible(false);
  Show(probe);
  TRect r = x->DisplayRect(true);
  Input.Click(probe->Handle(), {r.Left + 3, r.Top + 3});
  Input.Click(probe->Handle(), {r.Left + 3, r.Top + 3}, test::TInputDriver::TButton::Right);
  Pump();
  // The left click is logged before the change it causes; the right click does not change the
  // selection again.
  EXPECT_EQ(Events, (std::vector<std::string>{"click, selected -", "change X", "right click"}));
}

TEST_F(TreeViewTest, HitTestsNameThePartsOfARow) {
  // With 16 by 16 images, each row has an icon left of its label; label.Left - 8 falls inside that
  // icon.
  auto* images = new TCustomImageList(Form, 16, 16);
  Tree->SetImages(images);
  Show();
  TRect label = A->DisplayRect(true);
  const int y = (label.Top + label.Bottom) / 2;
  struct TCase {
    int X;
    int Y;
    THitTests Expected;
  };
  const TCase cases[] = {
      {1, y, {htOnIndent}},
      {ButtonOf(A).X, y, {htOnButton}},
      {label.Left - 8, y, {htOnItem, htOnIcon}},
      {label.Left + 2, y, {htOnItem, htOnLabel}},
      {label.Right + 5, y, {htOnRight}},
      {5, 140, {htNowhere}},
      {5, -1, {htAbove}},
      {-1, 5, {htToLeft}},
  };
  for (const TCase& c : cases) EXPECT_EQ(Tree->GetHitTestInfoAt(c.X, c.Y), c.Expected) << c.X << ", " << c.Y;
  EXPECT_EQ(Tree->GetNodeAt(label.Right + 5, y), A) << "the whole row belongs to the node";
  EXPECT_EQ(Tree->GetNodeAt(5, 140), nullptr);
  // A is collapsed, so B's row starts where A's label ends; the label spans the full height of its
  // row.
  EXPECT_EQ(B->DisplayRect(false).Top, label.Bottom);
  EXPECT_TRUE(A1->DisplayRect(true).IsEmpty()) << "a hidden node has no place";
}

TEST_F(TreeViewTest, SortingByTextByDataAndByHandler) {
  TTreeNodes* n = Tree->Items();
  n->Clear();
  // Three root nodes with mixed case, so the sorts compare siblings at root level.
  for (const char* s : {"pear", "Apple", "fig"}) n->Add(nullptr, s);
  auto texts = [&] {
    std::vector<std::string> r;
    for (TTreeNode* x = n->GetFirstNode(); x; x = x->getNextSibling()) r.push_back(x->Text());
    return r;
  };
  Tree->AlphaSort();
  EXPECT_EQ(texts(), (std::vector<std::string>{"Apple", "fig", "pear"})) << "case does not count";
  // The comparator puts a longer text before a shorter one and calls all other pairs equal: Apple
  // (5), pear (4), fig (3).
  Tree->CustomSort([](TTreeNode* a, TTreeNode* b, LPARAM) { return b->Text().size() < a->Text().size() ? -1 : 0; }, 0);
  EXPECT_EQ(texts(), (std::vector<std::string>{"Apple", "pear", "fig"}));
  // With stText, a node is placed in order when added and moves again when its text changes.
  Tree->SetSortType(stText);
  n->Add(nullptr, "banana");
  EXPECT_EQ(texts(), (std::vector<std::string>{"Apple", "banana", "fig", "pear"})) << "sorted as added";
  // The first node, Apple, becomes zucchini and moves to the end.
  n->GetFirstNode()->SetText("zucchini");
  EXPECT_EQ(texts().back(), "zucchini") << "and when renamed";
  // OnCompare negates the text comparison, so AlphaSort now runs in reverse order and zucchini
  // comes first.
  Tree->OnCompare = [](TObject*, TTreeNode* a, TTreeNode* b, int, int& c) { c = -AnsiCompareText(a->Text(), b->Text()); };
  Tree->AlphaSort();
  EXPECT_EQ(texts().front(), "zucchini");
}

TEST_F(TreeViewTest, DeletingTheSelectedNodeSelectsANeighbour) {
  Show();
  // A is expanded so that A1 and A2 are shown and selectable.
  A->Expand(false);
  Tree->SetSelected(A1);
  Events.clear();
  // Deleting the selected A1 moves the selection to its next sibling, A2, which logs "change A2".
  A1->Delete();
  EXPECT_EQ(Tree->Selected(), A2);
  A2->Delete();
  EXPECT_EQ(Tree->Selected(), A) << "no sibling left: the parent";
  EXPECT_EQ(Events, (std::vector<std::string>{"change A2", "change A"}));
  Tree->Items()->Clear();
  EXPECT_EQ(Tree->Selected(), nullptr);
}

TEST_F(TreeViewTest, ALongTreeScrollsByBarWheelAndKeys) {
  Tree->Items()->Clear();
  // Forty root nodes do not fit in 150 pixels, so the tree needs a vertical bar.
  for (int i = 0; i < 40; ++i) Tree->Items()->Add(nullptr, "Node " + std::to_string(i));
  Show();
  EXPECT_TRUE(GetWindowLongPtr(Tree->Handle(), GWL_STYLE) & WS_VSCROLL) << "the bar shows";
  // VisibleCount is the number of rows shown at once, used here as one page.
  const int page = Tree->VisibleCount();
  EXPECT_GT(page, 3);
  EXPECT_EQ(Tree->TopItem(), Tree->Items()->Item(0));
  Input.MoveTo(Tree->Handle());
  Input.Wheel(-1);
  Pump();
  EXPECT_EQ(Tree->TopItem(), Tree->Items()->Item(3)) << "a notch is three lines";
  // A page down moves the top row by one page, and the scroll position follows the index of the
  // top node.
  SendMessage(Tree->Handle(), WM_VSCROLL, SB_PAGEDOWN, 0);
  EXPECT_EQ(Tree->TopItem(), Tree->Items()->Item(3 + page));
  EXPECT_EQ(GetScrollPos(Tree->Handle(), SB_VERT), 3 + page);
  Input.Key(VK_END);
  Pump();
  EXPECT_EQ(Tree->Selected(), Tree->Items()->Item(39));
  // Item 39 ends up on the last shown row, so the top item is 40 - page.
  EXPECT_EQ(Tree->TopItem(), Tree->Items()->Item(40 - page)) << "the selection is kept in view";
  Tree->SetTopItem(Tree->Items()->Item(0));
  // MakeVisible scrolls node 20 back into view from the top, so its row gets a non-empty
  // rectangle.
  Tree->Items()->Item(20)->MakeVisible();
  EXPECT_FALSE(Tree->Items()->Item(20)->DisplayRect(false).IsEmpty());
  // A tree that fits gets no bar, and its wheel moves nothing.
  Tree->Items()->Clear();
  Tree->Items()->Add(nullptr, "One");
  Pump();
  EXPECT_FALSE(GetWindowLongPtr(Tree->Handle(), GWL_STYLE) & WS_VSCROLL);
}

TEST_F(TreeViewTest, TreeMessagesOfDescendants) {
  Show();
  // The standard row height is at least 16 pixels.
  const LRESULT standard = SendMessage(Tree->Handle(), TVM_GETITEMHEIGHT, 0, 0);
  EXPECT_GE(standard, 16);
  SendMessage(Tree->Handle(), TVM_SETITEMHEIGHT, 30, 0);
  EXPECT_EQ(A->DisplayRect(false).Height(), 30);
  // A height of -1 returns the tree to its standard row height.
  SendMessage(Tree->Handle(), TVM_SETITEMHEIGHT, static_cast<WPARAM>(-1), 0);
  EXPECT_EQ(SendMessage(Tree->Handle(), TVM_GETITEMHEIGHT, 0, 0), standard);
  // Images come through TVN_GETDISPINFO, so OnGetImageIndex decides while painting.
  auto* images = new TCustomImageList(Form, 16, 16);
  Tree->SetImages(images);
  int asked = 0;
  Tree->OnGetImageIndex = [&](TObject*, TTreeNode* Node) {
    ++asked;
    // The image index is set while the node is being painted.
    Node->SetImageIndex(0);
  };
  Tree->Invalidate();
  Pump();
  EXPECT_EQ(asked, 2) << "once per root node shown";
}

// ---- label editing ----

class TreeEditTest : public TreeViewTest {
 protected:
  TreeEditTest() {
    // Node->Text() is still the old text here; the log reads "old -> new" before EditedHandler may
    // rewrite S, and S becomes the node's new text.
    Tree->OnEdited = [this](TObject*, TTreeNode* Node, std::string& S) {
      Edited.push_back(Node->Text() + " -> " + S);
      if (EditedHandler) EditedHandler(S);
    };
  }
  // Asks the tree window itself for its editor; the answer is null when no edit is open.
  HWND EditWindow() { return reinterpret_cast<HWND>(SendMessage(Tree->Handle(), TVM_GETEDITCONTROL, 0, 0)); }
  // Selects the node and opens its editor with F2.
  void StartEditing(TTreeNode* Node) {
    Tree->SetSelected(Node);
    // F2 opens the editor on the selected node.
    Input.Key(VK_F2);
    Pump();
  }

  std::vector<std::string> Edited;
  std::function<void(std::string&)> EditedHandler;
};

TEST_F(TreeEditTest, TypingANewNameAcceptsWithEnterAndCancelsWithEsc) {
  // A default button must not take the Enter meant for the editor, nor a cancel button the Esc.
  auto* ok = Make<TButton>(Form, "Ok", Bounds(220, 10, 60, 24));
  // One button is both default and cancel, so it would catch Enter and Esc alike; clicks must stay
  // at 0.
  ok->SetDefault(true);
  ok->SetCancel(true);
  int clicks = 0;
  ok->OnClick = [&](TObject*) { ++clicks; };
  Show();
  EXPECT_FALSE(Tree->IsEditing());
  EXPECT_EQ(EditWindow(), nullptr);

  StartEditing(B);
  ASSERT_TRUE(Tree->IsEditing());
  ASSERT_NE(Tree->EditControl(), nullptr);
  EXPECT_EQ(EditWindow(), Tree->EditControl()->Handle());
  EXPECT_EQ(GetFocus(), EditWindow()) << "the editor takes the keys";
  EXPECT_EQ(Form->ActiveControl(), Tree) << "the tree stays the form's focused control";
  EXPECT_EQ(Tree->EditControl()->Text(), "B");
  EXPECT_EQ(Tree->EditControl()->SelLength(), 1) << "the whole label is selected, so typing replaces it";
  Input.Type("Bravo");
  Input.Key(VK_RETURN);
  Pump();
  EXPECT_FALSE(Tree->IsEditing());
  EXPECT_EQ(EditWindow(), nullptr);
  EXPECT_EQ(B->Text(), "Bravo");
  // Accepting the edit gives the focus back to the tree window.
  EXPECT_EQ(GetFocus(), Tree->Handle());

  StartEditing(B);
  Input.Type("Zulu");
  Input.Key(VK_ESCAPE);
  Pump();
  EXPECT_FALSE(Tree->IsEditing());
  EXPECT_EQ(B->Text(), "Bravo");
  EXPECT_EQ(Edited, (std::vector<std::string>{"B -> Bravo"})) << "a cancelled edit is not told to OnEdited";
  EXPECT_EQ(clicks, 0);
}

TEST_F(TreeEditTest, OnEditedMayChangeOrRefuseTheText) {
  Show();
  // Appending to S changes the text that the node keeps.
  EditedHandler = [](std::string& S) { S += "!"; };
  StartEditing(B);
  Input.Type("Bee");
  Input.Key(VK_RETURN);
  Pump();
  EXPECT_EQ(B->Text(), "Bee!");

  // A handler refuses by raising (Abort is silent): the old text stays, the editing is over.
  EditedHandler = [](std::string& S) {
    // An empty name raises Abort; OnEdited was still called, as the last log entry shows, but the
    // node keeps its old text.
    if (S.empty()) Abort();
  };
  StartEditing(B);
  Input.Key(VK_BACK);
  Input.Key(VK_RETURN);
  Pump();
  EXPECT_FALSE(Tree->IsEditing());
  EXPECT_EQ(B->Text(), "Bee!");
  EXPECT_EQ(Edited.back(), "Bee! -> ");
}

TEST_F(TreeEditTest, OnEditingRefusesAndTheBeginningHandlerMayGiveTheEditorItsText) {
  Show();
  Tree->OnEditing = [this](TObject*, TTreeNode* Node, bool& AllowEdit) {
    // A may not be edited; B is allowed, and its editor text is rewritten before editing shows.
    AllowEdit = Node != A;
    // What a descendant does for an item whose name for editing differs from its label.
    HWND edit = EditWindow();
    EXPECT_NE(edit, nullptr) << "the editor exists while the tree asks";
    if (edit && Node == B) SetWindowText(edit, "b.txt");
  };
  // EditText() answers false when OnEditing refuses, and true for B, whose edit then stays open.
  EXPECT_FALSE(A->EditText());
  EXPECT_FALSE(Tree->IsEditing());
  EXPECT_TRUE(B->EditText());
  EXPECT_EQ(Tree->EditControl()->Text(), "b.txt");
  Input.Key(VK_RETURN);
  Pump();
  EXPECT_EQ(B->Text(), "b.txt");
  // A read-only tree edits nothing.
  Tree->SetReadOnly(true);
  // A read-only tree refuses the edit before OnEditing is asked.
  EXPECT_FALSE(B->EditText());
}

TEST_F(TreeEditTest, ASlowSecondClickEditsAndLeavingTheTreeAccepts) {
  auto* other = Make<TEdit>(Form, "Other", Bounds(220, 10, 80, 24));
  Show();
  Input.Click(Tree->Handle(), LabelOf(B));
  Pump();
  ASSERT_EQ(Tree->Selected(), B);
  // Waiting longer than the double click time keeps the second click from pairing with the first.
  Input.Wait(GetDoubleClickTime() + 10);
  Input.Click(Tree->Handle(), LabelOf(B));
  // The edit starts only after the system has had time to see that no double click follows.
  App.RunFor(2 * GetDoubleClickTime() + 50);
  ASSERT_TRUE(Tree->IsEditing()) << "a click on the selected label edits once no double click follows";
  Input.Type("Be");
  Pump();
  // Moving the focus to another control ends the edit and keeps the typed text.
  other->SetFocus();
  Pump();
  EXPECT_FALSE(Tree->IsEditing());
  EXPECT_EQ(B->Text(), "Be");
  EXPECT_EQ(GetFocus(), other->Handle()) << "the editor does not take the focus back";

  // A double click on the selected label expands instead of editing.
  Tree->SetFocus();
  Tree->SetSelected(A);
  Pump();
  // A double click on the already selected label expands A instead of editing it.
  Input.DoubleClick(Tree->Handle(), LabelOf(A));
  App.RunFor(GetDoubleClickTime() + 50);
  EXPECT_FALSE(Tree->IsEditing());
  EXPECT_TRUE(A->Expanded());
}

TEST_F(TreeEditTest, ScrollingOrCollapsingEndsTheEditKeepingTheText) {
  A->Expand(false);
  Show();
  StartEditing(A2);
  Input.Type("Two");
  Pump();
  // Collapsing A hides A2, which ends the edit and keeps the typed "Two".
  A->Collapse(false);
  EXPECT_FALSE(Tree->IsEditing());
  EXPECT_EQ(A2->Text(), "Two");
  EXPECT_FALSE(IsWindowVisible(Tree->EditControl() ? Tree->EditControl()->Handle() : nullptr));

  // Thirty more roots make the tree long enough to scroll.
  for (int i = 0; i < 30; ++i) Tree->Items()->Add(nullptr, "Node " + std::to_string(i));
  Pump();
  StartEditing(B);
  Input.Type("Bx");
  Pump();
  // A one-line scroll ends the edit and keeps "Bx".
  SendMessage(Tree->Handle(), WM_VSCROLL, SB_LINEDOWN, 0);
  EXPECT_FALSE(Tree->IsEditing());
  EXPECT_EQ(B->Text(), "Bx");
  // Deleting the node being edited cancels.
  StartEditing(B);
  B->Delete();
  EXPECT_FALSE(Tree->IsEditing());
  // Only the two accepted edits reach OnEdited; the cancel caused by the delete does not.
  EXPECT_EQ(Edited, (std::vector<std::string>{"A2 -> Two", "B -> Bx"}));
}

TEST_F(TreeEditTest, ATreeRebuiltOrFreedWhileEditingCancelsQuietly) {
  Show();
  StartEditing(B);
  Input.Type("Bx");
  Pump();
  // Changing the border style makes a new window, which cancels the edit: B keeps its text and
  // OnEdited is not called.
  Tree->SetBorderStyle(bsNone);  // a new window
  EXPECT_FALSE(Tree->IsEditing());
  EXPECT_EQ(B->Text(), "B");
  StartEditing(B);
  ASSERT_TRUE(Tree->IsEditing());
  Input.Type("By");
  Pump();
  // Freeing the tree during an edit cancels it without calling OnEdited.
  delete Tree;
  Tree = nullptr;
  Pump();
  EXPECT_TRUE(Edited.empty());
}

TEST_F(TreeEditTest, TheEditorLiesOverTheLabelInTheTreesFontAndGrowsAsTyped) {
  Tree->Font()->SetSize(12);
  A->Expand(false);
  Show();
  StartEditing(A1);
  TCustomEdit* edit = Tree->EditControl();
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->Font()->Size(), 12);
  const TRect label = A1->DisplayRect(true);
  // The editor starts at the label's left edge and covers its full height, give or take a pixel.
  EXPECT_EQ(edit->Left(), label.Left);
  EXPECT_GE(edit->Width(), label.Width());
  EXPECT_LE(edit->Top(), label.Top + 1);
  EXPECT_GE(edit->Top() + edit->Height(), label.Bottom - 1);
  const int before = edit->Width();
  Input.Type("A much longer name");
  Pump();
  // Forty pixels of growth show the editor widening as text is typed.
  EXPECT_GT(edit->Width(), before + 40);
  EXPECT_TRUE(test::MatchesSnapshot(App.Presenter().Snapshot(Form->Handle()), "controls-tree-view-editing", 24, 100));
  Input.Type(" that goes on and on past the right edge of the tree");
  Pump();
  // Once the text would reach past the tree, the editor's right edge stops at the tree's client
  // width.
  EXPECT_EQ(edit->Left() + edit->Width(), Tree->ClientWidth()) << "no wider than the tree";
}

// ---- several selected nodes ----

class TreeMultiSelectTest : public TreeViewTest {
 protected:
  // Runs after the fixture's constructor, so the nodes exist; msVisibleOnly limits Shift ranges to
  // nodes that are shown.
  void SetUp() override {
    Tree->SetMultiSelect(true);
    Tree->SetMultiSelectStyle({msControlSelect, msShiftSelect, msVisibleOnly});
    A->Expand(false);  // A1a stays hidden
    Show();
  }
  // Clicks apart in time, so two on one node are not a double click.
  void ClickWith(TTreeNode* Node, UINT Key = 0) {
    // A second before and 1.1 seconds after each click keep any two clicks from pairing into a
    // double click.
    Input.Wait(1000);
    // The modifier is held only around the click itself.
    if (Key) Input.KeyDown(Key);
    Input.Click(Tree->Handle(), LabelOf(Node));
    if (Key) Input.KeyUp(Key);
    App.RunFor(1100);
  }
  std::vector<std::string> Selection() {
    std::vector<std::string> out;
    // Selections(i) is valid only below SelectionCount; index 1 with one node selected throws
    // EListError.
    for (int i = 0; i < Tree->SelectionCount(); ++i) out.push_back(Tree->Selections(i)->Text());
    return out;
  }
};

TEST_F(TreeMultiSelectTest, ControlClicksToggleAndAPlainClickSelectsOneAgain) {
  ClickWith(A1);
  ClickWith(B, VK_CONTROL);
  EXPECT_EQ(Selection(), (std::vector<std::string>{"A1", "B"}));
  EXPECT_EQ(Tree->Selected(), B);
  EXPECT_TRUE(A1->Selected());
  EXPECT_FALSE(A2->Selected());
  ClickWith(B, VK_CONTROL);  // off again: the focus goes back to A1
  EXPECT_EQ(Selection(), std::vector<std::string>{"A1"});
  EXPECT_EQ(Tree->Selected(), A1);
  EXPECT_FALSE(B->Selected());
  ClickWith(A, VK_CONTROL);
  ClickWith(A2);
  EXPECT_EQ(Selection(), std::vector<std::string>{"A2"});
  // Each click that moves the focused node logs one change, including the Ctrl click that
  // deselects B and hands the focus back to A1.
  EXPECT_EQ(Events, (std::vector<std::string>{"change A1", "change B", "change A1", "change A", "change A2"}));
  EXPECT_THROW(Tree->Selections(1), EListError);
}

TEST_F(TreeMultiSelectTest, ShiftClicksSelectTheShownNodesBetween) {
  ClickWith(B);
  ClickWith(A1, VK_SHIFT);
  // The range runs over the shown nodes from the anchor B up to A1, in that order.
  EXPECT_EQ(Selection(), (std::vector<std::string>{"B", "A2", "A1"})) << "A1a is collapsed away";
  EXPECT_EQ(Tree->Selected(), A1);
  ClickWith(A, VK_SHIFT);  // a new range from the same anchor replaces the old one
  EXPECT_EQ(Selection(), (std::vector<std::string>{"B", "A2", "A1", "A"}));
  ClickWith(A2, VK_SHIFT);
  // A range from the same anchor B down to A2 replaces the larger one.
  EXPECT_EQ(Selection(), (std::vector<std::string>{"B", "A2"}));

  // Without msVisibleOnly the range takes the hidden nodes too; msSiblingOnly only siblings.
  Tree->SetMultiSelectStyle({msControlSelect, msShiftSelect});
  ClickWith(A1, VK_SHIFT);
  EXPECT_EQ(Selection(), (std::vector<std::string>{"B", "A2", "A1a", "A1"}));
  // With msSiblingOnly, a range from A to B takes only root-level siblings, so A's children stay
  // out.
  Tree->SetMultiSelectStyle({msShiftSelect, msSiblingOnly});
  ClickWith(A);
  ClickWith(B, VK_SHIFT);
  EXPECT_EQ(Selection(), (std::vector<std::string>{"A", "B"}));
}

TEST_F(TreeMultiSelectTest, DeletedNodesLeaveTheSelectionAndMultiSelectOffKeepsTheFocusedOne) {
  ClickWith(A1);
  ClickWith(A2, VK_CONTROL);
  ClickWith(B, VK_CONTROL);
  A2->Delete();
  EXPECT_EQ(Selection(), (std::vector<std::string>{"A1", "B"}));
  B->Delete();  // the focused one: a neighbour takes the focus
  EXPECT_EQ(Tree->Selected(), A);
  // A1 stays selected; the neighbour A joins the selection as the focused node.
  EXPECT_EQ(Selection(), (std::vector<std::string>{"A1", "A"}));
  Tree->SetMultiSelect(false);
  // Switching multi-select off keeps only the focused node, A.
  EXPECT_EQ(Tree->SelectionCount(), 1);
  EXPECT_FALSE(A1->Selected());
  ClickWith(A1, VK_CONTROL);  // Ctrl means nothing now
  EXPECT_EQ(Selection(), std::vector<std::string>{"A1"});
  Tree->Items()->Clear();
  EXPECT_EQ(Tree->SelectionCount(), 0);
}

TEST_F(TreeMultiSelectTest, SelectedNodesPaintHighlightedAndShiftArrowsExtend) {
  ClickWith(A);
  Input.KeyDown(VK_SHIFT);
  // Shift with Down twice extends from A over the shown nodes A1 and A2; A1a is hidden because A1
  // is collapsed.
  Input.Key(VK_DOWN);
  Input.Key(VK_DOWN);
  Input.KeyUp(VK_SHIFT);
  Pump();
  EXPECT_EQ(Selection(), (std::vector<std::string>{"A", "A1", "A2"}));
  ClickWith(B, VK_CONTROL);
  // A Ctrl click on A1 takes it out of the selection.
  ClickWith(A1, VK_CONTROL);
  EXPECT_EQ(Selection(), (std::vector<std::string>{"A", "A2", "B"}));
  const gdi::TSurface screen = App.Presenter().ScreenSnapshot();
  const COLORREF highlight = ColorToRGB(clHighlight);
  auto pixel = [&](TTreeNode* Node) {
    const TRect r = Node->DisplayRect(true);
    // The snapshot is of the whole screen, so the label's client point is turned into screen
    // coordinates.
    const TPoint at = test::TInputDriver::ScreenPoint(Tree->Handle(), {r.Left + 1, r.Top + 1});
    return gdi::ColorOfPixel(screen.Get(at.X, at.Y));
  };
  EXPECT_EQ(pixel(A), highlight);
  EXPECT_EQ(pixel(A2), highlight);
  EXPECT_EQ(pixel(B), highlight);
  EXPECT_NE(pixel(A1), highlight);
}

TEST_F(TreeViewTest, Snapshot) {
  auto* images = new TCustomImageList(Form, 16, 16);
  // A 16 by 16 icon: a yellow fill with an olive rectangle inside, added with fuchsia as its mask
  // colour.
  auto* bmp = new TBitmap;
  bmp->SetWidth(16);
  bmp->SetHeight(16);
  bmp->Canvas()->Brush()->SetColor(clYellow);
  bmp->Canvas()->FillRect({0, 0, 16, 16});
  bmp->Canvas()->Brush()->SetColor(clOlive);
  bmp->Canvas()->FillRect({1, 4, 15, 14});
  images->AddMasked(bmp, clFuchsia);
  delete bmp;
  Tree->SetImages(images);
  // Expand(true) expands everything below A, so A1a is shown and can be selected.
  A->Expand(true);
  Show();
  Tree->SetSelected(A1a);
  Pump();
  EXPECT_TRUE(test::MatchesSnapshot(App.Presenter().Snapshot(Form->Handle()), "controls-tree-view", 24, 100));
}

}  // namespace
