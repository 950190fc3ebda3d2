// The engine's side of its Web Worker (with page/engine_worker.cpp and engine_planner.cpp,
// in a WebAssembly module of its own): it takes the page's jobs (page/engine.js), one at a time
// once the module has started, and runs each through its entry point. A batch's C++ waits for
// its file between reads (Asyncify); its result leaves in parts. Messages to the page: {kind:
// 'progress' | 'part' | 'end', ...}. The page ends a job early by ending the worker.
/* exported PalvenorEngineWorker */
var PalvenorEngineWorker = {
  ready: false,
  // Jobs not yet started: the module is starting, or another job runs.
  waiting: [],
  // A job runs (its C++ may wait for its file between reads): the next one waits for its end.
  running: false,

  take: function (job) {
    PalvenorEngineWorker.waiting.push(job);
    PalvenorEngineWorker.startNext();
  },

  startNext: function () {
    if (!PalvenorEngineWorker.ready || PalvenorEngineWorker.running) return;
    const job = PalvenorEngineWorker.waiting.shift();
    if (!job) return;
    PalvenorEngineWorker.running = true;
    try {
      const run = PalvenorEngineWorker.jobs[job.kind];
      if (!run) throw new Error('no job of the kind ' + job.kind);
      run(job);
    } catch (e) {
      PalvenorEngineWorker.fail(String(e && e.message ? e.message : e));
    }
  },

  // Every job posts its end through here, and the next one starts.
  end: function (message) {
    postMessage(message);
    PalvenorEngineWorker.running = false;
    PalvenorEngineWorker.startNext();
  },

  // A job that cannot go on ends with a message, never in silence: why, which the page says
  // in its own language.
  fail: function (what) {
    if (!PalvenorEngineWorker.running) return;
    PalvenorEngineWorker.end({kind: 'end', ok: false, stopped: what});
  },

  // Each kind of job: what the page sends, and the entry point that runs it.
  jobs: {
    batch: function (job) {
      PalvenorEngineWorker.batch.run(job.file, job.decimal, PalvenorEngineWorker.batch.RESULTS);
    },
    // The tags of a list the batch calculated: the same file read again the same way.
    'list-tags': function (job) {
      PalvenorEngineWorker.batch.label = job.label;
      PalvenorEngineWorker.batch.run(job.file, job.decimal, PalvenorEngineWorker.batch.TAGS);
    },
    'plan-tags': function (job) {
      PalvenorEngineWorker.plan.texts = job.texts;
      Module['_palvenor_engine_plan_tags']();
    },
    plan: function (job) {
      PalvenorEngineWorker.plan.run(job.texts);
    },
    'slit-book': function (job) {
      PalvenorEngineWorker.plan.texts = job.texts;
      Module['_palvenor_engine_slit_book']();
    },
    // The slit coils of the plan the slitting plan card's engine answered with last, on the
    // label the job names.
    'slit-book-tags': function (job) {
      PalvenorEngineWorker.plan.texts = {label: job.label};
      Module['_palvenor_engine_slit_book_tags']();
    },
    'plan-workbook': function (job) {
      PalvenorEngineWorker.plan.texts = job.texts;
      Module['_palvenor_engine_plan_workbook']();
    },
  },

  // The planner's question: the card's fields as typed, by key (page/planner.js). The job ends
  // with the answer, JSON of texts only.
  plan: {
    texts: null,

    run: function (texts) {
      PalvenorEngineWorker.plan.texts = texts;
      Module['_palvenor_engine_plan']();
    },

    text: function (key) {
      const texts = PalvenorEngineWorker.plan.texts;
      const text = texts ? texts[key] : undefined;
      return typeof text === 'string' ? text : '';
    },

    answer: function (json) {
      PalvenorEngineWorker.plan.texts = null;
      PalvenorEngineWorker.end({kind: 'end', ok: true, json: json});
    },

    // The answer's table as a workbook's bytes (an ArrayBuffer, handed over); empty where it
    // could not be written.
    workbook: function (bytes) {
      PalvenorEngineWorker.plan.texts = null;
      postMessage({kind: 'end', ok: bytes.byteLength > 0, workbook: bytes}, [bytes]);
      PalvenorEngineWorker.running = false;
      PalvenorEngineWorker.startNext();
    },
  },

  // The batch calculator on a file: the messages say how far it has read and counted, hand
  // over the result in parts (ArrayBuffers) and end with the counts or palvenor-calc's
  // diagnostic.
  batch: {
    PROGRESS_MS: 20,
    CHECK_MS: 500,
    checked: 0,
    file: null,
    size: 0,
    lastModified: 0,
    reader: null,
    readTo: 0,
    chunk: new Uint8Array(0),
    taken: 0,
    done: false,
    nul: false,
    posted: 0,

    DECIMAL_CODES: {file: 0, comma: 1, point: 2},
    // Bytes the C++ takes from here (palvenor_engine_held_copy): a file's first bytes to tell a
    // workbook from a CSV text, then a whole workbook.
    held: new Uint8Array(0),
    // The job's file is a workbook, and so is its result.
    workbook: false,
    // What a file's first bytes and name make of it (palvenor_engine_list_kind).
    LIST_KINDS: ['csv', 'workbook', 'not-zip'],
    // The entry points a file goes through, as CSV text or as a workbook: the batch's result,
    // or the tags of the coils it computes (on the label a tag job names).
    RESULTS: {text: '_palvenor_engine_batch', workbook: '_palvenor_engine_batch_workbook'},
    TAGS: {text: '_palvenor_engine_tags_list', workbook: '_palvenor_engine_tags_workbook'},
    label: '',

    // A workbook (by its first bytes, as palvenor-calc tells one) is read whole, its zip's
    // directory being at its end, and gives a workbook; any other file is read as CSV, piece by
    // piece as it streams.
    run: async function (file, decimal, entries) {
      const b = PalvenorEngineWorker.batch;
      b.workbook = false;
      let kind = 'csv';
      try {
        b.held = new Uint8Array(await file.slice(0, 8).arrayBuffer());
        kind = b.LIST_KINDS[Module['_palvenor_engine_list_kind'](/\.xlsx$/i.test(file.name))];
      } catch {
        // Read as CSV, whose reads say why the file cannot be read.
      }
      b.held = new Uint8Array(0);
      if (kind === 'workbook') {
        await b.runWorkbook(file, entries.workbook);
      } else if (kind === 'not-zip') {
        b.size = file.size;
        b.end(false, 0, 0, 'The file is not an .xlsx workbook (it is not a zip file).');
      } else {
        b.runText(file, decimal, entries.text);
      }
    },

    runWorkbook: async function (file, entry) {
      const b = PalvenorEngineWorker.batch;
      b.size = file.size;
      b.nul = false;
      b.workbook = true;
      const lastModified = file.lastModified;
      let bytes;
      try {
        bytes = new Uint8Array(await file.arrayBuffer());
      } catch {
        bytes = null;
      }
      if (!bytes || bytes.length !== b.size || file.lastModified !== lastModified) {
        b.end(false, 0, 0, 'The file could not be read (it may have changed or been removed).');
        return;
      }
      postMessage({kind: 'progress', bytes: bytes.length, computed: 0, refused: 0});
      b.held = bytes;
      Module[entry]();
    },

    runText: function (file, decimal, entry) {
      const b = PalvenorEngineWorker.batch;
      b.file = file;
      // The file as it was chosen: what is read is held to this.
      b.size = file.size;
      b.lastModified = file.lastModified;
      // One stream through the whole file, which some browsers keep open on the file as it
      // was when the stream started; reading by slices would open it anew each time.
      b.reader = file.stream().getReader();
      b.readTo = 0;
      b.chunk = new Uint8Array(0);
      b.taken = 0;
      b.done = false;
      b.nul = false;
      b.posted = 0;
      b.checked = performance.now();
      Module[entry](b.DECIMAL_CODES[decimal] || 0);
    },

    // The next piece of the file, or false when it cannot be read as it was when chosen: a
    // read that fails, a file that ends before its size or goes on after it (some browsers
    // hand over what the file holds now), or a size or time that is not the chosen file's.
    next: async function () {
      const b = PalvenorEngineWorker.batch;
      b.chunk = new Uint8Array(0);
      b.taken = 0;
      if (b.done) return true;
      let step;
      try {
        step = await b.reader.read();
      } catch {
        return false;
      }
      if (step.done) {
        b.done = true;
        if (b.readTo !== b.size || b.file.size !== b.size) return false;
        if (b.file.lastModified !== b.lastModified) return false;
        return b.unchanged();
      }
      b.readTo += step.value.length;
      if (b.readTo > b.size) return false;
      const now = performance.now();
      if (now - b.checked >= b.CHECK_MS) {
        b.checked = now;
        if (!(await b.unchanged())) return false;
      }
      // No text file holds a NUL: the page says so, as the rows alone would not.
      if (!b.nul && step.value.includes(0)) b.nul = true;
      b.chunk = step.value;
      return true;
    },

    // Some browsers look at a file's time only when a read opens it, as the stream did at its
    // start: a small read has them look again, and fail if the file changed meanwhile.
    unchanged: async function () {
      const b = PalvenorEngineWorker.batch;
      try {
        if (b.size > 0) await b.file.slice(0, 1).arrayBuffer();
        return true;
      } catch {
        return false;
      }
    },

    // Up to size bytes of the file into the module's memory: 0 at its end, -1 when it cannot
    // be read.
    read: async function (buffer, size, computed, refused) {
      const b = PalvenorEngineWorker.batch;
      // A stream may hand over an empty piece: only its end is the file's end.
      while (b.taken === b.chunk.length && !b.done) {
        if (!(await b.next())) return -1;
      }
      const count = Math.min(size, b.chunk.length - b.taken);
      HEAPU8.set(b.chunk.subarray(b.taken, b.taken + count), buffer);
      b.taken += count;
      const now = performance.now();
      if (now - b.posted >= b.PROGRESS_MS) {
        b.posted = now;
        const bytes = b.readTo - (b.chunk.length - b.taken);
        postMessage({kind: 'progress', bytes: bytes, computed: computed, refused: refused});
      }
      return count;
    },

    write: function (bytes, size) {
      // Handed over, not copied again. Memory a script no longer holds is freed when the
      // collector runs, which an ArrayBuffer's size hastens and a Blob's does not.
      const part = HEAPU8.slice(bytes, bytes + size).buffer;
      postMessage({kind: 'part', part: part}, [part]);
    },

    // The file let go, whichever way the job ends.
    release: function () {
      const b = PalvenorEngineWorker.batch;
      b.file = null;
      b.reader = null;
      b.chunk = new Uint8Array(0);
      b.held = new Uint8Array(0);
    },

    // A tag job's answer: JSON of the tags' SVG texts, the sheet and the reports.
    tagsEnd: function (json) {
      PalvenorEngineWorker.batch.release();
      PalvenorEngineWorker.end({kind: 'end', ok: true, json: json});
    },

    end: function (ok, computed, refused, diagnostic) {
      const b = PalvenorEngineWorker.batch;
      b.release();
      PalvenorEngineWorker.end({
        kind: 'end',
        ok: ok,
        computed: computed,
        refused: refused,
        diagnostic: diagnostic,
        empty: b.size === 0,
        nul: b.nul,
        workbook: b.workbook,
      });
    },
  },
};

Module['onRuntimeInitialized'] = function () {
  PalvenorEngineWorker.ready = true;
  PalvenorEngineWorker.startNext();
};
// The module failing (memory, a fault) ends its job with a message; no other job could run.
Module['onAbort'] = function (what) {
  PalvenorEngineWorker.running =
    PalvenorEngineWorker.running || PalvenorEngineWorker.waiting.length > 0;
  PalvenorEngineWorker.ready = false;
  PalvenorEngineWorker.waiting = [];
  PalvenorEngineWorker.fail(String(what));
};
self.onunhandledrejection = function (e) {
  PalvenorEngineWorker.fail(String(e.reason && e.reason.message ? e.reason.message : e.reason));
};
self.onmessage = function (e) {
  PalvenorEngineWorker.take(e.data);
};
