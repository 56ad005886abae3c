/*
 * Checks that the symbol table finds a source by its exact name and lists no name twice.
 */
#include "LarkspurUI/core/SymbolTable.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace larkspur::ui {
namespace {

TEST(SymbolTable, KnownNamesHaveASourceAndOthersNone) {
    EXPECT_EQ(SymbolTable::find("checkmark")->themeFile, "actions/object-select-symbolic.svg");
    EXPECT_TRUE(SymbolTable::find("xmark.circle.fill")->drawn());
    EXPECT_FALSE(SymbolTable::find("no.such.symbol"));
    EXPECT_FALSE(SymbolTable::find("Checkmark")) << "names are exact";
    EXPECT_FALSE(SymbolTable::find(""));
}

TEST(SymbolTable, EveryNameIsListedOnce) {
    std::set<std::string_view> names;
    // The second member is false when the set already holds the name, so a duplicate fails and is
    // printed.
    for (const SymbolSource& source : SymbolTable::all()) EXPECT_TRUE(names.insert(source.name).second) << source.name;
}

}  // namespace
}  // namespace larkspur::ui
