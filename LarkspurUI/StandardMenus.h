#pragma once
// The standard menus on this desktop (QtMenuDesk, the live MacCalls): postFind() for C++
// and the QML singleton `StandardMenus` with the same call, which a search field's own
// Control+F uses:
//   Shortcut { sequence: "Ctrl+F"; onActivated: StandardMenus.postFind() }
// The menus themselves are StandardMenuBar (the main menu) and StandardCommands.
#include "LarkspurUI/core/StandardMenus.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace larkspur::ui {

namespace StandardMenus {
// Posts "larkspur.find" with the active window, else the window of the last input event,
// possibly none.
void postFind();
}  // namespace StandardMenus

class QmlStandardMenus : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(StandardMenus)
    QML_SINGLETON
public:
    Q_INVOKABLE void postFind() { StandardMenus::postFind(); }
};

}  // namespace larkspur::ui
