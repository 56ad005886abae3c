#pragma once
// Lets a QML engine import the kit's module, Larkspur.UI, which lives in the program's
// resources (qrc:/Larkspur/UI). Every engine that loads kit QML needs it: this Qt does
// not look in the resources by itself. The program must also name the module's plugin
// once: Q_IMPORT_QML_PLUGIN(Larkspur_UIPlugin).
class QQmlEngine;

namespace larkspur::ui {

void addKitImports(QQmlEngine& engine);

}  // namespace larkspur::ui
