#pragma once
// The bulk bar's texts and cut (BulkBar) and the glass field's words in QML, as the
// singleton `ControlPieces`.
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace larkspur::ui {

class ControlPieceRules : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(ControlPieces)
    QML_SINGLETON
    Q_PROPERTY(QString tickAllShown READ tickAllShown CONSTANT)
    // The glass field's clear button, as assistive technologies read it.
    Q_PROPERTY(QString clear READ clear CONSTANT)
public:
    // Whether an untick button unticks everything or the rows shown.
    enum Untick { All, Shown };
    Q_ENUM(Untick)

    QString tickAllShown() const;
    QString clear() const;

    // The tick form: {line, untickTitle, canUntick}; `size` empty for none.
    Q_INVOKABLE QVariantMap tickBar(qint64 ticked, qint64 total, const QString& size,
                                    larkspur::ui::ControlPieceRules::Untick untick) const;
    // The selection form for `actionCount` actions: {line, shown}, the first `shown` of
    // the actions showing.
    Q_INVOKABLE QVariantMap selectionBar(qint64 selected, int actionCount) const;
};

}  // namespace larkspur::ui
