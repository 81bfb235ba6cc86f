// The day and month name tables of the date types: each table is one text of
// fixed-width slots, names padded on the right with blanks, stored in the OEM
// code page (code page 866 for Russian) and handed out without translation.
#pragma once

#include <string>
#include <string_view>

namespace support {

struct NameTable {
  std::string_view slots;  // the names one after another, each `width` long
  int width;
};

NameTable DayNameTable(int date_type);
NameTable MonthNameTable(int date_type);

// The n-th slot of a table (1-based), padded as stored; blanks of the slot
// width when the table has no such slot.
std::string NameSlot(const NameTable& table, int n);

}  // namespace support
