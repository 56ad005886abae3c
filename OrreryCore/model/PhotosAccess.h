#pragma once
// The application's view of the photo library's authorization at the read-and-write level:
// what the photo source reads, what the model publishes and what the windows' rules decide
// by.
#include <string_view>

namespace orrery {

enum class PhotosAccess { notAsked, denied, restricted, allowed, limited };

// The case's name, "notAsked" ... "limited".
constexpr std::string_view caseName(PhotosAccess access) {
    switch (access) {
        case PhotosAccess::notAsked: return "notAsked";
        case PhotosAccess::denied: return "denied";
        case PhotosAccess::restricted: return "restricted";
        case PhotosAccess::allowed: return "allowed";
        case PhotosAccess::limited: return "limited";
    }
    return "notAsked";
}

}  // namespace orrery
