#pragma once
// What the child programs of the reliability tests share: their usage error, and the
// options that kill, stop or fail the drive writer's system calls, with the hook that
// carries them out.
//
//   --kill CALL:N[:TEXT]     end the process with SIGKILL just before the n-th system call
//                            of the drive writer of kind CALL whose path holds TEXT (kinds
//                            as FaultyCalls names them: syncfs, renameExclusiveAt, ...)
//   --kill-after CALL:N[:TEXT]
//                            end it with SIGKILL once that call returned: just before the
//                            calling thread's next system call of any kind
//   --stop-at CALL:N[:TEXT]  stop the process (SIGSTOP) there instead, for the test to act
//                            on the drive before it lets the run go on
//   --fault CALL:N:ERR[:TIMES[:TEXT]]
//                            fail the n-th such call (and TIMES-1 more; 0: every later
//                            one) with ERR (ENOSPC, EIO, ENODEV, ... or a number)
//   --gone-from N[:stop]     every call of any kind from the n-th on fails with ENODEV;
//                            with ":stop" the process stops itself (SIGSTOP) just before
//                            the first of them, for the test to look at the drive
#include "testing/FaultyCalls.h"

#include <atomic>
#include <csignal>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace orrery::reliability {

// A bad command line: the program prints it and exits with 2.
struct Usage : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A whole decimal number; Usage otherwise.
int64_t number(const std::string& text);

// A call to wait for: the n-th of its kind whose path holds a text.
struct CallMatch {
    Call call;
    int64_t nth;
    std::string text;
};

struct DriveCallOptions {
    std::optional<CallMatch> kill;
    int killSignal = SIGKILL;
    bool killAfter = false;  // at the call after the matching one
    std::vector<Fault> faults;
    std::optional<int64_t> goneFrom;
    bool stopWhenGone = false;

    // Takes `flag` with its `value` when it is one of the options above: true then.
    bool take(const std::string& flag, const std::string& value);
};

// A child program's whole life: restarts it with the heap settings of the programs that run
// backups, then runs `body`. A Usage error is printed to standard error after the program's
// name, with `usage` below it, and exits 2; any other error is printed on standard output
// as {"setup": text} and exits 3.
int childMain(int argc, char** argv, const std::string& program, const std::string& usage,
              const std::function<int(int, char**)>& body);

// Sets the calls' hook and faults as the options say. The count of calls made so far.
std::shared_ptr<const std::atomic<int64_t>> arm(FaultyCalls& calls, const DriveCallOptions& options);

}  // namespace orrery::reliability
