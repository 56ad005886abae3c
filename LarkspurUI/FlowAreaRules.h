#pragma once
// The area sidebar's and the suggestion card's rules in QML, as the singleton
// `FlowAreas` (FlowAreas.h). An area's busy state is given as a QML value: absent (null
// or undefined) when not busy, a number for the part done, or "unknown".
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace larkspur::ui {

class FlowAreaRules : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(FlowAreas)
    QML_SINGLETON
    // The sidebar's width and a tile's icon plate, in points.
    Q_PROPERTY(double width READ width CONSTANT)
    Q_PROPERTY(double tileWidth READ tileWidth CONSTANT)
    Q_PROPERTY(double tileHeight READ tileHeight CONSTANT)
public:
    double width() const;
    double tileWidth() const;
    double tileHeight() const;

    // Whether `busy` is a busy state at all, and whether it is a measured one.
    Q_INVOKABLE bool isBusy(const QVariant& busy) const;
    Q_INVOKABLE bool isFraction(const QVariant& busy) const;
    // The fill's width on the 24-pt track for a measured busy state.
    Q_INVOKABLE double fillWidth(const QVariant& busy) const;
    // The tile's spoken value: "42% done", "In progress, 3 photos", ...
    Q_INVOKABLE QString spokenValue(const QVariant& busy, const QVariant& count, const QString& countSpoken) const;
    // Whether `count` (a number, or absent) is shown.
    Q_INVOKABLE bool showsCount(const QVariant& count) const;
    // The tile's keyboard equivalent ("Ctrl+3"); "" from the tenth tile on.
    Q_INVOKABLE QString shortcut(int index) const;

    // The byte count in the file-size style ("1.2 MB", "0 KB").
    Q_INVOKABLE QString bytes(double count) const;
    // The suggestion card as read out; `size` a number or absent.
    Q_INVOKABLE QString suggestionLabel(const QString& title, const QVariant& size, const QString& reason) const;
    Q_INVOKABLE QString openLabel(const QString& openTitle, const QString& title) const;
};

}  // namespace larkspur::ui
