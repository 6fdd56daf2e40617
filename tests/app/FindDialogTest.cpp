// Ctrl+F in the music list opens the grid's find dialog; a text not found puts the current
// song and its screen row back and says so. With OSTROVEL_WINDOW_PNGS set, the screen is
// written with the dialog over the list and with the not-found message.
#include "grid/DBGridGdFindDlgs.h"
#include "platform/controls/ExtCtrls.h"
#include "tests/app/AppFixture.h"
#include "tests/support/InputDriver.h"
#include "tests/support/Snapshot.h"

namespace {

using namespace apptest;

TEST_F(AppTest, CtrlFInTheMusicListOpensTheFindDialogAndAMissKeepsTheSong) {
  WriteConfig({{"自动运行", "是"}});
  for (int i = 1; i <= 30; ++i) AddSong("歌曲" + std::to_string(i), 0, 3 * test::kMinute, false);
  StartProgram();
  Form1->Show();
  Form1->SetBounds(520, 240, Form1->Width(), Form1->Height());  // above the centred dialog
  Form1->FcPageControl1->SetActivePage(Form1->TabSheet3);
  App.ProcessMessages();
  TDBGridGd* grid = Form1->DBGridGd3;
  TDataSet* music = grid->DataSource()->DataSet();
  music->SetRecNo(12);
  grid->SetFocus();
  App.ProcessMessages();
  const int screenRow = grid->DataLink()->ActiveRecord();

  // Ctrl+F opens the dialog modally: everything on it happens while its modal loop runs.
  const char* dir = getenv("OSTROVEL_WINDOW_PNGS");
  bool opened = false;
  std::string shown;
  struct TIdleReset {
    ~TIdleReset() { Application->OnIdle = nullptr; }
  } idleReset;
  Application->OnIdle = [&](TObject*, bool&) {
    TDBGridGdFindDlg* dialog = GridFindDialog();
    if (opened || !dialog || !dialog->Visible()) return;
    opened = true;
    EXPECT_TRUE(dialog->FormState().Contains(fsModal));
    EXPECT_EQ(dialog->SearchGrid(), grid);
    // nothing of the dialog lies outside its client area
    for (int i = 0; i < dialog->ControlCount(); ++i) {
      const TControl* control = dialog->Controls(i);
      EXPECT_GE(control->Left(), 0) << control->Name();
      EXPECT_GE(control->Top(), 0) << control->Name();
      EXPECT_LE(control->Left() + control->Width(), dialog->ClientWidth()) << control->Name();
      EXPECT_LE(control->Top() + control->Height(), dialog->ClientHeight()) << control->Name();
    }
    dialog->cbText->SetText("没有这首歌");
    dialog->cbTextChange(dialog->cbText);
    dialog->Update();
    if (dir) test::SavePng(App.Presenter().ScreenSnapshot(), std::string(dir) + "/FindDialogOverMusicList.png");

    // The not-found message is a real box here: a timer photographs and closes it.
    TTimer closer(nullptr);
    closer.SetInterval(100);
    closer.OnTimer = [&](TObject*) {
      closer.SetEnabled(false);
      TForm* box = Screen->ActiveForm();
      if (box) box->Update();
      if (dir) test::SavePng(App.Presenter().ScreenSnapshot(), std::string(dir) + "/FindDialogNotFound.png");
      if (box && box != dialog) {
        shown = box->Caption();
        // the box stands over the dialog that owns it
        EXPECT_EQ(GetWindow(box->Handle(), GW_OWNER), dialog->Handle());
        box->SetModalResult(mrOk);
      }
    };
    dialog->bFindClick(dialog->bFind);
    dialog->SetModalResult(mrCancel);
  };
  test::TInputDriver input;
  input.KeyDown(VK_CONTROL);
  input.Key('F');
  input.KeyUp(VK_CONTROL);
  App.ProcessMessages();
  EXPECT_TRUE(opened) << "no find dialog";
  EXPECT_FALSE(shown.empty()) << "no message box";
  EXPECT_EQ(music->RecNo(), 12);
  EXPECT_EQ(grid->DataLink()->ActiveRecord(), screenRow);
  ASSERT_NE(GridFindDialog(), nullptr);
  EXPECT_FALSE(GridFindDialog()->Visible());
}

}  // namespace
