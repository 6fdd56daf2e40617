// Exporting a grid's selection as text, CSV, RTF and "VCLDBIF" (each format's bytes), the four
// clipboard blocks of a copy, paste from either format, malformed binary streams, the cell
// error question, the delete questions, and a round trip of every encodable type.
#include "grid/DBGridGdImpExp.h"

#include <gtest/gtest.h>

#include <cstring>

#include "grid/base/PropFilerGd.h"
#include "platform/os/Clipboard.h"
#include "tests/grid/GridFixture.h"
#include "tests/support/ClipboardText.h"
#include "tests/support/ScriptedAnswers.h"

namespace {

using gridtest::GridTest;

// Copies V's four bytes in the machine's own byte order, so the binary fixtures below hold counts
// and lengths exactly as the exporter writes them on this platform; Int32(2) gives the four bytes
// of the value 2 and no terminator.
std::string Int32(int32_t V) {
  std::string s(4, '\0');
  std::memcpy(s.data(), &V, 4);
  return s;
}
// A literal with its zero bytes, without the terminator.
template <size_t N>
std::string Lit(const char (&Text)[N]) {
  // N counts the terminator the compiler adds, so N - 1 keeps every byte of the literal, embedded
  // zeros included, while a plain const char* constructor would stop at the first zero; Lit("a\0")
  // is two bytes long.
  return std::string(Text, N - 1);
}

class ImpExpTest : public GridTest {
 protected:
  // GridTest(3) gives three records, which the expected exports show as ids 1 to 3 named row1 to
  // row3; every test here starts from that state.
  ImpExpTest() : GridTest(3) {
    // Emptying the clipboard before and after each test keeps a block left by one test from being
    // read by the next test's paste or format checks.
    os::ResetClipboard();
    // Two columns: id and name.
    Grid->Columns()->Add()->SetFieldName("id");
    Grid->Columns()->Add()->SetFieldName("name");
    // Letting the message loop run makes the grid take in the two new columns before any test
    // selects or exports.
    App.ProcessMessages();
  }
  ~ImpExpTest() override { os::ResetClipboard(); }
  // A message box no test expects fails the test instead of waiting for a click.
  test::TScriptedAnswers Unexpected;

  template <class TExport>
  std::string Export(bool All = false) {
    // Exports the selection, or every record when All is true, into a fresh memory stream and
    // returns its bytes unchanged, zeros included, so each format can be compared byte for byte.
    TMemoryStream stream;
    ExportGridToStream<TExport>(Grid, &stream, All);
    return std::string(static_cast<const char*>(stream.Memory()), static_cast<size_t>(stream.Size()));
  }
  template <class TImport>
  void Import(const std::string& Bytes, bool All = false) {
    TMemoryStream stream;
    // An empty Bytes writes nothing and leaves an empty stream, which is how the "empty" malformed
    // case reaches the importer.
    if (!Bytes.empty()) stream.WriteBuffer(Bytes.data(), static_cast<int64_t>(Bytes.size()));
    // WriteBuffer leaves the position at the end, so rewinding is needed or the importer would
    // find nothing left to read.
    stream.SetPosition(0);
    ImportGridFromStream<TImport>(Grid, &stream, All);
  }
  void SelectRow(int RecNo) {
    // Moves to the record and marks it selected; calls add up, so two calls leave two rows
    // selected.
    Table.SetRecNo(RecNo);
    Grid->SelectedRows()->SetCurrentRowSelected(true);
  }
  std::string Names() {
    // Walks from the first record to Eof and appends each name with a comma: untouched rows read
    // "row1,row2,row3," and an empty name shows as a bare comma. The table is left at Eof.
    std::string names;
    Table.First();
    while (!Table.Eof()) {
      names += Table.FieldByName("name")->AsString() + ",";
      Table.Next();
    }
    return names;
  }
  // The clipboard block of Format as bytes.
  static std::string Block(UINT Format) {
    std::string bytes;
    // When the clipboard cannot be opened, or the format is absent, the block reads as an empty
    // string.
    if (!OpenClipboard(nullptr)) return bytes;
    if (HANDLE mem = GetClipboardData(Format)) {
      // The whole global block is copied, so the zeros that end a text block are part of the bytes
      // compared.
      bytes.assign(static_cast<const char*>(GlobalLock(mem)), GlobalSize(mem));
      GlobalUnlock(mem);
    }
    CloseClipboard();
    return bytes;
  }
};

// With nothing selected and All false, text, CSV and binary write nothing, while RTF still writes
// its frame with the colour table and an empty font table; All true writes the titles and every
// record.
TEST_F(ImpExpTest, WithoutASelectionNothingIsExportedUnlessAll) {
  EXPECT_EQ(Export<TDBGridGdExportAsText>(), "");
  EXPECT_EQ(Export<TDBGridGdExportAsCSV>(), "");
  EXPECT_EQ(Export<TDBGridGdExportAsVCLDBIF>(), "");
  EXPECT_EQ(Export<TDBGridGdExportAsRTF>(),
            "{\\rtf0\\ansi\r\n{\\colortbl\\red0\\green0\\blue0;\\red255\\green255\\blue255;\\red212\\green208\\blue200;}"
            "\r\n{\\fonttbl}\r\n}");
  EXPECT_EQ(Export<TDBGridGdExportAsText>(true), "id\tname\r\n1\trow1\r\n2\trow2\r\n3\trow3");
}

TEST_F(ImpExpTest, TextAndCsvOfSelectedRows) {
  SelectRow(2);
  EXPECT_EQ(Export<TDBGridGdExportAsText>(), "id\tname\r\n2\trow2");
  Table.SetRecNo(3);
  Table.Edit();
  Table.FieldByName("name")->SetAsString("say \"hi\"");
  Table.Post();
  SelectRow(3);
  Table.SetRecNo(1);
  Table.Edit();
  Table.FieldByName("name")->SetAsString("");
  Table.Post();
  SelectRow(1);
  // Rows were selected as 2, 3, then 1, yet the CSV lists them 1, 2, 3; every value is quoted,
  // fields split by semicolons, the empty name becomes "" and the inner quotes are doubled.
  EXPECT_EQ(Export<TDBGridGdExportAsCSV>(),
            "\"id\";\"name\"\r\n\"1\";\"\"\r\n\"2\";\"row2\"\r\n\"3\";\"say \"\"hi\"\"\"");
  // without titles
  Grid->SetOptions(Grid->Options() - TDBGridOptions{dgTitles});
  // Without dgTitles the header line is gone; the empty name leaves a trailing tab, and text
  // writes the quotes as they are.
  EXPECT_EQ(Export<TDBGridGdExportAsText>(), "1\t\r\n2\trow2\r\n3\tsay \"hi\"");
}

// 3e9 is above the 32-bit signed maximum of 2147483647; with an image list on the column the CSV
// still writes the number in full and the binary export still produces bytes.
TEST_F(ImpExpTest, ANumberBeyondTheImageIndexRangeIsExported) {
  TCustomImageList images(Form.get());
  TDBGridColumnGd* price = Grid->Columns()->Add();
  price->SetFieldName("price");
  price->SetImageList(&images);
  price->SetShowImageAndText(true);
  price->OnGetCellParams = [](TObject*, bool, TColCellParamsGd*) {};  // the cell's every parameter is read
  Table.First();
  Table.Edit();
  Table.FieldByName("price")->SetAsFloat(3e9);
  Table.Post();
  const std::string firstRows = "\"id\";\"name\";\"price\"\r\n\"1\";\"row1\";\"3000000000\"\r\n";
  EXPECT_EQ(Export<TDBGridGdExportAsCSV>(true).substr(0, firstRows.size()), firstRows);
  EXPECT_NE(Export<TDBGridGdExportAsVCLDBIF>(true), "");
}

// A column's own cell event shapes what its cells export, with or without the grid's, and sees
// the cell's text and state also where the format itself reads only the field.
TEST_F(ImpExpTest, AColumnsCellEventShapesItsExportedCells) {
  std::vector<std::string> seen;
  // Records each text handed in, marked when the checkbox state is grayed, and wraps the text in
  // angle brackets only outside edit mode, so the text export shows whether the column's event
  // shaped its cells.
  Grid->Columns()->Items(1)->OnGetCellParams = [&seen](TObject*, bool EditMode, TColCellParamsGd* Params) {
    seen.push_back(Params->Text + (Params->CheckboxState == cbGrayed ? " grayed" : ""));
    if (!EditMode) Params->Text = "<" + Params->Text + ">";
  };
  EXPECT_EQ(Export<TDBGridGdExportAsText>(true), "id\tname\r\n1\t<row1>\r\n2\t<row2>\r\n3\t<row3>");
  seen.clear();
  Export<TDBGridGdExportAsVCLDBIF>(true);
  // The binary export also calls the column's event once for each of the three records, with the
  // plain text and a grayed checkbox state; only those calls are checked here, not the written
  // bytes.
  EXPECT_EQ(seen, (std::vector<std::string>{"row1 grayed", "row2 grayed", "row3 grayed"}));
}

TEST_F(ImpExpTest, FooterTotalsCoverTheExportedRowsSkippingNull) {
  Grid->Columns()->Add()->SetFieldName("price");
  Grid->SetFooterRowCount(1);
  Grid->Columns()->Items(0)->Footer()->SetValueType(fvtCount);
  Grid->Columns()->Items(2)->Footer()->SetValueType(fvtSum);
  Table.SetRecNo(2);
  Table.Edit();
  // Clearing row 2's price makes it Null: the sum skips it while the count still covers both
  // selected rows.
  Table.FieldByName("price")->Clear();
  Table.Post();
  SelectRow(2);
  SelectRow(3);
  // 4.5 from row 3 alone (row 2's price is Null); two rows counted.
  EXPECT_EQ(Export<TDBGridGdExportAsText>(), "id\tname\tprice\r\n2\trow2\t\r\n3\trow3\t4.5\r\n2\t\t4.5");
  TDBGridGdExportAsText exporter(Grid);
  TMemoryStream stream;
  exporter.WriteGridToStream(&stream, true);
  // Reading the totals back after a run with All true: three records give 30000 for the count
  // column, and a price sum of 6 gives 60000, so each total comes back as ten thousand times its
  // value.
  EXPECT_EQ(exporter.ExportFooterTotal(0, 0), 30000);
  EXPECT_EQ(exporter.ExportFooterTotal(0, 2), 60000);  // 1.5 + 4.5
}

// The grid's OnGetFooterParams has the last word on an exported footer's text, alignment,
// background and font; the footer's own font stays untouched.
TEST_F(ImpExpTest, GetFooterParamsChangesTheExportedFooter) {
  // Captures each footer cell the exporter emits as "col/row text alignment background fontcolour"
  // instead of writing it, so every parameter the handler touched can be compared.
  struct TFooterSpy : TDBGridGdExport {
    using TDBGridGdExport::TDBGridGdExport;
    std::vector<std::string> Cells;
    void EmitFooterCell(int DataCol, int Row, const std::string& Text, TAlignment Alignment, TColor Background,
                        TFont* Font, TColumnGd*) override {
      Cells.push_back(std::to_string(DataCol) + "/" + std::to_string(Row) + " " + Text + " " +
                      std::to_string(Alignment) + " " + std::to_string(Background) + " " +
                      std::to_string(Font->Color()));
    }
  };
  Grid->SetFooterRowCount(1);
  Grid->Columns()->Items(0)->Footer()->SetValueType(fvtCount);
  Grid->Columns()->Items(1)->Footer()->SetAlignment(taCenter);
  Grid->Columns()->Items(1)->Footer()->SetColor(clBlack);
  std::vector<std::string> seen;
  // Checks it receives the grid, the column that matches DataCol and an empty draw state, logs the
  // incoming text, then rewrites text, alignment, background and font colour for column 1 only.
  Grid->OnGetFooterParams = [&](TObject* Sender, int DataCol, int Row, TColumnGd* Column, TFont* AFont,
                                TColor& Background, TAlignment& Alignment, TGridDrawState State, std::string& Text) {
    EXPECT_EQ(Sender, Grid);
    EXPECT_EQ(Column, Grid->Columns()->Items(DataCol));
    EXPECT_TRUE(State.Empty());
    seen.push_back(std::to_string(DataCol) + "/" + std::to_string(Row) + " " + Text);
    if (DataCol != 1) return;
    Text = "total";
    Alignment = taRightJustify;
    Background = clRed;
    AFont->SetColor(clBlue);
  };
  SelectRow(1);
  SelectRow(2);
  TFooterSpy spy(Grid);
  TMemoryStream stream;
  spy.WriteGridToStream(&stream, false);
  // Column 0 counts the two exported rows; column 1 is restyled by the handler.
  EXPECT_EQ(seen, (std::vector<std::string>{"0/0 2", "1/0 "}));
  // Column 0 is left alone by the handler, so its emitted background and font colour must equal
  // the footer's own settings.
  const std::string left = std::to_string(Grid->Columns()->Items(0)->Footer()->Color()) + " " +
                           std::to_string(Grid->Columns()->Items(0)->Footer()->Font()->Color());
  EXPECT_EQ(spy.Cells, (std::vector<std::string>{
                           "0/0 2 " + std::to_string(Grid->Columns()->Items(0)->Footer()->Alignment()) + " " + left,
                           "1/0 total " + std::to_string(taRightJustify) + " " + std::to_string(clRed) + " " +
                               std::to_string(clBlue)}));
  EXPECT_NE(Grid->Columns()->Items(1)->Footer()->Font()->Color(), clBlue);
  // The text format writes the handler's text.
  EXPECT_EQ(Export<TDBGridGdExportAsText>(), "id\tname\r\n1\trow1\r\n2\trow2\r\n2\ttotal");
}

TEST_F(ImpExpTest, RectangleAndColumnSelections) {
  Table.SetRecNo(2);
  // Two MarkSelected calls on data column 1, the second with true, span records 2 and 3 and make a
  // rectangle of the name column alone; the column selection after it exports that column for
  // every record.
  Grid->Selection()->Rect()->MarkSelected(1, Table.Bookmark(), false);
  Table.SetRecNo(3);
  Grid->Selection()->Rect()->MarkSelected(1, Table.Bookmark(), true);
  ASSERT_EQ(Grid->Selection()->SelectionType(), gstRectangle);
  EXPECT_EQ(Export<TDBGridGdExportAsText>(), "name\r\nrow2\r\nrow3");
  Grid->Selection()->Clear();
  Grid->Selection()->Columns()->Add(Grid->Columns()->Items(1));
  Grid->Selection()->SetSelectionKind(gstColumns);
  EXPECT_EQ(Export<TDBGridGdExportAsText>(), "name\r\nrow1\r\nrow2\r\nrow3");
}

TEST_F(ImpExpTest, BinaryBytesOfOneRow) {
  SelectRow(1);
  // Assembled from Int32 and Lit so the embedded zeros and four-byte counts match the exporter's
  // output byte for byte for one selected row of two columns.
  const std::string expected = std::string("VCLDBIF\x01", 8) + Int32(2) + Lit("\x01\x00\x01\x00") + "\x03" +
                               Int32(1) + "\x05" + Int32(4) + "row1" + Lit("\x00");
  EXPECT_EQ(Export<TDBGridGdExportAsVCLDBIF>(), expected);
}

TEST_F(ImpExpTest, RtfBytesOfOneRow) {
  Grid->Columns()->Items(1)->SetVisible(false);
  // In the expected document this width of 96 appears as \cellx1440, the size 9 as \fs18, bold and
  // italic as \b\i, and Tahoma as font 0 in the font table.
  Grid->Columns()->Items(0)->SetWidth(96);
  TFont* font = Grid->Columns()->Items(0)->Font();
  font->SetSize(9);
  font->SetStyle({fsBold, fsItalic});
  font->SetName("Tahoma");
  Grid->SetOptions(Grid->Options() - TDBGridOptions{dgTitles});
  Grid->SetFlat(true);
  Table.SetRecNo(1);
  Table.Edit();
  Table.FieldByName("id")->SetAsInteger(7);
  Table.Post();
  SelectRow(1);
  EXPECT_EQ(Export<TDBGridGdExportAsRTF>(),
            "{\\rtf0\\ansi\r\n{\\colortbl\\red0\\green0\\blue0;\\red255\\green255\\blue255;\\red212\\green208\\blue200;}"
            "\r\n{\\fonttbl\\f0\\fnil Tahoma;}\r\n"
            "\\trowd\\trgaph40\r\n"
            "\\clbrdrl\\brdrs\\brdrcf0\r\n\\clbrdrt\\brdrs\\brdrcf0\r\n\\clbrdrb\\brdrs\\brdrcf0\r\n"
            "\\clbrdrr\\brdrs\\brdrcf0\r\n\\clshdng10000\\clcfpat1\\clcbpat1\\clshdng0\\cellx1440\r\n"
            "{\\trrh0\r\n"
            "\\pard\\intbl{\\qr\\sb12\\sa12\\fs18\\b\\i\\f0\\cf0\\cb1 7\\cell}\r\n"
            "\\pard\\intbl\\row}\r\n}");
}

// Texts and font names as readers take them back: braces and backslashes escaped, line
// breaks as "\line", every character above 127 as "\uN?" (beyond 16 bits as two units).
TEST_F(ImpExpTest, RtfEscapesTextsAndFontNamesForReaders) {
  // Each case pairs a stored name with the escaped run expected just before \cell}; the font name
  // set below must appear escaped in the font table in every case.
  struct Case {
    std::string Text, Written;
  } cases[] = {
      {"a{b}\\c 中", "a\\{b\\}\\\\c \\u20013?"},
      {"one\r\ntwo\nthree\rfour", "one\\line two\\line three\\line four"},
      {"\r\n\r\n", "\\line \\line "},
      {"é😀", "\\u233?\\u-10179?\\u-8704?"},
  };
  Grid->Columns()->Items(1)->Font()->SetName("宋体");
  for (const Case& c : cases) {
    Table.SetRecNo(1);
    Table.Edit();
    Table.FieldByName("name")->SetAsString(c.Text);
    Table.Post();
    SelectRow(1);
    const std::string rtf = Export<TDBGridGdExportAsRTF>();
    // The leading space anchors the match at the start of the cell's text, right after its format
    // words.
    EXPECT_NE(rtf.find(" " + c.Written + "\\cell}"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("\\fnil \\u23435?\\u20307?;"), std::string::npos) << rtf;
  }
}

// A column's cells write their format once and reuse it, yet a cell whose events change its
// colour, font or alignment gets its own, and the next cell the column's again.
TEST_F(ImpExpTest, RtfCellsFollowWhatTheirEventsChange) {
  // Three more records make six, and with titles off each gives one RTF table row, which the size
  // check below relies on.
  AddRows(3);
  Grid->Columns()->Items(0)->SetColor(clYellow);
  // Rows 2, 4 and 6 change one thing of each cell; the others show the columns' own.
  Grid->OnGetCellParams = [this](TObject*, TColumnGd* Column, TFont* Font, TColor& Background, TGridDrawState) {
    const bool first = Column->Index() == 0;
    switch (Table.RecNo()) {
      case 2: first ? void(Background = clRed) : Font->SetStyle({fsBold}); break;
      case 4: if (first) Font->SetColor(clRed); break;
      case 6: first ? Font->SetSize(12) : Font->SetName("Arial"); break;
      default: break;
    }
  };
  Grid->Columns()->Items(1)->OnGetCellParams = [this](TObject*, bool, TColCellParamsGd* Params) {
    if (Table.RecNo() == 4) Params->Alignment = taCenter;
  };
  Grid->SetOptions(Grid->Options() - TDBGridOptions{dgTitles});
  const std::string rtf = Export<TDBGridGdExportAsRTF>(true);
  // black, white, button face, yellow, red
  ASSERT_NE(rtf.find("\\red255\\green255\\blue0;\\red255\\green0\\blue0;}"), std::string::npos) << rtf;
  std::vector<std::string> rows;
  // Cuts the document into one string per table row, from each \trowd up to its own \row}.
  for (size_t at = rtf.find("\\trowd"); at != std::string::npos; at = rtf.find("\\trowd", at + 1))
    rows.push_back(rtf.substr(at, rtf.find("\\row}", at) - at));
  ASSERT_EQ(rows.size(), 6u);
  // Finds the Cell-th \clcfpat in the row, counting from zero, and returns its words up to the
  // next \cellx; for Cell 0 the loop runs once.
  const auto shading = [](const std::string& Row, size_t Cell) {
    size_t at = 0;
    for (size_t i = 0; i <= Cell; ++i) at = Row.find("\\clcfpat", at + 1);
    return Row.substr(at, Row.find("\\cellx", at) - at);
  };
  EXPECT_EQ(shading(rows[0], 0), "\\clcfpat3\\clcbpat3\\clshdng0");
  // Record 2's red background moves its first cell to colour 4, the second cell stays on white,
  // and record 3 goes back to the column's yellow.
  EXPECT_EQ(shading(rows[1], 0), "\\clcfpat4\\clcbpat4\\clshdng0");
  EXPECT_EQ(shading(rows[1], 1), "\\clcfpat1\\clcbpat1\\clshdng0");
  EXPECT_EQ(shading(rows[2], 0), "\\clcfpat3\\clcbpat3\\clshdng0");
  // The cell formats of an unchanged record: id right aligned on yellow, name left aligned on
  // white; the \f1 expected for record 6 shows that Arial got a second entry in the font table.
  const std::string plain[2] = {"{\\qr\\sb24\\sa24\\fs16\\f0\\cf0\\cb3 ", "{\\ql\\sb24\\sa24\\fs16\\f0\\cf0\\cb1 row"};
  const std::string cells[6][2] = {
      {plain[0] + "1", plain[1] + "1"},
      {"{\\qr\\sb24\\sa24\\fs16\\f0\\cf0\\cb4 2", "{\\ql\\sb24\\sa24\\fs16\\b\\f0\\cf0\\cb1 row2"},
      {plain[0] + "3", plain[1] + "3"},
      {"{\\qr\\sb24\\sa24\\fs16\\f0\\cf4\\cb3 4", "{\\qc\\sb24\\sa24\\fs16\\f0\\cf0\\cb1 row4"},
      {plain[0] + "5", plain[1] + "5"},
      {"{\\qr\\sb24\\sa24\\fs24\\f0\\cf0\\cb3 6", "{\\ql\\sb24\\sa24\\fs16\\f1\\cf0\\cb1 row6"},
  };
  for (size_t r = 0; r < 6; ++r)
    for (const std::string& cell : cells[r])
      EXPECT_NE(rows[r].find(cell + "\\cell}"), std::string::npos) << cell << "\n" << rows[r];
}

// The document goes where the stream stands, also behind what a memory stream held, and a
// file gets the same bytes; an export that fails leaves a memory stream as it was.
TEST_F(ImpExpTest, RtfGoesWhereTheStreamStandsAndAFailureLeavesItAsItWas) {
  // The reference document, written into an empty stream; the stream and the file below must both
  // reproduce it byte for byte.
  const std::string alone = Export<TDBGridGdExportAsRTF>(true);
  TMemoryStream stream;
  stream.WriteBuffer("head", 4);
  // The stream stands after "head", so the document has to follow those four bytes and leave the
  // position at the new end.
  ExportGridToStream<TDBGridGdExportAsRTF>(Grid, &stream, true);
  EXPECT_EQ(std::string(static_cast<const char*>(stream.Memory()), static_cast<size_t>(stream.Size())),
            "head" + alone);
  EXPECT_EQ(stream.Position(), stream.Size());

  const std::string path = App.PathInExeDir("grid.rtf");
  TDBGridGdExportAsRTF(Grid).WriteGridToFile(path, true);
  TFileStream file(path, fmOpenRead);
  std::string written(static_cast<size_t>(file.Size()), '\0');
  file.ReadBuffer(written.data(), file.Size());
  EXPECT_EQ(written, alone);

  // Cutting the stream back to "head" sets both size and position to 4 before the export that
  // fails.
  stream.SetSize(4);
  Grid->OnGetCellParams = [this](TObject*, TColumnGd*, TFont*, TColor&, TGridDrawState) {
    // Throwing at the second record fails the export partway through the records, so the checks
    // below show that size and position come back to 4.
    if (Table.RecNo() == 2) throw Exception("refused");
  };
  EXPECT_THROW(ExportGridToStream<TDBGridGdExportAsRTF>(Grid, &stream, true), Exception);
  EXPECT_EQ(stream.Size(), 4);
  EXPECT_EQ(stream.Position(), 4);
}

TEST_F(ImpExpTest, RtfMergesAMultiLevelHeader) {
  // With UseMultiTitle, captions split at | give a "Group" row above the leaf titles A and B, and
  // the RTF writes that group as its own table row.
  Grid->Columns()->Items(0)->Title()->SetCaption("Group|A");
  Grid->Columns()->Items(1)->Title()->SetCaption("Group|B");
  Grid->SetUseMultiTitle(true);
  App.ProcessMessages();
  SelectRow(1);
  const std::string rtf = Export<TDBGridGdExportAsRTF>();
  // The group's row: its cell has no right border, the blank cell beside it no left border.
  const size_t group = rtf.find("\\trowd");
  const std::string groupRow = rtf.substr(group, rtf.find("\\row}", group) - group);
  EXPECT_NE(groupRow.find(" Group\\cell}"), std::string::npos) << groupRow;
  EXPECT_NE(groupRow.find("\\pard\\intbl{\\qc\\cell}"), std::string::npos) << groupRow;
  const auto count = [&groupRow](const std::string& Word) {
    int n = 0;
    for (size_t at = groupRow.find(Word); at != std::string::npos; at = groupRow.find(Word, at + 1)) ++n;
    return n;
  };
  // Across the group row's two cells only the outer left and right edges get a side border, while
  // both cells keep a top border.
  EXPECT_EQ(count("\\clbrdrl"), 1);
  EXPECT_EQ(count("\\clbrdrr"), 1);
  EXPECT_EQ(count("\\clbrdrt"), 2);
  const size_t leafRow = rtf.find("\\trowd", group + 1);
  EXPECT_NE(rtf.find(" A\\cell}", leafRow), std::string::npos);
}

TEST_F(ImpExpTest, CopyPlacesFourBlocksInOrderEachTextEndingInOneZero) {
  SelectRow(1);
  CopyGridSelectionToClipboard(Grid, false);
  ASSERT_TRUE(OpenClipboard(nullptr));
  std::vector<UINT> formats;
  // Enumeration starts from 0, follows the order in which formats were placed and ends at 0; the
  // system may add synthesized formats after them, so only the first four are compared.
  for (UINT f = EnumClipboardFormats(0); f; f = EnumClipboardFormats(f)) formats.push_back(f);
  CloseClipboard();
  ASSERT_GE(formats.size(), 4u);
  EXPECT_EQ(std::vector<UINT>(formats.begin(), formats.begin() + 4),
            (std::vector<UINT>{CF_UNICODETEXT, CF_CSV(), CF_RTF(), CF_VCLDBIF()}));
  const std::string unicode = Block(CF_UNICODETEXT);
  std::string expectedUnicode;
  // Builds the UTF-16 form of the ASCII text by following each byte with a zero; two more zeros
  // make the one wide terminator.
  for (char c : std::string("id\tname\r\n1\trow1")) expectedUnicode += std::string{c, '\0'};
  EXPECT_EQ(unicode, expectedUnicode + std::string(2, '\0'));
  // The CSV block must end in exactly one zero byte, the one Lit keeps from the literal.
  EXPECT_EQ(Block(CF_CSV()), Lit("\"id\";\"name\"\r\n\"1\";\"row1\"\0"));
  const std::string rtf = Block(CF_RTF());
  EXPECT_EQ(rtf.substr(rtf.size() - 2), Lit("}\0"));
  const std::string binary = Block(CF_VCLDBIF());
  EXPECT_EQ(binary.back(), '\0');  // the end tag, no terminator after it
  // The clipboard's binary block must equal a plain export of the same selection, so copying adds
  // nothing to that format.
  EXPECT_EQ(binary, Export<TDBGridGdExportAsVCLDBIF>());
  EXPECT_EQ(test::ClipboardText(), "id\tname\r\n1\trow1");
}

TEST_F(ImpExpTest, PastePrefersTheBinaryFormatAndFillsFromTheCurrentColumn) {
  // three visible columns, the current one the second: a record's three cells go to the
  // second and third, the third cell is dropped
  Grid->Columns()->Add()->SetFieldName("price");
  // Assembled with Int32 and Lit so the stream matches the binary format exactly; it holds two
  // records of three cells, pasted from record 2 onward.
  const std::string binary = std::string("VCLDBIF\x01", 8) + Int32(3) + Lit("\x01\x00\x01\x00\x01\x00") +
                             "\x05" + Int32(1) + "a" + "\x04" + Lit("\x00\x00\x00\x00\x00\x00\x04\x40") +
                             "\x03" + Int32(9) + "\x05" + Int32(1) + "b" + Lit("\x02\x01\x00");
  Table.SetRecNo(2);
  // IndicatorOffset turns a data column into a grid column, so + 1 makes name the current column.
  Grid->SetCol(Grid->IndicatorOffset() + 1);
  Import<TDBGridGdImportAsVCLDBIF>(binary);
  Table.SetRecNo(2);
  EXPECT_EQ(Table.FieldByName("id")->AsInteger(), 2);
  EXPECT_EQ(CurrentName(), "a");
  EXPECT_EQ(Table.FieldByName("price")->AsFloat(), 2.5);
  Table.SetRecNo(3);
  EXPECT_EQ(CurrentName(), "b");
  EXPECT_TRUE(Table.FieldByName("price")->IsNull());
  // The two records overwrite records 2 and 3 in place and append nothing.
  EXPECT_EQ(Table.RecordCount(), 3);
  // the clipboard: binary wins over text
  const auto place = [](UINT Format, const std::string& Bytes) {
    // Copies Bytes into a movable global block and hands it to the open clipboard, which owns the
    // block from then on.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, Bytes.size());
    std::memcpy(GlobalLock(block), Bytes.data(), Bytes.size());
    GlobalUnlock(block);
    SetClipboardData(Format, block);
  };
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  place(CF_TEXT, Lit("x\0"));
  place(CF_VCLDBIF(), std::string("VCLDBIF\x01", 8) + Int32(1) + Lit("\x01\x00\x05") + Int32(3) + "bin" + Lit("\x00"));
  CloseClipboard();
  Table.SetRecNo(1);
  PasteGridFromClipboard(Grid, false);
  Table.SetRecNo(1);
  EXPECT_EQ(CurrentName(), "bin");
  // Setting the text replaces the whole clipboard, so the binary block is gone and this paste has
  // to fall back to text.
  ASSERT_TRUE(test::SetClipboardText("text"));
  Table.SetRecNo(1);
  PasteGridFromClipboard(Grid, false);
  Table.SetRecNo(1);
  EXPECT_EQ(CurrentName(), "text");
}

// Three lines from record 2 fill records 2 and 3 and append a fourth; once alopAppendGd is
// removed, a second import at record 4 writes one line and drops the other.
TEST_F(ImpExpTest, TextImportAppendsOrDropsTheLinesBeyondTheEnd) {
  Table.SetRecNo(2);
  Grid->SetCol(Grid->IndicatorOffset());
  Import<TDBGridGdImportAsText>(Lit("20\ta\r\n30\tb\r\n40\tc\0"));
  EXPECT_EQ(Names(), "row1,a,b,c,");
  Grid->SetAllowedOperations(Grid->AllowedOperations() - TDBGridGdAllowedOperations{alopAppendGd});
  Table.SetRecNo(4);
  Import<TDBGridGdImportAsText>(Lit("\tz\r\n\ty\0"));
  // a line starting with a TAB leaves its first column empty
  EXPECT_EQ(Names(), "row1,a,b,z,");
  Table.SetRecNo(4);
  EXPECT_TRUE(Table.FieldByName("id")->IsNull());
}

TEST_F(ImpExpTest, TextIntoAPickListColumnWritesTheKeyOfTheEntry) {
  TColumnGd* id = Grid->Columns()->Items(0);
  // Entries pair by position, so the text "two" is written as the key 2.
  id->PickList()->SetCommaText("one,two");
  id->KeyList()->SetCommaText("1,2");
  Grid->SetAllowedOperations(Grid->AllowedOperations() - TDBGridGdAllowedOperations{alopAppendGd});
  Table.SetRecNo(1);
  Grid->SetCol(Grid->IndicatorOffset());
  Import<TDBGridGdImportAsText>(Lit("two\r\nzzz\0"));
  Table.SetRecNo(1);
  EXPECT_EQ(Table.FieldByName("id")->AsInteger(), 2);
  Table.SetRecNo(2);
  EXPECT_TRUE(Table.FieldByName("id")->IsNull()) << "a text not in the pick list clears the field";
}

TEST_F(ImpExpTest, TextImportStopsAtTheFirstZeroAndRefusesALoneCR) {
  Table.SetRecNo(1);
  Grid->SetCol(Grid->IndicatorOffset() + 1);
  // Reading stops at the first zero, so only "p" reaches record 1 and the "q\r\nr" after it never
  // arrives.
  Import<TDBGridGdImportAsText>(Lit("p\0q\r\nr"));
  EXPECT_EQ(Names(), "p,row2,row3,");
  // a last byte that is not a zero is read
  Table.SetRecNo(1);
  Import<TDBGridGdImportAsText>("s");
  EXPECT_EQ(Names(), "s,row2,row3,");
  Table.SetRecNo(1);
  try {
    // A CR without an LF after it is refused, and the message carries the class and method name
    // before the text.
    Import<TDBGridGdImportAsText>(Lit("a\rb\0"));
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), std::string("TDBGridGdImportAsText.CheckState: ") + gdtexts::InvalidTextFormat);
  }
}

TEST_F(ImpExpTest, MalformedBinaryStreamsAreRefusedAndChangeNothing) {
  const std::string header = std::string("VCLDBIF\x01", 8);
  const std::string columns = Int32(2) + Lit("\x01\x00\x01\x00");
  const struct {
    const char* Name;
    std::string Bytes;
  } cases[] = {
      {"empty", ""},
      {"short header", "VCLDBIF"},
      {"wrong signature", std::string("VCLDBIX\x01", 8) + columns + Lit("\x00")},
      {"negative column count", header + Int32(-1) + Lit("\x00")},
      {"huge column count", header + Int32(0x7FFFFFFF) + Lit("\x01\x00\x00")},
      {"truncated column entry", header + Int32(2) + Lit("\x01\x00\x01")},
      {"missing tag", header + columns},
      {"unknown tag", header + columns + Lit("\x07\x02\x00")},
      {"short integer", header + columns + Lit("\x03\x01\x00")},
      {"short double", header + columns + Lit("\x04\x01\x02\x03")},
      {"negative length", header + columns + "\x05" + Int32(-5)},
      {"length past the end", header + columns + "\x06" + Int32(100) + "abc"},
      {"cells without columns", header + Int32(0) + Lit("\x02\x00")},
  };
  const std::string message = std::string("TDBGridGdImportAsVCLDBIF.ReadPrefix: ") + gdtexts::InvalidBinaryFormat;
  // Every case must raise the same message and leave the three records and their names as they
  // were; each case name says which part of the stream it breaks.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Table.SetRecNo(1);
    Grid->SetCol(Grid->IndicatorOffset());
    try {
      Import<TDBGridGdImportAsVCLDBIF>(c.Bytes);
      ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), message);
    }
    EXPECT_EQ(Names(), "row1,row2,row3,");
    EXPECT_EQ(Table.RecordCount(), 3);
  }
}

TEST_F(ImpExpTest, NullClearsAFieldAndUnassignedLeavesIt) {
  const std::string header = std::string("VCLDBIF\x01", 8) + Int32(2) + Lit("\x01\x00\x01\x00");
  Table.SetRecNo(1);
  Grid->SetCol(Grid->IndicatorOffset());
  // After this single record of two cells the checks show id still 1 and name Null.
  Import<TDBGridGdImportAsVCLDBIF>(header + Lit("\x01\x02\x00"));
  Table.SetRecNo(1);
  EXPECT_EQ(Table.FieldByName("id")->AsInteger(), 1);
  EXPECT_TRUE(Table.FieldByName("name")->IsNull());
}

TEST_F(ImpExpTest, CellErrorsAskYesNoOrAll) {
  const std::string text = Lit("x\r\ny\r\nz\0");  // not integers
  Table.SetRecNo(1);
  Grid->SetCol(Grid->IndicatorOffset());
  Grid->SetAllowedOperations(Grid->AllowedOperations() - TDBGridGdAllowedOperations{alopAppendGd});
  {
    test::TScriptedAnswers answers;
    // Answering Yes to every box lets the import go on, and three boxes appear for the three bad
    // values; in the next block a single All answer stops any further box.
    answers.Answer(mrYes, gdtexts::ErrorInsertingValue).Answer(mrYes, gdtexts::IgnoreError).Answer(mrYes);
    Import<TDBGridGdImportAsText>(text);
    EXPECT_EQ(answers.Shown().size(), 3u);
  }
  {
    test::TScriptedAnswers answers;
    answers.Answer(mrAll);
    Table.SetRecNo(1);
    Import<TDBGridGdImportAsText>(text);
    EXPECT_EQ(answers.Shown().size(), 1u);
  }
  {
    test::TScriptedAnswers answers;
    answers.Answer(mrNo);
    Table.SetRecNo(1);
    Table.Edit();
    Table.FieldByName("name")->SetAsString("kept");
    Table.Post();
    // Answering No aborts with EAbort after one box.
    EXPECT_THROW(Import<TDBGridGdImportAsText>(Lit("x\tnew\r\n5\tlater\0")), EAbort);
    EXPECT_EQ(answers.Shown().size(), 1u);
    // Cancel drops the record's unposted edits, after which the names show that nothing from the
    // aborted import was stored.
    Table.Cancel();
    EXPECT_EQ(Names(), "kept,row2,row3,");
  }
}

TEST_F(ImpExpTest, DeleteQuestionsBySelection) {
  Grid->SetOptions(Grid->Options() + TDBGridOptions{dgConfirmDelete});
  struct TCase {
    const char* Name;
    std::function<void()> Select;
    const char* Question;  // nullptr: none asked
    int Answer;
    const char* Names;
  };
  // Returns a selector that selects each listed record; every case then starts from three fresh
  // records and an empty selection.
  const auto rows = [this](std::vector<int> RecNos) {
    return [this, RecNos] {
      for (int r : RecNos) SelectRow(r);
    };
  };
  const auto rectangle = [this] {
    Table.SetRecNo(1);
    Grid->Selection()->Rect()->MarkSelected(1, Table.Bookmark(), false);
    Table.SetRecNo(2);
    Grid->Selection()->Rect()->MarkSelected(1, Table.Bookmark(), true);
  };
  const auto columns = [this] {
    Grid->Selection()->Columns()->Add(Grid->Columns()->Items(1));
    Grid->Selection()->SetSelectionKind(gstColumns);
  };
  // Cases with no question script no answer, so any box they raise meets the fixture's Unexpected
  // answers and fails the test.
  const TCase cases[] = {
      {"one row, cancelled", rows({2}), "Delete record?", mrCancel, "row1,row2,row3,"},
      {"one row", rows({2}), "Delete record?", mrOk, "row1,row3,"},
      {"two rows", rows({1, 3}), "Delete all selected records?", mrOk, "row2,"},
      {"rectangle, cancelled", rectangle, gdtexts::ClearSelectedCells, mrCancel, "row1,row2,row3,"},
      {"rectangle", rectangle, gdtexts::ClearSelectedCells, mrOk, ",,row3,"},
      {"columns", columns, nullptr, 0, ",,,"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    while (!Table.IsEmpty()) Table.Delete();
    AddRows(3);
    Grid->Selection()->Clear();
    c.Select();
    test::TScriptedAnswers answers;
    if (c.Question) answers.Answer(c.Answer, c.Question);
    DeleteGridSelection(Grid, false);
    EXPECT_EQ(Names(), c.Names);
  }
  // everything goes without a question
  test::TScriptedAnswers none;
  // With true every record goes and no question is asked.
  DeleteGridSelection(Grid, true);
  EXPECT_TRUE(Table.IsEmpty());
}

TEST_F(ImpExpTest, CutCopiesThenDeletes) {
  Grid->SetOptions(Grid->Options() - TDBGridOptions{dgConfirmDelete});
  SelectRow(2);
  // dgConfirmDelete is off, so the cut asks nothing: the copied text stays on the clipboard, the
  // row is deleted and the selection is cleared.
  CutGridSelection(Grid, false);
  EXPECT_EQ(test::ClipboardText(), "id\tname\r\n2\trow2");
  EXPECT_EQ(Names(), "row1,row3,");
  EXPECT_EQ(Grid->Selection()->SelectionType(), gstNon);
}

TEST_F(ImpExpTest, CtrlCCopiesAndCtrlVPastesThroughTheGridKeys) {
  // Only copy and paste are enabled as edit actions, and dgMultiSelect lets SelectRow mark the row
  // that Ctrl+C copies.
  Grid->SetEditActions({geaCopyGd, geaPasteGd});
  Grid->SetOptions(Grid->Options() + TDBGridOptions{dgMultiSelect});
  SelectRow(2);
  Grid->SetFocus();
  test::TInputDriver input;
  gridtest::PressKey(App, input, 'C', {ssCtrl});
  EXPECT_EQ(test::ClipboardText(), "id\tname\r\n2\trow2");
  Grid->Selection()->Clear();
  ASSERT_TRUE(test::SetClipboardText("pasted"));
  Table.SetRecNo(3);
  Grid->SetCol(Grid->IndicatorOffset() + 1);
  gridtest::PressKey(App, input, 'V', {ssCtrl});
  Table.SetRecNo(3);
  EXPECT_EQ(CurrentName(), "pasted");
}

// A fixture of every type the binary format encodes, exported and read into an empty copy.
TEST_F(ImpExpTest, EveryEncodableTypeSurvivesARoundTrip) {
  // Gives source and target the same nine fields, so each exported column has a counterpart of the
  // same name and type.
  const auto define = [](TMemoryDataSet& Set) {
    Set.FieldDefs()->Add("i", ftInteger);
    Set.FieldDefs()->Add("s", ftSmallint);
    Set.FieldDefs()->Add("d", ftFloat);
    Set.FieldDefs()->Add("c", ftCurrency);
    Set.FieldDefs()->Add("dt", ftDateTime);
    Set.FieldDefs()->Add("day", ftDate);
    Set.FieldDefs()->Add("t", ftString, 40);
    Set.FieldDefs()->Add("b", ftBoolean);
    Set.FieldDefs()->Add("bytes", ftWideString, 16);  // written as raw bytes (tag 6)
    Set.CreateDataSet();
  };
  TMemoryDataSet source(nullptr), target(nullptr);
  define(source);
  define(target);
  // Bytes that include a zero and 0xff check that data written as raw bytes comes back unchanged.
  const std::string bytes = Lit("\x00\x01\x00\xff");
  source.Append();
  source.FieldByName("i")->SetAsInteger(-2147483647);
  source.FieldByName("s")->SetAsInteger(-7);
  source.FieldByName("d")->SetAsFloat(3.141592653589793);
  source.FieldByName("c")->SetAsCurrency(12.3456);
  source.FieldByName("dt")->SetAsDateTime(EncodeDate(2026, 12, 12) + EncodeTime(14, 30, 15, 0));
  source.FieldByName("day")->SetAsDateTime(EncodeDate(1999, 1, 2));
  source.FieldByName("t")->SetAsString("背景音乐 \"Ω\"\ttab");
  source.FieldByName("b")->SetAsBoolean(true);
  source.FieldByName("bytes")->SetAsString(bytes);
  source.Post();
  source.Append();  // every field Null
  source.Post();
  // Clearing the columns lets the grid build its own from the nine fields of the set it is
  // switched to.
  Grid->Columns()->Clear();
  Source->SetDataSet(&source);
  App.ProcessMessages();
  TMemoryStream stream;
  ExportGridToStream<TDBGridGdExportAsVCLDBIF>(Grid, &stream, true);
  // The grid is switched to the empty target before reading, so the import appends both records
  // into it.
  Source->SetDataSet(&target);
  App.ProcessMessages();
  stream.SetPosition(0);
  ImportGridFromStream<TDBGridGdImportAsVCLDBIF>(Grid, &stream, true);
  ASSERT_EQ(Grid->VisibleColumns().size(), 9u);
  ASSERT_EQ(target.RecordCount(), 2);
  source.First();
  target.First();
  for (int r = 0; r < 2; ++r) {
    for (int k = 0; k < source.Fields()->Count(); ++k) {
      TField* f = source.Fields()->Fields(k);
      SCOPED_TRACE(f->FieldName() + " of record " + std::to_string(r));
      TField* g = target.FieldByName(f->FieldName());
      EXPECT_EQ(g->IsNull(), f->IsNull());
      EXPECT_EQ(g->AsString(), f->AsString());
    }
    source.Next();
    target.Next();
  }
  target.First();
  EXPECT_EQ(target.FieldByName("bytes")->AsString(), bytes);
  // Comparing as currency checks the value itself and not only its string form.
  EXPECT_EQ(target.FieldByName("c")->AsCurrency(), 12.3456);
  // Puts the fixture's table back on the data source, since source and target are locals that end
  // with this test.
  Source->SetDataSet(&Table);
}

TEST(MemoryStreamGdTest, CapacityCoversEveryWriteWhateverTheStep) {
  // Half growth steps from 1 up to 65536 must all keep the capacity at or above the size after
  // every write.
  for (int step : {1, 3, 4096, 65536}) {
    SCOPED_TRACE(step);
    TMemoryStreamGd stream;
    stream.SetHalfGrowthStep(step);
    std::string chunk(200000, 'x');
    for (int i = 0; i < 5; ++i) {
      // Each write is 7919 bytes shorter than the one before, so the sizes do not line up with any
      // of the steps.
      stream.WriteBuffer(chunk.data(), static_cast<int64_t>(chunk.size()) - i * 7919);
      ASSERT_GE(stream.Capacity(), stream.Size());
    }
    // Seeking 300000 bytes past the end and writing one byte grows the stream across the gap; that
    // byte must come out as the last one.
    stream.SetPosition(stream.Size() + 300000);
    stream.WriteBuffer("y", 1);
    EXPECT_GE(stream.Capacity(), stream.Size());
    EXPECT_EQ(static_cast<const char*>(stream.Memory())[stream.Size() - 1], 'y');
  }
}

}  // namespace
