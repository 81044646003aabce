// Device language from the locale variables, their order, and the override.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "engine/platform/Language.h"

namespace engine {
namespace {

// Checks how the locale variables and an override decide the language code. The order here is
// shared: the saved values and each case's values are matched to these names by index, so a
// reordering must be carried through to the case table. Each test starts with all four variables
// unset and sets just what it needs.
constexpr const char* kVariables[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};

// Clears the locale variables for a test and puts the caller's environment back afterwards.
class LanguageTest : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* name : kVariables) {
            const char* value = std::getenv(name);
            // An empty optional keeps "unset" apart from "set to nothing", and the string copy is
            // needed because the pointer from getenv may not survive the unsetenv below.
            saved_.push_back(value ? std::optional<std::string>(value) : std::nullopt);
            unsetenv(name);
        }
    }
    void TearDown() override {
        // The override lives outside the fixture, so it would otherwise carry over into later
        // tests.
        setLanguageOverride("");
        for (size_t i = 0; i < saved_.size(); ++i) {
            if (saved_[i]) {
                setenv(kVariables[i], saved_[i]->c_str(), 1);
            } else {
                unsetenv(kVariables[i]);
            }
        }
    }
    std::vector<std::optional<std::string>> saved_;
};

TEST_F(LanguageTest, FirstUsableVariableGivesTheCode) {
    struct Case {
        const char* language;  // nullptr: unset
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        const char* expected;
    };
    // Empty, "C" and "POSIX" values are passed over, with or without an encoding: "POSIX", then
    // "C.UTF-8", then "it_IT" gives "it". A list such as "pt:en" yields its first entry, and "en"
    // is the fallback.
    const Case cases[] = {
        {nullptr, nullptr, nullptr, nullptr, "en"},       {nullptr, nullptr, nullptr, "de_DE.UTF-8", "de"},
        {nullptr, nullptr, nullptr, "FR_fr", "fr"},       {nullptr, nullptr, nullptr, "ja_JP@modifier", "ja"},
        {"pt:en", nullptr, nullptr, "de_DE.UTF-8", "pt"}, {nullptr, "C", nullptr, "es_ES.UTF-8", "es"},
        {nullptr, "POSIX", "C.UTF-8", "it_IT", "it"},     {"", "", "ru_RU", "de_DE", "ru"},
        {nullptr, "ko_KR", "de_DE", "fr_FR", "ko"},       {nullptr, nullptr, nullptr, "C", "en"},
    };
    for (const Case& c : cases) {
        const char* values[] = {c.language, c.lcAll, c.lcMessages, c.lang};
        for (size_t i = 0; i < std::size(kVariables); ++i) {
            // Unsetting matters as much as setting, or a value from the previous row would leak
            // into this one.
            if (values[i]) {
                setenv(kVariables[i], values[i], 1);
            } else {
                unsetenv(kVariables[i]);
            }
        }
        EXPECT_EQ(currentLanguageCode(), c.expected)
            << (c.language ? c.language : "-") << " / " << (c.lcAll ? c.lcAll : "-") << " / "
            << (c.lcMessages ? c.lcMessages : "-") << " / " << (c.lang ? c.lang : "-");
    }
}

TEST_F(LanguageTest, OverrideWinsUntilCleared) {
    setenv("LANG", "de_DE.UTF-8", 1);
    setLanguageOverride("fr");
    EXPECT_EQ(currentLanguageCode(), "fr");
    // An override is cut down to its language part just as a locale is.
    setLanguageOverride("es_ES");
    EXPECT_EQ(currentLanguageCode(), "es");
    setLanguageOverride("");
    EXPECT_EQ(currentLanguageCode(), "de");
}

}  // namespace
}  // namespace engine
