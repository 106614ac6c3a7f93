#pragma once

#include "EventPoster.h"
#include "RemoteRouter.h"

namespace corvantis {

// The program's poster while the input service holds the keyboards: the service has typed a rule's
// shortcut or media key already, right after the key that fired the rule, so there is nothing left
// to post. It answers whether the service can type at all, which is what the action runner reports.
class ServiceTypedPoster final : public EventPoster {
  public:
    explicit ServiceTypedPoster(const RemoteRouter& service) : service_(service) {}

    bool postKey(std::int64_t, bool, std::uint64_t) override { return service_.canType(); }
    bool postMedia(std::int64_t) override { return service_.canType(); }

  private:
    const RemoteRouter& service_;
};

}  // namespace corvantis
