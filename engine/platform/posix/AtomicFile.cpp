// POSIX backend of the whole-or-nothing file writer: open, write, fsync, close and rename, each
// checked (a full disk gives ENOSPC, a file-size limit with SIGXFSZ ignored gives EFBIG). The
// temporaries this process is writing are kept in a list, so that the clean-up spares them.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <set>
#include <string_view>

#include "engine/platform/AtomicFile.h"

namespace engine::files {
namespace {

namespace fs = std::filesystem;

constexpr const char* kTemporaryMark = ".tmp-";
constexpr size_t kBufferSize = 64 * 1024;  // a few writes per photo instead of one per PNG chunk
constexpr mode_t kFileMode = 0666;         // narrowed by the umask, as for any new file

std::mutex g_openMutex;
std::set<std::string> g_open;  // temporaries of live writers in this process

void noteOpen(const std::string& temporary, bool open) {
    std::lock_guard<std::mutex> lock(g_openMutex);
    if (open)
        g_open.insert(temporary);
    else
        g_open.erase(temporary);
}

bool isOpenHere(const std::string& temporary) {
    std::lock_guard<std::mutex> lock(g_openMutex);
    return g_open.count(temporary) > 0;
}

// "PID-N", digits only on both sides; the process id in `pid`.
bool parseTemporarySuffix(std::string_view suffix, pid_t& pid) {
    const size_t dash = suffix.find('-');
    if (dash == 0 || dash == std::string_view::npos || dash + 1 == suffix.size()) return false;
    for (size_t i = 0; i < suffix.size(); ++i)
        if (i != dash && (suffix[i] < '0' || suffix[i] > '9')) return false;
    long long value = 0;
    const auto [end, status] = std::from_chars(suffix.data(), suffix.data() + dash, value);
    if (status != std::errc() || end != suffix.data() + dash || value <= 0 || value > INT32_MAX) return false;
    pid = static_cast<pid_t>(value);
    return true;
}

bool writerIsGone(pid_t pid, const std::string& temporary) {
    if (pid == ::getpid()) return !isOpenHere(temporary);
    return ::kill(pid, 0) != 0 && errno == ESRCH;
}

bool writeAll(int fd, const uint8_t* data, size_t size, int& error) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            error = errno;
            return false;
        }
        if (written == 0) {
            error = ENOSPC;  // no progress and no reason given: the disk took nothing
            return false;
        }
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

}  // namespace

AtomicFileWriter::AtomicFileWriter(std::string path) : path_(std::move(path)) {}

AtomicFileWriter::~AtomicFileWriter() {
    discard();
}

bool AtomicFileWriter::open() {
    if (fd_ >= 0 || failed()) return !failed();
    removeStaleTemporaries(path_);
    // A name of its own per write, so that two writers of one file never share a temporary.
    static std::atomic<unsigned> serial{0};
    temporary_ = path_ + kTemporaryMark + std::to_string(::getpid()) + "-" + std::to_string(++serial);
    noteOpen(temporary_, true);
    do {
        fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, kFileMode);
    } while (fd_ < 0 && errno == EINTR);
    if (fd_ < 0) {
        const int error = errno;
        noteOpen(temporary_, false);
        temporary_.clear();  // not created: nothing to remove
        return fail(std::strerror(error));
    }
    buffer_.reserve(kBufferSize);
    return true;
}

bool AtomicFileWriter::write(const void* data, size_t size) {
    if (failed()) return false;
    if (fd_ < 0) return fail("the file is not open");
    const auto* bytes = static_cast<const uint8_t*>(data);
    if (buffer_.size() + size > kBufferSize && !flushBuffer()) return false;
    if (size >= kBufferSize) {
        int error = 0;
        return writeAll(fd_, bytes, size, error) || fail(std::strerror(error));
    }
    buffer_.insert(buffer_.end(), bytes, bytes + size);
    return true;
}

bool AtomicFileWriter::flushBuffer() {
    int error = 0;
    if (!writeAll(fd_, buffer_.data(), buffer_.size(), error)) return fail(std::strerror(error));
    buffer_.clear();
    return true;
}

bool AtomicFileWriter::commit() {
    if (failed()) return false;
    if (fd_ < 0) return fail("the file is not open");
    if (!flushBuffer()) return false;
    // On disk before the rename: a crash or power loss never puts an empty file in place of the old.
    int result;
    do {
        result = ::fsync(fd_);
    } while (result != 0 && errno == EINTR);
    if (result != 0) return fail(std::strerror(errno));
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) return fail(std::strerror(errno));
    if (std::rename(temporary_.c_str(), path_.c_str()) != 0) return fail(std::strerror(errno));
    noteOpen(temporary_, false);
    temporary_.clear();
    return true;
}

bool AtomicFileWriter::fail(const std::string& reason) {
    if (error_.empty()) error_ = "cannot save \"" + path_ + "\": " + reason;
    discard();
    return false;
}

void AtomicFileWriter::discard() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    buffer_.clear();
    if (temporary_.empty()) return;
    ::unlink(temporary_.c_str());
    noteOpen(temporary_, false);
    temporary_.clear();
}

int removeStaleTemporaries(const std::string& path) {
    const std::string fileName = fs::path(path).filename().string();
    if (fileName.empty()) return 0;
    // Temporaries are named from the path as the writer was given it: same folder spelling.
    const std::string folderPrefix = path.substr(0, path.size() - fileName.size());
    const std::string prefix = fileName + kTemporaryMark;
    const fs::path folder = folderPrefix.empty() ? fs::path(".") : fs::path(folderPrefix);
    std::error_code error;
    fs::directory_iterator entries(folder, error);
    int removed = 0;
    for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
        const fs::path& candidate = entries->path();
        const std::string name = candidate.filename().string();
        pid_t pid = 0;
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
            !parseTemporarySuffix(std::string_view(name).substr(prefix.size()), pid))
            continue;
        std::error_code statusError;
        if (!fs::is_regular_file(fs::symlink_status(candidate, statusError)))
            continue;  // never a folder or link
        const std::string temporary = folderPrefix + name;
        if (writerIsGone(pid, temporary) && ::unlink(temporary.c_str()) == 0) ++removed;
    }
    return removed;
}

}  // namespace engine::files
