// The RTF writer: the exported rows as an RTF table with the grid's fonts, colours,
// alignments and column widths, a multi-level header as merged title cells. The body is
// written to memory first, so that the colour and font tables it fills can precede it.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "grid/DBGridGdImpExp.h"
#include "platform/gdi/Colors.h"
#include "platform/gdi/DC.h"
#include "platform/rtl/Strings.h"

namespace grid {
namespace {

void AppendNumber(std::string& Out, int64_t Value) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, Value).ptr;
  Out.append(digits, end);
}

// Text as RTF reads it back: backslashes and braces escaped, a line break (CR LF, CR or LF)
// as "\line", characters above 127 as "\uN?" (N the UTF-16 unit as a signed 16-bit number, a
// character beyond it as two; "?" is what a reader without Unicode shows in its place).
void AppendRtfText(std::string& Out, std::string_view Text) {
  const auto unit = [&Out](uint32_t U) {
    Out += "\\u";
    AppendNumber(Out, static_cast<int16_t>(U));
    Out += '?';
  };
  size_t plain = 0;
  for (size_t pos = 0; pos < Text.size();) {
    const unsigned char b = static_cast<unsigned char>(Text[pos]);
    if (b < 128 && b != '\\' && b != '{' && b != '}' && b != '\r' && b != '\n') {
      ++pos;
      continue;
    }
    Out.append(Text.data() + plain, pos - plain);
    if (b == '\r' || b == '\n') {
      Out += "\\line ";
      pos += b == '\r' && pos + 1 < Text.size() && Text[pos + 1] == '\n' ? 2 : 1;
    } else if (b < 128) {
      Out += '\\';
      Out += static_cast<char>(b);
      ++pos;
    } else {
      const char32_t c = rtl::NextCodePoint(Text, pos);
      if (c >= 0x10000) {
        unit(0xD800 + ((c - 0x10000) >> 10));
        unit(0xDC00 + ((c - 0x10000) & 0x3FF));
      } else {
        unit(c);
      }
    }
    plain = pos;
  }
  Out.append(Text.data() + plain, Text.size() - plain);
}

constexpr const char* kAlignments[] = {"\\ql", "\\qr", "\\qc"};

}  // namespace
}  // namespace grid

int TDBGridGdExportAsRTF::ColorTableIndex(TColor Color) {
  if (const auto known = FColorIndexes.find(Color); known != FColorIndexes.end()) return known->second;
  const COLORREF rgb = ColorToRGB(Color) & 0xFFFFFF;
  const auto found = std::find(FColors.begin(), FColors.end(), rgb);
  const int index = static_cast<int>(found - FColors.begin());
  if (found == FColors.end()) FColors.push_back(rgb);
  FColorIndexes.emplace(Color, index);
  return index;
}

int TDBGridGdExportAsRTF::GetFontIndex(const std::string& Name) {
  if (FLastFontIndex >= 0 && Name == FLastFontName) return FLastFontIndex;
  const auto found =
      std::find_if(FFonts.begin(), FFonts.end(), [&Name](const std::string& f) { return AnsiSameText(f, Name); });
  FLastFontIndex = static_cast<int>(found - FFonts.begin());
  if (found == FFonts.end()) FFonts.push_back(Name);
  FLastFontName = Name;
  return FLastFontIndex;
}

int TDBGridGdExportAsRTF::PixelsPerInch() const {
  HDC dc = Grid()->HandleAllocated() ? Grid()->Canvas()->Handle() : nullptr;
  const int ppi = dc ? GetDeviceCaps(dc, LOGPIXELSX) : 96;
  return ppi > 0 ? ppi : 96;
}

void TDBGridGdExportAsRTF::WriteGridToStream(TStream* Stream, bool IsExportAll) {
  FColors.clear();
  FColorIndexes.clear();
  FFonts.clear();
  FLastFontIndex = -1;
  FCellDefs.clear();
  FCellFormats.clear();
  ColorTableIndex(clBlack);
  ColorTableIndex(clWhite);
  ColorTableIndex(clBtnFace);
  FPixelsPerInch = PixelsPerInch();
  FMargin = Grid()->Flat() ? "12" : "24";
  // The colour and font tables precede the body but are complete only after it. A memory
  // stream takes the body at once and moves it behind the tables afterwards, so that the
  // document is held in memory only once; any other stream gets it from a memory cache.
  auto* memory = dynamic_cast<TMemoryStream*>(Stream);
  TMemoryStreamGd cache;
  cache.SetHalfGrowthStep(65536);
  TStream* body = memory ? Stream : &cache;
  const int64_t start = body->Position();
  const int64_t sizeBefore = body->Size();
  try {
    TDBGridGdExport::WriteGridToStream(body, IsExportAll);
  } catch (...) {
    if (memory) {
      memory->SetSize(sizeBefore);
      memory->SetPosition(start);
    }
    throw;
  }
  const int64_t bodySize = body->Position() - start;
  std::string head = "{\\rtf0\\ansi\r\n{\\colortbl";
  for (const COLORREF rgb : FColors) {
    head += "\\red";
    grid::AppendNumber(head, GetRValue(rgb));
    head += "\\green";
    grid::AppendNumber(head, GetGValue(rgb));
    head += "\\blue";
    grid::AppendNumber(head, GetBValue(rgb));
    head += ';';
  }
  head += "}\r\n{\\fonttbl";
  for (size_t i = 0; i < FFonts.size(); ++i) {
    head += "\\f";
    grid::AppendNumber(head, static_cast<int64_t>(i));
    head += "\\fnil ";
    grid::AppendRtfText(head, FFonts[i]);
    head += ';';
  }
  head += "}\r\n";
  if (bodySize == 0) head += '}';
  const auto headSize = static_cast<int64_t>(head.size());
  if (memory) {
    const int64_t end = start + headSize + bodySize;
    if (memory->Size() < end) memory->SetSize(end);
    char* bytes = static_cast<char*>(memory->Memory());
    std::memmove(bytes + start + headSize, bytes + start, static_cast<size_t>(bodySize));
    std::memcpy(bytes + start, head.data(), head.size());
    memory->SetPosition(end);
  } else {
    Stream->WriteBuffer(head.data(), headSize);
    if (bodySize > 0) Stream->WriteBuffer(cache.Memory(), bodySize);
  }
}

void TDBGridGdExportAsRTF::EmitDocumentEnd() { Write("}"); }

void TDBGridGdExportAsRTF::AppendTextFormat(std::string& Out, TFont* Font, TColor Background) {
  Out += "\\fs";
  grid::AppendNumber(Out, Font->Size() * 2);
  const TFontStyles style = Font->Style();
  if (style.Contains(fsBold)) Out += "\\b";
  if (style.Contains(fsItalic)) Out += "\\i";
  if (style.Contains(fsStrikeOut)) Out += "\\strike";
  if (style.Contains(fsUnderline)) Out += "\\ul";
  Out += "\\f";
  grid::AppendNumber(Out, GetFontIndex(Font->Name()));
  Out += "\\cf";
  grid::AppendNumber(Out, ColorTableIndex(Font->Color()));
  Out += "\\cb";
  grid::AppendNumber(Out, ColorTableIndex(Background));
}

void TDBGridGdExportAsRTF::BeginRow() {
  FDefs.clear();
  FTexts.clear();
  FCell = 0;
  FEdge = 0;
}

void TDBGridGdExportAsRTF::AddCellDef(TColumnGd* Column, TColor Shading, bool Left, bool Top, bool Right,
                                      bool Bottom) {
  if (FCell == FCellDefs.size()) FCellDefs.emplace_back();
  TCellDef& def = FCellDefs[FCell];
  // A column's width is measured once per place: the columns do not change while exporting.
  if (def.Column != Column) {
    def.Column = Column;
    def.Twips = static_cast<int>(std::trunc(Column->Width() * 1440.0 / FPixelsPerInch));
  }
  FEdge += def.Twips;
  const int sides = (Left ? 1 : 0) | (Top ? 2 : 0) | (Right ? 4 : 0) | (Bottom ? 8 : 0);
  if (def.Shading != Shading || def.Edge != FEdge || def.Sides != sides) {
    def.Shading = Shading;
    def.Edge = FEdge;
    def.Sides = sides;
    def.Bytes.clear();
    for (const auto& [drawn, side] : {std::pair{Left, "l"}, {Top, "t"}, {Bottom, "b"}, {Right, "r"}})
      if (drawn) {
        def.Bytes += "\\clbrdr";
        def.Bytes += side;
        def.Bytes += "\\brdrs\\brdrcf0\r\n";
      }
    // The shading as a solid pattern, and the same colour as the cell's background with no
    // pattern over it: readers that take the pattern's colour and readers that take the
    // background's both show the cell's colour.
    const std::string index = std::to_string(ColorTableIndex(Shading));
    def.Bytes += "\\clshdng10000\\clcfpat" + index + "\\clcbpat" + index + "\\clshdng0\\cellx";
    grid::AppendNumber(def.Bytes, FEdge);
    def.Bytes += "\r\n";
  }
  FDefs += def.Bytes;
}

void TDBGridGdExportAsRTF::AddCellText(TAlignment Alignment, TFont* Font, const std::string& Text,
                                       TColor Background) {
  if (FCell == FCellFormats.size()) FCellFormats.emplace_back();
  TCellFormat& format = FCellFormats[FCell++];
  if (!format.Valid || format.Alignment != Alignment || format.Size != Font->Size() ||
      format.Style != Font->Style() || format.FontColor != Font->Color() || format.Background != Background ||
      format.FontName != Font->Name()) {
    format.Valid = true;
    format.Alignment = Alignment;
    format.Size = Font->Size();
    format.Style = Font->Style();
    format.FontName = Font->Name();
    format.FontColor = Font->Color();
    format.Background = Background;
    format.Bytes = std::string("\\pard\\intbl{") + grid::kAlignments[Alignment] + "\\sb" + FMargin + "\\sa" + FMargin;
    AppendTextFormat(format.Bytes, Font, Background);
    format.Bytes += ' ';
  }
  FTexts += format.Bytes;
  grid::AppendRtfText(FTexts, Text);
  FTexts += "\\cell}\r\n";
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
    AddCellDef(column, title->Color(), true, true, true, true);
    AddCellText(title->Alignment(), title->Font(), title->Caption(), title->Color());
  }
  EndRow();
}

void TDBGridGdExportAsRTF::EmitRecordRow(const TColumnsGdList& Columns) {
  BeginRow();
  TDBGridGdExport::EmitRecordRow(Columns);
  EndRow();
}

void TDBGridGdExportAsRTF::EmitDataCell(TColumnGd* Column, TColCellParamsGd& Params) {
  AddCellDef(Column, Params.Background, true, true, true, true);
  AddCellText(Params.Alignment, Params.Font, Params.Text, Params.Background);
}

void TDBGridGdExportAsRTF::EmitFooterRow(const TColumnsGdList& Columns, int FooterRow) {
  BeginRow();
  TDBGridGdExport::EmitFooterRow(Columns, FooterRow);
  EndRow();
}

void TDBGridGdExportAsRTF::EmitFooterCell(int, int, const std::string& Text, TAlignment Alignment, TColor Background,
                                          TFont* Font, TColumnGd* Column) {
  AddCellDef(Column, Background, true, true, true, true);
  AddCellText(Alignment, Font, Text, Background);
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
      AddCellDef(Columns[i], color, s.Left, s.Top, s.Right, s.Bottom);
      ++FCell;
      if (s.Blank) {
        FTexts += "\\pard\\intbl{\\qc\\cell}\r\n";
        continue;
      }
      FTexts += "\\pard\\intbl{\\qc\\sb" + margin + "\\sa" + margin;
      AppendTextFormat(FTexts, font, color);
      FTexts += ' ';
      grid::AppendRtfText(FTexts, levels[k][i] ? levels[k][i]->Text : std::string());
      FTexts += "\\cell}\r\n";
    }
    EndRow();
  }
}
