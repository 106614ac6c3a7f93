#pragma once

#include <stdexcept>
#include <string>

namespace corvantis {

// The rule model's only error of its own: a configuration that breaks a validation rule.
// It carries no detail; callers word their own messages around what().
class ConfigError : public std::exception {
  public:
    enum class Code { invalid };

    static ConfigError invalid() { return ConfigError(Code::invalid); }

    Code code() const noexcept { return code_; }
    const char* what() const noexcept override {
        return "The settings are not valid (unsupported version, limits exceeded, duplicate ids, or an "
               "unsafe key).";
    }

  private:
    explicit ConfigError(Code code) : code_(code) {}
    Code code_;
};

// A document that is not the configuration's JSON form. The description names where it broke,
// e.g. `profiles[0].rules[3].trigger.kind: unknown value "Key"`.
class DecodingError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A configuration that has no JSON form: text that is not UTF-8, or a step that is not a finite number.
// validated() configurations never raise it for their numbers.
class EncodingError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A file that cannot be read or written; the description names the file and the reason.
class FileError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace corvantis
