#pragma once
// One item of the standard menus or commands as QML sees it: its title, its key sequence
// in portable form ("Ctrl+Shift+Z"), whether it is a separator, where a command goes
// (`placement`: "replacingSettings", "replacingTermination", "afterTextEditing" or
// "replacingSave"; empty for an item of the main menu), whether choosing it would act now
// (`enabled`, asked again whenever the desk's focus or Find listeners change), and
// trigger(), which does what choosing it does. The entry owns the item's action, so the
// action lives exactly as long as the entry.
#include "LarkspurUI/core/MenuSpec.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace larkspur::ui {

class MenuItemEntry : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Menu item entries come from StandardMainMenu and StandardCommands.")
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString shortcut READ shortcut CONSTANT)
    Q_PROPERTY(bool separator READ separator CONSTANT)
    Q_PROPERTY(QString placement READ placement CONSTANT)
    Q_PROPERTY(bool enabled READ enabled NOTIFY enabledChanged)
public:
    MenuItemEntry(MenuItemSpec spec, QString placement, QObject* parent);

    QString title() const { return QString::fromStdString(spec_.title); }
    QString shortcut() const { return QString::fromStdString(spec_.keys); }
    bool separator() const { return spec_.separator; }
    QString placement() const { return placement_; }
    bool enabled() const { return !spec_.enabled || spec_.enabled(); }

    Q_INVOKABLE void trigger();

signals:
    void enabledChanged();

private:
    MenuItemSpec spec_;
    QString placement_;
};

}  // namespace larkspur::ui
