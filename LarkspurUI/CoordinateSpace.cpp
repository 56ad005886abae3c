/*
 * Keeps a process-wide table from names to items and measures one item's frame in another's
 * coordinates. CoordinateSpace edits the table and then emits the shared changed signal; each
 * SpaceFrame answers by looking its space up again, renewing its connections and measuring. Moves
 * and resizes go straight to measure, while changes to the parent chain go through rewatch.
 */
#include "LarkspurUI/CoordinateSpace.h"

#include <QHash>
#include <QList>

namespace larkspur::ui {

namespace {

// The named items, the newest last under each name.
QHash<QString, QList<QPointer<QQuickItem>>>& names() {
    static QHash<QString, QList<QPointer<QQuickItem>>> named;
    return named;
}

// Drops dead entries along with the item's own. That matters in the destructor, where item_ may
// already read null because its item is being destroyed.
void give(const QString& name, QQuickItem* item) {
    auto found = names().find(name);
    if (found == names().end()) return;
    found->removeIf([item](const QPointer<QQuickItem>& named) { return named.isNull() || named == item; });
    if (found->isEmpty()) names().erase(found);
}

}  // namespace

CoordinateSpaces& CoordinateSpaces::shared() {
    static CoordinateSpaces spaces;
    return spaces;
}

CoordinateSpace::CoordinateSpace(QObject* attachee) : QObject(attachee), item_(qobject_cast<QQuickItem*>(attachee)) {}

CoordinateSpace::~CoordinateSpace() {
    if (name_.isEmpty()) return;
    // The item is going (attached objects die with it): its name is free again.
    give(name_, item_);
    emit CoordinateSpaces::shared().changed();
}

void CoordinateSpace::setName(const QString& name) {
    if (name == name_) return;
    if (!name_.isEmpty()) give(name_, item_);
    name_ = name;
    if (!name_.isEmpty() && item_) names()[name_].append(item_);
    emit nameChanged();
    emit CoordinateSpaces::shared().changed();
}

QQuickItem* CoordinateSpace::find(const QString& name) {
    const auto found = names().constFind(name);
    if (found == names().constEnd()) return nullptr;
    // Searches from the newest: if A and then B take a name, B is found, and A again once B gives
    // it up.
    for (auto named = found->crbegin(); named != found->crend(); ++named)
        if (!named->isNull()) return *named;
    return nullptr;
}

SpaceFrame::SpaceFrame(QObject* parent) : QObject(parent) {
    // A space may be named after the frame asks for it; this signal makes the frame look again.
    connect(&CoordinateSpaces::shared(), &CoordinateSpaces::changed, this, &SpaceFrame::rewatch);
}

void SpaceFrame::setItem(QQuickItem* item) {
    if (item == item_) return;
    item_ = item;
    emit itemChanged();
    rewatch();
}

void SpaceFrame::setSpace(const QString& space) {
    if (space == space_) return;
    space_ = space;
    emit spaceChanged();
    rewatch();
}

// Covers the ancestors too, since a move of any of them can shift the item against the space
// without changing the item's own x or y. Ancestors common to both chains are connected twice, and
// measure ignores the repeat.
void SpaceFrame::watchChain(QQuickItem* item) {
    for (QQuickItem* step = item; step; step = step->parentItem()) {
        for (auto signal : {&QQuickItem::xChanged, &QQuickItem::yChanged, &QQuickItem::widthChanged,
                            &QQuickItem::heightChanged})
            watched_.push_back(connect(step, signal, this, &SpaceFrame::measure));
        // A new parent changes the chain to watch.
        watched_.push_back(connect(step, &QQuickItem::parentChanged, this, &SpaceFrame::rewatch, Qt::QueuedConnection));
        // Queued, so that the chain is walked again after the item is gone, not in the middle of
        // its destruction.
        watched_.push_back(connect(step, &QObject::destroyed, this, &SpaceFrame::rewatch, Qt::QueuedConnection));
    }
}

void SpaceFrame::rewatch() {
    // Old connections go first, or each rewatch would add another set.
    for (const auto& connection : watched_) disconnect(connection);
    watched_.clear();
    if (item_) watchChain(item_);
    if (QQuickItem* space = space_.isEmpty() ? nullptr : CoordinateSpace::find(space_)) watchChain(space);
    measure();
}

void SpaceFrame::measure() {
    QQuickItem* space = space_.isEmpty() ? nullptr : CoordinateSpace::find(space_);
    // The window must exist as well as match, since two items outside any window would both give
    // null and compare equal.
    const bool valid = item_ && space && item_->window() && item_->window() == space->window();
    const QRectF frame = valid ? item_->mapRectToItem(space, QRectF(0, 0, item_->width(), item_->height())) : QRectF();
    // An invalid frame is an empty rectangle, so validity is compared too: a real frame may be
    // just as empty.
    if (valid == valid_ && frame == frame_) return;
    valid_ = valid;
    frame_ = frame;
    emit frameChanged();
}

}  // namespace larkspur::ui
