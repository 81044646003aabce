// The background PNG writer: a queue, one worker thread and completions handed back to the frame.
#include "engine/render/ImageWriter.h"

#include <algorithm>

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

void ImageWriter::submit(Image image, bool bottomUp, const std::string& path, Done done) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!worker_.joinable()) {
        preparePNGWriter();
        worker_ = std::thread([this] { run(); });
    }
    Job job;
    job.image = std::move(image);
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
        if (job.bottomUp) flipRows(job.image);
        job.ok = writePNGFile(job.image, job.path, job.error);
        job.image = Image{};  // the pixels are no longer needed; free them off the frame thread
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
    for (Job& job : done)
        if (job.done) job.done(job.ok, job.error);
}

size_t ImageWriter::pending() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return queued_.size() + inFlight_ + written_.size();
}

void flipRows(Image& image) {
    const size_t row = static_cast<size_t>(image.width) * 4;
    if (image.rgba.size() < row * image.height) return;
    for (int y = 0; y < image.height / 2; ++y)
        std::swap_ranges(image.rgba.begin() + y * row, image.rgba.begin() + (y + 1) * row,
                         image.rgba.begin() + (image.height - 1 - y) * row);
}

}  // namespace engine::render
