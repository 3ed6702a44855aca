/*
 * Maps each registry hive to its written name; a value outside the enumeration gets an empty text.
 */
#include "platform/system_places.h"

namespace varnholt {

const char* hive_name(RegistryHive hive) {
    switch (hive) {
        case RegistryHive::current_user: return "HKEY_CURRENT_USER";
        case RegistryHive::local_machine: return "HKEY_LOCAL_MACHINE";
    }
    return "";
}

}  // namespace varnholt
