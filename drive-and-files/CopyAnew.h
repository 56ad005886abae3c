#pragma once
// Copying a file to a name that must not exist yet, so that the name never holds a part of
// the file: the bytes go to a temporary file beside the target, which is flushed to the
// medium and only then renamed to the target without replacing anything. A copy cut short
// (the source's drive pulled, the disk full) leaves nothing behind.
#include "drive-and-files/SystemCalls.h"

#include <functional>
#include <optional>
#include <string>

namespace orrery {

// Asked about the flushed copy under its temporary name before it takes the target's:
// false drops the copy.
using AcceptCopy = std::function<bool(const std::string& temporary)>;

// The SHA-256 of the bytes copied from `from` to the new file `to`; none when the copy
// failed (the target taken included) or was not accepted, with no file left at `to` nor
// beside it.
std::optional<std::string> copyAnew(const std::string& from, const std::string& to, SystemCalls& calls,
                                    const AcceptCopy& accept = {});

}  // namespace orrery
