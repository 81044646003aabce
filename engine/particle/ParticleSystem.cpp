// Particle systems: the property-list loader (pugixml, embedded base64 + gzip textures through zlib),
// the per-frame simulation of gravity and radius emitters, and the batched quad drawing.
// Only XML property lists are read; binary plists count as malformed files.
#include "engine/particle/ParticleSystem.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <pugixml.hpp>
#include <unordered_map>

#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/Sprite.h"
#include "engine/core/Trace.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Random.h"
#include "engine/render/ImageHeader.h"

namespace engine {

// Everything a particle file says, read once per file.
struct ParticleConfig {
    // The values match the file's emitterType numbers, since configFromValues() compares that
    // integer with Radius directly. Any other number falls back to Gravity.
    enum class Mode { Gravity = 0, Radius = 1 };
    int maxParticles = 0;
    float duration = 0;
    // Not a key of the file: configFromValues() derives it from maxParticles and life.
    float emissionRate = 0;  // particles per second
    Mode mode = Mode::Gravity;
    // Throughout this struct a variance is a half-width: emitParticle() adds the variance times a
    // random number in [-1, 1], so an angle of 90 with a variance of 10 gives 80 to 100. Angles
    // are in degrees.
    float angle = 0, angleVariance = 0;
    float life = 0, lifeVariance = 0;
    float startSize = 0, startSizeVariance = 0, finishSize = 0, finishSizeVariance = 0;
    Color4F startColor, startColorVariance, finishColor, finishColorVariance;
    Vec2 positionVariance;
    float rotationStart = 0, rotationStartVariance = 0, rotationEnd = 0, rotationEndVariance = 0;
    // Gravity mode.
    Vec2 gravity;
    float speed = 0, speedVariance = 0;
    float radialAccel = 0, radialAccelVariance = 0, tangentialAccel = 0, tangentialAccelVariance = 0;
    // Radius mode.
    float maxRadius = 0, maxRadiusVariance = 0, minRadius = 0;
    // Degrees per second here; emitParticle() converts to radians.
    float rotatePerSecond = 0, rotatePerSecondVariance = 0;
    int blendSource = 0, blendDestination = 0;
    std::string textureFileName;
    std::string textureImageData;  // base64 of the gzip-compressed image, possibly empty
};

// Only the destination factor decides. Whatever is not gl::kOne, including the 0 that a missing
// key reads as, gives ordinary alpha blending.
render::BlendMode blendModeForGL(int /*source*/, int destination) {
    return destination == gl::kOne ? render::BlendMode::Additive : render::BlendMode::Alpha;
}

namespace {

// A "finishParticleSize" of -1: the particle keeps its start size.
constexpr float kSizeSameAsStart = -1.0f;
// Guards against absurd files: more particles than any effect needs, or a huge inflated image.
constexpr int kMaxParticlesLimit = 10000;
// Upper bound of the small integer keys (emitter type, GL blend factors).
constexpr int kMaxGLEnum = 0xFFFF;
// 32 MiB. inflateAny() tests it before growing its output, so a small compressed blob cannot
// expand without bound.
constexpr size_t kMaxImageBytes = 32u << 20;
constexpr size_t kInflateChunk = 64u << 10;
// Window bits for inflateInit2: 15-bit window, +32 detects a gzip or zlib header by itself.
constexpr int kInflateWindowBitsAutoHeader = 15 + 32;
constexpr float kDegreesToRadians = 3.14159265358979323846f / 180.0f;
constexpr int kVerticesPerQuad = 4;
// Two triangles sharing the diagonal from corner 0 to corner 2. The numbers rely on the order in
// which draw() pushes the corners: bottom left, bottom right, top right, top left.
constexpr std::array<int, 6> kQuadIndices = {0, 1, 2, 0, 2, 3};

// Uniform in [-1, 1].
float randomMinus1To1() {
    // The division is done in double because a float cannot hold every 32-bit integer. A draw of 0
    // gives -1 and the largest draw gives 1, so both ends are reachable.
    return static_cast<float>(static_cast<double>(arc4random()) /
                                  static_cast<double>(std::numeric_limits<uint32_t>::max()) * 2.0 -
                              1.0);
}

float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

// ---- Property list ----

using PlistValues = std::unordered_map<std::string, std::string>;

// The top-level dictionary's scalars as text; nested containers and data are skipped.
bool readPlistDict(const std::string& text, PlistValues& values, std::string& error) {
    pugi::xml_document doc;
    pugi::xml_parse_result parsed = doc.load_buffer(text.data(), text.size());
    if (!parsed) {
        error = std::string("malformed XML (") + parsed.description() + " at offset " +
                std::to_string(parsed.offset) + ")";
        return false;
    }
    // pugixml returns a null node for a missing child and accepts further calls on it, so the
    // single test below covers a missing plist as well as a missing dict.
    pugi::xml_node dict = doc.child("plist").child("dict");
    if (!dict) {
        error = "not a property list with a dictionary";
        return false;
    }
    // Keys and values are siblings in a property list, so a key is remembered here until the next
    // element arrives as its value.
    std::string key;
    bool haveKey = false;
    for (pugi::xml_node node : dict.children()) {
        if (node.type() != pugi::node_element) continue;
        std::string tag = node.name();
        if (tag == "key") {
            key = node.child_value();
            haveKey = true;
            continue;
        }
        if (!haveKey) continue;  // a value without its key
        // The key is used up by whatever element follows, even a nested container or data that is
        // not stored. Otherwise the next stray scalar would be filed under the wrong key.
        haveKey = false;
        // Assignment by key means the last of several equal keys wins. Booleans become "1" and "0"
        // so that number() can read them like any other value.
        if (tag == "real" || tag == "integer" || tag == "string")
            values[key] = node.child_value();
        else if (tag == "true")
            values[key] = "1";
        else if (tag == "false")
            values[key] = "0";
    }
    return true;
}

// A missing or non-numeric value reads 0.
float number(const PlistValues& values, const char* key) {
    auto it = values.find(key);
    if (it == values.end()) return 0;
    const std::string& s = it->second;
    const char* begin = s.data();
    const char* end = s.data() + s.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(*begin))) ++begin;
    // std::from_chars accepts a minus sign but no plus sign, so "+5" would read as 0 without this
    // step.
    if (begin < end && *begin == '+') ++begin;
    float value = 0;
    auto [ptr, ec] = std::from_chars(begin, end, value);
    (void)ptr;
    // Text after the number is ignored, so "12px" reads 12. A value too large for a float, such as
    // "1e50", sets ec and reads 0, and the finite test turns "inf" and "nan" into 0 too.
    return ec == std::errc() && std::isfinite(value) ? value : 0.0f;
}

// A whole number, clamped to [low, high] before it is converted (a huge value is no crash).
int wholeNumber(const PlistValues& values, const char* key, int low, int high) {
    // Clamping comes first because converting a float outside the range of int is undefined.
    // Fractions are cut off: with the limits 0 and 10000, "12.9" gives 12, "-5" gives 0 and "1e9"
    // gives 10000.
    return static_cast<int>(
        std::clamp(number(values, key), static_cast<float>(low), static_cast<float>(high)));
}

// An absent key and an empty string both come back empty; textureFor() treats them alike.
std::string text(const PlistValues& values, const char* key) {
    auto it = values.find(key);
    return it == values.end() ? std::string() : it->second;
}

// The prefix is completed to one key per channel, for example "startColor" to "startColorRed". A
// missing channel reads 0, and for alpha that means fully transparent.
Color4F colour(const PlistValues& values, const std::string& prefix) {
    return {number(values, (prefix + "Red").c_str()), number(values, (prefix + "Green").c_str()),
            number(values, (prefix + "Blue").c_str()), number(values, (prefix + "Alpha").c_str())};
}

// This step cannot fail: absent or unusable numbers become 0. A file without maxParticles or
// particleLifespan therefore loads, but its emission rate is 0 and it emits nothing.
ParticleConfig configFromValues(const PlistValues& v) {
    ParticleConfig c;
    c.maxParticles = wholeNumber(v, "maxParticles", 0, kMaxParticlesLimit);
    c.duration = number(v, "duration");
    c.angle = number(v, "angle");
    c.angleVariance = number(v, "angleVariance");
    c.mode = wholeNumber(v, "emitterType", 0, kMaxGLEnum) == static_cast<int>(ParticleConfig::Mode::Radius)
                 ? ParticleConfig::Mode::Radius
                 : ParticleConfig::Mode::Gravity;
    c.gravity = {number(v, "gravityx"), number(v, "gravityy")};
    c.speed = number(v, "speed");
    c.speedVariance = number(v, "speedVariance");
    c.radialAccel = number(v, "radialAcceleration");
    c.radialAccelVariance = number(v, "radialAccelVariance");
    c.tangentialAccel = number(v, "tangentialAcceleration");
    c.tangentialAccelVariance = number(v, "tangentialAccelVariance");
    c.maxRadius = number(v, "maxRadius");
    c.maxRadiusVariance = number(v, "maxRadiusVariance");
    c.minRadius = number(v, "minRadius");
    c.rotatePerSecond = number(v, "rotatePerSecond");
    c.rotatePerSecondVariance = number(v, "rotatePerSecondVariance");
    c.life = number(v, "particleLifespan");
    c.lifeVariance = number(v, "particleLifespanVariance");
    c.startSize = number(v, "startParticleSize");
    c.startSizeVariance = number(v, "startParticleSizeVariance");
    // A missing key reads 0, which makes particles shrink to nothing; only an explicit -1 selects
    // kSizeSameAsStart.
    c.finishSize = number(v, "finishParticleSize");
    c.finishSizeVariance = number(v, "finishParticleSizeVariance");
    c.startColor = colour(v, "startColor");
    c.startColorVariance = colour(v, "startColorVariance");
    c.finishColor = colour(v, "finishColor");
    c.finishColorVariance = colour(v, "finishColorVariance");
    c.positionVariance = {number(v, "sourcePositionVariancex"), number(v, "sourcePositionVariancey")};
    c.rotationStart = number(v, "rotationStart");
    c.rotationStartVariance = number(v, "rotationStartVariance");
    c.rotationEnd = number(v, "rotationEnd");
    c.rotationEndVariance = number(v, "rotationEndVariance");
    c.blendSource = wholeNumber(v, "blendFuncSource", 0, kMaxGLEnum);
    c.blendDestination = wholeNumber(v, "blendFuncDestination", 0, kMaxGLEnum);
    c.textureFileName = text(v, "textureFileName");
    c.textureImageData = text(v, "textureImageData");
    // This rate keeps the system near its maximum: 200 particles living 2 seconds need 100 births
    // per second. It uses the clamped maxParticles, so it has to come after that assignment. A
    // life of 0 or less gives rate 0, which update() takes as no emission.
    c.emissionRate = c.life > 0 ? static_cast<float>(c.maxParticles) / c.life : 0.0f;
    return c;
}

// ---- Embedded texture ----

int base64Value(char ch) {
    if (ch >= 'A' && ch <= 'Z') return ch - 'A';
    if (ch >= 'a' && ch <= 'z') return ch - 'a' + 26;
    if (ch >= '0' && ch <= '9') return ch - '0' + 52;
    if (ch == '+') return 62;
    if (ch == '/') return 63;
    return -1;
}

// Whitespace is skipped and decoding ends at the first '='.
bool decodeBase64(const std::string& in, std::vector<uint8_t>& out) {
    // Holds the bits read so far; only the lowest bitCount of them are still waiting for output.
    // Older bits are shifted out of the top, which is well defined for an unsigned type.
    uint32_t bits = 0;
    int bitCount = 0;
    for (char ch : in) {
        if (std::isspace(static_cast<unsigned char>(ch))) continue;
        if (ch == '=') break;
        int value = base64Value(ch);
        if (value < 0) return false;
        bits = (bits << 6) | static_cast<uint32_t>(value);
        bitCount += 6;
        // Fewer than 8 bits wait before each character, so one character completes at most one
        // byte. For "TW" the values 19 and 22 make 19 * 64 + 22 = 1238; shifted right by 4 that is
        // 77, the letter M, and 4 bits stay for the next byte.
        if (bitCount >= 8) {
            bitCount -= 8;
            out.push_back(static_cast<uint8_t>((bits >> bitCount) & 0xFF));
        }
    }
    // Leftover bits that do not fill a byte are dropped. Input that yields no byte at all counts
    // as a failure.
    return !out.empty();
}

bool inflateAny(const std::vector<uint8_t>& in, std::vector<uint8_t>& out) {
    // Zero initialisation leaves the allocator hooks null, which tells zlib to use its own.
    z_stream stream{};
    if (inflateInit2(&stream, kInflateWindowBitsAutoHeader) != Z_OK) return false;
    // The cast only satisfies zlib's non-const pointer type; inflate() reads the input without
    // changing it.
    stream.next_in = const_cast<Bytef*>(in.data());
    stream.avail_in = static_cast<uInt>(in.size());
    int status = Z_OK;
    // Z_OK means there is more to do. Truncated input ends the loop as well, because inflate()
    // reports Z_BUF_ERROR once it can make no progress.
    while (status == Z_OK) {
        // Leaving here keeps the status at Z_OK, so the final test reports failure instead of
        // handing out a cut-off image.
        if (out.size() >= kMaxImageBytes) break;
        size_t used = out.size();
        out.resize(used + kInflateChunk);
        // Set anew in each round, since the resize above may have moved the buffer.
        stream.next_out = out.data() + used;
        stream.avail_out = static_cast<uInt>(kInflateChunk);
        status = inflate(&stream, Z_NO_FLUSH);
        // Trims the chunk to what was written: with 65536 bytes used and 1000 more produced,
        // avail_out is 64536 and the size becomes 66536.
        out.resize(used + (kInflateChunk - stream.avail_out));
    }
    inflateEnd(&stream);
    return status == Z_STREAM_END && !out.empty();
}

// ---- Cache ----

struct CacheEntry {
    // Shared with the systems made from it; being const, it can serve many of them at once.
    std::shared_ptr<const ParticleConfig> config;
    // The embedded image's texture, valid only for the renderer it was made on; when it could not be
    // made there, why (so that a broken image is decoded, and named, once).
    render::TexturePtr embeddedTexture;
    std::string embeddedTextureError;
    const render::Renderer* embeddedTextureRenderer = nullptr;
};

// Keyed by the full path. Elements of an unordered_map stay where they are when others are
// inserted, which is why loadConfig() can hand out pointers into it.
std::unordered_map<std::string, CacheEntry>& configCache() {
    static std::unordered_map<std::string, CacheEntry> cache;
    return cache;
}

// Failures are not cached, so a file fixed during a run is picked up next time.
CacheEntry* loadConfig(const std::string& path, std::string& error) {
    auto& cache = configCache();
    auto it = cache.find(path);
    if (it != cache.end()) return &it->second;
    // Tested apart from reading so that the error tells an absent file from an unreadable one.
    if (!files::isFileExist(path)) {
        error = "file not found (" + path + ")";
        return nullptr;
    }
    std::string contents;
    if (!files::readFile(path, contents)) {
        error = "cannot read " + path;
        return nullptr;
    }
    PlistValues values;
    if (!readPlistDict(contents, values, error)) return nullptr;
    CacheEntry entry;
    entry.config = std::make_shared<const ParticleConfig>(configFromValues(values));
    return &cache.emplace(path, std::move(entry)).first->second;
}

// Keeps the trailing slash so that a file name can be appended directly: "fx/fire.plist" gives
// "fx/", and a bare "fire.plist" gives an empty string.
std::string folderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The texture of the file's embedded image (base64 of gzip or zlib data), or null and why not.
render::TexturePtr embeddedTexture(const ParticleConfig& config, render::Renderer* renderer,
                                   const std::string& plistName, std::string& error) {
    std::vector<uint8_t> compressed;
    if (!decodeBase64(config.textureImageData, compressed)) {
        error = "textureImageData is not valid base64";
        return nullptr;
    }
    std::vector<uint8_t> image;
    if (!inflateAny(compressed, image)) {
        error = "textureImageData is not valid gzip data";
        return nullptr;
    }
    // Checked on the still encoded image, before the renderer is asked to decode it.
    if (!render::imageSizeAllowed(image.data(), image.size(), plistName)) {
        error = "textureImageData is too large an image";
        return nullptr;
    }
    render::TexturePtr texture = renderer->loadTextureFromMemory(image.data(), image.size(), plistName);
    if (!texture) error = "textureImageData is not a readable image";
    return texture;
}

// The named texture file (next to the particle file, else in the assets) or, when it is absent or
// unreadable, the embedded image.
render::TexturePtr textureFor(CacheEntry& entry, const std::string& plistPath, const std::string& plistName,
                              std::string& error) {
    const ParticleConfig& config = *entry.config;
    const std::string& fileName = config.textureFileName;
    if (!fileName.empty()) {
        // A name that starts with a slash is taken as a full path; any other is tried in the
        // particle file's own folder first.
        std::string besidePlist = fileName.front() == '/' ? fileName : folderOf(plistPath) + fileName;
        for (const std::string& candidate : {besidePlist, files::fullPathForFilename(fileName)}) {
            if (!files::isFileExist(candidate)) continue;
            if (render::TexturePtr texture = TextureCache::getInstance().tryAddImage(candidate))
                return texture;
            // The first candidate that exists settles the search. If it cannot be loaded, the
            // embedded image is next, not the other candidate.
            break;
        }
    }
    if (config.textureImageData.empty()) {
        error = fileName.empty() ? "no textureFileName and no textureImageData"
                                 : "texture " + fileName + " not found and no textureImageData";
        return nullptr;
    }
    GLView* view = Director::getInstance()->getOpenGLView();
    render::Renderer* renderer = view ? view->renderer() : nullptr;
    if (!renderer) {
        error = "no view to create its texture on";
        return nullptr;
    }
    // An attempt was already made on this renderer. Its outcome is repeated, whether that is a
    // texture or null with its reason.
    if (entry.embeddedTextureRenderer == renderer) {
        error = entry.embeddedTextureError;
        return entry.embeddedTexture;
    }
    // Recorded whatever the outcome, so a failed attempt is remembered too. A different renderer
    // leads to a new attempt.
    entry.embeddedTextureRenderer = renderer;
    entry.embeddedTexture = embeddedTexture(config, renderer, plistName, entry.embeddedTextureError);
    error = entry.embeddedTextureError;
    return entry.embeddedTexture;
}

}  // namespace

// ---- System ----

ParticleSystemQuad* ParticleSystemQuad::create(const std::string& plistName) {
    std::string path = files::fullPathForFilename(plistName);
    std::string error;
    render::TexturePtr texture;
    CacheEntry* entry = loadConfig(path, error);
    if (entry) texture = textureFor(*entry, path, plistName, error);
    // Covers both failures, because without an entry the texture was never set. The error text
    // then comes from whichever step failed.
    if (!texture) {
        // Every use of a missing file traces its particle-missing event; the error is written once.
        logErrorOnce("particle " + plistName + ": " + error, "cannot load particle file %s: %s",
                     plistName.c_str(), error.c_str());
        trace::event("particle-missing", plistName);
        return nullptr;
    }
    auto* system = createAutoreleased<ParticleSystemQuad>();
    if (!system || !system->initWithConfig(entry->config, std::move(texture))) return nullptr;
    trace::event("particle", plistName);
    return system;
}

bool ParticleSystemQuad::initWithConfig(std::shared_ptr<const ParticleConfig> config,
                                        render::TexturePtr texture) {
    // The parameter is empty after the move, so the lines below must read config_.
    config_ = std::move(config);
    texture_ = std::move(texture);
    blend_ = blendModeForGL(config_->blendSource, config_->blendDestination);
    duration_ = config_->duration;
    // update() stops emitting at maxParticles, so this one allocation is enough for the system's
    // life.
    particles_.reserve(static_cast<size_t>(config_->maxParticles));
    return true;
}

void ParticleSystemQuad::onEnter() {
    Node::onEnter();
    // The name is the handle by which update() later unschedules itself; the two strings must stay
    // equal.
    schedule([this](float dt) { update(dt); }, "particle_update");
}

// Ends emission only: living particles go on moving and fading in update() until their time runs
// out. Clearing the counter drops any fraction of a birth still saved up.
void ParticleSystemQuad::stopSystem() {
    emitting_ = false;
    emitCounter_ = 0;
}

void ParticleSystemQuad::resetSystem() {
    emitting_ = true;
    elapsed_ = 0;
    emitCounter_ = 0;
    particles_.clear();
}

void ParticleSystemQuad::emitParticle() {
    const ParticleConfig& c = *config_;
    Particle p;
    // A variance larger than the life can make the sum negative, so it is held at 0; update()
    // removes such a particle in the same frame.
    p.timeToLive = std::max(0.0f, c.life + c.lifeVariance * randomMinus1To1());
    // Stored apart from the position because radius mode rebuilds the position from this offset on
    // every step.
    p.spawnOffset = {c.positionVariance.x * randomMinus1To1(), c.positionVariance.y * randomMinus1To1()};
    p.position = p.spawnOffset;

    // Each channel gets its own random draw. Clamping both end colours before the rates are
    // computed keeps the fade between two displayable colours.
    auto varied = [](const Color4F& base, const Color4F& variance) {
        return Color4F{clamp01(base.r + variance.r * randomMinus1To1()),
                       clamp01(base.g + variance.g * randomMinus1To1()),
                       clamp01(base.b + variance.b * randomMinus1To1()),
                       clamp01(base.a + variance.a * randomMinus1To1())};
    };
    Color4F start = varied(c.startColor, c.startColorVariance);
    Color4F finish = varied(c.finishColor, c.finishColorVariance);
    // A particle born dead changes nothing before it is removed.
    float perSecond = p.timeToLive > 0 ? 1.0f / p.timeToLive : 0.0f;
    p.color = start;
    // Rates per second that reach the finish colour just as the life ends: red going from 1 to 0
    // over 2 seconds changes by -0.5 per second.
    p.deltaColor = {(finish.r - start.r) * perSecond, (finish.g - start.g) * perSecond,
                    (finish.b - start.b) * perSecond, (finish.a - start.a) * perSecond};

    p.size = std::max(0.0f, c.startSize + c.startSizeVariance * randomMinus1To1());
    // The exact comparison works because -1 has an exact float value. Other negative sizes are not
    // special and are clamped to 0 unless the variance lifts them.
    if (c.finishSize != kSizeSameAsStart) {
        float finishSize = std::max(0.0f, c.finishSize + c.finishSizeVariance * randomMinus1To1());
        p.deltaSize = (finishSize - p.size) * perSecond;
    }
    p.rotation = c.rotationStart + c.rotationStartVariance * randomMinus1To1();
    float rotationEnd = c.rotationEnd + c.rotationEndVariance * randomMinus1To1();
    p.deltaRotation = (rotationEnd - p.rotation) * perSecond;

    float angle = (c.angle + c.angleVariance * randomMinus1To1()) * kDegreesToRadians;
    if (c.mode == ParticleConfig::Mode::Gravity) {
        float speed = c.speed + c.speedVariance * randomMinus1To1();
        // A velocity, not a unit vector: an angle of 90 degrees and a speed of 100 give about (0,
        // 100), straight up in node space.
        p.direction = Vec2(std::cos(angle), std::sin(angle)) * speed;
        p.radialAccel = c.radialAccel + c.radialAccelVariance * randomMinus1To1();
        p.tangentialAccel = c.tangentialAccel + c.tangentialAccelVariance * randomMinus1To1();
    } else {
        p.radius = c.maxRadius + c.maxRadiusVariance * randomMinus1To1();
        // Moves the particle from its varied maximum radius to minRadius over its life: from 100
        // to 20 in 2 seconds is -40 per second. With a larger minRadius it moves outwards.
        p.deltaRadius = (c.minRadius - p.radius) * perSecond;
        p.angle = angle;
        // Despite the member's name the stored value is in radians per second, and advance() adds
        // it to the angle without converting.
        p.degreesPerSecond =
            (c.rotatePerSecond + c.rotatePerSecondVariance * randomMinus1To1()) * kDegreesToRadians;
        // The minus signs put the particle opposite its angle: angle 0 and radius 50 place it at
        // (-50, 0) from its offset. advance() uses the same formula; if the two differed,
        // particles would jump on their first step.
        p.position = p.spawnOffset + Vec2(-std::cos(p.angle), -std::sin(p.angle)) * p.radius;
    }
    particles_.push_back(p);
}

void ParticleSystemQuad::advance(Particle& p, float dt) const {
    if (config_->mode == ParticleConfig::Mode::Gravity) {
        // Radial acceleration points away from the emitter origin, tangential at right angles to it.
        Vec2 radial;
        float length = std::hypot(p.position.x, p.position.y);
        // Exactly at the origin there is no outward direction, and dividing by the length would
        // give invalid coordinates.
        if (length > 0) radial = p.position * (1.0f / length);
        // The radial direction turned a quarter counter-clockwise: (1, 0) becomes (0, 1). A
        // negative tangentialAccel pushes clockwise.
        Vec2 tangential = Vec2(-radial.y, radial.x) * p.tangentialAccel;
        Vec2 acceleration = radial * p.radialAccel + tangential + config_->gravity;
        // The velocity changes first and the position then uses the new one. From rest, an
        // acceleration of -100 over 0.1 s gives a velocity of -10 and a move of -1; swapping the
        // lines would change every path.
        p.direction += acceleration * dt;
        p.position += p.direction * dt;
    } else {
        p.angle += p.degreesPerSecond * dt;
        p.radius += p.deltaRadius * dt;
        p.position = p.spawnOffset + Vec2(-std::cos(p.angle), -std::sin(p.angle)) * p.radius;
    }
    // Not clamped here; draw() clamps when it converts to bytes, so small rounding overshoots do
    // not show.
    p.color.r += p.deltaColor.r * dt;
    p.color.g += p.deltaColor.g * dt;
    p.color.b += p.deltaColor.b * dt;
    p.color.a += p.deltaColor.a * dt;
    p.size = std::max(0.0f, p.size + p.deltaSize * dt);
    p.rotation += p.deltaRotation * dt;
}

void ParticleSystemQuad::update(float dt) {
    const int maxParticles = config_->maxParticles;
    // The rate test also protects the division below.
    if (emitting_ && config_->emissionRate > 0) {
        const float interval = 1.0f / config_->emissionRate;
        // No time is saved up while the system is full; otherwise the first free places would be
        // filled by a burst.
        if (getParticleCount() < maxParticles) emitCounter_ += dt;
        // The remainder carries over between frames. At 100 births per second and 60 frames per
        // second, the first frame adds 0.0167 s, emits one and keeps 0.0067; the next reaches
        // 0.0233, emits two and keeps 0.0033.
        while (getParticleCount() < maxParticles && emitCounter_ > interval) {
            emitParticle();
            emitCounter_ -= interval;
        }
    }
    if (emitting_) {
        // Counted after emission, so the frame that passes the duration still emits its share
        // before the system stops.
        elapsed_ += dt;
        // Any negative duration runs forever, not only exactly kDurationInfinity.
        if (duration_ >= 0 && elapsed_ > duration_) stopSystem();
    }

    // Particles born above take part at once and age by the whole dt. The index advances only for
    // survivors, since a removal puts another particle in the same place.
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.timeToLive -= dt;
        if (p.timeToLive > 0) {
            advance(p, dt);
            ++i;
        } else {
            // Overwriting with the last particle avoids shifting the rest, at the price of their
            // order, which is also the drawing order. The reference is not used after pop_back(),
            // which may have removed its target.
            p = particles_.back();
            particles_.pop_back();
        }
    }

    if (autoRemoveOnFinish_ && !isActive() && parent_) {
        // This runs inside the scheduler's loop: keep the node alive until the frame's autorelease
        // drain, so neither this call nor the loop touches freed memory.
        unschedule("particle_update");
        retain();
        autorelease();
        removeFromParent();
    }
}

void ParticleSystemQuad::draw(const DrawContext& context, const AffineTransform& nodeToWorld) {
    if (!texture_ || !context.renderer || particles_.empty()) return;
    // Both transforms are combined once, so each corner needs a single application and the
    // vertices reach the renderer in output coordinates.
    const AffineTransform toOutput = nodeToWorld.then(context.designToOutput);
    const float opacity = opacity_ / 255.0f;
    // Clearing keeps the allocated capacity, so the buffers are reused from one frame to the next.
    vertices_.clear();
    indices_.clear();
    vertices_.reserve(particles_.size() * kVerticesPerQuad);
    indices_.reserve(particles_.size() * kQuadIndices.size());
    // Clamping before the conversion stops a value just above 1 from wrapping round to a dark
    // byte. Rounding is to the nearest: 0.5 gives 128.
    auto channel = [](float v) { return static_cast<uint8_t>(std::lround(clamp01(v) * 255.0f)); };
    for (const Particle& p : particles_) {
        if (p.size <= 0) continue;
        const float half = p.size / 2;
        // Clockwise in degrees on a y-up plane is a negative mathematical angle.
        const float radians = -p.rotation * kDegreesToRadians;
        const float cosR = std::cos(radians), sinR = std::sin(radians);
        // Turns the corner about the particle's centre, then moves it to the particle's position.
        // With a rotation of 90, cosR is 0 and sinR is -1, so the top right corner (half, half)
        // lands at (half, -half), a clockwise quarter turn.
        auto corner = [&](float x, float y) {
            return toOutput.apply({p.position.x + x * cosR - y * sinR, p.position.y + x * sinR + y * cosR});
        };
        // The node's opacity scales alpha only; the colour channels are not multiplied by it.
        const Color4B color{channel(p.color.r), channel(p.color.g), channel(p.color.b),
                            channel(p.color.a * opacity)};
        // Read before the four corners are pushed, so it is the index of this quad's first vertex:
        // the second quad starts at 4 and uses 4, 5, 6, 4, 6, 7.
        const int base = static_cast<int>(vertices_.size());
        // Texture rows run top-down; node space runs bottom-up.
        vertices_.push_back({corner(-half, -half), color, {0, 1}});
        vertices_.push_back({corner(half, -half), color, {1, 1}});
        vertices_.push_back({corner(half, half), color, {1, 0}});
        vertices_.push_back({corner(-half, half), color, {0, 0}});
        for (int index : kQuadIndices) indices_.push_back(base + index);
    }
    // Possible even with living particles, when all of them have shrunk to size 0.
    if (indices_.empty()) return;
    // One call draws the whole system, which works because its particles share one texture and one
    // blend mode.
    context.renderer->drawTriangles(texture_.get(), vertices_.data(), static_cast<int>(vertices_.size()),
                                    indices_.data(), static_cast<int>(indices_.size()), blend_);
}

}  // namespace engine
