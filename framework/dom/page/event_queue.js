// The page's side of the DOM port keeps one queue of events. Page handlers never call into
// the WebAssembly: they post here, and the C++ message loop (framework/dom/message_loop.cpp)
// takes the events from the queue, waiting with Asyncify while it is empty, so nothing
// re-enters the module while it waits inside a modal loop. A program's own parts of the page
// post events of the types it added (framework/dom/page_events.h) into the same queue, so they
// are handled in order with the windows' events. A window's timer ticks are events here too.
/* exported PalvenorEvents */
var PalvenorEvents = {
  // The windows' event types; the C++ side has the same numbers (framework/dom/page_bridge.h).
  COMMAND: 1,
  EDIT_CHANGE: 2,
  TIMER: 3,
  BOX_CLOSED: 4,

  queue: [],
  wake: null,
  timers: new Map(), // "handle/id" -> interval
  // Told when the program asks for its next event, done with the last one or waiting in a
  // modal loop inside it (waiting()), and which event it takes (taking(event)).
  observers: [],

  // handle: the window (or message box) it belongs to; id: its command, control or timer.
  post: function (type, handle, id) {
    // A busy stretch gives one late tick, never a burst: a tick still queued absorbs the next.
    if (
      type === PalvenorEvents.TIMER &&
      PalvenorEvents.queue.some(e => e[0] === type && e[1] === handle && e[2] === id)
    ) {
      return;
    }
    PalvenorEvents.queue.push([type, handle, id]);
    if (PalvenorEvents.wake) {
      const wake = PalvenorEvents.wake;
      PalvenorEvents.wake = null;
      wake();
    }
  },

  next: async function () {
    for (const observer of PalvenorEvents.observers) observer.waiting();
    while (PalvenorEvents.queue.length === 0) {
      await new Promise(resolve => {
        PalvenorEvents.wake = resolve;
      });
    }
    const event = PalvenorEvents.queue.shift();
    for (const observer of PalvenorEvents.observers) observer.taking(event);
    return event;
  },

  setTimer: function (handle, id, ms) {
    const key = handle + '/' + id;
    if (PalvenorEvents.timers.has(key)) clearInterval(PalvenorEvents.timers.get(key));
    PalvenorEvents.timers.set(
      key,
      setInterval(() => PalvenorEvents.post(PalvenorEvents.TIMER, handle, id), ms)
    );
  },

  // A window's timers end with it.
  stopTimers: function (handle) {
    // No destructuring here: emscripten 3.1.6's minifier mangles it.
    PalvenorEvents.timers.forEach(function (interval, key) {
      if (key.startsWith(handle + '/')) {
        clearInterval(interval);
        PalvenorEvents.timers.delete(key);
      }
    });
  },
};
