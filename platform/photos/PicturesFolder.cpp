/*
 * Serves a folder on the disk as a photo library through models that stay unchanged once
 * published. refresh() walks the folder, pairs files with sidecars, takes metadata from the index
 * or the files, and builds the assets and the album tree. Before walking, it asks the witness of
 * the last walk whether the old model still stands or can be patched. Lookups and byte requests
 * hold a model by shared_ptr, so a later refresh leaves their data alive. refreshMutex_ covers the
 * reading and is taken before mutex_, which covers only the model pointer. Files, metadata,
 * sidecar links and assets correspond by position.
 */
#include "platform/photos/PicturesFolder.h"

#include "LarkspurKit/SplitWork.h"
#include "platform/photos/AssetList.h"
#include "platform/photos/ExifDate.h"
#include "platform/photos/FileDelivery.h"
#include "platform/photos/ImageMetadata.h"
#include "platform/photos/MovieBoxes.h"
#include "platform/photos/PicturesIndex.h"
#include "platform/photos/PicturesRecheck.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <unordered_set>
#include <stdexcept>

namespace platform::photos {

namespace {

using Walked = PicturesWalk::File;

// assetResources() writes these types into the resources it lists and pathOf() compares against
// them, so both must keep using the same values.
constexpr int64_t photoResource = 1;
constexpr int64_t videoResource = 2;
constexpr int64_t adjustmentResource = 7;
// The error the library gives for a resource it does not know.
constexpr int64_t unknownResourceCode = 3303;
// The error a cloud-identifier lookup gives for an asset that has none.
constexpr int64_t noCloudIdentifierCode = 3201;

// Goes by the text after the last dot, lowered for ASCII letters only: "clip.MOV" gives "mov" and
// passes, "clip.mov.zip" gives "zip" and does not. A name without a dot is no movie.
bool isMovie(std::string_view name) {
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) return false;
    std::string extension(name.substr(dot + 1));
    for (char& c : extension)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return extension == "mov" || extension == "mp4" || extension == "m4v" || extension == "3gp";
}

// What the file's own metadata says, read from the file open below `folder`.
FileMetadata readFile(int folder, const Walked& file) {
    // The path is relative to the descriptor, so the file comes from the folder that was walked
    // even if another one now stands at the library's path.
    auto open = FolderFile::open(folder, file.path);
    if (!open) return {.failed = true};
    if (file.mediaType == MediaType::image) return ImageMetadata::read(open->fd());
    // Empty metadata is not a failure: with no date in it, assetOf() falls back to the
    // modification time.
    if (!isMovie(file.name)) return {};
    FileMetadata out;
    // A movie time outside ExifDate's range is dropped, which leaves the date unset and again
    // brings in the modification time.
    if (auto seconds = MovieBoxes::creationTime(open->fd(), open->size());
        seconds && ExifDate::inRange(static_cast<double>(*seconds)))
        out.date = static_cast<double>(*seconds);
    return out;
}

// All three must agree for an index entry to be reused. The inode tells apart a file replaced by
// another of the same size and time, whose identifier would be the same.
bool matches(const PicturesIndex::Entry& entry, const Walked& file) {
    return entry.size == file.size && entry.modifiedNs == file.modifiedNs && entry.inode == file.inode;
}

// Reads the metadata of the files at `toRead` into `out` (by position) from the folder open
// as `folder`; what was read, as the index keeps it. Parsing is the costly part: the files
// are shared among threads.
std::vector<std::pair<std::string, PicturesIndex::Entry>> readFiles(int folder, const std::vector<Walked>& files,
                                                                    const std::vector<size_t>& toRead,
                                                                    std::vector<FileMetadata>& out) {
    // Each range writes only the elements of `out` named by its own part of `toRead`, so the
    // threads need no lock. This holds only while the positions in `toRead` are distinct and `out`
    // is already full size.
    larkspur::splitWork(toRead.size(), larkspur::rangesFor(toRead.size(), 16), [&](size_t, size_t begin, size_t end) {
        for (size_t k = begin; k < end; ++k) out[toRead[k]] = readFile(folder, files[toRead[k]]);
    });
    std::vector<std::pair<std::string, PicturesIndex::Entry>> read;
    read.reserve(toRead.size());
    // Collected after the threads are done, in the order of `toRead`, with the size, time and
    // inode the walk saw; matches() compares these at the next reading.
    for (const size_t i : toRead) {
        const Walked& file = files[i];
        read.emplace_back(file.id, PicturesIndex::Entry{
                                       .size = file.size, .modifiedNs = file.modifiedNs, .inode = file.inode, .metadata = out[i]});
    }
    return read;
}

// Whole seconds and the rest are converted apart: 1'500'000'000 gives 1 + 0.5 = 1.5. Division and
// remainder both truncate toward zero, so a time before 1970 works too: -1'500'000'000 gives -1 -
// 0.5 = -1.5.
double seconds(int64_t nanoseconds) {
    return static_cast<double>(nanoseconds / 1'000'000'000) + static_cast<double>(nanoseconds % 1'000'000'000) / 1e9;
}

// `sidecar` may be null, and then the adjustment time is left as Asset makes it. The modification
// time is always the file's own; a sidecar written later does not move it.
Asset assetOf(const Walked& file, const FileMetadata& metadata, const PicturesWalk::Sidecar* sidecar) {
    const double modified = seconds(file.modifiedNs);
    Asset asset{.localIdentifier = file.id,
                .creationDate = Date::fromUnix(metadata.date.value_or(modified)),
                .modificationDate = Date::fromUnix(modified),
                .location = metadata.location,
                .mediaType = file.mediaType};
    if (sidecar) asset.adjustmentTimestamp = Date::fromUnix(seconds(sidecar->modifiedNs));
    return asset;
}

// "2024/IMG_1.JPG" gives "IMG_1.JPG"; a path without a slash is returned whole. The result is a
// view into `path` and must not outlive it.
std::string_view lastComponent(std::string_view path) {
    const size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// Each file's sidecar in its own folder: "<its name>.xmp", else "<its name without its
// extension>.xmp", as spelled on the disk (".xmp" in any case; of two, the first walked);
// -1 for none. A RAW and JPEG pair may share one "IMG_1.xmp".
std::vector<int32_t> sidecarsOf(const std::vector<Walked>& files, const std::vector<PicturesWalk::Sidecar>& sidecars) {
    std::vector<int32_t> out(files.size(), -1);
    if (sidecars.empty()) return out;
    // Keyed by folder as well as name, so equal names in different folders never pair. The views
    // point into the paths of `sidecars`, which outlive this map.
    std::map<std::pair<int32_t, std::string_view>, int32_t> byBase;
    for (size_t i = 0; i < sidecars.size(); ++i) {
        std::string_view base = lastComponent(sidecars[i].path);
        // Cuts four characters without looking at them, which is why ".XMP" works as well; it
        // relies on every sidecar's name having at least that many.
        base.remove_suffix(std::string_view(".xmp").size());
        // emplace leaves an existing key alone, which is what makes the first walked win.
        byBase.emplace(std::pair{sidecars[i].folder, base}, static_cast<int32_t>(i));
    }
    for (size_t i = 0; i < files.size(); ++i) {
        const std::string_view name = lastComponent(files[i].path);
        // The full name is tried first. With both "IMG_1.JPG.xmp" and "IMG_1.xmp" present,
        // "IMG_1.JPG" takes the former, while "IMG_1.CR2" fails on its full name and takes the
        // latter by the base "IMG_1".
        auto at = byBase.find({files[i].folder, name});
        if (const size_t dot = name.rfind('.'); at == byBase.end() && dot != std::string_view::npos)
            at = byBase.find({files[i].folder, name.substr(0, dot)});
        if (at != byBase.end()) out[i] = at->second;
    }
    return out;
}

// The collections tree: an album for every folder that directly holds files, and a folder
// for every folder with such folders below it; a folder doing both is both, the album first.
class TreeBuilder {
public:
    // Keeps a reference to `folders`, which must outlive the builder. `children_` has one slot
    // more than there are folders, because slot 0 stands for the parent -1, the top level.
    TreeBuilder(const std::vector<PicturesWalk::Folder>& folders, const std::vector<Walked>& files)
        : folders_(folders), members_(folders.size()), children_(folders.size() + 1), below_(folders.size(), false) {
        // A file with a negative folder index goes into no album; it is still an asset of the
        // library.
        for (const Walked& file : files)
            if (file.folder >= 0) members_[static_cast<size_t>(file.folder)].push_back(file.id);
        // Parents come before their children: from the last, each folder's findings reach up.
        for (size_t i = folders.size(); i-- > 0;) {
            // For A, A/B and A/B/C with files only in C, C marks B, then B, now marked, marks A.
            // So A and B become folders and C an album. Walking forward would visit A and B before
            // C's files were known to them.
            const int32_t parent = folders[i].parent;
            if (parent >= 0 && (below_[i] || !members_[i].empty())) below_[static_cast<size_t>(parent)] = true;
        }
        for (size_t i = 0; i < folders.size(); ++i) children_[static_cast<size_t>(folders[i].parent + 1)].push_back(i);
    }

    // Makes the nodes below `parent`, recursing by folder depth; -1 starts at the top. The member
    // lists are moved out into the nodes, so a builder can build its tree only once. A folder with
    // no files in it or below it gives no node.
    std::vector<CollectionNode> build(int32_t parent) {
        std::vector<CollectionNode> out;
        for (const size_t i : children_[static_cast<size_t>(parent + 1)]) {
            const PicturesWalk::Folder& folder = folders_[i];
            // Each node is made in its place in the list: a node built as a temporary and
            // moved in makes g++ 12 take the moved title for one read uninitialised.
            const auto add = [&](Collection::Kind kind, std::string id) -> CollectionNode& {
                // The reference is good only until the next emplace_back on `out`. Each caller
                // below uses it up in one statement, and the recursion fills a list of its own.
                CollectionNode& node = out.emplace_back();
                node.collection.kind = kind;
                node.collection.localIdentifier = std::move(id);
                node.collection.localizedTitle = folder.title;
                return node;
            };
            // Album and folder nodes of one path carry different prefixes, "album:Trips" and
            // "folder:Trips", so the two do not collide when makeAssets() files them by
            // identifier.
            if (!members_[i].empty())
                add(Collection::Kind::album, PicturesFolder::albumId(folder.path)).members = std::move(members_[i]);
            if (below_[i])
                add(Collection::Kind::folder, PicturesFolder::folderId(folder.path)).children =
                    build(static_cast<int32_t>(i));
        }
        return out;
    }

private:
    const std::vector<PicturesWalk::Folder>& folders_;
    std::vector<std::vector<std::string>> members_;
    std::vector<std::vector<size_t>> children_;  // by parent, the folder walked first
    std::vector<bool> below_;  // whether files lie in a folder below
};

}  // namespace

PicturesFolder::PicturesFolder(std::filesystem::path folder, Options options)
    : folder_(std::move(folder)), options_(std::move(options)) {
    // Without an index file index_ stays null, and every use tests it first; the metadata is then
    // read from the files at each walk.
    if (options_.indexFile) index_ = std::make_unique<PicturesIndex>(*options_.indexFile, folder_.string());
}

// Defined here because the header only declares PicturesIndex, and unique_ptr needs the complete
// type to delete it.
PicturesFolder::~PicturesFolder() = default;

// Callers read errno after a failure, so a replacement opener must set it as open(2) does.
// O_DIRECTORY makes anything but a folder fail, and O_CLOEXEC keeps the descriptor out of programs
// started by exec.
int PicturesFolder::openFolder() const {
    if (options_.openFolder) return options_.openFolder(folder_.c_str());
    return ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK);
}

int64_t PicturesFolder::authorizationStatus(int64_t) {
    // errno means something only when the open failed, hence the test of `fd` first; the same
    // order holds in the two methods below.
    const FolderFile::Descriptor fd(openFolder());
    // Only a refusal to list the folder denies; a missing one is unavailable().
    if (!fd && (errno == EACCES || errno == EPERM)) return static_cast<int64_t>(AuthorizationStatus::denied);
    return static_cast<int64_t>(AuthorizationStatus::authorized);
}

// Returns the folder's path when it cannot be opened, and none when it can. A refusal counts as
// available here, because authorizationStatus() reports that case.
std::optional<std::string> PicturesFolder::unavailable() {
    const FolderFile::Descriptor fd(openFolder());
    if (fd || errno == EACCES || errno == EPERM) return std::nullopt;
    return folder_.string();
}

void PicturesFolder::throwIfUnavailable() {
    const FolderFile::Descriptor fd(openFolder());
    if (fd || errno == EACCES || errno == EPERM) return;
    throw std::runtime_error("the library folder " + folder_.string() + " cannot be listed: " + std::strerror(errno));
}

// The answer is known at once, so the handler runs on the caller's thread before this returns.
void PicturesFolder::requestAuthorization(int64_t accessLevel, std::function<void(int64_t)> handler) {
    handler(authorizationStatus(accessLevel));
}

// Called with refreshMutex_ held, after the files are in the model. Starts from all the index
// knows and strikes out each file found; what remains at the end belongs to files that are gone.
std::vector<FileMetadata> PicturesFolder::metadataOf(const Model& model) {
    std::unordered_map<std::string, PicturesIndex::Entry> known;
    if (index_) known = index_->load();
    std::vector<FileMetadata> out(model.files.size());
    std::vector<size_t> toRead;
    for (size_t i = 0; i < model.files.size(); ++i) {
        const Walked& file = model.files[i];
        auto at = known.find(file.id);
        if (at != known.end() && matches(at->second, file))
            out[i] = at->second.metadata;
        else
            toRead.push_back(i);
        // Struck out whether it matched or not: an entry to be read again is replaced by the
        // update below and must not be listed as gone.
        if (at != known.end()) known.erase(at);
    }
    const auto changed = readFiles(model.folder.get(), model.files, toRead, out);
    // A folder that could not be read (not yet made, or unmounted) forgets nothing.
    if (index_ && model.folder) {
        std::vector<std::string> gone;
        gone.reserve(known.size());
        // A rewritten file shows up here under its old identifier, since size and time are part of
        // it, while its new identifier is among `changed`.
        for (auto& [id, entry] : known) gone.push_back(id);
        index_->update(changed, gone);
    }
    return out;
}

// The files at `positions` must already carry their new size, time, inode and identifier. Metadata
// at other positions is left as copied from the last model.
void PicturesFolder::readAgain(Model& model, const std::vector<size_t>& positions, std::vector<std::string> gone) {
    std::vector<std::string> ids;
    ids.reserve(positions.size());
    for (const size_t i : positions) ids.push_back(model.files[i].id);
    std::unordered_map<std::string, PicturesIndex::Entry> known;
    // Asks for these identifiers alone, so a few rewritten files do not cost loading the whole
    // index.
    if (index_) known = index_->load(ids);
    std::vector<size_t> toRead;
    for (const size_t i : positions) {
        const Walked& file = model.files[i];
        const auto at = known.find(file.id);
        if (at != known.end() && matches(at->second, file))
            model.metadata[i] = at->second.metadata;
        else
            toRead.push_back(i);
    }
    const auto changed = readFiles(model.folder.get(), model.files, toRead, model.metadata);
    if (!index_) return;
    // A file replaced by another of its size and time keeps its identifier: it is no file gone.
    const std::unordered_set<std::string_view> now(ids.begin(), ids.end());
    // Such an identifier stands in both `gone` and `ids`. Left in, the index would be told to
    // forget a file that is still there.
    std::erase_if(gone, [&](const std::string& id) { return now.contains(id); });
    index_->update(changed, gone);
}

// Needs files, metadata, folders, sidecars and sidecarOf filled in, with the first two and
// sidecarOf of equal length. Asset i is made from file i, and the lookups rely on that to get from
// an asset to its path.
void PicturesFolder::makeAssets(Model& model) {
    auto assets = std::make_shared<std::vector<Asset>>();
    assets->reserve(model.files.size());
    for (size_t i = 0; i < model.files.size(); ++i) {
        const int32_t sidecar = model.sidecarOf[i];
        assets->push_back(assetOf(model.files[i], model.metadata[i],
                                  sidecar < 0 ? nullptr : &model.sidecars[static_cast<size_t>(sidecar)]));
    }
    // Must come before the move on the next line, which leaves `assets` null.
    model.index = AssetIndex(*assets);
    model.assets = std::move(assets);
    model.tree = TreeBuilder(model.folders, model.files).build(-1);

    // Takes itself as a parameter because a lambda cannot name itself to recurse.
    const auto place = [&](const auto& self, const std::vector<CollectionNode>& nodes) -> void {
        for (const CollectionNode& node : nodes) {
            Model::Placed& placed = model.placed[node.collection.localIdentifier];
            // Points into model.tree, so the tree must be in its final place before this runs and
            // must not change afterwards; a copied Model would still point into the first one's
            // tree.
            placed.node = &node;
            // The lookup is dereferenced unchecked: members are identifiers of the model's own
            // files, and each of those has an asset in the index.
            for (const std::string& member : node.members)
                placed.members.push_back(*model.index.find(*model.assets, member));
            self(self, node.children);
        }
    };
    // Gives fetchAssets() an album's positions and fetchCollections() a folder's children by
    // identifier, without searching the tree.
    place(place, model.tree);
}

std::shared_ptr<const PicturesFolder::Model> PicturesFolder::readFrom(const FolderFile::Descriptor& folder) {
    std::shared_ptr<const Model> last;
    {
        std::scoped_lock lock(mutex_);
        last = model_;
    }
    // `seen_` is empty before the first walk and after one that threw; a model without a
    // descriptor came from a folder that could not be opened. Either way there is nothing to
    // compare with.
    if (!last || !last->folder || !seen_) return nullptr;
    // Device and inode together identify a directory, so another one mounted or renamed to the
    // same path is noticed.
    struct stat now {}, then {};
    if (!folder || ::fstat(folder.get(), &now) != 0 || ::fstat(last->folder.get(), &then) != 0) return nullptr;
    // The model's files are opened below the folder it was read from.
    if (now.st_dev != then.st_dev || now.st_ino != then.st_ino) return nullptr;
    return last;
}

std::shared_ptr<PicturesFolder::Model> PicturesFolder::rewritten(const Model& last,
                                                                 const std::vector<PicturesRecheck::Changed>& changed,
                                                                 FolderFile::Descriptor& folder) {
    // The keys are views into the paths of `last`, which the caller keeps alive during the call.
    std::unordered_map<std::string_view, size_t> files, sidecars;
    files.reserve(last.files.size());
    for (size_t i = 0; i < last.files.size(); ++i) files.emplace(last.files[i].path, i);
    for (size_t i = 0; i < last.sidecars.size(); ++i) sidecars.emplace(last.sidecars[i].path, i);
    auto model = std::make_shared<Model>();
    model->files = last.files;
    model->metadata = last.metadata;
    model->folders = last.folders;
    model->sidecars = last.sidecars;
    // Still right for the new model: files and sidecars keep their paths and positions, and
    // pairing depends on nothing else.
    model->sidecarOf = last.sidecarOf;
    std::vector<size_t> positions;
    std::vector<std::string> gone;
    for (const PicturesRecheck::Changed& change : changed) {
        // Only a regular file that stays one is taken as the walk took it.
        if (!change.now.found || change.now.format != S_IFREG) return nullptr;
        if (const auto file = files.find(change.path); file != files.end()) {
            Walked& walked = model->files[file->second];
            // The old identifier is saved before the fields change, and the new one is computed
            // after them, since it is made from the new size and time.
            gone.push_back(walked.id);
            walked.size = change.now.size;
            walked.modifiedNs = change.now.modifiedNs;
            walked.inode = change.now.inode;
            walked.id = PicturesWalk::fileId(walked.path, walked.size, walked.modifiedNs);
            positions.push_back(file->second);
        } else if (const auto sidecar = sidecars.find(change.path); sidecar != sidecars.end()) {
            // No metadata is read for a sidecar; its new time reaches the asset as the adjustment
            // timestamp through makeAssets().
            PicturesWalk::Sidecar& side = model->sidecars[sidecar->second];
            side.size = change.now.size;
            side.modifiedNs = change.now.modifiedNs;
        } else {
            return nullptr;  // a name the walk passed over
        }
    }
    // Taken only after every change has been accepted, so each null return above leaves the
    // descriptor with the caller.
    model->folder = std::move(folder);
    readAgain(*model, positions, std::move(gone));
    makeAssets(*model);
    return model;
}

// The lock is held just to swap the pointer. Callers still using the previous model keep it alive
// through their own shared_ptr.
std::shared_ptr<const PicturesFolder::Model> PicturesFolder::publish(std::shared_ptr<const Model> model) {
    std::scoped_lock lock(mutex_);
    model_ = model;
    return model;
}

// Ends in one of three ways: the last model unchanged, a patched copy of it, or a full walk.
// refreshMutex_ is held throughout, so concurrent calls take turns and the later one can profit
// from the earlier one's walk.
std::shared_ptr<const PicturesFolder::Model> PicturesFolder::refresh(PicturesRecheck::Look look) {
    std::scoped_lock reading(refreshMutex_);
    FolderFile::Descriptor folder(openFolder());
    if (const auto last = readFrom(folder)) {
        if (look == PicturesRecheck::Look::listings) {
            // readFrom() has made sure that `seen_` is set. If the listings differ, control falls
            // through to the full walk.
            if (seen_->unchanged(folder.get(), look)) return last;
        } else if (const auto changed = seen_->changedStatuses(folder.get())) {
            if (changed->empty()) return last;
            if (auto model = rewritten(*last, *changed, folder)) {
                // The witness takes over the new statuses only once the patched model exists. If
                // the patch is refused, or throws, the changes are not marked as seen.
                seen_->accept(*changed);
                return publish(std::move(model));
            }
        }
    }
    // Dropped before the walk: should the walk throw, the old model stays published but has no
    // witness, and the next refresh walks in full.
    seen_.reset();
    auto model = std::make_shared<Model>();
    // Opened again: the look read the folder's list through the descriptor it was given.
    model->folder = FolderFile::Descriptor(openFolder());
    auto seen = std::make_unique<PicturesRecheck>();
    if (model->folder) {
        // The walk records in `seen` what it was told, which is what later refreshes compare the
        // folder with.
        PicturesWalk::Found found = PicturesWalk::walk(model->folder.get(), seen.get());
        model->files = std::move(found.files);
        model->folders = std::move(found.folders);
        model->sidecars = std::move(found.sidecars);
    }
    // Sidecar links and metadata both have to be in place before makeAssets() reads them by
    // position.
    model->sidecarOf = sidecarsOf(model->files, model->sidecars);
    model->metadata = metadataOf(*model);
    makeAssets(*model);
    // Stored only when the model is complete, so witness and model always come from the same walk.
    seen_ = std::move(seen);
    return publish(std::move(model));
}

std::shared_ptr<const PicturesFolder::Model> PicturesFolder::current() {
    {
        // Released before refresh() is called, because publish() locks the same mutex and would
        // otherwise deadlock.
        std::scoped_lock lock(mutex_);
        if (model_) return model_;
    }
    return refresh(PicturesRecheck::Look::everything);
}

std::shared_ptr<const FetchResult> PicturesFolder::fetchAssets(const FetchOptions& options) {
    throwIfUnavailable();
    return AssetList::filtered(refresh(PicturesRecheck::Look::everything)->assets, options);
}

// Settles for the listings, so it can answer from the last model without a status of each file,
// unlike the full fetch above.
int64_t PicturesFolder::countAssets(const FetchOptions& options) {
    throwIfUnavailable();
    return AssetList::filtered(refresh(PicturesRecheck::Look::listings)->assets, options)->count();
}

std::shared_ptr<const FetchResult> PicturesFolder::fetchAssets(MediaType mediaType, const FetchOptions& options) {
    const auto model = current();
    // Collected in ascending order, so the list keeps the library's order and needs no sorting.
    std::vector<size_t> positions;
    for (size_t i = 0; i < model->assets->size(); ++i)
        if ((*model->assets)[i].mediaType == mediaType && fetchIncludes(options, (*model->assets)[i]))
            positions.push_back(i);
    return std::make_shared<AssetList>(model->assets, std::move(positions));
}

std::shared_ptr<const FetchResult> PicturesFolder::fetchAssets(const std::vector<std::string>& localIdentifiers,
                                                               const FetchOptions& options) {
    const auto model = current();
    // In the library's order, each asset once, however often it is named.
    std::vector<size_t> positions;
    positions.reserve(localIdentifiers.size());
    for (const std::string& id : localIdentifiers)
        if (auto position = model->index.find(*model->assets, id);
            position && fetchIncludes(options, (*model->assets)[*position]))
            positions.push_back(*position);
    // std::unique removes only neighbours, so sorting has to come first: positions 2, 0, 2 become
    // 0, 2, 2 and then 0, 2. Identifiers the model does not know were skipped above.
    std::ranges::sort(positions);
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    return std::make_shared<AssetList>(model->assets, std::move(positions));
}

std::shared_ptr<const FetchResult> PicturesFolder::fetchAssets(const Collection& album, const FetchOptions& options) {
    const auto model = current();
    std::vector<size_t> positions;
    // An album that is not in the model gives an empty list, not an error. So does a folder's
    // identifier, as folder nodes have no members.
    if (auto at = model->placed.find(album.localIdentifier); at != model->placed.end())
        for (const size_t position : at->second.members)
            if (fetchIncludes(options, (*model->assets)[position])) positions.push_back(position);
    return std::make_shared<AssetList>(model->assets, std::move(positions));
}

std::map<std::string, CloudMapping> PicturesFolder::cloudIdentifierMappings(
    const std::vector<std::string>& localIdentifiers) {
    // Nothing of a folder on this computer lies in a cloud.
    const auto model = current();
    std::map<std::string, CloudMapping> out;
    // Identifiers without an asset are left out of the map, which sets them apart from known
    // assets that merely have no cloud identifier.
    for (const std::string& id : localIdentifiers)
        if (model->index.find(*model->assets, id))
            out[id] = CloudMapping{.error = Error::make(photosErrorDomain, noCloudIdentifierCode)};
    return out;
}

std::vector<Collection> PicturesFolder::fetchTopLevelUserCollections() { return collectionsOf(current()->tree); }

// An unknown identifier gives an empty list, and so does an album's, since album nodes have no
// children.
std::vector<Collection> PicturesFolder::fetchCollections(const Collection& folder) {
    const auto model = current();
    auto at = model->placed.find(folder.localIdentifier);
    return at == model->placed.end() ? std::vector<Collection>{} : collectionsOf(at->second.node->children);
}

std::vector<Resource> PicturesFolder::assetResources(const Asset& asset) {
    const auto model = current();
    const auto position = model->index.find(*model->assets, asset.localIdentifier);
    // The identifier holds size and time, so an asset fetched before its file was rewritten is not
    // found once a newer model is current, and has no resources.
    if (!position) return {};
    const Walked& file = model->files[*position];
    std::vector<Resource> out{Resource{.assetLocalIdentifier = file.id,
                                       .type = file.mediaType == MediaType::video ? videoResource : photoResource,
                                       .filename = file.name,
                                       .dataSize = file.size}};
    if (const int32_t at = model->sidecarOf[*position]; at >= 0) {
        const PicturesWalk::Sidecar& sidecar = model->sidecars[static_cast<size_t>(at)];
        out.push_back(Resource{.assetLocalIdentifier = file.id,
                               .type = adjustmentResource,
                               .filename = sidecar.name,
                               .dataSize = sidecar.size});
    }
    return out;
}

// Both type and file name must match, as listed by assetResources(). The pointer leads into
// `model`, so it is valid only while the caller holds that model.
const std::string* PicturesFolder::pathOf(const Model& model, const Resource& resource) {
    const auto position = model.index.find(*model.assets, resource.assetLocalIdentifier);
    if (!position) return nullptr;
    const Walked& file = model.files[*position];
    const int64_t type = file.mediaType == MediaType::video ? videoResource : photoResource;
    if (resource.type == type && resource.filename == file.name) return &file.path;
    if (const int32_t at = model.sidecarOf[*position]; at >= 0 && resource.type == adjustmentResource) {
        const PicturesWalk::Sidecar& sidecar = model.sidecars[static_cast<size_t>(at)];
        if (resource.filename == sidecar.name) return &sidecar.path;
    }
    return nullptr;
}

RequestId PicturesFolder::requestData(const Resource& resource, const DataRequestOptions&,
                                      std::function<void(Bytes)> dataReceived,
                                      std::function<void(std::optional<Error>)> completion) {
    auto model = current();
    // Looked up on the caller's thread and before the model is moved into the task; moving the
    // shared_ptr does not move the Model, so the pointer stays good. A null path is not refused
    // here but reaches `completion` as an error from deliver().
    const std::string* path = pathOf(*model, resource);  // lives as long as the model
    return workers_.start([model = std::move(model), path, pieceBytes = options_.pieceBytes,
                           data = std::move(dataReceived),
                           completion = std::move(completion)](const std::atomic<bool>& cancelled) {
        completion(deliver(*model, path, pieceBytes, data, cancelled));
    });
}

// Reads on the caller's thread and returns only when the delivery has ended; stopping early is up
// to the caller's `cancelled` flag.
std::optional<Error> PicturesFolder::readHere(const Resource& resource, const std::function<void(Bytes)>& dataReceived,
                                              const std::atomic<bool>& cancelled) {
    const auto model = current();
    return deliver(*model, pathOf(*model, resource), options_.pieceBytes, dataReceived, cancelled);
}

std::optional<Error> PicturesFolder::deliver(const Model& model, const std::string* path, int64_t pieceBytes,
                                             const std::function<void(Bytes)>& data, const std::atomic<bool>& cancelled) {
    if (!path) return Error::make(photosErrorDomain, unknownResourceCode);
    return FileDelivery::deliver(model.folder.get(), *path, pieceBytes, data, cancelled);
}

// Data and image requests run on the same workers, so one kind of identifier serves both cancel
// methods.
void PicturesFolder::cancelDataRequest(RequestId id) { workers_.cancel(id); }

RequestId PicturesFolder::requestImage(const Asset& asset, double targetWidth, double targetHeight, int64_t,
                                       const ImageRequestOptions&,
                                       std::function<void(std::optional<Image>)> resultHandler) {
    // A photo's own file is its picture (the views decode it); a video has none here.
    auto model = current();
    auto position = model->index.find(*model->assets, asset.localIdentifier);
    // Cleared instead of returning early, so that a video or an unknown asset is also answered
    // from the worker, with no image.
    if (position && model->files[*position].mediaType != MediaType::image) position.reset();
    return workers_.start([model = std::move(model), position, targetWidth, targetHeight,
                           handler = std::move(resultHandler)](const std::atomic<bool>& cancelled) {
        if (!position) return handler(std::nullopt);
        auto bytes = FileDelivery::readUpTo(model->folder.get(), model->files[*position].path, largestImageBytes,
                                            cancelled);
        if (!bytes) return handler(std::nullopt);
        // The bytes are the file as it lies on the disk; the target size is only passed along and
        // scales nothing here.
        handler(Image{.encoded = std::move(*bytes), .targetWidth = targetWidth, .targetHeight = targetHeight});
    });
}

void PicturesFolder::cancelImageRequest(RequestId id) { workers_.cancel(id); }

}  // namespace platform::photos
