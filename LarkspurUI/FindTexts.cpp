/*
 * Reads each text from Copy::Find when asked and converts it to a QString, without storing it.
 */
#include "LarkspurUI/FindTexts.h"

#include "LarkspurKit/Copy.h"

namespace larkspur::ui {

QString FindTexts::nothing() const { return QString::fromStdString(Copy::Find::nothingMatches()); }
QString FindTexts::nothingLine() const { return QString::fromStdString(Copy::Find::nothingMatchesLine()); }
QString FindTexts::clear() const { return QString::fromStdString(Copy::Find::clearSearch()); }

}  // namespace larkspur::ui
