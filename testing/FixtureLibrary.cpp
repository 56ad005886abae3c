/*
 * Finds the fixture library by an environment variable, or from the working directory without it,
 * and makes copies whose description no longer marks photos as cloud-only.
 */
#include "testing/FixtureLibrary.h"

#include "testing/TempDir.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace orrery::test {

namespace fs = std::filesystem;

fs::path fixtureLibrary() {
    const char* root = std::getenv("ORRERY_SOURCE_DIR");
    return fs::path(root ? root : ".") / "fixtures" / "library";
}

void copyFixtureLibraryAllLocal(const fs::path& to) {
    fs::copy(fixtureLibrary(), to, fs::copy_options::recursive);
    const fs::path description = to / "library.json";
    std::string text = readFile(description);
    const std::string cloud = ", \"cloud\": true";
    bool found = false;
    // The search resumes at the same position, since the erase has moved the following text there.
    for (size_t at = text.find(cloud); at != std::string::npos; at = text.find(cloud, at)) {
        text.erase(at, cloud.size());
        found = true;
    }
    // Stops the test if the mark was missing or remains in another spelling, rather than leaving a
    // photo cloud-only unnoticed.
    if (!found || text.find("\"cloud\"") != std::string::npos)
        throw std::runtime_error("the fixture library marks its cloud-only photo in another form");
    writeFile(description, text);
}

}  // namespace orrery::test
