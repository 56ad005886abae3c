#include "LarkspurUI/CapsuleMask.h"

#include <algorithm>

namespace larkspur::ui {

void CapsuleMask::setItem(QQuickItem* item) {
    if (item == item_) return;
    item_ = item;
    emit itemChanged();
}

bool CapsuleMask::contains(const QPointF& point) const {
    if (item_ == nullptr) return false;
    const double width = item_->width();
    const double height = item_->height();
    const double radius = std::min(width, height) / 2;
    if (point.y() < 0 || point.y() > height || point.x() < 0 || point.x() > width) return false;
    // The nearest point of the capsule's middle line, then the distance from it.
    const double x = std::clamp(point.x(), radius, width - radius);
    const double dx = point.x() - x;
    const double dy = point.y() - height / 2;
    return dx * dx + dy * dy <= radius * radius;
}

}  // namespace larkspur::ui
