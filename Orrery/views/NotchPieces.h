#pragma once
// The notch views' rules and texts in QML, as the singleton `NotchPieces` (NotchLook over
// the values NotchViewState gives: modes and moments by name, the live state as its map).
#include <QObject>
#include <QSizeF>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace orrery::views {

class NotchPieces : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // "Stop", and its spoken name "Stop backup".
    Q_PROPERTY(QString stopTitle READ stopTitle CONSTANT)
    Q_PROPERTY(QString stopName READ stopName CONSTANT)
    // "Open Orrery".
    Q_PROPERTY(QString openTitle READ openTitle CONSTANT)

public:
    QString stopTitle() const;
    QString stopName() const;
    QString openTitle() const;

    // The black shape's corners for a mode and a notch: {top, bottom}.
    Q_INVOKABLE QVariantMap corners(const QString& mode, const QSizeF& notch) const;
    Q_INVOKABLE qreal ringSweep(qreal share) const;
    // The right wing's text for NotchViewState's `live`; undefined for still.
    Q_INVOKABLE QVariant livePercent(const QVariant& live) const;
    // The start moment's percent; undefined for other moments and without a share.
    Q_INVOKABLE QVariant startPercent(const QVariant& moment, const QVariant& share) const;
    // "glyph", "check" or "warning".
    Q_INVOKABLE QString mark(const QVariant& moment, bool look) const;
    // The pause button's spoken name for its title.
    Q_INVOKABLE QString pauseName(const QString& title) const;
};

}  // namespace orrery::views
