#pragma once

#include <filesystem>
#include <string>

namespace varnholt::test {

// A fresh folder for one test, removed with everything in it when the test ends.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // The folder or a path below it, as the text Varnholt works with.
    std::string str(const std::string& below = {}) const;

private:
    std::filesystem::path path_;
};

}  // namespace varnholt::test
