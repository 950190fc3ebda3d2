// The message box: a modal <dialog> titled with the program's name, the warning sign, the text
// and OK, over the window it speaks for. Its end, by OK, Enter or Escape, is an event for the
// loop waiting on it.
/* global PalvenorEvents, PalvenorWindows */
/* exported PalvenorMessageBox */
var PalvenorMessageBox = {
  show: function (boxId, title, text) {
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
      PalvenorEvents.post(PalvenorEvents.BOX_CLOSED, boxId, 0);
    });
    PalvenorWindows.holdFocus(dialog);
    document.body.append(dialog);
    dialog.showModal();
    PalvenorWindows.place(dialog);
    ok.focus();
  },
};
