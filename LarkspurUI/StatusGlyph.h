#pragma once
// Badges a tray icon (a mask image: only its alpha counts, the desktop tints it) with a
// paused or an attention mark: a round hole is punched at its bottom right and a pause
// sign or a dot drawn into it. With no mark the very image given comes back.
// QImage carries no accessibility description, so the description travels beside the
// image; the caller shows it as the tray item's tooltip.
#include <QImage>
#include <QString>

#include <optional>

namespace larkspur::ui::StatusGlyph {

enum class Mark { paused, attention };

struct Badged {
    QImage image;
    QString description;
};

// The badged image, marked as a mask (its text "mask" is "true"), and its description:
// the given one followed by ", paused" or ", needs attention". The marks are laid out on
// an 18-unit-high grid measured from the left, so they sit at the bottom right only for
// roughly square images.
Badged image(const QImage& image, const QString& description, std::optional<Mark> mark);

}  // namespace larkspur::ui::StatusGlyph
