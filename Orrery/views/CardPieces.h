#pragma once
// The texts and rules of the main window's card and its accessories in QML, as the
// singleton `CardPieces`: the action row's overflow choice and the skipped list's size
// (CardRule), the card's own texts, the file sources a user can tick with their shown
// names, and the spoken state of a tick.
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace orrery::views {

class CardPieces : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // "More", the title of the action row's menu.
    Q_PROPERTY(QString more READ more CONSTANT)
    // "Show the List".
    Q_PROPERTY(QString showList READ showList CONSTANT)
    Q_PROPERTY(QString connected READ connected CONSTANT)
    Q_PROPERTY(QString notConnected READ notConnected CONSTANT)
    Q_PROPERTY(qreal actionSpacing READ actionSpacing CONSTANT)
    Q_PROPERTY(qreal skippedListWidth READ skippedListWidth CONSTANT)
    // The file sources in the order a files run copies them: {name, label}, the name being
    // what `fileSources` holds.
    Q_PROPERTY(QVariantList fileSources READ fileSources CONSTANT)

public:
    QString more() const;
    QString showList() const;
    QString connected() const;
    QString notConnected() const;
    qreal actionSpacing() const;
    qreal skippedListWidth() const;
    QVariantList fileSources() const;

    // The titles joined as a list: "Check, Export, and Forget".
    Q_INVOKABLE QString list(const QStringList& titles) const;
    // "6 couldn't be copied."
    Q_INVOKABLE QString skipped(int count) const;
    // One skipped file as a row of the history reads it: "IMG_1.heic: No longer in Photos".
    Q_INVOKABLE QString skippedRow(const QString& name, const QString& reason) const;
    // "Show Photos Drive": the name of the button that switches to that drive.
    Q_INVOKABLE QString driveShow(const QString& drive) const;
    // "Ticked" or "Not ticked".
    Q_INVOKABLE QString tickState(bool on) const;
    // How many of the first actions stand as pills beside More (CardRule::overflowPills).
    Q_INVOKABLE int overflowPills(const QVariantList& pillWidths, qreal moreWidth, qreal width) const;
    Q_INVOKABLE qreal skippedListHeight(int rows) const;
};

}  // namespace orrery::views
