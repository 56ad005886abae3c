/*
 * Carries calls from QML over to the std::string based rules and texts, and their results back.
 * fit() hands measure() to ToolRowFit as its ruler, so the count of titles follows the font set up
 * there.
 */
#include "LarkspurUI/ToolRowRules.h"

#include "LarkspurKit/Copy.h"
#include "LarkspurUI/FontTokens.h"

#include <QFontMetricsF>

namespace larkspur::ui {
namespace {

std::vector<std::string> texts(const QStringList& list) {
    std::vector<std::string> made;
    made.reserve(list.size());
    for (const QString& text : list) made.push_back(text.toStdString());
    return made;
}

}  // namespace

double ToolRowRules::measure(const std::string& title) {
    // Built on the first call and then kept, which needs the QGuiApplication to exist by then.
    static const QFontMetricsF metrics([] {
        QFont font = toQFont(FontToken::medium12);
        font.setWeight(QFont::DemiBold);
        return font;
    }());
    return metrics.horizontalAdvance(QString::fromStdString(title));
}

QString ToolRowRules::more() const { return QString::fromStdString(Copy::Tools::more()); }

int ToolRowRules::fit(const QStringList& tools, const QStringList& pinned, double width) const {
    return int(ToolRowFit::fit(texts(tools), texts(pinned), width, &ToolRowRules::measure));
}

QString ToolRowRules::list(const QStringList& titles) const {
    return QString::fromStdString(Copy::Tools::holds(texts(titles)));
}

}  // namespace larkspur::ui
