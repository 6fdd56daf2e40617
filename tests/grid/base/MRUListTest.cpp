// The list of recently used texts.
#include <gtest/gtest.h>

#include "grid/base/ToolCtrlsGd.h"
#include "platform/os/Kernel.h"
#include "platform/os/MessageLoop.h"
#include "platform/os/Window.h"
#include "tests/support/HeadlessApp.h"

namespace {

// Copies the list's texts into a vector in index order, so whole lists can be compared with
// EXPECT_EQ and a failure prints every item; List must not be null.
std::vector<std::string> Texts(const TStrings* List) {
  std::vector<std::string> out;
  for (int i = 0; i < List->Count(); ++i) out.push_back(List->Strings(i));
  return out;
}

using V = std::vector<std::string>;

// Blank and all-space texts are ignored, while other texts keep their surrounding spaces. A text
// already in the list is moved to the end instead of being added twice. Matching ignores case
// until SetCaseSensitive(true), and the spelling already stored stays: "ALPHA" moves "alpha"
// rather than replacing it.
TEST(MRUListGdTest, RememberingMovesKnownTextsToTheEndAndDropsTheOldest) {
  TMRUListGd mru(nullptr);
  mru.RememberText("  ");
  mru.RememberText("");
  EXPECT_EQ(mru.Items()->Count(), 0) << "blank texts are not remembered";
  mru.RememberText("alpha");
  mru.RememberText(" beta ");
  mru.RememberText("gamma");
  mru.RememberText("ALPHA");
  EXPECT_EQ(Texts(mru.Items()), (V{" beta ", "gamma", "alpha"})) << "found without regard to case, moved to the end";
  mru.SetCaseSensitive(true);
  mru.RememberText("GAMMA");
  EXPECT_EQ(Texts(mru.Items()), (V{" beta ", "gamma", "alpha", "GAMMA"}));
  // The list holds four texts before this loop. 100 more distinct ones make 104, so the four
  // oldest are dropped and t0 comes first, which shows the limit is 100 without a SetLimit call.
  for (int i = 0; i < 100; ++i) mru.RememberText("t" + std::to_string(i));
  EXPECT_EQ(mru.Items()->Count(), 100);
  EXPECT_EQ(mru.Items()->Strings(0), "t0") << "the 101st distinct text drops the oldest";
  EXPECT_EQ(mru.Items()->Strings(99), "t99");
}

// SetLimit trims at once, removing items from the front, where the oldest are. A negative limit is
// stored as 0, and a zero limit makes later RememberText calls keep nothing.
TEST(MRUListGdTest, ANegativeLimitKeepsNothingAndTrimsAtOnce) {
  TMRUListGd mru(nullptr);
  for (const char* t : {"a", "b", "c"}) mru.RememberText(t);
  mru.SetLimit(2);
  EXPECT_EQ(Texts(mru.Items()), (V{"b", "c"}));
  mru.SetLimit(-5);
  EXPECT_EQ(mru.Limit(), 0);
  EXPECT_EQ(mru.Items()->Count(), 0);
  mru.RememberText("d");
  EXPECT_EQ(mru.Items()->Count(), 0);
  // Items assigned beyond the limit go at once, the oldest first.
  TStringList texts;
  for (const char* t : {"a", "b", "c", "d"}) texts.Add(t);
  // The limit is set before SetItems, so of the four assigned texts "a" goes as soon as they
  // arrive.
  mru.SetLimit(3);
  mru.SetItems(&texts);
  EXPECT_EQ(Texts(mru.Items()), (V{"b", "c", "d"}));
  // Assigning a whole list takes its limit with its items: none is lost to the old limit.
  TMRUListGd wide(nullptr);
  wide.SetLimit(10);
  wide.SetItems(&texts);
  // wide holds a..d under a limit of 10. Assign takes that limit along with the items, so mru's
  // own limit of 3 cuts none of them.
  mru.Assign(&wide);
  EXPECT_EQ(Texts(mru.Items()), (V{"a", "b", "c", "d"}));
}

// CollectMatches replaces what the target held ("stale" is gone), keeps the list's order and takes
// texts that begin with the given text. The prefix test ignores case until SetCaseSensitive(true)
// and works for texts that are not Latin. It returns true when it ran to the end.
TEST(MRUListGdTest, MatchesBeginWithTheTextAndPassTheFilter) {
  TMRUListGd mru(nullptr);
  for (const char* t : {"abcdef", "Abc", "xyz", "ab", "音乐一", "音乐二"}) mru.RememberText(t);
  TStringList target;
  target.Add("stale");
  EXPECT_TRUE(mru.CollectMatches(&target, "ABC"));
  EXPECT_EQ(Texts(&target), (V{"abcdef", "Abc"}));
  mru.SetCaseSensitive(true);
  EXPECT_TRUE(mru.CollectMatches(&target, "ab"));
  EXPECT_EQ(Texts(&target), (V{"abcdef", "ab"}));
  EXPECT_TRUE(mru.CollectMatches(&target, "音乐"));
  EXPECT_EQ(Texts(&target), (V{"音乐一", "音乐二"}));
  // The handler receives the prefix verdict in Accept and may overturn it. Inverting it turns the
  // test into "does not begin with", so 音乐 now gathers the four other texts.
  mru.OnItemFilter = [&](TObject*, bool& Accept) { Accept = !Accept; };
  EXPECT_TRUE(mru.CollectMatches(&target, "音乐"));
  EXPECT_EQ(Texts(&target), (V{"abcdef", "Abc", "xyz", "ab"}));
  // An empty text is a prefix of every item, so the inverted filter refuses them all. The call
  // still returns true and the target ends empty.
  EXPECT_TRUE(mru.CollectMatches(&target, ""));
  EXPECT_EQ(target.Count(), 0) << "the filter refused every item";
}

// A WM_KEYDOWN waiting in this thread's queue makes CollectMatches give up and return false. It
// has collected only the first item by then, and it leaves the message in the queue.
TEST(MRUListGdTest, CollectingStopsAtAWaitingKeyAndLeavesIt) {
  test::THeadlessApp app;
  TMRUListGd mru(nullptr);
  // Under the limit of 100 only the last 100 of these texts would stay, so the limit is raised to
  // keep all 350.
  mru.SetLimit(1000);
  for (int i = 0; i < 350; ++i) mru.RememberText("item" + std::to_string(i));
  TStringList target;
  PostThreadMessage(GetCurrentThreadId(), WM_KEYDOWN, 'A', 0);
  EXPECT_FALSE(mru.CollectMatches(&target, "item"));
  EXPECT_EQ(target.Count(), 1) << "checked after the first item";
  MSG msg;
  EXPECT_TRUE(PeekMessage(&msg, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE)) << "the key is still there";
  // With the key removed, the same call runs to the end. The target is rebuilt with all 350 items,
  // not added to the one already there.
  EXPECT_TRUE(mru.CollectMatches(&target, "item"));
  EXPECT_EQ(target.Count(), 350);
  // With this off, a waiting key no longer stops the collection.
  mru.SetStopOnPendingKey(false);
  PostThreadMessage(GetCurrentThreadId(), WM_KEYDOWN, 'A', 0);
  EXPECT_TRUE(mru.CollectMatches(&target, "item"));
  EXPECT_EQ(target.Count(), 350);
  // Removes the posted key so it cannot reach later tests on this thread.
  PeekMessage(&msg, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE);
}

// Assign copies Active, the items, Limit, Rows and CaseSensitive. Active changes through Assign,
// so OnActiveChange fires once. DropDown fires OnSetDropDown, and each CloseUp passes its Accept
// flag to OnSetCloseUp.
TEST(MRUListGdTest, AssignAndTheOwnersEvents) {
  TMRUListGd a(nullptr), b(nullptr);
  a.RememberText("one");
  a.SetLimit(5);
  a.SetRows(3);
  a.SetCaseSensitive(true);
  int activeChanges = 0, dropDowns = 0;
  std::vector<bool> closeUps;
  b.OnActiveChange = [&](TObject*) { ++activeChanges; };
  b.OnSetDropDown = [&](TObject*) { ++dropDowns; };
  b.OnSetCloseUp = [&](TObject*, bool Accept) { closeUps.push_back(Accept); };
  a.SetActive(true);
  b.Assign(&a);
  EXPECT_TRUE(b.Active());
  EXPECT_EQ(activeChanges, 1);
  EXPECT_EQ(Texts(b.Items()), (V{"one"}));
  EXPECT_EQ(b.Limit(), 5);
  EXPECT_EQ(b.Rows(), 3);
  EXPECT_TRUE(b.CaseSensitive());
  b.SetActive(true);
  EXPECT_EQ(activeChanges, 1) << "only a new value is reported";
  b.DropDown();
  b.CloseUp(true);
  b.CloseUp(false);
  EXPECT_EQ(dropDowns, 1);
  EXPECT_EQ(closeUps, (std::vector<bool>{true, false}));
}

}  // namespace
