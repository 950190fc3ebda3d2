// What screen readers are told: a window's name, each field's caption and unit as its name and
// description, and, in a live region, the results a command wrote once the command is done.
/* global PalvenorEvents, PalvenorLayout, PalvenorWindows */
/* exported PalvenorAccessibility */
var PalvenorAccessibility = {
  elementIds: 0,
  // The command the program is handling: {handle, boxes (dialogs open when it began),
  // written (ids of the read-only fields it wrote), quiet (it opened a box)}.
  command: null,

  // A main window is a form named by its caption; a box is named by its caption bar (boxes.js).
  nameMainWindow: function (element, caption) {
    element.setAttribute('role', 'form');
    element.setAttribute('aria-label', caption);
  },

  // Where the results the program writes in answer to a command are said (announce).
  liveRegion: function () {
    const announcer = document.createElement('div');
    announcer.className = 'announcer';
    announcer.setAttribute('role', 'status');
    return announcer;
  },

  setAccessibleName: function (handle, id, name) {
    const c = PalvenorWindows.control(handle, id);
    if (c) c.setAttribute('aria-label', name);
  },

  elementId: function (element) {
    if (!element.id) element.id = 'palvenor-control-' + ++PalvenorAccessibility.elementIds;
    return element.id;
  },

  // A field is named by its caption and described by its unit. A screen reader then says
  // them with the field, and not again on their own, out of place (document order is template
  // order, where the captions come last).
  relate: function (w) {
    const tie = (field, attribute, text) => {
      field.setAttribute(attribute, PalvenorAccessibility.elementId(text));
      text.setAttribute('aria-hidden', 'true');
    };
    for (const row of PalvenorLayout.rows(w)) {
      if (row.caption) tie(row.field.element, 'aria-labelledby', row.caption.element);
      if (row.unit) tie(row.field.element, 'aria-describedby', row.unit.element);
    }
  },

  // The text a screen reader gives an element's references (aria-labelledby and the like).
  referencedText: function (element, attribute) {
    const ids = (element.getAttribute(attribute) || '').split(' ').filter(Boolean);
    return ids
      .map(id => {
        const referenced = document.getElementById(id);
        return referenced ? referenced.textContent : '';
      })
      .join(' ');
  },

  // Says the read-only fields a command wrote, once the command is done: name, value and unit
  // of each, in template order. Cleared first and said a moment later, so a screen reader
  // says the same results again after the same Calculate.
  announce: function (handle, ids) {
    const w = PalvenorWindows.windows.get(handle);
    if (!w) return;
    const parts = [];
    for (const c of w.layout) {
      if (!ids.has(c.id)) continue;
      const name =
        PalvenorAccessibility.referencedText(c.element, 'aria-labelledby') ||
        c.element.getAttribute('aria-label') ||
        '';
      const unit = PalvenorAccessibility.referencedText(c.element, 'aria-describedby');
      parts.push([name, c.element.value, unit].filter(Boolean).join(' '));
    }
    PalvenorAccessibility.silence(w);
    const text = parts.join(', ');
    w.announcing = setTimeout(() => {
      w.announcer.textContent = text;
    }, 100);
  },

  silence: function (w) {
    clearTimeout(w.announcing);
    w.announcer.textContent = '';
  },

  // What the program writes into a read-only field: an answer to the command it handles, or,
  // outside one (results cleared while the user types), the end of what was said before.
  noteWritten: function (handle, id) {
    const command = PalvenorAccessibility.command;
    if (command && command.handle === handle) {
      command.written.add(id);
    } else {
      const w = PalvenorWindows.windows.get(handle);
      if (w) PalvenorAccessibility.silence(w);
    }
  },

  // The command in hand, from the moment the program takes it to the moment it asks for the
  // next event with no more boxes open than when it began; a box opened meanwhile (a refusal,
  // which says itself) keeps its results unsaid.
  waiting: function () {
    const command = PalvenorAccessibility.command;
    if (!command) return;
    if (document.querySelectorAll('dialog[open]').length > command.boxes) {
      command.quiet = true;
      return;
    }
    PalvenorAccessibility.command = null;
    if (!command.quiet && command.written.size > 0) {
      PalvenorAccessibility.announce(command.handle, command.written);
    }
  },

  taking: function (event) {
    if (event[0] !== PalvenorEvents.COMMAND || PalvenorAccessibility.command) return;
    PalvenorAccessibility.command = {
      handle: event[1],
      boxes: document.querySelectorAll('dialog[open]').length,
      written: new Set(),
      quiet: false,
    };
  },
};

if (typeof window !== 'undefined') {
  PalvenorEvents.observers.push(PalvenorAccessibility);
}
