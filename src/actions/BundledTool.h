#pragma once

#include <QString>
#include <optional>

// The helper programs installed beside the application in libexec/corvantis.
namespace corvantis::BundledTool {

// Where the tool called `name` is installed, relative to the running executable.
QString expectedPath(const QString& name);

// True when `path` is a regular file that the current user may execute.
bool usable(const QString& path);

// The installed tool, or nothing when it is missing or not executable.
std::optional<QString> find(const QString& name);

}  // namespace corvantis::BundledTool
