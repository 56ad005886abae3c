#include "platform/bus/Client.h"

#include <systemd/sd-bus.h>

#include <cstdlib>
#include <cstring>
#include <utility>

namespace platform::bus {

struct Client::Connection {
    explicit Connection(sd_bus* opened) : bus(opened) {}
    ~Connection() { sd_bus_flush_close_unref(bus); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    sd_bus* bus;
};

namespace {

// The session bus's address: the one the session gives, else the bus in the user's runtime
// folder (as libdbus and sd-bus look for it); none when neither is set.
std::optional<std::string> sessionAddress() {
    if (const char* given = std::getenv("DBUS_SESSION_BUS_ADDRESS"); given && *given) return given;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime)
        return std::string("unix:path=") + runtime + "/bus";
    return std::nullopt;
}

std::string describe(int negativeError) { return std::strerror(-negativeError); }

// An sd-bus error, freed with its scope.
struct Error {
    Error() = default;
    ~Error() { sd_bus_error_free(&error); }
    Error(const Error&) = delete;
    Error& operator=(const Error&) = delete;

    sd_bus_error error = SD_BUS_ERROR_NULL;
};

// An sd-bus message, released with its scope.
struct Message {
    Message() = default;
    ~Message() { sd_bus_message_unref(message); }
    Message(const Message&) = delete;
    Message& operator=(const Message&) = delete;

    sd_bus_message* message = nullptr;
};

Answer failed(std::string message) { return Answer{.text = std::nullopt, .errorName = {}, .errorMessage = std::move(message)}; }

// The reply's one text; an answer that says what the reply held instead otherwise.
Answer textOf(sd_bus_message* reply) {
    const char* signature = sd_bus_message_get_signature(reply, 1);
    const char* text = nullptr;
    if (!signature || std::strcmp(signature, "s") != 0 || sd_bus_message_read_basic(reply, 's', &text) < 0 || !text)
        return failed(std::string("the reply holds \"") + (signature ? signature : "") + "\", not one text");
    return Answer{.text = std::string(text), .errorName = {}, .errorMessage = {}};
}

}  // namespace

Client::Client(std::unique_ptr<Connection> connection, std::optional<std::string> failure)
    : connection_(std::move(connection)), failure_(std::move(failure)) {}
Client::~Client() = default;
Client::Client(Client&&) noexcept = default;
Client& Client::operator=(Client&&) noexcept = default;

Client Client::session() {
    const auto address = sessionAddress();
    if (!address) return Client(nullptr, "neither DBUS_SESSION_BUS_ADDRESS nor XDG_RUNTIME_DIR is set");
    return at(*address);
}

Client Client::at(const std::string& address) {
    sd_bus* made = nullptr;
    if (const int error = sd_bus_new(&made); error < 0) return Client(nullptr, describe(error));
    auto connection = std::make_unique<Connection>(made);
    int error = sd_bus_set_address(made, address.c_str());
    if (error >= 0) error = sd_bus_set_bus_client(made, 1);
    if (error >= 0) error = sd_bus_start(made);
    // The bus's welcome (its Hello answered) tells that it took this client.
    const char* name = nullptr;
    if (error >= 0) error = sd_bus_get_unique_name(made, &name);
    if (error < 0) return Client(nullptr, address + ": " + describe(error));
    return Client(std::move(connection), std::nullopt);
}

Answer Client::call(const MethodCall& call, std::chrono::milliseconds timeout) {
    if (!connection_) return failed(failure_.value_or("not connected"));
    Message message;
    int error = sd_bus_message_new_method_call(connection_->bus, &message.message, call.destination.c_str(),
                                               call.path.c_str(), call.interface.c_str(), call.method.c_str());
    for (const std::string& argument : call.arguments)
        if (error >= 0) error = sd_bus_message_append_basic(message.message, 's', argument.c_str());
    // A text that is no UTF-8 is refused here rather than sent mangled.
    if (error < 0) return failed("the call cannot be made: " + describe(error));

    Error got;
    Message reply;
    const auto microseconds = std::chrono::duration_cast<std::chrono::microseconds>(timeout).count();
    error = sd_bus_call(connection_->bus, message.message, static_cast<uint64_t>(microseconds), &got.error,
                        &reply.message);
    if (error < 0) {
        return Answer{.text = std::nullopt,
                      .errorName = got.error.name ? got.error.name : "",
                      .errorMessage = got.error.message ? got.error.message : describe(error)};
    }
    return textOf(reply.message);
}

}  // namespace platform::bus
