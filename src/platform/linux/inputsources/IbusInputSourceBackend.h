#pragma once

#include "inputsources/InputSourceBackend.h"
#include "inputsources/InputSourceCommand.h"

namespace corvantis {

// IBus through its `ibus` command: the engines the user enabled (preload-engines of `ibus read-config`)
// named as `ibus list-engine` names them and the global engine of `ibus engine`. A switch goes over
// IBus's own bus (IbusBus), and a switch to the Hangul engine ends in its Hangul mode (IbusHangulMode).
class IbusInputSourceBackend final : public InputSourceBackend {
  public:
    IbusInputSourceBackend();
    explicit IbusInputSourceBackend(InputSourceCommandRunner run);

    bool running() override;
    std::vector<InputSourceInfo> sources() override;
    std::optional<std::string> current() override;
    bool select(const std::string& id) override;

  private:
    std::optional<std::string> ibus(const std::vector<std::string>& arguments) const;

    InputSourceCommandRunner run_;
};

}  // namespace corvantis
