// The praise machine and its two tables.
#include "catalogue/PraiseEffect.h"

#include "engine/core/Log.h"
#include "engine/particle/ParticleSystem.h"
#include "engine/platform/Random.h"

namespace praise {
const PraiseTable kStandard{
    {
        {"case1", "pretty.mp3", "like.plist"},
        {"case2", "ohwow.mp3", "ToolCompleteParticle.plist"},
        {"case3", "Perfect.mp3", "dress.plist"},
    },
    0.7f,                      // lock
    PraisePlace::DesignPoint,  // over the character's face
    {358, 560},
    5,  // with the settings panel, over the catalogue
};
const PraiseTable kPuzzle{
    {
        {"case1", "well_done.mp3", "like.plist"},
        {"case2", "pretty.mp3", "ToolCompleteParticle.plist"},
        {"case3", "Perfect.mp3", "dress.plist"},
    },
    1.0f,                      // lock
    PraisePlace::ScreenPoint,  // on the piece just placed
    {0, 0},
    25,  // over the board and the tray
};
}  // namespace praise

void PraiseScreen::finel_particle(float) {
    lockInput(praiseTable_.lockSeconds);
    const PraiseRow& row = praiseTable_.rows[engine::arc4random() % PraiseTable::kRowCount];
    engine::log("%s", row.logLine);
    playClick(row.sound);
    praise_particle = engine::ParticleSystemQuad::create(row.particleFile);
    if (!praise_particle) return;  // the sound has played; the lock still ends on time
    const engine::Vec2 at = praiseTable_.place == PraisePlace::DesignPoint
                                ? design(praiseTable_.designPoint.x, praiseTable_.designPoint.y)
                                : praise_point;
    praise_particle->setPosition(at);
    praise_particle->setScale(sx, sy);
    addChild(praise_particle, praiseTable_.zOrder);
}
