#pragma once
#include <filesystem>

namespace orrery::test {

// The checkout's fixture library (fixtures/library).
std::filesystem::path fixtureLibrary();

// Copies the fixture library to `to` with its cloud-only photo made local. A run may only
// download while the computer's own disk keeps 5 GB free, so a test that needs every photo
// on the drive must not depend on the free room of the machine it runs on.
void copyFixtureLibraryAllLocal(const std::filesystem::path& to);

}  // namespace orrery::test
