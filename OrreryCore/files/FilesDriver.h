#pragma once
// One files run from start to end: the ticked sources backed up one after another into
// their folders of one backup. The application creates a driver per files run with the
// ports and settings, and calls run(), which blocks its caller until the run is over and
// returns its end.
//
// The run loads the files state once (the backup's catalog and the ledger; a damaged file
// set aside first) and takes back the files an unfinished run placed without saving its
// catalog. Then each source in order, unless a stop was asked: its run (FilesBackup::run),
// and after a source that could be listed, the catalog and the ledger saved and its report
// added to the total; a source that could not be listed is refused and adds nothing. No
// source starts after one whose report has a stop, nor once a stop was asked: the total
// then stops as the user's.
//
// Threads:
// - run() is called once. It does the whole run on the calling thread (the run's worker).
// - stop() and stopAsked() may be called from any thread at any time, also before run(),
//   during it and from inside the progress callback. stop() returns at once: the run
//   looks at the request before each source, item, file and read attempt.
// - The progress callback is called on the run's thread only: as each source starts and
//   as it ends. run() returns after the last report; none comes after it.
// - The ports are called from the run's thread only.
#include "OrreryCore/model/Drive.h"
#include "OrreryCore/model/FileSource.h"
#include "OrreryCore/files/FilesReport.h"
#include "OrreryCore/files/FilesStateStoring.h"
#include "OrreryCore/files/FilesStop.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <vector>

namespace orrery {

class FilesDriver {
public:
    // The ports a files run works through.
    struct Ports {
        std::vector<std::shared_ptr<FileSource>> sources;  // in the order they run
        std::shared_ptr<DriveWriter> drive;
        std::shared_ptr<FilesStateStoring> state;
    };

    struct Settings {
        std::string backupId;  // whose catalog the state holds
        // Free bytes of the volume downloads land on; none downloads nothing.
        std::function<int64_t()> startupFree;
        // The run's stop request, shared with whoever may ask it; the driver makes its own
        // when none is given.
        std::shared_ptr<FilesStop> stop;
    };

    // Where a files run stands, or how it ended.
    struct Outcome {
        FilesReport total;  // the sums of the listed sources; the first stop among them
        std::set<std::string> refused;  // the names of the sources that could not be listed

        friend bool operator==(const Outcome&, const Outcome&) = default;
    };

    struct Progress {
        std::optional<std::string> source;  // the source in hand; none once it ended
        Outcome done;                       // of the sources that ended so far

        friend bool operator==(const Progress&, const Progress&) = default;
    };
    using ProgressCallback = std::function<void(const Progress&)>;

    // Stores the ports, settings and callback; no work, no I/O.
    FilesDriver(Ports ports, Settings settings, ProgressCallback onProgress = {});
    FilesDriver(const FilesDriver&) = delete;
    FilesDriver& operator=(const FilesDriver&) = delete;

    // Carries out the run on the calling thread and returns its end. Never throws: an error
    // that reaches it ends the run with `failed` and its text. `cancel` reaches the sources'
    // listing, downloads and reads, and counts as the user's stop. Once.
    Outcome run(std::stop_token cancel = {});

    // Asks the run to stop. Returns at once.
    void stop();
    bool stopAsked() const;

private:
    void load();
    void backUp(FileSource& source, const std::stop_token& cancel);
    void saveCatalog();
    void report(std::optional<std::string> source);

    Ports ports_;
    Settings settings_;
    ProgressCallback onProgress_;
    // The state, the run's own while it runs.
    FilesCatalog catalog_;
    PulledLedger ledger_;
    Outcome outcome_;
};

}  // namespace orrery
