// The silent backend for headless runs: accepts every call and plays nothing. The front traces the
// calls, so nothing is recorded here; effects still get distinct ids as with a real backend.
#include "engine/audio/Audio.h"

namespace engine {
namespace {
class NullAudioBackend final : public AudioBackend {
  public:
    void playMusic(const std::string&, bool) override {}
    void resumeMusic() override {}
    void setMusicVolume(float) override {}
    void setEffectsVolume(float) override {}
    unsigned playEffect(const std::string&, bool, float, float, float) override { return ++lastId_; }
    void stopAllEffects() override {}

  private:
    unsigned lastId_ = 0;
};
}  // namespace

std::unique_ptr<AudioBackend> createNullAudioBackend() {
    return std::make_unique<NullAudioBackend>();
}

}  // namespace engine
