#pragma once

#include <string>
#include <string_view>

namespace corvantis {

// The names an application goes by on the desktop: its desktop-file id ("org.gnome.TextEditor") where
// it has one, otherwise its window's app id or X11 class. Desktops disagree about their case
// ("Firefox-esr", "firefox-esr"), so they are told apart without it.
namespace ApplicationId {

// `id` with ASCII letters in lower case: the form ids are compared in.
std::string normalized(std::string_view id);
bool same(std::string_view a, std::string_view b);

}  // namespace ApplicationId

}  // namespace corvantis
