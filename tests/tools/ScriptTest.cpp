// Headless scripts: parsing, malformed lines, and a run against a small scene with its trace.
#include <gtest/gtest.h>

#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "engine/core/Log.h"
#include "tests/support/EngineSession.h"
#include "tools/headless/Script.h"

using runner::Command;
using runner::parseScript;

// Checks scripts first as text, then as input to a running game. The parser tests compare the
// command list or the exact error message and need no session. The last test builds a one-layer
// scene, starts a session on it, runs a parsed script and compares the captured trace, frame
// numbers included.
TEST(Script, ParsesEveryCommand) {
    std::vector<Command> cmds;
    std::string error;
    ASSERT_TRUE(
        parseScript("# demo\n\nwait 1.5\nframes 3\ntap 10 20  # a tap\ndown 1 2\nmove 3 4\nup 5 6\n"
                    "drag 1 2 3 4 5\nback\nkey 7\nreward\nhost-scale 0.8\nhost-lacks getScaleLevel\n"
                    "background\nforeground\nscreenshot out.png\n",
                    "demo.txt", cmds, error))
        << error;
    // The comment line, the blank line and the trailing "# a tap" yield no command, so index 0 is
    // the wait.
    ASSERT_EQ(cmds.size(), 15u);
    EXPECT_EQ(cmds[0].seconds, 1.5);
    EXPECT_EQ(cmds[2].kind, Command::Kind::Tap);
    EXPECT_EQ(cmds[2].source, "tap 10 20");
    // The first four operands of drag are followed by a whole number, which lands in count.
    EXPECT_EQ(cmds[6].count, 5);
    EXPECT_FLOAT_EQ(cmds[10].value, 0.8f);
    EXPECT_EQ(cmds[11].text, "getScaleLevel");
}

TEST(Script, MalformedLinesNameFileAndLine) {
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"jump 1 2", "s.txt:1: unknown command 'jump'"},
        {"wait\n", "s.txt:1: 'wait' takes 1 operand(s), got 0"},
        {"\n\ntap 1 x", "s.txt:3: 'x' is not a number"},
        {"frames 2.5", "s.txt:1: '2.5' is not a whole number >= 0"},
        {"wait -1", "s.txt:1: wait takes a time >= 0"},
        {"wait 1e300", "s.txt:1: wait time is too long"},
        {"frames 1e300", "s.txt:1: '1e300' is too large"},
        {"back now", "s.txt:1: 'back' takes 0 operand(s), got 1"},
        {"tap 1e300 1e300", "s.txt:1: '1e300' is too large"},  // past the float range
        {"host-scale -1e39", "s.txt:1: '-1e39' is too large"},
        {"tap inf 1", "s.txt:1: 'inf' is not a number"},
        {"tap 1 2e", "s.txt:1: '2e' is not a number"},
    };
    for (const Case& c : cases) {
        std::vector<Command> cmds;
        std::string error;
        EXPECT_FALSE(parseScript(c.text, "s.txt", cmds, error)) << c.text;
        EXPECT_EQ(error, c.error);
    }
    // A bad token is quoted by its first 80 characters only.
    std::vector<Command> cmds;
    std::string error;
    // The closing x turns the digits into a bad token rather than one that is too large.
    EXPECT_FALSE(parseScript("tap 1 " + std::string(100000, '9') + "x", "s.txt", cmds, error));
    EXPECT_EQ(error, "s.txt:1: '" + std::string(80, '9') + "...' is not a number");
    EXPECT_FALSE(parseScript(std::string(300, 'q'), "s.txt", cmds, error));
    EXPECT_EQ(error, "s.txt:1: unknown command '" + std::string(80, 'q') + "...'");
}

namespace {
// Writes a log line from each touch callback, so that a tap's effect on the scene can be read from
// the trace.
struct TapLayer : engine::Layer {
    bool init() override {
        if (!Layer::init()) return false;
        auto* l = engine::EventListenerTouchOneByOne::create();
        l->onTouchBegan = [](engine::Touch* t, engine::Event*) {
            engine::log("began %g %g", t->getLocation().x, t->getLocation().y);
            return true;
        };
        l->onTouchEnded = [](engine::Touch*, engine::Event*) { engine::log("ended"); };
        engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l,
                                                                                                      this);
        return true;
    }
};
}  // namespace

TEST(Script, RunTracesInputLinesAndTheirEffects) {
    testing_support::HeadlessGame game;
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(engine::createAutoreleased<TapLayer>());
    ASSERT_TRUE(game.session->startWithScene(scene));
    std::vector<Command> cmds;
    std::string error;
    ASSERT_TRUE(parseScript("frames 2\ntap 100 200\nwait 0.5\n", "t", cmds, error));
    ASSERT_TRUE(game.session->runScript(cmds, error));
    EXPECT_EQ(game.bodies(), (std::vector<std::string>{"run (anonymous namespace)::TapLayer", "> tap 100 200",
                                                       "log began 100 200", "log ended"}));
    // The input line carries the number of frames already run, 2. The touch then begins in frame 3
    // and ends in frame 4, so a tap spans two frames.
    EXPECT_EQ(game.firstFrame("> tap 100 200"), 2);
    EXPECT_EQ(game.firstFrame("log began 100 200"), 3);
    EXPECT_EQ(game.firstFrame("log ended"), 4);
    // Two frames from the first command, two for the tap and 30 for the half second of waiting
    // make 34.
    EXPECT_EQ(engine::Director::getInstance()->getTotalFrames(), 34u);
}
