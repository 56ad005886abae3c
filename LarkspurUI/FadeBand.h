#pragma once
// The band of an EdgeFade in one drawing: the part of the window backdrop that lies under
// the band (its vertical gradient between the two window tones and the accent's radial
// glow, as Backdrop draws them), faded by one gradient mask from clear at one edge to
// opaque at `edge`. It is painted into an image only when one of its values changes; a
// frame then copies that image, however the content under the band scrolls.
//
// The backdrop's values come from QML (EdgeFade): the size of the backdrop's whole area,
// where the band's top-left corner lies in it (`origin`), the two tones and the glow
// colour with their opacities applied, the glow's centre in the area and its radii.
#include <QColor>
#include <QPointF>
#include <QQuickPaintedItem>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>

namespace larkspur::ui {

class FadeBand : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QSizeF areaSize MEMBER areaSize_ NOTIFY changed)
    Q_PROPERTY(QPointF origin MEMBER origin_ NOTIFY changed)
    Q_PROPERTY(QColor topColor MEMBER topColor_ NOTIFY changed)
    Q_PROPERTY(QColor bottomColor MEMBER bottomColor_ NOTIFY changed)
    Q_PROPERTY(QColor glowColor MEMBER glowColor_ NOTIFY changed)
    Q_PROPERTY(QPointF glowCentre MEMBER glowCentre_ NOTIFY changed)
    Q_PROPERTY(double glowStartRadius MEMBER glowStartRadius_ NOTIFY changed)
    Q_PROPERTY(double glowEndRadius MEMBER glowEndRadius_ NOTIFY changed)
    // Qt.BottomEdge, Qt.LeftEdge or Qt.RightEdge: where the band is opaque.
    Q_PROPERTY(int edge MEMBER edge_ NOTIFY changed)
public:
    explicit FadeBand(QQuickItem* parent = nullptr);

    void paint(QPainter* painter) override;

signals:
    void changed();

private:
    QSizeF areaSize_;
    QPointF origin_;
    QColor topColor_;
    QColor bottomColor_;
    QColor glowColor_;
    QPointF glowCentre_;
    double glowStartRadius_ = 0;
    double glowEndRadius_ = 0;
    int edge_ = Qt::BottomEdge;
};

}  // namespace larkspur::ui
