#pragma once
// The rules of the glass progress, the menu chip, the action bar and the tick box in QML,
// as the singleton `LookPieces`: the progress fraction and fill width (ProgressFill), the
// rows of a chip's menu (menuChipRows), the action bar's live keys (ActionBarKeys), how a
// tick box looks (TickBoxLook), and their words from the kit's text table.
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace larkspur::ui {

class LookPieceRules : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(LookPieces)
    QML_SINGLETON
    // The Stop button's title.
    Q_PROPERTY(QString stop READ stop CONSTANT)
public:
    // A tick box's three states, as TickState.
    enum Tick { On, Off, Mixed };
    Q_ENUM(Tick)

    QString stop() const;

    // The value limited to 0...1, not-a-number as 0.
    Q_INVOKABLE double progressFraction(double value) const;
    Q_INVOKABLE double progressWidth(double trackWidth, double value, double height) const;
    // The limited value as the whole percentage assistive technologies read: "30%".
    Q_INVOKABLE QString progressWords(double value) const;

    // `sections`: a list of {title (a string, or absent / null for none), choices (a
    // list)}. The menu's rows in order: {kind: "divider" | "header" | "choice", section,
    // choice}, `choice` being the place in its section.
    Q_INVOKABLE QVariantList menuRows(const QVariantList& sections) const;

    // {returnRuns, controlReturnRuns}.
    Q_INVOKABLE QVariantMap actionBarKeys(bool busy, bool enabled, bool returnKey) const;

    // {filled, border: "white" | "tertiary" | "primary", borderWidth, glyph: "none" |
    // "check" | "bar"}.
    Q_INVOKABLE QVariantMap tickBox(larkspur::ui::LookPieceRules::Tick tick, bool enabled) const;
    // "Ticked", "Not ticked" or "Some ticked" in the user's language.
    Q_INVOKABLE QString tickWords(larkspur::ui::LookPieceRules::Tick tick) const;
};

}  // namespace larkspur::ui
