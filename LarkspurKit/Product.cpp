/*
 * Resolves the shown names from the configuration; the second key is looked up only when the first
 * gives nothing.
 */
#include "LarkspurKit/Product.h"

namespace larkspur {

Product Product::from(const OwnerConfig& config) {
    return Product{
        .name = config.value("CFBundleDisplayName").or_else([&] { return config.value("CFBundleName"); }).value_or("?"),
        .spurName = config.value("LKSpurName").value_or("?"),
    };
}

}  // namespace larkspur
