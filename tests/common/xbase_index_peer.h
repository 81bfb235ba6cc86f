// Perl's XBase::Index, an independent reader of the multiple-index format,
// walking one tag: it prints the record number of every key, in the tag's
// order, one to a line.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "tests/common/run_program.h"

namespace testing_support {

inline constexpr char kPeerWalkTag[] = R"(
use strict;
use XBase::Index;
my $index = XBase::Index->new($ARGV[0], tag => $ARGV[1]) or die XBase::Index->errstr;
$index->prepare_select or die $index->errstr;
while (my ($key, $record) = $index->fetch) { print "$record\n"; }
)";

inline ProgramResult PeerWalkTag(const std::string& index_path, const std::string& tag) {
  return RunProgram({"perl", "-e", kPeerWalkTag, index_path, tag});
}

// The lines a program printed, without their line ends.
inline std::vector<std::string> OutputLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace testing_support
