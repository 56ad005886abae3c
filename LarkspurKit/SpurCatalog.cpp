/*
 * Builds the list of the family's applications from a JSON document, trying a web answer first and
 * the bundled copy second. load() hands its arguments to start(), whose detached thread runs
 * resolve(); a source that fails there gives way to the next or, at the end, to an empty list, so
 * the future does not carry their exceptions. Both sources meet in parse(), which decodes strictly
 * and then filters row by row through shown(). Each thread owns its arguments, save that the
 * fetcher may be shared with the caller.
 */
#include "LarkspurKit/SpurCatalog.h"

#include "LarkspurKit/Bundle.h"
#include "LarkspurKit/Json.h"

#include <cerrno>
#include <fstream>
#include <iterator>
#include <system_error>
#include <thread>

namespace larkspur::SpurCatalog {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view resourceName = "spur-apps.json";

// One row as the document holds it: four texts, before any of them is judged.
struct Row {
    std::string id;
    std::string name;
    std::string line;
    std::string url;
};

Row decodeRow(const Json& json) {
    const Json& object = json::requireObject(json);
    return {.id = json::required<std::string>(object, "id"),
            .name = json::required<std::string>(object, "name"),
            .line = json::required<std::string>(object, "line"),
            .url = json::required<std::string>(object, "url")};
}

std::optional<App> shown(Row row, std::string_view excluding) {
    if (row.id == excluding || row.name.empty()) return std::nullopt;
    std::optional<Url> url = Url::parse(row.url);
    if (!url || url->scheme() != "https") return std::nullopt;
    return App{.id = std::move(row.id), .name = std::move(row.name), .line = std::move(row.line), .url = *url};
}

std::string readAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::system_error(errno, std::generic_category(), file.string());
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) throw std::system_error(EIO, std::generic_category(), file.string());
    return bytes;
}

std::optional<std::vector<App>> fetched(const Url& from, std::string_view excluding, HttpFetcher& fetcher) {
    try {
        HttpFetcher::Response response = fetcher.get(from);
        if (response.status != 200) return std::nullopt;
        return parse(response.body, excluding);
    } catch (...) {
        return std::nullopt;  // no answer, or not the catalog: the copy takes over
    }
}

// The kit's resource folder, looked up without Bundle::kitModule(), which ends the process
// when the folder is missing: here that is only a missing copy.
fs::path kitFolder() {
    std::optional<fs::path> folder = Bundle::find(Bundle::kitModuleName, Bundle::places());
    if (!folder) throw Missing();
    return *folder;
}

std::vector<App> resolve(const std::optional<Url>& from, std::string_view excluding, HttpFetcher& fetcher,
                         const std::optional<fs::path>& resources) {
    if (from) {
        // Tests the optional and not the list, so an empty but decoded answer ends the search
        // here.
        if (auto apps = fetched(*from, excluding, fetcher)) return std::move(*apps);
    }
    try {
        // kitFolder() is called inside the try, so its Missing ends as an empty list too.
        return fromResource(excluding, resources ? *resources : kitFolder());
    } catch (...) {
        return {};
    }
}

std::future<std::vector<App>> start(std::optional<Url> from, std::string excluding,
                                    std::shared_ptr<HttpFetcher> fetcher, std::optional<fs::path> resources) {
    std::promise<std::vector<App>> promise;
    // Taken before the promise moves into the thread's closure, after which `promise` here has no
    // shared state left.
    std::future<std::vector<App>> result = promise.get_future();
    try {
        // Detached, so that dropping the future never waits for a slow server.
        std::thread([promise = std::move(promise), from = std::move(from), excluding = std::move(excluding),
                     fetcher = std::move(fetcher), resources = std::move(resources)]() mutable {
            // An exception leaving the thread's function would end the process, so this relies on
            // resolve() catching the failures of both sources.
            promise.set_value(resolve(from, excluding, *fetcher, resources));
        }).detach();
    } catch (const std::system_error&) {
        // No thread to be had: the caller gets the empty list rather than a failure.
        std::promise<std::vector<App>> empty;
        // The first promise may already have been moved into the closure and destroyed with it,
        // which would leave `result` with a broken_promise error; a fresh pair replaces it.
        result = empty.get_future();
        empty.set_value({});
    }
    return result;
}

}  // namespace

void to_json(Json& json, const App& app) {
    json::put(json, "id", app.id);
    json::put(json, "name", app.name);
    json::put(json, "line", app.line);
    json::put(json, "url", app.url.string());
}

// Refuses a URL that does not parse but, unlike shown(), takes any scheme. All members are read
// before the single assignment, so a throw while decoding leaves `app` as it was.
void from_json(const Json& json, App& app) {
    const std::string url = json::required<std::string>(json, "url");
    std::optional<Url> parsed = Url::parse(url);
    if (!parsed) throw DecodingError("url: not a URL: " + url);
    app = App{.id = json::required<std::string>(json, "id"),
              .name = json::required<std::string>(json, "name"),
              .line = json::required<std::string>(json, "line"),
              .url = std::move(*parsed)};
}

std::vector<App> parse(std::string_view document, std::string_view excluding) {
    // `object` and `rows` point into this value, so it has to live until the rows are decoded.
    const Json parsed = json::parse(document);
    const Json& object = json::requireObject(parsed);
    const auto rows = object.find("apps");
    if (rows == object.end()) throw DecodingError("keyNotFound: \"apps\"");
    // Every row is decoded before any is judged, so that one bad row fails the document.
    std::vector<Row> decoded;
    for (const Json& row : json::requireArray(*rows)) decoded.push_back(decodeRow(row));
    std::vector<App> apps;
    for (Row& row : decoded) {
        // With rows a, b and c, where b is `excluding` and c has an http link, only a is kept.
        if (auto app = shown(std::move(row), excluding)) apps.push_back(std::move(*app));
    }
    return apps;
}

std::vector<App> fromResource(std::string_view excluding) { return fromResource(excluding, kitFolder()); }

std::vector<App> fromResource(std::string_view excluding, const fs::path& folder) {
    const fs::path file = folder / resourceName;
    std::error_code error;
    // The error_code overload does not throw, so an absent folder, an unreadable one and a folder
    // in the file's place all end as Missing.
    if (!fs::is_regular_file(file, error)) throw Missing();
    return parse(readAll(file), excluding);
}

std::future<std::vector<App>> load(std::optional<Url> from, std::string excluding,
                                   std::shared_ptr<HttpFetcher> fetcher, fs::path resources) {
    return start(std::move(from), std::move(excluding), std::move(fetcher), std::move(resources));
}

std::future<std::vector<App>> load(std::optional<Url> from, std::string excluding) {
    // nullopt puts the search for the kit's folder off until the worker needs the copy.
    return start(std::move(from), std::move(excluding), HttpFetcher::live(), std::nullopt);
}

}  // namespace larkspur::SpurCatalog
