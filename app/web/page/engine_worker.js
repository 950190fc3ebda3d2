// The engine's side of its Web Worker (with app/web/engine_worker.cpp, in a WebAssembly module
// of its own): it takes the page's jobs (page/engine.js), one at a time once the module has
// started, and runs each through its entry point. A job runs to its end without returning to
// the worker's event loop: the file is read with FileReaderSync, the result leaves in parts.
// Messages to the page: {kind: 'progress' | 'part' | 'end', ...}.
/* exported PalvenorEngineWorker */
var PalvenorEngineWorker = {
  ready: false,
  waiting: [],
  // The job running, so that an abort of the module ends it with a message.
  running: false,

  take: function (job) {
    const run = PalvenorEngineWorker.jobs[job.kind];
    PalvenorEngineWorker.running = true;
    try {
      if (!run) throw new Error('no job of the kind ' + job.kind);
      run(job);
    } catch (e) {
      PalvenorEngineWorker.fail(String(e && e.message ? e.message : e));
    }
    PalvenorEngineWorker.running = false;
  },

  fail: function (what) {
    // A module that fails to start ends the jobs that wait for it.
    if (!PalvenorEngineWorker.running && PalvenorEngineWorker.waiting.length === 0) return;
    PalvenorEngineWorker.running = false;
    PalvenorEngineWorker.waiting = [];
    postMessage({kind: 'end', ok: false, diagnostic: 'The calculation stopped (' + what + ').'});
  },

  // Each kind of job: what the page sends, and the entry point that runs it.
  jobs: {
    batch: function (job) {
      PalvenorEngineWorker.batch.run(job.file);
    },
  },

  // The batch calculator on a file: the messages say how far it has read and counted, hand
  // over the result in parts (Blobs, which the browser may keep out of the page's memory) and
  // end with the counts or palvenor-calc's diagnostic.
  batch: {
    // The file is read a slice of this size at a time and handed to the module in the pieces
    // it asks for.
    SLICE_BYTES: 1 << 20,
    PROGRESS_MS: 100,
    file: null,
    size: 0,
    lastModified: 0,
    reader: null,
    readTo: 0,
    slice: new Uint8Array(0),
    taken: 0,
    nul: false,
    posted: 0,

    run: function (file) {
      const b = PalvenorEngineWorker.batch;
      b.file = file;
      // The file as it was chosen: reads are held to this.
      b.size = file.size;
      b.lastModified = file.lastModified;
      b.reader = new FileReaderSync();
      b.readTo = 0;
      b.slice = new Uint8Array(0);
      b.taken = 0;
      b.nul = false;
      b.posted = 0;
      Module['_palvenor_engine_batch']();
      b.file = null;
      b.reader = null;
      b.slice = new Uint8Array(0);
    },

    // The next slice of the file, or false when it cannot be read as it was when chosen: a
    // read that fails, one shorter than asked (the file was cut short: some browsers hand
    // over what is left), or a size or time that is not the chosen file's any more.
    next: function () {
      const b = PalvenorEngineWorker.batch;
      const want = Math.min(b.SLICE_BYTES, b.size - b.readTo);
      b.slice = new Uint8Array(0);
      b.taken = 0;
      if (want === 0) {
        // At its end: a file that changed since it was chosen is not the one the page read.
        return b.file.size === b.size && b.file.lastModified === b.lastModified;
      }
      let bytes;
      try {
        bytes = new Uint8Array(b.reader.readAsArrayBuffer(b.file.slice(b.readTo, b.readTo + want)));
      } catch {
        return false;
      }
      if (bytes.length !== want) return false;
      // No text file holds a NUL: the page says so, as the rows alone would not.
      if (!b.nul && bytes.includes(0)) b.nul = true;
      b.slice = bytes;
      b.readTo += want;
      return true;
    },

    // Up to size bytes of the file into the module's memory: 0 at its end, -1 when it cannot
    // be read.
    read: function (buffer, size, computed, refused) {
      const b = PalvenorEngineWorker.batch;
      let fresh = false;
      if (b.taken === b.slice.length) {
        if (!b.next()) return -1;
        fresh = true;
      }
      const count = Math.min(size, b.slice.length - b.taken);
      HEAPU8.set(b.slice.subarray(b.taken, b.taken + count), buffer);
      b.taken += count;
      const now = performance.now();
      if (fresh || now - b.posted >= b.PROGRESS_MS) {
        b.posted = now;
        const bytes = b.readTo - (b.slice.length - b.taken);
        postMessage({kind: 'progress', bytes: bytes, computed: computed, refused: refused});
      }
      return count;
    },

    write: function (bytes, size) {
      postMessage({kind: 'part', part: new Blob([HEAPU8.subarray(bytes, bytes + size)])});
    },

    end: function (ok, computed, refused, diagnostic) {
      const b = PalvenorEngineWorker.batch;
      PalvenorEngineWorker.running = false;
      postMessage({
        kind: 'end',
        ok: ok,
        computed: computed,
        refused: refused,
        diagnostic: diagnostic,
        empty: b.size === 0,
        nul: b.nul,
      });
    },
  },
};

Module['onRuntimeInitialized'] = function () {
  PalvenorEngineWorker.ready = true;
  for (const job of PalvenorEngineWorker.waiting) PalvenorEngineWorker.take(job);
  PalvenorEngineWorker.waiting = [];
};
// The module failing (memory, a fault) ends the job with a message, never in silence.
Module['onAbort'] = function (what) {
  PalvenorEngineWorker.fail(String(what));
};
self.onmessage = function (e) {
  if (PalvenorEngineWorker.ready) {
    PalvenorEngineWorker.take(e.data);
  } else {
    PalvenorEngineWorker.waiting.push(e.data);
  }
};
