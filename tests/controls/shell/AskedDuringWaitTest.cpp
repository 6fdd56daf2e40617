// What the program asks of a shell tree, list or combo while the control itself waits for a
// share that does not answer: each control, each of its calls that waits, each request a timer
// makes a second into that wait (another location, another base folder, a refresh, other
// options, another filter, or the control or its form freed). Nothing reads what the request
// freed (the tests run under AddressSanitizer), and after the wait the control shows the latest
// request; a control freed meanwhile ends its call silently (os::EGoneDuringWait). Then linked
// controls: the location asked last of any of them is the one all show. Time is virtual.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "controls/shell/FcShellCtrls.h"
#include "platform/os/FileCalls.h"
#include "tests/controls/shell/ShellControlsFixture.h"

namespace {

namespace fs = std::filesystem;

enum class TAsk { Location, BaseFolder, Refresh, Options, Filter, FreeControl, FreeForm, CloseForm };

std::string AskName(TAsk Ask) {
  switch (Ask) {
    case TAsk::Location: return "Location";
    case TAsk::BaseFolder: return "BaseFolder";
    case TAsk::Refresh: return "Refresh";
    case TAsk::Options: return "Options";
    case TAsk::Filter: return "Filter";
    case TAsk::FreeControl: return "FreeControl";
    case TAsk::FreeForm: return "FreeForm";
    case TAsk::CloseForm: return "CloseForm";
  }
  return {};
}

// Set with Value turned on or off.
template <class TOptions, class TOption>
TOptions Toggled(TOptions Set, TOption Value) {
  return Set.Contains(Value) ? Set - TOptions{Value} : Set + TOptions{Value};
}

// One row: the control, its call that waits, and what the timer asks during the wait.
struct TRow {
  std::string Control;
  std::string Call;
  TAsk Ask;
};

std::string RowName(const testing::TestParamInfo<TRow>& Info) {
  return Info.param.Control + "_" + Info.param.Call + "_" + AskName(Info.param.Ask);
}
void PrintTo(const TRow& Row, std::ostream* Out) { *Out << Row.Control << " " << Row.Call << " " << AskName(Row.Ask); }

// The home holds "share" (a share of its own: the folder Live, two songs and a hidden one) and
// the folder "late" appears in the home and a song "late.mp3" in the share when a refresh is
// asked.
class ShareAtHome : public shelltest::ShellControlsTest {
 protected:
  ShareAtHome() {
    fs::create_directories(Share / "Live");
    shelltest::Touch(Share / "s1.mp3", 10);
    shelltest::Touch(Share / "s2.wav", 10);
    shelltest::Touch(Share / ".hidden.mp3", 10);
    HomeList = Parse(Home);
    ShareList = Parse(Share);
    LiveList = Parse(Share / "Live");
    MusicList = Parse(Home / "Music");
  }
  ~ShareAtHome() override {
    App.Files().AnswerAll();
    os::WaitForFileCalls(10000);
  }

  // The share stops answering: every look at it, or (Facts false) only at its contents.
  void Stall(bool Facts) { App.Files().Stall(Share.string(), Facts); }
  // The share answers again, every call on it over: what was held runs on an answering share.
  void Answer() {
    App.Files().AnswerAll();
    os::WaitForFileCalls(10000);
  }
  // Makes the call that waits, a timer making the row's request (Asks, or freeing Control or
  // its form) a second into the wait; then the share answers and what was held runs. False when
  // the row freed the control: the call ended where its control went (os::EGoneDuringWait), and
  // nothing is left to look at.
  bool Run(TAsk Ask, TControl* Control, const std::function<void()>& Waits, const std::function<void()>& Asks) {
    bool asked = false;
    auto timer = Once(1000, [&] {
      asked = true;
      if (Ask == TAsk::FreeControl) delete Control;
      else if (Ask == TAsk::FreeForm) Form.reset();
      else if (Ask == TAsk::CloseForm) CloseForm();
      else Asks();
    });
    bool finished = true;
    try {
      Waits();
    } catch (const os::EGoneDuringWait&) {
      finished = false;
    }
    EXPECT_TRUE(asked) << "the request came during the wait";
    Answer();
    App.RunFor(100);
    if (!Frees(Ask)) {
      EXPECT_TRUE(finished);
      return true;
    }
    EXPECT_FALSE(finished) << "the call ends where its control went";
    if (Form) {
      EXPECT_EQ(Form->ControlCount(), 0);
    }
    return false;
  }
  std::string PathOf(LPCITEMIDLIST List) { return ShellGetPathFromIdList(List); }
  // Closes the form, which frees itself once the message it posts is handled (as a form the
  // session's end closes): in the wait under way.
  void CloseForm() {
    Form->OnClose = [](TObject*, TCloseAction& Action) { Action = caFree; };
    Form.release()->Close();
  }
  static bool Frees(TAsk Ask) { return Ask == TAsk::FreeControl || Ask == TAsk::FreeForm || Ask == TAsk::CloseForm; }
  void MakeLate() {
    fs::create_directories(Home / "late");
    shelltest::Touch(Share / "late.mp3", 10);
  }

  const fs::path Share = Home / "share";
  shell::TIdListPtr HomeList, ShareList, LiveList, MusicList;
};

class AskedDuringWaitTest : public ShareAtHome, public testing::WithParamInterface<TRow> {};

// Every call of Control that waits with every request asked, the control or its form freed too.
std::vector<TRow> Table(const std::string& Control, const std::vector<std::string>& Calls, std::vector<TAsk> Asks) {
  Asks.insert(Asks.end(), {TAsk::FreeControl, TAsk::FreeForm, TAsk::CloseForm});
  std::vector<TRow> rows;
  for (const std::string& call : Calls)
    for (TAsk ask : Asks) rows.push_back(TRow{Control, call, ask});
  return rows;
}

// ---- the tree ----

class TreeRows : public AskedDuringWaitTest {
 protected:
  static std::vector<std::string> Children(TTreeNode* Node) {
    std::vector<std::string> names;
    for (TTreeNode* n = Node->GetFirstChild(); n; n = n->getNextSibling()) names.push_back(n->Text());
    return names;
  }
};

TEST_P(TreeRows, TheLatestRequestIsShownAndNothingFreedIsRead) {
  const TRow row = GetParam();
  TFcShellTree* tree = MakeTree();
  Show();
  std::function<void()> call;
  if (row.Call == "SelectedLocation") {
    // The walk down to share/Live waits for the share's folders.
    tree->BaseFolder()->SetIdList(HomeList.get());
    Stall(false);
    call = [&] { tree->SelectedLocation()->SetIdList(LiveList.get()); };
  } else if (row.Call == "BaseFolder") {
    // The home's listing waits for the share's facts.
    Stall(true);
    call = [&] { tree->BaseFolder()->SetIdList(HomeList.get()); };
  } else if (row.Call == "RefreshNodes") {
    tree->BaseFolder()->SetIdList(HomeList.get());
    tree->SelectedLocation()->SetIdList(LiveList.get());
    Stall(false);
    call = [&] { tree->RefreshNodes(); };
  } else {
    // Watching the filled folders looks at the share.
    tree->BaseFolder()->SetIdList(HomeList.get());
    tree->SelectedLocation()->SetIdList(LiveList.get());
    Stall(true);
    call = [&] { tree->SetOptions(tree->Options() + TFcShellTreeOptions{stoDynamicRefresh}); };
  }
  const bool stays = Run(row.Ask, tree, call, [&] {
    switch (row.Ask) {
      case TAsk::Location: tree->SelectedLocation()->SetIdList(MusicList.get()); break;
      case TAsk::BaseFolder: tree->BaseFolder()->SetIdList(MusicList.get()); break;
      case TAsk::Refresh:
        MakeLate();
        tree->RefreshNodes();
        break;
      case TAsk::Options: tree->SetOptions(Toggled(tree->Options(), stoDynamicRefresh)); break;
      default: break;
    }
  });
  if (!stays) return;
  TTreeNode* root = tree->Items()->GetFirstNode();
  ASSERT_NE(root, nullptr);
  ASSERT_NE(tree->Selected(), nullptr);
  EXPECT_EQ(PathOf(tree->SelectedLocation()->GetIdList()), tree->SelectedPathName()) << "the selection and its location go together";
  switch (row.Ask) {
    case TAsk::Location:
      EXPECT_EQ(tree->SelectedPathName(), (Home / "Music").string());
      break;
    case TAsk::BaseFolder:
      EXPECT_EQ(root->Text(), "Music");
      EXPECT_EQ(tree->Selected(), root);
      EXPECT_EQ(Children(root), std::vector<std::string>{"Albums"});
      break;
    case TAsk::Refresh: {
      const std::vector<std::string> names = Children(root);
      EXPECT_EQ(std::count(names.begin(), names.end(), "late"), 1) << ::testing::PrintToString(names);
      EXPECT_EQ(std::count(names.begin(), names.end(), "share"), 1) << ::testing::PrintToString(names);
      break;
    }
    case TAsk::Options:
      EXPECT_EQ(tree->WatchCount() > 0, tree->Options().Contains(stoDynamicRefresh));
      break;
    default: break;
  }
}

INSTANTIATE_TEST_SUITE_P(Tree, TreeRows, testing::ValuesIn(Table("Tree", {"SelectedLocation", "BaseFolder", "RefreshNodes", "Options"}, {TAsk::Location, TAsk::BaseFolder, TAsk::Refresh, TAsk::Options})), RowName);

// ---- the list ----

class ListRows : public AskedDuringWaitTest {};

TEST_P(ListRows, TheLatestRequestIsShownAndNothingFreedIsRead) {
  const TRow row = GetParam();
  TFcShellList* list = MakeList();
  Show();
  std::function<void()> call;
  if (row.Call == "Folder") {
    list->Folder()->SetIdList(HomeList.get());
    Stall(true);
    call = [&] { list->Folder()->SetIdList(ShareList.get()); };
  } else {
    // The list shows the share when it stops answering.
    list->Folder()->SetIdList(ShareList.get());
    Stall(true);
    if (row.Call == "FileFilter") call = [&] { list->SetFileFilter("*.mp3"); };
    else if (row.Call == "RefreshList") call = [&] { list->RefreshList(); };
    else call = [&] { list->SetOptions(list->Options() - TFcShellListOptions{sloShowHidden}); };
  }
  const bool stays = Run(row.Ask, list, call, [&] {
    switch (row.Ask) {
      case TAsk::Location: list->Folder()->SetIdList(MusicList.get()); break;
      case TAsk::Refresh:
        MakeLate();
        list->RefreshList();
        break;
      case TAsk::Options: list->SetOptions(Toggled(list->Options(), sloShowHidden)); break;
      case TAsk::Filter: list->SetFileFilter("*.wav"); break;
      default: break;
    }
  });
  if (!stays) return;
  const std::vector<std::string> names = Names(list);
  EXPECT_EQ(PathOf(list->ShownIdList()), list->Folder()->GetPathName()) << "the folder asked is the one shown";
  if (row.Ask == TAsk::Location) {
    EXPECT_EQ(list->Folder()->GetPathName(), (Home / "Music").string());
    // The filter asked for the share holds for Music.
    const std::vector<std::string> music = list->FileFilter().empty()
                                               ? std::vector<std::string>{"Albums", "A.MP3", "b.mp3", "c.txt", "d.wav"}
                                               : std::vector<std::string>{"Albums", "A.MP3", "b.mp3"};
    EXPECT_EQ(names, music);
    return;
  }
  EXPECT_EQ(list->Folder()->GetPathName(), Share.string());
  EXPECT_EQ(list->FillError(), "") << "the share answers again";
  EXPECT_EQ(std::count(names.begin(), names.end(), "Live"), 1) << ::testing::PrintToString(names);
  const bool hidden = std::count(names.begin(), names.end(), ".hidden.mp3") == 1;
  switch (row.Ask) {
    case TAsk::Refresh:
      EXPECT_EQ(std::count(names.begin(), names.end(), "late.mp3"), 1) << ::testing::PrintToString(names);
      break;
    case TAsk::Options:
      EXPECT_EQ(hidden, list->Options().Contains(sloShowHidden)) << ::testing::PrintToString(names);
      break;
    case TAsk::Filter:
      EXPECT_EQ(names, (std::vector<std::string>{"Live", "s2.wav"}));
      break;
    default: break;
  }
}

INSTANTIATE_TEST_SUITE_P(List, ListRows, testing::ValuesIn(Table("List", {"Folder", "FileFilter", "RefreshList", "Options"}, {TAsk::Location, TAsk::Refresh, TAsk::Options, TAsk::Filter})), RowName);

// ---- the combo ----

class ComboRows : public AskedDuringWaitTest {};

TEST_P(ComboRows, TheLatestRequestIsShownAndNothingFreedIsRead) {
  const TRow row = GetParam();
  TFcShellCombo* combo = MakeCombo();
  Show();
  std::function<void()> call;
  // On its way down to share/Live the combo looks at the share.
  if (row.Call == "SelectedLocation") {
    Stall(true);
    call = [&] { combo->SelectedLocation()->SetIdList(LiveList.get()); };
  } else {
    combo->SelectedLocation()->SetIdList(LiveList.get());
    Stall(true);
    call = [&] { combo->Fill(); };
  }
  const TFcShellComboOptions options = Toggled(combo->Options(), scoNonFilesystemAncestors);
  const bool stays = Run(row.Ask, combo, call, [&] {
    switch (row.Ask) {
      case TAsk::Location: combo->SelectedLocation()->SetIdList(MusicList.get()); break;
      case TAsk::Refresh: combo->Fill(); break;
      case TAsk::Options: combo->SetOptions(options); break;
      default: break;
    }
  });
  if (!stays) return;
  const fs::path shown = row.Ask == TAsk::Location ? Home / "Music" : Share / "Live";
  EXPECT_EQ(combo->SelectedLocation()->GetPathName(), shown.string());
  EXPECT_EQ(SelectedEntryPath(combo), shown.string());
  EXPECT_EQ(Entries(combo), EntriesFor(shown)) << "each entry once";
  if (row.Ask == TAsk::Options) {
    EXPECT_EQ(combo->Options(), options);
  }
}

INSTANTIATE_TEST_SUITE_P(Combo, ComboRows, testing::ValuesIn(Table("Combo", {"SelectedLocation", "Fill"}, {TAsk::Location, TAsk::Refresh, TAsk::Options})), RowName);

// The tree walks a copy of the list it is asked to select: the caller's list, rewritten while
// the walk waits for the share (as a list freed and its memory used again would be), changes
// nothing; the walk goes on once the share answers and selects what was asked.
TEST_F(ShareAtHome, TheTreeWalksItsOwnCopyOfTheListItIsAskedToSelect) {
  auto* tree = new TFcShellTree(Form.get());
  tree->SetParent(Form.get());
  tree->SetBounds(8, 8, 200, 380);
  Show();
  tree->BaseFolder()->SetIdList(HomeList.get());
  shell::TIdListPtr albums = Parse(Home / "Music" / "Albums");
  std::vector<BYTE> callers(std::max(ILGetSize(albums.get()), ILGetSize(LiveList.get())));
  std::memcpy(callers.data(), LiveList.get(), ILGetSize(LiveList.get()));
  Stall(false);
  auto rewrite = Once(1000, [&] {
    std::memcpy(callers.data(), albums.get(), ILGetSize(albums.get()));
    App.Files().AnswerAll();
  });
  tree->SelectIdList(reinterpret_cast<LPCITEMIDLIST>(callers.data()));
  EXPECT_FALSE(rewrite->Enabled());
  EXPECT_EQ(tree->SelectedPathName(), (Share / "Live").string());
}

// ---- linked controls ----

// Linked controls (a list with its combo or tree, a combo with its tree, or all three) while one
// of them walks into the share: a timer asks one control for Documents at 1 s, another for
// Music at 2 s. All show Music, the folder asked last, whichever control was asked; what the
// walk hands on after its wait (the echo of an older request) changes nothing, and a list
// fills once, with Music. In the rows Again, the control asked at 2 s is asked for the folder
// it names already (the one the walk goes to, or the one it showed before it): its locator does
// not change, and still that folder is the one asked last, which all show (a request of another
// control held or a walk going elsewhere notwithstanding).
struct TLinkedRow {
  std::string Controls;  // the controls, the first one named linked to the others
  std::string Waiter;    // "List": the list fills the share; "Tree": the tree walks down to
                         // share/Live; "TreeSelects": the tree selects the share, its list fills it
  std::string First;     // asked for Documents at 1 s ("": nothing is asked then)
  std::string Last;      // asked at 2 s
  std::string Again;     // "": Last is asked for Music; else the folder of the home ("." the home
                         // itself) that Last names already at 2 s, and is asked for again
};

void PrintTo(const TLinkedRow& Row, std::ostream* Out) {
  *Out << Row.Controls << ", " << Row.Waiter << " waits, " << Row.First << " then " << Row.Last << " "
       << (Row.Again.empty() ? "Music" : Row.Again + " again");
}

class LinkedRows : public ShareAtHome, public testing::WithParamInterface<TLinkedRow> {};

TEST_P(LinkedRows, TheLocationAskedLastOfAnyLinkedControlIsTheOneAllShow) {
  const TLinkedRow row = GetParam();
  const bool hasList = row.Controls.find("List") != std::string::npos;
  const bool hasTree = row.Controls.find("Tree") != std::string::npos;
  const bool hasCombo = row.Controls.find("Combo") != std::string::npos;
  TFcShellList* list = hasList ? MakeList() : nullptr;
  TFcShellCombo* combo = hasCombo ? MakeCombo() : nullptr;
  TFcShellTree* tree = nullptr;
  if (hasTree) {
    tree = new TFcShellTree(Form.get());
    tree->SetParent(Form.get());
    tree->SetBounds(8, 40, 200, 340);
    tree->SetOptions(tree->Options() - TFcShellTreeOptions{stoDynamicRefresh});
    if (list) tree->SetShellList(list);
  }
  if (list) list->SetBounds(220, 40, 400, 340);
  if (combo && tree) combo->SetShellTree(tree);
  else if (combo) combo->SetShellList(list);
  Show();
  if (tree) tree->BaseFolder()->SetIdList(HomeList.get());
  App.RunFor(100);
  const fs::path shown = row.Again.empty() ? Home / "Music" : row.Again == "." ? Home : Home / row.Again;
  shell::TIdListPtr documents = Parse(Home / "Documents");
  shell::TIdListPtr shownList = Parse(shown);
  auto locator = [&](const std::string& Who) {
    return Who == "List" ? list->Folder() : Who == "Tree" ? tree->SelectedLocation() : combo->SelectedLocation();
  };
  std::unique_ptr<TTimer> first;
  if (!row.First.empty()) first = Once(1000, [&] { locator(row.First)->SetIdList(documents.get()); });
  auto last = Once(2000, [&] {
    if (!row.Again.empty()) {
      EXPECT_EQ(locator(row.Last)->GetPathName(), shown.string()) << row.Last << " names it already";
    }
    locator(row.Last)->SetIdList(shownList.get());
  });
  Stall(false);
  int fills = 0;
  if (list) list->OnFillStart = [&fills](TObject*) { ++fills; };
  if (row.Waiter == "List") list->Folder()->SetIdList(ShareList.get());
  else if (row.Waiter == "Tree") tree->SelectedLocation()->SetIdList(LiveList.get());
  else tree->SelectIdList(ShareList.get());
  EXPECT_FALSE((first && first->Enabled()) || last->Enabled()) << "all asked during the wait";
  Answer();
  fills = 0;
  App.RunFor(100);
  if (list) {
    const std::map<fs::path, std::vector<std::string>> names{
        {Home / "Music", {"Albums", "A.MP3", "b.mp3", "c.txt", "d.wav"}},
        {Share, {"Live", ".hidden.mp3", "s1.mp3", "s2.wav"}},
        {Share / "Live", {}},
        {Home, {"Desktop", "Documents", "Music", "share"}}};
    EXPECT_EQ(list->Folder()->GetPathName(), shown.string());
    EXPECT_EQ(PathOf(list->ShownIdList()), shown.string());
    EXPECT_EQ(Names(list), names.at(shown));
    EXPECT_EQ(fills, 1) << "only the folder asked last is filled";
  }
  if (combo) {
    EXPECT_EQ(combo->SelectedLocation()->GetPathName(), shown.string());
    EXPECT_EQ(SelectedEntryPath(combo), shown.string());
  }
  if (tree) {
    EXPECT_EQ(tree->SelectedPathName(), shown.string());
    EXPECT_EQ(tree->SelectedLocation()->GetPathName(), shown.string());
  }
}

INSTANTIATE_TEST_SUITE_P(Linked, LinkedRows,
                         testing::Values(TLinkedRow{"List+Combo", "List", "List", "Combo", ""},
                                         TLinkedRow{"List+Combo", "List", "Combo", "List", ""},
                                         TLinkedRow{"List+Tree", "List", "List", "Tree", ""},
                                         TLinkedRow{"List+Tree", "List", "Tree", "List", ""},
                                         TLinkedRow{"List+Tree", "Tree", "List", "Tree", ""},
                                         TLinkedRow{"List+Tree", "Tree", "Tree", "List", ""},
                                         TLinkedRow{"Tree+Combo", "Tree", "Tree", "Combo", ""},
                                         TLinkedRow{"Tree+Combo", "Tree", "Combo", "Tree", ""},
                                         TLinkedRow{"Tree+List+Combo", "TreeSelects", "List", "Combo", ""},
                                         // asked for the folder it names already
                                         TLinkedRow{"List+Combo", "List", "Combo", "List", "share"},
                                         TLinkedRow{"List+Combo", "List", "List", "Combo", "share"},
                                         TLinkedRow{"List+Tree", "List", "Tree", "List", "share"},
                                         TLinkedRow{"List+Tree", "List", "List", "Tree", "share"},
                                         TLinkedRow{"List+Tree", "Tree", "Tree", "List", "."},
                                         TLinkedRow{"List+Tree", "Tree", "List", "Tree", "share/Live"},
                                         TLinkedRow{"List+Tree", "Tree", "", "List", "."},
                                         TLinkedRow{"Tree+Combo", "Tree", "Tree", "Combo", "."},
                                         TLinkedRow{"Tree+Combo", "Tree", "Combo", "Tree", "share/Live"},
                                         TLinkedRow{"Tree+Combo", "Tree", "", "Combo", "."},
                                         TLinkedRow{"Tree+List+Combo", "TreeSelects", "List", "Combo", "."},
                                         TLinkedRow{"Tree+List+Combo", "TreeSelects", "Combo", "List", "share"},
                                         TLinkedRow{"Tree+List+Combo", "TreeSelects", "List", "Tree", "share"},
                                         TLinkedRow{"Tree+List+Combo", "TreeSelects", "Combo", "Tree", "share"}),
                         [](const testing::TestParamInfo<TLinkedRow>& Info) {
                           const TLinkedRow& row = Info.param;
                           std::string name = row.Controls + "_" + row.Waiter + "Waits_" + row.First +
                                              (row.First.empty() ? "" : "Then") + row.Last + (row.Again.empty() ? "" : "Again");
                           std::replace(name.begin(), name.end(), '+', '_');
                           return name;
                         });

// A combo that counts the entries it makes: a fill makes them anew.
class TCountingCombo : public TFcShellCombo {
 public:
  using TFcShellCombo::TFcShellCombo;
  int Added = 0;

 protected:
  bool DoAddItem(IShellFolder* Folder, LPCITEMIDLIST ParentIdList, int Level, SFGAOF Attributes,
                 LPCITEMIDLIST Item) override {
    ++Added;
    return TFcShellCombo::DoAddItem(Folder, ParentIdList, Level, Attributes, Item);
  }
};

// Linked controls that all show the home, nothing held: each control set, by each of its
// setters, to the location they show asks nothing. The list does not fill again, the combo
// makes no entries anew, and the tree does not walk to its root again (which would open it
// where the user closed it).
TEST_F(ShareAtHome, ALinkedControlSetToTheLocationAllShowAsksNothing) {
  TFcShellList* list = MakeList();
  auto* combo = new TCountingCombo(Form.get());
  combo->SetParent(Form.get());
  combo->SetBounds(8, 8, 300, 22);
  auto* tree = new TFcShellTree(Form.get());
  tree->SetParent(Form.get());
  tree->SetBounds(8, 40, 200, 340);
  tree->SetOptions(tree->Options() - TFcShellTreeOptions{stoDynamicRefresh});
  tree->SetShellList(list);
  combo->SetShellTree(tree);
  list->SetBounds(220, 40, 400, 340);
  Show();
  tree->BaseFolder()->SetIdList(HomeList.get());
  App.RunFor(100);
  ASSERT_EQ(list->Folder()->GetPathName(), Home.string());
  ASSERT_EQ(combo->SelectedLocation()->GetPathName(), Home.string());
  TTreeNode* root = tree->Items()->GetFirstNode();
  ASSERT_TRUE(root && tree->Selected() == root);
  root->Collapse(false);
  int fills = 0;
  list->OnFillStart = [&fills](TObject*) { ++fills; };
  combo->Added = 0;
  TFcShellLocator home;
  home.SetIdList(HomeList.get());
  const std::vector<std::pair<std::string, std::function<void()>>> setters{
      {"list SetFolder", [&] { list->SetFolder(&home); }},
      {"list Folder SetIdList", [&] { list->Folder()->SetIdList(HomeList.get()); }},
      {"list Folder SetPathName", [&] { list->Folder()->SetPathName(Home.string()); }},
      {"tree SetSelectedLocation", [&] { tree->SetSelectedLocation(&home); }},
      {"tree SelectedLocation SetIdList", [&] { tree->SelectedLocation()->SetIdList(HomeList.get()); }},
      {"combo SetSelectedLocation", [&] { combo->SetSelectedLocation(&home); }},
      {"combo SelectedLocation SetIdList", [&] { combo->SelectedLocation()->SetIdList(HomeList.get()); }},
  };
  for (const auto& [name, set] : setters) {
    auto timer = Once(100, set);
    App.RunFor(300);
    EXPECT_EQ(fills, 0) << name;
    EXPECT_EQ(combo->Added, 0) << name;
    EXPECT_FALSE(root->Expanded()) << name;
    EXPECT_EQ(tree->Selected(), root) << name;
  }
}

}  // namespace
