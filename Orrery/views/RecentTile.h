#pragma once
// One photo of the recent strip: the image RecentThumbs has published for `asset`, filling
// the item (cut at the centre), inside a rectangle whose corners are rounded by `radius`.
// Draws nothing while there is no image. Decorative: it takes no input.
#include <QPointer>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace orrery::views {

class RecentThumbs;

class RecentTile : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(orrery::views::RecentThumbs* thumbs READ thumbs WRITE setThumbs NOTIFY thumbsChanged)
    Q_PROPERTY(QString asset READ asset WRITE setAsset NOTIFY assetChanged)
    Q_PROPERTY(double radius READ radius WRITE setRadius NOTIFY radiusChanged)
public:
    explicit RecentTile(QQuickItem* parent = nullptr);

    RecentThumbs* thumbs() const { return thumbs_.data(); }
    void setThumbs(RecentThumbs* thumbs);
    QString asset() const { return asset_; }
    void setAsset(const QString& asset);
    double radius() const { return radius_; }
    void setRadius(double radius);

    void paint(QPainter* painter) override;

signals:
    void thumbsChanged();
    void assetChanged();
    void radiusChanged();

private:
    QPointer<RecentThumbs> thumbs_;
    QString asset_;
    double radius_ = 8;
};

}  // namespace orrery::views
