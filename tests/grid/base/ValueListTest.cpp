// A field's distinct values: sorted without duplicates, rebuilt only after a change of the data
// set as a whole, retried while the field is missing.
#include <gtest/gtest.h>

#include <memory>

#include "grid/base/ToolCtrlsGd.h"
#include "platform/data/MemoryDataSet.h"

namespace {

class ValueListTest : public ::testing::Test {
 protected:
  ValueListTest() {
    Table.FieldDefs()->Add("name", ftString, 10);
    Table.CreateDataSet();
    for (const char* name : {"b", "a", "b"}) {
      Table.Append();
      Table.FieldByName("name")->SetAsString(name);
      Table.Post();
    }
    Table.First();
    List->ChangeDataSet(&Table);
    List->ChangeFieldName("name");
  }
  std::string Values() { return List->GetValues()->CommaText(); }
  TMemoryDataSet Table{nullptr};
  std::shared_ptr<TDatasetFieldValueListGd> List = std::make_shared<TDatasetFieldValueListGd>();
};

TEST_F(ValueListTest, SortedDistinctTextsLeavingTheDataSetAtItsEnd) {
  EXPECT_TRUE(List->ValuesOutOfDate());
  EXPECT_EQ(Values(), "a,b");
  EXPECT_FALSE(List->ValuesOutOfDate());
  EXPECT_TRUE(Table.Eof());
}

TEST_F(ValueListTest, OnlyAChangeOfTheWholeDataSetOutdatesIt) {
  EXPECT_EQ(Values(), "a,b");
  Table.Prior();  // scrolling leaves it (the rebuild left the data set at its end)
  Table.Prior();
  EXPECT_FALSE(List->ValuesOutOfDate());
  Table.Edit();
  Table.FieldByName("name")->SetAsString("c");  // a field's change leaves it
  EXPECT_FALSE(List->ValuesOutOfDate());
  EXPECT_EQ(Values(), "a,b");
  Table.Post();
  Table.Refresh();  // a change of the whole data set
  EXPECT_TRUE(List->ValuesOutOfDate());
  EXPECT_EQ(Values(), "a,b,c");
}

TEST_F(ValueListTest, AMissingFieldGivesAnEmptyListAndTriesAgain) {
  List->ChangeFieldName("nothing");
  EXPECT_EQ(Values(), "");
  EXPECT_TRUE(List->ValuesOutOfDate());
  List->ChangeFieldName("name");
  EXPECT_EQ(Values(), "a,b");
  List->ChangeDataSet(nullptr);
  EXPECT_EQ(Values(), "");
  EXPECT_EQ(List->GetDataSet(), nullptr);
}

}  // namespace
