// The home screen's backdrop may move on up to 20 times a second (it takes a step a second, drawn
// on a thread of its own). Prints milliseconds per paint of the whole 1320 x 788 backdrop at 1x
// and 2x on one core, against a plain fill of the same size measured in the same run, and the
// share of one core it would take at 20 paints a second.
#include "VavodIdiriz/Theme/NightBackdrop.h"
#include "VavodIdiriz/Theme/Theme.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <limits>

namespace {

constexpr int kWidth = 1320;
constexpr int kHeight = 788;
constexpr int kRounds = 60;
constexpr double kPaintsPerSecond = 20;

// Processor time of this thread: other programs sharing the machine do not inflate it.
double threadMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) * 1e-6;
}

// The fastest of the rounds: disturbances only ever add time.
double bestOf(const std::function<void()>& paint) {
    paint();
    double best = std::numeric_limits<double>::infinity();
    for (int round = 0; round < kRounds; ++round) {
        const double begin = threadMilliseconds();
        paint();
        best = std::min(best, threadMilliseconds() - begin);
    }
    return best;
}

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    std::printf("NightBackdrop, %d x %d points, ms per paint on one core (best of %d)\n", kWidth, kHeight, kRounds);
    for (const double ratio : {1.0, 2.0}) {
        QImage target(int(kWidth * ratio), int(kHeight * ratio), QImage::Format_ARGB32_Premultiplied);
        target.setDevicePixelRatio(ratio);
        double t = 1000;
        const double backdrop = bestOf([&] {
            QPainter painter(&target);
            vi::ui::NightBackdrop::paint(painter, QSizeF(kWidth, kHeight), t += 0.05, vi::ui::Theme::appearance());
        });
        const double fill = bestOf([&] {
            QPainter painter(&target);
            painter.fillRect(QRectF(0, 0, kWidth, kHeight), vi::ui::Theme::ink.resolved());
        });
        std::printf("  %gx: backdrop %.2f ms, plain fill %.2f ms, ratio %.2f, %.1f %% of a core at 20 Hz\n", ratio,
                    backdrop, fill, backdrop / fill, backdrop * kPaintsPerSecond / 10.0);
    }
    return 0;
}
