// The stock glyphs of the button edit: eight small pictures drawn here as character maps,
// written as 8-bit bitmap files and built into the program's resources under their names
// ("FCBTNEDT_LOOKUP" ... "FCBTNEDT_SEARCH"), so LoadFromResourceName finds them as it finds
// the files under resources/. Each bitmap is 20 x 10: the normal picture, then the disabled
// one (the shape in grey with a white shadow below and to the right). The bottom-left pixel is
// the background colour, which drawing leaves out.
#include <array>
#include <cstdint>
#include <string>

#include "controls/input/FcBtnEdt.h"
#include "platform/classes/Resources.h"

namespace fc {

namespace {

constexpr int kCell = 10;
constexpr int kKinds = 8;

// The colours a map may use, by letter; '.' is the background.
struct TPaletteEntry {
  char Letter;
  uint8_t R, G, B;
};
constexpr std::array<TPaletteEntry, 10> kPalette{{
    {'.', 255, 0, 255},  // background, left out when drawn
    {'k', 0, 0, 0},
    {'g', 128, 128, 128},
    {'l', 192, 192, 192},
    {'w', 255, 255, 255},
    {'b', 0, 0, 128},
    {'y', 255, 255, 0},
    {'o', 128, 128, 0},
    {'r', 192, 0, 0},
    {'G', 0, 128, 0},
}};

using TCellMap = std::array<const char*, kCell>;

// In TButtonKind order from bkLookup.
const std::array<TCellMap, kKinds> kMaps{{
    // bkLookup: a magnifying glass
    {"..kkk.....",
     ".k...k....",
     "k.ww..k...",
     "k.w...k...",
     "k.....k...",
     ".k...k....",
     "..kkk.kk..",
     "......kkk.",
     ".......kkk",
     "........kk"},
    // bkDropDown: an arrow pointing down
    {"..........",
     "..........",
     "..........",
     ".kkkkkkk..",
     "..kkkkk...",
     "...kkk....",
     "....k.....",
     "..........",
     "..........",
     ".........."},
    // bkCalendar: a sheet with a red band and its days
    {"..........",
     "rrrrrrrrr.",
     "rrrrrrrrr.",
     "kwwwwwwwk.",
     "kwkwkwkwk.",
     "kwwwwwwwk.",
     "kwkwkwkwk.",
     "kwwwwwwwk.",
     "kkkkkkkkk.",
     ".........."},
    // bkAccept: a green check mark
    {"..........",
     "..........",
     "........G.",
     ".......GG.",
     ".G....GG..",
     ".GG..GG...",
     "..GGGG....",
     "...GG.....",
     "..........",
     ".........."},
    // bkReject: a red cross
    {"..........",
     ".rr....rr.",
     "..rr..rr..",
     "...rrrr...",
     "....rr....",
     "...rrrr...",
     "..rr..rr..",
     ".rr....rr.",
     "..........",
     ".........."},
    // bkFolder: a yellow folder with its tab
    {"..........",
     ".oooo.....",
     "oyyyyoooo.",
     "oyyyyyyyo.",
     "oyyyyyyyo.",
     "oyyyyyyyo.",
     "oyyyyyyyo.",
     "oyyyyyyyo.",
     "ooooooooo.",
     ".........."},
    // bkFind: binoculars with blue lenses
    {"..........",
     ".kk...kk..",
     ".kk...kk..",
     "kkkk.kkkk.",
     "kkkkkkkkk.",
     "kbbk.kbbk.",
     "kbbk.kbbk.",
     "kkkk.kkkk.",
     "..........",
     ".........."},
    // bkSearch: a page of text under a magnifying glass
    {"kkkkkk....",
     "kwwwwk....",
     "kwgggk....",
     "kwwkkkk...",
     "kwk....k..",
     "kgk....k..",
     "kkk....k..",
     "...kkkkk..",
     ".......kk.",
     "........kk"},
}};

const std::array<const char*, kKinds> kNames{"FCBTNEDT_LOOKUP", "FCBTNEDT_DROPDOWN", "FCBTNEDT_CALENDAR",
                                             "FCBTNEDT_ACCEPT", "FCBTNEDT_REJECT", "FCBTNEDT_FOLDER",
                                             "FCBTNEDT_FIND", "FCBTNEDT_SEARCH"};

uint8_t PaletteIndex(char Letter) {
  for (size_t i = 0; i < kPalette.size(); ++i)
    if (kPalette[i].Letter == Letter) return static_cast<uint8_t>(i);
  return 0;
}

// The pixels of the picture's dark lines, which the disabled picture keeps.
bool IsDark(char Letter) {
  const TPaletteEntry& e = kPalette[PaletteIndex(Letter)];
  return Letter != '.' && 299 * e.R + 587 * e.G + 114 * e.B < 128 * 1000;
}

// The two cells as palette indices, row by row from the top.
std::array<std::array<uint8_t, 2 * kCell>, kCell> GlyphPixels(const TCellMap& Map) {
  const uint8_t grey = PaletteIndex('g'), white = PaletteIndex('w');
  std::array<std::array<uint8_t, 2 * kCell>, kCell> pixels{};
  for (int y = 0; y < kCell; ++y)
    for (int x = 0; x < kCell; ++x) pixels[y][x] = PaletteIndex(Map[y][x]);
  // The disabled picture: the dark lines in grey over their white shadow, one pixel below
  // and to the right; light areas are left out.
  for (int y = 0; y + 1 < kCell; ++y)
    for (int x = 0; x + 1 < kCell; ++x)
      if (IsDark(Map[y][x])) pixels[y + 1][kCell + x + 1] = white;
  for (int y = 0; y < kCell; ++y)
    for (int x = 0; x < kCell; ++x)
      if (IsDark(Map[y][x])) pixels[y][kCell + x] = grey;
  return pixels;
}

void PutLE(std::string& Out, uint32_t Value, int Bytes) {
  for (int i = 0; i < Bytes; ++i) Out.push_back(static_cast<char>((Value >> (8 * i)) & 0xFF));
}

// An 8-bit bitmap file of the glyph: file header, info header, colour table, rows bottom-up.
std::string GlyphFile(const TCellMap& Map) {
  const auto pixels = GlyphPixels(Map);
  const uint32_t width = 2 * kCell, height = kCell;
  const uint32_t stride = (width + 3) / 4 * 4;
  const uint32_t colours = static_cast<uint32_t>(kPalette.size());
  const uint32_t offset = 14 + 40 + 4 * colours;
  std::string out;
  out += "BM";
  PutLE(out, offset + stride * height, 4);
  PutLE(out, 0, 4);
  PutLE(out, offset, 4);
  PutLE(out, 40, 4);
  PutLE(out, width, 4);
  PutLE(out, height, 4);
  PutLE(out, 1, 2);   // planes
  PutLE(out, 8, 2);   // bits a pixel
  PutLE(out, 0, 4);   // uncompressed
  PutLE(out, stride * height, 4);
  PutLE(out, 3780, 4);  // 96 dots an inch
  PutLE(out, 3780, 4);
  PutLE(out, colours, 4);
  PutLE(out, 0, 4);
  for (const TPaletteEntry& e : kPalette) {
    out.push_back(static_cast<char>(e.B));
    out.push_back(static_cast<char>(e.G));
    out.push_back(static_cast<char>(e.R));
    out.push_back(0);
  }
  for (int y = static_cast<int>(height) - 1; y >= 0; --y) {
    for (uint32_t x = 0; x < width; ++x) out.push_back(static_cast<char>(pixels[y][x]));
    out.append(stride - width, '\0');
  }
  return out;
}

struct TGlyphResources {
  std::array<std::string, kKinds> Paths;
  std::array<std::string, kKinds> Files;
  std::array<classes::TResourceEntry, kKinds> Entries{};
  classes::TResourceTable Table{};

  TGlyphResources() {
    for (int i = 0; i < kKinds; ++i) {
      Paths[i] = std::string("glyphs/") + kNames[i] + ".bmp";
      Files[i] = GlyphFile(kMaps[i]);
      Entries[i] = {Paths[i].c_str(), Files[i].c_str(), Files[i].size()};
    }
    Table = {Entries.data(), Entries.size()};
    classes::RegisterResources(Table);
  }
  ~TGlyphResources() { classes::UnregisterResources(Table); }
};

}  // namespace

void RegisterButtonEditGlyphs() { static const TGlyphResources resources; }

std::string ButtonEditGlyphName(TButtonKind Kind) {
  const int i = static_cast<int>(Kind) - static_cast<int>(TButtonKind::bkLookup);
  return i >= 0 && i < kKinds ? kNames[i] : std::string();
}

namespace {
// Built in with the program: the bitmaps are there before any window is read.
const bool kGlyphsRegistered = (RegisterButtonEditGlyphs(), true);
}  // namespace

}  // namespace fc
