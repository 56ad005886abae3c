#pragma once
// Translates the kit's texts by a table of the test's own while the object lives, and
// records every key asked; the translator it replaced is put back when it goes.
#include "LarkspurKit/KitText.h"

#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace orrery::test {

class KitTable {
public:
    explicit KitTable(std::initializer_list<std::pair<const std::string, std::string>> texts = {});
    ~KitTable();
    KitTable(const KitTable&) = delete;
    KitTable& operator=(const KitTable&) = delete;

    // The keys asked since the object was made or since the last call, in order.
    std::vector<std::string> takeKeys();

private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
    larkspur::KitText::Translator previous_;
};

}  // namespace orrery::test
