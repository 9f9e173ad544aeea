// The design as the page holds it: the fields of the parameter line, the
// targets, the simulation settings and the collected data; the input text
// for the programs; the address fragment; where a diagnostic belongs.

// The parameter line's fifteen items, in order, with words for the reader.
export const LINE = [
  ['NPER', 'Sampling periods', 'How many sampling periods the study runs: a whole number, at most 36.'],
  ['NBET', 'Spacing of capture periods', 'Unmarked animals are caught and marked in periods 1, 1+NBET, 1+2·NBET, …; in the periods between, marked animals are only resighted. 1: every period is a capture period, and marked animals are still seen with PS. 0 or less: all sampling is by capture, and marked animals are seen with the capture probability.'],
  ['FI', 'Adult survival rate', 'The chance that an adult survives from one period to the next.'],
  ['PS', 'Adult resighting probability', 'The chance that a marked adult alive is seen in a period: in every period, capture periods too (not used when all sampling is by capture). P, the capture probability, is the chance of catching an unmarked adult in a capture period.'],
  ['PRPNY', 'Young per adult', 'The young population as a proportion of the adult one. Above 0 selects the two-age model (POLLOCK 1981); 0 the one-age model (JOLLY 1965).'],
  ['FY', 'Young survival rate', 'The chance that a young animal survives its first interval.'],
  ['PRPPC', 'Young capture probability, relative', 'The capture probability of the young as a proportion of the adults\'.'],
  ['N1', 'Smallest population size', 'The first adult population size N of the grid.'],
  ['N2', 'Largest population size', 'The grid runs N1, N1+NINC, … up to N2: at most 36 sizes.'],
  ['NINC', 'Population size step', 'The step between the population sizes of the grid.'],
  ['P1', 'Smallest capture probability', 'The first capture probability P of the grid.'],
  ['P2', 'Largest capture probability', 'The grid runs P1, P1+PINC, … to the last value not above P2 and one step beyond it (at most 37); only P1 when P1+PINC is above P2.'],
  ['PINC', 'Capture probability step', 'The step between the capture probabilities of the grid.'],
  ['MEAN', 'Adult survival over the study', '1: the CV of the product of the interval survivals (survival over the whole study); another whole number: the CV of their arithmetic mean.'],
  ['PRT', 'Print recapture arrays', 'Above 0 (or empty, which keeps 1): the report prints the combined recapture arrays of each block; 0: it does not.'],
].map(([name, label, help], index) => ({ name, label, help, item: index + 1 }));

// The study-wide CVs wanted, as --target takes them.
export const TARGETS = [
  ['tN', 'N', 'Population size', 'The largest CV of the mean population size that you accept.'],
  ['tPHI', 'PHI', 'Adult survival', 'The largest CV of mean adult survival (of the product with MEAN = 1).'],
  ['tYOUNG', 'YOUNG', 'Young survival', 'The largest CV of mean young survival (two-age model only).'],
].map(([key, name, label, help]) => ({ key, name, label, help }));

// The example design (examples/two-age-stable.txt: the surviving young can
// replace the adults that die) and its targets.
export const DEFAULTS = {
  NPER: '8', NBET: '1', FI: '.8', PS: '.5', PRPNY: '.3', FY: '.5', PRPPC: '1',
  N1: '200', N2: '1000', NINC: '400', P1: '.1', P2: '.7', PINC: '.2', MEAN: '0', PRT: '0',
  tN: '0.03', tPHI: '0.02', tYOUNG: '0.1', data: '', reps: '1000', seed: '1',
};

export const KEYS = Object.keys(DEFAULTS);

// The design held in the address fragment: every key that the page knows,
// read as text; unknown keys are ignored, missing ones take the default.
export function fromFragment(fragment) {
  const params = new URLSearchParams(fragment.replace(/^#/, ''));
  const design = { ...DEFAULTS };
  for (const key of KEYS) if (params.has(key)) design[key] = params.get(key);
  return design;
}

export function toFragment(design) {
  const params = new URLSearchParams();
  for (const key of KEYS) params.set(key, design[key] ?? '');
  return '#' + params.toString();
}

// What is wrong with one field of the line before the programs see it, or
// null: each field holds one value, so that item k stays field k.
export function lineFieldProblem(field, value) {
  const text = value.trim();
  if (text === '') {
    return field.name === 'PRT' ? null
      : `${field.name} needs a value: every item but the fifteenth, PRT, needs one`;
  }
  if (/[\s,/*]/.test(text)) {
    return `type one value for ${field.name}: a blank, comma, slash or repeat (r*v) would shift the values after it`;
  }
  if (field.name === 'NPER' && !/^[0-9]/.test(text)) {
    return 'NPER must begin with a digit: a line that does not ends the programs quietly, with no results';
  }
  return null;
}

export function targetProblem(value) {
  return /[,=\s]/.test(value.trim()) ? 'type one number, as 0.1' : null;
}

// The programs' input: the fields' values as typed, joined by blanks (a
// slash in place of an empty PRT), a line end, and the collected data.
export function inputText(design) {
  const values = LINE.map((field) => design[field.name].trim());
  if (values[14] === '') values[14] = '/';
  return values.join(' ') + '\n' + design.data;
}

// The input of one population size N of the design, and for P one block of
// it, N and P as the tables write them (each reads back as the grid's
// value): the line's grid narrowed to them, its steps such that no second
// value follows.
export function narrowedInput(design, N, P = null) {
  const narrowed = { ...design, N1: N, N2: N, NINC: '1e38' };
  if (P !== null) Object.assign(narrowed, { P1: P, P2: P, PINC: '1' });
  return inputText(narrowed);
}

// The tables of runs on parts of a design as one: the header once, then
// the rows of each part in order.
export function joinTables(tables) {
  const header = tables[0].slice(0, tables[0].indexOf('\n') + 1);
  return header + tables.map((table) => table.slice(header.length)).join('');
}

// --target's list from the filled target fields, or ''.
export function targetList(design) {
  return TARGETS.filter((t) => design[t.key].trim() !== '')
    .map((t) => `${t.name}=${design[t.key].trim()}`).join(',');
}

// The settings of the simulation check by the option that takes them.
const OPTION_FIELDS = { '--simulate': 'reps', '--seed': 'seed' };

// Where the stop of a run belongs, by the item it concerns: a field of the
// line, a target field, the data box, a setting of the check, or 'general'.
function placeOfStop(stop) {
  switch (stop?.kind) {
    case 'line': return LINE[stop.index - 1]?.name ?? 'general';
    case 'collected-periods': case 'adult-row': case 'adult-releases': case 'young-row': case 'young-releases':
      return 'data';
    case 'target': return TARGETS.find((t) => t.name === stop.name)?.key ?? 'general';
    case 'option': return OPTION_FIELDS[stop.name] ?? 'general';
    default: return 'general';
  }
}

// A run's diagnostic: its place and its text, the stop's message, or where
// no stop ended the run (its output failed), the first line of what the
// program wrote.
export function placeDiagnostic({ err, stop }) {
  return { place: placeOfStop(stop), text: stop?.message ?? err.split('\n')[0] };
}
