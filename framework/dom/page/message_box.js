// The message box: a box (boxes.js) titled with the program's name, the warning sign, the text
// and OK, over the window it speaks for. Its end, by OK, Enter or Escape, is an event for the
// loop waiting on it.
/* global PalvenorBoxes, PalvenorEvents */
/* exported PalvenorMessageBox */
var PalvenorMessageBox = {
  show: function (boxId, title, text) {
    const dialog = PalvenorBoxes.frame('message-box', 'caption-box-' + boxId, title);
    dialog.setAttribute('role', 'alertdialog');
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
    dialog.append(body, form);
    dialog.setAttribute('aria-describedby', message.id);
    dialog.addEventListener('close', () => {
      dialog.remove();
      PalvenorEvents.post(PalvenorEvents.BOX_CLOSED, boxId, 0);
    });
    document.body.append(dialog);
    PalvenorBoxes.open(dialog);
    ok.focus();
  },
};
