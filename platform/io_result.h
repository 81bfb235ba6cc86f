// Operating-system failures as the engine's I/O result numbers (the low codes of
// its error table: 2 file not found, 3 path not found, 5 access denied, 32
// sharing violation, 100 read error, 101 write error, ...; 158 is the system's
// "segment already unlocked", for an unlock of a range that was not locked).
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
  kIoNotLocked = 158,
};

// What a failed call's errno means as an I/O result. `writing` picks 101 over
// 100 for plain I/O failures.
int IoResultFromErrno(int err, bool writing = false);

}  // namespace platform
