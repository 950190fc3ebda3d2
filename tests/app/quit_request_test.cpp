// The application object's quit requests over a port that records them: the shared part alone,
// apart from any platform's message loop and from the window that asks.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/win_app.h"

namespace palvenor {
namespace {

std::vector<int> g_loopEnds;             // the codes the port was asked to end its loop with
std::function<void(CWinApp&)> g_inLoop;  // what happens while the loop runs

}  // namespace

// The port: a loop that runs g_inLoop once and returns the quit code.
int CWinApp::Run() {
  m_quitRequested = false;
  m_inRun = true;
  if (g_inLoop) g_inLoop(*this);
  m_inRun = false;
  return ExitInstance(m_quitCode);
}

void QuitMessageLoop(int exitCode) { g_loopEnds.push_back(exitCode); }

int ShowMessageBox(CDialog*, const std::string&, const std::string&) { return 0; }

namespace {

class QuitRequestTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_loopEnds.clear();
    g_inLoop = nullptr;
  }
};

// A window torn down by the system may ask again, with 0: the loop ends once, with the first
// code.
TEST_F(QuitRequestTest, RepeatedRequestsEndTheLoopOnceWithTheFirstCode) {
  CWinApp app;
  g_inLoop = [](CWinApp& running) {
    running.PostQuitMessage(7);
    running.PostQuitMessage(0);
    running.PostQuitMessage(9);
  };
  EXPECT_EQ(app.Run(), 7);
  EXPECT_EQ(g_loopEnds, std::vector<int>{7});
  EXPECT_TRUE(app.IsQuitRequested());
  EXPECT_EQ(app.QuitCode(), 7);
}

// Before the loop runs there is none to wake: the request is kept, its code the first one.
TEST_F(QuitRequestTest, RequestsBeforeTheLoopWakeNoLoop) {
  CWinApp app;
  app.PostQuitMessage(4);
  app.PostQuitMessage(6);
  EXPECT_TRUE(g_loopEnds.empty());
  EXPECT_TRUE(app.IsQuitRequested());
  EXPECT_EQ(app.QuitCode(), 4);
}

}  // namespace
}  // namespace palvenor
