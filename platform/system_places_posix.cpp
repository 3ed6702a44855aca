/*
 * Works out the system's folders on POSIX systems. The home folder comes from HOME, or else from
 * the password entry of the current user. The data folder comes from an absolute XDG_DATA_HOME, or
 * else from the home folder. There are no saved games or registry here, so those give empty or
 * nothing. One function-local instance serves every caller.
 */
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "platform/system_places.h"

namespace varnholt {

namespace {

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    // An unset variable and one set to an empty text both give "", so callers treat them alike.
    return value != nullptr ? value : "";
}

class PosixPlaces final : public SystemPlaces {
public:
    std::string saved_games_folder() override { return {}; }

    std::optional<std::string> registry_text(RegistryHive, std::string_view, std::string_view) override {
        return std::nullopt;
    }

    std::string home_folder() override {
        std::string home = environment("HOME");
        if (!home.empty()) return home;
        // getpwuid_r with a buffer of the size the system suggests, grown while too small.
        long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
        // sysconf gives -1 when it has no suggestion; 4096 bytes is the start then.
        std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 4096);
        passwd entry{};
        passwd* found = nullptr;
        // Doubles only while getpwuid_r reports ERANGE and the buffer is under 1 MiB: from 4096 it
        // can grow eight times, to 1 MiB. Any other outcome leaves `found` null when no entry was
        // filled.
        while (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == ERANGE && buffer.size() < (1u << 20))
            buffer.resize(buffer.size() * 2);
        return found != nullptr && found->pw_dir != nullptr ? found->pw_dir : "";
    }

    std::string data_home() override {
        const std::string xdg = environment("XDG_DATA_HOME");
        // A relative or empty XDG_DATA_HOME is ignored in favour of the default under the home
        // folder.
        if (!xdg.empty() && xdg.front() == '/') return xdg;
        const std::string home = home_folder();
        return home.empty() ? "" : home + "/.local/share";
    }
};

}  // namespace

SystemPlaces& native_system_places() {
    static PosixPlaces places;
    return places;
}

}  // namespace varnholt
