// Test support for the menu screens: a headless game whose host answers the view-scale query with
// 1.0 (no scaling, no touch correction) unless a test says otherwise, the shared state of a fresh
// process, and helpers to reach the running screen, tap a node and read scene switches.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "app/SharedState.h"
#include "app/SharedStateForTests.h"
#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "tests/support/EngineSession.h"

namespace menu_tests {

inline runner::RunOptions unscaledOptions() {
    runner::RunOptions o = testing_support::headlessOptions("");
    o.hostViewScale = 1.0f;
    return o;
}

struct MenuTest : ::testing::Test {
    MenuTest() {
        resetSharedStateForTests();
        // The director's reset leaves the scheduler's and the action manager's frame of the last
        // session behind, which would hold back callbacks scheduled before this session's frame 1.
        engine::Director::getInstance()->getScheduler()->setCurrentFrame(0);
        engine::Director::getInstance()->getActionManager()->setCurrentFrame(0);
        // The view first, so that screens built before the first scene runs find their images.
        session().startWithScene(nullptr);
    }
    ~MenuTest() override { resetSharedStateForTests(); }

    testing_support::HeadlessGame game{unscaledOptions()};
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
        engine::Rect box = node->getBoundingBox();
        engine::Vec2 centre{box.getMidX(), box.getMidY()};
        return node->getParent() ? node->getParent()->convertToWorldSpace(centre) : centre;
    }
    void tapNode(const engine::Node* node) { session().tap(centreOf(node)); }

    // Scene-switch requests ("scene CLASS plain|radial") since the last clear.
    std::vector<std::string> sceneSwitches() const {
        std::vector<std::string> out;
        for (const std::string& line : game.bodies())
            if (line.rfind("scene ", 0) == 0) out.push_back(line.substr(6));
        return out;
    }
    size_t count(const std::string& kindAndDetails) const { return game.count(kindAndDetails); }
};

}  // namespace menu_tests
