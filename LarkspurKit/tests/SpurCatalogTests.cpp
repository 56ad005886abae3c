/*
 * Follows a catalog of apps from its sources to the list a caller gets. A load asks the address,
 * if there is one, and falls back to the copy in the resource folder when the answer is unusable,
 * then to an empty list. Parsing treats rows in two ways: a malformed row fails the whole
 * document, while a well-formed but unwanted row is just dropped. The tests use a scripted fetcher
 * for the choices between sources and a local HTTPS server for the size cap.
 */
#include "LarkspurKit/SpurCatalog.h"

#include "LarkspurKit/CurlFetcher.h"
#include "LarkspurKit/Json.h"
#include "testing/LoopbackHttpsServer.h"
#include "testing/RecordingLog.h"
#include "testing/ScriptedFetcher.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <thread>

namespace larkspur::SpurCatalog {
namespace {

using orrery::test::ScriptedFetcher;
using orrery::test::TempDir;
using Response = HttpFetcher::Response;

// The id of the app that asks; the row with exactly this id is left out of its own list.
constexpr std::string_view self = "org.orrery.Test";

// The parsed address is dereferenced without a check, so tests must pass a valid one.
App app(std::string id, std::string name, std::string line, std::string_view url) {
    return {.id = std::move(id), .name = std::move(name), .line = std::move(line), .url = *Url::parse(url)};
}

// The copy shares no row with the other documents, so a result shows which source it came from.
const std::string copyDocument =
    R"({"apps":[{"id":"org.example.Copy","name":"From the copy","line":"Kept on disk","url":"https://copy.example.org/"}]})";
const std::vector<App> copyApps = {app("org.example.Copy", "From the copy", "Kept on disk", "https://copy.example.org/")};

// One row of each kind that is dropped, and two that stay.
const std::string mixedDocument = R"({"apps":[
    {"id":"org.orrery.Test","name":"Ourselves","line":"","url":"https://orrery.example.org/"},
    {"id":"a","name":"Plain","line":"x","url":"http://plain.example.org/"},
    {"id":"b","name":"Kept","line":"","url":"https://kept.example.org/a?b=c"},
    {"id":"c","name":"No scheme","line":"x","url":"example.org/page"},
    {"id":"d","name":"Capitals","line":"x","url":"HTTPS://caps.example.org/"},
    {"id":"e","name":"","line":"x","url":"https://nameless.example.org/"},
    {"id":"f","name":"Broken","line":"x","url":"https://bad host/"},
    {"id":"g","name":"Mail","line":"x","url":"mailto:help@example.org"},
    {"id":"ORG.ORRERY.TEST","name":"Also kept","line":"Another","url":"https://also.example.org/","icon":1}
]})";
// Ids compare with case, so the capitalised form of our own id stays. The extra "icon" key is
// ignored, and an empty line is allowed where an empty name is not. The scheme has to be a
// lower-case "https", which drops row "d".
const std::vector<App> mixedApps = {app("b", "Kept", "", "https://kept.example.org/a?b=c"),
                                    app("ORG.ORRERY.TEST", "Also kept", "Another", "https://also.example.org/")};

// These rows are well formed, so the document parses and gives an empty list, not an error.
const std::string ownOnly = R"({"apps":[{"id":"org.orrery.Test","name":"Ourselves","line":"","url":"https://o.example.org/"}]})";
const std::string allDropped =
    R"({"apps":[{"id":"org.orrery.Test","name":"Ourselves","line":"","url":"https://o.example.org/"},)"
    R"({"id":"a","name":"Plain","line":"","url":"http://plain.example.org/"}]})";
// The second row lacks a key, so the good first row is lost with it.
const std::string withoutLine =
    R"({"apps":[{"id":"a","name":"Good","line":"","url":"https://a.example.org/"},)"
    R"({"id":"b","name":"No line","url":"https://b.example.org/"}]})";

TEST(SpurCatalog, LoadTakesAGoodAnswerElseTheCopyElseNothing) {
    const std::optional<Url> address = Url::parse("https://catalog.example.org/apps.json");
    // A 200 answer that parses is final, even when all its rows are dropped. Another status, an
    // unreadable body or a failed request leads to the copy, and a missing or unreadable copy
    // gives an empty list. The first case scripts a good answer too, so a load that asked without
    // an address would be noticed.
    const struct {
        const char* name;
        bool withAddress;
        std::optional<Response> answer;  // none: the request fails
        std::optional<std::string> copy;  // none: no copy in the resource folder
        std::vector<App> expected;
    } cases[] = {
        {"no address: the copy", false, Response{200, mixedDocument}, copyDocument, copyApps},
        {"200 with every row dropped", true, Response{200, allDropped}, copyDocument, {}},
        {"200 with only our own row", true, Response{200, ownOnly}, copyDocument, {}},
        {"200 filtered", true, Response{200, mixedDocument}, copyDocument, mixedApps},
        {"404", true, Response{404, mixedDocument}, copyDocument, copyApps},
        {"500", true, Response{500, mixedDocument}, copyDocument, copyApps},
        {"a redirect not followed to its end", true, Response{301, ""}, copyDocument, copyApps},
        {"200 with an HTML page", true, Response{200, "<!doctype html><html><body>Hi</body></html>"}, copyDocument,
         copyApps},
        {"200 with a row without line", true, Response{200, withoutLine}, copyDocument, copyApps},
        {"no answer", true, std::nullopt, copyDocument, copyApps},
        {"no address, a copy with a row without line", false, std::nullopt, withoutLine, {}},
        {"no address, no copy", false, std::nullopt, std::nullopt, {}},
        {"404, no copy", true, Response{404, ""}, std::nullopt, {}},
        {"no answer, a copy that is not JSON", true, std::nullopt, "{\"apps\":[", {}},
    };
    // Records for the whole loop; the check at the end requires that none of the cases, failures
    // included, logs anything.
    orrery::test::RecordingLog log;
    for (const auto& c : cases) {
        // A new folder for each case keeps one case's copy from reaching the next.
        TempDir resources;
        if (c.copy) orrery::test::writeFile(resources / "spur-apps.json", *c.copy);
        auto fetcher = std::make_shared<ScriptedFetcher>(c.answer);
        const std::vector<App> apps =
            load(c.withAddress ? address : std::nullopt, std::string(self), fetcher, resources.path()).get();
        EXPECT_EQ(apps, c.expected) << c.name;
        const std::vector<std::string> requests = fetcher->requests();
        if (c.withAddress) {
            // The address is asked exactly once, so a failed request is not repeated.
            EXPECT_EQ(requests, std::vector<std::string>{address->string()}) << c.name;
            // The request must run on a thread other than the caller's.
            EXPECT_NE(fetcher->threads().at(0), std::this_thread::get_id()) << c.name;
        } else {
            EXPECT_TRUE(requests.empty()) << c.name;
        }
    }
    EXPECT_TRUE(log.entries().empty());
}

// A good catalog that a server pads past the live fetcher's cap is not taken: the copy is.
TEST(SpurCatalog, AnAnswerPastTheLiveFetchersCapGivesTheCopy) {
    orrery::test::LoopbackHttpsServer server;
    const auto answer = [](const std::string& body) {
        return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" +
               body;
    };
    server.answer("/small.json", answer(mixedDocument));
    // Trailing spaces keep the JSON valid, so only the added 2 MiB can make this answer fail.
    server.answer("/padded.json", answer(mixedDocument + std::string(2 * 1024 * 1024, ' ')));
    // The server's own certificate has to be trusted here, or both requests would fail and give
    // the copy.
    const auto fetcher = std::make_shared<CurlFetcher>(CurlFetcher::Options{
        .idleTimeout = std::chrono::seconds(5), .trustedCertificates = server.certificateFile()});
    TempDir resources;
    orrery::test::writeFile(resources / "spur-apps.json", copyDocument);
    const auto loaded = [&](const char* path) {
        return load(Url::parse(server.url(path)), std::string(self), fetcher, resources.path()).get();
    };
    // The small answer proves that the connection works, so the copy in the next check is due to
    // the size.
    EXPECT_EQ(loaded("/small.json"), mixedApps);
    EXPECT_EQ(loaded("/padded.json"), copyApps);
}

TEST(SpurCatalog, ADocumentWithABadRowDoesNotParseAtAll) {
    // The documents go from text that is not JSON, through wrong containers, to rows that lack one
    // of the four keys or hold a wrong type.
    const char* documents[] = {
        "",
        "not json",
        "[]",
        "{}",
        R"({"apps":{}})",
        R"({"apps":null})",
        R"({"apps":["https://a.example.org/"]})",
        R"({"apps":[{"name":"A","line":"","url":"https://a.example.org/"}]})",
        R"({"apps":[{"id":"a","line":"","url":"https://a.example.org/"}]})",
        R"({"apps":[{"id":"a","name":"A","url":"https://a.example.org/"}]})",
        R"({"apps":[{"id":"a","name":"A","line":""}]})",
        R"({"apps":[{"id":"a","name":"A","line":null,"url":"https://a.example.org/"}]})",
        R"({"apps":[{"id":"a","name":"A","line":"","url":7}]})",
        // The bad row follows a good one and our own, which would be dropped anyway.
        R"({"apps":[{"id":"a","name":"A","line":"","url":"https://a.example.org/"},)"
        R"({"id":"org.orrery.Test","name":false,"line":"","url":"https://o.example.org/"}]})",
    };
    for (const char* document : documents) EXPECT_THROW(parse(document, self), DecodingError) << document;
    // An empty list is valid, and an unknown key beside "apps" is ignored.
    EXPECT_EQ(parse(R"({"apps":[],"version":2})", self), std::vector<App>{});
}

TEST(SpurCatalog, FromResourceNamesAMissingCopyAndPassesDecodeErrorsOn) {
    TempDir resources;
    // The same path goes from missing to malformed to good. Here the caller sees each error,
    // whereas load turns both into an empty list.
    EXPECT_THROW(fromResource(self, resources.path()), Missing);
    orrery::test::writeFile(resources / "spur-apps.json", withoutLine);
    EXPECT_THROW(fromResource(self, resources.path()), DecodingError);
    orrery::test::writeFile(resources / "spur-apps.json", copyDocument);
    EXPECT_EQ(fromResource(self, resources.path()), copyApps);
}

// Without a folder argument the default resource location is read, so a malformed row in the
// shipped copy fails here.
TEST(SpurCatalog, TheShippedCopyParses) { EXPECT_NO_THROW(fromResource(self)); }

TEST(SpurCatalog, AnAppCodesUnderTheFourKeys) {
    const App kept = mixedApps.at(0);
    const Json encoded = json::encode(kept);
    // The text comparison also pins the order of the keys.
    EXPECT_EQ(json::dump(encoded), R"({"id":"b","name":"Kept","line":"","url":"https://kept.example.org/a?b=c"})");
    EXPECT_EQ(json::decode<App>(encoded), kept);
    // Decoding a single app throws on an invalid address, while the same address in a catalog row
    // only drops that row.
    EXPECT_THROW(json::decodeText<App>(R"({"id":"b","name":"B","line":"","url":"https://bad host/"})"), DecodingError);
}

}  // namespace
}  // namespace larkspur::SpurCatalog
