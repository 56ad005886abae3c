#include "platform/bus/Client.h"

#include <systemd/sd-bus.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace platform::bus {

struct Client::Connection {
    explicit Connection(sd_bus* opened) : bus(opened) {}
    // What is queued goes out first, unless the bus has stopped: a flush would wait for it.
    ~Connection() { serving ? sd_bus_flush_close_unref(bus) : sd_bus_close_unref(bus); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    sd_bus* bus;
    bool serving = false;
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

// An sd-bus object (a message, the slot of an asynchronous call), released with its scope:
// a slot's call is forgotten with it.
template <class T, T* (*unref)(T*)>
struct Held {
    Held() = default;
    ~Held() { unref(held); }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;

    T* held = nullptr;
};
using Message = Held<sd_bus_message, sd_bus_message_unref>;
using Slot = Held<sd_bus_slot, sd_bus_slot_unref>;

using Clock = std::chrono::steady_clock;

uint64_t microseconds(Clock::duration duration) {
    return static_cast<uint64_t>(std::max<int64_t>(
        0, std::chrono::duration_cast<std::chrono::microseconds>(duration).count()));
}

std::string seconds(std::chrono::milliseconds patience) {
    return std::to_string((patience.count() + 999) / 1000) + " s";
}

// Handles what `bus` has read, or else waits for it to read more, at most until `until`: a
// negative error number when the connection failed.
int turn(sd_bus* bus, Clock::time_point until) {
    const int processed = sd_bus_process(bus, nullptr);
    if (processed != 0) return std::min(processed, 0);
    if (sd_bus_is_open(bus) <= 0) return -ECONNRESET;
    const int waited = sd_bus_wait(bus, microseconds(until - Clock::now()));
    return waited == -EINTR ? 0 : std::min(waited, 0);
}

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

Client::Client(std::unique_ptr<Connection> connection, std::optional<std::string> failure, std::string address)
    : connection_(std::move(connection)), failure_(std::move(failure)), address_(std::move(address)) {}
Client::~Client() = default;
Client::Client(Client&&) noexcept = default;
Client& Client::operator=(Client&&) noexcept = default;

Client Client::session() {
    const auto address = sessionAddress();
    if (!address) return Client(nullptr, "neither DBUS_SESSION_BUS_ADDRESS nor XDG_RUNTIME_DIR is set", {});
    return at(*address);
}

Client Client::at(const std::string& address, std::chrono::milliseconds patience) {
    sd_bus* made = nullptr;
    if (const int error = sd_bus_new(&made); error < 0) return Client(nullptr, describe(error), address);
    auto connection = std::make_unique<Connection>(made);
    int error = sd_bus_set_address(made, address.c_str());
    if (error >= 0) error = sd_bus_set_bus_client(made, 1);
    if (error >= 0) error = sd_bus_start(made);
    // The bus's welcome (its Hello answered) tells that it took this client. It is waited for
    // here, within the patience: the library's own wait gives a socket that never answers
    // a minute and a half.
    const auto deadline = Clock::now() + patience;
    while (error >= 0 && (error = sd_bus_is_ready(made)) == 0) {
        if (Clock::now() >= deadline)
            return Client(nullptr, address + ": no answer within " + seconds(patience), address);
        error = turn(made, deadline);
    }
    if (error < 0) return Client(nullptr, address + ": " + describe(error), address);
    connection->serving = true;
    return Client(std::move(connection), std::nullopt, address);
}

Answer Client::lost(std::string why) {
    connection_->serving = false;
    connection_.reset();
    failure_ = std::move(why);
    return failed(*failure_);
}

Answer Client::call(const MethodCall& call, std::chrono::milliseconds timeout) {
    if (!connection_) return failed(failure_.value_or("not connected"));
    Message message;
    int error = sd_bus_message_new_method_call(connection_->bus, &message.held, call.destination.c_str(),
                                               call.path.c_str(), call.interface.c_str(), call.method.c_str());
    for (const std::string& argument : call.arguments)
        if (error >= 0) error = sd_bus_message_append_basic(message.held, 's', argument.c_str());
    // A text that is no UTF-8 is refused here rather than sent mangled.
    if (error < 0) return failed("the call cannot be made: " + describe(error));

    // The answer, taken by the connection as it arrives.
    struct Awaited {
        std::optional<Answer> answer;
    } awaited;
    const auto answered = [](sd_bus_message* reply, void* userdata, sd_bus_error*) {
        auto& into = static_cast<Awaited*>(userdata)->answer;
        if (const sd_bus_error* error = sd_bus_message_get_error(reply)) {
            const std::string name = error->name ? error->name : "";
            into = Answer{.text = std::nullopt, .errorName = name, .errorMessage = error->message ? error->message : name};
        } else {
            into = textOf(reply);
        }
        return 0;
    };
    Slot pending;
    error = sd_bus_call_async(connection_->bus, &pending.held, message.held, answered, &awaited,
                              microseconds(timeout));
    if (error < 0) return lost(address_ + ": " + describe(error));

    // Whether the bus still serves: asked each second, while the call waits.
    struct Heard {
        bool asking = false;
        Clock::time_point askedAt;
        Clock::time_point nextAsk;
    } heard{.asking = false, .askedAt = {}, .nextAsk = Clock::now() + std::chrono::seconds(1)};
    Slot asked;
    const auto heardBack = [](sd_bus_message*, void* userdata, sd_bus_error*) {
        auto& of = *static_cast<Heard*>(userdata);
        of.asking = false;
        of.nextAsk = Clock::now() + std::chrono::seconds(1);
        return 0;
    };
    while (!awaited.answer) {
        const auto now = Clock::now();
        if (heard.asking && now - heard.askedAt >= busPatience)
            return lost(address_ + ": no answer within " + seconds(busPatience));
        if (!heard.asking && now >= heard.nextAsk) {
            sd_bus_slot_unref(std::exchange(asked.held, nullptr));
            error = sd_bus_call_method_async(connection_->bus, &asked.held, "org.freedesktop.DBus",
                                             "/org/freedesktop/DBus", "org.freedesktop.DBus", "GetId", heardBack,
                                             &heard, "");
            if (error < 0) return lost(address_ + ": " + describe(error));
            heard.asking = true;
            heard.askedAt = now;
        }
        error = turn(connection_->bus, heard.asking ? heard.askedAt + busPatience : heard.nextAsk);
        if (error < 0) return lost(address_ + ": " + describe(error));
    }
    // A bus that ended fails its calls on its way out: the failure is the bus's.
    if (sd_bus_is_open(connection_->bus) <= 0) return lost(address_ + ": " + describe(-ECONNRESET));
    return *awaited.answer;
}

}  // namespace platform::bus
