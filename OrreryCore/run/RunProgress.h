#pragma once
// A snapshot of a running backup, sent to the application as the run goes.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace orrery {

struct RunProgress {
    enum class Phase {
        looking,    // reading the library and the drive, planning
        copying,
        finishing,  // closing the run
    };

    int64_t sequence = 0;  // reports sent so far by this run; the first report carries 1
    Phase phase = Phase::looking;
    int64_t filesDone = 0;   // files written so far, carried files included
    int64_t filesTotal = 0;  // carried files plus this run's copies
    int64_t bytesDone = 0;   // bytes written so far, carried bytes included
    int64_t bytesTotal = 0;  // expected bytes of the whole backup in progress
    bool sizesKnown = true;  // every copy has a known size, so bytesTotal is exact
    std::optional<std::string> current;  // file name of the resource whose job started last
    int64_t downloading = 0;             // resources being downloaded at this moment
    int64_t carried = 0;                 // files carried over from earlier runs
    int64_t downloaded = 0;              // files downloaded so far, carried downloads included
    bool waitingForNetwork = false;
    bool startupDiskLow = false;  // once set it stays set
    // Paused, and no file of the run is in flight any more: nothing lands until it resumes.
    // Between the pause and this, files already being read still land.
    bool held = false;
    std::map<int64_t, int64_t> landedByYear;  // assets landed per year of creation (0: no date)
    std::vector<std::string> recent;          // most recently landed visible assets, last is newest

    friend bool operator==(const RunProgress&, const RunProgress&) = default;
};

}  // namespace orrery
