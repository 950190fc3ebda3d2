// The page's slitting plan card: a book of orders and the masters in stock, typed or pasted from
// a spreadsheet (tab-, ';'- or comma-separated, with palvenor-calc slit-plan's column names),
// planned on request by an engine of the card's own (page/engine.js, engine_slit_book.cpp) in
// a Web Worker, so that a plan's seconds never hold up the window. The answer is the plan as a
// table, its CSV as slit-plan writes it, and each used master's slits across its width to scale.
// Its engine keeps the plan it answered with, whose slit coils "Print tags" tags (tags.js).
/* global PalvenorEngine, PalvenorTags, PalvenorTexts */
/* exported PalvenorSlitBook */
var PalvenorSlitBook = {
  engine: null,
  // The fields each job reads, by the engine's keys.
  KEYS: ['masters', 'orders', 'tolerance', 'trim-min', 'trim-max', 'knives', 'time-limit'],
  SVG: 'http://www.w3.org/2000/svg',
  running: false,

  element: function (id) {
    return document.getElementById('slitbook-' + id);
  },

  start: function () {
    const section = document.getElementById('slitbook');
    if (!section) return;
    PalvenorSlitBook.engine = PalvenorEngine.create();
    section.hidden = false;
    PalvenorSlitBook.element('form').addEventListener('submit', e => {
      e.preventDefault();
      PalvenorSlitBook.plan();
    });
    PalvenorSlitBook.element('cancel').addEventListener('click', PalvenorSlitBook.cancel);
    // Escape belongs to the card while a plan runs: it cancels the plan.
    section.addEventListener('keydown', e => {
      if (e.key !== 'Escape' || !PalvenorSlitBook.running) return;
      e.preventDefault();
      e.stopPropagation();
      PalvenorSlitBook.cancel();
    });
  },

  plan: function () {
    const texts = {};
    PalvenorSlitBook.KEYS.forEach(key => {
      texts[key] = PalvenorSlitBook.element(key).value;
    });
    // A new plan replaces the one running, and the plan its engine kept: tags of it still being
    // made are dropped, and none are offered until the new one is shown. An idle engine is kept,
    // as starting one again (its script and WebAssembly) took longer than a small book's whole
    // plan; one still busy, planning or making tags, is ended.
    const engine = PalvenorSlitBook.engine;
    const busy =
      PalvenorSlitBook.running || PalvenorTags.maker === engine || PalvenorTags.dropping > 0;
    PalvenorTags.forget(engine);
    if (busy) engine.cancel();
    PalvenorSlitBook.element('tags-line').hidden = true;
    PalvenorSlitBook.setRunning(true);
    PalvenorSlitBook.element('status').textContent = PalvenorTexts.get('book.planning');
    PalvenorSlitBook.engine.run({kind: 'slit-book', texts: texts}, message => {
      if (message.kind !== 'end') return;
      PalvenorSlitBook.setRunning(false);
      if (message.ok) {
        PalvenorSlitBook.show(JSON.parse(message.json));
      } else {
        PalvenorSlitBook.engine.cancel();
        PalvenorSlitBook.clear('stopped', message.diagnostic);
      }
    });
  },

  cancel: function () {
    if (!PalvenorSlitBook.running) return;
    PalvenorSlitBook.engine.cancel();
    PalvenorSlitBook.setRunning(false);
    PalvenorSlitBook.clear('cancelled', PalvenorTexts.get('book.cancelled'));
  },

  setRunning: function (running) {
    PalvenorSlitBook.running = running;
    const cancel = PalvenorSlitBook.element('cancel');
    if (!running && document.activeElement === cancel) PalvenorSlitBook.element('plan').focus();
    cancel.hidden = !running;
    document.getElementById('slitbook').dataset.state = running ? 'busy' : '';
  },

  // No plan shown: the status says why.
  clear: function (state, status) {
    PalvenorSlitBook.element('result').textContent = '';
    PalvenorSlitBook.element('pictures').textContent = '';
    PalvenorSlitBook.element('download').hidden = true;
    PalvenorSlitBook.element('tags-line').hidden = true;
    PalvenorSlitBook.element('status').textContent = status;
    document.getElementById('slitbook').dataset.state = state;
  },

  // Where a refusal points, in the card's words: the table and row, or the option's field.
  refusalText: function (answer) {
    const t = PalvenorTexts.get;
    if (answer.unread) return t('book.' + answer.unread) + ': ' + answer.message;
    const refusal = answer.refusal;
    let place = t('book.' + refusal.part);
    if (refusal.row !== null) {
      place += ', ' + t('book.row', refusal.row) + (refusal.id ? ' (' + refusal.id + ')' : '');
    }
    return place + ': ' + refusal.message;
  },

  show: function (answer) {
    const form = PalvenorSlitBook.element('form');
    form.querySelectorAll('[aria-invalid]').forEach(e => e.removeAttribute('aria-invalid'));
    if (answer.unread || answer.refusal) {
      const key = answer.unread || answer.refusal.part;
      const field = PalvenorSlitBook.element(key);
      if (field) field.setAttribute('aria-invalid', 'true');
      PalvenorSlitBook.clear('refused', PalvenorSlitBook.refusalText(answer));
      return;
    }
    const result = PalvenorSlitBook.element('result');
    result.textContent = '';
    result.appendChild(PalvenorSlitBook.table(answer.columns, answer.rows));
    PalvenorSlitBook.draw(answer.patterns);
    const link = PalvenorSlitBook.element('download');
    if (link.href) URL.revokeObjectURL(link.href);
    link.href = URL.createObjectURL(new Blob([answer.csv], {type: 'text/csv'}));
    link.download = 'slitting-plan.csv';
    link.hidden = false;
    PalvenorSlitBook.element('tags-line').hidden = false;
    PalvenorSlitBook.element('status').textContent = PalvenorTexts.get(
      'book.summary',
      answer.patterns.length,
      answer.scrap,
      answer.used
    );
    document.getElementById('slitbook').dataset.state = 'done';
  },

  // The table's columns as slit-plan names them; texts only, never markup.
  table: function (columns, rows) {
    const table = document.createElement('table');
    const head = table.createTHead().insertRow();
    columns.slice(0, -1).forEach(c => {
      const th = document.createElement('th');
      th.scope = 'col';
      th.textContent = c;
      head.appendChild(th);
    });
    const body = table.createTBody();
    rows.forEach(r => {
      const tr = body.insertRow();
      r.slice(0, -1).forEach((c, i) => {
        const cell = document.createElement(i === 0 ? 'th' : 'td');
        if (i === 0) cell.scope = 'row';
        cell.textContent = c;
        tr.appendChild(cell);
      });
    });
    return table;
  },

  // Each used master across its width, every master to the same scale: its slits side by side
  // in the table's order, the trim shared between its two edges.
  draw: function (patterns) {
    const pictures = PalvenorSlitBook.element('pictures');
    pictures.textContent = '';
    const widest = Math.max.apply(
      null,
      patterns.map(p => Number(p.width))
    );
    patterns.forEach(pattern => pictures.appendChild(PalvenorSlitBook.picture(pattern, widest)));
  },

  picture: function (pattern, widest) {
    const t = PalvenorTexts.get;
    const height = widest * 0.08;
    const svg = document.createElementNS(PalvenorSlitBook.SVG, 'svg');
    svg.setAttribute('role', 'img');
    svg.classList.add('slitbook-pattern');
    const parts = [];
    const rect = (x, width, kind, label) => {
      const r = document.createElementNS(PalvenorSlitBook.SVG, 'rect');
      r.setAttribute('x', x);
      r.setAttribute('y', 0);
      r.setAttribute('width', width);
      r.setAttribute('height', height);
      r.setAttribute('class', kind);
      svg.appendChild(r);
      // A label wider than its slit is left to the caption.
      if (!label || width < label.length * height * 0.3) return;
      const text = document.createElementNS(PalvenorSlitBook.SVG, 'text');
      text.setAttribute('x', x + width / 2);
      text.setAttribute('y', height * 0.62);
      text.setAttribute('font-size', height * 0.45);
      text.setAttribute('text-anchor', 'middle');
      text.textContent = label;
      svg.appendChild(text);
    };
    const trim = Number(pattern.trim);
    let x = trim / 2;
    rect(0, trim / 2, 'trim');
    pattern.slits.forEach(s => {
      for (let i = 0; i < s.count; ++i) {
        rect(x, Number(s.width), 'slit', s.order);
        x += Number(s.width);
      }
      parts.push(t('book.slits', s.count, s.width, s.order));
    });
    rect(x, trim / 2, 'trim');
    parts.push(t('book.trim', pattern.trim));
    const caption = pattern.name + ', ' + pattern.width + ' mm: ' + parts.join(', ');
    svg.setAttribute('aria-label', caption);
    const figure = document.createElement('figure');
    figure.appendChild(svg);
    const text = document.createElement('figcaption');
    text.textContent = caption;
    figure.appendChild(text);
    // The bar is as long as its master is wide beside the widest.
    svg.style.width = (100 * Number(pattern.width)) / widest + '%';
    svg.setAttribute('viewBox', '0 0 ' + pattern.width + ' ' + height);
    return figure;
  },
};
