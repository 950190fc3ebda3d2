// The windows of the DOM port: a main window is a block of controls in the page's #desktop, a
// modal one a <dialog>; both laid out in dialog units as the C++ port gives them, or in one
// column where the viewport is narrower than the template. The user's doing becomes events in
// the queue (event_queue.js), in the same rows as the Win32 port: commands, edit changes,
// timer ticks.
/* global PalvenorControls, PalvenorEvents */
/* exported PalvenorWindows */
var PalvenorWindows = {
  windows: new Map(), // handle -> {element, client, controls: Map(id -> element), ...}
  timers: new Map(), // "handle/id" -> interval
  elementIds: 0,
  // The command the program is handling: {handle, boxes (dialogs open when it began),
  // written (ids of the read-only fields it wrote), quiet (it opened a box)}.
  command: null,

  // The template's places where the widest window fits the layout viewport's width (a phone's
  // innerWidth grows with content wider than it); one column where it does not.
  fit: function () {
    let widest = 0;
    for (const w of PalvenorWindows.windows.values()) widest = Math.max(widest, w.width);
    const column = widest > 0 && widest + 12 > document.documentElement.clientWidth;
    document.documentElement.classList.toggle('palvenor-column', column);
    for (const w of PalvenorWindows.windows.values()) {
      if (column) PalvenorWindows.arrange(w);
      w.element.classList.toggle('column', column);
      PalvenorWindows.markClipped(w);
    }
    document.querySelectorAll('dialog.window[open]').forEach(PalvenorWindows.place);
  },

  // x, y: the template's place from the owner's client area, which the page does not take: a
  // viewport can be far smaller than the window, so a box is centred over it, in view.
  create: function (handle, modal, caption, weight, pixelSize, width, height, ownerHandle, x, y) {
    const element = document.createElement(modal ? 'dialog' : 'div');
    element.className = 'window' + (modal ? ' modal' : ' main');
    element.style.setProperty('--font-weight', String(weight));
    element.style.setProperty('--font-size', pixelSize + 'px');
    const title = document.createElement('div');
    title.className = 'caption';
    title.id = 'caption-' + handle;
    title.textContent = caption;
    const client = document.createElement('div');
    client.className = 'client';
    client.style.setProperty('--client-width', width + 'px');
    client.style.setProperty('--client-height', height + 'px');
    // Results the program writes in answer to a command are said here (announce).
    const announcer = document.createElement('div');
    announcer.className = 'announcer';
    announcer.setAttribute('role', 'status');
    if (modal) {
      element.append(title);
      element.setAttribute('aria-labelledby', title.id);
      element.dataset.owner = ownerHandle;
      // Escape is the Cancel command, which decides whether the box ends.
      element.addEventListener('cancel', e => {
        e.preventDefault();
        PalvenorEvents.post(PalvenorEvents.COMMAND, handle, 2);
      });
      PalvenorWindows.holdFocus(element);
    } else {
      element.setAttribute('role', 'form');
      element.setAttribute('aria-label', caption);
    }
    element.append(client, announcer);
    const entry = {
      element: element,
      client: client,
      announcer: announcer,
      announcing: 0,
      controls: new Map(),
      layout: [], // {element, id, kind, style, x, y, width, height} in template order
      rows: null,
      mnemonics: new Map(),
      defaultId: 0,
      modal: modal,
      width: width,
      ownerHandle: ownerHandle,
    };
    PalvenorWindows.windows.set(handle, entry);
    element.addEventListener('keydown', e => {
      // Enter anywhere but on a button presses the default button, as in the dialog manager;
      // on a button the browser presses that button itself. Escape on the main window is not
      // delivered: it would end the window, and a tab cannot close itself (the page would be
      // left dead).
      if (e.key === 'Enter' && !e.isComposing && e.target.tagName !== 'BUTTON' && entry.defaultId) {
        e.preventDefault();
        PalvenorEvents.post(PalvenorEvents.COMMAND, handle, entry.defaultId);
      }
      // Alt+letter presses the button of that mnemonic, as the dialog manager did, in every
      // browser (their own access keys want Alt+Shift in some). The keydown's default is
      // prevented, so the browser's access key does not press it a second time.
      const mnemonic =
        e.altKey &&
        !e.ctrlKey &&
        !e.metaKey &&
        e.key.length === 1 &&
        entry.mnemonics.get(e.key.toLowerCase());
      if (mnemonic) {
        e.preventDefault();
        PalvenorEvents.post(PalvenorEvents.COMMAND, handle, mnemonic);
      }
    });
    if (modal) {
      document.body.append(element);
    } else {
      document.getElementById('desktop').append(element);
    }
    PalvenorWindows.fit();
  },

  // Places a control of the template in the window's client area; template order is document
  // order, so Tab visits the tab stops in template order.
  // mnemonic: a button's {before, key, after} (its text split at the underlined key), or null.
  addControl: function (handle, id, kind, style, x, y, width, height, text, mnemonic, imageId) {
    const w = PalvenorWindows.windows.get(handle);
    const element = PalvenorControls.make(kind, w, handle, id, style, text, mnemonic, imageId);
    element.classList.add('control');
    element.dataset.kind = kind;
    element.dataset.style = style;
    element.tabIndex = style & PalvenorControls.TAB_STOP ? 0 : -1;
    element.style.setProperty('--x', x + 'px');
    element.style.setProperty('--y', y + 'px');
    // A picture keeps its own size.
    if (kind !== PalvenorControls.PICTURE) {
      element.style.setProperty('--w', width + 'px');
      element.style.setProperty('--h', height + 'px');
    }
    if (id > 0) {
      element.dataset.id = id;
      w.controls.set(id, element);
    }
    w.client.append(element);
    w.layout.push({
      element: element,
      id: id,
      kind: kind,
      style: style,
      x: x,
      y: y,
      width: width,
      height: height,
    });
    w.rows = null;
  },

  // The window's rows: each field (an edit with a frame) with the text at its left on its line
  // as its caption and the text at its right as its unit, as a reader pairs them.
  rows: function (w) {
    if (w.rows) return w.rows;
    const C = PalvenorControls;
    const isText = c =>
      c.kind === C.STATIC_TEXT ||
      (c.kind === C.EDIT && c.style & C.READ_ONLY && !(c.style & C.BORDER));
    const onLine = (a, b) =>
      Math.min(a.y + a.height, b.y + b.height) - Math.max(a.y, b.y) >=
      Math.min(a.height, b.height) / 2;
    const taken = new Set();
    // side -1: the nearest text ending at the field's left; 1: starting at its right.
    const nearest = (field, side) => {
      let best = null;
      let bestGap = Infinity;
      for (const c of w.layout) {
        if (!isText(c) || taken.has(c) || !onLine(c, field)) continue;
        const gap = side < 0 ? field.x - (c.x + c.width) : c.x - (field.x + field.width);
        if (gap >= -2 && gap < bestGap) {
          best = c;
          bestGap = gap;
        }
      }
      if (best) taken.add(best);
      return best;
    };
    w.rows = [];
    for (const c of w.layout) {
      if (c.kind === C.EDIT && c.style & C.BORDER) {
        w.rows.push({field: c, caption: nearest(c, -1), unit: nearest(c, 1)});
      }
    }
    return w.rows;
  },

  elementId: function (element) {
    if (!element.id) element.id = 'palvenor-control-' + ++PalvenorWindows.elementIds;
    return element.id;
  },

  // A field is named by its caption and described by its unit. A screen reader then says
  // them with the field, and not again on their own, out of place (document order is template
  // order, where the captions come last).
  relate: function (w) {
    const tie = (field, attribute, text) => {
      field.setAttribute(attribute, PalvenorWindows.elementId(text));
      text.setAttribute('aria-hidden', 'true');
    };
    for (const row of PalvenorWindows.rows(w)) {
      if (row.caption) tie(row.field.element, 'aria-labelledby', row.caption.element);
      if (row.unit) tie(row.field.element, 'aria-describedby', row.unit.element);
    }
  },

  // One column for a narrow screen, in the tab order of the template: pictures first (they
  // take no focus, and between two controls they would part them), then each control in turn,
  // a field with its caption above it and its unit beside it.
  arrange: function (w) {
    const rows = PalvenorWindows.rows(w);
    const rowOf = new Map();
    for (const row of rows) {
      for (const c of [row.caption, row.field, row.unit]) if (c) rowOf.set(c, row);
    }
    let line = 1;
    const put = (c, role, at) => {
      c.element.classList.add('row-' + role);
      c.element.style.gridRow = String(at);
    };
    const isPicture = c => c.kind === PalvenorControls.PICTURE;
    for (const c of w.layout) if (isPicture(c)) put(c, 'picture', line++);
    for (const c of w.layout) {
      const row = rowOf.get(c);
      if (isPicture(c) || (row && row.field !== c)) continue;
      if (!row) {
        put(c, 'whole', line++);
        continue;
      }
      if (row.caption) put(row.caption, 'caption', line++);
      put(c, 'field', line);
      if (row.unit) put(row.unit, 'unit', line);
      ++line;
    }
  },

  // A read-only field whose text is cut shows it whole as a tooltip and becomes a tab stop, so
  // the keyboard reaches it and can move through it (its accessible value is the whole text).
  markClipped: function (w) {
    for (const c of w.layout) PalvenorWindows.markClippedField(c.element);
  },

  markClippedField: function (element) {
    if (element.tagName !== 'INPUT' || !element.readOnly) return;
    const clipped = element.value !== '' && element.scrollWidth > element.clientWidth;
    if (clipped) {
      element.title = element.value;
    } else {
      element.removeAttribute('title');
    }
    const tabStop = Number(element.dataset.style) & PalvenorControls.TAB_STOP;
    element.tabIndex = clipped || tabStop ? 0 : -1;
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
        PalvenorWindows.referencedText(c.element, 'aria-labelledby') ||
        c.element.getAttribute('aria-label') ||
        '';
      const unit = PalvenorWindows.referencedText(c.element, 'aria-describedby');
      parts.push([name, c.element.value, unit].filter(Boolean).join(' '));
    }
    PalvenorWindows.silence(w);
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
    const command = PalvenorWindows.command;
    if (command && command.handle === handle) {
      command.written.add(id);
    } else {
      const w = PalvenorWindows.windows.get(handle);
      if (w) PalvenorWindows.silence(w);
    }
  },

  control: function (handle, id) {
    const w = PalvenorWindows.windows.get(handle);
    return w ? w.controls.get(id) : undefined;
  },

  hasControl: function (handle, id) {
    return PalvenorWindows.control(handle, id) !== undefined;
  },

  isEdit: function (handle, id) {
    const c = PalvenorWindows.control(handle, id);
    return c !== undefined && Number(c.dataset.kind) === PalvenorControls.EDIT;
  },

  setText: function (handle, id, text) {
    const c = PalvenorWindows.control(handle, id);
    if (!c) return;
    if (c.tagName === 'INPUT') {
      // Setting value fires no input event: the program's own writes are never changes.
      c.value = text;
      c.setSelectionRange(0, 0);
      c.scrollLeft = 0;
      if (c.readOnly) {
        PalvenorWindows.markClippedField(c);
        PalvenorWindows.noteWritten(handle, id);
      }
    } else {
      c.textContent = text;
    }
  },

  getText: function (handle, id) {
    const c = PalvenorWindows.control(handle, id);
    if (!c) return '';
    return c.tagName === 'INPUT' ? c.value : c.textContent;
  },

  setAccessibleName: function (handle, id, name) {
    const c = PalvenorWindows.control(handle, id);
    if (c) c.setAttribute('aria-label', name);
  },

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

  setCaption: function (handle, text) {
    const w = PalvenorWindows.windows.get(handle);
    if (!w) return;
    if (w.modal) {
      w.element.querySelector('.caption').textContent = text;
    } else {
      // The browser shows the title in the tab; it collapses and trims its blanks, so the
      // program keeps its own text and only writes this one.
      document.title = text;
    }
  },

  // The window a box belongs to: its owner if that is shown, else the topmost shown window.
  ownerOf: function (dialog) {
    const owner = PalvenorWindows.windows.get(Number(dialog.dataset.owner));
    if (owner && owner.element !== dialog && PalvenorWindows.isElementShown(owner)) return owner;
    let top = null;
    for (const w of PalvenorWindows.windows.values()) {
      if (w.element !== dialog && PalvenorWindows.isElementShown(w)) top = w;
    }
    return top;
  },

  // A box (a modal window or a message box) centred over the part of its window in view, and
  // kept inside the viewport.
  place: function (dialog) {
    const viewWidth = document.documentElement.clientWidth;
    const viewHeight = document.documentElement.clientHeight;
    let centreX = viewWidth / 2;
    let centreY = viewHeight / 2;
    const owner = PalvenorWindows.ownerOf(dialog);
    if (owner) {
      const area = owner.element.getBoundingClientRect();
      const left = Math.max(area.left, 0);
      const right = Math.min(area.right, viewWidth);
      const top = Math.max(area.top, 0);
      const bottom = Math.min(area.bottom, viewHeight);
      if (left < right && top < bottom) {
        centreX = (left + right) / 2;
        centreY = (top + bottom) / 2;
      }
    }
    const box = dialog.getBoundingClientRect();
    const clamp = (at, size, room) => Math.max(0, Math.min(at - size / 2, room - size));
    dialog.style.left = clamp(centreX, box.width, viewWidth) + 'px';
    dialog.style.top = clamp(centreY, box.height, viewHeight) + 'px';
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

  show: function (handle) {
    const w = PalvenorWindows.windows.get(handle);
    if (!w) return;
    PalvenorWindows.relate(w);
    // Its controls are all there now: their rows, if it needs them.
    PalvenorWindows.fit();
    if (w.modal) {
      w.element.showModal();
      PalvenorWindows.place(w.element);
    } else {
      w.element.classList.add('shown');
    }
  },

  isElementShown: function (w) {
    return w.modal ? w.element.open : w.element.classList.contains('shown');
  },

  isShown: function (handle) {
    const w = PalvenorWindows.windows.get(handle);
    return w !== undefined && PalvenorWindows.isElementShown(w);
  },

  hide: function (handle) {
    const w = PalvenorWindows.windows.get(handle);
    if (!w) return;
    if (w.modal) {
      if (w.element.open) w.element.close();
    } else {
      w.element.classList.remove('shown');
    }
  },

  raise: function (handle) {
    const w = PalvenorWindows.windows.get(handle);
    if (w && w.modal && w.element.open && !w.element.contains(document.activeElement)) {
      PalvenorWindows.focusFirstTabStop(handle);
    }
  },

  destroy: function (handle) {
    const w = PalvenorWindows.windows.get(handle);
    if (!w) return;
    // No destructuring here: emscripten 3.1.6's minifier mangles it.
    PalvenorWindows.timers.forEach(function (interval, key) {
      if (key.startsWith(handle + '/')) {
        clearInterval(interval);
        PalvenorWindows.timers.delete(key);
      }
    });
    clearTimeout(w.announcing);
    if (w.modal && w.element.open) w.element.close();
    w.element.remove();
    PalvenorWindows.windows.delete(handle);
    PalvenorWindows.fit();
  },

  setTimer: function (handle, id, ms) {
    const key = handle + '/' + id;
    if (PalvenorWindows.timers.has(key)) clearInterval(PalvenorWindows.timers.get(key));
    PalvenorWindows.timers.set(
      key,
      setInterval(() => PalvenorEvents.post(PalvenorEvents.TIMER, handle, id), ms)
    );
  },

  // The command in hand, from the moment the program takes it to the moment it asks for the
  // next event with no more boxes open than when it began; a box opened meanwhile (a refusal,
  // which says itself) keeps its results unsaid.
  waiting: function () {
    const command = PalvenorWindows.command;
    if (!command) return;
    if (document.querySelectorAll('dialog[open]').length > command.boxes) {
      command.quiet = true;
      return;
    }
    PalvenorWindows.command = null;
    if (!command.quiet && command.written.size > 0) {
      PalvenorWindows.announce(command.handle, command.written);
    }
  },

  taking: function (event) {
    if (event[0] !== PalvenorEvents.COMMAND || PalvenorWindows.command) return;
    PalvenorWindows.command = {
      handle: event[1],
      boxes: document.querySelectorAll('dialog[open]').length,
      written: new Set(),
      quiet: false,
    };
  },
};

if (typeof window !== 'undefined') {
  PalvenorEvents.observers.push(PalvenorWindows);
  window.addEventListener('resize', () => PalvenorWindows.fit());
}
