// An RTF export as a real word processor reads it: the file is converted to HTML by the office
// suite's headless converter (installed by scripts/packages), and the cells' colours, the font,
// the texts and the line break inside a cell are looked for in what it made of them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "grid/DBGridGdImpExp.h"
#include "tests/grid/GridFixture.h"

namespace {

using gridtest::GridTest;

std::string ReadFile(const std::string& Path) {
  std::ifstream in(Path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

class RtfReaderTest : public GridTest {
 protected:
  RtfReaderTest() : GridTest(2) {}

  // The HTML the converter makes of the RTF file; a failed conversion fails the test with the
  // converter's own words. The converter gets a profile folder of its own, so that runs side
  // by side do not share one; the timeout only guards against a converter that hangs.
  std::string ConvertToHtml(const std::string& RtfPath) {
    const std::string dir = App.PathInExeDir("");
    const std::string command = "cd '" + dir + "' && HOME='" + dir + "' timeout 300 soffice --headless --norestore" +
                                " -env:UserInstallation=file://" + dir + "profile --convert-to html --outdir '" +
                                dir + "' '" + RtfPath + "' >'" + dir + "soffice.log' 2>&1";
    const int status = std::system(command.c_str());
    const std::string html = ReadFile(dir + "grid.html");
    EXPECT_EQ(status, 0) << ReadFile(dir + "soffice.log");
    EXPECT_FALSE(html.empty()) << ReadFile(dir + "soffice.log");
    return html;
  }
};

TEST_F(RtfReaderTest, TheReaderShowsTheCellsColoursFontAndTexts) {
  Grid->Columns()->Add()->SetFieldName("id");
  TColumnGd* name = Grid->Columns()->Add();
  name->SetFieldName("name");
  name->SetColor(clYellow);
  name->Font()->SetName("宋体");
  name->Font()->SetColor(clRed);
  name->Title()->SetCaption("名称");
  Table.First();
  Table.Edit();
  Table.FieldByName("name")->SetAsString("中文\r\n第二行");
  Table.Post();
  const std::string path = App.PathInExeDir("grid.rtf");
  TDBGridGdExportAsRTF(Grid).WriteGridToFile(path, true);

  const std::string html = ConvertToHtml(path);
  // Title cells on the button face, the name column's cells on yellow, none on black.
  EXPECT_NE(html.find("bgcolor=\"#d4d0c8\""), std::string::npos) << html;
  EXPECT_NE(html.find("bgcolor=\"#ffff00\""), std::string::npos) << html;
  EXPECT_NE(html.find("bgcolor=\"#ffffff\""), std::string::npos) << html;
  EXPECT_EQ(html.find("bgcolor=\"#000000\""), std::string::npos) << html;
  // The name column's red text in its font, named as it is.
  EXPECT_NE(html.find("color=\"#ff0000\""), std::string::npos) << html;
  EXPECT_NE(html.find("face=\"宋体"), std::string::npos) << html;
  // The texts, the two lines of the first name on either side of a line break.
  EXPECT_NE(html.find("名称"), std::string::npos) << html;
  EXPECT_NE(html.find("row2"), std::string::npos) << html;
  const size_t first = html.find("中文");
  const size_t lineBreak = html.find("<br", first);
  const size_t second = html.find("第二行");
  ASSERT_NE(first, std::string::npos) << html;
  EXPECT_LT(lineBreak, second) << html;
  EXPECT_NE(second, std::string::npos) << html;
}

}  // namespace
