#include "ConfigFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "ConfigError.h"
#include "ConfigJson.h"

namespace corvantis::ConfigFile {
namespace {

namespace fs = std::filesystem;

[[noreturn]] void failWith(std::string_view what, const fs::path& file, int error) {
    throw FileError(std::string(what) + " " + file.string() + ": " + std::system_category().message(error));
}

// Owns one open descriptor and closes it on every path out.
class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }

    int get() const { return fd_; }
    bool isOpen() const { return fd_ >= 0; }
    // Closes now so that a failing close (deferred write errors on some file systems) can be reported.
    int close() { return ::close(std::exchange(fd_, -1)); }

  private:
    int fd_;
};

std::string readAll(const fs::path& file) {
    // O_NONBLOCK keeps a FIFO at the location from stalling the open; regular files ignore it.
    Descriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!fd.isOpen())
        failWith("cannot open", file, errno);
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0)
        failWith("cannot read", file, errno);
    if (S_ISDIR(info.st_mode))
        failWith("cannot read", file, EISDIR);
    if (!S_ISREG(info.st_mode))
        throw FileError("cannot read " + file.string() + ": not a regular file");

    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[1 << 16];
    for (;;) {
        ssize_t count = ::read(fd.get(), buffer, sizeof buffer);
        if (count == 0)
            return bytes;
        if (count < 0) {
            if (errno == EINTR)
                continue;
            failWith("cannot read", file, errno);
        }
        bytes.append(buffer, static_cast<std::size_t>(count));
    }
}

void writeAll(int fd, std::string_view bytes, const fs::path& file) {
    while (!bytes.empty()) {
        ssize_t count = ::write(fd, bytes.data(), bytes.size());
        if (count < 0) {
            if (errno == EINTR)
                continue;
            failWith("cannot write", file, errno);
        }
        bytes.remove_prefix(static_cast<std::size_t>(count));
    }
}

fs::path directoryOf(const fs::path& file) {
    fs::path directory = file.parent_path();
    return directory.empty() ? fs::path(".") : directory;
}

// A new file beside the target that nobody else can have opened: exclusive create under a random name.
// It is removed again unless it was renamed over the target.
// Hidden, beside the target, and unique enough that a clash with a leftover is practically impossible.
std::string temporaryName(const fs::path& target) {
    std::string name(".");
    name += target.filename().string();
    name += '.';
    name += Uuid::random().toString();
    name += ".tmp";
    return name;
}

struct CreatedFile {
    fs::path path;
    int fd;
};

CreatedFile createUniqueBeside(const fs::path& target) {
    constexpr int kAttempts = 8;
    // 0666 before the umask, like any file the user's programs create.
    constexpr mode_t kMode = S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        fs::path path = directoryOf(target) / temporaryName(target);
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kMode);
        if (fd >= 0)
            return {std::move(path), fd};
        if (errno != EEXIST)
            failWith("cannot create a temporary file for", target, errno);
    }
    failWith("cannot create a temporary file for", target, EEXIST);
}

// A new file beside the target that nobody else can have opened: exclusive create under a random name.
// It is removed again unless it was renamed over the target.
class TemporaryFile {
  public:
    explicit TemporaryFile(CreatedFile created) : path_(std::move(created.path)), fd_(created.fd) {}
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile() {
        if (!renamed_)
            ::unlink(path_.c_str());
    }

    void writeDurably(std::string_view bytes, const fs::path& target) {
        writeAll(fd_.get(), bytes, target);
        if (::fsync(fd_.get()) != 0)
            failWith("cannot flush", target, errno);
        if (fd_.close() != 0)
            failWith("cannot write", target, errno);
    }

    void renameOver(const fs::path& target) {
        if (::rename(path_.c_str(), target.c_str()) != 0)
            failWith("cannot replace", target, errno);
        renamed_ = true;
    }

  private:
    fs::path path_;
    Descriptor fd_;
    bool renamed_ = false;
};

// Makes the rename itself survive a crash. A directory we may not open for reading cannot be synced;
// the data is already in place then, so that is not worth failing the write for.
void syncDirectory(const fs::path& target) {
    Descriptor directory(::open(directoryOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!directory.isOpen())
        return;
    if (::fsync(directory.get()) != 0 && errno != EINVAL)
        failWith("written but not flushed to disk:", target, errno);
}

}  // namespace

Configuration read(const fs::path& file) {
    return ConfigJson::decode(readAll(file)).validated();
}

void write(const Configuration& config, const fs::path& file) {
    const std::string bytes = ConfigJson::encode(config.validated());
    TemporaryFile temporary(createUniqueBeside(file));
    temporary.writeDurably(bytes, file);
    temporary.renameOver(file);
    syncDirectory(file);
}

}  // namespace corvantis::ConfigFile
