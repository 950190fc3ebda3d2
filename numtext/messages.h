// Every message the program shows when it refuses or gives up on an exchange, in one place:
// the window shows them in message boxes, the batch calculator writes them into its rows.
#pragma once

#include <string_view>

namespace palvenor {

// Field refusals, in the words of the old framework's message table.
inline constexpr std::string_view NOT_A_NUMBER_MESSAGE = "Please enter a number.";
inline constexpr std::string_view RANGE_MESSAGE_TEMPLATE =
    "Please enter a number between %1 and %2.";
inline constexpr std::string_view DIAMETER_ORDER_MESSAGE =
    "Please enter an inner diameter no larger than the outer diameter.";

// An exchange that failed for a reason other than a refused field.
inline constexpr std::string_view UNSUPPORTED_OPERATION_MESSAGE =
    "An unsupported operation was attempted.";
inline constexpr std::string_view OUT_OF_MEMORY_MESSAGE = "Out of memory.";
inline constexpr std::string_view INTERNAL_ERROR_MESSAGE = "Internal application error.";

}  // namespace palvenor
