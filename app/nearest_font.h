#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

namespace varnholt {

// The named face at this size, or the closest one installed. With `monospace`, a face that
// turns out proportional is replaced by an installed fixed-pitch one.
QFont nearest_font(const QString& family, int point_size, bool bold = false, bool monospace = false);

// The system's interface font when its face is among the `installed` families; otherwise the
// same font in the first installed of the faces that stand in for it (Windows' interface faces,
// then their usual stand-ins on Linux), or the system's font as it is when none is installed.
// Qt on Windows substitutes nothing itself: for a face it does not list, such as Wine's
// "MS Shell Dlg" (a name that only GDI resolves), it takes whichever installed family it scores
// first, under Wine a math font whose text box is four times its line, so that the entries,
// which centre that box, draw their text outside themselves.
QFont interface_font(const QFont& system, const QStringList& installed);

}  // namespace varnholt
