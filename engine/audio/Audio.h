// The simple audio player: one looping background music and any number of effects.
// Names are bare asset names. The front traces every call and keeps the volumes and the looping
// effects still playing; a backend plays (sdl/) or does nothing (null/, headless). Volumes are
// 0..1; defaults 1.0 for both.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>

namespace engine {

class AudioBackend {
  public:
    virtual ~AudioBackend() = default;
    // Paths are full paths; a file that cannot be opened plays nothing, with an error naming it
    // (once per run: the game may ask for the same sound on every tap).
    virtual void playMusic(const std::string& path, bool loop) = 0;
    virtual void resumeMusic() = 0;
    virtual void setMusicVolume(float volume) = 0;
    virtual void setEffectsVolume(float volume) = 0;
    // Returns the effect's id, 0 when nothing plays. A backend may hand out an id again once its
    // effect has ended; a looping effect keeps its id until it is stopped.
    virtual unsigned playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) = 0;
    // Stops the effect with this id (the front passes only ids of loops still playing).
    virtual void stopEffect(unsigned id) = 0;
    virtual void stopAllEffects() = 0;
};

// Backends (chosen in engine/Backends.cpp).
std::unique_ptr<AudioBackend> createSdlAudioBackend();   // null when no audio device can be opened
std::unique_ptr<AudioBackend> createNullAudioBackend();  // records nothing itself; the front traces

class SimpleAudio {
  public:
    static SimpleAudio& getInstance();
    // Takes ownership; the default backend is the null one.
    void setBackend(std::unique_ptr<AudioBackend> backend);

    void playBackgroundMusic(const std::string& name, bool loop);
    void resumeBackgroundMusic();
    void setBackgroundMusicVolume(float volume);
    void setEffectsVolume(float volume);
    unsigned playEffect(const std::string& name, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                        float gain = 1.0f);
    // Stops one looping effect by the id playEffect gave it and traces "effect-stop NAME". An id
    // of 0, of a one-shot effect or of a loop already stopped (here or by stopAllEffects) is
    // ignored, without a trace, so a stale id never cuts off another sound.
    void stopEffect(unsigned id);
    void stopAllEffects();

    float getBackgroundMusicVolume() const { return musicVolume_; }
    float getEffectsVolume() const { return effectsVolume_; }
    const std::string& currentMusic() const { return music_; }

  private:
    std::unique_ptr<AudioBackend> backend_;
    std::unordered_map<unsigned, std::string> playingLoops_;  // id -> name, until stopped
    std::string music_;
    float musicVolume_ = 1.0f;
    float effectsVolume_ = 1.0f;
};

}  // namespace engine
