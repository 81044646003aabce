// The device's current language as an ISO 639-1 code ("en", "de", ...).
// Desktop: taken from LANGUAGE / LC_ALL / LC_MESSAGES / LANG; an override wins (--language).
#pragma once

#include <string>

namespace engine {

std::string currentLanguageCode();
void setLanguageOverride(const std::string& code);  // empty clears the override
// The lowercased two-letter code of a language or locale name ("DE", "de_DE.UTF-8" -> "de"); empty
// when it names none ("english", "C").
std::string languageCodeOf(const std::string& locale);

}  // namespace engine
