#pragma once
// How work at the engine's boundary fails.
//
// A port operation that fails throws a small exception carrying one of the failure
// values: SourceError{SourceFailure} for the photo source, DriveError{DriveFailure} for
// the drive; the catalog store's database fails with StoreError. Cancellation is its own exception, Cancelled, and never counts as a failure.
// Callers decide by the value (retry, skip, stop), never by the exception's text.
#include "LarkspurKit/Cancelled.h"

#include <cstdint>
#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>

namespace orrery {

// How reading a resource from the photo source failed.
struct SourceFailure {
    // A download from the cloud failed for a network reason, with the library's code.
    struct Network {
        int64_t code = 0;
        friend bool operator==(const Network&, const Network&) = default;
    };
    // Any other failure of the library, described.
    struct Other {
        std::string text;
        friend bool operator==(const Other&, const Other&) = default;
    };
    // Only in the cloud, and downloads are not allowed now.
    struct NotLocal { friend bool operator==(const NotLocal&, const NotLocal&) = default; };
    // No network connection.
    struct Offline { friend bool operator==(const Offline&, const Offline&) = default; };
    // The asset or the resource is no longer in the library.
    struct Gone { friend bool operator==(const Gone&, const Gone&) = default; };
    using Case = std::variant<Network, Other, NotLocal, Offline, Gone>;

    Case value;

    static SourceFailure network(int64_t code) { return {Network{code}}; }
    static SourceFailure other(std::string text) { return {Other{std::move(text)}}; }
    static SourceFailure notLocal() { return {NotLocal{}}; }
    static SourceFailure offline() { return {Offline{}}; }
    static SourceFailure gone() { return {Gone{}}; }

    template <class C> bool is() const { return std::holds_alternative<C>(value); }
    std::string_view caseName() const;
    // A readable description: the case, with its payload.
    std::string description() const;

    friend bool operator==(const SourceFailure&, const SourceFailure&) = default;
};

// How working on the drive failed.
struct DriveFailure {
    // Any other failure: a system message, or one of the writer's own texts.
    struct Other {
        std::string text;
        friend bool operator==(const Other&, const Other&) = default;
    };
    // No room left on the drive (or a quota exhausted).
    struct Full { friend bool operator==(const Full&, const Full&) = default; };
    // The drive is no longer there, or its files were released on eject.
    struct Gone { friend bool operator==(const Gone&, const Gone&) = default; };
    // The target name is taken by a file that may not be replaced.
    struct Exists { friend bool operator==(const Exists&, const Exists&) = default; };
    // The file to move is missing, or a folder on the way is missing and may not be made.
    struct Missing { friend bool operator==(const Missing&, const Missing&) = default; };
    // A file read back from the drive does not have the hash it was written with.
    struct ReadBack { friend bool operator==(const ReadBack&, const ReadBack&) = default; };
    using Case = std::variant<Other, Full, Gone, Exists, Missing, ReadBack>;

    Case value;

    static DriveFailure other(std::string text) { return {Other{std::move(text)}}; }
    static DriveFailure full() { return {Full{}}; }
    static DriveFailure gone() { return {Gone{}}; }
    static DriveFailure exists() { return {Exists{}}; }
    static DriveFailure missing() { return {Missing{}}; }
    static DriveFailure readBack() { return {ReadBack{}}; }

    template <class C> bool is() const { return std::holds_alternative<C>(value); }
    std::string_view caseName() const;
    std::string description() const;

    friend bool operator==(const DriveFailure&, const DriveFailure&) = default;
};

// Thrown by photo-source operations.
class SourceError : public std::exception {
public:
    explicit SourceError(SourceFailure failure);
    const SourceFailure& failure() const noexcept { return failure_; }
    const char* what() const noexcept override { return text_.c_str(); }

private:
    SourceFailure failure_;
    std::string text_;
};

// Thrown by drive operations.
class DriveError : public std::exception {
public:
    explicit DriveError(DriveFailure failure);
    const DriveFailure& failure() const noexcept { return failure_; }
    const char* what() const noexcept override { return text_.c_str(); }

private:
    DriveFailure failure_;
    std::string text_;
};

// Thrown by the catalog store when its database fails: the database's own message, never a
// drive failure (the database is not the drive). Ends a run as any other error does, with
// its text.
class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The work was cancelled (a stop token was triggered, or a cancel callback said so).
// Never a failure: callers that count failures let it pass.
using larkspur::Cancelled;

}  // namespace orrery
