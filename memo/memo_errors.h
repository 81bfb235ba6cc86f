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

// True (after recording 215 or 1019) when the current work area has no table
// or its table has no memo file open.
bool CheckMemo(const std::string& routine);

// Releases the current memo file's lock if it is held, then records the error.
void MemoError(uint16_t code, const std::string& detail);

// The memo style of the current table: its version byte when that is 131,
// 139, 140 or 245, otherwise (also with no table open) the default style.
uint8_t GetMemoType();
// The same for a given version byte.
uint8_t MemoStyleOf(uint8_t version_byte);

// Releases the memo file lock of a descriptor if it is held; false when the
// system refused the unlock.
bool ReleaseMemoLock(MemoDescriptor& memo);

}  // namespace memo
