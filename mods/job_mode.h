#pragma once

namespace varnholt {

// What a job does to one container: link its files into the game folder, or take them out.
// Every switch over it names both values, so that a third one cannot slip through as either.
enum class JobMode { link, unlink };

// "link" or "unlink".
const char* mode_name(JobMode mode);

}  // namespace varnholt
