// The WebAssembly core under node: every example's report, table and target
// answer byte for byte the native programs' expected files, and with the
// trends' powers and the costs the native belrovin-plan's; the page's
// simulations shared by blocks or by N, one run's tables and chart.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { test } from 'node:test';
import { native } from './support.mjs';

const root = new URL('../../', import.meta.url);
const file = (path) => readFileSync(new URL(path, root), 'latin1');
const createBelrovin = createRequire(import.meta.url)(new URL('build/web/site/belrovin-core.js', root).pathname);
const core = await createBelrovin();

const examples = ['two-age-resighting', 'two-age-stable', 'one-age-all-capture', 'long-study', 'collected-data'];

for (const name of examples) {
  test(`example ${name}`, () => {
    const input = file(`examples/${name}.txt`);
    const report = core.report(input);
    assert.equal(report.status, 0, report.err);
    assert.equal(report.out, file(`tests/reports/${name}.out`));
    const table = core.plan([], input);
    assert.equal(table.status, 0, table.err);
    assert.equal(table.out, file(`tests/reports/${name}.csv`));
    const targets = file(`tests/reports/${name}.target`).split('\n')[0];
    const answer = core.plan([`--target=${targets}`], input);
    assert.equal(answer.status, 0, answer.err);
    assert.equal(answer.out, file(`tests/reports/${name}.target.csv`));
  });
}

// Two tables alike: every cell the same text, but a trend's power, which
// passes through the C library's erfc, exp and log, whose last bit can
// differ between WebAssembly's library and the native one: there within 4
// units in the last place.
function assertSameTable(actual, expected, what) {
  const [rows, wanted] = [actual, expected].map((table) => table.split('\n').map((line) => line.split(',')));
  assert.equal(rows.length, wanted.length, what);
  const header = wanted[0];
  rows.forEach((cells, i) => {
    assert.equal(cells.length, wanted[i].length, `${what}, line ${i + 1}`);
    cells.forEach((cell, k) => {
      const want = wanted[i][k];
      const power = header[k].startsWith('power_') || (header[k] === 'value' && cells[2].startsWith('power_'));
      if (power && cell !== want && i > 0) {
        assert.ok(Math.abs(cell - want) <= 4 * Number.EPSILON * Math.abs(want), `${what}, line ${i + 1}: ${cell}, not ${want}`);
      } else {
        assert.equal(cell, want, `${what}, line ${i + 1}`);
      }
    });
  });
}

// The trends' powers, their test and the costs as the page asks for them:
// the table, the target answer and the chart of the native belrovin-plan.
const questions = [
  {
    example: 'two-age-stable',
    options: ['--power=survival=-0.1,population=-0.03', '--process-sd=0.02', '--process-sd-population=0.05', '--alpha=0.1',
      '--one-sided', '--cost=fixed=5000,capture_period=2000,resight_period=800,mark=12,sighting=1.5,effort=40,pilot=0.3@10'],
    targets: ['N=0.03,PHI=0.02,YOUNG=0.1,power=0.8', 'power=0.8', 'N=0.03,PHI=0.02,YOUNG=0.1'],
  },
  {
    example: 'two-age-resighting', // resighting periods between captures
    options: ['--power=population=-0.05', '--cost=capture_period=1500,resight_period=300,sighting=2'],
    targets: ['PHI=0.05,power=0.9'],
  },
];

for (const { example, options, targets } of questions) {
  test(`the trends' powers and the costs as the native program's: ${example} ${options.join(' ')}`,
    { skip: !existsSync(native) && `no native belrovin-plan at ${native}` }, () => {
      const input = file(`examples/${example}.txt`);
      const chart = path.join(mkdtempSync(path.join(tmpdir(), 'belrovin-')), 'chart.svg');
      for (const args of [['--csv', ...options], ...targets.map((list) => [`--target=${list}`, ...options])]) {
        const run = core.plan([...args, '--svg', 'chart.svg'], input);
        assert.equal(run.status, 0, run.err);
        assert.match(run.out, /power_(survival|population)_trend/, args.join(' '));
        assert.match(run.out, /expected_cost|,cost\n/, args.join(' '));
        assertSameTable(run.out, execFileSync(native, [...args, '--svg', chart], { input, encoding: 'latin1' }), args.join(' '));
        assert.equal(core.FS.readFile('chart.svg', { encoding: 'utf8' }), readFileSync(chart, 'latin1'), args.join(' '));
        core.FS.unlink('chart.svg');
      }
    });
}

// The designs compared as the page asks: the table and the chart of the
// native belrovin-plan --compare.
test('the designs compared as the native program compares them', { skip: !existsSync(native) && `no native belrovin-plan at ${native}` }, () => {
  const input = file('examples/two-age-stable.txt');
  const args = ['--compare', '--vary=NBET=1,2,3', '--vary=PS=0.5,0.7', '--target=N=0.03,PHI=0.02,power=0.8', '--power=population=-0.03',
    '--cost=fixed=5000,capture_period=2000,resight_period=800,mark=12,sighting=1.5'];
  const chart = path.join(mkdtempSync(path.join(tmpdir(), 'belrovin-')), 'compare.svg');
  const run = core.plan([...args, '--svg', 'compare.svg'], input);
  assert.equal(run.status, 0, run.err);
  assert.match(run.out, /^N,design,NBET,PS,P,.*,cost,cheapest,dominated\n/);
  assert.match(run.out, /,TRUE,FALSE\n/); // a cheapest design
  assert.match(run.out, /,FALSE,TRUE\n/); // a beaten one
  assertSameTable(run.out, execFileSync(native, [...args, '--svg', chart], { input, encoding: 'latin1' }), args.join(' '));
  assert.equal(core.FS.readFile('compare.svg', { encoding: 'utf8' }), readFileSync(chart, 'latin1'));
  core.FS.unlink('compare.svg');
});

// Stops of both programs: the diagnostic, its status, and the item it
// concerns, which the page marks.
const lineOf = (values = {}) => Object.entries({ NPER: '8', FI: '.8', PRPNY: '.3', PRT: '1', ...values })
  .reduce((text, [name, value]) => text.replace(`{${name}}`, value), '{NPER} 1 {FI} .5 {PRPNY} .5 1 200 1000 400 .1 .7 .2 0 {PRT}\n');
const stops = [
  { program: 'belrovin', args: null, input: lineOf({ PRT: '1x' }), status: 2, kind: 'line', index: 15, message: /^bad value for item 15 of the parameter line/ },
  { program: 'belrovin-plan', args: [], input: lineOf({ PRT: '1x' }), status: 2, kind: 'line', index: 15, message: /^bad value for item 15 of the parameter line/ },
  { program: 'belrovin', args: null, input: lineOf({ NPER: '37' }), status: 2, kind: 'line', index: 1, message: /^NPER = 37 is above/ },
  { program: 'belrovin', args: null, input: `${lineOf()}3\n12 5\n15\n30 x 40\n`, status: 2, kind: 'adult-releases', index: 0, message: /adult releases of the previously collected data/ },
  { program: 'belrovin-plan', args: [], input: `${lineOf()}3\n12 x\n`, status: 2, kind: 'adult-row', index: 1, message: /adult row 1 of the previously collected data/ },
  { program: 'belrovin-plan', args: [], input: `${lineOf()}37\n`, status: 2, kind: 'collected-periods', index: 0, message: /^37 periods of previously collected data/ },
  { program: 'belrovin-plan', args: [], input: lineOf({ FI: '80' }), status: 2, kind: 'line', index: 3, message: /^FI, item 3 \(FI\) of the parameter line, is 80/ },
  { program: 'belrovin-plan', args: ['--target=YOUNG=0.1'], input: lineOf({ PRPNY: '0' }), status: 2, kind: 'target', index: 1, name: 'YOUNG', message: /^a YOUNG target needs the two-age model/ },
  { program: 'belrovin', args: null, input: '5 0 1 .5 1 1 1 100 100 100 .9 .9 .1 0 0\n', status: 1, kind: 'none', message: /^STOP \*\*\* col>rel \*\*$/ },
  { program: 'belrovin-plan', args: ['--simulate', '0'], input: '', status: 2, kind: 'option', index: 3, name: '--simulate', message: /^--simulate takes the number of replicates/ },
  { program: 'belrovin-plan', args: ['--simulate', '10', '--seed', 'x'], input: '', status: 2, kind: 'option', index: 4, name: '--seed', message: /^--seed takes a whole number/ },
  { program: 'belrovin-plan', args: ['--simulate', '10'], input: file('examples/collected-data.txt'), status: 2, kind: 'option', index: 3, name: '--simulate', message: /^--simulate: previously collected data cannot be simulated/ },
  { program: 'belrovin-plan', args: ['--target=PHI=0.1,N=abc'], input: lineOf(), status: 2, kind: 'target', index: 2, name: 'N', message: /^bad target N=abc/ },
  { program: 'belrovin-plan', args: ['--power=survival=-x'], input: lineOf(), status: 2, kind: 'option', index: 6, name: '--power', message: /^bad effect survival=-x/ },
  { program: 'belrovin-plan', args: ['--power=survival=0.3'], input: lineOf(), status: 2, kind: 'option', index: 6, name: '--power', message: /^--power survival=0\.3: the last interval's survival/ },
  { program: 'belrovin-plan', args: ['--process-sd-population=0.1'], input: lineOf(), status: 2, kind: 'option', index: 8, name: '--process-sd-population', message: /^--process-sd-population goes with --power population=R/ },
  { program: 'belrovin-plan', args: ['--power=population=-0.03', '--target=power=1.5'], input: lineOf(), status: 2, kind: 'target', index: 3, name: 'power', message: /^bad target power=1\.5/ },
  { program: 'belrovin-plan', args: ['--cost=mark=x'], input: lineOf(), status: 2, kind: 'option', index: 11, name: '--cost', message: /^bad cost mark=x/ },
  { program: 'belrovin-plan', args: ['--compare', '--vary=PS=0.5,1.5', '--target=N=0.1', '--cost=fixed=1'], input: lineOf(), status: 2, kind: 'line', index: 4, message: /^design 2 \(PS=1\.5\): PS, item 4 \(PS\) of the parameter line, is 1\.5/ },
  { program: 'belrovin-plan', args: ['--compare', '--vary=NBET=x', '--target=N=0.1', '--cost=fixed=1'], input: lineOf(), status: 2, kind: 'option', index: 13, name: '--vary', message: /^bad value for item 1 of --vary NBET/ },
];

for (const { program, args, input, status, message, ...item } of stops) {
  test(`a stop of ${program} names its item: ${JSON.stringify(item)}`, () => {
    const run = args ? core.plan(args, input) : core.report(input);
    assert.equal(run.status, status, run.err);
    assert.match(run.stop.message, message);
    assert.ok(run.err.includes(`${run.stop.message}\n`), run.err);
    assert.deepEqual(run.stop, { message: run.stop.message, index: 0, name: '', ...item });
  });
}

test('a run that ends well has no stop', () => {
  assert.equal(core.report(lineOf()).stop, null);
  assert.equal(core.plan([], lineOf()).stop, null);
});

test('a report comes in parts: the description, then a page for each N', () => {
  const report = core.report(file('examples/two-age-stable.txt'));
  const expected = file('tests/reports/two-age-stable.out');
  assert.deepEqual(report.parts.map((part) => part.N), [null, '200', '600', '1000']);
  const parts = report.parts.map((part) => part.text).join('');
  assert.equal(expected.slice(0, expected.length - parts.length) + parts, expected);
  assert.match(expected.slice(0, expected.length - parts.length), /MEAN:\n$/);
  assert.match(report.parts[0].text, /^ {60}BELROVIN\n/);
  report.parts.slice(1).forEach((part, k) => assert.match(part.text, new RegExp(`^${k === 0 ? 0 : 1} {20}PROGRAM BELROVIN`)));
});

// Inputs that the core must read whole, as the console programs read them:
// each gives the programs' diagnostic, or the answer of the same input
// without the filler; an ordinary design after each gives its own answer.
const collected = file('examples/collected-data.txt');
const [line, record] = [collected.slice(0, collected.indexOf('\n') + 1), collected.slice(collected.indexOf('\n') + 1)];
const wholeInputs = [
  {
    name: 'a NUL in the parameter line', input: line.replace(' 1\n', ' 1\0x\n'),
    err: 'bad value for item 15 of the parameter line: "1\\x00x" is not a whole number; PRT takes digits with an optional sign, without point or exponent\n',
  },
  {
    name: 'a NUL in the collected data', input: line + record.replace('4 2', '\x004 2'),
    err: 'bad value for item 1 of young row 1 of the previously collected data: "\\x004" is not a number; it takes a number such as 0.8, 40 or 1.5E3\n',
  },
  { name: '10 million characters of collected data', input: line + ' '.repeat(10_000_000) + record, same: collected },
];
const programs = [['belrovin', (input) => core.report(input)], ['belrovin-plan', (input) => core.plan([], input)]];

for (const { name, input, err, same } of wholeInputs) {
  test(`read whole: ${name}`, () => {
    for (const [program, run] of programs) {
      const result = run(input);
      if (err) {
        assert.equal(result.status, 2, program);
        assert.equal(result.err, `${program}: ${err}`);
      } else {
        assert.deepEqual(result, run(same), program);
      }
      const ordinary = run(file('examples/two-age-resighting.txt'));
      assert.equal(ordinary.status, 0, ordinary.err);
      assert.equal(ordinary.out, file(`tests/reports/two-age-resighting.${program === 'belrovin' ? 'out' : 'csv'}`));
    }
  });
}

test('the simulation check runs and tells its progress', () => {
  const seen = [];
  core.onProgress = (done, total) => seen.push([done, total]);
  const input = '6 1 .7 .4 0 0 1 60 60 60 .15 .15 .15 0 0\n';
  const check = core.plan(['--simulate', '2000', '--seed', '1'], input);
  delete core.onProgress;
  assert.equal(check.status, 0, check.err);
  assert.deepEqual(seen.at(-1), [2000, 2000]);
  assert.match(check.out, /^N,P,estimate,period,analytic_cv,simulated_cv/);
  assert.match(check.out, /\n60,0.15,population_size,mean,[^\n]*,poor,/);
});

test('the chart is written whole and readable in the module\'s files', () => {
  const input = file('examples/two-age-resighting.txt');
  const run = core.plan(['--svg', 'chart.svg'], input);
  assert.equal(run.status, 0, run.err);
  const svg = core.FS.readFile('chart.svg', { encoding: 'utf8' });
  assert.match(svg, /^<\?xml[^]*<\/svg>\n$/);
  core.FS.unlink('chart.svg');
});

// A design's runs shared by parts: each block (or each N) on the line
// narrowed to it, the parts' tables joined, are one run's on the whole
// design; and the chart drawn from their rows is the one run's chart.
const { LINE, inputText, narrowedInput, joinTables } = await import(new URL('web/page/design.js', root));
const designOf = (line) => ({ ...Object.fromEntries(line.split(' ').map((v, i) => [LINE[i].name, v])), data: '' });
const rowsOf = (csv) => {
  const [header, ...lines] = csv.trimEnd().split('\n');
  return lines.map((line) => Object.fromEntries(line.split(',').map((cell, i) => [header.split(',')[i], cell])));
};
const ESTIMANDS = ['adult_survival', 'young_survival', 'population_size'];
const VERDICTS = ['ok', 'caution', 'poor', 'no_population', 'unsure'];
const pointsOf = (rows) => rows.filter((r) => r.period === 'mean' || r.period === 'product')
  .map((r) => [Number(r.N), Number(r.P), ESTIMANDS.indexOf(r.estimate), Number(r.simulated_cv), VERDICTS.indexOf(r.verdict)]);
const answersOf = (rows) => rows.filter((r) => r.simulated_reached === 'TRUE')
  .map((r) => [Number(r.N), Number(r.simulated_P)]);
function planWithChart(args, input) {
  const run = core.plan([...args, '--svg', 'whole.svg'], input);
  assert.equal(run.status, 0, run.err);
  const svg = core.FS.readFile('whole.svg', { encoding: 'utf8' });
  core.FS.unlink('whole.svg');
  return { out: run.out, svg };
}
const simulate = ['--simulate', '40', '--seed', '3'];

const sharedDesigns = [
  '8 1 .8 .5 .3 .5 1 200 1000 400 .1 .7 .2 0 0',
  '5 0 .6 .5 0 0 1 33.3 100 17.7 .05 .45 .1 1 0', // all capture, steps single precision does not hold
  '7 2 .75 .6 .2 .4 .9 101 150 24.9 .013 .3 .0731 1 0',
  '5 1 .8 .5 0 0 1 150 150 0 .3 .3 0 0 0', // NINC = 0: 36 pages of one N
];

for (const line of sharedDesigns) {
  test(`the check by blocks: ${line}`, () => {
    const design = designOf(line);
    const input = inputText(design);
    const whole = planWithChart(simulate, input);
    const blocks = rowsOf(core.plan([], input).out).filter((r) => r.estimate === 'adult_survival' && /^(mean|product)$/.test(r.period));
    const parts = blocks.map((r) => core.plan(simulate, narrowedInput(design, r.N, r.P)));
    assert.equal(joinTables(parts.map((part) => part.out)), whole.out);
    assert.equal(core.chart(input, [], [], pointsOf(rowsOf(whole.out))).out, whole.svg);
  });
}

// The page's search by N, with the power wanted and the costs.
const searches = [
  ['--target=N=0.03,PHI=0.02,YOUNG=0.1'],
  ['--target=N=0.03,PHI=0.02,YOUNG=0.1,power=0.8', '--power=survival=-0.1,population=-0.03', '--process-sd-population=0.02',
    '--one-sided', '--cost=fixed=5000,capture_period=2000,mark=12,effort=40,pilot=0.3@10'],
];

for (const args of searches) {
  test(`the target answer in simulation by N, and its chart: ${args.join(' ')}`, () => {
    const design = designOf(sharedDesigns[0]);
    const input = inputText(design);
    const analytic = planWithChart(args, input);
    assert.equal(core.chart(input, args, answersOf(rowsOf(analytic.out)), []).out, analytic.svg);
    const whole = planWithChart([...args, ...simulate], input);
    const rows = rowsOf(whole.out);
    const parts = rows.map((r) => core.plan([...args, ...simulate], narrowedInput(design, r.N)).out);
    assert.equal(joinTables(parts), whole.out);
    // the diamonds: the check at each answer in simulation
    const checks = rows.flatMap((r) => rowsOf(core.plan(simulate, narrowedInput(design, r.N, r.simulated_P)).out));
    assert.equal(core.chart(input, args, answersOf(rows), pointsOf(checks)).out, whole.svg);
  });
}

test('the chart refuses what it cannot draw', () => {
  const input = file('examples/two-age-stable.txt');
  const cases = [
    { input, args: ['--target=N=x'], answers: [], points: [], message: /^bad target N=x/ },
    { input, args: [], answers: [[200, 0.5, 2]], points: [], message: /an answer takes two numbers/ },
    { input, args: [], answers: [], points: [[200, 0.1, 3, 0.1, 0]], message: /needs an estimand and a verdict/ },
    { input, args: [], answers: [], points: [[200, 0.1, 0, 0.1, 5]], message: /needs an estimand and a verdict/ },
  ];
  for (const { input: text, args, answers, points, message } of cases) {
    const run = core.chart(text, args, answers, points);
    assert.equal(run.status, 2, run.err);
    assert.match(run.stop.message, message);
  }
  // A line that does not begin with a digit: no design, no chart, as belrovin-plan.
  const none = core.chart('x', [], [], []);
  assert.equal(none.status, 0, none.err);
  assert.equal(none.out, '');
});
