#pragma once
// Exchanging a grid's records: the exporters that write the selected records (or all of
// them) as tab-separated text, CSV, an RTF table or the binary grid format "VCLDBIF"; the
// importers that read text and "VCLDBIF" back into the records and columns the selection
// names; and the grid's clipboard actions built on them: copy (the four formats at once),
// paste (the binary format first, else text), cut and delete.
// DBGridGdImpExp.cpp holds the export framework, the text formats and the clipboard;
// DBGridGdImpExpRTF.cpp the RTF writer; DBGridGdImpExpBinary.cpp the binary format and the
// import framework with its readers.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "grid/DBGridGd.h"
#include "grid/base/GdPlatform.h"
#include "platform/classes/StringList.h"

// The clipboard formats a grid copy places besides Unicode text.
inline constexpr const char* GridBinaryFormatName = "VCLDBIF";
inline constexpr const char* CsvFormatName = "Csv";
inline constexpr const char* RtfFormatName = "Rich Text Format";
UINT CF_VCLDBIF();
UINT CF_CSV();
UINT CF_RTF();

// The CSV cell separator new CSV exporters take.
inline char CsvSeparatorDefault = ';';

// ---- export ----

// Writes the grid's selected records (all of them when asked) through the Emit operations,
// which the formats override: the document's start, a title row, one row per record, one row
// per footer row, the document's end. Sum and count footers are computed over the exported
// records.
class TDBGridGdExport {
 public:
  explicit TDBGridGdExport(TCustomDBGridGd* Grid);
  virtual ~TDBGridGdExport();
  TDBGridGdExport(const TDBGridGdExport&) = delete;
  TDBGridGdExport& operator=(const TDBGridGdExport&) = delete;

  // The selection's records and columns (gstAll with IsExportAll); a grid without a selection
  // writes nothing at all. The data set's controls are disabled and the grid's screen position
  // restored afterwards, also after an exception.
  virtual void WriteGridToStream(TStream* Stream, bool IsExportAll);
  // Creates (or empties) the file and writes to it.
  void WriteGridToFile(const std::string& FileName, bool IsExportAll);

  TCustomDBGridGd* Grid() const { return FGrid; }
  const TColumnsGdList& ExportColumns() const { return FExportColumns; }
  // The sum or count of footer row Row under exported column Index, in ten-thousandths.
  int64_t ExportFooterTotal(int Row, int Index) const;

 protected:
  virtual void EmitDocumentStart() {}
  virtual void EmitDocumentEnd() {}
  virtual void EmitTitleRow(const TColumnsGdList&) {}
  // Fills the cell parameters of each column (the grid's and the column's cell events have
  // their say) and hands them to EmitDataCell.
  virtual void EmitRecordRow(const TColumnsGdList& Columns);
  virtual void EmitDataCell(TColumnGd*, TColCellParamsGd&) {}
  // What EmitDataCell reads of the cell parameters besides font, colour and alignment: a
  // format that reads less is spared the work of the rest while no cell event looks at them
  // (the parameters it does not read are then empty).
  struct TCellNeeds {
    bool Text = true;
    bool ImageAndCheck = true;
  };
  virtual TCellNeeds CellNeeds() const { return {}; }
  // Each column's footer of FooterRow with its text (sums and counts over the exported rows).
  virtual void EmitFooterRow(const TColumnsGdList& Columns, int FooterRow);
  virtual void EmitFooterCell(int, int, const std::string&, TAlignment, TColor, TFont*, TColumnGd*) {}

  // The text of a sum or count footer over the exported rows.
  std::string ExportedFooterText(int FooterRow, int Index);
  // The cell parameters EmitRecordRow filled for the cell being emitted.
  TColCellParamsGd& CellParams() { return FCellParams; }
  TStream* Stream() const { return FStream; }
  void Write(std::string_view Bytes);

 private:
  // What each exported column's cells share: taken once per export.
  struct TColumnFormat {
    TColumnGd* Column = nullptr;
    std::unique_ptr<TFont> Font;
    TColor Background = clWindow;
    TAlignment Alignment = taLeftJustify;
    bool ReadOnly = false;
  };
  void PrepareColumnFormats();
  void RunExport(TDBGridGdSelectionType Selection);
  void AddFooterTotals();
  TField* FooterField(int FooterRow, int Index) const;
  TCustomDBGridGd* FGrid;
  TStream* FStream = nullptr;
  TColumnsGdList FExportColumns;
  std::vector<int64_t> FExportFooterTotals;
  TColCellParamsGd FCellParams;
  std::unique_ptr<TFont> FCellFont;
  std::vector<TColumnFormat> FColumnFormats;
};

// Tab-separated text: lines joined by CR LF (none after the last), cells by TAB, texts as they
// are.
class TDBGridGdExportAsText : public TDBGridGdExport {
 public:
  using TDBGridGdExport::TDBGridGdExport;
  void WriteGridToStream(TStream* Stream, bool IsExportAll) override;

 protected:
  void EmitTitleRow(const TColumnsGdList& Columns) override;
  void EmitRecordRow(const TColumnsGdList& Columns) override;
  void EmitDataCell(TColumnGd* Column, TColCellParamsGd& Params) override;
  void EmitFooterRow(const TColumnsGdList& Columns, int FooterRow) override;
  void EmitFooterCell(int DataCol, int Row, const std::string& Text, TAlignment Alignment, TColor Background,
                      TFont* Font, TColumnGd* Column) override;
  virtual void MarkRecordStart();
  virtual void MarkCellStart();
  // How a text goes out: as it is here, quoted in CSV.
  virtual void WriteText(const std::string& Text) { Write(Text); }
  virtual char CellSeparator() const { return '\t'; }
  TCellNeeds CellNeeds() const override { return {true, false}; }

 private:
  bool FFirstRec = true;
  bool FFirstCell = true;
};

// CSV: as text, every text in double quotes (quotes inside doubled), cells separated by
// CsvSeparator.
class TDBGridGdExportAsCSV : public TDBGridGdExportAsText {
 public:
  using TDBGridGdExportAsText::TDBGridGdExportAsText;
  char CsvSeparator() const { return FCsvSeparator; }
  void SetCsvSeparator(char Value) { FCsvSeparator = Value; }

 protected:
  void WriteText(const std::string& Text) override;
  char CellSeparator() const override { return FCsvSeparator; }

 private:
  char FCsvSeparator = CsvSeparatorDefault;
};

// An RTF table: a title row (or one row per level of a multi-level header), a row per record
// and per footer row, with the grid's fonts, colours, alignments and column widths.
class TDBGridGdExportAsRTF : public TDBGridGdExport {
 public:
  using TDBGridGdExport::TDBGridGdExport;
  void WriteGridToStream(TStream* Stream, bool IsExportAll) override;
  // The RTF index of a colour (system colours resolved), added when new.
  int ColorTableIndex(TColor Color);
  // The RTF index of a font name (case-insensitive), added when new.
  int GetFontIndex(const std::string& Name);

 protected:
  void EmitDocumentEnd() override;
  void EmitTitleRow(const TColumnsGdList& Columns) override;
  void EmitRecordRow(const TColumnsGdList& Columns) override;
  void EmitDataCell(TColumnGd* Column, TColCellParamsGd& Params) override;
  void EmitFooterRow(const TColumnsGdList& Columns, int FooterRow) override;
  void EmitFooterCell(int DataCol, int Row, const std::string& Text, TAlignment Alignment, TColor Background,
                      TFont* Font, TColumnGd* Column) override;
  TCellNeeds CellNeeds() const override { return {true, false}; }

 private:
  // One cell's definition ("\clbrdr…", shading, right edge) or paragraph format ("\pard\intbl{"
  // up to the blank before the text) as last written in a place of the row, with what it was
  // made from: a column's cells mostly look alike, so a place writes its format once and then
  // reuses it while nothing changes.
  struct TCellDef {
    TColumnGd* Column = nullptr;
    int Twips = 0;
    TColor Shading = clNone;
    int Edge = -1;
    int Sides = -1;
    std::string Bytes;
  };
  struct TCellFormat {
    bool Valid = false;
    TAlignment Alignment = taLeftJustify;
    int Size = 0;
    TFontStyles Style;
    std::string FontName;
    TColor FontColor = clNone;
    TColor Background = clNone;
    std::string Bytes;
  };
  // A row is gathered as its cell definitions and its cell paragraphs, then written whole.
  void BeginRow();
  void AddCellDef(TColumnGd* Column, TColor Shading, bool Left, bool Top, bool Right, bool Bottom);
  // A cell's paragraph: "\pard\intbl{", the alignment, margins, font and colours, the text.
  void AddCellText(TAlignment Alignment, TFont* Font, const std::string& Text, TColor Background);
  void EndRow();
  // The font and colour words of PutText up to its blank.
  void AppendTextFormat(std::string& Out, TFont* Font, TColor Background);
  void WriteMultiTitle(const TColumnsGdList& Columns);
  int PixelsPerInch() const;
  std::vector<COLORREF> FColors;
  std::unordered_map<TColor, int> FColorIndexes;
  std::vector<std::string> FFonts;
  std::string FLastFontName;
  int FLastFontIndex = -1;
  std::string FMargin;
  std::string FDefs;
  std::string FTexts;
  std::vector<TCellDef> FCellDefs;
  std::vector<TCellFormat> FCellFormats;
  size_t FCell = 0;
  int FEdge = 0;
  int FPixelsPerInch = 96;
};

// The binary grid format: "VCLDBIF", version 1, the column count and entries, then one
// tagged value per cell (0 end, 1 unassigned, 2 Null, 3 integer, 4 double, 5 text, 6 bytes).
class TDBGridGdExportAsVCLDBIF : public TDBGridGdExport {
 public:
  using TDBGridGdExport::TDBGridGdExport;

 protected:
  void EmitDocumentStart() override;
  void EmitDocumentEnd() override;
  void EmitDataCell(TColumnGd* Column, TColCellParamsGd& Params) override;
  // The cells' values come from their fields.
  TCellNeeds CellNeeds() const override { return {false, false}; }
};

// ---- import ----

// Reads records into the grid where its selection says: with none, from the current cell on
// (appending what is left when the grid allows appends); else the selected rows, rectangle,
// columns or everything. A value a field refuses asks whether to ignore the error (Yes),
// stop (No, silently) or ignore all (All).
class TDBGridGdImport {
 public:
  explicit TDBGridGdImport(TCustomDBGridGd* Grid) : FGrid(Grid) {}
  virtual ~TDBGridGdImport() = default;
  TDBGridGdImport(const TDBGridGdImport&) = delete;
  TDBGridGdImport& operator=(const TDBGridGdImport&) = delete;

  virtual void ReadGridFromStream(TStream* Stream, bool IsImportAll);
  void ReadGridFromFile(const std::string& FileName, bool IsImportAll);
  TCustomDBGridGd* Grid() const { return FGrid; }
  const TColumnsGdList& ImportColumns() const { return FImportColumns; }
  bool InputEnded() const { return FInputEnded; }

 protected:
  virtual void ReadPrefix() {}
  virtual void TakeDocumentEnd() {}
  virtual void TakeRecordRow(const TColumnsGdList& Columns);
  virtual void TakeDataCell(TColumnGd*) {}
  // Writes Value into Column's field (or a lookup column's key field) when it may be
  // modified; AsText sets the field's text (through a lookup or the pick list), else its value.
  void WriteValue(TColumnGd* Column, const Variant& Value, bool AsText);
  TStream* Stream() const { return FStream; }
  void SetInputEnded() { FInputEnded = true; }
  bool FSkipAllErrors = false;

 private:
  void InsertRemaining(bool AppendMode);
  void WriteText(TColumnGd* Column, TField* Field, const std::string& Text);
  TCustomDBGridGd* FGrid;
  TStream* FStream = nullptr;
  TColumnsGdList FImportColumns;
  bool FInputEnded = false;
};

// Tab-separated text: TAB between cells, CR LF between lines; the last byte is the text's
// terminating zero and is not read.
class TDBGridGdImportAsText : public TDBGridGdImport {
 public:
  using TDBGridGdImport::TDBGridGdImport;
  void ReadGridFromStream(TStream* Stream, bool IsImportAll) override;

 protected:
  void ReadPrefix() override;
  void TakeRecordRow(const TColumnsGdList& Columns) override;

 private:
  bool NextInputChar(char& C);
  int CheckState();
  int NextInputText(std::string& Text);
  int64_t FEnd = 0;
  char FPreviousChar = 0;
  int FPreviousState = 3;
};

// The binary grid format.
class TDBGridGdImportAsVCLDBIF : public TDBGridGdImport {
 public:
  using TDBGridGdImport::TDBGridGdImport;
  void ReadGridFromStream(TStream* Stream, bool IsImportAll) override;
  struct TColumnEntry {
    bool Visible = false;
    std::string Name;
  };
  const std::vector<TColumnEntry>& HeaderColumnNames() const { return FHeaderColumnNames; }
  bool HeaderHasNames() const { return FHeaderHasNames; }

 protected:
  void ReadPrefix() override;
  void TakeRecordRow(const TColumnsGdList& Columns) override;
  void TakeDataCell(TColumnGd* Column) override;

 private:
  void ReadNextValue();
  void ReadExactly(void* Buffer, int64_t Count);
  [[noreturn]] void FormatError() const;
  int FColumnCount = 0;
  std::vector<TColumnEntry> FHeaderColumnNames;
  bool FHeaderHasNames = false;
  Variant FPendingValue;
};

template <class TExport>
void ExportGridToStream(TCustomDBGridGd* Grid, TStream* Stream, bool IsExportAll) {
  TExport exporter(Grid);
  exporter.WriteGridToStream(Stream, IsExportAll);
}
template <class TImport>
void ImportGridFromStream(TCustomDBGridGd* Grid, TStream* Stream, bool IsImportAll) {
  TImport importer(Grid);
  importer.ReadGridFromStream(Stream, IsImportAll);
}

// ---- the grid's clipboard actions ----
// Places Unicode text, "Csv", "Rich Text Format" and "VCLDBIF" in that order, the clipboard
// opened once.
void CopyGridSelectionToClipboard(TCustomDBGridGd* Grid, bool IsAll);
// Imports "VCLDBIF" when the clipboard holds it, else its text.
void PasteGridFromClipboard(TCustomDBGridGd* Grid, bool IsAll);
void CutGridSelection(TCustomDBGridGd* Grid, bool IsAll);
// Deletes the selected records, or clears the selected cells of a rectangle or columns,
// after the question dgConfirmDelete asks for.
void DeleteGridSelection(TCustomDBGridGd* Grid, bool IsAll);
// The grid's edit action hook (grid::EditActionProc): copy, cut, paste or delete.
void RunGridEditAction(TCustomDBGridGd* Grid, TDBGridGdEditAction Action);
