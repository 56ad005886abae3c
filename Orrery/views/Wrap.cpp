#include "Orrery/views/Wrap.h"

#include "Orrery/views/core/WrapRule.h"

namespace orrery::views {

Wrap::Wrap(QQuickItem* parent) : QQuickItem(parent) {}

Wrap::~Wrap() {
    // The children outlive this part of the item and report becoming hidden as they go.
    for (QQuickItem* child : childItems()) disconnect(child, nullptr, this, nullptr);
}

void Wrap::setSpacing(qreal spacing) {
    if (spacing == spacing_) return;
    spacing_ = spacing;
    emit spacingChanged();
    relayout();
}

void Wrap::componentComplete() {
    QQuickItem::componentComplete();
    relayout();
}

void Wrap::itemChange(ItemChange change, const ItemChangeData& value) {
    QQuickItem::itemChange(change, value);
    if (change == ItemChildAddedChange) {
        QQuickItem* child = value.item;
        connect(child, &QQuickItem::implicitWidthChanged, this, &Wrap::relayout);
        connect(child, &QQuickItem::implicitHeightChanged, this, &Wrap::relayout);
        connect(child, &QQuickItem::visibleChanged, this, &Wrap::relayout);
        relayout();
    } else if (change == ItemChildRemovedChange) {
        disconnect(value.item, nullptr, this, nullptr);
        relayout();
    }
}

void Wrap::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.width() != oldGeometry.width()) relayout();
}

std::vector<QQuickItem*> Wrap::shownChildren() const {
    std::vector<QQuickItem*> shown;
    // A Repeater is the maker of children, not one of them.
    for (QQuickItem* child : childItems())
        if (child->isVisible() && !child->inherits("QQuickRepeater")) shown.push_back(child);
    return shown;
}

void Wrap::relayout() {
    // Sizing a child or this item calls back here; the outer call finishes the work.
    if (laying_ || !isComponentComplete()) return;
    laying_ = true;
    const std::vector<QQuickItem*> children = shownChildren();
    std::vector<WrapRule::Size> sizes;
    sizes.reserve(children.size());
    for (QQuickItem* child : children)
        sizes.push_back(WrapRule::Size{.width = child->implicitWidth(), .height = child->implicitHeight()});
    setImplicitWidth(WrapRule::sizeThatFits(sizes, std::nullopt, spacing_).width);
    // Setting the implicit width may have set the width (when none was given): read it after.
    setImplicitHeight(WrapRule::sizeThatFits(sizes, width(), spacing_).height);
    const std::vector<WrapRule::Point> placed = WrapRule::place(sizes, width(), spacing_);
    for (std::size_t i = 0; i < children.size(); ++i) {
        children[i]->setPosition(QPointF(placed[i].x, placed[i].y));
        children[i]->setSize(QSizeF(sizes[i].width, sizes[i].height));
    }
    laying_ = false;
}

}  // namespace orrery::views
