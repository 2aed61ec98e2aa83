#include "wharf/small_file_cache.h"

#include <string>

#include <gtest/gtest.h>

namespace {

using Stamp = SmallFileCache::Stamp;

TEST(SmallFileCacheTest, HitsOnlyForTheSameSizeAndTime) {
  SmallFileCache cache(16, 64);
  cache.Store("C:\\pub\\a.html", {5, 100}, "hello");
  const std::string* hit = cache.Find("C:\\pub\\a.html", {5, 100});
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(*hit, "hello");
  EXPECT_EQ(cache.Find("C:\\pub\\b.html", {5, 100}), nullptr);
  EXPECT_EQ(cache.Find("C:\\pub\\a.html", {5, 101}), nullptr) << "rewritten, same size";
  // A stale entry is gone, not kept for a later match.
  EXPECT_EQ(cache.Find("C:\\pub\\a.html", {5, 100}), nullptr);
  EXPECT_EQ(cache.TotalBytes(), 0u);
  cache.Store("C:\\pub\\a.html", {5, 100}, "hello");
  EXPECT_EQ(cache.Find("C:\\pub\\a.html", {6, 100}), nullptr) << "grown, same time";
}

TEST(SmallFileCacheTest, KeepsOnlyWhatFitsAndMatchesItsStamp) {
  SmallFileCache cache(4, 64);
  EXPECT_TRUE(cache.Fits(4));
  EXPECT_FALSE(cache.Fits(5));
  cache.Store("big", {5, 1}, "12345");
  EXPECT_EQ(cache.Find("big", {5, 1}), nullptr);
  // Content read short of the size the stamp names (a file changing under the read).
  cache.Store("short", {4, 1}, "123");
  EXPECT_EQ(cache.Find("short", {4, 1}), nullptr);
  EXPECT_EQ(cache.TotalBytes(), 0u);
}

TEST(SmallFileCacheTest, LeastRecentlyUsedMakeRoomWithinTheTotal) {
  SmallFileCache cache(4, 10);
  cache.Store("a", {4, 1}, "aaaa");
  cache.Store("b", {4, 1}, "bbbb");
  ASSERT_NE(cache.Find("a", {4, 1}), nullptr);  // a is now the most recently used
  cache.Store("c", {4, 1}, "cccc");
  EXPECT_LE(cache.TotalBytes(), 10u);
  EXPECT_EQ(cache.Find("b", {4, 1}), nullptr);
  EXPECT_NE(cache.Find("a", {4, 1}), nullptr);
  EXPECT_NE(cache.Find("c", {4, 1}), nullptr);
  // Storing a path again replaces its entry instead of counting it twice.
  cache.Store("c", {3, 2}, "ccc");
  EXPECT_EQ(cache.TotalBytes(), 7u);
  EXPECT_EQ(*cache.Find("c", {3, 2}), "ccc");
}

}  // namespace
