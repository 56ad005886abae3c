#pragma once
// The date and place an image file's EXIF metadata records, read with exiv2: JPEG, PNG,
// WebP, HEIC, AVIF, the TIFF-based camera formats and CR3. The date is DateTimeOriginal
// with SubSecTimeOriginal and OffsetTimeOriginal; the place is the GPS latitude and
// longitude. The file is outside input: whatever exiv2 throws for it leaves it without
// metadata, and one file never stops the reading of others.
#include "platform/photos/FileMetadata.h"

namespace platform::photos::ImageMetadata {

// What the image open as `fd` records; may be called on several threads at once.
FileMetadata read(int fd);

}  // namespace platform::photos::ImageMetadata
