#pragma once
// What a window's value may ask of the hub beyond its concerns' own operations: the
// operations that change several concerns (each also a QML invokable of the hub), and the
// state the hub keeps for the windows. The hub is the one that does them; a window's value
// reaches them through the concerns (Concerns::operations), so that it needs no more of
// the hub than this. Main thread only.
#include "OrreryCore/plan/BackupOptions.h"

#include <string_view>

namespace orrery::hub {

class Operations {
public:
    // Back Up Now: a manual run with downloads and the removal brake.
    virtual void backUpNow() = 0;
    // A manual run that lets the removals the last run held back go.
    virtual void backUpMovingHeldBack() = 0;
    // A run that copies the missing files the last run held back.
    virtual void backUpApprovingMissing() = 0;
    // Stops the running check, else the files run, else the photos run.
    virtual void stop() = 0;
    // Pauses the running photos run, or lets it go on again.
    virtual void togglePause() = 0;
    // Asks for a folder and makes it the destination.
    virtual void chooseFolder() = 0;
    // Asks for a folder and makes it the destination, the current one the second drive.
    virtual void addSecondDrive() = 0;
    // The second drive becomes the destination, the destination the second drive.
    virtual void switchToOtherDrive() = 0;
    virtual void showHistory() = 0;
    virtual void exportPhotoDetails() = 0;
    // Reads the library's access and facts and the drive's again, then the preview.
    virtual void refresh() = 0;

    virtual const BackupOptions& options() const = 0;
    // The options a window may change; stored by the settings' own code.
    virtual void setOptions(BackupOptions value) = 0;
    // A window asked for what it may not do: the journal says what and why.
    virtual void logRefusal(std::string_view what, std::string_view why) const = 0;
    // The user sized the main window himself; written only by the main window's fitter.
    virtual bool windowUserSized() const = 0;
    virtual void setWindowUserSized(bool value) = 0;
    // The main window measured the height its content needs; 0 while it needs none.
    virtual void contentNeeds(double height) = 0;

protected:
    ~Operations() = default;
};

}  // namespace orrery::hub
