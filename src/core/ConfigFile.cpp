#include "ConfigFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "ConfigError.h"
#include "ConfigJson.h"
#include "Uuid.h"

namespace corvantis::ConfigFile {
namespace {

namespace fs = std::filesystem;

// Symbolic links followed before a path is given up as a loop (the kernel's own bound).
constexpr int kMaxLinkHops = 40;
constexpr std::string_view kTemporarySuffix = ".tmp";

[[noreturn]] void failWith(std::string_view what, const fs::path& file, int error) {
    throw FileError(std::string(what) + " " + file.string() + ": " + std::system_category().message(error));
}

// Owns one open descriptor and closes it on every path out.
class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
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

// Opens a regular file for reading; anything else at the path is refused without blocking on it
// (O_NONBLOCK keeps a FIFO from stalling the open; regular files ignore it).
Descriptor openRegular(const fs::path& file, struct stat& info) {
    Descriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!fd.isOpen())
        failWith("cannot open", file, errno);
    if (::fstat(fd.get(), &info) != 0)
        failWith("cannot read", file, errno);
    if (S_ISDIR(info.st_mode))
        failWith("cannot read", file, EISDIR);
    if (!S_ISREG(info.st_mode))
        throw FileError("cannot read " + file.string() + ": not a regular file");
    return fd;
}

std::string readAll(const fs::path& file, std::size_t maxBytes) {
    struct stat info {};
    Descriptor fd = openRegular(file, info);
    const auto size = static_cast<std::size_t>(info.st_size);
    DocumentLimits sizeOnly;
    sizeOnly.maxBytes = maxBytes;
    sizeOnly.checkSize(size);

    std::string bytes;
    bytes.reserve(std::min(size, maxBytes));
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
        // The file may grow while it is read: the limit holds for what is read, not what fstat said.
        sizeOnly.checkSize(bytes.size());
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

// Where a write of `file` really lands: a symbolic link (a dotfiles checkout) is followed to its
// target, even a dangling one, so that the link stays a link.
fs::path writeTarget(const fs::path& file) {
    fs::path target = file;
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        std::error_code error;
        if (!fs::is_symlink(fs::symlink_status(target, error)))
            return target;
        const fs::path next = fs::read_symlink(target, error);
        if (error)
            failWith("cannot follow the link", file, error.value());
        target = next.is_absolute() ? next : directoryOf(target) / next;
    }
    failWith("cannot follow the link", file, ELOOP);
}

// Hidden, beside the target, and unique enough that a clash with a leftover is practically impossible.
std::string temporaryName(const fs::path& target) {
    std::string name(".");
    name += target.filename().string();
    name += '.';
    name += Uuid::random().toString();
    name += kTemporarySuffix;
    return name;
}

bool isTemporaryOf(const std::string& name, const fs::path& target) {
    const std::string prefix = "." + target.filename().string() + ".";
    if (name.size() <= prefix.size() + kTemporarySuffix.size() || !name.starts_with(prefix) ||
        !name.ends_with(kTemporarySuffix))
        return false;
    const auto middle =
        std::string_view(name).substr(prefix.size(), name.size() - prefix.size() - kTemporarySuffix.size());
    return Uuid::parse(std::string(middle)).has_value();
}

struct CreatedFile {
    fs::path path;
    int fd;
};

// 0666 before the umask, like any file the user's programs create.
constexpr mode_t kNewFileMode = S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH;

CreatedFile createUniqueBeside(const fs::path& target) {
    constexpr int kAttempts = 8;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        fs::path path = directoryOf(target) / temporaryName(target);
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode);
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

    // The replacement keeps the permissions the user gave the file (0600 stays 0600).
    void takeModeOf(const fs::path& target) {
        struct stat info {};
        if (::stat(target.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
            ::fchmod(fd_.get(), info.st_mode & 07777) != 0)
            failWith("cannot keep the permissions of", target, errno);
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

// Makes a rename or a creation itself survive a crash. A directory we may not open for reading cannot
// be synced; the data is already in place then, so that is not worth failing the write for.
void syncDirectory(const fs::path& target) {
    Descriptor directory(::open(directoryOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!directory.isOpen())
        return;
    if (::fsync(directory.get()) != 0 && errno != EINVAL)
        failWith("written but not flushed to disk:", target, errno);
}

// Removes a file this module created unless told it is finished.
class CreatedGuard {
  public:
    explicit CreatedGuard(fs::path path) : path_(std::move(path)) {}
    CreatedGuard(const CreatedGuard&) = delete;
    CreatedGuard& operator=(const CreatedGuard&) = delete;
    ~CreatedGuard() {
        if (!kept_)
            ::unlink(path_.c_str());
    }
    void keep() { kept_ = true; }

  private:
    fs::path path_;
    bool kept_ = false;
};

}  // namespace

Configuration read(const fs::path& file, const DocumentLimits& limits) {
    const std::string bytes = readAll(file, limits.maxBytes);
    limits.check(bytes);
    return ConfigJson::decode(bytes).validated();
}

void write(const Configuration& config, const fs::path& file) {
    replaceBytes(ConfigJson::encode(config.validated()), file);
}

std::string readBytes(const fs::path& file, std::size_t maxBytes) {
    return readAll(file, maxBytes);
}

// Renaming over a file needs only the folder's permission; the file's own say whether the user wants
// it replaced.
void refuseReadOnly(const fs::path& target) {
    struct stat info {};
    if (::stat(target.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return;
    if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(target.c_str(), W_OK) != 0)
        throw FileError(target.string() + " is read-only and was left as it is");
}

void replaceBytes(std::string_view bytes, const fs::path& file) {
    const fs::path target = writeTarget(file);
    refuseReadOnly(target);
    TemporaryFile temporary(createUniqueBeside(target));
    temporary.takeModeOf(target);
    temporary.writeDurably(bytes, target);
    temporary.renameOver(target);
    syncDirectory(target);
}

void createVerified(std::string_view bytes, const fs::path& file, std::optional<fs::perms> permissions) {
    {
        // Private until it is verified; then exactly the permissions asked for, whatever the umask.
        const mode_t creation = permissions ? S_IRUSR | S_IWUSR : kNewFileMode;
        Descriptor fd(::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, creation));
        if (!fd.isOpen())
            failWith("cannot create", file, errno);
        CreatedGuard guard(file);
        writeAll(fd.get(), bytes, file);
        if (::fsync(fd.get()) != 0)
            failWith("cannot flush", file, errno);
        if (fd.close() != 0)
            failWith("cannot write", file, errno);
        // A full disk or a quota may only show now: what is on disk is what counts.
        if (readAll(file, bytes.size()) != bytes)
            throw FileError("cannot write " + file.string() + ": the copy on disk differs from the original");
        if (permissions && ::chmod(file.c_str(), static_cast<mode_t>(*permissions) & 07777) != 0)
            failWith("cannot set the permissions of", file, errno);
        syncDirectory(file);
        guard.keep();
    }
}

std::size_t removeStaleTemporaries(const fs::path& file) {
    const fs::path target = [&] {
        try {
            return writeTarget(file);
        } catch (const FileError&) {
            return file;
        }
    }();
    std::error_code error;
    std::size_t removed = 0;
    for (fs::directory_iterator it(directoryOf(target), error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        std::error_code ignored;
        // Only our own names, and only files: never follow a link someone placed under such a name.
        if (isTemporaryOf(name, target) && fs::is_regular_file(it->symlink_status(ignored)) &&
            ::unlink(it->path().c_str()) == 0)
            ++removed;
    }
    return removed;
}

}  // namespace corvantis::ConfigFile
