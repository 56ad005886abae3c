#pragma once
// The flow layout in QML: `Wrap { spacing: 8; PillButton {...} PillButton {...} }` places
// its visible children left to right at their implicit sizes and starts a new line when
// the next would pass its width (WrapRule); the Repeaters that make them take no place.
// Its implicit width is that of one line; its implicit height that of the lines in its
// width, so a Wrap given no width keeps every child on one line.
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace orrery::views {

class Wrap : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal spacing READ spacing WRITE setSpacing NOTIFY spacingChanged)

public:
    explicit Wrap(QQuickItem* parent = nullptr);
    ~Wrap() override;

    qreal spacing() const { return spacing_; }
    void setSpacing(qreal spacing);

signals:
    void spacingChanged();

protected:
    void componentComplete() override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    // Measures the children again, sets the implicit size and places them.
    void relayout();
    std::vector<QQuickItem*> shownChildren() const;

    qreal spacing_ = 8;
    bool laying_ = false;
};

}  // namespace orrery::views
