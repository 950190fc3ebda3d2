// The application object's quit requests over a port that records them: the shared part alone,
// apart from any platform's message loop and from the window that asks.
#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "framework/cdialog.h"
#include "framework/modal_owner.h"
#include "framework/win_app.h"

namespace palvenor {
namespace {

std::vector<int> g_loopEnds;             // the codes the port was asked to end its loop with
std::function<void(CWinApp&)> g_inLoop;  // what happens while the loop runs
std::vector<std::string> g_steps;        // the port's hooks, in the order they ran

// Run waits only while there is a main window; this port never touches it.
alignas(CDialog) std::byte g_mainWindow[sizeof(CDialog)];

}  // namespace

// The port: a loop that runs g_inLoop once and returns the code it was ended with, as a
// toolkit's loop returns the code its exit was given.
int CWinApp::RunMessageLoop() {
  g_steps.push_back("loop");
  if (g_inLoop) g_inLoop(*this);
  return g_loopEnds.empty() ? -1 : g_loopEnds.front();
}

void CWinApp::RunDeferredDeletes() { g_steps.push_back("deferred deletes"); }

void QuitMessageLoop(int exitCode) { g_loopEnds.push_back(exitCode); }

int ShowMessageBox(CDialog*, const std::string&, const std::string&) { return 0; }
CModalOwnerLock::CModalOwnerLock(CDialog*) {}
void CModalOwnerLock::Release() {}
CDialog* MessageBoxOwner() { return nullptr; }

namespace {

class CQuitRequestTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_loopEnds.clear();
    g_inLoop = nullptr;
    g_steps.clear();
    m_app.m_pMainWnd = reinterpret_cast<CDialog*>(g_mainWindow);
  }
  CWinApp m_app;
};

// A window torn down by the system may ask again, with 0: the loop ends once, with the first
// code.
TEST_F(CQuitRequestTest, RepeatedRequestsEndTheLoopOnceWithTheFirstCode) {
  g_inLoop = [](CWinApp& running) {
    running.PostQuitMessage(7);
    running.PostQuitMessage(0);
    running.PostQuitMessage(9);
  };
  EXPECT_EQ(m_app.Run(), 7);
  EXPECT_EQ(g_loopEnds, std::vector<int>{7});
  EXPECT_TRUE(m_app.IsQuitRequested());
  EXPECT_EQ(m_app.QuitCode(), 7);
  // What the loop deferred runs after it, before the end.
  EXPECT_EQ(g_steps, (std::vector<std::string>{"loop", "deferred deletes"}));
}

// Without a main window nothing could end a loop: Run does not start one.
TEST_F(CQuitRequestTest, NoMainWindowNoLoop) {
  m_app.m_pMainWnd = nullptr;
  g_inLoop = [](CWinApp& running) { running.PostQuitMessage(3); };
  EXPECT_EQ(m_app.Run(), 0);
  EXPECT_TRUE(g_steps.empty());
  EXPECT_TRUE(g_loopEnds.empty());
}

// Before the loop runs there is none to wake: the request is kept, its code the first one.
TEST_F(CQuitRequestTest, RequestsBeforeTheLoopWakeNoLoop) {
  m_app.PostQuitMessage(4);
  m_app.PostQuitMessage(6);
  EXPECT_TRUE(g_loopEnds.empty());
  EXPECT_TRUE(m_app.IsQuitRequested());
  EXPECT_EQ(m_app.QuitCode(), 4);
}

}  // namespace
}  // namespace palvenor
