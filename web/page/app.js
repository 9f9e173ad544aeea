// The page: the design form, its address, and the results of the worker.
// Text from the address, the data box or the core is only ever set as text
// (textContent, value, attributes), never parsed as markup into the page.
import {
  LINE, TARGETS, POWER_FIELDS, COST_FIELDS, DEFAULTS, fromFragment, toFragment, lineFieldProblem, listFieldProblem, lineValue,
  PERCENT_FIELDS, inputText, targetList, powerArgs, powerTarget, costArgs, asksPower, placeDiagnostic, narrowedInput, joinTables,
  adultsToCatch, shortNumber, money, powerText, toPercent, COMPARE_FIELDS, varyArgs, compareDiagnostic,
} from './design.js';
import { chartValues, drawChart } from './chart.js';

const $ = (id) => document.getElementById(id);

function make(tag, properties = {}, ...children) {
  const node = document.createElement(tag);
  Object.assign(node, properties);
  node.append(...children);
  return node;
}

const VERDICT_WORDS = { ok: 'ok', caution: 'caution', poor: 'poor', unsure: 'unsure', no_population: 'no population' };

function light(verdict, why) {
  const span = make('span', { className: `light ${verdict}`, textContent: VERDICT_WORDS[verdict] ?? verdict });
  if (why) span.title = why;
  return span;
}

// --- The form --------------------------------------------------------------

const GROUPS = {
  study: ['NPER', 'NBET', 'PS'], survival: ['FI', 'PRPNY', 'FY', 'PRPPC'],
  'grid-n': ['N1', 'N2', 'NINC'], 'grid-p': ['P1', 'P2', 'PINC'], output: ['MEAN', 'PRT'],
};

// A field with its label in words, the programs' name for it in small
// print, its help and its error; a text field, or a choice of `options`
// ([value, words] each).
function fieldBox(key, label, code, help, parent, before = null, options = null) {
  const input = options
    ? make('select', { id: `f-${key}`, name: key }, ...options.map(([value, words]) => make('option', { value, textContent: words })))
    : make('input', { id: `f-${key}`, name: key, autocomplete: 'off', spellcheck: false });
  if (!options) input.setAttribute('inputmode', 'decimal');
  input.setAttribute('aria-describedby', `h-${key} e-${key}`);
  const labelNode = make('label', { htmlFor: `f-${key}` }, `${label} `, make('span', { className: 'code', textContent: `(${code})` }));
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
    fieldBox(name, field.label, name, field.help, parent, before);
  }
}
for (const t of TARGETS) fieldBox(t.key, t.label, t.name, t.help, $('targets'));
const SIDES = [['', 'either way'], ['one', 'a decline only']];
for (const f of POWER_FIELDS) fieldBox(f.key, f.label, f.code, f.help, $('power'), null, f.key === 'sides' ? SIDES : null);
for (const f of COST_FIELDS) fieldBox(f.key, f.label, f.code, f.help, $('cost'));
for (const f of COMPARE_FIELDS) fieldBox(f.key, f.label, f.name, f.help, $('compare-items'));

// The fields of the questions beyond the precision: each makes an item of
// an option's list, as a target does.
const QUESTION_FIELDS = [...POWER_FIELDS, ...COST_FIELDS];
const DESIGN_KEYS = [...LINE.map((f) => f.name), ...TARGETS.map((t) => t.key), ...QUESTION_FIELDS.map((f) => f.key), 'data'];

let heldYoungTarget = ''; // the young target that no young emptied

// The design as the line holds it: percentages as fractions.
function readFields() {
  const design = {};
  for (const key of Object.keys(DEFAULTS)) design[key] = lineValue(key, $(`f-${key}`).value);
  return design;
}

// With no young (none per adult: the one-age model) the young target is
// empty and disabled; it comes back with the young.

function youngRule() {
  const target = $('f-tYOUNG');
  const young = lineValue('PRPNY', $('f-PRPNY').value).trim();
  const none = young !== '' && Number(young) === 0;
  if (none && !target.disabled) {
    heldYoungTarget = target.value;
    target.value = '';
  } else if (!none && target.disabled && target.value === '') {
    target.value = heldYoungTarget;
  }
  target.disabled = none;
  $('h-tYOUNG').textContent = none ? 'Not asked: the study marks no young (young per adult is 0).'
    : TARGETS.find((t) => t.key === 'tYOUNG').help;
}

function writeFields(design) {
  for (const key of Object.keys(DEFAULTS)) $(`f-${key}`).value = design[key];
  heldYoungTarget = '';
}

// The variation of the population in words as it is typed; whether each
// question beyond the precision is asked, for the printed plan.
function questionRule() {
  const design = readFields();
  const sd = design.sdPop.trim();
  const percent = toPercent(sd);
  $('h-sdPop').textContent = percent === null ? POWER_FIELDS.find((f) => f.key === 'sdPop').help
    : `${sd}: the population strays about ${percent} % from its trend from year to year.`;
  $('power').dataset.asked = String(asksPower(design));
  $('cost').dataset.asked = String(costArgs(design).length > 0);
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
  youngRule();
  questionRule();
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
// The design whose results are shown: its fields, input, targets (those of
// its chart), fragment, status, chart and blocks ([N, P] in the grid's order).
let current = null;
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
    type: 'design', id: 0, input: current.input, targets: current.targets, powerTarget: current.powerTarget,
    groups: current.groups, view: viewSpec(),
    page: Number($('page-select').value) || 1,
  });
  pending = null;
  if (next) post(next);
  if (comparing) {
    comparing = 0;
    setCompareState('failed', `The comparison stopped: the calculator failed (${message}) and has been restarted. Compare again.`);
  }
  if (failed?.id === jobId) {
    markStale(failed.design);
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
  } else if (data.type === 'compare' && data.id === compareId) {
    showComparison(data);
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
  // a field that cannot be an item of its list: its target, or its group
  // of options, is left out
  const design2 = { ...design };
  const refused = new Set();
  for (const key of [...TARGETS.map((t) => t.key), ...QUESTION_FIELDS.map((f) => f.key)]) {
    const problem = listFieldProblem(key, design[key]);
    if (problem) {
      showError(key, problem);
      design2[key] = '';
      refused.add(key);
    }
  }
  const groups = {
    power: POWER_FIELDS.some((f) => refused.has(f.key)) ? [] : powerArgs(design),
    cost: COST_FIELDS.some((f) => refused.has(f.key)) ? [] : costArgs(design),
  };
  stopCheck('the design changed: run the check again for the new one');
  dropComparison();
  $('line-text').textContent = inputText(design).split('\n')[0];
  if (bad) {
    setStatus('The design has a problem: see the marked field. The results below are for the last design that could be read.');
    markStale(design);
    jobId += 1; // an answer under way is of an older design
    pending = null;
    finish(0);
    return;
  }
  const job = {
    type: 'design', id: ++jobId, design, input: inputText(design), targets: targetList(design2), powerTarget: powerTarget(design),
    groups, view: viewSpec(), page: Number($('page-select').value) || 1, fragment: location.hash,
  };
  setStatus('Computing…');
  if (busy) pending = job;
  else post(job);
}

function setStatus(text) {
  $('status').textContent = text;
}

// The results dimmed while the design typed cannot be read (null: it can),
// with a line naming the values that they were computed with.
function markStale(design) {
  const stale = Boolean(design && current);
  document.body.classList.toggle('stale', stale);
  $('stale-note').hidden = !stale;
  if (!stale) return;
  const named = [...LINE.map((f) => [f.name, f.label]), ...TARGETS.map((t) => [t.key, `${t.label} CV wanted`]),
    ...QUESTION_FIELDS.map((f) => [f.key, f.label]), ['data', 'Collected data']];
  const changed = named.filter(([key]) => design[key] !== current.design[key])
    .map(([key, label]) => (key === 'data' ? 'other collected data' : `${label} ${current.design[key].trim() || 'empty'}`));
  $('stale-note').textContent = `Not yet your design: these results are for the last one that could be read${
    changed.length ? `, with ${changed.join(', ')}` : ''}. Correct the marked field to update them.`;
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
  for (const refused of result.refused) {
    const { place, text } = placeDiagnostic(refused);
    showError(place, text);
  }
  if (result.status === 2) {
    const { place, text } = placeDiagnostic(result);
    showError(place, text);
    setStatus('The design cannot be read: see the marked field. The results below are for the last design that could be read.');
    markStale(job.design);
    finish(answered);
    return;
  }
  markStale(null);
  current = {
    design: job.design, input: job.input, targets: job.targets, powerTarget: job.powerTarget, groups: result.groups,
    chartArgs: result.chartArgs, chartTargets: result.chartTargets, target: result.target, alone: result.alone, fragment: job.fragment, status: result.status, svg: result.svg,
    blocks: result.grid.blocks, curves: result.curves,
  };
  if (result.status === 1) showError('general', modelCheckText(result));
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

// The model check's stop, with what to change.
const modelCheckText = (run) => `${placeDiagnostic(run).text}. To go on: resight between captures (capture every 1 or more periods), or consider capture probabilities below the P named.`;

const count = (n, one, many = `${one}s`) => `${n} ${n === 1 ? one : many}`;

function finish(answered, result) {
  generation += 1;
  document.body.dataset.generation = String(generation);
  document.body.dataset.answerMs = answered.toFixed(1);
  if (result) {
    if (!document.body.dataset.readyMs) {
      document.body.dataset.readyMs = performance.now().toFixed(0);
      startCheckers();
    }
    document.body.dataset.state = 'ready';
    setStatus(result.status === 1 ? 'The model check stopped the table: see the message in the design.'
      : `Up to date: ${count(result.grid.N.length, 'population size')}, ${count(result.grid.P.length, 'capture probability', 'capture probabilities')}, ${count(result.grid.blocks.length, 'combination')} of N and P.`);
  }
}

// --- The chart -----------------------------------------------------------------

// The page's chart of the shown design and what its simulations found; the
// download is belrovin-plan's chart, `svg`.
function showChart(svg, note = '') {
  $('chart-note').textContent = svg ? note
    : 'No chart for this design: the model check stopped it, since a period would expect more marked animals than it releases (see the message in your study).';
  if (chartUrl) URL.revokeObjectURL(chartUrl);
  chartUrl = svg ? URL.createObjectURL(new Blob([svg], { type: 'image/svg+xml' })) : null;
  if (chartUrl) $('chart-download').href = chartUrl;
  else $('chart-download').removeAttribute('href');
  const test = current.groups.power.some((arg) => arg.startsWith('--power=')) ? powerTest(current.design) : '';
  $('chart-title').textContent = test ? 'CVs and power against capture probability' : 'CVs against capture probability';
  drawChart($('chart-box'), chartValues({
    rows: svg ? current.curves : [], targets: current.chartTargets, analytic: targetRows(),
    simulatedAnswers: simulatedAnswer?.rows, checks: [...(verdicts?.values() ?? []), ...(simulatedAnswer?.checks ?? [])], test,
  }));
}

// The test of a trend that `design` asks for, in words.
const powerTest = (design) => `Power to detect each trend: ${design.sides === 'one' ? 'a one-sided test against a decline'
  : 'a two-sided test'} at level ${design.alpha.trim() || '0.05'}.`;

// --- The answer ---------------------------------------------------------------------

const TARGET_HEADINGS = {
  N: 'Population size N', P: 'Capture probability P', adults_caught: 'Adults to catch per capture period (P × N)',
  reached: 'Reached', adult_survival: 'CV of adult survival', young_survival: 'CV of young survival',
  population_size: 'CV of population size', power_survival_trend: 'Power: survival trend',
  power_population_trend: 'Power: population trend', cost: 'Expected cost',
};

// A cell of the target table for the reader, by its column.
function targetCell(name, text, cells) {
  if (name === 'reached') return text === 'TRUE' ? 'yes' : 'no: best at P = 1';
  if (name === 'adults_caught') return adultsToCatch(cells[0], cells[1]).product;
  if (name === 'cost') return money(text);
  if (name.startsWith('power_')) return powerText(text);
  return /survival|population_size/.test(name) ? shortNumber(text) : text;
}

// The CVs at the analytic answer of each N; the answer itself.
function showTarget(target) {
  const head = $('target-table').tHead;
  const body = $('target-table').tBodies[0];
  head.replaceChildren();
  body.replaceChildren();
  if (target.status === 1) showError('general', modelCheckText(target));
  if (target.status === 2) {
    const { place, text } = placeDiagnostic(target);
    showError(place, text);
  }
  $('target-note').textContent = target.out ? ''
    : target.status !== 0 ? 'No answer: see the marked field of the precision or the power you need.'
      : 'Fill in the precision you need, or a change to detect with the power wanted (in your study), to get an answer.';
  $('target').hidden = !target.out;
  if (target.out) {
    const [header, ...lines] = target.out.trimEnd().split('\n');
    const names = header.split(',');
    head.append(make('tr', {}, ...names.map((name) => make('th', { scope: 'col', textContent: TARGET_HEADINGS[name] ?? name }))));
    for (const line of lines) {
      const tr = make('tr');
      const cells = line.split(',');
      cells.forEach((text, i) => {
        const td = make('td', { textContent: targetCell(names[i], text, cells) });
        td.dataset.value = text;
        tr.append(td);
      });
      body.append(tr);
    }
  }
  showAnswer();
}

// One cell of the answer, with its column's name for the stacked layout.
function answerCell(label, ...content) {
  const td = make('td', {}, ...content);
  td.dataset.label = label;
  return td;
}

// The capture probability and the adults to catch of an answer found (or
// not, up to P = 1), with what sets it (`said`).
function answerCells(N, P, reached, where, said = '') {
  const why = said ? [make('span', { className: 'why', textContent: said })] : [];
  if (!reached) {
    return [answerCell(`P${where}`, 'not reached, even at P = 1', ...why), answerCell(`Adults to catch${where}`, '—')];
  }
  const { product, whole } = adultsToCatch(N, P);
  return [answerCell(`P${where}`, P, ...why),
    answerCell(`Adults to catch${where}`, make('strong', { textContent: String(whole) }),
      make('span', { className: 'why', textContent: product === String(whole) ? `P × N = ${product}` : `P × N = ${product}, so ${whole}` }))];
}

const TRENDS = { power_survival_trend: 'survival trend', power_population_trend: 'population trend' };

// The powers of a target table's row, each trend's in words: "80.2 %
// (population trend)"; with `prefix` 'simulated_', those in simulation.
const powersOf = (row, prefix = '') => Object.keys(TRENDS).filter((name) => `${prefix}${name}` in row)
  .map((name) => `${powerText(row[`${prefix}${name}`])} (${TRENDS[name]})`).join(', ');

// What sets the answer's P at N where both the precision and a power are
// wanted, from the answer to each alone; where none reaches them, which
// falls short.
function settingOf(row) {
  const alone = (table) => readCheck(table).find((r) => r.N === row.N);
  const [cvs, power] = [alone(current.alone.cvs), alone(current.alone.power)];
  if (row.reached !== 'TRUE') {
    if (cvs.reached !== 'TRUE' && power.reached !== 'TRUE') return 'neither the precision nor the power is reached';
    if (cvs.reached !== 'TRUE') return `the power is reached from P = ${power.P}, the precision at no P`;
    if (power.reached !== 'TRUE') return `the precision is reached from P = ${cvs.P}, the power at no P`;
    return `the precision (from P = ${cvs.P}) and the power (from P = ${power.P}) are never reached together`;
  }
  if (row.P === cvs.P && row.P === power.P) return 'the precision and the power need the same P';
  if (row.P === power.P) return `set by the power; the precision alone needs P = ${cvs.P}`;
  if (row.P === cvs.P) return `set by the precision; the power alone needs P = ${power.P}`;
  return `the precision and the power together; alone, the precision needs P = ${cvs.P}, the power P = ${power.P}`;
}

// Why an answer to the power alone is not reached, in words.
const powerShort = (row) => `no P gives the power wanted: catching every adult (P = 1) gives ${powersOf(row)}`;

// A cost cell: the expected cost, or why there is none.
const costCell = (label, text) => answerCell(label, money(text),
  ...(text === 'NA' ? [make('span', { className: 'why', textContent: 'P = 1 takes endless capture effort' })] : []));

// Whether the shown answer asks for a power.
const powerWanted = () => current.chartTargets.split(',').some((item) => item.startsWith('power='));

// For each N, the analytic answer with the power there and its cost, and,
// once the search has run, the answer in simulation with the power and the
// cost there and the light of the check there.
function showAnswer() {
  const rows = targetRows();
  $('target-sim').hidden = rows.length === 0;
  $('answer-box').hidden = rows.length === 0;
  const simulated = new Map((simulatedAnswer?.rows ?? []).map((row) => [row.N, row]));
  const [powers, costs] = [rows.some((row) => powersOf(row) !== ''), rows.some((row) => 'cost' in row)];
  const headings = ['Population size N', 'Capture probability P', 'Adults to catch per capture period',
    ...(powers ? ['Power to detect the change there'] : []), ...(costs ? ['Expected cost of the study'] : []),
    ...(simulated.size ? ['P in simulation', 'Adults to catch, in simulation', ...(powers ? ['Power in simulation'] : []),
      ...(costs ? ['Expected cost, in simulation'] : []), 'Check of the CVs there'] : [])];
  $('answer-table').tHead.replaceChildren(make('tr', {}, ...headings.map((h) => make('th', { scope: 'col', textContent: h }))));
  $('answer-table').tBodies[0].replaceChildren(...rows.map((row) => {
    const reached = row.reached === 'TRUE';
    const said = current.alone ? settingOf(row) : !reached && powerWanted() && !current.targets ? powerShort(row) : '';
    const tr = make('tr', {}, answerCell('Population size N', row.N), ...answerCells(row.N, row.P, reached, '', said));
    if (powers) tr.append(answerCell('Power there', reached ? powersOf(row) : `${powersOf(row)}, at P = 1`));
    if (costs) tr.append(costCell('Expected cost', row.cost));
    const sim = simulated.get(row.N);
    if (sim) {
      tr.append(...answerCells(row.N, sim.simulated_P, sim.simulated_reached === 'TRUE', ', in simulation'),
        ...(powers ? [answerCell('Power in simulation', powersOf(sim, 'simulated_'))] : []),
        ...(costs ? [costCell('Expected cost, in simulation', sim.simulated_cost)] : []),
        answerCell('Check there', light(sim.verdict, sim.why),
          make('details', { className: 'why' }, make('summary', { textContent: 'why' }), words(sim.why))));
    }
    tr.dataset.n = row.N;
    return tr;
  }));
  fitAnswer();
}

// The answer as a card for each N where its table does not fit its width
// (always on a phone's): each value named, nothing scrolled sideways.
let answerWidth = 0;
function fitAnswer() {
  const box = $('answer-box');
  const table = $('answer-table');
  answerWidth = box.clientWidth;
  table.classList.remove('cards');
  table.classList.toggle('cards', answerWidth < 580 || box.scrollWidth > answerWidth);
}
new ResizeObserver(() => {
  if ($('answer-box').clientWidth !== answerWidth) fitAnswer();
}).observe($('answer-box'));

// --- Comparing designs ---------------------------------------------------------------

let compareId = 0;
let comparing = 0; // the comparison under way
let compared = null; // the shown design it compares alternatives of
let compareUrls = [];

function setCompareState(state, text) {
  document.body.dataset.compare = state;
  $('compare-state').textContent = text;
  $('compare-run').disabled = state === 'running';
}

// The comparison of an older design is not shown.
function dropComparison() {
  if (!document.body.dataset.compare || document.body.dataset.compare === 'idle') return;
  compareId += 1;
  comparing = 0;
  clearErrors([...COMPARE_FIELDS.map((f) => f.key), 'compare']);
  showCompareResult(null);
  setCompareState('idle', 'Your study changed: compare the designs again.');
}

// The alternatives with the shown design's targets and costs, to the
// worker; what is missing, in words.
function runComparison() {
  clearErrors([...COMPARE_FIELDS.map((f) => f.key), 'compare']);
  showCompareResult(null);
  const typed = Object.fromEntries(COMPARE_FIELDS.map((f) => [f.key, $(`f-${f.key}`).value]));
  const vary = varyArgs(typed);
  const missing = [
    ...(current?.chartTargets ? [] : ['the precision you need or a change to detect with the power wanted']),
    ...(current?.groups.cost.length ? [] : ['your costs (What will it cost?)']),
    ...(vary.length ? [] : ['alternatives for at least one item above']),
  ];
  if (missing.length) {
    setCompareState('missing', `To compare designs, give ${missing.join(', and ')}.`);
    return;
  }
  comparing = ++compareId;
  compared = current;
  setCompareState('running', 'Comparing…');
  worker.postMessage({
    type: 'compare', id: compareId, input: current.input,
    args: [...vary, `--target=${current.chartTargets}`, ...current.groups.power, ...current.groups.cost],
  });
}

// A design's varied items in words.
function designWords(row, items) {
  return items.map((name) => {
    const value = row[name];
    if (name === 'NBET') return value === '0' ? 'capture only' : value === '1' ? 'capture every period' : `capture every ${value} periods`;
    if (name === 'NPER') return `${value} periods`;
    if (name === 'PS') return `resighting ${value}`;
    return `${LINE.find((f) => f.name === name)?.label ?? name} ${value}`;
  }).join(', ');
}

const CV_WORDS = { adult_survival: 'adult survival', young_survival: 'young survival', population_size: 'population size' };

// One design at one N: its P, adults to catch, CVs, powers and cost, and
// whether it is the cheapest or beaten.
function designCard(row, items) {
  const reached = row.reached === 'TRUE';
  const card = make('li', { className: row.cheapest === 'TRUE' ? 'cheapest' : row.dominated === 'TRUE' ? 'beaten' : '' },
    make('p', {}, make('strong', { textContent: `Design ${row.design}` }), `: ${designWords(row, items)}`));
  const { whole } = adultsToCatch(row.N, row.P);
  card.append(make('p', { textContent: reached ? `P = ${row.P}: ${whole} adults to catch per capture period` : 'Targets not met, even at P = 1' }));
  const cvs = Object.keys(CV_WORDS).filter((name) => name in row).map((name) => `${CV_WORDS[name]} ${shortNumber(row[name])}`);
  const powers = powersOf(row);
  card.append(make('p', { className: 'why', textContent: [cvs.length ? `CV of ${cvs.join(', ')}` : '', powers ? `power ${powers}` : '']
    .filter(Boolean).join('; ') + (reached ? '' : ', at P = 1') }));
  card.append(make('p', { textContent: `Expected cost ${money(row.cost)}` }));
  if (row.cheapest === 'TRUE') card.append(make('p', { className: 'mark', textContent: 'Cheapest that meets the targets' }));
  if (row.dominated === 'TRUE') {
    card.append(make('p', { className: 'mark', textContent: 'Beaten: another design that meets the targets costs no more and is at least as precise' }));
  }
  Object.assign(card.dataset, { n: row.N, design: row.design, cheapest: row.cheapest, dominated: row.dominated });
  return card;
}

function showCompareResult(rows, items = []) {
  for (const url of compareUrls) URL.revokeObjectURL(url);
  compareUrls = [];
  $('compare-download').hidden = true;
  $('compare-chart').hidden = true;
  if (!rows) {
    $('compare-result').replaceChildren();
    return;
  }
  const sizes = [...new Set(rows.map((row) => row.N))];
  $('compare-result').replaceChildren(...sizes.map((N) => {
    const here = rows.filter((row) => row.N === N);
    const cheapest = here.filter((row) => row.cheapest === 'TRUE').map((row) => `design ${row.design}, ${money(row.cost)}`);
    return make('div', { className: 'compare-n' },
      make('h3', { textContent: `N = ${N} adults` }),
      make('p', { textContent: cheapest.length ? `Cheapest that meets the targets: ${cheapest.join('; ')}.` : 'No design meets the targets at this size.' }),
      make('ol', { className: 'designs' }, ...here.map((row) => designCard(row, items))));
  }));
}

// A comparison answered; one of a design answered since is not shown.
function showComparison(run) {
  if (compared !== current) {
    dropComparison();
    return;
  }
  comparing = 0;
  if (run.status !== 0) {
    const { place, text } = compareDiagnostic(run);
    showError(place, text);
    setCompareState('failed', 'The designs could not be compared: see the message at the alternatives.');
    return;
  }
  const [header] = run.out.split('\n');
  const names = header.split(',');
  const items = names.slice(names.indexOf('design') + 1, names.indexOf('P'));
  const rows = readCheck(run.out);
  showCompareResult(rows, items);
  for (const [link, text, type] of [['compare-download', run.out, 'text/csv'], ['compare-chart', run.svg, 'image/svg+xml']]) {
    if (!text) continue;
    const url = URL.createObjectURL(new Blob([text], { type }));
    compareUrls.push(url);
    $(link).href = url;
    $(link).hidden = false;
  }
  const designs = new Set(rows.map((row) => row.design)).size;
  setCompareState('done', `Compared ${count(designs, 'design')} at ${count(new Set(rows.map((row) => row.N)).size, 'population size')}.`);
}

$('compare-form').addEventListener('submit', (event) => {
  event.preventDefault();
  runComparison();
});

// --- The table ---------------------------------------------------------------------

// The table's columns as the CSV names them, and for the reader.
const TABLE_COLUMNS = ['N', 'P', 'estimate', 'period', 'value', 'min_MJ'];
const COLUMN_WORDS = ['N', 'P', 'Estimate', 'Period', 'CV (expected marked: animals; power; cost)', 'Fewest marked seen (min_MJ)'];
const words = (name) => name.replaceAll('_', ' ');
const ROW_LIMIT = 300;
let viewId = 0;
let sort = { column: -1, descending: false };

function fillSelect(select, values, everyWord) {
  const chosen = select.value;
  select.replaceChildren(make('option', { value: '', textContent: everyWord }),
    ...values.map((v) => make('option', { value: v, textContent: words(v) })));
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
    const button = make('button', { type: 'button', textContent: COLUMN_WORDS[column] });
    button.dataset.column = String(column);
    button.addEventListener('click', () => {
      sort = { column, descending: sort.column === column ? !sort.descending : false };
      requestView();
    });
    const th = make('th', { scope: 'col', className: column === 2 || column === 3 ? 'text' : '' }, button);
    th.setAttribute('aria-sort', sort.column !== column ? 'none' : sort.descending ? 'descending' : 'ascending');
    row.append(th);
  });
  if (verdicts) row.append(make('th', { scope: 'col', className: 'text', textContent: 'Simulation check' }));
  return row;
}

// A cell of the table (of the row `cells`) for the reader: names in words,
// numbers to 3 significant digits, a cost in whole units.
const cellText = (text, column, cells) => (column === 2 ? words(text)
  : column === 4 && cells[2] === 'expected_cost' ? money(text) : column >= 4 ? shortNumber(text) : text);

function showView(data) {
  const table = $('cv-table');
  // the header is made anew: the focus stays on the column's button
  const focused = table.tHead.contains(document.activeElement) ? document.activeElement.dataset.column : null;
  table.tHead.replaceChildren(tableHeader());
  if (focused !== null) table.tHead.querySelector(`[data-column="${focused}"]`).focus();
  const rows = data.rows.map((cells) => {
    const tr = make('tr', {}, ...cells.map((text, i) => make('td', { textContent: cellText(text, i, cells), className: i === 2 || i === 3 ? 'text' : '' })));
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
// --- The simulation check and the target answer in simulation ---------------------------

// Workers that share a simulation, one for each hardware thread the browser
// reports, at most 4. A block's rows depend on the seed, the replicates, the
// design and the block's N and P alone, and the answer in simulation for N
// on N alone, so each block (or N) runs apart on the line narrowed to it,
// and the parts in the grid's order give the table of one run on the whole
// design.
const CHECK_WORKERS = Math.max(1, Math.min(4, navigator.hardwareConcurrency || 1));
let checkers = []; // started once the page is ready and after a cancel; ended by a failure
let checking = null; // the simulation under way
let simUrl = null;
let simulatedAnswer = null; // the target answer in simulation: its rows, and those of the check at each P

// The two simulations: the check of every block, and the target answer's.
// Each has its controls, and its state in the body's data-KIND.
const KINDS = {
  check: { run: 'sim-run', cancel: 'sim-cancel', progress: 'sim-progress', state: 'sim-state', what: 'The check' },
  targetCheck: { run: 'target-run', cancel: 'target-cancel', progress: 'target-progress', state: 'target-state', what: 'The search' },
};

function startCheckers() {
  checkers = Array.from({ length: CHECK_WORKERS }, () => {
    const checker = new Worker('worker.js');
    checker.onmessage = ({ data }) => onCheck(checker, data);
    checker.onerror = (event) => {
      event.preventDefault();
      checkFailed(event.message || 'unknown error');
    };
    return checker;
  });
}

function stopCheckers() {
  for (const checker of checkers) checker.terminate();
  checkers = [];
}

// The core failed: the next simulation starts new workers.
function checkFailed(message) {
  stopCheckers();
  if (!checking) return;
  const { kind } = checking;
  checking = null;
  setCheckState(kind, 'failed', `${KINDS[kind].what} stopped: the calculator failed (${message}) and has been restarted. Run ${KINDS[kind].what.toLowerCase()} again.`);
}

// A simulation's state, its controls enabled to suit; the focus moves from
// a button that this disables to the other of the pair (Run, Cancel).
function setCheckState(kind, state, text) {
  document.body.dataset[kind] = state;
  $(KINDS[kind].state).textContent = text;
  const focused = document.activeElement;
  for (const other of Object.values(KINDS)) $(other.run).disabled = state === 'running';
  $(KINDS[kind].cancel).disabled = state !== 'running';
  for (const { run, cancel } of Object.values(KINDS)) {
    if (focused === $(run) && $(run).disabled) $(cancel).focus();
    if (focused === $(cancel) && $(cancel).disabled) $(run).focus();
  }
}

// The answer rows of the target question shown; empty for none.
const targetRows = () => (current?.target.out ? readCheck(current.target.out) : []);

// Runs `inputs` on the workers, each with `options`; `done(tables)` takes
// their outputs in order.
function simulate(kind, inputs, options, done, started = performance.now()) {
  if (!current) return;
  clearErrors(['reps', 'seed']);
  if (checking) stopCheck('another simulation started');
  if (checkers.length === 0) startCheckers();
  checking = {
    kind, inputs, options, done, tables: [], next: 0, finished: 0, each: 0, running: new Map(),
    reps: $('f-reps').value.trim(), seed: $('f-seed').value.trim(), started,
  };
  $(KINDS[kind].progress).value = 0;
  setCheckState(kind, 'running', 'Starting…');
  for (const checker of checkers.slice(0, inputs.length)) handOut(checker);
}

function runCheck() {
  // A design whose table the model check stopped runs whole, for the program's stop.
  const inputs = current.status === 0
    ? current.blocks.map(([N, P]) => narrowedInput(current.design, N, P)) : [current.input];
  simulate('check', inputs, [], checkDone);
}

// The search for the answer in simulation, with the powers and the costs
// there.
function runTargetCheck() {
  if (!current?.target.out) return;
  const inputs = targetRows().map((row) => narrowedInput(current.design, row.N));
  simulate('targetCheck', inputs, current.chartArgs, targetSearchDone);
}

// The next part of the simulation to a free worker.
function handOut(checker) {
  const index = checking.next++;
  checking.running.set(checker, { index, done: 0 });
  checker.postMessage({
    type: 'simulate', input: checking.inputs[index], options: checking.options, reps: checking.reps, seed: checking.seed,
  });
}

function stopCheck(reason) {
  if (checking) {
    stopCheckers();
    startCheckers();
    setCheckState(checking.kind, 'cancelled', `Cancelled: ${reason}.`);
    checking = null;
  }
  if (reason.startsWith('the design')) {
    if (verdicts) {
      verdicts = null;
      $('sim-table').tHead.replaceChildren();
      $('sim-table').tBodies[0].replaceChildren();
      $('sim-download').hidden = true;
      setCheckState('check', 'idle', 'Not run for this design yet.');
    }
    if (simulatedAnswer) setCheckState('targetCheck', 'idle', 'Not run for this design yet.');
    simulatedAnswer = null;
    showAnswer();
  }
}

// A table's rows by column name; no cell holds a comma.
function readCheck(csv) {
  const [header, ...lines] = csv.trimEnd().split('\n');
  const names = header.split(',');
  return lines.map((line) => {
    const cells = line.split(',');
    return Object.fromEntries(names.map((name, i) => [name, cells[i]]));
  });
}

// The replicates done, summed over the workers; every part has as many to do.
function showProgress() {
  let done = checking.finished * checking.each;
  for (const run of checking.running.values()) done += run.done;
  const total = checking.each * checking.inputs.length;
  const progress = $(KINDS[checking.kind].progress);
  progress.max = total;
  progress.value = done;
  document.body.dataset.checkDone = String(done);
  const of = checking.kind === 'check' ? 'of' : 'of at most';  // a search ends where it finds its answer
  setCheckState(checking.kind, 'running', `${done.toLocaleString('en')} ${of} ${total.toLocaleString('en')} replicates`);
}

function onCheck(checker, data) {
  if (data.type === 'failed') checkFailed(data.message);
  if (!checking) return;
  if (data.type === 'chart') {
    showCheckChart(data);
    return;
  }
  const run = checking.running.get(checker);
  if (data.type === 'progress') {
    run.done = data.done;
    checking.each = data.total;
    showProgress();
    return;
  }
  if (data.type !== 'simulated') return;
  if (data.status !== 0) {
    stopCheckers();
    const { kind } = checking;
    checking = null;
    const { place, text } = placeDiagnostic(data);
    const setting = place === 'reps' || place === 'seed';
    if (setting) showError(place, text);
    setCheckState(kind, 'failed', `${KINDS[kind].what} did not run: ${setting ? 'see the marked setting.' : text}`);
    return;
  }
  checking.tables[run.index] = data.out;
  checking.finished += 1;
  checking.running.delete(checker);
  if (checking.next < checking.inputs.length) handOut(checker);
  else if (checking.running.size === 0) finishCheck(checker);
}

// The simulation's table in, to its `done`, which may start another; the
// chart asked of `checker`.
function finishCheck(checker) {
  const { kind, done, tables, started } = checking;
  const seconds = (performance.now() - started) / 1000;
  const total = checking.each * checking.inputs.length;
  document.body.dataset[`${kind}Rate`] = String(total / seconds);
  checking = null;
  done(joinTables(tables), started);
  if (checking) return;
  // A search's replicates are known only as a bound: its time alone.
  const said = kind === 'check' ? `Done: ${total.toLocaleString('en')} replicates in ${seconds.toFixed(1)} s.`
    : `Done in ${seconds.toFixed(1)} s.`;
  checking = { kind, said };
  checker.postMessage({ type: 'chart', input: current.input, args: current.chartArgs, ...chartMarks() });
}

function checkDone(out) {
  const rows = readCheck(out);
  verdicts = new Map(rows.map((r) => [[r.N, r.P, r.estimate, r.period].join(','), r]));
  showCheckTable(rows);
  simUrl = blobUrl(simUrl, new Blob([out], { type: 'text/csv' }));
  $('sim-download').href = simUrl;
  $('sim-download').hidden = false;
}

// The answers in simulation in; then the check at each, for its lights and
// the chart's diamonds.
function targetSearchDone(out, started) {
  const rows = readCheck(out);
  simulate('targetCheck', rows.map((row) => narrowedInput(current.design, row.N, row.simulated_P)), [], (checks) => {
    simulatedAnswer = { rows, checks: readCheck(checks) };
    showAnswer();
  }, started);
}

const ESTIMANDS = ['adult_survival', 'young_survival', 'population_size'];
const VERDICT_CODES = ['ok', 'caution', 'poor', 'no_population', 'unsure'];

// What the chart marks besides the analytic answers, as belrovin-plan draws
// them: for each N the answer in simulation, and the simulated mean CVs of
// the check and of the answers in simulation.
function chartMarks() {
  const answers = (simulatedAnswer?.rows ?? []).filter((row) => row.simulated_reached === 'TRUE')
    .map((row) => [Number(row.N), Number(row.simulated_P)]);
  const rows = [...(verdicts?.values() ?? []), ...(simulatedAnswer?.checks ?? [])];
  const points = rows.filter((r) => r.period === 'mean' || r.period === 'product').map((r) => [
    Number(r.N), Number(r.P), ESTIMANDS.indexOf(r.estimate), Number(r.simulated_cv), VERDICT_CODES.indexOf(r.verdict)]);
  return { answers, points };
}

function showCheckChart(chart) {
  const { kind, said } = checking;
  checking = null;
  showChart(chart.status === 0 ? chart.out : current.svg,
    'Diamonds: the simulated CVs, filled by verdict; triangles the analytic answers, squares those in simulation.');
  setCheckState(kind, 'done', said);
  if (kind === 'check') requestView();
}

function showCheckTable(rows) {
  const names = ['N', 'P', 'Estimate', 'Analytic CV', 'Simulated CV', 'Verdict', 'Why'];
  const overall = rows.filter((r) => r.period === 'mean' || r.period === 'product');
  $('sim-table').tHead.replaceChildren(make('tr', {}, ...names.map((n) => make('th', { scope: 'col', textContent: n }))));
  $('sim-table').tBodies[0].replaceChildren(...overall.slice(0, ROW_LIMIT).map((r) => make('tr', {},
    make('td', { textContent: r.N }), make('td', { textContent: r.P }),
    make('td', { className: 'text', textContent: words(r.estimate) }),
    make('td', { textContent: shortNumber(r.analytic_cv) }), make('td', { textContent: shortNumber(r.simulated_cv) }),
    make('td', { className: 'text' }, light(r.verdict)), make('td', { className: 'text', textContent: r.why }))));
}

$('sim-run').addEventListener('click', runCheck);
$('target-run').addEventListener('click', runTargetCheck);
for (const kind of Object.keys(KINDS)) {
  $(KINDS[kind].cancel).addEventListener('click', () => {
    const progress = $(KINDS[kind].progress);
    const of = kind === 'check' ? 'of' : 'of at most';
    stopCheck(`after ${progress.value.toLocaleString('en')} ${of} ${progress.max.toLocaleString('en')} replicates`);
  });
}

// --- Wiring -------------------------------------------------------------------------------

let timer = 0;
// A change of the design (not of the simulation's settings, which only the
// address keeps) is answered after a pause in the typing.
$('design').addEventListener('input', (event) => {
  if (!DESIGN_KEYS.includes(event.target.name)) return;
  noteEdit(event);
  clearTimeout(timer);
  timer = setTimeout(() => {
    youngRule();
    questionRule();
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
// A percentage typed shows as the fraction that the line holds once the
// field is left.
document.addEventListener('change', ({ target }) => {
  editedField = null;
  if (PERCENT_FIELDS.has(target.name)) target.value = lineValue(target.name, target.value);
});
$('design').addEventListener('submit', (event) => event.preventDefault());
$('reset').addEventListener('click', () => {
  writeFields({ ...DEFAULTS });
  youngRule();
  questionRule();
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

setCheckState('check', 'idle', 'Not run yet.');
setCheckState('targetCheck', 'idle', 'Not run yet.');
setCompareState('idle', 'Not compared yet.');
startWorker();
if (location.hash.length <= 1) history.replaceState(null, '', toFragment(DEFAULTS));
loadAddress();
