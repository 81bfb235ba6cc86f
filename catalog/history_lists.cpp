/*
 * Holds the lists in memory and copies them to and from their files. A kind's number picks both
 * its list and its file suffix. Add filters what comes in, while Load takes a file's lines
 * unfiltered, duplicates and empty lines included.
 */
#include "catalog/history_lists.h"

#include <algorithm>

#include "catalog/history_files.h"
#include "support/text.h"

namespace catalog {

namespace {

// Indexed by HistoryKind, so the order must follow that enum.
constexpr std::array<const char*, kHistoryCount> kSuffixes = {kAuthorSuffix, kPublisherSuffix, kGenreSuffix};

}  // namespace

bool HistoryLists::Add(HistoryKind kind, const std::string& value) {
  if (value.empty()) return false;
  Values& list = lists_[kind];
  const std::string wanted = support::UpperText(value);
  const auto same = [&](const std::string& held) { return support::UpperText(held) == wanted; };
  if (std::any_of(list.begin(), list.end(), same)) return false;
  list.push_back(value);
  return true;
}

void HistoryLists::AddAll(const HistoryValues& values) {
  for (size_t kind = 0; kind < kHistoryCount; ++kind) Add(static_cast<HistoryKind>(kind), values[kind]);
}

void HistoryLists::Clear() {
  for (Values& list : lists_) list.clear();
}

std::array<bool, kHistoryCount> HistoryLists::Load(const std::string& base) {
  std::array<bool, kHistoryCount> replaced = {};
  for (size_t kind = 0; kind < kHistoryCount; ++kind) {
    if (std::optional<Values> lines = ReadHistoryFile(base + kSuffixes[kind])) {
      // An empty file also replaces the list, with an empty one. When a later file throws, the
      // lists replaced before it stay replaced.
      lists_[kind] = std::move(*lines);
      replaced[kind] = true;
    }
  }
  return replaced;
}

void HistoryLists::Save(const std::string& base) const {
  for (size_t kind = 0; kind < kHistoryCount; ++kind) WriteHistoryFile(base + kSuffixes[kind], lists_[kind]);
}

}  // namespace catalog
