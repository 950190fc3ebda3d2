// The tags' layout measured on the printed picture, not on the program's own geometry: poppler
// renders each page (pdftoppm -r 300 -gray) and gives each word's box (pdftotext -bbox); what
// is dark outside the words is barcodes, gathered into symbols. A Code 128 starts with a bar
// two modules wide and a QR code with a finder pattern seven modules wide, which gives each
// symbol's module. Then: ten modules around each symbol hold nothing dark and lie inside the
// tag, words do not overlap one another or a symbol, and words stay inside the tag.
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "process.h"
#include "shell_tools.h"

namespace palvenor::test {
namespace {

constexpr double DPI = 300;
constexpr double PX_PER_PT = DPI / 72;
constexpr double PX_PER_MM = DPI / 25.4;

using palvenor::test::Have;
using palvenor::test::Shell;

struct Rect {
  int x0, y0, x1, y1;  // inclusive pixels
  bool Intersects(const Rect& o) const {
    return x0 <= o.x1 && o.x0 <= x1 && y0 <= o.y1 && o.y0 <= y1;
  }
  bool Within(const Rect& o) const { return x0 >= o.x0 && y0 >= o.y0 && x1 <= o.x1 && y1 <= o.y1; }
  Rect Grown(int by) const { return {x0 - by, y0 - by, x1 + by, y1 + by}; }
  void Add(const Rect& o) {
    x0 = std::min(x0, o.x0);
    y0 = std::min(y0, o.y0);
    x1 = std::max(x1, o.x1);
    y1 = std::max(y1, o.y1);
  }
};

struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> gray;
  bool Dark(int x, int y) const {
    return x >= 0 && y >= 0 && x < width && y < height && gray[y * width + x] < 128;
  }
};

// A binary PGM as pdftoppm -gray writes it.
Picture ReadPgm(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int maxValue = 0;
  Picture picture;
  in >> magic >> picture.width >> picture.height >> maxValue;
  in.get();
  picture.gray.resize(static_cast<std::size_t>(picture.width) * picture.height);
  in.read(reinterpret_cast<char*>(picture.gray.data()),
          static_cast<std::streamsize>(picture.gray.size()));
  return picture;
}

double Attribute(const std::string& tag, const std::string& name) {
  const std::size_t at = tag.find(name + "=\"");
  return std::stod(tag.substr(at + name.size() + 2));
}

// Each page's word boxes in pixels, from pdftotext -bbox.
std::vector<std::vector<Rect>> WordBoxes(const std::string& pdf) {
  const std::string html = Shell("pdftotext -bbox '" + pdf + "' - 2>/dev/null");
  std::vector<std::vector<Rect>> pages;
  for (std::size_t at = 0; (at = html.find('<', at)) != std::string::npos; ++at) {
    if (html.compare(at, 6, "<page ") == 0) pages.emplace_back();
    if (html.compare(at, 6, "<word ") != 0 || pages.empty()) continue;
    const std::string tag = html.substr(at, html.find('>', at) - at);
    pages.back().push_back({static_cast<int>(Attribute(tag, "xMin") * PX_PER_PT),
                            static_cast<int>(Attribute(tag, "yMin") * PX_PER_PT),
                            static_cast<int>(Attribute(tag, "xMax") * PX_PER_PT + 1),
                            static_cast<int>(Attribute(tag, "yMax") * PX_PER_PT + 1)});
  }
  return pages;
}

// The dark pixels outside the words, as symbols: pieces whose boxes lie closer than `gap`
// pixels are one symbol (bars are at most 4 modules apart; symbols at least 20). A word's box
// is its glyphs' advances: a hook like j's reaches a little beyond, so it is widened.
std::vector<Rect> Symbols(const Picture& picture, const std::vector<Rect>& words, int gap) {
  std::vector<char> seen(picture.gray.size(), 0);
  for (const Rect& advances : words) {
    const Rect word = advances.Grown(static_cast<int>(0.3 * PX_PER_MM));
    for (int y = std::max(0, word.y0); y <= std::min(picture.height - 1, word.y1); ++y) {
      for (int x = std::max(0, word.x0); x <= std::min(picture.width - 1, word.x1); ++x) {
        seen[y * picture.width + x] = 1;
      }
    }
  }
  std::vector<Rect> pieces;
  std::vector<std::pair<int, int>> stack;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      if (seen[y * picture.width + x] || !picture.Dark(x, y)) continue;
      Rect piece{x, y, x, y};
      stack.assign(1, {x, y});
      seen[y * picture.width + x] = 1;
      while (!stack.empty()) {
        const auto [px, py] = stack.back();
        stack.pop_back();
        piece.Add({px, py, px, py});
        for (int dy = -1; dy <= 1; ++dy) {
          for (int dx = -1; dx <= 1; ++dx) {
            const int nx = px + dx, ny = py + dy;
            if (!picture.Dark(nx, ny) || seen[ny * picture.width + nx]) continue;
            seen[ny * picture.width + nx] = 1;
            stack.push_back({nx, ny});
          }
        }
      }
      pieces.push_back(piece);
    }
  }
  for (bool merged = true; merged;) {
    merged = false;
    for (std::size_t i = 0; i < pieces.size() && !merged; ++i) {
      for (std::size_t j = i + 1; j < pieces.size(); ++j) {
        if (!pieces[i].Grown(gap).Intersects(pieces[j])) continue;
        pieces[i].Add(pieces[j]);
        pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(j));
        merged = true;
        break;
      }
    }
  }
  return pieces;
}

// The width of the dark run starting at the symbol's left edge along row y, in pixels.
int RunFromLeft(const Picture& picture, const Rect& symbol, int y) {
  int x = symbol.x0;
  while (x <= symbol.x1 && !picture.Dark(x, y)) ++x;
  const int start = x;
  while (x <= symbol.x1 && picture.Dark(x, y)) ++x;
  return x - start;
}

struct LayoutCase {
  std::string label;
  std::vector<Rect> slots;  // the tags' places on a page, in pixels, by hand from mm
};

Rect MmRect(double x, double y, double w, double h) {
  return {static_cast<int>(x * PX_PER_MM), static_cast<int>(y * PX_PER_MM),
          static_cast<int>((x + w) * PX_PER_MM) - 1, static_cast<int>((y + h) * PX_PER_MM) - 1};
}

std::vector<Rect> A4Slots() {
  std::vector<Rect> slots;
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 2; ++column) {
      slots.push_back(MmRect(column * 105.0, row * 74.25, 105, 74.25));
    }
  }
  return slots;
}

void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.label; }

class CTagLayoutPicture : public ::testing::TestWithParam<LayoutCase> {};

// Coils whose tags push the layout: the longest coil number a Code 128 on a tag holds, lines
// too long for the tag, more columns than lines fit, and a QR line near the QR code's limit.
std::string StressList() {
  std::string list = "coil,outer_diameter_mm,inner_diameter_mm,width_mm,thickness_mm";
  for (int i = 0; i < 14; ++i) list += ",column" + std::to_string(i);
  list += "\n";
  const std::string coils[] = {"WWWWWWWWWWWWWWWWWWWWWWWWWWWW", "C-1", "İ-note-free", "K-77"};
  for (int k = 0; k < 4; ++k) {
    const std::string& coil = k == 2 ? std::string("C-22") : coils[k];
    list += coil + ",2150,130,3000,0.3";
    for (int i = 0; i < 14; ++i) {
      list += "," + std::string(k == 1 ? 60 : (k == 3 ? 2 : 12), static_cast<char>('a' + i));
    }
    list += "\n";
  }
  return list;
}

TEST_P(CTagLayoutPicture, LinesAndBarcodesApartInsideWithQuietZones) {
  for (const char* tool : {"pdftoppm", "pdftotext"}) {
    if (!Have(tool)) GTEST_SKIP() << tool << " is not installed";
  }
  const LayoutCase& c = GetParam();
  const std::string dir = "/tmp/palvenor_tag_layout_" + std::to_string(getpid()) + "_" + c.label;
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  struct Cleanup {
    const std::string& dir;
    ~Cleanup() { std::filesystem::remove_all(dir); }
  } cleanup{dir};
  const std::string list = WriteTempFile("layout_" + c.label + ".csv", StressList());
  struct RemoveList {
    const std::string& path;
    ~RemoveList() { unlink(path.c_str()); }
  } removeList{list};
  const RunResult run =
      RunCalc({"tags", list, "-o", dir + "/T.pdf", "--label", c.label}, "/dev/null");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.err.find("shortened on the print"), std::string::npos) << run.err;
  Shell("pdftoppm -r 300 -gray '" + dir + "/T.pdf' '" + dir + "/p' 2>/dev/null");
  std::vector<std::string> pages;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.path().extension() == ".pgm") pages.push_back(entry.path().string());
  }
  std::sort(pages.begin(), pages.end());
  const std::vector<std::vector<Rect>> words = WordBoxes(dir + "/T.pdf");
  ASSERT_EQ(words.size(), pages.size());
  int tags = 0;
  for (std::size_t page = 0; page < pages.size(); ++page) {
    SCOPED_TRACE("page " + std::to_string(page + 1));
    const Picture picture = ReadPgm(pages[page]);
    const std::vector<Rect> symbols =
        Symbols(picture, words[page], static_cast<int>(2.2 * PX_PER_MM));
    for (const Rect& slot : c.slots) {
      std::vector<Rect> inSlot, wordsInSlot;
      for (const Rect& s : symbols) {
        if (s.Intersects(slot)) inSlot.push_back(s);
      }
      for (const Rect& w : words[page]) {
        if (w.Intersects(slot)) wordsInSlot.push_back(w);
      }
      if (inSlot.empty() && wordsInSlot.empty()) continue;
      ++tags;
      std::string found;
      for (const Rect& r : inSlot) {
        found += " (" + std::to_string(r.x0) + "," + std::to_string(r.y0) + ")-(" +
                 std::to_string(r.x1) + "," + std::to_string(r.y1) + ")";
      }
      ASSERT_EQ(inSlot.size(), 2u) << "a Code 128 and a QR code, not" << found;
      for (const Rect& s : inSlot) {
        const int width = s.x1 - s.x0 + 1, height = s.y1 - s.y0 + 1;
        const bool qr = std::abs(width - height) < 0.05 * width;
        const double module = qr ? RunFromLeft(picture, s, s.y0) / 7.0
                                 : RunFromLeft(picture, s, (s.y0 + s.y1) / 2) / 2.0;
        EXPECT_GE(module, 0.25 * PX_PER_MM - 1);
        // Ten modules, less a pixel for the rounding of the edges.
        const Rect quiet = s.Grown(static_cast<int>(10 * module) - 1);
        EXPECT_TRUE(quiet.Within(slot)) << (qr ? "QR" : "Code 128");
        for (const Rect& w : wordsInSlot) {
          EXPECT_FALSE(w.Intersects(quiet)) << (qr ? "QR" : "Code 128");
        }
        int strayDark = 0;
        for (int y = quiet.y0; y <= quiet.y1; ++y) {
          for (int x = quiet.x0; x <= quiet.x1; ++x) {
            const bool inSymbol = x >= s.x0 && x <= s.x1 && y >= s.y0 && y <= s.y1;
            strayDark += !inSymbol && picture.Dark(x, y) ? 1 : 0;
          }
        }
        EXPECT_EQ(strayDark, 0) << (qr ? "QR" : "Code 128");
      }
      for (std::size_t i = 0; i < wordsInSlot.size(); ++i) {
        EXPECT_TRUE(wordsInSlot[i].Within(slot));
        for (std::size_t j = i + 1; j < wordsInSlot.size(); ++j) {
          EXPECT_FALSE(wordsInSlot[i].Grown(-1).Intersects(wordsInSlot[j].Grown(-1)));
        }
      }
    }
  }
  EXPECT_EQ(tags, 4);
}

INSTANTIATE_TEST_SUITE_P(Labels, CTagLayoutPicture,
                         ::testing::Values(LayoutCase{"100x150", {MmRect(0, 0, 100, 150)}},
                                           LayoutCase{"4x6", {MmRect(0, 0, 101.6, 152.4)}},
                                           LayoutCase{"a4", A4Slots()}),
                         [](const ::testing::TestParamInfo<LayoutCase>& info) {
                           return info.param.label == "100x150" ? std::string("Label100x150")
                                  : info.param.label == "4x6"   ? std::string("Label4x6")
                                                                : std::string("A4");
                         });

}  // namespace
}  // namespace palvenor::test
