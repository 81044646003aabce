// The tool machinery both spas run: a paged panel of tool icons, tools that are offered (their
// icon pulses), taken (they glide in), held (they follow the finger with their contact marker and
// carried particle), released (they glide home) and finished (the step-done sequence). Each spa
// derives its screen from SpaToolMachine and fills in a SpaToolTable; what a tool does to its
// targets and when its step is done are the screen's hooks. The machine owns no step logic.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "app/ScreenLayer.h"
#include "engine/core/Action.h"
#include "engine/core/Sprite.h"
#include "engine/particle/ParticleSystem.h"

class SettingsPanel;

namespace spa_tools {

constexpr int kNoTool = -1;
constexpr int kNoIcon = -1;

// offer_state values.
constexpr int kWaiting = 0;
constexpr int kOffered = 1;
constexpr int kTaken = 2;
// drag_state values.
constexpr int kIdle = 0;
constexpr int kHeld = 1;
constexpr int kDone = 2;
// sound_latch values.
constexpr int kLatchOpen = 1;     // the next move of a held tool may start its looping sound
constexpr int kLatchStarted = 2;  // the looping sound was started

// A place that is design units (x * sx, y * sy) plus an unscaled part: x = design.x * sx + raw.x.
struct SpaPoint {
    engine::Vec2 design;
    engine::Vec2 raw{0, 0};
};

// One sprite on tool_layer, in the layer's own coordinates; pages stand 768 design units apart.
struct SpaIconRow {
    const char* image;
    SpaPoint at;
    int tool;  // the tool whose icon it is (tested or pulsing), or kNoTool (never tested)
};

// The step-done sequence: the parts a tool's step runs, in its order.
enum class DonePart {
    End,          // end of the list
    ParkTool,     // tool (and marker, carried node) to their done parks; some stop their actions
    Cheer,        // stop all effects, the cheer as a one-shot
    MarkDone,     // drag_state 2, offer_state the done value, the next tool's offer_state 1
    PulseNext,    // the next tool's pulsing icon starts its pulse
    Particle,     // complition_particle()
    LockInput,    // event dispatch off, settouchenable_true after the step's delay
    PageAdvance,  // tool_layer slides one page
    Extras,       // the screen's stepExtras(tool) hook
    OpenPanel,    // panel_clicked on the screen's settings panel with panel_items[1]
};
constexpr int kMaxDoneParts = 10;

// How a marker or carried node follows the tool at a release or an icon tap.
enum class Follow {
    Stay,          // left where it is
    JumpToTool,    // set at once to the tool's position (plus the row's offset)
    GlideToTool,   // eased 1.0 s move-to to the tool's position (plus offset)
    MoveToToolBy,  // plain move-to of 0.1 s to the tool's position plus the release offset
};

// Lock lengths: a literal, or the screen's re-enable delay member.
constexpr float kReenableDelay = -1.0f;
constexpr float kNoLock = 0.0f;

// One tool of a spa.
struct SpaToolRow {
    const char* name;  // for tests and traces
    // The in-scene tool sprite.
    const char* image;
    int z;
    SpaPoint park;  // where it waits, out of view
    engine::Vec2 anchor{0.5f, 0.5f};
    // Icons (indices into the icon table): the one tested for a tap, the one that pulses.
    int testedIcon;
    int pulseIcon;
    float pulseLow;  // absolute scales of the pulse (0.9 and 1.0, some 0.9 and 1.1)
    float pulseHigh;
    bool pulsesFromStart;       // offered from construction with a pulsing icon
    bool offeredFromStart;      // offer_state 1 from construction
    SpaPoint workPoint;         // where it glides in to, 1.0 s eased, at the icon tap
    bool pulseIconLeavesPanel;  // the pulsing icon goes to (150, -1000) unscaled at the tap
    bool testedIconStops;       // the tested icon also stops its actions at the tap
    // Touch-down on the tool.
    bool clickOnTouchDown;    // "click.mp3"
    bool carriedJumpsOnDown;  // the carried node jumps onto the tool's position
    // Contact marker: its box is what the step tests (none: the tool's own box).
    const char* markerImage;  // or null
    float markerScale;        // times (sx, sy)
    int markerZ;
    SpaPoint markerStart;
    bool markerVisible;
    engine::Vec2 markerOffset;  // unscaled, from the tool's position
    // Carried particle (the shower's water): follows the tool at its offset while dragged.
    const char* carriedParticle;  // or null
    SpaPoint carriedStart;
    int carriedZ;
    engine::Vec2 carriedOffset;  // unscaled
    // Looping sound while held, started by the first move through the latch.
    const char* loopSound;  // or null
    bool stopEffectsBeforeLoop;
    bool loopOnEveryMove;  // false: the screen's effect hook starts it (startLoopSound)
    // Step done.
    DonePart done[kMaxDoneParts];
    SpaPoint donePark;
    SpaPoint markerDonePark;
    SpaPoint carriedDonePark;
    bool stopActionsAtDone;
    const char* cheer;
    float lockDelay;  // seconds, kReenableDelay, or kNoLock
    bool unscheduleBeforeLock;
    int nextTool;        // offered at the step's end, or kNoTool
    int doneOfferState;  // offer_state once done (2, the shower 100)
    // Release: the home glide.
    SpaPoint home;
    float homeSeconds;  // eased move-to; 0: no glide
    bool stopActionsAtRelease;
    Follow markerAtRelease;
    Follow carriedAtRelease;
    engine::Vec2 carriedReleaseOffset;  // unscaled, for MoveToToolBy and GlideToTool
    // Icon tap: how marker and carried node follow the tool's current position (its park).
    Follow markerAtTake;
    Follow carriedAtTake;
    engine::Vec2 carriedTakeOffset;  // unscaled
};

struct SpaToolTable {
    const SpaToolRow* tools;
    int toolCount;
    const SpaIconRow* icons;
    int iconCount;
};

// Per-tool state and nodes.
struct SpaTool {
    int offer_state = kWaiting;
    int drag_state = kIdle;
    engine::Sprite* sprite = nullptr;
    engine::Sprite* contact_marker = nullptr;
    engine::ParticleSystemQuad* carried = nullptr;  // cleared when the system is removed
};

// Fixed numbers of the machine.
namespace panel {
constexpr float kWidthFactor = 5.0f;      // tool_layer width 5 x W / 768
constexpr float kHeightDivisor = 200.0f;  // tool_layer height H / 200
constexpr engine::Vec2 kAt{0, 10};        // unscaled
constexpr int kZ = 100;
constexpr float kPageWidth = 768.0f;  // unscaled slide per page advance
constexpr float kPageDelay = 0.5f;
constexpr float kPageSlide = 1.0f;
constexpr float kPulseHalf = 0.5f;
constexpr float kGlideIn = 1.0f;
constexpr float kFollowGlide = 1.0f;
constexpr float kFollowMove = 0.1f;
constexpr engine::Vec2 kIconAway{150, -1000};  // unscaled
}  // namespace panel

namespace completion {
constexpr const char* kSound = "Particle_sound.mp3";
constexpr const char* kParticle = "attrection_star.plist";
constexpr float kX = 0.5f;    // times W
constexpr float kY = 450.0f;  // times H / 768
constexpr int kZ = 0;
}  // namespace completion

constexpr const char* kReenableKey = "settouchenable_true";
constexpr const char* kClick = "click.mp3";
constexpr const char* kReleaseSound = "ohono.mp3";

}  // namespace spa_tools

class SpaToolMachine : public ScreenLayer {
  public:
    explicit SpaToolMachine(const spa_tools::SpaToolTable& table);
    ~SpaToolMachine() override;
    // Leaving the spa (back key, Home, any scene switch) stops the looping sound it started last,
    // if that still plays; other effects go on.
    void onExit() override;

    // Builds tool_layer and every icon of the table (the argument has no effect).
    void TOOL_PANEL(float dt);
    // The spas' re-enable callback: event dispatch on.
    void settouchenable_true(float dt);
    // The completion effect: "Particle_sound.mp3" and a new "attrection_star.plist" system.
    void complition_particle();

    // The three phases, walking every tool in the table's order (screens that interleave their
    // own tests call the per-tool parts below in their order instead).
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchesMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchesEnded(engine::Touch* touch, engine::Event* event) override;

    // Per-tool parts of the phases.
    void touchDownTool(int tool, engine::Vec2 scenePoint);
    // The point in tool_layer's node space (icon tests follow the panel's page).
    engine::Vec2 toToolLayer(engine::Vec2 scenePoint) const;
    void touchIcon(int tool, engine::Vec2 layerPoint);
    void dragTool(int tool, engine::Vec2 scenePoint);
    void releaseTool(int tool);
    // Runs the tool's step-done sequence (also from a touch-down or a scheduled callback).
    void finishStep(int tool);

    // Offering outside a step's end (the first tool, or a step of the screen's own).
    void offerTool(int tool);
    void startPulse(int tool);
    // Looping sound of a held tool through the latch (the table says whether effects stop first).
    void startLoopSound(int tool);
    // Event dispatch off and settouchenable_true once after `seconds` (optionally unscheduling a
    // pending one first, so the delay counts from now).
    void lockSpaInput(float seconds, bool unscheduleFirst);
    void advancePage();

    // Shared effects. A scale-to toward (scaleX, scaleY) on `target` (after `delay` seconds, and
    // after stopping the target's other actions if asked), unless one started here is still
    // running toward the same end: so a target overlapped on every move event reaches its end
    // value exactly, and a step can end while the child keeps dragging.
    void scaleToward(engine::Node* target, float seconds, float scaleX, float scaleY,
                     bool stopOthersFirst = false, float delay = 0.0f);
    // A particle system from `file` at `at` with scale (sx, sy) on the scene layer; null when the
    // file yields none. It leaves the scene once finished, and `handle` (if given) is then cleared.
    engine::ParticleSystemQuad* addParticle(const char* file, engine::Vec2 at, int z,
                                            engine::ParticleSystemQuad** handle = nullptr);
    // Node builders for the screen's layout walk: each creates, places and adds one node.
    engine::Sprite* buildToolSprite(int tool);
    engine::Sprite* buildMarker(int tool);
    engine::ParticleSystemQuad* buildCarried(int tool);

    engine::Vec2 place(const spa_tools::SpaPoint& p) const {
        return {p.design.x * sx + p.raw.x, p.design.y * sy + p.raw.y};
    }
    // The box a tool's step tests: its marker's, else its own.
    engine::Rect contactBox(int tool) const;
    const spa_tools::SpaToolRow& row(int tool) const { return table_.tools[tool]; }
    int toolCount() const { return table_.toolCount; }
    // Live particle systems the machine added (tests and benches).
    size_t liveParticleCount() const { return particles_.size(); }

    engine::LayerColor* tool_layer = nullptr;
    std::vector<spa_tools::SpaTool> tools;
    std::vector<engine::Sprite*> tool_icons;  // by icon-table index
    int sound_latch = spa_tools::kLatchOpen;
    unsigned loop_effect = 0;  // audio id of the last looping tool sound started (0: none)
    float reenable_delay = 0;  // set to 1.0 by the layer set-up

  protected:
    // Hooks of the spa screen.
    virtual void applyToolEffect(int /*tool*/) {}
    virtual bool isStepDone(int /*tool*/) { return false; }
    virtual void stepExtras(int /*tool*/) {}
    virtual void toolTaken(int /*tool*/) {}
    virtual void toolTouched(int /*tool*/) {}
    virtual void toolReleased(int /*tool*/) {}
    // The panel the last step opens.
    virtual SettingsPanel* settingsPanel() const { return nullptr; }

    // The skeleton's touch listener, bound to the three handlers; per-frame sweep of finished particles.
    void registerSpaTouchListener();
    void startParticleSweep();

  private:
    void runDonePart(int tool, spa_tools::DonePart part);
    void follow(engine::Node* node, spa_tools::Follow how, engine::Vec2 toolPosition, engine::Vec2 offset);
    void sweepParticles(float dt);

    struct TrackedParticle {
        engine::ParticleSystemQuad* system;
        engine::ParticleSystemQuad** handle;
    };
    struct TrackedScale {
        engine::Action* action;  // retained
        float endX, endY;
    };
    const spa_tools::SpaToolTable& table_;
    std::vector<TrackedParticle> particles_;
    std::unordered_map<engine::Node*, TrackedScale> scales_;
};
