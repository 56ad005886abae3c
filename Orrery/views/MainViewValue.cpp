/*
 * Joins the main view's layout to the model: QML reports the measured heights, MainViewRules
 * derives the fade, padding and needed height from them, and the need is passed on to the model's
 * operations. It also asks for refreshes, once at the start and again whenever the application
 * becomes active.
 */
#include "Orrery/views/MainViewValue.h"

#include "LarkspurKit/AppContext.h"
#include "Orrery/model/Operations.h"
#include "Orrery/views/core/MainViewRules.h"
#include "OrreryCore/texts/WordsKey.h"

#include <QGuiApplication>

namespace orrery::views {

MainViewValue::MainViewValue(QObject* parent) : QObject(parent) {
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive && model_) concerns()->operations.refresh();
    });
}

QObject* MainViewValue::model() const { return model_.object(); }

void MainViewValue::setModel(QObject* model) {
    if (!model_.bind(model)) return;
    emit modelChanged();
    keepNeeded();
    firstRefresh();
}

void MainViewValue::setFootHeight(double height) { measure(foot_, height); }
void MainViewValue::setCardsHeight(double height) { measure(cards_, height); }
void MainViewValue::setVisibleHeight(double height) { measure(visible_, height); }

void MainViewValue::measure(double& field, double height) {
    // An unchanged height stops here, so repeated layout passes report nothing. Otherwise the
    // operations learn the need before QML hears measured.
    if (field == height) return;
    field = height;
    keepNeeded();
    emit measured();
}

bool MainViewValue::fade() const { return MainViewRules::fade(visible_, cards_); }

double MainViewValue::bottomPadding() const { return MainViewRules::bottomPadding(fade()); }

QVariant MainViewValue::neededHeightValue() const {
    const auto needed = MainViewRules::neededHeight(foot_, cards_);
    return needed ? QVariant(*needed) : QVariant();
}

QString MainViewValue::actionTitle() const { return QString::fromStdString(Words::key::runBackUpNow()); }

larkspur::ui::AccentValue MainViewValue::accent() const {
    return model_ ? larkspur::ui::AccentValue(concerns()->context.accent()) : larkspur::ui::AccentValue();
}

void MainViewValue::keepNeeded() {
    // A height not yet known is passed on as 0, while QML sees it as undefined.
    if (model_) concerns()->operations.contentNeeds(MainViewRules::neededHeight(foot_, cards_).value_or(0));
}

void MainViewValue::componentComplete() {
    complete_ = true;
    firstRefresh();
}

void MainViewValue::firstRefresh() {
    // The model and the completion may come in either order, so both call this, and the first call
    // that finds both present refreshes. A later model does not repeat it.
    if (!complete_ || refreshed_ || !model_) return;
    refreshed_ = true;
    concerns()->operations.refresh();
}

}  // namespace orrery::views
