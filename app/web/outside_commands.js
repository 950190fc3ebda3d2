// Commands from outside the page: an embedding page's postMessage({command: N}), or a name in
// the address ("#about") that the program maps to its command. Each is an event of the
// program's own type (app/web/outside_commands_web.cpp), which hands it to the application:
// it decides which count, as on the other platforms.
/* global PalvenorEvents */
/* exported PalvenorOutsideCommands */
var PalvenorOutsideCommands = {
  // A command number is what WM_COMMAND carries: 16 bits.
  isCommand: function (command) {
    return Number.isInteger(command) && command >= 0 && command <= 0xffff;
  },

  start: function (eventType, addressName, addressCommand) {
    window.addEventListener('message', e => {
      if (e.data && typeof e.data === 'object' && this.isCommand(e.data.command)) {
        PalvenorEvents.post(eventType, 0, e.data.command);
      }
    });
    const fromAddress = () => {
      if (location.hash !== '#' + addressName) return;
      // Cleared, so the same address asks again next time.
      history.replaceState(null, '', location.pathname + location.search);
      PalvenorEvents.post(eventType, 0, addressCommand);
    };
    window.addEventListener('hashchange', fromAddress);
    fromAddress();
  },
};
