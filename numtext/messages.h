// Every message the program shows when it refuses or gives up on an exchange, in one place:
// the window shows them in message boxes, the batch calculator writes them into its rows.
#pragma once

#include <string_view>

namespace palvenor {

// Field refusals, in the words of the old framework's message table.
inline constexpr std::string_view kNotANumberMessage = "Please enter a number.";
inline constexpr std::string_view kRangeMessageTemplate =
    "Please enter a number between %1 and %2.";
inline constexpr std::string_view kDiameterOrderMessage =
    "Please enter an inner diameter no larger than the outer diameter.";

// An exchange that failed for a reason other than a refused field.
inline constexpr std::string_view kUnsupportedOperationMessage =
    "An unsupported operation was attempted.";
inline constexpr std::string_view kOutOfMemoryMessage = "Out of memory.";
inline constexpr std::string_view kInternalErrorMessage = "Internal application error.";

}  // namespace palvenor
