// The page's batch calculator: a CSV file chosen or dropped into the page is an event of the
// program's own type (app/web/batch_page.cpp), which runs it through the same engine as
// palvenor-calc, reading it here in slices, and writes the result here, offered for download.
/* global PalvenorEvents */
/* exported PalvenorBatch */
var PalvenorBatch = {
  // The files, by the number their event carries, and the result being written.
  files: [],
  parts: [],
  nul: false,

  start: function (eventType) {
    const section = document.getElementById('batch');
    if (!section) return;
    section.hidden = false;
    const input = document.getElementById('batch-file');
    const drop = document.getElementById('batch-drop');
    const take = file => {
      if (!file) return;
      PalvenorBatch.files.push(file);
      PalvenorEvents.post(eventType, 0, PalvenorBatch.files.length - 1);
    };
    input.addEventListener('change', () => {
      take(input.files[0]);
      input.value = '';
    });
    drop.addEventListener('dragover', e => {
      e.preventDefault();
      drop.classList.add('over');
    });
    drop.addEventListener('dragleave', () => drop.classList.remove('over'));
    drop.addEventListener('drop', e => {
      e.preventDefault();
      drop.classList.remove('over');
      const files = e.dataTransfer.files;
      // Several files would each want a result to download, and the page offers one: taking
      // the first alone would quietly leave the others uncalculated.
      if (files.length > 1) {
        PalvenorBatch.refuse(
          'Drop one file at a time: ' + files.length + ' were dropped, none was taken.'
        );
        return;
      }
      // A folder comes as a File that cannot be read; said plainly, not as a read error.
      const item = e.dataTransfer.items && e.dataTransfer.items[0];
      const entry = item && item.webkitGetAsEntry ? item.webkitGetAsEntry() : null;
      if (entry && entry.isDirectory) {
        PalvenorBatch.refuse(entry.name + ' is a folder: drop one CSV file.');
        return;
      }
      take(files[0]);
    });
  },

  // A drop the batch part does not take: said in its status line, the last result kept.
  refuse: function (text) {
    document.getElementById('batch-status').textContent = text;
    document.getElementById('batch').dataset.state = 'refused';
  },

  begin: function (index) {
    const file = PalvenorBatch.files[index];
    PalvenorBatch.parts = [];
    PalvenorBatch.nul = false;
    const progress = document.getElementById('batch-progress');
    progress.hidden = false;
    progress.max = Math.max(file.size, 1);
    progress.value = 0;
    document.getElementById('batch-download').hidden = true;
    document.getElementById('batch-status').textContent = 'Calculating ' + file.name + ' ...';
    document.getElementById('batch').dataset.state = 'busy';
  },

  // One slice of the file into the module's memory: -1 when it cannot be read.
  read: async function (index, offset, buffer, size) {
    const file = PalvenorBatch.files[index];
    let bytes;
    try {
      bytes = new Uint8Array(await file.slice(offset, offset + size).arrayBuffer());
    } catch {
      return -1;
    }
    // No text file holds a NUL: the status line says so, as the rows alone would not.
    if (!PalvenorBatch.nul && bytes.includes(0)) PalvenorBatch.nul = true;
    HEAPU8.set(bytes, buffer);
    document.getElementById('batch-progress').value = offset + bytes.length;
    return bytes.length;
  },

  write: function (buffer, size) {
    PalvenorBatch.parts.push(HEAPU8.slice(buffer, buffer + size));
  },

  end: function (index, ok, computed, refused, diagnostic) {
    const file = PalvenorBatch.files[index];
    PalvenorBatch.files[index] = null;
    document.getElementById('batch-progress').hidden = true;
    const status = document.getElementById('batch-status');
    const section = document.getElementById('batch');
    if (!ok) {
      status.textContent = file.name + ': ' + diagnostic;
      PalvenorBatch.parts = [];
      section.dataset.state = 'failed';
      return;
    }
    // An empty file gives a result with the header alone: right, but it looks like a fault.
    status.textContent =
      file.name +
      ': ' +
      (file.size === 0 ? 'the file is empty; ' : '') +
      computed +
      ' computed, ' +
      refused +
      ' refused.' +
      (PalvenorBatch.nul ? ' It holds NUL bytes: a binary file, not CSV text.' : '');
    section.dataset.state = 'done';
    const link = document.getElementById('batch-download');
    if (link.href) URL.revokeObjectURL(link.href);
    link.href = URL.createObjectURL(new Blob(PalvenorBatch.parts, {type: 'text/csv'}));
    PalvenorBatch.parts = [];
    const dot = file.name.lastIndexOf('.');
    link.download = (dot > 0 ? file.name.slice(0, dot) : file.name) + '-results.csv';
    link.hidden = false;
  },
};
