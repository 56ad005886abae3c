#pragma once
#include <filesystem>
#include <string>

namespace orrery::test {

// A fresh folder under the system's temporary folder, removed with everything in it
// when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& relative) const { return path_ / relative; }

private:
    std::filesystem::path path_;
};

// Writes `bytes` to `file`, creating its folders.
void writeFile(const std::filesystem::path& file, const std::string& bytes);
// The whole content of `file`.
std::string readFile(const std::filesystem::path& file);

}  // namespace orrery::test
