#include "DocumentLimits.h"

#include <string>

#include "Configuration.h"

namespace corvantis {

namespace {

// A typed name is at most 3 bytes of UTF-8 per character (a Hangul syllable is 3; a character beyond
// the Basic Multilingual Plane is 4, but takes two of the field's characters).
constexpr std::size_t kTypedNameBytes = 3 * static_cast<std::size_t>(typedNameLimit);
constexpr std::size_t kImportStringBytes = 1024;
static_assert(kImportStringBytes >= kTypedNameBytes + 20 * sizeof(" (imported)"),
              "an exported name must import again, even after several imports");
// A pretty-printed rule without its name, with room to spare for unknown keys and wide numbers.
constexpr std::size_t kRuleBytesBesidesName = 768;
constexpr std::size_t kProfileBytesBesidesRules = 1024;
// One application id of a rule, pretty-printed at its depth with its quotes and comma.
constexpr std::size_t kApplicationBytesBesidesId = 24;
constexpr std::size_t kDocumentBytesBesidesProfiles = 4096;
constexpr std::size_t kObjectsPerRule = 3;
// The document, its settings and a little room for unknown keys.
constexpr std::size_t kObjectsBesidesRules = 64;

// Rounds up, so the import limit of 51,332,096 bytes reads as "49 MB".
std::string megabytes(std::size_t bytes) {
    return std::to_string((bytes + (1 << 20) - 1) >> 20) + " MB";
}

}  // namespace

DocumentLimits DocumentLimits::forImport() {
    constexpr std::size_t ruleBytes = kRuleBytesBesidesName + kImportStringBytes;
    constexpr std::size_t applicationBytes =
        Configuration::maxApplicationsPerProfile *
        (kApplicationBytesBesidesId + Configuration::maxApplicationIdBytes);
    constexpr std::size_t profileBytes = kProfileBytesBesidesRules + kImportStringBytes +
                                         Configuration::maxRulesPerProfile * ruleBytes + applicationBytes;
    DocumentLimits limits;
    limits.maxStringBytes = kImportStringBytes;
    limits.maxBytes = kDocumentBytesBesidesProfiles + Configuration::maxProfiles * profileBytes;
    limits.maxObjects = kObjectsBesidesRules + Configuration::maxProfiles *
                                                   (1 + Configuration::maxRulesPerProfile * kObjectsPerRule);
    return limits;
}

void DocumentLimits::checkSize(std::size_t size) const {
    if (size > maxBytes)
        throw LimitError("the file is larger than " + megabytes(maxBytes) +
                         ", more than any valid configuration can be");
}

void DocumentLimits::check(std::string_view bytes) const {
    checkSize(bytes.size());
    std::size_t objects = 0;
    std::size_t stringStart = 0;
    bool inString = false;
    bool escaped = false;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        // Length is counted in raw bytes, so the escape \n counts as two. A text of exactly
        // maxStringBytes passes because its closing quote is tested before the length.
        if (inString) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            } else if (i - stringStart >= maxStringBytes) {  // this byte would be one too many
                throw LimitError("a name or text in it is longer than " + std::to_string(maxStringBytes) +
                                 " bytes");
            }
            continue;
        }
        if (c == '"') {
            inString = true;
            stringStart = i + 1;
        } else if (c == '{' && ++objects > maxObjects) {
            throw LimitError("it holds more rules than " + std::to_string(Configuration::maxProfiles) +
                             " profiles of " + std::to_string(Configuration::maxRulesPerProfile) +
                             " rules can");
        }
    }
}

}  // namespace corvantis
