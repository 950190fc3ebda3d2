// The queue of dialog objects the Win32 and the page's message loops delete after a message:
// nothing goes before the loop runs it, and an object queued by a destructor goes in the same
// run, so a window that takes its owned boxes with it leaves nothing behind.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "framework/cdialog.h"
#include "framework/pending_deletes.h"

namespace palvenor::test {
namespace {

constexpr DialogTemplate EMPTY_BOX = {
    901, FRAME_CAPTION | FRAME_MODAL, {0, 0, 50, 20}, "Empty", {"MS Sans Serif", 8, 400, false}, {},
};

class CLoggedBox : public CDialog {
 public:
  CLoggedBox(std::string name, std::vector<std::string>& log, CDialog* next = nullptr)
      : CDialog(EMPTY_BOX), m_name(std::move(name)), m_log(log), m_next(next) {}
  ~CLoggedBox() override {
    m_log.push_back(m_name);
    if (m_next != nullptr) QueueDialogDelete(m_next);
  }

 private:
  std::string m_name;
  std::vector<std::string>& m_log;
  CDialog* m_next;
};

TEST(PendingDeletesTest, NothingGoesBeforeTheLoopRunsTheQueue) {
  std::vector<std::string> log;
  QueueDialogDelete(new CLoggedBox("first", log));
  QueueDialogDelete(new CLoggedBox("second", log));
  EXPECT_TRUE(log.empty());
  RunPendingDeletes();
  EXPECT_EQ(log, (std::vector<std::string>{"second", "first"}));
  RunPendingDeletes();
  EXPECT_EQ(log.size(), 2U);
}

TEST(PendingDeletesTest, AnObjectQueuedByADestructorGoesInTheSameRun) {
  std::vector<std::string> log;
  auto* owned = new CLoggedBox("owned box", log);
  QueueDialogDelete(new CLoggedBox("window", log, owned));
  RunPendingDeletes();
  EXPECT_EQ(log, (std::vector<std::string>{"window", "owned box"}));
}

}  // namespace
}  // namespace palvenor::test
