#include "LarkspurUI/StandardMainMenu.h"

#include "LarkspurKit/MacCalls.h"
#include "LarkspurUI/MenuItemEntry.h"
#include "LarkspurUI/QtMenuDesk.h"
#include "LarkspurUI/core/StandardMenus.h"

#include <QPointer>
#include <QVariantMap>

namespace larkspur::ui {

StandardMainMenu::StandardMainMenu(QObject* parent) : QObject(parent) { rebuild(); }

void StandardMainMenu::setAppName(const QString& name) {
    if (name == appName_) return;
    appName_ = name;
    rebuild();
}

void StandardMainMenu::setShowsHelp(bool shows) {
    if (shows == showsHelp_) return;
    showsHelp_ = shows;
    rebuild();
}

void StandardMainMenu::rebuild() {
    // The actions may outlive this object in a queued call: they reach it through a guard.
    const QPointer<StandardMainMenu> self(this);
    std::function<void()> help;
    if (showsHelp_)
        help = [self] {
            if (self) emit self->helpChosen();
        };
    const std::vector<MenuSpec> specs = StandardMenus::mainMenu(
        appName_.toStdString(),
        [self] {
            if (self) emit self->settingsChosen();
        },
        std::move(help), QtMenuDesk::shared(), MacCalls::live());

    QObject* old = entries_;
    entries_ = new QObject(this);
    menus_.clear();
    for (const MenuSpec& spec : specs) {
        QVariantList items;
        for (const MenuItemSpec& item : spec.items)
            items.append(QVariant::fromValue<QObject*>(new MenuItemEntry(item, {}, entries_)));
        menus_.append(QVariantMap{{QStringLiteral("title"), QString::fromStdString(spec.title)},
                                  {QStringLiteral("items"), items}});
    }
    emit menusChanged();
    // Menus drawn from the old entries let go of them once they have seen the change.
    if (old != nullptr) old->deleteLater();
}

}  // namespace larkspur::ui
