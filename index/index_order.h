// Opening a table's index file into its work area, choosing the order the
// table is walked in, and searching the controlling tag for a key.
#pragma once

#include <cstdint>
#include <string>

#include "engine/internal/work_area.h"

namespace mdx {

// Opens the index file of the table of `area` (IndexFileName of `name`) and
// makes its first tag the order, positioned on the first record in it. A
// table open shared registers as an index user in the semaphore file first.
// The file is opened as the table is: for reading alone when the table is;
// such a table only watches a semaphore file it may not write, and reads the
// index unregistered when there is none and none can be made (5, 19). The
// work area's open index is closed before. False after a recorded failure (a
// missing file: 2 "SetIndexTo(<path>)").
bool SetIndexTo(engine::WorkArea& area, const std::string& name);

// Closes the index of `area`: tag headers not yet written are written back,
// the file closed and the index user unregistered. Failures are recorded
// without being reported; false after one.
bool CloseIndexes(engine::WorkArea& area);

// Order n (the tag's descriptor number, 1 to the tag count), or 0 for the
// record order. The controlling tag is positioned on the current record.
// False after a recorded failure ("Set_Order_To(<n>)" in its text).
bool Set_Order_To(engine::WorkArea& area, int n);
// The first tag whose name begins with `name` (cut to 10 characters, trailing
// blanks removed, upper-cased); an empty name selects the record order.
// False after a recorded failure ("SetOrderToTag(<name>)" in its text).
bool SetOrderToTag(engine::WorkArea& area, const std::string& name);
// The descriptor number of the controlling tag; 0 in the record order or
// with no index open.
int CurrentOrder(const engine::WorkArea& area);

// Positions the table on the first record (in the controlling tag's order,
// passing records the table hides) whose key begins with `text` (character
// keys) or equals it; at the end of file when there is none. Returns the
// found flag.
bool Find(engine::WorkArea& area, const std::string& text);
// The same, with a character key's text padded with blanks to the key's
// length, so that only the whole key matches.
bool FindExact(engine::WorkArea& area, const std::string& text);
// The found flag of the last search or walk of `area`.
bool Found(const engine::WorkArea& area);

// The procedural face: the same on the current work area. Each routine that
// needs a table records 215 under its routine name without one
// (SetIndexTo, Set_Order_To(<n>), SetOrderToTag(<name>), Find);
// CloseIndexes closes whatever index the current work area holds, and
// CurrentOrder and Found answer 0 / false without a table.
bool SetIndexTo(const std::string& name);
void CloseIndexes();
void Set_Order_To(int n);
void SetOrderToTag(const std::string& name);
int CurrentOrder();
bool Find(const std::string& text);
bool FindExact(const std::string& text);
bool Found();

}  // namespace mdx
