#pragma once

#include <QObject>

class QTreeView;

namespace varnholt {

// Gives every column of a list an equal share of each change of the list's width, while
// the user can still drag the borders between headings. (Qt's stretch modes either leave
// all extra width to the last column or take the borders away from the user.)
class ColumnSharing : public QObject {
    Q_OBJECT
public:
    explicit ColumnSharing(QTreeView& tree);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void share(int delta);

    QTreeView& tree_;
};

}  // namespace varnholt
