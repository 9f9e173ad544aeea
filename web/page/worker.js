// The page's worker: runs the WebAssembly core off the main thread. It
// answers a design with its table, chart, target answer and report, keeps
// the table to answer filtered and sorted views of it, runs a simulation
// (of a whole design or a part of one) with its progress, and draws the
// chart of simulated points; it compares designs.
'use strict';
importScripts('belrovin-core.js');

let core = null;
const started = createBelrovin().then((module) => {
  core = module;
});

// The chart the last run wrote, or '' (the file is removed, so that a run
// that writes none leaves none).
function takeChart(path) {
  if (!core.FS.analyzePath(path).exists) return '';
  const svg = core.FS.readFile(path, { encoding: 'utf8' });
  core.FS.unlink(path);
  return svg;
}

// The table: rows of [N, P, estimate, period, value, min_MJ] as text, with
// numbers beside them for sorting.
let table = [];
const COLUMNS = ['N', 'P', 'estimate', 'period', 'value', 'min_MJ'];

function readTable(csv) {
  const lines = csv.split('\n');
  const rows = [];
  for (let i = 1; i < lines.length; i++) {
    if (lines[i] === '') continue;
    const cells = lines[i].split(',');
    rows.push({ cells, order: rows.length });
  }
  return rows;
}

function sortKey(cells, column) {
  const text = cells[column];
  if (column === 2) return text;
  if (column === 3) return text === 'mean' || text === 'product' ? -1 : Number(text);
  const number = Number(text);
  return Number.isNaN(number) ? Infinity : number; // NA last
}

function distinct(column) {
  return [...new Set(table.map((row) => row.cells[column]))];
}

function view({ filter, sort, limit }) {
  let rows = table.filter((row) => COLUMNS.every((name, column) =>
    !filter[name] || (filter[name] === 'overall' ? row.cells[column] === 'mean' || row.cells[column] === 'product'
      : row.cells[column] === filter[name])));
  if (sort && sort.column >= 0) {
    const direction = sort.descending ? -1 : 1;
    rows = rows.slice().sort((a, b) => {
      const x = sortKey(a.cells, sort.column);
      const y = sortKey(b.cells, sort.column);
      return (x < y ? -1 : x > y ? 1 : a.order - b.order) * direction;
    });
  }
  return { total: rows.length, rows: rows.slice(0, limit).map((row) => row.cells) };
}

// A part's name for the reader: the description, or the page's number and N.
const pageTitle = ({ N }, index) => (N === null ? 'Description' : `${index}: N = ${N}`);

let pages = []; // the parts of the last report: the description, then the pages

// The group of `groups` that a run's stop concerns: the one holding its
// option, or for the power target the change's; none for any other stop.
const groupOf = (stop, groups) => (stop?.kind === 'target' && stop.name === 'power' ? 'power'
  : stop?.kind === 'option' ? Object.keys(groups).find((name) => groups[name].some((arg) => arg.split('=')[0] === stop.name))
    : undefined);

// The design's table, its target answer with the chart, and its report.
// `groups` are the options of the change to detect and of the costs, each
// a list of arguments (--NAME=VALUE, or --NAME); `targets` is the --target
// list of the CVs, `powerTarget` the power's item ('' for none), which goes
// with the change's group. A group that the program refuses is left out of
// every run, its diagnostic among `refused`. With CV targets and the power
// target, the answers to each alone say which sets the P (`alone`).
function answerDesign({ id, input, targets, powerTarget, groups: asked, view: wanted, page }) {
  const begun = performance.now();
  const groups = { ...asked };
  const refused = [];
  let csv, options, power, list, target;
  for (;;) {
    options = Object.values(groups).flat();
    power = groups.power.length ? powerTarget : '';
    list = [targets, power].filter(Boolean).join(',');
    csv = core.plan(options, input);
    target = { status: 0, out: '', err: '' };
    if (csv.status !== 2 && list) target = core.plan(['--svg', 'chart.svg', `--target=${list}`, ...options], input);
    const run = csv.status === 2 ? csv : target;
    const group = run.status === 2 && groupOf(run.stop, groups);
    if (!group) break;
    refused.push({ err: run.err, stop: run.stop });
    groups[group] = [];
  }
  if (csv.status === 2) {
    table = [];
    return { type: 'design', id, status: 2, err: csv.err, stop: csv.stop, refused };
  }
  table = readTable(csv.out);
  let alone = null;
  if (target.status === 0 && targets && power) {
    const [cvs, powers] = [targets, power].map((only) => core.plan([`--target=${only}`, ...options], input).out);
    alone = { cvs, power: powers };
  }
  const answered = list !== '' && target.status !== 2;
  const chartArgs = answered ? [`--target=${list}`, ...options] : options;
  if (!answered) core.plan(['--svg', 'chart.svg', ...options], input);
  const svg = takeChart('chart.svg');
  const printed = core.report(input);
  pages = printed.parts;
  const shown = Math.max(1, Math.min(page, pages.length));
  return {
    type: 'design', id, status: csv.status, err: csv.err, stop: csv.stop, refused, groups, svg, target, alone,
    chartArgs, chartTargets: answered ? list : '',
    csv: new Blob([csv.out], { type: 'text/csv' }),
    report: {
      status: printed.status, err: printed.err, stop: printed.stop,
      whole: new Blob([printed.out], { type: 'text/plain' }),
      titles: pages.map(pageTitle), shown, text: pages[shown - 1]?.text ?? '',
    },
    grid: {
      N: distinct(0), P: distinct(1), estimate: distinct(2),
      blocks: table.filter((row) => row.cells[2] === 'adult_survival' && /^(mean|product)$/.test(row.cells[3]))
        .map((row) => row.cells.slice(0, 2)),
    },
    view: view(wanted),
    // the whole-study rows and the trends' powers, for the chart
    curves: table.filter((row) => /^(mean|product|trend)$/.test(row.cells[3])).map((row) => row.cells),
    ms: performance.now() - begun,
  };
}

// belrovin-plan --compare on `input` with `args` (its --vary, targets and
// costs), and its chart.
function compare({ id, input, args }) {
  const run = core.plan(['--compare', '--svg', 'compare.svg', ...args], input);
  return { type: 'compare', id, status: run.status, out: run.out, err: run.err, stop: run.stop, svg: takeChart('compare.svg') };
}

// belrovin-plan --simulate on `input`, with `options` before it.
function simulate({ input, reps, seed, options = [] }) {
  let last = 0;
  core.onProgress = (done, total) => {
    const now = performance.now();
    if (done === total || now - last > 40) {
      last = now;
      postMessage({ type: 'progress', done, total });
    }
  };
  const result = core.plan([...options, '--simulate', reps, '--seed', seed], input);
  delete core.onProgress;
  return { type: 'simulated', ...result };
}

// Every job is answered: a failure of the core (a trap or an exception) as
// 'failed', after which the page starts a new worker, since the core's state
// can no longer be trusted.
function answer(data) {
  if (data.type === 'design') return answerDesign(data);
  if (data.type === 'view') return { type: 'view', id: data.id, ...view(data) };
  if (data.type === 'page') return { type: 'page', id: data.id, shown: data.page, text: pages[data.page - 1]?.text ?? '' };
  if (data.type === 'compare') return compare(data);
  if (data.type === 'chart') return { type: 'chart', ...core.chart(data.input, data.args, data.answers, data.points) };
  return simulate(data);
}

const failure = (error) => ({ type: 'failed', message: `${error?.name ?? 'Error'}: ${error?.message ?? error}` });

started.then(() => postMessage({ type: 'ready' }), (error) => postMessage(failure(error)));

onmessage = async ({ data }) => {
  await started.catch(() => {});
  if (!core) return;
  try {
    postMessage(answer(data));
  } catch (error) {
    postMessage(failure(error));
  }
};
