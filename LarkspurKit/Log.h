#pragma once
// The system log. A line carries the subsystem that writes it (an application's bundle
// identifier), a category within it ("store", ...), a level and the message. Every Log
// writes to one process-wide backend: the systemd journal (JournalLog) unless another is
// installed, as tests do with a recording one. Every line is also kept in the process's
// LogRing, whatever the backend, for the support report. A line may carry fields beside its
// message (NAME=value, NAME in upper case), which the journal stores as its own fields.
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace larkspur {

class Log {
public:
    enum class Level { debug, info, notice, error, fault };

    struct Entry {
        std::string subsystem;
        std::string category;
        Level level = Level::notice;
        std::string message;
        std::vector<std::pair<std::string, std::string>> fields;

        bool operator==(const Entry&) const = default;
    };

    // Where the lines go.
    class Backend {
    public:
        virtual ~Backend() = default;
        // Called on the writer's thread, possibly from several at once.
        virtual void write(const Entry& entry) = 0;
    };

    Log(std::string subsystem, std::string category);

    const std::string& subsystem() const { return subsystem_; }
    const std::string& category() const { return category_; }

    void write(Level level, std::string_view message,
               std::vector<std::pair<std::string, std::string>> fields = {}) const;
    void error(std::string_view message) const { write(Level::error, message); }

    // The backend lines go to now; the live journal until another is installed.
    static std::shared_ptr<Backend> backend();
    // Makes `backend` the process's backend and returns the one it replaces.
    static std::shared_ptr<Backend> install(std::shared_ptr<Backend> backend);

private:
    std::string subsystem_;
    std::string category_;
};

}  // namespace larkspur
