#pragma once

#include <sys/types.h>

#include <memory>
#include <string>

namespace corvantis::vmtest {

// What a Debian machine with the package installed gives the input service, set up inside the guest:
// udev with the distribution's rules (event nodes root:input 0660) and the package's uinput rule, a
// system bus with a stand-in for logind that the checks drive, and corvantisd running as a user of
// its own in the input group and the uinput group, never as root. The checks' program is its client.
class ServiceGuest {
  public:
    static constexpr uid_t serviceUser = 990;
    static constexpr gid_t serviceGroup = 990;
    // The user of the session the checks put in front when they play another user.
    static constexpr uid_t seatUser = 1000;

    // Everything started, or nothing (why in `error`). `service` is corvantisd's path.
    static std::unique_ptr<ServiceGuest> start(const std::string& service, std::string& error);
    ~ServiceGuest();
    ServiceGuest(const ServiceGuest&) = delete;
    ServiceGuest& operator=(const ServiceGuest&) = delete;

    // One line to logind's stand-in ("active UID", "none", "lock", "unlock"); true once it is out.
    bool seat(const std::string& line);
    // Ends the service (SIGTERM, as systemd stops it) and starts a fresh one (the latency bench's
    // blocks each measure a fresh process).
    void stopService();
    bool restartService(std::string& error);
    pid_t servicePid() const { return service_; }
    gid_t inputGroup() const { return inputGroup_; }
    const std::string& socket() const { return socket_; }

  private:
    ServiceGuest() = default;
    bool addUsers(std::string& error);
    bool startUdev(std::string& error);
    bool startBus(std::string& error);
    bool startLogind(std::string& error);
    bool startService(const std::string& path, std::string& error);
    std::string servicePath_;

    pid_t bus_ = -1;
    pid_t logind_ = -1;
    pid_t service_ = -1;
    int logindIn_ = -1;
    int logindOut_ = -1;
    gid_t inputGroup_ = 0;
    std::string socket_;
};

}  // namespace corvantis::vmtest
