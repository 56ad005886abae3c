#pragma once
// The rules of the flow windows' area sidebar and of a suggestion card, free of any
// window system: an area's busy state, what a tile reads out and how wide its busy fill
// is, which tiles answer to Control and a digit, and how a suggestion card is read out.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace larkspur::ui {

// An area's busy state: a known part done (0...1) or busy without a measurable amount.
class AreaBusy {
public:
    static AreaBusy fraction(double done) { return AreaBusy(false, done); }
    static AreaBusy unknown() { return AreaBusy(true, 0); }

    bool isUnknown() const { return unknown_; }
    // The part done; 0 for unknown.
    double done() const { return done_; }

    // Two unknowns are equal, two fractions when their numbers are (so never for NaN).
    bool operator==(const AreaBusy& other) const {
        return unknown_ == other.unknown_ && (unknown_ || done_ == other.done_);
    }

private:
    AreaBusy(bool unknown, double done) : unknown_(unknown), done_(done) {}
    bool unknown_;
    double done_;
};

// One area of a flow window, shown as a tile of the sidebar.
template <class Id>
struct FlowArea {
    Id id;
    std::string title;
    std::string symbol;
    std::optional<AreaBusy> busy;
    std::optional<int64_t> count;  // shown when 1 or more
    std::string countSpoken;       // the caller's words for the count
    int64_t bumps = 0;             // each change pulses the tile
};

namespace AreaSidebarRules {

inline constexpr double width = 72;
inline constexpr double tileWidth = 40;
inline constexpr double tileHeight = 32;
inline constexpr double trackWidth = 24;
// Tiles from this index on have no keyboard equivalent.
inline constexpr size_t shortcutTiles = 9;

// "" when not busy, "In progress" for unknown, else "42% done" for 0.42 (the percentage
// rounded half away from zero). A fraction that is no finite number reads as unknown.
std::string busyText(const std::optional<AreaBusy>& busy);
// The tile's spoken value: the busy text and the count text (`countSpoken` for a count
// of 1 or more), the non-empty ones joined by ", ".
std::string spokenValue(const std::optional<AreaBusy>& busy, std::optional<int64_t> count,
                        const std::string& countSpoken);
// Whether a count is shown at all.
bool showsCount(std::optional<int64_t> count);
// The busy fill's width on the 24-pt track: the whole track above 1, else at least an
// eighth of it (3 pt); the minimum for a fraction that is no finite number.
double fillWidth(double done);
// The digit ('1' to '9') pressed with Control for the tile at `index`; none from the tenth on.
std::optional<char> shortcutDigit(size_t index);

}  // namespace AreaSidebarRules

// A suggestion card as read out: the title, ", " and the size in bytes when given, then
// ". " and the reason.
std::string suggestionLabel(const std::string& title, std::optional<int64_t> size, const std::string& reason);
// The open button as read out: "openTitle, title".
std::string suggestionOpenLabel(const std::string& openTitle, const std::string& title);

}  // namespace larkspur::ui
