// The desktop's language: an explicit override, else the first usable locale variable in the order
// gettext reads them. "C" and "POSIX" name no language and are skipped; the default is English.
#include "engine/platform/Language.h"

#include <cctype>
#include <cstdlib>

namespace engine {
namespace {

constexpr const char* kLocaleVariables[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
constexpr const char* kDefaultLanguage = "en";
constexpr size_t kCodeLength = 2;

std::string g_override;

}  // namespace

// "de_DE.UTF-8", "pt:en", "sr@latin" -> the lowercased two-letter code; empty when there is none.
std::string languageCodeOf(const std::string& locale) {
    const size_t end = locale.find_first_of("_.@:");
    std::string code = locale.substr(0, end);
    for (char& c : code) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (code.size() != kCodeLength) return {};  // also rules out "c" and "posix"
    for (char c : code) {
        if (!std::isalpha(static_cast<unsigned char>(c))) return {};
    }
    return code;
}

std::string currentLanguageCode() {
    if (!g_override.empty()) {
        std::string code = languageCodeOf(g_override);
        return code.empty() ? g_override : code;
    }
    for (const char* name : kLocaleVariables) {
        const char* value = std::getenv(name);
        if (!value || !*value) continue;
        std::string code = languageCodeOf(value);
        if (!code.empty()) return code;
    }
    return kDefaultLanguage;
}

void setLanguageOverride(const std::string& code) {
    g_override = code;
}

}  // namespace engine
