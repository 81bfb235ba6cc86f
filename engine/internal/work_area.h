// The work-area record: everything the engine holds for one open table.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/table_types.h"
#include "engine/internal/text_file.h"
#include "platform/files.h"

namespace engine {

enum HeaderState : uint8_t {
  kHeaderClosed = 0,
  kHeaderClean = 1,
  kHeaderChanged = 2,    // the header must be written at commit or close
  kRecordsAppended = 3,  // header and end-of-file marker must be written
};

enum LockState : uint8_t {
  kNoLocks = 0,
  kAppendLockHeld = 2,
  kRecordLocksHeld = 3,
};

constexpr size_t kPrologSize = 32;
// Header prolog byte that flags a production index file.
constexpr size_t kProductionIndexByte = 28;

struct WorkArea {
  std::string path;                       // full path, uppercase, with extension (for comparisons)
  std::string name;                       // full path as given or as found on disk (for messages)
  uint8_t number = 0;                     // the slot that holds this work area
  std::optional<uint8_t> forced_mode;     // the file mode every file of this open uses, when set
  std::array<uint8_t, kPrologSize> header{};  // header prolog as read at open
  HeaderForm form = HeaderForm::kStandard;
  bool has_memo = false;                  // the table has a memo file
  bool hide_deleted = false;              // navigation skips deleted records
  int16_t header_length = 0;              // bytes before the first record
  uint16_t record_length = 0;             // bytes per record with the deletion flag
  std::vector<FieldEntry> fields;         // 1 to 255 entries
  HeaderState header_state = kHeaderClosed;
  std::string record;                     // record buffer: record_length raw bytes, ANSI text
  int32_t record_count = 0;               // records the engine believes the file holds
  int32_t current_record = 0;             // 1..count; count + 1 at EOF; 0 when empty at open
  bool eof = false;
  bool bof = false;
  bool oem = false;                       // record text is stored in the OEM code page
  TranslationRoutine write_translation = nullptr;
  TranslationRoutine read_translation = nullptr;
  platform::File file;                    // the open table file
  uint8_t* field_buffer = nullptr;        // typed copy of the current record
  uint16_t field_buffer_size = 0;
  bool field_buffer_owned = false;        // the engine allocated the field buffer
  std::vector<uint8_t> owned_field_buffer;  // its storage when engine-owned
  std::vector<uint8_t> swap_buffer;       // scratch copy of the field buffer's size
  bool exclusive = false;                 // no OS locks, no recount from the file size
  std::string alias;                      // up to 64 characters, uppercase
  LockState lock_state = kNoLocks;
  std::vector<int32_t> record_locks;      // locked record numbers, most recent first
  std::shared_ptr<void> memo_file;        // the memo files' state; empty while none is open
  TextFile text_slot;                     // reserved for the index engine
  bool index_rebuild_pending = false;     // a pack was finished by the open; its index is not rebuilt yet

  uint8_t field_count() const { return static_cast<uint8_t>(fields.size()); }
  uint16_t record_lock_count() const { return static_cast<uint16_t>(record_locks.size()); }
  uint8_t version_byte() const { return header[0]; }
};

}  // namespace engine
