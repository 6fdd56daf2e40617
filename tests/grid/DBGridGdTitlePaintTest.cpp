// Title and footer drawing: which cells are raised, the pressed title sunken, and a kept
// picture of two grids with sort markers, multi-line titles, a frozen column and footers of
// each kind above their gap row (3D on the left, flat on the right).
#include <cstdlib>
#include <string>

#include "grid/DBGridGd.h"
#include "platform/gdi/Surface.h"
#include "platform/gdi/Colors.h"
#include "platform/os/WindowPos.h"
#include "tests/grid/GridFixture.h"
#include "tests/support/InputDriver.h"
#include "tests/support/Snapshot.h"

namespace {

using gridtest::GridTest;

// The grid with its cell look open to the test.
class TLookGrid : public TDBGridGd {
 public:
  using TDBGridGd::TDBGridGd;
  using TCustomDBGridGd::IsCell3D;
};

class TitlePaintTest : public GridTest {
 protected:
  TitlePaintTest() : GridTest(4, 460, 150) {
    Grid->SetBounds(0, 0, 228, 150);
    Right = new TLookGrid(Form.get());
    Right->SetParent(Form.get());
    Right->SetBounds(232, 0, 228, 150);
    Right->SetFlat(true);
    Right->SetDataSource(Source);
    for (TDBGridGd* grid : {Grid, static_cast<TDBGridGd*>(Right)}) {
      grid->SetOptionsGd(grid->OptionsGd() + TDBGridGdOptions{dghMultiSortMarking});
      grid->SumList()->SetActive(true);
      grid->SetFooterRowCount(1);
      struct Col {
        const char* Field;
        const char* Caption;
        TFooterValueType Footer;
        int Width;
      };
      for (const Col& c : {Col{"id", "编号", fvtSum, 44}, Col{"price", "价格|单价", fvtAvg, 52},
                           Col{"name", "价格|名称", fvtCount, 52}, Col{"use", "备注", fvtStaticText, 50}}) {
        TColumnGd* column = grid->Columns()->Add();
        column->SetFieldName(c.Field);
        column->SetWidth(c.Width);
        column->Title()->SetCaption(c.Caption);
        column->Title()->SetTitleButton(true);
        column->Footer()->SetValueType(c.Footer);
        column->Footer()->SetValue("合计");
      }
      grid->Columns()->Items(0)->Title()->SetSortMarker(smDownGd);
      grid->Columns()->Items(1)->Title()->SetSortMarker(smUpGd);
    }
    Grid->SetOptionsGd(Grid->OptionsGd() + TDBGridGdOptions{dghFooter3D, dghFrozen3D});
    Grid->SetFrozenCols(1);
    Grid->SetUseMultiTitle(true);
    App.ProcessMessages();
  }
  COLORREF Pixel(TDBGridGd* On, int X, int Y) { return PixelOf(App.Presenter().Snapshot(Form->Handle()), On, X, Y); }
  COLORREF PixelOf(const gdi::TSurface& Shot, TDBGridGd* On, int X, int Y) {
    const TPoint at = On->ClientToScreen({X, Y});
    const TPoint form = Form->ClientToScreen({0, 0});
    return gdi::ColorOfPixel(Shot.Get(at.X - form.X, at.Y - form.Y));
  }
  TLookGrid* Right = nullptr;
};

TEST_F(TitlePaintTest, RaisedCellsFollowTheThreeDOptions) {
  // Rows: title, 4 records, gap, footer. Columns: indicator, frozen id, three more.
  struct Case {
    TDBGridGdOptions Options;
    int Col, Row;
    bool Raised;
  };
  const TDBGridGdOptions fixed{dghFixed3D};
  const Case cases[] = {
      {fixed, 0, 0, true},  {fixed, 2, 0, true},   {fixed, 0, 1, true},  {fixed, 2, 1, false},
      {fixed, 0, 5, false},  // the gap row's indicator stays flat
      {fixed, 2, 6, false}, {fixed + TDBGridGdOptions{dghFooter3D}, 2, 6, true},
      {fixed + TDBGridGdOptions{dghFooter3D}, 0, 6, true}, {fixed + TDBGridGdOptions{dghData3D}, 0, 5, true},
      {fixed + TDBGridGdOptions{dghData3D}, 2, 1, true},   {fixed + TDBGridGdOptions{dghFrozen3D}, 1, 1, true},
      {fixed, 1, 1, false},
  };
  Right->SetFrozenCols(1);
  for (const Case& c : cases) {
    Right->SetFlat(false);
    Right->SetOptionsGd(c.Options);
    TGridDrawState state;
    if (c.Col < Right->FixedCols() || c.Row < Right->FixedRows()) state.Include(gdFixed);
    EXPECT_EQ(Right->IsCell3D(c.Col, c.Row, state), c.Raised) << c.Col << "," << c.Row;
    // Flat changes how a raised cell is framed, not which cells are raised.
    Right->SetFlat(true);
    EXPECT_EQ(Right->IsCell3D(c.Col, c.Row, state), c.Raised) << c.Col << "," << c.Row << " flat";
  }
}

// A flat raised cell shows its edge on the top and left only, its bottom and right lines in
// its own background; the grid's frame is one sunken pixel in place of the client edge.
TEST_F(TitlePaintTest, FlatCellsBlendAndTheFlatBorderIsOneSunkenPixel) {
  auto sys = [](int Index) { return static_cast<COLORREF>(GetSysColor(Index)); };
  const TRect title = Right->CellRect(4, 0);  // the plain title "备注"
  const int midX = (title.Left + title.Right) / 2, midY = (title.Top + title.Bottom) / 2;
  const COLORREF face = sys(COLOR_BTNFACE);
  EXPECT_EQ(Pixel(Right, midX, title.Top), sys(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(Pixel(Right, title.Left, midY), sys(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(Pixel(Right, midX, title.Bottom - 1), face);
  EXPECT_EQ(Pixel(Right, title.Right - 1, midY), face);
  // The same cell of the 3D grid keeps its shadowed bottom and right.
  const TRect left = Grid->CellRect(4, 0);
  EXPECT_EQ(Pixel(Grid, (left.Left + left.Right) / 2, left.Bottom - 1), sys(COLOR_BTNSHADOW));

  EXPECT_TRUE(Right->HasFlatBorder());
  EXPECT_FALSE(Grid->HasFlatBorder());
  TRect window, client;
  GetWindowRect(Right->Handle(), &window);
  GetClientRect(Right->Handle(), &client);
  const TPoint origin = Right->ClientToScreen({0, 0});
  EXPECT_EQ(origin.X - window.Left, 1);
  EXPECT_EQ(origin.Y - window.Top, 1);
  const gdi::TSurface shot = App.Presenter().Snapshot(Form->Handle());
  const TPoint form = Form->ClientToScreen({0, 0});
  auto at = [&](int X, int Y) { return gdi::ColorOfPixel(shot.Get(window.Left - form.X + X, window.Top - form.Y + Y)); };
  EXPECT_EQ(at(0, 5), sys(COLOR_BTNSHADOW));
  EXPECT_EQ(at(5, 0), sys(COLOR_BTNSHADOW));
  EXPECT_EQ(at(client.Right + 1, 5), sys(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(at(5, client.Bottom + 1), sys(COLOR_BTNHIGHLIGHT));
  // A single border without Ctl3D keeps the system's thin border.
  Right->SetCtl3D(false);
  Right->RecreateWnd();
  App.ProcessMessages();
  EXPECT_FALSE(Right->HasFlatBorder());
}

TEST_F(TitlePaintTest, APressedTitleButtonIsDrawnSunken) {
  const TRect cell = Grid->CellRect(4, 0);
  const int y = (cell.Top + cell.Bottom) / 2;
  const COLORREF raised = Pixel(Grid, cell.Left, y);
  test::TInputDriver input;
  input.MoveTo(Grid->Handle(), {cell.Left + 10, cell.Top + 5});
  input.Press();
  App.ProcessMessages();
  Grid->Invalidate();
  App.ProcessMessages();
  if (const char* dir = std::getenv("OSTROVEL_WINDOW_PNGS"))
    test::SavePng(App.Presenter().Snapshot(Form->Handle()), std::string(dir) + "/pressed-title.png");
  EXPECT_EQ(Pixel(Grid, cell.Left, y), static_cast<COLORREF>(GetSysColor(COLOR_3DDKSHADOW)));
  EXPECT_EQ(Pixel(Grid, cell.Right - 1, y), static_cast<COLORREF>(GetSysColor(COLOR_3DLIGHT)));
  input.Release();
  App.ProcessMessages();
  Grid->Invalidate();
  App.ProcessMessages();
  EXPECT_EQ(Pixel(Grid, cell.Left, y), raised);
  EXPECT_NE(raised, static_cast<COLORREF>(GetSysColor(COLOR_3DDKSHADOW)));
}

// With several sorted columns the marker's index is measured in its own font; the query must
// leave the canvas in the font the title is drawn in next.
TEST_F(TitlePaintTest, MeasuringTheMarkerAreaKeepsTheCanvasFont) {
  TFont* font = Grid->Canvas()->Font();
  font->SetName("DejaVu Serif");
  font->SetSize(15);
  font->SetStyle(TFontStyles{fsItalic});
  ASSERT_GT(Grid->Columns()->Items(1)->Title()->SortMarkerAreaWidth(), 16);
  EXPECT_EQ(font->Name(), "DejaVu Serif");
  EXPECT_EQ(font->Size(), 15);
  EXPECT_EQ(font->Style(), TFontStyles{fsItalic});
}

// The left grid: a group cell over two leaves, sort markers with their indexes 1 and 2, a
// frozen column and raised footers of each kind.
TEST_F(TitlePaintTest, AGroupCellSpansItsLeavesAndMarkersShowTheirIndexes) {
  const gdi::TSurface shot = App.Presenter().Snapshot(Form->Handle());
  if (const char* dir = std::getenv("OSTROVEL_WINDOW_PNGS")) test::SavePng(shot, std::string(dir) + "/titles-footers.png");
  const TRect price = Grid->CellRect(2, 0);
  THeadTreeNode* group = Grid->LeafOfColumn(1)->Host;
  ASSERT_EQ(group->Text, "价格");
  ASSERT_EQ(Grid->LeafOfColumn(2)->Host, group);
  // The line between the two leaves runs below the group cell only.
  const COLORREF face = static_cast<COLORREF>(GetSysColor(COLOR_BTNFACE));
  const int between = price.Right;
  EXPECT_EQ(Pixel(Grid, between, price.Top + 2), face);
  EXPECT_EQ(Pixel(Grid, between, price.Bottom - 3), static_cast<COLORREF>(RGB(0, 0, 0)));
  // Right of each marked title: its marker, and left of it the index of several marks.
  for (int col : {1, 2}) {
    const TRect cell = Grid->CellRect(col, 0);
    TColumnTitleGd* title = Grid->Columns()->Items(col - 1)->Title();
    const int area = title->SortMarkerAreaWidth();
    ASSERT_GT(area, 16) << col;
    int marks = 0, digits = 0;
    for (int y = cell.Bottom - Grid->LeafOfColumn(col - 1)->Height + 2; y < cell.Bottom - 2; ++y)
      for (int x = cell.Right - area; x < cell.Right - 2; ++x)
        if (PixelOf(shot, Grid, x, y) != face) (x < cell.Right - 16 ? digits : marks)++;
    EXPECT_GT(marks, 3) << col;
    EXPECT_GT(digits, 3) << col;
  }
  EXPECT_EQ(Grid->FooterValueText(0, Grid->Columns()->Items(0)), "10");
  EXPECT_EQ(Grid->FooterValueText(0, Grid->Columns()->Items(1)), "3.75");
  EXPECT_EQ(Grid->FooterValueText(0, Grid->Columns()->Items(2)), "4");
  EXPECT_EQ(Grid->FooterValueText(0, Grid->Columns()->Items(3)), "合计");
}

}  // namespace
