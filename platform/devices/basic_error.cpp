/*
 * Turns a failed system call's errno into a BASIC error number with a single stateless switch,
 * where a value that has no case becomes 57.
 */
#include "platform/devices/basic_error.h"

#include <cerrno>

namespace korva {

int basicErrorFromErrno(int e, bool writing) {
  switch (e) {
    case ENOENT:
    case ENOTDIR:
      return err::kFileNotFound;
    case ENOSPC:
    case EFBIG:  // the file may grow no further: to the user, a full disk
#ifdef EDQUOT
    case EDQUOT:
#endif
      return err::kDiskFull;
    case EROFS:
      return err::kDiskWriteProtected;
    case EACCES:
    case EPERM:
      // The flag matters for these two alone: EACCES gives 70 when writing and 75 when reading,
      // while EROFS gives 70 for both.
      return writing ? err::kDiskWriteProtected : err::kPathAccessError;
    case ENXIO:
    case ENODEV:
#ifdef ENOMEDIUM
    case ENOMEDIUM:
#endif
      return err::kDiskNotReady;
    case EMFILE:
    case ENFILE:
      return err::kTooManyFiles;
    case ENAMETOOLONG:
    case EINVAL:
      return err::kBadFileName;
    case EISDIR:
      return err::kPathAccessError;
    default:
      return err::kDeviceIoError;
  }
}

}  // namespace korva
