#pragma once

namespace corvantis {

// Whether the X server of this X11 session has a tray of the older, embedding kind (tint2, stalonetray,
// i3bar): the owner of the _NET_SYSTEM_TRAY_S0 selection. Asked of the application's own X connection;
// false outside X11.
bool embeddingTrayPresent();

}  // namespace corvantis
