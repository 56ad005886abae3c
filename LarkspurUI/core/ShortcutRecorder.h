#pragma once
// A shortcut field's recording, without drawing. A field is idle or recording, and only
// one in the process records at a time: starting one stops the one recording now. While
// a field records, the global hot keys are held off ("recording"), so that the keys the
// user types reach the field. Each key press is judged by Shortcut::record: a set or
// cleared shortcut goes to `onChange`, then recording stops; Escape stops it without a
// change; a key that needs a modifier is refused (a beep, `refused`), and recording goes
// on. A left press in another window than the one noted at the start, or outside the
// field's frame, stops recording (the press itself goes on to its target); the
// application or the noted window losing the focus stops it too, and so does the
// recorder's end, so that a field gone while recording never leaves the hot keys held.
// The drawing layer watches the desktop between watch() and unwatch(). Main thread only.
#include "LarkspurUI/core/HotKeys.h"
#include "LarkspurKit/Shortcut.h"

#include <functional>
#include <optional>

namespace larkspur::ui {

class ShortcutRecorder {
public:
    // A window of the drawing layer, opaque here; nullptr stands for none.
    using Window = const void*;
    struct Point {
        double x = 0;
        double y = 0;
    };
    // A rectangle in a window's coordinates, top-left origin.
    struct Frame {
        double x = 0;
        double y = 0;
        double width = 0;
        double height = 0;
        bool contains(Point point) const;
    };
    // What the recorder asks of the drawing layer.
    struct Calls {
        // A new shortcut, or none to clear it.
        std::function<void(std::optional<Shortcut>)> onChange;
        std::function<void()> beep;
        // Starts sending the key and left presses and the focus losses that concern
        // `keyWindow` (possibly none); stops doing so.
        std::function<void(Window keyWindow)> watch;
        std::function<void()> unwatch;
        // Tells that `recording` or `refused` changed.
        std::function<void()> changed;
    };

    ShortcutRecorder(HotKeys& hotKeys, Calls calls);
    ~ShortcutRecorder();
    ShortcutRecorder(const ShortcutRecorder&) = delete;
    ShortcutRecorder& operator=(const ShortcutRecorder&) = delete;

    bool recording() const { return recording_; }
    // The last key press lacked a needed modifier; cleared when recording starts again.
    bool refused() const { return refused_; }
    // Accept keys without Control, Option or Command.
    bool allowAny = false;

    // Stops the recorder recording now, if any, then records, noting `keyWindow`.
    void start(Window keyWindow);
    void stop();
    // A click on the field: starts when idle, stops when recording.
    void toggle(Window keyWindow);

    // A key press while recording; it is consumed.
    void keyPress(uint16_t keyCode, Shortcut::Modifiers modifiers);
    // A left press while recording, before it goes on: in `window`, at `point` in that
    // window's coordinates, the field lying at `frame` there.
    void leftPress(Window window, Point point, Frame frame);
    // The application or the noted window lost the focus.
    void focusLost() { stop(); }

    // The recorder recording now, if any.
    static ShortcutRecorder* current();

private:
    void notify();

    HotKeys& hotKeys_;
    Calls calls_;
    bool recording_ = false;
    bool refused_ = false;
    Window keyWindow_ = nullptr;
};

}  // namespace larkspur::ui
