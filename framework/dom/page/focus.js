// Where the keyboard goes: the focus the program gives, the keys the dialog manager handled
// (Enter, Alt+letter), and a box that keeps the focus inside it.
/* global PalvenorControls, PalvenorEvents, PalvenorWindows */
/* exported PalvenorFocus */
var PalvenorFocus = {
  focus: function (handle, id) {
    const c = PalvenorWindows.control(handle, id);
    if (!c) return;
    c.focus();
    if (c.tagName === 'INPUT') c.select();
  },

  // The template's first tab stop (a cut result may have become one before it).
  focusFirstTabStop: function (handle) {
    const w = PalvenorWindows.windows.get(handle);
    const first = w && w.layout.find(c => c.style & PalvenorControls.TAB_STOP);
    if (first) first.element.focus();
  },

  // w: the window's entry, whose default button and mnemonics its controls fill in later.
  takeKeys: function (w, handle) {
    w.element.addEventListener('keydown', e => {
      // Enter anywhere but on a button presses the default button, as in the dialog manager;
      // on a button the browser presses that button itself. Escape on the main window is not
      // delivered: it would end the window, and a tab cannot close itself (the page would be
      // left dead).
      if (e.key === 'Enter' && !e.isComposing && e.target.tagName !== 'BUTTON' && w.defaultId) {
        e.preventDefault();
        PalvenorEvents.post(PalvenorEvents.COMMAND, handle, w.defaultId);
      }
      // Alt+letter presses the button of that mnemonic, as the dialog manager did, in every
      // browser (their own access keys want Alt+Shift in some). The keydown's default is
      // prevented, so the browser's access key does not press it a second time.
      const mnemonic =
        e.altKey &&
        !e.ctrlKey &&
        !e.metaKey &&
        e.key.length === 1 &&
        w.mnemonics.get(e.key.toLowerCase());
      if (mnemonic) {
        e.preventDefault();
        PalvenorEvents.post(PalvenorEvents.COMMAND, handle, mnemonic);
      }
    });
  },

  // Clicks on a box's text or beside it leave the focus where it is (on its button), so Enter
  // and Escape keep working; a click would otherwise focus the <dialog> itself, or nothing.
  // Tab and Shift+Tab go round the box's tab stops: past its last one the browser would take
  // the focus out of the page, or onto the <dialog> itself, where Enter does nothing.
  holdFocus: function (dialog) {
    dialog.addEventListener('mousedown', e => {
      if (!e.target.closest('button, input, select, textarea, a[href], .text-edit')) {
        e.preventDefault();
      }
    });
    dialog.addEventListener('keydown', e => {
      if (e.key !== 'Tab' || e.altKey || e.ctrlKey || e.metaKey) return;
      const stops = [...dialog.querySelectorAll('button, input, [tabindex]')].filter(
        s => s.tabIndex >= 0 && !s.disabled && s.getClientRects().length > 0
      );
      const at = stops.indexOf(document.activeElement);
      const leaving = e.shiftKey ? at <= 0 : at < 0 || at === stops.length - 1;
      if (!leaving) return;
      e.preventDefault();
      if (stops.length > 0) stops[e.shiftKey ? stops.length - 1 : 0].focus();
    });
  },
};
