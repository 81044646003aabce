// Bounding-box hit test of the menu screens: a point in a node's parent coordinates against the
// node's bounding box (edges included). Parked nodes fail it by their position; a node collapsed by a
// scale of 0 (its own or an ancestor's) is never hit.
#pragma once

#include "engine/core/Node.h"

inline bool touchHits(const engine::Node* node, const engine::Vec2& point) {
    return node && node->hasInvertibleTransform() && node->getBoundingBox().containsPoint(point);
}
