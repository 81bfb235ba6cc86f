// The engine's error codes, by name. Every routine that records an error
// takes its code from here; the texts live in the message table (errors.cpp).
// Codes that come from the operating system (file routines' I/O results,
// the system's last-error number) are recorded as they come and are not
// listed here unless the engine records one of them itself.
#pragma once

#include <cstdint>

namespace support {

// Operating-system codes the engine records on its own account.
constexpr uint16_t kFileAccessDenied = 5;
constexpr uint16_t kMemoryBlockInvalid = 9;
constexpr uint16_t kInvalidData = 13;
constexpr uint16_t kWriteFault = 29;
constexpr uint16_t kReadFault = 30;
constexpr uint16_t kFileExists = 80;  // the system's "file exists": every unique name taken

// I/O codes.
constexpr uint16_t kDiskReadError = 100;
constexpr uint16_t kDiskWriteError = 101;

// Table engine codes.
constexpr uint16_t kNotADbaseFile = 210;
constexpr uint16_t kInvalidFieldType = 211;
constexpr uint16_t kRecordOutOfRange = 212;
constexpr uint16_t kUnexpectedEnd = 213;
constexpr uint16_t kNoDatabaseInUse = 215;
constexpr uint16_t kInsufficientMemory = 217;
constexpr uint16_t kInvalidParameter = 220;
constexpr uint16_t kIndexNotOpen = 221;
constexpr uint16_t kCorruptedIndex = 222;
constexpr uint16_t kExclusiveRequired = 225;
constexpr uint16_t kInsufficientDiskSpace = 227;
constexpr uint16_t kInternalError = 254;
constexpr uint16_t kInvalidSize = 266;

// Expression codes.
constexpr uint16_t kExpressionTooLong = 300;
// Compilation and evaluation record codes from 350 to 363; a new compilation
// clears any of them left from before.
constexpr uint16_t kFirstParserError = 350;
constexpr uint16_t kExpressionError = 351;
constexpr uint16_t kWorkingPoolOverflow = 354;
constexpr uint16_t kEvaluationError = 358;
// What the check of an index key or FOR expression answers besides 0.
constexpr uint16_t kExpressionEmpty = 359;
constexpr uint16_t kKeyTooLong = 360;
constexpr uint16_t kKeyOfWrongType = 361;
constexpr uint16_t kForNotLogical = 362;
constexpr uint16_t kLastParserError = 363;

// Memo codes.
constexpr uint16_t kInvalidMemoAddress = 1003;
constexpr uint16_t kDiskFull = 1004;
constexpr uint16_t kMemoWriteError = 1005;
constexpr uint16_t kMemoAlreadyOpen = 1007;
constexpr uint16_t kNoSpaceToPackMemo = 1012;
constexpr uint16_t kCannotLockMemo = 1017;
constexpr uint16_t kCannotUnlockMemo = 1018;
constexpr uint16_t kNoMemoField = 1019;

// List and virtual-file codes.
constexpr uint16_t kVirtualFileManagerMissing = 1101;
constexpr uint16_t kInvalidOperation = 1103;

// Lock codes.
constexpr uint16_t kRecordNotLocked = 1200;
constexpr uint16_t kSemaphoreFileError = 1202;

}  // namespace support
