// A run of the game in this process (see GameSession.h).
#include "tools/headless/GameSession.h"

#include <cmath>
#include <filesystem>

#include "app/desktop/HostActivity.h"
#include "engine/Backends.h"
#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "engine/core/Log.h"
#include "engine/core/Sprite.h"
#include "engine/core/Trace.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Language.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Random.h"
#include "engine/store/UserStore.h"

namespace runner {
namespace {
// Drives the engine's process-wide singletons through one run of the game. The constructor sets up
// tracing, backends, asset folder, store and host in an order the later steps rely on; launch or
// startWithScene then brings up the game or a bare scene. Input methods queue touches and keys,
// and stepFrames moves host and director on so that they take effect; execute maps script commands
// to these calls. The destructor takes the singletons down again, trace sink last. Assets default
// to a folder beside the executable, found through /proc/self/exe, or to a relative one when that
// link cannot be read.
std::string defaultAssetDir() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return "assets";
    return (exe.parent_path() / "assets").string();
}
}  // namespace

GameSession::GameSession(const RunOptions& options, std::function<void(const std::string&)> traceSink)
    : options_(options) {
    engine::trace::setSink(std::move(traceSink));
    engine::setLogToStderr(options.logToStderr);
    // Without a platform (no display) there is nothing to run on: the platform has said why, and
    // launch() fails.
    platformReady_ = options.headless || engine::platform::init();
    if (!platformReady_) return;
    engine::backends::Selection selection;
    selection.headless = options.headless;
    selection.windowWidth = options.windowWidth;
    selection.windowHeight = options.windowHeight;
    engine::backends::select(selection);
    engine::files::setAssetRoot(options.assetDir.empty() ? defaultAssetDir() : options.assetDir);
    engine::TextureCache::getInstance().removeAll();  // images of an earlier session's asset folder
    auto* director = engine::Director::getInstance();
    if (options.headless && !director->getOpenGLView()) {
        // Headless runs have their surface before anything is built (screens made ahead of launch too).
        director->setOpenGLView(engine::GLView::create("velmora"));
    }
    // Has to come before open, which takes its folder from writablePath() on the next line; an
    // empty storeDir leaves the current path in force.
    if (!options.storeDir.empty()) engine::files::setWritablePath(options.storeDir);
    engine::UserStore::getInstance().open(engine::files::writablePath());
    if (options.seed) engine::seedRandom(*options.seed);
    engine::setLanguageOverride(options.language);
    if (!options.keepInstalledJavaBridge) installDesktopHost(options);
}

GameSession::~GameSession() {
    // The director's reset starts the frame count of the next run; the lines that close this one
    // (the store's closing flush) still carry this run's last frame.
    const uint64_t lastFrame = engine::trace::frame();
    // The director is reset while the application and the store still exist, so that whatever its
    // teardown calls can still reach them.
    engine::Director::getInstance()->reset();
    engine::trace::setFrame(lastFrame);
    delete engine::Application::getInstance();
    engine::UserStore::getInstance().close();
    engine::trace::setFrame(0);
    engine::setLanguageOverride("");
    // Cleared last, so lines traced during the steps above still reach the sink; what the sink
    // writes to has to outlive the session.
    engine::trace::setSink({});
}

bool GameSession::launch() {
    if (!platformReady_) return false;
    // A Java host already ran the init hook when it loaded the module.
    if (!options_.keepInstalledJavaBridge || !engine::Application::getInstance())
        engine::native_app_init(nullptr);
    engine::Application* app = engine::Application::getInstance();
    if (!app) return false;
    app->initGLContextAttrs();
    return app->applicationDidFinishLaunching();
}

bool GameSession::startWithScene(engine::Scene* scene) {
    auto* director = engine::Director::getInstance();
    if (!director->getOpenGLView()) director->setOpenGLView(engine::GLView::create("velmora"));
    if (auto* view = director->getOpenGLView())
        view->setDesignResolutionSize(768, 1024, engine::ResolutionPolicy::ExactFit);
    if (!scene) return false;
    director->runWithScene(scene);
    return true;
}

void GameSession::stepFrames(long frames) {
    auto* director = engine::Director::getInstance();
    for (long i = 0; i < frames; ++i) {
        // The host moves first, so the director's step already sees what it changed in the same
        // frame.
        updateHost(kFrameSeconds);
        director->mainLoopStep(kFrameSeconds, !options_.headless);
    }
}

// Rounds to the nearest whole frame: 0.5 s gives 30, 0.01 s gives 1 and 0.005 s gives none.
// Cutting off would lose a frame, since 0.5 / kFrameSeconds falls just short of 30.
void GameSession::stepSeconds(double seconds) {
    stepFrames(std::lround(seconds / kFrameSeconds));
}

engine::Vec2 GameSession::designToWindow(engine::Vec2 p) const {
    auto* view = engine::Director::getInstance()->getOpenGLView();
    // Without a view only the y axis is flipped, for a design 1024 units high: (100, 200) becomes
    // (100, 824).
    if (!view) return {p.x, 1024 - p.y};
    return view->designToOutput().apply(p);
}

void GameSession::queueTouchDown(engine::Vec2 p) {
    engine::Director::getInstance()->queueTouch(engine::EventDispatcher::TouchPhase::Began,
                                                designToWindow(p));
}
void GameSession::queueTouchMove(engine::Vec2 p) {
    engine::Director::getInstance()->queueTouch(engine::EventDispatcher::TouchPhase::Moved,
                                                designToWindow(p));
}
void GameSession::queueTouchUp(engine::Vec2 p) {
    engine::Director::getInstance()->queueTouch(engine::EventDispatcher::TouchPhase::Ended,
                                                designToWindow(p));
}

void GameSession::tap(engine::Vec2 p) {
    queueTouchDown(p);
    stepFrames(1);
    queueTouchUp(p);
    stepFrames(1);
}

void GameSession::back() {
    auto* director = engine::Director::getInstance();
    director->queueKey(true, engine::kKeyBack);
    director->queueKey(false, engine::kKeyBack);
    stepFrames(1);
}

bool GameSession::screenshot(const std::string& path) {
    auto* director = engine::Director::getInstance();
    auto* view = director->getOpenGLView();
    if (!view) return false;
    // Draws the scene as it stands now without stepping a frame, so the picture is current and the
    // virtual clock does not move.
    director->renderScene();
    engine::render::Image image;
    if (!view->renderer()->readPixels(nullptr, image)) return false;
    return engine::render::savePNG(image, path);
}

// Returns true even when a screenshot fails: the error is filled in and logged, and the script
// goes on.
bool GameSession::execute(const Command& c, std::string& error) {
    using K = Command::Kind;
    // Traced before the command runs, so the line stands ahead of the trace lines the command
    // causes.
    if (c.kind != K::Wait && c.kind != K::Frames) engine::trace::event(">", c.source);
    auto* director = engine::Director::getInstance();
    // May be null, for example after startWithScene, which creates no application; the background
    // and foreground cases test for it.
    auto* app = engine::Application::getInstance();
    switch (c.kind) {
        case K::Wait:
            stepSeconds(c.seconds);
            break;
        case K::Frames:
            stepFrames(c.count);
            break;
        case K::Tap:
            tap({c.x, c.y});
            break;
        case K::Down:
            queueTouchDown({c.x, c.y});
            stepFrames(1);
            break;
        case K::Move:
            queueTouchMove({c.x, c.y});
            stepFrames(1);
            break;
        case K::Up:
            queueTouchUp({c.x, c.y});
            stepFrames(1);
            break;
        case K::Drag: {
            queueTouchDown({c.x, c.y});
            stepFrames(1);
            // Starts at 1 because the touch down already sits on the start point; the last move
            // has f = 1 and lands on the end point. From x 100 to 300 with count 4 the moves are
            // at 150, 200, 250 and 300. With count 0 there is no move and no division.
            for (long i = 1; i <= c.count; ++i) {
                float f = static_cast<float>(i) / static_cast<float>(c.count);
                queueTouchMove({c.x + (c.x2 - c.x) * f, c.y + (c.y2 - c.y) * f});
                stepFrames(1);
            }
            queueTouchUp({c.x2, c.y2});
            stepFrames(1);
            break;
        }
        case K::Back:
            back();
            break;
        case K::Key:
            director->queueKey(true, static_cast<int>(c.count));
            director->queueKey(false, static_cast<int>(c.count));
            stepFrames(1);
            break;
        // The host commands and the background and foreground cases step no frame; the script has
        // to wait or step frames itself before the game runs on with the change.
        case K::Reward:
            grantReward();
            break;
        case K::HostScale:
            setHostViewScale(c.value);
            break;
        case K::HostLacks:
            removeHostMethod(c.text);
            break;
        case K::Background:
            if (app) app->applicationDidEnterBackground();
            break;
        case K::Foreground:
            if (app) app->applicationWillEnterForeground();
            break;
        case K::Screenshot:
            if (!screenshot(c.text)) {
                error = "line " + std::to_string(c.line) + ": cannot write screenshot " + c.text;
                engine::logError("%s", error.c_str());
            }
            break;
    }
    return true;
}

bool GameSession::runScript(const std::vector<Command>& commands, std::string& error) {
    for (const Command& c : commands)
        if (!execute(c, error)) return false;
    return true;
}

}  // namespace runner
