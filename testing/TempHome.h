#pragma once
// Points HOME at a fresh temporary folder and clears the XDG base-directory variables for
// the object's life, then puts the process's own values back, so that a test never
// touches the user's real folders.
#include "testing/TempDir.h"

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace orrery::test {

class TempHome {
public:
    TempHome();
    ~TempHome();
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    const std::filesystem::path& home() const { return home_; }

    // Sets (or, given nothing, unsets) an environment variable until the object goes.
    void set(const char* name, std::optional<std::string> value);

private:
    TempDir dir_;
    std::filesystem::path home_;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace orrery::test
