// Emitter presets. Praise bursts run about a second (hearts, stars, confetti), the completion
// effect swirls in radius mode, the spa's shower and steam emit for ever (duration -1).
#include "tools/assetgen/Particles.h"

#include <cstdio>
#include <string_view>
#include <utility>
#include <vector>

#include "tools/assetgen/Vocabulary.h"

namespace assetgen {
namespace {

// Turns a named emitter preset into the XML text of a particle property list. A constant table
// holds one row of settings per effect, and both the name check and the writer find their row
// through the same lookup, so a name that passes the check is one the writer can use. The writer
// formats the numbers as text, then appends integers, reals and the texture keys to one string in
// a fixed order. The table is constant and nothing is kept between calls, so equal arguments give
// equal text.
constexpr int kGravityMode = 0;
// The mode decides which columns matter: the gravity rows leave the radius and rotatePerSecond
// columns at 0, and the one radius row leaves gravity, speed and both accelerations at 0.
constexpr int kRadiusMode = 1;
constexpr int kBlendSrcAlpha = 770;          // GL_SRC_ALPHA
constexpr int kBlendOne = 1;                 // GL_ONE: additive glow
constexpr int kBlendOneMinusSrcAlpha = 771;  // GL_ONE_MINUS_SRC_ALPHA: plain alpha

// Channels are fractions from 0 to 1, unlike the 0 to 255 of Rgba. The same struct also holds
// variances, where 0 means no spread in that channel.
struct Colour4 {
    double r, g, b, a;
};

// The rows of kPresets are filled by position, so the order of these members is the order of the
// columns. Two neighbouring doubles can be swapped without a compile error, so a member that moves
// here must move in each row too.
struct Preset {
    std::string_view name;
    int maxParticles;
    double duration, angle, angleVariance;
    int emitterType;
    double gravityX, gravityY, speed, speedVariance;
    double radialAcceleration, radialAccelVariance, tangentialAcceleration, tangentialAccelVariance;
    double maxRadius, maxRadiusVariance, minRadius, rotatePerSecond, rotatePerSecondVariance;
    double lifespan, lifespanVariance;
    double startSize, startSizeVariance, finishSize, finishSizeVariance;
    Colour4 startColour, startColourVariance, finishColour, finishColourVariance;
    double sourceVarianceX, sourceVarianceY;
    double rotationStart, rotationStartVariance, rotationEnd, rotationEndVariance;
    int blendSource, blendDestination;
};

// clang-format off
constexpr Preset kPresets[] = {
    // name        max  dur   angle var  type          gx    gy    speed var  radA  var  tanA var   maxR var minR rps var  life var  size var end var
    {"hearts",      60, 1.0,  90, 70,  kGravityMode,   0, -250,  260,  80,    0,   0,    0,   0,    0,   0,  0,   0,  0, 1.0, 0.3,  44, 12, 16, 6,
     {1.0, 0.35, 0.6, 1.0}, {0.0, 0.2, 0.2, 0.0}, {1.0, 0.2, 0.4, 0.0}, {0.0, 0.1, 0.1, 0.0},
     60, 20,  0, 20, 0, 30, kBlendSrcAlpha, kBlendOne},
    {"stars",       70, 1.0,  90, 180, kGravityMode,   0,    0,  300,  90, -150,  40,   0,  60,    0,   0,  0,   0,  0, 0.9, 0.3,  40, 10, 10, 5,
     {1.0, 0.85, 0.3, 1.0}, {0.0, 0.15, 0.3, 0.0}, {1.0, 0.6, 0.2, 0.0}, {0.0, 0.2, 0.2, 0.0},
     20, 20,  0, 180, 360, 90, kBlendSrcAlpha, kBlendOne},
    {"confetti",    90, 1.2,  90, 50,  kGravityMode,   0, -500,  420, 120,    0,   0,    0,  80,    0,   0,  0,   0,  0, 1.3, 0.4,  26,  8, 20, 6,
     {0.8, 0.5, 0.7, 1.0}, {0.2, 0.5, 0.3, 0.0}, {0.8, 0.5, 0.7, 0.0}, {0.2, 0.5, 0.3, 0.0},
     120, 10, 0, 180, 540, 180, kBlendSrcAlpha, kBlendOneMinusSrcAlpha},
    {"swirl",      120, 1.5,   0, 360, kRadiusMode,    0,    0,    0,   0,    0,   0,    0,   0,  260,  40, 10, 240, 60, 1.2, 0.3,  36, 10,  6, 3,
     {1.0, 0.9, 0.4, 1.0}, {0.0, 0.1, 0.4, 0.0}, {1.0, 0.5, 0.9, 0.0}, {0.0, 0.2, 0.1, 0.0},
     0, 0,    0, 180, 360, 90, kBlendSrcAlpha, kBlendOne},
    {"puff",        24, 0.3,  90, 180, kGravityMode,   0, -120,  120,  40,    0,   0,    0,   0,    0,   0,  0,   0,  0, 0.5, 0.2,  18,  6,  4, 2,
     {0.45, 0.3, 0.2, 1.0}, {0.1, 0.1, 0.1, 0.0}, {0.6, 0.45, 0.35, 0.0}, {0.0, 0.0, 0.0, 0.0},
     10, 10,  0, 90, 180, 90, kBlendSrcAlpha, kBlendOneMinusSrcAlpha},
    {"shower",     160, -1.0, 270, 12, kGravityMode,   0, -600,  320,  60,    0,   0,    0,   0,    0,   0,  0,   0,  0, 0.6, 0.15, 18,  6, 10, 4,
     {0.55, 0.8, 1.0, 0.9}, {0.1, 0.1, 0.0, 0.1}, {0.4, 0.7, 1.0, 0.0}, {0.0, 0.0, 0.0, 0.0},
     30, 6,   0, 0, 0, 0, kBlendSrcAlpha, kBlendOneMinusSrcAlpha},
    {"steam",       80, -1.0,  90, 25, kGravityMode,  10,   30,   70,  25,    0,   0,    0,  10,    0,   0,  0,   0,  0, 2.0, 0.5,  60, 20, 150, 30,
     {1.0, 1.0, 1.0, 0.55}, {0.0, 0.0, 0.0, 0.1}, {1.0, 1.0, 1.0, 0.0}, {0.0, 0.0, 0.0, 0.0},
     40, 10,  0, 90, 90, 60, kBlendSrcAlpha, kBlendOneMinusSrcAlpha},
};
// clang-format on

const Preset* findPreset(std::string_view name) {
    // The pointer leads into the constant table and stays valid for the whole run. An unknown or
    // empty name gives null.
    for (const Preset& preset : kPresets)
        if (preset.name == name) return &preset;
    return nullptr;
}

// %g keeps six significant digits and drops trailing zeros: 1.0 becomes "1", 0.35 stays "0.35" and
// -1.0 becomes "-1". The longest such text is far shorter than the buffer.
std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// Each input character is looked at once, so the ampersand that begins a replacement is not
// escaped again. Quotes pass unchanged, which is enough for text between tags but not for an
// attribute value.
std::string xmlEscaped(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else
            out += c;
    }
    return out;
}

}  // namespace

bool isParticlePreset(std::string_view name) {
    return findPreset(name) != nullptr;
}

// The entry's "preset" option must name a row of the table, because the lookup result is
// dereferenced at once; isParticlePreset answers that question beforehand.
std::string particlePlist(const ManifestEntry& entry, const std::string& embeddedData) {
    const Preset& p = *findPreset(entry.option("preset"));
    // A vector keeps insertion order, so the keys come out in the order written here. They have
    // their own spelling, such as the small x in gravityx, and do not follow the member names.
    std::vector<std::pair<std::string, std::string>> reals = {
        {"duration", number(p.duration)},
        {"angle", number(p.angle)},
        {"angleVariance", number(p.angleVariance)},
        {"gravityx", number(p.gravityX)},
        {"gravityy", number(p.gravityY)},
        {"speed", number(p.speed)},
        {"speedVariance", number(p.speedVariance)},
        {"radialAcceleration", number(p.radialAcceleration)},
        {"radialAccelVariance", number(p.radialAccelVariance)},
        {"tangentialAcceleration", number(p.tangentialAcceleration)},
        {"tangentialAccelVariance", number(p.tangentialAccelVariance)},
        {"maxRadius", number(p.maxRadius)},
        {"maxRadiusVariance", number(p.maxRadiusVariance)},
        {"minRadius", number(p.minRadius)},
        {"rotatePerSecond", number(p.rotatePerSecond)},
        {"rotatePerSecondVariance", number(p.rotatePerSecondVariance)},
        {"particleLifespan", number(p.lifespan)},
        {"particleLifespanVariance", number(p.lifespanVariance)},
        {"startParticleSize", number(p.startSize)},
        {"startParticleSizeVariance", number(p.startSizeVariance)},
        {"finishParticleSize", number(p.finishSize)},
        {"finishParticleSizeVariance", number(p.finishSizeVariance)},
        {"sourcePositionVariancex", number(p.sourceVarianceX)},
        {"sourcePositionVariancey", number(p.sourceVarianceY)},
        {"rotationStart", number(p.rotationStart)},
        {"rotationStartVariance", number(p.rotationStartVariance)},
        {"rotationEnd", number(p.rotationEnd)},
        {"rotationEndVariance", number(p.rotationEndVariance)},
    };
    // Each prefix is joined with a channel name, so "startColor" and "Red" give "startColorRed".
    // Four colours with four channels add 16 reals to the 28 above.
    const std::pair<const char*, Colour4> colours[] = {
        {"startColor", p.startColour},
        {"startColorVariance", p.startColourVariance},
        {"finishColor", p.finishColour},
        {"finishColorVariance", p.finishColourVariance},
    };
    for (const auto& [prefix, c] : colours) {
        reals.emplace_back(std::string(prefix) + "Red", number(c.r));
        reals.emplace_back(std::string(prefix) + "Green", number(c.g));
        reals.emplace_back(std::string(prefix) + "Blue", number(c.b));
        reals.emplace_back(std::string(prefix) + "Alpha", number(c.a));
    }

    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n<dict>\n";
    // Appends straight to xml through the captured reference, so the order of the calls is the
    // order in the output.
    auto integer = [&xml](const char* key, int value) {
        xml += "\t<key>" + std::string(key) + "</key>\n\t<integer>" + std::to_string(value) + "</integer>\n";
    };
    integer("maxParticles", p.maxParticles);
    integer("emitterType", p.emitterType);
    integer("blendFuncSource", p.blendSource);
    integer("blendFuncDestination", p.blendDestination);
    for (const auto& [key, value] : reals) xml += "\t<key>" + key + "</key>\n\t<real>" + value + "</real>\n";
    // The texture name comes from the manifest and may hold characters that XML reserves, so it is
    // escaped. Base64 text has none of them, so embeddedData goes in as it is.
    xml += "\t<key>textureFileName</key>\n\t<string>" + xmlEscaped(entry.option("texture")) + "</string>\n";
    // Without inline data the key is left out altogether, not written empty; the file name is
    // written in both cases.
    if (!embeddedData.empty())
        xml += "\t<key>textureImageData</key>\n\t<string>" + embeddedData + "</string>\n";
    xml += "</dict>\n</plist>\n";
    return xml;
}

}  // namespace assetgen
