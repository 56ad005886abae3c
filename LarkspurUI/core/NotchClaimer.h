#pragma once
// Tells the family's other running applications that this process holds the notch area:
// a claim when it takes it, a release when it gives it up, and, while it holds it, a
// fresh claim in answer to every query from anyone. Each message carries this process's
// identifier as decimal text and nothing else, and is sent at once. Setting the value it
// already has sends nothing. Main thread only.
#include <cstdint>
#include <functional>
#include <string>

namespace larkspur::ui {

class NotchClaimer {
public:
    // Where the messages travel.
    class Bus {
    public:
        enum class Message { claim, release };
        virtual ~Bus() = default;
        virtual void send(Message message, const std::string& pidText) = 0;
        // Calls `query` for each query until stopQueries().
        virtual void watchQueries(std::function<void()> query) = 0;
        virtual void stopQueries() = 0;
    };

    // Sends as process `pid` (this process's by default).
    explicit NotchClaimer(Bus& bus);
    NotchClaimer(Bus& bus, int32_t pid);
    ~NotchClaimer();
    NotchClaimer(const NotchClaimer&) = delete;
    NotchClaimer& operator=(const NotchClaimer&) = delete;

    bool claimed() const { return claimed_; }
    void setClaimed(bool claimed);

private:
    Bus& bus_;
    std::string pidText_;
    bool claimed_ = false;
};

}  // namespace larkspur::ui
