#pragma once
// The family's other applications, as the About tab lists them: fetched from the address
// the application's configuration names ("LKSpurAppsURL"), else read from the copy
// "spur-apps.json" in the kit's resource folder. The running application never lists
// itself, and rows that cannot be shown or whose link is not a secure web address are
// dropped.
//
// The document is one object, {"apps": [...]}, each row an object with the text members
// "id" (a bundle identifier), "name", "line" (what the application does; may be empty)
// and "url" (its web page); other members are ignored. A document that is not JSON, lacks
// "apps", or has a row without one of the four texts does not parse at all.
#include "LarkspurKit/HttpFetcher.h"
#include "LarkspurKit/JsonFwd.h"
#include "LarkspurKit/Url.h"

#include <exception>
#include <filesystem>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace larkspur::SpurCatalog {

struct App {
    std::string id;
    std::string name;
    std::string line;
    Url url;

    friend bool operator==(const App&, const App&) = default;
};

// The same four members as a row of the document.
void to_json(Json& json, const App& app);
void from_json(const Json& json, App& app);

// The resource copy is not in the resource folder.
struct Missing : std::exception {
    const char* what() const noexcept override { return "spur-apps.json is missing"; }
};

// The rows of `document`, in its order, without those whose id is `excluding` (exact
// comparison), whose name is empty, or whose url does not parse or has a scheme other
// than exactly "https". Throws a DecodingError when the document does not parse.
std::vector<App> parse(std::string_view document, std::string_view excluding);

// The resource copy in the kit's resource folder, parsed. Throws Missing when it (or the
// folder) is not there; read and decode errors pass on.
std::vector<App> fromResource(std::string_view excluding);
// The same for a copy in `folder`.
std::vector<App> fromResource(std::string_view excluding, const std::filesystem::path& folder);

// The list to show, worked out on a thread of its own, never the caller's: with an
// address, one GET through `fetcher`, whose answer is taken when its status is 200 and
// its body parses (even when every row is dropped); otherwise, and without an address,
// the resource copy in `resources`; and when that is missing or does not parse, an empty
// list. Never fails and logs nothing. Waiting on the result never blocks anything but the
// waiter, and dropping it leaves the work to end by itself.
std::future<std::vector<App>> load(std::optional<Url> from, std::string excluding,
                                   std::shared_ptr<HttpFetcher> fetcher, std::filesystem::path resources);
// The same with the live fetcher and the kit's resource folder.
std::future<std::vector<App>> load(std::optional<Url> from, std::string excluding);

}  // namespace larkspur::SpurCatalog
