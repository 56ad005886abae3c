#pragma once
// Everything through which the central model reaches the platform, handed to it as one
// record so that a test builds the model over recording or do-nothing values.
#include "LarkspurKit/AppContext.h"
#include "LarkspurKit/Clock.h"
#include "LarkspurKit/Date.h"
#include "LarkspurKit/MacCalls.h"
#include "Orrery/model/RunDriver.h"
#include "Orrery/runtime/MainScheduler.h"
#include "Orrery/runtime/NightlyTimer.h"
#include "Orrery/runtime/WallClock.h"
#include "Orrery/runtime/Workers.h"
#include "Orrery/system/Notifier.h"
#include "Orrery/system/PowerWatch.h"
#include "Orrery/system/RunAwake.h"
#include "Orrery/system/VolumeWatch.h"
#include "Orrery/system/WakeWatch.h"
#include "OrreryCore/model/Calendar.h"
#include "OrreryCore/model/Drive.h"
#include "OrreryCore/destination/DriveUse.h"
#include "OrreryCore/model/LibraryTraits.h"
#include "OrreryCore/model/NetworkWatch.h"
#include "OrreryCore/run/RunSettings.h"
#include "drive-and-files/SystemCalls.h"
#include "drive-and-files/VolumeFacts.h"
#include "photos-source/LivePhotoSource.h"
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QObject;

namespace orrery {

struct ModelServices {
    using Access = LivePhotoSource::Access;
    using Path = std::filesystem::path;
    // A folder's verdict, the name of its volume (none when it cannot be read) and which
    // volume it is (none where that is not known).
    struct Verdict {
        DriveUse use;
        std::optional<std::string> volumeName;
        std::optional<VolumeFacts::Identity> volumeId;
    };

    std::shared_ptr<MainScheduler> scheduler;
    std::shared_ptr<Workers> workers;
    WallClock clock;
    // The measured clock that paces progress; the system's steady clock unless replaced.
    std::shared_ptr<larkspur::Clock> steady{&larkspur::Clock::system(), [](larkspur::Clock*) {}};
    Calendar calendar = Calendar::current();
    VolumeWatch volumes;
    PowerWatch power;
    WakeWatch wake;
    std::shared_ptr<NightlyTimer> nightlyTimer;
    std::shared_ptr<RunAwake> awake;
    Notifier notifier;
    larkspur::MacCalls desktop;
    std::shared_ptr<NetworkWatch> network;

    std::function<Access()> readAccess;
    // The photo library's folder while the library cannot be read because that folder is not
    // there or cannot be listed; none otherwise.
    std::function<std::optional<std::string>()> libraryUnavailable = [] { return std::optional<std::string>(); };
    // Asks the user for access to the photos without waiting for the answer: `answer` runs
    // later, on the main thread, with the access the user left.
    std::function<void(std::function<void(Access)> answer)> askAccess;
    // Opens the drive writer of a run; throws what opening throws.
    std::function<std::shared_ptr<DriveWriter>(const Path& folder)> makeDrive;
    // Makes the driver of a photos run.
    RunDriver::Make makeRun = RunDriver::live();
    // Makes the driver of a files run.
    FilesRunDriver::Make makeFilesRun = FilesRunDriver::live();
    // None when the folder's volume cannot be read.
    std::function<std::optional<Verdict>(const Path& folder)> driveFacts;
    // Which volume a folder the backup reads lies on; none when that cannot be read.
    std::function<std::optional<VolumeFacts::Identity>(const Path& folder)> volumeOf = [](const Path& folder) {
        return VolumeFacts::identity(folder.string());
    };
    // The folder the photo library is read from, when it is one: a destination that is
    // that folder, lies in it or holds it is refused as a photo library.
    std::optional<Path> library;
    // What that library can hold: the windows offer only the options that apply.
    LibraryTraits libraryTraits;
    // Whether the file source of that name ("iCloud Drive", ...) has its folder on this
    // computer; one that has not is not offered.
    std::function<bool(const std::string& name)> fileSourceHere;
    // Opens the desktop's privacy settings for the photo library; empty where the desktop
    // has none, and then nothing offers it.
    std::function<void()> openSettings;
    std::function<std::optional<int64_t>(const Path& path)> freeSpace;
    std::function<int64_t(const Path& path)> allocationUnit;
    std::function<std::optional<Path>(const Path& folder)> mountPath;
    std::function<bool(const Path& folder)> onStartupDisk;
    // May wait; called on a worker.
    std::function<bool()> networkLimited;
    std::function<int64_t()> startupFree;
    std::function<bool()> windowInFront;
    // The largest frame height `window` (a QWindow, or none) may take: the available height
    // of its screen, 900 when it has no screen.
    std::function<double(const QObject* window)> windowLimit;
    std::function<void(const std::string& text)> announce;
    // The base settings of every run, made at the moment of init.
    std::function<RunSettings(larkspur::Date runDate)> settings;
    // The system calls of the model's own file work (catalogs, the diagnostic file).
    std::shared_ptr<SystemCalls> calls = liveSystemCalls();

    // The application's services: the desktop, the system bus, the drive and `photos`'
    // authorization. Built on the main thread, inside the Qt application.
    static ModelServices live(const larkspur::AppContext& context, std::shared_ptr<LivePhotoSource> photos);
};

}  // namespace orrery
