// SDL_mixer backend: one Mix_Music for the background music and a cache of Mix_Chunk effects on 16
// channels. SDL_mixer cannot change pitch, so every effect plays at its normal pitch whatever is asked.
// Effect volume per channel = effects volume x the gain the effect was started with.
#include <SDL.h>
#include <SDL_mixer.h>
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <unordered_map>

#include "engine/audio/Audio.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

constexpr int kFrequency = 44100;
constexpr int kOutputChannels = 2;
constexpr int kChunkSamples = 1024;
constexpr int kMixChannels = 16;
constexpr int kLoopForever = -1;
constexpr int kMusicOnce = 1;
constexpr int kEffectOnce = 0;
constexpr int kFullPan = 255;

int mixVolume(float volume) {
    return static_cast<int>(std::lround(volume * MIX_MAX_VOLUME));
}

class SdlAudioBackend final : public AudioBackend {
  public:
    SdlAudioBackend() { channelGain_.fill(1.0f); }

    ~SdlAudioBackend() override {
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        if (music_) Mix_FreeMusic(music_);
        for (auto& [path, chunk] : chunks_) Mix_FreeChunk(chunk);
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    void playMusic(const std::string& path, bool loop) override {
        Mix_HaltMusic();
        if (music_) Mix_FreeMusic(music_);
        music_ = Mix_LoadMUS(path.c_str());
        musicLoops_ = loop ? kLoopForever : kMusicOnce;
        if (!music_) {
            logErrorOnce("music " + path, "audio: cannot open music %s: %s", path.c_str(), Mix_GetError());
            return;
        }
        startMusic(path);
        musicPath_ = path;
    }

    void resumeMusic() override {
        if (!music_) return;
        if (Mix_PausedMusic()) {
            Mix_ResumeMusic();
        } else if (!Mix_PlayingMusic()) {
            startMusic(musicPath_);
        }
    }

    void setMusicVolume(float volume) override {
        musicVolume_ = volume;
        Mix_VolumeMusic(mixVolume(volume));
    }

    void setEffectsVolume(float volume) override {
        effectsVolume_ = volume;
        for (int channel = 0; channel < kMixChannels; ++channel)
            Mix_Volume(channel, mixVolume(effectsVolume_ * channelGain_[channel]));
    }

    unsigned playEffect(const std::string& path, bool loop, float /*pitch*/, float pan, float gain) override {
        Mix_Chunk* chunk = loadChunk(path);
        if (!chunk) return 0;
        int channel = Mix_GroupAvailable(-1);
        if (channel < 0 || channel >= kMixChannels) {
            log("audio: all %d channels busy; %s not played", kMixChannels, path.c_str());
            return 0;
        }
        // Volume and panning go on before the channel starts, so no sample plays with old settings.
        channelGain_[channel] = gain;
        Mix_Volume(channel, mixVolume(effectsVolume_ * gain));
        Mix_SetPanning(channel, panLeft(pan), panRight(pan));
        if (Mix_PlayChannel(channel, chunk, loop ? kLoopForever : kEffectOnce) < 0) {
            logErrorOnce("play " + path, "audio: cannot play %s: %s", path.c_str(), Mix_GetError());
            return 0;
        }
        return static_cast<unsigned>(channel) + 1;
    }

    // Ids are channel + 1; a looping effect holds its channel until it is stopped.
    void stopEffect(unsigned id) override {
        if (id >= 1 && id <= kMixChannels) Mix_HaltChannel(static_cast<int>(id) - 1);
    }

    void stopAllEffects() override { Mix_HaltChannel(-1); }

  private:
    void startMusic(const std::string& path) {
        if (Mix_PlayMusic(music_, musicLoops_) != 0) {
            logErrorOnce("play music " + path, "audio: cannot play music %s: %s", path.c_str(),
                         Mix_GetError());
            return;
        }
        Mix_VolumeMusic(mixVolume(musicVolume_));
    }

    Mix_Chunk* loadChunk(const std::string& path) {
        auto it = chunks_.find(path);
        if (it != chunks_.end()) return it->second;
        SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
        if (!file) {
            logErrorOnce("sound " + path, "audio: cannot open sound %s: %s", path.c_str(), SDL_GetError());
            return nullptr;
        }
        Mix_Chunk* chunk = Mix_LoadWAV_RW(file, 1);
        if (!chunk) {
            // Not cached: a file that appears later (or is fixed) plays on the next call.
            logErrorOnce("sound " + path, "audio: cannot open sound %s: %s", path.c_str(), Mix_GetError());
            return nullptr;
        }
        chunks_.emplace(path, chunk);
        return chunk;
    }

    // pan -1 = left only, 0 = both full, 1 = right only; 255 on both sides switches panning off.
    static Uint8 panLeft(float pan) {
        return static_cast<Uint8>(pan <= 0 ? kFullPan : std::lround(kFullPan * (1.0f - pan)));
    }
    static Uint8 panRight(float pan) {
        return static_cast<Uint8>(pan >= 0 ? kFullPan : std::lround(kFullPan * (1.0f + pan)));
    }

    Mix_Music* music_ = nullptr;
    std::string musicPath_;
    int musicLoops_ = kLoopForever;
    float musicVolume_ = 1.0f;
    float effectsVolume_ = 1.0f;
    std::array<float, kMixChannels> channelGain_{};
    std::unordered_map<std::string, Mix_Chunk*> chunks_;
};

// Keeps what the audio libraries print on stderr themselves (ALSA, PulseAudio and JACK probing
// for devices) out of the terminal while it lives, unless the log is on stderr anyway.
class QuietStderr {
  public:
    QuietStderr() {
        if (isLogToStderr()) return;
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        const int sink = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ < 0 || sink < 0 || dup2(sink, STDERR_FILENO) < 0) restore();
        if (sink >= 0) close(sink);
    }
    ~QuietStderr() { restore(); }

  private:
    void restore() {
        if (saved_ < 0) return;
        std::fflush(stderr);
        dup2(saved_, STDERR_FILENO);
        close(saved_);
        saved_ = -1;
    }
    int saved_ = -1;
};

}  // namespace

std::unique_ptr<AudioBackend> createSdlAudioBackend() {
    std::string problem;
    {
        QuietStderr quiet;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            problem = SDL_GetError();
        } else {
            // MP3 support is optional: without it .mp3 files fail to load one by one, each with its error.
            Mix_Init(MIX_INIT_MP3);
            if (Mix_OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, kOutputChannels, kChunkSamples) != 0) {
                problem = Mix_GetError();
                Mix_Quit();
                SDL_QuitSubSystem(SDL_INIT_AUDIO);
            }
        }
    }
    if (!problem.empty()) {
        logError("audio: no audio device (%s); the game runs without sound", problem.c_str());
        return nullptr;
    }
    Mix_AllocateChannels(kMixChannels);
    return std::make_unique<SdlAudioBackend>();
}

}  // namespace engine
