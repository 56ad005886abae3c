#pragma once
// One layer of a piece of the hero drawing, painted: the cloud's united outline, the
// drive's rounded body (corner radius 8) or a disc, each filling its frame. The item
// reaches `overhang` points beyond the frame on every side, so that strokes and shadows
// are not cut off: anchor it to the frame with margins of -overhang.
//   Face: the face gradient (glint to card, top to bottom), the sheen (glint to clear, top
//         to centre) and, for the cloud, the accent's glow from below (`accentOpacity`).
//   Rim:  a 1-pt line in the rim gradient (the sheen's colours), then a 0.5-pt line in
//         `cardStroke`: along the cloud's outline, just inside the drive's.
//   Shadow: the frame's shape blurred by `shadowBlur` in `shadowColor`, `shadowY` lower.
// Decorative: it takes no input.
#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace orrery::views {

class SceneShape : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Shape shape READ shape WRITE setShape NOTIFY changed)
    Q_PROPERTY(Part part READ part WRITE setPart NOTIFY changed)
    Q_PROPERTY(QColor glint READ glint WRITE setGlint NOTIFY changed)
    Q_PROPERTY(QColor card READ card WRITE setCard NOTIFY changed)
    Q_PROPERTY(QColor cardStroke READ cardStroke WRITE setCardStroke NOTIFY changed)
    Q_PROPERTY(QColor accent READ accent WRITE setAccent NOTIFY changed)
    Q_PROPERTY(double accentOpacity READ accentOpacity WRITE setAccentOpacity NOTIFY changed)
    Q_PROPERTY(QColor shadowColor READ shadowColor WRITE setShadowColor NOTIFY changed)
    Q_PROPERTY(double shadowBlur READ shadowBlur WRITE setShadowBlur NOTIFY changed)
    Q_PROPERTY(double shadowY READ shadowY WRITE setShadowY NOTIFY changed)
    Q_PROPERTY(double overhang READ overhang CONSTANT)
public:
    enum Shape { Cloud, Drive, Disc };
    Q_ENUM(Shape)
    enum Part { Face, Rim, Shadow };
    Q_ENUM(Part)

    explicit SceneShape(QQuickItem* parent = nullptr);

    Shape shape() const { return shape_; }
    void setShape(Shape shape) { set(shape_, shape); }
    Part part() const { return part_; }
    void setPart(Part part) { set(part_, part); }
    QColor glint() const { return glint_; }
    void setGlint(const QColor& colour) { set(glint_, colour); }
    QColor card() const { return card_; }
    void setCard(const QColor& colour) { set(card_, colour); }
    QColor cardStroke() const { return cardStroke_; }
    void setCardStroke(const QColor& colour) { set(cardStroke_, colour); }
    QColor accent() const { return accent_; }
    void setAccent(const QColor& colour) { set(accent_, colour); }
    double accentOpacity() const { return accentOpacity_; }
    void setAccentOpacity(double opacity) { set(accentOpacity_, opacity); }
    QColor shadowColor() const { return shadowColor_; }
    void setShadowColor(const QColor& colour) { set(shadowColor_, colour); }
    double shadowBlur() const { return shadowBlur_; }
    void setShadowBlur(double blur) { set(shadowBlur_, blur); }
    double shadowY() const { return shadowY_; }
    void setShadowY(double y) { set(shadowY_, y); }
    static double overhang() { return 12; }

    void paint(QPainter* painter) override;

signals:
    void changed();

private:
    template <class T>
    void set(T& field, const T& value) {
        if (field == value) return;
        field = value;
        emit changed();
    }
    // The outline in the item's coordinates, the frame inset by the overhang.
    QPainterPath outline(double inset = 0) const;
    void paintFace(QPainter& painter) const;
    void paintRim(QPainter& painter) const;
    void paintShadow(QPainter& painter) const;

    Shape shape_ = Cloud;
    Part part_ = Face;
    QColor glint_ = Qt::white;
    QColor card_ = Qt::white;
    QColor cardStroke_ = Qt::transparent;
    QColor accent_ = Qt::transparent;
    double accentOpacity_ = 0;
    QColor shadowColor_ = Qt::transparent;
    double shadowBlur_ = 6;
    double shadowY_ = 3;
};

}  // namespace orrery::views
