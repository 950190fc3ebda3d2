/*
 * Starts the page's planner card by calling into its PalvenorPlanner script object.
 */
#include "app/web/planner_page.h"

#include <emscripten.h>

EM_JS(void, palvenor_planner_start, (), { PalvenorPlanner.start(); });

namespace palvenor::web {

void StartPlannerPage() { palvenor_planner_start(); }

}  // namespace palvenor::web
