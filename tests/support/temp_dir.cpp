#include "temp_dir.h"

#include <atomic>
#include <random>
#include <stdexcept>

namespace varnholt::test {

// Names join a random number with a process-wide counter. create_directory returns false when the
// name already exists, so a taken name is retried, up to 100 times.
TempDir::TempDir() {
    static std::atomic<unsigned> counter{0};
    std::random_device random;
    const auto base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto candidate = base / ("varnholt-test-" + std::to_string(random()) + "-" + std::to_string(counter++));
        if (std::filesystem::create_directory(candidate)) {
            path_ = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}

TempDir::~TempDir() {
    // Errors are swallowed so the destructor never throws.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

// An empty `below` gives the folder itself.
std::string TempDir::str(const std::string& below) const {
    return below.empty() ? path_.string() : (path_ / below).string();
}

}  // namespace varnholt::test
