#include "OrreryCore/catalog/ChecksumList.h"

#include "LarkspurKit/LargeText.h"
#include "LarkspurKit/SplitWork.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <string_view>
#include <utility>

namespace orrery::BackupFiles {

std::vector<const CatalogFile*> checksumFiles(const Catalog& catalog) {
    std::vector<const CatalogFile*> files;
    for (const auto& [id, entry] : catalog.entries)
        for (const CatalogFile& file : entry.files)
            if (!file.alteredTo) files.push_back(&file);
    // Equal paths keep the catalog's order.
    std::ranges::stable_sort(files, {}, [](const CatalogFile* file) -> const std::string& { return file->path; });
    return files;
}

std::vector<const CatalogFile*> checksumFiles(const std::vector<BackupFiles::FileRow>& rows) {
    std::vector<const CatalogFile*> files;
    files.reserve(rows.size());
    for (const auto& [entry, file] : rows)
        if (!file->alteredTo) files.push_back(file);
    // Equal paths have equal composed forms, so the rows keep them in catalog order. When
    // composing changed no path's place, this is already the order by path; otherwise a
    // stable sort by path gives it and keeps equal paths as they are.
    const auto byPath = [](const CatalogFile* file) -> const std::string& { return file->path; };
    if (!std::ranges::is_sorted(files, {}, byPath)) std::ranges::stable_sort(files, {}, byPath);
    return files;
}

std::string checksumLines(const std::vector<const CatalogFile*>& files) {
    // Sized exactly first and filled by copies of whole pieces: the list of a large library
    // runs to tens of megabytes, and growing it by doubling would hold up to twice that at
    // once. Nearly every path needs no escape; the few that do are written byte by byte.
    // Slices of the files are sized, then written into their places, at the same time.
    const auto needsEscape = [](std::string_view path) {
        return path.find('\\') != std::string_view::npos || path.find('\n') != std::string_view::npos;
    };
    const size_t parts = larkspur::rangesFor(files.size(), 4096);
    std::vector<size_t> offsets(parts + 1, 0);
    larkspur::splitWork(files.size(), parts, [&](size_t slice, size_t from, size_t to) {
        size_t size = 0;
        for (size_t i = from; i < to; ++i) {
            const std::string_view path = files[i]->path;
            size += files[i]->sha256.size() + path.size() + 3;
            if (needsEscape(path))
                size += 1 + static_cast<size_t>(std::ranges::count(path, '\\') + std::ranges::count(path, '\n'));
        }
        offsets[slice + 1] = size;
    });
    for (size_t slice = 0; slice < parts; ++slice) offsets[slice + 1] += offsets[slice];
    std::string text;
    // Nothing may leave the writing function by an exception: a failure is caught there and
    // thrown again once the text is settled.
    std::exception_ptr failure;
    text.resize_and_overwrite(offsets.back(), [&](char* out, size_t size) {
        larkspur::LargeText::preferHugePages(out, size);
        try {
            larkspur::splitWork(files.size(), parts, [&](size_t slice, size_t from, size_t to) {
                char* at = out + offsets[slice];
                const auto put = [&at](std::string_view piece) {
                    std::memcpy(at, piece.data(), piece.size());
                    at += piece.size();
                };
                for (size_t i = from; i < to; ++i) {
                    const std::string_view path = files[i]->path;
                    const bool escaped = needsEscape(path);
                    if (escaped) *at++ = '\\';
                    put(files[i]->sha256);
                    put("  ");
                    if (!escaped) {
                        put(path);
                    } else {
                        for (char c : path) {
                            if (c == '\\')
                                put("\\\\");
                            else if (c == '\n')
                                put("\\n");
                            else
                                *at++ = c;
                        }
                    }
                    *at++ = '\n';
                }
            });
        } catch (...) {
            failure = std::current_exception();
            return size_t{0};
        }
        return size;
    });
    if (failure) std::rethrow_exception(failure);
    return text;
}

}  // namespace orrery::BackupFiles
