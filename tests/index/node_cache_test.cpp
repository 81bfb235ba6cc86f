// The node cache: what it gives back is what was last put for that page (or
// nothing), nodes whose blocks overlap are never kept side by side, and a
// full cache stays within its capacity while lookups keep working.
#include "index/node_cache.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

namespace {

// A node whose bytes tell which page and which version it was made for.
mdx::Node NodeFor(uint32_t page, uint32_t version) {
  mdx::Node node;
  for (size_t i = 0; i < 8; ++i) node.Bytes()[i] = static_cast<uint8_t>((page >> (8 * (i % 4))) ^ (version * 31 + i));
  node.Bytes()[1023] = static_cast<uint8_t>(version);
  return node;
}

bool SameNode(const mdx::Node& a, const mdx::Node& b) {
  return std::equal(a.Bytes(), a.Bytes() + mdx::kBlockSize, b.Bytes());
}

TEST(NodeCacheTest, GivesBackWhatWasPutAndNothingElse) {
  mdx::NodeCache cache;
  EXPECT_EQ(cache.Find(4), nullptr);
  cache.Put(4, NodeFor(4, 1));
  cache.Put(8, NodeFor(8, 1));
  ASSERT_NE(cache.Find(4), nullptr);
  EXPECT_TRUE(SameNode(*cache.Find(4), NodeFor(4, 1)));
  cache.Put(4, NodeFor(4, 2));
  EXPECT_TRUE(SameNode(*cache.Find(4), NodeFor(4, 2)));
  EXPECT_EQ(cache.Find(6), nullptr);
  EXPECT_EQ(cache.Size(), 2u);
}

TEST(NodeCacheTest, ANodeOverlappingAnotherReplacesIt) {
  mdx::NodeCache cache;
  cache.Put(10, NodeFor(10, 1));
  cache.Put(12, NodeFor(12, 1));
  // A block at page 11 covers pages 11 and 12: it overlaps both.
  cache.Put(11, NodeFor(11, 1));
  EXPECT_EQ(cache.Find(10), nullptr);
  EXPECT_EQ(cache.Find(12), nullptr);
  ASSERT_NE(cache.Find(11), nullptr);
  EXPECT_EQ(cache.Size(), 1u);
}

TEST(NodeCacheTest, ForgettingPagesForgetsEveryNodeThatReachesIntoThem) {
  mdx::NodeCache cache;
  for (uint32_t page : {4u, 6u, 8u, 10u}) cache.Put(page, NodeFor(page, 1));
  // Page 7 is the second half of the node at page 6.
  cache.ForgetPages(7, 2);
  EXPECT_NE(cache.Find(4), nullptr);
  EXPECT_EQ(cache.Find(6), nullptr);
  EXPECT_EQ(cache.Find(8), nullptr);
  EXPECT_NE(cache.Find(10), nullptr);
  // A range longer than the cache is checked node by node.
  cache.ForgetPages(0, 1u << 30);
  EXPECT_EQ(cache.Size(), 0u);
}

TEST(NodeCacheTest, ACacheOfNoNodesKeepsNone) {
  mdx::NodeCache cache(0);
  cache.Put(4, NodeFor(4, 1));
  EXPECT_EQ(cache.Find(4), nullptr);
}

// Random puts, lookups, forgotten ranges and clears on small caches, where
// evictions and collisions in the lookup table are frequent, against a model
// of what the file holds.
TEST(NodeCacheTest, NeverGivesAStaleOrForeignNode) {
  for (size_t capacity : {1u, 3u, 8u, 64u}) {
    SCOPED_TRACE("capacity " + std::to_string(capacity));
    mdx::NodeCache cache(capacity);
    std::map<uint32_t, uint32_t> file;  // even page -> current version
    std::mt19937 random(static_cast<uint32_t>(capacity));
    uint32_t version = 0;
    for (int step = 0; step < 20000; ++step) {
      const uint32_t page = 4 + 2 * static_cast<uint32_t>(random() % (capacity * 3 + 2));
      switch (random() % 10) {
        case 0:
          cache.ForgetPages(page, 1 + random() % 6);
          break;
        case 1:
          if (random() % 50 == 0) cache.Clear();
          break;
        case 2:
        case 3:
        case 4:
          file[page] = ++version;
          cache.Put(page, NodeFor(page, version));
          break;
        default:
          if (const mdx::Node* kept = cache.Find(page); kept != nullptr) {
            ASSERT_TRUE(file.count(page)) << "page " << page << " at step " << step;
            ASSERT_TRUE(SameNode(*kept, NodeFor(page, file[page]))) << "page " << page << " at step " << step;
          } else if (file.count(page)) {
            cache.Put(page, NodeFor(page, file[page]));
          }
      }
      ASSERT_LE(cache.Size(), capacity);
    }
  }
}

}  // namespace
