// The random player's actions and their weights, and its frame loop. Input goes through the same
// queues as scripted input; frames are stepped one at a time so every frame is checked.
#include "tools/monkey/Monkey.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <random>

#include "app/desktop/HostActivity.h"
#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "engine/core/Menu.h"
#include "tools/headless/GameSession.h"
#include "tools/monkey/TraceWatch.h"

namespace monkey {

std::atomic<long> progress{0};

namespace {

constexpr long kActionsPerDrawnFrame = 100;
constexpr long kActionsPerExtraBack = 25;  // back gains one weight per this many actions on a screen
constexpr long kMostExtraBack = 30;
constexpr float kDesignWidth = 768;
constexpr float kDesignHeight = 1024;
// The default key under which a screen schedules the end of its input lock.
constexpr const char* kLockEndKey = "set_touch_enable";
constexpr float kHostViewFactors[] = {0.0f, 0.5f, 0.8f, 0.96f, 1.0f, 1.25f, 2.0f};
// Error lines the player causes itself: the game refuses the host factor 0 it sometimes sets.
constexpr const char* kErrorsOfThePlayer[] = {"not a view factor above 0"};
constexpr int kKeyCodes[] = {4, 6, 19, 20, 21, 22, 23, 66, 82};  // back, end call, dpad, enter, menu

enum class Action { TapItem, TapNode, TapAnywhere, Drag, Back, Wait, Reward, HostScale, Background, Key };

struct Weighted {
    Action action;
    int weight;
    const char* name;
};

constexpr Weighted kActions[] = {
    {Action::TapItem, 40, "tap-item"},      // a menu item the screen shows
    {Action::TapNode, 15, "tap-node"},      // any visible picture
    {Action::TapAnywhere, 10, "tap"},       // anywhere on the design area
    {Action::Drag, 14, "drag"},             // from a picture to anywhere
    {Action::Back, 6, "back"},              // back key
    {Action::Wait, 6, "wait"},              // idle up to 2.5 s
    {Action::Reward, 4, "reward"},          // grant a pending rewarded video (or none pending)
    {Action::HostScale, 2, "host-scale"},   // the host's view factor
    {Action::Background, 2, "background"},  // background, a few frames, foreground
    {Action::Key, 1, "key"},                // another key
};

// Pictures covering most of the design area (backgrounds) are not worth aiming at.
constexpr float kLargestTargetShare = 0.6f;

bool onDesignArea(engine::Vec2 p) {
    return p.x >= 0 && p.x <= kDesignWidth && p.y >= 0 && p.y <= kDesignHeight;
}

// Aim points of the visible nodes with a size, split into menu items and the rest. Each node gives
// its centre as drawn and the centre of its bounding box in its parent's space, which is where the
// screens' own hit tests look when their layer is scaled by the host's view factor.
void collectTargets(engine::Node* node, std::vector<engine::Vec2>& items, std::vector<engine::Vec2>& others) {
    for (engine::Node* child : node->getChildren()) {
        if (!child->isVisible()) continue;
        const engine::Size size = child->getContentSize();
        const engine::Rect box = child->getBoundingBox();
        if (size.width > 0 && size.height > 0 &&
            box.size.width * box.size.height < kLargestTargetShare * kDesignWidth * kDesignHeight) {
            auto* item = dynamic_cast<engine::MenuItem*>(child);
            auto& into = item && item->isEnabled() ? items : others;
            const engine::Vec2 drawn =
                child->getNodeToWorldTransform().apply({size.width / 2, size.height / 2});
            const engine::Vec2 hit{box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2};
            if (onDesignArea(drawn)) into.push_back(drawn);
            if (onDesignArea(hit)) into.push_back(hit);
        }
        collectTargets(child, items, others);
    }
}

bool lockEndPending(engine::Node* node) {
    if (node->isScheduled(kLockEndKey)) return true;
    for (engine::Node* child : node->getChildren())
        if (lockEndPending(child)) return true;
    return false;
}

std::vector<std::string> expectedErrors(const MonkeyOptions& options) {
    std::vector<std::string> expected = options.expectedErrors;
    expected.insert(expected.end(), std::begin(kErrorsOfThePlayer), std::end(kErrorsOfThePlayer));
    return expected;
}

class Player {
  public:
    explicit Player(const MonkeyOptions& options)
        : options_(options), random_(options.seed), watch_(runner::kFrameSeconds, expectedErrors(options)) {}

    MonkeyResult run() {
        launch();
        for (long step = 0; step < options_.steps && !watch_.failed(); ++step) {
            result_.stepsDone = step + 1;
            act(step);
            ++progress;
            if (watch_.failed()) result_.actionAtFailure = step;
            if (!watch_.failed() && quitRequested()) relaunch();
        }
        result_.ok = !watch_.failed();
        result_.failure = watch_.failure();
        result_.screens = watch_.screens();
        session_.reset();
        return result_;
    }

  private:
    void launch() {
        runner::RunOptions run;
        run.headless = true;
        run.storeDir = options_.storeDir;
        run.assetDir = options_.assetDir;
        run.seed = options_.seed;
        run.rewards = options_.seed % 2 ? runner::RewardAnswer::Refuse : runner::RewardAnswer::Grant;
        session_ = std::make_unique<runner::GameSession>(run, [this](const std::string& line) {
            watch_.onLine(line);
            if (options_.verbose) std::printf("  %s\n", line.c_str());
        });
        ++result_.launches;
        inBackground_ = false;
        if (!session_->launch()) watch_.onLine("0 error the launch handler failed");
    }

    // The exit dialog was confirmed: the game ends; start it again on the same store.
    void relaunch() {
        session_.reset();
        launch();
    }

    void frames(long count) {
        auto* director = engine::Director::getInstance();
        for (long i = 0; i < count && !watch_.failed(); ++i) {
            const uint64_t before = director->getTotalFrames();
            session_->stepFrames(1);
            const uint64_t now = director->getTotalFrames();
            result_.frames += now > before ? now - before : 0;
            if (now == before) watch_.onLine(std::to_string(now) + " error no frame progress");
            bool lockLive = director->isTransitionRunning();
            if (!watch_.inputOn() && !lockLive)
                if (engine::Scene* scene = director->getRunningScene()) lockLive = lockEndPending(scene);
            watch_.onFrame(now, lockLive || inBackground_);
        }
    }

    template <class T>
    const T& pick(const std::vector<T>& from) {
        return from[std::uniform_int_distribution<size_t>(0, from.size() - 1)(random_)];
    }
    float uniform(float low, float high) { return std::uniform_real_distribution<float>(low, high)(random_); }
    int whole(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

    engine::Vec2 anywhere() { return {uniform(0, kDesignWidth), uniform(0, kDesignHeight)}; }

    // A target of the running screen: a menu item when asked and there is one, else any picture.
    engine::Vec2 target(bool item) {
        std::vector<engine::Vec2> items, others;
        if (engine::Scene* scene = engine::Director::getInstance()->getRunningScene())
            collectTargets(scene, items, others);
        if (item && !items.empty()) return pick(items);
        if (!others.empty()) return pick(others);
        return anywhere();
    }

    void tap(engine::Vec2 at) {
        session_->queueTouchDown(at);
        frames(1);
        session_->queueTouchUp(at);
        frames(1);
    }

    void drag(engine::Vec2 from, engine::Vec2 to, int steps) {
        session_->queueTouchDown(from);
        frames(1);
        for (int i = 1; i <= steps; ++i) {
            const float f = static_cast<float>(i) / steps;
            session_->queueTouchMove({from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f});
            frames(1);
        }
        session_->queueTouchUp(to);
        frames(1);
    }

    // The longer the player stays on one screen, the likelier it presses back, so that it moves on.
    int weightOf(const Weighted& w) {
        if (w.action != Action::Back) return w.weight;
        return w.weight +
               static_cast<int>(std::min<long>(actionsOnScreen_ / kActionsPerExtraBack, kMostExtraBack));
    }

    Action choose() {
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        actionsOnScreen_ = scene == lastScene_ ? actionsOnScreen_ + 1 : 0;
        lastScene_ = scene;
        int total = 0;
        for (const Weighted& w : kActions) total += weightOf(w);
        int roll = whole(0, total - 1);
        for (const Weighted& w : kActions) {
            if (roll < weightOf(w)) return w.action;
            roll -= weightOf(w);
        }
        return Action::Wait;
    }

    void say(long step, const char* what, engine::Vec2 at = {-1, -1}) {
        if (!options_.verbose) return;
        if (at.x >= 0)
            std::printf("step %ld frame %llu: %s %g %g\n", step,
                        static_cast<unsigned long long>(engine::Director::getInstance()->getTotalFrames()),
                        what, at.x, at.y);
        else
            std::printf("step %ld frame %llu: %s\n", step,
                        static_cast<unsigned long long>(engine::Director::getInstance()->getTotalFrames()),
                        what);
    }

    void act(long step) {
        const Action action = choose();
        switch (action) {
            case Action::TapItem:
            case Action::TapNode:
            case Action::TapAnywhere: {
                const engine::Vec2 at =
                    action == Action::TapAnywhere ? anywhere() : target(action == Action::TapItem);
                say(step, "tap", at);
                tap(at);
                break;
            }
            case Action::Drag: {
                const engine::Vec2 from = target(false), to = anywhere();
                say(step, "drag", from);
                drag(from, to, whole(2, 24));
                break;
            }
            case Action::Back:
                say(step, "back");
                engine::Director::getInstance()->queueKey(true, engine::kKeyBack);
                engine::Director::getInstance()->queueKey(false, engine::kKeyBack);
                frames(1);
                break;
            case Action::Wait:
                say(step, "wait");
                frames(whole(1, 150));
                break;
            case Action::Reward:
                // Pending videos are granted or, one time in three, left unanswered (refused).
                if (watch_.videoRequests() > videosAnswered_ && whole(0, 2) > 0) {
                    say(step, "reward");
                    videosAnswered_ = watch_.videoRequests();
                    grantReward();
                } else if (whole(0, 4) == 0) {
                    say(step, "reward (none pending)");
                    grantReward();
                }
                frames(1);
                break;
            case Action::HostScale: {
                const float factor = kHostViewFactors[whole(0, std::size(kHostViewFactors) - 1)];
                say(step, ("host-scale " + std::to_string(factor)).c_str());
                setHostViewScale(factor);
                frames(1);
                break;
            }
            case Action::Background: {
                say(step, "background");
                engine::Application* app = engine::Application::getInstance();
                if (app) app->applicationDidEnterBackground();
                inBackground_ = true;
                frames(whole(1, 30));
                if (app) app->applicationWillEnterForeground();
                inBackground_ = false;
                frames(1);
                break;
            }
            case Action::Key: {
                const int code = kKeyCodes[whole(0, std::size(kKeyCodes) - 1)];
                say(step, ("key " + std::to_string(code)).c_str());
                auto* director = engine::Director::getInstance();
                director->queueKey(true, code);
                director->queueKey(false, code);
                frames(1);
                break;
            }
        }
        frames(whole(0, 8));  // the player's pause between actions
        // Headless frames are not drawn (a drawn frame costs as much as a hundred actions); the player
        // draws one on entering a screen it had not seen and every hundred actions, so drawing runs too.
        if (step % kActionsPerDrawnFrame == 0 || watch_.screens().size() != drawnScreens_) {
            drawnScreens_ = watch_.screens().size();
            engine::Director::getInstance()->renderScene();
        }
    }

    MonkeyOptions options_;
    std::mt19937_64 random_;
    TraceWatch watch_;
    std::unique_ptr<runner::GameSession> session_;
    MonkeyResult result_;
    uint64_t videosAnswered_ = 0;
    size_t drawnScreens_ = 0;
    const engine::Scene* lastScene_ = nullptr;
    long actionsOnScreen_ = 0;
    bool inBackground_ = false;
};

}  // namespace

MonkeyResult play(const MonkeyOptions& options) {
    return Player(options).run();
}

}  // namespace monkey
