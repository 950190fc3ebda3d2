// The windows of the DOM port: a main window is a block of controls in the page's #desktop, a
// modal one a <dialog> (boxes.js); their controls, texts and captions, shown and hidden. Where
// the controls go is layout.js's, what screen readers hear accessibility.js's, the keys and the
// focus focus.js's; the user's doing becomes events in the queue (event_queue.js), in the same
// rows as the Win32 port: commands, edit changes, timer ticks.
/* global PalvenorAccessibility, PalvenorBoxes, PalvenorControls, PalvenorEvents, PalvenorFocus,
   PalvenorLayout */
/* exported PalvenorWindows */
var PalvenorWindows = {
  windows: new Map(), // handle -> {element, client, controls: Map(id -> element), ...}

  // x, y: the template's place from the owner's client area, which the page does not take: a
  // viewport can be far smaller than the window, so a box is centred over it, in view.
  create: function (handle, modal, caption, weight, pixelSize, width, height, ownerHandle, x, y) {
    const element = modal
      ? PalvenorBoxes.frame('', 'caption-' + handle, caption)
      : document.createElement('div');
    if (!modal) element.className = 'window main';
    element.style.setProperty('--font-weight', String(weight));
    element.style.setProperty('--font-size', pixelSize + 'px');
    const client = document.createElement('div');
    client.className = 'client';
    client.style.setProperty('--client-width', width + 'px');
    client.style.setProperty('--client-height', height + 'px');
    const announcer = PalvenorAccessibility.liveRegion();
    if (modal) {
      element.dataset.owner = ownerHandle;
      // Escape is the Cancel command, which decides whether the box ends.
      element.addEventListener('cancel', e => {
        e.preventDefault();
        PalvenorEvents.post(PalvenorEvents.COMMAND, handle, 2);
      });
    } else {
      PalvenorAccessibility.nameMainWindow(element, caption);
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
    PalvenorFocus.takeKeys(entry, handle);
    if (modal) {
      document.body.append(element);
    } else {
      document.getElementById('desktop').append(element);
    }
    PalvenorLayout.fit();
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
        PalvenorLayout.markClippedField(c);
        PalvenorAccessibility.noteWritten(handle, id);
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
    PalvenorAccessibility.relate(w);
    // Its controls are all there now: their rows, if it needs them.
    PalvenorLayout.fit();
    if (w.modal) {
      PalvenorBoxes.open(w.element);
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
      PalvenorFocus.focusFirstTabStop(handle);
    }
  },

  destroy: function (handle) {
    const w = PalvenorWindows.windows.get(handle);
    if (!w) return;
    PalvenorEvents.stopTimers(handle);
    clearTimeout(w.announcing);
    if (w.modal && w.element.open) w.element.close();
    w.element.remove();
    PalvenorWindows.windows.delete(handle);
    PalvenorLayout.fit();
  },
};
