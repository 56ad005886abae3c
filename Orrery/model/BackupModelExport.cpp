#include "Orrery/model/BackupModel.h"

#include "Orrery/model/CatalogFailure.h"
#include "Orrery/model/FileUrl.h"
#include "Orrery/runtime/Weakly.h"
#include "OrreryCore/catalog/BackupFiles.h"
#include "OrreryCore/texts/WordsKey.h"
#include "drive-and-files/CatalogStore.h"

#include <fcntl.h>

#include <cerrno>
#include <cstring>
#include <expected>
#include <random>
#include <string>

// Export Photo Details: the local catalog's photo details, written where the user chose.

namespace orrery {

namespace {

// Comma-separated text, as the save panel names file types.
constexpr const char* csvType = "text/csv";

// Replaces `file` with `text`: written to a new hidden file beside it, flushed, and renamed
// over it, so that a failure leaves an existing file whole. When a step fails, the new file
// is removed and the answer is what failed, with the system's text.
std::expected<void, std::string> writeReplacing(SystemCalls& calls, const std::filesystem::path& file,
                                                const std::string& text) {
    const auto failed = [&file](int error) {
        return std::unexpected(file.string() + " could not be written: " + std::strerror(error));
    };
    std::random_device random;
    const std::string temporary =
        (file.parent_path() / ("." + file.filename().string().substr(0, 200) + "." + std::to_string(random()) + ".tmp"))
            .string();
    const int fd = calls.open(temporary, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return failed(errno);
    int error = 0;
    if (!writeAll(calls, fd, text) || calls.fsync(fd) != 0) error = errno;
    if (calls.close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && calls.rename(temporary, file.string()) == 0) return {};
    if (error == 0) error = errno;
    calls.unlink(temporary);
    return failed(error);
}

}  // namespace

void BackupModel::exportPhotoDetails() {
    if (!rules_.canExport()) return;
    const Path catalogFile = *drive_->facts().catalog;
    const auto chosen =
        services_.desktop.savePanel(larkspur::SaveAsk{.name = Words::key::exportName(), .types = {csvType}});
    if (!chosen) return;
    photos_->showExportFailed(false);
    // A place that is no local file cannot be written.
    const auto target = FileUrl::path(*chosen);
    if (!target) {
        photos_->showExportFailed(true);
        return;
    }
    services_.workers->start(
        [catalogFile, calendar = photos_->settings().layout.calendar, target = *target,
         calls = services_.calls](std::stop_token) -> std::expected<void, std::string> {
            std::optional<Catalog> catalog;
            try {
                // Read-only, so that it may run beside a backup that writes the same catalog.
                catalog = CatalogStore(catalogFile, true).load();
            } catch (...) {
                return std::unexpected(catalogFailure(catalogFile, std::current_exception()));
            }
            if (!catalog) return std::unexpected("the catalog " + catalogFile.string() + " holds no backup yet");
            try {
                return writeReplacing(*calls, target, BackupFiles::photoDetails(catalog->entries, calendar));
            } catch (const std::exception& e) {
                return std::unexpected(target.string() + " could not be written: " + e.what());
            }
        },
        weakly(this, [url = *chosen](BackupModel& model, std::expected<void, std::string> written) {
            if (written) {
                model.services_.desktop.reveal({url});
            } else {
                model.logFailure("Export Photo Details: " + written.error());
                model.photos_->showExportFailed(true);
            }
        }));
}

}  // namespace orrery
