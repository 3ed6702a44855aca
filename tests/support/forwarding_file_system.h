#pragma once

#include "platform/forwarding_file_system.h"

namespace varnholt::test {

// Test wrappers override only what they change; see platform/forwarding_file_system.h.
using ForwardingFileSystem = varnholt::ForwardingFileSystem;

}  // namespace varnholt::test
