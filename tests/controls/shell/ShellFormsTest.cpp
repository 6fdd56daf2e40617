// The rules of the dialog forms: fitting a path into the status bar, combining and splitting
// typed names, the names a user types into the open form and the messages they bring, the
// places bar from the registry, and the folder form's delete button.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "controls/shell/FcShellDialogs.h"
#include "platform/classes/Filer.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/graphics/Bitmap.h"
#include "platform/os/FileCalls.h"
#include "platform/os/Input.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Strings.h"
#include "platform/shell/Namespace.h"
#include "platform/shell/Registry.h"
#include "platform/shell/Trash.h"
#include "tests/controls/shell/ShellControlsFixture.h"
#include "tests/platform/shell/ShellTestDir.h"
#include "tests/support/HeadlessApp.h"
#include "tests/support/ScriptedAnswers.h"
#include "tests/support/ServiceRecorders.h"

namespace {

namespace fs = std::filesystem;

// ---- tables of the pure rules ----

TEST(ShellFormRules, FitPathToWidthDropsFoldersFromTheLeftAndNeverCutsTheName) {
  TBitmap bitmap(10, 10);
  TCanvas* canvas = bitmap.Canvas();
  const std::string path = "/home/u/Music/x";
  const char* steps[] = {"/home/u/Music/x", "/.../u/Music/x", "/.../Music/x", "/.../x", ".../x", "x"};
  for (const char* step : steps)
    EXPECT_EQ(FitPathToWidth(path, canvas, canvas->TextWidth(step)), step) << "room for " << step;
  EXPECT_EQ(FitPathToWidth(path, canvas, 0), "x") << "the name is never cut";
  EXPECT_EQ(FitPathToWidth("name", canvas, 0), "name");
  EXPECT_EQ(FitPathToWidth("/", canvas, 100), "/");
  EXPECT_EQ(FitPathToWidth("/x", canvas, 0), "x");
  const std::pair<const char*, const char*> drops[] = {
      {"/", ""}, {"/a/b/", "/.../b/"}, {"/.../b/c/", "/.../c/"}, {"/.../c/", "/.../"}, {".../", ""}, {"a/b/", ".../b/"}};
  for (const auto& [part, expected] : drops) EXPECT_EQ(DropFirstFolder(part), expected) << part;
}

TEST(ShellFormRules, CombinePathTakesAbsoluteNamesAndClimbsByDots) {
  const std::tuple<const char*, const char*, const char*> cases[] = {
      {"/t/a/b", "../x.mp3", "/t/a/x.mp3"},
      {"/t/a/b", "/x.mp3", "/x.mp3"},
      {"/t/a/b", ".../x", "/t/x"},
      {"/t/a/b", "..../x", "/x"},
      {"/t/a/b", "....../x", "/x"},  // never above "/"
      {"/t/a/b", "./x", "/t/a/b/x"},
      {"/t/a/b/", "x", "/t/a/b/x"},
      {"/t/a/b", "sub/../y.wav", "/t/a/b/y.wav"},
      {"/t/a/b", "..", "/t/a"},
      {"/", "x", "/x"},
      {"/", "../x", "/x"},
      {"/t/a/b", "D:", "/t/a/b/D:"},  // a plain name here
      {"/t/a/b", "", ""},
  };
  for (const auto& [folder, name, expected] : cases) EXPECT_EQ(CombinePath(folder, name), expected) << folder << " + " << name;
}

TEST(ShellFormRules, SplitFileNamesTakesQuotedNamesWholeAndTrimsTheRest) {
  using V = std::vector<std::string>;
  const std::pair<const char*, V> cases[] = {
      {R"("a.mp3" "b.mp3")", V{"a.mp3", "b.mp3"}},
      {R"(  "x y.mp3"	"z" )", V{"x y.mp3", "z"}},
      {R"(a b "c")", V{"a b", "c"}},
      {R"("a.mp3"b.mp3)", V{"a.mp3", "b.mp3"}},
      {"a.mp3  ", V{"a.mp3"}},
      {R"("" "")", V{}},
      {R"("open)", V{"open"}},
      {"", V{}},
      {R"("Song ""Remix"".mp3" "b.mp3")", V{R"(Song "Remix".mp3)", "b.mp3"}},
      {R"("ends in a blank " " starts with one")", V{"ends in a blank ", " starts with one"}},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(SplitFileNames(text), expected) << text;
  // The names the list writes come back exactly, whatever characters they hold.
  const V names{R"(Song "Remix".mp3)", "\"", R"(a"")", "semi;colon.mp3", " lead", "trail ", ".hidden",
                "\xe9t\xe9.mp3", "back\\slash", std::string(255, 'n')};
  EXPECT_EQ(SplitFileNames(QuoteFileNames(names)), names) << QuoteFileNames(names);
  EXPECT_EQ(QuoteFileNames({R"(a"b)", "c"}), R"("a""b" "c")");
  EXPECT_TRUE(IsValidFileName("a|b.mp3"));
  EXPECT_TRUE(IsValidFileName("<x>.mp3"));
  EXPECT_TRUE(IsValidFileName("dir/x.mp3"));
  EXPECT_FALSE(IsValidFileName("a\tb.mp3"));
  EXPECT_FALSE(IsValidFileName(std::string("a\x01", 2)));
}

// ---- the forms on a temporary home ----

void Touch(const fs::path& Path) { std::ofstream(Path) << "x"; }

class ShellFormsTest : public test::HeadlessTest {
 protected:
  ShellFormsTest() : Owner(std::make_unique<TForm>(nullptr)) {
    Root = fs::path(App.ExeDir()) / "t";
    fs::create_directories(Root / "a" / "b" / "sub");
    fs::create_directories(Root / "A");
    fs::create_directories(Root / "home" / "Music" / "Live");
    fs::create_directories(Root / "home" / "Desktop");
    for (const char* name : {"a/b/x.mp3", "a/b/y.wav", "a/x.mp3", "A/x.mp3", "home/Music/a.mp3"}) Touch(Root / name);
    shell::NamespaceEnvironment env;
    env.home = (Root / "home").string();
    env.desktop = (Root / "home" / "Desktop").string();
    env.documents = (Root / "home").string();
    env.music = (Root / "home" / "Music").string();
    env.sendTo = (Root / "SendTo").string();
    env.user = "user";
    env.mounts = std::vector<shell::MountEntry>{{"/", "ext4", "/dev/sda1", false}};
    shell::SetNamespaceEnvironment(env);
    if (const char* old = getenv("XDG_CONFIG_HOME")) OldConfig = old;
    setenv("XDG_CONFIG_HOME", (fs::path(App.ExeDir()) / "config").c_str(), 1);
    OldDir = GetCurrentDir();
    shell::SetTrash(&Trash);
    Open = new TFcOpenDialog(Owner.get());
    Folder = new TFcSelectFolderDialog(Owner.get());
  }
  ~ShellFormsTest() override {
    shell::SetTrash(nullptr);
    Owner.reset();
    SetCurrentDir(OldDir);
    if (OldConfig.empty()) unsetenv("XDG_CONFIG_HOME");
    else setenv("XDG_CONFIG_HOME", OldConfig.c_str(), 1);
    shell::SetNamespaceEnvironment({});
  }

  // Runs the dialog; Body gets the form 50 ms after it showed (its list or tree filled), then
  // the form is cancelled. Answers whether Body ran.
  template <class TDialog>
  bool WithForm(TDialog* Dialog, const std::function<void(decltype(Dialog->RunningForm()))>& Body) {
    bool ran = false;
    TTimer timer(nullptr);
    timer.SetInterval(50);
    timer.OnTimer = [&](TObject*) {
      timer.SetEnabled(false);
      auto* form = Dialog->RunningForm();
      ran = true;
      Body(form);
      form->SetModalResult(mrCancel);
    };
    Dialog->Execute();
    return ran;
  }
  std::string In(const std::string& Relative) const { return (Root / Relative).string(); }
  static std::string Shown(TFcShellOpenSaveForm* Form) { return ShellGetPathFromIdList(Form->ShellList->ShownIdList()); }
  // What the open form does on OK with the name box as it is: true when it closes.
  static bool Ok(TFcShellOpenSaveForm* Form) {
    Form->SetModalResult(mrOk);
    bool canClose = true;
    Form->FormCloseQuery(Form, canClose);
    Form->SetModalResult(mrNone);
    return canClose;
  }
  // What the open form does with Text on OK: true when it closes.
  static bool TypeAndOk(TFcShellOpenSaveForm* Form, const std::string& Text) {
    Form->edtFileName->SetText(Text);
    return Ok(Form);
  }
  // Selects the list's files of these names (as the file system keeps them), as clicks would.
  static void Pick(TFcShellOpenSaveForm* Form, const std::vector<std::string>& Names) {
    Form->ShellList->ClearSelection();
    for (int i = 0; i < Form->ShellList->Items()->Count(); ++i) {
      TListItem* item = Form->ShellList->Items()->Item(i);
      TFcShellListData* data = Form->ShellList->ItemData(item);
      if (data && std::find(Names.begin(), Names.end(), data->FileName()) != Names.end()) item->SetSelected(true);
    }
  }
  static std::vector<std::string> Accepted(TFcShellOpenSaveForm* Form) {
    std::vector<std::string> names;
    for (int i = 0; i < Form->AcceptedNames()->Count(); ++i) names.push_back(Form->AcceptedNames()->Strings(i));
    std::sort(names.begin(), names.end());
    return names;
  }

  std::unique_ptr<TForm> Owner;
  TFcOpenDialog* Open = nullptr;
  TFcSelectFolderDialog* Folder = nullptr;
  test::TrashRecorder Trash;
  fs::path Root;
  std::string OldConfig, OldDir;
  shelltest::TMachineDeviceNoticesOff DeviceNoticesOff;
};

TEST_F(ShellFormsTest, NamesTypedInAFolderNavigateFilterOrAreTaken) {
  Open->SetInitialDir(In("a/b"));
  Open->SetFilter("Audio|*.mp3;*.wav");
  ASSERT_TRUE(WithForm(Open, [&](TFcShellOpenSaveForm* Form) {
    EXPECT_EQ(Shown(Form), In("a/b"));
    // A folder: the list goes there and the form stays.
    EXPECT_FALSE(TypeAndOk(Form, "sub"));
    EXPECT_EQ(Shown(Form), In("a/b/sub"));
    EXPECT_EQ(Form->AcceptedNames()->Count(), 0);
    Form->SetInitialDir(In("a/b"));
    // A pattern filters the list and stays open; choosing a type afterwards clears it.
    EXPECT_FALSE(TypeAndOk(Form, "*.wav"));
    EXPECT_EQ(Form->TypedPattern(), "*.wav");
    EXPECT_EQ(Form->ShellList->FileFilter(), "*.wav");
    EXPECT_EQ(Form->edtFileName->Text(), "*.wav");
    Form->cbxFileTypesSelEndOk(Form->cbxFileTypes);
    EXPECT_EQ(Form->TypedPattern(), "");
    EXPECT_EQ(Form->edtFileName->Text(), "");
    // "|" is a legal character; a name that does not exist is taken without osoFileMustExist.
    EXPECT_TRUE(TypeAndOk(Form, "a|b.mp3"));
    EXPECT_EQ(Form->AcceptedNames()->Strings(0), In("a/b/a|b.mp3"));
    EXPECT_TRUE(TypeAndOk(Form, "../x.mp3"));
    EXPECT_EQ(Form->AcceptedNames()->Strings(0), In("a/x.mp3"));
    // Quoted names are split even without multiselect.
    Form->SetInitialDir(In("a/b"));
    EXPECT_TRUE(TypeAndOk(Form, R"("x.mp3" "y.wav")"));
    EXPECT_EQ(Form->AcceptedNames()->Count(), 2);
    EXPECT_EQ(Form->AcceptedNames()->Strings(1), In("a/b/y.wav"));
    EXPECT_EQ(GetCurrentDir(), fs::canonical(In("a/b")).string()) << "OK makes the list's folder current";
  }));
}

// Songs picked in the list come back exactly as the file system names them, whatever
// characters they hold and however the name box shows them; the audio filter lists them all.
TEST_F(ShellFormsTest, PickedSongsComeBackExactlyWhateverTheirNamesHold) {
  std::vector<std::string> songs = shelltest::MakeOddFolder(Root / "odd");
  Open->SetInitialDir(In("odd"));
  Open->SetFilter("Audio|*.mp3;*.wma;*.wav;*.mid");
  Open->SetOptions(Open->Options() + TFcOpenSaveOptions{osoAllowMultiselect});
  std::vector<std::string> paths;
  for (const std::string& song : songs) paths.push_back(In("odd/" + song));
  std::sort(paths.begin(), paths.end());
  const std::string remix = R"(Song "Remix".mp3)";
  test::TScriptedAnswers noMessages;
  ASSERT_TRUE(WithForm(Open, [&](TFcShellOpenSaveForm* Form) {
    // All of them: each in quotes, a quote of a name doubled; OK returns each path.
    Pick(Form, songs);
    EXPECT_NE(Form->edtFileName->Text().find(R"("Song ""Remix"".mp3")"), std::string::npos) << Form->edtFileName->Text();
    ASSERT_TRUE(Ok(Form));
    EXPECT_EQ(Accepted(Form), paths);
    for (const std::string& path : Accepted(Form)) EXPECT_TRUE(std::ifstream(path).good()) << path;
    // One with quotes, one that is no UTF-8, each picked alone.
    for (const std::string& song : {remix, std::string("\xE9t\xE9.mp3")}) {
      Pick(Form, {song});
      ASSERT_TRUE(Ok(Form)) << song;
      EXPECT_EQ(Accepted(Form), std::vector<std::string>{In("odd/" + song)});
    }
    // Typed: a text with quotes that names a file is that file.
    EXPECT_TRUE(TypeAndOk(Form, remix));
    EXPECT_EQ(Accepted(Form), std::vector<std::string>{In("odd/" + remix)});
    EXPECT_TRUE(TypeAndOk(Form, QuoteFileNames({remix, "semi;colon.mp3"})));
    EXPECT_EQ(Accepted(Form).size(), 2u);
  }));
}

// Pieces of a typed text that name no file are refused, never returned as songs; a piece
// naming a folder does not move the list before that.
TEST_F(ShellFormsTest, TypedNamesThatAreNotThereAreRefused) {
  shelltest::MakeOddFolder(Root / "odd");
  Open->SetInitialDir(In("odd"));
  test::TScriptedAnswers answers;
  answers.Answer(mrOk, "odd/Song\nFile not found.").Answer(mrOk, "odd/absent.mp3\nFile not found.");
  ASSERT_TRUE(WithForm(Open, [&](TFcShellOpenSaveForm* Form) {
    EXPECT_FALSE(TypeAndOk(Form, R"(Song "Remix" semi;colon.mp3)"));
    EXPECT_EQ(Form->AcceptedNames()->Count(), 0);
    EXPECT_EQ(Shown(Form), In("odd"));
    EXPECT_FALSE(TypeAndOk(Form, R"("semi;colon.mp3" "absent.mp3")"));
    EXPECT_EQ(Form->AcceptedNames()->Count(), 0);
  }));
  EXPECT_EQ(answers.Shown().size(), 2u) << answers.ShownTexts();
}

// A file picked in a folder that went meanwhile is refused, and the list leaves the folder.
TEST_F(ShellFormsTest, APickedFileThatWentIsRefused) {
  Open->SetInitialDir(In("a/b"));
  test::TScriptedAnswers answers;
  answers.Answer(mrOk, "a/b/x.mp3\nFile not found.");
  ASSERT_TRUE(WithForm(Open, [&](TFcShellOpenSaveForm* Form) {
    Pick(Form, {"x.mp3"});
    fs::remove_all(Root / "a" / "b");
    EXPECT_FALSE(Ok(Form));
    EXPECT_EQ(Form->AcceptedNames()->Count(), 0);
    App.RunFor(10);
    EXPECT_EQ(Shown(Form), In("a"));
  }));
  EXPECT_EQ(answers.Shown().size(), 1u) << answers.ShownTexts();
}

// A file picked whose share stops answering: OK waits for it within the limit and refuses it
// with the reason, not as missing, and the form stays open.
TEST_F(ShellFormsTest, APickedFileThatDoesNotAnswerIsRefusedWithTheReason) {
  Open->SetInitialDir(In("a/b"));
  test::TScriptedAnswers answers;
  answers.Answer(mrOk, In("a/b/x.mp3") + "\nThe file did not answer within 5 s.");
  ASSERT_TRUE(WithForm(Open, [&](TFcShellOpenSaveForm* Form) {
    Pick(Form, {"x.mp3"});
    App.Files().Stall(In("a/b/x.mp3"));
    EXPECT_FALSE(Ok(Form));
    EXPECT_EQ(Form->AcceptedNames()->Count(), 0);
  }));
  App.Files().AnswerAll();
  EXPECT_TRUE(os::WaitForFileCalls(10000));
  EXPECT_EQ(answers.Shown().size(), 1u) << answers.ShownTexts();
}

// The session's end asks the form whether it may close while OK's check waits for the file:
// it may, and the file is not checked again (a second check could only refuse the end, or ask
// the user who is gone); the check under way refuses the file at its limit, once.
TEST_F(ShellFormsTest, TheSessionsEndDuringOKsCheckIsAgreedWithoutASecondCheck) {
  Open->SetInitialDir(In("a/b"));
  test::TScriptedAnswers answers;
  answers.Answer(mrOk, In("a/b/x.mp3") + "\nThe file did not answer within 5 s.");
  LRESULT agreed = -1;
  ASSERT_TRUE(WithForm(Open, [&](TFcShellOpenSaveForm* Form) {
    Pick(Form, {"x.mp3"});
    App.Files().Stall(In("a/b/x.mp3"));
    TTimer session(nullptr);
    session.SetInterval(1000);
    session.OnTimer = [&](TObject*) {
      session.SetEnabled(false);
      agreed = SendMessage(Form->Handle(), WM_QUERYENDSESSION, 0, 0);
    };
    EXPECT_FALSE(Ok(Form));
  }));
  App.Files().AnswerAll();
  EXPECT_TRUE(os::WaitForFileCalls(10000));
  EXPECT_EQ(agreed, TRUE);
  EXPECT_EQ(answers.Shown().size(), 1u) << answers.ShownTexts();
}

// The program ends while OK's check looks at a file: the name is refused and nobody is asked.
TEST_F(ShellFormsTest, OKsCheckWhileTheProgramEndsSaysNothing) {
  Open->SetInitialDir(In("a/b"));
  test::TScriptedAnswers answers;
  ASSERT_TRUE(WithForm(Open, [&](TFcShellOpenSaveForm* Form) {
    Pick(Form, {"x.mp3"});
    App.Files().Stall(In("a/b/x.mp3"));
    PostQuitMessage(0);
    EXPECT_FALSE(Ok(Form));
    MSG quit{};
    EXPECT_TRUE(PeekMessage(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  }));
  App.Files().AnswerAll();
  EXPECT_TRUE(os::WaitForFileCalls(10000));
  EXPECT_TRUE(answers.Shown().empty()) << answers.ShownTexts();
}

TEST_F(ShellFormsTest, AFolderTypedUpwardsIsComparedExactly) {
  Open->SetInitialDir(In("A"));
  ASSERT_TRUE(WithForm(Open, [&](TFcShellOpenSaveForm* Form) {
    EXPECT_TRUE(TypeAndOk(Form, "../a/x.mp3"));
    ASSERT_EQ(Form->AcceptedNames()->Count(), 1);
    EXPECT_EQ(Form->AcceptedNames()->Strings(0), In("a/x.mp3"));
    EXPECT_EQ(Shown(Form), In("a"));
  }));
}

TEST_F(ShellFormsTest, EachMessageComesWithItsOptionAndTheFormsCaption) {
  Touch(Root / "a/b/A.mp3");
  Touch(Root / "a/b/ro.mp3");
  chmod(In("a/b/ro.mp3").c_str(), 0444);
  Open->SetInitialDir(In("a/b"));
  Open->SetOptions(kDefaultOpenDialogOptions + TFcOpenSaveOptions{osoNoChangeDir});
  test::TScriptedAnswers answers;
  answers.Answer(mrOk, "The above file name is invalid.")
      .Answer(mrOk, "File not found.\nPlease verify the correct file name was given.")
      .Answer(mrNo, "new.mp3\nThis file does not exist.\n\nCreate the file?")
      .Answer(mrYes, " already exists.\nDo you want to replace it?")
      .Answer(mrOk, "This file exists with Read Only attributes.\nPlease use a different file name.")
      .Answer(mrOk, "More than one file has the name 'X.MP3'.\n\nChoose one from the list of files.");
  const std::string before = GetCurrentDir();
  ASSERT_TRUE(WithForm(Open, [&](TFcShellOpenSaveForm* Form) {
    const TFcOpenSaveOptions base = Form->Options();
    EXPECT_FALSE(TypeAndOk(Form, std::string("bad\x01.mp3")));
    Form->SetOptions(base + TFcOpenSaveOptions{osoNoValidate});
    EXPECT_TRUE(TypeAndOk(Form, std::string("bad\x01.mp3"))) << "no check with osoNoValidate";
    Form->SetOptions(base + TFcOpenSaveOptions{osoFileMustExist});
    EXPECT_FALSE(TypeAndOk(Form, "missing.mp3"));
    EXPECT_EQ(Form->edtFileName->Text(), "missing.mp3") << "the user's text stays";
    Form->SetOptions(base + TFcOpenSaveOptions{osoCreatePrompt});
    EXPECT_FALSE(TypeAndOk(Form, "new.mp3"));
    Form->SetOptions(base + TFcOpenSaveOptions{osoOverwritePrompt});
    EXPECT_TRUE(TypeAndOk(Form, "y.wav"));
    Form->SetOptions(base + TFcOpenSaveOptions{osoNoReadOnlyReturn});
    EXPECT_FALSE(TypeAndOk(Form, "ro.mp3"));
    Form->SetOptions(base);
    EXPECT_TRUE(TypeAndOk(Form, "ro.mp3"));
    // "x.mp3" beside "A.mp3": the exact name is taken; "X.MP3" matches only without case, once.
    EXPECT_TRUE(TypeAndOk(Form, "x.mp3"));
    EXPECT_EQ(Form->AcceptedNames()->Strings(0), In("a/b/x.mp3"));
    Touch(Root / "a/b/X.mp3");
    Form->ShellList->RefreshList();
    EXPECT_TRUE(TypeAndOk(Form, "X.mp3"));
    EXPECT_EQ(Form->AcceptedNames()->Strings(0), In("a/b/X.mp3"));
    EXPECT_FALSE(TypeAndOk(Form, "X.MP3"));
    EXPECT_EQ(Form->AcceptedNames()->Count(), 0);
  }));
  ASSERT_EQ(answers.Shown().size(), 6u) << answers.ShownTexts();
  for (const auto& shown : answers.Shown()) EXPECT_EQ(shown.Request.Caption, "Open");
  EXPECT_EQ(answers.Shown()[0].Request.DlgType, mtWarning);
  EXPECT_EQ(answers.Shown()[2].Request.DlgType, mtConfirmation);
  EXPECT_TRUE(answers.Shown()[3].Request.Buttons.Contains(mbNo));
  EXPECT_EQ(GetCurrentDir(), before) << "osoNoChangeDir";
}

TEST_F(ShellFormsTest, PlacesComeFromTheRegistryOrTheSpecialFolders) {
  const std::string key = "\\Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Comdlg32\\Placesbar";
  auto captions = [&] {
    std::vector<std::string> shown;
    WithForm(Open, [&](TFcShellOpenSaveForm* Form) {
      TFcToolButton* buttons[] = {Form->btnPlace0, Form->btnPlace1, Form->btnPlace2, Form->btnPlace3, Form->btnPlace4};
      for (TFcToolButton* button : buttons)
        if (button->Visible()) shown.push_back(button->Caption());
      if (!Form->Places().empty()) {
        Form->btnPlaceClick(Form->btnPlace0);
        EXPECT_TRUE(Form->btnPlace0->Down());
      }
    });
    return shown;
  };
  // Without the key: desktop, documents and Computer (no recent documents, no network here).
  EXPECT_EQ(captions(), (std::vector<std::string>{"Desktop", "home", "Computer"}));
  TRegistry registry;
  ASSERT_TRUE(registry.OpenKey(key, true));
  EXPECT_EQ(captions(), std::vector<std::string>{}) << "an empty key: no places";
  setenv("OSTROVEL_TEST_PLACE", Root.c_str(), 1);
  registry.WriteExpandString("Place0", "%OSTROVEL_TEST_PLACE%/home/Music");
  registry.WriteInteger("Place2", CSIDL_DRIVES);
  registry.WriteString("Place4", "/");
  EXPECT_EQ(captions(), (std::vector<std::string>{"Music", "Computer", "File System"}));
  unsetenv("OSTROVEL_TEST_PLACE");
}

TEST_F(ShellFormsTest, FilterTypesAndAnOutOfRangeIndex) {
  Open->SetFilter("Audio|*.mp3;*.wav|Waves|*.wav");
  Open->SetFilterIndex(5);
  ASSERT_TRUE(WithForm(Open, [&](TFcShellOpenSaveForm* Form) {
    EXPECT_EQ(Form->cbxFileTypes->Items()->Count(), 2);
    EXPECT_EQ(Form->cbxFileTypes->ItemIndex(), 0);
    EXPECT_EQ(Form->ShellList->FileFilter(), "Audio|*.mp3;*.wav|Waves|*.wav") << "shown, not applied";
    Form->SetFilter("More|*.mid");
    EXPECT_EQ(Form->cbxFileTypes->Items()->Count(), 3) << "existing types stay";
    Open->SetFilterIndex(2);
    EXPECT_EQ(Form->ShellList->FileFilter(), "*.wav");
    EXPECT_EQ(Open->FilterIndex(), 2) << "read from the running form";
  }));
  EXPECT_EQ(Open->FilterIndex(), 2);
}

TEST_F(ShellFormsTest, TheDesignedSizeIsKeptAndTheCursorIsTheDefaultWhileShown) {
  int width = 0, height = 0;
  TCursor cursor = crHourGlass;
  ASSERT_TRUE(WithForm(Open, [&](TFcShellOpenSaveForm* Form) {
    width = Form->ClientWidth();
    height = Form->Height();
    cursor = Screen->Cursor();
  }));
  EXPECT_EQ(width, 552);
  EXPECT_EQ(height, 420) << "the designed client height within the form's minimum";
  EXPECT_EQ(cursor, crDefault);
  EXPECT_GT(Open->FormWidth(), 552) << "the placement is read back";
  Open->SetFormWidth(640);
  ASSERT_TRUE(WithForm(Open, [&](TFcShellOpenSaveForm* Form) { width = Form->Width(); }));
  EXPECT_EQ(width, 640);
  ASSERT_TRUE(WithForm(Folder, [&](TFcSelectFolderForm* Form) {
    width = Form->ClientWidth();
    height = Form->ClientHeight();
  }));
  EXPECT_EQ(width, 358);
  EXPECT_EQ(height, 325);
}

TEST_F(ShellFormsTest, ExecuteFromTheFormShowRaisesAndTheRunGoesOn) {
  std::string message;
  Open->OnFormShow = [&](TObject*) {
    try {
      Open->Execute();
    } catch (const Exception& e) {
      message = e.Message();
    }
  };
  EXPECT_TRUE(WithForm(Open, [](TFcShellOpenSaveForm*) {}));
  EXPECT_EQ(message, "TFcOpenDialog already executing");
  EXPECT_FALSE(Open->Busy());
  EXPECT_EQ(Open->RunningForm(), nullptr);

  // A handler that raises before the form shows ends the run: the form goes, Busy and the
  // cursor come back.
  Open->OnFormShow = nullptr;
  Open->OnInitialized = [](TObject*) { throw Exception("broken handler"); };
  EXPECT_THROW(Open->Execute(), Exception);
  EXPECT_FALSE(Open->Busy());
  EXPECT_EQ(Open->RunningForm(), nullptr);
  EXPECT_EQ(Screen->Cursor(), crDefault);
}

TEST_F(ShellFormsTest, DeleteIsOfferedOnlyWhereTheShellAllowsAndAsksFirst) {
  Folder->SetOptions(kDefaultSelectFolderDialogOptions + TFcSelectFolderDialogOptions{sfdoCreateDeleteButtons});
  test::TScriptedAnswers answers;
  answers.Answer(IDYES, "Are you sure you want to move 'Live' to the Trash?");
  ASSERT_TRUE(WithForm(Folder, [&](TFcSelectFolderForm* Form) {
    auto select = [&](const TFcShellLocator& Location) {
      TFcShellLocator copy;
      copy.Assign(const_cast<TFcShellLocator*>(&Location));
      Form->ShellTree->SetSelectedLocation(&copy);
      return Form->btnDeleteFolder->Enabled();
    };
    TFcShellLocator place;
    place.SetPathName("/");
    EXPECT_FALSE(select(place)) << "the file system's root";
    place.SetCsidl(CSIDL_DRIVES);
    EXPECT_FALSE(select(place)) << "Computer";
    EXPECT_FALSE(Form->btnNewFolder->Enabled()) << "Computer has no path";
    LPITEMIDLIST home = nullptr;
    std::shared_ptr<IShellFolder> desktop;
    SHGetDesktopFolder(desktop);
    std::shared_ptr<IEnumIDList> items;
    desktop->EnumObjects(nullptr, SHCONTF_FOLDERS, items);
    while (items->Next(1, &home, nullptr) == S_OK && ShellGetDisplayName(desktop.get(), home, 0) != "Home") ILFree(home);
    ASSERT_NE(home, nullptr);
    place.SetIdList(home);
    ILFree(home);
    EXPECT_FALSE(select(place)) << "Home";
    place.SetPathName(In("home/Music/Live"));
    EXPECT_TRUE(select(place));
    EXPECT_TRUE(Form->btnNewFolder->Enabled());
    Form->DeleteBtnClick(Form->btnDeleteFolder);
  }));
  EXPECT_EQ(answers.Shown().size(), 1u) << answers.ShownTexts();
  EXPECT_EQ(Trash.Paths(), std::vector<std::string>{In("home/Music/Live")});
}

// Every published property of the dialogs has its default: fresh dialogs store nothing, and a
// changed one stores exactly what changed (the history list never).
TEST_F(ShellFormsTest, FreshDialogsStoreNoProperties) {
  Open->SetName("FcOpenDialog1");
  Folder->SetName("FcSelectFolderDialog1");
  Open->HistoryList()->Add("/x.mp3");
  const std::string text = WriteComponentText(Owner.get());
  EXPECT_NE(text.find("object FcOpenDialog1: TFcOpenDialog\n  end"), std::string::npos) << text;
  EXPECT_NE(text.find("object FcSelectFolderDialog1: TFcSelectFolderDialog\n  end"), std::string::npos) << text;
  Open->SetFormSplitterPos(200);
  Folder->SetHotTrackColor(clRed);
  const std::string changed = WriteComponentText(Owner.get());
  EXPECT_NE(changed.find("FormSplitterPos = 200"), std::string::npos) << changed;
  EXPECT_NE(changed.find("HotTrackColor = clRed"), std::string::npos) << changed;
  EXPECT_EQ(changed.find("HistoryList"), std::string::npos) << changed;
}

// The view buttons and menu follow each other; the read-only box is read back as an option;
// up one level and the desktop button move the list.
TEST_F(ShellFormsTest, TheToolBarViewsAndTheReadOnlyBox) {
  Open->SetInitialDir(In("a/b"));
  Open->SetOptions(Open->Options() - TFcOpenSaveOptions{osoHideReadOnly});
  ASSERT_TRUE(WithForm(Open, [&](TFcShellOpenSaveForm* Form) {
    EXPECT_EQ(Form->btnList->Hint(), "List|Displays items in a list.");
    EXPECT_EQ(Form->btnShowTree->Hint(), "Show Tree (F12)");
    EXPECT_EQ(Form->btnUpOneLevel->Hint(), "Up One Level");
    EXPECT_EQ(Form->chkReadOnly->Caption(), "Open as &read-only");
    EXPECT_EQ(Form->lblFileName->Caption(), "File &name:");
    EXPECT_EQ(Form->miLargeIcons->Caption(), "Lar&ge Icons");
    EXPECT_EQ(Form->btnOpen->Caption(), "&Open");
    EXPECT_FALSE(Form->ShellList->MultiSelect()) << "one file without osoAllowMultiselect";
    EXPECT_TRUE(Form->ShowHint());
    EXPECT_EQ(Form->edtFileName->Left(), Form->lblFilesOfType->Left() + Form->lblFilesOfType->Width() + 8);
    Form->btnDetails->Click();
    EXPECT_EQ(Form->ShellList->ViewStyle(), vsReport);
    EXPECT_TRUE(Form->btnDetails->Down());
    EXPECT_FALSE(Form->btnList->Down());
    EXPECT_TRUE(Form->miDetails->Checked());
    EXPECT_FALSE(Form->miList->Checked());
    Form->miList->Click();
    EXPECT_EQ(Form->ShellList->ViewStyle(), vsList);
    EXPECT_TRUE(Form->btnList->Down());
    EXPECT_TRUE(Form->chkReadOnly->Visible());
    Form->chkReadOnly->SetChecked(true);
    Form->chkReadOnlyClick(Form->chkReadOnly);
    Form->btnUpOneLevelClick(Form->btnUpOneLevel);
    EXPECT_EQ(Shown(Form), In("a"));
    Form->btnShowDesktopClick(Form->btnShowDesktop);
    EXPECT_EQ(Form->ShellList->ShownIdList(), nullptr) << "the desktop";
    EXPECT_TRUE(Form->btnPlace0->Down()) << "the Desktop place is down";
    WORD key = VK_F4;
    Form->FormKeyDown(Form, key, {});
    EXPECT_TRUE(Form->ShellCombo->DroppedDown());
    key = VK_F4;
    Form->FormKeyDown(Form, key, {});
    EXPECT_FALSE(Form->ShellCombo->DroppedDown());
    EXPECT_TRUE(Form->ShellList->Focused());
  }));
  EXPECT_TRUE(Open->Options().Contains(osoReadOnly)) << "read back after Cancel too";
}

// There is no help system: Help shows with osoShowHelp and fires only OnHelp.
TEST_F(ShellFormsTest, HelpFiresOnHelpWithTheContext) {
  Open->SetOptions(Open->Options() + TFcOpenSaveOptions{osoShowHelp});
  Open->SetHelpContext(42);
  intptr_t context = 0;
  Open->OnHelp = [&](WORD, intptr_t Data, bool&) {
    context = Data;
    return true;
  };
  bool visible = false;
  ASSERT_TRUE(WithForm(Open, [&](TFcShellOpenSaveForm* Form) {
    visible = Form->btnHelp->Visible();
    Form->btnHelp->Click();
  }));
  EXPECT_TRUE(visible);
  EXPECT_EQ(context, 42);
}

TEST_F(ShellFormsTest, TheRunnerAnswersInPlaceOfTheForms) {
  fc::SetShellDialogRunner([](TFcShellDialog* Dialog) {
    static_cast<TFcOpenDialog*>(Dialog)->Files()->Add("/x.mp3");
    return true;
  });
  EXPECT_TRUE(Open->Execute());
  EXPECT_EQ(Open->FileName(), "/x.mp3");
  fc::SetShellDialogRunner(nullptr);
}

TEST_F(ShellFormsTest, TheFormDataRoundTripsWithTheTreeAndSplitter) {
  Open->SetFormLeft(10);
  Open->SetFormTop(-20);
  Open->SetFormWidth(600);
  Open->SetFormHeight(450);
  Open->SetFormWindowState(wsMaximized);
  Open->SetFormPosition(poDesigned);
  Open->SetOptions(Open->Options() + TFcOpenSaveOptions{osoShowTree});
  Open->SetFormSplitterPos(230);
  TMemoryStream stream;
  Open->WriteFormData(&stream);
  EXPECT_EQ(stream.Size(), 4 * 4 + 2 + 1 + 4);
  stream.SetPosition(0);
  TFcOpenDialog copy(nullptr);
  copy.ReadFormData(&stream);
  EXPECT_EQ(copy.FormTop(), -20);
  EXPECT_EQ(copy.FormHeight(), 450);
  EXPECT_EQ(copy.FormWindowState(), wsMaximized);
  EXPECT_EQ(copy.FormPosition(), poDesigned);
  EXPECT_TRUE(copy.Options().Contains(osoShowTree));
  EXPECT_EQ(copy.FormSplitterPos(), 230);
}

// The paths of the items the open form's list has selected.
std::vector<std::string> SelectedPaths(TFcShellOpenSaveForm* Form) {
  std::vector<std::string> paths;
  for (int i = 0; i < Form->ShellList->Items()->Count(); ++i) {
    TListItem* item = Form->ShellList->Items()->Item(i);
    if (TFcShellListData* data = Form->ShellList->ItemData(item); data && item->Selected())
      paths.push_back(data->PathName());
  }
  return paths;
}

// A name that matches two files only without case is refused with a message, and the first of
// them is selected. The program runs during the message: the input the user gave while OK
// waited for the file (a click on "Up One Level") is taken then, or another program's change
// refreshes the list; what is selected after is looked for again among what the list shows.
TEST_F(ShellFormsTest, AnAmbiguousNameSelectsWhatTheListStillShowsOnceItsMessageIsOver) {
  Touch(Root / "a/b/X.mp3");  // beside x.mp3
  Open->SetInitialDir(In("a/b"));
  test::TInputDriver input;
  test::TScriptedAnswers answers;
  ASSERT_TRUE(WithForm(Open, [&](TFcShellOpenSaveForm* Form) {
    std::vector<std::string> matches;
    for (int i = 0; i < Form->ShellList->Items()->Count(); ++i)
      if (SameText(Form->ShellList->ItemText(i, 0), "x.mp3"))
        matches.push_back(Form->ShellList->ItemData(Form->ShellList->Items()->Item(i))->PathName());
    ASSERT_EQ(matches.size(), 2u);
    const std::string message = "More than one file has the name 'X.MP3'.";

    answers.Answer(mrOk, message);
    EXPECT_FALSE(TypeAndOk(Form, "X.MP3"));
    EXPECT_EQ(SelectedPaths(Form), std::vector<std::string>{matches[0]});

    // The first match is deleted elsewhere, and the list refreshed, while the message is up.
    const dialogs::TAnswerHook scripted = dialogs::AnswerHook();
    dialogs::SetAnswerHook([&](const dialogs::TDialogRequest& Request) {
      EXPECT_NE(Request.Text.find(message), std::string::npos) << Request.Text;
      fs::remove(matches[0]);
      Form->ShellList->RefreshList();
      return dialogs::TDialogAnswer{mrOk, {}};
    });
    EXPECT_FALSE(TypeAndOk(Form, "X.MP3"));
    dialogs::SetAnswerHook(scripted);
    EXPECT_EQ(SelectedPaths(Form), std::vector<std::string>{matches[1]});

    // OK waits for the look at the name (every look goes to a file's thread, as the program's
    // do); "Up One Level" clicked meanwhile is taken before the message.
    Touch(matches[0]);
    Form->ShellList->RefreshList();
    App.Files().SetMayBlock(test::TMayBlock::Every);
    TControl* up = Form->btnUpOneLevel;
    input.Click(up->ClientToScreen(TPoint(up->Width() / 2, up->Height() / 2)));
    answers.Answer(mrOk, message);
    EXPECT_FALSE(TypeAndOk(Form, "X.MP3"));
    App.Files().SetMayBlock(test::TMayBlock::Stalled);
    EXPECT_EQ(Shown(Form), In("a"));
    EXPECT_EQ(SelectedPaths(Form), std::vector<std::string>{});
  }));
  EXPECT_EQ(answers.Shown().size(), 2u) << answers.ShownTexts();
}

// A link is returned as what it points to, unless osoNoDereferenceLinks.
TEST_F(ShellFormsTest, ALinkNameGivesItsTarget) {
  fs::create_symlink(Root / "a/x.mp3", Root / "a/b/link.mp3");
  Open->SetInitialDir(In("a/b"));
  ASSERT_TRUE(WithForm(Open, [&](TFcShellOpenSaveForm* Form) {
    EXPECT_TRUE(TypeAndOk(Form, R"("link.mp3" "x.mp3")"));
    EXPECT_EQ(Form->AcceptedNames()->Strings(0), fs::canonical(In("a/x.mp3")).string());
    Form->SetOptions(Form->Options() + TFcOpenSaveOptions{osoNoDereferenceLinks});
    EXPECT_TRUE(TypeAndOk(Form, R"("link.mp3" "x.mp3")"));
    EXPECT_EQ(Form->AcceptedNames()->Strings(0), In("a/b/link.mp3"));
  }));
}

// Pictures for a look, written into the folder OSTROVEL_WINDOW_PNGS names (nothing without it):
// the open form on a folder of odd names with three songs picked, the open form on a folder
// it cannot read, and the folder form on folders of odd names.
TEST_F(ShellFormsTest, PicturesOfOddNames) {
  const char* dir = std::getenv("OSTROVEL_WINDOW_PNGS");
  if (!dir) GTEST_SKIP() << "OSTROVEL_WINDOW_PNGS names no folder";
  std::vector<std::string> songs = shelltest::MakeOddFolder(Root / "odd");
  for (const std::string& folder : {std::string(R"(Live "2019")"), std::string("\xC9t\xE9 \xE0 Paris"),
                                    std::string(" leading blank"), std::string("semi;colon"), std::string(120, 'w')})
    fs::create_directories(Root / "odd" / "Remix" / folder);
  auto save = [&](TCustomForm* Form, const std::string& Name) {
    Form->Invalidate();
    App.RunFor(20);
    App.Presenter().SaveSnapshot(Form->Handle(), std::string(dir) + "/" + Name);
  };
  Open->SetInitialDir(In("odd"));
  Open->SetFilter("Audio|*.mp3;*.wma;*.wav;*.mid");
  Open->SetOptions(Open->Options() + TFcOpenSaveOptions{osoAllowMultiselect});
  Open->SetFormWidth(760);
  ASSERT_TRUE(WithForm(Open, [&](TFcShellOpenSaveForm* Form) {
    Form->btnDetails->Click();
    Form->ShellList->Column(0)->SetWidth(300);
    Pick(Form, {R"(Song "Remix".mp3)", "\xE9t\xE9.mp3", "semi;colon.mp3"});
    save(Form, "shell-open-odd-names.png");
  }));
  fs::create_directories(Root / "locked");
  fs::permissions(Root / "locked", fs::perms::none);
  {
    shelltest::NoReadOverride asAUser;
    Open->SetInitialDir(In("locked"));
    ASSERT_TRUE(WithForm(Open, [&](TFcShellOpenSaveForm* Form) { save(Form, "shell-open-unreadable.png"); }));
  }
  fs::permissions(Root / "locked", fs::perms::owner_all);
  Folder->BaseFolder()->SetPathName(In("odd"));
  Folder->SelectedLocation()->SetPathName(In("odd/Remix"));
  ASSERT_TRUE(WithForm(Folder, [&](TFcSelectFolderForm* Form) {
    Form->ShellTree->Selected()->Expand(false);
    save(Form, "shell-folder-odd-names.png");
  }));
}

TEST_F(ShellFormsTest, TheDialogsPicturesAreDrawnInCode) {
  for (const char* name : {"FCCOMMON_OK", "FCCOMMON_CANCEL", "FCCOMMON_HELP"}) {
    TBitmap bitmap;
    ASSERT_TRUE(LoadShellDialogBitmap(&bitmap, name)) << name;
    EXPECT_EQ(bitmap.Width(), 16);
    int painted = 0;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) painted += bitmap.Canvas()->Pixels(x, y) != clOlive;
    EXPECT_GT(painted, 10) << name;
  }
  TBitmap none;
  EXPECT_FALSE(LoadShellDialogBitmap(&none, "FCCOMMON_OTHER"));
  TImageList folder(nullptr), toolbar(nullptr);
  AddFolderButtonImages(&folder);
  AddOpenToolbarImages(&toolbar);
  EXPECT_EQ(folder.Count(), 4);
  EXPECT_EQ(toolbar.Count(), 6);
}

}  // namespace
