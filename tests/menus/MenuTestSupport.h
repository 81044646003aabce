// Test support for the menu screens: a headless game that starts on a chosen screen with a fresh
// process state, and taps aimed at nodes (menu items by their place on screen, the main menu's
// sprites by the point its touch handler tests); MenuTest, a fixture for the map and its screens.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/SharedState.h"
#include "app/SharedStateForTests.h"
#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "engine/core/Sprite.h"
#include "engine/store/UserStore.h"
#include "tests/support/EngineSession.h"

namespace menus_test {

constexpr float kTouchLowering = 40.0f;  // the main menu lowers touches by this while scaled

// Options of a headless run with the given device language, store folder and host view scale.
inline runner::RunOptions menuOptions(const std::string& storeDir, const std::string& language = "en",
                                      float hostViewScale = 0.9f) {
    runner::RunOptions o = testing_support::headlessOptions(storeDir);
    o.language = language;
    o.hostViewScale = hostViewScale;
    return o;
}

// A headless game whose process-wide variables start as at process start.
class MenuGame {
  public:
    explicit MenuGame(const runner::RunOptions& options) {
        resetSharedStateForTests();
        game = std::make_unique<testing_support::HeadlessGame>(options);
        // The view outlives sessions; make sure it exists before any screen is built (creating it
        // empties the texture cache), and drop textures an earlier session loaded from its own
        // asset folder.
        session().startWithScene(nullptr);
        engine::TextureCache::getInstance().removeAll();
    }
    ~MenuGame() {
        game.reset();
        resetSharedStateForTests();  // later tests see a fresh process
    }
    runner::GameSession& session() { return *game->session; }
    testing_support::HeadlessGame& trace() { return *game; }
    engine::UserStore& store() { return engine::UserStore::getInstance(); }

    // The running scene's screen layer (the transition's incoming one while it runs).
    template <class T>
    T* screen() const {
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        if (!scene || scene->getChildren().empty()) return nullptr;
        return dynamic_cast<T*>(scene->getChildren().front());
    }

    // Taps the middle of a node as it is shown (menu items are hit where they are drawn).
    void tapNode(const engine::Node* node) {
        const engine::Size size = node->getContentSize();
        session().tap(node->convertToWorldSpace({size.width / 2, size.height / 2}));
    }
    // Taps so that the main menu's corrected touch point falls on `layerPoint`.
    void tapForMainMenu(engine::Vec2 layerPoint) {
        if (scale_view != 1.0f) layerPoint.y += kTouchLowering;
        session().tap(layerPoint);
    }
    void tapSpriteForMainMenu(const engine::Node* sprite) {
        const engine::Rect box = sprite->getBoundingBox();
        tapForMainMenu({box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2});
    }

    size_t count(const std::string& line) const { return game->count(line); }
    bool has(const std::string& line) const { return game->has(line); }
    long firstFrame(const std::string& line) const { return game->firstFrame(line); }
    void clear() { game->clear(); }

  private:
    std::unique_ptr<testing_support::HeadlessGame> game;
};

inline bool showsImage(const engine::Sprite* sprite, const std::string& image) {
    return sprite && sprite->getTexture() &&
           sprite->getTexture() == engine::TextureCache::getInstance().addImage(image);
}

// Fixture of the activity map and the screens around it: a fresh process state and a host that
// answers the view-scale query with 1.0 (no scaling, no touch correction) unless a test sets
// scale_view itself.
struct MenuTest : ::testing::Test {
    MenuTest() { resetSharedStateForTests(); }
    ~MenuTest() override { resetSharedStateForTests(); }

    testing_support::HeadlessGame game{menuOptions("", "en", 1.0f)};
    runner::GameSession& session() { return *game.session; }

    // Starts the game on `scene` and runs its first frame.
    void start(engine::Scene* scene) {
        ASSERT_TRUE(session().startWithScene(scene));
        session().stepFrames(1);
    }
    template <class T>
    T* start() {
        start(T::createScene());
        return screen<T>();
    }
    // The running scene's screen layer, if it is a T.
    template <class T>
    static T* screen() {
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        if (!scene || scene->getChildren().empty()) return nullptr;
        return dynamic_cast<T*>(scene->getChildren().front());
    }
    static std::string runningClass() {
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        return scene ? scene->screenClassName() : "";
    }

    // Centre of a node's bounding box in scene coordinates (where a tap on it lands).
    static engine::Vec2 centreOf(const engine::Node* node) {
        const engine::Rect box = node->getBoundingBox();
        const engine::Vec2 centre{box.getMidX(), box.getMidY()};
        return node->getParent() ? node->getParent()->convertToWorldSpace(centre) : centre;
    }
    void tapNode(const engine::Node* node) { session().tap(centreOf(node)); }
    // One touch phase at a scene point, then one frame.
    void down(engine::Vec2 p) {
        session().queueTouchDown(p);
        session().stepFrames(1);
    }
    void move(engine::Vec2 p) {
        session().queueTouchMove(p);
        session().stepFrames(1);
    }
    void up(engine::Vec2 p) {
        session().queueTouchUp(p);
        session().stepFrames(1);
    }

    // Scene-switch requests ("CLASS plain|radial") since the last clear.
    std::vector<std::string> sceneSwitches() const {
        std::vector<std::string> out;
        for (const std::string& line : game.bodies())
            if (line.rfind("scene ", 0) == 0) out.push_back(line.substr(6));
        return out;
    }
    size_t count(const std::string& kindAndDetails) const { return game.count(kindAndDetails); }
};

}  // namespace menus_test
