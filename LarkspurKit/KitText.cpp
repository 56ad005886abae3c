/*
 * Looks up a text's translation through a replaceable translator shared by all threads, falling
 * back to the kit's own folder while none is installed.
 */
#include "LarkspurKit/KitText.h"

#include "LarkspurKit/Bundle.h"
#include "LarkspurKit/TranslationFolder.h"

#include <mutex>
#include <utility>

namespace larkspur::KitText {

namespace {

std::mutex installedLock;
Translator installed;  // guarded by installedLock

std::optional<std::string> fromKitFolder(std::string_view key) {
    static const Translator folder = TranslationFolder::translator(Bundle::kitModule());
    return folder(key);
}

}  // namespace

std::optional<std::string> translation(std::string_view key) {
    Translator translator;
    {
        // Copies under the lock and calls after releasing it, so that a translator may itself call
        // install() or translation() without deadlock.
        std::scoped_lock guard(installedLock);
        translator = installed;
    }
    return translator ? translator(key) : fromKitFolder(key);
}

Translator install(Translator translator) {
    std::scoped_lock guard(installedLock);
    return std::exchange(installed, std::move(translator));
}

}  // namespace larkspur::KitText
