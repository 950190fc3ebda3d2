#include "framework/pending_deletes.h"

#include <vector>

#include "framework/cdialog.h"

namespace palvenor {
namespace {

std::vector<CDialog*> g_pendingDeletes;

}  // namespace

void QueueDialogDelete(CDialog* dialog) { g_pendingDeletes.push_back(dialog); }

void RunPendingDeletes() {
  // Not a range loop: a destructor may queue another object.
  while (!g_pendingDeletes.empty()) {
    CDialog* dialog = g_pendingDeletes.back();
    g_pendingDeletes.pop_back();
    delete dialog;
  }
}

}  // namespace palvenor
