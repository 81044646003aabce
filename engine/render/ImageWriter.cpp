// The background PNG writer: a queue, one worker thread and completions handed back to the frame.
#include "engine/render/ImageWriter.h"

namespace engine::render {

ImageWriter& ImageWriter::instance() {
    static ImageWriter writer;
    return writer;
}

ImageWriter::~ImageWriter() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();  // the worker drains the queue before it stops
}

void ImageWriter::submit(std::shared_ptr<const TargetPixels> pixels, bool bottomUp, const std::string& path,
                         Done done) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!worker_.joinable()) worker_ = std::thread([this] { run(); });
    Job job;
    job.pixels = std::move(pixels);
    job.bottomUp = bottomUp;
    job.path = path;
    job.done = std::move(done);
    queued_.push_back(std::move(job));
    wake_.notify_one();
}

void ImageWriter::run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || !queued_.empty(); });
        if (queued_.empty()) return;  // stop, and nothing left to write
        Job job = std::move(queued_.front());
        queued_.pop_front();
        ++inFlight_;
        lock.unlock();
        if (job.pixels) {
            const TargetPixels& pixels = *job.pixels;
            job.ok = writePNGFile({pixels.bytes.data(), pixels.bytes.size(), pixels.width, pixels.height,
                                   pixels.order, job.bottomUp},
                                  job.path, job.error);
        } else {
            job.error = "cannot save \"" + job.path + "\": no pixels";
        }
        lock.lock();
        --inFlight_;
        written_.push_back(std::move(job));
        finished_.notify_all();
    }
}

void ImageWriter::deliverFinished(bool waitForAll) {
    std::deque<Job> done;
    {
        std::unique_lock<std::mutex> lock(mutex_);
        if (waitForAll) finished_.wait(lock, [this] { return queued_.empty() && inFlight_ == 0; });
        done.swap(written_);
    }
    // The jobs, and their share of the pixels, end here on the frame thread: a caller that finds
    // itself the buffer's only holder again may fill it without racing the worker.
    for (Job& job : done)
        if (job.done) job.done(job.ok, job.error);
}

size_t ImageWriter::pending() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return queued_.size() + inFlight_ + written_.size();
}

}  // namespace engine::render
