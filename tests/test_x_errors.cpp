// The process-wide X error handler: which errors the game goes on after, logged once per kind,
// and traps that record a caller's errors.
#include "app/x_errors.h"
#include "support/log_capture.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <thread>

namespace orlvane {
namespace {

// Xlib's XErrorEvent, as the handler reads it.
struct FakeXError {
  int type = 0;
  void* display = nullptr;
  unsigned long resourceid = 0;
  unsigned long serial = 0;
  unsigned char error_code = 0;
  unsigned char request_code = 0;
  unsigned char minor_code = 0;
};

int passed_on = 0;
int countPassedOn(void* /*display*/, void* /*event*/) {
  ++passed_on;
  return 0;
}

class XErrorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    installXErrorHandler();  // as a trap would; then errors we pass on are counted, not fatal
    previous_ = setNextXErrorHandlerForTest(countPassedOn);
    forgetLoggedXErrorsForTest();
    passed_on = 0;
  }
  void TearDown() override { setNextXErrorHandlerForTest(previous_); }
  static int report(unsigned char error, unsigned char request, unsigned long resource) {
    FakeXError e;
    e.error_code = error;
    e.request_code = request;
    e.resourceid = resource;
    return handleXError(nullptr, &e);
  }
  XErrorHandlerFn previous_ = nullptr;
};

constexpr unsigned char kBadWindow = 3, kBadMatch = 8, kBadDrawable = 9, kBadAlloc = 11;
constexpr unsigned char kSendEvent = 25, kSetInputFocus = 42, kPutImage = 72, kConfigureWindow = 12;

TEST_F(XErrorTest, OnlyLateRequestsForOurDestroyedWindowsAndEarlyFocusAreIgnored) {
  const unsigned long gone = 0x2a00007;
  const unsigned long alive = 0x2a00009;
  noteDestroyedXWindowForTest(gone);
  struct Case {
    const char* what;
    unsigned char error, request;
    unsigned long resource;
    bool ignored;
  };
  const Case cases[] = {
      {"wake-up sent to a destroyed window", kBadWindow, kSendEvent, gone, true},
      {"any request for a destroyed window", kBadWindow, kConfigureWindow, gone, true},
      {"drawing into a destroyed window", kBadDrawable, kPutImage, gone, true},
      {"focus for a window not shown yet", kBadMatch, kSetInputFocus, alive, true},
      {"a window we never destroyed", kBadWindow, kSendEvent, alive, false},
      {"no resource at all", kBadWindow, kSendEvent, 0, false},
      {"another error on a destroyed window", kBadAlloc, kPutImage, gone, false},
      {"BadMatch of another request", kBadMatch, kConfigureWindow, alive, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    passed_on = 0;
    EXPECT_EQ(report(c.error, c.request, c.resource), 0);
    EXPECT_EQ(passed_on, c.ignored ? 0 : 1);
  }
}

TEST_F(XErrorTest, EachKindIsLoggedOnce) {
  noteDestroyedXWindowForTest(0x500001);
  noteDestroyedXWindowForTest(0x500002);
  test::LogCapture log;
  for (int i = 0; i < 3; ++i) {
    report(kBadWindow, kSendEvent, 0x500001);
    report(kBadWindow, kSendEvent, 0x500002);
  }
  report(kBadMatch, kSetInputFocus, 0x500003);
  EXPECT_EQ(log.count("Ignored X error 3 for request 25"), 1);
  EXPECT_EQ(log.count("Ignored X error 8 for request 42"), 1);
  EXPECT_EQ(passed_on, 0);
}

TEST_F(XErrorTest, ATrapRecordsEveryErrorOnItsThreadOnly) {
  {
    const XErrorTrap trap;
    EXPECT_FALSE(trap.failed());
    // Another thread's error is not the trap's: it is handled as usual.
    std::thread([] { report(kBadAlloc, kPutImage, 1); }).join();
    EXPECT_FALSE(trap.failed());
    EXPECT_EQ(passed_on, 1);
    {
      const XErrorTrap inner;
      report(kBadAlloc, kPutImage, 1);
      EXPECT_TRUE(inner.failed());
    }
    EXPECT_FALSE(trap.failed());
    report(kBadWindow, kSendEvent, 1);
    EXPECT_TRUE(trap.failed());
    EXPECT_EQ(passed_on, 1);
  }
  report(kBadAlloc, kPutImage, 1);
  EXPECT_EQ(passed_on, 2);
}

}  // namespace
}  // namespace orlvane
