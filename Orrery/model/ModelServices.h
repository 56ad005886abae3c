#pragma once
// Everything through which the central model reaches the platform, handed to it as one
// record so that a test builds the model over recording or do-nothing values.
#include "LarkspurKit/AppContext.h"
#include "LarkspurKit/Clock.h"
#include "LarkspurKit/Date.h"
#include "LarkspurKit/MacCalls.h"
#include "Orrery/model/DesktopWindows.h"
#include "Orrery/model/Disks.h"
#include "Orrery/model/LibraryAccess.h"
#include "Orrery/model/RunDriver.h"
#include "Orrery/model/Surroundings.h"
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
#include <memory>
#include <optional>
#include <string>


namespace orrery {

struct ModelServices {
    using Access = LivePhotoSource::Access;
    using Path = std::filesystem::path;
    using Verdict = Disks::Verdict;

    std::shared_ptr<MainScheduler> scheduler;
    std::shared_ptr<Workers> workers;
    // Where the model looks at its disks (the drive, the library's folder, the file sources'
    // folders); `workers` when none.
    std::shared_ptr<Workers> looks;
    // The workers the looks are made on.
    const std::shared_ptr<Workers>& lookWorkers() const { return looks ? looks : workers; }
    // How long a look at a disk may be out before the disk is told as not answering.
    double silentAfter = 30.0;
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

    // The platform's ports, grouped by what they reach.
    std::shared_ptr<LibraryAccess> libraryAccess;
    std::shared_ptr<Disks> disks;
    std::shared_ptr<DesktopWindows> windows;
    std::shared_ptr<Surroundings> surroundings;
    // Makes the driver of a photos run.
    RunDriver::Make makeRun = RunDriver::live();
    // Makes the driver of a files run.
    FilesRunDriver::Make makeFilesRun = FilesRunDriver::live();
    // The folder the photo library is read from, when it is one: a destination that is
    // that folder, lies in it or holds it is refused as a photo library.
    std::optional<Path> library;
    // What that library can hold: the windows offer only the options that apply.
    LibraryTraits libraryTraits;
    // The system calls of the model's own file work (catalogs, the diagnostic file).
    std::shared_ptr<SystemCalls> calls = liveSystemCalls();

    // The application's services: the desktop, the system bus, the drive and `photos`'
    // authorization. Built on the main thread, inside the Qt application.
    static ModelServices live(const larkspur::AppContext& context, std::shared_ptr<LivePhotoSource> photos);
};

}  // namespace orrery
