// The audio front: resolves bare asset names, clamps volumes, keeps the music name and both volumes,
// traces every call and forwards it to the backend (the null one until another is set).
#include "engine/audio/Audio.h"

#include "engine/core/Trace.h"
#include "engine/platform/FileUtils.h"

namespace engine {
namespace {
constexpr float kMinVolume = 0.0f;
constexpr float kMaxVolume = 1.0f;
constexpr float kMinPan = -1.0f;
constexpr float kMaxPan = 1.0f;

// Like std::clamp, but a NaN lands on the low end instead of passing through.
float clampOrLow(float value, float low, float high) {
    if (!(value >= low)) return low;
    return value > high ? high : value;
}

const char* loopWord(bool loop) {
    return loop ? "loop" : "once";
}
}  // namespace

SimpleAudio& SimpleAudio::getInstance() {
    static SimpleAudio instance;
    return instance;
}

void SimpleAudio::setBackend(std::unique_ptr<AudioBackend> backend) {
    backend_ = backend ? std::move(backend) : createNullAudioBackend();
    playingLoops_.clear();  // the old backend's effects went with it
    // A new backend starts from the volumes the game already chose.
    backend_->setMusicVolume(musicVolume_);
    backend_->setEffectsVolume(effectsVolume_);
}

void SimpleAudio::playBackgroundMusic(const std::string& name, bool loop) {
    trace::event("music", name + " " + loopWord(loop));
    music_ = name;
    if (!backend_) setBackend(nullptr);
    backend_->playMusic(files::fullPathForFilename(name), loop);
}

void SimpleAudio::resumeBackgroundMusic() {
    trace::event("music-resume");
    if (!backend_) setBackend(nullptr);
    backend_->resumeMusic();
}

void SimpleAudio::setBackgroundMusicVolume(float volume) {
    musicVolume_ = clampOrLow(volume, kMinVolume, kMaxVolume);
    trace::event("music-volume", trace::num(musicVolume_));
    if (!backend_) setBackend(nullptr);
    backend_->setMusicVolume(musicVolume_);
}

void SimpleAudio::setEffectsVolume(float volume) {
    effectsVolume_ = clampOrLow(volume, kMinVolume, kMaxVolume);
    trace::event("effects-volume", trace::num(effectsVolume_));
    if (!backend_) setBackend(nullptr);
    backend_->setEffectsVolume(effectsVolume_);
}

unsigned SimpleAudio::playEffect(const std::string& name, bool loop, float pitch, float pan, float gain) {
    trace::event("effect", name + " " + loopWord(loop));
    if (!backend_) setBackend(nullptr);
    const unsigned id =
        backend_->playEffect(files::fullPathForFilename(name), loop, pitch, clampOrLow(pan, kMinPan, kMaxPan),
                             clampOrLow(gain, kMinVolume, kMaxVolume));
    if (loop && id != 0) playingLoops_[id] = name;
    return id;
}

void SimpleAudio::stopEffect(unsigned id) {
    auto it = playingLoops_.find(id);
    if (it == playingLoops_.end()) return;
    trace::event("effect-stop", it->second);
    playingLoops_.erase(it);
    backend_->stopEffect(id);
}

void SimpleAudio::stopAllEffects() {
    trace::event("effects-stop");
    playingLoops_.clear();
    if (!backend_) setBackend(nullptr);
    backend_->stopAllEffects();
}

}  // namespace engine
