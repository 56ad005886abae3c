#pragma once
// The Ink tokens in QML: `Ink.primary` and the rest, resolved in the desktop's appearance
// and notified when it changes. Kit.ink gives the same set resolved in an item's own
// appearance.
#include "LarkspurUI/AppearanceTokens.h"

#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

namespace larkspur::ui {

class InkTokens : public AppearanceTokens {
    Q_OBJECT
    QML_NAMED_ELEMENT(Ink)
    QML_SINGLETON
    Q_PROPERTY(QColor primary READ primary NOTIFY changed)
    Q_PROPERTY(QColor secondary READ secondary NOTIFY changed)
    Q_PROPERTY(QColor tertiary READ tertiary NOTIFY changed)
    Q_PROPERTY(QColor onAccent READ onAccent NOTIFY changed)
    Q_PROPERTY(QColor danger READ danger NOTIFY changed)
    Q_PROPERTY(QColor onDanger READ onDanger NOTIFY changed)
public:
    explicit InkTokens(const DesktopAppearance& desktop) : AppearanceTokens(desktop) {}
    explicit InkTokens(Appearance fixed) : AppearanceTokens(fixed) {}

    // The QML singleton: follows DesktopAppearance::shared().
    static InkTokens* create(QQmlEngine*, QJSEngine*);
    // The process's set for one appearance; never released.
    static InkTokens* in(Appearance appearance);

    QColor primary() const;
    QColor secondary() const;
    QColor tertiary() const;
    QColor onAccent() const;
    QColor danger() const;
    QColor onDanger() const;
};

}  // namespace larkspur::ui
