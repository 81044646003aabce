// The silent backend for headless runs: accepts every call and plays nothing. The front traces the
// calls, so nothing is recorded here beyond an error naming a sound file that does not exist (once
// per run), as a real backend would; effects still get distinct ids as with a real backend.
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/platform/FileUtils.h"

namespace engine {
namespace {
class NullAudioBackend final : public AudioBackend {
  public:
    void playMusic(const std::string& path, bool) override {
        if (!files::isFileExist(path))
            logErrorOnce("music " + path, "audio: cannot open music %s: file not found", path.c_str());
    }
    void resumeMusic() override {}
    void setMusicVolume(float) override {}
    void setEffectsVolume(float) override {}
    unsigned playEffect(const std::string& path, bool, float, float, float) override {
        if (!files::isFileExist(path)) {
            logErrorOnce("sound " + path, "audio: cannot open sound %s: file not found", path.c_str());
            return 0;
        }
        return ++lastId_;
    }
    void stopEffect(unsigned) override {}
    void stopAllEffects() override {}

  private:
    unsigned lastId_ = 0;
};
}  // namespace

std::unique_ptr<AudioBackend> createNullAudioBackend() {
    return std::make_unique<NullAudioBackend>();
}

}  // namespace engine
