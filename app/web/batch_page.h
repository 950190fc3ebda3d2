// The page's batch calculator: a CSV file chosen or dropped into the page goes through the
// same RunBatch as palvenor-calc, read in slices (never whole in memory), and the result is
// offered for download byte for byte as palvenor-calc writes it.
#pragma once

namespace palvenor::web {

// Shows the page's batch part (page/batch.js) and takes its files as events of the message
// loop, of a type of its own.
void StartBatchPage();

}  // namespace palvenor::web
