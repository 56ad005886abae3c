#pragma once
// Fetches the thumbnails of a strip of photos one at a time and publishes them in batches:
// the first image that arrives at once, later ones when a second has passed since the last
// publication, and whatever is left when a load ends. Only images of the latest load's
// identifiers are kept; reset() drops every image and stops the loads that are running.
//
// Main thread only. The thumbnail call may answer on any thread, even inside the call: the
// loader always goes on from the answer through `post`, on the main thread. Every answer and
// every posted task holds the loader weakly, so hold the loader in a shared_ptr (make()):
// a loader destroyed while a request is in flight is not touched when the request returns.
//
// A load runs while its generation is the loader's: reset() raises the generation, and a
// load that finds it moved stops where it is, storing and publishing nothing. Loads may
// overlap (a strip starts a new one while the last waits for an answer): `asking` keeps two
// from asking for one identifier at once, and `current` makes the older one skip what the
// newer one no longer wants.
#include "LarkspurKit/Clock.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace orrery::views {

template <class Image>
class ThumbLoader : public std::enable_shared_from_this<ThumbLoader<Image>> {
public:
    using Images = std::map<std::string, Image>;
    // Called once with the image, or with nothing when there is none; from any thread.
    using Answer = std::function<void(std::optional<Image>)>;
    // Asks for the square thumbnail of an identifier at an edge in pixels.
    using Thumbs = std::function<void(const std::string& id, int64_t pixels, Answer answer)>;
    // Runs a task on the main thread after the tasks posted before it; callable from any
    // thread.
    using Post = std::function<void(std::move_only_function<void()>)>;

    // The edge of the images asked for: twice a 56-point tile.
    static constexpr int64_t pixels = 112;
    // The least time between two publications while a load runs.
    static constexpr larkspur::Clock::Duration pace{1.0};

    // A loader whose images start as `start`.
    static std::shared_ptr<ThumbLoader> make(Images start, Thumbs thumbs, std::shared_ptr<larkspur::Clock> clock,
                                             Post post) {
        return std::shared_ptr<ThumbLoader>(
            new ThumbLoader(std::move(start), std::move(thumbs), std::move(clock), std::move(post)));
    }
    ThumbLoader(const ThumbLoader&) = delete;
    ThumbLoader& operator=(const ThumbLoader&) = delete;

    // Called after every publication, when `images` has been replaced.
    std::function<void()> published;

    // Asks for the images of `ids` that are missing, in order, one request at a time.
    void load(const std::vector<std::string>& ids) {
        current_ = std::set<std::string>(ids.begin(), ids.end());
        step(Run{.generation = generation_, .ids = ids, .next = 0});
    }

    // Publishes what has arrived, keeping only the images of `current`; nothing when that
    // leaves the published identifiers as they are.
    void flush() {
        Images merged = images_;
        for (auto& [id, image] : pending_) merged.try_emplace(id, std::move(image));
        pending_.clear();
        Images wanted;
        for (auto& [id, image] : merged)
            if (current_.contains(id)) wanted.emplace(id, std::move(image));
        if (sameKeys(wanted, images_)) return;
        publish(std::move(wanted));
        shownAt_ = clock_->now();
    }

    void publish(Images images) {
        images_ = std::move(images);
        if (published) published();
    }

    // Forgets every image and stops the loads that are running; `current` and `shownAt`
    // stay.
    void reset() {
        ++generation_;
        asking_.clear();
        pending_.clear();
        publish({});
    }

    const Images& images() const { return images_; }
    const std::set<std::string>& current() const { return current_; }
    int64_t generation() const { return generation_; }
    const std::set<std::string>& asking() const { return asking_; }
    const Images& pending() const { return pending_; }
    // When `images` was last replaced by a flush; none before the first.
    const std::optional<larkspur::Clock::Instant>& shownAt() const { return shownAt_; }

private:
    // Where a load stands: the identifiers it was given and the next one to look at.
    struct Run {
        int64_t generation = 0;
        std::vector<std::string> ids;
        std::size_t next = 0;
    };

    ThumbLoader(Images start, Thumbs thumbs, std::shared_ptr<larkspur::Clock> clock, Post post)
        : images_(std::move(start)), thumbs_(std::move(thumbs)), clock_(std::move(clock)), post_(std::move(post)) {}

    static bool sameKeys(const Images& a, const Images& b) {
        return a.size() == b.size() &&
               std::equal(a.begin(), a.end(), b.begin(), [](const auto& x, const auto& y) { return x.first == y.first; });
    }

    // Goes on with `run` from its next identifier: asks for the first one wanted and
    // returns, or flushes at the end.
    void step(Run run) {
        for (; run.next < run.ids.size(); ++run.next) {
            const std::string id = run.ids[run.next];
            if (images_.contains(id) || pending_.contains(id) || asking_.contains(id)) continue;
            if (generation_ != run.generation || !current_.contains(id)) continue;
            asking_.insert(id);
            std::weak_ptr<ThumbLoader> weak = this->weak_from_this();
            Post post = post_;
            Run after{.generation = run.generation, .ids = std::move(run.ids), .next = run.next + 1};
            thumbs_(id, pixels, [weak, post, run = std::move(after), id](std::optional<Image> image) {
                post([weak, run, id, image = std::move(image)]() mutable {
                    if (const std::shared_ptr<ThumbLoader> self = weak.lock())
                        self->answered(std::move(run), id, std::move(image));
                });
            });
            return;
        }
        if (generation_ == run.generation) flush();
    }

    void answered(Run run, const std::string& id, std::optional<Image> image) {
        asking_.erase(id);
        if (generation_ != run.generation) return;
        if (image) pending_.insert_or_assign(id, std::move(*image));
        if (!shownAt_ || clock_->now() - *shownAt_ >= pace) flush();
        step(std::move(run));
    }

    Images images_;
    std::set<std::string> current_;
    int64_t generation_ = 0;
    std::set<std::string> asking_;
    Images pending_;
    std::optional<larkspur::Clock::Instant> shownAt_;

    Thumbs thumbs_;
    std::shared_ptr<larkspur::Clock> clock_;
    Post post_;
};

}  // namespace orrery::views
