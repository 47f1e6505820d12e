// The first click's no-guess deal on a thread of its own, so that the window keeps answering while
// it runs.
#include "field/deal_thread.h"

#include "field/field_types.h"

#include <utility>

namespace orlvane {

DealThread::DealThread(DealRequest request, Uint32 event_type)
    : request_(std::move(request)), event_type_(event_type) {
  // SDL's own thread, as the sound's: SDL frees what it keeps for a thread only for those it made.
  thread_ = SDL_CreateThread(&DealThread::run, "deal", this);
  if (thread_ == nullptr) {
    SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "Dealing on the main thread: no thread for it: %s",
                SDL_GetError());
    deal();
  }
}

DealThread::~DealThread() {
  stop_.store(true, std::memory_order_relaxed);
  if (thread_ != nullptr) {
    SDL_WaitThread(thread_, nullptr);
  }
}

int DealThread::run(void* self) {
  static_cast<DealThread*>(self)->deal();
  return 0;
}

void DealThread::deal() {
  result_ = runDeal(request_, &stop_);
  // The result is written before done_ is set, and read only after it is seen set.
  done_.store(true, std::memory_order_release);
  if (event_type_ != 0) {
    pushAppEvent(event_type_, DealDone);
  }
}

}  // namespace orlvane
