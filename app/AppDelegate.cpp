// Start-up of the module: the native init hook and the application delegate.
#include "app/AppDelegate.h"

#include "app/ScreenLayer.h"
#include "app/SharedState.h"
#include "engine/audio/Audio.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/store/UserStore.h"
#include "menus/Loading_Screen.h"

namespace {
constexpr const char* kViewTitle = "velmora";
// Writing 1.0 keeps the division in floating point, about 0.0167 s per frame; 1 / 60 in whole
// numbers would give 0.
constexpr double kFrameInterval = 1.0 / 60;
constexpr const char* kMenuMusic = "mainmenu.mp3";
constexpr float kMusicVolume = 0.5f, kEffectsVolume = 1.0f;
constexpr int kFirstRunDone = 1;
// red, green, blue, alpha, depth, stencil
constexpr engine::render::GLContextAttrs kGLContextAttrs{8, 8, 8, 8, 24, 8};
}  // namespace

void engine::native_app_init(void*) {
    engine::logWithTag(engine::LogPriority::Debug, "main", "native_app_init");
    // The check keeps a repeated init call from constructing a second delegate while one already
    // exists.
    if (!engine::Application::getInstance()) new AppDelegate();
}

void AppDelegate::initGLContextAttrs() {
    engine::GLView::setGLContextAttrs(kGLContextAttrs);
}

bool AppDelegate::applicationDidFinishLaunching() {
    auto* director = engine::Director::getInstance();
    // A view the director already holds is reused; one is created only when there is none.
    if (!director->getOpenGLView()) director->setOpenGLView(engine::GLView::create(kViewTitle));
    director->setDisplayStats(false);
    director->setAnimationInterval(kFrameInterval);
    // Asked for again rather than assumed: if there is still no view, the design resolution is
    // skipped and start-up goes on.
    if (auto* view = director->getOpenGLView())
        view->setDesignResolutionSize(design_space::kWidth, design_space::kHeight,
                                      engine::ResolutionPolicy::ExactFit);
    auto& audio = engine::SimpleAudio::getInstance();
    audio.playBackgroundMusic(kMenuMusic, true);
    audio.setBackgroundMusicVolume(kMusicVolume);
    audio.setEffectsVolume(kEffectsVolume);
    auto& store = engine::UserStore::getInstance();
    // Any value but 1 counts as a first run. The marker is flushed before the first scene is
    // created, so code in that scene already reads 1.
    if (store.getIntegerForKey(store_keys::kFirstRun) != kFirstRunDone) {
        store.setIntegerForKey(store_keys::kFirstRun, kFirstRunDone);
        store.flush();
    }
    director->runWithScene(Loading_Screen::createScene());
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    // Halts only the director's animation, until applicationWillEnterForeground starts it again;
    // no audio or store call is made here.
    engine::Director::getInstance()->stopAnimation();
}

void AppDelegate::applicationWillEnterForeground() {
    engine::Director::getInstance()->startAnimation();
}
