// Cell painting: the grid lines, the indicator, title, footer and record cells, the row
// colours, the selection and focus highlights, the default cell content and the owner-draw
// events. A record cell is painted with its row's record active in the dataset, so the events
// read the painted row through the fields.
#include <algorithm>

#include "grid/DBGridGd.h"
#include "grid/DbUtilsGd.h"
#include "grid/base/ToolCtrlsGd.h"
#include "platform/gdi/Draw.h"
#include "platform/os/Focus.h"
#include "platform/os/Painting.h"
#include "platform/rtl/Strings.h"

namespace grid {
namespace {

// A check box of the default size centred in R (smaller when R is), in the check-box painter's
// look on the brush colour.
void DrawCheckBox(TCanvas* Canvas, const TRect& R, TCheckBoxState State, bool Flat) {
  const TRect box = PlaceCheckBoxRect(R, taCenter, tlCenter);
  const int check = State == cbChecked ? CheckStateChecked : State == cbGrayed ? CheckStateGrayed : CheckStateUnchecked;
  Canvas->RequiredState(TCanvasState{csHandleValid, csBrushValid});
  PaintEditButtonImage(Canvas->Handle(), box, Canvas->Brush()->Color(), check, true, false, Flat, 0, bpkCheckBox);
}

}  // namespace
}  // namespace grid

// ---- the whole grid ----

void TCustomDBGridGd::DrawGridLines(const TGridDrawInfo& Info) {
  // The grid's options are read through the base class, so the fixed-line and data-line flags come
  // from there, while the footer look is read from the grid's own FOptionsGd.
  const TGridOptions options = TCustomGrid::Options();
  // Lines of the fixed cells are button-shadow in the flat look and black otherwise.
  const TColor fixedLine = FFlat ? clBtnShadow : clBlack;
  // Data lines are normally silver, which would not show on a silver grid, so they turn gray
  // there.
  const TColor dataLine = Color() == clSilver ? clGray : clSilver;
  const int lineWidth = GridLineWidth();
  // With a line width of zero or less no line of any area is drawn.
  if (lineWidth <= 0) return;
  TCanvas* canvas = Canvas();
  // Lines of one area: the columns and rows from the first given cells until the area ends.
  auto area = [&](bool Vert, bool Horz, int FirstCol, bool ColsFixed, int FirstRow, bool RowsFixed, const TRect& R,
                  TColor LineColor) {
    // An area asked for neither direction, or with an empty rectangle, adds no points and changes
    // no pen.
    if ((!Vert && !Horz) || R.IsEmpty()) return;
    std::vector<TPoint> points;
    std::vector<DWORD> counts;
    // The line after each cell of one axis, across the area on the other axis.
    auto axisLines = [&](const TGridAxisDrawInfo& Axis, bool Fixed, int First, int Stop, bool Vertical) {
      // Fixed cells are measured from the client edge and scrolling cells from the fixed boundary,
      // so each line lands after its cell's extent.
      int pos = Fixed ? 0 : Axis.FixedBoundary;
      const int last = Fixed ? Axis.FixedCellCount : Axis.GridCellCount;
      // The walk stops at the last cell of the kind asked for, or once the position reaches the
      // area's far edge, whichever comes first.
      for (int i = First; i < last && pos < Stop; ++i) {
        const int extent = Vertical ? ColWidths(i) : RowHeights(i);
        // A cell with a negative extent adds neither space nor a line.
        if (extent < 0) continue;
        pos += extent;
        // A line of width N is drawn as N one-pixel segments side by side; with width 2, a
        // 64-pixel column starting at 0 gets segments at 64 and 65, and the next column starts at
        // 66.
        for (int k = 0; k < lineWidth; ++k) {
          points.push_back(Vertical ? TPoint{pos + k, R.Top} : TPoint{R.Left, pos + k});
          points.push_back(Vertical ? TPoint{pos + k, R.Bottom} : TPoint{R.Right, pos + k});
          counts.push_back(2);
        }
        pos += lineWidth;
      }
    };
    // Vertical lines follow the column widths (the horizontal axis) and horizontal lines follow
    // the row heights (the vertical axis).
    if (Vert) axisLines(Info.Horz, ColsFixed, FirstCol, R.Right, true);
    if (Horz) axisLines(Info.Vert, RowsFixed, FirstRow, R.Bottom, false);
    // Nothing is set on the pen when the area yields no segment.
    if (counts.empty()) return;
    canvas->Pen()->SetStyle(psSolid);
    canvas->Pen()->SetWidth(1);
    canvas->Pen()->SetColor(LineColor);
    canvas->RequiredState(TCanvasState{csHandleValid, csPenValid});
    // Each segment holds exactly two points, so one PolyPolyline call draws every line of the
    // area.
    PolyPolyline(canvas->Handle(), points.data(), counts.data(), static_cast<DWORD>(counts.size()));
  };
  const bool fixedVert = options.Contains(goFixedVertLine), fixedHorz = options.Contains(goFixedHorzLine);
  const bool dataVert = options.Contains(goVertLine), dataHorz = options.Contains(goHorzLine);
  const int fixedRight = Info.Horz.FixedBoundary, fixedBottom = Info.Vert.FixedBoundary;
  const int right = Info.Horz.GridBoundary, bottom = Info.Vert.GridBoundary;
  // Where the footers start when they are drawn as fixed cells.
  int dataBottom = bottom;
  // Footers count as fixed cells when the 3D footer option is on or their colour is button face;
  // only then do they get fixed-style lines.
  const bool fixedFooters = FFooterRowCount > 0 && (FOptionsGd.Contains(dghFooter3D) || FFooterColor == clBtnFace);
  if (fixedFooters) {
    // The rectangle of the first footer row is empty when that row is off screen, and then the
    // data lines run to the grid's bottom.
    TRect footer = CellRect(0, RowCount() - FFooterRowCount);
    // The data area ends one line width above the first footer, so the line just above the footers
    // belongs to the footer band.
    if (!footer.IsEmpty()) dataBottom = footer.Top - lineWidth;
  }
  // The fixed corner and the fixed rows above the scrolling columns.
  area(fixedVert, fixedHorz, 0, true, 0, true, {0, 0, fixedRight, fixedBottom}, fixedLine);
  // Over the scrolling columns the fixed rows count columns from LeftCol, matching the cells drawn
  // beneath.
  area(fixedVert, fixedHorz, LeftCol(), false, 0, true, {fixedRight, 0, right, fixedBottom}, fixedLine);
  // The fixed columns beside the scrolling rows.
  area(fixedVert, fixedHorz, 0, true, TopRow(), false, {0, fixedBottom, fixedRight, bottom}, fixedLine);
  // The data area.
  area(dataVert, dataHorz, LeftCol(), false, TopRow(), false, {fixedRight, fixedBottom, right, dataBottom}, dataLine);
  // The footer band gets the fixed line colour; this only happens when the footer start was found
  // above the grid's bottom.
  if (fixedFooters && dataBottom < bottom) {
    area(fixedVert, fixedHorz, LeftCol(), false, TopRow(), false, {fixedRight, dataBottom, right, bottom}, fixedLine);
    if (dataHorz)
      area(false, true, LeftCol(), false, TopRow(), false, {fixedRight, dataBottom, right, dataBottom + lineWidth},
           fixedLine);
  }
}

void TCustomDBGridGd::Paint() {
  // During a layout pass nothing is painted.
  if (FInLayout) return;
  // A paint asked for while painting is suppressed is only noted in FPaintSkipped.
  if (FPaintSuppressed > 0) {
    FPaintSkipped = true;
    return;
  }
  // Whether the grid or its in-place editor holds the focus is stored at each paint.
  FFocusPainted = GridOrEditorFocused();
  TGridDrawInfo info;
  CalcDrawInfo(info);
  // The lines are drawn first and the cells afterwards, for every cell inside the clip rectangle.
  DrawGridLines(info);
  TCanvas* canvas = Canvas();
  const TRect clip = canvas->ClipRect();
  const TGridRect selection = TCustomGrid::Selection();
  const bool active = IsActiveControl();
  const bool editing = EditorMode() && TCustomGrid::Options().Contains(goEditing);
  const int lineW = info.Horz.EffectiveLineWidth, lineH = info.Vert.EffectiveLineWidth;
  // The walk visits the fixed cells from position 0, then the scrolling cells from the first
  // visible one, and stops once the position reaches the grid's extent.
  auto walk = [](const TGridAxisDrawInfo& Axis, auto Visit) {
    int pos = 0;
    for (int i = 0; i < Axis.FixedCellCount && pos < Axis.GridExtent; ++i) {
      Visit(i, pos);
      pos += Axis.Extent(i);
    }
    for (int i = Axis.FirstGridCell; i < Axis.GridCellCount && pos < Axis.GridExtent; ++i) {
      Visit(i, pos);
      pos += Axis.Extent(i);
    }
  };
  walk(info.Vert, [&](int r, int y) {
    const int h = RowHeights(r);
    // Rows of zero height are skipped, and columns of zero width likewise below.
    if (h <= 0) return;
    walk(info.Horz, [&](int c, int x) {
      const int w = ColWidths(c);
      if (w <= 0) return;
      TRect cell{x, y, x + w, y + h};
      TRect hit;
      // Cells that do not meet the clip rectangle are not drawn.
      if (!IntersectRect(&hit, &cell, &clip)) return;
      TGridDrawState state;
      const bool fixed = c < FixedCols() || r < FixedRows();
      if (fixed) state.Include(gdFixed);
      const bool current = c == Col() && r == Row();
      // Only a non-fixed current cell of the active control is marked focused.
      if (!fixed && current && active) state.Include(gdFocused);
      if (!fixed && PointInGridRect(c, r, selection)) state.Include(gdSelected);
      // The current cell is left unpainted while editor mode is on and editing is allowed.
      if (!fixed && current && editing) return;
      DrawCell(c, r, cell, state);
    });
  });
  (void)lineW;
  (void)lineH;
  // Right of the last column and below the last row.
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(Color());
  const TRect client = ClientRect();
  // The right strip takes the full client height; the bottom strip stops at the grid's right
  // boundary, so the corner is filled only once.
  if (info.Horz.GridBoundary < client.Right) canvas->FillRect({info.Horz.GridBoundary, 0, client.Right, client.Bottom});
  if (info.Vert.GridBoundary < client.Bottom)
    canvas->FillRect({0, info.Vert.GridBoundary, info.Horz.GridBoundary, client.Bottom});
}

// ---- one cell ----

bool TCustomDBGridGd::IsCellInSelection(int ACol, int ARow) {
  // With everything selected, every cell counts as selected.
  if (FSelection->SelectionType() == gstAll) return true;
  // A column selection only marks the title rows, those above FTitleOffset.
  if (FSelection->SelectionType() == gstColumns && ARow < FTitleOffset) {
    const int dataCol = ACol - FIndicatorOffset;
    // The grid column minus the indicator offset gives the column index; the indicator column and
    // columns past the last count as unselected.
    if (dataCol >= 0 && dataCol < FColumns->Count()) return FSelection->Columns()->Contains(FColumns->Items(dataCol));
  }
  return false;
}

void TCustomDBGridGd::DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState) {
  TCanvas* canvas = Canvas();
  // The cell being drawn is recorded in FCellParams for the handlers that run during the draw.
  FCellParams.Col = ACol;
  FCellParams.Row = ARow;
  // While the component is loading, a cell only gets the grid's colour.
  if (HasState(csLoading)) {
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(Color());
    canvas->FillRect(ARect);
    return;
  }
  // A 3D cell is shrunk by one pixel on each side for the edge drawn at the end, and its text
  // inset drops from 2 to 1.
  const bool is3D = IsCell3D(ACol, ARow, AState);
  TRect rect = ARect;
  int textInset = 2;
  if (is3D) {
    InflateRect(&rect, -1, -1);
    textInset = 1;
  }
  // The flat look takes one pixel off the vertical inset; a flat 3D cell gets text inset 1 and
  // vertical inset 0.
  const int vertInset = FFlat ? textInset - 1 : textInset;
  // With one title row and an indicator column, grid cell (1,1) is data column 0 of data row 0;
  // negative values mean a title row or the indicator.
  const int dataRow = ARow - FTitleOffset;
  const int dataCol = ACol - FIndicatorOffset;
  bool titlePressed = false;
  canvas->Brush()->SetStyle(bsSolid);
  // The fixed cells left of the first data column belong to the indicator.
  if (AState.Contains(gdFixed) && dataCol < 0) {
    DrawIndicatorCell(rect, dataRow);
  } else if (dataCol < FColumns->Count()) {
    TColumnGd* column = FColumns->Items(dataCol);
    if (dataRow < 0) {
      canvas->SetFont(column->Title()->Font());
      canvas->Brush()->SetColor(column->Title()->Color());
      // Only the top fixed row is the title row, and only when the grid has one; the other fixed
      // rows are drawn as filter cells.
      const bool titleRow = dataRow == -FTitleOffset && HasTitleRow();
      // A multi-title cell is drawn on the unshrunk rectangle and returns early, so it gets
      // neither the focus frame nor the 3D edge.
      if (titleRow && FUseMultiTitle && LeafOfColumn(dataCol)) {
        DrawMultiTitleCell(column, ARect, AState, is3D);
        return;
      }
      if (titleRow) DrawTitleCell(column, rect, AState, is3D, textInset);
      else DrawFixedRowCell(column, ARow, rect, AState);
      titlePressed = titleRow && TitlePressed(column);
    } else {
      canvas->SetFont(column->Font());
      canvas->Brush()->SetColor(column->Color());
      // An inactive link counts as zero records.
      const int records = FDataLink->Active() ? FDataLink->RecordCount() : 0;
      if (!FDataLink->Active()) {
        canvas->FillRect(rect);
      } else if (dataRow >= records) {
        // With RowCount 12, FTitleOffset 1 and 2 footers, data row 9 gives footer index 0 and data
        // row 8 gives -1, which is the empty space below the records.
        const int footerIndex = FFooterRowCount + dataRow + FTitleOffset - RowCount();
        if (FFooterRowCount > 0 && footerIndex >= 0) {
          DrawFooterCell(column, dataCol, footerIndex, rect, AState, textInset, vertInset);
        } else {
          TColor background = canvas->Brush()->Color();
          // Empty space in a selected column uses the fixed-cell highlight with area code 3.
          if (IsCellInSelection(ACol, ARow)) GetFixedCellHighlight(3, canvas->Font(), background, true);
          canvas->Brush()->SetColor(background);
          canvas->FillRect(rect);
        }
      } else {
        DrawRecordCell(column, dataCol, dataRow, rect, AState, textInset, vertInset, is3D);
      }
    }
  } else {
    canvas->Brush()->SetColor(Color());
    canvas->FillRect(rect);
  }
  // The focus frame of the current cell.
  if (FDefaultDrawing && AState.Contains(gdFocused) && Focused() && !HasState(csDesigning) &&
      !FOptions.Contains(dgRowSelect) && FUpdateLock == 0) {
    canvas->Font()->SetColor(clWindowText);
    canvas->Brush()->SetColor(clWindow);
    // The frame uses the cell's full rectangle, the 3D border included.
    canvas->DrawFocusRect(ARect);
  }
  // The 3D edge goes on last over the full rectangle, drawn pressed for a pressed title.
  if (is3D) DrawEdgeGd(canvas, ARect, true, true, titlePressed);
}

void TCustomDBGridGd::DrawFixedRowCell(TColumnGd* Column, int, const TRect& ARect, TGridDrawState) {
  // Every fixed row other than the title row shows the column's filter cell.
  DrawFilterCell(Column, ARect);
}

void TCustomDBGridGd::DrawIndicatorCell(const TRect& ARect, int DataRow) {
  TCanvas* canvas = Canvas();
  TColor background = FixedColor();
  // The indicator cell of the last row above the footers takes the grid's colour, unless the
  // frozen-3D option is on.
  if (FFooterRowCount > 0 && DataRow + FTitleOffset == RowCount() - FFooterRowCount - 1 &&
      !FOptionsGd.Contains(dghFrozen3D))
    background = Color();
  canvas->Brush()->SetColor(background);
  // With an inactive link the indicator is only filled.
  if (!FDataLink->Active()) {
    canvas->FillRect(ARect);
    return;
  }
  // A select-all marks every indicator cell as selected.
  bool selected = FSelection->SelectionType() == gstAll;
  const int records = FDataLink->RecordCount();
  const bool recordRow = DataRow >= 0 && (DataRow < records || FFooterRowCount == 0);
  const int active = FDataLink->ActiveRecord();
  // The painted row's record is made active to ask whether it is a selected row; the saved record
  // is put back on success and when the check throws.
  if (recordRow && DataRow < records) {
    FDataLink->SetActiveRecord(DataRow);
    try {
      selected = selected || (FOptions.Contains(dgMultiSelect) && FSelection->Rows()->GetCount() > 0 &&
                              FSelection->Rows()->GetCurrentRowSelected());
    } catch (...) {
      FDataLink->SetActiveRecord(active);
      throw;
    }
    FDataLink->SetActiveRecord(active);
  }
  if (selected) {
    // Selected rows get the fixed-cell highlight with area code 2.
    GetFixedCellHighlight(2, canvas->Font(), background, true);
    canvas->Brush()->SetColor(background);
  }
  canvas->FillRect(ARect);
  // Rows without a record get no image.
  if (DataRow < 0 || DataRow >= records) return;
  const bool isActive = DataRow == active;
  // Only the active row and selected rows get an image.
  if (!isActive && !selected) return;
  TDataSet* dataSet = FDataLink->DataSet();
  int image = -1;
  switch (dataSet->State()) {
    case dsBrowse:
      // In browse state a selected non-active row keeps image -1 and shows nothing; the active row
      // shows 5 when selected, 0 otherwise.
      if (isActive) image = selected ? 5 : 0;
      break;
    case dsEdit: image = 1; break;
    case dsInsert: image = 2; break;
    // Any other dataset state shows image 0.
    default: image = 0; break;
  }
  if (image < 0) return;
  TCustomImageList* images = grid::GridResources().Indicators.get();
  // The image sits 2 pixels in from the right edge and is centred vertically.
  const int x = ARect.Right - images->Width() - 2;
  const int y = (ARect.Top + ARect.Bottom - images->Height()) / 2;
  images->Draw(canvas, x, y, image);
  // The grid row that shows the active record's indicator is kept in FIndicatorRow.
  if (isActive) FIndicatorRow = DataRow + FTitleOffset;
}

void TCustomDBGridGd::DrawFooterCell(TColumnGd* Column, int DataCol, int FooterIndex, const TRect& ARect,
                                     TGridDrawState AState, int TextInset, int VertInset) {
  TCanvas* canvas = Canvas();
  // The footer object for this index gives the font and colour, whether or not the default drawing
  // runs.
  TColumnFooterGd* footer = Column->FooterForRow(FooterIndex);
  canvas->SetFont(footer->Font());
  canvas->Brush()->SetColor(footer->Color());
  if (FDefaultDrawing) {
    TColor background = canvas->Brush()->Color();
    TAlignment alignment = footer->Alignment();
    std::string text = GetFooterValueText(FooterIndex, Column);
    // The footer-params handler may change the font, background, alignment and text before they
    // are written.
    GetFooterParams(DataCol, FooterIndex, Column, canvas->Font(), background, alignment, AState, text);
    if (IsCellInSelection(DataCol + FIndicatorOffset, FooterIndex))
      GetFixedCellHighlight(4, canvas->Font(), background, true);
    canvas->Brush()->SetColor(background);
    // Wrapping needs both the footer's own setting and the grid's permission to wrap.
    WriteCellText(canvas, ARect, true, TextInset, VertInset, text, alignment, Column->Layout(),
                  footer->WordWrap() && FCanWrapText, footer->EndEllipsis(), 0, 0, false);
  }
  // The owner's own footer drawing comes last, with or without the default drawing.
  if (OnDrawFooterCell) OnDrawFooterCell(this, DataCol, FooterIndex, Column, ARect, AState);
}

void TCustomDBGridGd::DrawRecordCell(TColumnGd* Column, int DataCol, int DataRow, TRect ARect, TGridDrawState AState,
                                     int TextInset, int VertInset, bool Is3D) {
  TCanvas* canvas = Canvas();
  // The scope makes DataRow the active record for the whole draw; Saved is the record that was
  // active before, so a row equal to it is the dataset's current record.
  const TActiveRecordScope active(*FDataLink, DataRow);
  const int saved = active.Saved();
  // Buttons shown always keep a strip free at the right: the text, the required mark and the
  // owner-draw events get the rest of the cell (the caller's cell rectangle is untouched).
  const TRect cell = ARect;
  const int buttonsWidth = Column->AlwaysShowEditButton() ? Column->EditButtonsWidth() : 0;
  // A 100-pixel cell with 40 pixels of buttons keeps 60 for content; buttons wider than the cell
  // leave an empty rectangle, and the default content is then skipped.
  ARect.Right = std::max(ARect.Left, ARect.Right - buttonsWidth);

  // Odd and even rows, where the column keeps the grid's colour.
  TColor background = Column->Color();
  // Alternating colours apply only where the column keeps the grid's colour and record numbers are
  // known; RecNo 3 gets OddRowColor and RecNo 4 EvenRowColor.
  if (Column->Color() == Color() && RecordNumberKnown()) {
    const int recNo = FDataLink->DataSet()->RecNo();
    background = recNo % 2 == 1 ? OddRowColor() : EvenRowColor();
  }
  canvas->Brush()->SetColor(background);
  // FCellParams is filled with the column's defaults before the grid handler and then the column's
  // own hook may change it.
  FCellParams.State = AState;
  FCellParams.Font = canvas->Font();
  FCellParams.Alignment = Column->Alignment();
  FCellParams.Background = background;
  FCellParams.Text = Column->CellDisplayText();
  FCellParams.ImageIndex = Column->CellImageIndex();
  FCellParams.CheckboxState = Column->ReadCheckState();
  FCellParams.ReadOnly = Column->ReadOnly();
  GetCellParams(Column, canvas->Font(), FCellParams.Background, AState);
  Column->GetColCellParams(false, FCellParams);
  TGridDrawState state = AState;
  // The highlight may recolour the font and background and add gdSelected to a local copy of the
  // state, which the owner-draw events then receive.
  if (GetDataCellHighlight(DataCol, DataRow, canvas->Font(), FCellParams.Background, state, FCellParams.Text))
    state.Include(gdSelected);
  canvas->Brush()->SetColor(FCellParams.Background);
  std::string text = FCellParams.Text;
  int imageIndex = FCellParams.ImageIndex;
  bool duplicate = false;
  // The previous row's final text is compared; on a match, the text and image are blanked and a
  // check box is not drawn.
  if (Column->HideDuplicates() && IsDuplicate(Column, DataRow, text)) {
    duplicate = true;
    text.clear();
    imageIndex = -1;
  }
  if (FDefaultDrawing && !ARect.IsEmpty()) {
    TRect textRect = ARect;
    TCustomImageList* images = Column->ImageList();
    // The image strip is the image width plus 4 pixels, clipped to the cell, filled with the
    // column colour rather than the highlight; the text starts one pixel past it.
    if (images && Column->ShowImageAndText()) {
      TRect strip{ARect.Left, ARect.Top, std::min(ARect.Right, ARect.Left + images->Width() + 4), ARect.Bottom};
      const TColor brush = canvas->Brush()->Color();
      canvas->Brush()->SetColor(Column->Color());
      canvas->FillRect(strip);
      canvas->Brush()->SetColor(brush);
      if (imageIndex >= 0)
        images->Draw(canvas, strip.Left + (strip.Width() - images->Width()) / 2,
                     strip.Top + (strip.Height() - images->Height()) / 2, imageIndex);
      textRect.Left = strip.Right + 1;
    }
    switch (Column->CellKind()) {
      case ckImage:
        canvas->FillRect(textRect);
        if (images && imageIndex >= 0)
          images->Draw(canvas, textRect.Left + (textRect.Width() - images->Width()) / 2,
                       textRect.Top + (textRect.Height() - images->Height()) / 2, imageIndex);
        break;
      case ckCheckbox:
        canvas->FillRect(textRect);
        if (!duplicate) grid::DrawCheckBox(canvas, textRect, FCellParams.CheckboxState, FFlat);
        break;
      default:
        WriteCellText(canvas, textRect, true, TextInset, VertInset, text, FCellParams.Alignment, Column->Layout(),
                      Column->WordWrap() && FCanWrapText, Column->EndEllipsis(), 0, 0, false);
        // The typed text of a running search over the current cell.
        if (FIncSearchActive && DataRow == saved && Column == SelectedField() && !FIncSearchText.empty())
          DrawIncSearchHighlight(canvas, textRect, TextInset, VertInset, text, Length(FIncSearchText),
                                 FCellParams.Alignment, false, Column->WordWrap() && FCanWrapText);
        break;
    }
  }
  // The buttons use the unshrunk cell, starting buttonsWidth pixels left of its right edge.
  if (buttonsWidth > 0) DrawCellEditButtons(Column, cell, cell.Right - buttonsWidth, Is3D);
  // A required field left empty in the record being edited gets a dotted red underline; the
  // column's handler decides last, with this cell's record current.
  if (Column->RequiredMarkDue(this, FCellParams.Text, DataRow == saved)) {
    canvas->Pen()->SetStyle(psDot);
    canvas->Pen()->SetWidth(1);
    canvas->Pen()->SetColor(clRed);
    // The dotted line runs one pixel above the bottom, from 2 pixels in on the left to 3 pixels in
    // on the right.
    canvas->MoveTo(ARect.Left + 2, ARect.Bottom - 1);
    canvas->LineTo(ARect.Right - 3, ARect.Bottom - 1);
    canvas->Pen()->SetStyle(psSolid);
  }
  // The data-cell event runs only when the columns are not custom; the column-cell event always
  // runs, both with the narrowed rectangle.
  if (FColumns->State() != cstCustomColumns) DrawDataCell(ARect, Column->Field(), state);
  DrawColumnCell(ARect, DataCol, Column, state);
  // A hidden duplicate with row lines paints over the grid line above it in the column colour,
  // joining the cell to the row above.
  if (duplicate && FOptions.Contains(dgRowLines)) {
    canvas->Brush()->SetColor(Column->Color());
    canvas->FillRect({ARect.Left, ARect.Top - GridLineWidth(), ARect.Right, ARect.Top});
  }
}

void TCustomDBGridGd::DrawCellEditButtons(TColumnGd* Column, const TRect& Cell, int TextRight, bool Is3D) {
  TCanvas* canvas = Canvas();
  // The brush colour at entry is the cell's final background; it is used for the button faces and
  // put back at the end.
  const TColor background = canvas->Brush()->Color();
  // Flat buttons are one pixel wider than the base width.
  const int width = EditButtonWidth() + (FFlat ? 1 : 0);
  const int height = EditButtonHeight();
  const bool active = FDataLink->Active();
  // The whole cell, 3D frame included: a 3D cell's default button reaches into it.
  TRect whole = Cell;
  // A 3D cell arrives shrunk by one pixel, so it is grown back to the full cell.
  if (Is3D) InflateRect(&whole, 1, 1);
  canvas->RequiredState(TCanvasState{csHandleValid, csBrushValid});
  HDC dc = canvas->Handle();
  // Buttons wider than the cell are cut at its edges, never drawn over the neighbours.
  const int savedDC = SaveDC(dc);
  IntersectClipRect(dc, whole.Left, whole.Top, whole.Right, whole.Bottom);
  // The strip takes the cell's colour first: the space under buttons lower than the row, and
  // the pixels a 3D cell's shifted default button leaves, show no stale picture.
  canvas->FillRect({std::max(TextRight, Cell.Left), Cell.Top, Cell.Right, Cell.Bottom});
  // With the flat look on a 3D cell the pixel column left of each button takes the cell's
  // colour, so the button stands apart from the text.
  auto draw = [&](TBitmap* Glyph, TEditButtonStyleGd Style, const TRect& Button) {
    if (FFlat && Is3D) {
      canvas->Brush()->SetColor(background);
      canvas->FillRect({Button.Left - 1, Button.Top, Button.Left, Button.Bottom});
    }
    DrawEditButtonInCell(canvas, Glyph, background, active, FFlat, whole, Button, Style, false);
  };
  // Buttons are laid out left to right from TextRight: the edit kind's button first, then each
  // visible custom button.
  int x = TextRight;
  const TInplaceEditKindGd kind = GetColumnEditKind(Column);
  if (kind != iekSimple) {
    TRect button{x, Cell.Top, x + width, Cell.Top + height};
    // In a 3D cell the default button is shifted one pixel right and one up.
    if (Is3D) OffsetRect(&button, 1, -1);
    draw(nullptr, EditKindButtonStyle(kind), button);
    x += width;
  }
  TEditButtonsGd* buttons = Column->EditButtons();
  for (int i = 0; i < buttons->Count(); ++i) {
    TEditButtonGd* item = buttons->ButtonAt(i);
    if (!item->Visible()) continue;
    // A width below 1 falls back to the default button width; flat buttons get one extra pixel.
    const int w = (item->Width() < 1 ? EditButtonWidth() : item->Width()) + (FFlat ? 1 : 0);
    draw(item->Glyph(), item->Style(), {x, Cell.Top, x + w, Cell.Top + height});
    x += w;
  }
  RestoreDC(dc, savedDC);
  // The canvas drops its selected tools so that it selects them again on the next use after the
  // raw DC calls.
  canvas->Refresh();
  canvas->Brush()->SetColor(background);
}

int TCustomDBGridGd::EditButtonWidth() const {
  // The flat look uses the default flat width; otherwise the system's vertical scroll bar width is
  // used.
  return FFlat ? DefaultFlatButtonWidthValue() : GetSystemMetrics(SM_CXVSCROLL);
}

int TCustomDBGridGd::EditButtonHeight() const {
  const int width = EditButtonWidth();
  // Buttons take their computed height only when the default row is taller than the height the
  // non-flat look needs; otherwise they are as tall as the default row.
  return DefaultRowHeight() > EditButtonHeightFor(width, true) ? EditButtonHeightFor(width, FFlat) : DefaultRowHeight();
}

bool TCustomDBGridGd::IsDuplicate(TColumnGd* Column, int DataRow, const std::string& Text) {
  // The first buffered row has no previous row, so it is never a duplicate.
  if (DataRow <= 0) return false;
  FDataLink->SetActiveRecord(DataRow - 1);
  // The previous row's params go to member objects, and the copied font keeps the handlers from
  // changing the canvas font.
  TColCellParamsGd& previous = FDuplicateParams;
  Column->FillCellParams(previous);
  FDuplicateFont->Assign(Column->Font());
  previous.Font = FDuplicateFont.get();
  // The grid column and row of the previous row are given to the handlers, as in a normal draw.
  previous.Col = Column->Index() + FIndicatorOffset;
  previous.Row = DataRow - 1 + FTitleOffset;
  // The same handler chain as in DrawRecordCell runs, so the comparison uses the final displayed
  // text; the highlight is not applied.
  GetCellParams(Column, previous.Font, previous.Background, previous.State);
  Column->GetColCellParams(false, previous);
  // The painted row's record is made active again before returning.
  FDataLink->SetActiveRecord(DataRow);
  return previous.Text == Text;
}

void TCustomDBGridGd::DrawColumnCell(const TRect& Rect, int DataCol, TColumnGd* Column, TGridDrawState State) {
  // The event is called only when the owner has assigned a handler.
  if (OnDrawColumnCell) OnDrawColumnCell(this, Rect, DataCol, Column, State);
}

void TCustomDBGridGd::DrawDataCell(const TRect& Rect, TField* Field, TGridDrawState State) {
  if (OnDrawDataCell) OnDrawDataCell(this, Rect, Field, State);
}

void TCustomDBGridGd::GetFooterParams(int DataCol, int Row, TColumnGd* Column, TFont* AFont, TColor& Background,
                                      TAlignment& Alignment, TGridDrawState State, std::string& Text) {
  if (OnGetFooterParams) OnGetFooterParams(this, DataCol, Row, Column, AFont, Background, Alignment, State, Text);
}

void TCustomDBGridGd::GetCellParams(TColumnGd* Column, TFont* AFont, TColor& Background, TGridDrawState State) {
  if (OnGetCellParams) OnGetCellParams(this, Column, AFont, Background, State);
}

// ---- highlights ----

bool TCustomDBGridGd::GridOrEditorFocused() {
  // Without a window handle the grid counts as unfocused.
  if (!HandleAllocated()) return false;
  HWND focus = GetFocus();
  if (focus == Handle()) return true;
  TInplaceEdit* editor = InplaceEditor();
  // The focus may sit in the in-place editor's window instead of the grid's.
  return editor && editor->HandleAllocated() && focus == editor->Handle();
}

bool TCustomDBGridGd::GetFixedCellHighlight(int AreaCode, TFont* AFont, TColor& Background, bool Highlighted) {
  // When a style object is set, it decides the whole highlight.
  if (FStyle) return FStyle->FixedCellHighlight(this, AFont, Background, Highlighted, AreaCode);
  if (!Highlighted) return false;
  // The area code is split into its low byte and its second byte; the codes 2, 3 and 4 used in
  // this file have a second byte of 0 and so take the focus-dependent branch.
  const int low = AreaCode & 0xFF, high = (AreaCode >> 8) & 0xFF;
  if ((low == 0 && high != 3) || (low == 1 && high <= 1)) {
    Background = RGB(64, 64, 64);
    AFont->SetColor(clWhite);
  } else if (GridOrEditorFocused()) {
    Background = clHighlight;
    AFont->SetColor(clHighlightText);
  } else {
    // When the grid is unfocused, only the background changes and the font colour is kept.
    Background = clBtnFace;
  }
  return true;
}

bool TCustomDBGridGd::GetDataCellHighlight(int DataCol, int DataRow, TFont* AFont, TColor& Background,
                                           TGridDrawState& State, const std::string&) {
  if (FStyle)
    return FStyle->DataCellHighlight(this, DataCol + FIndicatorOffset, DataCol, DataRow, DataRow + FTitleOffset, State,
                                     AFont, Background);
  // The current row and column are compared in grid coordinates.
  const bool currentRow = DataRow + FTitleOffset == Row();
  const bool currentCol = DataCol + FIndicatorOffset == Col();
  bool selected = false;
  if (FDataLink->Active() && FSelection->SelectionType() != gstNon) {
    TDataSet* dataSet = FDataLink->DataSet();
    // The selection is looked up by the bookmark of the active record, which is the painted row's
    // record during DrawRecordCell.
    selected = FSelection->DataCellSelected(DataCol, dataSet->Bookmark());
  }
  bool focusHL = false;
  if (!selected) {
    focusHL = Focused() && FOptionsGd.Contains(dghHighlightFocus);
    // Row highlight marks every other cell of the current row as selected, but only when nothing
    // is selected.
    if (FOptionsGd.Contains(dghRowHighlight) && currentRow && FSelection->SelectionType() == gstNon && !currentCol) {
      focusHL = true;
      State.Include(gdSelected);
    }
  }
  const bool rowSelected = currentRow && FOptions.Contains(dgRowSelect);
  bool highlighted;
  // Under an update lock only row-select rows can highlight; explicitly selected cells highlight
  // in every case.
  if (FUpdateLock > 0) highlighted = rowSelected && (FOptions.Contains(dgAlwaysShowSelection) || focusHL);
  else
    highlighted = (State.Contains(gdSelected) || rowSelected) && (FOptions.Contains(dgAlwaysShowSelection) || focusHL);
  highlighted = highlighted || selected;
  if (!highlighted) return false;
  // A focused grid uses the system highlight; when unfocused, the current cell or row-select row
  // shows button shadow when kept visible, and any other highlighted cell shows button face.
  if (GridOrEditorFocused()) {
    Background = clHighlight;
    AFont->SetColor(clHighlightText);
  } else if ((currentRow && (currentCol || FOptions.Contains(dgRowSelect))) &&
             (focusHL || FOptions.Contains(dgAlwaysShowSelection))) {
    Background = clBtnShadow;
    AFont->SetColor(clHighlightText);
  } else {
    Background = clBtnFace;
  }
  return true;
}

// ---- the default content ----

void TCustomDBGridGd::DefaultDrawColumnCell(const TRect& Rect, int, TColumnGd* Column, TGridDrawState) {
  // Without a column nothing is drawn.
  if (!Column) return;
  TCanvas* canvas = Canvas();
  TRect r = Rect;
  int inset = 2;
  // The inset here follows the 3D footer option, not the cell's own 3D state.
  if (FOptionsGd.Contains(dghFooter3D)) {
    InflateRect(&r, -1, -1);
    inset = 1;
  }
  const int vertInset = FFlat ? inset - 1 : inset;
  switch (Column->CellKind()) {
    case ckImage: {
      canvas->FillRect(r);
      TField* field = Column->Field();
      // With a field and a non-empty key list, the image index is the field's edit text's position
      // in the key list, falling back to NotInKeyListIndex; otherwise the column's own image index
      // is used.
      int index = Column->NotInKeyListIndex();
      if (field && Column->KeyList()->Count() > 0) {
        const int found = Column->KeyList()->IndexOf(field->EditText());
        if (found >= 0) index = found;
      } else {
        index = Column->CellImageIndex();
      }
      if (TCustomImageList* images = Column->ImageList(); images && index >= 0)
        images->Draw(canvas, r.Left + (r.Width() - images->Width()) / 2, r.Top + (r.Height() - images->Height()) / 2,
                     index);
      break;
    }
    case ckCheckbox:
      canvas->FillRect(r);
      grid::DrawCheckBox(canvas, r, Column->ReadCheckState(), FFlat);
      break;
    default:
      WriteCellText(canvas, r, true, inset, vertInset, Column->CellDisplayText(), Column->Alignment(), Column->Layout(),
                    Column->WordWrap() && FCanWrapText, Column->EndEllipsis(), 0, 0, false);
      break;
  }
}
