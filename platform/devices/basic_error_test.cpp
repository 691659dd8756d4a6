/*
 * Checks the errno mapping from a table, one call for each row, with the failing value and
 * direction printed on a mismatch.
 */
#include "platform/devices/basic_error.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace korva {
namespace {

struct ErrnoCase {
  int errnoValue;
  bool writing;
  int number;
};

TEST(BasicErrorFromErrno, MapsSystemFailuresToBasicNumbers) {
  // EACCES stands here twice because its result depends on the flag: 70 for writing, 75 for
  // reading. EIO has no case in the switch and so covers the default, 57.
  const std::vector<ErrnoCase> cases = {
      {ENOENT, false, err::kFileNotFound},      {ENOSPC, true, err::kDiskFull},
      {EDQUOT, true, err::kDiskFull},           {EFBIG, true, err::kDiskFull},
      {EROFS, true, err::kDiskWriteProtected},  {EACCES, true, err::kDiskWriteProtected},
      {EPERM, true, err::kDiskWriteProtected},  {EACCES, false, err::kPathAccessError},
      {ENXIO, false, err::kDiskNotReady},       {ENODEV, false, err::kDiskNotReady},
      {ENOMEDIUM, false, err::kDiskNotReady},   {EMFILE, false, err::kTooManyFiles},
      {ENAMETOOLONG, false, err::kBadFileName}, {EISDIR, false, err::kPathAccessError},
      {EIO, true, err::kDeviceIoError},
  };
  for (const ErrnoCase& c : cases) {
    EXPECT_EQ(basicErrorFromErrno(c.errnoValue, c.writing), c.number)
        << c.errnoValue << (c.writing ? " writing" : " reading");
  }
}

}  // namespace
}  // namespace korva
