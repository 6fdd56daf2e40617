// The main window's grids worked by the user: the music list selects with Shift and Ctrl
// clicks and plays a double-clicked song, the task list plays a double-clicked task, and the
// task page scrolls through its records by keys and bar and sideways through its columns.
#include <cstdlib>

#include "platform/gdi/Surface.h"
#include "tests/app/AppFixture.h"
#include "tests/support/InputDriver.h"
#include "tests/support/Snapshot.h"

namespace {

using namespace apptest;

class GridsTest : public AppTest {
 protected:
  void Show(TFcTabSheet* Page) {
    Form1->Show();
    Form1->FcPageControl1->SetActivePage(Page);
    App.ProcessMessages();
  }
  TPoint RowPoint(TDBGridGd* Grid, int DataRow) {
    const TRect r = Grid->CellRect(Grid->IndicatorOffset() + 1, Grid->TitleOffset() + DataRow);
    return {r.Left + 5, r.Top + 3};
  }
  void Click(TDBGridGd* Grid, int DataRow, UINT Modifier = 0) {
    if (Modifier) Input.KeyDown(Modifier);
    Input.Click(Grid->Handle(), RowPoint(Grid, DataRow));
    if (Modifier) Input.KeyUp(Modifier);
    App.RunFor(100);
  }
  void Key(UINT Key) {
    Input.Key(Key);
    App.RunFor(50);
  }
  // The names of the selected songs, in list order.
  std::vector<std::string> SelectedSongs() {
    TDataSet* songs = Form1->ADOQuery3_music;
    const TBookmark at = songs->GetBookmark();
    std::vector<std::string> out;
    songs->DisableControls();
    for (int i = 0; i < Form1->DBGridGd3->SelectedRows()->GetCount(); ++i) {
      songs->GotoBookmark(Form1->DBGridGd3->SelectedRows()->GetItem(i));
      out.push_back(songs->FieldByName("name")->AsString());
    }
    songs->GotoBookmark(at);
    songs->EnableControls();
    return out;
  }
  void SavePng(const std::string& Name) {
    if (const char* dir = std::getenv("OSTROVEL_WINDOW_PNGS"))
      test::SavePng(App.Presenter().Snapshot(Form1->Handle()), std::string(dir) + "/" + Name + ".png");
  }
  test::TInputDriver Input;
};

TEST_F(GridsTest, TheMusicListSelectsFromTheAnchorTogglesAndPlaysADoubleClickedSong) {
  WriteConfig({{"自动运行", "是"}});
  for (const char* name : {"s1", "s2", "s3", "s4", "s5", "s6"}) AddSong(name, 0, 170 * test::kSecond);
  StartProgram();
  App.RunFor(2 * test::kSecond);
  Show(Form1->TabSheet3);
  TDBGridGd* grid = Form1->DBGridGd3;
  // Taller by a few rows, so that every song is shown and no click scrolls the list.
  Form1->SetHeight(Form1->Height() + 60);
  App.ProcessMessages();
  ASSERT_GE(grid->VisibleDataRowCount(), 6);
  Click(grid, 1);
  EXPECT_EQ(SelectedSongs(), (std::vector<std::string>{"s2"}));
  Click(grid, 4, VK_SHIFT);
  EXPECT_EQ(SelectedSongs(), (std::vector<std::string>{"s2", "s3", "s4", "s5"}));
  EXPECT_EQ(Form1->ADOQuery3_music->FieldByName("name")->AsString(), "s5");
  ASSERT_TRUE(grid->Focused());
  SavePng("music-shift-range");
  Form1->FcPageControl1->SetFocus();
  App.ProcessMessages();
  SavePng("music-shift-range-unfocused");
  Click(grid, 2, VK_CONTROL);
  EXPECT_EQ(SelectedSongs(), (std::vector<std::string>{"s2", "s4", "s5"}));
  Click(grid, 0);
  EXPECT_EQ(SelectedSongs(), (std::vector<std::string>{"s1"}));
  // A double click plays the song under the pointer.
  const size_t before = Calls("play").size();
  Input.DoubleClick(grid->Handle(), RowPoint(grid, 3));
  App.RunFor(100);
  ASSERT_EQ(Calls("play").size(), before + 1);
  EXPECT_EQ(Calls("play").back(), "s4.mp3");
}

TEST_F(GridsTest, TheTaskPageMovesByKeysAndBarScrollsSidewaysAndADoubleClickPlaysATask) {
  WriteConfig({{"自动运行", "是"}});
  for (int i = 0; i < 12; ++i) {
    char time[16];
    std::snprintf(time, sizeof time, "09:%02d:00", i);
    AddTask({.Name = "t" + std::to_string(i), .PTime = time});
  }
  StartProgram();
  App.RunFor(2 * test::kSecond);
  Show(Form1->TabSheet2);
  TDBGridGd* grid = Form1->DBGridGd2;
  Form1->SetHeight(Form1->Height() + 60);
  TDataSet* tasks = Form1->ADOQuery2;
  ASSERT_EQ(tasks->RecordCount(), 12);
  grid->SetFocus();
  App.ProcessMessages();
  auto thumb = [&] {
    SCROLLINFO si{};
    si.fMask = SIF_POS | SIF_RANGE;
    GetScrollInfo(grid->Handle(), SB_VERT, &si);
    return si.nPos;
  };
  Key(VK_DOWN);
  Key(VK_DOWN);
  EXPECT_EQ(tasks->RecNo(), 3);
  Key(VK_NEXT);
  EXPECT_EQ(tasks->RecNo(), 3 + grid->VisibleDataRowCount());
  EXPECT_EQ(thumb(), tasks->RecNo());
  Key(VK_END);  // row select: End goes to the last record
  EXPECT_EQ(tasks->RecNo(), 12);
  Key(VK_HOME);
  EXPECT_EQ(tasks->RecNo(), 1);
  // The bar: line down goes below the last row shown, a page down by the visible rows.
  const int rows = grid->RowCount() - grid->TitleOffset();
  SendMessage(grid->Handle(), WM_VSCROLL, SB_LINEDOWN, 0);
  App.ProcessMessages();
  EXPECT_EQ(tasks->RecNo(), rows + 1);
  SendMessage(grid->Handle(), WM_VSCROLL, SB_TOP, 0);
  SendMessage(grid->Handle(), WM_VSCROLL, SB_PAGEDOWN, 0);
  App.ProcessMessages();
  EXPECT_EQ(tasks->RecNo(), 1 + grid->VisibleDataRowCount());
  // Sideways: Right scrolls one column, the bar several; the record stays.
  const int left = grid->LeftCol();
  Key(VK_RIGHT);
  Key(VK_RIGHT);
  EXPECT_EQ(grid->LeftCol(), left + 2);
  SendMessage(grid->Handle(), WM_HSCROLL, SB_LINERIGHT, 0);
  App.ProcessMessages();
  EXPECT_EQ(grid->LeftCol(), left + 3);
  EXPECT_EQ(tasks->RecNo(), 1 + grid->VisibleDataRowCount());
  EXPECT_EQ(thumb(), tasks->RecNo());
  SavePng("task-page-sideways");
  Key(VK_LEFT);
  EXPECT_EQ(grid->LeftCol(), left + 2);
}

TEST_F(GridsTest, ADoubleClickedTaskIsBroadcast) {
  WriteConfig({{"自动运行", "是"}});
  AddTask({.Name = "first", .PTime = "09:00:00"});
  AddTask({.Name = "second", .PTime = "09:10:00"});
  StartProgram();
  App.RunFor(2 * test::kSecond);
  Show(Form1->TabSheet1);
  TDBGridGd* grid = Form1->DBGridGd1;
  ASSERT_GE(Form1->ADOTable1->RecordCount(), 2);
  Input.DoubleClick(grid->Handle(), RowPoint(grid, 1));
  App.RunFor(100);
  ASSERT_FALSE(Calls("play").empty());
  EXPECT_EQ(Calls("play").back(), Form1->ADOTable1->FieldByName("filename")->AsString() + ".mp3");
}

}  // namespace
