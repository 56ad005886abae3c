#pragma once
// What a hostile drive, or a process of the user's gone wrong, may leave in a file's place,
// for tests of the readers that must refuse it at once: a pipe that no one writes, a link to
// a device that never ends, a sparse file far larger than the disk holds.
#include <filesystem>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

namespace orrery::test {

enum class Hostile { pipe, linkToZero, oversized };

// Every kind, for a table of cases.
inline const std::vector<Hostile> everyHostile{Hostile::pipe, Hostile::linkToZero, Hostile::oversized};

// The kind as a test's trace names it.
std::string hostileName(Hostile kind);

// Puts `kind` at `place` (its folder made when missing); an oversized file is `size` bytes,
// sparse.
void makeHostile(Hostile kind, const std::filesystem::path& place, uintmax_t size);

// Opens the other end of the pipe at `place` after a few seconds, unless the object goes
// first: code under test that waits in a plain open of the pipe (for `reading` or writing)
// is let go then, so that a test of it fails rather than hangs. A reader let go finds the
// pipe's end at once; for a writer the pipe stays open to be written until the object
// goes. Does nothing when no pipe lies there.
class PipeRelease {
public:
    PipeRelease(std::filesystem::path place, bool reading);

private:
    std::jthread thread_;
};

}  // namespace orrery::test
