/*
 * Rethrows a stored exception to sort it by type, and builds from it one line that names the file
 * or folder and ends with the cause where one is known.
 */
#include "Orrery/model/CatalogFailure.h"

#include "OrreryCore/model/Failures.h"
#include "drive-and-files/Sqlite.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace orrery {

std::string catalogFailure(const std::filesystem::path& file, const std::exception_ptr& thrown) {
    const std::string named = "the catalog " + file.string();
    try {
        // `thrown` must hold an exception: rethrowing a null pointer is undefined behaviour.
        std::rethrow_exception(thrown);
    } catch (const sqlite::OpenError& e) {
        return named + " could not be opened: " + e.what() + ": " + e.systemText();
    } catch (const std::exception& e) {
        return named + " could not be read: " + e.what();
    } catch (...) {
        return named + " could not be read";
    }
}

std::string driveFailure(const std::filesystem::path& folder, const std::exception_ptr& thrown, SystemCalls& calls) {
    std::string line = "the backup folder " + folder.string() + " could not be opened";
    try {
        std::rethrow_exception(thrown);
    } catch (const DriveError& e) {
        line += std::string(": ") + e.what();
        if (e.failure().is<DriveFailure::Gone>()) {
            struct ::stat status {};
            // This answers for the present moment, not for that of the failure: a folder that is
            // back as a directory adds nothing to the line.
            if (calls.stat(folder.string(), status) != 0) {
                line += std::string(": ") + std::strerror(errno);
            } else if (!S_ISDIR(status.st_mode)) {
                // The call succeeded, so errno holds no cause for a plain file at this path;
                // ENOTDIR supplies the text.
                line += std::string(": ") + std::strerror(ENOTDIR);
            }
        }
    } catch (const std::exception& e) {
        line += std::string(": ") + e.what();
    } catch (...) {
    }
    return line;
}

}  // namespace orrery
