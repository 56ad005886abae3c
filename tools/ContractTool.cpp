/*
 * Turns the command line into one run of the check and the report's verdict into an exit status.
 * The arguments are first gathered as option and value pairs; then the folders, the counts, the
 * library and the work folder are examined in that order, and the first problem ends the call with
 * status 2 and the usage line on `err`. The check itself, which writes to the work folder, starts
 * only after all of these have passed.
 */
#include "tools/ContractTool.h"

#include "tools/ContractCheck.h"
#include "LarkspurKit/MainBundle.h"
#include "platform/photos/LibraryChoice.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <optional>
#include <ostream>

namespace orrery::tools {

namespace {

constexpr int passed = 0;
constexpr int failed = 1;
constexpr int badArguments = 2;

const std::vector<std::string> folderOptions{"--library", "--fixtures", "--work"};
const std::vector<std::string> countOptions{"--assets", "--hidden"};

int refuse(std::ostream& err, const std::string& problem) {
    err << "orrery-contract: " << problem << '\n' << contractUsage << '\n';
    return badArguments;
}

// A count: decimal digits only, within a signed 64-bit integer.
std::optional<int64_t> count(const std::string& text) {
    int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // from_chars accepts a leading minus, so "-0" would pass as 0 without the test for it. "12x"
    // stops before the end, and 9223372036854775808 is out of range and sets `error`; both give
    // none.
    if (text.empty() || text.front() == '-' || error != std::errc() || stop != end) return std::nullopt;
    return value;
}

bool known(const std::string& option) {
    return std::find(folderOptions.begin(), folderOptions.end(), option) != folderOptions.end() ||
           std::find(countOptions.begin(), countOptions.end(), option) != countOptions.end();
}

}  // namespace

int contract(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    // Help is answered only as the sole argument: "--help --work" is refused as an unknown
    // argument.
    if (arguments.size() == 1 && (arguments[0] == "--help" || arguments[0] == "-h")) {
        out << contractUsage << '\n';
        return passed;
    }

    std::map<std::string, std::string> given;
    // Whatever follows an option is its value, even if it looks like an option: "--assets --hidden
    // 1" takes "--hidden" as the count's text and then refuses "1" as unknown.
    for (size_t i = 0; i < arguments.size(); i += 2) {
        const std::string& option = arguments[i];
        if (!known(option)) return refuse(err, "unknown argument " + option);
        if (i + 1 >= arguments.size()) return refuse(err, option + " needs a value");
        if (!given.emplace(option, arguments[i + 1]).second) return refuse(err, option + " is given twice");
    }
    for (const std::string& option : folderOptions) {
        if (!given.contains(option)) return refuse(err, option + " is missing");
        if (given[option].empty()) return refuse(err, option + " needs a folder");
    }
    ContractCheck::Expected expected;
    for (const std::string& option : countOptions) {
        if (!given.contains(option)) return refuse(err, option + " is missing");
        const std::optional<int64_t> n = count(given[option]);
        if (!n) return refuse(err, option + " needs a whole number of at least 0, not " + given[option]);
        (option == "--assets" ? expected.assets : expected.hidden) = *n;
    }

    std::shared_ptr<platform::photos::PhotoLibrary> library;
    try {
        library = platform::photos::LibraryChoice::open(given["--library"], larkspur::MainBundle::identifier());
    } catch (const std::exception& e) {
        // The message may quote the library file's text: nothing of it reaches the terminal raw.
        const std::string problem = "can't open the library at " + given["--library"] + ": " + e.what();
        return refuse(err, ContractCheck::printable(problem));
    }

    // Backing up into another backup's folder would take its record over.
    if (const std::optional<std::string> problem = ContractCheck::refusal(given["--work"])) return refuse(err, *problem);

    const std::vector<std::string> lines =
        ContractCheck::run(std::move(library), given["--fixtures"], given["--work"], expected);
    for (const std::string& line : lines) out << line << '\n';
    out.flush();
    // The comparison is exact, so this text and the verdict line of run() must change together. An
    // empty report counts as failed.
    return !lines.empty() && lines.back() == "contract: all passed" ? passed : failed;
}

}  // namespace orrery::tools
