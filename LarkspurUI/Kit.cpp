/*
 * Gives an item its environment values and keeps them current. Each Kit holds what was set on its
 * own object in own_ and a cached result in effective_. A setter changes own_ and calls refresh(),
 * which resolves everything again through the parents and the window, signals the differences and
 * then refreshes the nearest Kits below, so a change travels down from Kit to Kit. A new parent or
 * window, or a desktop change, enters through the same refresh().
 */
#include "LarkspurUI/Kit.h"

#include "LarkspurUI/AppearanceTokens.h"
#include "LarkspurUI/DesktopAppearance.h"
#include "LarkspurUI/DesktopMotion.h"
#include "LarkspurUI/core/Environment.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqml.h>

#include <functional>
#include <vector>

namespace larkspur::ui {
namespace {

// Refreshes the Kit of every item at and below `item`, stopping at the first Kit on each
// branch: that one passes its change on only when it has one.
void refreshFrom(QQuickItem* item, const std::function<void(Kit&)>& refresh) {
    if (item == nullptr) return;
    if (Kit* kit = Kit::existing(item)) {
        refresh(*kit);
        return;
    }
    for (QQuickItem* child : item->childItems()) refreshFrom(child, refresh);
}

}  // namespace

Kit::Kit(QObject* attachee) : QObject(attachee), attachee_(attachee) {
    if (auto* item = qobject_cast<QQuickItem*>(attachee)) {
        connect(item, &QQuickItem::parentChanged, this, [this] { refresh(); });
        connect(item, &QQuickItem::windowChanged, this, [this] { refresh(); });
    }
    // Each Kit listens to the desktop itself, so one desktop change can reach it again from above;
    // that second refresh() finds nothing different and signals nothing.
    connect(&DesktopAppearance::shared(), &DesktopAppearance::changed, this, [this] { refresh(); });
    connect(&DesktopMotion::shared(), &DesktopMotion::changed, this, [this] { refresh(); });
    effective_ = resolveAll();
}

Kit* Kit::existing(const QObject* object) {
    // With false Qt only looks a Kit up; creating one here would give every ancestor that
    // resolved() visits a Kit of its own.
    return qobject_cast<Kit*>(qmlAttachedPropertiesObject<Kit>(object, false));
}

template <class T>
T Kit::resolved(std::optional<T> Own::*field, const T& fallback) const {
    // Nearest first: with nothing set on the item and its parent and true on the grandparent, the
    // chain starts {none, none, true} and true wins.
    std::vector<std::optional<T>> chain;
    std::optional<T> windowRoot;
    if (auto* item = qobject_cast<QQuickItem*>(attachee_)) {
        for (QQuickItem* at = item; at != nullptr; at = at->parentItem()) {
            const Kit* kit = at == item ? this : existing(at);
            chain.push_back(kit ? kit->own_.*field : std::nullopt);
        }
        // The window is not among the parent items, so its Kit is asked separately and ranks after
        // them.
        if (const Kit* window = item->window() ? existing(item->window()) : nullptr) windowRoot = window->own_.*field;
    } else {
        chain.push_back(own_.*field);
    }
    return Environment::resolve<T>(chain, windowRoot, fallback);
}

Kit::Effective Kit::resolveAll() const {
    return Effective{
        .accent = resolved(&Own::accent, Accent(AccentPair::mint)),
        .offscreen = resolved(&Own::offscreen, false),
        .appearance = resolved(&Own::appearance, DesktopAppearance::shared().appearance()),
        .reduceMotion = resolved(&Own::reduceMotion, DesktopMotion::shared().reduceMotion()),
        .settingsGlass = resolved(&Own::settingsGlass, false),
        .showsShortcutRecording = resolved(&Own::showsShortcutRecording, false),
        .showSettings = resolved(&Own::showSettings, std::optional<SettingsOpener>()),
    };
}

void Kit::refresh(bool passOn) {
    const Effective before = effective_;
    // Stored even when it compares equal, which is how a replaced opener gets in here without a
    // signal.
    effective_ = resolveAll();
    // These flags are taken before the first signal, because a handler may set a value on this Kit
    // and so replace effective_ in a nested refresh().
    const bool accent = !(effective_.accent == before.accent);
    const bool offscreen = effective_.offscreen != before.offscreen;
    const bool appearance = isDark(effective_.appearance) != isDark(before.appearance);
    const bool reduceMotion = effective_.reduceMotion != before.reduceMotion;
    const bool settingsGlass = effective_.settingsGlass != before.settingsGlass;
    const bool showsRecording = effective_.showsShortcutRecording != before.showsShortcutRecording;
    // Openers are all equal: only gaining or losing one is a change.
    const bool showSettings = effective_.showSettings != before.showSettings;
    if (accent) emit accentChanged();
    // The accent's colours are resolved for light or dark, so they change with either.
    if (accent || appearance) emit accentColorsChanged();
    if (offscreen) emit offscreenChanged();
    if (appearance) emit appearanceChanged();
    if (reduceMotion) emit reduceMotionChanged();
    if (settingsGlass) emit settingsGlassChanged();
    if (showsRecording) emit showsShortcutRecordingChanged();
    if (showSettings) emit showSettingsChanged();
    // The raw appearance counts too: setting Light where it was unknown signals nothing, yet the
    // Kits below must take the value over for effectiveAppearance().
    if (accent || offscreen || appearance || reduceMotion || settingsGlass || showsRecording || showSettings ||
        effective_.appearance != before.appearance || passOn)
        refreshBelow(passOn);
}

void Kit::refreshBelow(bool passOn) const {
    const auto refresh = [passOn](Kit& kit) { kit.refresh(passOn); };
    if (auto* window = qobject_cast<QQuickWindow*>(attachee_)) {
        refreshFrom(window->contentItem(), refresh);
    } else if (auto* item = qobject_cast<QQuickItem*>(attachee_)) {
        // Starting at the item itself would find this same Kit again and, with passOn, never end.
        for (QQuickItem* child : item->childItems()) refreshFrom(child, refresh);
    }
}

void Kit::setAccent(const AccentValue& accent) {
    own_.accent = accent.accent();
    refresh();
}

void Kit::resetAccent() {
    own_.accent.reset();
    refresh();
}

bool Kit::dark() const { return isDark(effective_.appearance); }

QColor Kit::accentTop() const { return toQColor(effective_.accent.top.resolved(look())); }
QColor Kit::accentBottom() const { return toQColor(effective_.accent.bottom.resolved(look())); }
QColor Kit::accentInk() const { return toQColor(effective_.accent.ink.resolved(look())); }

void Kit::setOffscreen(bool offscreen) {
    own_.offscreen = offscreen;
    refresh();
}

// Resetting differs from setting the default: below an item with offscreen true,
// setOffscreen(false) gives false, while a reset gives true again.
void Kit::resetOffscreen() {
    own_.offscreen.reset();
    refresh();
}

void Kit::setAppearance(Look look) {
    own_.appearance = std::optional<Appearance>(look == Dark ? Appearance::dark : Appearance::light);
    refresh();
}

void Kit::resetAppearance() {
    own_.appearance.reset();
    refresh();
}

void Kit::setReduceMotionOverride(bool reduce) {
    own_.reduceMotion = reduce;
    refresh();
}

void Kit::resetReduceMotionOverride() {
    own_.reduceMotion.reset();
    refresh();
}

void Kit::setSettingsGlass(bool glass) {
    own_.settingsGlass = glass;
    refresh();
}

void Kit::resetSettingsGlass() {
    own_.settingsGlass.reset();
    refresh();
}

void Kit::setShowsShortcutRecording(bool shows) {
    own_.showsShortcutRecording = shows;
    refresh();
}

void Kit::resetShowsShortcutRecording() {
    own_.showsShortcutRecording.reset();
    refresh();
}

void Kit::setShowSettings(const SettingsOpenerValue& opener) {
    own_.showSettings = opener.opener();
    // An equal opener signals nothing, but the views below must call the new one.
    refresh(true);
}

// The reset may uncover an equal opener set further up, so the Kits below are made to fetch it
// too.
void Kit::resetShowSettings() {
    own_.showSettings.reset();
    refresh(true);
}

InkTokens* Kit::ink() const { return InkTokens::in(look()); }
SurfaceTokens* Kit::surface() const { return SurfaceTokens::in(look()); }

}  // namespace larkspur::ui
