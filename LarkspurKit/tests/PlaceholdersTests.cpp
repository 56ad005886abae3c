#include "LarkspurKit/Placeholders.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using larkspur::TextArg;
namespace Placeholders = larkspur::Placeholders;
using PlaceholderKind = Placeholders::Kind;

namespace {

constexpr Placeholders::Signature of(std::initializer_list<PlaceholderKind> kinds) {
    Placeholders::Signature signature;
    for (PlaceholderKind kind : kinds) signature.kinds[signature.count++] = kind;
    return signature;
}

// The checks hold when the program is compiled, as the text tables rely on.
static_assert(Placeholders::signature("%lld of %lld shown") == of({PlaceholderKind::integer, PlaceholderKind::integer}));
static_assert(Placeholders::signature("%2$@ %1$lld") == of({PlaceholderKind::integer, PlaceholderKind::text}));
static_assert(!Placeholders::signature("%@ %1$@"));

TEST(PlaceholdersTest, FillsEachPlaceholderAndReadsEveryPercentSign) {
    struct Case {
        std::string text;
        std::vector<TextArg> arguments;
        std::string filled;
    };
    const std::vector<Case> cases = {
        {"Step %lld of %lld", {int64_t{2}, int64_t{5}}, "Step 2 of 5"},
        {"%@, %@", {"2 of 7 ticked", "1.2 MB"}, "2 of 7 ticked, 1.2 MB"},
        {"%lld", {int64_t{-9223372036854775807 - 1}}, "-9223372036854775808"},
        {"%lld% copied", {int64_t{42}}, "42% copied"},
        {"100%% sure, 5 % off, 50%", {}, "100% sure, 5 % off, 50%"},
        {"%2$@ before %1$@, %2$@ again", {"first", "second"}, "second before first, second again"},
        {"%2$lld/%1$@", {"x", int64_t{3}}, "3/x"},
        // An argument is written as it is, never read again for placeholders.
        {"Quit %@", {"100%lld %@"}, "Quit 100%lld %@"},
        // Neither printf's other conversions nor a bare number with "$" start a placeholder.
        {"%d %s %1 %5$x", {}, "%d %s %1 %5$x"},
        // A placeholder without its argument, or with one of the other kind, stays as it is.
        {"%lld and %@", {"text"}, "%lld and %@"},
    };
    for (const Case& c : cases) EXPECT_EQ(Placeholders::fill(c.text, c.arguments), c.filled) << c.text;
}

TEST(PlaceholdersTest, ASignatureIsOneListOfArguments) {
    struct Case {
        std::string text;
        std::optional<Placeholders::Signature> signature;
    };
    const std::vector<Case> cases = {
        {"Nothing to fill, 100%", of({})},
        {"%@ had %@ before", of({PlaceholderKind::text, PlaceholderKind::text})},
        {"%1$@ %1$@ %2$lld", of({PlaceholderKind::text, PlaceholderKind::integer})},
        {"%9$@%8$@%7$@%6$@%5$@%4$@%3$@%2$@%1$@", of({PlaceholderKind::text, PlaceholderKind::text, PlaceholderKind::text, PlaceholderKind::text, PlaceholderKind::text,
                                                    PlaceholderKind::text, PlaceholderKind::text, PlaceholderKind::text, PlaceholderKind::text})},
        {"%10$@", std::nullopt},        // past the most arguments
        {"%2$@", std::nullopt},         // the first argument left out
        {"%1$@ %1$lld", std::nullopt},  // one argument, two kinds
        {"%1$@ %@", std::nullopt},      // numbered and unnumbered mixed
    };
    for (const Case& c : cases) EXPECT_EQ(Placeholders::signature(c.text), c.signature) << c.text;
}

TEST(PlaceholdersTest, ATranslationIsUsedOnlyWhenItAsksForTheDefaultsArguments) {
    const std::string english = "%lld of %lld shown";
    const std::vector<TextArg> arguments = {int64_t{3}, int64_t{5}};
    struct Case {
        std::optional<std::string> translation;
        std::string shown;
    };
    const std::vector<Case> cases = {
        {std::nullopt, "3 of 5 shown"},
        {"%lld von %lld angezeigt", "3 von 5 angezeigt"},
        {"shown: %2$lld, of them %1$lld", "shown: 5, of them 3"},
        {"%lld von %lld von %lld", "3 of 5 shown"},  // a placeholder too many
        {"%lld angezeigt", "3 of 5 shown"},          // one left out
        {"%@ von %lld", "3 of 5 shown"},             // a text where a number goes
        {"%1$lld von %lld", "3 of 5 shown"},         // mixed
        {"%s of %d", "3 of 5 shown"},                // printf's conversions are no placeholders
    };
    for (const Case& c : cases) {
        const auto translation = c.translation ? std::optional<std::string_view>(*c.translation) : std::nullopt;
        EXPECT_EQ(Placeholders::localized(translation, english, arguments), c.shown) << c.translation.value_or("-");
    }
}

TEST(PlaceholdersTest, TextTakesTypedArguments) {
    const std::string name = "Orrery";
    EXPECT_EQ(Placeholders::text(std::nullopt, "%@ had %lld", name, 7), "Orrery had 7");
    EXPECT_EQ(Placeholders::text("%2$lld: %1$@", "%@ had %lld", "Orrery", int64_t{7}), "7: Orrery");
    EXPECT_EQ(Placeholders::text("Ein", "One"), "Ein");
}

}  // namespace
