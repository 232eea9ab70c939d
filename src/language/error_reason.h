// Why a file or a stream failed, as a message says it: the common causes in the language in use,
// any other as the system words it.
#pragma once

#include <string>

// The cause of the errno value `error`: ENOENT, EACCES, EISDIR, ENOSPC, EPIPE, EROFS, ENOTDIR and
// EEXIST from the catalogs (in English the C library's words), any other as strerror says it.
std::string errorReason(int error);
