// The page's worker: runs the WebAssembly core off the main thread. It
// answers a design with its table, chart, target answer and report, keeps
// the table to answer filtered and sorted views of it, and runs the
// simulation check with its progress.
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

// belrovin's output cut into the banner (help and prompt), the description,
// and one piece per page title; the pieces join to the whole output.
function reportPages(out) {
  const prompt = out.match(/^.*MEAN:\n/m);
  const start = prompt ? prompt.index + prompt[0].length : 0;
  const cuts = [0, start];
  const title = /^[01] {20}PROGRAM BELROVIN/gm;
  title.lastIndex = start;
  for (let m; (m = title.exec(out));) if (m.index > start) cuts.push(m.index);
  cuts.push(out.length);
  const pieces = [];
  for (let i = 0; i + 1 < cuts.length; i++) pieces.push(out.slice(cuts[i], cuts[i + 1]));
  return pieces;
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

// A page's name for the reader: the description, or the page's number and N.
function pageTitle(text, index) {
  if (index === 1) return 'Description';
  const n = text.match(/N \(ADULT POPULATION SIZE\) \.+ *(\S+)/);
  return `${index - 1}${n ? `: N = ${n[1].replace(/\.$/, '')}` : ''}`;
}

let pages = [];

function answerDesign({ id, input, targets, view: wanted, page }) {
  const begun = performance.now();
  const csv = core.plan([], input);
  if (csv.status === 2) {
    table = [];
    return { type: 'design', id, status: 2, err: csv.err };
  }
  table = readTable(csv.out);
  let target = { status: 0, out: '', err: '' };
  let svg = '';
  if (targets) {
    target = core.plan(['--svg', 'chart.svg', `--target=${targets}`], input);
    svg = takeChart('chart.svg');
  }
  if (!targets || target.status === 2) {
    core.plan(['--svg', 'chart.svg'], input);
    svg = takeChart('chart.svg');
  }
  const printed = core.report(input);
  pages = reportPages(printed.out);
  const shown = Math.max(1, Math.min(page, pages.length - 1));
  return {
    type: 'design', id, status: csv.status, err: csv.err, svg, target,
    csv: new Blob([csv.out], { type: 'text/csv' }),
    report: {
      status: printed.status, err: printed.err, whole: new Blob(pages, { type: 'text/plain' }),
      titles: pages.map(pageTitle).slice(1), shown, text: pages[shown] ?? '',
    },
    grid: {
      N: distinct(0), P: distinct(1), estimate: distinct(2),
      blocks: table.filter((row) => row.cells[2] === 'adult_survival' && /^(mean|product)$/.test(row.cells[3])).length,
    },
    view: view(wanted),
    ms: performance.now() - begun,
  };
}

function simulate({ input, reps, seed }) {
  let last = 0;
  core.onProgress = (done, total) => {
    const now = performance.now();
    if (done === total || now - last > 40) {
      last = now;
      postMessage({ type: 'progress', done, total });
    }
  };
  const result = core.plan(['--simulate', reps, '--seed', seed, '--svg', 'check.svg'], input);
  delete core.onProgress;
  return { type: 'simulated', ...result, svg: takeChart('check.svg') };
}

// Every job is answered: a failure of the core (a trap or an exception) as
// 'failed', after which the page starts a new worker, since the core's state
// can no longer be trusted.
function answer(data) {
  if (data.type === 'design') return answerDesign(data);
  if (data.type === 'view') return { type: 'view', id: data.id, ...view(data) };
  if (data.type === 'page') return { type: 'page', id: data.id, shown: data.page, text: pages[data.page] ?? '' };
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
