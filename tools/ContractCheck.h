#pragma once
// The end-to-end self-test of the photos backup: it checks that the photo source reports a
// known fixture library as expected, backs that library up twice with the real engine into
// a work folder, and compares the result with a folder of fixture files, one per original
// of the library under the library's file name. The result is a plain-text report, one
// line each: checks begin with "PASS " or "FAIL ", informational lines carry no prefix,
// and the last line is the verdict ("contract: all passed" or "contract: <n> failed").
//
// The check reads the library only. It writes only inside the work folder: the backup
// goes to "drive" and the catalog database to "catalog.sqlite" beside it; nothing is
// removed, so a work folder that already holds its backup (complete or interrupted) is
// simply backed up to again. Each run must write every record file of the backup.
#include "OrreryCore/model/RunReport.h"
#include "platform/photos/PhotoLibrary.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orrery::ContractCheck {

// What the fixture library holds.
struct Expected {
    int64_t assets = 0;  // every asset, hidden ones and every photo of a burst included
    int64_t hidden = 0;  // of those, the hidden ones

    friend bool operator==(const Expected&, const Expected&) = default;
};

// Runs the whole check over `library` and returns the report's lines in order. Never
// throws: every failure is a line of the report.
// The free bytes of the disk downloads land on; a photo only in the cloud waits while it
// is under 5 GB. The check asks the volume holding "/", as a backup does.
using StartupFree = std::function<std::optional<int64_t>()>;
StartupFree rootVolumeFree();

std::vector<std::string> run(std::shared_ptr<platform::photos::PhotoLibrary> library,
                             const std::filesystem::path& fixture, const std::filesystem::path& work,
                             Expected expected, StartupFree startupFree = rootVolumeFree());

// Why the check must not back up into `work`, which it would take over from another
// backup: its drive folder holds "Backup info/backup.json", the record of a backup, that
// the work folder's own catalog never wrote (the check itself writes none). A work folder
// the check used before, finished or interrupted at any point, holds no such file and is
// continued. None when the folder may be used.
std::optional<std::string> refusal(const std::filesystem::path& work);

// The text the "first run: " line carries: every field of the report by name, in
// declaration order, on one line. Records read {name: value, ...}, enumerations their case
// name with any payload in parentheses (failed("text"), notEnoughRoom(need: 1, free: 2)),
// an absent value none, lists [a, b], texts in double quotes with JSON escapes, Booleans
// true or false, integers in decimal without grouping.
std::string describe(const RunReport& report);

// A name from the library, a path or a message made of them, safe to print: ill-formed
// UTF-8 repaired, and every control character (C0, DEL and C1, which a terminal may take
// as the start of a command) written as \u00XX.
std::string printable(std::string_view text);

}  // namespace orrery::ContractCheck
