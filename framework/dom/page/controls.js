// The controls of a window's template, one small function per kind, in ControlKind's order
// (res/dialog_template.h). Each returns the element; the window places it and files it by id.
/* global PalvenorEvents */
/* exported PalvenorControls */
var PalvenorControls = {
  // ControlKind.
  PUSH_BUTTON: 0,
  PICTURE: 1,
  EDIT: 2,
  STATIC_TEXT: 3,
  // ControlStyle's bits.
  DEFAULT_BUTTON: 1,
  TAB_STOP: 2,
  BORDER: 4,
  READ_ONLY: 8,

  make: function (kind, w, handle, id, style, text, mnemonic, imageId) {
    const makers = {};
    makers[PalvenorControls.PUSH_BUTTON] = PalvenorControls.button;
    makers[PalvenorControls.PICTURE] = PalvenorControls.picture;
    makers[PalvenorControls.EDIT] = PalvenorControls.edit;
    makers[PalvenorControls.STATIC_TEXT] = PalvenorControls.staticText;
    return makers[kind](w, handle, id, style, text, mnemonic, imageId);
  },

  // The template's "&HESAPLA" comes read (framework/mnemonic.h): the key H is underlined and is
  // the access key (Alt+H).
  button: function (w, handle, id, style, text, mnemonic) {
    const element = document.createElement('button');
    element.type = 'button';
    if (mnemonic) {
      const key = document.createElement('u');
      key.textContent = mnemonic.key;
      element.append(mnemonic.before, key, mnemonic.after);
      element.accessKey = mnemonic.key.toLowerCase();
      w.mnemonics.set(element.accessKey, id);
    } else {
      element.textContent = text;
    }
    element.addEventListener('click', () =>
      PalvenorEvents.post(PalvenorEvents.COMMAND, handle, id)
    );
    if (style & PalvenorControls.DEFAULT_BUTTON) {
      w.defaultId = id;
      element.classList.add('default');
    }
    return element;
  },

  // The program's picture of that image id, from the page's <template id="picture-ID">.
  picture: function (w, handle, id, style, text, mnemonic, imageId) {
    const element = document.createElement('div');
    const picture = document.getElementById('picture-' + imageId);
    if (picture) element.append(picture.content.cloneNode(true));
    element.setAttribute('aria-hidden', 'true');
    return element;
  },

  edit: function (w, handle, id, style) {
    // Without a frame and read-only, an edit is a caption or a note the user may select and
    // copy but never changes: shown as text, so screen readers read text where they would
    // find an unnamed read-only box, and a caption can name its field.
    if (style & PalvenorControls.READ_ONLY && !(style & PalvenorControls.BORDER)) {
      const text = document.createElement('div');
      text.className = 'text-edit';
      return text;
    }
    const element = document.createElement('input');
    element.type = 'text';
    // inputmode "text", not "decimal": a decimal keypad shows the phone locale's separator
    // (',' under Turkish) and no 'e', while the fields read '.', 'e', '+' and '-'.
    element.inputMode = 'text';
    element.autocomplete = 'off';
    element.spellcheck = false;
    element.setAttribute('autocapitalize', 'off');
    element.setAttribute('autocorrect', 'off');
    element.readOnly = (style & PalvenorControls.READ_ONLY) !== 0;
    if (!(style & PalvenorControls.BORDER)) element.classList.add('frameless');
    if (!element.readOnly) element.enterKeyHint = 'go';
    element.addEventListener('input', () =>
      PalvenorEvents.post(PalvenorEvents.EDIT_CHANGE, handle, id)
    );
    return element;
  },

  staticText: function (w, handle, id, style, text) {
    const element = document.createElement('div');
    element.textContent = text;
    element.className = 'static';
    return element;
  },
};
