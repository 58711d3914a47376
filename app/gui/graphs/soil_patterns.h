// Fills of the soil-layer column: six hatchings with Qt's brush styles and
// seven pictures (clay, sand, silt, strong rock, weak rock and two further
// ones) drawn by code as small tiles, in a screen and a print size.
#pragma once

#include <QBrush>
#include <QImage>

#include "results/graph_plot.h"

namespace kestra {

enum class TPatternSize { Screen, Print };

/// The tile of a picture pattern (black on white); a null image for the
/// hatchings and for no fill. A print tile is three times the screen one.
QImage SoilPatternTile(TSoilPattern pattern, TPatternSize size);

/// The brush a layer of `pattern` is filled with, in black: a hatch style,
/// a tile, or Qt::NoBrush for no fill.
QBrush SoilPatternBrush(TSoilPattern pattern, TPatternSize size);

}  // namespace kestra
