#pragma once
// What the support sheet (DiagnosticsSheet.qml) does outside itself: put the report on
// the clipboard and hand it to the mail client, through the desktop calls it was given.
// The application makes one from its context; a test gives recording calls.
#include "LarkspurKit/AppContext.h"
#include "LarkspurKit/MacCalls.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <string>

namespace larkspur::ui {

class DiagnosticsCalls : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The support sheet's calls are made by the application from its context.")
public:
    // Who the mail is from and to: the subject's name, version and build, and the support
    // address (none: the mail has no recipient).
    struct Mail {
        std::string app;
        std::string version;
        std::string build;
        std::optional<std::string> address;
    };

    DiagnosticsCalls(Mail mail, MacCalls system, QObject* parent = nullptr);
    // The mail facts of `context` (its product name, the running version and build, its
    // support address).
    DiagnosticsCalls(const AppContext& context, MacCalls system, QObject* parent = nullptr);

    // Replaces the clipboard's content with `text` as plain text.
    Q_INVOKABLE void copy(const QString& text) const;
    // Opens a new mail with the report's subject and `text` as its body.
    Q_INVOKABLE void openInMail(const QString& text) const;

private:
    Mail mail_;
    MacCalls system_;
};

}  // namespace larkspur::ui
