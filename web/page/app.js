// The page: the design form, its address, and the results of the worker.
// Text from the address, the data box or the core is only ever set as text
// (textContent, value, attributes), never parsed as markup into the page.
import {
  LINE, TARGETS, DEFAULTS, fromFragment, toFragment, lineFieldProblem, targetProblem,
  inputText, targetList, placeDiagnostic,
} from './design.js';

const $ = (id) => document.getElementById(id);

function make(tag, properties = {}, ...children) {
  const node = document.createElement(tag);
  Object.assign(node, properties);
  node.append(...children);
  return node;
}

const VERDICT_WORDS = { ok: 'ok', caution: 'caution', poor: 'poor', unsure: 'unsure', no_population: 'no population' };
const VERDICT_COLOURS = { ok: '#1e7b34', caution: '#b86e00', poor: '#c0152f', unsure: '#5b4fb8', no_population: '#6b7178' };

function light(verdict, why) {
  const span = make('span', { className: `light ${verdict}`, textContent: VERDICT_WORDS[verdict] ?? verdict });
  if (why) span.title = why;
  return span;
}

// --- The form --------------------------------------------------------------

const GROUPS = {
  study: ['NPER', 'NBET', 'FI', 'PS'], young: ['PRPNY', 'FY', 'PRPPC'],
  'grid-n': ['N1', 'N2', 'NINC'], 'grid-p': ['P1', 'P2', 'PINC'], output: ['MEAN', 'PRT'],
};

function fieldBox(key, label, code, help, parent, before = null) {
  const input = make('input', { id: `f-${key}`, name: key, autocomplete: 'off', spellcheck: false });
  input.setAttribute('inputmode', 'decimal');
  input.setAttribute('aria-describedby', `h-${key} e-${key}`);
  const labelNode = make('label', { htmlFor: `f-${key}`, title: help }, label, make('span', { className: 'code', textContent: code }));
  const box = make('div', { className: 'field' }, labelNode, input,
    make('p', { className: 'help', id: `h-${key}`, textContent: help }),
    make('p', { className: 'error', id: `e-${key}` }));
  box.querySelector('.error').setAttribute('aria-live', 'polite');
  parent.insertBefore(box, before);
}

for (const [group, names] of Object.entries(GROUPS)) {
  const parent = $(group);
  const before = parent.querySelector('.grid-list');
  for (const name of names) {
    const field = LINE.find((f) => f.name === name);
    fieldBox(name, field.label, `${name}, item ${field.item}`, field.help, parent, before);
  }
}
for (const t of TARGETS) fieldBox(t.key, t.label, `${t.name}=`, t.help, $('targets'));

const DESIGN_KEYS = [...LINE.map((f) => f.name), ...TARGETS.map((t) => t.key), 'data'];

function readFields() {
  const design = {};
  for (const key of Object.keys(DEFAULTS)) design[key] = $(`f-${key}`).value;
  return design;
}

function writeFields(design) {
  for (const key of Object.keys(DEFAULTS)) $(`f-${key}`).value = design[key];
}

function showError(place, text) {
  const box = $(`e-${place}`) ?? $('e-general');
  box.textContent = text;
  $(`f-${place}`)?.setAttribute('aria-invalid', 'true');
}

function clearErrors(keys) {
  for (const key of keys) {
    $(`e-${key}`).textContent = '';
    $(`f-${key}`)?.removeAttribute('aria-invalid');
  }
}

// --- The address -------------------------------------------------------------

let editedField = null; // the field of the edit under way: its changes share one history entry
let pushNext = false;
let shownFragment = '';

function keepAddress(design) {
  const fragment = toFragment(design);
  if (fragment === location.hash) return;
  if (pushNext) history.pushState(null, '', fragment);
  else history.replaceState(null, '', fragment);
  pushNext = false;
  shownFragment = location.hash;
}

function noteEdit(event) {
  if (event.target.name !== editedField) {
    editedField = event.target.name;
    pushNext = true;
  }
}

function loadAddress() {
  if (location.hash === shownFragment) return;
  shownFragment = location.hash;
  writeFields(location.hash.length > 1 ? fromFragment(location.hash) : { ...DEFAULTS });
  editedField = null;
  evaluate();
}

// --- The design worker ---------------------------------------------------------

let worker = null;
let started = false; // the worker's core has loaded
let jobId = 0;
let busy = null; // the design job the worker is answering
let pending = null;
let sentAt = 0;
let current = null; // the design whose results are shown: {input, targets, fragment, svg}
let generation = 0;

function startWorker() {
  worker = new Worker('worker.js');
  started = false;
  worker.onmessage = onAnswer;
  worker.onerror = (event) => {
    event.preventDefault();
    workerFailed(event.message || 'unknown error');
  };
}

function post(job) {
  busy = job;
  sentAt = performance.now();
  worker.postMessage(job);
}

// The core failed (a trap or an exception): a new worker takes over, given
// the shown design again (once) so that its table and report pages answer;
// the failed design stays unanswered. A core that cannot start is not
// retried.
function workerFailed(message) {
  worker.terminate();
  const failed = busy;
  busy = null;
  if (!started) {
    document.body.dataset.state = 'error';
    setStatus(`The calculator could not start (${message}). Reload the page to try again.`);
    return;
  }
  startWorker();
  document.body.dataset.restarts = String(Number(document.body.dataset.restarts ?? 0) + 1);
  const next = pending ?? (current && failed?.id !== 0 && {
    type: 'design', id: 0, input: current.input, targets: current.targets, view: viewSpec(),
    page: Number($('page-select').value) || 1,
  });
  pending = null;
  if (next) post(next);
  if (failed?.id === jobId) {
    document.body.dataset.state = 'error';
    setStatus(`The calculator failed on this design (${message}) and has been restarted; change the design to try again.${
      current ? ' The results below are for the last design it answered.' : ''}`);
    finish(performance.now() - sentAt);
  }
}

function onAnswer({ data }) {
  if (data.type === 'ready') {
    started = true;
  } else if (data.type === 'failed') {
    workerFailed(data.message);
  } else if (data.type === 'design') {
    const answered = busy;
    busy = null;
    if (pending) {
      const job = pending;
      pending = null;
      post(job);
      return; // superseded
    }
    if (data.id === jobId) showDesign(data, answered);
  } else if (data.type === 'view' && data.id === viewId) {
    showView(data);
  } else if (data.type === 'page' && data.id === pageId) {
    showPage(data);
  }
}

function evaluate() {
  const design = readFields();
  clearErrors([...DESIGN_KEYS, 'general']);
  let bad = false;
  for (const field of LINE) {
    const problem = lineFieldProblem(field, design[field.name]);
    if (problem) {
      showError(field.name, problem);
      bad = true;
    }
  }
  const design2 = { ...design };
  for (const t of TARGETS) {
    const problem = targetProblem(design[t.key]);
    if (problem) {
      showError(t.key, problem);
      design2[t.key] = '';
    }
  }
  stopCheck('the design changed: run the check again for the new one');
  if (bad) {
    setStatus('The design has a problem: see the marked field. The results below are for the last design that could be read.');
    jobId += 1; // an answer under way is of an older design
    pending = null;
    finish(0);
    return;
  }
  const job = {
    type: 'design', id: ++jobId, input: inputText(design), targets: targetList(design2), view: viewSpec(),
    page: Number($('page-select').value) || 1, fragment: location.hash,
  };
  setStatus('Computing…');
  if (busy) pending = job;
  else post(job);
}

function setStatus(text) {
  $('status').textContent = text;
}

let csvUrl = null;
let reportUrl = null;
let chartUrl = null;
let verdicts = null; // simulation verdicts by N,P,estimate,period

function blobUrl(old, blob) {
  if (old) URL.revokeObjectURL(old);
  return URL.createObjectURL(blob);
}

// The notes of a run that succeeded (belrovin-plan: note: …), as one text.
const notes = (err) => err.trimEnd().split('\n').filter((line) => /^belrovin(-plan)?: note: /.test(line))
  .map((line) => `Note: ${line.replace(/^belrovin(-plan)?: note: /, '')}`).join('\n');

function showDesign(result, job) {
  const answered = performance.now() - sentAt;
  if (result.status === 2) {
    const { place, text } = placeDiagnostic(result);
    showError(place, text);
    setStatus('The design cannot be read: see the marked field. The results below are for the last design that could be read.');
    finish(answered);
    return;
  }
  current = { input: job.input, targets: job.targets, fragment: job.fragment, svg: result.svg };
  if (result.status === 1) showError('general', placeDiagnostic(result).text);
  $('design-note').textContent = result.status === 0 ? notes(result.err) : '';
  $('list-N').textContent = `N: ${result.grid.N.join(', ')}`;
  $('list-P').textContent = `P: ${result.grid.P.join(', ')}`;
  csvUrl = blobUrl(csvUrl, result.csv);
  $('csv-download').href = csvUrl;
  showChart(result.svg);
  showTarget(result.target);
  showReport(result.report);
  fillFilters(result.grid);
  showView(result.view);
  finish(answered, result);
}

const count = (n, one, many = `${one}s`) => `${n} ${n === 1 ? one : many}`;

function finish(answered, result) {
  generation += 1;
  document.body.dataset.generation = String(generation);
  document.body.dataset.answerMs = answered.toFixed(1);
  if (result) {
    document.body.dataset.readyMs ??= performance.now().toFixed(0);
    document.body.dataset.state = 'ready';
    setStatus(result.status === 1 ? 'The model check stopped the table: see the message in the design.'
      : `Up to date: ${count(result.grid.N.length, 'population size')}, ${count(result.grid.P.length, 'capture probability', 'capture probabilities')}, ${count(result.grid.blocks, 'block')}.`);
  }
}

// --- The chart -----------------------------------------------------------------

function showChart(svg, note = '') {
  $('chart-note').textContent = svg ? note : 'No chart: the model check stopped the table of this design.';
  if (chartUrl) URL.revokeObjectURL(chartUrl);
  chartUrl = svg ? URL.createObjectURL(new Blob([svg], { type: 'image/svg+xml' })) : null;
  for (const node of [$('chart-image'), $('chart-download')]) {
    if (chartUrl) node[node.tagName === 'IMG' ? 'src' : 'href'] = chartUrl;
    else node.removeAttribute(node.tagName === 'IMG' ? 'src' : 'href');
  }
  $('chart-legend').hidden = !verdicts;
}

// The simulated diamonds of the core's chart filled by the verdict that
// each carries.
function colourDiamonds(svg) {
  const doc = new DOMParser().parseFromString(svg, 'image/svg+xml');
  for (const mark of doc.querySelectorAll('.simulated[data-verdict]')) {
    mark.setAttribute('fill', VERDICT_COLOURS[mark.getAttribute('data-verdict')] ?? 'none');
    mark.setAttribute('fill-opacity', '0.85');
  }
  return new XMLSerializer().serializeToString(doc);
}

for (const verdict of Object.keys(VERDICT_WORDS)) $('chart-legend').append(make('li', {}, light(verdict)));

// --- The target answer -------------------------------------------------------------

const TARGET_HEADINGS = {
  N: 'N', P: 'P', adults_caught: 'Adults to catch per capture period (P × N)', reached: 'Targets reached',
  adult_survival: 'CV adult survival', young_survival: 'CV young survival', population_size: 'CV population size',
};

function cvText(text) {
  const number = Number(text);
  return text === 'NA' || Number.isNaN(number) ? 'NA' : number.toPrecision(4);
}

function showTarget(target) {
  const head = $('target-table').tHead;
  const body = $('target-table').tBodies[0];
  head.replaceChildren();
  body.replaceChildren();
  if (target.status !== 0) {
    const { place, text } = placeDiagnostic(target);
    showError(place, text);
  }
  if (!target.out) {
    $('target-note').textContent = target.status !== 0 ? 'No answer: see the marked target.' : 'Name a CV wanted in the design to ask the target question.';
    return;
  }
  $('target-note').textContent = '';
  const [header, ...lines] = target.out.trimEnd().split('\n');
  const names = header.split(',');
  head.append(make('tr', {}, ...names.map((name) => make('th', { scope: 'col', textContent: TARGET_HEADINGS[name] ?? name }))));
  for (const line of lines) {
    const cells = line.split(',');
    const tr = make('tr');
    cells.forEach((text, i) => {
      const name = names[i];
      const shown = name === 'reached' ? (text === 'TRUE' ? 'yes' : 'no: best at P = 1')
        : /survival|population_size/.test(name) ? cvText(text) : text;
      const td = make('td', { textContent: shown, title: text });
      td.dataset.value = text;
      tr.append(td);
    });
    body.append(tr);
  }
}

// --- The table ---------------------------------------------------------------------

const TABLE_COLUMNS = ['N', 'P', 'estimate', 'period', 'value', 'min_MJ'];
const ROW_LIMIT = 300;
let viewId = 0;
let sort = { column: -1, descending: false };

function fillSelect(select, values, everyWord) {
  const chosen = select.value;
  select.replaceChildren(make('option', { value: '', textContent: everyWord }),
    ...values.map((v) => make('option', { value: v, textContent: v })));
  select.value = values.includes(chosen) ? chosen : '';
}

function fillFilters(grid) {
  fillSelect($('filter-estimate'), grid.estimate, 'every one');
  fillSelect($('filter-N'), grid.N, 'every N');
  fillSelect($('filter-P'), grid.P, 'every P');
}

function viewSpec() {
  const filter = {
    estimate: $('filter-estimate').value, period: $('filter-period').value,
    N: $('filter-N').value, P: $('filter-P').value,
  };
  return { filter, sort, limit: ROW_LIMIT };
}

function requestView() {
  worker.postMessage({ type: 'view', id: ++viewId, ...viewSpec() });
}

function tableHeader() {
  const row = make('tr');
  TABLE_COLUMNS.forEach((name, column) => {
    const button = make('button', { type: 'button', textContent: name });
    button.addEventListener('click', () => {
      sort = { column, descending: sort.column === column ? !sort.descending : false };
      requestView();
    });
    const th = make('th', { scope: 'col', className: column === 2 || column === 3 ? 'text' : '' }, button);
    th.setAttribute('aria-sort', sort.column !== column ? 'none' : sort.descending ? 'descending' : 'ascending');
    row.append(th);
  });
  if (verdicts) row.append(make('th', { scope: 'col', className: 'text', textContent: 'check' }));
  return row;
}

function showView(data) {
  const table = $('cv-table');
  table.tHead.replaceChildren(tableHeader());
  const rows = data.rows.map((cells) => {
    const tr = make('tr', {}, ...cells.map((text, i) => make('td', { textContent: text, className: i === 2 || i === 3 ? 'text' : '' })));
    if (verdicts) {
      const found = verdicts.get(cells.slice(0, 4).join(','));
      tr.append(make('td', { className: 'text' }, found ? light(found.verdict, found.why) : ''));
    }
    return tr;
  });
  table.tBodies[0].replaceChildren(...rows);
  $('table-note').textContent = data.total > data.rows.length
    ? `Showing the first ${data.rows.length} of ${data.total} rows: narrow them with the filters, or download the whole table.`
    : `${data.total} rows.`;
}

for (const id of ['filter-estimate', 'filter-period', 'filter-N', 'filter-P']) {
  $(id).addEventListener('change', () => requestView());
}

// --- The report ------------------------------------------------------------------------

let pageId = 0;
let pageCount = 0;

function showReport(report) {
  reportUrl = blobUrl(reportUrl, report.whole);
  $('report-download').href = reportUrl;
  $('report-note').textContent = report.err ? placeDiagnostic(report).text : '';
  pageCount = report.titles.length;
  $('page-select').replaceChildren(...report.titles.map((title, i) => make('option', { value: String(i + 1), textContent: title })));
  pageId += 1; // an older page answer is of the older design
  showPage(report);
}

function showPage({ shown, text }) {
  $('page-select').value = String(shown);
  $('report-page').textContent = text;
  $('report-page').dataset.page = String(shown);
  $('page-prev').disabled = shown <= 1;
  $('page-next').disabled = shown >= pageCount;
}

function askPage(index) {
  if (index < 1 || index > pageCount) return;
  worker.postMessage({ type: 'page', id: ++pageId, page: index });
}

$('page-select').addEventListener('change', () => askPage(Number($('page-select').value)));
$('page-prev').addEventListener('click', () => askPage(Number($('page-select').value) - 1));
$('page-next').addEventListener('click', () => askPage(Number($('page-select').value) + 1));
// --- The simulation check ---------------------------------------------------------------

let checker = null;
let checking = null; // the run under way: {fragment}
let simUrl = null;

function newChecker() {
  checker = new Worker('worker.js');
  checker.onmessage = onCheck;
  checker.onerror = (event) => {
    event.preventDefault();
    checkFailed(event.message || 'unknown error');
  };
}

// The core failed: the next check starts a new worker.
function checkFailed(message) {
  checker.terminate();
  checker = null;
  if (!checking) return;
  checking = null;
  setCheckState('failed', `The check stopped: the calculator failed (${message}) and has been restarted. Run the check again.`);
}

function setCheckState(state, text) {
  document.body.dataset.check = state;
  $('sim-state').textContent = text;
  $('sim-run').disabled = state === 'running';
  $('sim-cancel').disabled = state !== 'running';
}

function runCheck() {
  if (!current) return;
  clearErrors(['reps', 'seed']);
  const reps = $('f-reps').value.trim();
  const seed = $('f-seed').value.trim();
  if (!checker) newChecker();
  checking = { fragment: current.fragment, started: performance.now() };
  $('sim-progress').value = 0;
  setCheckState('running', 'Starting…');
  checker.postMessage({ type: 'simulate', input: current.input, reps, seed });
}

function stopCheck(reason) {
  if (checking) {
    checker.terminate();
    newChecker();
    checking = null;
    setCheckState('cancelled', `Cancelled: ${reason}.`);
  }
  if (verdicts && reason.startsWith('the design')) {
    verdicts = null;
    $('sim-table').tHead.replaceChildren();
    $('sim-table').tBodies[0].replaceChildren();
    $('sim-download').hidden = true;
    setCheckState('idle', 'Not run for this design yet.');
  }
}

// The check's rows by column name; no cell holds a comma.
function readCheck(csv) {
  const [header, ...lines] = csv.trimEnd().split('\n');
  const names = header.split(',');
  return lines.map((line) => {
    const cells = line.split(',');
    return Object.fromEntries(names.map((name, i) => [name, cells[i]]));
  });
}

function onCheck({ data }) {
  if (data.type === 'failed') checkFailed(data.message);
  if (!checking) return;
  if (data.type === 'progress') {
    const progress = $('sim-progress');
    progress.max = data.total;
    progress.value = data.done;
    document.body.dataset.checkDone = String(data.done);
    setCheckState('running', `${data.done.toLocaleString('en')} of ${data.total.toLocaleString('en')} replicates`);
    return;
  }
  if (data.type !== 'simulated') return;
  const seconds = (performance.now() - checking.started) / 1000;
  checking = null;
  if (data.status !== 0) {
    const { place, text } = placeDiagnostic(data);
    const setting = place === 'reps' || place === 'seed';
    if (setting) showError(place, text);
    setCheckState('failed', setting ? 'The check did not run: see the marked setting.' : `The check did not run: ${text}`);
    return;
  }
  const rows = readCheck(data.out);
  verdicts = new Map(rows.map((r) => [[r.N, r.P, r.estimate, r.period].join(','), r]));
  showCheckTable(rows);
  simUrl = blobUrl(simUrl, new Blob([data.out], { type: 'text/csv' }));
  $('sim-download').href = simUrl;
  $('sim-download').hidden = false;
  const total = Number($('sim-progress').max);
  document.body.dataset.checkRate = String(total / seconds);
  setCheckState('done', `Done: ${total.toLocaleString('en')} replicates in ${seconds.toFixed(1)} s.`);
  showChart(data.svg ? colourDiamonds(data.svg) : current.svg, 'Diamonds: the simulated CVs, filled by verdict.');
  requestView();
}

function showCheckTable(rows) {
  const names = ['N', 'P', 'estimate', 'analytic_cv', 'simulated_cv', 'verdict', 'why'];
  const overall = rows.filter((r) => r.period === 'mean' || r.period === 'product');
  $('sim-table').tHead.replaceChildren(make('tr', {}, ...names.map((n) => make('th', { scope: 'col', textContent: n.replace('_', ' ') }))));
  $('sim-table').tBodies[0].replaceChildren(...overall.slice(0, ROW_LIMIT).map((r) => make('tr', {},
    make('td', { textContent: r.N }), make('td', { textContent: r.P }),
    make('td', { className: 'text', textContent: r.estimate }),
    make('td', { textContent: cvText(r.analytic_cv) }), make('td', { textContent: cvText(r.simulated_cv) }),
    make('td', { className: 'text' }, light(r.verdict)), make('td', { className: 'text', textContent: r.why }))));
}

$('sim-run').addEventListener('click', runCheck);
$('sim-cancel').addEventListener('click', () => {
  const done = $('sim-progress').value;
  stopCheck(`after ${done.toLocaleString('en')} of ${Number($('sim-progress').max).toLocaleString('en')} replicates`);
});

// --- Wiring -------------------------------------------------------------------------------

let timer = 0;
$('design').addEventListener('input', (event) => {
  noteEdit(event);
  clearTimeout(timer);
  timer = setTimeout(() => {
    keepAddress(readFields());
    evaluate();
  }, 150);
});
for (const id of ['f-reps', 'f-seed']) {
  $(id).addEventListener('input', (event) => {
    noteEdit(event);
    keepAddress(readFields());
  });
}
document.addEventListener('change', () => { editedField = null; });
$('design').addEventListener('submit', (event) => event.preventDefault());
$('reset').addEventListener('click', () => {
  writeFields({ ...DEFAULTS });
  pushNext = true;
  keepAddress(readFields());
  evaluate();
});
window.addEventListener('popstate', loadAddress);
window.addEventListener('hashchange', loadAddress);
for (const link of document.querySelectorAll('[data-goto]')) {
  link.addEventListener('click', (event) => {
    event.preventDefault();
    const target = $(link.dataset.goto);
    target.scrollIntoView();
    target.querySelector('input, select, button, pre')?.focus({ preventScroll: true });
  });
}

setCheckState('idle', 'Not run yet.');
startWorker();
if (location.hash.length <= 1) history.replaceState(null, '', toFragment(DEFAULTS));
loadAddress();
