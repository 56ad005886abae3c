#pragma once
// Whether a folder can hold a backup, and why not.
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace orrery {

struct DriveUse {
    struct Reason {
        // The volume's file system is one the backup does not write to; `name` is the one
        // shown to the user ("FAT32", "NTFS", else the file system's own type name).
        struct Format {
            std::string name;
            friend bool operator==(const Format&, const Format&) = default;
        };
        // A local volume mounted read-only.
        struct ReadOnly { friend bool operator==(const ReadOnly&, const ReadOnly&) = default; };
        // A volume reached over the network.
        struct Network { friend bool operator==(const Network&, const Network&) = default; };
        // A Time Machine backup volume.
        struct TimeMachine { friend bool operator==(const TimeMachine&, const TimeMachine&) = default; };
        // The folder is, lies inside or directly holds a photo library package.
        struct PhotosLibrary { friend bool operator==(const PhotosLibrary&, const PhotosLibrary&) = default; };
        // The folder holds other files and no backup; `check` never gives it.
        struct OtherFiles { friend bool operator==(const OtherFiles&, const OtherFiles&) = default; };
        // The folder lies in a cloud-storage folder: one a sync client keeps or mounts.
        struct CloudFolder { friend bool operator==(const CloudFolder&, const CloudFolder&) = default; };
        // The folder is, lies inside or directly holds the folder of a ticked file source,
        // `name` ("Desktop", "Documents"): each run would copy the backup into itself.
        struct FileSource {
            std::string name;
            friend bool operator==(const FileSource&, const FileSource&) = default;
        };
        // The folder holds the record of another library's backup, which took it over from
        // this one's; `check` never gives it.
        struct OtherLibrary { friend bool operator==(const OtherLibrary&, const OtherLibrary&) = default; };
        using Case = std::variant<Format, ReadOnly, Network, TimeMachine, PhotosLibrary, OtherFiles, CloudFolder,
                                  FileSource, OtherLibrary>;

        Case value;

        static Reason format(std::string name) { return {Format{std::move(name)}}; }
        static Reason readOnly() { return {ReadOnly{}}; }
        static Reason network() { return {Network{}}; }
        static Reason timeMachine() { return {TimeMachine{}}; }
        static Reason photosLibrary() { return {PhotosLibrary{}}; }
        static Reason otherFiles() { return {OtherFiles{}}; }
        static Reason cloudFolder() { return {CloudFolder{}}; }
        static Reason fileSource(std::string name) { return {FileSource{std::move(name)}}; }
        static Reason otherLibrary() { return {OtherLibrary{}}; }

        template <class C> bool is() const { return std::holds_alternative<C>(value); }
        std::string_view caseName() const;

        friend bool operator==(const Reason&, const Reason&) = default;
    };

    struct Unusable {
        Reason reason;
        friend bool operator==(const Unusable&, const Unusable&) = default;
    };
    struct Usable { friend bool operator==(const Usable&, const Usable&) = default; };
    using Case = std::variant<Unusable, Usable>;

    Case value;

    static DriveUse unusable(Reason reason) { return {Unusable{std::move(reason)}}; }
    static DriveUse usable() { return {Usable{}}; }

    bool isUsable() const { return std::holds_alternative<Usable>(value); }
    // Why the folder cannot hold a backup; none when it can.
    std::optional<Reason> reason() const;
    std::string_view caseName() const;
    // The verdict as the diagnostics report writes it: "usable", or "refused: " and the
    // reason's case name; a format reads "format FAT32", "format NTFS" or "format other".
    std::string description() const;

    // What is known of a folder and its volume. `fsType` is the file system's type name as
    // the engine names it ("ext4", "msdos", "exfat", "smbfs", "sshfs", ...), compared exactly.
    struct Facts {
        std::string fsType;
        bool readOnly = false;
        bool timeMachine = false;
        bool photosLibrary = false;
        bool cloudFolder = false;
    };

    // The verdict on the facts, the first that applies winning: cloud storage, a photo
    // library, Time Machine, then the file system: a usable format (read-only or not), FAT,
    // NTFS, a network volume, and any other format. Read-only matters only for a usable format.
    // Usable: ext2, ext3, ext4, xfs, btrfs, f2fs, exfat, and the desktop formats apfs and hfs.
    // Network: smbfs, nfs, webdav, sshfs, 9p and afpfs.
    static DriveUse check(const Facts& facts);

    friend bool operator==(const DriveUse&, const DriveUse&) = default;
};

}  // namespace orrery
