// The memo files' common checks and their one way of recording a failure.
#pragma once

#include <cstdint>
#include <string>

#include "memo/memo_descriptor.h"

namespace memo {

constexpr uint16_t kWriteFault = 29;
constexpr uint16_t kReadFault = 30;
constexpr uint16_t kNoTable = 215;
constexpr uint16_t kShortOfMemory = 217;
constexpr uint16_t kInvalidMemoAddress = 1003;
constexpr uint16_t kDiskFull = 1004;
constexpr uint16_t kMemoWriteError = 1005;
constexpr uint16_t kMemoAlreadyOpen = 1007;
constexpr uint16_t kNoSpaceToPack = 1012;
constexpr uint16_t kCannotLock = 1017;
constexpr uint16_t kCannotUnlock = 1018;
constexpr uint16_t kNoMemoField = 1019;
constexpr uint16_t kInvalidData = 13;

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
