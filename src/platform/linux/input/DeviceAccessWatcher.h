#pragma once

#include <QObject>
#include <QTimer>
#include <filesystem>
#include <functional>

class QSocketNotifier;

namespace corvantis {

// Tells when the access to the virtual-keyboard node or to the input event nodes may have changed: a
// node created, removed or renamed, or its mode, owner or ACL changed (setfacl shows as an attribute
// change). Everything comes from inotify, so nothing runs while nothing changes; no device node is
// ever opened. A burst (udev creating a node, then setting its ACL) is told once, a moment after its
// last event. Main thread only.
class DeviceAccessWatcher : public QObject {
    Q_OBJECT

  public:
    static constexpr int settleMs = 250;

    DeviceAccessWatcher(std::filesystem::path uinput, std::filesystem::path inputDirectory,
                        std::function<void()> onChange, QObject* parent = nullptr);
    ~DeviceAccessWatcher() override;

    DeviceAccessWatcher(const DeviceAccessWatcher&) = delete;
    DeviceAccessWatcher& operator=(const DeviceAccessWatcher&) = delete;

    bool watching() const { return fd_ >= 0; }

  private:
    // (Re)adds the watches; the node and the folder may appear after the start.
    void addWatches();
    void drain();
    bool concernsUs(int watch, const char* name) const;

    std::filesystem::path uinput_;
    std::filesystem::path inputDirectory_;
    std::function<void()> onChange_;
    int fd_ = -1;
    int parentWatch_ = -1;
    QSocketNotifier* notifier_ = nullptr;
    QTimer settle_;
};

}  // namespace corvantis
