#pragma once
// Delivering the bytes of a file below a library's folder, with the errors a library
// reports for them: 260 (cocoa domain) when the file is gone, 256 for any other failure
// to read it (a link, no regular file, no permission, a read error, a file that changed
// while read), each with what went wrong in words, and 3072 (photos domain) when the
// request was cancelled.
#include "platform/photos/FolderFile.h"
#include "platform/photos/PhotoLibrary.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::photos::FileDelivery {

// What a read that ended on a file changed meanwhile says (replaced, grown, truncated or
// rewritten: its bytes match neither version).
inline constexpr const char* changedWhileRead = "it changed while it was read";

// The error a read fails with when its file cannot be opened.
Error openFailure(const FolderFile::Refusal& refusal);

// What a delivery checks besides cancellation: before each piece, whether it must stop
// with an error; after each piece, how far it got (bytes done of the file's size).
struct Watch {
    std::function<std::optional<Error>()> interruption;
    std::function<void(int64_t done, int64_t total)> progress;
};

// Hands the bytes of the file at `relative` below `folder` to `data` in pieces of at most
// `pieceBytes`, in order; the error that ended the delivery, or none when every byte of
// the unchanged file was delivered.
std::optional<Error> deliver(int folder, std::string_view relative, int64_t pieceBytes,
                             const std::function<void(Bytes)>& data, const std::atomic<bool>& cancelled,
                             const Watch& watch = {});

// The bytes of the file at `relative` below `folder`, read whole when it holds at most
// `limit` bytes; none when it cannot be opened, is larger (then none of it is read), fails
// to read, changes while read or `cancelled` is set before its last piece is read.
std::optional<std::vector<std::byte>> readUpTo(int folder, std::string_view relative, int64_t limit,
                                               const std::atomic<bool>& cancelled);

}  // namespace platform::photos::FileDelivery
