#pragma once
// The type tokens in QML: `Fonts.body13` and the rest, each a font of the kit's bundled
// face (DejaVu Sans, loaded from the module's resources on first use), so that text
// measures the same on every machine. Its digits are all of one width.
#include "LarkspurUI/core/FontToken.h"

#include <QFont>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace larkspur::ui {

// The font of a token. A point of the tokens is one device-independent pixel.
QFont toQFont(const FontToken& token);

// The kit's font family, loading the bundled face on first use.
QString kitFontFamily();
// The kit's fixed-width family (DejaVu Sans Mono, bundled too), for text shown as it is.
QString kitMonoFamily();

class FontTokens : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Fonts)
    QML_SINGLETON
    Q_PROPERTY(QString family READ family CONSTANT)
    Q_PROPERTY(QString monoFamily READ monoFamily CONSTANT)
    Q_PROPERTY(QFont display42 READ display42 CONSTANT)
    Q_PROPERTY(QFont display26 READ display26 CONSTANT)
    Q_PROPERTY(QFont display24 READ display24 CONSTANT)
    Q_PROPERTY(QFont roundedSemibold15 READ roundedSemibold15 CONSTANT)
    Q_PROPERTY(QFont roundedSemibold12 READ roundedSemibold12 CONSTANT)
    Q_PROPERTY(QFont semibold15 READ semibold15 CONSTANT)
    Q_PROPERTY(QFont semibold13 READ semibold13 CONSTANT)
    Q_PROPERTY(QFont medium12 READ medium12 CONSTANT)
    Q_PROPERTY(QFont body13 READ body13 CONSTANT)
    Q_PROPERTY(QFont caption11_5 READ caption11_5 CONSTANT)
    Q_PROPERTY(QFont semibold11 READ semibold11 CONSTANT)
public:
    QString family() const { return kitFontFamily(); }
    QString monoFamily() const { return kitMonoFamily(); }
    QFont display42() const { return toQFont(FontToken::display42); }
    QFont display26() const { return toQFont(FontToken::display26); }
    QFont display24() const { return toQFont(FontToken::display24); }
    QFont roundedSemibold15() const { return toQFont(FontToken::roundedSemibold15); }
    QFont roundedSemibold12() const { return toQFont(FontToken::roundedSemibold12); }
    QFont semibold15() const { return toQFont(FontToken::semibold15); }
    QFont semibold13() const { return toQFont(FontToken::semibold13); }
    QFont medium12() const { return toQFont(FontToken::medium12); }
    QFont body13() const { return toQFont(FontToken::body13); }
    QFont caption11_5() const { return toQFont(FontToken::caption11_5); }
    QFont semibold11() const { return toQFont(FontToken::semibold11); }
};

}  // namespace larkspur::ui
