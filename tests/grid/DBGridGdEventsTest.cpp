// The grid's events and settings read from a window definition: the title-button parameters
// handler (its background and sort marker for the painting only, its font from the second
// call), the edit-button, record-moving and sort-marking handlers, and SortLocal.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "grid/DBGridGd.h"
#include "platform/classes/Filer.h"
#include "platform/data/MemoryDataSet.h"
#include "platform/gdi/Colors.h"
#include "platform/gdi/Surface.h"
#include "tests/support/HeadlessApp.h"

namespace {

// Holds the grid's handlers. Each one records its call in Calls as a string, so the test can check
// which handlers fired, in what order and with what arguments.
class TEventsForm : public TForm {
 public:
  using TForm::TForm;
  TDataSource* DataSource1 = nullptr;
  TDBGridGd* DBGridGd1 = nullptr;
  std::vector<std::string> Calls;
  void DBGridGd1GetBtnParams(TObject*, TColumnGd* Column, TFont* AFont, TColor& Background, TSortMarkerGd& SortMarker,
                             bool IsDown) {
    Calls.push_back("btn " + Column->FieldName() + (IsDown ? " down" : ""));
    Background = clYellow;
    SortMarker = smDownGd;
    // Odd-numbered calls give red and even-numbered ones give blue. With the marker and background
    // fixed, the font colour alone shows which of the two calls per painting took effect.
    AFont->SetColor(Calls.size() % 2 == 1 ? clRed : clBlue);
  }
  void DBGridGd1EditButtonClick(TObject*) { Calls.push_back("edit button"); }
  bool DBGridGd1MoveRecords(TObject*, const std::vector<TBookmark>& List, int ToRecNo, int, bool CheckOnly) {
    Calls.push_back("move " + std::to_string(List.size()) + " to " + std::to_string(ToRecNo) +
                    (CheckOnly ? " check" : ""));
    return true;
  }
  void DBGridGd1SortMarkingChanged(TObject*) { Calls.push_back("sort"); }
};

// Registers the fields and handlers under the names the definition uses. ReadComponentText
// resolves "DataSource1", "DBGridGd1" and each "On… = name" line through this table.
const classes::TPublished<TEventsForm, TForm> EventsFormInfo([](auto& p) {
  p.Field("DataSource1", &TEventsForm::DataSource1);
  p.Field("DBGridGd1", &TEventsForm::DBGridGd1);
  p.Method("DBGridGd1GetBtnParams", &TEventsForm::DBGridGd1GetBtnParams);
  p.Method("DBGridGd1EditButtonClick", &TEventsForm::DBGridGd1EditButtonClick);
  p.Method("DBGridGd1MoveRecords", &TEventsForm::DBGridGd1MoveRecords);
  p.Method("DBGridGd1SortMarkingChanged", &TEventsForm::DBGridGd1SortMarkingChanged);
});

// The second column has no FieldName. The handlers check that GetBtnParams is called for the first
// column's title and never for this one.
const char* const kDefinition = R"(object EventsForm: TEventsForm
  BorderStyle = bsNone
  ClientHeight = 100
  ClientWidth = 200
  object DataSource1: TDataSource
  end
  object DBGridGd1: TDBGridGd
    Left = 0
    Top = 0
    Width = 200
    Height = 100
    DataSource = DataSource1
    SortLocal = True
    OnGetBtnParams = DBGridGd1GetBtnParams
    OnEditButtonClick = DBGridGd1EditButtonClick
    OnMoveRecords = DBGridGd1MoveRecords
    OnSortMarkingChanged = DBGridGd1SortMarkingChanged
    Columns = <
      item
        FieldName = 'name'
        Width = 100
      end
      item
        Title.Caption = 'none'
        Width = 60
      end>
  end
end
)";

TEST(DBGridGdEvents, ADefinitionBindsTheGridsEventsAndTheyFire) {
  test::THeadlessApp app;
  TMemoryDataSet table(nullptr);
  table.FieldDefs()->Add("name", ftWideString, 20);
  table.CreateDataSet();
  table.Append();
  table.FieldByName("name")->SetAsString("a");
  table.Post();
  auto form = std::make_unique<TEventsForm>(nullptr);
  // The table already holds one record, "a", so the grid has a data row to paint and a bookmark
  // for the move call below.
  ReadComponentText(form.get(), kDefinition);
  form->DataSource1->SetDataSet(&table);
  TDBGridGd* grid = form->DBGridGd1;
  EXPECT_TRUE(grid->SortLocal());

  form->Show();
  app.ProcessMessages();
  // Twice per painting of the title of the column with a field; never for the one without.
  ASSERT_GE(form->Calls.size(), 2u);
  EXPECT_EQ(form->Calls[0], "btn name");
  // An even count holds only if each painting calls the handler exactly twice.
  EXPECT_EQ(std::count(form->Calls.begin(), form->Calls.end(), "btn name") % 2, 0);
  EXPECT_EQ(grid->Columns()->Items(0)->Title()->SortMarker(), smNoneGd) << "the marker shown is not stored";
  // This is the title cell of the first data column. The pixel 3 in from its lower left corner
  // lies in the background, so it must show the yellow the handler returned.
  const TRect title = grid->CellRect(grid->IndicatorOffset(), 0);
  const gdi::TSurface shot = app.Presenter().Snapshot(form->Handle());
  EXPECT_EQ(gdi::ColorOfPixel(shot.Get(title.Left + 3, title.Bottom - 3)), ColorToRGB(clYellow));

  form->Calls.clear();
  // The handlers are called directly through the grid's bound events, which checks the binding
  // without painting. One bookmark, target record 1 and CheckOnly true must give "move 1 to 1
  // check".
  grid->OnEditButtonClick(grid);
  grid->OnSortMarkingChanged(grid);
  EXPECT_TRUE(grid->OnMoveRecords(grid, {table.Bookmark()}, 1, 0, true));
  EXPECT_EQ(form->Calls, (std::vector<std::string>{"edit button", "sort", "move 1 to 1 check"}));

  // Written again, the bindings and the setting are kept.
  const std::string text = WriteComponentText(form.get());
  for (const char* line : {"SortLocal = True", "OnGetBtnParams = DBGridGd1GetBtnParams",
                           "OnEditButtonClick = DBGridGd1EditButtonClick", "OnMoveRecords = DBGridGd1MoveRecords",
                           "OnSortMarkingChanged = DBGridGd1SortMarkingChanged"})
    EXPECT_NE(text.find(line), std::string::npos) << line;
}

}  // namespace
