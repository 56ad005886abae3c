#pragma once
// A file's status as proof that the file did not change since it was taken.
//
// Every change of a file's bytes or status sets its change time to the clock's time then,
// which no call can set back. A status whose change time is already earlier than the
// system's coarse clock (the one that stamps file times) when it is taken therefore differs
// from the status after any later change: that change stamps a time no earlier than now.
// A change time equal to the clock's current tick proves nothing (a change within the same
// tick keeps it), and neither do times without a fraction of a second (a volume that keeps
// whole seconds). Identity, size and both times are compared, so that a file replaced by
// another (a new inode) or on another volume differs too.
#include <sys/stat.h>

#include <optional>
#include <string>

namespace orrery {

// The status as a token; none when it cannot prove a later change: not a regular file, times
// without fractions, or a change time not yet earlier than the coarse clock's now.
std::optional<std::string> settledStatus(const struct ::stat& status);

}  // namespace orrery
