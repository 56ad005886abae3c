#include "Orrery/views/ThumbProvider.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QImageReader>

#include <mutex>
#include <stop_token>
#include <string>

namespace orrery::views {
namespace {

// The largest edge a request may ask for: the strips ask for 112 pixels; a request far above
// that is malformed, and would only cost memory.
constexpr int64_t largestEdge = 4096;

class ThumbResponse;

// What a request's response, its worker and the main thread share. The response may go
// (QML deletes it) while the worker runs; the worker then answers nobody.
struct Pending {
    std::stop_source stop;
    std::mutex lock;
    ThumbResponse* response = nullptr;  // guarded by lock; none once the response is gone
};

class ThumbResponse final : public QQuickImageResponse {
public:
    explicit ThumbResponse(std::shared_ptr<Pending> pending) : pending_(std::move(pending)) {
        std::scoped_lock hold(pending_->lock);
        pending_->response = this;
    }
    ~ThumbResponse() override {
        pending_->stop.request_stop();
        std::scoped_lock hold(pending_->lock);
        pending_->response = nullptr;
    }

    QQuickTextureFactory* textureFactory() const override {
        return QQuickTextureFactory::textureFactoryForImage(image_);
    }
    // QML no longer wants the image; finished() still comes, with whatever there is by then.
    void cancel() override { pending_->stop.request_stop(); }

    // Called once, on the worker's thread, with the pending record's lock held.
    void answer(QImage image) {
        image_ = std::move(image);
        emit finished();
    }

private:
    std::shared_ptr<Pending> pending_;
    QImage image_;
};

void answer(Pending& pending, QImage image) {
    std::scoped_lock hold(pending.lock);
    if (pending.response != nullptr) pending.response->answer(std::move(image));
}

}  // namespace

QImage squareThumb(const std::optional<platform::photos::Image>& thumb, int pixels) {
    // More bytes than a library delivers for showing are no picture to decode.
    if (!thumb || thumb->encoded.empty() || pixels <= 0 ||
        thumb->encoded.size() > static_cast<size_t>(platform::photos::largestImageBytes))
        return {};
    QBuffer buffer;
    buffer.setData(QByteArray::fromRawData(reinterpret_cast<const char*>(thumb->encoded.data()),
                                           static_cast<qsizetype>(thumb->encoded.size())));
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Decoded at about the size shown where the format can (a JPEG by its own scaling): a
    // photo of many megapixels never lies whole in memory for a thumbnail.
    const QSize full = reader.size();
    if (full.isValid() && (full.width() > pixels || full.height() > pixels))
        reader.setScaledSize(full.scaled(pixels, pixels, Qt::KeepAspectRatioByExpanding));
    QImage image;
    if (!reader.read(&image)) return {};
    const QImage filled = image.scaled(pixels, pixels, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    return filled.copy((filled.width() - pixels) / 2, (filled.height() - pixels) / 2, pixels, pixels);
}

ThumbProvider::ThumbProvider(Thumbs thumbs, std::shared_ptr<Workers> workers)
    : thumbs_(std::move(thumbs)), workers_(std::move(workers)) {}

QQuickImageResponse* ThumbProvider::requestImageResponse(const QString& id, const QSize&) {
    auto pending = std::make_shared<Pending>();
    auto* response = new ThumbResponse(pending);
    const qsizetype slash = id.lastIndexOf(QLatin1Char('/'));
    bool number = false;
    const int64_t pixels = slash > 0 ? id.mid(slash + 1).toLongLong(&number) : 0;
    // Every answer comes after this call has returned, once the caller listens for it; the
    // workers take their jobs on the main thread, and QML may ask on its image thread.
    QCoreApplication* application = QCoreApplication::instance();
    if (!number || pixels <= 0 || pixels > largestEdge) {
        QMetaObject::invokeMethod(application, [pending] { answer(*pending, {}); }, Qt::QueuedConnection);
        return response;
    }
    auto start = [workers = workers_, thumbs = thumbs_, pending, asset = id.left(slash).toStdString(), pixels] {
        workers->start(
            [thumbs, pending, asset, pixels](std::stop_token) {
                // The request's own token: QML's cancel reaches it from any thread.
                const std::stop_token stop = pending->stop.get_token();
                QImage image;
                if (!stop.stop_requested()) image = squareThumb(thumbs(asset, pixels, stop), static_cast<int>(pixels));
                answer(*pending, stop.stop_requested() ? QImage() : std::move(image));
            },
            [] {});
    };
    QMetaObject::invokeMethod(application, std::move(start), Qt::QueuedConnection);
    return response;
}

}  // namespace orrery::views
