#include "CommandLine.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string_view>

#include "Version.h"

namespace corvantis {

namespace {

constexpr const char* usage =
    "Usage: corvantis [--self-test | --help | --version]\n"
    "Keyboard remapper and hot-key utility. Without an option it opens its window, or brings the\n"
    "window of the copy already running to the front.\n"
    "\n"
    "  --self-test  run the offline checks, print their summary and exit\n"
    "  --help       show this help and exit\n"
    "  --version    show the version and exit\n"
    "\n"
    "Qt's own options (-platform, -style, -session, ...) are accepted as well.\n";

// Qt reads these itself (QGuiApplication, QApplication and the xcb platform), with one dash or two.
// Those with a value take the next argument unless the value follows an "=".
constexpr std::array<std::string_view, 16> qtOptionsWithValue = {
    "platform",     "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry",
    "qwindowicon",  "qwindowtitle",       "session",       "style",  "stylesheet",
    "display",      "geometry",           "title",         "name",   "visual",
    "qmljsdebugger"};
constexpr std::array<std::string_view, 6> qtFlags = {"reverse", "widgetcount", "nograb",
                                                     "dograb",  "sync",        "testability"};

// "--style" and "-style" both name Qt's "style"; "--style=fusion" carries its value along.
std::string_view qtName(std::string_view argument) {
    argument.remove_prefix(argument.starts_with("--") ? 2 : 1);
    return argument.substr(0, argument.find('='));
}

template <std::size_t size>
bool listed(const std::array<std::string_view, size>& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

int refuse(std::string_view argument) {
    std::fprintf(stderr, "corvantis: unknown option or argument '%.*s'\n%s",
                 static_cast<int>(argument.size()), argument.data(), usage);
    return 2;
}

}  // namespace

std::optional<int> answerCommandLine(int argc, const char* const* argv) {
    // The offline checks run whenever their argument is given, wherever it stands and whatever stands
    // beside it: scripts that run them must not depend on the rest of the command line.
    if (std::any_of(argv + 1, argv + argc,
                    [](const char* argument) { return std::string_view(argument) == "--self-test"; })) {
        return std::nullopt;
    }
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--help" || argument == "-h") {
            std::fputs(usage, stdout);
            return 0;
        }
        if (argument == "--version") {
            std::printf("corvantis %s\n", versionText);
            return 0;
        }
        if (!argument.starts_with('-') || argument == "-" || argument == "--") {
            return refuse(argument);
        }
        const std::string_view name = qtName(argument);
        if (listed(qtOptionsWithValue, name) && argument.find('=') == std::string_view::npos) {
            ++i;  // its value, which may itself start with a dash
        } else if (!listed(qtOptionsWithValue, name) && !listed(qtFlags, name)) {
            return refuse(argument);
        }
    }
    return std::nullopt;
}

}  // namespace corvantis
