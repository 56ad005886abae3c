// The thumbnail provider: requests run on the model's workers, a dropped request is stopped,
// and whatever yields no picture gives an empty image.
#include "Orrery/views/ThumbProvider.h"

#include "Orrery/runtime/LiveWorkers.h"
#include "Orrery/views/tests/support/ViewsApplication.h"
#include "testing/model/ManualScheduler.h"

#include <QBuffer>
#include <QImage>
#include <QQuickTextureFactory>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

namespace orrery::views::test {
namespace {

using platform::photos::Image;

// A 200 x 100 picture, red on its left half and blue on its right, encoded as PNG.
Image wide() {
    QImage picture(200, 100, QImage::Format_RGB32);
    picture.fill(Qt::red);
    for (int y = 0; y < 100; ++y)
        for (int x = 100; x < 200; ++x) picture.setPixel(x, y, qRgb(0, 0, 255));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    Image image{.targetWidth = 112, .targetHeight = 112};
    image.encoded.resize(static_cast<size_t>(bytes.size()));
    std::memcpy(image.encoded.data(), bytes.constData(), image.encoded.size());
    return image;
}

class ThumbProviderTest : public ::testing::Test {
protected:
    // Asks for `id` and waits for the answer; the image, empty when there was none.
    QImage ask(ThumbProvider& provider, const QString& id, const std::function<void(QQuickImageResponse&)>& meanwhile = {}) {
        std::unique_ptr<QQuickImageResponse> response(provider.requestImageResponse(id, QSize()));
        bool finished = false;
        QObject receiver;
        QObject::connect(response.get(), &QQuickImageResponse::finished, &receiver, [&] { finished = true; });
        if (meanwhile) meanwhile(*response);
        EXPECT_TRUE(spinUntil([&] { return finished; })) << "no answer to " << id.toStdString();
        std::unique_ptr<QQuickTextureFactory> factory(response->textureFactory());
        return factory ? factory->image() : QImage();
    }

    QGuiApplication& application = viewsApplication();
    std::shared_ptr<ManualScheduler> scheduler = std::make_shared<ManualScheduler>();
    std::shared_ptr<Workers> workers = std::make_shared<LiveWorkers>(scheduler);
};

TEST_F(ThumbProviderTest, ARequestIsAnsweredOffTheMainThreadWithASquareOfItsPixels) {
    std::mutex lock;
    std::string asked;
    int64_t askedPixels = 0;
    std::thread::id ranOn;
    ThumbProvider provider(
        [&](const std::string& id, int64_t pixels, std::stop_token) -> std::optional<Image> {
            std::scoped_lock hold(lock);
            asked = id;
            askedPixels = pixels;
            ranOn = std::this_thread::get_id();
            return wide();
        },
        workers);
    // An asset identifier may hold slashes: the pixels follow the last one.
    const QImage image = ask(provider, QStringLiteral("9F1C-22/L0/001/112"));
    std::scoped_lock hold(lock);
    EXPECT_EQ(asked, "9F1C-22/L0/001");
    EXPECT_EQ(askedPixels, 112);
    EXPECT_NE(ranOn, std::thread::id());
    EXPECT_NE(ranOn, std::this_thread::get_id());
    ASSERT_EQ(image.size(), QSize(112, 112));
    // Filled and cut at the centre: both halves of the picture show.
    EXPECT_EQ(QColor(image.pixel(10, 56)), QColor(Qt::red));
    EXPECT_EQ(QColor(image.pixel(101, 56)), QColor(Qt::blue));
}

TEST_F(ThumbProviderTest, ARequestDroppedBeforeItsAnswerIsStopped) {
    std::mutex lock;
    std::condition_variable_any changed;
    bool started = false;
    std::atomic<bool> stopSeen = false;
    ThumbProvider provider(
        [&](const std::string&, int64_t, std::stop_token stop) -> std::optional<Image> {
            std::unique_lock hold(lock);
            started = true;
            // The library's request, waiting for the stop as an unanswered one does.
            changed.wait_for(hold, stop, std::chrono::seconds(20), [] { return false; });
            stopSeen = stop.stop_requested();
            return wide();
        },
        workers);
    const QImage image = ask(provider, QStringLiteral("asset/112"), [&](QQuickImageResponse& response) {
        ASSERT_TRUE(spinUntil([&] {
            std::scoped_lock hold(lock);
            return started;
        }));
        response.cancel();
    });
    EXPECT_TRUE(stopSeen);
    EXPECT_TRUE(image.isNull()) << "a dropped request's late picture goes nowhere";
}

TEST_F(ThumbProviderTest, WhatYieldsNoPictureGivesAnEmptyImage) {
    std::atomic<int> asked = 0;
    ThumbProvider provider(
        [&](const std::string& id, int64_t, std::stop_token) -> std::optional<Image> {
            ++asked;
            if (id == "known") return wide();
            if (id == "garbled") return Image{.encoded = {std::byte{1}, std::byte{2}}};
            return std::nullopt;  // hidden, or not in the library
        },
        workers);
    ASSERT_FALSE(ask(provider, QStringLiteral("known/56")).isNull());
    for (const char* id : {"missing/112", "garbled/112", "known", "known/", "known/0", "known/-5", "known/x", "known/99999"}) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(ask(provider, QString::fromLatin1(id)).isNull());
    }
    EXPECT_EQ(asked, 3) << "a malformed request asks nothing";
}

}  // namespace
}  // namespace orrery::views::test
