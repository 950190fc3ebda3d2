// The page's planner: the four questions asked before a coil is wound, cut or slit. The card
// and its address are page/planner.js; the answers come from the planner module (plan/) in the
// page's engine, in a Web Worker (engine_planner.cpp).
#pragma once

namespace palvenor::web {

// Shows the planner card and answers what it holds.
void StartPlannerPage();

}  // namespace palvenor::web
