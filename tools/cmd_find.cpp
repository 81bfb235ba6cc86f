// tomekeep-db find [--exact] [--ansi] TABLE TAG KEY: searches a tag of the
// table's production index for a key and prints the number of the first
// record found; exit code 1 when there is none. A character key is found by
// its beginning unless --exact asks for the whole key; a numeric key is given
// as a number, a date key as YYYY-MM-DD or YYYYMMDD.
#include <cstdio>
#include <optional>
#include <string>

#include "engine/table.h"
#include "index/area_index.h"
#include "index/index_order.h"
#include "support/errors.h"
#include "tools/cell_values.h"
#include "tools/commands.h"
#include "tools/console.h"
#include "tools/options.h"
#include "tools/table_index.h"

namespace tools {

namespace {

// The search text the controlling tag takes for `given`: dates in the
// display form the engine reads them in; nothing (after saying why) when a
// date key is given something else.
std::optional<std::string> SearchText(char key_type, const std::string& given) {
  if (key_type != 'D') return given;
  const std::optional<std::string> date = DisplayDate(given);
  if (date && !date->empty()) return date;
  PrintCommandError("find", "\"" + given + "\" is no date: write YYYY-MM-DD or YYYYMMDD");
  return std::nullopt;
}

// Why nothing was found: a character key searched by its beginning, or a
// whole key.
std::string NotFound(bool prefix, const std::string& key, const std::string& tag) {
  return "tag " + tag + " holds no key " + (prefix ? "beginning with" : "equal to") + " \"" + key + "\"";
}

int RunFind(const Arguments& args) {
  SplitArguments split;
  if (!SplitFlags(args, {"--ansi", "--exact"}, split) || split.words.size() != 3 || split.words[1].empty()) {
    return UsageError(kFindCommand);
  }
  const std::optional<std::string> key = ArgumentToAnsi(split.words[2]);
  if (!key) return PrintArgumentError(split.words[2]);
  PinValueConventions();
  // Read only, and without keeping others from the file.
  engine::Table table;
  if (const int failed = OpenTableArgument(table, split.words[0], CommandTableOptions(split.Has("--ansi"), true))) {
    return failed;
  }
  if (const int failed = OrderByTag(table, "find", split.words[0], split.words[1])) return failed;
  const mdx::AreaIndex& index = *mdx::CurrentIndex();
  const char key_type = index.index.tags[index.controlling].order.type;
  const std::optional<std::string> text = SearchText(key_type, *key);
  if (!text) return kExitFailure;
  support::AutoReportOff quiet;
  const bool found = split.Has("--exact") ? mdx::FindExact(*text) : mdx::Find(*text);
  if (support::ErrorCode() != 0) return PrintEngineError();
  const int32_t r = table.RecNo();
  if (!table.Close()) return PrintEngineError();
  if (!found) {
    const bool prefix = key_type == 'C' && !split.Has("--exact");
    return PrintCommandError("find", NotFound(prefix, split.words[2], split.words[1]));
  }
  std::printf("%d\n", r);
  return kExitOk;
}

}  // namespace

constinit const Command kFindCommand = {"find", "[--exact] [--ansi] TABLE TAG KEY", &RunFind};

}  // namespace tools
