// The printed plan: Chromium's PDF of the page on A4 and on Letter, read back
// by pdftotext: one page with the study, the answer with its check, the chart,
// the date, the version and the link.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { answered, artefacts, example, file, fragment, noChromium, start } from './support.mjs';

const VERSION = /^project\(belrovin LANGUAGES CXX VERSION ([\d.]+)\)$/m.exec(file('CMakeLists.txt'))[1];

// The pages of a PDF and the text of each, its words joined by single
// blanks (Debian's poppler-utils: pdftotext ends each page with a form feed).
function pdfText(bytes) {
  const file = path.join(artefacts, 'read.pdf');
  writeFileSync(file, bytes);
  const text = execFileSync('pdftotext', ['-enc', 'UTF-8', file, '-'], { encoding: 'utf8' });
  return text.split('\f').slice(0, -1).map((page) => page.replace(/\s+/g, ' ').trim());
}

const squeeze = (text) => text.replace(/\s+/g, '');

describe('the printed plan', { skip: noChromium }, () => {
  let session;

  before(async () => {
    mkdirSync(artefacts, { recursive: true });
    session = await start();
  });

  after(() => session?.close());

  // What the page shows of the answer and the chart, as text to find in the PDF.
  const shownTexts = (page) => page.evaluate(() => ({
    cells: [...document.querySelectorAll('#answer-table tbody td')].map((td) => td.innerText.split('\n')[0].trim()),
    headings: [...document.querySelectorAll('#answer-table thead th')].map((th) => th.innerText.trim()),
    chart: [...document.querySelectorAll('#chart-box .chart-panels text')].map((t) => t.textContent.trim()).filter(Boolean),
  }));

  // The plan printed on each paper size: one page each, holding all of
  // `shown`; that and the text of the A4 page.
  async function printsOnePage(page, name) {
    const shown = await shownTexts(page);
    const texts = {};
    for (const format of ['A4', 'Letter']) {
      const pdf = await page.pdf({ format, printBackground: true });
      writeFileSync(path.join(artefacts, `plan-${name}-${format}.pdf`), pdf);
      const pages = pdfText(pdf);
      assert.equal(pages.length, 1, `${name} on ${format}: ${pages.length} pages`);
      const [text] = pages;
      texts[format] = text;
      const found = squeeze(text);
      assert.match(text, /Capture-recapture study plan/);
      assert.match(text, new RegExp(`\\d{1,2} \\w+ 20\\d\\d · BELROVIN ${VERSION.replaceAll('.', '\\.')}`));
      assert.ok(found.includes(squeeze(page.url())), `${name} on ${format}: the link`);
      // the answer's words (pdftotext gives the lines of adjacent cells that wrap in turn)
      for (const part of [...[...shown.headings, ...shown.cells].flatMap((text) => text.split(' ')), ...shown.chart]) {
        assert.ok(found.includes(squeeze(part)), `${name} on ${format}: "${part}" missing`);
      }
    }
    return { shown, text: texts.A4 };
  }

  test('the button prints the plan: the study, the answer, the chart, on one page of A4 and of Letter', async () => {
    const page = await session.open();
    await page.evaluate(() => { window.print = () => { window.printed = (window.printed ?? 0) + 1; }; });
    await page.click('#advanced summary');
    await page.click('#print-plan');
    assert.equal(await page.evaluate(() => window.printed), 1);
    const { text } = await printsOnePage(page, 'analytic');
    for (const words of ['Sampling periods: 8', 'Adult survival rate: .8', 'N: 200, 600, 1000', 'The precision you need',
      'Population size: 0.03', 'Adult survival: 0.02', 'Young survival: 0.1']) {
      assert.ok(squeeze(text).includes(squeeze(words)), words);
    }
    // the questions not asked are not in the plan
    for (const words of ['Can it detect a change?', 'What will it cost?']) assert.ok(!squeeze(text).includes(squeeze(words)), words);
    await page.context().close();
  });

  test('after the answer in simulation, the plan holds both answers and the check\'s light', async () => {
    const page = await session.open(fragment({ ...example, reps: '200', seed: '5' }));
    await page.click('#target-run');
    await page.waitForSelector('body[data-target-check="done"]', { timeout: 120_000 });
    const { shown } = await printsOnePage(page, 'simulated');
    assert.ok(shown.headings.some((h) => /in simulation/.test(h)), shown.headings.join(' | '));
    await page.context().close();
  });

  test('with a change to detect and costs, the plan holds them, the power and the cost at each answer', async () => {
    const asked = { dSurv: '0.1', dPop: '0.04', sdPop: '0.02', cFixed: '5000', cCapture: '2000', cMark: '12', cEffort: '40', cP0: '0.3', cE0: '10' };
    const page = await session.open(fragment({ ...example, NPER: '10', tN: '0.033', tPHI: '', tYOUNG: '', ...asked, reps: '200', seed: '5' }));
    await page.click('#target-run');
    await page.waitForSelector('body[data-target-check="done"]', { timeout: 120_000 });
    const { shown, text } = await printsOnePage(page, 'change');
    assert.ok(shown.headings.includes('Power in simulation') && shown.headings.includes('Expected cost of the study'), shown.headings.join(' | '));
    for (const words of ['Can it detect a change?', 'Fall in adult survival over the study: 0.1', 'Population decline per year: 0.04',
      'What will it cost?', 'The study, fixed: 5000', 'Pilot study: effort spent: 10']) {
      assert.ok(squeeze(text).includes(squeeze(words)), words);
    }
    // a question not asked is not in the plan
    assert.ok(!squeeze(text).includes(squeeze('Year-to-year variation of survival')), text);
    await page.context().close();
  });

  // Designs whose plan must say why: results of the last design read, a
  // design that the model check stops.
  const unanswered = [
    { name: 'stale', change: (page) => answered(page, () => page.fill('#f-FI', 'x')), said: ['#stale-note'] },
    {
      name: 'stopped',
      hash: fragment({ ...example, NPER: '6', NBET: '0', PRPNY: '1', N1: '100', N2: '100', NINC: '100', P1: '.3', P2: '.9', PINC: '.1' }),
      said: ['#e-general', '#chart-note'],
    },
  ];

  test('a plan without a current answer says why', async () => {
    for (const { name, hash = '', change, said } of unanswered) {
      const page = await session.open(hash);
      await change?.(page);
      const expected = await Promise.all(said.map((selector) => page.locator(selector).textContent()));
      const { text } = await printsOnePage(page, name);
      for (const words of expected) {
        assert.ok(words.trim() !== '' && squeeze(text).includes(squeeze(words)), `${name}: "${words}" missing`);
      }
      await page.context().close();
    }
  });

  test('printed from the browser\'s own menu, the page gives the plan too', async () => {
    const page = await session.open('', { size: 'phone' });
    await printsOnePage(page, 'menu');
    await page.context().close();
  });
});
