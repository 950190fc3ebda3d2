// zint's library names every symbology it knows in one table (library.c), so linking it links
// them all: about 1 MB of the page's engine for encoders it never calls. The engine asks for
// Code 128 and QR codes alone (tags/barcode.cpp), in neither's GS1 mode, and writes no file: the
// other encoders, GS1's checks and the file writers are defined here as refusals, so that the
// linker leaves their parts of libzint.a out. The names and their WebAssembly signatures are
// those libzint.a's library.c, code128.c, qr.c, vector.c and output.c call (zint 2.11, as
// scripts/build-libraries.sh builds it); one more there fails the link (a duplicate) rather than
// go unnoticed, and one fewer only links its encoder in again.
#include <zint.h>

namespace {

constexpr int REFUSED = ZINT_ERROR_INVALID_OPTION;

}  // namespace

// NOLINTBEGIN(readability-identifier-naming): zint's own names.
extern "C" {

#define PALVENOR_UNUSED_ENCODER(name) \
  int name(zint_symbol*, const void*, int) { return REFUSED; }

PALVENOR_UNUSED_ENCODER(auspost)
PALVENOR_UNUSED_ENCODER(azrune)
PALVENOR_UNUSED_ENCODER(aztec)
PALVENOR_UNUSED_ENCODER(bc412)
PALVENOR_UNUSED_ENCODER(c25iata)
PALVENOR_UNUSED_ENCODER(c25ind)
PALVENOR_UNUSED_ENCODER(c25inter)
PALVENOR_UNUSED_ENCODER(c25logic)
PALVENOR_UNUSED_ENCODER(c25standard)
PALVENOR_UNUSED_ENCODER(channel)
PALVENOR_UNUSED_ENCODER(codabar)
PALVENOR_UNUSED_ENCODER(codablockf)
PALVENOR_UNUSED_ENCODER(code11)
PALVENOR_UNUSED_ENCODER(code16k)
PALVENOR_UNUSED_ENCODER(code32)
PALVENOR_UNUSED_ENCODER(code39)
PALVENOR_UNUSED_ENCODER(code49)
PALVENOR_UNUSED_ENCODER(code93)
PALVENOR_UNUSED_ENCODER(codeone)
PALVENOR_UNUSED_ENCODER(composite)
PALVENOR_UNUSED_ENCODER(daft)
PALVENOR_UNUSED_ENCODER(datamatrix)
PALVENOR_UNUSED_ENCODER(dbar_exp)
PALVENOR_UNUSED_ENCODER(dbar_ltd)
PALVENOR_UNUSED_ENCODER(dbar_omn)
PALVENOR_UNUSED_ENCODER(dotcode)
PALVENOR_UNUSED_ENCODER(dpident)
PALVENOR_UNUSED_ENCODER(dpleit)
PALVENOR_UNUSED_ENCODER(eanx)
PALVENOR_UNUSED_ENCODER(excode39)
PALVENOR_UNUSED_ENCODER(fim)
PALVENOR_UNUSED_ENCODER(flat)
PALVENOR_UNUSED_ENCODER(gridmatrix)
PALVENOR_UNUSED_ENCODER(hanxin)
PALVENOR_UNUSED_ENCODER(itf14)
PALVENOR_UNUSED_ENCODER(japanpost)
PALVENOR_UNUSED_ENCODER(kix)
PALVENOR_UNUSED_ENCODER(koreapost)
PALVENOR_UNUSED_ENCODER(mailmark)
PALVENOR_UNUSED_ENCODER(maxicode)
PALVENOR_UNUSED_ENCODER(micropdf417)
PALVENOR_UNUSED_ENCODER(msi_plessey)
PALVENOR_UNUSED_ENCODER(pdf417)
PALVENOR_UNUSED_ENCODER(pharma)
PALVENOR_UNUSED_ENCODER(pharma_two)
PALVENOR_UNUSED_ENCODER(planet)
PALVENOR_UNUSED_ENCODER(plessey)
PALVENOR_UNUSED_ENCODER(postnet)
PALVENOR_UNUSED_ENCODER(pzn)
PALVENOR_UNUSED_ENCODER(rm4scc)
PALVENOR_UNUSED_ENCODER(telepen)
PALVENOR_UNUSED_ENCODER(telepen_num)
PALVENOR_UNUSED_ENCODER(ultra)
PALVENOR_UNUSED_ENCODER(usps_imail)
PALVENOR_UNUSED_ENCODER(vin)
#undef PALVENOR_UNUSED_ENCODER

// Rasters and files (the engine takes the vector's rectangles), and GS1's data checks.
int plot_raster(zint_symbol*, int, int) { return REFUSED; }
int svg_plot(zint_symbol*) { return REFUSED; }
int ps_plot(zint_symbol*) { return REFUSED; }
int emf_plot(zint_symbol*, int) { return REFUSED; }
int gs1_verify(zint_symbol*, const unsigned char*, int, unsigned char*) { return REFUSED; }
char gs1_check_digit(const unsigned char*, int) { return '0'; }

}  // extern "C"
// NOLINTEND(readability-identifier-naming)
