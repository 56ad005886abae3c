#include "OrreryCore/Words.h"

#ifndef ORRERY_APP_NAME
#define ORRERY_APP_NAME "Orrery"
#endif

namespace orrery::Words {

const std::string& appName() {
    // There is no application bundle on Linux: the build names the application.
    static const std::string name = [] {
        std::string built = ORRERY_APP_NAME;
        return built.empty() ? std::string("Orrery") : built;
    }();
    return name;
}

const std::string& folderBusy() {
    static const std::string text = "Another backup is writing to this folder.";
    return text;
}

}  // namespace orrery::Words
