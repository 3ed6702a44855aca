// A link or unlink job, a repair or an import, in a process of its own, for the tests that kill
// it part way.
//
//   job_runner MODE SOURCE DESTINATION CONTAINER RECORD [NOTIFY_FD [PAUSE_AFTER]]
//
// Runs the job of MODE ("link", "unlink" or "repair") for the SavedGames container CONTAINER
// with the given source and destination texts on the native file system, printing the log
// lines, with the activation record in the file RECORD ("-": none); with MODE "import",
// CONTAINER names an archive to import into the SavedGames pair.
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

#include <optional>
#include <vector>

#include "mods/import_job.h"
#include "mods/job_lock.h"
#include "mods/link_job.h"
#include "mods/record_file.h"
#include "mods/repair.h"
#include "platform/this_process.h"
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

class PrintingRepair final : public varnholt::RepairListener {
public:
    void step_done(const varnholt::RepairStep& step, const varnholt::JobMessages& errors) override {
        std::printf("%s %s\n", varnholt::repair_action_name(step.step), step.finding.path.c_str());
        for (const varnholt::JobMessage& m : errors) std::printf("error: %s\n", m.text.c_str());
    }
};

[[noreturn]] void usage() {
    std::fprintf(stderr,
                 "usage: job_runner link|unlink|repair|import SOURCE DESTINATION CONTAINER|ARCHIVE RECORD [NOTIFY_FD "
                 "[PAUSE_AFTER]]\n");
    std::exit(2);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 6 || argc > 8) usage();
    const std::string mode_text = argv[1];
    if (mode_text != "link" && mode_text != "unlink" && mode_text != "repair" && mode_text != "import") usage();
    const JobMode mode = mode_text == "unlink" ? JobMode::unlink : JobMode::link;
    const std::string record_path = argv[5];
    const int notify_fd = argc > 6 ? std::atoi(argv[6]) : -1;
    const long pause_after = argc > 7 ? std::atol(argv[7]) : 0;

    long changes = 0;
    varnholt::test::NotifyingFileSystem fs(varnholt::native_file_system(), [&] {
        ++changes;
        if (notify_fd < 0) return;
        const char byte = 'c';
        if (::write(notify_fd, &byte, 1) != 1) std::abort();
        if (changes == pause_after)
            for (;;) ::pause();
    });
    const varnholt::JobLock lock =
        record_path == "-" ? varnholt::lock_job_folders(fs, {argv[3]}, "job_runner")
                           : varnholt::lock_job_folders(fs, {argv[3]}, varnholt::record_folder(fs, record_path), "job_runner");
    if (lock.refusal) {
        std::fprintf(stderr, "%s\n", lock.refusal->text.c_str());
        return 1;
    }
    std::optional<varnholt::RecordFile> record;
    if (record_path != "-")
        record.emplace(fs, record_path, "job_runner", static_cast<long>(varnholt::this_process_id()),
                       varnholt::local_time_now);
    PrintingHost host({argv[2], argv[3]});
    if (mode_text == "import") {
        varnholt::run_import(fs, host, varnholt::plan_import(fs, host, {argv[4], {}, {}, {}}));
    } else if (mode_text == "repair") {
        varnholt::PathTexts texts;
        texts[0] = {argv[2], argv[3]};
        const varnholt::ContainerList all = varnholt::list_containers(fs, texts);
        if (record) record->guess(all);
        std::vector<const varnholt::Container*> chosen;
        if (const varnholt::Container* c = varnholt::find_container(all, {varnholt::PairId::saved_games, argv[4]}))
            chosen.push_back(c);
        PrintingRepair printed;
        varnholt::RepairControl control;
        control.journal = record ? &*record : nullptr;
        varnholt::repair_containers(fs, all, chosen, {}, printed, control);
    } else {
        varnholt::JobControl control;
        control.journal = record ? &*record : nullptr;
        varnholt::run_job(fs, host, varnholt::requests_of({{varnholt::PairId::saved_games, argv[4]}}, mode), control);
    }
    std::fflush(stdout);
    return 0;
}
