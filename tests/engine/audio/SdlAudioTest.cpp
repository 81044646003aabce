// The SDL_mixer backend on the dummy audio driver: a generated WAV plays as effect and music, and a
// missing or broken file logs an error naming it without stopping anything.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// 16-bit mono PCM, a short sine tone.
void writeToneWav(const fs::path& path, int sampleRate = 22050, double seconds = 0.1) {
    const uint32_t samples = static_cast<uint32_t>(sampleRate * seconds);
    const uint32_t dataBytes = samples * 2;
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    u32(36 + dataBytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(sampleRate);
    u32(sampleRate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(dataBytes);
    for (uint32_t i = 0; i < samples; ++i)
        u16(static_cast<uint16_t>(static_cast<int16_t>(8000 * std::sin(i * 2 * M_PI * 440 / sampleRate))));
}

class SdlAudioTest : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        char tmpl[] = "/tmp/velmora-audio-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        tone = (dir / "tone.wav").string();
        writeToneWav(tone);
        trace::setSink([this](const std::string& line) { lines.push_back(line); });
        backend = createSdlAudioBackend();
        if (!backend) GTEST_SKIP() << "no audio device, even the dummy one";
    }
    void TearDown() override {
        backend.reset();
        trace::setSink({});
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    int errorsNaming(const std::string& path) const {
        int n = 0;
        for (const auto& line : lines)
            n += line.find(" error ") != std::string::npos && line.find(path) != std::string::npos;
        return n;
    }

    fs::path dir;
    std::string tone;
    std::unique_ptr<AudioBackend> backend;
    std::vector<std::string> lines;
};

TEST_F(SdlAudioTest, PlaysAGeneratedWavAsEffectAndMusic) {
    backend->setMusicVolume(0.5f);
    backend->setEffectsVolume(0.8f);
    for (float pan : {-1.0f, -0.3f, 0.0f, 0.6f, 1.0f})
        EXPECT_NE(backend->playEffect(tone, false, 1.0f, pan, 0.5f), 0u) << pan;
    // SDL_mixer has no pitch control: another pitch still plays, at the normal pitch.
    EXPECT_NE(backend->playEffect(tone, true, 1.5f, 0.0f, 1.0f), 0u);
    backend->setEffectsVolume(0.0f);
    backend->stopAllEffects();

    backend->playMusic(tone, false);
    backend->resumeMusic();
    backend->playMusic(tone, true);
    backend->resumeMusic();
    EXPECT_EQ(errorsNaming(tone), 0);
    for (const auto& line : lines) EXPECT_EQ(line.find(" error "), std::string::npos) << line;
}

TEST_F(SdlAudioTest, MoreLoopingEffectsThanChannelsAreRefusedQuietly) {
    int played = 0;
    for (int i = 0; i < 20; ++i) played += backend->playEffect(tone, true, 1.0f, 0.0f, 1.0f) != 0;
    EXPECT_GE(played, 1);
    EXPECT_LE(played, 16);
    backend->stopAllEffects();
    EXPECT_NE(backend->playEffect(tone, false, 1.0f, 0.0f, 1.0f), 0u);
}

// With every channel looping, stopping one loop by its id frees that channel and no other.
TEST_F(SdlAudioTest, StoppingOneLoopFreesItsChannelAlone) {
    std::vector<unsigned> ids;
    for (int i = 0; i < 20; ++i)
        if (unsigned id = backend->playEffect(tone, true, 1.0f, 0.0f, 1.0f)) ids.push_back(id);
    ASSERT_GE(ids.size(), 2u);
    backend->stopEffect(ids[1]);
    EXPECT_EQ(backend->playEffect(tone, true, 1.0f, 0.0f, 1.0f), ids[1]);
    EXPECT_EQ(backend->playEffect(tone, false, 1.0f, 0.0f, 1.0f), 0u);  // the other loops play on
    backend->stopAllEffects();
}

// Each failing file is named once per run however often the game asks for it (a button's click
// plays on every tap), and it is tried again each time, so a file that turns up later plays.
TEST_F(SdlAudioTest, MissingOrBrokenFilesLogOneErrorNamingThem) {
    endErrorRun();
    const std::string missing = (dir / "no_such_sound.mp3").string();
    const std::string broken = (dir / "broken.wav").string();
    std::ofstream(broken, std::ios::binary) << "RIFF\x10\0\0\0WAVEjunkjunkjunk";

    for (int use = 0; use < 3; ++use) {
        EXPECT_EQ(backend->playEffect(missing, false, 1.0f, 0.0f, 1.0f), 0u);
        EXPECT_EQ(backend->playEffect(broken, false, 1.0f, 0.0f, 1.0f), 0u);
        backend->playMusic(missing, true);
        backend->resumeMusic();  // nothing loaded: nothing to resume
        backend->playMusic(broken, true);
    }
    EXPECT_EQ(errorsNaming(missing), 2);  // as a sound and as music
    EXPECT_EQ(errorsNaming(broken), 2);

    // The player keeps working afterwards, and a file put in place is played.
    EXPECT_NE(backend->playEffect(tone, false, 1.0f, 0.0f, 1.0f), 0u);
    backend->playMusic(tone, true);
    fs::copy_file(tone, missing);
    EXPECT_NE(backend->playEffect(missing, false, 1.0f, 0.0f, 1.0f), 0u);
}

}  // namespace
}  // namespace engine
