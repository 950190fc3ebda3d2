// The window's scenarios as the page's tests read them: the rows of tests/common/scenarios.txt,
// which the C++ and shell tests of the other ports read too.
import {readFileSync} from 'node:fs';

const ROWS = readFileSync(new URL('../common/scenarios.txt', import.meta.url), 'utf8')
  .split('\n')
  .filter(line => !/^\s*(#|$)/.test(line))
  .map(line =>
    line
      .split('|')
      .map(field => field.trim())
      .map(field => (/^".*"$/.test(field) ? field.slice(1, -1) : field))
  );

function row(kind, name) {
  const found = ROWS.find(([k, n]) => k === kind && n === name);
  if (!found) throw new Error(`no ${kind} ${name} in the scenarios`);
  return found.slice(2);
}

// A worked coil: its inputs D, d, G, t as typed, and the digits the window shows.
export function coil(name) {
  const [D, d, G, t, length, weight] = row('coil', name);
  return {inputs: [D, d, G, t], length, weight};
}

// The row a batch run writes for a worked coil typed as in the table: its inputs, its digits and
// an empty error, without the line end.
export function resultRow({inputs, length, weight}, separator = ',') {
  return [...inputs, length, weight, ''].join(separator);
}

// A refusal: the four texts typed, the index of the field refused (null when none is) and the
// message.
export function refusal(name) {
  const [D, d, G, t, field, message] = row('refusal', name);
  return {name, texts: [D, d, G, t], field: field === '-' ? null : 'DdGt'.indexOf(field), message};
}

export const REFUSALS = ROWS.filter(([kind]) => kind === 'refusal').map(([, name]) =>
  refusal(name)
);

// The banner with its {name}, {web}, {email} and {phone} for the maker's details.
export const BANNER_TEMPLATE = row('banner', 'window')[0];

// The window's tab stops in order, as names of res/resource.h.
export const TAB_STOPS = row('tab', 'window');
