#pragma once
// A client of a D-Bus bus for a program that makes a call or two and ends, made with the
// system's own client library (libsystemd's sd-bus): it loads neither Qt nor the ICU that
// Qt brings, so that such a program reaches the bus about as soon as dbus-send does.
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::bus {

// A method call whose arguments are texts.
struct MethodCall {
    std::string destination;
    std::string path;
    std::string interface;
    std::string method;
    std::vector<std::string> arguments;
};

// What a call got: the one text its reply holds, or the error it got instead.
struct Answer {
    std::optional<std::string> text;  // none unless the reply holds exactly one text
    std::string errorName;            // empty for a reply
    std::string errorMessage;         // why no text came; empty for a reply that holds one
};

class Client {
public:
    // How long the bus itself may take to answer: to let a client in (its welcome), and to
    // show that it still serves one whose call waits. A bus answers in milliseconds; one
    // that takes longer has stopped.
    static constexpr std::chrono::milliseconds busPatience{5000};

    // Connects to the session bus: DBUS_SESSION_BUS_ADDRESS, else the bus in the user's
    // runtime folder.
    static Client session();
    // Connects to the bus at `address` (a D-Bus address, "unix:path=..."), waiting at most
    // `patience` for the bus's welcome.
    static Client at(const std::string& address, std::chrono::milliseconds patience = busPatience);

    ~Client();
    Client(Client&&) noexcept;
    Client& operator=(Client&&) noexcept;

    // Why there is no connection (the bus is not there, did not accept this client, did not
    // answer, or stopped answering or ended during a call); none while the bus serves it.
    const std::optional<std::string>& failure() const { return failure_; }

    // Makes `call` and waits at most `timeout` for its answer. The bus starts the
    // destination's service when no one owns its name and a service file names it. Meanwhile
    // the bus is asked every second whether it still serves: one that has not answered for
    // busPatience, or has ended, ends the wait and the connection, and failure() says why.
    // Without a connection the answer is an error that says why.
    Answer call(const MethodCall& call, std::chrono::milliseconds timeout);

private:
    struct Connection;
    Client(std::unique_ptr<Connection> connection, std::optional<std::string> failure, std::string address);
    // Ends the connection for `why`, which failure() says from now on: the answer says it too.
    Answer lost(std::string why);

    std::unique_ptr<Connection> connection_;
    std::optional<std::string> failure_;
    std::string address_;
};

}  // namespace platform::bus
