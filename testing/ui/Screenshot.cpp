#include "testing/ui/Screenshot.h"

#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <unordered_map>

namespace larkspur::ui::test {

std::filesystem::path screenshotFolder() { return std::filesystem::path(LARKSPUR_SCREENSHOTS_DIR); }

QImage grab(QQuickWindow& window) { return window.grabWindow(); }

std::filesystem::path save(const QImage& image, const QString& suite, const QString& state) {
    const auto folder = screenshotFolder() / suite.toStdString();
    std::filesystem::create_directories(folder);
    const auto path = folder / (state.toStdString() + ".png");
    if (!image.save(QString::fromStdString(path.string()), "PNG"))
        throw std::runtime_error("cannot write the screenshot " + path.string());
    return path;
}

testing::AssertionResult notBlank(const QImage& image) {
    if (image.isNull()) return testing::AssertionFailure() << "the image is empty";
    const QImage pixels = image.convertToFormat(QImage::Format_ARGB32);
    std::unordered_map<QRgb, qsizetype> counts;
    for (int y = 0; y < pixels.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x) ++counts[line[x]];
    }
    const qsizetype total = qsizetype(pixels.width()) * pixels.height();
    const qsizetype dominant = std::ranges::max_element(counts, {}, [](const auto& entry) { return entry.second; })->second;
    const double unlike = double(total - dominant) / double(total);
    if (counts.size() >= 16 && unlike >= 0.05) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "the image looks blank: " << counts.size() << " distinct colours, "
                                       << unlike * 100 << "% of pixels unlike the most common colour";
}

QColor probe(const QImage& image, QPointF point) {
    const double ratio = image.devicePixelRatio();
    return image.pixelColor(int(std::floor(point.x() * ratio)), int(std::floor(point.y() * ratio)));
}

QColor probe(const QImage& image, const QQuickItem& item) {
    return probe(image, item.mapToScene(QPointF(item.width() / 2, item.height() / 2)));
}

QQuickItem* findItem(QQuickItem& root, const QString& name) {
    if (root.objectName() == name) return &root;
    for (QQuickItem* child : root.childItems())
        if (QQuickItem* found = findItem(*child, name)) return found;
    return nullptr;
}

testing::AssertionResult sameColour(const QColor& actual, const QColor& expected, int tolerance) {
    const int channels[][2] = {{actual.red(), expected.red()},
                               {actual.green(), expected.green()},
                               {actual.blue(), expected.blue()},
                               {actual.alpha(), expected.alpha()}};
    for (const auto& channel : channels)
        if (std::abs(channel[0] - channel[1]) > tolerance)
            return testing::AssertionFailure() << actual.name(QColor::HexArgb).toStdString() << " is not "
                                               << expected.name(QColor::HexArgb).toStdString();
    return testing::AssertionSuccess();
}

QColor composed(const QColor& over, const QColor& under) {
    const double a = over.alphaF();
    const auto mix = [a](double top, double bottom) { return top * a + bottom * (1 - a); };
    return QColor::fromRgbF(float(mix(over.redF(), under.redF())), float(mix(over.greenF(), under.greenF())),
                            float(mix(over.blueF(), under.blueF())), 1.0f);
}

}  // namespace larkspur::ui::test
