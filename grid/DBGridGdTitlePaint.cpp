// Drawing what is not a data cell: which cells are raised (the 3D options), the frame of one
// cell raised or pressed, and the title cells with their sort markers,
// the pressed title button and the group cells of multi-line titles.
#include <algorithm>

#include "grid/DBGridGd.h"
#include "grid/DbUtilsGd.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Draw.h"
#include "platform/gdi/Frames.h"
#include "platform/os/WindowDC.h"
#include "platform/os/WindowPos.h"
#include "platform/rtl/Strings.h"

// ---- raised cells ----

bool TCustomDBGridGd::IsCell3D(int ACol, int ARow, TGridDrawState State) const {
  const int dataCol = ACol - FIndicatorOffset;
  const int dataRow = ARow - FTitleOffset;
  const bool footers = FFooterRowCount > 0;
  // One gap row lies between the data and the footers. For example, with RowCount 15, one title
  // row and 2 footers, records = 15 - 1 - 3 = 11: data row 11 is the gap and rows 12 and 13 are
  // footers.
  const int records = RowCount() - FTitleOffset - (footers ? FFooterRowCount + 1 : 0);
  const bool gapRow = footers && dataRow == records;
  const bool footerRow = footers && dataRow > records;
  const bool fixed3D = FOptionsGd.Contains(dghFixed3D);
  // The footer option is checked first, so it also covers the indicator cells of footer rows.
  if (footerRow && FOptionsGd.Contains(dghFooter3D)) return true;
  if (dataRow < 0 || dataCol < 0) {
    // The indicator cell beside the gap row is raised only when a data or frozen 3D option is also
    // set.
    if (dataCol < 0 && gapRow) return fixed3D && (FOptionsGd.Contains(dghData3D) || FOptionsGd.Contains(dghFrozen3D));
    return fixed3D;
  }
  // A fixed cell inside the data area belongs to a frozen column.
  if (State.Contains(gdFixed)) return FOptionsGd.Contains(dghFrozen3D);
  return !footerRow && FOptionsGd.Contains(dghData3D);
}

// Pressed cells get a sunken inner edge; all others get a raised inner edge.
void TCustomDBGridGd::DrawEdgeGd(TCanvas* Canvas, const TRect& ARect, bool BottomRight, bool TopLeft, bool Pressed) {
  const UINT edge = Pressed ? BDR_SUNKENINNER : BDR_RAISEDINNER;
  TRect r = ARect;
  // The brush and handle are made valid because FillRect and DrawEdge below work on the raw
  // handle.
  Canvas->RequiredState(TCanvasState{csHandleValid, csBrushValid});
  // Sides as drawn on screen: a right-to-left grid has its left and right exchanged.
  const bool mirrored = UseRightToLeftAlignment();
  const UINT leftSide = mirrored ? BF_RIGHT : BF_LEFT;
  const UINT rightSide = mirrored ? BF_LEFT : BF_RIGHT;
  UINT sides = BF_TOP;
  if (TopLeft) sides |= leftSide;
  if (FFlat) {
    // Flat cells blend into each other: their bottom and right lines take the cell's
    // background (the canvas brush), the edge shows on the top (and left) only.
    if (BottomRight) {
      // Paints the bottom line and the right line (the left one when mirrored) with the current
      // brush.
      Canvas->FillRect({r.Left, r.Bottom - 1, r.Right, r.Bottom});
      Canvas->FillRect(mirrored ? TRect{r.Left, r.Top, r.Left + 1, r.Bottom} : TRect{r.Right - 1, r.Top, r.Right, r.Bottom});
    }
    DrawEdge(Canvas->Handle(), &r, edge, sides);
    return;
  }
  if (BottomRight) sides |= BF_BOTTOM | rightSide;
  DrawEdge(Canvas->Handle(), &r, edge, sides);
}

// ---- titles ----

bool TCustomDBGridGd::TitlePressed(TColumnGd* Column) const {
  // The pressed column is a grid column, so the column's index gets the indicator offset added.
  // Only button titles show as pressed.
  return Column && FTitlePressed && PressedTitleCol() == Column->Index() + FIndicatorOffset &&
         Column->Title()->TitleButton();
}

void TCustomDBGridGd::DrawTitleText(TColumnGd* Column, const TRect& ARect, const std::string& Text, int TextInset,
                                    bool Pressed, TSortMarkerGd Marker) {
  TCanvas* canvas = Canvas();
  TColumnTitleGd* title = Column->Title();
  TRect textRect = ARect;
  // A marker the painting handler gave a column outside the sort order shows without an index.
  int area = title->SortMarkerAreaWidth();
  // For example, a 50-pixel column with a marker but sort index 0 gets a 16-pixel area, enough for
  // the marker and no number.
  if (title->SortIndex() == 0 && Marker != smNoneGd && 16 <= Column->Width() - 4) area = 16;
  canvas->FillRect(ARect);
  if (area > 0 && Marker != smNoneGd) {
    TCustomImageList* markers = grid::GridResources().SortMarkers.get();
    // max keeps the text rectangle from turning negative in a narrow column.
    textRect.Right = std::max(textRect.Left, textRect.Right - area);
    // Centres the marker image in the rightmost 16 pixels. Pressing shifts it one pixel right and
    // down, like the text.
    const int x = ARect.Right - 16 + (16 - markers->Width()) / 2 + (Pressed ? 1 : 0);
    const int y = (ARect.Top + ARect.Bottom - markers->Height()) / 2 + (Pressed ? 1 : 0);
    // Image 0 is the down marker; image 1 is used for any other marker.
    markers->Draw(canvas, x, y, Marker == smDownGd ? 0 : 1);
    if (area > 16) {
      // The place in the sort order, left of the marker.
      const TColor color = canvas->Font()->Color();
      canvas->SetFont(grid::GridResources().SortMarkerFont.get());
      canvas->Font()->SetColor(color);
      const std::string index = IntToStr(title->SortIndex());
      canvas->Brush()->SetStyle(bsClear);
      canvas->TextOut(ARect.Right - area + (Pressed ? 1 : 0), y, index);
      canvas->Brush()->SetStyle(bsSolid);
      // Restores the title font, so the caption is drawn in it and not in the marker font.
      canvas->SetFont(title->Font());
    }
  }
  const bool multiLine = FTitleHeight > 0 || FTitleLines > 0 || FUseMultiTitle;
  const int shift = Pressed ? 1 : 0;
  // Flat titles draw their text one pixel higher.
  const int dy = FFlat ? TextInset - 1 : TextInset;
  // A title with a picture shows the picture alone.
  const bool image = FTitleImages && title->ImageIndex() != -1;
  const std::string caption = image ? std::string() : Text;
  const TAlignment alignment = FUseMultiTitle ? taCenter : title->Alignment();
  if (title->Orientation() == tohVertical) {
    WriteCellTextVertical(canvas, textRect, false, false, title->EndEllipsis(), 2, alignment, caption, dy + 2 + shift,
                          TextInset + shift);
  } else {
    WriteCellText(canvas, textRect, false, TextInset + shift, dy + shift, caption, title->Alignment(),
                  multiLine ? tlCenter : tlTop, multiLine, title->EndEllipsis(), 0, 0, false);
  }
  if (image) DrawImageClipped(FTitleImages, nullptr, canvas, alignment, shift, title->ImageIndex(), textRect);
}

void TCustomDBGridGd::DrawTitleCell(TColumnGd* Column, TRect ARect, TGridDrawState, bool, int TextInset) {
  TCanvas* canvas = Canvas();
  const int col = Column->Index() + FIndicatorOffset;
  const bool pressed = TitlePressed(Column);
  TColor background = canvas->Brush()->Color();
  TSortMarkerGd marker = Column->Title()->SortMarker();
  // The handler is asked only for columns with a field.
  const bool askHandler = OnGetBtnParams && Column->Field() != nullptr;
  if (askHandler) {
    OnGetBtnParams(this, Column, canvas->Font(), background, marker, pressed);
    // The font goes back to the title's; the second call's font changes are the ones kept.
    canvas->SetFont(Column->Title()->Font());
    // The second call gets copies, so only its font changes count; background and marker come from
    // the first call.
    TColor unused = background;
    TSortMarkerGd again = marker;
    OnGetBtnParams(this, Column, canvas->Font(), unused, again, pressed);
  }
  // A selected column's title takes the fixed-cell highlight font and colour.
  if (IsCellInSelection(col, 0)) GetFixedCellHighlight(0, canvas->Font(), background, true);
  canvas->Brush()->SetColor(background);
  THeadTreeNode* leaf = FUseMultiTitle ? LeafOfColumn(Column->Index()) : nullptr;
  DrawTitleText(Column, ARect, leaf ? leaf->Text : Column->Title()->Caption(), TextInset, pressed, marker);
}

void TCustomDBGridGd::DrawMultiTitleCell(TColumnGd* Column, const TRect& ARect, TGridDrawState AState, bool Is3D) {
  THeadTreeNode* leaf = LeafOfColumn(Column->Index());
  TCanvas* canvas = Canvas();
  const int lineWidth = TCustomGrid::Options().Contains(goFixedHorzLine) ? GridLineWidth() : 0;
  const int colLine = TCustomGrid::Options().Contains(goFixedVertLine) ? GridLineWidth() : 0;
  // The groups above the leaf, top first.
  std::vector<THeadTreeNode*> groups;
  // Collects the nodes from the leaf's parent up to, but not including, the root, inserting each
  // at the front so the topmost group comes first.
  for (THeadTreeNode* n = leaf ? leaf->Host : nullptr; n && n->Host; n = n->Host) groups.insert(groups.begin(), n);
  int top = ARect.Top;
  const TColor lineColor = FFlat ? clBtnShadow : clBlack;
  for (THeadTreeNode* group : groups) {
    // The group spans its leaves: find where this column's leaf starts within it.
    int before = 0;
    THeadTreeNode* lastLeaf = group;
    // Walks a node's children (a circular list through Next) and adds the width and indent of each
    // sibling before the branch that holds the leaf, recursing into that branch. For example, a
    // first child 60 wide with indent 1 makes before = 61.
    std::function<bool(THeadTreeNode*)> offset = [&](THeadTreeNode* Node) -> bool {
      THeadTreeNode* child = Node->Child;
      do {
        if (child == leaf || child->Contains(leaf)) return child == leaf || offset(child);
        before += child->Width + child->WIndent;
        child = child->Next;
      } while (child != Node->Child);
      return false;
    };
    offset(group);
    // Follows last children down to the group's rightmost leaf.
    while (lastLeaf->Child) {
      THeadTreeNode* last = lastLeaf->Child;
      while (last->Next != lastLeaf->Child) last = last->Next;
      lastLeaf = last;
    }
    const bool lastColumn = lastLeaf == leaf;
    // The group's full rectangle starts before pixels left of this column, so its text is centred
    // over all its columns.
    TRect whole{ARect.Left - before, top, ARect.Left - before + group->Width, top + group->Height - lineWidth};
    const int saved = SaveDC(canvas->Handle());
    // Clipping keeps drawing inside this column. Columns other than the group's last one also
    // cover the vertical line gap, so the group looks unbroken.
    IntersectClipRect(canvas->Handle(), ARect.Left, top, ARect.Right + (lastColumn ? 0 : colLine), whole.Bottom + lineWidth);
    canvas->Brush()->SetColor(Column->Title()->Color());
    canvas->SetFont(FTitleFont.get());
    TRect inner = whole;
    if (Is3D) InflateRect(&inner, -1, -1);
    WriteCellText(canvas, inner, true, 2, 2, group->Text, taCenter, tlCenter, false, false, 0, 0, false);
    if (Is3D) DrawEdgeGd(canvas, whole, true, true, false);
    if (lineWidth > 0) {
      canvas->Brush()->SetColor(lineColor);
      canvas->FillRect({whole.Left, whole.Bottom, whole.Right, whole.Bottom + lineWidth});
    }
    RestoreDC(canvas->Handle(), saved);
    // After RestoreDC the canvas resyncs its objects with the handle.
    canvas->Refresh();
    top += group->Height;
  }
  TRect leafRect{ARect.Left, top, ARect.Right, ARect.Bottom};
  const bool pressed = TitlePressed(Column);
  canvas->SetFont(Column->Title()->Font());
  canvas->Brush()->SetColor(Column->Title()->Color());
  TRect inner = leafRect;
  if (Is3D) InflateRect(&inner, -1, -1);
  // 3D leaves draw inside a one-pixel edge with a text inset of 1; flat leaves use 2.
  DrawTitleCell(Column, inner, AState, Is3D, Is3D ? 1 : 2);
  if (Is3D) DrawEdgeGd(canvas, leafRect, true, true, pressed);
}

int TCustomDBGridGd::TitleLeafTop(int DataCol) {
  // Adds the heights of the group rows above the leaf, the same top that DrawMultiTitleCell gives
  // the leaf.
  int top = CellRect(DataCol + FIndicatorOffset, 0).Top;
  THeadTreeNode* leaf = FUseMultiTitle ? LeafOfColumn(DataCol) : nullptr;
  for (THeadTreeNode* n = leaf ? leaf->Host : nullptr; n && n->Host; n = n->Host) top += n->Height;
  return top;
}

// ---- the flat border ----

bool TCustomDBGridGd::HasFlatBorder() const { return FFlat && Ctl3D() && BorderStyle() == bsSingle; }

void TCustomDBGridGd::CreateParams(TCreateParams& Params) {
  TCustomGrid::CreateParams(Params);
  // The flat border is the grid's own one-pixel frame in place of the system's.
  if (HasFlatBorder()) {
    // The system border is removed; PaintFlatBorder draws the one-pixel ring instead.
    Params.ExStyle &= ~static_cast<DWORD>(WS_EX_CLIENTEDGE);
    Params.Style &= ~static_cast<DWORD>(WS_BORDER);
  }
  // Keeps painting out of child windows such as the editor.
  Params.Style |= WS_CLIPCHILDREN;
}

void TCustomDBGridGd::WMNCCalcSize(TMessage& Message) {
  TCustomGrid::WMNCCalcSize(Message);
  if (!HasFlatBorder()) return;
  // With WParam set, LParam points to NCCALCSIZE_PARAMS and the first rectangle is the proposed
  // client area. Otherwise LParam is a plain rectangle.
  TRect* r = Message.WParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(Message.LParam)->rgrc[0]
                            : reinterpret_cast<TRect*>(Message.LParam);
  if (!r) return;
  // Gives up one pixel on each side for the ring. The clamps keep a tiny window from getting a
  // negative size.
  InflateRect(r, -1, -1);
  r->Right = std::max(r->Right, r->Left);
  r->Bottom = std::max(r->Bottom, r->Top);
}

void TCustomDBGridGd::WMNCPaint(TMessage& Message) {
  TCustomGrid::WMNCPaint(Message);
  // The base paints first, including scroll bars, and the ring is drawn over it.
  if (HasFlatBorder() && HandleAllocated()) PaintFlatBorder();
}

void TCustomDBGridGd::PaintFlatBorder() {
  // The ring one pixel outside the client area: the window's edge where no scroll bar stands.
  TRect window, client;
  GetWindowRect(Handle(), &window);
  GetClientRect(Handle(), &client);
  const TPoint origin = ClientToScreen(TPoint{0, 0});
  // Turns the client rectangle into window coordinates, one pixel larger on each side.
  TRect ring{origin.X - window.Left - 1, origin.Y - window.Top - 1, origin.X - window.Left + client.Right + 1,
             origin.Y - window.Top + client.Bottom + 1};
  HDC dc = GetWindowDC(Handle());
  DrawEdge(dc, &ring, BDR_SUNKENOUTER, BF_RECT);
  // The window DC is released here, after use.
  ReleaseDC(Handle(), dc);
}
