#pragma once

#include <QObject>
#include <QString>
#include <string>

class QLineEdit;

namespace varnholt {

// One path text that the window and its entry share. Unlike a QLineEdit it notifies after
// every write, also when the new text equals the old one, so that choosing the folder that is
// already shown still saves.
class PathValue : public QObject {
    Q_OBJECT
public:
    explicit PathValue(QString text, QObject* parent = nullptr);

    const QString& text() const { return text_; }
    std::string utf8() const { return text_.toStdString(); }
    void set_text(const QString& text);

    // Shows the text in `entry` and keeps both the same from now on, in either direction.
    void bind(QLineEdit& entry);

signals:
    void changed(const QString& text);

private:
    QString text_;
    QLineEdit* entry_ = nullptr;
    bool showing_ = false;  // while the entry is being given our text
};

}  // namespace varnholt
