// The game-folder lock on Windows: a named section of the session, "Local\Varnholt.GameFolder.
// {volume}.{file id}", that exists while its holder keeps a handle of it, which the system
// closes when the process ends. The section itself holds who took it. Its security lets any
// signed-in user read it, so that a job without elevation can name an elevated holder.
#include <windows.h>
#include <sddl.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/lockable_folder.h"
#include "platform/win32_native.h"

namespace varnholt::folder_lock {

namespace {

struct HandleCloser {
    void operator()(HANDLE h) const { CloseHandle(h); }
};
using Handle = std::unique_ptr<void, HandleCloser>;

struct ViewUnmapper {
    void operator()(void* view) const { UnmapViewOfFile(view); }
};
using View = std::unique_ptr<void, ViewUnmapper>;

// What the section holds. `ready` is set last, once the rest is written.
struct HolderRecord {
    char program[112];
    DWORD pid;
    volatile LONG ready;
};

std::wstring section_name(const std::string& key) {
    return L"Local\\Varnholt.GameFolder." + std::wstring(key.begin(), key.end());
}

// Full access for the system, the administrators and the section's owner; reading for every
// signed-in user. Without it the default would keep a job without elevation from reading what
// an elevated holder wrote.
struct SectionSecurity {
    SECURITY_ATTRIBUTES attributes{sizeof(SECURITY_ATTRIBUTES), nullptr, FALSE};
    SectionSecurity() {
        PSECURITY_DESCRIPTOR descriptor = nullptr;
        if (ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:(A;;GA;;;SY)(A;;GA;;;BA)(A;;GA;;;OW)(A;;GR;;;AU)",
                                                                 SDDL_REVISION_1, &descriptor, nullptr))
            attributes.lpSecurityDescriptor = descriptor;
    }
    ~SectionSecurity() { LocalFree(attributes.lpSecurityDescriptor); }
    SectionSecurity(const SectionSecurity&) = delete;
    SectionSecurity& operator=(const SectionSecurity&) = delete;
    SECURITY_ATTRIBUTES* get() { return attributes.lpSecurityDescriptor != nullptr ? &attributes : nullptr; }
};

class Win32Folder final : public LockableFolder {
public:
    using LockableFolder::LockableFolder;

    Take try_lock(const std::string& program, std::string& failure) override {
        SectionSecurity security;
        HANDLE h = CreateFileMappingW(INVALID_HANDLE_VALUE, security.get(), PAGE_READWRITE, 0, sizeof(HolderRecord),
                                      section_name(key()).c_str());
        const DWORD error = GetLastError();
        if (h == nullptr) {
            // There already, and not ours to write: an elevated holder's, say.
            if (error == ERROR_ACCESS_DENIED) return Take::busy;
            failure = win32::system_message(error);
            return Take::failed;
        }
        Handle section(h);
        if (error == ERROR_ALREADY_EXISTS) return Take::busy;
        if (const View view{MapViewOfFile(h, FILE_MAP_WRITE, 0, 0, sizeof(HolderRecord))}) {
            auto* record = static_cast<HolderRecord*>(view.get());
            std::snprintf(record->program, sizeof record->program, "%s", program.c_str());
            record->pid = GetCurrentProcessId();
            InterlockedExchange(&record->ready, 1);
        }
        section_ = std::move(section);
        return Take::taken;
    }

private:
    Handle section_;
};

bool missing(DWORD error) {
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_DIRECTORY ||
           error == ERROR_INVALID_NAME;
}

}  // namespace

Opening open_lockable(const std::string& path) {
    const win32::Native native = win32::native(path);
    if (!native.problem.empty()) return {nullptr, false, native.problem};
    HANDLE h = CreateFileW(native.path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (missing(error)) return {nullptr, true, {}};
        return {nullptr, false, win32::system_message(error)};
    }
    const Handle folder(h);
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(h, &info)) return {nullptr, false, win32::system_message(GetLastError())};
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return {nullptr, true, {}};
    // The 128-bit id where the file system has one (ReFS needs it), the 64-bit index otherwise.
    char key[80];
    FILE_ID_INFO id{};
    if (GetFileInformationByHandleEx(h, FileIdInfo, &id, sizeof id)) {
        unsigned long long halves[2];
        std::memcpy(halves, id.FileId.Identifier, sizeof halves);
        std::snprintf(key, sizeof key, "%llx.%llx%016llx", static_cast<unsigned long long>(id.VolumeSerialNumber),
                      halves[1], halves[0]);
    } else {
        std::snprintf(key, sizeof key, "%lx.%lx%08lx", info.dwVolumeSerialNumber, info.nFileIndexHigh,
                      info.nFileIndexLow);
    }
    return {std::make_unique<Win32Folder>(key), false, {}};
}

std::optional<LockHolder> lock_holder(const std::string& key) {
    const Handle section(OpenFileMappingW(FILE_MAP_READ, FALSE, section_name(key).c_str()));
    if (!section) return std::nullopt;
    const View view{MapViewOfFile(section.get(), FILE_MAP_READ, 0, 0, sizeof(HolderRecord))};
    if (!view) return std::nullopt;
    const auto* record = static_cast<const HolderRecord*>(view.get());
    if (record->ready == 0) return std::nullopt;
    MemoryBarrier();
    return LockHolder{std::string(record->program, strnlen(record->program, sizeof record->program)), record->pid};
}

}  // namespace varnholt::folder_lock
