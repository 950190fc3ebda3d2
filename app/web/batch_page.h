// The page's batch calculator: a CSV file chosen or dropped into the page goes through the
// same RunBatch as palvenor-calc, in the engine's worker beside the window (engine_worker.cpp),
// and the result is offered for download byte for byte as palvenor-calc writes it.
#pragma once

namespace palvenor::web {

// Shows the page's batch part (page/batch.js) once the window's program runs.
void StartBatchPage();

}  // namespace palvenor::web
