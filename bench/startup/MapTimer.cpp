// map_timer [--close] [--settle-ms N] -- PROGRAM [ARGS...]
//
// Starts PROGRAM and waits until it maps a top-level window on the X display and first draws into it,
// then prints one line:
//   map_ms=… paint_ms=… cpu_ms=… peak_rss_kib=… shared_objects=… pid=…
// map_ms: from just before exec to the MapNotify; paint_ms: to the first damage the program itself
// does to that window (Qt gives its windows no background, so mapping alone damages nothing);
// cpu_ms: the program's user+system time at the map; peak_rss_kib and shared_objects (distinct .so files
// mapped) are read after N ms more (default 1000), with the window shown. With --close the window is then
// asked to close as its close button would (WM_DELETE_WINDOW) and the program is left running for the caller;
// otherwise it is ended with SIGTERM. Figures only: nothing here passes or fails on speed.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

long cpuMs(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // Fields after the command's closing parenthesis; utime and stime are the 12th and 13th of them.
    std::istringstream rest(text.substr(text.rfind(')') + 2));
    std::string field;
    long ticks = 0;
    for (int i = 1; i <= 13 && rest >> field; ++i) {
        if (i == 12 || i == 13) {
            ticks += std::stol(field);
        }
    }
    return ticks * 1000 / sysconf(_SC_CLK_TCK);
}

long peakRssKib(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::stol(line.substr(6));
        }
    }
    return -1;
}

size_t sharedObjects(pid_t pid) {
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    std::set<std::string> files;
    std::string line;
    while (std::getline(maps, line)) {
        const auto slash = line.find('/');
        if (slash != std::string::npos && line.find(".so", slash) != std::string::npos) {
            files.insert(line.substr(slash));
        }
    }
    return files.size();
}

void askToClose(Display* display, Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}

}  // namespace

int main(int argc, char** argv) {
    bool close = false;
    int settleMs = 1000;
    int at = 1;
    for (; at < argc && std::strcmp(argv[at], "--") != 0; ++at) {
        if (std::strcmp(argv[at], "--close") == 0) {
            close = true;
        } else if (std::strcmp(argv[at], "--settle-ms") == 0 && at + 1 < argc) {
            settleMs = std::atoi(argv[++at]);
        }
    }
    if (at + 1 >= argc) {
        std::fprintf(stderr, "usage: map_timer [--close] [--settle-ms N] -- PROGRAM [ARGS...]\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "map_timer: no X display\n");
        return 2;
    }
    int damageEvent = 0;
    int damageError = 0;
    if (!XDamageQueryExtension(display, &damageEvent, &damageError)) {
        std::fprintf(stderr, "map_timer: the X server has no DAMAGE extension\n");
        return 2;
    }
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);

    const auto start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        execvp(argv[at + 1], argv + at + 1);
        _exit(127);
    }
    Window mapped = 0;
    std::set<Window> watched;
    long long mapUs = -1;
    long long paintUs = -1;
    long cpu = 0;
    const auto elapsedUs = [&start] {
        return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count();
    };
    const auto deadline = start + std::chrono::seconds(60);
    while (paintUs < 0 && Clock::now() < deadline) {
        if (XPending(display) == 0) {
            pollfd fd{ConnectionNumber(display), POLLIN, 0};
            poll(&fd, 1, 100);
            if (waitpid(pid, nullptr, WNOHANG) == pid) {
                std::fprintf(stderr, "map_timer: the program ended before drawing a window\n");
                return 1;
            }
            continue;
        }
        XEvent event;
        XNextEvent(display, &event);
        // Watched from its creation, so that no drawing can come before the watch.
        if (event.type == CreateNotify && !event.xcreatewindow.override_redirect) {
            XDamageCreate(display, event.xcreatewindow.window, XDamageReportNonEmpty);
            watched.insert(event.xcreatewindow.window);
        } else if (event.type == MapNotify && !event.xmap.override_redirect && mapped == 0 &&
                   watched.count(event.xmap.window) != 0) {
            mapped = event.xmap.window;
            mapUs = elapsedUs();
            cpu = cpuMs(pid);
        } else if (event.type == damageEvent + XDamageNotify) {
            const auto* damage = reinterpret_cast<const XDamageNotifyEvent*>(&event);
            if (mapped != 0 && damage->drawable == mapped) {
                paintUs = elapsedUs();
            }
        }
    }
    if (paintUs < 0) {
        std::fprintf(stderr, "map_timer: no window %s within 60 s\n", mapped == 0 ? "mapped" : "drawn");
        kill(pid, SIGKILL);
        return 1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(settleMs));
    std::printf("map_ms=%.1f paint_ms=%.1f cpu_ms=%ld peak_rss_kib=%ld shared_objects=%zu pid=%d\n",
                mapUs / 1000.0, paintUs / 1000.0, cpu, peakRssKib(pid), sharedObjects(pid), pid);
    std::fflush(stdout);
    if (close) {
        askToClose(display, mapped);
        XCloseDisplay(display);
        return 0;
    }
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    XCloseDisplay(display);
    return 0;
}
