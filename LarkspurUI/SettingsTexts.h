/*
 * Exposes entries of the kit's text table as read-only QML properties. Reading one runs its
 * getter, which fetches the std::string from Copy::Settings and converts it. Since the properties
 * are CONSTANT they have no change signal, so a binding that has read a text is not told to read
 * it again.
 */
#pragma once
// The General settings tab's texts for QML, from the kit's text table:
// `SettingsTexts.openAtLogin` and the rest, looked up once in the current language.
#include "LarkspurKit/Copy.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace larkspur::ui {

// A new text needs both a Q_PROPERTY line and a getter of the name given after READ.
class SettingsTexts : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString openAtLogin READ openAtLogin CONSTANT)
    Q_PROPERTY(QString needsApproval READ needsApproval CONSTANT)
    Q_PROPERTY(QString openLoginItems READ openLoginItems CONSTANT)
    Q_PROPERTY(QString loginFailed READ loginFailed CONSTANT)
    Q_PROPERTY(QString updates READ updates CONSTANT)
    Q_PROPERTY(QString updatesDetail READ updatesDetail CONSTANT)
    Q_PROPERTY(QString updatesNotSetUp READ updatesNotSetUp CONSTANT)
    Q_PROPERTY(QString checkForUpdates READ checkForUpdates CONSTANT)
public:
    // Takes the text as UTF-8, as fromStdString does, so accented letters in the table come
    // through whole.
    static QString from(const std::string& text) { return QString::fromStdString(text); }
    QString openAtLogin() const { return from(Copy::Settings::openAtLogin()); }
    QString needsApproval() const { return from(Copy::Settings::needsApproval()); }
    QString openLoginItems() const { return from(Copy::Settings::openLoginItems()); }
    QString loginFailed() const { return from(Copy::Settings::loginFailed()); }
    QString updates() const { return from(Copy::Settings::updates()); }
    QString updatesDetail() const { return from(Copy::Settings::updatesDetail()); }
    QString updatesNotSetUp() const { return from(Copy::Settings::updatesNotSetUp()); }
    QString checkForUpdates() const { return from(Copy::Settings::checkForUpdates()); }
};

}  // namespace larkspur::ui
