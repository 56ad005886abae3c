#pragma once
// The base of a set of colour tokens as QML reads them: every colour resolved in one
// appearance, either a fixed one or the desktop's as it changes.
#include "LarkspurUI/core/DynamicColor.h"

#include <QColor>
#include <QObject>

#include <optional>

namespace larkspur::ui {

class DesktopAppearance;

// The colour of the kit's plain sRGB value.
QColor toQColor(const Colour& colour);

class AppearanceTokens : public QObject {
    Q_OBJECT
public:
    std::optional<Appearance> appearance() const;

signals:
    // After the appearance the colours resolve in changed.
    void changed();

protected:
    // Follows `desktop`, which must outlive the tokens.
    explicit AppearanceTokens(const DesktopAppearance& desktop);
    explicit AppearanceTokens(Appearance fixed);

    QColor color(const DynamicColor& token) const { return toQColor(resolve(token, appearance())); }

private:
    const DesktopAppearance* desktop_ = nullptr;
    std::optional<Appearance> fixed_;
};

}  // namespace larkspur::ui
