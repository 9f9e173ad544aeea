// The WebAssembly core under node: every example's report, table and target
// answer byte for byte the native programs' expected files.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { test } from 'node:test';

const root = new URL('../../', import.meta.url);
const file = (path) => readFileSync(new URL(path, root), 'latin1');
const createBelrovin = createRequire(import.meta.url)(new URL('build/web/belrovin-core.js', root).pathname);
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

test('bad input gives the programs\' diagnostics and statuses', () => {
  const report = core.report('10 1 .8 .5 .5 .5 1 500 1000 500 .3 .5 .1 0 1x\n');
  assert.equal(report.status, 2);
  assert.match(report.err, /^belrovin: bad value for item 15 of the parameter line/);
  const plan = core.plan(['--simulate', '0'], '');
  assert.equal(plan.status, 2);
  assert.match(plan.err, /^belrovin-plan: --simulate takes the number of replicates/);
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
