#include "core/settings/Settings.h"

namespace sifterly {

Settings& settings() {
  static Settings instance;
  return instance;
}

}  // namespace sifterly
