// Workbooks made for the page's tests: a one-sheet workbook as a spreadsheet saves it, zipped by
// Python's zipfile (an independent writer: the page reads what any spreadsheet might write).
import {execFileSync} from 'node:child_process';

// A zip of parts [{name, text, stored}], in order.
export function zipBytes(parts) {
  const script =
    'import sys, json, zipfile, io\n' +
    'out = io.BytesIO()\n' +
    'with zipfile.ZipFile(out, "w") as z:\n' +
    '    for p in json.load(sys.stdin):\n' +
    '        z.writestr(p["name"], p["text"], zipfile.ZIP_STORED if p.get("stored") ' +
    'else zipfile.ZIP_DEFLATED)\n' +
    'sys.stdout.buffer.write(out.getvalue())\n';
  return execFileSync('python3', ['-c', script], {
    input: JSON.stringify(parts),
    maxBuffer: 1 << 26,
  });
}

const MAIN = 'http://schemas.openxmlformats.org/spreadsheetml/2006/main';
const RELS = 'http://schemas.openxmlformats.org/package/2006/relationships';
const TYPE = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships';
export const sheetXml = rows =>
  `<?xml version="1.0" encoding="UTF-8"?><worksheet xmlns="${MAIN}"><sheetData>${rows}` +
  '</sheetData></worksheet>';
// The parts of a one-sheet workbook as a spreadsheet saves it.
export const workbookParts = sheet => [
  {name: '[Content_Types].xml', text: '<Types/>'},
  {
    name: '_rels/.rels',
    text:
      `<Relationships xmlns="${RELS}"><Relationship Id="rId1" Type="${TYPE}/officeDocument" ` +
      'Target="xl/workbook.xml"/></Relationships>',
  },
  {name: 'xl/worksheets/sheet1.xml', text: sheet},
  {
    name: 'xl/workbook.xml',
    text:
      `<workbook xmlns="${MAIN}" xmlns:r="${TYPE}"><sheets>` +
      '<sheet name="Coils" sheetId="1" r:id="rId1"/></sheets></workbook>',
  },
  {
    name: 'xl/_rels/workbook.xml.rels',
    text:
      `<Relationships xmlns="${RELS}"><Relationship Id="rId1" Type="${TYPE}/worksheet" ` +
      'Target="worksheets/sheet1.xml"/></Relationships>',
  },
];
// A column's letter, from 0.
export const column = i => String.fromCharCode(65 + i);
// A row of cells: a number as a number cell, anything else as an inline string.
export const rowXml = (r, cells) =>
  `<row r="${r}">` +
  cells
    .map((c, i) =>
      typeof c === 'number'
        ? `<c r="${column(i)}${r}"><v>${c}</v></c>`
        : `<c r="${column(i)}${r}" t="inlineStr"><is><t>${c}</t></is></c>`
    )
    .join('') +
  '</row>';
