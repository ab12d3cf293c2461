// The pictures a composing thread hands to the writer each show the whole canvas of their
// frame, whether written into a kept picture the writer let go of or into a fresh one, and a
// picture the writer still holds is never written.
#include "Platform/Media/ColorConverter.h"
#include "Platform/Media/PixelBufferPool.h"
#include "Platform/Raster/RectSets.h"
#include "RecordCore/Export/KeptPictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <random>
#include <vector>

namespace vi {
namespace {

constexpr int kWidth = 64, kHeight = 48;

media::ImageView partOf(const media::PixelBuffer& picture, const raster::IntRect& area)
{
    media::ImageView part = picture.view();
    part.width = area.width;
    part.height = area.height;
    if (picture.format() == media::PixelFormat::bgra) {
        part.data[0] += std::ptrdiff_t(area.y) * part.stride[0] + std::ptrdiff_t(area.x) * 4;
        return part;
    }
    part.data[0] += std::ptrdiff_t(area.y) * part.stride[0] + area.x;
    for (size_t plane = 1; plane < 3; ++plane)
        part.data[plane] += std::ptrdiff_t(area.y / 2) * part.stride[plane] + area.x / 2;
    return part;
}

std::vector<uint8_t> bytesOf(const media::PixelBuffer& yuv)
{
    std::vector<uint8_t> bytes;
    for (int plane = 0; plane < 3; ++plane) {
        const int width = plane == 0 ? kWidth : kWidth / 2;
        const int height = plane == 0 ? kHeight : kHeight / 2;
        for (int y = 0; y < height; ++y) {
            const uint8_t* row = yuv.data(plane) + std::ptrdiff_t(y) * yuv.stride(plane);
            bytes.insert(bytes.end(), row, row + width);
        }
    }
    return bytes;
}

void paint(const media::PixelBuffer& canvas, const raster::IntRect& area, uint32_t colour)
{
    for (int y = area.y; y < area.bottom(); ++y)
        for (int x = area.x; x < area.right(); ++x)
            reinterpret_cast<uint32_t*>(canvas.data() + std::ptrdiff_t(y) * canvas.stride())[x] = colour | 0xff000000u;
}

struct Held {
    media::PixelBuffer picture;
    std::vector<uint8_t> handedOver;
};

TEST(KeptPictures, EveryPictureShowsItsWholeFrameAndHeldOnesStayAsHandedOver)
{
    media::PixelBufferPool canvasPool(media::PixelFormat::bgra, kWidth, kHeight);
    media::PixelBufferPool pictures(media::PixelFormat::yuv420p, kWidth, kHeight);
    const media::PixelBuffer canvas = canvasPool.acquire();
    paint(canvas, {0, 0, kWidth, kHeight}, 0x203040);
    media::ColorConverter converter(false);
    const KeptPictures::Convert convert = [&](const raster::IntRect& area, const media::PixelBuffer& into) {
        converter.convert(partOf(canvas, area), partOf(into, area), into.matrix(), into.range());
    };
    const media::PixelBuffer whole = pictures.acquire();

    KeptPictures kept(4);
    std::mt19937 random(7);
    const auto upTo = [&](int most) { return int(random() % unsigned(most + 1)); };
    std::deque<Held> writer; // pictures handed over and not yet let go of
    for (int frame = 0; frame < 400; ++frame) {
        SCOPED_TRACE(testing::Message() << "frame " << frame);
        media::PixelBuffer picture = kept.next(pictures);
        // What this frame repaints: nothing, a few small areas, or (now and then) everything.
        std::vector<raster::IntRect> repainted;
        if (frame % 50 == 49) {
            repainted.push_back({0, 0, kWidth, kHeight});
        } else {
            for (int k = upTo(3); k > 0; --k) {
                const int x = upTo(kWidth / 2 - 1) * 2, y = upTo(kHeight / 2 - 1) * 2;
                repainted.push_back(raster::IntRect{x, y, 2 + upTo(8) * 2, 2 + upTo(8) * 2}.intersected(
                    {0, 0, kWidth, kHeight}));
            }
            raster::joinOverlapping(repainted);
        }
        for (const raster::IntRect& area : repainted) {
            paint(canvas, area, uint32_t(random()));
            if (!kept.startsAfresh())
                convert(area, picture); // as it is composed, band by band
        }
        picture = kept.finish(std::move(picture), repainted, convert);

        convert({0, 0, kWidth, kHeight}, whole);
        const std::vector<uint8_t> expected = bytesOf(whole);
        ASSERT_EQ(bytesOf(picture), expected);
        writer.push_back({std::move(picture), expected});
        // The writer lets go of none, one or a few, and at times holds on to many; never more
        // than the frames a renderer picks ahead of it.
        int letGo = frame % 37 < 10 ? 0 : upTo(3);
        letGo = std::max(letGo, int(writer.size()) - 8);
        for (int k = letGo; k > 0 && !writer.empty(); --k) {
            ASSERT_EQ(bytesOf(writer.front().picture), writer.front().handedOver) << "a held picture was written";
            writer.pop_front();
        }
    }
    for (const Held& held : writer)
        EXPECT_EQ(bytesOf(held.picture), held.handedOver);
    EXPECT_GT(kept.reused(), 100);
    EXPECT_GT(kept.fresh(), 10);
}

} // namespace
} // namespace vi
