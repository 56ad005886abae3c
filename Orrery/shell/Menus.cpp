/*
 * Builds a fixed table of menu commands and keeps their titles and enabled states in step with the
 * backup model. body() makes the table afresh from the model's current state; the constructor
 * turns its rows into MenuCommand objects once, and evaluate() then copies only title and enabled
 * state into them, matched by row number. A triggered command comes back through choose(), which
 * evaluates again before it runs the row's action. The number and order of rows must therefore
 * stay the same in every state.
 */
#include "Orrery/shell/Menus.h"

#include "LarkspurKit/Copy.h"
#include "Orrery/shell/AppDelegate.h"
#include "OrreryCore/texts/Words.h"
#include "OrreryCore/texts/WordsKey.h"

#include <QVariantMap>

#include <array>
#include <utility>

namespace orrery {
namespace {

using Placement = Menus::Placement;

// Indexed by the numeric value of Placement, so the order here must match the enumerators'.
constexpr std::array<const char*, 3> placementNames{"replacingSettings", "afterNew", "afterHelp"};

QString nameOf(Placement placement) { return QString::fromLatin1(placementNames[static_cast<std::size_t>(placement)]); }

// The menu that holds a group here: the desktop offers no application menu, so the
// commands that go after New sit in File, and those after Help in Help.
QString menuTitle(Placement placement) {
    switch (placement) {
        case Placement::replacingSettings: return {};
        case Placement::afterNew: return QString::fromStdString(larkspur::Copy::Menus::file());
        case Placement::afterHelp: return QString::fromStdString(larkspur::Copy::Menus::help());
    }
    return {};
}

}  // namespace

MenuCommand::MenuCommand(QString shortcut, bool separator, QString placement, Trigger trigger, QObject* parent)
    : QObject(parent),
      shortcut_(std::move(shortcut)),
      separator_(separator),
      placement_(std::move(placement)),
      trigger_(std::move(trigger)) {}

void MenuCommand::update(QString title, bool enabled) {
    // The model's signals evaluate every row, so this keeps changed() to the commands whose title
    // or enabled state really differs.
    if (title == title_ && enabled == enabled_) return;
    title_ = std::move(title);
    enabled_ = enabled;
    emit changed();
}

void MenuCommand::trigger() {
    if (trigger_) trigger_();
}

Menus::Menus(AppDelegate& delegate, std::function<void()> openWindow, QObject* parent)
    : QObject(parent), delegate_(delegate), openWindow_(std::move(openWindow)) {
    const std::vector<Item> table = body();
    std::vector<std::pair<Placement, QVariantList>> grouped;
    for (std::size_t row = 0; row < table.size(); ++row) {
        const Item& item = table[row];
        // The command keeps its row number and not the item, whose title and enabled state hold
        // only for the moment body() ran.
        auto* command = new MenuCommand(QString::fromStdString(item.keys), item.divider, nameOf(item.placement),
                                        [this, row] { choose(row); }, this);
        commands_.push_back(command);
        // A group starts where the placement differs from the row before, so rows of one placement
        // must stand together. The eight rows give groups of 1, 6 and 1 items, the divider
        // included.
        if (grouped.empty() || grouped.back().first != item.placement) grouped.emplace_back(item.placement, QVariantList{});
        grouped.back().second.append(QVariant::fromValue<QObject*>(command));
    }
    for (auto& [placement, items] : grouped)
        groups_.append(QVariantMap{{QStringLiteral("placement"), nameOf(placement)},
                                   {QStringLiteral("title"), menuTitle(placement)},
                                   {QStringLiteral("items"), std::move(items)}});
    // The new commands have no title yet; this first evaluation gives them one.
    evaluate();

    BackupModel& model = delegate_.model();
    const auto again = [this] { evaluate(); };
    // These connections cover the model state that body() reads. A row that depends on something
    // else needs its signal here too, or it stays stale until another signal arrives.
    for (auto changed : {&hub::Status::activityChanged, &hub::Status::canCheckChanged, &hub::Status::canExportChanged})
        connect(model.status(), changed, this, again);
    connect(model.drive(), &hub::Destination::destinationChanged, this, again);
    connect(model.photos(), &hub::PhotosRun::progressChanged, this, again);
    connect(model.photos(), &hub::PhotosRun::pausedChanged, this, again);
    connect(model.photos(), &hub::PhotosRun::stoppingChanged, this, again);
}

std::vector<Menus::Item> Menus::body() {
    // The closure holds its own copy of openWindow_, so it does not depend on this object's
    // lifetime.
    delegate_.openMainWindow = [open = openWindow_] {
        if (open) open();
    };
    BackupModel& model = delegate_.model();
    const Activity activity = model.rules().activity();
    const auto& progress = model.photos()->progress();
    // Progress may be absent, so it is tested before its phase is read; without it, or in another
    // phase, the pause command is disabled.
    const bool copying = progress && progress->phase == RunProgress::Phase::copying;
    // A run asked to stop goes on only to its next safe point: neither a pause nor a second
    // stop can do anything to it.
    const bool stopping = model.photos()->stopping();
    // The actions capture this reference and `model` by reference. Both refer to objects that live
    // outside body(), so the actions stay valid after it returns, for as long as those objects
    // live.
    AppDelegate& delegate = delegate_;
    return {
        {.placement = Placement::replacingSettings,
         .title = Words::key::menuSettings(),
         .keys = "Ctrl+,",
         .enabled = true,
         .action = [&delegate] { delegate.showSettingsWindow(); }},
        {.placement = Placement::afterNew,
         .title = Words::key::checkButton(),
         .enabled = model.rules().canCheck(),
         .action = [&model] { model.checking()->checkBackup(); }},
        {.placement = Placement::afterNew,
         .title = Words::key::exportButton(),
         .enabled = model.rules().canExport(),
         .action = [&model] { model.exportPhotoDetails(); }},
        {.placement = Placement::afterNew,
         .title = Words::key::historyShow(),
         .keys = "Ctrl+Y",
         .enabled = model.drive()->destination().has_value(),
         .action = [&delegate] { delegate.showHistoryWindow(); }},
        {.placement = Placement::afterNew, .divider = true},
        {.placement = Placement::afterNew,
         .title = model.photos()->paused() ? Words::key::menuResume() : Words::key::menuPause(),
         .keys = "Ctrl+Shift+P",
         .enabled = copying && !stopping,
         .action = [&model] { model.togglePause(); }},
        {.placement = Placement::afterNew,
         .title = activity == Activity::check ? Words::key::menuStopCheck() : Words::key::menuStop(),
         .keys = "Ctrl+.",
         .enabled = activity != Activity::idle && !stopping,
         .action = [&model] { model.stop(); }},
        // The file reveals itself; what it answers is not needed here.
        {.placement = Placement::afterHelp,
         .title = Words::key::helpDiagnostics(),
         .enabled = true,
         .action = [&model] { model.writeDiagnosticsFile(); }},
    };
}

QString Menus::appName() const { return QString::fromStdString(Words::appName()); }

std::vector<Menus::Item> Menus::evaluate() {
    std::vector<Item> table = body();
    // Rows are paired by position, and the shorter of the two lists ends the loop.
    for (std::size_t row = 0; row < table.size() && row < commands_.size(); ++row)
        commands_[row]->update(QString::fromStdString(table[row].title), table[row].enabled);
    return table;
}

void Menus::choose(std::size_t row) {
    // The state may have moved since the rows were last evaluated: the choice follows it.
    const std::vector<Item> table = evaluate();
    // Stop is row 6: if the activity became idle after the menu was drawn, its fresh row is
    // disabled and the choice does nothing. The divider has no action to run.
    if (row < table.size() && table[row].enabled && table[row].action) table[row].action();
}

}  // namespace orrery
