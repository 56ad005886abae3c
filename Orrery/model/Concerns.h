#pragma once
// The hub's concerns as a window's value takes them: each concern, the status that
// publishes the values read across them, the rules of those values, the hub's operations
// (Operations.h), the application's context, the desktop's calls and what the platform
// lends a window. A value bound to the hub (its QML `model` property) asks for them with
// concernsOf, so that it depends on the concerns it reads and not on the hub that owns
// them; it includes the headers of the concerns it uses. They live as long as the hub.
// Main thread only.
class QObject;

namespace larkspur {
class AppContext;
class MacCalls;
}

namespace orrery::hub {

class LibraryFacts;
class Destination;
class PhotosRun;
class FilesRun;
class Checking;
class Scheduling;
class Notices;
class Status;
class ModelRules;
class Operations;

struct WindowAids;

struct Concerns {
    LibraryFacts& library;
    Destination& drive;
    PhotosRun& photos;
    FilesRun& files;
    Checking& checking;
    Scheduling& scheduling;
    Notices& notices;
    Status& status;
    const ModelRules& rules;
    Operations& operations;
    larkspur::AppContext& context;
    // The login item, and handing an address to the desktop.
    larkspur::MacCalls& desktop;
    // What the platform lends a window (WindowAids.h).
    const WindowAids& aids;
};

// The concerns of the hub `model` is; none for anything else, and for none.
const Concerns* concernsOf(const QObject* model);

}  // namespace orrery::hub
