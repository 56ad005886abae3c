#pragma once
// A line drawn just inside the outline of a rounded rectangle of the item's size (the
// stroke lies within the shape), coloured by a vertical gradient from `topColor` to
// `bottomColor`; give both the same colour for a plain line. The outlines of glass cards,
// pills, switches and chips. Decorative: it takes no input.
#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace larkspur::ui {

class InnerStroke : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double radius READ radius WRITE setRadius NOTIFY radiusChanged)
    Q_PROPERTY(double lineWidth READ lineWidth WRITE setLineWidth NOTIFY lineWidthChanged)
    Q_PROPERTY(QColor topColor READ topColor WRITE setTopColor NOTIFY topColorChanged)
    Q_PROPERTY(QColor bottomColor READ bottomColor WRITE setBottomColor NOTIFY bottomColorChanged)
public:
    explicit InnerStroke(QQuickItem* parent = nullptr);

    double radius() const { return radius_; }
    void setRadius(double radius);
    double lineWidth() const { return lineWidth_; }
    void setLineWidth(double width);
    QColor topColor() const { return top_; }
    void setTopColor(const QColor& colour);
    QColor bottomColor() const { return bottom_; }
    void setBottomColor(const QColor& colour);

    void paint(QPainter* painter) override;

signals:
    void radiusChanged();
    void lineWidthChanged();
    void topColorChanged();
    void bottomColorChanged();

private:
    double radius_ = 0;
    double lineWidth_ = 1;
    QColor top_ = Qt::transparent;
    QColor bottom_ = Qt::transparent;
};

}  // namespace larkspur::ui
