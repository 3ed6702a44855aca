#include "mods/link_job.h"

#include <string_view>

#include "mods/container_list.h"
#include "mods/file_steps.h"
#include "mods/folder_walk.h"
#include "mods/job_message.h"
#include "mods/job_targets.h"
#include "mods/link_owner.h"
#include "platform/same_name.h"
#include "platform/win_path.h"

namespace varnholt {

JobTask resolve_task(FileSystem& fs, JobHost& host, const ContainerRef& ref) {
    // A row id holds one bar, since no Windows name holds one; a container whose name has a
    // bar (possible on POSIX only) is refused, in the window and on the command line alike.
    if (ref.name.find('|') != std::string::npos) {
        const std::string id = row_id(ref);
        return {id, {}, {}, error_line(id, "Ungültige Zeilenkennung")};
    }
    JobTask task{ref.name, {}, {}, std::nullopt};
    const PairTexts texts = host.read_pair(ref.pair);
    task.destination = texts.destination;
    if (texts.source.empty() || texts.destination.empty()) {
        task.refusal = error_line(task.name, "Quell- oder Zielpfad ist leer");
        return task;
    }
    try {
        task.container = fs.absolute(winpath::join(texts.source, task.name));
        const std::string container = winpath::normalise(task.container);
        const std::string destination = winpath::normalise(fs.absolute(texts.destination));
        if (winpath::is_within(destination, container, same_name))
            task.refusal = error_line(task.name, "Das Ziel liegt im Container selbst");
    } catch (const FsError& e) {
        task.refusal = error_line(task.name, e.what());
    }
    return task;
}

namespace {

constexpr int progress_step = 10;

int count_files(FileSystem& fs, const std::string& container) {
    int count = 0;
    walk_top_down(fs, container, [&count](const WalkStep& step) {
        count += static_cast<int>(step.files.size());
        return true;
    });
    return count;
}

class JobRun {
public:
    JobRun(FileSystem& fs, JobHost& host, JobMode mode, std::mutex* lock)
        : fs_(fs), host_(host), mode_(mode), lock_(lock) {}

    bool stopped() const { return stopped_; }
    int handled() const { return handled_; }

    void run(const JobTask& task) {
        host_.log(start_line(task.name), LogLevel::link);
        if (task.refusal) {
            host_.log(task.refusal->text, task.refusal->level);
            return;
        }
        container_ = winpath::normalise(task.container);
        walked_.clear();
        const bool whole = walk_top_down(fs_, task.container, [&](const WalkStep& step) {
            visit(task, step);
            return !stopped_;
        });
        if (mode_ == JobMode::unlink) {
            JobMessages messages;
            // The walk just made named every folder the clean-up's own walk would; one cut short
            // by a stop did not.
            if (whole)
                remove_empty_counterparts(fs_, deepest_first(), messages, lock_);
            else
                clean_empty_dirs(fs_, task.destination, task.container, messages, lock_);
            report(messages);
        }
    }

private:
    std::string start_line(const std::string& name) const {
        std::string mode = mode_name(mode_);
        mode[0] = static_cast<char>(mode[0] - 'a' + 'A');
        return mode + " Mod: " + name;
    }

    // The counterparts of the walked folders in the order of a bottom-up walk: each after all
    // the folders below it, siblings in listing order.
    std::vector<std::string> deepest_first() {
        std::vector<std::string> out;
        out.reserve(walked_.size());
        std::vector<std::size_t> open;  // the folders whose subtrees are still being walked
        for (std::size_t i = 0; i <= walked_.size(); ++i) {
            const std::size_t depth = i < walked_.size() ? walked_[i].depth : 0;
            while (!open.empty() && (i == walked_.size() || walked_[open.back()].depth >= depth)) {
                out.push_back(std::move(walked_[open.back()].counterpart));
                open.pop_back();
            }
            if (i < walked_.size()) open.push_back(i);
        }
        walked_.clear();
        return out;
    }

    void visit(const JobTask& task, const WalkStep& step) {
        if (mode_ == JobMode::unlink)
            walked_.push_back({counterpart_of(task.destination, task.container, step.path), step.depth});
        // Neither counted nor handled: no path leads to them.
        for (const std::string& name : step.left_out)
            host_.log(error_line(name, "Der Name ist kein gültiges UTF-16 und wird übersprungen").text,
                      LogLevel::error);
        const std::string target_folder = target_folder_of(task.container, task.destination, step.path);
        if (mode_ == JobMode::link) {
            try {
                fs_.create_dirs(target_folder);
            } catch (const FsError& e) {
                // No file of this folder can be linked; each still counts.
                host_.log(error_line(std::string(winpath::last_component(target_folder)), e.what()).text,
                          LogLevel::error);
                for (std::size_t i = 0; i < step.files.size(); ++i) advance();
                return;
            }
        }
        // Opened once for all its files, which are then handled by name.
        const std::unique_ptr<FolderSteps> folder = fs_.open_folder(target_folder);
        JobMessages messages;
        for (const std::string& name : step.files) {
            if (host_.stop_requested()) {
                stopped_ = true;
                return;
            }
            if (!job_handles_name(name)) {
                // Where a backslash may stand in a name (POSIX), the path of such a file would
                // name another one; it is left out.
                host_.log(error_line(name, "Der Name enthält einen Backslash und wird übersprungen").text,
                          LogLevel::error);
                advance();
                continue;
            }
            const FileTarget file = file_target_of(step.path, target_folder, name);
            std::string old_link;
            {
                const auto guard = lock();
                if (mode_ == JobMode::link)
                    link_file(*folder, file, messages, &old_link);
                else
                    unlink_file(*folder, file, messages, &old_link);
            }
            report(messages);
            if (!old_link.empty()) tell_other_owner(file, old_link);
            advance();
        }
    }

    // A link that was replaced or deleted and led into another of our containers is named, so
    // that the user sees whose file is gone. The containers are listed only when first needed.
    void tell_other_owner(const FileTarget& file, const std::string& link_text) {
        if (plainly_inside(link_text)) return;
        const std::string destination = link_destination(file.target, link_text);
        if (lies_inside(destination, container_)) return;
        if (!containers_) {
            try {
                containers_ = list_containers(fs_, host_);
            } catch (const std::exception&) {
                containers_.emplace();  // nobody to name
            }
        }
        const Container* owner = owner_of(*containers_, destination);
        if (!owner) return;
        if (mode_ == JobMode::link)
            host_.log("Überschrieben: " + file.name + " (vorher von " + owner->name + ")", LogLevel::warn);
        else
            host_.log("Entfernt: " + file.name + " (gehörte zu " + owner->name + ")", LogLevel::warn);
    }

    // Whether a link text leads into the current container, told without a normalised copy for
    // the texts the job itself writes: absolute, with no empty, "." or ".." component, which
    // normalising would change in their separators only. Others are left to link_destination.
    bool plainly_inside(std::string_view text) const {
        const std::string& folder = container_;
        if (text.size() <= folder.size() || !winpath::is_absolute(text)) return false;
        if (winpath::is_separator(text[0]) && winpath::is_separator(text[1])) return false;  // a share
        for (std::size_t i = 0; i < folder.size(); ++i)
            if (text[i] != folder[i] && !(winpath::is_separator(text[i]) && winpath::is_separator(folder[i])))
                return false;
        if (!winpath::is_separator(text[folder.size()]) && !winpath::is_separator(folder.back())) return false;
        std::size_t start = winpath::is_separator(text[0]) ? 1 : 3;  // after "\" or "C:\"
        for (std::size_t i = start; i <= text.size(); ++i) {
            if (i < text.size() && !winpath::is_separator(text[i])) continue;
            const std::string_view component = text.substr(start, i - start);
            if (component.empty() || component == "." || component == "..") return false;
            start = i + 1;
        }
        return true;
    }

    std::unique_lock<std::mutex> lock() { return lock_ ? std::unique_lock(*lock_) : std::unique_lock<std::mutex>(); }

    void report(JobMessages& messages) {
        for (const JobMessage& m : messages) host_.log(m.text, m.level);
        messages.clear();
    }

    void advance() {
        if (++handled_ % progress_step == 0) host_.set_progress_value(handled_);
    }

    FileSystem& fs_;
    JobHost& host_;
    JobMode mode_;
    std::mutex* lock_;
    int handled_ = 0;
    bool stopped_ = false;
    std::optional<ContainerList> containers_;
    std::string container_;  // the current container's path, normalised
    // In mode "unlink": the folders the walk of the current container visited, top-down.
    struct WalkedFolder {
        std::string counterpart;
        std::size_t depth;
    };
    std::vector<WalkedFolder> walked_;
};

}  // namespace

const char* mode_name(JobMode mode) { return mode == JobMode::link ? "link" : "unlink"; }

void run_job(FileSystem& fs, JobHost& host, const std::vector<ContainerRef>& containers, JobMode mode,
             std::mutex* file_step_lock) {
    std::vector<JobTask> tasks;
    int planned = 0;
    for (const ContainerRef& container : containers) {
        tasks.push_back(resolve_task(fs, host, container));
        if (!tasks.back().refusal) planned += count_files(fs, tasks.back().container);
    }
    host.set_progress_maximum(planned > 0 ? planned : 1);

    JobRun job(fs, host, mode, file_step_lock);
    for (const JobTask& task : tasks) {
        if (job.stopped()) break;
        try {
            job.run(task);
        } catch (const std::exception& e) {
            host.log(error_line(task.name, e.what()).text, LogLevel::error);
        }
    }
    if (job.stopped())
        host.log("Vorgang abgebrochen nach " + std::to_string(job.handled()) + " von " + std::to_string(planned) +
                     " Dateien.",
                 LogLevel::warn);
    else
        host.log("Vorgang abgeschlossen.", LogLevel::success);
}

}  // namespace varnholt
