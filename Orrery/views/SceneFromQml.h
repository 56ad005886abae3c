#pragma once
// The hero band's scene read back from the map the model gives QML (ModelValues).
#include "OrreryCore/texts/SteadScene.h"

#include <QVariant>

#include <optional>

namespace orrery::views {

// The scene of a map of the model's form, or none for any other value: a kind that is no
// step, a field missing or of the wrong type.
std::optional<SteadScene> sceneFromQml(const QVariant& value);

}  // namespace orrery::views
