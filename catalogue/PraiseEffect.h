// The praise that follows an item put on a character: input locked for a moment, one of three
// voice-and-particle rows picked at random, the particle added to the screen. One machine; each
// variant (the dressing screens' standard praise, the puzzle's) is a constant PraiseTable.
#pragma once

#include "app/ScreenLayer.h"
#include "engine/core/Geometry.h"

namespace engine {
class ParticleSystemQuad;
}

struct PraiseRow {
    const char* logLine;       // traced when the row is picked
    const char* sound;         // one-shot effect
    const char* particleFile;  // particle system added to the screen
};

// Where the particle goes: a fixed design point (times sx, sy), or the screen's praise_point as it
// stands (already in the screen layer's coordinates, not scaled).
enum class PraisePlace { DesignPoint, ScreenPoint };

struct PraiseTable {
    static constexpr int kRowCount = 3;
    PraiseRow rows[kRowCount];  // picked by arc4random() % 3
    float lockSeconds;          // whole-game input lock, ended by set_touch_enable
    PraisePlace place;
    engine::Vec2 designPoint;  // DesignPoint only
    int zOrder;                // in the screen layer
};

namespace praise {
extern const PraiseTable kStandard;  // makeup studio, girl's and boy's dress-up
extern const PraiseTable kPuzzle;    // picture puzzle: other voices, the placed piece, 1.0 s
}  // namespace praise

// A screen that praises. The particle systems stay children of the screen (never removed or
// stopped); praise_particle is the last one made, null until then or when its file failed to load.
class PraiseScreen : public ScreenLayer {
  public:
    // Runs the praise at once; the argument is ignored (callers pass 0.1).
    void finel_particle(float dt);

    engine::ParticleSystemQuad* praise_particle = nullptr;
    engine::Vec2 praise_point;  // ScreenPoint tables: where the next praise goes

  protected:
    explicit PraiseScreen(const PraiseTable& table) : praiseTable_(table) {}

  private:
    const PraiseTable& praiseTable_;
};
