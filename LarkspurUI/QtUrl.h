#pragma once
// The kit's URLs as Qt's, and back.
#include "LarkspurKit/Url.h"

#include <QUrl>

#include <filesystem>
#include <optional>

namespace larkspur::QtUrl {

QUrl toQt(const Url& url);
// Qt's URL in its fully encoded form; nothing when that is no URL the kit reads.
std::optional<Url> fromQt(const QUrl& url);
// The file URL of a local path ("file:///a%20b/c").
Url file(const std::filesystem::path& path);

}  // namespace larkspur::QtUrl
