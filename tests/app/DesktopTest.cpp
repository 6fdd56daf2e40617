// The player's windows on a real X desktop: Xvfb with openbox, shown through the X11 presenter.
// Sizes, places and properties are read from the X server, as the user sees them. With
// OSTROVEL_WINDOW_PNGS set, each test also writes what the screen shows of its windows,
// frames included.
#include "app/Locale.h"
#include "app/musicset.h"
#include "platform/backends/X11Display.h"
#include "platform/backends/X11Presenter.h"
#include "platform/controls/Dialogs.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/os/Focus.h"
#include "tests/app/AppFixture.h"
#include "tests/support/Snapshot.h"
#include "tests/support/XvfbServer.h"

namespace {

using namespace apptest;

test::TXvfbServer& Server() {
  static test::TXvfbServer server;
  return server;
}

gdi::TSurface Crop(const gdi::TSurface& s, const TRect& r) {
  gdi::TSurface out(r.Width(), r.Height(), 0);
  for (int y = 0; y < r.Height(); ++y)
    for (int x = 0; x < r.Width(); ++x) out.Set(x, y, s.Get(r.Left + x, r.Top + y));
  return out;
}

class DesktopTest : public AppTest, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    if (!test::TXvfbServer::Installed() || !test::TWindowManager::Installed())
      GTEST_SKIP() << "Xvfb and openbox are needed; scripts/setup installs them";
    ASSERT_FALSE(Server().Name().empty()) << Server().Error();
    Manager = std::make_unique<test::TWindowManager>(Server().Name());
    ASSERT_EQ(Manager->Error(), "");
    ProgramDisplay = backends::TX11Display::Open(Server().Name());
    ASSERT_TRUE(ProgramDisplay);
    Client = std::make_unique<test::TXClient>(Server().Name());
    Presenter = std::make_unique<backends::TX11Presenter>(*ProgramDisplay);
    os::SetPresenter(Presenter.get());
    Saved = FormatSettings();
    FormatSettings() = rtl::LocaleFormatSettings(GetParam());
    app::UseProgramDateFormats(FormatSettings(), GetParam());
  }
  void TearDown() override {
    if (!Presenter) return;
    FormatSettings() = Saved;
    os::SetPresenter(&App.Presenter());
    Presenter.reset();
    Client.reset();
    ProgramDisplay.reset();
    Manager.reset();
  }

  // Handles the program's messages (virtual time stands still) until Check holds.
  bool WaitUntil(const std::function<bool()>& Check) {
    return test::WaitFor(
        Check, [this] { App.ProcessMessages(); }, 20000);
  }
  // The form's X window once the desktop shows it with everything the form painted.
  unsigned long Showing(HWND Form) {
    unsigned long native = 0;
    EXPECT_TRUE(WaitUntil([&] {
      native = Presenter->NativeWindow(Form);
      if (!native || Client->Cardinals(native, "_NET_FRAME_EXTENTS").size() != 4) return false;
      TRect window, client;
      GetWindowRect(Form, &window);
      GetClientRect(Form, &client);
      TPoint origin(0, 0);
      ClientToScreen(Form, &origin);
      const bool framed = (GetWindowLongPtr(Form, GWL_STYLE) & WS_CAPTION) == WS_CAPTION;
      TRect part = framed ? TRect(origin.X - window.Left, origin.Y - window.Top,
                                  origin.X - window.Left + client.Width(), origin.Y - window.Top + client.Height())
                          : TRect(0, 0, window.Width(), window.Height());
      return test::CompareSurfaces(Crop(*os::SurfaceOf(Form), part), Client->Capture(native)).Pixels == 0;
    })) << GetWindowText(Form);
    return native;
  }
  // What the screen shows of the window with its frame, as OSTROVEL_WINDOW_PNGS/<Name>-<locale>.png.
  void Picture(unsigned long Native, const std::string& Name) {
    const char* dir = getenv("OSTROVEL_WINDOW_PNGS");
    if (!dir) return;
    std::vector<unsigned long> e = Client->Cardinals(Native, "_NET_FRAME_EXTENTS");
    TRect r = Client->ScreenRect(Native);
    if (e.size() == 4)
      r = TRect(r.Left - static_cast<int>(e[0]), r.Top - static_cast<int>(e[2]), r.Right + static_cast<int>(e[1]),
                r.Bottom + static_cast<int>(e[3]));
    std::string locale = GetParam();
    locale = locale.substr(0, locale.find('.'));
    test::SavePng(Crop(Client->Capture(Client->Root()), r), std::string(dir) + "/" + Name + "-" + locale + ".png");
  }
  // Runs Action on the first turn of the modal loop that Open starts.
  void WhileModal(const std::function<void()>& Open, const std::function<void()>& Action) {
    TTimer timer(nullptr);
    timer.SetInterval(10);
    timer.OnTimer = [&](TObject*) {
      timer.SetEnabled(false);
      Action();
    };
    timer.SetEnabled(true);
    Open();
  }
  TFormatSettings Saved;
  std::unique_ptr<test::TWindowManager> Manager;
  std::unique_ptr<backends::TX11Display> ProgramDisplay;
  std::unique_ptr<test::TXClient> Client;
  std::unique_ptr<backends::TX11Presenter> Presenter;
};

// "修改" shows the parameter box: the window grows to 449 on the screen; "取消" leaves it open
// and "隐藏" takes the window back to 213. Shown near the screen's bottom it moves up to end
// 40 pixels above it. From the tray or sent back to it, the window has no taskbar entry.
TEST_P(DesktopTest, TheMainWindowGrowsForItsParametersOnTheScreen) {
  AddTask({.Name = "早间广播", .PTime = "08:30:00"});
  StartProgram();
  Form1->TrayIconEx1->ShowMainForm();
  unsigned long main = Showing(Form1->Handle());
  ASSERT_NE(main, 0u);
  const TRect start = Client->ScreenRect(main);
  EXPECT_EQ(start.Width(), 290);
  EXPECT_EQ(start.Height(), 213);
  EXPECT_TRUE(Client->Managed(main));
  EXPECT_TRUE(Client->HasAtom(main, "_NET_WM_STATE", "_NET_WM_STATE_SKIP_TASKBAR"));

  Form1->N10Click(Form1->N10);
  EXPECT_TRUE(WaitUntil([&] { return Client->ScreenRect(main).Height() == 449; }));
  Showing(Form1->Handle());
  Picture(main, "main-parameters");
  Form1->BitBtn2Click(Form1->BitBtn2);
  Form1->FcBitBtn1Click(Form1->FcBitBtn1);
  EXPECT_TRUE(WaitUntil([&] { return Client->ScreenRect(main).Height() == 213; }));
  EXPECT_EQ(Form1->Height(), 213);

  Form1->SetTop(700);
  Form1->FcBitBtn1Click(Form1->FcBitBtn1);
  EXPECT_TRUE(WaitUntil([&] {
    return Client->ScreenRect(main) == TRect(start.Left, 768 - 449 - 40, start.Right, 768 - 40);
  })) << Client->ScreenRect(main).Top;
  EXPECT_EQ(Form1->BoundsRect(), Client->ScreenRect(main));

  // To the tray and back.
  Form1->FcRapidFireButton6Click(Form1->FcRapidFireButton6);
  EXPECT_TRUE(WaitUntil([&] { return !Client->Managed(main); }));
  Form1->TrayIconEx1->ShowMainForm();
  EXPECT_TRUE(WaitUntil([&] { return Client->Managed(main); }));
  EXPECT_TRUE(WaitUntil([&] { return Client->HasAtom(main, "_NET_WM_STATE", "_NET_WM_STATE_SKIP_TASKBAR"); }));
}

// The close question is a dialog of the main window; the options window and the category
// window (opened for editing the time slots) open where the program puts them: the category
// window 58 pixels below the main window's top, the main window moved up to leave it room.
TEST_P(DesktopTest, TheCloseQuestionTheOptionsAndTheCategoriesOpenWhereTheProgramPutsThem) {
  Db->Exec("insert into musictype (id, name, sum) values (2, '早间音乐', 2)");
  AddSong("清晨", 2, 3 * test::kMinute);
  AddSong("Morning Song", 2, 4 * test::kMinute);
  AddSlot("06:30:00", "09:00:00", 2, "1 2 3 4 5");
  AddSlot("18:00:00", "23:00:00", 2);
  StartProgram();
  Form1->TrayIconEx1->ShowMainForm();
  unsigned long main = Showing(Form1->Handle());
  ASSERT_NE(main, 0u);

  unsigned long box = 0, boxOwner = 0;
  WhileModal([&] { Form1->FcRapidFireButton7Click(Form1->FcRapidFireButton7); },
             [&] {
               HWND wnd = GetActiveWindow();
               box = Showing(wnd);
               boxOwner = Client->TransientFor(box);
               EXPECT_TRUE(Client->HasAtom(box, "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_DIALOG"));
               EXPECT_FALSE(Client->HasAtom(box, "_NET_WM_ALLOWED_ACTIONS", "_NET_WM_ACTION_MAXIMIZE_HORZ"));
               EXPECT_GE(Client->ScreenRect(box).Width(), CaptionTextWidth("关闭 Ostrovel") + 3 * 16);
               Picture(box, "close-question");
               PostMessage(wnd, WM_KEYDOWN, VK_ESCAPE, 0);
             });
  EXPECT_NE(box, 0u);
  EXPECT_EQ(boxOwner, main);
  EXPECT_TRUE(Form1->Visible()) << "cancelled";

  unsigned long options = 0, optionsOwner = 0;
  WhileModal([&] { Form1->N7Click(Form1->N7); },
             [&] {
               options = Showing(Form2->Handle());
               optionsOwner = Client->TransientFor(options);
               EXPECT_EQ(Client->ScreenRect(options).Width(), 247);
               Picture(options, "options");
               Form2->Close();
             });
  EXPECT_EQ(optionsOwner, main);

  Form1->SetTop(600);
  unsigned long categories = 0;
  WhileModal([&] { Form1->N14Click(Form1->N14); },
             [&] {
               categories = Showing(Form5->Handle());
               const int top = 768 - Form5->Height() - 100;
               EXPECT_TRUE(WaitUntil([&] { return Client->ScreenRect(main).Top == top; }));
               EXPECT_TRUE(WaitUntil([&] { return Client->ScreenRect(categories).Top == top + 58; }));
               Showing(Form5->Handle());
               Picture(categories, "categories");
               Form5->Close();
             });
  EXPECT_NE(categories, 0u);
}

INSTANTIATE_TEST_SUITE_P(Locales, DesktopTest, ::testing::Values("zh_CN.UTF-8", "en_US.UTF-8"),
                         [](const ::testing::TestParamInfo<const char*>& Info) {
                           return std::string(Info.param).substr(0, 5);
                         });

}  // namespace
