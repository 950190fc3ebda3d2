// The boxes: a modal window and a message box are both a modal <dialog> in one frame, a caption
// bar that names it and the focus held inside, opened centred over the window it belongs to.
/* global PalvenorFocus, PalvenorWindows */
/* exported PalvenorBoxes */
var PalvenorBoxes = {
  // The frame, with its caption; the caller puts in the rest, adds it to the page and opens it.
  // kind: a class beside "window modal" ('' for none).
  frame: function (kind, captionId, captionText) {
    const dialog = document.createElement('dialog');
    dialog.className = 'window modal' + (kind ? ' ' + kind : '');
    const caption = document.createElement('div');
    caption.className = 'caption';
    caption.id = captionId;
    caption.textContent = captionText;
    dialog.append(caption);
    dialog.setAttribute('aria-labelledby', caption.id);
    PalvenorFocus.holdFocus(dialog);
    return dialog;
  },

  open: function (dialog) {
    dialog.showModal();
    PalvenorBoxes.place(dialog);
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

  // A box centred over the part of its window in view, and kept inside the viewport.
  place: function (dialog) {
    const viewWidth = document.documentElement.clientWidth;
    const viewHeight = document.documentElement.clientHeight;
    let centreX = viewWidth / 2;
    let centreY = viewHeight / 2;
    const owner = PalvenorBoxes.ownerOf(dialog);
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
};
