// A book of orders of mixed widths for the slitting plan, drawn from a seed: master rows of 1000
// to 1550 mm (2 to 6 coils each, one in four 1.5 mm, the others 2 mm), orders of 60 to 300 mm
// whose maximum is 20 % above their least weight (one in five for 2 mm only), trim 10 to 100 mm,
// 16 knives. std::mt19937's sequence is the same everywhere and plain remainders draw from it,
// so a seed gives the same book on every platform.
#pragma once

#include <cstdint>
#include <random>
#include <string>

#include "plan/slit_book.h"

namespace palvenor::test {

inline SlitBook MixedSlitBook(std::uint32_t seed, int masters, int orders, int mostHundredsOfKg) {
  std::mt19937 random(seed);
  auto pick = [&](int least, int most) {
    return least + static_cast<int>(random() % static_cast<std::uint32_t>(most - least + 1));
  };
  SlitBook book;
  for (int m = 0; m < masters; ++m) {
    BookMaster master;
    master.id = "M" + std::to_string(m + 1);
    master.width = pick(100, 155) * 10;
    master.thickness = pick(0, 3) == 0 ? 1.5 : 2;
    master.innerDiameter = 610;
    master.size = pick(130, 180) * 10;
    master.count = pick(2, 6);
    book.masters.push_back(master);
  }
  for (int i = 0; i < orders; ++i) {
    BookOrder order;
    order.id = "O" + std::to_string(i + 1);
    order.width = pick(12, 100) * 5;
    if (pick(0, 4) == 0) order.thickness = 2;
    order.weightMin = pick(60, mostHundredsOfKg) * 100;
    order.weightMax = order.weightMin * 1.2;
    book.orders.push_back(order);
  }
  book.trimMin = 10;
  book.trimMax = 100;
  return book;
}

}  // namespace palvenor::test
