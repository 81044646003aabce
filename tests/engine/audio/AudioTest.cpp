// The audio front: trace lines, kept state, clamping and what reaches the backend; the null backend
// as the default.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/platform/FileUtils.h"
#include "tests/support/EngineSession.h"

// Stand-in until the platform file module is linked in: a weak definition, so the real one replaces
// it. It keeps the one rule the front relies on: an absolute path comes back unchanged.
namespace engine::files {
__attribute__((weak)) std::string fullPathForFilename(const std::string& name) {
    return name.starts_with("/") ? name : "assets/" + name;
}
}  // namespace engine::files

namespace engine {
namespace {

struct Call {
    std::string what;
    std::string path;
    bool loop = false;
    float a = 0, b = 0, c = 0;
};

class RecordingAudio : public AudioBackend {
  public:
    explicit RecordingAudio(std::vector<Call>& calls) : calls_(calls) {}
    void playMusic(const std::string& path, bool loop) override {
        calls_.push_back({"music", path, loop, 0, 0, 0});
    }
    void resumeMusic() override { calls_.push_back({"resume", ""}); }
    void setMusicVolume(float v) override { calls_.push_back({"music-volume", "", false, v, 0, 0}); }
    void setEffectsVolume(float v) override { calls_.push_back({"effects-volume", "", false, v, 0, 0}); }
    unsigned playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) override {
        calls_.push_back({"effect", path, loop, pitch, pan, gain});
        return nextId_++;
    }
    void stopEffect(unsigned id) override { calls_.push_back({"stop-one", std::to_string(id)}); }
    void stopAllEffects() override { calls_.push_back({"stop", ""}); }

  private:
    std::vector<Call>& calls_;
    unsigned nextId_ = 7;
};

class AudioTest : public ::testing::Test {
  protected:
    void SetUp() override {
        trace::setSink([this](const std::string& line) { lines.push_back(line); });
    }
    void TearDown() override { trace::setSink({}); }

    SimpleAudio audio;
    std::vector<std::string> lines;
    std::vector<Call> calls;
};

TEST_F(AudioTest, TracesEveryCallWithTheNullBackend) {
    testing_support::TempDir assets;
    for (const char* name : {"mainmenu.mp3", "click.mp3", "soap_loop.mp3", "end.mp3"})
        std::ofstream(assets.path() / name) << "sound";
    const std::string previousRoot = files::assetRoot();
    files::setAssetRoot(assets.str());

    EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), 1.0f);
    EXPECT_FLOAT_EQ(audio.getEffectsVolume(), 1.0f);
    EXPECT_EQ(audio.currentMusic(), "");

    audio.playBackgroundMusic("mainmenu.mp3", true);
    audio.setBackgroundMusicVolume(0.5f);
    audio.setEffectsVolume(1.0f);
    EXPECT_NE(audio.playEffect("click.mp3"), 0u);
    audio.playEffect("soap_loop.mp3", true);
    audio.stopAllEffects();
    audio.resumeBackgroundMusic();
    audio.playBackgroundMusic("end.mp3", false);
    audio.setEffectsVolume(0.25f);

    EXPECT_EQ(lines, (std::vector<std::string>{
                         "0 music mainmenu.mp3 loop", "0 music-volume 0.5", "0 effects-volume 1",
                         "0 effect click.mp3 once", "0 effect soap_loop.mp3 loop", "0 effects-stop",
                         "0 music-resume", "0 music end.mp3 once", "0 effects-volume 0.25"}));
    EXPECT_EQ(audio.currentMusic(), "end.mp3");
    EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), 0.5f);
    EXPECT_FLOAT_EQ(audio.getEffectsVolume(), 0.25f);

    // A sound that is not there is named in an error line, as a real backend would name it.
    lines.clear();
    EXPECT_EQ(audio.playEffect("absent.mp3"), 0u);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].rfind("0 error ", 0), 0u);
    EXPECT_NE(lines[1].find("absent.mp3"), std::string::npos);
    files::setAssetRoot(previousRoot);
}

// A missing sound that the game plays on every tap is named once per run, not on every tap.
TEST_F(AudioTest, AMissingSoundIsNamedOncePerRunHoweverOftenItIsPlayed) {
    testing_support::TempDir assets;
    const std::string previousRoot = files::assetRoot();
    files::setAssetRoot(assets.str());
    endErrorRun();
    for (int tap = 0; tap < 20; ++tap) {
        audio.playEffect("click.mp3");
        audio.playEffect("pretty.mp3");
    }
    audio.playBackgroundMusic("mainmenu.mp3", true);
    audio.playBackgroundMusic("mainmenu.mp3", true);
    std::vector<std::string> errors;
    for (const std::string& line : lines)
        if (line.find(" error ") != std::string::npos)
            errors.push_back(line.substr(line.find(" error ") + 1));
    const std::string root = assets.str() + "/";
    EXPECT_EQ(errors, (std::vector<std::string>{
                          "error audio: cannot open sound " + root + "click.mp3: file not found",
                          "error audio: cannot open sound " + root + "pretty.mp3: file not found",
                          "error audio: cannot open music " + root + "mainmenu.mp3: file not found"}));
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "0 effect click.mp3 once"), 20);  // every use traced

    endErrorRun();  // the next run names it again
    lines.clear();
    audio.playEffect("click.mp3");
    EXPECT_EQ(lines.size(), 2u);
    files::setAssetRoot(previousRoot);
}

TEST_F(AudioTest, VolumesAreClampedToZeroToOne) {
    struct Case {
        float given, kept;
        const char* traced;
    };
    const Case cases[] = {{-0.5f, 0.0f, "0"}, {1.5f, 1.0f, "1"}, {NAN, 0.0f, "0"}, {0.75f, 0.75f, "0.75"}};
    for (const Case& c : cases) {
        lines.clear();
        audio.setBackgroundMusicVolume(c.given);
        audio.setEffectsVolume(c.given);
        EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), c.kept) << c.given;
        EXPECT_FLOAT_EQ(audio.getEffectsVolume(), c.kept) << c.given;
        EXPECT_EQ(lines, (std::vector<std::string>{std::string("0 music-volume ") + c.traced,
                                                   std::string("0 effects-volume ") + c.traced}));
    }
}

TEST_F(AudioTest, ForwardsResolvedPathsAndClampedArgumentsToTheBackend) {
    audio.setBackgroundMusicVolume(0.5f);
    audio.setEffectsVolume(0.0f);
    audio.setBackend(std::make_unique<RecordingAudio>(calls));
    // A new backend first gets the volumes already chosen.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].what, "music-volume");
    EXPECT_FLOAT_EQ(calls[0].a, 0.5f);
    EXPECT_EQ(calls[1].what, "effects-volume");
    EXPECT_FLOAT_EQ(calls[1].a, 0.0f);
    calls.clear();

    audio.playBackgroundMusic("mainmenu.mp3", true);
    EXPECT_EQ(audio.playEffect("pretty.mp3", false, 1.0f, 0.0f, 1.0f), 7u);
    audio.playEffect("/abs/shower.wav", true, 2.0f, -3.0f, 4.0f);
    audio.resumeBackgroundMusic();
    audio.stopAllEffects();

    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[0].what, "music");
    EXPECT_EQ(calls[0].path, files::fullPathForFilename("mainmenu.mp3"));
    EXPECT_TRUE(calls[0].loop);
    EXPECT_EQ(calls[1].path, files::fullPathForFilename("pretty.mp3"));
    EXPECT_FALSE(calls[1].loop);
    EXPECT_EQ(calls[2].path, "/abs/shower.wav");
    EXPECT_TRUE(calls[2].loop);
    EXPECT_FLOAT_EQ(calls[2].a, 2.0f);   // pitch passes through
    EXPECT_FLOAT_EQ(calls[2].b, -1.0f);  // pan clamped to -1..1
    EXPECT_FLOAT_EQ(calls[2].c, 1.0f);   // gain clamped to 0..1
    EXPECT_EQ(calls[3].what, "resume");
    EXPECT_EQ(calls[4].what, "stop");
}

// One loop stopped by its id: traced with its name and passed on once. The id of a one-shot, of a
// loop already stopped (by its id or with all effects) and 0 are left alone, untraced.
TEST_F(AudioTest, StopsOneLoopByItsIdAndIgnoresIdsNoLongerLooping) {
    audio.setBackend(std::make_unique<RecordingAudio>(calls));
    const unsigned click = audio.playEffect("click.mp3");
    const unsigned soap = audio.playEffect("Cream_playing.mp3", true);
    audio.stopAllEffects();
    const unsigned towel = audio.playEffect("towel_playing.mp3", true);
    const unsigned shower = audio.playEffect("shower.mp3", true);
    calls.clear();
    lines.clear();
    for (unsigned id : {click, soap, 0u, towel, towel}) audio.stopEffect(id);
    EXPECT_EQ(lines, std::vector<std::string>{"0 effect-stop towel_playing.mp3"});
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].what, "stop-one");
    EXPECT_EQ(calls[0].path, std::to_string(towel));
    audio.stopEffect(shower);  // the other loop was left playing
    EXPECT_EQ(lines.back(), "0 effect-stop shower.mp3");
}

}  // namespace
}  // namespace engine
