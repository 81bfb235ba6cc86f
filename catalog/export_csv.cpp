/*
 * Streams one catalog table to a C file as CSV. Exporter opens the table, finds its fields, writes
 * the header, then reads either every record in a scan or the chosen ones by number. Both ways
 * each value goes through ShownValue to CsvRowWriter, which quotes it, turns it into UTF-8 and
 * buffers it. Written counts the rows and carries a cancel back to Run. ExportCatalogToFile runs
 * this on a side file and renames that over the target on success.
 */
#include "catalog/export_csv.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "catalog/import_existing.h"
#include "engine/table.h"
#include "platform/codepage.h"
#include "platform/utf8.h"
#include "support/text.h"

namespace catalog {

namespace {

constexpr size_t kProgressStep = 1024;
constexpr size_t kFlushSize = 64 * 1024;

// Collects rows of engine text as UTF-8 CSV and writes them 64 KiB at a time.
class CsvRowWriter {
 public:
  // Prepares the UTF-8 form of all 256 byte values, so Value only looks each byte up.
  explicit CsvRowWriter(std::FILE* out) : out_(out) {
    for (int byte = 0; byte < 256; ++byte) {
      std::string& utf8 = utf8_[byte];
      if (byte < 0x80) {
        utf8.assign(1, static_cast<char>(byte));
      } else {
        platform::AppendUtf8(utf8, platform::AnsiToUnicode(static_cast<unsigned char>(byte)));
      }
    }
  }

  void Raw(std::string_view bytes) { buffer_.append(bytes); }

  // One value of engine text; `first` says no comma goes before it.
  void Value(std::string_view text, bool first) {
    if (!first) buffer_.push_back(',');
    // Decided on the whole value first, so doubled quotes occur only inside quotes: Say "hi" is
    // written as "Say ""hi""".
    const bool quoted = text.find_first_of(",\"\r\n") != std::string_view::npos;
    if (quoted) buffer_.push_back('"');
    for (char c : text) {
      if (c == '"') buffer_.push_back('"');
      buffer_.append(utf8_[static_cast<unsigned char>(c)]);
    }
    if (quoted) buffer_.push_back('"');
  }

  void EndRow() {
    buffer_.append("\r\n");
    // Tested between rows only, so the buffer may pass 64 KiB by part of a row.
    if (buffer_.size() >= kFlushSize) Flush();
  }

  bool Flush() {
    // A failure sticks, as later writes do not clear it; the buffer is emptied either way and
    // cannot pile up.
    if (!buffer_.empty() && std::fwrite(buffer_.data(), 1, buffer_.size(), out_) != buffer_.size()) failed_ = true;
    buffer_.clear();
    return !failed_;
  }

  bool Failed() const { return failed_; }

 private:
  std::FILE* out_;
  std::array<std::string, 256> utf8_;
  std::string buffer_;
  bool failed_ = false;
};

// The value an export shows for a stored field: text without trailing
// blanks, the year without blanks and empty for 0.
std::string ShownValue(int field, std::string_view stored) {
  // A stored year "   0" is trimmed to "0" and then emptied, while " 1987" gives "1987".
  std::string value = field == kYearField ? support::TrimBlanks(stored) : support::TrimTrailing(stored);
  if (field == kYearField && (value == "0" || value.empty())) value.clear();
  return value;
}

// Serves one Run, since the counters and the cancel flag are not reset. Choices and progress are
// held by reference and must outlive it.
class Exporter {
 public:
  Exporter(std::FILE* out, const ExportChoices& choices, const ImportProgress& progress)
      : writer_(out), choices_(choices), progress_(progress) {}

  ExportResult Run(const std::string& catalog_path) {
    if (!table_.Open(catalog_path, OwnCatalogOpen(true))) return Failed(TakeEngineMessage());
    std::string problem;
    if (!FindCatalogFields(table_, fields_, problem)) return Failed(problem);
    if (choices_.byte_order_mark) writer_.Raw("\xEF\xBB\xBF");
    for (int field = 0; field < kEntryFieldCount; ++field) writer_.Value(EntryFieldName(field), field == 0);
    writer_.EndRow();
    const bool written = choices_.records ? WriteChosen(*choices_.records) : WriteAll();
    // Tested before the row loop's result, because a cancel also makes that false and would be
    // reported as a failure.
    if (cancelled_) {
      result_.outcome = ExportOutcome::kCancelled;
      return result_;
    }
    if (!written) return Failed(TakeEngineMessage());
    if (!writer_.Flush()) return Failed(std::string("the file could not be written: ") + std::strerror(errno));
    // The answer is ignored: all rows are written, so it is too late to cancel.
    if (progress_) progress_(result_.exported, total_);
    result_.outcome = ExportOutcome::kDone;
    return result_;
  }

 private:
  ExportResult Failed(const std::string& message) {
    result_.outcome = ExportOutcome::kFailed;
    result_.message = message;
    return result_;
  }

  // Counts one written entry; false when the caller cancels.
  bool Written() {
    ++result_.exported;
    // A cancel is noticed only at each 1024th entry: 2500 entries give calls at 1024 and 2048,
    // then the closing one from Run.
    if (result_.exported % kProgressStep != 0 || !progress_) return true;
    cancelled_ = !progress_(result_.exported, total_);
    return !cancelled_ && !writer_.Failed();
  }

  bool WriteAll() {
    total_ = static_cast<size_t>(std::max(table_.RecordCount(), 0));
    std::array<engine::FieldEntry, kEntryFieldCount> places;
    for (int field = 0; field < kEntryFieldCount; ++field) places[field] = table_.FieldAt(fields_[field]);
    std::string stored;
    return table_.ScanRecords([&](const engine::RecordBlock& block) {
      for (size_t i = 0; i < block.count; ++i) {
        for (int field = 0; field < kEntryFieldCount; ++field) {
          stored.assign(block.Record(i).substr(places[field].offset, places[field].length));
          // Mapped before ShownValue, so that trimming and the UTF-8 lookup work on the mapped
          // bytes.
          if (block.text_map != nullptr) {
            for (char& c : stored) c = static_cast<char>((*block.text_map)[static_cast<unsigned char>(c)]);
          }
          writer_.Value(ShownValue(field, stored), field == 0);
        }
        writer_.EndRow();
        if (!Written()) return false;
      }
      return true;
    }) && !cancelled_;
  }

  bool WriteChosen(const std::vector<int32_t>& records) {
    total_ = records.size();
    for (int32_t r : records) {
      // A record that cannot be reached ends the export as failed instead of being left out.
      if (!table_.Go(r)) return false;
      for (int field = 0; field < kEntryFieldCount; ++field) {
        writer_.Value(ShownValue(field, table_.StoredText(fields_[field])), field == 0);
      }
      writer_.EndRow();
      if (!Written()) return false;
    }
    return true;
  }

  CsvRowWriter writer_;
  const ExportChoices& choices_;
  const ImportProgress& progress_;
  engine::Table table_;
  std::array<int, kEntryFieldCount> fields_{};
  size_t total_ = 0;
  bool cancelled_ = false;
  ExportResult result_;
};

}  // namespace

ExportResult ExportCatalog(const std::string& catalog_path, std::FILE* out, const ExportChoices& choices,
                           const ImportProgress& progress) {
  return Exporter(out, choices, progress).Run(catalog_path);
}

ExportResult ExportCatalogToFile(const std::string& catalog_path, const std::string& file_path,
                                 const ExportChoices& choices, const ImportProgress& progress) {
  const std::string part = file_path + ".part";
  std::FILE* out = std::fopen(part.c_str(), "wb");
  if (out == nullptr) {
    return {ExportOutcome::kFailed, 0, "\"" + file_path + "\" cannot be written: " + std::strerror(errno)};
  }
  ExportResult result = ExportCatalog(catalog_path, out, choices, progress);
  // Closing writes out what the C library still buffers, so a full disk may show only here; hence
  // the check before the rename.
  const bool closed = std::fclose(out) == 0;
  if (result.outcome == ExportOutcome::kDone && !closed) {
    result = {ExportOutcome::kFailed, 0, "\"" + file_path + "\" cannot be written: " + std::strerror(errno)};
  }
  std::error_code failure;
  if (result.outcome == ExportOutcome::kDone) {
    std::filesystem::rename(part, file_path, failure);
    if (failure) result = {ExportOutcome::kFailed, 0, "\"" + file_path + "\" cannot be written: " + failure.message()};
  }
  // A cancelled or failed export leaves no side file, and an earlier file at the target stays as
  // it was.
  if (result.outcome != ExportOutcome::kDone) std::filesystem::remove(part, failure);
  return result;
}

}  // namespace catalog
