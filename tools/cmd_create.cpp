// tomekeep-db create [--force] TABLE FIELD...: a new, empty table.
#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "engine/create.h"
#include "engine/table.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "support/text.h"
#include "tools/commands.h"
#include "tools/console.h"

namespace tools {

namespace {

constexpr const char* kForceOption = "--force";
constexpr const char* kMemoOption = "--memo";

// The memo styles --memo names: the table's version byte and the memo file's
// block size (FoxPro's own default is 64 bytes).
struct MemoStyle {
  const char* name;
  uint8_t version;
  uint16_t block_size;
};
constexpr MemoStyle kMemoStyles[] = {{"dbase3", 0x83, 512}, {"dbase4", 0x8B, 512}, {"foxpro", 0xF5, 64}};

struct CreateRequest {
  bool force = false;
  MemoStyle memo = kMemoStyles[1];
  std::string table;
  std::vector<engine::FieldEntry> fields;
};

// A command-line mistake: what is wrong, then the usage line.
int FieldError(const std::string& field, const std::string& reason) {
  std::fprintf(stderr, "tomekeep-db create: field \"%s\": %s\n", field.c_str(), reason.c_str());
  return UsageError(kCreateCommand);
}

std::vector<std::string> SplitAtCommas(const std::string& text) {
  std::vector<std::string> parts(1);
  for (char c : text) {
    if (c == ',') {
      parts.emplace_back();
    } else {
      parts.back().push_back(c);
    }
  }
  for (std::string& part : parts) part = support::TrimBlanks(part);
  return parts;
}

// Length and decimal count: decimal digits for 0 to 255; empty counts as 0.
std::optional<uint8_t> ByteNumber(const std::string& text) {
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    if (value > 255) return std::nullopt;
  }
  return static_cast<uint8_t>(value);
}

// "name, type, length, decimals" (engine text) as a field definition; the
// error's exit code (after its message, which shows the argument as it was
// given) when the text is not of that form.
std::optional<engine::FieldEntry> ParseField(const std::string& argument, const std::string& text,
                                             int& exit_code) {
  const std::vector<std::string> parts = SplitAtCommas(text);
  if (parts.size() != 4) {
    exit_code = FieldError(argument, "expected NAME, TYPE, LENGTH, DECIMALS");
    return std::nullopt;
  }
  if (parts[1].size() != 1) {
    exit_code = FieldError(argument, "TYPE must be one letter");
    return std::nullopt;
  }
  const std::optional<uint8_t> length = ByteNumber(parts[2]);
  const std::optional<uint8_t> decimals = ByteNumber(parts[3]);
  if (!length || !decimals) {
    exit_code = FieldError(argument, "LENGTH and DECIMALS must be whole numbers from 0 to 255");
    return std::nullopt;
  }
  engine::FieldEntry field;
  field.name = parts[0];
  field.type = parts[1][0];
  field.length = *length;
  field.decimals = *decimals;
  return field;
}

std::optional<CreateRequest> ParseArguments(const Arguments& args, int& exit_code) {
  CreateRequest request;
  size_t next = 0;
  for (; next < args.size() && args[next].starts_with("-"); ++next) {
    if (args[next] == "--") {
      ++next;
      break;
    }
    if (args[next] == kMemoOption && next + 1 < args.size()) {
      const std::string& wanted = args[++next];
      const auto style = std::find_if(std::begin(kMemoStyles), std::end(kMemoStyles),
                                      [&](const MemoStyle& s) { return wanted == s.name; });
      if (style == std::end(kMemoStyles)) {
        std::fprintf(stderr, "tomekeep-db create: --memo takes dbase3, dbase4 or foxpro\n");
        exit_code = UsageError(kCreateCommand);
        return std::nullopt;
      }
      request.memo = *style;
      continue;
    }
    if (args[next] != kForceOption) {
      exit_code = UsageError(kCreateCommand);
      return std::nullopt;
    }
    request.force = true;
  }
  if (args.size() - next < 2 || support::TrimBlanks(args[next]).empty()) {
    exit_code = UsageError(kCreateCommand);
    return std::nullopt;
  }
  // Every argument becomes engine text first; one that cannot names nothing.
  std::vector<std::string> texts;
  for (size_t i = next; i < args.size(); ++i) {
    std::optional<std::string> text = ArgumentToAnsi(args[i]);
    if (!text) {
      exit_code = PrintArgumentError(args[i]);
      return std::nullopt;
    }
    texts.push_back(std::move(*text));
  }
  request.table = texts[0];
  for (size_t i = 1; i < texts.size(); ++i) {
    std::optional<engine::FieldEntry> field = ParseField(args[next + i], texts[i], exit_code);
    if (!field) return std::nullopt;
    request.fields.push_back(std::move(*field));
  }
  return request;
}

// The files CreateDbf writes for the request: the table file and, for a table
// with memo fields, its memo file.
std::vector<std::string> FilesToWrite(const CreateRequest& request) {
  const std::string table = engine::NewTablePath(request.table);
  std::vector<std::string> paths = {table};
  const bool has_memo = std::any_of(request.fields.begin(), request.fields.end(), [](const engine::FieldEntry& f) {
    return engine::IsMemoType(support::UpperChar(f.type));
  });
  if (has_memo) paths.push_back(engine::NewMemoPath(table, request.memo.version));
  return paths;
}

// Which of the paths name existing files, as they are named on disk.
std::vector<std::string> ExistingFiles(const std::vector<std::string>& paths) {
  std::vector<std::string> existing;
  for (const std::string& path : paths) {
    if (platform::FileExists(path)) existing.push_back(platform::ResolveCaseInsensitive(path));
  }
  return existing;
}

int RunCreate(const Arguments& args) {
  int exit_code = kExitUsage;
  std::optional<CreateRequest> request = ParseArguments(args, exit_code);
  if (!request) return exit_code;
  const std::vector<std::string> files = FilesToWrite(*request);
  if (!request->force) {
    const std::vector<std::string> existing = ExistingFiles(files);
    for (const std::string& path : existing) {
      std::fprintf(stderr, "tomekeep-db create: %s exists already (--force replaces it)\n", AnsiToUtf8(path).c_str());
    }
    if (!existing.empty()) return kExitFailure;
  }
  if (!engine::Table::Create(request->table, request->fields, request->memo.version, request->memo.block_size)) {
    return PrintEngineError();
  }
  for (const std::string& path : files) {
    std::printf("%s\n", AnsiToUtf8(platform::ResolveCaseInsensitive(path)).c_str());
  }
  return kExitOk;
}

}  // namespace

constinit const Command kCreateCommand = {"create", "[--force] [--memo dbase3|dbase4|foxpro] TABLE FIELD...",
                                          &RunCreate};

}  // namespace tools
