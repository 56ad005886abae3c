/*
 * Passes plain text between QML and a shared Pasteboard, converting QString to and from UTF-8;
 * without a board given, it makes a QtPasteboard.
 */
#include "LarkspurUI/Clipboard.h"

#include "LarkspurUI/QtPasteboard.h"

#include <utility>

namespace larkspur::ui {

Clipboard::Clipboard(QObject* parent) : Clipboard(std::make_shared<QtPasteboard>(), parent) {}

Clipboard::Clipboard(std::shared_ptr<Pasteboard> board, QObject* parent) : QObject(parent), board_(std::move(board)) {}

void Clipboard::setText(const QString& text) const { board_->setText(text.toStdString()); }

QString Clipboard::text() const { return QString::fromStdString(board_->text()); }

}  // namespace larkspur::ui
