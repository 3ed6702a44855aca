#pragma once

#include <ctime>
#include <string>

namespace varnholt {

// This process's id, as the system's tools show it.
unsigned long this_process_id();

// The local time now, as the C library splits it.
std::tm local_clock_now();
// The local time now, "YYYY-MM-DD HH:MM:SS".
std::string local_time_now();

}  // namespace varnholt
