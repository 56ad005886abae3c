// The application's glyph as a path, as the tray's template image, as a symbolic icon and
// as an item filled with the accent.
#include "Orrery/views/GlyphShape.h"

#include "LarkspurUI/KitImports.h"
#include "Orrery/views/tests/support/ViewsApplication.h"
#include "testing/ui/Screenshot.h"

#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSvgRenderer>

#include <gtest/gtest.h>

#include <memory>

namespace orrery::views::test {
namespace {

namespace shot = larkspur::ui::test;

// The path's subpaths split by where they lie: the cloud ends at 60 units (`cloudEnd`),
// the block starts below 63.
struct Split {
    QRectF cloud;
    QRectF block;
};
Split split(const QPainterPath& path, double cloudEnd) {
    Split parts;
    for (const QPolygonF& polygon : path.toSubpathPolygons()) {
        const QRectF bounds = polygon.boundingRect();
        (bounds.bottom() <= cloudEnd + 0.01 ? parts.cloud : parts.block) |= bounds;
    }
    return parts;
}

void expectNear(const QRectF& actual, const QRectF& expected, double within) {
    EXPECT_NEAR(actual.left(), expected.left(), within);
    EXPECT_NEAR(actual.top(), expected.top(), within);
    EXPECT_NEAR(actual.right(), expected.right(), within);
    EXPECT_NEAR(actual.bottom(), expected.bottom(), within);
}

// `path` filled in black into a transparent image of `size`.
QImage filled(const QPainterPath& path, QSize size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(path, Qt::black);
    return image;
}

int largestAlphaDifference(const QImage& a, const QImage& b) {
    int largest = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            largest = std::max(largest, std::abs(qAlpha(a.pixel(x, y)) - qAlpha(b.pixel(x, y))));
    return largest;
}

TEST(GlyphShape, TheCloudAndTheBlockAreTwoSeparatePartsHungFromTheTopLeftCorner) {
    struct Case {
        const char* name;
        QRectF rect;
        double unit;
    };
    for (const Case& c : {Case{"100 x 100", {0, 0, 100, 100}, 1}, Case{"200 x 100: the left half", {0, 0, 200, 100}, 1},
                          Case{"moved and halved", {10, 20, 50, 80}, 0.5}}) {
        SCOPED_TRACE(c.name);
        const QPainterPath path = GlyphShape::path(c.rect);
        const QPointF origin = c.rect.topLeft();
        const Split parts = split(path, origin.y() + 60 * c.unit);
        expectNear(parts.cloud, QRectF(origin + QPointF(8, 6) * c.unit, QSizeF(84, 54) * c.unit), 0.05);
        // The turned block's rounded corners keep it inside its sharp corners'
        // (35.6 to 68.4 across, 63.4 to 94.6 down), clear of the cloud.
        ASSERT_FALSE(parts.block.isEmpty());
        EXPECT_GT(parts.block.top(), origin.y() + 63 * c.unit);
        EXPECT_LT(parts.block.bottom(), origin.y() + 95 * c.unit);
        EXPECT_GT(parts.block.left(), origin.x() + 35.5 * c.unit);
        EXPECT_LT(parts.block.right(), origin.x() + 68.5 * c.unit);
        EXPECT_EQ(path.fillRule(), Qt::WindingFill);
    }
}

TEST(GlyphShape, AnEmptyRectangleGivesAnEmptyPathAndTheTemplateDrawsNothing) {
    EXPECT_TRUE(GlyphShape::path({}).isEmpty());
    EXPECT_TRUE(GlyphShape::path({4, 4, 0, 30}).isEmpty());

    QImage image(8, 8, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // 1 x 1 inset by 0.5 on every side is empty.
    EXPECT_TRUE(GlyphShape::templateImage(painter, QRectF(2, 2, 1, 1)));
    painter.end();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) ASSERT_EQ(qAlpha(image.pixel(x, y)), 0) << x << ", " << y;
}

TEST(GlyphShape, EvenOddAndNonZeroFillsDrawTheSamePicture) {
    QPainterPath path = GlyphShape::path({0, 0, 100, 100});
    const QImage nonZero = filled(path, {100, 100});
    path.setFillRule(Qt::OddEvenFill);
    const QImage evenOdd = filled(path, {100, 100});
    EXPECT_EQ(largestAlphaDifference(nonZero, evenOdd), 0);
}

TEST(GlyphShape, TheTrayImageIsABlackMaskInsetByHalfAPoint) {
    viewsApplication();
    const QImage image = GlyphShape::trayImage();
    ASSERT_EQ(image.size(), QSize(18, 18));
    EXPECT_EQ(image.text(QStringLiteral("mask")), QStringLiteral("true"));
    int covered = 0;
    for (int y = 0; y < 18; ++y) {
        for (int x = 0; x < 18; ++x) {
            const QRgb pixel = image.pixel(x, y);
            EXPECT_EQ(qRed(pixel) | qGreen(pixel) | qBlue(pixel), 0) << "black only, at " << x << ", " << y;
            if (qAlpha(pixel) > 128) ++covered;
        }
    }
    // The cloud hangs 0.5 + 6 x 0.17 points from the top: the first row stays clear.
    for (int x = 0; x < 18; ++x) EXPECT_EQ(qAlpha(image.pixel(x, 0)), 0) << x;
    EXPECT_GT(covered, 18 * 18 / 4);
    // At twice the pixels it is the same picture, finer.
    const QImage sharp = GlyphShape::trayImage(2);
    EXPECT_EQ(sharp.size(), QSize(36, 36));
    EXPECT_EQ(sharp.deviceIndependentSize(), QSizeF(18, 18));
    for (const QImage& drawn : {image, sharp}) {
        const QImage wide = drawn.scaled(180, 180, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        shot::save(wide, QStringLiteral("glyph"), drawn.width() == 18 ? QStringLiteral("tray-18") : QStringLiteral("tray-36"));
    }
}

TEST(GlyphShape, TheSymbolicIconDrawsTheSameGlyph) {
    viewsApplication();
    QSvgRenderer renderer(GlyphShape::symbolicSvg());
    ASSERT_TRUE(renderer.isValid());
    EXPECT_EQ(renderer.defaultSize(), QSize(16, 16));
    QImage drawn(100, 100, QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::transparent);
    QPainter painter(&drawn);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(0, 0, 100, 100));
    painter.end();
    // Its path is written to thousandths of a unit: at most an edge pixel's shade apart.
    EXPECT_LE(largestAlphaDifference(drawn, filled(GlyphShape::path({0, 0, 100, 100}), {100, 100})), 8);
}

// The item filled with the accent on the window backdrop, in a window of `size`.
constexpr const char* accentScene = R"(
import QtQuick
import Larkspur.UI
import Orrery.Views
Item {
    property bool dark
    Kit.appearance: dark ? Kit.Dark : Kit.Light
    Kit.offscreen: true
    Backdrop { anchors.fill: parent }
    GlyphShape {
        objectName: "glyph"
        anchors.fill: parent
        color: Kit.accentTop
        bottomColor: Kit.accentBottom
    }
}
)";

TEST(GlyphShape, AsAnItemItFillsTheGlyphWithTheAccentFromTopToBottom) {
    viewsApplication();
    QQmlEngine engine;
    larkspur::ui::addKitImports(engine);
    QQmlComponent component(&engine);
    component.setData(accentScene, QUrl(QStringLiteral("qrc:/test/GlyphScene.qml")));
    struct Picture {
        const char* name;
        QSize size;
    };
    for (const Picture& picture : {Picture{"glyph-18", {18, 18}}, Picture{"glyph-200x100", {200, 100}}}) {
        for (const bool dark : {true, false}) {
            SCOPED_TRACE(std::string(picture.name) + (dark ? " dark" : " light"));
            std::unique_ptr<QObject> made(component.createWithInitialProperties({{QStringLiteral("dark"), dark}}));
            auto* root = qobject_cast<QQuickItem*>(made.get());
            ASSERT_NE(root, nullptr) << component.errorString().toStdString();
            QQuickWindow window;
            root->setParentItem(window.contentItem());
            root->setSize(picture.size);
            window.resize(picture.size);
            window.show();
            const QImage image = shot::grab(window);
            shot::save(image, QStringLiteral("glyph"),
                       QStringLiteral("%1-%2").arg(QLatin1String(picture.name), dark ? "dark" : "light"));
            const auto* glyph = shot::findItem(*root, QStringLiteral("glyph"));
            ASSERT_NE(glyph, nullptr);
            const QColor top = glyph->property("color").value<QColor>();
            const QColor bottom = glyph->property("bottomColor").value<QColor>();
            EXPECT_NE(top, bottom);
            if (picture.size.height() < 100) continue;
            // The gradient runs down the item: the cloud near the top is nearly the upper
            // stop, the block near the bottom nearly the lower one; right of the glyph lies
            // the backdrop.
            const auto along = [&](double y) {
                const double f = y / picture.size.height();
                return QColor::fromRgbF(top.redF() * (1 - f) + bottom.redF() * f, top.greenF() * (1 - f) + bottom.greenF() * f,
                                        top.blueF() * (1 - f) + bottom.blueF() * f);
            };
            for (const QPointF at : {QPointF(51, 10), QPointF(30, 45), QPointF(52, 86)})
                EXPECT_TRUE(shot::sameColour(shot::probe(image, at), along(at.y()), 6)) << at.x() << ", " << at.y();
            EXPECT_FALSE(shot::sameColour(shot::probe(image, QPointF(150, 50)), along(50), 40));
        }
    }
}

}  // namespace
}  // namespace orrery::views::test
