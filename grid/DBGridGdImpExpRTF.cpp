// The RTF writer: the exported rows as an RTF table with the grid's fonts, colours,
// alignments and column widths, a multi-level header as merged title cells. The body is
// written to memory first, so that the colour and font tables it fills can precede it.
#include <algorithm>
#include <cmath>

#include "grid/DBGridGdImpExp.h"
#include "platform/gdi/Colors.h"
#include "platform/gdi/DC.h"
#include "platform/rtl/Strings.h"

namespace grid {
namespace {

// Text as RTF reads it back: backslashes and braces escaped, characters above 127 as
// "\uN?" (N the UTF-16 unit as a signed 16-bit number; a character beyond it as two).
std::string RtfEscaped(const std::string& Text) {
  std::string out;
  out.reserve(Text.size());
  const auto unit = [&out](uint32_t U) { out += "\\u" + std::to_string(static_cast<int16_t>(U)) + "?"; };
  for (size_t pos = 0; pos < Text.size();) {
    const char32_t c = rtl::NextCodePoint(Text, pos);
    if (c == '\\' || c == '{' || c == '}') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 128) {
      out += static_cast<char>(c);
    } else if (c >= 0x10000) {
      unit(0xD800 + ((c - 0x10000) >> 10));
      unit(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      unit(c);
    }
  }
  return out;
}

std::string ColorKey(COLORREF Rgb) {
  return Format("%3d%3d%3d", {GetRValue(Rgb), GetGValue(Rgb), GetBValue(Rgb)});
}

}  // namespace
}  // namespace grid

int TDBGridGdExportAsRTF::ColorTableIndex(TColor Color) {
  const std::string key = grid::ColorKey(ColorToRGB(Color));
  const auto found = std::find(FColors.begin(), FColors.end(), key);
  if (found != FColors.end()) return static_cast<int>(found - FColors.begin());
  FColors.push_back(key);
  return static_cast<int>(FColors.size()) - 1;
}

int TDBGridGdExportAsRTF::GetFontIndex(const std::string& Name) {
  const auto found =
      std::find_if(FFonts.begin(), FFonts.end(), [&Name](const std::string& f) { return AnsiSameText(f, Name); });
  if (found != FFonts.end()) return static_cast<int>(found - FFonts.begin());
  FFonts.push_back(Name);
  return static_cast<int>(FFonts.size()) - 1;
}

int TDBGridGdExportAsRTF::PixelsPerInch() const {
  HDC dc = Grid()->HandleAllocated() ? Grid()->Canvas()->Handle() : nullptr;
  const int ppi = dc ? GetDeviceCaps(dc, LOGPIXELSX) : 96;
  return ppi > 0 ? ppi : 96;
}

void TDBGridGdExportAsRTF::WriteGridToStream(TStream* Stream, bool IsExportAll) {
  FColors.clear();
  FFonts.clear();
  ColorTableIndex(clBlack);
  ColorTableIndex(clWhite);
  ColorTableIndex(clBtnFace);
  FPixelsPerInch = PixelsPerInch();
  TMemoryStreamGd body;
  body.SetHalfGrowthStep(65536);
  TDBGridGdExport::WriteGridToStream(&body, IsExportAll);
  std::string head = "{\\rtf0\\ansi\r\n{\\colortbl";
  for (const std::string& key : FColors)
    head += "\\red" + std::to_string(std::stoi(key.substr(0, 3))) + "\\green" + std::to_string(std::stoi(key.substr(3, 3))) +
            "\\blue" + std::to_string(std::stoi(key.substr(6, 3))) + ";";
  head += "}\r\n{\\fonttbl";
  for (size_t i = 0; i < FFonts.size(); ++i) head += "\\f" + std::to_string(i) + "\\fnil " + FFonts[i] + ";";
  head += "}\r\n";
  Stream->WriteBuffer(head.data(), static_cast<int64_t>(head.size()));
  if (body.Size() > 0)
    Stream->WriteBuffer(body.Memory(), body.Size());
  else
    Stream->WriteBuffer("}", 1);
}

void TDBGridGdExportAsRTF::EmitDocumentEnd() { Write("}"); }

std::string TDBGridGdExportAsRTF::Margin() const { return Grid()->Flat() ? "12" : "24"; }

std::string TDBGridGdExportAsRTF::PutText(TFont* Font, const std::string& Text, TColor Background) {
  std::string out = "\\fs" + std::to_string(Font->Size() * 2);
  const TFontStyles style = Font->Style();
  if (style.Contains(fsBold)) out += "\\b";
  if (style.Contains(fsItalic)) out += "\\i";
  if (style.Contains(fsStrikeOut)) out += "\\strike";
  if (style.Contains(fsUnderline)) out += "\\ul";
  out += "\\f" + std::to_string(GetFontIndex(Font->Name()));
  out += "\\cf" + std::to_string(ColorTableIndex(Font->Color()));
  out += "\\cb" + std::to_string(ColorTableIndex(Background));
  return out + " " + grid::RtfEscaped(Text);
}

std::string TDBGridGdExportAsRTF::CellParagraph(TAlignment Alignment, const std::string& Margin, TFont* Font,
                                                const std::string& Text, TColor Background) {
  static const char* const aligns[] = {"\\ql", "\\qr", "\\qc"};
  return std::string("\\pard\\intbl{") + aligns[Alignment] + "\\sb" + Margin + "\\sa" + Margin +
         PutText(Font, Text, Background) + "\\cell}\r\n";
}

void TDBGridGdExportAsRTF::BeginRow() {
  FDefs.clear();
  FTexts.clear();
  FEdge = 0;
}

void TDBGridGdExportAsRTF::AddCell(TColumnGd* Column, TColor Shading, bool Left, bool Top, bool Right, bool Bottom,
                                   const std::string& Paragraph) {
  for (const auto& [drawn, side] : {std::pair{Left, "l"}, {Top, "t"}, {Bottom, "b"}, {Right, "r"}})
    if (drawn) FDefs += std::string("\\clbrdr") + side + "\\brdrs\\brdrcf0\r\n";
  FEdge += static_cast<int>(std::trunc(Column->Width() * 1440.0 / FPixelsPerInch));
  FDefs += "\\clshdng10000\\clcfpat" + std::to_string(ColorTableIndex(Shading)) + "\\cellx" + std::to_string(FEdge) +
           "\r\n";
  FTexts += Paragraph;
}

void TDBGridGdExportAsRTF::EndRow() {
  Write("\\trowd\\trgaph40\r\n");
  Write(FDefs);
  Write("{\\trrh0\r\n");
  Write(FTexts);
  Write("\\pard\\intbl\\row}\r\n");
}

void TDBGridGdExportAsRTF::EmitTitleRow(const TColumnsGdList& Columns) {
  if (Grid()->UseMultiTitle() && Grid()->HeadTree()) {
    WriteMultiTitle(Columns);
    return;
  }
  BeginRow();
  for (TColumnGd* column : Columns) {
    TColumnTitleGd* title = column->Title();
    AddCell(column, title->Color(), true, true, true, true,
            CellParagraph(title->Alignment(), Margin(), title->Font(), title->Caption(), title->Color()));
  }
  EndRow();
}

void TDBGridGdExportAsRTF::EmitRecordRow(const TColumnsGdList& Columns) {
  BeginRow();
  TDBGridGdExport::EmitRecordRow(Columns);
  EndRow();
}

void TDBGridGdExportAsRTF::EmitDataCell(TColumnGd* Column, TColCellParamsGd& Params) {
  AddCell(Column, Params.Background, true, true, true, true,
          CellParagraph(Params.Alignment, Margin(), Params.Font, Params.Text, Params.Background));
}

void TDBGridGdExportAsRTF::EmitFooterRow(const TColumnsGdList& Columns, int FooterRow) {
  BeginRow();
  TDBGridGdExport::EmitFooterRow(Columns, FooterRow);
  EndRow();
}

void TDBGridGdExportAsRTF::EmitFooterCell(int, int, const std::string& Text, TAlignment Alignment, TColor Background,
                                          TFont* Font, TColumnGd* Column) {
  AddCell(Column, Background, true, true, true, true, CellParagraph(Alignment, Margin(), Font, Text, Background));
}

void TDBGridGdExportAsRTF::WriteMultiTitle(const TColumnsGdList& Columns) {
  const size_t n = Columns.size();
  THeadTreeNode* root = Grid()->HeadTree();
  // The levels from the leaves up: at each step the columns whose accumulated height is the
  // smallest move up to their parent (the header's root is never a level).
  std::vector<THeadTreeNode*> current(n);
  std::vector<int> heights(n);
  for (size_t i = 0; i < n; ++i) {
    current[i] = Grid()->LeafOfColumn(Columns[i]->Index());
    heights[i] = current[i] ? current[i]->Height : 0;
  }
  const auto canRise = [root](THeadTreeNode* Node) { return Node && Node->Host && Node->Host != root; };
  std::vector<std::vector<THeadTreeNode*>> levels{current};
  for (;;) {
    int lowest = INT_MAX;
    for (size_t i = 0; i < n; ++i)
      if (canRise(current[i])) lowest = std::min(lowest, heights[i]);
    if (lowest == INT_MAX) break;
    for (size_t i = 0; i < n; ++i)
      if (canRise(current[i]) && heights[i] == lowest) {
        current[i] = current[i]->Host;
        heights[i] += current[i]->Height;
      }
    levels.push_back(current);
  }
  // Merged areas: the node's text in the area's top-left cell, the other cells blank, inner
  // borders left out.
  struct TSides {
    bool Left = true, Top = true, Right = true, Bottom = true, Blank = false;
  };
  const int top = static_cast<int>(levels.size()) - 1;
  std::vector<std::vector<TSides>> cells(levels.size(), std::vector<TSides>(n));
  for (int k = top; k >= 0; --k)
    for (size_t i = 0; i < n; ++i) {
      if (cells[k][i].Blank) continue;
      THeadTreeNode* node = levels[k][i];
      int rows = 1;
      while (k - rows >= 0 && levels[k - rows][i] == node) ++rows;
      size_t cols = 1;
      while (i + cols < n && levels[k][i + cols] == node) ++cols;
      for (int j = k - rows + 1; j <= k; ++j)
        for (size_t c = i; c < i + cols; ++c) {
          TSides& s = cells[j][c];
          s.Blank = !(j == k && c == i);
          s.Left = c == i;
          s.Right = c == i + cols - 1;
          s.Top = j == k;
          s.Bottom = j == k - rows + 1;
        }
    }
  const std::string margin =
      std::to_string(std::abs(static_cast<int>(std::trunc(Grid()->VTitleMargin() / 2.0 * 1440.0 / FPixelsPerInch - 20))));
  for (int k = top; k >= 0; --k) {
    BeginRow();
    for (size_t i = 0; i < n; ++i) {
      TColumnTitleGd* title = Columns[i]->Title();
      const TColor color = k > 0 ? Grid()->FixedColor() : title->Color();
      TFont* font = k > 0 ? Grid()->TitleFont() : title->Font();
      const TSides& s = cells[k][i];
      const std::string text = levels[k][i] ? levels[k][i]->Text : std::string();
      AddCell(Columns[i], color, s.Left, s.Top, s.Right, s.Bottom,
              s.Blank ? std::string("\\pard\\intbl{\\qc\\cell}\r\n")
                      : "\\pard\\intbl{\\qc\\sb" + margin + "\\sa" + margin + PutText(font, text, color) + "\\cell}\r\n");
    }
    EndRow();
  }
}
