#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>

struct libevdev_uinput;

namespace corvantis::vmtest {

// A keyboard the guest's kernel takes for real hardware, made with uinput: every keyboard and media
// key, no auto-repeat of its own (the checks write repeats themselves, so they count exactly).
class PhysicalKeyboard {
  public:
    static std::unique_ptr<PhysicalKeyboard> create(const std::string& name);
    ~PhysicalKeyboard();

    PhysicalKeyboard(const PhysicalKeyboard&) = delete;
    PhysicalKeyboard& operator=(const PhysicalKeyboard&) = delete;

    const std::string& node() const { return node_; }

    // One key event and its SYN_REPORT; returns CLOCK_MONOTONIC (ns) taken just before the write.
    std::int64_t write(unsigned code, int value);
    std::int64_t press(unsigned code) { return write(code, 1); }
    std::int64_t release(unsigned code) { return write(code, 0); }
    std::int64_t repeat(unsigned code) { return write(code, 2); }
    void tap(unsigned code);
    // Holds the modifiers, taps the key, lets go of the modifiers in reverse order.
    void chord(std::initializer_list<unsigned> modifiers, unsigned key);

    // Another reader holds an exclusive grab on the node (EVIOCGRAB answers EBUSY).
    bool grabbedByOther() const;

  private:
    explicit PhysicalKeyboard(libevdev_uinput* device);

    libevdev_uinput* device_;
    std::string node_;
};

}  // namespace corvantis::vmtest
