// A column's drop-down box reaching the grid its column hosts, and the interceptors that read a
// column's stored width and a collection's stored column order.
#include "grid/DBGridGd.h"
#include "platform/classes/Filer.h"
#include "platform/classes/TypeInfo.h"
#include "tests/grid/GridFixture.h"

namespace {

using gridtest::GridTest;

// A column that makes a drop-down grid on first use, as the lookup grid's column does.
class THostColumn : public TColumnGd {
 public:
  using TColumnGd::TColumnGd;
  // Records every component the column is asked to watch for freeing, so a test can see that
  // setting the same list source twice registers it only once.
  void FreeNotificationOf(TComponent* Component) override { Notified.push_back(Component); }
  // Builds the grid the box keeps its column settings on, parents it to the form AddHost stores in
  // Parent, and keeps a plain pointer in Made while the returned unique_ptr hands ownership to the
  // caller, so tests can compare the box's answers with the grid's own.
  std::unique_ptr<TCustomDBGridGd> CreateDropDownGrid() override {
    auto grid = std::make_unique<TDBGridGd>(nullptr);
    grid->SetParent(Parent);
    Made = grid.get();
    return grid;
  }
  // Dereferences the column's box directly; the tests call it only on columns made through
  // AddHost.
  TColumnDropDownBoxGd& Box() { return *DropDownBox(); }

  // Stays null until CreateDropDownGrid runs, which lets the first test show that asking the box
  // for its columns is what makes the grid.
  TDBGridGd* Made = nullptr;
  TWinControl* Parent = nullptr;
  std::vector<TComponent*> Notified;
};

class DropDownBoxTest : public GridTest {
 protected:
  // The collection makes its items as THostColumn, so the static_cast in AddHost matches the real
  // type of each added item.
  TCollection Collection{TCollectionItemClass::Of<THostColumn>()};
  THostColumn* AddHost() {
    auto* column = static_cast<THostColumn*>(Collection.Add());
    column->Parent = Form.get();
    return column;
  }
};

TEST_F(DropDownBoxTest, ItsColumnsDefaultsAndOptionsLiveOnTheHostedGrid) {
  THostColumn* column = AddHost();
  // Nothing has asked the box for anything yet, so no drop-down grid exists.
  EXPECT_FALSE(column->Made);
  TDBGridColumnsGd* columns = column->Box().Columns();
  ASSERT_TRUE(column->Made) << "asking for the columns makes the drop-down grid";
  EXPECT_EQ(columns, column->Made->Columns());
  EXPECT_EQ(column->Box().ColumnDefValues(), column->Made->ColumnDefValues());
  // A fresh box reports the default lookup-grid options.
  EXPECT_EQ(column->Box().Options(), DBLookupGridGdOptionsDefault);
  column->Box().SetOptions(TDBLookupGridGdOptions{dlgRowLinesGd, dlgAutoSortMarkingGd});
  // The options are read back through the column, showing that the box wrote them to the hosted
  // grid rather than keeping its own copy.
  EXPECT_EQ(column->DropDownGridOptions(), (TDBLookupGridGdOptions{dlgRowLinesGd, dlgAutoSortMarkingGd}));
  // While the hosted grid still has its default columns there is nothing to store; one named
  // column makes them custom and storable.
  EXPECT_FALSE(column->Box().IsColumnsStored());
  columns->Add()->SetFieldName("name");
  EXPECT_TRUE(column->Box().IsColumnsStored());
  column->Box().SetListSource(Source);
  // The second call sets the same source again, so no second notification is registered and
  // Notified holds Source once.
  column->Box().SetListSource(Source);
  EXPECT_EQ(column->Notified, std::vector<TComponent*>{Source}) << "a new source only";
}

TEST_F(DropDownBoxTest, WithoutAHostItGivesNothingAndIgnoresItsSetters) {
  // A box with no column host: column and default-value getters give null, Options gives an empty
  // set, and the options and columns setters have no grid to act on.
  TColumnDropDownBoxGd box(nullptr);
  EXPECT_EQ(box.Columns(), nullptr);
  EXPECT_EQ(box.ColumnDefValues(), nullptr);
  EXPECT_EQ(box.Options(), TDBLookupGridGdOptions{});
  box.SetOptions(TDBLookupGridGdOptions{dlgColLinesGd});
  box.SetColumns(Grid->Columns());
  EXPECT_FALSE(box.IsColumnsStored());
  // The list source is the one setting the box keeps itself, so it reads back even without a host.
  box.SetListSource(Source);
  EXPECT_EQ(box.ListSource(), Source);
}

TEST_F(DropDownBoxTest, AssignCopiesTheSettingsAndTheHostedGridsColumnsOnlyWhenCustom) {
  THostColumn* from = AddHost();
  THostColumn* to = AddHost();
  from->Box().SetAutoDrop(true);
  from->Box().SetRows(12);
  // A width of -1 is copied as it stands.
  from->Box().SetWidth(-1);
  from->Box().SetSizable(true);
  from->Box().SetAutoFitColWidths(false);
  from->Box().SetUseMultiTitle(true);
  from->Box().SetListSource(Source);
  from->Box().SetOptions(TDBLookupGridGdOptions{dlgColumnResizeGd});
  from->Box().ColumnDefValues()->SetToolTips(true);
  from->Box().Columns()->Add()->SetFieldName("name");
  from->Box().Columns()->Add()->SetFieldName("id");
  // Assign copies the box's own settings and, because the source's columns are custom, the hosted
  // grid's columns and default values too.
  to->Box().Assign(&from->Box());
  EXPECT_TRUE(to->Box().AutoDrop());
  EXPECT_EQ(to->Box().Rows(), 12);
  EXPECT_EQ(to->Box().Width(), -1);
  EXPECT_TRUE(to->Box().Sizable());
  EXPECT_FALSE(to->Box().AutoFitColWidths());
  EXPECT_TRUE(to->Box().UseMultiTitle());
  EXPECT_EQ(to->Box().ListSource(), Source);
  EXPECT_EQ(to->DropDownGridOptions(), TDBLookupGridGdOptions{dlgColumnResizeGd});
  EXPECT_TRUE(to->Box().ColumnDefValues()->ToolTips());
  ASSERT_EQ(to->Box().Columns()->Count(), 2);
  // The two custom columns arrive in their order, so item 1 is "id".
  EXPECT_EQ(to->Box().Columns()->Items(1)->FieldName(), "id");
  // A source whose columns are the grid's own (none stored) clears the copy's columns.
  THostColumn* plain = AddHost();
  // The plain source still has its grid's default columns, so assigning from it turns the target's
  // columns back to the defaults instead of keeping the two it had.
  to->Box().Assign(&plain->Box());
  EXPECT_FALSE(to->Box().IsColumnsStored());
  EXPECT_EQ(to->Box().Columns()->State(), cstDefaultColumns);
}

TEST_F(DropDownBoxTest, ItsPublishedPropertiesReachTheHostedGrid) {
  THostColumn* column = AddHost();
  // The box's published properties are reached through the class info, as a streaming reader would
  // reach them.
  const classes::TClassInfo* info = classes::ClassInfoOf(&column->Box());
  ASSERT_NE(info, nullptr);
  const classes::TPropInfo* options = info->FindProperty("Options");
  ASSERT_NE(options, nullptr);
  // Options is a set property, so it is written as an ordinal holding the set's bits; the value
  // has to travel through the box to the hosted grid.
  options->SetOrd(&column->Box(), static_cast<int64_t>(classes::SetBitsOf(TDBLookupGridGdOptions{dlgRowLinesGd})));
  EXPECT_EQ(column->DropDownGridOptions(), TDBLookupGridGdOptions{dlgRowLinesGd});
  const classes::TPropInfo* columns = info->FindProperty("Columns");
  ASSERT_NE(columns, nullptr);
  // Reading the published Columns property is itself a first use, so it makes the drop-down grid.
  TObject* published = columns->GetObj(&column->Box());
  ASSERT_TRUE(column->Made);
  EXPECT_EQ(published, column->Made->Columns());
}

TEST_F(DropDownBoxTest, AGridColumnOwnsItsBoxHostsItAndCopiesAndStoresIt) {
  TDBGridColumnGd* column = Grid->Columns()->Add();
  column->SetFieldName("name");
  // Supports hands back the column itself as its drop-down host.
  EXPECT_EQ(Supports<IColumnDropDownHostGd>(column), static_cast<IColumnDropDownHostGd*>(column));
  TColumnDropDownBoxGd* box = column->DropDownBox();
  EXPECT_EQ(box->Column(), column);
  EXPECT_EQ(box->Options(), DBLookupGridGdOptionsDefault);
  // The box's columns live on the column's lookup drop-down, made on first use.
  ASSERT_NE(column->DropDownGrid(), nullptr);
  // A real grid column's hosted grid is the lookup drop-down named "DataList".
  EXPECT_EQ(column->DropDownGrid()->Name(), "DataList");
  EXPECT_EQ(box->Columns(), column->DropDownGrid()->Columns());
  box->SetOptions(TDBLookupGridGdOptions{dlgRowLinesGd});
  box->SetRows(3);
  box->SetUseMultiTitle(true);
  // The form owns this source, but it is deleted by hand at the end to see how both boxes react.
  auto* list = new TDataSource(Form.get());
  box->SetListSource(list);

  TDBGridColumnGd* copy = Grid->Columns()->Add();
  // Assigning a whole column carries its box's settings, including the options kept on the hosted
  // grid.
  copy->Assign(column);
  EXPECT_EQ(copy->DropDownBox()->Rows(), 3);
  EXPECT_TRUE(copy->DropDownBox()->UseMultiTitle());
  EXPECT_EQ(copy->DropDownBox()->Options(), TDBLookupGridGdOptions{dlgRowLinesGd});
  EXPECT_EQ(copy->DropDownBox()->ListSource(), list);

  // The streamed text writes the box's settings as dotted properties under the column.
  const std::string text = WriteComponentText(Grid);
  EXPECT_NE(text.find("DropDownBox.UseMultiTitle = True"), std::string::npos) << text;
  EXPECT_NE(text.find("DropDownBox.Options = [dlgRowLinesGd]"), std::string::npos) << text;

  // Deleting the source clears it from the original's box and from the copy's box alike.
  delete list;
  EXPECT_EQ(box->ListSource(), nullptr) << "the grid heard the source go";
  EXPECT_EQ(copy->DropDownBox()->ListSource(), nullptr);
}

class ColumnInterceptorTest : public GridTest {};

TEST_F(ColumnInterceptorTest, BothAreRegisteredForTheirTargets) {
  TColumnGd* column = Grid->Columns()->Add();
  // MakePropertyReadInterceptor picks the interceptor class by the kind of its target: a column or
  // a column collection.
  EXPECT_TRUE(dynamic_cast<TColumnGdPropertyInterceptor*>(MakePropertyReadInterceptor(column).get()));
  EXPECT_TRUE(dynamic_cast<TColumnsGdPropertyInterceptor*>(MakePropertyReadInterceptor(Grid->Columns()).get()));
}

TEST_F(ColumnInterceptorTest, AStoredWidthIsTheWidthOrOnlyTheInitialWidthOfAFittingGrid) {
  TColumnGd* column = Grid->Columns()->Add();
  column->SetFieldName("name");
  auto interceptor = MakePropertyReadInterceptor(column);
  const classes::TPropInfo* width = classes::ClassInfoOf(interceptor.get())->FindProperty("Width");
  ASSERT_NE(width, nullptr);
  // Width is only written on the interceptor, as a stored value is read in; nothing can read it
  // back.
  EXPECT_FALSE(width->Readable());
  width->SetOrd(interceptor.get(), 123);
  EXPECT_EQ(column->Width(), 123);
  // Once the grid fits its columns, a stored width goes to InitialWidth only and the fitted width
  // is left as the grid worked it out.
  Grid->SetAutoFitColWidths(true);
  const int fitted = column->Width();
  width->SetOrd(interceptor.get(), 77);
  EXPECT_EQ(column->InitialWidth(), 77);
  EXPECT_EQ(column->Width(), fitted);
}

TEST_F(ColumnInterceptorTest, TheStoredColumnOrderIsReadAndWrittenByFieldName) {
  TDBGridColumnsGd* columns = Grid->Columns();
  for (const char* name : {"id", "name", "use", "price"}) columns->Add()->SetFieldName(name);
  auto interceptor = MakePropertyReadInterceptor(columns);
  const classes::TPropInfo* index = classes::ClassInfoOf(interceptor.get())->FindProperty("ColumnsIndex");
  ASSERT_NE(index, nullptr);
  // The stored order is each column's field name in double quotes, joined by commas in column
  // order.
  EXPECT_EQ(index->GetStr(interceptor.get()), "\"id\",\"name\",\"use\",\"price\"");
  // Names are matched ignoring case; a name no column has is passed over.
  index->SetStr(interceptor.get(), "PRICE,\"missing\",use");
  std::vector<std::string> order;
  for (int i = 0; i < columns->Count(); ++i) order.push_back(columns->Items(i)->FieldName());
  EXPECT_EQ(order, (std::vector<std::string>{"price", "id", "use", "name"}));
}

}  // namespace
