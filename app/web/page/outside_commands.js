// Command 11 (the About box) from outside: an embedding page's postMessage({command: 11}), or
// "#about" in the address. Only that command, as the other platforms' channels. Each is an
// event of the program's own type (app/web/outside_commands_web.cpp), which hands it to the
// main window.
/* global PalvenorEvents */
/* exported PalvenorOutsideCommands */
var PalvenorOutsideCommands = {
  start: function (eventType) {
    const ABOUT = 11;
    window.addEventListener('message', e => {
      if (e.data && typeof e.data === 'object' && e.data.command === ABOUT) {
        PalvenorEvents.post(eventType, 0, ABOUT);
      }
    });
    const fromAddress = () => {
      if (location.hash !== '#about') return;
      // Cleared, so the same address asks again next time.
      history.replaceState(null, '', location.pathname + location.search);
      PalvenorEvents.post(eventType, 0, ABOUT);
    };
    window.addEventListener('hashchange', fromAddress);
    fromAddress();
  },
};
