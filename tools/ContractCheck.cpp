/*
 * Backs up a photo library into a work folder twice and reports, as lines of text, whether the
 * drive and the catalog agree with a folder of fixture files. The free run() builds a Check, whose
 * run() asks for access, counts the library, examines the assets, backs up and compares, then
 * counts the library again. The order matters: examineAssets fills the resources that compare uses
 * to find a file's library name, and compare reads what the first backup run recorded. A step that
 * fails throws Stop, which ends the checks but not the final count or the summary. refusal answers
 * a separate question, whether a work folder already holds some other backup.
 */
#include "tools/ContractCheck.h"

#include "LarkspurKit/Json.h"
#include "LarkspurKit/Sha256.h"
#include "LarkspurKit/Unicode.h"
#include "OrreryCore/run/BackupDriver.h"
#include "drive-and-files/CatalogStore.h"
#include "drive-and-files/FileDriveWriter.h"
#include "drive-and-files/VolumeFacts.h"
#include "photos-source/LivePhotoSource.h"
#include "photos-source/PathNetworkWatch.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <ctime>
#include <map>
#include <optional>
#include <set>
#include <system_error>

namespace orrery::ContractCheck {

namespace fs = std::filesystem;
namespace ph = platform::photos;

namespace {

constexpr std::string_view accessOff = "contract: stopped: Photos access is off for this app";
constexpr uint64_t livePhotoBit = 8;
constexpr size_t hashReadBytes = 1'048'576;

// The lines of the report and the count of failed checks.
struct Report {
    std::vector<std::string> lines;
    // Counts the failed checks alone; lines added through info leave it as it is. The summary at
    // the end of the report is made from it.
    int64_t failed = 0;

    void info(std::string text) { lines.push_back(std::move(text)); }
    void check(bool pass, const std::string& text) {
        lines.push_back((pass ? "PASS " : "FAIL ") + text);
        if (!pass) ++failed;
    }
};

// Ends the check early; the text describes the failure.
struct Stop {
    // Stop is no std::exception, so it needs a catch of its own for its text to be read.
    std::string text;
};

// The exception is thrown again because its type can be told only by a catch. The pointer must not
// be null; the callers take it from current_exception inside a handler.
std::string describeFailure(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "an unknown failure";
    }
}

// Runs one step that stops the check when it fails.
template <class F> auto orStop(F&& step) {
    // Whatever the step throws becomes a Stop with its text. Do not nest these calls: an inner
    // Stop would be caught here too and, being no std::exception, come out as "an unknown
    // failure". A step that returns nothing works as well.
    try {
        return step();
    } catch (...) {
        throw Stop{describeFailure(std::current_exception())};
    }
}

std::string isoNow() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    std::array<char, 32> text{};
    // The text is 20 characters long, so it fits the array; the time is UTC, as the Z at the end
    // says.
    const size_t length = std::strftime(text.data(), text.size(), "%Y-%m-%dT%H:%M:%SZ", &utc);
    return std::string(text.data(), length);
}

std::string loginName() {
    // getlogin_r fails where there is no login session, for example in a background job. The
    // account of the effective user is asked next, and its bare number is the last resort.
    std::array<char, 256> name{};
    if (::getlogin_r(name.data(), name.size()) == 0 && name[0] != '\0') return name.data();
    if (const passwd* entry = ::getpwuid(::geteuid()); entry != nullptr && entry->pw_name != nullptr)
        return entry->pw_name;
    return std::to_string(::geteuid());
}

// Every asset, with hidden ones and every photo of a burst, asked of the library itself.
int64_t countLibrary(ph::PhotoLibrary& library) {
    return library.fetchAssets(ph::FetchOptions{.includeHiddenAssets = true, .includeAllBurstAssets = true})->count();
}

// The first 8 characters of an identifier (all of a shorter one).
std::string id8(const std::string& id) {
    // Counts on the bounds running from 0 to the end, one more than there are characters. Eight
    // characters give 9 bounds and are returned whole; with more, bounds[8] is the byte where the
    // ninth character starts, so the cut does not split a character.
    const std::vector<size_t> bounds = larkspur::Unicode::graphemeBounds(id);
    if (bounds.size() <= 9) return id;
    return id.substr(0, bounds[8]);
}

template <class T, class F> std::string joined(const std::vector<T>& items, std::string_view separator, F&& text) {
    std::string out;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i != 0) out += separator;
        out += text(items[i]);
    }
    return out;
}

// An album "Rome" with 3 members inside the folder "Trips" becomes "Trips/Rome (3)". Titles go
// through printable so that a line break in one cannot break up the report.
std::string albumLabel(const AlbumRow& album) {
    std::string label;
    for (const std::string& parent : album.parents) label += printable(parent) + "/";
    return label + printable(album.title) + " (" + std::to_string(album.members.size()) + ")";
}

// Gives the flags first and then a type=filename size entry per resource, such as "1=a.jpg 2048";
// a resource of unknown size shows "size?".
std::string infoLine(const AssetRow& asset, const std::vector<ResourceRow>& resources) {
    std::string line = "  " + printable(id8(asset.id)) + " subtypes " + std::to_string(asset.details.subtypes);
    if (asset.hidden) line += " hidden";
    if (asset.edited) line += " edited";
    return line + ": " + joined(resources, ", ", [](const ResourceRow& row) {
               return std::to_string(row.type) + "=" + printable(row.filename) + " " +
                      (row.size ? std::to_string(*row.size) : std::string("size?"));
           });
}

bool hasRole(const std::vector<ResourceRow>& resources, const Role& role) {
    return std::any_of(resources.begin(), resources.end(), [&](const ResourceRow& row) { return row.role() == role; });
}

// The SHA-256 of a file, read in pieces of at most 1 MiB; none when it cannot be opened or
// read, or is no regular file (a folder, or a FIFO that would never end).
std::optional<std::string> hashFile(const fs::path& file) {
    // O_NONBLOCK lets the open of a FIFO without a writer return at once instead of hanging, and
    // O_NOCTTY keeps a terminal from becoming the controlling one. The kind of file is then asked
    // of the open descriptor, so the answer holds for the very file that is read.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return std::nullopt;
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    larkspur::Sha256 hash;
    std::vector<std::byte> buffer(hashReadBytes);
    bool good = true;
    for (;;) {
        const ssize_t got = ::read(fd, buffer.data(), buffer.size());
        // A signal that interrupts the read is no failure; nothing was read, so the same piece is
        // asked for again.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            // The hash so far covers part of the file and must not be returned as the hash of the
            // whole.
            good = false;
            break;
        }
        if (got == 0) break;
        // A read may return less than the buffer holds, so only the bytes it delivered are hashed.
        hash.update(std::span<const std::byte>(buffer.data(), static_cast<size_t>(got)));
    }
    ::close(fd);  // a failure to close changes nothing that was read
    if (!good) return std::nullopt;
    const larkspur::Sha256::Digest digest = hash.finish();
    return larkspur::Sha256::hex(digest);
}

// A catalog path inside the drive folder; none for a path that would leave it.
std::optional<fs::path> insideFolder(const fs::path& folder, const std::string& relative) {
    // A NUL inside the text would end the path early when it is passed to the system as a C
    // string, so that another file than the recorded one would be opened.
    if (relative.empty() || relative.front() == '/' || relative.find('\0') != std::string::npos) return std::nullopt;
    fs::path out = folder;
    size_t start = 0;
    // The comparison includes the end so that an empty last part is seen. For "a/b" the parts are
    // "a" and "b", and start ends at 4, past the size of 3; for "a/" start is 2, equal to the
    // size, and the empty part there refuses the path.
    while (start <= relative.size()) {
        const size_t end = std::min(relative.find('/', start), relative.size());
        const std::string part = relative.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return std::nullopt;
        out /= part;
        start = end + 1;
    }
    return out;
}

// The text after the last full stop of a name, lower-cased; empty without one.
std::string extensionOf(const std::string& name) {
    const size_t dot = name.rfind('.');
    // A leading full stop marks a hidden file rather than an extension: ".aae" gives an empty
    // text, while "IMG.1.AAE" gives "aae".
    if (dot == std::string::npos || dot == 0) return {};
    return larkspur::Unicode::lowerCased(name.substr(dot + 1));
}

// The name is repaired to valid Unicode for lookups and the report; the path keeps the bytes the
// file system gave, which are needed to open the file.
struct FixtureFile {
    std::string name;  // as listed
    fs::path path;
};

// The direct entries of the fixtures folder, hidden ones and folders included; none when
// it cannot be listed.
std::vector<FixtureFile> listFixtures(const fs::path& folder) {
    std::vector<FixtureFile> files;
    std::error_code error;
    fs::directory_iterator it(folder, error);
    for (; !error && it != fs::directory_iterator(); it.increment(error))
        files.push_back({.name = larkspur::Unicode::repaired(it->path().filename().string()), .path = it->path()});
    // Both the opening and the increment report through error, and a list broken off halfway is
    // dropped. To compare() a folder that cannot be listed thus looks like an empty one, and its
    // check of the originals fails.
    if (error) return {};
    return files;
}

// Composing first makes the two spellings of an accented letter equal: "E" followed by a combining
// acute accent and the single letter "É" both end as "é". File systems and libraries may differ in
// which they hand out.
std::string lowerKey(const std::string& name) { return larkspur::Unicode::lowerCased(larkspur::Unicode::nfc(name)); }

// ---- The report's text form ----

// JSON escapes the C0 controls; DEL and the C1 controls are escaped too.
std::string quoted(const std::string& text) {
    return printable(larkspur::Json(larkspur::Unicode::repaired(text)).dump());
}

// Two of the reasons carry data, which is added in brackets, as in "(need: 500, free: 200)"; the
// rest are told by their case name alone.
std::string describeStop(const StopReason& stop) {
    std::string name(stop.caseName());
    if (const auto* room = std::get_if<StopReason::NotEnoughRoom>(&stop.value))
        return name + "(need: " + std::to_string(room->need) + ", free: " + std::to_string(room->free) + ")";
    if (const auto* failed = std::get_if<StopReason::Failed>(&stop.value)) return name + "(" + quoted(failed->text) + ")";
    return name;
}

std::string describeSkip(const BackupRunTypes::Skip& skip) {
    std::string reason(skip.reason.caseName());
    if (const auto* failed = std::get_if<BackupRunTypes::Skip::Reason::Failed>(&skip.reason.value))
        reason += "(" + quoted(failed->text) + ")";
    return "{asset: " + quoted(skip.asset) + ", reason: " + reason + ", name: " + quoted(skip.name) + "}";
}

std::string describeCarry(const JobCarry& carry) {
    return "{files: " + std::to_string(carry.files) + ", bytes: " + std::to_string(carry.bytes) +
           ", total: " + std::to_string(carry.total) + ", totalBytes: " + std::to_string(carry.totalBytes) +
           ", downloaded: " + std::to_string(carry.downloaded) + "}";
}

std::string flag(bool value) { return value ? "true" : "false"; }

// The quotes keep the items apart when one contains the separator: ["a, b"] is one item, ["a",
// "b"] are two.
std::string texts(const std::vector<std::string>& items) {
    return "[" + joined(items, ", ", quoted) + "]";
}

// ---- The check ----

struct Check {
    std::shared_ptr<ph::PhotoLibrary> library;
    fs::path fixture;
    fs::path work;
    Expected expected;
    StartupFree startupFree;

    // The report lives in the Check rather than inside its run(), so that the free run() can still
    // hand out the lines made so far when an exception gets through.
    Report report;
    std::shared_ptr<LivePhotoSource> source;
    LibrarySnapshot snapshot;
    // The resources by asset id. examineAssets fills it before the backup, and compare looks up in
    // it the library name of each recorded original.
    std::map<std::string, std::vector<ResourceRow>> resources;

    std::vector<std::string> run();
    void backUpAndCompare();
    void examineAssets();
    void compare(const Catalog& catalog, const fs::path& drive, const std::vector<FixtureFile>& fixtures);
    void checkRecords(const RunReport& run, const std::string& which);
};

// Returns the finished report. It moves the lines out of the member, so it is meant to be called
// once per Check.
std::vector<std::string> Check::run() {
    report.info("Orrery contract check " + isoNow() + ", user " + loginName());
    source = std::make_shared<LivePhotoSource>(library);

    const LivePhotoSource::Access access = source->access();
    report.check(access == LivePhotoSource::Access::allowed,
                 "Photos access is allowed (" + std::string(caseName(access)) + ")");
    if (access != LivePhotoSource::Access::allowed) {
        // Without access nothing else can be checked. This line then ends the report in place of
        // the usual summary.
        report.info(std::string(accessOff));
        return std::move(report.lines);
    }

    std::optional<int64_t> before;
    try {
        // If this count fails, before stays empty, and the comparison after the backup shows "?"
        // and fails, since an empty optional equals no number.
        before = orStop([&] { return countLibrary(*library); });
        examineAssets();
        backUpAndCompare();
    } catch (const Stop& stop) {
        report.check(false, "the check stopped: " + stop.text);
    } catch (...) {
        // Takes what was thrown outside orStop, for example by a run of the BackupDriver, which is
        // called without it.
        report.check(false, "the check stopped: " + describeFailure(std::current_exception()));
    }

    // Stands outside the first try so that the library is counted again even when the check
    // stopped halfway: a backup that broke off must leave Photos unchanged too.
    try {
        const int64_t after = countLibrary(*library);
        const std::string beforeText = before ? std::to_string(*before) : std::string("?");
        report.check(before == after, "Photos holds " + std::to_string(after) + " assets after, " + beforeText +
                                          " before: nothing changed in Photos");
    } catch (...) {
        report.check(false, "the check stopped: " + describeFailure(std::current_exception()));
    }

    report.info(report.failed == 0 ? std::string("contract: all passed")
                                   : "contract: " + std::to_string(report.failed) + " failed");
    return std::move(report.lines);
}

// The library as the photo source reports it: counts, albums and every asset's resources.
void Check::examineAssets() {
    // Kept in a member, but read only here: the albums and assets below all come from this one
    // snapshot, so the counts and the lines per asset belong together.
    snapshot = orStop([&] { return source->snapshot({}); });

    const auto assets = static_cast<int64_t>(snapshot.assets.size());
    report.check(assets == expected.assets,
                 std::to_string(assets) + " assets, " + std::to_string(expected.assets) + " expected");
    const auto hidden = static_cast<int64_t>(
        std::count_if(snapshot.assets.begin(), snapshot.assets.end(), [](const AssetRow& a) { return a.hidden; }));
    report.check(hidden == expected.hidden, std::to_string(hidden) + " hidden, " + std::to_string(expected.hidden) +
                                                " expected (the Hidden album lock must be off)");
    report.info("albums: " + joined(snapshot.albums, ", ", albumLabel));

    std::vector<std::string> ids;
    ids.reserve(snapshot.assets.size());
    for (const AssetRow& asset : snapshot.assets) ids.push_back(asset.id);
    // Asks for the resources of all assets in one call, and keeps them for compare().
    resources = orStop([&] { return source->resources(ids, {}); });

    for (const AssetRow& asset : snapshot.assets) {
        const auto found = resources.find(asset.id);
        const std::vector<ResourceRow> none;
        // An asset the source returned nothing for is treated as having no resources, so its check
        // for an original fails instead of being left out. The empty list has a name because rows
        // refers to it.
        const std::vector<ResourceRow>& rows = found == resources.end() ? none : found->second;
        report.info(infoLine(asset, rows));
        report.check(hasRole(rows, Role::original()), printable(id8(asset.id)) + " has an original");
        // Tests a single bit, since subtypes can hold several: 10, which is 8 + 2, counts as a
        // Live Photo, and 2 does not.
        if ((asset.details.subtypes & livePhotoBit) != 0)
            report.check(hasRole(rows, Role::paired()),
                         printable(id8(asset.id)) + " is a Live Photo with its paired video (P6)");
    }
}

// Runs the backup twice with the same ports and settings, so the second run meets the drive and
// the catalog that the first one left. The comparison stands between the two, so it judges the
// work of the first run alone.
void Check::backUpAndCompare() {
    const fs::path drive = work / "drive";
    orStop([&] {
        std::error_code error;
        // A folder that is already there is no error. The form with an error code is used so that
        // the message can name the folder.
        fs::create_directories(drive, error);
        if (error) throw std::runtime_error("can't create the folder " + drive.string() + ": " + error.message());
    });
    std::shared_ptr<DriveWriter> writer = orStop([&] { return FileDriveWriter::open(drive.string()); });
    std::shared_ptr<CatalogStore> store =
        orStop([&] { return std::make_shared<CatalogStore>(work / "catalog.sqlite", false); });

    RunSettings settings(Layout::make(LayoutKind::yearThenAlbum, Calendar::current(), "en"),
                         Date::fromUnix(std::chrono::duration<double>(
                                            std::chrono::system_clock::now().time_since_epoch())
                                            .count()));
    // The expected counts and the fixtures take in hidden assets. Left out of the backup, their
    // originals would be reported as missing from the drive.
    settings.includeHidden = true;
    settings.startupFree = startupFree;

    const BackupDriver::Ports ports{
        .source = source, .drive = writer, .store = store, .network = std::make_shared<PathNetworkWatch>()};

    const RunReport first = BackupDriver(ports, settings).run();
    report.info("first run: " + describe(first));
    // The last condition keeps an empty run from passing, as 0 copied of 0 planned would otherwise
    // be equal.
    report.check(!first.stop && first.copied == first.planned && first.planned > 0,
                 "the first run copied all " + std::to_string(first.planned) + " files");
    checkRecords(first, "first");

    const std::vector<FixtureFile> fixtures = listFixtures(fixture);
    // A store that has no catalog gives an empty one, which does not slip through: compare()
    // demands at least one original.
    const Catalog catalog = orStop([&] { return store->load(); }).value_or(Catalog{});
    compare(catalog, drive, fixtures);

    const RunReport second = BackupDriver(ports, settings).run();
    // Nothing to copy proves nothing when the first run copied nothing either.
    const bool firstCopied = first.copied > 0;
    report.check(!second.stop && second.copied == 0 && firstCopied,
                 "a second run copies nothing (" + std::to_string(second.copied) +
                     (firstCopied ? ")" : ", after a first run that copied nothing)"));
    checkRecords(second, "second");
}

// A record file the run could not write (or found changed) leaves the backup's record behind
// its photos: the checksum list or the catalog copy would not tell what the drive holds.
void Check::checkRecords(const RunReport& run, const std::string& which) {
    std::string line = "the " + which + " run wrote every record file";
    // Names the files in question on the same line, so a FAIL reads "wrote every record file, not:
    // ..." followed by their names.
    if (!run.conflicts.empty()) line += ", not: " + joined(run.conflicts, ", ", printable);
    report.check(run.conflicts.empty(), line);
}

// Checks the backup from three sides: each recorded original against the fixture of its library
// name, each fixture against the recorded hashes, and each recorded file against its bytes on the
// drive. The first two compare with hashes from the catalog; only the last one reads the drive,
// and so ties those hashes to real files.
void Check::compare(const Catalog& catalog, const fs::path& drive, const std::vector<FixtureFile>& fixtures) {
    std::map<std::string, fs::path> byName;
    // When two names differ only in case or in how an accent is composed, they share a key, and
    // emplace keeps the file listed first.
    for (const FixtureFile& file : fixtures) byName.emplace(lowerKey(file.name), file.path);

    // Originals: each recorded against the fixture file of its library name.
    std::set<std::string> originalHashes;
    int64_t considered = 0, equal = 0, withoutFixture = 0;
    for (const auto& [id, entry] : catalog.entries) {
        const auto found = resources.find(entry.asset.id);
        for (const CatalogFile& file : entry.files) {
            if (file.role.isDerived()) continue;
            originalHashes.insert(file.sha256);
            ++considered;
            // The name stays empty when the asset or a resource of that role is unknown. No
            // fixture has an empty name, so the file is then counted as having no fixture.
            std::string name;
            if (found != resources.end()) {
                const auto& rows = found->second;
                // The catalog's path is the one on the drive, so the library's own filename is
                // found through the role, which both sides share.
                const auto same = std::find_if(rows.begin(), rows.end(),
                                               [&](const ResourceRow& row) { return row.role() == file.role; });
                if (same != rows.end()) name = lowerKey(same->filename);
            }
            const auto fixtureFile = byName.find(name);
            if (fixtureFile == byName.end()) {
                ++withoutFixture;
                report.info("  no fixture file named " + printable(name) + " for " + printable(file.path));
            } else if (hashFile(fixtureFile->second) == file.sha256) {
                ++equal;
            } else {
                // A fixture that cannot be read ends up here as well, because the missing hash
                // equals no recorded one.
                report.info("  DIFFERENT from the fixture: " + printable(file.path));
            }
        }
    }
    // An original without a fixture also lowers equal, so it fails the check: of 10 originals with
    // 9 equal and 1 without a fixture, the line says "9 of 10" and FAIL. The first condition makes
    // an empty catalog fail.
    report.check(considered > 0 && equal == considered,
                 std::to_string(equal) + " of " + std::to_string(considered) +
                     " originals equal their fixture file, byte for byte (" + std::to_string(withoutFixture) +
                     " with no fixture file of that name)");

    // Presence: every fixture photo and video among the recorded originals; sidecars apart.
    std::vector<std::string> missing;
    int64_t media = 0;
    std::vector<std::string> sidecarHashes;
    // Goes by content, not by name, so a file that was renamed on the drive is still found. Every
    // entry that is not .aae counts as a photo or video, even a subfolder, which has no hash and
    // is reported missing; the fixtures folder must therefore hold nothing else.
    for (const FixtureFile& file : fixtures) {
        const std::optional<std::string> hash = hashFile(file.path);
        if (extensionOf(file.name) == "aae") {
            if (hash) sidecarHashes.push_back(*hash);
            continue;
        }
        ++media;
        if (!hash || !originalHashes.contains(*hash)) missing.push_back(file.name);
    }
    // The order of a directory listing is not defined; sorting makes the reports of two runs
    // comparable.
    std::sort(missing.begin(), missing.end());
    std::string presence = "all " + std::to_string(media) + " fixture photos and videos are on the drive";
    if (!missing.empty()) presence += ", missing: " + joined(missing, ", ", printable);
    report.check(missing.empty(), presence);

    std::set<std::string> allHashes;
    for (const auto& [id, entry] : catalog.entries)
        for (const CatalogFile& file : entry.files) allHashes.insert(file.sha256);
    // Sidecars are looked for among all recorded files, the derived ones included, unlike the
    // photos above. The result is told as information and does not make the check fail.
    const auto sidecarsThere = std::count_if(sidecarHashes.begin(), sidecarHashes.end(),
                                             [&](const std::string& hash) { return allHashes.contains(hash); });
    report.info("  .aae files: " + std::to_string(sidecarsThere) + " of " + std::to_string(sidecarHashes.size()) +
                " are on the drive with the same bytes (kept as \".16.bin\" or \".AAE\")");

    // Read-back: every recorded file, whatever its role.
    int64_t files = 0, good = 0;
    for (const auto& [id, entry] : catalog.entries) {
        for (const CatalogFile& file : entry.files) {
            ++files;
            const std::optional<fs::path> path = insideFolder(drive, file.path);
            // A recorded path that would lead out of the drive folder is not opened and counts as
            // not read back, just like a file that is gone or has changed.
            if (path && hashFile(*path) == file.sha256) ++good;
        }
    }
    // An empty catalog would pass here with 0 of 0; the check of the originals is the one that
    // fails then.
    report.check(good == files, std::to_string(good) + " of " + std::to_string(files) +
                                    " files on the drive read back as recorded");
}

}  // namespace

// Gives a reason not to use the work folder, or none when it may be used: either it has no backup
// record yet, or the record has exactly the hash that the catalog beside it noted.
std::optional<std::string> refusal(const fs::path& work) {
    const fs::path record = work / "drive" / "Backup info" / "backup.json";
    struct stat status {};
    // lstat does not follow links, so a dangling link still counts as a record. Only ENOENT means
    // there is none; after any other error the search goes on and ends in a refusal unless the
    // hashes match.
    if (::lstat(record.c_str(), &status) != 0 && errno == ENOENT) return std::nullopt;
    std::optional<std::string> written;  // the hash the work folder's catalog recorded for it
    const fs::path database = work / "catalog.sqlite";
    // The catalog is opened only when its file exists, and without one no hash is known.
    if (::lstat(database.c_str(), &status) == 0) {
        try {
            const std::optional<Catalog> catalog = CatalogStore(database, true).load();
            if (catalog && catalog->own)
                if (auto it = catalog->own->find("Backup info/backup.json"); it != catalog->own->end())
                    written = it->second;
        } catch (...) {
            // An unreadable catalog recorded nothing.
        }
    }
    // The test for written must come first: with no hash noted and a record that cannot be read,
    // both sides would be empty and compare as equal.
    if (written && hashFile(record) == written) return std::nullopt;
    return printable("the work folder " + work.string() + " holds another backup: " + record.string() +
                     " names a backup its catalog has never seen; give a new work folder");
}

// Writes the whole report of a run on one line in a fixed order, zeros included, so that two runs
// can be compared as text. Names and messages are quoted, which keeps their commas and brackets
// apart from those of the line itself.
std::string describe(const RunReport& r) {
    const auto n = [](int64_t value) { return std::to_string(value); };
    return "stop: " + (r.stop ? describeStop(*r.stop) : std::string("none")) +
           ", carried: " + describeCarry(r.carried) + ", downloaded: " + n(r.downloaded) +
           ", planned: " + n(r.planned) + ", copied: " + n(r.copied) + ", updated: " + n(r.updated) +
           ", alreadyThere: " + n(r.alreadyThere) + ", heldBack: " + n(r.heldBack) + ", putBack: " + n(r.putBack) +
           ", missingHeld: " + n(r.missingHeld) + ", startedFresh: " + flag(r.startedFresh) +
           ", conflicts: " + texts(r.conflicts) + ", moved: " + n(r.moved) + ", setAside: " + n(r.setAside) +
           ", removed: " + n(r.removed) + ", adopted: " + n(r.adopted) + ", missing: " + n(r.missing) +
           ", leftoverParts: " + n(r.leftoverParts) + ", foundOnDrive: " + n(r.foundOnDrive) +
           ", keptDetails: " + n(r.keptDetails) + ", keptFolders: " + n(r.keptFolders) +
           ", waitingForICloud: " + texts(r.waitingForICloud) +
           ", skipped: [" + joined(r.skipped, ", ", describeSkip) + "]" +
           ", startupDiskLow: " + flag(r.startupDiskLow);
}

std::string printable(std::string_view text) {
    const std::string repaired = larkspur::Unicode::repaired(text);
    std::string out;
    out.reserve(repaired.size());
    const auto escape = [&out](unsigned code) {
        static constexpr std::string_view digits = "0123456789abcdef";
        out += "\\u00";
        out += digits[code >> 4];
        out += digits[code & 0xF];
    };
    for (size_t i = 0; i < repaired.size(); ++i) {
        const auto byte = static_cast<unsigned char>(repaired[i]);
        // At the last byte next is 0, which is outside the range tested below, so nothing is read
        // past the end.
        const auto next = i + 1 < repaired.size() ? static_cast<unsigned char>(repaired[i + 1]) : 0u;
        if (byte < 0x20 || byte == 0x7F) {
            escape(byte);
        } else if (byte == 0xC2 && next >= 0x80 && next <= 0x9F) {  // U+0080 to U+009F
            escape(next);
            ++i;
        } else {
            out += repaired[i];
        }
    }
    return out;
}

StartupFree rootVolumeFree() {
    // The space is measured at each call, not when the function is handed out, so a long backup
    // sees the disk fill up.
    return [] { return VolumeFacts::freeBytes("/"); };
}

std::vector<std::string> run(std::shared_ptr<ph::PhotoLibrary> library, const fs::path& fixture,
                             const fs::path& work, Expected expected, StartupFree startupFree) {
    // Made outside the try, so that the lines gathered so far are still there in the handler.
    Check check{.library = std::move(library),
                .fixture = fixture,
                .work = work,
                .expected = expected,
                .startupFree = std::move(startupFree)};
    try {
        return check.run();
    } catch (...) {
        // Only the making of a line itself can get here (out of memory): end the report.
        std::vector<std::string> lines = std::move(check.report.lines);
        lines.push_back("FAIL the check stopped: " + describeFailure(std::current_exception()));
        // The line before was added without check(), so it is not in the count yet: after 2 failed
        // checks this says 3.
        lines.push_back("contract: " + std::to_string(check.report.failed + 1) + " failed");
        return lines;
    }
}

}  // namespace orrery::ContractCheck
