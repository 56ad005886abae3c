/*
 * Converts URLs by way of their encoded text: one type is written out and the other parses it, and
 * a local path becomes Qt's file URL on the way.
 */
#include "LarkspurUI/QtUrl.h"

#include <QString>

#include <stdexcept>

namespace larkspur::QtUrl {

QUrl toQt(const Url& url) { return QUrl::fromEncoded(QByteArray::fromStdString(url.string()), QUrl::StrictMode); }

std::optional<Url> fromQt(const QUrl& url) { return Url::parse(url.toEncoded().toStdString()); }

Url file(const std::filesystem::path& path) {
    if (auto url = fromQt(QUrl::fromLocalFile(QString::fromStdString(path.string())))) return *url;
    throw std::invalid_argument("no file URL for " + path.string());
}

}  // namespace larkspur::QtUrl
