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
constexpr uint16_t kFileExists = 80;  // the system's "file exists": every unique name taken

// Table engine codes.
constexpr uint16_t kNotADbaseFile = 210;
constexpr uint16_t kInvalidFieldType = 211;
constexpr uint16_t kRecordOutOfRange = 212;
constexpr uint16_t kUnexpectedEnd = 213;
constexpr uint16_t kNoDatabaseInUse = 215;
constexpr uint16_t kInsufficientMemory = 217;
constexpr uint16_t kInvalidParameter = 220;
constexpr uint16_t kCorruptedIndex = 222;
constexpr uint16_t kExclusiveRequired = 225;
constexpr uint16_t kInsufficientDiskSpace = 227;
constexpr uint16_t kInternalError = 254;
constexpr uint16_t kInvalidSize = 266;

// Expression codes.
constexpr uint16_t kExpressionTooLong = 300;

// List and virtual-file codes.
constexpr uint16_t kVirtualFileManagerMissing = 1101;
constexpr uint16_t kInvalidOperation = 1103;

// Lock codes.
constexpr uint16_t kRecordNotLocked = 1200;
constexpr uint16_t kSemaphoreFileError = 1202;

}  // namespace support
