/*
 * Builds desktop callbacks that append each request to this object's lists and read its answers
 * when called, so a test may change an answer after calls().
 */
#include "testing/RecordingCalls.h"

namespace orrery::test {

using larkspur::Url;

RecordingCalls::RecordingCalls() : board(std::make_shared<RecordingPasteboard>()) {}

larkspur::MacCalls RecordingCalls::calls() {
    // Setting the login item is only recorded: loginStatus keeps the test's value.
    return larkspur::MacCalls(
        false, [this] { return loginStatus; }, [this](bool on) { loginSets.push_back(on); },
        [this] { ++loginItemsOpened; }, [this] { ++quits; }, [this](const Url& url) { opened.push_back(url); },
        [this](const std::vector<Url>& urls) { revealed.push_back(urls); },
        [this](const larkspur::OpenAsk& ask) {
            openAsks.push_back(ask);
            return openAnswer;
        },
        [this](const larkspur::SaveAsk& ask) {
            saveAsks.push_back(ask);
            return saveAnswer;
        },
        board);
}

}  // namespace orrery::test
