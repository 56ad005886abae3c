#pragma once
// The one app-wide context of a family application: who it is, the names it shows, its
// accent, where its state lives and which user-defaults store it uses. The application
// builds exactly one at launch, before any window or model, and everything later reads
// its fields; none of them changes after it is built.
#include "LarkspurKit/Accent.h"
#include "LarkspurKit/AccentPair.h"
#include "LarkspurKit/JsonFwd.h"
#include "LarkspurKit/OwnerConfig.h"
#include "LarkspurKit/Product.h"
#include "LarkspurKit/StoreFolders.h"
#include "LarkspurKit/UserDefaults.h"

#include <memory>
#include <string>
#include <vector>

namespace larkspur {

class AppContext {
public:
    // Builds the context, in this order: stores `bundleId` and `config`; derives the
    // product names; makes the accent from `accent`; finds the state folders
    // (StoreFolders::live with `arguments`, `debug` and the build's test-host switch);
    // opens the defaults suite the folders name, or the standard store when they name
    // none or the suite cannot be used; and records the new context as current().
    // Throws only what StoreFolders::live throws (a bundle identifier that is no folder
    // name, a user without a home folder).
    static std::shared_ptr<AppContext> make(std::string bundleId, const AccentPair& accent, OwnerConfig config,
                                            const std::vector<std::string>& arguments, bool debug);

    AppContext(const AppContext&) = delete;
    AppContext& operator=(const AppContext&) = delete;

    const std::string& bundleId() const { return bundleId_; }
    const OwnerConfig& config() const { return config_; }
    const Product& product() const { return product_; }
    const Accent& accent() const { return accent_; }
    const StoreFolders& folders() const { return folders_; }
    // The store every setting of the application is read from and written to.
    UserDefaults& defaults() const { return *defaults_; }

    // The context built last, while it lives; empty before the first one and once the
    // last one built has been released (an earlier one still alive does not count).
    static std::shared_ptr<AppContext> current();

    // The running application's "CFBundleShortVersionString" when it is a text, else
    // "1.0"; and its "CFBundleVersion" when it is a text, else "". Neither applies the
    // configuration's "unset" rule: an empty or "PLACEHOLDER" value is returned as it is.
    static std::string version();
    static std::string build();
    // The same rules applied to a given Info.json object.
    static std::string version(const Json& info);
    static std::string build(const Json& info);

private:
    AppContext(std::string bundleId, const AccentPair& accent, OwnerConfig config,
               const std::vector<std::string>& arguments, bool debug);

    std::string bundleId_;
    OwnerConfig config_;
    Product product_;
    Accent accent_;
    StoreFolders folders_;
    std::unique_ptr<UserDefaults> defaults_;
};

}  // namespace larkspur
