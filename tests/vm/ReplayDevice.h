#pragma once

#include <linux/input.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

struct libevdev_uinput;

namespace corvantis::vmtest {

// What a real input node declares, as `evtest` or a libinput test description lists it: identity,
// keys and buttons, axes with their ranges, switches, MSC codes and INPUT_PROP bits.
struct DeviceDescription {
    std::string name{};
    unsigned bustype = BUS_USB;
    unsigned vendor = 0;
    unsigned product = 0;
    std::vector<unsigned> keys{};
    std::vector<unsigned> relative{};
    std::vector<std::pair<unsigned, input_absinfo>> absolute{};
    std::vector<unsigned> switches{};
    std::vector<unsigned> misc{};
    std::vector<unsigned> properties{};
};

// A node made with uinput from such a description, which the guest's kernel takes for hardware; the
// checks write any event on it.
class ReplayDevice {
  public:
    static std::unique_ptr<ReplayDevice> create(const DeviceDescription& description);
    ~ReplayDevice();

    ReplayDevice(const ReplayDevice&) = delete;
    ReplayDevice& operator=(const ReplayDevice&) = delete;

    const std::string& node() const { return node_; }
    // The events, then one SYN_REPORT.
    void frame(const std::vector<input_event>& events);
    void tap(unsigned key);

  private:
    explicit ReplayDevice(libevdev_uinput* device);

    libevdev_uinput* device_;
    std::string node_;
};

// Another reader holds an exclusive grab on the node (EVIOCGRAB answers EBUSY).
bool grabbedByOther(const std::string& node);

}  // namespace corvantis::vmtest
