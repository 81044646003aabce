// Background PNG writer: the frame thread hands over pixels already read back, one worker thread
// encodes and writes them whole or not at all (see savePNG), and each job's completion runs later on
// the frame thread, from deliverFinished(). Jobs are written in the order they were submitted; a job
// whose file is written again before it finishes still completes on its own.
// One writer per process (instance()); its worker starts with the first job and is joined at exit
// after the pending jobs are written, so a photo taken just before quitting is not lost.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "engine/render/Renderer.h"

namespace engine::render {

class ImageWriter {
  public:
    // Runs on the frame thread: ok, and the reason when the write failed.
    using Done = std::function<void(bool ok, const std::string& error)>;

    static ImageWriter& instance();
    ~ImageWriter();

    // Queues `pixels` for `path`; the job shares them until its completion has run on the frame
    // thread, so the caller may reuse the buffer once it holds the only reference again. With
    // `bottomUp` the rows are stored bottom row first (a render target's read-back); the file is
    // upright either way.
    void submit(std::shared_ptr<const TargetPixels> pixels, bool bottomUp, const std::string& path,
                Done done);
    // Runs the completions of the finished jobs on the calling (frame) thread. With `waitForAll`
    // it first waits until every job submitted so far is written (the headless virtual clock,
    // where a frame takes no real time and the outcome must land on a fixed frame).
    void deliverFinished(bool waitForAll);
    // Jobs submitted and not yet delivered.
    size_t pending() const;

  private:
    ImageWriter() = default;
    struct Job {
        std::shared_ptr<const TargetPixels> pixels;
        bool bottomUp = false;
        std::string path;
        Done done;
        bool ok = false;
        std::string error;
    };
    void run();

    mutable std::mutex mutex_;
    std::condition_variable wake_;      // a job arrived, or stop
    std::condition_variable finished_;  // a job was written
    std::deque<Job> queued_;
    std::deque<Job> written_;
    size_t inFlight_ = 0;  // taken by the worker, not yet in written_
    bool stop_ = false;
    std::thread worker_;
};

// Pixels to encode, borrowed: four 8-bit channels per pixel in `order`, rows packed, the top row
// first or, with `bottomUp`, the bottom row first.
struct PixelView {
    const uint8_t* data = nullptr;
    size_t size = 0;  // bytes at data: width * height * 4
    int width = 0;
    int height = 0;
    ChannelOrder order = ChannelOrder::RGBA;
    bool bottomUp = false;
};

// Encodes `pixels` as an upright 8-bit RGBA PNG (fast compression) into `path` whole or not at
// all: every write checked, the file flushed to disk before it is renamed over the old one; on
// failure the old file stays as it was. No log line and safe on any thread: false and the reason,
// naming the file, in `error`.
bool writePNGFile(const PixelView& pixels, const std::string& path, std::string& error);
// The same for RGBA pixels, top row first.
bool writePNGFile(const Image& image, const std::string& path, std::string& error);

}  // namespace engine::render
