// The leg spa: a pair of legs on which the child plucks ten long hairs with a tweezer, paints a
// mask, lays and peels a wax strip on each leg, soaps, showers and dries them, in six steps driven
// by the spa tool machine (two panel pages). The settings panel fans out when the last step ends;
// the back key and the panel's Home button lead to the activity map. Nothing is stored.
#pragma once

#include "spa/SpaToolMachine.h"

class legspa_screen_playarea : public SpaToolMachine, public ScreenFactory<legspa_screen_playarea> {
  public:
    using ScreenFactory<legspa_screen_playarea>::create;
    // The tools in the order the handlers walk them.
    enum Tool { kTweezer, kLegMask, kWax, kSoap, kShower, kTowel, kToolCount };
    static constexpr int kHairCount = 10;
    static constexpr int kBubbleCount = 20;
    static constexpr int kDropCount = 10;
    // Wax strip states: the right strip goes on to kPageTurned once the page advanced.
    enum StripState { kStripWaiting = 0, kStripHeld = 1, kStripPlaced = 2, kPageTurned = 3 };

    legspa_screen_playarea();
    bool init() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchesMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchesEnded(engine::Touch* touch, engine::Event* event) override;

    // A new "eyebrow.plist" system at the tweezer marker (the argument has no effect).
    void hair_cut_particle_method(float dt);

    engine::Sprite* background = nullptr;
    engine::Sprite* legs = nullptr;
    engine::Sprite* left_hair = nullptr;
    engine::Sprite* right_hair = nullptr;
    engine::Sprite* long_hairs[kHairCount] = {};
    engine::Sprite* left_afterwax = nullptr;
    engine::Sprite* right_afterwax = nullptr;
    engine::Sprite* right_mask = nullptr;
    engine::Sprite* left_mask = nullptr;
    engine::Sprite* left_strip_on_leg = nullptr;
    engine::Sprite* right_strip_on_leg = nullptr;
    engine::Sprite* right_strip_tool = nullptr;  // the left strip tool is the wax tool's sprite
    engine::Sprite* bubbles[kBubbleCount] = {};
    engine::Sprite* bottom_bar = nullptr;
    engine::Sprite* water_drops[kDropCount] = {};
    class Setting_Playarea* settings = nullptr;
    int left_strip_state = kStripWaiting;
    int right_strip_state = kStripWaiting;

  protected:
    void backAction() override;
    void applyToolEffect(int tool) override;
    bool isStepDone(int tool) override;
    void stepExtras(int tool) override;
    SettingsPanel* settingsPanel() const override;

  private:
    void buildLayout();
    void pluckHair();
    void fillMask();
    void placeStrip(engine::Sprite* stripTool, int& state, engine::Sprite* onLeg, engine::Vec2 point);
    void peelStrip(engine::Sprite* onLeg, engine::Sprite* mask, engine::Sprite* hair,
                   engine::Sprite* afterwax, float stripDelay, engine::Vec2 point);
    void offerSoapOnceWaxed();
    engine::Sprite* tool(int t) const { return tools[static_cast<size_t>(t)].sprite; }
};
