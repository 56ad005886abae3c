#pragma once
// A failure of the platform's file services that carries no system error number, told
// apart by its domain and code as the platform names them.
#include <cstdint>
#include <exception>
#include <string>

namespace orrery {

class FileError : public std::exception {
public:
    static constexpr const char* cocoaDomain = "NSCocoaErrorDomain";
    static constexpr int64_t readUnknownCode = 256;

    FileError(std::string domain, int64_t code);

    // The generic file-read error: a download that never became current, a file that
    // kept changing while it was read.
    static FileError readUnknown() { return FileError(cocoaDomain, readUnknownCode); }

    const std::string& domain() const noexcept { return domain_; }
    int64_t code() const noexcept { return code_; }
    const char* what() const noexcept override { return text_.c_str(); }

private:
    std::string domain_;
    int64_t code_ = 0;
    std::string text_;
};

}  // namespace orrery
