#include "Orrery/model/PhotosRun.h"

#include "Orrery/model/ModelValues.h"

#include <algorithm>

namespace orrery {

// `done` is held inside 0...total first; counting in integers keeps 29 of 100 at 29 where a
// fraction times 100 would land just below it, and the product is taken in 128 bits so that
// counts near the end of int64_t do not wrap.
int64_t wholePercent(int64_t done, int64_t total) {
    __extension__ using Wide = __int128;
    done = std::clamp<int64_t>(done, 0, total);
    return static_cast<int64_t>(static_cast<Wide>(done) * 100 / total);
}

namespace hub {

namespace {

// The fewest seconds between two changes of the running run's recent strip.
constexpr double recentPace = 1.0;

}  // namespace

PhotosRun::PhotosRun(Needs needs, QObject* parent) : QObject(parent), needs_(std::move(needs)) {}

template <class T>
void PhotosRun::publish(T& field, T value, void (PhotosRun::*changed)()) {
    field = std::move(value);
    emit(this->*changed)();
    needs_.assigned();
}

void PhotosRun::setProgress(std::optional<RunProgress> value) {
    publish(progress_, std::move(value), &PhotosRun::progressChanged);
}

void PhotosRun::setReport(std::optional<RunReport> value) {
    // Clearing a report never held (a destination set at launch) leaves the history's word.
    if (value || report_) reportSet_ = true;
    publish(report_, std::move(value), &PhotosRun::reportChanged);
}

void PhotosRun::setPaused(bool value) { publish(paused_, value, &PhotosRun::pausedChanged); }
void PhotosRun::setOrigin(NotchPlan::Origin value) { publish(origin_, value, &PhotosRun::originChanged); }
void PhotosRun::setShownPercent(int64_t value) { publish(shownPercent_, value, &PhotosRun::shownPercentChanged); }
void PhotosRun::setPreview(std::optional<RunPreview> value) {
    publish(preview_, std::move(value), &PhotosRun::previewChanged);
}
void PhotosRun::setLastPlan(std::optional<RunPreview> value) {
    publish(lastPlan_, std::move(value), &PhotosRun::lastPlanChanged);
}
void PhotosRun::setTimeLeft(std::optional<double> value) { publish(timeLeft_, value, &PhotosRun::timeLeftChanged); }
void PhotosRun::setRunRecent(std::vector<std::string> value) {
    publish(runRecent_, std::move(value), &PhotosRun::runRecentChanged);
}
void PhotosRun::setExportFailed(bool value) { publish(exportFailed_, value, &PhotosRun::exportFailedChanged); }

int64_t PhotosRun::percentShown(const RunProgress& progress) {
    int64_t percent = 0;
    if (progress.bytesTotal > 0) percent = wholePercent(progress.bytesDone, progress.bytesTotal);
    else if (progress.filesTotal > 0) percent = wholePercent(progress.filesDone, progress.filesTotal);
    // A full bar before the run has closed would promise more than is done.
    if (progress.phase != RunProgress::Phase::finishing) percent = std::min<int64_t>(percent, 99);
    return percent;
}

void PhotosRun::askedBy(NotchPlan::Origin origin) { setOrigin(origin); }

void PhotosRun::starting() {
    setReport(std::nullopt);
    setShownPercent(0);
    setPaused(false);
    setPreview(std::nullopt);
    setProgress(RunProgress{});
    estimate_.reset();
    setTimeLeft(std::nullopt);
}

void PhotosRun::arrived(const RunProgress& p) {
    if (progress_ && progress_->sequence >= 1 && progress_->sequence >= p.sequence) return;
    setProgress(p);
    const larkspur::Date now = needs_.clock.now();
    std::vector<std::string> ids(p.recent.rbegin(), p.recent.rend());
    if (ids != runRecent_ && now.sinceReference - recentAt_.sinceReference >= recentPace) {
        setRunRecent(std::move(ids));
        recentAt_ = now;
    }
    setShownPercent(std::max(shownPercent_, percentShown(p)));
    if (p.phase == RunProgress::Phase::copying && !paused_) {
        setTimeLeft(estimate_.estimate(p.bytesDone, p.bytesTotal, now));
    } else {
        setTimeLeft(std::nullopt);
    }
}

void PhotosRun::pause(bool paused) {
    setPaused(paused);
    // The estimate starts again from the next report after a resume.
    estimate_.reset();
    setTimeLeft(std::nullopt);
}

void PhotosRun::ended(RunReport report) {
    setRunRecent({});
    setProgress(std::nullopt);
    setTimeLeft(std::nullopt);
    setReport(std::move(report));
}

void PhotosRun::showPreview(std::optional<RunPreview> preview) { setPreview(std::move(preview)); }
void PhotosRun::showPlan(std::optional<RunPreview> plan) { setLastPlan(std::move(plan)); }
void PhotosRun::showExportFailed(bool failed) { setExportFailed(failed); }

void PhotosRun::dismissReport(const QVariant& value) {
    if (!qml::isNone(value)) return needs_.refused("report", "a window may only clear the report");
    clearReport();
}

QVariant PhotosRun::progressValue() const { return qml::toQml(progress_); }
QVariant PhotosRun::reportValue() const { return qml::toQml(report_); }
QString PhotosRun::originValue() const { return qml::toQml(origin_).toString(); }
QVariant PhotosRun::previewValue() const { return qml::toQml(preview_); }
QVariant PhotosRun::lastPlanValue() const { return qml::toQml(lastPlan_); }
QVariant PhotosRun::timeLeftValue() const { return qml::toQml(timeLeft_); }
QVariant PhotosRun::runRecentValue() const { return qml::toQml(runRecent_); }

}  // namespace hub
}  // namespace orrery
