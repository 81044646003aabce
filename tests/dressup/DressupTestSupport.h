// Test support for the two wardrobes: the map-side fixture with taps on catalogue items, the trace
// read in order, and the host's video method watched at the moment of the call.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "catalogue/ItemCatalogue.h"
#include "engine/java/JavaBridge.h"
#include "tests/menus/MenuTestSupport.h"

namespace dressup_test {

constexpr float kKeypadDelay = 1.0f;  // the back key is dead until then
constexpr float kInputLock = 0.7f;    // after a tool button or an applied item
constexpr float kGlide = 0.8f;        // items gliding into their slots
constexpr float kSlotX = 688.498901f;
constexpr float kSlotY[] = {0, 895.36908f, 778.56134f, 660, 543, 426};  // slots 1 to 5
constexpr float kParkingX = 6880.498901f;

struct DressupTest : menus_test::MenuTest {
    ItemCatalogueScreen* catalogue = nullptr;

    void tapItem(int category, int item) { tapNode(catalogue->items[category][item]); }
    bool shows(const engine::Sprite* sprite, const std::string& image) const {
        return menus_test::showsImage(sprite, image);
    }
    bool layerShows(int category, const std::string& image) const {
        return shows(catalogue->category_layers[category], image);
    }
    bool badgeShown(int category, int item) const {
        const engine::Sprite* badge = catalogue->badges[category][item];
        return badge->isVisible() && badge->getPosition() != engine::Vec2(2000, 2000);
    }
    // Trace bodies since the last clear, without the per-frame polls (lock check, view scale), the
    // touch-end log and the script's own lines.
    std::vector<std::string> eventLines() const {
        std::vector<std::string> out;
        for (const std::string& line : game.bodies()) {
            const bool poll = line == "log lock_open_in method" ||
                              line.rfind("log getfree_cone_sidepanel", 0) == 0 ||
                              line.rfind("log continues call", 0) == 0 ||
                              line.rfind("log Get Scale Height", 0) == 0 || line == "java getScaleLevel ()F";
            if (!poll && line.rfind("log x=", 0) != 0 && line[0] != '>') out.push_back(line);
        }
        return out;
    }
    // Position of a trace body since the last clear (the end when absent).
    size_t at(const std::string& line) const {
        const std::vector<std::string> b = game.bodies();
        return std::find(b.begin(), b.end(), line) - b.begin();
    }
    // From now on the host's rewarded video copies `*flag` into `*seen` when it is called.
    static void watchFlagAtVideo(const int* flag, int* seen) {
        dynamic_cast<engine::java::HostBackend&>(engine::java::backend())
            .registerMethod("callRewardedVideo", "()V", [flag, seen] {
                *seen = *flag;
                return 0.0f;
            });
    }
    static void expectAt(const engine::Node* node, engine::Vec2 expected) {
        EXPECT_NEAR(node->getPositionX(), expected.x, 1e-3);
        EXPECT_NEAR(node->getPositionY(), expected.y, 1e-3);
    }
};

}  // namespace dressup_test
