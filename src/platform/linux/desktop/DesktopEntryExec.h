#pragma once

#include <optional>
#include <string>

namespace corvantis {

// The Exec key of a desktop entry, written and read as the Desktop Entry Specification has it: an
// argument in double quotes with `"`, `` ` ``, `$` and `\` escaped, "%%" for a literal percent sign,
// and the file's own string escapes (`\\`, `\s`, ...) applied on top.
namespace DesktopEntryExec {

// The Exec value that runs `program` with no arguments; none for a path with control characters,
// which a desktop entry cannot carry.
std::optional<std::string> forProgram(const std::string& program);
// The program (first argument) of an Exec value as it stands in the file; none when malformed.
std::optional<std::string> program(const std::string& execValue);

}  // namespace DesktopEntryExec

}  // namespace corvantis
