// The local calendar time on Windows, whose C runtime keeps localtime's result per thread.
#include "settings/local_time.h"

namespace orlvane {

std::tm localTime(std::time_t when) {
  std::tm local{};
  if (const std::tm* t = std::localtime(&when)) local = *t;
  return local;
}

}  // namespace orlvane
