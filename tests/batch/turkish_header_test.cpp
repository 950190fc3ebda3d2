// Lists whose header is Turkish, as a Turkish spreadsheet saves them: the window's captions or
// their short forms, Turkish case rules, UTF-8 or Windows-1254; the added columns named so.
#include <gtest/gtest.h>

#include <string>

#include "batch/batch.h"
#include "batch/byte_stream.h"
#include "batch/turkish_names.h"

namespace palvenor::batch {
namespace {

// Digits of the worked coil table (start: 1300/760/1000/2, largest_half: 2150/130/3000/0.5)
// and of palvenor-calc's page (508/1250/1.5 and 5000 kg), written with a decimal comma.
const std::string START_COMMA = ";436,766625785525;6857,23602483274;";
const std::string START_POINT = ",436.766625785525,6857.23602483274,";
const std::string HALF_COMMA = ";7230,72123077524;85141,7424923784;";

// The added columns in UTF-8 and in Windows-1254 (ğ F0, ı FD).
const std::string ADDED_UTF8 = ";Sac uzunluğu;Rulo ağırlığı;Hata";
const std::string ADDED_1254 = ";Sac uzunlu\xF0u;Rulo a\xF0\xFDrl\xFD\xF0\xFD;Hata";

struct TurkishCase {
  const char* name;
  std::string input;
  std::string expected;
};

const TurkishCase TURKISH_CASES[] = {
    // Whole millimetres under a Turkish header: the decimal comma.
    {"CaptionsWithUnits",
     "Sac rulo dış çapı (mm);Sac rulo iç çapı (mm);Rulo genişliği (mm);Sac kalınlığı (mm)\n"
     "1300;760;1000;2\n",
     "Sac rulo dış çapı (mm);Sac rulo iç çapı (mm);Rulo genişliği (mm);Sac kalınlığı (mm)" +
         ADDED_UTF8 + "\n1300;760;1000;2" + START_COMMA + "\n"},
    {"CaptionsWithColons",
     "Sac rulo dış çapı:;Sac rulo iç çapı:;Rulo genişliği:;Sac kalınlığı:\n"
     "1300;760;1000;2\n",
     "Sac rulo dış çapı:;Sac rulo iç çapı:;Rulo genişliği:;Sac kalınlığı:" + ADDED_UTF8 +
         "\n1300;760;1000;2" + START_COMMA + "\n"},
    // Upper case by the Turkish rules (I is ı's capital, İ is i's), a byte-order mark, other
    // columns carried through, and the named columns in another order.
    {"UpperCaseOutOfOrderWithMark",
     "\xEF\xBB\xBFNo;İÇ ÇAP;GENİŞLİK;KALINLIK ( MM );DIŞ ÇAP\nA1;760;1000;2;1300\n",
     "\xEF\xBB\xBFNo;İÇ ÇAP;GENİŞLİK;KALINLIK ( MM );DIŞ ÇAP" + ADDED_UTF8 +
         "\nA1;760;1000;2;1300" + START_COMMA + "\n"},
    // LibreOffice's Turkish CSV: Windows-1254, ';', decimal commas, CR LF.
    {"Windows1254",
     "D\xFD\xFE \xE7\x61p;\xDD\xE7 \xE7\x61p;Geni\xFElik;Kal\xFDnl\xFDk\r\n2150;130;3000;0,5\r\n",
     "D\xFD\xFE \xE7\x61p;\xDD\xE7 \xE7\x61p;Geni\xFElik;Kal\xFDnl\xFDk" + ADDED_1254 +
         "\r\n2150;130;3000;0,5" + HALF_COMMA + "\r\n"},
    // A weight given: the outer diameter is found and added under its caption.
    {"WeightGiven", "İç çap;Genişlik;Kalınlık;Ağırlık (kg)\n508;1250;1,5;5000\n",
     "İç çap;Genişlik;Kalınlık;Ağırlık (kg);Sac rulo dış çapı;Sac uzunluğu;Hata\n"
     "508;1250;1,5;5000;952,3593768418486;339,702760084926;\n"},
    // A point the rows show outweighs the header's language (medium: 1000/500/1250/1.5).
    {"PointShown", "Dış çap;İç çap;Genişlik;Kalınlık\n1000;500;1250;1.5\n",
     "Dış çap;İç çap;Genişlik;Kalınlık" + ADDED_UTF8 +
         "\n1000;500;1250;1.5;392.59640803419;5778.52838075323;\n"},
    // A comma-separated list keeps the point, whatever its header's language.
    {"CommaSeparated", "Dış çap,İç çap,Genişlik,Kalınlık\n1300,760,1000,2\n",
     "Dış çap,İç çap,Genişlik,Kalınlık,Sac uzunluğu,Rulo ağırlığı,Hata\n1300,760,1000,2" +
         START_POINT + "\n"},
    // An English header keeps English names and, on whole millimetres, the point.
    {"EnglishHeader",
     "outer_diameter_mm;inner_diameter_mm;width_mm;thickness_mm\n1300;760;1000;2\n",
     "outer_diameter_mm;inner_diameter_mm;width_mm;thickness_mm;length_m;weight_kg;error\n"
     "1300;760;1000;2;436.766625785525;6857.23602483274;\n"},
};

TEST(TurkishHeader, ReadByNameAndAnsweredInItsLanguage) {
  for (const TurkishCase& c : TURKISH_CASES) {
    CStringSource source(c.input);
    CStringSink sink;
    std::string diagnostic;
    EXPECT_EQ(RunBatch(source, sink, diagnostic), ALL_COMPUTED) << c.name;
    EXPECT_EQ(diagnostic, "") << c.name;
    EXPECT_EQ(sink.Text(), c.expected) << c.name;
  }
}

// Names that are not the thickness's: the header, out of place, then lacks it and is refused.
TEST(TurkishHeader, OtherNamesAreNotTaken) {
  constexpr const char* THICKNESS_NAMES[] = {
      "KALİNLİK",      // i's capital by English rules, not ı's
      "Kalınlık (m)",  // not its unit
      "Kalinlik",      // a dotted i
  };
  for (const char* name : THICKNESS_NAMES) {
    const std::string input =
        "İç çap;Genişlik;" + std::string(name) + ";Dış çap\n760;1000;2;1300\n";
    CStringSource source(input);
    CStringSink sink;
    std::string diagnostic;
    EXPECT_EQ(RunBatch(source, sink, diagnostic), USAGE_OR_IO_ERROR) << name;
    EXPECT_TRUE(diagnostic.starts_with("the header names coil columns but not thickness_mm"))
        << name << ": " << diagnostic;
  }
}

// The code page's six Turkish letters, Latin-1 above A0 and ASCII as they are, and a byte it
// leaves undefined (0x81) as U+FFFD: from the Windows-1254 table.
TEST(TurkishText, Windows1254ToUtf8) {
  EXPECT_EQ(Windows1254ToUtf8("\xD0\xDD\xDE\xF0\xFD\xFE"), "ĞİŞğış");
  EXPECT_EQ(Windows1254ToUtf8("M\xFC\xFEteri \xC7\xD6\xDC\xE7\xF6\xFC"), "Müşteri ÇÖÜçöü");
  EXPECT_EQ(Windows1254ToUtf8("a\x81z"), "a\uFFFDz");
}

}  // namespace
}  // namespace palvenor::batch
