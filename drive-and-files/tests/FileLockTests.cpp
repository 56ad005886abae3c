/*
 * Runs FileLock::tryExclusive on real descriptors of a file in a temporary folder, with
 * FaultyCalls in between to make flock fail on demand. It checks that an interrupted call is
 * repeated, that a second descriptor is told the lock is busy, and which errno values mean the
 * volume has no locks rather than that locking failed.
 */
#include "drive-and-files/FileLock.h"

#include "testing/FaultyCalls.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace orrery {
namespace {

using Outcome = FileLock::Result::Outcome;
using test::TempDir;

struct OpenFile {
    int fd;
    explicit OpenFile(const std::filesystem::path& path) : fd(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644)) {}
    ~OpenFile() { ::close(fd); }
};

TEST(FileLock, TakesTheLockOnceAndTriesAgainWhenInterrupted) {
    TempDir dir;
    auto calls = std::make_shared<FaultyCalls>();
    calls->add({.call = Call::flock, .error = EINTR, .times = 2});
    const OpenFile first(dir / "lock");
    // flock ties a lock to the open file description, so a second open of the same path conflicts
    // with the first even inside one process. A duplicate of the first descriptor would share its
    // lock and show nothing.
    const OpenFile second(dir / "lock");
    EXPECT_EQ(FileLock::tryExclusive(*calls, first.fd).outcome, Outcome::taken);
    // Two interrupted tries and the one that gets through make 3.
    EXPECT_EQ(calls->count(Call::flock, ""), 3);
    EXPECT_EQ(FileLock::tryExclusive(*calls, second.fd).outcome, Outcome::busy) << "another descriptor holds it";
}

TEST(FileLock, AVolumeWithoutLocksIsUnsupportedAndOtherErrorsFail) {
    TempDir dir;
    const OpenFile file(dir / "lock");
    const struct {
        int error;
        Outcome outcome;
    } cases[] = {{ENOLCK, Outcome::unsupported}, {EOPNOTSUPP, Outcome::unsupported}, {ENOSYS, Outcome::unsupported},
                 {EINVAL, Outcome::unsupported}, {EIO, Outcome::failed}};
    for (const auto& c : cases) {
        FaultyCalls calls;
        calls.add({.call = Call::flock, .error = c.error});
        const FileLock::Result result = FileLock::tryExclusive(calls, file.fd);
        EXPECT_EQ(result.outcome, c.outcome) << c.error;
        // The errno is passed on for a failure alone: EIO comes back as EIO, while ENOLCK gives
        // unsupported with error 0.
        EXPECT_EQ(result.error, c.outcome == Outcome::failed ? c.error : 0) << c.error;
    }
}

}  // namespace
}  // namespace orrery
