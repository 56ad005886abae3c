#pragma once
// "image://thumbs/<asset id>/<pixels>": the model's square thumbnail of an asset, for QML.
// Each request runs the model's `thumbs` on its workers, never on the main thread, and is
// answered from there; when QML drops the image before it has arrived, the request's stop
// token is set and its answer, whatever it is, goes nowhere. A hidden or missing asset, an
// image that does not decode or a malformed request gives an empty image.
#include "Orrery/model/Thumbs.h"
#include "Orrery/runtime/Workers.h"

#include <QImage>
#include <QQuickAsyncImageProvider>

#include <memory>

namespace orrery::views {

// A thumbnail as a square image of `pixels` on each side, filled and cut at the centre;
// empty when there is none or it does not decode. Decoding takes time: call it on a worker.
QImage squareThumb(const std::optional<platform::photos::Image>& thumb, int pixels);

class ThumbProvider final : public QQuickAsyncImageProvider {
public:
    // The name QML reaches the provider by.
    static constexpr const char* name = "thumbs";

    ThumbProvider(Thumbs thumbs, std::shared_ptr<Workers> workers);

    // Called by QML on its own threads or the main one; `id` is "<asset id>/<pixels>".
    QQuickImageResponse* requestImageResponse(const QString& id, const QSize& requestedSize) override;

private:
    Thumbs thumbs_;
    std::shared_ptr<Workers> workers_;
};

}  // namespace orrery::views
