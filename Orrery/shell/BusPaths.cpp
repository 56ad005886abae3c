// The application's object paths on the session bus, in a file of their own: the `orrery`
// command's verbs call them, and its small program links this file without the objects
// that serve them (and with those, the whole application).
#include "Orrery/shell/ShortcutsBus.h"
#include "Orrery/shell/SingleInstance.h"

namespace orrery {

QString SingleInstance::objectPath(const std::string& id) {
    QString path = QStringLiteral("/") + QString::fromStdString(id);
    path.replace(QLatin1Char('.'), QLatin1Char('/')).replace(QLatin1Char('-'), QLatin1Char('_'));
    return path;
}

QString ShortcutsBus::objectPath(const std::string& id) {
    return SingleInstance::objectPath(id) + QStringLiteral("/Shortcuts");
}

}  // namespace orrery
