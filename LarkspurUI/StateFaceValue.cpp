/*
 * Reads the name and count out of the wrapped face.
 */
#include "LarkspurUI/StateFaceValue.h"

namespace larkspur::ui {

QString StateFaceValue::name() const {
    const std::string_view name = face_.caseName();
    // The length is passed because a string_view need not end in a null.
    return QString::fromLatin1(name.data(), qsizetype(name.size()));
}

qint64 StateFaceValue::count() const {
    const auto* found = std::get_if<StateFace::Found>(&face_.value);
    return found ? found->count : 0;
}

}  // namespace larkspur::ui
