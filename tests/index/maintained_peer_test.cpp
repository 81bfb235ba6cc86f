// Perl's XBase::Index, an independent reader of the format, walks tags that
// were grown by insertions (node and root splits) and shrunk by removals, in
// the order our own walk gives.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "engine/tables.h"
#include "tests/common/run_program.h"
#include "tests/common/xbase_index_peer.h"
#include "tests/index/open_index_fixture.h"

namespace testing_support {
namespace {

using MaintainedPeerTest = OpenIndexTest;

TEST_F(MaintainedPeerTest, PeerWalksMaintainedTagsInOurOrder) {
  OpenTable(PeopleTable());
  BuildAndOpen({Tag("NAME", "NAME"), Tag("AGE", "AGE"), Tag("BORN", "BORN"), Tag("KINDA", "NAME", "KIND=A")});
  constexpr int kRows = 1500;
  for (int i = 0; i < kRows; ++i) {
    const int mixed = (i * 7919) % 1543;
    char born[16];
    std::snprintf(born, sizeof born, "%02d/%02d/%04d", 1 + mixed % 12, 1 + mixed % 28, 1930 + mixed % 90);
    AppendRow({"P" + std::to_string(mixed % 700), std::to_string(mixed % 200 - 100), born, i % 3 ? "A" : "B"});
  }
  for (int r = 1; r <= kRows; r += 4) ReplaceRow(r, {"Q" + std::to_string(r % 300), "5", "", r % 8 ? "B" : "A"});
  std::vector<std::vector<std::string>> ours;
  for (uint8_t tag = 1; tag <= 4; ++tag) {
    std::vector<std::string> records;
    for (const uint32_t r : TagRecords(tag)) records.push_back(std::to_string(r));
    ours.push_back(records);
  }
  ExpectTagsSound();
  engine::CloseDbf();

  const char* const tags[] = {"NAME", "AGE", "BORN", "KINDA"};
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(tags[i]);
    const ProgramResult walked = PeerWalkTag(IndexPath(), tags[i]);
    ASSERT_EQ(walked.exit_code, 0) << walked.err;
    EXPECT_EQ(OutputLines(walked.out), ours[i]);
  }
}

}  // namespace
}  // namespace testing_support
