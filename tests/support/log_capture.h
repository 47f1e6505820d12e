// Collects what SDL logs, debug lines included, for the lifetime of one object.
#pragma once

#include <SDL.h>

#include <string>
#include <vector>

namespace orlvane::test {

class LogCapture {
 public:
  struct Line {
    int category;
    SDL_LogPriority priority;
    std::string message;  // SDL has already dropped a trailing line feed
  };

  LogCapture() {
    SDL_LogGetOutputFunction(&old_function_, &old_data_);
    old_priority_ = SDL_LogGetPriority(SDL_LOG_CATEGORY_APPLICATION);
    SDL_LogSetPriority(SDL_LOG_CATEGORY_APPLICATION, SDL_LOG_PRIORITY_DEBUG);
    SDL_LogSetOutputFunction(&LogCapture::collect, this);
  }
  ~LogCapture() {
    SDL_LogSetOutputFunction(old_function_, old_data_);
    SDL_LogSetPriority(SDL_LOG_CATEGORY_APPLICATION, old_priority_);
  }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  // How many lines so far start with `prefix`.
  int count(const std::string& prefix) const {
    int n = 0;
    for (const Line& line : lines) {
      if (line.message.rfind(prefix, 0) == 0) ++n;
    }
    return n;
  }

  std::vector<Line> lines;

 private:
  static void collect(void* self, int category, SDL_LogPriority priority, const char* message) {
    static_cast<LogCapture*>(self)->lines.push_back({category, priority, message});
  }

  SDL_LogOutputFunction old_function_ = nullptr;
  void* old_data_ = nullptr;
  SDL_LogPriority old_priority_ = SDL_LOG_PRIORITY_INFO;
};

}  // namespace orlvane::test
