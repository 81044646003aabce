// Background PNG writer: the frame thread hands over pixels already read back, one worker thread
// encodes and writes them atomically (see savePNG), and each job's completion runs later on the
// frame thread, from deliverFinished(). Jobs are written in the order they were submitted; a job
// whose file is written again before it finishes still completes on its own.
// One writer per process (instance()); its worker starts with the first job and is joined at exit
// after the pending jobs are written, so a photo taken just before quitting is not lost.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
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

    // Queues `image` for `path`. With `bottomUp` the rows are stored bottom row first (a render
    // target's read-back) and are turned upright on the worker before encoding.
    void submit(Image image, bool bottomUp, const std::string& path, Done done);
    // Runs the completions of the finished jobs on the calling (frame) thread. With `waitForAll`
    // it first waits until every job submitted so far is written (the headless virtual clock,
    // where a frame takes no real time and the outcome must land on a fixed frame).
    void deliverFinished(bool waitForAll);
    // Jobs submitted and not yet delivered.
    size_t pending() const;

  private:
    ImageWriter() = default;
    struct Job {
        Image image;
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

// Turns rows stored bottom row first into top row first (or back), in place.
void flipRows(Image& image);

// Encodes `image` as 8-bit RGBA PNG into `path` atomically (temporary file, then rename); no log
// line and safe on any thread: false and the reason in `error` on failure.
bool writePNGFile(const Image& image, const std::string& path, std::string& error);
// Readies the PNG encoder; called on the frame thread before the first background write.
void preparePNGWriter();

}  // namespace engine::render
