// The page's planner: the four questions asked before a coil is wound, cut or slit, answered by
// the planner module (plan/) on the page's own engine. The card and its address are
// page/planner.js; every number is read and every answer computed here.
#pragma once

namespace palvenor::web {

// Shows the planner card (page/planner.js) and answers it through events of the message loop,
// of a type of its own.
void StartPlannerPage();

}  // namespace palvenor::web
