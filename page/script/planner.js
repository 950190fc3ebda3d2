// The page's planner card: the questions asked before a coil is wound, cut or slit. Every change
// sends the fields as typed (text()) to an engine of the card's own (page/engine.js), whose
// WebAssembly answers with the planner module and the window's arithmetic
// (page/engine_planner.cpp) in a Web Worker, so that a long plan never holds up the window;
// here the answer is only shown. The inputs are kept in the address (#q=cut&outer=1300&...) as
// they are typed, and read from it at load, so a plan can be bookmarked or sent: whatever the
// address holds is taken as typed text, judged by the engine like any other.
/* global PalvenorEngine, PalvenorTexts */
/* exported PalvenorPlanner */
var PalvenorPlanner = {
  // The address's keys, in its order; each names a field of the card (or its radio group).
  KEYS: [
    'q',
    'size',
    'length',
    'weight',
    'metal',
    'outer',
    'inner',
    'width',
    'thickness',
    'rule',
    'quantity',
    'target',
    'limit',
    'pieces',
    'core',
    'slits',
    'trim',
  ],
  // The fields each question reads besides the units, the metal and the coil's inner diameter,
  // width and thickness.
  QUESTION_KEYS: {
    od: ['quantity', 'target'],
    cut: ['outer', 'rule', 'quantity', 'limit', 'pieces', 'core'],
    slit: ['outer', 'slits', 'trim'],
  },

  engine: null,
  // The workbooks' engine: a download asked while a question runs must not take its answer.
  workbookEngine: null,
  // The fields as typed for the answer shown, whose table a workbook holds.
  askedTexts: null,
  shownTexts: null,
  XLSX_TYPE: 'application/vnd.openxmlformats-officedocument.spreadsheetml.sheet',
  // One question at a time in the queue: changes made meanwhile ask again once it is answered.
  pending: false,
  dirty: false,
  copyText: '',

  form: function () {
    return document.getElementById('planner-form');
  },

  // A field by its key (by id: a form's elements also answer to names such as "length").
  field: function (key) {
    return document.getElementById('planner-' + key);
  },

  start: function () {
    const section = document.getElementById('planner');
    if (!section) return;
    PalvenorPlanner.engine = PalvenorEngine.create();
    PalvenorPlanner.workbookEngine = PalvenorEngine.create();
    PalvenorPlanner.fromAddress();
    section.hidden = false;
    const form = PalvenorPlanner.form();
    const changed = () => {
      PalvenorPlanner.showFields();
      PalvenorPlanner.toAddress();
      PalvenorPlanner.ask();
    };
    form.addEventListener('input', changed);
    form.addEventListener('change', changed);
    // Enter in a field asks nothing more: every change is answered already.
    form.addEventListener('submit', e => e.preventDefault());
    window.addEventListener('hashchange', () => {
      if (location.hash === '#about') return; // the About box's, not a plan
      PalvenorPlanner.fromAddress();
      PalvenorPlanner.ask();
    });
    document.getElementById('planner-copy').addEventListener('click', PalvenorPlanner.copy);
    document
      .getElementById('planner-xlsx')
      .addEventListener('click', PalvenorPlanner.downloadWorkbook);
    PalvenorPlanner.ask();
  },

  radio: function (name) {
    const checked = PalvenorPlanner.form().querySelector('input[name="' + name + '"]:checked');
    return checked ? checked.value : '';
  },

  question: function () {
    return PalvenorPlanner.radio('q');
  },

  // A field's text as the engine reads it: the metal is its name or, for another metal, the
  // density as typed.
  text: function (key) {
    if (key === 'q' || key === 'rule') return PalvenorPlanner.radio(key);
    if (key === 'units') return ['size', 'length', 'weight'].map(PalvenorPlanner.unit).join(',');
    if (key === 'metal') {
      const metal = PalvenorPlanner.field('metal').value;
      return metal === 'other' ? PalvenorPlanner.field('density').value : metal;
    }
    const field = PalvenorPlanner.field(key);
    return field ? field.value : '';
  },

  // Shows the fields the question reads, and no others.
  showFields: function () {
    const form = PalvenorPlanner.form();
    const shown = [PalvenorPlanner.question()];
    if (shown[0] === 'cut') shown.push('cut-' + PalvenorPlanner.radio('rule'));
    if (PalvenorPlanner.field('metal').value === 'other') shown.push('metal-other');
    form.querySelectorAll('[data-for]').forEach(e => {
      e.hidden = !e.dataset.for.split(' ').some(mode => shown.indexOf(mode) >= 0);
    });
  },

  // The address holds the question's fields as typed.
  toAddress: function () {
    const question = PalvenorPlanner.question();
    const keys = ['q', 'size', 'length', 'weight', 'metal', 'inner', 'width', 'thickness'].concat(
      PalvenorPlanner.QUESTION_KEYS[question]
    );
    const params = new URLSearchParams();
    PalvenorPlanner.KEYS.forEach(key => {
      if (keys.indexOf(key) >= 0) params.set(key, PalvenorPlanner.text(key));
    });
    history.replaceState(null, '', '#' + params.toString());
  },

  // Fields from the address: an address is a whole plan, so what it leaves out is as the card
  // starts; texts as they stand; a choice the card does not offer is left as it starts, and a
  // metal it does not list is typed as another metal's name or density.
  fromAddress: function () {
    const form = PalvenorPlanner.form();
    const params = new URLSearchParams(location.hash.slice(1));
    form.reset();
    const choose = (name, value) => {
      const radio = Array.prototype.find.call(
        form.querySelectorAll('input[name="' + name + '"]'),
        r => r.value === value
      );
      if (radio) radio.checked = true;
    };
    params.forEach((value, key) => {
      if (key === 'q' || key === 'rule') {
        choose(key, value);
      } else if (key === 'metal') {
        // The engine knows the metals' spellings; a text the list does not offer as it stands
        // is typed into the other metal's field, where the engine judges it.
        const select = PalvenorPlanner.field('metal');
        const known = Array.prototype.some.call(
          select.options,
          o => o.value === value && o.value !== 'other'
        );
        select.value = known ? value : 'other';
        if (!known) PalvenorPlanner.field('density').value = value;
      } else if (PalvenorPlanner.KEYS.indexOf(key) >= 0) {
        const field = PalvenorPlanner.field(key);
        if (field.tagName === 'SELECT') {
          if (Array.prototype.some.call(field.options, o => o.value === value)) field.value = value;
        } else {
          field.value = value;
        }
      }
    });
    PalvenorPlanner.showFields();
  },

  ask: function () {
    const section = document.getElementById('planner');
    section.dataset.state = 'busy';
    if (PalvenorPlanner.pending) {
      PalvenorPlanner.dirty = true;
      return;
    }
    PalvenorPlanner.pending = true;
    PalvenorPlanner.dirty = false;
    const texts = {};
    PalvenorPlanner.KEYS.concat('units').forEach(key => {
      texts[key] = PalvenorPlanner.text(key);
    });
    PalvenorPlanner.askedTexts = texts;
    PalvenorPlanner.engine.run({kind: 'plan', texts: texts}, message => {
      if (message.kind === 'end') PalvenorPlanner.answer(message);
    });
  },

  // The engine's end: its answer (JSON, texts only) to the fields as they were when asked, or
  // why it stopped, after which the next question starts a new engine.
  answer: function (end) {
    PalvenorPlanner.pending = false;
    if (!end.ok) PalvenorPlanner.engine.cancel();
    if (PalvenorPlanner.dirty) {
      PalvenorPlanner.ask();
      return;
    }
    if (end.ok) {
      PalvenorPlanner.shownTexts = PalvenorPlanner.askedTexts;
      PalvenorPlanner.show(JSON.parse(end.json));
    } else {
      PalvenorPlanner.showStopped(end.diagnostic);
    }
    const section = document.getElementById('planner');
    section.dataset.answers = Number(section.dataset.answers || 0) + 1;
  },

  showStopped: function (diagnostic) {
    document.getElementById('planner-result').textContent = '';
    document.getElementById('planner-xlsx').hidden = true;
    document.getElementById('planner-tags-line').hidden = true;
    PalvenorPlanner.copyText = '';
    document.getElementById('planner-status').textContent = diagnostic;
    document.getElementById('planner').dataset.state = 'stopped';
  },

  unit: function (kind) {
    if (kind === 'size') return PalvenorPlanner.field('size').value;
    if (kind === 'length') return PalvenorPlanner.field('length').value;
    const weight = PalvenorPlanner.field('weight').value;
    if (kind === 'ppw') return weight === 'kg' ? 'kg/mm' : 'lb/in';
    return weight;
  },

  show: function (answer) {
    const t = PalvenorTexts.get;
    const unit = PalvenorPlanner.unit;
    const section = document.getElementById('planner');
    const status = document.getElementById('planner-status');
    const result = document.getElementById('planner-result');
    const form = PalvenorPlanner.form();
    form.querySelectorAll('[aria-invalid]').forEach(e => e.removeAttribute('aria-invalid'));
    result.textContent = '';
    PalvenorPlanner.copyText = '';
    // A workbook of the cut plan or the slitting table, as palvenor-calc plan and slit write.
    document.getElementById('planner-xlsx').hidden =
      Boolean(answer.refusal) || answer.question === 'od';
    // And its pieces or slit coils as tags.
    document.getElementById('planner-tags-line').hidden =
      document.getElementById('planner-xlsx').hidden;
    if (answer.refusal) {
      const refusal = answer.refusal;
      // The refused field, or where the question sets it: a target no diameter in range
      // reaches names the outer diameter, which that question does not ask for.
      const key = refusal.field;
      const field = PalvenorPlanner.field(
        key === 'metal' && PalvenorPlanner.field('metal').value === 'other' ? 'density' : key
      );
      let target = field && !field.closest('[hidden]') ? field : null;
      if (!target && answer.question === 'od') target = PalvenorPlanner.field('target');
      if (target && target.setAttribute) target.setAttribute('aria-invalid', 'true');
      let name = t('field.' + key);
      if (key === 'slits') {
        name = refusal.slit === null ? t('refusal.slits') : t('refusal.slit', refusal.slit + 1);
      }
      status.textContent = name + ': ' + refusal.message;
      section.dataset.state = 'refused';
      return;
    }
    const columns = [];
    const rows = [];
    const withUnit = (text, kind) => text + ' ' + unit(kind);
    let summary = '';
    if (answer.question === 'od') {
      columns.push('', '');
      rows.push(
        [t('row.outer'), withUnit(answer.outer, 'size')],
        [t('row.length'), withUnit(answer.length, 'length')],
        [t('row.weight'), withUnit(answer.weight, 'weight')],
        [t('row.ppw'), withUnit(answer.ppw, 'ppw')]
      );
      summary = t('summary.od', withUnit(answer.outer, 'size'));
    } else if (answer.question === 'cut') {
      const rewound = answer.pieces.length > 0 && 'rewound' in answer.pieces[0];
      columns.push(
        t('column.piece'),
        t('column.start') + ' (' + unit('size') + ')',
        t('column.cut') + ' (' + unit('size') + ')',
        t('column.length') + ' (' + unit('length') + ')',
        t('column.weight') + ' (' + unit('weight') + ')',
        t('column.ppw') + ' (' + unit('ppw') + ')'
      );
      if (rewound) columns.push(t('column.rewound') + ' (' + unit('size') + ')');
      answer.pieces.forEach((p, i) => {
        const row = [String(i + 1), p.start, p.cut, p.length, p.weight, p.ppw];
        if (rewound) row.push(p.rewound.message || p.rewound.outer);
        rows.push(row);
      });
      rows.push([t('row.master'), '', '', answer.length, answer.weight, '']);
      summary = t('summary.cut', answer.pieces.length);
    } else {
      columns.push(
        t('column.count'),
        t('column.width') + ' (' + unit('size') + ')',
        t('column.length') + ' (' + unit('length') + ')',
        t('column.weight-each') + ' (' + unit('weight') + ')',
        t('column.ppw') + ' (' + unit('ppw') + ')'
      );
      let count = 0;
      answer.coils.forEach(c => {
        rows.push([c.count, c.width, answer.length, c.weight, c.ppw]);
        count += Number(c.count);
      });
      rows.push([t('row.scrap'), answer.scrapWidth, answer.length, answer.scrapWeight, '']);
      rows.push([t('row.master'), '', answer.length, answer.weight, '']);
      summary = t('summary.slit', count, withUnit(answer.scrapWidth, 'size'));
    }
    result.appendChild(PalvenorPlanner.table(columns, rows));
    PalvenorPlanner.copyText = [columns]
      .concat(rows)
      .filter(r => r.some(c => c !== ''))
      .map(r => r.join('\t'))
      .join('\n');
    status.textContent = summary;
    section.dataset.state = 'done';
  },

  // A table of texts, never of markup: what the address held reaches the page only this way.
  table: function (columns, rows) {
    const table = document.createElement('table');
    if (columns.some(c => c !== '')) {
      const head = table.createTHead().insertRow();
      columns.forEach(c => {
        const th = document.createElement('th');
        th.scope = 'col';
        th.textContent = c;
        head.appendChild(th);
      });
    }
    const body = table.createTBody();
    rows.forEach(r => {
      const tr = body.insertRow();
      // A row shorter than the head (the master's, beside rewound pieces) ends in empty cells.
      const cells = r.concat(Array(Math.max(0, columns.length - r.length)).fill(''));
      cells.forEach((c, i) => {
        const cell = document.createElement(i === 0 ? 'th' : 'td');
        if (i === 0) cell.scope = 'row';
        cell.textContent = c;
        tr.appendChild(cell);
      });
    });
    return table;
  },

  // The result as tab-separated lines (a spreadsheet takes them as a table); where the
  // clipboard is closed to the page, the table is selected for the user to copy.
  copy: function () {
    const status = document.getElementById('planner-status');
    const selectTable = () => {
      const table = document.querySelector('#planner-result table');
      if (table) window.getSelection().selectAllChildren(table);
      status.textContent = PalvenorTexts.get('planner.copy-selected');
    };
    if (!PalvenorPlanner.copyText) return;
    if (!navigator.clipboard) {
      selectTable();
      return;
    }
    navigator.clipboard.writeText(PalvenorPlanner.copyText).then(() => {
      status.textContent = PalvenorTexts.get('planner.copied');
    }, selectTable);
  },

  // The table shown as a workbook, made by the engine from the same fields, then offered as a
  // download under the question's name.
  downloadWorkbook: function () {
    const texts = PalvenorPlanner.shownTexts;
    if (!texts) return;
    const status = document.getElementById('planner-status');
    PalvenorPlanner.workbookEngine.run({kind: 'plan-workbook', texts: texts}, end => {
      if (end.kind !== 'end') return;
      if (!end.ok) {
        PalvenorPlanner.workbookEngine.cancel();
        status.textContent = end.diagnostic || PalvenorTexts.get('planner.xlsx-failed');
        return;
      }
      const link = document.getElementById('planner-xlsx-link');
      if (link.href) URL.revokeObjectURL(link.href);
      link.href = URL.createObjectURL(new Blob([end.workbook], {type: PalvenorPlanner.XLSX_TYPE}));
      link.download = (texts.q === 'slit' ? 'slits' : 'plan') + '.xlsx';
      link.click();
    });
  },
};
