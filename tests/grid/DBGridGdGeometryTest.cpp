// Geometry: the area of each grid row, the frozen columns, auto-fit of the column widths and
// the optimal width of a column.
#include <vector>

#include "grid/DBGridGd.h"
#include "grid/base/ToolCtrlsGd.h"
#include "platform/os/SystemMetrics.h"
#include "tests/grid/GridFixture.h"

namespace {

using gridtest::GridTest;

class GeometryTest : public GridTest {
 protected:
  GeometryTest() : GridTest(3, 400, 200) {
    for (const char* name : {"id", "name", "use", "price", "when"}) Grid->Columns()->Add()->SetFieldName(name);
  }
  struct Area {
    int Code, DataRow;
    friend bool operator==(const Area&, const Area&) = default;
  };
  Area AreaOf(int Row) {
    int code = -1, dataCol = -1, dataRow = -1;
    bool isData = false;
    Grid->GetCellType(1, Row, code, isData, dataCol, dataRow);
    return {code, dataRow};
  }
  std::vector<int> Widths() {
    std::vector<int> out;
    for (int i = 0; i < Grid->Columns()->Count(); ++i) out.push_back(Grid->Columns()->Items(i)->Width());
    return out;
  }
};

TEST_F(GeometryTest, EachRowIsTitleDataGapOrFooter) {
  Grid->SetFooterRowCount(2);
  ASSERT_EQ(Grid->RowCount(), 1 + 3 + 1 + 2);
  const std::vector<Area> expected = {{0, 0}, {2, 0}, {2, 1}, {2, 2}, {3, 0}, {4, 0}, {4, 1}};
  for (int row = 0; row < Grid->RowCount(); ++row) EXPECT_EQ(AreaOf(row), expected[row]) << row;
  int code = 0, dataCol = 0, dataRow = 0;
  bool isData = true;
  Grid->GetCellType(0, 1, code, isData, dataCol, dataRow);
  EXPECT_FALSE(isData);
  EXPECT_EQ(dataCol, -1);
  // Without titles and footers every row is a data row.
  Grid->SetFooterRowCount(0);
  Grid->SetOptions(Grid->Options() - TDBGridOptions{dgTitles});
  EXPECT_EQ(AreaOf(0), (Area{2, 0}));
  EXPECT_EQ(AreaOf(Grid->RowCount() - 1), (Area{2, Grid->RowCount() - 1}));
}

TEST_F(GeometryTest, PagingLeavesOutTheFootersAndTheGap) {
  const int plain = Grid->VisibleDataRowCount();
  Grid->SetFooterRowCount(1);
  EXPECT_EQ(Grid->VisibleDataRowCount(), std::max(1, Grid->VisibleRowCount() - 2));
  EXPECT_LE(Grid->VisibleDataRowCount(), plain);
}

TEST_F(GeometryTest, FrozenColumnsAreFixedAndOneVisibleColumnAlwaysScrolls) {
  const int visible = static_cast<int>(Grid->VisibleColumns().size());
  struct Case {
    int Frozen, FixedCols;
  };
  const Case cases[] = {{0, 1}, {2, 3}, {visible, visible}, {visible + 5, visible}, {-3, 1}};
  for (const Case& c : cases) {
    Grid->SetFrozenCols(c.Frozen);
    EXPECT_EQ(Grid->FixedCols(), c.FixedCols) << c.Frozen;
    EXPECT_LT(Grid->FixedCols(), Grid->ColCount());
  }
  // A hidden column among the frozen ones does not count.
  Grid->Columns()->Items(0)->SetVisible(false);
  Grid->SetFrozenCols(1);
  EXPECT_EQ(Grid->FixedCols(), 1 + 2);
  // With the last column hidden, the last visible one still scrolls.
  Grid->Columns()->Items(0)->SetVisible(true);
  Grid->Columns()->Items(4)->SetVisible(false);
  Grid->SetFrozenCols(10);
  EXPECT_EQ(Grid->FixedCols(), 1 + 3);
}

TEST_F(GeometryTest, AutoFitSpreadsTheClientWidthAndSwitchingOffRestoresTheWidths) {
  for (int i = 0; i < Grid->Columns()->Count(); ++i) Grid->Columns()->Items(i)->SetWidth(30 + 10 * i);
  const std::vector<int> before = Widths();
  Grid->SetAutoFitColWidths(true);
  int sum = 0;
  for (int w : Widths()) sum += w;
  const int count = Grid->Columns()->Count();
  EXPECT_EQ(sum, Grid->ClientWidth() - IndicatorWidthGd - count - 1);
  EXPECT_GT(Widths()[4], Widths()[0]);  // in proportion to the widths it started from
  Grid->SetMinAutoFitWidth(1000);
  sum = 0;
  for (int w : Widths()) sum += w;
  EXPECT_EQ(sum, 1000 - IndicatorWidthGd - count - 1);
  Grid->SetAutoFitColWidths(false);
  EXPECT_EQ(Widths(), before);
}

// A column the user widens in a fitting grid takes its room from the next column, or with
// dghResizeWholeRightPart from every column right of it in proportion; the columns left of it
// keep their widths.
TEST_F(GeometryTest, AWidenedColumnTakesItsRoomFromTheNextOrTheWholeRightPart) {
  for (bool wholeRight : {false, true}) {
    TDBGridGdOptions options = Grid->OptionsGd();
    if (wholeRight) options.Include(dghResizeWholeRightPart);
    else options.Exclude(dghResizeWholeRightPart);
    Grid->SetOptionsGd(options);
    Grid->SetAutoFitColWidths(false);
    for (int i = 0; i < Grid->Columns()->Count(); ++i) Grid->Columns()->Items(i)->SetWidth(60);
    Grid->SetAutoFitColWidths(true);
    const std::vector<int> before = Widths();
    Grid->SetColWidths(2, before[1] + 30);  // column 1 (after the indicator), as a drag would
    const std::vector<int> after = Widths();
    EXPECT_NEAR(after[0], before[0], 1) << wholeRight;  // the fitting spreads the last pixels
    EXPECT_GT(after[1], before[1]) << wholeRight;
    if (wholeRight) {
      for (size_t i = 2; i < after.size(); ++i) EXPECT_LT(after[i], before[i] - 2) << i;
    } else {
      EXPECT_LT(after[2], before[2] - 20);
      for (size_t i = 3; i < after.size(); ++i) EXPECT_NEAR(after[i], before[i], 1) << i;
    }
  }
}

TEST_F(GeometryTest, AColumnAtItsMaximumLeavesTheRestToTheOthers) {
  Grid->Columns()->Items(0)->SetMaxWidth(20);
  Grid->SetAutoFitColWidths(true);
  EXPECT_EQ(Widths()[0], 20);
  int sum = 0;
  for (int w : Widths()) sum += w;
  EXPECT_EQ(sum, Grid->ClientWidth() - IndicatorWidthGd - Grid->Columns()->Count() - 1);
}

TEST_F(GeometryTest, OptimalWidthMeasuresEveryRecordTitlesAndFooters) {
  TColumnGd* name = Grid->Columns()->Items(1);
  name->SetWidth(5);
  Table.Append();
  Table.FieldByName("name")->SetAsString("a much longer name than the others");
  Table.Post();
  Table.First();
  Grid->OptimizeColWidth(name);
  Grid->Canvas()->SetFont(name->Font());
  EXPECT_EQ(name->Width(), Grid->Canvas()->TextWidth("a much longer name than the others") + 4);
  EXPECT_EQ(Table.RecNo(), 1);  // the current record stays

  // An empty open set: the title alone.
  while (!Table.IsEmpty()) Table.Delete();
  name->SetWidth(5);
  Grid->OptimizeColWidth(name);
  Grid->Canvas()->SetFont(name->Title()->Font());
  EXPECT_EQ(name->Width(), Grid->Canvas()->TextWidth("name") + 4);

  // An inactive set changes nothing.
  Table.Close();
  name->SetWidth(5);
  Grid->OptimizeColWidth(name);
  EXPECT_EQ(name->Width(), 5);
}

TEST_F(GeometryTest, OptimalWidthKeepsTheCurrentRecordWhereItStandsOnTheScreen) {
  AddRows(30);
  Grid->Columns()->Items(1)->SetWidth(5);  // the fitted width keeps the rows on the screen as many
  Table.First();
  Table.MoveBy(Grid->DataLink()->RecordCount() - 2);
  App.ProcessMessages();
  const int recNo = Table.RecNo();
  const int place = Grid->DataLink()->ActiveRecord();
  ASSERT_GT(place, Grid->DataLink()->RecordCount() / 2) << "near the bottom, away from the middle";
  Grid->OptimizeColWidth(Grid->Columns()->Items(1));
  EXPECT_EQ(Table.RecNo(), recNo);
  EXPECT_EQ(Grid->DataLink()->ActiveRecord(), place);
}

TEST_F(GeometryTest, OptimalWidthCountsAlwaysShownEditButtonsAndWrapsWrappedText) {
  TColumnGd* name = Grid->Columns()->Items(1);
  Table.First();
  Table.Edit();
  Table.FieldByName("name")->SetAsString("alpha beta gamma");
  Table.Post();
  TCanvas* canvas = Grid->Canvas();
  canvas->SetFont(name->Font());
  const int text = canvas->TextWidth("alpha beta gamma") + 4;
  name->SetButtonStyle(TColumnButtonStyleGd::cbsEllipsis);
  Grid->OptimizeColWidth(name);
  EXPECT_EQ(name->Width(), text) << "a button shown only while editing takes no room";
  name->SetAlwaysShowEditButton(true);
  Grid->OptimizeColWidth(name);
  EXPECT_EQ(name->Width(), text + GetSystemMetrics(SM_CXVSCROLL));
  TEditButtonGd* extra = name->EditButtons()->Add();
  extra->SetWidth(10);
  name->EditButtons()->Add()->SetVisible(false);
  Grid->SetFlat(true);
  Grid->OptimizeColWidth(name);
  EXPECT_EQ(name->Width(), text + DefaultFlatButtonWidthValue() + 1 + 10 + 1);
  name->SetAlwaysShowEditButton(false);

  // Wrapped text breaks in the column's width: its widest line counts.
  name->SetWordWrap(true);
  name->SetWidth(canvas->TextWidth("alpha beta") + 4 + 2);
  Grid->OptimizeColWidth(name);
  EXPECT_EQ(name->Width(), text) << "rows one line high do not wrap";
  name->SetWidth(canvas->TextWidth("alpha beta") + 4 + 2);
  Grid->SetRowLines(2);
  ASSERT_TRUE(Grid->CanWrapText());
  Grid->OptimizeColWidth(name);
  EXPECT_EQ(name->Width(), canvas->TextWidth("alpha beta") + 4);
}

// A wrapping footer breaks in the column's width once rows are taller than one line; one that
// does not wrap keeps its one line.
TEST_F(GeometryTest, OptimalWidthWrapsAWrappingFooterInRowsOfSeveralLines) {
  TColumnGd* name = Grid->Columns()->Items(1);
  Grid->SetFooterRowCount(1);
  TColumnFooterGd* footer = name->Footer();
  footer->SetValueType(fvtStaticText);
  footer->SetValue("alpha beta gamma delta");
  TCanvas* canvas = Grid->Canvas();
  canvas->SetFont(footer->Font());
  const int whole = canvas->TextWidth("alpha beta gamma delta") + 5;
  const int wrapped = canvas->TextWidth("alpha beta gamma") + 5;
  struct TCase {
    bool WordWrap;
    int RowLines;
    int Width;
  } cases[] = {{true, 0, whole}, {true, 2, wrapped}, {false, 2, whole}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "word wrap " << c.WordWrap << ", row lines " << c.RowLines);
    footer->SetWordWrap(c.WordWrap);
    Grid->SetRowLines(c.RowLines);
    name->SetWidth(wrapped + 2);
    Grid->OptimizeColWidth(name);
    EXPECT_EQ(name->Width(), c.Width);
  }
}

TEST_F(GeometryTest, NegativeRowHeightAndLinesAreZero) {
  Grid->SetRowHeight(-5);
  Grid->SetRowLines(-1);
  EXPECT_EQ(Grid->RowHeight(), 0);
  EXPECT_EQ(Grid->RowLines(), 0);
}

}  // namespace
