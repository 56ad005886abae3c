#pragma once
// The date and place an image file's EXIF metadata records: of JPEG, PNG, WebP and the
// TIFF-based camera formats read with exiv2; of HEIC, HEIF and AVIF the Exif item found with
// libheif and decoded by exiv2; of Canon's CR3 the Exif and GPS blocks of its `uuid` box,
// decoded by exiv2. The date is DateTimeOriginal with SubSecTimeOriginal and
// OffsetTimeOriginal; the place is the GPS latitude and longitude. The file is outside
// input: a boxed file is given up, as failed, when its boxes nest deeper, are more or weigh
// more than any encoder writes, or reading it takes too long; whatever a reader throws
// leaves the file failed too, and one file never stops the reading of others.
#include "platform/photos/FileMetadata.h"

namespace platform::photos::ImageMetadata {

// What the image open as `fd` records; may be called on several threads at once.
FileMetadata read(int fd);

}  // namespace platform::photos::ImageMetadata
