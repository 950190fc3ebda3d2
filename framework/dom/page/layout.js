// Where a window's controls go: the template's places on the desktop, in dialog units as the
// C++ port gives them, or one column where the viewport is narrower than the template; and the
// read-only fields whose text that leaves cut.
/* global PalvenorBoxes, PalvenorControls, PalvenorWindows */
/* exported PalvenorLayout */
var PalvenorLayout = {
  // The template's places where the widest window fits the layout viewport's width (a phone's
  // innerWidth grows with content wider than it); one column where it does not.
  fit: function () {
    let widest = 0;
    for (const w of PalvenorWindows.windows.values()) widest = Math.max(widest, w.width);
    const column = widest > 0 && widest + 12 > document.documentElement.clientWidth;
    document.documentElement.classList.toggle('palvenor-column', column);
    for (const w of PalvenorWindows.windows.values()) {
      if (column) PalvenorLayout.arrange(w);
      w.element.classList.toggle('column', column);
      PalvenorLayout.markClipped(w);
    }
    document.querySelectorAll('dialog.window[open]').forEach(PalvenorBoxes.place);
  },

  // The window's rows: each field (an edit with a frame) with the text at its left on its line
  // as its caption and the text at its right as its unit, as a reader pairs them.
  rows: function (w) {
    if (w.rows) return w.rows;
    const C = PalvenorControls;
    const isText = c =>
      c.kind === C.STATIC_TEXT ||
      (c.kind === C.EDIT && c.style & C.READ_ONLY && !(c.style & C.BORDER));
    const onLine = (a, b) =>
      Math.min(a.y + a.height, b.y + b.height) - Math.max(a.y, b.y) >=
      Math.min(a.height, b.height) / 2;
    const taken = new Set();
    // side -1: the nearest text ending at the field's left; 1: starting at its right.
    const nearest = (field, side) => {
      let best = null;
      let bestGap = Infinity;
      for (const c of w.layout) {
        if (!isText(c) || taken.has(c) || !onLine(c, field)) continue;
        const gap = side < 0 ? field.x - (c.x + c.width) : c.x - (field.x + field.width);
        if (gap >= -2 && gap < bestGap) {
          best = c;
          bestGap = gap;
        }
      }
      if (best) taken.add(best);
      return best;
    };
    w.rows = [];
    for (const c of w.layout) {
      if (c.kind === C.EDIT && c.style & C.BORDER) {
        w.rows.push({field: c, caption: nearest(c, -1), unit: nearest(c, 1)});
      }
    }
    return w.rows;
  },

  // One column for a narrow screen, in the tab order of the template: pictures first (they
  // take no focus, and between two controls they would part them), then each control in turn,
  // a field with its caption above it and its unit beside it.
  arrange: function (w) {
    const rows = PalvenorLayout.rows(w);
    const rowOf = new Map();
    for (const row of rows) {
      for (const c of [row.caption, row.field, row.unit]) if (c) rowOf.set(c, row);
    }
    let line = 1;
    const put = (c, role, at) => {
      c.element.classList.add('row-' + role);
      c.element.style.gridRow = String(at);
    };
    const isPicture = c => c.kind === PalvenorControls.PICTURE;
    for (const c of w.layout) if (isPicture(c)) put(c, 'picture', line++);
    for (const c of w.layout) {
      const row = rowOf.get(c);
      if (isPicture(c) || (row && row.field !== c)) continue;
      if (!row) {
        put(c, 'whole', line++);
        continue;
      }
      if (row.caption) put(row.caption, 'caption', line++);
      put(c, 'field', line);
      if (row.unit) put(row.unit, 'unit', line);
      ++line;
    }
  },

  // A read-only field whose text is cut shows it whole as a tooltip and becomes a tab stop, so
  // the keyboard reaches it and can move through it (its accessible value is the whole text).
  markClipped: function (w) {
    for (const c of w.layout) PalvenorLayout.markClippedField(c.element);
  },

  markClippedField: function (element) {
    if (element.tagName !== 'INPUT' || !element.readOnly) return;
    const clipped = element.value !== '' && element.scrollWidth > element.clientWidth;
    if (clipped) {
      element.title = element.value;
    } else {
      element.removeAttribute('title');
    }
    const tabStop = Number(element.dataset.style) & PalvenorControls.TAB_STOP;
    element.tabIndex = clipped || tabStop ? 0 : -1;
  },
};

if (typeof window !== 'undefined') {
  window.addEventListener('resize', () => PalvenorLayout.fit());
}
