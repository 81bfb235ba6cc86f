/*
 * Sorts errno values into the engine's result numbers with one switch that keeps no state.
 */
#include "platform/io_result.h"

#include <cerrno>

namespace platform {

int IoResultFromErrno(int err, bool writing) {
  switch (err) {
    case 0:
      return kIoOk;
    case ENOENT:
      return kIoFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return kIoPathNotFound;
    case EMFILE:
    case ENFILE:
      return kIoTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR:
    case ETXTBSY:
    case EBUSY:  // a name in use by the system, as a mount point is
      return kIoAccessDenied;
    case EROFS:
      return kIoWriteProtected;
    case EBADF:
      return kIoInvalidHandle;
    case ENOMEM:
      return kIoNotEnoughMemory;
    case EINVAL:
      return kIoInvalidAccessCode;
    // On Linux EAGAIN is the same number, so it lands here too.
    case EWOULDBLOCK:
      return kIoSharingViolation;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return kIoWriteError;
    default:
      // Only codes not listed above depend on the direction: EIO gives 101 when writing and 100
      // otherwise.
      return writing ? kIoWriteError : kIoReadError;
  }
}

}  // namespace platform
