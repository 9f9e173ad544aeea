// The plan to print: one page with the design in words, the precision
// needed, the answer for each N with its check, the chart, the date, the
// version and the link that reproduces it, filled from what the page shows
// whenever the page is printed.
import { VERSION } from './version.js';

const $ = (id) => document.getElementById(id);

function make(tag, properties = {}, ...children) {
  const element = Object.assign(document.createElement(tag), properties);
  element.append(...children);
  return element;
}

const shown = (element) => element !== null && !element.closest('[hidden]');
const words = (element) => element.textContent.replace(/\s+/g, ' ').trim();

// A field of the form as "label: value" (a choice's words), the label
// without the programs' name for it; null for a field that is off, and
// where `filled`, for an empty one.
function fieldLine(field, filled = false) {
  const input = field.querySelector('input, select, textarea');
  if (!input || input.disabled) return null;
  const label = field.querySelector('label').cloneNode(true);
  label.querySelector('.code')?.remove();
  const value = input.selectedOptions?.[0]?.textContent ?? input.value.trim();
  if (filled && value === '') return null;
  return make('li', {}, `${words(label)}: `, make('strong', { textContent: value === '' ? 'none asked' : value }));
}

// The design in words: each part of the form outside its advanced settings
// (a question beyond the precision where it is asked, its filled fields),
// the grids as read, and what of the advanced settings bears on the answer.
function designInWords() {
  const parts = [...$('design').querySelectorAll('fieldset')].filter((set) => !set.closest('details') && set.dataset.asked !== 'false')
    .map((set) => {
      const question = 'asked' in set.dataset; // across the page, its items in columns
      const items = [...set.querySelectorAll('.field')].map((field) => fieldLine(field, question)).filter(Boolean);
      const grid = set.querySelector('.grid-list');
      if (grid && words(grid) !== '') items.push(make('li', {}, words(grid)));
      return make('div', { className: question ? 'plan-part plan-question' : 'plan-part' }, make('h3', { textContent: words(set.querySelector('legend')) }),
        make('ul', {}, ...items));
    });
  const advanced = [['f-MEAN', null], ['f-data', 'Previously collected data: included (see the link)']]
    .filter(([id]) => $(id) && $(id).value.trim() !== '')
    .map(([id, text]) => (text ? make('li', { textContent: text }) : fieldLine($(id).closest('.field'))))
    .filter(Boolean);
  if (advanced.length) parts.push(make('div', { className: 'plan-part' }, make('h3', { textContent: 'Also' }), make('ul', {}, ...advanced)));
  return make('div', { className: 'plan-design' }, ...parts);
}

// A copy of part of the page for the plan, its ids dropped (a chart's own
// references inside it aside).
function copy(element) {
  const clone = element.cloneNode(true);
  for (const node of [clone, ...clone.querySelectorAll('[id]')]) {
    if (!node.closest('svg')) node.removeAttribute('id');
  }
  return clone;
}

function answer() {
  const notes = ['stale-note', 'e-general', 'target-note'].map($).filter((note) => shown(note) && words(note) !== '')
    .map((note) => make('p', { className: 'plan-note', textContent: words(note) }));
  const table = $('answer-table');
  const body = shown(table) && table.tBodies[0].rows.length ? [copy(table)] : [];
  if (document.body.dataset.targetCheck === 'done' && body.length) {
    notes.push(make('p', {
      textContent: `In simulation: ${$('f-reps').value.trim()} simulated studies for each N and P, seed ${$('f-seed').value.trim()}.`,
    }));
  }
  return [make('h2', { textContent: 'The answer: adults to catch in each capture period' }), ...notes, ...body];
}

// The chart's panels and legend as drawn, or why there is none.
function chart() {
  const box = $('chart-box');
  const drawn = ['.chart-panels', '.chart-legend'].map((selector) => box.querySelector(selector)).filter(Boolean);
  const why = $('chart-note')?.textContent.trim();
  return [make('h2', { textContent: words($('chart-title')) }),
    ...(drawn.length ? drawn.map(copy) : [make('p', { className: 'plan-note', textContent: why || 'No chart for this design.' })])];
}

// The plan as the page stands.
export function fillPlan() {
  let plan = $('plan');
  if (!plan) {
    plan = make('section', { id: 'plan', hidden: true });
    plan.setAttribute('aria-label', 'The plan to print');
    document.body.append(plan);
  }
  const date = new Date().toLocaleDateString('en-GB', { day: 'numeric', month: 'long', year: 'numeric' });
  plan.replaceChildren(
    make('h1', { textContent: 'Capture-recapture study plan' }),
    make('p', { className: 'plan-stamp', textContent: `${date} · BELROVIN ${VERSION}` }),
    make('h2', { textContent: 'The study' }),
    designInWords(),
    ...answer(),
    ...chart(),
    make('p', { className: 'plan-link' }, 'This plan again, as the page computes it: ', make('span', { textContent: location.href })),
  );
  return plan;
}

window.addEventListener('beforeprint', fillPlan);
$('print-plan')?.addEventListener('click', () => {
  fillPlan();
  window.print();
});
