/*
 * Tests the snapshot helpers: a picture saved as PNG loads back unchanged, CompareSurfaces counts
 * only pixels off by more than its tolerance and reports their box and largest channel difference,
 * and MatchesSnapshot fails for a missing or changed snapshot while writing an .actual.png beside
 * it.
 */
#include "tests/support/Snapshot.h"

#include <filesystem>

TEST(Snapshot, SavedPicturesLoadBackAndCompareWithinTolerance) {
  gdi::TSurface a(6, 4, 0xFF204060);
  a.Set(1, 2, 0xFFFF0000);
  const std::string path = (std::filesystem::temp_directory_path() / "ostrovel-snapshot-test.png").string();
  test::SavePng(a, path);
  const gdi::TSurface b = test::LoadPng(path);
  std::filesystem::remove(path);
  EXPECT_EQ(test::CompareSurfaces(a, b).Pixels, 0);

  gdi::TSurface c = b;
  c.Set(4, 3, 0xFF204063);  // 3 off in blue
  c.Set(0, 0, 0xFF000000);
  // With tolerance 3, the pixel at (4,3), 3 off in blue, is not counted; (0,0) turns black from
  // channels 0x20, 0x40 and 0x60, so the result is one pixel, box (0,0)-(1,1) and a largest
  // difference of 0x60.
  const test::TImageDifference d = test::CompareSurfaces(a, c, 3);
  EXPECT_EQ(d.Pixels, 1);
  EXPECT_EQ(d.Box, TRect(0, 0, 1, 1));
  EXPECT_EQ(d.MaxDelta, 0x60);
  EXPECT_FALSE(test::CompareSurfaces(a, gdi::TSurface(6, 5)).SameSize);
}

TEST(Snapshot, AMissingSnapshotFailsAndKeepsThePicture) {
  // Skipped whenever OSTROVEL_UPDATE_SNAPSHOTS is set, whatever its value.
  if (std::getenv("OSTROVEL_UPDATE_SNAPSHOTS")) GTEST_SKIP();
  const gdi::TSurface s(3, 3);
  EXPECT_FALSE(test::MatchesSnapshot(s, "no-such-snapshot"));
  EXPECT_TRUE(std::filesystem::exists("snapshots/no-such-snapshot.actual.png"));
  // Only this test's own picture goes: the other snapshot tests of this program run at the same
  // time in the same folder and may be writing theirs.
  std::filesystem::remove("snapshots/no-such-snapshot.actual.png");
}

TEST(Snapshot, WithTheSnapshotsFontsOneChangedPixelFails) {
  if (std::getenv("OSTROVEL_UPDATE_SNAPSHOTS")) GTEST_SKIP();
  if (!test::SameFontsAsSnapshots()) GTEST_SKIP() << "this machine's fonts differ from the snapshots'";
  const std::string kept = std::string(OSTROVEL_SOURCE_DIR) + "/tests/data/snapshots/controls-core-form.png";
  gdi::TSurface picture = test::LoadPng(kept);
  EXPECT_TRUE(test::MatchesSnapshot(picture, "controls-core-form", 24, 150));
  // XOR with 0x08 flips one bit of blue, so that channel moves by exactly 8, up or down.
  picture.Set(10, 10, picture.Get(10, 10) ^ 0x08);  // 8 off in blue, one pixel
  EXPECT_FALSE(test::MatchesSnapshot(picture, "controls-core-form", 24, 150)) << "the allowance is for other fonts";
  std::filesystem::remove("snapshots/controls-core-form.actual.png");
}
