/*
 * Tests AbsentNameCache, which remembers names found missing in a folder, tagged with the folder's
 * time. A lookup under a different time drops everything known about that folder, and recording
 * under a new time starts the folder over. The constructor's two bounds cap what is kept, with the
 * newest entries surviving.
 */
#include "wharf/absent_name_cache.h"

#include <string>

#include <gtest/gtest.h>

namespace {

TEST(AbsentNameCacheTest, KnownAbsentOnlyWhileTheFolderIsUnchanged) {
  AbsentNameCache cache(4, 4);
  cache.RecordAbsent("C:\\pub", 100, "index.html");
  EXPECT_TRUE(cache.Remembers("C:\\pub", "index.html"));
  EXPECT_TRUE(cache.IsKnownAbsent("C:\\pub", 100, "index.html"));
  EXPECT_FALSE(cache.IsKnownAbsent("C:\\pub", 100, "index.htm"));
  EXPECT_FALSE(cache.IsKnownAbsent("C:\\other", 100, "index.html"));
  // An entry made in the folder changes its time: everything known about it is dropped.
  EXPECT_FALSE(cache.IsKnownAbsent("C:\\pub", 101, "index.html"));
  EXPECT_FALSE(cache.Remembers("C:\\pub", "index.html"));
  EXPECT_FALSE(cache.IsKnownAbsent("C:\\pub", 100, "index.html"));
}

TEST(AbsentNameCacheTest, RecordingUnderANewFolderTimeStartsOver) {
  AbsentNameCache cache(4, 4);
  cache.RecordAbsent("C:\\pub", 100, "a");
  cache.RecordAbsent("C:\\pub", 200, "b");
  // Recording b under time 200 discarded a, which had been recorded under 100.
  EXPECT_FALSE(cache.IsKnownAbsent("C:\\pub", 200, "a"));
  EXPECT_TRUE(cache.IsKnownAbsent("C:\\pub", 200, "b"));
}

TEST(AbsentNameCacheTest, MadeUpNamesCannotGrowItBeyondItsBounds) {
  AbsentNameCache cache(2, 3);
  for (int i = 0; i < 100; ++i) cache.RecordAbsent("C:\\pub", 1, "name" + std::to_string(i));
  int remembered = 0;
  for (int i = 0; i < 100; ++i)
    remembered += cache.Remembers("C:\\pub", "name" + std::to_string(i));
  // With bounds (2, 3), at most three of the 100 names stay, and the latest of them is among the
  // survivors.
  EXPECT_LE(remembered, 3);
  EXPECT_TRUE(cache.Remembers("C:\\pub", "name99"));
  for (int i = 0; i < 10; ++i) cache.RecordAbsent("C:\\f" + std::to_string(i), 1, "x");
  // Of ten folders recorded one after another, the last is kept and the first is gone.
  EXPECT_TRUE(cache.Remembers("C:\\f9", "x"));
  EXPECT_FALSE(cache.Remembers("C:\\f0", "x"));
}

}  // namespace
