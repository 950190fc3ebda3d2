// palvenor.html: the coil calculator window in a browser page (the page's own cards around it
// start themselves: page/script/cards.js). main() returns only if the window ends, which a page
// never asks for; until then the message loop waits with Asyncify.
#include "app/sheet_coil_app.h"
#include "calc/fpu.h"

int main() {
  palvenor::InitFloatingPoint();
  return palvenor::AfxWinMain();
}
