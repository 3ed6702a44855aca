#include "frame_paced_progress_bar.h"

namespace varnholt {

FramePacedProgressBar::FramePacedProgressBar(QWidget* parent) : QProgressBar(parent) {
    frame_.setSingleShot(true);
    frame_.setInterval(frame_ms);
    frame_.setTimerType(Qt::PreciseTimer);
    // Enabling updates again asks for one paint of the whole bar, on the next pass of the
    // event loop; paints the window system asks for come through in the meantime.
    connect(&frame_, &QTimer::timeout, this, [this] { setUpdatesEnabled(true); });
    // setValue emits before it decides to paint: with updates held, its own paint does nothing.
    connect(this, &QProgressBar::valueChanged, this, [this] {
        if (frame_.isActive()) return;
        setUpdatesEnabled(false);
        frame_.start();
    });
}

}  // namespace varnholt
