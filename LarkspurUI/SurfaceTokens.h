#pragma once
// The Surface tokens in QML: `Surface.card` and the rest, resolved in the desktop's
// appearance and notified when it changes. Kit.surface gives the same set resolved in an
// item's own appearance.
#include "LarkspurUI/AppearanceTokens.h"

#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

namespace larkspur::ui {

class SurfaceTokens : public AppearanceTokens {
    Q_OBJECT
    QML_NAMED_ELEMENT(Surface)
    QML_SINGLETON
    Q_PROPERTY(QColor windowTop READ windowTop NOTIFY changed)
    Q_PROPERTY(QColor windowBottom READ windowBottom NOTIFY changed)
    Q_PROPERTY(QColor card READ card NOTIFY changed)
    Q_PROPERTY(QColor cardStroke READ cardStroke NOTIFY changed)
    Q_PROPERTY(QColor hairline READ hairline NOTIFY changed)
    Q_PROPERTY(QColor glint READ glint NOTIFY changed)
    Q_PROPERTY(QColor wash READ wash NOTIFY changed)
    Q_PROPERTY(QColor washHover READ washHover NOTIFY changed)
    Q_PROPERTY(QColor washStrong READ washStrong NOTIFY changed)
    Q_PROPERTY(QColor shadowTint READ shadowTint NOTIFY changed)
public:
    explicit SurfaceTokens(const DesktopAppearance& desktop) : AppearanceTokens(desktop) {}
    explicit SurfaceTokens(Appearance fixed) : AppearanceTokens(fixed) {}

    // The QML singleton: follows DesktopAppearance::shared().
    static SurfaceTokens* create(QQmlEngine*, QJSEngine*);
    // The process's set for one appearance; never released.
    static SurfaceTokens* in(Appearance appearance);

    QColor windowTop() const;
    QColor windowBottom() const;
    QColor card() const;
    QColor cardStroke() const;
    QColor hairline() const;
    QColor glint() const;
    QColor wash() const;
    QColor washHover() const;
    QColor washStrong() const;
    QColor shadowTint() const;
};

}  // namespace larkspur::ui
