#pragma once
// Records every log line the process writes while it lives: it installs itself as the
// log's backend and puts the previous one back when it goes.
#include "LarkspurKit/Log.h"

#include <memory>
#include <vector>

namespace orrery::test {

class RecordingLog {
public:
    RecordingLog();
    ~RecordingLog();
    RecordingLog(const RecordingLog&) = delete;
    RecordingLog& operator=(const RecordingLog&) = delete;

    // The lines so far, in the order they were written.
    std::vector<larkspur::Log::Entry> entries() const;

private:
    class Recorder;
    std::shared_ptr<Recorder> recorder_;
    std::shared_ptr<larkspur::Log::Backend> previous_;
};

}  // namespace orrery::test
