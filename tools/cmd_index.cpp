// tomekeep-db index [--ansi] [--for EXPRESSION] [--descending] [--unique]
// TABLE TAG KEY: builds the tag TAG over the key expression KEY into the
// table's production index file, beside the tags it holds already (a tag of
// the same name is replaced), and marks the table as having that file.
#include <cstdio>
#include <optional>
#include <string>

#include "engine/table.h"
#include "engine/work_areas.h"
#include "index/add_tag.h"
#include "index/index_file_name.h"
#include "index/make_index.h"
#include "index/mdx_layout.h"
#include "index/tag_definitions_read.h"
#include "platform/ansi_case.h"
#include "platform/files.h"
#include "support/errors.h"
#include "tools/cell_values.h"
#include "tools/commands.h"
#include "tools/console.h"
#include "tools/options.h"

namespace tools {

namespace {

struct IndexArguments {
  bool ansi = false;
  bool descending = false;
  bool unique = false;
  std::optional<std::string> for_text;
  Arguments words;
};

// False when the arguments are not the command's.
bool ParseIndexArguments(const Arguments& args, IndexArguments& out) {
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == kEndOfOptions) {
      out.words.insert(out.words.end(), args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end());
      break;
    }
    if (args[i] == "--ansi") {
      out.ansi = true;
    } else if (args[i] == "--descending") {
      out.descending = true;
    } else if (args[i] == "--unique") {
      out.unique = true;
    } else if (args[i] == "--for") {
      if (i + 1 == args.size() || out.for_text) return false;
      out.for_text = args[++i];
    } else if (args[i].rfind("--", 0) == 0) {
      return false;
    } else {
      out.words.push_back(args[i]);
    }
  }
  return out.words.size() == 3 && out.words[0].find_first_not_of(' ') != std::string::npos;
}

// A tag name: 1 to 10 letters, digits or underscores, starting with a letter.
bool IsTagName(const std::string& name) {
  if (name.empty() || name.size() > mdx::kTagNameMax) return false;
  if (!platform::AnsiIsAlpha(static_cast<unsigned char>(name[0]))) return false;
  for (const char c : name) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (!platform::AnsiIsAlpha(u) && !(u >= '0' && u <= '9') && u != '_') return false;
  }
  return true;
}

// The file's tags with `added` in place of the tag of its name, or before the
// first tag whose name begins with its name (which a tag added after it would
// replace), or last.
mdx::IndexTagDefs WithTag(mdx::IndexTagDefs tags, const mdx::IndexTagDef& added) {
  for (mdx::IndexTagDef& tag : tags) {
    if (tag.name == added.name) {
      tag = added;
      return tags;
    }
  }
  for (auto at = tags.begin(); at != tags.end(); ++at) {
    if (at->name.rfind(added.name, 0) == 0) {
      tags.insert(at, added);
      return tags;
    }
  }
  tags.push_back(added);
  return tags;
}

int RunIndex(const Arguments& args) {
  IndexArguments parsed;
  if (!ParseIndexArguments(args, parsed)) return UsageError(kIndexCommand);
  // Every argument must be engine text.
  const std::string for_text = parsed.for_text.value_or("");
  for (const std::string& text : {parsed.words[1], parsed.words[2], for_text}) {
    if (!ArgumentToAnsi(text)) return PrintArgumentError(text);
  }
  mdx::IndexTagDef tag;
  tag.name = *ArgumentToAnsi(parsed.words[1]);
  tag.key_expression = *ArgumentToAnsi(parsed.words[2]);
  tag.for_expression = *ArgumentToAnsi(for_text);
  if (!IsTagName(tag.name)) {
    return PrintCommandError("index", "\"" + parsed.words[1] +
                                          "\" is no tag name: 1 to 10 letters, digits or _, starting with a letter");
  }
  tag.name = platform::AnsiUpper(tag.name);
  tag.descending = parsed.descending;
  tag.unique = parsed.unique;
  // Dates in the expressions' texts are MM/DD/YYYY, as for eval.
  PinValueConventions();

  engine::Table table;
  if (const int failed = OpenTableArgument(table, parsed.words[0], CommandTableOptions(parsed.ansi, false))) {
    return failed;
  }
  const std::string index = mdx::ProductionIndexOf(table.Area());
  support::AutoReportOff quiet;
  mdx::IndexTagDefs tags;
  if (platform::FileExists(index) && !mdx::ReadTagDefinitions(index, tags)) return PrintEngineError();
  tags = WithTag(std::move(tags), tag);
  if (tags.size() > mdx::kMaxTags) {
    return PrintCommandError("index", "the index file holds " + std::to_string(mdx::kMaxTags) + " tags already");
  }
  // A tag that cannot be built is refused before the file is touched.
  engine::Select(table.Area());
  if (!mdx::CheckIndexTag(tag)) return PrintEngineError();
  if (!mdx::MakeIndex(tags, index)) return PrintEngineError();
  if (!table.Close()) return PrintEngineError();
  std::printf("%zu tags built\n", tags.size());
  return kExitOk;
}

}  // namespace

constinit const Command kIndexCommand = {
    "index", "[--ansi] [--for EXPRESSION] [--descending] [--unique] TABLE TAG KEY", &RunIndex};

}  // namespace tools
