/*
 * Holds the state the windows show of a photos run and changes it as the run moves on. starting()
 * clears what the previous run left, arrived() turns each progress report into the percent, recent
 * strip and time left, and ended() replaces the progress with the report. The setters go through
 * publish, which also tells needs_.assigned, so that derived values follow. starting() has to come
 * before a run's first arrived(), since the percent and began_ carry over otherwise.
 */
#include "Orrery/model/PhotosRun.h"
#include "Orrery/model/ModelFacts.h"

#include "LarkspurKit/Uuid.h"
#include "Orrery/model/ModelValues.h"
#include "Orrery/model/Published.h"

#include <algorithm>

namespace orrery {

// `done` is held inside 0...total first; counting in integers keeps 29 of 100 at 29 where a
// fraction times 100 would land just below it, and the product is taken in 128 bits so that
// counts near the end of int64_t do not wrap.
int64_t wholePercent(int64_t done, int64_t total) {
    __extension__ using Wide = __int128;
    // Needs a total of at least 1: zero would divide by zero and a negative one would reverse the
    // clamp's bounds. With 2 of 3, 200 / 3 gives 66; a done above the total gives 100.
    done = std::clamp<int64_t>(done, 0, total);
    return static_cast<int64_t>(static_cast<Wide>(done) * 100 / total);
}

namespace hub {

namespace {

// The fewest seconds between two changes of the running run's recent strip.
constexpr double recentPace = 1.0;

}  // namespace

// The initializers read needs_, not the moved-from parameter, which works because needs_ is
// declared before the members made from it.
PhotosRun::PhotosRun(Needs needs, QObject* parent)
    : QObject(parent),
      needs_(std::move(needs)),
      settings_(std::make_shared<RunSettings>(needs_.services.surroundings->baseSettings(needs_.services.clock.now()))),
      runId_(larkspur::Uuid::make()) {}

PhotosRun::~PhotosRun() = default;

void PhotosRun::setProgress(std::optional<RunProgress> value) {
    publish(*this, progress_, std::move(value), &PhotosRun::progressChanged, needs_.assigned);
}

void PhotosRun::setReport(std::optional<RunReport> value) {
    // Clearing a report never held (a destination set at launch) leaves the history's word.
    if (value || report_) reportSet_ = true;
    publish(*this, report_, std::move(value), &PhotosRun::reportChanged, needs_.assigned);
}

void PhotosRun::setPaused(bool value) { publish(*this, paused_, value, &PhotosRun::pausedChanged, needs_.assigned); }
void PhotosRun::setStopping(bool value) {
    publish(*this, stopping_, value, &PhotosRun::stoppingChanged, needs_.assigned);
}
void PhotosRun::setShownPercent(int64_t value) {
    publish(*this, shownPercent_, value, &PhotosRun::shownPercentChanged, needs_.assigned);
}
void PhotosRun::setTimeLeft(std::optional<double> value) {
    publish(*this, timeLeft_, value, &PhotosRun::timeLeftChanged, needs_.assigned);
}
void PhotosRun::setRunRecent(std::vector<std::string> value) {
    publish(*this, runRecent_, std::move(value), &PhotosRun::runRecentChanged, needs_.assigned);
}

// With 1000 of 1000 bytes the result is 99 while copying and 100 once finishing. With neither
// total known it stays 0.
int64_t PhotosRun::percentShown(const RunProgress& progress) {
    int64_t percent = 0;
    if (progress.bytesTotal > 0) percent = wholePercent(progress.bytesDone, progress.bytesTotal);
    else if (progress.filesTotal > 0) percent = wholePercent(progress.filesDone, progress.filesTotal);
    // A full bar before the run has closed would promise more than is done.
    if (progress.phase != RunProgress::Phase::finishing) percent = std::min<int64_t>(percent, 99);
    return percent;
}

void PhotosRun::askedBy(NotchPlan::Origin origin) {
    publish(*this, origin_, origin, &PhotosRun::originChanged, needs_.assigned);
}

// The percent must return to 0 here because arrived() never lowers it. The empty progress makes
// the run visible before its first report, and resetting the estimator keeps the previous run's
// pace out of the new time left.
void PhotosRun::starting() {
    setReport(std::nullopt);
    setShownPercent(0);
    setPaused(false);
    setStopping(false);
    showPreview(std::nullopt);
    setProgress(RunProgress{});
    estimate_.reset();
    setTimeLeft(std::nullopt);
    began_ = false;
}

void PhotosRun::startsNone() {
    if (!driver_) emit startSettled(false);
}

void PhotosRun::arrived(const RunProgress& p) {
    // Drops late or repeated reports: with 5 held, 4 and 5 are ignored and 6 is taken. A held
    // sequence below 1 blocks nothing.
    if (progress_ && progress_->sequence >= 1 && progress_->sequence >= p.sequence) return;
    setProgress(p);
    const larkspur::Date now = needs_.services.clock.now();
    std::vector<std::string> ids(p.recent.rbegin(), p.recent.rend());
    // A change that comes too early is skipped, not queued; a later report brings the list again.
    // runRecentAt starts far in the past, so the first change passes at once.
    if (ids != runRecent_ && now.sinceReference - runRecentAt.sinceReference >= recentPace) {
        setRunRecent(std::move(ids));
        runRecentAt = now;
    }
    // The percent never falls within a run: if 40 is shown and a report works out at 38, it stays
    // at 40.
    setShownPercent(std::max(shownPercent_, percentShown(p)));
    if (p.phase == RunProgress::Phase::copying && !paused_) {
        setTimeLeft(estimate_.estimate(p.bytesDone, p.bytesTotal, now));
    } else {
        setTimeLeft(std::nullopt);
    }
    // The driver says it copies only once it has passed the checks that could refuse it.
    if (p.phase == RunProgress::Phase::copying && !began_) {
        // Set before the signal, so a slot that leads back here cannot send it twice.
        began_ = true;
        emit startSettled(true);
    }
}

// The progress goes before the report is set, so an observer of reportChanged no longer finds a
// run in progress.
void PhotosRun::ended(RunReport report) {
    setStopping(false);
    setRunRecent({});
    setProgress(std::nullopt);
    setTimeLeft(std::nullopt);
    setReport(std::move(report));
}

void PhotosRun::showPreview(std::optional<RunPreview> preview) {
    publish(*this, preview_, std::move(preview), &PhotosRun::previewChanged, needs_.assigned);
}
void PhotosRun::showPlan(std::optional<RunPreview> plan) {
    publish(*this, lastPlan_, std::move(plan), &PhotosRun::lastPlanChanged, needs_.assigned);
}
void PhotosRun::showExportFailed(bool failed) {
    publish(*this, exportFailed_, failed, &PhotosRun::exportFailedChanged, needs_.assigned);
}

void PhotosRun::dismissReport(const QVariant& value) {
    if (!qml::isNone(value)) return logFailure("report was refused: a window may only clear the report");
    clearReport();
}

// Each read converts the current state anew, and an absent optional reaches QML as undefined.
QVariant PhotosRun::progressValue() const { return qml::toQml(progress_); }
QVariant PhotosRun::reportValue() const { return qml::toQml(report_); }
QString PhotosRun::originValue() const { return qml::toQml(origin_).toString(); }
QVariant PhotosRun::previewValue() const { return qml::toQml(preview_); }
QVariant PhotosRun::lastPlanValue() const { return qml::toQml(lastPlan_); }
QVariant PhotosRun::timeLeftValue() const { return qml::toQml(timeLeft_); }
QVariant PhotosRun::runRecentValue() const { return qml::toQml(runRecent_); }

// Hands out addresses, not copies: the facts follow later assignments without another fill, and
// must not be read after this object is gone.
void PhotosRun::fill(ModelFacts& facts) const {
    facts.progress = &progress_;
    facts.report = &report_;
    facts.reportSet = &reportSet_;
    facts.paused = &paused_;
    facts.stopping = &stopping_;
    facts.shownPercent = &shownPercent_;
    facts.timeLeft = &timeLeft_;
    facts.preview = &preview_;
    facts.lastPlan = &lastPlan_;
    facts.exportFailed = &exportFailed_;
    facts.runRecent = &runRecent_;
    facts.settings = &settings_;
}

}  // namespace hub

}  // namespace orrery
