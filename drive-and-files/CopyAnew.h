#pragma once
// Copying a file to a name that must not exist yet, so that the name never holds a part of
// the file: the bytes go to a temporary file beside the target, which is flushed to the
// medium and only then renamed to the target without replacing anything. A copy cut short
// (the source's drive pulled, the disk full) leaves nothing behind.
//
// The source is a file from outside (OutsideFile): opened as openOutsideFile opens one, and
// never copied past its limit.
#include "drive-and-files/SystemCalls.h"
#include "drive-and-files/WholeFile.h"

#include <expected>
#include <functional>
#include <string>

namespace orrery {

// Asked about the flushed copy under its temporary name before it takes the target's:
// false drops the copy.
using AcceptCopy = std::function<bool(const std::string& temporary)>;

// The SHA-256 of the bytes copied from `from` to the new file `to`; else the error number
// of what failed, with no file left at `to` nor beside it: openOutsideFile's refusals,
// EFBIG for a file that grew past its limit while it was copied, EEXIST for the target
// taken, ECANCELED for a copy not accepted, any other as the system gave it.
std::expected<std::string, int> copyAnew(const OutsideFile& from, const std::string& to, SystemCalls& calls,
                                         const AcceptCopy& accept = {});

}  // namespace orrery
