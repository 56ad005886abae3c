#pragma once
// The running application's own description: the settings file Info.json that the build
// writes, one JSON object with string keys. It lies in share/<application id>/ beside the
// folder of the program (bin/../share/... once installed; the build tree has the same
// shape), where <application id> is the identifier fixed at build time.
#include "LarkspurKit/JsonFwd.h"

#include <filesystem>
#include <string>

namespace larkspur::MainBundle {

// The identifier fixed at build time, used when Info.json names none.
std::string fallbackIdentifier();

// Where the running program's Info.json is looked for.
std::filesystem::path infoFile();

// The object in `file`; an empty object when there is no such file, when it cannot be
// read, or when it holds no JSON object.
Json readInfo(const std::filesystem::path& file);

// readInfo(infoFile()), read once on first use.
const Json& info();

// The application's identifier: Info.json's non-empty text "CFBundleIdentifier", else
// the identifier fixed at build time.
std::string identifier();

// The program an entry that starts the application names (the autostart entry): the
// command the user starts, bin/<Info.json's non-empty text "CFBundleExecutable"> in the
// folder above `program`'s, when it is there: the running program may be the application
// program the command became. Else `program` itself.
std::filesystem::path executable(const std::filesystem::path& program, const Json& info);
// executable() of the running program (/proc/self/exe) and info().
std::filesystem::path executable();

}  // namespace larkspur::MainBundle
