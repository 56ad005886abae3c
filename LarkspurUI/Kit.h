#pragma once
// The kit's environment in QML, as the attached type `Kit`: values that an item sets for
// itself and everything below it. `accent` (the accent every kit control below draws
// with, default mint), `offscreen` (drawing without a visible window: animated and
// translucent pieces then draw still and opaque; only hosts that render to images set
// it, never the application) and `appearance` (light or dark; by default the desktop's).
//
// Reading a value gives the effective one: what the nearest item on the way up set,
// else what the window set (`Window { Kit.accent: ... }`), else the default
// (Environment::resolve). It is found again when the item's parent or window changes and
// when an item above sets or resets a value; a change signal comes only when the
// effective value changes, and accents count as changed only when their names differ.
// Kit.ink and Kit.surface are the colour tokens resolved in the item's appearance.
//
// `showsShortcutRecording` (default false) makes every shortcut field below read the
// recording text, even idle.
// `settingsGlass` (default false) tells settings rows and tabs to take their glass layout;
// the settings shell sets it. `showSettings` (a settingsOpener, none by default) is how a
// view opens the application's settings window: `if (Kit.showSettings.present)
// Kit.showSettings.open()`; every two openers are equal, so replacing one signals nothing.
//
// `reduceMotionOverride` (true or false; unset by default) wins over the desktop's wish
// for reduced motion (DesktopMotion) in its subtree; `reduceMotion` is the effective flag
// that every animated piece follows: the override found on the way up, else the desktop's.
#include "LarkspurUI/AccentValue.h"
#include "LarkspurUI/InkTokens.h"
#include "LarkspurUI/SettingsOpenerValue.h"
#include "LarkspurUI/SurfaceTokens.h"

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QQuickItem;

namespace larkspur::ui {

class Kit : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Kit is only available as attached properties.")
    QML_ATTACHED(Kit)
    Q_PROPERTY(larkspur::ui::AccentValue accent READ accent WRITE setAccent RESET resetAccent NOTIFY accentChanged)
    Q_PROPERTY(QColor accentTop READ accentTop NOTIFY accentColorsChanged)
    Q_PROPERTY(QColor accentBottom READ accentBottom NOTIFY accentColorsChanged)
    Q_PROPERTY(QColor accentInk READ accentInk NOTIFY accentColorsChanged)
    Q_PROPERTY(bool offscreen READ offscreen WRITE setOffscreen RESET resetOffscreen NOTIFY offscreenChanged)
    Q_PROPERTY(Look appearance READ appearance WRITE setAppearance RESET resetAppearance NOTIFY appearanceChanged)
    Q_PROPERTY(bool dark READ dark NOTIFY appearanceChanged)
    Q_PROPERTY(larkspur::ui::InkTokens* ink READ ink NOTIFY appearanceChanged)
    Q_PROPERTY(larkspur::ui::SurfaceTokens* surface READ surface NOTIFY appearanceChanged)
    Q_PROPERTY(bool reduceMotionOverride READ reduceMotionOverride WRITE setReduceMotionOverride RESET
                   resetReduceMotionOverride NOTIFY reduceMotionChanged)
    Q_PROPERTY(bool reduceMotion READ reduceMotion NOTIFY reduceMotionChanged)
    Q_PROPERTY(bool settingsGlass READ settingsGlass WRITE setSettingsGlass RESET resetSettingsGlass NOTIFY
                   settingsGlassChanged)
    Q_PROPERTY(bool showsShortcutRecording READ showsShortcutRecording WRITE setShowsShortcutRecording RESET
                   resetShowsShortcutRecording NOTIFY showsShortcutRecordingChanged)
    Q_PROPERTY(larkspur::ui::SettingsOpenerValue showSettings READ showSettings WRITE setShowSettings RESET
                   resetShowSettings NOTIFY showSettingsChanged)
public:
    enum Look { Light, Dark };
    Q_ENUM(Look)

    explicit Kit(QObject* attachee);
    static Kit* qmlAttachedProperties(QObject* object) { return new Kit(object); }
    // The Kit of `object` if one was made for it; never makes one.
    static Kit* existing(const QObject* object);

    AccentValue accent() const { return AccentValue(effective_.accent); }
    void setAccent(const AccentValue& accent);
    void resetAccent();
    QColor accentTop() const;
    QColor accentBottom() const;
    QColor accentInk() const;

    bool offscreen() const { return effective_.offscreen; }
    void setOffscreen(bool offscreen);
    void resetOffscreen();

    Look appearance() const { return dark() ? Dark : Light; }
    void setAppearance(Look look);
    void resetAppearance();
    bool dark() const;
    InkTokens* ink() const;
    SurfaceTokens* surface() const;

    // What this item set, false when it set nothing.
    bool reduceMotionOverride() const { return own_.reduceMotion.value_or(false); }
    void setReduceMotionOverride(bool reduce);
    void resetReduceMotionOverride();
    bool reduceMotion() const { return effective_.reduceMotion; }

    bool settingsGlass() const { return effective_.settingsGlass; }
    void setSettingsGlass(bool glass);
    void resetSettingsGlass();
    bool showsShortcutRecording() const { return effective_.showsShortcutRecording; }
    void setShowsShortcutRecording(bool shows);
    void resetShowsShortcutRecording();

    SettingsOpenerValue showSettings() const { return SettingsOpenerValue(effective_.showSettings); }
    void setShowSettings(const SettingsOpenerValue& opener);
    void resetShowSettings();

    // The effective appearance, none when it is the desktop's and that is unknown.
    std::optional<Appearance> effectiveAppearance() const { return effective_.appearance; }

signals:
    void accentChanged();
    void accentColorsChanged();
    void offscreenChanged();
    void appearanceChanged();
    void reduceMotionChanged();
    void settingsGlassChanged();
    void showsShortcutRecordingChanged();
    void showSettingsChanged();

private:
    // What this item set itself.
    struct Own {
        std::optional<Accent> accent;
        std::optional<bool> offscreen;
        std::optional<std::optional<Appearance>> appearance;
        std::optional<bool> reduceMotion;
        std::optional<bool> settingsGlass;
        std::optional<bool> showsShortcutRecording;
        std::optional<std::optional<SettingsOpener>> showSettings;
    };
    struct Effective {
        Accent accent;
        bool offscreen = false;
        std::optional<Appearance> appearance;
        bool reduceMotion = false;
        bool settingsGlass = false;
        bool showsShortcutRecording = false;
        std::optional<SettingsOpener> showSettings;
    };

    // The effective appearance with an unknown one taken as light.
    Appearance look() const { return dark() ? Appearance::dark : Appearance::light; }
    template <class T>
    T resolved(std::optional<T> Own::*field, const T& fallback) const;
    Effective resolveAll() const;
    // Finds the effective values again, signals what changed and, when anything did,
    // does the same for every Kit below; with `passOn`, every Kit below finds its values
    // again even when nothing here changed that a signal would tell.
    void refresh(bool passOn = false);
    void refreshBelow(bool passOn = false) const;

    QObject* attachee_;
    Own own_;
    Effective effective_;
};

}  // namespace larkspur::ui
