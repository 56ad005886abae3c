// The `orrery` program as a process: on a private session bus, with a temporary home and
// a copy of the fixture library.
#include "LarkspurKit/AppContext.h"
#include "LarkspurKit/Json.h"
#include "LarkspurKit/JournalLog.h"
#include "LarkspurKit/MainBundle.h"
#include "Orrery/model/StoredRecord.h"
#include "Orrery/shell/LaunchArguments.h"
#include "Orrery/shell/SessionWatch.h"
#include "Orrery/shell/SingleInstance.h"
#include "Orrery/tests/EventLoop.h"
#include "drive-and-files/CatalogStore.h"
#include "OrreryCore/destination/Renamed.h"
#include "OrreryCore/run/Schedule.h"
#include "OrreryCore/texts/WordsHero.h"
#include "OrreryCore/texts/WordsKey.h"
#include "testing/BusRelay.h"
#include "testing/FixtureLibrary.h"
#include "testing/PrivateBus.h"
#include "testing/TempHome.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace orrery::test {
namespace {

namespace fs = std::filesystem;

class AppProcess : public ::testing::Test {
protected:
    AppProcess() {
        copyFixtureLibraryAllLocal(home.home() / "library");
        home.set("DBUS_SESSION_BUS_ADDRESS", bus.address());
        // The power and sleep watchers ask the system bus: they find no service here.
        home.set("DBUS_SYSTEM_BUS_ADDRESS", bus.address());
        // Without a display, as the main job runs it: no window opens on the desktop of
        // whoever runs the tests (the windowed program is tested under a virtual X server).
        for (const char* display : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) home.set(display, std::nullopt);
    }
    ~AppProcess() override {
        for (const pid_t pid : running) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        for (const QString& name : connections) QDBusConnection::disconnectFromBus(name);
    }

    // Starts `orrery` with `arguments` and the library; its output goes to output(n), n
    // counting the processes started from 0.
    pid_t start(std::vector<std::string> arguments, const char* program = ORRERY_PROGRAM) {
        arguments.insert(arguments.begin(), {program, "--library", (home.home() / "library").string()});
        std::vector<char*> argv;
        for (std::string& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        const std::string log = output(started++).string();
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        pid_t pid = -1;
        const int failed = ::posix_spawn(&pid, program, &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        EXPECT_EQ(failed, 0);
        running.push_back(pid);
        return pid;
    }
    fs::path output(int process) const { return home.home() / ("orrery-" + std::to_string(process) + ".log"); }

    // The exit status of `pid` once it has ended; none when it is still running after a
    // generous wait (or was ended by a signal).
    std::optional<int> exitStatus(pid_t pid) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        for (;;) {
            int status = 0;
            if (::waitpid(pid, &status, WNOHANG) == pid) {
                std::erase(running, pid);
                if (!WIFEXITED(status)) return std::nullopt;
                return WEXITSTATUS(status);
            }
            if (std::chrono::steady_clock::now() > deadline) return std::nullopt;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    struct Said {
        std::optional<int> status;
        std::string out;  // standard output, without its final newline
        std::string err;
    };
    // Runs `orrery` with a verb and its arguments to its end.
    Said verb(std::vector<std::string> arguments) { return std::move(verbs(1, std::move(arguments)).front()); }
    // Runs `count` of them at once, each to its end.
    std::vector<Said> verbs(int count, std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), command);
        std::vector<char*> argv;
        for (std::string& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        const auto out = [&](int n) { return home.home() / ("verb-" + std::to_string(n) + ".out"); };
        const auto err = [&](int n) { return home.home() / ("verb-" + std::to_string(n) + ".err"); };
        std::vector<pid_t> pids;
        for (int n = 0; n < count; ++n) {
            posix_spawn_file_actions_t actions;
            posix_spawn_file_actions_init(&actions);
            posix_spawn_file_actions_addopen(&actions, 1, out(n).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            posix_spawn_file_actions_addopen(&actions, 2, err(n).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            pid_t pid = -1;
            const int failed = ::posix_spawn(&pid, command.c_str(), &actions, nullptr, argv.data(), environ);
            posix_spawn_file_actions_destroy(&actions);
            EXPECT_EQ(failed, 0);
            running.push_back(pid);
            pids.push_back(pid);
        }
        std::vector<Said> said;
        for (int n = 0; n < count; ++n) {
            said.push_back(Said{.status = exitStatus(pids[n]), .out = readFile(out(n)), .err = readFile(err(n))});
            if (said.back().out.ends_with('\n')) said.back().out.pop_back();
        }
        return said;
    }
    // Asks current-backup until no backup runs.
    bool idleSoon() {
        return spinUntil([&] { return verb({"current-backup"}).out == Words::key::shortcutNotBacking(); },
                         std::chrono::seconds(120));
    }
    // Whether the backup folder's checksum list verifies with sha256sum.
    static bool checksumsVerify(const fs::path& folder) {
        const std::string command = "cd '" + folder.string() +
                                    "' && sha256sum --quiet -c 'Backup info/checksums.sha256' >/dev/null 2>&1";
        return std::system(command.c_str()) == 0;
    }
    // The photos and videos in the backup folder, outside "Backup info".
    static std::vector<fs::path> backedUp(const fs::path& folder) {
        std::vector<fs::path> files;
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            if (entry.is_regular_file() && !fs::relative(entry.path(), folder).string().starts_with("Backup info"))
                files.push_back(entry.path());
        std::ranges::sort(files);
        return files;
    }

    bool nameOwned() { return nameOwnedOn(bus.address()); }
    bool ownsNameSoon() { return ownsNameSoonOn(bus.address()); }
    // The same on another bus than the fixture's.
    bool nameOwnedOn(const std::string& address) {
        const QString name = connectionName + QString::fromStdString(address == bus.address() ? "" : address);
        QDBusConnection client = QDBusConnection::connectToBus(QString::fromStdString(address), name);
        connections.insert(name);
        return client.interface()->isServiceRegistered(QString::fromStdString(id)).value();
    }
    bool ownsNameSoonOn(const std::string& address) {
        return spinUntil([&] { return nameOwnedOn(address); }, std::chrono::seconds(60));
    }
    // Makes `Documents` hold `count` documents of 4 MiB, enough that a files run goes on
    // for a while, and ticks it as a file source in the stored settings.
    void tickLargeDocuments(int count) {
        const fs::path defaultsFile = home.home() / ".config" / id / "defaults.json";
        larkspur::Json defaults = larkspur::Json::parse(readFile(defaultsFile));
        defaults["fileSources"] = {"Documents"};
        writeFile(defaultsFile, defaults.dump());
        fs::create_directories(home.home() / "Documents");
        for (int n = 0; n < count; ++n)
            writeFile(home.home() / "Documents" / ("doc-" + std::to_string(n) + ".bin"),
                      std::string(4 << 20, static_cast<char>('a' + n % 26)) + std::to_string(n));
    }
    // The documents of tickLargeDocuments on the drive.
    static int documentsIn(const fs::path& backup) {
        int found = 0;
        for (const auto& entry : fs::recursive_directory_iterator(backup))
            if (entry.is_regular_file() && entry.path().filename().string().starts_with("doc-")) ++found;
        return found;
    }
    // Whether `text` appears `times` times in the output of process `n`, waiting for it.
    bool logs(int process, const std::string& text, int times = 1) {
        return spinUntil(
            [&] {
                std::error_code missing;
                if (!fs::exists(output(process), missing)) return false;
                const std::string all = readFile(output(process));
                int found = 0;
                for (size_t at = all.find(text); at != std::string::npos; at = all.find(text, at + 1)) ++found;
                return found >= times;
            },
            std::chrono::seconds(60));
    }
    // The program's log lines reach its standard error only where no journal runs.
    static bool logsToOutput() { return !larkspur::JournalLog().journalRuns(); }

    // Ends the instance as the desktop does at logout, and answers its exit status.
    std::optional<int> terminate(pid_t pid) {
        ::kill(pid, SIGTERM);
        return exitStatus(pid);
    }

    TempHome home;
    PrivateBus bus;
    // The program verb() runs.
    std::string command = ORRERY_PROGRAM;
    const std::string id = larkspur::MainBundle::identifier();
    const QString connectionName = QStringLiteral("app-process-test");
    std::set<QString> connections;
    std::vector<pid_t> running;
    int started = 0;
};

TEST_F(AppProcess, OwnsItsNameAndEndsOnSigtermWithStatusZero) {
    const pid_t app = start({});
    ASSERT_TRUE(ownsNameSoon()) << readFile(output(0));
    EXPECT_EQ(terminate(app), 0) << readFile(output(0));
    EXPECT_FALSE(nameOwned());
}

// A SIGTERM that comes as the application program starts, before it reads the signals,
// waits for it rather than ending the process by the default action.
TEST_F(AppProcess, ASigtermAsTheApplicationProgramStartsEndsItWithStatusZero) {
    const pid_t app = start({});
    const fs::path image = "/proc/" + std::to_string(app) + "/exe";
    ASSERT_TRUE(spinUntil(
        [&] {
            std::error_code gone;
            return fs::read_symlink(image, gone).filename() == "orrery-app";
        },
        std::chrono::seconds(60)));
    EXPECT_EQ(terminate(app), 0) << readFile(output(0));
}

TEST_F(AppProcess, ASecondInstanceMakesTheFirstReopenAndExitsZero) {
    // A schedule keeps the first one running once its window has closed.
    {
        const auto defaults = larkspur::UserDefaults::standard(id);
        storedRecord::write(*defaults, "schedule", std::optional(Schedule{.onConnect = true}));
    }
    const pid_t first = start({"--background"});
    ASSERT_TRUE(ownsNameSoon()) << readFile(output(0));
    if (logsToOutput()) {
        ASSERT_TRUE(logs(0, "the main window is closed")) << readFile(output(0));
    }

    EXPECT_EQ(exitStatus(start({})), 0) << readFile(output(1));
    if (logsToOutput()) {
        EXPECT_TRUE(logs(0, "the main window is open", 2)) << readFile(output(0));
    }
    EXPECT_TRUE(nameOwned()) << "the first instance goes on";
    EXPECT_EQ(terminate(first), 0);
}

TEST_F(AppProcess, TheStateDirectoryArgumentSkipsTheFormerNamesFolderAndALaterLaunchCopiesIt) {
    const fs::path data = home.home() / ".local/share";
    const fs::path former = data / *Renamed::formerName(id);
    // A sound ledger: a damaged one would be set aside at launch.
    writeFile(former / "files/pulled.json", R"({"pulled":{}})");

    const pid_t skipping = start({"--state-dir", (home.home() / "state").string()});
    ASSERT_TRUE(ownsNameSoon()) << readFile(output(0));
    // The name is owned before the state folder is made; a verb is answered once it has been.
    EXPECT_FALSE(verb({"current-backup"}).out.empty());
    EXPECT_EQ(terminate(skipping), 0);
    EXPECT_FALSE(fs::exists(data / id / "files/pulled.json"));

    const pid_t copying = start({});
    ASSERT_TRUE(ownsNameSoon()) << readFile(output(1));
    EXPECT_FALSE(verb({"current-backup"}).out.empty());
    EXPECT_EQ(terminate(copying), 0);
    EXPECT_EQ(readFile(data / id / "files/pulled.json"), R"({"pulled":{}})");
}

// State files that would be read until memory runs out (links to /dev/zero, a files ledger
// grown to 40 GB) are moved aside, and the temporary copies of writes a kill cut short are
// gone: the application starts as on a first launch.
TEST_F(AppProcess, StateFilesLinkedToADeviceOrHugeAreMovedAsideAndLeftoverTemporariesRemoved) {
    const fs::path config = home.home() / ".config" / id;
    const fs::path data = home.home() / ".local/share" / id;
    fs::create_directories(config);
    fs::create_directories(data);
    fs::create_symlink("/dev/zero", config / "defaults.json");
    fs::create_symlink("/dev/zero", data / "history.json");
    writeFile(data / ".history.json.0123abcd.tmp", "[{\"half");
    writeFile(data / "files/pulled.json", "{");
    fs::resize_file(data / "files/pulled.json", uintmax_t{40} << 30);  // sparse: no room taken

    const pid_t app = start({});
    ASSERT_TRUE(ownsNameSoon()) << readFile(output(0));
    // The name is owned before the state folder is read; a verb is answered once it has been.
    EXPECT_FALSE(verb({"current-backup"}).out.empty());
    EXPECT_EQ(terminate(app), 0) << readFile(output(0));
    EXPECT_FALSE(fs::exists(data / ".history.json.0123abcd.tmp"));
    EXPECT_TRUE(fs::is_symlink(data / "history.damaged.json"));
    EXPECT_FALSE(fs::exists(data / "files/pulled.json"));
    EXPECT_EQ(fs::file_size(data / "files/pulled.damaged.json"), uintmax_t{40} << 30);
    bool defaultsAside = false;
    for (const auto& entry : fs::directory_iterator(config))
        defaultsAside |= entry.path().filename().string().starts_with("defaults.unreadable-") && entry.is_symlink();
    EXPECT_TRUE(defaultsAside);
    EXPECT_FALSE(fs::is_symlink(config / "defaults.json"));
}

TEST_F(AppProcess, HelpAndVersionPrintAndEndAndAnUnknownArgumentOrVerbIsAnError) {
    const Said help = verb({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.err, "");
    for (const char* part : {"usage: orrery", "Backs up your photo library", "--background", "--headless",
                             "--library DIR", "--state-dir DIR", "--version", LaunchArguments::headlessLine,
                             "back-up-now ", "stop-backup ", "current-backup ", "last-backup ", "use-folder DIR "})
        EXPECT_NE(help.out.find(part), std::string::npos) << part << "\n" << help.out;
    EXPECT_EQ(verb({"-h"}).out, help.out);
    EXPECT_EQ(verb({"--library", "/nowhere", "-h"}).out, help.out) << "whatever else was given";

    const Said version = verb({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "orrery " + larkspur::AppContext::version() + " (" + larkspur::AppContext::build() + ")");

    const Said misspelt = verb({"backup-now"});
    EXPECT_EQ(misspelt.status, 2);
    EXPECT_EQ(misspelt.out, "");
    EXPECT_TRUE(misspelt.err.starts_with("orrery: unknown verb backup-now\n")) << misspelt.err;
    EXPECT_NE(misspelt.err.find("  back-up-now "), std::string::npos) << misspelt.err;

    EXPECT_EQ(exitStatus(start({"--frobnicate"})), 2);
    const std::string said = readFile(output(0));
    EXPECT_NE(said.find("unknown argument --frobnicate"), std::string::npos) << said;
    EXPECT_NE(said.find("usage: orrery"), std::string::npos) << said;
    EXPECT_FALSE(nameOwned());
}

// Whether the desktop entry at `entry` offers the four shortcuts in order, each running
// `exec` with its verb, and names the icon `id`.
void expectEntry(const fs::path& entry, const std::string& exec, const std::string& id) {
    const std::string text = readFile(entry);
    EXPECT_NE(text.find("Actions=BackUpNow;StopBackup;CurrentBackup;LastBackup;\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nIcon=" + id + "\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nExec=" + exec + "\n"), std::string::npos) << text;
    size_t at = 0;
    for (const char* action : {"Back Up Now", "back-up-now", "Stop Backup", "stop-backup", "Current Backup",
                               "current-backup", "Last Backup", "last-backup"}) {
        at = text.find(action, at);
        EXPECT_NE(at, std::string::npos) << action;
        if (std::string_view(action).find(' ') == std::string_view::npos) {
            EXPECT_EQ(text.rfind("Exec=" + exec + " ", at), text.rfind("Exec=", at)) << action;
        }
    }
    if (std::system("command -v desktop-file-validate >/dev/null 2>&1") != 0) {
        ADD_FAILURE() << "desktop-file-validate is not installed";
        return;
    }
    EXPECT_EQ(std::system(("desktop-file-validate '" + entry.string() + "'").c_str()), 0);
}

TEST(AppEntries, TheBuildTreesEntriesStartTheBuildsProgram) {
    const std::string id = larkspur::MainBundle::identifier();
    expectEntry(fs::path(ORRERY_SHARE) / "applications" / (id + ".desktop"), std::string("\"") + ORRERY_PROGRAM + "\"",
                id);
    const std::string service = readFile(fs::path(ORRERY_SHARE) / "dbus-1/services" / (id + ".service"));
    EXPECT_NE(service.find("Name=" + id + "\n"), std::string::npos) << service;
    EXPECT_NE(service.find(std::string("Exec=\"") + ORRERY_PROGRAM + "\" --background\n"), std::string::npos) << service;
    EXPECT_TRUE(fs::is_regular_file(fs::path(ORRERY_SHARE) / "icons/hicolor/scalable/apps" / (id + ".svg")));
}

TEST_F(AppProcess, AnInstallUnderAPathWithABlankIsStartedByTheBusAndItsEntryIsValid) {
    const fs::path prefix = home.home() / "Programs of mine";
    const std::string install = std::string("'") + CMAKE_COMMAND + "' --install '" + ORRERY_BUILD + "' --prefix '" +
                                prefix.string() + "' >'" + (home.home() / "install.log").string() + "' 2>&1";
    ASSERT_EQ(std::system(install.c_str()), 0) << readFile(home.home() / "install.log");
    const fs::path share = prefix / "share";
    const fs::path program = prefix / "bin/orrery";
    ASSERT_TRUE(fs::exists(program));
    ASSERT_TRUE(fs::exists(prefix / "libexec/orrery-app")) << "the application program, which bin/orrery starts";
    expectEntry(share / "applications" / (id + ".desktop"), "\"" + program.string() + "\"", id);
    EXPECT_TRUE(fs::is_regular_file(share / "icons/hicolor/scalable/apps" / (id + ".svg")));
    const std::string service = readFile(share / "dbus-1/services" / (id + ".service"));
    EXPECT_NE(service.find("Exec=\"" + program.string() + "\" --background\n"), std::string::npos) << service;

    // The bus starts the installed program for a verb.
    fs::copy_file(share / "dbus-1/services" / (id + ".service"), bus.serviceFolder() / (id + ".service"));
    const Said said = verb({"current-backup"});
    EXPECT_EQ(said.status, 0) << said.err;
    EXPECT_EQ(said.out, Words::key::shortcutNotBacking());
    EXPECT_EQ(said.err, "");
}

// What a distribution's package of the program holds, each file where the desktop looks for
// it and valid by the tool that reads it: the software centre's metainfo, the manual page,
// the application's settings without unset values, and the kit's resources in the
// application's own folder.
TEST(AppInstall, LandsWhereTheDesktopLooksAndEachFileValidates) {
    const TempHome home;
    const fs::path prefix = home.home() / "usr";
    const fs::path log = home.home() / "install.log";
    const auto run = [&](const std::string& command) {
        return std::system((command + " >'" + log.string() + "' 2>&1").c_str());
    };
    ASSERT_EQ(run(std::string("'") + CMAKE_COMMAND + "' --install '" + ORRERY_BUILD + "' --prefix '" +
                  prefix.string() + "'"),
              0)
        << readFile(log);
    const std::string id = larkspur::MainBundle::identifier();
    const fs::path share = prefix / "share";
    for (const fs::path& file : std::vector<fs::path>{"bin/orrery", "libexec/orrery-app",
                                 "share/applications/" + id + ".desktop", "share/dbus-1/services/" + id + ".service",
                                 "share/icons/hicolor/scalable/apps/" + id + ".svg",
                                 "share/metainfo/" + id + ".metainfo.xml", "share/man/man1/orrery.1",
                                 "share/" + id + "/Info.json",
                                 "share/" + id + "/LarkspurKit_LarkspurKit.bundle/spur-apps.json"}) {
        EXPECT_TRUE(fs::is_regular_file(prefix / file)) << file;
    }
    EXPECT_FALSE(fs::exists(share / "larkspur")) << "the kit's resources lie in the application's own folder";
    expectEntry(share / "applications" / (id + ".desktop"), "\"" + (prefix / "bin/orrery").string() + "\"", id);

    const std::string info = readFile(share / id / "Info.json");
    EXPECT_EQ(info.find("PLACEHOLDER"), std::string::npos) << info;
    const auto json = larkspur::Json::parse(info);
    EXPECT_EQ(json.at("CFBundleIdentifier"), id);
    for (const char* unset : {"LKSupportEmail", "LKSiteURL", "LKSpurAppsURL"}) EXPECT_FALSE(json.contains(unset)) << unset;

    const fs::path metainfo = share / "metainfo" / (id + ".metainfo.xml");
    EXPECT_EQ(run("appstreamcli validate --no-net '" + metainfo.string() + "'"), 0) << readFile(log);
    const std::string meta = readFile(metainfo);
    EXPECT_NE(meta.find("<launchable type=\"desktop-id\">" + id + ".desktop</launchable>"), std::string::npos) << meta;
    EXPECT_NE(meta.find("<id>" + id + "</id>"), std::string::npos) << meta;

    // man renders the page without a warning, and it holds what `orrery --help` says.
    const fs::path page = share / "man/man1/orrery.1";
    ASSERT_EQ(run("MANWIDTH=100 man --warnings -l '" + page.string() + "' 2>'" + (home.home() / "warnings").string() +
                  "'"),
              0);
    EXPECT_EQ(readFile(home.home() / "warnings"), "");
    const std::string manual = readFile(log);
    for (const char* said : {"NAME", "SYNOPSIS", "OPTIONS", "VERBS", "EXIT STATUS", "FILES", "--state-dir DIR",
                             "back-up-now", "use-folder DIR", "defaults.json", "Backup info/"}) {
        EXPECT_NE(manual.find(said), std::string::npos) << said << "\n" << manual;
    }
    const std::string help = LaunchArguments::helpText;
    const std::string firstOption = "start without showing the main window";
    ASSERT_NE(help.find(firstOption), std::string::npos);
    EXPECT_NE(manual.find(firstOption), std::string::npos) << manual;
}

// bin/orrery answers the verbs, --help and --version itself; a launch that runs the
// application needs the application program beside it, and says so when it is missing.
TEST_F(AppProcess, ALaunchWithoutTheApplicationProgramSaysWhichIsMissingAndFails) {
    const fs::path prefix = home.home() / "bare";
    fs::create_directories(prefix / "bin");
    fs::copy_file(ORRERY_PROGRAM, prefix / "bin/orrery");
    command = (prefix / "bin/orrery").string();

    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{}, std::vector<std::string>{"--background", "--library", home.home().string()}}) {
        const Said said = verb(arguments);
        EXPECT_EQ(said.status, 1);
        EXPECT_EQ(said.out, "");
        EXPECT_EQ(said.err, "orrery: the application program " + (prefix / "libexec/orrery-app").string() +
                                " cannot be started: No such file or directory\n");
    }
    EXPECT_FALSE(nameOwned());
    const Said help = verb({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("usage: orrery"), std::string::npos) << help.out;
    const Said asked = verb({"current-backup"});
    EXPECT_EQ(asked.status, 0) << asked.err;
    EXPECT_EQ(asked.out, Words::key::shortcutNotBacking());
}

TEST_F(AppProcess, VerbsWithoutAnInstanceAnswerAsBeforeLaunchingOrFailAndWithoutABusFail) {
    // The test bus has no service file: no instance can be started.
    const std::vector<std::pair<std::string, std::string>> answers{
        {"stop-backup", Words::key::shortcutNothing()},
        {"current-backup", Words::key::shortcutNotBacking()},
        {"last-backup", Words::key::cardNever()},
    };
    for (const auto& [name, answer] : answers) {
        SCOPED_TRACE(name);
        const Said said = verb({name});
        EXPECT_EQ(said.status, 0) << said.err;
        EXPECT_EQ(said.out, answer);
        // Why the application was not reached, in one line: nothing of Qt's own follows.
        EXPECT_TRUE(said.err.starts_with("orrery: the application did not answer: ")) << said.err;
        EXPECT_EQ(std::ranges::count(said.err, '\n'), 1) << said.err;
    }
    // Nothing was started, nor taken: the failure says why.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"back-up-now"}, std::vector<std::string>{"use-folder", home.home().string()}}) {
        SCOPED_TRACE(arguments[0]);
        const Said said = verb(arguments);
        EXPECT_EQ(said.status, 1);
        EXPECT_EQ(said.out, "");
        EXPECT_TRUE(said.err.starts_with("orrery: the application did not answer: ")) << said.err;
    }
    EXPECT_EQ(verb({"use-folder"}).status, 2);
    EXPECT_EQ(verb({"last-backup", "now"}).status, 2);

    home.set("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (home.home() / "no-bus").string());
    const Said busless = verb({"current-backup"});
    EXPECT_EQ(busless.status, 1);
    EXPECT_EQ(busless.out, "");
    EXPECT_NE(busless.err.find("no session bus"), std::string::npos) << busless.err;
}

TEST_F(AppProcess, ManyCallsThatStartAnInstanceWhichQuitsMeanwhileAreAllAnswered) {
    // Started by the bus in the background, with no schedule, the instance closes its
    // window at once and quits as soon as no call is being answered.
    fs::copy_file(fs::path(ORRERY_SHARE) / "dbus-1/services" / (id + ".service"),
                  bus.serviceFolder() / (id + ".service"));
    const std::vector<Said> said = verbs(150, {"back-up-now"});
    const std::string reason = said.front().out;
    EXPECT_FALSE(reason.empty());
    for (const Said& one : said) {
        EXPECT_EQ(one.status, 1) << one.err;
        EXPECT_EQ(one.out, reason) << "every call answered, with why nothing started";
        EXPECT_EQ(one.err, "") << "nothing of Qt's own reaches the caller";
    }
    EXPECT_TRUE(spinUntil([&] { return !nameOwned(); }, std::chrono::seconds(60))) << "the instance quit";
}

TEST_F(AppProcess, AnInstanceStartedForOneBackupStaysUntilItsFilesRunHasEnded) {
    // The backup folder is chosen and Documents ticked; then no instance runs.
    const fs::path backup = home.home() / "Backup";
    fs::create_directories(backup);
    const pid_t first = start({});
    ASSERT_TRUE(ownsNameSoon()) << readFile(output(0));
    ASSERT_EQ(verb({"use-folder", backup.string()}).status, 0);
    ASSERT_EQ(terminate(first), 0);
    // Enough documents that the files part goes on well after the photos part, and after
    // the background instance has closed its window.
    const int documents = 40;
    tickLargeDocuments(documents);
    // The bus starts the instance without "--library": its library is the home's Pictures
    // folder, there but empty, so that the photos part ends at once (a missing one would
    // start no run at all).
    fs::create_directories(home.home() / "Pictures");

    // The bus starts an instance in the background for the call; it quits by itself once
    // the run, files part included, has ended.
    fs::copy_file(fs::path(ORRERY_SHARE) / "dbus-1/services" / (id + ".service"),
                  bus.serviceFolder() / (id + ".service"));
    EXPECT_EQ(verb({"back-up-now"}).out, "Backup started");
    ASSERT_TRUE(spinUntil([&] { return !nameOwned(); }, std::chrono::seconds(120))) << "the instance quit";
    EXPECT_EQ(documentsIn(backup), documents);
    EXPECT_TRUE(fs::is_empty(backup / "Backup info" / "In progress"));
}

// A new computer, or a state folder lost: the drive's catalog is taken back before a run
// may start. Back Up Now is then put off behind the copy, not refused: the instance the bus
// started for it answers that the backup started and stays until the run has ended. A pipe
// or a link in the catalog's place is refused at each look, and the run's own catalog
// takes its name at the closing.
TEST_F(AppProcess, BackUpNowDuringATakeBackStartsTheRunAndTheInstanceStaysForIt) {
    const fs::path backup = home.home() / "Backup";
    fs::create_directories(backup);
    // The bus starts the instance without "--library": its library is the home's Pictures folder.
    const fs::path pictures = home.home() / "Pictures";
    for (int n = 1; n <= 4; ++n) writeFile(pictures / ("IMG_" + std::to_string(n) + ".JPG"), "picture " + std::to_string(n));
    fs::copy_file(fs::path(ORRERY_SHARE) / "dbus-1/services" / (id + ".service"),
                  bus.serviceFolder() / (id + ".service"));
    ASSERT_EQ(verb({"use-folder", backup.string()}).status, 0);
    ASSERT_EQ(verb({"back-up-now"}).out, "Backup started");
    ASSERT_TRUE(spinUntil([&] { return !nameOwned(); }, std::chrono::seconds(120))) << "the instance quit";
    const std::vector<fs::path> first = backedUp(backup);
    ASSERT_EQ(first.size(), 4u);

    const fs::path catalogs = home.home() / ".local/share" / id / "catalogs";
    const fs::path driveCopy = backup / "Backup info" / "catalog.sqlite";
    for (const std::string kind : {"pipe", "link"}) {
        SCOPED_TRACE(kind);
        fs::remove_all(catalogs);
        fs::remove(driveCopy);
        if (kind == "pipe") {
            ASSERT_EQ(::mkfifo(driveCopy.c_str(), 0644), 0);
        } else {
            fs::create_symlink("/dev/zero", driveCopy);
        }
        const Said said = verb({"back-up-now"});
        EXPECT_EQ(said.status, 0) << said.err;
        EXPECT_EQ(said.out, "Backup started");
        ASSERT_TRUE(spinUntil([&] { return !nameOwned(); }, std::chrono::seconds(120))) << "the instance quit";
        EXPECT_EQ(backedUp(backup), first);
        EXPECT_TRUE(checksumsVerify(backup));
        ASSERT_TRUE(fs::is_regular_file(fs::symlink_status(driveCopy))) << "the run's catalog took the name";
        EXPECT_EQ(CatalogStore(driveCopy, true).load().value_or(Catalog{}).entries.size(), first.size());
    }
}

// A session bus that stops or ends at a moment of the launch: as the application connects
// (the bus takes the connection and says nothing), as it is welcomed (Hello), and as it
// claims its name. The launch ends on SIGTERM at once, never aborts, and a bus that has
// stopped ends it within its bound.
struct BusMoment {
    const char* name;
    std::string trigger;  // what the client's message names as the bus goes; empty: at once
    BusRelay::Then then;
    friend void PrintTo(const BusMoment& moment, std::ostream* out) { *out << moment.name; }
};

class AppLaunch : public AppProcess, public ::testing::WithParamInterface<BusMoment> {
protected:
    // The session bus the application connects to; the system bus stays the fixture's.
    BusRelay relay{bus.address(), GetParam().trigger, GetParam().then};
    AppLaunch() { home.set("DBUS_SESSION_BUS_ADDRESS", relay.address()); }
};

TEST_P(AppLaunch, EndsOnSigtermAtOnceWithStatusZeroAndABusThatStoppedEndsItWithinItsBound) {
    const pid_t told = start({});
    ASSERT_TRUE(spinUntil([&] { return relay.tripped(); }, std::chrono::seconds(60))) << readFile(output(0));
    const auto signalled = std::chrono::steady_clock::now();
    EXPECT_EQ(terminate(told), 0) << readFile(output(0));
    EXPECT_LT(std::chrono::steady_clock::now() - signalled, std::chrono::seconds(3));
    if (GetParam().then == BusRelay::Then::cut) return;

    // Left alone, the launch gives the stopped bus its bound, then ends as with its session.
    const auto launched = std::chrono::steady_clock::now();
    const pid_t alone = start({});
    EXPECT_EQ(exitStatus(alone), 0) << readFile(output(1));
    EXPECT_LT(std::chrono::steady_clock::now() - launched, SingleInstance::answerWithin + std::chrono::seconds(10));
    if (logsToOutput()) {
        EXPECT_NE(readFile(output(1)).find("the session bus did not answer within 5 s"), std::string::npos)
            << readFile(output(1));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Moments, AppLaunch,
    ::testing::Values(BusMoment{"StopsAtConnect", "", BusRelay::Then::hold},
                      BusMoment{"StopsAtHello", "Hello", BusRelay::Then::hold},
                      BusMoment{"StopsAtTheClaim", "RequestName", BusRelay::Then::hold},
                      BusMoment{"EndsAtConnect", "", BusRelay::Then::cut},
                      BusMoment{"EndsAtHello", "Hello", BusRelay::Then::cut},
                      BusMoment{"EndsAtTheClaim", "RequestName", BusRelay::Then::cut}),
    [](const auto& info) { return std::string(info.param.name); });

// A verb on a session bus that takes the connection and never answers, or stops or ends
// while the call waits, says that there is no session bus and fails within a few seconds.
TEST_F(AppProcess, AVerbOnABusThatStopsOrEndsSaysThereIsNoBusAndFailsWithinSeconds) {
    const std::vector<std::pair<std::string, BusRelay::Then>> faults{
        {"", BusRelay::Then::hold}, {"CurrentBackup", BusRelay::Then::hold}, {"CurrentBackup", BusRelay::Then::cut}};
    for (const auto& [trigger, then] : faults) {
        SCOPED_TRACE(trigger + (then == BusRelay::Then::hold ? " held" : " cut"));
        const BusRelay relay(bus.address(), trigger, then);
        home.set("DBUS_SESSION_BUS_ADDRESS", relay.address());
        const auto asked = std::chrono::steady_clock::now();
        const Said said = verb({"current-backup"});
        EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(12));
        EXPECT_TRUE(relay.tripped());
        EXPECT_EQ(said.status, 1);
        EXPECT_EQ(said.out, "");
        EXPECT_TRUE(said.err.starts_with("orrery: no session bus to reach the application on: " + relay.address()))
            << said.err;
    }
}

TEST_F(AppProcess, AnInstanceEndsWithItsSessionBusAndTheNextSessionsInstanceCarriesOnItsRun) {
    const fs::path backup = home.home() / "Backup";
    fs::create_directories(backup);
    auto session = std::make_unique<PrivateBus>();
    home.set("DBUS_SESSION_BUS_ADDRESS", session->address());
    const pid_t setUp = start({});
    ASSERT_TRUE(ownsNameSoonOn(session->address())) << readFile(output(0));
    ASSERT_EQ(verb({"use-folder", backup.string()}).status, 0);
    ASSERT_EQ(terminate(setUp), 0);
    // Enough documents that the run outlasts the instance's look at its bus (every 2 s) on a
    // fast machine: with 40, one run finished them all before the loss was seen.
    const int documents = 120;
    tickLargeDocuments(documents);

    // The session ends while the run copies the documents.
    const pid_t app = start({});
    ASSERT_TRUE(ownsNameSoonOn(session->address())) << readFile(output(1));
    ASSERT_EQ(verb({"back-up-now"}).out, "Backup started");
    ASSERT_TRUE(spinUntil([&] { return documentsIn(backup) >= 1; }, std::chrono::seconds(60)));
    const auto ended = std::chrono::steady_clock::now();
    session.reset();
    ASSERT_EQ(exitStatus(app), 0) << readFile(output(1));
    EXPECT_LT(std::chrono::steady_clock::now() - ended, std::chrono::seconds(15));
    EXPECT_LT(documentsIn(backup), documents) << "the run was cut short";
    EXPECT_TRUE(fs::is_empty(backup / "Backup info" / "In progress"));
    {
        const int lock = ::open((backup / "Backup info" / ".lock").c_str(), O_RDWR | O_CLOEXEC);
        ASSERT_GE(lock, 0);
        EXPECT_EQ(::flock(lock, LOCK_EX | LOCK_NB), 0) << "the folder's lock is free";
        ::close(lock);
    }
    if (logsToOutput()) {
        EXPECT_NE(readFile(output(1)).find("the session bus connection was lost"), std::string::npos);
    }

    // The next session's instance carries the run on to its end.
    PrivateBus next;
    home.set("DBUS_SESSION_BUS_ADDRESS", next.address());
    const pid_t carrying = start({});
    ASSERT_TRUE(ownsNameSoonOn(next.address())) << readFile(output(2));
    EXPECT_EQ(verb({"back-up-now"}).out, "Backup started") << readFile(output(2));
    ASSERT_TRUE(idleSoon()) << readFile(output(2));
    EXPECT_EQ(documentsIn(backup), documents);
    EXPECT_TRUE(checksumsVerify(backup));
    EXPECT_TRUE(fs::is_empty(backup / "Backup info" / "In progress"));
    EXPECT_EQ(terminate(carrying), 0);

    // An instance started without any session bus has no session to end with.
    home.set("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (home.home() / "no-bus").string());
    const pid_t busless = start({"--headless"});
    std::this_thread::sleep_for(std::chrono::duration<double>(3 * SessionWatch::interval));
    EXPECT_EQ(::waitpid(busless, nullptr, WNOHANG), 0) << "still running";
    EXPECT_EQ(terminate(busless), 0);
}

// A disk that never answers (a dying disk, a network or FUSE volume whose calls wait) holds
// no part of the application, at launch or mid-run: the drive's record, the library, and the
// Documents folder ticked or not. The application owns its name, answers its verbs, tells
// Back Up Now why it cannot start once the disk has been silent for long, writes nothing to
// a drive that has not answered and ends on SIGTERM at once.
TEST_F(AppProcess, ADiskThatStallsLeavesTheNameTheVerbsAndSigtermAnswering) {
    const fs::path backup = home.home() / "Backup";
    writeFile(backup / "Backup info" / "backup.json", "{}");
    larkspur::UserDefaults::standard(id)->set("destination", backup.string());
    fs::create_directories(home.home() / "Documents");
    // Long enough for a disk that answers to be read on a busy machine, well within the
    // verbs' 10 s for one that does not.
    home.set("ORRERY_TEST_SILENT_AFTER", "4");
    struct Case {
        std::string stall;
        bool ticked = false;
        bool midRun = false;
    };
    const std::vector<Case> cases{
        {.stall = "drive"},     {.stall = "library"},          {.stall = "documents"},
        {.stall = "documents", .ticked = true}, {.stall = "library", .midRun = true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stall + (c.ticked ? " ticked" : "") + (c.midRun ? " mid-run" : ""));
        home.set("ORRERY_TEST_STALL", c.stall);
        const fs::path when = home.home() / "stall-now";
        fs::remove(when);
        home.set("ORRERY_TEST_STALL_WHEN", c.midRun ? std::optional(when.string()) : std::nullopt);
        if (c.ticked) larkspur::UserDefaults::standard(id)->set("fileSources", std::vector<std::string>{"Documents"});
        // A folder of its own, so that the run has photos to copy when the library stalls;
        // the backup folder emptied of its record would be no drive of this backup's.
        if (c.midRun) {
            const fs::path fresh = home.home() / "Backup mid-run";
            fs::create_directories(fresh);
            larkspur::UserDefaults::standard(id)->set("destination", fresh.string());
        }

        const pid_t app = start({}, ORRERY_STALLED_DRIVE);
        ASSERT_TRUE(ownsNameSoon()) << readFile(output(n));
        if (c.midRun) {
            ASSERT_EQ(verb({"back-up-now"}).out, "Backup started") << readFile(output(n));
            writeFile(when, "");
        }
        const auto asked = std::chrono::steady_clock::now();
        EXPECT_FALSE(verb({"current-backup"}).out.empty());
        const Said said = verb({"back-up-now"});
        // A stalled Documents folder holds back no photos backup.
        if (c.stall != "documents" && !c.midRun) {
            EXPECT_NE(said.out, "Backup started") << readFile(output(n));
        }
        EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(10));
        if (c.stall == "drive") {
            EXPECT_EQ(said.out, Words::key::driveNotAnswering("Backup"));
            EXPECT_EQ(std::distance(fs::directory_iterator(backup), {}), 1) << "nothing written";
            EXPECT_EQ(std::distance(fs::directory_iterator(backup / "Backup info"), {}), 1) << "nothing written";
        }

        const auto told = std::chrono::steady_clock::now();
        EXPECT_EQ(terminate(app), 0) << readFile(output(n));
        EXPECT_LT(std::chrono::steady_clock::now() - told, std::chrono::seconds(3));
        larkspur::UserDefaults::standard(id)->remove("fileSources");
        ++n;
    }
}

// A drive that answers slowly (every call 0.15 s, or 5 s for its first read as it spins up)
// is read, not taken for absent: Back Up Now waits for it and backs up to it.
TEST_F(AppProcess, ASlowDriveIsWaitedForAndBackedUpTo) {
    const fs::path backup = home.home() / "Backup";
    fs::create_directories(backup);
    larkspur::UserDefaults::standard(id)->set("destination", backup.string());
    int n = 0;
    for (const std::string stall : {"crawl", "wake"}) {
        SCOPED_TRACE(stall);
        home.set("ORRERY_TEST_STALL", stall);
        const pid_t app = start({}, ORRERY_STALLED_DRIVE);
        ASSERT_TRUE(ownsNameSoon()) << readFile(output(n));
        const Said said = verb({"back-up-now"});
        EXPECT_EQ(said.out, "Backup started") << said.err << readFile(output(n));
        ASSERT_TRUE(idleSoon()) << readFile(output(n));
        EXPECT_FALSE(backedUp(backup).empty());
        EXPECT_TRUE(checksumsVerify(backup));
        EXPECT_EQ(terminate(app), 0) << readFile(output(n));
        ++n;
    }
}

TEST_F(AppProcess, TheVerbsBackUpTheLibraryStartTheApplicationAndSurviveATermination) {
    const fs::path backup = home.home() / "Backup";
    fs::create_directories(backup);
    const pid_t app = start({});
    ASSERT_TRUE(ownsNameSoon()) << readFile(output(0));

    // Nothing to back up to yet: the answer says why and how to choose a folder, and
    // nothing starts.
    Said said = verb({"back-up-now"});
    EXPECT_EQ(said.status, 1) << said.err;
    EXPECT_EQ(said.out, Words::key::footNeedsDrive() + ". Choose a folder with: orrery use-folder DIR.");
    EXPECT_EQ(said.err, "");

    // Each refusal says why and leaves the destination as it was.
    const fs::path file = home.home() / "notes.txt";
    writeFile(file, "x");
    const fs::path library = home.home() / "library";
    const std::vector<std::pair<fs::path, std::string>> refusals{
        {home.home() / "Missing", (home.home() / "Missing").string() + ": No such file or directory"},
        {file, file.string() + ": Not a directory"},
        {library, Words::key::drivePhotosLibrary()},
        {library / "files", Words::key::drivePhotosLibrary()},
        {"Backup", (fs::current_path() / "Backup").string() + ": No such file or directory"},
    };
    for (const auto& [folder, reason] : refusals) {
        SCOPED_TRACE(folder.string());
        said = verb({"use-folder", folder.string()});
        EXPECT_EQ(said.status, 1);
        EXPECT_EQ(said.out, reason);
        EXPECT_EQ(said.err, "");
    }
    // A memory file system is taken as the folder, but the verb fails and its first line says
    // why it cannot hold a backup; Back Up Now then gives the same reason.
    if (readFile("/proc/mounts").find(" /dev/shm tmpfs ") != std::string::npos) {
        const std::string why = Words::driveRefusal(DriveUse::Reason::format("tmpfs"));
        said = verb({"use-folder", "/dev/shm"});
        EXPECT_EQ(said.status, 1) << said.err;
        EXPECT_TRUE(said.out.starts_with("/dev/shm: " + why + "\n")) << said.out;
        said = verb({"back-up-now"});
        EXPECT_EQ(said.status, 1);
        EXPECT_EQ(said.out, Words::key::footNeedsAnotherDrive() + ". " + why);
    }
    // A relative path is the caller's; the answer is the folder and its drive's verdict.
    {
        const fs::path here = fs::current_path();
        fs::current_path(home.home());
        said = verb({"use-folder", "Backup"});
        fs::current_path(here);
        ASSERT_EQ(said.status, 0) << said.err << readFile(output(0));
        EXPECT_TRUE(said.out.starts_with(backup.string() + "\n")) << said.out;
        EXPECT_EQ(said.out.find(Words::key::cardNotConnected()), std::string::npos) << said.out;
        EXPECT_EQ(said.err, "");
    }
    said = verb({"back-up-now"});
    EXPECT_EQ(said.out, "Backup started") << said.err << readFile(output(0));
    ASSERT_TRUE(idleSoon()) << readFile(output(0));
    const std::vector<fs::path> first = backedUp(backup);
    ASSERT_FALSE(first.empty());
    const std::string added = verb({"last-backup"}).out;
    EXPECT_NE(added.find("Added "), std::string::npos) << added;
    EXPECT_EQ(added.find("Added 0 "), std::string::npos) << added;
    EXPECT_TRUE(checksumsVerify(backup));

    EXPECT_EQ(verb({"back-up-now"}).out, "Backup started");
    ASSERT_TRUE(idleSoon());
    EXPECT_EQ(backedUp(backup), first) << "a second run adds nothing";
    EXPECT_TRUE(checksumsVerify(backup));
    EXPECT_EQ(verb({"stop-backup"}).out, Words::key::shortcutNothing());
    const std::string last = verb({"last-backup"}).out;
    EXPECT_NE(last.find("Added 0 files"), std::string::npos) << last;

    // With no instance, the bus starts one in the background through the service file.
    EXPECT_EQ(terminate(app), 0);
    fs::copy_file(fs::path(ORRERY_SHARE) / "dbus-1/services" / (id + ".service"),
                  bus.serviceFolder() / (id + ".service"));
    said = verb({"current-backup"});
    EXPECT_EQ(said.status, 0);
    EXPECT_EQ(said.out, Words::key::shortcutNotBacking());
    EXPECT_EQ(said.err, "") << "the started instance answered";
    EXPECT_EQ(verb({"last-backup"}).out, last);

    // A termination during a run into a new folder ends the process; after a restart the
    // next run completes that backup.
    ASSERT_TRUE(spinUntil([&] { return !nameOwned(); }, std::chrono::seconds(60))) << "the started one quit";
    const fs::path other = home.home() / "Other";
    fs::create_directories(other);
    const pid_t second = start({});
    ASSERT_TRUE(ownsNameSoon()) << readFile(output(1));
    ASSERT_EQ(verb({"use-folder", other.string()}).status, 0);
    EXPECT_EQ(verb({"back-up-now"}).out, "Backup started");
    EXPECT_EQ(terminate(second), 0) << readFile(output(1));

    const pid_t third = start({});
    ASSERT_TRUE(ownsNameSoon()) << readFile(output(2));
    EXPECT_EQ(verb({"back-up-now"}).out, "Backup started") << readFile(output(2));
    ASSERT_TRUE(idleSoon()) << readFile(output(2));
    // What each instance logged tells which run left a file out, should one be missing.
    EXPECT_EQ(backedUp(other).size(), first.size())
        << verb({"last-backup"}).out << "\nterminated:\n" << readFile(output(1)) << "\ncarried on:\n" << readFile(output(2));
    EXPECT_TRUE(checksumsVerify(other));
    EXPECT_EQ(terminate(third), 0);

    // Had the drive left during that run, as its history entry tells, the last-backup line
    // of the next instance, which never held the run's report (its state folder keeps none,
    // as one from before the reports were kept), says so. The entry is made here, for the
    // folder's backup: which of the runs above the history holds depends on how far the
    // terminated one got (a run that copied nothing leaves no entry).
    const fs::path historyFile = home.home() / ".local/share" / id / "history.json";
    ASSERT_TRUE(fs::remove(historyFile.parent_path() / "last-run.json"));
    larkspur::Json history = larkspur::Json::parse(readFile(historyFile));
    ASSERT_TRUE(history.is_array() && !history.empty()) << history.dump();
    larkspur::Json cut = history[0];
    cut["id"] = "00000000-0000-4000-8000-000000000001";
    cut["backupId"] = larkspur::Json::parse(readFile(other / "Backup info" / "backup.json"))["id"];
    cut["date"] = cut["date"].get<double>() + 1;
    cut["stop"] = {{"driveLeft", larkspur::Json::object()}};
    history.insert(history.begin(), cut);
    writeFile(historyFile, history.dump());
    const pid_t fourth = start({});
    ASSERT_TRUE(ownsNameSoon()) << readFile(output(3));
    const std::string line = verb({"last-backup"}).out;
    EXPECT_NE(line.find(" was disconnected. Plug it back in and the next backup carries on."), std::string::npos)
        << line;
    EXPECT_EQ(terminate(fourth), 0);
}

// A small Linux drive, mounted from an image for the length of a test (root only).
class LoopDrive {
public:
    explicit LoopDrive(const fs::path& folder, int megabytes = 32) : image_(folder.string() + ".img"), folder_(folder) {
        fs::create_directories(folder);
        if (::geteuid() != 0) return;
        const std::string image = "'" + image_.string() + "'";
        if (!run("truncate -s " + std::to_string(megabytes) + "M " + image + " && mkfs.ext4 -q -F " + image)) return;
        mounted_ = run("mount -o loop " + image + " '" + folder.string() + "'");
    }
    ~LoopDrive() {
        if (mounted_) run("umount '" + folder_.string() + "'");
    }
    LoopDrive(const LoopDrive&) = delete;
    LoopDrive& operator=(const LoopDrive&) = delete;
    bool mounted() const { return mounted_; }

private:
    static bool run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }
    fs::path image_;
    fs::path folder_;
    bool mounted_ = false;
};

TEST_F(AppProcess, TheMainJobEndsWithTheStopLineAndFailsWhenTheRunStopsForRoom) {
    // Every backup leaves 1 GiB free on its drive: a drive of 32 MB stops the run for room.
    const fs::path drive = home.home() / "Small";
    LoopDrive small(drive);
    if (!small.mounted()) GTEST_SKIP() << "no loop device can be mounted here";
    const fs::path library = home.home() / "library";
    // A verb that comes before the job's own instance owns the name has the bus start one.
    writeFile(bus.serviceFolder() / (id + ".service"), "[D-BUS Service]\nName=" + id + "\nExec=" +
                                                           std::string(ORRERY_PROGRAM) + " --background --library " +
                                                           library.string() + "\n");
    const char* root = std::getenv("ORRERY_SOURCE_DIR");
    const fs::path said = home.home() / "run.out";
    const std::string command = "cd '" + std::string(root ? root : ".") + "' && ORRERY_RUN_INSIDE=1 ORRERY_BIN='" +
                                ORRERY_PROGRAM + "' ORRERY_ID='" + id + "' ORRERY_LIBRARY='" + library.string() +
                                "' ORRERY_TO='" + drive.string() + "' timeout 300 bash scripts/run.sh >'" +
                                said.string() + "' 2>&1";
    const int status = std::system(command.c_str());
    const std::string out = readFile(said);
    ASSERT_TRUE(WIFEXITED(status)) << out;
    EXPECT_EQ(WEXITSTATUS(status), 1) << out;
    // Why it did not start, up to its first figure.
    const std::string why = Words::key::footRoom("\x01", "\x01", "\x01");
    const std::string opening = why.substr(0, why.find('\x01'));
    // The run's room check refuses it before it writes a photo: no start is claimed.
    EXPECT_EQ(out.find("Backup started"), std::string::npos) << out;
    EXPECT_NE(out.find("run.sh: the backup did not start: " + opening), std::string::npos) << out;
    EXPECT_EQ(out.find("sha256sum"), std::string::npos) << out;
}

TEST_F(AppProcess, AVerbOfAnotherUserFailsWithTheRefusalAlone) {
    if (::geteuid() != 0) GTEST_SKIP() << "calling as another user needs root";
    start({});
    ASSERT_TRUE(ownsNameSoon()) << readFile(output(0));
    // Let the other user reach the bus's socket, as a bus made for other users would.
    const std::string address = bus.address();
    const size_t at = address.find("path=") + 5;
    const fs::path socket = address.substr(at, address.find(',', at) - at);
    fs::permissions(socket.parent_path(), fs::perms::others_exec | fs::perms::group_exec, fs::perm_options::add);
    fs::permissions(socket, fs::perms::all);
    const std::string program = command;
    command = "/usr/bin/setpriv";
    for (const std::string verb : {"current-backup", "last-backup", "back-up-now"}) {
        SCOPED_TRACE(verb);
        const Said said =
            verbs(1, {"--reuid=65534", "--regid=65534", "--clear-groups", program, verb}).front();
        EXPECT_EQ(said.status, 1) << said.out << said.err;
        EXPECT_EQ(said.out, "only the user who runs the application may use its shortcuts") << said.err;
    }
}

}  // namespace
}  // namespace orrery::test
