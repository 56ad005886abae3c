#pragma once
// The support sheet's texts for QML, from the kit's text table: `DiagnosticsTexts.title`
// and the rest, looked up once in the current language.
#include "LarkspurKit/Copy.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace larkspur::ui {

class DiagnosticsTexts : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString lead READ lead CONSTANT)
    Q_PROPERTY(QString copy READ copy CONSTANT)
    Q_PROPERTY(QString cancel READ cancel CONSTANT)
    Q_PROPERTY(QString openInMail READ openInMail CONSTANT)
public:
    QString title() const { return QString::fromStdString(Copy::Diagnostics::title()); }
    QString lead() const { return QString::fromStdString(Copy::Diagnostics::lead()); }
    QString copy() const { return QString::fromStdString(Copy::Diagnostics::copy()); }
    QString cancel() const { return QString::fromStdString(Copy::Diagnostics::cancel()); }
    QString openInMail() const { return QString::fromStdString(Copy::Diagnostics::openInMail()); }
};

}  // namespace larkspur::ui
