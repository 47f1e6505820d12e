// The first click's no-guess deal on a thread of its own, so that the window keeps answering while
// it runs; it tells the main loop it is done with an AppEvent.
#pragma once

#include "model/no_guess.h"

#include <SDL.h>

#include <atomic>

namespace orlvane {

class DealThread {
 public:
  // Starts the deal. When `event_type` is not 0, a DealDone AppEvent of that type is pushed once the
  // result can be read. If no thread can be made, the deal is made here and the event pushed all
  // the same.
  DealThread(DealRequest request, Uint32 event_type);
  // Stops a deal still running and waits for its thread: nothing of it outlives the object.
  ~DealThread();
  DealThread(const DealThread&) = delete;
  DealThread& operator=(const DealThread&) = delete;

  // True once the result can be read; the deal's thread no longer touches it then.
  bool done() const { return done_.load(std::memory_order_acquire); }
  // The deal; only once done().
  const NoGuessDeal& result() const { return result_; }
  CellPos click() const { return request_.click; }

 private:
  static int run(void* self);
  void deal();

  const DealRequest request_;
  const Uint32 event_type_;
  NoGuessDeal result_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> done_{false};
  SDL_Thread* thread_ = nullptr;
};

}  // namespace orlvane
