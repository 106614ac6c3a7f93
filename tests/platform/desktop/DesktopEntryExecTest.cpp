/*
 * Checks the translation between a program's path and the Exec value of a desktop entry. Values
 * made by forProgram must read back to the same path through program, which must also cope with
 * entries written by others, where arguments follow or quotes are absent. What cannot be written
 * or read gives an empty optional.
 */
#include "desktop/DesktopEntryExec.h"

#include <gtest/gtest.h>

namespace corvantis {
namespace {

struct Encoding {
    const char* program;
    const char* execValue;
};

TEST(DesktopEntryExecTest, QuotesEscapesAndReadsBackEveryReservedCharacter) {
    const Encoding table[] = {
        {"/usr/bin/corvantis", R"("/usr/bin/corvantis")"},
        {"/opt/My Apps/corvantis", R"("/opt/My Apps/corvantis")"},
        {"/home/u/100%/corvantis", R"("/home/u/100%%/corvantis")"},
        // Quoting escapes the backslash once, the file's string escaping once more: four in all.
        {R"(/tmp/back\slash)", R"("/tmp/back\\\\slash")"},
        {R"(/tmp/"q" $HOME `x`)", R"("/tmp/\\"q\\" \\$HOME \\`x\\`")"},
        {"/tmp/it's;&|<>*?#()~", R"("/tmp/it's;&|<>*?#()~")"},
        {"/tmp/한글/corvantis", R"("/tmp/한글/corvantis")"},
    };
    // Both directions run on the same row, so a mistake made alike in writing and reading still
    // shows against the literal. A percent sign is doubled because a single one starts a field
    // code.
    for (const auto& [program, execValue] : table) {
        EXPECT_EQ(DesktopEntryExec::forProgram(program), execValue) << program;
        EXPECT_EQ(DesktopEntryExec::program(execValue), program) << execValue;
    }
}

TEST(DesktopEntryExecTest, ReadsTheProgramOfEntriesWrittenByOthers) {
    // The \s is the file's own escape for a space and is undone before the quotes are considered.
    // Inside quotes the space stays in the path; without them it ends the program at /opt/My.
    const std::pair<const char*, std::optional<std::string>> table[] = {
        {"/usr/bin/corvantis --minimized %U", "/usr/bin/corvantis"},
        {R"("/opt/My App/corvantis" %F)", "/opt/My App/corvantis"},
        {"   corvantis", "corvantis"},
        {R"("/opt/My\sApp/corvantis")", "/opt/My App/corvantis"},
        {R"(/opt/My\sApp/corvantis)", "/opt/My"},
        {R"("/opt/unterminated)", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
    };
    for (const auto& [execValue, program] : table) {
        EXPECT_EQ(DesktopEntryExec::program(execValue), program) << execValue;
    }
}

TEST(DesktopEntryExecTest, RefusesPathsWithControlCharacters) {
    EXPECT_FALSE(DesktopEntryExec::forProgram("/tmp/line\nbreak").has_value());
    EXPECT_FALSE(DesktopEntryExec::forProgram("/tmp/tab\there").has_value());
}

}  // namespace
}  // namespace corvantis
