// The process-wide X error handlers: every protocol error is survived and logged once per kind,
// a lost connection ends the game with one line, and traps record a caller's errors.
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

constexpr unsigned char kBadWindow = 3, kBadMatch = 8, kBadDrawable = 9, kBadAccess = 10, kBadAlloc = 11;
constexpr unsigned char kConfigureWindow = 12, kGetProperty = 20, kSendEvent = 25, kTranslateCoords = 40,
                        kSetInputFocus = 42, kPutImage = 72, kGlxRequest = 152;

class XErrorTest : public ::testing::Test {
 protected:
  void SetUp() override { forgetLoggedXErrorsForTest(); }
  static int report(unsigned char error, unsigned char request, unsigned long resource) {
    FakeXError e;
    e.error_code = error;
    e.request_code = request;
    e.resourceid = resource;
    return handleXError(nullptr, &e);
  }
};

// Windows the game never knew (a window manager's frame, a drag source, another client's window)
// can vanish between any two requests about them; none of these errors may end the game.
TEST_F(XErrorTest, EveryProtocolErrorIsSurvivedAndLoggedOncePerErrorAndRequest) {
  const struct {
    const char* what;
    unsigned char error, request;
    unsigned long resource;
    const char* logged;  // the start of the one line it is reported with
  } cases[] = {
      {"coordinates through a frame the window manager destroyed", kBadWindow, kTranslateCoords, 0x2025fc,
       "Ignored X error 3 (BadWindow) for request 40 (X_TranslateCoords) on resource 0x2025fc"},
      {"a property of a drag source that has gone", kBadWindow, kGetProperty, 0x3c00001,
       "Ignored X error 3 (BadWindow) for request 20 (X_GetProperty) on resource 0x3c00001"},
      {"drawing into a window that has gone", kBadDrawable, kPutImage, 0x2a00007,
       "Ignored X error 9 (BadDrawable) for request 72 (X_PutImage) on resource 0x2a00007"},
      {"focus for a window not shown yet", kBadMatch, kSetInputFocus, 0x2a00009,
       "Ignored X error 8 (BadMatch) for request 42 (X_SetInputFocus)"},
      {"a configure the window manager refuses", kBadAccess, kConfigureWindow, 0x2a00009,
       "Ignored X error 10 (BadAccess) for request 12 (X_ConfigureWindow)"},
      {"a wake-up sent to a window that has gone", kBadWindow, kSendEvent, 0,
       "Ignored X error 3 (BadWindow) for request 25 (X_SendEvent) on resource 0x0"},
      {"an extension's request", kBadAlloc, kGlxRequest, 0x1,
       "Ignored X error 11 (BadAlloc) for request 152 (an extension's request)"},
  };
  test::LogCapture log;
  for (int round = 0; round < 3; ++round) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.what);
      // Another resource of the same kind is not reported again.
      EXPECT_EQ(report(c.error, c.request, c.resource + static_cast<unsigned long>(round)), 0);
    }
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(log.count(c.logged), 1);
  }
  EXPECT_EQ(log.count("Ignored X error"), static_cast<int>(std::size(cases)));
}

TEST_F(XErrorTest, ATrapRecordsEveryErrorOnItsThreadOnly) {
  test::LogCapture log;
  {
    const XErrorTrap trap;
    EXPECT_FALSE(trap.failed());
    // Another thread's error is not the trap's: it is handled as usual.
    std::thread([] { report(kBadAlloc, kPutImage, 1); }).join();
    EXPECT_FALSE(trap.failed());
    EXPECT_EQ(log.count("Ignored X error 11"), 1);
    {
      const XErrorTrap inner;
      report(kBadWindow, kPutImage, 1);
      EXPECT_TRUE(inner.failed());
    }
    EXPECT_FALSE(trap.failed());
    report(kBadWindow, kSendEvent, 1);
    EXPECT_TRUE(trap.failed());
  }
  EXPECT_EQ(log.count("Ignored X error 3"), 0);
  report(kBadWindow, kSendEvent, 1);
  EXPECT_EQ(log.count("Ignored X error 3"), 1);
}

// Without its server the game has no window left and nothing to save: one line, status 1, and
// Xlib never gets control back (it would print its own lines and exit on its own terms).
TEST(XIOErrorDeathTest, ALostConnectionEndsTheGameWithOneLineAndStatusOne) {
  EXPECT_EXIT(handleXIOError(nullptr), ::testing::ExitedWithCode(1),
              "^Orlvane: the connection to the X server was lost; the game cannot go on.\n$");
}

}  // namespace
}  // namespace orlvane
