// Common screen mechanics: design space, touch and key wiring, view-scale chain, input lock.
#include "app/ScreenLayer.h"

#include "app/AdmobHelper.h"
#include "app/SharedState.h"
#include "engine/audio/Audio.h"
#include "engine/core/Action.h"
#include "engine/core/Log.h"

namespace {
constexpr float kNoViewScale = 1.0f;  // the Java side has not answered (or asks for no scaling)
// The screen that took the latest input lock; only its end may lift the lock.
const ScreenLayer* g_lockOwner = nullptr;
}  // namespace

ScreenLayer::~ScreenLayer() {
    // Keeps the global pointer from outliving the screen, where a later screen at the same address
    // could pass for the owner. Input is not switched back on here; onExit does that.
    if (g_lockOwner == this) g_lockOwner = nullptr;
}

void ScreenLayer::onExit() {
    // If another screen has locked input since, it is the owner now and this exit leaves its lock
    // alone.
    if (g_lockOwner == this) {
        g_lockOwner = nullptr;
        auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
        // Input comes back on only if this screen's callback has yet to run and the dispatcher is
        // still off. The test comes before the base onExit, so it sees the schedule as the screen
        // left it.
        if (!lockKey_.empty() && isScheduled(lockKey_) && !dispatcher->isEnabled())
            dispatcher->setEnabled(true);
    }
    engine::Layer::onExit();
}

void playClick(const char* effectName) {
    engine::SimpleAudio::getInstance().playEffect(effectName, false, 1.0f, 0.0f, 1.0f);
}

bool ScreenLayer::onTouchBegan(engine::Touch* touch, engine::Event*) {
    touch_point = correctedTouchPoint(touch);
    return true;
}

void ScreenLayer::onTouchesMoved(engine::Touch* touch, engine::Event*) {
    // Takes the location as it is: a point that onTouchBegan lowered is back at its raw y from the
    // first move.
    touch_point = touch->getLocation();
}

void ScreenLayer::onTouchesEnded(engine::Touch* touch, engine::Event*) {
    touch_point = touch->getLocation();
    engine::log("x= %f  y = %f", touch->getLocation().x, touch->getLocation().y);
}

void ScreenLayer::onKeyReleased(int keyCode, engine::Event*) {
    if (keyCode != engine::kKeyBack) return;
    engine::log("You pressed back button");
    backAction();
}

void ScreenLayer::setUpDesignSpace() {
    winSize = engine::Director::getInstance()->getWinSize();
    // Each axis has its own factor: a 1536 x 1536 window gives sx = 2 and sy = 1.5.
    sx = winSize.width / design_space::kWidth;
    sy = winSize.height / design_space::kHeight;
}

void ScreenLayer::setTopAnchor() {
    setAnchorPoint({0.5f, 1.0f});
}

void ScreenLayer::startViewScaleChain(const ViewScaleConstants& constants) {
    // The constants also drive correctedTouchPoint; until they are set, the threshold is 0 and no
    // touch is corrected.
    viewScale_ = constants;
    scheduleOnce([this](float dt) { delay_5_second(dt); }, constants.firstDelay, "delay_5_second");
}

void ScreenLayer::delay_5_second(float) {
    schedule([this](float dt) { getscale_method(dt); }, "getscale_method");
}

void ScreenLayer::getscale_method(float) {
    // Returns even when the call has just brought an answer, so the chain moves on one tick later.
    // With 0.9 stored, the next tick skips this block and hands over to view_scale. A missing
    // method or an answer of exactly 1.0 keeps the polling going.
    if (scale_view == kNoViewScale) {
        AdmobHelper::getScale_View();
        engine::log("continues call= %f", scale_view);
        return;
    }
    unschedule("getscale_method");
    engine::log("not zero call= %f", scale_view);
    schedule([this](float dt) { view_scale(dt); }, "view_scale");
}

void ScreenLayer::view_scale(float) {
    // Wait for any running zoom to reach exactly 1.0 so two scale actions never overlap.
    if (getScaleY() != 1.0f) return;
    // Only the height takes the host's factor: with sx = sy = 1 and an answer of 0.9, the layer
    // ends at 1 by 0.9.
    runAction(
        engine::Sequence::create({engine::ScaleTo::create(viewScale_.scaleDuration, sx, sy * scale_view)}));
    // Without this, the action would be started again on any later tick that finds the vertical
    // scale at 1.0.
    unschedule("view_scale");
    engine::log("torvin_VIEW_SCALE= %f", scale_view);
}

void ScreenLayer::registerTouchListener() {
    auto* listener = engine::EventListenerTouchOneByOne::create();
    // Other listeners still get the same touch, although onTouchBegan accepts it.
    listener->setSwallowTouches(false);
    // The lambdas hold a bare this, so the listener must not outlive the layer it is registered
    // with.
    listener->onTouchBegan = [this](engine::Touch* t, engine::Event* e) { return onTouchBegan(t, e); };
    listener->onTouchMoved = [this](engine::Touch* t, engine::Event* e) { onTouchesMoved(t, e); };
    listener->onTouchEnded = [this](engine::Touch* t, engine::Event* e) { onTouchesEnded(t, e); };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener,
                                                                                                  this);
}

void ScreenLayer::registerKeyListener() {
    auto* listener = engine::EventListenerKeyboard::create();
    // Does not forward to ScreenLayer::onKeyReleased, so this listener alone never leads to
    // backAction().
    listener->onKeyReleased = [](int, engine::Event*) {};
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener,
                                                                                                  this);
}

void ScreenLayer::enableKeypadAfter(float seconds) {
    scheduleOnce([this](float dt) { set_keypad_enable(dt); }, seconds, "set_keypad_enable");
}

void ScreenLayer::set_keypad_enable(float) {
    setKeypadEnabled(true);
    setKeyboardEnabled(true);
}

void ScreenLayer::set_touch_enable(float) {
    engine::Director::getInstance()->getEventDispatcher()->setEnabled(true);
}

engine::Vec2 ScreenLayer::correctedTouchPoint(engine::Touch* touch) const {
    engine::Vec2 p = touch->getLocation();
    // With sy = 1, a threshold of 512 and a view factor other than 1.0, a touch at y = 500 becomes
    // 460 while one at 600 stays.
    if (viewScale_.touchThreshold > 0 && p.y <= viewScale_.touchThreshold * sy && scale_view != kNoViewScale)
        p.y -= view_scale::kTouchLowering * sy;
    return p;
}

void ScreenLayer::lockInput(float seconds, const std::string& reenableKey) {
    engine::Director::getInstance()->getEventDispatcher()->setEnabled(false);
    // The callback must be scheduled under the same key that takeInputLock records, because onExit
    // looks it up by that key to tell whether the lock is still pending.
    scheduleOnce([this](float dt) { set_touch_enable(dt); }, seconds, reenableKey);
    takeInputLock(reenableKey);
}

void ScreenLayer::takeInputLock(const std::string& reenableKey) {
    lockKey_ = reenableKey;
    // The latest lock wins: a screen that held the lock before can no longer lift it through its
    // onExit.
    g_lockOwner = this;
}

void ScreenLayer::videoButtonTapped() {
    playClick("click.mp3");
    AdmobHelper::showVideo();
    // Blocks further taps for 0.8 s, so a quick second tap cannot ask for another video.
    lockInput(input_lock::kVideoButton);
}
