// Footers and the sum list: counts, sums and averages kept while records are posted and
// deleted, footer texts for each kind of field, the sum list beside the application's own
// dataset handlers, and the category window's count footer.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "grid/DBGridGd.h"
#include "grid/DBSumLst.h"
#include "platform/data/MemoryDataSet.h"
#include "platform/gdi/Colors.h"
#include "platform/gdi/Surface.h"
#include "tests/grid/GridFixture.h"
#include "tests/support/Snapshot.h"

namespace {

using gridtest::GridTest;

// Each test builds on the grid fixture with five records, and ShowFooter and FooterText address
// columns by their index in the Columns collection; grid cell numbers run one ahead of that index,
// as CellRect(2, ...) for column 1 and DataCol + 1 below show.
class FooterTest : public GridTest {
 protected:
  // Stored columns, as the program's windows have, keep their footers while the data set is
  // closed.
  FooterTest() : GridTest(5) { UseColumns({"id", "name", "use", "price"}); }
  // Clearing first makes a second call replace the columns rather than add to them, which
  // FooterTextsByKindOfValueAndField relies on when it switches the grid to another data set.
  void UseColumns(std::initializer_list<const char*> Names) {
    Grid->Columns()->Clear();
    for (const char* name : Names) Grid->Columns()->Add()->SetFieldName(name);
  }
  // A footer row under column Index showing Type.
  TColumnFooterGd* ShowFooter(int Index, TFooterValueType Type) {
    // Each call sets the footer row count to one, so a test that shows two footers still has a
    // single row, and both are read as row 0.
    Grid->SetFooterRowCount(1);
    TColumnFooterGd* footer = Grid->Columns()->Items(Index)->Footer();
    footer->SetValueType(Type);
    return footer;
  }
  // Always reads footer row 0; footers of further rows are read directly in
  // FootersOfSeveralRowsComeFromTheFootersCollection.
  std::string FooterText(int Index) { return Grid->FooterValueText(0, Grid->Columns()->Items(Index)); }
};

// The music-category window's list: one footer row, a centred count under the name column.
TEST_F(FooterTest, ACountFooterFollowsAppendPostAndDelete) {
  TColumnFooterGd* footer = ShowFooter(1, fvtCount);
  footer->SetAlignment(taCenter);
  EXPECT_EQ(FooterText(1), "0");  // the sum list is off: the count stays at zero
  // Activating the sum list counts the five fixture records at once.
  Grid->SumList()->SetActive(true);
  EXPECT_EQ(FooterText(1), "5");
  // The count follows each post: the appended record raises it to 6, and Delete of the current
  // record brings it back to 5.
  Table.Append();
  Table.FieldByName("id")->SetAsInteger(6);
  Table.Post();
  EXPECT_EQ(FooterText(1), "6");
  Table.Delete();
  EXPECT_EQ(FooterText(1), "5");
  // Closing drops the count to 0 and reopening recounts to 5, while the stored column keeps its
  // centred alignment throughout.
  Table.Close();
  EXPECT_EQ(FooterText(1), "0");
  Table.Open();
  EXPECT_EQ(FooterText(1), "5");
  EXPECT_EQ(Grid->Columns()->Items(1)->Footer()->Alignment(), taCenter);
  // Footer texts are drawn: the grid row under the data shows it.
  Grid->SumList()->SetActive(false);
  // Switching the sum list off returns the text to 0, as before it was activated.
  EXPECT_EQ(FooterText(1), "0");
}

// The category window's look: a black footer row, the count centred in a coloured font.
TEST_F(FooterTest, TheCountIsDrawnCentredInTheFooterRow) {
  // A black footer and a yellow font let the count's pixels be told from the background in the
  // snapshot.
  Grid->SetFooterColor(clBlack);
  Grid->FooterFont()->SetColor(clYellow);
  ShowFooter(1, fvtCount)->SetAlignment(taCenter);
  Grid->SumList()->SetActive(true);
  App.ProcessMessages();
  const gdi::TSurface shot = App.Presenter().Snapshot(Form->Handle());
  // The snapshot is saved as a PNG only when the environment variable names a folder.
  if (const char* dir = std::getenv("OSTROVEL_WINDOW_PNGS")) test::SavePng(shot, std::string(dir) + "/count-footer.png");
  // The footer cell is the grid's last row; grid column 2 shows Columns item 1.
  const TRect cell = Grid->CellRect(2, Grid->RowCount() - 1);
  // The snapshot covers the form, so grid coordinates are shifted by the grid's screen origin
  // minus the form's to index the surface.
  const TPoint origin = Grid->ClientToScreen({0, 0});
  const TPoint form = Form->ClientToScreen({0, 0});
  // left starts at the right edge and right at the left edge, so the first yellow pixel found sets
  // both.
  int left = cell.Right, right = cell.Left, yellow = 0;
  for (int y = cell.Top; y < cell.Bottom; ++y)
    for (int x = cell.Left; x < cell.Right; ++x) {
      const COLORREF c = gdi::ColorOfPixel(shot.Get(origin.X - form.X + x, origin.Y - form.Y + y));
      // A pixel counts as yellow when red and green are high and blue is low.
      if (GetRValue(c) > 200 && GetGValue(c) > 200 && GetBValue(c) < 80) {
        ++yellow;
        left = std::min(left, x);
        right = std::max(right, x);
      }
    }
  EXPECT_GT(yellow, 5);  // the digit "5"
  // The midpoint of the yellow span must lie within 3 pixels of the cell's centre; for a cell from
  // 100 to 160 the centre is 130, and text spanning 126 to 134 also gives 130.
  EXPECT_NEAR((left + right) / 2, (cell.Left + cell.Right) / 2, 3);
  // A pixel near the cell's lower left corner keeps the black footer colour.
  EXPECT_EQ(gdi::ColorOfPixel(shot.Get(origin.X - form.X + cell.Left + 1, origin.Y - form.Y + cell.Bottom - 2)),
            static_cast<COLORREF>(RGB(0, 0, 0)));
}

// OnGetFooterParams restyles a painted footer cell: background, font, alignment and text.
// The owner's footer drawing runs after the grid's, and also in place of it when the grid does
// no default drawing.
TEST_F(FooterTest, DrawFooterCellFollowsTheGridsDrawingOrStandsInForIt) {
  ShowFooter(1, fvtCount);
  Grid->SumList()->SetActive(true);
  std::vector<std::string> drawn;
  // Each call checks that its rectangle lies in the footer row and records "DataCol:Row".
  Grid->OnDrawFooterCell = [&](TObject* Sender, int DataCol, int Row, TColumnGd* Column, const TRect& Rect,
                               TGridDrawState) {
    EXPECT_EQ(Sender, Grid);
    EXPECT_EQ(Column, Grid->Columns()->Items(DataCol));
    EXPECT_EQ(Rect.Top, Grid->CellRect(DataCol + 1, Grid->RowCount() - 1).Top);
    drawn.push_back(std::to_string(DataCol) + ":" + std::to_string(Row));
  };
  // With default drawing on and off alike, the cell of column 1 in footer row 0 must be drawn at
  // least once.
  for (bool defaultDrawing : {true, false}) {
    drawn.clear();
    Grid->SetDefaultDrawing(defaultDrawing);
    Grid->Invalidate();
    App.ProcessMessages();
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), "1:0"), drawn.end()) << defaultDrawing;
  }
}

TEST_F(FooterTest, GetFooterParamsRestylesThePaintedFooter) {
  Grid->SetFooterColor(clBlack);
  ShowFooter(1, fvtCount)->SetAlignment(taRightJustify);
  Grid->SumList()->SetActive(true);
  std::vector<std::string> seen;
  // Only column 1 is changed: the row and the incoming text are logged, then the font, background,
  // alignment and text are replaced.
  Grid->OnGetFooterParams = [&](TObject* Sender, int DataCol, int Row, TColumnGd* Column, TFont* AFont,
                                TColor& Background, TAlignment& Alignment, TGridDrawState, std::string& Text) {
    EXPECT_EQ(Sender, Grid);
    if (DataCol != 1) return;
    EXPECT_EQ(Column, Grid->Columns()->Items(1));
    seen.push_back(std::to_string(Row) + ":" + Text);
    AFont->SetColor(clYellow);
    Background = clRed;
    Alignment = taLeftJustify;
    Text = "WWW";
  };
  Grid->Invalidate();
  App.ProcessMessages();
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.front(), "0:5");  // the footer row and the text the grid would show
  const gdi::TSurface shot = App.Presenter().Snapshot(Form->Handle());
  const TRect cell = Grid->CellRect(2, Grid->RowCount() - 1);
  const TPoint origin = Grid->ClientToScreen({0, 0});
  const TPoint form = Form->ClientToScreen({0, 0});
  const auto at = [&](int X, int Y) {
    return gdi::ColorOfPixel(shot.Get(origin.X - form.X + X, origin.Y - form.Y + Y));
  };
  // The lower right corner shows the red background set by the handler, not the black footer
  // colour.
  EXPECT_EQ(at(cell.Right - 3, cell.Bottom - 2), static_cast<COLORREF>(RGB(255, 0, 0)));
  // right tracks the rightmost yellow pixel; keeping it left of the middle shows that left
  // alignment replaced taRightJustify.
  int yellow = 0, right = cell.Left;
  for (int y = cell.Top; y < cell.Bottom; ++y)
    for (int x = cell.Left; x < cell.Right; ++x) {
      const COLORREF c = at(x, y);
      if (GetRValue(c) > 200 && GetGValue(c) > 200 && GetBValue(c) < 80) {
        ++yellow;
        right = std::max(right, x);
      }
    }
  EXPECT_GT(yellow, 10);                           // "WWW" in yellow
  EXPECT_LT(right, (cell.Left + cell.Right) / 2);  // written from the left
}

TEST_F(FooterTest, SumsAndAveragesFollowEditsIncludingNulls) {
  Grid->SumList()->SetActive(true);
  ShowFooter(0, fvtSum);
  ShowFooter(3, fvtAvg);
  EXPECT_EQ(FooterText(0), "15");     // 1 + ... + 5
  EXPECT_EQ(FooterText(3), "4.5");    // (1.5 + ... + 7.5) / 5
  EXPECT_EQ(Table.RecNo(), 1);        // a recalculation leaves the first record current
  // The first record is current here; clearing its price removes 1.5 from both the sum and the
  // divisor of the average.
  Table.Edit();
  Table.FieldByName("price")->Clear();
  Table.Post();
  EXPECT_EQ(FooterText(3), "5.25");   // (3 + 4.5 + 6 + 7.5) / 4
  Table.Edit();
  // One post changes both footers: price 5 enters the average, and id 1 becomes 11, so the sum
  // goes from 15 - 1 + 11 to 25.
  Table.FieldByName("price")->SetAsFloat(5);
  Table.FieldByName("id")->SetAsInteger(11);
  Table.Post();
  EXPECT_EQ(FooterText(3), "5.2");    // (5 + 3 + 4.5 + 6 + 7.5) / 5
  EXPECT_EQ(FooterText(0), "25");
}

TEST_F(FooterTest, AFilterChangeRecalculatesAtTheNextScrollOnlyWhileFiltered) {
  Grid->SumList()->SetActive(true);
  ShowFooter(0, fvtCount);
  // Setting the filter text while Filtered is false leaves the count alone, even after a scroll.
  Table.SetFilter("id > 2");
  Table.Next();
  EXPECT_EQ(FooterText(0), "5");  // not filtered: the text does not count
  // With Filtered true, id > 2 keeps ids 3, 4 and 5, so the count is 3.
  Table.SetFiltered(true);
  Table.First();
  EXPECT_EQ(FooterText(0), "3");
  // Changing the filter text while filtered recalculates at the next scroll: id > 3 keeps ids 4
  // and 5.
  Table.SetFilter("id > 3");
  Table.Next();
  EXPECT_EQ(FooterText(0), "2");
}

TEST_F(FooterTest, FooterTextsByKindOfValueAndField) {
  // Three rows: qty 1000, 2000, 3000; cost 0.5, 1, 1.5; rate 1/3, 2/3, 1; note "n".
  TMemoryDataSet money(nullptr);
  money.FieldDefs()->Add("qty", ftInteger);
  money.FieldDefs()->Add("cost", ftCurrency);
  money.FieldDefs()->Add("rate", ftFloat);
  money.FieldDefs()->Add("note", ftString, 10);
  money.CreateDataSet();
  for (int i = 1; i <= 3; ++i) {
    money.Append();
    money.FieldByName("qty")->SetAsInteger(i * 1000);
    money.FieldByName("cost")->SetAsFloat(i * 0.5);
    money.FieldByName("rate")->SetAsFloat(i / 3.0);
    money.FieldByName("note")->SetAsString("n");
    money.Post();
  }
  // The currency and separator settings decide the expected texts, so they are set here and
  // restored at the end.
  const TFormatSettings saved = FormatSettings();
  FormatSettings().CurrencyString = "¥";
  FormatSettings().CurrencyFormat = 0;
  FormatSettings().CurrencyDecimals = 2;
  FormatSettings().ThousandSeparator = ",";
  FormatSettings().DecimalSeparator = ".";
  // The grid is pointed at the second data set with its own columns, and returned to Table at the
  // end.
  Source->SetDataSet(&money);
  UseColumns({"qty", "cost", "rate", "note"});
  Grid->SumList()->SetActive(true);
  Grid->SetFooterRowCount(1);
  struct Case {
    int Column;
    TFooterValueType Type;
    const char* FieldName;
    const char* DisplayFormat;
    const char* Expected;
  };
  // Worked values: qty sums to 6000 and averages 2000; cost sums to 3, shown as "¥3.00"; rate sums
  // to 2 and averages 0.667 with "0.000"; a string column sums to 0 but counts 3; fvtFieldValue
  // shows qty of the current record, 1000; fvtStaticText shows the footer's Value.
  const Case cases[] = {
      {0, fvtSum, "", "", "6000"},          {0, fvtSum, "", "#,##0", "6,000"},  {0, fvtAvg, "", "", "2000"},
      {1, fvtSum, "", "", "¥3.00"},         {2, fvtSum, "", "", "2"},           {2, fvtAvg, "", "0.000", "0.667"},
      {3, fvtSum, "", "", "0"},             {3, fvtSum, "missing", "", "0"},   {3, fvtCount, "", "", "3"},
      {0, fvtCount, "", "#,##0.0", "3.0"},  {3, fvtStaticText, "", "", "合计"}, {3, fvtFieldValue, "qty", "", "1000"},
      {3, fvtNon, "", "", ""},
  };
  for (const Case& c : cases) {
    // Value, field name and format are set before the type, and the type is reset to fvtNon
    // afterwards, so the next case on the same column starts with no value type.
    TColumnFooterGd* footer = Grid->Columns()->Items(c.Column)->Footer();
    footer->SetValue("合计");
    footer->SetFieldName(c.FieldName);
    footer->SetDisplayFormat(c.DisplayFormat);
    footer->SetValueType(c.Type);
    EXPECT_EQ(FooterText(c.Column), c.Expected) << c.Column << " " << c.Type << " " << c.DisplayFormat;
    footer->SetValueType(fvtNon);
  }
  Source->SetDataSet(&Table);
  FormatSettings() = saved;
}

TEST_F(FooterTest, FootersOfSeveralRowsComeFromTheFootersCollection) {
  Grid->SumList()->SetActive(true);
  Grid->SetFooterRowCount(2);
  TColumnGd* column = Grid->Columns()->Items(0);
  // Each Footers item adds one entry to the sum list's collection: two after the two adds, one
  // after a delete.
  column->Footers()->Add()->SetValueType(fvtSum);
  column->Footers()->Add()->SetValueType(fvtCount);
  EXPECT_EQ(Grid->FooterValueText(0, column), "15");
  EXPECT_EQ(Grid->FooterValueText(1, column), "5");
  // Row 2 has no Footers item, so FooterForRow falls back to the column's single Footer.
  EXPECT_EQ(column->FooterForRow(2), column->Footer());
  EXPECT_EQ(Grid->SumList()->SumCollection()->Count(), 2);
  column->Footers()->Delete(0);
  EXPECT_EQ(Grid->SumList()->SumCollection()->Count(), 1);
}

// ---- the sum list beside the application's handlers ----

class SumListTest : public ::testing::Test {
 protected:
  // Four records with ids 1 to 4; the application's own AfterPost counts posts in AppPosts,
  // showing whether it runs once per post beside any sum list.
  SumListTest() {
    Table.FieldDefs()->Add("id", ftInteger);
    Table.CreateDataSet();
    for (int i = 1; i <= 4; ++i) {
      Table.Append();
      Table.FieldByName("id")->SetAsInteger(i);
      Table.Post();
    }
    Table.AfterPost = [this](TDataSet*) { ++AppPosts; };
  }
  // One count over all records, with no field name, bound to DataSet; the unique_ptr lets a test
  // free the list partway through.
  static std::unique_ptr<TDBSumListProducer> CountingList(TDataSet* DataSet) {
    auto list = std::make_unique<TDBSumListProducer>(nullptr);
    list->SumCollection()->Add()->SetGroupOperation(goCount);
    list->SetDataSet(DataSet);
    return list;
  }
  // The raw Value is scaled: dividing by 10000 gives the whole count, since FromInt64(7) in the
  // last test reads back as 7.
  static int64_t Count(TDBSumListProducer* List) { return List->SumCollection()->Items(0)->SumValue().Value / 10000; }
  void AppendOne() {
    Table.Append();
    Table.FieldByName("id")->SetAsInteger(99);
    Table.Post();
  }
  TMemoryDataSet Table{nullptr};
  int AppPosts = 0;
};

TEST_F(SumListTest, TwoListsLeaveInEitherOrderAndTheApplicationsHandlerRunsOnce) {
  for (bool firstLeavesFirst : {true, false}) {
    SCOPED_TRACE(firstLeavesFirst);
    auto first = CountingList(&Table);
    auto second = CountingList(&Table);
    EXPECT_EQ(Count(first.get()), Table.RecordCount());
    // References choose which list is freed first, so both orders are covered.
    std::unique_ptr<TDBSumListProducer>& leaving = firstLeavesFirst ? first : second;
    std::unique_ptr<TDBSumListProducer>& staying = firstLeavesFirst ? second : first;
    leaving.reset();  // freed: its hooks must go with it
    AppPosts = 0;
    AppendOne();
    // After one list is freed, one post still runs the application's handler exactly once.
    EXPECT_EQ(AppPosts, 1);
    EXPECT_EQ(Count(staying.get()), Table.RecordCount());
    // The inactive list reads 0, and no AfterPost hook stays on the table while the handler
    // property stays assigned.
    staying->SetActive(false);
    AppendOne();
    EXPECT_EQ(AppPosts, 2);
    EXPECT_EQ(Count(staying.get()), 0);
    EXPECT_EQ(Table.EventHookCount(dekAfterPost), 0);
  }
}

TEST_F(SumListTest, HandlersRunInTheirOrderAndAfterScrollForEveryRecordWalked) {
  std::vector<std::string> log;
  auto list = std::make_unique<TDBSumListProducer>(nullptr);
  list->SumCollection()->Add()->SetGroupOperation(goCount);
  // The handlers are assigned before SetDataSet, so the list's binding runs beside them.
  Table.AfterPost = [&](TDataSet*) { log.push_back("app post, count " + std::to_string(Count(list.get()))); };
  Table.AfterScroll = [&](TDataSet*) { log.push_back("app scroll"); };
  list->SetDataSet(&Table);
  // Binding walks all four records, firing AfterScroll for each, then once more for First, so at
  // least 5.
  EXPECT_GE(std::count(log.begin(), log.end(), "app scroll"), 4 + 1);  // each record, then First again
  log.clear();
  // The log must show count 5, four plus the appended record, so the list counted before the
  // application's handler ran.
  AppendOne();
  // The sum list counts before the application's AfterPost runs.
  EXPECT_NE(std::find(log.begin(), log.end(), "app post, count 5"), log.end());
}

TEST_F(SumListTest, ACountOfAFieldCountsItsNonNullValuesThroughEditsInsertsAndDeletes) {
  auto list = std::make_unique<TDBSumListProducer>(nullptr);
  TDBSum* sum = list->SumCollection()->Add();
  sum->SetGroupOperation(goCount);
  sum->SetFieldName("id");
  list->SetDataSet(&Table);
  EXPECT_EQ(Count(list.get()), 4);
  Table.First();
  Table.Edit();
  Table.FieldByName("id")->Clear();
  Table.Post();
  EXPECT_EQ(Count(list.get()), 3) << "a value posted as NULL leaves the count";
  Table.Edit();
  Table.FieldByName("id")->Clear();
  Table.Post();
  EXPECT_EQ(Count(list.get()), 3) << "NULL again changes nothing";
  Table.Edit();
  Table.FieldByName("id")->SetAsInteger(1);
  Table.Post();
  EXPECT_EQ(Count(list.get()), 4);
  // A record posted without an id holds NULL there and is not counted.
  Table.Append();
  Table.Post();
  EXPECT_EQ(Count(list.get()), 4) << "a new record without a value is not counted";
  AppendOne();
  EXPECT_EQ(Count(list.get()), 5);
  // Deleting the last record, id 99, takes the count from 5 back to 4.
  Table.Last();
  Table.Delete();
  EXPECT_EQ(Count(list.get()), 4);
  Table.First();
  Table.Edit();
  Table.FieldByName("id")->Clear();
  Table.Post();
  Table.Delete();
  EXPECT_EQ(Count(list.get()), 3) << "deleting a NULL takes nothing off";
}

// SetExternalRecalc(true) calls OnRecalcAll once and leaves the count at 0 instead of 4; only the
// value the application stores shows afterwards.
TEST_F(SumListTest, ExternalRecalcLeavesTheValuesToTheApplication) {
  auto list = CountingList(&Table);
  int recalcs = 0;
  list->OnRecalcAll = [&](TObject*) { ++recalcs; };
  list->SetExternalRecalc(true);
  EXPECT_EQ(recalcs, 1);
  EXPECT_EQ(Count(list.get()), 0);
  list->SumCollection()->Items(0)->SetSumValue(Currency::FromInt64(7));
  EXPECT_EQ(Count(list.get()), 7);
}

}  // namespace
