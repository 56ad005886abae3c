/*
 * Keeps which file sources are ticked and refused, whether a files run is on, and its last report;
 * later changes to these pass through four small setters that publish them. Questions that touch a
 * source's disk become closures over copies of this state, run on a worker, and their answers are
 * taken in on the main thread. The looks fill here_ and folders_, from which the offered sources,
 * the comparison with the destination and the taking of a folder as it is are worked out. Until
 * setDestination is called there is no destination, so ticking a source is checked against none.
 */
#include "Orrery/model/FilesRun.h"

#include "Orrery/runtime/Weakly.h"
#include "Orrery/model/ModelFacts.h"

#include "LarkspurKit/UserDefaults.h"
#include "Orrery/model/Destination.h"
#include "Orrery/model/FolderVolumes.h"
#include "Orrery/model/ModelRules.h"
#include "Orrery/model/ModelValues.h"
#include "Orrery/model/Published.h"
#include "OrreryCore/texts/WordsHistory.h"
#include "OrreryCore/texts/WordsKey.h"
#include "drive-and-files/VolumeFacts.h"

#include <tuple>

namespace orrery::hub {

namespace {

QStringList names(const auto& list) {
    QStringList names;
    names.reserve(static_cast<qsizetype>(list.size()));
    for (const std::string& name : list) names.push_back(QString::fromStdString(name));
    return names;
}

}  // namespace

// look_ is built from needs_, not from the parameter, which has been moved from by then; needs_ is
// declared first and so is ready.
FilesRun::FilesRun(Needs needs, QObject* parent)
    : QObject(parent),
      needs_(std::move(needs)),
      look_(needs_.services, nullptr) {
    // With nothing stored, no source is ticked. The set is filled directly, without a signal.
    const auto stored = needs_.defaults.texts("fileSources").value_or(std::vector<std::string>{});
    sources_ = std::set<std::string>(stored.begin(), stored.end());
    lookAgain();
}

// Works in three steps: the folders and their look functions are gathered here, the lambda asks
// the disks, and the function it returns stores the answers. The worker's part uses its own copies
// and only hands `this` on to that last step.
void FilesRun::lookAgain() {
    // Every source's folder, ticked or not: one on a disk that stalls must hold a worker,
    // never the main thread.
    std::vector<std::tuple<std::string, Path, std::function<FolderVolumes::Standing()>,
                           std::function<std::optional<FolderVolumes::Place>()>>>
        folders;
    for (const char* name : sourceNames) {
        const auto folder = needs_.sourceFolder ? needs_.sourceFolder(name) : std::nullopt;
        if (folder)
            folders.emplace_back(name, *folder, needs_.volumes.standingLook(*folder), needs_.volumes.placeLook(*folder));
    }
    look_.look([this, around = needs_.services.surroundings, folders = std::move(folders)]() -> DiskLook::Apply {
        std::set<std::string> here;
        for (const char* name : sourceNames)
            if (around->fileSourceHere(name)) here.insert(name);
        std::map<std::string, FolderSeen> seen;
        for (const auto& [name, folder, standing, place] : folders) {
            // The folder asked about is kept beside its real path, so that realSources can tell an
            // answer about another folder from one that still applies.
            seen[name] = FolderSeen{.standing = standing(),
                                    .place = place(),
                                    .folder = folder,
                                    .real = VolumeFacts::realFolder(folder.string())};
        }
        return [this, here = std::move(here), seen = std::move(seen)]() mutable {
            // Compared before here_ is overwritten. The signal is for the offered sources, which
            // depend on here_ and not on folders_.
            const bool changed = here != here_;
            here_ = std::move(here);
            folders_ = std::move(seen);
            if (changed) emit fileSourcesChanged();
        };
    });
}

std::vector<std::string> FilesRun::offeredSources() const {
    std::vector<std::string> offered;
    for (const char* name : sourceNames) {
        // A ticked source stays on offer when its folder is gone, since otherwise the user could
        // not untick it.
        if (here_.contains(name) || sources_.contains(name)) offered.emplace_back(name);
    }
    return offered;
}

std::optional<FilesRun::Path> FilesRun::destinationFolder() const {
    if (!drive_) return std::nullopt;
    return drive_->destination();
}

std::optional<std::string> FilesRun::backupId() const {
    if (!drive_) return std::nullopt;
    return drive_->backupId();
}

bool FilesRun::idle() const { return needs_.rules.activity() == Activity::idle; }

// Answers a reason only when the tick itself is turned down. A source that proves unreadable is
// still ticked, and shows up in the refused ones once the worker has answered.
std::optional<std::string> FilesRun::setFileSource(const std::string& name, bool on) {
    auto refused = refused_;
    const auto destination = destinationFolder();
    // Only a new tick is checked: a source already ticked passes through even if it shares the
    // destination's folder.
    if (on && !sources_.contains(name) && destination && drive_ &&
        sharedAmong(drive_->realFolder(), realSources({name}))) {
        // Ticked, each run would copy the backup into itself.
        refused.insert(name);
        if (refused != refused_) setRefused(std::move(refused));
        return Words::key::filesHoldsBackup(Words::fileSourceName(name));
    }
    auto sources = sources_;
    // Asked while sources_ is still the old set: after setSources a new tick could not be told
    // from a repeated one.
    if (on && !sources_.contains(name)) takeAsItIs(name);
    if (on) {
        sources.insert(name);
    } else {
        sources.erase(name);
        refused.erase(name);
    }
    setSources(std::move(sources));
    // A set iterates in ascending order: the stored array is sorted.
    needs_.defaults.set("fileSources", std::vector<std::string>(sources_.begin(), sources_.end()));
    if (refused != refused_) setRefused(std::move(refused));
    // Whether the folder can be listed is asked where the looks are made: a Documents folder
    // on a disk that stalls holds a worker, never the main thread.
    if (on) {
        if (auto made = source(name)) {
            // The job shares ownership of the source, so the source lives until it has been asked.
            // Handles are kept by name, so ticking Desktop leaves the question about Documents in
            // place.
            readable_[name] = needs_.services.lookWorkers()->start(
                [made](std::stop_token) { return made->canRead(); },
                weakly(this, [name](FilesRun& run, bool readable) {
                    // Unticked meanwhile: it is refused no more.
                    if (!run.sources_.contains(name)) return;
                    // Read afresh, since the refusals may have changed while the worker was
                    // asking.
                    auto refused = run.refused_;
                    if (readable) refused.erase(name);
                    else refused.insert(name);
                    if (refused != run.refused_) run.setRefused(std::move(refused));
                }));
        }
    }
    return std::nullopt;
}

void FilesRun::setFileSource(const QString& name, bool on) { setFileSource(name.toStdString(), on); }

std::optional<std::string> FilesRun::sharedSource(const Path& folder, const std::set<std::string>& among) const {
    // Resolves the folder's links on the calling thread; where its disk may stall, run
    // sharedSourceLook on a worker instead.
    return sharedSourceLook(among)(folder);
}

std::function<std::optional<std::string>()> FilesRun::sharedSourceLook(const Path& folder) const {
    return [look = sharedSourceLook(), folder] { return look(folder); };
}

std::function<std::optional<std::string>(const FilesRun::Path&)> FilesRun::sharedSourceLook() const {
    return sharedSourceLook(sources_);
}

std::function<std::optional<std::string>(const FilesRun::Path&)> FilesRun::sharedSourceLook(
    const std::set<std::string>& among) const {
    // The sources as their own looks found them: only the folder's disk is read.
    return [sources = realSources(among)](const Path& folder) -> std::optional<std::string> {
        return sharedAmong(VolumeFacts::realFolder(folder.string()), sources);
    };
}

std::vector<std::pair<std::string, FilesRun::Path>> FilesRun::realSources(const std::set<std::string>& among) const {
    std::vector<std::pair<std::string, Path>> real;
    if (!needs_.sourceFolder) return real;
    for (const char* name : sourceNames) {
        if (!among.contains(name)) continue;
        const auto source = needs_.sourceFolder(name);
        if (!source) continue;
        // Until its look has answered, the folder as written.
        const auto seen = folders_.find(name);
        // If the look saw /a/Documents and the source now reads /b/Documents, the old real path is
        // passed over and /b/Documents is used as written.
        if (seen != folders_.end() && seen->second.real && seen->second.folder == *source)
            real.emplace_back(name, *seen->second.real);
        else real.emplace_back(name, VolumeFacts::folderAsWritten(*source));
    }
    return real;
}

// The order of `sources` decides: with realSources' list, if Desktop and Documents both share the
// folder, Desktop is named.
std::optional<std::string> FilesRun::sharedAmong(const Path& real,
                                                 const std::vector<std::pair<std::string, Path>>& sources) {
    for (const auto& [name, source] : sources)
        if (VolumeFacts::sharesLibraryReal(real, source)) return name;
    return std::nullopt;
}

// Does nothing unless the last look was unsure of the folder, so a source without a look or with a
// settled one is left alone.
void FilesRun::takeAsItIs(const std::string& name) {
    const auto folder = needs_.sourceFolder ? needs_.sourceFolder(name) : std::nullopt;
    const auto seen = folders_.find(name);
    if (!folder || seen == folders_.end() || seen->second.standing != FolderVolumes::Standing::unsure) return;
    // Where the look found the folder: what lies there is read from now on.
    if (seen->second.place) needs_.volumes.found(*folder, *seen->second.place);
    // Set here too, so that a run started before the next look accepts the source.
    seen->second.standing = FolderVolumes::Standing::there;
}

FilesRun::Taken FilesRun::takeAsItIs(const Path& folder) {
    for (const std::string& name : sources_) {
        const auto read = needs_.sourceFolder ? needs_.sourceFolder(name) : std::nullopt;
        // Only the source's folder is normalised, and links are not resolved: `folder` must come
        // already normalised to match.
        if (!read || read->lexically_normal() != folder) continue;
        // As the last look at the folder found it.
        const auto seen = folders_.find(name);
        if (seen == folders_.end()) return Taken::there;
        switch (seen->second.standing) {
            case FolderVolumes::Standing::there: return Taken::there;
            case FolderVolumes::Standing::away: return Taken::empty;
            // Leaves the switch only; the source is then taken below.
            case FolderVolumes::Standing::unsure: break;
        }
        takeAsItIs(name);
        auto refused = refused_;
        if (refused.erase(name) == 1) setRefused(std::move(refused));
        return Taken::taken;
    }
    return Taken::unknown;
}

std::shared_ptr<FileSource> FilesRun::source(const std::string& name) const {
    return needs_.makeFileSource ? needs_.makeFileSource(name) : nullptr;
}

// Goes by sourceNames because the set sorts differently: it would give Desktop, Documents, iCloud
// Drive, while the copying order starts with iCloud Drive.
std::vector<std::shared_ptr<FileSource>> FilesRun::tickedSources() const {
    std::vector<std::shared_ptr<FileSource>> made;
    for (const char* name : sourceNames) {
        if (!sources_.contains(name)) continue;
        if (auto one = source(name)) made.push_back(std::move(one));
    }
    return made;
}

// The run's refusals are added to those already there. Running is cleared last, so whoever reacts
// to it finds the report and refusals in place.
void FilesRun::ended(const FilesDriver::Outcome& outcome) {
    setReport(outcome.total);
    auto refused = refused_;
    refused.insert(outcome.refused.begin(), outcome.refused.end());
    setRefused(std::move(refused));
    setRunning(false);
}

// The first asker counts: after a stop by the user, a later one with a name leaves stoppedBy_
// empty. Does nothing before the first run, which makes stop_.
void FilesRun::stop(std::optional<std::string> by) {
    if (!stop_) return;
    if (!stop_->isStopped()) stoppedBy_ = std::move(by);
    stop_->stop();
    // Stopped while its drive is opened: the run ends here, before it writes anything, and
    // the writer the open brings later is let go.
    if (const Ended ended = std::exchange(openingEnded_, nullptr)) endBeforeWriting(StopReason::user(), ended);
}

// Such refusals exist because setFileSource also refuses a source it declines to tick.
void FilesRun::forgetUntickedRefusals() {
    auto refused = refused_;
    std::erase_if(refused, [this](const std::string& name) { return !sources_.contains(name); });
    if (refused != refused_) setRefused(std::move(refused));
}

void FilesRun::goneMovedAside() {
    if (!report_) return;
    FilesReport report = *report_;
    report.gone = 0;
    setReport(std::move(report));
}

QStringList FilesRun::fileSourcesValue() const { return names(sources_); }
QStringList FilesRun::offeredSourcesValue() const { return names(offeredSources()); }
QStringList FilesRun::filesRefusedValue() const { return names(refused_); }
QVariant FilesRun::filesReportValue() const { return qml::toQml(report_); }

// The offered sources share this signal, as a tick can change them too.
void FilesRun::setSources(std::set<std::string> value) {
    publish(*this, sources_, std::move(value), &FilesRun::fileSourcesChanged, needs_.assigned);
}

void FilesRun::setRefused(std::set<std::string> value) {
    publish(*this, refused_, std::move(value), &FilesRun::filesRefusedChanged, needs_.assigned);
}

void FilesRun::setRunning(bool value) {
    publish(*this, running_, value, &FilesRun::filesRunningChanged, needs_.assigned);
}

void FilesRun::setReport(std::optional<FilesReport> value) {
    publish(*this, report_, std::move(value), &FilesRun::filesReportChanged, needs_.assigned);
}

// Hands out addresses, not copies: the facts follow later changes by themselves, but must not be
// read after this object is gone.
void FilesRun::fill(ModelFacts& facts) const {
    facts.fileSources = &sources_;
    facts.filesRefused = &refused_;
    facts.filesReport = &report_;
    facts.filesRunning = &running_;
}

}  // namespace orrery::hub
