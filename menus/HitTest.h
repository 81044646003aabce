// Bounding-box hit test of the menu screens: a point in a node's parent coordinates against the
// node's bounding box (edges included). Parked nodes fail it by their position.
#pragma once

#include "engine/core/Node.h"

inline bool touchHits(const engine::Node* node, const engine::Vec2& point) {
    return node && node->getBoundingBox().containsPoint(point);
}
