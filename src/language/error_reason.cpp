#include "language/error_reason.h"

#include <cerrno>
#include <cstring>

#include "language/messages.h"

std::string errorReason(int error) {
  // TRANSLATORS: the cause of a failed write or open, said after a colon, as in
  // "cannot record to 'x.cast': No such file or directory".
  switch (error) {
    case ENOENT:
      return tr("No such file or directory");
    case EACCES:
      return tr("Permission denied");
    case EISDIR:
      return tr("Is a directory");
    case ENOSPC:
      return tr("No space left on device");
    case EPIPE:
      return tr("Broken pipe");
    case EROFS:
      return tr("Read-only file system");
    case ENOTDIR:
      return tr("Not a directory");
    case EEXIST:
      return tr("File exists");
    default:
      return std::strerror(error);
  }
}
