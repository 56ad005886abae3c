#pragma once
// Why a safe write did not save its result. It carries no detail: the platform's reason
// is dropped.
#include <exception>

namespace larkspur {

class SafeWriteError : public std::exception {
public:
    enum class Case { cantSave };

    static SafeWriteError cantSave() { return SafeWriteError(Case::cantSave); }

    Case value() const noexcept { return value_; }
    const char* what() const noexcept override { return "cantSave"; }

    friend bool operator==(const SafeWriteError& a, const SafeWriteError& b) { return a.value_ == b.value_; }

private:
    explicit SafeWriteError(Case value) : value_(value) {}
    Case value_;
};

}  // namespace larkspur
