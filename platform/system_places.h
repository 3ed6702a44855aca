#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace varnholt {

enum class RegistryHive { current_user, local_machine };

// Where the system keeps the places that programs are found by: the user's known folders and
// the registry on Windows, the home folder on POSIX systems. Each answer is a path or value as
// the system gives it, UTF-8, or empty (nothing) where the system has no such place. Nothing
// here touches the folders themselves.
class SystemPlaces {
public:
    virtual ~SystemPlaces() = default;

    // The user's Saved Games folder (the known folder FOLDERID_SavedGames); empty off Windows.
    virtual std::string saved_games_folder() = 0;
    // The text of a string value (REG_SZ, or REG_EXPAND_SZ expanded) of the key below the hive;
    // nothing when the key or value is missing or holds no text, and always nothing off Windows.
    virtual std::optional<std::string> registry_text(RegistryHive hive, std::string_view key,
                                                     std::string_view value) = 0;
    // The user's home folder ($HOME, else the password database's); empty on Windows.
    virtual std::string home_folder() = 0;
    // The folder for the user's data files ($XDG_DATA_HOME when it is absolute, else
    // HOME/.local/share); empty on Windows.
    virtual std::string data_home() = 0;
};

// The places of the system the program runs on.
SystemPlaces& native_system_places();

// "HKEY_CURRENT_USER" or "HKEY_LOCAL_MACHINE".
const char* hive_name(RegistryHive hive);

}  // namespace varnholt
