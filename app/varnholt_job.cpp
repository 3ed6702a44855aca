#include "varnholt.h"

namespace varnholt {

void Varnholt::start_link() {}

void Varnholt::start_unlink() {}

void Varnholt::process(std::vector<std::string>, std::string) {}

}  // namespace varnholt
