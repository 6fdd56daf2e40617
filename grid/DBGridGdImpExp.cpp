// The export framework (which records and columns a selection exports, footers over them),
// tab-separated text and CSV, and the grid's clipboard actions: copy, paste, cut and delete.
#include "grid/DBGridGdImpExp.h"

#include <algorithm>
#include <cstring>

#include "grid/DBGridGdScreenPosition.h"
#include "grid/base/PropFilerGd.h"
#include "platform/controls/Dialogs.h"
#include "platform/os/Clipboard.h"
#include "platform/rtl/Strings.h"

UINT CF_VCLDBIF() {
  // The format is registered on the first call and kept in a function-local static, so every later
  // call returns the same number.
  static const UINT format = RegisterClipboardFormat(GridBinaryFormatName);
  return format;
}
UINT CF_CSV() {
  static const UINT format = RegisterClipboardFormat(CsvFormatName);
  return format;
}
UINT CF_RTF() {
  static const UINT format = RegisterClipboardFormat(RtfFormatName);
  return format;
}

namespace grid {

TDataSet* GridDataSet(TCustomDBGridGd* Grid) {
  // Null when the grid has no data source or its data link is inactive; export, copy and delete
  // all stop on null.
  return Grid->DataSource() && Grid->DataLink()->Active() ? Grid->DataSource()->DataSet() : nullptr;
}

// The visible columns from data column Left to Right.
TColumnsGdList VisibleColumnRange(TCustomDBGridGd* Grid, int Left, int Right) {
  const TColumnsGdList& visible = Grid->VisibleColumns();
  TColumnsGdList result;
  // Left is clamped to 0 and Right to the last visible column. With five visible columns, Left -1
  // and Right 2 give the first three columns, and a Left above Right gives none.
  for (int i = std::max(Left, 0); i <= Right && i < static_cast<int>(visible.size()); ++i) result.push_back(visible[i]);
  return result;
}

// The selected columns in the order the grid shows them.
TColumnsGdList SelectedColumnsInOrder(TCustomDBGridGd* Grid) {
  TColumnsGdList result;
  for (TColumnGd* column : Grid->VisibleColumns())
    if (Grid->Selection()->Columns()->Contains(column)) result.push_back(column);
  return result;
}

// Calls Visit for each record of the rectangle, from its top row down to its bottom row (or
// the end of the data set when the bottom row lies above the top).
template <class F>
void WalkRectangle(TCustomDBGridGd* Grid, TDataSet* DataSet, F Visit) {
  TDBGridGdSelectionRect* rect = Grid->Selection()->Rect();
  const TBookmark bottom = rect->GetBottomRow();
  DataSet->GotoBookmark(rect->CornerTopRow());
  while (!DataSet->Eof()) {
    Visit();
    // The comparison comes after the visit, so the bottom row itself is included in the walk.
    if (CompareDataSetBookmarks(DataSet, DataSet->Bookmark(), bottom) == 0) break;
    DataSet->Next();
  }
}

// Every record from the first to the end.
template <class F>
void WalkAll(TDataSet* DataSet, F Visit) {
  DataSet->First();
  while (!DataSet->Eof()) {
    Visit();
    DataSet->Next();
  }
}

}  // namespace grid

// ---- the export framework ----

TDBGridGdExport::TDBGridGdExport(TCustomDBGridGd* Grid) : FGrid(Grid), FCellFont(std::make_unique<TFont>()) {}

TDBGridGdExport::~TDBGridGdExport() = default;

void TDBGridGdExport::Write(std::string_view Bytes) {
  if (!Bytes.empty()) FStream->WriteBuffer(Bytes.data(), static_cast<int64_t>(Bytes.size()));
}

int64_t TDBGridGdExport::ExportFooterTotal(int Row, int Index) const {
  // The totals form one flat array, with one run of export columns per footer row. With 3 columns,
  // footer row 1, column 2 is entry 1*3+2 = 5. at() throws for an index past the end.
  return FExportFooterTotals.at(static_cast<size_t>(Row) * FExportColumns.size() + Index);
}

void TDBGridGdExport::WriteGridToFile(const std::string& FileName, bool IsExportAll) {
  TFileStream file(FileName, fmCreate);
  WriteGridToStream(&file, IsExportAll);
}

void TDBGridGdExport::WriteGridToStream(TStream* Stream, bool IsExportAll) {
  FStream = Stream;
  // Exporting all ignores the grid's selection; with no selection or no data set nothing is
  // written, not even a title row.
  const TDBGridGdSelectionType selection = IsExportAll ? gstAll : FGrid->Selection()->SelectionType();
  TDataSet* dataSet = grid::GridDataSet(FGrid);
  if (selection == gstNon || !dataSet) return;
  grid::TDisabledControls disabled(dataSet);
  // The walk below moves the data set's current record; Restore returns the grid to the position
  // kept here once the export is done.
  grid::TScreenPositionKept position(FGrid);
  RunExport(selection);
  position.Restore();
}

void TDBGridGdExport::RunExport(TDBGridGdSelectionType Selection) {
  TDataSet* dataSet = grid::GridDataSet(FGrid);
  TDBGridGdSelectionRect* rect = FGrid->Selection()->Rect();
  switch (Selection) {
    case gstRectangle:
      // A rectangle exports its visible columns from the left corner to the right; a column
      // selection exports the selected columns in screen order; anything else exports every
      // visible column.
      FExportColumns = grid::VisibleColumnRange(FGrid, rect->CornerLeftColumn(), rect->CornerRightColumn());
      break;
    case gstColumns: FExportColumns = grid::SelectedColumnsInOrder(FGrid); break;
    default: FExportColumns = FGrid->VisibleColumns();
  }
  // One zeroed total per footer row and export column, filled while the records are emitted.
  FExportFooterTotals.assign(static_cast<size_t>(FGrid->FooterRowCount()) * FExportColumns.size(), 0);
  PrepareColumnFormats();
  EmitDocumentStart();
  if (FGrid->Options().Contains(dgTitles)) EmitTitleRow(FExportColumns);
  const auto emit = [this] {
    // Totals are added per emitted record, so footer sums and counts cover only the exported
    // records, not the whole data set.
    AddFooterTotals();
    EmitRecordRow(FExportColumns);
  };
  switch (Selection) {
    case gstRecordBookmarks: {
      TBookmarkListGd* rows = FGrid->SelectedRows();
      // Selected rows are exported in the bookmark list's order, each by moving the data set to
      // it.
      for (int i = 0; i < rows->GetCount(); ++i) {
        dataSet->GotoBookmark(rows->GetItem(i));
        emit();
      }
      break;
    }
    case gstRectangle: grid::WalkRectangle(FGrid, dataSet, emit); break;
    default: grid::WalkAll(dataSet, emit);
  }
  for (int row = 0; row < FGrid->FooterRowCount(); ++row) EmitFooterRow(FExportColumns, row);
  EmitDocumentEnd();
}

void TDBGridGdExport::PrepareColumnFormats() {
  // Formats are taken once per export, one entry per export column in the same order;
  // EmitRecordRow relies on that order to match entries with columns.
  FColumnFormats.clear();
  for (TColumnGd* column : FExportColumns) {
    TColumnFormat& format = FColumnFormats.emplace_back();
    format.Column = column;
    format.Font = std::make_unique<TFont>();
    format.Font->Assign(column->Font());
    format.Background = column->Color();
    format.Alignment = column->Alignment();
    format.ReadOnly = column->ReadOnly();
  }
}

void TDBGridGdExport::EmitRecordRow(const TColumnsGdList& Columns) {
  // The prepared formats apply only when this row's columns are the export columns in the same
  // order; any other list falls back to FillCellParams for each cell.
  const bool prepared = Columns.size() == FColumnFormats.size();
  const TCellNeeds needs = CellNeeds();
  for (size_t i = 0; i < Columns.size(); ++i) {
    TColumnGd* column = Columns[i];
    const bool handled = FGrid->OnGetCellParams || column->OnGetCellParams;
    if (prepared && FColumnFormats[i].Column == column) {
      // The column's font, colour, alignment and read-only state are the same for every
      // record: they were taken once, and only what the record holds is read per cell.
      const TColumnFormat& format = FColumnFormats[i];
      FCellParams.Row = -1;
      FCellParams.Col = -1;
      FCellParams.State = {};
      FCellParams.Background = format.Background;
      FCellParams.Alignment = format.Alignment;
      const bool imageAndCheck = handled || needs.ImageAndCheck;
      // Image index, check state and text are read only when a handler runs or CellNeeds asks for
      // them; otherwise they are -1, unchecked and empty.
      FCellParams.ImageIndex = imageAndCheck ? column->CellImageIndex() : -1;
      if (handled || needs.Text)
        FCellParams.Text = column->CellDisplayText();
      else
        FCellParams.Text.clear();
      FCellParams.CheckboxState = imageAndCheck ? column->ReadCheckState() : cbUnchecked;
      FCellParams.ReadOnly = format.ReadOnly;
      // The events may change the font: they get a copy of it, made anew for each cell.
      if (handled) FCellFont->Assign(format.Font.get());
      FCellParams.Font = handled ? FCellFont.get() : format.Font.get();
    } else {
      column->FillCellParams(FCellParams);
      FCellFont->Assign(column->Font());
      FCellParams.Font = FCellFont.get();
    }
    if (!handled) {
      EmitDataCell(column, FCellParams);
      continue;
    }
    // The background chosen by the grid's handler is written back after GetColCellParams, so it is
    // the one emitted.
    TColor background = FCellParams.Background;
    if (FGrid->OnGetCellParams) FGrid->OnGetCellParams(FGrid, column, FCellFont.get(), background, {});
    column->GetColCellParams(false, FCellParams);
    FCellParams.Background = background;
    EmitDataCell(column, FCellParams);
  }
}

void TDBGridGdExport::EmitFooterRow(const TColumnsGdList& Columns, int FooterRow) {
  for (int i = 0; i < static_cast<int>(Columns.size()); ++i) {
    TColumnGd* column = Columns[i];
    TColumnFooterGd* footer = column->FooterForRow(FooterRow);
    const TFooterValueType type = footer->ValueType();
    // Sums and counts come from the totals of the exported records; other footer kinds use the
    // grid's own footer text.
    std::string text = type == fvtSum || type == fvtCount ? ExportedFooterText(FooterRow, i)
                                                          : FGrid->FooterValueText(FooterRow, column);
    // The handler works on a copy: the footer's own font stays as it is.
    FCellFont->Assign(footer->Font());
    TColor background = footer->Color();
    TAlignment alignment = footer->Alignment();
    // The handler may change the text, alignment, background and font copy before the cell is
    // emitted.
    if (FGrid->OnGetFooterParams)
      FGrid->OnGetFooterParams(FGrid, column->Index(), FooterRow, column, FCellFont.get(), background, alignment, {},
                               text);
    EmitFooterCell(i, FooterRow, text, alignment, background, FCellFont.get(), column);
  }
}

TField* TDBGridGdExport::FooterField(int FooterRow, int Index) const {
  TColumnGd* column = FExportColumns[Index];
  const std::string& own = column->FooterForRow(FooterRow)->FieldName();
  TDataSet* dataSet = grid::GridDataSet(FGrid);
  // The footer's own field name wins, and an empty one falls back to the column's field. The
  // result is null when the data set or field is missing, and AddFooterTotals then skips that
  // cell.
  return dataSet ? dataSet->FindField(own.empty() ? column->FieldName() : own) : nullptr;
}

void TDBGridGdExport::AddFooterTotals() {
  for (int row = 0; row < FGrid->FooterRowCount(); ++row)
    for (int i = 0; i < static_cast<int>(FExportColumns.size()); ++i) {
      TField* field = FooterField(row, i);
      if (!field) continue;
      int64_t& total = FExportFooterTotals[static_cast<size_t>(row) * FExportColumns.size() + i];
      switch (FExportColumns[i]->FooterForRow(row)->ValueType()) {
        case fvtSum:
          // Values are kept as integers scaled by 10000: summing 1.25 and 2.5 adds 12500 and 25000
          // for 37500, shown later as 3.75. Null values add nothing to a sum.
          if (!field->IsNull()) total += RoundHalfToEven(field->AsFloat() * 10000.0);
          break;
        // A count adds one scaled unit per exported record, whether the field is null or not.
        case fvtCount: total += 10000; break;
        default: break;
      }
    }
}

std::string TDBGridGdExport::ExportedFooterText(int FooterRow, int Index) {
  const int64_t total = ExportFooterTotal(FooterRow, Index);
  // A count is the total divided back by the scale: three records make 30000, shown as 3.
  if (FExportColumns[Index]->FooterForRow(FooterRow)->ValueType() == fvtCount) return IntToStr(total / 10000);
  TField* field = FooterField(FooterRow, Index);
  if (!field) return {};
  const double value = static_cast<double>(total) / 10000.0;
  const auto* numeric = dynamic_cast<TNumericField*>(field);
  const std::string format = numeric ? numeric->DisplayFormat() : std::string();
  const auto* floatField = dynamic_cast<TFloatField*>(field);
  const bool currency = floatField && floatField->Currency();
  const int precision = floatField ? floatField->Precision() : 15;
  switch (field->DataType()) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    // Without a display format, integer fields divide the scaled total back, so 70000 shows as 7.
    case ftAutoInc: return format.empty() ? IntToStr(total / 10000) : FormatFloat(format, value);
    case ftFloat:
    case ftCurrency:
      if (!format.empty()) return FormatFloat(format, value);
      // Without a display format, a currency float shows with the locale's currency decimals, and
      // any other in general format at the field's precision, or 15 when the field is not a float
      // field.
      return currency ? FloatToStrF(value, ffCurrency, precision, FormatSettings().CurrencyDecimals)
                      : FloatToStrF(value, ffGeneral, precision, 0);
    case ftBCD:
    case ftFMTBcd:
      if (!format.empty()) return FormatCurr(format, Currency{total});
      return currency ? FloatToStrF(value, ffCurrency, precision, FormatSettings().CurrencyDecimals)
                      : CurrToStr(Currency{total});
    default: return {};
  }
}

// ---- text and CSV ----

void TDBGridGdExportAsText::WriteGridToStream(TStream* Stream, bool IsExportAll) {
  FFirstRec = true;
  TDBGridGdExport::WriteGridToStream(Stream, IsExportAll);
}

void TDBGridGdExportAsText::MarkRecordStart() {
  // Line breaks go only between rows: none before the first, none after the last.
  if (!FFirstRec) Write("\r\n");
  FFirstRec = false;
}

void TDBGridGdExportAsText::MarkCellStart() {
  if (!FFirstCell) {
    const char separator = CellSeparator();
    // The separator goes before every cell but the first of its row; the title, record and footer
    // row methods reset FFirstCell for each row.
    Write(std::string_view(&separator, 1));
  }
  FFirstCell = false;
}

void TDBGridGdExportAsText::EmitTitleRow(const TColumnsGdList& Columns) {
  MarkRecordStart();
  FFirstCell = true;
  for (TColumnGd* column : Columns) {
    MarkCellStart();
    WriteText(column->Title()->Caption());
  }
}

void TDBGridGdExportAsText::EmitRecordRow(const TColumnsGdList& Columns) {
  MarkRecordStart();
  FFirstCell = true;
  TDBGridGdExport::EmitRecordRow(Columns);
}

void TDBGridGdExportAsText::EmitDataCell(TColumnGd*, TColCellParamsGd& Params) {
  MarkCellStart();
  WriteText(Params.Text);
}

void TDBGridGdExportAsText::EmitFooterRow(const TColumnsGdList& Columns, int FooterRow) {
  MarkRecordStart();
  FFirstCell = true;
  TDBGridGdExport::EmitFooterRow(Columns, FooterRow);
}

void TDBGridGdExportAsText::EmitFooterCell(int, int, const std::string& Text, TAlignment, TColor, TFont*,
                                           TColumnGd*) {
  MarkCellStart();
  WriteText(Text);
}

void TDBGridGdExportAsCSV::WriteText(const std::string& Text) {
  // Each run up to a quote goes out with that quote, and the quote once more.
  Write("\"");
  std::string_view rest = Text;
  // For the text a"b the output is "a""b": the opening quote, the run a", one more quote, then b
  // and the closing quote.
  for (size_t quote = rest.find('"'); quote != std::string_view::npos; quote = rest.find('"')) {
    Write(rest.substr(0, quote + 1));
    Write("\"");
    rest.remove_prefix(quote + 1);
  }
  Write(rest);
  Write("\"");
}

// ---- the clipboard ----

namespace grid {
namespace {

// The clipboard open for the time of one copy or paste.
class TClipboardOpen {
 public:
  TClipboardOpen() {
    // Throws when the clipboard cannot be opened; otherwise the destructor closes it, also when a
    // later step throws.
    if (!OpenClipboard(nullptr)) throw Exception("Cannot open clipboard");
  }
  ~TClipboardOpen() { CloseClipboard(); }
  TClipboardOpen(const TClipboardOpen&) = delete;
  TClipboardOpen& operator=(const TClipboardOpen&) = delete;
};

// Places Size bytes as Format in a movable shared block; the block is freed when placing fails.
void PlaceBlock(UINT Format, const void* Data, size_t Size) {
  // After a successful SetClipboardData the system owns the block; it is freed here only when a
  // step fails.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE, Size);
  if (!block) throw EOutOfResources("Out of memory");
  void* memory = GlobalLock(block);
  if (!memory) {
    GlobalFree(block);
    throw EOutOfResources("Out of memory");
  }
  if (Size) std::memcpy(memory, Data, Size);
  GlobalUnlock(block);
  if (!SetClipboardData(Format, block)) {
    GlobalFree(block);
    throw Exception("Cannot place the clipboard data");
  }
}

// UTF-16LE of UTF-8 text followed by one zero unit.
std::u16string Utf16WithZero(std::string_view Text) {
  std::u16string wide;
  wide.reserve(Text.size() + 1);
  for (size_t pos = 0; pos < Text.size();) {
    const char32_t c = rtl::NextCodePoint(Text, pos);
    if (c >= 0x10000) {
      // Code points from 0x10000 up become surrogate pairs: U+1F600 gives 0xF600 after the
      // subtraction, so 0xD83D from its top ten bits and 0xDE00 from its low ten.
      wide.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
      wide.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    } else {
      wide.push_back(static_cast<char16_t>(c));
    }
  }
  wide.push_back(u'\0');
  return wide;
}

// One format exported into Stream (emptied first), with or without a terminating zero.
template <class TExport>
std::string_view ExportInto(TMemoryStreamGd& Stream, TCustomDBGridGd* Grid, bool IsAll, bool WithZero) {
  // The stream is emptied and reused for each format; the returned view points into its memory and
  // stays valid only until the next export into it.
  Stream.Clear();
  ExportGridToStream<TExport>(Grid, &Stream, IsAll);
  // WithZero adds one zero byte after the export, ending the block as a text string.
  if (WithZero) Stream.WriteBuffer("", 1);
  return {static_cast<const char*>(Stream.Memory()), static_cast<size_t>(Stream.Size())};
}

// The clipboard block of Format read into a rewound stream.
void ReadBlock(UINT Format, TMemoryStreamGd& Stream) {
  HANDLE block = GetClipboardData(Format);
  if (!block) return;
  // The whole block, as GlobalSize reports it, is copied, and the lock is released even when the
  // write throws.
  const size_t size = GlobalSize(block);
  const void* memory = GlobalLock(block);
  if (!memory) return;
  try {
    Stream.WriteBuffer(memory, static_cast<int64_t>(size));
  } catch (...) {
    GlobalUnlock(block);
    throw;
  }
  GlobalUnlock(block);
  // The stream is rewound so the import reads from the start; a missing or unlockable block leaves
  // it empty.
  Stream.SetPosition(0);
}

}  // namespace
}  // namespace grid

void CopyGridSelectionToClipboard(TCustomDBGridGd* Grid, bool IsAll) {
  TDataSet* dataSet = grid::GridDataSet(Grid);
  if (!dataSet) return;
  grid::TClipboardOpen clipboard;
  grid::TDisabledControls disabled(dataSet);
  TMemoryStreamGd stream;
  stream.SetHalfGrowthStep(65536);
  EmptyClipboard();
  // The text export gets no zero byte because Utf16WithZero adds its own zero unit; CSV and RTF
  // get a zero byte, and the binary format none.
  const std::u16string text = grid::Utf16WithZero(grid::ExportInto<TDBGridGdExportAsText>(stream, Grid, IsAll, false));
  // Each block is placed before the next export reuses the stream, since the view points into it.
  grid::PlaceBlock(CF_UNICODETEXT, text.data(), text.size() * sizeof(char16_t));
  std::string_view block = grid::ExportInto<TDBGridGdExportAsCSV>(stream, Grid, IsAll, true);
  grid::PlaceBlock(CF_CSV(), block.data(), block.size());
  block = grid::ExportInto<TDBGridGdExportAsRTF>(stream, Grid, IsAll, true);
  grid::PlaceBlock(CF_RTF(), block.data(), block.size());
  block = grid::ExportInto<TDBGridGdExportAsVCLDBIF>(stream, Grid, IsAll, false);
  grid::PlaceBlock(CF_VCLDBIF(), block.data(), block.size());
}

void PasteGridFromClipboard(TCustomDBGridGd* Grid, bool IsAll) {
  grid::TClipboardOpen clipboard;
  TMemoryStreamGd stream;
  stream.SetHalfGrowthStep(65536);
  // The grid's own binary format is preferred; otherwise text is read as CF_TEXT, which the system
  // supplies from Unicode text when only that is present. With neither format nothing happens.
  if (IsClipboardFormatAvailable(CF_VCLDBIF())) {
    grid::ReadBlock(CF_VCLDBIF(), stream);
    ImportGridFromStream<TDBGridGdImportAsVCLDBIF>(Grid, &stream, IsAll);
  } else if (IsClipboardFormatAvailable(CF_TEXT) || IsClipboardFormatAvailable(CF_UNICODETEXT)) {
    grid::ReadBlock(CF_TEXT, stream);
    ImportGridFromStream<TDBGridGdImportAsText>(Grid, &stream, IsAll);
  }
}

void CutGridSelection(TCustomDBGridGd* Grid, bool IsAll) {
  // The copy comes first, so if the delete asks and the user cancels, the copy stays on the
  // clipboard.
  CopyGridSelectionToClipboard(Grid, IsAll);
  DeleteGridSelection(Grid, IsAll);
}

// ---- delete ----

namespace grid {
namespace {

// Clears the cells of the current record under Columns that may be modified (a lookup
// column's key field); the data set posts them by its own rules on the next move.
void ClearSelectedCells(TDataSet* DataSet, const TColumnsGdList& Columns) {
  for (TColumnGd* column : Columns) {
    // Columns that refuse changes are skipped, and a lookup column writes to its first key field
    // instead.
    if (!column->CanModifyCell(false)) continue;
    TField* field = column->Field();
    if (field && field->FieldKind() == fkLookup) {
      const std::vector<TField*> keys = DataSet->GetFieldList(field->KeyFields());
      field = keys.empty() ? nullptr : keys.front();
    }
    if (!field || !field->DataSet() || !field->DataSet()->CanModify()) continue;
    field->DataSet()->Edit();
    const TDataSetState state = field->DataSet()->State();
    // The field is cleared only when the data set is in edit or insert state after Edit.
    if (state == dsEdit || state == dsInsert) field->Clear();
  }
}

// The question a delete of Selection asks, empty for none.
std::string DeleteQuestion(TCustomDBGridGd* Grid, TDBGridGdSelectionType Selection) {
  switch (Selection) {
    case gstRecordBookmarks:
      // Only record and rectangle deletes ask a question; deleting all records or whole columns
      // asks nothing.
      return Grid->SelectedRows()->GetCount() < 2 ? "Delete record?" : "Delete all selected records?";
    case gstRectangle: return gdtexts::ClearSelectedCells;
    default: return {};
  }
}

}  // namespace
}  // namespace grid

void DeleteGridSelection(TCustomDBGridGd* Grid, bool IsAll) {
  const TDBGridGdSelectionType selection = IsAll ? gstAll : Grid->Selection()->SelectionType();
  TDataSet* dataSet = grid::GridDataSet(Grid);
  if (selection == gstNon || !dataSet) return;
  const std::string question = grid::DeleteQuestion(Grid, selection);
  // The question is asked only when the grid's options contain dgConfirmDelete, and any answer but
  // OK cancels the delete.
  if (!question.empty() && Grid->Options().Contains(dgConfirmDelete) &&
      MessageDlg(question, mtConfirmation, mbOKCancel, 0) != mrOk)
    return;
  grid::TScreenPositionKept position(Grid);
  grid::TDisabledControls disabled(dataSet);
  TDBGridGdSelectionRect* rect = Grid->Selection()->Rect();
  switch (selection) {
    case gstRecordBookmarks: {
      // The bookmarks are copied first, so the loop walks a fixed list whatever the deletes do to
      // the grid's own list; the selection is cleared afterwards.
      const std::vector<TBookmark> rows = [Grid] {
        std::vector<TBookmark> list;
        for (int i = 0; i < Grid->SelectedRows()->GetCount(); ++i) list.push_back(Grid->SelectedRows()->GetItem(i));
        return list;
      }();
      for (const TBookmark& row : rows) {
        dataSet->GotoBookmark(row);
        dataSet->Delete();
      }
      Grid->Selection()->Clear();
      break;
    }
    case gstRectangle: {
      const TColumnsGdList columns =
          grid::VisibleColumnRange(Grid, rect->CornerLeftColumn(), rect->CornerRightColumn());
      grid::WalkRectangle(Grid, dataSet, [&] { grid::ClearSelectedCells(dataSet, columns); });
      // Clearing cells walks through the records, so the kept position is put back at once.
      position.Restore();
      break;
    }
    case gstColumns: {
      const TColumnsGdList columns = grid::SelectedColumnsInOrder(Grid);
      grid::WalkAll(dataSet, [&] { grid::ClearSelectedCells(dataSet, columns); });
      position.Restore();
      break;
    }
    default: {
      dataSet->First();
      // A record the data set refuses to delete ends the loop instead of repeating forever.
      for (int count = dataSet->RecordCount(); !dataSet->IsEmpty();) {
        // Each delete must lower RecordCount: 3 records go to 2, 1 and 0, and a delete that leaves
        // the count at 3 stops the loop.
        dataSet->Delete();
        const int now = dataSet->RecordCount();
        if (now >= count) break;
        count = now;
      }
    }
  }
}

void RunGridEditAction(TCustomDBGridGd* Grid, TDBGridGdEditAction Action) {
  // Maps the grid's edit actions onto the functions above, always for the current selection rather
  // than all records; any other action does nothing.
  switch (Action) {
    case geaCopyGd: CopyGridSelectionToClipboard(Grid, false); break;
    case geaCutGd: CutGridSelection(Grid, false); break;
    case geaPasteGd: PasteGridFromClipboard(Grid, false); break;
    case geaDeleteGd: DeleteGridSelection(Grid, false); break;
    default: break;
  }
}
