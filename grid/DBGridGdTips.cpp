// Tool-tips and the incremental search: a cell, title or footer whose text is cut off shows it
// whole in a tip laid exactly over the text; typing finds the first record whose display text
// in the current column begins with what was typed, taking that record's letter case, and the
// typed text is forgotten after a pause. Walks over the dataset keep the screen position.
#include "grid/DBGridGd.h"

#include <algorithm>

#include "grid/base/GdPlatform.h"
#include "grid/base/ToolCtrlsGd.h"
#include "platform/controls/StdCtrls.h"
#include "platform/os/Focus.h"
#include "platform/os/Input.h"
#include "platform/os/Timers.h"
#include "platform/rtl/FlagScope.h"
#include "platform/rtl/Strings.h"

namespace grid {
namespace {
// The text without its last code point.
std::string DropLastCodePoint(const std::string& Text) {
  // Steps back over UTF-8 continuation bytes (10xxxxxx) to the lead byte of the last code point,
  // so Backspace never leaves half a character. For example, "ab" followed by a two-byte character
  // is four bytes: end starts at 3, a continuation byte, moves to 2, the lead byte, and the result
  // is "ab". Empty text comes back unchanged.
  size_t end = Text.size();
  if (end == 0) return Text;
  --end;
  while (end > 0 && (static_cast<unsigned char>(Text[end]) & 0xC0) == 0x80) --end;
  return Text.substr(0, end);
}

// Both sides are upper-cased before comparing. An empty prefix always matches. A prefix longer
// than the text fails, because compare then sees a shorter substring.
bool BeginsWithCaseless(const std::string& Text, const std::string& Prefix) {
  const std::string text = AnsiUpperCase(Text), prefix = AnsiUpperCase(Prefix);
  return text.compare(0, prefix.size(), prefix) == 0;
}

// Only Shift, Ctrl and Alt count as modifiers; other flags in the set are ignored.
bool NoModifiers(TShiftState Shift) {
  return !Shift.Contains(ssShift) && !Shift.Contains(ssCtrl) && !Shift.Contains(ssAlt);
}

// Runs a walk with the controls disabled and enables them again, also on failure.
class TControlsDisabled {
 public:
  // Copying is deleted so each DisableControls is paired with exactly one EnableControls, even
  // when a walk throws.
  explicit TControlsDisabled(TDataSet& DataSet) : FDataSet(DataSet) { FDataSet.DisableControls(); }
  ~TControlsDisabled() { FDataSet.EnableControls(); }
  TControlsDisabled(const TControlsDisabled&) = delete;
  TControlsDisabled& operator=(const TControlsDisabled&) = delete;

 private:
  TDataSet& FDataSet;
};
}  // namespace
}  // namespace grid

// ---- the screen position ----

TCustomDBGridGd::TScreenPositionGd TCustomDBGridGd::SaveScreenPosition() {
  TScreenPositionGd position;
  TDataSet* dataSet = FDataLink->DataSet();
  // An inactive link gives an empty bookmark, which RestoreScreenPosition ignores.
  if (!FDataLink->Active() || !dataSet) return position;
  // The records actually buffered, and the distance the move really went: at either end of
  // the dataset the reference record is nearer than the middle of a full window.
  const int count = FDataLink->RecordCount();
  // Distance from the active record to the window's reference record. For example, with count = 5
  // and ActiveRecord = 4, the offset is 4 + 0 - 2 = 2.
  const int offset = FDataLink->ActiveRecord() + (count + 1) % 2 - count / 2;
  // With an offset of 2, the dataset tries to move back two records. At the start of the dataset
  // it may get only one, so moved is what is stored, not offset.
  const int moved = dataSet->MoveBy(-offset);
  position.Bookmark = dataSet->Bookmark();
  position.Offset = -moved;
  // Returns to the record that was current when the position was saved.
  dataSet->MoveBy(-moved);
  return position;
}

void TCustomDBGridGd::RestoreScreenPosition(const TScreenPositionGd& Position) {
  TDataSet* dataSet = FDataLink->DataSet();
  // Nothing is moved when the bookmark is empty or no longer valid, for example after its record
  // was deleted.
  if (!FDataLink->Active() || !dataSet || Position.Bookmark.empty() || !dataSet->BookmarkValid(Position.Bookmark))
    return;
  dataSet->GotoBookmark(Position.Bookmark);
  // Moves from the reference record back to the record that was current at save time.
  dataSet->MoveBy(Position.Offset);
}

// ---- the incremental search ----

void TCustomDBGridGd::IncSearchStep(const std::string& Text, int Timeout, int Mode) {
  TDataSet* dataSet = FDataLink->DataSet();
  TColumnGd* column = SelectedField();
  if (!FDataLink->Active() || !dataSet || !column) return;
  const std::string candidate = FIncSearchText + Text;
  std::string matched;
  bool found = false;
  // Mode 0 is typing: the current record is tried first, without moving, so typing more letters of
  // a word already found stays on that record.
  if (Mode == 0 && grid::BeginsWithCaseless(column->CellDisplayText(), candidate)) {
    found = true;
    matched = column->CellDisplayText();
  } else {
    // Marks the walk's dataset moves as the search's own, so DataChangedOutsideSearch does not end
    // the search mid-walk.
    rtl::TFlagScope ownChange(FIncSearchOwnChange);
    grid::TControlsDisabled disabled(*dataSet);
    const TScreenPositionGd position = SaveScreenPosition();
    bool more = true;
    // Mode 0 scans from the first record. Mode 1 starts at the next record and mode 2 at the prior
    // one. A MoveBy that returns 0 means the end was reached.
    if (Mode == 0) dataSet->First();
    else more = dataSet->MoveBy(Mode == 2 ? -1 : 1) != 0;
    while (more && !dataSet->IsEmpty()) {
      if (grid::BeginsWithCaseless(column->CellDisplayText(), candidate)) {
        found = true;
        matched = column->CellDisplayText();
        break;
      }
      more = dataSet->MoveBy(Mode == 2 ? -1 : 1) != 0;
    }
    // On a miss the grid goes back to where it was. On a hit the matching record stays current.
    if (!found) RestoreScreenPosition(position);
  }
  HideEditor();
  FIncSearchActive = true;
  // Takes the matched text's letter case, cut to the candidate's byte length. For example, typing
  // "ab" over "ABCD" stores "AB". On a miss the typed text is dropped and the old search text
  // stays.
  if (found) FIncSearchText = Copy(matched, 1, Length(candidate));
  if (HandleAllocated()) InvalidateRow(Row());
  // Kept so Backspace and the next/prior shortcuts reuse the same pause. A negative value means no
  // timeout, and any running timer is killed.
  FIncSearchTimeout = Timeout;
  if (!HandleAllocated()) return;
  if (Timeout >= 0) SetTimer(Handle(), grid::IncSearchTimerId, static_cast<UINT>(Timeout), nullptr);
  else KillTimer(Handle(), grid::IncSearchTimerId);
}

void TCustomDBGridGd::StopIncSearch() {
  // Does nothing when no search is active, so repeated calls are harmless.
  if (!FIncSearchActive) return;
  FIncSearchActive = false;
  FIncSearchText.clear();
  FIncSearchTimeout = -1;
  if (!HandleAllocated()) return;
  KillTimer(Handle(), grid::IncSearchTimerId);
  InvalidateRow(Row());
  // IncSearchStep hid the editor, so it is shown again when the options keep it always visible.
  if (FOptions.Contains(dgAlwaysShowEditor)) ShowEditor();
}

void TCustomDBGridGd::DataChangedOutsideSearch() {
  // Ends the search only on changes made outside the search's own walk, where FIncSearchOwnChange
  // is set.
  if (FIncSearchActive && !FIncSearchOwnChange) StopIncSearch();
}

// Returns true when the key was used by the search.
bool TCustomDBGridGd::IncSearchKeyDown(WORD Key, TShiftState Shift) {
  if (grid::NoModifiers(Shift)) {
    switch (Key) {
      case VK_RETURN:
      case VK_ESCAPE:
      case VK_F2: StopIncSearch(); return true;
      case VK_BACK:
        // Backspace shortens the search text without moving. The timer is armed again so the pause
        // restarts.
        FIncSearchText = grid::DropLastCodePoint(FIncSearchText);
        InvalidateRow(Row());
        if (FIncSearchTimeout >= 0)
          SetTimer(Handle(), grid::IncSearchTimerId, static_cast<UINT>(FIncSearchTimeout), nullptr);
        return true;
      // Other unmodified keys are left to the caller.
      default: return false;
    }
  }
  const TShortCut shortCut = ShortCut(Key, Shift);
  if (shortCut == grid::SearchNextShortCut || shortCut == grid::SearchPriorShortCut) {
    // The next and prior shortcuts search again with the current text; an empty Text adds nothing
    // to it.
    IncSearchStep("", FIncSearchTimeout, shortCut == grid::SearchNextShortCut ? 1 : 2);
    return true;
  }
  return false;
}

void TCustomDBGridGd::PasteIntoIncSearch() {
  const std::string text = controls::ClipboardText(Handle());
  // Pasted text is handled like typed text appended to the search.
  if (!text.empty()) IncSearchStep(text, FIncSearchTimeout, 0);
}

void TCustomDBGridGd::OpenFindDialog() {
  if (grid::ShowFindDialogProc) grid::ShowFindDialogProc(this, "", FFindDialogModal);
}

// ---- tool-tips ----

std::string TCustomDBGridGd::ColumnToolTipText(TColumnGd* Column) {
  TField* field = Column->Field();
  // Out-of-range indexes give an empty string, and an empty text gives no tip.
  auto pickListItem = [&](int Index) {
    TStrings* pickList = Column->PickList();
    return Index >= 0 && Index < pickList->Count() ? pickList->Strings(Index) : std::string();
  };
  switch (Column->CellKind()) {
    // An image cell's tip is the PickList entry at the index of the field's edit text in KeyList.
    case ckImage: return field ? pickListItem(Column->KeyList()->IndexOf(field->EditText())) : std::string();
    // A checkbox cell uses the ordinal of its check state as the PickList index.
    case ckCheckbox: return pickListItem(static_cast<int>(Column->ReadCheckState()));
    default: {
      TColCellParamsGd params;
      Column->FillCellParams(params);
      TFont font;
      // Works on a local copy of the column font, so the handlers called below cannot change the
      // column's own font.
      font.Assign(Column->Font());
      params.Font = &font;
      GetCellParams(Column, &font, params.Background, params.State);
      // Runs the same parameter steps used for painting, so the tip shows the text as drawn, after
      // handlers have changed it.
      Column->GetColCellParams(false, params);
      return params.Text;
    }
  }
}

// Fills Info with the tip of a cell whose text does not fit; false when the text fits.
bool TCustomDBGridGd::CellToolTip(THintInfo& Info, TGridCoord Cell) {
  const int dataCol = Cell.X - FIndicatorOffset;
  TColumnGd* column = FColumns->Items(dataCol);
  TRect cell = CellRect(Cell.X, Cell.Y);
  if (cell.IsEmpty()) return false;
  const int dataRow = Cell.Y - FTitleOffset;
  const int records = FDataLink->RecordCount();
  std::string text;
  TFont* font = column->Font();
  TAlignment alignment = column->Alignment();
  bool wrap = column->WordWrap() && FCanWrapText;
  bool always = false;
  int markerArea = 0;
  if (dataRow < 0) {
    // Under a multi-title header the tip shows the column's own caption level, only over it.
    if (THeadTreeNode* leaf = FUseMultiTitle ? LeafOfColumn(dataCol) : nullptr) {
      // The tip covers only the leaf row. Hovering over a group row above it shows no tip.
      cell.Top = TitleLeafTop(dataCol);
      if (Info.CursorPos.Y < cell.Top) return false;
      text = leaf->Text;
    } else {
      text = column->Title()->Caption();
    }
    font = column->Title()->Font();
    alignment = column->Title()->Alignment();
    // The sort marker keeps its place beside the text.
    if (const int marker = column->Title()->SortMarkerAreaWidth(); marker > 2) markerArea = marker - 2;
    cell.Right -= markerArea;
  } else if (dataRow < records) {
    // Makes the hovered row's record active while its text is read.
    const TActiveRecordScope active(*FDataLink, dataRow);
    text = ColumnToolTipText(column);
    // Image and checkbox cells show their tip even when nothing is cut off.
    always = column->CellKind() == ckImage || column->CellKind() == ckCheckbox;
    if (TCustomImageList* images = column->ImageList(); images && column->ShowImageAndText())
      cell.Left += images->Width() + 5;
    if (column->AlwaysShowEditButton()) cell.Right -= column->EditButtonsWidth();
  } else {
    // For example, with RowCount 20 and 2 footers, row 18 is footer 0 and row 19 is footer 1. Row
    // 17 gives -1, the row between data and footers, and shows no tip.
    const int footerIndex = FFooterRowCount + Cell.Y - RowCount();
    if (footerIndex < 0) return false;
    TColumnFooterGd* footer = column->FooterForRow(footerIndex);
    text = GetFooterValueText(footerIndex, column);
    font = footer->Font();
    alignment = footer->Alignment();
    wrap = footer->WordWrap() && FCanWrapText;
  }
  if (text.empty() || cell.Right <= cell.Left) return false;
  TCanvas* canvas = Canvas();
  canvas->SetFont(font);
  const int textWidth = canvas->TextWidth(text);
  const int textRight = cell.Left + ColWidths(Cell.X) - markerArea;
  const int room = cell.Right - cell.Left;
  // Left and centred text has a 4-pixel inset. For example, with room 100, a 97-pixel left-aligned
  // text is cut off because 101 > 100, while right-aligned text of the same width fits.
  bool cutOff = alignment == taRightJustify ? textWidth > room : textWidth + 4 > room;
  if (wrap) {
    // Wrapped text is measured at the drawing width. It counts as cut off when its height exceeds
    // the cell's height. max keeps the width positive.
    TRect measure{0, 0, std::max(1, room - 4), 0};
    DrawTextOfString(canvas->Handle(), text, -1, &measure, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    cutOff = measure.Bottom - measure.Top > cell.Bottom - cell.Top;
  }
  if (!cutOff && !always) return false;
  // The x offsets and the y lift place the tip's text over the text drawn in the cell.
  int x = cell.Left - 1;
  if (alignment == taRightJustify) x = textRight - textWidth - 6;
  else if (alignment == taCenter) x = (cell.Left + textRight + 4) / 2 - textWidth / 2 - 5;
  const int y = cell.Top - (FFlat ? 2 : 1);
  Info.HintStr = text;
  // The whole cell is the cursor rectangle, so the tip stays up while the mouse is anywhere in the
  // cell.
  Info.CursorRect = CellRect(Cell.X, Cell.Y);
  Info.HintPos = ClientToScreen(TPoint{x, y});
  // A wrapped tip is limited to the drawing width, so it breaks its lines where the cell does.
  Info.HintMaxWidth = wrap ? room - 4 : Info.HintMaxWidth;
  Info.HintData = font;
  Info.HintWindowClass = &TToolTipsWindow::Make;
  return true;
}

void TCustomDBGridGd::CMHintShow(TMessage& Message) {
  // The base class fills the defaults first; everything below only overrides them.
  TCustomGrid::CMHintShow(Message);
  auto* info = reinterpret_cast<THintInfo*>(Message.LParam);
  if (!info || !HandleAllocated()) return;
  const TGridCoord cell = MouseCoord(info->CursorPos.X, info->CursorPos.Y);
  const int dataCol = cell.X - FIndicatorOffset;
  if (cell.Y < 0 || dataCol < 0 || dataCol >= FColumns->Count()) return;
  TColumnGd* column = FColumns->Items(dataCol);
  const bool title = cell.Y < FTitleOffset;
  // A title's own hint wins over any tool-tip: its short part, over the title cell.
  if (title && !column->Title()->Hint().empty()) {
    info->HintStr = GetShortHint(column->Title()->Hint());
    info->CursorRect = CellRect(cell.X, cell.Y);
    return;
  }
  // No tip while the mouse is captured, for example during a drag or resize, or while Ctrl is held
  // down.
  if (!CellShowsToolTips(column, cell.Y) || GetCapture() || GetKeyState(VK_CONTROL) < 0) return;
  CellToolTip(*info, cell);
}

void TCustomDBGridGd::CMHintShowPause(TMessage& Message) {
  auto* pause = reinterpret_cast<int*>(Message.LParam);
  if (!pause || !HandleAllocated()) return;
  TPoint p;
  GetCursorPos(&p);
  p = ScreenToClient(p);
  const TGridCoord cell = MouseCoord(p.X, p.Y);
  const int dataCol = cell.X - FIndicatorOffset;
  if (cell.Y < 0 || dataCol < 0 || dataCol >= FColumns->Count()) return;
  TColumnGd* column = FColumns->Items(dataCol);
  const bool ownHint = cell.Y < FTitleOffset && !column->Title()->Hint().empty();
  // A zero pause makes a cell's tip appear at once. A title with its own hint keeps the normal
  // delay.
  if (!ownHint && CellShowsToolTips(column, cell.Y)) *pause = 0;
}

bool TCustomDBGridGd::CellShowsToolTips(TColumnGd* Column, int ARow) {
  // Titles follow their own setting even when the data link is inactive.
  if (ARow < FTitleOffset) return Column->Title()->ToolTips();
  if (!FDataLink->Active()) return false;
  // Without footers, every non-title row uses the column's setting.
  const int footerIndex = FFooterRowCount > 0 ? FFooterRowCount + ARow - RowCount() : -1;
  return footerIndex >= 0 ? Column->FooterForRow(footerIndex)->ToolTips() : Column->ToolTips();
}
