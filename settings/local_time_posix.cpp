// The local calendar time on POSIX systems: localtime_r, which writes into the caller's record.
#include "settings/local_time.h"

namespace orlvane {

std::tm localTime(std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  return local;
}

}  // namespace orlvane
