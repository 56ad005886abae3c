#pragma once
// The engine's texts as the Qt values the windows' QML reads.
#include <QString>
#include <QVariant>

#include <optional>
#include <string>

namespace orrery::views {

inline QString text(const std::string& words) { return QString::fromStdString(words); }

// An absent text is an undefined value, which QML reads as no text at all.
inline QVariant text(const std::optional<std::string>& words) { return words ? QVariant(text(*words)) : QVariant(); }

}  // namespace orrery::views
