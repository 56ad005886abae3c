/*
 * Turns the model's current state into the values the status panel and the tray menu show, and
 * turns a pressed button back into calls on the model. Binding a model starts following its
 * concerns; a snapshot is built from them, copied into `shown_`, and announced with `changed`,
 * after which the getters serve that copy. A press doesn't use the copy: it asks the live model
 * again which buttons apply, then carries out the matching button's steps in order.
 */
#include "Orrery/views/StatusMenuValues.h"
#include "Orrery/views/QtText.h"

#include "LarkspurKit/AppContext.h"
#include "Orrery/model/ModelRules.h"
#include "Orrery/model/Operations.h"
#include "Orrery/model/PhotosRun.h"
#include "Orrery/views/core/StatusRules.h"
#include "OrreryCore/texts/Words.h"
#include "OrreryCore/texts/WordsKey.h"

#include <QVariantMap>

namespace orrery::views {

namespace {

// These strings travel out in `buttons` and come back through `press`, and the tray's `buttonId`
// lists the same three. A spelling changed only here would miss that list: "stop" would lose its
// fixed id 101 and take one counted from 111.
QString kindName(StatusRules::Button button) {
    switch (button) {
        case StatusRules::Button::stop: return QStringLiteral("stop");
        case StatusRules::Button::backUpNow: return QStringLiteral("backUpNow");
        case StatusRules::Button::open: return QStringLiteral("open");
    }
    return {};
}

QString title(StatusRules::Button button) {
    switch (button) {
        case StatusRules::Button::stop: return text(Words::key::progressStop());
        case StatusRules::Button::backUpNow: return text(Words::key::runBackUpNow());
        case StatusRules::Button::open: return text(Words::key::menuOpen());
    }
    return {};
}

// Carries the line twice: whole under "text", which the tray menu reads, and split under "words".
QVariantMap lineValue(const std::string& line) {
    QVariantList words;
    for (const StatusRules::Word& word : StatusRules::words(line)) {
        words.append(QVariantMap{{QStringLiteral("before"), text(word.before)},
                                 {QStringLiteral("number"), text(word.number)},
                                 {QStringLiteral("after"), text(word.after)},
                                 {QStringLiteral("value"), word.value}});
    }
    return {{QStringLiteral("text"), text(line)}, {QStringLiteral("words"), words}};
}

}  // namespace

StatusMenuValues::StatusMenuValues(QObject* parent) : QObject(parent) {}

QObject* StatusMenuValues::model() const { return model_.object(); }

void StatusMenuValues::setModel(QObject* model) {
    if (!model_.bind(model)) return;
    const hub::Concerns* concerns = model_.concerns();
    // The callback captures `this` and goes through `take`, so later changes take the same path as
    // the first fill below.
    followed_.follow(concerns, shownBy, [this] { take(); });
    emit modelChanged();
    take();
}

QString StatusMenuValues::appName() const { return text(Words::appName()); }

larkspur::ui::AccentValue StatusMenuValues::accent() const {
    return model_ ? larkspur::ui::AccentValue(concerns()->context.accent()) : larkspur::ui::AccentValue();
}

StatusMenuValues::Shown StatusMenuValues::shownBy(const hub::Concerns& concerns) {
    Shown shown;
    const bool busy = concerns.rules.activity() != Activity::idle;
    const Foot foot = concerns.rules.foot(true);
    shown.progressShown = StatusRules::showsProgress(busy, foot.value);
    shown.progress = foot.value.value_or(0);
    shown.progressTitle = text(foot.label.value_or(Words::key::axBackupProgress()));
    // The foot's own line and the next-backup line are merged by the rules, so the number of rows
    // can vary.
    for (const std::string& line : StatusRules::lines(foot.line, concerns.rules.nextBackupLine())) shown.lines.append(lineValue(line));
    for (const StatusRules::ShownButton& button :
         StatusRules::buttons(busy, concerns.rules.canBackUp(), concerns.photos.stopping())) {
        shown.buttons.append(QVariantMap{{QStringLiteral("kind"), kindName(button.button)},
                                         {QStringLiteral("title"), title(button.button)},
                                         {QStringLiteral("prominent"), button.prominent},
                                         {QStringLiteral("enabled"), button.enabled}});
    }
    return shown;
}

void StatusMenuValues::take() {
    const Shown* followed = followed_.get();
    // With nothing derived, the previous values stay and no signal goes out.
    if (!followed) return;
    // Stored before the signal, because the tray controller rebuilds its menu from `lines()` and
    // `buttons()` while handling `changed`.
    shown_ = *followed;
    emit changed();
}

void StatusMenuValues::press(const QString& kind) {
    if (!model_) return;
    const bool busy = concerns()->rules.activity() != Activity::idle;
    // Same arguments as in `shownBy`, so an entry from an outdated menu is checked against what
    // applies now.
    for (const StatusRules::ShownButton& shown :
         StatusRules::buttons(busy, concerns()->rules.canBackUp(), concerns()->photos.stopping())) {
        if (kindName(shown.button) != kind || !shown.enabled) continue;
        for (const StatusRules::Step step : StatusRules::steps(shown.button)) {
            // A step may take the model away (the application ends): the rest are left out.
            if (!model_) return;
            switch (step) {
                case StatusRules::Step::closePanel:
                    if (closePanel) closePanel();
                    break;
                case StatusRules::Step::stop: concerns()->operations.stop(); break;
                case StatusRules::Step::backUp:
                    concerns()->operations.backUpNow();
                    break;
                case StatusRules::Step::openWindow:
                    if (openWindow) openWindow();
                    break;
            }
        }
        return;
    }
}

}  // namespace orrery::views
