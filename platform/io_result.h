// Operating-system failures as the engine's I/O result numbers (the low codes of
// its error table: 2 file not found, 3 path not found, 5 access denied, 32
// sharing violation, 100 read error, 101 write error, ...).
#pragma once

namespace platform {

enum IoResult : int {
  kIoOk = 0,
  kIoFileNotFound = 2,
  kIoPathNotFound = 3,
  kIoTooManyOpenFiles = 4,
  kIoAccessDenied = 5,
  kIoInvalidHandle = 6,
  kIoNotEnoughMemory = 8,
  kIoInvalidAccessCode = 12,
  kIoInvalidData = 13,
  kIoWriteProtected = 19,
  kIoSharingViolation = 32,
  kIoLockViolation = 33,
  kIoReadError = 100,
  kIoWriteError = 101,
  kIoFileNotOpen = 103,
};

// What a failed call's errno means as an I/O result. `writing` picks 101 over
// 100 for plain I/O failures.
int IoResultFromErrno(int err, bool writing = false);

}  // namespace platform
