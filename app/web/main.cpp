// palvenor.html: the coil calculator window in a browser page. main() returns only if the
// window ends, which a page never asks for; until then the message loop waits with Asyncify.
#include "app/sheet_coil_app.h"
#include "app/web/batch_page.h"
#include "app/web/planner_page.h"
#include "calc/fpu.h"

int main() {
  palvenor::InitFloatingPoint();
  palvenor::web::StartBatchPage();
  palvenor::web::StartPlannerPage();
  return palvenor::AfxWinMain();
}
