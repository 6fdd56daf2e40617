// Row sizing by the user: the option it switches on the base grid, and a dragged row border
// that gives every data row the new height.
#include "grid/DBGridGd.h"
#include "tests/grid/GridFixture.h"
#include "tests/support/InputDriver.h"

namespace {

using gridtest::GridTest;

TEST_F(GridTest, RowSizingAllowedSwitchesTheBaseGridsRowSizingAndSurvivesNewOptions) {
  EXPECT_FALSE(Grid->TCustomGrid::Options().Contains(goRowSizing));
  Grid->SetRowSizingAllowed(true);
  EXPECT_TRUE(Grid->TCustomGrid::Options().Contains(goRowSizing));
  EXPECT_TRUE(Grid->TCustomGrid::Options().Contains(goColSizing));  // the rest stays
  Grid->SetOptions(Grid->Options() - TDBGridOptions{dgRowLines});
  EXPECT_TRUE(Grid->TCustomGrid::Options().Contains(goRowSizing));
  Grid->SetRowSizingAllowed(false);
  EXPECT_FALSE(Grid->TCustomGrid::Options().Contains(goRowSizing));
  Grid->SetOptions(Grid->Options() + TDBGridOptions{dgRowLines});
  EXPECT_FALSE(Grid->TCustomGrid::Options().Contains(goRowSizing));
}

class RowSizingTest : public GridTest {
 protected:
  RowSizingTest() {
    Grid->SetRowLines(1);
    Grid->SetFrozenCols(1);
    Grid->SetRowSizingAllowed(true);
    App.ProcessMessages();
    Before = Grid->RowHeights(1);
  }
  // Drags the bottom border of the first data row down by Dy, at client X.
  void DragFirstRowBorder(int X, int Dy) {
    const int border = Grid->CellRect(0, 1).Bottom;
    Input.Drag(Input.ScreenPoint(Grid->Handle(), {X, border}), Input.ScreenPoint(Grid->Handle(), {X, border + Dy}));
    App.ProcessMessages();
  }
  test::TInputDriver Input;
  int Before = 0;
};

TEST_F(RowSizingTest, DraggingOneRowBorderInTheIndicatorResizesEveryRow) {
  DragFirstRowBorder(4, 9);
  const int height = Before + 9;
  EXPECT_EQ(Grid->RowLines(), 0);
  EXPECT_EQ(Grid->RowHeight(), height);
  EXPECT_EQ(Grid->DefaultRowHeight(), height);
  for (int row = 1; row < Grid->RowCount(); ++row) EXPECT_EQ(Grid->RowHeights(row), height) << "row " << row;
  // Taller rows: fewer of them fit.
  EXPECT_LT(Grid->RowCount(), 200 / Before);
}

TEST_F(RowSizingTest, RowBordersOverTheFrozenOrDataColumnsSizeNothing) {
  const int frozenX = Grid->CellRect(1, 0).Left + 5;
  const int dataX = Grid->CellRect(2, 0).Left + 5;
  for (int x : {frozenX, dataX}) {
    DragFirstRowBorder(x, 9);
    EXPECT_EQ(Grid->RowLines(), 1) << "x " << x;
    EXPECT_EQ(Grid->RowHeights(1), Before) << "x " << x;
  }
}

TEST_F(RowSizingTest, WithoutTheOptionTheIndicatorBorderSizesNothing) {
  Grid->SetRowSizingAllowed(false);
  DragFirstRowBorder(4, 9);
  EXPECT_EQ(Grid->RowLines(), 1);
  EXPECT_EQ(Grid->RowHeights(1), Before);
}

}  // namespace
