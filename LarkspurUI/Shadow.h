#pragma once
// A soft shadow under a rounded rectangle of the item's size, drawn from an image of the
// blurred shape (ShadowMask) so that it looks the same in the software and the GL scene
// graphs. Put it below the card it belongs to, at the card's place and size:
//   Shadow { anchors.fill: card; radius: Radius.card; color: Kit.accentTop; style: Shadow.Glow }
// The shadow reaches beyond the item by the blur; the item itself takes no input.
#include <QColor>
#include <QImage>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace larkspur::ui {

class Shadow : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY changed)
    Q_PROPERTY(double radius READ radius WRITE setRadius NOTIFY changed)
    Q_PROPERTY(Style style READ style WRITE setStyle NOTIFY changed)
public:
    // Lift: opacity 0.35, blur 8, 2 down. Glow: opacity 0.75, blur 16, centred. Card:
    // the colour as it is, blur 10, 3 down. Track, Knob and Chip: those of a switch's
    // track and knob and of a lit chip (ShadowStyle). Hover: the colour as it is, blur 10,
    // 4 down (HoverLift). Progress: a progress fill's glow. Halo and FocusHalo: a slider knob's.
    // Notice, UndoLine and Icon: those of the notice card, the undo line and a notice's icon.
    enum Style { Lift, Glow, Card, Track, Knob, Chip, Hover, Progress, Halo, FocusHalo, Notice, UndoLine, Icon };
    Q_ENUM(Style)

    explicit Shadow(QQuickItem* parent = nullptr);

    QColor color() const { return color_; }
    void setColor(const QColor& color);
    double radius() const { return radius_; }
    void setRadius(double radius);
    Style style() const { return style_; }
    void setStyle(Style style);

signals:
    void changed();

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData*) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    // The tinted shadow image for the current size and settings, made again only when
    // one of them changed; and the margin it has on each side, in points.
    const QImage& image(double devicePixelRatio, double& margin);

    QColor color_ = Qt::black;
    double radius_ = 0;
    Style style_ = Lift;
    QImage image_;
    QString imageKey_;
    bool imageChanged_ = true;
};

}  // namespace larkspur::ui
