// Where the build has no barcode and PDF libraries, the tags are refused.
#include "batch/batch.h"
#include "cli/messages.h"
#include "cli/tags_command.h"

namespace palvenor::cli {

int RunTagsCommand(const CommandLine& /*line*/, double /*density*/) {
  return Fail("tags: this build has no barcode and PDF libraries");
}

std::optional<int> RefuseTableTags(const CommandLine& line) {
  if (!line.Has(OptionId::TAGS_FILE)) return std::nullopt;
  return Fail("--tags: this build has no barcode and PDF libraries");
}

int TagTable(const CommandLine& /*line*/, const PlanTexts& /*texts*/,
             const batch::ResultTable& /*table*/, double /*density*/, int status) {
  return status;
}

std::optional<int> RefuseBookTags(const CommandLine& line) { return RefuseTableTags(line); }

int TagSlitBook(const CommandLine& /*line*/, const SlitBookAnswer& /*answer*/,
                const batch::ResultTable& /*table*/, int status) {
  return status;
}

}  // namespace palvenor::cli
