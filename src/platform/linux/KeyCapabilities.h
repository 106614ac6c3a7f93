#pragma once

#include <initializer_list>
#include <string_view>
#include <vector>

namespace corvantis {

// The key codes an input device declares, as the kernel prints them in sysfs
// (/sys/class/input/eventN/device/capabilities/key): hexadecimal words of the kernel's long, the most
// significant first, separated by spaces. Read there, a device's keys are known without opening it.
class KeyCapabilities {
  public:
    // Anything that is not such a bitmap reads as no keys at all.
    static KeyCapabilities parse(std::string_view text);

    bool has(unsigned code) const;
    bool hasAll(std::initializer_list<unsigned> codes) const;

  private:
    // Least significant word first.
    std::vector<unsigned long> words_;
};

}  // namespace corvantis
