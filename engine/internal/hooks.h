// The three hook tables through which the memo files, the expression parser
// and the index engine attach to the table engine. All slots are empty at
// engine start; each subsystem's start-up fills its own. The table engine calls
// a slot only when it is filled, so an empty slot means the subsystem is absent.
#pragma once

#include <cstdint>
#include <string>

#include "engine/internal/pack_marker.h"
#include "engine/internal/text_file.h"
#include "platform/files.h"

namespace parser {
struct CompiledExpression;
}

namespace engine {

// Filled by the index engine. Every slot acts on the current work area.
struct IndexHooks {
  // True when the current table has a controlling index tag.
  bool (*IndexOpen)() = nullptr;
  // Record number of the first / last key; record count + 1 when there is none.
  int32_t (*FirstRecord)() = nullptr;
  int32_t (*LastRecord)() = nullptr;
  // Record number of the next / prior key; the same number when there is none.
  int32_t (*NextRecord)() = nullptr;
  int32_t (*PriorRecord)() = nullptr;
  // The index's own end / beginning state, and setting it.
  bool (*EofFlag)() = nullptr;
  bool (*BofFlag)() = nullptr;
  void (*SetEof)() = nullptr;
  void (*SetBof)() = nullptr;
  // Positions the controlling tag on the current record.
  void (*SyncIndex)() = nullptr;
  // Takes the controlling tag's current key from the current record.
  void (*RefreshCurrentKey)() = nullptr;
  // Inserts the keys of the record just appended into every open tag.
  void (*AppendNewKey)() = nullptr;
  // Positions every tag on the stored record and remembers its old keys.
  void (*SyncAll)() = nullptr;
  // Updates the changed keys of the record just rewritten in every tag.
  void (*CompareKeys)() = nullptr;
  // Rebuilds every tag of the table (after a pack).
  void (*Reindex)() = nullptr;
  // Closes the table's index file.
  void (*CloseIndexes)() = nullptr;
  // Read and write brackets: true before the operation, false after it.
  void (*SetReadSemaphoreProc)(bool flag) = nullptr;
  void (*SetLockSemaphoreProc)(bool flag) = nullptr;
};

// Filled by the memo files, in the order of their hook record. Failures are
// left in the error state.
struct MemoHooks {
  // Binds a text-file record to the memo whose block number `block` points at.
  void (*AssignMemo)(TextFile& file, int32_t* block) = nullptr;
  // The memo half of a pack: copies the memos the records of `table_copy`
  // (the packed table, not yet in place, of `records` records) refer to into
  // a new memo file under its temporary name, rewrites those records' memo
  // references, and names the new file and the one it replaces in `packed`.
  // The memo file in place is left as it is. False after a recorded error.
  bool (*PackMemofile)(platform::File& table_copy, int32_t records, PendingRename& packed) = nullptr;
  // Opens the memo file of the table whose path without extension is given.
  void (*OpenMemofile)(const std::string& table_path_without_extension) = nullptr;
  void (*CloseMemofile)() = nullptr;
  // Copies a memo of another work area to the end of this table's memo file
  // and returns its new block.
  int32_t (*CopyMemoAppended)(uint8_t source_area, int32_t source_block) = nullptr;
  // Copies a memo of another work area to the same block number here.
  int32_t (*CopyMemoSamePosition)(uint8_t source_area, int32_t source_block) = nullptr;
  // Creates an empty memo file for the named table.
  void (*CreateMemofile)(const std::string& table_name) = nullptr;
  // Adds a whole text as a new memo; returns its first block, 0 if none.
  int32_t (*AddMemo)(const std::string& text) = nullptr;
  // The whole stored text of the memo at a block, as it is (no lines, no
  // wrapping); false after a recorded error.
  bool (*ReadMemoText)(int32_t block, std::string& text) = nullptr;
};

// Filled by the expression parser; used by the index engine.
struct ParserHooks {
  parser::CompiledExpression* (*Compile)(const std::string& text) = nullptr;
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

// True when the index engine is linked and reports a controlling index for the
// current table.
bool IndexInControl();

}  // namespace engine
