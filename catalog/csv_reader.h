// Comma-separated values as tomekeep-db and the catalog's import read them:
// fields separated by one separator character (a comma unless told
// otherwise), rows by LF or CR LF; a field in double quotes may hold
// separators, line breaks and doubled quotes. Text is taken as bytes; the
// caller converts it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace catalog {

struct CsvRow {
  int line = 0;  // line of the input on which the row starts, counted from 1
  std::vector<std::string> cells;
};

struct CsvDialect {
  char separator = ',';
  // Takes a double quote inside an unquoted field as text instead of an
  // error: book services write ISBNs as ="0345391802", and spreadsheets
  // leave stray quotes in plain cells.
  bool quotes_in_plain_fields = false;
};

// Reads the rows of a CSV text one at a time. Blank lines are skipped; a
// byte-order mark at the start is ignored. The first malformed spot (an
// unterminated quoted field, a quote inside an unquoted field, text after a
// closing quote) ends the reading with an error naming its line.
class CsvReader {
 public:
  explicit CsvReader(std::string_view text, CsvDialect dialect = {});

  // The next row; false at the end of the text or at a malformed row.
  bool Next(CsvRow& row);
  // Empty, or what is wrong and where ("line 3: unterminated quoted field").
  const std::string& Error() const { return error_; }

 private:
  bool AtLineEnd() const;
  void SkipLineEnd();
  std::string ReadRow(CsvRow& row);
  std::string ReadPlain(std::string& cell);
  std::string ReadQuoted(std::string& cell);
  std::string Problem(const std::string& what) const;

  std::string_view text_;
  CsvDialect dialect_;
  size_t at_ = 0;
  int line_ = 1;
  std::string error_;
};

}  // namespace catalog
