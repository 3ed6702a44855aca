// The import's plan of an archive from a stranger: whatever bytes come, planning never throws,
// and every file and folder it would write lies below the container under a name that Windows
// holds, with no two falling together.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

#include "mods/entry_names.h"
#include "mods/import_plan.h"

namespace {

using namespace varnholt;

// No source folder: the plan goes as far as the reading and the files, and writes nothing.
class NoSourceHost final : public JobHost {
public:
    void log(const std::string&, LogLevel) override {}
    void set_progress_maximum(int) override {}
    void set_progress_value(int) override {}
    PairTexts read_pair(PairId) override { return {}; }
};

// The archive goes through the real backend, in memory where the machine has a file system there.
const std::string& archive_path() {
    static const std::string path = [] {
        std::string pattern = std::string(::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") + "/varnholt-fuzz-XXXXXX";
        const int fd = ::mkstemp(pattern.data());
        if (fd < 0) std::abort();
        ::close(fd);
        ::unlink(pattern.c_str());  // a name of this process's own; each input is there only while it runs
        return pattern;
    }();
    return path;
}

void check(bool holds, const char* what, const std::string& name) {
    if (holds) return;
    std::fprintf(stderr, "broken: %s: %s\n", what, name.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FileSystem& fs = native_file_system();
    fs.write_file(archive_path(), std::string_view(reinterpret_cast<const char*>(data), size));
    NoSourceHost host;
    const ImportPlan plan = plan_import(fs, host, {archive_path(), {}, {}, {}});
    ::unlink(archive_path().c_str());
    std::set<std::string> keys;
    for (const auto* items : {&plan.folders, &plan.files})
        for (const ImportItem& item : *items) {
            check(!entry_name_problem(item.path), "a name that may not be written", item.path);
            check(keys.insert(case_key(item.path)).second, "two names that fall together", item.path);
        }
    check(plan.unpacked_size <= plan.size_limit || plan.refused(), "a bomb that was not refused", plan.archive_file);
    return 0;
}
