#pragma once
// The one way models and views reach the desktop: opening links and files, showing files
// in the file manager, file panels, the clipboard, opening at login and quitting. The
// application holds the live value; a model under test is given one whose callbacks
// record instead (built with the full constructor and isLive false).
//
// Every callback runs on the main thread: callers on other threads hop to it first.
#include "LarkspurKit/LoginItem.h"
#include "LarkspurKit/OpenAsk.h"
#include "LarkspurKit/Pasteboard.h"
#include "LarkspurKit/SaveAsk.h"
#include "LarkspurKit/Url.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace larkspur {

class MacCalls {
public:
    std::function<LoginItem::Status()> loginStatus;
    std::function<void(bool on)> setLogin;  // may throw
    std::function<void()> openLoginItems;
    std::function<void()> quit;
    std::function<void(const Url&)> open;
    std::function<void(const std::vector<Url>&)> reveal;
    std::function<std::vector<Url>(const OpenAsk&)> openPanel;      // empty when cancelled
    std::function<std::optional<Url>(const SaveAsk&)> savePanel;  // nothing when cancelled

    MacCalls(bool isLive, std::function<LoginItem::Status()> loginStatus, std::function<void(bool)> setLogin,
             std::function<void()> openLoginItems, std::function<void()> quit, std::function<void(const Url&)> open,
             std::function<void(const std::vector<Url>&)> reveal,
             std::function<std::vector<Url>(const OpenAsk&)> openPanel,
             std::function<std::optional<Url>(const SaveAsk&)> savePanel, std::shared_ptr<Pasteboard> pasteboard);

    // True for the live value, the one that reaches the desktop.
    bool isLive() const { return isLive_; }
    // The clipboard that copies go to.
    const std::shared_ptr<Pasteboard>& pasteboard() const { return board_; }

    // The live value: built once per process on first use (safe from several threads at
    // once); every read returns a copy of it. It is defined by LarkspurUI, whose Qt
    // application object the desktop calls need: a program that reads it links LarkspurUI.
    static MacCalls live();

    // "a model under the test host holds the live system calls: pass recording ones" when
    // both flags are true, else nothing.
    static std::optional<std::string> refusal(bool isLive, bool testHost);
    // Ends the process with refusal()'s text when `calls` is live under the test host.
    static void require(const MacCalls& calls, bool testHost);

private:
    bool isLive_;
    std::shared_ptr<Pasteboard> board_;
};

}  // namespace larkspur
