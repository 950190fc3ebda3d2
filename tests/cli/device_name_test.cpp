// The names Windows keeps for its devices, as its documentation of file names lists them:
// CON, PRN, AUX, NUL, COM0-COM9 and LPT0-LPT9 (and with superscript 1-3), in any folder and
// case, and followed by an extension ("NUL.txt and NUL.tar.gz are both equivalent to NUL").
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "cli/device_name.h"

namespace palvenor::cli {
namespace {

struct DeviceNameCase {
  const char* path;
  std::optional<std::string> device;
};

const DeviceNameCase DEVICE_NAME_CASES[] = {
    {"nul.csv", "NUL"},
    {"NUL", "NUL"},
    {"CON", "CON"},
    {"com1.txt", "COM1"},
    {"LPT1", "LPT1"},
    {"aux.csv", "AUX"},
    {"Prn", "PRN"},
    {"lpt9.tar.gz", "LPT9"},
    {"com0", "COM0"},
    {"COM\xC2\xB9.csv", "COM\xC2\xB9"},
    {"lpt\xC2\xB3", "LPT\xC2\xB3"},
    // In any folder, by either slash, after a drive.
    {"C:\\Veri\\Nul.csv", "NUL"},
    {"veri/con.csv", "CON"},
    {"..\\coM7", "COM7"},
    {"C:aux", "AUX"},
    // Blanks and colons after the name, dots without an extension.
    {"nul .csv", "NUL"},
    {"nul.", "NUL"},
    {"nul:", "NUL"},
    {"COM1:", "COM1"},
    // Files.
    {"coils.csv", std::nullopt},
    {"null", std::nullopt},
    {"nul2.csv", std::nullopt},
    {"com10", std::nullopt},
    {"com", std::nullopt},
    {"lpt.txt", std::nullopt},
    {"COM\xC2\xB4", std::nullopt},  // an acute accent, not a superscript digit
    {"console.csv", std::nullopt},
    {" nul", std::nullopt},
    {"nulx.csv", std::nullopt},
    {"coils.nul", std::nullopt},
    {"nul\\coils.csv", std::nullopt},  // a folder's name is not the file's
    {"Bobinler_\xC5\x9E"
     "ubat.csv",
     std::nullopt},
    {"", std::nullopt},
    // A literal path is not parsed for device names.
    {"\\\\?\\C:\\Veri\\nul.csv", std::nullopt},
};

TEST(WindowsDeviceName, ReservedNamesAndFiles) {
  for (const DeviceNameCase& c : DEVICE_NAME_CASES) {
    EXPECT_EQ(WindowsDeviceName(c.path), c.device) << '"' << c.path << '"';
  }
}

}  // namespace
}  // namespace palvenor::cli
