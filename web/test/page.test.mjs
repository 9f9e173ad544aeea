// The page in Debian's Chromium, headless, served from build/web/site by a
// local server that the test starts: the design form, its results, the
// address, the simulation check, the largest design, screenshots. Skipped only
// where /usr/bin/chromium is missing.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import {
  answered, artefacts, axeCheck, coreChart, coreOutput, download, example, file, fragment, lineOf, native, noChromium, pagePolicy,
  SIZES, start,
} from './support.mjs';

describe('the page', { skip: noChromium }, () => {
  let session;
  let browser;
  let origin;
  let open;

  before(async () => {
    mkdirSync(artefacts, { recursive: true });
    session = await start();
    ({ browser, origin, open } = session);
  });

  after(() => session?.close());

  const text = (page, selector) => page.locator(selector).textContent();
  const chartText = (page) => download(page, '#chart-download');
  const tableText = (page) => page.evaluate(() => [...document.querySelectorAll('#cv-table tbody tr')]
    .slice(0, 40).map((tr) => tr.innerText).join('\n'));

  test('is ready within a second of loading', async () => {
    const page = await open();
    const ready = Number(await page.evaluate(() => document.body.dataset.readyMs));
    console.log(`# page ready ${ready} ms after navigation`);
    assert.ok(ready < 1000, `ready after ${ready} ms`);
    assert.deepEqual(page.errors, []);
    assert.deepEqual(page.foreign, [], 'requests to other hosts');
    await page.context().close();
  });

  test('a changed parameter changes the chart, the table and the address; answered in under 50 ms', async () => {
    const page = await open();
    const chart = await chartText(page);
    const table = await tableText(page);
    assert.match(chart, /^<\?xml[\s\S]*Adult survival[\s\S]*<\/svg>\n$/);
    const times = [];
    for (const value of ['.9', '.7', '.85']) {
      await answered(page, () => page.fill('#f-FI', value));
      times.push(Number(await page.evaluate(() => document.body.dataset.answerMs)));
      assert.match(page.url(), new RegExp(`[#&]FI=${value.replace('.', '\\.')}(&|$)`));
    }
    assert.notEqual(await chartText(page), chart);
    assert.notEqual(await tableText(page), table);
    assert.match(await chartText(page), /FI=0\.85/);
    console.log(`# design change answered in ${times.join(', ')} ms (worker and page, after the 150 ms pause)`);
    assert.ok(Math.min(...times) < 50, `answers took ${times} ms`);
    await page.context().close();
  });

  // Fills a field, opening the advanced settings that hold it.
  async function fill(page, selector, value) {
    await page.evaluate((selector) => {
      const details = document.querySelector(selector).closest('details');
      if (details) details.open = true;
    }, selector);
    await page.fill(selector, value);
  }

  const badValues = [
    { field: 'FI', value: 'x', message: /^"x" is not a number; FI takes a number such as 0\.8/ },
    { field: 'FI', value: '0,8', message: /^use a decimal point: 0\.8$/ },
    { field: 'FI', value: '80', message: /^the value is 80: the adult survival rate takes a value from 0 to 1; rates are fractions: 0\.80 for 80 %$/ },
    { field: 'FI', value: '1e309', message: /^the value is \S+: the adult survival rate takes a value from 0 to 1$/ },
    { field: 'P2', value: '2', message: /^the value is 2 and makes P = [\d.]+: the capture probability takes a value from 0 to 1; rates are fractions: 0\.02 for 2 %$/ },
    { field: 'PRT', value: '1x', message: /^"1x" is not a whole number; PRT takes/ },
    { field: 'NPER', value: '37', message: /^NPER = 37 is above the limit of 36 sampling periods/ },
    { field: 'NBET', value: '', message: /^Capture every … periods needs a value$/ },
    { field: 'PS', value: '.5 .5', message: /^type one number: a blank, comma, slash or \* here would shift the values after it$/ },
    { field: 'N1', value: '1,000', message: /^type the number without separators: 1000$/ },
    { field: 'data', value: '3\n12 x\n', message: /^bad value for item 2 of adult row 1 of the previously collected data: "x"/ },
    { field: 'tN', value: 'abc', message: /^bad target N=abc: the CV wanted must be a positive number/ },
    { field: 'tN', value: '0,03', message: /^use a decimal point: 0\.03$/ },
  ];

  test('a bad value shows its error at its field; the results stay, dimmed and said to be of the last design read', async () => {
    for (const { field, value, message } of badValues) {
      const page = await open();
      await answered(page, () => fill(page, `#f-${field}`, value));
      const name = `${field} = ${JSON.stringify(value)}`;
      assert.match(await text(page, `#e-${field}`), message, name);
      assert.equal(await page.getAttribute(`#f-${field}`, 'aria-invalid'), 'true');
      const elsewhere = await page.evaluate((field) => [...document.querySelectorAll('.error')]
        .filter((e) => e.id !== `e-${field}` && e.textContent !== '').map((e) => e.id), field);
      assert.deepEqual(elsewhere, [], `${name}: errors also at ${elsewhere}`);
      // a target alone does not make the design unreadable
      const target = field.startsWith('t');
      assert.match(await text(page, '#status'), target ? /^Up to date/
        : /The results below are for the last design that could be read\.$/, name);
      assert.equal(await page.evaluate(() => document.body.classList.contains('stale')), !target, name);
      assert.equal(await page.isVisible('#stale-note'), !target, name);
      if (!target) {
        const was = { data: 'other collected data', N1: 'Smallest population size 200' }[field] ?? `${example[field]}`;
        assert.ok((await text(page, '#stale-note')).includes(was), `${name}: ${await text(page, '#stale-note')}`);
      }
      await page.context().close();
    }
  });

  test('a percentage in a field of fractions is taken as the fraction, its digits kept', async () => {
    const page = await open();
    for (const [field, typed, line] of [['FI', '80 %', '0.8'], ['PS', '12.5%', '0.125'], ['tN', '3 %', '0.03'], ['P1', '5 %', '0.05']]) {
      await answered(page, () => page.fill(`#f-${field}`, typed));
      assert.match(page.url(), new RegExp(`[#&]${field}=${line.replace('.', '\\.')}(&|$)`), field);
      assert.match(await text(page, '#status'), /^Up to date/, field);
      await page.locator(`#f-${field}`).blur();
      assert.equal(await page.inputValue(`#f-${field}`), line, field);
    }
    assert.equal(await page.evaluate(() => document.getElementById('line-text').textContent),
      '8 1 0.8 0.125 .3 .5 1 200 1000 400 0.05 .7 .2 0 0');
    await page.context().close();
  });

  test('without young the young target is emptied and disabled, and the one-age design answers', async () => {
    const page = await open();
    await answered(page, () => page.fill('#f-PRPNY', '0'));
    assert.equal(await page.inputValue('#f-tYOUNG'), '');
    assert.ok(await page.isDisabled('#f-tYOUNG'));
    assert.doesNotMatch(page.url(), /tYOUNG=0/);
    assert.match(await text(page, '#status'), /^Up to date/);
    const rows = await page.locator('#answer-table tbody tr').count();
    assert.equal(rows, 3);
    assert.match(await text(page, '#target-table thead'), /CV of adult survival/);
    assert.deepEqual(await page.evaluate(() => [...document.querySelectorAll('.error')].filter((e) => e.textContent).map((e) => e.id)), []);
    // a link to a one-age design with a young target opens without it
    const linked = await open(fragment({ ...example, PRPNY: '0', tN: '0.05', tPHI: '', tYOUNG: '0.1' }));
    assert.ok(await linked.isDisabled('#f-tYOUNG'));
    assert.equal(await linked.locator('#answer-table tbody tr').count(), 3);
    await linked.context().close();
    // the young back, the target with them
    await answered(page, () => page.fill('#f-PRPNY', '.3'));
    assert.equal(await page.inputValue('#f-tYOUNG'), '0.1');
    assert.ok(!(await page.isDisabled('#f-tYOUNG')));
    await page.context().close();
  });

  test('a note of a run that succeeded shows as a note, with results up to date', async () => {
    const page = await open();
    await answered(page, () => page.fill('#f-P2', '.9'));
    assert.match(await text(page, '#status'), /^Up to date: /);
    assert.equal(await text(page, '#design-note'),
      'Note: P = 1.1, one step of PINC beyond P2 by the grid rule, lies above 1 and is left out');
    assert.equal(await text(page, '#list-P'), 'P: 0.1, 0.3, 0.5, 0.7, 0.9');
    const errors = await page.evaluate(() => [...document.querySelectorAll('.error')].filter((e) => e.textContent !== '').map((e) => e.id));
    assert.deepEqual(errors, []);
    assert.ok(await page.locator('#target-table tbody tr').count() > 0);
    await answered(page, () => page.fill('#f-P2', '.7'));
    assert.equal(await text(page, '#design-note'), '');
    await page.context().close();
  });

  // Inputs that the core reads whole as the console programs do; the example
  // answers again after each.
  const record = '3\n12 5\n15\n30 36 40\n4 2\n4\n15 15 15\n';
  const wholeInputs = [
    {
      name: 'a NUL in the parameter line', design: { FI: '.8\0x' }, at: 'FI',
      message: /^"\.8\\x00x" is not a number/,
    },
    {
      name: 'a NUL in the collected data', design: { data: record.replace('4 2', '\x004 2') }, at: 'data',
      message: /^bad value for item 1 of young row 1 of the previously collected data: "\\x004" is not a number/,
    },
    { name: 'ten million characters of collected data', design: { data: ' '.repeat(10_000_000) + record }, same: { data: record } },
  ];

  test('the core reads every input whole: a NUL, ten million characters', async () => {
    const page = await open();
    const shown = await tableText(page);
    const go = (design) => answered(page, () => page.evaluate((hash) => { location.hash = hash; }, fragment({ ...example, ...design })));
    for (const { name, design, at, message, same } of wholeInputs) {
      if (same) { // typed, not linked: an address this long is no link
        await answered(page, () => fill(page, '#f-data', design.data));
        assert.match(await text(page, '#status'), /^Up to date/, name);
        const table = await tableText(page);
        await go(same);
        assert.equal(table, await tableText(page), name);
      } else {
        await go(design);
        assert.match(await text(page, `#e-${at}`), message, name);
        assert.match(await text(page, '#status'), /^The design cannot be read/, name);
      }
      await go({});
      assert.match(await text(page, '#status'), /^Up to date/, `after ${name}`);
      assert.equal(await tableText(page), shown, `after ${name}`);
    }
    assert.deepEqual(page.errors, []);
    await page.context().close();
  });

  // The core as it was given, with programs that fail as a trap of the
  // WebAssembly would on any text that holds TRAP.
  const trapping = (context) => context.route('**/belrovin-core.js', async (route) => {
    const response = await route.fetch();
    const wrapper = `
      { const create = createBelrovin;
        createBelrovin = (options) => create(options).then((core) => {
          for (const name of ['report', 'plan']) {
            const run = core[name];
            core[name] = (...texts) => {
              if (texts.flat().some((t) => t.includes('TRAP'))) throw new WebAssembly.RuntimeError('memory access out of bounds');
              return run(...texts);
            };
          }
          return core;
        });
      }`;
    await route.fulfill({ response, body: (await response.text()) + wrapper });
  });

  test('a failure of the core: a new worker takes over, the page says so and goes on', async () => {
    const page = await open('', { prepare: trapping });
    const shown = await tableText(page);
    // the rows of N = 600 as the worker filters them
    const filtered = async () => {
      await page.selectOption('#filter-N', '600');
      await page.waitForFunction(() => [...document.querySelectorAll('#cv-table tbody td:first-child')].every((td) => td.textContent === '600'));
      const rows = await tableText(page);
      await page.selectOption('#filter-N', '');
      await page.waitForFunction(() => [...document.querySelectorAll('#cv-table tbody td:first-child')].some((td) => td.textContent !== '600'));
      return rows;
    };
    const rows600 = await filtered();
    await answered(page, () => fill(page, '#f-data', 'TRAP'));
    assert.equal(await text(page, '#status'), 'The calculator failed on this design (RuntimeError: memory access out of bounds) '
      + 'and has been restarted; change the design to try again. The results below are for the last design it answered.');
    assert.equal(await page.evaluate(() => document.body.dataset.restarts), '1');
    // the new worker holds the design shown: its table answers a filter
    assert.equal(await filtered(), rows600);
    assert.equal(await tableText(page), shown);
    await answered(page, () => fill(page, '#f-data', ''));
    assert.match(await text(page, '#status'), /^Up to date/);
    // a check that fails alike, then one that runs
    await fill(page, '#f-seed', 'TRAP');
    await page.click('#sim-run');
    await page.waitForSelector('body[data-check="failed"]');
    assert.equal(await text(page, '#sim-state'), 'The check stopped: the calculator failed (RuntimeError: memory access out of bounds) '
      + 'and has been restarted. Run the check again.');
    await fill(page, '#f-seed', '1');
    await fill(page, '#f-reps', '200');
    await page.click('#sim-run');
    await page.waitForSelector('body[data-check="done"]', { timeout: 60000 });
    assert.deepEqual(page.errors, []);
    await page.context().close();
    // a core that cannot start at all: said so, not tried again and again
    const broken = await open('', { prepare: (context) => context.route('**/belrovin-core.js', (route) => route.abort()), state: 'error' });
    assert.match(await text(broken, '#status'), /^The calculator could not start \(.+\)\. Reload the page to try again\.$/);
    await broken.context().close();
  });

  test('the target answer is belrovin-plan --target\'s, with the adults to catch', async () => {
    const page = await open();
    const expected = file('tests/reports/two-age-stable.target.csv').trimEnd().split('\n').slice(1)
      .map((line) => line.split(','));
    const shown = await page.evaluate(() => [...document.querySelectorAll('#target-table tbody tr')]
      .map((tr) => [...tr.cells].map((td) => td.dataset.value)));
    assert.deepEqual(shown, expected);
    assert.match(await text(page, '#target-table thead'), /Adults to catch per capture period \(P × N\)/);
    assert.equal(file('tests/reports/two-age-stable.target').split('\n')[0], 'N=0.03,PHI=0.02,YOUNG=0.1');
    await page.context().close();
  });

  // A study of ten years watched for a population decline of 4 % a year,
  // and its costs: at N = 200 the precision is reached at no P, at 600 it
  // sets the answer's P, at 1000 the power does.
  const watched = { ...example, NPER: '10', tN: '0.033', tPHI: '', tYOUNG: '' };
  const typed = { dPop: '4 %', sdPop: '0.02', cFixed: '5000', cCapture: '2000', cMark: '12', cSighting: '1.5' };
  const watchedArgs = ['--power=population=-0.04', '--process-sd-population=0.02', '--alpha=0.05',
    '--cost=fixed=5000,capture_period=2000,mark=12,sighting=1.5'];
  const rowsOf = (csv) => {
    const [header, ...lines] = csv.trimEnd().split('\n');
    return lines.map((line) => Object.fromEntries(line.split(',').map((cell, i) => [header.split(',')[i], cell])));
  };
  // A power as shown: cut to 0.1 %, never above the power.
  const assertPower = (shown, power, what) => {
    const percent = Number(/^([\d.]+) % \(population trend\)/.exec(shown)?.[1]);
    assert.ok(percent / 100 <= Number(power) && Number(power) < percent / 100 + 0.001, `${what}: ${shown} for ${power}`);
  };
  // A cost as shown: whole units with a thousands separator.
  const assertCost = (shown, cost, what) => {
    assert.match(shown, /^\d{1,3}(,\d{3})*$/, what);
    assert.equal(Number(shown.replaceAll(',', '')), Math.round(Number(cost)), what);
  };

  // Fields typed at once, as within one pause of the typing: one answer.
  const fillAll = (page, values) => answered(page, () => page.evaluate((values) => {
    for (const [key, value] of Object.entries(values)) {
      const field = document.getElementById(`f-${key}`);
      field.value = value;
      field.dispatchEvent(new Event('input', { bubbles: true }));
      field.dispatchEvent(new Event('change', { bubbles: true }));
    }
  }, values));

  test('a change to detect and the costs: the answer is the program\'s, which of precision and power sets P, in words', async () => {
    const page = await open(fragment(watched));
    await fillAll(page, typed);
    assert.match(page.url(), /[#&]dPop=0\.04&/);
    const input = lineOf(watched);
    const [both, cvs, power] = await Promise.all(['N=0.033,power=0.8', 'N=0.033', 'power=0.8']
      .map(async (list) => coreOutput([`--target=${list}`, ...watchedArgs], input)));
    const [rows, cvRows, powerRows] = [both, cvs, power].map(rowsOf);
    // the fixture: each N another case
    assert.deepEqual(rows.map((r) => r.reached), ['FALSE', 'TRUE', 'TRUE']);
    assert.deepEqual([rows[1].P, rows[2].P], [cvRows[1].P, powerRows[2].P]);
    assert.ok(cvRows[1].P !== powerRows[1].P && cvRows[2].P !== powerRows[2].P && powerRows[0].reached === 'TRUE');
    const shown = await page.evaluate(() => [...document.querySelectorAll('#target-table tbody tr')]
      .map((tr) => [...tr.cells].map((td) => td.dataset.value)));
    assert.deepEqual(shown, both.trimEnd().split('\n').slice(1).map((line) => line.split(',')));
    assert.deepEqual(await page.locator('#answer-table th').allTextContents(), ['Population size N', 'Capture probability P',
      'Adults to catch per capture period', 'Power to detect the change there', 'Expected cost of the study']);
    const cells = await page.evaluate(() => [...document.querySelectorAll('#answer-table tbody tr')]
      .map((tr) => [...tr.cells].map((td) => td.innerText.split('\n').map((line) => line.trim()))));
    assert.deepEqual(cells.map(([[N], [P], [adults]]) => [N, P, adults]),
      [['200', 'not reached, even at P = 1', '—'], ['600', rows[1].P, '100'], ['1000', rows[2].P, '92']]);
    assert.deepEqual(cells.map(([, [, why]]) => why), [
      `the power is reached from P = ${powerRows[0].P}, the precision at no P`,
      `set by the precision; the power alone needs P = ${powerRows[1].P}`,
      `set by the power; the precision alone needs P = ${cvRows[2].P}`,
    ]);
    rows.forEach((row, k) => {
      assertPower(cells[k][3][0], row.power_population_trend, row.N);
      assert.equal(cells[k][3][0].endsWith(', at P = 1'), row.reached === 'FALSE', row.N);
      assertCost(cells[k][4][0], row.cost, row.N);
    });
    // the program's table and chart
    assert.equal(await download(page, '#csv-download'), await coreOutput(watchedArgs, input));
    assert.equal(await download(page, '#chart-download'), (await coreChart([`--target=N=0.033,power=0.8`, ...watchedArgs], input)).svg);
    // the search in simulation: P, the power and the cost there
    await fill(page, '#f-reps', '200');
    await fill(page, '#f-seed', '5');
    await page.click('#target-run');
    await page.waitForSelector('body[data-target-check="done"]', { timeout: 120000 });
    const simulated = rowsOf(await coreOutput(['--target=N=0.033,power=0.8', ...watchedArgs, '--simulate', '200', '--seed', '5'], input));
    const inSimulation = await page.evaluate(() => [...document.querySelectorAll('#answer-table tbody tr')]
      .map((tr) => [...tr.cells].slice(5, 9).map((td) => td.innerText.split('\n')[0].trim())));
    simulated.forEach((row, k) => {
      const [P, , powers, cost] = inSimulation[k];
      assert.equal(P, row.simulated_reached === 'TRUE' ? row.simulated_P : 'not reached, even at P = 1', row.N);
      assertPower(powers, row.simulated_power_population_trend, `${row.N} in simulation`);
      assertCost(cost, row.simulated_cost, `${row.N} in simulation`);
    });
    // no power wanted: the precision's answer, the power reached there
    await answered(page, () => page.fill('#f-power', ''));
    const atPrecision = await page.evaluate(() => [...document.querySelectorAll('#answer-table tbody tr')]
      .map((tr) => tr.cells[3].innerText));
    cvRows.forEach((row, k) => assertPower(atPrecision[k], row.power_population_trend, `${row.N}, no power wanted`));
    // a power that no P reaches, asked alone
    await fillAll(page, { tN: '', dPop: '1 %', power: '80 %' });
    const short = await page.evaluate(() => [...document.querySelectorAll('#answer-table tbody tr')]
      .map((tr) => tr.cells[1].innerText.split('\n').map((line) => line.trim())));
    for (const [P, why] of short) {
      assert.equal(P, 'not reached, even at P = 1');
      assert.match(why, /^no P gives the power wanted: catching every adult \(P = 1\) gives \d+(\.\d)? % \(population trend\)$/);
    }
    assert.deepEqual(page.errors, []);
    await page.context().close();
  });

  test('a design change with a change to detect and costs is answered at once', async () => {
    const page = await open(fragment({ ...watched, ...typed, dPop: '0.04' }));
    const times = [];
    for (const value of ['.9', '.7', '.85']) {
      await answered(page, () => page.fill('#f-FI', value));
      times.push(Number(await page.evaluate(() => document.body.dataset.answerMs)));
    }
    assert.match(await text(page, '#status'), /^Up to date/);
    console.log(`# design change with a change to detect and costs answered in ${times.join(', ')} ms (worker and page, after the 150 ms pause)`);
    assert.ok(Math.min(...times) < 100, `answers took ${times} ms`);
    await page.context().close();
  });

  // A bad entry of a change to detect or of a cost, with the fields that it
  // goes with (`given`): its diagnostic at its field (`at`, where another
  // than the one typed), the rest of the design answered without its group.
  const badQuestions = [
    { field: 'dSurv', value: 'abc', message: /^bad effect survival=-abc: the change must be a number above -1/ },
    { field: 'dSurv', value: '-30 %', message: /^--power survival=0\.3: the last interval's survival would be FI \* \(1 \+ R\) = 1\.04\d*, above 1$/ },
    { field: 'sdSurv', value: '0.02', message: /^--process-sd goes with --power survival=R$/ },
    { given: { dPop: '0.03' }, field: 'sdPop', value: '-1', message: /^--process-sd-population takes a standard deviation, a number from 0, not '-1'$/ },
    { given: { dPop: '0.03' }, field: 'power', value: '150 %', message: /^bad target power=1\.5: the power wanted must be a number above 0 and below 1/ },
    { given: { dPop: '0.03' }, field: 'alpha', value: '0', message: /^--alpha takes the level of the test, a number above 0 and below 1, not '0'$/ },
    { given: { dPop: '0.03' }, field: 'dSurv', value: '0.1 0.2', message: /^type one number, as 0\.1 or 10 %$/ },
    { field: 'cFixed', value: '5,000', message: /^type the number without separators: 5000$/ },
    { field: 'cMark', value: 'x', message: /^bad cost mark=x: the cost must be a finite number of 0 or more/ },
    { field: 'cEffort', value: '40', message: /^cost effort=40 needs pilot=P0@E0/ },
    { given: { cEffort: '40' }, field: 'cP0', value: '30 %', at: 'cE0', message: /^bad cost pilot=0\.3@: E0 must be a positive finite effort/ },
    { given: { cEffort: '40', cE0: '10' }, field: 'cP0', value: '1.2', message: /^bad cost pilot=1\.2@10: P0 must be a capture probability above 0 and below 1/ },
  ];

  test('a bad entry of a change or a cost shows the program\'s message at its field; the rest answers', async () => {
    for (const { given = {}, field, value, at = field, message } of badQuestions) {
      const page = await open(fragment({ ...example, ...given }));
      await answered(page, () => page.fill(`#f-${field}`, value));
      const name = `${JSON.stringify(given)} ${field} = ${JSON.stringify(value)}`;
      assert.match(await text(page, `#e-${at}`), message, name);
      assert.equal(await page.getAttribute(`#f-${at}`, 'aria-invalid'), 'true', name);
      const elsewhere = await page.evaluate((at) => [...document.querySelectorAll('.error')]
        .filter((e) => e.id !== `e-${at}` && e.textContent !== '').map((e) => e.id), at);
      assert.deepEqual(elsewhere, [], `${name}: errors also at ${elsewhere}`);
      assert.match(await text(page, '#status'), /^Up to date/, name);
      assert.ok(!(await page.evaluate(() => document.body.classList.contains('stale'))), name);
      // the precision's answer, without the power or the cost
      assert.deepEqual(await page.locator('#answer-table th').allTextContents(),
        ['Population size N', 'Capture probability P', 'Adults to catch per capture period'], name);
      await page.context().close();
    }
  });

  // Designs compared for the study watched: capture every 1, 2 or 3
  // periods, resighting 50 or 70 %, with its targets and costs.
  const costed = { ...watched, dPop: '0.04', sdPop: '0.02', cFixed: '5000', cCapture: '2000', cResight: '800', cMark: '12', cSighting: '1.5' };
  const compareArgs = ['--compare', '--vary=NBET=1,2,3', '--vary=PS=0.5,0.7', '--target=N=0.033,power=0.8', '--power=population=-0.04',
    '--process-sd-population=0.02', '--alpha=0.05', '--cost=fixed=5000,capture_period=2000,resight_period=800,mark=12,sighting=1.5'];
  async function compare(page, alternatives, state = 'done') {
    for (const [key, value] of Object.entries(alternatives)) await page.fill(`#f-${key}`, value);
    await page.click('#compare-run');
    await page.waitForSelector(`body[data-compare="${state}"]`, { timeout: 60000 });
  }
  const cards = (page) => page.evaluate(() => [...document.querySelectorAll('#compare-result li')]
    .map((li) => ({ ...li.dataset, ringed: li.classList.contains('cheapest'), text: li.innerText })));

  for (const size of Object.keys(SIZES)) {
    test(`at the ${size} size: the designs compared, the cheapest for each N the program's, beaten ones marked; no sideways scroll, axe-clean`, async () => {
      const page = await open(fragment(costed), { size });
      await compare(page, { vNBET: '1, 2, 3', vPS: '50 %, 70 %' });
      const input = lineOf(costed);
      const expected = await coreOutput(compareArgs, input);
      const rows = rowsOf(expected);
      // the fixture: a cheapest design and a beaten one, at more than one N
      assert.ok(rows.some((r) => r.cheapest === 'TRUE') && rows.some((r) => r.dominated === 'TRUE'));
      const shown = await cards(page);
      assert.deepEqual(shown.map(({ n, design, cheapest, dominated }) => [n, design, cheapest, dominated]),
        rows.map((r) => [r.N, r.design, r.cheapest, r.dominated]));
      shown.forEach((card, k) => {
        const row = rows[k];
        const where = `${size}: N ${row.N}, design ${row.design}`;
        assert.equal(card.ringed, row.cheapest === 'TRUE', where);
        assert.equal(/Cheapest that meets the targets/.test(card.text), row.cheapest === 'TRUE', where);
        assert.equal(/Beaten: /.test(card.text), row.dominated === 'TRUE', where);
        assert.match(card.text, row.reached === 'TRUE' ? new RegExp(`P = ${row.P}: \\d+ adults to catch`) : /Targets not met, even at P = 1/, where);
        assert.match(card.text, new RegExp(`Expected cost ${Math.round(Number(row.cost)).toLocaleString('en')}`), where);
      });
      // the summary of each N names its cheapest
      const summaries = await page.locator('.compare-n > p').allTextContents();
      const sizes = [...new Set(rows.map((r) => r.N))];
      assert.deepEqual(summaries.map((line) => [...line.matchAll(/design (\d+)/g)].map((m) => m[1])),
        sizes.map((N) => rows.filter((r) => r.N === N && r.cheapest === 'TRUE').map((r) => r.design)));
      const widths = await page.evaluate(() => {
        const root = document.documentElement;
        return { page: [root.scrollWidth, root.clientWidth],
          outside: [...document.querySelectorAll('#compare-result li')].map((li) => li.getBoundingClientRect())
            .filter((r) => r.left < 0 || r.right > root.clientWidth).length };
      });
      assert.ok(widths.page[0] <= widths.page[1], `${size}: the page scrolls: ${widths.page}`);
      assert.equal(widths.outside, 0, `${size}: cards outside the page`);
      assert.deepEqual(await axeCheck(page), [], size);
      if (size === 'laptop') {
        assert.equal(await download(page, '#compare-download'), expected);
        assert.equal(await download(page, '#compare-chart'), (await coreChart(compareArgs, input)).svg);
      }
      await page.locator('#compare').screenshot({ path: path.join(artefacts, `compare-${size}.png`) });
      // a change of the study drops the comparison of the old one
      await answered(page, () => page.fill('#f-FI', '.85'));
      assert.equal(await page.locator('#compare-result li').count(), 0);
      assert.match(await text(page, '#compare-state'), /^Your study changed/);
      assert.deepEqual(page.errors, []);
      await page.context().close();
    });
  }

  // A comparison refused: the program's message at the alternatives it
  // concerns (`at`), naming the design; or what is missing, in words.
  const badComparisons = [
    { alternatives: { vNBET: '1, 2', vPS: '0.5, 1.5' }, at: 'vPS', message: /^design 2 \(NBET=1, PS=1\.5\): PS, item 4 \(PS\) of the parameter line, is 1\.5/ },
    { alternatives: { vNBET: '1, x' }, at: 'vNBET', message: /^bad value for item 2 of --vary NBET: "x" is not a whole number/ },
    { alternatives: { vNPER: '8, 40' }, at: 'vNPER', message: /^design 2 \(NPER=40\): / },
    { design: { ...costed, data: '3\n12 5\n15\n30 20 40\n' }, alternatives: { vNBET: '1, 2' }, at: 'compare', message: /collected data/ },
    { design: { ...costed, cFixed: '', cCapture: '', cResight: '', cMark: '', cSighting: '' }, alternatives: { vNBET: '1, 2' }, state: 'missing', said: /^To compare designs, give your costs \(What will it cost\?\)\.$/ },
    { design: { ...costed, tN: '', dPop: '', sdPop: '' }, alternatives: { vNBET: '1, 2' }, state: 'missing', said: /^To compare designs, give the precision you need or a change to detect with the power wanted\.$/ },
    { design: costed, alternatives: {}, state: 'missing', said: /^To compare designs, give alternatives for at least one item above\.$/ },
  ];

  test('a comparison refused: the program\'s message at its alternatives, naming the design; what is missing said', async () => {
    for (const { design = costed, alternatives, at, message, state = 'failed', said } of badComparisons) {
      const page = await open(fragment(design));
      await compare(page, alternatives, state);
      const name = JSON.stringify(alternatives);
      const errors = await page.evaluate(() => [...document.querySelectorAll('.error')].filter((e) => e.textContent !== '')
        .map((e) => [e.id, e.textContent]));
      if (at) {
        assert.deepEqual(errors.map(([id]) => id), [`e-${at}`], name);
        assert.match(errors[0][1], message, name);
        if (at !== 'compare') assert.equal(await page.getAttribute(`#f-${at}`, 'aria-invalid'), 'true', name);
        assert.match(await text(page, '#compare-state'), /see the message at the alternatives/, name);
      } else {
        assert.deepEqual(errors, [], name);
        assert.match(await text(page, '#compare-state'), said, name);
      }
      assert.equal(await page.locator('#compare-result li').count(), 0, name);
      assert.deepEqual(await axeCheck(page), [], name);
      await page.context().close();
    }
  });

  test('the downloads are the programs\' CSV table and report; the report is shown page by page', async () => {
    const page = await open();
    assert.equal(await download(page, '#csv-download'), file('tests/reports/two-age-stable.csv'));
    const report = file('tests/reports/two-age-stable.out');
    assert.equal(await download(page, '#report-download'), report);
    const titles = await page.locator('#page-select option').allTextContents();
    assert.deepEqual(titles, ['Description', '1: N = 200', '2: N = 600', '3: N = 1000']);
    const description = await text(page, '#report-page');
    const start = report.indexOf('MEAN:\n') + 'MEAN:\n'.length;
    assert.equal(description, report.slice(start, report.indexOf('0                    PROGRAM BELROVIN')));
    await page.click('#page-next');
    await page.waitForSelector('#report-page[data-page="2"]');
    const first = await text(page, '#report-page');
    assert.ok(first.startsWith('0                    PROGRAM BELROVIN - TWO AGE MODEL'));
    await page.focus('#page-next'); // the keyboard alone turns the pages
    await page.keyboard.press('Enter');
    await page.waitForSelector('#report-page[data-page="3"]');
    const second = await text(page, '#report-page');
    assert.ok(second.startsWith('1                    PROGRAM BELROVIN'));
    await page.selectOption('#page-select', '4');
    await page.waitForSelector('#report-page[data-page="4"]');
    const third = await text(page, '#report-page');
    assert.ok(report.endsWith(description + first + second + third));
    assert.ok(await page.isDisabled('#page-next'));
    if (existsSync(native)) { // another design against the native program
      await answered(page, () => page.fill('#f-NBET', '2'));
      const line = lineOf({ NBET: '2' });
      assert.equal(await download(page, '#csv-download'), execFileSync(native, [], { input: line, encoding: 'latin1' }));
      const chart = path.join(artefacts, 'native-chart.svg');
      execFileSync(native, ['--svg', chart, '--target=N=0.03,PHI=0.02,YOUNG=0.1'], { input: line });
      assert.equal(await chartText(page), readFileSync(chart, 'latin1'));
    }
    await page.context().close();
  });

  test('a shared address reproduces the design; Back and Forward step through edits', async () => {
    const page = await open();
    await answered(page, () => page.fill('#f-N2', '1500'));
    await answered(page, () => fill(page, '#f-data', '3\n12 5\n15\n30 36 40\n4 2\n4\n15 15 15\n'));
    await answered(page, () => page.fill('#f-tPHI', '0.04'));
    const fields = () => page.evaluate(() => [...document.querySelectorAll('input, textarea')].map((e) => `${e.name}=${e.value}`));
    const shared = await open(new URL(page.url()).hash);
    assert.deepEqual(await fields(shared), await fields(page));
    assert.equal(await tableText(shared), await tableText(page));
    assert.equal(await text(shared, '#target-table'), await text(page, '#target-table'));
    assert.equal(await text(shared, '#report-page'), await text(page, '#report-page'));
    await shared.context().close();

    await answered(page, () => page.goBack());
    assert.equal(await page.inputValue('#f-tPHI'), '0.02');
    assert.notEqual(await page.inputValue('#f-data'), '');
    await answered(page, () => page.goBack());
    assert.equal(await page.inputValue('#f-data'), '');
    assert.equal(await page.inputValue('#f-N2'), '1500');
    await answered(page, () => page.goForward());
    assert.match(await page.inputValue('#f-data'), /^3\n/);
    await page.context().close();
  });

  test('a crafted link runs no script: its text stays text', async () => {
    const crafted = {
      ...example,
      FI: '<img src=x onerror="window.pwned=1">',
      data: '</textarea><script>window.pwned=2</script>',
      tN: '<svg/onload=alert(3)>',
      seed: '"><iframe src=javascript:alert(4)>',
    };
    const context = await browser.newContext();
    const page = await context.newPage();
    const dialogs = [];
    page.on('dialog', (dialog) => { dialogs.push(dialog.message()); dialog.dismiss(); });
    await page.goto(`${origin}/index.html${fragment(crafted)}`);
    await page.waitForFunction(() => Number(document.body.dataset.generation) > 0);
    assert.equal(await page.inputValue('#f-FI'), crafted.FI);
    assert.equal(await page.inputValue('#f-data'), crafted.data);
    assert.match(await text(page, '#e-FI'), /^type one number: a blank/);
    // the same value where the core reads it, quoted in its diagnostic
    await answered(page, () => page.fill('#f-FI', '<svg><script>alert(5)<!--'));
    assert.match(await text(page, '#e-FI'), /^"<svg><script>alert\(5\.\.\." is not a number/);
    await page.fill('#f-FI', '.8');
    await page.waitForFunction(() => document.getElementById('e-data').textContent !== '');
    assert.match(await text(page, '#e-data'), /previously collected data/);
    const found = await page.evaluate(() => ({
      pwned: window.pwned ?? null,
      images: document.querySelectorAll('img').length,
      scripts: [...document.scripts].map((s) => s.getAttribute('src')),
      frames: [...document.querySelectorAll('iframe, svg, textarea')].filter((e) => !e.closest('#chart-box')).length,
      csp: document.querySelector('meta[http-equiv="Content-Security-Policy"]').content,
    }));
    assert.deepEqual(found, {
      pwned: null, images: 0, scripts: ['served.js', 'app.js', 'print.js'], frames: 1, csp: pagePolicy,
    });
    // and the policy holds: an inline script added to the page does not run
    const inline = await page.evaluate(() => {
      const script = document.createElement('script');
      script.textContent = 'window.inline = 1';
      document.body.append(script);
      return window.inline ?? null;
    });
    assert.equal(inline, null);
    assert.deepEqual(dialogs, []);
    await context.close();
  });

  test('the simulation check shows progress, stops on Cancel, then gives verdicts as lights', async () => {
    const page = await open();
    await fill(page, '#f-reps', '500000');
    await page.click('#sim-run');
    await page.waitForFunction(() => Number(document.body.dataset.checkDone ?? 0) > 0);
    assert.ok(await page.evaluate(() => document.getElementById('sim-progress').value > 0));
    await page.click('#sim-cancel');
    assert.equal(await page.evaluate(() => document.body.dataset.check), 'cancelled');
    assert.match(await text(page, '#sim-state'), /^Cancelled: after [\d,]+ of 7,500,000 replicates\.$/);
    const stopped = await page.evaluate(() => document.getElementById('sim-progress').value);
    assert.ok(stopped < 7500000);
    // the page answers at once, and a new check runs to its end
    await answered(page, () => page.fill('#f-FI', '.75'));
    await answered(page, () => page.fill('#f-FI', '.8'));
    const reps = 12000;
    await fill(page, '#f-reps', String(reps));
    await fill(page, '#f-seed', '7');
    await page.click('#sim-run');
    await page.waitForSelector('body[data-check="done"]', { timeout: 60000 });
    const rate = Number(await page.evaluate(() => document.body.dataset.checkRate));
    const lights = await page.locator('#cv-table tbody .light').allTextContents();
    // the default design's population can stay constant: verdicts, not "no population"
    assert.ok(lights.includes('ok') && !lights.includes('no population'), lights.join());
    assert.match(await page.locator('#chart-box .chart-legend').textContent(), /simulated CV: ok/);
    const check = await download(page, '#sim-download');
    // each diamond of the chart's file with the check's verdict for its block and estimate
    const verdictOf = new Map(check.trimEnd().split('\n').slice(1).map((line) => line.split(','))
      .filter((cells) => /^(mean|product)$/.test(cells[3])).map((cells) => [cells.slice(0, 3).join(), cells.at(-2)]));
    const diamonds = [...(await chartText(page)).matchAll(/<polygon class="simulated"[^>]*>/g)].map(([tag]) => Object.fromEntries(
      [...tag.matchAll(/ ([\w-]+)="([^"]*)"/g)].map(([, name, value]) => [name, value])));
    assert.equal(diamonds.length, 45);
    for (const d of diamonds) {
      assert.equal(d['data-verdict'], verdictOf.get([d['data-n'], d['data-p'], d['data-estimate']].join()), JSON.stringify(d));
    }
    const blocks = (await page.evaluate(() => document.getElementById('sim-progress').max)) / reps;
    assert.equal(blocks, 15);
    if (existsSync(native)) {
      const input = lineOf({});
      const begun = process.hrtime.bigint();
      const expected = execFileSync(native, ['--simulate', String(reps), '--seed', '7', '--threads', '1'], { input, encoding: 'latin1' });
      const seconds = Number(process.hrtime.bigint() - begun) / 1e9;
      const nativeRate = (reps * blocks) / seconds;
      console.log(`# simulation: page ${rate.toFixed(0)} replicates/s, native single thread ${nativeRate.toFixed(0)} replicates/s (${(rate / nativeRate).toFixed(2)})`);
      assert.equal(check, expected);
      assert.ok(rate >= nativeRate / 2, `page ${rate}/s, native ${nativeRate}/s`);
    } else {
      console.log(`# simulation: page ${rate.toFixed(0)} replicates/s (no native build to compare)`);
    }
    // a one-age design with mixed verdicts: every estimate row gets its light
    await answered(page, () => page.evaluate((hash) => { location.hash = hash; },
      fragment({ ...example, NPER: '6', FI: '.7', PS: '.4', PRPNY: '0', FY: '0', N1: '60', N2: '1000', NINC: '940', P1: '.15', P2: '.4', PINC: '.25', PRT: '0', tYOUNG: '' })));
    await fill(page, '#f-reps', '2000');
    await page.click('#sim-run');
    await page.waitForSelector('body[data-check="done"]', { timeout: 60000 });
    const verdicts = new Set(await page.locator('#sim-table .light').allTextContents());
    assert.ok(verdicts.has('poor') && verdicts.has('ok'), [...verdicts].join());
    await page.context().close();
  });

  // As many check workers as the browser reports hardware threads.
  const threads = (count) => (context) => context.addInitScript((n) => {
    Object.defineProperty(Navigator.prototype, 'hardwareConcurrency', { get: () => n });
  }, count);

  test('the check shared by 1, 2 or 4 workers: one run\'s table each time, faster with 2', async () => {
    // P steps that single precision does not hold exactly
    const design = { ...example, N1: '150', N2: '750', NINC: '300', P1: '.05', P2: '.45', PINC: '.1' };
    const reps = 8000;
    const args = ['--simulate', String(reps), '--seed', '11'];
    const expected = existsSync(native) ? execFileSync(native, [...args, '--threads', '1'], { input: lineOf(design), encoding: 'latin1' })
      : await coreOutput(args, lineOf(design));
    const rates = {};
    for (const workers of [1, 2, 4]) {
      const page = await open(fragment(design), { prepare: threads(workers) });
      await fill(page, '#f-reps', String(reps));
      await fill(page, '#f-seed', '11');
      await page.click('#sim-run');
      await page.waitForSelector('body[data-check="done"]', { timeout: 120000 });
      assert.equal(await download(page, '#sim-download'), expected, `${workers} workers`);
      assert.equal(await page.evaluate(() => document.getElementById('sim-progress').value), reps * 18);
      rates[workers] = Number(await page.evaluate(() => document.body.dataset.checkRate));
      await page.context().close();
    }
    const rate = (n) => `${rates[n].toFixed(0)}/s with ${n}`;
    console.log(`# check shared by workers: ${rate(1)}, ${rate(2)}, ${rate(4)}; 2 workers ${(rates[2] / rates[1]).toFixed(2)} times 1`);
    // a loose bound: the machine's other work moves these figures
    assert.ok(rates[2] > rates[1] / 2, `${rate(1)}, ${rate(2)}`);
  });

  // The answer's rows as shown: the first line of each cell.
  const answerRows = (page) => page.evaluate(() => [...document.querySelectorAll('#answer-table tbody tr')]
    .map((tr) => [...tr.cells].map((td) => td.innerText.split('\n')[0].trim())));

  test('the target answer in simulation: both answers, the check\'s light there, both marked on the chart', async () => {
    const page = await open('', { prepare: threads(2) });
    await fill(page, '#f-reps', '300');
    await fill(page, '#f-seed', '5');
    await page.click('#target-run');
    await page.waitForSelector('body[data-target-check="done"]', { timeout: 60000 });
    // the search's replicates are known only as a bound: its summary gives its time
    assert.match(await page.evaluate(() => document.getElementById('target-state').textContent), /^Done in \d+\.\d s\.$/);
    const args = ['--target=N=0.03,PHI=0.02,YOUNG=0.1', '--simulate', '300', '--seed', '5'];
    const table = existsSync(native) ? execFileSync(native, [...args, '--threads', '1'], { input: lineOf({}), encoding: 'latin1' })
      : await coreOutput(args, lineOf({}));
    const rows = table.trimEnd().split('\n').slice(1).map((line) => line.split(','));
    assert.equal(rows.length, 3);
    // each N's row: N, then P and the whole adults to catch of each answer, then the check's verdict there
    const shown = await answerRows(page);
    const answer = (N, P, reached) => (reached === 'TRUE' ? [P, String(Math.ceil(Number((Number(N) * Number(P)).toFixed(6))))]
      : ['not reached, even at P = 1', '—']);
    assert.deepEqual(shown, rows.map(([N, P, , reached, , , , simP, , simReached, ...rest]) => [
      N, ...answer(N, P, reached), ...answer(N, simP, simReached), rest.at(-2).replace('_', ' ')]));
    assert.match(shown[1].join(), /^600,0\.\d+,\d+,0\.\d+,\d+,/);
    const chart = await chartText(page);
    // each answer marked in every panel
    const marks = [...new Set([...chart.matchAll(/<polygon class="answer" data-n="(\w+)" data-p="([\d.]+)" data-kind="(\w+)"/g)]
      .map(([, N, P, kind]) => [N, P, kind].join()))].map((mark) => mark.split(','));
    const expected = rows.flatMap(([N, P, , reached, , , , simP, , simReached]) => [
      ...(reached === 'TRUE' ? [[N, P, 'analytic']] : []), ...(simReached === 'TRUE' ? [[N, simP, 'simulated']] : [])]);
    assert.deepEqual(marks, expected);
    assert.equal((chart.match(/class="target"/g) ?? []).length, 3);
    // a changed design takes the answer in simulation away
    await answered(page, () => page.fill('#f-FI', '.75'));
    assert.deepEqual((await answerRows(page)).map((row) => row.length), [3, 3, 3]);
    assert.equal(await page.evaluate(() => document.body.dataset.targetCheck), 'idle');
    assert.deepEqual(page.errors, []);
    await page.context().close();
  });

  test('the largest design (36 periods, 36 × 37 blocks) does not freeze the page', async () => {
    const page = await open();
    await page.evaluate(() => {
      window.longest = 0;
      let last = performance.now();
      setInterval(() => {
        const now = performance.now();
        window.longest = Math.max(window.longest, now - last);
        last = now;
      }, 10);
    });
    const largest = { ...example, NPER: '36', N1: '100', N2: '3600', NINC: '100', P1: '.05', P2: '1', PINC: '.0' };
    const begun = Date.now();
    await answered(page, () => page.evaluate((hash) => { location.hash = hash; }, fragment(largest)));
    const seconds = (Date.now() - begun) / 1000;
    assert.match(await text(page, '#status'), /36 population sizes, 1 capture probability, 1332 combinations of N and P/);
    assert.equal(await page.locator('#page-select option').count(), 37);
    const longest = await page.evaluate(() => window.longest);
    console.log(`# largest design answered in ${seconds.toFixed(2)} s; the page's longest pause ${longest.toFixed(0)} ms`);
    assert.ok(longest < 400, `the page paused ${longest} ms`);
    await page.context().close();
  });

  // The page's states that a person reaches: as loaded, with an error in the
  // design or in a cost, after the simulation check and the answer in
  // simulation, and after the answer in simulation with both trends and
  // every cost (the widest answer).
  const STATES = {
    loaded: async () => {},
    error: (page) => answered(page, () => page.fill('#f-FI', '0,8')),
    'a bad cost': (page) => fillAll(page, { cMark: 'x' }),
    'after the check': async (page) => {
      await fill(page, '#f-reps', '200');
      await page.click('#sim-run');
      await page.waitForSelector('body[data-check="done"]', { timeout: 60000 });
      await page.click('#target-run');
      await page.waitForSelector('body[data-target-check="done"]', { timeout: 60000 });
    },
    'after the answer in simulation of a change, with costs': async (page) => {
      await fillAll(page, { ...watched, ...typed, dSurv: '10 %', cResight: '800', cEffort: '40', cP0: '30 %', cE0: '10', reps: '200' });
      await page.click('#target-run');
      await page.waitForSelector('body[data-target-check="done"]', { timeout: 60000 });
    },
  };

  for (const size of Object.keys(SIZES)) {
    test(`at the ${size} size: the answer comes first, whole, without a sideways scroll; no serious accessibility fault in any state`, async () => {
      for (const [state, reach] of Object.entries(STATES)) {
        const page = await open('', { size });
        await reach(page);
        const where = `${size}, ${state}`;
        const widths = await page.evaluate(() => {
          const box = document.getElementById('answer-box');
          const page = document.documentElement;
          const cells = [...document.querySelectorAll('#answer-table td')].map((td) => td.getBoundingClientRect());
          return {
            box: [box.scrollWidth, box.clientWidth], page: [page.scrollWidth, page.clientWidth],
            outside: cells.filter((r) => r.left < 0 || r.right > page.clientWidth || r.width === 0).length,
            // nothing of the results above the answer
            first: [...document.querySelectorAll('main > section')][0].id,
          };
        });
        assert.ok(widths.box[0] <= widths.box[1], `${where}: the answer scrolls: ${widths.box}`);
        assert.ok(widths.page[0] <= widths.page[1], `${where}: the page scrolls: ${widths.page}`);
        assert.equal(widths.outside, 0, `${where}: cells outside the page`);
        assert.equal(widths.first, 'answer', where);
        if (size === 'phone') { // the answer before the form
          const [answer, form] = await Promise.all(['#answer', '#design'].map((s) => page.locator(s).boundingBox()));
          assert.ok(answer.y < form.y, where);
        }
        assert.equal((await answerRows(page)).length, 3, where);
        assert.deepEqual(await axeCheck(page), [], where);
        const shot = { 'after the check': 'answer', 'after the answer in simulation of a change, with costs': 'answer-change' }[state];
        if (shot) await page.screenshot({ path: path.join(artefacts, `${shot}-${size}.png`), fullPage: false });
        await page.context().close();
      }
    });
  }

  test('the answer: whole adults to catch, rounded up from P × N; CVs to 3 significant digits, every column named in words', async () => {
    const page = await open();
    assert.deepEqual(await answerRows(page), [['200', 'not reached, even at P = 1', '—'], ['600', '0.342', '206'], ['1000', '0.169', '169']]);
    assert.deepEqual(await page.locator('#answer-table .why').allTextContents(), ['P × N = 205.2, so 206', 'P × N = 169']);
    assert.deepEqual(await page.locator('#answer-table th').allTextContents(),
      ['Population size N', 'Capture probability P', 'Adults to catch per capture period']);
    // the CVs at the answer and every CV: 3 significant digits, the download every digit
    assert.deepEqual(await page.locator('#target-table tbody tr:nth-child(2) td').allTextContents(),
      ['600', '0.342', '205.2', 'yes', '0.0154', '0.0655', '0.03']);
    assert.deepEqual(await page.locator('#cv-table thead th').allTextContents(),
      ['N', 'P', 'Estimate', 'Period', 'CV (expected marked: animals; power; cost)', 'Fewest marked seen (min_MJ)']);
    assert.deepEqual(await page.locator('#cv-table tbody tr:first-child td').allTextContents(),
      ['200', '0.1', 'adult survival', 'mean', '0.0438', '9.5']);
    assert.match(await text(page, '#table .hint'), /Fewest marked seen: the fewest marked animals expected to be seen in any period after the first/);
    await page.context().close();
  });

  test('a design that the model check stops: no chart and no broken image, the reason and what to change said', async () => {
    const page = await open(fragment({ ...example, NPER: '6', NBET: '0', PRPNY: '1', N1: '100', N2: '100', NINC: '100', P1: '.3', P2: '.9', PINC: '.1' }));
    assert.match(await text(page, '#e-general'), /^STOP \*\*\* col>rel \*\*: at N = 100, P = 0\.5 .*To go on: resight between captures/);
    assert.match(await text(page, '#chart-note'), /^No chart for this design: the model check stopped it/);
    const images = await page.evaluate(() => [...document.querySelectorAll('#chart img')]
      .filter((img) => !img.hidden && !img.getAttribute('src')).length);
    assert.equal(images, 0);
    await page.context().close();
  });

  test('the focus stays on the control used: a sorted column\'s header, Run and Cancel', async () => {
    const page = await open();
    const focused = () => page.evaluate(() => document.activeElement.id || document.activeElement.textContent);
    const header = page.locator('#cv-table thead button').nth(4);
    await header.focus();
    await page.keyboard.press('Enter');
    await page.waitForSelector('#cv-table th[aria-sort="ascending"]');
    assert.equal(await focused(), 'CV (expected marked: animals; power; cost)');
    await page.keyboard.press('Enter');
    await page.waitForSelector('#cv-table th[aria-sort="descending"]');
    assert.equal(await focused(), 'CV (expected marked: animals; power; cost)');
    await fill(page, '#f-reps', '200000');
    await page.focus('#sim-run');
    await page.keyboard.press('Enter');
    assert.equal(await focused(), 'sim-cancel');
    await page.keyboard.press('Enter');
    assert.equal(await page.evaluate(() => document.body.dataset.check), 'cancelled');
    assert.equal(await focused(), 'sim-run');
    // accessible names read as words
    const names = await page.evaluate(() => ['f-NPER', 'f-tN'].map((id) => document.getElementById(id).labels[0].textContent));
    assert.deepEqual(names, ['Sampling periods (NPER)', 'Population size (N)']);
    await page.context().close();
  });

  test('screenshots at laptop and phone sizes; every field labelled; nothing wider than a phone', async () => {
    for (const [name, viewport] of [['laptop-1280x800', { width: 1280, height: 800 }], ['phone-390x844', { width: 390, height: 844 }]]) {
      const page = await open('', { viewport });
      await page.waitForSelector('#chart-box svg');
      await page.screenshot({ path: path.join(artefacts, `page-${name}.png`) });
      await page.screenshot({ path: path.join(artefacts, `page-${name}-full.png`), fullPage: true });
      const unlabelled = await page.evaluate(() => [...document.querySelectorAll('input, select, textarea')]
        .filter((e) => e.labels.length === 0).map((e) => e.id));
      assert.deepEqual(unlabelled, []);
      const width = await page.evaluate(() => document.documentElement.scrollWidth);
      assert.ok(width <= viewport.width, `${name}: the page is ${width} px wide`);
      await page.context().close();
    }
  });
});
