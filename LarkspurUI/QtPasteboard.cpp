/*
 * Moves plain text between the program and Qt's clipboard, converting UTF-8 to QString and back;
 * both directions go through one helper that checks for the application object first.
 */
#include "LarkspurUI/QtPasteboard.h"

#include <QClipboard>
#include <QGuiApplication>

#include <stdexcept>

namespace larkspur {
namespace {

QClipboard& clipboard() {
    if (qGuiApp == nullptr) throw std::logic_error("the clipboard needs the Qt application object");
    return *QGuiApplication::clipboard();
}

}  // namespace

void QtPasteboard::setText(std::string_view text) {
    clipboard().setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

std::string QtPasteboard::text() const { return clipboard().text().toStdString(); }

}  // namespace larkspur
