// The skeleton every screen, overlay and panel is built on: factories, design space (sx, sy), the
// top anchor, touch and key wiring, the view-scale chain, the touch correction and the input lock.
// Each screen fills in its own tables and handlers; this file holds the common mechanics once.
#pragma once

#include <string>

#include "engine/core/Director.h"
#include "engine/core/Event.h"
#include "engine/core/Layer.h"

// The portrait design area every position and size of the game is written in.
namespace design_space {
constexpr float kWidth = 768.0f;
constexpr float kHeight = 1024.0f;
}  // namespace design_space

// Per-class constants of the view-scale chain and the touch correction.
struct ViewScaleConstants {
    float firstDelay;      // seconds before the chain starts polling
    float scaleDuration;   // seconds of the scale action (0: at once)
    float touchThreshold;  // touches at or below this y (times sy) are corrected; <= 0: never
};

namespace view_scale {
constexpr float kNoCorrection = 0.0f;
constexpr float kTouchLowering = 40.0f;  // design units a corrected touch moves down
//                                     first delay, duration, threshold
constexpr ViewScaleConstants kLoadingScreen{5.0f, 0.5f, kNoCorrection};  // Loading_Screen
constexpr ViewScaleConstants kMainMenu{0.0f, 0.0f, 1024.0f};             // HelloWorld
constexpr ViewScaleConstants kLanguagePopup{0.0f, 1.0f, kNoCorrection};  // LanguageSelection
constexpr ViewScaleConstants kActivityMap{0.0f, 0.0f, 1024.0f};          // level_screen
constexpr ViewScaleConstants kRateUsPopup{0.0f, 0.0f, kNoCorrection};    // Rate_Us_Popup_screen
constexpr ViewScaleConstants kDressupPicker{0.0f, 0.0f, 1024.0f};        // Dressup_level_screen
constexpr ViewScaleConstants kSpaPicker{0.0f, 0.0f, 1024.0f};            // Spa_level_Screen
constexpr ViewScaleConstants kMoreGames{0.0f, 0.2f, 512.0f};             // GamesLink_Screen
constexpr ViewScaleConstants kMakeupStudio{0.0f, 0.0f, 1024.0f};         // makeup_screen_playarea
constexpr ViewScaleConstants kGirlDressup{0.0f, 0.0f, 1024.0f};          // dressup_screen_playarea
constexpr ViewScaleConstants kBoyDressup{0.0f, 0.0f, 1024.0f};           // boy_dressup_screen_playarea
constexpr ViewScaleConstants kLegSpa{0.0f, 0.0f, 1024.0f};               // legspa_screen_playarea
constexpr ViewScaleConstants kFaceSpa{0.0f, 0.0f, 1024.0f};              // spa_screen_playarea
constexpr ViewScaleConstants kPuzzle{0.0f, 0.3f, 1024.0f};               // puzzle_playarea
constexpr ViewScaleConstants kPhotoShoot{0.0f, 0.0f, 1024.0f};           // photo_view_playarea
}  // namespace view_scale

class ScreenLayer : public engine::Layer {
  public:
    ~ScreenLayer() override;
    // Ends this screen's input lock if its re-enable callback is still pending: the callback dies
    // with the screen, and input must not stay off for the next one.
    void onExit() override;
    // Touch-began handler: the screen's hit tests; the skeleton takes every touch it is offered.
    virtual bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    // Moved: converts the point (stored in touch_point by the screens that keep one).
    virtual void onTouchesMoved(engine::Touch* touch, engine::Event* event);
    // Ended: converts the point and logs "x= %f  y = %f".
    virtual void onTouchesEnded(engine::Touch* touch, engine::Event* event);
    // Back key (code 6): logs "You pressed back button" and runs backAction(); other keys: nothing.
    void onKeyReleased(int keyCode, engine::Event* event) override;

    // View-scale chain.
    void delay_5_second(float dt);
    void getscale_method(float dt);
    void view_scale(float dt);

    // Keypad and keyboard on (scheduled 1.0 s after set-up on some screens).
    void set_keypad_enable(float dt);
    // End of the input lock.
    void set_touch_enable(float dt);

    engine::Size winSize;
    float sx = 0;
    float sy = 0;
    engine::Vec2 touch_point;

  protected:
    virtual void backAction() {}

    // Set-up blocks, in the order the screens call them.
    void setUpDesignSpace();  // W x H, sx, sy
    void setTopAnchor();      // anchor (0.5, 1)
    void startViewScaleChain(const ViewScaleConstants& constants);
    void registerTouchListener();  // one touch at a time, not swallowing
    void registerKeyListener();    // key listener whose callback does nothing
    void enableKeypadAfter(float seconds);

    // Touch location in scene coordinates, lowered by the view-scale correction of this class.
    engine::Vec2 correctedTouchPoint(engine::Touch* touch) const;

    // Whole-game input lock for `seconds`, ended by the re-enable callback `reenableKey`, or by the
    // end of this screen (removed, or its scene replaced) while that callback is still pending.
    void lockInput(float seconds, const std::string& reenableKey = "set_touch_enable");
    // Marks this screen as the owner of the lock just taken, whose re-enable callback is scheduled
    // under `reenableKey`: the lock then ends with the screen if the callback is still pending.
    void takeInputLock(const std::string& reenableKey);
    // Video-ad button: click, the Java side's video ad, input lock 0.8 s.
    void videoButtonTapped();

    // Design-space helpers: a design point or scale into this screen's units.
    engine::Vec2 design(float x, float y) const { return {x * sx, y * sy}; }

    ViewScaleConstants viewScale_{0.0f, 0.0f, view_scale::kNoCorrection};

  private:
    std::string lockKey_;  // re-enable callback of the last lock this screen took
};

// create() and createScene() of a screen class T (a screen says "using ScreenFactory<T>::create;" since
// the engine layer has a create() of its own) (the object starts with every member zero through
// its member initialisers; a failed set-up yields null, and a scene without its layer).
template <class T>
struct ScreenFactory {
    static T* create() { return engine::createAutoreleased<T>(); }
    static engine::Scene* createScene() {
        engine::Scene* scene = engine::Scene::create();
        if (T* layer = ScreenFactory<T>::create()) scene->addChild(layer, 0);
        return scene;
    }
};

// One-shot effect with the game's fixed pitch, pan and gain.
void playClick(const char* effectName);

// Input-lock lengths.
namespace input_lock {
constexpr float kVideoButton = 0.8f;
constexpr float kKeypadDelay = 1.0f;
}  // namespace input_lock
