// One progress report of a running backup, as the main thread pays for it: the model takes
// the report, and at the end of the event loop's turn the values computed from the state
// are computed again and each view reading a value that changed reads it once more. The
// model holds a large backup's state: the years of a library of many assets spread over
// twenty years, a long history of runs of this backup, a preview and the recent photos.
//
//   orrery-progress-report [--dir DIR] [--assets 100000] [--history 1000] [--reports 2000]
//
// Target: at most 0.2 ms median per report.
#include "bench/support/BenchModel.h"
#include "bench/support/Measure.h"

#include "LarkspurKit/AppContext.h"
#include "Orrery/model/BackupModel.h"
#include "testing/model/ModelProbe.h"

#include <QCoreApplication>
#include <QMetaMethod>
#include <QMetaProperty>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <map>
#include <utility>

using namespace orrery;
using namespace orrery::bench;
namespace fs = std::filesystem;

namespace {

const std::string backupId = "6B1F0C2E-8D41-4E7A-9A3B-2C5D7E9F1A3B";
// yearBoxes and report both span firstYear to firstYear + years - 1, here 2006 to 2025, so the
// years a report counts are the ones the model was given boxes for.
constexpr int64_t years = 20;
constexpr int64_t firstYear = 2006;

// Stands in for the windows' bindings: reads every property of the hub and its controllers
// again each time its change signal fires.
class Views : public QObject {
    Q_OBJECT

public:
    // The connections are made here, so changes announced before construction are not counted.
    explicit Views(BackupModel& model) {
        for (QObject* object : std::initializer_list<QObject*>{&model, model.library(), model.drive(), model.photos(),
                                                                model.files(), model.checking(), model.scheduling(),
                                                                model.notices()})
            watch(*object);
    }
    int64_t reads = 0;

public slots:
    // One slot serves the watched signals: the sender and its signal index together lead back to
    // the property. Both are known only while a signal is being delivered, so a direct call finds
    // nothing and returns.
    void changed() {
        const auto found = properties_.find({sender(), senderSignalIndex()});
        if (found == properties_.end()) return;
        // Reading runs the property's getter, which is the cost a binding would add to the report
        // being timed.
        const QVariant value = found->second.read(sender());
        reads += value.isValid() ? 1 : 0;
    }

private:
    void watch(QObject& object) {
        const QMetaObject* meta = object.metaObject();
        // The slot is found by its signature as text, so renaming changed() or giving it a
        // parameter must be matched here. connect gets a QMetaMethod because the notify signals
        // are known only at run time.
        const QMetaMethod slot = metaObject()->method(metaObject()->indexOfSlot("changed()"));
        // Starting at propertyOffset leaves out inherited properties, such as QObject's
        // objectName.
        for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
            const QMetaProperty property = meta->property(i);
            if (!property.hasNotifySignal()) continue;
            properties_.emplace(std::pair{static_cast<QObject*>(&object), property.notifySignalIndex()}, property);
            QObject::connect(&object, property.notifySignal(), this, slot);
        }
    }
    std::map<std::pair<QObject*, int>, QMetaProperty> properties_;
};

// Newest year first, with the assets spread evenly and the remainder dropped: 100000 assets give
// 5000 a year, 110 give 5 a year and 100 in total.
std::vector<YearBox> yearBoxes(int64_t assets) {
    std::vector<YearBox> boxes;
    for (int64_t year = firstYear + years - 1; year >= firstYear; --year)
        boxes.push_back(YearBox{.year = year, .items = assets / years, .done = 0, .copying = assets / years});
    return boxes;
}

// Newest first and one hour apart, so 1000 entries reach back 999 hours from `last`. Copied equals
// planned in each; entries 0, 7, 14 and so on copied nothing.
std::vector<HistoryEntry> runs(int64_t count, larkspur::Date last) {
    std::vector<HistoryEntry> entries;
    for (int64_t i = 0; i < count; ++i)
        entries.push_back(HistoryEntry{.id = "RUN-" + std::to_string(i),
                                       .date = last.adding(-3600.0 * static_cast<double>(i)),
                                       .backupId = backupId,
                                       .drive = "Photos Drive",
                                       .copied = i % 7,
                                       .planned = i % 7});
    return entries;
}

// The report `sequence` of a run copying `assets` files of 3 MB.
RunProgress report(int64_t sequence, int64_t assets) {
    RunProgress progress{.sequence = sequence,
                         .phase = RunProgress::Phase::copying,
                         .filesDone = sequence,
                         .filesTotal = assets,
                         .bytesDone = sequence * 3'000'000,
                         .bytesTotal = assets * 3'000'000,
                         .current = "IMG_" + std::to_string(sequence) + ".HEIC"};
    // Integer division keeps a year's count still for 20 reports at a time: 0 up to report 19,
    // then 1 from 20 to 39. The file and byte counts change with each report.
    for (int64_t year = firstYear; year < firstYear + years; ++year) progress.landedByYear[year] = sequence / years;
    // The newest twelve at most, oldest first: report 3 lists ASSET-1 to ASSET-3, report 15 lists
    // ASSET-4 to ASSET-15.
    for (int64_t i = std::max<int64_t>(1, sequence - 11); i <= sequence; ++i)
        progress.recent.push_back("ASSET-" + std::to_string(i));
    return progress;
}

double percentile(std::vector<double> values, double at) {
    std::sort(values.begin(), values.end());
    return values[static_cast<size_t>(at * static_cast<double>(values.size() - 1))];
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    try {
        const Arguments args = Arguments::parse(argc, argv);
        const int64_t assets = sizeArgument(args.get("assets").value_or("100000"));
        const int64_t history = sizeArgument(args.get("history").value_or("1000"));
        const int64_t reports = sizeArgument(args.get("reports").value_or("2000"));
        // Fewer assets than years would leave the year boxes at zero, and more reports than assets
        // would take filesDone past filesTotal.
        if (assets < years || reports < 10 || reports > assets)
            throw std::invalid_argument("give at least 20 assets, and from 10 reports to as many as assets");

        const fs::path work = workFolder(args.get("dir"));
        const fs::path here = work / "progress-report";
        removeOwn(work, here);
        const fs::path home = here / "home";
        fs::create_directories(home);
        ::setenv("HOME", home.c_str(), 1);
        ::setenv("XDG_DATA_HOME", (home / ".local/share").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
        ::setenv("XDG_CACHE_HOME", (home / ".cache").c_str(), 1);
        // Made only after the variables above are set, so that folders derived from HOME or the
        // XDG variables lie under the benchmark's own folder.
        auto context = larkspur::AppContext::make("org.example.orrery.bench", larkspur::AccentPair::orrery,
                                                  larkspur::OwnerConfig(), {"orrery-progress-report"}, false);
        const fs::path backup = here / "drive/Photos";
        fs::create_directories(backup);
        context->defaults().set("destination", backup.string());

        BackupModel model(context, nullptr, modelServices(home.string()));
        ModelProbe seed(model);
        const larkspur::Date start = larkspur::Date::now();
        seed.setBackupRef(BackupModel::BackupRef{.path = backup.string(), .id = backupId});
        seed.setAccess(LivePhotoSource::Access::allowed);
        seed.setDriveUse(DriveUse::usable());
        seed.setCounts(LibraryCounts{.photos = assets - assets / 10, .videos = assets / 10, .albums = 200});
        model.library()->showYears(yearBoxes(assets));
        seed.setHistory(runs(history, start));
        model.drive()->setLastBackup(BackupModel::LastBackup{.date = start.adding(-86400), .added = 12});
        std::vector<std::string> recent;
        for (int i = 0; i < 12; ++i) recent.push_back("STORED-" + std::to_string(i));
        model.library()->showRecent(recent);
        // Lets the announcements of the seeding run out before the views connect; otherwise they
        // would add to the reads and to the first report's cost.
        QCoreApplication::processEvents();
        Views views(model);

        std::vector<double> costs;
        for (int64_t sequence = 1; sequence <= reports; ++sequence) {
            // Built before the clock starts, so that making its strings and map is not counted.
            const RunProgress next = report(sequence, assets);
            const double begin = now();
            model.photos()->arrived(next);
            // The announcements put off to the end of the turn are delivered here, so this call
            // must stay inside the timed stretch.
            QCoreApplication::processEvents();
            costs.push_back(now() - begin);
        }
        if (model.status()->driveHistory().size() != history)
            throw std::runtime_error("the history the views read is not the seeded one");
        const double median = percentile(costs, 0.5);
        const double slow = percentile(costs, 0.95);

        std::printf("\nProgress report (the main thread's cost of one report and its turn's announcement, with %lld "
                    "assets over %lld years and %lld history entries; %lld reports, %lld property reads)\n",
                    static_cast<long long>(assets), static_cast<long long>(years), static_cast<long long>(history),
                    static_cast<long long>(reports), static_cast<long long>(views.reads));
        header("Progress report targets", "95th percentile");
        // In seconds, so this is 0.2 ms. Only the median decides between exit status 0 and 1; an
        // exception gives 2.
        const bool met = median <= 0.0002;
        row("one report", secondsText(median), secondsText(slow), std::nullopt, "at most 0.2 ms median", met);
        removeOwn(work, here);
        return met ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "orrery-progress-report: %s\n", e.what());
        return 2;
    }
}

#include "progress-report.moc"
