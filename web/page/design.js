// The design as the page holds it: the fields of the parameter line, the
// targets, the simulation settings and the collected data; the input text
// for the programs; the address fragment; where a diagnostic belongs.

// The parameter line's fifteen items, in order, with words for the reader.
export const LINE = [
  ['NPER', 'Sampling periods', 'Years, or other sampling periods, that the study runs: a whole number, at most 36.'],
  ['NBET', 'Capture every … periods', '1: capture and mark in every period. 2: capture in periods 1, 3, 5, …, and between them only resight marked animals; 3: every third period, and so on. 0: capture only, no resighting: marked animals are recaptured as often as unmarked ones are caught.'],
  ['FI', 'Adult survival rate', 'The chance that an adult survives from one period to the next: 0.8, or 80 %.'],
  ['PS', 'Resighting probability', 'The chance that a marked adult alive is seen in a period (capture periods too): 0.5, or 50 %. Not used with capture only (0 above).'],
  ['PRPNY', 'Young per adult', 'The young population as a proportion of the adult one, as 0.3. 0: no young are marked (the one-age model).'],
  ['FY', 'Young survival rate', 'The chance that a young animal survives its first period: 0.5, or 50 %. Not used without young.'],
  ['PRPPC', 'Young caught, relative to adults', 'The capture probability of the young as a proportion of the adults\': 1 when they are caught as easily. Not used without young.'],
  ['N1', 'Smallest population size', 'The first number of adults to consider.'],
  ['N2', 'Largest population size', 'Sizes run from the smallest, in steps, up to this one: at most 36 sizes.'],
  ['NINC', 'Population size step', 'The step between the population sizes.'],
  ['P1', 'Smallest capture probability', 'The first chance of catching an unmarked adult in a capture period: 0.1, or 10 %.'],
  ['P2', 'Largest capture probability', 'Probabilities run from the smallest in steps to the last one not above this, and one step beyond it (at most 37); only the smallest when one step passes this.'],
  ['PINC', 'Capture probability step', 'The step between the capture probabilities: 0.2, or 20 %.'],
  ['MEAN', 'Adult survival over the study', '1: the precision of survival over the whole study (the product of the period survivals); another whole number: of the average survival of a period.'],
  ['PRT', 'Print the recapture arrays', '1 (or empty): the report prints the recapture arrays expected for each N and P; 0: it does not.'],
].map(([name, label, help], index) => ({ name, label, help, item: index + 1 }));

// The study-wide CVs wanted, as --target takes them.
export const TARGETS = [
  ['tN', 'N', 'Population size', 'The largest CV (standard error / estimate) of the population size that you accept: 0.03, or 3 %.'],
  ['tPHI', 'PHI', 'Adult survival', 'The largest CV of adult survival that you accept (over the whole study with the advanced setting 1).'],
  ['tYOUNG', 'YOUNG', 'Young survival', 'The largest CV of young survival that you accept; only with young.'],
].map(([key, name, label, help]) => ({ key, name, label, help }));

// The change to detect and its test, as --power, its options and the power
// target take them: a fall is typed as a positive share, the program's
// change is its negative. Each with the program's name for it.
export const POWER_FIELDS = [
  ['dSurv', 'Fall in adult survival over the study', 'survival', 'How much adult survival falls from the first year to the last: 10 % (or 0.1) when the last year\'s survival is 10 % below the first\'s; a negative value is a rise. Empty: not asked.'],
  ['dPop', 'Population decline per year', 'population', 'How much the population falls each period: 3 % (or 0.03) a year; a negative value is a growth. Empty: not asked.'],
  ['sdSurv', 'Year-to-year variation of survival', '--process-sd', 'Optional, with a fall in survival: the standard deviation of adult survival around its trend, as survival is written (0.02: survival strays about 0.02 from its trend).'],
  ['sdPop', 'Year-to-year variation of the population', '--process-sd-population', 'Optional, with a population decline: the standard deviation of ln N around its trend (0.05: about 5 % from year to year).'],
  ['power', 'Power wanted', 'power', 'The chance that the study detects the change: 0.8, or 80 %. Empty: the answer gives the power at the P of the precision you need.'],
  ['alpha', 'Level of the test', '--alpha', 'The chance of a false alarm where nothing changes: 0.05, or 5 %.'],
  ['sides', 'The test', '--one-sided', 'Two-sided: a change either way counts; one-sided: only a decline.'],
].map(([key, label, code, help]) => ({ key, label, code, help }));

// The rates of --cost, each a key of its list; the pilot's two values make
// its one item, pilot=P0@E0.
export const COST_FIELDS = [
  ['cFixed', 'The study, fixed', 'fixed', 'What the study costs whatever its size: equipment, permits, travel.'],
  ['cCapture', 'Each capture period', 'capture_period', 'What a period of capturing and marking costs, besides the animals.'],
  ['cResight', 'Each resighting period', 'resight_period', 'What a period of resighting only costs (when you capture every second period or less often).'],
  ['cMark', 'Each animal marked', 'mark', 'A ring or tag and its handling, for each animal newly marked, adult or young.'],
  ['cSighting', 'Each sighting', 'sighting', 'Each sighting or recapture of a marked animal: reading a ring, entering a record.'],
  ['cEffort', 'Each unit of capture effort', 'effort', 'A net-day, trap-night or field day in a capture period; with the pilot study below, which turns a capture probability into effort.'],
  ['cP0', 'Pilot study: capture probability reached', 'pilot P0', 'The capture probability that a pilot study reached: 0.3, or 30 %.'],
  ['cE0', 'Pilot study: effort spent', 'pilot E0', 'The units of capture effort with which the pilot reached it: 10.'],
].map(([key, label, code, help]) => ({ key, label, code, help }));

// The items of the line whose alternatives the page compares, each a
// --vary of belrovin-plan --compare.
export const COMPARE_FIELDS = [
  ['NBET', 'Capture every … periods', '1, 2, 3: capture in every period, in every second or in every third, resighting only between.'],
  ['NPER', 'Sampling periods', '8, 10: a study of 8 or of 10 periods.'],
  ['PS', 'Resighting probability', '0.5, 0.7 (or 50 %, 70 %): the chance that a marked adult alive is seen in a period.'],
].map(([name, label, help]) => ({ key: `v${name}`, name, label, help }));

// The --vary options of the alternatives typed (`typed`: the text of each
// field by its key): each value as the line holds it; none for an empty field.
export function varyArgs(typed) {
  return COMPARE_FIELDS.filter((f) => (typed[f.key] ?? '').trim() !== '').map((f) => {
    const values = typed[f.key].split(',').map((value) => lineValue(f.name, value.trim()));
    return `--vary=${f.name}=${values.join(',')}`;
  });
}

// Where a diagnostic of --compare belongs: at the alternatives of the item
// whose value it refuses (a design's item of the line, or a --vary's
// value), or 'compare'; its text whole, naming the design.
export function compareDiagnostic({ err, stop }) {
  const name = stop?.kind === 'line' && /^design \d+/.test(stop.message) ? LINE[stop.index - 1]?.name
    : stop?.kind === 'option' && stop.name === '--vary' ? /--vary (\w+)/.exec(stop.message)?.[1] : undefined;
  const field = COMPARE_FIELDS.find((f) => f.name === name);
  return { place: field ? field.key : 'compare', text: stop?.message ?? err.split('\n')[0] };
}

const COST_KEYS = {
  cFixed: 'fixed', cCapture: 'capture_period', cResight: 'resight_period', cMark: 'mark', cSighting: 'sighting', cEffort: 'effort',
};

// The example design (examples/two-age-stable.txt: the surviving young can
// replace the adults that die), its targets, no change to detect (its
// test's settings ready) and no costs.
export const DEFAULTS = {
  NPER: '8', NBET: '1', FI: '.8', PS: '.5', PRPNY: '.3', FY: '.5', PRPPC: '1',
  N1: '200', N2: '1000', NINC: '400', P1: '.1', P2: '.7', PINC: '.2', MEAN: '0', PRT: '0',
  tN: '0.03', tPHI: '0.02', tYOUNG: '0.1',
  dSurv: '', dPop: '', sdSurv: '', sdPop: '', power: '0.8', alpha: '0.05', sides: '',
  cFixed: '', cCapture: '', cResight: '', cMark: '', cSighting: '', cEffort: '', cP0: '', cE0: '',
  data: '', reps: '1000', seed: '1',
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

// The fragment of `design`: every key, but an empty one that is empty by
// default (a question not asked), which its absence gives back.
export function toFragment(design) {
  const params = new URLSearchParams();
  for (const key of KEYS) {
    const value = design[key] ?? '';
    if (value !== '' || DEFAULTS[key] !== '') params.set(key, value);
  }
  return '#' + params.toString();
}

// The fields that hold a fraction, which a person may also type as a
// percentage.
export const PERCENT_FIELDS = new Set(['FI', 'PS', 'PRPNY', 'FY', 'PRPPC', 'P1', 'P2', 'PINC', 'tN', 'tPHI', 'tYOUNG',
  'dSurv', 'dPop', 'sdSurv', 'sdPop', 'power', 'alpha', 'cP0']);

// A percentage ("80 %", "12.5%") as the fraction it stands for ("0.8",
// "0.125"), its decimal point moved in the text so that no digit changes;
// any other text as it is.
export function fromPercent(text) {
  const match = /^\s*([+-]?)(\d*)(?:\.(\d*))?\s*%\s*$/.exec(text);
  if (!match || match[2] + (match[3] ?? '') === '') return text;
  const [, sign, whole, part = ''] = match;
  const digits = whole.padStart(3, '0');
  const units = digits.slice(0, -2).replace(/^0+(?=\d)/, '');
  const fraction = (digits.slice(-2) + part).replace(/0+$/, '');
  return sign + units + (fraction ? `.${fraction}` : '');
}

// The field's value as the line holds it.
export const lineValue = (key, text) => (PERCENT_FIELDS.has(key) ? fromPercent(text) : text);

// What a number typed with a comma means to say, or null: a decimal comma
// in a field of fractions ("0,8"), a thousands separator in another
// ("1,000").
function commaHint(key, text) {
  const decimal = /^([+-]?\d*),(\d+)(\s*%)?$/.exec(text);
  if (PERCENT_FIELDS.has(key) && decimal && decimal[1] !== '') {
    return `use a decimal point: ${decimal[1]}.${decimal[2]}${decimal[3] ?? ''}`;
  }
  if (!PERCENT_FIELDS.has(key) && /^\d{1,3}(,\d{3})+$/.test(text)) {
    return `type the number without separators: ${text.replaceAll(',', '')}`;
  }
  return null;
}

// What is wrong with one field of the line before the programs see it, or
// null: each field holds one value, so that item k stays field k.
export function lineFieldProblem(field, value) {
  const text = value.trim();
  if (text === '') return field.name === 'PRT' ? null : `${field.label} needs a value`;
  const hint = commaHint(field.name, text);
  if (hint) return hint;
  if (/[\s,/*]/.test(text)) return 'type one number: a blank, comma, slash or * here would shift the values after it';
  if (field.name === 'NPER' && !/^[0-9]/.test(text)) return 'type a whole number of periods, as 8';
  return null;
}

// What is wrong with a field that makes an item of an option's list (a
// target, a change, a cost) before the programs see it, or null: one
// number, so that the field stays one item.
export function listFieldProblem(key, value) {
  const text = value.trim();
  return commaHint(key, text)
    ?? (/[,=@\s]/.test(text) ? `type one number, as ${PERCENT_FIELDS.has(key) ? '0.1 or 10 %' : '5000'}` : null);
}

// A program's diagnostic of an item of the line as its field shows it:
// without the item's place on the line, which the field shows.
export const atField = (text) => text.replace(/^bad value for item \d+ of the parameter line: /, '')
  .replace(/^\w+, item \d+ \(\w+\) of the parameter line, is /, 'the value is ');

// The adults to catch in a capture period at N and P as the tables write
// them: P × N in decimal, exactly, and the whole animals, rounded up.
export function adultsToCatch(N, P) {
  const decimal = (text) => /^(\d+)(?:\.(\d+))?$/.exec(text);
  const [n, p] = [decimal(N), decimal(P)];
  if (!n || !p) {
    const product = Number(N) * Number(P);
    return { product: String(product), whole: Math.ceil(product) };
  }
  const places = (n[2] ?? '').length + (p[2] ?? '').length;
  const digits = BigInt(n[1] + (n[2] ?? '')) * BigInt(p[1] + (p[2] ?? ''));
  const scale = 10n ** BigInt(places);
  const text = digits.toString().padStart(places + 1, '0');
  const fraction = text.slice(text.length - places).replace(/0+$/, '');
  return {
    product: text.slice(0, text.length - places) + (fraction ? `.${fraction}` : ''),
    whole: Number((digits + scale - 1n) / scale),
  };
}

// A fraction as the percentage it stands for ("0.05" as "5", ".125" as
// "12.5"), its decimal point moved in the text; null for any other text.
export function toPercent(text) {
  const match = /^\s*\+?(\d*)(?:\.(\d*))?\s*$/.exec(text);
  if (!match || match[1] + (match[2] ?? '') === '') return null;
  const [, whole, part = ''] = match;
  const digits = (whole + part.padEnd(2, '0').slice(0, 2)).replace(/^0+(?=\d)/, '');
  const rest = part.slice(2).replace(/0+$/, '');
  return digits + (rest ? `.${rest}` : '');
}

// A cost of a table for the reader: whole units of the user's currency with
// a thousands separator ("57,784"), no sign of a currency.
export function money(text) {
  const number = Number(text);
  return text === 'NA' || text === '' || !Number.isFinite(number) ? 'NA' : Math.round(number).toLocaleString('en');
}

// A power of a table for the reader: a percentage to one decimal, cut (not
// rounded) so that it never shows a power that is not reached ("79.9 %"
// for 0.7996); 'none' where the table has none.
export function powerText(text) {
  const number = Number(text);
  return text === 'NA' || text === '' || Number.isNaN(number) ? 'none' : `${Math.floor(number * 1000) / 10} %`;
}

// A CV or count of a table for the reader: 3 significant digits.
export function shortNumber(text) {
  const number = Number(text);
  return text === 'NA' || text === '' || Number.isNaN(number) ? 'NA' : String(Number(number.toPrecision(3)));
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

// The change of a fall typed as a share: "0.1" falls to "-0.1", "-0.1" (a
// rise) is "0.1"; its digits kept.
const fallChange = (text) => (text.startsWith('-') ? text.slice(1) : `-${text.replace(/^\+/, '')}`);

// Whether the design asks for the power to detect a change: a trend given.
export const asksPower = (design) => design.dSurv.trim() !== '' || design.dPop.trim() !== '';

// --power and the options of its test, from the change fields: none when
// no trend is given, but a variation given is passed, which the program
// refuses without its trend.
export function powerArgs(design) {
  const value = (key) => design[key].trim();
  const trends = [['survival', 'dSurv'], ['population', 'dPop']].filter(([, key]) => value(key) !== '')
    .map(([name, key]) => `${name}=${fallChange(value(key))}`);
  const args = trends.length ? [`--power=${trends.join(',')}`] : [];
  for (const [option, key] of [['--process-sd', 'sdSurv'], ['--process-sd-population', 'sdPop']]) {
    if (value(key) !== '') args.push(`${option}=${value(key)}`);
  }
  if (trends.length && value('alpha') !== '') args.push(`--alpha=${value('alpha')}`);
  if (trends.length && design.sides === 'one') args.push('--one-sided');
  return args;
}

// The power target's item of the --target list, or '' (no trend, or no
// power wanted).
export const powerTarget = (design) => (asksPower(design) && design.power.trim() !== '' ? `power=${design.power.trim()}` : '');

// --cost and its list from the filled rates and pilot, or none.
export function costArgs(design) {
  const value = (key) => design[key].trim();
  const items = Object.entries(COST_KEYS).filter(([key]) => value(key) !== '').map(([key, name]) => `${name}=${value(key)}`);
  if (value('cP0') !== '' || value('cE0') !== '') items.push(`pilot=${value('cP0')}@${value('cE0')}`);
  return items.length ? [`--cost=${items.join(',')}`] : [];
}

// The settings of the simulation check and of the change's test, by the
// option that takes them.
const OPTION_FIELDS = {
  '--simulate': 'reps', '--seed': 'seed', '--process-sd': 'sdSurv', '--process-sd-population': 'sdPop', '--alpha': 'alpha',
  '--one-sided': 'sides',
};

// The field of an item of --power's or --cost's list that a diagnostic
// quotes: the first key= in its text ("bad cost mark=x: ..."); the pilot's
// by the value it names.
const LIST_ITEM_FIELDS = {
  survival: 'dSurv', population: 'dPop', ...Object.fromEntries(Object.entries(COST_KEYS).map(([key, name]) => [name, key])),
};

function listItemField(message) {
  const key = /\b([a-z_]+)=/.exec(message)?.[1];
  if (key === 'pilot') return / E0 /.test(message) ? 'cE0' : 'cP0';
  return LIST_ITEM_FIELDS[key] ?? 'general';
}

// Where the stop of a run belongs, by the item it concerns: a field of the
// line, a target field, the data box, a setting of the check, or 'general'.
function placeOfStop(stop) {
  switch (stop?.kind) {
    case 'line': return LINE[stop.index - 1]?.name ?? 'general';
    case 'collected-periods': case 'adult-row': case 'adult-releases': case 'young-row': case 'young-releases':
      return 'data';
    case 'target': return stop.name === 'power' ? 'power' : TARGETS.find((t) => t.name === stop.name)?.key ?? 'general';
    case 'option':
      return stop.name === '--power' || stop.name === '--cost' ? listItemField(stop.message) : OPTION_FIELDS[stop.name] ?? 'general';
    default: return 'general';
  }
}

// A run's diagnostic: its place and its text, the stop's message, or where
// no stop ended the run (its output failed), the first line of what the
// program wrote.
export function placeDiagnostic({ err, stop }) {
  const text = stop?.message ?? err.split('\n')[0];
  return { place: placeOfStop(stop), text: stop?.kind === 'line' ? atField(text) : text };
}
