#pragma once
// Desktop calls for a model under test: every callback records what it was asked and
// answers from what the test set, and nothing reaches the desktop (isLive is false). The
// MacCalls value it hands out refers to this object, which must outlive it.
#include "LarkspurKit/MacCalls.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orrery::test {

// A clipboard that keeps its text in memory.
class RecordingPasteboard : public larkspur::Pasteboard {
public:
    void setText(std::string_view text) override { text_ = std::string(text); }
    std::string text() const override { return text_; }

private:
    std::string text_;
};

class RecordingCalls {
public:
    RecordingCalls();
    RecordingCalls(const RecordingCalls&) = delete;
    RecordingCalls& operator=(const RecordingCalls&) = delete;

    // A value built with the full constructor whose callbacks record into this object.
    larkspur::MacCalls calls();

    // The answers.
    larkspur::LoginItem::Status loginStatus = larkspur::LoginItem::Status::off;
    std::vector<larkspur::Url> openAnswer;
    std::optional<larkspur::Url> saveAnswer;

    // What was asked, in order.
    std::vector<bool> loginSets;
    int loginItemsOpened = 0;
    int quits = 0;
    std::vector<larkspur::Url> opened;
    std::vector<std::vector<larkspur::Url>> revealed;
    std::vector<larkspur::OpenAsk> openAsks;
    std::vector<larkspur::SaveAsk> saveAsks;
    const std::shared_ptr<RecordingPasteboard> board;
};

}  // namespace orrery::test
