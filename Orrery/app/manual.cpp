// Writes the orrery(1) manual page to standard output, in roff, from the texts `orrery --help`
// prints (what the program does, its options, its verbs), with the exit statuses and the
// files it uses. The build runs it; it is not installed.
#include "Orrery/LaunchArguments.h"
#include "Orrery/ShortcutVerbs.h"

#include <cstdio>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using orrery::LaunchArguments;

std::vector<std::string> lines(std::string_view text) {
    std::vector<std::string> out;
    std::istringstream in{std::string(text)};
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// Text as roff reads it: backslashes doubled, hyphens as the minus sign options are typed
// with, and a line that starts with a dot or an apostrophe kept from being a request.
std::string roff(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '\\') out += "\\e";
        else if (c == '-') out += "\\-";
        else out += c;
    }
    if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out.insert(0, "\\&");
    return out;
}

std::string trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

// The entries of a help list ("  --library DIR       read ...", continued on lines that
// start in the text's column) as tagged paragraphs.
void list(std::string_view text) {
    for (const std::string& line : lines(text)) {
        if (line.size() < 4 || line.rfind("  ", 0) != 0) continue;
        if (line[2] == ' ') {
            std::printf("%s\n", roff(trimmed(line)).c_str());
            continue;
        }
        const auto gap = line.find("  ", 2);
        std::printf(".TP\n.B %s\n%s\n", roff(trimmed(line.substr(0, gap))).c_str(),
                    roff(trimmed(line.substr(gap))).c_str());
    }
}

// The paragraph of the help that says what the program does: the lines between the usage
// and the options.
std::string description(const std::vector<std::string>& help) {
    std::string text;
    for (const std::string& line : help) {
        if (line.rfind("Options:", 0) == 0) break;
        if (line.empty() || line.rfind("usage:", 0) == 0 || line.rfind("       orrery", 0) == 0) continue;
        text += (text.empty() ? "" : " ") + line;
    }
    return text;
}

std::string options(std::string_view help) {
    const auto at = help.find("Options:\n");
    return at == std::string_view::npos ? std::string() : std::string(help.substr(at + 9));
}

}  // namespace

int main() {
    const std::string_view help = LaunchArguments::helpText;
    std::printf(".TH ORRERY 1 \"\" \"Orrery\" \"User Commands\"\n");
    std::printf(".SH NAME\norrery \\- back up a photo library to a drive as plain files\n");
    std::printf(".SH SYNOPSIS\n.B orrery\n[\\fIOPTION\\fR]...\n.br\n.B orrery\n\\fIVERB\\fR [\\fIDIR\\fR]\n");
    std::printf(".SH DESCRIPTION\n%s\n", roff(description(lines(help))).c_str());
    std::printf(".PP\nOn a display (\\fBWAYLAND_DISPLAY\\fR or \\fBDISPLAY\\fR) the application opens its "
                "windows; without one, or with \\fB\\-\\-headless\\fR, it runs without windows.\n");
    std::printf(".SH OPTIONS\n");
    list(options(help));
    std::printf(".SH VERBS\n%s\n", roff(trimmed(lines(LaunchArguments::verbsHeading)[0] + " " +
                                              lines(LaunchArguments::verbsHeading)[1]))
                                       .c_str());
    list(orrery::ShortcutVerbs::help());
    std::printf("%s",
                ".SH EXIT STATUS\n"
                ".TP\n.B 0\nThe verb was answered, or the application ran and ended.\n"
                ".TP\n.B 1\nThe verb was refused (its answer says why), no instance could be reached, or no "
                "session bus runs.\n"
                ".TP\n.B 2\nThe arguments were wrong: an unknown option or verb, or a missing value.\n"
                ".SH FILES\n"
                ".TP\n.I ~/.config/org.orrery.Orrery/defaults.json\nThe settings.\n"
                ".TP\n.I ~/.local/share/org.orrery.Orrery/\nThe application's state: the backups' catalogs, the "
                "history of runs, and the state of the backup of folders.\n"
                ".TP\n.I ~/.cache/org.orrery.Orrery/\nWhat the application remembers of the Pictures folder "
                "between runs.\n"
                ".TP\n.I ~/.config/autostart/org.orrery.Orrery.desktop\nThe login item, while it is switched on.\n"
                ".TP\n.I Backup info/\nIn the backup folder: the catalog, the checksum list that "
                "\\fBsha256sum \\-c\\fR accepts, the manifest and a README that says how to use the backup "
                "without Orrery.\n"
                ".PP\nThe folders under ~/.config, ~/.local/share and ~/.cache follow $XDG_CONFIG_HOME, "
                "$XDG_DATA_HOME and $XDG_CACHE_HOME when they are set.\n"
                ".SH SEE ALSO\n.BR sha256sum (1)\n");
    return 0;
}
