// Painter of image entries: draws each shape part of an entry into its region (the whole canvas
// when none is given) and then the entry's label, auto-sized to fit and coloured for contrast.
#pragma once

#include "tools/assetgen/Canvas.h"
#include "tools/assetgen/LabelFont.h"
#include "tools/assetgen/Manifest.h"

namespace assetgen {

// Paints entry (an image, or a particle's embedded texture) onto a canvas of its size, its label
// in `font`.
Canvas paintEntry(const ManifestEntry& entry, LabelFont& font);

}  // namespace assetgen
