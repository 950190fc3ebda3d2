// The page's coil tags: "Print tags" beside the batch's result and the planner's cut and
// slitting tables has an engine of its own make the tags palvenor-calc makes (the same C++,
// page/engine_tags.h), and under the slitting plan card's table the card's engine makes those of
// the plan it keeps. They stand in a print view: the tags alone, one label a printed page (eight
// to an A4 sheet), the printed page's size set for the label, so that the browser prints them or
// saves a PDF. Each tag is offered as an SVG file too, byte for byte palvenor-calc's.
/* global PalvenorBatch, PalvenorEngine, PalvenorPlanner, PalvenorSlitBook, PalvenorTexts */
/* exported PalvenorTags */
var PalvenorTags = {
  engine: null,
  // The printed page of each label (@page's size): the label itself, or an A4 sheet.
  PAGE_SIZES: {'100x150': '100mm 150mm', '4x6': '4in 6in', a4: '210mm 297mm'},
  // The SVG files' object URLs, let go when the tags are.
  urls: [],
  // The engine making the tags asked for last, until they are made: this one's own, or the
  // slitting plan card's.
  maker: null,
  // Tags asked of the slitting plan card's engine and given up before they came: its worker
  // must not end (it keeps the plan), so their answers, which come first, are let pass.
  dropping: 0,

  element: function (id) {
    return document.getElementById('tags-' + id);
  },

  start: function () {
    const section = document.getElementById('tags');
    if (!section) return;
    // One list of labels for every "Print tags": those PAGE_SIZES knows, the first chosen.
    document.querySelectorAll('select.tag-label').forEach(select => {
      Object.keys(PalvenorTags.PAGE_SIZES).forEach(label => {
        select.add(new Option(PalvenorTexts.get('tags.label-' + label), label));
      });
    });
    PalvenorTags.engine = PalvenorEngine.create();
    document.getElementById('batch-tags').addEventListener('click', PalvenorTags.fromBatch);
    document.getElementById('planner-tags').addEventListener('click', PalvenorTags.fromPlanner);
    document.getElementById('slitbook-tags').addEventListener('click', PalvenorTags.fromSlitBook);
    PalvenorTags.element('print').addEventListener('click', () => window.print());
    PalvenorTags.element('close').addEventListener('click', PalvenorTags.close);
  },

  // The list the batch card calculated last, read again from its file.
  fromBatch: function () {
    const calculated = PalvenorBatch.calculated;
    if (!calculated) return;
    const label = document.getElementById('batch-tag-label').value;
    const name = calculated.file.name;
    const dot = name.lastIndexOf('.');
    PalvenorTags.make(
      {kind: 'list-tags', file: calculated.file, decimal: calculated.decimal, label: label},
      label,
      (dot > 0 ? name.slice(0, dot) : name) + '-tags'
    );
  },

  // The pieces or slit coils of the plan the planner card shows, numbered after the master.
  fromPlanner: function () {
    const texts = PalvenorPlanner.shownTexts;
    if (!texts) return;
    const coil = document.getElementById('planner-tag-coil');
    const status = document.getElementById('planner-status');
    coil.removeAttribute('aria-invalid');
    // A tag states mm, m and kg, as palvenor-calc's --tags refuses other --units.
    if (texts.units !== 'mm,m,kg') {
      status.textContent = PalvenorTexts.get('tags.metric');
      return;
    }
    if (coil.value.trim() === '') {
      coil.setAttribute('aria-invalid', 'true');
      status.textContent = PalvenorTexts.get('tags.no-coil');
      coil.focus();
      return;
    }
    const label = document.getElementById('planner-tag-label').value;
    const job = Object.assign({}, texts, {coil: coil.value, label: label});
    PalvenorTags.make(
      {kind: 'plan-tags', texts: job},
      label,
      (texts.q === 'slit' ? 'slits' : 'plan') + '-tags'
    );
  },

  // The slit coils of the plan the slitting plan card shows, made by the card's engine from the
  // plan it keeps: exactly the plan shown, which one cut short by its time limit might not be if
  // asked again.
  fromSlitBook: function () {
    if (document.getElementById('slitbook').dataset.state !== 'done') return;
    const label = document.getElementById('slitbook-tag-label').value;
    PalvenorTags.make(
      {kind: 'slit-book-tags', label: label},
      label,
      'slitting-plan-tags',
      PalvenorSlitBook.engine
    );
  },

  // A new request replaces the tags shown and any still being made. engine: the one to make
  // them, this one's own when not given.
  make: function (job, label, stem, engine) {
    PalvenorTags.close();
    const maker = engine || PalvenorTags.engine;
    PalvenorTags.maker = maker;
    const section = document.getElementById('tags');
    section.hidden = false;
    section.dataset.state = 'busy';
    PalvenorTags.element('status').textContent = PalvenorTexts.get('tags.making');
    maker.run(job, message => {
      if (message.kind !== 'end') return;
      if (!message.ok) {
        // A worker that failed answers no job behind: the next one starts a new worker.
        maker.cancel();
        PalvenorTags.dropping = 0;
      } else if (maker !== PalvenorTags.engine && PalvenorTags.dropping > 0) {
        --PalvenorTags.dropping;
        return;
      }
      if (PalvenorTags.maker !== maker) return;
      PalvenorTags.maker = null;
      if (!message.ok) {
        PalvenorTags.element('status').textContent = message.diagnostic;
        section.dataset.state = 'failed';
        return;
      }
      PalvenorTags.show(JSON.parse(message.json), label, stem);
    });
  },

  show: function (answer, label, stem) {
    const t = PalvenorTexts.get;
    const section = document.getElementById('tags');
    const status = PalvenorTags.element('status');
    const reports = PalvenorTags.element('reports');
    if (answer.unplanned) {
      status.textContent = t('tags.unplanned');
      section.dataset.state = 'failed';
      return;
    }
    // What palvenor-calc reports of the coils: rows refused, lines shortened.
    answer.reports.forEach(text => {
      const item = document.createElement('li');
      item.textContent = text;
      reports.appendChild(item);
    });
    if (answer.diagnostic) {
      status.textContent = answer.diagnostic;
      section.dataset.state = 'failed';
      return;
    }
    if (answer.tags.length === 0) {
      status.textContent = t('tags.none');
      section.dataset.state = 'empty';
      return;
    }
    const sheet = answer.sheet;
    const perSheet = sheet.slots.length;
    let page = null;
    answer.tags.forEach((svg, i) => {
      if (i % perSheet === 0) {
        page = document.createElement('div');
        page.className = 'tag-sheet';
        page.style.width = sheet.width + 'mm';
        page.style.height = sheet.height + 'mm';
        PalvenorTags.element('sheets').appendChild(page);
      }
      const slot = sheet.slots[i % perSheet];
      const tag = PalvenorTags.picture(svg);
      tag.style.left = slot[0] + 'mm';
      tag.style.top = slot[1] + 'mm';
      page.appendChild(tag);
      const coil = tag.querySelector('text');
      PalvenorTags.link(
        svg,
        stem + '-' + (i + 1) + '.svg',
        t('tags.link', i + 1, coil.textContent)
      );
    });
    const pages = Math.ceil(answer.tags.length / perSheet);
    status.textContent = t('tags.made', answer.tags.length, pages);
    PalvenorTags.element('print').hidden = false;
    PalvenorTags.element('svg-title').hidden = false;
    PalvenorTags.setPageSize(PalvenorTags.PAGE_SIZES[label]);
    section.dataset.state = 'done';
    section.dataset.label = label;
    // The tags stand below the cards: in view when the print dialog closes.
    section.scrollIntoView({block: 'start'});
    window.print();
  },

  // A tag's SVG, made by the engine from escaped texts, as an element of the page.
  picture: function (svg) {
    const parsed = new DOMParser().parseFromString(svg, 'image/svg+xml');
    const picture = document.importNode(parsed.documentElement, true);
    picture.setAttribute('role', 'img');
    picture.setAttribute(
      'aria-label',
      Array.from(picture.querySelectorAll('text'), e => e.textContent).join(', ')
    );
    return picture;
  },

  link: function (svg, name, text) {
    const url = URL.createObjectURL(new Blob([svg], {type: 'image/svg+xml'}));
    PalvenorTags.urls.push(url);
    const item = document.createElement('li');
    const link = document.createElement('a');
    link.href = url;
    link.download = name;
    link.textContent = text;
    item.appendChild(link);
    PalvenorTags.element('links').appendChild(item);
  },

  // The printed page is the label's while tags are shown, and the page prints them alone; the
  // page prints as it did once they are closed.
  setPageSize: function (size) {
    let style = document.getElementById('tags-page');
    if (!size) {
      if (style) style.remove();
      document.documentElement.classList.remove('printing-tags');
      return;
    }
    if (!style) {
      style = document.createElement('style');
      style.id = 'tags-page';
      document.head.appendChild(style);
    }
    style.textContent = '@page { size: ' + size + '; margin: 0; }';
    document.documentElement.classList.add('printing-tags');
  },

  // The slitting plan card's engine about to end its worker, to plan anew: tags it is still
  // making are given up, those made stay.
  forget: function (engine) {
    if (PalvenorTags.maker === engine) PalvenorTags.close();
    PalvenorTags.dropping = 0;
  },

  close: function () {
    PalvenorTags.engine.cancel();
    if (PalvenorTags.maker && PalvenorTags.maker !== PalvenorTags.engine) ++PalvenorTags.dropping;
    PalvenorTags.maker = null;
    PalvenorTags.setPageSize(null);
    PalvenorTags.urls.forEach(url => URL.revokeObjectURL(url));
    PalvenorTags.urls = [];
    ['status', 'reports', 'links', 'sheets'].forEach(id => {
      PalvenorTags.element(id).textContent = '';
    });
    PalvenorTags.element('print').hidden = true;
    PalvenorTags.element('svg-title').hidden = true;
    const section = document.getElementById('tags');
    section.hidden = true;
    section.dataset.state = '';
  },
};
