// The three hook tables through which the memo files, the expression parser
// and the index engine attach to the table engine. All slots are empty at
// engine start; each subsystem's start-up fills its own. The table engine calls
// a slot only when it is filled, so an empty slot means the subsystem is absent.
#pragma once

#include <cstdint>
#include <string>

#include "engine/internal/pack_marker.h"
#include "engine/internal/text_file.h"
#include "engine/internal/work_area.h"
#include "platform/files.h"

namespace parser {
struct CompiledExpression;
}

namespace engine {

// Filled by the index engine. Every slot acts on the work area it is given;
// the slots that can fail return false after recording the failure.
struct IndexHooks {
  // True when the table has a controlling index tag.
  bool (*IndexOpen)(WorkArea& area) = nullptr;
  // Record number of the first / last key; record count + 1 when there is
  // none; 0 after a recorded failure.
  int32_t (*FirstRecord)(WorkArea& area) = nullptr;
  int32_t (*LastRecord)(WorkArea& area) = nullptr;
  // Record number of the next / prior key; the same number when there is none.
  int32_t (*NextRecord)(WorkArea& area) = nullptr;
  int32_t (*PriorRecord)(WorkArea& area) = nullptr;
  // The index's own end / beginning state, and setting it.
  bool (*EofFlag)(WorkArea& area) = nullptr;
  bool (*BofFlag)(WorkArea& area) = nullptr;
  void (*SetEof)(WorkArea& area) = nullptr;
  void (*SetBof)(WorkArea& area) = nullptr;
  // Positions the controlling tag on the current record.
  bool (*SyncIndex)(WorkArea& area) = nullptr;
  // Takes the controlling tag's current key from the current record.
  bool (*RefreshCurrentKey)(WorkArea& area) = nullptr;
  // Inserts the keys of the record just appended into every open tag.
  bool (*AppendNewKey)(WorkArea& area) = nullptr;
  // Positions every tag on the stored record and remembers its old keys.
  bool (*SyncAll)(WorkArea& area) = nullptr;
  // Updates the changed keys of the record just rewritten in every tag.
  bool (*CompareKeys)(WorkArea& area) = nullptr;
  // Rebuilds every tag of the table (after a pack).
  bool (*Reindex)(WorkArea& area) = nullptr;
  // Closes the table's index file.
  bool (*CloseIndexes)(WorkArea& area) = nullptr;
  // Read and write brackets: true before the operation, false after it.
  bool (*SetReadSemaphoreProc)(WorkArea& area, bool flag) = nullptr;
  bool (*SetLockSemaphoreProc)(WorkArea& area, bool flag) = nullptr;
};

// Filled by the memo files, in the order of their hook record. Every slot
// acts on the work areas it is given; failures are recorded in the error
// state and, where the slot returns a bool, answered with false.
struct MemoHooks {
  // Binds a text-file record to the memo of `area` whose block number
  // `block` points at.
  bool (*AssignMemo)(WorkArea& area, TextFile& file, int32_t* block) = nullptr;
  // The memo half of a pack of `area`: copies the memos the records of
  // `table_copy` (the packed table, not yet in place, of `records` records)
  // refer to into a new memo file under its temporary name, rewrites those
  // records' memo references, and names the new file and the one it replaces
  // in `packed`. The memo file in place is left as it is.
  bool (*PackMemofile)(WorkArea& area, platform::File& table_copy, int32_t records, PendingRename& packed) = nullptr;
  // Opens the memo file of `area`, whose table path without extension is given.
  bool (*OpenMemofile)(WorkArea& area, const std::string& table_path_without_extension) = nullptr;
  bool (*CloseMemofile)(WorkArea& area) = nullptr;
  // Copies a memo of `source` to the end of the memo file of `target` and
  // returns its new block.
  int32_t (*CopyMemoAppended)(WorkArea& target, WorkArea& source, int32_t source_block) = nullptr;
  // Copies a memo of `source` to the same block number in `target`.
  int32_t (*CopyMemoSamePosition)(WorkArea& target, WorkArea& source, int32_t source_block) = nullptr;
  // Creates an empty memo file for the named table.
  bool (*CreateMemofile)(const std::string& table_name) = nullptr;
  // Adds a whole text as a new memo of `area`; returns its first block, 0 if none.
  int32_t (*AddMemo)(WorkArea& area, const std::string& text) = nullptr;
  // The whole stored text of the memo of `area` at a block, as it is (no
  // lines, no wrapping).
  bool (*ReadMemoText)(WorkArea& area, int32_t block, std::string& text) = nullptr;
};

// Filled by the expression parser. An expression is bound at compilation to
// the work area whose fields its unaliased names mean.
struct ParserHooks {
  parser::CompiledExpression* (*Compile)(WorkArea& home, const std::string& text) = nullptr;
  void (*Free)(parser::CompiledExpression*& expression) = nullptr;
  // Evaluates an expression and returns where its result lies.
  void* (*Evaluate)(parser::CompiledExpression* expression) = nullptr;
  std::string (*ExpressionText)(const parser::CompiledExpression* expression) = nullptr;
  // Evaluates the index engine's current key expression.
  void* (*EvaluateCurrentKey)() = nullptr;
};

struct HookTables {
  IndexHooks index;
  MemoHooks memo;
  ParserHooks parser;
  bool IndexLinked = false;    // set by the index engine's start-up
  bool ParserPresent = false;  // set by the expression parser's start-up
};

// The hook tables of the process.
HookTables& Hooks();

// Empties every slot and clears the flags (the engine's start-up state).
void ResetHooks();

// True when the index engine is linked and reports a controlling index for
// the table of `area`.
bool IndexInControl(WorkArea& area);

}  // namespace engine
