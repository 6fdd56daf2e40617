// Record moving: a drag in the indicator column offers each new drop target to the mover
// first, skips refused ones and on release hands the dragged records to the mover; the drop
// line is inverted on screen during the drag only.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/grid/GridFixture.h"
#include "tests/support/InputDriver.h"
#include "tests/support/Snapshot.h"

namespace {

using gridtest::GridTest;

// One OnMoveRecords call as the fixture records it: the bookmarks handed over, the target record
// number, the tree level, and CheckOnly, which is true when the grid only asks whether a target is
// allowed and false when it asks for the move itself.
struct TMoveCall {
  std::vector<TBookmark> Bookmarks;
  int ToRecNo;
  int TreeLevel;
  bool CheckOnly;
};

class RecordMovingTest : public GridTest {
 protected:
  RecordMovingTest() {
    // Keeps the bookmark of every record in table order, so that Of() can turn a 1-based record id
    // into its bookmark; going back to the first record afterwards leaves "row1" current, as the
    // tests expect.
    for (Table.First(); !Table.Eof(); Table.Next()) Bookmarks.push_back(Table.Bookmark());
    Table.First();
    Grid->SetOptionsGd(Grid->OptionsGd() + TDBGridGdOptions{dghRecordMoving});
    Grid->SetFocus();
    // Records every call and answers with !Refused(ToRecNo), so a test refuses targets just by
    // replacing Refused; it also checks that the grid itself is the sender.
    Grid->OnMoveRecords = [this](TObject* Sender, const std::vector<TBookmark>& List, int ToRecNo, int Level,
                                 bool CheckOnly) {
      EXPECT_EQ(Sender, Grid);
      Calls.push_back({List, ToRecNo, Level, CheckOnly});
      return !Refused(ToRecNo);
    };
    App.ProcessMessages();
  }
  // A point in the indicator cell of a data row.
  TPoint Indicator(int DataRow) {
    // Column 0 is the indicator, and TitleOffset skips the title rows, so DataRow 0 is the first
    // data row; the 3-pixel inset keeps the point inside the cell and off its border lines.
    const TRect r = Grid->CellRect(0, DataRow + Grid->TitleOffset());
    return {r.Left + 3, r.Top + 3};
  }
  void MoveTo(TPoint At) {
    Input.MoveTo(Grid->Handle(), At);
    App.ProcessMessages();
  }
  void PressAt(TPoint At) {
    MoveTo(At);
    Input.Press();
    App.ProcessMessages();
  }
  void Release() {
    Input.Release();
    App.ProcessMessages();
  }
  // Ids are record numbers counted from 1: id 2 becomes Bookmarks[1].
  std::vector<TBookmark> Of(std::vector<int> Ids) {
    std::vector<TBookmark> list;
    for (int id : Ids) list.push_back(Bookmarks[static_cast<size_t>(id - 1)]);
    return list;
  }
  // Each id is made current and marked selected; returning to the first record afterwards means
  // the drag starts from a record that is not current.
  void Select(std::vector<int> Ids) {
    for (int id : Ids) {
      Table.SetRecNo(id);
      Grid->SelectedRows()->SetCurrentRowSelected(true);
    }
    Table.First();
    App.ProcessMessages();
  }
  // The colours along a stretch of a grid pixel row, as the form shows it.
  std::vector<COLORREF> PixelRow(int Y, int FromX, int Count) {
    // Takes one snapshot of the whole form and maps each grid client point into it through screen
    // coordinates, so the colours are the ones the form presents rather than ones read from the
    // grid's own canvas.
    const gdi::TSurface shot = App.Presenter().Snapshot(Form->Handle());
    const TPoint form = Form->ClientToScreen({0, 0});
    std::vector<COLORREF> colours;
    for (int x = FromX; x < FromX + Count; ++x) {
      const TPoint at = Grid->ClientToScreen({x, Y});
      colours.push_back(gdi::ColorOfPixel(shot.Get(at.X - form.X, at.Y - form.Y)));
    }
    return colours;
  }
  // By default every target is accepted.
  std::function<bool(int ToRecNo)> Refused = [](int) { return false; };
  std::vector<TBookmark> Bookmarks;
  std::vector<TMoveCall> Calls;
  test::TInputDriver Input;
};

TEST_F(RecordMovingTest, ADragFromTheSecondRowToTheFifthMovesTheDraggedOrTheSelectedRecords) {
  struct TCase {
    const char* Name;
    bool MultiSelect;
    std::vector<int> Selected;
    std::vector<int> Moved;
  };
  const std::vector<TCase> cases = {
      {"without row selection the dragged record alone", false, {}, {2}},
      {"with row selection every selected record", true, {2, 3}, {2, 3}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Calls.clear();
    // The row-selection option is switched per case, and the selection is cleared so the second
    // case starts from an empty one.
    Grid->SetOptions(c.MultiSelect ? Grid->Options() + TDBGridOptions{dgMultiSelect}
                                   : Grid->Options() - TDBGridOptions{dgMultiSelect});
    Grid->SelectedRows()->Clear();
    Select(c.Selected);
    // The pause keeps this press from pairing with the previous case's press as a double click.
    App.RunFor(1000);  // no double click with the last press
    PressAt(Indicator(1));
    ASSERT_EQ(Grid->MouseTrackMode(), 7);
    EXPECT_EQ(CurrentName(), "row1");  // the press does not move to the record
    EXPECT_TRUE(Calls.empty());        // the start is no new target
    MoveTo(Indicator(4));
    // With the first record at the top, data row 4 holds record 5, so that is the target.
    EXPECT_EQ(Grid->RecordMovingTargetRecNo(), 5);
    Release();
    EXPECT_EQ(Grid->MouseTrackMode(), 0);
    // Exactly two calls are expected: one CheckOnly offer when the target changes to 5, and the
    // real move on release.
    ASSERT_EQ(Calls.size(), 2u);
    const TMoveCall& offer = Calls[0];
    EXPECT_EQ(offer.Bookmarks, Of(c.Moved));
    EXPECT_EQ(offer.ToRecNo, 5);
    EXPECT_EQ(offer.TreeLevel, 0);
    EXPECT_TRUE(offer.CheckOnly);
    const TMoveCall& move = Calls[1];
    EXPECT_EQ(move.Bookmarks, Of(c.Moved));
    EXPECT_EQ(move.ToRecNo, 5);
    EXPECT_EQ(move.TreeLevel, 0);
    EXPECT_FALSE(move.CheckOnly);
  }
}

TEST_F(RecordMovingTest, ARefusedTargetIsSkippedAndAReturnHomeMovesNothing) {
  // Only record 4 is refused, so the drag can still reach 3 and 5.
  Refused = [](int ToRecNo) { return ToRecNo == 4; };
  PressAt(Indicator(1));
  MoveTo(Indicator(2));
  EXPECT_EQ(Grid->RecordMovingTargetRecNo(), 3);
  MoveTo(Indicator(3));  // record 4 is refused: the target stays at 3
  EXPECT_EQ(Grid->RecordMovingTargetRecNo(), 3);
  Release();
  ASSERT_FALSE(Calls.empty());
  EXPECT_EQ(Calls.back().ToRecNo, 3);
  EXPECT_FALSE(Calls.back().CheckOnly);
  // Every call before the last is only an offer.
  for (size_t i = 0; i + 1 < Calls.size(); ++i) EXPECT_TRUE(Calls[i].CheckOnly);

  // Dragged away and back to its own row, the record stays: no move is asked for.
  App.RunFor(1000);
  Calls.clear();
  PressAt(Indicator(1));
  MoveTo(Indicator(4));
  MoveTo(Indicator(1));
  // Target 2 is the dragged record's own number, so the release has nothing to move.
  EXPECT_EQ(Grid->RecordMovingTargetRecNo(), 2);
  Release();
  for (const TMoveCall& call : Calls) EXPECT_TRUE(call.CheckOnly);

  // Escape ends the drag without moving.
  App.RunFor(1000);
  Calls.clear();
  PressAt(Indicator(1));
  MoveTo(Indicator(4));
  // Escape already ends the tracking, so the later release finds no drag and makes no move.
  gridtest::PressKey(App, Input, VK_ESCAPE);
  EXPECT_EQ(Grid->MouseTrackMode(), 0);
  Release();
  for (const TMoveCall& call : Calls) EXPECT_TRUE(call.CheckOnly);
}

TEST_F(RecordMovingTest, NoDragStartsWithoutTheOptionWithAKeyOnAnEmptySetOrOffTheIndicator) {
  struct TCase {
    const char* Name;
    std::function<void()> Arrange;
    UINT Key;
    bool Data;  // press on a data column instead of the indicator
  };
  const std::vector<TCase> cases = {
      {"without the option", [&] { Grid->SetOptionsGd(Grid->OptionsGd() - TDBGridGdOptions{dghRecordMoving}); }, 0,
       false},
      {"with Shift", [] {}, VK_SHIFT, false},
      {"with Ctrl", [] {}, VK_CONTROL, false},
      {"on a data column", [] {}, 0, true},
      {"on an unselected record where rows can be selected",
       [&] { Grid->SetOptions(Grid->Options() + TDBGridOptions{dgMultiSelect}); }, 0, false},
      {"on an empty set", [&] { Table.EmptyDataSet(); }, 0, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // The option and row selection are reset before each Arrange, so one case's setting does not
    // carry into the next.
    Grid->SetOptionsGd(Grid->OptionsGd() + TDBGridGdOptions{dghRecordMoving});
    Grid->SetOptions(Grid->Options() - TDBGridOptions{dgMultiSelect});
    c.Arrange();
    App.RunFor(1000);
    Calls.clear();
    if (c.Key) Input.KeyDown(c.Key);
    TPoint at = Indicator(1);
    // Only X changes: the press stays at the same height but moves to the left part of data column
    // 1.
    if (c.Data) at.X = Grid->CellRect(1, 2).Left + 5;
    // On an empty set only the first data row can be pressed.
    if (Table.IsEmpty()) at = Indicator(0);
    PressAt(at);
    EXPECT_NE(Grid->MouseTrackMode(), 7);
    MoveTo({at.X, Indicator(Table.IsEmpty() ? 0 : 4).Y});
    Release();
    if (c.Key) Input.KeyUp(c.Key);
    App.ProcessMessages();
    EXPECT_TRUE(Calls.empty());
  }
}

TEST_F(RecordMovingTest, TheDropLineIsInvertedDuringTheDragAndGoneAfterTheRelease) {
  const TRect target = Grid->CellRect(1, 4 + Grid->TitleOffset());
  const int y = target.Bottom;  // below the dragged row: the target's bottom edge
  const int from = target.Left + 2;
  const std::vector<COLORREF> before = PixelRow(y, from, 40);
  PressAt(Indicator(1));
  MoveTo(Indicator(4));
  const std::vector<COLORREF> during = PixelRow(y, from, 40);
  int changed = 0;
  for (size_t i = 0; i < before.size(); ++i) changed += before[i] != during[i];
  // More than 10 of the 40 pixels must change, so a stretch of line is required, not a stray
  // pixel.
  EXPECT_GT(changed, 10);
  Release();
  // After the release every pixel has to match the picture from before the drag exactly.
  EXPECT_EQ(PixelRow(y, from, 40), before);
}

TEST_F(RecordMovingTest, BelowTheDataTheTimerScrollsAndTargetsTheLastRowShown) {
  PressAt(Indicator(1));
  // The number of records in the grid's buffer, which is the number of data rows shown.
  const int shown = Grid->DataLink()->RecordCount();
  MoveTo({Indicator(0).X, Grid->ClientHeight() + 30});
  App.RunFor(61);  // one tick
  // After one tick the grid has scrolled by one row, so the last row shown holds record shown+1,
  // and that record becomes the target.
  EXPECT_EQ(Grid->RecordMovingTargetRecNo(), shown + 1);
  Release();
  ASSERT_FALSE(Calls.empty());
  EXPECT_EQ(Calls.back().ToRecNo, shown + 1);
  EXPECT_FALSE(Calls.back().CheckOnly);
  // No rows are selected, so only the dragged record 2 is moved.
  EXPECT_EQ(Calls.back().Bookmarks, Of({2}));
}

}  // namespace
