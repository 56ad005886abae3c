#pragma once
// Writing a result file without ever overwriting one: a tool writes the whole result into
// a private scratch folder, and the finished file is then moved into place under a free
// name, never replacing an item (a name another process takes in between makes the move
// fail and the next free name is chosen). Synchronous, on the caller's thread.
#include "LarkspurKit/OutputNaming.h"
#include "LarkspurKit/SafeWriteError.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace larkspur::SafeWrite {

// Writes the complete result to the location it is given; may throw its own error.
using Body = std::function<void(const std::filesystem::path&)>;
// The location to move the result to, chosen with the exists test it is given.
using Chooser = std::function<std::filesystem::path(const OutputNaming::Exists&)>;

// The core. The destination folder is made with its missing parents; the body writes the
// scratch file "out.<ext>" (ext: that of the chooser's first candidate) in a hidden scratch
// folder inside it, so that the final move stays on one file system; up to 50 moves, each
// to the name the chooser picks, are tried while the name turns out taken. Answers the
// location of the written file. Throws the body's own error unchanged, and SafeWriteError
// (cantSave) when the folders cannot be made, the body wrote no file, a move fails for
// another reason or all 50 names were taken. The scratch folder is removed on every way
// out, and so are the folders this write made when it saved nothing.
std::filesystem::path write(const std::filesystem::path& to, const Chooser& named, const Body& body);

// The result of `input` beside it or in `folder`, named by OutputNaming::freeURL.
std::filesystem::path write(const std::filesystem::path& input, const std::optional<std::string>& suffix,
                            std::string_view ext, const std::optional<std::filesystem::path>& folder,
                            const Body& body);

// "stem.ext", "stem 2.ext", ... in `folder`.
std::filesystem::path write(std::string_view stem, std::string_view ext, const std::filesystem::path& folder,
                            const Body& body);

// A new, empty hidden folder only this user may enter (mkdtemp, mode 0700) inside
// `destination`, which is made with its parents first. Throws std::system_error or
// std::filesystem::filesystem_error.
std::filesystem::path scratchFolder(const std::filesystem::path& destination);

}  // namespace larkspur::SafeWrite
