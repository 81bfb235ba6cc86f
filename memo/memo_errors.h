// The memo files' common checks and their one way of recording a failure.
#pragma once

#include <cstdint>
#include <string>

#include "memo/memo_descriptor.h"
#include "support/error_codes.h"

namespace memo {

// The codes the memo files record, by their engine-wide names.
using support::kCannotLockMemo;
using support::kCannotUnlockMemo;
using support::kDiskFull;
using support::kInsufficientMemory;
using support::kInvalidData;
using support::kInvalidMemoAddress;
using support::kMemoAlreadyOpen;
using support::kMemoWriteError;
using support::kNoDatabaseInUse;
using support::kNoMemoField;
using support::kNoSpaceToPackMemo;
using support::kReadFault;
using support::kWriteFault;

// True (after recording 1019 "<alias> No Memo Field [<routine>]") when the
// table of `area` has no memo file open.
bool CheckMemo(engine::WorkArea& area, const std::string& routine);

// Records 215 " [<routine>]": what the routines that act on the current work
// area answer when no table is open there.
void NoDatabaseInUse(const std::string& routine);

// Releases the lock of the memo file being worked on if it is held, then
// records the error.
void MemoError(MemoDescriptor& memo, uint16_t code, const std::string& detail);

// How a read records its failure: the detail of the message, and the memo
// file whose lock is released first. That is the memo file of the table the
// caller acts on, which need not be the one read (a memo copy reads the
// source and holds the lock of the target).
struct ReadFailure {
  MemoDescriptor& lock_holder;
  std::string detail;
};
void MemoError(const ReadFailure& failure, uint16_t code);

// The memo style of a table: its version byte when that is 131, 139, 140 or
// 245, otherwise the default style.
uint8_t GetMemoType(const engine::WorkArea& area);
// The same for a given version byte.
uint8_t MemoStyleOf(uint8_t version_byte);

// Releases the memo file lock of a descriptor if it is held; false when the
// system refused the unlock.
bool ReleaseMemoLock(MemoDescriptor& memo);

}  // namespace memo
