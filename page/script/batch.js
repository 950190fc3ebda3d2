// The page's batch calculator: a CSV file or a workbook (.xlsx) chosen or dropped into the page
// goes through the same engine as palvenor-calc, in a worker beside the window (page/engine.js), so the window goes
// on answering while it runs. One file at a time: another one is refused until the run ends or
// is cancelled (its button, or Escape in the batch part). The result is offered for download,
// kept meanwhile as parts the browser may hold outside the page's memory; or, where the browser
// can, written as it comes to a file the user chose before.
/* global PalvenorEngine, PalvenorTexts */
/* exported PalvenorBatch */
var PalvenorBatch = {
  engine: null,
  // The run going on: {file, parts, target, writable, writing, failed}; null between runs.
  running: null,
  // The file the next result goes to as it comes (a FileSystemFileHandle), if one was chosen.
  target: null,
  // The last file calculated to its end and its decimal sign, whose coils "Print tags" tags.
  calculated: null,
  // The counts are spoken politely, not at every step: at most one change in this time.
  COUNTS_MS: 1000,
  countsShown: 0,
  XLSX_TYPE: 'application/vnd.openxmlformats-officedocument.spreadsheetml.sheet',

  element: function (id) {
    return document.getElementById(id);
  },

  start: function () {
    const section = PalvenorBatch.element('batch');
    if (!section) return;
    section.hidden = false;
    PalvenorBatch.engine = PalvenorEngine.create();
    const input = PalvenorBatch.element('batch-file');
    const drop = PalvenorBatch.element('batch-drop');
    input.addEventListener('change', () => {
      PalvenorBatch.take(input.files[0]);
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
        PalvenorBatch.refuse(PalvenorTexts.get('batch.several', files.length));
        return;
      }
      // A folder comes as a File that cannot be read; said plainly, not as a read error.
      const item = e.dataTransfer.items && e.dataTransfer.items[0];
      const entry = item && item.webkitGetAsEntry ? item.webkitGetAsEntry() : null;
      if (entry && entry.isDirectory) {
        PalvenorBatch.refuse(PalvenorTexts.get('batch.folder', entry.name));
        return;
      }
      PalvenorBatch.take(files[0]);
    });
    PalvenorBatch.element('batch-cancel').addEventListener('click', () => PalvenorBatch.cancel());
    // Escape belongs to the batch part here: it cancels a run, and never reaches the window.
    section.addEventListener('keydown', e => {
      if (e.key !== 'Escape') return;
      e.preventDefault();
      e.stopPropagation();
      PalvenorBatch.cancel();
    });
    if (typeof window.showSaveFilePicker === 'function') {
      PalvenorBatch.element('batch-save-line').hidden = false;
      PalvenorBatch.element('batch-save').addEventListener('click', () =>
        PalvenorBatch.chooseTarget()
      );
      PalvenorBatch.element('batch-forget').addEventListener('click', () =>
        PalvenorBatch.setTarget(null)
      );
    }
  },

  // Where the browser can write a file as it goes (the File System Access API), the next
  // result can go straight there: nothing of it is kept in the page.
  chooseTarget: async function () {
    let handle;
    try {
      handle = await window.showSaveFilePicker({
        suggestedName: 'results.csv',
        types: [
          {description: PalvenorTexts.get('batch.csv-file'), accept: {'text/csv': ['.csv']}},
          {
            description: PalvenorTexts.get('batch.xlsx-file'),
            accept: {[PalvenorBatch.XLSX_TYPE]: ['.xlsx']},
          },
        ],
      });
    } catch {
      return; // the picker closed without a file
    }
    PalvenorBatch.setTarget(handle);
  },

  setTarget: function (handle) {
    PalvenorBatch.target = handle;
    PalvenorBatch.element('batch-target').textContent = handle
      ? PalvenorTexts.get('batch.target', handle.name)
      : '';
    PalvenorBatch.element('batch-forget').hidden = !handle;
  },

  // A file the batch part does not take: said in its status line, the last result kept.
  refuse: function (text) {
    PalvenorBatch.element('batch-status').textContent = text;
    if (!PalvenorBatch.running) PalvenorBatch.element('batch').dataset.state = 'refused';
  },

  take: function (file) {
    if (!file) return;
    // A second file would end the first run's work or wait unseen behind it: it is refused,
    // and the first goes on.
    if (PalvenorBatch.running) {
      PalvenorBatch.refuse(
        PalvenorTexts.get('batch.busy', file.name, PalvenorBatch.running.file.name)
      );
      return;
    }
    PalvenorBatch.begin(file);
  },

  begin: async function (file) {
    const run = {
      file: file,
      parts: [],
      target: PalvenorBatch.target,
      writable: null,
      writing: Promise.resolve(),
      failed: null,
    };
    PalvenorBatch.running = run;
    PalvenorBatch.setTarget(null);
    const progress = PalvenorBatch.element('batch-progress');
    progress.hidden = false;
    progress.max = Math.max(file.size, 1);
    progress.value = 0;
    PalvenorBatch.element('batch-counts').textContent = '';
    PalvenorBatch.countsShown = 0;
    PalvenorBatch.element('batch-cancel').hidden = false;
    PalvenorBatch.element('batch-download').hidden = true;
    PalvenorBatch.element('batch-tags-line').hidden = true;
    PalvenorBatch.calculated = null;
    PalvenorBatch.element('batch-status').textContent = PalvenorTexts.get(
      'batch.calculating',
      file.name
    );
    PalvenorBatch.element('batch').dataset.state = 'busy';
    if (run.target) {
      try {
        run.writable = await run.target.createWritable();
      } catch (e) {
        run.failed = e;
      }
      if (PalvenorBatch.running !== run) {
        // Cancelled meanwhile.
        if (run.writable) run.writable.abort().catch(() => {});
        return;
      }
      if (run.failed) {
        PalvenorBatch.finish(run, {kind: 'end', ok: true});
        return;
      }
    }
    // The decimal sign as chosen when the file was taken, as palvenor-calc's --decimal.
    const decimal = PalvenorBatch.element('batch-decimal').value;
    run.decimal = decimal;
    PalvenorBatch.engine.run({kind: 'batch', file: file, decimal: decimal}, message =>
      PalvenorBatch.receive(run, message)
    );
  },

  receive: function (run, message) {
    if (PalvenorBatch.running !== run) return;
    if (message.kind === 'progress') {
      PalvenorBatch.element('batch-progress').value = message.bytes;
      const now = performance.now();
      if (now - PalvenorBatch.countsShown >= PalvenorBatch.COUNTS_MS) {
        PalvenorBatch.countsShown = now;
        PalvenorBatch.element('batch-counts').textContent = PalvenorTexts.get(
          'batch.so-far',
          message.computed,
          message.refused
        );
      }
    } else if (message.kind === 'part') {
      if (run.writable) {
        run.writing = run.writing.then(() => run.writable.write(message.part));
        // A write that fails (a full disk, the file taken away) ends the run at once.
        run.writing.catch(e => {
          if (PalvenorBatch.running !== run || run.failed) return;
          run.failed = e;
          PalvenorBatch.engine.cancel();
          PalvenorBatch.finish(run, {kind: 'end', ok: true});
        });
      } else {
        // Chromium keeps a Blob's bytes outside the page, on disk once there are many.
        run.parts.push(new Blob([message.part]));
      }
    } else if (message.kind === 'end') {
      PalvenorBatch.finish(run, message);
    }
  },

  cancel: function () {
    const run = PalvenorBatch.running;
    if (!run) return;
    PalvenorBatch.engine.cancel();
    if (run.writable) run.writable.abort().catch(() => {});
    PalvenorBatch.close(run, 'cancelled', PalvenorTexts.get('batch.cancelled', run.file.name));
  },

  finish: async function (run, message) {
    const file = run.file;
    if (!message.ok) {
      if (run.writable) run.writable.abort().catch(() => {});
      PalvenorBatch.close(run, 'failed', file.name + ': ' + message.diagnostic);
      return;
    }
    if (run.writable && !run.failed) {
      try {
        await run.writing;
        await run.writable.close();
      } catch (e) {
        run.failed = run.failed || e;
      }
      if (PalvenorBatch.running !== run) return;
    }
    if (run.failed) {
      if (run.writable) run.writable.abort().catch(() => {});
      PalvenorBatch.close(
        run,
        'failed',
        PalvenorTexts.get(
          'batch.not-written',
          file.name,
          run.target.name,
          run.failed.message || run.failed
        )
      );
      return;
    }
    // An empty file gives a result with the header alone: right, but it looks like a fault.
    const counts =
      PalvenorTexts.get(
        message.empty ? 'batch.counts-empty' : 'batch.counts',
        file.name,
        message.computed,
        message.refused
      ) + (message.nul ? ' ' + PalvenorTexts.get('batch.binary') : '');
    if (run.writable) {
      PalvenorBatch.close(
        run,
        'done',
        counts + ' ' + PalvenorTexts.get('batch.written', run.target.name)
      );
      return;
    }
    const link = PalvenorBatch.element('batch-download');
    if (link.href) URL.revokeObjectURL(link.href);
    // The result in the form the file came in: a workbook gives a workbook.
    const type = message.workbook ? PalvenorBatch.XLSX_TYPE : 'text/csv';
    link.href = URL.createObjectURL(new Blob(run.parts, {type: type}));
    run.parts = [];
    const dot = file.name.lastIndexOf('.');
    link.download =
      (dot > 0 ? file.name.slice(0, dot) : file.name) +
      (message.workbook ? '-results.xlsx' : '-results.csv');
    link.hidden = false;
    PalvenorBatch.close(run, 'done', counts);
  },

  // The run's end, however it came: the status line says it, the run's controls go.
  close: function (run, state, status) {
    if (PalvenorBatch.running !== run) return;
    PalvenorBatch.running = null;
    run.parts = [];
    const cancel = PalvenorBatch.element('batch-cancel');
    // Focus on the button that goes would fall to the page's start.
    if (document.activeElement === cancel) PalvenorBatch.element('batch-file').focus();
    cancel.hidden = true;
    PalvenorBatch.element('batch-progress').hidden = true;
    PalvenorBatch.element('batch-counts').textContent = '';
    PalvenorBatch.element('batch-status').textContent = status;
    PalvenorBatch.element('batch').dataset.state = state;
    if (state === 'done') PalvenorBatch.calculated = {file: run.file, decimal: run.decimal};
    PalvenorBatch.element('batch-tags-line').hidden = state !== 'done';
  },
};
