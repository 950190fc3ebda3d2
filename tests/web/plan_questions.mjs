// The planner's shared questions (tests/common/plan_questions.txt) as the page's tests read
// them; the C++ suites and palvenor-calc's tests read the same text.
import {readFileSync} from 'node:fs';

// [{name, texts: {key: value}, refusal: {key, slit, message} | null, csv: '...'}]
export function planQuestions() {
  const text = readFileSync(new URL('../common/plan_questions.txt', import.meta.url), 'utf8');
  const questions = [];
  for (const line of text.split('\n')) {
    if (/^\s*$/.test(line) || line.startsWith('#')) continue;
    const name = /^\[(.*)\]$/.exec(line);
    if (name) {
      questions.push({name: name[1], texts: {}, refusal: null, csv: ''});
      continue;
    }
    const question = questions[questions.length - 1];
    if (line.startsWith('> ')) {
      question.csv += line.slice(2) + '\n';
    } else if (line.startsWith('! ')) {
      const [, key, slit, message] = /^! (\w+)(?: (\d+))?: (.*)$/.exec(line);
      question.refusal = {key, slit: slit ? Number(slit) : null, message: message.trim()};
    } else {
      const equals = line.indexOf('=');
      if (equals < 0) throw new Error('not a question line: ' + line);
      question.texts[line.slice(0, equals).trim()] = line
        .slice(equals + 1)
        .trim()
        .replace(/\\n/g, '\n');
    }
  }
  return questions;
}

// The table of an answer as palvenor-calc writes it: plain CSV, a field quoted where it holds a
// separator, a quote or a line end.
export function tableCsv({columns, rows}) {
  const field = text => (/[",\n\r]/.test(text) ? '"' + text.replace(/"/g, '""') + '"' : text);
  return [columns, ...rows].map(row => row.map(field).join(',') + '\n').join('');
}
