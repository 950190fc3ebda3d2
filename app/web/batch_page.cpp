/*
 * Starts the page's batch calculator by calling into its PalvenorBatch script object.
 */
#include "app/web/batch_page.h"

#include <emscripten.h>

EM_JS(void, palvenor_batch_start, (), { PalvenorBatch.start(); });

namespace palvenor::web {

void StartBatchPage() { palvenor_batch_start(); }

}  // namespace palvenor::web
