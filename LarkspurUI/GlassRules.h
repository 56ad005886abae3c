#pragma once
// The glass controls' rules in QML, as the singleton `Glass`: how a pill and the backdrop
// look in a state (PillLook, BackdropLook), section-label text, and the switch's
// accessible values from the kit's text table.
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace larkspur::ui {

class GlassRules : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Glass)
    QML_SINGLETON
    // "On" and "Off" in the user's language.
    Q_PROPERTY(QString switchOn READ switchOn CONSTANT)
    Q_PROPERTY(QString switchOff READ switchOff CONSTANT)
public:
    QString switchOn() const;
    QString switchOff() const;

    // {fill: "accent" | "wash" | "washHover", outline: "white" | "washStrong", glow,
    // opacity, scale}.
    Q_INVOKABLE QVariantMap pill(bool prominent, bool enabled, bool pressed, bool reduceMotion) const;
    // {blur, topOpacity, bottomOpacity, glowOpacity, screenBlend, glowCentreX, glowCentreY,
    // glowStartRadius, glowEndRadius}.
    Q_INVOKABLE QVariantMap backdrop(bool opaque, bool offscreen, bool dark) const;
    // Upper case by the default Unicode mapping, the same in every locale.
    Q_INVOKABLE QString upperCased(const QString& text) const;
};

}  // namespace larkspur::ui
