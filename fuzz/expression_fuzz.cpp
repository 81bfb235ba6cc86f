// Compiles and evaluates arbitrary expression texts against a small table
// with a field of every type (and a second table reached through an alias),
// with a stand-in memo text reader. The first byte of an input chooses the
// record and the date settings; the rest is the expression. An expression
// that compiles must evaluate twice to the same value at the same place, and
// a text result must lie within its working pool.
#include <stdlib.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "dataset/system_startup.h"
#include "engine/internal/hooks.h"
#include "engine/navigation.h"
#include "engine/startup.h"
#include "engine/tables.h"
#include "engine/work_areas.h"
#include "memo/memo_startup.h"
#include "parser/expression.h"
#include "parser/result_text.h"
#include "parser/validate.h"
#include "support/dates.h"
#include "support/errors.h"
#include "support/settings.h"

namespace {

struct FieldSpec {
  const char* name;
  char type;
  uint8_t length;
  uint8_t decimals;
};

void Put16(std::string& out, size_t at, uint16_t v) {
  out[at] = static_cast<char>(v & 0xFF);
  out[at + 1] = static_cast<char>(v >> 8);
}

// A dBASE IV table file with these fields and records (each record's bytes
// after the deletion flag, which is given first).
void WriteTable(const std::string& path, const std::vector<FieldSpec>& fields,
                const std::vector<std::string>& records) {
  uint16_t record_length = 1;
  for (const FieldSpec& f : fields) record_length += f.length;
  const uint16_t header_length = static_cast<uint16_t>(32 + 32 * fields.size() + 1);
  std::string out(32, '\0');
  out[0] = static_cast<char>(0x8B);
  out[1] = 124;
  out[2] = 5;
  out[3] = 17;
  out[4] = static_cast<char>(records.size());
  Put16(out, 8, header_length);
  Put16(out, 10, record_length);
  for (const FieldSpec& f : fields) {
    std::string d(32, '\0');
    std::memcpy(d.data(), f.name, std::strlen(f.name));
    d[11] = f.type;
    d[16] = static_cast<char>(f.length);
    d[17] = static_cast<char>(f.decimals);
    out += d;
  }
  out += '\x0D';
  for (std::string r : records) {
    r.resize(record_length, ' ');
    out += r;
  }
  out += '\x1A';
  std::ofstream(path, std::ios::binary) << out;
}

// Stand-in memo text reader: three lines of 100 characters for any block.
bool AssignFakeMemo(engine::WorkArea&, engine::TextFile& file, int32_t* block) {
  file.block = block;
  file.state = std::make_shared<int>(0);
  file.open = [](engine::TextFile&, engine::TextFileMode) { return true; };
  file.read_line = [](engine::TextFile& f, std::string& line) {
    int& lines = *static_cast<int*>(f.state.get());
    if (lines == 3) return false;
    line.assign(100, static_cast<char>('a' + lines++));
    return true;
  };
  file.close = [](engine::TextFile&) { return true; };
  return true;
}

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::string folder = (std::filesystem::temp_directory_path() / "tomekeep-fuzz-XXXXXX").string();
  if (mkdtemp(folder.data()) == nullptr) abort();
  dataset::StartUpSystem(dataset::KeepingSupportConventions(platform::UserLanguage{"en", "US"}));
  // Memos come from the stand-in below, not from a memo file.
  memo::MemoShutdown();
  engine::Hooks().memo.AssignMemo = &AssignFakeMemo;
  support::SetAutoReport(false);
  WriteTable(folder + "/fuzz.dbf",
             {{"T", 'C', 10, 0}, {"N", 'N', 6, 2}, {"I", 'N', 4, 0}, {"F", 'F', 8, 3}, {"D", 'D', 8, 0},
              {"L", 'L', 1, 0}, {"M", 'M', 10, 0}, {"YEAR", 'N', 4, 0}},
             {" Dune       12.501965  -3.50019201008T         11965",
              "*abc\xE9      xyz 9999999999999Y2024 1 3Y        -2abcd",
              " "});
  WriteTable(folder + "/other.dbf", {{"T", 'C', 200, 0}, {"D", 'D', 8, 0}},
             {" " + std::string(200, 'x') + "99991231"});
  engine::Select(2);
  engine::Use(folder + "/other alias O");
  engine::Select(1);
  engine::Use(folder + "/fuzz");
  if (support::ErrorCode() != 0) abort();
  std::filesystem::remove_all(folder);  // the open files stay readable
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t choice = data[0];
  engine::GO(1 + choice % 4);  // 4: past the last record
  support::SetDateFormat((choice / 4) % 9);
  support::Settings().CenturyOn = (choice & 0x80) != 0;
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

  parser::ValidateExpression(text, parser::ExpressionUse::kKey);
  parser::ValidateExpression(text, parser::ExpressionUse::kFor);
  parser::CompiledExpression* e = parser::AssignExpr(text);
  if (e != nullptr) {
    void* first = parser::Evaluate(e);
    Check(first != nullptr);
    const std::string value = parser::ResultAsText(*e);
    if (e->type == 'C' || e->type == 'M') Check(value.size() < e->pool_size && value.size() <= 255);
    Check(parser::Evaluate(e) == first);
    Check(parser::ResultAsText(*e) == value || value == "nan");
    parser::FreeExpression(e);
    Check(e == nullptr);
  }
  support::ClearErrorCode();
  support::TakeErrorDetail();
  return 0;
}
