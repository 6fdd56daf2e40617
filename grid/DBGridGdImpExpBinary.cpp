// The binary grid format "VCLDBIF" (its writer and reader), the import framework that
// decides which records and columns read values go to, and the tab-separated text reader.
#include <cstring>

#include "grid/DBGridGdImpExp.h"
#include "grid/base/PropFilerGd.h"
#include "platform/controls/Dialogs.h"

namespace grid {
namespace {

// The enumerators equal the wire tags 0 to 6, and ReadNextValue switches on those raw numbers, so
// renumbering them here would break reading back.
enum : uint8_t { tagEnd, tagUnassigned, tagNull, tagInteger, tagFloat, tagText, tagBytes };

// Low byte first, in two's complement. For example, 258 goes out as 02 01 00 00 and -1 as FF FF FF
// FF.
void AppendInt32(std::string& Out, int32_t Value) {
  const auto u = static_cast<uint32_t>(Value);
  for (int i = 0; i < 4; ++i) Out += static_cast<char>((u >> (8 * i)) & 0xFF);
}

// Reads exactly four bytes, so the caller must have them. It reverses AppendInt32: 02 01 00 00
// gives 258.
int32_t Int32At(const unsigned char* Bytes) {
  uint32_t u = 0;
  for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(Bytes[i]) << (8 * i);
  return static_cast<int32_t>(u);
}

// The field a column's values go to: its own, or a lookup field's (first) key field.
TField* ValueField(TColumnGd* Column) {
  // A lookup field without key fields or a data set gives nullptr. With a multi-field key, only
  // the first key field is used. The writer then emits "unassigned" and WriteValue skips the
  // column.
  TField* field = Column->Field();
  if (field && field->FieldKind() == fkLookup) {
    if (field->KeyFields().empty() || !field->DataSet()) return nullptr;
    const std::vector<TField*> keys = field->DataSet()->GetFieldList(field->KeyFields());
    return keys.empty() ? nullptr : keys.front();
  }
  return field;
}

}  // namespace
}  // namespace grid

// ---- the binary writer ----

void TDBGridGdExportAsVCLDBIF::EmitDocumentStart() {
  // The header is 12 bytes: the seven name bytes with no terminating zero, version byte 1 and a
  // four-byte count. This is exactly what ReadPrefix reads. Each column then gets its visible flag
  // and an empty name, so data from this writer never sets HeaderHasNames.
  std::string header = GridBinaryFormatName;
  header += '\x01';
  grid::AppendInt32(header, static_cast<int32_t>(ExportColumns().size()));
  for (TColumnGd* column : ExportColumns()) {
    header += column->Visible() ? '\x01' : '\x00';
    header += '\0';
  }
  Write(header);
}

// Tag 0 ends the data. Title and footer rows add nothing here because their Emit operations stay
// empty.
void TDBGridGdExportAsVCLDBIF::EmitDocumentEnd() { Write(std::string(1, '\0')); }

void TDBGridGdExportAsVCLDBIF::EmitDataCell(TColumnGd* Column, TColCellParamsGd&) {
  using namespace grid;
  std::string cell;
  TField* field = ValueField(Column);
  // A length-prefixed value: tag, four-byte length, then the bytes with no terminator. For
  // example, "ab" as text gives 05 02 00 00 00 61 62.
  const auto text = [&cell](uint8_t Tag, const std::string& Bytes) {
    cell += static_cast<char>(Tag);
    AppendInt32(cell, static_cast<int32_t>(Bytes.size()));
    cell += Bytes;
  };
  // Unassigned makes the reader leave the target field untouched, whereas Null clears it.
  if (!field) {
    cell += static_cast<char>(tagUnassigned);
  } else if (field->IsNull()) {
    cell += static_cast<char>(tagNull);
  } else {
    switch (field->DataType()) {
      case ftString:
      case ftBoolean:
      case ftMemo:
      case ftFixedChar:
      // Large integers travel as text; the integer tag holds only 32 bits.
      case ftLargeint:
      case ftOraClob:
      case ftGuid: text(tagText, field->AsString()); break;
      case ftSmallint:
      case ftInteger:
      case ftWord:
      case ftAutoInc:
        cell += static_cast<char>(tagInteger);
        AppendInt32(cell, field->AsInteger());
        break;
      case ftFloat:
      case ftCurrency:
      case ftBCD:
      case ftDate:
      case ftTime:
      case ftDateTime:
      case ftTimeStamp:
      case ftFMTBcd: {
        // Date and time types store their date-time value, the others AsFloat. The eight bytes are
        // the machine's own double layout, which the reader copies back unchanged.
        const bool date = field->DataType() == ftDate || field->DataType() == ftTime ||
                          field->DataType() == ftDateTime || field->DataType() == ftTimeStamp;
        const double value = date ? field->AsDateTime().Value : field->AsFloat();
        char bytes[8];
        std::memcpy(bytes, &value, 8);
        cell += static_cast<char>(tagFloat);
        cell.append(bytes, 8);
        break;
      }
      case ftBytes:
      case ftVarBytes:
      case ftBlob:
      case ftGraphic:
      case ftFmtMemo:
      case ftParadoxOle:
      case ftDBaseOle:
      case ftTypedBinary:
      case ftWideString:
      case ftOraBlob: text(tagBytes, field->AsString()); break;
      // Any other data type is written as unassigned, so importing leaves such fields as they
      // were.
      default: cell += static_cast<char>(tagUnassigned);
    }
  }
  Write(cell);
}

// ---- the import framework ----

void TDBGridGdImport::ReadGridFromFile(const std::string& FileName, bool IsImportAll) {
  TFileStream file(FileName, fmOpenRead);
  ReadGridFromStream(&file, IsImportAll);
}

void TDBGridGdImport::ReadGridFromStream(TStream* Stream, bool IsImportAll) {
  // Resetting FInputEnded lets the same importer read again.
  FStream = Stream;
  FInputEnded = false;
  // Without an active data link, nothing is read: ReadPrefix and TakeDocumentEnd are not called.
  TDataSet* dataSet = FGrid->DataSource() && FGrid->DataLink()->Active() ? FGrid->DataSource()->DataSet() : nullptr;
  if (!dataSet) return;
  // Clearing happens before the selection type is read below. Reading then starts at the first
  // record and the first data column.
  if (IsImportAll) {
    FGrid->Selection()->Clear();
    dataSet->First();
    FGrid->SetCol(FGrid->IndicatorOffset());
  }
  // Taken before anything moves: an empty data set, or a cursor past the end, means the records
  // are appended.
  bool appendMode = dataSet->Eof();
  // When the data set is already inserting, the screen position is not saved and InsertRemaining
  // handles the whole input whatever the selection.
  const bool insertMode = dataSet->State() == dsInsert;
  std::optional<TCustomDBGridGd::TScreenPositionGd> position;
  if (!insertMode) position = FGrid->SaveScreenPosition();
  // The guard is built only after DisableControls, so EnableControls pairs with it even when
  // reading throws. Restoring the position there swallows errors so that the data set's controls
  // are always re-enabled.
  struct TEnable {
    TDataSet* DataSet;
    TCustomDBGridGd* Grid;
    std::optional<TCustomDBGridGd::TScreenPositionGd>& Position;
    ~TEnable() {
      try {
        if (Position) Grid->RestoreScreenPosition(*Position);
      } catch (...) {
      }
      DataSet->EnableControls();
    }
  };
  dataSet->DisableControls();
  {
    TEnable enable{dataSet, FGrid, position};
    TDBGridGdSelection* selection = FGrid->Selection();
    TDBGridGdSelectionRect* rect = selection->Rect();
    const TColumnsGdList& visible = FGrid->VisibleColumns();
    const TDBGridGdSelectionType type = selection->SelectionType();
    switch (type) {
      case gstNon: {
        // Columns run from the selected index to the end. A negative index counts as 0, and an
        // index past the end leaves none. For example, with 5 visible columns and index 2, columns
        // 2, 3 and 4 are used.
        const int first = std::max(FGrid->SelectedIndex(), 0);
        FImportColumns.assign(visible.begin() + std::min<size_t>(first, visible.size()), visible.end());
        break;
      }
      case gstRectangle:
        FImportColumns.clear();
        // The rectangle's corners are clamped to the visible columns.
        for (int i = std::max(rect->CornerLeftColumn(), 0);
             i <= rect->CornerRightColumn() && i < static_cast<int>(visible.size()); ++i)
          FImportColumns.push_back(visible[i]);
        break;
      case gstColumns:
        FImportColumns.clear();
        // Columns keep the grid's visible order, not the order they were selected in.
        for (TColumnGd* column : visible)
          if (selection->Columns()->Contains(column)) FImportColumns.push_back(column);
        break;
      default: FImportColumns = visible;
    }
    // Called once the columns are known. It may end the input (empty text) or throw on a bad
    // header, and the guard then re-enables the controls.
    ReadPrefix();
    const auto walkAll = [&] {
      dataSet->First();
      while (!dataSet->Eof()) {
        TakeRecordRow(FImportColumns);
        dataSet->Next();
      }
    };
    if (insertMode) {
      InsertRemaining(appendMode);
    } else {
      switch (type) {
        case gstNon:
          // Returns to the current record, then fills records until the data set or the input
          // ends. If appends are allowed, whatever input remains becomes new records.
          FGrid->RestoreScreenPosition(*position);
          while (!dataSet->Eof() && !FInputEnded) {
            TakeRecordRow(FImportColumns);
            dataSet->Next();
          }
          if (FGrid->AllowedOperations().Contains(alopAppendGd)) {
            appendMode = true;
            InsertRemaining(appendMode);
          }
          break;
        case gstRecordBookmarks: {
          std::vector<TBookmark> rows;
          // The bookmarks are copied before any record is visited. Each selected row takes one
          // record of input; once the input has ended, the rows left are not changed.
          for (int i = 0; i < FGrid->SelectedRows()->GetCount(); ++i) rows.push_back(FGrid->SelectedRows()->GetItem(i));
          for (const TBookmark& row : rows) {
            dataSet->GotoBookmark(row);
            TakeRecordRow(FImportColumns);
          }
          break;
        }
        case gstRectangle: {
          // From the top corner row down to the bottom row inclusive, or to the end of the data
          // set.
          const TBookmark bottom = rect->GetBottomRow();
          dataSet->GotoBookmark(rect->CornerTopRow());
          while (!dataSet->Eof()) {
            TakeRecordRow(FImportColumns);
            if (CompareDataSetBookmarks(dataSet, dataSet->Bookmark(), bottom) == 0) break;
            dataSet->Next();
          }
          break;
        }
        default: walkAll();
      }
    }
    // The position is reset before restoring, so the guard does not restore it a second time.
    // Here, unlike in the guard, a failure propagates.
    if (position) {
      const auto kept = *position;
      position.reset();
      FGrid->RestoreScreenPosition(kept);
    }
  }
  // Runs after the controls are enabled again.
  TakeDocumentEnd();
}

// Each pass posts one new record until the input ends. When inserting, Next moves past the posted
// record so that the next insert lands after it.
void TDBGridGdImport::InsertRemaining(bool AppendMode) {
  TDataSet* dataSet = FGrid->DataSource()->DataSet();
  while (!FInputEnded) {
    if (AppendMode)
      dataSet->Append();
    else
      dataSet->Insert();
    TakeRecordRow(FImportColumns);
    dataSet->Post();
    if (!AppendMode) dataSet->Next();
  }
}

void TDBGridGdImport::TakeRecordRow(const TColumnsGdList& Columns) {
  // One cell per import column; the readers override this.
  for (TColumnGd* column : Columns) TakeDataCell(column);
}

void TDBGridGdImport::WriteText(TColumnGd* Column, TField* Field, const std::string& Text) {
  TField* shown = Column->Field();
  // The text is searched case-insensitively as a partial key in the lookup data set's result
  // field. When nothing matches, Field is left unchanged; otherwise it takes the lookup's key
  // value.
  if (shown && shown->FieldKind() == fkLookup) {
    TDataSet* lookup = shown->LookupDataSet();
    if (!lookup || !lookup->Locate(shown->LookupResultField(), Text, loCaseInsensitive | loPartialKey)) return;
    Field->SetValue(lookup->FieldByName(shown->LookupKeyFields())->Value());
    return;
  }
  TStrings* keys = Column->KeyList();
  TStrings* picks = Column->PickList();
  // With both lists filled, the text's position in the pick list picks the key written. Text not
  // in the pick list, or past the end of the key list, clears the field. For example, picks {Red,
  // Blue} with keys {1, 2} turn "Blue" into "2".
  if (keys->Count() > 0 && picks->Count() > 0) {
    const int index = picks->IndexOf(Text);
    if (index >= 0 && index < keys->Count())
      Field->SetAsString(keys->Strings(index));
    else
      Field->Clear();
    return;
  }
  Field->SetText(Text);
}

void TDBGridGdImport::WriteValue(TColumnGd* Column, const Variant& Value, bool AsText) {
  // Cells that may not be modified are skipped without a message.
  if (!Column || !Column->CanModifyCell(false)) return;
  TField* field = grid::ValueField(Column);
  if (!field || !field->DataSet() || !field->DataSet()->CanModify()) return;
  try {
    field->DataSet()->Edit();
    const TDataSetState state = field->DataSet()->State();
    // If Edit did not bring the data set into editing or inserting, the value is dropped.
    if (state != dsEdit && state != dsInsert) return;
    if (AsText)
      WriteText(Column, field, Value.AsString());
    else if (VarIsNull(Value))
      field->Clear();
    else
      field->SetValue(Value);
  } catch (const EAbort&) {
    // Rethrown so that a No answer for an earlier cell (Abort) ends the whole import.
    throw;
  } catch (const Exception& error) {
    // Once All has been chosen, errors are ignored for the rest of this read. A Yes answer just
    // goes on to the next cell.
    if (FSkipAllErrors) return;
    const int answer = MessageDlg(std::string(gdtexts::ErrorInsertingValue) + "\n" + error.Message() + "\n\n" +
                                      gdtexts::IgnoreError,
                                  mtError, TMsgDlgButtons{mbYes, mbNo, mbAll}, 0);
    if (answer == mrNo) Abort();
    if (answer == mrAll) FSkipAllErrors = true;
  }
}

// ---- the text reader ----

void TDBGridGdImportAsText::ReadGridFromStream(TStream* Stream, bool IsImportAll) {
  FSkipAllErrors = false;
  // The last byte is the text's terminating zero when it is one; reading also stops at the
  // first zero byte, so text past a zero is never read as cells.
  FEnd = Stream->Size();
  // For example, "a\tb\0" has a size of 4, so FEnd becomes 3.
  if (FEnd > Stream->Position()) {
    const int64_t start = Stream->Position();
    Stream->SetPosition(FEnd - 1);
    char last = 0;
    Stream->ReadBuffer(&last, 1);
    if (last == '\0') --FEnd;
    Stream->SetPosition(start);
  }
  // State 3 means the end: nothing counts as read until ReadPrefix.
  FPreviousState = 3;
  TDBGridGdImport::ReadGridFromStream(Stream, IsImportAll);
}

bool TDBGridGdImportAsText::NextInputChar(char& C) {
  if (Stream()->Position() >= FEnd) return false;
  Stream()->ReadBuffer(&C, 1);
  if (C != '\0') return true;
  // A zero byte moves the position to FEnd, so every later read reports the end.
  Stream()->SetPosition(FEnd);
  return false;
}

// The states are 0 for an ordinary character (kept in FPreviousChar), 1 for TAB, 2 for CR LF and 3
// for the end. A CR that is not followed by LF throws.
int TDBGridGdImportAsText::CheckState() {
  char c = 0;
  if (!NextInputChar(c)) {
    SetInputEnded();
    return 3;
  }
  FPreviousChar = c;
  if (c == '\t') return 1;
  if (c == '\r') {
    char next = 0;
    if (!NextInputChar(next) || next != '\n')
      throw Exception(std::string("TDBGridGdImportAsText.CheckState: ") + gdtexts::InvalidTextFormat);
    return 2;
  }
  return 0;
}

int TDBGridGdImportAsText::NextInputText(std::string& Text) {
  // The text starts with the character the previous CheckState already read.
  Text.assign(1, FPreviousChar);
  int state;
  while ((state = CheckState()) == 0) Text += FPreviousChar;
  // After a TAB, the next character's state is returned. For "ab\tc", "ab" comes back with state
  // 0, and 'c' is already held.
  return state == 1 ? CheckState() : state;
}

void TDBGridGdImportAsText::ReadPrefix() { FPreviousState = CheckState(); }

void TDBGridGdImportAsText::TakeRecordRow(const TColumnsGdList& Columns) {
  // Once the input has ended, the record is left as it is.
  if (FPreviousState == 3) return;
  size_t next = 0;
  while (FPreviousState == 0 || FPreviousState == 1) {
    std::string value;
    // State 1 here means a TAB right after a separator, so the cell is empty. For example, "\t\tx"
    // fills "", "" and "x".
    if (FPreviousState == 1)
      FPreviousState = CheckState();
    else
      FPreviousState = NextInputText(value);
    // Cells beyond the import columns are read and dropped.
    if (next < Columns.size()) WriteValue(Columns[next], value, true);
    ++next;
  }
  // Moves past CR LF to the first character of the next line.
  if (FPreviousState == 2) FPreviousState = CheckState();
}

// ---- the binary reader ----

void TDBGridGdImportAsVCLDBIF::FormatError() const {
  throw Exception(std::string("TDBGridGdImportAsVCLDBIF.ReadPrefix: ") + gdtexts::InvalidBinaryFormat);
}

void TDBGridGdImportAsVCLDBIF::ReadExactly(void* Buffer, int64_t Count) {
  // A short read, such as at the end of the stream, is a format error.
  if (Stream()->Read(Buffer, Count) != Count) FormatError();
}

// These are reset on every read, including the "ignore all" choice.
void TDBGridGdImportAsVCLDBIF::ReadGridFromStream(TStream* Stream, bool IsImportAll) {
  FSkipAllErrors = false;
  FHeaderHasNames = false;
  FHeaderColumnNames.clear();
  FPendingValue = Variant();
  TDBGridGdImport::ReadGridFromStream(Stream, IsImportAll);
}

void TDBGridGdImportAsVCLDBIF::ReadPrefix() {
  unsigned char header[12];
  // The version byte at offset 7 is not checked; the count is at offsets 8 to 11.
  ReadExactly(header, 12);
  if (std::memcmp(header, GridBinaryFormatName, 7) != 0) FormatError();
  FColumnCount = grid::Int32At(header + 8);
  // Each entry takes at least two bytes: a count the rest cannot hold is refused before
  // anything is allocated for it.
  if (FColumnCount < 0 || FColumnCount > (Stream()->Size() - Stream()->Position()) / 2) FormatError();
  FHeaderColumnNames.reserve(FColumnCount);
  for (int i = 0; i < FColumnCount; ++i) {
    TColumnEntry entry;
    unsigned char flag = 0;
    ReadExactly(&flag, 1);
    entry.Visible = flag != 0;
    for (char c = 0;;) {
      ReadExactly(&c, 1);
      if (c == '\0') break;
      entry.Name += c;
    }
    if (!entry.Name.empty()) FHeaderHasNames = true;
    FHeaderColumnNames.push_back(std::move(entry));
  }
  // The first cell's value is read ahead and held in FPendingValue until TakeDataCell uses it.
  ReadNextValue();
  // Cells without columns would never be taken: no record could end.
  if (FColumnCount == 0 && !InputEnded()) FormatError();
}

void TDBGridGdImportAsVCLDBIF::ReadNextValue() {
  if (InputEnded()) return;
  unsigned char tag = 0;
  ReadExactly(&tag, 1);
  // Tags 0 and 1 leave the value empty, so its cell is skipped. Tag 2 clears the field. Tags 5 and
  // 6 both become a string.
  FPendingValue = Variant();
  switch (tag) {
    case 0: SetInputEnded(); break;
    case 1: break;
    case 2: FPendingValue = Variant::Null(); break;
    case 3: {
      unsigned char bytes[4];
      ReadExactly(bytes, 4);
      FPendingValue = grid::Int32At(bytes);
      break;
    }
    case 4: {
      double value = 0;
      ReadExactly(&value, 8);
      FPendingValue = value;
      break;
    }
    case 5:
    case 6: {
      unsigned char bytes[4];
      ReadExactly(bytes, 4);
      const int32_t length = grid::Int32At(bytes);
      // The length is checked against the bytes left before anything is allocated.
      if (length < 0 || length > Stream()->Size() - Stream()->Position()) FormatError();
      std::string text(static_cast<size_t>(length), '\0');
      ReadExactly(text.data(), length);
      FPendingValue = std::move(text);
      break;
    }
    default: FormatError();
  }
}

void TDBGridGdImportAsVCLDBIF::TakeRecordRow(const TColumnsGdList& Columns) {
  // Every record takes FColumnCount cells, however many import columns there are. For example,
  // with 3 header columns and 2 import columns, the third value is read and dropped; extra import
  // columns are left untouched.
  for (int i = 0; i < FColumnCount; ++i) TakeDataCell(i < static_cast<int>(Columns.size()) ? Columns[i] : nullptr);
}

void TDBGridGdImportAsVCLDBIF::TakeDataCell(TColumnGd* Column) {
  // Writes the held value, then reads the next one ahead.
  if (!VarIsEmpty(FPendingValue) && Column) WriteValue(Column, FPendingValue, false);
  ReadNextValue();
}
