// The shell dialogs on a temporary home: the folder dialog's and the open dialog's forms read
// from their definitions, driven by keys as a user would, the settings carried between runs,
// the re-entry guards, and the runner that answers in place of the forms.
#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "controls/shell/FcShellDialogs.h"
#include "platform/classes/Filer.h"
#include "platform/os/FileCalls.h"
#include "platform/os/WaitLoop.h"
#include "platform/rtl/Files.h"
#include "platform/shell/Namespace.h"
#include "platform/shell/Registry.h"
#include "tests/controls/shell/ShellControlsFixture.h"
#include "tests/platform/os/SlowFiles.h"
#include "tests/support/HeadlessApp.h"
#include "tests/support/InputDriver.h"
#include "tests/support/ScriptedAnswers.h"
#include "tests/support/Snapshot.h"
#include "platform/controls/ExtCtrls.h"

namespace {

namespace fs = std::filesystem;

class TDialogForm : public TForm {
 public:
  using TForm::TForm;
  TFcOpenDialog* FcOpenDialog1 = nullptr;
  TFcSelectFolderDialog* FcSelectFolderDialog1 = nullptr;
};

const classes::TPublished<TDialogForm, TForm> DialogFormInfo([](auto& p) {
  p.Field("FcOpenDialog1", &TDialogForm::FcOpenDialog1);
  p.Field("FcSelectFolderDialog1", &TDialogForm::FcSelectFolderDialog1);
});

void Touch(const fs::path& Path) { std::ofstream(Path) << "x"; }

// The dialogs as the main window's definition sets them, on a home whose Music holds four
// audio files, a text file and a folder Live; the registry and the current directory are the
// test's own.
class ShellDialogsTest : public test::HeadlessTest {
 protected:
  ShellDialogsTest() : Form(std::make_unique<TDialogForm>(nullptr)) {
    ReadComponentText(Form.get(), R"(object DialogForm: TDialogForm
  object FcOpenDialog1: TFcOpenDialog
    Filter = #38899#39057#25991#20214'(*.mp3;*.wma;*.wav;*.mid)|*.mp3;*.wma;*.wav;*.mid'
    Options = [osoAllowMultiselect, osoHideReadOnly, osoAllowTree, osoShowHints, osoOleDrag, osoOleDrop, osoShowHidden]
  end
  object FcSelectFolderDialog1: TFcSelectFolderDialog
  end
end
)");
    Home = fs::path(App.ExeDir()) / "home";
    Music = Home / "Music";
    fs::create_directories(Music / "Live");
    fs::create_directories(Home / "Desktop");
    for (const char* name : {"a.mp3", "b.wav", "c.mid", "d.wma", "notes.txt"}) Touch(Music / name);
    shell::NamespaceEnvironment env;
    env.home = Home.string();
    env.desktop = (Home / "Desktop").string();
    env.documents = Home.string();
    env.music = Music.string();
    env.sendTo = (Home / "SendTo").string();
    env.user = "user";
    // Music is a mount of its own, so the way to it does not pass through the machine's /tmp.
    env.mounts = std::vector<shell::MountEntry>{{"/", "ext4", "/dev/sda1", false},
                                                {Music.string(), "ext4", "/dev/sdb1", false}};
    shell::SetNamespaceEnvironment(env);
    if (const char* old = getenv("XDG_CONFIG_HOME")) OldConfig = old;
    setenv("XDG_CONFIG_HOME", (fs::path(App.ExeDir()) / "config").c_str(), 1);
    OldDir = GetCurrentDir();
    SetCurrentDir(Music.string());
  }
  ~ShellDialogsTest() override {
    fc::SetShellDialogRunner(nullptr);
    Form.reset();
    SetCurrentDir(OldDir);
    if (OldConfig.empty()) unsetenv("XDG_CONFIG_HOME");
    else setenv("XDG_CONFIG_HOME", OldConfig.c_str(), 1);
    shell::SetNamespaceEnvironment({});
  }

  // Calls Tick(n) every 50 ms of the program's clock (n = 1, 2 ...) while a dialog runs.
  std::unique_ptr<TTimer> Ticker(std::function<void(int)> Tick) {
    auto timer = std::make_unique<TTimer>(nullptr);
    timer->SetInterval(50);
    auto count = std::make_shared<int>(0);
    timer->OnTimer = [Tick, count](TObject*) { Tick(++*count); };
    return timer;
  }
  gdi::TSurface Picture(TCustomForm* Form) { return App.Presenter().Snapshot(Form->Handle()); }
  // Compares with the kept picture. Kept pictures are made only on the kept fonts: elsewhere,
  // without one, the picture is written to <Name>.actual.png for a look and the check skipped.
  void ExpectPicture(const gdi::TSurface& Actual, const std::string& Name) {
    const fs::path kept = fs::path(OSTROVEL_SOURCE_DIR) / "tests/data/snapshots" / (Name + ".png");
    if (!fs::exists(kept) && !test::SameFontsAsSnapshots()) {
      test::SavePng(Actual, OldDir + "/" + Name + ".actual.png");
      Skipped.push_back(Name);
      return;
    }
    EXPECT_TRUE(test::MatchesSnapshot(Actual, Name, 24, 2500));
  }
  void SkipUnkeptPictures() {
    if (!Skipped.empty()) GTEST_SKIP() << "no kept picture on these fonts yet: " << Skipped.front();
  }
  std::vector<std::string> Skipped;

  std::unique_ptr<TDialogForm> Form;
  test::TInputDriver Input;
  fs::path Home, Music;
  std::string OldConfig, OldDir;
  shelltest::TMachineDeviceNoticesOff DeviceNoticesOff;
};

// ---- the folder dialog ----

TEST_F(ShellDialogsTest, TheFolderDialogWalksToMusicByKeysAndReturnsItsPath) {
  TFcSelectFolderDialog* dialog = Form->FcSelectFolderDialog1;
  std::string caption, status, roots;
  TCursor cursorShown = crHourGlass;
  dialog->OnFormShow = [&](TObject*) { cursorShown = Screen->Cursor(); };
  dialog->OnFormClose = [&](TObject* Sender) {
    auto* form = static_cast<TFcSelectFolderForm*>(Sender);
    caption = form->Caption();
    status = form->FcStatusBar1->SimpleCaption();
    TTreeNode* root = form->ShellTree->Items()->GetFirstNode();
    roots = root ? root->Text() + ":" : "";
    for (TTreeNode* n = root ? root->GetFirstChild() : nullptr; n; n = n->getNextSibling()) roots += " " + n->Text();
  };
  Input.Wait(50);
  Input.Key(VK_HOME);
  Input.Key(VK_DOWN);    // Home
  Input.Key(VK_RIGHT);   // open it
  Input.Key(VK_DOWN);    // Desktop
  Input.Key(VK_DOWN);    // Music
  Input.Wait(50);
  Input.Key(VK_RETURN);  // OK
  ASSERT_TRUE(dialog->Execute());
  EXPECT_EQ(caption, "Browse for Folder");
  EXPECT_EQ(roots, "Desktop: Home Computer");
  EXPECT_EQ(dialog->GetSelectedPathName(), Music.string());
  EXPECT_EQ(status, Music.string()) << "the whole path fits";
  EXPECT_EQ(cursorShown, crDefault) << "the default cursor while the form shows";
  EXPECT_EQ(Screen->Cursor(), crDefault);
  EXPECT_FALSE(dialog->Busy());

  // Cancel keeps the folder chosen before.
  Input.Wait(50);
  Input.Key(VK_HOME);
  Input.Key(VK_ESCAPE);
  EXPECT_FALSE(dialog->Execute());
  EXPECT_EQ(dialog->GetSelectedPathName(), Music.string());

  // Computer has no path. The run opens at Music, its parents open.
  Input.Wait(50);
  Input.Key(VK_HOME);
  Input.Key(VK_DOWN);
  Input.Key(VK_LEFT);  // Home closed
  Input.Key(VK_DOWN);
  Input.Wait(50);
  Input.Key(VK_RETURN);
  ASSERT_TRUE(dialog->Execute());
  EXPECT_EQ(dialog->GetSelectedPathName(), "");
  EXPECT_FALSE(dialog->SelectedLocation()->IsEmpty());
}

// The form with a folder whose path is cut to fit the status bar.
TEST_F(ShellDialogsTest, TheFolderFormShowsTheTreeAndTheFittedPath) {
  const fs::path deep = Music / "Shop music collection of the whole year" / "Rock";
  fs::create_directories(deep);
  TFcSelectFolderDialog* dialog = Form->FcSelectFolderDialog1;
  dialog->SetSelectedPathName(deep.string());
  gdi::TSurface picture;
  std::string status;
  auto timer = Ticker([&](int) {
    auto* form = dialog->RunningForm();
    picture = Picture(form);
    status = form->FcStatusBar1->SimpleCaption();
    form->SetModalResult(mrCancel);
  });
  EXPECT_FALSE(dialog->Execute());
  // Folders go from the left until the path fits; the name is whole.
  EXPECT_EQ(status, "/.../home/Music/Shop music collection of the whole year/Rock");
  ExpectPicture(picture, "shell-folder-dialog");
  SkipUnkeptPictures();
}

// ---- the open dialog ----

std::vector<std::string> ListNames(TFcShellOpenSaveForm* Form) {
  std::vector<std::string> names;
  for (int i = 0; i < Form->ShellList->Items()->Count(); ++i) names.push_back(Form->ShellList->ItemText(i, 0));
  return names;
}

TEST_F(ShellDialogsTest, SongsAreChosenFromTheListByKeys) {
  TFcOpenDialog* dialog = Form->FcOpenDialog1;
  std::vector<std::string> listed;
  std::string typed, caption, lookIn, types;
  dialog->OnFormClose = [&](TObject* Sender) {
    auto* form = static_cast<TFcShellOpenSaveForm*>(Sender);
    listed = ListNames(form);
    caption = form->Caption();
    lookIn = form->lblLookIn->Caption();
    types = form->cbxFileTypes->Text();
  };
  dialog->OnSelectionChanged = [&](TObject* Sender) {
    typed = static_cast<TFcShellOpenSaveForm*>(Sender)->edtFileName->Text();
  };
  Input.Wait(50);
  Input.KeyDown(VK_SHIFT);
  Input.Key(VK_TAB);  // from the name box back to the list
  Input.KeyUp(VK_SHIFT);
  Input.Key(VK_HOME);  // Live
  Input.Key(VK_DOWN);  // a.mp3
  Input.KeyDown(VK_SHIFT);
  Input.Key(VK_DOWN);
  Input.Key(VK_DOWN);  // to c.mid
  Input.KeyUp(VK_SHIFT);
  Input.Wait(50);
  Input.Key(VK_RETURN);
  ASSERT_TRUE(dialog->Execute());
  EXPECT_EQ(listed, (std::vector<std::string>{"Live", "a.mp3", "b.wav", "c.mid", "d.wma"}));
  EXPECT_EQ(typed, "\"a.mp3\" \"b.wav\" \"c.mid\"");
  EXPECT_EQ(caption, "Open");
  EXPECT_EQ(lookIn, "Look &in:");
  EXPECT_EQ(types, "音频文件(*.mp3;*.wma;*.wav;*.mid)");
  ASSERT_EQ(dialog->Files()->Count(), 3);
  EXPECT_EQ(dialog->Files()->Strings(0), (Music / "a.mp3").string());
  EXPECT_EQ(dialog->Files()->Strings(1), (Music / "b.wav").string());
  EXPECT_EQ(dialog->Files()->Strings(2), (Music / "c.mid").string());
  EXPECT_EQ(dialog->ChosenFiles(), dialog->Files());

  // The next run opens in Music with the first file in the name box; Cancel gives nothing.
  SetCurrentDir("/");
  std::string folder, name;
  dialog->OnFormShow = [&](TObject* Sender) {
    auto* form = static_cast<TFcShellOpenSaveForm*>(Sender);
    folder = ShellGetPathFromIdList(form->ShellList->ShownIdList());
    name = form->edtFileName->Text();
  };
  Input.Wait(50);
  Input.Key(VK_ESCAPE);
  EXPECT_FALSE(dialog->Execute());
  EXPECT_EQ(folder, Music.string());
  EXPECT_EQ(name, "a.mp3");
  EXPECT_EQ(dialog->Files()->Count(), 0);
  EXPECT_EQ(dialog->FileName(), "");
}

// The places, the look-in box, the list and the audio type; then F12 shows the tree beside the
// list, the splitter at 200.
TEST_F(ShellDialogsTest, TheOpenFormShowsPlacesListAndTypesAndTheTreeAfterF12) {
  TFcOpenDialog* dialog = Form->FcOpenDialog1;
  gdi::TSurface plain, withTree;
  int splitter = 0;
  bool treeShown = false;
  auto timer = Ticker([&](int N) {
    auto* form = dialog->RunningForm();
    if (N == 1) plain = Picture(form);
    if (N == 4) {
      withTree = Picture(form);
      splitter = form->FcSplitter1->Position();
      treeShown = form->Options().Contains(osoShowTree);
      form->SetModalResult(mrCancel);
    }
  });
  Input.Wait(100);
  Input.Key(VK_F12);
  EXPECT_FALSE(dialog->Execute());
  EXPECT_TRUE(treeShown);
  EXPECT_EQ(splitter, 200);
  EXPECT_TRUE(dialog->Options().Contains(osoShowTree)) << "the tree is kept for the next run";
  EXPECT_EQ(dialog->FormSplitterPos(), 200);
  ExpectPicture(plain, "shell-open-dialog");
  ExpectPicture(withTree, "shell-open-dialog-tree");
  SkipUnkeptPictures();
}

// ---- over a share that stops answering ----

// The home also holds "share", a share of its own (a mount) with a song and a folder, which
// stops answering: the tests' file system holds every look at it until the test lets it
// answer. A ticker runs every 50 ms of the program's clock, as the player's timers do.
class ShellDialogsOverAStalledShare : public ShellDialogsTest {
 protected:
  ShellDialogsOverAStalledShare() {
    Share = Home / "share";
    fs::create_directories(Share / "Albums");
    Touch(Share / "e.mp3");
    shell::NamespaceEnvironment env = shell::CurrentNamespaceEnvironment();
    env.mounts->push_back({Share.string(), "nfs4", "srv:/music", false});
    shell::SetNamespaceEnvironment(env);
    // The folder dialog opens where it was left last: Music, so the tree opens the home.
    Form->FcSelectFolderDialog1->SetSelectedPathName(Music.string());
    App.Files().Stall(Share.string());
  }
  ~ShellDialogsOverAStalledShare() override {
    App.Files().AnswerAll();
    os::WaitForFileCalls(10000);
  }
  // Runs the dialog: Look(form) on the first tick after it shows, then Cancel. Answers how long
  // the program's clock ran before it showed, and Ticks how often the ticker ticked meanwhile.
  template <class TDialog>
  int64_t Run(TDialog* Dialog, std::function<void(TForm*)> Look) {
    const int64_t from = App.ElapsedMs();
    int64_t shownAt = -1;
    Ticks = 0;
    Dialog->OnFormShow = [&](TObject*) { shownAt = App.ElapsedMs(); };
    auto timer = Ticker([&](int N) {
      if (shownAt < 0) {
        Ticks = N;
        return;
      }
      auto* form = Dialog->RunningForm();
      if (!form || form->ModalResult() != mrNone) return;
      Look(form);
      form->SetModalResult(mrCancel);
    });
    EXPECT_FALSE(Dialog->Execute());
    return shownAt - from;
  }
  static TTreeNode* Node(TFcShellTree* Tree, const std::string& Text) {
    for (TTreeNode* n = Tree->Items()->GetFirstNode(); n; n = n->GetNext())
      if (n->Text() == Text) return n;
    return nullptr;
  }
  static void Keep(const gdi::TSurface& Picture, const std::string& Name) {
    if (const char* dir = std::getenv("OSTROVEL_WINDOW_PNGS")) test::SavePng(Picture, std::string(dir) + "/" + Name);
  }

  fs::path Share;
  int Ticks = 0;
};

// The tree waits for the share once, the timers running, and shows it without "+", unavailable;
// the next run shows it so at once; once it answers, it opens as any folder.
TEST_F(ShellDialogsOverAStalledShare, TheFolderDialogWaitsForTheShareOnceAndShowsItUnavailable) {
  TFcSelectFolderDialog* dialog = Form->FcSelectFolderDialog1;
  std::string seen;
  int run = 0;
  auto look = [&](TForm* Form) {
    auto* form = static_cast<TFcSelectFolderForm*>(Form);
    TTreeNode* share = Node(form->ShellTree, "share");
    TTreeNode* music = Node(form->ShellTree, "Music");
    seen = !share ? "no share" : std::string(share->HasChildren() ? "+" : "no +") + (share->Cut() ? ", unavailable" : "");
    if (music) seen += music->Selected() ? "; Music chosen" : "";
    Keep(Picture(form), "folder-dialog-over-a-stalled-share-" + std::to_string(++run) + ".png");
  };
  EXPECT_EQ(Run(dialog, look), os::kFileTimeLimitMs);
  EXPECT_GE(Ticks, 90) << "the timers ran while the tree waited";
  EXPECT_EQ(seen, "no +, unavailable; Music chosen");

  EXPECT_EQ(Run(dialog, look), 0) << "nothing waits for the share until it answers";
  EXPECT_EQ(seen, "no +, unavailable; Music chosen");

  App.Files().Answer(Share.string());
  ASSERT_TRUE(os::WaitForFileCalls(10000));
  std::string albums;
  EXPECT_EQ(Run(dialog,
                [&](TForm* Form) {
                  look(Form);
                  TTreeNode* share = Node(static_cast<TFcSelectFolderForm*>(Form)->ShellTree, "share");
                  share->Expand(false);
                  albums = share->GetFirstChild() ? share->GetFirstChild()->Text() : "";
                }),
            0);
  EXPECT_EQ(seen, "+; Music chosen");
  EXPECT_EQ(albums, "Albums");
}

// The open dialog left in the share shows it empty with the reason after one wait; once it
// answers, the next run lists it.
TEST_F(ShellDialogsOverAStalledShare, TheOpenDialogShowsTheShareEmptyWithTheReasonAndListsItOnceItAnswers) {
  TFcOpenDialog* dialog = Form->FcOpenDialog1;
  dialog->SetInitialDir(Share.string());
  std::string error;
  std::vector<std::string> names;
  int run = 0;
  auto look = [&](TForm* Form) {
    auto* form = static_cast<TFcShellOpenSaveForm*>(Form);
    error = form->ShellList->FillError();
    names = ListNames(form);
    Keep(Picture(form), "open-dialog-over-a-stalled-share-" + std::to_string(++run) + ".png");
  };
  EXPECT_EQ(Run(dialog, look), os::kFileTimeLimitMs);
  EXPECT_GE(Ticks, 90) << "the timers ran while the list waited";
  EXPECT_EQ(error, "This folder cannot be read.\nThe folder did not answer within 5 s.");
  EXPECT_TRUE(names.empty());

  App.Files().Answer(Share.string());
  ASSERT_TRUE(os::WaitForFileCalls(10000));
  EXPECT_EQ(Run(dialog, look), 0);
  EXPECT_EQ(error, "");
  EXPECT_EQ(names, (std::vector<std::string>{"Albums", "e.mp3"}));
}

// The share answers again while the open dialog shows its reason: F5 pressed in the list, as a
// user refreshes what they look at, lists it without leaving the folder.
TEST_F(ShellDialogsOverAStalledShare, F5InTheListListsTheShareOnceItAnswersAgain) {
  TFcOpenDialog* dialog = Form->FcOpenDialog1;
  dialog->SetInitialDir(Share.string());
  bool shown = false;
  int pressedAt = 0;
  std::string before, after;
  std::vector<std::string> names;
  dialog->OnFormShow = [&](TObject*) { shown = true; };
  auto timer = Ticker([&](int N) {
    auto* form = dialog->RunningForm();
    if (!shown || !form || form->ModalResult() != mrNone) return;
    if (pressedAt == 0) {
      before = form->ShellList->FillError();
      form->ShellList->SetFocus();
      App.Files().Answer(Share.string());
      EXPECT_TRUE(os::WaitForFileCalls(10000));
      Input.Key(VK_F5);
      pressedAt = N;
    } else if (N > pressedAt + 2) {
      after = form->ShellList->FillError();
      names = ListNames(form);
      form->SetModalResult(mrCancel);
    }
  });
  EXPECT_FALSE(dialog->Execute());
  EXPECT_EQ(before, "This folder cannot be read.\nThe folder did not answer within 5 s.");
  EXPECT_EQ(after, "");
  EXPECT_EQ(names, (std::vector<std::string>{"Albums", "e.mp3"}));
}

// The program's timers move the open dialog while its list waits: one sends it into the share,
// another to Music/Live a second later. Once the wait is over the list shows Live, whole, and so
// does "Look in".
TEST_F(ShellDialogsOverAStalledShare, AFolderGivenWhileTheOpenDialogWaitsIsShownByItsListAndCombo) {
  TFcOpenDialog* dialog = Form->FcOpenDialog1;
  dialog->SetInitialDir(Music.string());
  LPITEMIDLIST parsed = nullptr;
  ASSERT_EQ(ShellParsePath((Music / "Live").string(), parsed), S_OK);
  shell::TIdListPtr live(parsed);
  // The share's own list is made while it answers.
  App.Files().Answer(Share.string());
  ASSERT_EQ(ShellParsePath(Share.string(), parsed), S_OK);
  shell::TIdListPtr share(parsed);
  App.Files().Stall(Share.string());
  Touch(Music / "Live" / "f.mp3");
  TTimer during(nullptr);
  during.SetEnabled(false);
  during.OnTimer = [&](TObject*) {
    during.SetEnabled(false);
    if (auto* form = dialog->RunningForm()) form->ShellList->Folder()->SetIdList(live.get());
  };
  int enteredAt = 0;
  std::string listed, lookIn, error = "unread";
  std::vector<std::string> names;
  auto timer = Ticker([&](int N) {
    auto* form = dialog->RunningForm();
    if (!form || form->ModalResult() != mrNone) return;
    if (enteredAt == 0) {
      enteredAt = N;
      during.SetEnabled(true);
      form->ShellList->Folder()->SetIdList(share.get());
    } else if (N > enteredAt + 2) {
      listed = ShellGetPathFromIdList(form->ShellList->ShownIdList());
      TFcShellComboData* entry = form->ShellCombo->EntryData(form->ShellCombo->ItemIndex());
      lookIn = entry ? ShellGetPathFromIdList(entry->AbsIdList()) : "";
      error = form->ShellList->FillError();
      names = ListNames(form);
      form->SetModalResult(mrCancel);
    }
  });
  EXPECT_FALSE(dialog->Execute());
  EXPECT_FALSE(during.Enabled()) << "the second timer ran while the list waited";
  EXPECT_EQ(listed, (Music / "Live").string());
  EXPECT_EQ(lookIn, (Music / "Live").string());
  EXPECT_EQ(error, "");
  EXPECT_EQ(names, std::vector<std::string>{"f.mp3"});
}

}  // namespace

// ---- a share whose every call answers almost at the limit ----

// The open dialog left in a share of 20 songs whose every call (the folder's open and read, each
// song's look) answers 4-4.9 s late: its listing takes some 100 s in all, and is waited for as its
// calls keep answering; the dialog shows every song.
TEST_F(ShellDialogsTest, TheOpenDialogListsAShareWhoseEveryLookTakesAlmostTheLimit) {
  const fs::path share = Home / "share";
  fs::create_directories(share);
  std::vector<std::string> songs;
  for (int i = 0; i < 20; ++i) {
    songs.push_back("s" + std::to_string(100 + i) + ".wav");
    Touch(share / songs.back());
  }
  TFcOpenDialog* dialog = Form->FcOpenDialog1;
  dialog->SetInitialDir(share.string());
  std::string error = "unread";
  std::vector<std::string> names;
  int64_t shownAt = 0;
  {
    ostest::TSlowFiles slow(App.Files(), share.string(), ostest::TSlowFiles::Between(4000, 4900));
    os::SetFileSystem(&slow);
    // The ticker ticks while the dialog waits for the share too: it looks once no wait is under way.
    auto timer = Ticker([&](int) {
      auto* form = dialog->RunningForm();
      if (!form || !form->Showing() || form->ModalResult() != mrNone || os::WaitsUnderWay() > 0) return;
      shownAt = App.ElapsedMs();
      error = form->ShellList->FillError();
      names = ListNames(form);
      form->SetModalResult(mrCancel);
    });
    EXPECT_FALSE(dialog->Execute());
    os::SetFileSystem(&App.Files());
  }
  EXPECT_EQ(error, "");
  EXPECT_EQ(names, songs);
  EXPECT_GT(shownAt, 20 * 4000) << "the share's listing took its time";
}

// ---- a file of a share that does not answer, typed and confirmed ----

// The home's share answers, but for its folder "hung", every look at which stalls. The open
// dialog opens in Music; the path of hung/h01.wav is typed and Enter pressed.
class ShellDialogsOverAHungFolder : public ShellDialogsTest {
 protected:
  ShellDialogsOverAHungFolder() {
    Share = Home / "share";
    Hung = (Share / "hung").string();
    fs::create_directories(Hung);
    Touch(Share / "e.mp3");
    Touch(Hung + "/h01.wav");
    shell::NamespaceEnvironment env = shell::CurrentNamespaceEnvironment();
    env.mounts->push_back({Share.string(), "nfs4", "srv:/music", false});
    shell::SetNamespaceEnvironment(env);
    App.Files().Share(Share.string());
    App.Files().Stall(Hung);
  }
  ~ShellDialogsOverAHungFolder() override {
    dialogs::SetAnswerHook({});
    App.Files().AnswerAll();
    os::WaitForFileCalls(10000);
  }

  // Types the hung file's path and Enter 100 ms after the dialog showed; Then(form) scripts
  // what the user does after. Answers when the dialog closed, from Enter, or -1 when it was
  // still open a minute later (then closed). Boxes gets each message shown, from Enter, with its
  // text; the boxes are shown as windows, and take the keys a user gives them.
  int64_t TypeTheHungFileAndEnter(const std::function<void(HWND)>& Then) {
    TFcOpenDialog* dialog = Form->FcOpenDialog1;
    dialog->SetInitialDir(Music.string());
    int64_t enterAt = -1;
    dialogs::SetAnswerHook([&](const dialogs::TDialogRequest& Request) {
      Boxes.push_back(std::to_string(App.ElapsedMs() - enterAt) + " " + Request.Text);
      const dialogs::TAnswerHook self = dialogs::AnswerHook();
      dialogs::SetAnswerHook({});
      const int result = MessageDlg(Request.Caption, Request.Text, Request.DlgType, Request.Buttons, 0);
      dialogs::SetAnswerHook(self);
      return dialogs::TDialogAnswer{result, {}};
    });
    TTimer safety(nullptr);
    safety.SetInterval(60000);
    bool stuck = false;
    safety.OnTimer = [&](TObject*) {
      safety.SetEnabled(false);
      stuck = true;
      for (int i = 0; i < Screen->CustomFormCount(); ++i) Screen->CustomForms(i)->SetModalResult(mrCancel);
    };
    dialog->OnFormShow = [&](TObject* Sender) {
      Input.Wait(100);
      Input.Type(Hung + "/h01.wav");
      Input.Key(VK_RETURN);
      enterAt = App.ElapsedMs() + 100;
      Then(static_cast<TCustomForm*>(Sender)->Handle());
    };
    dialog->OnFormClose = [&](TObject* Sender) { Listed = Shown(static_cast<TFcShellOpenSaveForm*>(Sender)); };
    EXPECT_FALSE(dialog->Execute());
    EXPECT_EQ(dialog->Files()->Count(), 0);
    dialogs::SetAnswerHook({});
    return stuck ? -1 : App.ElapsedMs() - enterAt;
  }
  static std::string Shown(TFcShellOpenSaveForm* Form) { return ShellGetPathFromIdList(Form->ShellList->ShownIdList()); }
  // The window manager's close of the window, At ms from now.
  static void CloseAt(HWND Wnd, int64_t At) {
    os::TInputEvent close;
    close.Kind = os::TInputEvent::Close;
    close.Wnd = Wnd;
    close.Time = rtl::CurrentClock().MonotonicMs() + At;
    os::PostInput(close);
  }
  // The looks at the hung folder and what lies in it.
  int LooksAtHung() {
    int looks = 0;
    for (const std::string& path : App.Files().Looks()) looks += os::PathAtOrBelow(path, Hung);
    return looks;
  }

  fs::path Share;
  std::string Hung, Listed;
  std::vector<std::string> Boxes;
};

// Escape pressed while the check waits for the file waits with the other keys, and is the
// dialog's once the wait is over: the dialog closes then, with no message. The file is looked at
// once, and the list stays where it was.
TEST_F(ShellDialogsOverAHungFolder, KeysPressedWhileOKWaitsForAFileAreTheDialogsOnceTheWaitEnds) {
  EXPECT_EQ(TypeTheHungFileAndEnter([&](HWND) {
              Input.Wait(1000);
              Input.Key(VK_ESCAPE);
            }),
            os::kFileTimeLimitMs);
  EXPECT_EQ(Boxes, std::vector<std::string>{});
  EXPECT_EQ(LooksAtHung(), 1);
  EXPECT_EQ(Listed, Music.string());
}

// The file is refused with the reason after one wait; then an impatient user presses Escape,
// Return and the window manager's close, one every 2 s: Escape closes the message, Return checks
// the file again (its share given up a while ago, one quick look) and shows it again, the close
// comes while that message is up, and the dialog closes with the next Escape.
TEST_F(ShellDialogsOverAHungFolder, AnImpatientUsersCloseDuringAMessageOfOKsCheckIsKept) {
  EXPECT_EQ(TypeTheHungFileAndEnter([&](HWND Wnd) {
              Input.Wait(7000);
              for (int i = 0; i < 3; ++i) {
                Input.Key(VK_ESCAPE);
                Input.Wait(2000);
                Input.Key(VK_RETURN);
                Input.Wait(4000);
                CloseAt(Wnd, 100 + 7000 + 6000 * i + 4000);
              }
            }),
            13000);
  const std::string refused = Hung + "/h01.wav\nThe file did not answer within 5 s.";
  EXPECT_EQ(Boxes, (std::vector<std::string>{"5000 " + refused, "9000 " + refused}));
  EXPECT_EQ(Listed, Music.string());
}

// ---- the open dialog sent to a slow share by a typed path ----

namespace {

// The slow share, counting its listings made for the window's thread (on the files' threads;
// the folder watcher's own look at the folder is not one).
class TCountedShare : public ostest::TSlowFiles {
 public:
  TCountedShare(os::FileSystem& Inner, const std::string& Folder)
      : TSlowFiles(Inner, Folder, Between(4000, 4900)), FFolder(Folder) {}
  void Reach(const std::string& Path, os::TReach What) override {
    char name[16] = {};
    pthread_getname_np(pthread_self(), name, sizeof name);
    if (Path == FFolder && What == os::TReach::Contents && std::string(name) == "file calls") ++FListings;
    TSlowFiles::Reach(Path, What);
  }
  int Listings() const { return FListings; }

 private:
  const std::string FFolder;
  std::atomic<int> FListings{0};
};

// How a user leaves the dialog.
enum class TLeave { Escape, Cancel, Close };
void PrintTo(TLeave Leave, std::ostream* Out) {
  *Out << (Leave == TLeave::Escape ? "Escape" : Leave == TLeave::Cancel ? "Cancel" : "Close");
}

}  // namespace

// The open dialog opens in Music, beside a share of 20 songs whose every call answers 4-4.9 s
// late; the share's path is typed and Enter pressed 100 ms after it shows.
class ShellDialogsOnASlowShare : public ShellDialogsTest {
 protected:
  ShellDialogsOnASlowShare() : Share(Home / "share") {
    fs::create_directories(Share);
    for (int i = 0; i < 20; ++i) {
      Songs.push_back("s" + std::to_string(100 + i) + ".wav");
      Touch(Share / Songs.back());
    }
    shell::NamespaceEnvironment env = shell::CurrentNamespaceEnvironment();
    env.mounts->push_back({Share.string(), "nfs4", "srv:/music", false});
    shell::SetNamespaceEnvironment(env);
    Slow = std::make_unique<TCountedShare>(App.Files(), Share.string());
    os::SetFileSystem(Slow.get());
    Form->FcOpenDialog1->SetInitialDir(Music.string());
    Form->FcOpenDialog1->OnFormShow = [this](TObject* Sender) {
      Dialog = static_cast<TFcShellOpenSaveForm*>(Sender);
      Input.Wait(100);
      Input.Type(Share.string() + "/");
      Input.Key(VK_RETURN);
      EnterAt = App.ElapsedMs() + 100;
    };
  }
  ~ShellDialogsOnASlowShare() override {
    os::SetFileSystem(&App.Files());
    Slow.reset();
    os::WaitForFileCalls(10000);
  }

  fs::path Share;
  std::vector<std::string> Songs;
  std::unique_ptr<TCountedShare> Slow;
  TFcShellOpenSaveForm* Dialog = nullptr;
  int64_t EnterAt = 0;
};

// One request, one listing: the share is listed once (not again for the file filter, nor by the
// look-in box asking whether a folder holds folders), and not again while the dialog stays.
TEST_F(ShellDialogsOnASlowShare, AShareTypedIsListedOnceForItsRequest) {
  int64_t listedAt = -1;
  int listingsThen = 0;
  std::vector<std::string> names;
  auto timer = Ticker([&](int) {
    if (!Dialog || os::WaitsUnderWay() > 0 || Dialog->ModalResult() != mrNone) return;
    if (listedAt < 0 && Dialog->ShellList->Items()->Count() == static_cast<int>(Songs.size())) {
      listedAt = App.ElapsedMs();
      listingsThen = Slow->Listings();
      names = ListNames(Dialog);
    } else if (listedAt >= 0 && App.ElapsedMs() > listedAt + 300000) {
      Dialog->SetModalResult(mrCancel);
    }
  });
  EXPECT_FALSE(Form->FcOpenDialog1->Execute());
  EXPECT_EQ(names, Songs);
  EXPECT_EQ(listingsThen, 1);
  EXPECT_EQ(Slow->Listings(), 1) << "five minutes later";
}

class LeavingTheOpenDialog : public ShellDialogsOnASlowShare, public ::testing::WithParamInterface<TLeave> {};

// Escape, a click on Cancel or the window manager's close, 40 s after Enter (the share's listing
// under way, look by look): the listing ends at its next answer and the dialog closes cancelled
// within one call's limit; nothing more is asked of the share.
TEST_P(LeavingTheOpenDialog, DuringAListingEndsItAtItsNextAnswer) {
  int64_t leaveAt = -1, listingsAtLeave = -1;
  auto timer = Ticker([&](int) {
    if (!Dialog || leaveAt >= 0 || App.ElapsedMs() < EnterAt + 40000) return;
    leaveAt = App.ElapsedMs();
    listingsAtLeave = Slow->Listings();
    switch (GetParam()) {
      case TLeave::Escape: Input.Key(VK_ESCAPE); break;
      case TLeave::Cancel: Input.Click(Dialog->btnCancel->Handle()); break;
      case TLeave::Close: {
        os::TInputEvent close;
        close.Kind = os::TInputEvent::Close;
        close.Wnd = Dialog->Handle();
        os::PostInput(close);
        break;
      }
    }
  });
  EXPECT_FALSE(Form->FcOpenDialog1->Execute());
  const int64_t closedAt = App.ElapsedMs();
  const int calls = Slow->Calls();
  ASSERT_GE(leaveAt, 0);
  EXPECT_EQ(listingsAtLeave, 1) << "the listing was under way";
  EXPECT_LE(closedAt - leaveAt, os::kFileTimeLimitMs);
  EXPECT_EQ(Form->FcOpenDialog1->Files()->Count(), 0);
  App.RunFor(30000);
  EXPECT_EQ(Slow->Calls(), calls) << "the listing stopped";
}

INSTANTIATE_TEST_SUITE_P(Leave, LeavingTheOpenDialog, ::testing::Values(TLeave::Escape, TLeave::Cancel, TLeave::Close),
                         [](const auto& Info) {
                           std::ostringstream name;
                           PrintTo(Info.param, &name);
                           return name.str();
                         });
