#pragma once
// How the model reaches the photo library's permission: what the user allows now, whether the
// library's folder is there, asking the user, and the desktop's privacy settings.
#include "photos-source/LivePhotoSource.h"

#include <functional>
#include <optional>
#include <string>

namespace orrery {

class LibraryAccess {
public:
    using Access = LivePhotoSource::Access;

    virtual ~LibraryAccess() = default;

    virtual Access read() = 0;
    // The photo library's folder while the library cannot be read because that folder is
    // not there or cannot be listed; none otherwise.
    virtual std::optional<std::string> unavailable() = 0;
    // Asks the user for access to the photos without waiting for the answer: `answer` runs
    // later, on the main thread, with the access the user left.
    virtual void ask(std::function<void(Access)> answer) = 0;
    // Whether the desktop has privacy settings for the photo library; where it has none,
    // nothing offers to open them.
    virtual bool offersSettings() const = 0;
    virtual void openSettings() = 0;
};

}  // namespace orrery
