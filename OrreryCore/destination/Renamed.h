#pragma once
// Taking over, once, the state the application left under its former name: its settings
// domain and its state folder. The application's identifier holds the word "orrery"; the
// former identifier is the same text with "marigolds" in its place. Nothing here touches
// the world itself: the caller hands in the settings reader and writer and the file
// operations.
#include "LarkspurKit/JsonFwd.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace orrery::Renamed {

// `name` with every "orrery" (case-sensitive) replaced by "marigolds"; none when it holds
// no "orrery".
std::optional<std::string> formerName(std::string_view name);

// The file operations the folder copy needs.
class Files {
public:
    using Path = std::filesystem::path;
    virtual ~Files() = default;
    // Whether anything (a file, a folder, a link) is at `path`.
    virtual bool exists(const Path& path) = 0;
    // Copies the folder `from` with everything in it to the new folder `to`; false when any
    // part of it fails, leaving whatever was written.
    virtual bool copyFolder(const Path& from, const Path& to) = 0;
    // Moves `from` to `to` in one step, never replacing what is at `to`; false when it fails.
    virtual bool rename(const Path& from, const Path& to) = 0;
    // Removes `path` with everything in it; a failure is left as it is.
    virtual void remove(const Path& path) = 0;
};

// A settings domain: a JSON object of the defaults store's values, or none when the
// domain does not exist.
using ReadDomain = std::function<std::optional<larkspur::Json>(const std::string& name)>;
// Makes `domain` the whole domain of `name`.
using WriteDomain = std::function<void(const larkspur::Json& domain, const std::string& name)>;

struct Result {
    bool settings = false;  // the former settings became the current ones
    bool folder = false;    // the former state folder was copied
    bool operator==(const Result&) const = default;
};

// The folder name a copy is assembled under, beside the state folder of `id`, before it
// takes the state folder's name.
std::string copyName(std::string_view id);

// Copies the former domain to an empty or absent current one, and the former folder
// support/<former id> to an absent support/<id>. The folder copy is made in
// support/copyName(id) and renamed into place only once all of it succeeded, so that a
// copy that fails half way leaves no current folder and the next launch tries again; the
// partial copy, or one left by an earlier launch, is removed. Nothing is moved or removed
// from the former name.
Result migrate(const std::string& id, const std::filesystem::path& support, const ReadDomain& domain,
               const WriteDomain& setDomain, Files& files);

}  // namespace orrery::Renamed
