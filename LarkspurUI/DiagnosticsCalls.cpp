/*
 * Passes texts from QML to the desktop calls held in system_, converting each from QString to
 * UTF-8 on the way.
 */
#include "LarkspurUI/DiagnosticsCalls.h"

#include "LarkspurUI/core/Diagnostics.h"

#include <utility>

namespace larkspur::ui {

DiagnosticsCalls::DiagnosticsCalls(Mail mail, MacCalls system, QObject* parent)
    : QObject(parent), mail_(std::move(mail)), system_(std::move(system)) {}

// Reads the mail facts once and delegates to the constructor above. The object keeps these values
// and not the context, so a later change in the context does not reach it.
DiagnosticsCalls::DiagnosticsCalls(const AppContext& context, MacCalls system, QObject* parent)
    : DiagnosticsCalls(Mail{.app = context.product().name,
                            .version = AppContext::version(),
                            .build = AppContext::build(),
                            .address = context.config().supportEmail()},
                       std::move(system), parent) {}

void DiagnosticsCalls::copy(const QString& text) const { system_.pasteboard()->setText(text.toStdString()); }

void DiagnosticsCalls::openInMail(const QString& text) const {
    Diagnostics::openInMail(mail_.app, mail_.version, mail_.build, mail_.address, text.toStdString(), system_);
}

}  // namespace larkspur::ui
