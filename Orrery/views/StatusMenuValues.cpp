#include "Orrery/views/StatusMenuValues.h"
#include "Orrery/views/QtText.h"

#include "Orrery/model/BackupModel.h"
#include "Orrery/views/core/StatusRules.h"
#include "OrreryCore/texts/Words.h"
#include "OrreryCore/texts/WordsKey.h"

#include <QVariantMap>

namespace orrery::views {

namespace {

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

QObject* StatusMenuValues::model() const { return model_.data(); }

void StatusMenuValues::setModel(QObject* model) {
    auto* backup = qobject_cast<BackupModel*>(model);
    if (backup == model_.data()) return;
    if (model_) disconnect(model_.data(), nullptr, this, nullptr);
    model_ = backup;
    if (backup) {
        for (const auto signal : {&BackupModel::footChanged, &BackupModel::nextBackupLineChanged,
                                  &BackupModel::activityChanged, &BackupModel::canBackUpChanged})
            connect(backup, signal, this, &StatusMenuValues::recompute);
    }
    emit modelChanged();
    recompute();
}

QString StatusMenuValues::appName() const { return text(Words::appName()); }

larkspur::ui::AccentValue StatusMenuValues::accent() const {
    return model_ ? larkspur::ui::AccentValue(model_->context()->accent()) : larkspur::ui::AccentValue();
}

void StatusMenuValues::recompute() {
    if (!model_) return;
    const BackupModel& model = *model_;
    const bool busy = model.activity() != Activity::idle;
    const BackupModel::Foot foot = model.foot(true);
    progressShown_ = StatusRules::showsProgress(busy, foot.value);
    progress_ = foot.value.value_or(0);
    progressTitle_ = text(foot.label.value_or(Words::key::axBackupProgress()));
    lines_.clear();
    for (const std::string& line : StatusRules::lines(foot.line, model.nextBackupLine())) lines_.append(lineValue(line));
    buttons_.clear();
    for (const StatusRules::ShownButton& shown : StatusRules::buttons(busy, model.canBackUp())) {
        buttons_.append(QVariantMap{{QStringLiteral("kind"), kindName(shown.button)},
                                    {QStringLiteral("title"), title(shown.button)},
                                    {QStringLiteral("prominent"), shown.prominent}});
    }
    emit changed();
}

void StatusMenuValues::press(const QString& kind) {
    if (!model_) return;
    const bool busy = model_->activity() != Activity::idle;
    for (const StatusRules::ShownButton& shown : StatusRules::buttons(busy, model_->canBackUp())) {
        if (kindName(shown.button) != kind) continue;
        for (const StatusRules::Step step : StatusRules::steps(shown.button)) {
            // A step may take the model away (the application ends): the rest are left out.
            if (!model_) return;
            switch (step) {
                case StatusRules::Step::closePanel:
                    if (closePanel) closePanel();
                    break;
                case StatusRules::Step::stop: model_->stop(); break;
                case StatusRules::Step::backUp:
                    model_->backUpNow();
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
