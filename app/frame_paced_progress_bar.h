#pragma once

#include <QProgressBar>
#include <QTimer>

namespace varnholt {

// A progress bar that paints a new value at most about once a frame. QProgressBar paints
// at once, inside setValue, whenever the bar has grown by a pixel; a job that moves it
// thousands of times a second would spend its time painting. Here the value is set at once
// (value() answers it), and the screen shows the value the bar holds when the frame is due,
// so every value held for longer than a frame is shown.
class FramePacedProgressBar : public QProgressBar {
    Q_OBJECT
public:
    static constexpr int frame_ms = 16;

    explicit FramePacedProgressBar(QWidget* parent = nullptr);

private:
    QTimer frame_;
};

}  // namespace varnholt
