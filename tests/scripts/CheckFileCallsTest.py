#!/usr/bin/env python3
"""scripts/check-file-calls on small trees of its own: each spelling of a file call is caught,
what is no file call (or runs in the limited layer's work) is not, a helper of platform/ that
blocks on a file is caught at each new caller while a caller its allowance names passes, and an
allowance allows the call of the function it names only, holds a helper allowed on a thread of
its own to its callers, and fails once it allows nothing."""
import re
import textwrap
import unittest

import checktree

# A finding: "FILE:LINE: WHAT in FUNCTION: a file call...".
FINDING = re.compile(r"^(\S+):(\d+): (.+?) in (\S+): a file call", re.M)
STALE = re.compile(r"^scripts/file-calls-allowed\.txt:(\d+): allows nothing any more", re.M)


def run(files, allowed=""):
    """(exit code, output) of the check on a tree of the files (path: code)."""
    return checktree.run("check-file-calls", "file-calls-allowed.txt", files, allowed)


def in_function(body, name="Play", head=""):
    """A file of the window's thread's folders with body in the function name."""
    code = textwrap.indent(textwrap.dedent(body), "  ")
    return f"{head}\nvoid TForm1::{name}(const std::string& path) {{\n{code}}}\n"


# Each spelling of a file call, and what the check calls it.
CAUGHT = [
    ("a POSIX call", "struct stat st;\nstat(path.c_str(), &st);", "stat"),
    ("the global scope's", "struct stat st;\n::stat(path.c_str(), &st);", "stat"),
    ("the global scope's open", "int fd = ::open(path.c_str(), O_RDONLY);", "open"),
    ("C's remove", "remove(path.c_str());", "remove"),
    ("std's remove of a file", "std::remove(path.c_str());", "std::remove"),
    ("std's rename", "std::rename(path.c_str(), \"b\");", "std::rename"),
    ("a call over lines", "if (access(\n        path.c_str(), R_OK) == 0) return;", "access"),
    ("a system call", "syscall(SYS_openat, AT_FDCWD, path.c_str(), 0);", "syscall SYS_openat"),
    ("a program's start", "pid_t pid;\nposix_spawnp(&pid, \"x\", nullptr, nullptr, argv, environ);", "posix_spawnp"),
    ("a program's start in place", "execvp(path.c_str(), argv);", "execvp"),
    ("a command", "system(path.c_str());", "system"),
    ("a pipe to a command", "FILE* f = popen(path.c_str(), \"r\");", "popen"),
    ("the rtl's routine", "if (FileExists(path)) return;", "FileExists"),
    ("the rtl's routine qualified", "if (rtl::FileExists(path)) return;", "FileExists"),
    ("the rtl's routine of the global scope", "if (::DirectoryExists(path)) return;", "DirectoryExists"),
    ("a load through a pointer", "auto* list = new TStringList;\nlist->LoadFromFile(path);", "LoadFromFile"),
    ("a save on an object", "TStringList list;\nlist.SaveToFile(path);", "SaveToFile"),
    ("a stream", "std::ifstream in(path);", "ifstream"),
    ("an ini file", "TIniFile ini(path);", "TIniFile"),
    ("the file system's query", "if (std::filesystem::exists(path)) return;", "std::filesystem::exists"),
    ("through fs", "auto size = fs::file_size(path);", "std::filesystem::file_size"),
    ("the platform's raw look", "struct stat st;\nos::StatFile(path, st);", "os::StatFile"),
    ("a database's open", "sqlite3* db = nullptr;\nsqlite3_open_v2(path.c_str(), &db, 2, nullptr);",
     "sqlite3_open_v2"),
    ("the sound engine's probe", "gst_discoverer_discover_uri(discoverer, uri, &err);",
     "gst_discoverer_discover_uri"),
    ("a font file's open", "FT_New_Face(library, path.c_str(), 0, &face);", "FT_New_Face"),
    ("the platform's raw look through an alias", "namespace o = os;\nstruct stat st;\no::StatFile(path, st);",
     "os::StatFile"),
    ("std's rename through an alias of an alias", "namespace s = std;\nnamespace t = s;\nt::rename(path.c_str(), \"b\");",
     "std::rename"),
    # A thread that the function making it waits for holds the window as its work would.
    ("work given to a thread joined at once", "std::thread([path] { unlink(path.c_str()); }).join();", "unlink"),
    ("work given to a thread joined later", "std::thread worker([path] { unlink(path.c_str()); });\nShow();\n"
                                            "worker.join();", "unlink"),
    ("work given to a thread held and joined", "auto worker = std::thread([path] { unlink(path.c_str()); });\n"
                                               "worker.join();", "unlink"),
    ("work given to a jthread that ends with its statement", "std::jthread([path] { unlink(path.c_str()); });",
     "unlink"),
    ("work given to a jthread that ends with its scope", "std::jthread worker{[path] { unlink(path.c_str()); }};\n"
                                                         "Show();", "unlink"),
]


class Spellings(unittest.TestCase):
    def test_each_spelling_is_caught(self):
        for name, body, what in CAUGHT:
            with self.subTest(name):
                code, out = run({"app/Unit1.cpp": in_function(body)})
                self.assertEqual(code, 1, out)
                self.assertEqual([(f[2], f[3]) for f in FINDING.findall(out)], [(what, "TForm1::Play")], out)

    def test_the_file_systems_names_unqualified(self):
        cases = [
            ("after using namespace", "using namespace std::filesystem;", "status(path);", "std::filesystem::status"),
            ("after using its name", "using std::filesystem::is_directory;", "is_directory(path);",
             "std::filesystem::is_directory"),
            ("through argument-dependent lookup", "#include <filesystem>", "exists(std::filesystem::path(path));",
             "std::filesystem::exists"),
            ("through an alias of the namespace", "namespace files = std::filesystem;", "files::remove_all(path);",
             "std::filesystem::remove_all"),
            ("after using namespace through an alias", "namespace files = std::filesystem;\nusing namespace files;",
             "status(path);", "std::filesystem::status"),
        ]
        for name, head, body, what in cases:
            with self.subTest(name):
                code, out = run({"controls/shell/X.cpp": in_function(body, head=head)})
                self.assertEqual([(f[2], f[3]) for f in FINDING.findall(out)], [(what, "TForm1::Play")], out)

    def test_what_is_no_file_call_passes(self):
        cases = [
            ("a member of that name", "player->open(path);\nitems.remove(path);"),
            ("the algorithm remove", "v.erase(std::remove(v.begin(), v.end(), path), v.end());"),
            ("another namespace's routine", "media::open(path);\nwidgets::stat(path);"),
            ("a type of that name", "struct stat st{};\n(void)st;"),
            ("a comment or a text", "// stat(path.c_str(), &st)\nconst char* text = \"FileExists(path)\";"),
            ("a local routine of a common name", "auto copy = [](int a) { return a; };\ncopy(1);"),
            ("work handed to the layer", "os::CallWithinLimit<bool>(path, [path] { return FileExists(path); });"),
            ("work over lines", "const auto made = os::CallWithinLimit<std::pair<int, std::string>>(\n"
                                "    path,\n    [path]() -> std::pair<int, std::string> {\n"
                                "      struct stat st{};\n      return {::stat(path.c_str(), &st), path};\n    });"),
            ("a call on a file given to a thread", "auto call = std::make_shared<os::TFileCall<int>>(\n"
                                                   "    path, [path] { return unlink(path.c_str()); });"),
            ("work given to a thread of its own", "std::thread([path] { unlink(path.c_str()); }).detach();"),
            ("work given to a named thread let go", "std::thread worker([path] { unlink(path.c_str()); });\n"
                                                    "worker.detach();"),
            ("work given to a jthread let go", "std::jthread([path] { unlink(path.c_str()); }).detach();"),
            ("work given to a jthread handed on", "std::jthread worker([path] { unlink(path.c_str()); });\n"
                                                  "FWorkers.push_back(std::move(worker));"),
            ("work given to a jthread kept", "FWorkers.push_back(std::jthread([path] { unlink(path.c_str()); }));"),
            ("work given to a thread joined elsewhere", "FWorker = std::thread([path] { unlink(path.c_str()); });"),
            ("a system call on no file", "long id = syscall(SYS_gettid);"),
        ]
        for name, body in cases:
            with self.subTest(name):
                code, out = run({"app/Unit1.cpp": in_function(body)})
                self.assertEqual((code, FINDING.findall(out)), (0, []), out)

    def test_a_routine_declared_with_a_file_calls_name_is_no_call(self):
        code, out = run({"controls/shell/FcView.h": """
            class TFolderView {
             public:
              bool DeleteFile(const std::string& Name);
              void open();
            };
            int stat(const char* Path, struct stat* St);
        """})
        self.assertEqual((code, FINDING.findall(out)), (0, []), out)

    def test_a_files_own_routine_of_a_platform_name_is_its_own(self):
        code, out = run({"platform/shell/Trash.cpp": """
            namespace {
            bool CopyTree(const std::string& from, const std::string& to) { return from == to; }
            }
            bool Move(const std::string& path) { return CopyTree(path, "x"); }
        """})
        self.assertEqual((code, FINDING.findall(out)), (0, []), out)

    def test_folders_off_the_windows_thread_are_not_checked(self):
        code, out = run({"platform/media/Engine.cpp": in_function("stat(path.c_str(), nullptr);")})
        self.assertEqual(code, 0, out)


UNIT = """
    void TForm1::ReadConfig() {
      if (!FileExists(ConfigPath())) return;
      TIniFile ini(ConfigPath());
    }
    void TForm1::Play(const std::string& song) {
      if (!FileExists(song)) return;
    }
"""


class Allowances(unittest.TestCase):
    def test_an_allowance_allows_its_functions_call_only(self):
        # The same call written the same way in another function of the file is not allowed.
        code, out = run({"app/Unit1.cpp": UNIT}, """
            app/Unit1.cpp | TForm1::ReadConfig | FileExists | config.ini beside the executable
            app/Unit1.cpp | TForm1::ReadConfig | TIniFile | config.ini beside the executable
        """)
        self.assertEqual(code, 1, out)
        self.assertEqual(FINDING.findall(out), [("app/Unit1.cpp", "7", "FileExists", "TForm1::Play")], out)
        self.assertIn("app/Unit1.cpp | TForm1::Play | FileExists | <why it cannot hold the window>", out)

    def test_every_call_of_a_function(self):
        code, out = run({"app/Unit1.cpp": UNIT}, """
            app/Unit1.cpp | TForm1::ReadConfig | * | config.ini beside the executable
            app/Unit1.cpp | TForm1::Play | FileExists | beside the executable
        """)
        self.assertEqual(code, 0, out)

    def test_an_allowance_that_allows_nothing_fails(self):
        code, out = run({"app/Unit1.cpp": UNIT}, """
            app/Unit1.cpp | TForm1::ReadConfig | * | config.ini beside the executable
            app/Unit1.cpp | TForm1::Play | FileExists | beside the executable
            app/Unit1.cpp | TForm1::WriteConfig | TIniFile | config.ini beside the executable
            app/Unit1.cpp | TForm1::Play | TIniFile | beside the executable
        """)
        self.assertEqual(code, 1, out)
        self.assertEqual(STALE.findall(out), ["4", "5"], out)

    def test_a_line_for_a_class_allows_its_members(self):
        ini = {
            "platform/rtl/IniFiles.h": "class TIniFile { public: std::string ReadString(const std::string& K); };\n",
            "platform/rtl/IniFiles.cpp": "std::string TIniFile::ReadString(const std::string& K) { return Find(ReadWhole(FName), K); }\n"
                                         "std::string ReadWhole(const std::string& P) { std::ifstream in(P); return Read(in); }\n",
            "app/Unit1.cpp": in_function("TIniFile ini(path);\nauto set = ini.ReadString(\"set\");", "ReadConfig"),
        }
        code, out = run(ini, "app/Unit1.cpp | TForm1::ReadConfig | TIniFile | config.ini beside the executable\n")
        self.assertEqual(code, 0, out)
        code, out = run(ini, "app/Unit1.cpp | TForm1::ReadConfig | ifstream | config.ini beside the executable\n")
        self.assertEqual([(f[2], f[3]) for f in FINDING.findall(out)],
                         [("TIniFile", "TForm1::ReadConfig"), ("TIniFile::ReadString", "TForm1::ReadConfig")], out)

    def test_a_line_not_in_the_lists_form_stops_the_check(self):
        for line in ["app/Unit1.cpp | FileExists(path) | config.ini beside the executable",
                     "app/Unit1.cpp | TForm1::Play | - | beside the executable"]:
            with self.subTest(line):
                code, out = run({"app/Unit1.cpp": UNIT}, line + "\n")
                self.assertEqual(code, 2, out)


MENUS = """
    namespace shell {
    namespace {
    bool Exists(const std::string& Path) {
      struct stat st{};
      return os::StatFile(Path, st, false) == 0;
    }
    int TransferOne(const std::string& Source) {
      return *os::CallWithinLimit<int>(Source, [Source] { return Exists(Source) ? 0 : 2; });
    }
    }  // namespace
    std::string FreeNameIn(const std::string& Folder, const std::string& Name) {
      return Exists(Folder + "/" + Name) ? Folder + "/" + Name + " (2)" : Folder + "/" + Name;
    }
    void Link(const std::string& Folder, const std::string& Source) {
      os::CallWithinLimit<int>(Folder, [Folder, Source] { return os::MakeLink(Source, FreeNameIn(Folder, Source)); });
    }
    %s
    }  // namespace shell
"""
MENUS_ALLOWED = """
    platform/shell/ShellMenus.cpp | Exists | os::StatFile | on a file's thread: TransferOne's look
    platform/shell/ShellMenus.cpp | FreeNameIn | - | on a file's thread: in the work of the drop's links
"""


class FileThreadHelpers(unittest.TestCase):
    def test_helpers_used_in_the_layers_work_pass(self):
        code, out = run({"platform/shell/ShellMenus.cpp": MENUS % ""}, MENUS_ALLOWED)
        self.assertEqual(code, 0, out)

    def test_a_new_caller_on_the_windows_thread_fails(self):
        cases = [
            ("of the helper, in its file", {"platform/shell/ShellMenus.cpp": MENUS % (
                "bool Shown(const std::string& P) { return Exists(P); }")}, "shell::Exists", "Shown"),
            ("of a public helper, in another file", {
                "platform/shell/ShellMenus.cpp": MENUS % "",
                "controls/shell/FcShellList.cpp": in_function("auto name = shell::FreeNameIn(path, \"x\");")},
             "shell::FreeNameIn", "TForm1::Play"),
        ]
        for name, files, helper, caller in cases:
            with self.subTest(name):
                code, out = run(files, MENUS_ALLOWED)
                self.assertEqual(code, 1, out)
                self.assertEqual([(f[2], f[3]) for f in FINDING.findall(out)], [(helper, caller)], out)

    def test_a_member_called_through_its_base_is_held_to_it(self):
        launch = """
            class Launcher { public: virtual bool Start(const std::string& c) = 0; };
            class SpawnLauncher : public Launcher { public: bool Start(const std::string& c) override; };
            bool SpawnLauncher::Start(const std::string& c) { return system(c.c_str()) == 0; }
            bool StartWithinLimit(Launcher& l, const std::string& c) {
              return *os::CallWithinLimit<bool>(c, [&l, c] { return l.Start(c); });
            }
        """
        allowed = "platform/shell/Launch.cpp | SpawnLauncher::Start | system | on a file's thread: StartWithinLimit\n"
        timer = "controls/shell/Timer.cpp", in_function("FTimer->Start(path);")
        code, out = run({"platform/shell/Launch.cpp": launch, timer[0]: timer[1]}, allowed)
        self.assertEqual(code, 0, out)
        api = "platform/shell/ShellApi.cpp", in_function("shell::Launcher& launcher = shell::CurrentLauncher();\n"
                                                         "launcher.Start(path);")
        code, out = run({"platform/shell/Launch.cpp": launch, api[0]: api[1]}, allowed)
        self.assertEqual([(f[0], f[2]) for f in FINDING.findall(out)], [(api[0], "SpawnLauncher::Start")], out)


# The helpers of platform/ that block on a file, as the platform has them: each file's code.
WATCH = {
    "platform/shell/FolderWatch.h": """
        namespace shell {
        class FolderWatch { public: int Add(const std::string& Path, DWORD Filter); };
        class FolderWatcher {
         public:
          FolderWatcher();
          int Probe(const std::string& Path);
         private:
          struct TShared;
          std::shared_ptr<TShared> FShared;
          std::thread FThread;
        };
        }
    """,
    "platform/shell/FolderWatch.cpp": """
        namespace shell {
        int FolderWatch::Add(const std::string& Path, DWORD Filter) {
          return inotify_add_watch(FNotify, Path.c_str(), Filter);
        }
        struct FolderWatcher::TShared {
          FolderWatch Watch;
          int Carry(const std::string& Path) { return Watch.Add(Path, 1); }
          void Run() { for (;;) Carry(Next()); }
        };
        FolderWatcher::FolderWatcher() : FShared(std::make_shared<TShared>()), FThread([s = FShared] { s->Run(); }) {}
        %s
        }
    """,
}
WATCH_FILES = {**WATCH, "platform/shell/FolderWatch.cpp": WATCH["platform/shell/FolderWatch.cpp"] % ""}
WATCH_ALLOWED = """
    platform/shell/FolderWatch.cpp | FolderWatch::Add | inotify_add_watch | on the folder watcher's worker
    platform/shell/FolderWatch.cpp | FolderWatcher::TShared::Carry | shell::FolderWatch::Add | on the folder watcher's worker: its requests
    platform/shell/FolderWatch.cpp | FolderWatcher::TShared::Run | * | on the folder watcher's worker: its loop
"""
ENGINE = {
    "platform/media/Engine.h": """
        namespace media {
        class Engine {
         public:
          virtual bool Stat(const std::string& path, struct stat& st);
          virtual std::optional<int64_t> ProbeLengthMs(const std::string& path) = 0;
        };
        Engine& CurrentEngine();
        }
    """,
    "platform/media/Engine.cpp": """
        namespace media {
        bool Engine::Stat(const std::string& path, struct stat& st) { return os::StatFile(path, st) == 0; }
        }
    """,
    "platform/media/GstEngine.h": """
        namespace media {
        class GstEngine : public Engine { public: std::optional<int64_t> ProbeLengthMs(const std::string& path) override; };
        }
    """,
    "platform/media/GstEngine.cpp": """
        namespace media {
        namespace {
        bool IsReadableFile(const std::string& path) { struct stat st{}; return stat(path.c_str(), &st) == 0; }
        }
        std::optional<int64_t> GstEngine::ProbeLengthMs(const std::string& path) {
          if (!IsReadableFile(path)) return std::nullopt;
          return Discover(path);
        }
        }
    """,
}
IMAGES = {
    "platform/gdi/Image.cpp": """
        namespace gdi {
        TImage LoadImageFile(const std::string& Path) {
          std::ifstream in(Path, std::ios::binary);
          return Decode(in);
        }
        }
    """,
    "platform/graphics/Picture.h": "class TPicture { public: void LoadFile(const std::string& Path); };\n",
    "platform/graphics/Picture.cpp": "void TPicture::LoadFile(const std::string& Path) { FImage = gdi::LoadImageFile(Path); }\n",
}
DATABASE = {
    "platform/data/Sqlite.h": """
        namespace data {
        class SqliteDatabase { public: static std::unique_ptr<SqliteDatabase> OpenExisting(const std::string& Path); };
        }
    """,
    "platform/data/Sqlite.cpp": """
        namespace data {
        std::unique_ptr<SqliteDatabase> SqliteDatabase::OpenExisting(const std::string& Path) {
          sqlite3* db = nullptr;
          sqlite3_open_v2(Path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
          return Wrap(db);
        }
        }
    """,
    "platform/data/ADODB.h": "class TADOConnection { public: void Open(); };\n",
    "platform/data/ADODB.cpp": """
        void TADOConnection::Open() { FDb = data::SqliteDatabase::OpenExisting(Parameter("Data Source")); }
    """,
}
DATABASE_ALLOWED = "platform/data/ADODB.cpp | TADOConnection::Open | data::SqliteDatabase::OpenExisting | " \
    "the program's database beside the executable\n"
# The image's load held by variables of platform/, and waited for on a thread.
HELD_IMAGES = {
    **IMAGES,
    "platform/gdi/Soon.h": """
        namespace gdi {
        inline auto LoadSoon = [](const std::string& Path) { return LoadImageFile(Path); };
        inline const auto LoadNamed = &gdi::LoadImageFile;
        inline auto LoadBare = LoadImageFile;
        }
    """,
    "platform/gdi/Waiting.cpp": """
        namespace gdi {
        TImage LoadAndWait(const std::string& Path) {
          TImage image;
          std::thread loader([&image, Path] { image = LoadImageFile(Path); });
          loader.join();
          return image;
        }
        }
    """,
}
KERNEL = {"platform/rtl/Files.cpp": """
    namespace rtl {
    std::string ExePath() { char b[4096]; return std::string(b, readlink("/proc/self/exe", b, sizeof b)); }
    }
"""}

# Each helper: its platform's files and lines, a new caller on the window's thread and what the
# check calls the helper there.
HELPERS = [
    ("the folder watch's own call, named by its worker", WATCH_FILES, WATCH_ALLOWED,
     "shell::FolderWatch watch;\nwatch.Add(path, 1);", "shell::FolderWatch::Add"),
    ("the engine's look, through the routine that gives it", ENGINE, "",
     "struct stat st{};\nmedia::CurrentEngine().Stat(path, st);", "media::Engine::Stat"),
    ("the engine's probe, an override called through its base", ENGINE, "",
     "media::Engine& engine = media::CurrentEngine();\nauto ms = engine.ProbeLengthMs(path);",
     "media::GstEngine::ProbeLengthMs"),
    ("an image's load", IMAGES, "", "auto image = gdi::LoadImageFile(path);", "gdi::LoadImageFile"),
    ("a wrapper of a helper", IMAGES, "", "TPicture* picture = FPicture;\npicture->LoadFile(path);",
     "TPicture::LoadFile"),
    ("a database's open", DATABASE, DATABASE_ALLOWED, "auto db = data::SqliteDatabase::OpenExisting(path);",
     "data::SqliteDatabase::OpenExisting"),
    ("an image's load through a namespace alias", IMAGES, "", "namespace g = gdi;\nauto image = g::LoadImageFile(path);",
     "gdi::LoadImageFile"),
    ("a lambda held by a variable", HELD_IMAGES, "", "auto image = gdi::LoadSoon(path);", "gdi::LoadSoon"),
    ("a variable that holds the helper's address", HELD_IMAGES, "", "auto image = gdi::LoadNamed(path);",
     "gdi::LoadNamed"),
    ("a variable that holds the helper by its name", HELD_IMAGES, "", "auto image = gdi::LoadBare(path);",
     "gdi::LoadBare"),
    ("a routine that waits for a thread of its own", HELD_IMAGES, "", "auto image = gdi::LoadAndWait(path);",
     "gdi::LoadAndWait"),
    ("work given to a thread joined at once", IMAGES, "",
     "std::thread loader([path] { gdi::LoadImageFile(path); });\nloader.join();", "gdi::LoadImageFile"),
    ("the kernel's record, unless its source is allowed", KERNEL, "", "auto exe = rtl::ExePath();", "rtl::ExePath"),
]


class PlatformHelpers(unittest.TestCase):
    def test_a_new_caller_of_each_helper_fails(self):
        for name, files, allowed, body, helper in HELPERS:
            with self.subTest(name):
                code, out = run({**files, "app/Unit1.cpp": in_function(body)}, allowed)
                self.assertEqual(code, 1, out)
                self.assertEqual([(f[2], f[3]) for f in FINDING.findall(out)], [(helper, "TForm1::Play")], out)
                self.assertIn(f"app/Unit1.cpp | TForm1::Play | {helper} | <why it cannot hold the window>", out)

    def test_a_listed_caller_passes(self):
        for name, files, allowed, body, helper in HELPERS:
            with self.subTest(name):
                line = f"app/Unit1.cpp | TForm1::Play | {helper} | the program's own file\n"
                code, out = run({**files, "app/Unit1.cpp": in_function(body)}, allowed + line)
                self.assertEqual(code, 0, out)

    def test_a_caller_given_to_the_layer_or_a_thread_passes(self):
        for body in ["os::CallOnFile<TImage>(path, [path] { return gdi::LoadImageFile(path); }, false);",
                     "std::thread([path] { gdi::LoadImageFile(path); }).detach();"]:
            with self.subTest(body):
                code, out = run({**IMAGES, "app/Unit1.cpp": in_function(body)})
                self.assertEqual(code, 0, out)

    def test_an_alias_of_an_included_header_is_followed(self):
        files = {**IMAGES, "app/Pictures.h": "namespace g = ::gdi;\n",
                 "app/Unit1.cpp": in_function("auto image = g::LoadImageFile(path);", head='#include "app/Pictures.h"')}
        code, out = run(files)
        self.assertEqual([(f[2], f[3]) for f in FINDING.findall(out)], [("gdi::LoadImageFile", "TForm1::Play")], out)

    def test_a_source_that_cannot_block_is_no_helper(self):
        allowed = "platform/rtl/Files.cpp | ExePath | readlink | /proc/self/exe: the kernel's record\n"
        code, out = run({**KERNEL, "app/Unit1.cpp": in_function("auto exe = rtl::ExePath();")}, allowed)
        self.assertEqual(code, 0, out)

    def test_a_helper_on_a_thread_of_its_own_holds_its_callers(self):
        # The worker's callers are named; a new one in the helper's own file is caught, and so is
        # a caller of the worker's request.
        cases = [
            ("int FolderWatcher::Probe(const std::string& Path) { return FolderWatch().Add(Path, 1); }",
             "shell::FolderWatch::Add"),
            ("int FolderWatcher::Probe(const std::string& Path) { return FShared->Carry(Path); }",
             "shell::FolderWatcher::TShared::Carry"),
        ]
        for caller, helper in cases:
            with self.subTest(helper):
                files = dict(WATCH)
                files["platform/shell/FolderWatch.cpp"] = WATCH["platform/shell/FolderWatch.cpp"] % caller
                code, out = run(files, WATCH_ALLOWED)
                self.assertEqual([(f[2], f[3]) for f in FINDING.findall(out)], [(helper, "FolderWatcher::Probe")],
                                 out)
        code, out = run(WATCH_FILES, WATCH_ALLOWED)
        self.assertEqual(code, 0, out)

    def test_what_calls_no_helper_passes(self):
        loaded = {
            "platform/classes/Component.h": "class TComponent { public: virtual void Loaded(); };\n",
            "platform/media/Player.h": "class TPlayer : public TComponent { public: void Loaded() override; };\n",
            "platform/media/Player.cpp": "void TPlayer::Loaded() { FImage = gdi::LoadImageFile(FFileName); }\n",
        }
        cases = [
            ("a member of that name of another class", {
                **WATCH_FILES, "platform/classes/StringList.h": "class TStringList { public: int Add(const std::string& S); };\n"},
             WATCH_ALLOWED, "shell::FolderWatch* unused = nullptr;\nTStringList names;\nnames.Add(path);"),
            ("the base's own member, called by its class's name", {**IMAGES, **loaded}, "", "TComponent::Loaded();"),
            ("a variable named as a helper", IMAGES, "", "auto LoadImageFile = path;\nUse(LoadImageFile);"),
            ("another namespace's routine of that name through an alias", IMAGES, "",
             "namespace w = widgets;\nw::LoadImageFile(path);"),
            ("a routine that only names the helper, to a member", {**IMAGES, "platform/gdi/Codecs.cpp": """
                namespace gdi {
                void Register(TCodec& codec) { codec.Load = LoadImageFile; }
                }
            """}, "", "gdi::Register(FCodec);"),
        ]
        for name, files, allowed, body in cases:
            with self.subTest(name):
                code, out = run({**files, "app/Unit1.cpp": in_function(body)}, allowed)
                self.assertEqual(code, 0, out)


if __name__ == "__main__":
    unittest.main()
