#pragma once
// Cuts away what was drawn before it, in the same window, outside a rounded rectangle of
// its own size: the corners beyond the arcs of `radius` become transparent, with an
// antialiased edge along each arc. Placed over an item's content (and under its border),
// it clips that content to the rounded outline. Qt Quick's own clip is rectangular, and
// the software renderer knows no other, so the cut erases instead of clipping: it needs a
// translucent window and nothing drawn under the corners that should stay.
//
// Under the software renderer it paints the corners with the painter's destination-out
// mode; under the hardware renderers it draws them with blending that keeps only the part
// of the destination the corners do not cover. The item's opacity does not weaken the cut
// (a half-faded panel still has clear corners); its scale and position do move it.
//
// Reading it back: only an image with an alpha channel shows the cut corners as clear.
// The offscreen platform's window image has none, and neither has the software renderer's
// grab of an item that its content covers opaquely (nothing transparent is ever drawn into
// it): there the cut corners read as opaque black. A window on X11 with a translucent
// format shows them clear, under either renderer.
#include <QQuickItem>

namespace larkspur::ui {

class CornerCut : public QQuickItem {
    Q_OBJECT
public:
    explicit CornerCut(QQuickItem* parent = nullptr);

    double radius() const { return radius_; }
    void setRadius(double radius);

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;

private:
    double radius_ = 0;
};

}  // namespace larkspur::ui
