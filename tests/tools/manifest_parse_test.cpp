// Manifest parser: a well-formed manifest of every asset type, and a table of malformed lines that
// must each be refused with the source name, the right line number and the fault.
#include <gtest/gtest.h>

#include <string>

#include "tools/assetgen/Manifest.h"

namespace assetgen {
namespace {

// Feeds in-memory manifest text to parseManifest and colour strings to parseColour, and compares
// what comes back with literal values. The first test walks one accepted manifest entry by entry,
// the second sets each row of a table among good lines and checks the error text, and the last
// calls parseColour directly. The tests share no state and can run in any order. Inside a test,
// ASSERT guards the steps that later lines depend on, and EXPECT lets the remaining checks carry
// on.
TEST(ManifestParse, ReadsEveryAssetType) {
    const std::string text =
        "# header comment\n"
        "\n"
        "tex.png | 16x8 | roundrect+star@2,1,4,4#ff000080 | #10203040 | A B | frame=3 labelat=4,5\n"
        "Name With Space.png | 4x4 | rect | #ffffff | -\n"
        "fx.plist | - | - | - | - | preset=stars texture=tex.png\n"
        "inline.plist | 8x8 | glow | #ffffff | - | preset=steam texture=not_listed.png\n"
        "beep.mp3 | 0.25s | chime | - | - | freq=440\n"
        "shot.wav | 0.1s | shutter | - | -\n"
        "Font Face.ttf | - | copy | - | - | source=/fonts/x.ttf\n";
    const ManifestParse parsed = parseManifest(text, "m.txt");
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    // Nine lines of text give seven entries. This is an ASSERT because the checks below index
    // entries 0 to 6.
    ASSERT_EQ(parsed.entries.size(), 7u);

    const ManifestEntry& image = parsed.entries[0];
    EXPECT_EQ(image.line, 3);
    EXPECT_EQ(image.kind, AssetKind::Image);
    EXPECT_EQ(image.width, 16);
    EXPECT_EQ(image.height, 8);
    ASSERT_EQ(image.shape.size(), 2u);
    EXPECT_EQ(image.shape[0].primitive, "roundrect");
    // A part written without '@' keeps an empty region instead of being given the canvas
    // rectangle.
    EXPECT_FALSE(image.shape[0].region.has_value());
    EXPECT_EQ(image.shape[1].region, (Region{2, 1, 4, 4}));
    // The part carries its own colour, separate from the colour column: ff000080 splits into 255,
    // 0, 0 and 0x80, which is 128.
    EXPECT_EQ(image.shape[1].colour, (Rgba{255, 0, 0, 128}));
    EXPECT_EQ(image.colour, (Rgba{0x10, 0x20, 0x30, 0x40}));
    EXPECT_EQ(image.label, "A B");
    // Options are kept as text. The parser checks that frame is a number but stores the string.
    EXPECT_EQ(image.option("frame"), "3");
    EXPECT_EQ(image.option("labelat"), "4,5");

    EXPECT_EQ(parsed.entries[1].name, "Name With Space.png");
    // A '-' in the label column means no label, so the dash itself must not end up in the entry.
    EXPECT_EQ(parsed.entries[1].label, "");
    // The two particle lines differ in the size column, '-' against 8x8, and embedsTexture has to
    // tell them apart.
    EXPECT_FALSE(parsed.entries[2].embedsTexture());
    EXPECT_TRUE(parsed.entries[3].embedsTexture());
    EXPECT_EQ(parsed.entries[3].option("texture"), "not_listed.png");
    EXPECT_EQ(parsed.entries[4].kind, AssetKind::Sound);
    // The value is what remains of 0.25s once the unit is cut off.
    EXPECT_DOUBLE_EQ(parsed.entries[4].durationSeconds, 0.25);
    EXPECT_EQ(parsed.entries[4].soundKind, "chime");
    EXPECT_EQ(parsed.entries[5].kind, AssetKind::Sound);
    EXPECT_EQ(parsed.entries[6].kind, AssetKind::Font);
    EXPECT_EQ(parsed.entries[6].option("source"), "/fonts/x.ttf");
}

// The line goes into the manifest as it stands. The fault is a fragment looked for in the message,
// so the wording around it can change without breaking the row.
struct MalformedCase {
    const char* line;
    const char* fault;
};

// The bad line is preceded by a comment, a blank line and a good line, so it is line 4.
TEST(ManifestMalformedLine, IsRefusedWithItsLineNumber) {
    // Parsing stops at the first fault, so a new row must be valid in everything checked before
    // the rule it aims at. The rows with missing.png and with the 8x8 particle pass every check on
    // their own line and fail only in the cross-check after the last line.
    const MalformedCase cases[] = {
        MalformedCase{"a.png | 10x10 | rect | #ffffff", "expected 5 or 6 columns"},
        MalformedCase{"a.png | 10x10 | rect | #ffffff | - | frame=1 | extra", "expected 5 or 6 columns"},
        MalformedCase{"a.gif | 10x10 | rect | #ffffff | -", "must be a bare file name"},
        MalformedCase{"dir/a.png | 10x10 | rect | #ffffff | -", "must be a bare file name"},
        MalformedCase{"ok.png | 10x10 | rect | #ffffff | -", "duplicate asset 'ok.png' (first on line 3)"},
        MalformedCase{"a.png | 10by10 | rect | #ffffff | -", "is not WIDTHxHEIGHT"},
        MalformedCase{"a.png | 0x10 | rect | #ffffff | -", "between 1 and 4096"},
        MalformedCase{"a.png | 10x10 | blob | #ffffff | -", "unknown shape 'blob'"},
        MalformedCase{"a.png | 10x10 | - | #ffffff | -", "shape column is empty"},
        MalformedCase{"a.png | 10x10 | rect@1,2,3 | #ffffff | -", "is not @x,y,w,h"},
        MalformedCase{"a.png | 10x10 | rect@1,2,0,3 | #ffffff | -", "has no area"},
        MalformedCase{"a.png | 10x10 | rect@50,0,5,5 | #ffffff | -", "lies outside the 10x10 canvas"},
        MalformedCase{"a.png | 10x10 | rect#12 | #ffffff | -", "of shape part"},
        MalformedCase{"a.png | 10x10 | rect | #12345 | -", "is not #rrggbb"},
        MalformedCase{"a.png | 10x10 | rect | #ffffff | ", "label column is empty"},
        MalformedCase{"a.png | 10x10 | rect | #ffffff | - | foo=1", "unknown option 'foo'"},
        MalformedCase{"a.png | 10x10 | rect | #ffffff | - | frame", "is not key=value"},
        MalformedCase{"a.png | 10x10 | rect | #ffffff | - | frame=x", "frame must be a whole number"},
        MalformedCase{"a.mp3 | 0.3 | chime | - | -", "is not SECONDSs"},
        MalformedCase{"a.mp3 | 99s | chime | - | -", "between 0.05s and 30s"},
        MalformedCase{"a.mp3 | 0.3s | trumpet | - | -", "unknown sound kind 'trumpet'"},
        MalformedCase{"a.wav | 0.3s | chime | #ffffff | -", "colour column must be '-'"},
        MalformedCase{"a.mp3 | 0.3s | chime | - | - | freq=5", "freq must be a frequency"},
        MalformedCase{"a.plist | - | - | - | - | texture=ok.png", "needs option preset"},
        MalformedCase{"a.plist | - | - | - | - | preset=fog texture=ok.png", "unknown particle preset 'fog'"},
        MalformedCase{"a.plist | - | - | - | - | preset=stars", "needs option texture"},
        MalformedCase{"a.plist | - | - | - | - | preset=stars texture=missing.png", "is not a listed image"},
        MalformedCase{"a.plist | 8x8 | glow | #ffffff | - | preset=stars texture=ok.png",
                      "is also a listed asset"},
        MalformedCase{"a.ttf | - | copy | - | -", "needs option source"},
        MalformedCase{"a.ttf | - | paint | - | - | source=/x.ttf", "shape column must be 'copy'"}};
    for (const MalformedCase& c : cases) {
        const std::string text = std::string("# comment\n\nok.png | 10x10 | rect | #ffffff | -\n") + c.line +
                                 "\n" + "after.png | 10x10 | rect | #ffffff | -\n";
        const ManifestParse parsed = parseManifest(text, "assets.txt");
        ASSERT_FALSE(parsed.ok()) << c.line;
        // Searching backwards from position 0 can match only at the very start, so this tests for
        // a prefix.
        EXPECT_EQ(parsed.error.rfind("assets.txt:4: ", 0), 0u) << parsed.error;
        EXPECT_NE(parsed.error.find(c.fault), std::string::npos) << parsed.error;
    }
}

TEST(ManifestParse, ColoursTakeSixOrEightHexDigits) {
    // Upper and lower case digits mix freely, and six digits leave alpha at 255.
    EXPECT_EQ(parseColour("#0a0B0c"), (Rgba{10, 11, 12, 255}));
    EXPECT_EQ(parseColour("#01020304"), (Rgba{1, 2, 3, 4}));
    EXPECT_FALSE(parseColour("0a0b0c").has_value());
    // The last pair is 0g: its first digit is valid, so this proves that both characters of a pair
    // must be used up.
    EXPECT_FALSE(parseColour("#0a0b0g").has_value());
    EXPECT_FALSE(parseColour("#0a0b0c0").has_value());
}

}  // namespace
}  // namespace assetgen
