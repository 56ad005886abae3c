#pragma once
// Why a run stopped before its end.
#include "LarkspurKit/JsonFwd.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace orrery {

struct StopReason {
    // The user stopped the run.
    struct User { friend bool operator==(const User&, const User&) = default; };
    // The drive ran out of room during a job.
    struct DriveFull { friend bool operator==(const DriveFull&, const DriveFull&) = default; };
    // The drive was disconnected.
    struct DriveLeft { friend bool operator==(const DriveLeft&, const DriveLeft&) = default; };
    // The user asked to eject the drive.
    struct Ejected { friend bool operator==(const Ejected&, const Ejected&) = default; };
    // The network stayed away longer than the run may wait for it.
    struct Offline { friend bool operator==(const Offline&, const Offline&) = default; };
    // The up-front room check failed: bytes needed and bytes free.
    struct NotEnoughRoom {
        int64_t need = 0;
        int64_t free = 0;
        friend bool operator==(const NotEnoughRoom&, const NotEnoughRoom&) = default;
    };
    // An error stopped the run; the text describes it.
    struct Failed {
        std::string text;
        friend bool operator==(const Failed&, const Failed&) = default;
    };
    // The catalog database of this backup on the Mac is unreadable.
    struct CatalogDamaged { friend bool operator==(const CatalogDamaged&, const CatalogDamaged&) = default; };
    // The drive's record is no longer the one this backup wrote: another library's backup
    // took the folder over. Nothing on the drive was changed.
    struct OtherLibrary { friend bool operator==(const OtherLibrary&, const OtherLibrary&) = default; };
    using Case =
        std::variant<User, DriveFull, DriveLeft, Ejected, Offline, NotEnoughRoom, Failed, CatalogDamaged, OtherLibrary>;

    Case value;

    static StopReason user() { return {User{}}; }
    static StopReason driveFull() { return {DriveFull{}}; }
    static StopReason driveLeft() { return {DriveLeft{}}; }
    static StopReason ejected() { return {Ejected{}}; }
    static StopReason offline() { return {Offline{}}; }
    static StopReason notEnoughRoom(int64_t need, int64_t free) { return {NotEnoughRoom{need, free}}; }
    static StopReason failed(std::string text) { return {Failed{std::move(text)}}; }
    static StopReason catalogDamaged() { return {CatalogDamaged{}}; }
    static StopReason otherLibrary() { return {OtherLibrary{}}; }

    template <class C> bool is() const { return std::holds_alternative<C>(value); }
    std::string_view caseName() const;

    friend bool operator==(const StopReason&, const StopReason&) = default;
};

void to_json(larkspur::Json& json, const StopReason& reason);
void from_json(const larkspur::Json& json, StopReason& reason);

}  // namespace orrery
