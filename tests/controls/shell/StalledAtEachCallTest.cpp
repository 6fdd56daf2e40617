// Each walk of a shell tree, list or combo over a share that stops answering partway (the tree's
// fill, selection, refresh, a folder expanded by the program or by a drag resting on it; the
// list's folder and refresh; the combo's location and fill): the walk's
// calls on the share are counted on a share that answers, then for every K the share answers
// its first K - 1 calls and holds the K-th and every later one, so that the walk waits at each
// kind of look it makes in turn (a listing, one entry's facts, an item's facts for its icon, a
// has-subfolders look, a link's target). A second into that wait a timer ends the control: it
// is freed, its form is freed, or its form is closed to free itself (as the session's end
// closes it). The walk then ends with os::EGoneDuringWait, touching nothing freed (the tests
// run under AddressSanitizer), or, when nothing waited after the K-th call, it finishes and the
// control ends after it; the share answers again and the program runs on. Each walk runs under
// the tests' rule of which files may block and under the program's. Time is virtual.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "controls/shell/FcShellCtrls.h"
#include "platform/os/FileCalls.h"
#include "platform/os/WaitLoop.h"
#include "tests/controls/shell/ShellControlsFixture.h"

namespace {

namespace fs = std::filesystem;

// How the control ends during the walk's wait.
enum class TEnd { FreeControl, FreeForm, CloseForm };
constexpr int kEnds = 3;

std::string EndName(TEnd End) {
  switch (End) {
    case TEnd::FreeControl: return "FreeControl";
    case TEnd::FreeForm: return "FreeForm";
    case TEnd::CloseForm: return "CloseForm";
  }
  return {};
}

// One row: the walk (the control and what it is asked), how the control ends, and which files
// may block.
struct TRow {
  std::string Walk;
  TEnd End;
  test::TMayBlock Rule;
};

std::string RuleName(test::TMayBlock Rule) { return Rule == test::TMayBlock::Stalled ? "TestsRule" : "ProgramsRule"; }
void PrintTo(const TRow& Row, std::ostream* Out) { *Out << Row.Walk << " " << EndName(Row.End) << " " << RuleName(Row.Rule); }

// A control set up for its walk, and the walk.
struct TStage {
  TControl* Control;
  std::function<void()> Walk;
};

// A tree whose hover during a drag the test makes, as a drag resting over it does.
class THoverTree : public TFcShellTree {
 public:
  using TFcShellTree::TFcShellTree;
  using TFcCustomShellTree::DragAutoScroll;
};

// The home holds "share": the folder Live (with the folder Encore and a song), the empty folder
// Empty, two songs, a hidden one, and links to a song and to a folder.
class StalledAtEachCallTest : public shelltest::ShellControlsTest, public testing::WithParamInterface<TRow> {
 protected:
  StalledAtEachCallTest() {
    fs::create_directories(Share / "Live" / "Encore");
    fs::create_directories(Share / "Empty");
    shelltest::Touch(Share / "Live" / "live.mp3", 10);
    shelltest::Touch(Share / "Live" / "Encore" / "last.mp3", 10);
    shelltest::Touch(Share / "s1.mp3", 10);
    shelltest::Touch(Share / "s2.wav", 10);
    shelltest::Touch(Share / ".hidden.mp3", 10);
    fs::create_symlink("s1.mp3", Share / "hits.mp3");
    fs::create_directory_symlink("Live", Share / "Stage");
    ShareList = Parse(Share);
    EncoreList = Parse(Share / "Live" / "Encore");
    App.Files().SetMayBlock(GetParam().Rule);
  }
  ~StalledAtEachCallTest() override { Answer(); }

  // The share answers again, every call on it over.
  void Answer() {
    App.Files().AnswerAll();
    os::WaitForFileCalls(10000);
  }
  // A new form, shown by Show, for one run of the walk.
  void NewForm() {
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBorderStyle(bsNone);
    Form->SetBounds(50, 50, 640, 400);
  }
  // The control of Walk on the form, set up as the walk needs it, and the walk.
  TStage Prepare(const std::string& Walk) {
    if (Walk.rfind("Tree", 0) == 0) {
      THoverTree* tree = MakeTree<THoverTree>();
      if (Walk == "Tree_BaseFolder") return {tree, [this, tree] { tree->BaseFolder()->SetIdList(ShareList.get()); }};
      tree->BaseFolder()->SetIdList(ShareList.get());
      if (Walk == "Tree_SelectedLocation")
        return {tree, [this, tree] { tree->SelectedLocation()->SetIdList(EncoreList.get()); }};
      if (Walk == "Tree_RefreshNodes") {
        tree->SelectedLocation()->SetIdList(EncoreList.get());
        return {tree, [tree] { tree->RefreshNodes(); }};
      }
      TTreeNode* live = tree->Items()->GetFirstNode()->GetFirstChild();
      while (live && live->Text() != "Live") live = live->getNextSibling();
      EXPECT_TRUE(live && !live->Expanded());
      if (Walk == "Tree_Expand") return {tree, [live] { live->Expand(false); }};
      // A drag rests on Live: the tree's hover opens it.
      const TRect rect = live->DisplayRect(true);
      const TPoint point{(rect.Left + rect.Right) / 2, (rect.Top + rect.Bottom) / 2};
      tree->DragAutoScroll(point);
      App.RunFor(ShellHoverTime() + 100);
      return {tree, [tree, point] { tree->DragAutoScroll(point); }};
    }
    if (Walk.rfind("List", 0) == 0) {
      TFcShellList* list = MakeList();
      if (Walk == "List_Folder") return {list, [this, list] { list->Folder()->SetIdList(ShareList.get()); }};
      list->Folder()->SetIdList(ShareList.get());
      return {list, [list] { list->RefreshList(); }};
    }
    TFcShellCombo* combo = MakeCombo();
    if (Walk == "Combo_SelectedLocation")
      return {combo, [this, combo] { combo->SelectedLocation()->SetIdList(EncoreList.get()); }};
    combo->SelectedLocation()->SetIdList(EncoreList.get());
    return {combo, [combo] { combo->Fill(); }};
  }
  // The calls on the share that Walk makes when it answers them all.
  int CountCalls(const std::string& Walk) {
    NewForm();
    const TStage stage = Prepare(Walk);
    Show();
    App.Files().StallFromCall(Share.string(), 0);
    stage.Walk();
    const int calls = App.Files().Calls();
    EXPECT_TRUE(App.Files().Looks().empty()) << "the share answered every call";
    Form.reset();
    App.RunFor(100);
    return calls;
  }
  void End(TEnd How, TControl* Control) {
    switch (How) {
      case TEnd::FreeControl: delete Control; break;
      case TEnd::FreeForm: Form.reset(); break;
      case TEnd::CloseForm:
        // The form frees itself once the message its close posts is handled: in the wait.
        Form->OnClose = [](TObject*, TCloseAction& Action) { Action = caFree; };
        Form.release()->Close();
        break;
    }
  }
  // Runs the walk with the share stalled from its Call-th call, the control ended a second into
  // the wait; then the share answers and the program runs on.
  void RunStalledFrom(const TRow& Row, int Call) {
    NewForm();
    const TStage stage = Prepare(Row.Walk);
    Show();
    App.Files().StallFromCall(Share.string(), Call);
    bool ended = false;
    auto timer = Once(1000, [&] {
      ended = true;
      End(Row.End, stage.Control);
    });
    bool gone = false;
    try {
      stage.Walk();
    } catch (const os::EGoneDuringWait&) {
      gone = true;
    }
    EXPECT_EQ(gone, ended) << (ended ? "the control went during the walk, which ends there"
                                     : "nothing waited after the stall: the walk finishes");
    EXPECT_EQ(App.Files().Calls(), Call) << "the walk went as far as the call the share holds";
    Answer();
    // The control ends now if it did not during the walk.
    App.RunFor(1100);
    EXPECT_TRUE(ended);
    if (Form) {
      EXPECT_EQ(Form->ControlCount(), 0);
    }
    Form.reset();
    App.RunFor(100);
  }

  const fs::path Share = Home / "share";
  shell::TIdListPtr ShareList, EncoreList;
};

// Each stall costs the quick wait for a file (os::kQuickAnswerMs) in real time, so each K is run
// with one end under each rule, not with all three: the rows of a walk and a rule share the
// calls out, the end of K turning with K, and the two rules take different ends of each K.
TEST_P(StalledAtEachCallTest, TheWalkEndsWhereItsControlWentWhicheverCallItWaitsAt) {
  const TRow row = GetParam();
  const int calls = CountCalls(row.Walk);
  ASSERT_GT(calls, 0) << "the walk looks at the share";
  const int first = 1 + (static_cast<int>(row.End) + (row.Rule == test::TMayBlock::Every ? 1 : 0)) % kEnds;
  for (int call = first; call <= calls; call += kEnds) {
    SCOPED_TRACE("stalled from call " + std::to_string(call) + " of " + std::to_string(calls));
    RunStalledFrom(row, call);
    if (HasFailure()) return;
  }
}

std::vector<TRow> Rows() {
  const std::vector<std::string> walks{"Tree_BaseFolder", "Tree_SelectedLocation", "Tree_RefreshNodes", "Tree_Expand", "Tree_HoverExpand",
                                       "List_Folder",     "List_RefreshList",      "Combo_SelectedLocation", "Combo_Fill"};
  std::vector<TRow> rows;
  for (const std::string& walk : walks)
    for (TEnd end : {TEnd::FreeControl, TEnd::FreeForm, TEnd::CloseForm})
      for (test::TMayBlock rule : {test::TMayBlock::Stalled, test::TMayBlock::Every}) rows.push_back(TRow{walk, end, rule});
  return rows;
}

INSTANTIATE_TEST_SUITE_P(Walks, StalledAtEachCallTest, testing::ValuesIn(Rows()),
                         [](const testing::TestParamInfo<TRow>& Info) {
                           return Info.param.Walk + "_" + EndName(Info.param.End) + "_" + RuleName(Info.param.Rule);
                         });

}  // namespace
