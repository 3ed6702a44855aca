/*
 * Keeps one path text and at most one bound entry the same. showing_ marks writes into the entry
 * made from here, so that the entry's textChanged does not call set_text again.
 */
#include "path_value.h"

#include <QLineEdit>

namespace varnholt {

PathValue::PathValue(QString text, QObject* parent) : QObject(parent), text_(std::move(text)) {}

void PathValue::set_text(const QString& text) {
    text_ = text;
    if (entry_ != nullptr && entry_->text() != text_) {
        showing_ = true;
        entry_->setText(text_);
        showing_ = false;
    }
    emit changed(text_);
}

void PathValue::bind(QLineEdit& entry) {
    entry_ = &entry;
    showing_ = true;
    entry.setText(text_);
    showing_ = false;
    connect(&entry, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!showing_) set_text(text);
    });
    // Once the entry is gone, set_text only stores the text and notifies.
    connect(&entry, &QObject::destroyed, this, [this] { entry_ = nullptr; });
}

}  // namespace varnholt
