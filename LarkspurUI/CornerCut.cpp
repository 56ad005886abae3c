#include "LarkspurUI/CornerCut.h"

#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>
#include <QSGGeometryNode>
#include <QSGMaterial>
#include <QSGMaterialShader>
#include <QSGRenderNode>
#include <QSGRendererInterface>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numbers>
#include <utility>

namespace larkspur::ui {
namespace {

// The width of the antialiased band along each arc, in item units: the coverage of the cut
// rises from nothing half of it inside the arc to full half of it outside.
constexpr double fringe = 1;
constexpr int segmentsPerCorner = 16;

double clamped(double radius, const QSizeF& size) {
    return std::clamp(radius, 0.0, std::min(size.width(), size.height()) / 2);
}

// Software renderer: the corners filled with the painter's destination-out mode, which
// keeps the destination only where the fill does not cover it. The renderer hands its
// painter over through the renderer interface, the one that draws the window or, for a
// layer or a grab, the image being drawn.
class PaintedCut final : public QSGRenderNode {
public:
    explicit PaintedCut(QQuickWindow* window) : window_(window) {}

    void set(const QSizeF& size, double radius) {
        bounds_ = QRectF(QPointF(0, 0), size);
        corners_ = QPainterPath();
        corners_.setFillRule(Qt::OddEvenFill);
        corners_.addRect(bounds_);
        corners_.addRoundedRect(bounds_, radius, radius);
        markDirty(QSGNode::DirtyMaterial);
    }

    StateFlags changedStates() const override { return {}; }
    RenderingFlags flags() const override { return BoundedRectRendering; }
    QRectF rect() const override { return bounds_; }

    void render(const RenderState* state) override {
        auto* painter = static_cast<QPainter*>(
            window_->rendererInterface()->getResource(window_, QSGRendererInterface::PainterResource));
        if (painter == nullptr) return;
        painter->save();
        if (const QRegion* clip = state->clipRegion(); clip != nullptr && !clip->isEmpty())
            painter->setClipRegion(*clip, Qt::ReplaceClip);  // before the transform, in device units
        painter->setTransform(matrix()->toTransform());
        painter->setOpacity(1);
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setCompositionMode(QPainter::CompositionMode_DestinationOut);
        painter->fillPath(corners_, Qt::black);
        painter->restore();
    }

private:
    QQuickWindow* window_;
    QRectF bounds_;
    QPainterPath corners_;
};

// Hardware renderers: the corners as triangles whose vertex alpha is the cut's coverage,
// blended with the factors (zero, one minus source alpha), so that the destination keeps
// (1 - coverage) of itself. The shaders are the kit's own (shaders/cornercut.*, compiled
// by qsb at build time; their one uniform is the matrix). The item's opacity is never
// applied: fading the panel must not weaken the cut.
class CutShader final : public QSGMaterialShader {
public:
    CutShader() {
        setShaderFileName(VertexStage, QStringLiteral(":/Larkspur/UI/shaders/cornercut.vert.qsb"));
        setShaderFileName(FragmentStage, QStringLiteral(":/Larkspur/UI/shaders/cornercut.frag.qsb"));
        setFlag(UpdatesGraphicsPipelineState);
    }

    bool updateUniformData(RenderState& state, QSGMaterial*, QSGMaterial*) override {
        if (!state.isMatrixDirty()) return false;
        QByteArray* buffer = state.uniformData();
        constexpr qsizetype matrixBytes = 16 * sizeof(float);
        if (buffer->size() < matrixBytes) return false;
        std::memcpy(buffer->data(), state.combinedMatrix().constData(), matrixBytes);
        return true;
    }

    bool updateGraphicsPipelineState(RenderState&, GraphicsPipelineState* state, QSGMaterial*, QSGMaterial*) override {
        state->blendEnable = true;
        state->srcColor = GraphicsPipelineState::Zero;
        state->dstColor = GraphicsPipelineState::OneMinusSrcAlpha;
        return true;
    }
};

class CutMaterial final : public QSGMaterial {
public:
    CutMaterial() { setFlag(Blending); }
    QSGMaterialType* type() const override {
        static QSGMaterialType type;
        return &type;
    }
    QSGMaterialShader* createShader(QSGRendererInterface::RenderMode) const override { return new CutShader; }
    int compare(const QSGMaterial*) const override { return 0; }
};

class DrawnCut final : public QSGGeometryNode {
public:
    DrawnCut() : geometry_(QSGGeometry::defaultAttributes_ColoredPoint2D(), 0) {
        geometry_.setDrawingMode(QSGGeometry::DrawTriangles);
        setGeometry(&geometry_);
        setMaterial(&material_);
    }

    void set(const QSizeF& size, double radius) {
        // Per corner and segment of its arc: a triangle from the corner's point to the
        // arc's outer edge (full coverage), and two across the antialiased band.
        constexpr int perSegment = 9;
        geometry_.allocate(radius > 0 ? 4 * segmentsPerCorner * perSegment : 0);
        auto* vertex = geometry_.vertexDataAsColoredPoint2D();
        // Coverage 1 or 0; the blending reads only the alpha.
        const auto triangle = [&vertex](std::array<std::pair<QPointF, bool>, 3> corners) {
            for (const auto& [at, covered] : corners)
                vertex++->set(float(at.x()), float(at.y()), 0, 0, 0, covered ? 255 : 0);
        };
        const double w = size.width();
        const double h = size.height();
        struct Corner {
            QPointF point;
            QPointF centre;
            double from;  // the arc's first angle, y downwards
        };
        constexpr double quarter = std::numbers::pi / 2;
        const std::array<Corner, 4> corners{{{{0, 0}, {radius, radius}, 2 * quarter},
                                             {{w, 0}, {w - radius, radius}, 3 * quarter},
                                             {{w, h}, {w - radius, h - radius}, 0},
                                             {{0, h}, {radius, h - radius}, quarter}}};
        if (radius > 0)
            for (const Corner& corner : corners) {
                const auto at = [&](int step, double distance) {
                    const double angle = corner.from + quarter * step / segmentsPerCorner;
                    return corner.centre + QPointF(std::cos(angle), std::sin(angle)) * distance;
                };
                for (int step = 0; step < segmentsPerCorner; ++step) {
                    const QPointF inner0 = at(step, radius - fringe / 2);
                    const QPointF inner1 = at(step + 1, radius - fringe / 2);
                    const QPointF outer0 = at(step, radius + fringe / 2);
                    const QPointF outer1 = at(step + 1, radius + fringe / 2);
                    triangle({{{corner.point, true}, {outer0, true}, {outer1, true}}});
                    triangle({{{inner0, false}, {outer0, true}, {outer1, true}}});
                    triangle({{{inner0, false}, {outer1, true}, {inner1, false}}});
                }
            }
        markDirty(QSGNode::DirtyGeometry);
    }

private:
    QSGGeometry geometry_;
    CutMaterial material_;
};

}  // namespace

CornerCut::CornerCut(QQuickItem* parent) : QQuickItem(parent) {
    setFlag(ItemHasContents);
    connect(this, &QQuickItem::widthChanged, this, &QQuickItem::update);
    connect(this, &QQuickItem::heightChanged, this, &QQuickItem::update);
}

void CornerCut::setRadius(double radius) {
    if (radius == radius_) return;
    radius_ = radius;
    update();
}

QSGNode* CornerCut::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
    const QSizeF bounds = size();
    const double radius = clamped(radius_, bounds);
    if (window()->rendererInterface()->graphicsApi() == QSGRendererInterface::Software) {
        auto* node = old != nullptr ? static_cast<PaintedCut*>(old) : new PaintedCut(window());
        node->set(bounds, radius);
        return node;
    }
    auto* node = old != nullptr ? static_cast<DrawnCut*>(old) : new DrawnCut;
    node->set(bounds, radius);
    return node;
}

}  // namespace larkspur::ui
