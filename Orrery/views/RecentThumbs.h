#pragma once
// The recent strip's thumbnails: one loader per strip over the model's thumbnail source,
// and which photos show in the strip's width. Placed inside the strip and filling it:
//   RecentThumbs { id: thumbs; anchors.fill: parent; model: strip.model; ids: strip.ids
//                  shown: strip.windowShown || strip.Kit.offscreen; running: strip.running }
// The loader is made once, with the first model given, starting from the hub's
// `renderThumbs`; its requests run the hub's `thumbs` on the hub's workers, as the
// "image://thumbs" provider does, never on the main thread. A load starts when the item is
// made and again whenever the identifiers or `shown` change, and does nothing while `shown`
// is false. reset() forgets every image, as does leaving the window. RecentTile draws the
// images. Made by QML only.
#include "Orrery/views/BoundHub.h"
#include "Orrery/views/core/RecentStripRules.h"
#include "Orrery/views/core/ThumbLoader.h"

#include <QImage>
#include <QPointer>
#include <QQuickItem>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace orrery::views {

class RecentThumbs : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    // A BackupModel.
    Q_PROPERTY(QObject* model READ model WRITE setModel NOTIFY modelChanged)
    Q_PROPERTY(QStringList ids READ ids WRITE setIds NOTIFY idsChanged)
    Q_PROPERTY(bool shown READ shown WRITE setShown NOTIFY shownChanged)
    Q_PROPERTY(bool running READ running WRITE setRunning NOTIFY runningChanged)
    // The identifiers with an image that fit the width, in the order of `ids`.
    Q_PROPERTY(QStringList shownIds READ shownIds NOTIFY shownIdsChanged)
    Q_PROPERTY(QString title READ title NOTIFY runningChanged)
    // Empty when no tile shows.
    Q_PROPERTY(QString accessibleLabel READ accessibleLabel NOTIFY shownIdsChanged)
public:
    using Loader = ThumbLoader<QImage>;

    explicit RecentThumbs(QQuickItem* parent = nullptr);
    ~RecentThumbs() override;

    QObject* model() const;
    void setModel(QObject* model);
    QStringList ids() const { return ids_; }
    void setIds(const QStringList& ids);
    bool shown() const { return shown_; }
    void setShown(bool shown);
    bool running() const { return running_; }
    void setRunning(bool running);
    QStringList shownIds() const { return shownIds_; }
    QString title() const;
    QString accessibleLabel() const;

    // The published image of `id`; a null image when there is none.
    QImage image(const QString& id) const;
    // The loader, none before a model is given.
    const std::shared_ptr<Loader>& loader() const { return loader_; }

    Q_INVOKABLE void reset();

signals:
    void modelChanged();
    void idsChanged();
    void shownChanged();
    void runningChanged();
    void shownIdsChanged();
    // The images were replaced.
    void published();

protected:
    void componentComplete() override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    // Starts a load when the identifiers or `shown` changed since the last start.
    void restart();
    void updateShownIds();

    BoundHub model_;
    QStringList ids_;
    bool shown_ = false;
    bool running_ = false;
    QStringList shownIds_;
    bool complete_ = false;
    std::optional<recentStrip::Load> started_;
    std::shared_ptr<Loader> loader_;
};

}  // namespace orrery::views
