// The page's side of the DOM port: builds the elements the C++ port asks for and turns the
// user's doing into events in a queue. Handlers never call into the WebAssembly: the C++
// message loop (framework/dom/message_loop.cpp) takes the events from the queue, waiting with
// Asyncify while it is empty, so nothing re-enters the module while it waits inside a modal
// loop. The same order of rows as the Win32 port: commands, edit changes, timer ticks. A
// program's own parts of the page post events of the types it added (framework/dom/
// page_events.h) into the same queue, so they are handled in order with the windows' events.
var PalvenorPage = {
  // The windows' event types; the C++ side has the same numbers (framework/dom/page_bridge.h).
  COMMAND: 1,
  EDIT_CHANGE: 2,
  TIMER: 3,
  BOX_CLOSED: 4,

  queue: [],
  wake: null,
  windows: new Map(),  // handle -> {element, controls: Map(id -> element), defaultId}
  timers: new Map(),   // "handle/id" -> interval
  mainHandle: 0,

  post: function(type, handle, id) {
    // A busy stretch gives one late tick, never a burst: a tick still queued absorbs the next.
    if (type === PalvenorPage.TIMER &&
        PalvenorPage.queue.some(e => e[0] === type && e[1] === handle && e[2] === id)) {
      return;
    }
    PalvenorPage.queue.push([type, handle, id]);
    if (PalvenorPage.wake) {
      const wake = PalvenorPage.wake;
      PalvenorPage.wake = null;
      wake();
    }
  },

  next: async function() {
    while (PalvenorPage.queue.length === 0) {
      await new Promise(resolve => { PalvenorPage.wake = resolve; });
    }
    return PalvenorPage.queue.shift();
  },

  // The web fonts are in the page (data: URLs); measuring waits until they are usable.
  loadFonts: function() {
    if (typeof document === 'undefined' || !document.fonts) return Promise.resolve();
    return Promise.all([document.fonts.load('700 11px PalvenorDejaVu'),
                        document.fonts.load('400 11px PalvenorDejaVu')]);
  },

  fontCss: function(weight, pixelSize) {
    return weight + ' ' + pixelSize + 'px PalvenorDejaVu, sans-serif';
  },

  // [width of "A".."Z" "a".."z", ascent + descent] in CSS pixels, as the dialog manager
  // measured its font: what dialog units are made of.
  measure: function(weight, pixelSize) {
    const context = document.createElement('canvas').getContext('2d');
    context.font = PalvenorPage.fontCss(weight, pixelSize);
    const metrics = context.measureText('ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz');
    return [Math.round(metrics.width),
            Math.ceil(metrics.fontBoundingBoxAscent) + Math.ceil(metrics.fontBoundingBoxDescent)];
  },

  // Phones: the whole window stays in view, scaled down (never up) to the viewport's width.
  fit: function() {
    let widest = 0;
    for (const w of PalvenorPage.windows.values()) widest = Math.max(widest, w.width);
    // The layout viewport's width: a phone's innerWidth grows with content wider than it.
    const available = document.documentElement.clientWidth - 8;
    const scale = widest > 0 ? Math.min(1, available / (widest + 4)) : 1;
    document.documentElement.style.setProperty('--fit', String(scale));
  },

  createWindow: function(handle, modal, caption, weight, pixelSize, width, height, ownerHandle,
                         x, y) {
    const element = document.createElement(modal ? 'dialog' : 'div');
    element.className = 'window' + (modal ? ' modal' : ' main');
    element.style.font = PalvenorPage.fontCss(weight, pixelSize);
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
        PalvenorPage.post(PalvenorPage.COMMAND, handle, 2);
      });
    } else {
      element.setAttribute('role', 'application');
      element.setAttribute('aria-label', caption);
    }
    element.append(client);
    const entry = {element: element, client: client, controls: new Map(), mnemonics: new Map(),
                   defaultId: 0,
                   modal: modal, width: width, ownerHandle: ownerHandle, x: x, y: y};
    PalvenorPage.windows.set(handle, entry);
    element.addEventListener('keydown', e => {
      // Enter in a field presses the default button, as in the dialog manager; on a button the
      // browser presses that button itself. Escape on the main window is not delivered: it
      // would end the window, and a tab cannot close itself (the page would be left dead).
      if (e.key === 'Enter' && !e.isComposing && e.target.tagName === 'INPUT' && entry.defaultId) {
        e.preventDefault();
        PalvenorPage.post(PalvenorPage.COMMAND, handle, entry.defaultId);
      }
      // Alt+letter presses the button of that mnemonic, as the dialog manager did, in every
      // browser (their own access keys want Alt+Shift in some). The keydown's default is
      // prevented, so the browser's access key does not press it a second time.
      const mnemonic = e.altKey && !e.ctrlKey && !e.metaKey && e.key.length === 1 &&
                       entry.mnemonics.get(e.key.toLowerCase());
      if (mnemonic) {
        e.preventDefault();
        PalvenorPage.post(PalvenorPage.COMMAND, handle, mnemonic);
      }
    });
    if (modal) {
      document.body.append(element);
    } else {
      document.getElementById('desktop').append(element);
    }
    PalvenorPage.fit();
  },

  // kind: 0 push button, 1 picture, 2 edit, 3 static text (ControlKind's order).
  addControl: function(handle, id, kind, style, x, y, width, height, text, imageId) {
    const w = PalvenorPage.windows.get(handle);
    const TAB_STOP = 2, BORDER = 4, READ_ONLY = 8, DEFAULT_BUTTON = 1;
    let element;
    if (kind === 0) {
      element = document.createElement('button');
      element.type = 'button';
      // "&HESAPLA": the letter after '&' is underlined and is the access key (Alt+H).
      const amp = text.indexOf('&');
      if (amp >= 0 && amp + 1 < text.length) {
        const key = document.createElement('u');
        key.textContent = text[amp + 1];
        element.append(text.slice(0, amp), key, text.slice(amp + 2));
        element.accessKey = text[amp + 1].toLowerCase();
        w.mnemonics.set(element.accessKey, id);
      } else {
        element.textContent = text;
      }
      element.addEventListener('click', () => PalvenorPage.post(PalvenorPage.COMMAND, handle, id));
      if (style & DEFAULT_BUTTON) {
        w.defaultId = id;
        element.classList.add('default');
      }
    } else if (kind === 1) {
      element = document.createElement('div');
      const picture = document.getElementById('picture-' + imageId);
      if (picture) element.append(picture.content.cloneNode(true));
      element.setAttribute('aria-hidden', 'true');
    } else if (kind === 2) {
      element = document.createElement('input');
      element.type = 'text';
      // inputmode "text", not "decimal": a decimal keypad shows the phone locale's separator
      // (',' under Turkish) and no 'e', while the fields read '.', 'e', '+' and '-'.
      element.inputMode = 'text';
      element.autocomplete = 'off';
      element.spellcheck = false;
      element.setAttribute('autocapitalize', 'off');
      element.setAttribute('autocorrect', 'off');
      element.readOnly = (style & READ_ONLY) !== 0;
      if (!(style & BORDER)) element.classList.add('frameless');
      if (!element.readOnly) element.enterKeyHint = 'go';
      element.addEventListener('input', () =>
          PalvenorPage.post(PalvenorPage.EDIT_CHANGE, handle, id));
    } else {
      element = document.createElement('div');
      element.textContent = text;
      element.className = 'static';
    }
    element.classList.add('control');
    // Template order is document order, so Tab visits the tab stops in template order.
    element.tabIndex = (style & TAB_STOP) ? 0 : -1;
    element.style.left = x + 'px';
    element.style.top = y + 'px';
    if (kind !== 1) {
      element.style.width = width + 'px';
      element.style.height = height + 'px';
    }
    if (id > 0) {
      element.dataset.id = id;
      w.controls.set(id, element);
    }
    w.client.append(element);
  },

  control: function(handle, id) {
    const w = PalvenorPage.windows.get(handle);
    return w ? w.controls.get(id) : undefined;
  },

  hasControl: function(handle, id) { return PalvenorPage.control(handle, id) !== undefined; },

  isEdit: function(handle, id) {
    const c = PalvenorPage.control(handle, id);
    return c !== undefined && c.tagName === 'INPUT';
  },

  setText: function(handle, id, text) {
    const c = PalvenorPage.control(handle, id);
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

  getText: function(handle, id) {
    const c = PalvenorPage.control(handle, id);
    if (!c) return '';
    return c.tagName === 'INPUT' ? c.value : c.textContent;
  },

  setAccessibleName: function(handle, id, name) {
    const c = PalvenorPage.control(handle, id);
    if (c) c.setAttribute('aria-label', name);
  },

  focus: function(handle, id) {
    const c = PalvenorPage.control(handle, id);
    if (!c) return;
    c.focus();
    if (c.tagName === 'INPUT') c.select();
  },

  focusFirstTabStop: function(handle) {
    const w = PalvenorPage.windows.get(handle);
    const first = w && w.client.querySelector('[tabindex="0"]');
    if (first) first.focus();
  },

  setCaption: function(handle, text) {
    const w = PalvenorPage.windows.get(handle);
    if (!w) return;
    if (w.modal) {
      w.element.querySelector('.caption').textContent = text;
    } else {
      // The browser shows the title in the tab; it collapses and trims its blanks, so the
      // program keeps its own text and only writes this one.
      document.title = text;
    }
  },

  show: function(handle) {
    const w = PalvenorPage.windows.get(handle);
    if (!w) return;
    if (w.modal) {
      w.element.showModal();
      // Placed from the owner's client area, as the template says, but kept in view.
      const owner = PalvenorPage.windows.get(w.ownerHandle);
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

  isShown: function(handle) {
    const w = PalvenorPage.windows.get(handle);
    return w !== undefined && (w.modal ? w.element.open : w.element.classList.contains('shown'));
  },

  hide: function(handle) {
    const w = PalvenorPage.windows.get(handle);
    if (!w) return;
    if (w.modal) {
      if (w.element.open) w.element.close();
    } else {
      w.element.classList.remove('shown');
    }
  },

  raise: function(handle) {
    const w = PalvenorPage.windows.get(handle);
    if (w && w.modal && w.element.open && !w.element.contains(document.activeElement)) {
      PalvenorPage.focusFirstTabStop(handle);
    }
  },

  destroyWindow: function(handle) {
    const w = PalvenorPage.windows.get(handle);
    if (!w) return;
    // No destructuring here: emscripten 3.1.6's minifier mangles it.
    PalvenorPage.timers.forEach(function(interval, key) {
      if (key.startsWith(handle + '/')) {
        clearInterval(interval);
        PalvenorPage.timers.delete(key);
      }
    });
    if (w.modal && w.element.open) w.element.close();
    w.element.remove();
    PalvenorPage.windows.delete(handle);
    PalvenorPage.fit();
  },

  setTimer: function(handle, id, ms) {
    const key = handle + '/' + id;
    if (PalvenorPage.timers.has(key)) clearInterval(PalvenorPage.timers.get(key));
    PalvenorPage.timers.set(key, setInterval(() => PalvenorPage.post(PalvenorPage.TIMER, handle, id), ms));
  },

  // The message box: a modal <dialog> titled with the program's name, the warning sign, the
  // text and OK. Its end, by OK, Enter or Escape, is an event for the loop waiting on it.
  messageBox: function(boxId, title, text) {
    const dialog = document.createElement('dialog');
    dialog.className = 'window modal message-box';
    dialog.setAttribute('role', 'alertdialog');
    const caption = document.createElement('div');
    caption.className = 'caption';
    caption.id = 'caption-box-' + boxId;
    caption.textContent = title;
    const body = document.createElement('div');
    body.className = 'message';
    const sign = document.getElementById('picture-warning');
    const signHolder = document.createElement('div');
    signHolder.className = 'warning-sign';
    signHolder.setAttribute('aria-hidden', 'true');
    if (sign) signHolder.append(sign.content.cloneNode(true));
    const message = document.createElement('p');
    message.id = 'message-box-' + boxId;
    message.textContent = text;
    body.append(signHolder, message);
    const form = document.createElement('form');
    form.method = 'dialog';
    const ok = document.createElement('button');
    ok.textContent = 'OK';
    ok.className = 'default';
    ok.autofocus = true;
    form.append(ok);
    dialog.append(caption, body, form);
    dialog.setAttribute('aria-labelledby', caption.id);
    dialog.setAttribute('aria-describedby', message.id);
    dialog.addEventListener('close', () => {
      dialog.remove();
      PalvenorPage.post(PalvenorPage.BOX_CLOSED, boxId, 0);
    });
    document.body.append(dialog);
    dialog.showModal();
    ok.focus();
  },

  // The name the page was opened by: its file name without extension ("palvenor" for
  // palvenor.html), as a program's name is the one it was started by.
  pageName: function() {
    const path = location.pathname;
    try {
      return decodeURIComponent(path.slice(path.lastIndexOf('/') + 1));
    } catch (e) {
      return '';
    }
  },
};

if (typeof window !== 'undefined') {
  window.addEventListener('resize', () => PalvenorPage.fit());
  // The page measures its fonts before the program lays out its window.
  Module['preRun'] = [function() {
    addRunDependency('palvenor-fonts');
    PalvenorPage.loadFonts().then(() => removeRunDependency('palvenor-fonts'),
                                  () => removeRunDependency('palvenor-fonts'));
  }];
}
