/*
 * A lookup list grid over a dataset that tracks one key value, with an optional special row above
 * the data rows and a drop-down variant. Setting the key and list fields makes UpdateListFields
 * resolve them, and KeyValueChanged finds the key's record and its display text. Keys, the mouse
 * and scrolling move the dataset with FSelecting set, then SelectCurrent or SelectSpecialRow
 * commit the key and fire Click. ApplyRowCount and SetBounds keep the height a whole number of
 * rows. TPopupDataGridGd marks user input, so key changes raise OnUserChange, and its mouse
 * release raises OnCloseUp.
 */
#include "grid/DBLookupGridsGd.h"

#include <algorithm>

#include "platform/classes/TypeInfo.h"
#include "platform/controls/ControlMessages.h"
#include "platform/data/Fields.h"
#include "platform/os/Input.h"
#include "platform/os/NonClient.h"
#include "platform/os/WindowDC.h"
#include "platform/os/SystemMetrics.h"
#include "platform/os/Timers.h"
#include "platform/os/WindowPos.h"

namespace {

// A cell text written back into the special row's ";"-separated texts.
std::string QuotedCellText(const std::string& Text) {
  // Only texts holding ";" or a quote are quoted; inner quotes are doubled, so a"b;c becomes
  // "a""b;c".
  if (Text.find_first_of(";\"") == std::string::npos) return Text;
  std::string quoted = "\"";
  for (char c : Text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

template <class S, class E>
void IncludeIf(S& Set, E Element, bool On) {
  if (On)
    Set.Include(Element);
  else
    Set.Exclude(Element);
}

}  // namespace

// Layout stays suspended from BeginLayout to EndLayoutQuiet while the options and the first height
// are applied.
TDBLookupGridGd::TDBLookupGridGd(TComponent* AOwner)
    : TCustomDBGridGd(AOwner), FSpecRow(std::make_unique<TSpecRowGd>(this)) {
  TControlStyle style = ControlStyle();
  style.Include(csReplicatable);
  SetControlStyle(style);
  SetParentColor(false);
  // No layout before the grid has a window.
  BeginLayout();
  SetOptions(TDBGridOptions{dgColLines, dgRowSelect});
  TDBGridGdOptions optionsGd = OptionsGd();
  optionsGd.Include(dghTraceColSizing);
  SetOptionsGd(optionsGd);
  SetFlat(true);
  SetDrawMemoText(true);
  SetTabStop(false);
  // Changes to the special row are ignored while loading; otherwise the height is redone and the
  // key is weighed again, since the row's value may now match it.
  FSpecRow->OnChanged = [this](TObject*) {
    if (HasState(csLoading)) return;
    LayoutChanged();
    ApplyRowCount();
    KeyValueChanged();
    Invalidate();
  };
  ApplyRowCount();
  EndLayoutQuiet();
}

// Clears the handler so that no change from the special row reaches this grid while it is being
// destroyed.
TDBLookupGridGd::~TDBLookupGridGd() { FSpecRow->OnChanged = nullptr; }

// ---- the list and the key ----

void TDBLookupGridGd::SetKeyField(const std::string& Value) {
  // An unchanged name returns early; otherwise the fields are resolved again and the widths
  // refitted.
  if (FKeyField == Value) return;
  FKeyField = Value;
  UpdateListFields();
  UpdateColumnWidths();
}

void TDBLookupGridGd::SetListField(const std::string& Value) {
  if (FListField == Value) return;
  FListField = Value;
  UpdateListFields();
  UpdateColumnWidths();
}

// Negative values become 0; too large an index is limited later, in UpdateListFields.
void TDBLookupGridGd::SetListFieldIndex(int Value) {
  FListFieldIndex = std::max(Value, 0);
  if (FListActive) UpdateListFields();
}

// Needs an active link and a key field name. When ListField names no field, the key fields are
// shown instead. The shown field index is limited to the last one, so index 5 with two list fields
// shows field 1.
void TDBLookupGridGd::UpdateListFields() {
  FListActive = false;
  FListFieldObject = nullptr;
  FListFields.clear();
  FKeyFields.clear();
  if (DataLink()->Active() && !FKeyField.empty()) {
    TDataSet* dataSet = DataLink()->DataSet();
    FieldNamesToArray(dataSet, this, FKeyField, FKeyFields);
    FieldNamesToArray(dataSet, this, FListField, FListFields);
    if (FListFields.empty()) FListFields = FKeyFields;
    if (!FListFields.empty()) {
      FListFieldObject = FListFields[static_cast<size_t>(std::min<int>(FListFieldIndex, FListFields.size() - 1))];
      FListActive = true;
    }
  }
  // While the list is inactive, FText keeps its last value.
  if (FListActive) KeyValueChanged();
}

void TDBLookupGridGd::SetKeyValue(const Variant& Value) {
  // An equal key causes no refresh.
  if (VariantsEqual(FKeyValue, Value)) return;
  FKeyValue = Value;
  KeyValueChanged();
}

// One key field needs a scalar. Several need an array with exactly that many elements, so bounds
// 0..1 suit two fields.
bool TDBLookupGridGd::CompatibleKey(const Variant& Value) const {
  if (FKeyFields.size() == 1) return !VarIsArray(Value);
  return VarIsArray(Value) && VarArrayHighBound(Value, 1) - VarArrayLowBound(Value, 1) + 1 ==
                                  static_cast<int>(FKeyFields.size());
}

// Returns false for a null or empty key, an inactive dataset or a key of the wrong shape. An
// exception from Locate also becomes false. A found key leaves the dataset on its record.
bool TDBLookupGridGd::LocateKey() {
  TDataSet* dataSet = DataLink()->DataSet();
  if (VarIsNull(FKeyValue) || VarIsEmpty(FKeyValue) || !dataSet || !dataSet->Active() || FKeyFields.empty() ||
      !CompatibleKey(FKeyValue))
    return false;
  try {
    return dataSet->Locate(FKeyField, FKeyValue, {});
  } catch (const Exception&) {
    return false;
  }
}

// A single key field gives a scalar; several give an array in key field order, the shape
// CompatibleKey accepts.
Variant TDBLookupGridGd::CurrentKey() {
  if (FKeyFields.size() == 1) return FKeyFields.front()->Value();
  std::vector<Variant> values;
  for (TField* field : FKeyFields) values.push_back(field->Value());
  return VarArrayOf(std::move(values));
}

// The special row wins when its value equals the key. Outside a selection the key is located. If
// it is missing, the special row is chosen when it shows for unlisted keys; otherwise the dataset
// goes to its first record. During a selection the dataset already stands on the chosen record, so
// its key is only compared.
void TDBLookupGridGd::KeyValueChanged() {
  const bool specVisible = FSpecRow->Visible();
  FSpecRowSelected = specVisible && VariantsEqual(FSpecRow->Value(), FKeyValue);
  bool found = false;
  if (FListActive && !FSelecting) {
    found = !FSpecRowSelected && LocateKey();
    if (!FSpecRowSelected && !found && specVisible && FSpecRow->ShowIfNotInKeyList()) FSpecRowSelected = true;
    if (!found && !FSpecRowSelected) DataLink()->DataSet()->First();
  } else if (FListActive) {
    found = !FSpecRowSelected && VariantsEqual(CurrentKey(), FKeyValue);
  }
  // A key that is not in the list has no text (not the text of the record the list stands on).
  if (FSpecRowSelected)
    FText = FSpecRow->CellTextAt(FListFieldIndex);
  else if (FListFieldObject && found)
    FText = FListFieldObject->DisplayText();
  else
    FText.clear();
  Invalidate();
}

// Commits the key, repaints and reports the choice through Click.
void TDBLookupGridGd::SelectKeyValue(const Variant& Value) {
  SetKeyValue(Value);
  Invalidate();
  Click();
}

// FSelecting is saved and put back, on exceptions too, so nested selections restore the outer
// value. The key is committed when it differs or when the special row was the selection.
void TDBLookupGridGd::SelectCurrent() {
  const bool selecting = FSelecting;
  FSelecting = true;
  try {
    const Variant key = CurrentKey();
    if (!VariantsEqual(key, FKeyValue) || FSpecRowSelected) {
      FKeyValue = Variant::Null();  // the same key chosen from the special row still changes
      SelectKeyValue(key);
    }
  } catch (...) {
    FSelecting = selecting;
    throw;
  }
  FSelecting = selecting;
}

// Afterwards the special row counts as chosen and supplies the text, even when its value already
// equalled the key.
void TDBLookupGridGd::SelectSpecialRow() {
  const bool selecting = FSelecting;
  FSelecting = true;
  try {
    if (!VariantsEqual(FSpecRow->Value(), FKeyValue)) SelectKeyValue(FSpecRow->Value());
  } catch (...) {
    FSelecting = selecting;
    throw;
  }
  FSelecting = selecting;
  FSpecRowSelected = true;
  FText = FSpecRow->CellTextAt(FListFieldIndex);
  Invalidate();
}

bool TDBLookupGridGd::CanSelectKey() { return FListActive && !ReadOnly(); }

// ---- height and rows ----

int TDBLookupGridGd::DataRowHeight() const {
  return DefaultRowHeight() + (Options().Contains(dgRowLines) ? GridLineWidth() : 0);
}

// Row 0's height is used once the grid has rows; before that, the default height.
int TDBLookupGridGd::TitleRowHeight() {
  if (!HasTitleRow()) return 0;
  // The grid's row layout counts a line under the titles, with or without row lines.
  return (TCustomGrid::RowCount() > 0 ? RowHeights(0) : DefaultRowHeight()) + GridLineWidth();
}

// A line above the first data row is counted only with row lines and no title row.
int TDBLookupGridGd::TopLineWidth() {
  return Options().Contains(dgRowLines) && !HasTitleRow() ? GridLineWidth() : 0;
}

// 0 until the window exists, since the client height is not yet known.
int TDBLookupGridGd::BorderSize() { return HandleAllocated() ? Height() - ClientHeight() : 0; }

void TDBLookupGridGd::SetRowCount(int Value) {
  FRowCount = std::clamp(Value, MinRowCount, MaxRowCount);
  ApplyRowCount();
}

// Height is title, top line, rows, border and special row: title 21, 7 rows of 18, border 4 and no
// special row give 151.
void TDBLookupGridGd::ApplyRowCount() {
  const int specialHeight = FSpecRow->Visible() ? SpecRowHeight() : 0;
  SetHeight(TitleRowHeight() + TopLineWidth() + FRowCount * DataRowHeight() + BorderSize() + specialHeight);
}

// Derives the row count from the requested height, then sets the exact height for it. With the
// parts above, 160 gives (160-4-21)/18 = 7 rows and a height of 151. The row height is at least 1,
// so the division never fails.
void TDBLookupGridGd::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  // The height is always a whole number of rows.
  const int specialHeight = FSpecRow && FSpecRow->Visible() ? SpecRowHeight() : 0;
  const int title = TitleRowHeight();
  const int border = BorderSize();
  const int rowHeight = std::max(DataRowHeight(), 1);
  FRowCount = std::clamp((AHeight - border - title - specialHeight) / rowHeight, MinRowCount, MaxRowCount);
  TCustomDBGridGd::SetBounds(ALeft, ATop, AWidth, title + border + rowHeight * FRowCount + specialHeight + TopLineWidth());
}

// Adding or removing the title row changes the height, so it is recomputed.
void TDBLookupGridGd::SetShowTitles(bool Value) {
  TDBGridOptions options = Options();
  if (Value)
    options.Include(dgTitles);
  else
    options.Exclude(dgTitles);
  SetOptions(options);
  ApplyRowCount();
}

// Each lookup option maps onto one grid option, which is set or cleared to match.
void TDBLookupGridGd::SetLookupOptions(TDBLookupGridGdOptions Value) {
  if (FLookupOptions == Value) return;
  FLookupOptions = Value;
  TDBGridOptions options = Options();
  TDBGridGdOptions optionsGd = OptionsGd();
  IncludeIf(options, dgColumnResize, Value.Contains(dlgColumnResizeGd));
  IncludeIf(options, dgColLines, Value.Contains(dlgColLinesGd));
  IncludeIf(options, dgRowLines, Value.Contains(dlgRowLinesGd));
  IncludeIf(optionsGd, dghAutoSortMarking, Value.Contains(dlgAutoSortMarkingGd));
  IncludeIf(optionsGd, dghMultiSortMarking, Value.Contains(dlgMultiSortMarkingGd));
  SetOptions(options);
  SetOptionsGd(optionsGd);
  ApplyRowCount();
}

// Sums the visible columns, using the fitted starting widths under auto-fit, plus one grid line
// each with column lines on.
int TDBLookupGridGd::NaturalWidth() {
  int width = 0;
  for (TColumnGd* column : VisibleColumns())
    width += (FAutoFitColWidths ? column->InitialWidth() : column->Width()) +
             (Options().Contains(dgColLines) ? GridLineWidth() : 0);
  return width;
}

void TDBLookupGridGd::SetAutoFitColWidths(bool Value) {
  if (FAutoFitColWidths == Value) return;
  FAutoFitColWidths = Value;
  // Fitted columns never need the horizontal bar.
  HorzScrollBar()->SetVisible(!Value);
  ApplyRowCount();
  UpdateVertScrollBar();
  UpdateColumnWidths();
}

// FUpdatingColumnWidths blocks re-entry and makes WndProc drop window re-creation. Under auto-fit,
// the base fitting runs once, and the widths it gives are kept as each column's starting width.
void TDBLookupGridGd::UpdateColumnWidths() {
  if (FUpdatingColumnWidths) return;
  FUpdatingColumnWidths = true;
  try {
    if (FAutoFitColWidths) {
      TCustomDBGridGd::SetAutoFitColWidths(true);
      for (int i = 0; i < Columns()->Count(); ++i) Columns()->Items(i)->SetInitialWidth(Columns()->Items(i)->Width());
      TCustomDBGridGd::SetAutoFitColWidths(false);
    }
    ApplyRowCount();
  } catch (...) {
    FUpdatingColumnWidths = false;
    throw;
  }
  FUpdatingColumnWidths = false;
}

// Acts only while the user sizes a column under auto-fit. The client width becomes the sum of the
// column widths and lines, so 60 and 80 with lines of 1 give 142.
void TDBLookupGridGd::ColWidthsChanged() {
  TCustomDBGridGd::ColWidthsChanged();
  if (!FAutoFitColWidths || FGridState != gsColSizing) return;
  // A column the user sizes widens or narrows the grid; the others keep their widths.
  const int lines = Options().Contains(dgColLines) ? GridLineWidth() : 0;
  int width = 0;
  for (int i = 0; i < TCustomGrid::ColCount(); ++i) width += ColWidths(i) + lines;
  for (int i = 0; i < Columns()->Count(); ++i) Columns()->Items(i)->SetInitialWidth(Columns()->Items(i)->Width());
  SetClientWidth(width);
}

// Under auto-fit, the base size handling runs with the fit flag set, and the flag is cleared after
// it, on exceptions too.
void TDBLookupGridGd::WMSize(TMessage& Message) {
  if (!FAutoFitColWidths) {
    TCustomDBGridGd::WMSize(Message);
    return;
  }
  // The columns fit the new size; their own widths stay what they were fitted from.
  SetAutoFitColWidthsFlag(true);
  try {
    TCustomDBGridGd::WMSize(Message);
  } catch (...) {
    SetAutoFitColWidthsFlag(false);
    throw;
  }
  SetAutoFitColWidthsFlag(false);
}

TRect TDBLookupGridGd::DataRect() {
  // The data rect spans at least one row, even with no records.
  const int records = std::max(DataLink()->Active() ? DataLink()->RecordCount() : 0, 1);
  return BoxRectOf(IndicatorOffset(), TitleOffset(), TCustomGrid::ColCount() - 1, TitleOffset() + records - 1);
}

void TDBLookupGridGd::CreateWnd() {
  TCustomDBGridGd::CreateWnd();
  // Recomputed once the window exists, since BorderSize and the title height depend on it.
  ApplyRowCount();
}

// ---- the special row in the grid ----

bool TDBLookupGridGd::HasFilterRow() const { return TCustomDBGridGd::HasFilterRow() || (FSpecRow && FSpecRow->Visible()); }

// The special row's band lies right under the title row, or at the top without one, and is
// SpecRowHeight high.
bool TDBLookupGridGd::InSpecRowBand(int Y) {
  if (!FSpecRow->Visible()) return false;
  const int top = HasTitleRow() ? CellRect(0, 0).Bottom : 0;
  return Y >= top && Y < top + SpecRowHeight();
}

// The fixed row just above the data, TitleOffset() - 1, is the special row, and it is drawn flat.
bool TDBLookupGridGd::IsCell3D(int ACol, int ARow, TGridDrawState State) const {
  if (FSpecRow->Visible() && ARow == TitleOffset() - 1) return false;
  return TCustomDBGridGd::IsCell3D(ACol, ARow, State);
}

// The special row's cell shows its text in the column's alignment, mirrored for right-to-left, and
// in highlight colours when it is the selection.
void TDBLookupGridGd::DrawFixedRowCell(TColumnGd* Column, int ARow, const TRect& ARect, TGridDrawState AState) {
  if (!FSpecRow->Visible() || ARow != TitleOffset() - 1) {
    TCustomDBGridGd::DrawFixedRowCell(Column, ARow, ARect, AState);
    return;
  }
  TCanvas* canvas = Canvas();
  canvas->SetFont(FSpecRow->Font());
  canvas->Brush()->SetColor(FSpecRow->Color());
  if (FSpecRowSelected) {
    canvas->Font()->SetColor(clHighlightText);
    canvas->Brush()->SetColor(clHighlight);
  }
  canvas->FillRect(ARect);
  const std::string text = FSpecRow->CellTextAt(Column->Index());
  const int width = canvas->TextWidth(text);
  TAlignment alignment = Column->Alignment();
  if (UseRightToLeftAlignment()) alignment = alignment == taLeftJustify ? taRightJustify
                                             : alignment == taRightJustify ? taLeftJustify : alignment;
  // Two pixels of padding; centred text of width 40 in a 100-pixel cell starts 30 pixels in.
  int x = ARect.Left + 2;
  if (alignment == taRightJustify) x = ARect.Right - width - 2;
  else if (alignment == taCenter) x = ARect.Left + (ARect.Width() - width) / 2;
  TRect clip = ARect;
  canvas->TextRect(clip, x, ARect.Top + 1, text);
  // The focus frame goes round the whole row, drawn with its last cell.
  const int lastCol = TCustomGrid::ColCount() - 1;
  // The frame spans from the first data column to the last one and is drawn once, with the last
  // visible column's cell.
  if (FSpecRowSelected && Column == VisibleColumns().back()) {
    TRect row = BoxRectOf(IndicatorOffset(), ARow, lastCol, ARow);
    row.Bottom = ARect.Bottom;
    canvas->DrawFocusRect(row);
  }
}

// Returns true when it has changed the colours, which happens only for the row whose current key
// equals FKeyValue.
bool TDBLookupGridGd::GetDataCellHighlight(int, int, TFont* AFont, TColor& Background, TGridDrawState&,
                                           const std::string&) {
  // Only the key's record is highlighted (the special row, when chosen, instead).
  if (!FListActive || FSpecRowSelected || VarIsNull(FKeyValue) || !VariantsEqual(CurrentKey(), FKeyValue))
    return false;
  AFont->SetColor(clHighlightText);
  Background = clHighlight;
  return true;
}

void TDBLookupGridGd::DataLinkActiveChanged(bool Active) {
  // Fields are resolved before the base reacts to the link, and widths are refitted afterwards.
  UpdateListFields();
  TCustomDBGridGd::DataLinkActiveChanged(Active);
  UpdateColumnWidths();
}

// From and to are grid indexes less the indicator column. Moving column 0 to 2 turns texts a;b;c
// into b;c;a, and moves a shown field index of 1 to 0.
void TDBLookupGridGd::ColumnMoved(int FromIndex, int ToIndex) {
  const int from = FromIndex - IndicatorOffset();
  const int to = ToIndex - IndicatorOffset();
  const int count = Columns()->Count();
  if (from >= 0 && to >= 0 && from < count && to < count && from != to) {
    // The special row's cells move with their column.
    std::vector<std::string> texts;
    for (int i = 0; i < count; ++i) texts.push_back(FSpecRow->CellTextAt(i));
    const std::string moved = texts[static_cast<size_t>(from)];
    texts.erase(texts.begin() + from);
    texts.insert(texts.begin() + to, moved);
    std::string joined;
    for (size_t i = 0; i < texts.size(); ++i) joined += (i ? ";" : "") + QuotedCellText(texts[i]);
    FSpecRow->SetCellsText(joined);
    // The shown list field follows its column.
    if (FListFieldIndex == from)
      FListFieldIndex = to;
    else if (from < FListFieldIndex && to >= FListFieldIndex)
      --FListFieldIndex;
    else if (from > FListFieldIndex && to <= FListFieldIndex)
      ++FListFieldIndex;
  }
  TCustomDBGridGd::ColumnMoved(FromIndex, ToIndex);
}

// ---- keys and mouse ----

void TDBLookupGridGd::MoveSelection(int Distance, bool ToFirst, bool ToLast) {
  TDataSet* dataSet = DataLink()->DataSet();
  const bool specVisible = FSpecRow->Visible();
  FSelecting = true;
  try {
    if (ToFirst || ToLast) {
      ToFirst ? dataSet->First() : dataSet->Last();
    } else if (FSpecRowSelected && specVisible) {
      if (Distance < 0) {
        FSelecting = false;
        return;
      }
      dataSet->First();
    } else {
      if (!LocateKey()) {
        FSelecting = false;
        KeyValueChanged();
        return;
      }
      const int moved = dataSet->MoveBy(Distance);
      if (Distance < 0 && moved == 0 && specVisible) {
        dataSet->First();
        FSelecting = false;
        SelectSpecialRow();
        return;
      }
    }
    FSelecting = false;
    SelectCurrent();
  } catch (...) {
    FSelecting = false;
    throw;
  }
}

void TDBLookupGridGd::KeyDown(WORD& Key, TShiftState Shift) {
  if (!CanSelectKey()) {
    TCustomDBGridGd::KeyDown(Key, Shift);
    return;
  }
  // Paging moves one row less than the visible rows, so 7 rows page by 6 records.
  const int page = std::max(VisibleDataRowCount(), 1);
  switch (Key) {
    case VK_PRIOR: MoveSelection(1 - page, false, false); break;
    case VK_NEXT: MoveSelection(page - 1, false, false); break;
    case VK_HOME: MoveSelection(0, true, false); break;
    case VK_END: MoveSelection(0, false, true); break;
    case VK_UP: MoveSelection(-1, false, false); break;
    case VK_DOWN: MoveSelection(1, false, false); break;
    case VK_LEFT:
    case VK_RIGHT:
      // They choose only while the horizontal bar is hidden (else they scroll).
      if (HorzScrollBar()->Visible()) {
        TCustomDBGridGd::KeyDown(Key, Shift);
        return;
      }
      MoveSelection(Key == VK_LEFT ? -1 : 1, false, false);
      break;
    default: TCustomDBGridGd::KeyDown(Key, Shift); return;
  }
  // A handled key is consumed.
  Key = 0;
}

// A sequenced dataset gets a real range, with the position at the top row's record number: RecNo
// 10 with the active record at row 3 gives 6. Otherwise a five-step scale is used, with 0 at the
// start, 4 at the end and 2 between, and a range of 0 when all records fit. Unchanged values are
// not set again.
void TDBLookupGridGd::UpdateVertScrollBar() {
  if (!HandleAllocated() || !DataLink()) return;
  int maxPos = 2, page = 0, pos = 0;
  TDataSet* dataSet = DataLink()->DataSet();
  if (FListActive && dataSet) {
    const int rows = VisibleDataRowCount();
    if (dataSet->IsSequenced()) {
      maxPos = dataSet->RecordCount() - 1;
      page = rows;
      pos = dataSet->State() >= dsInsert ? 0 : dataSet->RecNo() - DataLink()->ActiveRecord() - 1;
    } else {
      maxPos = dataSet->RecordCount() < rows ? 0 : 4;
      pos = dataSet->Bof() ? 0 : dataSet->Eof() ? 4 : 2;
    }
  }
  SCROLLINFO current{};
  current.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  GetScrollInfo(Handle(), SB_VERT, &current);
  if (current.nMin == 0 && current.nMax == maxPos && current.nPage == static_cast<UINT>(page) && current.nPos == pos)
    return;
  SCROLLINFO info{};
  info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  info.nMin = 0;
  info.nMax = maxPos;
  info.nPage = static_cast<UINT>(page);
  info.nPos = pos;
  SetScrollInfo(Handle(), SB_VERT, &info, TRUE);
  // The bar shows only when the range exceeds a page.
  const bool scrolls = VertScrollBar()->Visible() && maxPos > 0 && page <= maxPos;
  ShowScrollBar(Handle(), SB_VERT, scrolls ? TRUE : FALSE);
}

// Passes hints to TCustomGrid's handler rather than TCustomDBGridGd's.
void TDBLookupGridGd::CMHintShow(TMessage& Message) { TCustomGrid::CMHintShow(Message); }

// Moves relative to the active record, to just past the visible block: with 7 rows and the active
// record at row 2, a line down is MoveBy(5), one row past the bottom. Thumb positions follow
// UpdateVertScrollBar's five-step scale.
void TDBLookupGridGd::WMVScroll(TMessage& Message) {
  Message.Result = 0;
  TDataSet* dataSet = DataLink()->DataSet();
  if (!FListActive || !dataSet) return;
  const int count = DataLink()->RecordCount();
  const int active = DataLink()->ActiveRecord();
  SCROLLINFO track{};
  track.fMask = SIF_TRACKPOS;
  GetScrollInfo(Handle(), SB_VERT, &track);
  switch (LOWORD(Message.WParam)) {
    case SB_LINEUP: dataSet->MoveBy(-(active + 1)); break;
    case SB_LINEDOWN: dataSet->MoveBy(count - active); break;
    case SB_PAGEUP: dataSet->MoveBy(1 - active - count); break;
    case SB_PAGEDOWN: dataSet->MoveBy(2 * count - active - 2); break;
    case SB_THUMBPOSITION:
      switch (track.nTrackPos) {
        case 0: dataSet->First(); break;
        case 1: dataSet->MoveBy(1 - active - count); break;
        case 3: dataSet->MoveBy(2 * count - active - 2); break;
        case 4: dataSet->Last(); break;
        default: break;
      }
      break;
    case SB_THUMBTRACK:
      if (dataSet->IsSequenced()) dataSet->SetRecNo(track.nTrackPos + 1);
      break;
    case SB_TOP: dataSet->First(); break;
    case SB_BOTTOM: dataSet->Last(); break;
    default: break;
  }
}

// Y is limited to the last client pixel, so dragging below the grid picks the bottom row; rows
// past the records are ignored.
void TDBLookupGridGd::SelectRowAt(int X, int Y) {
  if (InSpecRowBand(Y)) {
    SelectSpecialRow();
    return;
  }
  const int y = std::min(Y, ClientHeight() - 1);
  const TGridCoord cell = MouseCoord(X, y);
  const int dataRow = cell.Y - TitleOffset();
  if (cell.Y < TitleOffset() || !DataLink()->Active() || dataRow >= DataLink()->RecordCount()) return;
  FSelecting = true;
  try {
    DataLink()->DataSet()->MoveBy(dataRow - DataLink()->ActiveRecord());
  } catch (...) {
    FSelecting = false;
    throw;
  }
  FSelecting = false;
  SelectCurrent();
}

// Clicks outside the data and the special row go to the base grid. A grid that is not a pop-up
// must hold focus before it selects. Whether the clicked row is the selection is found by
// switching the active record to it and back. A double click there raises DblClick; any other
// press starts tracking with the mouse captured.
void TDBLookupGridGd::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  const TGridCoord cell = MouseCoord(X, Y);
  const bool onData = cell.Y >= TitleOffset() && cell.X >= IndicatorOffset() && DataLink()->Active() &&
                      cell.Y - TitleOffset() < DataLink()->RecordCount();
  if (!onData && !InSpecRowBand(Y)) {
    TCustomDBGridGd::MouseDown(Button, Shift, X, Y);
    return;
  }
  if (OnMouseDown) OnMouseDown(this, Button, Shift, X, Y);
  if (Button != mbLeft) return;
  if (!FPopup) {
    if (CanFocus()) SetFocus();
    if (!Focused()) return;
  }
  if (!CanSelectKey()) return;
  const bool onSelected = InSpecRowBand(Y) ? FSpecRowSelected : onData && !FSpecRowSelected && [&] {
    const int active = DataLink()->ActiveRecord();
    DataLink()->SetActiveRecord(cell.Y - TitleOffset());
    const bool same = VariantsEqual(CurrentKey(), FKeyValue);
    DataLink()->SetActiveRecord(active);
    return same;
  }();
  if (Shift.Contains(ssDouble) && onSelected) {
    DblClick();
    return;
  }
  FTracking = true;
  SetCapture(Handle());
  SelectRowAt(X, Y);
}

void TDBLookupGridGd::MouseMove(TShiftState Shift, int X, int Y) {
  if (!FTracking) {
    TCustomDBGridGd::MouseMove(Shift, X, Y);
    return;
  }
  // While tracking, the row under the mouse is selected and auto-scroll is armed from its distance
  // outside the client area.
  SelectRowAt(X, Y);
  FLastTrackY = Y;
  DragSelectAutoScroll(Y);
  if (OnMouseMove) OnMouseMove(this, Shift, X, Y);
}

// The timer repeats faster the farther the mouse is outside: 5 pixels give 125 ms, and 14 or more
// give 0. Setting the same id again replaces the interval.
void TDBLookupGridGd::DragSelectAutoScroll(int Y) {
  const int distance = Y < 0 ? -Y : Y >= ClientHeight() ? Y - ClientHeight() + 1 : 0;
  if (distance == 0 || !HandleAllocated()) {
    StopAutoScroll();
    return;
  }
  SetTimer(Handle(), grid::AutoScrollTimerId, static_cast<UINT>(std::max(0, 200 - 15 * distance)), nullptr);
  FAutoScrolling = true;
}

void TDBLookupGridGd::StopAutoScroll() {
  if (FAutoScrolling && HandleAllocated()) KillTimer(Handle(), grid::AutoScrollTimerId);
  FAutoScrolling = false;
}

// Each tick moves one row toward the mouse. Above the top of the first record, the special row is
// selected; below, the special row gives way to the first record.
void TDBLookupGridGd::AutoScrollStep() {
  if (!FTracking || !DataLink()->Active()) {
    StopAutoScroll();
    return;
  }
  TDataSet* dataSet = DataLink()->DataSet();
  if (FLastTrackY < 0) {
    if (FSpecRowSelected) return;
    FSelecting = true;
    const int moved = dataSet->MoveBy(-1);
    FSelecting = false;
    if (moved == 0 && FSpecRow->Visible())
      SelectSpecialRow();
    else if (moved != 0)
      SelectCurrent();
  } else {
    FSelecting = true;
    const int moved = FSpecRowSelected ? (dataSet->First(), 1) : dataSet->MoveBy(1);
    FSelecting = false;
    if (moved != 0) SelectCurrent();
  }
}

// Ends tracking, and makes a final selection only when the release is below the title row.
void TDBLookupGridGd::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (!FTracking) {
    TCustomDBGridGd::MouseUp(Button, Shift, X, Y);
    return;
  }
  FTracking = false;
  StopAutoScroll();
  if (GetCapture() == Handle()) ReleaseCapture();
  if (Y >= (HasTitleRow() ? CellRect(0, 0).Bottom : 0)) SelectRowAt(X, Y);
  if (OnMouseUp) OnMouseUp(this, Button, Shift, X, Y);
}

// The wheel moves to just past the visible block without selecting, so the list scrolls and the
// key stays.
bool TDBLookupGridGd::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  if (!DataLink()->Active()) return TCustomDBGridGd::DoMouseWheel(Shift, WheelDelta, MousePos);
  if (WheelDelta < 0)
    DataLink()->DataSet()->MoveBy(DataLink()->RecordCount() - DataLink()->ActiveRecord());
  else if (WheelDelta > 0)
    DataLink()->DataSet()->MoveBy(-(DataLink()->ActiveRecord() + 1));
  return true;
}

void TDBLookupGridGd::WndProc(TMessage& Message) {
  // The grid takes arrow keys and characters from dialog navigation.
  if (Message.Msg == WM_GETDLGCODE) {
    Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS;
    return;
  }
  // Fitting the columns may ask for a new window; the fitting is done on the old one.
  if (Message.Msg == CM_RECREATEWND && FUpdatingColumnWidths) return;
  // Only the auto-scroll timer is handled here, and only while it runs.
  if (Message.Msg == WM_TIMER && Message.WParam == grid::AutoScrollTimerId && FAutoScrolling) {
    AutoScrollStep();
    return;
  }
  TCustomDBGridGd::WndProc(Message);
  // Repaints on focus changes, since the highlight and frame depend on focus.
  if (Message.Msg == WM_SETFOCUS || Message.Msg == WM_KILLFOCUS) Invalidate();
}

// ---- the drop-down data grid ----

TPopupDataGridGd::TPopupDataGridGd(TComponent* AOwner) : TDBLookupGridGd(AOwner) {
  // A pop-up skips taking focus in MouseDown.
  FPopup = true;
  SetShowHint(true);
  // The pop-up draws its own frame (see CreateParams).
  SetBorderStyle(bsNone);
  TControlStyle style = ControlStyle();
  style.Include(csNoDesignVisible);
  SetControlStyle(style);
  FSizeGrip = new TSizeGripGd(this);
  FSizeGrip->SetParent(this);
  FSizeGrip->SetTriangleShaped(true);
}

void TPopupDataGridGd::CreateParams(TCreateParams& Params) {
  TDBLookupGridGd::CreateParams(Params);
  // The grid's own border gives way to the pop-up's: a plain one, or with Ctl3D a raised edge.
  Params.Style = (Params.Style & ~(WS_CHILD | WS_BORDER)) | WS_POPUP | WS_CLIPCHILDREN;
  Params.ExStyle &= ~WS_EX_CLIENTEDGE;
  if (!Ctl3D()) Params.Style |= WS_BORDER;
  Params.ExStyle |= WS_EX_TOOLWINDOW;
  Params.WindowClass.style |= CS_SAVEBITS | CS_HREDRAW;
}

// Never smaller than a scroll bar's width and height.
void TPopupDataGridGd::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  const int minWidth = GetSystemMetrics(SM_CXVSCROLL);
  const int minHeight = GetSystemMetrics(SM_CYHSCROLL);
  TDBLookupGridGd::SetBounds(ALeft, ATop, std::max(AWidth, minWidth), std::max(AHeight, minHeight));
}

void TPopupDataGridGd::KeyValueChanged() {
  TDBLookupGridGd::KeyValueChanged();
  // OnUserChange fires only for changes made during the key and mouse handlers, which set
  // FUserAction.
  if (FUserAction && OnUserChange) OnUserChange(this);
}

void TPopupDataGridGd::KeyDown(WORD& Key, TShiftState Shift) {
  FUserAction = true;
  try {
    TDBLookupGridGd::KeyDown(Key, Shift);
  } catch (...) {
    FUserAction = false;
    throw;
  }
  FUserAction = false;
}

void TPopupDataGridGd::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // Marks a press made in the pop-up; MouseUp acts only after one.
  FPressed = true;
  FUserAction = true;
  try {
    TDBLookupGridGd::MouseDown(Button, Shift, X, Y);
  } catch (...) {
    FUserAction = false;
    throw;
  }
  FUserAction = false;
}

void TPopupDataGridGd::MouseMove(TShiftState Shift, int X, int Y) {
  FUserAction = true;
  try {
    // With no button held the row under the mouse follows it.
    const bool buttons = Shift.Contains(ssLeft) || Shift.Contains(ssRight) || Shift.Contains(ssMiddle);
    // With no button held, hovering over the data selects the row under the mouse, outside
    // tracking and only when selection is allowed.
    if (!buttons && !FTracking && !ReadOnly() && CanSelectKey() && ClientRect().Contains(TPoint{X, Y}) &&
        Y >= (HasTitleRow() ? CellRect(0, 0).Bottom : 0))
      SelectRowAt(X, Y);
    else
      TDBLookupGridGd::MouseMove(Shift, X, Y);
  } catch (...) {
    FUserAction = false;
    throw;
  }
  FUserAction = false;
}

void TPopupDataGridGd::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // Read before the base handler runs, for the state the press was made in.
  const bool sizingOrMoving = FGridState != gsNormal && FGridState != gsSelecting;
  FUserAction = true;
  try {
    TDBLookupGridGd::MouseUp(Button, Shift, X, Y);
  } catch (...) {
    FUserAction = false;
    throw;
  }
  FUserAction = false;
  if (sizingOrMoving || !FPressed || Button != mbLeft) return;
  FPressed = false;
  // A release outside the client area closes the pop-up without a choice; one on data or the
  // special row closes it with a choice.
  if (!ClientRect().Contains(TPoint{X, Y})) {
    if (OnCloseUp) OnCloseUp(this, false);
    return;
  }
  const TGridCoord cell = MouseCoord(X, Y);
  const bool onData = cell.Y >= TitleOffset() && cell.X >= IndicatorOffset() && DataLink()->Active() &&
                      cell.Y - TitleOffset() < DataLink()->RecordCount();
  if ((onData || InSpecRowBand(Y)) && OnCloseUp) OnCloseUp(this, true);
}

void TPopupDataGridGd::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    // Clicks do not activate the pop-up, and background erasing is skipped.
    case WM_MOUSEACTIVATE: Message.Result = MA_NOACTIVATE; return;
    case WM_ERASEBKGND: Message.Result = 1; return;
    case CM_SIZEGRIPSIDE_GD: FSizeGrip->MoveToSide(static_cast<TSizeGripSide>(Message.WParam)); return;
    case CM_CTL3DCHANGED: RecreateWnd(); return;
    default: break;
  }
  TDBLookupGridGd::WndProc(Message);
  // With Ctl3D the frame is a raised outer edge.
  if (Message.Msg == WM_NCCALCSIZE && Ctl3D()) grid::popups::ShrinkClient(Message, 1);
  if (Message.Msg == WM_NCPAINT && Ctl3D() && HandleAllocated()) {
    TRect r;
    GetWindowRect(Handle(), &r);
    r = TRect{0, 0, r.Width(), r.Height()};
    HDC dc = GetWindowDC(Handle());
    DrawEdge(dc, &r, BDR_RAISEDOUTER, BF_RECT);
    ReleaseDC(Handle(), dc);
  }
  if (Message.Msg == WM_SIZE) {
    FSizeGrip->MoveToCorner();
    // A size change moves the grip back to its corner and sets FResized.
    FResized = true;
  }
}

// Published properties, with ListFieldIndex defaulting to 0 and RowCount to 7.
static const classes::TPublished<TDBLookupGridGd, TCustomDBGridGd> DBLookupGridGdInfo([](auto& p) {
  using G = TDBLookupGridGd;
  p.String("KeyField", &G::KeyField, &G::SetKeyField);
  p.String("ListField", &G::ListField, &G::SetListField);
  p.Int("ListFieldIndex", &G::ListFieldIndex, &G::SetListFieldIndex).Default(0);
  p.Component("ListSource", &G::ListSource, &G::SetListSource);
  p.Int("RowCount", &G::RowCount, &G::SetRowCount).Default(7);
  p.Object("SpecRow", &G::SpecRow, &G::SetSpecRow);
});
// The pop-up publishes nothing beyond the lookup grid's properties.
static const classes::TPublished<TPopupDataGridGd, TDBLookupGridGd> PopupDataGridGdInfo;
