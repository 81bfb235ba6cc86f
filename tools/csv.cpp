/*
 * Splits CSV text into rows of cells in one forward pass, with a shared position and line counter
 * that every reading step advances. Rows are read until the text ends or a row fails; the result
 * then carries the error with its line number, along with the complete rows before it. Empty lines
 * yield no row but still count as lines.
 */
#include "tools/csv.h"

namespace tools {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

class CsvReader {
 public:
  explicit CsvReader(std::string_view text) : text_(text) {
    // Left in place, the mark would become part of the first cell and hide an opening quote behind
    // it.
    if (text_.substr(0, kByteOrderMark.size()) == kByteOrderMark) at_ = kByteOrderMark.size();
  }

  CsvReadResult ReadAll() {
    CsvReadResult result;
    while (at_ < text_.size() && result.error.empty()) {
      if (AtLineEnd()) {
        SkipLineEnd();
        continue;
      }
      CsvRow row;
      // Taken before the cells are read, since a quoted cell may span several lines.
      row.line = line_;
      result.error = ReadRow(row);
      if (result.error.empty()) result.rows.push_back(std::move(row));
    }
    return result;
  }

 private:
  // Needs a position inside the text. A CR without an LF after it is ordinary cell data.
  bool AtLineEnd() const { return text_[at_] == '\n' || text_.substr(at_, 2) == "\r\n"; }

  void SkipLineEnd() {
    at_ += text_[at_] == '\r' ? 2 : 1;
    ++line_;
  }

  // Reads the cells of one row up to and including its line end.
  std::string ReadRow(CsvRow& row) {
    while (true) {
      std::string cell;
      // A comma at the very end of the text or line still leads to one more, empty cell: "a,"
      // gives "a" and "".
      std::string error = at_ < text_.size() && text_[at_] == '"' ? ReadQuoted(cell) : ReadPlain(cell);
      if (!error.empty()) return error;
      row.cells.push_back(std::move(cell));
      if (at_ >= text_.size()) return {};
      if (text_[at_] == ',') {
        ++at_;
        continue;
      }
      SkipLineEnd();
      return {};
    }
  }

  std::string ReadPlain(std::string& cell) {
    const size_t start = at_;
    while (at_ < text_.size() && text_[at_] != ',' && !AtLineEnd()) {
      if (text_[at_] == '"') return Error("a quote inside an unquoted field");
      ++at_;
    }
    cell.assign(text_.substr(start, at_ - start));
    return {};
  }

  std::string ReadQuoted(std::string& cell) {
    // An unclosed quote can run to the end of the text, so the error names the line where it
    // opened.
    const int start_line = line_;
    ++at_;
    while (true) {
      if (at_ >= text_.size()) return "line " + std::to_string(start_line) + ": unterminated quoted field";
      const char c = text_[at_++];
      if (c == '"') {
        // A doubled quote stands for one quote in the cell: "a""b" in quotes reads as a"b.
        if (at_ < text_.size() && text_[at_] == '"') {
          cell.push_back('"');
          ++at_;
          continue;
        }
        if (at_ < text_.size() && text_[at_] != ',' && !AtLineEnd()) return Error("text after a closing quote");
        return {};
      }
      // Counting only the LF makes a CR LF inside quotes one line; both bytes stay in the cell.
      if (c == '\n') ++line_;
      cell.push_back(c);
    }
  }

  std::string Error(const std::string& what) const { return "line " + std::to_string(line_) + ": " + what; }

  // A view, not a copy: the caller's text must outlive the reader.
  std::string_view text_;
  size_t at_ = 0;
  int line_ = 1;
};

}  // namespace

CsvReadResult ReadCsv(std::string_view text) { return CsvReader(text).ReadAll(); }

}  // namespace tools
