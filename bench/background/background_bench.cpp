// Milliseconds per person mask (both models) and per composited camera frame
// (soft blur, strong blur, picture) on one core, then a live run: a 30 fps
// camera on its own thread with segmentation on the processor's queue,
// counting late frames.
//   bin/background_bench [PORTRAIT.png] [SECONDS]
// The portrait defaults to scikit-image's astronaut when it is installed.
#include <QByteArray>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "host/background/background_processor.h"
#include "host/background/segmentation/person_segmenter.h"
#include "platform/rtc/video_frame.h"

using namespace velmarine;
using Clock = std::chrono::steady_clock;

namespace {

struct Figures
{
    double median = 0;
    double p95 = 0;
};

Figures figuresOf(std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms[std::min(ms.size() - 1, ms.size() * 95 / 100)]};
}

Figures time(int rounds, const std::function<void()> &work)
{
    work();  // warm-up: first allocations, lazy loading
    std::vector<double> ms;
    for (int i = 0; i < rounds; ++i) {
        const auto start = Clock::now();
        work();
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    return figuresOf(ms);
}

// A camera-sized frame with the portrait standing in the middle, on a
// detailed backdrop.
cv::Mat cameraFrame(const cv::Mat &portrait, cv::Size size)
{
    cv::Mat frame(size, CV_8UC3);
    cv::randu(frame, 0, 255);
    cv::GaussianBlur(frame, frame, cv::Size(), 2.0);
    cv::Mat person;
    const double scale = double(size.height) / portrait.rows;
    cv::resize(portrait, person, cv::Size(), scale, scale);
    const int x = (size.width - person.cols) / 2;
    if (x >= 0)
        person.copyTo(frame(cv::Rect(x, 0, person.cols, person.rows)));
    else
        person(cv::Rect(-x, 0, size.width, person.rows)).copyTo(frame);
    return frame;
}

// The engine's view of a frame: I420 planes, rewritten in place.
struct Planes
{
    cv::Mat i420;
    rtc::VideoFrame frame;

    explicit Planes(const cv::Mat &bgr)
    {
        cv::cvtColor(bgr, i420, cv::COLOR_BGR2YUV_I420);
        refill(i420);
        frame.width = bgr.cols;
        frame.height = bgr.rows;
    }
    void refill(const cv::Mat &source)
    {
        source.copyTo(i420);
        const int w = i420.cols, h = i420.rows * 2 / 3;
        frame.planes[0] = i420.data;
        frame.planes[1] = i420.data + w * h;
        frame.planes[2] = i420.data + w * h + (w / 2) * (h / 2);
        frame.strides[0] = w;
        frame.strides[1] = frame.strides[2] = w / 2;
    }
};

QByteArray pngOf(const cv::Mat &picture)
{
    std::vector<uchar> bytes;
    cv::imencode(".png", picture, bytes);
    return QByteArray(reinterpret_cast<const char *>(bytes.data()), int(bytes.size()));
}

}  // namespace

int main(int argc, char **argv)
{
    const std::string portraitPath = argc > 1 ? argv[1] : "/usr/lib/python3/dist-packages/skimage/data/astronaut.png";
    const double liveSeconds = argc > 2 ? std::stod(argv[2]) : 10.0;
    cv::Mat portrait = cv::imread(portraitPath, cv::IMREAD_COLOR);
    if (portrait.empty()) {
        std::printf("no portrait at %s: using noise\n", portraitPath.c_str());
        portrait = cv::Mat(512, 512, CV_8UC3);
        cv::randu(portrait, 0, 255);
    }
    // One core, as the figures are asked for.
    cv::setNumThreads(1);

    auto segmenter = host::segmentation::PersonSegmenter::fromPackagedModels();
    std::printf("mask (one core, median / p95 ms, 100 rounds)\n");
    for (const cv::Size size : {cv::Size(1280, 720), cv::Size(640, 480), cv::Size(720, 720)}) {
        const cv::Mat frame = cameraFrame(portrait, size);
        const Figures f = time(100, [&] { segmenter->segment(frame); });
        std::printf("  %4dx%-4d %-9s model  %6.2f / %6.2f\n", size.width, size.height,
                    host::segmentation::PersonSegmenter::usesLandscapeModel(size) ? "landscape" : "square", f.median,
                    f.p95);
    }

    std::printf("composite per frame, I420 in and out (one core, median / p95 ms, 200 rounds)\n");
    for (const cv::Size size : {cv::Size(1280, 720), cv::Size(640, 480)}) {
        const cv::Mat frame = cameraFrame(portrait, size);
        const cv::Mat mask = segmenter->segment(frame);
        struct Mode
        {
            const char *name;
            int blur;
            QByteArray picture;
        };
        cv::Mat scene(720, 1280, CV_8UC3);
        cv::randu(scene, 0, 255);
        for (const Mode &mode :
             {Mode{"soft blur", 1, {}}, Mode{"strong blur", 2, {}}, Mode{"picture", 0, pngOf(scene)}}) {
            host::BackgroundProcessor processor([mask](const cv::Mat &) { return mask; });
            processor.configure(mode.blur, mode.picture);
            Planes planes(frame);
            const cv::Mat original = planes.i420.clone();
            // The first frame starts the one segmentation; the rest use its mask.
            processor.onFrame(planes.frame);
            processor.waitForSegmentation();
            const Figures f = time(200, [&] {
                planes.refill(original);
                processor.onFrame(planes.frame);
            });
            std::printf("  %4dx%-4d %-11s  %6.2f / %6.2f\n", size.width, size.height, mode.name, f.median, f.p95);
        }
    }

    std::printf("live: 30 fps camera, 1280x720, strong blur, segmentation on its queue, %.0f s\n", liveSeconds);
    {
        host::BackgroundProcessor processor;  // the packaged models, loaded on the first job
        processor.configure(2, {});
        const cv::Mat frame = cameraFrame(portrait, {1280, 720});
        Planes planes(frame);
        const cv::Mat original = planes.i420.clone();
        processor.onFrame(planes.frame);
        processor.waitForSegmentation();
        const auto period = std::chrono::microseconds(33333);
        const int total = int(liveSeconds * 30);
        int late = 0;
        std::vector<double> ms;
        auto due = Clock::now();
        for (int i = 0; i < total; ++i) {
            std::this_thread::sleep_until(due);
            planes.refill(original);
            const auto start = Clock::now();
            processor.onFrame(planes.frame);
            const auto end = Clock::now();
            ms.push_back(std::chrono::duration<double, std::milli>(end - start).count());
            due += period;
            // Late: the frame was not ready before the next one was due.
            if (end > due)
                ++late;
        }
        const Figures f = figuresOf(ms);
        std::printf("  frames %d  late %d  per frame median %.2f / p95 %.2f ms\n", total, late, f.median, f.p95);
    }
    return 0;
}
