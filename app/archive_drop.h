#pragma once

#include <QObject>
#include <functional>
#include <string>
#include <vector>

namespace varnholt {

// Takes drops of archives onto the widget it watches: a drag of local files that are all
// archives the import reads (by their names) is accepted, and dropping it hands their paths
// to `dropped`; any other drag is turned away.
class ArchiveDrop final : public QObject {
public:
    ArchiveDrop(QWidget* watched, std::function<void(std::vector<std::string>)> dropped);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void(std::vector<std::string>)> dropped_;
};

}  // namespace varnholt
