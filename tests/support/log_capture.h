// Collects every SDL log line, at every priority and in every category, while one object exists.
#pragma once

#include <SDL.h>

#include <algorithm>
#include <iterator>
#include <optional>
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
    SDL_LogSetOutputFunction(&LogCapture::collect, this);
    SDL_LogSetAllPriority(SDL_LOG_PRIORITY_VERBOSE);
  }
  ~LogCapture() {
    SDL_LogSetOutputFunction(old_function_, old_data_);
    SDL_LogResetPriorities();
  }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  // How many lines so far start with `prefix`.
  int count(const std::string& prefix) const {
    return static_cast<int>(std::count_if(
        lines.begin(), lines.end(), [&](const Line& line) { return line.message.rfind(prefix, 0) == 0; }));
  }
  // The lines of the application's category, in the order they were written.
  std::vector<Line> appLines() const {
    std::vector<Line> out;
    std::copy_if(lines.begin(), lines.end(), std::back_inserter(out),
                 [](const Line& line) { return line.category == SDL_LOG_CATEGORY_APPLICATION; });
    return out;
  }
  // The texts of one category, optionally only those of one priority.
  std::vector<std::string> texts(int category, std::optional<SDL_LogPriority> priority = std::nullopt) const {
    std::vector<std::string> out;
    for (const Line& line : lines) {
      if (line.category == category && (!priority || line.priority == *priority)) out.push_back(line.message);
    }
    return out;
  }
  // The application's lines that are among `wanted`, in the order they were written.
  std::vector<std::string> appLinesAmong(const std::vector<std::string>& wanted) const {
    std::vector<std::string> out;
    for (const std::string& text : texts(SDL_LOG_CATEGORY_APPLICATION)) {
      if (std::find(wanted.begin(), wanted.end(), text) != wanted.end()) out.push_back(text);
    }
    return out;
  }
  // Forgets what was recorded. SDL_Quit resets the priorities, so they are raised again.
  void clear() {
    lines.clear();
    SDL_LogSetAllPriority(SDL_LOG_PRIORITY_VERBOSE);
  }

  std::vector<Line> lines;

 private:
  static void collect(void* self, int category, SDL_LogPriority priority, const char* message) {
    static_cast<LogCapture*>(self)->lines.push_back({category, priority, message});
  }

  SDL_LogOutputFunction old_function_ = nullptr;
  void* old_data_ = nullptr;
};

}  // namespace orlvane::test
