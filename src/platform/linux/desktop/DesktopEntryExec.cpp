/*
 * Turns a program path into an Exec value and reads the program back out of one. Two layers of
 * escaping lie on top of each other: the quoting of the argument inside, the string escapes of the
 * file outside. Writing therefore quotes first and escapes last, and reading undoes the string
 * escapes before it looks for quotes.
 */
#include "desktop/DesktopEntryExec.h"

namespace corvantis::DesktopEntryExec {

namespace {

// The cast keeps bytes of UTF-8 sequences, negative where char is signed, from counting as control
// characters.
bool isControl(char c) {
    return static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
}

// The string escapes of the file format, undone.
std::string unescapeString(const std::string& value) {
    std::string plain;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\' || i + 1 == value.size()) {
            plain += value[i];
            continue;
        }
        switch (const char next = value[++i]) {
            case 's':
                plain += ' ';
                break;
            case 'n':
                plain += '\n';
                break;
            case 't':
                plain += '\t';
                break;
            case 'r':
                plain += '\r';
                break;
            case '\\':
                plain += '\\';
                break;
            default:
                // An unknown escape keeps its backslash, so \" reaches quotedArgument still marked
                // as an escaped quote.
                plain += '\\';
                plain += next;
                break;
        }
    }
    return plain;
}

std::string collapsePercents(const std::string& text) {
    std::string plain;
    for (std::size_t i = 0; i < text.size(); ++i) {
        plain += text[i];
        // Skips the second sign of a pair: 100%% gives 100%, while a lone %f stays.
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == '%') {
            ++i;
        }
    }
    return plain;
}

// `at` must stand on the opening quote; on success it ends on the closing one.
std::optional<std::string> quotedArgument(const std::string& exec, std::size_t& at) {
    std::string argument;
    for (++at; at < exec.size(); ++at) {
        const char c = exec[at];
        if (c == '"') {
            return argument;
        }
        if (c == '\\' && at + 1 < exec.size()) {
            ++at;
        }
        argument += exec[at];
    }
    return std::nullopt;  // no closing quote
}

}  // namespace

std::optional<std::string> forProgram(const std::string& program) {
    std::string quoted = "\"";
    for (const char c : program) {
        if (isControl(c)) {
            return std::nullopt;
        }
        if (c == '"' || c == '`' || c == '$' || c == '\\') {
            quoted += '\\';
        }
        quoted += c;
        if (c == '%') {
            quoted += '%';
        }
    }
    quoted += '"';
    // The file's string escaping comes last: every backslash of the quoting is doubled again.
    std::string value;
    // A $ in the path is \$ after quoting and \\$ here; a backslash ends up as four.
    for (const char c : quoted) {
        value += c;
        if (c == '\\') {
            value += '\\';
        }
    }
    return value;
}

std::optional<std::string> program(const std::string& execValue) {
    const std::string exec = unescapeString(execValue);
    std::size_t at = exec.find_first_not_of(" \t");
    if (at == std::string::npos) {
        return std::nullopt;
    }
    if (exec[at] == '"') {
        const auto argument = quotedArgument(exec, at);
        return argument ? std::optional(collapsePercents(*argument)) : std::nullopt;
    }
    const std::size_t end = exec.find_first_of(" \t", at);
    return collapsePercents(exec.substr(at, end == std::string::npos ? std::string::npos : end - at));
}

}  // namespace corvantis::DesktopEntryExec
