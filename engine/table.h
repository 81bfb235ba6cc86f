// A handle on one open table for code outside the engine: the tools, the
// program and tests. It opens a table into a free work area with explicit
// options, selects that work area itself before each operation, and closes
// the table when it goes. Its operations never report an error on their own
// (no "Program halted." box, no exception): they return false, and the
// engine's code and composed text are there to read.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/locate.h"
#include "engine/record_scan.h"
#include "engine/table_types.h"
#include "engine/tables.h"

namespace parser {
struct CompiledExpression;
}

namespace engine {

struct TableOptions {
  bool exclusive = false;      // no other program may open the table meanwhile
  std::string alias;           // the work area's name; empty: the table's name
  TableText text = TableText::kOem;  // how the table stores its text
  bool read_only = false;      // opened read-only, others may read and write
  bool count_from_file_size = false;  // trust the file size over the header's count
};

class Table {
 public:
  Table() = default;
  ~Table();
  Table(const Table&) = delete;
  Table& operator=(const Table&) = delete;

  // Creates a new, empty table (CreateDbf); false after an error.
  static bool Create(const std::string& file_name, std::span<FieldEntry> fields);
  // The same with the memo style of a table with memo fields: the version
  // byte 0x83 (dBASE III), 0x8B (dBASE IV) or 0xF5 (FoxPro) and the memo
  // file's block size (CreateDbfWithMemoStyle).
  static bool Create(const std::string& file_name, std::span<FieldEntry> fields, uint8_t memo_version,
                     uint16_t block_size);

  // Opens the file `name` (used as it is: words in it are part of the name;
  // ".DBF" is added when it has no extension) into the lowest free work
  // area; false after an error.
  bool Open(const std::string& name, const TableOptions& options = {});
  // Closes the table (a changed header is written); false after an error.
  bool Close();
  bool IsOpen() const { return area_ != 0; }
  // Whether the table file is open for reading alone.
  bool ReadsOnly() const;
  uint8_t Area() const { return area_; }

  // --- What the header says
  uint8_t VersionByte() const;
  HeaderForm Form() const;
  int16_t HeaderLength() const;
  uint16_t RecordLength() const;
  int32_t RecordCount();
  bool HasProductionIndex();
  // The open finished a pack that was cut off before its index was rebuilt
  // (engine::IndexRebuildPending); NoteIndexRebuilt once it is.
  bool IndexRebuildPending();
  void NoteIndexRebuilt();
  bool StoresOemText() const;

  // --- Fields (numbers count from 1)
  const std::vector<FieldEntry>& Fields() const;
  const FieldEntry& FieldAt(int n) const;
  // 0 when no field has the name.
  int FieldNo(std::string_view name);

  // --- The current record
  bool GoTop();
  bool Skip(int32_t n = 1);
  bool Go(int32_t r);
  bool AtEnd();
  int32_t RecNo();
  // Hands every record to `visit` a block at a time, as the file stores
  // them, without moving the current record (engine/record_scan.h).
  bool ScanRecords(const RecordBlockVisitor& visit);
  // Whether the record buffer carries the deletion mark.
  bool Deleted() const;
  // Field n's bytes as the record stores them (text in the ANSI code page).
  std::string StoredText(int n) const;
  // A stored logical as the engine reads it (T, t, Y, y are true).
  bool StoredLogical(int n) const;

  // --- The field buffer, the values the next Append writes
  bool ClearRecord();
  bool SetText(int n, std::string_view text);
  bool SetNumber(int n, double value);
  bool SetLogical(int n, bool value);
  bool SetDeleted(bool deleted);

  // --- Memo fields (the memo files must have been started)
  // The whole text of field n's memo in the current record, as engine text
  // (empty without a memo); false after an error.
  bool MemoText(int n, std::string& text);
  // The memo that starts at `block` as the memo file stores it (OEM text in
  // an OEM table), for a caller that took the block from a record it read
  // itself (a block scan); empty for block 0; false after an error.
  bool StoredMemoText(int32_t block, std::string& text);
  // Adds `text` as a new memo and puts its block into field n of the field
  // buffer (0, no memo, for an empty text); false after an error.
  bool SetMemo(int n, const std::string& text);

  // --- Updates
  bool Append();
  // Writes the field buffer over the current record (locked, in a shared table).
  bool Replace();
  bool Delete();
  bool Recall();
  // False with no error when another program has the table open.
  bool Pack();
  // Locate on one field, from the first record; whether a record matched.
  bool Locate(const std::string& field, const SearchValue& value, bool case_insensitive, bool exact);

  // --- dBASE expressions, through the expression parser's hooks (error 254
  // when no parser is attached). Fields without an alias are this table's.
  // A compiled expression, or nullptr after an error (351 for a bad text).
  parser::CompiledExpression* CompileExpression(const std::string& text);
  // Evaluates on the current record and returns where the result lies;
  // nullptr after an error (358 for a division by zero).
  void* EvaluateExpression(parser::CompiledExpression* expression);
  // Frees a compiled expression and clears the reference.
  static void FreeExpression(parser::CompiledExpression*& expression);

  // --- Locks (one attempt each; false when refused)
  bool AppendLock();
  bool LockRecord();
  bool Unlock();

  // --- Errors: the code of the last operation, and its composed two-line
  // text ("Error # <code> (<text>)", CR LF, detail), which reading consumes.
  static uint16_t ErrorCode();
  static std::string TakeErrorMessage();

 private:
  // The handle's open work area after clearing the error state; nullptr
  // (error 215) when it is closed.
  WorkArea* Opened();

  uint8_t area_ = 0;
};

}  // namespace engine
