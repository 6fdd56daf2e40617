/*
 * Tests an in-memory dataset, together with the data sources and data links that watch it. The
 * areas covered are cursor movement, field access, edit states and the order of their events, post
 * failures, the row window a link keeps, bookmarks, search, filters, calculated and lookup fields,
 * suspending notices, and event hooks. Most tests fill a dataset with the memory fixture's
 * helpers, so each row's id equals its position. A TDataSource passes the dataset's notices on to
 * a RecordingLink, whose Log and Scrolls vectors let the tests compare what a grid would have been
 * told. Each test builds its own objects, so the tests share no state.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/data/DBError.h"
#include "tests/platform/data/MemFixture.h"

using datatest::CurrentId;
using datatest::FillRows;
using datatest::RecordingLink;
using data::Value;

namespace {

// An open dataset with no rows is at both Bof and Eof with RecNo 0, so any move returns 0 and
// there is no row to delete.
TEST(DataSetNavigation, EmptyAndOneRowEdges) {
  TMemoryDataSet ds(nullptr);
  FillRows(ds, 0);
  EXPECT_TRUE(ds.IsEmpty());
  EXPECT_TRUE(ds.Bof());
  EXPECT_TRUE(ds.Eof());
  EXPECT_EQ(ds.RecNo(), 0);
  EXPECT_EQ(ds.RecordCount(), 0);
  EXPECT_EQ(ds.MoveBy(1), 0);
  EXPECT_EQ(ds.MoveBy(-1), 0);
  ds.Last();
  EXPECT_TRUE(ds.Bof() && ds.Eof());
  EXPECT_TRUE(ds.FieldByName("id")->IsNull());
  EXPECT_THROW(ds.Delete(), EDatabaseError);
  // Cancelling an insert on an empty dataset must drop the blank row again and leave both Bof and
  // Eof set.
  ds.Insert();
  ds.Cancel();
  EXPECT_TRUE(ds.Bof() && ds.Eof());

  TMemoryDataSet one(nullptr);
  FillRows(one, 1);
  EXPECT_TRUE(one.Bof());
  EXPECT_FALSE(one.Eof());
  EXPECT_EQ(one.RecNo(), 1);
  // Stepping past the only row sets Eof but keeps RecNo at 1, because the cursor stays on that
  // row.
  one.Next();
  EXPECT_TRUE(one.Eof());
  EXPECT_FALSE(one.Bof());
  EXPECT_EQ(one.RecNo(), 1);
  // The cursor is already at Eof, so it cannot advance and MoveBy reports a distance of 0.
  EXPECT_EQ(one.MoveBy(5), 0);
  one.Prior();
  EXPECT_TRUE(one.Bof());
  EXPECT_EQ(CurrentId(one), 1);
  one.Last();
  EXPECT_TRUE(one.Eof());
  EXPECT_FALSE(one.Bof());
}

// MoveBy returns the steps it actually took, not the steps asked for. From row 1, MoveBy(3) lands
// on row 4. MoveBy(10) then gets only as far as row 5, returns 1 and sets Eof. MoveBy(-10) takes 4
// steps back to row 1 and sets Bof.
TEST(DataSetNavigation, MoveByReturnsTheDistanceMoved) {
  TMemoryDataSet ds(nullptr);
  FillRows(ds, 5);
  EXPECT_EQ(ds.MoveBy(3), 3);
  EXPECT_EQ(CurrentId(ds), 4);
  EXPECT_EQ(ds.MoveBy(10), 1);
  EXPECT_TRUE(ds.Eof());
  EXPECT_EQ(ds.MoveBy(-10), -4);
  EXPECT_TRUE(ds.Bof());
  ds.SetRecNo(3);
  EXPECT_EQ(CurrentId(ds), 3);
  EXPECT_EQ(ds.RecNo(), 3);
  int seen = 0;
  for (ds.First(); !ds.Eof(); ds.Next()) ++seen;
  EXPECT_EQ(seen, 5);
  // A dataset that was never opened cannot report a count and raises instead.
  EXPECT_THROW(TMemoryDataSet(nullptr).RecordCount(), EDatabaseError);
}

// FillRows creates the columns id, name and amount in that order, and the expectations below
// depend on that order.
TEST(DataSetFields, ByNameAndValues) {
  TMemoryDataSet ds(nullptr);
  FillRows(ds, 2);
  try {
    ds.FieldByName("nope");
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_STREQ(e.what(), "Field 'nope' not found");
  }
  // Field lookup ignores case. FindField returns null for an unknown name, while FieldByName
  // raises the error checked above.
  EXPECT_EQ(ds.FindField("NAME"), ds.FieldByName("name"));
  EXPECT_EQ(ds.FindField("nope"), nullptr);
  EXPECT_TRUE(ds.DefaultFields());
  // Index counts from 0 and FieldNo counts from 1, so amount, the third column, has FieldNo 3.
  EXPECT_EQ(ds.FieldByName("id")->Index(), 0);
  EXPECT_EQ(ds.FieldByName("amount")->FieldNo(), 3);
  // A list of several field names, separated by semicolons with optional spaces, yields an array
  // with one value per field. A single name yields a plain value whose variant type follows the
  // column.
  Variant v = ds.FieldValues("id; name");
  ASSERT_EQ(v.Count(), 2);
  EXPECT_EQ(v[0], Variant(1));
  EXPECT_EQ(v[1], Variant("row1"));
  EXPECT_EQ(VarType(ds.FieldValues("id")), varInteger);
  EXPECT_EQ(VarType(ds.FieldValues("amount")), varDouble);
  // Writing values needs the dataset to be in an edit state, and it needs exactly one value for
  // each named field.
  EXPECT_THROW(ds.SetFieldValues("id;name", VarArrayOf({7, "x"})), EDatabaseError);  // not editing
  ds.Edit();
  ds.SetFieldValues("id;name", VarArrayOf({7, "x"}));
  EXPECT_THROW(ds.SetFieldValues("id;name", Variant(8)), EDatabaseError);  // one value for two fields
  ds.FieldByName("amount")->SetValue(Variant::Null());
  ds.Post();
  EXPECT_EQ(CurrentId(ds), 7);
  EXPECT_EQ(ds.FieldByName("name")->AsString(), "x");
  EXPECT_TRUE(VarIsNull(ds.FieldByName("amount")->Value()));
  // Default fields go with the closed dataset.
  ds.Close();
  EXPECT_EQ(ds.FieldCount(), 0);
}

// Records the name of each dataset event as it fires, so a test can compare the whole sequence.
struct EventLog {
  std::vector<std::string> Items;
  void Hook(TDataSet& Ds) {
    // The outer lambda binds each event name into a handler that appends that name to Items, which
    // saves writing one lambda per event.
    auto add = [this](const char* N) { return [this, N](TDataSet*) { Items.push_back(N); }; };
    Ds.BeforeInsert = add("BeforeInsert");
    Ds.AfterInsert = add("AfterInsert");
    Ds.BeforeEdit = add("BeforeEdit");
    Ds.AfterEdit = add("AfterEdit");
    Ds.BeforePost = add("BeforePost");
    Ds.AfterPost = add("AfterPost");
    Ds.BeforeCancel = add("BeforeCancel");
    Ds.AfterCancel = add("AfterCancel");
    Ds.BeforeDelete = add("BeforeDelete");
    Ds.AfterDelete = add("AfterDelete");
    Ds.BeforeScroll = add("BeforeScroll");
    Ds.AfterScroll = add("AfterScroll");
    Ds.OnNewRecord = add("OnNewRecord");
    Ds.BeforeOpen = add("BeforeOpen");
    Ds.AfterOpen = add("AfterOpen");
    Ds.BeforeClose = add("BeforeClose");
    Ds.AfterClose = add("AfterClose");
  }
  // Returns the events logged so far and empties the log, so each later check sees only what the
  // next step caused.
  std::vector<std::string> Take() { return std::exchange(Items, {}); }
};

using Names = std::vector<std::string>;

// Walks through the edit, cancel, insert, append and delete paths, checking the state, the stored
// values and the exact order of events for each.
TEST(DataSetEditing, StatesAndEventsInOrder) {
  TMemoryDataSet ds(nullptr);
  FillRows(ds, 3);
  EventLog log;
  log.Hook(ds);

  // Entering edit mode alone does not set Modified. Only the field write on the next line does.
  ds.Edit();
  EXPECT_EQ(ds.State(), dsEdit);
  EXPECT_FALSE(ds.Modified());
  ds.FieldByName("name")->SetAsString("changed");
  EXPECT_TRUE(ds.Modified());
  ds.Post();
  EXPECT_EQ(ds.State(), dsBrowse);
  EXPECT_EQ(log.Take(), (Names{"BeforeEdit", "AfterEdit", "BeforePost", "AfterPost"}));

  ds.Edit();
  ds.FieldByName("name")->SetAsString("dropped");
  ds.Cancel();
  EXPECT_EQ(ds.FieldByName("name")->AsString(), "changed");
  EXPECT_EQ(log.Take(), (Names{"BeforeEdit", "AfterEdit", "BeforeCancel", "AfterCancel"}));

  // Insert first moves to the row before which the blank row goes, so scroll events come before
  // and after OnNewRecord. RecordCount already counts the unposted row, giving 4.
  ds.Next();  // on row 2
  ds.Insert();
  EXPECT_EQ(ds.State(), dsInsert);
  EXPECT_EQ(ds.RecordCount(), 4);
  EXPECT_TRUE(ds.FieldByName("id")->IsNull());
  ds.FieldByName("id")->SetAsInteger(10);
  ds.Post();
  EXPECT_EQ(log.Take(), (Names{"BeforeScroll", "AfterScroll", "BeforeInsert", "BeforeScroll", "OnNewRecord",
                               "AfterInsert", "AfterScroll", "BeforePost", "AfterPost"}));
  // Inserted before the row that was current.
  EXPECT_EQ(ds.RecNo(), 2);
  ds.Next();
  EXPECT_EQ(CurrentId(ds), 2);
  log.Take();

  // Append goes to the end for its blank row. Cancel removes that row and moves back to the row
  // that was current before, the one with id 2.
  ds.Append();
  ds.Cancel();
  EXPECT_EQ(ds.RecordCount(), 4);
  EXPECT_EQ(CurrentId(ds), 2);  // back where it was
  EXPECT_EQ(log.Take(), (Names{"BeforeInsert", "BeforeScroll", "OnNewRecord", "AfterInsert", "AfterScroll",
                               "BeforeCancel", "AfterCancel"}));

  // Deleting the row with id 2 scrolls to the row that follows it, so the scroll events sit
  // between BeforeDelete and AfterDelete.
  ds.Delete();
  EXPECT_EQ(log.Take(), (Names{"BeforeDelete", "BeforeScroll", "AfterDelete", "AfterScroll"}));
  EXPECT_EQ(ds.RecordCount(), 3);
  EXPECT_EQ(CurrentId(ds), 3);  // the next row takes the deleted one's place

  // Moving while editing posts a modified row and cancels an unmodified one.
  ds.First();
  ds.Edit();
  ds.FieldByName("name")->SetAsString("posted by scrolling");
  // Leaving a modified row in edit mode posts it first, which is why the name survives the move
  // away and back.
  ds.Next();
  ds.First();
  EXPECT_EQ(ds.FieldByName("name")->AsString(), "posted by scrolling");
  ds.Close();
  EXPECT_EQ(log.Take().back(), "AfterClose");
}

// Each failing call here must raise and leave the dataset in the state it had before the call.
TEST(DataSetEditing, ErrorsLeaveTheStateAsItWas) {
  TMemoryDataSet ds(nullptr);
  FillRows(ds, 2);
  // Writing a field while browsing raises, and so does posting with no edit in progress.
  EXPECT_THROW(ds.FieldByName("id")->SetAsInteger(3), EDatabaseError);  // browsing
  EXPECT_THROW(ds.Post(), EDatabaseError);

  ds.FieldByName("name")->SetRequired(true);
  ds.Edit();
  ds.FieldByName("name")->Clear();
  try {
    ds.Post();
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_STREQ(e.what(), "Field 'name' must have a value");
  }
  // The required-field check runs during Post. Because the check fails, the dataset stays in edit
  // mode with the value that was cleared.
  EXPECT_EQ(ds.State(), dsEdit);
  ds.Cancel();
  EXPECT_EQ(ds.FieldByName("name")->AsString(), "row1");

  // A validation handler that raises keeps the old value.
  ds.FieldByName("id")->OnValidate = [](TField* F) {
    if (F->AsInteger() < 0) throw EDatabaseError("negative");
  };
  ds.Edit();
  EXPECT_THROW(ds.FieldByName("id")->SetAsInteger(-1), EDatabaseError);
  EXPECT_EQ(CurrentId(ds), 1);
  // A string that cannot be converted raises a conversion error rather than a database error. The
  // stored value stays 1 either way.
  EXPECT_THROW(ds.FieldByName("id")->SetAsString("abc"), EConvertError);
  EXPECT_EQ(CurrentId(ds), 1);
  ds.Cancel();

  ds.FieldByName("name")->SetReadOnly(true);
  ds.Edit();
  try {
    ds.FieldByName("name")->SetAsString("x");
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_STREQ(e.what(), "Field 'name' cannot be modified");
  }
  ds.Cancel();
  // A read-only dataset refuses Edit, Append and Delete, and the row count stays the same.
  ds.SetReadOnly(true);
  EXPECT_THROW(ds.Edit(), EDatabaseError);
  EXPECT_THROW(ds.Append(), EDatabaseError);
  EXPECT_THROW(ds.Delete(), EDatabaseError);
  EXPECT_EQ(ds.RecordCount(), 2);
}

// A dataset whose storage refuses writes while Fail is set.
class FailingDataSet : public TMemoryDataSet {
 public:
  using TMemoryDataSet::TMemoryDataSet;
  // Counts down one for each post it rejects. While it is above zero, each post throws.
  int Failures = 0;

 protected:
  // Only changes to existing rows pass through here, so rejections affect Edit followed by Post,
  // not Append.
  void InternalPostEdit(data::Record& Rec, const std::vector<Value>& Old) override {
    if (Failures > 0) {
      --Failures;
      throw EDatabaseError("disk full");
    }
    TMemoryDataSet::InternalPostEdit(Rec, Old);
  }
};

// With no OnPostError handler the failure propagates, and the dataset stays in edit mode with the
// new value kept for another try.
TEST(DataSetEditing, PostErrorActions) {
  FailingDataSet ds(nullptr);
  FillRows(ds, 1);
  ds.Edit();
  ds.FieldByName("name")->SetAsString("new");
  ds.Failures = 1;
  EXPECT_THROW(ds.Post(), EDatabaseError);
  EXPECT_EQ(ds.State(), dsEdit);
  EXPECT_EQ(ds.FieldByName("name")->AsString(), "new");

  std::vector<std::string> seen;
  // daRetry makes Post try again after each failure. With two failures queued, the handler runs
  // twice and the third attempt stores the row.
  ds.OnPostError = [&](TDataSet*, EDatabaseError& E, TDataAction& Action) {
    seen.push_back(E.what());
    Action = daRetry;
  };
  ds.Failures = 2;
  ds.Post();
  EXPECT_EQ(seen.size(), 2u);
  EXPECT_EQ(ds.State(), dsBrowse);

  // daAbort turns the failure into EAbort and leaves the edit open. Reopening then shows "new",
  // the value the earlier retries stored.
  ds.OnPostError = [](TDataSet*, EDatabaseError&, TDataAction& Action) { Action = daAbort; };
  ds.Edit();
  ds.Failures = 1;
  EXPECT_THROW(ds.Post(), EAbort);
  EXPECT_EQ(ds.State(), dsEdit);
  ds.Cancel();
  // Reopening shows what was stored.
  ds.Close();
  ds.Open();
  EXPECT_EQ(ds.FieldByName("name")->AsString(), "new");
}

// GridSetup(30, 10) links a 10-row window to 30 rows. The expected numbers trace the window's
// first row and the link's ActiveRecord as the cursor moves.
TEST(DataSetBuffers, LinkWindowFollowsTheCursor) {
  datatest::GridSetup grid(30, 10);
  TMemoryDataSet& ds = grid.Ds;
  RecordingLink& link = grid.Link;
  TDataSource& src = grid.Src;
  EXPECT_TRUE(link.Active());
  EXPECT_EQ(link.RecordCount(), 10);
  EXPECT_EQ(link.ActiveRecord(), 0);
  auto visible = [&] { return datatest::VisibleIds(link); };
  EXPECT_EQ(visible(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));

  // While the cursor stays inside the window, each Next only moves ActiveRecord, so every scroll
  // notice carries 0.
  for (int i = 0; i < 9; ++i) ds.Next();
  EXPECT_EQ(link.ActiveRecord(), 9);
  EXPECT_EQ(link.Scrolls, std::vector<int>(9, 0));
  link.Scrolls.clear();
  // The tenth Next leaves the bottom of the window. The window scrolls by 1 to rows 2 through 11,
  // and ActiveRecord stays at 9.
  ds.Next();
  EXPECT_EQ(link.Scrolls, std::vector<int>{1});
  EXPECT_EQ(link.ActiveRecord(), 9);
  EXPECT_EQ(visible(), (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
  EXPECT_EQ(CurrentId(ds), 11);

  link.Scrolls.clear();
  // From row 11, MoveBy(3) reaches row 14. The window scrolls by 3 and starts at row 5.
  ds.MoveBy(3);
  EXPECT_EQ(link.Scrolls, std::vector<int>{3});
  EXPECT_EQ(visible().front(), 5);
  ds.MoveBy(-12);  // to row 2: the window scrolls up by 3
  EXPECT_EQ(CurrentId(ds), 2);
  EXPECT_EQ(link.Scrolls.back(), -3);
  EXPECT_EQ(link.ActiveRecord(), 0);
  EXPECT_EQ(visible().front(), 2);

  // Last places row 30 at the bottom of the window, so rows 21 through 30 are shown.
  ds.Last();
  EXPECT_EQ(visible(), (std::vector<int>{21, 22, 23, 24, 25, 26, 27, 28, 29, 30}));
  EXPECT_EQ(link.ActiveRecord(), 9);
  link.Log.clear();
  ds.MoveBy(-25);  // farther than the window: one data-set-changed notice
  EXPECT_EQ(link.Log, (std::vector<std::string>{"check", "changed"}));
  EXPECT_EQ(CurrentId(ds), 5);
  EXPECT_EQ(link.ActiveRecord(), 0);
  EXPECT_EQ(visible().front(), 5);

  // A one-row link on the same dataset always has the current row.
  RecordingLink single;
  // A link with one buffer always shows just the current row, so its ActiveRecord stays 0 however
  // the cursor moves.
  single.SetDataSource(&src);
  EXPECT_EQ(single.RecordCount(), 1);
  EXPECT_EQ(single.ActiveRecord(), 0);
  ds.Next();
  EXPECT_EQ(single.ActiveRecord(), 0);
  EXPECT_EQ(CurrentId(ds), 6);

  // A shift of exactly the window still scrolls; one row more is a data-set-changed notice.
  ds.MoveBy(8);
  link.Scrolls.clear();
  // The window starts at row 5 with the cursor on row 14. MoveBy(10) to row 24 is exactly one
  // window, so the window scrolls by 10 to rows 15 through 24. MoveBy(-20) to row 4 lands 11 rows
  // above the top, which is past the window.
  ds.MoveBy(10);
  EXPECT_EQ(link.Scrolls, std::vector<int>{10});
  EXPECT_EQ(CurrentId(ds), 24);
  link.Log.clear();
  ds.MoveBy(-20);
  EXPECT_EQ(link.Log, (std::vector<std::string>{"check", "changed"}));
  EXPECT_EQ(CurrentId(ds), 4);

  // Fewer rows than the window.
  datatest::GridSetup small(3, 10);
  EXPECT_EQ(small.Link.RecordCount(), 3);
  small.Ds.Last();
  EXPECT_EQ(small.Link.ActiveRecord(), 2);
}

TEST(DataSetBuffers, InsertedRowTakesItsPlaceInTheWindow) {
  datatest::GridSetup grid(30, 10);
  TMemoryDataSet& ds = grid.Ds;
  RecordingLink& link = grid.Link;
  auto visible = [&] { return datatest::VisibleIds(link); };
  EXPECT_FALSE(ds.InsertingAtEnd());
  ds.MoveBy(4);
  // The blank row takes the cursor's place in the window and pushes the rows below it down by one.
  // VisibleIds reports its id as 0.
  ds.Insert();
  EXPECT_EQ(link.ActiveRecord(), 4);
  EXPECT_EQ(visible(), (std::vector<int>{1, 2, 3, 4, 0, 5, 6, 7, 8, 9}));
  EXPECT_FALSE(ds.InsertingAtEnd());
  ds.Cancel();
  EXPECT_EQ(visible(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  EXPECT_EQ(CurrentId(ds), 5);
  // Append moves to the end. The window shows the last 9 rows with the blank row at the bottom.
  ds.Append();
  EXPECT_TRUE(ds.InsertingAtEnd());
  EXPECT_EQ(link.ActiveRecord(), 9);
  EXPECT_EQ(visible(), (std::vector<int>{22, 23, 24, 25, 26, 27, 28, 29, 30, 0}));
  ds.FieldByName("id")->SetAsInteger(31);
  ds.Post();
  EXPECT_EQ(visible().back(), 31);
  EXPECT_EQ(ds.RecNo(), 31);

  // A grid painting other rows while a row is edited does not change which row is posted.
  ds.First();
  ds.Edit();
  ds.FieldByName("name")->SetAsString("edited");
  // This simulates a grid moving the link's active buffer while it paints. Post must still write
  // the row that was being edited.
  link.SetActiveRecord(5);
  ds.Post();
  EXPECT_EQ(ds.Lookup("id", 1, "name"), Variant("edited"));
  EXPECT_EQ(ds.Lookup("id", 6, "name"), Variant("row6"));
}

// A grid with a 5-row window and a filter on id below 50. The first row is edited to 99 while the
// grid points at another buffer.
TEST(DataSetBuffers, RowLeavingTheFilterWhileAGridShowsAnotherRow) {
  datatest::GridSetup grid(10, 5);
  TMemoryDataSet& ds = grid.Ds;
  ds.OnFilterRecord = [](TDataSet* D, bool& Accept) { Accept = D->FieldByName("id")->AsInteger() < 50; };
  ds.SetFiltered(true);
  std::vector<TBookmark> marks;
  for (ds.First(); !ds.Eof(); ds.Next()) marks.push_back(ds.Bookmark());
  ds.First();
  ds.Edit();
  ds.FieldByName("id")->SetAsInteger(99);
  grid.Link.SetActiveRecord(3);
  ds.Post();
  // Once posted, the row no longer passes the filter. It leaves the view and its bookmark stops
  // being valid, while every other bookmark still leads to its own row, one position higher than
  // before.
  EXPECT_EQ(ds.RecordCount(), 9);
  EXPECT_FALSE(ds.BookmarkValid(marks[0]));
  for (size_t i = 1; i < marks.size(); ++i) {
    ds.GotoBookmark(marks[i]);
    EXPECT_EQ(CurrentId(ds), static_cast<int>(i) + 1);
    EXPECT_EQ(ds.RecNo(), static_cast<int>(i));
  }
}

// Checks which notices the link and the source's handlers receive, and in what order, across an
// edit, a post, disabling the source and closing the dataset.
TEST(DataSetBuffers, LinkNotices) {
  TMemoryDataSet ds(nullptr);
  FillRows(ds, 3);
  TDataSource src(nullptr);
  RecordingLink link;
  link.SetDataSource(&src);
  src.SetDataSet(&ds);
  EXPECT_EQ(link.Log, (std::vector<std::string>{"active"}));
  std::vector<std::string> source;
  src.OnStateChange = [&](TObject*) { source.push_back("state " + std::to_string(src.State())); };
  src.OnDataChange = [&](TObject*, TField* F) { source.push_back(F ? "data " + F->FieldName() : "data"); };
  src.OnUpdateData = [&](TObject*) { source.push_back("update"); };
  link.Log.clear();
  ds.Edit();
  ds.FieldByName("name")->SetAsString("a");
  ds.Post();
  // Post first asks the links to write pending changes with update and check. After that come the
  // change back to browse and a full data-changed notice.
  EXPECT_EQ(link.Log, (std::vector<std::string>{"editing", "record", "record name", "update", "check", "not editing",
                                                 "changed"}));
  // The numbers are the source's State values, first after Edit and then after Post.
  EXPECT_EQ(source, (std::vector<std::string>{"state 2", "data", "data name", "update", "state 1", "data"}));
  src.OnStateChange = nullptr;
  link.Log.clear();
  // While the source is disabled, the link is told to become inactive and hears nothing of the
  // scroll.
  src.SetEnabled(false);
  ds.Next();
  EXPECT_EQ(link.Log, (std::vector<std::string>{"inactive"}));
  src.SetEnabled(true);
  ds.Close();
  EXPECT_EQ(link.Log.back(), "inactive");

  // Opening shows the first row: the source's data-change handler hears of it once.
  source.clear();
  ds.Open();
  EXPECT_EQ(source, (std::vector<std::string>{"data"}));
}

// Bookmarks compare by row order. An empty bookmark sorts before every row.
TEST(DataSetBookmarks, StayValidAndOrderedAcrossDeletes) {
  TMemoryDataSet ds(nullptr);
  FillRows(ds, 6);
  std::vector<TBookmark> marks;
  for (ds.First(); !ds.Eof(); ds.Next()) marks.push_back(ds.Bookmark());
  EXPECT_LT(ds.CompareBookmarks(marks[1], marks[4]), 0);
  EXPECT_GT(ds.CompareBookmarks(marks[4], marks[1]), 0);
  EXPECT_EQ(ds.CompareBookmarks(marks[2], marks[2]), 0);
  EXPECT_LT(ds.CompareBookmarks(TBookmark(), marks[0]), 0);

  ds.GotoBookmark(marks[1]);
  ds.Delete();  // row 2
  ds.GotoBookmark(marks[3]);
  ds.Delete();  // row 4
  EXPECT_FALSE(ds.BookmarkValid(marks[1]));
  // Going to the bookmark of a deleted row raises. The rows that remain keep bookmarks that are
  // valid and still ordered.
  EXPECT_THROW(ds.GotoBookmark(marks[1]), EDatabaseError);
  for (int i : {0, 2, 4, 5}) {
    ASSERT_TRUE(ds.BookmarkValid(marks[static_cast<size_t>(i)]));
    ds.GotoBookmark(marks[static_cast<size_t>(i)]);
    EXPECT_EQ(CurrentId(ds), i + 1);
  }
  EXPECT_LT(ds.CompareBookmarks(marks[2], marks[5]), 0);

  // A row inserted in the middle sorts by its place, not by its age.
  ds.GotoBookmark(marks[2]);
  // The row inserted before the one with id 3 gets a bookmark between its neighbours, even though
  // it is newer than both.
  ds.Insert();
  ds.FieldByName("id")->SetAsInteger(100);
  ds.Post();
  TBookmark inserted = ds.Bookmark();
  EXPECT_LT(ds.CompareBookmarks(marks[0], inserted), 0);
  EXPECT_LT(ds.CompareBookmarks(inserted, marks[2]), 0);
  // The bookmark of a row survives editing it.
  ds.GotoBookmark(marks[4]);
  ds.Edit();
  ds.FieldByName("name")->SetAsString("edited");
  ds.Post();
  EXPECT_EQ(ds.Bookmark(), marks[4]);
}

// Deletes the first row, a middle row and the last row, then checks that every pair of remaining
// bookmarks compares in row order.
TEST(DataSetBookmarks, RowOrderHoldsAfterDeletesAtTheStartInTheMiddleAndAtTheEnd) {
  TMemoryDataSet ds(nullptr);
  FillRows(ds, 10);
  std::vector<TBookmark> marks;
  for (ds.First(); !ds.Eof(); ds.Next()) marks.push_back(ds.Bookmark());
  for (size_t gone : {0, 4, 9}) {
    ds.GotoBookmark(marks[gone]);
    ds.Delete();
  }
  // Every pair of the rows left compares in row order.
  const std::vector<size_t> left = {1, 2, 3, 5, 6, 7, 8};
  for (size_t a : left)
    for (size_t b : left) {
      SCOPED_TRACE(testing::Message() << a << " " << b);
      const int order = ds.CompareBookmarks(marks[a], marks[b]);
      EXPECT_EQ(order < 0, a < b);
      EXPECT_EQ(order == 0, a == b);
    }
  // A row inserted after the deletions takes its place between its neighbours.
  ds.GotoBookmark(marks[6]);
  ds.Insert();
  ds.FieldByName("id")->SetAsInteger(100);
  ds.Post();
  const TBookmark inserted = ds.Bookmark();
  EXPECT_LT(ds.CompareBookmarks(marks[5], inserted), 0);
  EXPECT_LT(ds.CompareBookmarks(inserted, marks[6]), 0);
  std::vector<int> ids;
  for (ds.First(); !ds.Eof(); ds.Next()) ids.push_back(CurrentId(ds));
  // The inserted row with id 100 sits just before the row with id 7, whose bookmark it was
  // inserted at.
  EXPECT_EQ(ids, (std::vector<int>{2, 3, 4, 6, 100, 7, 8, 9}));
}

// Of 1000 rows, every odd position goes. Positions 1 to 499 are deleted from the front and 999
// down to 501 from the back, 500 in all.
TEST(DataSetBookmarks, LookupsHoldAfterManyDeletes) {
  TMemoryDataSet ds(nullptr);
  FillRows(ds, 1000);
  std::vector<TBookmark> marks;
  for (ds.First(); !ds.Eof(); ds.Next()) marks.push_back(ds.Bookmark());
  // Every second row goes, half of them from the front and half from the back.
  for (size_t k = 0; k < 250; ++k) {
    ds.GotoBookmark(marks[1 + 2 * k]);
    ds.Delete();
    ds.GotoBookmark(marks[999 - 2 * k]);
    ds.Delete();
  }
  EXPECT_EQ(ds.RecordCount(), 500);
  // The even positions remain, and each bookmark still leads to id i + 1 and sorts before the
  // bookmark two positions later.
  for (size_t i = 0; i < marks.size(); i += 2) {
    ASSERT_TRUE(ds.BookmarkValid(marks[i]));
    ds.GotoBookmark(marks[i]);
    ASSERT_EQ(CurrentId(ds), static_cast<int>(i) + 1);
    if (i + 2 < marks.size()) {
      EXPECT_LT(ds.CompareBookmarks(marks[i], marks[i + 2]), 0);
    }
  }
  EXPECT_FALSE(ds.BookmarkValid(marks[1]));
}

// Row 1's name is changed so that partial and case-insensitive matches can be told apart. In each
// case, Id 0 means no match.
TEST(DataSetSearch, LocateAndLookup) {
  TMemoryDataSet ds(nullptr);
  FillRows(ds, 5);
  ds.Edit();
  ds.FieldByName("name")->SetAsString("Apple pie");
  ds.Post();
  struct Case { const char* Fields; Variant Keys; TLocateOptions Options; int Id; };
  // The search runs from the first row. "row" with loPartialKey skips "Apple pie" and finds id 2.
  // A key "3" is converted to match the integer id, while "x" just fails to match. A null key
  // finds nothing.
  std::vector<Case> cases = {
      {"id", 4, 0, 4},
      {"id", "3", 0, 3},
      {"name", "ROW2", loCaseInsensitive, 2},
      {"name", "ROW2", 0, 0},
      {"name", "App", loPartialKey, 1},
      {"name", "app", loPartialKey, 0},
      {"name", "app", loPartialKey | loCaseInsensitive, 1},
      {"name", "row", 0, 0},
      {"name", "row", loPartialKey, 2},
      {"id;name", VarArrayOf({5, "row5"}), 0, 5},
      {"id;name", VarArrayOf({5, "row4"}), 0, 0},
      {"amount", 7.5, 0, 5},
      {"id", "x", 0, 0},
      {"amount", Variant::Null(), 0, 0},
  };
  for (const Case& c : cases) {
    // Each case starts from row 3, so after a failed Locate the cursor must still be on id 3.
    ds.SetRecNo(3);
    // FindBookmark names the row Locate goes to, and stays where it is.
    TBookmark mark = ds.FindBookmark(c.Fields, c.Keys, c.Options);
    EXPECT_EQ(CurrentId(ds), 3) << c.Fields;
    bool found = ds.Locate(c.Fields, c.Keys, c.Options);
    EXPECT_EQ(found, c.Id != 0) << c.Fields;
    EXPECT_EQ(CurrentId(ds), c.Id ? c.Id : 3) << c.Fields;
    // On a miss, FindBookmark returns an empty bookmark. On a hit, it returns the bookmark of the
    // row Locate moved to.
    EXPECT_EQ(mark, found ? ds.GetBookmark() : TBookmark()) << c.Fields;
  }
  // An unknown field raises, and so does a single key given for two fields, whereas a key that is
  // merely unmatched does not.
  EXPECT_THROW(ds.Locate("nope", 1, 0), EDatabaseError);
  EXPECT_THROW(ds.Locate("id;name", 1, 0), EDatabaseError);
  ds.SetRecNo(2);
  // Lookup returns the named fields of the matching row, or null when no row matches, and leaves
  // the cursor on the row it was on.
  Variant r = ds.Lookup("id", 4, "name;amount");
  ASSERT_EQ(r.Count(), 2);
  EXPECT_EQ(r[0], Variant("row4"));
  EXPECT_EQ(r[1], Variant(6.0));
  EXPECT_EQ(ds.Lookup("name", "row3", "id"), Variant(3));
  EXPECT_EQ(CurrentId(ds), 2);
  EXPECT_TRUE(VarIsNull(ds.Lookup("id", 42, "name")));
}

// Row 6 gets a name containing quotes and a null amount, which lets the cases test escaping and
// null handling.
TEST(DataSetFilter, ExpressionLanguage) {
  TMemoryDataSet ds(nullptr);
  FillRows(ds, 6);
  ds.Last();
  ds.Edit();
  ds.FieldByName("name")->SetAsString("it's O'Neil");
  ds.FieldByName("amount")->Clear();
  ds.Post();
  struct Case { const char* Filter; TFilterOptions Options; std::vector<int> Ids; };
  // A trailing * in an equality match compares only the prefix, unless foNoPartialCompare is set.
  // A doubled quote stands for one quote. like uses % and _. A null amount matches only "is null",
  // and each comparison skips that row.
  std::vector<Case> cases = {
      {"id > 3", 0, {4, 5, 6}},
      {"id >= 2 and id <= 3", 0, {2, 3}},
      {"id = 1 or id = 6", 0, {1, 6}},
      {"not (id < 5)", 0, {5, 6}},
      {"name = 'row2'", 0, {2}},
      {"name = 'ROW2'", 0, {}},
      {"name = 'ROW2'", foCaseInsensitive, {2}},
      {"name = 'row*'", 0, {1, 2, 3, 4, 5}},
      {"name = 'row*'", foNoPartialCompare, {}},
      {"name <> 'row*'", 0, {6}},
      {"name = 'it''s O''Neil'", 0, {6}},
      {"name like '%O''N%'", 0, {6}},
      {"name like 'row_'", 0, {1, 2, 3, 4, 5}},
      {"amount is null", 0, {6}},
      {"amount is not null and amount > 6", 0, {5}},
      {"[amount] = 3", 0, {2}},
      {"id * 2 = 8", 0, {4}},
      {"amount < 0", 0, {}},
  };
  for (const Case& c : cases) {
    ds.SetFilterOptions(c.Options);
    ds.SetFilter(c.Filter);
    ds.SetFiltered(true);
    std::vector<int> ids;
    for (ds.First(); !ds.Eof(); ds.Next()) ids.push_back(CurrentId(ds));
    EXPECT_EQ(ids, c.Ids) << c.Filter;
    EXPECT_EQ(ds.RecordCount(), static_cast<int>(c.Ids.size())) << c.Filter;
    ds.SetFiltered(false);
  }
  EXPECT_EQ(ds.RecordCount(), 6);
  // A filter that does not parse, or that names an unknown field, raises when filtering is
  // switched on and leaves filtering off.
  ds.SetFilter("id >");
  EXPECT_THROW(ds.SetFiltered(true), EDatabaseError);
  EXPECT_FALSE(ds.Filtered());
  ds.SetFilter("nosuch = 1");
  EXPECT_THROW(ds.SetFiltered(true), EDatabaseError);
  ds.SetFilter("");

  // OnFilterRecord alone, and a posted row that stops matching leaves the view.
  ds.OnFilterRecord = [](TDataSet* D, bool& Accept) { Accept = D->FieldByName("id")->AsInteger() % 2 == 0; };
  ds.SetFiltered(true);
  EXPECT_EQ(ds.RecordCount(), 3);
  // The cursor is on id 2, the first even row. Changing it to 7 makes it fail the handler, so it
  // leaves the view and the cursor moves to id 4.
  ds.Edit();
  ds.FieldByName("id")->SetAsInteger(7);
  ds.Post();
  EXPECT_EQ(ds.RecordCount(), 2);
  EXPECT_EQ(CurrentId(ds), 4);
}

// The lookup source has two rows: tid 1 is "all" and tid 2 is "pop".
TEST(DataSetFields, CalculatedAndLookupFields) {
  TMemoryDataSet types(nullptr);
  types.FieldDefs()->Add("tid", ftInteger);
  types.FieldDefs()->Add("tname", ftWideString, 20);
  types.Open();
  for (auto [id, name] : {std::pair{1, "all"}, std::pair{2, "pop"}}) {
    types.Append();
    types.FieldByName("tid")->SetAsInteger(id);
    types.FieldByName("tname")->SetAsString(name);
    types.Post();
  }

  // Persistent fields as a window definition declares them.
  TComponent owner(nullptr);
  // Adding persistent fields before Open stops the dataset from creating default fields, and lets
  // calculated and lookup fields be declared.
  TMemoryDataSet songs(&owner);
  auto* id = new TIntegerField(&owner);
  id->SetFieldName("id");
  id->SetDataSet(&songs);
  auto* status = new TIntegerField(&owner);
  status->SetFieldName("status");
  status->SetDataSet(&songs);
  auto* noer = new TIntegerField(&owner);
  noer->SetFieldName("noer");
  noer->SetFieldKind(fkCalculated);
  noer->SetDataSet(&songs);
  auto* typeName = new TWideStringField(&owner);
  typeName->SetFieldName("typename");
  typeName->SetFieldKind(fkLookup);
  typeName->SetKeyFields("status");
  typeName->SetLookupDataSet(&types);
  typeName->SetLookupKeyFields("tid");
  typeName->SetLookupResultField("tname");
  typeName->SetDataSet(&songs);
  // noer is recalculated from RecNo whenever the calculation runs, so it always matches the row's
  // current position.
  songs.OnCalcFields = [](TDataSet* D) { D->FieldByName("noer")->SetAsInteger(D->RecNo()); };
  songs.Open();
  EXPECT_FALSE(songs.DefaultFields());
  for (int i = 1; i <= 4; ++i) {
    songs.Append();
    id->SetAsInteger(i * 10);
    // Row i gets status i % 2 + 1. Odd rows get 2, which is "pop", and even rows get 1, which is
    // "all".
    status->SetAsInteger(i % 2 + 1);
    songs.Post();
  }
  std::vector<std::pair<int, std::string>> rows;
  for (songs.First(); !songs.Eof(); songs.Next()) rows.push_back({noer->AsInteger(), typeName->AsString()});
  EXPECT_EQ(rows, (std::vector<std::pair<int, std::string>>{{1, "pop"}, {2, "all"}, {3, "pop"}, {4, "all"}}));

  // After a delete the row numbers follow.
  songs.First();
  songs.Delete();
  // After the row with id 10 is deleted, the row with id 20 is first, and its noer is recalculated
  // to 1.
  EXPECT_EQ(noer->AsInteger(), 1);
  EXPECT_EQ(id->AsInteger(), 20);
  EXPECT_FALSE(noer->CanModify());
  // A calculated field cannot be modified, so writing it raises even in edit mode.
  EXPECT_THROW({ songs.Edit(); noer->SetAsInteger(5); }, EDatabaseError);
  songs.Cancel();

  // Editing the key updates the lookup at once; writing the lookup writes the key.
  songs.Edit();
  status->SetAsInteger(2);
  // Writing the lookup field looks up the value in tname and stores the matching tid in status.
  // The row with id 20 ends as "all", which leaves the row with id 30 as the first "pop".
  EXPECT_EQ(typeName->AsString(), "pop");
  typeName->SetAsString("all");
  EXPECT_EQ(status->AsInteger(), 1);
  songs.Post();
  EXPECT_TRUE(songs.Locate("typename", "pop", 0));
  EXPECT_EQ(id->AsInteger(), 30);

  // A missing persistent field's column fails the open.
  TMemoryDataSet other(nullptr);
  other.FieldDefs()->Add("a", ftInteger);
  auto* b = new TIntegerField(&other);
  b->SetFieldName("b");
  b->SetDataSet(&other);
  // Persistent field b has no column among the field definitions, so Open raises and the dataset
  // stays closed.
  EXPECT_THROW(other.Open(), EDatabaseError);
  EXPECT_FALSE(other.Active());
}

// Disable calls nest. Notices are held until the count returns to zero, and then one changed
// notice and one data change cover everything that happened.
TEST(DataSetControls, NestedDisableSendsOneNoticeWhenSomethingChanged) {
  datatest::GridSetup grid(5, 1);
  TMemoryDataSet& ds = grid.Ds;
  TDataSource& src = grid.Src;
  RecordingLink& link = grid.Link;
  int dataChanges = 0;
  src.OnDataChange = [&](TObject*, TField*) { ++dataChanges; };
  // Requests to finish editing (check, update) still reach the links; display notices wait.
  auto notices = [&] {
    std::vector<std::string> out;
    for (auto& s : link.Log)
      if (s != "check" && s != "update") out.push_back(s);
    return out;
  };
  link.Log.clear();

  ds.DisableControls();
  ds.DisableControls();
  EXPECT_TRUE(ds.ControlsDisabled());
  ds.Next();
  ds.Next();
  ds.Edit();
  ds.FieldByName("name")->SetAsString("quiet");
  ds.Post();
  ds.EnableControls();
  // One of the two disables is still active, so nothing has been sent yet.
  EXPECT_TRUE(ds.ControlsDisabled());
  EXPECT_TRUE(notices().empty());
  EXPECT_EQ(dataChanges, 0);
  ds.EnableControls();
  EXPECT_FALSE(ds.ControlsDisabled());
  EXPECT_EQ(notices(), (std::vector<std::string>{"changed"}));
  EXPECT_EQ(dataChanges, 1);

  link.Log.clear();
  ds.DisableControls();
  ds.EnableControls();
  EXPECT_TRUE(notices().empty());
  // Enabling more often than disabling does not make the count negative. The next single disable
  // still works.
  ds.EnableControls();  // unbalanced: ignored
  EXPECT_FALSE(ds.ControlsDisabled());

  // A state change while disabled is reported when enabled.
  ds.DisableControls();
  ds.Edit();
  ds.EnableControls();
  EXPECT_EQ(notices(), (std::vector<std::string>{"editing", "changed"}));
  ds.Cancel();
}

// Refresh must keep the cursor on the same row and keep its bookmark valid.
TEST(DataSetRefresh, StaysOnTheSameRow) {
  TMemoryDataSet ds(nullptr);
  FillRows(ds, 4);
  ds.SetRecNo(3);
  TBookmark b = ds.Bookmark();
  ds.Refresh();
  EXPECT_EQ(CurrentId(ds), 3);
  EXPECT_TRUE(ds.BookmarkValid(b));
}

// DatabaseError puts the component's name before the message, but only when a component is given
// and it has a name.
TEST(DatabaseErrorTest, AnErrorOfANamedComponentLeadsWithItsName) {
  TComponent named(nullptr), unnamed(nullptr);
  named.SetName("Orders");
  auto message = [](const TComponent* C) {
    try {
      DatabaseError("Field 'x' not found", C);
    } catch (const EDatabaseError& e) {
      return std::string(e.what());
    }
    return std::string();
  };
  EXPECT_EQ(message(&named), "Orders: Field 'x' not found");
  EXPECT_EQ(message(&unnamed), "Field 'x' not found");
  EXPECT_EQ(message(nullptr), "Field 'x' not found");
}

}  // namespace

namespace {

// Two subscribers hook AfterPost on each side of the application's handler, as two wrappers
// of the handler would run; either may leave first and the others keep their places.
TEST(DataSetEventHooks, RunAroundTheHandlerInWrappingOrderAndLeaveOneByOne) {
  TMemoryDataSet ds(nullptr);
  FillRows(ds, 2);
  std::vector<std::string> log;
  ds.AfterPost = [&](TDataSet*) { log.push_back("app"); };
  // Hooks run before or after the AfterPost handler that was assigned directly. Each pair is added
  // later than the one it wraps.
  const int a1 = ds.AddEventHook(dekAfterPost, dhpBeforeHandler, [&](TDataSet*) { log.push_back("a-before"); });
  const int a2 = ds.AddEventHook(dekAfterPost, dhpAfterHandler, [&](TDataSet*) { log.push_back("a-after"); });
  const int b1 = ds.AddEventHook(dekAfterPost, dhpBeforeHandler, [&](TDataSet*) { log.push_back("b-before"); });
  const int b2 = ds.AddEventHook(dekAfterPost, dhpAfterHandler, [&](TDataSet*) { log.push_back("b-after"); });
  auto post = [&] {
    log.clear();
    ds.Edit();
    ds.Post();
    return log;
  };
  using L = std::vector<std::string>;
  // Before-handler hooks run newest first and after-handler hooks oldest first, so the pair added
  // last wraps the others. Removing a pair leaves the remaining hooks in their places.
  EXPECT_EQ(post(), (L{"b-before", "a-before", "app", "a-after", "b-after"}));
  ds.RemoveEventHook(a1);
  ds.RemoveEventHook(a2);
  EXPECT_EQ(post(), (L{"b-before", "app", "b-after"}));
  ds.RemoveEventHook(b1);
  ds.RemoveEventHook(b2);
  EXPECT_EQ(post(), (L{"app"}));
  EXPECT_EQ(ds.EventHookCount(dekAfterPost), 0);
}

// The first hook removes the second during the same dispatch, and the removed hook must not run,
// not even on that first scroll.
TEST(DataSetEventHooks, AHookRemovingAnotherWhileRunningStopsItFromRunning) {
  TMemoryDataSet ds(nullptr);
  FillRows(ds, 3);
  int runs = 0;
  int second = 0;
  ds.AddEventHook(dekAfterScroll, dhpAfterHandler, [&](TDataSet* D) { D->RemoveEventHook(second); });
  second = ds.AddEventHook(dekAfterScroll, dhpAfterHandler, [&](TDataSet*) { ++runs; });
  ds.Next();
  ds.Next();
  EXPECT_EQ(runs, 0);
}

}  // namespace

namespace {

// Switching the source to another open dataset deactivates the link on the old dataset before it
// activates on the new one.
TEST(DataSetBuffers, LinksLeaveTheOldOpenDataSetBeforeJoiningTheNewOne) {
  TMemoryDataSet first(nullptr), second(nullptr);
  FillRows(first, 2);
  FillRows(second, 3);
  TDataSource src(nullptr);
  RecordingLink link;
  link.SetDataSource(&src);
  src.SetDataSet(&first);
  link.Log.clear();
  src.SetDataSet(&second);
  EXPECT_EQ(link.Log, (std::vector<std::string>{"inactive", "active"}));
  EXPECT_EQ(link.DataSet(), &second);
}

}  // namespace

namespace {
// A control that always asks for right-to-left layout.
struct RightToLeftControl {
  bool UseRightToLeftAlignment() const { return true; }
};
}  // namespace

// DBUseRightToLeftAlignment returns false for this control because RightToLeftLocale reports
// false, even though the control asks for right-to-left.
TEST(DataAwareLayout, AControlReadingRightToLeftKeepsLeftToRightOnTheseLocales) {
  const RightToLeftControl control;
  EXPECT_FALSE(RightToLeftLocale());
  EXPECT_FALSE(DBUseRightToLeftAlignment(&control, nullptr));
}
