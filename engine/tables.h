// Opening a table into the current work area and closing it again.
#pragma once

#include <cstdint>
#include <string>

#include "engine/table_types.h"

namespace engine {

// How an opened table stores its text: in the OEM code page (translated on
// each read and write) or in the ANSI one as the engine holds it. kSetting
// follows the engine-wide AnsiTables setting.
enum class TableText : uint8_t { kSetting, kOem, kAnsi };

struct WorkArea;

// One open, spelled out. The file name is used as it is: blanks, quotes and
// words such as " ALIAS" or " EXCLUSIVE" in it are part of the name. Only
// blanks around the whole name go, as CreateDbf takes them off too; ".DBF" is
// added when it has no extension.
struct OpenRequest {
  std::string file;
  std::string alias;            // the work area's name; empty: the table's name
  bool exclusive = false;       // no other program may open the table meanwhile
  bool read_only = false;       // opened for reading alone
  TableText text = TableText::kSetting;
  bool count_from_file_size = false;  // trust the file size over the header's count
  // A caller's field buffer (nullptr, 0: the engine allocates one).
  void* field_buffer = nullptr;
  uint16_t field_buffer_size = 0;
  TranslationRoutine read_translation = nullptr;
  TranslationRoutine write_translation = nullptr;
};

// Opens a table into the current work area, closing whatever was open there.
// Failures leave the slot empty and are recorded in the error state (the
// caller's field buffer must have exactly the size the field table needs:
// error 266 otherwise).
void Use(const OpenRequest& request);

// Use for callers that hold a command text: a file name followed by option
// words, read here and nowhere else:
// "books", "books exclusive", "books alias b", "books exclusive alias b".
// Without a field buffer (nullptr, size 0) the engine allocates one; a
// caller's buffer must have exactly the size the field table needs (error
// 266 otherwise). An empty command only closes the work area. Failures leave
// the slot empty and are recorded in the error state. `text` says how the
// table stores its text.
void Use(const std::string& command, void* field_buffer = nullptr, uint16_t size = 0,
         TableText text = TableText::kSetting);

// Use that installs the two translation routines (either may be nullptr).
void UseTranslated(const std::string& command, void* field_buffer, uint16_t size,
                   TranslationRoutine read_translation, TranslationRoutine write_translation,
                   TableText text = TableText::kSetting);

// Closes the table of the current work area: indexes, locks and memo file are
// released and a changed header is written. Nothing happens when the slot is
// empty.
void CloseDbf();

// Closes work areas 1 to 33 and then selects work area 1.
void CloseAll();

// Whether the current table (not of the dBASE II form) has the production
// index flag set in its header.
bool HasProductionIndex();

// Stores the production index flag in the current table's header; a changed
// flag reaches the file at the next commit or close.
void SetProductionIndex(bool flag);

// Whether the open of the current table finished a pack that was cut off
// before it rebuilt the table's index: the index no longer matches the
// records and is to be rebuilt (for example by mdx::Reindex) before it is used.
bool IndexRebuildPending();

// Says that the current table's index has been rebuilt after such a pack:
// the pack is complete, and its marker beside the table is removed.
void NoteIndexRebuilt();

// Opens a table into work area `slot` (1..35), closing what it held; the
// new work area, or nullptr after a recorded error. Which work area is
// current does not change.
WorkArea* UseIn(uint8_t slot, const OpenRequest& request);
// Closes the table of a work area and empties its slot; the reference is
// dangling afterwards. True when everything was written and closed.
bool CloseDbf(WorkArea& area);
bool HasProductionIndex(const WorkArea& area);
bool SetProductionIndex(WorkArea& area, bool flag);
bool IndexRebuildPending(const WorkArea& area);
bool NoteIndexRebuilt(WorkArea& area);

}  // namespace engine
