/*
 * Reads the launch arguments from left to right into one LaunchArguments value, or returns a text
 * naming the first argument it cannot accept. Nothing is acted on here; the caller gets the flags.
 */
#include "Orrery/LaunchArguments.h"

#include "LarkspurKit/LoginItem.h"

namespace orrery {

std::expected<LaunchArguments, std::string> LaunchArguments::parse(const std::vector<std::string>& arguments) {
    LaunchArguments parsed;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == larkspur::LoginItem::atLoginArgument) {
            parsed.atLogin = true;
        } else if (argument == "--help" || argument == "-h") {
            parsed.help = true;
        } else if (argument == "--version") {
            parsed.version = true;
        } else if (argument == "--background") {
            parsed.background = true;
        } else if (argument == "--library" || argument == "--state-dir") {
            if (i + 1 == arguments.size()) return std::unexpected(argument + " needs a folder");
            // Takes the next argument whatever it looks like, so "--library --help" names a folder
            // "--help" and asks for no help.
            const std::string& folder = arguments[++i];
            if (argument == "--library") {
                if (!parsed.library) parsed.library = folder;  // the first one counts, as the library's choice reads it
            } else {
                // Only the option's presence is kept; its folder was still stepped over, or the
                // next turn would refuse it.
                parsed.stateDir = true;
            }
        } else if (i == 0 && !argument.starts_with('-')) {
            return std::unexpected(std::string(unknownVerb) + " " + argument);
        } else {
            return std::unexpected("unknown argument " + argument);
        }
    }
    return parsed;
}

}  // namespace orrery
