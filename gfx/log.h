// One way to report a failed SDL call: the message with SDL's own error text, in the right category.
#pragma once

#include <SDL.h>

namespace orlvane {

// `format` holds exactly one %s, which receives SDL_GetError().
inline void logSdlError(const char* format, int category = SDL_LOG_CATEGORY_APPLICATION) {
  SDL_LogError(category, format, SDL_GetError());
}

}  // namespace orlvane
