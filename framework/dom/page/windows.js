// The windows of the DOM port: a main window is a block of absolutely placed controls in the
// page's #desktop, a modal one a <dialog>; both as the C++ port lays them out in dialog units.
// The user's doing becomes events in the queue (event_queue.js), in the same rows as the Win32
// port: commands, edit changes, timer ticks.
/* global PalvenorControls, PalvenorEvents, PalvenorFonts */
/* exported PalvenorWindows */
var PalvenorWindows = {
  windows: new Map(), // handle -> {element, client, controls: Map(id -> element), ...}
  timers: new Map(), // "handle/id" -> interval

  // Phones: the whole window stays in view, scaled down (never up) to the viewport's width.
  fit: function () {
    let widest = 0;
    for (const w of PalvenorWindows.windows.values()) widest = Math.max(widest, w.width);
    // The layout viewport's width: a phone's innerWidth grows with content wider than it.
    const available = document.documentElement.clientWidth - 8;
    const scale = widest > 0 ? Math.min(1, available / (widest + 4)) : 1;
    document.documentElement.style.setProperty('--fit', String(scale));
  },

  create: function (handle, modal, caption, weight, pixelSize, width, height, ownerHandle, x, y) {
    const element = document.createElement(modal ? 'dialog' : 'div');
    element.className = 'window' + (modal ? ' modal' : ' main');
    element.style.font = PalvenorFonts.css(weight, pixelSize);
    const title = document.createElement('div');
    title.className = 'caption';
    title.id = 'caption-' + handle;
    title.textContent = caption;
    const client = document.createElement('div');
    client.className = 'client';
    client.style.width = width + 'px';
    client.style.height = height + 'px';
    if (modal) {
      element.append(title);
      element.setAttribute('aria-labelledby', title.id);
      // Escape is the Cancel command, which decides whether the box ends.
      element.addEventListener('cancel', e => {
        e.preventDefault();
        PalvenorEvents.post(PalvenorEvents.COMMAND, handle, 2);
      });
    } else {
      element.setAttribute('role', 'application');
      element.setAttribute('aria-label', caption);
    }
    element.append(client);
    const entry = {
      element: element,
      client: client,
      controls: new Map(),
      mnemonics: new Map(),
      defaultId: 0,
      modal: modal,
      width: width,
      ownerHandle: ownerHandle,
      x: x,
      y: y,
    };
    PalvenorWindows.windows.set(handle, entry);
    element.addEventListener('keydown', e => {
      // Enter in a field presses the default button, as in the dialog manager; on a button the
      // browser presses that button itself. Escape on the main window is not delivered: it
      // would end the window, and a tab cannot close itself (the page would be left dead).
      if (e.key === 'Enter' && !e.isComposing && e.target.tagName === 'INPUT' && entry.defaultId) {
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
  addControl: function (handle, id, kind, style, x, y, width, height, text, imageId) {
    const w = PalvenorWindows.windows.get(handle);
    const element = PalvenorControls.make(kind, w, handle, id, style, text, imageId);
    element.classList.add('control');
    element.tabIndex = style & PalvenorControls.TAB_STOP ? 0 : -1;
    element.style.left = x + 'px';
    element.style.top = y + 'px';
    // A picture keeps its own size.
    if (kind !== PalvenorControls.PICTURE) {
      element.style.width = width + 'px';
      element.style.height = height + 'px';
    }
    if (id > 0) {
      element.dataset.id = id;
      w.controls.set(id, element);
    }
    w.client.append(element);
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
    return c !== undefined && c.tagName === 'INPUT';
  },

  setText: function (handle, id, text) {
    const c = PalvenorWindows.control(handle, id);
    if (!c) return;
    if (c.tagName === 'INPUT') {
      // Setting value fires no input event: the program's own writes are never changes.
      c.value = text;
      c.setSelectionRange(0, 0);
      c.scrollLeft = 0;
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

  focusFirstTabStop: function (handle) {
    const w = PalvenorWindows.windows.get(handle);
    const first = w && w.client.querySelector('[tabindex="0"]');
    if (first) first.focus();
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

  show: function (handle) {
    const w = PalvenorWindows.windows.get(handle);
    if (!w) return;
    if (w.modal) {
      w.element.showModal();
      // Placed from the owner's client area, as the template says, but kept in view.
      const owner = PalvenorWindows.windows.get(w.ownerHandle);
      if (owner) {
        const area = owner.client.getBoundingClientRect();
        const box = w.element.getBoundingClientRect();
        const left = Math.max(0, Math.min(area.left + w.x, window.innerWidth - box.width));
        const top = Math.max(0, Math.min(area.top + w.y, window.innerHeight - box.height));
        w.element.style.margin = '0';
        w.element.style.left = left + 'px';
        w.element.style.top = top + 'px';
      }
    } else {
      w.element.classList.add('shown');
    }
  },

  isShown: function (handle) {
    const w = PalvenorWindows.windows.get(handle);
    return w !== undefined && (w.modal ? w.element.open : w.element.classList.contains('shown'));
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
};

if (typeof window !== 'undefined') {
  window.addEventListener('resize', () => PalvenorWindows.fit());
}
