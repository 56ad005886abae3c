/*
 * Builds a notifier whose three callbacks note each call in the recorder and then answer from its
 * flags as they stand, so a test can change an answer midway.
 */
#include "testing/model/RecordingNotifier.h"

namespace orrery {

Notifier RecordingNotifier::notifier() {
    return Notifier{
        .ask = [this] {
            ++asks;
            return granted;
        },
        .post = [this](const std::string& id, const std::string& title, const std::string& body) {
            posted.push_back({.id = id, .title = title, .body = body});
            return accepts;
        },
        .refused = [this] {
            ++refusalReads;
            return refuses;
        },
    };
}

}  // namespace orrery
