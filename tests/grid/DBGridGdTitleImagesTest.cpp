// Title pictures and titles written upwards: the picture list's link to the grid, the picture
// drawn in place of the caption, rotated captions, and the title heights and optimal widths
// they give.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "grid/DBGridGd.h"
#include "platform/gdi/Colors.h"
#include "platform/gdi/Surface.h"
#include "platform/graphics/Bitmap.h"
#include "platform/os/Painting.h"
#include "tests/grid/GridFixture.h"
#include "tests/support/Snapshot.h"

namespace {

using gridtest::GridTest;

// Three 70-pixel columns and an image list holding one red 10x10 picture at index 0. Column 1 has
// a long caption.
class TitleLookTest : public GridTest {
 protected:
  TitleLookTest() : GridTest(3, 300, 200) {
    Images = new TCustomImageList(Form.get());
    Images->SetWidth(10);
    Images->SetHeight(10);
    AddImage(clRed);
    for (const char* field : {"id", "name", "price"}) {
      TColumnGd* column = Grid->Columns()->Add();
      column->SetFieldName(field);
      column->SetWidth(70);
    }
    Grid->Columns()->Items(1)->Title()->SetCaption("A long caption");
    App.ProcessMessages();
  }
  // Each call appends a 10x10 picture filled with Color, so its index follows the order of the
  // calls.
  void AddImage(TColor Color) {
    TBitmap image;
    image.SetSize(10, 10);
    image.Canvas()->Brush()->SetColor(Color);
    image.Canvas()->FillRect({0, 0, 10, 10});
    Images->Add(&image, nullptr);
  }
  // The box round the pixels of Cell (a client rectangle of the grid) darker than mid grey,
  // and whether any pixel in it is Color.
  struct TScan {
    // Starts inverted, so Dark.Right stays -1 when nothing dark is found.
    TRect Dark{10000, 10000, -1, -1};
    bool HasColor = false;
  };
  // Paints the grid and takes a snapshot of the form. Cell is given in grid client coordinates and
  // is mapped into the snapshot by the grid's offset from the form's client origin. The 2-pixel
  // inset keeps the cell's lines out of the scan.
  TScan Scan(const TRect& Cell, COLORREF Color) {
    Paint();
    const gdi::TSurface shot = App.Presenter().Snapshot(Form->Handle());
    if (const char* dir = std::getenv("OSTROVEL_WINDOW_PNGS")) {
      // The static counter gives each saved picture a new number across every Scan in the run.
      static int shots = 0;
      test::SavePng(shot, std::string(dir) + "/title-look-" + std::to_string(++shots) + ".png");
    }
    TScan scan;
    const TPoint origin = Grid->ClientToScreen({0, 0});
    const TPoint form = Form->ClientToScreen({0, 0});
    for (int y = Cell.Top + 2; y < Cell.Bottom - 2; ++y)
      for (int x = Cell.Left + 2; x < Cell.Right - 2; ++x) {
        const COLORREF c = gdi::ColorOfPixel(shot.Get(origin.X - form.X + x, origin.Y - form.Y + y));
        if (c == Color) scan.HasColor = true;
        // A pixel counts as dark when its brightest channel is below 100.
        if (std::max({GetRValue(c), GetGValue(c), GetBValue(c)}) < 100) {
          scan.Dark.Left = std::min(scan.Dark.Left, x);
          scan.Dark.Top = std::min(scan.Dark.Top, y);
          scan.Dark.Right = std::max(scan.Dark.Right, x + 1);
          scan.Dark.Bottom = std::max(scan.Dark.Bottom, y + 1);
        }
      }
    return scan;
  }
  TColumnTitleGd* Title(int Index) { return Grid->Columns()->Items(Index)->Title(); }
  TCustomImageList* Images = nullptr;
};

TEST_F(TitleLookTest, TheTitlePictureReplacesTheCaption) {
  const TRect cell = Grid->CellRect(2, 0);
  TScan plain = Scan(cell, RGB(255, 0, 0));
  EXPECT_FALSE(plain.HasColor);
  EXPECT_GT(plain.Dark.Right, plain.Dark.Left);  // the caption
  Grid->SetTitleImages(Images);
  Title(1)->SetImageIndex(0);
  TScan pictured = Scan(cell, RGB(255, 0, 0));
  EXPECT_TRUE(pictured.HasColor);
  // Right is still -1, so not one dark pixel was found in the cell.
  EXPECT_EQ(pictured.Dark.Right, -1) << "no caption beside the picture";
  // Without a list the index alone shows the caption.
  Grid->SetTitleImages(nullptr);
  EXPECT_FALSE(Scan(cell, RGB(255, 0, 0)).HasColor);
}

// Clearing the list has to mark the grid for repainting, and the blue picture added afterwards
// becomes index 0 and is drawn.
TEST_F(TitleLookTest, AChangedPictureListRepaintsTheGrid) {
  Grid->SetTitleImages(Images);
  Title(1)->SetImageIndex(0);
  Paint();
  TRect dirty{};
  // Nothing is pending right after Paint, so any update region found later was caused by the
  // change to the list.
  ASSERT_FALSE(GetUpdateRect(Grid->Handle(), &dirty, FALSE));
  Images->Clear();
  EXPECT_TRUE(GetUpdateRect(Grid->Handle(), &dirty, FALSE));
  AddImage(clBlue);
  EXPECT_TRUE(Scan(Grid->CellRect(2, 0), RGB(0, 0, 255)).HasColor);
}

TEST_F(TitleLookTest, AFreedPictureListLeavesTheGrid) {
  Grid->SetTitleImages(Images);
  Title(1)->SetImageIndex(0);
  // Setting Images to null keeps the fixture from using the freed list.
  delete Images;
  Images = nullptr;
  EXPECT_EQ(Grid->TitleImages(), nullptr);
  // The caption is back, and painting touches nothing freed.
  TScan scan = Scan(Grid->CellRect(2, 0), RGB(255, 0, 0));
  EXPECT_FALSE(scan.HasColor);
  EXPECT_GT(scan.Dark.Right, scan.Dark.Left);
}

TEST_F(TitleLookTest, AVerticalTitleRunsUpwardsAndItsLeafIsAsHighAsTheTextIsLong) {
  Grid->SetUseMultiTitle(true);
  const int flat = Grid->RowHeights(0);
  Title(1)->SetOrientation(tohVertical);
  App.ProcessMessages();
  Grid->Canvas()->SetFont(Title(1)->Font());
  const int length = Grid->Canvas()->TextWidth("A long caption");
  EXPECT_GT(Grid->RowHeights(0), flat);
  // The title row grows to about the caption's length plus 6 pixels.
  EXPECT_NEAR(Grid->RowHeights(0), length + 6, 1);
  const TScan scan = Scan(Grid->CellRect(2, 0), 0);
  ASSERT_GT(scan.Dark.Right, scan.Dark.Left);
  // A dark box more than three times as tall as it is wide means the text runs vertically.
  EXPECT_GT(scan.Dark.Bottom - scan.Dark.Top, 3 * (scan.Dark.Right - scan.Dark.Left)) << "upright, not across";
  EXPECT_GE(scan.Dark.Bottom - scan.Dark.Top, length - 4);
}

// All records are deleted, so the optimal width is decided by the title alone.
class EmptyTitleLookTest : public TitleLookTest {
 protected:
  EmptyTitleLookTest() {
    while (!Table.IsEmpty()) Table.Delete();
    App.ProcessMessages();
  }
};

// The optimal width is the title content plus 4 pixels: the caption's width when horizontal, its
// height when vertical, and the picture's 10 pixels once a picture is set.
TEST_F(EmptyTitleLookTest, TheOptimalTitleWidthComesFromThePictureOrTheRotatedText) {
  TColumnGd* column = Grid->Columns()->Items(1);
  Grid->Canvas()->SetFont(Title(1)->Font());
  const int textWidth = Grid->Canvas()->TextWidth("A long caption");
  const int textHeight = Grid->Canvas()->TextHeight("A long caption");
  Grid->OptimizeColWidth(column);
  EXPECT_EQ(column->Width(), textWidth + 4);
  Title(1)->SetOrientation(tohVertical);
  Grid->OptimizeColWidth(column);
  EXPECT_EQ(column->Width(), textHeight + 4);
  Grid->SetTitleImages(Images);
  Title(1)->SetImageIndex(0);
  Grid->OptimizeColWidth(column);
  EXPECT_EQ(column->Width(), 10 + 4);
}

}  // namespace
