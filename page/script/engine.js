// The page's engine (page/engine_worker.cpp, script/engine_worker.js) in a Web Worker beside
// the window, so a long job never holds the window up. The worker's whole script, WebAssembly
// included, is in the page (PalvenorEngineSource, made at build time) and starts from a Blob
// URL: a worker from a file beside the page is refused to a page opened as file://.
/* global PalvenorEngineSource, PalvenorTexts */
/* exported PalvenorEngine */
var PalvenorEngine = {
  url: null,

  // An engine of one's own (each part of the page that computes has its own, so one's long
  // job never waits for another's). run(job, onMessage) sends a job ({kind, ...}, as
  // engine_worker.js takes them); its messages go to onMessage until one of kind 'end'.
  // cancel() ends the job at once.
  create: function () {
    const engine = {
      worker: null,
      onMessage: null,

      run: function (job, onMessage) {
        engine.onMessage = onMessage;
        try {
          if (!engine.worker) engine.worker = PalvenorEngine.startWorker(engine);
          engine.worker.postMessage(job);
        } catch (e) {
          // A page whose rules forbid workers: the job ends, saying why, as any other end.
          engine.cancel();
          const end = {kind: 'end', ok: false, diagnostic: PalvenorEngine.stopped(e.message)};
          setTimeout(() => onMessage(end), 0);
        }
      },

      // A job runs to its end inside the worker, which reads no messages meanwhile: the worker
      // is ended, and the next job starts a new one.
      cancel: function () {
        if (engine.worker) engine.worker.terminate();
        engine.worker = null;
        engine.onMessage = null;
      },
    };
    return engine;
  },

  stopped: function (why) {
    return PalvenorTexts.get('engine.stopped', why || PalvenorTexts.get('engine.worker-failed'));
  },

  startWorker: function (engine) {
    if (!PalvenorEngine.url) {
      PalvenorEngine.url = URL.createObjectURL(
        new Blob([PalvenorEngineSource], {type: 'text/javascript'})
      );
    }
    const worker = new Worker(PalvenorEngine.url);
    // Messages of an ended worker still on their way are dropped.
    // A stop the worker reports in its own words is said in the page's language here.
    const deliver = message => {
      if (message.kind === 'end' && 'stopped' in message) {
        message.diagnostic = PalvenorEngine.stopped(message.stopped);
      }
      if (engine.worker === worker && engine.onMessage) engine.onMessage(message);
    };
    worker.onmessage = e => deliver(e.data);
    worker.onerror = e => {
      e.preventDefault();
      deliver({kind: 'end', ok: false, diagnostic: PalvenorEngine.stopped(e.message)});
      worker.terminate();
      if (engine.worker === worker) engine.worker = null;
    };
    return worker;
  },
};
