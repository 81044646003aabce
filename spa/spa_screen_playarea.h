// The face spa: a face with dust, blackheads, pimples and stray brow hairs, cleaned in fifteen tool
// steps (soap, showers, towels, blackheads tool, pimple remover, tweezer, two masks, cucumber slices,
// steamer) taken from a five-page tool panel. It fills the spa tool machine's tables; its own code
// is the layout, the per-move effects and done tests, the cucumber offers and the two timed steps.
#pragma once

#include <array>

#include "spa/SpaToolMachine.h"

class spa_screen_playarea : public SpaToolMachine, public ScreenFactory<spa_screen_playarea> {
  public:
    using ScreenFactory<spa_screen_playarea>::create;

    // Tools in the order every handler walks them.
    enum Tool {
        kSoap,
        kShower1,
        kTowel1,
        kBlackheads,
        kPimpleRemover,
        kTweezer,
        kMask1,
        kShower2,
        kTowel2,
        kMask2,
        kShower3,
        kTowel3,
        kSlice1,
        kSlice2,
        kSteamer,
        kTowel4,
        kToolCount
    };
    // Icons on tool_layer, in the order they are added (pages of three or four).
    enum Icon {
        kSoapIcon,
        kSoapIconTop,  // pulses; leaves the panel while the soap is out
        kShower1Icon,
        kTowel1Icon,
        kBlackheadsIcon,
        kPimpleRemoverIcon,
        kTweezerIcon,
        kMask1Icon,
        kMask1IconTop,
        kShower2Icon,
        kTowel2Icon,
        kMask2Icon,
        kMask2IconTop,
        kShower3Icon,
        kTowel3Icon,
        kPlateIcon,  // never tested
        kCucumber1Icon,
        kCucumber2Icon,
        kSteamerIcon,
        kTowel4Icon,
        kIconCount
    };
    // The scene's own nodes (the tools, their markers and particles are the machine's).
    enum FaceNode {
        kBackground,
        kCharacter,
        kFaceOverlay,
        kBrowL01,
        kBrowL02,
        kBrowR01,
        kBrowR02,
        kPimple1,
        kDustLayer = kPimple1 + 6,
        kBlackheadsLayer,
        kBottomBar,
        kDrop1,
        kFoamLayer = kDrop1 + 10,
        kMask1Layer,
        kMask2Layer,
        kLeftEyeSlice,
        kRightEyeSlice,
        kFaceNodeCount
    };
    static constexpr int kBrowCount = 4;
    static constexpr int kPimpleCount = 6;
    static constexpr int kDropCount = 10;
    static constexpr int kSteamedDrops = 6;

    // Cucumber state: offer of the two slices (their own states are the slices' drag states).
    enum Cucumber { kCucumberWaiting, kCucumberOffered, kSlice1Out, kSlice1Placed, kSlice2Out };
    static constexpr int kSlicePlaced = 2;
    static constexpr int kSlice2Finished = 4;

    spa_screen_playarea();
    bool init() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchesMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchesEnded(engine::Touch* touch, engine::Event* event) override;

    // Ends the blackheads step, 3.0 s after the tool snapped onto the blackheads.
    void Blackheads_Remove(float dt);
    // Ends the cucumber step, 3.0 s after both slices lie on the eyes.
    void cucumber_finish(float dt);

    engine::Sprite* node(FaceNode id) const { return nodes_[id]; }
    engine::Sprite* brow(int k) const { return nodes_[kBrowL01 + k]; }    // 0..3: L01, L02, R01, R02
    engine::Sprite* pimple(int k) const { return nodes_[kPimple1 + k]; }  // 0..5
    engine::Sprite* drop(int k) const { return nodes_[kDrop1 + k]; }      // 0..9
    engine::Sprite* icon(Icon id) const { return tool_icons[static_cast<size_t>(id)]; }
    int sliceState(int tool) const { return tools[static_cast<size_t>(tool)].drag_state; }

    int cucumber_state = kCucumberWaiting;

  protected:
    void backAction() override;
    void applyToolEffect(int tool) override;
    bool isStepDone(int tool) override;
    void stepExtras(int tool) override;
    void toolReleased(int tool) override;
    SettingsPanel* settingsPanel() const override;

  private:
    void buildLayout();
    void offerSlice(int tool);
    void logShowerState() const;
    void paint(int tool);
    void wash(int tool);
    void dry(int tool);
    void snapBlackheads();
    void shrinkPimple();
    void pluckBrows();
    void placeSlice(int tool);
    void steam();
    bool allAtScale(FaceNode first, int count, float scale) const;

    std::array<engine::Sprite*, kFaceNodeCount> nodes_{};
};
