/*
 * Splits CSV text into rows in one forward pass. Next skips blank lines and has ReadRow collect
 * cells, which picks ReadQuoted or ReadPlain by the cell's first byte; all of them move the shared
 * position and line count. Once an error is set, later calls of Next return false. The text is
 * held as a view, so the caller must keep it alive.
 */
#include "catalog/csv_reader.h"

namespace catalog {

namespace {
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
}  // namespace

CsvReader::CsvReader(std::string_view text, CsvDialect dialect) : text_(text), dialect_(dialect) {
  if (text_.substr(0, kByteOrderMark.size()) == kByteOrderMark) at_ = kByteOrderMark.size();
}

bool CsvReader::Next(CsvRow& row) {
  row.cells.clear();
  while (error_.empty() && at_ < text_.size()) {
    if (AtLineEnd()) {
      SkipLineEnd();
      continue;
    }
    row.line = line_;
    error_ = ReadRow(row);
    return error_.empty();
  }
  return false;
}

// Needs at_ inside the text. A CR without LF is no line end and stays in the cell.
bool CsvReader::AtLineEnd() const { return text_[at_] == '\n' || text_.substr(at_, 2) == "\r\n"; }

void CsvReader::SkipLineEnd() {
  at_ += text_[at_] == '\r' ? 2 : 1;
  ++line_;
}

// Reads the cells of one row up to and including its line end.
std::string CsvReader::ReadRow(CsvRow& row) {
  while (true) {
    std::string cell;
    std::string error = at_ < text_.size() && text_[at_] == '"' ? ReadQuoted(cell) : ReadPlain(cell);
    if (!error.empty()) return error;
    row.cells.push_back(std::move(cell));
    if (at_ >= text_.size()) return {};
    if (text_[at_] == dialect_.separator) {
      // The loop goes on even at the end of the text, so "a," gives two cells, the second empty.
      ++at_;
      continue;
    }
    SkipLineEnd();
    return {};
  }
}

std::string CsvReader::ReadPlain(std::string& cell) {
  const size_t start = at_;
  while (at_ < text_.size() && text_[at_] != dialect_.separator && !AtLineEnd()) {
    if (text_[at_] == '"' && !dialect_.quotes_in_plain_fields) return Problem("a quote inside an unquoted field");
    ++at_;
  }
  cell.assign(text_.substr(start, at_ - start));
  return {};
}

std::string CsvReader::ReadQuoted(std::string& cell) {
  const int start_line = line_;
  ++at_;
  while (true) {
    if (at_ >= text_.size()) return "line " + std::to_string(start_line) + ": unterminated quoted field";
    const char c = text_[at_++];
    if (c == '"') {
      if (at_ < text_.size() && text_[at_] == '"') {
        cell.push_back('"');
        ++at_;
        continue;
      }
      if (at_ < text_.size() && text_[at_] != dialect_.separator && !AtLineEnd()) return Problem("text after a closing quote");
      return {};
    }
    // SkipLineEnd never sees breaks inside quotes, so they are counted here; CR LF counts once, by
    // its LF.
    if (c == '\n') ++line_;
    cell.push_back(c);
  }
}

std::string CsvReader::Problem(const std::string& what) const {
  return "line " + std::to_string(line_) + ": " + what;
}

}  // namespace catalog
