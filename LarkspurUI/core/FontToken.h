#pragma once
// The type tokens: a design, a weight and a size in points for each role.
#include <span>
#include <string_view>

namespace larkspur::ui {

struct FontToken {
    // The kit draws with one bundled face; there is no rounded design of it, so `rounded`
    // tokens use the same face as `standard` ones and differ only where a later face does.
    enum class Design { standard, rounded };
    // `regular` means no weight is asked for.
    enum class Weight { regular, medium, semibold, bold };

    std::string_view name;
    Design design = Design::standard;
    Weight weight = Weight::regular;
    double size = 13;

    bool operator==(const FontToken&) const = default;

    // The weight on the usual 100 to 900 scale (regular 400, medium 500, semibold 600,
    // bold 700).
    int cssWeight() const;

    static const FontToken display42;
    static const FontToken display26;
    static const FontToken display24;
    static const FontToken roundedSemibold15;
    static const FontToken roundedSemibold12;
    static const FontToken semibold15;
    static const FontToken semibold13;
    static const FontToken medium12;
    static const FontToken body13;
    static const FontToken caption11_5;
    static const FontToken semibold11;

    // Every token above, in that order.
    static std::span<const FontToken> all();
};

}  // namespace larkspur::ui
