// palvenor-calc's coil tags: the tags command, and --tags on plan, slit and slit-plan.
#pragma once

#include <optional>
#include <string>

#include "batch/plan_table.h"
#include "cli/command_line.h"
#include "plan/request.h"

namespace palvenor::cli {

// palvenor-calc tags [FILE] -o TAGS.pdf|TAGS.svg: a tag for each computed coil of the list.
int RunTagsCommand(const CommandLine& line, double density);

// The exit status when plan's or slit's --tags cannot be honoured (reported), checked before
// the table is written; nothing when it can.
std::optional<int> RefuseTableTags(const CommandLine& line);

// With --tags, tags the pieces or slit coils of the table; `status` is the table's, raised to
// the tags' when theirs is worse.
int TagTable(const CommandLine& line, const PlanTexts& texts, const batch::ResultTable& table,
             double density, int status);

// slit-plan's --tags, checked before the plan is made: the exit status when it cannot be
// honoured (reported); nothing when it can.
std::optional<int> RefuseBookTags(const CommandLine& line);

// With --tags, tags the slit coils of the plan; `status` as TagTable's.
int TagSlitBook(const CommandLine& line, const SlitBookAnswer& answer,
                const batch::ResultTable& table, int status);

}  // namespace palvenor::cli
