/*
 * Lists the catalogs with their entry counts and last change times, without going through the
 * table component. For each name the table file's first bytes are read and checked, and its size
 * then tells how many records it really holds. A failure at any step becomes a problem value in
 * that catalog's row, so the others are still listed. The rows are sorted at the end, once the
 * times are known.
 */
#include "catalog/catalog_overview.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <limits>

#include "catalog/list_collation.h"
#include "platform/files.h"
#include "platform/io_result.h"
#include "platform/native_path.h"

namespace catalog {

namespace {

constexpr char kTableSuffix[] = ".dbf";

// The header's first bytes: version, date of the last update, record count,
// header length and record length (dBASE II keeps its own order).
constexpr size_t kPrologBytes = 12;
constexpr uint8_t kDbase2Version = 0x02;
constexpr uint64_t kDbase2HeaderLength = 521;
// A standard header holds its 32-byte prolog, one field descriptor and the
// terminator at least.
constexpr uint64_t kSmallestHeader = 32 + 32 + 1;

// Starts at the highest byte and shifts the rest in below it: the bytes 34 12 (hex) give 0x1234. A
// size above 4 would overflow the result.
uint32_t Little(const uint8_t* bytes, int size) {
  uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i) value = value << 8 | bytes[i];
  return value;
}

bool IsTableVersion(uint8_t version) {
  constexpr std::array<uint8_t, 7> kVersions = {0x02, 0x03, 0x83, 0x8B, 0xF5, 0x04, 0x8C};
  return std::find(kVersions.begin(), kVersions.end(), version) != kVersions.end();
}

struct HeaderCount {
  uint64_t header_length = 0;
  uint64_t record_length = 0;
  uint64_t records = 0;
};

// Takes the lengths and the count from the offsets the version byte calls for, and returns nothing
// when they cannot describe a table.
std::optional<HeaderCount> HeaderCountOf(const std::array<uint8_t, kPrologBytes>& prolog) {
  if (!IsTableVersion(prolog[0])) return std::nullopt;
  HeaderCount count;
  if (prolog[0] == kDbase2Version) {
    count = {kDbase2HeaderLength, Little(&prolog[6], 2), Little(&prolog[1], 2)};
  } else {
    count = {Little(&prolog[8], 2), Little(&prolog[10], 2), Little(&prolog[4], 4)};
    if (count.header_length < kSmallestHeader) return std::nullopt;
  }
  // This also keeps the division by record_length in ReadEntryCount from dividing by zero.
  if (count.record_length < 2) return std::nullopt;
  return count;
}

EntryCount Unknown(CountProblem problem) { return {std::nullopt, problem}; }

std::optional<std::chrono::system_clock::time_point> LastChangeOf(const std::string& file) {
  struct stat status {};
  if (::stat(platform::NativePath(file).c_str(), &status) != 0) return std::nullopt;
  const auto since_epoch = std::chrono::seconds(status.st_mtim.tv_sec) + std::chrono::nanoseconds(status.st_mtim.tv_nsec);
  return std::chrono::system_clock::time_point(std::chrono::duration_cast<std::chrono::system_clock::duration>(since_epoch));
}

}  // namespace

EntryCount ReadEntryCount(const std::string& table_file) {
  platform::File file;
  const int opened = file.Open(table_file, platform::kModeReadOnlyShared);
  if (opened == platform::kIoSharingViolation) return Unknown(CountProblem::kInUse);
  if (opened != platform::kIoOk) return Unknown(CountProblem::kUnreadable);
  std::array<uint8_t, kPrologBytes> prolog{};
  size_t got = 0;
  uint64_t size = 0;
  if (file.ReadAt(0, prolog.data(), prolog.size(), &got) != platform::kIoOk || file.Size(&size) != platform::kIoOk) {
    return Unknown(CountProblem::kUnreadable);
  }
  // A file shorter than the prolog reads without an error but yields fewer bytes, so it counts as
  // no table.
  const std::optional<HeaderCount> header = got == prolog.size() ? HeaderCountOf(prolog) : std::nullopt;
  // Tested before the subtraction below, which is unsigned and would wrap round to a huge number.
  if (!header || size < header->header_length) return Unknown(CountProblem::kNotATable);
  // The division drops a trailing part of a record, such as an end-of-file byte: with a header of
  // 97, records of 11 and a size of 131, 34 / 11 gives 3.
  const uint64_t held = (size - header->header_length) / header->record_length;
  if (held < header->records) return Unknown(CountProblem::kNotATable);
  // Records another program appended are counted before it writes the header.
  const uint64_t records = std::min<uint64_t>(held, std::numeric_limits<int32_t>::max());
  return {static_cast<int32_t>(records), CountProblem::kNone};
}

std::vector<CatalogOverview> OverviewOf(const CatalogsFolder& folder) {
  std::vector<CatalogOverview> catalogs;
  for (std::string& name : folder.Names()) {
    // The path is built before the name is moved into the row.
    const std::string file = folder.FileOf(name, kTableSuffix);
    catalogs.push_back({std::move(name), ReadEntryCount(file), LastChangeOf(file)});
  }
  const ListCollation collation = ListCollation::ForUserLanguage();
  std::sort(catalogs.begin(), catalogs.end(), [&](const CatalogOverview& a, const CatalogOverview& b) {
    if (a.last_change != b.last_change) {
      // Newest first, an unknown time after every known one.
      if (!a.last_change || !b.last_change) return a.last_change.has_value();
      return *a.last_change > *b.last_change;
    }
    const int order = collation.Compare(a.name, b.name);
    // Names that collate as equal are ordered by their bytes, so different names never tie.
    return order != 0 ? order < 0 : a.name < b.name;
  });
  return catalogs;
}

}  // namespace catalog
