// Test support for the two wardrobes: the map-side fixture with helpers that read the trace in order
// and look at where a node stands.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "tests/menus/MenuTestSupport.h"

namespace dressup_test {

constexpr float kKeypadDelay = 1.0f;  // the back key is dead until then
constexpr float kInputLock = 0.7f;    // after a tool button or an applied item
constexpr float kGlide = 0.8f;        // items gliding into their slots
const engine::Vec2 kBuildPlace{2000, 2000};

struct DressupTest : menus_test::MenuTest {
    // Trace bodies since the last clear that match one of `kinds` ("log ", "java ", "effect "...).
    std::vector<std::string> linesOf(std::initializer_list<const char*> kinds) const {
        std::vector<std::string> out;
        for (const std::string& line : game.bodies())
            for (const char* kind : kinds)
                if (line.rfind(kind, 0) == 0) out.push_back(line);
        return out;
    }
    // Lines of `kinds` without the per-frame lock check's and the view-scale chain's lines.
    std::vector<std::string> eventLines() const {
        std::vector<std::string> out;
        for (const std::string& line : linesOf({"log ", "java ", "effect "}))
            if (line != "log lock_open_in method" && line.rfind("log getfree_cone_sidepanel", 0) != 0 &&
                line.rfind("log continues call", 0) != 0 && line != "java getScaleLevel ()F")
                out.push_back(line);
        return out;
    }
    bool texturedWith(const engine::Sprite* sprite, const std::string& image) const {
        return menus_test::showsImage(sprite, image);
    }
};

}  // namespace dressup_test
