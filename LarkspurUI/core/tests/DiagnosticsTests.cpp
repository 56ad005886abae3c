/*
 * Checks the diagnostics text a user can send: facts about the app and computer, recent log lines,
 * the report made from both, and the mail link that carries it. The code under test reads the
 * machine through a set of functions and a log ring, which a fake fills in here, so results do not
 * depend on the computer running the tests. The report removes personal names, and the link
 * builder then encodes the text and shortens it to a length limit.
 */
#include "LarkspurUI/core/Diagnostics.h"

#include "LarkspurKit/Copy.h"
#include "testing/RecordingCalls.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <regex>

namespace larkspur::ui {
namespace {

using namespace std::chrono_literals;
using Diagnostics::Facts;

// A machine made of answers: files by path, a kernel, a host and a user, and a time zone
// two hours east of UTC.
struct FakeMachine {
    std::optional<std::string> release = "6.1.0-18-amd64";
    // The value ends in a newline, as files under /sys do, so the default machine also exercises
    // the trimming.
    std::map<std::string, std::string> files{{"/sys/class/dmi/id/product_name", "ThinkPad X1 Carbon\n"}};
    std::optional<std::string> host = "lab-7";
    std::string user = "ada";
    LogRing ring;

    Diagnostics::System system() {
        // Several of these functions capture the machine, and the ring is passed by pointer, so
        // the machine must outlive the System made here. Changes to its fields after this call are
        // still seen.
        return {.kernelRelease = [this] { return release; },
                .readFile = [this](const std::string& path) -> std::optional<std::string> {
                    const auto found = files.find(path);
                    // A path that is not in the map behaves like a file that cannot be read, which
                    // is what triggers the fallbacks.
                    if (found == files.end()) return std::nullopt;
                    return found->second;
                },
                .hostName = [this] { return host; },
                .userName = [this] { return user; },
                .homeOf = [](std::string_view name) { return "/home/" + std::string(name); },
                .localTime = [](std::chrono::system_clock::time_point date) {
                    // Shifting the time first and then splitting it as UTC gives a fixed zone,
                    // whatever zone the test computer is set to.
                    const std::time_t seconds = std::chrono::system_clock::to_time_t(date + 2h);
                    std::tm utc{};
                    ::gmtime_r(&seconds, &utc);
                    return utc;
                },
                .ring = &ring};
    }
};

// 2026-12-15 09:05:07 UTC.
const auto morning = std::chrono::system_clock::from_time_t(1797325507);

TEST(Diagnostics, FactsComeInOrderWithTheCallersAfterTheComputer) {
    FakeMachine machine;
    // The kernel's "6.1.0-18-amd64" is reported as "6.1.0": the part from the first hyphen is
    // dropped.
    EXPECT_EQ(Diagnostics::facts("2.1", "41", {{"Library", "Pictures"}, {"Drive", "ext4"}}, machine.system()),
              (Facts{{"Version", "2.1 (41)"},
                     {"Linux", "6.1.0"},
                     {"Computer", "ThinkPad X1 Carbon"},
                     {"Library", "Pictures"},
                     {"Drive", "ext4"}}));
    // A build that is missing shows as empty parentheses.
    EXPECT_EQ(Diagnostics::facts("1.0", "", {}, machine.system()).front(), (std::pair<std::string, std::string>{"Version", "1.0 ()"}));
}

TEST(Diagnostics, AKernelReleaseThatCannotBeReadIsNamedZero) {
    FakeMachine machine;
    machine.release = std::nullopt;
    // Index 1 is the Linux row, which comes right after Version.
    EXPECT_EQ(Diagnostics::facts("1.0", "1", {}, machine.system())[1].second, "0.0.0");
}

TEST(Diagnostics, TheModelIsTheFirmwaresNameElseTheDeviceTreesWithoutItsEnding) {
    struct Case {
        std::map<std::string, std::string> files;
        std::string model;
    };
    const std::string dmi = "/sys/class/dmi/id/product_name";
    const std::string tree = "/proc/device-tree/model";
    // The firmware name wins when it has visible text; a blank one counts as missing. The explicit
    // lengths, 31 and 21, keep the NUL inside the string, since a plain literal would end there;
    // the model stops at that NUL. A lone byte E9 is not valid UTF-8 and becomes the replacement
    // character, EF BF BD.
    const Case cases[] = {
        {{{dmi, "Latitude 7420\n"}, {tree, "Raspberry Pi"}}, "Latitude 7420"},
        {{{tree, std::string("Raspberry Pi 4 Model B Rev 1.4\0", 31)}}, "Raspberry Pi 4 Model B Rev 1.4"},
        {{{tree, std::string("Pi\0junk after the end", 21)}}, "Pi"},
        {{{dmi, " \n"}, {tree, "Pine64\n"}}, "Pine64"},
        {{{dmi, "Caf\xE9 \t\n"}}, "Caf\xEF\xBF\xBD"},
        {{}, ""},
    };
    for (const Case& c : cases) {
        FakeMachine machine;
        machine.files = c.files;
        EXPECT_EQ(Diagnostics::macModel(machine.system()), c.model);
    }
}

TEST(Diagnostics, TheComputersNameIsThePrettyOneWhenSet) {
    struct Case {
        std::optional<std::string> machineInfo;
        std::optional<std::string> name;
    };
    // Quotes of either kind are removed and escaped quotes inside them restored. Comment lines and
    // leading spaces do not hide the key, and an empty value counts as unset, so the host name is
    // used instead.
    const Case cases[] = {
        {"PRETTY_HOSTNAME=\"Ada's \\\"Lab\\\" Laptop\"\nICON_NAME=computer-laptop\n", "Ada's \"Lab\" Laptop"},
        {"# set by hostnamectl\n  PRETTY_HOSTNAME='Ada laptop'\n", "Ada laptop"},
        {"PRETTY_HOSTNAME=Plain\n", "Plain"},
        {"PRETTY_HOSTNAME=\nCHASSIS=laptop\n", "lab-7"},
        {"CHASSIS=laptop\n", "lab-7"},
        {std::nullopt, "lab-7"},
    };
    for (const Case& c : cases) {
        FakeMachine machine;
        if (c.machineInfo) machine.files["/etc/machine-info"] = *c.machineInfo;
        EXPECT_EQ(Diagnostics::hostName(machine.system()), c.name) << c.machineInfo.value_or("(none)");
    }
    FakeMachine bare;
    bare.host = std::nullopt;
    // With neither a pretty name nor a host name the result is nullopt rather than an empty
    // string.
    EXPECT_EQ(Diagnostics::hostName(bare.system()), std::nullopt);
}

TEST(Diagnostics, LogLinesAreTheSubsystemsInLocalTimeOldestFirst) {
    FakeMachine machine;
    machine.ring.add(morning, {.subsystem = "org.example.orrery", .category = "store", .message = "state read"});
    machine.ring.add(morning + 1s, {.subsystem = "org.example.other", .category = "store", .message = "not ours"});
    // Fifteen hours after 09:05:07 UTC is 00:05:07 the next day, or 02:05:07 in the fake zone.
    // Sorting by the printed clock time would put this line first, so the order has to follow the
    // full date.
    machine.ring.add(morning + 15h, {.subsystem = "org.example.orrery", .category = "drive", .level = Log::Level::error,
                                     .message = "gone: /media/x"});
    // The other subsystem's line is left out. The error level adds nothing to the text, and the
    // colon inside the message stays as it is.
    EXPECT_THAT(Diagnostics::logLines("org.example.orrery", machine.system()),
                testing::ElementsAre("11:05:07 store: state read", "02:05:07 drive: gone: /media/x"));
    EXPECT_TRUE(Diagnostics::logLines("org.example.none", machine.system()).empty());
}

TEST(Diagnostics, TheReportLeavesOutTheComputerAndTheUser) {
    FakeMachine machine;
    machine.files["/etc/machine-info"] = "PRETTY_HOSTNAME=\"Ada's Laptop\"\n";
    // The home path can be shortened to "~", so its line stays. The next three messages name the
    // host, the pretty name and the user, and each of those lines is dropped whole. Both computer
    // names count, even though the pretty one is set.
    for (const char* message : {"opened /home/ada/Pictures", "hello from lab-7", "on Ada's Laptop", "as ada",
                                "ran 3 jobs"})
        machine.ring.add(morning, {.subsystem = "org.example.orrery", .category = "run", .message = message});
    const std::string report =
        Diagnostics::report("Orrery", "2.1", "41", "org.example.orrery", {{"Drive", "ext4"}}, machine.system());
    // Blank lines set the facts, the log and the footer apart. The mail test further down relies
    // on the same shape when it shortens a body.
    EXPECT_EQ(report, "Orrery report\n"
                      "Version: 2.1 (41)\n"
                      "Linux: 6.1.0\n"
                      "Computer: ThinkPad X1 Carbon\n"
                      "Drive: ext4\n"
                      "\n"
                      "11:05:07 run: opened ~/Pictures\n"
                      "11:05:07 run: ran 3 jobs\n"
                      "\n" +
                          Copy::Diagnostics::footer("Orrery"));
}

// The body of a mailto: link, decoded.
std::string bodyOf(const Url& link) {
    for (const Url::QueryItem& item : link.queryItems())
        if (item.name == "body") return item.value.value_or("");
    // A visible marker keeps a link without a body apart from one whose body is empty.
    return "(no body)";
}

TEST(Diagnostics, TheMailLinkCarriesSubjectAndBodyToTheAddressOrNoOne) {
    const Url link = Diagnostics::mailLink("help@example.com", "Orrery report 2.1 (41)", "Orrery report\nA: b & c?\n\nend");
    EXPECT_EQ(link.scheme(), "mailto");
    EXPECT_EQ(link.path(), "help@example.com");
    // Line ends become CRLF, the form mail uses. The "&" and "?" come back inside the body, which
    // shows they were encoded and did not start a new field.
    EXPECT_THAT(link.queryItems(),
                testing::ElementsAre(Url::QueryItem{.name = "subject", .value = "Orrery report 2.1 (41)"},
                                     Url::QueryItem{.name = "body", .value = "Orrery report\r\nA: b & c?\r\n\r\nend"}));
    // An address cannot add header fields of its own.
    EXPECT_EQ(Diagnostics::mailLink("a@b.c?bcc=x@y.z", "s", "b").path(), "a@b.c%3Fbcc=x@y.z");
    // Without an address the path is empty, so the mail program opens a message with no recipient
    // filled in.
    EXPECT_EQ(Diagnostics::mailLink(std::nullopt, "s", "b").string(), "mailto:?subject=s&body=b");
}

TEST(Diagnostics, ALongBodyLosesItsOldestLogLinesFirstAndNeverCutsACharacter) {
    // The body has three blocks divided by blank lines: a head, 200 log lines and a footer.
    // Shortening has to tell them apart to take lines from the middle block.
    std::string body = "Orrery report\nVersion: 1.0 (1)\n\n";
    for (int i = 0; i < 200; ++i) body += "12:00:00 run: line " + std::to_string(i) + " of the log\n";
    body += "\nfooter";
    const Url whole = Diagnostics::mailLink("a@b.c", "s", body);
    // No limit is given here, and the default leaves room for all 200 lines.
    EXPECT_EQ(bodyOf(whole), std::regex_replace(body, std::regex("\n"), "\r\n"));

    const Url cut = Diagnostics::mailLink("a@b.c", "s", body, 2000);
    // The limit applies to the finished link, where a space takes three bytes as %20, not to the
    // plain body.
    EXPECT_LE(cut.string().size(), 2000u);
    const std::string kept = bodyOf(cut);
    EXPECT_TRUE(kept.starts_with("Orrery report\r\nVersion: 1.0 (1)\r\n\r\n12:00:00 run: line ")) << kept;
    EXPECT_EQ(kept.find("line 0 "), std::string::npos) << kept;
    EXPECT_TRUE(kept.ends_with("line 199 of the log\r\n\r\nfooter")) << kept;

    // One line alone too long: cut before the character that does not fit whole (room
    // for two and a half é of six encoded bytes each).
    const std::string accents = "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9";
    // Adding the length of a link with an empty body leaves exactly 16 bytes for the encoded text.
    // Two letters use 12 of them, and a third would need 18.
    const Url shortLink =
        Diagnostics::mailLink(std::nullopt, "s", accents, std::string("mailto:?subject=s&body=").size() + 16);
    EXPECT_EQ(bodyOf(shortLink), "\xC3\xA9\xC3\xA9");
}

TEST(Diagnostics, OpenInMailHandsTheLinkToTheDesktop) {
    orrery::test::RecordingCalls recording;
    // The recording stands in for the desktop, so no mail program starts and the opened link can
    // be compared.
    Diagnostics::openInMail("Orrery", "2.1", "41", "help@example.com", "Orrery report\n", recording.calls());
    ASSERT_EQ(recording.opened.size(), 1u);
    // The subject is put together from the name, version and build. Spaces are written as %20
    // because a mailto link does not read "+" as a space.
    EXPECT_EQ(recording.opened[0].string(),
              "mailto:help@example.com?subject=Orrery%20report%202.1%20(41)&body=Orrery%20report%0D%0A");
}

}  // namespace
}  // namespace larkspur::ui
