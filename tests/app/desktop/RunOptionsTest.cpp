// Command-line options of the game program: values that are accepted, and bad values rejected with
// a message that names the option and quotes (a bounded part of) the value.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/desktop/RunOptions.h"
#include "tools/headless/Script.h"

namespace {

// Outcome of one parse, copied out so that it outlives the argument strings. A rejected command
// line leaves both ok and help false, and error then holds the message.
struct Parsed {
    bool ok;
    runner::RunOptions options;
    std::string error;
    std::vector<std::string> notes;
    bool help;
};

// Builds a C-style argument list around args, with a program name at index 0 as main would receive
// it. The name goes in before the pointers are collected, because an insert may move the strings
// and leave earlier pointers dangling. The list has no closing null pointer, so the count is its
// sole end mark.
Parsed parse(std::vector<std::string> args) {
    args.insert(args.begin(), "velmora");
    std::vector<char*> argv;
    // The loop takes references: data() of a copy would point into a string that dies at the end
    // of the round.
    for (std::string& a : args) argv.push_back(a.data());
    Parsed p;
    runner::ParseOutcome outcome =
        runner::parseOptions(static_cast<int>(argv.size()), argv.data(), p.options);
    p.ok = outcome.kind == runner::ParseOutcome::Kind::Run;
    p.help = outcome.kind == runner::ParseOutcome::Kind::Help;
    p.error = outcome.error;
    p.notes = outcome.notes;
    return p;
}

TEST(RunOptions, AcceptsWellFormedValues) {
    Parsed p = parse({"--seed", "18446744073709551615", "--view-scale", "0", "--window", "64x16384",
                      "--store", "/tmp/s", "--assets", "/tmp/a"});
    ASSERT_TRUE(p.ok) << p.error;
    // This is 2^64 - 1, the largest value 64 unsigned bits hold; the rejection table tries the
    // number one above it.
    EXPECT_EQ(*p.options.seed, 18446744073709551615ull);
    EXPECT_EQ(p.options.hostViewScale, 0.0f);
    // 64 and 16384 are the two ends of the allowed range, so both bounds are shown to be
    // inclusive.
    EXPECT_EQ(p.options.windowWidth, 64);
    EXPECT_EQ(p.options.windowHeight, 16384);
    EXPECT_EQ(p.options.storeDir, "/tmp/s");
    EXPECT_EQ(p.options.assetDir, "/tmp/a");
    p = parse({"--view-scale", "1000", "--seed", "0"});
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.options.hostViewScale, 1000.0f);
    // Zero is a real seed: the option holds a value that happens to be 0, which is not the same as
    // having none.
    EXPECT_EQ(*p.options.seed, 0u);
}

TEST(RunOptions, RejectsBadValuesWithAClearMessage) {
    // Long enough to be cut in the message: 80 characters are quoted, then "...". For the unknown
    // option the two dashes count towards the 80, which leaves 78 digits.
    const std::string longValue(200, '7');
    struct Case {
        std::vector<std::string> args;
        std::string error;
    } cases[] = {
        {{"--seed", ""}, "--seed needs a value, not an empty one"},
        {{"--seed", "-1"}, "--seed takes a whole number from 0 to 18446744073709551615, not '-1'"},
        {{"--seed", "18446744073709551616"}, "not '18446744073709551616'"},
        {{"--seed", " 5"}, "not ' 5'"},
        {{"--seed", longValue}, "not '" + longValue.substr(0, 80) + "...'"},
        {{"--view-scale", "nan"}, "--view-scale takes a finite number >= 0, not 'nan'"},
        {{"--view-scale", "inf"}, "not 'inf'"},
        {{"--view-scale", "-0.5"}, "not '-0.5'"},
        {{"--view-scale", "1e99"}, "not '1e99'"},
        {{"--view-scale", "0.9x"}, "not '0.9x'"},
        {{"--window", "64x64junk"}, "--window takes WIDTHxHEIGHT, each from 64 to 16384, not '64x64junk'"},
        {{"--window", "63x100"}, "not '63x100'"},
        {{"--window", "99999999999x100"}, "not '99999999999x100'"},
        {{"--window", "+100x100"}, "not '+100x100'"},
        {{"--store", ""}, "--store needs a value, not an empty one"},
        {{"--assets", ""}, "--assets needs a value, not an empty one"},
        {{"--store"}, "--store needs a value"},
        {{"--" + longValue}, "unknown option '--" + longValue.substr(0, 78) + "...'"},
        {{"--rewards", "maybe"}, "--rewards takes grant or refuse, not 'maybe'"},
        {{"--headless"}, "--headless needs --script FILE"},
    };
    for (const Case& c : cases) {
        Parsed p = parse(c.args);
        // Rows such as --store alone have no second argument, hence the size check before
        // c.args[1].
        EXPECT_FALSE(p.ok) << c.args[0] << " " << (c.args.size() > 1 ? c.args[1] : "");
        // A substring search, so a row may give just the quoted part once another row has checked
        // the option's full wording.
        EXPECT_NE(p.error.find(c.error), std::string::npos) << p.error;
        // longValue alone is 200 characters, so a message quoting it whole would break this limit.
        EXPECT_LE(p.error.size(), 200u);
    }
}

TEST(RunOptions, HeadlessRunNeedsAScriptButNoTrace) {
    Parsed p = parse({"--headless", "--script", "s.txt"});
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_TRUE(p.options.tracePath.empty());
}

// Help comes before everything after it: a bad option later on the line does not hide it.
TEST(RunOptions, HelpAsksForTheUsageText) {
    for (const char* help : {"-h", "--help"}) {
        // --log in front shows that help need not come first, and "--seed x" behind it would be an
        // error if it were parsed.
        Parsed p = parse({"--log", help, "--seed", "x"});
        EXPECT_TRUE(p.help) << help;
        // Help is an outcome of its own, not a run, so a caller must test for it separately.
        EXPECT_FALSE(p.ok);
    }
    const std::string usage = runner::usageText(runner::scriptCommandSummary());
    for (const char* word :
         {"usage: scripts/play", "--headless", "--script FILE", "--trace FILE", "--store DIR", "--assets DIR",
          "--seed N", "--language CODE", "--view-scale F", "--rewards grant|refuse", "--window WxH", "--log",
          "-h, --help", "drag X1 Y1 X2 Y2 STEPS, back", "screenshot FILE", "Exit codes:\n  0  "})
        EXPECT_NE(usage.find(word), std::string::npos) << word;
    // A bad value's message and the usage name the same range.
    EXPECT_NE(usage.find("takes WIDTHxHEIGHT, each from 64 to 16384"), std::string::npos);
}

// A two-letter code is taken as it is; anything else is taken as before, said once.
TEST(RunOptions, LanguageTakesTwoLetterCodesAndSaysSoForAnythingElse) {
    struct Case {
        std::vector<std::string> args;
        std::string note;  // empty: none
    } cases[] = {
        {{"--language", "de"}, ""},
        {{"--language", "FR"}, ""},
        {{"--language", "english"},
         "--language takes a two-letter ISO 639-1 code such as en or de, not "
         "'english'; the main menu shows its English title"},
        {{"--language", "de_DE.UTF-8"}, "not 'de_DE.UTF-8'; taking 'de'"},
        {{"--language", "xx1", "--language", "e"}, "not 'e'"},
    };
    for (const Case& c : cases) {
        Parsed p = parse(c.args);
        ASSERT_TRUE(p.ok) << p.error;
        // The option keeps the text exactly as typed. For de_DE.UTF-8 the note speaks of taking
        // 'de', yet the stored value is still the long form.
        EXPECT_EQ(p.options.language, c.args.back());
        if (c.note.empty()) {
            EXPECT_TRUE(p.notes.empty()) << c.args.back();
            continue;
        }
        // Exactly one note even when --language is given twice: for "xx1" then "e" the last value
        // wins and the note is about 'e' alone. The assert also guards the notes[0] below.
        ASSERT_EQ(p.notes.size(), 1u) << c.args.back();
        EXPECT_NE(p.notes[0].find(c.note), std::string::npos) << p.notes[0];
    }
}

}  // namespace
