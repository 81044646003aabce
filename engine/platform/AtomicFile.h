// Whole-or-nothing file writes: the bytes go to a temporary file beside the target, which is flushed
// to disk and renamed over the target only when every write and the close succeeded, so the target
// holds either its old content or the whole new one (a full disk or a file-size limit included).
// Temporaries are named "NAME.tmp-PID-N"; the next writer of NAME removes those whose process died.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine::files {

class AtomicFileWriter {
  public:
    explicit AtomicFileWriter(std::string path);
    // An uncommitted temporary is closed and removed; the target stays as it was.
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // Clears stale temporaries of the target, then creates this writer's own; false on failure.
    bool open();
    // Appends bytes (buffered). After the first failure every later call fails too.
    bool write(const void* data, size_t size);
    // Writes what is buffered, flushes the file to disk, closes it and renames it over the target.
    // On any failure the temporary is removed and the target is untouched.
    bool commit();
    bool failed() const { return !error_.empty(); }
    // Why the write failed, naming the target: `cannot save "PATH": reason`.
    const std::string& error() const { return error_; }

  private:
    bool fail(const std::string& reason);
    bool flushBuffer();
    void discard();

    std::string path_;
    std::string temporary_;
    std::string error_;
    std::vector<uint8_t> buffer_;
    int fd_ = -1;
};

// Removes the temporaries of `path` left by processes that no longer run (and this process's own
// that no writer holds); nothing else in the folder is touched. Returns how many were removed.
int removeStaleTemporaries(const std::string& path);

}  // namespace engine::files
