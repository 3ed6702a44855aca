#pragma once

#include <QFont>
#include <QString>

namespace varnholt {

// The named face at this size, or the closest one installed. With `monospace`, a face that
// turns out proportional is replaced by an installed fixed-pitch one.
QFont nearest_font(const QString& family, int point_size, bool bold = false, bool monospace = false);

}  // namespace varnholt
