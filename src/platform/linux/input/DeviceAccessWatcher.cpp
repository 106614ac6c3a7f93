#include "input/DeviceAccessWatcher.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <array>
#include <cstring>
#include <utility>

namespace corvantis {

namespace {

constexpr std::uint32_t nodeChanges = IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF;
constexpr std::uint32_t entryChanges = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;

}  // namespace

DeviceAccessWatcher::DeviceAccessWatcher(std::filesystem::path uinput, std::filesystem::path inputDirectory,
                                         std::function<void()> onChange, QObject* parent)
    : QObject(parent),
      uinput_(std::move(uinput)),
      inputDirectory_(std::move(inputDirectory)),
      onChange_(std::move(onChange)) {
    settle_.setSingleShot(true);
    settle_.setInterval(settleMs);
    connect(&settle_, &QTimer::timeout, this, [this] {
        addWatches();
        if (onChange_) {
            onChange_();
        }
    });
    fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ < 0) {
        return;
    }
    addWatches();
    notifier_ = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &DeviceAccessWatcher::drain);
}

DeviceAccessWatcher::~DeviceAccessWatcher() {
    delete notifier_;
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

void DeviceAccessWatcher::addWatches() {
    // Adding a watch that exists only returns it again; a missing path just fails until it appears.
    // The parent folder sees the node and the input folder come and go (modprobe uinput, the first
    // input device); the input folder sees every event node and the access changes on them.
    parentWatch_ = ::inotify_add_watch(fd_, uinput_.parent_path().c_str(), entryChanges | IN_ONLYDIR);
    ::inotify_add_watch(fd_, uinput_.c_str(), nodeChanges);
    ::inotify_add_watch(fd_, inputDirectory_.c_str(), entryChanges | IN_ATTRIB | IN_ONLYDIR);
}

bool DeviceAccessWatcher::concernsUs(int watch, const char* name) const {
    // In the parent folder (/dev), only our two entries matter: other devices come and go there.
    if (watch != parentWatch_ || name == nullptr) {
        return true;
    }
    return uinput_.filename() == name || inputDirectory_.filename() == name;
}

void DeviceAccessWatcher::drain() {
    alignas(inotify_event) std::array<char, 4096> buffer{};
    bool relevant = false;
    ssize_t got = 0;
    while ((got = ::read(fd_, buffer.data(), buffer.size())) > 0) {
        for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= got;) {
            inotify_event event{};
            std::memcpy(&event, buffer.data() + at, sizeof(event));
            const char* name = event.len > 0 ? buffer.data() + at + sizeof(inotify_event) : nullptr;
            relevant = relevant || event.mask & IN_Q_OVERFLOW || concernsUs(event.wd, name);
            at += static_cast<ssize_t>(sizeof(inotify_event) + event.len);
        }
    }
    if (relevant) {
        settle_.start();
    }
}

}  // namespace corvantis
