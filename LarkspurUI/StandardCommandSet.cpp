/*
 * Turns the core's standard commands into objects that QML menus can hold. The constructor and
 * each change of name run rebuild(), which makes the whole list anew under a fresh parent object.
 */
#include "LarkspurUI/StandardCommandSet.h"

#include "LarkspurKit/MacCalls.h"
#include "LarkspurUI/MenuItemEntry.h"
#include "LarkspurUI/QtMenuDesk.h"
#include "LarkspurUI/core/StandardMenus.h"

#include <QPointer>

namespace larkspur::ui {
namespace {

// These strings are what QML compares with, so renaming one breaks menus that look for it.
QString placementName(StandardMenus::Placement placement) {
    switch (placement) {
    case StandardMenus::Placement::replacingSettings: return QStringLiteral("replacingSettings");
    case StandardMenus::Placement::replacingTermination: return QStringLiteral("replacingTermination");
    case StandardMenus::Placement::afterTextEditing: return QStringLiteral("afterTextEditing");
    case StandardMenus::Placement::replacingSave: return QStringLiteral("replacingSave");
    }
    return {};
}

}  // namespace

StandardCommandSet::StandardCommandSet(QObject* parent) : QObject(parent) { rebuild(); }

void StandardCommandSet::setName(const QString& name) {
    if (name == name_) return;
    name_ = name;
    rebuild();
}

void StandardCommandSet::rebuild() {
    // The action may be held longer than this object lives; the guard then makes it do nothing.
    const QPointer<StandardCommandSet> self(this);
    const auto groups = StandardMenus::standardCommands(
        name_.toStdString(),
        [self] {
            if (self) emit self->settingsChosen();
        },
        QtMenuDesk::shared(), MacCalls::live());
    QObject* old = entries_;
    entries_ = new QObject(this);
    commands_.clear();
    for (const auto& group : groups)
        commands_.append(
            QVariant::fromValue<QObject*>(new MenuItemEntry(group.item, placementName(group.placement), entries_)));
    emit commandsChanged();
    // Deleted only after the signal, and later from the event loop, so users of the old entries
    // can switch first.
    if (old != nullptr) old->deleteLater();
}

}  // namespace larkspur::ui
