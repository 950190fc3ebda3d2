// A book of orders slit from the master coils in stock, and the plan with the least scrap.
//
// Each used master coil is slit along its whole length by one pattern: order widths (at most
// `knives` slits) whose sum S leaves an edge trim W - S within [trimMin, trimMax]. A slit coil
// weighs what PlanSlitting gives for that width on that master; an order's produced weight (the
// sum of its slit coils) lies within its minimum and maximum. The plan minimises, in order: the
// trim's weight, the number of masters used, the production above the orders' minimums.
// Millimetres and kilograms throughout; widths and trims to a thousandth of a millimetre.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "plan/metal.h"

namespace palvenor {

enum class MasterSize { OUTER_DIAMETER, LENGTH, WEIGHT };  // mm, m, kg

struct BookMaster {
  std::string id;
  double width = 0, thickness = 0, innerDiameter = 0;
  MasterSize given = MasterSize::OUTER_DIAMETER;
  double size = 0;  // the outer diameter, length or weight given
  double density = STEEL_DENSITY;
  double count = 1;  // identical coils in stock
};

struct BookOrder {
  std::string id;
  double width = 0;
  std::optional<double> thickness;  // set: only masters this thick serve it
  double weightMin = 0, weightMax = 0;
};

struct SlitBook {
  std::vector<BookMaster> masters;
  std::vector<BookOrder> orders;
  double trimMin = 0;
  double trimMax = std::numeric_limits<double>::infinity();
  double knives = 16;  // the most slits per master
  double timeLimitSeconds = 10;
};

// What a refusal names.
enum class BookPart { MASTER, ORDER, TOLERANCE, TRIM_MIN, TRIM_MAX, KNIVES, TIME_LIMIT, BOOK };

struct BookRefusal {
  BookPart part = BookPart::BOOK;
  std::size_t row = 0;  // MASTER, ORDER: the row's position from 0
  std::string message;
};

// Books larger than these are refused: the optimiser's dense programmes grow with their square.
inline constexpr std::size_t MOST_BOOK_ORDERS = 200;
inline constexpr std::size_t MOST_BOOK_MASTERS = 200;

struct PlanSlitGroup {
  std::size_t order = 0;  // index in the book
  std::size_t count = 0;  // slit coils of this order's width on the master
  double weight = 0;      // of one slit coil, kg
};

// One used master coil.
struct PlannedMaster {
  std::size_t master = 0;            // index in the book
  std::size_t copy = 0;              // which of its identical coils, from 0
  std::vector<PlanSlitGroup> slits;  // in the book's order of orders
  double trimWidth = 0;              // mm
  double trimWeight = 0;             // kg
};

struct SlitBookPlan {
  std::optional<BookRefusal> refusal;  // set: nothing below holds
  std::vector<PlannedMaster> masters;  // in the book's order of masters
  std::vector<double> produced;        // per order, kg
  double scrapWeight = 0;              // the trims', kg
  double usedWeight = 0;               // the used masters', kg
  double linearBound = 0;              // the linear programme's least scrap over every pattern, kg
  double provenBound = 0;              // no plan has less scrap, kg
  double gap = 0;                      // (scrap - provenBound) / scrap; 0 when scrap is 0
  bool optimal = false;                // provenBound reaches the scrap
  double seconds = 0;                  // time taken
};

SlitBookPlan PlanSlitBook(const SlitBook& book);

}  // namespace palvenor
