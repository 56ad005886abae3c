#pragma once
// The application's main windows as the delegate sees them. The views give the live form;
// until they exist, HeadlessWindows stands in.
namespace orrery {

class MainWindows {
public:
    virtual ~MainWindows() = default;
    // A window that can become the main window is visible.
    virtual bool anyVisible() const = 0;
    // A main window exists (visible or not) that front() can bring forward.
    virtual bool hasMain() const = 0;
    // Makes the first main window key and brings it to the front.
    virtual void front() = 0;
    // Closes every main window (the list is complete before the first close).
    virtual void closeAll() = 0;
    // Activates the application.
    virtual void activate() = 0;
};

}  // namespace orrery
