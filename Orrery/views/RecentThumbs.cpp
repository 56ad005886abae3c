/*
 * Decides which photos of the strip have an image and fit its width, and has the missing ones
 * loaded. Property changes lead to restart(), which asks the loader for images, and to
 * updateShownIds(), which works out the visible identifiers. The loader answers through its
 * `published` callback, which renews that list and then signals the tiles. A load needs both a
 * bound model and a completed component, in either order.
 */
#include "Orrery/views/RecentThumbs.h"

#include "Orrery/model/Concerns.h"
#include "Orrery/model/WindowAids.h"
#include "Orrery/runtime/MainScheduler.h"
#include "Orrery/runtime/Workers.h"
#include "Orrery/views/ThumbProvider.h"

namespace orrery::views {
namespace {

std::vector<std::string> standard(const QStringList& list) {
    std::vector<std::string> values;
    values.reserve(static_cast<std::size_t>(list.size()));
    for (const QString& value : list) values.push_back(value.toStdString());
    return values;
}

// A loader over the hub's thumbnail source, its workers, its main thread and its clock.
std::shared_ptr<RecentThumbs::Loader> makeLoader(const hub::WindowAids& aids) {
    using Loader = RecentThumbs::Loader;
    // Thumbnails that give no image are left out, so each identifier in `start` has something to
    // draw.
    Loader::Images start;
    for (const auto& [id, thumb] : aids.renderThumbs) {
        QImage image = squareThumb(thumb, static_cast<int>(Loader::pixels));
        if (!image.isNull()) start.emplace(id, std::move(image));
    }
    // The captures copy their parts out of `aids`, because the functions run after this one has
    // returned and must not hold its reference.
    Loader::Thumbs thumbs = [workers = aids.workers, source = aids.thumbs](const std::string& id, int64_t pixels,
                                                                               Loader::Answer answer) {
        // The first function fetches and squares the thumbnail, with the stop token handed on to
        // the source; the second receives its result.
        workers->start(
            [source, id, pixels](std::stop_token stop) {
                return squareThumb(source(id, pixels, stop), static_cast<int>(pixels));
            },
            [answer = std::move(answer)](QImage image) {
                // A null image is passed on as no value, so the loader need not know how QImage
                // marks a failure.
                answer(image.isNull() ? std::nullopt : std::optional<QImage>(std::move(image)));
            });
    };
    Loader::Post post = [scheduler = aids.scheduler](std::move_only_function<void()> task) {
        scheduler->post(std::move(task));
    };
    return Loader::make(std::move(start), std::move(thumbs), aids.steady, std::move(post));
}

}  // namespace

RecentThumbs::RecentThumbs(QQuickItem* parent) : QQuickItem(parent) {
    setAcceptedMouseButtons(Qt::NoButton);
    setAcceptHoverEvents(false);
}

RecentThumbs::~RecentThumbs() {
    // The loader is shared and can outlive the strip, while its callback holds `this`; clearing it
    // keeps a late result from reaching a destroyed item.
    if (loader_) loader_->published = nullptr;
}

QObject* RecentThumbs::model() const { return model_.object(); }

void RecentThumbs::setModel(QObject* model) {
    // The loader stays that of the first model, as long as the strip lives.
    if (loader_ || model == nullptr) return;
    // A refused model leaves no loader behind, so a later one can still be taken.
    if (!model_.bind(model)) return;
    loader_ = makeLoader(model_.concerns()->aids);
    loader_->published = [this] {
        // Renewed before the signal, so that handlers of published() already find the new list.
        updateShownIds();
        emit published();
    };
    emit modelChanged();
    // Images the loader starts with can show at once, without waiting for a load.
    updateShownIds();
    restart();
}

void RecentThumbs::setIds(const QStringList& ids) {
    if (ids == ids_) return;
    ids_ = ids;
    emit idsChanged();
    updateShownIds();
    restart();
}

void RecentThumbs::setShown(bool shown) {
    if (shown == shown_) return;
    shown_ = shown;
    emit shownChanged();
    restart();
}

void RecentThumbs::setRunning(bool running) {
    if (running == running_) return;
    running_ = running;
    // Only the title depends on this value, so neither a load nor a new list follows.
    emit runningChanged();
}

QString RecentThumbs::title() const { return QString::fromStdString(recentStrip::title(running_)); }

QString RecentThumbs::accessibleLabel() const {
    return QString::fromStdString(recentStrip::accessibleLabel(shownIds_.size()));
}

QImage RecentThumbs::image(const QString& id) const {
    if (!loader_) return {};
    const auto found = loader_->images().find(id.toStdString());
    return found == loader_->images().end() ? QImage() : found->second;
}

void RecentThumbs::reset() {
    if (loader_) loader_->reset();
}

void RecentThumbs::componentComplete() {
    QQuickItem::componentComplete();
    complete_ = true;
    updateShownIds();
    restart();
}

void RecentThumbs::itemChange(ItemChange change, const ItemChangeData& value) {
    QQuickItem::itemChange(change, value);
    // Out of every window: out of the view tree, and no image is kept for it.
    if (change == ItemSceneChange && value.window == nullptr) reset();
}

void RecentThumbs::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // The slot count comes from the width alone; a new height or position changes nothing in the
    // list.
    if (newGeometry.width() != oldGeometry.width()) updateShownIds();
}

void RecentThumbs::restart() {
    // QML sets the properties one after another while it makes the item. Waiting for completion
    // turns them into one load with the final values.
    if (!complete_ || !loader_) return;
    recentStrip::Load load{.ids = standard(ids_), .shown = shown_};
    if (started_ == load) return;
    // Recorded even when nothing is loaded, so that showing again counts as a change. With the
    // same identifiers shown, hidden and shown, the hidden step stores shown = false; the last
    // step differs from it and loads again.
    started_ = load;
    if (load.shown) loader_->load(load.ids);
}

void RecentThumbs::updateShownIds() {
    QStringList shown;
    if (loader_) {
        const Loader::Images& images = loader_->images();
        for (const std::string& id : recentStrip::shownIds(
                 standard(ids_), [&](const std::string& each) { return images.contains(each); },
                 recentStrip::slotCount(width())))
            shown << QString::fromStdString(id);
    }
    // Newly published images often leave the list as it was; bindings on it are then not
    // disturbed.
    if (shown == shownIds_) return;
    shownIds_ = shown;
    emit shownIdsChanged();
}

}  // namespace orrery::views
