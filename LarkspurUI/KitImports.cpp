/*
 * Adds the resource root to the paths searched by later imports.
 */
#include "LarkspurUI/KitImports.h"

#include <QQmlEngine>

namespace larkspur::ui {

void addKitImports(QQmlEngine& engine) { engine.addImportPath(QStringLiteral("qrc:/")); }

}  // namespace larkspur::ui
