#include "LarkspurUI/Grows.h"

#include "LarkspurUI/Kit.h"

#include <QHash>
#include <QQuickWindow>
#include <QtQml/qqml.h>

namespace larkspur::ui {
namespace {

// What a space knows of one key: its source, while it is there, and its last frame.
struct Source {
    const Grows* owner = nullptr;
    QRectF frame;
    bool left = false;
};

using Registry = QHash<QString, QHash<QString, Source>>;

Registry& registry() {
    static Registry spaces;
    return spaces;
}

QString keyText(const QVariant& key) { return key.toString(); }

// The entry `owner` holds as the source of its key in its space, if it holds it still.
Source* ownedEntry(const Grows* owner, const QString& space, const QVariant& key) {
    auto& sources = registry()[space];
    auto found = sources.find(keyText(key));
    return found != sources.end() && found->owner == owner ? &*found : nullptr;
}

}  // namespace

Grows::Grows(QObject* attachee) : QObject(attachee), item_(qobject_cast<QQuickItem*>(attachee)) {
    grow_.setStartValue(0.0);
    grow_.setEndValue(1.0);
    connect(&grow_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) { play(value.toDouble()); });
    connect(&grow_, &QAbstractAnimation::stateChanged, this, &Grows::growingChanged);
    connect(&grow_, &QAbstractAnimation::finished, this, [this] { play(1); });
    if (!item_) return;
    transform_ = new FrameTransform(item_, this);
    connect(item_, &QQuickItem::visibleChanged, this, &Grows::seenChanged);
    connect(item_, &QQuickItem::windowChanged, this, [this](QQuickWindow* window) {
        if (window) {
            connect(window, &QWindow::visibleChanged, this, &Grows::seenChanged, Qt::UniqueConnection);
            // A source keeps its frame fresh, so that it is known when it goes.
            connect(window, &QQuickWindow::afterAnimating, this, &Grows::remember, Qt::UniqueConnection);
        }
        seenChanged();
    });
    // The key and space are set after the attached object is made.
    QMetaObject::invokeMethod(
        this,
        [this] {
            ready_ = true;
            seenChanged();
        },
        Qt::QueuedConnection);
}

Grows::~Grows() {
    // Destroyed with its item: a source leaves with the frame it last had.
    if (!isSource_ || !present_) return;
    if (Source* own = ownedEntry(this, space_, key_)) {
        own->owner = nullptr;
        own->left = true;
    }
}

void Grows::setKey(const QVariant& key) {
    if (key == key_) return;
    leave();
    key_ = key;
    emit keyChanged();
    seenChanged();
}

void Grows::setSpace(const QString& space) {
    if (space == space_) return;
    leave();
    space_ = space;
    emit spaceChanged();
    seenChanged();
}

void Grows::setIsSource(bool isSource) {
    if (isSource == isSource_) return;
    leave();
    isSource_ = isSource;
    emit isSourceChanged();
    seenChanged();
}

void Grows::setAnimation(const AnimValue& animation) {
    if (animation == animation_) return;
    animation_ = animation;
    emit animationChanged();
}

bool Grows::seen() const {
    return ready_ && item_ && item_->isVisible() && item_->window() && item_->window()->isVisible() && key_.isValid();
}

void Grows::seenChanged() {
    if (!seen()) return leave();
    if (present_) return;
    // The source may leave in the same change, after this item arrived: look for it once
    // the change is complete, before the next frame is drawn.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (seen() && !present_) arrive();
        },
        Qt::QueuedConnection);
}

void Grows::arrive() {
    present_ = true;
    auto& sources = registry()[space_];
    const QString key = keyText(key_);
    auto found = sources.find(key);
    const bool fromSource = found != sources.end() && found->left && found->owner != this;
    const QRectF from = fromSource ? found->frame : QRectF();
    if (fromSource) sources.erase(found);
    if (isSource_) sources.insert(key, {.owner = this, .frame = frame(), .left = false});

    auto* kit = qobject_cast<Kit*>(qmlAttachedPropertiesObject<Kit>(item_, true));
    const bool reduce = kit && kit->reduceMotion();
    if (!fromSource || reduce || animation_.none()) return;
    from_ = from;
    to_ = frame();
    if (to_.isEmpty()) return;
    grow_.stop();
    grow_.setDuration(animation_.milliseconds());
    grow_.setEasingCurve(animation_.easing());
    play(0);
    grow_.start();
}

void Grows::leave() {
    if (!present_) return;
    present_ = false;
    grow_.stop();
    play(1);
    if (!isSource_) return;
    Source* own = ownedEntry(this, space_, key_);
    if (!own) return;
    if (item_ && item_->window()) own->frame = frame();
    own->owner = nullptr;
    own->left = true;
}

void Grows::remember() {
    if (!isSource_ || !present_) return;
    if (Source* own = ownedEntry(this, space_, key_)) own->frame = frame();
}

QRectF Grows::frame() const {
    // Its place in its parent, so that its own grow does not count.
    if (!item_) return {};
    const QRectF own(item_->position(), item_->size());
    QQuickItem* parent = item_->parentItem();
    return parent ? parent->mapRectToScene(own) : own;
}

void Grows::play(double progress) {
    if (!transform_) return;
    if (progress >= 1 || to_.isEmpty()) return transform_->set({}, {1, 1});
    const auto mix = [progress](double a, double b) { return a + (b - a) * progress; };
    const QRectF now(QPointF(mix(from_.x(), to_.x()), mix(from_.y(), to_.y())),
                     QSizeF(mix(from_.width(), to_.width()), mix(from_.height(), to_.height())));
    transform_->set(now.center() - to_.center(), {now.width() / to_.width(), now.height() / to_.height()});
}

}  // namespace larkspur::ui
