// Fuzz target: a table with a memo field and any bytes as its memo file, in
// each memo layout. The input chooses the layout and the records' memo
// blocks and supplies the memo file:
//   byte 0        layout: 0 dBASE III (.DBT), 1 dBASE IV (.DBT), 2 FoxPro (.FPT)
//   byte 1        record count (0-7)
//   2 per record  the record's memo block (little-endian)
//   the rest      the memo file's bytes
// Every memo is read, then a memo is replaced, a record deleted, a record
// with a memo appended and the table packed, and every memo read again. Engine
// errors are the expected answer to a damaged memo file; a crash, a sanitizer
// report, a hang, an allocation the input does not justify, or a memo this
// engine wrote that does not read back as written is a defect.
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "dataset/system_startup.h"
#include "engine/startup.h"
#include "engine/table.h"
#include "fuzz/fuzz_session.h"
#include "support/errors.h"

namespace {

constexpr std::array<uint8_t, 3> kVersions = {0x83, 0x8B, 0xF5};
constexpr size_t kTitleWidth = 10;
constexpr size_t kBlockWidth = 10;
constexpr uint8_t kMostRecords = 7;

std::string TablePath() { return fuzzing::ScratchFolder() + "/FUZZ.DBF"; }

void WriteFile(const std::string& path, const std::string& bytes) {
  FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) std::abort();
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size()) std::abort();
  std::fclose(out);
}

void PutLittleEndian(std::string& bytes, size_t at, uint32_t value, int width) {
  for (int i = 0; i < width; ++i) bytes[at + static_cast<size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// A table of TITLE C(10) and NOTES M(10), one record per block number.
std::string TableBytes(uint8_t version, const std::vector<uint16_t>& blocks) {
  const size_t header_length = 32 + 2 * 32 + 1;
  const size_t record_length = 1 + kTitleWidth + kBlockWidth;
  std::string bytes(header_length, '\0');
  bytes[0] = static_cast<char>(version);
  bytes[1] = 126;  // 2026-01-01
  bytes[2] = 1;
  bytes[3] = 1;
  PutLittleEndian(bytes, 4, static_cast<uint32_t>(blocks.size()), 4);
  PutLittleEndian(bytes, 8, header_length, 2);
  PutLittleEndian(bytes, 10, record_length, 2);
  const auto field = [&](size_t at, const char* name, char type, size_t width) {
    for (size_t i = 0; name[i] != '\0'; ++i) bytes[at + i] = name[i];
    bytes[at + 11] = type;
    bytes[at + 16] = static_cast<char>(width);
  };
  field(32, "TITLE", 'C', kTitleWidth);
  field(64, "NOTES", 'M', kBlockWidth);
  bytes[96] = '\r';
  for (size_t r = 0; r < blocks.size(); ++r) {
    std::string title = "record " + std::to_string(r + 1);
    title.resize(kTitleWidth, ' ');
    std::string block = blocks[r] == 0 ? std::string() : std::to_string(blocks[r]);
    block.insert(0, kBlockWidth - block.size(), ' ');
    bytes += " " + title + block;
  }
  bytes += '\x1A';
  return bytes;
}

// Reads every record's memo; errors are expected and dropped.
void ReadEveryMemo(engine::Table& table) {
  for (bool ok = table.GoTop(); ok && !table.AtEnd(); ok = table.Skip(1)) {
    std::string text;
    if (!table.MemoText(2, text)) engine::Table::TakeErrorMessage();
  }
}

// A text of `size` bytes with line breaks, different for each size.
std::string SampleText(size_t size) {
  std::string text;
  for (size_t i = 0; text.size() < size; ++i) {
    text.push_back(static_cast<char>('a' + (i + size) % 26));
    if (i % 70 == 69) text += "\r\n";
  }
  text.resize(size);
  if (!text.empty()) text.back() = 'z';  // no trailing blank to be removed
  return text;
}

// Replaces the first record's memo, deletes the second record, appends a
// record with a memo and packs. The appended memo's text when every step went
// through, else empty.
std::string ChangeMemos(size_t input_size) {
  engine::Table table;
  if (!table.Open(TablePath())) return {};
  bool all_done = true;
  if (table.Go(1) && table.LockRecord()) {
    all_done = table.SetMemo(2, SampleText(input_size % 1500 + 1)) && table.Replace() && all_done;
  }
  table.Unlock();
  if (table.Go(2) && table.LockRecord()) table.Delete();
  table.Unlock();
  const std::string appended = SampleText(700 + input_size % 300);
  all_done = table.ClearRecord() && table.SetText(1, "appended") && table.SetMemo(2, appended) &&
             table.AppendLock() && table.Append() && all_done;
  table.Unlock();
  all_done = table.Pack() && all_done;
  all_done = table.Close() && all_done;
  engine::Table::TakeErrorMessage();
  return all_done ? appended : std::string();
}

// After the changes the table opens, every memo is read, and a memo appended
// by a run where nothing failed reads back exactly.
void CheckAfterChanges(const std::string& appended) {
  engine::Table table;
  if (!table.Open(TablePath())) {
    if (appended.empty()) return;
    std::fprintf(stderr, "table changed by the engine no longer opens:\n%s\n",
                 engine::Table::TakeErrorMessage().c_str());
    std::abort();
  }
  ReadEveryMemo(table);
  if (!appended.empty()) {
    std::string text;
    if (!table.Go(static_cast<int32_t>(table.RecordCount())) || !table.MemoText(2, text) || text != appended) {
      std::fprintf(stderr, "the appended memo does not read back (%zu bytes of %zu):\n%s\n", text.size(),
                   appended.size(), engine::Table::TakeErrorMessage().c_str());
      std::abort();
    }
  }
  table.Close();
  engine::Table::TakeErrorMessage();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzing::MakeScratchFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const uint8_t version = kVersions[data[0] % kVersions.size()];
  const size_t count = data[1] % (kMostRecords + 1);
  size_t at = 2;
  std::vector<uint16_t> blocks;
  for (size_t r = 0; r < count && at + 2 <= size; ++r, at += 2) {
    blocks.push_back(static_cast<uint16_t>(data[at] | (data[at + 1] << 8)));
  }
  fuzzing::EmptyScratchFolder();
  WriteFile(TablePath(), TableBytes(version, blocks));
  const char* memo_name = version == 0xF5 ? "/FUZZ.FPT" : "/FUZZ.DBT";
  WriteFile(fuzzing::ScratchFolder() + memo_name, std::string(reinterpret_cast<const char*>(data) + at, size - at));

  fuzzing::StartEngine();
  {
    engine::Table table;
    engine::TableOptions options;
    options.read_only = true;
    if (table.Open(TablePath(), options)) {
      ReadEveryMemo(table);
      table.Close();
    }
    engine::Table::TakeErrorMessage();
  }
  CheckAfterChanges(ChangeMemos(size));
  fuzzing::StopEngine();
  return 0;
}
