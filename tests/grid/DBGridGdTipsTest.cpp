// The incremental search over the numbered rows (case, misses, the pause that ends it, Chinese
// text, searching on), the screen position walks keep, and the tool-tips of cut-off cells.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/controls/ControlMessages.h"
#include "platform/os/WindowPos.h"
#include "tests/grid/GridFixture.h"
#include "tests/support/InputDriver.h"
#include "tests/support/Snapshot.h"

namespace {

using gridtest::GridTest;

// Puts the grid into incremental search before each test: read-only so that typing searches
// instead of editing, dghIncSearch added to the options, data column 1 selected and the grid
// focused.
class SearchTest : public GridTest {
 protected:
  SearchTest() {
    Grid->SetReadOnly(true);  // typing searches where the column cannot be edited
    Grid->SetOptionsGd(Grid->OptionsGd() + TDBGridGdOptions{dghIncSearch});
    Grid->SelectDataColumn(1, 0, false);
    Grid->SetFocus();
    // Pumps messages so the focus change has been handled before a test types its first key.
    App.ProcessMessages();
  }
  // Pumps messages after typing, so every key has reached the grid and its search has run by the
  // time Type returns.
  void Type(const std::string& Text) {
    Input.Type(Text);
    App.ProcessMessages();
  }
  void Press(UINT Key, TShiftState Shift = {}) { gridtest::PressKey(App, Input, Key, Shift); }
  test::TInputDriver Input;
};

// The search text takes its case from the matched record ("RO" becomes "ro"). A character that
// would match no record is dropped, so the text, the record and the row all stay where they were.
TEST_F(SearchTest, TheTextTakesTheRecordsCaseAndAMissDropsTheCharacters) {
  Type("RO");
  EXPECT_TRUE(Grid->IncSearchActive());
  EXPECT_EQ(Grid->IncSearchText(), "ro");
  Type("W15");
  EXPECT_EQ(Grid->IncSearchText(), "row15");
  EXPECT_EQ(CurrentName(), "row15");
  // Kept so the test can show that the miss did not move the grid.
  const int row = Grid->Row();
  Type("x");
  EXPECT_EQ(Grid->IncSearchText(), "row15");
  EXPECT_EQ(CurrentName(), "row15");
  EXPECT_EQ(Grid->Row(), row);
}

// The timing shows that a typed search ends somewhere between 1400 and 1600 ms after its last key.
// A search opened with Ctrl+F outlasts 5000 ms and ends only on Escape.
TEST_F(SearchTest, ATypedSearchEndsAfterItsPauseOneStartedByCtrlFDoesNot) {
  Type("r");
  App.RunFor(1400);
  EXPECT_TRUE(Grid->IncSearchActive());
  Type("o");  // each key starts the pause again
  App.RunFor(1400);
  EXPECT_TRUE(Grid->IncSearchActive());
  // 1400 + 200 = 1600 ms have now passed since "o", which is past the pause, so the search is over
  // and its text is empty.
  App.RunFor(200);
  EXPECT_FALSE(Grid->IncSearchActive());
  EXPECT_EQ(Grid->IncSearchText(), "");
  Press('F', {ssCtrl});
  EXPECT_TRUE(Grid->IncSearchActive());
  App.RunFor(5000);
  EXPECT_TRUE(Grid->IncSearchActive());
  Press(VK_ESCAPE);
  EXPECT_FALSE(Grid->IncSearchActive());
}

TEST_F(SearchTest, BackspaceRemovesOneChineseCharacter) {
  // Six records on from the current one gets the Chinese name, so the search has to reach past the
  // first rows to find it.
  Table.MoveBy(6);
  Table.Edit();
  Table.FieldByName("name")->SetAsString("歌曲七");
  Table.Post();
  Table.First();
  App.ProcessMessages();
  Type("歌曲");
  EXPECT_EQ(Grid->IncSearchText(), "歌曲");
  EXPECT_EQ(CurrentName(), "歌曲七");
  // Backspace takes off the whole last character "曲", not part of its encoding, and the search
  // stays open with "歌" still in it.
  Press(VK_BACK);
  EXPECT_EQ(Grid->IncSearchText(), "歌");
  EXPECT_TRUE(Grid->IncSearchActive());
}

// Ctrl+Enter finds the next record after the current one that matches "row1" ("row10", then
// "row11"). Ctrl+Shift+Enter finds the previous one.
TEST_F(SearchTest, CtrlEnterSearchesOnAndCtrlShiftEnterBack) {
  Type("row1");
  EXPECT_EQ(CurrentName(), "row1");
  Press(VK_RETURN, {ssCtrl});
  EXPECT_EQ(CurrentName(), "row10");
  Press(VK_RETURN, {ssCtrl});
  EXPECT_EQ(CurrentName(), "row11");
  Press(VK_RETURN, {ssCtrl, ssShift});
  EXPECT_EQ(CurrentName(), "row10");
  // A move the search did not make ends it.
  Table.Next();
  App.ProcessMessages();
  EXPECT_FALSE(Grid->IncSearchActive());
}

// Counts pure yellow pixels in the current cell. More than 20 means the prefix is highlighted.
// After Escape, not a single yellow pixel may remain.
TEST_F(SearchTest, TheTypedPrefixIsMarkedYellowInTheCurrentCell) {
  Type("ro");
  Paint();
  const TRect cell = Grid->CellRect(2, Grid->Row());
  const gdi::TSurface shot = App.Presenter().Snapshot(Form->Handle());
  // If the environment variable names a directory, the snapshot is also saved there as a PNG to
  // look at by eye. The checks do not depend on it.
  if (const char* dir = std::getenv("OSTROVEL_WINDOW_PNGS")) test::SavePng(shot, std::string(dir) + "/search-prefix.png");
  int yellow = 0;
  for (int y = cell.Top; y < cell.Bottom; ++y)
    for (int x = cell.Left; x < cell.Right; ++x) yellow += gdi::ColorOfPixel(shot.Get(x, y)) == RGB(255, 255, 0);
  EXPECT_GT(yellow, 20);
  Press(VK_ESCAPE);
  Paint();
  const gdi::TSurface after = App.Presenter().Snapshot(Form->Handle());
  // ASSERT stops at the first yellow pixel, so one failure is reported rather than one for every
  // pixel.
  for (int y = cell.Top; y < cell.Bottom; ++y)
    for (int x = cell.Left; x < cell.Right; ++x) ASSERT_NE(gdi::ColorOfPixel(after.Get(x, y)), RGB(255, 255, 0));
}

// ---- the screen position ----

TEST_F(GridTest, TheScreenPositionComesBackAtEitherEndOfTheData) {
  // Moves to record RecNo, saves the screen position, jumps to the last and then the first record,
  // and restores. Afterwards both the record number and the row it is shown on must match what
  // they were.
  auto check = [&](int RecNo) {
    SCOPED_TRACE(RecNo);
    Table.First();
    Table.MoveBy(RecNo - 1);
    App.ProcessMessages();
    const int row = Grid->Row();
    const TCustomDBGridGd::TScreenPositionGd position = Grid->SaveScreenPosition();
    EXPECT_EQ(Table.RecNo(), RecNo);  // saving leaves the current record where it was
    // With controls disabled the grid does not follow the Last/First jumps, so the restore alone
    // decides where the window lands.
    Table.DisableControls();
    Table.Last();
    Table.First();
    Grid->RestoreScreenPosition(position);
    Table.EnableControls();
    App.ProcessMessages();
    EXPECT_EQ(Table.RecNo(), RecNo);
    EXPECT_EQ(Grid->Row(), row);
  };
  // Records 1 and 2 at the start, 10 in the middle, and 19 and 20 at the end of the fixture's
  // data.
  for (int recNo : {1, 2, 10, 19, 20}) check(recNo);
  // Fewer records than the rows shown: the window holds only these.
  Table.First();
  while (Table.RecordCount() > 3) Table.Delete();
  App.ProcessMessages();
  for (int recNo : {1, 2, 3}) check(recNo);
}

// ---- tool-tips ----

class TipsTest : public GridTest {
 protected:
  // A 24-pixel name column with ToolTips on is too narrow for texts such as "row3", so their cells
  // count as cut off.
  TipsTest() {
    Name()->SetToolTips(true);
    Name()->SetWidth(24);
    App.ProcessMessages();
  }
  TColumnGd* Name() { return Grid->Columns()->Items(1); }
  // Asks for the hint at a client point; the grid's own hint stands before.
  bool AskHint(TPoint Client, THintInfo& Info) {
    Info.HintControl = Grid;
    Info.CursorPos = Client;
    Info.HintStr = "own";
    // True when CM_HINTSHOW answers 0. If the grid supplies no cell tip, HintStr is left as "own",
    // which is what the tests check for.
    return SendMessage(Grid->Handle(), CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&Info)) == 0;
  }
  // DataRow counts from the first record; adding TitleOffset skips the title rows.
  TRect NameCell(int DataRow) { return Grid->CellRect(2, DataRow + Grid->TitleOffset()); }
  // Measures in the column's own font, the font the cell text and its tip are positioned with.
  int TextWidth(const std::string& Text) {
    Grid->Canvas()->SetFont(Name()->Font());
    return Grid->Canvas()->TextWidth(Text);
  }
  test::TInputDriver Input;
};

// Each case asks for the tip of the third record's name cell, "row3", and checks both its text and
// where it is placed.
TEST_F(TipsTest, ACutOffCellShowsItsTextOverItsOwnPlace) {
  struct TCase {
    TAlignment Alignment;
    bool Flat;
  };
  const TCase cases[] = {{taLeftJustify, false}, {taRightJustify, false}, {taCenter, false}, {taLeftJustify, true}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.Alignment) + (c.Flat ? " flat" : ""));
    Name()->SetAlignment(c.Alignment);
    Grid->SetFlat(c.Flat);
    App.ProcessMessages();
    const TRect cell = NameCell(2);
    THintInfo info;
    ASSERT_TRUE(AskHint({cell.Left + 3, cell.Top + 3}, info));
    EXPECT_EQ(info.HintStr, "row3");
    const int width = TextWidth("row3");
    // The right edge comes from the column's width rather than from cell.Right.
    const int right = cell.Left + Name()->Width();
    // Example: with cell.Left 100, right 124 and a text width of 30, the tip's x is 99 for left
    // alignment, 124-30-6 = 88 for right alignment, and (100+124+4)/2-15-5 = 94 for centred text.
    const int x = c.Alignment == taLeftJustify    ? cell.Left - 1
                  : c.Alignment == taRightJustify ? right - width - 6
                                                  : (cell.Left + right + 4) / 2 - width / 2 - 5;
    // The tip sits one pixel above the cell, or two pixels when the grid is flat, and it stays up
    // while the cursor is within the cell.
    EXPECT_EQ(info.HintPos, Grid->ClientToScreen(TPoint{x, cell.Top - (c.Flat ? 2 : 1)}));
    EXPECT_EQ(info.CursorRect, cell);
  }
}

TEST_F(TipsTest, NoTipForTextThatFitsWithCtrlHeldOrWithoutToolTips) {
  const TRect cell = NameCell(0);
  const TPoint p{cell.Left + 3, cell.Top + 3};
  THintInfo info;
  // Holding Ctrl suppresses the tip even though the text is cut off.
  Input.KeyDown(VK_CONTROL);
  App.ProcessMessages();
  AskHint(p, info);
  EXPECT_EQ(info.HintStr, "own");
  Input.KeyUp(VK_CONTROL);
  App.ProcessMessages();
  Name()->SetToolTips(false);
  AskHint(p, info);
  EXPECT_EQ(info.HintStr, "own");
  Name()->SetToolTips(true);
  // At 120 pixels the text fits, so no tip is given.
  Name()->SetWidth(120);
  App.ProcessMessages();
  AskHint(p, info);
  EXPECT_EQ(info.HintStr, "own");
  // Right-aligned text cut by no more than 2 pixels keeps its place.
  Name()->SetAlignment(taRightJustify);
  Name()->SetWidth(TextWidth("row1"));
  App.ProcessMessages();
  AskHint(p, info);
  EXPECT_EQ(info.HintStr, "own");
}

// A title's tip under a multi-title header: the column's own caption level, only over it, and
// the sort marker's place is no room for the text.
TEST_F(TipsTest, AMultiTitlesTipShowsItsOwnLevelBesideItsSortMarker) {
  Name()->Title()->SetToolTips(true);
  // The "|" splits the caption into the group text "songs" and the column's leaf text. Column 0
  // shares the same group.
  Name()->Title()->SetCaption("songs|title of the song");
  Grid->Columns()->Items(0)->Title()->SetCaption("songs|id");
  Grid->SetUseMultiTitle(true);
  App.ProcessMessages();
  const TRect title = Grid->CellRect(2, 0);
  const int leafTop = Grid->TitleLeafTop(1);
  THintInfo info;
  // The point lies just inside the leaf level, so the tip shows only the leaf's part of the
  // caption and is placed one pixel above and left of that leaf.
  ASSERT_TRUE(AskHint({title.Left + 3, leafTop + 2}, info));
  EXPECT_EQ(info.HintStr, "title of the song");
  EXPECT_EQ(info.HintPos, Grid->ClientToScreen(TPoint{title.Left - 1, leafTop - 1}));
  AskHint({title.Left + 3, title.Top + 2}, info);
  EXPECT_EQ(info.HintStr, "own") << "over the group cell";
  // A caption that just fits no longer does once a sort marker takes its place.
  Grid->SetUseMultiTitle(false);
  Name()->Title()->SetCaption("song");
  // A width of the text plus 6 is just enough for "song", so no tip is given until the sort marker
  // takes room from it.
  Name()->SetWidth(TextWidth("song") + 6);
  App.ProcessMessages();
  AskHint({title.Left + 3, title.Top + 3}, info);
  EXPECT_EQ(info.HintStr, "own");
  Name()->Title()->SetSortMarker(smDownGd);
  // The marker's area has to take more than 2 pixels, so that it cuts the caption by more than a
  // small overhang.
  ASSERT_GT(Name()->Title()->SortMarkerAreaWidth(), 2);
  ASSERT_TRUE(AskHint({title.Left + 3, title.Top + 3}, info));
  EXPECT_EQ(info.HintStr, "song");
}

// A check-box cell's tip is its pick-list text for the cell's state, fitting or not.
TEST_F(TipsTest, ACheckCellAlwaysShowsItsPickListText) {
  TColumnGd* use = Grid->Columns()->Items(2);
  use->SetCheckboxes(true);
  use->SetToolTips(true);
  // The pick list is indexed by the check state: entry 0 for unchecked, entry 1 for checked.
  use->PickList()->Add("off");
  use->PickList()->Add("on");
  App.ProcessMessages();
  THintInfo info;
  // The first record's cell is checked and gives "on". The second is unchecked and gives "off".
  for (int row : {0, 1}) {
    const TRect cell = Grid->CellRect(3, row + Grid->TitleOffset());
    ASSERT_TRUE(AskHint({cell.Left + 2, cell.Top + 3}, info)) << row;
    EXPECT_EQ(info.HintStr, row == 0 ? "on" : "off");
  }
  use->SetToolTips(false);
  const TRect cell = Grid->CellRect(3, Grid->TitleOffset());
  AskHint({cell.Left + 2, cell.Top + 3}, info);
  EXPECT_EQ(info.HintStr, "own");
}

// Each pause starts at 500. The grid sets it to 0 over the name column (grid column 2), which has
// ToolTips, and leaves it at 500 over grid column 1.
TEST_F(TipsTest, TheHintPauseIsZeroOverCellsWithToolTips) {
  struct TCase {
    int GridCol;
    int Expected;
  };
  for (const TCase& c : {TCase{2, 0}, TCase{1, 500}}) {
    const TRect cell = Grid->CellRect(c.GridCol, 2);
    Input.MoveTo(Grid->Handle(), {cell.Left + 3, cell.Top + 3});
    App.ProcessMessages();
    int pause = 500;
    SendMessage(Grid->Handle(), CM_HINTSHOWPAUSE, 0, reinterpret_cast<LPARAM>(&pause));
    EXPECT_EQ(pause, c.Expected);
  }
}

// A title with its own hint shows that hint as an ordinary hint with the normal pause. Once the
// hint is cleared, the title's tool-tip takes over with no pause.
TEST_F(TipsTest, ATitlesOwnHintWinsOverItsToolTipAndKeepsTheNormalPause) {
  Name()->Title()->SetToolTips(true);
  const TRect title = Grid->CellRect(2, 0);
  const TPoint p{title.Left + 3, title.Top + 3};
  THintInfo info;
  // Only the part before "|" is expected as the hint text.
  Name()->Title()->SetHint("Sort by name|Click to sort the songs by name");
  ASSERT_TRUE(AskHint(p, info));
  EXPECT_EQ(info.HintStr, "Sort by name");
  EXPECT_EQ(info.CursorRect, title);
  EXPECT_EQ(info.HintWindowClass, nullptr) << "a plain hint, not a tool-tip";
  Input.MoveTo(Grid->Handle(), p);
  App.ProcessMessages();
  int pause = 500;
  SendMessage(Grid->Handle(), CM_HINTSHOWPAUSE, 0, reinterpret_cast<LPARAM>(&pause));
  EXPECT_EQ(pause, 500);
  Name()->Title()->SetHint("");
  // Reset to 500, so a 0 here can only have been set by the grid.
  pause = 500;
  SendMessage(Grid->Handle(), CM_HINTSHOWPAUSE, 0, reinterpret_cast<LPARAM>(&pause));
  EXPECT_EQ(pause, 0) << "a title with tool-tips and no hint shows its tip at once";
}

}  // namespace

namespace {

// The first and the last column of a dark pixel (text) within a band of the screen.
struct TInk {
  // -1 means no dark pixel was found in the band.
  int First = -1;
  int Last = -1;
};
// Walks the columns from left to right. In each column the first dark pixel, with every channel
// below 80, marks that column as ink, and the break then moves on to the next column.
TInk InkColumns(const gdi::TSurface& Shot, const TRect& Band) {
  TInk ink;
  for (int x = Band.Left; x < Band.Right; ++x)
    for (int y = Band.Top; y < Band.Bottom; ++y) {
      const COLORREF c = gdi::ColorOfPixel(Shot.Get(x, y));
      if (GetRValue(c) < 80 && GetGValue(c) < 80 && GetBValue(c) < 80) {
        if (ink.First < 0) ink.First = x;
        ink.Last = x;
        break;
      }
    }
  return ink;
}

// A real hint window is shown over the cut-off cell. The tip's text must line up with the cell's
// text according to the alignment and be wider than the cut-off part.
TEST_F(TipsTest, TheTipShowsItsTextExactlyOverTheCutOffText) {
  // Both the grid and the application must allow hints before a hint window appears.
  Grid->SetShowHint(true);
  Application->SetShowHint(true);
  for (bool flat : {false, true})
  for (TAlignment alignment : {taLeftJustify, taRightJustify, taCenter}) {
    SCOPED_TRACE(testing::Message() << (flat ? "flat " : "3D ") << alignment);
    Grid->SetFlat(flat);  // a narrower text margin and the grid's own border
    Name()->SetAlignment(alignment);
    Name()->SetWidth(alignment == taCenter ? 20 : 24);
    Paint();
    const TRect cell = NameCell(2);
    const TPoint topLeft = Grid->ClientToScreen(cell.TopLeft());
    // Inset by 1 pixel at the sides and 2 at the top and bottom, so the cell's grid lines are not
    // counted as ink.
    const TRect band{topLeft.X + 1, topLeft.Y + 2, topLeft.X + cell.Width() - 1, topLeft.Y + cell.Height() - 2};
    const TInk before = InkColumns(App.Presenter().ScreenSnapshot(), band);
    Input.MoveTo(Grid->Handle(), {cell.Left + 3, cell.Top + 3});
    // 100 ms is enough for the tip to appear, because the pause is 0 over cells with ToolTips.
    App.RunFor(100);
    THintWindow* tip = Application->HintWindow();
    ASSERT_NE(tip, nullptr);
    ASSERT_TRUE(IsWindowVisible(tip->Handle()));
    const gdi::TSurface shot = App.Presenter().ScreenSnapshot();
    if (const char* dir = std::getenv("OSTROVEL_WINDOW_PNGS"))
      test::SavePng(shot, std::string(dir) + "/tip-" + (flat ? "flat-" : "") + std::to_string(alignment) + ".png");
    // Inside the tip's border, its text stands where the cell's text stands: from the same
    // left edge, up to the same right edge, or round the same middle.
    const TRect tipRect = tip->BoundsRect();
    const TInk after = InkColumns(shot, {tipRect.Left + 1, band.Top, tipRect.Right - 1, band.Bottom});
    if (alignment == taLeftJustify) {
      EXPECT_EQ(after.First, before.First);
    } else if (alignment == taRightJustify) {
      EXPECT_EQ(after.Last, before.Last);
    } else {
      // Integer halves can differ by one pixel.
      EXPECT_NEAR((after.First + after.Last) / 2, topLeft.X + cell.Width() / 2, 1);
    }
    EXPECT_GT(after.Last - after.First, before.Last - before.First);  // the whole text
    // Moves the cursor off the grid, so the tip hides before the next case.
    Input.MoveTo(Form->Handle(), {280, 190});
    App.RunFor(100);
  }
}

// A footer takes its tip only from its own ToolTips, and only while its text is cut off.
TEST_F(TipsTest, AFooterShowsItsCutOffTextOnlyByItsOwnToolTips) {
  Grid->SetFooterRowCount(1);
  Name()->Footer()->SetValueType(fvtStaticText);
  Name()->Footer()->SetValue("a long footer text");
  App.ProcessMessages();
  const TRect footer = Grid->CellRect(2, Grid->RowCount() - 1);
  const TPoint p{footer.Left + 3, footer.Top + 3};
  THintInfo info;
  AskHint(p, info);
  EXPECT_EQ(info.HintStr, "own");  // the column's ToolTips do not reach its footer
  Name()->Footer()->SetToolTips(true);
  AskHint(p, info);
  EXPECT_EQ(info.HintStr, "a long footer text");
  Name()->Footer()->SetValue("ab");
  AskHint(p, info);
  EXPECT_EQ(info.HintStr, "own");  // it fits
}

}  // namespace
