/*
 * Hands QML the history window's wording: each getter fetches its text by key and converts it from
 * UTF-8. The properties are constant, so bindings to them are not told of later changes.
 */
#include "Orrery/views/HistoryTexts.h"

#include "OrreryCore/texts/WordsKey.h"

namespace orrery::views {

QString HistoryTexts::title() const { return QString::fromStdString(Words::key::historyTitle()); }
QString HistoryTexts::empty() const { return QString::fromStdString(Words::key::historyEmpty()); }
QString HistoryTexts::emptyLine() const { return QString::fromStdString(Words::key::historyEmptyLine()); }
QString HistoryTexts::showList() const { return QString::fromStdString(Words::key::cardShowList()); }
QString HistoryTexts::hideList() const { return QString::fromStdString(Words::key::cardHideList()); }

}  // namespace orrery::views
