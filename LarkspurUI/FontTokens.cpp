#include "LarkspurUI/FontTokens.h"

#include <QFontDatabase>

namespace larkspur::ui {

QString kitFontFamily() {
    static const QString family = [] {
        QString name;
        for (const char* file : {":/Larkspur/UI/fonts/DejaVuSans.ttf", ":/Larkspur/UI/fonts/DejaVuSans-Bold.ttf"}) {
            const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(file));
            if (id >= 0 && name.isEmpty()) name = QFontDatabase::applicationFontFamilies(id).value(0);
        }
        return name.isEmpty() ? QStringLiteral("DejaVu Sans") : name;
    }();
    return family;
}

QString kitMonoFamily() {
    static const QString family = [] {
        const int id = QFontDatabase::addApplicationFont(QStringLiteral(":/Larkspur/UI/fonts/DejaVuSansMono.ttf"));
        const QString name = id >= 0 ? QFontDatabase::applicationFontFamilies(id).value(0) : QString();
        return name.isEmpty() ? QStringLiteral("DejaVu Sans Mono") : name;
    }();
    return family;
}

QFont toQFont(const FontToken& token) {
    // Rounded tokens take the same face: the bundled family has no rounded design.
    QFont font(kitFontFamily());
    // Qt sizes text in points of 1/72 inch at 96 device-independent pixels per inch.
    font.setPointSizeF(token.size * 72.0 / 96.0);
    font.setWeight(static_cast<QFont::Weight>(token.cssWeight()));
    return font;
}

}  // namespace larkspur::ui
