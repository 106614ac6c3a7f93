#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

#include "InstalledApplications.h"

namespace corvantis {

// One desktop entry file (the freedesktop Desktop Entry format), as far as the application picker
// needs it.
namespace DesktopEntryFile {

// Files larger than this are not read: no real entry comes near it.
inline constexpr qint64 maxBytes = 64 * 1024;

// The entry of `id` from the file's bytes; nothing for an entry the menus hide (NoDisplay, Hidden),
// one that is not an application, or one without a name. `language` ("ko", "ko_KR") picks a
// translated Name where the entry has one.
std::optional<InstalledApplications::Entry> parse(const QByteArray& bytes, const std::string& id,
                                                  const QString& language);

}  // namespace DesktopEntryFile

}  // namespace corvantis
