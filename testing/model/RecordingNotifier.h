#pragma once
// A notifier for tests: records every ask and post, and answers as it is told.
#include "Orrery/system/Notifier.h"
#include <memory>
#include <string>
#include <vector>

namespace orrery {

class RecordingNotifier {
public:
    struct Posted {
        std::string id;
        std::string title;
        std::string body;
        friend bool operator==(const Posted&, const Posted&) = default;
    };

    bool granted = true;    // what ask answers
    bool accepts = true;    // what post answers
    bool refuses = false;   // what refused answers
    int asks = 0;
    int refusalReads = 0;
    std::vector<Posted> posted;  // every post, accepted or not

    // A notifier over this recorder; the recorder must outlive it.
    Notifier notifier();
};

}  // namespace orrery
