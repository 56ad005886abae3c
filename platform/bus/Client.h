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
    // Connects to the session bus: DBUS_SESSION_BUS_ADDRESS, else the bus in the user's
    // runtime folder.
    static Client session();
    // Connects to the bus at `address` (a D-Bus address, "unix:path=...").
    static Client at(const std::string& address);

    ~Client();
    Client(Client&&) noexcept;
    Client& operator=(Client&&) noexcept;

    // Why there is no connection (the bus is not there, or did not accept this client);
    // none once the bus has welcomed it.
    const std::optional<std::string>& failure() const { return failure_; }

    // Makes `call` and waits at most `timeout` for its answer. The bus starts the
    // destination's service when no one owns its name and a service file names it. Without
    // a connection the answer is an error that says why.
    Answer call(const MethodCall& call, std::chrono::milliseconds timeout);

private:
    struct Connection;
    explicit Client(std::unique_ptr<Connection> connection, std::optional<std::string> failure);

    std::unique_ptr<Connection> connection_;
    std::optional<std::string> failure_;
};

}  // namespace platform::bus
