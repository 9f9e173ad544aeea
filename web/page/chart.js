// The chart of the whole-study CVs against the capture probability P, drawn
// by the page for the width it has: one panel per estimate, and in a row
// below them one per trend whose power is asked, side by side where they
// fit and stacked where they do not; in each, one line per population size
// N on a log CV scale (the ticks as belrovin-plan's chart sets them) or the
// power from 0 to 1, the targets dashed, the answers marked (a triangle:
// analytic; a square: in simulation) and the simulated CVs as diamonds
// filled by their verdict. A point's values show on hover, on tap and on keyboard
// focus (a panel takes focus; the arrow keys step along a line and from
// line to line); a table of the values follows. Text only ever as text.
//
// drawChart(container, values) empties `container` (a block of its own),
// draws `values` there, and draws them again whenever its width changes.
// chartValues(…) makes the values from what the page holds:
//   panels:    [{ estimate, title, axis, power }], in order (power: a trend's)
//   lines:     [{ N, points: [{ P, cv: { [estimate]: number } }] }], one per N
//   targets:   { [estimate]: number }, the named ones
//   answers:   [{ N, P, kind: 'analytic' | 'simulated', cv: { [estimate]: number } }]
//   simulated: [{ N, P, estimate, cv, verdict, why }]
//   test:      the power's test in words ('' without a trend)
// N and P are text as the tables write them; `cv` holds a trend's power
// under its estimate's name; a value that is not a number leaves a gap.

const SVG = 'http://www.w3.org/2000/svg';

// Each panel's estimate as the tables name it: an estimate's CVs, or a
// trend's power (its rows' period is trend).
const ESTIMATES = {
  adult_survival: { title: 'Adult survival', target: 'PHI' },
  young_survival: { title: 'Young survival', target: 'YOUNG' },
  population_size: { title: 'Population size', target: 'N' },
  power_survival_trend: { title: 'Survival trend', target: 'power', power: true },
  power_population_trend: { title: 'Population trend', target: 'power', power: true },
};
const VERDICTS = {
  ok: { word: 'ok', colour: '--ok' },
  caution: { word: 'caution', colour: '--caution' },
  poor: { word: 'poor', colour: '--poor' },
  unsure: { word: 'unsure', colour: '--unsure' },
  no_population: { word: 'no population', colour: '--none' },
};
const ANSWERS = { analytic: 'the analytic answer', simulated: 'the answer in simulation' };
// The lines' colours, then the same dashed, as belrovin-plan draws them.
const COLOURS = ['#1f77b4', '#d62728', '#2ca02c', '#ff7f0e', '#9467bd', '#8c564b', '#e377c2', '#17becf', '#7f7f7f', '#bcbd22'];
const DASHES = ['', '8 3', '2 2', '8 3 2 3'];

// Layout in CSS pixels.
const GAP = 16; // between panels
const NARROWEST = 240; // a panel's least width
const ROOM = { left: 60, right: 12, top: 30, bottom: 46 };
const TEXT = { tick: 13, title: 15, axis: 13 };
const MARK = 5; // an answer's half width
const DIAMOND = 5.5;
const NEAR = { mouse: 20, touch: 32 }; // how near a pointer picks a point
// A CV that a log scale can hold; a power, from 0 to 1.
const plottable = (cv) => cv >= 1e-100 && cv <= 1e100;
const holds = (panel) => (panel.power ? (v) => v >= 0 && v <= 1 : plottable);
const TARGET_ROOM = 1.25; // a target's factor from the nearest end of its axis, at least

// --- Values --------------------------------------------------------------------

// The chart's values from the tidy table's whole-study rows and trends'
// powers ([N, P, estimate, period, value, …] each), the --target list (''
// for none), the target table's rows (by column name), the answer in
// simulation's rows (by column name; none before it has run), the rows of
// the simulation check there and of the check of the grid (by column name;
// their whole-study rows are drawn) and the power's test in words. An
// answer is marked in the panels of the named CV targets and of the trends,
// at the values of its row.
export function chartValues({ rows, targets = '', analytic = [], simulatedAnswers = [], checks = [], test = '' }) {
  const overall = (period) => period === 'mean' || period === 'product';
  const whole = rows.filter(([, , estimate, period]) => ESTIMATES[estimate] && (overall(period) || period === 'trend'));
  const panels = Object.keys(ESTIMATES).filter((e) => whole.some((row) => row[2] === e)).map((estimate) => ({
    estimate,
    title: ESTIMATES[estimate].title,
    power: Boolean(ESTIMATES[estimate].power),
    axis: ESTIMATES[estimate].power ? 'power to detect the trend'
      : whole.some((row) => row[2] === estimate && row[3] === 'product') ? 'CV of the product (log scale)' : 'CV of the mean (log scale)',
  }));
  const lines = [];
  for (const [N, P, estimate, , value] of whole) {
    let line = lines.at(-1);
    if (line?.N !== N) lines.push(line = { N, points: [] });
    let point = line.points.find((p) => p.P === P);
    if (!point) line.points.push(point = { P, cv: {} });
    point.cv[estimate] = Number(value);
  }
  const named = {};
  for (const item of targets ? targets.split(',') : []) {
    const [key, value] = item.split('=');
    for (const e of Object.keys(ESTIMATES).filter((e) => ESTIMATES[e].target === key)) named[e] = Number(value);
  }
  const marked = panels.filter((p) => p.power || p.estimate in named).map((p) => p.estimate);
  const checked = checks.filter((row) => overall(row.period));
  const answerCV = (values) => Object.fromEntries(marked.map((e) => [e, Number(values(e))]));
  const answers = [
    ...analytic.filter((row) => row.reached === 'TRUE')
      .map((row) => ({ N: row.N, P: row.P, kind: 'analytic', cv: answerCV((e) => row[e]) })),
    ...simulatedAnswers.filter((row) => row.simulated_reached === 'TRUE').map((row) => ({
      N: row.N, P: row.simulated_P, kind: 'simulated',
      cv: answerCV((e) => checked.find((c) => c.N === row.N && c.P === row.simulated_P && c.estimate === e)?.analytic_cv),
    })),
  ];
  const simulated = checked.map((row) => ({
    N: row.N, P: row.P, estimate: row.estimate, cv: Number(row.simulated_cv), verdict: row.verdict, why: row.why,
  }));
  return { panels, lines, targets: named, answers, simulated, test };
}

// --- Axes -------------------------------------------------------------------------

// m × 10^e, the double nearest to it for whole m.
function scaled(m, e) {
  let power = 1;
  for (let k = 0; k < Math.abs(e); k++) power *= 10;
  return e < 0 ? m / power : m * power;
}

// Step i of 1, 2, 5, 10, 20, …; step 0 is 1.
function oneTwoFive(i) {
  const decade = Math.floor(i / 3);
  return scaled([1, 2, 5][i - 3 * decade], decade);
}

function stepAtOrAbove(value) {
  let i = 3 * Math.floor(Math.log10(value));
  while (oneTwoFive(i) > value) --i;
  while (oneTwoFive(i) < value) ++i;
  return i;
}

// From the step at or below `smallest` to the one at or above `largest`,
// ticked at every step; more than nine steps are ticked at whole decades,
// at most nine of them.
function logAxis(smallest, largest) {
  let lo = stepAtOrAbove(smallest);
  if (oneTwoFive(lo) > smallest) --lo;
  const hi = Math.max(stepAtOrAbove(largest), lo + 1);
  const axis = { lo: oneTwoFive(lo), hi: oneTwoFive(hi), log: true, ticks: [] };
  if (hi - lo <= 9) {
    for (let i = lo; i <= hi; ++i) axis.ticks.push(oneTwoFive(i));
    return axis;
  }
  const first = Math.floor(lo / 3);
  const last = -Math.floor(-hi / 3);
  const every = Math.floor((last - first + 7) / 8);
  axis.lo = scaled(1, first);
  axis.hi = scaled(1, first + Math.floor((last - first + every - 1) / every) * every);
  for (let d = first; scaled(1, d) <= axis.hi; d += every) axis.ticks.push(scaled(1, d));
  return axis;
}

// Whole multiples of a step of 1, 2, 5, …, about six over the range; a
// single value starts an axis of its own size, at least 0.5.
function linearAxis(smallest, largest) {
  const span = largest > smallest ? largest - smallest : Math.max(0.5, Math.abs(smallest));
  const step = stepAtOrAbove(span / 6);
  const decade = Math.floor(step / 3);
  const mantissa = oneTwoFive(step - 3 * decade);
  const width = oneTwoFive(step);
  const first = Math.floor(smallest / width);
  let last = Math.ceil(largest / width);
  if (last === first) last = first + 1;
  if (!(last - first <= 12)) return { lo: smallest, hi: smallest + span, log: false, ticks: [smallest, largest] };
  const ticks = [];
  for (let n = first; n <= last; n++) ticks.push(scaled(n * mantissa, decade));
  return { lo: ticks[0], hi: ticks.at(-1), log: false, ticks };
}

// 0 at the axis' low end, 1 at its high end.
const fraction = (axis, v) => (axis.log
  ? (Math.log10(v) - Math.log10(axis.lo)) / (Math.log10(axis.hi) - Math.log10(axis.lo))
  : (v - axis.lo) / (axis.hi - axis.lo));

// --- Drawing ------------------------------------------------------------------------

const cvText = (cv) => (Number.isFinite(cv) ? cv.toPrecision(3) : 'none');
const valueWord = (panel) => (panel.power ? 'power' : 'CV');
const fixed = (v) => v.toFixed(1);

function node(tag, attributes = {}, text = '') {
  const element = document.createElementNS(SVG, tag);
  for (const [name, value] of Object.entries(attributes)) element.setAttribute(name, String(value));
  if (text) element.textContent = text;
  return element;
}

function html(tag, properties = {}, ...children) {
  const element = document.createElement(tag);
  Object.assign(element, properties);
  element.append(...children);
  return element;
}

function stroke(n) {
  const dashes = DASHES[Math.floor(n / COLOURS.length) % DASHES.length];
  return { stroke: COLOURS[n % COLOURS.length], ...(dashes && { 'stroke-dasharray': dashes }) };
}

// An answer's marker centred on (x, y).
const answerPoints = (kind, x, y) => (kind === 'simulated'
  ? [[x - MARK, y - MARK], [x + MARK, y - MARK], [x + MARK, y + MARK], [x - MARK, y + MARK]]
  : [[x, y - 1.3 * MARK], [x + 1.3 * MARK, y + MARK], [x - 1.3 * MARK, y + MARK]]);
const diamondPoints = (x, y) => [[x, y - DIAMOND], [x + DIAMOND, y], [x, y + DIAMOND], [x - DIAMOND, y]];
const pointList = (points) => points.map(([x, y]) => `${fixed(x)},${fixed(y)}`).join(' ');

function verdictFill(element, verdict) {
  element.style.setProperty('fill', `var(${VERDICTS[verdict]?.colour ?? '--none'})`);
  return element;
}

// The points of one panel, one for each N and P that it shows, merged from
// the lines, the answers and the simulated CVs: { line, N, P, cv,
// simulated, answers }, by line and then by P.
function panelPoints(values, panel) {
  const { estimate } = panel;
  const shows = holds(panel);
  const lineOf = new Map(values.lines.map((line, n) => [line.N, n]));
  const points = new Map();
  const at = (N, P) => {
    const key = `${N} ${P}`;
    if (!points.has(key)) points.set(key, { line: lineOf.get(N), N, P, cv: NaN, simulated: null, answers: [] });
    return points.get(key);
  };
  values.lines.forEach((line) => line.points.forEach(({ P, cv }) => { at(line.N, P).cv = cv[estimate]; }));
  for (const answer of values.answers) {
    if (!lineOf.has(answer.N) || !shows(answer.cv[estimate])) continue;
    const point = at(answer.N, answer.P);
    if (!shows(point.cv)) point.cv = answer.cv[estimate];
    point.answers.push(answer.kind);
  }
  for (const s of values.simulated) {
    if (lineOf.has(s.N) && s.estimate === estimate && plottable(s.cv)) at(s.N, s.P).simulated = s;
  }
  return [...points.values()].filter((p) => Number.isFinite(Number(p.P)) && (shows(p.cv) || p.simulated))
    .sort((a, b) => a.line - b.line || Number(a.P) - Number(b.P));
}

// The P axis, shared by the panels: every P drawn.
function pAxis(values) {
  const lineOf = new Set(values.lines.map((line) => line.N));
  const P = [...values.lines.flatMap((line) => line.points.map((p) => p.P)),
    ...[...values.answers, ...values.simulated].filter((a) => lineOf.has(a.N)).map((a) => a.P)]
    .map(Number).filter(Number.isFinite);
  return P.length ? linearAxis(Math.min(...P), Math.max(...P)) : linearAxis(0, 1);
}

// One panel as an <svg> of `width` × `height`, and its points with their
// places.
function drawPanel(values, panel, xAxis, width, height) {
  const { estimate } = panel;
  const shows = holds(panel);
  const points = panelPoints(values, panel);
  const target = values.targets[estimate];
  const shownTarget = shows(target) ? target : undefined;
  const cvs = points.flatMap((p) => [p.cv, p.simulated?.cv]).filter(shows);
  if (shownTarget !== undefined && !panel.power) cvs.push(shownTarget / TARGET_ROOM, shownTarget * TARGET_ROOM);
  const empty = cvs.length === 0;
  const yAxis = panel.power ? linearAxis(0, 1) : empty ? logAxis(0.01, 1) : logAxis(Math.min(...cvs), Math.max(...cvs));
  const plot = { left: ROOM.left, top: ROOM.top, width: width - ROOM.left - ROOM.right, height: height - ROOM.top - ROOM.bottom };
  const x = (v) => plot.left + fraction(xAxis, Number(v)) * plot.width;
  const y = (v) => plot.top + plot.height - fraction(yAxis, v) * plot.height;

  const svg = node('svg', {
    width, height, viewBox: `0 0 ${width} ${height}`, role: 'img', tabindex: 0,
    'aria-label': `${panel.title}: ${panel.axis} against the capture probability, one line per population size. `
      + 'The arrow keys step through the points.',
  });
  svg.dataset.estimate = estimate;
  svg.append(node('rect', { width, height, fill: '#ffffff' }),
    node('text', { x: fixed(plot.left + plot.width / 2), y: 19, 'text-anchor': 'middle', 'font-size': TEXT.title, 'font-weight': 'bold' }, panel.title));
  // Tick labels at least 34 px apart across.
  const every = Math.ceil(xAxis.ticks.length / Math.max(1, Math.floor(plot.width / 34)));
  xAxis.ticks.forEach((t, i) => {
    svg.append(node('line', { x1: fixed(x(t)), x2: fixed(x(t)), y1: plot.top, y2: plot.top + plot.height, stroke: '#dddddd' }));
    if (i % every === 0) {
      svg.append(node('text', { x: fixed(x(t)), y: fixed(plot.top + plot.height + 18), 'text-anchor': 'middle', 'font-size': TEXT.tick }, String(t)));
    }
  });
  for (const t of yAxis.ticks) {
    svg.append(node('line', { x1: plot.left, x2: plot.left + plot.width, y1: fixed(y(t)), y2: fixed(y(t)), stroke: '#dddddd' }),
      node('text', { x: plot.left - 6, y: fixed(y(t) + 4), 'text-anchor': 'end', 'font-size': TEXT.tick }, String(t)));
  }
  svg.append(
    node('rect', { x: plot.left, y: plot.top, width: plot.width, height: plot.height, fill: 'none', stroke: '#000000' }),
    node('text', { x: fixed(plot.left + plot.width / 2), y: height - 8, 'text-anchor': 'middle', 'font-size': TEXT.axis }, 'capture probability P'),
    node('text', {
      x: 0, y: 0, 'text-anchor': 'middle', 'font-size': TEXT.axis,
      transform: `translate(15,${fixed(plot.top + plot.height / 2)}) rotate(-90)`,
    }, panel.axis));
  if (empty) {
    svg.append(node('text', { x: fixed(plot.left + plot.width / 2), y: fixed(plot.top + plot.height / 2), 'text-anchor': 'middle', 'font-size': TEXT.axis },
      panel.power ? 'no power to draw' : 'no CV to draw'));
  }
  if (shownTarget !== undefined) {
    const at = fixed(y(shownTarget));
    svg.append(node('line', {
      class: 'target', x1: plot.left, x2: plot.left + plot.width, y1: at, y2: at,
      stroke: '#000000', 'stroke-width': 1.5, 'stroke-dasharray': '6 4',
    }), node('text', {
      x: plot.left + plot.width - 4, y: fixed(y(shownTarget) - 5), 'text-anchor': 'end', 'font-size': TEXT.tick,
      stroke: '#ffffff', 'stroke-width': 3, 'paint-order': 'stroke',
    }, `target ${shownTarget}`));
  }
  // Each run of points in a row with a CV, one polyline.
  values.lines.forEach((line, n) => {
    let run = [];
    const close = () => {
      if (run.length >= 2) svg.append(node('polyline', { fill: 'none', 'stroke-width': 2, ...stroke(n), points: pointList(run) }));
      run = [];
    };
    for (const { P, cv } of line.points) {
      if (shows(cv[estimate]) && Number.isFinite(Number(P))) run.push([x(P), y(cv[estimate])]);
      else close();
    }
    close();
  });
  for (const p of points) {
    p.x = x(p.P);
    p.y = shows(p.cv) ? y(p.cv) : y(p.simulated.cv);
    const colour = COLOURS[p.line % COLOURS.length];
    if (shows(p.cv) && !p.answers.length) svg.append(node('circle', { cx: fixed(p.x), cy: fixed(p.y), r: 2.5, fill: colour }));
    if (p.simulated) {
      p.simulatedY = y(p.simulated.cv);
      const diamond = node('polygon', {
        class: 'simulated', points: pointList(diamondPoints(p.x, p.simulatedY)), stroke: colour, 'stroke-width': 1.5,
        'data-n': p.N, 'data-p': p.P, 'data-estimate': estimate, 'data-verdict': p.simulated.verdict,
      });
      svg.append(verdictFill(diamond, p.simulated.verdict));
    }
  }
  for (const kind of ['analytic', 'simulated']) {
    for (const p of points.filter((q) => q.answers.includes(kind))) {
      svg.append(node('polygon', {
        class: 'answer', 'data-kind': kind, 'data-n': p.N, 'data-p': p.P,
        points: pointList(answerPoints(kind, p.x, y(p.cv))), stroke: '#000000', fill: COLOURS[p.line % COLOURS.length],
      }));
    }
  }
  const focus = node('circle', { class: 'chart-focus', r: 8, fill: 'none', stroke: '#000000', 'stroke-width': 2, visibility: 'hidden' });
  svg.append(focus);
  return { svg, points, focus };
}

// --- The legend, the values table and the tip -------------------------------------------

function swatch(...children) {
  const svg = node('svg', { width: 28, height: 14, viewBox: '0 0 28 14', 'aria-hidden': 'true', focusable: 'false' });
  svg.append(...children);
  return svg;
}

function legend(values, drawn) {
  const items = values.lines.map((line, n) => [
    swatch(node('line', { x1: 1, x2: 27, y1: 7, y2: 7, 'stroke-width': 2, ...stroke(n) })), `N = ${line.N}`]);
  if (drawn.some(({ svg }) => svg.querySelector('.target'))) {
    items.push([swatch(node('line', { x1: 1, x2: 27, y1: 7, y2: 7, stroke: '#000000', 'stroke-width': 1.5, 'stroke-dasharray': '6 4' })), 'target']);
  }
  const all = drawn.flatMap(({ points }) => points);
  for (const kind of ['analytic', 'simulated']) {
    if (all.some((p) => p.answers.includes(kind))) {
      items.push([swatch(node('polygon', { points: pointList(answerPoints(kind, 14, 7)), stroke: '#000000', fill: '#888888' })), ANSWERS[kind]]);
    }
  }
  for (const verdict of Object.keys(VERDICTS)) {
    if (all.some((p) => p.simulated?.verdict === verdict)) {
      const diamond = node('polygon', { points: pointList(diamondPoints(14, 7)), stroke: '#444444' });
      items.push([swatch(verdictFill(diamond, verdict)), `simulated CV: ${VERDICTS[verdict].word}`]);
    }
  }
  const list = html('ul', { className: 'chart-legend' }, ...items.map(([mark, words]) => html('li', {}, mark, words)));
  list.setAttribute('aria-label', 'Legend');
  return list;
}

// The values of every point as a table: N, P, then each panel's CV (and
// simulated CV with its verdict, where any was simulated), then the answers.
function valuesTable(values, drawn, open) {
  const rows = new Map();
  drawn.forEach(({ points }, k) => {
    for (const p of points) {
      const key = `${p.N} ${p.P}`;
      if (!rows.has(key)) rows.set(key, { line: p.line, N: p.N, P: p.P, by: [], answers: new Set() });
      rows.get(key).by[k] = p;
      p.answers.forEach((a) => rows.get(key).answers.add(a));
    }
  });
  const simulatedIn = drawn.map(({ points }) => points.some((p) => p.simulated));
  const head = ['N', 'P'];
  values.panels.forEach((panel, k) => {
    head.push(`${panel.title}: ${valueWord(panel)}`);
    if (simulatedIn[k]) head.push(`${panel.title}: simulated CV`);
  });
  head.push('Answer');
  const sorted = [...rows.values()].sort((a, b) => a.line - b.line || Number(a.P) - Number(b.P));
  const body = sorted.map((row) => {
    const cells = [row.N, row.P];
    values.panels.forEach((panel, k) => {
      const p = row.by[k];
      cells.push(p && holds(panel)(p.cv) ? cvText(p.cv) : '');
      if (simulatedIn[k]) cells.push(p?.simulated ? `${cvText(p.simulated.cv)} (${VERDICTS[p.simulated.verdict]?.word ?? p.simulated.verdict})` : '');
    });
    cells.push([...row.answers].map((a) => ANSWERS[a]).join(', '));
    return html('tr', {}, ...cells.map((text) => html('td', { textContent: text })));
  });
  const table = html('table', {},
    html('thead', {}, html('tr', {}, ...head.map((text) => html('th', { scope: 'col', textContent: text })))),
    html('tbody', {}, ...body));
  const scroller = html('div', { className: 'chart-values-scroll', tabIndex: 0 }, table);
  scroller.setAttribute('role', 'region');
  scroller.setAttribute('aria-label', 'The chart\'s values');
  return html('details', { className: 'chart-values', open }, html('summary', { textContent: 'The chart\'s values as a table' }), scroller);
}

function tipLines(panel, p) {
  const lines = [`N = ${p.N}, P = ${p.P}`];
  if (holds(panel)(p.cv)) lines.push(`${panel.title}: ${valueWord(panel)} ${cvText(p.cv)}`);
  else lines.push(`${panel.title}`);
  if (p.simulated) {
    lines.push(`simulated CV ${cvText(p.simulated.cv)}: ${VERDICTS[p.simulated.verdict]?.word ?? p.simulated.verdict}`);
  }
  for (const kind of p.answers) lines.push(ANSWERS[kind]);
  return lines;
}

// --- The chart -------------------------------------------------------------------------

const charts = new WeakMap(); // container → { values, width, observer }

function draw(container, state) {
  const width = container.clientWidth;
  state.width = width;
  const { values } = state;
  const focused = [...container.querySelectorAll('.chart-panels > svg')].indexOf(document.activeElement);
  const open = container.querySelector('.chart-values')?.open ?? false;
  if (!width || !values.panels.length) {
    container.replaceChildren();
    return;
  }
  // the trends' panels in a row of their own, below the estimates'
  const trends = values.panels.filter((panel) => panel.power).length;
  const estimates = values.panels.length - trends;
  const columns = Math.max(1, Math.min(Math.max(estimates, trends), Math.floor((width + GAP) / (NARROWEST + GAP))));
  const panelWidth = Math.floor((width - (columns - 1) * GAP) / columns);
  const panelHeight = Math.round(Math.min(340, Math.max(250, panelWidth * 0.8)));
  const xAxis = pAxis(values);
  const drawn = values.panels.map((panel) => drawPanel(values, panel, xAxis, panelWidth, panelHeight));
  const panels = html('div', { className: 'chart-panels' }, ...drawn.map(({ svg }) => svg));
  panels.style.gap = `${GAP}px`;
  panels.style.gridTemplateColumns = `repeat(${columns}, ${panelWidth}px)`;
  panels.dataset.columns = String(columns);
  if (trends) drawn[estimates].svg.style.gridColumnStart = '1';
  const tip = html('div', { className: 'chart-tip', hidden: true });
  tip.setAttribute('role', 'status');
  const test = values.test ? [html('p', { className: 'chart-test', textContent: values.test })] : [];
  container.replaceChildren(panels, ...test, legend(values, drawn), tip, valuesTable(values, drawn, open));

  const show = (k, point) => {
    for (const other of drawn) other.focus.setAttribute('visibility', 'hidden');
    if (!point) {
      tip.hidden = true;
      return;
    }
    const { svg, focus } = drawn[k];
    focus.setAttribute('cx', fixed(point.x));
    focus.setAttribute('cy', fixed(point.y));
    focus.setAttribute('visibility', 'visible');
    drawn[k].chosen = point;
    tip.replaceChildren(...tipLines(values.panels[k], point).map((line) => html('div', { textContent: line })));
    tip.hidden = false;
    const box = container.getBoundingClientRect();
    const at = svg.getBoundingClientRect();
    const scale = at.width / Number(svg.getAttribute('width'));
    const left = at.left - box.left + point.x * scale - tip.offsetWidth / 2;
    const top = at.top - box.top + point.y * scale;
    tip.style.left = `${Math.max(0, Math.min(box.width - tip.offsetWidth, left))}px`;
    tip.style.top = `${top + 14 + tip.offsetHeight <= box.height ? top + 14 : top - 14 - tip.offsetHeight}px`;
  };

  drawn.forEach(({ svg, points }, k) => {
    const nearest = (event) => {
      const at = svg.getBoundingClientRect();
      const scale = at.width / Number(svg.getAttribute('width'));
      const ex = (event.clientX - at.left) / scale;
      const ey = (event.clientY - at.top) / scale;
      let best = null;
      let distance = (NEAR[event.pointerType] ?? NEAR.mouse) / scale;
      for (const p of points) {
        for (const py of [p.y, p.simulatedY]) {
          if (py === undefined) continue;
          const d = Math.hypot(p.x - ex, py - ey);
          if (d <= distance) [best, distance] = [p, d];
        }
      }
      return best;
    };
    svg.addEventListener('pointermove', (event) => show(k, nearest(event)));
    svg.addEventListener('pointerdown', (event) => show(k, nearest(event)));
    svg.addEventListener('pointerleave', (event) => {
      if (event.pointerType === 'mouse' && document.activeElement !== svg) show(k, null);
    });
    svg.addEventListener('focus', () => show(k, drawn[k].chosen ?? points[0]));
    svg.addEventListener('blur', () => show(k, null));
    svg.addEventListener('keydown', (event) => {
      const from = drawn[k].chosen ?? points[0];
      if (!from) return;
      const same = points.filter((p) => p.line === from.line);
      const i = same.indexOf(from);
      const lines = [...new Set(points.map((p) => p.line))];
      const toLine = (step) => {
        const line = lines[lines.indexOf(from.line) + step];
        const on = points.filter((p) => p.line === line);
        return on.reduce((best, p) => (Math.abs(p.x - from.x) < Math.abs(best.x - from.x) ? p : best), on[0]);
      };
      const moves = {
        ArrowRight: () => same[i + 1], ArrowLeft: () => same[i - 1], Home: () => same[0], End: () => same.at(-1),
        ArrowUp: () => toLine(-1), ArrowDown: () => toLine(1),
      };
      if (event.key === 'Escape') show(k, null);
      if (!Object.hasOwn(moves, event.key)) return;
      event.preventDefault();
      const next = moves[event.key]();
      if (next) show(k, next);
    });
  });
  if (focused >= 0 && drawn[focused]) drawn[focused].svg.focus();
}

// Draws `values` (see the top) into `container`, and again when its width
// changes.
export function drawChart(container, values) {
  let state = charts.get(container);
  if (!state) {
    state = { values, width: 0 };
    state.observer = new ResizeObserver(() => {
      if (container.clientWidth !== state.width) draw(container, state);
    });
    state.observer.observe(container);
    charts.set(container, state);
  }
  state.values = values;
  draw(container, state);
}
