#include "Orrery/BackupModel.h"

#include "Orrery/FileUrl.h"
#include "Orrery/Weakly.h"
#include "OrreryCore/BackupFiles.h"
#include "OrreryCore/WordsKey.h"
#include "drive-and-files/CatalogStore.h"

#include <fcntl.h>

#include <random>
#include <string>

// Export Photo Details: the local catalog's photo details, written where the user chose.

namespace orrery {

namespace {

// Comma-separated text, as the save panel names file types.
constexpr const char* csvType = "text/csv";

// Replaces `file` with `text`: written to a new hidden file beside it, flushed, and renamed
// over it, so that a failure leaves an existing file whole. False when any step fails, the
// new file removed.
bool writeReplacing(SystemCalls& calls, const std::filesystem::path& file, const std::string& text) {
    std::random_device random;
    const std::string temporary =
        (file.parent_path() / ("." + file.filename().string().substr(0, 200) + "." + std::to_string(random()) + ".tmp"))
            .string();
    const int fd = calls.open(temporary, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const bool written = writeAll(calls, fd, text) && calls.fsync(fd) == 0;
    const bool closed = calls.close(fd) == 0;
    if (written && closed && calls.rename(temporary, file.string()) == 0) return true;
    calls.unlink(temporary);
    return false;
}

}  // namespace

bool BackupModel::canExport() const { return facts_.catalog.has_value(); }

void BackupModel::exportPhotoDetails() {
    if (!canExport()) return;
    const Path catalogFile = *facts_.catalog;
    const auto chosen =
        services_.mac.savePanel(larkspur::SaveAsk{.name = Words::key::exportName(), .types = {csvType}});
    if (!chosen) return;
    setExportFailed(false);
    // A place that is no local file cannot be written.
    const auto target = FileUrl::path(*chosen);
    if (!target) {
        setExportFailed(true);
        return;
    }
    services_.workers->start(
        [catalogFile, calendar = settings->layout.calendar, target = *target,
         calls = services_.calls](std::stop_token) {
            try {
                // Read-only, so that it may run beside a backup that writes the same catalog.
                const auto catalog = CatalogStore(catalogFile, true).load();
                if (!catalog) return false;
                return writeReplacing(*calls, target, BackupFiles::photoDetails(catalog->entries, calendar));
            } catch (...) {
                return false;
            }
        },
        weakly(this, [url = *chosen](BackupModel& model, bool written) {
            if (written) {
                model.services_.mac.reveal({url});
            } else {
                model.setExportFailed(true);
            }
        }));
}

}  // namespace orrery
