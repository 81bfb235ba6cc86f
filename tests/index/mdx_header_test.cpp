/*
 * Checks the index file header and the tag header as byte blocks in memory, without a table or a
 * file. Expected bytes are compared at fixed offsets, and the links between tag descriptors
 * through the accessors. Descriptors form a binary tree ordered by name, whose links are tag
 * numbers with 0 for none, so adding or replacing a tag changes other descriptors as well.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "index/mdx_header.h"
#include "index/tag_header.h"

namespace {

TEST(MdxHeaderTest, NewHeaderBytes) {
  const mdx::MdxHeader header = mdx::MdxHeader::New("BOOKS", platform::CalendarDate{2026, 12, 13});
  const uint8_t* b = header.Bytes();
  EXPECT_EQ(b[0], 2);
  // The year is stored as its distance from 1900, so 2026 becomes 126. The same three bytes appear
  // again at offset 44.
  EXPECT_EQ((std::vector<uint8_t>(b + 1, b + 4)), (std::vector<uint8_t>{126, 12, 13}));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(b + 4)), "BOOKS");
  EXPECT_EQ(b[20], 2);
  EXPECT_EQ(b[21], 0);
  EXPECT_EQ(b[22], 0x00);
  EXPECT_EQ(b[23], 0x04);  // 1024
  EXPECT_EQ(b[24], 1);
  EXPECT_EQ(b[25], 48);
  EXPECT_EQ(b[26], 32);
  EXPECT_EQ(b[28], 0);
  EXPECT_EQ((std::vector<uint8_t>(b + 44, b + 47)), (std::vector<uint8_t>{126, 12, 13}));
  size_t nonzero_after = 0;
  for (size_t i = 47; i < 2048; ++i) nonzero_after += b[i] != 0;
  // The 48 slots of 32 bytes fill the space from 512 to 2047, and in a new header they must be
  // zero, as 0 means no link.
  EXPECT_EQ(nonzero_after, 0u);
}

TEST(MdxHeaderTest, LongTableNameIsCutToFifteenCharacters) {
  const mdx::MdxHeader header = mdx::MdxHeader::New("ABCDEFGHIJKLMNOPQRS", platform::CalendarDate{2026, 1, 2});
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(header.Bytes() + 4)), "ABCDEFGHIJKLMNO");
  // The name field is bytes 4 to 19. With 15 letters its last byte stays zero, and the value at
  // offset 20 is not overwritten.
  EXPECT_EQ(header.Bytes()[19], 0);
}

TEST(MdxHeaderTest, DescriptorBytesAndNameTreeForBAC) {
  mdx::MdxHeader header = mdx::MdxHeader::New("T", platform::CalendarDate{2026, 1, 2});
  ASSERT_TRUE(header.AddDescriptor("b", 6, 'C'));
  ASSERT_TRUE(header.AddDescriptor("A", 10, 'N'));
  ASSERT_TRUE(header.AddDescriptor("C", 14, 'D'));
  EXPECT_EQ(header.TagCount(), 3);
  const uint8_t* d0 = header.Bytes() + 512;
  // The three link bytes are less, greater and parent. Slot 0 points to the root, tag 1, through
  // its greater link, while the root itself gives 0 as its parent.
  EXPECT_EQ((std::vector<uint8_t>(d0 + 16, d0 + 19)), (std::vector<uint8_t>{0, 1, 0}));
  const uint8_t* d1 = header.Bytes() + 512 + 32;
  const std::vector<uint8_t> expected = {6, 0, 0, 0, 'B', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                         2, 3, 0, 2, 'C', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(std::vector<uint8_t>(d1, d1 + 32), expected);
  EXPECT_EQ(header.Descriptor(2).parent, 1);
  EXPECT_EQ(header.Descriptor(3).parent, 1);
  EXPECT_EQ(header.Descriptor(2).key_type, 'N');
  EXPECT_EQ(header.Descriptor(3).tag_header_page, 14u);
}

TEST(MdxHeaderTest, NameTreeLinksDeeperNodesToTheirParents) {
  mdx::MdxHeader header;
  for (const char* name : {"M", "F", "T", "A", "H", "Z"}) ASSERT_TRUE(header.AddDescriptor(name, 6, 'C'));
  // M(1) < F(2), T(3); F < A(4), H(5); T > Z(6)
  EXPECT_EQ(header.Descriptor(2).less, 4);
  // H goes to the less side at M and to the greater side at F, so it ends up as F's greater link,
  // tag 5.
  EXPECT_EQ(header.Descriptor(2).greater, 5);
  EXPECT_EQ(header.Descriptor(3).less, 0);
  EXPECT_EQ(header.Descriptor(3).greater, 6);
  EXPECT_EQ(header.Descriptor(6).parent, 3);
}

TEST(MdxHeaderTest, ATagReplacesTheFirstTagWhoseNameBeginsWithIt) {
  mdx::MdxHeader header;
  ASSERT_TRUE(header.AddDescriptor("ABC", 6, 'C'));
  ASSERT_TRUE(header.AddDescriptor("X", 8, 'C'));
  ASSERT_TRUE(header.AddDescriptor("Y", 10, 'C'));
  ASSERT_TRUE(header.AddDescriptor("AB", 12, 'N'));
  EXPECT_EQ(header.TagCount(), 3);
  // The last descriptor moved into the freed place; the new one came last.
  EXPECT_EQ(header.Descriptor(1).name, "Y");
  // Tag numbers do not last: Y was tag 3 before ABC was removed and is tag 1 now. The links have
  // to be made anew to match, as the checks below show.
  EXPECT_EQ(header.Descriptor(2).name, "X");
  EXPECT_EQ(header.Descriptor(3).name, "AB");
  EXPECT_EQ(header.Descriptor(3).tag_header_page, 12u);
  // Y(1) > X(2)? no: X < Y; AB < Y, AB < X
  EXPECT_EQ(header.Descriptor(1).less, 2);
  EXPECT_EQ(header.Descriptor(2).less, 3);
  // A longer name does not replace a shorter one.
  ASSERT_TRUE(header.AddDescriptor("ABX", 14, 'C'));
  EXPECT_EQ(header.TagCount(), 4);
}

TEST(MdxHeaderTest, HoldsAtMostFortySevenTags) {
  mdx::MdxHeader header;
  // Names T100 to T146 have the same length, so none is the beginning of another and no tag
  // replaces an earlier one while the header fills up.
  for (int i = 0; i < 47; ++i) ASSERT_TRUE(header.AddDescriptor("T" + std::to_string(i + 100), 6, 'C'));
  EXPECT_FALSE(header.AddDescriptor("OTHER", 6, 'C'));
  EXPECT_EQ(header.TagCount(), 47);
  // The old T146 makes way before room is judged, so a full header still accepts a replacement.
  EXPECT_TRUE(header.AddDescriptor("T146", 8, 'C'));  // replaces: still room
  EXPECT_EQ(header.TagCount(), 47);
}

TEST(TagHeaderTest, NewTagHeaderBytes) {
  const mdx::TagHeader tag = mdx::TagHeader::New('D', 8, true, true, "BORN", "OK=T");
  const uint8_t* b = tag.Bytes();
  EXPECT_EQ(b[8], 0x10 | 0x08 | 0x40);
  EXPECT_EQ(b[9], 'D');
  EXPECT_EQ(b[12], 8);
  EXPECT_EQ(b[14], 84);  // 1012 div 12
  EXPECT_EQ(b[16], 1);
  EXPECT_EQ(b[18], 12);
  EXPECT_EQ(b[23], 1);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(b + 24)), "BORN");
  EXPECT_EQ(b[245], 1);
  // A new tag header has no keys yet, so this byte is 0 even though the FOR flag before it is set.
  EXPECT_EQ(b[246], 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(b + 762)), "OK=T");

  // Shows the rounding, which the 8-byte key above does not need: 41 + 4 = 45 goes up to 48, and
  // 1012 div 48 is 21.
  const mdx::NodeLayout layout = mdx::LayoutForKeyLength(41);
  EXPECT_EQ(layout.item_length, 48);
  EXPECT_EQ(layout.max_keys, 21);
}

}  // namespace
