// A link or unlink job in a process of its own, for the tests that kill it part way.
//
//   job_runner MODE SOURCE DESTINATION CONTAINER [NOTIFY_FD [PAUSE_AFTER]]
//
// Runs the job of MODE ("link" or "unlink") for the SavedGames container CONTAINER with the
// given source and destination texts on the native file system, printing the log lines.
// With NOTIFY_FD it writes one byte to that descriptor after every call that may change the
// disk; with PAUSE_AFTER > 0 it stops for good right after that many such calls, so that
// whoever kills it knows exactly which changes were made. It holds the game folder's lock as
// every job does: exit status 0 when the job ends, 1 (and the refusal on standard error) when
// another job holds the folder.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "mods/job_lock.h"
#include "mods/link_job.h"
#include "notifying_file_system.h"

namespace {

using varnholt::JobMode;
using varnholt::PairTexts;

class PrintingHost final : public varnholt::JobHost {
public:
    explicit PrintingHost(PairTexts texts) : texts_(std::move(texts)) {}
    void log(const std::string& message, varnholt::LogLevel level) override {
        std::printf("%s: %s\n", varnholt::log_level_name(level), message.c_str());
    }
    void set_progress_maximum(int) override {}
    void set_progress_value(int) override {}
    PairTexts read_pair(varnholt::PairId) override { return texts_; }

private:
    PairTexts texts_;
};

[[noreturn]] void usage() {
    std::fprintf(stderr, "usage: job_runner link|unlink SOURCE DESTINATION CONTAINER [NOTIFY_FD [PAUSE_AFTER]]\n");
    std::exit(2);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5 || argc > 7) usage();
    const std::string mode_text = argv[1];
    if (mode_text != "link" && mode_text != "unlink") usage();
    const JobMode mode = mode_text == "link" ? JobMode::link : JobMode::unlink;
    const int notify_fd = argc > 5 ? std::atoi(argv[5]) : -1;
    const long pause_after = argc > 6 ? std::atol(argv[6]) : 0;

    long changes = 0;
    varnholt::test::NotifyingFileSystem fs(varnholt::native_file_system(), [&] {
        ++changes;
        if (notify_fd < 0) return;
        const char byte = 'c';
        if (::write(notify_fd, &byte, 1) != 1) std::abort();
        if (changes == pause_after)
            for (;;) ::pause();
    });
    const varnholt::JobLock lock = varnholt::lock_job_folders(fs, {argv[3]}, "job_runner");
    if (lock.refusal) {
        std::fprintf(stderr, "%s\n", lock.refusal->text.c_str());
        return 1;
    }
    PrintingHost host({argv[2], argv[3]});
    varnholt::run_job(fs, host, varnholt::requests_of({{varnholt::PairId::saved_games, argv[4]}}, mode));
    std::fflush(stdout);
    return 0;
}
