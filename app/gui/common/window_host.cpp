#include "gui/common/window_host.h"

namespace kestra {

TWindowFactories& WindowFactories() {
  static TWindowFactories factories;
  return factories;
}

}  // namespace kestra
