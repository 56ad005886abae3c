#pragma once
// Removes advertising and analytics tracking parameters from a web link before it is
// copied or shared, and counts them. Only the query changes: the scheme, host, path,
// fragment and the order and exact spelling of the other parameters stay as they were.
#include "LarkspurKit/Url.h"

#include <cstdint>
#include <set>
#include <string>
#include <string_view>

namespace larkspur::LinkCleaner {

// The tracking parameters' names, lower case; built once, on first use.
const std::set<std::string, std::less<>>& names();

// Whether `name`, lower-cased, begins with "utm_" or is one of names(). A name is taken as
// written in the link: a percent-encoded one ("utm%5Fsource") is not recognised.
bool isTracking(std::string_view name);

// `url` without its tracking parameters; `url` itself, byte for byte, when it has none.
// No "?" is left when no parameter remains.
Url clean(const Url& url);

// How many of the query's parameters are tracking ones, each occurrence counted.
int64_t trackingCount(const Url& url);

}  // namespace larkspur::LinkCleaner
