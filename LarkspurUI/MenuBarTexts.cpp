/*
 * Fetches texts from the kit's Copy table, converting between QString and UTF-8 std::string; Copy
 * itself receives the application's name and builds the text.
 */
#include "LarkspurUI/MenuBarTexts.h"

#include "LarkspurKit/Copy.h"

namespace larkspur::ui {

QString MenuBarTexts::showIcon() const { return QString::fromStdString(Copy::MenuBar::showIcon()); }

QString MenuBarTexts::showIconDetail(const QString& app) const {
    return QString::fromStdString(Copy::MenuBar::showIconDetail(app.toStdString()));
}

QString MenuBarTexts::quit(const QString& app) const {
    return QString::fromStdString(Copy::Menus::quit(app.toStdString()));
}

}  // namespace larkspur::ui
