// Fuzz target: any bytes as a CSV file. The bytes are decoded (encoding and
// separator found from them) and read row by row in both reader dialects;
// the rows are written again by the CSV record writer and must read back as
// the same cells; then the file is imported into a scratch catalog, which
// must gain every planned entry or none. Refusals are the expected answer to
// malformed files; a crash, a sanitizer report, a hang, a row that does not
// survive writing and reading, or a catalog left with part of an import is a
// defect.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/csv_reader.h"
#include "catalog/csv_text.h"
#include "catalog/import_csv.h"
#include "catalog/import_entry.h"
#include "catalog/import_existing.h"
#include "catalog/import_run.h"
#include "dataset/system_startup.h"
#include "engine/startup.h"
#include "engine/table.h"
#include "fuzz/fuzz_session.h"
#include "support/errors.h"
#include "tools/csv_records.h"

namespace {

// Rows read from the decoded text are limited, so that one input stays quick.
constexpr size_t kMostRows = 200;

std::string CatalogPath() { return fuzzing::ScratchFolder() + "/fuzz.dbf"; }

std::vector<catalog::CsvRow> ReadRows(std::string_view text, catalog::CsvDialect dialect) {
  catalog::CsvReader reader(text, dialect);
  std::vector<catalog::CsvRow> rows;
  catalog::CsvRow row;
  while (rows.size() < kMostRows && reader.Next(row)) rows.push_back(row);
  reader.Error();
  return rows;
}

// Cells as the writer takes them: Windows-1252 text. Cells of UTF-8 outside
// that code page are left out of the round trip.
bool AsWindows1252(const std::vector<std::string>& utf8_cells, std::vector<std::string>& cells) {
  cells.clear();
  for (const std::string& cell : utf8_cells) {
    std::string bytes;
    for (size_t i = 0; i < cell.size(); ++i) {
      const auto byte = static_cast<unsigned char>(cell[i]);
      if (byte < 0x80) {
        bytes.push_back(cell[i]);
        continue;
      }
      // Latin-1 letters (U+00A0 to U+00FF) are the same bytes in Windows-1252.
      if ((byte == 0xC2 || byte == 0xC3) && i + 1 < cell.size()) {
        const auto next = static_cast<unsigned char>(cell[i + 1]);
        const unsigned code = ((byte & 0x1Fu) << 6) | (next & 0x3Fu);
        if (code < 0xA0) return false;
        bytes.push_back(static_cast<char>(code));
        ++i;
        continue;
      }
      return false;
    }
    cells.push_back(bytes);
  }
  return true;
}

// Rows written by the record writer read back as the same cells.
void RoundTrip(const std::vector<catalog::CsvRow>& rows) {
  std::vector<std::vector<std::string>> written;
  std::vector<std::string> cells;
  for (const catalog::CsvRow& row : rows) {
    // A row of one empty cell is a blank line, which readers skip.
    if (row.cells.size() == 1 && row.cells[0].empty()) continue;
    if (AsWindows1252(row.cells, cells)) written.push_back(cells);
  }
  if (written.empty()) return;
  char* buffer = nullptr;
  size_t length = 0;
  FILE* out = open_memstream(&buffer, &length);
  if (out == nullptr) std::abort();
  {
    tools::CsvRecordWriter writer({}, out);
    for (const std::vector<std::string>& values : written) writer.WriteRow(values);
    writer.Flush();
  }
  std::fclose(out);
  const std::string text(buffer, length);
  std::free(buffer);
  const std::vector<catalog::CsvRow> back = ReadRows(text, catalog::CsvDialect{});
  bool same = back.size() == written.size();
  for (size_t r = 0; same && r < back.size(); ++r) {
    std::vector<std::string> utf8 = written[r];
    for (std::string& value : utf8) value = catalog::Windows1252ToUtf8(value);
    same = back[r].cells == utf8;
  }
  if (!same) {
    std::fprintf(stderr, "rows written as CSV read back otherwise:\n%s\n", text.c_str());
    std::abort();
  }
}

int32_t EntryCount() {
  engine::Table table;
  if (!table.Open(CatalogPath(), catalog::OwnCatalogOpen(true))) {
    std::fprintf(stderr, "the scratch catalog no longer opens:\n%s\n", engine::Table::TakeErrorMessage().c_str());
    std::abort();
  }
  const int32_t count = static_cast<int32_t>(table.RecordCount());
  table.Close();
  return count;
}

// The file imported into the scratch catalog: all planned entries or none.
void Import(std::string_view bytes) {
  catalog::CsvImport file;
  std::string error;
  if (!file.ReadBytes(bytes, error)) return;
  catalog::ExistingEntries existing;
  if (!catalog::ReadExistingEntries(CatalogPath(), existing, error)) std::abort();
  const int32_t before = EntryCount();
  for (const bool mend : {false, true}) {
    const catalog::ImportPlan plan = file.Plan(existing);
    const catalog::ImportResult result =
        catalog::RunImport(CatalogPath(), plan, catalog::ImportChoices{mend, false}, [](size_t, size_t) { return true; });
    const int32_t after = EntryCount();
    const int32_t expected = result.outcome == catalog::ImportOutcome::kDone
                                 ? before + static_cast<int32_t>(result.summary.added)
                                 : before;
    if (after != expected) {
      std::fprintf(stderr, "an import left %d entries where %d were expected (%s)\n", after, expected,
                   result.message.c_str());
      std::abort();
    }
    if (result.outcome == catalog::ImportOutcome::kDone) return;
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzing::MakeScratchFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const catalog::CsvText text = catalog::DecodeCsvBytes(bytes);
  catalog::IsValidUtf8(bytes);
  for (const bool loose : {false, true}) {
    const std::vector<catalog::CsvRow> rows = ReadRows(text.utf8, catalog::CsvDialect{text.separator, loose});
    if (text.separator == ',') RoundTrip(rows);
  }
  ReadRows(bytes, catalog::CsvDialect{});

  fuzzing::EmptyScratchFolder();
  fuzzing::StartEngine();
  std::vector<engine::FieldEntry> fields = catalog::EntryFieldEntries();
  if (!engine::Table::Create(CatalogPath(), fields)) std::abort();
  Import(bytes);
  fuzzing::StopEngine();
  return 0;
}
