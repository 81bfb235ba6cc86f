// Comma-separated values as tomekeep-db reads them: fields separated by
// commas, rows by LF or CR LF; a field in double quotes may hold commas, line
// breaks and doubled quotes. Text is taken as bytes; the caller converts it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tools {

struct CsvRow {
  int line = 0;  // line of the input on which the row starts, counted from 1
  std::vector<std::string> cells;
};

struct CsvReadResult {
  std::vector<CsvRow> rows;
  std::string error;  // empty when the whole text was read, else what is wrong and where
};

// Reads every row of a CSV text. Blank lines are skipped; a byte-order mark at
// the start is ignored. The first malformed spot (an unterminated quoted field,
// text after a closing quote) ends the reading with an error naming its line.
CsvReadResult ReadCsv(std::string_view text);

}  // namespace tools
