/*
 * Fetches each text from Copy::Doing at the time of the call and converts it to a QString; nothing
 * is cached here.
 */
#include "LarkspurUI/DoingTexts.h"

#include "LarkspurKit/Copy.h"

namespace larkspur::ui {

QString DoingTexts::undo() const { return QString::fromStdString(Copy::Doing::undo()); }
QString DoingTexts::cancel() const { return QString::fromStdString(Copy::Doing::cancel()); }

QString DoingTexts::showFolder(const QString& name) const {
    return QString::fromStdString(Copy::Doing::showFolder(name.toStdString()));
}

}  // namespace larkspur::ui
