#pragma once
// The values a run's state machine hands out: a file left out of the run, and what the
// machine reports when it finishes. The state machine `BackupRun` derives from
// BackupRunTypes, so these read as BackupRun::Skip and BackupRun::Outcome.
#include "OrreryCore/model/StopReason.h"

#include "LarkspurKit/JsonFwd.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace orrery {

struct BackupRunTypes {
    // One file left out of a run.
    struct Skip {
        // Why it was left out.
        struct Reason {
            // The asset is no longer in Photos.
            struct GoneFromPhotos { friend bool operator==(const GoneFromPhotos&, const GoneFromPhotos&) = default; };
            // The copy did not read back the same, after every retry.
            struct ReadBack { friend bool operator==(const ReadBack&, const ReadBack&) = default; };
            // Photos or the drive failed in another way; the text describes it.
            struct Failed {
                std::string text;
                friend bool operator==(const Failed&, const Failed&) = default;
            };
            // The drive refused the file: its target existed, or a path it needed was missing.
            struct DriveRefused { friend bool operator==(const DriveRefused&, const DriveRefused&) = default; };
            using Case = std::variant<GoneFromPhotos, ReadBack, Failed, DriveRefused>;

            Case value;

            static Reason goneFromPhotos() { return {GoneFromPhotos{}}; }
            static Reason readBack() { return {ReadBack{}}; }
            static Reason failed(std::string text) { return {Failed{std::move(text)}}; }
            static Reason driveRefused() { return {DriveRefused{}}; }

            template <class C> bool is() const { return std::holds_alternative<C>(value); }
            std::string_view caseName() const;

            friend bool operator==(const Reason&, const Reason&) = default;
        };

        std::string asset;  // the asset identifier
        Reason reason;
        std::string name;  // what the user is shown: the file name

        // A skip shown under `name`, or under the asset identifier when there is none.
        static Skip make(std::string asset, Reason reason, std::optional<std::string> name = std::nullopt);

        friend bool operator==(const Skip&, const Skip&) = default;
    };

    // What the state machine hands to the driver when it finishes.
    struct Outcome {
        std::vector<int64_t> landed;                // job identifiers, in the order they landed
        std::vector<std::string> waitingForICloud;  // asset identifiers, each at most once
        std::vector<Skip> skipped;                  // in the order they were decided
        std::optional<StopReason> stop;

        friend bool operator==(const Outcome&, const Outcome&) = default;
    };
};

void to_json(larkspur::Json& json, const BackupRunTypes::Skip::Reason& reason);
void from_json(const larkspur::Json& json, BackupRunTypes::Skip::Reason& reason);
void to_json(larkspur::Json& json, const BackupRunTypes::Skip& skip);
void from_json(const larkspur::Json& json, BackupRunTypes::Skip& skip);

}  // namespace orrery
