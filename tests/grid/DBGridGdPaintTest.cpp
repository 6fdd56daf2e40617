// Cell painting: the owner-draw events on the painted row's record, the row colours, the
// default drawing switch, the 3D insets, and a kept picture of the grid's looks.
#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "grid/DBGridGd.h"
#include "platform/graphics/Bitmap.h"
#include "tests/grid/GridFixture.h"
#include "tests/support/Snapshot.h"

namespace {

using gridtest::GridTest;

class PaintTest : public GridTest {
 protected:
  // The colour at a client point of the grid, as the form shows it.
  COLORREF GridPixel(int X, int Y) {
    const TPoint grid = Grid->ClientToScreen({X, Y});
    const TPoint form = Form->ClientToScreen({0, 0});
    return gdi::ColorOfPixel(App.Presenter().Snapshot(Form->Handle()).Get(grid.X - form.X, grid.Y - form.Y));
  }
  // The colour at a client point of the grid in a picture of the form.
  COLORREF PixelOf(const gdi::TSurface& Shot, int X, int Y) {
    const TPoint grid = Grid->ClientToScreen({X, Y});
    const TPoint form = Form->ClientToScreen({0, 0});
    return gdi::ColorOfPixel(Shot.Get(grid.X - form.X, grid.Y - form.Y));
  }
  // The grid row of a cell rectangle.
  int RowOf(const TRect& R) { return Grid->MouseCoord(R.Left + 1, R.Top + 1).Y; }
};

TEST_F(PaintTest, EveryVisibleCellIsDrawnOnceWithItsRowsRecordActive) {
  Table.MoveBy(3);
  std::map<std::pair<int, int>, int> drawn;  // (grid row, data column) -> times
  int wrongRecord = 0;
  Grid->OnDrawColumnCell = [&](TObject*, const TRect& Rect, int DataCol, TColumnGd* Column, TGridDrawState) {
    const int row = RowOf(Rect);
    ++drawn[{row, DataCol}];
    if (Table.FieldByName("id")->AsInteger() != row - Grid->TitleOffset() + 1) ++wrongRecord;
    EXPECT_EQ(Column, Grid->Columns()->Items(DataCol));
  };
  Paint();
  EXPECT_EQ(wrongRecord, 0);
  const int rows = Grid->DataLink()->RecordCount();
  std::set<int> columns;
  for (const auto& [key, times] : drawn) {
    EXPECT_EQ(times, 1) << key.first << "," << key.second;
    columns.insert(key.second);
  }
  EXPECT_EQ(drawn.size(), static_cast<size_t>(rows) * columns.size());
  EXPECT_GE(columns.size(), 2u);
  EXPECT_EQ(CurrentName(), "row4");  // painting leaves the current record where it was
}

// A column hiding duplicates leaves a cell blank when the record above shows the same text,
// and merges it with that row; the first visible row always shows its text.
TEST_F(PaintTest, HiddenDuplicatesLeaveCellsBlankBelowTheSameTextButNeverOnTheFirstVisibleRow) {
  const char* names[] = {"a", "a", "b", "B", "b", "b"};
  for (int i = 0; i < Table.RecordCount(); ++i) {
    Table.SetRecNo(i + 1);
    Table.Edit();
    Table.FieldByName("name")->SetAsString(i < 6 ? names[i] : "same");
    Table.Post();
  }
  TDBGridColumnGd* name = Grid->Columns()->Add();
  name->SetFieldName("name");
  name->SetColor(clYellow);  // the merged grid line takes the column's colour
  name->SetHideDuplicates(true);
  // The cell of grid row Row: whether anything but its background is drawn inside it, and the
  // colour of the grid line above it.
  struct TCellLook {
    bool Text;
    COLORREF LineAbove;
  };
  auto look = [&](int Row) {
    const TRect r = Grid->CellRect(1, Row);
    const gdi::TSurface shot = App.Presenter().Snapshot(Form->Handle());
    const TPoint grid = Grid->ClientToScreen({0, 0}), form = Form->ClientToScreen({0, 0});
    auto pixel = [&](int X, int Y) { return gdi::ColorOfPixel(shot.Get(grid.X - form.X + X, grid.Y - form.Y + Y)); };
    TCellLook result{false, pixel(r.Left + r.Width() / 2, r.Top - 1)};
    for (int y = r.Top + 1; y < r.Bottom - 1; ++y)
      for (int x = r.Left + 1; x < r.Right - 1; ++x) result.Text |= pixel(x, y) != ColorToRGB(clYellow);
    return result;
  };
  Table.SetRecNo(Table.RecordCount());  // the current row away from the rows looked at
  Table.First();
  Table.MoveBy(Grid->DataLink()->RecordCount() - 1);
  Paint();
  const int top = Grid->TitleOffset();
  const bool shown[] = {true, false, true, true, true, false};  // the comparison heeds the letter case
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(names[i]);
    const TCellLook cell = look(top + i);
    EXPECT_EQ(cell.Text, shown[i]) << i;
    if (i > 0) {
      EXPECT_EQ(cell.LineAbove == ColorToRGB(clYellow), !shown[i]) << i;
    }
  }
  // Scrolled down: the record above the first visible row shows the same text, yet the first
  // row shows it.
  Table.Last();
  Paint();
  ASSERT_EQ(Table.FieldByName("name")->AsString(), "same");
  EXPECT_TRUE(look(top).Text);
  EXPECT_FALSE(look(top + 1).Text);
  name->SetHideDuplicates(false);
  Paint();
  EXPECT_TRUE(look(top + 1).Text);
}

// A handler that reddens the rows over a limit, on a column hiding duplicates: the duplicate
// test runs the handler for the record above each cell, and that run must not redden the
// column for good.
TEST_F(PaintTest, AHandlerColouringSomeRowsLeavesTheColumnsFontAsItWasUnderHiddenDuplicates) {
  const double prices[] = {1, 9, 2, 9, 3, 4};  // a row under the limit after each one over it
  for (int i = 0; i < 6; ++i) {
    Table.SetRecNo(i + 1);
    Table.Edit();
    Table.FieldByName("price")->SetAsFloat(prices[i]);
    Table.Post();
  }
  TDBGridColumnGd* price = Grid->Columns()->Add();
  price->SetFieldName("price");
  price->SetHideDuplicates(true);
  const TColor textColor = price->Font()->Color();
  Grid->OnGetCellParams = [&](TObject*, TColumnGd*, TFont* AFont, TColor&, TGridDrawState) {
    if (Table.FieldByName("price")->AsFloat() > 5) AFont->SetColor(clRed);
  };
  Table.SetRecNo(Table.RecordCount());  // the current row away from the rows looked at
  Table.First();
  Table.MoveBy(Grid->DataLink()->RecordCount() - 1);
  Paint();
  const gdi::TSurface shot = App.Presenter().Snapshot(Form->Handle());
  auto hasRed = [&](int Row) {
    const TRect r = Grid->CellRect(Grid->IndicatorOffset(), Grid->TitleOffset() + Row);
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x) {
        const COLORREF c = PixelOf(shot, x, y);
        if (GetRValue(c) > 150 && GetGValue(c) < 100 && GetBValue(c) < 100) return true;
      }
    return false;
  };
  for (int i = 0; i < 6; ++i) EXPECT_EQ(hasRed(i), prices[i] > 5) << "row " << i << ", price " << prices[i];
  EXPECT_EQ(price->Font()->Color(), textColor);
  EXPECT_FALSE(price->IsFontStored());
  Grid->OnGetCellParams = nullptr;
}

// The marker a title-button handler returns is the one drawn, whatever the title's own.
TEST_F(PaintTest, TheSortMarkerOfTheTitleButtonHandlerIsTheOneDrawn) {
  TDBGridColumnGd* columns[3];
  for (TDBGridColumnGd*& column : columns) {
    column = Grid->Columns()->Add();
    column->SetFieldName("name");
    column->SetWidth(70);
  }
  columns[0]->Title()->SetSortMarker(smDownGd);
  ASSERT_EQ(columns[0]->Title()->SortMarker(), smDownGd);
  // Up for the first two columns (the first one sorted down), down for the third.
  Grid->OnGetBtnParams = [&](TObject*, TColumnGd* Column, TFont*, TColor&, TSortMarkerGd& SortMarker, bool) {
    SortMarker = Column == columns[2] ? smDownGd : smUpGd;
  };
  Paint();
  const gdi::TSurface shot = App.Presenter().Snapshot(Form->Handle());
  // The pixels of the marker's place at the right of a title cell.
  auto marker = [&](int DataCol) {
    const TRect r = Grid->CellRect(DataCol + Grid->IndicatorOffset(), 0);
    std::vector<COLORREF> pixels;
    for (int y = r.Top + 1; y < r.Bottom - 1; ++y)
      for (int x = r.Right - 16; x < r.Right - 1; ++x) pixels.push_back(PixelOf(shot, x, y));
    return pixels;
  };
  const std::vector<COLORREF> up = marker(0);
  const COLORREF face = ColorToRGB(Grid->Columns()->Items(0)->Title()->Color());
  EXPECT_TRUE(std::any_of(up.begin(), up.end(), [&](COLORREF c) { return c != face; })) << "a marker is drawn";
  EXPECT_EQ(marker(1), up) << "the handler's up marker on a title sorted by nothing";
  EXPECT_NE(marker(2), up) << "the handler's down marker";
  Grid->OnGetBtnParams = nullptr;
}

TEST_F(PaintTest, ANumberBeyondTheImageIndexRangeShowsNoImageAndPaintingGoesOn) {
  TCustomImageList images(Form.get());
  TDBGridColumnGd* price = Grid->Columns()->Add();
  price->SetFieldName("price");
  price->SetImageList(&images);
  price->SetNotInKeyListIndex(5);
  Grid->Columns()->Add()->SetFieldName("name");
  struct TCase {
    double Value;
    int Index;
  } cases[] = {{3e9, -1}, {-3e9, -1}, {2147483647.0, 2147483647}, {2.5, 2}, {-1, 5}, {1e300, -1}};
  for (const TCase& c : cases) {
    Table.Edit();
    Table.FieldByName("price")->SetAsFloat(c.Value);
    Table.Post();
    EXPECT_EQ(price->CellImageIndex(), c.Index) << c.Value;
  }
  Table.Edit();
  Table.FieldByName("price")->SetAsFloat(3e9);
  Table.Post();
  Table.First();
  int cells = 0;
  Grid->OnDrawColumnCell = [&](TObject*, const TRect&, int, TColumnGd*, TGridDrawState) { ++cells; };
  Paint();
  EXPECT_EQ(cells, Grid->DataLink()->RecordCount() * 2) << "every cell after the big number is drawn too";
  Grid->OnDrawColumnCell = nullptr;
}

TEST_F(PaintTest, AThrowingHandlerLeavesTheActiveRecordAsItWas) {
  Table.MoveBy(2);
  const int active = Grid->DataLink()->ActiveRecord();
  int calls = 0;
  Grid->OnDrawColumnCell = [&](TObject*, const TRect&, int, TColumnGd*, TGridDrawState) {
    if (++calls == 3) throw Exception("drawing failed");
  };
  Grid->Invalidate();
  Grid->Repaint();  // the failure goes to the application's handler
  EXPECT_GE(calls, 3);
  EXPECT_EQ(Grid->DataLink()->ActiveRecord(), active);
  EXPECT_EQ(CurrentName(), "row3");
  Grid->OnDrawColumnCell = nullptr;
}

TEST_F(PaintTest, WithoutDefaultDrawingTheEventsStillFireForEveryRecordCell) {
  Grid->SetDefaultDrawing(false);
  int cells = 0;
  std::set<int> rows;
  Grid->OnDrawColumnCell = [&](TObject*, const TRect& Rect, int, TColumnGd*, TGridDrawState) {
    ++cells;
    rows.insert(RowOf(Rect));
  };
  Paint();
  EXPECT_EQ(static_cast<int>(rows.size()), Grid->DataLink()->RecordCount());
  EXPECT_GE(cells, 2 * Grid->DataLink()->RecordCount());
}

TEST_F(PaintTest, OddAndEvenRowsTakeTheirColoursWhereTheColumnKeepsTheGridsColour) {
  Grid->SetOptions(Grid->Options() - TDBGridOptions{dgEditing});
  Grid->SetOddRowColor(clYellow);
  Grid->SetEvenRowColor(clAqua);
  Grid->Columns()->Items(1)->SetColor(clLime);  // a default column's own colour
  Table.Last();                                 // the current row is out of the way
  Table.First();
  Table.MoveBy(5);
  Paint();
  auto sample = [&](int DataCol, int Row) {
    const TRect r = Grid->CellRect(DataCol + Grid->IndicatorOffset(), Row + Grid->TitleOffset());
    return GridPixel(r.Right - 2, r.Bottom - 2);
  };
  EXPECT_EQ(sample(0, 0), clYellow);  // the first record is odd
  EXPECT_EQ(sample(0, 1), clAqua);
  EXPECT_EQ(sample(0, 2), clYellow);
  EXPECT_EQ(sample(1, 0), clLime);
  EXPECT_EQ(sample(1, 1), clLime);
}

TEST_F(PaintTest, ARequiredFieldLeftEmptyWhileEditingIsUnderlinedInRed) {
  TColumnGd* name = Grid->Columns()->Items(1);
  name->SetHighlightRequired(true);
  Table.FieldByName("name")->SetRequired(true);
  const TRect cell = Grid->CellRect(1 + Grid->IndicatorOffset(), Grid->TitleOffset());
  Paint();
  EXPECT_NE(GridPixel(cell.Left + 2, cell.Bottom - 1), clRed);
  Table.Edit();
  Table.FieldByName("name")->Clear();
  Paint();
  EXPECT_EQ(GridPixel(cell.Left + 2, cell.Bottom - 1), clRed);
  const TRect below = Grid->CellRect(1 + Grid->IndicatorOffset(), Grid->TitleOffset() + 1);
  EXPECT_NE(GridPixel(below.Left + 2, below.Bottom - 1), clRed);  // only the record being edited
  Table.Cancel();
}

// The mark is drawn only on the record being edited or inserted, and only while its required
// field is empty: browsing never marks, a filled field never does. The first record's name is
// empty (posted before the field was required), the second's is filled.
TEST_F(PaintTest, TheRequiredMarkNeedsAnEditedOrInsertedRecordAndAnEmptyField) {
  TColumnGd* name = Grid->Columns()->Items(1);
  name->SetHighlightRequired(true);
  Table.Edit();
  Table.FieldByName("name")->Clear();
  Table.Post();
  Table.FieldByName("name")->SetRequired(true);
  enum TWay { Browsing, Editing, Inserting };
  const struct {
    TWay Way;
    bool Empty;
    bool Marked;
  } cases[] = {
      {Browsing, true, false},  {Browsing, false, false}, {Editing, true, true},
      {Editing, false, false},  {Inserting, true, true},  {Inserting, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Way == Browsing ? "browsing" : c.Way == Editing ? "editing" : "inserting") +
                 (c.Empty ? ", empty" : ", filled"));
    Table.First();
    if (c.Way == Browsing && !c.Empty) Table.Next();
    if (c.Way == Editing) Table.Edit();
    if (c.Way == Inserting) Table.Insert();
    if (c.Way != Browsing) {
      if (c.Empty) Table.FieldByName("name")->Clear();
      else Table.FieldByName("name")->SetAsString("filled");
    }
    EXPECT_EQ(Table.FieldByName("name")->IsNull(), c.Empty);
    Paint();
    const TRect cell =
        Grid->CellRect(1 + Grid->IndicatorOffset(), Grid->TitleOffset() + Grid->DataLink()->ActiveRecord());
    EXPECT_EQ(GridPixel(cell.Left + 2, cell.Bottom - 1) == clRed, c.Marked);
    Table.Cancel();
  }
}

// The column's handler is asked for every cell of the column, with the grid, the cell's text
// and the rule's answer, the cell's record current; its answer is what is drawn: it can take the
// mark off the edited record and put it where the rule puts none. The third record's name is
// empty too, but only the record being edited gets the rule's mark.
TEST_F(PaintTest, TheColumnsHandlerDecidesTheRequiredMarkOfEveryCell) {
  TColumnGd* name = Grid->Columns()->Items(1);
  name->SetHighlightRequired(true);
  Table.MoveBy(2);
  Table.Edit();
  Table.FieldByName("name")->Clear();
  Table.Post();
  Table.First();
  Table.FieldByName("name")->SetRequired(true);
  Table.Edit();
  Table.FieldByName("name")->Clear();
  const int rows = Grid->DataLink()->RecordCount();
  auto marked = [&](int Row) {
    const TRect cell = Grid->CellRect(1 + Grid->IndicatorOffset(), Grid->TitleOffset() + Row);
    return GridPixel(cell.Left + 2, cell.Bottom - 1) == clRed;
  };
  for (const bool answer : {false, true}) {
    SCOPED_TRACE(answer);
    int calls = 0;
    std::vector<std::string> asked;  // the texts of the cells the rule marks
    name->OnCheckDrawRequiredState = [&](TObject* Sender, const std::string& Text, bool& DrawState) {
      ++calls;
      EXPECT_EQ(Sender, Grid);
      EXPECT_EQ(Text, Table.FieldByName("name")->DisplayText()) << "the cell's record is current";
      if (DrawState) asked.push_back(Text);
      DrawState = answer;
    };
    Paint();
    EXPECT_EQ(calls, rows);
    EXPECT_EQ(asked, std::vector<std::string>{""}) << "only the edited record's empty cell";
    EXPECT_EQ(marked(0), answer);
    EXPECT_EQ(marked(1), answer);
    EXPECT_EQ(marked(2), answer);
  }
  Table.Cancel();
}

TEST_F(PaintTest, DataCellsIn3DGetARectOnePixelInside) {
  Grid->SetOptionsGd(Grid->OptionsGd() + TDBGridGdOptions{dghData3D});
  int checked = 0;
  Grid->OnDrawColumnCell = [&](TObject*, const TRect& Rect, int DataCol, TColumnGd*, TGridDrawState) {
    TRect cell = Grid->CellRect(DataCol + Grid->IndicatorOffset(), RowOf(Rect));
    if (cell.Right >= Grid->ClientWidth()) return;  // cut off at the client edge
    EXPECT_EQ(Rect, (TRect{cell.Left + 1, cell.Top + 1, cell.Right - 1, cell.Bottom - 1}));
    ++checked;
  };
  Paint();
  EXPECT_GT(checked, 0);
}

// A yellow column showing its buttons always: the ellipsis of its editor kind, then a plus
// button of the default width, a hidden one, and a glyph button 14 pixels wide. The rows are
// three lines high, so there is room under the buttons.
class EditButtonsPaintTest : public PaintTest {
 protected:
  static constexpr COLORREF GlyphColor = RGB(200, 0, 200);
  EditButtonsPaintTest() {
    // The glyph is transparent where its bottom-left pixel's colour is: a white ring.
    Glyph.SetSize(8, 8);
    Glyph.Canvas()->Brush()->SetColor(clWhite);
    Glyph.Canvas()->FillRect({0, 0, 8, 8});
    Glyph.Canvas()->Brush()->SetColor(static_cast<TColor>(GlyphColor));
    Glyph.Canvas()->FillRect({2, 2, 6, 6});
    Grid->SetOptions(Grid->Options() - TDBGridOptions{dgEditing});
    Grid->SetRowLines(3);
    Grid->Columns()->Add()->SetFieldName("id");
    Name = Grid->Columns()->Add();
    Name->SetFieldName("name");
    Name->SetWidth(140);
    Name->SetColor(clYellow);
    Name->SetButtonStyle(TColumnButtonStyleGd::cbsEllipsis);
    Name->SetAlwaysShowEditButton(true);
    AddButton(ebsPlusGd, 0, true);
    AddButton(ebsDropDownGd, 0, false);
    AddButton(ebsGlyphGd, 14, true)->SetGlyph(&Glyph);
    Grid->Columns()->Add()->SetFieldName("price");
  }
  TEditButtonGd* AddButton(TEditButtonStyleGd Style, int Width, bool Visible) {
    TEditButtonGd* button = Name->EditButtons()->Add();
    button->SetStyle(Style);
    button->SetWidth(Width);
    button->SetVisible(Visible);
    return button;
  }
  // The name cell of the third row, without its 3D frame.
  TRect NameCell() {
    TRect r = Grid->CellRect(1 + Grid->IndicatorOffset(), Grid->TitleOffset() + 2);
    if (Grid->OptionsGd().Contains(dghData3D)) InflateRect(&r, -1, -1);
    return r;
  }
  COLORREF Pixel(const gdi::TSurface& Shot, int X, int Y) {
    const TPoint grid = Grid->ClientToScreen({0, 0}), form = Form->ClientToScreen({0, 0});
    return gdi::ColorOfPixel(Shot.Get(grid.X - form.X + X, grid.Y - form.Y + Y));
  }
  TBitmap Glyph;
  TDBGridColumnGd* Name = nullptr;
};

// The buttons stand side by side from the right end of the text: the default one (moved a
// pixel right on a 3D cell, behind its flat separator and frame when flat), the plus button
// and the glyph button; nothing is drawn under them, and the owner-draw events get the cell
// without them.
TEST_F(EditButtonsPaintTest, TheDefaultAndTheVisibleExtraButtonsStandRightOfTheText) {
  struct TCase {
    bool Flat, Data3D;
  } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Flat ? "flat" : "raised") + (c.Data3D ? " 3D" : ""));
    Grid->SetFlat(c.Flat);
    Grid->SetOptionsGd(c.Data3D ? Grid->OptionsGd() + TDBGridGdOptions{dghData3D}
                                : Grid->OptionsGd() - TDBGridGdOptions{dghData3D});
    App.ProcessMessages();
    const int flat = c.Flat ? 1 : 0;
    const int w = Grid->EditButtonWidth() + flat;  // a default button with its separator
    const int glyphW = 14 + flat;
    ASSERT_EQ(Name->EditButtonsWidth(), 2 * w + glyphW);
    const TRect cell = NameCell();
    const int x0 = cell.Right - Name->EditButtonsWidth();
    TRect eventRect;
    Grid->OnDrawColumnCell = [&](TObject*, const TRect& Rect, int DataCol, TColumnGd*, TGridDrawState) {
      if (DataCol == 1 && RowOf(Rect) == Grid->TitleOffset() + 2) eventRect = Rect;
    };
    Paint();
    Grid->OnDrawColumnCell = nullptr;
    EXPECT_EQ(eventRect, (TRect{cell.Left, cell.Top, x0, cell.Bottom}));
    const gdi::TSurface shot = App.Presenter().Snapshot(Form->Handle());
    const COLORREF yellow = ColorToRGB(clYellow);
    // The text area is yellow up to the buttons; the default button's face starts after the
    // 3D shift, the flat separator and the flat frame.
    const int y = cell.Top + 3;
    int firstFace = x0;
    while (firstFace < cell.Right && Pixel(shot, firstFace, y) == yellow) ++firstFace;
    EXPECT_EQ(firstFace, x0 + (c.Data3D ? 1 : 0) + 2 * flat);
    EXPECT_EQ(Pixel(shot, x0 - 1, y), yellow);
    // The glyph sits in the middle of the last button and nowhere else.
    TRect box{cell.Right, cell.Bottom, cell.Left, cell.Top};
    for (int py = cell.Top; py < cell.Bottom; ++py)
      for (int px = cell.Left; px < cell.Right; ++px)
        if (Pixel(shot, px, py) == GlyphColor)
          box = {std::min(box.Left, px), std::min(box.Top, py), std::max(box.Right, px + 1), std::max(box.Bottom, py + 1)};
    const int glyphLeft = x0 + 2 * w + flat;  // after its separator
    EXPECT_EQ(box.Width(), 4);
    EXPECT_NEAR((box.Left + box.Right) / 2.0, glyphLeft + (14 / 2.0), 1);
    const int h = Grid->EditButtonHeight();
    ASSERT_LT(h, cell.Height());
    EXPECT_NEAR((box.Top + box.Bottom) / 2.0, cell.Top + h / 2.0, 1);
    // The buttons are EditButtonHeight high (a flat glyph button's frame has the cell's
    // colour); under them the cell's colour.
    const int column = glyphLeft + 1;
    int lowest = cell.Top;
    for (int py = cell.Top; py < cell.Bottom; ++py)
      if (Pixel(shot, column, py) != yellow) lowest = py;
    EXPECT_EQ(lowest, cell.Top + h - 1 - flat);
    EXPECT_EQ(Pixel(shot, x0 + w + w / 2, cell.Bottom - 1), yellow);
  }
}

// A cell too narrow and too low for its buttons shows what fits of them and leaves its
// neighbours alone; its text area shrinks to nothing, never to a rectangle turned inside out.
TEST_F(EditButtonsPaintTest, ButtonsLargerThanTheCellAreCutAtItsEdges) {
  Name->SetWidth(20);
  const int row = Grid->TitleOffset() + 2;
  // A row lower than the buttons (changing the column lays the grid out again).
  auto lowRow = [&] { Grid->SetRowHeights(row, Grid->EditButtonHeight() - 6); };
  lowRow();
  const TRect cell = NameCell();
  ASSERT_EQ(cell.Height(), Grid->EditButtonHeight() - 6);
  const TRect left = Grid->CellRect(Grid->IndicatorOffset(), row);
  const TRect right = Grid->CellRect(2 + Grid->IndicatorOffset(), row);
  // The pixels around the cell: the neighbours' edges and the grid lines (the row below has
  // buttons of its own).
  auto around = [&] {
    lowRow();
    Paint();
    const gdi::TSurface shot = App.Presenter().Snapshot(Form->Handle());
    std::vector<COLORREF> pixels;
    for (int y = cell.Top - 1; y <= cell.Bottom; ++y)
      for (int x : {left.Right - 1, left.Right, cell.Left - 1, cell.Right, right.Left, right.Left + 1})
        pixels.push_back(Pixel(shot, x, y));
    for (int x = cell.Left; x < cell.Right; ++x) pixels.push_back(Pixel(shot, x, cell.Bottom));
    return pixels;
  };
  Name->SetAlwaysShowEditButton(false);
  const std::vector<COLORREF> plain = around();
  Name->SetAlwaysShowEditButton(true);
  TRect eventRect;
  Grid->OnDrawColumnCell = [&](TObject*, const TRect& Rect, int DataCol, TColumnGd*, TGridDrawState) {
    if (DataCol == 1 && RowOf(Rect) == row) eventRect = Rect;
  };
  EXPECT_EQ(around(), plain);
  Grid->OnDrawColumnCell = nullptr;
  EXPECT_EQ(eventRect, (TRect{cell.Left, cell.Top, cell.Left, cell.Bottom}));
  const gdi::TSurface shot = App.Presenter().Snapshot(Form->Handle());
  EXPECT_NE(Pixel(shot, cell.Left + 5, cell.Top + 3), ColorToRGB(clYellow));  // a button is there
}

// A new button style shows in the cells at once, as a full repaint draws it; setting the
// style a column already has lays nothing out again.
TEST_F(EditButtonsPaintTest, ANewButtonStyleShowsInTheCellsAtOnce) {
  const TRect cell = NameCell();
  auto pixels = [&] {
    const gdi::TSurface shot = App.Presenter().Snapshot(Form->Handle());
    std::vector<COLORREF> result;
    for (int y = cell.Top; y < cell.Bottom; ++y)
      for (int x = cell.Left; x < cell.Right; ++x) result.push_back(Pixel(shot, x, y));
    return result;
  };
  Paint();
  const std::vector<COLORREF> ellipsis = pixels();
  Name->SetButtonStyle(TColumnButtonStyleGd::cbsNone);
  App.ProcessMessages();
  const std::vector<COLORREF> shown = pixels();
  EXPECT_NE(shown, ellipsis);
  Paint();
  EXPECT_EQ(shown, pixels());
  const int passes = Grid->LayoutCount();
  Name->SetButtonStyle(TColumnButtonStyleGd::cbsNone);
  EXPECT_EQ(Grid->LayoutCount(), passes);
}

}  // namespace

namespace {

// Two grids over six records: 3D and focused on the left, flat and without focus on the
// right, with the indicator, odd and even row colours, a check-box, an image, a right-aligned
// and a centred column, two selected records and the current one.
class LooksTest : public test::HeadlessTest {
 protected:
  LooksTest() : Table(nullptr), Images(nullptr, 8, 8) {
    Table.FieldDefs()->Add("id", ftInteger);
    Table.FieldDefs()->Add("name", ftString, 10);
    Table.FieldDefs()->Add("use", ftBoolean);
    Table.CreateDataSet();
    for (int i = 1; i <= 6; ++i) {
      Table.Append();
      Table.FieldByName("id")->SetAsInteger(i);
      Table.FieldByName("name")->SetAsString("n" + std::to_string(i));
      Table.FieldByName("use")->SetAsBoolean(i % 3 != 0);
      Table.Post();
    }
    for (TColor color : {clRed, clBlue}) {
      TBitmap image;
      image.SetSize(8, 8);
      image.Canvas()->Brush()->SetColor(clWhite);
      image.Canvas()->FillRect({0, 0, 8, 8});
      image.Canvas()->Brush()->SetColor(color);
      image.Canvas()->FillRect({1, 1, 7, 7});
      Images.AddMasked(&image, clWhite);
    }
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBorderStyle(bsNone);
    Form->SetBounds(0, 0, 420, 140);
    Source = new TDataSource(Form.get());
    Source->SetDataSet(&Table);
    Left = MakeGrid(0, false);
    Right = MakeGrid(210, true);
    Form->Show();
    App.ProcessMessages();
  }
  TDBGridGd* MakeGrid(int X, bool Flat) {
    auto* grid = new TDBGridGd(Form.get());
    grid->SetParent(Form.get());
    grid->SetBounds(X, 0, 208, 140);
    grid->SetFlat(Flat);
    grid->SetOptions(grid->Options() + TDBGridOptions{dgMultiSelect, dgAlwaysShowSelection} -
                     TDBGridOptions{dgEditing});
    grid->SetOddRowColor(RGB(255, 255, 224));
    grid->SetEvenRowColor(RGB(224, 240, 255));
    TDBGridColumnGd* id = grid->Columns()->Add();
    id->SetFieldName("id");
    id->SetWidth(30);
    TDBGridColumnGd* name = grid->Columns()->Add();
    name->SetFieldName("name");
    name->SetAlignment(taCenter);
    name->SetWidth(50);
    TDBGridColumnGd* use = grid->Columns()->Add();
    use->SetFieldName("use");
    use->SetWidth(30);
    TDBGridColumnGd* image = grid->Columns()->Add();
    image->SetFieldName("id");
    image->SetWidth(30);
    image->KeyList()->Add("1");
    image->KeyList()->Add("2");
    image->SetNotInKeyListIndex(1);
    image->SetImageList(&Images);
    image->Title()->SetCaption("img");
    grid->SetDataSource(Source);
    return grid;
  }
  TMemoryDataSet Table;
  TCustomImageList Images;
  std::unique_ptr<TForm> Form;
  TDataSource* Source = nullptr;
  TDBGridGd* Left = nullptr;
  TDBGridGd* Right = nullptr;
};

TEST_F(LooksTest, GridsShowTheirIndicatorRowColoursSelectionAndLines) {
  for (int id : {2, 5}) {
    Table.Locate("id", Variant(id), {});
    Left->SelectedRows()->SetCurrentRowSelected(true);
    Right->SelectedRows()->SetCurrentRowSelected(true);
  }
  Table.Locate("id", Variant(3), {});
  Left->SetFocus();
  App.ProcessMessages();
  EXPECT_EQ(Left->SelectedRows()->GetCount(), 2);
  EXPECT_TRUE(test::MatchesSnapshot(App.Presenter().Snapshot(Form->Handle()), "db-grid-looks", 24, 200));
}

}  // namespace

namespace {

// The same two grids, their name column showing its buttons always: an ellipsis, a plus and
// a glyph button; raised 3D cells on the left, flat cells on the right.
TEST_F(LooksTest, CellsShowTheirEditButtonsAlways) {
  TBitmap glyph;
  glyph.SetSize(6, 6);
  glyph.Canvas()->Brush()->SetColor(clGreen);
  glyph.Canvas()->FillRect({0, 0, 6, 6});
  Left->SetOptionsGd(Left->OptionsGd() + TDBGridGdOptions{dghData3D});
  for (TDBGridGd* grid : {Left, Right}) {
    TColumnGd* name = grid->Columns()->Items(1);
    name->SetWidth(95);
    name->SetButtonStyle(TColumnButtonStyleGd::cbsEllipsis);
    name->SetAlwaysShowEditButton(true);
    TEditButtonGd* plus = name->EditButtons()->Add();
    plus->SetStyle(ebsPlusGd);
    plus->SetVisible(true);
    TEditButtonGd* picture = name->EditButtons()->Add();
    picture->SetStyle(ebsGlyphGd);
    picture->SetWidth(14);
    picture->SetGlyph(&glyph);
    picture->SetVisible(true);
  }
  Table.Locate("id", Variant(3), {});
  App.ProcessMessages();
  EXPECT_TRUE(test::MatchesSnapshot(App.Presenter().Snapshot(Form->Handle()), "db-grid-edit-buttons", 24, 200));
}

}  // namespace
