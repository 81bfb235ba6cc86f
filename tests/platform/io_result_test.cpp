/*
 * Checks how errno values become the engine's I/O result numbers, for reads and for writes. Each
 * table row holds an errno and the result expected in either direction, and the loop looks it up
 * with the direction left out, given as false and given as true.
 */
#include "platform/io_result.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace platform {
namespace {

struct ErrnoCase {
  int err;
  int reading;
  int writing;
};

TEST(IoResultFromErrno, MapsSystemErrorsToTheEnginesNumbers) {
  // EWOULDBLOCK and EAGAIN are the same number on Linux, so their rows must agree. A full disk, a
  // spent quota and an oversized file expect the write error even in the reading column.
  const ErrnoCase cases[] = {
      {0, kIoOk, kIoOk},
      {ENOENT, kIoFileNotFound, kIoFileNotFound},
      {ENOTDIR, kIoPathNotFound, kIoPathNotFound},
      {ENAMETOOLONG, kIoPathNotFound, kIoPathNotFound},
      {ELOOP, kIoPathNotFound, kIoPathNotFound},
      {EMFILE, kIoTooManyOpenFiles, kIoTooManyOpenFiles},
      {ENFILE, kIoTooManyOpenFiles, kIoTooManyOpenFiles},
      {EACCES, kIoAccessDenied, kIoAccessDenied},
      {EPERM, kIoAccessDenied, kIoAccessDenied},
      {EISDIR, kIoAccessDenied, kIoAccessDenied},
      {ETXTBSY, kIoAccessDenied, kIoAccessDenied},
      {EBUSY, kIoAccessDenied, kIoAccessDenied},
      {EBADF, kIoInvalidHandle, kIoInvalidHandle},
      {ENOMEM, kIoNotEnoughMemory, kIoNotEnoughMemory},
      {EINVAL, kIoInvalidAccessCode, kIoInvalidAccessCode},
      {EROFS, kIoWriteProtected, kIoWriteProtected},
      {EWOULDBLOCK, kIoSharingViolation, kIoSharingViolation},
      {EAGAIN, kIoSharingViolation, kIoSharingViolation},
      {ENOSPC, kIoWriteError, kIoWriteError},
      {EDQUOT, kIoWriteError, kIoWriteError},
      {EFBIG, kIoWriteError, kIoWriteError},
      // Failures without a closer meaning are plain read or write errors.
      {EIO, kIoReadError, kIoWriteError},
      {EINTR, kIoReadError, kIoWriteError},
      {ENXIO, kIoReadError, kIoWriteError},
      {12345, kIoReadError, kIoWriteError},
  };
  for (const ErrnoCase& c : cases) {
    // Leaving out the second argument must mean reading: EIO gives kIoReadError here and with
    // false, but kIoWriteError with true.
    EXPECT_EQ(IoResultFromErrno(c.err), c.reading) << "errno " << c.err;
    EXPECT_EQ(IoResultFromErrno(c.err, false), c.reading) << "errno " << c.err;
    EXPECT_EQ(IoResultFromErrno(c.err, true), c.writing) << "errno " << c.err;
  }
}

}  // namespace
}  // namespace platform
