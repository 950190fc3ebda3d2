// The page's cards start with the window's program, just before its window opens: each computes
// in an engine of its own, so none waits for the window, nor the window for them.
/* global PalvenorBatch, PalvenorPlanner, PalvenorSlitBook, PalvenorTags */
(function () {
  const before = Module['onRuntimeInitialized'];
  Module['onRuntimeInitialized'] = function () {
    if (before) before();
    PalvenorBatch.start();
    PalvenorPlanner.start();
    PalvenorSlitBook.start();
    PalvenorTags.start();
  };
})();
